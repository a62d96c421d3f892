#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <span>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::codelists {

// How a key's value reaches the statement: text (padded or cut to the key's width, then
// right-trimmed and bound), or a whole number (a typed text is parsed; one that is not a
// whole number is never found).
enum class KeyType { Text, Number };

// When a key's value counts as empty. A text of blanks is never empty.
enum class EmptyTest {
    Text,        // the empty text
    Zero,        // the number 0
    ZeroOrBelow, // a number of 0 or below
    OneOrBelow,  // a number of 1 or below (analytics kinds: kind 1 is the partner analytics)
    Never,       // not tested
};

// What a check answers when its statement (or its list) cannot be read.
enum class ReadFails {
    Refused,           // the not-found message (when the check has one) and False
    Accepted,          // True without a message
    InactiveWhenAsked, // True, or the inactive message and False when checkActive is True
};

// The variants of the one template, as flags of a check.
enum CheckRule : unsigned {
    R1NumericKey = 1u << 0,         // a key compares as a number
    R2ActiveFlag = 1u << 1,         // <table>_AKT 1 refuses the row when checkActive is True
    R3Exact = 1u << 2,              // the stored key must equal the code as typed
    R3Trimmed = 1u << 3,            // ... after trimming both
    R4ChartOfAccounts = 1u << 4,    // the table is FKON and the chart-of-accounts suffix
    R5UserUnits = 1u << 5,          // userUnitsOnly limits the units to the user's SUSRJED rows
    R6TwoPartKey = 1u << 6,         // two key columns joined by AND
    R7AnalyticsKind = 1u << 7,      // the first key (an analytics kind) must be above 1
    R8ListScan = 1u << 8,           // the key is looked for in the caller's list, no statement
    R9Query = 1u << 9,              // answers a question; its own function gives the answer
    R10Width = 1u << 10,            // the literal's width differs from the key column's
    PerYearTable = 1u << 11,        // the table is the base name and the working year
    StrippedAlternative = 1u << 12, // also finds the code with its Croatian letters stripped
};

struct CheckKey
{
    const char *column = nullptr;
    int width = 0; // characters of a text key's literal; 0 for a number
    KeyType type = KeyType::Text;
    EmptyTest empty = EmptyTest::Text;
    const char16_t *emptyMessage = nullptr; // null: the key is not tested for empty
};

// One code check as data: its name (the public function), the arguments it takes, its master
// table, one or two keys, its messages, the outcome of a failed read and its rules.
struct CodeCheck
{
    const char *name;
    const char *arguments;
    const char *table; // base name; for R8 the list the caller passes
    std::array<CheckKey, 2> keys;
    const char16_t *notFound; // null for the queries that never speak of a missing row
    const char16_t *inactive; // R2, and the one message of CheckLedgerDocumentKindActive
    ReadFails readFails;
    unsigned rules;

    bool has(CheckRule rule) const { return (rules & rule) != 0; }
    int keyCount() const { return keys[1].column ? 2 : 1; }
};

// Every check, one row each.
std::span<const CodeCheck> codeCheckTable();
// The row of a check by its name; null when there is none.
const CodeCheck *findCodeCheck(QLatin1StringView name);

// The values a check is called with: one per key, a text as typed or a number; the flags.
struct CheckInput
{
    std::array<QVariant, 2> keys;
    bool checkActive = false;
    bool userUnitsOnly = false;
    core::Recordset *list = nullptr; // R8: the caller's list, left on the found row or at EOF
};

// Runs a check by its row through the template and its rules: True when the code is
// accepted; otherwise the check's message is shown (buttons 48, the program's title) and
// False. Reads through the process's company connection; writes nothing, logs nothing.
bool runCodeCheck(const CodeCheck &check, const CheckInput &input);
// The same by name; a name without a row refuses without a message.
bool runCodeCheck(QLatin1StringView name, const CheckInput &input);

// The outcome of reading a check's row.
enum class LookupOutcome { Found, NotFound, Failed };

struct Lookup
{
    LookupOutcome outcome = LookupOutcome::Failed;
    std::shared_ptr<core::Recordset> rows; // Found: positioned on the row
    // Failed on a table and columns that are there: the database could not be read (a disk
    // that fails, a file that is damaged, a right the server refuses), not a missing code.
    // `error` holds the database's words for the error log.
    bool databaseUnreadable = false;
    QString error;
};

// What a check says when its statement failed on the database itself.
inline const QString CodeCheckReadFailedText =
    QStringLiteral("Čitanje baze podataka nije uspjelo, pa unos nije provjeren.");

// Runs a check's statement for `keys` (no empty test, no message, no R3) and gives its first
// row, with `extraColumns` selected after the keys. For the checks that answer beyond the
// template.
Lookup lookUpCodeCheck(const CodeCheck &check, const std::array<QVariant, 2> &keys,
                       const QStringList &extraColumns = {});
// What a check answers when its read failed, by its row (and the flags of `input`), with
// the message that goes with it. A look-up that failed on the database itself (`failed`
// databaseUnreadable) is refused whatever the row says: CodeCheckReadFailedText is shown
// and the database's words go to the error log.
bool failedReadAnswer(const CodeCheck &check, const CheckInput &input, const Lookup &failed);

// Shows one message of a check the way every check does: buttons 48, the program's title.
void showCheckMessage(const QString &text);
void showCheckMessage(const char16_t *text);

// The company connection the checks read through; null when none is open.
core::SyLibClsDataBase *checkDatabase();
// A text key as it is bound: padded or cut to `width`, then without trailing blanks, which
// stored text never has.
QString keyLiteral(const QString &code, int width);
// Without leading and trailing blanks (other white space stays part of a code).
QString blankTrimmed(const QString &text);

} // namespace zorvu::codelists
