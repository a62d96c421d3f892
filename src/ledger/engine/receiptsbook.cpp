/*
 * Keeps the rows of a year's receipts and expenditure book in step with the VAT-book row or ledger
 * line they come from. An update collects the VAT row's paid slots, gives each a book row through
 * writeBookRow, and stores a reference back in the VAT row; the deletions remove rows by a
 * three-part key. splitPayment divides a payment into VAT, a part not counted and a ratio, using
 * one ReceiptsArithmetic per book row. The changes run under a transaction guard that is committed
 * last, so a false return on the way leaves them uncommitted.
 */
#include "receiptsbook.h"

#include "bookrows.h"
#include "vatbookslots.h"

#include <common/engine/recordhelpers.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <schema/engine/tableregistry.h>

#include <array>
#include <vector>

namespace zorvu::ledger::sy_ufin {

using namespace Qt::StringLiterals;
using core::Decimal;
using core::Money;

namespace {

// Spelled as in the field names, so 5 needs its leading zero.
constexpr std::array kVatRates = {"05", "10", "13", "22", "23", "25"};

// Money arithmetic that remembers a result that did not fit: the book row is then not written.
class ReceiptsArithmetic
{
public:
    bool ok() const { return m_ok; }

    Money add(Money a, Money b) { return take(Money::checkedAdd(a, b)); }
    Money sub(Money a, Money b) { return take(Money::checkedSub(a, b)); }
    // Halves go to the even cent: 2.345 becomes 2.34 and 2.355 becomes 2.36. An empty value, as
    // from an overflowed product, is recorded as a failure.
    Money cents(const std::optional<Decimal> &value)
    {
        if (!value)
            return take(std::nullopt);
        return take(Money::fromDecimal(value->rounded(2, core::Rounding::HalfEven)));
    }
    // The sum of the fields `prefix` + rate + `suffix` of the six VAT rates.
    Money rateSum(const core::Recordset &row, const QString &prefix, const QString &suffix)
    {
        // With prefix PDVK_1P and suffix MO the fields run from PDVK_1P05MO to PDVK_1P25MO.
        std::array<Money, kVatRates.size()> amounts;
        for (std::size_t i = 0; i < kVatRates.size(); ++i)
            amounts[i] = row.money(prefix + QLatin1StringView(kVatRates[i]) + suffix);
        return take(Money::checkedSum(amounts));
    }
    // The payment's share of `part`: the product at four places, divided exactly, to cents.
    Money share(Money pay, Money part, Money total)
    {
        // Multiplies before dividing, so no rounded ratio enters the result: 500.00 × 250.00 /
        // 1250.00 = 100.00. `total` must not be zero; splitPayment tests that before calling.
        const auto product = Decimal::checkedMul(pay.toDecimal(), part.toDecimal());
        if (!product)
            return take(std::nullopt);
        const auto quotient =
            Decimal::divide(product->rounded(4), total.toDecimal(), 2, core::Rounding::HalfEven);
        return quotient ? take(Money::fromDecimal(*quotient)) : take(std::nullopt);
    }
    // `amount` × `factor` exactly, to cents.
    Money times(Money amount, const Decimal &factor)
    {
        return cents(Decimal::checkedMul(amount.toDecimal(), factor));
    }
    // `amount` × `factor` at four places, then to cents.
    Money scaled(Money amount, const Decimal &factor)
    {
        // The stop at four places can change the cent: 0.02500004 becomes 0.0250 and then 0.02,
        // where `times` gives 0.03.
        const auto product = Decimal::checkedMul(amount.toDecimal(), factor);
        if (!product)
            return take(std::nullopt);
        return cents(product->rounded(4));
    }

private:
    Money take(const std::optional<Money> &value)
    {
        if (value)
            return *value;
        // Nothing sets the flag back, so one overflow spoils the row however many steps follow;
        // the zero returned lets them run on.
        m_ok = false;
        return Money();
    }
    bool m_ok = true;
};

// Ignores the sign, so that negative invoices and payments are split like positive ones.
bool absLess(Money a, Money b)
{
    return (a.raw() < 0 ? -a.raw() : a.raw()) < (b.raw() < 0 ? -b.raw() : b.raw());
}

// What one paid slot writes into its book row.
struct ReceiptsSplit
{
    Money vat;        // V
    Money notCounted; // C + S
    Decimal ratio;    // r: the payment's part of the invoice, at single precision
};

ReceiptsSplit splitPayment(const core::Recordset &vatRow, int kind, Money pay,
                           const QVariant &shareCode, ReceiptsArithmetic &calc)
{
    const bool incoming = kind == IncomingInvoiceBook;
    const Money total = vatRow.money(incoming ? u"PDVK_1RACUK"_s : u"PDVK_2RACUK"_s);
    Money vatSum;
    Money nonDeductible;
    if (incoming) {
        const int treatment = vatRow.value(u"PDVK_1PDVOBR"_s).toInt();
        // These treatments leave both sums at zero, so the whole payment is taken as net.
        const bool vatFree =
            treatment == 2 || treatment == 3 || treatment == 4 || treatment == 5 || treatment == 8;
        if (!vatFree) {
            vatSum = calc.rateSum(vatRow, u"PDVK_1P"_s, u"MO"_s);
            nonDeductible = calc.rateSum(vatRow, u"PDVK_1P"_s, u"NO"_s);
        }
    } else {
        vatSum = calc.rateSum(vatRow, u"PDVK_2POR"_s, QString());
    }

    ReceiptsSplit split;
    Money notCountedVat = nonDeductible; // S
    // A payment no larger than the invoice takes its proportion of the VAT; a larger one, or one
    // on a zero total, takes the whole VAT and the whole non-deductible sum. Of 1250.00 with
    // 250.00 VAT, a payment of 500.00 gets 100.00.
    if (!total.isZero() && !absLess(total, pay)) {
        split.vat = calc.share(pay, vatSum, total);
        notCountedVat = calc.share(pay, nonDeductible, total);
    } else {
        split.vat = vatSum;
    }
    // A zero total gives 1 and avoids the division. For 500.00 of 1250.00 the ratio is 0.4; longer
    // fractions are cut to single precision, and the scaled posting lines follow that value.
    split.ratio = total.isZero()
                      ? Decimal::fromInt(1)
                      : Decimal::fromFloatShortest(float(pay.toDouble() / total.toDouble()));

    // C by the slot's share code; a code that sets it drops the non-deductible share S.
    Money part;
    bool replacesNonDeductible = true;
    const Money net = calc.sub(pay, split.vat);
    // Outgoing invoices and slots without a code go to the default, which keeps the non-deductible
    // share and adds nothing. With 500.00 paid and 100.00 VAT, code 1 takes 0.3 of the net 400.00
    // = 120.00, code 2 takes 280.00, codes 3 and 5 the full 400.00, and code 4 half of the payment
    // itself, 250.00.
    switch (incoming && !shareCode.isNull() ? shareCode.toInt() : 0) {
    case 1:
        part = calc.times(net, Decimal::fromScaled(3, 1));
        break;
    case 2:
        part = calc.times(net, Decimal::fromScaled(7, 1));
        break;
    case 3:
    case 5:
        part = calc.cents(net.toDecimal());
        break;
    case 4:
        part = calc.times(pay, Decimal::fromScaled(5, 1));
        break;
    default:
        replacesNonDeductible = false;
        break;
    }
    if (replacesNonDeductible)
        notCountedVat = Money();
    split.notCounted = calc.add(part, notCountedVat);
    return split;
}

// A text field as the book writes it: an empty field as empty text, never as NULL.
QString textOf(const core::Recordset &row, const QString &field)
{
    const QString text = row.text(field);
    return text.isNull() ? u""_s : text;
}

bool setMoney(core::Recordset &row, const QString &field, Money amount)
{
    return row.setValue(field, QVariant::fromValue(amount));
}

// The three method columns of one group: cash (1), bank (0 or 2), in kind (3).
bool writeMethodColumns(core::Recordset &book, const QString &group, std::int16_t method, Money pay)
{
    // The columns not used are set to zero, so a rewritten row keeps no old amount; a method
    // outside 0 to 3 leaves the three at zero.
    return setMoney(book, group + u'G', method == 1 ? pay : Money()) &&
           setMoney(book, group + u'Z', method == 0 || method == 2 ? pay : Money()) &&
           setMoney(book, group + u'N', method == 3 ? pay : Money());
}

QString postingLineField(const QString &book, int line, const char *part)
{
    return book + u'8' + u"%1"_s.arg(line, 2, 10, QChar(u'0')) + QLatin1StringView(part);
}

bool writeBookRow(core::Recordset &book, const core::Recordset &vatRow, int slotNumber,
                  const VatBookSlot &slot, bool flag)
{
    const int kind = vatRow.value(u"PDVK_X"_s).toInt();
    const Money pay = slot.amount;
    ReceiptsArithmetic calc;
    const ReceiptsSplit split = splitPayment(vatRow, kind, pay, slot.shareCode, calc);
    // With 500.00 paid, 100.00 VAT and 120.00 not counted, net is 400.00 and expenditure 280.00.
    const Money net = calc.sub(pay, split.vat);
    const Money expenditure = calc.sub(net, split.notCounted);

    const QVariant date =
        slot.date.isValid()
            ? QVariant(slot.date)
            : common::sy_util::GetEmptyFieldValue(book.field(book.fieldIndex(u"KPII_DAT"_s)));
    bool written = book.setValue(u"KPII_ISP"_s, vatRow.text(u"PDVK_TISP"_s)) &&
                   book.setValue(u"KPII_RBR"_s, vatRow.value(u"PDVK_TRBR"_s).toInt()) &&
                   book.setValue(u"KPII_POZ"_s, vatRow.value(u"PDVK_TPOZ"_s).toInt()) &&
                   book.setValue(u"KPII_PLA"_s, slotNumber) && book.setValue(u"KPII_DAT"_s, date) &&
                   book.setValue(u"KPII_VPR"_s, 0) && book.setValue(u"KPII_KON"_s, u""_s) &&
                   book.setValue(u"KPII_ANS"_s, u""_s) &&
                   book.setValue(u"KPII_RAC"_s, textOf(vatRow, u"PDVK_RAC"_s)) &&
                   book.setValue(u"KPII_DVO"_s, vatRow.value(u"PDVK_DRAC"_s)) &&
                   book.setValue(u"KPII_VAL"_s, vatRow.value(u"PDVK_VRAC"_s)) &&
                   book.setValue(u"KPII_TXT"_s, textOf(vatRow, u"PDVK_NPAR"_s).left(40));
    if (kind == IncomingInvoiceBook)
        written = written && writeMethodColumns(book, u"KPII_I_"_s, slot.method, pay) &&
                  setMoney(book, u"KPII_I_P"_s, split.vat) &&
                  setMoney(book, u"KPII_I_C"_s, split.notCounted) &&
                  setMoney(book, u"KPII_I_U"_s, expenditure);
    else if (kind == OutgoingInvoiceBook)
        written = written && writeMethodColumns(book, u"KPII_P_"_s, slot.method, pay) &&
                  setMoney(book, u"KPII_P_P"_s, split.vat) && setMoney(book, u"KPII_P_U"_s, net);
    // Has to follow the block above, since it replaces the in-kind amount and the expenditure set
    // there with the net.
    if (flag)
        written =
            written && setMoney(book, u"KPII_I_N"_s, net) && setMoney(book, u"KPII_I_U"_s, net);

    // Posting lines keep their texts, while their amounts are multiplied by the ratio: at 0.4 a
    // line of 400.00 is booked as 160.00.
    for (int line = 1; line <= 10 && written; ++line) {
        for (const char *text : {"KON", "ANS", "TXT"})
            written =
                written && book.setValue(postingLineField(u"KPII_"_s, line, text),
                                         textOf(vatRow, postingLineField(u"PDVK_"_s, line, text)));
        for (const char *amount : {"PRI", "IZD"})
            written = written &&
                      setMoney(book, postingLineField(u"KPII_"_s, line, amount),
                               calc.scaled(vatRow.money(postingLineField(u"PDVK_"_s, line, amount)),
                                           split.ratio));
    }
    // Scaled from the VAT row's own totals, not added up from the scaled lines, so rounding can
    // leave a cent between them.
    for (const char *total : {"UKPRI", "UKIZD"})
        written =
            written && setMoney(book, u"KPII_8"_s + QLatin1StringView(total),
                                calc.scaled(vatRow.money(u"PDVK_8"_s + QLatin1StringView(total)),
                                            split.ratio));
    // An overflow is noticed here, after most fields have been set; the false return tells
    // rewriteRows that the row failed.
    return written && calc.ok() &&
           book.setValue(u"KPII_PDVK"_s,
                         VatBookReference(vatRow.text(u"PDVK_TISP"_s),
                                          vatRow.value(u"PDVK_TRBR"_s).toLongLong(),
                                          vatRow.value(u"PDVK_TPOZ"_s).toLongLong())) &&
           book.setValue(u"KPII_STA"_s, 1) &&
           book.setValue(u"KPII_USR"_s, core::app().user.SessionUserLogin);
}

bool hasCurrentRow(const core::Recordset &row)
{
    return row.isOpen() && row.currentViewRow() >= 0;
}

// Makes sure of the book table `code` named `table`.
bool ensureBookTable(core::SyLibClsDataBase &db, const QString &code, const QString &table,
                     int year)
{
    // Works on a copy of the current settings with the year changed, so the table is made for the
    // book's year, which may differ from the session's.
    schema::TableRunSettings settings = schema::TableRunSettings::current();
    settings.CompanyGod = year;
    return schema::TableByCode(db, code, table, settings);
}

QVariantList vatRowBookKey(const core::Recordset &vatRow)
{
    // The order has to match the placeholders for KPII_ISP, KPII_RBR and KPII_POZ in both the
    // SELECT and the DELETE.
    return {core::boundKey(vatRow.text(u"PDVK_TISP"_s), 3), vatRow.value(u"PDVK_TRBR"_s).toInt(),
            vatRow.value(u"PDVK_TPOZ"_s).toInt()};
}

bool deleteBookRows(core::SyLibClsDataBase &db, const QString &table, const QString &kindColumn,
                    const QVariantList &key)
{
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return false;
    core::SqlStatement statement(db);
    // `kindColumn` goes in as SQL text, so it may be an expression as well as a name. Finding no
    // matching rows is still success.
    if (!statement.prepare(u"DELETE FROM "_s + table + u" WHERE "_s + kindColumn +
                           u" = ? AND KPII_RBR = ? AND KPII_POZ = ?"_s))
        return false;
    for (const QVariant &value : key)
        statement.addBindValue(value);
    return statement.exec() && guard.commit();
}

} // namespace

bool UpdateReceiptsExpenditureBook(core::SyLibClsDataBase &db, int year, core::Recordset &vatRow,
                                   bool flag)
{
    if (!hasCurrentRow(vatRow))
        return true;
    core::TransactionGuard guard(db.Connection());
    const QString table = core::perYearTableName(u"KPII"_s, year);
    if (!guard.isActive() || !ensureBookTable(db, u"TABLE208"_s, table, year))
        return false;

    core::Recordset book;
    if (!book.open(db,
                   u"SELECT * FROM "_s + table +
                       u" WHERE KPII_ISP = ? AND KPII_RBR = ? AND KPII_POZ = ? "
                       u"ORDER BY KPII_ISP,KPII_RBR,KPII_POZ,AUTOID"_s,
                   vatRowBookKey(vatRow), core::LockType::Optimistic))
        return false;

    std::vector<std::pair<int, VatBookSlot>> paid;
    // Collected beforehand because rewriteRows is told the number of rows. The slot number is kept
    // with the slot: if slots 1 and 3 are paid, the two rows carry 1 and 3 in KPII_PLA.
    for (int slot = 1; slot <= VatBookSlotCount; ++slot)
        if (VatBookSlot value = readVatSlot(vatRow, slot); value.isPaid())
            paid.emplace_back(slot, std::move(value));
    if (!rewriteRows(book, int(paid.size()), [&](core::Recordset &row, int i) {
            return writeBookRow(row, vatRow, paid[std::size_t(i)].first,
                                paid[std::size_t(i)].second, flag);
        }))
        return false;

    // Empty when nothing was paid, so the VAT row does not point to book rows that are not there.
    const QString reference = paid.empty()
                                  ? u""_s
                                  : VatBookReference(vatRow.text(u"PDVK_TISP"_s),
                                                     vatRow.value(u"PDVK_TRBR"_s).toLongLong(),
                                                     vatRow.value(u"PDVK_TPOZ"_s).toLongLong());
    return vatRow.setValue(u"PDVK_KPII"_s, reference) && vatRow.update() && guard.commit();
}

bool DeleteReceiptsExpenditureBookRows(core::SyLibClsDataBase &db, int year,
                                       core::Recordset &vatRow)
{
    if (!hasCurrentRow(vatRow))
        return true;
    const QString table = core::perYearTableName(u"KPII"_s, year);
    core::TransactionGuard guard(db.Connection());
    // Making sure of the table first keeps the DELETE from failing in a year without a book.
    // deleteBookRows commits its own guard, and this one is committed after it.
    return guard.isActive() && ensureBookTable(db, u"TABLE208"_s, table, year) &&
           deleteBookRows(db, table, u"KPII_ISP"_s, vatRowBookKey(vatRow)) && guard.commit();
}

bool DeleteLedgerLineBookRows(core::SyLibClsDataBase &db, int year, core::Recordset &ledgerLine)
{
    if (!hasCurrentRow(ledgerLine))
        return true;
    // A mark of D, in either case and with blanks around it, selects the additional book KPID;
    // other marks select KPII.
    const bool additional =
        ledgerLine.text(u"FPGP_KPI"_s).trimmed().compare(u"D"_s, Qt::CaseInsensitive) == 0;
    const QString table = core::perYearTableName(additional ? u"KPID"_s : u"KPII"_s, year);
    const QVariantList key = {core::boundKey(ledgerLine.text(u"FPGP_ISP"_s), 3),
                              ledgerLine.value(u"FPGP_RBR"_s).toInt(),
                              ledgerLine.value(u"FPGP_POZ"_s).toInt()};
    const auto &dialect = core::SqlDialect::forConnection(db.Connection());
    core::TransactionGuard guard(db.Connection());
    // The book itself is made sure of whichever book the line belongs to; an additional book
    // that was never made holds no rows to delete.
    if (!guard.isActive() ||
        !ensureBookTable(db, u"TABLE208"_s, core::perYearTableName(u"KPII"_s, year), year))
        return false;
    // Commits even so, because the KPII table may just have been made.
    if (additional && !db.DatabaseTable_Exist2(db.Connection(), table))
        return guard.commit();
    // The column is compared by its first three characters, the same width given to boundKey for
    // the key.
    return deleteBookRows(db, table, dialect.left(u"KPII_ISP"_s, 3), key) && guard.commit();
}

} // namespace zorvu::ledger::sy_ufin
