#include "codecheck.h"

#include <common/engine/textconversion.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>

namespace zorvu::codelists {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kExclamationOk = 48;
constexpr int kLoginWidth = 20;
constexpr char kUserUnitsCheck[] = "UserHasNoBusinessUnits";

QString messageText(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Blanks only, as the stored-format rule strips them; a tab is part of a code.
QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isEmptyKey(const CheckKey &key, const QVariant &value)
{
    if (key.empty == EmptyTest::Never)
        return false;
    if (isText(value) || value.isNull())
        return value.toString().isEmpty();
    const double number = value.toDouble();
    switch (key.empty) {
    case EmptyTest::Text:
    case EmptyTest::Zero:
        return number == 0;
    case EmptyTest::ZeroOrBelow:
        return number <= 0;
    case EmptyTest::OneOrBelow:
        return number <= 1;
    case EmptyTest::Never:
        break;
    }
    return false;
}

// A numeric key's value: a typed text read as a number with a decimal point (blanks around
// it allowed, so "7.0" is 7), or a number. Key columns hold 32-bit whole numbers, so a value
// that is not whole, or not a number at all, is a code that cannot exist.
std::optional<qint64> keyNumber(const QVariant &value)
{
    bool ok = false;
    const double number = isText(value) ? value.toString().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::trunc(number))
        return std::nullopt;
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return qint64(number);
}

QString companyYear()
{
    const auto &company = core::app().CurrentCompany;
    return company ? company->CompanyGod : QString();
}

// The table a check reads; empty when no valid name can be made (a per-year table without
// a working year).
QString checkTable(const CodeCheck &check)
{
    QString name = QLatin1StringView(check.table);
    if (check.has(R4ChartOfAccounts)) {
        const core::FkonSettings fkon{companyYear(), core::app().settings.ScfgFinfkon16};
        name += core::GetFkonSuffix(QString(), fkon);
    } else if (check.has(PerYearTable)) {
        const auto year = core::parseWorkingYear(companyYear());
        name = year ? core::perYearTableName(name, *year) : QString();
    }
    return core::isValidTableName(name) ? name : QString();
}

struct Statement
{
    QString sql;
    QVariantList params;
    bool cannotMatch = false; // a numeric key that is no whole number
};

void addCondition(Statement &statement, const QString &sql, const QVariant &param)
{
    statement.sql += statement.params.isEmpty() ? u" WHERE "_s : u" AND "_s;
    statement.sql += sql;
    statement.params << param;
}

void addKeyCondition(Statement &statement, const CodeCheck &check, const CheckKey &key,
                     const QVariant &value, const core::SqlDialect &dialect)
{
    const QString column = QLatin1StringView(key.column);
    if (key.type == KeyType::Number) {
        const auto number = keyNumber(value);
        if (!number)
            statement.cannotMatch = true;
        addCondition(statement, column + u" = ?"_s, number.value_or(0));
        return;
    }
    const QString code = value.toString();
    const auto typed = dialect.caseBlindEquals(column, keyLiteral(code, key.width));
    if (!check.has(StrippedAlternative)) {
        addCondition(statement, typed.sql, typed.value);
        return;
    }
    const auto stripped = dialect.caseBlindEquals(
        column, keyLiteral(common::sy_util::StripDiacritics(code), key.width));
    addCondition(statement, u'(' + typed.sql + u" OR "_s + stripped.sql + u')', typed.value);
    statement.params << stripped.value;
}

// A statement that failed: on a table or a column that is not there the check answers as its
// row says for a read that cannot be run; on a table and columns that are there (or when
// even the catalogue cannot be read) the database itself failed, which is never taken for a
// missing code.
Lookup failedLookUp(core::SyLibClsDataBase &db, const QString &table, const QStringList &columns,
                    const QString &error)
{
    Lookup failed;
    const core::SqlDialect &dialect = db.dialect();
    QString reported;
    QSqlError catalogueError;
    if (dialect.findTable(db.Connection(), table, &reported, &catalogueError)) {
        if (reported.isEmpty())
            return failed;
        core::TableStruct stored;
        if (dialect.readColumns(db.Connection(), table, &stored, &catalogueError)) {
            for (const QString &column : columns) {
                const bool there =
                    std::any_of(stored.begin(), stored.end(), [&](const core::TableFieldDef &f) {
                        return f.name.compare(column, Qt::CaseInsensitive) == 0;
                    });
                if (!there)
                    return failed;
            }
        }
    }
    failed.databaseUnreadable = true;
    failed.error = table + u": "_s + error;
    return failed;
}

// `unitsOfLogin`: R5's restriction to the business units of that login.
Lookup lookUp(const CodeCheck &check, const std::array<QVariant, 2> &keys,
              const QStringList &extraColumns, const std::optional<QString> &unitsOfLogin)
{
    core::SyLibClsDataBase *db = checkDatabase();
    const QString table = checkTable(check);
    if (!db || table.isEmpty())
        return {};
    const core::SqlDialect &dialect = db->dialect();

    QStringList columns;
    for (int i = 0; i < check.keyCount(); ++i)
        columns << QLatin1StringView(check.keys[i].column);
    if (check.has(R2ActiveFlag))
        columns << QLatin1StringView(check.table) + u"_AKT"_s;
    columns << extraColumns;
    for (const QString &column : std::as_const(columns))
        if (!core::isValidColumnName(column))
            return {};

    Statement statement;
    statement.sql = u"SELECT "_s + columns.join(u',') + u" FROM "_s + table;
    if (unitsOfLogin) {
        const auto login =
            dialect.caseBlindEquals(u"SUSRJED_USR"_s, keyLiteral(*unitsOfLogin, kLoginWidth));
        addCondition(statement,
                     QLatin1StringView(check.keys[0].column) +
                         u" IN (SELECT SUSRJED_JED FROM SUSRJED WHERE "_s + login.sql + u')',
                     login.value);
    }
    for (int i = 0; i < check.keyCount(); ++i)
        addKeyCondition(statement, check, check.keys[i], keys[i], dialect);
    if (statement.cannotMatch)
        return {LookupOutcome::NotFound, nullptr, false, {}};

    auto rows = std::make_shared<core::Recordset>();
    if (!rows->open(*db, statement.sql, statement.params))
        return failedLookUp(*db, table, columns, rows->lastError().description);
    if (rows->recordCount() == 0)
        return {LookupOutcome::NotFound, nullptr, false, {}};
    rows->moveFirst();
    return {LookupOutcome::Found, rows, false, {}};
}

bool refuse(const CodeCheck &check)
{
    if (check.notFound)
        showCheckMessage(check.notFound);
    return false;
}

} // namespace

bool failedReadAnswer(const CodeCheck &check, const CheckInput &input, const Lookup &failed)
{
    if (failed.databaseUnreadable) {
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(-1, failed.error, core::programTitle(), u"SqlStatement"_s,
                                      QLatin1StringView(check.name), u"sy_util"_s, false);
        showCheckMessage(CodeCheckReadFailedText);
        return false;
    }
    // Limiting a user to the units given to them is a right: a failed read never grants it.
    if (check.has(R5UserUnits) && input.userUnitsOnly)
        return refuse(check);
    switch (check.readFails) {
    case ReadFails::Refused:
        return refuse(check);
    case ReadFails::Accepted:
        return true;
    case ReadFails::InactiveWhenAsked:
        if (!input.checkActive)
            return true;
        showCheckMessage(check.inactive);
        return false;
    }
    return false;
}

namespace {

// R3: moves to the first row whose stored key equals the code; false when none does.
bool findExactKey(const CodeCheck &check, const QString &code, core::Recordset &rows)
{
    const QString column = QLatin1StringView(check.keys[0].column);
    const bool trimmed = check.has(R3Trimmed);
    const QString wanted = trimmed ? blankTrimmed(code) : code;
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        const QString stored = rows.value(column).toString();
        if ((trimmed ? blankTrimmed(stored) : stored) == wanted)
            return true;
    }
    return false;
}

// R8: the caller's list is walked from its first row; it stays on the row found, or at its
// end. Its filter and sort are the caller's and limit the walk.
bool scanList(const CodeCheck &check, const CheckInput &input)
{
    const QString code = input.keys[0].toString();
    if (code.isEmpty()) {
        showCheckMessage(check.keys[0].emptyMessage);
        return false;
    }
    core::Recordset *list = input.list;
    const QString column = QLatin1StringView(check.keys[0].column);
    if (!list || !list->isOpen() || list->fieldIndex(column) < 0)
        return failedReadAnswer(check, input, {});
    if (list->recordCount() == 0)
        return refuse(check);
    if (!list->moveFirst())
        return failedReadAnswer(check, input, {});
    for (; !list->isEOF(); list->moveNext())
        if (list->value(column).toString() == code)
            return true;
    return refuse(check);
}

} // namespace

const CodeCheck *findCodeCheck(QLatin1StringView name)
{
    for (const CodeCheck &check : codeCheckTable())
        if (name == QLatin1StringView(check.name))
            return &check;
    return nullptr;
}

core::SyLibClsDataBase *checkDatabase()
{
    if (!core::AppServices::exists())
        return nullptr;
    core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
    return db && db->isOpen() ? db : nullptr;
}

QString keyLiteral(const QString &code, int width)
{
    return rightTrimmed(common::sy_util::PadRight(code, width));
}

QString blankTrimmed(const QString &text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) == u' ')
        ++begin;
    return rightTrimmed(text.mid(begin));
}

void showCheckMessage(const char16_t *text)
{
    showCheckMessage(messageText(text));
}

void showCheckMessage(const QString &text)
{
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(text, kExclamationOk, core::programTitle(), QString(),
                                           0);
}

Lookup lookUpCodeCheck(const CodeCheck &check, const std::array<QVariant, 2> &keys,
                       const QStringList &extraColumns)
{
    return lookUp(check, keys, extraColumns, std::nullopt);
}

bool runCodeCheck(const CodeCheck &check, const CheckInput &input)
{
    if (check.has(R8ListScan))
        return scanList(check, input);
    for (int i = 0; i < check.keyCount(); ++i) {
        const CheckKey &key = check.keys[i];
        if (key.emptyMessage && isEmptyKey(key, input.keys[i])) {
            showCheckMessage(key.emptyMessage);
            return false;
        }
    }

    std::optional<QString> unitsOfLogin;
    if (check.has(R5UserUnits) && input.userUnitsOnly) {
        const QString login = core::app().user.SessionUserLogin;
        const CodeCheck *userUnits = findCodeCheck(QLatin1StringView(kUserUnitsCheck));
        const Lookup units = userUnits ? lookUpCodeCheck(*userUnits, {login, {}}) : Lookup{};
        if (units.outcome == LookupOutcome::Failed)
            return failedReadAnswer(check, input, units);
        // A user without units of their own may use every unit.
        if (units.outcome == LookupOutcome::Found)
            unitsOfLogin = login;
    }

    const Lookup found = lookUp(check, input.keys, {}, unitsOfLogin);
    if (found.outcome == LookupOutcome::Failed)
        return failedReadAnswer(check, input, found);
    if (found.outcome == LookupOutcome::NotFound)
        return refuse(check);
    core::Recordset &rows = *found.rows;
    if ((check.has(R3Exact) || check.has(R3Trimmed)) &&
        !findExactKey(check, input.keys[0].toString(), rows))
        return refuse(check);
    if (check.has(R2ActiveFlag) && input.checkActive &&
        rows.value(QLatin1StringView(check.table) + u"_AKT"_s).toInt() == 1) {
        showCheckMessage(check.inactive);
        return false;
    }
    return true;
}

bool runCodeCheck(QLatin1StringView name, const CheckInput &input)
{
    if (const CodeCheck *check = findCodeCheck(name))
        return runCodeCheck(*check, input);
    qCritical("code check %s has no row", name.data());
    return false;
}

} // namespace zorvu::codelists
