/*
 * Shows one partner's state on seven tabs, each with a grid over its own recordset. The
 * constructor builds the window from the static layout and column lists and fills the balances
 * (m_t901) and open items (m_t902) at once; the turnover tabs and the notes are read through
 * tabChanged when their tab comes up. The account combo filters the open items and follows the
 * balances' current row. The turnover tabs share their code and differ by a Turnover number, so
 * the arrays indexed by it have to keep the same order.
 */
#include "partnerstatewindow.h"

#include "partnerpurchaseprint.h"
#include "partnersalesprint.h"
#include "partnernotedialog.h"

#include <ledger/engine/sy_ufin.h>
#include <ledger/forms/ledgerlistwindow.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString StateModule = u"mp_e_part91"_s;
// Positions in StateTabList, which also index m_grids and m_sideControls. The turnover tabs run
// from FirstTurnoverTab up to, but not including, NotesTab: 2 to 5. Moving a tab means changing
// the list, these numbers, the tab numbers in SideButtons and the arrays in the constructor
// together.
constexpr int StateTabs = 7;
constexpr int OpenItemsTab = 1;
constexpr int FirstTurnoverTab = 2;
constexpr int NotesTab = 6;

// The tabs in order: the page's name and caption.
struct StateTab
{
    const char16_t *page;
    const char16_t *caption;
};
constexpr StateTab StateTabList[StateTabs] = {
    {u"tab_sta", u"&Stanje po kontima"},
    {u"tab_ost", u"&Otvorene stavke"},
    {u"tab_nab", u"&Nabava"},
    {u"tab_pro", u"&Prodaja"},
    {u"tab_pis", u"&Pomoćne isprave"},
    {u"tab_avans", u"&Predujmovi"},
    {u"tab_bilj", u"&Bilješke"},
};

// The control names of the turnover tabs: chkb_krit_<key>_god1 ... and cmdb_krit_<key>_...
constexpr const char16_t *TurnoverKeys[mp_e_part91::TurnoverCount] = {u"nab", u"pro", u"pis",
                                                                      u"avans"};

// The buttons beside each tab's grid, top to bottom; the first one's width sets the grid's.
struct SideButton
{
    int tab;
    const char16_t *name;
    const char16_t *caption;
};
// The order within a tab is the order on the screen. Tabs 2 to 5 have no entry, because
// stateLayout adds their buttons in a loop over the turnover keys.
constexpr SideButton SideButtons[] = {
    {0, u"cmdb_sta_akp", u"&Anal.kartica"},
    {1, u"cmdb_ost_ost", u"&Ispiši otv.stavke"},
    {1, u"cmdb_ost_ios", u"&Ispiši IOS obrazac"},
    {1, u"cmdb_ost_opo", u"&Ispiši obavijest"},
    {6, u"cmdb_krit_biljeske_add", u"&Dodaj [F9]"},
    {6, u"cmdb_krit_biljeske_edit", u"&Ispravi [F4]"},
    {6, u"cmdb_krit_biljeske_del", u"&Obriši [F8]"},
};

// All the controls beside the grids share this width, so layOutFrames can take the first one's
// width for the whole column.
constexpr int SideWidth = 1700;
constexpr int ButtonHeight = 375;

// Puts the tab's key in place of %1: tab 0 with "cmdb_krit_%1_uredu" gives "cmdb_krit_nab_uredu".
// The tab counts from the first turnover tab here, not from the window's first tab.
QString turnoverName(const char16_t *pattern, int tab)
{
    return QString::fromUtf16(pattern).arg(QString::fromUtf16(TurnoverKeys[tab]));
}

// Built on the first call and then shared by every window of this kind, so nothing in it may
// depend on a partner or a year. That is why the year boxes carry "0000" until the constructor
// writes the years.
const common::FormLayout &stateLayout()
{
    using K = common::LayoutKind;
    static const common::FormLayout layout = [] {
        const QString header = u"frame_work"_s;
        // clang-format off
        common::FormLayout l{0, 0, {
            {.kind = K::Frame, .name = header, .left = 120, .top = 720, .width = 11200, .height = 840},
            {.kind = K::Label, .name = u"lbl_work_spar"_s, .caption = u"Šifra:"_s, .left = 120, .top = 150, .width = 760, .height = 285, .parent = header},
            {.kind = K::TextBox, .name = u"tdbt_work_spar"_s, .left = 900, .top = 120, .width = 1300, .height = 315, .parent = header, .readOnly = true},
            {.kind = K::Label, .name = u"lbl_work_npar"_s, .caption = u"Naziv:"_s, .left = 2340, .top = 150, .width = 760, .height = 285, .parent = header},
            {.kind = K::TextBox, .name = u"tdbt_work_npar"_s, .left = 3120, .top = 120, .width = 7900, .height = 315, .parent = header, .readOnly = true},
            {.kind = K::Label, .name = u"lbl_work_mpar"_s, .caption = u"Mjesto:"_s, .left = 120, .top = 480, .width = 760, .height = 285, .parent = header},
            {.kind = K::TextBox, .name = u"tdbt_work_mpar"_s, .left = 900, .top = 450, .width = 3600, .height = 315, .parent = header, .readOnly = true},
            {.kind = K::Label, .name = u"lbl_work_tpar"_s, .caption = u"Telefon:"_s, .left = 4640, .top = 480, .width = 760, .height = 285, .parent = header},
            {.kind = K::TextBox, .name = u"tdbt_work_tpar"_s, .left = 5420, .top = 450, .width = 3000, .height = 315, .parent = header, .readOnly = true},
            {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 1640, .width = 11200, .height = 6400},
        }};
        // clang-format on
        for (const StateTab &t : StateTabList)
            l.controls.push_back({.kind = K::TabPage,
                                  .name = QString::fromUtf16(t.page),
                                  .caption = QString::fromUtf16(t.caption),
                                  .parent = u"TabOne1"_s});
        // The height already used on each tab. On tab 1 the first button stands at 120, the second
        // at 120 + 375 + 60 = 555 and the third at 990.
        int top[StateTabs] = {};
        for (const SideButton &b : SideButtons) {
            const int tab = b.tab;
            l.controls.push_back({.kind = K::Button,
                                  .name = QString::fromUtf16(b.name),
                                  .caption = QString::fromUtf16(b.caption),
                                  .left = 9000,
                                  .top = 120 + top[tab],
                                  .width = SideWidth,
                                  .height = ButtonHeight,
                                  .parent = QString::fromUtf16(StateTabList[tab].page)});
            top[tab] += ButtonHeight + 60;
        }
        // The position and width are provisional: layOutFrames puts the combo under the grid and
        // makes it as wide.
        l.controls.push_back({.kind = K::ComboBox,
                              .name = u"cbox_konto"_s,
                              .left = 120,
                              .top = 5000,
                              .width = 8700,
                              .height = 315,
                              .parent = u"tab_ost"_s});
        // Each turnover tab: "Prikaži", "&Ispiši" and "&Export", then the ten year boxes.
        for (int t = 0; t < mp_e_part91::TurnoverCount; ++t) {
            const QString page = QString::fromUtf16(StateTabList[FirstTurnoverTab + t].page);
            // Runs down the page. The three buttons stand at 120, 555 and 990 and leave it at
            // 1425; the heading comes at 1485, the first year box at 1785 and, 270 apart, the
            // tenth at 4215.
            int y = 120;
            for (const auto &[pattern, caption] : {std::pair{u"cmdb_krit_%1_uredu", u"Prikaži"},
                                                   {u"cmdb_krit_%1_print", u"&Ispiši"},
                                                   {u"cmdb_krit_%1_export", u"&Export"}}) {
                l.controls.push_back({.kind = K::Button,
                                      .name = turnoverName(pattern, t),
                                      .caption = QString::fromUtf16(caption),
                                      .left = 9000,
                                      .top = y,
                                      .width = SideWidth,
                                      .height = ButtonHeight,
                                      .parent = page});
                y += ButtonHeight + 60;
            }
            l.controls.push_back({.kind = K::Label,
                                  .name = turnoverName(u"lbl_krit_%1_god", t),
                                  .caption = u"GODINE"_s,
                                  .left = 9000,
                                  .top = y + 60,
                                  .width = SideWidth,
                                  .height = 255,
                                  .parent = page});
            y += 360;
            // The names count from 1 to 10, while m_yearBoxes counts from 0; the constructor adds
            // 1 when it looks them up.
            for (int k = 1; k <= 10; ++k) {
                l.controls.push_back(
                    {.kind = K::CheckBox,
                     .name = turnoverName(u"chkb_krit_%1_god", t) + QString::number(k),
                     .caption = u"0000"_s,
                     .left = 9000,
                     .top = y,
                     .width = SideWidth,
                     .height = 255,
                     .parent = page});
                y += 270;
            }
        }
        return l;
    }();
    return layout;
}

struct StateColumn
{
    const char16_t *caption;
    const char16_t *field;
    int width;
    // Null means that gridColumns sets no number format for the column.
    const char16_t *format = nullptr;
    bool right = false;
};

// clang-format off
const std::vector<StateColumn> BalanceColumns = {
    {u"Konto", u"T901_KON", 900}, {u"NAziv konta", u"T901_NKON", 2600},
    {u"Početno stanje (DUG)", u"T901_PSDUG", 1500, u"###,###,##0.00;;#;#", true},
    {u"Početno stanje (POT)", u"T901_PSPOT", 1500, u"###,###,##0.00;;#;#", true},
    {u"Promet (DUG)", u"T901_DUG", 1300, u"###,###,##0.00;;#;#", true},
    {u"Promet (POT)", u"T901_POT", 1300, u"###,###,##0.00;;#;#", true},
    {u"Saldo (DUG)", u"T901_SDUG", 1300, u"###,###,##0.00;;#;#", true},
    {u"Saldo (POT)", u"T901_SPOT", 1300, u"###,###,##0.00;;#;#", true},
};
// T902_KON is not among the columns, since cbox_konto keeps the grid on one account at a time.
const std::vector<StateColumn> OpenItemColumns = {
    {u"Račun", u"T902_RAC", 1800}, {u"Datum", u"T902_DVO", 1100}, {u"Valuta", u"T902_VAL", 1100},
    {u"Duguje", u"T902_DUG", 1400, u"###,###,##0.00;;#;#", true},
    {u"Potražuje", u"T902_POT", 1400, u"###,###,##0.00;;#;#", true},
    {u"Prekoračenje (dana)", u"T902_PRE", 1500, u"######", true},
};
const std::vector<StateColumn> PurchaseColumns = {
    {u"Šifra artikla", u"T903_ART", 1300}, {u"Naziv artikla", u"T903_NART", 2600},
    {u"Isprava", u"T903_ISP", 1000}, {u"Datum nabave", u"T903_DAT", 1100, u"dd.mm.yyyy"},
    {u"Količina", u"T903_KOL", 900, nullptr, true},
    {u"Bruto cijena u valuti", u"T903_BFCV", 1300, u"###,###,##0.00##;;#;#", true},
    {u"Bruto cijena", u"T903_BFC", 1100, u"###,###,##0.00##;;#;#", true},
    {u"Rabat %", u"T903_SR", 800, nullptr, true},
    {u"Neto cijena", u"T903_NFC", 1100, u"###,###,##0.00##;;#;#", true},
    {u"Zav.trošak %", u"T903_SZT", 1000, nullptr, true},
    {u"Nabavna cijena", u"T903_NC", 1200, u"###,###,##0.00##;;#;#", true},
};
const std::vector<StateColumn> AdvanceColumns = {
    {u"Datum", u"T906_DAT", 1100, u"dd.mm.yyyy"}, {u"Isprava", u"T906_ISP", 1100},
    {u"Primljeni predujmovi", u"T906_ZAD", 1600, u"###,###,##0.00;;#;#", true},
    {u"Stornirani predujmovi", u"T906_RAZ", 1600, u"###,###,##0.00;;#;#", true},
    {u"Saldo predujmova", u"T906_SAL", 1500, u"###,###,##0.00", true},
    {u"Napomena", u"T906_NAP", 3000},
};
// The time is shown with the date because AddNote sorts by this field and one day can hold several
// notes.
const std::vector<StateColumn> NoteColumns = {
    {u"Datum", u"DBIL_DAT", 1500, u"dd.mm.yyyy hh:mm"}, {u"Tekst", u"DBIL_MTXT", 5500},
    {u"Korisnik", u"DBIL_USR", 1300},
};
// clang-format on

// The sales and auxiliary-document grids: "%1" in a field stands for the set's prefix.
const std::vector<StateColumn> TradeLineColumns = {
    {u"Šifra artikla", u"%1_ART", 1300},
    {u"Naziv artikla", u"%1_NART", 2600},
    {u"Isprava", u"%1_ISP", 1000},
    {u"Datum prodaje", u"%1_DAT", 1100, u"dd.mm.yyyy"},
    {u"Količina", u"%1_KOL", 900, nullptr, true},
    {u"VPC", u"%1_PCBP", 1200, u"###,###,##0.00##;;#;#", true},
    {u"Rabat %", u"%1_SR", 800, nullptr, true},
    {u"CBP", u"%1_CBP", 1200, u"###,###,##0.00##;;#;#", true},
    {u"CSP", u"%1_CSP", 1200, u"###,###,##0.00##;;#;#", true},
};

// Turns a column list into the grid's columns. The prefix takes the place of %1, so "%1_ART" with
// T904 becomes "T904_ART"; a list without %1 comes out the same with an empty prefix.
QList<common::DataGridColumn> gridColumns(const std::vector<StateColumn> &list,
                                          const QString &prefix)
{
    QList<common::DataGridColumn> columns;
    for (const StateColumn &c : list) {
        common::DataGridColumn column;
        column.caption = QString::fromUtf16(c.caption);
        column.dataField = QString::fromUtf16(c.field).replace(u"%1"_s, prefix);
        column.width = c.width;
        if (c.format)
            column.numberFormat = QString::fromUtf16(c.format);
        if (c.right)
            column.alignment = common::GridAlignment::Right;
        columns << column;
    }
    return columns;
}

// In the order of Turnover, since exportTurnover picks the name by that number.
constexpr const char16_t *TurnoverExports[mp_e_part91::TurnoverCount] = {
    u"PARTNABAVA", u"PARTPRODAJA", u"PARTPIS", u"PARTAVANSI"};

} // namespace

// The steps build on each other: the layout before the control lookups, the grids before their
// handlers, the header before the data and the data before the account combo.
mp_e_part91::mp_e_part91(core::Recordset &partners, QWidget *parent)
    : WorkForm({.name = StateModule,
                .caption = u"Stanje partnera"_s,
                .placement = common::FormPlacement::None,
                .widthTwips = 11600,
                .heightTwips = 8200,
                .growToMainWindow = true},
               parent)
    , m_partners(partners)
    , m_t901(new core::Recordset(this))
    , m_t902(new core::Recordset(this))
    , m_notes(new core::Recordset(this))
{
    // The reference makes the loop fill m_turnover itself; with a copied pointer the array would
    // stay as it was.
    for (core::Recordset *&set : m_turnover)
        set = new core::Recordset(this);
    static const common::ToolButton stateButtons[] = {
        {u"tbclose", u"&Zatvori", QStyle::SP_DialogCloseButton},
        {u"tbfilter_off", u"&Filter", QStyle::SP_FileDialogContentsView},
        {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
    };
    m_toolBar = common::buildKeyedToolBar(this, u"Toolbar1"_s, stateButtons,
                                          {u"tbclose"_s, u"tbfilter_off"_s, u"tbhelp"_s},
                                          [this](const QString &key) { toolbarClicked(key); });
    buildLayout(stateLayout());
    m_header = control(u"frame_work"_s);
    TabOne1 = control<QTabWidget>(u"TabOne1"_s);
    // The tab control in the interface colour, its pages in the button face.
    const QColor buttonFace = TabOne1->palette().color(QPalette::Button);
    QPalette tabColours = TabOne1->palette();
    tabColours.setColor(QPalette::Window, common::colorFromBgr(core::app().UiColor1));
    TabOne1->setPalette(tabColours);
    // A child widget paints the background colour of its palette only when it is told to fill it;
    // the pages below need the same.
    TabOne1->setAutoFillBackground(true);
    for (int tab = 0; tab < TabOne1->count(); ++tab) {
        QWidget *page = TabOne1->widget(tab);
        QPalette face = page->palette();
        face.setColor(QPalette::Window, buttonFace);
        page->setPalette(face);
        page->setAutoFillBackground(true);
    }
    cbox_konto = control<QComboBox>(u"cbox_konto"_s);

    // These arrays are indexed by tab. Sales (tab 3) and auxiliary documents (tab 4) share one
    // column list and differ only in the prefix, T904 or T907; the other lists need none.
    const std::vector<StateColumn> *columns[StateTabs] = {
        &BalanceColumns,   &OpenItemColumns, &PurchaseColumns, &TradeLineColumns,
        &TradeLineColumns, &AdvanceColumns,  &NoteColumns};
    const QString prefixes[StateTabs] = {{}, {}, {}, u"T904"_s, u"T907"_s, {}, {}};
    // The numbers in the names do not follow the tabs: tab 4 has TDBGrid7 and tab 6 has TDBGrid5.
    // Go by m_grids and the tab number, not by the name.
    constexpr const char16_t *gridNames[StateTabs] = {
        u"TDBGrid1", u"TDBGrid2", u"TDBGrid3", u"TDBGrid4", u"TDBGrid7", u"TDBGrid6", u"TDBGrid5"};
    const int rowHeight = core::app().options.OptTdbgridRowheight;
    for (int tab = 0; tab < StateTabs; ++tab) {
        QWidget *page = control(QString::fromUtf16(StateTabList[tab].page));
        auto *grid = new common::DataGrid(page);
        grid->setObjectName(QString::fromUtf16(gridNames[tab]));
        grid->setColumns(gridColumns(*columns[tab], prefixes[tab]));
        grid->setRowHeight(rowHeight);
        m_grids[std::size_t(tab)] = grid;
        // Direct children only, or the inner parts of the grid and the combo would count as side
        // controls. Everything else on the page is taken for the side column, so a control added
        // to a page in the layout is moved along with it by layOutFrames.
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child != grid && child != cbox_konto)
                m_sideControls[std::size_t(tab)] << child;
        // Sorting by heading covers the turnover tabs and the notes, whereas the filter row below
        // leaves the notes out.
        if (tab >= FirstTurnoverTab)
            connect(grid, &common::DataGrid::headClick, this,
                    [this, tab](int column) { sortTurnover(tab, column); });
        if (tab >= FirstTurnoverTab && tab < NotesTab)
            connect(grid, &common::DataGrid::filterChange, this, [this, tab](int, const QString &) {
                // The filter works on the set behind the grid, whose number is counted from the
                // first turnover tab: tab 3 filters m_turnover[1].
                common::sy_util::ApplyGridFilter(*m_grids[std::size_t(tab)],
                                                 *m_turnover[std::size_t(tab - FirstTurnoverTab)],
                                                 common::GridFilterMode::Workstation);
            });
    }
    connect(m_grids[NotesTab], &common::DataGrid::dblClick, this, [this] { EditNote(); });

    const auto click = [this](const QString &name, auto action) {
        connect(control<QPushButton>(name), &QPushButton::clicked, this, action);
    };
    click(u"cmdb_sta_akp"_s, [this] { openCard(); });
    // In these three calls the first QString() only holds the account's place; openItemsCall puts
    // the account of the current open item there.
    click(u"cmdb_ost_ost"_s, [this] {
        openItemsCall(u"kd_i_osp.Form_Init"_s, {partnerCode(), QString(), QVariant(), 1, 1});
    });
    click(u"cmdb_ost_ios"_s, [this] {
        openItemsCall(u"kd_i_ios.Form_Init"_s,
                      {partnerCode(), QString(), QVariant(), false, QString()});
    });
    click(u"cmdb_ost_opo"_s, [this] {
        openItemsCall(u"kd_i_opo.Form_Init"_s,
                      {3, partnerCode(), QString(), QVariant(), false, QString()});
    });
    click(u"cmdb_krit_biljeske_add"_s, [this] { AddNote(); });
    click(u"cmdb_krit_biljeske_edit"_s, [this] { EditNote(); });
    click(u"cmdb_krit_biljeske_del"_s, [this] { DeleteNote(); });

    // The boxes go back from the ledger's working year: with 2024 the first reads 2024 and the
    // tenth 2015. At the start only the working year is ticked.
    const int year = ledger::accountCardWorkingYear();
    for (int t = 0; t < TurnoverCount; ++t) {
        const auto tab = Turnover(t);
        click(turnoverName(u"cmdb_krit_%1_uredu", t), [this, tab] { ShowTurnover(tab); });
        click(turnoverName(u"cmdb_krit_%1_print", t), [this, tab] { printTurnover(tab); });
        click(turnoverName(u"cmdb_krit_%1_export", t), [this, tab] { exportTurnover(tab); });
        for (int k = 0; k < 10; ++k) {
            QCheckBox *box =
                control<QCheckBox>(turnoverName(u"chkb_krit_%1_god", t) + QString::number(k + 1));
            box->setText(QString::number(year - k));
            box->setChecked(k == 0);
            m_yearBoxes[std::size_t(t)][std::size_t(k)] = box;
            // The signal `clicked` comes from the user's click and not from setChecked, so the
            // ticks that yearBoxClicked sets do not call it again.
            connect(box, &QCheckBox::clicked, this, [this, tab, k] { yearBoxClicked(tab, k); });
        }
    }

    // The notes' keys, named on their buttons, act on the notes tab.
    const auto onNotes = [this] { return TabOne1->currentIndex() == NotesTab; };
    setKeys({{Qt::Key_F9, Qt::NoModifier, common::KeyPhase::Release, [this] { AddNote(); }, nullptr,
              onNotes},
             {Qt::Key_F4, Qt::NoModifier, common::KeyPhase::Release, [this] { EditNote(); },
              nullptr, onNotes},
             {Qt::Key_F8, Qt::NoModifier, common::KeyPhase::Release, [this] { DeleteNote(); },
              nullptr, onNotes}});

    // partnerCode and partnerName read these inputs back, so they have to be filled before a
    // turnover tab or the notes are read.
    control<QLineEdit>(u"tdbt_work_spar"_s)->setText(m_partners.text(u"PART_SIF"_s));
    control<QLineEdit>(u"tdbt_work_npar"_s)->setText(m_partners.text(u"PART_NAZ"_s));
    control<QLineEdit>(u"tdbt_work_mpar"_s)->setText(m_partners.text(u"PART_MJE"_s));
    control<QLineEdit>(u"tdbt_work_tpar"_s)->setText(m_partners.text(u"PART_TEL"_s));

    // The sets are filled before the grids show them, and the accounts come last because they are
    // taken from the rows of m_t901.
    buildBalancesAndOpenItems();
    m_grids[0]->setRecordset(m_t901);
    m_grids[OpenItemsTab]->setRecordset(m_t902);
    fillAccounts();
    // The signal `activated` answers only the user's choice. Where the code sets the index itself,
    // in fillAccounts and tabChanged, it has to call accountChosen as well.
    connect(cbox_konto, &QComboBox::activated, this, [this](int index) { accountChosen(index); });
    connect(TabOne1, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    TabOne1->setCurrentIndex(0);
    // While m_loading is set, tabChanged returns at once, so setting up the tabs does not start a
    // read. From here on a change of tab brings its data.
    m_loading = false;
}

mp_e_part91::~mp_e_part91()
{
    // The grids go before the sets they show.
    hide();
    // The reference lets the loop clear the array itself. layOutFrames looks at the first pointer,
    // which is the first to go, so a layout asked for during the teardown does not touch a deleted
    // grid.
    for (common::DataGrid *&grid : m_grids) {
        delete grid;
        grid = nullptr;
    }
}

// The window works on the recordset it is given and hands it on to the prints, so the recordset
// has to stay alive for as long as the window is open.
void mp_e_part91::Form_Init(core::Recordset &prsPART, QWidget *parent)
{
    common::FormGate gate;
    gate.module = StateModule;
    gate.checkAccess = false;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE101"_s, u"TABLE102"_s, u"TABLE202"_s,
                                               u"TABLE204"_s, u"TABLE232"_s, u"TABLE234"_s,
                                               u"TABLE138"_s},
                                              true);
    };
    common::openModalForm<mp_e_part91>(gate, prsPART, parent);
}

// Taken from the header, so the code stays that of the partner the window was opened for even if
// the partner recordset moves to another row.
QString mp_e_part91::partnerCode() const
{
    return control<QLineEdit>(u"tdbt_work_spar"_s)->text();
}

QString mp_e_part91::partnerName() const
{
    return control<QLineEdit>(u"tdbt_work_npar"_s)->text();
}

// Fills the balances first and then the open items, which are built from them. A failure is shown
// or ends the filling, but the window still opens with what it has.
void mp_e_part91::buildBalancesAndOpenItems()
{
    common::BusyPointer busy;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Both sets are opened before the database is tested, so the grids get open sets even when
    // there is no company database to read from.
    if (!openBalanceSet(*m_t901) || !openOpenItemSet(*m_t902)) {
        common::reportRecordsetFailure(m_t901->lastError(), u"Stanje partnera nije napravljeno."_s,
                                       u"crTMPT901"_s, StateModule);
        return;
    }
    if (!db)
        return;
    core::AppServices &app = core::app();
    const ledger::OpenItemsSettings settings = ledger::OpenItemsSettings::current();
    // -1 stands for a year with an opening balance, 0 for one without. The value is kept in the
    // application's services and not in the window, so it remains set after the window closes.
    app.OpenItemsOption = ledger::sy_ufin::HasOpeningBalance(*db, settings.year) ? -1 : 0;
    const QString partner = m_partners.text(u"PART_SIF"_s);
    // Without balances there are no accounts to build open items for, so a failure that `report`
    // has shown ends the filling here.
    if (!report(BuildBalances(*db, partner, app.OpenItemsOption, settings, *m_t901),
                u"Form_Init"_s))
        return;
    // Shown once, however many accounts it kept from the list.
    (void)report(BuildOpenItems(*db, *m_t901, app.OpenItemsOption, settings, *m_t902),
                 u"Form_Init"_s);
}

// Each entry shows the account padded to eight characters and then its name, and carries the
// trimmed account as its data: "1200" is followed by four spaces before the " - ". tabChanged
// compares the first eight characters of the text, so the width has to be changed in both places.
void mp_e_part91::fillAccounts()
{
    cbox_konto->clear();
    for (int row = 0; row < m_t901->viewRowCount(); ++row) {
        const QString account = m_t901->valueAt(row, m_t901->fieldIndex(u"T901_KON"_s)).toString();
        cbox_konto->addItem(account.leftJustified(8) + u" - "_s +
                                m_t901->valueAt(row, m_t901->fieldIndex(u"T901_NKON"_s)).toString(),
                            account.trimmed());
    }
    if (cbox_konto->count() > 0) {
        cbox_konto->setCurrentIndex(0);
        // Setting the index in code does not emit `activated`, so the filter is set by hand;
        // otherwise the grid would show the items of all accounts under the first one's name.
        accountChosen(0);
    }
}

// Narrows the open items to one account. The account comes from the entry's data, since its text
// is padded and carries the name.
void mp_e_part91::accountChosen(int index)
{
    // The index is -1 when the combo has no entry, and the set is closed when opening it failed.
    if (index < 0 || !m_t902->isOpen())
        return;
    const QString account = cbox_konto->itemData(index).toString();
    (void)m_t902->setFilter(u"T902_KON = "_s + core::filterTextLiteral(account));
    m_grids[OpenItemsTab]->refresh();
}

void mp_e_part91::onActivate()
{
    // Tells tabChanged that this call comes from an activation and not from the user changing
    // tabs; only then is a tab whose reading failed passed over.
    m_activating = true;
    if (!m_placed) {
        // The window is placed once, on the first activation. Later ones leave it where the user
        // has moved it.
        m_placed = true;
        core::sy_util::PlaceFormRight(this);
        const QRect screen = core::screenGeometry(this);
        // The window is widened to 90 percent of the screen and not narrowed if it is wider
        // already. resize() takes the width without the frame, so the frame's share is subtracted:
        // on a screen of 1920 `wide` is 1728, and with a frame 16 wider than the inside the new
        // width is 1712.
        const int wide = int(screen.width() * 0.9);
        if (wide > frameGeometry().width()) {
            resize(wide - (frameGeometry().width() - width()), height());
            // Flush with the screen's right edge: the register it opens over fills the
            // screen, and the usual margin would leave a strip of its side buttons showing.
            move(screen.x() + screen.width() - frameGeometry().width(), 0);
        }
    }
    setFocus();
    // Runs on each activation, so the turnover or the notes on the current tab are read again
    // after a return from another window, unless their last reading failed.
    tabChanged(TabOne1->currentIndex());
    m_activating = false;
}

// Brings the tab just shown up to date. The open items are only filtered, since they were built at
// opening; a turnover tab or the notes are read from the database each time; the balances need
// nothing.
void mp_e_part91::tabChanged(int index)
{
    if (m_loading)
        return;
    if (index == OpenItemsTab) {
        // Without a current balance row the first account is chosen. With one, its account is
        // looked for, and if the combo does not have it `wanted` stays -1 and the present choice
        // is kept.
        int wanted = 0;
        if (!m_t901->isEOF() && !m_t901->isBOF() && m_t901->recordCount() > 0) {
            const QString account = m_t901->text(u"T901_KON"_s).leftJustified(8);
            wanted = -1;
            for (int i = 0; i < cbox_konto->count(); ++i)
                if (cbox_konto->itemText(i).left(8).leftJustified(8) == account) {
                    wanted = i;
                    break;
                }
        }
        if (wanted >= 0 && wanted < cbox_konto->count()) {
            cbox_konto->setCurrentIndex(wanted);
            accountChosen(wanted);
        }
        return;
    }
    // A tab whose reading failed is not read again on the activation that follows its
    // message, or the message would come back for ever.
    if (m_activating && index == m_failedTab)
        return;
    // The turnover number counts from the first turnover tab: tab 4 becomes 2, whose key is "pis".
    if (index >= FirstTurnoverTab && index < NotesTab)
        ShowTurnover(Turnover(index - FirstTurnoverTab));
    else if (index == NotesTab)
        LoadNotes();
}

void mp_e_part91::layOutFrames()
{
    // A layout can be asked for while there are no grids, before the constructor has made them or
    // once the destructor has deleted them.
    if (!m_grids[0])
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    // Each computed size is held at 1 or more, so a window smaller than its margins gives no
    // negative width or height.
    const int inner = std::max(1, width() - px(240));
    m_header->setGeometry(px(120), m_toolBar->height() + px(60), inner, m_header->height());
    const int top = m_header->geometry().bottom() + px(120);
    TabOne1->setGeometry(px(120), top, inner, std::max(1, height() - top - px(120)));
    for (int tab = 0; tab < StateTabs; ++tab) {
        QWidget *page = TabOne1->widget(tab);
        const QList<QWidget *> &side = m_sideControls[std::size_t(tab)];
        const int buttonWidth = side.isEmpty() ? 0 : side.first()->width();
        // The 360 are three margins of 120: left of the grid, between the grid and the side
        // controls, and right of them.
        const int gridWidth = std::max(1, page->width() - buttonWidth - px(360));
        int gridHeight = std::max(1, page->height() - px(240));
        if (tab == OpenItemsTab) {
            // The combo takes its own height and one more margin from the grid, and then stands
            // below it at the grid's width.
            gridHeight = std::max(1, gridHeight - cbox_konto->height() - px(120));
            cbox_konto->setGeometry(px(120), px(120) + gridHeight + px(120), gridWidth,
                                    cbox_konto->height());
        }
        m_grids[std::size_t(tab)]->setGeometry(px(120), px(120), gridWidth, gridHeight);
        // Only the horizontal place changes, as it depends on the grid's width; the vertical one
        // stays as stateLayout set it.
        for (QWidget *w : side)
            w->move(px(120) + gridWidth + px(120), w->y());
    }
}

void mp_e_part91::openCard()
{
    // The card needs the account of the current balance row; with no rows, or with the cursor
    // before the first or after the last, there is none.
    if (m_t901->recordCount() == 0 || m_t901->isEOF() || m_t901->isBOF())
        return;
    core::EntryRegistry::instance().call(
        {u"kd_p_akp.Form_Init"_s, {1, partnerCode(), m_t901->text(u"T901_KON"_s)}});
}

// The three prints of the open-items tab: nothing while the grid shows no row; the account is
// that of the current row, put in second place.
void mp_e_part91::openItemsCall(const QString &entry, const QVariantList &arguments)
{
    if (m_t902->viewRowCount() == 0 || m_t902->isEOF() || m_t902->isBOF())
        return;
    QVariantList args = arguments;
    // kd_i_opo takes a number before the partner, so its account is third (index 2); in the other
    // two calls it is second (index 1).
    args[entry == u"kd_i_opo.Form_Init"_s ? 2 : 1] = m_t902->text(u"T902_KON"_s);
    core::EntryRegistry::instance().call({entry, args});
}

// The key names the state the button is in, not what a press will do: under tbfilter_off the
// filter row is hidden and a press shows it. setTurnoverFilterBar then swaps the key.
void mp_e_part91::toolbarClicked(const QString &key)
{
    if (key == u"tbclose"_s)
        cancel();
    else if (key == u"tbfilter_off"_s)
        setTurnoverFilterBar(true);
    else if (key == u"tbfilter_on"_s)
        setTurnoverFilterBar(false);
}

// Switches the filter row of all four turnover grids together, whichever tab is in front, because
// they share one toolbar button. If the button already carries the new key, only the grids are set
// again.
void mp_e_part91::setTurnoverFilterBar(bool shown)
{
    const QString from = shown ? u"tbfilter_off"_s : u"tbfilter_on"_s;
    if (QAction *action = common::findToolAction(m_toolBar, from))
        common::setToolKey(action, m_toolBar, shown ? u"tbfilter_on"_s : u"tbfilter_off"_s);
    for (int t = 0; t < TurnoverCount; ++t) {
        common::DataGrid *grid = m_grids[std::size_t(FirstTurnoverTab + t)];
        grid->setFilterBar(shown);
        // Hiding the row also lifts its filter, or rows would stay missing with nothing on the
        // screen to show why. A set that has not been read yet is not open and has no filter to
        // lift.
        if (!shown && m_turnover[std::size_t(t)]->isOpen())
            common::sy_util::ClearGridFilter(*grid, *m_turnover[std::size_t(t)]);
        grid->refresh();
    }
    const int tab = TabOne1->currentIndex();
    // The focus moves only when the tab in front is one with a filter row; on the balances, open
    // items and notes it stays where it was.
    if (shown && tab >= FirstTurnoverTab && tab < NotesTab &&
        m_grids[std::size_t(tab)]->isEnabled())
        m_grids[std::size_t(tab)]->view()->setFocus();
}

// Serves the notes as well as the turnover tabs. The tab is the window's own number here, so tab 5
// sorts m_turnover[3]. A set that is not open is left alone.
void mp_e_part91::sortTurnover(int tab, int column)
{
    core::Recordset &set =
        tab == NotesTab ? *m_notes : *m_turnover[std::size_t(tab - FirstTurnoverTab)];
    if (set.isOpen())
        ledger::sortGridByHeading(*m_grids[std::size_t(tab)], set, column);
}

// Ticking the tenth box ticks the nine before it. Unticking it leaves them as they are, and the
// other boxes have no effect on each other.
void mp_e_part91::yearBoxClicked(Turnover tab, int box)
{
    // The last box stands for all ten years.
    if (box == 9 && m_yearBoxes[tab][9]->isChecked())
        for (int k = 0; k < 9; ++k)
            m_yearBoxes[tab][std::size_t(k)]->setChecked(true);
}

// Reads one turnover tab anew for the ticked years. It runs when the tab is shown, on "Prikaži"
// and on activation, so whatever the set held before is replaced each time.
void mp_e_part91::ShowTurnover(Turnover tab)
{
    // The key tbfilter_on on the button means that the filter row is showing. It is switched off
    // first, because its filter was typed for the rows that are about to be replaced; this clears
    // it on the other turnover tabs too.
    if (common::findToolAction(m_toolBar, u"tbfilter_on"_s))
        setTurnoverFilterBar(false);
    common::DataGrid *grid = m_grids[std::size_t(FirstTurnoverTab + tab)];
    core::Recordset &set = *m_turnover[tab];
    // The grid lets go of the set before it is opened and filled again, so it does not follow a
    // set that is changing. A return before the set is handed back leaves the grid empty.
    grid->setRecordset(nullptr);
    YearBoxes years{};
    for (int k = 0; k < 10; ++k)
        years[std::size_t(k)] = m_yearBoxes[tab][std::size_t(k)]->isChecked();
    // Names for the failure report, in the order of Turnover: number 2 is crTMPT907 and number 3
    // crTMPT906.
    static constexpr const char16_t *builders[TurnoverCount] = {u"crTMPT903", u"crTMPT904",
                                                                u"crTMPT907", u"crTMPT906"};
    core::Status loaded;
    {
        // The pointer is busy only within this block, so it is back to normal before the result of
        // the load is reported below.
        common::BusyPointer busy;
        const bool opened = tab == Purchases   ? openPurchaseSet(set)
                            : tab == Sales     ? openTradeLineSet(set, u"T904"_s)
                            : tab == Auxiliary ? openTradeLineSet(set, u"T907"_s)
                                               : openAdvanceSet(set);
        if (!opened) {
            common::reportRecordsetFailure(set.lastError(), u"Stanje partnera nije napravljeno."_s,
                                           QString::fromUtf16(builders[tab]), StateModule);
            return;
        }
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return;
        const ledger::OpenItemsSettings settings = ledger::OpenItemsSettings::current();
        const QString partner = partnerCode();
        loaded = tab == Purchases   ? LoadPurchases(*db, partner, years, settings, set)
                 : tab == Sales     ? LoadSales(*db, partner, years, settings, set)
                 : tab == Auxiliary ? LoadAuxiliaryDocuments(*db, partner, years, settings, set)
                                    : LoadAdvances(*db, partner, years, settings, set);
    }
    grid->setRecordset(&set);
    // Adding FirstTurnoverTab gives the window's own tab number, which tabChanged compares:
    // turnover 3 is tab 5. A successful load clears the mark, whichever tab it stood for. It has
    // to be set before the report, since closing a message activates the window again.
    m_failedTab = loaded ? -1 : FirstTurnoverTab + tab;
    (void)report(loaded, turnoverName(u"cmdb_krit_%1_uredu_Click", tab));
}

void mp_e_part91::printTurnover(Turnover tab)
{
    if (tab == Purchases)
        mp_i_part913::Form_Init(m_partners, *m_turnover[tab], this);
    else if (tab == Sales)
        mp_i_part914::Form_Init(m_partners, *m_turnover[tab], this);
}

void mp_e_part91::exportTurnover(Turnover tab)
{
    common::sy_dbexport::Form_Init(QString::fromUtf16(TurnoverExports[tab]), m_turnover[tab]);
}

// Opens the partner's notes anew each time. The grid is detached first and stays empty when the
// database is missing or the opening fails.
void mp_e_part91::LoadNotes()
{
    common::DataGrid *grid = m_grids[NotesTab];
    grid->setRecordset(nullptr);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    if (!openPartnerNotes(*db, partnerCode(), *m_notes)) {
        // Set before the message appears: closing it activates the window, and without the mark
        // tabChanged would read the notes and fail again.
        m_failedTab = NotesTab;
        common::reportRecordsetFailure(m_notes->lastError(), u"Čitanje bilješki nije uspjelo."_s,
                                       u"TabOne1_Click"_s, StateModule);
        return;
    }
    m_failedTab = -1;
    grid->setRecordset(m_notes);
}

// After the dialog the notes are sorted by date again, newest first, so a new note is easy to
// find; an order chosen by a heading is given up. Until the notes have been opened this does
// nothing.
void mp_e_part91::AddNote()
{
    if (!m_notes->isOpen())
        return;
    mp_e_part93::Stavka_Add(*m_notes, partnerCode(), partnerName(), this);
    (void)m_notes->setSort(u"DBIL_DAT DESC"_s);
    m_grids[NotesTab]->refresh();
}

// Sets no sort afterwards, unlike AddNote, so an order chosen by a heading is kept. A double click
// in the grid comes here too.
void mp_e_part91::EditNote()
{
    if (!m_notes->isOpen())
        return;
    mp_e_part93::Stavka_Edit(*m_notes, partnerCode(), partnerName(), this);
    m_grids[NotesTab]->refresh();
}

void mp_e_part91::DeleteNote()
{
    core::AppServices &app = core::app();
    // Without a current note there is nothing to delete, and the user hears a beep instead of
    // being asked.
    if (!m_notes->isOpen() || m_notes->recordCount() == 0 || m_notes->isEOF() || m_notes->isBOF()) {
        app.MessageService->Beep();
        return;
    }
    // Any answer other than Yes leaves the note in place.
    if (app.MessageService->MsgBox(u"Jeste li sigurni da želite obrisati bilješku?"_s, 4 + 64,
                                   core::programTitle()) != core::ResultYes)
        return;
    if (!m_notes->deleteAsRead(m_notes->snapshot()))
        common::reportRecordsetFailure(m_notes->lastError(), u"Brisanje nije uspjelo!"_s,
                                       u"cmdb_krit_biljeske_del_Click"_s, StateModule);
    // Done whether or not the deletion went through: the grid shows the set as it now stands, and
    // the focus returns to it after the messages so that the keyboard works on the notes again.
    m_grids[NotesTab]->refresh();
    m_grids[NotesTab]->view()->setFocus();
}

} // namespace zorvu::partners
