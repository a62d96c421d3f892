/*
 * Holds the columns of a grid as rows of an in-memory recordset so that their layout can be edited
 * there. TmpRs991 creates the set, fillWorkSet loads it, moveWorkSetRow changes the order and
 * workSetRows turns it back into layout rows. Columns that must not appear in the editor are taken
 * out of the row list with takeWithheldRows and returned to their places with putBackWithheldRows.
 * offeredFields supplies the column names of a table.
 */
#include "layouteditor.h"

#include <core/engine/identifiers.h>
#include <core/engine/sylibclsdatabase.h>

#include <algorithm>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
namespace FieldType = core::FieldType;

namespace {

// These widths define the text fields and also cut the values in fillWorkSet, so both uses stay in
// step when one is changed.
constexpr int TextWidth = 125;
constexpr int FormatWidth = 20;

// The fields a column's values move with when it changes place; SFRM_POZ stays.
const QStringList &movedFields()
{
    // A new field of the work set that belongs to the column has to be added here too, or it stays
    // behind when the column moves.
    static const QStringList fields = {u"SFRM_CAP"_s,   u"SFRM_FLD"_s,     u"SFRM_WIDTH"_s,
                                       u"SFRM_ALIGN"_s, u"SFRM_NFORMAT"_s, u"SFRM_FCOLOR"_s,
                                       u"SFRM_BCOLOR"_s};
    return fields;
}

// Reads the set's last error, so it has to be called before anything else is done with the set.
core::Failure refused(const core::Recordset &set, const QString &what)
{
    return core::unexpectedFailure(what + u": "_s + set.lastError().description);
}

} // namespace

core::Status TmpRs991(core::Recordset &set)
{
    const std::pair<const char16_t *, std::pair<int, int>> fields[] = {
        {u"SFRM_POZ", {FieldType::Single, 0}},
        {u"SFRM_CAP", {FieldType::Text, TextWidth}},
        {u"SFRM_FLD", {FieldType::Text, TextWidth}},
        {u"SFRM_WIDTH", {FieldType::Single, 0}},
        {u"SFRM_ALIGN", {FieldType::Integer, 0}},
        {u"SFRM_NFORMAT", {FieldType::Text, FormatWidth}},
        {u"SFRM_FCOLOR", {FieldType::Single, 0}},
        {u"SFRM_BCOLOR", {FieldType::Single, 0}}};
    // The fields are appended while the set is still closed; openInMemory then opens it with this
    // structure.
    for (const auto &[name, type] : fields)
        if (!set.appendField(QString::fromUtf16(name), type.first, type.second, true))
            return refused(set, QString::fromUtf16(name));
    if (!set.openInMemory())
        return refused(set, u"openInMemory"_s);
    return {};
}

core::Status fillWorkSet(core::Recordset &set, const std::vector<common::GridLayoutRow> &columns)
{
    int position = 0;
    for (const common::GridLayoutRow &column : columns) {
        ++position;
        // The chain stops at the first refused step. A float holds whole numbers exactly up to
        // 16777216, so a 24-bit colour, at most 16777215, keeps its value.
        const bool ok = set.addNew() && set.setValue(u"SFRM_POZ"_s, float(position)) &&
                        set.setValue(u"SFRM_CAP"_s, column.caption.left(TextWidth)) &&
                        set.setValue(u"SFRM_FLD"_s, column.field.left(TextWidth)) &&
                        set.setValue(u"SFRM_WIDTH"_s, float(column.width)) &&
                        set.setValue(u"SFRM_ALIGN"_s, column.alignment) &&
                        set.setValue(u"SFRM_NFORMAT"_s, column.numberFormat.left(FormatWidth)) &&
                        set.setValue(u"SFRM_FCOLOR"_s, float(column.foreColor)) &&
                        set.setValue(u"SFRM_BCOLOR"_s, float(column.backColor)) && set.update();
        if (!ok) {
            // The failure is built before cancelUpdate, while the error still belongs to the
            // refused step. Rows added earlier remain in the set.
            const core::Failure failure = refused(set, column.field);
            set.cancelUpdate();
            return failure;
        }
    }
    set.moveFirst();
    return {};
}

// Reads by row index and leaves the current row where it is. SFRM_POZ is not returned, since the
// order of the result already expresses it.
std::vector<common::GridLayoutRow> workSetRows(const core::Recordset &set)
{
    std::vector<common::GridLayoutRow> rows;
    const auto field = [&set](const char16_t *name) {
        return set.fieldIndex(QString::fromUtf16(name));
    };
    const int cap = field(u"SFRM_CAP"), fld = field(u"SFRM_FLD"), width = field(u"SFRM_WIDTH"),
              align = field(u"SFRM_ALIGN"), format = field(u"SFRM_NFORMAT"),
              fore = field(u"SFRM_FCOLOR"), back = field(u"SFRM_BCOLOR");
    for (int row = 0; row < set.viewRowCount(); ++row) {
        const auto value = [&](int index) { return set.valueAt(row, index); };
        // The width is stored as a fraction but the layout needs a whole number, so 12.5 becomes
        // 13.
        rows.push_back({value(cap).toString(), value(fld).toString(),
                        qRound(value(width).toDouble()), value(align).toInt(),
                        value(format).toString(), value(fore).toDouble(), value(back).toDouble()});
    }
    return rows;
}

// Swaps the values of two rows instead of moving a row: with the first row current and a step of
// 1, the row at position 1 takes the values of position 2 and the reverse. A step past either end,
// or no current row, returns false before anything is written.
bool moveWorkSetRow(core::Recordset &set, int step)
{
    const int row = set.currentViewRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= set.viewRowCount())
        return false;
    // Both rows are read before the first write, which would otherwise destroy the values the
    // other row needs.
    QVariantList mine, theirs;
    for (const QString &name : movedFields()) {
        const int index = set.fieldIndex(name);
        mine << set.valueAt(row, index);
        theirs << set.valueAt(other, index);
    }
    const auto write = [&set](const QVariantList &values) {
        for (int i = 0; i < movedFields().size(); ++i)
            if (!set.setValue(movedFields().at(i), values.at(i)))
                return false;
        return set.update();
    };
    if (!write(theirs)) {
        set.cancelUpdate();
        return false;
    }
    // Absolute positions count from 1 and view rows from 0, so view row 1 is position 2. The move
    // also leaves the shifted column current, and a repeated call carries it further.
    set.setAbsolutePosition(other + 1);
    if (!write(mine)) {
        set.cancelUpdate();
        return false;
    }
    return true;
}

// Each withheld row is stored with its index in the full list, not in the shortened one. From A,
// B, C, D with B and D withheld, rows becomes A, C and the result holds B at 1 and D at 3. Field
// names match regardless of case.
WithheldRows takeWithheldRows(std::vector<common::GridLayoutRow> &rows, const QStringList &fields)
{
    WithheldRows withheld;
    std::vector<common::GridLayoutRow> kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (fields.contains(rows[i].field, Qt::CaseInsensitive))
            withheld.emplace_back(i, rows[i]);
        else
            kept.push_back(rows[i]);
    }
    rows = std::move(kept);
    return withheld;
}

// The list may have become shorter in the meantime, so a place past the end is cut to the end:
// with only A left, B goes in at 1 and D, stored at 3, at 2, giving A, B, D.
void putBackWithheldRows(std::vector<common::GridLayoutRow> &rows, const WithheldRows &withheld)
{
    // The places ascend, so each earlier insertion already stands where it belongs.
    for (const auto &[place, row] : withheld)
        rows.insert(rows.begin() + qsizetype(std::min(place, rows.size())), row);
}

QStringList offeredFields(core::SyLibClsDataBase &db, const QString &table)
{
    QStringList names;
    core::TableStruct columns;
    // The name is checked before it reaches the database. An invalid name, a missing table and
    // unreadable columns all give an empty list, which the caller cannot tell apart.
    if (!core::isValidTableName(table) || !db.DatabaseTable_Exist(table) ||
        !db.DatabaseTable_Columns(table, &columns))
        return names;
    for (const auto &column : columns)
        names << column.name;
    return names;
}

} // namespace zorvu::pickers
