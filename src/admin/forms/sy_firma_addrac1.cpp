#include "sy_firma_addrac1.h"

#include <admin/engine/companydata.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/controldigits.h>
#include <common/engine/userrights.h>

#include <core/engine/appservices.h>

#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

common::RecordEditorSpec accountEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_dzrn_ban"_s, .caption = u"Banka . . . . . . . . . . "_s, .left = 360, .top = 440, .width = 2200, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dzrn_ban"_s, .left = 2600, .top = 400, .width = 4400, .height = 315, .field = u"DZRN_BAN"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_dzrn_zrn"_s, .caption = u"Račun . . . . . . . . . . "_s, .left = 360, .top = 840, .width = 2200, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dzrn_zrn"_s, .left = 2600, .top = 800, .width = 4400, .height = 315, .field = u"DZRN_ZRN"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_dzrn_iban"_s, .caption = u"IBAN: . . . . . . . . . . "_s, .left = 360, .top = 1240, .width = 2200, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dzrn_iban"_s, .left = 2600, .top = 1200, .width = 4400, .height = 315, .field = u"DZRN_IBAN"_s, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 5000, .top = 3600, .width = 1600, .height = 450, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 6700, .top = 3600, .width = 1600, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"sy_firma_addrac1"_s,
        .widthTwips = 9600,
        .heightTwips = 4800,
        .layout = layout,
        .module = u"200103"_s,
    };
}

int accountInstallationCountry()
{
    return core::AppServices::exists() ? core::app().settings.DcfgDrz : 1;
}

} // namespace

sy_firma_addrac1::sy_firma_addrac1(QWidget *parent)
    : RecordEditor(accountEditorSpec(), parent)
{
    auto *bank = control<QLineEdit>(u"tdbt_dzrn_ban"_s);
    auto *account = control<QLineEdit>(u"tdbt_dzrn_zrn"_s);
    auto *iban = control<QLineEdit>(u"tdbt_dzrn_iban"_s);
    for (QLineEdit *line : {bank, account, iban})
        line->setMaxLength(30);
    masterdata::attachCodeInput(*this, bank, [bank] {
        masterdata::pickCode(bank, u"DBAN"_s, u"SELECT * FROM DBAN ORDER BY DBAN_SIF"_s,
                             u"DBAN_SIF"_s, true);
    });
    m_ibanLabelHome = control(u"lbl_dzrn_iban"_s)->pos();
    m_ibanHome = iban->pos();
    if (core::AppServices::exists() && core::app().settings.DcfgNzpIban == 1) {
        // IBAN only: the account stays loaded and written back, out of sight.
        account->setEnabled(false);
        account->hide();
        control(u"lbl_dzrn_zrn"_s)->hide();
        control(u"lbl_dzrn_iban"_s)->move(control(u"lbl_dzrn_zrn"_s)->pos());
        iban->move(iban->x(), account->y());
    }
    onFocusLeft(account, [account, iban] {
        const QString proposal = common::sy_util::ProposedIbanOfGiroAccount(
            account->text(), iban->text(), accountInstallationCountry());
        if (!proposal.isEmpty())
            iban->setText(proposal);
    });
}

core::Validation sy_firma_addrac1::validate() const
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return core::FieldProblem{u"DZRN_BAN"_s, u"Otvaranje baze podataka nije uspjelo!"_s};
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    core::Validation problem =
        validateCompanyAccount(*db, {.bank = text(u"tdbt_dzrn_ban"_s),
                                     .account = text(u"tdbt_dzrn_zrn"_s),
                                     .iban = text(u"tdbt_dzrn_iban"_s),
                                     .installationCountry = accountInstallationCountry()});
    if (problem && problem->field == u"DZRN_ZRN"_s)
        revealAccount();
    return problem;
}

void sy_firma_addrac1::revealAccount() const
{
    auto *account = control<QLineEdit>(u"tdbt_dzrn_zrn"_s);
    if (!account->isHidden() && account->isEnabled())
        return;
    control(u"lbl_dzrn_iban"_s)->move(m_ibanLabelHome);
    control(u"tdbt_dzrn_iban"_s)->move(m_ibanHome);
    control(u"lbl_dzrn_zrn"_s)->show();
    account->setEnabled(true);
    account->show();
}

} // namespace zorvu::admin
