#pragma once

#include <core/engine/identifiers.h>

#include <QString>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// Called after every line of an import file, taken or skipped, so a form can keep its
// window responsive during a long import.
using ImportProgress = std::function<void()>;

// The refills of code lists from the tab-separated Windows-1250 files that ship in
// SYSTEM/INIT of the resources folder. Each replaces the whole table in one transaction:
// its rows are deleted and the file's lines inserted (bound values), so a failure leaves
// the old rows, is logged and shown, and gives false. A line with fewer fields than the file
// has columns, and the header line (first field equal to the first column's name), are
// skipped; values are cut to their columns. A missing file shows "Init datoteka:" with the
// path and " nije pronađena!" and leaves the table untouched. The target table is made when
// it is missing. The callers pass the company database.

// FKON.TXT (account, name) into "FKON" followed by the chart-of-accounts suffix of the
// working year.
bool ImportChartOfAccounts(core::SyLibClsDataBase &db, const core::FkonSettings &company,
                           const ImportProgress &progress = {});
// DPTT.TXT (postal number, post office, settlement, county, date dd.mm.yyyy) into DPTT; a
// line whose date does not read is left out.
bool ImportPostalPlaces(core::SyLibClsDataBase &db, const ImportProgress &progress = {});
// DZSNKD.TXT (five level codes, the code, five level names) into DZSNKD.
bool ImportActivityClassification(core::SyLibClsDataBase &db, const ImportProgress &progress = {});
// DZSKPD.TXT (six level codes, the code, six level names) into DZSKPD.
bool ImportProductClassification(core::SyLibClsDataBase &db, const ImportProgress &progress = {});

} // namespace zorvu::schema
