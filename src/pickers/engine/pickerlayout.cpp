#include "pickerlayout.h"

#include <schema/engine/sy_table_init.h>

#include <core/engine/recordset.h>

#include <QDate>
#include <QHash>

#include <algorithm>

#include <functional>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;

namespace {

// A table cell that holds nothing.
const QString NoValue = u"-"_s;

using Hook = std::function<void(PickerGridPlan &, const PickerLayoutContext &)>;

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
    if (context.recordset)
        rateListCaption(*context.recordset, &plan.caption, &plan.captionHighlighted);
}

qsizetype columnOf(const PickerGridPlan &plan, const QString &field, qsizetype from = 0)
{
    for (qsizetype i = from; i < plan.columns.size(); ++i)
        if (plan.columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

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
        setVisible(plan, u"PART_OIB"_s, false);
        setVisible(plan, u"PART_PDVID"_s, false);
    }
}

// The chart of accounts: the analytics kinds by name (0 shows nothing, a kind without a name
// its number) and no amounts until the balances are computed.
void accountColumns(PickerGridPlan &plan, const PickerLayoutContext &context)
{
    if (const qsizetype kind = columnOf(plan, u"FKON_ANA"_s); kind >= 0) {
        QList<QPair<QString, QString>> values{{u"0"_s, QString()}};
        for (const auto &entry : context.analyticsKinds)
            if (entry.first != u"0"_s)
                values << entry;
        plan.columns[kind].values = values;
    }
    for (const QString &field : accountAmountFields())
        setVisible(plan, field, false);
}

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
    bool fine = false;
    const int value = text.toInt(&fine);
    *ok = *ok && fine && value >= 0;
    return value;
}

} // namespace

bool readPickerColumn(const QStringList &row, PickerColumn *column)
{
    if (row.size() < 11)
        return false;
    bool ok = true;
    column->caption = row.at(1);
    column->field = row.at(2);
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
    column->wrap = flagCell(row.at(9), &ok);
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
    QHash<QString, std::size_t> byName;
    QHash<QString, QString> codeOwner;
    for (const QStringList &row : schema::seedResourceRows(u":/pickers/layouts.tsv"_s, 7)) {
        PickerLayout layout;
        bool ok = true;
        layout.name = row.at(0);
        layout.listCodes = row.at(1).split(u',');
        layout.summedColumns = countCell(row.at(2), &ok);
        layout.margin = countCell(row.at(3), &ok);
        layout.rows = countCell(row.at(4), &ok);
        layout.rowHeight = row.at(5) == NoValue ? 0 : countCell(row.at(5), &ok);
        layout.hook = row.at(6) == NoValue ? QString() : row.at(6);
        if (!ok || layout.name.isEmpty() || byName.contains(layout.name)) {
            m_problems << u"layouts.tsv: "_s + row.join(u'\t');
            continue;
        }
        if (!layout.hook.isEmpty() && !hooks().contains(layout.hook))
            m_problems << layout.name + u": unknown hook "_s + layout.hook;
        for (const QString &code : std::as_const(layout.listCodes)) {
            if (codeOwner.contains(code))
                m_problems << code + u": given by "_s + codeOwner.value(code) + u" and "_s +
                                  layout.name;
            else
                codeOwner.insert(code, layout.name);
        }
        byName.insert(layout.name, m_layouts.size());
        m_layouts.push_back(std::move(layout));
    }
    for (const QStringList &row : schema::seedResourceRows(u":/pickers/layoutcolumns.tsv"_s, 11)) {
        PickerColumn column;
        const bool ok = readPickerColumn(row, &column);
        const auto owner = byName.constFind(row.at(0));
        if (!ok || owner == byName.constEnd()) {
            m_problems << u"layoutcolumns.tsv: "_s + row.join(u'\t');
            continue;
        }
        m_layouts[*owner].columns.append(column);
    }
}

const PickerLayout *PickerLayoutRegistry::forListCode(const QString &listCode) const
{
    for (const PickerLayout &layout : m_layouts)
        if (layout.listCodes.contains(listCode))
            return &layout;
    return nullptr;
}

PickerGridPlan planPickerGrid(const PickerLayout &layout, const PickerLayoutContext &context)
{
    PickerGridPlan plan;
    plan.columns = layout.columns;
    plan.rows = layout.rows;
    plan.rowHeight = layout.rowHeight;
    const qsizetype summed = layout.summedColumns > 0
                                 ? std::min<qsizetype>(layout.summedColumns, plan.columns.size())
                                 : plan.columns.size();
    for (qsizetype i = 0; i < summed; ++i)
        plan.contentWidth += plan.columns.at(i).width;
    plan.contentWidth += layout.margin;
    if (!layout.hook.isEmpty())
        if (const auto hook = hooks().constFind(layout.hook); hook != hooks().constEnd())
            (*hook)(plan, context);
    return plan;
}

PickerGridSize fitPickerGrid(const PickerGridPlan &plan, int recordSelectorTwips,
                             int rowHeightTwips)
{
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
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

// The whole number a text starts with; 0 when it starts with none.
int leadingYearPart(const QString &text)
{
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
    const int row = rs.currentViewRow() >= 0 ? rs.currentViewRow() : 0;
    const QVariant value = rs.valueAt(row, field);
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (text.isEmpty()) {
        *caption = u"#"_s;
        *highlighted = false;
        return true;
    }
    const QDate date = serialDate(leadingYearPart(text.mid(0, 4)), leadingYearPart(text.mid(4, 2)),
                                  leadingYearPart(text.mid(6, 2)));
    if (!date.isValid())
        return false;
    *caption = u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: "_s + date.toString(u"dd.MM.yyyy"_s);
    *highlighted = true;
    return true;
}

} // namespace zorvu::pickers
