// Moving through a recordset's rows: position, the view with its filter and sort, bookmarks,
// clones, find, and the current row's values.

#include "recordset.h"

#include "listcollator.h"
#include "recordset_p.h"
#include "recordsetfilter.h"
#include "sylibclsdatabase.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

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

// One sort term's values by set row, taken once per row: a text as its collation key, so that
// each comparison compares the keys' bytes rather than collating both texts again.
class SortColumn
{
public:
    SortColumn(int type, size_t rows)
        : m_type(type)
        , m_text(type == FieldType::Text || type == FieldType::Memo)
    {
        if (m_text)
            m_keys.resize(rows);
        else
            m_values.resize(rows);
    }
    void set(size_t row, const QVariant &value, const QCollator &collator)
    {
        if (!m_text)
            m_values[row] = value;
        else if (!value.isNull())
            m_keys[row].emplace(collator.sortKey(value.toString()));
    }
    int compare(size_t a, size_t b, const QCollator &collator) const
    {
        if (!m_text)
            return compareValues(m_values[a], m_values[b], m_type, collator);
        const auto &x = m_keys[a];
        const auto &y = m_keys[b];
        if (!x || !y)
            return int(x.has_value()) - int(y.has_value());
        return x->compare(*y);
    }

private:
    int m_type;
    bool m_text;
    std::vector<QVariant> m_values;
    std::vector<std::optional<QCollatorSortKey>> m_keys;
};

// Sorts `view` (set rows) stably by `columns`, each ascending or descending as `keys` says.
void sortView(std::vector<int> &view, const std::vector<SortColumn> &columns,
              const std::vector<std::pair<int, bool>> &keys, const QCollator &collator)
{
    std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = columns[k].compare(size_t(a), size_t(b), collator);
            if (c != 0)
                return keys[k].second ? c > 0 : c < 0;
        }
        return false;
    });
}

// A run of open places this short is sorted at once rather than split further.
constexpr size_t OrderShortRun = 16;
// Past this many open places, putting all of them in order compares texts by their collation
// keys, made once per row, rather than collating both texts at every comparison.
constexpr size_t OrderManyOpen = 2048;

// The places letters and digits take in the list's collation, where a character that starts a
// text gives the text's first place whatever follows it (see leadingPlace).
class LeadingPlaces
{
public:
    LeadingPlaces()
    {
        // Each a place of its own, upper and lower case the same, as the collation is checked
        // to give them; where it does not, no text is given a place.
        const QString order = u"0123456789abcčćdđefghijklmnopqrsštuvwxyzž"_s;
        const QCollator collator = listCollator();
        for (qsizetype i = 0; i < order.size(); ++i) {
            const QString lower(order.at(i));
            const QString upper = lower.toUpper();
            if (collator.compare(upper + u'z', lower + u'a') <= 0 ||
                collator.compare(upper + u'a', lower + u'z') >= 0 ||
                (i + 1 < order.size() &&
                 collator.compare(lower + u'z', QString(order.at(i + 1)) + u'a') >= 0))
                return;
        }
        for (qsizetype i = 0; i < order.size(); ++i) {
            m_places[order.at(i).unicode()] = quint8(i + 1);
            m_places[order.at(i).toUpper().unicode()] = quint8(i + 1);
        }
    }
    quint8 of(QChar c) const { return c.unicode() < m_places.size() ? m_places[c.unicode()] : 0; }

private:
    std::array<quint8, 0x180> m_places{};
};

// The place in the collation of a text's first character `first`, where the text's order among
// texts that start with another such character depends on it alone: the character one of those
// places above, not followed (`next`, the text's second UTF-16 unit, none for a text of one) by
// a character that may join it into one letter ("dž", "lj", "nj") or change it (a combining
// mark, or anything outside plain letters, digits and punctuation); 0 otherwise. Two texts with
// different places are in the order of their places.
quint8 leadingPlace(char16_t first, std::optional<char16_t> next)
{
    static const LeadingPlaces places;
    const quint8 place = places.of(QChar(first));
    if (place == 0 || !next)
        return place;
    const bool plain = (*next < 0x80 && (QChar::isLetterOrNumber(*next) ||
                                         QStringView(u" .,-'&/()\"").contains(QChar(*next)))) ||
                       QStringView(u"čćđšžČĆĐŠŽ").contains(QChar(*next));
    if (!plain)
        return 0;
    switch (QChar(first).toLower().unicode()) {
    case u'd':
        return QStringView(u"zZžŽ").contains(QChar(*next)) ? 0 : place;
    case u'l':
    case u'n':
        return *next == u'j' || *next == u'J' ? 0 : place;
    default:
        return place;
    }
}

quint8 leadingPlace(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return leadingPlace(text.front().unicode(), text.size() > 1
                                                    ? std::optional<char16_t>(text.at(1).unicode())
                                                    : std::nullopt);
}

// The character UTF-8 `bytes` start with, from `at` on, moving `at` past it: one of one or two
// bytes as it is; any other, and a byte that starts no character, as U+FFFD, which like them has
// no place and is not plain (leadingPlace).
char16_t nextUtf8Character(QByteArrayView bytes, qsizetype &at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80)
        return lead;
    if (lead >= 0xc2 && lead <= 0xdf && at < bytes.size() && (byte(at) & 0xc0) == 0x80)
        return char16_t(((lead & 0x1f) << 6) | (byte(at++) & 0x3f));
    return u'\ufffd';
}

// leadingPlace of the text of UTF-8 `bytes`, as of the text made of them.
quint8 leadingPlaceUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    qsizetype at = 0;
    const char16_t first = nextUtf8Character(bytes, at);
    // A character past U+FFFF takes two units of the text: its first is no character with a
    // place.
    return leadingPlace(first, at < bytes.size()
                                   ? std::optional<char16_t>(nextUtf8Character(bytes, at))
                                   : std::nullopt);
}

// The places of a set's rows by their keys, for a read that names its rows by key in an order
// of its own.
class KeyPlaces
{
public:
    explicit KeyPlaces(const BlockStore<qlonglong> &keys)
    {
        // Keys of a narrow range (as a table's AUTOIDs mostly are), each once, are found by
        // their offset in it; others in the keys sorted.
        qlonglong low = std::numeric_limits<qlonglong>::max();
        qlonglong high = std::numeric_limits<qlonglong>::min();
        for (size_t r = 0; r < keys.size(); ++r) {
            if (const qlonglong key = keys.at(r); key != UnknownKey) {
                low = std::min(low, key);
                high = std::max(high, key);
            }
        }
        if (low <= high && quint64(high) - quint64(low) < 4 * quint64(keys.size()) + 1024) {
            m_low = low;
            m_dense.assign(size_t(quint64(high) - quint64(low)) + 1, -1);
            bool once = true;
            for (size_t r = 0; once && r < keys.size(); ++r) {
                if (const qlonglong key = keys.at(r); key != UnknownKey) {
                    int &place = m_dense[size_t(quint64(key) - quint64(low))];
                    once = place < 0;
                    place = int(r);
                }
            }
            if (once)
                return;
            m_dense.clear();
        }
        m_sorted.reserve(keys.size());
        for (size_t r = 0; r < keys.size(); ++r)
            if (const qlonglong key = keys.at(r); key != UnknownKey)
                m_sorted.emplace_back(key, int(r));
        std::sort(m_sorted.begin(), m_sorted.end());
    }
    // Calls `visit` with the place of each row of key `key`, in the set's order.
    template <typename Visit> void visit(qlonglong key, Visit &&visit) const
    {
        if (!m_dense.empty()) {
            const quint64 offset = quint64(key) - quint64(m_low);
            if (key >= m_low && offset < m_dense.size() && m_dense[size_t(offset)] >= 0)
                visit(m_dense[size_t(offset)]);
            return;
        }
        for (auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(),
                                        std::pair<qlonglong, int>(key, -1));
             it != m_sorted.end() && it->first == key; ++it)
            visit(it->second);
    }

private:
    qlonglong m_low = 0;
    std::vector<int> m_dense;
    std::vector<std::pair<qlonglong, int>> m_sorted;
};

} // namespace

struct ViewOrder::Values
{
    bool text = false;
    // A text term's values: each a text, or made of its UTF-8 bytes in `utf8` when first
    // compared (`made` 0 until then), as most of them decide by their first places alone.
    std::vector<QString> texts;
    std::vector<char> made;
    std::string utf8;
    std::vector<std::pair<size_t, size_t>> spans; // a value's bytes in utf8: start, length
    std::vector<quint8> leading;                  // the values' first places (leadingPlace)
    std::vector<QVariant> others;                 // any other term's
    std::vector<char> none;                       // no value
    // A text's collation key, made where it is compared with an empty text or every open
    // place is put in order.
    std::vector<std::optional<QCollatorSortKey>> keys;
};

ViewOrder::ViewOrder(std::vector<Term> terms, size_t setRows)
    : m_terms(std::move(terms))
    , m_collator(listCollator())
{
    for (const Term &term : m_terms) {
        auto &values = *m_values.emplace_back(std::make_unique<Values>());
        values.text = term.type == FieldType::Text || term.type == FieldType::Memo;
        if (values.text) {
            values.texts.resize(setRows);
            values.made.assign(setRows, 1);
            values.spans.resize(setRows);
            values.leading.resize(setRows);
        } else {
            values.others.resize(setRows);
        }
        values.none.assign(setRows, 1);
    }
}

ViewOrder::~ViewOrder() = default;

void ViewOrder::set(size_t term, int row, const QVariant &value)
{
    Values &values = *m_values[term];
    values.none[size_t(row)] = value.isNull();
    if (values.text) {
        values.texts[size_t(row)] = value.toString();
        values.made[size_t(row)] = 1;
        values.leading[size_t(row)] = leadingPlace(values.texts[size_t(row)]);
    } else {
        values.others[size_t(row)] = value;
    }
}

void ViewOrder::setUtf8(size_t term, int row, QByteArrayView text)
{
    Values &values = *m_values[term];
    if (!values.text) {
        set(term, row, QString::fromUtf8(text));
        return;
    }
    values.none[size_t(row)] = 0;
    values.spans[size_t(row)] = {values.utf8.size(), size_t(text.size())};
    values.utf8.append(text.data(), size_t(text.size()));
    values.made[size_t(row)] = 0;
    values.leading[size_t(row)] = leadingPlaceUtf8(text);
}

const QString &ViewOrder::textOf(size_t term, int row) const
{
    Values &values = *m_values[term];
    if (!values.made[size_t(row)]) {
        const auto [start, length] = values.spans[size_t(row)];
        values.texts[size_t(row)] =
            QString::fromUtf8(QByteArrayView(values.utf8.data() + start, qsizetype(length)));
        values.made[size_t(row)] = 1;
    }
    return values.texts[size_t(row)];
}

const QCollatorSortKey &ViewOrder::keyOf(size_t term, int row) const
{
    Values &values = *m_values[term];
    if (values.keys.empty())
        values.keys.resize(values.texts.size());
    auto &key = values.keys[size_t(row)];
    if (!key)
        key.emplace(m_collator.sortKey(textOf(term, row)));
    return *key;
}

int ViewOrder::compareTerm(size_t term, int a, int b) const
{
    const Values &values = *m_values[term];
    if (!values.text)
        return compareValues(values.others[size_t(a)], values.others[size_t(b)], m_terms[term].type,
                             m_collator);
    const bool noA = values.none[size_t(a)];
    const bool noB = values.none[size_t(b)];
    if (noA || noB)
        return int(!noA) - int(!noB);
    if (!m_byKeys) {
        const quint8 placeA = values.leading[size_t(a)];
        const quint8 placeB = values.leading[size_t(b)];
        if (placeA != 0 && placeB != 0 && placeA != placeB)
            return placeA < placeB ? -1 : 1;
    }
    const QString &x = textOf(term, a);
    const QString &y = textOf(term, b);
    // Collating two texts orders them as their keys do; an empty text, which the collator puts
    // before any other, is compared by its key, as a text of characters the collation ignores
    // has the same key.
    if (m_byKeys || x.isEmpty() || y.isEmpty())
        return keyOf(term, a).compare(keyOf(term, b));
    return m_collator.compare(x, y);
}

int ViewOrder::compare(int a, int b) const
{
    for (size_t k = 0; k < m_terms.size(); ++k) {
        const int c = compareTerm(k, a, b);
        if (c != 0)
            return (c < 0) != m_terms[k].descending ? -1 : 1;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

void ViewOrder::begin(size_t places)
{
    m_placed.assign(places, 0);
    m_placedCount = 0;
}

void ViewOrder::markPlaced(size_t from, size_t to)
{
    for (size_t at = from; at < to; ++at) {
        if (!m_placed[at]) {
            m_placed[at] = 1;
            ++m_placedCount;
        }
    }
}

std::pair<size_t, size_t> ViewOrder::openAround(size_t at) const
{
    size_t from = at;
    size_t to = at + 1;
    while (from > 0 && !m_placed[from - 1])
        --from;
    while (to < m_placed.size() && !m_placed[to])
        ++to;
    return {from, to};
}

size_t ViewOrder::split(std::vector<int> &view, size_t from, size_t to, bool pick)
{
    const auto before = [this](int a, int b) { return compare(a, b) < 0; };
    if (pick) {
        // The middle one of three rows from places taken at random, so that no order the rows
        // come in splits them unevenly every time.
        const auto any = [&] {
            m_seed = m_seed * 1664525u + 1013904223u;
            return from + (m_seed >> 8) % (to - from);
        };
        size_t a = any();
        size_t b = any();
        const size_t c = any();
        if (before(view[b], view[a]))
            std::swap(a, b);
        if (before(view[c], view[b]))
            b = before(view[c], view[a]) ? a : c;
        std::swap(view[b], view[to - 1]);
    }
    const int pivot = view[to - 1];
    size_t at = from;
    for (size_t i = from; i + 1 < to; ++i)
        if (before(view[i], pivot))
            std::swap(view[i], view[at++]);
    std::swap(view[at], view[to - 1]);
    markPlaced(at, at + 1);
    return at;
}

void ViewOrder::sortRun(std::vector<int> &view, size_t from, size_t to)
{
    std::sort(view.begin() + qsizetype(from), view.begin() + qsizetype(to),
              [this](int a, int b) { return compare(a, b) < 0; });
    markPlaced(from, to);
}

void ViewOrder::place(std::vector<int> &view, size_t at)
{
    if (at >= m_placed.size() || m_placed[at])
        return;
    auto [from, to] = openAround(at);
    while (to - from > OrderShortRun) {
        const size_t middle = split(view, from, to, true);
        if (at == middle)
            return;
        if (at < middle)
            to = middle;
        else
            from = middle + 1;
    }
    sortRun(view, from, to);
}

size_t ViewOrder::placeOf(std::vector<int> &view, size_t at)
{
    if (at >= m_placed.size() || m_placed[at])
        return at;
    // A long run of open places splits around the row itself, which then stands at its place.
    const int row = view[at];
    const auto [from, to] = openAround(at);
    if (to - from > OrderShortRun) {
        std::swap(view[at], view[to - 1]);
        return split(view, from, to, false);
    }
    sortRun(view, from, to);
    return size_t(std::find(view.begin() + qsizetype(from), view.begin() + qsizetype(to), row) -
                  view.begin());
}

void ViewOrder::placeAll(std::vector<int> &view)
{
    m_byKeys = m_placed.size() - m_placedCount > OrderManyOpen;
    for (size_t at = 0; at < m_placed.size();) {
        if (m_placed[at]) {
            ++at;
            continue;
        }
        const size_t to = openAround(at).second;
        sortRun(view, at, to);
        at = to;
    }
}

void ViewRows::setOrdered(std::vector<int> rows, std::shared_ptr<ViewOrder> order)
{
    m_rows = std::move(rows);
    m_whole = false;
    m_count = 0;
    m_order = std::move(order);
    if (m_order) {
        m_order->begin(m_rows.size());
        if (m_order->done())
            m_order.reset();
    }
}

void ViewRows::placeAt(size_t at) const
{
    m_order->place(m_rows, at);
    if (m_order->done())
        m_order.reset();
}

qsizetype ViewRows::placeOf(qsizetype at) const
{
    const size_t place = m_order->placeOf(m_rows, size_t(at));
    if (m_order->done())
        m_order.reset();
    return qsizetype(place);
}

void ViewRows::placeAll() const
{
    m_order->placeAll(m_rows);
    m_order.reset();
}

bool Recordset::rebuildView()
{
    if (d->paged)
        return rebuildPagedView();
    m_view.clear();
    m_view.reserve(d->rows.size());
    RowValues scratch;
    const QList<int> used = m_predicate ? m_predicate->fieldsUsed() : QList<int>();
    for (size_t i = 0; i < d->rows.size(); ++i) {
        if (!std::as_const(d->rows)[i].deleted &&
            (!m_predicate || m_predicate->matches(valuesToMatch(int(i), used, scratch))))
            m_view.push_back(int(i));
    }
    if (!m_sortKeys.empty()) {
        // The values sorted on, taken once per row in view rather than at every comparison.
        const QCollator collator = listCollator();
        std::vector<SortColumn> columns;
        for (const auto &key : m_sortKeys) {
            auto &column = columns.emplace_back(d->fields.at(key.first).type, d->rows.size());
            for (const int row : std::as_const(m_view.rows()))
                column.set(size_t(row), cellValue(row, key.first), collator);
        }
        sortView(m_view.rows(), columns, m_sortKeys, collator);
    }
    return true;
}

bool Recordset::scanKeys(const RecordsetPredicate *predicate, const QList<int> &fields,
                         const std::function<void(qlonglong, const std::vector<QVariant> &)> &visit,
                         bool inOrder)
{
    QList<int> read = fields;
    const bool filtered = predicate && !predicate->isEmpty();
    QList<int> used = read;
    if (filtered)
        for (const int f : predicate->fieldsUsed())
            if (!used.contains(f))
                used << f;
    // The statement's own table when every column asked for is one of its columns, in the
    // statement's order; else the statement as a table.
    const bool direct = d->oneTable && std::all_of(used.begin(), used.end(), [this](int f) {
                            return isTableColumn(d->fields.at(f), *d->oneTable);
                        });
    const QString qualifier = direct ? d->oneTable->qualifier : AsTable;
    QVariantList binds = d->params;
    const auto where =
        filtered ? predicate->toSql(*d->dialect, d->fields, qualifier, binds) : std::nullopt;
    // What SQL cannot express exactly is evaluated here, over the columns it reads.
    const bool inCode = filtered && !where;
    if (inCode)
        read = used;
    QStringList columns{qualifier + u'.' + d->fields.at(d->autoId).name};
    for (const int f : std::as_const(read)) {
        if (!isValidColumnName(d->fields.at(f).name))
            return fail(u"Polje %1 se ne može čitati po ključu."_s.arg(d->fields.at(f).name));
        columns << qualifier + u'.' + d->fields.at(f).name;
    }
    QString sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s;
    if (direct) {
        const OneTableSelect &select = *d->oneTable;
        QStringList conditions;
        if (!select.where.isEmpty())
            conditions << u"("_s + select.where + u')';
        if (where)
            conditions << u"("_s + *where + u')';
        sql += select.from;
        if (!conditions.isEmpty())
            sql += u" WHERE "_s + conditions.join(u" AND "_s);
        if (inOrder && !select.orderBy.isEmpty())
            sql += u" ORDER BY "_s + select.orderBy;
    } else {
        sql += statementAsTable(d->statement) + (where ? u" WHERE "_s + *where : QString());
    }
    d->restoreLink();
    QSqlQuery q(d->db);
    // The keys with a column or two (a sort's, a filter's): narrow enough to hold whole, which
    // reads faster than row by row.
    if (read.size() <= 2)
        d->dialect->preparePageRead(q);
    else
        d->dialect->prepareRead(q);
    if (!q.prepare(sql))
        return failStatement(q.lastError());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        return failStatement(q.lastError());
    std::vector<QVariant> values(d->fields.size());
    DateCache dates;
    RowCursor rows(*d->dialect, q);
    while (rows.next()) {
        for (int i = 0; i < read.size(); ++i)
            values[read[i]] = normalize(rows.value(i + 1), d->fields.at(read[i]).type, &dates);
        if (!inCode || predicate->matches(values.data()))
            visit(rows.value(0).toLongLong(), values);
    }
    if (rows.error().isValid())
        return failStatement(rows.error());
    return true;
}

bool Recordset::rebuildPagedView()
{
    const bool filtered = m_predicate && !m_predicate->isEmpty();
    // A sort alone on columns of the statement's own table reads every key with the values
    // sorted on, the rows counted by their keys.
    const bool sortAlone =
        !filtered && !m_sortKeys.empty() && d->oneTable &&
        std::all_of(m_sortKeys.begin(), m_sortKeys.end(), [this](const auto &key) {
            const RecordsetField &field = d->fields.at(key.first);
            return isTableColumn(field, *d->oneTable) && isValidColumnName(field.name);
        });
    // Any other filter or sort is of every row: the rows past those read first are counted
    // before.
    size_t known = 0;
    size_t total = 0;
    if ((filtered || !m_sortKeys.empty()) && !sortAlone && !countSetRows(&known, &total))
        return false;
    m_view.clear();
    if (!filtered && m_sortKeys.empty()) {
        if (d->deletedRows == 0) {
            m_view.setWhole(d->rows.size());
            return true;
        }
        m_view.reserve(d->rows.size());
        for (size_t i = 0; i < d->rows.size(); ++i)
            if (!std::as_const(d->rows)[i].deleted)
                m_view.push_back(int(i));
        return true;
    }
    // A filter on the statement's own columns that SQL can express reads the rows it keeps
    // whole, as the list shows them next, in one statement; only when they are more than the
    // pages held does a read of their keys follow.
    if (filtered && m_sortKeys.empty() && d->oneTable) {
        const QList<int> used = m_predicate->fieldsUsed();
        const bool own = std::all_of(used.begin(), used.end(), [this](int f) {
            return isTableColumn(d->fields.at(f), *d->oneTable);
        });
        QVariantList binds = d->params;
        const auto where =
            own ? m_predicate->toSql(*d->dialect, d->fields, d->oneTable->qualifier, binds)
                : std::nullopt;
        if (where) {
            // Which rows stay is told by their keys; where they are still to be read, the
            // engine reads them while it reads the rows.
            std::vector<int> matched;
            bool all = false;
            std::optional<bool> read =
                d->keysComplete ? std::nullopt : readKeysWithMatches(*where, binds, &matched, &all);
            if (!read)
                read = (d->keysComplete || completeKeys()) &&
                       readMatchingRows(*where, binds, &matched, &all);
            if (!*read)
                return failStatement(d->pageError);
            if (all) {
                for (const int r : matched)
                    if (!std::as_const(d->rows)[r].deleted)
                        m_view.push_back(r);
                return true;
            }
        }
    }
    QList<int> sortFields;
    std::vector<ViewOrder::Term> terms;
    for (const auto &key : m_sortKeys) {
        sortFields << key.first;
        terms.push_back({d->fields.at(key.first).type, key.second});
    }
    std::shared_ptr<ViewOrder> order;
    std::vector<char> kept;
    if (sortAlone) {
        // The rows named by the values' read (key, then a value per term), their places by
        // the keys read with them; read again, the values of the new reading replace them.
        const auto take = [&](RowCursor &rows) {
            const KeyPlaces places(d->keys);
            order = std::make_shared<ViewOrder>(terms, d->rows.size());
            kept.assign(d->rows.size(), 0);
            DateCache dates;
            while (rows.next()) {
                places.visit(rows.value(0).toLongLong(), [&](int row) {
                    if (kept[size_t(row)])
                        return;
                    kept[size_t(row)] = 1;
                    for (size_t k = 0; k < terms.size(); ++k) {
                        const int column = int(k) + 1;
                        if (const auto text = rows.utf8Text(column);
                            text &&
                            (terms[k].type == FieldType::Text || terms[k].type == FieldType::Memo))
                            order->setUtf8(k, row, *text);
                        else
                            order->set(k, row,
                                       normalize(rows.value(column), terms[k].type, &dates));
                    }
                });
            }
            return !rows.error().isValid();
        };
        if (!readKeysWithValues(sortFields, take))
            return false;
    } else {
        if (!d->keysComplete && !completeKeys())
            return failStatement(d->pageError);
        // The set's rows by their keys, so that each row the database names is found without
        // a table of its own; its sort values are taken as it comes.
        const KeyPlaces places(d->keys);
        if (!terms.empty())
            order = std::make_shared<ViewOrder>(terms, d->rows.size());
        kept.assign(d->rows.size(), 0);
        const bool answered = scanKeys(
            m_predicate.get(), sortFields,
            [&](qlonglong key, const std::vector<QVariant> &values) {
                places.visit(key, [&](int row) {
                    if (kept[size_t(row)])
                        return;
                    kept[size_t(row)] = 1;
                    for (size_t k = 0; order && k < m_sortKeys.size(); ++k)
                        order->set(k, row, values[sortFields[qsizetype(k)]]);
                });
            },
            false);
        if (!answered)
            return false;
    }
    std::vector<int> rows;
    for (size_t i = 0; i < d->rows.size(); ++i)
        if (!std::as_const(d->rows)[i].deleted && kept[i])
            rows.push_back(int(i));
    // The same order as a set read whole: a stable sort of the rows in the statement's order,
    // text in Croatian order without regard to case; each row takes its place when a place is
    // read, so that the screen shown first orders only the rows it shows.
    m_view.setOrdered(std::move(rows), order);
    return true;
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

int Recordset::recordCount() const
{
    countIfPending();
    return int(m_view.size());
}
bool Recordset::isBOF() const
{
    return m_view.empty() || m_position < 0;
}
bool Recordset::isEOF() const
{
    if (m_position >= qsizetype(m_view.size()))
        countIfPending();
    return m_view.empty() || m_position >= qsizetype(m_view.size());
}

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
    countIfPending();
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
    if (m_position + 1 >= qsizetype(m_view.size()))
        countIfPending();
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
    if (position > int(m_view.size()))
        countIfPending();
    if (position < 1 || position > int(m_view.size()))
        return fail(u"Položaj %1 ne postoji u skupu podataka."_s.arg(position));
    if (!finishPendingEdit())
        return false;
    setPosition(position - 1);
    return true;
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= fieldCount())
        return QVariant();
    if (m_editMode != EditMode::None)
        return index < int(m_buffer.size()) ? m_buffer[index] : QVariant();
    const int row = currentViewRow();
    return row < 0 ? QVariant() : cellValue(m_view[row], index);
}

QVariant Recordset::cellValue(int row, int field) const
{
    if (const RecordsetRow &held = d->rows[row]; held.values.empty() && !held.packed && d->paged)
        loadPage(row);
    const RecordsetRow &held = d->rows[row];
    if (held.values.empty() && held.packed)
        return held.packedIn->value(held.packed, int(d->fields.size()), field);
    return rowValues(row)[field];
}

const QVariant *Recordset::valuesToMatch(int row, const QList<int> &fields,
                                         RowValues &scratch) const
{
    const RecordsetRow &held = d->rows[row];
    if (!held.values.empty() || !held.packed)
        return rowValues(row).data();
    scratch.resize(d->fields.size());
    for (const int f : fields)
        scratch[f] = held.packedIn->value(held.packed, int(d->fields.size()), f);
    return scratch.data();
}

QVariant Recordset::value(const QString &name) const
{
    return value(fieldIndex(name));
}
bool Recordset::isNull(const QString &name) const
{
    return value(name).isNull();
}
QString Recordset::text(const QString &name) const
{
    return value(name).toString();
}
Money Recordset::money(const QString &name) const
{
    const QVariant v = value(name);
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money();
}

bool Recordset::setFilter(const QString &filter)
{
    clearError();
    if (!finishPendingEdit())
        return false;
    auto predicate = std::make_shared<RecordsetPredicate>();
    QString why;
    if (!predicate->parse(filter, d->fields, &why))
        return fail(why);
    const QString previousFilter = m_filter;
    const auto previousPredicate = m_predicate;
    m_filter = filter.trimmed();
    m_predicate = predicate->isEmpty() ? nullptr : predicate;
    if (!rebuildView()) {
        // The database could not answer: the previous filter stays.
        const RecordsetError error = m_error;
        m_filter = previousFilter;
        m_predicate = previousPredicate;
        rebuildView();
        m_error = error;
        Q_EMIT rowsReset();
        setPosition(0);
        return false;
    }
    Q_EMIT rowsReset();
    setPosition(0);
    return true;
}

QString Recordset::filter() const
{
    return m_filter;
}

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
    const QString previousSort = m_sort;
    auto previousKeys = std::move(m_sortKeys);
    m_sort = sort.trimmed();
    m_sortKeys = std::move(keys);
    const bool sorted = rebuildView();
    if (!sorted) {
        const RecordsetError error = m_error;
        m_sort = previousSort;
        m_sortKeys = std::move(previousKeys);
        rebuildView();
        m_error = error;
    }
    Q_EMIT rowsReset();
    // The current row stays current, in the new order or, where the sort failed, the old.
    const int row = viewRowOf(current);
    setPosition(row >= 0 ? row : 0);
    return sorted;
}

QString Recordset::sort() const
{
    return m_sort;
}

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
    return int(m_view.indexOf(int(bookmark - 1)));
}

int Recordset::viewRowOfAutoId(const QVariant &autoId) const
{
    const int field = fieldIndex(u"AUTOID"_s);
    if (field < 0 || autoId.isNull())
        return -1;
    bool number = false;
    const qlonglong key = autoId.toLongLong(&number);
    // The rows whose keys are known are looked at first: the key of a row just shown or written
    // is, and then the other keys need not be read.
    countIfPending();
    if (d->paged && field == d->autoId && !d->keysComplete) {
        for (int row = 0; row < int(m_view.size()); ++row)
            if (number && d->keys.at(m_view[row]) == key)
                return row;
        if (!number || !completeKeys())
            return -1;
    }
    if (d->paged && field == d->autoId && m_view.ordering()) {
        // Found at its place in a sort's order without the rows before it taking theirs.
        qsizetype found = -1;
        for (size_t r = 0; number && r < d->keys.size(); ++r) {
            if (d->keys.at(r) != key)
                continue;
            const qsizetype at = m_view.indexOf(int(r));
            if (at >= 0 && (found < 0 || at < found))
                found = at;
        }
        return int(found);
    }
    for (int row = 0; row < int(m_view.size()); ++row) {
        if (d->paged && field == d->autoId) {
            if (number && d->keys.at(m_view[row]) == key)
                return row;
        } else if (valueAt(row, field) == autoId) {
            return row;
        }
    }
    return -1;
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
    return cellValue(m_view[viewRow], field);
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    // Clones share the rows: they are all counted first.
    countIfPending();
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
    if (!finishPendingEdit() || !countIfPending())
        return false;
    qsizetype from = start ? viewRowOf(start) : m_position;
    if (start && from < 0)
        return fail(u"Oznaka sloga %1 nije u skupu podataka."_s.arg(start));
    const qsizetype size = qsizetype(m_view.size());
    const int step = direction == SearchDirection::Forward ? 1 : -1;
    from = std::clamp<qsizetype>(from, 0, std::max<qsizetype>(size - 1, 0)) + step * skipRecords;
    // A set read as needed asks the database which keys meet the criteria.
    QSet<qlonglong> found;
    if (d->paged && !predicate.isEmpty() && !d->keysComplete && !completeKeys())
        return failStatement(d->pageError);
    if (d->paged && !predicate.isEmpty() &&
        !scanKeys(
            &predicate, {},
            [&found](qlonglong key, const std::vector<QVariant> &) { found.insert(key); }, false))
        return false;
    RowValues scratch;
    const QList<int> used = predicate.fieldsUsed();
    const auto meets = [&](int row) {
        if (!d->paged || predicate.isEmpty())
            return predicate.matches(valuesToMatch(row, used, scratch));
        return found.contains(d->keys.at(row));
    };
    for (qsizetype i = from; i >= 0 && i < size; i += step) {
        if (meets(m_view[i])) {
            setPosition(i);
            return true;
        }
    }
    setPosition(direction == SearchDirection::Forward ? size : -1);
    return false;
}

} // namespace zorvu::core
