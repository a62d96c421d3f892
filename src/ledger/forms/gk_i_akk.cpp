/*
 * Prints the analytical card of one account for a year and a period, through a criteria page and a
 * preview. While the user edits, the handlers look up the account and its analytic code and keep
 * the name, the analytics kind and the analytic for the heading. The OK button validates a
 * snapshot of the fields, stores it in m_selected and starts RunPrint, which builds the card from
 * that snapshot and lays it out in the preview document. The output buttons wait for a finished
 * print and are locked again when the window returns to the criteria.
 */
#include "gk_i_akk.h"

#include "gk_p_akk.h"

#include <ledger/engine/chartofaccounts.h>

#include <company/engine/companylistprint.h>
#include <company/forms/sylibfrmcompanyprint.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/engine/eurochangeover.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString PrintModule = u"gk_i_akk"_s;
// Given both to the base print window and to the PDF export, so both work under the same report
// code.
const QString CardReportCode = u"IZV100262"_s;

// The bar in a combo box caption parts its entries, and their order carries meaning: the code
// reads index 0 of cbox_ans_tip as one analytic code and 1 as all of them, and index 1 of
// cbox_krit_valuta as foreign amounts.
const common::FormLayout &cardCriteriaLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"tabone_frame0"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .caption = u"&Filter"_s, .left = 120, .top = 120, .width = 7335, .height = 3200},
        {.kind = K::Frame, .name = frame, .left = 60, .top = 300, .width = 7215, .height = 2800, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 240, .top = 360, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 360, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_god"_s, .caption = u"Za poslovnu godinu:"_s, .left = 240, .top = 825, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_god_tip"_s, .caption = u"="_s, .left = 2520, .top = 825, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_god"_s, .left = 3780, .top = 825, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Za konto:"_s, .left = 240, .top = 1230, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_kon_tip"_s, .caption = u"="_s, .left = 2520, .top = 1230, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon"_s, .left = 3780, .top = 1230, .width = 1575, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_ans"_s, .caption = u"Za analitičku šifru:"_s, .left = 240, .top = 1635, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_ans_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 1635, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_ans"_s, .left = 3780, .top = 1635, .width = 1575, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_krit_raz"_s, .caption = u"Za razdoblje:"_s, .left = 240, .top = 2040, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 2520, .top = 2040, .width = 1215, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 3780, .top = 2040, .width = 1575, .height = 315, .parent = frame, .listOrder = 4},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5400, .top = 2040, .width = 1575, .height = 315, .parent = frame, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_krit_valuta"_s, .caption = u"Domicilni ili devizni iznosi:"_s, .left = 240, .top = 2445, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_valuta"_s, .caption = u"Domicilni iznosi|Devizni iznosi"_s, .left = 2520, .top = 2445, .width = 2400, .height = 315, .parent = frame},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7600, .top = 240, .width = 1100, .height = 350, .listOrder = 6},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7600, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

} // namespace

// The order matters: the controls are found first, then the year and the period list are filled,
// then the signals are connected, and the caller's account and code come after that, so that their
// handlers look them up.
gk_i_akk::gk_i_akk(const QString &year, const QString &account, const QString &code,
                   const QDate &from, const QDate &to, QWidget *parent)
    : PrintWindow({.name = PrintModule,
                   .caption = u"Analitička kartica konta - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  CardReportCode, parent)
{
    const core::AppServices &app = core::app();
    buildLayout(cardCriteriaLayout());
    // The pointers are kept because the handlers below use these controls again and again; the
    // window owns the controls.
    cbox_krit_god = control<QComboBox>(u"cbox_krit_god"_s);
    tdbt_krit_kon = control<QLineEdit>(u"tdbt_krit_kon"_s);
    cbox_ans_tip = control<QComboBox>(u"cbox_ans_tip"_s);
    tdbt_krit_ans = control<QLineEdit>(u"tdbt_krit_ans"_s);
    cbox_raz_tip = control<QComboBox>(u"cbox_raz_tip"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cbox_krit_valuta = control<QComboBox>(u"cbox_krit_valuta"_s);
    // The year and the account are always one: their kind shows "=" and stays.
    for (const QString &kind : {u"cbox_god_tip"_s, u"cbox_kon_tip"_s}) {
        control<QComboBox>(kind)->setCurrentIndex(0);
        control(kind)->setEnabled(false);
    }
    tdbt_krit_kon->setMaxLength(AccountNumberWidth);
    tdbt_krit_ans->setMaxLength(10);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        app.UiColor1);
    core::sy_util::SizePrintWindow(this);
    // Adds the maximized flag to the current state, so other state flags remain as they were.
    setWindowState(windowState() | Qt::WindowMaximized);

    // The preview's toolbar by the keys of this print: the PDF by the workstation's route and
    // the workbook copy beside it.
    m_pdf = toolButton(2);
    m_xls = addListOutputs([this] { exportPdf(); }, [this] { copyWorkbook(); });

    // Offers eleven years in rising order, the working year last: for 2024 the list runs from 2014
    // to 2024.
    const int working = accountCardWorkingYear();
    for (int y = working - 10; y <= working; ++y)
        cbox_krit_god->addItem(QString::number(y));
    // A year that is not in the list gives -1 and falls back to the last entry, the working year.
    // With 2014 to 2024 listed, "2019" selects index 5, while "2009" selects index 10, which is
    // 2024.
    const int stored = cbox_krit_god->findText(year.trimmed());
    cbox_krit_god->setCurrentIndex(stored >= 0 ? stored : cbox_krit_god->count() - 1);
    // Needs the chosen year, hence its place after the selection above; it comes before the
    // connections, so no handler answers to the setup.
    fillPeriodKinds();
    connect(cbox_krit_god, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
    connect(cbox_raz_tip, &QComboBox::currentIndexChanged, this, &gk_i_akk::periodKindChanged);
    connect(cbox_ans_tip, &QComboBox::currentIndexChanged, this, [this] { analyticKindChanged(); });
    connect(tdbt_krit_kon, &QLineEdit::textChanged, this, [this] { accountChanged(); });
    connect(tdbt_krit_ans, &QLineEdit::textChanged, this, [this] { analyticChanged(); });
    // The table name is asked for at each click, so the list comes from the chart that is current
    // at that moment.
    masterdata::addDropDownButton(tdbt_krit_kon, [this] {
        masterdata::pickCode(
            tdbt_krit_kon, u"FKON"_s,
            u"SELECT * FROM "_s + currentChartTableName() + u" ORDER BY FKON_SIF"_s, u"FKON_SIF"_s);
    });
    // The account decides which register is offered: kind 1 picks from PART, a higher kind from
    // the FANS rows of that kind, so kind 3 lists the rows with FANS_ANA = 3. Without analytics
    // the button does nothing.
    masterdata::addDropDownButton(tdbt_krit_ans, [this] {
        if (!tdbt_krit_ans->isEnabled() || m_analyticsKind <= 0)
            return;
        if (m_analyticsKind == 1)
            masterdata::pickCode(tdbt_krit_ans, u"PART"_s,
                                 u"SELECT * FROM PART ORDER BY PART_SIF"_s, u"PART_SIF"_s);
        else
            masterdata::pickCode(tdbt_krit_ans, u"FANS"_s,
                                 u"SELECT * FROM FANS WHERE FANS_ANA = "_s +
                                     QString::number(m_analyticsKind) +
                                     u" ORDER BY FANS_ANA,FANS_SIF"_s,
                                 u"FANS_SIF"_s);
    });

    cbox_ans_tip->setCurrentIndex(0);
    tdbt_krit_kon->setText(account);
    // Called explicitly because setText sends no signal when the text stays the same, as with an
    // empty account; the dependent fields would then keep their initial state.
    accountChanged();
    // Has to follow the account, since the lookup of the code uses the analytics kind that the
    // account has just set.
    tdbt_krit_ans->setText(code);
    // Each end of the period falls back on its own: a caller that gives a start date alone gets
    // the end of the business year as the other limit.
    const auto [start, end] = accountCardBusinessYear();
    tdbd_krit_raz_od->setDate(from.isValid() ? from : start);
    tdbd_krit_raz_do->setDate(to.isValid() ? to : end);
    cbox_krit_valuta->setCurrentIndex(0);
    setReady(false);
}

// The five values pass unchanged through openModalForm to the constructor, which replaces an
// unlisted year and invalid dates with defaults.
void gk_i_akk::Form_Init(const QString &year, const QString &account, const QString &code,
                         const QDate &from, const QDate &to, QWidget *parent)
{
    common::FormGate gate;
    gate.module = PrintModule;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables(
            {u"TABLE102"_s, u"TABLE103"_s, u"TABLE164"_s, u"TABLE202"_s}, true);
    };
    common::openModalForm<gk_i_akk>(gate, year, account, code, from, to, parent);
}

// Brings back the criteria page and locks the outputs, so after a return the card has to be run
// again before it can be exported.
void gk_i_akk::onActivate()
{
    PrintWindow::onActivate();
    showCriteria();
    setReady(false);
    if (tdbt_krit_kon->isEnabled())
        tdbt_krit_kon->setFocus();
}

// Single switch for the outputs that need a finished print. The workbook button also depends on
// the option: with 0 it stays off even when the print is ready.
void gk_i_akk::setReady(bool ready)
{
    const int createXls = core::app().options.OptIspisCreateXls;
    m_pdf->setEnabled(ready);
    toolButton(4)->setEnabled(ready);
    m_xls->setEnabled(ready && createXls != 0);
}

int gk_i_akk::chosenYear() const
{
    return cbox_krit_god->currentText().toInt();
}

// Refills the list for the chosen year and goes back to its first entry.
void gk_i_akk::fillPeriodKinds()
{
    // Clearing and refilling move the current index; without the blocker periodKindChanged would
    // run on these passing values and could overwrite the dates.
    const QSignalBlocker quiet(cbox_raz_tip);
    cbox_raz_tip->clear();
    cbox_raz_tip->addItems(accountCardPeriodKinds(chosenYear()));
    cbox_raz_tip->setCurrentIndex(0);
}

// Sets the period from the chosen year, the working year and the limits of the business year. The
// refill at the end is silent, so the dates set here stay.
void gk_i_akk::yearChanged()
{
    const auto [start, end] = accountCardBusinessYear();
    const auto [from, to] =
        accountCardYearPeriod(chosenYear(), accountCardWorkingYear(), start, end);
    tdbd_krit_raz_od->setDate(from);
    tdbd_krit_raz_do->setDate(to);
    fillPeriodKinds();
}

void gk_i_akk::periodKindChanged(int index)
{
    // Entries 1 to 12 stand for months: index 2 sets the dates to the second month of the chosen
    // year. Index 0, entries after the twelfth and the -1 of an empty selection leave the dates as
    // they are.
    if (index < 1 || index > 12)
        return;
    const auto [from, to] = accountCardMonthPeriod(chosenYear(), index);
    tdbd_krit_raz_od->setDate(from);
    tdbd_krit_raz_do->setDate(to);
}

// Runs on every change of the text, so also for half-typed numbers. Name and kind are emptied
// first, so an account that is not found, or a database that does not open, leaves no trace of the
// previous account.
void gk_i_akk::accountChanged()
{
    m_accountName.clear();
    m_analyticsKind = 0;
    int foreign = 0;
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto found =
                lookUpCardAccount(*db, currentChartTableName(), tdbt_krit_kon->text())) {
            m_accountName = found->name;
            m_analyticsKind = found->analyticsKind;
            foreign = found->foreign;
        }
    // An account without analytics has no partner or code to name, so the one found earlier is
    // dropped from the heading.
    if (m_analyticsKind <= 0)
        m_analytic = {};
    cbox_ans_tip->setEnabled(m_analyticsKind > 0);
    // Must come after the new kind is stored, because it decides from m_analyticsKind whether the
    // code field can be used.
    analyticKindChanged();
    // The choice between home and foreign amounts is open for accounts marked as foreign in the
    // chart.
    cbox_krit_valuta->setEnabled(foreign > 0);
}

// The code field is usable when one code is wanted and the account has analytics. Choosing all
// codes clears the field, and that change of text also empties m_analytic through analyticChanged.
void gk_i_akk::analyticKindChanged()
{
    const bool one = cbox_ans_tip->currentIndex() == 0 && m_analyticsKind > 0;
    if (cbox_ans_tip->currentIndex() == 1)
        tdbt_krit_ans->clear();
    setCriterionUsable(tdbt_krit_ans, one);
}

// Keeps the analytic of the heading in step with the typed code; a code that is not found leaves
// it empty. The same code can mean different entries under different kinds, so the lookup takes
// the kind as well.
void gk_i_akk::analyticChanged()
{
    m_analytic = {};
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto found = lookUpCardAnalytic(*db, m_analyticsKind, tdbt_krit_ans->text()))
            m_analytic = *found;
}

AccountCardCriteria gk_i_akk::criteria() const
{
    AccountCardCriteria c{.year = chosenYear(),
                          .account = tdbt_krit_kon->text(),
                          .analyticsKind = m_analyticsKind,
                          .from = tdbd_krit_raz_od->date(),
                          .to = tdbd_krit_raz_do->date(),
                          .foreign = cbox_krit_valuta->currentIndex() == 1,
                          .use = AccountCardUse::Print};
    // With all codes chosen the analytic stays unset, which is different from an empty text:
    // RunPrint takes the unset value as all codes, while an empty field under "=" is passed on as
    // an empty code.
    if (cbox_ans_tip->currentIndex() == 0)
        c.analytic = tdbt_krit_ans->text();
    return c;
}

// The window changes to the preview after the criteria have passed, so a problem is shown while
// the fields are still in view.
void gk_i_akk::cmdb_uredu_Click()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const AccountCardCriteria wanted = criteria();
    if (const core::Validation problem =
            validateAccountCard(*db, accountCardWorkingYear(), wanted, true)) {
        showProblem(*problem);
        return;
    }
    // Stored after the validation, so a rejected entry does not replace the criteria of the last
    // accepted print.
    m_selected = wanted;
    showPreview();
    RunPrint();
}

// Works from m_selected and not from the fields, so cmdb_uredu_Click must have stored valid
// criteria before. The name and the analytic for the heading come from the lookups made during
// editing.
void gk_i_akk::RunPrint()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::AppServices &app = core::app();
    // Paired with the restore further down. A failed card is handled after that point, so that
    // path does not leave the wait cursor behind either.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The failure is kept for later and not returned at once, because the document still has to be
    // set up and closed.
    const core::Result<AccountCard> card = BuildAccountCard(*db, m_selected);
    setUpPage({720, 720, 720, 720});
    report::ReportDocument &doc = document();
    doc.setHeader(report::MakeReportHeader(QString(), report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(QString()));
    doc.setFontSize(10);
    doc.setStatusText(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s);
    // A missing analytic becomes two values: allCodes is true and the code is an empty text.
    AccountCardHeading heading{.account = m_selected.account,
                               .accountName = m_accountName,
                               .analyticsKind = m_analyticsKind,
                               .allCodes = !m_selected.analytic.has_value(),
                               .code = m_selected.analytic.value_or(QString()),
                               .analytic = m_analytic,
                               .from = m_selected.from,
                               .to = m_selected.to,
                               .foreign = m_selected.foreign};
    const QString year = QString::number(m_selected.year);
    // The currency code is asked for the year of the card, not for today. The euro settings are
    // taken for the company's year or, without a company, for the year of the card.
    heading.homeCurrency = common::sy_util::GetHomeCurrencyCode(
        year, common::sy_util::EuroSettingsOf(
                  app.settings, app.CurrentCompany ? app.CurrentCompany->CompanyGod : year));
    // Filled during the layout and used again for the workbook, so both come from one pass over
    // the card.
    std::vector<AccountCardSheetRow> rows;
    if (card) {
        // The callback processes waiting events during the layout, so that a key press, such as
        // the ESC named in the status text, can be delivered before the layout ends.
        rows =
            PrintAccountCard(doc, card.value(), heading, [] { QCoreApplication::processEvents(); });
    } else {
        // On failure an empty document is started and ended, so the preview is left with a
        // completed document.
        doc.startDoc();
        doc.endDoc();
    }
    doc.setStatusText(QString());
    QApplication::restoreOverrideCursor();
    // Leaves before setReady(true), so a failed card does not unlock the outputs.
    if (!card) {
        report(card.failure(), u"RunPrint"_s);
        return;
    }
    setReady(true);
    // The work file is the print's own: a failure to write it reaches the error log only.
    if (app.options.OptIspisCreateXls == 1 && card.value().anyLine) {
        // Written with option value 1 and at least one line on the card, so an empty card produces
        // no new work file.
        report(WriteAccountCardWorkbook(company::CompanyListWorkFile(app.programFolder), rows),
               u"PrintBody"_s);
    }
}

void gk_i_akk::exportPdf()
{
    report::ExportPdfByOption(*preview(), CardReportCode);
}

void gk_i_akk::copyWorkbook()
{
    // With the criteria in view there is no print on display to copy, so the call ends without a
    // message.
    if (criteriaShown())
        return;
    company::SaveListWorkbookAs(this, u"AnalitickaKarticaKonta.xlsx"_s, u"tbxls"_s, objectName());
}

} // namespace zorvu::ledger
