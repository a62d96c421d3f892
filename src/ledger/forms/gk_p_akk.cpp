/*
 * Shows the ledger card of one account on screen: the user fills in criteria, the card is built
 * into an in-form work set, and a grid with column footers displays it. The form is in one of two
 * states, criteria open or card shown; BuildCard moves it to the second and NewQuery back to the
 * first, and the button's caption records which one holds. The chosen year decides which chart
 * table is read, the account found there decides the analytics kind, and that kind decides where
 * analytic codes are looked up, so the fields depend on each other in that order.
 */
#include "gk_p_akk.h"

#include "gk_i_akk.h"
#include "ledgerlistwindow.h"

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <pickers/forms/sy_brsif.h>

#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// Names the form, its access gate and the source of its failure reports, so all three stay the
// same text.
const QString Module = u"gk_p_akk"_s;
const QString CardAmount = u"###,###,##0.00;;#;#"_s;

// Built once on the first call and kept, so the returned reference stays valid. The constructor
// finds its controls by these names, so a renamed entry must be renamed there too.
const common::FormLayout &cardLayout()
{
    using K = common::LayoutKind;
    // Children name the frame as parent and are placed relative to it: the second row ends at 480
    // + 315 = 795, inside the frame's height of 900. A third row would need a taller frame, since
    // layOutFrames stretches only the width.
    const QString band = u"krit_shape"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = band, .left = 120, .top = 720, .width = 11200, .height = 900},
        {.kind = K::Label, .name = u"lbl_krit_god"_s, .caption = u"Godina:"_s, .left = 120, .top = 150, .width = 800, .height = 285, .parent = band},
        {.kind = K::ComboBox, .name = u"cbox_krit_god"_s, .left = 960, .top = 120, .width = 900, .height = 315, .parent = band},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Konto:"_s, .left = 2040, .top = 150, .width = 1000, .height = 285, .parent = band},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon"_s, .left = 3060, .top = 120, .width = 1200, .height = 315, .parent = band, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_nkon"_s, .left = 4320, .top = 120, .width = 3000, .height = 315, .parent = band, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_ans"_s, .caption = u"Analitika:"_s, .left = 2040, .top = 510, .width = 1000, .height = 285, .parent = band},
        {.kind = K::TextBox, .name = u"tdbt_krit_ans"_s, .left = 3060, .top = 480, .width = 1200, .height = 315, .parent = band, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_nans"_s, .left = 4320, .top = 480, .width = 3000, .height = 315, .parent = band, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od:"_s, .left = 7440, .top = 150, .width = 500, .height = 285, .parent = band},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 7980, .top = 120, .width = 1400, .height = 315, .parent = band, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do:"_s, .left = 7440, .top = 510, .width = 500, .height = 285, .parent = band},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 7980, .top = 480, .width = 1400, .height = 315, .parent = band, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&Prikaži"_s, .left = 9600, .top = 120, .width = 1440, .height = 675, .parent = band, .listOrder = 5},
    }};
    // clang-format on
    return layout;
}

// One column of the card. Plain char16_t literals, not QString, let the whole table be constexpr;
// cardColumns converts them.
struct CardColumn
{
    const char16_t *caption;
    const char16_t *field;
    int width;
    bool amount;
};

// The order here is shared: the grid's columns are made from it, and BuildCard pairs footer i with
// entry i. A column that needs closing sums also needs a branch on its field name in BuildCard.
constexpr CardColumn CardColumns[] = {
    {u"Datum", u"TMP_DAT", 1000, false},      {u"Isprava", u"TMP_ISP", 700, false},
    {u"Broj", u"TMP_RBR", 700, false},        {u"Poz", u"TMP_POZ", 500, false},
    {u"VP", u"TMP_VPR", 400, false},          {u"MT/PC", u"TMP_MJT", 800, false},
    {u"UG/PO", u"TMP_TRG", 900, false},       {u"Opis knjiženja", u"TMP_TXT", 3000, false},
    {u"Duguje", u"TMP_DUG", 1300, true},      {u"Potražuje", u"TMP_POT", 1300, true},
    {u"Slado(Dug)", u"TMP_SDUG", 1300, true}, {u"Saldo(Pot)", u"TMP_SPOT", 1300, true},
};

QList<common::DataGridColumn> cardColumns()
{
    QList<common::DataGridColumn> columns;
    for (const CardColumn &c : CardColumns) {
        common::DataGridColumn column;
        column.caption = QString::fromUtf16(c.caption);
        column.dataField = QString::fromUtf16(c.field);
        column.width = c.width;
        // Text columns keep the grid's default format and alignment; only the debit, credit and
        // two balance columns are changed.
        if (c.amount) {
            column.numberFormat = CardAmount;
            column.alignment = common::GridAlignment::Right;
        }
        columns << column;
    }
    return columns;
}

} // namespace

// Builds the controls, wires them, then fills them in. The order matters at the end: the year must
// be chosen before the account is looked up, and the account before the code, because an account
// without analytics clears the code field.
gk_p_akk::gk_p_akk(int buildAtOnce, const QString &account, const QString &code, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Analitička kartica konta"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200,
                .growToMainWindow = true,
                .helpContext = 100241},
               parent)
    , m_buildAtOnce(buildAtOnce)
    , m_work(new core::Recordset(this))
    , m_cells(new MinusInRed(8))
{
    m_toolBar = common::buildKeyedToolBar(this, u"Toolbar1"_s, ledgerToolButtons(),
                                          {u"tbclose"_s, u"tbfilter_off"_s, u"tbprint"_s,
                                           u"tbfirst"_s, u"tbprevious"_s, u"tbnext"_s, u"tblast"_s,
                                           u"tbexport"_s, u"tbimport"_s, u"tbhelp"_s},
                                          [this](const QString &key) { toolbarClicked(key); });
    buildLayout(cardLayout());
    m_band = control(u"krit_shape"_s);
    cbox_krit_god = control<QComboBox>(u"cbox_krit_god"_s);
    tdbt_krit_kon = control<QLineEdit>(u"tdbt_krit_kon"_s);
    tdbt_krit_nkon = control<QLineEdit>(u"tdbt_krit_nkon"_s);
    tdbt_krit_ans = control<QLineEdit>(u"tdbt_krit_ans"_s);
    tdbt_krit_nans = control<QLineEdit>(u"tdbt_krit_nans"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cmdb_uredu = control<QPushButton>(u"cmdb_uredu"_s);
    // The limits are set before the caller's account and code go in, because QLineEdit also cuts
    // text given by setText to its maximum length.
    tdbt_krit_kon->setMaxLength(AccountNumberWidth);
    tdbt_krit_ans->setMaxLength(10);

    TDBGrid1 = new common::DataGrid(this);
    TDBGrid1->setObjectName(u"TDBGrid1"_s);
    TDBGrid1->setColumns(cardColumns());
    TDBGrid1->setRowHeight(280);
    TDBGrid1->setDisplayRules(m_cells);
    // Tells for each field whether it holds amounts, read from the same table as the columns so
    // that grid and footers can't disagree.
    m_footers = makeColumnFooters(this, *TDBGrid1, [](const QString &field) {
        for (const CardColumn &c : CardColumns)
            if (field == QStringView(c.field))
                return c.amount;
        return false;
    });
    connect(TDBGrid1, &common::DataGrid::headClick, this, &gk_p_akk::sortByColumn);
    // The changed column and text are ignored, as the filter is applied afresh from the grid's
    // whole filter state.
    connect(TDBGrid1, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        common::sy_util::ApplyGridFilter(*TDBGrid1, *m_work, common::GridFilterMode::Workstation);
    });
    // Footers sit under their columns, so a resized column has to move them too.
    connect(TDBGrid1->view()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { layOutFrames(); });

    masterdata::attachCodeInput(
        *this, tdbt_krit_kon, [this] { pickAccount(); },
        [this] { return tdbt_krit_kon->text().trimmed().isEmpty(); });
    masterdata::attachCodeInput(
        *this, tdbt_krit_ans, [this] { pickAnalytic(); },
        [this] { return tdbt_krit_ans->text().trimmed().isEmpty(); });
    connect(tdbt_krit_kon, &QLineEdit::textChanged, this, [this] { accountChanged(); });
    connect(tdbt_krit_ans, &QLineEdit::textChanged, this, [this] { analyticChanged(); });
    // Existence is checked only on leaving the field; checked at each keystroke, a half-typed code
    // would already raise the message.
    onFocusLeft(tdbt_krit_ans, [this] { analyticLeft(); });
    connect(cmdb_uredu, &QPushButton::clicked, this, [this] {
        // The caption is the state switch. It must match, ampersand included, the text in the
        // layout and the one NewQuery sets, or the button would only ever reset the form.
        if (cmdb_uredu->text() == u"&Prikaži"_s)
            BuildCard();
        else
            NewQuery();
    });
    setKeys({{Qt::Key_F5, Qt::ShiftModifier, common::KeyPhase::Release, [this] { openPrint(); }}});

    // Offers the working year and the ten before it, eleven in all: with 2024 as working year the
    // list runs from 2014 to 2024, and the last entry, index 10, is selected.
    const int working = accountCardWorkingYear();
    for (int year = working - 10; year <= working; ++year)
        cbox_krit_god->addItem(QString::number(year));
    cbox_krit_god->setCurrentIndex(cbox_krit_god->count() - 1);
    // Connected after the first selection, so filling the list doesn't run yearChanged.
    connect(cbox_krit_god, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });

    tdbt_krit_kon->setText(account);
    // Called directly because textChanged stays silent when the account is empty and the text
    // doesn't change; the analytic field would then keep its enabled state.
    accountChanged();
    tdbt_krit_ans->setText(code);
    const auto [start, end] = accountCardBusinessYear();
    tdbd_krit_raz_od->setDate(start);
    tdbd_krit_raz_do->setDate(end);
    NewQuery();
}

gk_p_akk::~gk_p_akk()
{
    // The grid goes before the work set it shows and the rules it asks.
    hide();
    delete TDBGrid1;
    TDBGrid1 = nullptr;
    // Deleted by hand here, while the work set is a child object of the form and goes later, with
    // the QObject base.
    delete m_cells;
}

void gk_p_akk::Form_Init(int buildAtOnce, const QString &account, const QString &code,
                         QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    gate.accessModule = QString();
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables(
            {u"TABLE102"_s, u"TABLE103"_s, u"TABLE164"_s, u"TABLE202"_s}, true);
    };
    // The values after the gate follow the constructor's parameters, so the two lists must be
    // changed together.
    common::openModalForm<gk_p_akk>(gate, buildAtOnce, account, code, parent);
}

void gk_p_akk::onActivate()
{
    // The widening is done once, on the first activation; later ones, such as the return from a
    // dialog, leave the window's size to the user.
    if (!m_activated) {
        m_activated = true;
        widenToListWidth(this);
    }
    setFocus();
    if (m_buildAtOnce == 1) {
        // Cleared before the build, since BuildCard can open a message box and the activation that
        // follows would otherwise build again.
        m_buildAtOnce = 0;
        BuildCard();
    }
}

void gk_p_akk::layOutFrames()
{
    // Layout can be asked for while there is no grid: before the constructor makes it and after
    // the destructor deletes it.
    if (!TDBGrid1)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int gridWidth = std::max(1, width() - 2 * px(120));
    m_band->setGeometry(px(120), m_toolBar->height() + px(60), gridWidth, m_band->height());
    const int top = m_band->geometry().bottom() + px(60);
    const int footerHeight = fontMetrics().lineSpacing() * 4 + px(60);
    // The grid takes what is left after the band above, the footers below and a 120-twip bottom
    // margin. The floor of 1 keeps the size positive in a very small window.
    const int gridHeight = std::max(1, height() - top - footerHeight - px(120));
    TDBGrid1->setGeometry(px(120), top, gridWidth, gridHeight);
    placeColumnFooters(m_footers, *TDBGrid1, top + gridHeight, footerHeight);
}

int gk_p_akk::chosenYear() const
{
    return cbox_krit_god->currentText().toInt();
}

// Both the account lookup and the account picker take the table name from here, so a picked
// account comes from the same chart it is then looked up in.
QString gk_p_akk::chartTable() const
{
    const core::AppServices &app = core::app();
    return chartTableName({cbox_krit_god->currentText(), app.settings.ScfgFinfkon16},
                          cbox_krit_god->currentText());
}

// Replaces both dates with the period worked out for the chosen year, so dates typed earlier are
// lost when the year changes.
void gk_p_akk::yearChanged()
{
    const auto [start, end] = accountCardBusinessYear();
    const auto [from, to] =
        accountCardYearPeriod(chosenYear(), accountCardWorkingYear(), start, end);
    tdbd_krit_raz_od->setDate(from);
    tdbd_krit_raz_do->setDate(to);
}

// Runs on each change of the account text. Name and kind are reset before the lookup, so an
// unknown or half-typed account leaves an empty name and kind 0 instead of the previous account's
// values.
void gk_p_akk::accountChanged()
{
    tdbt_krit_nkon->clear();
    m_analyticsKind = 0;
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto found = lookUpCardAccount(*db, chartTable(), tdbt_krit_kon->text())) {
            tdbt_krit_nkon->setText(found->name);
            m_analyticsKind = found->analyticsKind;
        }
    // A kind of 0 or less means no analytics: a leftover code would otherwise go into the
    // criteria.
    if (m_analyticsKind <= 0)
        tdbt_krit_ans->clear();
    // The year box stands for the state of all criteria, which keeps the field locked while a card
    // is shown.
    tdbt_krit_ans->setEnabled(m_analyticsKind > 0 && cbox_krit_god->isEnabled());
}

void gk_p_akk::analyticChanged()
{
    tdbt_krit_nans->clear();
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto found = lookUpCardAnalytic(*db, m_analyticsKind, tdbt_krit_ans->text()))
            tdbt_krit_nans->setText(found->name);
}

void gk_p_akk::analyticLeft()
{
    // An empty code is accepted, so the user can leave the field after the clear below instead of
    // being held in it.
    if (tdbt_krit_ans->text().trimmed().isEmpty() || m_analyticsKind <= 0)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (db && lookUpCardAnalytic(*db, m_analyticsKind, tdbt_krit_ans->text()))
        return;
    core::app().MessageService->MsgBox(m_analyticsKind == 1
                                           ? u"Šifra partnera ne postoji u matičnim podacima!"_s
                                           : u"Analitička šifra ne postoji u matičnim podacima!"_s,
                                       64, core::programTitle());
    // Clearing fires textChanged, and analyticChanged then empties the name as well.
    tdbt_krit_ans->clear();
    focusControl(tdbt_krit_ans);
}

void gk_p_akk::pickAccount()
{
    // While a card is shown the account is disabled, and the picker must not change it behind the
    // displayed lines.
    if (!tdbt_krit_kon->isEnabled())
        return;
    tdbt_krit_kon->setFocus();
    masterdata::pickCode(tdbt_krit_kon, u"FKON"_s,
                         u"SELECT * FROM "_s + chartTable() + u" ORDER BY FKON_SIF"_s,
                         u"FKON_SIF"_s);
}

void gk_p_akk::pickAnalytic()
{
    if (m_analyticsKind <= 0 || !tdbt_krit_ans->isEnabled())
        return;
    tdbt_krit_ans->setFocus();
    // Kind 1 picks from the partners. Any other positive kind picks from FANS, narrowed to its own
    // codes: kind 3 gives WHERE FANS_ANA = 3.
    if (m_analyticsKind == 1)
        masterdata::pickCode(tdbt_krit_ans, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s,
                             u"PART_SIF"_s);
    else
        masterdata::pickCode(tdbt_krit_ans, u"FANS"_s,
                             u"SELECT * FROM FANS WHERE FANS_ANA = "_s +
                                 QString::number(m_analyticsKind) +
                                 u" ORDER BY FANS_ANA,FANS_SIF"_s,
                             u"FANS_SIF"_s);
}

// Takes the kind from the last accountChanged and the rest from the controls as they stand; the
// texts are passed untrimmed.
AccountCardCriteria gk_p_akk::criteria() const
{
    return {.year = chosenYear(),
            .account = tdbt_krit_kon->text(),
            .analyticsKind = m_analyticsKind,
            .analytic = tdbt_krit_ans->text(),
            .from = tdbd_krit_raz_od->date(),
            .to = tdbd_krit_raz_do->date(),
            .use = AccountCardUse::Screen};
}

// Validates the criteria, builds the card in memory, copies it to the work set and only then shows
// it. Each failure after validation ends in NewQuery, so the form never stays half filled.
void gk_p_akk::BuildCard()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Taken once, so the values that are checked are the same ones the card is built from.
    const AccountCardCriteria wanted = criteria();
    if (const core::Validation problem =
            validateAccountCard(*db, accountCardWorkingYear(), wanted, false)) {
        showProblem(*problem);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid lets go of the work set before it is reopened and refilled, and gets it back only
    // when the rows are complete.
    TDBGrid1->setRecordset(nullptr);
    const core::Result<AccountCard> built = BuildAccountCard(*db, wanted);
    // The test of ok() comes first and short-circuits, so value() below is read only from a
    // successful build.
    bool filled = built.ok() && openAccountCardWorkSet(*m_work);
    if (filled)
        filled = fillAccountCardWorkSet(*m_work, built.value());
    QApplication::restoreOverrideCursor();
    // A failed build is logged and shown, and the criteria come back as they were.
    if (!built) {
        report(built.failure(), u"BuildCard"_s);
        NewQuery();
        return;
    }
    if (!filled) {
        // The error is read from the work set before NewQuery closes it.
        common::reportRecordsetFailure(m_work->lastError(), u"Kartica nije napravljena."_s,
                                       u"TmpRs991"_s, Module);
        NewQuery();
        return;
    }
    TDBGrid1->setRecordset(m_work);
    const AccountCard &card = built.value();
    for (int i = 0; i < m_footers.size(); ++i) {
        const QString field = QString::fromUtf16(CardColumns[i].field);
        QStringList lines;
        // Each closing row adds one line to its footers, so the lines match across columns. With
        // three rows, row 2 is the last (2 + 1 == 3), and only its balances use the plain format,
        // which writes a zero as 0.00.
        for (std::size_t row = 0; row < card.closing.size(); ++row) {
            const AccountCardSum &s = card.closing[row];
            const bool last = row + 1 == card.closing.size();
            const auto money = [&](core::Money m, bool total) {
                return core::formatGridValue(QVariant::fromValue(m), core::FieldType::Currency,
                                             total ? u"###,###,##0.00"_s : CardAmount);
            };
            if (field == u"TMP_TXT"_s)
                lines << s.label;
            else if (field == u"TMP_DUG"_s)
                lines << money(s.debit, false);
            else if (field == u"TMP_POT"_s)
                lines << money(s.credit, false);
            else if (field == u"TMP_SDUG"_s)
                lines << money(s.balance.debit, last);
            else if (field == u"TMP_SPOT"_s)
                lines << money(s.balance.credit, last);
        }
        m_footers[i]->setText(lines.join(u'\n'));
    }
    // Locked so that the criteria on screen remain those of the card shown.
    setCriteriaEnabled(false);
    cmdb_uredu->setText(u"&Novi upit"_s);
    if (!card.anyLine) {
        core::app().MessageService->MsgBox(u"Nema slogova koji zadovoljava kriterije!"_s, 64,
                                           core::programTitle());
        NewQuery();
    }
}

// Drops the card but keeps the criteria's values, so the next query starts from the last one. The
// grid is detached before its work set is closed.
void gk_p_akk::NewQuery()
{
    TDBGrid1->setRecordset(nullptr);
    m_work->close();
    for (QLabel *footer : std::as_const(m_footers))
        footer->clear();
    setCriteriaEnabled(true);
    cmdb_uredu->setText(u"&Prikaži"_s);
    focusControl(tdbt_krit_kon);
}

void gk_p_akk::setCriteriaEnabled(bool enabled)
{
    for (QWidget *w :
         {static_cast<QWidget *>(control(u"lbl_krit_god"_s)), static_cast<QWidget *>(cbox_krit_god),
          static_cast<QWidget *>(tdbt_krit_kon), static_cast<QWidget *>(tdbd_krit_raz_od),
          static_cast<QWidget *>(tdbd_krit_raz_do)})
        w->setEnabled(enabled);
    // Opening the criteria must not open this field for an account without analytics.
    tdbt_krit_ans->setEnabled(enabled && m_analyticsKind > 0);
}

// Finds the label by object name, "footer_" and the field; an unknown field gives an empty string.
QString gk_p_akk::footerText(const QString &field) const
{
    const auto *footer = findChild<QLabel *>(u"footer_"_s + field);
    return footer ? footer->text() : QString();
}

void gk_p_akk::toolbarClicked(const QString &key)
{
    // Record moves are tried first, and a key handled there goes no further.
    if (moveByToolKey(key, *m_work))
        return;
    if (key == u"tbclose"_s)
        cancel();
    else if (key == u"tbfilter_off"_s || key == u"tbfilter_on"_s)
        toggleFilterBar(m_toolBar, *TDBGrid1, *m_work);
    else if (key == u"tbprint"_s)
        openPrint();
    else if (key == u"tbexport"_s)
        common::sy_dbexport::Form_Init(u"KARTICAKONTA"_s, m_work);
    else if (key == u"tbhelp"_s)
        common::sy_util::ShowHelpTopic(100241);
}

void gk_p_akk::sortByColumn(int column)
{
    sortGridByHeading(*TDBGrid1, *m_work, column);
}

// Hands over the criteria, not the built card, so it works with or without a card on screen.
void gk_p_akk::openPrint()
{
    gk_i_akk::Form_Init(cbox_krit_god->currentText(), tdbt_krit_kon->text(), tdbt_krit_ans->text(),
                        tdbd_krit_raz_od->date(), tdbd_krit_raz_do->date(), this);
}

} // namespace zorvu::ledger
