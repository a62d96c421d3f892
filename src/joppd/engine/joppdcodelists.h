#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::joppd {

// One of the five JOPPD code lists, as data: its windows, table, code input and look-ups.
struct CodeListMember
{
    QString listForm;   // "joppd_e_joppdtnpr0"
    QString editorForm; // "joppd_e_joppdtnpr1"
    QString caption;
    QString table;     // "JOPPDTNPR"
    QString tableCode; // its definition, "TABLE854"
    QString refreshCaption;
    bool numericCode = false; // the code is a number (submitters)
    int codeLength = 1;       // characters the code input takes
    bool digitsOnly = true;
    // Characters of the typed code the duplicate look-up compares (a text code is cut or
    // padded to it); 0 compares a numeric code as a number.
    int duplicateWidth = 0;
    bool groupedByPrefix = false; // ordered by the code's first four characters, then AUTOID

    QString codeField() const { return table + QStringLiteral("_SIF"); }
    QString textField() const { return table + QStringLiteral("_NAZ"); }
};

// The five members in menu order: submitters, recipients, receipts, non-taxable receipts,
// payment methods.
const std::vector<CodeListMember> &codeListMembers();
const CodeListMember *codeListMember(const QString &table);

// The list's statement on db's engine.
QString codeListStatement(core::SyLibClsDataBase &db, const CodeListMember &member);

// True when the list already holds the typed code as the member compares it; a numeric list
// given a code that is no whole number holds no such row.
[[nodiscard]] core::Result<bool> codeTaken(core::SyLibClsDataBase &db, const CodeListMember &member,
                                           const QString &code);

inline const QString RefreshFailed = QStringLiteral("Obnova šifrarnika nije uspjela!");

// Renews the lists of `tables` (in member order) to their built-in rows: each table dropped and
// made again by its definition, which seeds it, with the table existence check switched on for
// the run. One transaction: any failure (a table not dropped, or not refilled with every
// built-in row) leaves every list as it was.
[[nodiscard]] core::Status refreshCodeLists(core::SyLibClsDataBase &db, const QStringList &tables);

} // namespace zorvu::joppd
