// The picker's upkeep of its list through the owning forms, its refreshes, the exchange-rate
// list, the article picture and the display rules of particular lists.

#include "sy_brsif.h"

#include <pickers/engine/pickerlayout.h>
#include <pickers/engine/pickerupkeep.h>

#include <common/engine/shellexec.h>
#include <common/engine/storedimages.h>
#include <common/forms/datagrid.h>
#include <common/forms/controlprops.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/identifiers.h>

#include <QDir>
#include <QFile>
#include <QTableView>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using common::DataGrid;
using common::DataGridColumn;

namespace {

const QColor DeleteHighlight(255, 0, 0);
const QColor RateListCaptionColor(0, 255, 255);
// The stored value of the window background's system colour, which counts as no colour.
constexpr qint64 WindowBackgroundColour = -2147483643;

// False when the application services don't exist, so a rule or gate that wants the value 1 stays
// off then. Callers name the setting by a pointer to member.
bool settingIs(std::int16_t core::CompanySettings::*setting, int value)
{
    return core::AppServices::exists() && core::app().settings.*setting == value;
}

// The colour a stored colour number paints (red lowest, then green, then blue); invalid for
// 0, the window background's colour and a text that is no number.
QColor storedColour(const QString &text)
{
    bool ok = false;
    // Read as 64 bits so that negative system colours parse as numbers and are turned away by the
    // range test instead of failing as overflow.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value == 0 || value == WindowBackgroundColour || value < 0 || value > 0xFFFFFF)
        return QColor();
    // The lowest byte is red, the reverse of the usual RRGGBB order. Example: 33023 is 0x0080FF,
    // which gives red 255, green 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Gives an invalid QVariant when the grid has no recordset or the list lacks the field. The rules
// below rely on this: an invalid value is not zero for isZero and gives no colour in storedColour.
QVariant rowValue(const DataGrid &grid, int viewRow, const QString &field)
{
    const core::Recordset *rs = grid.recordset();
    const int index = rs ? rs->fieldIndex(field) : -1;
    return index >= 0 ? rs->valueAt(viewRow, index) : QVariant();
}

bool isZero(const QVariant &value)
{
    bool ok = false;
    // A Money value is unwrapped by hand and leaves `ok` false, which is why the return tests the
    // type again. Text that is no number, and an invalid value, count as not zero, so "abc" stays
    // shown while "0" is blanked.
    const double number = value.metaType() == QMetaType::fromType<core::Money>()
                              ? value.value<core::Money>().toDouble()
                              : value.toDouble(&ok);
    return (ok || value.metaType() == QMetaType::fromType<core::Money>()) && number == 0;
}

// Answers the grid's display questions from the picker's present state, asking it anew on each
// call, so nothing here has to be kept in step when the picker changes. It holds the picker by
// reference, so the picker must outlive it.
class PickerDisplayRules : public common::DataGridDisplayRules
{
public:
    explicit PickerDisplayRules(const sy_brsif &picker)
        : m_picker(picker)
    {}

    // Rewrites text in the price list alone. Columns bound to a field are recognised by that
    // field, but the margin and the discounted price by their caption, so a changed caption turns
    // their computed text off.
    QString cellText(const DataGrid &grid, int viewRow, int column,
                     const QString &shown) const override
    {
        if (m_picker.listCode() != u"DARTDCIJ"_s)
            return shown;
        const DataGridColumn &c = grid.column(column);
        // Tests the stored value, not the shown text, so the column's number format has no say in
        // what counts as zero.
        const auto blankZero = [&] {
            return isZero(rowValue(grid, viewRow, c.dataField)) ? QString() : shown;
        };
        if (c.dataField == u"DCIJ_ZAL"_s)
            return blankZero();
        // The same setting decides in applyListRules whether this column is visible at all.
        if (c.dataField == u"DCIJ_REZ"_s && settingIs(&core::CompanySettings::ScfgTrgvrezcij, 1))
            return blankZero();
        if (c.dataField == u"DCIJ_NAR"_s && settingIs(&core::CompanySettings::ScfgTrgvnarcij, 1))
            return blankZero();
        if (c.caption == u"Marža"_s) {
            // The margin would give the withheld purchase price away.
            if (m_picker.withheldFields().contains(u"DCIJ_NC"_s))
                return QString();
            // Worked out from the row's stored prices, so it does not depend on the price columns
            // being visible.
            return priceListMarginText(rowValue(grid, viewRow, u"DCIJ_NC"_s),
                                       rowValue(grid, viewRow, u"DCIJ_CBP"_s));
        }
        if (c.caption == u"MPC-5%"_s)
            return priceListDiscountedText(rowValue(grid, viewRow, u"DCIJ_CSP"_s));
        return shown;
    }

    // Needs both the layout's row-styling switch and the article list; otherwise, or when the row
    // stores no usable colour, the result is an invalid colour.
    QColor rowBackColor(const DataGrid &grid, int viewRow) const override
    {
        if (!m_picker.rowStyling() || m_picker.listCode() != u"DART"_s)
            return QColor();
        return storedColour(rowValue(grid, viewRow, u"DART_BCK"_s).toString());
    }

    // Goes by the field and not by the list code, so it works in whichever list shows one of these
    // two colour columns.
    QColor cellPatchColor(const DataGrid &grid, int viewRow, int column) const override
    {
        const QString &field = grid.column(column).dataField;
        if (field != u"DGRU_BCK"_s && field != u"DSIF_BCK"_s)
            return QColor();
        return storedColour(rowValue(grid, viewRow, field).toString());
    }

    // Needs the layout's cell-tip switch. The field name is compared without regard to case,
    // unlike in the other rules here.
    QString cellTip(const DataGrid &grid, int viewRow, int column) const override
    {
        const QString &field = grid.column(column).dataField;
        if (!m_picker.cellTips() || field.compare(u"DART_TXTEU"_s, Qt::CaseInsensitive) != 0)
            return QString();
        const QVariant value = rowValue(grid, viewRow, field);
        return value.isNull() ? QString() : value.toString();
    }

    // Limits editing to the tick column in the employee list. For other lists it raises no
    // objection; applyListRules turns updating on for the employee list only.
    bool mayEditColumn(const DataGrid &grid, int column) const override
    {
        return m_picker.listCode() != u"ODTDJESEL"_s ||
               grid.column(column).dataField == u"ODTDJE_SEL"_s;
    }

    void cellEdited(DataGrid &grid, int viewRow, int column) const override
    {
        // A tick stored as True (-1) is kept as 1.
        core::Recordset *rs = grid.recordset();
        // Acts on -1 alone, so once the value is 1 a further call changes nothing.
        if (m_picker.listCode() != u"ODTDJESEL"_s || !rs ||
            grid.column(column).dataField != u"ODTDJE_SEL"_s ||
            rowValue(grid, viewRow, u"ODTDJE_SEL"_s).toInt() != -1)
            return;
        // View rows count from 0 and recordset positions from 1, so view row 0 is position 1. The
        // steps stop at the first failure, and the pending edit is then cancelled so that no
        // half-made change stays on the row.
        if (!rs->setAbsolutePosition(viewRow + 1) || !rs->setValue(u"ODTDJE_SEL"_s, 1) ||
            !rs->update())
            rs->cancelUpdate();
    }

private:
    const sy_brsif &m_picker;
};

} // namespace

// Returned as the base type, which lets the class stay local to this file. The picker passed in
// must live as long as the result.
std::unique_ptr<common::DataGridDisplayRules> makeDisplayRules(const sy_brsif &picker)
{
    return std::make_unique<PickerDisplayRules>(picker);
}

// Computed on each call from the current user. applyListRules hides the columns named here and
// cellText also blanks the margin, from which the price could be worked out; a new field added
// here needs the same thought about derived columns.
QStringList sy_brsif::withheldFields() const
{
    if (m_listCode == u"DARTDCIJ"_s && core::AppServices::exists() &&
        core::app().user.SessionUserHidesPurchasePrice == 1)
        return {u"DCIJ_NC"_s};
    return {};
}

void sy_brsif::applyListRules()
{
    // Comes before the return below because ticking employees depends on no company setting.
    if (m_listCode == u"ODTDJESEL"_s)
        m_grid->setAllowUpdate(true);
    if (m_listCode != u"DARTDCIJ"_s || !core::AppServices::exists())
        return;
    const core::CompanySettings &s = core::app().settings;
    const QStringList withheld = withheldFields();
    // A copy: the rules change it and setColumns hands the whole set back at the end, so the grid
    // never shows a half-applied state.
    QList<DataGridColumn> columns = m_grid->columns();
    const auto each = [&columns](const std::function<void(DataGridColumn &)> &change) {
        for (DataGridColumn &c : columns)
            change(c);
    };
    // A stored number that gives no colour, such as 0, leaves the column's present background
    // alone instead of clearing it.
    const auto backColour = [](DataGridColumn &c, qint64 stored) {
        if (const QColor colour = storedColour(QString::number(stored)); colour.isValid())
            c.backColor = colour;
    };
    const bool profile14 = s.DcfgKor == 14;
    each([&](DataGridColumn &c) {
        const QString &f = c.dataField;
        if (f == u"DCIJ_ZAL"_s || f == u"DCIJ_REZ"_s || f == u"DCIJ_NAR"_s)
            backColour(c, s.DcfgTrgBackcolorKol);
        else if (f == u"DCIJ_NC"_s)
            backColour(c, s.DcfgTrgBackcolorNc);
        else if (f == u"DCIJ_CBP"_s)
            backColour(c, s.DcfgTrgBackcolorCbp);
        else if (f == u"DCIJ_CSP"_s)
            backColour(c, s.DcfgTrgBackcolorCsp);
        if (c.caption == u"MPC-5%"_s) {
            backColour(c, s.ScfgTrgbackcolorcsp2);
            c.visible = profile14;
        }
        if (s.DcfgKor == 55 && (f == u"DCIJ_CBP"_s || f == u"DCIJ_CSP"_s))
            c.numberFormat = u"###,###,##0.000000;;#;#"_s;
        // Set both ways, so a rerun can show the column again. The rules that only assign false
        // leave a column hidden by the layout hidden.
        if (f == u"DCIJ_REZ"_s)
            c.visible = s.ScfgTrgvrezcij == 1;
        if (f == u"DCIJ_NAR"_s)
            c.visible = s.ScfgTrgvnarcij == 1;
        // Can only hide. It must follow any rule that could make a withheld column visible, or
        // that rule would win.
        if (withheld.contains(f))
            c.visible = false;
        if (f == u"DCIJ_MSR"_s && s.DcfgTrgMsr != 1)
            c.visible = false;
        // With this setting on, DART_TXTEU takes the place of DART_KAT: this column goes, the
        // other gets the catalogue-number caption and is moved beside the article code below.
        if (f == u"DART_KAT"_s && s.DcfgTrgAddkat == 1)
            c.visible = false;
        if (f == u"DART_TXTEU"_s && s.DcfgTrgAddkat == 1)
            c.caption = u"Kataloški broj"_s;
        if (f == u"DART_PICTURE"_s)
            c.visible = s.DcfgTrgUpicture == 1;
        if (f == u"DART_NAZ"_s)
            c.wrap = profile14;
    });
    // Done after the loop over the columns, since moving entries while iterating would skip or
    // repeat some.
    if (s.DcfgTrgAddkat == 1 && !profile14) {
        const auto at = [&columns](const QString &field) {
            for (qsizetype i = 0; i < columns.size(); ++i)
                if (columns.at(i).dataField == field)
                    return i;
            // The cast gives both returns the same type, which the lambda's deduced return type
            // requires.
            return qsizetype(-1);
        };
        const qsizetype text = at(u"DART_TXTEU"_s);
        const qsizetype code = at(u"DART_SIF"_s);
        // Puts the text column just right of the code. With text at 6 and code at 2 it moves to 3.
        // With text at 1 and code at 4, taking it out shifts the code to 3, so target 4 is again
        // the next place. A rerun finds it there and moves nothing.
        if (text >= 0 && code >= 0)
            columns.move(text, text > code ? code + 1 : code);
    }
    m_grid->setColumns(columns);
}

// ---- the owning forms

bool sy_brsif::callOwner(const QString &entry, const QVariantList &arguments)
{
    if (entry.isEmpty())
        return false;
    // Lives until the entry returns, so the picker does not take the owning form's activation for
    // the user leaving it.
    OwnDialog own(this);
    return core::EntryRegistry::instance().call({entry, arguments});
}

void sy_brsif::notOffered(bool firstLineOnly)
{
    // Without the services there is no message service, so the refusal is silent.
    if (!core::AppServices::exists())
        return;
    OwnDialog own(this);
    core::app().MessageService->MsgBox(firstLineOnly ? notActiveHereText() : notOfferedText(),
                                       NotOfferedStyle, core::programTitle());
}

void sy_brsif::requeryAtRow()
{
    // The bookmark must be read before the requery, which loses the current row. With no positive
    // bookmark the list stays where the requery left it.
    const core::Recordset::Bookmark mark = m_rs->bookmark();
    m_rs->requery();
    if (mark > 0)
        m_rs->setBookmark(mark);
}

// Looks up what the list's owner offers for the operation, checks the gate, builds the arguments,
// calls the owner and then brings the list up to date as the call entry says.
void sy_brsif::runUpkeep(UpkeepOperation operation)
{
    if (m_closing || !m_rs)
        return;
    const std::optional<UpkeepCall> call = upkeepCall(m_listCode, operation);
    if (!call) {
        notOffered();
        return;
    }
    // This gate closes without a word, while the article gate below tells the user.
    if (call->gate == UpkeepGate::RecordAdd &&
        !settingIs(&core::CompanySettings::DcfgTrgBrsifadd, 1))
        return;
    if (call->gate == UpkeepGate::ArticleAdd &&
        !settingIs(&core::CompanySettings::DcfgTrgBrsifaddArt, 1)) {
        notOffered();
        return;
    }
    // The owner gets a pointer to the picker's own recordset, not a copy, so moves and changes
    // made there act on this list.
    const QVariant list = QVariant::fromValue(m_rs.data());
    QVariantList arguments;
    // Declared outside the switch because the arguments carry only a raw pointer to it; it has to
    // outlive the callOwner call.
    std::unique_ptr<core::Recordset> schemeLines;
    switch (call->arguments) {
    case UpkeepArguments::None:
        break;
    case UpkeepArguments::List:
        arguments = {list};
        break;
    case UpkeepArguments::ListAndKind:
        arguments = {list, call->kind};
        break;
    case UpkeepArguments::ListAndFilterText:
        arguments = {list, m_filterText};
        break;
    case UpkeepArguments::ListAndEmptyText:
        arguments = {list, QString()};
        break;
    case UpkeepArguments::ListAndAnalyticsKind:
        // The kind is read from the current row, so 0 stands in when there is none.
        arguments = {list, m_rs->currentViewRow() >= 0 ? m_rs->value(u"FANS_ANA"_s) : QVariant(0)};
        break;
    case UpkeepArguments::ListEmptyTextAndTrue:
        arguments = {list, QString(), true};
        break;
    case UpkeepArguments::EmptyTextAndList:
        arguments = {QString(), list};
        break;
    case UpkeepArguments::SchemeLinesAndList:
        schemeLines = std::make_unique<core::Recordset>();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            (void)schemeLines->open(*core::app().CompanyDatabase,
                                    u"SELECT * FROM DPSK ORDER BY DPSK_SIF,DPSK_POZ"_s, {},
                                    core::LockType::Optimistic);
        arguments = {QVariant::fromValue(schemeLines.get()), list};
        break;
    case UpkeepArguments::CallerCodeAndList:
        arguments = {1, list};
        break;
    }
    // The recordset is tested again because the owning form may have run for a long time, and the
    // guarded pointer turns null if the recordset was destroyed meanwhile.
    if (!callOwner(call->entry, arguments) || !m_rs)
        return;
    switch (call->after) {
    case UpkeepAfter::Nothing:
        break;
    case UpkeepAfter::Requery:
        // Goes to the first row, where the cases below return to the row the user was on.
        m_rs->requery();
        m_rs->moveFirst();
        break;
    case UpkeepAfter::RequeryAtRow:
    case UpkeepAfter::ReadRowAgain:
        requeryAtRow();
        break;
    }
    m_grid->refresh();
}

void sy_brsif::Record_Add()
{
    runUpkeep(UpkeepOperation::Add);
}

void sy_brsif::Record_Clone()
{
    runUpkeep(UpkeepOperation::Clone);
}

void sy_brsif::Record_Edit()
{
    runUpkeep(UpkeepOperation::Edit);
}

void sy_brsif::Record_Delete()
{
    if (m_closing || !m_rs)
        return;
    if (!deletesInPlace(m_listCode)) {
        notOffered();
        return;
    }
    // Kept so the grid gets its own highlight back whatever the answer; the red marks the row in
    // question while the message is up.
    const QColor highlight = m_grid->highlightRowColor();
    m_grid->setHighlightRowColor(DeleteHighlight);
    m_grid->refresh();
    // Stays NoResult when there are no services to ask, so nothing is deleted without a Yes.
    int answer = core::NoResult;
    if (core::AppServices::exists()) {
        OwnDialog own(this);
        answer = core::app().MessageService->MsgBox(deleteQuestionText(), DeleteQuestionStyle,
                                                    core::programTitle());
    }
    // A row the table refuses to give up stays in the list, as the grid then shows.
    if (answer == core::ResultYes && m_rs && m_rs->currentViewRow() >= 0)
        (void)m_rs->deleteRecord();
    m_grid->setHighlightRowColor(highlight);
    m_grid->refresh();
    m_grid->view()->setFocus();
}

void sy_brsif::Show_State()
{
    if (m_closing || !m_rs)
        return;
    const QString entry = stateEntry(m_listCode);
    if (entry.isEmpty()) {
        notOffered(true);
        return;
    }
    // An empty list opens nothing and gives no message.
    if (m_rs->recordCount() > 0)
        callOwner(entry, {QVariant::fromValue(m_rs.data())});
    m_grid->refresh();
}

void sy_brsif::Show_Card()
{
    // The PART list is left out silently, before the lookup that would otherwise report a missing
    // card.
    if (m_closing || !m_rs || m_listCode == u"PART"_s)
        return;
    const QString entry = cardEntry(m_listCode);
    if (entry.isEmpty()) {
        notOffered(true);
        return;
    }
    // The article code and unit below come from the current row, so there must be one.
    if (m_rs->recordCount() == 0 || m_rs->currentViewRow() < 0)
        return;
    QString unit = core::AppServices::exists() ? core::app().settings.DcfgTrgMalDefjed : QString();
    // The price list's own unit wins over the default from the settings, unless it is blank: " kg
    // " gives "kg", spaces alone keep the default.
    if (m_listCode == u"DARTDCIJ"_s && !m_rs->text(u"DCIJ_JED"_s).trimmed().isEmpty())
        unit = m_rs->text(u"DCIJ_JED"_s).trimmed();
    callOwner(entry, {m_rs->text(u"DART_SIF"_s), unit, 5});
}

// ---- refresh

void sy_brsif::takeRecordset(std::unique_ptr<core::Recordset> rs)
{
    // Read before m_rs is replaced, so the user's sort carries over to the new list.
    const QString sort = m_rs ? m_rs->sort() : QString();
    // Holds the earlier owned recordset until the end of the method, so it is still alive while
    // the grid points to it. On the first call it is empty, and the caller's recordset is not
    // destroyed.
    std::unique_ptr<core::Recordset> previous = std::move(m_ownRs);
    m_ownRs = std::move(rs);
    m_rs = m_ownRs.get();
    // Sorting comes before moveFirst so that the first row is the first in sort order.
    if (!sort.isEmpty())
        m_rs->setSort(sort);
    m_rs->moveFirst();
    m_grid->setRecordset(m_rs);
    // The filter was set on the old recordset, so it is applied again to the new one while the
    // filter row is shown.
    if (m_filterRow == 1)
        applyFilter();
}

void sy_brsif::View_Refresh()
{
    if (m_closing || !m_rs)
        return;
    // Other lists just run their query again. The chart of accounts is instead rebuilt with fresh
    // balances and swapped in as a recordset the picker owns.
    if (m_listCode != u"FKON"_s) {
        requeryAtRow();
        m_grid->refresh();
        return;
    }
    if (!core::AppServices::exists() || !core::app().CompanyDatabase)
        return;
    core::AppServices &app = core::app();
    const QString year = app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString();
    const QString suffix = core::GetFkonSuffix(QString(), {year, app.settings.ScfgFinfkon16});
    // The lambda ends the busy pointer as soon as the work is done, before a failure is logged or
    // the grid is changed.
    core::Result<std::unique_ptr<core::Recordset>> chart = [&] {
        common::BusyPointer busy;
        return refreshChartOfAccounts(*app.CompanyDatabase, u"FKON"_s + suffix,
                                      core::perYearTableName(u"FPGP"_s, year.toInt()));
    }();
    if (!chart) {
        // The balances stay as they were; the list goes on as before.
        if (app.ErrorLog)
            app.ErrorLog->Log(chart.failure().number, chart.failure().detail, core::programTitle(),
                              u"sy_brsif"_s, u"View_Refresh"_s, u"sy_brsif"_s, false);
        return;
    }
    takeRecordset(std::move(chart.value()));
    QList<DataGridColumn> columns = m_grid->columns();
    // The amount columns are shown only now, after a successful refresh; a failure returns earlier
    // and leaves them as they were.
    for (DataGridColumn &c : columns)
        if (accountAmountFields().contains(c.dataField, Qt::CaseInsensitive))
            c.visible = true;
    m_grid->setColumns(columns);
    styleFilterEditors();
}

// ---- exchange-rate list and article picture

void sy_brsif::RateList_Show()
{
    if (m_closing || !m_rs || m_listCode != u"DVAL"_s)
        return;
    if (!callOwner(u"mp_e_val91.Form_Init"_s, {1, QVariant::fromValue(m_rs.data())}) || !m_rs)
        return;
    m_rs->requery();
    // An emptied list has no row to take a caption from, so the earlier caption stays.
    if (m_rs->recordCount() == 0)
        return;
    m_rs->moveFirst();
    QString caption;
    bool highlighted = false;
    // The caption changes only when one could be made from the first row; without the highlight an
    // invalid colour is passed.
    if (rateListCaption(*m_rs, &caption, &highlighted))
        m_grid->setCaption(caption, highlighted ? RateListCaptionColor : QColor());
    m_grid->refresh();
}

void sy_brsif::ArticleImage_Show(const QString &article)
{
    if (!core::AppServices::exists())
        return;
    core::AppServices &app = core::app();
    // Pictures come from the separate image database when the setting says so, else from the
    // company's; if the chosen one is not open, nothing happens.
    core::SyLibClsDataBase *db =
        app.settings.ScfgVorakdimg == 1 ? app.ImageDatabase.get() : app.CompanyDatabase.get();
    if (!db)
        return;
    // The file name is the same for every article, so the temporary folder does not collect a file
    // per picture.
    const QString path = common::writeStoredImage(
        *db, article, 0, QDir(app.programFolder).filePath(u"TEMP"_s), u"DIMGFILE.TMP"_s);
    if (path.isEmpty() || !QFile::exists(path))
        return;
    // The viewer shipped beside the program, else whatever the desktop opens pictures with.
    const QString viewer = QDir(app.programFolder).filePath(u"jpegview.exe"_s);
    // The desktop's program is tried only when the viewer is missing or fails to start; the
    // message below appears when both ways fail.
    const bool shown = (QFile::exists(viewer) &&
                        common::sy_util::ShellExecuteFile(viewer, common::SW_SHOWNORMAL, {path})) ||
                       common::sy_util::ShellExecuteFile(path, common::SW_SHOWNORMAL);
    if (!shown) {
        OwnDialog own(this);
        app.MessageService->MsgBox(u"Preglednik slika nije dostupan."_s, NotOfferedStyle,
                                   core::programTitle());
    }
}

} // namespace zorvu::pickers
