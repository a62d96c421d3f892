#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class CompanySettings;
class Recordset;
} // namespace zorvu::core

namespace zorvu::pickers {

// An alignment a layout leaves at the grid's default.
constexpr int DefaultAlignment = -1;

// One test of a setting read by its name (CompanySettings::get): the setting's value as text
// equals, or differs from, `value` (an empty value: an empty text); `Less` and `Greater`
// compare as whole numbers.
struct SettingTerm
{
    enum class Compare { Equal, NotEqual, Less, Greater };
    QString setting;
    Compare compare = Compare::Equal;
    QString value;
};

// What a column's condition decides.
enum class ColumnRule {
    Always,  // no condition
    Present, // the column exists only when the condition holds; those behind it move up
    Visible, // the column exists and is shown only when the condition holds
    Swap,    // when the condition holds, the column replaces the one before it, after the
             // sort choices were filled (they keep the replaced caption)
};

// Reads a condition cell: "-" for none, else terms joined by "&", each a setting's name, a
// sign ("=", "!=", "<", ">") and a value ("ScfgPosNapojnica=1&ScfgPosNapgot!=1",
// "ScfgTrgmaxlensifart>19"). Sets *ok false on a term without a sign or an unknown setting.
QList<SettingTerm> readSettingCondition(const QString &cell, bool *ok);

// Whether a name is a setting's (CompanySettings::get knows it).
bool settingKnown(const QString &name);

// Reads a rule cell: "-" (always), "present", "visible" or "swap".
ColumnRule readColumnRule(const QString &cell, bool *ok);

// Whether every term holds over the settings (null: the values of a settings object as made).
bool settingConditionHolds(const QList<SettingTerm> &terms, const core::CompanySettings *settings);

// The text of a setting by its name (null settings: as made).
QString settingText(const core::CompanySettings *settings, const QString &name);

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
    QList<SettingTerm> when;  // the condition of `rule`; all terms must hold
    ColumnRule rule = ColumnRule::Always;
    QList<SettingTerm> wrapWhen; // the text wraps only while these hold (empty: `wrap` says)
    QString backColorSetting;    // the cells' background is this colour setting's value
    qint64 backColor = -1;       // a stored colour number once planned; -1 the grid's own
    // Shown directly after the column bound to this field (the display position moves; the
    // column keeps its index).
    QString after;
};

// Reads a column from a row of a layout's column table: the layout's name in cell 0, then
// caption, field ("-" for none in both), width, cell and heading alignment, number format,
// value translation, check box, wrap (0, 1 or a condition) and cell-style request. False when
// a cell cannot be read.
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
    // The grid's switches: rows styled by the list's row rule, cell tips (each with the
    // condition it needs; empty: always).
    bool rowStyling = false;
    bool cellTips = false;
    QList<SettingTerm> cellTipsWhen;
    // The split's caption bar and its colour and the headings' colour (stored colour
    // numbers; -1 the grid's own).
    QString caption;
    qint64 captionColor = -1;
    qint64 headingColor = -1;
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
    // The company settings that the tables' conditions, colours and captions read by name
    // (null: the values of a settings object as made).
    const core::CompanySettings *settings = nullptr;
};

// The grid as a layout leaves it: its columns (visibility set by the hooks), the width of
// the columns it counts plus its margin (twips, without the record selector), its rows and
// the caption bar's text, cyan when `captionHighlighted`.
struct PickerGridPlan
{
    QList<PickerColumn> columns; // by index; `displayOrder` gives the screen's order
    QList<int> displayOrder;
    int contentWidth = 0;
    int rows = 20;
    int rowHeight = 0; // twips; 0 keeps the picker's
    QString caption;
    bool captionHighlighted = false;
    qint64 captionColor = -1; // stored colour numbers; -1 the grid's own
    qint64 headingColor = -1;
    bool rowStyling = false;
    bool cellTips = false;
};

// The columns in the order the screen shows them.
QList<PickerColumn> displayedColumns(const PickerGridPlan &plan);

// Runs a layout: its columns (those whose condition leaves them out dropped, the settings'
// colours, captions' "{Setting}" texts and display moves applied), its fit and its hook.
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
