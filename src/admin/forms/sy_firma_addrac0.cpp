#include "sy_firma_addrac0.h"

#include "sy_firma_addrac1.h"

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

common::RegisterSpec accountListSpec()
{
    return {
        .name = u"sy_firma_addrac0"_s,
        .caption = u"Dodatni računi..."_s,
        .columns = {masterdata::listColumn(u"Banka"_s, u"DZRN_BAN"_s, 2400),
                    masterdata::listColumn(u"Račun"_s, u"DZRN_ZRN"_s, 2800),
                    masterdata::listColumn(u"IBAN"_s, u"DZRN_IBAN"_s, 3000)},
        .widthTwips = 10800,
        .heightTwips = 5400,
        .toolbar = {},
        .placement = common::FormPlacement::TopRight,
        .fitsMainWindow = false,
    };
}

} // namespace

sy_firma_addrac0::sy_firma_addrac0(core::Recordset &list, const QString &owner,
                                   StoredAccounts stored, QWidget *parent)
    : RegisterForm(accountListSpec(), list, parent)
    , m_owner(owner)
    , m_stored(std::move(stored))
{
    if (core::AppServices::exists() && core::app().settings.DcfgNzpIban == 1) {
        common::DataGridColumn account = grid()->column(1);
        account.visible = false;
        grid()->setColumn(1, account);
    }
    wireOkCancel(addSideButton(u"cmdb_uredu"_s, u"&U redu"_s),
                 addSideButton(u"cmdb_odustani"_s, u"&Odustani"_s));
}

void sy_firma_addrac0::Form_Init(const QString &pvar_par, QWidget *parent)
{
    common::runFormEntry(u"sy_firma_addrac0"_s, u"Form_Init"_s, [&] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return;
        core::Recordset list;
        StoredAccounts stored;
        if (!makeCompanyAccountList(list)) {
            common::reportFailure({u"Računi nisu pročitani."_s, list.lastError().description},
                                  u"TmpRsDzrn"_s, u"sy_firma_addrac0"_s);
        } else if (core::Result<StoredAccounts> read = loadCompanyAccounts(*db, pvar_par, list);
                   !read) {
            common::reportFailure(read.failure(), u"LoadAccounts"_s, u"sy_firma_addrac0"_s);
        } else {
            stored = read.value();
        }
        sy_firma_addrac0 form(list, pvar_par, stored, parent);
        form.exec();
    });
}

std::unique_ptr<common::RecordEditor> sy_firma_addrac0::createEditor()
{
    return std::make_unique<sy_firma_addrac1>(this);
}

bool sy_firma_addrac0::deleteCurrentRow()
{
    if (list().recordCount() == 0)
        return false;
    return RegisterForm::deleteCurrentRow();
}

bool sy_firma_addrac0::SaveAccounts()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    const QString login = core::app().user.SessionUserLogin;
    if (!report(saveCompanyAccounts(*db, m_owner, list(), m_stored, login), u"SaveAccounts"_s))
        return false;
    accept();
    return true;
}

} // namespace zorvu::admin
