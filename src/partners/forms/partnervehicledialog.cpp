/*
 * Adds or edits one vehicle belonging to a given partner, on top of RecordEditor. Text inputs are
 * tied to their columns through the layout, while make and model are free-text combo boxes that
 * this class clears, loads and stores itself. The owner's code and name arrive with the
 * constructor, have no input on the form, and are written into the record each time it is stored.
 * Each static entry point builds a dialog for a single call and returns the base editor's result.
 */
#include "partnervehicledialog.h"

#include <masterdata/engine/registerchecks.h>
#include <masterdata/engine/vehicles.h>

#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/inputhelpers.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Longest make or model text that is stored; a text of 45 characters loses its last 5.
constexpr int VehicleTextWidth = 40;

// Entries with a field name are bound to that column. The two combo boxes have none, so a value
// typed there reaches the record only through storeUnbound. Positions are in twips, 1440 to the
// inch: rows lie 400 apart, and each label sits 40 below the top of its input to line up with the
// text. The title is as wide as the form, 11600, so the two widths have to change together. The
// list order runs from 1 at the code to 10 at the OK button.
common::RecordEditorSpec partnerVehicleSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"vozilo partnera"_s, .left = 0, .top = 0, .width = 11600, .height = 630},
        {.kind = K::Label, .name = u"lbl_vps_sif"_s, .caption = u"Šifra vozila:"_s, .left = 360, .top = 840, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_sif"_s, .left = 3000, .top = 800, .width = 2400, .height = 315, .field = u"DVPS_SIF"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_vps_naz"_s, .caption = u"Marka vozila:"_s, .left = 360, .top = 1240, .width = 2600, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_vps_naz"_s, .left = 3000, .top = 1200, .width = 5000, .height = 315, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_vps_mod"_s, .caption = u"Model vozila:"_s, .left = 360, .top = 1640, .width = 2600, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_vps_mod"_s, .left = 3000, .top = 1600, .width = 5000, .height = 315, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_vps_reg"_s, .caption = u"Registarski broj vozila:"_s, .left = 360, .top = 2040, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_reg"_s, .left = 3000, .top = 2000, .width = 4000, .height = 315, .field = u"DVPS_REG"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_vps_sbr"_s, .caption = u"Broj šasije:"_s, .left = 360, .top = 2440, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_sbr"_s, .left = 3000, .top = 2400, .width = 4000, .height = 315, .field = u"DVPS_SBR"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_vps_god"_s, .caption = u"Godina proizvodnje:"_s, .left = 360, .top = 2840, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_god"_s, .left = 3000, .top = 2800, .width = 1500, .height = 315, .field = u"DVPS_GOD"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_vps_kw"_s, .caption = u"Snaga motora u Kw:"_s, .left = 360, .top = 3240, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_kw"_s, .left = 3000, .top = 3200, .width = 1500, .height = 315, .field = u"DVPS_KW"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_vps_cm3"_s, .caption = u"Obujam motora u cm3:"_s, .left = 360, .top = 3640, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_cm3"_s, .left = 3000, .top = 3600, .width = 1500, .height = 315, .field = u"DVPS_CM3"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_vps_nap"_s, .caption = u"Napomena:"_s, .left = 360, .top = 4040, .width = 2600, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_vps_nap"_s, .left = 3000, .top = 4000, .width = 8100, .height = 315, .field = u"DVPS_NAP"_s, .listOrder = 9},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 8500, .top = 5200, .width = 1370, .height = 450, .listOrder = 10},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 9930, .top = 5200, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_part94"_s,
        .widthTwips = 11600,
        .heightTwips = 6200,
        .layout = layout,
        .module = u"200100"_s,
        .table = u"DVPS"_s,
        .keyField = u"DVPS_SIF"_s,
        .keyWidth = 20,
        .duplicateMessage = u"Šifra postoji u evidenciji!"_s,
        .addCaption = u"Dodavanje vozila..."_s,
        .editCaption = u"Ispravak vozila..."_s,
    };
}

// Pairs each unbound combo box with its column, for filling, clearing and loading. storeUnbound
// names the same columns on its own, so a further combo box has to be added there too.
const QList<std::pair<QString, QString>> &vehicleCombos()
{
    // Static, so the returned reference stays valid and the loops over it share one list.
    static const QList<std::pair<QString, QString>> combos{{u"cbox_vps_naz"_s, u"DVPS_NAZ"_s},
                                                           {u"cbox_vps_mod"_s, u"DVPS_MOD"_s}};
    return combos;
}

} // namespace

mp_e_part94::mp_e_part94(const QString &ownerCode, const QString &ownerName, QWidget *parent)
    : RecordEditor(partnerVehicleSpec(), parent)
    , m_ownerCode(ownerCode)
    , m_ownerName(ownerName)
{
    // Without application services there is no database to ask, and the combo boxes are left with
    // empty lists.
    core::SyLibClsDataBase *db =
        core::AppServices::exists() ? common::sy_util::OpenCompanyDatabase() : nullptr;
    // The existence test must come first, because the options are read through app(). Completion
    // is on only when the option is exactly 1.
    const bool completes =
        core::AppServices::exists() && core::app().options.OptUnosAutoComplete == 1;
    for (const auto &[name, column] : vehicleCombos()) {
        auto *combo = control<QComboBox>(name);
        // Editable, so a make or model that no vehicle has yet can be typed in.
        combo->setEditable(true);
        // Pressing Enter on a typed text would otherwise add it to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (db)
            combo->addItems(masterdata::distinctVehicleValues(*db, column));
        // Filling an empty combo box selects its first item; without this reset a form would start
        // with a make nobody chose.
        combo->setCurrentIndex(-1);
        common::sy_util::StretchComboList(this, combo);
        if (completes)
            common::sy_util::EnableAutoComplete(
                combo, common::sy_util::AutoCompleteStatement(u"DVPS"_s, column), column);
    }
    // Power and engine size are plain text inputs, so they offer earlier values only through
    // completion, not through a drop-down list.
    if (completes)
        for (const auto &[name, column] : {std::pair{u"tdbt_vps_kw"_s, u"DVPS_KW"_s},
                                           std::pair{u"tdbt_vps_cm3"_s, u"DVPS_CM3"_s}})
            common::sy_util::EnableAutoComplete(
                control<QLineEdit>(name), common::sy_util::AutoCompleteStatement(u"DVPS"_s, column),
                column);
}

int mp_e_part94::Stavka_Add(core::Recordset &prsDVPS, const QString &pvar_par,
                            const QString &pvar_npar, QWidget *parent)
{
    // The dialog lives on the stack and is gone when the call returns, so nothing typed carries
    // over to the next vehicle.
    mp_e_part94 dialog(pvar_par, pvar_npar, parent);
    // The base class name is required: this class's static method of the same name hides the
    // inherited one.
    return dialog.RecordEditor::Stavka_Add(prsDVPS);
}

int mp_e_part94::Stavka_Edit(core::Recordset &prsDVPS, const QString &pvar_par,
                             const QString &pvar_npar, QWidget *parent)
{
    mp_e_part94 dialog(pvar_par, pvar_npar, parent);
    return dialog.RecordEditor::Stavka_Edit(prsDVPS);
}

// Only the vehicle code is checked here; the other inputs are passed on without a check.
core::Validation mp_e_part94::validate() const
{
    return masterdata::validateVehicle(control<QLineEdit>(u"tdbt_vps_sif"_s)->text());
}

void mp_e_part94::clearInputs()
{
    // The base clears first, so the code proposed further down isn't wiped again.
    RecordEditor::clearInputs();
    for (const auto &[name, column] : vehicleCombos())
        control<QComboBox>(name)->setEditText(QString());
    core::SyLibClsDataBase *db =
        core::AppServices::exists() ? common::sy_util::OpenCompanyDatabase() : nullptr;
    // With no database there is nothing to base a proposal on, and the code stays as the base left
    // it.
    if (!db)
        return;
    // A failed proposal is reported, but the form stays open and its other inputs remain cleared.
    const core::Result<QString> code = masterdata::proposeVehicleCode(*db);
    if (code)
        control<QLineEdit>(u"tdbt_vps_sif"_s)->setText(code.value());
    else
        report(code.failure(), u"Stavka_Add"_s);
}

void mp_e_part94::loadInputs(const core::Recordset &list)
{
    RecordEditor::loadInputs(list);
    // Setting the edit text, not picking an index, shows the stored value even when the list
    // doesn't contain it.
    for (const auto &[name, column] : vehicleCombos())
        control<QComboBox>(name)->setEditText(list.text(column));
}

core::Status mp_e_part94::storeUnbound(core::Recordset &list)
{
    // Each text is cut to a fixed length before it is set: 40 for make and model, 10 for the
    // owner's code, 80 for the owner's name. A 12-character owner code would thus be stored
    // without its last two characters.
    const QList<std::pair<QString, QVariant>> values{
        {u"DVPS_NAZ"_s,
         control<QComboBox>(u"cbox_vps_naz"_s)->currentText().left(VehicleTextWidth)},
        {u"DVPS_MOD"_s,
         control<QComboBox>(u"cbox_vps_mod"_s)->currentText().left(VehicleTextWidth)},
        {u"DVPS_PAR"_s, m_ownerCode.left(10)},
        {u"DVPS_NPAR"_s, m_ownerName.left(80)},
    };
    // Stops at the first field that refuses its value and puts the field's name before the error
    // text. Fields earlier in the list are already set by then: if DVPS_MOD fails, DVPS_NAZ holds
    // its new value.
    for (const auto &[field, value] : values)
        if (!list.setValue(field, value))
            return core::Failure{u"Vozilo se ne može spremiti."_s,
                                 field + u": "_s + list.lastError().description};
    return {};
}

void mp_e_part94::onActivate()
{
    // The starting focus is set once; later activations leave it where the user had it.
    if (m_activated)
        return;
    m_activated = true;
    // A disabled input can't take the focus, so in that case the focus is left alone.
    if (auto *code = control<QLineEdit>(u"tdbt_vps_sif"_s); code->isEnabled())
        focusControl(code);
}

} // namespace zorvu::partners
