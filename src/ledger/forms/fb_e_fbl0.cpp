/*
 * Shows the receipts, payments and opening balances of the cash desks on three tabs and runs the
 * work on them: adding, editing, printing, deleting, locking and posting. The three grids share
 * one recordset, which RefreshList opens anew for the chosen tab, desk and period, so its current
 * row is the slip that the commands act on. Totals of the desk's year and the sum of the listed
 * slips are kept beside it and have to be brought up to date after a change. Editors, prints and
 * posting are reached by name through the entry registry.
 */
#include "fb_e_fbl0.h"

#include "ledgerlistwindow.h"

#include <ledger/engine/cashdesks.h>

#include <masterdata/forms/registerlist.h>

#include <pickers/forms/rk_e_sfrm.h>
#include <pickers/forms/sy_brsif.h>

#include <common/engine/datehelpers.h>
#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/formlayout.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/popupmenu.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString Module = u"fb_e_fbl0"_s;
const QString AllChoice = u"<Sve>"_s;

// The tabs: their captions, the word their menus use and the grid's name.
struct SlipTab
{
    const char16_t *caption;
    const char16_t *word;
};
// The order is that of the tabs: popup takes its word from here by tab number.
constexpr SlipTab SlipTabs[] = {
    {u"&Uplatnice", u"uplatnicu"},
    {u"&Isplatnice", u"isplatnicu"},
    {u"&Početno stanje", u"početno stanje"},
};

// The buttons beside each tab's grid: name stem, caption.
constexpr std::pair<const char16_t *, const char16_t *> SlipButtons[] = {
    {u"add", u"&Dodaj [F9]"},         {u"edit", u"&Ispravi [F4]"},
    {u"del", u"&Obriši [F8]"},        {u"print", u"&Ispiši [F5]"},
    {u"lock", u"&Zaključaj ispravu"}, {u"unlock", u"&Otključaj ispravu"},
};

const QString AmountFormat = u"###,###,##0.00;;#;#"_s;

QList<common::DataGridColumn> slipColumns()
{
    using masterdata::listColumn;
    namespace Align = common::GridAlignment;
    QList<common::DataGridColumn> columns{
        listColumn(u"BLA"_s, u"PFBL_FBL"_s, 600),
        listColumn(u"BROJ"_s, u"PFBL_RBR"_s, 800, Align::Right),
        listColumn(u"DATUM"_s, u"PFBL_DAT"_s, 1100, Align::General, u"dd.mm.yyyy"_s),
        listColumn(u"VUI"_s, u"PFBL_VUI"_s, 600),
        listColumn(u"KONTO"_s, u"PFBL_KON"_s, 1000),
        listColumn(u"SVRHA (OPIS)"_s, u"PFBL_ZA"_s, 2600),
        listColumn(u"OSOBA"_s, u"PFBL_TKO"_s, 2400),
        listColumn(u"IZNOS"_s, u"PFBL_IZN"_s, 1400, Align::Right, AmountFormat),
        listColumn(u"STATUS"_s, u"PFBL_STA"_s, 1300),
        listColumn(u"KORISNIK"_s, u"PFBL_USR"_s, 1100),
        listColumn(u"VEZA (TRG)"_s, u"PFBL_TRG"_s, 1300),
        listColumn(u"VEZA (FIN)"_s, u"PFBL_FIN"_s, 1300),
    };
    // Position 8 is PFBL_STA, counted from 0. A column inserted before it means changing this
    // index and StatusColumn together.
    columns[8].valueItems = {{u"0"_s, u"u obradi"_s}, {u"1"_s, u"zaključan"_s}};
    return columns;
}

constexpr int StatusColumn = 8;

// The status column's pictures: open green, locked red, others none.
class SlipStatusRules : public common::DataGridDisplayRules
{
public:
    QIcon cellPicture(const common::DataGrid &grid, int viewRow, int column) const override
    {
        const core::Recordset *list = grid.recordset();
        if (column != StatusColumn || !list)
            return {};
        // The status is read by the grid row asked for and not from the current row, so painting
        // does not move the list.
        const QVariant status = list->valueAt(viewRow, list->fieldIndex(u"PFBL_STA"_s));
        // An empty status has to be sorted out before toInt(), which would make it 0 and show the
        // picture of an open slip.
        if (status.isNull() || status.toString().isEmpty())
            return {};
        const int value = status.toInt();
        return value == 0   ? common::statusPicture(u"ALERT_GREEN"_s)
               : value == 1 ? common::statusPicture(u"ALERT_RED"_s)
                            : QIcon();
    }
};

int slipYear()
{
    // Without an open company the year is 0, and the table name is then built with that 0.
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.toInt() : 0;
}

QString slipTable()
{
    return core::perYearTableName(u"PFBL"_s, slipYear());
}

// clang-format off
const common::FormLayout &slipRegisterLayout()
{
    using K = common::LayoutKind;
    // Built once, on first use. The positions of the two frames and of the tab panel are starting
    // values, since layOutFrames moves them; the sizes of the frames and the places of the
    // controls inside them come from here.
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = u"frame_filter"_s, .left = 120, .top = 700, .width = 5600, .height = 900},
        {.kind = K::Label, .name = u"lbl_filter_isp"_s, .caption = u"Blagajna (filter):"_s, .left = 120, .top = 140, .width = 1800, .height = 285, .parent = u"frame_filter"_s},
        {.kind = K::ComboBox, .name = u"cbox_filter_isp"_s, .left = 2000, .top = 100, .width = 3400, .height = 315, .parent = u"frame_filter"_s},
        {.kind = K::Label, .name = u"lbl_filter_razdoblje"_s, .caption = u"Razdoblje (filter):"_s, .left = 120, .top = 520, .width = 1800, .height = 285, .parent = u"frame_filter"_s},
        {.kind = K::ComboBox, .name = u"cbox_filter_razdoblje"_s, .left = 2000, .top = 480, .width = 3400, .height = 315, .parent = u"frame_filter"_s},
        {.kind = K::Frame, .name = u"frame_blagajna"_s, .caption = u"Blagajna"_s, .left = 5900, .top = 620, .width = 5500, .height = 1300},
        {.kind = K::Label, .name = u"lbl_fbl_upl"_s, .caption = u"Uplatnice:"_s, .left = 120, .top = 280, .width = 1300, .height = 285, .parent = u"frame_blagajna"_s},
        {.kind = K::TextBox, .name = u"tdbn_fbl_upl"_s, .left = 1440, .top = 240, .width = 1300, .height = 315, .parent = u"frame_blagajna"_s},
        {.kind = K::Label, .name = u"lbl_fbl_isp"_s, .caption = u"Isplatnice:"_s, .left = 120, .top = 680, .width = 1300, .height = 285, .parent = u"frame_blagajna"_s},
        {.kind = K::TextBox, .name = u"tdbn_fbl_isp"_s, .left = 1440, .top = 640, .width = 1300, .height = 315, .parent = u"frame_blagajna"_s},
        {.kind = K::Label, .name = u"lbl_fbl_ps"_s, .caption = u"Početno stanje:"_s, .left = 2800, .top = 280, .width = 1300, .height = 285, .parent = u"frame_blagajna"_s},
        {.kind = K::TextBox, .name = u"tdbn_fbl_ps"_s, .left = 4100, .top = 240, .width = 1300, .height = 315, .parent = u"frame_blagajna"_s},
        {.kind = K::Label, .name = u"lbl_fbl_sal"_s, .caption = u"Stanje:"_s, .left = 2800, .top = 680, .width = 1300, .height = 285, .parent = u"frame_blagajna"_s},
        {.kind = K::TextBox, .name = u"tdbn_fbl_sal"_s, .left = 4100, .top = 640, .width = 1300, .height = 315, .parent = u"frame_blagajna"_s},
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 2000, .width = 11240, .height = 4800},
        {.kind = K::TabPage, .name = u"tab_upl"_s, .caption = u"&Uplatnice"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_isp"_s, .caption = u"&Isplatnice"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_ps"_s, .caption = u"&Početno stanje"_s, .parent = u"TabOne1"_s},
    }};
    return layout;
}
// clang-format on

const QStringList TabPages{u"tab_upl"_s, u"tab_isp"_s, u"tab_ps"_s};

} // namespace

fb_e_fbl0::fb_e_fbl0(QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Evidencija uplatnica i isplatnica"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 7000,
                .growToMainWindow = true,
                .helpContext = 100601},
               parent)
    , m_list(new core::Recordset(this))
    , m_status(new SlipStatusRules)
{
    // The toolbar comes before the layout and the grids because layOutFrames measures it to find
    // where the filter band starts.
    m_toolBar =
        common::buildKeyedToolBar(this, u"Toolbar1"_s, ledgerToolButtons(),
                                  {u"tbclose"_s, u"tbfilter_off"_s, u"tbprint"_s, u"tbrefresh"_s,
                                   u"tbpostfin"_s, u"tbfirst"_s, u"tbprevious"_s, u"tbnext"_s,
                                   u"tblast"_s, u"tbexport"_s, u"tbimport"_s, u"tbhelp"_s},
                                  [this](const QString &key) { toolbarClicked(key); });
    buildLayout(slipRegisterLayout());
    m_desk = control<QComboBox>(u"cbox_filter_isp"_s);
    m_period = control<QComboBox>(u"cbox_filter_razdoblje"_s);
    m_tabs = control<QTabWidget>(u"TabOne1"_s);
    for (const QString &name :
         {u"tdbn_fbl_upl"_s, u"tdbn_fbl_isp"_s, u"tdbn_fbl_ps"_s, u"tdbn_fbl_sal"_s}) {
        // The totals are results shown in text boxes, so typing into them is switched off.
        auto *total = control<QLineEdit>(name);
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
    }
    const QList<common::DataGridColumn> columns = slipColumns();
    // The loop number serves as index into TabPages, m_grids, m_footers and m_buttons, so the four
    // have to keep the same order. Object names count from 1: tab 0 holds TDBGrid1.
    for (int tab = 0; tab < 3; ++tab) {
        QWidget *page = control(TabPages.at(tab));
        auto *grid = new common::DataGrid(page);
        grid->setObjectName(u"TDBGrid"_s + QString::number(tab + 1));
        grid->setColumns(columns);
        // The three grids share one rules object. The window owns it and deletes it in the
        // destructor.
        grid->setDisplayRules(m_status);
        grid->setRecordset(m_list);
        m_grids << grid;
        auto *footer = new QLabel(page);
        footer->setObjectName(u"lbl_footer_izn"_s + QString::number(tab + 1));
        footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer->setFrameShape(QFrame::Panel);
        m_footers << footer;
        QList<QPushButton *> buttons;
        // The order of SlipButtons decides which button gets which slot below: buttons[0] must be
        // "add" and buttons[5] "unlock". Reordering the table alone would leave captions on the
        // wrong commands.
        for (const auto &[stem, caption] : SlipButtons) {
            auto *button = new QPushButton(QString::fromUtf16(caption), page);
            button->setObjectName(u"cmdb_isprava_"_s + QString::fromUtf16(stem) +
                                  QString::number(tab + 1));
            buttons << button;
        }
        connect(buttons[0], &QPushButton::clicked, this, &fb_e_fbl0::Isprava_Add);
        connect(buttons[1], &QPushButton::clicked, this, &fb_e_fbl0::Isprava_Edit);
        connect(buttons[2], &QPushButton::clicked, this, &fb_e_fbl0::Isprava_Del);
        connect(buttons[3], &QPushButton::clicked, this, &fb_e_fbl0::Isprava_Print);
        connect(buttons[4], &QPushButton::clicked, this, &fb_e_fbl0::Isprava_Lock);
        connect(buttons[5], &QPushButton::clicked, this, &fb_e_fbl0::Isprava_Unlock);
        m_buttons << buttons;
        connect(grid, &common::DataGrid::dblClick, this, &fb_e_fbl0::Isprava_Edit);
        connect(grid, &common::DataGrid::headClick, this,
                [this, tab](int column) { sortGrid(tab, column); });
        // The filter acts on the shared list, with the grid that was typed in as the source of the
        // conditions.
        connect(grid, &common::DataGrid::filterChange, this, [this, grid](int, const QString &) {
            common::sy_util::ApplyGridFilter(*grid, *m_list, common::GridFilterMode::Workstation);
        });
        // The opening balances have no menu of their own.
        if (tab < 2)
            onRightClick(grid->view()->viewport(),
                         [this, tab](const QPoint &at) { popup(tab, at); });
    }
    // The stored column layout is applied to the first grid; the other two keep the columns set
    // above. Shift+F12 likewise edits the layout of the first grid.
    common::sy_util::LoadGridLayout(u"PFBL"_s, *m_grids[0]);

    setKeys({
        {Qt::Key_F9, Qt::NoModifier, common::KeyPhase::Release, [this] { Isprava_Add(); }},
        {Qt::Key_Plus, Qt::KeypadModifier, common::KeyPhase::Release, [this] { Isprava_Add(); }},
        {Qt::Key_F4, Qt::NoModifier, common::KeyPhase::Release, [this] { Isprava_Edit(); }},
        {Qt::Key_F5, Qt::NoModifier, common::KeyPhase::Release, [this] { Isprava_Print(); }},
        {Qt::Key_F8, Qt::NoModifier, common::KeyPhase::Release, [this] { Isprava_Del(); }},
        {Qt::Key_F12, Qt::ShiftModifier, common::KeyPhase::Release,
         [this] { pickers::rk_e_sfrm::Form_Init(u"PFBL"_s, m_grids[0], slipTable(), this); }},
    });

    // The filters are filled before their signals are connected and before the first RefreshList,
    // which reads the desk and the period from them.
    fillFilters();
    connect(m_desk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            RefreshList();
    });
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            RefreshList();
    });
    // The kind of slip is part of the query, so changing the tab has to open the list again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { RefreshList(); });
    RefreshList();
}

fb_e_fbl0::~fb_e_fbl0()
{
    // The grids go before the list they show and the rules they ask.
    hide();
    // The grids are deleted by hand because their parents, the tab pages, would go only later.
    // Once the list of grids is empty, layOutFrames and onActivate find nothing to touch.
    qDeleteAll(m_grids);
    m_grids.clear();
    // The rules are not a child object of the window, so they are deleted explicitly; m_list has
    // the window as its parent and goes with it.
    delete m_status;
}

int fb_e_fbl0::Form_Init()
{
    common::FormGate gate;
    gate.module = Module;
    // The tables are named here as a step of the gate, which is handed over together with the
    // window type to be opened.
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE102"_s, u"TABLE104"_s, u"TABLE103"_s,
                                               u"TABLE164"_s, u"TABLE169"_s, u"TABLE114"_s,
                                               u"TABLE221"_s},
                                              true);
    };
    return common::openModalForm<fb_e_fbl0>(gate, masterdata::callingWindow());
}

// Fills both combo boxes. The positions of the entries carry meaning: 0 is no restriction, and
// chosenPeriod turns the later positions of the period box back into a day or a month.
void fb_e_fbl0::fillFilters()
{
    // While this is set the two change handlers do nothing, so clearing and filling the boxes does
    // not start a query for each step.
    m_filling = true;
    m_desk->clear();
    m_desk->addItem(AllChoice);
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        core::Recordset desks;
        // When the desks cannot be read the box keeps just the entry for all desks, and the window
        // stays usable.
        if (desks.open(*db, u"SELECT DFBL_SIF,DFBL_NAZ,DFBL_VAL FROM DFBL ORDER BY DFBL_SIF"_s))
            for (bool more = desks.moveFirst(); more && !desks.isEOF(); more = desks.moveNext())
                m_desk->addItem(desks.text(u"DFBL_SIF"_s).leftJustified(CashDeskCodeWidth) + u'-' +
                                desks.text(u"DFBL_NAZ"_s) + u'(' + desks.text(u"DFBL_VAL"_s) +
                                u')');
    }
    // The first desk is preselected when there is one; otherwise the entry for all desks is.
    m_desk->setCurrentIndex(m_desk->count() > 1 ? 1 : 0);
    m_period->clear();
    m_period->addItem(AllChoice);
    m_period->addItem(u"Tekući dan ("_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u')');
    // January gets position 2 and December position 13.
    for (int month = 1; month <= 12; ++month)
        m_period->addItem(u"Mjesec ("_s + QString::number(month).rightJustified(2, u'0') + u'/' +
                          QString::number(slipYear()) + u')');
    m_period->setCurrentIndex(0);
    m_filling = false;
}

// An empty result means no restriction to a desk. It stands for the first entry and also for a box
// without a selection.
QString fb_e_fbl0::chosenDesk() const
{
    if (m_desk->currentIndex() <= 0)
        return QString();
    // The cut has to match the padding in fillFilters; trimming takes off the blanks that filled
    // up a short code.
    return m_desk->currentText().left(CashDeskCodeWidth).trimmed();
}

SlipPeriod fb_e_fbl0::chosenPeriod() const
{
    const int index = m_period->currentIndex();
    if (index == 1)
        return {.span = SlipPeriod::Span::Day, .day = QDate::currentDate()};
    // The months start at position 2, so position 5 gives month 4.
    if (index >= 2)
        return {.span = SlipPeriod::Span::Month, .month = index - 1};
    // Position 0 or no selection gives the default SlipPeriod.
    return {};
}

SlipKind fb_e_fbl0::currentKind() const
{
    // Tabs count from 0 and kinds from 1, so the second tab gives the kind with the value 2. The
    // order of the tabs is therefore tied to the values of SlipKind.
    return SlipKind(m_tabs->currentIndex() + 1);
}

common::DataGrid *fb_e_fbl0::currentGrid() const
{
    // value() gives null instead of failing when there is no such grid, for example once the
    // destructor has emptied the list.
    return m_grids.value(m_tabs->currentIndex());
}

void fb_e_fbl0::RefreshList()
{
    // Both are reset first, so that a failed read shows zeros and not the figures of the desk or
    // period chosen before.
    m_totals = {};
    m_listSum = {};
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db) {
        showTotals();
        showListSum();
        return;
    }
    // The totals cover the desk's whole year, whatever the period and the tab.
    if (const core::Result<SlipTotals> totals = readSlipTotals(*db, slipTable(), chosenDesk()))
        m_totals = totals.value();
    showTotals();
    const SlipListQuery query =
        slipListQuery(slipTable(), currentKind(), chosenDesk(), chosenPeriod(), slipYear());
    // The sum is taken from the opened list and is therefore limited to the chosen tab, desk and
    // period. It stays 0 when the list cannot be opened or the sum gives no result.
    if (m_list->open(*db, query.statement, query.values, core::LockType::Optimistic))
        m_listSum = slipListSum(*m_list).value_or(core::Money());
    showListSum();
    // The recordset is set again on the three grids because they share it and its contents have
    // just been replaced.
    for (common::DataGrid *grid : std::as_const(m_grids))
        grid->setRecordset(m_list);
    // The list opens on its last slip.
    if (m_list->recordCount() > 0)
        m_list->moveLast();
}

void fb_e_fbl0::RequeryKeepPosition()
{
    // The AUTOID is noted before the requery, which does not keep the position; the row number
    // would not do, as slips may have been added or removed meanwhile.
    const QVariant autoId = m_list->value(u"AUTOID"_s);
    if (!m_list->requery())
        return;
    // The search walks the list from the start and stops on the slip noted above. If that slip is
    // no longer listed, it runs through to the end.
    if (!autoId.isNull())
        for (bool more = m_list->moveFirst(); more && !m_list->isEOF(); more = m_list->moveNext())
            if (m_list->value(u"AUTOID"_s) == autoId)
                break;
    if (common::DataGrid *grid = currentGrid())
        grid->refresh();
}

void fb_e_fbl0::showTotals()
{
    const auto show = [this](const QString &name, core::Money amount) {
        control<QLineEdit>(name)->setText(amount.toCroatian(2));
    };
    show(u"tdbn_fbl_upl"_s, m_totals.receipts);
    show(u"tdbn_fbl_isp"_s, m_totals.payments);
    show(u"tdbn_fbl_ps"_s, m_totals.openingBalances);
    // The balance is worked out from the totals at display time and not stored. If it gives no
    // result, 0 is shown.
    show(u"tdbn_fbl_sal"_s, m_totals.balance().value_or(core::Money()));
}

void fb_e_fbl0::showListSum()
{
    // The same sum goes into the three footers, since they belong to one shared list.
    for (QLabel *footer : std::as_const(m_footers))
        footer->setText(u"UKUPNO:  "_s + m_listSum.toCroatian(2));
}

bool fb_e_fbl0::listEmpty() const
{
    // A bookmark of 0 counts as having no current slip, so the commands also hold back when the
    // list has rows but stands on none.
    return m_list->recordCount() == 0 || m_list->bookmark() == 0;
}

bool fb_e_fbl0::lockedRefused() const
{
    // Reads the status of the current row, so listEmpty has to be asked first. True stops the
    // command.
    return common::sy_util::IsRecordLocked(std::int16_t(m_list->value(u"PFBL_STA"_s).toInt()));
}

// Runs an editor entry and then brings the window up to date. The writing rights and the lock have
// to be checked by the caller beforehand, as nothing is checked here.
void fb_e_fbl0::openEditor(const QString &entry)
{
    // The list goes in as a pointer, so the editor works on this window's recordset and its
    // current row. The kind and the full text of the desk box go with it.
    core::EntryRegistry::instance().call(
        {entry, {int(currentKind()), QVariant::fromValue(m_list), m_desk->currentText()}});
    // The editor writes through the list; the totals and the sum follow the table.
    RequeryKeepPosition();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (db)
        if (const core::Result<SlipTotals> totals = readSlipTotals(*db, slipTable(), chosenDesk()))
            m_totals = totals.value();
    // If the new sum gives no result, the one shown before is kept; the totals are likewise left
    // as they were when their read fails.
    m_listSum = slipListSum(*m_list).value_or(m_listSum);
    showTotals();
    showListSum();
}

void fb_e_fbl0::Isprava_Add()
{
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    openEditor(u"fb_e_fbl1.Isprava_Add"_s);
}

void fb_e_fbl0::Isprava_Clone()
{
    // Copying adds a slip, so it asks for the same right as adding. A locked slip may be copied,
    // because the lock is not asked here.
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    openEditor(u"fb_e_fbl1.Isprava_Clone"_s);
}

void fb_e_fbl0::Isprava_Edit()
{
    // The order matters: with an empty list there is no slip whose status could be read, so
    // listEmpty comes first. The lock is tested last, after the right.
    if (listEmpty() || !common::sy_util::CheckWriteRight(QString(), QString()) || lockedRefused())
        return;
    openEditor(u"fb_e_fbl1.Isprava_Edit"_s);
}

void fb_e_fbl0::Isprava_Print()
{
    // Printing changes nothing, so neither a right nor the lock is asked for.
    if (listEmpty())
        return;
    const int number = m_list->value(u"PFBL_RBR"_s).toInt();
    core::EntryRegistry::instance().call(
        {u"fb_i_isp.Form_Init"_s,
         {-1, int(currentKind()), m_list->text(u"PFBL_FBL"_s), number, number}});
}

void fb_e_fbl0::Isprava_Del()
{
    // The tests run from the empty list over the right to the lock, and the first that fails ends
    // the command before the question is shown.
    if (listEmpty() || !common::sy_util::CheckDeleteRight(QString(), QString()) || lockedRefused())
        return;
    // Every kind's date is checked, receipts too: a slip of a closed period stays.
    if (!common::sy_util::CheckDocumentDate(m_list->value(u"PFBL_DAT"_s).toDate(), true))
        return;
    common::DataGrid *grid = currentGrid();
    // The row in question is marked red while the user is being asked. The colour is noted first
    // and put back after either answer.
    const QColor previous = grid->highlightRowColor();
    grid->setHighlightRowColor(QColor(255, 0, 0));
    const int answer = core::app().MessageService->MsgBox(
        u"Jeste li sigurni da želite obrisati uplatnicu?"_s, 68, core::programTitle());
    if (answer == core::ResultYes)
        Obrisi();
    grid->setHighlightRowColor(previous);
}

// Deletes the current slip without asking; Isprava_Del does the checks and the question. It
// returns false when the database is missing or the deletion fails.
bool fb_e_fbl0::Obrisi()
{
    // Kind and amount are read before the deletion, because afterwards the current row is no
    // longer this slip.
    const int kind = m_list->value(u"PFBL_X"_s).toInt();
    const core::Money amount = m_list->money(u"PFBL_IZN"_s);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status deleted = deleteCurrentSlip(*db, *m_list);
    // The wait cursor is taken off before the result is looked at, so it does not stay on during a
    // failure message.
    QApplication::restoreOverrideCursor();
    if (!deleted) {
        common::reportIfFailed(deleted, u"Obrisi"_s, Module);
        // After a failure the list is read again, so that it shows what the table really holds.
        RequeryKeepPosition();
        return false;
    }
    // The figures are adjusted without reading the table again. The work is done on a copy, and
    // both are taken over only if both calculations succeed: with a listed sum of 500.00, deleting
    // a slip of 120.00 leaves 380.00 and adds -120.00 to the total of its kind.
    SlipTotals totals = m_totals;
    const std::optional<core::Money> sum = core::Money::checkedSub(m_listSum, amount);
    if (totals.add(kind, -amount) && sum) {
        m_totals = totals;
        m_listSum = *sum;
    }
    showTotals();
    showListSum();
    // Deleting the last row can leave the list past its end; it is set back on the new last row so
    // that the next command has a slip.
    if (m_list->recordCount() > 0 && m_list->isEOF())
        m_list->moveLast();
    currentGrid()->refresh();
    return true;
}

void fb_e_fbl0::Isprava_Lock()
{
    // Locking changes the slip, so it takes the write right; unlocking the administrator's.
    if (listEmpty() || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    // Works on the rows marked in the current grid and gives them status 1, which the status
    // column shows as locked. Editing and deleting test this status through lockedRefused.
    common::reportIfFailed(setSlipStatus(*m_list, currentGrid()->selBookmarks(), 1), u"Zakljucaj"_s,
                           Module);
    currentGrid()->refresh();
}

void fb_e_fbl0::Isprava_Unlock()
{
    if (listEmpty() || !common::sy_util::CheckAdminRight())
        return;
    // Status 0 makes the slips open again. The totals need no update, since amounts are not
    // touched.
    common::reportIfFailed(setSlipStatus(*m_list, currentGrid()->selBookmarks(), 0), u"Otkljucaj"_s,
                           Module);
    currentGrid()->refresh();
}

void fb_e_fbl0::popup(int tab, const QPoint &at)
{
    // The tab number picks the word that is set into the captions, so the first two tabs share one
    // menu text.
    const QString word = QString::fromUtf16(SlipTabs[tab].word);
    // The menu is a local object, so its connection below ends with it and nothing is left over
    // for the next right click.
    common::syLibClsPopUpMenu menu;
    menu.AddItem(u"add"_s, u"&Dodaj novu "_s + word + u" [F9]"_s);
    menu.AddItem(u"clone"_s, u"&Dodaj novu "_s + word + u" kao kopiju označene [SHIFT][F9]"_s);
    menu.AddItem(u"edit"_s, u"&Ispravi označenu "_s + word + u" [F4]"_s);
    menu.AddItem(u"del"_s, u"&Obriši označenu "_s + word + u" [F8]"_s);
    menu.AddItem(QString(), QString(), common::syLibClsPopUpMenu::Separator);
    menu.AddItem(u"print"_s, u"&Ispiši označenu "_s + word + u" [F5]"_s);
    menu.AddItem(QString(), QString(), common::syLibClsPopUpMenu::Separator);
    menu.AddItem(u"lock"_s, u"&Zaključaj označenu "_s + word);
    menu.AddItem(u"unlock"_s, u"&Otključaj označenu "_s + word);
    menu.AddItem(QString(), QString(), common::syLibClsPopUpMenu::Separator);
    menu.AddItem(u"refresh"_s, u"&Osvježi tabelu"_s);
    // The keys must match those given to AddItem above. The commands repeat their own checks, so
    // the menu does not have to disable entries for a locked slip or an empty list.
    connect(&menu, &common::syLibClsPopUpMenu::ItemClick, this, [this](const QString &key) {
        if (key == u"add"_s)
            Isprava_Add();
        else if (key == u"clone"_s)
            Isprava_Clone();
        else if (key == u"edit"_s)
            Isprava_Edit();
        else if (key == u"del"_s)
            Isprava_Del();
        else if (key == u"print"_s)
            Isprava_Print();
        else if (key == u"lock"_s)
            Isprava_Lock();
        else if (key == u"unlock"_s)
            Isprava_Unlock();
        else if (key == u"refresh"_s)
            RequeryKeepPosition();
    });
    // The position came from the grid's viewport, so the same viewport is passed along with it.
    menu.PopupMenu(m_grids[tab]->view()->viewport(), at);
}

void fb_e_fbl0::sortGrid(int tab, int column)
{
    // The list is shared, so the new order applies to the recordset itself and not just to the
    // grid whose heading was clicked.
    if (common::DataGrid *grid = m_grids.value(tab))
        sortGridByHeading(*grid, *m_list, column);
}

// Carries out the toolbar commands by key. Both filter keys lead to the same function because it
// is one button that changes its key; entries not handled here, such as "tbhelp", do nothing in
// this window.
void fb_e_fbl0::toolbarClicked(const QString &key)
{
    auto &entries = core::EntryRegistry::instance();
    if (key == u"tbclose"_s)
        cancel();
    else if (key == u"tbfilter_off"_s || key == u"tbfilter_on"_s)
        toggleFilterRows();
    else if (key == u"tbprint"_s)
        entries.call({u"fb_i_dne.Form_Init"_s, {}});
    else if (key == u"tbrefresh"_s)
        entries.call({u"fb_r_isp.Form_Init"_s, {}});
    else if (key == u"tbpostfin"_s) {
        entries.call({u"fb_k_isp.Form_Init"_s, {}});
        // The posting locks the slips it posted and names their ledger document: the list
        // shows them so, and an edit of one of them is refused as for any locked slip.
        RequeryKeepPosition();
    } else if (key == u"tbfirst"_s)
        m_list->moveFirst();
    else if (key == u"tbprevious"_s) {
        // Stepping back from the first slip would leave the list before its start, so it is put on
        // the first again. The count is tested because an empty list has no row to return to.
        if (m_list->recordCount() > 0 && (!m_list->movePrevious() || m_list->isBOF()))
            m_list->moveFirst();
    } else if (key == u"tbnext"_s) {
        // The same at the other end: a step past the last slip returns to it.
        if (m_list->recordCount() > 0 && (!m_list->moveNext() || m_list->isEOF()))
            m_list->moveLast();
    } else if (key == u"tblast"_s)
        m_list->moveLast();
    else if (key == u"tbexport"_s)
        common::sy_dbexport::Form_Init(u"PFBL"_s + QString::number(slipYear()), m_list);
}

// Switches between the two ways of narrowing the list: the combo boxes or the filter rows in the
// grids. The button's current key is the only record of the state, "tbfilter_off" meaning that the
// filter rows are not shown.
void fb_e_fbl0::toggleFilterRows()
{
    if (QAction *off = common::findToolAction(m_toolBar, u"tbfilter_off"_s)) {
        // Both boxes go back to their first entry before they are locked. A change of position
        // starts RefreshList, so the filter rows then work on the slips of all desks and periods.
        m_desk->setCurrentIndex(0);
        m_period->setCurrentIndex(0);
        m_desk->setEnabled(false);
        m_period->setEnabled(false);
        common::setToolKey(off, m_toolBar, u"tbfilter_on"_s);
        // The grids for receipts and payments get a filter row; the opening balances stay without
        // one.
        m_grids[0]->setFilterBar(true);
        m_grids[1]->setFilterBar(true);
    } else if (QAction *on = common::findToolAction(m_toolBar, u"tbfilter_on"_s)) {
        common::setToolKey(on, m_toolBar, u"tbfilter_off"_s);
        m_grids[0]->setFilterBar(false);
        m_grids[1]->setFilterBar(false);
        // The typed conditions are cleared from the list together with the rows, as they would
        // otherwise go on restricting it unseen.
        if (common::DataGrid *grid = currentGrid())
            common::sy_util::ClearGridFilter(*grid, *m_list);
        // The boxes can be used again but stay on their first entry; the desk chosen earlier is
        // not restored.
        m_desk->setEnabled(true);
        m_period->setEnabled(true);
    }
    if (common::DataGrid *grid = currentGrid())
        grid->refresh();
}

void fb_e_fbl0::onActivate()
{
    // Widening is done on the first activation only, so a size the user sets later is kept when
    // the window becomes active again.
    if (!m_placed) {
        m_placed = true;
        widenToListWidth(this);
    }
    // The focus goes to the grid of the first tab whichever tab is open.
    if (!m_grids.isEmpty())
        m_grids[0]->view()->setFocus();
}

// Places the parts from top to bottom: toolbar, filter and totals frames, tabs, and then in each
// page the grid with its footer and the column of buttons to the right. Later steps use the
// measured results of earlier ones, so the order has to stay.
void fb_e_fbl0::layOutFrames()
{
    // A layout request can come before the three grids exist or after the destructor has removed
    // them; there is nothing to place then.
    if (m_grids.size() != 3)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    QWidget *filters = control(u"frame_filter"_s);
    QWidget *totals = control(u"frame_blagajna"_s);
    const int bandTop = m_toolBar->height() + px(60);
    filters->move(px(120), bandTop + px(80));
    // The totals frame keeps to the right edge but never slides over the filters. In twips, a
    // width of 11600 gives 11600 - 5500 - 180 = 5920 against about 5840 beside the filters, so
    // 5920 is taken; in a narrow window the second value wins.
    totals->move(
        std::max(filters->geometry().right() + px(120), width() - totals->width() - px(180)),
        bandTop);
    const int tabsTop =
        std::max(filters->geometry().bottom(), totals->geometry().bottom()) + px(60);
    // Width and height are held at 1 or more, since a very small window would make the differences
    // negative.
    m_tabs->setGeometry(px(120), tabsTop, std::max(1, width() - px(240)),
                        std::max(1, height() - tabsTop - px(120)));
    for (int tab = 0; tab < 3; ++tab) {
        QWidget *page = control(TabPages.at(tab));
        // The column is as wide as the widest caption needs, with 1800 twips as the least, so the
        // buttons of a page line up.
        int buttonWidth = 0;
        for (QPushButton *button : std::as_const(m_buttons[tab]))
            buttonWidth = std::max(buttonWidth, button->sizeHint().width());
        buttonWidth = std::max(buttonWidth, px(1800));
        const int footerHeight = fontMetrics().lineSpacing() + px(60);
        // The 360 twips are three gaps of 120: left of the grid, between grid and buttons, and
        // right of the buttons.
        const int gridWidth = std::max(1, page->width() - buttonWidth - px(360));
        // The 240 twips are the margins of 120 above the grid and below the footer, which follows
        // the grid without a gap.
        const int gridHeight = std::max(1, page->height() - footerHeight - px(240));
        m_grids[tab]->setGeometry(px(120), px(120), gridWidth, gridHeight);
        m_footers[tab]->setGeometry(px(120), px(120) + gridHeight, gridWidth, footerHeight);
        int top = px(120);
        for (QPushButton *button : std::as_const(m_buttons[tab])) {
            const int h = std::max(button->sizeHint().height(), px(450));
            button->setGeometry(px(240) + gridWidth, top, buttonWidth, h);
            // The next button starts 60 twips below this one. With the least height of 450 the
            // first stands at 120 and the second at 120 + 450 + 60 = 630.
            top += h + px(60);
        }
    }
}

} // namespace zorvu::ledger
