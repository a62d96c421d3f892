/*
 * Prints travel orders in one of two layouts, to a preview or to a PDF file. The caller's
 * arguments first fill the criteria inputs, and selection() reads the orders' filter back from
 * those inputs, so a direct print and one confirmed by hand take the same path. OpenOrders() must
 * succeed before BuildDocument() prints. Both record trouble in m_failed, which RunPdf() turns
 * into its answer. Form_Init() gates and runs the window, and installOrderPrintEntries() makes it
 * callable by name with a plain argument list.
 */
#include "pn_i_pn_obr.h"

#include <masterdata/forms/codeinput.h>

#include <report/forms/reportpreview.h>
#include <report/forms/reportrender.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using K = common::LayoutKind;

const QString ReportCode = u"IZV100561"_s;

// The criteria panel; layout 2 adds the pages choice and is shorter.
common::FormLayout criteriaLayout(OrderLayout layout)
{
    // In both layouts the inner frame is 385 lower than the panel (5200 - 4815 and 6200 - 5805).
    // With its top at 300 that leaves 85 below it, so the two heights have to change together.
    const bool two = layout == OrderLayout::Two;
    const int panelHeight = two ? 5200 : 6200;
    const int frameHeight = two ? 4815 : 5805;
    const QString frame = u"tabone_frame0"_s;
    // clang-format off
    common::FormLayout l{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 7335, .height = panelHeight},
        {.kind = K::Frame, .name = frame, .left = 60, .top = 300, .width = 7215, .height = frameHeight, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 240, .top = 360, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 360, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_zap"_s, .caption = u"Za osobe:"_s, .left = 240, .top = 825, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_zap_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 825, .width = 1215, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::NumberInput, .name = u"tdbn_krit_zap"_s, .left = 3780, .top = 825, .width = 3225, .height = 315, .parent = frame, .format = u"0"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_krit_raz"_s, .caption = u"Za razdoblje:"_s, .left = 240, .top = 1290, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_raz_tip"_s, .left = 2520, .top = 1290, .width = 1215, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 3780, .top = 1290, .width = 1575, .height = 315, .parent = frame, .listOrder = 4},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5400, .top = 1290, .width = 1575, .height = 315, .parent = frame, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_krit_rbr"_s, .caption = u"Za redne brojeve:"_s, .left = 240, .top = 1755, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_rbr_tip"_s, .caption = u"Od/Do|Sve"_s, .left = 2520, .top = 1755, .width = 1215, .height = 315, .parent = frame, .listOrder = 6},
        {.kind = K::NumberInput, .name = u"tdbn_krit_rbr_od"_s, .left = 3780, .top = 1755, .width = 1575, .height = 315, .parent = frame, .format = u"0"_s, .listOrder = 7},
        {.kind = K::NumberInput, .name = u"tdbn_krit_rbr_do"_s, .left = 5400, .top = 1755, .width = 1575, .height = 315, .parent = frame, .format = u"0"_s, .listOrder = 8},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7600, .top = 240, .width = 1100, .height = 350, .listOrder = 9},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7600, .top = 660, .width = 1100, .height = 350},
    }};
    if (two) {
        l.controls.push_back({.kind = K::Label, .name = u"lbl_krit_ispis"_s, .caption = u"Način ispisa:"_s, .left = 240, .top = 2370, .width = 2235, .height = 315, .parent = frame});
        l.controls.push_back({.kind = K::ComboBox, .name = u"cbox_krit_ispis"_s, .caption = u"1 - Ispiši prvu i drugu stranicu|2 - Ispiši samo prvu stranicu|3 - Ispiši samo drugu stranicu"_s, .left = 2520, .top = 2370, .width = 4485, .height = 315, .parent = frame});
    }
    // clang-format on
    return l;
}

report::PrintWindow::Margins marginsOf(OrderLayout layout)
{
    if (layout == OrderLayout::Two)
        return {900, 1200, 720, 1200};
    return {720, 720, 540, 720};
}

// Reads an input as a whole number, rounding any decimals. An empty input gives no value, and
// neither does a number beyond 64 bits: the range is tested on the 128-bit mantissa, before the
// cast could cut it.
std::optional<qint64> wholeNumber(const common::NumberInput *input)
{
    const std::optional<core::Decimal> v = input->value();
    if (!v)
        return std::nullopt;
    const __int128 m = v->rounded(0).mantissa();
    if (m > std::numeric_limits<qint64>::max() || m < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(m);
}

void setWhole(common::NumberInput *input, qint64 value)
{
    input->setValue(core::Decimal::fromInt(value));
}

QFont fontOf(const QString &family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

// Disabled inputs take the button face, enabled ones the window background.
void setUsable(QWidget *input, bool usable)
{
    input->setEnabled(usable);
    QPalette p = input->palette();
    p.setColor(QPalette::Base, usable ? QApplication::palette().color(QPalette::Base)
                                      : QApplication::palette().color(QPalette::Button));
    input->setPalette(p);
}

} // namespace

// Builds the window in a fixed order: document, layout, control pointers, signals, and last the
// starting values, so that setting those already runs the handlers. The company database is
// dereferenced here and must be open by then; Form_Init() has its gate callback open it.
pn_i_pn_obr::pn_i_pn_obr(OrderLayout layout, const OrderPrintArguments &arguments, QWidget *parent)
    : PrintWindow({.name = layout == OrderLayout::Two ? u"pn_i_pn_obr2"_s : u"pn_i_pn_obr1"_s,
                   .caption = u"Putni nalozi - ispis"_s,
                   .placement = common::FormPlacement::None},
                  ReportCode, parent)
    , m_layout(layout)
    , m_arguments(arguments)
{
    const OrderPrintSetup setup = CurrentOrderPrintSetup(layout);
    m_year = setup.year;
    m_document = std::make_unique<OrderDocument>(document(), *core::app().CompanyDatabase, setup);
    m_document->PrintMode = arguments.pvar_opcije;
    m_document->PdfOutput = arguments.pvar_pdf;

    buildLayout(criteriaLayout(layout));
    cbox_krit_zap_tip = control<QComboBox>(u"cbox_krit_zap_tip"_s);
    tdbn_krit_zap = control<common::NumberInput>(u"tdbn_krit_zap"_s);
    cbox_krit_raz_tip = control<QComboBox>(u"cbox_krit_raz_tip"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cbox_krit_rbr_tip = control<QComboBox>(u"cbox_krit_rbr_tip"_s);
    tdbn_krit_rbr_od = control<common::NumberInput>(u"tdbn_krit_rbr_od"_s);
    tdbn_krit_rbr_do = control<common::NumberInput>(u"tdbn_krit_rbr_do"_s);
    // Layout 1 has no such combo box, so this pointer is tested before each use.
    cbox_krit_ispis = control<QComboBox>(u"cbox_krit_ispis"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));

    // The panel's fonts: labels Arial 9, type combos Verdana 8.25, buttons Tahoma 8.25.
    for (QLabel *label : criteriaPanel()->findChildren<QLabel *>())
        label->setFont(fontOf(u"Arial"_s, 9));
    for (QComboBox *combo : criteriaPanel()->findChildren<QComboBox *>())
        combo->setFont(fontOf(u"Verdana"_s, 8.25));
    for (const QString &name : {u"cmdb_uredu"_s, u"cmdb_odustani"_s})
        control<QPushButton>(name)->setFont(fontOf(u"Tahoma"_s, 8.25));

    // Width 80 % of the screen, the main window's height, at the top right; maximized
    // unless the document only goes to a file.
    core::sy_util::SizePrintWindow(this, 80, 0);
    core::sy_util::PlaceFormRight(this);
    if (!arguments.pvar_pdf)
        setWindowState(windowState() | Qt::WindowMaximized);

    // The arguments pass through SelectionOf() to get the starting period and number range. A
    // number of 0 means that none was given and is passed as no value.
    const OrderSelection criteria =
        SelectionOf(m_year, true, arguments.pvar_zap, arguments.pvar_raz_od, arguments.pvar_raz_do,
                    arguments.pvar_rbr_od ? std::optional(arguments.pvar_rbr_od) : std::nullopt,
                    arguments.pvar_rbr_do ? std::optional(arguments.pvar_rbr_do) : std::nullopt);
    // "Od/Do" takes index 0, so each month's index equals its number: index 3 shows "03/" and the
    // working year. The handler in wireCriteria() relies on this.
    cbox_krit_raz_tip->addItem(u"Od/Do"_s);
    for (int month = 1; month <= 12; ++month)
        cbox_krit_raz_tip->addItem(u"%1/%2"_s.arg(month, 2, 10, QChar(u'0')).arg(m_year));
    // Connected after the period list is filled, because adding the first item to an empty combo
    // box already changes its index, and before the starting values, whose changes need the
    // handlers.
    wireCriteria();

    cbox_krit_zap_tip->setCurrentIndex(0);
    setWhole(tdbn_krit_zap, arguments.pvar_zap);
    // Person 0 stands for everyone. Moving to index 1 triggers the handler that also locks the
    // number input.
    if (arguments.pvar_zap == 0)
        cbox_krit_zap_tip->setCurrentIndex(1);
    cbox_krit_raz_tip->setCurrentIndex(0);
    tdbd_krit_raz_od->setDate(criteria.dateFrom);
    tdbd_krit_raz_do->setDate(criteria.dateTo);
    cbox_krit_rbr_tip->setCurrentIndex(0);
    setWhole(tdbn_krit_rbr_od, criteria.numberFrom);
    setWhole(tdbn_krit_rbr_do, criteria.numberTo);
    if (cbox_krit_ispis)
        cbox_krit_ispis->setCurrentIndex(0);
}

pn_i_pn_obr::~pn_i_pn_obr() = default;

QString pn_i_pn_obr::moduleName() const
{
    return objectName();
}

// Ties the filter combos to their inputs: choosing a type fills, locks or frees the inputs beside
// it. selection() later reads those inputs, so the values written here are what gets printed.
void pn_i_pn_obr::wireCriteria()
{
    // Index 1 is "Sve": the person is reset to 0 and the input locked. Going back to "=" frees the
    // input but leaves the 0 in it.
    connect(cbox_krit_zap_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 1)
            setWhole(tdbn_krit_zap, 0);
        setUsable(tdbn_krit_zap, index != 1);
    });
    masterdata::holdKeysOf(tdbn_krit_zap, u"DZAP_MB"_s);
    masterdata::addDropDownButton(tdbn_krit_zap, [this] {
        if (tdbn_krit_zap->isEnabled())
            tdbn_krit_zap->setFocus();
        masterdata::pickCode(tdbn_krit_zap, u"DZAP"_s, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                             u"DZAP_MB"_s);
    });
    connect(cbox_krit_raz_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is the free period and leaves both dates as they are, as does -1 for no choice.
        // A month overwrites both dates, which stay editable.
        if (index < 1 || index > 12)
            return;
        const auto [first, last] = MonthPeriod(m_year, index);
        tdbd_krit_raz_od->setDate(first);
        tdbd_krit_raz_do->setDate(last);
    });
    connect(cbox_krit_rbr_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // "Sve" is expressed as the widest range of numbers, not as a missing filter. Returning to
        // "Od/Do" frees both inputs with those limits still in them.
        if (index == 1) {
            setWhole(tdbn_krit_rbr_od, LowestOrderNumber);
            setWhole(tdbn_krit_rbr_do, HighestOrderNumber);
        }
        setUsable(tdbn_krit_rbr_od, index != 1);
        setUsable(tdbn_krit_rbr_do, index != 1);
    });
    // Leaving one number over the other brings the other along.
    connect(tdbn_krit_rbr_od, &QLineEdit::editingFinished, this, [this] {
        // With 10 to 20 entered, changing the first number to 30 gives 30 to 30. If either input
        // has no usable number, nothing is adjusted.
        const auto from = wholeNumber(tdbn_krit_rbr_od), to = wholeNumber(tdbn_krit_rbr_do);
        if (from && to && *from > *to)
            setWhole(tdbn_krit_rbr_do, *from);
    });
    connect(tdbn_krit_rbr_do, &QLineEdit::editingFinished, this, [this] {
        // The mirror case: with 10 to 20 entered, changing the second number to 5 gives 5 to 5.
        const auto from = wholeNumber(tdbn_krit_rbr_od), to = wholeNumber(tdbn_krit_rbr_do);
        if (from && to && *from > *to)
            setWhole(tdbn_krit_rbr_od, *to);
    });
}

// Reads the filter from the inputs at the moment of the call. The second argument says whether one
// person is chosen (index 0, "="); inputs without a usable number are passed on as no value.
OrderSelection pn_i_pn_obr::selection() const
{
    return SelectionOf(m_year, cbox_krit_zap_tip->currentIndex() == 0, wholeNumber(tdbn_krit_zap),
                       tdbd_krit_raz_od->date(), tdbd_krit_raz_do->date(),
                       wholeNumber(tdbn_krit_rbr_od), wholeNumber(tdbn_krit_rbr_do));
}

void pn_i_pn_obr::paintColumnHeaders()
{
    // The fallback colour serves when the window exists without application services. Either value
    // is converted from blue-green-red order before it goes into the palette.
    const int uiColor5 =
        core::AppServices::exists() ? core::app().UiColor5 : core::rgb(185, 200, 255);
    for (const QString &name :
         {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s}) {
        QLabel *header = control<QLabel>(name);
        QPalette p = header->palette();
        p.setColor(QPalette::Window, common::colorFromBgr(uiColor5));
        header->setPalette(p);
        header->setAutoFillBackground(true);
    }
}

void pn_i_pn_obr::onActivate()
{
    PrintWindow::onActivate();
    // After the form style, which gives labels their container's colour.
    if (!m_headersPainted) {
        m_headersPainted = true;
        paintColumnHeaders();
    }
    // Mode 0 waits for the user to confirm the criteria. Any other mode prints at once, using the
    // values the constructor put into the inputs.
    if (m_document->PrintMode == 0) {
        showCriteria();
        return;
    }
    showPreview();
    m_failed = false;
    if (OpenOrders())
        BuildDocument();
}

void pn_i_pn_obr::cmdb_uredu_Click()
{
    // Only the latest build decides what Form_Init answers.
    m_failed = false;
    // A reversed range sends the user back to the second number with nothing opened, and m_failed
    // stays false because nothing was attempted. A PDF run skips this test and goes on with the
    // values as they are.
    if (!m_arguments.pvar_pdf) {
        const auto from = wholeNumber(tdbn_krit_rbr_od), to = wholeNumber(tdbn_krit_rbr_do);
        if (from && to && *to < *from) {
            focusControl(tdbn_krit_rbr_do);
            return;
        }
    }
    showPreview();
    if (OpenOrders())
        BuildDocument();
}

// Opens the orders matching the current inputs. The wait cursor is restored before a failure is
// reported, so that the message does not appear under it.
bool pn_i_pn_obr::OpenOrders()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status opened = m_document->OpenOrders(selection());
    QApplication::restoreOverrideCursor();
    if (!opened) {
        m_failed = true;
        common::reportFailure(opened.failure(), u"OpenOrders"_s, moduleName());
    }
    return opened.ok();
}

// Prints the opened orders into the document and, for a PDF run, writes the file. False means that
// printing or writing failed; both cases are reported here and recorded in m_failed, so callers
// need not do it again.
bool pn_i_pn_obr::BuildDocument()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpPage(marginsOf(m_layout));
    // The combo's index is used directly as the page choice, so the order of its entries carries
    // meaning. Without the combo, in layout 1, both pages are printed.
    m_document->Pages = cbox_krit_ispis ? cbox_krit_ispis->currentIndex() : BothPages;
    report::ReportDocument &doc = document();
    doc.startDoc();
    const core::Status body = m_document->PrintOrders();
    // The document is closed even when PrintOrders() failed; the status is looked at afterwards,
    // once the cursor is restored too.
    doc.endDoc();
    QApplication::restoreOverrideCursor();
    if (!body) {
        // The pages printed so far stay in the preview; no file is written from them.
        m_failed = true;
        common::reportFailure(body.failure(), u"PrintOrders"_s, moduleName());
        return false;
    }
    // A preview is complete at this point. The file is written after endDoc(), from the finished
    // document.
    if (!m_arguments.pvar_pdf)
        return true;
    if (const core::Status written = report::writeReportPdf(doc, m_arguments.pvar_pdffile);
        !written) {
        m_failed = true;
        common::reportFailure(core::withCause(report::PdfNotWrittenText, written.failure()),
                              u"BuildDocument"_s, moduleName());
        return false;
    }
    return true;
}

// Produces the file without showing the window modally. Form_Init() does not call exec() on this
// path, so the steps are started here: mode 0 goes through the confirm button's method, other
// modes open and build directly. The answer comes from m_failed, since neither branch passes a
// result back.
bool pn_i_pn_obr::RunPdf()
{
    m_failed = false;
    if (m_document->PrintMode == 0)
        cmdb_uredu_Click();
    else if (OpenOrders())
        BuildDocument();
    return !m_failed;
}

// Runs the print from gate to result. The answer is true only if the window was built and no
// failure was recorded.
bool pn_i_pn_obr::Form_Init(OrderLayout layout, const OrderPrintArguments &arguments,
                            QWidget *parent)
{
    common::FormGate gate;
    gate.module = layout == OrderLayout::Two ? u"pn_i_pn_obr2"_s : u"pn_i_pn_obr1"_s;
    // The print reads what the register shows; it asks no right of its own.
    gate.checkAccess = false;
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        return db && schema::TablesByCode(*db, {{u"TABLE109"_s, QString()},
                                                {u"TABLE110"_s, QString()},
                                                {u"TABLE118"_s, QString()},
                                                {u"TABLE220"_s, QString()}});
    };
    // Starts as false, so a refused gate or an entry that ends early answers as a failure.
    bool ok = false;
    common::runFormEntry(gate.module, gate.procedure, [&] {
        if (!common::passFormGate(gate))
            return;
        pn_i_pn_obr form(layout, arguments, parent);
        if (arguments.pvar_pdf) {
            ok = form.RunPdf();
            return;
        }
        // A window that is shown answers by its recorded failure, not by how it was closed:
        // cancelling the criteria without a failed build still counts as success.
        form.exec();
        ok = !form.failed();
    });
    return ok;
}

namespace {

// Takes the variant's type strictly: a date or date-time is used, while text, which toDate() would
// try to parse, gives a null date.
QDate dateArgument(const QVariant &v)
{
    const int type = v.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return v.toDate();
    return {};
}

// Maps the untyped list to named arguments by position. Missing trailing items become an empty
// variant and so 0, a null date, false or an empty text: a list of two items sets the mode and the
// person, and the rest means no dates, no numbers and no PDF.
OrderPrintArguments argumentsOf(const QVariantList &a)
{
    auto at = [&a](int i) { return i < a.size() ? a.at(i) : QVariant(); };
    OrderPrintArguments args;
    args.pvar_opcije = at(0).toInt();
    args.pvar_zap = at(1).toLongLong();
    args.pvar_raz_od = dateArgument(at(2));
    args.pvar_raz_do = dateArgument(at(3));
    args.pvar_rbr_od = at(4).toLongLong();
    args.pvar_rbr_do = at(5).toLongLong();
    args.pvar_pdf = at(6).toBool();
    args.pvar_pdffile = at(7).toString();
    return args;
}

} // namespace

// Registers one entry per layout. The names must match what callers look up, since nothing checks
// them at compile time.
void installOrderPrintEntries()
{
    core::EntryRegistry &entries = core::EntryRegistry::instance();
    for (const OrderLayout layout : {OrderLayout::One, OrderLayout::Two})
        entries.registerResultEntry(
            layout == OrderLayout::Two ? u"pn_i_pn_obr2.Form_Init"_s : u"pn_i_pn_obr1.Form_Init"_s,
            [layout](const QVariantList &arguments) {
                // The mailing caller attaches the file only when this answers true.
                return QVariant(pn_i_pn_obr::Form_Init(layout, argumentsOf(arguments)));
            });
}

} // namespace zorvu::travel
