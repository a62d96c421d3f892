/*
 * Edits one delivery address row of a temporary recordset on top of the generic record editor.
 * Most inputs name their field in the layout, while the category is moved between its combo and
 * DAOT_LIN by loadInputs and storeUnbound. The county and municipality combos only help with
 * typing: a choice is copied into the name and code inputs, and those are what the row keeps. For
 * a new address the codes already in the set are collected before the editor opens, because both
 * the proposed code and the validation use them.
 */
#include "deliveryaddressdialog.h"

#include <partners/engine/partnersubrows.h>

#include <codelists/engine/sy_array.h>
#include <codelists/forms/codelistcombo.h>

#include <common/engine/userrights.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// An input with a field entry is tied to that column of the row. The three combos have none: the
// category is handled in storeUnbound, and the other two feed the text inputs beside them. The
// category captions must stay in the order 1 to 5, as the code works out the stored number from
// the position in the list.
common::RecordEditorSpec deliveryAddressSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_daot_sif"_s, .caption = u"Šifra pošiljatelja/primatelja:"_s, .left = 240, .top = 240, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_sif"_s, .left = 3200, .top = 200, .width = 1400, .height = 315, .field = u"DAOT_SIF"_s},
        {.kind = K::Label, .name = u"lbl_daot_naz"_s, .caption = u"Naziv:"_s, .left = 240, .top = 600, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_naz"_s, .left = 3200, .top = 560, .width = 6000, .height = 315, .field = u"DAOT_NAZ"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_daot_opi"_s, .caption = u"Opis:"_s, .left = 240, .top = 960, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_opi"_s, .left = 3200, .top = 920, .width = 6000, .height = 315, .field = u"DAOT_OPI"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_daot_uli"_s, .caption = u"Ulica i kućni broj:"_s, .left = 240, .top = 1320, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_uli"_s, .left = 3200, .top = 1280, .width = 6000, .height = 315, .field = u"DAOT_ULI"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_daot_drz"_s, .caption = u"Država/Ptt/Mjesto:"_s, .left = 240, .top = 1680, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_drz"_s, .left = 3200, .top = 1640, .width = 600, .height = 315, .field = u"DAOT_DRZ"_s, .listOrder = 4},
        {.kind = K::TextInput, .name = u"tdbt_daot_ptt"_s, .left = 3860, .top = 1640, .width = 900, .height = 315, .field = u"DAOT_PTT"_s, .listOrder = 5},
        {.kind = K::TextInput, .name = u"tdbt_daot_mje"_s, .left = 4820, .top = 1640, .width = 4380, .height = 315, .field = u"DAOT_MJE"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_daot_kos"_s, .caption = u"Kontakt osoba:"_s, .left = 240, .top = 2040, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_kos"_s, .left = 3200, .top = 2000, .width = 4000, .height = 315, .field = u"DAOT_KOS"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_daot_tel"_s, .caption = u"Telefon:"_s, .left = 240, .top = 2400, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_tel"_s, .left = 3200, .top = 2360, .width = 4000, .height = 315, .field = u"DAOT_TEL"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_daot_fax"_s, .caption = u"Fax:"_s, .left = 240, .top = 2760, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_fax"_s, .left = 3200, .top = 2720, .width = 4000, .height = 315, .field = u"DAOT_FAX"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lcbox_daot_ktg"_s, .caption = u"Kategorija:"_s, .left = 240, .top = 3120, .width = 2900, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_daot_ktg"_s, .caption = u"1 - Kategorija A|2 - Kategorija B|3 - Kategorija C|4 - Kategorija D|5 - Kategorija E"_s, .left = 3200, .top = 3080, .width = 4000, .height = 315, .listOrder = 10},
        {.kind = K::ComboBox, .name = u"cbox_hr_zupanija"_s, .left = 3200, .top = 3480, .width = 6000, .height = 315},
        {.kind = K::Label, .name = u"lbl_daot_szup"_s, .caption = u"Šifra županije:"_s, .left = 240, .top = 3880, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_szup"_s, .left = 3200, .top = 3840, .width = 1400, .height = 315, .field = u"DAOT_SZUP"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_daot_nzup"_s, .caption = u"Županija:"_s, .left = 240, .top = 4240, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_nzup"_s, .left = 3200, .top = 4200, .width = 6000, .height = 315, .field = u"DAOT_NZUP"_s, .listOrder = 11},
        {.kind = K::ComboBox, .name = u"cbox_hr_opcina"_s, .left = 3200, .top = 4600, .width = 6000, .height = 315},
        {.kind = K::Label, .name = u"lbl_daot_sopc"_s, .caption = u"Šifra općine/grada:"_s, .left = 240, .top = 5000, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_sopc"_s, .left = 3200, .top = 4960, .width = 1400, .height = 315, .field = u"DAOT_SOPC"_s, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_daot_nopc"_s, .caption = u"Općina/Grad:"_s, .left = 240, .top = 5360, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_nopc"_s, .left = 3200, .top = 5320, .width = 6000, .height = 315, .field = u"DAOT_NOPC"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_daot_eracun"_s, .caption = u"E-račun:"_s, .left = 240, .top = 5760, .width = 2900, .height = 285},
        {.kind = K::Label, .name = u"lbl_daot_eracunpj"_s, .caption = u"ID poslovne jedinice:"_s, .left = 240, .top = 6120, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_eracunpj"_s, .left = 3200, .top = 6080, .width = 3000, .height = 315, .field = u"DAOT_ERACUNPJ"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_daot_eracungln"_s, .caption = u"GLN (Global Location Number):"_s, .left = 240, .top = 6480, .width = 2900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_daot_eracungln"_s, .left = 3200, .top = 6440, .width = 3000, .height = 315, .field = u"DAOT_ERACUNGLN"_s, .listOrder = 16},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 3400, .top = 7000, .width = 1370, .height = 450, .listOrder = 17},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 4830, .top = 7000, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_part4"_s,
        .widthTwips = 9600,
        .heightTwips = 8200,
        .layout = layout,
        .module = u"200103"_s,
    };
}

} // namespace

// The partner code is not shown in the dialog; it is kept for validate, which passes it on to the
// address check.
mp_e_part4::mp_e_part4(const QString &partnerCode, QWidget *parent)
    : RecordEditor(deliveryAddressSpec(), parent)
    , m_partnerCode(partnerCode)
{
    auto *county = control<QComboBox>(u"cbox_hr_zupanija"_s);
    auto *municipality = control<QComboBox>(u"cbox_hr_opcina"_s);
    codelists::fillCutCombo(county, codelists::sy_array::CountyList(), true);
    // Ties the municipality combo to the county combo, so the county has to be filled first.
    codelists::followMatrixRow(county, municipality, codelists::sy_array::MunicipalityList(), true);
    // Shared by both combos: writes the chosen row's name and code together, so that the two
    // inputs cannot end up from different rows through a choice. The user can still type over
    // either input afterwards.
    const auto chosen = [this](QComboBox *combo, const QString &nameInput,
                               const QString &codeInput) {
        // The prompt keeps what the inputs hold.
        if (const std::optional<codelists::CutRow> row = codelists::cutChoice(combo)) {
            control<QLineEdit>(nameInput)->setText(row->name);
            control<QLineEdit>(codeInput)->setText(row->code);
        }
    };
    // Reacts to any index change, including one made by code, and not only to a click by the user.
    connect(county, &QComboBox::currentIndexChanged, this,
            [=] { chosen(county, u"tdbt_daot_nzup"_s, u"tdbt_daot_szup"_s); });
    connect(municipality, &QComboBox::currentIndexChanged, this,
            [=] { chosen(municipality, u"tdbt_daot_nopc"_s, u"tdbt_daot_sopc"_s); });
}

// The dialog lives on the stack for the length of the modal call, and the result is that of the
// base editor. The base call is qualified because this static method hides the base one.
int mp_e_part4::Stavka_Add(core::Recordset &prsTMPDAOT, const QString &partnerCode, QWidget *parent)
{
    mp_e_part4 dialog(partnerCode, parent);
    // Reads the codes in row order, and the order matters: clearInputs takes the last one as the
    // base for its proposal. The walk moves the set's position. It must run before the base
    // Stavka_Add, or the code would be proposed from an empty list.
    for (bool more = prsTMPDAOT.moveFirst(); more && !prsTMPDAOT.isEOF();
         more = prsTMPDAOT.moveNext())
        dialog.m_workSetCodes << prsTMPDAOT.text(u"DAOT_SIF"_s);
    return dialog.RecordEditor::Stavka_Add(prsTMPDAOT);
}

int mp_e_part4::Stavka_Edit(core::Recordset &prsTMPDAOT, const QString &partnerCode,
                            QWidget *parent)
{
    // The list of codes stays empty here, since the position must remain on the row being edited
    // and no new code is proposed.
    mp_e_part4 dialog(partnerCode, parent);
    return dialog.RecordEditor::Stavka_Edit(prsTMPDAOT);
}

void mp_e_part4::clearInputs()
{
    RecordEditor::clearInputs();
    // The base class cannot derive a default for combos without a field, so the category is put
    // back to its first entry, which is stored as 1.
    control<QComboBox>(u"cbox_daot_ktg"_s)->setCurrentIndex(0);
    control<QComboBox>(u"cbox_hr_zupanija"_s)->setCurrentIndex(0);
    // Proposes a code only when a row is being added. It continues from the last row's code, not
    // from the highest one. In an empty set the index is -1, for which QStringList::value returns
    // an empty string instead of failing.
    if (mode() != common::EditorMode::Edit)
        control<QLineEdit>(u"tdbt_daot_sif"_s)
            ->setText(nextAddressCode(m_workSetCodes.value(m_workSetCodes.size() - 1)));
}

void mp_e_part4::loadInputs(const core::Recordset &list)
{
    RecordEditor::loadInputs(list);
    // Stored categories count from 1 and combo positions from 0, so 3 selects position 2. A null,
    // a text that is no number, zero or a negative value becomes position 0. The county combos are
    // not set from the row; its county and municipality show in the text inputs.
    const int category = list.value(u"DAOT_LIN"_s).toInt();
    control<QComboBox>(u"cbox_daot_ktg"_s)->setCurrentIndex(category > 0 ? category - 1 : 0);
}

core::Status mp_e_part4::storeUnbound(core::Recordset &list)
{
    // The reverse of loadInputs: position 2 is stored as 3. A combo with no selection reports -1,
    // which is raised to 0 and so stored as category 1.
    const int category = std::max(control<QComboBox>(u"cbox_daot_ktg"_s)->currentIndex(), 0);
    // The recordset's own error text goes into the failure, so that the reason is not lost; an
    // empty status means success.
    if (!list.setValue(u"DAOT_LIN"_s, category + 1))
        return core::Failure{u"Stavka se ne može spremiti."_s, list.lastError().description};
    return {};
}

void mp_e_part4::onActivate()
{
    // Starts the user in the name, as a new address already has a proposed code. A disabled input
    // is left alone.
    if (auto *name = control<QLineEdit>(u"tdbt_daot_naz"_s); name->isEnabled())
        focusControl(name);
}

core::Validation mp_e_part4::validate() const
{
    // The application services are tested first, and a missing service and a database that fails
    // to open are treated alike.
    core::SyLibClsDataBase *db =
        core::AppServices::exists() ? common::sy_util::OpenCompanyDatabase() : nullptr;
    // The address check needs the database, so without one the row is refused rather than stored
    // unchecked.
    if (!db)
        return core::FieldProblem{u"DAOT_SIF"_s, u"Otvaranje baze podataka nije uspjelo!"_s};
    // The adding flag follows the same test as the code proposal in clearInputs. The code and name
    // are read from the inputs as they stand, so a proposed code that was typed over is checked in
    // its new form.
    return validateDeliveryAddress(*db, {.adding = mode() != common::EditorMode::Edit,
                                         .partnerCode = m_partnerCode,
                                         .code = control<QLineEdit>(u"tdbt_daot_sif"_s)->text(),
                                         .name = control<QLineEdit>(u"tdbt_daot_naz"_s)->text(),
                                         .workSetCodes = m_workSetCodes});
}

} // namespace zorvu::partners
