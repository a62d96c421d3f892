/*
 * Prints a consent form for the use of personal data. Form_Init opens the window through a gate,
 * and the constructor builds the criteria page with six tick boxes and a purpose. Confirming
 * switches to the preview, where PrintConsent fills the document from the ticks, the purpose and
 * the details of the company collecting the data. Activating the window or returning to it brings
 * the criteria back.
 */
#include "consentprintform.h"

#include <partners/engine/consentprint.h>

#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/formplacement.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Shared by the window's name and the gate's module, so the two cannot drift apart.
const QString ConsentModule = u"gdpr_part_privola"_s;

// Built once and kept. Positions count from the parent frame: the purpose input at top 420 lies
// inside a frame that itself starts at 2940.
const common::FormLayout &consentCriteriaLayout()
{
    using K = common::LayoutKind;
    // Each of these two names serves both as a frame's own name and as the parent of its controls,
    // and the two uses must match.
    const QString data = u"frame_osobnipodaci"_s;
    const QString purpose = u"frame_svrha"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .caption = u"&Filter"_s, .left = 120, .top = 120, .width = 7335, .height = 4200},
        {.kind = K::Frame, .name = data, .caption = u"Osobni podaci koji će se prikupljati:"_s, .left = 120, .top = 300, .width = 7095, .height = 2520, .parent = u"tabone_vsp"_s},
        {.kind = K::CheckBox, .name = u"chkb_krit_osobnipodatak_1"_s, .caption = u"1. Ime i prezime"_s, .left = 240, .top = 300, .width = 4500, .height = 315, .parent = data},
        {.kind = K::CheckBox, .name = u"chkb_krit_osobnipodatak_2"_s, .caption = u"2. Adresa"_s, .left = 240, .top = 660, .width = 4500, .height = 315, .parent = data},
        {.kind = K::CheckBox, .name = u"chkb_krit_osobnipodatak_3"_s, .caption = u"3. OIB"_s, .left = 240, .top = 1020, .width = 4500, .height = 315, .parent = data},
        {.kind = K::CheckBox, .name = u"chkb_krit_osobnipodatak_4"_s, .caption = u"4. Kontakt telefon"_s, .left = 240, .top = 1380, .width = 4500, .height = 315, .parent = data},
        {.kind = K::CheckBox, .name = u"chkb_krit_osobnipodatak_5"_s, .caption = u"5. Kontakt e-mail adresa"_s, .left = 240, .top = 1740, .width = 4500, .height = 315, .parent = data},
        {.kind = K::CheckBox, .name = u"chkb_krit_osobnipodatak_6"_s, .caption = u"6. IBAN"_s, .left = 240, .top = 2100, .width = 4500, .height = 315, .parent = data},
        {.kind = K::Frame, .name = purpose, .caption = u"Osobni podaci će se prikupljati u svrhu:"_s, .left = 120, .top = 2940, .width = 7095, .height = 1080, .parent = u"tabone_vsp"_s},
        {.kind = K::TextBox, .name = u"tdbt_krit_svrha"_s, .left = 240, .top = 420, .width = 6615, .height = 315, .parent = purpose, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7600, .top = 240, .width = 1100, .height = 350, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7600, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// Gives an empty controller when the services or a current company are absent. The values are
// assigned by position, so their order must follow the members of ConsentController.
ConsentController companyController()
{
    if (!core::AppServices::exists() || !core::app().CurrentCompany)
        return {};
    const core::SyLibClsCompany &c = *core::app().CurrentCompany;
    return {c.CompanyNaz, c.CompanyUli, c.CompanyPtt, c.CompanyMje,
            c.CompanyOib, c.CompanyTel, c.CompanyMail};
}

} // namespace

gdpr_part_privola::gdpr_part_privola(QWidget *parent)
    : PrintWindow({.name = ConsentModule,
                   .caption = u"Partneri - privola - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  u"IZV300302"_s, parent)
{
    buildLayout(consentCriteriaLayout());
    for (int box = 0; box < 6; ++box) {
        // The array counts from 0 and the control names from 1: box 0 takes
        // chkb_krit_osobnipodatak_1 and box 5 takes chkb_krit_osobnipodatak_6. Each starts ticked,
        // so the user removes what does not apply.
        m_choices[size_t(box)] = control<QCheckBox>(u"chkb_krit_osobnipodatak_%1"_s.arg(box + 1));
        m_choices[size_t(box)]->setChecked(true);
    }
    tdbt_krit_svrha = control<QLineEdit>(u"tdbt_krit_svrha"_s);
    // Only a starting text; whatever stands in the field when the form is confirmed is printed.
    tdbt_krit_svrha->setText(u"evidencije kupaca"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    core::sy_util::SizePrintWindow(this);
    // Maximizing is added to the present window state, so other state flags survive.
    setWindowState(windowState() | Qt::WindowMaximized);
}

int gdpr_part_privola::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = ConsentModule;
    // Handed over as a function, so the tables are not looked at here but when the gate calls it,
    // and the gate gets the result.
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE951"_s, u"TABLE952"_s});
    };
    return common::openModalForm<gdpr_part_privola>(gate, parent);
}

void gdpr_part_privola::onActivate()
{
    PrintWindow::onActivate();
    showCriteria();
}

// Back from another window of the program, the form is on its criteria again.
void gdpr_part_privola::onReturn()
{
    showCriteria();
}

// The preview is brought up before the document is built, and PrintConsent refreshes it once the
// content is there.
void gdpr_part_privola::cmdb_uredu_Click()
{
    showPreview();
    PrintConsent();
}

// Collects the criteria as they stand at the moment of the call, so a second confirmation prints
// the changed choices.
void gdpr_part_privola::PrintConsent()
{
    common::BusyPointer busy;
    // Keeps the order of the boxes: index 0 is the name and index 5 the IBAN, as ConsentItems
    // receives them.
    std::array<bool, 6> checked{};
    for (size_t box = 0; box < checked.size(); ++box)
        checked[box] = m_choices[box]->isChecked();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The running program's company data are used in both cases: handed to ReadConsentController
    // when the database opens, taken directly when it does not.
    const ConsentController controller =
        db ? ReadConsentController(*db, companyController()) : companyController();
    setGeneratingLook(u"Kreiranje liste u toku ..."_s, false);
    // The namespace must be written out, because inside the class the plain name finds the method
    // without parameters. The free function writes into the window's own document.
    partners::PrintConsent(document(), controller, ConsentItems(checked), tdbt_krit_svrha->text());
    // Comes last so that the preview shows the finished document.
    preview()->refresh();
}

} // namespace zorvu::partners
