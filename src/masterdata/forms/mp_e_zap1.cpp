/*
 * Builds the employee editor from a spec and adds the municipality names, the proposed number and
 * the check. One helper wires both municipality inputs, so each looks up its name on change and
 * offers the same picker. On OK the surname and first name are trimmed in the inputs themselves
 * and then Pohrani takes over; validate reads the inputs as they stand and hands them on as one
 * record.
 */
#include "mp_e_zap1.h"

#include "codeinput.h"

#include <masterdata/engine/employees.h>

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// A control with .parent is placed relative to its tab page: the residence box has top 200
// although the panel starts at 1500. The panel ends at 1500 + 5100 = 6600, which leaves the two
// buttons at 6900 clear below it. .listOrder runs on from the form into the page, 3 to 4, and out
// again to the OK button, 11 to 12. The two labels ending in _naz have no caption because the
// municipality lookup fills them.
common::RecordEditorSpec employeeEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_zap_mb"_s, .caption = u"Šifra*"_s, .left = 360, .top = 260, .width = 2400, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_zap_mb"_s, .left = 2880, .top = 220, .width = 1500, .height = 315, .field = u"DZAP_MB"_s, .format = u"0"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_zap_pre"_s, .caption = u"Prezime*"_s, .left = 360, .top = 660, .width = 2400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zap_pre"_s, .left = 2880, .top = 620, .width = 3000, .height = 315, .field = u"DZAP_PRE"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_zap_ime"_s, .caption = u"Ime*"_s, .left = 360, .top = 1060, .width = 2400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zap_ime"_s, .left = 2880, .top = 1020, .width = 3000, .height = 315, .field = u"DZAP_IME"_s, .listOrder = 3},
        {.kind = K::TabPanel, .name = u"tabs_zap"_s, .left = 120, .top = 1500, .width = 11240, .height = 5100},
        {.kind = K::TabPage, .name = u"tab_opcenito"_s, .caption = u"&Općenito"_s, .parent = u"tabs_zap"_s},
        {.kind = K::Label, .name = u"lbl_zap_mpr"_s, .caption = u"Prebivalište*"_s, .left = 240, .top = 240, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_mpr"_s, .left = 2760, .top = 200, .width = 5000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_MPR"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_zap_zan"_s, .caption = u"Zanimanje*"_s, .left = 240, .top = 640, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_zan"_s, .left = 2760, .top = 600, .width = 5000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_ZAN"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_zap_rmj"_s, .caption = u"Radno mjesto*"_s, .left = 240, .top = 1040, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_rmj"_s, .left = 2760, .top = 1000, .width = 5000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_RMJ"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_zap_tel"_s, .caption = u"Telefon:"_s, .left = 240, .top = 1440, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_tel"_s, .left = 2760, .top = 1400, .width = 5000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_TEL"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_zap_ema"_s, .caption = u"E-mail:"_s, .left = 240, .top = 1840, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_ema"_s, .left = 2760, .top = 1800, .width = 5000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_EMA"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_zap_joppd"_s, .caption = u"Podaci za JOPPD obrazac"_s, .left = 240, .top = 2400, .width = 10500, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"lbl_zap_oib"_s, .caption = u"OIB*"_s, .left = 240, .top = 2840, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_oib"_s, .left = 2760, .top = 2800, .width = 2400, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_OIB"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_zap_opcpre"_s, .caption = u"Općina prebivališta*"_s, .left = 240, .top = 3240, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_opcpre"_s, .left = 2760, .top = 3200, .width = 1100, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_OPCPRE"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_zap_opcpre_naz"_s, .left = 4000, .top = 3240, .width = 6000, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"lbl_zap_opcrad"_s, .caption = u"Općina rada"_s, .left = 240, .top = 3640, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_zap_opcrad"_s, .left = 2760, .top = 3600, .width = 1100, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DZAP_OPCRAD"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_zap_opcrad_naz"_s, .left = 4000, .top = 3640, .width = 6000, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 12},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_zap1"_s,
        .layout = layout,
        .table = u"DZAP"_s,
        .keyField = u"DZAP_MB"_s,
        .duplicateMessage = u"Šifra već postoji u evidenciji!"_s,
        .userField = u"DZAP_USR"_s,
    };
}

// The name must be that of a text box in the layout; the number input has a type of its own and is
// read separately.
QString text(const common::WorkForm &form, const QString &name)
{
    return form.control<QLineEdit>(name)->text();
}

} // namespace

mp_e_zap1::mp_e_zap1(QWidget *parent)
    : RecordEditor(employeeEditorSpec(), parent)
{
    // The inputs and labels come from the layout handed to the base constructor, so they can be
    // looked up by name here.
    wireMunicipality(u"tdbt_zap_opcpre"_s, u"lbl_zap_opcpre_naz"_s);
    wireMunicipality(u"tdbt_zap_opcrad"_s, u"lbl_zap_opcrad_naz"_s);
}

void mp_e_zap1::wireMunicipality(const QString &inputName, const QString &labelName)
{
    auto *input = control<QLineEdit>(inputName);
    auto *label = control<QLabel>(labelName);
    // Runs for text set by code too, so a municipality put in by the program gets its name without
    // a further call. Without a database the label is emptied, so the name of an earlier code does
    // not remain.
    connect(input, &QLineEdit::textChanged, this, [label](const QString &code) {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        label->setText(db ? municipalityName(*db, code) : QString());
    });
    // The last callback reads the input when it is called, not now, and is true only while the
    // input is empty.
    attachCodeInput(
        *this, input, [this, input] { pickMunicipality(input); },
        [input] { return input->text().isEmpty(); });
}

// Works on the input it is given, so the same list serves residence and work.
void mp_e_zap1::pickMunicipality(QLineEdit *input)
{
    pickCode(input, u"ODTOPC"_s, u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s, u"ODTOPC_SIF"_s);
}

void mp_e_zap1::clearInputs()
{
    // Must come first, or it would clear the proposed number.
    RecordEditor::clearInputs();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::Result<std::int64_t> next = proposeEmployeeNumber(*db);
    // After a failure the number stays as the base left it and no proposal is filled in.
    if (!next) {
        report(next.failure(), u"Stavka_Add"_s);
        return;
    }
    control<common::NumberInput>(u"tdbn_zap_mb"_s)->setValue(core::Decimal::fromInt(next.value()));
}

core::Validation mp_e_zap1::validate() const
{
    const auto *number = control<common::NumberInput>(u"tdbn_zap_mb"_s);
    // An empty number input counts as a default Decimal, so the check gets a number in either
    // case.
    const core::Decimal value = number->value().value_or(core::Decimal());
    // toLongLong gives 0 for text that is not a whole number, so the value is rounded first: 12.4
    // becomes "12" and then 12, where the text "12.4" would give 0. Phone and e-mail are not
    // handed over, so the check can't object to them. The named members must keep the order of the
    // struct's declaration.
    return validateEmployee({
        .number = value.rounded(0).toString().toLongLong(),
        .surname = text(*this, u"tdbt_zap_pre"_s),
        .firstName = text(*this, u"tdbt_zap_ime"_s),
        .residence = text(*this, u"tdbt_zap_mpr"_s),
        .occupation = text(*this, u"tdbt_zap_zan"_s),
        .workplace = text(*this, u"tdbt_zap_rmj"_s),
        .oib = text(*this, u"tdbt_zap_oib"_s),
        .municipalityOfResidence = text(*this, u"tdbt_zap_opcpre"_s),
        .municipalityOfWork = text(*this, u"tdbt_zap_opcrad"_s),
    });
}

void mp_e_zap1::onOk()
{
    // Writes the trimmed text back, so what Pohrani finds in these two inputs has no outer blanks:
    // "  Ana " becomes "Ana", and a name of blanks only becomes empty. The other texts are left as
    // typed here.
    for (const QString &name : {u"tdbt_zap_pre"_s, u"tdbt_zap_ime"_s}) {
        auto *input = control<QLineEdit>(name);
        input->setText(input->text().trimmed());
    }
    Pohrani();
}

} // namespace zorvu::masterdata
