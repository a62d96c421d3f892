#pragma once

#include <core/engine/fieldproblem.h>

#include <QDate>
#include <QString>
#include <QStringList>

namespace zorvu::core {
class SyLibClsDataBase;
}

// The rules of the partner editor's small dialogs: a bank account and a delivery address of
// the editor's work sets, a note and the extra contract numbers.
namespace zorvu::partners {

// What the bank-account dialog checks: its three inputs, the partner's country in the editor
// and the installation country (DCFG_DRZ).
struct BankAccountInput
{
    QString bank{};
    QString account{};
    QString iban{};
    QString partnerCountry{};
    int installationCountry = 1;
};

// The checks of a bank account in their order: a filled bank code must be in DBAN; for a
// domestic partner (country "HR" or empty, installation country not 2 to 5) a filled account
// needs its two check digits and a filled IBAN must be a Croatian one. Reads only.
core::Validation validateBankAccount(core::SyLibClsDataBase &db, const BankAccountInput &input);

// The code proposed for a new delivery address: the last row's code counted up, "001" for
// the first.
QString nextAddressCode(const QString &lastCode);

// What the delivery-address dialog checks.
struct DeliveryAddressInput
{
    bool adding = true;
    QString partnerCode{};
    QString code{};
    QString name{};
    QStringList workSetCodes{}; // the codes of the editor's work set, the edited row left out
};

// The checks of a delivery address: the code and the name filled; a new code neither stored
// for the partner in DAOT nor already in the editor's work set. Reads only.
core::Validation validateDeliveryAddress(core::SyLibClsDataBase &db,
                                         const DeliveryAddressInput &input);

// The key of a note: the partner code, "_" and the note's date as yyyyMMdd followed by 0000.
QString noteKey(const QString &partnerCode, const QDate &date);

// The contract numbers of the text editor: one a line (CR LF or LF between); an empty line stays as
// an empty number.
QStringList contractNumberLines(const QString &text);

} // namespace zorvu::partners
