/*
 * Edits or shows the header of one JOPPD form: who submits it, on whose behalf payment is made,
 * the counts and the note. The constructor builds the inputs from a layout table, connects the
 * submitter code to the payer box and the box to the payer inputs, and then loads the row, so the
 * loaded code drives the same handlers as typing. Saving runs through Pohrani, which checks
 * rights, the link and both parties before the row is stored with the snapshot taken at loading.
 * The view mode uses the same window with its OK button disabled.
 */
#include "joppd_e_obr1_zag.h"

#include "codepicker.h"
#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>

#include <pickers/forms/sy_brsif.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/controldigits.h>
#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Control names are put together from a prefix and a suffix: the payer prefix with "oib" gives
// tdbt_joppdzobr_obvpla_oib. The names in the layout table must follow this pattern, because the
// controls are looked up by name.
const QString SubmitterPrefix = u"tdbt_joppdzobr_podizv_"_s;
const QString PayerPrefix = u"tdbt_joppdzobr_obvpla_"_s;
// Every suffix here needs a text box in the layout under the payer prefix, since payerBoxChanged
// walks the whole list.
const QStringList PartySuffixes{u"oib"_s, u"naz"_s, u"imeobv"_s, u"preobv"_s, u"ptt"_s,
                                u"mje"_s, u"ulc"_s, u"kbr"_s,    u"mail"_s};

// The table is built on the first call and shared by later editors. The payer column is the
// submitter column moved right by 5640 twips (240 to 5880, 2160 to 7800), and party rows are 380
// apart (620, 1000, 1380). The note row ends at 7080 + 315 = 7395 and the buttons begin at 7400,
// so another row means moving the buttons. The size 11600 by 8200 is repeated in the constructor
// and has to change in both places.
const common::FormLayout &headerLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{11600, 8200, {
        {.kind = K::Label, .name = u"lbl_podizv"_s, .caption = u"PODACI O PODNOSITELJU IZVJEŠĆA"_s, .left = 240, .top = 240, .width = 5200, .height = 315},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_oib"_s, .caption = u"Porezni broj (OIB):"_s, .left = 240, .top = 620, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_oib"_s, .left = 2160, .top = 620, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_OIB"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_naz"_s, .caption = u"Naziv tvrtke:"_s, .left = 240, .top = 1000, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_naz"_s, .left = 2160, .top = 1000, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_NAZ"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_imeobv"_s, .caption = u"Ime obveznika:"_s, .left = 240, .top = 1380, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_imeobv"_s, .left = 2160, .top = 1380, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_IMEOBV"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_preobv"_s, .caption = u"Prezime obveznika:"_s, .left = 240, .top = 1760, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_preobv"_s, .left = 2160, .top = 1760, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_PREOBV"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_ptt"_s, .caption = u"Poštanski broj:"_s, .left = 240, .top = 2140, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_ptt"_s, .left = 2160, .top = 2140, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_PTT"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_mje"_s, .caption = u"Mjesto:"_s, .left = 240, .top = 2520, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_mje"_s, .left = 2160, .top = 2520, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_MJE"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_ulc"_s, .caption = u"Ulica:"_s, .left = 240, .top = 2900, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_ulc"_s, .left = 2160, .top = 2900, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_ULC"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_kbr"_s, .caption = u"Kucni broj:"_s, .left = 240, .top = 3280, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_kbr"_s, .left = 2160, .top = 3280, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_KBR"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_mail"_s, .caption = u"Email:"_s, .left = 240, .top = 3660, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_mail"_s, .left = 2160, .top = 3660, .width = 3300, .height = 315, .field = u"JOPPDZOBR_PODIZV_MAIL"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_joppdzobr_podizv_oznpod"_s, .caption = u"Oznaka podnositelja:"_s, .left = 240, .top = 4040, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_podizv_oznpod"_s, .left = 2160, .top = 4040, .width = 1200, .height = 315, .field = u"JOPPDZOBR_PODIZV_OZNPOD"_s, .listOrder = 10},
        {.kind = K::CheckBox, .name = u"chkb_joppdzobr_obvpla"_s, .caption = u"PODACI O OBVEZNIKU PLAĆANJA"_s, .left = 5880, .top = 240, .width = 5200, .height = 315, .field = u"JOPPDZOBR_OBVPLA"_s},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_oib"_s, .caption = u"Porezni broj (OIB):"_s, .left = 5880, .top = 620, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_oib"_s, .left = 7800, .top = 620, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_OIB"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_naz"_s, .caption = u"Naziv tvrtke:"_s, .left = 5880, .top = 1000, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_naz"_s, .left = 7800, .top = 1000, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_NAZ"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_imeobv"_s, .caption = u"Ime obveznika:"_s, .left = 5880, .top = 1380, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_imeobv"_s, .left = 7800, .top = 1380, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_IMEOBV"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_preobv"_s, .caption = u"Prezime obveznika:"_s, .left = 5880, .top = 1760, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_preobv"_s, .left = 7800, .top = 1760, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_PREOBV"_s, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_ptt"_s, .caption = u"Poštanski broj:"_s, .left = 5880, .top = 2140, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_ptt"_s, .left = 7800, .top = 2140, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_PTT"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_mje"_s, .caption = u"Mjesto:"_s, .left = 5880, .top = 2520, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_mje"_s, .left = 7800, .top = 2520, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_MJE"_s, .listOrder = 16},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_ulc"_s, .caption = u"Ulica:"_s, .left = 5880, .top = 2900, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_ulc"_s, .left = 7800, .top = 2900, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_ULC"_s, .listOrder = 17},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_kbr"_s, .caption = u"Kucni broj:"_s, .left = 5880, .top = 3280, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_kbr"_s, .left = 7800, .top = 3280, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_KBR"_s, .listOrder = 18},
        {.kind = K::Label, .name = u"lbl_joppdzobr_obvpla_mail"_s, .caption = u"Email:"_s, .left = 5880, .top = 3660, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_obvpla_mail"_s, .left = 7800, .top = 3660, .width = 3300, .height = 315, .field = u"JOPPDZOBR_OBVPLA_MAIL"_s, .listOrder = 19},
        {.kind = K::Label, .name = u"lbl_izvjesce"_s, .caption = u"PODACI O IZVJEŠĆU"_s, .left = 240, .top = 4700, .width = 5200, .height = 315},
        {.kind = K::Label, .name = u"lbl_joppdzobr_dat"_s, .caption = u"Datum izvješća:"_s, .left = 240, .top = 5080, .width = 1900, .height = 315},
        {.kind = K::DateInput, .name = u"tdbd_joppdzobr_dat"_s, .left = 2160, .top = 5080, .width = 1600, .height = 315, .field = u"JOPPDZOBR_DAT"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_joppdzobr_oznizv"_s, .caption = u"Oznaka izvješća:"_s, .left = 240, .top = 5460, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_oznizv"_s, .left = 2160, .top = 5460, .width = 1600, .height = 315, .field = u"JOPPDZOBR_OZNIZV"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_joppdzobr_vrsizv"_s, .caption = u"Vrsta izvješća:"_s, .left = 240, .top = 5840, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_vrsizv"_s, .left = 2160, .top = 5840, .width = 1600, .height = 315, .field = u"JOPPDZOBR_VRSIZV"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_joppdzobr_brosoba"_s, .caption = u"Broj osoba:"_s, .left = 5880, .top = 5080, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_brosoba"_s, .left = 7800, .top = 5080, .width = 1600, .height = 315, .field = u"JOPPDZOBR_BROSOBA"_s, .listOrder = 20},
        {.kind = K::Label, .name = u"lbl_joppdzobr_brredaka"_s, .caption = u"Broj redaka:"_s, .left = 5880, .top = 5460, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_brredaka"_s, .left = 7800, .top = 5460, .width = 1600, .height = 315, .field = u"JOPPDZOBR_BRREDAKA"_s, .listOrder = 21},
        {.kind = K::Label, .name = u"lbl_napomena"_s, .caption = u"NAPOMENA"_s, .left = 240, .top = 6320, .width = 5200, .height = 315},
        {.kind = K::Label, .name = u"lbl_joppdzobr_rbobr"_s, .caption = u"Obračun (veza):"_s, .left = 240, .top = 6700, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_rbobr"_s, .left = 2160, .top = 6700, .width = 3300, .height = 315, .field = u"JOPPDZOBR_RBOBR"_s, .listOrder = 22},
        {.kind = K::Label, .name = u"lbl_joppdzobr_nap"_s, .caption = u"Napomena:"_s, .left = 240, .top = 7080, .width = 1900, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_joppdzobr_nap"_s, .left = 2160, .top = 7080, .width = 8900, .height = 315, .field = u"JOPPDZOBR_NAP"_s, .listOrder = 23},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4440, .top = 7400, .width = 1200, .height = 560, .listOrder = 24},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5760, .top = 7400, .width = 1200, .height = 560},
    }};
    // clang-format on
    return layout;
}

} // namespace

// Keeps a reference to the caller's recordset, which must outlive the dialog and stand on the row
// to be edited. With edit false the same window serves for viewing.
joppd_e_obr1_zag::joppd_e_obr1_zag(core::Recordset &forms, bool edit, QWidget *parent)
    : WorkForm({.name = u"joppd_e_obr1_zag"_s,
                .caption = u"Obrazac JOPPD - Zaglavlje"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200},
               parent)
    , m_forms(forms)
    , m_edit(edit)
{
    // Has to come first: the control look-ups below find their controls by name, and those exist
    // once the layout is built.
    buildLayout(headerLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    control<QLineEdit>(u"tdbt_joppdzobr_brosoba"_s)
        ->setToolTip(u"Broj fizičkih osoba za koje se podnosi izvješće (broj različitih "
                     "OIB-ovana stranici B)"_s);
    control<QLineEdit>(u"tdbt_joppdzobr_brredaka"_s)
        ->setToolTip(u"Broj redaka na popisu pojedinačnih obračuna sa stranice B"_s);
    auto *code = control<QLineEdit>(u"tdbt_joppdzobr_podizv_oznpod"_s);
    auto *payer = control<QCheckBox>(u"chkb_joppdzobr_obvpla"_s);
    // Disabling stops the user's clicks but not setChecked from code, which still changes the box
    // and fires toggled.
    payer->setEnabled(false);
    // Both connections are made before the record is loaded, so that a loaded code sets the box
    // and the box sets the payer inputs without separate start-up code.
    connect(code, &QLineEdit::textChanged, this, [this] { submitterCodeChanged(); });
    connect(payer, &QCheckBox::toggled, this, [this] { payerBoxChanged(); });
    attachCodePicker(code, [this] { pickSubmitterCode(); });

    clearRecord();
    // Starts from the ticked state, with the payer inputs open. toggled fires on a change alone,
    // so if the box were already ticked setChecked would pass silently; the direct call below
    // brings the inputs in line in either case.
    payer->setChecked(true);
    payerBoxChanged();
    // Taken from the recordset and not from the controls, so it holds the stored values whatever
    // the change handlers do to the inputs during loading. Pohrani hands it to storeFormRow.
    m_loaded = forms.snapshot();
    loadRecord(forms);
}

// The row test comes before construction because the constructor reads the current row at once.
// Without a row the caller gets Rejected, the same answer as after a cancelled edit.
int joppd_e_obr1_zag::Obrazac_Edit(core::Recordset &forms, QWidget *parent)
{
    if (!hasCurrentRow(forms))
        return QDialog::Rejected;
    return joppd_e_obr1_zag(forms, true, parent).exec();
}

int joppd_e_obr1_zag::Obrazac_View(core::Recordset &forms, QWidget *parent)
{
    if (!hasCurrentRow(forms))
        return QDialog::Rejected;
    return joppd_e_obr1_zag(forms, false, parent).exec();
}

void joppd_e_obr1_zag::onActivate()
{
    // In view mode the OK button is off. Pohrani tests m_edit again, because it is public and can
    // be called without the button.
    control<QPushButton>(u"cmdb_uredu"_s)->setEnabled(m_edit);
}

// Derives the payer box from the text of the code. textChanged comes with each edit of the text,
// so typing "12" evaluates "1" first and then "12".
void joppd_e_obr1_zag::submitterCodeChanged()
{
    const QString code = control<QLineEdit>(u"tdbt_joppdzobr_podizv_oznpod"_s)->text();
    control<QCheckBox>(u"chkb_joppdzobr_obvpla"_s)->setChecked(submitterNamesPayer(code));
}

// Opens or closes the payer inputs to match the box. The box decides for the whole group, so the
// inputs are either all open or all closed.
void joppd_e_obr1_zag::payerBoxChanged()
{
    const bool payer = control<QCheckBox>(u"chkb_joppdzobr_obvpla"_s)->isChecked();
    for (const QString &suffix : PartySuffixes) {
        auto *input = control<QLineEdit>(PayerPrefix + suffix);
        // Closing an input also empties it, so no payer text stays behind in a field the user can
        // no longer reach.
        if (!payer)
            input->clear();
        input->setEnabled(payer);
        // The background role follows the state: the input colour when open, the button colour
        // when closed.
        input->setBackgroundRole(payer ? QPalette::Base : QPalette::Button);
    }
}

// Offers the submitter codes, sorted by code, in a look-up under the input. The name pair ties the
// code input to the list's code column. A code set from the list fires textChanged just as typing
// does, so the payer box follows it.
void joppd_e_obr1_zag::pickSubmitterCode()
{
    core::SyLibClsDataBase *db = companyDatabase();
    auto *code = control<QLineEdit>(u"tdbt_joppdzobr_podizv_oznpod"_s);
    core::Recordset list;
    // A list that cannot be read offers nothing to pick from.
    if (!db || !list.open(*db, u"SELECT * FROM JOPPDTPIZ ORDER BY JOPPDTPIZ_SIF"_s))
        return;
    // The lower left corner of the input in screen pixels. The look-up takes its position in
    // twips, hence the conversion below.
    const QPoint below = code->mapToGlobal(QPoint(0, code->height()));
    pickers::sy_brsif::LookUpSif(
        u"JOPPDTPIZ"_s, list, this, {{code->objectName(), u"JOPPDTPIZ_SIF"_s}}, false,
        core::pixelsToTwips(below.x()), core::pixelsToTwips(below.y()), QString());
}

// Saves the header and closes the editor; true means stored. The checks run from the general to
// the particular: mode, right, link, submitter, submitter code, payer. The first one that fails
// ends the save with the dialog still open, so the user meets one problem at a time.
bool joppd_e_obr1_zag::Pohrani()
{
    if (!m_edit) {
        reject();
        return false;
    }
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    // The checks read the code lists: on a lost link they would call present codes missing.
    if (core::SyLibClsDataBase *db = companyDatabase()) {
        if (const core::Status link = db->checkLink(); !link) {
            report(core::asSaveFailure(link.failure()), u"Pohrani"_s);
            return false;
        }
    }
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    // HeaderParty is filled by position and its values here are all strings, so two swapped
    // entries would compile and test the wrong field. The postal code and house number are not
    // handed to the check.
    const auto party = [&text](const QString &prefix) {
        return HeaderParty{text(prefix + u"oib"_s),    text(prefix + u"naz"_s),
                           text(prefix + u"imeobv"_s), text(prefix + u"preobv"_s),
                           text(prefix + u"mje"_s),    text(prefix + u"ulc"_s),
                           text(prefix + u"mail"_s)};
    };
    const core::AppServices &app = core::app();
    // Whether an OIB is required depends on the configured country and the current company's
    // CompanyGod; without a current company an empty string is passed. The answer applies to both
    // parties.
    const bool oibRequired = common::sy_util::IsOibRequired(
        app.settings.DcfgDrz, app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString());
    // The prefix goes along so that a problem can be tied to a control of the party being checked.
    // The same function checks the payer below, with the other flag and prefix.
    if (const core::Validation problem =
            validateHeaderParty(party(SubmitterPrefix), false, oibRequired, SubmitterPrefix)) {
        showProblem(*problem);
        return false;
    }
    auto *code = control<QLineEdit>(u"tdbt_joppdzobr_podizv_oznpod"_s);
    // The code is looked up in its list after the submitter's own fields have passed. On refusal
    // the focus goes back to the code input.
    if (!codelists::sy_util::CheckJoppdSubmitterCode(code->text())) {
        focusControl(code);
        return false;
    }
    // With the box unticked the payer inputs are empty and closed, so checking them would block
    // the save on fields the user cannot fill.
    if (control<QCheckBox>(u"chkb_joppdzobr_obvpla"_s)->isChecked()) {
        if (const core::Validation problem =
                validateHeaderParty(party(PayerPrefix), true, oibRequired, PayerPrefix)) {
            showProblem(*problem);
            return false;
        }
    }
    // Accepting comes after a successful store, so Accepted from exec means that the row was
    // written. On failure the dialog stays open with the input intact.
    if (!storeFormRow(*this, m_forms, m_loaded, app.user.SessionUserLogin))
        return false;
    accept();
    return true;
}

} // namespace zorvu::joppd
