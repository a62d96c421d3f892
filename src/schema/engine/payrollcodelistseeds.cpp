/*
 * Fills the payroll code lists with their built-in rows. The rows come from constants here or from
 * .tsv resources under :/payroll/, and reach the database through a SeedTable opened on the target
 * table. Contributions take a second step: once ODTDOP is written it is read back, and its rows
 * supply the payment-order templates that ODTNZP still lacks. The seeds do not look at the result
 * of a single row, so a true result does not tell how many rows were stored. The list at the end
 * pairs each seed with the name under which the table definitions ask for it.
 */
#include "payrollcodelistseeds.h"

#include "payrollseeds.h"
#include "tableregistry.h"

#include <core/engine/appservices.h>
#include <core/engine/iban.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

// Equals the width of ODTPRI_NAP in the table definition, so a longer note is shortened to fit its
// field. Change both together.
constexpr int kNoteWidth = 255;
// Width to which a template code is padded for the look-up in ODTNZP: "DOP.1" is compared as a key
// of 20 characters.
constexpr int kTemplateCodeWidth = 20;
// The year the templates take the home currency instead of the kuna.
constexpr int kEuroYear = 2023;

// The contributions are paid into accounts of the central bank; their IBAN is made from the
// bank's code and the account.
constexpr char kPayeeBankCode[] = "1001005";

// One built-in row of ODTDOP together with the data its payment order needs. Name, payee and
// description may hold Croatian letters and are read as UTF-8; the template code, account and
// reference start are read as Latin-1 and must stay plain ASCII.
struct Contribution
{
    // Also sets the order in which templates are made, because the rows are read back sorted by
    // it.
    int code;
    const char *name;
    int kind;
    float rate; // per cent
    // Rows with the same code here share one template in ODTNZP; the row with the lowest
    // contribution code supplies its content.
    const char *templateCode;
    const char *payee;
    const char *account; // ten digits, after the bank's code
    const char *referenceStart;
    const char *description;
};

// The two rows of the first pension pillar share their template and differ in code and rate.
constexpr Contribution kContributions[] = {
    {1, "DOPRINOS ZA MIO I STUP", 1, 15, "DOP.1", "DRŽAVNI PRORAČUN REPUBLIKE HRVATSKE",
     "1863000160", "8168", "DOPRINOS ZA MIO I STUP"},
    {2, "DOPRINOS ZA MIO II STUP", 2, 5, "DOP.2",
     "DOPR.ZA  MIROV.OSIG. ZA STAROST NA TEMELJU IND.KAPIT.ŠTEDNJE", "1700036001", "2283",
     "DOPRINOS ZA MIO II STUP"},
    {3, "DOPRINOS ZA MIO I STUP", 1, 20, "DOP.1", "DRŽAVNI PRORAČUN REPUBLIKE HRVATSKE",
     "1863000160", "8168", "DOPRINOS ZA MIO I STUP"},
    {51, "DOPRINOS ZA ZDRAVSTVENO OSIGURANJE", 3, 16.5f, "DOP.51",
     "HRVATSKI ZAVOD ZA ZDRAVSTVENO OSIGURANJE-OBVEZNO ZDRAV. OSIGURANJE", "1550100001", "8486",
     "DOPRINOS ZA ZDRAV. OSIGURANJE"},
};

// The rows are written in this order. The coefficients are floats, like the Single field
// ODTOLA_KFC that receives them.
constexpr struct
{
    int code;
    const char *name;
    float coefficient;
} kTaxAllowances[] = {
    {1, "OSOBNI ODBITAK", 1},
    {11, "UZDRŽAVANI ČLAN", 0.5f},
    {21, "PRVO DIJETE", 0.5f},
    {22, "DRUGO DIJETE", 0.7f},
    {23, "TREĆE DIJETE", 1},
    {24, "ČETVRTO DIJETE", 1.4f},
    {25, "PETO DIJETE", 1.9f},
    {26, "ŠESTO DIJETE", 2.5f},
    {27, "SEDMO DIJETE", 3.2f},
    {28, "OSMO DIJETE", 4},
    {29, "DEVETO DIJETE", 4.9f},
    {30, "DESETO DIJETE", 6},
    {31, "DODATAK ZA INVALIDNOST", 0.3f},
    {32, "DODATAK ZA 100% INVALIDNOST", 1},
};

// A list of the contribution report: a code and its official text, nothing else.
bool seedKindList(SyLibClsDataBase &db, const QString &table)
{
    // The table name also gives the resource and the field names: "ODVOBR" reads
    // :/payroll/ODVOBR.tsv and fills ODVOBR_SIF and ODVOBR_NAZ. A new list therefore needs a
    // resource of the same name with the code first and the text second.
    SeedTable rs(db, table);
    for (const QStringList &row : seedResourceRows(u":/payroll/"_s + table + u".tsv"_s, 2))
        rs.addRow({{table + u"_SIF"_s, row.at(0)}, {table + u"_NAZ"_s, row.at(1)}}, true);
    return true;
}

// The payer side of the templates: the open company, cut to the template's fields.
struct Payer
{
    // These stay empty when no company is open; the templates are then still written, with an
    // empty payer.
    QString name, street, postalCode, place, account, iban;
    QString currency;
};

// Reads the company once, so that all templates of one run get the same payer and currency.
Payer openCompanyPayer()
{
    Payer payer;
    // Set before the early return, so a run without application services still has a currency.
    payer.currency = u"HRK"_s;
    if (!core::AppServices::exists())
        return payer;
    const auto &app = core::app();
    if (const auto *company = app.CurrentCompany.get()) {
        payer.name = company->CompanyNaz.left(70);
        payer.street = company->CompanyUli.left(70);
        payer.postalCode = company->CompanyPtt.left(16);
        payer.place = company->CompanyMje.left(35);
        payer.account = company->CompanyRac.left(18);
        // Removing spaces works in place, hence the copy: the open company keeps its IBAN as
        // entered. Unlike the other fields it is not cut, since a shortened IBAN would be invalid.
        payer.iban = QString(company->CompanyIban).remove(u' ');
        // Year "2022" keeps HRK and "2023" takes the currency from the settings. An empty or
        // non-numeric year converts to 0 and so keeps HRK as well.
        if (company->CompanyGod.trimmed().toInt() >= kEuroYear)
            payer.currency = app.settings.DcfgVal;
    }
    return payer;
}

// Adds the template of one contribution to ODTNZP unless a template of its code is there.
// A look-up or a write that fails leaves the template out and changes nothing.
void addMissingTemplate(SyLibClsDataBase &db, const core::Recordset &contribution,
                        const Payer &payer)
{
    // This code is both the look-up key and the ODTNZP_SIF of the new template, which is how a
    // later contribution with the same code finds it.
    const QString code = contribution.text(u"ODTDOP_NZP"_s);
    // Look-up and insert share this transaction. Only the commit at the end keeps the work; every
    // earlier return leaves the guard uncommitted.
    core::TransactionGuard step(db.Connection());
    core::Recordset templates;
    // The recordset opened for the look-up is also the one that takes the new row, hence the
    // updatable lock type on a query expected to find nothing.
    if (!templates.open(db, u"SELECT * FROM ODTNZP WHERE ODTNZP_SIF = ?"_s,
                        {core::boundKey(code, kTemplateCodeWidth)}, core::LockType::Optimistic) ||
        templates.recordCount() > 0)
        return;
    // Completes the name of a payee field: payee("NAZ") reads ODTDOP_NZP_PNAZ of the current
    // contribution.
    const auto payee = [&](const char *field) {
        return contribution.text(u"ODTDOP_NZP_P"_s + QLatin1String(field));
    };
    // Fields starting with U after the underscore take the payer and those with P the payee, apart
    // from a few such as USR. The reference is put together from the contribution: a start of
    // "8168" gives "8168-&OIB&-&JO&", with both placeholders stored as they stand.
    const std::pair<QString, QVariant> values[] = {
        {u"ODTNZP_SIF"_s, code},
        {u"ODTNZP_GRU"_s, u"DOP"_s},
        {u"ODTNZP_HNZP"_s, 0},
        {u"ODTNZP_VNZP"_s, 1},
        {u"ODTNZP_VPNZP"_s, payer.currency},
        {u"ODTNZP_UNAZ"_s, payer.name},
        {u"ODTNZP_UADR"_s, payer.street},
        {u"ODTNZP_UKBR"_s, u""_s},
        {u"ODTNZP_UPTT"_s, payer.postalCode},
        {u"ODTNZP_UMJE"_s, payer.place},
        {u"ODTNZP_UZRN"_s, payer.account},
        {u"ODTNZP_UIBAN"_s, payer.iban},
        {u"ODTNZP_UDMOD"_s, u"HR"_s},
        {u"ODTNZP_UMOD"_s, u"99"_s},
        {u"ODTNZP_UPNB"_s, u""_s},
        {u"ODTNZP_PNAZ"_s, payee("NAZ")},
        {u"ODTNZP_PADR"_s, payee("ADR")},
        {u"ODTNZP_PKBR"_s, payee("KBR")},
        {u"ODTNZP_PPTT"_s, payee("PTT")},
        {u"ODTNZP_PMJE"_s, payee("MJE")},
        {u"ODTNZP_PZRN"_s, payee("ZRN")},
        {u"ODTNZP_PIBAN"_s, payee("IBAN")},
        {u"ODTNZP_PMOD"_s, payee("MOD")},
        {u"ODTNZP_PDMOD"_s, u"HR"_s},
        // The payer's OIB and the JOPPD form's identifier go in when an order is made.
        {u"ODTNZP_PPNB"_s, payee("BOVD") + u"-&OIB&-&JO&"_s},
        {u"ODTNZP_OPIS"_s, contribution.text(u"ODTDOP_NZP_OPIS"_s)},
        {u"ODTNZP_SEL"_s, 0},
        {u"ODTNZP_AKT"_s, 0},
        {u"ODTNZP_USR"_s, u""_s},
    };
    if (!templates.addNew())
        return;
    // A value its field refuses (a foreign IBAN, a long currency label) leaves that field
    // empty; the template is still written.
    for (const auto &[field, value] : values)
        static_cast<void>(templates.setValue(field, value));
    // A failed update skips the commit, so no partly filled template remains. A failed commit is
    // not reported either, and the caller goes on with the next contribution.
    if (templates.update())
        static_cast<void>(step.commit());
}

} // namespace

// The unnamed parameter is the position text; it keeps its place so that the arguments after it
// line up with the declaration.
bool AddPayrollIncomeTypeRow(SeedTable &rs, int code, const QString &name, int type, int hours,
                             int amount, const QString &amountKind, int performance,
                             float coefficient, int uomr, int uzzs, int reducedContributions,
                             float contributionCoefficient, const QString &,
                             const QString &recipientMark, const QString &receiptMark,
                             const QString &note)
{
    // Fields not listed here, such as ODTPRI_ORSOO or the English and German names, keep the empty
    // values the row starts with.
    return rs.addRow({{u"ODTPRI_SIF"_s, code},
                      {u"ODTPRI_NAZ"_s, name},
                      {u"ODTPRI_TIP"_s, type},
                      {u"ODTPRI_RSAT"_s, hours},
                      {u"ODTPRI_RIZN"_s, amount},
                      {u"ODTPRI_TIZN"_s, amountKind},
                      {u"ODTPRI_RUCI"_s, performance},
                      {u"ODTPRI_KFC"_s, coefficient},
                      {u"ODTPRI_UOMR"_s, uomr},
                      {u"ODTPRI_UZZS"_s, uzzs},
                      {u"ODTPRI_UOZD"_s, reducedContributions},
                      {u"ODTPRI_UOZDKFC"_s, contributionCoefficient},
                      {u"ODTPRI_JOPPD_OZNSPO"_s, recipientMark},
                      {u"ODTPRI_JOPPD_OZNPOD"_s, receiptMark},
                      {u"ODTPRI_NAP"_s, note.left(kNoteWidth)},
                      {u"ODTPRI_AKT"_s, 0},
                      {u"ODTPRI_USR"_s, u"admin"_s},
                      {u"ODTPRI_TIMESTAMP"_s, u""_s}},
                     true);
}

// Nine neighbouring parameters are strings, so the compiler does not notice two swapped arguments;
// check a call against the field list below. The payee's place comes before the address.
bool AddPayrollContributionRow(SeedTable &rs, int code, const QString &name, int kind, float rate,
                               const QString &templateCode, const QString &payeeName,
                               const QString &payeePlace, const QString &payeeAddress,
                               const QString &payeeAccount, const QString &payeeIban,
                               const QString &model, const QString &referenceStart,
                               const QString &purpose, const QString &description)
{
    return rs.addRow({{u"ODTDOP_SIF"_s, code},
                      {u"ODTDOP_NAZ"_s, name},
                      {u"ODTDOP_TIP"_s, kind},
                      {u"ODTDOP_STO"_s, rate},
                      {u"ODTDOP_NZP"_s, templateCode},
                      {u"ODTDOP_NZP_PNAZ"_s, payeeName},
                      {u"ODTDOP_NZP_PMJE"_s, payeePlace},
                      {u"ODTDOP_NZP_PADR"_s, payeeAddress},
                      {u"ODTDOP_NZP_PZRN"_s, payeeAccount},
                      {u"ODTDOP_NZP_PIBAN"_s, payeeIban},
                      {u"ODTDOP_NZP_PMOD"_s, model},
                      {u"ODTDOP_NZP_PBOVD"_s, referenceStart},
                      {u"ODTDOP_NZP_SOPL"_s, purpose},
                      {u"ODTDOP_NZP_OPIS"_s, description},
                      {u"ODTDOP_AKT"_s, 0},
                      {u"ODTDOP_USR"_s, u"admin"_s},
                      {u"ODTDOP_TIMESTAMP"_s, u""_s}},
                     true);
}

// The code is the key of ODTOLA, whose index is unique, so each call needs a code of its own.
bool AddTaxAllowanceRow(SeedTable &rs, int code, const QString &name, float coefficient)
{
    return rs.addRow({{u"ODTOLA_SIF"_s, code},
                      {u"ODTOLA_NAZ"_s, name},
                      {u"ODTOLA_KFC"_s, coefficient},
                      {u"ODTOLA_AKT"_s, 0},
                      {u"ODTOLA_USR"_s, u"admin"_s},
                      {u"ODTOLA_TIMESTAMP"_s, u""_s}},
                     true);
}

bool AddWorkingTimeCodeRow(SeedTable &rs, int position, const QString &name, const QString &mark,
                           int incomeType)
{
    // The user is empty here, and the timestamp is taken for each row as it is added, while the
    // other rows of this kind store an empty one.
    return rs.addRow({{u"ODSRVD_POZ"_s, position},
                      {u"ODSRVD_NAZ"_s, name},
                      {u"ODSRVD_OZN"_s, mark},
                      {u"ODSRVD_PRI"_s, incomeType},
                      {u"ODSRVD_AKT"_s, 0},
                      {u"ODSRVD_USR"_s, u""_s},
                      {u"ODSRVD_TIMESTAMP"_s, seedTimestamp()}},
                     true);
}

bool SeedPayrollIncomeTypes(SyLibClsDataBase &db)
{
    // The type of every income type is its own code; no row counts performance, and every
    // row counts towards the minimum wage and the health insurance.
    SeedTable rs(db, u"ODTPRI"_s);
    // Twelve columns are needed because indexes 0 to 11 are used. Their order differs from the
    // parameters: the name is the last column, and columns 7 and 8 hold the two JOPPD marks while
    // the position text is in column 9. Text that is not a number converts to 0.
    for (const QStringList &r : seedResourceRows(u":/payroll/ODTPRI.tsv"_s, 12)) {
        const int code = r.at(0).toInt();
        AddPayrollIncomeTypeRow(rs, code, r.at(11), code, r.at(1).toInt(), r.at(2).toInt(), r.at(3),
                                0, r.at(4).toFloat(), 1, 1, r.at(5).toInt(), r.at(6).toFloat(),
                                r.at(9), r.at(7), r.at(8), r.at(10));
    }
    return true;
}

bool SeedPayrollContributions(SyLibClsDataBase &db)
{
    {
        // The inner block ends the life of this SeedTable before ODTDOP is read back below.
        SeedTable rs(db, u"ODTDOP"_s);
        for (const auto &c : kContributions) {
            const QString bank = QString::fromLatin1(kPayeeBankCode);
            const QString account = QString::fromLatin1(c.account);
            // For code 1 the account is stored as "1001005-1863000160", 18 characters, while the
            // IBAN is made from the 17 digits without the hyphen, 7 for the bank and 10 for the
            // account.
            AddPayrollContributionRow(
                rs, c.code, QString::fromUtf8(c.name), c.kind, c.rate,
                QString::fromLatin1(c.templateCode), QString::fromUtf8(c.payee), u"ZAGREB"_s, u""_s,
                bank + u'-' + account, core::makeCroatianIban(bank + account), u"68"_s,
                QString::fromLatin1(c.referenceStart), u""_s, QString::fromUtf8(c.description));
        }
    }

    // The templates go to the same database as the contributions. Its template table is made
    // when missing: a new company makes the contributions before the templates. A template
    // table that is there is used as it is, whatever the structure check would say of it.
    TableRunSettings templateTable = seedDependencySettings();
    templateTable.OptTableStructure = 0;
    // Without a template table the contributions already written stay and the seed still counts as
    // done.
    if (!TableByCode(db, u"TABLE309"_s, QString(), templateTable))
        return true;
    core::Recordset contributions;
    {
        // The read is committed before the loop starts, so that every template gets a transaction
        // of its own and one failure does not undo the others. The loop then walks the rows
        // already opened.
        core::TransactionGuard read(db.Connection());
        if (!contributions.open(db, u"SELECT * FROM ODTDOP ORDER BY ODTDOP_SIF"_s) ||
            !read.commit())
            return true;
    }
    // The built-in rows lead to at most three new templates, DOP.1, DOP.2 and DOP.51, as codes 1
    // and 3 share the first.
    const Payer payer = openCompanyPayer();
    // In code order, code 1 makes "DOP.1" and code 3 finds it.
    for (bool more = contributions.moveFirst() && !contributions.isEOF(); more;
         more = contributions.moveNext() && !contributions.isEOF())
        addMissingTemplate(db, contributions, payer);
    return true;
}

bool SeedTaxAllowances(SyLibClsDataBase &db)
{
    // A SeedTable starts by emptying its table, so rows a user added to ODTOLA do not survive a
    // new run.
    SeedTable rs(db, u"ODTOLA"_s);
    for (const auto &a : kTaxAllowances)
        AddTaxAllowanceRow(rs, a.code, QString::fromUtf8(a.name), a.coefficient);
    return true;
}

bool SeedAllowancesAndDeductions(SyLibClsDataBase &db)
{
    // Sick leave paid by the fund: the code and name of income type 22.
    SeedTable rs(db, u"ODTNIO"_s);
    // The amount is written as a float because ODTNIO_IZN is a Single field. The account and JOPPD
    // fields are not given and stay empty.
    rs.addRow({{u"ODTNIO_SIF"_s, 22},
               {u"ODTNIO_NAZ"_s, u"BOLOVANJE NA TERET FONDA"_s},
               {u"ODTNIO_TIP"_s, 1},
               {u"ODTNIO_IZN"_s, 0.0f},
               {u"ODTNIO_STA"_s, 0},
               {u"ODTNIO_AKT"_s, 0},
               {u"ODTNIO_USR"_s, u"admin"_s},
               {u"ODTNIO_TIMESTAMP"_s, u""_s}},
              true);
    return true;
}

bool SeedCalculationKinds(SyLibClsDataBase &db)
{
    // The result is true even when rows were left out; the same holds for the three list seeds
    // that follow.
    return seedKindList(db, u"ODVOBR"_s);
}

bool SeedObligorKinds(SyLibClsDataBase &db)
{
    return seedKindList(db, u"ODVOBV"_s);
}

bool SeedInsuranceBases(SyLibClsDataBase &db)
{
    return seedKindList(db, u"ODVOSI"_s);
}

bool SeedServicePeriodKinds(SyLibClsDataBase &db)
{
    return seedKindList(db, u"ODVSTA"_s);
}

bool SeedWorkingTimeCodes(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"ODSRVD"_s);
    // The mark is in column 1 and the name in column 2, the reverse of the parameter order, so the
    // two are swapped in the call.
    for (const QStringList &r : seedResourceRows(u":/payroll/ODSRVD.tsv"_s, 4))
        AddWorkingTimeCodeRow(rs, r.at(0).toInt(), r.at(2), r.at(1), r.at(3).toInt());
    return true;
}

// The names must equal the seed strings in payrollCodeListTableDefinitions letter for letter. They
// are plain text on both sides, so the compiler does not catch a name changed in one place only.
SeedList payrollCodeListSeeds()
{
    return {
        {u"SeedPayrollIncomeTypes"_s, fixedTableSeed(SeedPayrollIncomeTypes)},
        {u"SeedPayrollContributions"_s, fixedTableSeed(SeedPayrollContributions)},
        {u"SeedTaxAllowances"_s, fixedTableSeed(SeedTaxAllowances)},
        {u"SeedAllowancesAndDeductions"_s, fixedTableSeed(SeedAllowancesAndDeductions)},
        {u"SeedCalculationKinds"_s, fixedTableSeed(SeedCalculationKinds)},
        {u"SeedObligorKinds"_s, fixedTableSeed(SeedObligorKinds)},
        {u"SeedInsuranceBases"_s, fixedTableSeed(SeedInsuranceBases)},
        {u"SeedServicePeriodKinds"_s, fixedTableSeed(SeedServicePeriodKinds)},
        {u"SeedWorkingTimeCodes"_s, fixedTableSeed(SeedWorkingTimeCodes)},
    };
}

} // namespace zorvu::schema
