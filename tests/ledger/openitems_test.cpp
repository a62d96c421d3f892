/*
 * Checks the calculation of a partner's open items and the balances built on it against small
 * ledgers written row by row into real tables. Fixture lines go through post into the FPGP table
 * of their year, a function of sy_ufin reads them back under a Call turned into settings, and the
 * rows it leaves in an in-memory set are turned into text and compared with the expected text. The
 * tables, the settings' fixed clock and the error log are shared by the steps of a test, so lines
 * are posted before a table is dropped, and the log is read after the calls it should describe.
 */
#include "../partners/partnersfixture.h"

#include <ledger/engine/openitems.h>
#include <ledger/engine/partnerbalances.h>
#include <ledger/engine/sy_tmprs.h>
#include <ledger/engine/sy_ufin.h>

#include <pickers/engine/transactionlayout.h>

#include <common/engine/recordhelpers.h>
#include <core/engine/fieldtype.h>
#include <core/engine/money.h>

#include <support/testsupport.h>

#include <QDir>

#include <algorithm>
#include <optional>
#include <vector>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

using core::Money;

// The day comes first, as in the expected texts, and the year is 2024 unless given: d(31, 3) is
// 31.03.2024.
QDate d(int day, int month, int year = 2024)
{
    return QDate(year, month, day);
}

// A ledger line of a fixture: amounts as decimal text, dates invalid when the line has none.
struct Ln
{
    // The fixtures use designated initializers, which must follow the order of declaration, so
    // moving a field here breaks the lists that name it.
    int year = 2024;
    // Together with number this names a document, such as IRA 10, whose stored lines can be left
    // out while it is being edited.
    const char *doc = "IRA";
    int number = 1;
    // The posting date decides whether a line counts: R-4, posted on 2 April, stays out of a call
    // up to 31 March.
    QDate date;
    // Kind 2 is an invoice, 3 and 4 are payments, and 0 goes with the opening document PS. The
    // cases with kinds 5 and 9 expect such lines to change nothing.
    int kind = 2;
    // Lines meet on this number without regard to case or trailing blanks. Payments with no number
    // gather in a row of their own, like the 50.00 of IZV 3.
    const char *invoice = "";
    const char *debit = "0";
    const char *credit = "0";
    // The document date, by which sort 1 orders the rows. Payments here have none, so their rows
    // come before the invoices.
    QDate dvo{};
    // Days past due run from here to the call's last day: 9 February to 31 March 2024 is 20 + 31 =
    // 51, and a date still ahead gives a negative number.
    QDate due{};
    // One code, or several parted by semicolons: "A;B" lets a single payment settle the invoices
    // with references A and B.
    const char *reference = "";
    // The foreign amounts keep an otherwise settled row alive when the call has udev 1, and not
    // when it has 0.
    const char *foreignDebit = "0";
    const char *foreignCredit = "0";
    const char *text = "";
    const char *account = "1200";
    const char *commercialist = "";
    QTime time{0, 0}; // the time of day of the posting date
};

// W1: partner P001 on account 1200 in 2024.
const std::vector<Ln> w1 = {
    {.doc = "IRA",
     .number = 10,
     .date = d(10, 1),
     .invoice = "R-1",
     .debit = "1000.00",
     .dvo = d(10, 1),
     .due = d(9, 2),
     .text = "Račun R-1"},
    {.doc = "IRA",
     .number = 11,
     .date = d(16, 3),
     .invoice = "R-2",
     .debit = "250.00",
     .dvo = d(16, 3),
     .due = d(15, 4),
     .text = "Račun R-2"},
    {.doc = "BL1", .number = 46, .date = d(15, 2), .kind = 4, .invoice = "R-1", .credit = "400.00"},
    {.doc = "IZV", .number = 3, .date = d(5, 3), .kind = 4, .credit = "50.00"},
    {.doc = "IZV", .number = 4, .date = d(20, 3), .kind = 4, .invoice = "R-3", .credit = "30.00"},
    {.doc = "IRA",
     .number = 12,
     .date = d(2, 4),
     .invoice = "R-4",
     .debit = "999.00",
     .dvo = d(2, 4),
     .due = d(2, 5)},
};

// Takes the lines by value, so the shared w1 stays as it is for the other cases.
std::vector<Ln> with(std::vector<Ln> lines, std::initializer_list<Ln> more)
{
    lines.insert(lines.end(), more);
    return lines;
}

// The choices of one calculation; the defaults ask for the open items of 2024 up to 31 March. The
// modes are passed as arguments, while year, udev, sort and profile travel through settings().
struct Call
{
    // 1 gives the open rows with debit and credit netted, 2 just those of them due by toDate, 3
    // keeps settled rows too and shows both sides in full.
    int itemMode = 1;
    // 1 gives invoices and payments that met no invoice, 2 leaves such payments out.
    int kindMode = 1;
    // 0 adds the year before, 1 leaves it out, and 2 adds it unless the year's ledger already
    // holds an opening document.
    int openingMode = 1;
    int year = 2024;
    QDate toDate = d(31, 3);
    int udev = 0;
    // 2 orders by due date, 1 by document date. The case with 7 expects the same order as 1.
    int sort = 1;
    // 8 counts the days of a paid invoice up to its last payment; 14 moves the limit of the due
    // debt back by four days.
    int profile = 0;
};

// Amounts with 2 places, or 4 when the cents do not say all.
QString amount(const QVariant &v)
{
    // A null field reads as zero, so it can't be told from a stored 0.00 in the expected text.
    const Money m = v.isNull() ? Money() : v.value<Money>();
    const QString four = m.toPlain(4);
    // 163.8543 keeps its four places because they differ from the cents, while 63.8500 ends in 00
    // and is shown as 63.85. An unrounded result therefore shows up in the comparison.
    return four.endsWith(u"00"_s) ? m.toPlain(2) : four;
}

// A null date gives "-", so it differs from the zero date, which is stored as a value and prints
// as 30.12.1899.
QString day(const QVariant &v)
{
    return v.isNull() ? u"-"_s : v.toDateTime().date().toString(u"dd.MM.yyyy"_s);
}

// A row as "invoice|kind|debit|credit|invoiced|paid|last payment|days", and the foreign
// amounts when there are any.
QStringList shownRows(core::Recordset &set)
{
    QStringList rows;
    // Starts from the first row wherever the set stands, and stops at a failed move or at the end,
    // so an empty set gives an empty list.
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
        QString row = set.text(u"FOST_RAC"_s) + u'|' + set.value(u"FOST_VPR"_s).toString() + u'|' +
                      amount(set.value(u"FOST_DUG"_s)) + u'|' + amount(set.value(u"FOST_POT"_s)) +
                      u'|' + amount(set.value(u"FOST_IRAC"_s)) + u'|' +
                      amount(set.value(u"FOST_IPLA"_s)) + u'|' + day(set.value(u"FOST_DPLA"_s)) +
                      u'|' + QString::number(set.value(u"FOST_PRE"_s).toFloat());
        const QString dd = amount(set.value(u"FOST_DDUG"_s));
        const QString dp = amount(set.value(u"FOST_DPOT"_s));
        // Either foreign side is enough to add the suffix, a negative one too: 60.00 against 65.00
        // ends the row with " dev -5.00/0.00".
        if (dd != u"0.00"_s || dp != u"0.00"_s)
            row += u" dev "_s + dd + u'/' + dp;
        rows << row;
    }
    return rows;
}

// Runs the calculation for partner P001 on account 1200 unless a test says otherwise, with ledger
// tables for 2022 to 2024 at hand so that the carry-over from the year before can be tried in and
// after the changeover year.
class OpenItemsTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the statements below would run on a fixture that isn't ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeLedger();
        makeYear(2022);
        // Marks PS as a document of type 0. The test of opening mode 2 posts such a document to
        // stand for the opening balance.
        run(u"INSERT INTO FISP (FISP_SIF, FISP_TIP) VALUES ('PS', 0)"_s);
        // FKON_ANA is 1 for account 1200 and 0 for 2200. The customer balance asked without an
        // account sums the accounts with 1, so 2200 shows what has to stay out.
        run(u"INSERT INTO FKON (FKON_SIF, FKON_ANA, FKON_DEV) VALUES ('1200', 1, 1)"_s);
        run(u"INSERT INTO FKON (FKON_SIF, FKON_ANA, FKON_DEV) VALUES ('2200', 0, 0)"_s);
    }

    // FPGP<year> made as the year's own ledger table.
    void makeYear(int year)
    {
        schema::TableRunSettings s;
        // The year in the settings chooses the table that the code makes: 2022 gives FPGP2022.
        s.CompanyGod = year;
        ASSERT_TRUE(schema::TableByCode(db(), u"TABLE202"_s, QString(), s)) << year;
    }

    void clearLines()
    {
        // All three tables must exist here, so a test drops one of them after its last postAll.
        for (int year : {2022, 2023, 2024})
            run(u"DELETE FROM FPGP"_s + QString::number(year));
    }

    // Writes one line through an updatable recordset. An ASSERT that fails here leaves just this
    // function, and the caller goes on with the line missing.
    void post(const Ln &l, const char *partner = "P001")
    {
        // The text has to be a valid amount, since value() is taken without a check. Up to four
        // places matter, as in the 100.0040 of the settling case.
        const auto money = [](const char *text) {
            return QVariant::fromValue(Money::parse(QString::fromLatin1(text)).value());
        };
        // An invalid date becomes a null field instead of a made-up day, which is how a line says
        // it has no document or due date.
        const auto date = [](const QDate &day) {
            return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
        };
        core::Recordset rs;
        // The condition 1 = 0 matches nothing: the query brings the table's fields for adding a
        // row without loading stored lines.
        ASSERT_TRUE(rs.open(db(),
                            u"SELECT * FROM FPGP"_s + QString::number(l.year) + u" WHERE 1 = 0"_s,
                            {}, core::LockType::Optimistic));
        // The empty values go in before the loop below; done after it, they would overwrite the
        // line's own values. They cover the fields that the list doesn't name.
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        // Codes pass through Latin-1, but the description through UTF-8, because the č of "Račun"
        // has no place in Latin-1. The posting date keeps its time of day, while dvo and due are
        // set to midnight.
        const std::pair<const char *, QVariant> values[] = {
            {"FPGP_ISP", QString::fromLatin1(l.doc)},
            {"FPGP_RBR", l.number},
            {"FPGP_POZ", 1},
            {"FPGP_DAT", l.date.isValid() ? QVariant(QDateTime(l.date, l.time)) : QVariant()},
            {"FPGP_VPR", l.kind},
            {"FPGP_KON", QString::fromLatin1(l.account)},
            {"FPGP_ANS", QString::fromLatin1(partner)},
            {"FPGP_RTV", QString::fromLatin1(l.reference)},
            {"FPGP_RAC", QString::fromLatin1(l.invoice)},
            {"FPGP_KOM", QString::fromLatin1(l.commercialist)},
            {"FPGP_DVO", date(l.dvo)},
            {"FPGP_VAL", date(l.due)},
            {"FPGP_TXT", QString::fromUtf8(l.text)},
            {"FPGP_DUG", money(l.debit)},
            {"FPGP_POT", money(l.credit)},
            {"FPGP_DDUG", money(l.foreignDebit)},
            {"FPGP_DPOT", money(l.foreignCredit)},
            {"FPGP_USR", u"ana"_s},
        };
        for (const auto &[name, value] : values)
            ASSERT_TRUE(rs.setValue(QString::fromLatin1(name), value)) << name;
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    void postAll(const std::vector<Ln> &lines)
    {
        // Clears all three years first, so the lines of one case can't reach the next. The new
        // lines are then written in list order.
        clearLines();
        for (const Ln &l : lines)
            post(l);
    }

    // Turns a Call into the settings of the calculation; with no argument it gives those of 2024.
    ledger::OpenItemsSettings settings(const Call &c = {}) const
    {
        ledger::OpenItemsSettings s;
        s.year = c.year;
        // Just 2023 switches on the division of the year before by the euro rate. With 2024 the
        // year before is added as it stands.
        s.euroChangeoverYear = c.year == 2023;
        s.DcfgFinUdev = std::int16_t(c.udev);
        s.DcfgFinFostSort = std::int16_t(c.sort);
        s.DcfgKor = std::int16_t(c.profile);
        // Today is held at 20 March 2024, so the due debt doesn't depend on the day the tests run.
        s.clock = [] { return d(20, 3); };
        return s;
    }

    // Gives the opened work set for the calculation to fill, or null when none was made. A failed
    // opening is reported but the set still comes back, so callers check just for null.
    std::unique_ptr<core::Recordset> emptySet()
    {
        auto set = ledger::sy_tmprs::TmpRs901();
        EXPECT_TRUE(set && set->openInMemory());
        return set;
    }

    // The open items of P001 on 1200 for a call, as shownRows gives them.
    QStringList openItems(const Call &c, const QString &docKind = QString(), float docNumber = 0,
                          core::Recordset *docLines = nullptr)
    {
        // This function returns a value, so the ASSERT macros, which need a void function, can't
        // be used. A missing set gives a marker row instead, which matches no expected list.
        auto set = emptySet();
        if (!set)
            return {u"<no set>"_s};
        const bool ok = ledger::sy_ufin::OtvoreneStavke1(
            *set, u"P001"_s, u"1200"_s, c.toDate, QString(), QString(), std::int16_t(c.itemMode),
            std::int16_t(c.kindMode), std::int16_t(c.openingMode), docKind, docNumber, docLines,
            db(), settings(c));
        // A failed calculation is reported here and the rows are still returned, so the comparison
        // in the caller adds what the set held.
        EXPECT_TRUE(ok);
        return shownRows(*set);
    }

    // The log grows over a test, so tests compare it with the empty text when nothing should fail,
    // or count the entries under a function's name.
    QByteArray errorLog()
    {
        return test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s));
    }
};

const QString zeroDay = u"30.12.1899"_s;

// One line of the table test: a ledger, a call and the rows expected of it in the form of
// shownRows, in order. An empty list means that everything settled.
struct OpenItemsCase
{
    const char *name;
    std::vector<Ln> lines;
    Call call;
    QStringList rows;
};

// Each case replaces the ledger and runs one calculation, so cases can be added or moved freely.
// The error log is checked once at the end and covers them all.
TEST_P(OpenItemsTest, a_table_of_ledgers_and_calls_gives_its_rows)
{
    // The payment without an invoice number: it stays on the credit side with its own posting date
    // as last payment, and with no due date it is past no days.
    const QString rowEmpty = u"|4|0.00|50.00|0.00|50.00|05.03.2024|0"_s;
    const QString rowR3 = u"R-3|4|0.00|30.00|0.00|30.00|20.03.2024|0"_s;
    // 1000.00 invoiced less the 400.00 paid on 15 February leaves 600.00, 51 days after the due
    // date of 9 February.
    const QString rowR1 = u"R-1|2|600.00|0.00|1000.00|400.00|15.02.2024|51"_s;
    // Nothing was paid, so the last payment is the zero date. Due on 15 April, the invoice has 15
    // days to go on 31 March, hence -15.
    const QString rowR2 = u"R-2|2|250.00|0.00|250.00|0.00|30.12.1899|-15"_s;
    // Raises the payment of R-1, the third line of w1, to the full 1000.00. With profile 8 the
    // days then run from 9 to 15 February, which is 6 and not 51.
    const std::vector<Ln> paidInFull = [] {
        std::vector<Ln> lines = w1;
        lines[2].credit = "1000.00";
        return lines;
    }();
    // The dates of A and B cross: A has the earlier document date, 1 February, but the later due
    // date, 1 March. Sorting by one or the other gives opposite orders.
    const Ln invoiceA{
        .date = d(1, 2), .invoice = "A", .debit = "10.00", .dvo = d(1, 2), .due = d(1, 3)};
    const Ln invoiceB{
        .date = d(5, 2), .invoice = "B", .debit = "20.00", .dvo = d(5, 2), .due = d(20, 2)};
    // An invoice of 2022 in kuna and its payment of 2023 in euro. At 7.5345 kuna to the euro,
    // 1234.56 becomes 163.8543, and less 100.00 the open amount is 63.85. When the year before is
    // kept out, the payment stands alone as a credit of 100.00.
    const std::vector<Ln> kuna = {
        {.year = 2022,
         .date = d(5, 12, 2022),
         .invoice = "R-9",
         .debit = "1234.56",
         .dvo = d(5, 12, 2022),
         .due = d(31, 12, 2022)},
        {.year = 2023,
         .doc = "IZV",
         .date = d(10, 1, 2023),
         .kind = 4,
         .invoice = "R-9",
         .credit = "100.00"},
    };
    // Asks for 2023 with the year before added, the one combination here in which amounts are
    // converted.
    const Call kunaYear{.openingMode = 0, .year = 2023, .toDate = d(31, 1, 2023)};
    // b is the debit of invoice I-B, against a payment of 300.00 for references A and B. With
    // 200.00 the payment covers 100.00 and 200.00 and all rows go. With 250.00 it covers I-A, and
    // the 200.00 left is less than I-B needs, so nothing is taken over: the payment stays with
    // 200.00 and I-B with its whole 250.00.
    const auto references = [](const char *b) {
        return std::vector<Ln>{
            {.doc = "IZV",
             .date = d(1, 3),
             .kind = 4,
             .invoice = "UPL",
             .credit = "300.00",
             .reference = "A;B"},
            {.date = d(1, 2),
             .invoice = "I-A",
             .debit = "100.00",
             .dvo = d(1, 2),
             .due = d(1, 3),
             .reference = "A"},
            {.date = d(1, 2),
             .invoice = "I-B",
             .debit = b,
             .dvo = d(1, 2),
             .due = d(1, 3),
             .reference = "B"},
        };
    };
    // An invoice and a payment with different numbers but one reference, G1. They become one row,
    // which settles at 100.00 against 100.00. With totals it stays under the invoice's number, 20
    // days past 11 March.
    const std::vector<Ln> grouped = {
        {.date = d(1, 3),
         .invoice = "R-10",
         .debit = "100.00",
         .dvo = d(1, 3),
         .due = d(11, 3),
         .reference = "G1"},
        {.doc = "IZV",
         .date = d(2, 3),
         .kind = 4,
         .invoice = "UPL-X",
         .credit = "100.00",
         .reference = "G1"},
    };
    // The domestic sides are equal at 500.00, but 60.00 less 65.00 leaves -5.00 in foreign
    // currency. With udev 1 the row stays because of that difference, carried as a negative debit.
    const std::vector<Ln> foreign = {
        {.date = d(1, 3),
         .invoice = "D-1",
         .debit = "500.00",
         .dvo = d(1, 3),
         .due = d(31, 3),
         .foreignDebit = "60.00"},
        {.doc = "IZV",
         .date = d(2, 3),
         .kind = 4,
         .invoice = "D-1",
         .credit = "500.00",
         .foreignCredit = "65.00"},
    };

    // Amounts settle at cents: 100.0040 against 100.0000 leaves 0.004, which rounds to nothing, so
    // the row goes. Conversion comes before the netting: 1000.00 / 7.5345 is 132.7228 and 753.45 /
    // 7.5345 is 100.00, so 32.72 stays open while the invoiced amount keeps its four places. The
    // payment that comes before its invoice still lands on it, 100.00 - 70.00 = 30.00, with 25 +
    // 31 = 56 days from 4 February to 31 March.
    const OpenItemsCase cases[] = {
        {"open_items", w1, {}, {rowEmpty, rowR3, rowR1, rowR2}},
        {"due_items", w1, {.itemMode = 2}, {rowEmpty, rowR3, rowR1}},
        {"invoices_only", w1, {.kindMode = 2}, {rowR1, rowR2}},
        {"due_invoices_only", w1, {.itemMode = 2, .kindMode = 2}, {rowR1}},
        {"totals",
         w1,
         {.itemMode = 3},
         {rowEmpty, rowR3, u"R-1|2|1000.00|400.00|1000.00|400.00|15.02.2024|51"_s, rowR2}},
        {"late_payment_days_with_profile_8",
         paidInFull,
         {.itemMode = 3, .profile = 8},
         {rowEmpty, rowR3, u"R-1|2|1000.00|1000.00|1000.00|1000.00|15.02.2024|6"_s, rowR2}},
        {"changeover_year_converts_the_year_before",
         kuna,
         kunaYear,
         {u"R-9|2|63.85|0.00|163.8543|100.00|10.01.2023|31"_s}},
        {"an_opening_balance_keeps_the_year_before_out",
         kuna,
         {.openingMode = 1, .year = 2023, .toDate = d(31, 1, 2023)},
         {u"R-9|4|0.00|100.00|0.00|100.00|10.01.2023|0"_s}},
        {"converted_halves_net_to_cents",
         {{.year = 2022,
           .date = d(1, 6, 2022),
           .invoice = "R-5",
           .debit = "1000.00",
           .dvo = d(1, 6, 2022),
           .due = d(1, 7, 2022)},
          {.year = 2022,
           .doc = "IZV",
           .date = d(1, 8, 2022),
           .kind = 4,
           .invoice = "R-5",
           .credit = "753.45"}},
         kunaYear,
         {u"R-5|2|32.72|0.00|132.7228|100.00|01.08.2022|214"_s}},
        {"a_year_without_opening_balance_adds_the_year_before_as_it_stands",
         {{.year = 2023,
           .date = d(1, 12, 2023),
           .invoice = "R-7",
           .debit = "80.00",
           .dvo = d(1, 12, 2023),
           .due = d(31, 3, 2024)}},
         {.openingMode = 0},
         {u"R-7|2|80.00|0.00|80.00|0.00|30.12.1899|0"_s}},
        {"debit_and_credit_equal_at_cents_settle",
         {{.date = d(1, 3), .invoice = "R-6", .debit = "100.0040", .dvo = d(1, 3), .due = d(1, 3)},
          {.doc = "IZV", .date = d(2, 3), .kind = 4, .invoice = "R-6", .credit = "100.0000"}},
         {},
         {}},
        {"a_foreign_account_keeps_the_foreign_difference",
         foreign,
         {.udev = 1},
         {u"D-1|2|0.00|0.00|500.00|500.00|02.03.2024|0 dev -5.00/0.00"_s}},
        {"without_foreign_entry_the_row_settles", foreign, {}, {}},
        {"a_reference_list_takes_over_what_fits_and_settles", references("200.00"), {}, {}},
        {"a_reference_list_leaves_what_does_not_fit",
         references("250.00"),
         {},
         {u"UPL|4|0.00|200.00|0.00|300.00|01.03.2024|0"_s,
          u"I-B|2|250.00|0.00|250.00|0.00|30.12.1899|30"_s}},
        {"rows_of_one_reference_become_one", grouped, {}, {}},
        {"rows_of_one_reference_keep_their_totals",
         grouped,
         {.itemMode = 3},
         {u"R-10|2|100.00|100.00|100.00|100.00|30.12.1899|20"_s}},
        {"a_payment_before_its_invoice_lands_on_it",
         {{.doc = "IZV", .date = d(3, 1), .kind = 4, .invoice = "R-11", .credit = "70.00"},
          {.date = d(5, 1), .invoice = "R-11", .debit = "100.00", .dvo = d(5, 1), .due = d(4, 2)}},
         {},
         {u"R-11|2|30.00|0.00|100.00|70.00|03.01.2024|56"_s}},
        {"lines_of_other_kinds_change_nothing",
         with(w1, {{.date = d(1, 3), .kind = 5, .invoice = "R-1", .debit = "7.00"},
                   {.date = d(1, 3), .kind = 9, .invoice = "R-1", .credit = "9.00"}}),
         {},
         {rowEmpty, rowR3, rowR1, rowR2}},
        {"invoice_numbers_meet_without_regard_to_case",
         {{.date = d(1, 3), .invoice = "r-12", .debit = "100.00", .dvo = d(1, 3), .due = d(31, 3)},
          {.doc = "IZV", .date = d(2, 3), .kind = 4, .invoice = "R-12", .credit = "40.00"}},
         {},
         {u"r-12|2|60.00|0.00|100.00|40.00|02.03.2024|0"_s}},
        {"due_on_the_day_stays_and_the_day_after_goes",
         {{.date = d(1, 3), .invoice = "R-13", .debit = "10.00", .dvo = d(1, 3), .due = d(31, 3)},
          {.date = d(1, 3), .invoice = "R-14", .debit = "10.00", .dvo = d(1, 3), .due = d(1, 4)}},
         {.itemMode = 2},
         {u"R-13|2|10.00|0.00|10.00|0.00|30.12.1899|0"_s}},
        // Its due date is the zero date, which counts as due but is past no days.
        {"no_due_date_is_due_and_past_no_days",
         {{.date = d(1, 3), .invoice = "R-15", .debit = "10.00", .dvo = d(1, 3)}},
         {.itemMode = 2},
         {u"R-15|2|10.00|0.00|10.00|0.00|30.12.1899|0"_s}},
        {"sort_1_by_document_date",
         {invoiceA, invoiceB},
         {.sort = 1},
         {u"A|2|10.00|0.00|10.00|0.00|30.12.1899|30"_s,
          u"B|2|20.00|0.00|20.00|0.00|30.12.1899|40"_s}},
        {"sort_2_by_due_date",
         {invoiceA, invoiceB},
         {.sort = 2},
         {u"B|2|20.00|0.00|20.00|0.00|30.12.1899|40"_s,
          u"A|2|10.00|0.00|10.00|0.00|30.12.1899|30"_s}},
        {"other_sorts_as_1",
         {invoiceA, invoiceB},
         {.sort = 7},
         {u"A|2|10.00|0.00|10.00|0.00|30.12.1899|30"_s,
          u"B|2|20.00|0.00|20.00|0.00|30.12.1899|40"_s}},
    };
    for (const OpenItemsCase &c : cases) {
        // Names the case in a failure message, since all of them share the one comparison below.
        SCOPED_TRACE(c.name);
        postAll(c.lines);
        EXPECT_EQ(openItems(c.call).join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
    }
    EXPECT_EQ(errorLog().toStdString(), "");
}

// Mode 2 lets the ledger decide: the year before is added until an opening document turns up in
// the year's own table.
TEST_P(OpenItemsTest, the_opening_balance_is_asked_of_the_ledger_in_mode_2)
{
    postAll({{.year = 2023,
              .date = d(1, 12, 2023),
              .invoice = "R-7",
              .debit = "80.00",
              .dvo = d(1, 12, 2023),
              .due = d(31, 12, 2023)}});
    // The ledger of 2024 is empty, so there is no opening document and R-7 comes over from 2023.
    EXPECT_EQ(openItems({.openingMode = 2}).size(), 1);
    // The opening line is on account 1300, not on the 1200 asked for, and still keeps the year
    // before out: the question is put to the ledger, not to the account.
    post({.doc = "PS", .date = d(1, 1), .kind = 0, .invoice = "PS-1", .account = "1300"});
    EXPECT_TRUE(openItems({.openingMode = 2}).isEmpty());
    // A company's first year: no ledger of the year before is no failure.
    exec(db(), u"DROP TABLE FPGP2023"_s);
    // Mode 0 would add 2023, whose table is gone. 2024 holds nothing on 1200, so the result is
    // empty, and the log must stay empty too.
    EXPECT_TRUE(openItems({.openingMode = 0}).isEmpty());
    EXPECT_EQ(errorLog().toStdString(), "");
}

// The set is an input as well as an output: rows already in it are merged with the ledger by
// invoice number.
TEST_P(OpenItemsTest, rows_in_the_set_take_part_and_keep_what_the_calculation_does_not_set)
{
    postAll(w1);
    auto set = emptySet();
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->addNew());
    // The row given has 10.00 on R-2, where the ledger has 250.00, and a note that the calculation
    // has no value for.
    ASSERT_TRUE(set->setValue(u"FOST_RAC"_s, u"R-2"_s));
    ASSERT_TRUE(set->setValue(u"FOST_NAP"_s, u"bilješka"_s));
    ASSERT_TRUE(set->setValue(u"FOST_VPR"_s, 2));
    ASSERT_TRUE(set->setValue(u"FOST_DUG"_s, QVariant::fromValue(Money::fromUnits(10))));
    ASSERT_TRUE(set->setValue(u"FOST_VAL"_s, QDateTime(d(15, 4), QTime(0, 0))));
    ASSERT_TRUE(set->setValue(u"SLOG_SEL"_s, QVariant()));
    ASSERT_TRUE(set->update());
    // Kind mode 2 leaves out the two payments that met no invoice, so just R-1 and R-2 remain of
    // w1.
    ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavke1(*set, u"P001"_s, u"1200"_s, d(31, 3), QString(),
                                                 QString(), 1, 2, 1, QString(), 0, nullptr, db(),
                                                 settings()));
    // The row given without a document date sorts first.
    ASSERT_EQ(set->recordCount(), 2);
    ASSERT_TRUE(set->moveFirst());
    EXPECT_EQ(set->text(u"FOST_RAC"_s), u"R-2"_s);
    // 10.00 from the given row plus 250.00 from the ledger, on one row that keeps its note.
    EXPECT_EQ(set->money(u"FOST_DUG"_s), Money::fromUnits(260));
    EXPECT_EQ(set->text(u"FOST_NAP"_s), u"bilješka"_s);
    ASSERT_TRUE(set->moveLast());
    EXPECT_EQ(set->text(u"FOST_RAC"_s), u"R-1"_s);
    EXPECT_EQ(set->text(u"FOST_TXT"_s), u"Račun R-1"_s);
    // A row made from the ledger leaves the fields it has no value for null. A row made from an
    // edited document differs: the next test expects values there.
    for (const char *field : {"FOST_NAP", "SLOG_SEL", "AUTOID"})
        EXPECT_TRUE(set->isNull(QString::fromLatin1(field))) << field;
}

// While a document is being edited, the calculation leaves out its stored lines and takes the
// given ones, so the open items show what saving would give.
TEST_P(OpenItemsTest, the_document_being_edited_replaces_its_stored_lines)
{
    postAll(w1);
    // The document's lines live in memory with just ten fields. There is no credit, posting date
    // or description among them, and the calculation has to succeed without these.
    core::Recordset lines;
    for (const char *name :
         {"FPGP_ISP", "FPGP_RAC", "FPGP_KON", "FPGP_ANS", "FPGP_RTV", "FPGP_USR"})
        ASSERT_TRUE(lines.appendField(QString::fromLatin1(name), core::FieldType::Text, 20));
    ASSERT_TRUE(lines.appendField(u"FPGP_VPR"_s, core::FieldType::SmallInt));
    ASSERT_TRUE(lines.appendField(u"FPGP_DUG"_s, core::FieldType::Currency));
    ASSERT_TRUE(lines.appendField(u"FPGP_DVO"_s, core::FieldType::Date));
    ASSERT_TRUE(lines.appendField(u"FPGP_VAL"_s, core::FieldType::Date));
    ASSERT_TRUE(lines.openInMemory());
    // Adds an invoice line of P001 with the dates of the stored R-1. An ASSERT that fails here
    // leaves the lambda and not the test.
    const auto addLine = [&](const QString &account, const QString &invoice, int debit) {
        ASSERT_TRUE(lines.addNew());
        ASSERT_TRUE(lines.setValue(u"FPGP_ISP"_s, u"IRA"_s));
        ASSERT_TRUE(lines.setValue(u"FPGP_KON"_s, account));
        ASSERT_TRUE(lines.setValue(u"FPGP_ANS"_s, u"P001"_s));
        ASSERT_TRUE(lines.setValue(u"FPGP_RAC"_s, invoice));
        ASSERT_TRUE(lines.setValue(u"FPGP_VPR"_s, 2));
        ASSERT_TRUE(lines.setValue(u"FPGP_USR"_s, u"ana"_s));
        ASSERT_TRUE(lines.setValue(u"FPGP_DUG"_s, QVariant::fromValue(Money::fromUnits(debit))));
        ASSERT_TRUE(lines.setValue(u"FPGP_DVO"_s, QDateTime(d(10, 1), QTime(0, 0))));
        ASSERT_TRUE(lines.setValue(u"FPGP_VAL"_s, QDateTime(d(9, 2), QTime(0, 0))));
        ASSERT_TRUE(lines.update());
    };
    addLine(u"1200"_s, u"R-1"_s, 1200);
    addLine(u"2200"_s, u"R-1"_s, 5);  // another account
    addLine(u"1200"_s, u"R-3"_s, 30); // settles the payment that met no invoice
    addLine(u"1200"_s, u"R-9"_s, 70); // a number no row has yet
    // IRA 10 is being edited: its stored line of 1000.00 gives way to the edited 1200.00.
    auto set = emptySet();
    ASSERT_TRUE(set);
    // "IRA " carries a trailing blank and still has to find the stored lines of IRA 10.
    ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavke1(*set, u"P001"_s, u"1200"_s, d(31, 3), QString(),
                                                 QString(), 1, 2, 1, u"IRA "_s, 10, &lines, db(),
                                                 settings()));
    // R-1 is 1200.00 - 400.00 = 800.00. R-3 is gone, as the new debit of 30.00 meets its payment
    // of 30.00, and the 5.00 on account 2200 shows nowhere. R-1 and R-9 share the document date 10
    // January and so come before R-2 of 16 March.
    EXPECT_EQ(shownRows(*set).join(u'\n').toStdString(),
              "R-1|2|800.00|0.00|1200.00|400.00|30.12.1899|51\n"
              "R-9|2|70.00|0.00|70.00|0.00|30.12.1899|51\n"
              "R-2|2|250.00|0.00|250.00|0.00|30.12.1899|-15");
    // The new row is the document's, by no user yet, and every field but AUTOID has a value.
    ASSERT_TRUE(set->moveFirst() && set->moveNext());
    EXPECT_EQ(set->text(u"FOST_ISP"_s), u"IRA"_s);
    // The edited lines have no number field, so the 10 comes from the document number passed to
    // the call.
    EXPECT_EQ(set->value(u"FOST_RBR"_s).toInt(), 10);
    EXPECT_EQ(set->text(u"FOST_USR"_s), QString());
    for (const char *field : {"FOST_USR", "FOST_NAP", "FOST_KOM", "SLOG_SEL"})
        EXPECT_FALSE(set->isNull(QString::fromLatin1(field))) << field;
    EXPECT_TRUE(set->isNull(u"AUTOID"_s));
}

// Arguments longer than their field are cut before they are compared, and what is left matches
// with its trailing blanks ignored.
TEST_P(OpenItemsTest, an_invoice_or_a_commercialist_narrows_the_lines_and_codes_are_cut)
{
    // With K1 on both the invoice and its payment, filtering by it still nets R-1 to 600.00. The
    // other lines have no commercialist and drop out.
    std::vector<Ln> lines = w1;
    lines[0].commercialist = "K1"; // the invoice R-1
    lines[2].commercialist = "K1"; // its payment
    postAll(lines);
    // The overlong values put a letter just past the limit: R-1 with 17 blanks fills 20 places, so
    // the X is the 21st. Likewise the Z follows 4 places of the commercialist, 10 of the partner
    // and 8 of the account. Were one of them not cut, the letter would spoil the match and the
    // rows would be empty.
    const struct
    {
        const char *name;
        QString partner, account, invoice, commercialist;
        const char *rows;
    } cases[] = {
        {"every_line",
         u"P001"_s,
         u"1200"_s,
         {},
         {},
         "|0.00|50.00 R-3|0.00|30.00 R-1|600.00|0.00 R-2|250.00|0.00"},
        {"one_invoice", u"P001"_s, u"1200"_s, u"R-1"_s, {}, "R-1|600.00|0.00"},
        {"invoice_cut_to_20",
         u"P001"_s,
         u"1200"_s,
         u"R-1"_s + QString(17, u' ') + u'X',
         {},
         "R-1|600.00|0.00"},
        {"one_commercialist", u"P001"_s, u"1200"_s, {}, u"K1"_s, "R-1|600.00|0.00"},
        {"commercialist_cut_to_4", u"P001"_s, u"1200"_s, {}, u"K1  Z"_s, "R-1|600.00|0.00"},
        {"partner_and_account_cut_to_10_and_8",
         u"P001      Z"_s,
         u"1200    Z"_s,
         {},
         {},
         "|0.00|50.00 R-3|0.00|30.00 R-1|600.00|0.00 R-2|250.00|0.00"},
        {"another_partner", u"P002"_s, u"1200"_s, {}, {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto set = emptySet();
        ASSERT_TRUE(set);
        EXPECT_TRUE(ledger::sy_ufin::OtvoreneStavke1(*set, c.partner, c.account, d(31, 3),
                                                     c.invoice, c.commercialist, 1, 1, 1, QString(),
                                                     0, nullptr, db(), settings()));
        QStringList rows;
        for (bool more = set->moveFirst(); more && !set->isEOF(); more = set->moveNext())
            rows << set->text(u"FOST_RAC"_s) + u'|' + amount(set->value(u"FOST_DUG"_s)) + u'|' +
                        amount(set->value(u"FOST_POT"_s));
        EXPECT_EQ(rows.join(u' ').toStdString(), c.rows);
    }
}

// The call for many partners has to give the same rows in the same order as one call for each
// partner, so the single calls serve as the expected result.
TEST_P(OpenItemsTest, many_partners_at_once_give_each_partners_rows_as_one_by_one)
{
    // P001 with the whole W1 ledger, P002 with invoices and a payment, P003 stored in small
    // letters, P004 with no line, and P002's lines on another account that must not count.
    clearLines();
    for (const Ln &l : w1)
        post(l, "P001");
    const Ln invoiceA{
        .date = d(1, 2), .invoice = "A", .debit = "10.00", .dvo = d(1, 2), .due = d(1, 3)};
    const Ln paidA{.doc = "IZV", .date = d(3, 2), .kind = 4, .invoice = "A", .credit = "4.00"};
    const Ln otherAccount{.date = d(2, 2), .invoice = "Z", .debit = "7.00", .account = "2200"};
    for (const Ln &l : {invoiceA, paidA, otherAccount})
        post(l, "P002");
    post(invoiceA, "p003");
    // The year before, in kuna: carried into 2023 and converted there.
    post({.year = 2022,
          .date = d(5, 12, 2022),
          .invoice = "R-9",
          .debit = "1234.56",
          .dvo = d(5, 12, 2022),
          .due = d(31, 12, 2022)},
         "P002");
    post({.year = 2023,
          .doc = "IZV",
          .date = d(10, 1, 2023),
          .kind = 4,
          .invoice = "R-9",
          .credit = "100.00"},
         "P002");
    // P004 has no lines and adds no rows. P001 stands in the list twice, and its rows are expected
    // twice, at both places.
    const QStringList partners = {u"P001"_s, u"P002"_s, u"P003"_s, u"P004"_s, u"P001"_s};
    // Puts the partner before each row, in capitals because P003 is stored as p003 and the two
    // ways may spell it differently. The second walk meets the rows in the order shownRows read
    // them, so the index fits.
    const auto withPartner = [](core::Recordset &set) {
        QStringList rows = shownRows(set);
        int row = 0;
        for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext())
            rows[row++].prepend(set.text(u"FOST_ANS"_s).toUpper() + u'|');
        return rows;
    };
    // The last call covers the changeover: the 1234.56 kuna of P002 must come over from 2022 and
    // be converted in the combined reading too.
    const Call calls[] = {
        {},
        {.itemMode = 2, .kindMode = 2},
        {.itemMode = 0},
        {.openingMode = 0, .year = 2023, .toDate = d(31, 1, 2023)},
    };
    for (const Call &c : calls) {
        // Gives the four calls different numbers: 2124, 2224, 2024 and 2123.
        SCOPED_TRACE(c.itemMode * 100 + c.year);
        QStringList oneByOne;
        for (const QString &partner : partners) {
            auto set = emptySet();
            ASSERT_TRUE(set);
            ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavke1(
                *set, partner, u"1200"_s, c.toDate, QString(), QString(), std::int16_t(c.itemMode),
                std::int16_t(c.kindMode), std::int16_t(c.openingMode), QString(), 0, nullptr, db(),
                settings(c)));
            oneByOne << withPartner(*set);
        }
        auto set = emptySet();
        ASSERT_TRUE(set);
        ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavkePartnera(
            *set, partners, u"1200"_s, c.toDate, std::int16_t(c.itemMode), std::int16_t(c.kindMode),
            std::int16_t(c.openingMode), db(), settings(c)));
        // Without this, two empty results would pass as equal.
        EXPECT_FALSE(oneByOne.isEmpty());
        EXPECT_EQ(withPartner(*set).join(u'\n').toStdString(), oneByOne.join(u'\n').toStdString());
    }
    EXPECT_EQ(errorLog().toStdString(), "");

    // A ledger that cannot be read empties the set and is logged once.
    exec(db(), u"DROP TABLE FPGP2024"_s);
    auto set = emptySet();
    ASSERT_TRUE(set);
    // Leaves a row in the set beforehand, so that the count of 0 below shows the failure cleared
    // it.
    ASSERT_TRUE(set->addNew() && set->setValue(u"FOST_RAC"_s, u"X"_s) && set->update());
    EXPECT_FALSE(ledger::sy_ufin::OtvoreneStavkePartnera(*set, partners, u"1200"_s, d(31, 3), 1, 1,
                                                         1, db(), settings()));
    EXPECT_EQ(set->recordCount(), 0);
    // Five codes are asked for, but the failure is to be logged one time and not once for each
    // partner.
    EXPECT_EQ(QString::fromUtf8(errorLog())
                  .count(u"The executing procedure was OtvoreneStavkePartnera in sy_ufin."_s),
              1);
}

// The order in which lines are written differs from the order of posting, which brings out whether
// the combined reading sorts the lines as the single one does.
TEST_P(OpenItemsTest, many_partners_take_each_partners_lines_in_posting_order)
{
    // P005's lines are written in another order than they were posted: the first line of an
    // invoice is the one earliest by day and time of day, then the first written (AUTOID); it
    // describes the row, and the last payment by date gives its day. Invoice numbers differing
    // by case and trailing blanks merge.
    clearLines();
    // T-1 is described by number 20, posted at 9:30, and not by 21 of 14:00, although 21 is
    // written first. Its last payment is 20 March, although that line comes before the one of 10
    // March. T-2 ties on day and time, so number 30 with text A wins as the first written.
    const Ln lines[] = {
        {.number = 21, .date = d(5, 3), .invoice = "T-1", .debit = "100.00", .time = {14, 0}},
        {.number = 20, .date = d(5, 3), .invoice = "T-1", .debit = "50.00", .time = {9, 30}},
        {.doc = "IZV", .number = 7, .date = d(20, 3), .kind = 4, .invoice = "T-1", .credit = "30"},
        {.doc = "IZV", .number = 6, .date = d(10, 3), .kind = 4, .invoice = "T-1", .credit = "20"},
        {.number = 30, .date = d(1, 2), .invoice = "T-2", .debit = "10.00", .text = "A"},
        {.number = 31, .date = d(1, 2), .invoice = "t-2 ", .debit = "20.00", .text = "B"},
        {.doc = "IZV", .number = 8, .date = d(15, 3), .kind = 3, .invoice = "T-3", .credit = "5"},
        {.doc = "IZV", .number = 9, .date = d(12, 3), .kind = 4, .invoice = "T-3", .credit = "6"},
    };
    for (const Ln &l : lines)
        post(l, "P005");
    for (const Ln &l : w1)
        post(l, "P001");

    // Every field of every row but the set's own AUTOID.
    const auto wholeRows = [](core::Recordset &set) {
        QStringList rows;
        for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
            QStringList values;
            // Compares the fields by position. Amounts go through amount() so that equal values
            // give equal text, and the automatic number is left out because it depends on the set
            // the row was added to.
            for (int f = 0; f < set.fieldCount(); ++f)
                if (set.field(f).type == core::FieldType::Currency)
                    values << amount(set.value(f));
                else if (!set.field(f).autoIncrement)
                    values << set.value(f).toString();
            rows << values.join(u'|');
        }
        return rows;
    };
    // Codes given twice, the second time in another statement's share of the codes.
    QStringList partners = {u"P005"_s, u"P001"_s};
    // Fills the list to 500 codes with X2 to X499, for which no lines were posted.
    while (partners.size() < 500)
        partners << u"X"_s + QString::number(partners.size());
    // The repeated codes stand at positions 500 and 501, which the checks of the counts below rely
    // on.
    partners << u"P005"_s << u"P001"_s;

    for (const int itemMode : {1, 3}) {
        SCOPED_TRACE(itemMode);
        const Call c{.itemMode = itemMode};
        QHash<QString, QStringList> alone;
        // Works out the two partners with lines one by one. The filler codes have no entry, so
        // value() gives an empty list for them further down.
        for (const QString &partner : {u"P005"_s, u"P001"_s}) {
            auto set = emptySet();
            ASSERT_TRUE(set);
            ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavke1(
                *set, partner, u"1200"_s, c.toDate, QString(), QString(), std::int16_t(itemMode), 1,
                1, QString(), 0, nullptr, db(), settings(c)));
            alone[partner] = wholeRows(*set);
        }
        auto set = emptySet();
        ASSERT_TRUE(set);
        std::vector<int> counts;
        ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavkePartnera(*set, partners, u"1200"_s, c.toDate,
                                                            std::int16_t(itemMode), 1, 1, db(),
                                                            settings(c), &counts));
        QStringList expected;
        for (const QString &partner : partners)
            expected << alone.value(partner);
        EXPECT_EQ(wholeRows(*set).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        // One count for every code given, those without rows and the repeated ones included, so a
        // caller can divide the set by partner.
        ASSERT_EQ(counts.size(), std::size_t(partners.size()));
        EXPECT_EQ(counts[500], counts[0]);
        EXPECT_EQ(counts[501], counts[1]);
    }

    // P005 alone: the rows as the posting order makes them.
    auto set = emptySet();
    ASSERT_TRUE(set);
    ASSERT_TRUE(ledger::sy_ufin::OtvoreneStavkePartnera(*set, {u"P005"_s}, u"1200"_s, d(31, 3), 3,
                                                        1, 1, db(), settings()));
    QStringList rows;
    for (bool more = set->moveFirst(); more && !set->isEOF(); more = set->moveNext())
        rows << set->text(u"FOST_RAC"_s) + u'|' + set->value(u"FOST_RBR"_s).toString() + u'|' +
                    set->text(u"FOST_TXT"_s) + u'|' + amount(set->value(u"FOST_DUG"_s)) + u'|' +
                    amount(set->value(u"FOST_POT"_s)) + u'|' + day(set->value(u"FOST_DPLA"_s));
    // T-1 is 100.00 + 50.00 against 30 + 20. T-2 adds 10.00 and 20.00 although one number is
    // written "t-2 ". T-3 is described by number 9 of 12 March, while its last payment is 15 March
    // from the line of kind 3, and 5 + 6 gives 11.00.
    EXPECT_EQ(rows.join(u' ').toStdString(),
              "T-1|20||150.00|50.00|20.03.2024 T-2|30|A|30.00|0.00|30.12.1899 "
              "T-3|9||0.00|11.00|15.03.2024");
}

// Separates two kinds of failure: one inside the calculation is logged under OtvoreneStavke1, and
// one in a balance function's own statement under that function's name.
TEST_P(OpenItemsTest, a_failure_empties_the_set_and_is_logged_once)
{
    postAll(w1);
    exec(db(), u"DROP TABLE FPGP2024"_s);
    auto set = emptySet();
    ASSERT_TRUE(set);
    // A row put in beforehand, since an empty set would pass the count of 0 even if nothing had
    // cleared it.
    ASSERT_TRUE(set->addNew() && set->setValue(u"FOST_RAC"_s, u"X"_s) && set->update());
    EXPECT_FALSE(ledger::sy_ufin::OtvoreneStavke1(*set, u"P001"_s, u"1200"_s, d(31, 3), QString(),
                                                  QString(), 1, 1, 1, QString(), 0, nullptr, db(),
                                                  settings()));
    EXPECT_EQ(set->recordCount(), 0);
    // Read before the balance calls below, as these can add entries to the same log.
    const QString log = QString::fromUtf8(errorLog());
    EXPECT_EQ(log.count(u"The executing procedure was OtvoreneStavke1 in sy_ufin."_s), 1)
        << log.toStdString();
    // The balance over a failed calculation is 0.
    EXPECT_EQ(ledger::sy_ufin::StanjeKupca(u"P001"_s, u"1200"_s, d(31, 3), 1, 1, db(), settings()),
              Money());
    // A balance function's own failed statement is logged under its name and gives 0.
    EXPECT_EQ(ledger::sy_ufin::StanjePartnera(u"P001"_s, QString(), 1, db(), settings()), Money());
    // Without an account, StanjeKupca has to look up the accounts in FKON, so dropping that table
    // makes its own statement fail.
    exec(db(), u"DROP TABLE FKON"_s);
    EXPECT_EQ(ledger::sy_ufin::StanjeKupca(u"P001"_s, QString(), d(31, 3), 1, 1, db(), settings()),
              Money());
    const QString after = QString::fromUtf8(errorLog());
    // StanjeKupca has failed twice by now but is named once: the first failure belonged to the
    // calculation below it.
    for (const QString &name : {u"StanjePartnera"_s, u"StanjeKupca"_s})
        EXPECT_EQ(after.count(u"The executing procedure was "_s + name + u" in sy_ufin."_s), 1)
            << after.toStdString();
}

// The balance is debit less credit without its sign, so a partner who owes 200.00 and one who is
// owed 200.00 give the same result.
TEST_P(OpenItemsTest, the_ledger_balance_is_the_size_of_the_difference)
{
    using ledger::sy_ufin::StanjePartnera;
    postAll({{.date = d(1, 2), .invoice = "X", .debit = "100.00"},
             {.date = d(1, 2), .kind = 4, .invoice = "X", .credit = "300.00", .account = "2200"}});
    // An empty account takes in all of the partner's lines: 100.00 - 300.00 gives 200.00. On 1200
    // alone there is just the debit of 100.00.
    EXPECT_EQ(StanjePartnera(u"P001"_s, QString(), 1, db(), settings()), Money::fromUnits(200));
    EXPECT_EQ(StanjePartnera(u"P001"_s, u"1200"_s, 1, db(), settings()), Money::fromUnits(100));
    EXPECT_EQ(errorLog().toStdString(), "");
    postAll({{.date = d(1, 2), .invoice = "X", .debit = "300.00"},
             {.date = d(1, 2), .kind = 4, .invoice = "X", .credit = "100.00"}});
    EXPECT_EQ(StanjePartnera(u"P001"_s, QString(), 1, db(), settings()), Money::fromUnits(200));

    postAll(w1); // R-4 counts: no date limit
    // 1000.00 + 250.00 + 999.00 of debit less 400.00 + 50.00 + 30.00 of credit is 1769.00.
    EXPECT_EQ(StanjePartnera(u"P001"_s, QString(), 1, db(), settings()), Money::fromUnits(1769));
    // Without an opening balance the year before adds as it stands, except in the changeover
    // year, where it is divided and rounded to cents.
    post({.year = 2023, .date = d(1, 6, 2023), .debit = "31.00"});
    // 1769.00 from 2024 plus 31.00 from 2023, unconverted because 2024 isn't the changeover year.
    EXPECT_EQ(StanjePartnera(u"P001"_s, QString(), 0, db(), settings()), Money::fromUnits(1800));
    post({.year = 2022, .date = d(1, 6, 2022), .debit = "1000.00"});
    // 1000.00 / 7.5345 is 132.72 at cents, and the 31.00 of 2023 makes it 163.72.
    EXPECT_EQ(StanjePartnera(u"P001"_s, QString(), 0, db(), settings({.year = 2023})),
              Money::parse(u"163.72"_s).value());
    // A company's first year: no ledger of the year before is no failure.
    exec(db(), u"DROP TABLE FPGP2022"_s);
    EXPECT_EQ(StanjePartnera(u"P001"_s, QString(), 0, db(), settings({.year = 2023})),
              Money::fromUnits(31));
    EXPECT_EQ(errorLog().toStdString(), "");
}

// With no account given, the accounts come from FKON; an account that is given is used as it is,
// whatever its FKON_ANA.
TEST_P(OpenItemsTest, the_customer_balance_sums_the_open_items_of_the_analytic_accounts)
{
    postAll(w1);
    post({.date = d(1, 3), .invoice = "Z-1", .debit = "55.00", .account = "2200"});
    // 600.00 + 250.00 of open invoices less the loose payments of 50.00 and 30.00 is 770.00. R-4
    // falls after the last day, and the 55.00 on 2200 stays out because its FKON_ANA is 0.
    EXPECT_EQ(ledger::sy_ufin::StanjeKupca(u"P001"_s, QString(), d(31, 3), 1, 1, db(), settings()),
              Money::fromUnits(770));
    EXPECT_EQ(ledger::sy_ufin::StanjeKupca(u"P001"_s, u"2200"_s, d(31, 3), 1, 1, db(), settings()),
              Money::fromUnits(55));
    // With no analytic account left there is nothing to sum, and the result is 0 without a
    // failure.
    run(u"UPDATE FKON SET FKON_ANA = 0"_s);
    EXPECT_EQ(ledger::sy_ufin::StanjeKupca(u"P001"_s, QString(), d(31, 3), 1, 1, db(), settings()),
              Money());
}

// Due dates are held against the settings' clock, 20 March, or against 16 March with profile 14.
TEST_P(OpenItemsTest, the_due_debt_reads_1200_and_waits_four_days_with_profile_14)
{
    postAll(
        {{.date = d(1, 3), .invoice = "R-20", .debit = "100.00", .dvo = d(1, 3), .due = d(17, 3)},
         {.date = d(1, 3), .invoice = "R-21", .debit = "40.00", .dvo = d(1, 3), .due = d(16, 3)},
         {.date = d(1, 3), .invoice = "R-22", .debit = "1000.00", .dvo = d(1, 3), .due = d(21, 3)},
         // A payment row counts whatever its due date, even one a day before today.
         {.doc = "IZV",
          .date = d(19, 3),
          .kind = 4,
          .invoice = "U-1",
          .credit = "5.00",
          .due = d(19, 3)}});
    using ledger::sy_ufin::StanjePartneraDospjeloDugovanje;
    // Account 9999 has no lines, so the result shows that 1200 is read whatever is passed. R-20
    // and R-21 are due and R-22 isn't until 21 March: 100.00 + 40.00 - 5.00 = 135.00.
    EXPECT_EQ(StanjePartneraDospjeloDugovanje(u"P001"_s, u"9999"_s, 1, db(), settings()),
              Money::fromUnits(135));
    // Four days back from 20 March is 16 March. R-21 is due that very day and counts, R-20 of the
    // 17th doesn't, and the payment still does: 40.00 - 5.00 = 35.00.
    EXPECT_EQ(
        StanjePartneraDospjeloDugovanje(u"P001"_s, u"9999"_s, 1, db(), settings({.profile = 14})),
        Money::fromUnits(35));
}

// Adds up the advances year by year going back, and stops at the first year without a table.
TEST_P(OpenItemsTest, open_advances_go_back_to_the_first_missing_year)
{
    // 2021 is left out on purpose: the gap must keep the 999.00 of 2020 from being reached.
    for (int year : {2024, 2023, 2022, 2020}) {
        schema::TableRunSettings s;
        s.CompanyGod = year;
        ASSERT_TRUE(schema::TableByCode(db(), u"TABLE234"_s, QString(), s)) << year;
    }
    // Adds one advance of P001, dated 1 February of the year, to that year's PPRO table.
    const auto advance = [&](int year, const char *kind, const char *amount) {
        core::Recordset rs;
        ASSERT_TRUE(rs.open(db(),
                            u"SELECT * FROM PPRO"_s + QString::number(year) + u" WHERE 1 = 0"_s, {},
                            core::LockType::Optimistic));
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        ASSERT_TRUE(rs.setValue(u"PPRO_JED"_s, u"0001"_s));
        ASSERT_TRUE(rs.setValue(u"PPRO_ISP"_s, u"PRD"_s));
        ASSERT_TRUE(rs.setValue(u"PPRO_DAT"_s, QDateTime(d(1, 2, year), QTime(0, 0))));
        ASSERT_TRUE(rs.setValue(u"PPRO_PAR"_s, u"P001"_s));
        ASSERT_TRUE(rs.setValue(u"PPRO_VP"_s, QString::fromLatin1(kind)));
        ASSERT_TRUE(rs.setValue(
            u"PPRO_VSP"_s, QVariant::fromValue(Money::parse(QString::fromLatin1(amount)).value())));
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    };
    advance(2024, "Z", "100.00");
    advance(2024, "R", "70.00");
    advance(2023, "Z", "50.00");
    advance(2022, "Z", "753.45");
    advance(2020, "Z", "999.00");
    // The rows of kind Z count and the 70.00 of kind R doesn't: 100.00 from 2024, 50.00 from 2023
    // and 753.45 / 7.5345 = 100.00 from 2022 make 250.00.
    EXPECT_EQ(ledger::sy_ufin::StanjePartneraOtvoreniPredujmovi(u"P001"_s, db(), settings()),
              Money::fromUnits(250));
    // The year's own table is read without looking first: its absence is a failure, logged.
    exec(db(), u"DROP TABLE PPRO2024"_s);
    EXPECT_EQ(ledger::sy_ufin::StanjePartneraOtvoreniPredujmovi(u"P001"_s, db(), settings()),
              Money());
    EXPECT_TRUE(errorLog().contains("StanjePartneraOtvoreniPredujmovi"));
}

// Needs no database, as the sets live in memory. Code elsewhere may rely on the position of a
// field, so a few positions are held along with the number of fields.
TEST(OpenItemWorkSets, declare_their_fields_in_order_and_open_empty)
{
    test::TestServices services;
    auto fost = ledger::sy_tmprs::TmpRs901();
    ASSERT_TRUE(fost);
    ASSERT_TRUE(fost->openInMemory());
    EXPECT_EQ(fost->recordCount(), 0);
    ASSERT_EQ(fost->fieldCount(), 31);
    EXPECT_EQ(fost->field(0).name, u"AUTOID"_s);
    EXPECT_EQ(fost->field(9).name, u"FOST_RAC"_s);
    EXPECT_EQ(fost->field(23).name, u"FOST_DPLA"_s);
    EXPECT_EQ(fost->field(30).name, u"SLOG_SEL"_s);
    EXPECT_EQ(fost->field(15).type, core::FieldType::Currency);
    EXPECT_EQ(fost->field(27).type, core::FieldType::Single);
    // The transaction picker's open-item layout shows fields the set has.
    const auto &layouts = pickers::TransactionLayoutRegistry::instance().layouts();
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [](const auto &l) { return l.name == u"Setup_FOSTXXXX"_s; });
    // Must stop the test when it fails, since the layout found is dereferenced in the next line.
    ASSERT_NE(layout, layouts.end());
    ASSERT_FALSE(layout->columns.isEmpty());
    // Looks up each column by its field name, so renaming a field of the set without changing the
    // picker's layout fails here.
    for (const pickers::TransactionColumn &c : layout->columns)
        EXPECT_GE(fost->fieldIndex(c.column.field), 0) << c.column.field.toStdString();
    const struct
    {
        std::unique_ptr<core::Recordset> set;
        int fields;
        const char *last;
    } others[] = {
        {ledger::sy_tmprs::TmpRs902(), 12, "BBIL_SA_POT"},
        {ledger::sy_tmprs::TmpRs903(), 12, "SPAR_SA_POT"},
        {ledger::sy_tmprs::TmpRs904(), 9, "GFI_NSTG"},
        {ledger::sy_tmprs::TmpRs905(), 17, "ROST_USR"},
        {ledger::sy_tmprs::TmpRs906(), 15, "LOST_USR"},
        {ledger::sy_tmprs::TmpRs921(), 19, "ROAT_USR"},
    };
    for (const auto &o : others) {
        ASSERT_TRUE(o.set) << o.last;
        // The number of fields and the name of the last one together show a field that was added,
        // lost or put at the end. These sets are asked for their fields without being opened.
        EXPECT_EQ(o.set->fieldCount(), o.fields) << o.last;
        EXPECT_EQ(o.set->field(o.fields - 1).name, QString::fromLatin1(o.last));
    }
}

// The settings are read from the running application at the time of the call: a change of company
// year shows in the next current().
TEST(OpenItemsSettings, come_from_the_open_company)
{
    test::TestServices services;
    core::AppServices &app = services.services();
    // The company keeps its year as text, and the settings give it as a number.
    app.CurrentCompany->CompanyGod = u"2023"_s;
    app.settings.DcfgFinUdev = 1;
    app.settings.DcfgFinFostSort = 2;
    app.settings.DcfgKor = 14;
    const ledger::OpenItemsSettings s = ledger::OpenItemsSettings::current();
    EXPECT_EQ(s.year, 2023);
    EXPECT_TRUE(s.euroChangeoverYear);
    EXPECT_EQ(s.DcfgFinUdev, 1);
    EXPECT_EQ(s.DcfgFinFostSort, 2);
    EXPECT_EQ(s.DcfgKor, 14);
    app.CurrentCompany->CompanyGod = u"2024"_s;
    EXPECT_FALSE(ledger::OpenItemsSettings::current().euroChangeoverYear);
}

// The divisor is the second argument, not the last: 6 * 2 / 3 = 4. When it is 0 the result is 0
// instead of a division by zero.
TEST(ScaleByRatio, is_a_times_c_over_b_and_0_without_b)
{
    EXPECT_FLOAT_EQ(ledger::sy_ufin::ScaleByRatio(6.0f, 3.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(ledger::sy_ufin::ScaleByRatio(1.5f, 0.0f, 2.0f), 0.0f);
}

// Tests written with TEST_P run just when their suite is instantiated, which is left to this
// macro. The plain TEST cases above don't depend on it.
ZORVU_ENGINE_TESTS(OpenItemsTest);

} // namespace
