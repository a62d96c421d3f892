#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::partners {

// The settings the partner pick list reads; `current()` takes them from the loaded company.
struct PartnerPickSettings
{
    std::int16_t DcfgTrgBrsifadd = 1;   // 1: the picker may add and edit partners
    std::int16_t ScfgPartshowneakt = 0; // 1: inactive partners (PART_AKT 1) are offered too
    std::int16_t DcfgTrgTipsifpar = 1;  // 2: partner codes are ordered as numbers

    static PartnerPickSettings current();
};

// The partners the card's partner inputs hand to the code-list picker ("PART"), on `db`: every
// column while the picker may add and edit, and then updatable, else the list's fixed columns
// read-only; inactive partners left out unless the settings offer them (an empty PART_AKT
// counts as active); ordered by the code, or under numeric codes by the number a code starts
// with (none gives 0) and then the code, alike on both engines.
// A statement that cannot be opened gives an unopened recordset, which offers no rows.
std::unique_ptr<core::Recordset> OpenPartnerPickList(core::SyLibClsDataBase &db,
                                                     const PartnerPickSettings &settings);

} // namespace zorvu::partners
