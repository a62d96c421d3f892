/*
 * Collects the criteria for a statement of drives, reads the matching drives and lays the
 * statement out in a print preview. Confirming runs in a fixed order: check the dates, read the
 * drives, store lines and criteria together, show the preview, build the document. BuildDocument
 * works from what was stored, so a rebuild does not select the drives again and ignores later
 * edits of person, vehicle and dates; only the analytic or synthetic choice is taken from the
 * screen at that moment. The person, vehicle and period combos steer the inputs beside them
 * through handlers wired in the constructor.
 */
#include "locc_i_olv.h"

#include <travel/engine/orderprint.h>
#include <travel/engine/orderregister.h>

#include <masterdata/forms/codeinput.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>

#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString Module = u"locc_i_olv"_s;
const QString ReportCode = u"IZV100063"_s;

// A combo's caption lists its entries split by a bar, so "=" is index 0 and "Sve" index 1, the
// numbers that the handlers and criteria() test; reordering the entries means changing those tests
// too. The period combo has no caption, since its entries carry the working year and are added by
// the constructor.
const common::FormLayout &criteriaLayout()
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
        {.kind = K::Label, .name = u"lbl_krit_zap"_s, .caption = u"Za osobu:"_s, .left = 240, .top = 825, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_zap_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 825, .width = 1215, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::NumberInput, .name = u"tdbn_krit_zap"_s, .left = 3780, .top = 825, .width = 3225, .height = 315, .parent = frame, .format = u"0"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_krit_vps"_s, .caption = u"Za vozilo:"_s, .left = 240, .top = 1290, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_vps_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 1290, .width = 1215, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::TextBox, .name = u"tdbt_krit_vps"_s, .left = 3780, .top = 1290, .width = 3225, .height = 315, .parent = frame, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_krit_raz"_s, .caption = u"Za razdoblje:"_s, .left = 240, .top = 1755, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 2520, .top = 1755, .width = 1215, .height = 315, .parent = frame, .listOrder = 5},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 3780, .top = 1755, .width = 1575, .height = 315, .parent = frame, .listOrder = 6},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5400, .top = 1755, .width = 1575, .height = 315, .parent = frame, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_krit_ispis"_s, .caption = u"Oblik ispisa:"_s, .left = 240, .top = 2220, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_ispis"_s, .caption = u"Analitički|Sintetički"_s, .left = 2520, .top = 2220, .width = 2400, .height = 315, .parent = frame, .listOrder = 8},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7600, .top = 240, .width = 1100, .height = 350, .listOrder = 9},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7600, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// A value on "Sve" is emptied, disabled and takes the button face.
void setUsable(QWidget *input, bool usable)
{
    input->setEnabled(usable);
    // Only the Base role changes, on a copy of the input's own palette, so its other colours
    // survive. A usable input takes the application's Base, not a remembered earlier colour.
    QPalette p = input->palette();
    p.setColor(QPalette::Base, usable ? QApplication::palette().color(QPalette::Base)
                                      : QApplication::palette().color(QPalette::Button));
    input->setPalette(p);
}

} // namespace

locc_i_olv::locc_i_olv(QWidget *parent)
    : PrintWindow({.name = Module,
                   .caption = u"Locco vožnja - ispis obračuna locco vožnje po osobama"_s,
                   .placement = common::FormPlacement::CenterTop},
                  ReportCode, parent)
    , m_year(CurrentWorkingYear())
{
    // The controls exist only after buildLayout, and the lookups below go by the names in the
    // layout, so a rename must be made in both places.
    buildLayout(criteriaLayout());
    cbox_zap_tip = control<QComboBox>(u"cbox_zap_tip"_s);
    tdbn_krit_zap = control<common::NumberInput>(u"tdbn_krit_zap"_s);
    cbox_vps_tip = control<QComboBox>(u"cbox_vps_tip"_s);
    tdbt_krit_vps = control<QLineEdit>(u"tdbt_krit_vps"_s);
    cbox_raz_tip = control<QComboBox>(u"cbox_raz_tip"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    cbox_krit_ispis = control<QComboBox>(u"cbox_krit_ispis"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    core::sy_util::SizePrintWindow(this, 80, 0);
    setWindowState(windowState() | Qt::WindowMaximized);

    // On index 1 the number is emptied before it is disabled, so no leftover value shows in a
    // field that criteria() no longer reads.
    connect(cbox_zap_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 1)
            tdbn_krit_zap->setValue(core::Decimal());
        setUsable(tdbn_krit_zap, index != 1);
    });
    connect(cbox_vps_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 1)
            tdbt_krit_vps->clear();
        setUsable(tdbt_krit_vps, index != 1);
    });
    masterdata::holdKeysOf(tdbn_krit_zap, u"DZAP_MB"_s);
    masterdata::holdKeysOf(tdbt_krit_vps, u"DVPS_SIF"_s);
    // The handler tests the input itself, so while "Sve" is chosen the picker cannot fill the
    // disabled field.
    masterdata::addDropDownButton(tdbn_krit_zap, [this] {
        if (tdbn_krit_zap->isEnabled())
            masterdata::pickCode(tdbn_krit_zap, u"DZAP"_s, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                                 u"DZAP_MB"_s);
    });
    masterdata::addDropDownButton(tdbt_krit_vps, [this] {
        if (tdbt_krit_vps->isEnabled())
            masterdata::pickCode(tdbt_krit_vps, u"DVPS"_s,
                                 u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s, u"DVPS_SIF"_s);
    });
    // The free range takes index 0, so that each month's index equals its number: in a working
    // year 2024, index 3 reads 03/2024.
    cbox_raz_tip->addItem(u"Od/Do"_s);
    for (int month = 1; month <= 12; ++month)
        cbox_raz_tip->addItem(u"%1/%2"_s.arg(month, 2, 10, QChar(u'0')).arg(m_year));
    connect(cbox_raz_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 (free range) and -1 (no choice) leave the dates as they are; a month overwrites
        // both. The dates stay editable afterwards, and criteria() reads the dates, not this
        // combo.
        if (index < 1 || index > 12)
            return;
        const auto [first, last] = MonthPeriod(m_year, index);
        tdbd_krit_raz_od->setDate(first);
        tdbd_krit_raz_do->setDate(last);
    });
    // Set after the connections, so that the change to index 1 runs the handlers and both values
    // start out empty and disabled.
    cbox_zap_tip->setCurrentIndex(1);
    cbox_vps_tip->setCurrentIndex(1);
    cbox_raz_tip->setCurrentIndex(0);
    tdbd_krit_raz_od->setDate(QDate(m_year, 1, 1));
    tdbd_krit_raz_do->setDate(QDate(m_year, 12, 31));
    cbox_krit_ispis->setCurrentIndex(0);
}

void locc_i_olv::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return false;
        bool all = true;
        // TableByCode stands before "&& all", so it is called for each code even after one has
        // failed; the other way round, the first failure would skip the remaining tables.
        for (const char16_t *code : {u"TABLE110", u"TABLE118", u"TABLE224"})
            all = schema::TableByCode(*db, QString::fromUtf16(code), QString()) && all;
        return all;
    };
    common::openModalForm<locc_i_olv>(gate, parent);
}

void locc_i_olv::onActivate()
{
    PrintWindow::onActivate();
    showCriteria();
}

LoccoStatementCriteria locc_i_olv::criteria() const
{
    LoccoStatementCriteria c;
    // With "Sve" the employee is left unset. With "=" an empty input falls back to a default
    // Decimal, and the cast drops a fraction, so 12.7 gives 12.
    if (cbox_zap_tip->currentIndex() == 0)
        c.employee = qint64(tdbn_krit_zap->value().value_or(core::Decimal()).toDouble());
    if (cbox_vps_tip->currentIndex() == 0)
        c.vehicle = tdbt_krit_vps->text();
    c.from = tdbd_krit_raz_od->date();
    c.to = tdbd_krit_raz_do->date();
    return c;
}

void locc_i_olv::cmdb_uredu_Click()
{
    if (const core::Validation problem =
            ValidateStatementDates(tdbd_krit_raz_od->date(), tdbd_krit_raz_do->date())) {
        showProblem(*problem);
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // The drives are read before the preview shows: a failed read leaves the criteria up and
    // the previous run's lines and criteria together.
    const auto wanted = criteria();
    // The wait cursor is a stack in Qt, so each set needs its restore. It is restored before the
    // result is tested, so a failure message appears with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto selected = SelectLoccoDrives(*db, m_year, wanted);
    QApplication::restoreOverrideCursor();
    if (!selected) {
        common::reportFailure(selected.failure(), u"cmdb_uredu_Click"_s, Module);
        return;
    }
    // Both members are set before the document is built, because BuildDocument takes the criteria
    // and lines from them and not from parameters.
    m_selected = wanted;
    m_lines = std::move(selected.value());
    showPreview();
    BuildDocument();
}

bool locc_i_olv::BuildDocument()
{
    // The database is opened before the wait cursor is set, so this early return leaves no cursor
    // behind.
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpPage({720, 720, 720, 720});
    report::ReportDocument &doc = document();
    doc.setOrientation(report::ReportOrientation::Landscape);
    doc.setHeader(report::MakeReportHeader(ReportCode, report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(ReportCode));
    doc.setHeaderFontSize(8);
    doc.setFontSize(10);
    core::Status body;
    // startDoc is called here for the synthetic form only, while endDoc is shared and runs even
    // when the analytic body failed. Only the analytic branch assigns body, so only it can lead to
    // the failure report below.
    if (cbox_krit_ispis->currentIndex() == 1) {
        doc.startDoc();
        PrintLoccoSynthetic(doc, m_selected);
    } else {
        body = PrintLoccoAnalytic(doc, *db, m_lines, m_selected);
    }
    doc.endDoc();
    QApplication::restoreOverrideCursor();
    if (!body) {
        common::reportFailure(body.failure(), u"BuildDocument"_s, Module);
        return false;
    }
    return true;
}

} // namespace zorvu::travel
