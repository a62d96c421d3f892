// Opening a recordset: the rows and fields a statement reads (field types through the
// engine's dialect), in-memory sets, requery and close, and values in the form the set holds.

#include "recordset.h"

#include "recordset_p.h"
#include "recordsetfilter.h"
#include "sylibclsdatabase.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>
#include <optional>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ErrorSource = u"Skup podataka"_s;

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
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !digits(0, 4, &y) || !digits(5, 2, &mo) ||
        !digits(8, 2, &d))
        return std::nullopt;
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t.size() < 16 || t[13] != u':' ||
            !digits(11, 2, &h) || !digits(14, 2, &mi))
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

} // namespace

std::optional<QDateTime> dateFromText(const QString &text)
{
    if (const auto iso = isoDateFromText(text))
        return iso;
    static const char *const forms[] = {
        "yyyy-MM-dd HH:mm:ss",     "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd",          "d.M.yyyy",
        "d.M.yyyy H:mm:ss",        "d.M.yyyy H:mm"};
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

QVariant normalize(const QVariant &v, int type, DateCache *dates)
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
            const QVariant value =
                !dt.isValid() || dt.date() == QDate(1899, 12, 30) ? QVariant() : QVariant(dt);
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

Recordset::Recordset(QObject *parent)
    : QObject(parent)
    , d(std::make_shared<RecordsetData>())
{}

Recordset::~Recordset() = default;

bool Recordset::fail(const QString &description, RecordsetError::Kind kind)
{
    m_error = {ErrorSource, description, kind};
    return false;
}

bool Recordset::failStatement(const QSqlError &error)
{
    return fail(statementErrorText(d->db, error), connectionLost(d->db)
                                                      ? RecordsetError::Kind::ConnectionLost
                                                      : RecordsetError::Kind::Failure);
}

Failure recordsetFailure(const RecordsetError &error, const QString &userText)
{
    switch (error.kind) {
    case RecordsetError::Kind::Conflict:
        return Failure{error.description, error.description};
    case RecordsetError::Kind::ConnectionLost:
        return Failure{userText + u"\r\n"_s + error.description, error.description};
    case RecordsetError::Kind::Failure:
        break;
    }
    return Failure{userText, error.description};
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
    d->dialect = &SqlDialect::forConnection(db);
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
    reconnectIfLost(d->db);
    QSqlQuery q(d->db);
    d->dialect->prepareRead(q);
    if (!q.prepare(d->statement))
        return failStatement(q.lastError());
    for (int i = 0; i < d->params.size(); ++i)
        q.bindValue(i, d->dialect->bindValue(d->params.at(i)));
    if (!q.exec())
        return failStatement(q.lastError());
    if (!q.isSelect())
        return fail(u"Naredba ne vraća slogove."_s);

    QList<RecordsetField> fields = d->dialect->describeResult(d->db, q.record());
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
            row.values[i] = normalize(q.value(i), fields.at(i).type, &dates);
        rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        return failStatement(q.lastError());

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
        d->dialect = previous->dialect;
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

bool Recordset::isOpen() const
{
    return d->open;
}
LockType Recordset::lockType() const
{
    return d->lock;
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}
const RecordsetField &Recordset::field(int index) const
{
    return d->fields.at(index);
}
const QList<RecordsetField> &Recordset::fields() const
{
    return d->fields;
}

int Recordset::fieldIndex(const QString &name) const
{
    return d->byName.value(name.toUpper(), -1);
}

} // namespace zorvu::core
