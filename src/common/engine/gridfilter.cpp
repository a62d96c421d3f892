/*
 * Turns the filter boxes above a grid into one filter text, and loads, saves and resets grid
 * layouts in the table SFRM. For the filter, the type of a box's field decides the form of its
 * condition, and the conditions are joined with AND. A layout is a set of rows under one key,
 * numbered by position: saving deletes the old rows and inserts the new ones in one transaction,
 * and reading returns them by that number.
 */
#include "gridfilter.h"

#include <core/engine/identifiers.h>
#include <core/engine/recordsetfilter.h>

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;
using core::FieldType::Date;
using core::FieldType::Memo;
using core::FieldType::Text;
using core::FieldType::Timestamp;

namespace {

// A name that is not a valid column name, such as one with a blank, is put in brackets so that it
// stays one name in the filter.
QString fieldRef(const QString &name)
{
    return core::isValidColumnName(name) ? name : u'[' + name + u']';
}

// Accepts a day-first, an ISO or a month-first date with a four-digit year. One closing dot is
// dropped before the test, so "1.2.2024." passes, while "30.2.2024" fails because no such day
// exists.
bool isFullDate(const QString &text)
{
    QString t = text;
    if (t.endsWith(u'.'))
        t.chop(1);
    for (const QString &form : {u"d.M.yyyy"_s, u"yyyy-M-d"_s, u"M/d/yyyy"_s})
        if (QDate::fromString(t, form).isValid())
            return true;
    return false;
}

// A value written bare only when it is a plain number; everything else is one quoted literal.
QString valueLiteral(const QString &text)
{
    // Both decimal marks are accepted, so "12,50" and "12.50" go in bare. "1.234,56" does not
    // match, having two marks, and is quoted.
    static const QRegularExpression number(u"^[+-]?[0-9]+([.,][0-9]+)?$"_s);
    return number.match(text.trimmed()).hasMatch() ? text.trimmed() : core::filterTextLiteral(text);
}

} // namespace

QString buildGridFilterText(const QList<GridFilterBox> &boxes,
                            const QList<core::RecordsetField> &fields, int mode, int optFilterText)
{
    // A mode that is neither of the two known ones hands the choice to `optFilterText`.
    const int effective = (mode == GridFilterMode::Contains || mode == GridFilterMode::BeginsWith)
                              ? mode
                              : optFilterText;
    QStringList conditions;
    int type = -1; // no type before the first box
    for (const GridFilterBox &box : boxes) {
        if (box.text.trimmed().isEmpty())
            continue;
        // Names are matched without regard to case, and the first match decides.
        for (const core::RecordsetField &f : fields)
            if (f.name.compare(box.field, Qt::CaseInsensitive) == 0) {
                type = f.type;
                break;
            }
        const QString field = fieldRef(box.field);
        const QString trimmed = box.text.trimmed();
        if (type == Date || type == Timestamp) {
            // An unfinished date such as "12.2024" adds no condition, so the grid is not filtered
            // by this box until the date is complete.
            if (trimmed.size() <= 10 && isFullDate(trimmed))
                conditions << field + u" = #"_s + trimmed + u'#';
        } else if (type == Text) {
            // The untrimmed text goes into the pattern, so blanks typed around a word are part of
            // the search. "ab" becomes the pattern ab* for a beginning and %ab% otherwise.
            conditions << (effective == GridFilterMode::BeginsWith
                               ? field + u" LIKE "_s + core::filterTextLiteral(box.text + u'*')
                               : field + u" LIKE "_s +
                                     core::filterTextLiteral(u'%' + box.text + u'%'));
        } else if (type == Memo) {
            // Memo fields are searched for the text anywhere, even when the mode asks for a
            // beginning.
            conditions << field + u" LIKE "_s + core::filterTextLiteral(u'%' + box.text + u'%');
        } else {
            conditions << field + u" = "_s + valueLiteral(box.text);
        }
    }
    return conditions.join(u" AND "_s);
}

bool readGridLayout(core::SyLibClsDataBase &db, const QString &key,
                    std::vector<GridLayoutRow> *rows)
{
    // Cleared before the query, so a failed read leaves an empty list and not the rows of an
    // earlier layout.
    rows->clear();
    core::Recordset rs;
    // Sorting by SFRM_POZ restores the column order that saveGridLayout numbered.
    if (!rs.open(db, u"SELECT * FROM SFRM WHERE SFRM_SIF = ? ORDER BY SFRM_SIF,SFRM_POZ"_s,
                 {core::boundKey(key, 20)}))
        return false;
    rs.moveFirst();
    for (; !rs.isEOF(); rs.moveNext()) {
        GridLayoutRow row;
        row.caption = rs.text(u"SFRM_CAP"_s);
        row.field = rs.text(u"SFRM_FLD"_s);
        row.width = rs.value(u"SFRM_WIDTH"_s).toInt();
        row.alignment = rs.value(u"SFRM_ALIGN"_s).toInt();
        row.numberFormat = rs.text(u"SFRM_NFORMAT"_s);
        row.foreColor = rs.value(u"SFRM_FCOLOR"_s).toDouble();
        row.backColor = rs.value(u"SFRM_BCOLOR"_s).toDouble();
        rows->push_back(row);
    }
    return true;
}

namespace {

constexpr int kLayoutKeyWidth = 20;
constexpr int kLayoutTextWidth = 125;
constexpr int kLayoutFormatWidth = 20;

core::Failure layoutFailure(const QString &userText, const core::SqlStatement &q)
{
    return core::Failure{userText, q.lastQuery() + u": "_s + q.lastError().text()};
}

// An empty text is stored as the empty text, never as null.
QVariant storedText(const QString &text)
{
    return text.isNull() ? QVariant(u""_s) : QVariant(text);
}

// Deletes the layout of a key; false with the statement's error.
bool deleteLayout(core::SqlStatement &q, const QString &key)
{
    // Deleting nothing is also a success, so a key without a stored layout can be saved or reset
    // like any other.
    q.prepare(u"DELETE FROM SFRM WHERE SFRM_SIF = ?"_s);
    q.addBindValue(core::boundKey(key, kLayoutKeyWidth));
    return q.exec();
}

} // namespace

core::Status saveGridLayout(core::SyLibClsDataBase &db, const QString &key,
                            const std::vector<GridLayoutRow> &rows)
{
    const QString failed = u"Spremanje izgleda tablice nije uspjelo!"_s;
    // The delete and the inserts belong together: the commit comes only after the last row, and an
    // error on the way returns before it.
    core::TransactionGuard transaction(db.Connection());
    core::SqlStatement q(db);
    // The old rows must go first, or they would mix with the new ones under the same key. An empty
    // `rows` therefore just removes the layout.
    if (!deleteLayout(q, key))
        return layoutFailure(failed, q);
    q.prepare(u"INSERT INTO SFRM (SFRM_SIF, SFRM_POZ, SFRM_CAP, SFRM_FLD, SFRM_WIDTH, SFRM_ALIGN, "
              "SFRM_NFORMAT, SFRM_FCOLOR, SFRM_BCOLOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const GridLayoutRow &row = rows[i];
        // Values are bound by position, so this list must keep the order of the INSERT columns.
        // The index becomes SFRM_POZ, counted from 0. Longer texts are cut to their limit: a
        // caption of 130 characters keeps its first 125.
        for (const QVariant &value :
             {QVariant(core::boundKey(key, kLayoutKeyWidth)), QVariant(double(i)),
              storedText(row.caption.left(kLayoutTextWidth)),
              storedText(row.field.left(kLayoutTextWidth)), QVariant(double(row.width)),
              QVariant(row.alignment), storedText(row.numberFormat.left(kLayoutFormatWidth)),
              QVariant(row.foreColor), QVariant(row.backColor)})
            q.addBindValue(value);
        if (!q.exec())
            return layoutFailure(failed, q);
    }
    // A commit is not run through `q`, so its error is taken from the connection.
    if (!transaction.commit())
        return core::Failure{failed, db.Connection().lastError().text()};
    return {};
}

core::Status resetGridLayout(core::SyLibClsDataBase &db, const QString &key)
{
    core::SqlStatement q(db);
    if (!deleteLayout(q, key))
        return layoutFailure(u"Brisanje izgleda tablice nije uspjelo!"_s, q);
    return {};
}

} // namespace zorvu::common
