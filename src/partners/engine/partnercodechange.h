#pragma once

#include <core/engine/result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::partners {

// The width of `PART_SIF`: a new code takes at most this many characters.
inline constexpr int PartnerCodeWidth = 10;

// A column that holds a partner code: a master table, or the base of a per-year table.
struct PartnerCodeColumn
{
    const char16_t *table;
    const char16_t *column;
    bool perYear;
};

// Every column that holds a partner code, in the order in which a change runs; `PART` is
// renamed apart, last.
std::span<const PartnerCodeColumn> partnerCodeColumns();

// The table codes made sure of before the dialog opens, in three groups: a group runs only
// when the one before it gave every table.
const QList<QStringList> &partnerCodeTableGroups();

struct PartnerCodeChange
{
    QString oldCode{}; // as typed: statements compare and write the codes unpadded
    QString newCode{};
    int year = 0;         // the working year of the per-year tables
    int earlierYears = 0; // also the per-year tables of this many years before, where they are
};

enum class PartnerCodeOutcome {
    Renamed, // the references and the `PART` row carry the new code
    Merged,  // the new code existed: the references moved, both `PART` rows stay
};

// True when `PART` holds the code (bound, cut to the code's width).
core::Result<bool> partnerCodeExists(core::SyLibClsDataBase &db, const QString &code);

// Puts the new code in place of the old one in every column of partnerCodeColumns(), then
// renames the `PART` row (with `PART_CHID_OLDSIF` and `PART_CHID_NEWSIF`) unless the new code
// exists already. A table or column the catalogue does not hold is passed over before its
// statement. One transaction: a failing step leaves every row as it was and fails with
// "Promjena šifre partnera nije uspjela!". `progress` gets the step (of 100) and the table.
core::Result<PartnerCodeOutcome>
changePartnerCode(core::SyLibClsDataBase &db, const PartnerCodeChange &change,
                  const std::function<void(int step, const QString &table)> &progress = {});

// "Šifra partnera A promjenjena u B", both codes without trailing blanks.
QString partnerCodeChangedText(const QString &oldCode, const QString &newCode);

// One line of a file of code changes as the dialog lists it.
struct PartnerCodeLine
{
    QString oldCode{};
    QString newCode{};
    QString shown{};   // the stored code when found, else the code of the file
    QString control{}; // the "Kontrola" texts; none for the header line
    bool header = false;
    bool stops = false; // a line the run cannot take: `control` says why, the run ends there
};

// Reads a file of code changes (Windows-1250, lines split by core::SplitQuoted): the lines of
// exactly two fields, each old code looked up in `PART`. A missing file fails with "Tekst
// datoteka ne postoji!", a first line of another field count with "Prva linija datoteke mora
// sadržavati nazive polja tabele!", an empty line before the last with "Datoteka sadrži prazan
// red (red n)!". A new code wider than the code column is listed with a "GREŠKA" text.
core::Result<QList<PartnerCodeLine>>
readPartnerCodeFile(core::SyLibClsDataBase &db, const QString &path, const QString &separator);

// The pairs a file run takes, in file order: every line of two fields or more (the first two
// count), without the header line "POLJE1"/"POLJE2" and lines with an empty new code. A new
// code wider than the code column gives a pair whose `control` says so: it is never run and
// counts as failed. A line of fewer than two fields, a blank one among them, ends the list
// with a line that `stops`.
core::Result<QList<PartnerCodeLine>> partnerCodeFilePairs(const QString &path,
                                                          const QString &separator);

} // namespace zorvu::partners
