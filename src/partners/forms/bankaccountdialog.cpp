/*
 * Edits one bank account of a partner: bank, account number and IBAN. The specification describes
 * the window to the RecordEditor base, and the constructor then adds the bank picker, the IBAN
 * proposal and the IBAN-only arrangement. Stavka_Add and Stavka_Edit each build a dialog for a
 * single call and pass the recordset on to the base. Validation hands the typed texts and both
 * countries to validateBankAccount.
 */
#include "bankaccountdialog.h"

#include <partners/engine/partnerfields.h>
#include <partners/engine/partnersubrows.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/userrights.h>

#include <core/engine/appservices.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The field entries tie the inputs to the DZRN columns. The constructor and validate look controls
// up by these names, so a name changed here must be changed there too.
common::RecordEditorSpec bankAccountSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_dzrn_ban"_s, .caption = u"Banka"_s, .left = 360, .top = 440, .width = 1800, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_dzrn_ban"_s, .left = 2200, .top = 400, .width = 3000, .height = 315, .field = u"DZRN_BAN"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_dzrn_zrn"_s, .caption = u"Račun"_s, .left = 360, .top = 840, .width = 1800, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_dzrn_zrn"_s, .left = 2200, .top = 800, .width = 3000, .height = 315, .field = u"DZRN_ZRN"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_dzrn_iban"_s, .caption = u"IBAN:"_s, .left = 360, .top = 1240, .width = 1800, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_dzrn_iban"_s, .left = 2200, .top = 1200, .width = 4000, .height = 315, .field = u"DZRN_IBAN"_s, .listOrder = 3},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 3400, .top = 3500, .width = 1370, .height = 450, .listOrder = 4},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 4830, .top = 3500, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_part3"_s,
        .widthTwips = 9600,
        .heightTwips = 4800,
        .layout = layout,
        .module = u"200103"_s,
    };
}

// Read anew at each use; without the program's services the country is 0.
int bankDialogInstallationCountry()
{
    return core::AppServices::exists() ? core::app().settings.DcfgDrz : 0;
}

} // namespace

mp_e_part3::mp_e_part3(const QString &partnerCountry, QWidget *parent)
    : RecordEditor(bankAccountSpec(), parent)
    , m_partnerCountry(partnerCountry)
{
    auto *bank = control<QLineEdit>(u"tdbt_dzrn_ban"_s);
    masterdata::addDropDownButton(bank, [bank] {
        masterdata::pickCode(bank, u"DBAN"_s, u"SELECT * FROM DBAN ORDER BY DBAN_SIF"_s,
                             u"DBAN_SIF"_s, true);
    });
    auto *account = control<QLineEdit>(u"tdbt_dzrn_zrn"_s);
    auto *iban = control<QLineEdit>(u"tdbt_dzrn_iban"_s);
    if (core::AppServices::exists() && core::app().settings.DcfgNzpIban == 1) {
        // IBAN only: the account number stays loaded and written back, out of sight.
        account->setEnabled(false);
        account->hide();
        control(u"lbl_dzrn_zrn"_s)->hide();
        // Moves the IBAN row into the gap: by the layout, the input goes from top 1200 to 800 and
        // its label from 1240 to 840. Hiding a widget keeps its position, so the hidden row can
        // still be measured.
        iban->move(iban->x(), account->y());
        control(u"lbl_dzrn_iban"_s)->move(control(u"lbl_dzrn_zrn"_s)->pos());
    }
    // An empty proposal leaves the IBAN as it is. With the account disabled above, the field
    // cannot take the focus, so no proposal comes from it.
    onFocusLeft(account, [account, iban] {
        const QString proposal =
            proposedIban(account->text(), iban->text(), bankDialogInstallationCountry());
        if (!proposal.isEmpty())
            iban->setText(proposal);
    });
}

int mp_e_part3::Stavka_Add(core::Recordset &prsTMPDZRN, const QString &partnerCountry,
                           QWidget *parent)
{
    mp_e_part3 dialog(partnerCountry, parent);
    // The base must be named: the static function of the same name in this class hides the
    // inherited one.
    return dialog.RecordEditor::Stavka_Add(prsTMPDZRN);
}

int mp_e_part3::Stavka_Edit(core::Recordset &prsTMPDZRN, const QString &partnerCountry,
                            QWidget *parent)
{
    mp_e_part3 dialog(partnerCountry, parent);
    return dialog.RecordEditor::Stavka_Edit(prsTMPDZRN);
}

core::Validation mp_e_part3::validate() const
{
    core::SyLibClsDataBase *db =
        core::AppServices::exists() ? common::sy_util::OpenCompanyDatabase() : nullptr;
    // The bank, account and IBAN checks need the database, so its absence is reported as a problem
    // of the bank field and they are not run.
    if (!db)
        return core::FieldProblem{u"DZRN_BAN"_s, u"Otvaranje baze podataka nije uspjelo!"_s};
    // Reads the controls, so the check sees what is typed now; an account number hidden in
    // IBAN-only mode is still included.
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    return validateBankAccount(*db, {.bank = text(u"tdbt_dzrn_ban"_s),
                                     .account = text(u"tdbt_dzrn_zrn"_s),
                                     .iban = text(u"tdbt_dzrn_iban"_s),
                                     .partnerCountry = m_partnerCountry,
                                     .installationCountry = bankDialogInstallationCountry()});
}

} // namespace zorvu::partners
