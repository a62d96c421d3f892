#pragma once

#include <pickers/engine/pickerlayout.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class CompanySettings;
}

namespace zorvu::pickers {

// The caption of a transaction picker whose list code has no layout.
QString transactionDefaultCaption();

// A column of a transaction layout: the grid column, its condition on settings and where its
// caption comes from.
struct TransactionColumn
{
    PickerColumn column;    // its `when` and `rule` say when it shows
    QString captionSetting; // the caption is this setting's text
    bool divider = true;    // the fixed divider; false keeps the grid's default divider
};

// A built-in layout of the transaction picker, named after its procedure ("Setup_FOSTXXXX"):
// the list code it serves, the window caption, the columns and the sort choice it starts
// with; where a list needs one, a named hook runs after the sort choice was selected.
struct TransactionLayout
{
    QString name;
    QString listCode;
    QString caption;
    QList<TransactionColumn> columns;
    int firstSort = 0;
    QString hook;
};

// The transaction picker's layouts, read once from the tables shipped with the program.
class TransactionLayoutRegistry
{
public:
    static const TransactionLayoutRegistry &instance();

    // The layout of a list code (compared exactly, letter case included); null for a code
    // without one.
    const TransactionLayout *forListCode(const QString &listCode) const;
    const std::vector<TransactionLayout> &layouts() const { return m_layouts; }
    // What was wrong in the tables (a sound build has nothing).
    const QStringList &problems() const { return m_problems; }

private:
    TransactionLayoutRegistry();

    std::vector<TransactionLayout> m_layouts;
    QStringList m_problems;
};

// What the layouts read besides their tables: the company's settings (null: the values of a
// settings object as made, before a company's reset or load) and the logged-in user's type.
struct TransactionLayoutContext
{
    const core::CompanySettings *settings = nullptr;
    int userType = -1;
};

// The grid and window as a layout leaves them: the caption, the columns, the sort choices
// (the captions of all columns as they were when the choices were filled, hidden ones
// included, so that choice N is column N), the choice selected first (-1 for none) and
// whether the list then moves to its last row.
struct TransactionGridPlan
{
    QString caption;
    QList<PickerColumn> columns;
    QStringList sortChoices;
    int firstSort = -1;
    bool openOnLastRow = false;
};

// Runs a layout (null: no layout) over the grid's starting columns: a list without a layout
// keeps them, the default caption and no sort choice.
TransactionGridPlan planTransactionGrid(const TransactionLayout *layout,
                                        const QList<PickerColumn> &startingColumns,
                                        const TransactionLayoutContext &context = {});

// The transaction picker's window in twips on a screen of the given size: right-aligned and
// 9600 wide at first, all but 120 twips of the screen's height; a wider screen is then
// spanned in full from the top left.
struct TransactionWindowRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
TransactionWindowRect placeTransactionPicker(int screenWidth, int screenHeight);

} // namespace zorvu::pickers
