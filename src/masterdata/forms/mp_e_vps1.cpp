/*
 * Builds the vehicle editor from a spec and wires its inputs together. Two chains run through
 * signals: a change of the owner code looks up the owner's name, and a pick from the make or model
 * list is copied into the bound text box beside it. For a new vehicle the owner is stored in
 * m_owner first, then clearInputs puts it and a proposed code into the emptied form.
 */
#include "mp_e_vps1.h"

#include "codeinput.h"

#include <masterdata/engine/registerchecks.h>
#include <masterdata/engine/vehicles.h>

#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/inputhelpers.h>

#include <core/engine/appservices.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// The two combo boxes have no .field, so what they show is not tied to a column; the text boxes
// beside them carry DVPS_NAZ and DVPS_MOD. The layout is static and shared by later calls, so it
// must hold nothing that depends on one editor.
common::RecordEditorSpec vehicleEditorSpec()
{
    using K = common::LayoutKind;
    // The owner's name is bound before the owner code: loading the code then shows the
    // partner register's current name in its place.
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_vps_sif"_s, .caption = u"Šifra vozila*"_s, .left = 360, .top = 300, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_sif"_s, .left = 3000, .top = 260, .width = 2400, .height = 315, .field = u"DVPS_SIF"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_vps_naz"_s, .caption = u"Marka vozila*"_s, .left = 360, .top = 700, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_naz"_s, .left = 3000, .top = 660, .width = 4000, .height = 315, .field = u"DVPS_NAZ"_s, .listOrder = 2},
        {.kind = K::ComboBox, .name = u"cbox_vps_naz"_s, .left = 7100, .top = 660, .width = 4000, .height = 315},
        {.kind = K::Label, .name = u"lbl_vps_mod"_s, .caption = u"Model vozila*"_s, .left = 360, .top = 1100, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_mod"_s, .left = 3000, .top = 1060, .width = 4000, .height = 315, .field = u"DVPS_MOD"_s, .listOrder = 3},
        {.kind = K::ComboBox, .name = u"cbox_vps_mod"_s, .left = 7100, .top = 1060, .width = 4000, .height = 315},
        {.kind = K::Label, .name = u"lbl_vps_reg"_s, .caption = u"Registarski broj vozila"_s, .left = 360, .top = 1500, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_reg"_s, .left = 3000, .top = 1460, .width = 4000, .height = 315, .field = u"DVPS_REG"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_vps_sbr"_s, .caption = u"Broj šasije"_s, .left = 360, .top = 1900, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_sbr"_s, .left = 3000, .top = 1860, .width = 4000, .height = 315, .field = u"DVPS_SBR"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_vps_god"_s, .caption = u"Godina proizvodnje"_s, .left = 360, .top = 2300, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_god"_s, .left = 3000, .top = 2260, .width = 1500, .height = 315, .field = u"DVPS_GOD"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_vps_kw"_s, .caption = u"Snaga motora u Kw"_s, .left = 360, .top = 2700, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_kw"_s, .left = 3000, .top = 2660, .width = 1500, .height = 315, .field = u"DVPS_KW"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_vps_cm3"_s, .caption = u"Obujam motora u cm3"_s, .left = 360, .top = 3100, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_cm3"_s, .left = 3000, .top = 3060, .width = 1500, .height = 315, .field = u"DVPS_CM3"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_vps_par"_s, .caption = u"Vlasnik vozila"_s, .left = 360, .top = 3500, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_npar"_s, .left = 4600, .top = 3460, .width = 6500, .height = 315, .field = u"DVPS_NPAR"_s, .readOnly = true},
        {.kind = K::TextBox, .name = u"tdbt_vps_par"_s, .left = 3000, .top = 3460, .width = 1500, .height = 315, .field = u"DVPS_PAR"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_vps_nap"_s, .caption = u"Napomena"_s, .left = 360, .top = 3900, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_vps_nap"_s, .left = 3000, .top = 3860, .width = 8100, .height = 315, .field = u"DVPS_NAP"_s, .listOrder = 10},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 5000, .width = 1370, .height = 450, .listOrder = 11},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 5000, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_vps1"_s,
        .heightTwips = 6400,
        .layout = layout,
        .module = u"200100"_s,
        .table = u"DVPS"_s,
        .keyField = u"DVPS_SIF"_s,
        .keyWidth = 20,
        .duplicateMessage = u"Šifra postoji u evidenciji!"_s,
    };
}

} // namespace

mp_e_vps1::mp_e_vps1(QWidget *parent)
    : RecordEditor(vehicleEditorSpec(), parent)
{
    // The name is derived from the code, so Tab and clicks pass it by.
    control<QLineEdit>(u"tdbt_vps_npar"_s)->setFocusPolicy(Qt::NoFocus);
    auto *owner = control<QLineEdit>(u"tdbt_vps_par"_s);
    auto *ownerName = control<QLineEdit>(u"tdbt_vps_npar"_s);
    // textChanged also comes from setText in code, so the name follows a preset owner as well as
    // typing. An unfinished code is looked up at each keystroke, and with no database the name is
    // emptied rather than left from the previous code.
    connect(owner, &QLineEdit::textChanged, this, [ownerName](const QString &code) {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        ownerName->setText(db ? vehicleOwnerName(*db, code) : QString());
    });
    // The picker is given the owner input itself, so a code written there goes through the handler
    // above and renews the name.
    addDropDownButton(owner, [owner] {
        pickCode(owner, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s, u"PART_SIF"_s);
    });
    for (const auto &[comboName, inputName] : {std::pair{u"cbox_vps_naz"_s, u"tdbt_vps_naz"_s},
                                               std::pair{u"cbox_vps_mod"_s, u"tdbt_vps_mod"_s}}) {
        auto *input = control<QLineEdit>(inputName);
        // Cuts the value to 40 characters: one of 45 loses its last 5. textActivated comes from
        // the user only, so filling the lists does not overwrite the text boxes.
        connect(control<QComboBox>(comboName), &QComboBox::textActivated, this,
                [input](const QString &value) { input->setText(value.left(40)); });
    }
    // exists() must be asked first, since app() is used only once the services are there.
    if (core::AppServices::exists() && core::app().options.OptUnosAutoComplete == 1) {
        for (const auto &[inputName, column] : {std::pair{u"tdbt_vps_naz"_s, u"DVPS_NAZ"_s},
                                                std::pair{u"tdbt_vps_mod"_s, u"DVPS_MOD"_s},
                                                std::pair{u"tdbt_vps_kw"_s, u"DVPS_KW"_s},
                                                std::pair{u"tdbt_vps_cm3"_s, u"DVPS_CM3"_s}})
            common::sy_util::EnableAutoComplete(
                control<QLineEdit>(inputName),
                common::sy_util::AutoCompleteStatement(u"DVPS"_s, column), column);
        // The owner code is completed from the partner register, not from the owners of earlier
        // vehicles.
        common::sy_util::EnableAutoComplete(
            owner, common::sy_util::AutoCompleteStatement(u"PART"_s, u"PART_SIF"_s), u"PART_SIF"_s);
    }
    fillLists();
}

void mp_e_vps1::fillLists()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    for (const auto &[comboName, column] : {std::pair{u"cbox_vps_naz"_s, u"DVPS_NAZ"_s},
                                            std::pair{u"cbox_vps_mod"_s, u"DVPS_MOD"_s}}) {
        auto *combo = control<QComboBox>(comboName);
        // Clearing first keeps the values from doubling if the lists are filled again.
        combo->clear();
        combo->addItems(distinctVehicleValues(*db, column));
        // Adding to an empty combo box selects its first item; -1 takes that back, so the box does
        // not show a make or model the vehicle may not have.
        combo->setCurrentIndex(-1);
        common::sy_util::StretchComboList(this, combo);
    }
}

int mp_e_vps1::Stavka_Add(core::Recordset &list, const QString &owner)
{
    // Stored before the base call, because clearInputs reads it. The overload without an owner
    // leaves m_owner as it is, empty on a new form.
    m_owner = owner;
    return RecordEditor::Stavka_Add(list);
}

int mp_e_vps1::Stavka_Edit(core::Recordset &list, const QString &owner)
{
    // Within the class m_owner is read only by clearInputs; filling the inputs from a row does not
    // look at it.
    m_owner = owner;
    return RecordEditor::Stavka_Edit(list);
}

void mp_e_vps1::clearInputs()
{
    // The base clears the inputs first; run later, it would wipe the proposed code and the owner.
    RecordEditor::clearInputs();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (db) {
        // A failed proposal is reported and no code is filled in; the owner is still set below.
        const core::Result<QString> code = proposeVehicleCode(*db);
        if (code)
            control<QLineEdit>(u"tdbt_vps_sif"_s)->setText(code.value());
        else
            report(code.failure(), u"Stavka_Add"_s);
    }
    // A changed code fires the handler from the constructor, which fills in the owner's name.
    control<QLineEdit>(u"tdbt_vps_par"_s)->setText(m_owner);
}

core::Validation mp_e_vps1::validate() const
{
    return validateVehicle(control<QLineEdit>(u"tdbt_vps_sif"_s)->text());
}

} // namespace zorvu::masterdata
