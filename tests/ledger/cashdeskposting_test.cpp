/*
 * Checks the posting of cash desk slips (PFBL) to the ledger, where each day of a desk becomes one
 * document with lines in FPGP and a header in FZGP. The fixture stores one known day of slips, and
 * post() runs the posting with a fixed clock while collecting its progress lines and percentages.
 * Small readers then turn the tables into text that is compared with expected rows. Further tests
 * make the database refuse a write, to show what is undone, or switch on cash-basis VAT, to follow
 * a payment into the VAT book (PDVK) and the books behind it.
 */
#include <ledger/engine/cashdeskposting.h>
#include <ledger/engine/openitems.h>
#include <ledger/engine/sy_tmprs.h>
#include <ledger/engine/vatbookslots.h>

#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <schema/engine/tableregistry.h>
#include <support/enginefixture.h>

#include "ledgerrowsfixture.h"
#include <support/paramname.h>

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zorvu::test {
namespace {

using namespace Qt::StringLiterals;
using core::Money;
using CashFields = RowFields;

// The year also appears in the table names written out below, such as PFBL2024, so the two must
// change together. 2024 is a leap year, which makes 31 December day 366.
constexpr int kCashYear = 2024;

QVariant cash(const char *amount)
{
    // The parse result is dereferenced without a check, so the text must be a well-formed amount
    // such as "150.00".
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount)));
}

QVariant cashDay(int d, int m)
{
    return QDateTime(QDate(kCashYear, m, d), QTime(0, 0));
}

// A slip of desk `desk`: kind, number, date, account and amount, with `more` besides.
CashFields slip(int kind, int number, QVariant date, const char *account, const char *amount,
                CashFields more = {}, const char *desk = "BL2")
{
    CashFields fields = {
        {u"PFBL_X"_s, kind},          {u"PFBL_FBL"_s, QString::fromLatin1(desk)},
        {u"PFBL_RBR"_s, number},      {u"PFBL_DAT"_s, date},
        {u"PFBL_VUI"_s, u"001"_s},    {u"PFBL_KON"_s, QString::fromLatin1(account)},
        {u"PFBL_IZN"_s, cash(amount)}};
    // The extra fields are appended and replace nothing, so `more` should not name a column that
    // is already in the list above.
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

class CashDeskPostingTest : public LedgerRowsTest
{
protected:
    void SetUp() override
    {
        LedgerRowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A table that cannot be created ends the set-up here, and its code is printed with the
        // failure.
        for (const char *code : {"TABLE101", "TABLE102", "TABLE114", "TABLE201", "TABLE202",
                                 "TABLE207", "TABLE208", "TABLE209", "TABLE210", "TABLE221"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), tables()))
                << code;
        core::app().user.SessionUserLogin = u"ana"_s;
        auto &s = core::app().settings;
        // Cash-basis VAT and the books that follow it start switched off. Tests that need them
        // call useCashBasisVat().
        s.DcfgPdvAprac = 0;
        s.DcfgPdvAkpii = 0;
        s.ScfgFinirafinkpr = 0;
        m_settings.year = kCashYear;
        m_settings.chartTable = u"FKON"_s;
        m_settings.user = u"ana"_s;
        // The fixed clock makes output repeatable: post() expects every progress line to begin
        // with [10:11:12], and the header carries the stamp 20250105101112.
        m_settings.clock = [] { return QDateTime(QDate(2025, 1, 5), QTime(10, 11, 12)); };
        addW3();
    }

    static schema::TableRunSettings tables()
    {
        schema::TableRunSettings s;
        s.ScfgChecktableexist = 1;
        s.CompanyGod = kCashYear;
        return s;
    }

    // W3: desk BL2 on 1020, its four slips of 31.12.2024, an opening balance that day.
    void addW3()
    {
        // FPGP's closing line of the day is booked on the desk's own account, so 1020 returns in
        // the fifth line of w3Lines.
        addRow(u"DFBL"_s, {{u"DFBL_SIF"_s, u"BL2"_s}, {u"DFBL_KON"_s, u"1020"_s}});
        // Only 1200 has FKON_ANA set to 1. Its line is posted with FPGP_VPR 4, the lines of the
        // other two accounts with 0.
        addRow(u"FKON"_s, {{u"FKON_SIF"_s, u"1200"_s}, {u"FKON_ANA"_s, 1}});
        addRow(u"FKON"_s, {{u"FKON_SIF"_s, u"7500"_s}, {u"FKON_ANA"_s, 0}});
        addRow(u"FKON"_s, {{u"FKON_SIF"_s, u"4100"_s}, {u"FKON_ANA"_s, 0}});
        addRow(u"PFBL2024"_s, slip(1, 15, cashDay(31, 12), "1200", "150.00",
                                   {{u"PFBL_ANS"_s, u"P001"_s}, {u"PFBL_RAC"_s, u"R-2"_s}}));
        addRow(u"PFBL2024"_s, slip(1, 16, cashDay(31, 12), "7500", "49.99"));
        addRow(u"PFBL2024"_s,
               slip(2, 8, cashDay(31, 12), "4100", "75.50", {{u"PFBL_JED"_s, u"MT1"_s}}));
        // A slip over 0.00 still gets a ledger line of its own and is marked as posted.
        addRow(u"PFBL2024"_s, slip(2, 9, cashDay(31, 12), "4100", "0.00"));
        // The opening balance has kind 3. It is neither counted nor posted, so it must stay
        // unmarked and its 500.00 must not appear in any total.
        addRow(u"PFBL2024"_s, slip(3, 1, cashDay(31, 12), "1020", "500.00"));
    }

    // The default desk is written "bl2" although the slips hold "BL2", so the tests that use it
    // also show that the case of the code does not matter.
    ledger::CashDeskPostingRequest request(QDate first = QDate(kCashYear, 12, 31),
                                           QDate last = QDate(kCashYear, 12, 31),
                                           ledger::CashSlipKinds kinds = ledger::CashSlipKinds::All,
                                           const QString &desk = u"bl2"_s)
    {
        return {desk, first, last, kinds};
    }

    // Runs a posting; the progress lines without their time stamps.
    QStringList
    post(const ledger::CashDeskPostingRequest &r,
         ledger::CashDeskPostingOutcome expected = ledger::CashDeskPostingOutcome::Posted)
    {
        QStringList lines;
        // Cleared for each run, so that m_percents holds the steps of the latest posting only.
        m_percents.clear();
        const auto outcome = ledger::PostCashDesk(db(), m_settings, r,
                                                  {[&lines](const QString &line) {
                                                       // The stamp "[10:11:12]" is ten characters long and
                                                       // three blanks follow it, which gives the 13 that
                                                       // are checked and cut off.
                                                       EXPECT_EQ(line.left(13), u"[10:11:12]   "_s)
                                                           << line.toStdString();
                                                       lines << line.mid(13);
                                                   },
                                                   [this](int percent) { m_percents << percent; }});
        // A day that fails does not make the whole call fail. The result is still ok() and carries
        // PostedWithErrors as its value, so both are checked.
        EXPECT_TRUE(outcome.ok());
        if (outcome.ok()) {
            EXPECT_EQ(outcome.value(), expected);
        }
        return lines;
    }

    // The rows of a statement as text: amounts with two places, dates dd.MM.yyyy, null "-".
    QStringList rows(const QString &sql, const QVariantList &params = {})
    {
        QStringList result;
        core::Recordset set;
        EXPECT_TRUE(set.open(db(), sql, params)) << set.lastError().description.toStdString();
        for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
            QStringList row;
            for (int i = 0; i < set.fieldCount(); ++i) {
                const QVariant v = set.value(i);
                // Null is tested before the types, so a missing date or amount reads "-" and stays
                // distinct from an empty text, which leaves nothing between the bars.
                if (v.isNull())
                    row << u"-"_s;
                else if (v.metaType() == QMetaType::fromType<Money>())
                    row << v.value<Money>().toPlain(2);
                else if (v.metaType().id() == QMetaType::QDateTime)
                    row << v.toDateTime().toString(u"dd.MM.yyyy"_s);
                else
                    row << v.toString();
            }
            result << row.join(u'|');
        }
        return result;
    }

    QStringList lines(int number = 366)
    {
        // The filter is the document number alone, without the desk. If two desks had posted the
        // same day, the lines of both would come back.
        return rows(u"SELECT FPGP_POZ,FPGP_KON,FPGP_VPR,FPGP_DUG,FPGP_POT,FPGP_ANS,FPGP_RAC,"
                    u"FPGP_MJT,FPGP_DVO,FPGP_VAL,FPGP_VPL,FPGP_TXT,FPGP_ISP,FPGP_DAT,FPGP_USR "
                    u"FROM FPGP2024 WHERE FPGP_RBR = ? ORDER BY FPGP_POZ"_s,
                    {number});
    }

    QStringList marks()
    {
        // A posted slip reads like "1|15|BL2/366|1", an unposted one like "1|15||0".
        return rows(
            u"SELECT PFBL_X,PFBL_RBR,PFBL_FIN,PFBL_STA FROM PFBL2024 ORDER BY PFBL_X,PFBL_RBR"_s);
    }

    QStringList headers()
    {
        // Sorted by day number, so the last entry is the document of the latest day.
        return rows(u"SELECT FZGP_ISP,FZGP_RBR,FZGP_DAT,FZGP_TXT,FZGP_DUG,FZGP_POT,FZGP_SAL,"
                    u"FZGP_STA,FZGP_USR,FZGP_TIMESTAMP FROM FZGP2024 ORDER BY FZGP_RBR"_s);
    }

    // Cash-basis VAT: each posted day marks the VAT book; `withBooks` lets the
    // receipts-and-expenditure book and the turnover book follow it.
    void useCashBasisVat(bool withBooks)
    {
        auto &s = core::app().settings;
        s.DcfgPdvAprac = 1;
        s.DcfgPdvAkpii = withBooks ? 1 : 0;
        s.ScfgFinirafinkpr = withBooks ? 1 : 0;
        // The same switch exists in the application settings and in the settings handed to the
        // posting. Both are set here so that they agree.
        m_settings.DcfgPdvAprac = 1;
    }

    // The VAT-book row of IRA/5/1: P001 "Alfa", invoice R-2, total 250.00 and VAT 50.00, its
    // share codes at 1.
    void addVatRow(const QString &invoice = u"R-2"_s, CashFields more = {})
    {
        // R-2 gets number 5 and any other invoice number 6, so two rows can stand side by side
        // under different numbers.
        CashFields fields = {{u"PDVK_X"_s, 2},
                             {u"PDVK_TISP"_s, u"IRA"_s},
                             {u"PDVK_TRBR"_s, invoice == u"R-2"_s ? 5 : 6},
                             {u"PDVK_TPOZ"_s, 1},
                             {u"PDVK_PAR"_s, u"P001"_s},
                             {u"PDVK_NPAR"_s, u"Alfa"_s},
                             {u"PDVK_RAC"_s, invoice},
                             {u"PDVK_2RACUK"_s, cash("250.00")},
                             {u"PDVK_2POR25"_s, cash("50.00")}};
        // Starting every share code at 1 makes a written slot visible: a slot filled by the
        // posting shows 0 afterwards, an emptied or untouched one still shows 1.
        for (int slot = 1; slot <= ledger::VatBookSlotCount; ++slot)
            fields.emplace_back(ledger::vatSlotShareField(slot), 1);
        fields.insert(fields.end(), more.begin(), more.end());
        addRow(u"PDVK2024"_s, fields);
    }

    void addLedgerLine(const QString &kind, int number, int position, QVariant date,
                       int postingKind, const char *debit, const char *credit, int method)
    {
        // Account, partner and invoice are fixed to those of the R-2 row, so the line counts as
        // the invoice itself or as a payment of it. Kind, number and position form its reference,
        // for example IZV/12/3.
        addRow(u"FPGP2024"_s, {{u"FPGP_ISP"_s, kind},
                               {u"FPGP_RBR"_s, number},
                               {u"FPGP_POZ"_s, position},
                               {u"FPGP_DAT"_s, date},
                               {u"FPGP_VPR"_s, postingKind},
                               {u"FPGP_KON"_s, u"1200"_s},
                               {u"FPGP_ANS"_s, u"P001"_s},
                               {u"FPGP_RAC"_s, u"R-2"_s},
                               {u"FPGP_DUG"_s, cash(debit)},
                               {u"FPGP_POT"_s, cash(credit)},
                               {u"FPGP_VPL"_s, method}});
    }

    // Slots 1 to 3 of the VAT-book row of `invoice` as "date|amount|method|reference|share",
    // then the total.
    QStringList slots(const QString &invoice = u"R-2"_s)
    {
        QStringList columns;
        // Five columns per slot put slot 1 at positions 0 to 4, slot 2 at 5 to 9, slot 3 at 10 to
        // 14 and the total at 15.
        for (int slot = 1; slot <= 3; ++slot)
            columns << ledger::vatSlotField(slot, 'D') << ledger::vatSlotField(slot, 'I')
                    << ledger::vatSlotField(slot, 'N') << ledger::vatSlotField(slot, 'V')
                    << ledger::vatSlotShareField(slot);
        const auto found = rows(u"SELECT "_s + columns.join(u',') +
                                    u",PDVK_9UKI FROM PDVK2024 WHERE PDVK_RAC = ?"_s,
                                {invoice});
        // This check does not stop the helper, so the empty case is caught separately before
        // front() is called.
        EXPECT_EQ(found.size(), 1);
        if (found.isEmpty())
            return {};
        const QStringList values = found.front().split(u'|');
        QStringList result;
        for (int slot = 0; slot < 3; ++slot)
            result << values.mid(slot * 5, 5).join(u'|');
        result << values.last();
        return result;
    }

    // The invoices of P001 open on 1200 at the end of the year.
    QStringList openInvoices()
    {
        ledger::OpenItemsSettings open;
        open.year = kCashYear;
        open.clock = [] { return QDate(2025, 1, 5); };
        auto items = ledger::sy_tmprs::TmpRs901();
        // The expectation records a missing set but lets the code go on, so the pointer is tested
        // again before it is used.
        EXPECT_TRUE(items && items->openInMemory());
        if (!items)
            return {u"<no set>"_s};
        EXPECT_TRUE(ledger::sy_ufin::OtvoreneStavke1(*items, u"P001"_s, u"1200"_s,
                                                     QDate(kCashYear, 12, 31), QString(), QString(),
                                                     1, 1, 1, QString(), 0, nullptr, db(), open));
        QStringList invoices;
        for (bool more = items->moveFirst(); more && !items->isEOF(); more = items->moveNext())
            invoices << items->text(u"FOST_RAC"_s).trimmed();
        return invoices;
    }

    QByteArray errorLog()
    {
        return readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s));
    }

    // Handed to every count and posting. A test changes it before the call to try another profile
    // or VAT setting.
    ledger::CashDeskPostingSettings m_settings;
    QList<int> m_percents;
};

// The columns follow lines(). Receipts (UPL) stand in credit and payments (ISP) in debit. The
// PROMET line turns the totals round on the desk's account: 150.00 + 49.99 = 199.99 in debit and
// 75.50 in credit.
const QStringList w3Lines = {
    u"1|1200|4|0.00|150.00|P001|R-2||31.12.2024|31.12.2024|1|UPL-15|BL2|31.12.2024|ana"_s,
    u"2|7500|0|0.00|49.99||||-|-|1|UPL-16|BL2|31.12.2024|ana"_s,
    u"3|4100|0|75.50|0.00|||MT1|-|-|1|ISP-8|BL2|31.12.2024|ana"_s,
    u"4|4100|0|0.00|0.00||||-|-|1|ISP-9|BL2|31.12.2024|ana"_s,
    u"5|1020|0|199.99|75.50||||-|-|0|PROMET|BL2|31.12.2024|ana"_s,
};
// Both sides come to 275.49: 75.50 + 199.99 in debit and 150.00 + 49.99 + 75.50 in credit, so the
// balance is 0.00.
const QString w3Header =
    u"BL2|366|31.12.2024|FIN.BL. 31.12.2024|275.49|275.49|0.00|0|ana|20250105101112"_s;
const QStringList w3Marks = {u"1|15|BL2/366|1"_s, u"1|16|BL2/366|1"_s, u"2|8|BL2/366|1"_s,
                             u"2|9|BL2/366|1"_s, u"3|1||0"_s};

TEST(CashDeskPostingRules, day_numbers_references_and_default_dates)
{
    // January has 31 days and February 2024 has 29, so 5 March is day 31 + 29 + 5 = 65.
    EXPECT_EQ(ledger::cashDayNumber(QDate(2024, 3, 5), 2024), 65);
    EXPECT_EQ(ledger::cashDayNumber(QDate(2024, 1, 1), 2024), 1);
    EXPECT_EQ(ledger::cashDayNumber(QDate(2024, 12, 31), 2024), 366);
    EXPECT_EQ(ledger::cashDayNumber(QDate(2023, 12, 31), 2023), 365);
    // The blank that pads a short code is dropped, so the reference reads "B1/366".
    EXPECT_EQ(ledger::cashDocumentReference(u"B1 "_s, 366), u"B1/366"_s);
    EXPECT_EQ(ledger::cashDocumentReference(u"BL1"_s, 65), u"BL1/65"_s);
    // The progress bar: halves go to the even neighbour.
    const std::pair<std::pair<int, int>, int> percents[] = {
        {{1, 8}, 12}, {{3, 8}, 38},  {{5, 8}, 62}, {{1, 3}, 33},
        {{2, 3}, 67}, {{4, 4}, 100}, {{0, 0}, 0}};
    // One of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38. Nothing out of nothing
    // gives 0 instead of a division by zero.
    for (const auto &[share, percent] : percents)
        EXPECT_EQ(ledger::cashPostingPercent(share.first, share.second), percent)
            << share.first << "/" << share.second;
    // Day and month are kept and the year is replaced by the working year. 29 February does not
    // exist in 2023 and moves on to 1 March.
    EXPECT_EQ(ledger::defaultCashPostingDate(QDate(2024, 2, 29), 2023), QDate(2023, 3, 1));
    EXPECT_EQ(ledger::defaultCashPostingDate(QDate(2024, 2, 29), 2024), QDate(2024, 2, 29));
    EXPECT_EQ(ledger::defaultCashPostingDate(QDate(2026, 12, 15), 2024), QDate(2024, 12, 15));
}

// One pair of dates and the field that the check must report for it. The name becomes part of the
// test's name.
struct DateCase
{
    const char *name;
    QDate first;
    QDate last;
    const char16_t *field; // nullptr: accepted
};

class CashPostingDates : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(CashPostingDates, both_dates_are_required_in_order)
{
    const DateCase &c = GetParam();
    const auto problem = ledger::validateCashDeskPosting({u"BL2"_s, c.first, c.last, {}});
    if (!c.field) {
        EXPECT_FALSE(problem.has_value());
        return;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->field, QString::fromUtf16(c.field));
    // The same text is used for an empty date and for a last date that lies before the first. Only
    // the reported field tells where the problem is.
    EXPECT_EQ(problem->message, u"Datum mora biti popunjen!"_s);
    EXPECT_EQ(problem->style, 48);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CashPostingDates,
    ::testing::Values(
        DateCase{"one_day", QDate(2024, 3, 5), QDate(2024, 3, 5), nullptr},
        DateCase{"first_empty", QDate(), QDate(2024, 3, 5), ledger::CashPostingFirstDate},
        DateCase{"last_empty", QDate(2024, 3, 5), QDate(), ledger::CashPostingLastDate},
        DateCase{"last_before_first", QDate(2024, 3, 5), QDate(2024, 3, 4),
                 ledger::CashPostingLastDate}),
    [](const auto &info) { return caseName(info, info.param.name); });

TEST_P(CashDeskPostingTest, posts_a_day_as_one_balanced_document_and_marks_its_slips)
{
    const auto selected = ledger::CountCashSlips(db(), m_settings, request());
    ASSERT_TRUE(selected.ok());
    // Five slips of BL2 lie on this day, and the opening balance is not counted.
    EXPECT_EQ(selected.value(), 4);

    EXPECT_EQ(post(request()),
              (QStringList{u"Početak knjiženja."_s, u"Formorana je isprava: BL2/366"_s,
                           u"Knjiženje završeno."_s}));
    // The bar moves once per slip, so four slips give steps of 25.
    EXPECT_EQ(m_percents, (QList<int>{25, 50, 75, 100}));
    EXPECT_EQ(lines(), w3Lines);
    EXPECT_EQ(headers(), QStringList{w3Header});
    EXPECT_EQ(marks(), w3Marks);

    // Posting again replaces the day's document with the same rows.
    post(request());
    EXPECT_EQ(lines(), w3Lines);
    EXPECT_EQ(headers(), QStringList{w3Header});
    // lines() reads one document only. Counting the whole table shows that the first run's lines
    // were removed and not left beside the new ones.
    EXPECT_EQ(count(db(), u"FPGP2024"_s), 5);
    EXPECT_EQ(marks(), w3Marks);
}

TEST_P(CashDeskPostingTest, a_kind_filter_chooses_the_days_which_are_posted_whole)
{
    post(request());
    // A day of payment slips only, and one of receipts only, before it.
    addRow(u"PFBL2024"_s, slip(2, 10, cashDay(30, 12), "4100", "10.00"));
    addRow(u"PFBL2024"_s, slip(1, 17, cashDay(29, 12), "7500", "20.00"));

    // The filter looks for days that hold a receipt. 31 December has some, so its payments are
    // posted as well. 30 December has only a payment and is left out. 29 December becomes document
    // 364.
    post(request(QDate(kCashYear, 12, 29), QDate(kCashYear, 12, 31),
                 ledger::CashSlipKinds::Receipts));
    EXPECT_EQ(lines(), w3Lines);
    // Document 364 has the receipt of 20.00 in credit and its closing line in debit. There is no
    // 365, the number of the day left out.
    EXPECT_EQ(rows(u"SELECT FPGP_RBR,FPGP_DUG,FPGP_POT,FPGP_TXT FROM FPGP2024 "
                   u"WHERE FPGP_RBR < 366 ORDER BY FPGP_RBR,FPGP_POZ"_s),
              (QStringList{u"364|0.00|20.00|UPL-17"_s, u"364|20.00|0.00|PROMET"_s}));
    EXPECT_EQ(rows(u"SELECT PFBL_FIN FROM PFBL2024 WHERE PFBL_X = 2 AND PFBL_RBR = 10"_s),
              QStringList{u""_s});
    EXPECT_EQ(marks(),
              (QStringList{u"1|15|BL2/366|1"_s, u"1|16|BL2/366|1"_s, u"1|17|BL2/364|1"_s,
                           u"2|8|BL2/366|1"_s, u"2|9|BL2/366|1"_s, u"2|10||0"_s, u"3|1||0"_s}));

    const auto none =
        ledger::CountCashSlips(db(), m_settings,
                               request(QDate(kCashYear, 12, 29), QDate(kCashYear, 12, 29),
                                       ledger::CashSlipKinds::Payments));
    ASSERT_TRUE(none.ok());
    // A selection without slips is a normal result of 0, not a failure.
    EXPECT_EQ(none.value(), 0);
}

TEST_P(CashDeskPostingTest, adds_the_missing_document_kind_and_keeps_an_existing_one)
{
    post(request());
    EXPECT_EQ(rows(u"SELECT FISP_SIF,FISP_NAZ,FISP_TIP,FISP_AKT,FISP_USR FROM FISP"_s),
              QStringList{u"BL2|BLAGAJNA|1|0|ana"_s});
    // The name and type are changed by hand, so the second posting would give itself away if it
    // wrote the row anew.
    exec(db(), u"UPDATE FISP SET FISP_NAZ = 'Glavna', FISP_TIP = 3"_s);
    post(request());
    EXPECT_EQ(rows(u"SELECT FISP_SIF,FISP_NAZ,FISP_TIP FROM FISP"_s),
              QStringList{u"BL2|Glavna|3"_s});

    // A kind the database refuses to take is said as a failed write, not as a database that
    // would not open; nothing of the run is posted.
    exec(db(), u"DELETE FROM FISP"_s);
    // The earlier header is removed too, so the count of 0 at the end can only mean that the
    // refused run wrote none.
    exec(db(), u"DELETE FROM FZGP2024"_s);
    refuse(u"FISP"_s, u"INSERT"_s, u"1 = 1"_s);
    // Called directly because post() expects a result that is ok(). The empty last argument stands
    // for a caller who wants no progress reports.
    const auto refused = ledger::PostCashDesk(db(), m_settings, request(), {});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().userText, ledger::CashPostingWriteFailedText);
    // The detail begins with the table whose write was refused.
    EXPECT_TRUE(refused.failure().detail.startsWith(u"FISP: "_s))
        << refused.failure().detail.toStdString();
    EXPECT_EQ(count(db(), u"FZGP2024"_s), 0);
}

TEST_P(CashDeskPostingTest, profile_8_writes_the_slip_description_as_the_line_text)
{
    // The description has 46 characters, 45 times "x" and a "Z", and the ledger text keeps the
    // first 40.
    exec(db(),
         u"UPDATE PFBL2024 SET PFBL_ZA = '"_s + QString(45, u'x') + u"Z' WHERE PFBL_RBR = 15"_s);
    m_settings.DcfgKor = 8;
    post(request());
    // Slips without a description get an empty text, not their usual UPL or ISP number. The
    // closing line keeps PROMET.
    EXPECT_EQ(rows(u"SELECT FPGP_TXT FROM FPGP2024 ORDER BY FPGP_POZ"_s),
              (QStringList{QString(40, u'x'), u""_s, u""_s, u""_s, u"PROMET"_s}));
}

TEST_P(CashDeskPostingTest, a_failed_day_is_rolled_back_logged_and_the_run_goes_on)
{
    useCashBasisVat(false);
    addVatRow();
    post(request());
    // Taken after the first posting, so the comparison below proves that the slots already filled
    // by it come back when the second run fails.
    const QStringList slotsBefore = slots();
    addRow(u"PFBL2024"_s, slip(1, 17, cashDay(30, 12), "7500", "20.00"));
    // Position 5 is the closing line of 31 December, so four new lines are already written when
    // the day fails. Document 365 has only two lines and is not affected.
    refuse(u"FPGP2024"_s, u"INSERT"_s, u"NEW.FPGP_RBR = 366 AND NEW.FPGP_POZ = 5"_s);

    EXPECT_EQ(post(request(QDate(kCashYear, 12, 30), QDate(kCashYear, 12, 31)),
                   ledger::CashDeskPostingOutcome::PostedWithErrors),
              (QStringList{u"Početak knjiženja."_s, u"Formorana je isprava: BL2/365"_s,
                           u"Greška kod formiranja isprave: BL2/366"_s,
                           u"Knjiženje završeno s greškama!"_s}));
    EXPECT_EQ(m_percents.last(), 100);
    EXPECT_EQ(rows(u"SELECT FPGP_POZ,FPGP_POT FROM FPGP2024 WHERE FPGP_RBR = 365 "
                   u"ORDER BY FPGP_POZ"_s),
              (QStringList{u"1|20.00"_s, u"2|0.00"_s}));
    // The second run was replacing this document. Undoing the day brings back the lines, header,
    // slots and marks of the first run.
    EXPECT_EQ(lines(), w3Lines);
    EXPECT_EQ(headers().size(), 2);
    EXPECT_EQ(headers().last(), w3Header);
    EXPECT_EQ(slots(), slotsBefore);
    EXPECT_EQ(rows(u"SELECT PFBL_RBR,PFBL_FIN,PFBL_STA FROM PFBL2024 WHERE PFBL_X = 1 "
                   u"ORDER BY PFBL_RBR"_s),
              (QStringList{u"15|BL2/366|1"_s, u"16|BL2/366|1"_s, u"17|BL2/365|1"_s}));
    const QString log = QString::fromLatin1(errorLog());
    EXPECT_EQ(log.count(u"The executing procedure was PostCashDesk in fb_k_isp."_s), 1)
        << log.toStdString();
    // The log entry names the document, the table and the position of the line that was refused.
    EXPECT_TRUE(log.contains(u"BL2/366: FPGP 5"_s)) << log.toStdString();
    // The failure goes into the log and the progress lines, without a message box that would stop
    // the run.
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(CashDeskPostingTest, a_day_failing_in_its_books_is_undone_whole)
{
    useCashBasisVat(true);
    addVatRow();
    // Nothing has been posted yet, so undoing the day has to leave every table as the set-up made
    // it.
    const QStringList slotsBefore = slots();
    // The turnover book is the day's last write: lines, header, slip marks, VAT slots and the
    // receipts-and-expenditure book are all written by the time it refuses.
    refuse(u"KPRO2024"_s, u"INSERT"_s, u"1 = 1"_s);

    EXPECT_EQ(post(request(), ledger::CashDeskPostingOutcome::PostedWithErrors),
              (QStringList{u"Početak knjiženja."_s, u"Greška kod formiranja isprave: BL2/366"_s,
                           u"Knjiženje završeno s greškama!"_s}));
    EXPECT_EQ(count(db(), u"FPGP2024"_s), 0);
    EXPECT_EQ(count(db(), u"FZGP2024"_s), 0);
    EXPECT_EQ(marks(),
              (QStringList{u"1|15||0"_s, u"1|16||0"_s, u"2|8||0"_s, u"2|9||0"_s, u"3|1||0"_s}));
    EXPECT_EQ(slots(), slotsBefore);
    EXPECT_EQ(count(db(), u"KPII2024"_s), 0);
    // The VAT row's own mark for the receipts-and-expenditure book is undone together with that
    // book's rows.
    EXPECT_EQ(rows(u"SELECT PDVK_KPII FROM PDVK2024"_s), QStringList{u""_s});
    const QString log = QString::fromLatin1(errorLog());
    EXPECT_EQ(log.count(u"The executing procedure was PostCashDesk in fb_k_isp."_s), 1)
        << log.toStdString();
}

TEST_P(CashDeskPostingTest, an_account_missing_from_the_chart_posts_kind_0_and_skips_the_vat_book)
{
    useCashBasisVat(false);
    addVatRow();
    // A payment of R-2 that a rebuild of the invoice would put into its first slot.
    addLedgerLine(u"IZV"_s, 12, 3, cashDay(10, 6), 4, "0.00", "100.00", 0);
    const QStringList slotsBefore = slots();
    // The account is deleted from the chart while the slip still refers to it.
    exec(db(), u"DELETE FROM FKON WHERE FKON_SIF = '1200'"_s);

    post(request());
    // The line keeps its partner, invoice and date, but FPGP_VPR is 0 where the same slip gives 4
    // with the account present.
    EXPECT_EQ(rows(u"SELECT FPGP_POZ,FPGP_KON,FPGP_VPR,FPGP_ANS,FPGP_RAC,FPGP_DVO FROM FPGP2024 "
                   u"WHERE FPGP_POZ = 1"_s),
              QStringList{u"1|1200|0|P001|R-2|31.12.2024"_s});
    // The IZV payment has not moved into the first slot, so the invoice was not rebuilt.
    EXPECT_EQ(slots(), slotsBefore);
}

TEST_P(CashDeskPostingTest, vat_marks_rebuild_the_paid_invoice_and_its_books)
{
    useCashBasisVat(true);
    addVatRow();
    addLedgerLine(u"IRA"_s, 5, 1, cashDay(16, 3), 2, "250.00", "0.00", 0);
    // This earlier payment of 100.00 leaves 150.00 of the invoice's 250.00 open, exactly the
    // amount of slip 15.
    addLedgerLine(u"IZV"_s, 12, 3, cashDay(10, 6), 4, "0.00", "100.00", 0);
    EXPECT_EQ(openInvoices(), QStringList{u"R-2"_s});
    post(request());

    // The rebuild gathers both payments from the ledger in date order, and 100.00 + 150.00 gives
    // the total of 250.00. The unused third slot is emptied and gets method -1.
    EXPECT_EQ(slots(),
              (QStringList{u"10.06.2024|100.00|0|IZV/12/3|0"_s,
                           u"31.12.2024|150.00|1|BL2/366/1|0"_s, u"-|0.00|-1||1"_s, u"250.00"_s}));
    // VAT is 50.00 out of 250.00, one fifth of each payment: 100.00 splits into 20.00 and 80.00,
    // and 150.00 into 30.00 and 120.00. Method 0 fills KPII_P_Z, method 1 fills KPII_P_G.
    EXPECT_EQ(rows(u"SELECT KPII_PLA,KPII_P_Z,KPII_P_G,KPII_P_P,KPII_P_U FROM KPII2024 "
                   u"ORDER BY KPII_PLA"_s),
              (QStringList{u"1|100.00|0.00|20.00|80.00"_s, u"2|0.00|150.00|30.00|120.00"_s}));
    EXPECT_EQ(rows(u"SELECT KPRO_TXT,KPRO_OST,KPRO_GOT FROM KPRO2024 ORDER BY KPRO_DAT"_s),
              (QStringList{u"IZV/12/3 - Alfa|100.00|0.00"_s, u"BL2/366/1 - Alfa|0.00|150.00"_s}));

    EXPECT_TRUE(openInvoices().isEmpty()) << "R-2 is paid";
}

TEST_P(CashDeskPostingTest, a_short_desk_code_gives_short_references_cleared_by_their_prefix)
{
    useCashBasisVat(false);
    // This desk has no account of its own, which decides how its closing line looks at the end of
    // the test.
    addRow(u"DFBL"_s, {{u"DFBL_SIF"_s, u"B1"_s}});
    addRow(u"PFBL2024"_s, slip(1, 1, cashDay(31, 12), "1200", "150.00",
                               {{u"PFBL_ANS"_s, u"P001"_s}, {u"PFBL_RAC"_s, u"R-2"_s}}, "B1"));
    addVatRow();
    // A payment of another invoice that an earlier posting of the day left behind.
    addVatRow(u"R-9"_s, {{ledger::vatSlotField(1, 'D'), cashDay(31, 12)},
                         {ledger::vatSlotField(1, 'I'), cash("10.00")},
                         {ledger::vatSlotField(1, 'N'), 1},
                         {ledger::vatSlotField(1, 'V'), u"B1/366/7"_s},
                         {ledger::vatSlotField(2, 'I'), cash("5.00")},
                         {ledger::vatSlotField(2, 'V'), u"B1/3660/1"_s},
                         {u"PDVK_9UKI"_s, cash("15.00")}});

    post(request(QDate(kCashYear, 12, 31), QDate(kCashYear, 12, 31), ledger::CashSlipKinds::All,
                 u"B1"_s));
    EXPECT_EQ(slots().at(0), u"31.12.2024|150.00|1|B1/366/1|0"_s);
    // Slot 1 held B1/366/7 and is emptied, as it starts with the day's "B1/366/". B1/3660/1
    // differs at the slash and stays, so the total drops from 15.00 to 5.00.
    EXPECT_EQ(slots(u"R-9"_s), (QStringList{u"-|0.00|-1||1"_s, u"-|5.00|0|B1/3660/1|1"_s,
                                            u"-|0.00|0||1"_s, u"5.00"_s}));
    // The closing line is written even though the desk has no account: its account is empty and
    // the amounts still balance.
    EXPECT_EQ(rows(u"SELECT FPGP_POZ,FPGP_KON,FPGP_DUG,FPGP_POT FROM FPGP2024 "
                   u"WHERE FPGP_ISP = 'B1' ORDER BY FPGP_POZ"_s),
              (QStringList{u"1|1200|0.00|150.00"_s, u"2||150.00|0.00"_s}));
}

ZORVU_ENGINE_TESTS(CashDeskPostingTest);

} // namespace
} // namespace zorvu::test
