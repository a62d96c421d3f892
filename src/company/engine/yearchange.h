#pragma once

#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tabledefinition.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <functional>

namespace zorvu::core {
class CompanySettings;
class SyLibClsCompany;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::company {

// The business year the dialog opens on: DCFG_FIRMA_GOD when the row holds one, else the
// open company's year.
QString storedBusinessYear(core::SyLibClsDataBase &db, const core::SyLibClsCompany &company);

// The date range shown for a year: its default 1 January to 31 December becomes the open
// company's business-year range (so that a business-year table made now is seeded with
// it), FGOD<year> is made sure of, and its first row's ends replace the defaults where they
// are not empty. Each end is "dd.mm.yyyy". A year outside 1901..2998 gives the defaults
// without reading the database.
struct YearRange
{
    QString from;
    QString to;
};
YearRange showYearRange(core::SyLibClsDataBase &db, core::SyLibClsCompany &company, int year,
                        const schema::TableRunSettings &settings);

// The year is four digits 1901..2998; both dates valid; the range exactly one year long.
// The problem carries no message: the user is taken to DCFG_FIRMA_GOD, FGOD_GODROD or
// FGOD_GODRDO; a range that is no whole year names no field and the dialog just stays.
core::Validation validateYearChange(const QString &yearText, const QDate &from, const QDate &to);

// What a change did besides switching the year in memory.
struct YearChangeResult
{
    QStringList failures;      // the stores that failed (the header file's, "DCFG: …", "FGOD…")
    core::Status header;       // the header file's write: its failure names the file and why
    bool tablesWalked = false; // the new year's tables were made from the catalogue
    bool tablesMissing = false; // they could not be made: nothing was changed
    schema::CatalogueWalkResult walk;

    // Success when every store held; else YearNotRememberedText, above the header file's own
    // failure where that was not written, the failed stores as detail.
    core::Status remembered() const;
};

// What a change says whose year was taken but not stored whole.
inline const QString YearNotRememberedText = QStringLiteral("Poslovna godina nije zapamćena!");

// Why a change was not taken when the new year's tables could not be made.
QString yearTablesFailedText(int year);

// Makes `year` with [from, to] the open company's business year: the VAT method of the
// year's PDVN row, the home currency and the JOPPD form version follow it. With `remember`
// the DCFG row, the year's FGOD row and the header file store it, all or none
// (storeWithHeader): a header file that cannot be written leaves the rows as they were. When table
// checking is off and the year's ZDOK table is missing, every table of the catalogue is made for
// the new year, all or none, after the year is switched in memory (the tables' first rows are the
// new year's) and before anything is stored; `progress` gets the percentage after each table.
// Tables that cannot be made leave the company as it was, in memory and stored (tablesMissing). A
// year outside 1901..2998 changes nothing and gives a failure.
[[nodiscard]] YearChangeResult
applyYearChange(core::SyLibClsDataBase &db, core::CompanySettings &settings,
                core::SyLibClsCompany &company, int year, const QDate &from, const QDate &to,
                bool remember, const std::function<void(int percent)> &progress = {});

} // namespace zorvu::company
