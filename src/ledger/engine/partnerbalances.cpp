/*
 * Works out single money figures for one partner from ledger totals, open items or advance
 * invoices. For the ledger figure the database adds up a year; the open-item figures fill an
 * in-memory set through openItemsOf and add it up row by row in openBalance; the advances are
 * added as decimals. Additions are checked, and an overflow or failed query goes through
 * failedWith, which logs it and returns zero. Callers therefore cannot tell a failure from a real
 * zero by the result alone.
 */
#include "partnerbalances.h"

#include "sy_tmprs.h"

#include <common/engine/textconversion.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger::sy_ufin {

namespace {

using core::Money;

const QString BalanceFailureText = u"Izračun stanja partnera nije uspio."_s;

// Brings a code to the form the queries compare with: at most `width` characters and no trailing
// blanks, so "42  " is bound as "42".
QString balanceCode(const QString &code, int width)
{
    return core::rightTrimmed(common::sy_util::PadRight(code, width).left(width));
}

// Parsed once, on the first call, and shared afterwards; a decimal keeps the rate exact where a
// double would not.
const core::Decimal &conversionRate()
{
    static const core::Decimal rate = core::Decimal::parse(u"7.5345"_s).value();
    return rate;
}

Money balanceMoney(const core::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? Money() : rs.money(field);
}

// A database's sum as an amount: typed, or a binary double on SQLite (already rounded to 4
// places by the statement), or decimal text.
Money summedMoney(const core::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    const int type = v.metaType().id();
    // Null is settled first, whatever type the driver gives it, so the conversions below see real
    // values.
    if (v.isNull() || v.metaType() == QMetaType::fromType<Money>())
        return balanceMoney(rs, field);
    if (type == QMetaType::Double || type == QMetaType::Float)
        return Money::fromStoredDouble(v.toDouble());
    return Money::parse(v.toString()).value_or(Money());
}

// Debit and credit totals of one year's ledger for the partner.
struct Totals
{
    Money debit, credit;
};

// The table name carries the year and cannot be a bound parameter, so it is joined in from an
// integer; partner and account are bound in the order of their placeholders. An empty account
// leaves out the account condition.
core::Result<Totals> yearTotals(core::SyLibClsDataBase &db, int year, const QString &partner,
                                const QString &account)
{
    const core::SqlDialect &dialect = db.dialect();
    QString sql = u"SELECT FPGP_ANS, "_s + dialect.currencySum(u"FPGP_DUG"_s) + u" AS DUG, "_s +
                  dialect.currencySum(u"FPGP_POT"_s) + u" AS POT FROM FPGP"_s +
                  QString::number(year) + u" WHERE FPGP_ANS = ?"_s;
    QVariantList params{balanceCode(partner, 10)};
    if (!account.isEmpty()) {
        sql += u" AND FPGP_KON = ?"_s;
        params << balanceCode(account, 8);
    }
    core::Recordset rs;
    // The grouping gives no row for a partner without lines, where a bare SUM would give one row
    // of NULLs; the test below turns that into zero totals.
    if (!rs.open(db, sql + u" GROUP BY FPGP_ANS"_s, params))
        return core::recordsetFailure(rs.lastError(), BalanceFailureText);
    if (!rs.moveFirst() || rs.isEOF())
        return Totals{};
    return Totals{summedMoney(rs, u"DUG"_s), summedMoney(rs, u"POT"_s)};
}

// Divides and rounds to cents in one step: 100.00 / 7.5345 = 13.2722... becomes 13.27. Empty when
// the division fails or the quotient does not fit an amount.
std::optional<Money> convertedToCents(Money amount)
{
    const auto q = core::Decimal::divide(amount.toDecimal(), conversionRate(), 2);
    return q ? Money::fromDecimal(*q) : std::nullopt;
}

// Debit less credit over the rows of an open-item set; nullopt when it does not fit.
std::optional<Money> openBalance(core::Recordset &set, const std::function<bool()> &counts)
{
    Money debit, credit;
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
        // The filter takes no row argument: it reads the set's current row, so it must look at the
        // same set this loop is moving.
        if (counts && !counts())
            continue;
        const auto d = Money::checkedAdd(debit, balanceMoney(set, u"FOST_DUG"_s));
        const auto c = Money::checkedAdd(credit, balanceMoney(set, u"FOST_POT"_s));
        if (!d || !c)
            return std::nullopt;
        debit = *d, credit = *c;
    }
    return Money::checkedSub(debit, credit);
}

// A new open-item set filled for one account; empty when the calculation failed (it reported
// that itself).
std::unique_ptr<core::Recordset> openItemsOf(const QString &partner, const QString &account,
                                             const QDate &toDate, std::int16_t itemMode,
                                             std::int16_t openingBalanceMode,
                                             core::SyLibClsDataBase &db,
                                             const OpenItemsSettings &settings)
{
    // The caller owns the set. A null pointer means it could not be created or opened, which
    // differs from a set the calculation left empty.
    auto set = sy_tmprs::TmpRs901();
    if (!set || !set->openInMemory())
        return nullptr;
    // A failure leaves the set empty: the sum over it is then 0, as the callers want.
    (void)OtvoreneStavke1(*set, partner, account, toDate, QString(), QString(), itemMode, 1,
                          openingBalanceMode, QString(), 0, nullptr, db, settings);
    return set;
}

Money failedWith(const QString &procedure, const core::Failure &failure)
{
    logLedgerFailure(procedure, failure);
    return Money();
}

} // namespace

// Adds the working year and, without an opening balance, the year before, then takes the
// difference of the two sides. Debit 100 and credit 250 give 150, so the result does not say which
// side was larger.
Money StanjePartnera(const QString &partner, const QString &account,
                     std::int16_t openingBalanceMode, core::SyLibClsDataBase &db,
                     const OpenItemsSettings &settings)
{
    const QString procedure = u"StanjePartnera"_s;
    const bool opening = YearHasOpeningBalance(db, settings.year, openingBalanceMode);
    auto totals = yearTotals(db, settings.year, partner, account);
    if (!totals)
        return failedWith(procedure, totals.failure());
    Totals sum = totals.value();
    const QString previousTable = u"FPGP"_s + QString::number(settings.year - 1);
    if (!opening && db.DatabaseTable_Exist(previousTable)) {
        auto before = yearTotals(db, settings.year - 1, partner, account);
        if (!before)
            return failedWith(procedure, before.failure());
        std::optional<Money> debit = before.value().debit, credit = before.value().credit;
        // Debit and credit are converted and rounded separately, before they join the working
        // year's amounts; adding first would divide those as well.
        if (settings.euroChangeoverYear) {
            debit = convertedToCents(*debit);
            credit = convertedToCents(*credit);
        }
        // An empty optional from the conversion is passed on here, so one test below covers both a
        // failed division and an overflowing sum.
        debit = debit ? Money::checkedAdd(sum.debit, *debit) : std::nullopt;
        credit = credit ? Money::checkedAdd(sum.credit, *credit) : std::nullopt;
        if (!debit || !credit)
            return failedWith(procedure, core::amountTooLarge(previousTable));
        sum = {*debit, *credit};
    }
    const auto magnitude = [](Money m) { return m < Money() ? -m : m; };
    const auto balance = magnitude(sum.debit) >= magnitude(sum.credit)
                             ? Money::checkedSub(sum.debit, sum.credit)
                             : Money::checkedSub(sum.credit, sum.debit);
    if (!balance)
        return failedWith(procedure, core::amountTooLarge(partner));
    return *balance;
}

Money StanjePartneraDospjeloDugovanje(const QString &partner, const QString &unusedAccount,
                                      std::int16_t openingBalanceMode, core::SyLibClsDataBase &db,
                                      const OpenItemsSettings &settings)
{
    Q_UNUSED(unusedAccount)
    const QDate today = settings.today();
    auto set = openItemsOf(partner, u"1200"_s, today, 2, openingBalanceMode, db, settings);
    if (!set)
        return Money();
    std::function<bool()> counts;
    if (settings.DcfgKor == 14) {
        // Reads the row on which openBalance has placed the set. Due on the 10th, an invoice
        // counts on the 14th (4 days) but not on the 13th (3 days); without a valid due date the
        // days run from zeroDate().
        counts = [&set, today] {
            const int kind = set->value(u"FOST_VPR"_s).toInt();
            if (kind == 3 || kind == 4)
                return true;
            const QDate due = set->value(u"FOST_VAL"_s).toDateTime().date();
            return (due.isValid() ? due : zeroDate()).daysTo(today) >= 4;
        };
    }
    const auto balance = openBalance(*set, counts);
    if (!balance)
        return failedWith(u"StanjePartneraDospjeloDugovanje"_s, core::amountTooLarge(partner));
    return *balance;
}

Money StanjePartneraOtvoreniPredujmovi(const QString &partner, core::SyLibClsDataBase &db,
                                       const OpenItemsSettings &settings)
{
    const QString procedure = u"StanjePartneraOtvoreniPredujmovi"_s;
    // Rounded to cents once, at the end. Three advances of 100.00 divided by 7.5345 are 13.2723
    // each, together 39.8169 and so 39.82; rounding each to cents would give 39.81.
    core::Decimal total;
    const auto addYear = [&](int year, bool divided) -> core::Status {
        core::Recordset rs;
        if (!rs.open(db,
                     u"SELECT PPRO_VSP FROM PPRO"_s + QString::number(year) +
                         u" WHERE PPRO_PAR = ? AND PPRO_VP = ? ORDER BY PPRO_PAR, PPRO_DAT"_s,
                     {balanceCode(partner, 10), u"Z"_s}))
            return core::recordsetFailure(rs.lastError(), BalanceFailureText);
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
            core::Decimal amount = balanceMoney(rs, u"PPRO_VSP"_s).toDecimal();
            if (divided) {
                const auto q = core::Decimal::divide(amount, conversionRate(), 4);
                if (!q)
                    return core::amountTooLarge(u"PPRO"_s + QString::number(year));
                amount = *q;
            }
            const auto sum = core::Decimal::checkedAdd(total, amount);
            if (!sum)
                return core::amountTooLarge(u"PPRO"_s + QString::number(year));
            total = *sum;
        }
        return {};
    };
    // Goes backwards and stops at the first missing year, so an older table behind a gap is not
    // read. For 2024 the loop covers 2023 to 2019, of which 2022 and earlier are divided.
    for (int year = settings.year - 1; year >= settings.year - 5; --year) {
        if (!db.DatabaseTable_Exist(u"PPRO"_s + QString::number(year)))
            break;
        // Kuna advances count in euro from the first euro year on.
        if (const core::Status s = addYear(year, settings.year >= 2023 && year <= 2022); !s)
            return failedWith(procedure, s.failure());
    }
    if (const core::Status s = addYear(settings.year, false); !s)
        return failedWith(procedure, s.failure());
    const auto result = Money::fromDecimal(total.rounded(2));
    if (!result)
        return failedWith(procedure, core::amountTooLarge(partner));
    return *result;
}

Money StanjeKupca(const QString &partner, const QString &account, const QDate &toDate,
                  std::int16_t itemMode, std::int16_t openingBalanceMode,
                  core::SyLibClsDataBase &db, const OpenItemsSettings &settings)
{
    const QString procedure = u"StanjeKupca"_s;
    QStringList accounts;
    // An empty account is replaced by the accounts found in the chart; if there are none, the
    // balance stays zero.
    if (!account.isEmpty()) {
        accounts << account;
    } else {
        core::Recordset rs;
        if (!rs.open(db,
                     u"SELECT FKON_SIF, FKON_ANA FROM FKON"_s + settings.chartSuffix +
                         u" WHERE FKON_ANA = ? ORDER BY FKON_SIF"_s,
                     {1}))
            return failedWith(procedure,
                              core::recordsetFailure(rs.lastError(), BalanceFailureText));
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
            accounts << rs.text(u"FKON_SIF"_s);
    }
    Money balance;
    for (const QString &code : std::as_const(accounts)) {
        auto set = openItemsOf(partner, code, toDate, itemMode, openingBalanceMode, db, settings);
        // A set that could not be made adds zero and the loop goes on, while an overflow gives an
        // empty optional and ends the whole calculation.
        const auto one = set ? openBalance(*set, {}) : std::optional<Money>(Money());
        const auto sum = one ? Money::checkedAdd(balance, *one) : std::nullopt;
        if (!sum)
            return failedWith(procedure, core::amountTooLarge(partner));
        balance = *sum;
    }
    return balance;
}

float ScaleByRatio(float a, float b, float c)
{
    if (b == 0.0f)
        return 0.0f;
    // Multiplies before dividing: 10, 4 and 6 give 60 / 4 = 15.
    return a * c / b;
}

} // namespace zorvu::ledger::sy_ufin
