/*
 * Reads the pickers' grid layouts from two shipped tab-separated tables and turns one of them into
 * a grid plan for the company's settings. The registry parses the tables once, on first use, and
 * collects rejected rows as problems instead of stopping. planPickerGrid then chooses the columns,
 * sums the width, runs the layout's named hook and works out the display order, in that sequence,
 * because a hook may remove, swap or rename columns. displayedColumns and fitPickerGrid work from
 * the finished plan.
 */
#include "pickerlayout.h"

#include <core/engine/companysettings.h>
#include <core/engine/recordset.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include <functional>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;

namespace {

// A table cell that holds nothing.
const QString NoValue = u"-"_s;

using Hook = std::function<void(PickerGridPlan &, const PickerLayoutContext &)>;

// Matches the field name case-blind and changes every column on that field; a field the plan lacks
// changes nothing.
void setVisible(PickerGridPlan &plan, const QString &field, bool visible)
{
    for (PickerColumn &column : plan.columns)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            column.visible = visible;
}

// With DCFG_PN_RELACIJA 2 a route is one row with its description; otherwise it has its
// places "from" and "to". The grid's width keeps room for all of them.
void routeColumns(PickerGridPlan &plan, const PickerLayoutContext &context)
{
    const bool described = context.DcfgPnRelacija == 2;
    setVisible(plan, u"DREL_NAZ"_s, described);
    setVisible(plan, u"DREL_OD"_s, !described);
    setVisible(plan, u"DREL_DO"_s, !described);
}

void rateListHook(PickerGridPlan &plan, const PickerLayoutContext &context)
{
    // The result can be ignored: when rateListCaption returns false it has written nothing, and
    // the caption from the layout stays.
    if (context.recordset)
        rateListCaption(*context.recordset, &plan.caption, &plan.captionHighlighted);
}

// Starting from a later index lets a caller pass over an earlier column on the same field, as
// partnerColumns does with the full name.
qsizetype columnOf(const PickerGridPlan &plan, const QString &field, qsizetype from = 0)
{
    for (qsizetype i = from; i < plan.columns.size(); ++i)
        if (plan.columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An index of -1 is accepted, so the result of columnOf can be passed straight in.
void removeColumn(PickerGridPlan &plan, qsizetype index)
{
    if (index >= 0)
        plan.columns.removeAt(index);
}

// The partner list by the company's settings. The table holds every column the settings can
// ask for, the full name first and again after "A"; the grid's width is already summed from
// the first five, which no setting removes, so it is the same in every variant.
void partnerColumns(PickerGridPlan &plan, const PickerLayoutContext &context)
{
    if (plan.columns.size() < 2)
        return;
    // With 1 the first column turns into the short name and the later PART_NAZ column stays beside
    // it. Otherwise the first column keeps the full name, and the search from index 1 removes the
    // repeated one.
    if (context.DcfgTrgParSn == 1) {
        plan.columns[0].caption = u"Skr.naziv partnera"_s;
        plan.columns[0].field = u"PART_SN"_s;
    } else {
        removeColumn(plan, columnOf(plan, u"PART_NAZ"_s, 1));
    }
    if (context.DcfgTrgPartOrder != 2)
        plan.columns.swapItemsAt(0, 1);
    if (context.ScfgTrgotpad != 1) {
        removeColumn(plan, columnOf(plan, u"PART_OTPAD_PARSTR"_s));
        removeColumn(plan, columnOf(plan, u"PART_OTPAD_EONTO_AKTIVAN"_s));
    }
    if (context.ScfgTrgpesticidi != 1)
        removeColumn(plan, columnOf(plan, u"PART_SRB"_s));
    if (context.DcfgDrz == 2 || context.DcfgDrz == 3) {
        if (const qsizetype mbr = columnOf(plan, u"PART_MBR"_s); mbr >= 0)
            plan.columns[mbr].caption = u"MB/JIB"_s;
        // These two are hidden, not removed, so they keep their places in the plan.
        setVisible(plan, u"PART_OIB"_s, false);
        setVisible(plan, u"PART_PDVID"_s, false);
    }
}

// The chart of accounts: the analytics kinds by name (0 shows nothing, a kind without a name
// its number) and no amounts until the balances are computed.
void accountColumns(PickerGridPlan &plan, const PickerLayoutContext &context)
{
    if (const qsizetype kind = columnOf(plan, u"FKON_ANA"_s); kind >= 0) {
        // The blank for "0" goes in first and a "0" entry from the context is skipped, so no name
        // can show for it.
        QList<QPair<QString, QString>> values{{u"0"_s, QString()}};
        for (const auto &entry : context.analyticsKinds)
            if (entry.first != u"0"_s)
                values << entry;
        plan.columns[kind].values = values;
    }
    for (const QString &field : accountAmountFields())
        setVisible(plan, field, false);
}

// The keys are the hook names used in layouts.tsv. A new hook needs its entry here: the registry
// reports a name it does not find, and planPickerGrid then builds the plan without a hook.
const QHash<QString, Hook> &hooks()
{
    static const QHash<QString, Hook> table = {
        {u"route_columns"_s, routeColumns},
        {u"rate_list_caption"_s, rateListHook},
        {u"partner_columns"_s, partnerColumns},
        {u"account_columns"_s, accountColumns},
    };
    return table;
}

// Sets the flag outright, to true as well as to false, unlike flagCell and countCell, which can
// only lower it. Callers therefore pass a separate flag and merge it, or an earlier failure in the
// row would be wiped out.
int alignmentCell(const QString &text, bool *ok)
{
    if (text == NoValue) {
        *ok = true;
        return DefaultAlignment;
    }
    const int value = text.toInt(ok);
    *ok = *ok && value >= 0 && value <= 2;
    return value;
}

QList<QPair<QString, QString>> valuesCell(const QString &text, bool *ok)
{
    QList<QPair<QString, QString>> values;
    *ok = true;
    if (text == NoValue)
        return values;
    // "0=No;1=Yes" gives two pairs. Each entry is cut at its first "=", so "a=b=c" reads as "a"
    // and "b=c"; one entry without "=" fails the whole cell.
    for (const QString &pair : text.split(u';')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0) {
            *ok = false;
            return {};
        }
        values.append({pair.left(equals), pair.mid(equals + 1)});
    }
    return values;
}

bool flagCell(const QString &text, bool *ok)
{
    *ok = *ok && (text == u"0"_s || text == u"1"_s);
    return text == u"1"_s;
}

// A whole number of a table cell that may not be negative.
int countCell(const QString &text, bool *ok)
{
    // toInt overwrites the flag it is given, so it gets a local one and the caller's flag keeps
    // any earlier failure.
    bool fine = false;
    const int value = text.toInt(&fine);
    *ok = *ok && fine && value >= 0;
    return value;
}

// The rows of a shipped table whose cells number one of `widths`, in file order; cells a
// shorter row lacks are filled with "-". A row of another width goes to `problems`.
QList<QStringList> tableRows(const QString &path, const QList<qsizetype> &widths,
                             QStringList *problems)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // `widths` must not be empty, because the largest element is dereferenced.
    const qsizetype widest = *std::max_element(widths.begin(), widths.end());
    // The first line of the file is passed over; rows count from the second.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList cells = lines.at(i).split(u'\t');
        if (!widths.contains(cells.size())) {
            // A stray or missing tab would otherwise drop the row, and a column with it.
            if (!lines.at(i).trimmed().isEmpty())
                *problems << path.section(u'/', -1) + u": "_s + lines.at(i);
            continue;
        }
        // With widths 7 and 11, a row of 7 cells gets four "-" cells, so the readers can index up
        // to cell 10 without asking which form the row had.
        while (cells.size() < widest)
            cells << NoValue;
        rows << cells;
    }
    return rows;
}

// "0,255,0" as a stored colour number (red lowest); -1 for "-".
qint64 colourCell(const QString &text, bool *ok)
{
    if (text == NoValue)
        return -1;
    const QStringList parts = text.split(u',');
    bool fine = parts.size() == 3;
    qint64 colour = 0;
    for (qsizetype i = 0; fine && i < 3; ++i) {
        const int part = parts.at(i).toInt(&fine);
        fine = fine && part >= 0 && part <= 255;
        // The first part lands in the lowest byte: "255,0,0" gives 255 and "0,255,0" gives 255 *
        // 256 = 65280. The loop stops at the first part outside 0 to 255.
        colour |= qint64(part) << (8 * i);
    }
    *ok = *ok && fine;
    return colour;
}

// The grid's switches: "rowstyle", "tips" or "tips:<condition>", joined by ",".
void readGridSwitches(const QString &cell, PickerLayout *layout, bool *ok)
{
    if (cell == NoValue)
        return;
    // The cell is split at commas before the condition is read, so a condition after "tips:"
    // cannot itself contain a comma.
    for (const QString &entry : cell.split(u',')) {
        const qsizetype colon = entry.indexOf(u':');
        // Without a colon the index is -1, and left(-1) gives the whole entry.
        const QString name = entry.left(colon);
        if (name == u"rowstyle"_s && colon < 0) {
            layout->rowStyling = true;
        } else if (name == u"tips"_s) {
            layout->cellTips = true;
            if (colon >= 0)
                layout->cellTipsWhen = readSettingCondition(entry.mid(colon + 1), ok);
        } else {
            *ok = false;
        }
    }
}

// A caption's "{Setting}" parts replaced by the settings' texts.
QString expandCaption(const QString &caption, const core::CompanySettings *settings)
{
    if (!caption.contains(u'{'))
        return caption;
    static const QRegularExpression part(u"\\{(\\w+)\\}"_s);
    QString text;
    qsizetype from = 0;
    // Each round copies the text between the previous match and this one, then the setting's text;
    // what follows the last match is added on return. Braces around anything but word characters
    // stay as written.
    for (auto it = part.globalMatch(caption); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += caption.mid(from, match.capturedStart() - from);
        text += settingText(settings, match.captured(1));
        from = match.capturedEnd();
    }
    return text + caption.mid(from);
}

// A default-made settings object serves two needs: settingKnown checks names from the tables
// against it before any company's settings are at hand, and settingText falls back to it when
// given null.
const core::CompanySettings &settingsAsMade()
{
    static const core::CompanySettings made;
    return made;
}

} // namespace

bool settingKnown(const QString &name)
{
    return settingsAsMade().get(name).isValid();
}

// Only ever lowers `ok`, so the caller must set it to true beforehand. A bad term is left out
// while the others are still returned, and a shorter list is a looser condition, so the result
// must not be used when `ok` is false.
QList<SettingTerm> readSettingCondition(const QString &cell, bool *ok)
{
    QList<SettingTerm> terms;
    if (cell == NoValue)
        return terms;
    static const QRegularExpression term(u"^(\\w+)(!=|=|<|>)(.*)$"_s);
    // "A=1&B<5" gives two terms that must both hold. The value runs to the end of its term and may
    // be empty, but it cannot contain "&".
    for (const QString &text : cell.split(u'&')) {
        const QRegularExpressionMatch match = term.match(text);
        if (!match.hasMatch() || !settingKnown(match.captured(1))) {
            *ok = false;
            continue;
        }
        static const QHash<QString, SettingTerm::Compare> signs{
            {u"="_s, SettingTerm::Compare::Equal},
            {u"!="_s, SettingTerm::Compare::NotEqual},
            {u"<"_s, SettingTerm::Compare::Less},
            {u">"_s, SettingTerm::Compare::Greater}};
        terms << SettingTerm{match.captured(1), signs.value(match.captured(2)), match.captured(3)};
    }
    return terms;
}

ColumnRule readColumnRule(const QString &cell, bool *ok)
{
    static const QHash<QString, ColumnRule> rules{{NoValue, ColumnRule::Always},
                                                  {u"present"_s, ColumnRule::Present},
                                                  {u"visible"_s, ColumnRule::Visible},
                                                  {u"swap"_s, ColumnRule::Swap}};
    const auto rule = rules.constFind(cell);
    *ok = *ok && rule != rules.constEnd();
    // An unknown word gives Always together with a false flag, so the flag is the only sign of the
    // error.
    return rule == rules.constEnd() ? ColumnRule::Always : *rule;
}

QString settingText(const core::CompanySettings *settings, const QString &name)
{
    return (settings ? *settings : settingsAsMade()).get(name).toString();
}

bool settingConditionHolds(const QList<SettingTerm> &terms, const core::CompanySettings *settings)
{
    // An empty list holds. Equality compares texts, so "1" and "01" differ, while less and greater
    // compare whole numbers, where a text that is no number counts as 0: "abc" is less than "1".
    return std::all_of(terms.begin(), terms.end(), [settings](const SettingTerm &term) {
        const QString text = settingText(settings, term.setting);
        switch (term.compare) {
        case SettingTerm::Compare::Equal:
            return text == term.value;
        case SettingTerm::Compare::NotEqual:
            return text != term.value;
        case SettingTerm::Compare::Less:
            return text.toLongLong() < term.value.toLongLong();
        case SettingTerm::Compare::Greater:
            return text.toLongLong() > term.value.toLongLong();
        }
        return false;
    });
}

bool readPickerColumn(const QStringList &row, PickerColumn *column)
{
    // Cells 1 to 10 are read here; cell 0, the name of the owning layout, is left to the registry.
    if (row.size() < 11)
        return false;
    bool ok = true;
    column->caption = row.at(1) == NoValue ? QString() : row.at(1);
    column->field = row.at(2) == NoValue ? QString() : row.at(2);
    column->width = countCell(row.at(3), &ok);
    bool cell = true;
    column->alignment = alignmentCell(row.at(4), &cell);
    ok = ok && cell;
    column->headingAlignment = alignmentCell(row.at(5), &cell);
    ok = ok && cell;
    column->numberFormat = row.at(6) == NoValue ? QString() : row.at(6);
    column->values = valuesCell(row.at(7), &cell);
    ok = ok && cell;
    column->checkBox = flagCell(row.at(8), &ok);
    // The wrap cell holds either a fixed flag or a condition. A condition is only stored here and
    // is evaluated in planPickerGrid, when the settings are known.
    if (row.at(9) == u"0"_s || row.at(9) == u"1"_s)
        column->wrap = row.at(9) == u"1"_s;
    else
        column->wrapWhen = readSettingCondition(row.at(9), &ok);
    column->cellStyle = flagCell(row.at(10), &ok);
    return ok;
}

const PickerLayoutRegistry &PickerLayoutRegistry::instance()
{
    static const PickerLayoutRegistry registry;
    return registry;
}

PickerLayoutRegistry::PickerLayoutRegistry()
{
    // Layouts are remembered by index, which stays good while m_layouts grows; a pointer to an
    // element might not.
    QHash<QString, std::size_t> byName;
    QHash<QString, QString> codeOwner;
    for (const QStringList &row : tableRows(u":/pickers/layouts.tsv"_s, {7, 11}, &m_problems)) {
        PickerLayout layout;
        bool ok = true;
        layout.name = row.at(0);
        layout.listCodes = row.at(1).split(u',');
        layout.summedColumns = countCell(row.at(2), &ok);
        layout.margin = countCell(row.at(3), &ok);
        layout.rows = countCell(row.at(4), &ok);
        layout.rowHeight = row.at(5) == NoValue ? 0 : countCell(row.at(5), &ok);
        layout.hook = row.at(6) == NoValue ? QString() : row.at(6);
        readGridSwitches(row.at(7), &layout, &ok);
        layout.caption = row.at(8) == NoValue ? QString() : row.at(8);
        layout.captionColor = colourCell(row.at(9), &ok);
        layout.headingColor = colourCell(row.at(10), &ok);
        // A row with a bad cell, an empty name or a name already taken is dropped whole, so of two
        // layouts with one name the first stays.
        if (!ok || layout.name.isEmpty() || byName.contains(layout.name)) {
            m_problems << u"layouts.tsv: "_s + row.join(u'\t');
            continue;
        }
        // An unknown hook is reported, but the layout is kept.
        if (!layout.hook.isEmpty() && !hooks().contains(layout.hook))
            m_problems << layout.name + u": unknown hook "_s + layout.hook;
        for (const QString &code : std::as_const(layout.listCodes)) {
            // A code claimed twice is reported and stays with the earlier layout, the same one
            // forListCode meets first.
            if (codeOwner.contains(code))
                m_problems << code + u": given by "_s + codeOwner.value(code) + u" and "_s +
                                  layout.name;
            else
                codeOwner.insert(code, layout.name);
        }
        // The size before push_back is the index the layout is about to get. The name has to be
        // used here, since the next step moves the layout away.
        byName.insert(layout.name, m_layouts.size());
        m_layouts.push_back(std::move(layout));
    }
    // The extended rows add: hidden, colour setting, condition, rule, the field shown before.
    for (const QStringList &row :
         tableRows(u":/pickers/layoutcolumns.tsv"_s, {11, 16}, &m_problems)) {
        PickerColumn column;
        bool ok = readPickerColumn(row, &column);
        column.visible = row.at(11) != u"1"_s;
        ok = ok && (row.at(11) == NoValue || row.at(11) == u"0"_s || row.at(11) == u"1"_s);
        column.backColorSetting = row.at(12) == NoValue ? QString() : row.at(12);
        ok = ok && (column.backColorSetting.isEmpty() || settingKnown(column.backColorSetting));
        column.when = readSettingCondition(row.at(13), &ok);
        column.rule = readColumnRule(row.at(14), &ok);
        column.after = row.at(15) == NoValue ? QString() : row.at(15);
        // Swap is a readable rule but not accepted in this table. A condition and a rule must also
        // come together: a condition under "-" would never be asked, and "present" or "visible"
        // without one would always hold.
        ok = ok && column.rule != ColumnRule::Swap &&
             column.when.isEmpty() == (column.rule == ColumnRule::Always);
        // Columns can only join a layout accepted above, so a rejected layout also turns its
        // column rows into problems.
        const auto owner = byName.constFind(row.at(0));
        if (!ok || owner == byName.constEnd()) {
            m_problems << u"layoutcolumns.tsv: "_s + row.join(u'\t');
            continue;
        }
        m_layouts[*owner].columns.append(column);
    }
}

// Gives null when no layout lists the code, compared case-sensitively. The layout belongs to the
// registry.
const PickerLayout *PickerLayoutRegistry::forListCode(const QString &listCode) const
{
    for (const PickerLayout &layout : m_layouts)
        if (layout.listCodes.contains(listCode))
            return &layout;
    return nullptr;
}

PickerGridPlan planPickerGrid(const PickerLayout &layout, const PickerLayoutContext &context)
{
    const core::CompanySettings *settings = context.settings;
    PickerGridPlan plan;
    // Each column is taken as a copy: the registry's layouts are shared by every plan, and the
    // settings may change visibility, wrapping, colour and caption.
    for (PickerColumn column : layout.columns) {
        // A Present column whose condition fails is left out altogether and takes no width; a
        // Visible one stays in the plan hidden and still counts towards it.
        if (column.rule == ColumnRule::Present && !settingConditionHolds(column.when, settings))
            continue;
        if (column.rule == ColumnRule::Visible)
            column.visible = settingConditionHolds(column.when, settings);
        if (!column.wrapWhen.isEmpty())
            column.wrap = settingConditionHolds(column.wrapWhen, settings);
        if (!column.backColorSetting.isEmpty())
            column.backColor = settingText(settings, column.backColorSetting).toLongLong();
        column.caption = expandCaption(column.caption, settings);
        plan.columns << column;
    }
    plan.rows = layout.rows;
    plan.rowHeight = layout.rowHeight;
    // 0 means all columns. Otherwise the count is capped by the columns left after the conditions:
    // with summedColumns 5 and 4 columns, 4 are summed.
    const qsizetype summed = layout.summedColumns > 0
                                 ? std::min<qsizetype>(layout.summedColumns, plan.columns.size())
                                 : plan.columns.size();
    for (qsizetype i = 0; i < summed; ++i)
        plan.contentWidth += plan.columns.at(i).width;
    plan.contentWidth += layout.margin;
    plan.rowStyling = layout.rowStyling;
    plan.cellTips = layout.cellTips && settingConditionHolds(layout.cellTipsWhen, settings);
    plan.caption = layout.caption;
    plan.captionColor = layout.captionColor;
    plan.headingColor = layout.headingColor;
    // The hook runs after the width is summed, so its removals do not narrow the grid, and before
    // the display order is built, because the order holds column indexes that a later removal
    // would shift.
    if (!layout.hook.isEmpty())
        if (const auto hook = hooks().constFind(layout.hook); hook != hooks().constEnd())
            (*hook)(plan, context);
    // Display moves, in column order; a move whose column to follow is missing leaves the
    // column where it stands.
    for (int i = 0; i < plan.columns.size(); ++i)
        plan.displayOrder << i;
    for (int i = 0; i < plan.columns.size(); ++i) {
        const QString &after = plan.columns.at(i).after;
        const qsizetype anchor = after.isEmpty() ? -1 : columnOf(plan, after);
        if (anchor < 0 || anchor == i)
            continue;
        // The column is taken out before its anchor's position is looked up, since taking it out
        // may shift the anchor. With four columns, moving column 3 behind column 0 turns 0,1,2,3
        // into 0,3,1,2.
        plan.displayOrder.removeOne(i);
        plan.displayOrder.insert(plan.displayOrder.indexOf(int(anchor)) + 1, i);
    }
    return plan;
}

QList<PickerColumn> displayedColumns(const PickerGridPlan &plan)
{
    // A plan whose display order does not cover its columns is shown in plain column order.
    if (plan.displayOrder.size() != plan.columns.size())
        return plan.columns;
    QList<PickerColumn> columns;
    for (const int index : plan.displayOrder)
        columns << plan.columns.at(index);
    return columns;
}

PickerGridSize fitPickerGrid(const PickerGridPlan &plan, int recordSelectorTwips,
                             int rowHeightTwips)
{
    // A plan row height of 0 means the caller's: 10 rows at 300 twips give a height of 3000.
    return {plan.contentWidth + recordSelectorTwips,
            plan.rows * (plan.rowHeight > 0 ? plan.rowHeight : rowHeightTwips)};
}

const QStringList &accountAmountFields()
{
    static const QStringList fields{u"FKON_DUG"_s, u"FKON_POT"_s, u"FKON_SAL"_s};
    return fields;
}

namespace {

// The date of year, month and day numbers the way a date serial counts them: a month or day
// beyond its range carries into the next, two-digit years fall in 1930 to 2029.
QDate serialDate(int year, int month, int day)
{
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Starting from 1 January and adding the months before the days gives the carry: 2024, 13, 1
    // becomes 1 January 2025, and 2024, 2, 30 becomes 1 March 2024. A day of 0 falls on the last
    // day of the month before.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

// The whole number a text starts with; 0 when it starts with none.
int leadingYearPart(const QString &text)
{
    // Used for the month and day parts as well; "3a" gives 3.
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(end).toInt();
}

} // namespace

bool rateListCaption(const core::Recordset &rs, QString *caption, bool *highlighted)
{
    if (rs.viewRowCount() == 0)
        return false;
    const int field = rs.fieldIndex(u"DVAL_DAT"_s);
    if (field < 0)
        return false;
    // Without a current row the first row in view supplies the date.
    const int row = rs.currentViewRow() >= 0 ? rs.currentViewRow() : 0;
    const QVariant value = rs.valueAt(row, field);
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty()) {
        *caption = u"#"_s;
        *highlighted = false;
        return true;
    }
    // The text is cut by position as year, month and day: "20240315" gives 2024, 3 and 15, and the
    // caption ends in 15.03.2024.
    const QDate date = serialDate(leadingYearPart(text.mid(0, 4)), leadingYearPart(text.mid(4, 2)),
                                  leadingYearPart(text.mid(6, 2)));
    if (!date.isValid())
        return false;
    *caption = u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: "_s + date.toString(u"dd.MM.yyyy"_s);
    *highlighted = true;
    return true;
}

} // namespace zorvu::pickers
