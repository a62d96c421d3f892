#pragma once

// The rows a recordset and its clones share; private to the recordset's own files.

#include "packedrows.h"
#include "recordset.h"

#include "sqldialect.h"
#include "sylibclsdatabase.h"
#include "transactionguard.h"

#include <QByteArray>
#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zorvu::core {

// A statement that reads the rows of one table, in its parts: "SELECT … FROM `from`
// [WHERE `where`] [ORDER BY `orderBy`]", where `from` is a table with an optional alias
// (`qualifier`, else the table) and no value is bound before the condition or after it.
// A set asks such a table for its keys directly, so that the database can use an index for
// the order and the filter instead of reading every row of the statement.
struct OneTableSelect
{
    QString columns; // what the statement selects, as it is written
    QString from;
    QString table;
    QString qualifier;
    QString where;
    QString orderBy;
    QStringList orderWords; // the names the order uses
};
// Nullopt for any other statement (joins, several tables, groups, unions, limits, a value
// bound in the columns or the order).
std::optional<OneTableSelect> oneTableSelect(const QString &statement);

// The key of a row whose key is not read yet; after every key was read, of a row that was
// gone by then (it shows empty, as a row another user deleted).
inline constexpr qlonglong UnknownKey = std::numeric_limits<qlonglong>::min();

struct RecordsetRow
{
    RowValues values; // empty: not read yet (a set that reads rows as needed), or held packed
    bool deleted = false;
    // The row's values as a read packed them, while they are still the row's, and the
    // PackedRows they are held in.
    const std::byte *packed = nullptr;
    const PackedRows *packedIn = nullptr;
    void dropPacked()
    {
        packed = nullptr;
        packedIn = nullptr;
    }
};

// Values by their place, held in blocks made when a place in them is first written to: a list
// read as needed has a row and a key for every row of a large year but reads the few it shows,
// and making, clearing and dropping a place for each of them cost more than reading those. A
// place never written to reads as `blank`.
template <typename T> class BlockStore
{
public:
    explicit BlockStore(T blank = T())
        : m_blank(std::move(blank))
    {}
    size_t size() const { return m_size; }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }
    // Grows with blank places, or drops the places from `size` on.
    void resize(size_t size)
    {
        // The places past the end are blank again, for when it grows again.
        const size_t blocks = (size + BlockSize - 1) / BlockSize;
        for (size_t r = size; r < std::min(m_size, blocks * BlockSize); ++r)
            if (m_blocks[r / BlockSize])
                m_blocks[r / BlockSize][r % BlockSize] = m_blank;
        m_blocks.resize(blocks);
        m_size = size;
    }
    void push_back(T value)
    {
        resize(m_size + 1);
        (*this)[m_size - 1] = std::move(value);
    }
    // The place to write to, its block made if need be.
    T &operator[](size_t place)
    {
        auto &block = m_blocks[place / BlockSize];
        return (block ? block : make(block))[place % BlockSize];
    }
    // A place never written to reads as blank, without making its block.
    const T &operator[](size_t place) const
    {
        const auto &block = m_blocks[place / BlockSize];
        return block ? block[place % BlockSize] : m_blank;
    }
    const T &at(size_t place) const { return (*this)[place]; }

private:
    static constexpr size_t BlockSize = 1024;
    std::unique_ptr<T[]> &make(std::unique_ptr<T[]> &block)
    {
        block = std::make_unique<T[]>(BlockSize);
        std::fill(block.get(), block.get() + BlockSize, m_blank);
        return block;
    }
    T m_blank;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};

using RowStore = BlockStore<RecordsetRow>;

// Dates of one read, by their text: building a local date and time asks the system's time
// zone every time, and a list holds few distinct dates.
using DateCache = QHash<QString, QVariant>;

// A value read from the database, in the form the set holds for the field's type: the old
// engines' zero date 30.12.1899 reads as no date, a stored double amount as its exact
// decimal at four places.
QVariant normalize(QVariant v, int type, DateCache *dates = nullptr);

struct RecordsetData
{
    PackedRows packed; // first: the rows below point into it
    QList<RecordsetField> fields;
    QHash<QString, int> byName; // upper-case name -> index
    RowStore rows;
    int deletedRows = 0; // rows marked deleted
    bool open = false;
    bool inMemory = true;
    const SqlDialect *dialect = nullptr; // of the connection; none for an in-memory set
    LockType lock = LockType::ReadOnly;
    QSqlDatabase db;
    QString statement;
    QVariantList params;
    QString table; // the table an Optimistic set writes to
    // The column sets of the statement's table that hold each row apart (SqlDialect::
    // uniqueColumnSets), kept with its description.
    std::vector<QStringList> uniqueKeys;
    int autoId = -1;
    // Per field: whether a write names it (a column of `table`, not its AUTOID), made once
    // when the fields are known; and what follows every INSERT of a new row to read its AUTOID
    // back where the driver does not give it.
    std::vector<bool> writable;
    QString insertReturning;
    bool insertReturnsKey = false; // the INSERT gives the new AUTOID as its row
    // The INSERT text of each set of named columns (a mark per field) met so far.
    std::map<QByteArray, QString> insertTexts;

    // A set that reads its rows as they are needed holds the key (the AUTOID) of every row of
    // its statement, in the statement's order, and reads the rows' values page by page.
    bool paged = false;
    bool opensAtEnd = false;                // Fetch::AsNeededAtEnd
    BlockStore<qlonglong> keys{UnknownKey}; // parallel to rows
    // The statement's table, when its keys can be read from it directly (oneTableSelect, the
    // order naming no column by a name of the result's own).
    std::optional<OneTableSelect> oneTable;
    // A set on one table whose order can be turned round opens knowing only its number of rows
    // (keys all UnknownKey): the first and the last page are read by their place, their keys
    // with their values, and the keys of every row only when something needs a row between
    // them, a filter, a sort or a find (keysComplete then). The key is the order's last term,
    // so that rows the order ties on still come in one order in every read, unless the order
    // names all of one of uniqueKeys and no rows tie; rows written after the set opened (a key
    // above keyLimit) are not the set's.
    bool keysComplete = true;
    QString keyOrder;
    QString keyOrderReversed;
    QVariant keyLimit;
    int rowsAtOpen = 0;
    // A list that read its first page before counting: the keys and rows are those of the page
    // until countRows learns the number of rows with a key up to keyLimit.
    bool countPending = false;
    // A list that opened on the description kept from an earlier open of its statement checks,
    // in the statement that counts its rows, that its table's structure is still the one the
    // description was read under; a different one sends the open back to describe it anew.
    QString stampToCheck;
    QString stampTable;
    bool stampChecked = false;
    bool stampHeld = false;
    // The rows whose values are held, a page each, oldest first: at most PagesHeld pages, so
    // that scrolling through a large list does not hold all of it.
    struct HeldPage
    {
        std::vector<int> rows;
        std::unique_ptr<PackedRows> packed; // where the page's rows are held packed
    };
    std::deque<HeldPage> heldPages;

    // Write statements, prepared once per text and reused for every row; dropped when the
    // connection was opened again (the prepared statements went with the old one) or when
    // one of them failed.
    std::map<QString, std::unique_ptr<QSqlQuery>> statements;
    // The page reads of a paged set, prepared once per number of keys.
    std::map<int, std::unique_ptr<QSqlQuery>> pageReads;
    // The link the statements above were prepared on (linkGeneration).
    int linkGeneration = 0;

    // Restores a lost link and drops the statements prepared on an earlier one, whoever
    // restored it.
    void restoreLink()
    {
        reconnectIfLost(db);
        if (const int generation = core::linkGeneration(db); generation != linkGeneration) {
            // A statement prepared on the earlier link asks the new one to forget it when it
            // goes, which fails there and would abort an open transaction: such statements
            // go once no transaction is open.
            for (auto &kept : statements)
                staleStatements.push_back(std::move(kept.second));
            for (auto &kept : pageReads)
                staleStatements.push_back(std::move(kept.second));
            statements.clear();
            pageReads.clear();
            linkGeneration = generation;
        }
        if (!staleStatements.empty() && TransactionGuard::depth(db) == 0)
            staleStatements.clear();
    }
    std::vector<std::unique_ptr<QSqlQuery>> staleStatements;
    QSqlError pageError; // why the last page could not be read
    RowValues unreadRow; // all null: what a row that could not be read shows

    // A set of its own on the same statement, its rows not read yet.
    std::shared_ptr<RecordsetData> sameStatement(bool readAsNeeded) const
    {
        auto fresh = std::make_shared<RecordsetData>();
        fresh->db = db;
        fresh->statement = statement;
        fresh->params = params;
        fresh->lock = lock;
        fresh->dialect = dialect;
        fresh->inMemory = false;
        fresh->paged = readAsNeeded;
        fresh->opensAtEnd = opensAtEnd;
        return fresh;
    }
    // The current row of `rows`, in the forms the set holds for its fields.
    template <typename Rows> RowValues valuesOf(const Rows &rows, DateCache *dates)
    {
        RowValues values;
        values.reserve(fields.size());
        for (int i = 0; i < int(fields.size()); ++i)
            values.push_back(normalize(rows.value(i), fields.at(i).type, dates));
        return values;
    }

    void indexNames()
    {
        byName.clear();
        for (int i = 0; i < fields.size(); ++i)
            byName.insert(fields.at(i).name.toUpper(), i);
    }
};

// The order of a sort over a set's rows, by the values of each of its terms (a field's values,
// ascending or descending): a text in Croatian order without regard to case, no value before
// any value, and rows the terms tie on in the set's order. A view takes it place by place
// (ViewRows::setOrdered): the row that belongs at a place is found by selection, the rows not
// placed yet split around one of them until that place stands alone, so that a list sorted by a
// heading shows the rows of its screen after a comparison or two per row rather than after
// every row's collation key and a sort of them all. The places end as a stable sort puts them.
class ViewOrder
{
public:
    struct Term
    {
        int type = 0; // FieldType
        bool descending = false;
    };
    // `setRows`: the number of the set's rows, whose values set() gives.
    ViewOrder(std::vector<Term> terms, size_t setRows);
    ViewOrder(const ViewOrder &) = delete;
    ViewOrder &operator=(const ViewOrder &) = delete;
    ~ViewOrder();

    // The value of term `term` for set row `row`.
    void set(size_t term, int row, const QVariant &value);
    // The same for a text given as its UTF-8 bytes (not null), the text made of them only
    // where a comparison needs it.
    void setUtf8(size_t term, int row, QByteArrayView text);
    // Negative when set row `a` comes before `b`, positive after; 0 only for the same row.
    int compare(int a, int b) const;

    // The places of `view` (set rows, in any order at first) to be put in order: every place
    // not put yet is open.
    void begin(size_t places);
    // Puts the row that belongs at place `at` of `view` there.
    void place(std::vector<int> &view, size_t at);
    // The place of the row now at `at`, where it is then put.
    size_t placeOf(std::vector<int> &view, size_t at);
    void placeAll(std::vector<int> &view);
    // Every place is put.
    bool done() const { return m_placedCount == m_placed.size(); }

private:
    int compareTerm(size_t term, int a, int b) const;
    const QCollatorSortKey &keyOf(size_t term, int row) const;
    const QString &textOf(size_t term, int row) const;
    // The open places around `at`: [from, to).
    std::pair<size_t, size_t> openAround(size_t at) const;
    void markPlaced(size_t from, size_t to);
    // Splits the open places [from, to) around one of their rows (one it picks, or else the
    // row at `to` - 1), put at its place: the rows before it go before, the others after. Its
    // place.
    size_t split(std::vector<int> &view, size_t from, size_t to, bool pick);
    // Sorts the open places [from, to) and marks them put.
    void sortRun(std::vector<int> &view, size_t from, size_t to);

    struct Values;
    std::vector<Term> m_terms;
    std::vector<std::unique_ptr<Values>> m_values;
    QCollator m_collator;
    std::vector<char> m_placed;
    size_t m_placedCount = 0;
    quint32 m_seed = 0x9e3779b9u;
    // Texts compared by their collation keys (putting every open place in order).
    bool m_byKeys = false;
};

// The rows of a read that just ran, straight from the engine's client library where the engine
// allows it (SqlDialect::directRows), else through the query itself.
class RowCursor
{
public:
    RowCursor(const SqlDialect &dialect, QSqlQuery &query)
        : m_query(&query)
        , m_owned(dialect.directRows(query))
        , m_direct(m_owned.get())
    {}
    // The rows of `query`, or those `ran` gives where the dialect ran it itself
    // (SqlDialect::runPrepared).
    RowCursor(const SqlDialect &dialect, QSqlQuery &query, std::unique_ptr<DirectRows> ran)
        : m_query(&query)
        , m_owned(ran ? std::move(ran) : dialect.directRows(query))
        , m_direct(m_owned.get())
    {}
    // Rows the engine's client library gave without the driver (SqlDialect::readTogether).
    explicit RowCursor(DirectRows &rows)
        : m_direct(&rows)
    {}
    bool next() { return m_direct ? m_direct->next() : m_query->next(); }
    QVariant value(int column) const
    {
        return m_direct ? m_direct->value(column) : m_query->value(column);
    }
    // The current row's text of `column` as value() holds it, where the engine's client
    // library gives it straight (DirectRows::text); false, `into` untouched, otherwise.
    bool text(int column, QString &into) const { return m_direct && m_direct->text(column, into); }
    // Adds the current row's value of `column`, for a field of `type`, to `into`.
    void pack(int column, int type, PackedRows &into, DateCache *dates)
    {
        if (m_direct && m_direct->pack(column, type, into))
            return;
        // A date stored as text is read once a text: a list repeats its days.
        if (m_direct && (type == FieldType::Date || type == FieldType::Timestamp)) {
            if (const std::optional<QByteArrayView> bytes = m_direct->utf8Text(column)) {
                auto known =
                    m_datesOfText.constFind(QByteArray::fromRawData(bytes->data(), bytes->size()));
                if (known == m_datesOfText.constEnd())
                    known = m_datesOfText.insert(
                        bytes->toByteArray(),
                        normalize(QVariant(QString::fromUtf8(*bytes)), type, dates));
                into.add(*known);
                return;
            }
        }
        into.add(normalize(value(column), type, dates));
    }
    // The current row's text of `column` as its UTF-8 bytes (DirectRows::utf8Text); nullopt
    // where only value() reads it.
    std::optional<QByteArrayView> utf8Text(int column) const
    {
        return m_direct ? m_direct->utf8Text(column) : std::nullopt;
    }
    // The current row's number of `column` for a field of `type` (DirectRows::number); nullopt
    // where only value() reads it.
    std::optional<QVariant> number(int column, int type) const
    {
        return m_direct ? m_direct->number(column, type) : std::nullopt;
    }
    // The current row's amount of `column` (DirectRows::amount); nullopt where only value()
    // reads it.
    std::optional<Money> amount(int column) const
    {
        return m_direct ? m_direct->amount(column) : std::nullopt;
    }
    // Why the rows stopped early; invalid after the last row.
    QSqlError error() const { return m_direct ? m_direct->error() : m_query->lastError(); }

private:
    QSqlQuery *m_query = nullptr;
    std::unique_ptr<DirectRows> m_owned;
    DirectRows *m_direct = nullptr;
    QHash<QByteArray, QVariant> m_datesOfText; // a date's stored text -> its value
};

// Rows read from one end of a list (Recordset::endRowsStatement), each its key and its values
// packed, before they are placed.
struct EndRows
{
    std::vector<std::pair<qlonglong, const std::byte *>> rows;
    std::unique_ptr<PackedRows> packed = std::make_unique<PackedRows>();
};

// True when a field of the set is a column of `select`'s table under its own name, so that
// a statement on the table may name it.
bool isTableColumn(const RecordsetField &field, const OneTableSelect &select);

// Fills `writable` and `insertReturning` from the fields, table and dialect.
void prepareWrites(RecordsetData &d);

// The name a set's statement takes as a table in FROM when the set asks the database about
// its rows (keys, pages, filters), and that table: "(statement) zq".
extern const QString AsTable;
QString statementAsTable(const QString &statement);

// A date, or a date and time, from the texts the engines store and the program writes:
// "yyyy-mm-dd" with an optional time, "d.m.yyyy" with an optional time.
std::optional<QDateTime> dateFromText(const QString &text);

} // namespace zorvu::core
