/*
 * Decides which entry a picker calls to add, copy or edit a row of a list, and computes amounts
 * that some lists show. The calls live in one table keyed by list code; upkeepCall() returns a
 * description (entry, arguments, gate, what follows) and leaves carrying it out to its caller. The
 * chart of accounts is refreshed by summing the lines table and writing the totals to the accounts
 * in one transaction. The price-list texts are computed in exact decimals, and a value that cannot
 * be used gives an empty text.
 */
#include "pickerupkeep.h"

#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using core::Money;

namespace {

using Op = UpkeepOperation;
using Args = UpkeepArguments;
using After = UpkeepAfter;
using Gate = UpkeepGate;

// One list's add, copy and edit; a call without an entry name is offered and does nothing,
// a missing one is not offered.
struct ListUpkeep
{
    std::optional<UpkeepCall> add{};
    std::optional<UpkeepCall> clone{};
    std::optional<UpkeepCall> edit{};
};

// A list that only adds.
ListUpkeep addOnly(UpkeepCall adding)
{
    return {std::move(adding), std::nullopt, std::nullopt};
}

// The last member stays empty here; the general code lists set their kind afterwards. With the
// defaults a call is ungated and asks for nothing once it returns.
UpkeepCall call(const QString &entry, Args arguments, After after = After::Nothing,
                Gate gate = Gate::None)
{
    return {entry, arguments, after, gate, QString()};
}

const QStringList &generalCodeLists()
{
    // Each code begins with the four letters DSIF, which generalCodeListKind() cuts off by
    // position, so a code added here must keep that prefix. The upkeep table and deletesInPlace()
    // use the same list.
    static const QStringList codes = [] {
        QStringList list{u"DSIFPIS"_s, u"DSIFOTP"_s, u"DSIFPRO"_s, u"DSIFKNTNAR"_s,
                         u"DSIFPART_GRU"_s};
        for (int i = 1; i <= 9; ++i)
            list << u"DSIFDART_EDT"_s + QString::number(i);
        list << u"DSIFDART_EDT0"_s << u"DSIFCOMMUG"_s << u"DSIFDOBZNAR"_s << u"DSIFPNAL"_s;
        return list;
    }();
    return codes;
}

// The owning forms of this system and, for lists whose forms belong to the other modules of
// the product family, the calls those forms will receive (named after the list code: no form
// of this system registers them, so the call ends without effect).
QHash<QString, ListUpkeep> buildUpkeepTable()
{
    QHash<QString, ListUpkeep> t;
    const Gate add = Gate::RecordAdd;
    // The entry is the form's name joined to the operation: PART with "mp_e_part1" gives
    // "mp_e_part1.Stavka_Add" and likewise for Clone and Edit. Giving a code twice would replace
    // its earlier entry.
    const auto owned = [&t, add](const QString &code, const QString &form) {
        t[code] = {call(form + u".Stavka_Add"_s, Args::List, After::Nothing, add),
                   call(form + u".Stavka_Clone"_s, Args::List, After::Nothing, add),
                   call(form + u".Stavka_Edit"_s, Args::List, After::Nothing, add)};
    };
    owned(u"PART"_s, u"mp_e_part1"_s);
    owned(u"FKON"_s, u"mp_e_fkon1"_s);
    t[u"DVPS"_s] = {call(u"mp_e_vps1.Stavka_Add"_s, Args::ListAndFilterText, After::Nothing, add),
                    std::nullopt,
                    call(u"mp_e_vps1.Stavka_Edit"_s, Args::ListAndEmptyText, After::Nothing, add)};
    t[u"DREL"_s] = addOnly(call(u"mp_e_rel1.Stavka_Add"_s, Args::List, After::Nothing, add));
    t[u"DZAP"_s] = addOnly(call(u"mp_e_zap1.Stavka_Add"_s, Args::List, After::Nothing, add));
    const auto ownList = [&t](const QString &code, const QString &form) {
        // Adding here carries no gate and no arguments; Requery asks for the list to be read
        // again, so that a new row can appear in it.
        t[code] = addOnly(call(form + u".Stavka_BrSif_Add"_s, Args::None, After::Requery));
    };
    ownList(u"DFBL"_s, u"mp_e_fbl1"_s);
    ownList(u"DZEM"_s, u"mp_e_drz1"_s);
    ownList(u"DVAL"_s, u"mp_e_val1"_s);
    ownList(u"DTXT"_s, u"mp_e_txt1"_s);
    ownList(u"ODTOPC"_s, u"mp_e_topc1"_s);
    t[u"DVUI"_s] = {call(u"mp_e_vui1.Stavka_BrSif_Add"_s, Args::None, After::Requery), std::nullopt,
                    call(u"mp_e_vui1.Stavka_BrSif_Edit"_s, Args::List, After::RequeryAtRow, add)};
    for (const QString &code : generalCodeLists()) {
        UpkeepCall adding = call(u"mp_e_dsif1.Stavka_Add"_s, Args::ListAndKind, After::Requery);
        UpkeepCall editing =
            call(u"mp_e_dsif1.Stavka_Edit"_s, Args::ListAndKind, After::Nothing, add);
        // Every general code list goes to the same form, so the kind tells it which list is meant:
        // "DSIFPIS" gives "PIS".
        adding.kind = editing.kind = generalCodeListKind(code);
        t[code] = {adding, std::nullopt, editing};
    }

    // The other modules' forms.
    const auto other = [](const QString &code, const QString &callback) {
        // The list code stands where a form name would: "DZSK" and "Isprava_Add" give
        // "DZSK.Isprava_Add".
        return code + u'.' + callback;
    };
    t[u"FANS"_s] = {
        call(other(u"FANS"_s, u"Stavka_Add"_s), Args::ListAndAnalyticsKind, After::Nothing, add),
        std::nullopt,
        call(other(u"FANS"_s, u"Stavka_Edit"_s), Args::ListAndAnalyticsKind, After::Nothing, add)};
    // The two lists differ in the edit alone: DARTDCIJ calls its own callback and asks for the row
    // to be read again afterwards. All their calls take the ArticleAdd gate instead of RecordAdd.
    for (const QString &code : {u"DART"_s, u"DARTDCIJ"_s}) {
        const Gate article = Gate::ArticleAdd;
        t[code] = {
            call(other(code, u"Stavka_Add"_s), Args::ListEmptyTextAndTrue, After::Nothing, article),
            call(other(code, u"Stavka_Clone"_s), Args::ListEmptyTextAndTrue, After::Nothing,
                 article),
            code == u"DART"_s ? call(other(code, u"Stavka_Edit"_s), Args::ListEmptyTextAndTrue,
                                     After::Nothing, article)
                              : call(other(code, u"Stavka_DartDcij_Edit"_s),
                                     Args::ListEmptyTextAndTrue, After::ReadRowAgain, article)};
    }
    t[u"DZSK"_s] = {
        call(other(u"DZSK"_s, u"Isprava_Add"_s), Args::SchemeLinesAndList, After::Nothing, add),
        call(other(u"DZSK"_s, u"Isprava_Clone"_s), Args::SchemeLinesAndList, After::Nothing, add),
        call(other(u"DZSK"_s, u"Isprava_Edit"_s), Args::SchemeLinesAndList, After::Nothing, add)};
    t[u"ODTNZP"_s] = {
        call(other(u"ODTNZP"_s, u"Stavka_Add"_s), Args::EmptyTextAndList, After::Nothing, add),
        call(other(u"ODTNZP"_s, u"Stavka_Clone"_s), Args::EmptyTextAndList, After::Nothing, add),
        call(other(u"ODTNZP"_s, u"Stavka_Edit"_s), Args::EmptyTextAndList, After::Nothing, add)};
    for (const QString &code : {u"GSTS"_s, u"GSST"_s, u"GSTG"_s, u"KOME"_s, u"DUGO"_s})
        t[code] = {call(other(code, u"Stavka_Add"_s), Args::List, After::Nothing, add),
                   std::nullopt,
                   call(other(code, u"Stavka_Edit"_s), Args::List, After::Nothing, add)};
    t[u"DRNL"_s] =
        addOnly(call(other(u"DRNL"_s, u"Stavka_Add"_s), Args::List, After::Nothing, add));
    for (const QString &code : {u"DWKA"_s, u"DWAT"_s})
        t[code] = {call(other(code, u"Stavka_Add"_s), Args::List, After::Requery), std::nullopt,
                   call(other(code, u"Stavka_Edit"_s), Args::List, After::Nothing, add)};
    for (const QString &code : {u"DJMJ"_s, u"DLIN"_s, u"DLOK"_s, u"DGSA"_s, u"DSTR"_s, u"TIPL"_s})
        t[code] = {call(other(code, u"Stavka_BrSif_Add"_s), Args::None, After::Requery),
                   std::nullopt,
                   call(other(code, u"Stavka_BrSif_Edit"_s), Args::List, After::RequeryAtRow, add)};
    t[u"DBAN"_s] = {call(other(u"DBAN"_s, u"Stavka_BrSif_Add"_s), Args::None, After::Requery),
                    std::nullopt,
                    call(other(u"DBAN"_s, u"Stavka_Edit"_s), Args::List, After::Nothing, add)};
    for (const QString &code : {u"PJED"_s, u"RISP"_s, u"DGRU"_s, u"DPGR"_s, u"DPOR"_s, u"ODTJED"_s,
                                u"ODTGRU"_s, u"TOSJ"_s, u"TOSI"_s, u"TOSA"_s})
        t[code] = addOnly(call(other(code, u"Stavka_BrSif_Add"_s), Args::None, After::Requery));
    t[u"MJTR"_s] = addOnly(call(other(u"MJTR"_s, u"Form_Init"_s), Args::None, After::Requery));
    // The empty entry is a present call, so adding is offered and does nothing, whereas the
    // std::nullopt beside it leaves copying out.
    t[u"DPRS"_s] = {
        call(QString(), Args::None), std::nullopt,
        call(other(u"DPRS"_s, u"Stavka_BrSif_Edit"_s), Args::List, After::RequeryAtRow, add)};
    for (const QString &code : {u"FISP"_s, u"DAOT"_s})
        t[code] = addOnly(call(QString(), Args::None, After::Nothing, add));
    for (const QString &code : {u"DKST"_s, u"ODTDJE"_s, u"ODTDJESEL"_s})
        t[code] = {std::nullopt, std::nullopt,
                   call(other(code, u"Stavka_Edit"_s), Args::List, After::Nothing, add)};
    return t;
}

// A stored or summed amount as money: the engines give it typed, as a binary double (a sum
// on SQLite) or as text.
Money moneyOf(const QVariant &value)
{
    // Null and text that does not parse both count as zero here, so they add nothing to an
    // account's total.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return Money::fromStoredDouble(value.toDouble());
    if (value.isNull())
        return Money();
    return Money::parse(value.toString()).value_or(Money());
}

std::optional<core::Decimal> decimalOf(const QVariant &value)
{
    // Unlike in moneyOf(), null and unreadable text stay nothing instead of becoming zero, so
    // callers can show a blank. The null test precedes the type tests because a null of a floating
    // type would otherwise be read as 0.
    if (value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDecimal();
    if (value.metaType().id() == QMetaType::Float)
        return core::Decimal::fromFloatShortest(value.toFloat());
    if (value.metaType().id() == QMetaType::Double)
        return core::Decimal::fromDoubleShortest(value.toDouble());
    return core::Decimal::parse(value.toString().trimmed());
}

// Two places, zero blank, in the workstation's number format.
QString twoPlaces(const core::Decimal &value)
{
    // Rounding comes before formatting: 0.004 becomes 0.00 and so is blank, and 2.345 becomes 2.34
    // because a half goes to the even digit. A value that does not fit Money gives an empty text.
    const std::optional<Money> money =
        Money::fromDecimal(value.rounded(2, core::Rounding::HalfEven));
    if (!money)
        return QString();
    return core::formatGridValue(QVariant::fromValue(*money), core::FieldType::Currency,
                                 u"###,###,##0.00;;#;#"_s);
}

core::Failure chartFailure(const QString &detail)
{
    return core::Failure{u"Osvježavanje prikaza nije uspjelo."_s, detail};
}

} // namespace

QString generalCodeListKind(const QString &listCode)
{
    // "DSIFDART_EDT1" gives "DART_EDT1"; a code outside the general lists gives an empty text even
    // when it starts with DSIF.
    return generalCodeLists().contains(listCode) ? listCode.mid(4) : QString();
}

std::optional<UpkeepCall> upkeepCall(const QString &listCode, UpkeepOperation operation)
{
    static const QHash<QString, ListUpkeep> table = buildUpkeepTable();
    const auto found = table.constFind(listCode);
    // Nothing is returned both for an unknown code and for an operation the list does not offer. A
    // returned call may still have an empty entry, which means offered without effect.
    if (found == table.constEnd())
        return std::nullopt;
    switch (operation) {
    case Op::Add:
        return found->add;
    case Op::Clone:
        return found->clone;
    case Op::Edit:
        return found->edit;
    }
    return std::nullopt;
}

bool deletesInPlace(const QString &listCode)
{
    static const QStringList others{u"DWKA"_s, u"DWAT"_s, u"DPRS"_s, u"DLOK"_s,
                                    u"DJMJ"_s, u"DLIN"_s, u"DGSA"_s, u"DSTR"_s};
    return others.contains(listCode) || generalCodeLists().contains(listCode);
}

QString stateEntry(const QString &listCode)
{
    // PART has a state entry here but none in cardEntry(); both functions give an empty text for
    // the codes they do not name.
    if (listCode == u"PART"_s)
        return u"mp_e_part91.Form_Init"_s;
    if (listCode == u"DART"_s || listCode == u"DARTDCIJ"_s)
        return u"DART.Stanje.Form_Init"_s;
    return QString();
}

QString cardEntry(const QString &listCode)
{
    if (listCode == u"DART"_s || listCode == u"DARTDCIJ"_s)
        return u"DART.Kartica.Form_Init"_s;
    return QString();
}

QString notActiveHereText()
{
    return u"Operacija nije aktivna na ovom mjestu!"_s;
}

QString notOfferedText()
{
    return notActiveHereText() + u"\r\nOperacija je aktivna u šifrarniku."_s;
}

QString deleteQuestionText()
{
    return u"Jeste li sigurni da želite obrisati ovu stavku?"_s;
}

QList<QPair<QString, QString>> analyticsKindTexts(core::SyLibClsDataBase &db)
{
    QList<QPair<QString, QString>> kinds;
    core::Recordset rs;
    // A query that cannot be opened gives the same empty list as an empty table, so the caller
    // cannot tell the two apart.
    if (!rs.open(db, u"SELECT FANA_SIF,FANA_NAZ FROM FANA ORDER BY FANA_SIF"_s))
        return kinds;
    for (bool row = rs.moveFirst(); row && !rs.isEOF(); row = rs.moveNext())
        kinds << QPair<QString, QString>{rs.value(0).toString().trimmed(),
                                         rs.value(1).isNull() ? QString()
                                                              : rs.value(1).toString().trimmed()};
    return kinds;
}

core::Result<std::unique_ptr<core::Recordset>>
refreshChartOfAccounts(core::SyLibClsDataBase &db, const QString &chartTable,
                       const QString &linesTable, const std::function<void(int)> &progress)
{
    // Table names are built by the caller from fixed names, a year and a suffix; anything
    // else is refused rather than put into a statement.
    static const QRegularExpression tableName(u"^[A-Z]{4}[0-9]{0,4}$"_s);
    // A table name cannot be bound as a parameter, so it has to be joined into the statement's
    // text. "FKON" and "FPGP2024" pass; "FKON_1" is refused before any statement is run.
    if (!tableName.match(chartTable).hasMatch() || !tableName.match(linesTable).hasMatch())
        return chartFailure(u"refreshChartOfAccounts: table names "_s + chartTable + u", "_s +
                            linesTable);
    const core::SqlDialect &sql = db.dialect();
    core::Recordset sums;
    // The four sums must stay in this order behind the account, because the loop below reads them
    // by positions 1 to 4.
    if (!sums.open(db, u"SELECT FPGP_KON, "_s + sql.currencySum(u"FPGP_DUG"_s) + u" AS DUG, "_s +
                           sql.currencySum(u"FPGP_POT"_s) + u" AS POT, "_s +
                           sql.currencySum(u"FPGP_DDUG"_s) + u" AS DDUG, "_s +
                           sql.currencySum(u"FPGP_DPOT"_s) + u" AS DPOT FROM "_s + linesTable +
                           u" GROUP BY FPGP_KON"_s))
        return chartFailure(sums.lastError().description);
    // Debit, credit, foreign debit and foreign credit per account.
    QHash<QString, std::array<Money, 4>> totals;
    for (bool row = sums.moveFirst(); row && !sums.isEOF(); row = sums.moveNext()) {
        // The key is trimmed, so groups whose codes differ only in outer blanks share one entry;
        // the sums are therefore added, not assigned. operator[] starts a new entry at zero.
        std::array<Money, 4> &total = totals[sums.text(u"FPGP_KON"_s).trimmed()];
        for (int i = 0; i < 4; ++i) {
            // An amount out of range ends the refresh here, before the transaction opens, so no
            // account has been changed yet.
            const std::optional<Money> added =
                Money::checkedAdd(total[i], moneyOf(sums.value(i + 1)));
            if (!added)
                return chartFailure(u"refreshChartOfAccounts: amount out of range"_s);
            total[i] = *added;
        }
    }

    QSqlDatabase &connection = db.Connection();
    // From here on each failure returns without reaching commit(), so a partly updated chart is
    // not committed.
    core::TransactionGuard guard(connection);
    if (!guard.isActive())
        return chartFailure(u"refreshChartOfAccounts: no transaction"_s);
    auto chart = std::make_unique<core::Recordset>();
    if (!chart->open(db, u"SELECT * FROM "_s + chartTable + u" ORDER BY FKON_SIF"_s, {},
                     core::LockType::Optimistic))
        return chartFailure(chart->lastError().description);
    // Same order as `values` below: the two arrays are paired by index, so a field moved here must
    // move there too.
    static const std::array<const char16_t *, 6> fields{u"FKON_DUG",  u"FKON_POT",  u"FKON_SAL",
                                                        u"FKON_DDUG", u"FKON_DPOT", u"FKON_DSAL"};
    // The count serves the progress figure alone; the loop ends by the recordset's own position.
    const int accounts = chart->recordCount();
    int done = 0;
    for (bool row = chart->moveFirst(); row && !chart->isEOF(); row = chart->moveNext()) {
        // An account without lines gets four zeros, and these are written as well, so amounts from
        // an earlier refresh do not survive.
        const std::array<Money, 4> total =
            totals.value(chart->text(u"FKON_SIF"_s).trimmed(), std::array<Money, 4>{});
        // Debit less credit: 100.00 against 150.00 gives a balance of -50.00.
        const std::optional<Money> balance = Money::checkedSub(total[0], total[1]);
        const std::optional<Money> foreignBalance = Money::checkedSub(total[2], total[3]);
        if (!balance || !foreignBalance)
            return chartFailure(u"refreshChartOfAccounts: balance out of range"_s);
        const std::array<Money, 6> values{total[0], total[1], *balance,
                                          total[2], total[3], *foreignBalance};
        for (size_t i = 0; i < fields.size(); ++i)
            if (!chart->setValue(QString::fromUtf16(fields[i]), QVariant::fromValue(values[i]))) {
                chart->cancelUpdate();
                return chartFailure(chart->lastError().description);
            }
        if (!chart->update()) {
            chart->cancelUpdate();
            return chartFailure(chart->lastError().description);
        }
        // Rounded half to even, as the bar's steps have always been.
        if (progress && accounts > 0)
            progress(int(std::nearbyint(double(++done) * 100 / double(accounts))));
    }
    if (!guard.commit())
        return chartFailure(u"refreshChartOfAccounts: commit failed"_s);
    // The returned recordset stays open, is moved back to the first account and belongs to the
    // caller.
    chart->moveFirst();
    return chart;
}

QString priceListMarginText(const QVariant &purchasePrice, const QVariant &priceWithoutTax)
{
    const std::optional<core::Decimal> cost = decimalOf(purchasePrice);
    if (!cost || cost->isZero())
        return QString();
    // A missing price counts as zero, so any usable cost then gives a margin of -100.
    const core::Decimal price = decimalOf(priceWithoutTax).value_or(core::Decimal());
    const std::optional<core::Decimal> gain = core::Decimal::checkedSub(price, *cost);
    const std::optional<core::Decimal> hundredfold =
        gain ? core::Decimal::checkedMul(*gain, core::Decimal::fromInt(100)) : std::nullopt;
    // The gain is multiplied by 100 before the division so that the two places belong to the
    // percentage: a cost of 3 and a price of 4 give 100 / 3 = 33.33. A cost of 80 and a price of
    // 100 give 25; equal prices give zero, shown blank.
    const std::optional<core::Decimal> margin =
        hundredfold ? core::Decimal::divide(*hundredfold, *cost, 2) : std::nullopt;
    return margin ? twoPlaces(*margin) : QString();
}

QString priceListDiscountedText(const QVariant &priceWithTax)
{
    const std::optional<core::Decimal> price = decimalOf(priceWithTax);
    if (!price)
        return QString();
    // 95 with two decimal places is 0.95, so a price of 200 becomes 190. Overflow, like a missing
    // price, gives an empty text.
    const std::optional<core::Decimal> discounted =
        core::Decimal::checkedMul(*price, core::Decimal::fromScaled(95, 2));
    return discounted ? twoPlaces(*discounted) : QString();
}

} // namespace zorvu::pickers
