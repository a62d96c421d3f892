/*
 * Shows the open or due items of one partner on one account as of a day, with debit and credit
 * totals in the footers. ShowItems turns the controls into a query, has it checked and run, and
 * takes over the set that comes back as m_items; NewQuery returns to the criteria. The caption of
 * cmdb_uredu tells which state the form is in. Each successful run brings a new set, so the grid
 * has to be moved to it before the old one is released. Printing goes by name through the entry
 * registry with the current criteria.
 */
#include "kd_p_osp.h"

#include "kd_i_akp.h"

#include <partners/engine/analyticcard.h>
#include <partners/engine/partnerstate.h>

#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/openitems.h>
#include <ledger/engine/sy_tmprs.h>
#include <ledger/engine/sy_ufin.h>
#include <ledger/forms/ledgerlistwindow.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString ItemsModule = u"kd_p_osp"_s;
constexpr int ItemsHelpTopic = 100341;

// Built once and shared by later forms. The two frames captioned "Stavke" are empty here: the
// constructor puts the option buttons into them, finding them by name.
const common::FormLayout &openItemsLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"Frame_Krit"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = frame, .left = 120, .top = 720, .width = 11200, .height = 1300},
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Šifra partnera:"_s, .left = 120, .top = 150, .width = 1320, .height = 285, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_par"_s, .left = 1460, .top = 120, .width = 1300, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_npar"_s, .left = 2820, .top = 120, .width = 3000, .height = 315, .parent = frame, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Broj konta:"_s, .left = 120, .top = 510, .width = 1320, .height = 285, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon"_s, .left = 1460, .top = 480, .width = 1300, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_nkon"_s, .left = 2820, .top = 480, .width = 3000, .height = 315, .parent = frame, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_dan"_s, .caption = u"Stanje na dan:"_s, .left = 120, .top = 870, .width = 1320, .height = 285, .parent = frame},
        {.kind = K::DateInput, .name = u"tdbd_krit_dan"_s, .left = 1460, .top = 840, .width = 1300, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::Frame, .name = u"fram_krit_otvdos"_s, .caption = u"Stavke"_s, .left = 6000, .top = 60, .width = 1700, .height = 1100, .parent = frame},
        {.kind = K::Frame, .name = u"fram_krit_starac"_s, .caption = u"Stavke"_s, .left = 7800, .top = 60, .width = 1700, .height = 1100, .parent = frame},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&Prikaži"_s, .left = 9640, .top = 120, .width = 1400, .height = 675, .parent = frame, .listOrder = 4},
    }};
    // clang-format on
    return layout;
}

// Plain literals keep the table constexpr, and a null format means that the column gets none.
struct ItemColumn
{
    const char16_t *caption;
    const char16_t *field;
    int width;
    const char16_t *format;
};

// The two index constants below count into this order from zero: "Valuta računa" is 6 and "Duguje"
// is 8. They must follow when a column is moved.
constexpr ItemColumn OpenItemColumns[] = {
    {u"Datum", u"FOST_DAT", 1000, u"dd.mm.yyyy"},
    {u"Isprava", u"FOST_ISP", 700, nullptr},
    {u"Broj", u"FOST_RBR", 700, nullptr},
    {u"VP", u"FOST_VPR", 400, nullptr},
    {u"Broj računa", u"FOST_RAC", 1400, nullptr},
    {u"Datum računa", u"FOST_DVO", 1100, u"dd.mm.yyyy"},
    {u"Valuta računa", u"FOST_VAL", 1100, u"dd.mm.yyyy"},
    {u"Opis knjiženja", u"FOST_TXT", 2200, nullptr},
    {u"Duguje", u"FOST_DUG", 1300, u"###,###,##0.00;;#;#"},
    {u"Potražuje", u"FOST_POT", 1300, u"###,###,##0.00;;#;#"},
    {u"Prek", u"FOST_PRE", 600, nullptr},
    {u"Mj.troška", u"FOST_MJT", 900, nullptr},
};
constexpr int FirstItemAmount = 8;
// Tells cellText which column may hold the zero date. It has to point at FOST_VAL, the field that
// cellText reads.
constexpr int DueDateColumn = 6;

// The amounts' minus in red, and the zero date of an item without a due date as an empty cell.
class OpenItemCells : public ledger::MinusInRed
{
public:
    OpenItemCells()
        : MinusInRed(FirstItemAmount)
    {}
    // Decides by the value in the set, not by the formatted text. A null due date, the zero date
    // and anything earlier give an empty cell; other columns, and a grid without a set, keep the
    // text as shown.
    QString cellText(const common::DataGrid &grid, int viewRow, int column,
                     const QString &shown) const override
    {
        if (column == DueDateColumn && grid.recordset()) {
            const core::Recordset &set = *grid.recordset();
            const QVariant v = set.valueAt(viewRow, set.fieldIndex(u"FOST_VAL"_s));
            if (v.isNull() || v.toDateTime().date() <= ledger::zeroDate())
                return QString();
        }
        return shown;
    }
};

// Makes the columns in table order, so that a column's index here is its index in the grid.
QList<common::DataGridColumn> openItemColumns()
{
    QList<common::DataGridColumn> columns;
    for (const ItemColumn &c : OpenItemColumns) {
        common::DataGridColumn column;
        column.caption = QString::fromUtf16(c.caption);
        column.dataField = QString::fromUtf16(c.field);
        column.width = c.width;
        if (c.format)
            column.numberFormat = QString::fromUtf16(c.format);
        // The size is still the index of the column being made, so this covers 8, 9 and 10: debit,
        // credit and "Prek". Column 11 keeps the default alignment.
        if (columns.size() >= FirstItemAmount && columns.size() <= FirstItemAmount + 2)
            column.alignment = common::GridAlignment::Right;
        columns << column;
    }
    return columns;
}

} // namespace

// Controls come first, then the signals, then the starting values, since setting partner and
// account relies on the connected handlers to look up the names.
kd_p_osp::kd_p_osp(int mode, const QString &partner, const QString &account, QWidget *parent)
    : WorkForm({.name = ItemsModule,
                .caption = u"Otvorene stavke partnera"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 7000,
                .growToMainWindow = true,
                .helpContext = ItemsHelpTopic},
               parent)
    , m_mode(mode)
    , m_cells(new OpenItemCells)
{
    m_toolBar = common::buildKeyedToolBar(this, u"Toolbar1"_s, ledger::ledgerToolButtons(),
                                          {u"tbclose"_s, u"tbfilter_off"_s, u"tbprint"_s,
                                           u"tbfirst"_s, u"tbprevious"_s, u"tbnext"_s, u"tblast"_s,
                                           u"tbexport"_s, u"tbimport"_s, u"tbhelp"_s},
                                          [this](const QString &key) { toolbarClicked(key); });
    buildLayout(openItemsLayout());
    Frame_Krit = control(u"Frame_Krit"_s);
    tdbt_krit_par = control<QLineEdit>(u"tdbt_krit_par"_s);
    tdbt_krit_npar = control<QLineEdit>(u"tdbt_krit_npar"_s);
    tdbt_krit_kon = control<QLineEdit>(u"tdbt_krit_kon"_s);
    tdbt_krit_nkon = control<QLineEdit>(u"tdbt_krit_nkon"_s);
    tdbd_krit_dan = control<common::DateInput>(u"tdbd_krit_dan"_s);
    cmdb_uredu = control<QPushButton>(u"cmdb_uredu"_s);
    tdbt_krit_par->setMaxLength(10);
    tdbt_krit_kon->setMaxLength(ledger::AccountNumberWidth);

    // The button is made a child of the named frame. Qt makes radio buttons with the same parent
    // exclude one another, so the two frames form two independent choices. The position is inside
    // the frame, in twips.
    const auto option = [this](const QString &frame, const QString &name, const QString &caption,
                               int top) {
        QWidget *group = control(frame);
        auto *button = new QRadioButton(caption, group);
        button->setObjectName(name);
        button->setGeometry(core::scaledTwips(this, 120), core::scaledTwips(this, top),
                            core::scaledTwips(this, 1460), core::scaledTwips(this, 285));
        return button;
    };
    optb_krit_otv = option(u"fram_krit_otvdos"_s, u"optb_krit_otv"_s, u"&Otvorene"_s, 360);
    optb_krit_dos = option(u"fram_krit_otvdos"_s, u"optb_krit_dos"_s, u"&Dospjele"_s, 720);
    optb_krit_sta = option(u"fram_krit_starac"_s, u"optb_krit_sta"_s, u"&Sve"_s, 360);
    optb_krit_rac = option(u"fram_krit_starac"_s, u"optb_krit_rac"_s, u"&Računi"_s, 720);
    // The starting choice is open items of every kind, which PrintItems passes on as 1 and 1.
    optb_krit_otv->setChecked(true);
    optb_krit_sta->setChecked(true);

    TDBGrid1 = new common::DataGrid(this);
    TDBGrid1->setObjectName(u"TDBGrid1"_s);
    TDBGrid1->setColumns(openItemColumns());
    TDBGrid1->setRowHeight(core::app().options.OptTdbgridRowheight);
    // The form keeps ownership of the rules, and the destructor frees them after the grid.
    TDBGrid1->setDisplayRules(m_cells);
    m_footers = ledger::makeColumnFooters(this, *TDBGrid1, [](const QString &field) {
        return field == u"FOST_TXT"_s || field == u"FOST_DUG"_s || field == u"FOST_POT"_s;
    });
    control<QLabel>(u"footer_FOST_TXT"_s)->setText(u"Ukupno:\nSaldo:"_s);
    // m_items is replaced by each list and may be missing, so the handler looks at the member when
    // it runs and does not capture a set here.
    connect(TDBGrid1, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        if (m_items)
            common::sy_util::ApplyGridFilter(*TDBGrid1, *m_items,
                                             common::GridFilterMode::Workstation);
    });
    // A changed column width moves the footers, which are placed under their columns.
    connect(TDBGrid1->view()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { layOutFrames(); });

    const auto empty = [](QLineEdit *input) {
        return [input] { return input->text().trimmed().isEmpty(); };
    };
    masterdata::attachCodeInput(
        *this, tdbt_krit_par,
        [this] {
            // While a list is shown the partner is locked, and picking another one would part the
            // criteria from the items in the grid.
            if (!tdbt_krit_par->isEnabled())
                return;
            tdbt_krit_par->setFocus();
            masterdata::pickCode(tdbt_krit_par, u"PART"_s,
                                 u"SELECT PART_SIF,PART_NAZ,PART_DRZ,PART_PTT,PART_MJE,PART_OIB,"
                                 "PART_MBR,PART_PDVID,PART_IBAN,PART_RSUSTAV,PART_ORAB,PART_BDAN,"
                                 "PART_ISTA,PART_TXT FROM PART ORDER BY PART_SIF"_s,
                                 u"PART_SIF"_s, false);
        },
        empty(tdbt_krit_par));
    masterdata::attachCodeInput(
        *this, tdbt_krit_kon,
        [this] {
            // There is no year to choose on this form, so the accounts come from the working
            // year's chart, the same one accountChanged uses.
            pickCardAccount(tdbt_krit_kon, QString::number(ledger::accountCardWorkingYear()),
                            false);
        },
        empty(tdbt_krit_kon));
    connect(tdbt_krit_par, &QLineEdit::textChanged, this, [this] { partnerChanged(); });
    connect(tdbt_krit_kon, &QLineEdit::textChanged, this, [this] { accountChanged(); });
    // The caption is the switch between the two actions. The same text stands in the layout, in
    // NewQuery and here, and they must agree.
    connect(cmdb_uredu, &QPushButton::clicked, this, [this] {
        if (cmdb_uredu->text() == u"&Prikaži"_s)
            ShowItems();
        else
            NewQuery();
    });
    setKeys({{Qt::Key_F5, Qt::ShiftModifier, common::KeyPhase::Release, [this] { PrintItems(); }}});

    // The grid shows its columns before the first list.
    m_items = ledger::sy_tmprs::TmpRs901();
    if (m_items && m_items->openInMemory())
        TDBGrid1->setRecordset(m_items.get());

    // An empty partner or account changes nothing in an empty input, so no textChanged would come
    // to clear the names.
    tdbt_krit_npar->clear();
    tdbt_krit_nkon->clear();
    tdbt_krit_par->setText(partner);
    tdbt_krit_kon->setText(account);
    tdbd_krit_dan->setDate(QDate::currentDate());
    // This option belongs to the application, not to the form: -1 when the working year has an
    // opening balance, otherwise 0. ShowItems passes it on to the read. Without a database the
    // earlier value stays.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        core::app().OpenItemsOption =
            ledger::sy_ufin::HasOpeningBalance(*db, ledger::accountCardWorkingYear()) ? -1 : 0;
    NewQuery();
}

kd_p_osp::~kd_p_osp()
{
    // The grid goes before the set it shows and the rules it asks.
    hide();
    // Must come before m_cells is freed and before the member m_items goes, which happens after
    // this body; a child widget left to the base class would outlive both.
    delete TDBGrid1;
    TDBGrid1 = nullptr;
    delete m_cells;
}

// The table check is only stored in the gate here, and openModalForm receives it together with the
// constructor's arguments.
void kd_p_osp::Form_Init(int mode, const QString &partner, const QString &account, QWidget *parent)
{
    common::FormGate gate;
    gate.module = ItemsModule;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables(
            {u"TABLE102"_s, u"TABLE103"_s, u"TABLE202"_s, u"TABLE204"_s}, true);
    };
    common::openModalForm<kd_p_osp>(gate, mode, partner, account, parent);
}

// The window is widened on the first activation only. m_mode drops to 0 before the list is built,
// so an activation after a message from ShowItems does not build it again; a mode other than 1
// waits for the button.
void kd_p_osp::onActivate()
{
    if (!m_activated) {
        m_activated = true;
        ledger::widenToListWidth(this);
    }
    setFocus();
    if (m_mode == 1) {
        m_mode = 0;
        ShowItems();
    }
}

// The grid gets what the toolbar, criteria and footers leave over. For example, with a height of
// 500, top at 160, a footer height of 44 and a margin of 8 it is 500 - 160 - 44 - 8 = 288 high,
// and never less than 1.
void kd_p_osp::layOutFrames()
{
    // Covers a pass before the grid is made and one after the destructor has set the pointer to
    // null.
    if (!TDBGrid1)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int gridWidth = std::max(1, width() - px(240));
    Frame_Krit->setGeometry(px(120), m_toolBar->height() + px(60), gridWidth, Frame_Krit->height());
    const int top = Frame_Krit->geometry().bottom() + px(60);
    // Room for two lines, the total and the balance, plus a margin.
    const int footerHeight = fontMetrics().lineSpacing() * 2 + px(120);
    const int gridHeight = std::max(1, height() - top - footerHeight - px(120));
    TDBGrid1->setGeometry(px(120), top, gridWidth, gridHeight);
    ledger::placeColumnFooters(m_footers, *TDBGrid1, top + gridHeight, footerHeight);
}

// A lookup runs for each change of the text. Clearing first keeps an old name from standing beside
// a new code when no database can be opened.
void kd_p_osp::partnerChanged()
{
    tdbt_krit_npar->clear();
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        tdbt_krit_npar->setText(cardPartnerName(*db, tdbt_krit_par->text()));
}

// Uses the chart of the working year whatever the as-of date is, since the form has no year of its
// own.
void kd_p_osp::accountChanged()
{
    tdbt_krit_nkon->clear();
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        tdbt_krit_nkon->setText(
            cardAccountName(*db, cardChartTable(QString::number(ledger::accountCardWorkingYear())),
                            tdbt_krit_kon->text()));
}

void kd_p_osp::ShowItems()
{
    // One button of each pair is enough to know the choice: "Dospjele" off means open items, and
    // "Računi" off means every kind.
    const OpenItemsScreenQuery query{.partner = tdbt_krit_par->text(),
                                     .account = tdbt_krit_kon->text(),
                                     .asOf = tdbd_krit_dan->date(),
                                     .dueOnly = optb_krit_dos->isChecked(),
                                     .invoicesOnly = optb_krit_rac->isChecked()};
    // Needs no database, so wrong criteria are reported before one is asked for.
    if (const core::Validation problem = validateOpenItemsScreen(query)) {
        showProblem(*problem);
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    OpenItemsScreen shown;
    {
        // The inner block ends the busy pointer before a message can appear.
        common::BusyPointer busy;
        shown = ShowOpenItems(*db, query, core::app().OpenItemsOption,
                              ledger::OpenItemsSettings::current());
    }
    // Set and failure are not exclusive: a run that broke off may still bring a set, which is
    // shown before the failure is reported.
    if (shown.items) {
        TDBGrid1->setRecordset(shown.items.get());
        // The grid already points at the new set, so the old one can be released by this
        // assignment. Moving the ownership does not move the set itself, and the grid's pointer
        // stays good.
        m_items = std::move(shown.items);
    }
    // Said once; the window stays on its criteria, with no totals of a list it did not finish.
    if (shown.failure) {
        report(*shown.failure, u"cmdb_uredu_Click"_s);
        return;
    }
    // Relies on ShowOpenItems filling the footers whenever it reports no failure; they are read
    // here without a test.
    control<QLabel>(u"footer_FOST_DUG"_s)->setText(shown.footers->debit);
    control<QLabel>(u"footer_FOST_POT"_s)->setText(shown.footers->credit);
    // From here the criteria describe the list on screen, and the next click on the button goes to
    // NewQuery.
    setCriteriaEnabled(false);
    cmdb_uredu->setText(u"&Novi upit"_s);
}

// Empties the two totals but not the grid, which keeps the last items until another list replaces
// them. The focus comes last, once the partner input is enabled again.
void kd_p_osp::NewQuery()
{
    for (const QString &field : {u"FOST_DUG"_s, u"FOST_POT"_s})
        control<QLabel>(u"footer_"_s + field)->clear();
    setCriteriaEnabled(true);
    cmdb_uredu->setText(u"&Prikaži"_s);
    focusControl(tdbt_krit_par);
}

// Disabling a frame disables the option buttons inside it, so the four buttons need no entry of
// their own. The button that leads back to the criteria is not in the list.
void kd_p_osp::setCriteriaEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(tdbt_krit_par), static_cast<QWidget *>(tdbt_krit_kon),
                       static_cast<QWidget *>(tdbd_krit_dan), control(u"fram_krit_otvdos"_s),
                       control(u"fram_krit_starac"_s)})
        w->setEnabled(enabled);
}

// A field without a footer gives an empty string; text, debit and credit are the ones that have a
// footer.
QString kd_p_osp::footerText(const QString &field) const
{
    const auto *footer = control<QLabel>(u"footer_"_s + field);
    return footer ? footer->text() : QString();
}

// The moving keys are tried first, and only with a set to move in. Each key that is handled there
// goes no further.
void kd_p_osp::toolbarClicked(const QString &key)
{
    if (m_items && ledger::moveByToolKey(key, *m_items))
        return;
    if (key == u"tbclose"_s)
        cancel();
    else if ((key == u"tbfilter_off"_s || key == u"tbfilter_on"_s) && m_items) {
        // The key tells the state before the toggle: "tbfilter_off" means that the filter bar is
        // about to appear, and the grid then takes the focus if it is enabled.
        const bool showing = key == u"tbfilter_off"_s;
        ledger::toggleFilterBar(m_toolBar, *TDBGrid1, *m_items);
        if (showing && TDBGrid1->isEnabled())
            TDBGrid1->view()->setFocus();
    } else if (key == u"tbprint"_s)
        PrintItems();
    else if (key == u"tbexport"_s)
        common::sy_dbexport::Form_Init(u"OTVORENESTAVKEPARTNERA"_s, m_items.get());
    else if (key == u"tbhelp"_s)
        common::sy_util::ShowHelpTopic(ItemsHelpTopic);
}

// Calls the print by its registered name, so this source needs no include of that form. The values
// follow the order of its Form_Init: partner, account, day, mode, kind. With "Dospjele" and
// "Računi" chosen the last two are 2 and 2.
void kd_p_osp::PrintItems()
{
    // An invalid day is sent as an empty QVariant instead of an invalid date.
    const QDate day = tdbd_krit_dan->date();
    core::EntryRegistry::instance().call(
        {u"kd_i_osp.Form_Init"_s,
         {tdbt_krit_par->text(), tdbt_krit_kon->text(), day.isValid() ? QVariant(day) : QVariant(),
          optb_krit_otv->isChecked() ? 1 : 2, optb_krit_sta->isChecked() ? 1 : 2}});
}

} // namespace zorvu::partners
