/*
 * Fills the small code lists with their built-in rows and writes single banks on demand. A seed
 * opens a SeedTable on its table and feeds it rows from a constant array, a resource file or the
 * call itself, without looking at what addRow answers. masterDataSeeds wraps the seeds into one
 * signature so that they can be found by name. UpsertBank goes another way: it opens a Recordset
 * on one bank, sets the fields and hands a failure back to its caller.
 */
#include "masterdataseeds.h"

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

// Must agree with the width of DBAN_SIF. UpsertBank compares it with the code after trimming, so
// 20 characters pass and 21 are refused.
constexpr int kBankCodeWidth = 20;

struct PaymentMethod
{
    // Code and type are read as Latin-1 and only the name as UTF-8, so a letter such as Č may
    // stand in the name alone.
    const char *code;
    const char *name; // UTF-8
    const char *type;
    // The hundreds give the type: 201 to 213 are cards and 301 is cash, so a new card method
    // numbered 214 stays among the cards.
    int order;
};

// The methods in the order of the list; the sort number groups them by type.
constexpr PaymentMethod kPaymentMethods[] = {
    {"VIRMAN", "Virman", "VIRMAN", 101},
    {"TRANRAC", "Transakcijski račun", "VIRMAN", 102},
    {"KARTICA", "Kartica", "KARTICA", 201},
    {"PBZAE", "PBZ - AMERICAN EXPRESS", "KARTICA", 211},
    {"PBZMC", "PBZ - MASTERCARD", "KARTICA", 212},
    {"PBZVC", "PBZ - VISA", "KARTICA", 213},
    {"GOTOVINA", "Gotovina", "GOTOVINA", 301},
    {"CEK", "Čekovi", "CEK", 401},
    {"OSTALO", "Ostalo", "OSTALO", 501},
};

// Classes of days overdue; the last one is open to every later payment.
constexpr struct
{
    // Each band starts one day after the end of the band before, as 15 is followed by 16, so whole
    // days neither overlap nor fall between bands. 999999 is still exact in a float.
    int band;
    float from;
    float to;
} kRatingBands[] = {
    {1, 0, 15}, {2, 16, 30}, {3, 31, 75}, {4, 76, 120}, {5, 121, 180}, {6, 181, 999999},
};

core::Failure bankFailure(const QString &detail)
{
    return core::Failure{u"Spremanje banke nije uspjelo!"_s, u"UpsertBank: "_s + detail};
}

} // namespace

bool AddBankRow(SeedTable &rs, const QString &code, const QString &name, const QString &bic,
                const QString &vbdi, const QString &street, const QString &country,
                const QString &postalCode, const QString &place, const QString &oib,
                const QString &web)
{
    return rs.addRow({{u"DBAN_SIF"_s, code},
                      {u"DBAN_NAZ"_s, name},
                      {u"DBAN_BIC"_s, bic},
                      {u"DBAN_VBDI"_s, vbdi},
                      {u"DBAN_ULI"_s, street},
                      {u"DBAN_DRZ"_s, country},
                      {u"DBAN_PTT"_s, postalCode},
                      {u"DBAN_MJE"_s, place},
                      {u"DBAN_OIB"_s, oib},
                      {u"DBAN_WWW"_s, web},
                      {u"DBAN_AKT"_s, 0},
                      {u"DBAN_USR"_s, u"admin"_s}},
                     true);
}

bool AddUnitOfMeasureRow(SeedTable &rs, const QString &code, const QString &name,
                         const QString &eInvoiceCode)
{
    // DJMJ_TIMESTAMP is not given, so the row takes the time of writing.
    return rs.addRow(
        {{u"DJMJ_SIF"_s, code}, {u"DJMJ_NAZ"_s, name}, {u"DJMJ_ERACUNTIP"_s, eInvoiceCode}}, true);
}

bool SeedBanks(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DBAN"_s);
    // The file has no country column: "HR" is put in between the street, b.at(4), and the postal
    // code, b.at(5). The nine columns of a row thus fill the ten values of AddBankRow.
    for (const QStringList &b : seedResourceRows(u":/masterdata/DBAN.tsv"_s, 9))
        AddBankRow(rs, b.at(0), b.at(1), b.at(2), b.at(3), b.at(4), u"HR"_s, b.at(5), b.at(6),
                   b.at(7), b.at(8));
    return true;
}

bool SeedPaymentMethods(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DVPL"_s);
    for (const auto &m : kPaymentMethods)
        rs.addRow({{u"DVPL_SIF"_s, QString::fromLatin1(m.code)},
                   {u"DVPL_NAZ"_s, QString::fromUtf8(m.name)},
                   {u"DVPL_TIP"_s, QString::fromLatin1(m.type)},
                   {u"DVPL_ORD"_s, m.order},
                   {u"DVPL_AKT"_s, 0},
                   {u"DVPL_USR"_s, u"ADMIN"_s}},
                  true);
    return true;
}

bool SeedUnitsOfMeasure(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DJMJ"_s);
    for (const QStringList &u : seedResourceRows(u":/masterdata/DJMJ.tsv"_s, 3))
        AddUnitOfMeasureRow(rs, u.at(0), u.at(1), u.at(2));
    return true;
}

bool SeedPartnerRatingBands(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DRTG"_s);
    for (const auto &b : kRatingBands)
        rs.addRow({{u"DRTG_SIF"_s, b.band},
                   {u"DRTG_DOD"_s, b.from},
                   {u"DRTG_DDO"_s, b.to},
                   {u"DRTG_USR"_s, u"ADMIN"_s}},
                  true);
    return true;
}

bool SeedAnalyticsKinds(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"FANA"_s);
    rs.addRow({{u"FANA_SIF"_s, 1}, {u"FANA_NAZ"_s, u"partneri"_s}, {u"FANA_USR"_s, u"ADMIN"_s}},
              true);
    return true;
}

bool SeedCompanyConfiguration(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"DCFG"_s);
    // No value is named, so the row consists of the empty values alone and a setting added to DCFG
    // needs no change here.
    rs.addRow({}, true);
    return true;
}

bool ReturnTrue(SyLibClsDataBase &)
{
    return true;
}

core::Status UpsertBank(SyLibClsDataBase &db, const QString &code, const QString &name,
                        const QString &bic, const QString &vbdi, const QString &street,
                        const QString &country, const QString &postalCode, const QString &place)
{
    // A code cut to its field would find, and overwrite, the bank of the shorter code.
    const QString key = core::rightTrimmed(code);
    // Checked after trimming, so trailing blanks do not count against the width, and before the
    // query, so a code that is too long never reaches the database.
    if (key.size() > kBankCodeWidth)
        return bankFailure(u"the bank code is longer than DBAN_SIF"_s);
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM DBAN WHERE DBAN_SIF = ?"_s, {key}, core::LockType::Optimistic))
        return bankFailure(rs.lastError().description);
    bool set = true;
    // No row found is not a failure but the case of a new bank. Only then are the key, the active
    // mark and the user set; an existing row keeps its own.
    if (rs.recordCount() == 0)
        set = rs.addNew() && rs.setValue(u"DBAN_SIF"_s, key) && rs.setValue(u"DBAN_AKT"_s, 0) &&
              rs.setValue(u"DBAN_USR"_s, u"admin"_s);
    set = set && rs.setValue(u"DBAN_NAZ"_s, name) && rs.setValue(u"DBAN_BIC"_s, bic) &&
          rs.setValue(u"DBAN_VBDI"_s, vbdi) && rs.setValue(u"DBAN_ULI"_s, street) &&
          rs.setValue(u"DBAN_DRZ"_s, country) && rs.setValue(u"DBAN_PTT"_s, postalCode) &&
          rs.setValue(u"DBAN_MJE"_s, place);
    // The chain above stops at the first value refused. Leaving before update() keeps a
    // half-filled row out of the table.
    if (!set)
        return bankFailure(u"a value does not fit its field of DBAN"_s);
    if (!rs.update())
        return bankFailure(rs.lastError().description);
    return {};
}

core::Status UpsertBank(const QString &code, const QString &name, const QString &bic,
                        const QString &vbdi, const QString &street, const QString &country,
                        const QString &postalCode, const QString &place)
{
    // The order matters: app() is used only once the services exist, and the database pointer is
    // tested before it is asked whether it is open.
    if (!core::AppServices::exists() || !core::app().CompanyDatabase ||
        !core::app().CompanyDatabase->isOpen())
        return bankFailure(u"no company database is open"_s);
    return UpsertBank(*core::app().CompanyDatabase, code, name, bic, vbdi, street, country,
                      postalCode, place);
}

SeedList masterDataSeeds()
{
    // Adapts a seed that takes only the database to SeedProcedure, whose second argument is
    // ignored. The function pointer is captured by value, so the result stays valid after this
    // function returns.
    const auto seed = [](bool (*procedure)(SyLibClsDataBase &)) -> SeedProcedure {
        return [procedure](SyLibClsDataBase &db, const QString &) { return procedure(db); };
    };
    return {
        {u"SeedBanks"_s, seed(SeedBanks)},
        {u"SeedPaymentMethods"_s, seed(SeedPaymentMethods)},
        {u"SeedUnitsOfMeasure"_s, seed(SeedUnitsOfMeasure)},
        {u"SeedPartnerRatingBands"_s, seed(SeedPartnerRatingBands)},
        {u"SeedAnalyticsKinds"_s, seed(SeedAnalyticsKinds)},
        {u"SeedCompanyConfiguration"_s, seed(SeedCompanyConfiguration)},
    };
}

} // namespace zorvu::schema
