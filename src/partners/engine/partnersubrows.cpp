/*
 * Input checks and small text derivations for the rows a partner editor keeps below the partner.
 * The two validators test in a fixed order and return the first problem as a field name, a
 * Croatian text and a message style, or nothing when all is in order. Their look-ups go through
 * rowFound, which binds its values in the order of the question marks. The other functions work on
 * text alone.
 */
#include "partnersubrows.h"

#include "partnereditor.h"

#include <common/engine/textconversion.h>

#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Shared by the proposed code and both sides of the duplicate check, so all of them work with the
// same width.
constexpr int AddressCodeWidth = 10;

// Whether the statement with its bound values finds a row; a failed read counts as found, so
// nothing is stored on a guess.
bool rowFound(core::SyLibClsDataBase &db, const QString &statement, const QVariantList &values)
{
    core::SqlStatement q(db);
    if (!q.prepare(statement))
        return true;
    for (const QVariant &value : values)
        q.addBindValue(value);
    return !q.exec() || q.next();
}

} // namespace

core::Validation validateBankAccount(core::SyLibClsDataBase &db, const BankAccountInput &input)
{
    if (!input.bank.trimmed().isEmpty() &&
        !rowFound(db, u"SELECT DBAN_SIF FROM DBAN WHERE DBAN_SIF = ?"_s,
                  {core::rightTrimmed(input.bank)}))
        return core::FieldProblem{u"DZRN_BAN"_s, u"Šifra banke ne postoji u matičnim podacima!"_s,
                                  core::StyleExclamationOk};
    const QString country = input.partnerCountry.trimmed();
    // Both conditions must hold: with installation country 3 even a partner in "HR" is not
    // domestic, and the account and IBAN go unchecked. The country is compared as written, so "hr"
    // is not domestic either.
    const bool domestic = (input.installationCountry < 2 || input.installationCountry > 5) &&
                          (country.isEmpty() || country == u"HR"_s);
    if (!domestic)
        return std::nullopt;
    if (!input.account.isEmpty() && !domesticAccountValid(input.account))
        return core::FieldProblem{u"DZRN_ZRN"_s, u"Broj žiro-računa nije dobro upisan."_s,
                                  core::StyleExclamationOk};
    if (!input.iban.isEmpty() && !domesticIbanValid(input.iban))
        return core::FieldProblem{u"DZRN_IBAN"_s, u"IBAN nije dobro upisan."_s,
                                  core::StyleExclamationOk};
    return std::nullopt;
}

QString nextAddressCode(const QString &lastCode)
{
    if (lastCode.trimmed().isEmpty())
        return u"001"_s;
    const QString next =
        core::rightTrimmed(common::sy_util::IncrementCode(lastCode, AddressCodeWidth));
    return next.isEmpty() ? u"001"_s : next;
}

core::Validation validateDeliveryAddress(core::SyLibClsDataBase &db,
                                         const DeliveryAddressInput &input)
{
    if (input.code.trimmed().isEmpty())
        return core::FieldProblem{u"DAOT_SIF"_s, u"Šifra mora biti popunjena!"_s,
                                  core::StyleExclamationOk};
    if (input.name.trimmed().isEmpty())
        return core::FieldProblem{u"DAOT_NAZ"_s, u"Naziv mora biti popunjen!"_s,
                                  core::StyleExclamationOk};
    // The duplicate check is for new rows only; an edited address already stored in DAOT would
    // find itself there.
    if (!input.adding)
        return std::nullopt;
    const QString code = core::boundKey(input.code, AddressCodeWidth);
    bool taken = rowFound(db, u"SELECT DAOT_SIF FROM DAOT WHERE DAOT_PAR = ? AND DAOT_SIF = ?"_s,
                          {core::boundKey(input.partnerCode, AddressCodeWidth), code});
    // Both codes go through boundKey with the same width before they are compared, and case is
    // ignored, so "a1" clashes with "A1".
    for (const QString &other : input.workSetCodes)
        taken = taken ||
                core::boundKey(other, AddressCodeWidth).compare(code, Qt::CaseInsensitive) == 0;
    if (taken)
        return core::FieldProblem{u"DAOT_SIF"_s, u"Šifra postoji u evidenciji!"_s, 64};
    return std::nullopt;
}

QString noteKey(const QString &partnerCode, const QDate &date)
{
    // Partner "P12" on 5 March 2024 gives "P12_202403050000". Two notes of one partner on the same
    // day get the same key.
    return core::rightTrimmed(partnerCode) + u'_' + date.toString(u"yyyyMMdd"_s) + u"0000"_s;
}

QStringList contractNumberLines(const QString &text)
{
    // CR LF becomes LF first, otherwise each number but the last would keep a CR at its end. "A",
    // an empty line and "B" give three entries, the middle one empty.
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    return lines.split(u'\n');
}

} // namespace zorvu::partners
