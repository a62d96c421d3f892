// Changing a recordset's rows: values set into the pending row, new rows, updates and
// deletes; an updatable set writes each of them to its table at once.

#include "recordset.h"

#include "recordset_p.h"
#include "sqldialect.h"
#include "sylibclsdatabase.h"
#include "transactionguard.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether `v` is already what convertIn makes of it for `f`, and is kept as it is given.
bool heldAsGiven(const RecordsetField &f, const QVariant &v)
{
    const QMetaType type = v.metaType();
    if (!type.isValid())
        return true;
    if (v.isNull())
        return false;
    const int id = type.id();
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        if (id != QMetaType::QString)
            return false;
        // Short texts: looked through here rather than by a call.
        const QString &given = *static_cast<const QString *>(v.constData());
        return !given.isNull() &&
               std::find(given.cbegin(), given.cend(), QChar(u'\0')) == given.cend() &&
               (f.type == FieldType::Memo ||
                ((given.isEmpty() || given.back() != u' ') &&
                 (f.definedSize <= 0 || given.size() <= f.definedSize)));
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (id != QMetaType::Int)
            return false;
        const int n = *static_cast<const int *>(v.constData());
        return f.type == FieldType::Integer || (n >= -32768 && n <= 32767);
    }
    case FieldType::Single:
        return id == QMetaType::Float && std::isfinite(*static_cast<const float *>(v.constData()));
    case FieldType::Double:
        return id == QMetaType::Double &&
               std::isfinite(*static_cast<const double *>(v.constData()));
    case FieldType::Currency:
        return type == QMetaType::fromType<Money>();
    case FieldType::Date:
    case FieldType::Timestamp:
        return id == QMetaType::QDateTime &&
               static_cast<const QDateTime *>(v.constData())->isValid();
    case FieldType::Boolean:
        return id == QMetaType::Bool;
    case FieldType::Binary:
        return id == QMetaType::QByteArray &&
               !static_cast<const QByteArray *>(v.constData())->isNull();
    default:
        return true;
    }
}

std::optional<QVariant> convertIn(const RecordsetField &f, const QVariant &v, QString *why)
{
    if (heldAsGiven(f, v))
        return v;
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
        // A text already as it would be kept is kept as it is given; one holding a NUL goes on
        // to be refused below.
        if (isText) {
            const QString &given = *static_cast<const QString *>(v.constData());
            if (!given.isNull() && !given.contains(QChar(u'\0')) &&
                (f.type == FieldType::Memo ||
                 ((given.isEmpty() || given.back() != u' ') &&
                  (f.definedSize <= 0 || given.size() <= f.definedSize))))
                return v;
        }
        QString s = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toPlain(4)
                                                                 : v.toString();
        if (s.contains(QChar(u'\0')))
            return refuse(NulRefusedText);
        // A memo keeps what was typed; a text loses its trailing blanks.
        if (f.type == FieldType::Text)
            s = rightTrimmed(s);
        // The drivers bind a null string as NULL: an empty text is written as the empty text
        // the row keeps, so a later save finds the stored row as it holds it.
        if (s.isNull())
            s = u""_s;
        if (f.type == FieldType::Text && f.definedSize > 0 && s.size() > f.definedSize)
            return refuse(u"Tekst je predug za polje %1 (najviše %2 znakova)."_s.arg(f.name).arg(
                f.definedSize));
        return s;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (id == QMetaType::Int && f.type == FieldType::Integer)
            return v;
        bool ok = false;
        const qlonglong n = isText ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok)
            return wrongType();
        const qlonglong lo =
            f.type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
        const qlonglong hi =
            f.type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
        if (n < lo || n > hi)
            return refuse(u"Broj %1 je izvan raspona polja %2."_s.arg(n).arg(f.name));
        return int(n);
    }
    case FieldType::Single:
    case FieldType::Double: {
        bool ok = false;
        const double x = isText ? v.toString().trimmed().replace(u',', u'.').toDouble(&ok)
                         : v.metaType() == QMetaType::fromType<Money>()
                             ? (ok = true, v.value<Money>().toDouble())
                             : v.toDouble(&ok);
        if (!ok)
            return wrongType();
        // Text parsing takes "inf" and "nan", and a float cannot hold a larger double: such a
        // value would be stored as one no row could later be found by.
        const double limit = f.type == FieldType::Single ? double(std::numeric_limits<float>::max())
                                                         : std::numeric_limits<double>::max();
        if (!(std::abs(x) <= limit))
            return refuse(u"Broj %1 je izvan raspona polja %2."_s.arg(
                isText ? v.toString().trimmed() : QString::number(x), f.name));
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
        if (id == QMetaType::QDateTime && static_cast<const QDateTime *>(v.constData())->isValid())
            return v;
        if (id == QMetaType::QDate && v.toDate().isValid())
            return v.toDate().startOfDay();
        if (isText)
            if (const auto dt = dateFromText(v.toString()))
                return *dt;
        return wrongType();
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Binary: {
        // As a null string: the drivers bind a null byte array as NULL, and so it is kept.
        const QByteArray bytes = v.toByteArray();
        return bytes.isNull() ? QVariant() : QVariant(bytes);
    }
    default:
        return v;
    }
}

} // namespace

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
    // A new row goes after every row of the set, counted first.
    if (!finishPendingEdit() || !countIfPending())
        return false;
    m_buffer.assign(d->fields.size(), QVariant());
    for (int i = 0; i < fieldCount(); ++i)
        if (!d->fields.at(i).autoIncrement)
            m_buffer[i] = emptyFieldValue(d->fields.at(i).type);
    m_positionBeforeAdd = m_position;
    m_editMode = EditMode::AddNew;
    return true;
}

bool Recordset::appendRows(std::vector<RowValues> rows)
{
    clearError();
    if (!d->open)
        return fail(u"Skup podataka nije otvoren."_s);
    if (d->lock == LockType::ReadOnly)
        return fail(u"Skup podataka je samo za čitanje."_s);
    if (!d->inMemory)
        return fail(u"Slogovi se dodaju odjednom samo skupu u memoriji."_s);
    if (!finishPendingEdit())
        return false;
    const size_t fields = d->fields.size();
    QString why;
    for (RowValues &row : rows) {
        if (row.size() != fields)
            return fail(u"Slog ima %1 vrijednosti, a skup %2 polja."_s.arg(row.size()).arg(fields));
        for (size_t i = 0; i < fields; ++i) {
            // Most values of rows made in memory are given as the set holds them.
            if (heldAsGiven(d->fields.at(int(i)), row[i]))
                continue;
            auto converted = convertIn(d->fields.at(int(i)), row[i], &why);
            if (!converted)
                return fail(why);
            row[i] = std::move(*converted);
        }
    }
    if (rows.empty())
        return true;
    const size_t from = d->rows.size();
    const int first = int(m_view.size());
    Q_EMIT rowsAboutToBeAppended(first, first + int(rows.size()) - 1);
    d->rows.resize(from + rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        d->rows[from + r] = RecordsetRow{std::move(rows[r]), false};
    m_view.append(from, d->rows.size());
    Q_EMIT rowsAppended();
    setPosition(qsizetype(m_view.size()) - 1);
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
    if (!readRow(m_view[row]))
        return false;
    m_buffer = d->rows[m_view[row]].values;
    // A set read as needed, or a row unpacked from a whole read, may give the row's values up
    // while it is edited (its page scrolled away); the write checks against the values the
    // edit started from.
    m_editOriginal = m_buffer;
    m_editMode = EditMode::Edit;
    return true;
}

bool Recordset::update()
{
    return updateChecking(nullptr);
}

bool Recordset::updateAsRead(const RowSnapshot &asRead)
{
    return updateChecking(&asRead);
}

RowSnapshot Recordset::snapshot() const
{
    RowSnapshot snap;
    const int row = currentViewRow();
    if (row < 0)
        return snap;
    const RowValues &values = rowValues(m_view[row]);
    if (values.empty())
        return snap;
    for (int i = 0; i < fieldCount(); ++i)
        snap.values.insert(d->fields.at(i).name.toUpper(), values[i]);
    return snap;
}

RowValues Recordset::valuesAsRead(const RowValues &stored, const RowSnapshot &asRead) const
{
    RowValues values(stored);
    for (int i = 0; i < fieldCount() && i < int(values.size()); ++i) {
        const auto found = asRead.values.constFind(d->fields.at(i).name.toUpper());
        if (found != asRead.values.constEnd())
            values[i] = *found;
    }
    return values;
}

bool Recordset::updateChecking(const RowSnapshot *asRead)
{
    clearError();
    if (m_editMode == EditMode::None)
        return true;
    if (m_editMode == EditMode::AddNew) {
        if (!d->inMemory && !writeNewRow(m_buffer))
            return false;
        Q_EMIT rowAboutToBeInserted(int(m_view.size()));
        if (d->paged)
            d->keys.push_back(d->autoId >= 0 ? m_buffer[d->autoId].toLongLong() : 0);
        d->rows.push_back({std::move(m_buffer), false});
        m_buffer.clear();
        m_editMode = EditMode::None;
        m_view.push_back(int(d->rows.size()) - 1);
        Q_EMIT rowInserted(int(m_view.size()) - 1);
        setPosition(qsizetype(m_view.size()) - 1);
        return true;
    }
    const int row = currentViewRow();
    if (!d->inMemory) {
        const bool written =
            asRead ? writeChangedRow(valuesAsRead(m_editOriginal, *asRead), m_buffer, true)
                   : writeChangedRow(m_editOriginal, m_buffer, false);
        if (!written)
            return false;
    }
    // The written values are the row's own from now on, never given up for the packed ones.
    RecordsetRow &stored = d->rows[m_view[row]];
    stored.values = std::move(m_buffer);
    stored.dropPacked();
    m_buffer.clear();
    m_editOriginal.clear();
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
    return deleteChecking(nullptr);
}

bool Recordset::deleteAsRead(const RowSnapshot &asRead)
{
    return deleteChecking(&asRead);
}

bool Recordset::deleteChecking(const RowSnapshot *asRead)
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
    if (!readRow(m_view[row]))
        return false;
    auto &stored = d->rows[m_view[row]];
    if (!d->inMemory && !writeDelete(asRead ? valuesAsRead(stored.values, *asRead) : stored.values))
        return false;
    Q_EMIT rowAboutToBeRemoved(row);
    stored.deleted = true;
    ++d->deletedRows;
    m_view.erase(size_t(row));
    Q_EMIT rowRemoved(row);
    setPosition(row);
    return true;
}

EditMode Recordset::editMode() const
{
    return m_editMode;
}

// ---- writing to the database

namespace {

// WHERE text that finds the stored row as it was read. A row with AUTOID: by it, and by the
// read values of the `checked` columns, so that a row another user changed in them since is
// not found. A row without: by every original value exactly (NULL-safe), the first of
// identical rows.
QString rowLocator(const RecordsetData &d, const RowValues &original,
                   const std::vector<bool> &checked, QVariantList &binds)
{
    const bool byKey = d.autoId >= 0 && !original[d.autoId].isNull();
    QStringList conditions;
    if (byKey) {
        binds << original[d.autoId];
        conditions << d.fields.at(d.autoId).baseColumn + u" = ?"_s;
    }
    for (int i = 0; i < d.fields.size(); ++i) {
        const RecordsetField &f = d.fields.at(i);
        if (d.writable[i] && (!byKey || checked[i]))
            conditions << d.dialect->keyCondition(f.baseColumn, f.type, original[i],
                                                  KeyMatch::Exact, binds);
    }
    const QString where = conditions.join(u" AND "_s);
    return byKey ? where : d.dialect->firstRowWhere(d.table, where);
}

const QString NoTable = u"Skup podataka nije vezan uz tablicu koja se može mijenjati."_s;

} // namespace

void prepareWrites(RecordsetData &d)
{
    d.writable.assign(d.fields.size(), false);
    d.insertReturning.clear();
    d.insertReturnsKey = false;
    d.insertTexts.clear();
    if (d.table.isEmpty())
        return;
    for (int i = 0; i < d.fields.size(); ++i) {
        const RecordsetField &f = d.fields.at(i);
        d.writable[i] =
            f.baseTable == d.table && !f.autoIncrement && isValidColumnName(f.baseColumn);
    }
    d.insertReturning =
        d.autoId >= 0 ? d.dialect->returningClause(d.fields.at(d.autoId).baseColumn) : QString();
    d.insertReturnsKey = !d.insertReturning.isEmpty();
}

bool Recordset::writeNewRow(RowValues &values)
{
    if (d->table.isEmpty())
        return fail(NoTable);
    // Only the columns that hold a value are named: a row of a wide table with few values set
    // binds few, and one statement is prepared per set of named columns.
    QByteArray named(fieldCount(), '0');
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!d->writable[i] || values[i].isNull())
            continue;
        named[i] = '1';
        binds << d->dialect->columnValue(values[i]);
    }
    auto text = d->insertTexts.find(named);
    if (text == d->insertTexts.end()) {
        QStringList columns;
        for (int i = 0; i < fieldCount(); ++i)
            if (named[i] == '1')
                columns << d->fields.at(i).baseColumn;
        const QString sql =
            u"INSERT INTO "_s + d->table +
            (columns.isEmpty() ? u" DEFAULT VALUES"_s
                               : u" ("_s + columns.join(u',') + u") VALUES ("_s +
                                     QStringList(columns.size(), u"?"_s).join(u',') + u')') +
            d->insertReturning;
        text = d->insertTexts.emplace(named, sql).first;
    }
    const QString &sql = text->second;
    QSqlQuery *q = runWrite(sql, binds);
    if (!q)
        return false;
    if (d->autoId >= 0) {
        const QVariant id =
            d->insertReturnsKey ? (q->next() ? q->value(0) : QVariant()) : q->lastInsertId();
        values[d->autoId] = normalize(id, d->fields.at(d->autoId).type);
    }
    q->finish();
    return true;
}

bool Recordset::readRow(int row)
{
    rowValues(row);
    if (d->rows[row].values.empty())
        return fail(u"Slog nije moguće pročitati iz baze podataka: "_s +
                    statementErrorText(d->db, d->pageError));
    return true;
}

bool Recordset::retryable() const
{
    // Not a link given up for a statement the server left unanswered: its next statement
    // restores it.
    return TransactionGuard::depth(d->db) == 0 && connectionLost(d->db) && !linkGivenUp(d->db);
}

QSqlQuery *Recordset::runWrite(const QString &sql, const QVariantList &binds, bool retry)
{
    // Statements prepared on a connection that has since been opened again are gone with it.
    d->restoreLink();
    auto found = d->statements.find(sql);
    if (found == d->statements.end()) {
        auto q = std::make_unique<QSqlQuery>(d->db);
        if (!q->prepare(sql)) {
            if (retry && retryable())
                return runWrite(sql, binds, false);
            failStatement(q->lastError());
            return nullptr;
        }
        found = d->statements.emplace(sql, std::move(q)).first;
    }
    QSqlQuery *q = found->second.get();
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds.at(i));
    if (!q->exec()) {
        const QSqlError error = q->lastError();
        // Prepared afresh at its next use: the failure may have been its connection's.
        d->statements.erase(found);
        // A read outside a transaction guard that found the link lost runs once more on a new
        // link. A write never does: the server may have committed it before the link dropped.
        // It fails as a lost link, and outside a guard the link is restored for the next
        // statement.
        const bool read = sql.startsWith(u"SELECT "_s);
        if (read && retry && retryable())
            return runWrite(sql, binds, false);
        failStatement(error);
        if (retryable())
            d->restoreLink();
        return nullptr;
    }
    return q;
}

bool Recordset::writeChangedRow(const RowValues &original, const RowValues &values, bool wholeRow)
{
    if (d->table.isEmpty())
        return fail(NoTable);
    QStringList sets;
    QVariantList binds;
    std::vector<bool> changed(values.size(), false);
    for (int i = 0; i < fieldCount(); ++i) {
        if (!d->writable[i] || original[i] == values[i])
            continue;
        changed[i] = true;
        sets << d->fields.at(i).baseColumn + u" = ?"_s;
        binds << d->dialect->columnValue(values[i]);
    }
    if (sets.isEmpty())
        return true;
    const QString where = rowLocator(
        *d, original, wholeRow ? std::vector<bool>(values.size(), true) : changed, binds);
    return writeOneRow(u"UPDATE "_s + d->table + u" SET "_s + sets.join(u", "_s) + u" WHERE "_s +
                           where,
                       binds, d->autoId >= 0 ? original[d->autoId] : QVariant());
}

bool Recordset::writeDelete(const RowValues &original)
{
    if (d->table.isEmpty())
        return fail(NoTable);
    QVariantList binds;
    const QString where = rowLocator(*d, original, std::vector<bool>(original.size(), true), binds);
    return writeOneRow(u"DELETE FROM "_s + d->table + u" WHERE "_s + where, binds,
                       d->autoId >= 0 ? original[d->autoId] : QVariant());
}

bool Recordset::writeOneRow(const QString &sql, const QVariantList &binds, const QVariant &autoId)
{
    QSqlQuery *q = runWrite(sql, binds);
    if (!q)
        return false;
    const int affected = q->numRowsAffected();
    q->finish();
    if (affected == 1)
        return true;
    // A row that is gone is told apart from one that changed, so the user knows that
    // repeating the change cannot work.
    if (!autoId.isNull()) {
        QSqlQuery *exists = runWrite(u"SELECT COUNT(*) FROM "_s + d->table + u" WHERE "_s +
                                         d->fields.at(d->autoId).baseColumn + u" = ?"_s,
                                     {autoId});
        if (!exists)
            return false;
        const bool gone = exists->next() && exists->value(0).toLongLong() == 0;
        exists->finish();
        if (gone)
            return fail(RowDeletedText, RecordsetError::Kind::Conflict);
    }
    return fail(RowChangedText, RecordsetError::Kind::Conflict);
}

} // namespace zorvu::core
