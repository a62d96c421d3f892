#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>
#include <core/engine/tabledef.h>

#include <QList>
#include <QString>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {

// Filter modes of a grid's filter bar: 0 contains, 1 begins with; any other value means the
// workstation's OptFilterText.
namespace GridFilterMode {
constexpr int Contains = 0;
constexpr int BeginsWith = 1;
constexpr int Workstation = 3;
} // namespace GridFilterMode

// One filter box of a grid: the bound field and the text as typed.
struct GridFilterBox
{
    QString field;
    QString text;
};

// The recordset filter text of a filter bar. Text fields give LIKE conditions (contains, or
// begins with in mode 1; long text always contains), dates "= #date#" once the box holds a
// full date of at most 10 characters, other types "= value"; conditions are joined by AND.
// Every typed value reaches the filter as one literal (quotes doubled), never as filter
// syntax: a value that is not a plain number goes in quotes, so the recordset rejects it for a
// number field. A box whose field the recordset lacks takes the type of the box before it.
// The LIKE wildcards * and % typed into a box keep their meaning.
QString buildGridFilterText(const QList<GridFilterBox> &boxes,
                            const QList<core::RecordsetField> &fields, int mode, int optFilterText);

// One column of a saved grid layout (a row of SFRM).
struct GridLayoutRow
{
    QString caption;
    QString field;
    int width = 0; // twips; 99 or less hides the column
    int alignment = 0;
    QString numberFormat;
    // The column's text and background colours: kept with the layout, not applied.
    double foreColor = 0;
    double backColor = 0;
};

// The layout saved under `key` (padded to the key column's 20 characters), in column order;
// false when the table cannot be read. SFRM is made by its table definition, never here:
// the loader and the editor run it first (core::ensureGridLayoutTable). An unknown key
// gives true and no rows.
bool readGridLayout(core::SyLibClsDataBase &db, const QString &key,
                    std::vector<GridLayoutRow> *rows);
// Saves `rows` as the layout of `key` in one transaction: every row of the key is deleted,
// then one row per column in the given order, SFRM_POZ from 0, caption and field cut to 125
// characters, the width as given (0 for a hidden column). On failure nothing changes.
core::Status saveGridLayout(core::SyLibClsDataBase &db, const QString &key,
                            const std::vector<GridLayoutRow> &rows);
// Deletes the layout of `key`: the list shows its built-in columns when next built.
core::Status resetGridLayout(core::SyLibClsDataBase &db, const QString &key);

} // namespace zorvu::common
