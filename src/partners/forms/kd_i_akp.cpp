/*
 * Shows the print window for one partner's analytic card, from entering the criteria to the
 * finished preview. Form_Init opens it modally, activation brings up the criteria, and the OK
 * button turns the controls into a PartnerCardCriteria, has it checked and keeps it in m_selected.
 * BuildDocument then draws from that copy, not from the controls. The build runs on the window's
 * own thread and lets events through between steps, so handlers can be called in the middle of it.
 * m_building, m_stop and m_closeWhenBuilt coordinate this: handlers test the first, and set the
 * other two to have the build end and the window close.
 */
#include "kd_i_akp.h"

#include <partners/engine/partnerpicklist.h>

#include <ledger/engine/accountcard.h>
#include <ledger/engine/chartofaccounts.h>
#include <ledger/forms/ledgerlistwindow.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/engine/eurochangeover.h>
#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString PrintModule = u"kd_i_akp"_s;
const QString PrintReportCode = u"IZV100361"_s;

// Built once, on the first call, and shared afterwards. The names are the keys by which the
// constructor finds the controls, so a rename has to be made in both places. A combo's caption
// carries its entries parted by "|": "=|Sve" gives index 0 for one account and index 1 for all,
// which accountKindChanged and criteria() test by number. The year and period combos have no
// caption because their entries are filled in at run time.
const common::FormLayout &cardPrintLayout()
{
    using K = common::LayoutKind;
    const QString page = u"tabone_frame0"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 7500, .height = 3000},
        {.kind = K::TabPage, .name = page, .caption = u"&Filter"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 120, .top = 180, .width = 2640, .height = 315, .parent = page},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2820, .top = 180, .width = 1215, .height = 315, .parent = page},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 4095, .top = 180, .width = 1575, .height = 315, .parent = page},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5730, .top = 180, .width = 1575, .height = 315, .parent = page},
        {.kind = K::Label, .name = u"lbl_krit_god"_s, .caption = u"Za poslovnu godinu:"_s, .left = 120, .top = 600, .width = 2640, .height = 315, .parent = page},
        {.kind = K::ComboBox, .name = u"cbox_god_tip"_s, .caption = u"="_s, .left = 2820, .top = 600, .width = 1215, .height = 315, .parent = page},
        {.kind = K::ComboBox, .name = u"cbox_krit_god"_s, .left = 4095, .top = 600, .width = 1575, .height = 315, .parent = page},
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Za partnera:"_s, .left = 120, .top = 1005, .width = 2640, .height = 315, .parent = page},
        {.kind = K::ComboBox, .name = u"cbox_par_tip"_s, .caption = u"="_s, .left = 2820, .top = 1005, .width = 1215, .height = 315, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_krit_par"_s, .left = 4095, .top = 1005, .width = 1575, .height = 315, .parent = page, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Za konto:"_s, .left = 120, .top = 1410, .width = 2640, .height = 315, .parent = page},
        {.kind = K::ComboBox, .name = u"cbox_kon_tip"_s, .caption = u"=|Sve"_s, .left = 2820, .top = 1410, .width = 1215, .height = 315, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon"_s, .left = 4095, .top = 1410, .width = 1575, .height = 315, .parent = page, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_krit_raz"_s, .caption = u"Za razdoblje:"_s, .left = 120, .top = 1815, .width = 2640, .height = 315, .parent = page},
        {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 2820, .top = 1815, .width = 1215, .height = 315, .parent = page, .listOrder = 3},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 4095, .top = 1815, .width = 1575, .height = 315, .parent = page, .listOrder = 4},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5730, .top = 1815, .width = 1575, .height = 315, .parent = page, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_krit_valuta"_s, .caption = u"Domicilni ili devizni iznosi:"_s, .left = 120, .top = 2220, .width = 2640, .height = 315, .parent = page},
        {.kind = K::ComboBox, .name = u"cbox_krit_valuta"_s, .caption = u"Domicilni iznosi|Devizni iznosi|Domicilni i devizni iznosi"_s, .left = 2820, .top = 2220, .width = 2850, .height = 315, .parent = page},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7740, .top = 240, .width = 1100, .height = 350, .listOrder = 6},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7740, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

} // namespace

// The account picker and the printed card both take the table name from here, so an account picked
// for a year is looked up in the same chart the card reads.
QString cardChartTable(const QString &year)
{
    return ledger::chartTableName({year, core::app().settings.ScfgFinfkon16}, year);
}

void pickCardPartner(QLineEdit *input)
{
    if (!input->isEnabled())
        return;
    // The focus moves before the database is opened, so the input has it even when the opening
    // fails and no list appears.
    input->setFocus();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const std::unique_ptr<core::Recordset> partners =
        OpenPartnerPickList(*db, PartnerPickSettings::current());
    masterdata::pickFrom(input, u"PART"_s, *partners, u"PART_SIF"_s, true);
}

void pickCardAccount(QLineEdit *input, const QString &year, bool addEdit)
{
    if (!input->isEnabled())
        return;
    input->setFocus();
    // Only rows with FKON_ANA = 1 are offered, in order of account number. The table name has to
    // be joined into the text because it changes with the year.
    masterdata::pickCode(input, u"FKON"_s,
                         u"SELECT * FROM "_s + cardChartTable(year) +
                             u" WHERE FKON_ANA = 1 ORDER BY FKON_SIF"_s,
                         u"FKON_SIF"_s, addEdit);
}

// The order matters here: the layout comes first, then the control pointers, then the signal
// connections, and last the starting values, some of which rely on the connected handlers to fill
// other controls.
kd_i_akp::kd_i_akp(const QString &year, const QString &partner, const QString &account,
                   const QDate &from, const QDate &to, QWidget *parent)
    : PrintWindow({.name = PrintModule,
                   .caption = u"Analitička kartica partnera - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  PrintReportCode, parent)
{
    const core::AppServices &app = core::app();
    buildLayout(cardPrintLayout());
    cbox_krit_god = control<QComboBox>(u"cbox_krit_god"_s);
    tdbt_krit_par = control<QLineEdit>(u"tdbt_krit_par"_s);
    cbox_kon_tip = control<QComboBox>(u"cbox_kon_tip"_s);
    tdbt_krit_kon = control<QLineEdit>(u"tdbt_krit_kon"_s);
    cbox_raz_tip = control<QComboBox>(u"cbox_raz_tip"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cbox_krit_valuta = control<QComboBox>(u"cbox_krit_valuta"_s);
    // The year and the partner are always one: their kind shows "=" and stays.
    for (const QString &kind : {u"cbox_god_tip"_s, u"cbox_par_tip"_s}) {
        control<QComboBox>(kind)->setCurrentIndex(0);
        control(kind)->setEnabled(false);
    }
    // Set before the texts are filled in below, since a line edit also cuts text set by code to
    // its maximum length.
    tdbt_krit_par->setMaxLength(10);
    tdbt_krit_kon->setMaxLength(ledger::AccountNumberWidth);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        app.UiColor1);
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    setGeneratingLook(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s, false);
    // Esc while the card is built stops it after the current line, then closes the window.
    preview()->setEscapeWhileBuilding([this] {
        m_stop = true;
        m_closeWhenBuilt = true;
    });

    exportByOption();
    QAction *options = toolButton(3);
    // Drops whatever the button was connected to before, so that a click runs ShowCriteria alone,
    // with its guard against a running build.
    QObject::disconnect(options, &QAction::triggered, nullptr, nullptr);
    connect(options, &QAction::triggered, this, &kd_i_akp::ShowCriteria);

    masterdata::attachCodeInput(*this, tdbt_krit_par, [this] { pickCardPartner(tdbt_krit_par); });
    // The year is read when the picker opens, not now, so the list follows the year chosen at that
    // moment.
    masterdata::attachCodeInput(*this, tdbt_krit_kon, [this] {
        pickCardAccount(tdbt_krit_kon, cbox_krit_god->currentText(), true);
    });
    connect(cbox_kon_tip, &QComboBox::currentIndexChanged, this, &kd_i_akp::accountKindChanged);
    connect(cbox_raz_tip, &QComboBox::currentIndexChanged, this, &kd_i_akp::periodKindChanged);

    // Offers the working year and the ten before it: for 2024 the list runs from 2014 to 2024. The
    // handler is connected only after the list is filled, as adding the first entry already
    // changes the current index.
    const int working = ledger::accountCardWorkingYear();
    for (int y = working - 10; y <= working; ++y)
        cbox_krit_god->addItem(QString::number(y));
    connect(cbox_krit_god, &QComboBox::currentIndexChanged, this, &kd_i_akp::yearChanged);
    // Moving from the first entry to the last fires yearChanged, which fills the period kinds and
    // sets the dates for the working year.
    cbox_krit_god->setCurrentIndex(cbox_krit_god->count() - 1);
    // A year that is empty or outside the list gives -1, and the working year stays chosen.
    const int passed = cbox_krit_god->findText(year.trimmed());
    if (passed >= 0)
        cbox_krit_god->setCurrentIndex(passed);

    tdbt_krit_par->setText(partner);
    tdbt_krit_kon->setText(account.trimmed().isEmpty() ? u"1200"_s : account);
    cbox_kon_tip->setCurrentIndex(0);
    // Called directly because a combo sends no signal when it is set to the index it already has.
    accountKindChanged();
    // Has to follow the choice of year, whose handler overwrites both dates. Each date is decided
    // on its own: a valid one passed in wins, otherwise that end of the business year is used.
    const auto [start, end] = ledger::accountCardBusinessYear();
    tdbd_krit_raz_od->setDate(from.isValid() ? from : start);
    tdbd_krit_raz_do->setDate(to.isValid() ? to : end);

    // Where foreign amounts are not in use, the choice is hidden and left at its first entry;
    // criteria() also ignores it then.
    const bool foreignShown = app.settings.DcfgFinUdev == 1;
    cbox_krit_valuta->setCurrentIndex(0);
    control(u"lbl_krit_valuta"_s)->setVisible(foreignShown);
    cbox_krit_valuta->setVisible(foreignShown);
    setDocumentState(false);
}

void kd_i_akp::Form_Init(const QString &year, const QString &partner, const QString &account,
                         const QDate &from, const QDate &to, QWidget *parent)
{
    common::FormGate gate;
    gate.module = PrintModule;
    // Handed over as a function, so the gate decides when the tables are prepared.
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE102"_s, u"TABLE103"_s, u"TABLE163"_s,
                                               u"TABLE164"_s, u"TABLE204"_s, u"TABLE202"_s},
                                              true);
    };
    common::openModalForm<kd_i_akp>(gate, year, partner, account, from, to, parent);
}

void kd_i_akp::onActivate()
{
    PrintWindow::onActivate();
    ShowCriteria();
}

void kd_i_akp::onCancel()
{
    // While the card is built the window only asks it to stop, and closes once it has.
    if (m_building) {
        m_stop = true;
        m_closeWhenBuilt = true;
        return;
    }
    PrintWindow::onCancel();
}

// Keeps tool buttons 2 and 4 in step with the document: off at the start and whenever the criteria
// return, on after a build. A build that failed turns them on too, since the pages printed so far
// stay.
void kd_i_akp::setDocumentState(bool document)
{
    toolButton(2)->setEnabled(document);
    toolButton(4)->setEnabled(document);
}

void kd_i_akp::ShowCriteria()
{
    // The running build is writing into the document that would be cleared here, so the request is
    // ignored until it ends.
    if (m_building)
        return;
    clearDocument();
    setDocumentState(false);
    showCriteria();
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    focusControl(tdbt_krit_par);
}

int kd_i_akp::chosenYear() const
{
    // Gives 0 when the text is not a number.
    return cbox_krit_god->currentText().toInt();
}

void kd_i_akp::fillPeriodKinds()
{
    // Clearing and refilling change the current index several times; the blocker keeps those
    // changes from reaching periodKindChanged.
    const QSignalBlocker quiet(cbox_raz_tip);
    cbox_raz_tip->clear();
    cbox_raz_tip->addItems(ledger::accountCardPeriodKinds(chosenYear()));
    cbox_raz_tip->setCurrentIndex(0);
}

// Runs on each change of year. The period kinds belong to a year, so they are rebuilt, and the
// dates are replaced by that year's period, including dates the user had typed.
void kd_i_akp::yearChanged()
{
    fillPeriodKinds();
    const auto [start, end] = ledger::accountCardBusinessYear();
    const auto [from, to] =
        ledger::accountCardYearPeriod(chosenYear(), ledger::accountCardWorkingYear(), start, end);
    tdbd_krit_raz_od->setDate(from);
    tdbd_krit_raz_do->setDate(to);
}

void kd_i_akp::periodKindChanged(int index)
{
    // The position in the list doubles as the month number: entry 3 asks for month 3. Entry 0, an
    // empty choice (-1) and entries past 12 leave the dates alone.
    if (index < 1 || index > 12)
        return;
    const auto [from, to] = ledger::accountCardMonthPeriod(chosenYear(), index);
    tdbd_krit_raz_od->setDate(from);
    tdbd_krit_raz_do->setDate(to);
}

// Choosing "Sve" empties the account as well as switching it off. Going back to "=" does not
// restore the old number.
void kd_i_akp::accountKindChanged()
{
    const bool all = cbox_kon_tip->currentIndex() == 1;
    if (all)
        tdbt_krit_kon->clear();
    setCriterionUsable(tdbt_krit_kon, !all);
}

PartnerCardCriteria kd_i_akp::criteria() const
{
    // The combo's entries must stay in the order of the CardAmounts values, as the index is cast
    // straight to one. The clamp turns an empty choice (-1) into 0.
    const bool foreignShown = core::app().settings.DcfgFinUdev == 1;
    return {.year = chosenYear(),
            .partner = tdbt_krit_par->text(),
            .account = tdbt_krit_kon->text(),
            .allAccounts = cbox_kon_tip->currentIndex() == 1,
            .from = tdbd_krit_raz_od->date(),
            .to = tdbd_krit_raz_do->date(),
            .amounts = foreignShown
                           ? CardAmounts(std::clamp(cbox_krit_valuta->currentIndex(), 0, 2))
                           : CardAmounts::Home};
}

void kd_i_akp::cmdb_uredu_Click()
{
    // The build lets events through, so a second press can arrive while the first is still at
    // work.
    if (m_building)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const PartnerCardCriteria wanted = criteria();
    if (const core::Validation problem =
            validatePartnerCardPrint(*db, ledger::accountCardWorkingYear(), wanted)) {
        showProblem(*problem);
        return;
    }
    // Copied only after the check has passed, so a refused entry leaves the last accepted criteria
    // in place for rebuildDocument.
    m_selected = wanted;
    showPreview();
    BuildDocument();
}

// Draws the card for m_selected, both for a new request and when rebuildDocument repeats the last
// one.
void kd_i_akp::BuildDocument()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::AppServices &app = core::app();
    const QString year = QString::number(m_selected.year);
    const PartnerCardLook look{
        .header = report::MakeReportHeader(QString(), report::CurrentReportCompany()),
        .footer = report::MakeReportFooter(QString()),
        .homeCurrency = common::sy_util::GetHomeCurrencyCode(
            year, common::sy_util::EuroSettingsOf(
                      app.settings, app.CurrentCompany ? app.CurrentCompany->CompanyGod : year)),
        .chartTable = cardChartTable(year),
    };
    // Letting events through here is what allows Esc, the close button and repainting to work
    // during the build. It is also why the other handlers must test m_building. Returning false
    // asks the engine to stop.
    const PartnerCardHooks hooks{.keepGoing = [this] {
        QCoreApplication::processEvents();
        return !m_stop;
    }};
    m_stop = false;
    m_closeWhenBuilt = false;
    m_building = true;
    setUpPage({720, 720, 720, 720});
    // The inner function limits the busy pointer to the build itself, so it is gone before any
    // failure is shown. The namespace is written out to reach the engine's function rather than
    // this method of the same name.
    const core::Result<PartnerCardOutcome> built = [&] {
        common::BusyPointer busy;
        return partners::BuildDocument(document(), *db, m_selected, look, hooks);
    }();
    m_building = false;
    preview()->refresh();
    setDocumentState(true);
    // The base version is called directly to close the window now that the delayed request can be
    // met. The early return also skips the failure report.
    if (m_closeWhenBuilt) {
        PrintWindow::onCancel();
        return;
    }
    // A card that broke off shows so; the pages printed by then stay.
    if (!built)
        report(built.failure(), u"PrintCardBlocks"_s);
}

void kd_i_akp::rebuildDocument()
{
    // Without a document on show there is nothing to rebuild, and a running build must not be
    // started a second time inside itself.
    if (!criteriaShown() && !m_building)
        BuildDocument();
}

} // namespace zorvu::partners
