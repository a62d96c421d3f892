#pragma once

#include "fieldtype.h"
#include "money.h"
#include "result.h"
#include "sqldialect.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <memory>
#include <vector>

namespace zorvu::core {

class SyLibClsDataBase;
class RecordsetPredicate;
class PackedRows;
struct EndRows;
class RowCursor;

struct RecordsetError
{
    enum class Kind {
        Failure,
        // The row was changed or deleted by another user since it was read: nothing was
        // written. The description is the text the user is shown.
        Conflict,
        // The link to the server was lost: the statement did not run and the server rolled
        // the open transaction back. The description holds the provider's text.
        ConnectionLost,
        // The statement gave up waiting for a row or table another connection holds: nothing
        // was written. The description is the text the user is shown.
        Locked,
    };
    QString source;
    QString description;
    Kind kind = Kind::Failure;
    // A lost link the server refused to restore: why, in Croatian (linkRefusal).
    QString linkRefusal{};
    bool isSet() const { return !description.isEmpty(); }
    bool isConflict() const { return kind == Kind::Conflict; }
    // Refused because of another user's work (a conflict or a lock): the description is all
    // the user needs, and nothing goes to the error log.
    bool isOtherUsers() const { return kind == Kind::Conflict || kind == Kind::Locked; }
};

// A NUL in a text value: refused by the form kit's inputs and by the recordset alike, so no
// engine's driver meets it.
inline const QString NulRefusedText =
    QStringLiteral("Upisani tekst sadrži nedozvoljeni znak (NUL). Uklonite ga i pokušajte ponovo.");
inline const QString RowChangedText = QStringLiteral(
    "Zapis je u međuvremenu promijenio drugi korisnik. Osvježite prikaz i ponovite promjenu.");
inline const QString RowDeletedText =
    QStringLiteral("Zapis je u međuvremenu obrisao drugi korisnik. Osvježite prikaz.");

// A row's values as an editor read them when it loaded the row, by field name (upper case):
// what its save checks the stored row still holds (Recordset::updateAsRead).
struct RowSnapshot
{
    QHash<QString, QVariant> values;
    bool isEmpty() const { return values.isEmpty(); }
};

// The failure a caller reports when a recordset refused to read or write: a conflict or a lock
// as its own message, a lost connection as `userText` with the provider's words, anything else as
// `userText`; the recordset's description is the detail.
Failure recordsetFailure(const RecordsetError &error, const QString &userText);

enum class LockType { ReadOnly, Optimistic };
// How a statement's rows are read: all at once, or (for a list over a large table) the rows'
// keys and values page by page as they are shown or used.
// AsNeededAtEnd: as AsNeeded, for a list shown first at its last row; where the engine can, its
// last rows are read with its number of rows, while the server counts.
enum class Fetch { All, AsNeeded, AsNeededAtEnd };
enum class EditMode { None, Edit, AddNew };
enum class SearchDirection { Forward, Backward };

struct RecordsetData;
// The values of a row, one per field.
using RowValues = std::vector<QVariant>;

struct ReadRowSource;
// A row that Recordset::readEach hands over as it reads it, valid for that call only. Each value
// is made when it is asked for: value() as a set read whole holds it; text(), money() and
// dateTime() as value()'s toString(), amount (0 for no value or one not an amount) and
// toDateTime() give it, taken where the engine allows straight from its own value (a text
// repeated from the row before as the very same text) without a value object in between.
class ReadRow
{
public:
    int columnCount() const;
    QVariant value(int column) const;
    QString text(int column) const;
    Money money(int column) const;
    QDateTime dateTime(int column) const;

private:
    friend class Recordset;
    explicit ReadRow(ReadRowSource &source)
        : m_source(&source)
    {}
    ReadRowSource *m_source;
};

// A client-side set of rows read once from a statement, or built in memory from declared
// fields. Values are held as: text QString, numbers int/float/double, currency Money,
// dates QDateTime, binary QByteArray, yes/no bool; a missing value is a null QVariant. A whole
// read holds its rows packed (PackedRows) and unpacks a value where it is asked for, a row where
// it is edited; a few unpacked rows are held, as a set read as needed holds its last pages.
//
// Moving, filter, sort, find, bookmarks and clones work on the rows in memory; no statement
// runs for them. An Optimistic set writes each update, new row and delete at once, and never
// over another user's change: a row with AUTOID is found by it and by the values, as they
// were read, of the columns an update changes (every column read, for a delete); a row
// without by every original value (exact case, NULL-safe, at most one row). When no row
// matches, nothing is written and the write fails with a Conflict. A new row names only the
// columns that hold a value (one left null takes the column's default, where it has one). Text
// loses its trailing blanks on every write (a memo is kept as written); a text longer than its
// field is refused. Every value is bound. A statement on a lost server connection opens it again
// first when no transaction guard is open on it; a write that finds the link lost is reported
// as such and never written twice.
//
// Clones share the rows (changes through one are seen by all) but keep their own position,
// filter and sort. A bookmark (1, 2, ...) names a row for the life of the rows.
// The order of a sort, put into a view's rows as far as the places read need it (recordset_p.h).
class ViewOrder;

// The rows of a set in view, by their place in the view. Until a filter, a sort, an added or a
// deleted row makes the view a list of its own, it is every row of the set in the set's order,
// held as their number alone: a list read as needed over a large year opens without a place
// written for each of its rows. A sort of such a list may leave its rows in view to take their
// order as their places are read (setOrdered): whatever reads a place, or looks a row up, finds
// it where the whole order puts it, and a change of the view puts every row in order first.
class ViewRows
{
public:
    size_t size() const { return m_whole ? m_count : m_rows.size(); }
    bool empty() const { return size() == 0; }
    int operator[](size_t at) const
    {
        if (m_order)
            placeAt(at);
        return m_whole ? int(at) : m_rows[at];
    }
    void clear()
    {
        m_rows.clear();
        m_whole = false;
        m_count = 0;
        m_order.reset();
    }
    // Every row of a set of `count` rows, in its order.
    void setWhole(size_t count)
    {
        m_rows.clear();
        m_whole = true;
        m_count = count;
        m_order.reset();
    }
    // The set rows `rows`, each to be put at its place in `order` when a place is read.
    void setOrdered(std::vector<int> rows, std::shared_ptr<ViewOrder> order);
    // True while some rows in view have not taken their places in a sort's order yet.
    bool ordering() const { return m_order != nullptr; }
    void reserve(size_t count) { m_rows.reserve(count); }
    // Set rows `from`..`to`-1, added at the end of the set, come into view at its end.
    void append(size_t from, size_t to)
    {
        if (m_whole && m_count == from) {
            m_count = to;
            return;
        }
        for (size_t row = from; row < to; ++row)
            rows().push_back(int(row));
    }
    void push_back(int row) { rows().push_back(row); }
    void erase(size_t at) { rows().erase(rows().begin() + qsizetype(at)); }
    // The place in view of set row `row`; -1 where it is not in view.
    qsizetype indexOf(int row) const
    {
        if (m_whole)
            return row >= 0 && size_t(row) < m_count ? row : -1;
        const auto it = std::find(m_rows.begin(), m_rows.end(), row);
        if (it == m_rows.end())
            return -1;
        return m_order ? placeOf(it - m_rows.begin()) : it - m_rows.begin();
    }
    // The view as a list of its own, to sort or to go through.
    std::vector<int> &rows()
    {
        if (m_order)
            placeAll();
        if (m_whole) {
            m_rows.resize(m_count);
            std::iota(m_rows.begin(), m_rows.end(), 0);
            m_whole = false;
        }
        return m_rows;
    }

private:
    // Puts the row that belongs at place `at` there.
    void placeAt(size_t at) const;
    // The place in the order of the row now at `at`, where it is then put.
    qsizetype placeOf(qsizetype at) const;
    void placeAll() const;
    // Rows not at their places yet move as places are read.
    mutable std::vector<int> m_rows;
    size_t m_count = 0;
    bool m_whole = false;
    mutable std::shared_ptr<ViewOrder> m_order; // until every row is at its place
};

class Recordset : public QObject
{
    Q_OBJECT

public:
    using Bookmark = int;

    explicit Recordset(QObject *parent = nullptr);
    ~Recordset() override;

    // In-memory sets: declare fields, then open; rows are added with addNew/update.
    bool appendField(const QString &name, int type, int definedSize = 0, bool nullable = true);
    bool openInMemory();

    // Runs `statement` with `params` bound in order and reads every row. False with
    // lastError() when the statement fails.
    //
    // Fetch::AsNeeded reads only the AUTOID of every row (the set's own table's) and each
    // row's values when it is first shown or used, a page at a time. A statement on one table
    // whose order can be turned round (no NULLS FIRST/LAST) reads only its number of rows on
    // open: the first and the last page come by their place, and the keys of the rows between
    // when one of them is needed; its order ends with AUTOID, and rows written after the open
    // are not the set's. A filter, sort or find then asks the database for the keys it keeps
    // (a condition SQL can express exactly runs as a WHERE with bound values, the rest in code
    // over the columns it reads) and gives the same rows as on a set read whole. The values
    // are those in the database when the row is first used. A statement without such a key, or one
    // that cannot stand as a table in FROM, is read whole.
    //
    // Fetch::AsNeeded on such a statement reads its first rows before it counts them: a list
    // that fills its first page is counted when something needs its number of rows or a row past
    // that page (recordCount, moving to the end, a filter, a sort, a find, a new row, a clone), or
    // when countRows is called; a grid shows the first rows first and counts after
    // (RecordsetModel). The count is of the rows there when the set opened (countsLater).
    bool open(QSqlDatabase db, const QString &statement, const QVariantList &params = {},
              LockType lock = LockType::ReadOnly, Fetch fetch = Fetch::All);
    bool open(SyLibClsDataBase &db, const QString &statement, const QVariantList &params = {},
              LockType lock = LockType::ReadOnly, Fetch fetch = Fetch::All);
    // Runs `statement` with `params` bound in order and hands every row to `visit` as it is
    // read, its values (valid for the call) as a set read whole gives them (`visit` runs no
    // statement on the connection meanwhile, where a server streams the rows); no row is held, and
    // the set stays open with its fields and no rows. `visit` returning false stops the read:
    // false then, with no lastError(). False with lastError() when the statement fails; a
    // read that found its link lost before its first row runs once more, as open() does.
    bool readEach(SyLibClsDataBase &db, const QString &statement, const QVariantList &params,
                  const std::function<bool(const RowValues &)> &visit);
    // The same, each row handed over as it stands in the read, its values made only where the
    // visitor asks for them.
    bool readEach(SyLibClsDataBase &db, const QString &statement, const QVariantList &params,
                  const std::function<bool(const ReadRow &)> &visit);
    // True while the set reads its rows as they are needed (Fetch::AsNeeded took effect).
    bool readsAsNeeded() const;
    // True while a list read as needed knows its first rows and not yet their number: the view
    // holds only the rows read so far.
    bool countsLater() const;
    // Counts the rows of a list that knows only its first rows; the rows past them come into
    // view at its end (rowsAboutToBeAppended, rowsAppended). False with lastError() when the
    // database could not answer; the list then stays on the rows it knows.
    bool countRows();
    // A set read as needed holds the values of at most this many pages of PageRows rows (the
    // ones read last), besides the keys of every row.
    static constexpr int PageRows = 64;
    static constexpr int PagesHeld = 16;
    // The pages whose values the set holds now (0 for a set read whole).
    int pagesHeld() const;
    // Runs the statement again; filter and sort stay, the position goes to the first row.
    // An in-memory set keeps its rows.
    bool requery();
    void close();
    bool isOpen() const;
    LockType lockType() const;
    // The connection an opened set reads and writes on; not valid for a set in memory.
    QSqlDatabase database() const;

    int recordCount() const;
    bool isBOF() const;
    bool isEOF() const;
    // Moves save a pending edit first (false, not moved, when that fails).
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    // 1-based position among the rows in view; 0 at BOF or EOF.
    int absolutePosition() const;
    bool setAbsolutePosition(int position);

    int fieldCount() const;
    const RecordsetField &field(int index) const;
    const QList<RecordsetField> &fields() const;
    // Case-blind; -1 when there is no such field.
    int fieldIndex(const QString &name) const;

    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const;
    QString text(const QString &name) const;
    Money money(const QString &name) const;
    // Sets a field of the current row (starting an edit when none is pending). False, the
    // field unchanged, when the value does not fit the field's type or size.
    [[nodiscard]] bool setValue(int index, const QVariant &value);
    [[nodiscard]] bool setValue(const QString &name, const QVariant &value);

    // A new row: every field but AUTOID at the empty value of its type ("" text, 0 numbers,
    // null dates and binary); becomes the current row.
    [[nodiscard]] bool addNew();
    // Rows of a set in memory added at its end at once, each a value per field in field order
    // taken as setValue takes it: what addNew, setValue and update give row by row. The last
    // becomes the current row. False with lastError() when a value does not fit its field, or
    // the set is not in memory; no row is added then.
    [[nodiscard]] bool appendRows(std::vector<RowValues> rows);
    bool edit();
    // Writes the pending new row or edit (to the database for an Optimistic set). False with
    // lastError() when the row was refused (a Conflict when another user changed it since it
    // was read); the edit then stays pending.
    [[nodiscard]] bool update();
    // The current row's values as read (a pending edit left out); empty without a current row.
    RowSnapshot snapshot() const;
    // As update(), for an editor's save: a pending edit is written only when the stored row
    // still holds, in every column of the set's table, the values of `asRead` (columns it does
    // not name: as this set read them). Otherwise nothing is written and the update fails with
    // a Conflict (RowChangedText, or RowDeletedText when the row is gone). A new row is
    // written as by update().
    [[nodiscard]] bool updateAsRead(const RowSnapshot &asRead);
    void cancelUpdate();
    // Deletes the current row; the position stays on the following row (EOF after the last).
    // False with lastError() when it was refused (a Conflict when another user changed or
    // deleted it since it was read); the row then stays.
    bool deleteRecord();
    // As deleteRecord(), comparing the stored row with `asRead` as updateAsRead does.
    bool deleteAsRead(const RowSnapshot &asRead);
    EditMode editMode() const;

    // Filter text (see RecordsetPredicate); empty removes it. Leaves the position on the
    // first row. False with lastError() when the text is not a valid condition; the previous
    // filter then stays.
    bool setFilter(const QString &filter);
    QString filter() const;
    // "FIELD [ASC|DESC], ..."; empty gives the order in which the rows were read.
    bool setSort(const QString &sort);
    QString sort() const;

    Bookmark bookmark() const; // 0 at BOF or EOF
    bool setBookmark(Bookmark bookmark);
    // A second view of the same rows: no filter, no sort, on the first row.
    std::unique_ptr<Recordset> clone() const;
    // Searches from the current row (or `start`), skipping `skipRecords` first, for the next
    // row meeting `criteria`; lands on it, or on EOF (forward) or BOF (backward).
    bool find(const QString &criteria, int skipRecords = 0,
              SearchDirection direction = SearchDirection::Forward, Bookmark start = 0);

    // Persistence in the XML rowset format (schema and rows); loading needs no connection and
    // gives an in-memory set. The file is written whole and owner-only (WholeFileWriter): on
    // failure the old file stays, the failure names the file and its reason, and lastError's
    // description is its Croatian text.
    [[nodiscard]] Status save(const QString &path);
    // A file this process holds open (a database, or a file beside one) or one that is no
    // regular file is refused before it is opened (checkReadSource), lastError's description
    // saying why.
    bool openXml(const QString &path);

    const RecordsetError &lastError() const { return m_error; }

    // Access for item models: rows in view, no position change.
    int viewRowCount() const
    {
        countIfPending();
        return int(m_view.size());
    }
    // The rows in view so far: as viewRowCount, but a list that shows its first rows before it
    // counts them is not counted (a grid's model, which counts it after its first paint).
    int rowsInViewSoFar() const { return int(m_view.size()); }
    QVariant valueAt(int viewRow, int field) const;
    Bookmark bookmarkAt(int viewRow) const;
    int viewRowOf(Bookmark bookmark) const;
    // The view row of the row whose AUTOID is `autoId`, -1 when none in view has it; a set
    // read as needed finds it among its keys without reading rows.
    int viewRowOfAutoId(const QVariant &autoId) const;
    // 0-based view row of the current row, -1 at BOF or EOF.
    int currentViewRow() const;

Q_SIGNALS:
    void currentChanged(int viewRow);
    void rowsReset();
    void rowChanged(int viewRow);
    void rowAboutToBeInserted(int viewRow);
    void rowInserted(int viewRow);
    void rowAboutToBeRemoved(int viewRow);
    void rowRemoved(int viewRow);
    // View rows `first`..`last` come at the end, as the rows of a list counted after its first
    // rows were shown.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();

private:
    bool fail(const QString &description,
              RecordsetError::Kind kind = RecordsetError::Kind::Failure);
    // The failure of a statement on the set's connection, in the words statementErrorText gives.
    bool failStatement(const QSqlError &error);
    void clearError() { m_error = {}; }
    bool readStatement();
    bool readStatementOnce(bool trustKept = true);
    void takeFields(QList<RecordsetField> fields);
    // With `stampLater`, a description kept from an earlier open is taken as it is and its
    // stamp left for the statement that counts the rows to check (RecordsetData::stampToCheck).
    bool describeStatement(QList<RecordsetField> *fields, bool stampLater = false);
    // The fields of a whole read whose statement `q` just ran, from the description kept for a
    // result of the same shape or else from the catalogue; false with lastError() when the
    // statement failed on running again.
    bool describeWholeRead(QSqlQuery &q);
    // Keeps a description of a whole read's statement, where the engine cannot describe a
    // result while it reads it and none is kept yet.
    void describeBeforeReading();
    bool readKeys();
    // The number of rows and the largest key, for a set that reads its keys as it needs them.
    bool countKeys();
    // The largest key and the first page, for a set that counts its rows after showing them;
    // the count follows in countRows unless the page held every row.
    bool readFirstRows();
    // countRows for whatever needs the number of rows (or a row past those read first).
    bool countIfPending() const;
    // The count of countRows, the set's rows grown to it and the view left as it is: `known`
    // gets the rows read before, `total` the rows now.
    bool countSetRows(size_t *known, size_t *total);
    // Reads the first or the last page by its place, keys with values, when `row` is on it and
    // what it reads agrees with the keys known; false otherwise (d->pageError on a failure).
    bool readEndPage(int row) const;
    // The statement of `limit` rows at the start or the end of the list, in the list's order
    // from that end.
    QString endRowsStatement(bool fromStart, int limit) const;
    // Places rows read from the start or the end (endRowsStatement) by their places from that
    // end, when they agree with the keys known and, unless it is -1, `row` is among them.
    bool placeEndRows(bool fromStart, EndRows &read, int row) const;
    // Reads the keys of every row not known yet; false with d->pageError when it could not.
    bool completeKeys() const;
    // The read of completeKeys, and the keys it takes from that read's rows.
    QString keysStatement() const;
    // `counting`: the rows were not counted yet (d->countPending); their number is that of the
    // keys read.
    bool takeKeys(RowCursor &rows, bool counting = false) const;
    // With `take` (the values' visitor), the read of a sort on `fields`, columns of the
    // statement's own table: the keys not known yet (and the count, where still to come) and
    // then every row's key and values of `fields`, in no order, at one moment of the database
    // where the engine can, the server reading the values on the second connection. `take`
    // is called again with a new reading, whose values replace those before. False with
    // lastError() when a read failed or `take` refused its rows.
    bool readKeysWithValues(const QList<int> &fields, const std::function<bool(RowCursor &)> &take);
    // With every key known: the rows of the statement's own table meeting `where` (an SQL
    // condition on its columns; the statement's values and then the condition's in `binds`),
    // read whole and held as pages. `matched` gets their places in order and `all` tells
    // whether that is every such row; past the pages a list holds for them it is not, and
    // only the first rows are read. False with d->pageError when the read failed.
    bool readMatchingRows(const QString &where, const QVariantList &binds,
                          std::vector<int> *matched, bool *all);
    // The read of readMatchingRows, and the rows it takes from that read.
    QString matchingRowsStatement(const QString &where) const;
    bool takeMatchingRows(RowCursor &rows, std::vector<int> *matched, bool *all);
    // completeKeys and then readMatchingRows, both at one moment of the database, the engine
    // reading the rows while it reads the keys; nullopt, with nothing read, where it cannot.
    std::optional<bool> readKeysWithMatches(const QString &where, const QVariantList &binds,
                                            std::vector<int> *matched, bool *all);
    // Counts `rows` (whose values were just read) among the pages held, giving the oldest up;
    // `packed`, where the page's rows are held packed, goes with the page.
    void holdPage(std::vector<int> rows, std::unique_ptr<PackedRows> packed = nullptr) const;
    // A row's values; a row not read yet is read first with the rows in view after it, a row
    // held packed is unpacked.
    const RowValues &rowValues(int row) const;
    // One value of a row, without unpacking the rest of a row held packed.
    QVariant cellValue(int row, int field) const;
    // The values of a row for a predicate reading `fields` (RecordsetPredicate::fieldsUsed):
    // a row held packed unpacks only those, into `scratch` (sized to the fields, its other
    // values left as they are).
    const QVariant *valuesToMatch(int row, const QList<int> &fields, RowValues &scratch) const;
    void loadPage(int row) const;
    // Makes sure a row's values are read; false with lastError() when they cannot be.
    bool readRow(int row);
    // Keys of the rows of the statement meeting `predicate` (all rows without one), each
    // with the values of `fields` (the rest null) as the code evaluates them. False with
    // lastError() when the database could not answer. Without `inOrder` the rows come in
    // whatever order the database reads them fastest in.
    bool scanKeys(const RecordsetPredicate *predicate, const QList<int> &fields,
                  const std::function<void(qlonglong, const std::vector<QVariant> &)> &visit,
                  bool inOrder = true);
    bool rebuildView();
    bool rebuildPagedView();
    void setPosition(qsizetype position);
    bool finishPendingEdit();
    bool writeNewRow(RowValues &values);
    // Writes the changed columns; `wholeRow` finds the row by every column's original value,
    // else by those of the changed columns only.
    bool writeChangedRow(const RowValues &original, const RowValues &values, bool wholeRow);
    bool writeDelete(const RowValues &original);
    // Runs an update or delete that must meet exactly one row; none met is a Conflict, told
    // as a deleted row when no row has the key `autoId` any more.
    bool writeOneRow(const QString &sql, const QVariantList &binds, const QVariant &autoId);
    bool updateChecking(const RowSnapshot *asRead);
    bool deleteChecking(const RowSnapshot *asRead);
    // The stored values of the current row with those of `asRead` in their place.
    RowValues valuesAsRead(const RowValues &stored, const RowSnapshot &asRead) const;
    // Runs a write statement (prepared once per text and kept with the rows) with its values
    // bound in order; the executed query, or null with lastError(). A failed prepare, or a
    // read, on a lost link outside a transaction guard runs once more; a write never does.
    // A statement that failed on a lost link outside a transaction guard, the link not given up
    // for want of an answer (serverwait.h).
    bool retryable() const;
    QSqlQuery *runWrite(const QString &sql, const QVariantList &binds, bool retry = true);

    std::shared_ptr<RecordsetData> d;
    ViewRows m_view; // indices of the rows in view, in order
    qsizetype m_position = -1;
    QString m_filter;
    std::shared_ptr<RecordsetPredicate> m_predicate;
    QString m_sort;
    std::vector<std::pair<int, bool>> m_sortKeys; // field, descending
    EditMode m_editMode = EditMode::None;
    RowValues m_buffer;
    RowValues m_editOriginal; // the row as the edit found it, for a set read as needed
    qsizetype m_positionBeforeAdd = -1;
    RecordsetError m_error;
    // While readEach reads: where the rows go, how many went, and whether the visitor stopped.
    const std::function<bool(const ReadRow &)> *m_visit = nullptr;
    qsizetype m_visited = 0;
    bool m_visitStopped = false;
};

// The empty value of a field type: "" for text, 0 for numbers, null for dates and binary.
QVariant emptyFieldValue(int type);

} // namespace zorvu::core
