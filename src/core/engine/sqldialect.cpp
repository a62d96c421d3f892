/*
 * Holds the part of the SQL dialect that both engines share: choosing the engine, describing
 * result columns, turning values into binds and building conditions as text. The virtual methods
 * here are defaults that an engine may replace, and the shared ones call back into the engine for
 * what differs, such as the row identity or the comparison of dates. Conditions travel as text
 * with question marks beside a list of binds, and the two must be kept in the same order. Column
 * descriptions read from the catalogue go into the connection's SessionDescriptions, which later
 * calls on that connection consult first.
 */
#include "sqldialect.h"

#include "sqldialect_p.h"
#include "sessiondescriptions.h"

#include <QHash>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace dialect {

// The server's date code is looked up as the file engine's, so both share one entry; a code not in
// the map gives null.
const TypeMapEntry *entryForCode(int code)
{
    if (code == TypeCode::DateServer)
        code = TypeCode::DateFile;
    for (const auto &e : kTypeMap)
        if (e.code == code)
            return &e;
    return nullptr;
}

bool isAutoId(const TableFieldDef &field)
{
    return field.name == QLatin1String("AUTOID") && field.type == TypeCode::Integer;
}

// Only text has a width to check; a field of another type passes whatever its size says.
bool textSizeValid(const TableFieldDef &field)
{
    return field.type != TypeCode::Text || (field.size >= 1 && field.size <= kMaxTextWidth);
}

QString joinColumns(const QStringList &columns)
{
    return columns.join(u", "_s);
}

// One observer for the whole process, returned by reference so that setCatalogueObserver can swap
// it; no lock guards it.
SqlDialect::CatalogueObserver &catalogueObserver()
{
    static SqlDialect::CatalogueObserver observer;
    return observer;
}

// The observer hears of the statement before it runs, so it sees failing ones too. The error is
// written only on failure.
bool runQuery(SqlStatement &query, QSqlError *error)
{
    if (const auto &observer = catalogueObserver())
        observer(query.lastQuery());
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

// False has two causes, a lookup that failed and a lookup that found nothing; the second gets its
// own error here. `reported` must not be null, while `error` may be.
bool findExistingTable(const SqlDialect &dialect, QSqlDatabase &db, const QString &table,
                       QString *reported, QSqlError *error)
{
    if (!dialect.findTable(db, table, reported, error))
        return false;
    if (!reported->isEmpty())
        return true;
    if (error)
        *error = missingTableError(table);
    return false;
}

// The map holds positions, not pointers, because the vector moves its entries as it grows. For the
// same reason the returned reference is good only until the next new table is added. Both
// containers must be filled through here alone, or the positions stop matching.
SqlDialect::CatalogueTable &catalogueEntry(std::vector<SqlDialect::CatalogueTable> *tables,
                                           std::map<QString, std::size_t> *at, const QString &table)
{
    auto known = at->find(table);
    if (known == at->end()) {
        known = at->emplace(table, tables->size()).first;
        tables->push_back({table, {}, {}, true});
    }
    return (*tables)[known->second];
}

} // namespace dialect

QSqlError missingTableError(const QString &name)
{
    return QSqlError(u"Tabela "_s + name + u" ne postoji u bazi podataka."_s, QString(),
                     QSqlError::StatementError, u"3265"_s);
}

// Returns the observer that was set before, so that a caller can put it back.
SqlDialect::CatalogueObserver SqlDialect::setCatalogueObserver(CatalogueObserver observer)
{
    return std::exchange(dialect::catalogueObserver(), std::move(observer));
}

QString SqlDialect::rowKeyIndexStatement(const QString &) const
{
    return QString();
}

// Every provider text other than exactly "MSSQL", an empty one included, means the file engine.
const SqlDialect &SqlDialect::forProvider(const QString &provider)
{
    return provider == QLatin1String("MSSQL") ? serverEngine() : fileEngine();
}

const SqlDialect &SqlDialect::forConnection(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? serverEngine() : fileEngine();
}

// An invalid connection is ruled out first: forConnection would take it for the file engine and
// let that engine judge the error.
bool lockWaitEnded(const QSqlDatabase &db, const QSqlError &error)
{
    return db.isValid() && error.isValid() && SqlDialect::forConnection(db).isLockWait(error);
}

bool lockWaitEnded(const SqlStatement &statement)
{
    return lockWaitEnded(statement.database(), statement.lastError());
}

std::optional<TableFieldDef> SqlDialect::resultColumn(QSqlDatabase &db, const QString &table,
                                                      const QString &column) const
{
    // Each table's columns are read from the catalogue once a session, and found by name; a
    // column not among them (added since) has its table read again, once.
    SessionDescriptions &kept = SessionDescriptions::of(db);
    const QString key = table.toUpper();
    const QString name = column.toUpper();
    const TableStruct *columns = kept.columns(key);
    // A kept list is searched as it is; only a miss turns `fresh` on for a second pass, which
    // reads the catalogue and ends the search either way. So one call reads the catalogue at most
    // once. A kept but empty list is not null and also gets that second pass.
    for (bool fresh = !columns;; fresh = true) {
        if (fresh) {
            TableStruct read;
            QSqlError error;
            if (!readColumns(db, table, &read, &error))
                return std::nullopt; // a table the catalogue cannot read names nothing
            // The pointer is fetched again after keeping, since the insert may empty or rearrange
            // the hash the old one pointed into.
            kept.keepColumns(key, std::move(read));
            columns = kept.columns(key);
        }
        for (const TableFieldDef &stored : *columns)
            if (stored.name == name)
                return stored;
        if (fresh)
            return std::nullopt;
    }
}

// The driver's reading comes first and the catalogue's replaces it where the column can be traced
// to a table. A computed column names no table, so it keeps the driver's type and gets no base
// table or column.
QList<RecordsetField> SqlDialect::describeResult(QSqlDatabase &db, const QSqlRecord &record) const
{
    QList<RecordsetField> columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        RecordsetField column;
        column.name = resultName(field);
        column.type = driverType(field, &column.definedSize);
        const QString table = field.tableName();
        if (!table.isEmpty()) {
            if (const auto stored = resultColumn(db, table, field.name())) {
                // A type the map does not know keeps the driver's reading.
                if (stored->type != 0) {
                    column.type = stored->type;
                    column.definedSize = stored->type == TypeCode::Text ? stored->size : 0;
                }
                column.nullable = stored->attributes == FieldAttr::Nullable;
                column.baseTable = table.toUpper();
                column.baseColumn = stored->name;
            }
        }
        columns.append(column);
    }
    return columns;
}

// An empty stamp stands for a failed query as well as for no row or a null value; the error itself
// is not passed on.
QString SqlDialect::structureStamp(QSqlDatabase &db, const QString &table) const
{
    QVariantList binds;
    SqlStatement q(db);
    q.prepare(u"SELECT "_s + structureStampColumn(table, &binds));
    for (const QVariant &bind : std::as_const(binds))
        q.addBindValue(bind);
    QSqlError error;
    return dialect::runQuery(q, &error) && q.next() ? q.value(0).toString() : QString();
}

std::unique_ptr<DirectRows> SqlDialect::directRows(QSqlQuery &) const
{
    return nullptr;
}

std::unique_ptr<DirectRows> SqlDialect::runPrepared(QSqlQuery &, const QVariantList &,
                                                    QSqlError *) const
{
    return nullptr;
}

// No value means that the engine gave no description, which differs from a description with an
// empty list of columns.
std::optional<QList<RecordsetField>> SqlDialect::describeUnrun(QSqlDatabase &,
                                                               const QString &) const
{
    return std::nullopt;
}

std::optional<QList<RecordsetField>> SqlDialect::describeTable(QSqlDatabase &, const QString &,
                                                               QString *) const
{
    return std::nullopt;
}

// A typed null becomes an untyped one before its type is looked at, so no null is written as an
// empty date text or a zero. A float is widened to double, which keeps its exact value: 0.1f is
// bound as about 0.100000001.
QVariant SqlDialect::bindValue(const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    if (value.metaType() == QMetaType::fromType<Money>())
        return moneyValue(value.value<Money>());
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        // A date without a time is written as the plain date, as statements write it.
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd"_s)
                                        : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::Float:
        return double(value.toFloat());
    default:
        return value;
    }
}

// Differs from bindValue in money alone, which goes out as text with four decimals.
QVariant SqlDialect::columnValue(const QVariant &value) const
{
    if (!value.isNull() && value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlain(4);
    return bindValue(value);
}

QVariant bindable(const QVariant &v, bool server)
{
    return (server ? SqlDialect::serverEngine() : SqlDialect::fileEngine()).bindValue(v);
}

// Each question mark in the returned text has its value appended to `binds` in the same order, so
// a caller joining several conditions must join them in the order of the calls. KeyMatch::Key
// compares text without the value's trailing blanks and numbers by whole hundredths; Exact
// compares the value itself.
QString SqlDialect::keyCondition(const QString &column, int type, const QVariant &value,
                                 KeyMatch match, QVariantList &binds) const
{
    // A null adds no bind, as its condition has no question mark.
    if (value.isNull())
        return type == FieldType::Date || type == FieldType::Timestamp ? noDate(column)
                                                                       : column + u" IS NULL"_s;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (match == KeyMatch::Exact) {
            binds << value.toString();
            return exactTextEquals(column);
        }
        binds << rightTrimmed(value.toString());
        return column + u" = ?"_s;
    case FieldType::Single: {
        // A single travels as its nearest double, on both engines read as that double.
        const double x = value.metaType() == QMetaType::fromType<Money>()
                             ? value.value<Money>().toDouble()
                             : double(value.toFloat());
        if (match == KeyMatch::Key) {
            // The whole hundredth below the value, bounded by the same doubles the stored
            // value is compared with.
            double hundredths = std::floor(x * 100);
            // Multiplying by 100 can land just beside a whole number. For x = 0.29 the product is
            // 28.999999999999996 and its floor 28; since 0.29 >= 29 / 100, it is raised to 29 and
            // the bounds become 0.29 and 0.30.
            if (x < hundredths / 100)
                hundredths -= 1;
            else if (x >= (hundredths + 1) / 100)
                hundredths += 1;
            binds << hundredths / 100 << (hundredths + 1) / 100;
            const QString stored = u"CAST("_s + column + u" AS DOUBLE PRECISION)"_s;
            return u"("_s + stored + u" >= ? AND "_s + stored + u" < ?)"_s;
        }
        // The tolerance is a millionth of the value, 0.00025 for 250; the floor of 1e-30 keeps it
        // above zero when the value is 0.
        binds << x << std::max(std::abs(x) * 1e-6, 1e-30);
        return u"ABS("_s + column + u" - ?) <= ?"_s;
    }
    case FieldType::Currency: {
        // Amounts are compared at four places on both engines: SQLite keeps them as doubles.
        const QString stored = currencyRound(column);
        if (match == KeyMatch::Exact) {
            binds << bindValue(value);
            return stored + u" = ?"_s;
        }
        std::optional<Money> amount;
        if (value.metaType() == QMetaType::fromType<Money>())
            amount = value.value<Money>();
        else
            amount = Money::fromDecimal(Decimal::fromDoubleShortest(value.toDouble()));
        const std::int64_t raw = amount ? amount->raw() : 0;
        // Integer division cuts toward zero, so negatives are rounded down separately. Raw counts
        // ten-thousandths: 12.3456 is 123456 and gives 1234, the range from 12.34 up to 12.35;
        // -1.2345 is -12345 and gives -(12444 / 100) = -124, the range from -1.24 up to -1.23.
        const std::int64_t hundredths = raw >= 0 ? raw / 100 : -((-raw + 99) / 100);
        binds << bindValue(QVariant::fromValue(Money::fromRaw(hundredths * 100)))
              << bindValue(QVariant::fromValue(Money::fromRaw((hundredths + 1) * 100)));
        return u"("_s + stored + u" >= ? AND "_s + stored + u" < ?)"_s;
    }
    case FieldType::Date:
    case FieldType::Timestamp:
        return dateEquals(column, bindValue(value), binds);
    default:
        binds << bindValue(value);
        return column + u" = ?"_s;
    }
}

// Narrows the conditions to a single row through its identity. The conditions stand in the text
// once, so their binds serve unchanged. Without an order, which of several matching rows is taken
// is up to the engine; with no match the subquery is null and the comparison holds for no row.
QString SqlDialect::firstRowWhere(const QString &table, const QString &conditions) const
{
    const QString row = rowIdentity();
    return row + u" = (SELECT "_s + row + u" FROM "_s + table + u" WHERE "_s + conditions +
           topN(1) + u')';
}

QStringList SqlDialect::columnStatements(const QString &, const TableFieldDef &) const
{
    return {};
}

QString SqlDialect::deleteAll(const QString &table) const
{
    return u"DELETE FROM "_s + table;
}

// Begins with a blank because callers append it straight after the conditions.
QString SqlDialect::topN(int n) const
{
    return u" LIMIT "_s + QString::number(n);
}

QString SqlDialect::substr(const QString &expression, int start, int length) const
{
    return u"substr("_s + expression + u", "_s + QString::number(start) + u", "_s +
           QString::number(length) + u')';
}

// Rounding follows the sum, so the small errors of added doubles go too: 0.1 + 0.2 gives 0.3. A
// sum over no rows stays null.
QString SqlDialect::currencySum(const QString &expression) const
{
    return u"ROUND(SUM("_s + expression + u"), 4)"_s;
}

QString SqlDialect::currencyRound(const QString &expression) const
{
    return u"ROUND("_s + expression + u", 4)"_s;
}

// A condition that comes out null takes the ELSE branch.
QString SqlDialect::iif(const QString &condition, const QString &whenTrue,
                        const QString &whenFalse) const
{
    return u"CASE WHEN "_s + condition + u" THEN "_s + whenTrue + u" ELSE "_s + whenFalse +
           u" END"_s;
}

QString SqlDialect::renameTable(const QString &oldName, const QString &newName) const
{
    return u"ALTER TABLE "_s + oldName + u" RENAME TO "_s + newName;
}

namespace {

// The Croatian letters, each lower-case letter at the index of its capital. SQLite's NOCASE
// and upper() leave their case alone, and so does the server's text type in a catalog whose
// character type is C.
constexpr char16_t kCroatianLower[] = u"čćžšđ";
// Must keep the order and length of the lower-case list, as letters are paired by index, and
// kCroatianLetters must match both.
constexpr char16_t kCroatianUpper[] = u"ČĆŽŠĐ";
constexpr int kCroatianLetters = 5;

bool hasCroatianLetter(const QString &text)
{
    for (const QChar c : text)
        for (int i = 0; i < kCroatianLetters; ++i)
            if (c == kCroatianLower[i] || c == kCroatianUpper[i])
                return true;
    return false;
}

// upper() and then the Croatian letters to capitals, whatever upper() makes of them.
QString foldedToCapitals(const QString &expression)
{
    QString folded = u"upper("_s + expression + u')';
    // Each turn wraps the text so far in one more replace(), five around the upper(). The
    // expression itself appears once, so a question mark in it still takes one bind.
    for (int i = 0; i < kCroatianLetters; ++i)
        folded = u"replace("_s + folded + u", '"_s + QChar(kCroatianLower[i]) + u"', '"_s +
                 QChar(kCroatianUpper[i]) + u"')"_s;
    return folded;
}

} // namespace

SqlDialect::BoundCondition SqlDialect::caseBlindEquals(const QString &column,
                                                       const QString &value) const
{
    // Looking at the value is enough: a stored text with a Croatian letter cannot equal a value
    // that has none. The plain comparison leaves letter case to the column's own rules. Either
    // form takes the value once and unfolded.
    if (!hasCroatianLetter(value))
        return {column + u" = ?"_s, value};
    // Both sides through the same fold in the same statement, so they agree however the
    // engine's upper() treats other letters.
    return {foldedToCapitals(column) + u" = "_s + foldedToCapitals(u"?"_s), value};
}

QString SqlDialect::caseBlindFold(const QString &expression)
{
    return foldedToCapitals(expression);
}

// By default there is nothing to prepare, which counts as success and leaves the error untouched.
bool SqlDialect::prepareCatalog(QSqlDatabase &, QSqlError *) const
{
    return true;
}

} // namespace zorvu::core
