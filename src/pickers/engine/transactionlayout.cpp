/*
 * Reads the transaction picker's layouts from two tables in the program's resources and turns a
 * chosen layout into a plan of the grid. The registry loads the layout rows first and then the
 * column rows, because a column finds its layout by name. Rows that cannot be used are noted as
 * problems and passed over, so loading goes on. Planning then weighs the column conditions against
 * the settings in the context, and a named hook may alter the finished plan. The window's
 * placement is worked out separately, from the screen size alone.
 */
#include "transactionlayout.h"

#include <schema/engine/sy_table_init.h>

#include <core/engine/companysettings.h>

#include <QHash>

#include <algorithm>
#include <functional>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;

namespace {

// Twips, like the two gaps below.
constexpr int DesignWidth = 9600;
constexpr int BottomGap = 120;
constexpr int RightGap = 240;

constexpr QStringView None = u"-";

// Reads a 0/1 cell. Any other text reads as false and clears `ok`, which is never set back to true
// here, so several cells can be read in a row and checked once at the end. `ok` must hold a value
// before the call.
bool flag(const QString &cell, bool *ok)
{
    *ok = *ok && (cell == u"0"_s || cell == u"1"_s);
    return cell == u"1"_s;
}

QString contextText(const TransactionLayoutContext &context, const QString &name)
{
    return settingText(context.settings, name);
}

bool holds(const QList<SettingTerm> &terms, const TransactionLayoutContext &context)
{
    return settingConditionHolds(terms, context.settings);
}

using LayoutHook = std::function<void(TransactionGridPlan &, const TransactionLayoutContext &)>;

// The steps a table cannot say, run after the first sort choice was selected.
const QHash<QString, LayoutHook> &transactionHooks()
{
    // The keys are the names that the hook cell of the layout table uses; renaming one here
    // without the table leaves that layout without its hook.
    static const QHash<QString, LayoutHook> all{
        // Under customer profile 2 cashiers and service technicians see no amounts, only the
        // tips; the hidden columns keep their sort choices.
        {u"amounts_hidden_from_cashiers"_s,
         [](TransactionGridPlan &plan, const TransactionLayoutContext &context) {
             static const QStringList amounts{u"TMP_VSP"_s,  u"TMP_MPVSP"_s, u"TMP_PGOT"_s,
                                              u"TMP_PKAR"_s, u"TMP_PCEK"_s,  u"TMP_PVIR"_s,
                                              u"TMP_POST"_s, u"TMP_PVRA"_s};
             // Both conditions must hold: profile text exactly "2" and user type 2 or 3. The
             // context's default user type of -1 therefore hides nothing.
             if (contextText(context, u"DcfgKor"_s) != u"2"_s ||
                 (context.userType != 2 && context.userType != 3))
                 return;
             for (PickerColumn &column : plan.columns)
                 if (amounts.contains(column.field))
                     column.visible = false;
         }},
        // The newest receipt is the one wanted most: the list opens on its last row.
        {u"open_on_last_row"_s,
         [](TransactionGridPlan &plan, const TransactionLayoutContext &) {
             plan.openOnLastRow = true;
         }},
        // Customer profile 1 keeps the order the caller's rows come in.
        {u"unsorted_under_profile_1"_s,
         [](TransactionGridPlan &plan, const TransactionLayoutContext &context) {
             // Overrides the first sort choice taken from the table, which works only because
             // hooks run after that choice was set. The sort choices themselves remain on offer.
             if (contextText(context, u"DcfgKor"_s) == u"1"_s)
                 plan.firstSort = -1;
         }},
    };
    return all;
}

} // namespace

QString transactionDefaultCaption()
{
    return u"Transakcije"_s;
}

const TransactionLayoutRegistry &TransactionLayoutRegistry::instance()
{
    // Built on the first call and constant from then on, so the layout pointers handed out stay
    // valid while the program runs.
    static const TransactionLayoutRegistry registry;
    return registry;
}

// Fills the layouts, then their columns, then checks each first sort choice. The two hashes are
// needed only while loading: `byName` gives a layout's index in `m_layouts`, `codeOwner` the
// layout that already claimed a list code.
TransactionLayoutRegistry::TransactionLayoutRegistry()
{
    QHash<QString, std::size_t> byName;
    QHash<QString, QString> codeOwner;
    for (const QStringList &row :
         schema::seedResourceRows(u":/pickers/transactionlayouts.tsv"_s, 5)) {
        TransactionLayout layout;
        bool ok = false;
        layout.name = row.at(0);
        layout.listCode = row.at(1);
        layout.caption = row.at(2);
        layout.firstSort = row.at(3).toInt(&ok);
        layout.hook = row.at(4) == None ? QString() : row.at(4);
        // A rejected layout never enters `byName`, so its column rows are reported as problems
        // further down too.
        if (!ok || layout.name.isEmpty() || layout.listCode.isEmpty() ||
            byName.contains(layout.name) || layout.firstSort < 0) {
            m_problems << u"transactionlayouts.tsv: "_s + row.join(u'\t');
            continue;
        }
        // An unknown hook is only reported: the layout is still kept, and planning skips the hook
        // it cannot find.
        if (!layout.hook.isEmpty() && !transactionHooks().contains(layout.hook))
            m_problems << layout.name + u": unknown hook "_s + layout.hook;
        // The first layout to name a list code keeps it; a later one is dropped, so a code leads
        // to one layout at most.
        if (codeOwner.contains(layout.listCode)) {
            m_problems << layout.listCode + u": given by "_s + codeOwner.value(layout.listCode) +
                              u" and "_s + layout.name;
            continue;
        }
        codeOwner.insert(layout.listCode, layout.name);
        // The size before the append is the index the layout is about to get. Both hashes must be
        // filled before the move below, which gives the name away.
        byName.insert(layout.name, m_layouts.size());
        m_layouts.push_back(std::move(layout));
    }
    for (const QStringList &row :
         schema::seedResourceRows(u":/pickers/transactioncolumns.tsv"_s, 16)) {
        TransactionColumn column;
        bool ok = readPickerColumn(row, &column.column);
        column.column.readOnly = flag(row.at(11), &ok);
        column.column.negativeRed = flag(row.at(12), &ok);
        column.divider = flag(row.at(13), &ok);
        column.column.when = readSettingCondition(row.at(14), &ok);
        column.column.rule = readColumnRule(row.at(15), &ok);
        // A caption "@Name" is the text of that setting.
        if (column.column.caption.startsWith(u'@')) {
            column.captionSetting = column.column.caption.mid(1);
            column.column.caption.clear();
            ok = ok && settingKnown(column.captionSetting);
        }
        // A condition and a rule belong together: a column with the rule Always must have no
        // condition, and one with any other rule must have one.
        ok = ok && column.column.when.isEmpty() == (column.column.rule == ColumnRule::Always);
        const auto owner = byName.constFind(row.at(0));
        // The owner is tested before it is dereferenced. A Swap row stands for the column before
        // it, so it cannot be the first of its layout; the order of the table's rows matters.
        if (!ok || owner == byName.constEnd() ||
            (column.column.rule == ColumnRule::Swap && m_layouts[*owner].columns.isEmpty())) {
            m_problems << u"transactioncolumns.tsv: "_s + row.join(u'\t');
            continue;
        }
        m_layouts[*owner].columns.append(column);
    }
    for (const TransactionLayout &layout : m_layouts) {
        // Swap entries add no column of their own and so no sort choice. With three columns and
        // one swap, the first sort choice may be 0 to 2.
        const auto counted = std::count_if(
            layout.columns.begin(), layout.columns.end(),
            [](const TransactionColumn &c) { return c.column.rule != ColumnRule::Swap; });
        if (layout.firstSort >= counted)
            m_problems << layout.name + u": no column for the first sort choice"_s;
    }
}

const TransactionLayout *TransactionLayoutRegistry::forListCode(const QString &listCode) const
{
    for (const TransactionLayout &layout : m_layouts)
        if (layout.listCode == listCode)
            return &layout;
    return nullptr;
}

// Works in a fixed order: columns, leftover starting columns, sort choices, swaps, first sort
// choice, hook. Moving the swaps ahead of the sort choices would change the captions on offer, and
// an earlier hook would have its first sort choice overwritten.
TransactionGridPlan planTransactionGrid(const TransactionLayout *layout,
                                        const QList<PickerColumn> &startingColumns,
                                        const TransactionLayoutContext &context)
{
    TransactionGridPlan plan;
    if (!layout) {
        plan.caption = transactionDefaultCaption();
        plan.columns = startingColumns;
        return plan;
    }
    plan.caption = layout->caption;
    // The layout fills the two starting columns and adds the rest after them; a column whose
    // condition fails is left out, the ones behind it moving up.
    QList<std::pair<const TransactionColumn *, qsizetype>> swaps;
    // Swaps are only collected here, with the position they apply to, and carried out once the
    // sort choices are filled.
    for (qsizetype i = 0; i < layout->columns.size(); ++i) {
        const TransactionColumn &entry = layout->columns.at(i);
        if (entry.column.rule == ColumnRule::Swap) {
            // It stands for the column before it, when that one exists.
            if (i > 0 && !plan.columns.isEmpty() &&
                plan.columns.last().field == layout->columns.at(i - 1).column.field)
                swaps.append({&entry, plan.columns.size() - 1});
            continue;
        }
        // Only Present removes a column when its condition fails; Visible keeps it in place but
        // hidden, so positions after it do not shift.
        if (entry.column.rule == ColumnRule::Present && !holds(entry.column.when, context))
            continue;
        PickerColumn column = entry.column;
        if (!entry.captionSetting.isEmpty())
            column.caption = contextText(context, entry.captionSetting);
        if (entry.column.rule == ColumnRule::Visible)
            column.visible = holds(entry.column.when, context);
        plan.columns << column;
    }
    // A layout with fewer columns than the grid starts with leaves the rest as they were: one
    // planned column over two starting ones keeps the second starting column.
    for (qsizetype i = plan.columns.size(); i < startingColumns.size(); ++i)
        plan.columns << startingColumns.at(i);
    for (const PickerColumn &column : std::as_const(plan.columns))
        plan.sortChoices << column.caption;
    // The replacement takes the same position, so the sort choice there still points at it, under
    // the caption of the column it replaced.
    for (const auto &[entry, at] : std::as_const(swaps))
        if (holds(entry->column.when, context))
            plan.columns[at] = entry->column;
    // Checked again although loading did so, since failed Present conditions can leave fewer
    // columns than the table lists. A choice of 2 with only two columns left becomes -1, no
    // choice.
    plan.firstSort = layout->firstSort < plan.sortChoices.size() ? layout->firstSort : -1;
    if (!layout->hook.isEmpty())
        if (const auto hook = transactionHooks().constFind(layout->hook);
            hook != transactionHooks().constEnd())
            (*hook)(plan, context);
    return plan;
}

// On a screen 20000 wide and 15000 high, the left edge is first 10160 (20000 - 9600 - 240); as the
// screen is wider than 9600, the window then becomes 20000 wide at left 0. The height stays 14880.
TransactionWindowRect placeTransactionPicker(int screenWidth, int screenHeight)
{
    TransactionWindowRect r;
    r.width = DesignWidth;
    r.height = screenHeight - BottomGap;
    r.left = screenWidth - r.width - RightGap;
    r.top = 0;
    if (screenWidth > r.width) {
        r.width = screenWidth;
        r.left = (screenWidth - r.width) / 2;
        r.top = 0;
    }
    return r;
}

} // namespace zorvu::pickers
