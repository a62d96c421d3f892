#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

namespace zorvu::core {
class CompanySettings;
class SyLibClsCompany;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::company {

// A period needs a valid from-date and a valid to-date not before it; one day is a period.
// The problem names DCFG_FIRMA_ROD or DCFG_FIRMA_RDO and carries no message: the user is
// only taken to the date at fault.
core::Validation validatePostingPeriod(const QDate &from, const QDate &to);

// The remembered period of the DCFG row, each end falling back to the open company's own
// when the row is missing or the column is empty.
struct StoredPeriod
{
    QString from;
    QString to;
};
StoredPeriod storedPostingPeriod(core::SyLibClsDataBase &db, const core::SyLibClsCompany &company);

// Makes [from, to] the open company's posting period; when `remember` is set, also writes it
// to the company's header file and the DCFG row. The period in memory is set even when the
// writing fails; the failure ("Razdoblje knjiženja nije zapamćeno!") names what failed.
[[nodiscard]] core::Status applyPostingPeriod(core::SyLibClsDataBase &db,
                                              core::CompanySettings &settings,
                                              core::SyLibClsCompany &company, const QDate &from,
                                              const QDate &to, bool remember);

} // namespace zorvu::company
