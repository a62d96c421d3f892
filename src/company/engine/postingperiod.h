#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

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
// when the row is missing or the column is empty; `asRead` holds the row's two columns as
// read (empty when the row could not be read), what remembering a period checks against.
struct StoredPeriod
{
    QString from;
    QString to;
    QList<QPair<QString, QVariant>> asRead;
};
StoredPeriod storedPostingPeriod(core::SyLibClsDataBase &db, const core::SyLibClsCompany &company);

inline const QString PeriodNotRememberedText =
    QStringLiteral("Razdoblje knjiženja nije zapamćeno!");

// Makes [from, to] the open company's posting period; when `remember` is set, also writes it
// to the DCFG row and the company's header file, both or neither (storeWithHeader): a header
// file that cannot be written leaves the row as it was. The period in memory is set even when
// the writing fails; the failure (PeriodNotRememberedText, above the header file's own
// failure when that was not written) names what failed. With
// `shown` (the stored period the dialog read), the DCFG row is written only while it still
// holds it: another workstation's period remembered in between fails with
// core::RowChangedText, a lock or a lost link with its own text, and nothing is remembered.
[[nodiscard]] core::Status applyPostingPeriod(core::SyLibClsDataBase &db,
                                              core::CompanySettings &settings,
                                              core::SyLibClsCompany &company, const QDate &from,
                                              const QDate &to, bool remember,
                                              const StoredPeriod *shown = nullptr);

} // namespace zorvu::company
