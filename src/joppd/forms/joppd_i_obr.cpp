/*
 * Prints one stored form, picked by identifier, into a preview window. The registered entry calls
 * Form_Init, which passes the gate and runs the window modally; the constructor fills the criteria
 * from the caller's values, and OK shows the preview and builds the document. The identifier and
 * the mode live only in their two controls, and Ispis_Build reads them afresh, so a rebuild
 * follows what the panel shows at that moment. The layout has to be built before a control is
 * looked up, and drawing has to lie between startDoc and endDoc.
 */
#include "joppd_i_obr.h"

#include "joppdsession.h"

#include <joppd/engine/formprint.h>

#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>

#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

using K = common::LayoutKind;

const QString ReportCode = u"IZV300557"_s;
// Serves as window name, gate module and source in failure reports, so the three stay in step.
const QString FormName = u"joppd_i_obr"_s;

// The names are the keys by which the constructor finds the controls, so a rename has to be made
// in both places. The criteria panel ends at 120 + 8535 = 8655; the two buttons have no parent
// frame and start to its right, at 8800.
common::FormLayout criteriaLayout()
{
    const QString frame = u"tabone_frame0"_s;
    // clang-format off
    return {0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 8535, .height = 1860},
        {.kind = K::Frame, .name = frame, .left = 60, .top = 120, .width = 8415, .height = 1680, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"tabone_frame0_h1"_s, .caption = u"Filter"_s, .left = 240, .top = 120, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"tabone_frame0_h2"_s, .caption = u"Tip"_s, .left = 2520, .top = 120, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"tabone_frame0_h3"_s, .caption = u"Od"_s, .left = 3780, .top = 120, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"tabone_frame0_h4"_s, .caption = u"Do"_s, .left = 5400, .top = 120, .width = 2835, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"label_ident"_s, .caption = u"Za redni broj obrasca:"_s, .left = 240, .top = 570, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_tip_ident"_s, .caption = u"="_s, .left = 2520, .top = 570, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::TextInput, .name = u"tdbt_krit_ident"_s, .left = 3780, .top = 570, .width = 1575, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::Label, .name = u"label_ispis"_s, .caption = u"Način ispisa:"_s, .left = 240, .top = 1020, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_ispis"_s, .left = 2520, .top = 1020, .width = 5715, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 8800, .top = 240, .width = 1100, .height = 350, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 8800, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
}

} // namespace

joppd_i_obr::joppd_i_obr(const QString &ident, int mode, QWidget *parent)
    : PrintWindow({.name = FormName,
                   .caption = u"Obrazac JOPPD - ispis"_s,
                   .placement = common::FormPlacement::None},
                  ReportCode, parent)
{
    // This creates the controls; the lookups below depend on it.
    buildLayout(criteriaLayout());
    tdbt_krit_ident = control<QLineEdit>(u"tdbt_krit_ident"_s);
    cbox_krit_ispis = control<QComboBox>(u"cbox_krit_ispis"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));

    core::sy_util::SizePrintWindow(this, 80, 0);
    core::sy_util::PlaceFormRight(this);
    // Or-ing the flag in keeps the other window state flags.
    setWindowState(windowState() | Qt::WindowMaximized);

    // The only comparison offered is "=", so it is selected and locked: a print is for exactly one
    // identifier.
    auto *type = control<QComboBox>(u"cbox_tip_ident"_s);
    type->setCurrentIndex(0);
    type->setEnabled(false);
    tdbt_krit_ident->setText(ident);
    cbox_krit_ispis->addItems(formPrintModeTexts());
    // The mode comes from the caller unchecked; 5 becomes 2 and -1 becomes 0.
    cbox_krit_ispis->setCurrentIndex(std::clamp(mode, 0, 2));
}

joppd_i_obr::~joppd_i_obr() = default;

void joppd_i_obr::onActivate()
{
    PrintWindow::onActivate();
    // After the form style, which gives labels their container's colour.
    if (!m_headersPainted) {
        // A window can be activated many times; the flag limits the painting to the first, while
        // showCriteria below runs on each activation.
        m_headersPainted = true;
        paintCriteriaHeaders({u"tabone_frame0_h1"_s, u"tabone_frame0_h2"_s, u"tabone_frame0_h3"_s,
                              u"tabone_frame0_h4"_s},
                             core::AppServices::exists() ? core::app().UiColor3
                                                         : core::rgb(96, 204, 48));
    }
    showCriteria();
}

void joppd_i_obr::cmdb_uredu_Click()
{
    showPreview();
    Ispis_Build();
}

// Runs after OK and also whenever the base class asks for a rebuild, so it must not rely on
// anything cmdb_uredu_Click has just done.
void joppd_i_obr::Ispis_Build()
{
    // Override cursors stack in Qt: this call needs exactly one restore, so keep early returns out
    // of the stretch between them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpPage({720, 720, 720, 0});
    report::ReportDocument &doc = document();
    doc.setLineSpacing(100);
    doc.startDoc();
    // Without the company database the empty preview would pass for a form not found.
    core::Status drawn = core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                       u"Nije otvorena baza podataka firme."_s};
    // The failure set above survives only if there is no database. A combo with no selection gives
    // -1, which the clamp turns into mode 0.
    if (core::SyLibClsDataBase *db = companyDatabase())
        drawn = drawFormPrint(doc, *db, companyYear(), tdbt_krit_ident->text(),
                              FormPrintMode(std::clamp(cbox_krit_ispis->currentIndex(), 0, 2)));
    // The document is closed on failure too, and the cursor is restored before a message can
    // appear.
    doc.endDoc();
    QApplication::restoreOverrideCursor();
    // What was drawn before a failure stays in the preview.
    if (!drawn)
        common::reportFailure(drawn.failure(), u"Ispis_Draw"_s, FormName);
}

void joppd_i_obr::Form_Init(const QString &pvarIdent, int pvarIspis, QWidget *parent)
{
    common::FormGate gate;
    gate.module = FormName;
    // The register guards its print command; the print itself asks no right of its own.
    gate.checkAccess = false;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE857"_s, u"TABLE858"_s});
    };
    common::runFormEntry(gate.module, gate.procedure, [&] {
        if (!common::passFormGate(gate))
            return;
        // The window lives on the stack and exec blocks until it closes, so it is destroyed before
        // its parent can be.
        joppd_i_obr form(pvarIdent, pvarIspis, parent);
        form.exec();
    });
}

void installFormPrintEntries()
{
    // Missing arguments do no harm to the call: value() then yields an invalid QVariant, which
    // reads as an empty identifier and mode 0.
    core::EntryRegistry::instance().registerEntry(
        u"joppd_i_obr.Form_Init"_s, [](const QVariantList &a) {
            joppd_i_obr::Form_Init(a.value(0).toString(), a.value(1).toInt(),
                                   masterdata::callingWindow());
        });
}

} // namespace zorvu::joppd
