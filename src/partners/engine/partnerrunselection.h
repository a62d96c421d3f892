#pragma once

#include <ledger/engine/openitems.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

namespace zorvu::core {
class SyLibClsDataBase;
}

// What the statements and reminders share of choosing their partners and accounts.
namespace zorvu::partners {

// The condition on PART that a partner has a ledger line: of the working year, and of the year
// before while `openingOption` is not -1 (the year has no opening balance), each by EXISTS over
// the year's table where the company has it; "1 = 0" when it has neither. Nothing is written.
QString ledgerActivityCondition(core::SyLibClsDataBase &db,
                                const ledger::OpenItemsSettings &settings, int openingOption);

// The accounts kept by partner (FKON_ANA 1) in account order: `account` alone with `oneAccount`,
// else all of them. Fails with the database's error.
core::Result<QStringList> partnerAccounts(core::SyLibClsDataBase &db,
                                          const ledger::OpenItemsSettings &settings,
                                          bool oneAccount, const QString &account);

// The checks of a run's "&U redu", in their order: the partner range's codes and the account
// (each check shows its own message; the problem's message is then empty, the field the
// input's name) and the date ("Datum mora biti popunjen!").
core::Validation validatePartnerRun(bool partnerRange, const QString &partnerFrom,
                                    const QString &partnerTo, bool oneAccount,
                                    const QString &account, const QDate &asOf);

} // namespace zorvu::partners
