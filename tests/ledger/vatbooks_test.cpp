/*
 * Checks how payments held in the slots of a VAT-book row (PDVK2024) are carried into the receipts
 * and expenditure book (KPII2024) and the turnover book (KPRO2024), and how slots are cleared or
 * refilled from ledger lines (FPGP2024). A test inserts rows, hands an open set standing on the
 * VAT-book row to a sy_ufin function and reads the tables back as text. A rebuild saves the slots
 * first, then writes the receipts book, then the turnover book, and a refusal at the end must undo
 * all three. The user and the settings sit in the shared core::app(), so tests that depend on the
 * settings assign them first. Failures may show only in the return value, never in a message or
 * the error log.
 */
#include <ledger/engine/receiptsbook.h>
#include <ledger/engine/turnoverbook.h>
#include <ledger/engine/vatbookclearing.h>
#include <ledger/engine/vatbookslots.h>

#include <common/engine/recordhelpers.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/transactionguard.h>
#include <schema/engine/tableregistry.h>
#include <support/enginefixture.h>

#include "ledgerrowsfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorvu::test {
namespace {

using namespace Qt::StringLiterals;
using core::Money;
using Fields = std::vector<std::pair<QString, QVariant>>;
namespace sy_ufin = ledger::sy_ufin;

// The tests spell table names with 2024 in their SQL, so a change of this year needs the same
// change in those names.
constexpr int kYear = 2024;

// The text must be a valid amount, because the parse result is dereferenced at once. The value
// stays an exact decimal, so four places such as 2.4901 reach the code under test uncut.
QVariant money(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Day comes before month: day(5, 3) is 5 March at midnight.
QVariant day(int d, int m)
{
    return QDateTime(QDate(kYear, m, d), QTime(0, 0));
}

// A slot's four fields and its share code.
Fields slot(int n, QVariant date, const char *amount, int method, const QString &reference,
            QVariant share = 0)
{
    // For slot 1 the names are PDVK_901D, PDVK_901I, PDVK_901N and PDVK_901V for date, amount,
    // method and reference, with the share code in PDVK_UNO01. The share is a QVariant so that a
    // test can also store null, which a rebuild treats differently from a negative code.
    return {{ledger::vatSlotField(n, 'D'), date},
            {ledger::vatSlotField(n, 'I'), money(amount)},
            {ledger::vatSlotField(n, 'N'), method},
            {ledger::vatSlotField(n, 'V'), reference},
            {ledger::vatSlotShareField(n), share}};
}

// Appends without merging: a field named in both lists stays twice, with the one from the
// right-hand list last.
Fields operator+(Fields a, const Fields &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reaches the stored data by two paths: vatRow gives the updatable set that the tested functions
// work on, while rows and vatRowText query again. Checks therefore see what was saved, not values
// still held in the set.
class VatBooksTest : public LedgerRowsTest
{
protected:
    void SetUp() override
    {
        LedgerRowsTest::SetUp();
        // The base SetUp may have skipped or failed, and its return alone would not stop the code
        // below from using the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tables are asked for before any row is added. A code that fails is printed, and the
        // assertion ends the setup there.
        for (const char *code : {"TABLE202", "TABLE207", "TABLE208", "TABLE209", "TABLE210"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings()))
                << code;
        // This login is expected again in KPII_USR of the book rows written by the update.
        core::app().user.SessionUserLogin = u"ana"_s;
    }

    static schema::TableRunSettings settings()
    {
        schema::TableRunSettings s;
        s.ScfgChecktableexist = 1;
        s.CompanyGod = kYear;
        return s;
    }

    // A VAT-book row of book `x` keyed ABC/`number`/4, with `fields` besides.
    void addVatRow(int x, int number, const Fields &fields)
    {
        // The three key parts make up references such as ABC/123/4. The position is fixed at 4, so
        // tests of position 0 insert their row themselves. The partner name Alfa comes back in the
        // text columns of both books, and invoice number R-1 is what the rebuild tests search for.
        // The caller's fields are placed last.
        addRow(u"PDVK2024"_s, Fields{{u"PDVK_X"_s, x},
                                     {u"PDVK_TISP"_s, u"ABC"_s},
                                     {u"PDVK_TRBR"_s, number},
                                     {u"PDVK_TPOZ"_s, 4},
                                     {u"PDVK_NPAR"_s, u"Alfa"_s},
                                     {u"PDVK_RAC"_s, u"R-1"_s}} +
                                  fields);
    }

    // The VAT-book row of document number `number` in an updatable set standing on it.
    std::unique_ptr<core::Recordset> vatRow(int number)
    {
        auto row = std::make_unique<core::Recordset>();
        // EXPECT is used because the fatal ASSERT forms can only stand in functions returning
        // void. After a failure here the caller still gets a set, though not one standing on a
        // row.
        EXPECT_TRUE(row->open(db(), u"SELECT * FROM PDVK2024 WHERE PDVK_TRBR = ?"_s, {number},
                              core::LockType::Optimistic));
        EXPECT_TRUE(row->moveFirst());
        return row;
    }

    // The rows of a statement, each a read-only set's current row read into text: amounts
    // with two places, dates as dd.MM., null as "-".
    std::vector<std::map<QString, QString>> rows(const QString &sql,
                                                 const QVariantList &params = {})
    {
        std::vector<std::map<QString, QString>> result;
        core::Recordset set;
        EXPECT_TRUE(set.open(db(), sql, params)) << set.lastError().description.toStdString();
        // A statement without rows leaves the result empty, which callers use to check for
        // deletion.
        for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
            std::map<QString, QString> row;
            for (int i = 0; i < set.fieldCount(); ++i) {
                // Null is tested first, since a null value can still carry a Money or date type.
                // It becomes "-", which keeps it apart from an empty text.
                const QVariant v = set.value(i);
                // Upper case makes the lookups with at() independent of how the driver spells
                // column names.
                const QString name = set.field(i).name.toUpper();
                if (v.isNull())
                    row[name] = u"-"_s;
                else if (v.metaType() == QMetaType::fromType<Money>())
                    row[name] = v.value<Money>().toPlain(2);
                else if (v.metaType().id() == QMetaType::QDateTime)
                    row[name] = v.toDateTime().toString(u"dd.MM."_s);
                else
                    row[name] = v.toString();
            }
            result.push_back(row);
        }
        return result;
    }

    // The document number must occur once in the table, whatever the book; tests give each row its
    // own. With no row found, an empty map is returned, because front() on an empty vector is
    // undefined.
    std::map<QString, QString> vatRowText(int number)
    {
        const auto found = rows(u"SELECT * FROM PDVK2024 WHERE PDVK_TRBR = ?"_s, {number});
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::map<QString, QString>{} : found.front();
    }

    // `table` refuses every insert once it holds `existing` rows.
    void refuseInserts(const QString &table, int existing)
    {
        // The condition counts rows already stored: with 1 the first insert passes and the second
        // is refused, with 0 even the first is refused.
        refuse(table, u"INSERT"_s,
               u"(SELECT COUNT(*) FROM "_s + table + u") >= "_s + QString::number(existing));
    }

    // Nothing reached the user or the error log.
    void expectQuiet()
    {
        // Also called after refused writes, where false from the function has to be the only sign
        // of trouble. The log is compared as text, so a failing check prints what was written.
        EXPECT_TRUE(services().messages().shown.empty());
        EXPECT_EQ(readFileBytes(services().programFolder() + u"/ERRORLOG.TXT"_s).toStdString(), "");
    }
};

// Position 0 is where the builders differ: the VAT-book reference drops the digit but keeps the
// slash, ABC/123/, while the turnover reference writes ABC/123/0. Codes are trimmed. The document
// prefix ends in a slash so that BLA/45/ does not match a line of document 450.
TEST(VatBookReferences, name_the_ledger_line_the_document_and_the_vat_book_row)
{
    EXPECT_EQ(ledger::LedgerLineReference(u" BLA "_s, 45, 2), u"BLA/45/2"_s);
    EXPECT_EQ(ledger::LedgerDocumentPrefix(u"BLA"_s, 45), u"BLA/45/"_s);
    EXPECT_EQ(ledger::VatBookReference(u"ABC"_s, 123, 4), u"ABC/123/4"_s);
    EXPECT_EQ(ledger::VatBookReference(u"ABC"_s, 123, 0), u"ABC/123/"_s);
    EXPECT_EQ(ledger::TurnoverReference(u" ABC"_s, 123, 0), u"ABC/123/0"_s);
    EXPECT_EQ(ledger::vatSlotField(1, 'D'), u"PDVK_901D"_s);
    EXPECT_EQ(ledger::vatSlotField(13, 'V'), u"PDVK_913V"_s);
    EXPECT_EQ(ledger::vatSlotShareField(7), u"PDVK_UNO07"_s);
}

// One payment as it is put into slot 1 of a case's VAT-book row; the flag is no field of that row
// but goes to the update as its last argument.
struct Payment
{
    const char *amount;
    // Decides the column that receives the whole payment: in the incoming cases 1 fills I_G, 0 and
    // 2 fill I_Z, and 5 fills neither, though the split into I_P and I_U is still made.
    int method;
    // A code, not a percentage: in the cases below 1 moves 30 % of the net payment to I_C, 2 moves
    // 70 %, and 4 moves half of the gross payment.
    int share;
    // When set, the net amount goes to I_N as well, and I_U keeps the full 400.00 although I_C
    // still receives its 120.00.
    bool flag = false;
};

// Only the columns listed in a case are compared, so a wrong value in another column goes
// unnoticed. The keys leave out the KPII_ prefix, which the loop adds.
struct SplitCase
{
    const char *name;
    Fields invoice; // PDVK_X and the amounts
    Payment pay;
    std::map<QString, QString> expected; // KPII_ columns
};

// Fields of an incoming invoice, book 1: its total and the VAT contained in it. Further fields are
// appended after these.
Fields incoming(const char *total, const char *vat, Fields more = {})
{
    return Fields{
               {u"PDVK_X"_s, 1}, {u"PDVK_1RACUK"_s, money(total)}, {u"PDVK_1P25MO"_s, money(vat)}} +
           more;
}

// VAT is scaled by the paid part: 500.00 of 1250.00 is 0.4, so 250.00 gives 100.00 in I_P and
// leaves 400.00 for I_U. It never exceeds the invoice's VAT: a payment of 1500.00 still takes
// 250.00, though posting amounts grow by 1.2, from 1000.00 to 1200.00. With a total of 0 there is
// no ratio, so VAT and posting amounts are taken in full. The outgoing invoice is split alike in
// the P_ columns, 300.00 into 60.00 and 240.00.
TEST_P(VatBooksTest, a_payment_splits_into_the_book_columns_to_the_cent)
{
    // Scaled by 0.4 this is 20.00, which share 0 puts in I_C, leaving 380.00. Under share 2, I_C
    // is 280.00, 70 % of the net 400.00, and the 20.00 is not added.
    const Fields nonDeductible = {{u"PDVK_1P25NO"_s, money("50.00")}};
    // Share 4 is taken from the gross payment but subtracted from the net: half of 500.00 is
    // 250.00, and 400.00 less 250.00 leaves 150.00. Treatment 3 splits off no VAT, so all 500.00
    // lands in I_U. Half cents go to the even cent: 10.50 × 100 / 400 = 2.625 becomes 2.62, and
    // the rest is found by subtraction, 7.88, so the parts add up to the payment. Posting amounts
    // shrink to a third when 100.00 of 300.00 is paid, and the account 4000 is copied.
    const std::vector<SplitCase> cases = {
        {"cash_share_0",
         incoming("1250.00", "250.00"),
         Payment{"500.00", 1, 0},
         {{u"I_G"_s, u"500.00"_s},
          {u"I_Z"_s, u"0.00"_s},
          {u"I_P"_s, u"100.00"_s},
          {u"I_C"_s, u"0.00"_s},
          {u"I_U"_s, u"400.00"_s},
          {u"P_G"_s, u"0.00"_s}}},
        {"share_1",
         incoming("1250.00", "250.00"),
         Payment{"500.00", 1, 1},
         {{u"I_C"_s, u"120.00"_s}, {u"I_U"_s, u"280.00"_s}}},
        {"share_4",
         incoming("1250.00", "250.00"),
         Payment{"500.00", 1, 4},
         {{u"I_C"_s, u"250.00"_s}, {u"I_U"_s, u"150.00"_s}}},
        {"non_deductible_share_0",
         incoming("1250.00", "250.00", nonDeductible),
         Payment{"500.00", 1, 0},
         {{u"I_C"_s, u"20.00"_s}, {u"I_U"_s, u"380.00"_s}}},
        {"non_deductible_share_2",
         incoming("1250.00", "250.00", nonDeductible),
         Payment{"500.00", 1, 2},
         {{u"I_C"_s, u"280.00"_s}, {u"I_U"_s, u"120.00"_s}}},
        {"treatment_3",
         incoming("1250.00", "250.00", {{u"PDVK_1PDVOBR"_s, 3}}),
         Payment{"500.00", 1, 0},
         {{u"I_P"_s, u"0.00"_s}, {u"I_C"_s, u"0.00"_s}, {u"I_U"_s, u"500.00"_s}}},
        // 2.4901 × 0.5 = 1.24505 goes to cents in one rounding, not through 1.2450.
        {"share_4_rounds_once",
         incoming("1250.00", "250.00", {{u"PDVK_1PDVOBR"_s, 3}}),
         Payment{"2.4901", 1, 4},
         {{u"I_C"_s, u"1.25"_s}}},
        {"half_cent_to_even",
         incoming("400.00", "100.00"),
         Payment{"10.50", 1, 0},
         {{u"I_P"_s, u"2.62"_s}, {u"I_U"_s, u"7.88"_s}}},
        {"half_cent_share_1",
         incoming("400.00", "100.00"),
         Payment{"10.50", 1, 1},
         {{u"I_C"_s, u"2.36"_s}, {u"I_U"_s, u"5.52"_s}}},
        {"posting_lines_scaled",
         incoming("300.00", "50.00",
                  {{u"PDVK_801IZD"_s, money("250.00")},
                   {u"PDVK_802IZD"_s, money("50.00")},
                   {u"PDVK_803IZD"_s, money("300.00")},
                   {u"PDVK_8UKIZD"_s, money("600.00")},
                   {u"PDVK_801KON"_s, u"4000"_s}}),
         Payment{"100.00", 0, 0},
         {{u"I_Z"_s, u"100.00"_s},
          {u"I_G"_s, u"0.00"_s},
          {u"I_P"_s, u"16.67"_s},
          {u"I_U"_s, u"83.33"_s},
          {u"801IZD"_s, u"83.33"_s},
          {u"802IZD"_s, u"16.67"_s},
          {u"803IZD"_s, u"100.00"_s},
          {u"8UKIZD"_s, u"200.00"_s},
          {u"801KON"_s, u"4000"_s}}},
        {"payment_above_the_total",
         incoming("1250.00", "250.00", {{u"PDVK_801PRI"_s, money("1000.00")}}),
         Payment{"1500.00", 1, 0},
         {{u"I_P"_s, u"250.00"_s}, {u"I_U"_s, u"1250.00"_s}, {u"801PRI"_s, u"1200.00"_s}}},
        {"invoice_total_0",
         incoming("0.00", "250.00", {{u"PDVK_801PRI"_s, money("100.00")}}),
         Payment{"500.00", 1, 0},
         {{u"I_P"_s, u"250.00"_s}, {u"I_U"_s, u"250.00"_s}, {u"801PRI"_s, u"100.00"_s}}},
        {"outgoing_by_bank",
         {{u"PDVK_X"_s, 2},
          {u"PDVK_2RACUK"_s, money("1000.00")},
          {u"PDVK_2POR25"_s, money("200.00")}},
         Payment{"300.00", 0, 0},
         {{u"P_Z"_s, u"300.00"_s},
          {u"P_P"_s, u"60.00"_s},
          {u"P_U"_s, u"240.00"_s},
          {u"I_Z"_s, u"0.00"_s},
          {u"I_U"_s, u"0.00"_s}}},
        {"method_2",
         incoming("1250.00", "250.00"),
         Payment{"500.00", 2, 0},
         {{u"I_Z"_s, u"500.00"_s}, {u"I_G"_s, u"0.00"_s}, {u"I_N"_s, u"0.00"_s}}},
        {"method_5",
         incoming("1250.00", "250.00"),
         Payment{"500.00", 5, 0},
         {{u"I_Z"_s, u"0.00"_s},
          {u"I_G"_s, u"0.00"_s},
          {u"I_N"_s, u"0.00"_s},
          {u"I_U"_s, u"400.00"_s}}},
        {"flag",
         incoming("1250.00", "250.00"),
         Payment{"500.00", 1, 1, true},
         {{u"I_N"_s, u"400.00"_s}, {u"I_U"_s, u"400.00"_s}, {u"I_C"_s, u"120.00"_s}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SplitCase &c = cases[i];
        SCOPED_TRACE(c.name);
        // The rows of earlier cases stay in the tables, so each case needs its own document number
        // to find its single book row.
        const int number = int(i) + 1;
        // The invoice fields bring their own PDVK_X after the 1 passed here. The outgoing case
        // relies on that later 2 being the value stored.
        addVatRow(1, number,
                  c.invoice +
                      slot(1, day(5, 3), c.pay.amount, c.pay.method, u"BLA/1/1"_s, c.pay.share));
        auto row = vatRow(number);
        ASSERT_TRUE(sy_ufin::UpdateReceiptsExpenditureBook(db(), kYear, *row, c.pay.flag));
        const auto book = rows(u"SELECT * FROM KPII2024 WHERE KPII_RBR = ?"_s, {number});
        ASSERT_EQ(book.size(), 1u);
        for (const auto &[column, value] : c.expected)
            EXPECT_EQ(book[0].at(u"KPII_"_s + column), value) << column.toStdString();
    }
    expectQuiet();
}

// Five old rows meet three paid slots: the first three by AUTOID are rewritten for slots 1, 4 and
// 9, and the last two are deleted.
TEST_P(VatBooksTest, book_rows_are_reused_in_autoid_order_added_and_deleted)
{
    const Fields invoice = incoming("1000.00", "200.00");
    addVatRow(1, 123,
              invoice + slot(1, day(2, 3), "100.00", 1, u"BLA/1/1"_s) +
                  slot(4, day(3, 3), "200.00", 0, u"BLA/2/1"_s) +
                  slot(9, day(4, 3), "300.00", 1, u"BLA/3/1"_s));
    // Slot number 7 belongs to no paid slot, so the rows cannot be matched by slot, only taken in
    // order. KPII_FIN and KPII_P_G hold marks that show whether a reused row was emptied first.
    const Fields oldRow = {{u"KPII_ISP"_s, u"ABC"_s},  {u"KPII_RBR"_s, 123},
                           {u"KPII_POZ"_s, 4},         {u"KPII_PLA"_s, 7},
                           {u"KPII_FIN"_s, u"kept"_s}, {u"KPII_P_G"_s, money("9.00")}};
    for (int i = 0; i < 5; ++i)
        addRow(u"KPII2024"_s, oldRow);
    // Differs from the others only in the document number and must outlive every update below.
    addRow(u"KPII2024"_s, {{u"KPII_ISP"_s, u"ABC"_s}, {u"KPII_RBR"_s, 124}, {u"KPII_POZ"_s, 4}});
    const auto before = rows(u"SELECT AUTOID FROM KPII2024 WHERE KPII_RBR = 123 ORDER BY AUTOID"_s);

    auto row = vatRow(123);
    ASSERT_TRUE(sy_ufin::UpdateReceiptsExpenditureBook(db(), kYear, *row, false));
    auto after = rows(u"SELECT * FROM KPII2024 WHERE KPII_RBR = 123 ORDER BY AUTOID"_s);
    ASSERT_EQ(after.size(), 3u);
    const char *slots[] = {"1", "4", "9"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].at(u"AUTOID"_s), before[i].at(u"AUTOID"_s));
        EXPECT_EQ(after[i].at(u"KPII_PLA"_s), QString::fromLatin1(slots[i]));
        EXPECT_EQ(after[i].at(u"KPII_PDVK"_s), u"ABC/123/4"_s);
        EXPECT_EQ(after[i].at(u"KPII_STA"_s), u"1"_s);
        EXPECT_EQ(after[i].at(u"KPII_USR"_s), u"ana"_s);
        EXPECT_EQ(after[i].at(u"KPII_TXT"_s), u"Alfa"_s);
        // Fields the update does not write keep their old values on a reused row.
        EXPECT_EQ(after[i].at(u"KPII_FIN"_s), u"kept"_s);
        EXPECT_EQ(after[i].at(u"KPII_P_G"_s), u"9.00"_s);
    }
    // The second row belongs to slot 4, not slot 2: gaps between paid slots are skipped, and
    // method 0 puts its 200.00 in I_Z.
    EXPECT_EQ(after[1].at(u"KPII_DAT"_s), u"03.03."_s);
    EXPECT_EQ(after[1].at(u"KPII_I_Z"_s), u"200.00"_s);
    EXPECT_EQ(vatRowText(123).at(u"PDVK_KPII"_s), u"ABC/123/4"_s);
    EXPECT_EQ(rows(u"SELECT AUTOID FROM KPII2024 WHERE KPII_RBR = 124"_s).size(), 1u);

    // One existing row takes slot 1; two new rows start from empty values.
    exec(db(), u"DELETE FROM KPII2024 WHERE KPII_RBR = 123 AND KPII_PLA <> 1"_s);
    // The same set is used again after the first update has written PDVK_KPII through to its row.
    ASSERT_TRUE(sy_ufin::UpdateReceiptsExpenditureBook(db(), kYear, *row, false));
    after = rows(u"SELECT * FROM KPII2024 WHERE KPII_RBR = 123 ORDER BY AUTOID"_s);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].at(u"AUTOID"_s), before[0].at(u"AUTOID"_s));
    EXPECT_EQ(after[0].at(u"KPII_PLA"_s), u"1"_s);
    EXPECT_EQ(after[1].at(u"KPII_PLA"_s), u"4"_s);
    EXPECT_EQ(after[2].at(u"KPII_PLA"_s), u"9"_s);
    EXPECT_EQ(after[2].at(u"KPII_FIN"_s), QString());

    // No paid slot: no rows and an empty reference.
    for (int n : {1, 4, 9})
        ASSERT_TRUE(row->setValue(ledger::vatSlotField(n, 'I'), money("0")));
    // Only the amounts were set to 0; dates, methods and references remain. It is therefore the
    // amount that decides whether a slot counts as paid.
    ASSERT_TRUE(row->update());
    ASSERT_TRUE(sy_ufin::UpdateReceiptsExpenditureBook(db(), kYear, *row, false));
    EXPECT_TRUE(rows(u"SELECT AUTOID FROM KPII2024 WHERE KPII_RBR = 123"_s).empty());
    EXPECT_EQ(vatRowText(123).at(u"PDVK_KPII"_s), QString());
    expectQuiet();
}

TEST_P(VatBooksTest, position_0_leaves_the_reference_ending_in_the_slash)
{
    // The update makes sure of the book table itself.
    exec(db(), u"DROP TABLE KPII2024"_s);
    // Inserted directly because addVatRow would write position 4. The row has no invoice total,
    // and its name of 50 characters is longer than the book column takes.
    addRow(u"PDVK2024"_s, Fields{{u"PDVK_X"_s, 1},
                                 {u"PDVK_TISP"_s, u"ABC"_s},
                                 {u"PDVK_TRBR"_s, 123},
                                 {u"PDVK_TPOZ"_s, 0},
                                 {u"PDVK_NPAR"_s, QString(30, u'a') + QString(20, u'b')}} +
                              slot(2, day(1, 2), "10.00", 1, QString()));
    auto row = vatRow(123);
    ASSERT_TRUE(sy_ufin::UpdateReceiptsExpenditureBook(db(), kYear, *row, false));
    // No condition is needed here, since the table was dropped before and can hold only what this
    // update wrote.
    const auto book = rows(u"SELECT KPII_PDVK, KPII_PLA, KPII_TXT FROM KPII2024"_s);
    ASSERT_EQ(book.size(), 1u);
    // The partner name is cut to the book's 40 characters.
    EXPECT_EQ(book[0].at(u"KPII_TXT"_s), QString(30, u'a') + QString(10, u'b'));
    EXPECT_EQ(book[0].at(u"KPII_PDVK"_s), u"ABC/123/"_s);
    EXPECT_EQ(book[0].at(u"KPII_PLA"_s), u"2"_s);
    EXPECT_EQ(vatRowText(123).at(u"PDVK_KPII"_s), u"ABC/123/"_s);
}

TEST_P(VatBooksTest, a_refused_book_row_fails_the_update_and_undoes_it_quietly)
{
    // Slot 1's row still gets in and slot 2's is refused, so there is a written row to undo.
    refuseInserts(u"KPII2024"_s, 1);
    addVatRow(1, 7,
              incoming("100.00", "20.00") + slot(1, day(1, 3), "10.00", 1, u"BLA/1/1"_s) +
                  slot(2, day(2, 3), "20.00", 1, u"BLA/1/2"_s));
    auto row = vatRow(7);
    {
        // Inside the caller's transaction: the failure is undone alone, the caller goes on.
        core::TransactionGuard outer(db().Connection());
        // Stands for work the caller did in its own transaction before the update; it has to
        // survive the failure and be kept by the commit.
        addRow(u"KPRO2024"_s, {{u"KPRO_TEM"_s, u"caller"_s}});
        EXPECT_FALSE(sy_ufin::UpdateReceiptsExpenditureBook(db(), kYear, *row, false));
        EXPECT_EQ(count(db(), u"KPRO2024"_s), 1);
        ASSERT_TRUE(outer.commit());
    }
    // The row of slot 1 had already been inserted, so a count of 0 shows that it was taken back.
    EXPECT_EQ(count(db(), u"KPII2024"_s), 0);
    EXPECT_EQ(count(db(), u"KPRO2024"_s), 1);
    EXPECT_EQ(vatRowText(7).at(u"PDVK_KPII"_s), QString());
    expectQuiet();
}

// Both books use the same KPII_ column names, and each holds rows for documents 123 and 124, so a
// delete aimed at the wrong book or document changes one of the counts.
TEST_P(VatBooksTest, deletes_the_book_rows_of_a_vat_book_row_or_of_a_ledger_line)
{
    addVatRow(1, 123, {});
    for (const char *table : {"KPII2024", "KPID2024"})
        for (int number : {123, 124})
            addRow(QString::fromLatin1(table),
                   {{u"KPII_ISP"_s, u"ABC"_s}, {u"KPII_RBR"_s, number}, {u"KPII_POZ"_s, 4}});
    auto row = vatRow(123);
    // Working from a VAT-book row, the delete reaches only the book itself: 124 remains there, and
    // both rows of the additional book stay.
    ASSERT_TRUE(sy_ufin::DeleteReceiptsExpenditureBookRows(db(), kYear, *row));
    EXPECT_EQ(rows(u"SELECT KPII_RBR FROM KPII2024"_s).size(), 1u);
    EXPECT_EQ(count(db(), u"KPID2024"_s), 2);

    // The line has the key ABC/124/4, and its mark D directs the delete to the additional book
    // KPID2024.
    addRow(u"FPGP2024"_s, {{u"FPGP_ISP"_s, u"ABC"_s},
                           {u"FPGP_RBR"_s, 124},
                           {u"FPGP_POZ"_s, 4},
                           {u"FPGP_KPI"_s, u"D"_s}});
    core::Recordset line;
    ASSERT_TRUE(line.open(db(), u"SELECT * FROM FPGP2024"_s, {}, core::LockType::Optimistic));
    ASSERT_TRUE(line.moveFirst());
    ASSERT_TRUE(sy_ufin::DeleteLedgerLineBookRows(db(), kYear, line));
    const auto additional = rows(u"SELECT KPII_RBR FROM KPID2024"_s);
    ASSERT_EQ(additional.size(), 1u);
    EXPECT_EQ(additional[0].at(u"KPII_RBR"_s), u"123"_s);
    EXPECT_EQ(count(db(), u"KPII2024"_s), 1);

    // A line without the mark belongs to the book itself.
    ASSERT_TRUE(line.setValue(u"FPGP_KPI"_s, u""_s));
    // The edited mark is saved before the call, so the set and the stored line agree on which book
    // is meant.
    ASSERT_TRUE(line.update());
    ASSERT_TRUE(sy_ufin::DeleteLedgerLineBookRows(db(), kYear, line));
    EXPECT_EQ(count(db(), u"KPII2024"_s), 0);
    EXPECT_EQ(count(db(), u"KPID2024"_s), 1);

    // The book is made sure of for either mark; a missing additional book has no rows.
    exec(db(), u"DROP TABLE KPII2024"_s);
    exec(db(), u"DROP TABLE KPID2024"_s);
    ASSERT_TRUE(line.setValue(u"FPGP_KPI"_s, u"D"_s));
    ASSERT_TRUE(line.update());
    EXPECT_TRUE(sy_ufin::DeleteLedgerLineBookRows(db(), kYear, line));
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"KPII2024"_s));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"KPID2024"_s));
    expectQuiet();
}

TEST_P(VatBooksTest, the_turnover_book_follows_the_paid_slots_of_an_outgoing_invoice)
{
    addVatRow(2, 45,
              slot(2, day(6, 3), "150.00", 1, u"BLA/45/2"_s) +
                  slot(5, day(1, 3), "80.00", 0, QString()));
    // This row is reused for slot 2. Its old date is replaced, while KPRO_STA stays at 3 because
    // the update does not write it.
    addRow(u"KPRO2024"_s,
           {{u"KPRO_TEM"_s, u"ABC/45/4"_s}, {u"KPRO_DAT"_s, day(1, 1)}, {u"KPRO_STA"_s, 3}});
    addRow(u"KPRO2024"_s, {{u"KPRO_TEM"_s, u"ABC/46/4"_s}});
    const auto before = rows(u"SELECT AUTOID FROM KPRO2024 WHERE KPRO_TEM = 'ABC/45/4'"_s);

    auto row = vatRow(45);
    ASSERT_TRUE(sy_ufin::UpdateTurnoverBook(db(), kYear, *row));
    auto book = rows(u"SELECT * FROM KPRO2024 WHERE KPRO_TEM = 'ABC/45/4' ORDER BY AUTOID"_s);
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].at(u"AUTOID"_s), before[0].at(u"AUTOID"_s));
    EXPECT_EQ(book[0].at(u"KPRO_DAT"_s), u"06.03."_s);
    EXPECT_EQ(book[0].at(u"KPRO_GOT"_s), u"150.00"_s);
    EXPECT_EQ(book[0].at(u"KPRO_OST"_s), u"0.00"_s);
    EXPECT_EQ(book[0].at(u"KPRO_SUK"_s), u"150.00"_s);
    // The text is the slot's reference, " - " and the partner; a slot without a reference, like
    // slot 5, gives the partner alone.
    EXPECT_EQ(book[0].at(u"KPRO_TXT"_s), u"BLA/45/2 - Alfa"_s);
    EXPECT_EQ(book[0].at(u"KPRO_STA"_s), u"3"_s);
    EXPECT_EQ(book[1].at(u"KPRO_OST"_s), u"80.00"_s);
    EXPECT_EQ(book[1].at(u"KPRO_GOT"_s), u"0.00"_s);
    EXPECT_EQ(book[1].at(u"KPRO_TXT"_s), u"Alfa"_s);
    EXPECT_EQ(book[1].at(u"KPRO_DAT"_s), u"01.03."_s);

    // Rows are reused by date before AUTOID: the newer row, dated earlier, now takes slot 2.
    ASSERT_TRUE(sy_ufin::UpdateTurnoverBook(db(), kYear, *row));
    book = rows(u"SELECT * FROM KPRO2024 WHERE KPRO_TEM = 'ABC/45/4' ORDER BY AUTOID"_s);
    ASSERT_EQ(book.size(), 2u);
    // The two rows have swapped contents: the older one, dated 06.03., now sorts second and gets
    // slot 5. Another run would swap them back, so an AUTOID does not stand for a fixed slot,
    // though the stored payments stay the same.
    EXPECT_EQ(book[0].at(u"KPRO_OST"_s), u"80.00"_s);
    EXPECT_EQ(book[0].at(u"KPRO_DAT"_s), u"01.03."_s);
    EXPECT_EQ(book[1].at(u"KPRO_GOT"_s), u"150.00"_s);
    EXPECT_EQ(book[1].at(u"KPRO_DAT"_s), u"06.03."_s);

    // An incoming invoice's row has no turnover rows: neither update nor delete touches any.
    addVatRow(1, 46, slot(1, day(6, 3), "99.00", 1, QString()));
    // Its key gives the reference ABC/46/4, which a stored turnover row already has. A delete that
    // went by the reference and ignored the book number would remove that row and bring the count
    // below 3.
    auto incomingRow = vatRow(46);
    ASSERT_TRUE(sy_ufin::UpdateTurnoverBook(db(), kYear, *incomingRow));
    ASSERT_TRUE(sy_ufin::DeleteTurnoverBookRows(db(), kYear, *incomingRow));
    EXPECT_EQ(count(db(), u"KPRO2024"_s), 3);

    // All slots 0: the row loses its turnover rows; the other row's stay.
    for (int n : {2, 5})
        ASSERT_TRUE(row->setValue(ledger::vatSlotField(n, 'I'), money("0")));
    ASSERT_TRUE(row->update());
    ASSERT_TRUE(sy_ufin::UpdateTurnoverBook(db(), kYear, *row));
    // The remaining row is ABC/46/4.
    EXPECT_EQ(count(db(), u"KPRO2024"_s), 1);
    // The update has just removed the rows of this document, so the delete needs a new one to act
    // on.
    addRow(u"KPRO2024"_s, {{u"KPRO_TEM"_s, u"ABC/45/4"_s}});
    ASSERT_TRUE(sy_ufin::DeleteTurnoverBookRows(db(), kYear, *row));
    EXPECT_EQ(count(db(), u"KPRO2024"_s), 1);

    // Position 0 is written as "0" in the turnover reference.
    addRow(u"PDVK2024"_s, Fields{{u"PDVK_X"_s, 2},
                                 {u"PDVK_TISP"_s, u"ABC"_s},
                                 {u"PDVK_TRBR"_s, 123},
                                 {u"PDVK_TPOZ"_s, 0}} +
                              slot(1, day(1, 2), "10.00", 1, QString()));
    // The temporary set lives until the end of the full expression, so the reference passed to the
    // update stays valid during the call.
    ASSERT_TRUE(sy_ufin::UpdateTurnoverBook(db(), kYear, *vatRow(123)));
    EXPECT_EQ(rows(u"SELECT AUTOID FROM KPRO2024 WHERE KPRO_TEM = 'ABC/123/0'"_s).size(), 1u);
    expectQuiet();
}

// A missing turnover table counts as success and is not created, unlike the receipts book, which
// its own update creates when it is absent.
TEST_P(VatBooksTest, a_year_without_a_turnover_book_writes_nothing)
{
    exec(db(), u"DROP TABLE KPRO2024"_s);
    addVatRow(2, 45, slot(2, day(6, 3), "150.00", 1, u"BLA/45/2"_s));
    auto row = vatRow(45);
    EXPECT_TRUE(sy_ufin::UpdateTurnoverBook(db(), kYear, *row));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"KPRO2024"_s));
    expectQuiet();
}

// The prefix BLA/45/ matches slots 3 and 5 but not BLA/450/2 in slot 7. Slot 13 matches too and is
// still kept, because clearing leaves that slot alone. The total is then summed again from what
// remains.
TEST_P(VatBooksTest, clearing_a_document_empties_its_slots_and_recomputes_the_total)
{
    addVatRow(2, 1,
              slot(3, day(1, 3), "100.00", 1, u"BLA/45/1"_s) +
                  slot(5, day(2, 3), "40.00", 1, u"BLA/45/3"_s) +
                  slot(7, day(3, 3), "50.125", 0, u"BLA/450/2"_s) +
                  slot(13, day(4, 3), "30.00", 1, u"BLA/45/9"_s) +
                  Fields{{u"PDVK_9UKI"_s, money("220.125")}});
    // Only slot 13 points into the document: the row is not touched.
    addVatRow(2, 2,
              slot(13, day(4, 3), "30.00", 1, u"BLA/45/8"_s) +
                  Fields{{u"PDVK_9UKI"_s, money("999.00")}});

    ASSERT_TRUE(sy_ufin::ClearDocumentPaymentsInVatBook(db(), kYear, u"BLA"_s, 45));
    const auto cleared = vatRowText(1);
    for (int n : {3, 5}) {
        // An emptied slot has a null date, amount 0, method -1 and no reference. Method 0 could
        // not mark it, as real payments use 0.
        EXPECT_EQ(cleared.at(ledger::vatSlotField(n, 'D')), u"-"_s);
        EXPECT_EQ(cleared.at(ledger::vatSlotField(n, 'I')), u"0.00"_s);
        EXPECT_EQ(cleared.at(ledger::vatSlotField(n, 'N')), u"-1"_s);
        EXPECT_EQ(cleared.at(ledger::vatSlotField(n, 'V')), QString());
    }
    EXPECT_EQ(cleared.at(u"PDVK_907V"_s), u"BLA/450/2"_s);
    EXPECT_EQ(cleared.at(u"PDVK_913V"_s), u"BLA/45/9"_s);
    // 50.125 + 30.00 to cents, half to even.
    EXPECT_EQ(rows(u"SELECT PDVK_9UKI FROM PDVK2024 WHERE PDVK_TRBR = 1"_s)[0].at(u"PDVK_9UKI"_s),
              u"80.12"_s);
    // The stored 999.00 does not agree with the row's only payment of 30.00, so a needless recount
    // would show up here.
    EXPECT_EQ(vatRowText(2).at(u"PDVK_9UKI"_s), u"999.00"_s);
    EXPECT_EQ(vatRowText(2).at(u"PDVK_913V"_s), u"BLA/45/8"_s);
    expectQuiet();
}

// Each row has a single slot, and it belongs to the document, so clearing brings the row's total
// to 0. That saved 0 is what makes the trigger condition true for the next row.
TEST_P(VatBooksTest, a_refused_save_fails_the_clearing_and_undoes_the_rows_cleared_before)
{
    addVatRow(2, 1,
              slot(3, day(1, 3), "100.00", 1, u"BLA/45/1"_s) +
                  Fields{{u"PDVK_9UKI"_s, money("100.00")}});
    addVatRow(2, 2,
              slot(4, day(1, 3), "40.00", 1, u"BLA/45/3"_s) +
                  Fields{{u"PDVK_9UKI"_s, money("40.00")}});
    // Whichever row comes first is cleared; the save of the second is refused.
    refuse(u"PDVK2024"_s, u"UPDATE"_s,
           u"(SELECT COUNT(*) FROM PDVK2024 WHERE PDVK_9UKI = 0) >= 1"_s);

    EXPECT_FALSE(sy_ufin::ClearDocumentPaymentsInVatBook(db(), kYear, u"BLA"_s, 45));
    // Both rows must show their old reference and total, whichever of them was cleared and saved
    // before the refusal.
    EXPECT_EQ(vatRowText(1).at(u"PDVK_903V"_s), u"BLA/45/1"_s);
    EXPECT_EQ(vatRowText(1).at(u"PDVK_9UKI"_s), u"100.00"_s);
    EXPECT_EQ(vatRowText(2).at(u"PDVK_904V"_s), u"BLA/45/3"_s);
    EXPECT_EQ(vatRowText(2).at(u"PDVK_9UKI"_s), u"40.00"_s);
    expectQuiet();
}

// Adds ledger lines to the fixture so that VAT-book slots can be refilled from them. Its tests
// form a suite of their own and do not repeat those of the base class.
class InvoiceRebuildTest : public VatBooksTest
{
protected:
    // A ledger line of invoice R-1 of partner P1.
    void addLine(int kind, QVariant date, int number, const char *debit, const char *credit,
                 const QString &invoice = u"R-1"_s)
    {
        // With position 2, a line gives references such as BL1/3/2 in the refilled slot. FPGP_VPL
        // turns up there as the method, while partner P1 and the invoice number tie the line to
        // its VAT-book row.
        addRow(u"FPGP2024"_s, {{u"FPGP_ISP"_s, u"BL1"_s},
                               {u"FPGP_RBR"_s, number},
                               {u"FPGP_POZ"_s, 2},
                               {u"FPGP_DAT"_s, date},
                               {u"FPGP_VPR"_s, kind},
                               {u"FPGP_VPL"_s, 1},
                               {u"FPGP_ANS"_s, u"P1"_s},
                               {u"FPGP_RAC"_s, invoice},
                               {u"FPGP_DUG"_s, money(debit)},
                               {u"FPGP_POT"_s, money(credit)}});
    }
};

TEST_P(InvoiceRebuildTest, refills_the_slots_from_the_payment_lines_by_date)
{
    const Fields invoice = {{u"PDVK_PAR"_s, u"P1"_s}, {u"PDVK_2RACUK"_s, money("1000.00")}};
    // A later row of the same invoice, though stored first, is not the one rebuilt.
    addVatRow(2, 11, invoice + slot(1, day(1, 1), "7.00", 3, u"OLD/2/1"_s));
    // The old slots carry the share codes -1, 3 and null, which cover the three outcomes checked
    // below. The payment in slot 13 has no ledger line behind it.
    addVatRow(2, 10,
              invoice + slot(1, day(1, 1), "7.00", 3, u"OLD/1/1"_s, -1) +
                  slot(2, day(1, 1), "8.00", 3, u"OLD/1/2"_s, 3) +
                  slot(3, day(1, 1), "9.00", 3, u"OLD/1/3"_s, QVariant()) +
                  slot(13, day(1, 1), "20.00", 1, u"HAND"_s));
    addLine(4, day(10, 3), 1, "0.00", "100.00");
    addLine(4, day(11, 3), 2, "0.00", "0.00");
    addLine(4, day(2, 3), 3, "0.00", "50.00");
    addLine(3, day(1, 3), 4, "70.00", "0.00");
    addLine(4, day(1, 3), 5, "0.00", "60.00", u"R-2"_s);
    // With both settings at 1 the rebuild also rewrites both books. They are shared application
    // state, so each rebuild test sets the two for itself.
    core::app().settings.DcfgPdvAkpii = 1;
    core::app().settings.ScfgFinirafinkpr = 1;

    // Posting kind 2 rebuilds the row of the outgoing book, from the credits of lines of kind 4.
    ASSERT_TRUE(sy_ufin::ClearInvoicePaymentsInVatBook(db(), kYear, u"P1"_s, u"R-1"_s, 2));
    const auto rebuilt = vatRowText(10);
    // Slot 13 stays; a refilled slot's negative code becomes 0, another code stays, and an
    // emptied slot keeps its own.
    const std::map<QString, QString> expected = {
        {u"PDVK_901I"_s, u"50.00"_s},   {u"PDVK_901D"_s, u"02.03."_s},
        {u"PDVK_901V"_s, u"BL1/3/2"_s}, {u"PDVK_901N"_s, u"1"_s},
        {u"PDVK_902I"_s, u"100.00"_s},  {u"PDVK_902V"_s, u"BL1/1/2"_s},
        {u"PDVK_903I"_s, u"0.00"_s},    {u"PDVK_903N"_s, u"-1"_s},
        {u"PDVK_913V"_s, u"HAND"_s},    {u"PDVK_9UKI"_s, u"170.00"_s},
        {u"PDVK_UNO01"_s, u"0"_s},      {u"PDVK_UNO02"_s, u"3"_s},
        {u"PDVK_UNO03"_s, u"-"_s},
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(rebuilt.at(field), value) << field.toStdString();
    EXPECT_EQ(vatRowText(11).at(u"PDVK_901V"_s), u"OLD/2/1"_s);

    // Both books followed the row: slots 1, 2 and 13.
    EXPECT_EQ(rows(u"SELECT AUTOID FROM KPII2024 WHERE KPII_RBR = 10"_s).size(), 3u);
    EXPECT_EQ(rebuilt.at(u"PDVK_KPII"_s), u"ABC/10/4"_s);
    EXPECT_EQ(rows(u"SELECT AUTOID FROM KPRO2024 WHERE KPRO_TEM = 'ABC/10/4'"_s).size(), 3u);

    // Posting kind 3 rebuilds the incoming book from debits of kind 3.
    addVatRow(1, 12, {{u"PDVK_PAR"_s, u"P1"_s}});
    // Row 12 has the same partner and invoice as row 10, so the book number is what tells them
    // apart. The one debit line fills slot 1 and leaves slot 2 at 0.
    ASSERT_TRUE(sy_ufin::ClearInvoicePaymentsInVatBook(db(), kYear, u"P1"_s, u"R-1"_s, 3));
    EXPECT_EQ(vatRowText(12).at(u"PDVK_901I"_s), u"70.00"_s);
    EXPECT_EQ(vatRowText(12).at(u"PDVK_902I"_s), u"0.00"_s);
    expectQuiet();
}

TEST_P(InvoiceRebuildTest, fourteen_lines_fill_the_twelve_slots_by_date_then_number)
{
    addVatRow(2, 10, {{u"PDVK_PAR"_s, u"P1"_s}});
    // Stored last to first, two lines a day: the date orders them, then the document number.
    for (int n = 14; n >= 1; --n)
        addLine(4, day((n + 1) / 2, 4), n, "0.00", "10.00");
    core::app().settings.DcfgPdvAkpii = 0;
    core::app().settings.ScfgFinirafinkpr = 0;

    ASSERT_TRUE(sy_ufin::ClearInvoicePaymentsInVatBook(db(), kYear, u"P1"_s, u"R-1"_s, 2));
    const auto rebuilt = vatRowText(10);
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(rebuilt.at(ledger::vatSlotField(n, 'V')), u"BL1/%1/2"_s.arg(n)) << n;
    // The surplus does not spill into slot 13, so the total is 12 × 10.00 = 120.00.
    EXPECT_EQ(rebuilt.at(u"PDVK_913I"_s), u"0.00"_s);
    EXPECT_EQ(rebuilt.at(u"PDVK_9UKI"_s), u"120.00"_s);
    EXPECT_EQ(count(db(), u"KPII2024"_s), 0);
    expectQuiet();
}

TEST_P(InvoiceRebuildTest, a_refused_turnover_row_fails_the_rebuild_and_undoes_it_quietly)
{
    // The old slot and the total of 7.00 give the rebuild something to overwrite, so that an
    // incomplete undo would be visible.
    addVatRow(2, 10,
              Fields{{u"PDVK_PAR"_s, u"P1"_s},
                     {u"PDVK_2RACUK"_s, money("1000.00")},
                     {u"PDVK_9UKI"_s, money("7.00")}} +
                  slot(1, day(1, 1), "7.00", 1, u"OLD/1/1"_s));
    addLine(4, day(2, 3), 3, "0.00", "50.00");
    // Refuses even the first turnover row, and so strikes at the last step of the rebuild.
    refuseInserts(u"KPRO2024"_s, 0);
    core::app().settings.DcfgPdvAkpii = 1;
    core::app().settings.ScfgFinirafinkpr = 1;

    // The slots were saved and the receipts book written before the turnover book refused:
    // all of it goes back, so the caller can roll its day back.
    EXPECT_FALSE(sy_ufin::ClearInvoicePaymentsInVatBook(db(), kYear, u"P1"_s, u"R-1"_s, 2));
    const auto row = vatRowText(10);
    EXPECT_EQ(row.at(u"PDVK_901V"_s), u"OLD/1/1"_s);
    EXPECT_EQ(row.at(u"PDVK_901I"_s), u"7.00"_s);
    EXPECT_EQ(row.at(u"PDVK_9UKI"_s), u"7.00"_s);
    // The reference is written together with the receipts book, so an empty one shows that this
    // step was undone on the VAT-book row too.
    EXPECT_EQ(row.at(u"PDVK_KPII"_s), QString());
    EXPECT_EQ(count(db(), u"KPII2024"_s), 0);
    EXPECT_EQ(count(db(), u"KPRO2024"_s), 0);
    expectQuiet();
}

// A TEST_P body runs only when its suite is instantiated, and the derived fixture counts as a
// separate suite, so both are named.
ZORVU_ENGINE_TESTS(VatBooksTest);
ZORVU_ENGINE_TESTS(InvoiceRebuildTest);

} // namespace
} // namespace zorvu::test
