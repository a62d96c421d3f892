#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

// The rules of the partner editor (mp_e_part1): how its drop-downs turn into PART values and
// back, the contract numbers, the checks of a save, the next code of a new partner and the
// rewrite of a partner's bank accounts and delivery addresses from the editor's work sets.
namespace zorvu::partners {

// --- Drop-downs and the values they stand for ---------------------------------------------
// Positions count from 0; -1 is "no item chosen".

// PART_RSUSTAV: stored position + 1; a stored 0, null or negative shows the first system.
int rebateSystemPosition(const QVariant &stored);
int rebateSystemValue(int position);
// PART_RGRU: stored position + 1; no group chosen stores 0.
int discountGroupPosition(const QVariant &stored, int count);
int discountGroupValue(int position);
// PART_ISTA: the item whose first character is the stored letter, else the blank item (0).
int statusPosition(const QStringList &items, const QString &stored);
QString statusValue(const QString &item);
// PART_WEBTIP: "M" the first item, "V" the second, anything else none; stored as the
// upper-cased first character of the item, empty when none is chosen.
int webTypePosition(const QString &stored);
QString webTypeValue(const QString &item);
// PART_RACDUGTIP: "1" the due debt, "2" the open debt; stored as "1" or "2".
int debtKindPosition(const QString &stored);
QString debtKindValue(int position);
// PART_RACDUGKON: the item whose first ten characters are the stored account, else "<Svi>"
// (position 0); stored as the item's text.
int debtAccountPosition(const QStringList &items, const QString &stored);
// PART_OTPAD_PARSTR: 1 or less a legal person, 2 a natural person, null neither.
enum class PersonKind { None, Legal, Natural };
PersonKind personKindOf(const QVariant &stored);
int personKindValue(PersonKind kind);
// PART_OTPAD_POOBRT: 2 the craft (position 1), anything else the legal person (position 0).
int craftPosition(const QVariant &stored);
int craftValue(int position);

// --- Contract numbers ---------------------------------------------------------------------
// PART_BUGO holds the contract number alone, or the number blank-padded or cut to 20
// characters, "|" and the further numbers; these are cut so the whole fits 255 characters.
struct ContractNumbers
{
    QString number;
    QString further; // joined by "|"
};
QString packContractNumbers(const ContractNumbers &numbers);
ContractNumbers unpackContractNumbers(const QString &stored);

// --- Codes --------------------------------------------------------------------------------
// The settings a partner code follows (DCFG_TRG_*), and the partner list's kind filter when
// the list is open (-1 when it is not).
struct PartnerCodeRules
{
    bool numeric = false; // DCFG_TRG_TIPSIFPAR 2
    int length = 0;       // DCFG_TRG_LENSIFPAR; 0 any
    QString lower{};      // DCFG_TRG_MINSIFPAR
    QString upper{};      // DCFG_TRG_MAXSIFPAR
    int customerProfile = 0;
    int kindFilter = -1;
};
PartnerCodeRules currentPartnerCodeRules(int kindFilter);

// The proposed code of a new partner: the highest code in range counted up (numeric codes by
// their value; on the server only codes of digits alone, of the fixed length when one is
// set), else "1" or "0001", or the lower bound when one is set. Never fails: a statement that
// cannot run gives the default.
QString GetNextPartnerCode(core::SyLibClsDataBase &db, const PartnerCodeRules &rules);

// --- The save's checks --------------------------------------------------------------------
struct PartnerCheckRules
{
    int installationCountry = 1; // DCFG_DRZ
    QString businessYear{};
    bool oibCheckOff = false;   // DCFG_TRG_PAR_OIB 1
    bool wasteRegister = false; // SCFG TRGOTPAD 1
    PartnerCodeRules code{};
};
PartnerCheckRules currentPartnerCheckRules();

// What the checks read of the editor's inputs.
struct PartnerSaveInput
{
    bool adding = true;
    QString code{};
    QString country{};
    QString oib{};
    QString registration{};
    QString vatNumber{};
    QString account{};
    QString iban{};
    QString line{};
    bool invoiceMessage = false;
    QString messageCode{};
    bool webLogin = false;
    QString webUser{};
    PersonKind wastePerson = PersonKind::None;
    int activityKind = 0;
    QString nkdCode{};
    QString municipality{};
};

// The country a partner is stored with: "HRV" and an empty one become "HR".
QString normalizedCountry(const QString &country);
// The 7-digit bank code and the 10-digit account at their places, each with its check digit.
bool domesticAccountValid(const QString &account);
// A Croatian IBAN: 21 characters, "HR" (blanks ignored) and the remainder 1.
bool domesticIbanValid(const QString &iban);

// Asks a question with Yes and No; true for Yes.
using PartnerQuestion = std::function<bool(const QString &question)>;
// The question through the message service (exclamation, the program's title).
bool askThroughMessages(const QString &question);

// The checks of a partner's save in their fixed order; the first refusal names its PART field
// (its message empty where a code check has shown its own, or a question was answered No).
// The write right and the duplicate code of a new partner are the editor kit's. Reads only.
core::Validation validatePartner(core::SyLibClsDataBase &db, const PartnerSaveInput &input,
                                 const PartnerCheckRules &rules, const PartnerQuestion &ask);

// --- Bank accounts and delivery addresses -------------------------------------------------
// Fresh in-memory work sets: DZRN_BAN, DZRN_ZRN, DZRN_IBAN; the seventeen DAOT fields.
bool makeAccountWorkSet(core::Recordset &set);
bool makeAddressWorkSet(core::Recordset &set);
// Fills fresh work sets with the partner's stored rows in key order.
core::Status loadPartnerWorkSets(core::SyLibClsDataBase &db, const QString &code,
                                 core::Recordset &accounts, core::Recordset &addresses);

// The partner's own address as the one delivery address "001".
struct DefaultAddress
{
    QString name{}, description{}, street{}, country{}, postcode{}, place{}, phone{}, fax{},
        contact{};
};

// Rewrites the partner's stored DZRN and DAOT rows from the work sets (accounts by bank,
// addresses by code): the n-th stored row in key order takes the n-th work row and keeps its
// AUTOID, surplus stored rows are deleted. An empty address set writes `fallback` as "001".
// Runs on the caller's transaction; the first refused write stops it with a failure.
core::Status writePartnerWorkSets(QSqlDatabase connection, const QString &code, const QString &user,
                                  core::Recordset &accounts, core::Recordset &addresses,
                                  const DefaultAddress &fallback);

// --- Web address and e-mail ---------------------------------------------------------------
// "http://" before the text unless it starts with http:// or https://.
QString webAddressUrl(const QString &text);
QString mailUrl(const QString &text);

} // namespace zorvu::partners
