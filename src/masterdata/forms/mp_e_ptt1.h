#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::masterdata {

// The editor of a postal place (DPTT): number, post office, settlement and county. The
// number stays editable when a row is changed, and several rows may share it.
class mp_e_ptt1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_ptt1(QWidget *parent = nullptr);

    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
};

} // namespace zorvu::masterdata
