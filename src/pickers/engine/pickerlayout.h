#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::pickers {

// An alignment a layout leaves at the grid's default.
constexpr int DefaultAlignment = -1;

// One column of a built-in picker layout: what the grid shows and how.
struct PickerColumn
{
    QString caption;
    QString field;
    int width = 0;                    // twips
    int alignment = DefaultAlignment; // 0 left, 1 right, 2 centre
    int headingAlignment = DefaultAlignment;
    QString numberFormat;
    QList<QPair<QString, QString>> values; // stored value -> text shown in its place
    bool checkBox = false;                 // a 0/1 flag shown as a box that only displays
    bool wrap = false;
    bool cellStyle = false; // asks for the per-cell style event of a list's display rules
    bool visible = true;
    bool readOnly = true;     // only a row-mark column may be changed in place
    bool negativeRed = false; // cells whose shown text holds "-" are drawn red
};

// Reads a column from a row of a layout's column table: the layout's name in cell 0, then
// caption, field, width, cell and heading alignment, number format, value translation,
// check box, wrap and cell-style request. False when a cell cannot be read.
bool readPickerColumn(const QStringList &row, PickerColumn *column);

// A built-in layout of the code-list picker, named after its procedure ("Setup_DZEM"): the
// list codes it serves, its columns, how the grid is fitted to them and, where a list needs
// one, a named hook for what a table cannot say (a column that depends on a setting, a
// caption read from the list).
struct PickerLayout
{
    QString name;
    QStringList listCodes;
    QList<PickerColumn> columns;
    int summedColumns = 0; // leading columns whose widths make the grid's width; 0 all
    int margin = 0;        // twips added to the summed widths
    int rows = 20;         // the grid's height in rows
    int rowHeight = 0;     // twips; 0 keeps the row height the picker starts with
    QString hook;
};

// The built-in layouts, read once from the layout tables shipped with the program.
class PickerLayoutRegistry
{
public:
    static const PickerLayoutRegistry &instance();

    // The layout of a list code (compared exactly); null for a code without one, whose grid
    // keeps its starting columns.
    const PickerLayout *forListCode(const QString &listCode) const;
    const std::vector<PickerLayout> &layouts() const { return m_layouts; }
    // What was wrong in the tables (a sound build has nothing): rows that could not be read,
    // columns of unknown layouts, list codes given twice, unknown hooks.
    const QStringList &problems() const { return m_problems; }

private:
    PickerLayoutRegistry();

    std::vector<PickerLayout> m_layouts;
    QStringList m_problems;
};

// What a layout's hooks read: company and system settings, the borrowed list and, for the
// chart of accounts, the texts of the analytics kinds (stored kind -> name).
struct PickerLayoutContext
{
    int DcfgPnRelacija = 2;
    int DcfgTrgPartOrder = 2;
    int DcfgTrgParSn = 0;
    int ScfgTrgotpad = 0;
    int ScfgTrgpesticidi = 0;
    int DcfgDrz = 1;
    QList<QPair<QString, QString>> analyticsKinds{};
    const core::Recordset *recordset = nullptr;
};

// The grid as a layout leaves it: its columns (visibility set by the hooks), the width of
// the columns it counts plus its margin (twips, without the record selector), its rows and
// the caption bar's text, cyan when `captionHighlighted`.
struct PickerGridPlan
{
    QList<PickerColumn> columns;
    int contentWidth = 0;
    int rows = 20;
    int rowHeight = 0; // twips; 0 keeps the picker's
    QString caption;
    bool captionHighlighted = false;
};

// Runs a layout: its columns, its fit and its hook.
PickerGridPlan planPickerGrid(const PickerLayout &layout, const PickerLayoutContext &context);

// The grid's size in twips once laid out: the planned width plus the record-selector column,
// the planned rows times the row height (the plan's own when it sets one).
struct PickerGridSize
{
    int width = 0;
    int height = 0;
};
PickerGridSize fitPickerGrid(const PickerGridPlan &plan, int recordSelectorTwips,
                             int rowHeightTwips);

// The amount columns of the chart of accounts, shown only once its balances are computed.
const QStringList &accountAmountFields();

// The caption of the currency list: none for an empty list; "#" when the current (else the
// first) row's DVAL_DAT is empty; otherwise "TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: " and the
// date of the stored yyyymmdd text as dd.mm.yyyy (`highlighted` set for the cyan bar).
// Returns false when the list gives no caption.
bool rateListCaption(const core::Recordset &rs, QString *caption, bool *highlighted);

} // namespace zorvu::pickers
