#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

// A document field that names a master code: the base name of a per-year table and the field.
struct CodeReference
{
    QString base;
    QString field;
};

// What a code change works on: the working year's documents, then the master row.
struct CodeChangeMember
{
    QString form{};                         // the dialog's name
    QStringList tableCodes{};               // the tables made sure of before the dialog opens
    std::vector<CodeReference> documents{}; // renamed in this order
    QString masterTable{};
    QString masterKey{};
    int keyWidth = 0;
    QString question{};
    QString resultNoun{};
};

// The route and vehicle members.
const CodeChangeMember &routeCodeChange();
const CodeChangeMember &vehicleCodeChange();

enum class CodeChangeOutcome {
    Unchanged, // the new code is the old one: nothing was written
    Renamed,   // the documents and the master row carry the new code
    Merged,    // the new code existed: the documents moved to it, both master rows stay
};

// An empty new code is refused ("Šifra mora biti popunjena!", on the new-code field).
core::Validation validateCodeChange(const QString &newCode);

// Renames `oldCode` to `newCode` in the working year's documents of the member (a per-year
// table that does not exist is skipped) and, when the master table has no row of the new
// code, in the master row. Codes are bound, trailing blanks dropped; the whole change runs
// in one transaction, so a failure ("Promjena šifre nije uspjela!") leaves every table as it
// was.
[[nodiscard]] core::Result<CodeChangeOutcome> changeCode(core::SyLibClsDataBase &db,
                                                         const CodeChangeMember &member, int year,
                                                         const QString &oldCode,
                                                         const QString &newCode);

// "Šifra isprave A promjenjena u B": the member's noun and both codes right-trimmed.
QString codeChangeResultText(const CodeChangeMember &member, const QString &oldCode,
                             const QString &newCode);

} // namespace zorvu::masterdata
