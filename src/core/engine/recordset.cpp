#include "recordset.h"

#include "recordset_p.h"
#include "recordsetfilter.h"
#include "sylibclsdatabase.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ErrorSource = u"Skup podataka"_s;

// Trailing blanks only: a tab or a line break the user typed is part of the text.
QString rightTrimmed(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    return end == s.size() ? s : s.left(end);
}

// A declared column type (SQLite keeps the names of the table definitions) to a type code.
int typeFromDeclaredName(const QString &declared, int *size)
{
    const QString t = declared.toUpper();
    static const QRegularExpression width(u"\\(\\s*(\\d+)"_s);
    const auto m = width.match(t);
    if (size)
        *size = 0;
    auto has = [&t](const char *word) { return t.contains(QLatin1StringView(word)); };
    if (has("CHAR") || has("TEXT") || has("CLOB") || has("MEMO") || has("STRING")) {
        if (m.hasMatch() && !has("MEMO")) {
            if (size)
                *size = m.captured(1).toInt();
            return FieldType::Text;
        }
        return has("CHAR") && !has("TEXT") ? FieldType::Text : FieldType::Memo;
    }
    if (has("BLOB") || has("BINARY") || has("BYTEA") || has("IMAGE"))
        return FieldType::Binary;
    if (has("BOOL") || has("BIT") || has("YESNO"))
        return FieldType::Boolean;
    if (has("SMALLINT") || has("INT2") || has("SHORT"))
        return FieldType::SmallInt;
    if (has("INT") || has("LONG") || has("COUNTER") || has("AUTOINCREMENT"))
        return FieldType::Integer;
    if (has("CURRENCY") || has("MONEY") || has("NUMERIC") || has("DECIMAL"))
        return FieldType::Currency;
    if (has("DOUBLE") || has("FLOAT8"))
        return FieldType::Double;
    // FLOAT is the file engine's single; "real" the server's.
    if (has("SINGLE") || has("FLOAT") || has("REAL"))
        return FieldType::Single;
    if (has("TIMESTAMP"))
        return FieldType::Timestamp;
    if (has("DATE") || has("TIME"))
        return FieldType::Date;
    return FieldType::Text;
}

int typeFromMetaType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
        return FieldType::SmallInt;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Float:
        return FieldType::Single;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::Timestamp;
    case QMetaType::QByteArray:
        return FieldType::Binary;
    default:
        return FieldType::Text;
    }
}

// PostgreSQL type identifiers of the built-in types.
int typeFromPgOid(int oid, int length, int *size)
{
    *size = 0;
    switch (oid) {
    case 21: return FieldType::SmallInt;
    case 20:
    case 23: return FieldType::Integer;
    case 700: return FieldType::Single;
    case 701: return FieldType::Double;
    case 1700:
    case 790: return FieldType::Currency;
    case 1082:
    case 1114:
    case 1184: return FieldType::Timestamp;
    case 16: return FieldType::Boolean;
    case 17: return FieldType::Binary;
    case 25: return FieldType::Memo;
    case 1042:
    case 1043:
        *size = std::max(0, length);
        return FieldType::Text;
    default:
        return FieldType::Text;
    }
}

struct PgColumn
{
    int type = FieldType::Text;
    int size = 0;
    bool notNull = false;
};

// Column types of one table read from the server's catalogue: domains are looked through to
// their base type, and a text type without a declared width takes it from a length check.
QHash<QString, PgColumn> pgTableColumns(QSqlDatabase &db, const QString &table)
{
    QHash<QString, PgColumn> columns;
    QSqlQuery q(db);
    q.prepare(uR"(SELECT a.attname, a.attnotnull,
        format_type(COALESCE(NULLIF(t.typbasetype, 0), a.atttypid),
                    CASE WHEN t.typbasetype <> 0 THEN t.typtypmod ELSE a.atttypmod END),
        COALESCE((SELECT string_agg(pg_get_constraintdef(c.oid), ' ') FROM pg_constraint c
                  WHERE c.contypid = t.oid), '') ||
        COALESCE((SELECT string_agg(pg_get_constraintdef(c.oid), ' ') FROM pg_constraint c
                  WHERE c.conrelid = a.attrelid AND c.contype = 'c'
                    AND a.attnum = ANY(c.conkey) AND array_length(c.conkey, 1) = 1), '')
        FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid
        WHERE a.attrelid = to_regclass(CAST(? AS TEXT)) AND a.attnum > 0 AND NOT a.attisdropped)"_s);
    q.addBindValue(table);
    if (!q.exec())
        return columns;
    static const QRegularExpression lengthCheck(u"length\\(.*?\\)\\s*<=\\s*\\(?(\\d+)"_s);
    while (q.next()) {
        PgColumn c;
        c.notNull = q.value(1).toBool();
        c.type = typeFromDeclaredName(q.value(2).toString(), &c.size);
        if (c.type == FieldType::Memo && q.value(2).toString() != u"text"_s) {
            // A case-blind text type keeps its width in a check of its length.
            const auto m = lengthCheck.match(q.value(3).toString());
            if (m.hasMatch()) {
                c.type = FieldType::Text;
                c.size = m.captured(1).toInt();
            }
        }
        columns.insert(q.value(0).toString(), c);
    }
    return columns;
}

// "yyyy-mm-dd" with an optional " hh:mm[:ss[.zzz]]" or "Thh:mm...": the form dates are stored
// in, read digit by digit (a format parse per value costs seconds on a large list).
std::optional<QDateTime> isoDateFromText(QStringView t)
{
    auto digits = [&t](qsizetype at, int count, int *out) {
        if (at + count > t.size())
            return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = t[at + i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !digits(0, 4, &y) || !digits(5, 2, &mo)
        || !digits(8, 2, &d))
        return std::nullopt;
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t.size() < 16 || t[13] != u':' || !digits(11, 2, &h)
            || !digits(14, 2, &mi))
            return std::nullopt;
        if (t.size() > 16 && (t[16] != u':' || !digits(17, 2, &s)))
            return std::nullopt;
        if (t.size() > 19) {
            if (t[19] != u'.' || t.size() != 23 || !digits(20, 3, &ms))
                return std::nullopt;
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

std::optional<QDateTime> dateFromText(const QString &text)
{
    if (const auto iso = isoDateFromText(text))
        return iso;
    static const char *const forms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                        "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss.zzz",
                                        "yyyy-MM-dd", "d.M.yyyy", "d.M.yyyy H:mm:ss", "d.M.yyyy H:mm"};
    QString t = text.trimmed();
    if (t.endsWith(u'.'))
        t.chop(1);
    for (const char *form : forms) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(form));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

// A value read from the database, in the form the set holds for the field's type.
// Dates of one read, by their text: building a local date and time asks the system's time
// zone every time, and a list holds few distinct dates.
using DateCache = QHash<QString, QVariant>;

QVariant normalize(const QVariant &v, int type, bool server, DateCache *dates = nullptr)
{
    if (v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const qlonglong n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    case FieldType::Single:
        return float(v.toDouble());
    case FieldType::Double:
        return v.toDouble();
    case FieldType::Currency: {
        if (v.metaType().id() == QMetaType::QString) {
            if (const auto m = Money::parse(v.toString().trimmed()))
                return QVariant::fromValue(*m);
            if (const auto d = Decimal::parse(v.toString().trimmed()))
                if (const auto m = Money::fromDecimal(*d))
                    return QVariant::fromValue(*m);
            return QVariant();
        }
        if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int)
            return QVariant::fromValue(Money::fromUnits(v.toLongLong()));
        Q_UNUSED(server);
        return QVariant::fromValue(Money::fromStoredDouble(v.toDouble()));
    }
    case FieldType::Date:
    case FieldType::Timestamp: {
        QDateTime dt;
        if (v.metaType().id() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.metaType().id() == QMetaType::QDate)
            dt = v.toDate().startOfDay();
        else {
            const QString text = v.toString();
            if (dates) {
                const auto known = dates->constFind(text);
                if (known != dates->constEnd())
                    return *known;
            }
            if (const auto parsed = dateFromText(text))
                dt = *parsed;
            const QVariant value = !dt.isValid() || dt.date() == QDate(1899, 12, 30) ? QVariant() : QVariant(dt);
            if (dates)
                dates->insert(text, value);
            return value;
        }
        // The old engines' zero date means "no date".
        if (!dt.isValid() || dt.date() == QDate(1899, 12, 30))
            return QVariant();
        return dt;
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Binary:
        return v.toByteArray();
    default:
        return v;
    }
}

} // namespace

QVariant bindable(const QVariant &v, bool server)
{
    if (v.isNull())
        return QVariant();
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        return server ? QVariant(m.toPlain(4)) : QVariant(m.toDouble());
    }
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        // A date without a time is written as the plain date, as statements write it.
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd"_s)
                                        : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::Float:
        return double(v.toFloat());
    default:
        return v;
    }
}

namespace {

std::optional<QVariant> convertIn(const RecordsetField &f, const QVariant &v, QString *why)
{
    if (v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    const bool isText = id == QMetaType::QString;
    auto refuse = [&](const QString &text) -> std::optional<QVariant> {
        *why = text;
        return std::nullopt;
    };
    auto wrongType = [&] {
        return refuse(u"Vrijednost \"%1\" ne odgovara tipu polja %2."_s.arg(v.toString(), f.name));
    };
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        QString s = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toPlain(4)
                                                                  : v.toString();
        // A memo keeps what was typed; a text loses its trailing blanks.
        if (f.type == FieldType::Text)
            s = rightTrimmed(s);
        if (f.type == FieldType::Text && f.definedSize > 0 && s.size() > f.definedSize)
            return refuse(u"Tekst je predug za polje %1 (najviše %2 znakova)."_s.arg(f.name).arg(f.definedSize));
        return s;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong n = isText ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok)
            return wrongType();
        const qlonglong lo = f.type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
        const qlonglong hi = f.type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
        if (n < lo || n > hi)
            return refuse(u"Broj %1 je izvan raspona polja %2."_s.arg(n).arg(f.name));
        return int(n);
    }
    case FieldType::Single:
    case FieldType::Double: {
        bool ok = false;
        const double x = isText ? v.toString().trimmed().replace(u',', u'.').toDouble(&ok)
            : v.metaType() == QMetaType::fromType<Money>() ? (ok = true, v.value<Money>().toDouble())
                                                          : v.toDouble(&ok);
        if (!ok)
            return wrongType();
        return f.type == FieldType::Single ? QVariant(float(x)) : QVariant(x);
    }
    case FieldType::Currency: {
        // An amount is exact: Money, a decimal, a whole number or decimal text. A binary
        // floating-point value already lost the exact amount, so it is refused; a stored
        // double becomes Money only when a row is read.
        if (id == QMetaType::Double || id == QMetaType::Float)
            return refuse(u"Iznos za polje %1 nije zadan kao točan decimalni broj."_s.arg(f.name));
        auto amount = [&](const std::optional<Decimal> &d) -> std::optional<QVariant> {
            if (!d)
                return wrongType();
            if (const auto m = Money::fromDecimal(*d))
                return QVariant::fromValue(*m);
            return refuse(u"Iznos je prevelik za polje %1."_s.arg(f.name));
        };
        if (v.metaType() == QMetaType::fromType<Money>())
            return v;
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return amount(v.value<Decimal>());
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short)
            return amount(Decimal::fromInt(v.toLongLong()));
        const QString s = v.toString().trimmed();
        if (const auto d = Decimal::parse(s))
            return amount(d);
        return amount(Decimal::parseCroatian(s));
    }
    case FieldType::Date:
    case FieldType::Timestamp: {
        if (id == QMetaType::QDateTime && v.toDateTime().isValid())
            return v.toDateTime();
        if (id == QMetaType::QDate && v.toDate().isValid())
            return v.toDate().startOfDay();
        if (isText)
            if (const auto dt = dateFromText(v.toString()))
                return *dt;
        return wrongType();
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Binary:
        return v.toByteArray();
    default:
        return v;
    }
}

int compareValues(const QVariant &a, const QVariant &b, int type, const QCollator &collator)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return collator.compare(a.toString(), b.toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
        return cmp(a.toLongLong(), b.toLongLong());
    case FieldType::Single:
    case FieldType::Double:
        return cmp(a.toDouble(), b.toDouble());
    case FieldType::Currency:
        return cmp(a.value<Money>(), b.value<Money>());
    case FieldType::Date:
    case FieldType::Timestamp:
        return cmp(a.toDateTime(), b.toDateTime());
    case FieldType::Boolean:
        return cmp(a.toBool(), b.toBool());
    default:
        return cmp(a.toByteArray(), b.toByteArray());
    }
}

} // namespace

QVariant emptyFieldValue(int type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return QString(u""_s);
    case FieldType::SmallInt:
    case FieldType::Integer:
        return 0;
    case FieldType::Single:
        return 0.0f;
    case FieldType::Double:
        return 0.0;
    case FieldType::Currency:
        return QVariant::fromValue(Money());
    case FieldType::Boolean:
        return false;
    default:
        return QVariant();
    }
}

Recordset::Recordset(QObject *parent) : QObject(parent), d(std::make_shared<RecordsetData>()) {}

Recordset::~Recordset() = default;

bool Recordset::fail(const QString &description)
{
    m_error = {ErrorSource, description};
    return false;
}

bool Recordset::appendField(const QString &name, int type, int definedSize, bool nullable)
{
    clearError();
    if (d->open)
        return fail(u"Polja se ne mogu dodati otvorenom skupu podataka."_s);
    if (name.isEmpty() || d->byName.contains(name.toUpper()))
        return fail(u"Naziv polja \"%1\" nije ispravan ili se ponavlja."_s.arg(name));
    RecordsetField f;
    f.name = name;
    f.type = type;
    f.definedSize = definedSize;
    f.nullable = nullable;
    d->fields.append(f);
    d->indexNames();
    return true;
}

bool Recordset::openInMemory()
{
    clearError();
    if (d->fields.isEmpty())
        return fail(u"Skup podataka nema polja."_s);
    d->open = true;
    d->inMemory = true;
    d->lock = LockType::Optimistic;
    d->rows.clear();
    rebuildView();
    setPosition(0);
    Q_EMIT rowsReset();
    return true;
}

bool Recordset::open(SyLibClsDataBase &db, const QString &statement, const QVariantList &params,
                     LockType lock)
{
    return open(db.Connection(), statement, params, lock);
}

bool Recordset::open(QSqlDatabase db, const QString &statement, const QVariantList &params,
                     LockType lock)
{
    clearError();
    close();
    d->db = db;
    d->statement = statement;
    d->params = params;
    d->lock = lock;
    d->inMemory = false;
    d->server = db.driverName() == u"QPSQL"_s;
    if (!readStatement()) {
        d = std::make_shared<RecordsetData>();
        return false;
    }
    d->open = true;
    rebuildView();
    setPosition(0);
    Q_EMIT rowsReset();
    return true;
}

bool Recordset::readStatement()
{
    QSqlQuery q(d->db);
    // The server engine hands numeric columns over as exact decimal text; SQLite keeps
    // forward-only so that the driver does not cache a second copy of every row.
    if (d->server)
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    else
        q.setForwardOnly(true);
    if (!q.prepare(d->statement))
        return fail(q.lastError().text());
    for (int i = 0; i < d->params.size(); ++i)
        q.bindValue(i, bindable(d->params.at(i), d->server));
    if (!q.exec())
        return fail(q.lastError().text());
    if (!q.isSelect())
        return fail(u"Naredba ne vraća slogove."_s);

    const QSqlRecord rec = q.record();
    QList<RecordsetField> fields;
    fields.reserve(rec.count());
    if (d->server) {
        QHash<QString, QHash<QString, PgColumn>> tables;
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField qf = rec.field(i);
            RecordsetField f;
            f.name = qf.name() == qf.name().toLower() ? qf.name().toUpper() : qf.name();
            f.type = typeFromPgOid(qf.typeID(), qf.length(), &f.definedSize);
            const QString table = qf.tableName();
            if (!table.isEmpty()) {
                if (!tables.contains(table))
                    tables.insert(table, pgTableColumns(d->db, table));
                const auto &cols = tables[table];
                const auto it = cols.constFind(qf.name());
                if (it != cols.constEnd()) {
                    f.type = it->type;
                    f.definedSize = it->size;
                    f.nullable = !it->notNull;
                    f.baseTable = table.toUpper();
                    f.baseColumn = f.name;
                }
            }
            fields.append(f);
        }
    } else {
        sqlite3_stmt *stmt = nullptr;
        sqlite3 *handle = nullptr;
        const QVariant sh = q.result()->handle();
        if (sh.isValid() && qstrcmp(sh.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(sh.constData());
        const QVariant dh = d->db.driver()->handle();
        if (dh.isValid() && qstrcmp(dh.typeName(), "sqlite3*") == 0)
            handle = *static_cast<sqlite3 *const *>(dh.constData());
        for (int i = 0; i < rec.count(); ++i) {
            RecordsetField f;
            f.name = rec.fieldName(i);
            const char *declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
            f.type = declared ? typeFromDeclaredName(QString::fromUtf8(declared), &f.definedSize)
                              : typeFromMetaType(rec.field(i).metaType());
            const char *table = stmt ? sqlite3_column_table_name(stmt, i) : nullptr;
            const char *origin = stmt ? sqlite3_column_origin_name(stmt, i) : nullptr;
            if (table && origin) {
                f.baseTable = QString::fromUtf8(table);
                f.baseColumn = QString::fromUtf8(origin);
                int notNull = 0, primaryKey = 0, autoInc = 0;
                if (handle && sqlite3_table_column_metadata(handle, nullptr, table, origin, nullptr,
                                                            nullptr, &notNull, &primaryKey, &autoInc)
                        == SQLITE_OK)
                    f.nullable = notNull == 0;
            }
            fields.append(f);
        }
    }
    for (auto &f : fields)
        f.autoIncrement = f.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0;

    // The table an updatable set writes to: the one its first column comes from.
    QString table;
    int autoId = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (table.isEmpty() && !fields.at(i).baseTable.isEmpty())
            table = fields.at(i).baseTable;
        // Its column name goes into the statements that find a written row again.
        if (fields.at(i).autoIncrement && fields.at(i).baseTable == table && autoId < 0 &&
            isValidColumnName(fields.at(i).baseColumn))
            autoId = i;
    }

    std::vector<RecordsetRow> rows;
    DateCache dates;
    const int n = int(fields.size());
    while (q.next()) {
        RecordsetRow row;
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = normalize(q.value(i), fields.at(i).type, d->server, &dates);
        rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        return fail(q.lastError().text());

    d->fields = fields;
    d->indexNames();
    d->rows = std::move(rows);
    d->table = isValidColumnName(table) ? table : QString();
    d->autoId = autoId;
    return true;
}

bool Recordset::requery()
{
    clearError();
    if (!d->open)
        return fail(u"Skup podataka nije otvoren."_s);
    cancelUpdate();
    if (!d->inMemory) {
        // The new rows belong to this set alone; clones keep the rows they were made from.
        auto previous = d;
        d = std::make_shared<RecordsetData>();
        d->db = previous->db;
        d->statement = previous->statement;
        d->params = previous->params;
        d->lock = previous->lock;
        d->server = previous->server;
        d->inMemory = false;
        if (!readStatement()) {
            d = previous;
            return false;
        }
        d->open = true;
    }
    if (!m_filter.isEmpty()) {
        auto predicate = std::make_shared<RecordsetPredicate>();
        QString why;
        if (predicate->parse(m_filter, d->fields, &why))
            m_predicate = predicate;
        else {
            m_filter.clear();
            m_predicate.reset();
        }
    }
    rebuildView();
    setPosition(0);
    Q_EMIT rowsReset();
    return true;
}

void Recordset::close()
{
    const bool wasOpen = d->open;
    m_editMode = EditMode::None;
    m_buffer.clear();
    d = std::make_shared<RecordsetData>();
    m_view.clear();
    m_position = -1;
    m_filter.clear();
    m_predicate.reset();
    m_sort.clear();
    m_sortKeys.clear();
    if (wasOpen)
        Q_EMIT rowsReset();
}

bool Recordset::isOpen() const { return d->open; }
LockType Recordset::lockType() const { return d->lock; }
bool Recordset::isServerEngine() const { return d->server; }

void Recordset::rebuildView()
{
    m_view.clear();
    m_view.reserve(d->rows.size());
    for (size_t i = 0; i < d->rows.size(); ++i) {
        const auto &row = d->rows[i];
        if (!row.deleted && (!m_predicate || m_predicate->matches(row.values.data())))
            m_view.push_back(int(i));
    }
    if (!m_sortKeys.empty()) {
        QCollator collator(QLocale(QLocale::Croatian, QLocale::Croatia));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const auto &[field, descending] : m_sortKeys) {
                const int c = compareValues(d->rows[a].values[field], d->rows[b].values[field],
                                            d->fields.at(field).type, collator);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
}

void Recordset::setPosition(qsizetype position)
{
    m_position = std::clamp<qsizetype>(position, -1, qsizetype(m_view.size()));
    Q_EMIT currentChanged(currentViewRow());
}

int Recordset::currentViewRow() const
{
    return m_position >= 0 && m_position < qsizetype(m_view.size()) ? int(m_position) : -1;
}

int Recordset::recordCount() const { return int(m_view.size()); }
bool Recordset::isBOF() const { return m_view.empty() || m_position < 0; }
bool Recordset::isEOF() const { return m_view.empty() || m_position >= qsizetype(m_view.size()); }

bool Recordset::finishPendingEdit()
{
    return m_editMode == EditMode::None || update();
}

bool Recordset::moveFirst()
{
    clearError();
    if (!finishPendingEdit())
        return false;
    setPosition(0);
    return !m_view.empty();
}

bool Recordset::moveLast()
{
    clearError();
    if (!finishPendingEdit())
        return false;
    setPosition(m_view.empty() ? 0 : qsizetype(m_view.size()) - 1);
    return !m_view.empty();
}

bool Recordset::moveNext()
{
    clearError();
    if (isEOF())
        return fail(u"Nema sljedećeg sloga: skup je na kraju."_s);
    if (!finishPendingEdit())
        return false;
    setPosition(m_position + 1);
    return true;
}

bool Recordset::movePrevious()
{
    clearError();
    if (isBOF())
        return fail(u"Nema prethodnog sloga: skup je na početku."_s);
    if (!finishPendingEdit())
        return false;
    setPosition(m_position - 1);
    return true;
}

int Recordset::absolutePosition() const
{
    const int row = currentViewRow();
    return row < 0 ? 0 : row + 1;
}

bool Recordset::setAbsolutePosition(int position)
{
    clearError();
    if (position < 1 || position > int(m_view.size()))
        return fail(u"Položaj %1 ne postoji u skupu podataka."_s.arg(position));
    if (!finishPendingEdit())
        return false;
    setPosition(position - 1);
    return true;
}

int Recordset::fieldCount() const { return int(d->fields.size()); }
const RecordsetField &Recordset::field(int index) const { return d->fields.at(index); }
const QList<RecordsetField> &Recordset::fields() const { return d->fields; }

int Recordset::fieldIndex(const QString &name) const
{
    return d->byName.value(name.toUpper(), -1);
}

const std::vector<QVariant> *Recordset::currentValues() const
{
    if (m_editMode != EditMode::None)
        return &m_buffer;
    const int row = currentViewRow();
    return row < 0 ? nullptr : &d->rows[m_view[row]].values;
}

QVariant Recordset::value(int index) const
{
    const auto *values = currentValues();
    if (!values || index < 0 || index >= int(values->size()))
        return QVariant();
    return (*values)[index];
}

QVariant Recordset::value(const QString &name) const { return value(fieldIndex(name)); }
bool Recordset::isNull(const QString &name) const { return value(name).isNull(); }
QString Recordset::text(const QString &name) const { return value(name).toString(); }
Money Recordset::money(const QString &name) const
{
    const QVariant v = value(name);
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money();
}

bool Recordset::setValue(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0) {
        clearError();
        return fail(u"Polje %1 ne postoji u skupu podataka."_s.arg(name));
    }
    return setValue(index, value);
}

bool Recordset::setValue(int index, const QVariant &value)
{
    clearError();
    if (index < 0 || index >= fieldCount())
        return fail(u"Polje %1 ne postoji u skupu podataka."_s.arg(index));
    if (m_editMode == EditMode::None && !edit())
        return false;
    QString why;
    const auto converted = convertIn(d->fields.at(index), value, &why);
    if (!converted)
        return fail(why);
    m_buffer[index] = *converted;
    return true;
}

bool Recordset::addNew()
{
    clearError();
    if (!d->open)
        return fail(u"Skup podataka nije otvoren."_s);
    if (d->lock == LockType::ReadOnly)
        return fail(u"Skup podataka je samo za čitanje."_s);
    if (!finishPendingEdit())
        return false;
    m_buffer.assign(d->fields.size(), QVariant());
    for (int i = 0; i < fieldCount(); ++i)
        if (!d->fields.at(i).autoIncrement)
            m_buffer[i] = emptyFieldValue(d->fields.at(i).type);
    m_positionBeforeAdd = m_position;
    m_editMode = EditMode::AddNew;
    return true;
}

bool Recordset::edit()
{
    clearError();
    if (m_editMode != EditMode::None)
        return true;
    if (!d->open)
        return fail(u"Skup podataka nije otvoren."_s);
    if (d->lock == LockType::ReadOnly)
        return fail(u"Skup podataka je samo za čitanje."_s);
    const int row = currentViewRow();
    if (row < 0)
        return fail(u"Nema tekućeg sloga."_s);
    m_buffer = d->rows[m_view[row]].values;
    m_editMode = EditMode::Edit;
    return true;
}

bool Recordset::update()
{
    clearError();
    if (m_editMode == EditMode::None)
        return true;
    if (m_editMode == EditMode::AddNew) {
        if (!d->inMemory && !writeNewRow(m_buffer))
            return false;
        Q_EMIT rowAboutToBeInserted(int(m_view.size()));
        d->rows.push_back({std::move(m_buffer), false});
        m_buffer.clear();
        m_editMode = EditMode::None;
        m_view.push_back(int(d->rows.size()) - 1);
        Q_EMIT rowInserted(int(m_view.size()) - 1);
        setPosition(qsizetype(m_view.size()) - 1);
        return true;
    }
    const int row = currentViewRow();
    auto &stored = d->rows[m_view[row]].values;
    if (!d->inMemory && !writeChangedRow(stored, m_buffer))
        return false;
    stored = std::move(m_buffer);
    m_buffer.clear();
    m_editMode = EditMode::None;
    Q_EMIT rowChanged(row);
    return true;
}

void Recordset::cancelUpdate()
{
    const bool wasAdding = m_editMode == EditMode::AddNew;
    m_editMode = EditMode::None;
    m_buffer.clear();
    if (wasAdding)
        setPosition(m_positionBeforeAdd);
}

bool Recordset::deleteRecord()
{
    clearError();
    if (m_editMode == EditMode::AddNew) {
        cancelUpdate();
        return true;
    }
    if (d->lock == LockType::ReadOnly)
        return fail(u"Skup podataka je samo za čitanje."_s);
    m_editMode = EditMode::None;
    m_buffer.clear();
    const int row = currentViewRow();
    if (row < 0)
        return fail(u"Nema tekućeg sloga."_s);
    auto &stored = d->rows[m_view[row]];
    if (!d->inMemory && !writeDelete(stored.values))
        return false;
    Q_EMIT rowAboutToBeRemoved(row);
    stored.deleted = true;
    m_view.erase(m_view.begin() + row);
    Q_EMIT rowRemoved(row);
    setPosition(row);
    return true;
}

EditMode Recordset::editMode() const { return m_editMode; }

bool Recordset::setFilter(const QString &filter)
{
    clearError();
    if (!finishPendingEdit())
        return false;
    auto predicate = std::make_shared<RecordsetPredicate>();
    QString why;
    if (!predicate->parse(filter, d->fields, &why))
        return fail(why);
    m_filter = filter.trimmed();
    m_predicate = predicate->isEmpty() ? nullptr : predicate;
    rebuildView();
    Q_EMIT rowsReset();
    setPosition(0);
    return true;
}

QString Recordset::filter() const { return m_filter; }

bool Recordset::setSort(const QString &sort)
{
    clearError();
    if (!finishPendingEdit())
        return false;
    std::vector<std::pair<int, bool>> keys;
    for (const QString &part : sort.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.first().isEmpty())
            continue;
        const int index = fieldIndex(words.first());
        if (index < 0)
            return fail(u"Polje %1 ne postoji u skupu podataka."_s.arg(words.first()));
        bool descending = false;
        if (words.size() > 1) {
            const QString dir = words.at(1).toUpper();
            if (dir == u"DESC"_s)
                descending = true;
            else if (dir != u"ASC"_s)
                return fail(u"Redoslijed \"%1\" nije ispravan."_s.arg(part.trimmed()));
        }
        keys.emplace_back(index, descending);
    }
    const Bookmark current = bookmark();
    m_sort = sort.trimmed();
    m_sortKeys = std::move(keys);
    rebuildView();
    Q_EMIT rowsReset();
    const int row = viewRowOf(current);
    setPosition(row >= 0 ? row : 0);
    return true;
}

QString Recordset::sort() const { return m_sort; }

Recordset::Bookmark Recordset::bookmark() const
{
    const int row = currentViewRow();
    return row < 0 ? 0 : m_view[row] + 1;
}

bool Recordset::setBookmark(Bookmark bookmark)
{
    clearError();
    const int row = viewRowOf(bookmark);
    if (row < 0)
        return fail(u"Oznaka sloga %1 nije u skupu podataka."_s.arg(bookmark));
    if (!finishPendingEdit())
        return false;
    setPosition(row);
    return true;
}

int Recordset::viewRowOf(Bookmark bookmark) const
{
    if (bookmark < 1)
        return -1;
    const auto it = std::find(m_view.begin(), m_view.end(), bookmark - 1);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

Recordset::Bookmark Recordset::bookmarkAt(int viewRow) const
{
    return viewRow >= 0 && viewRow < int(m_view.size()) ? m_view[viewRow] + 1 : 0;
}

QVariant Recordset::valueAt(int viewRow, int field) const
{
    if (viewRow < 0 || viewRow >= int(m_view.size()) || field < 0 || field >= fieldCount())
        return QVariant();
    if (m_editMode == EditMode::Edit && viewRow == currentViewRow())
        return m_buffer[field];
    return d->rows[m_view[viewRow]].values[field];
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    auto copy = std::make_unique<Recordset>();
    copy->d = d;
    copy->rebuildView();
    copy->m_position = 0;
    return copy;
}

bool Recordset::find(const QString &criteria, int skipRecords, SearchDirection direction,
                     Bookmark start)
{
    clearError();
    RecordsetPredicate predicate;
    QString why;
    if (!predicate.parse(criteria, d->fields, &why))
        return fail(why);
    if (!finishPendingEdit())
        return false;
    qsizetype from = start ? viewRowOf(start) : m_position;
    if (start && from < 0)
        return fail(u"Oznaka sloga %1 nije u skupu podataka."_s.arg(start));
    const qsizetype size = qsizetype(m_view.size());
    const int step = direction == SearchDirection::Forward ? 1 : -1;
    from = std::clamp<qsizetype>(from, 0, std::max<qsizetype>(size - 1, 0)) + step * skipRecords;
    for (qsizetype i = from; i >= 0 && i < size; i += step) {
        if (predicate.matches(d->rows[m_view[i]].values.data())) {
            setPosition(i);
            return true;
        }
    }
    setPosition(direction == SearchDirection::Forward ? size : -1);
    return false;
}

// ---- writing to the database

namespace {

// A condition that finds a row by one original value exactly (case and all), NULL-safe.
QString originalValueCondition(const RecordsetField &f, const QVariant &v, bool server,
                               QVariantList &binds)
{
    const QString col = f.baseColumn;
    if (v.isNull())
        return col + u" IS NULL"_s;
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        binds << v.toString();
        return server ? u"CAST("_s + col + u" AS TEXT) = ?"_s : col + u" = ? COLLATE BINARY"_s;
    case FieldType::Currency:
        binds << bindable(v, server);
        return server ? col + u" = ?"_s : u"ROUND("_s + col + u", 4) = ?"_s;
    case FieldType::Single: {
        // A single travels as its nearest double; allow for that.
        const double x = double(v.toFloat());
        binds << x << std::max(std::abs(x) * 1e-6, 1e-30);
        return u"ABS("_s + col + u" - ?) <= ?"_s;
    }
    case FieldType::Date:
    case FieldType::Timestamp:
        binds << bindable(v, server);
        return server ? col + u" = CAST(? AS TIMESTAMP)"_s
                      : u"julianday("_s + col + u") = julianday(?)"_s;
    default:
        binds << bindable(v, server);
        return col + u" = ?"_s;
    }
}

bool isWritable(const RecordsetField &f, const QString &table)
{
    return !table.isEmpty() && f.baseTable == table && !f.autoIncrement
        && isValidColumnName(f.baseColumn);
}

} // namespace

bool Recordset::writeNewRow(std::vector<QVariant> &values)
{
    if (d->table.isEmpty())
        return fail(u"Skup podataka nije vezan uz tablicu koja se može mijenjati."_s);
    QStringList columns, marks;
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!isWritable(d->fields.at(i), d->table))
            continue;
        columns << d->fields.at(i).baseColumn;
        marks << u"?"_s;
        binds << bindable(values[i], d->server);
    }
    QString sql = u"INSERT INTO "_s + d->table + u" ("_s + columns.join(u',') + u") VALUES ("_s
        + marks.join(u',') + u')';
    const bool returning = d->server && d->autoId >= 0;
    if (returning)
        sql += u" RETURNING "_s + d->fields.at(d->autoId).baseColumn;
    QSqlQuery q(d->db);
    if (!q.prepare(sql))
        return fail(q.lastError().text());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        return fail(q.lastError().text());
    if (d->autoId >= 0) {
        const QVariant id = returning ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId();
        values[d->autoId] = normalize(id, d->fields.at(d->autoId).type, d->server);
    }
    return true;
}

namespace {

// WHERE text that finds exactly one stored row: by AUTOID, or by every original value, the
// first of identical rows.
QString rowLocator(const RecordsetData &d, const std::vector<QVariant> &original, QVariantList &binds)
{
    if (d.autoId >= 0 && !original[d.autoId].isNull()) {
        binds << original[d.autoId];
        return d.fields.at(d.autoId).baseColumn + u" = ?"_s;
    }
    QStringList conditions;
    for (int i = 0; i < d.fields.size(); ++i)
        if (isWritable(d.fields.at(i), d.table))
            conditions << originalValueCondition(d.fields.at(i), original[i], d.server, binds);
    const QString rowId = d.server ? u"ctid"_s : u"rowid"_s;
    return rowId + u" = (SELECT "_s + rowId + u" FROM "_s + d.table + u" WHERE "_s
        + conditions.join(u" AND "_s) + u" LIMIT 1)"_s;
}

} // namespace

bool Recordset::writeChangedRow(const std::vector<QVariant> &original,
                                const std::vector<QVariant> &values)
{
    if (d->table.isEmpty())
        return fail(u"Skup podataka nije vezan uz tablicu koja se može mijenjati."_s);
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!isWritable(d->fields.at(i), d->table) || original[i] == values[i])
            continue;
        sets << d->fields.at(i).baseColumn + u" = ?"_s;
        binds << bindable(values[i], d->server);
    }
    if (sets.isEmpty())
        return true;
    const QString where = rowLocator(*d, original, binds);
    QSqlQuery q(d->db);
    if (!q.prepare(u"UPDATE "_s + d->table + u" SET "_s + sets.join(u", "_s) + u" WHERE "_s + where))
        return fail(q.lastError().text());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        return fail(q.lastError().text());
    if (q.numRowsAffected() != 1)
        return fail(u"Slog nije pronađen: u međuvremenu ga je promijenio ili obrisao drugi korisnik."_s);
    return true;
}

bool Recordset::writeDelete(const std::vector<QVariant> &original)
{
    if (d->table.isEmpty())
        return fail(u"Skup podataka nije vezan uz tablicu koja se može mijenjati."_s);
    QVariantList binds;
    const QString where = rowLocator(*d, original, binds);
    QSqlQuery q(d->db);
    if (!q.prepare(u"DELETE FROM "_s + d->table + u" WHERE "_s + where))
        return fail(q.lastError().text());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        return fail(q.lastError().text());
    if (q.numRowsAffected() != 1)
        return fail(u"Slog nije pronađen: u međuvremenu ga je promijenio ili obrisao drugi korisnik."_s);
    return true;
}

} // namespace zorvu::core
