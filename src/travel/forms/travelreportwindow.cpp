/*
 * Carries a travel report from its criteria panel to a finished document in the preview. A report
 * first has buildCriteria create the controls, and the set-up methods then look them up by name,
 * so that order is fixed. OK checks the input, has the report load its data and starts
 * PrintReport, which draws the body through PrintBody while each new page calls back for
 * PrintPageBlock. The flag m_building ties these together: it lets page blocks through and turns
 * away a second build. The end of the code opens the reports behind a table check and registers
 * them by name.
 */
#include "travelreportwindow.h"

#include "pn_i_dneoso.h"
#include "pn_i_pnk.h"
#include "pn_i_pno.h"

#include <travel/engine/orderprint.h>

#include <masterdata/forms/codeinput.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formbuilder.h>
#include <common/forms/numberinput.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using K = common::LayoutKind;

// The row helpers name this frame as parent and buildCriteria creates it, so both must use the
// same name for the rows to land inside it.
const QString Frame = u"tabone_frame0"_s;

} // namespace

namespace criteriarows {

// clang-format off
std::vector<common::LayoutControl> period(int top, int listOrder)
{
    // Takes three list positions in a row: with listOrder 1 the combo gets 1 and the two dates 2
    // and 3, so the next row starts at 4.
    return {
        {.kind = K::Label, .name = u"label_raz"_s, .caption = u"Za razdoblje:"_s, .left = 240, .top = top, .width = 2235, .height = 315, .parent = Frame},
        {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 2520, .top = top, .width = 1215, .height = 315, .parent = Frame, .listOrder = listOrder},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 3780, .top = top, .width = 1575, .height = 315, .parent = Frame, .listOrder = listOrder + 1},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5400, .top = top, .width = 1575, .height = 315, .parent = Frame, .listOrder = listOrder + 2},
    };
}

std::vector<common::LayoutControl> personRange(int top, int listOrder)
{
    // Just the two number inputs take list positions, listOrder and the one after it. The combo
    // gets none, as setUpPersonRange disables it.
    return {
        {.kind = K::Label, .name = u"label_zap"_s, .caption = u"Za osobe:"_s, .left = 240, .top = top, .width = 2235, .height = 315, .parent = Frame},
        {.kind = K::ComboBox, .name = u"cbox_zap_tip"_s, .caption = u"Od/Do"_s, .left = 2520, .top = top, .width = 1215, .height = 315, .parent = Frame},
        {.kind = K::NumberInput, .name = u"tdbn_krit_zap_od"_s, .left = 3780, .top = top, .width = 1575, .height = 315, .parent = Frame, .format = u"0"_s, .listOrder = listOrder},
        {.kind = K::NumberInput, .name = u"tdbn_krit_zap_do"_s, .left = 5400, .top = top, .width = 1575, .height = 315, .parent = Frame, .format = u"0"_s, .listOrder = listOrder + 1},
    };
}

std::vector<common::LayoutControl> choice(int top, const QString &label, const QString &caption,
                                          const QString &combo, const QString &items, int listOrder)
{
    // The caption of a combo carries its entries, separated by "|", which is why `items` goes
    // there.
    return {
        {.kind = K::Label, .name = label, .caption = caption, .left = 240, .top = top, .width = 2235, .height = 315, .parent = Frame},
        {.kind = K::ComboBox, .name = combo, .caption = items, .left = 2520, .top = top, .width = 4455, .height = 315, .parent = Frame, .listOrder = listOrder},
    };
}

std::vector<common::LayoutControl> filter(int top, const QString &label, const QString &caption,
                                          const QString &combo, common::LayoutKind inputKind,
                                          const QString &input)
{
    // Neither the combo nor the input is given a list position here. The whole-number format goes
    // to a number input alone; another kind of input gets an empty format.
    return {
        {.kind = K::Label, .name = label, .caption = caption, .left = 240, .top = top, .width = 2235, .height = 315, .parent = Frame},
        {.kind = K::ComboBox, .name = combo, .caption = u"=|Sve"_s, .left = 2520, .top = top, .width = 1215, .height = 315, .parent = Frame},
        {.kind = inputKind, .name = input, .left = 3780, .top = top, .width = 3195, .height = 315, .parent = Frame, .format = inputKind == K::NumberInput ? u"0"_s : QString()},
    };
}
// clang-format on

} // namespace criteriarows

TravelReportWindow::TravelReportWindow(const QString &name, const QString &caption,
                                       const QString &reportCode, QWidget *parent)
    : PrintWindow({.name = name, .caption = caption, .placement = common::FormPlacement::None},
                  reportCode, parent)
    , m_reportCode(reportCode)
{
    // Without application services or an open company the year stays 0, and toInt also gives 0 for
    // a year that is not a number.
    if (core::AppServices::exists() && core::app().CurrentCompany)
        m_year = core::app().CurrentCompany->CompanyGod.toInt();
    // After the window's own handler: the reports name their building in a word of their
    // own and hold back only "Tisak" meanwhile.
    connect(&document(), &report::ReportDocument::generationStateChanged, this,
            &TravelReportWindow::onDocumentState);
    // Pages begun outside PrintReport get no page block, since the block draws from data the
    // report has selected.
    connect(&document(), &report::ReportDocument::pageBegin, this, [this] {
        if (m_building)
            PrintPageBlock();
    });
    // Esc closes the window only from a control of the control list; from any other input,
    // a button or the preview it does nothing.
    setKeys({{Qt::Key_Escape, Qt::NoModifier, common::KeyPhase::Press, [this] {
                  // The focus can sit on an inner child of a listed control, such as the editor of
                  // a composite input, so the search climbs the parents until it meets a listed
                  // control or this window.
                  const QList<QWidget *> listed = controlList()->controls();
                  QWidget *w = QApplication::focusWidget();
                  while (w && w != this && !listed.contains(w))
                      w = w->parentWidget();
                  // A null here means that nothing had the focus or that the climb ran out of
                  // parents; reaching the window itself means no listed control was found on the
                  // way.
                  if (w && w != this)
                      cancel();
              }}});
}

TravelReportWindow::~TravelReportWindow() = default;

QString TravelReportWindow::generatingText()
{
    return u"Kreiranje izvješća u toku..."_s;
}

// The inner frame starts 300 below the panel's top and is 385 shorter, which leaves 85 free at the
// bottom: a panel of 3000 holds a frame of 2615 that ends at 2915. The method asks the virtual
// personRange(), so it must run from the report's own constructor or later; during the base
// constructor the answer would be the base's false.
void TravelReportWindow::buildCriteria(const std::vector<common::LayoutControl> &rows,
                                       int panelHeight)
{
    // clang-format off
    common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .caption = u"&Filter"_s, .left = 120, .top = 120, .width = 7335, .height = panelHeight},
        {.kind = K::Frame, .name = Frame, .left = 60, .top = 300, .width = 7215, .height = panelHeight - 385, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 240, .top = 360, .width = 2235, .height = 315, .parent = Frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 360, .width = 1215, .height = 315, .parent = Frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 360, .width = 1575, .height = 315, .parent = Frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 360, .width = 1575, .height = 315, .parent = Frame},
    }};
    // clang-format on
    int lastOrder = 0;
    // The highest position among the rows decides where OK goes: rows that use 1 to 5 put it at 6
    // in a report with a person range.
    for (const common::LayoutControl &c : rows) {
        layout.controls.push_back(c);
        lastOrder = std::max(lastOrder, c.listOrder);
    }
    // The per-person reports list "&U redu" last; the book does not list it.
    const int okOrder = personRange() ? lastOrder + 1 : 0;
    layout.controls.push_back({.kind = K::Button,
                               .name = u"cmdb_uredu"_s,
                               .caption = u"&U redu"_s,
                               .left = 7600,
                               .top = 240,
                               .width = 1100,
                               .height = 350,
                               .listOrder = okOrder});
    layout.controls.push_back({.kind = K::Button,
                               .name = u"cmdb_odustani"_s,
                               .caption = u"&Odustani"_s,
                               .left = 7600,
                               .top = 660,
                               .width = 1100,
                               .height = 350});
    // The controls exist only from here on, so every lookup by name has to follow.
    buildLayout(layout);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));

    cbox_raz_tip = control<QComboBox>(u"cbox_raz_tip"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    // "Od/Do" takes index 0, so that the index of each month entry equals its month number: for
    // 2024, index 3 reads "03/2024".
    cbox_raz_tip->addItem(u"Od/Do"_s);
    for (int month = 1; month <= 12; ++month)
        cbox_raz_tip->addItem(u"%1/%2"_s.arg(month, 2, 10, QChar(u'0')).arg(m_year));
    // A month entry sets its dates each time it is chosen, the same one again included.
    const auto monthChosen = [this](int index) {
        // Index 0 leaves the dates as they are for free entry, and -1, a combo with no selection,
        // is ignored too.
        if (index < 1 || index > 12)
            return;
        const auto [first, last] = MonthPeriod(m_year, index);
        tdbd_krit_raz_od->setDate(first);
        tdbd_krit_raz_do->setDate(last);
    };
    // currentIndexChanged also covers changes made by code, while activated covers the user
    // choosing the current entry again. When the user picks a different month both fire, and the
    // same dates are set twice.
    connect(cbox_raz_tip, &QComboBox::currentIndexChanged, this, monthChosen);
    connect(cbox_raz_tip, &QComboBox::activated, this, monthChosen);
    cbox_raz_tip->setCurrentIndex(0);
    // The default period is the whole year, 1 January to 31 December. It matches the "Od/Do"
    // entry, which sets no dates itself.
    tdbd_krit_raz_od->setDate(QDate(m_year, 1, 1));
    tdbd_krit_raz_do->setDate(QDate(m_year, 12, 31));

    // Width 80 % of the screen, the main window's height, centred at the top; maximized.
    core::sy_util::SizePrintWindow(this, 80, 0);
    core::sy_util::CenterFormTop(this);
    // The size and place set above are what the window returns to when the user leaves the
    // maximized state, so they come first.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TravelReportWindow::attachPicker(QLineEdit *input, std::function<void()> open)
{
    // F4 and Alt+Down open the list as the drop-down button does; Enter moves on.
    masterdata::attachCodeInput(*this, input, [input, open = std::move(open)] {
        // Tested each time the list is asked for, so an input disabled after this call stops
        // opening its list without being detached.
        if (input->isEnabled())
            open();
    });
}

// Needs the row made by criteriarows::personRange, and must run before criteriaInput(true), which
// reads the two inputs through the pointers set here.
void TravelReportWindow::setUpPersonRange()
{
    tdbn_krit_zap_od = control<common::NumberInput>(u"tdbn_krit_zap_od"_s);
    tdbn_krit_zap_do = control<common::NumberInput>(u"tdbn_krit_zap_do"_s);
    auto *persons = control<QComboBox>(u"cbox_zap_tip"_s);
    // The combo has the one entry "Od/Do", so it is shown selected but cannot be changed.
    persons->setCurrentIndex(0);
    persons->setEnabled(false);
    for (common::NumberInput *input : {tdbn_krit_zap_od, tdbn_krit_zap_do})
        masterdata::holdKeysOf(input, u"DZAP_MB"_s);
    tdbn_krit_zap_od->setValue(core::Decimal::fromInt(FirstPersonDefault));
    tdbn_krit_zap_do->setValue(core::Decimal::fromInt(LastPersonDefault));
    // Each input gets a picker of its own that captures that input, so "from" and "to" are picked
    // separately.
    for (common::NumberInput *input : {tdbn_krit_zap_od, tdbn_krit_zap_do})
        attachPicker(input, [input] {
            masterdata::pickCode(input, u"DZAP"_s, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                                 u"DZAP_MB"_s, true);
        });
}

// Needs a row whose combo is named cbox_krit_sort. Setting 2 selects the second entry; any other
// value, and a run without application services, selects the first.
void TravelReportWindow::setUpSortChoice()
{
    cbox_krit_sort = control<QComboBox>(u"cbox_krit_sort"_s);
    const int order = core::AppServices::exists() ? core::app().settings.ScfgOddjesort : 1;
    cbox_krit_sort->setCurrentIndex(order == 2 ? 1 : 0);
}

core::Result<core::SyLibClsDataBase *> TravelReportWindow::database() const
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // A null pointer becomes a failure with a message here, so callers handle a failed opening
    // like any other failed step.
    if (!db)
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s};
    return db;
}

// Gives no value both for an empty input and for a number outside the 64-bit range.
std::optional<qint64> TravelReportWindow::wholeNumber(const common::NumberInput *input) const
{
    const std::optional<core::Decimal> v = input->value();
    if (!v)
        return std::nullopt;
    // With no decimals left, the mantissa is the number itself. It is compared in 128 bits,
    // because narrowing first could turn a number that is too large into a wrong but plausible
    // one.
    const __int128 m = v->rounded(0).mantissa();
    if (m > std::numeric_limits<qint64>::max() || m < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(m);
}

ReportCriteriaInput TravelReportWindow::criteriaInput(bool withPersons) const
{
    ReportCriteriaInput input;
    input.personRange = withPersons;
    // The person inputs are null in a report that never called setUpPersonRange, so they are
    // touched only when persons are asked for.
    if (withPersons) {
        input.personFrom = wholeNumber(tdbn_krit_zap_od);
        input.personTo = wholeNumber(tdbn_krit_zap_do);
    }
    input.dateFrom = tdbd_krit_raz_od->date();
    input.dateTo = tdbd_krit_raz_do->date();
    return input;
}

void TravelReportWindow::paintColumnHeaders()
{
    // Without application services a fixed light blue stands in for the configured colour.
    const int uiColor5 =
        core::AppServices::exists() ? core::app().UiColor5 : core::rgb(185, 200, 255);
    for (const QString &name :
         {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s}) {
        QLabel *header = control<QLabel>(name);
        QPalette p = header->palette();
        p.setColor(QPalette::Window, common::colorFromBgr(uiColor5));
        header->setPalette(p);
        // A label does not fill its own background by default, so the palette colour would stay
        // invisible without this.
        header->setAutoFillBackground(true);
    }
}

void TravelReportWindow::onActivate()
{
    PrintWindow::onActivate();
    // After the form style, which gives labels their container's colour.
    if (!m_headersPainted) {
        // The colours are applied once per window, while the steps below run on each activation
        // and bring the criteria back to the front.
        m_headersPainted = true;
        paintColumnHeaders();
    }
    activateWindow();
    showCriteria();
}

void TravelReportWindow::cmdb_uredu_Click()
{
    // A validation result that tests true holds a problem, so the selection starts only when there
    // is none.
    if (const core::Validation problem = CheckReportCriteria(criteriaInput(personRange()))) {
        showProblem(*problem);
        return;
    }
    showPreview();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status selected = LoadData();
    // Restored before the result is looked at, so a failure message does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!selected) {
        report(selected, u"LoadData"_s);
        // The preview was already brought up before loading, so a failed selection has to return
        // the user to the criteria.
        showCriteria();
        return;
    }
    PrintReport();
}

void TravelReportWindow::PrintReport()
{
    // Before the first selection there is nothing to print; the window stays as it is.
    if (!dataSelected() || m_building)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::ReportDocument &doc = document();
    doc.setFontSize(10);
    doc.setHeaderFontSize(8);
    doc.setHeader(report::MakeReportHeader(m_reportCode, report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(m_reportCode));
    doc.setOrientation(report::ReportOrientation::Landscape);
    // Set before startDoc so that a page begun inside that call already gets its block, and
    // cleared after endDoc so that the last pages get theirs.
    m_building = true;
    doc.startDoc();
    const core::Status body = PrintBody();
    // The document is closed even when the body failed. The failure is kept in `body` and reported
    // once the flag and the cursor are back to normal.
    doc.endDoc();
    m_building = false;
    QApplication::restoreOverrideCursor();
    if (!body)
        report(body, u"PrintBody"_s);
}

void TravelReportWindow::onDocumentState(int state)
{
    // Any other state leaves the status text and the buttons as they were.
    if (state != report::ReportStateGenerating && state != report::ReportStateComplete)
        return;
    const bool generating = state == report::ReportStateGenerating;
    document().setStatusText(generating ? generatingText() : QString());
    // Only the button at position 4 depends on the state: it is disabled while generating and
    // enabled on completion. The other five are enabled in both cases.
    for (int position = 1; position <= 6; ++position)
        toolButton(position)->setEnabled(position != 4 || !generating);
}

namespace {

common::FormGate reportGate(const QString &module)
{
    common::FormGate gate;
    gate.module = module;
    // The reports read what the travel-order register shows; they ask no right of their own.
    gate.checkAccess = false;
    // A database that does not open gives false before the table check, which needs it by
    // reference.
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        return db &&
               schema::TablesByCode(*db, {{u"TABLE110"_s, QString()}, {u"TABLE220"_s, QString()}});
    };
    return gate;
}

int periodArgument(const QVariantList &arguments)
{
    // An entry called without arguments means period kind 1. An argument that is not a number
    // becomes 0 and is left to PeriodKindOf.
    return arguments.isEmpty() ? 1 : arguments.first().toInt();
}

} // namespace

void pn_i_pnk::Form_Init(int pvar_raz_tip, QWidget *parent)
{
    // The number is turned into a period kind before the form is opened, so the form works with
    // the kind and not with the raw argument.
    common::openModalForm<pn_i_pnk>(reportGate(u"pn_i_pnk"_s), PeriodKindOf(pvar_raz_tip), parent);
}

void pn_i_pno::Form_Init(int pvar_raz_tip, QWidget *parent)
{
    common::openModalForm<pn_i_pno>(reportGate(u"pn_i_pno"_s), PeriodKindOf(pvar_raz_tip), parent);
}

void pn_i_dneoso::Form_Init(QWidget *parent)
{
    common::openModalForm<pn_i_dneoso>(reportGate(u"pn_i_dneoso"_s), parent);
}

void installTravelReportEntries()
{
    core::EntryRegistry &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"pn_i_pnk.Form_Init"_s, [](const QVariantList &arguments) {
        pn_i_pnk::Form_Init(periodArgument(arguments));
    });
    entries.registerEntry(u"pn_i_pno.Form_Init"_s, [](const QVariantList &arguments) {
        pn_i_pno::Form_Init(periodArgument(arguments));
    });
    // This report has no period kind, so whatever arguments come with the call are ignored.
    entries.registerEntry(u"pn_i_dneoso.Form_Init"_s,
                          [](const QVariantList &) { pn_i_dneoso::Form_Init(); });
}

} // namespace zorvu::travel
