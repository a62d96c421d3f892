#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::masterdata {

// The editor of a route (DREL). Its layout follows the company setting DcfgPnRelacija when
// it is made: 2 asks for a description, any other value for a departure and a destination.
// Leaving the country input with a code the country register lacks empties it.
class mp_e_rel1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_rel1(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;

private:
    void checkCountryOnLeave();

    bool m_checkingCountry = false;
};

} // namespace zorvu::masterdata
