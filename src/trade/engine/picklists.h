#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// The settings the pick lists read; `current()` takes them from the process services.
struct PickListSettings
{
    std::int16_t DcfgTrgBrsifaddArt = 1; // 1: article lists editable, every column
    std::int16_t DcfgTrgBrsifadd = 1;    // 1: partner lists editable, every column
    std::int16_t ScfgDartshowneakt = 0;  // 1: inactive articles listed too
    std::int16_t DcfgTrgTipsifart = 1;   // 2: article codes ordered as numbers
    std::int16_t DcfgTrgTipsifpar = 1;   // 2: partner codes ordered as numbers
    std::int16_t ScfgTrgpesticidi = 0;   // 1: the price pick list carries the pesticide fields

    static PickListSettings current();
};

// The recordsets the picker shows for the trade module's article and partner lists, on `db`.
// An editable list (its editing setting 1) selects every column and opens updatable; otherwise
// the list's fixed columns open read-only. Codes of numeric type are ordered by their leading
// digits (none count 0), then by the code, the same on both engines. An article whose
// DART_AKT or DART_NOIC mark is empty counts as not marked. A statement that cannot be opened
// (a missing table or column) gives an unopened recordset, which shows no rows.

// All articles; inactive ones (DART_AKT 1) only with ScfgDartshowneakt 1.
std::unique_ptr<core::Recordset> OpenArticlePickList(core::SyLibClsDataBase &db,
                                                     const PickListSettings &settings);

// Articles with the price-list row of `unit` (empty columns without one); `leaveOutNoic`
// leaves out the articles marked DART_NOIC 1.
std::unique_ptr<core::Recordset> OpenArticleStockPickList(core::SyLibClsDataBase &db,
                                                          const PickListSettings &settings,
                                                          const QString &unit, bool leaveOutNoic);

// Active articles not marked DART_NOIC with the prices of `unit`, read-only; with `priceList`
// 2 the second price list's prices stand under the names DCIJ_CBP and DCIJ_CSP.
std::unique_ptr<core::Recordset> OpenArticlePricePickList(core::SyLibClsDataBase &db,
                                                          const PickListSettings &settings,
                                                          const QString &unit, int priceList);

// Partners of kind 1 (customers), of kind 2 (suppliers), and of the waste records' role 2;
// partners of kind 0 are in neither of the first two.
std::unique_ptr<core::Recordset> OpenCustomerPickList(core::SyLibClsDataBase &db,
                                                      const PickListSettings &settings);
std::unique_ptr<core::Recordset> OpenSupplierPickList(core::SyLibClsDataBase &db,
                                                      const PickListSettings &settings);
std::unique_ptr<core::Recordset> OpenWastePartnerPickList(core::SyLibClsDataBase &db,
                                                          const PickListSettings &settings);

} // namespace zorvu::trade
