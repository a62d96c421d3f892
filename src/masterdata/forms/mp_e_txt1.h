#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::masterdata {

// The editor of a standard text (DTXT): code, name, body and the inactive box; code, name and
// body are stored trimmed.
class mp_e_txt1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_txt1(QWidget *parent = nullptr);

    // Called by the code-list picker: the editor on a list of its own, in add mode.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void onOk() override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace zorvu::masterdata
