/*
 * Keeps the rows that belong to a municipality in step with it: its income tax row (ODTPOR), its
 * surtax row (ODTPRZ) and a payment template for each (ODTNZP). The tax rows are found by the code
 * as a number, the templates by a prefix and the code as text, and saving, renaming, deleting and
 * reading rely on these two keys. Snapshots from readCompanions go into
 * storeMunicipalityCompanions, which then refuses rows that changed in between. Deletion runs in
 * its own transaction, while storing opens none, so the caller's must span it if the rows are to
 * stand or fall together.
 */
#include "municipalities.h"

#include "keyedrow.h"

#include <common/engine/controldigits.h>

#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// A statement that failed: a lock another workstation held too long and a lost link say so
// in their own words, anything else is `userText`; the statement leads the detail.
core::Failure municipalityStatementFailure(const core::SqlStatement &q, const QString &sql,
                                           const QString &userText)
{
    core::Failure failure = q.failure(userText);
    failure.detail = sql + u": "_s + failure.detail;
    return failure;
}

// Whether a companion row stands as the editor read it: a row that came or went since the
// editor loaded the municipality fails the save. Without `asRead` nothing is checked.
core::Status companionStillAsRead(bool existsNow, const core::RowSnapshot *asRead,
                                  const QString &what)
{
    // An empty snapshot records that there was no row at the read. A row that exists now with an
    // empty snapshot was added since; no row now with a filled snapshot means it was deleted.
    // Changed values are not caught here but by updateAsRead when the row is written.
    if (!asRead || existsNow != asRead->isEmpty())
        return {};
    if (existsNow)
        return core::Failure{core::RowChangedText, what + u": added since the editor read it"_s};
    return core::Failure{core::RowDeletedText, what + u": deleted since the editor read it"_s};
}

namespace su = common::sy_util;

constexpr int Exclamation = 48;
const QString SaveFailed = u"Podatak se ne može spremiti."_s;
const QString DeleteFailed = u"Brisanje nije uspjelo!"_s;

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Compared with the plain digits 0 to 9, because QChar::isDigit would also accept digits of
    // other scripts.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Stored rates are single precision: compare them as the table keeps them.
bool sameRate(const QVariant &stored, double value)
{
    // A stored 0.2 comes back as about 0.200000003, which differs from the double 0.2; narrowing
    // both sides makes them equal and avoids a needless write.
    return float(stored.toDouble()) == float(value);
}

// Blanks must go before an IBAN is cut to 21 characters: a Croatian one written in groups of four
// takes 26, and cutting it first would lose its end.
QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

// The template's code: the prefix and the trimmed municipality code, leading zeros kept.
QString templateCode(const QString &prefix, const QString &code)
{
    return prefix + code.trimmed();
}

// The payer's details, the currency and the user, gathered once per save and shared by the rows it
// writes.
struct Company
{
    QString name, street, place, postcode, account, iban, currency, user;
};

// Without application services every text stays empty, and without a current company the payer's
// details do; the save goes on either way.
Company currentCompany(int year)
{
    Company c;
    if (!core::AppServices::exists())
        return c;
    const auto &app = core::app();
    if (app.CurrentCompany) {
        c.name = app.CurrentCompany->CompanyNaz;
        c.street = app.CurrentCompany->CompanyUli;
        c.place = app.CurrentCompany->CompanyMje;
        c.postcode = app.CurrentCompany->CompanyPtt;
        c.account = app.CurrentCompany->CompanyRac;
        c.iban = app.CurrentCompany->CompanyIban;
    }
    // Croatia took the euro in 2023, so a working year of 2022 gives HRK and 2023 gives the
    // configured currency. Year 0, used when the working year cannot be read, also gives HRK.
    c.currency = year >= 2023 ? app.settings.DcfgVal : u"HRK"_s;
    c.user = app.user.SessionUserLogin;
    return c;
}

// A new payment-order template of the municipality, or the account of an existing one.
core::Status storeTemplate(core::SyLibClsDataBase &db, const MunicipalityValues &v,
                           const Company &company, bool incomeTax,
                           const core::RowSnapshot *asRead = nullptr)
{
    const QString key = templateCode(incomeTax ? u"POR."_s : u"PRZ."_s, v.code);
    core::Recordset rs;
    const core::Result<bool> existed = openKeyedRow(db, rs, u"ODTNZP"_s, u"ODTNZP_SIF"_s, key);
    if (!existed)
        return existed.failure();
    // Checked before anything is written, in the existing and the missing case alike.
    if (const core::Status still =
            companionStillAsRead(existed.value(), asRead, u"ODTNZP "_s + key);
        !still)
        return still;
    // An existing template gets nothing but a new account, so its other fields keep what was
    // edited in them. An empty account in the editor does not erase the stored one.
    if (existed.value()) {
        if (v.account.isEmpty() || rs.text(u"ODTNZP_PZRN"_s) == v.account)
            return {};
        return writeRow(rs, {{u"ODTNZP_PZRN"_s, v.account.left(18)}}, u"ODTNZP "_s + key,
                        SaveFailed, asRead);
    }
    const QString description = incomeTax ? u"POREZ NA DOHODAK"_s : u"PRIREZ POREZA NA DOHODAK"_s;
    // A new template is filled in full, with the ODTNZP_U fields taken from the company and the
    // ODTNZP_P fields from the municipality. Variable texts are cut to a fixed length. The payee's
    // name depends on the tax: with a heading and up to 70 characters for income tax, the bare
    // name up to 30 for surtax.
    const FieldValues values{
        {u"ODTNZP_SIF"_s, key},
        {u"ODTNZP_GRU"_s, incomeTax ? u"POR"_s : u"PRZ"_s},
        {u"ODTNZP_HNZP"_s, 0},
        {u"ODTNZP_VNZP"_s, 1},
        {u"ODTNZP_UNAZ"_s, company.name.left(70)},
        {u"ODTNZP_UADR"_s, company.street.left(70)},
        {u"ODTNZP_UKBR"_s, QString()},
        {u"ODTNZP_UMJE"_s, company.place.left(35)},
        {u"ODTNZP_UPTT"_s, company.postcode.left(16)},
        {u"ODTNZP_UZRN"_s, company.account.left(18)},
        {u"ODTNZP_UIBAN"_s, withoutBlanks(company.iban).left(21)},
        {u"ODTNZP_UDMOD"_s, u"HR"_s},
        {u"ODTNZP_UMOD"_s, u"99"_s},
        {u"ODTNZP_UPNB"_s, QString()},
        {u"ODTNZP_PNAZ"_s,
         incomeTax ? (u"POREZ NA DOHODAK - "_s + v.name).left(70) : v.name.left(30)},
        {u"ODTNZP_PADR"_s, QString()},
        {u"ODTNZP_PKBR"_s, QString()},
        {u"ODTNZP_PMJE"_s, incomeTax ? v.name.left(35) : QString()},
        {u"ODTNZP_PPTT"_s, QString()},
        {u"ODTNZP_PZRN"_s, v.account.left(18)},
        {u"ODTNZP_PIBAN"_s, withoutBlanks(v.iban).left(21)},
        {u"ODTNZP_PDMOD"_s, u"HR"_s},
        {u"ODTNZP_PMOD"_s, u"68"_s},
        {u"ODTNZP_PPNB"_s, u"1880-&OIB&-&JO&"_s},
        {u"ODTNZP_VPNZP"_s, company.currency.left(3)},
        {u"ODTNZP_IZNOS"_s, 0},
        {u"ODTNZP_OPIS"_s, description},
        {u"ODTNZP_OPIS2"_s, QString()},
        {u"ODTNZP_DVAL"_s, QVariant()},
        {u"ODTNZP_SEL"_s, 0},
        {u"ODTNZP_AKT"_s, 0},
        {u"ODTNZP_USR"_s, QString()},
    };
    // No snapshot is passed, as a row that has just been added has no earlier values to compare
    // with.
    return writeRow(rs, values, u"ODTNZP "_s + key, SaveFailed);
}

// The payee block a new income-tax or surtax row starts with.
FieldValues payeeBlock(const QString &prefix, const MunicipalityValues &v,
                       const QString &description)
{
    // The prefix brings its own underscore: "ODTPOR_" and "NZP_PNAZ" give ODTPOR_NZP_PNAZ, so one
    // list serves both tax tables.
    const auto f = [&prefix](const char *name) { return prefix + QLatin1String(name); };
    return {{f("NZP_PNAZ"), v.name.left(70)},
            {f("NZP_PADR"), QString()},
            {f("NZP_PKBR"), QString()},
            {f("NZP_PMJE"), QString()},
            {f("NZP_PPTT"), QString()},
            {f("NZP_PZRN"), v.account.left(18)},
            {f("NZP_PIBAN"), withoutBlanks(v.iban).left(21)},
            {f("NZP_PMOD"), u"68"_s},
            {f("NZP_PBOVD"), u"1880"_s},
            {f("NZP_SOPL"), QString()},
            {f("NZP_OPIS"), description}};
}

// Adds the municipality's income tax row, or brings the rates and the note of an existing one up
// to date. Name, limits, payee and activity flag are set on adding alone and are not touched
// later.
core::Status storeIncomeTax(core::SyLibClsDataBase &db, const MunicipalityValues &v, int number,
                            const MunicipalityRules &rules, const Company &company,
                            const core::RowSnapshot *asRead)
{
    core::Recordset rs;
    const core::Result<bool> existed = openKeyedRow(db, rs, u"ODTPOR"_s, u"ODTPOR_SIF"_s, number);
    if (!existed)
        return existed.failure();
    const QString what = u"ODTPOR "_s + QString::number(number);
    if (const core::Status still = companionStillAsRead(existed.value(), asRead, what); !still)
        return still;
    if (existed.value()) {
        // Only differences are collected. If either rate differs both are written, the note is
        // compared on its own, and an empty list ends without a write.
        FieldValues changes;
        if (!sameRate(rs.value(u"ODTPOR_ST1"_s), v.lowerRate) ||
            !sameRate(rs.value(u"ODTPOR_ST2"_s), v.higherRate))
            changes = {{u"ODTPOR_ST1"_s, v.lowerRate}, {u"ODTPOR_ST2"_s, v.higherRate}};
        if (rs.text(u"ODTPOR_NAP"_s) != v.note)
            changes.push_back({u"ODTPOR_NAP"_s, v.note});
        return changes.empty() ? core::Status{} : writeRow(rs, changes, what, SaveFailed, asRead);
    }
    // From 2025 the lower bracket ends at 5000 a month.
    const int limit = rules.year >= 2025 ? 5000 : 4200;
    // The brackets join at the limit: for 2025 the first runs from 0 to 5000 and the second from
    // 5000 to 999999, for 2024 the border is 4200.
    FieldValues values{{u"ODTPOR_SIF"_s, number},      {u"ODTPOR_NAZ"_s, v.name.left(40)},
                       {u"ODTPOR_ST1"_s, v.lowerRate}, {u"ODTPOR_OD1"_s, 0},
                       {u"ODTPOR_DO1"_s, limit},       {u"ODTPOR_ST2"_s, v.higherRate},
                       {u"ODTPOR_OD2"_s, limit},       {u"ODTPOR_DO2"_s, 999999}};
    // Brackets 3 and 4 are not used, so their rate and both limits, ODTPOR_ST3 to ODTPOR_DO4, are
    // set to 0.
    for (const char *bracket : {"3", "4"})
        for (const char *part : {"ST", "OD", "DO"})
            values.push_back({u"ODTPOR_"_s + QLatin1String(part) + QLatin1String(bracket), 0});
    values.push_back({u"ODTPOR_FST"_s, v.lowerRate});
    // Refers to the template by its key, "POR.021" for code "021". It must be built exactly as
    // storeTemplate builds it, or the reference finds no row.
    values.push_back({u"ODTPOR_NZP"_s, templateCode(u"POR."_s, v.code)});
    const FieldValues payee = payeeBlock(u"ODTPOR_"_s, v, u"POREZ NA DOHODAK"_s);
    values.insert(values.end(), payee.begin(), payee.end());
    values.push_back({u"ODTPOR_NAP"_s, v.note});
    values.push_back({u"ODTPOR_AKT"_s, v.inactive ? 1 : 0});
    values.push_back({u"ODTPOR_USR"_s, company.user.left(20)});
    return writeRow(rs, values, what, SaveFailed);
}

// Follows the same path as the income tax row, but an existing row has just its rate compared and
// written.
core::Status storeSurtax(core::SyLibClsDataBase &db, const MunicipalityValues &v, int number,
                         const Company &company, const core::RowSnapshot *asRead)
{
    core::Recordset rs;
    const core::Result<bool> existed = openKeyedRow(db, rs, u"ODTPRZ"_s, u"ODTPRZ_SIF"_s, number);
    if (!existed)
        return existed.failure();
    const QString what = u"ODTPRZ "_s + QString::number(number);
    if (const core::Status still = companionStillAsRead(existed.value(), asRead, what); !still)
        return still;
    if (existed.value()) {
        if (sameRate(rs.value(u"ODTPRZ_STO"_s), v.surtax))
            return {};
        return writeRow(rs, {{u"ODTPRZ_STO"_s, v.surtax}}, what, SaveFailed, asRead);
    }
    FieldValues values{{u"ODTPRZ_SIF"_s, number},
                       {u"ODTPRZ_NAZ"_s, v.name.left(40)},
                       {u"ODTPRZ_STO"_s, v.surtax},
                       {u"ODTPRZ_NZP"_s, templateCode(u"PRZ."_s, v.code)}};
    const FieldValues payee = payeeBlock(u"ODTPRZ_"_s, v, u"PRIREZ POREZA NA DOHODAK"_s);
    values.insert(values.end(), payee.begin(), payee.end());
    values.push_back({u"ODTPRZ_AKT"_s, v.inactive ? 1 : 0});
    values.push_back({u"ODTPRZ_USR"_s, company.user.left(20)});
    return writeRow(rs, values, what, SaveFailed);
}

// Binds the values in list order, so they must stand in the order of the question marks. A
// statement that matches no row still counts as success.
core::Status runStatement(core::SyLibClsDataBase &db, const QString &sql,
                          const QVariantList &values, const QString &userText)
{
    core::SqlStatement q(db);
    if (!q.prepare(sql))
        return municipalityStatementFailure(q, sql, userText);
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        return municipalityStatementFailure(q, sql, userText);
    return {};
}

// The templates of a renamed municipality and the references to them follow its code.
core::Status renameTemplates(core::SyLibClsDataBase &db, const QString &oldCode,
                             const QString &newCode)
{
    // Runs as the rename step of municipalityCodeChange. A municipality without templates passes,
    // since updating no rows is not a failure.
    const QString failed = u"Promjena šifre nije uspjela!"_s;
    for (const QString &prefix : {u"POR."_s, u"PRZ."_s}) {
        const QString from = templateCode(prefix, oldCode);
        const QString to = templateCode(prefix, newCode);
        if (const core::Status step = runStatement(
                db, u"UPDATE ODTNZP SET ODTNZP_SIF = ? WHERE ODTNZP_SIF = ?"_s, {to, from}, failed);
            !step)
            return step;
        // The prefix picks the table holding the reference. Renaming "021" to "035" turns POR.021
        // into POR.035 in ODTNZP and then in ODTPOR_NZP, and does the same for PRZ. with
        // ODTPRZ_NZP.
        const QString table = prefix == u"POR."_s ? u"ODTPOR"_s : u"ODTPRZ"_s;
        const QString field = table + u"_NZP"_s;
        if (const core::Status step = runStatement(db,
                                                   u"UPDATE "_s + table + u" SET "_s + field +
                                                       u" = ? WHERE "_s + field + u" = ?"_s,
                                                   {to, from}, failed);
            !step)
            return step;
    }
    return {};
}

} // namespace

// A state code of three digits and its control digit make the 4 characters that
// validateMunicipality asks for.
QString rsmCode(const QString &stateCode)
{
    return stateCode + su::GetMod11ControlDigit(stateCode);
}

// The same digits behind a leading 0, which gives the 5 characters required of this code.
QString joppdCode(const QString &stateCode)
{
    return u"0"_s + stateCode + su::GetMod11ControlDigit(stateCode);
}

QString budgetAccount(const QString &stateCode)
{
    // With state code 133 the digits are 171331200; the control digit makes them ten, so the
    // result has the 7-10 form that isValidAccount expects.
    const QString digits = u"17"_s + stateCode + u"1200"_s;
    return u"1001005-"_s + digits + su::GetControlDigitFull(digits);
}

QString ibanFromAccount(const QString &account)
{
    // Takes characters 0 to 6 and 8 to 17, leaving out the hyphen at position 7; the 17 digits are
    // what a Croatian IBAN holds after its country code and check digits.
    return su::MakeIban(account.mid(0, 7) + account.mid(8, 10));
}

bool isValidAccount(const QString &account)
{
    // Cutting before the length is known does no harm, since mid on a short text gives a shorter
    // or empty one.
    const QString bank = account.mid(0, 7);
    const QString number = account.mid(8, 10);
    // The length test must stay first, because at(7) is out of range on a shorter text. Bank and
    // account number each carry their own control digit as the last character.
    return account.size() == 18 && account.at(7) == u'-' && allDigits(bank) && allDigits(number) &&
           su::GetControlDigit(bank) == bank.right(1) &&
           su::GetControlDigit(number) == number.right(1);
}

// The key of the tax rows: "021" and "21" both give 21, while their templates differ because
// templateCode keeps the zeros. Blank, signed or longer than four digits gives no number, so the
// result lies between 0 and 9999.
std::optional<int> municipalityNumber(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (!allDigits(trimmed) || trimmed.size() > 4)
        return std::nullopt;
    return trimmed.toInt();
}

// Gathers what the checks and the save need from the settings and the current company. Without
// application services the defaults of MunicipalityRules stand.
MunicipalityRules currentMunicipalityRules()
{
    MunicipalityRules rules;
    if (!core::AppServices::exists())
        return rules;
    const auto &app = core::app();
    rules.installationCountry = app.settings.DcfgDrz;
    rules.accountShown = app.settings.DcfgNzpIban != 1;
    rules.surtaxRows = app.settings.JoppdFormVersion != 2;
    // A working year that cannot be read becomes 0, which later counts as before 2023 and 2025:
    // the currency is HRK and the limit 4200.
    if (app.CurrentCompany)
        rules.year = core::parseWorkingYear(app.CurrentCompany->CompanyGod.trimmed()).value_or(0);
    return rules;
}

// Reports the first problem found, so the order decides which field the user is sent to. The codes
// are required, while an empty account or IBAN passes.
core::Validation validateMunicipality(const MunicipalityValues &v, const MunicipalityRules &rules)
{
    const auto problem = [](const char *field, const QString &message) {
        return core::FieldProblem{QLatin1String(field), message, Exclamation};
    };
    if (v.code.trimmed().isEmpty())
        return problem("ODTOPC_SIF", u"Šifra općine mora biti popunjena!"_s);
    if (!municipalityNumber(v.code))
        return problem("ODTOPC_SIF", u"Šifra općine mora biti broj!"_s);
    if (v.stateCode.trimmed().isEmpty())
        return problem("ODTOPC_DRZSIF", u"Državna šifra općine mora biti popunjena!"_s);
    if (v.rsmCode.trimmed().size() != 4)
        return problem("ODTOPC_RSMSIF", u"R-Sm šifra općine mora biti popunjena!"_s);
    if (v.joppdCode.trimmed().size() != 5)
        return problem("ODTOPC_JOPPDSIF", u"JOPPD šifra općine mora biti popunjena!"_s);
    // The account is checked only where it is shown, so that the user is not stopped by a field
    // that cannot be seen.
    if (rules.accountShown && rules.installationCountry != 2 && !v.account.isEmpty() &&
        !isValidAccount(v.account))
        return problem("ODTOPC_ZRN", u"Broj žiro-računa nije dobro upisan."_s);
    // The exemptions differ: country setting 2 skips both checks, 3 skips the IBAN check alone.
    if (rules.installationCountry != 2 && rules.installationCountry != 3 && !v.iban.isEmpty() &&
        !su::IsCroatianIban(v.iban))
        return problem("ODTOPC_IBAN", u"IBAN nije dobro upisan."_s);
    return std::nullopt;
}

core::Result<CompanionsAsRead> readCompanions(core::SyLibClsDataBase &db, const QString &code)
{
    CompanionsAsRead read;
    // Kept so that the save can tell whether the snapshots belong to the code being stored.
    read.code = code;
    const auto snapshotOf = [&db](const QString &table, const QString &keyField,
                                  const QVariant &key, core::RowSnapshot &into) -> core::Status {
        core::Recordset rs;
        // Opened without adding, so a missing row leaves the snapshot empty, which
        // companionStillAsRead takes as "no row then".
        const core::Result<bool> existed = openKeyedRow(db, rs, table, keyField, key, false);
        if (!existed)
            return existed.failure();
        if (existed.value())
            into = rs.snapshot();
        return {};
    };
    // A code that is not a number cannot have tax rows, but the templates are keyed by text and
    // are still read.
    if (const std::optional<int> number = municipalityNumber(code)) {
        if (const core::Status s =
                snapshotOf(u"ODTPOR"_s, u"ODTPOR_SIF"_s, *number, read.incomeTax);
            !s)
            return s.failure();
        if (const core::Status s = snapshotOf(u"ODTPRZ"_s, u"ODTPRZ_SIF"_s, *number, read.surtax);
            !s)
            return s.failure();
    }
    if (const core::Status s = snapshotOf(u"ODTNZP"_s, u"ODTNZP_SIF"_s,
                                          templateCode(u"POR."_s, code), read.incomeTaxTemplate);
        !s)
        return s.failure();
    if (const core::Status s = snapshotOf(u"ODTNZP"_s, u"ODTNZP_SIF"_s,
                                          templateCode(u"PRZ."_s, code), read.surtaxTemplate);
        !s)
        return s.failure();
    return read;
}

// Stores the income tax row and its template, then the surtax pair. The first failure ends the
// work, and the steps after it do not run.
core::Status storeMunicipalityCompanions(core::SyLibClsDataBase &db,
                                         const MunicipalityValues &values,
                                         const MunicipalityRules &rules,
                                         const CompanionsAsRead *asRead)
{
    // Tested here as well, because the tax rows cannot be keyed without a number, whether or not
    // the values were validated before.
    const std::optional<int> number = municipalityNumber(values.code);
    if (!number)
        return core::Failure{u"Šifra općine mora biti broj!"_s, values.code, 0, Exclamation};
    // What was read for another code says nothing of this one's rows.
    if (asRead && asRead->code != values.code)
        asRead = nullptr;
    // Takes a member pointer and returns that snapshot's address, or null when there are none,
    // which switches the comparison off for that row.
    const auto read = [asRead](core::RowSnapshot CompanionsAsRead::*row) {
        return asRead ? &(asRead->*row) : nullptr;
    };
    const Company company = currentCompany(rules.year);
    if (const core::Status s =
            storeIncomeTax(db, values, *number, rules, company, read(&CompanionsAsRead::incomeTax));
        !s)
        return s;
    if (const core::Status s =
            storeTemplate(db, values, company, true, read(&CompanionsAsRead::incomeTaxTemplate));
        !s)
        return s;
    // When the settings call for no surtax rows, existing ones are left as they are, neither
    // changed nor deleted.
    if (!rules.surtaxRows)
        return {};
    if (const core::Status s =
            storeSurtax(db, values, *number, company, read(&CompanionsAsRead::surtax));
        !s)
        return s;
    return storeTemplate(db, values, company, false, read(&CompanionsAsRead::surtaxTemplate));
}

// Looks for payroll employees who carry the code in either of two fields. One hit is enough, so
// only the first row is fetched.
core::Result<bool> municipalityInUse(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    const QString sql = u"SELECT ODTDJE_SIF FROM ODTDJE WHERE ODTDJE_OPC = ? OR "
                        u"ODTDJE_ORSOPC = ?"_s;
    const QString key = core::boundKey(code, 3);
    if (!q.prepare(sql))
        return municipalityStatementFailure(q, sql, DeleteFailed);
    // Bound twice, once for each question mark.
    q.addBindValue(key);
    q.addBindValue(key);
    if (!q.exec())
        return municipalityStatementFailure(q, sql, DeleteFailed);
    return q.next();
}

// Removes the tax rows and templates before the municipality itself. A failed step returns before
// the commit, so the deletions are not kept.
core::Status deleteMunicipality(core::SyLibClsDataBase &db, const QString &code,
                                const QVariant &autoId)
{
    const std::optional<int> number = municipalityNumber(code);
    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return core::transactionStepFailure(db.Connection(), DeleteFailed);
    const auto run = [&db](const QString &sql, const QVariant &value) {
        return runStatement(db, sql, {value}, DeleteFailed);
    };
    // Without a number there are no tax rows to find; the templates and the municipality are still
    // deleted.
    if (number) {
        if (const core::Status s = run(u"DELETE FROM ODTPOR WHERE ODTPOR_SIF = ?"_s, *number); !s)
            return s;
        if (const core::Status s = run(u"DELETE FROM ODTPRZ WHERE ODTPRZ_SIF = ?"_s, *number); !s)
            return s;
    }
    for (const QString &prefix : {u"POR."_s, u"PRZ."_s})
        if (const core::Status s =
                run(u"DELETE FROM ODTNZP WHERE ODTNZP_SIF = ?"_s, templateCode(prefix, code));
            !s)
            return s;
    // The row's AUTOID is preferred because it picks exactly the row that was read; the code
    // serves when no AUTOID was given.
    const core::Status row =
        autoId.isValid() && !autoId.isNull()
            ? run(u"DELETE FROM ODTOPC WHERE AUTOID = ?"_s, autoId)
            : run(u"DELETE FROM ODTOPC WHERE ODTOPC_SIF = ?"_s, core::boundKey(code, 3));
    if (!row)
        return row;
    if (!transaction.commit())
        return core::transactionStepFailure(db.Connection(), DeleteFailed);
    return {};
}

// Reads the rates for payroll without reporting errors: a code that is not a number, a missing row
// and a failed read all leave the defaults of PayrollRates in place.
PayrollRates payrollRates(core::SyLibClsDataBase &db, const QString &code)
{
    PayrollRates rates;
    const std::optional<int> number = municipalityNumber(code);
    if (!number)
        return rates;
    core::SqlStatement q(db);
    if (q.prepare(
            u"SELECT ODTPOR_ST1, ODTPOR_ST2, ODTPOR_NAP FROM ODTPOR WHERE ODTPOR_SIF = ?"_s)) {
        q.addBindValue(*number);
        if (q.exec() && q.next()) {
            rates.lowerRate = q.value(0).toDouble();
            rates.higherRate = q.value(1).toDouble();
            rates.note = q.value(2).toString();
        }
    }
    // Read on its own, so the surtax is still found when the income tax row is missing.
    core::SqlStatement s(db);
    if (s.prepare(u"SELECT ODTPRZ_STO FROM ODTPRZ WHERE ODTPRZ_SIF = ?"_s)) {
        s.addBindValue(*number);
        if (s.exec() && s.next())
            rates.surtax = s.value(0).toDouble();
    }
    return rates;
}

// Describes to the code change operation where a municipality's code is stored, which texts to
// show, how to check the codes and what else to rename.
const CodeChangeMember &municipalityCodeChange()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initializers must follow the order in which CodeChangeMember declares its
    // fields.
    static const CodeChangeMember member{
        .form = u"mp_e_topc92"_s,
        .tableCodes = {u"TABLE361"_s, u"TABLE371"_s, u"TABLE381"_s, u"TABLE341"_s, u"TABLE321"_s,
                       u"TABLE309"_s, u"TABLE306"_s, u"TABLE305"_s, u"TABLE301"_s},
        .documents = {{u"ODTPOR"_s, u"ODTPOR_SIF"_s, false, true},
                      {u"ODTPRZ"_s, u"ODTPRZ_SIF"_s, false, true},
                      {u"ODTDJE"_s, u"ODTDJE_OPC"_s, false, false},
                      {u"ODTDJE"_s, u"ODTDJE_ORSOPC"_s, false, false},
                      {u"ODTDJE"_s, u"ODTDJE_POR"_s, false, true},
                      {u"ODTDJE"_s, u"ODTDJE_PRZ"_s, false, true},
                      {u"ODODJE"_s, u"ODODJE_OPC"_s, false, false},
                      {u"ODODJE"_s, u"ODODJE_ORSOPC"_s, false, false},
                      {u"ODODJE"_s, u"ODODJE_POR"_s, false, true},
                      {u"ODODJE"_s, u"ODODJE_PRZ"_s, false, true},
                      {u"ODUDJE"_s, u"ODUDJE_OPC"_s, false, false},
                      {u"ODADJE"_s, u"ODADJE_OPC"_s, false, false},
                      {u"ODSDJE"_s, u"ODSDJE_OPC"_s, false, false}},
        .masterTable = u"ODTOPC"_s,
        .masterKey = u"ODTOPC_SIF"_s,
        .keyWidth = 3,
        .question = u"Ova operacija mijenja šifru općine u svim tabelama tekuće poslovne godine."_s,
        .resultNoun = u"Šifra općine "_s,
        .caption = u"Promjena šifre općine..."_s,
        .oldLabel = u"Stara šifra općine:"_s,
        .newLabel = u"Nova šifra općine:"_s,
        .note = false,
        .check = [](const QString &oldCode, const QString &newCode) -> core::Validation {
            // Both codes must be numbers, since the tax rows are keyed by number. The old one is
            // tested first, and the problem names the input field that holds the wrong code.
            for (const auto &[field, code] : {std::pair{u"tdbt_krit_oldsif"_s, oldCode},
                                              std::pair{u"tdbt_krit_newsif"_s, newCode}})
                if (!municipalityNumber(code))
                    return core::FieldProblem{field, u"Šifra općine mora biti broj!"_s,
                                              Exclamation};
            return std::nullopt;
        },
        .renameCompanions = &renameTemplates,
    };
    return member;
}

} // namespace zorvu::masterdata
