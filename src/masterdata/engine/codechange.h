#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

// A field that names a master code: the base name of a per-year table (or a table's own name)
// and the field; a number field holds the code's numeric value.
struct CodeReference
{
    QString base;
    QString field;
    bool perYear = true;
    bool number = false;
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
    QString caption = QStringLiteral("Promjena šifre...");
    QString oldLabel = QStringLiteral("Stara šifra:");
    QString newLabel = QStringLiteral("Nova šifra:");
    bool note = true; // the note on the working year's documents
    // A further check of the two codes, after the empty ones are refused.
    std::function<core::Validation(const QString &oldCode, const QString &newCode)> check{};
    // Rows that follow the master row when it is renamed, in the same transaction.
    std::function<core::Status(core::SyLibClsDataBase &db, const QString &oldCode,
                               const QString &newCode)>
        renameCompanions{};
};

// The route and vehicle members.
const CodeChangeMember &routeCodeChange();
const CodeChangeMember &vehicleCodeChange();

enum class CodeChangeOutcome {
    Unchanged, // the new code is the old one: nothing was written
    Renamed,   // the documents and the master row carry the new code
    Merged,    // the new code existed: the documents moved to it, both master rows stay
};

// An empty old or new code is refused ("Šifra mora biti popunjena!", on the empty field, the
// old one first): an empty old code would move every document that has no code.
core::Validation validateCodeChange(const QString &oldCode, const QString &newCode);
// The same with the member's own check after it.
core::Validation validateCodeChange(const CodeChangeMember &member, const QString &oldCode,
                                    const QString &newCode);

// Renames `oldCode` to `newCode` in the working year's documents of the member (a per-year
// table that does not exist is skipped; a number field compares and writes the codes'
// numeric values) and, when the master table has no row of the new code, in the master row
// and its companions. Codes are bound, trailing blanks dropped; the whole change runs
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
