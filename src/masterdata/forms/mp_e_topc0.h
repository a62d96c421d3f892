#pragma once

#include "registerlist.h"

namespace zorvu::masterdata {

// The municipality list: the register frame whose delete is refused while a payroll
// employee names the municipality and otherwise takes its payroll rows and templates along,
// and whose print is the municipality print.
class mp_e_topc0 : public RegisterList
{
    Q_OBJECT

public:
    using RegisterList::RegisterList;

protected:
    bool deleteRefused() override;
    bool deleteCurrentRow() override;
    void print() override;
};

} // namespace zorvu::masterdata
