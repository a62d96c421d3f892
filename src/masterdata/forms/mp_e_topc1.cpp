/*
 * Edits a municipality together with the payroll rows that belong to it. The rules read at
 * construction decide which inputs are shown and which codes are derived, and the other methods
 * use that same copy. Loading first fills the inputs from the register, then lays the payroll
 * rates over them and, when a row is being edited, keeps the companion rows as they were read.
 * Saving goes through values() twice, for the check and for the companion rows, and hands over the
 * kept copy, so it has to belong to the row on screen.
 */
#include "mp_e_topc1.h"

#include "mp_e_topc9.h"
#include "registerlist.h"

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// The layout is static and holds each input for each installation; what the rules rule out is
// hidden later by the constructor, not left out here. So control() finds the inputs whatever the
// rules say, and the methods need no test for a missing one. The buttons at the bottom have no
// parent page and stand below the tab panel, which ends at 120 + 6700 = 6820.
common::RecordEditorSpec municipalityEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 120, .width = 11240, .height = 6700},
        {.kind = K::TabPage, .name = u"tab_opcenito"_s, .caption = u"&Općenito"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_opc_sif"_s, .caption = u"Šifra općine:....................."_s, .left = 240, .top = 340, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_sif"_s, .left = 3500, .top = 300, .width = 700, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_SIF"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_opc_naz"_s, .caption = u"Naziv općine:....................."_s, .left = 240, .top = 780, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_naz"_s, .left = 3500, .top = 740, .width = 5000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_NAZ"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_opc_drzsif"_s, .caption = u"Državna šifra općine:............."_s, .left = 240, .top = 1220, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_drzsif"_s, .left = 3500, .top = 1180, .width = 700, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_DRZSIF"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_opc_rsmsif"_s, .caption = u"RS-m šifra općine:................"_s, .left = 240, .top = 1660, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_rsmsif"_s, .left = 3500, .top = 1620, .width = 800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_RSMSIF"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_opc_joppdsif"_s, .caption = u"JOPPD šifra općine:..............."_s, .left = 240, .top = 2100, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_joppdsif"_s, .left = 3500, .top = 2060, .width = 900, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_JOPPDSIF"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_opc_porst1"_s, .caption = u"Stopa poreza (1):................."_s, .left = 240, .top = 2540, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::NumberInput, .name = u"tdbn_opc_porst1"_s, .left = 3500, .top = 2500, .width = 1200, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_PORST1"_s, .format = u"2"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_opc_porst2"_s, .caption = u"Stopa poreza (2):................."_s, .left = 240, .top = 2980, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::NumberInput, .name = u"tdbn_opc_porst2"_s, .left = 3500, .top = 2940, .width = 1200, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_PORST2"_s, .format = u"2"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_opc_prz"_s, .caption = u"Stopa prireza:...................."_s, .left = 240, .top = 3420, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::NumberInput, .name = u"tdbn_opc_prz"_s, .left = 3500, .top = 3380, .width = 1200, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_PRZ"_s, .format = u"2"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_opc_zrn"_s, .caption = u"Broj žiro-računa:................."_s, .left = 240, .top = 3860, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_zrn"_s, .left = 3500, .top = 3820, .width = 3000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_ZRN"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_opc_iban"_s, .caption = u"IBAN:............................."_s, .left = 240, .top = 4300, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_iban"_s, .left = 3500, .top = 4260, .width = 3000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_IBAN"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_opc_nap"_s, .caption = u"Napomena:........................."_s, .left = 240, .top = 4740, .width = 3200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_opc_nap"_s, .left = 3500, .top = 4700, .width = 7000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_NAP"_s, .listOrder = 11},
        {.kind = K::CheckBox, .name = u"chkb_opc_akt"_s, .caption = u"&Neaktivna"_s, .left = 3500, .top = 5140, .width = 3000, .height = 285, .parent = u"tab_opcenito"_s, .field = u"ODTOPC_AKT"_s},
        {.kind = K::Button, .name = u"cmdb_opc_odaberite_opcinu"_s, .caption = u"Odaberite općinu..."_s, .left = 7800, .top = 300, .width = 3000, .height = 400, .parent = u"tab_opcenito"_s},
        {.kind = K::Button, .name = u"cmdb_opc_odaberite_drzavu"_s, .caption = u"Odaberite državu..."_s, .left = 7800, .top = 780, .width = 3000, .height = 400, .parent = u"tab_opcenito"_s},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 8500, .top = 7000, .width = 1370, .height = 450, .listOrder = 12},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 9930, .top = 7000, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_topc1"_s,
        .widthTwips = 11600,
        .heightTwips = 8200,
        .layout = layout,
        .table = u"ODTOPC"_s,
        .keyField = u"ODTOPC_SIF"_s,
        .keyWidth = 3,
        .duplicateMessage = u"Šifra već postoji u evidenciji!"_s,
        .userField = u"ODTOPC_USR"_s,
        .oneTransaction = true,
        .addCaption = u"Općine - dodavanje..."_s,
        .editCaption = u"Općine - ispravak..."_s,
    };
}

// An empty input and a typed zero both come out as 0.0, so the callers can't tell them apart.
double numberOf(const common::NumberInput *input)
{
    const std::optional<core::Decimal> value = input->value();
    return value ? value->toDouble() : 0.0;
}

// Country 1 gives true, 2 and 3 give false, and so does no other number.
bool neitherCountry2Nor3(int country)
{
    return country != 2 && country != 3;
}

} // namespace

mp_e_topc1::mp_e_topc1(QWidget *parent)
    : RecordEditor(municipalityEditorSpec(), parent)
    , m_rules(currentMunicipalityRules())
{
    auto *account = control<QLineEdit>(u"tdbt_opc_zrn"_s);
    auto *iban = control<QLineEdit>(u"tdbt_opc_iban"_s);
    if (!m_rules.accountShown) {
        // The IBAN takes the account's place.
        account->setEnabled(false);
        account->hide();
        control<QLabel>(u"lbl_opc_zrn"_s)->hide();
        // Hiding a widget leaves its geometry alone, so pos() still gives the place the account's
        // label had. The same holds for the input in the next step.
        control<QLabel>(u"lbl_opc_iban"_s)->move(control<QLabel>(u"lbl_opc_zrn"_s)->pos());
        iban->move(account->pos());
    }
    if (!m_rules.surtaxRows) {
        // The hidden input still exists: loading can fill it and values() still reads it, so a
        // surtax that isn't shown is carried along rather than lost.
        control<QWidget>(u"tdbn_opc_prz"_s)->setEnabled(false);
        control<QWidget>(u"tdbn_opc_prz"_s)->hide();
        control<QLabel>(u"lbl_opc_prz"_s)->hide();
    }
    // textChanged also fires when the text is set by code, not only on typing, so a state code put
    // in by the program derives the other two codes as well.
    connect(control<QLineEdit>(u"tdbt_opc_drzsif"_s), &QLineEdit::textChanged, this,
            &mp_e_topc1::applyStateCode);
    // editingFinished waits until the user is done, so a half-typed account is not turned into an
    // IBAN.
    connect(account, &QLineEdit::editingFinished, this, &mp_e_topc1::applyAccount);
    connect(control<QPushButton>(u"cmdb_opc_odaberite_opcinu"_s), &QPushButton::clicked, this,
            [this] { mp_e_topc9::Form_Init(*this); });
    connect(control<QPushButton>(u"cmdb_opc_odaberite_drzavu"_s), &QPushButton::clicked, this,
            [this] { mp_e_topc9drz::Form_Init(*this); });
}

int mp_e_topc1::Stavka_BrSif_Add(QWidget *parent)
{
    // The add stops here with -1 before a list is opened if these tables can't be ensured.
    if (!ensureMemberTables({u"TABLE321"_s, u"TABLE309"_s, u"TABLE306"_s, u"TABLE305"_s}))
        return -1;
    return addOnOwnList<mp_e_topc1>(u"TABLE301"_s, u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s,
                                    parent);
}

// Both validate and storeRelated read the inputs through here, so the values checked and the
// values written to the payroll rows are gathered alike. Texts are taken as typed, without
// trimming.
MunicipalityValues mp_e_topc1::values() const
{
    const auto text = [this](const char *name) {
        return control<QLineEdit>(QLatin1String(name))->text();
    };
    MunicipalityValues v;
    v.code = text("tdbt_opc_sif");
    v.name = text("tdbt_opc_naz");
    v.stateCode = text("tdbt_opc_drzsif");
    v.rsmCode = text("tdbt_opc_rsmsif");
    v.joppdCode = text("tdbt_opc_joppdsif");
    v.lowerRate = numberOf(control<common::NumberInput>(u"tdbn_opc_porst1"_s));
    v.higherRate = numberOf(control<common::NumberInput>(u"tdbn_opc_porst2"_s));
    v.surtax = numberOf(control<common::NumberInput>(u"tdbn_opc_prz"_s));
    v.account = text("tdbt_opc_zrn");
    v.iban = text("tdbt_opc_iban");
    v.note = text("tdbt_opc_nap");
    v.inactive = control<QCheckBox>(u"chkb_opc_akt"_s)->isChecked();
    return v;
}

void mp_e_topc1::applyStateCode()
{
    const QString code = control<QLineEdit>(u"tdbt_opc_drzsif"_s)->text().trimmed();
    // Only a code of exactly three characters, after trimming, is used: while "123" is being
    // typed, "1" and "12" change nothing and "123" sets both codes. Countries 2 and 3 get no
    // derived codes.
    if (code.size() != 3 || !neitherCountry2Nor3(m_rules.installationCountry))
        return;
    control<QLineEdit>(u"tdbt_opc_rsmsif"_s)->setText(rsmCode(code));
    control<QLineEdit>(u"tdbt_opc_joppdsif"_s)->setText(joppdCode(code));
}

void mp_e_topc1::applyAccount()
{
    auto *iban = control<QLineEdit>(u"tdbt_opc_iban"_s);
    const QString account = control<QLineEdit>(u"tdbt_opc_zrn"_s)->text();
    // An IBAN already there is kept; only an empty one is filled. The account's validity is tested
    // last but before the conversion, so ibanFromAccount gets no malformed account.
    if (iban->text().isEmpty() && !account.isEmpty() && m_rules.installationCountry == 1 &&
        isValidAccount(account))
        iban->setText(ibanFromAccount(account));
}

core::Validation mp_e_topc1::validate() const
{
    return validateMunicipality(values(), m_rules);
}

void mp_e_topc1::clearInputs()
{
    RecordEditor::clearInputs();
    // The rows kept from the last municipality must go, or saving a new one would hand over
    // another's companions.
    m_companions.reset();
    // The rates start as a visible 0 instead of blank, which values() would read as 0 anyway.
    for (const QString &rate : {u"tdbn_opc_porst1"_s, u"tdbn_opc_porst2"_s, u"tdbn_opc_prz"_s})
        control<common::NumberInput>(rate)->setValue(core::Decimal());
    // Both buttons are there just for adding, and only where the state code also derives the other
    // codes. The mode is read now, so it must be set before the inputs are cleared.
    const bool fillers =
        mode() == common::EditorMode::Add && neitherCountry2Nor3(m_rules.installationCountry);
    control<QPushButton>(u"cmdb_opc_odaberite_opcinu"_s)->setVisible(fillers);
    control<QPushButton>(u"cmdb_opc_odaberite_drzavu"_s)->setVisible(fillers);
}

void mp_e_topc1::loadInputs(const core::Recordset &list)
{
    // The base goes first, since what follows tests and partly replaces the texts it has loaded.
    RecordEditor::loadInputs(list);
    // One missing code is enough, and applyStateCode then sets both. If the state code isn't three
    // characters long, both stay as loaded.
    if (control<QLineEdit>(u"tdbt_opc_rsmsif"_s)->text().isEmpty() ||
        control<QLineEdit>(u"tdbt_opc_joppdsif"_s)->text().isEmpty())
        applyStateCode();
    // The payroll rows, not the copies in the register, decide the rates shown.
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without a database the register's own rates remain on screen.
    if (!db)
        return;
    const QString code = list.text(u"ODTOPC_SIF"_s);
    // Reset before the mode test, so a read that fails or isn't made leaves nothing from an
    // earlier row.
    m_companions.reset();
    if (mode() == common::EditorMode::Edit || mode() == common::EditorMode::ShiftEdit) {
        // Unreadable now, the save finds out and says so.
        core::Result<CompanionsAsRead> read = readCompanions(*db, code);
        if (read)
            m_companions = read.value();
    }
    const PayrollRates rates = payrollRates(*db, code);
    // Going through float drops the digits a widened single precision value gains: 23.6 held as a
    // float is 23.60000038 as a double, and the shortest decimal that names that float is 23.6
    // again.
    const auto show = [this](const QString &name, double value) {
        control<common::NumberInput>(name)->setValue(
            core::Decimal::fromFloatShortest(float(value)));
    };
    // The lower rate decides for the pair. If it is missing, both rates and the note keep the
    // register's values; if it is there, a missing higher rate shows as 0. An empty payroll note
    // doesn't wipe the register's note.
    if (rates.lowerRate) {
        show(u"tdbn_opc_porst1"_s, *rates.lowerRate);
        show(u"tdbn_opc_porst2"_s, rates.higherRate.value_or(0));
        if (!rates.note.isEmpty())
            control<QLineEdit>(u"tdbt_opc_nap"_s)->setText(rates.note);
    }
    // The surtax is judged apart from the two rates, so either can come from payroll without the
    // other.
    if (rates.surtax)
        show(u"tdbn_opc_prz"_s, *rates.surtax);
}

core::Status mp_e_topc1::storeRelated(core::Recordset &list)
{
    Q_UNUSED(list)
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // A failure is returned here rather than success, so the missing payroll rows can't pass for
    // stored ones.
    if (!db)
        return core::Failure{u"Podatak se ne može spremiti."_s,
                             u"Nije otvorena baza podataka firme."_s};
    // The pointer is null when no companions were kept, as on adding or after a failed read. It
    // points into this editor's member, so it is good for the length of the call.
    return storeMunicipalityCompanions(*db, values(), m_rules,
                                       m_companions ? &*m_companions : nullptr);
}

} // namespace zorvu::masterdata
