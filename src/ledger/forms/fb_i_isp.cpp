/*
 * Prints a range of slips of one kind and one desk, in one of two ways chosen by m_options. With
 * -1 the criteria are shown and cmdb_uredu_Click starts the print; any other value prints on the
 * first activation and sends the result on to the printer. Both ways meet in RunPrint, which takes
 * its slips from openSlips. That method reads the inputs themselves, so the constructor has to
 * fill them from its arguments before the window is activated. The desk's own data waits in
 * m_desk, renewed whenever the desk text changes.
 */
#include "fb_i_isp.h"

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString SlipPrintModule = u"fb_i_isp"_s;
const QString SlipReportCode = u"IZV100661"_s;

// The kind box lists its entries in the caption, parted by "|". Their order is part of the logic:
// the constructor and openSlips turn the index into the kind by adding or taking 1, so Uplatnice
// at index 0 is kind 1 and Početno stanje at index 2 is kind 3.
const common::FormLayout &slipCriteriaLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"fram_krit"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = frame, .left = 120, .top = 720, .width = 7215, .height = 1740},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 120, .top = 120, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 120, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 120, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 120, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_ui"_s, .caption = u"Uplatnice/Isplatnice:"_s, .left = 120, .top = 540, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_ui_tip"_s, .caption = u"="_s, .left = 2520, .top = 540, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_ui"_s, .caption = u"Uplatnice|Isplatnice|Početno stanje"_s, .left = 3780, .top = 540, .width = 1575, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_fbl"_s, .caption = u"Za blagajne:"_s, .left = 120, .top = 900, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_fbl_tip"_s, .caption = u"="_s, .left = 2520, .top = 900, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_fbl"_s, .left = 3780, .top = 900, .width = 1575, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_krit_rbr"_s, .caption = u"Za redne brojeve:"_s, .left = 120, .top = 1260, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_rbr_tip"_s, .caption = u"Od/Do"_s, .left = 2520, .top = 1260, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::NumberInput, .name = u"tdbn_krit_rbr_od"_s, .left = 3780, .top = 1260, .width = 1575, .height = 315, .parent = frame, .format = u"0"_s, .listOrder = 3},
        {.kind = K::NumberInput, .name = u"tdbn_krit_rbr_do"_s, .left = 5400, .top = 1260, .width = 1575, .height = 315, .parent = frame, .format = u"0"_s, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7455, .top = 720, .width = 1100, .height = 350, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7455, .top = 1140, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// An empty input counts as 0, the value openSlips treats as an open bound. A fraction is cut off,
// not rounded: 7.9 gives 7.
int numberOf(const common::NumberInput *input)
{
    const std::optional<core::Decimal> v = input->value();
    return v ? int(v->toDouble()) : 0;
}

} // namespace

fb_i_isp::fb_i_isp(int options, int kind, const QString &desk, int first, int last, QWidget *parent)
    : CashDeskPrintWindow({.name = SlipPrintModule,
                           .caption = u"Uplatnice/Isplatnice - ispis"_s,
                           .placement = common::FormPlacement::None},
                          SlipReportCode, false, parent)
    , m_options(options)
{
    buildLayout(slipCriteriaLayout());
    cbox_krit_ui = control<QComboBox>(u"cbox_krit_ui"_s);
    tdbt_krit_fbl = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    tdbn_krit_rbr_od = control<common::NumberInput>(u"tdbn_krit_rbr_od"_s);
    tdbn_krit_rbr_do = control<common::NumberInput>(u"tdbn_krit_rbr_do"_s);
    // These comparisons are fixed, so their boxes are there to be read and not changed.
    for (const QString &name : {u"cbox_ui_tip"_s, u"cbox_fbl_tip"_s, u"cbox_rbr_tip"_s})
        control(name)->setEnabled(false);
    tdbt_krit_fbl->setMaxLength(3);
    attachCriteria(control(u"fram_krit"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        core::app().UiColor1);

    // Reacts to typing, to the picker and to setText alike, so m_desk follows the input whichever
    // way a code gets there.
    connect(tdbt_krit_fbl, &QLineEdit::textChanged, this, [this] { deskChanged(); });
    masterdata::attachCodeInput(*this, tdbt_krit_fbl, [this] {
        masterdata::pickCode(tdbt_krit_fbl, u"DFBL"_s, u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s,
                             u"DFBL_SIF"_s);
    });
    // A first number above the last pulls the other bound along, from whichever side was left.
    onFocusLeft(tdbn_krit_rbr_od, [this] {
        // With 12 as first and 5 as last, leaving the first input makes the last 12. An empty last
        // number counts as 0 and is filled the same way.
        if (numberOf(tdbn_krit_rbr_od) > numberOf(tdbn_krit_rbr_do))
            tdbn_krit_rbr_do->setValue(tdbn_krit_rbr_od->value());
    });
    onFocusLeft(tdbn_krit_rbr_do, [this] {
        // The same pair of 12 and 5, left from the last input, becomes 5 and 5: the bound just
        // edited wins.
        if (numberOf(tdbn_krit_rbr_od) > numberOf(tdbn_krit_rbr_do))
            tdbn_krit_rbr_od->setValue(tdbn_krit_rbr_do->value());
    });

    // A kind outside 1 to 3 falls to the nearest end: 0 selects index 0, 7 selects index 2.
    cbox_krit_ui->setCurrentIndex(std::clamp(kind, 1, 3) - 1);
    tdbt_krit_fbl->setText(desk);
    // Called outright because textChanged stays silent when the text does not change. An empty
    // desk set on the still empty input would otherwise leave m_desk without its currency.
    deskChanged();
    tdbn_krit_rbr_od->setValue(core::Decimal::fromInt(firstSlipNumber(first)));
    tdbn_krit_rbr_do->setValue(core::Decimal::fromInt(lastSlipNumber(last)));
}

// The arguments go through the gate unchanged to the constructor; options of -1 asks for the
// criteria, anything else for a direct print.
void fb_i_isp::Form_Init(int options, int kind, const QString &desk, int first, int last,
                         QWidget *parent)
{
    common::FormGate gate;
    gate.module = SlipPrintModule;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE114"_s, u"TABLE221"_s}, true);
    };
    common::openModalForm<fb_i_isp>(gate, options, kind, desk, first, last, parent);
}

void fb_i_isp::deskChanged()
{
    const core::AppServices &app = core::app();
    // The fallback is set first, so without a database m_desk holds format 0, no account and the
    // currency from the settings, not the data of the desk typed before.
    m_desk = SlipDesk{.format = 0, .account = QString(), .currency = app.settings.DcfgVal};
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        m_desk = lookUpSlipDesk(*db, tdbt_krit_fbl->text(), app.settings.DcfgVal);
}

void fb_i_isp::onActivate()
{
    CashDeskPrintWindow::onActivate();
    // The criteria come up again on every activation in this mode, and nothing is printed until
    // the user confirms.
    if (m_options == -1) {
        showCriteria();
        if (tdbt_krit_fbl->isEnabled())
            tdbt_krit_fbl->setFocus();
        return;
    }
    // Printed straight from the editor: once, not again when a message window or the picker
    // closes over this window and it becomes active again.
    if (m_printedDirect)
        return;
    // Set before the print, not after it: a window that opens during RunPrint and closes again
    // would reactivate this one and start a second print.
    m_printedDirect = true;
    showPreview();
    RunPrint();
}

void fb_i_isp::cmdb_uredu_Click()
{
    showPreview();
    RunPrint();
}

// An empty list can mean no database, no open company, a failed read or no slip in the range. Of
// these the failed read alone is reported here, and RunPrint treats them all alike.
std::vector<CashSlip> fb_i_isp::openSlips()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || !core::app().CurrentCompany)
        return {};
    const int year = core::app().CurrentCompany->CompanyGod.toInt();
    // An empty or 0 bound means the whole range, as it does at the entry.
    const auto slips = readPrintSlips(
        *db, year, cbox_krit_ui->currentIndex() + 1, tdbt_krit_fbl->text(),
        firstSlipNumber(numberOf(tdbn_krit_rbr_od)), lastSlipNumber(numberOf(tdbn_krit_rbr_do)));
    if (!slips) {
        report(slips.failure(), u"OpenSlips"_s);
        return {};
    }
    return slips.value();
}

void fb_i_isp::RunPrint()
{
    const core::AppServices &app = core::app();
    // Paired with the one restore after PrintSlips; openSlips handles its own failures by
    // returning an empty list, so no early exit comes between them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<CashSlip> slips = openSlips();
    const report::ReportCompany company = report::CurrentReportCompany();
    // Stays empty without a company, and the euro settings and the slips' year then both get the
    // empty text.
    const QString year = app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString();
    // Gathered anew for each print, so changed company data or settings show up in the next one;
    // m_desk is the exception, as it dates from the last change of the desk input.
    const SlipPrintSettings settings{.desk = m_desk,
                                     .companyName = company.name,
                                     .companyStreet = company.street,
                                     .companyPostcode = company.postalCode,
                                     .companyPlace = company.place,
                                     .euro = common::sy_util::EuroSettingsOf(app.settings, year),
                                     .year = year,
                                     .profile = app.settings.DcfgKor};
    report::ReportDocument &doc = document();
    setUpPage({720, 720, 720, 720});
    doc.setFooter(QString());
    PrintSlips(doc, slips, settings);
    QApplication::restoreOverrideCursor();
    // Paper is used for a direct print alone, and then only if there are pages and at least one
    // slip. From the criteria the result stays in the preview.
    if (m_options != -1 && doc.pageCount() > 0 && !slips.empty()) {
        // Raised before the printer is called, so it counts the prints started, whatever becomes
        // of them.
        ++m_directPrints;
        preview()->printDocumentDirect();
    }
}

} // namespace zorvu::ledger
