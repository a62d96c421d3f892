/*
 * Prints a recapitulation of JOPPD forms narrowed by unit, person, payment period, report kind and
 * four codes. The work has two stages: OK checks the criteria and loads the matching rows into
 * m_rows, then the preview is shown and the document drawn from those rows. Loading must therefore
 * succeed before drawing. The filters are not stored; criteria() gathers them from the controls
 * each time they are needed. The year is taken once, at construction, and sets the month list, the
 * default period and the year of the criteria.
 */
#include "joppd_i_rek.h"

#include "joppdsession.h"

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <codelists/engine/codechecks.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/forms/dateinput.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

using K = common::LayoutKind;

const QString ReportCode = u"IZV300855"_s;
const QString FormName = u"joppd_i_rek"_s;
const QString DateMissing = u"Datum mora biti popunjen!"_s;

// Shared by loading and drawing, so both report a missing database in the same words.
core::Failure noCompanyDatabase()
{
    return {u"Otvaranje baze podataka nije uspjelo!"_s, u"Nije otvorena baza podataka firme."_s};
}

// The four code filters: their names' stem, label and list.
struct CodeList
{
    // Control names are built from it: "joppdtspo" gives label_joppdtspo, cbox_joppdtspo_tip and
    // tdbt_krit_joppdtspo.
    QString stem;
    QString caption;
    // Also the prefix of the key column: JOPPDTSPO is ordered and picked by JOPPDTSPO_SIF.
    QString table;
};
// The order is binding: m_codes follows it, and criteria() reads positions 0 to 3 as recipient,
// receipt, non-taxable and payment. A reordering here would send the codes to the wrong filters.
const CodeList CodeLists[4] = {
    {u"joppdtspo"_s, u"6.1. Za oznaku stjecatelja/osiguranika:"_s, u"JOPPDTSPO"_s},
    {u"joppdtpod"_s, u"6.2. Za oznaku primitka/obveze dopr.:"_s, u"JOPPDTPOD"_s},
    {u"joppdtnpr"_s, u"15.1. Za oznaku neopor. primitka:"_s, u"JOPPDTNPR"_s},
    {u"joppdtnio"_s, u"16.1. Za oznaku načina isplate:"_s, u"JOPPDTNIO"_s},
};

// The fixed rows are listed first and the four code rows are appended in a loop. In the type
// combos "Sve|=" supplies the two choices that the rest of the code tests by position, 0 for no
// filter and 1 for equality. The period and report kind combos have no caption here because the
// constructor fills them.
common::FormLayout criteriaLayout()
{
    const QString f = u"tabone_frame0"_s;
    // clang-format off
    common::FormLayout l{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 8775, .height = 5160},
        {.kind = K::Frame, .name = f, .left = 60, .top = 120, .width = 8655, .height = 4980, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"tabone_frame0_h1"_s, .caption = u"Filter"_s, .left = 240, .top = 120, .width = 3000, .height = 315, .parent = f},
        {.kind = K::Label, .name = u"tabone_frame0_h2"_s, .caption = u"Tip"_s, .left = 3300, .top = 120, .width = 1215, .height = 315, .parent = f},
        {.kind = K::Label, .name = u"tabone_frame0_h3"_s, .caption = u"Od"_s, .left = 4560, .top = 120, .width = 1515, .height = 315, .parent = f},
        {.kind = K::Label, .name = u"tabone_frame0_h4"_s, .caption = u"Do"_s, .left = 6120, .top = 120, .width = 1575, .height = 315, .parent = f},
        {.kind = K::Label, .name = u"Label_jed"_s, .caption = u"Za radnu jedinicu:"_s, .left = 240, .top = 570, .width = 3000, .height = 315, .parent = f},
        {.kind = K::ComboBox, .name = u"cbox_jed_tip"_s, .caption = u"Sve|="_s, .left = 3300, .top = 570, .width = 1215, .height = 315, .parent = f, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_jed"_s, .left = 4560, .top = 570, .width = 3075, .height = 315, .parent = f, .listOrder = 2},
        {.kind = K::Label, .name = u"label_dje"_s, .caption = u"Za djelatnika:"_s, .left = 240, .top = 1020, .width = 3000, .height = 315, .parent = f},
        {.kind = K::ComboBox, .name = u"cbox_dje_tip"_s, .caption = u"Sve|="_s, .left = 3300, .top = 1020, .width = 1215, .height = 315, .parent = f, .listOrder = 3},
        {.kind = K::NumberInput, .name = u"tdbn_krit_dje"_s, .left = 4560, .top = 1020, .width = 3075, .height = 315, .parent = f, .format = u"0"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"label_raz"_s, .caption = u"Za razdoblje isplate:"_s, .left = 240, .top = 1470, .width = 3000, .height = 315, .parent = f},
        {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 3300, .top = 1470, .width = 1215, .height = 315, .parent = f, .listOrder = 5},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 4560, .top = 1470, .width = 1575, .height = 315, .parent = f, .listOrder = 6},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 6120, .top = 1470, .width = 1575, .height = 315, .parent = f, .listOrder = 7},
        {.kind = K::Label, .name = u"label_vrsizv"_s, .caption = u"Za vrstu izvješća:"_s, .left = 240, .top = 1920, .width = 3000, .height = 315, .parent = f},
        {.kind = K::ComboBox, .name = u"cbox_vrsizv_tip"_s, .caption = u"Sve|="_s, .left = 3300, .top = 1920, .width = 1215, .height = 315, .parent = f, .listOrder = 8},
        {.kind = K::ComboBox, .name = u"cbox_krit_vrsizv"_s, .left = 4560, .top = 1920, .width = 3075, .height = 315, .parent = f, .listOrder = 9},
        {.kind = K::Frame, .name = u"Frame1"_s, .left = 240, .top = 2400, .width = 7395, .height = 30, .parent = f},
    }};
    // Rows are 450 apart: the first is at 2550, the last at 2550 + 3 * 450 = 3900, ending at 4215
    // and so clear of the progress bar at 4500. The list order continues after the fixed rows' 1
    // to 9 with a pair per row, 10 and 11 up to 16 and 17, which is why the OK button has 18. A
    // fifth row would need both the bar and the button moved on.
    for (int i = 0; i < 4; ++i) {
        const int top = 2550 + i * 450;
        const CodeList &c = CodeLists[i];
        l.controls.push_back({.kind = K::Label, .name = u"label_"_s + c.stem, .caption = c.caption, .left = 240, .top = top, .width = 3000, .height = 315, .parent = f});
        l.controls.push_back({.kind = K::ComboBox, .name = u"cbox_"_s + c.stem + u"_tip"_s, .caption = u"Sve|="_s, .left = 3300, .top = top, .width = 1215, .height = 315, .parent = f, .listOrder = 10 + 2 * i});
        l.controls.push_back({.kind = K::TextBox, .name = u"tdbt_krit_"_s + c.stem, .left = 4560, .top = top, .width = 3075, .height = 315, .parent = f, .listOrder = 11 + 2 * i});
    }
    l.controls.push_back({.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 240, .top = 4500, .width = 7395, .height = 255, .parent = f});
    l.controls.push_back({.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 9000, .top = 240, .width = 1100, .height = 350, .listOrder = 18});
    l.controls.push_back({.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 9000, .top = 660, .width = 1100, .height = 350});
    // clang-format on
    return l;
}

// Keeps "no filter" apart from "equal to an empty text": with "=" chosen and nothing typed the
// result holds an empty string, while any other choice gives no value at all.
std::optional<QString> setText(const QComboBox *type, const QLineEdit *input)
{
    return type->currentIndex() == 1 ? std::optional(input->text()) : std::nullopt;
}

} // namespace

// The order of the steps matters: build the layout, look up the controls, fill the lists, connect
// the handlers, and only then select the starting values, because the handlers do part of the
// initial set-up.
joppd_i_rek::joppd_i_rek(QWidget *parent)
    : PrintWindow({.name = FormName,
                   .caption = u"Rekapitulacija JOPPD obrazaca - ispis"_s,
                   .placement = common::FormPlacement::None},
                  ReportCode, parent)
    , m_year(companyYear())
{
    buildLayout(criteriaLayout());
    cbox_jed_tip = control<QComboBox>(u"cbox_jed_tip"_s);
    tdbt_krit_jed = control<QLineEdit>(u"tdbt_krit_jed"_s);
    cbox_dje_tip = control<QComboBox>(u"cbox_dje_tip"_s);
    tdbn_krit_dje = control<common::NumberInput>(u"tdbn_krit_dje"_s);
    cbox_raz_tip = control<QComboBox>(u"cbox_raz_tip"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cbox_vrsizv_tip = control<QComboBox>(u"cbox_vrsizv_tip"_s);
    cbox_krit_vrsizv = control<QComboBox>(u"cbox_krit_vrsizv"_s);
    // Same index as CodeLists, so position i means the same code in both.
    for (int i = 0; i < 4; ++i)
        m_codes[i] = {control<QComboBox>(u"cbox_"_s + CodeLists[i].stem + u"_tip"_s),
                      control<QLineEdit>(u"tdbt_krit_"_s + CodeLists[i].stem)};
    ProgressBar1 = control<QProgressBar>(u"ProgressBar1"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    toolButton(2)->setText(u"Export"_s);
    toolButton(6)->setText(u"Pomoć"_s);
    setGeneratingLook(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s, true);

    // Integer division comes first, so the width is rounded down to whole hundreds before scaling:
    // 1920 gives 19 * 80 = 1520. The height is never below 400 pixels.
    resize(core::screenGeometry().width() / 100 * 80,
           std::max(400, core::twipsToPixels(core::app().MainWindowHeight - 120)));
    core::sy_util::PlaceFormRight(this);
    setWindowState(windowState() | Qt::WindowMaximized);

    // "Od/Do" takes position 0 so that the position of each month equals its number: March is item
    // 3 and, for 2024, reads "03/2024". The handler in wireCriteria relies on this.
    cbox_raz_tip->addItem(u"Od/Do"_s);
    for (int month = 1; month <= 12; ++month)
        cbox_raz_tip->addItem(u"%1/%2"_s.arg(month, 2, 10, QChar(u'0')).arg(m_year));
    cbox_krit_vrsizv->addItems(summaryKindTexts());
    // Connected after the lists are filled, since the first item added to an empty combo selects
    // itself and would already call the handler.
    wireCriteria();
    // A combo emits currentIndexChanged only on a real change. Going to -1 first makes the later
    // move to 0 a change even where 0 was already selected, so every handler runs and leaves its
    // input cleared and locked.
    for (QComboBox *type : {cbox_jed_tip, cbox_dje_tip, cbox_vrsizv_tip})
        type->setCurrentIndex(-1);
    for (const CodeFilter &c : m_codes)
        c.type->setCurrentIndex(-1);
    for (QComboBox *type : {cbox_jed_tip, cbox_dje_tip, cbox_vrsizv_tip})
        type->setCurrentIndex(0);
    for (const CodeFilter &c : m_codes)
        c.type->setCurrentIndex(0);
    // The period handler ignores position 0, so the whole working year is set by hand in the next
    // two lines.
    cbox_raz_tip->setCurrentIndex(0);
    tdbd_krit_raz_od->setDate(QDate(m_year, 1, 1));
    tdbd_krit_raz_do->setDate(QDate(m_year, 12, 31));
    // The person handler has just put 0 in the field; this empties it for display.
    tdbn_krit_dje->clear();
    ProgressBar1->hide();

    // F5 acts on key release and has two meanings: a direct print while the document reports that
    // it is generating, otherwise the same as OK.
    setKeys({{Qt::Key_F5, Qt::NoModifier, common::KeyPhase::Release, [this] {
                  if (document().isGenerating())
                      preview()->printDocumentDirect();
                  else
                      cmdb_uredu_Click();
              }}});
}

joppd_i_rek::~joppd_i_rek() = default;

// Ties each input to its type combo: the input is usable only at position 1, "=". The handlers
// have this window as context, so Qt drops the connections when it is destroyed. They also run
// during the constructor's -1 and 0 passes and so have to cope with both values.
void joppd_i_rek::wireCriteria()
{
    connect(cbox_jed_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0)
            tdbt_krit_jed->clear();
        setCriterionUsable(tdbt_krit_jed, index == 1);
    });
    connect(cbox_dje_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Choosing "=" starts the field at 1; leaving it puts 0 back.
        tdbn_krit_dje->setValue(core::Decimal::fromInt(index == 1 ? 1 : 0));
        setCriterionUsable(tdbn_krit_dje, index == 1);
    });
    connect(cbox_vrsizv_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // "=" starts with the first report kind; otherwise nothing is selected.
        cbox_krit_vrsizv->setCurrentIndex(index == 1 ? 0 : -1);
        setCriterionUsable(cbox_krit_vrsizv, index == 1);
    });
    connect(cbox_raz_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Position 0, "Od/Do", leaves the dates alone, so someone can pick a month, go back and
        // adjust its limits. The dates can also be edited with a month still selected; criteria()
        // reads only the dates, never this combo.
        if (index < 1 || index > 12)
            return;
        const auto [first, last] = summaryMonth(m_year, index);
        tdbd_krit_raz_od->setDate(first);
        tdbd_krit_raz_do->setDate(last);
    });
    for (int i = 0; i < 4; ++i) {
        // Copied because the lambdas below run long after this loop iteration has ended.
        const CodeFilter c = m_codes[i];
        connect(c.type, &QComboBox::currentIndexChanged, this, [c](int index) {
            if (index == 0)
                c.input->clear();
            setCriterionUsable(c.input, index == 1);
        });
        const QString table = CodeLists[i].table;
        masterdata::holdKeysOf(c.input, table + u"_SIF"_s);
        masterdata::addDropDownButton(c.input, [c, table] {
            // The list can be asked for while the filter is off, and a disabled input cannot take
            // the focus.
            if (c.input->isEnabled())
                c.input->setFocus();
            // arg() replaces both %1 markers at once: for JOPPDTSPO the query is SELECT * FROM
            // JOPPDTSPO ORDER BY JOPPDTSPO_SIF.
            masterdata::pickCode(c.input, table, u"SELECT * FROM %1 ORDER BY %1_SIF"_s.arg(table),
                                 table + u"_SIF"_s, true);
        });
    }
    masterdata::holdKeysOf(tdbt_krit_jed, u"ODTJED_SIF"_s);
    masterdata::addDropDownButton(tdbt_krit_jed, [this] {
        tdbt_krit_jed->setFocus();
        masterdata::pickCode(tdbt_krit_jed, u"ODTJED"_s,
                             u"SELECT * FROM ODTJED ORDER BY ODTJED_SIF"_s, u"ODTJED_SIF"_s);
    });
    masterdata::addDropDownButton(tdbn_krit_dje, [this] {
        tdbn_krit_dje->setFocus();
        masterdata::pickCode(tdbn_krit_dje, u"ODTDJE"_s,
                             u"SELECT * FROM ODTDJE ORDER BY ODTDJE_SIF"_s, u"ODTDJE_SIF"_s);
    });
}

void joppd_i_rek::onActivate()
{
    PrintWindow::onActivate();
    // Painting comes after the base class's activation and only once, while focus and criteria are
    // set on each activation.
    if (!m_headersPainted) {
        m_headersPainted = true;
        paintCriteriaHeaders({u"tabone_frame0_h1"_s, u"tabone_frame0_h2"_s, u"tabone_frame0_h3"_s,
                              u"tabone_frame0_h4"_s},
                             core::AppServices::exists() ? core::app().UiColor3
                                                         : core::rgb(96, 204, 48));
    }
    setFocus();
    showCriteria();
}

// Snapshot of the controls. A filter left at "Sve" stays unset in the result, which is different
// from one set to an empty or zero value; the period is always filled in from the date fields.
SummaryCriteria joppd_i_rek::criteria() const
{
    SummaryCriteria c;
    c.year = m_year;
    c.unit = setText(cbox_jed_tip, tdbt_krit_jed);
    if (cbox_dje_tip->currentIndex() == 1) {
        const std::optional<core::Decimal> v = tdbn_krit_dje->value();
        // After rounding to no decimals the mantissa is the whole number itself, so 12 gives 12.
        // An empty field with "=" chosen gives 0, which still counts as a set filter.
        c.person = v ? int(v->rounded(0).mantissa()) : 0;
    }
    c.from = tdbd_krit_raz_od->date();
    c.to = tdbd_krit_raz_do->date();
    if (cbox_vrsizv_tip->currentIndex() == 1)
        c.kind = cbox_krit_vrsizv->currentText();
    c.recipient = setText(m_codes[0].type, m_codes[0].input);
    c.receipt = setText(m_codes[1].type, m_codes[1].input);
    c.nonTaxable = setText(m_codes[2].type, m_codes[2].input);
    c.payment = setText(m_codes[3].type, m_codes[3].input);
    return c;
}

// Checks run in the order unit, person, dates, and the first one that fails stops the run with the
// focus on its field. Nothing is loaded or shown until all have passed.
void joppd_i_rek::cmdb_uredu_Click()
{
    const SummaryCriteria c = criteria();
    auto focusIfEnabled = [this](QWidget *w) {
        if (w->isEnabled())
            focusControl(w);
    };
    if (c.unit && !codelists::sy_util::CheckWorkUnitCode(*c.unit)) {
        focusIfEnabled(tdbt_krit_jed);
        return;
    }
    // Tests whether the person filter is set, not whether it is non-zero, so a code of 0 is
    // checked as well.
    if (c.person && !codelists::sy_util::CheckPayrollEmployeeCode(float(*c.person))) {
        focusIfEnabled(tdbn_krit_dje);
        return;
    }
    for (common::DateInput *date : {tdbd_krit_raz_od, tdbd_krit_raz_do}) {
        if (date->isEmpty()) {
            say(DateMissing, StyleWarning);
            focusIfEnabled(date);
            return;
        }
    }
    // Rekap_Load has already reported its failure; the preview is not brought up.
    if (!Rekap_Load())
        return;
    showPreview();
    Ispis_Build();
}

// Fills m_rows and tells whether drawing may follow. Each failure is reported here, so the caller
// must not report it again.
bool joppd_i_rek::Rekap_Load()
{
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db) {
        // Otherwise "U redu" would seem to do nothing.
        common::reportFailure(noCompanyDatabase(), u"Rekap_Load"_s, FormName);
        return false;
    }
    // Reset on each run, as the bar still holds the last value of the run before.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    auto loaded =
        loadSummaryRows(*db, criteria(), [this](int share) { ProgressBar1->setValue(share); });
    // Hidden before the result is examined, so that it disappears on failure too.
    ProgressBar1->hide();
    if (!loaded) {
        common::reportFailure(loaded.failure(), u"Rekap_Load"_s, FormName);
        return false;
    }
    // Replaced only on success; after a failed load the rows of the previous run are still here.
    m_rows = std::move(loaded.value());
    return true;
}

// Draws the rows already in m_rows and does not load them. The criteria passed to the drawing are
// read from the controls again, so they match the rows only as long as the panel has not been
// changed since the load.
void joppd_i_rek::Ispis_Build()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Page, orientation, header and footer are all set before startDoc opens the document.
    setUpPage({360, 720, 360, 720});
    report::ReportDocument &doc = document();
    doc.setOrientation(report::ReportOrientation::Landscape);
    doc.setHeaderFontSize(8);
    doc.setHeader(report::MakeReportHeader(ReportCode, report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(ReportCode));
    doc.startDoc();
    // Starts as a failure and is overwritten only if there is a database to draw from, so a
    // missing one is reported instead of passing for an empty list.
    core::Status drawn = noCompanyDatabase();
    if (core::SyLibClsDataBase *db = companyDatabase())
        drawn = drawSummary(doc, *db, criteria(), m_rows);
    // Reached on failure as well: the document is closed and the wait cursor taken off before any
    // message.
    doc.endDoc();
    QApplication::restoreOverrideCursor();
    if (!drawn)
        common::reportFailure(drawn.failure(), u"Ispis_Draw"_s, FormName);
}

void joppd_i_rek::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = FormName;
    // It lists every recipient's OIB and amounts: the read right, as the register asks.
    gate.checkAccess = true;
    // Includes the two tables the single form's print asks for, TABLE857 and TABLE858, along with
    // the others this list needs.
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables(
            {u"TABLE300"_s, u"TABLE321"_s, u"TABLE329"_s, u"TABLE851"_s, u"TABLE852"_s,
             u"TABLE853"_s, u"TABLE854"_s, u"TABLE855"_s, u"TABLE857"_s, u"TABLE858"_s});
    };
    common::runFormEntry(gate.module, gate.procedure, [&] {
        // If the gate refuses, no window is constructed at all.
        if (!common::passFormGate(gate))
            return;
        joppd_i_rek form(parent);
        form.exec();
    });
}

void installSummaryPrintEntries()
{
    // The entry takes no arguments and ignores any it is given; all criteria are chosen in the
    // window.
    core::EntryRegistry::instance().registerEntry(
        u"joppd_i_rek.Form_Init"_s,
        [](const QVariantList &) { joppd_i_rek::Form_Init(masterdata::callingWindow()); });
}

} // namespace zorvu::joppd
