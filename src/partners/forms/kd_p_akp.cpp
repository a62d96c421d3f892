/*
 * Shows the ledger lines of one partner on one account for a period, in a form that is either
 * taking criteria or showing a card. Form_Init opens it modally; ShowCard checks the criteria,
 * fills the work set m_work, gives it to the grid and writes the totals into the footers, and
 * NewQuery opens the criteria again. Which of the two states holds is kept in the caption of
 * cmdb_uredu, so the caption is more than display. Sorting, filtering, moving and exporting work
 * on m_work, while the print is started from the criteria alone.
 */
#include "kd_p_akp.h"

#include "kd_i_akp.h"

#include <ledger/engine/accountcard.h>
#include <ledger/engine/chartofaccounts.h>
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
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Serves as the form's name, as the module the gate is given in Form_Init and as the module named
// in failure reports, so the three stay the same.
const QString ScreenModule = u"kd_p_akp"_s;
constexpr int ScreenHelpTopic = 100341;

// The layout is static, so it is built on the first call and shared by later forms. Positions
// inside the frame count from the frame's own corner, in twips. The names are the keys by which
// the constructor fetches the controls, and the button's caption must match the text its click
// handler compares.
const common::FormLayout &partnerCardLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"frame_krit"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = frame, .left = 120, .top = 720, .width = 11200, .height = 900},
        {.kind = K::Label, .name = u"lbl_krit_god"_s, .caption = u"Godina:"_s, .left = 120, .top = 150, .width = 700, .height = 285, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_god"_s, .left = 840, .top = 120, .width = 900, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Šifra partnera:"_s, .left = 1860, .top = 150, .width = 1320, .height = 285, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_par"_s, .left = 3200, .top = 120, .width = 1200, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_npar"_s, .left = 4460, .top = 120, .width = 2700, .height = 315, .parent = frame, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Broj konta:"_s, .left = 1860, .top = 510, .width = 1320, .height = 285, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon"_s, .left = 3200, .top = 480, .width = 1200, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_nkon"_s, .left = 4460, .top = 480, .width = 2700, .height = 315, .parent = frame, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_raz_od"_s, .caption = u"Za razdoblje od:"_s, .left = 7300, .top = 150, .width = 1400, .height = 285, .parent = frame},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 8720, .top = 120, .width = 1300, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_krit_raz_do"_s, .caption = u"do:"_s, .left = 7300, .top = 510, .width = 1400, .height = 285, .parent = frame},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 8720, .top = 480, .width = 1300, .height = 315, .parent = frame, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&Prikaži"_s, .left = 10080, .top = 120, .width = 1040, .height = 675, .parent = frame, .listOrder = 5},
    }};
    // clang-format on
    return layout;
}

// The texts are UTF-16 literals so that the table can be constexpr; partnerCardColumns turns them
// into QString. A null format leaves the column without a number format.
struct CardColumn
{
    const char16_t *caption;
    const char16_t *field;
    int width;
    const char16_t *format;
};

// FirstAmountColumn counts into this order from zero: "Datum" is 0 and "Duguje" is 10. A column
// put in or taken out before the amounts needs that constant changed too.
constexpr CardColumn PartnerCardColumns[] = {
    {u"Datum", u"TMP_DAT", 1000, u"dd.mm.yyyy"},
    {u"Isprava", u"TMP_ISP", 700, nullptr},
    {u"Broj", u"TMP_RBR", 700, nullptr},
    {u"Poz", u"TMP_POZ", 500, nullptr},
    {u"VP", u"TMP_VPR", 400, nullptr},
    {u"MT", u"TMP_MJT", 800, nullptr},
    {u"ŠK", u"TMP_KOM", 500, nullptr},
    {u"Račun", u"TMP_RAC", 1300, nullptr},
    {u"Valuta", u"TMP_VAL", 1000, u"dd.mm.yyyy"},
    {u"Opis knjiženja", u"TMP_TXT", 2600, nullptr},
    {u"Duguje", u"TMP_DUG", 1300, u"###,###,##0.00;;#;#"},
    {u"Potražuje", u"TMP_POT", 1300, u"###,###,##0.00;;#;#"},
};
// The first amount column: its cells and the next one's show a minus in red.
constexpr int FirstAmountColumn = 10;

// Builds the grid's columns from the table, in table order, which is also the order that
// FirstAmountColumn relies on.
QList<common::DataGridColumn> partnerCardColumns()
{
    QList<common::DataGridColumn> columns;
    for (const CardColumn &c : PartnerCardColumns) {
        common::DataGridColumn column;
        column.caption = QString::fromUtf16(c.caption);
        column.dataField = QString::fromUtf16(c.field);
        column.width = c.width;
        if (c.format)
            column.numberFormat = QString::fromUtf16(c.format);
        // The size before the append is the index of the column being made, so 10 and 11, the
        // debit and the credit, are aligned right.
        if (columns.size() >= FirstAmountColumn)
            column.alignment = common::GridAlignment::Right;
        columns << column;
    }
    return columns;
}

} // namespace

// The order of the steps matters: the controls must exist before their signals are connected, and
// the signals must be connected before year, partner and account are set, because the handlers
// fill in the dates and names.
kd_p_akp::kd_p_akp(int mode, const QString &partner, const QString &account, QWidget *parent)
    : WorkForm({.name = ScreenModule,
                .caption = u"Analitička kartica partnera - pregled"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200,
                .growToMainWindow = true,
                .helpContext = ScreenHelpTopic},
               parent)
    , m_mode(mode)
    , m_work(new core::Recordset(this))
    , m_cells(new ledger::MinusInRed(FirstAmountColumn))
{
    m_toolBar = common::buildKeyedToolBar(this, u"Toolbar1"_s, ledger::ledgerToolButtons(),
                                          {u"tbclose"_s, u"tbfilter_off"_s, u"tbprint"_s,
                                           u"tbfirst"_s, u"tbprevious"_s, u"tbnext"_s, u"tblast"_s,
                                           u"tbexport"_s, u"tbimport"_s, u"tbhelp"_s},
                                          [this](const QString &key) { toolbarClicked(key); });
    buildLayout(partnerCardLayout());
    frame_krit = control(u"frame_krit"_s);
    cbox_krit_god = control<QComboBox>(u"cbox_krit_god"_s);
    tdbt_krit_par = control<QLineEdit>(u"tdbt_krit_par"_s);
    tdbt_krit_npar = control<QLineEdit>(u"tdbt_krit_npar"_s);
    tdbt_krit_kon = control<QLineEdit>(u"tdbt_krit_kon"_s);
    tdbt_krit_nkon = control<QLineEdit>(u"tdbt_krit_nkon"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cmdb_uredu = control<QPushButton>(u"cmdb_uredu"_s);
    tdbt_krit_par->setMaxLength(10);
    tdbt_krit_kon->setMaxLength(ledger::AccountNumberWidth);

    TDBGrid1 = new common::DataGrid(this);
    TDBGrid1->setObjectName(u"TDBGrid1"_s);
    TDBGrid1->setColumns(partnerCardColumns());
    TDBGrid1->setRowHeight(280);
    // The grid only asks the rules object; the form keeps it in m_cells and frees it in the
    // destructor after the grid.
    TDBGrid1->setDisplayRules(m_cells);
    m_footers = ledger::makeColumnFooters(this, *TDBGrid1, [](const QString &field) {
        return field == u"TMP_TXT"_s || field == u"TMP_DUG"_s || field == u"TMP_POT"_s;
    });
    // Two fixed lines that label the two lines of the debit and credit footers beside them.
    // NewQuery leaves this footer alone.
    control<QLabel>(u"footer_TMP_TXT"_s)->setText(u"Ukupno:\nSaldo:"_s);
    connect(TDBGrid1, &common::DataGrid::headClick, this,
            [this](int column) { ledger::sortGridByHeading(*TDBGrid1, *m_work, column); });
    connect(TDBGrid1, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        common::sy_util::ApplyGridFilter(*TDBGrid1, *m_work, common::GridFilterMode::Workstation);
    });
    // The footers stand under their columns, so a column dragged wider or narrower has to move
    // them as well.
    connect(TDBGrid1->view()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { layOutFrames(); });

    // The inner lambda holds the input's pointer by value, so it stays valid after this helper has
    // returned. Blanks alone count as empty.
    const auto empty = [](QLineEdit *input) {
        return [input] { return input->text().trimmed().isEmpty(); };
    };
    masterdata::attachCodeInput(
        *this, tdbt_krit_par, [this] { pickCardPartner(tdbt_krit_par); }, empty(tdbt_krit_par));
    // The year is read when the list is opened, not here, so the accounts offered follow the year
    // chosen at that moment.
    masterdata::attachCodeInput(
        *this, tdbt_krit_kon,
        [this] { pickCardAccount(tdbt_krit_kon, cbox_krit_god->currentText(), false); },
        empty(tdbt_krit_kon));
    connect(tdbt_krit_par, &QLineEdit::textChanged, this, [this] { partnerChanged(); });
    connect(tdbt_krit_kon, &QLineEdit::textChanged, this, [this] { accountChanged(); });
    // One button does both jobs, and its caption decides which. ShowCard and NewQuery set the
    // caption, and a changed wording must be changed in the layout, here and in both of them.
    connect(cmdb_uredu, &QPushButton::clicked, this, [this] {
        if (cmdb_uredu->text() == u"&Prikaži"_s)
            ShowCard();
        else
            NewQuery();
    });
    setKeys({{Qt::Key_F5, Qt::ShiftModifier, common::KeyPhase::Release, [this] { PrintCard(); }}});

    // Offers the working year and the ten before it: for 2024 the list runs from 2014 to 2024,
    // eleven entries.
    const int working = ledger::accountCardWorkingYear();
    for (int year = working - 10; year <= working; ++year)
        cbox_krit_god->addItem(QString::number(year));
    // Connected only once the list is filled, so adding the years runs no handler. Selecting the
    // last entry then runs yearChanged, whose dates are replaced further down.
    connect(cbox_krit_god, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
    cbox_krit_god->setCurrentIndex(cbox_krit_god->count() - 1);

    // Cleared by hand because setting an empty text on an empty input emits no textChanged, and
    // then neither name handler would run. The account is set after the year, since accountChanged
    // looks in that year's chart.
    tdbt_krit_npar->clear();
    tdbt_krit_nkon->clear();
    tdbt_krit_par->setText(partner);
    tdbt_krit_kon->setText(account);
    // The calendar year of the working year, whatever the business year.
    tdbd_krit_raz_od->setDate(QDate(working, 1, 1));
    tdbd_krit_raz_do->setDate(QDate(working, 12, 31));

    // The grid shows its columns before the first card.
    if (openPartnerCardWorkSet(*m_work))
        TDBGrid1->setRecordset(m_work);
    else
        common::reportRecordsetFailure(m_work->lastError(), u"Kartica nije napravljena."_s,
                                       u"TmpRs991"_s, ScreenModule);
    NewQuery();
}

kd_p_akp::~kd_p_akp()
{
    // The grid goes before the work set it shows and the rules it asks.
    hide();
    // As a child of the form the grid would otherwise live until the base destructor removes the
    // children, after m_cells was freed. m_work is a child too and is left to that step.
    delete TDBGrid1;
    // The null pointer is what layOutFrames tests before it touches the grid.
    TDBGrid1 = nullptr;
    delete m_cells;
}

// The values after the gate are the constructor's arguments in its own order.
void kd_p_akp::Form_Init(int mode, const QString &partner, const QString &account, QWidget *parent)
{
    common::FormGate gate;
    gate.module = ScreenModule;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE102"_s, u"TABLE103"_s, u"TABLE202"_s}, true);
    };
    common::openModalForm<kd_p_akp>(gate, mode, partner, account, parent);
}

// Activation can happen again, for instance after a dialog closes. m_activated keeps the widening
// to the first time, and m_mode is set to 0 before ShowCard, so a message shown from there cannot
// start the card a second time.
void kd_p_akp::onActivate()
{
    if (!m_activated) {
        m_activated = true;
        ledger::widenToListWidth(this);
    }
    setFocus();
    if (m_mode == 1) {
        m_mode = 0;
        ShowCard();
    }
}

// Stacks toolbar, criteria, grid and footers from top to bottom, the grid taking the height that
// is left. With a height of 600, top at 130, 120 twips as 8 pixels and a line of 16, the footers
// get 2 * 16 + 8 = 40 and the grid 600 - 130 - 40 - 8 = 422.
void kd_p_akp::layOutFrames()
{
    // A pass can come before the constructor has made the grid. The toolbar and the frame are set
    // earlier than the grid, so this one test covers them too.
    if (!TDBGrid1)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int gridWidth = std::max(1, width() - 2 * px(120));
    frame_krit->setGeometry(px(120), m_toolBar->height() + px(60), gridWidth, frame_krit->height());
    const int top = frame_krit->geometry().bottom() + px(60);
    const int footerHeight = fontMetrics().lineSpacing() * 2 + px(120);
    // A window smaller than the margins would give zero or less, so the height is held at 1 or
    // more, as the width is above.
    const int gridHeight = std::max(1, height() - top - footerHeight - px(120));
    TDBGrid1->setGeometry(px(120), top, gridWidth, gridHeight);
    ledger::placeColumnFooters(m_footers, *TDBGrid1, top + gridHeight, footerHeight);
}

// The entries are numbers put in by the constructor; with nothing chosen the conversion gives 0.
int kd_p_akp::chosenYear() const
{
    return cbox_krit_god->currentText().toInt();
}

// Replaces both dates, including ones the user has typed, with the chosen year's period as worked
// out from the working year and the business year's start and end.
void kd_p_akp::yearChanged()
{
    const auto [start, end] = ledger::accountCardBusinessYear();
    const auto [from, to] =
        ledger::accountCardYearPeriod(chosenYear(), ledger::accountCardWorkingYear(), start, end);
    tdbd_krit_raz_od->setDate(from);
    tdbd_krit_raz_do->setDate(to);
}

// Runs on each change of the text, typed or set by code. The name is cleared first, so without a
// database the field is empty and does not keep the previous partner's name.
void kd_p_akp::partnerChanged()
{
    tdbt_krit_npar->clear();
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        tdbt_krit_npar->setText(cardPartnerName(*db, tdbt_krit_par->text()));
}

void kd_p_akp::accountChanged()
{
    tdbt_krit_nkon->clear();
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        tdbt_krit_nkon->setText(cardAccountName(*db, cardChartTable(cbox_krit_god->currentText()),
                                                tdbt_krit_kon->text()));
}

// Takes the inputs as they stand, without trimming or checks; ShowCard has them validated before
// use.
PartnerCardQuery kd_p_akp::query() const
{
    return {.year = chosenYear(),
            .partner = tdbt_krit_par->text(),
            .account = tdbt_krit_kon->text(),
            .from = tdbd_krit_raz_od->date(),
            .to = tdbd_krit_raz_do->date()};
}

void kd_p_akp::ShowCard()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Read from the controls once, so the criteria that pass the checks are the same ones the
    // lines are read for.
    const PartnerCardQuery wanted = query();
    if (const core::Validation problem =
            validatePartnerCardQuery(*db, ledger::accountCardWorkingYear(), wanted)) {
        showProblem(*problem);
        return;
    }
    // The grid lets go of the work set while it is opened anew and filled, and gets it back below.
    TDBGrid1->setRecordset(nullptr);
    // Three outcomes are told apart: no value means the work set did not open, a value holding a
    // failure means the read broke off, and otherwise it holds the totals.
    std::optional<core::Result<PartnerCardTotals>> read;
    {
        common::BusyPointer busy;
        if (openPartnerCardWorkSet(*m_work))
            read = readPartnerCardLines(*db, wanted, *m_work);
    }
    if (!read) {
        common::reportRecordsetFailure(m_work->lastError(), u"Kartica nije napravljena."_s,
                                       u"TmpRs991"_s, ScreenModule);
        return;
    }
    // Done for a failed read as well, so the grid has its set back before the failure is reported.
    m_work->moveFirst();
    TDBGrid1->setRecordset(m_work);
    // A failed read is logged and shown, and the criteria stay open.
    if (!*read) {
        report(read->failure(), u"ShowCard"_s);
        return;
    }
    // No footers come back when a total is too large to show. The form then stays in its criteria
    // state, with the lines already in the grid.
    const std::optional<PartnerCardFooters> footers = partnerCardFooters(read->value());
    if (!footers) {
        report(core::amountTooLarge(u"ShowCard footers"_s), u"ShowCard"_s);
        return;
    }
    control<QLabel>(u"footer_TMP_DUG"_s)->setText(footers->debit);
    control<QLabel>(u"footer_TMP_POT"_s)->setText(footers->credit);
    // Locked so that the criteria on screen go on matching the lines shown; PrintCard reads them
    // from these controls.
    setCriteriaEnabled(false);
    cmdb_uredu->setText(u"&Novi upit"_s);
    TDBGrid1->view()->setFocus();
}

// The work set is not touched, so the previous lines stay in the grid until the next ShowCard.
void kd_p_akp::NewQuery()
{
    for (const QString &field : {u"TMP_DUG"_s, u"TMP_POT"_s})
        control<QLabel>(u"footer_"_s + field)->clear();
    setCriteriaEnabled(true);
    cmdb_uredu->setText(u"&Prikaži"_s);
    cmdb_uredu->setEnabled(true);
    // Comes after the criteria are enabled, because a disabled input cannot take the focus.
    focusControl(tdbt_krit_par);
}

// The casts give the braced list one element type. The button is left out because it is the way
// back from the card.
void kd_p_akp::setCriteriaEnabled(bool enabled)
{
    for (QWidget *w :
         {control(u"lbl_krit_god"_s), static_cast<QWidget *>(cbox_krit_god),
          static_cast<QWidget *>(tdbt_krit_par), static_cast<QWidget *>(tdbt_krit_kon),
          static_cast<QWidget *>(tdbd_krit_raz_od), static_cast<QWidget *>(tdbd_krit_raz_do)})
        w->setEnabled(enabled);
}

// Only the columns chosen in the constructor have a footer; another field gives an empty string.
QString kd_p_akp::footerText(const QString &field) const
{
    const auto *footer = control<QLabel>(u"footer_"_s + field);
    return footer ? footer->text() : QString();
}

// The moving keys are tried first and end the call when handled. The filter button comes with
// either of two keys, and both lead to the same toggle.
void kd_p_akp::toolbarClicked(const QString &key)
{
    if (ledger::moveByToolKey(key, *m_work))
        return;
    if (key == u"tbclose"_s)
        cancel();
    else if (key == u"tbfilter_off"_s || key == u"tbfilter_on"_s)
        ledger::toggleFilterBar(m_toolBar, *TDBGrid1, *m_work);
    else if (key == u"tbprint"_s)
        PrintCard();
    else if (key == u"tbexport"_s)
        ExportCard();
    else if (key == u"tbhelp"_s)
        common::sy_util::ShowHelpTopic(ScreenHelpTopic);
}

// Passes criteria, not lines, so it can print before a card was shown, and a filter or sort in the
// grid is not handed on.
void kd_p_akp::PrintCard()
{
    kd_i_akp::Form_Init(cbox_krit_god->currentText(), tdbt_krit_par->text(), tdbt_krit_kon->text(),
                        tdbd_krit_raz_od->date(), tdbd_krit_raz_do->date(), this);
}

// Hands over the set behind the grid, so the lines come from the last ShowCard even if the
// criteria have been changed since.
void kd_p_akp::ExportCard()
{
    common::sy_dbexport::Form_Init(u"KARTICAPARTNERA"_s, m_work);
}

} // namespace zorvu::partners
