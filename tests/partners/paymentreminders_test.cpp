/*
 * Checks payment reminders from the bytes of the HUB3 payload to the barcode on the printed slip.
 * The plain cases hand an order or a reference straight to the partners functions and compare
 * strings. The ReminderTest cases mostly share one path: they put partners and ledger lines into
 * the database, let remind select the partners and build the list into a report document, then
 * read tables, text boxes, footers and barcodes back from it. Ledger lines have to be posted
 * before the selection, because the building step works from the partners it found.
 */
#include "reminderfixture.h"

#include <report/forms/reportfonts.h>
#include <report/forms/reportrender.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// The order the payload tests start from; each case changes what it names.
partners::Hub3Order order()
{
    // Designated initialisers must keep the declaration order of Hub3Order. Cases with an empty
    // change function depend on these values directly, such as the amount of 1.05.
    return {.currency = u"EUR"_s,
            .amount = core::Money::parse(u"1.05"_s).value(),
            .payerName = u"Kupac d.o.o."_s,
            .payerStreet = u"Ilica 1"_s,
            .payerPostcode = u"10000"_s,
            .payerPlace = u"Zagreb"_s,
            .recipientName = u"Tvrtka d.o.o."_s,
            .recipientStreet = u"Glavna 2"_s,
            .recipientPostcode = u"40000"_s,
            .recipientPlace = u"Čakovec"_s,
            .recipientIban = u"HR1210010051863000160"_s,
            .model = u"HR01"_s,
            .reference = u"1-2"_s,
            .description = u"Opomena"_s};
}

// Splits a payload into its elements. Each element ends in LF, so 14 elements split into 15 parts,
// the last one empty; that part is checked and taken off. Without the closing LF the last real
// element would be taken off instead, and the check would report it.
QStringList elementsOf(const QByteArray &payload)
{
    QStringList parts = QString::fromUtf8(payload).split(u'\n');
    EXPECT_EQ(parts.takeLast(), QString()) << "the last element ends in LF too";
    return parts;
}

struct PayloadCase
{
    // Becomes the suffix of the test's name, so it must be unique in the list and hold just ASCII
    // letters, digits and underscores.
    const char *name;
    // Edits a fresh copy of order(), so no case sees the change of another.
    std::function<void(partners::Hub3Order &)> change;
    int element; // 1 to 14
    QString expected;
};

class Hub3PayloadTest : public ::testing::TestWithParam<PayloadCase>
{
};

// Applies one change and compares one element, after checking that there are still 14. A line
// break kept inside a value would raise that count and push the later elements down by one.
TEST_P(Hub3PayloadTest, element_holds_its_value)
{
    partners::Hub3Order o = order();
    GetParam().change(o);
    const QStringList elements = elementsOf(partners::Hub3Payload(o));
    ASSERT_EQ(elements.size(), 14);
    // The case counts elements from 1 and the list from 0, so element 14 is at index 13. The fatal
    // size check above keeps this index in range.
    EXPECT_EQ(elements.at(GetParam().element - 1), GetParam().expected);
}

const auto money = [](const char *text) {
    return core::Money::parse(QString::fromLatin1(text)).value();
};

// Amounts are cents padded with zeros to 15 digits: 1.05 gives 105. Half a cent goes to the even
// cent, so 2.125 becomes 212 and 2.135 becomes 214. The name limit counts characters, not bytes:
// the cut name has 30 characters but takes 34 bytes in UTF-8. Breaks are dropped without a space
// in their place, hence "poopomeni". Ampersands leave the names but stay in the reference, and a
// blank model counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hub3PayloadTest,
    ::testing::Values(
        PayloadCase{"one_unit_five_cents", [](auto &) {}, 3, u"000000000000105"_s},
        PayloadCase{"half_a_cent_to_even_down", [](auto &o) { o.amount = money("2.125"); }, 3,
                    u"000000000000212"_s},
        PayloadCase{"half_a_cent_to_even_up", [](auto &o) { o.amount = money("2.135"); }, 3,
                    u"000000000000214"_s},
        PayloadCase{"empty_model_is_hr99", [](auto &o) { o.model = u"  "_s; }, 11, u"HR99"_s},
        PayloadCase{"model_cut_to_four", [](auto &o) { o.model = u"HR0123"_s; }, 11, u"HR01"_s},
        PayloadCase{"name_cut_to_thirty_characters",
                    [](auto &o) { o.payerName = u"Šime Žužić obrt za usluge i trgovinu"_s; }, 4,
                    u"Šime Žužić obrt za usluge i tr"_s},
        PayloadCase{"ampersands_leave_names", [](auto &o) { o.payerName = u"A & B d.o.o."_s; }, 4,
                    u"A  B d.o.o."_s},
        PayloadCase{"ampersands_stay_in_the_reference", [](auto &o) { o.reference = u"&oib&-1"_s; },
                    12, u"&oib&-1"_s},
        PayloadCase{"two_line_description_loses_its_breaks",
                    [](auto &o) { o.description = u"Dug po\r\nopomeni\n1"_s; }, 14,
                    u"Dug poopomeni1"_s},
        PayloadCase{"a_lone_line_feed_in_a_name_shifts_nothing",
                    [](auto &o) { o.payerStreet = u"Ilica\n1"_s; }, 5, u"Ilica1"_s},
        PayloadCase{"purpose_code_empty", [](auto &) {}, 13, QString()},
        PayloadCase{"payer_place_is_postcode_and_place",
                    [](auto &o) { o.payerPostcode = u" 10000 "_s; }, 6, u"10000 Zagreb"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers the helpers that prepare values for the slip: the currency for a year, the placeholders
// in a reference and the grouping of an IBAN.
TEST(Hub3Payload, currency_by_year_and_placeholders_as_written)
{
    // The year decides before the given currency does: 2022 gives HRK although EUR is passed,
    // while 2023 keeps EUR and trims its trailing space.
    EXPECT_EQ(partners::hub3Currency(2022, u"EUR"_s), u"HRK"_s);
    EXPECT_EQ(partners::hub3Currency(2023, u"EUR "_s), u"EUR"_s);
    // Placeholders match by exact case, so "&oib&" stays as text. An empty OIB removes its
    // placeholder but not the dash after it, and a placeholder that occurs twice is replaced both
    // times.
    const struct
    {
        QString reference, oib, expected;
    } cases[] = {
        {u"&OIB&-&RAC&"_s, u"33392005961"_s, u"33392005961-R-17"_s},
        {u"&OIB&-&RAC&"_s, QString(), u"-R-17"_s},
        {u"&oib&-&RAC&"_s, u"33392005961"_s, u"&oib&-R-17"_s},
        {u"&RAC&/&RAC&"_s, QString(), u"R-17/R-17"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(partners::replaceSlipPlaceholders(c.reference, c.oib, u"R-17"_s), c.expected)
            << c.reference.toStdString();
    // Groups of four from the left: 21 characters make five full groups and a last group of one.
    EXPECT_EQ(partners::ibanInGroups(u"HR1210010051863000160"_s), u"HR12 1001 0051 8630 0016 0"_s);
}

// Adds nothing to the fixture; it gives the cases a suite name of their own, which the
// instantiation at the end refers to.
class ReminderTest : public test::ReminderFixture
{
};

// Selects among three partners: P001 has a line in the fixture's default year, P002 one in 2023
// and P003 none. Names and places are chosen so that sorting by either reverses the order of the
// codes.
TEST_P(ReminderTest, selection_reads_ledger_activity_and_never_writes_partners)
{
    payer(u"P001"_s, u"Zeta"_s);
    payer(u"P002"_s, u"Alfa"_s);
    payer(u"P003"_s, u"Beta"_s);
    run(u"UPDATE PART SET PART_MJE = 'Split' WHERE PART_SIF = 'P001'"_s);
    run(u"UPDATE PART SET PART_MJE = 'Osijek' WHERE PART_SIF = 'P002'"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "10.00"});
    post({.partner = u"P002"_s, .invoice = u"R-2"_s, .debit = "10.00", .year = 2023});
    // Taken after the test's own updates, so that a difference at the end can come only from the
    // selection.
    const QStringList before = partnerRows();
    partners::ReminderCriteria c = reminderCriteria();
    // Holds c by reference: the sort and range set further down take effect in the later calls,
    // and each setting stays on for the calls after it.
    const auto codes = [&](int openingOption) {
        const auto selected = partners::SelectPartners(db(), c, settings(), openingOption);
        EXPECT_TRUE(selected.ok());
        QStringList out;
        for (const partners::ReminderPartner &p : selected.value().partners)
            out << p.code.trimmed();
        return out;
    };
    EXPECT_EQ(codes(0), (QStringList{u"P001"_s, u"P002"_s})) << "marked through the year before";
    EXPECT_EQ(codes(-1), QStringList{u"P001"_s}) << "an opening balance leaves the year out";
    // Alfa (P002) comes before Zeta (P001), and below Osijek (P002) before Split (P001).
    c.sort = partners::ReminderSort::Name;
    EXPECT_EQ(codes(0), (QStringList{u"P002"_s, u"P001"_s}));
    c.sort = partners::ReminderSort::Place;
    EXPECT_EQ(codes(0), (QStringList{u"P002"_s, u"P001"_s}));
    c.partnerRange = true;
    // Equal bounds narrow the range to the one partner P003, so the empty result comes from its
    // missing ledger lines and not from the range missing it.
    c.partnerFrom = c.partnerTo = u"P003"_s;
    EXPECT_TRUE(codes(0).isEmpty()) << "a partner without ledger lines gets no reminder";
    EXPECT_EQ(partnerRows(), before);
}

// The day limit removes only invoices with a due date that are not yet late enough. R-2 has no due
// date and U-1 is a payment, so both stay whatever the limit.
TEST_P(ReminderTest, overdue_days_keep_payments_and_undated_items)
{
    payer();
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00", .due = QDate(2024, 3, 1)});
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "50.00"});
    post({.partner = u"P001"_s,
          .invoice = u"U-1"_s,
          .postingKind = 3,
          .credit = "20.00",
          .due = QDate(2024, 3, 14)});
    // Builds a new document for each date and limit and returns which of the three invoice numbers
    // appear in its text, in the fixed order of the loop.
    const auto invoices = [&](const QDate &asOf, int days) {
        partners::ReminderCriteria c = reminderCriteria();
        c.asOf = asOf;
        c.days = days;
        report::ReportDocument doc(m_measurer);
        remind(doc, c);
        QStringList found;
        for (const QString &invoice : {u"R-1"_s, u"R-2"_s, u"U-1"_s})
            if (documentText(doc).contains(invoice))
                found << invoice;
        return found;
    };
    // R-1 was due on 1 March. On the 16th it is exactly 15 days late and is listed; on the 15th it
    // is 14 days late and drops out, unless the limit is 0. U-1 stays on the 16th although its
    // date is only two days back.
    EXPECT_EQ(invoices(QDate(2024, 3, 16), 15), (QStringList{u"R-1"_s, u"R-2"_s, u"U-1"_s}));
    EXPECT_EQ(invoices(QDate(2024, 3, 15), 15), (QStringList{u"R-2"_s, u"U-1"_s}));
    EXPECT_EQ(invoices(QDate(2024, 3, 15), 0), (QStringList{u"R-1"_s, u"R-2"_s, u"U-1"_s}));
}

// Builds two reminders in one document, one with a zero balance and one owing 10,00, and compares
// their totals, sentences and page numbers.
TEST_P(ReminderTest, equal_sums_print_no_balance_and_each_reminder_starts_at_page_one)
{
    payer(u"P001"_s);
    payer(u"P002"_s, u"Drugi d.o.o."_s);
    // P001: an invoice and a payment of the same size on different invoice numbers.
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00", .due = QDate(2024, 2, 1)});
    // A number other than R-1 keeps the two lines from being items of the same invoice; they meet
    // only in the partner's total, 100,00 less 100,00.
    post({.partner = u"P001"_s, .invoice = u"U-1"_s, .postingKind = 3, .credit = "100.00"});
    post({.partner = u"P002"_s, .invoice = u"R-9"_s, .debit = "10.00", .due = QDate(2024, 2, 1)});
    report::ReportDocument doc(m_measurer);
    const partners::ReminderOutcome out = remind(doc, reminderCriteria());
    EXPECT_EQ(out.reminders, 2);
    const auto saldo = tablesStarting(doc, u"SALDO"_s);
    ASSERT_EQ(saldo.size(), 2u);
    // The cells after the label are debit and credit. A zero balance leaves both empty instead of
    // printing 0,00.
    EXPECT_EQ(rowTexts(*saldo.front(), 1), (QStringList{u"SALDO"_s, QString(), QString()}));
    EXPECT_EQ(rowTexts(*saldo.back(), 1), (QStringList{u"SALDO"_s, u"10,00"_s, QString()}));
    const auto sentences = tablesStarting(doc, u"UKUPNI SALDO"_s);
    ASSERT_EQ(sentences.size(), 2u);
    // The two spaces before EUR are where the amount would stand; it is left out for a zero
    // balance.
    EXPECT_EQ(sentences.front()->text(1, 1), u"UKUPNI SALDO DOSPJELOG DUGA JE  EUR"_s);
    EXPECT_EQ(sentences.back()->text(1, 1), u"UKUPNI SALDO DOSPJELOG DUGA JE 10,00 EUR"_s);
    // One page for each partner, so the second footer would show page 2 if the numbering ran on
    // through the document.
    ASSERT_EQ(doc.pageCount(), 2);
    for (const report::ReportPage &page : doc.pages())
        EXPECT_TRUE(footerOf(page).contains(u"Stranica: 1"_s)) << footerOf(page).toStdString();
    EXPECT_TRUE(doc.pages().at(1).text().contains(u"Drugi d.o.o."_s));
    EXPECT_TRUE(doc.pages().at(1).text().contains(u"Ana Anić"_s)) << "the signature block";
}

// A debit of 10,00 against a credit of 40,00 leaves 30,00 in the partner's favour. The reminder is
// still built and counted, but the sentence speaks of claims, the amount is printed without a sign
// and moves to the credit column, and no payload is made.
TEST_P(ReminderTest, a_larger_credit_is_a_claim_and_gets_no_amount_or_barcode_on_the_slip)
{
    payer();
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "10.00", .due = QDate(2024, 2, 1)});
    post({.partner = u"P001"_s, .invoice = u"U-1"_s, .postingKind = 3, .credit = "40.00"});
    report::ReportDocument doc(m_measurer);
    const partners::ReminderOutcome out = remind(doc, slipCriteria());
    EXPECT_EQ(out.reminders, 1);
    EXPECT_TRUE(out.payloads.empty());
    const auto sentence = tablesStarting(doc, u"UKUPNI SALDO"_s);
    ASSERT_EQ(sentence.size(), 1u);
    EXPECT_EQ(sentence.front()->text(1, 1), u"UKUPNI SALDO DOSPJELIH POTRAŽIVANJA JE 30,00 EUR"_s);
    EXPECT_EQ(rowTexts(*tablesStarting(doc, u"SALDO"_s).front(), 1),
              (QStringList{u"SALDO"_s, QString(), u"30,00"_s}));
    EXPECT_TRUE(elementsOf(doc.pages().back(), report::ReportElementKind::Barcode).empty());
    // Searches the text boxes alone: the tables do print 30,00, in the total and in the sentence,
    // so a search of the whole text would find it there.
    bool amountBox = false;
    for (const report::ReportTextBoxRecord &box : doc.textBoxes())
        amountBox = amountBox || box.text.contains(u"30,00"_s);
    EXPECT_FALSE(amountBox) << "the slip asks for nothing";
}

// Checks the slip for a debt of 1 000,00 and 234,56, together 1 234,56: the payload bytes, the
// place of the barcode and the values in the boxes.
TEST_P(ReminderTest, the_slip_stays_below_the_content_and_its_payload_is_the_hub3_bytes)
{
    payer();
    twoInvoices();
    report::ReportDocument doc(m_measurer);
    const partners::ReminderOutcome out = remind(doc, slipCriteria());
    ASSERT_EQ(out.payloads.size(), 1u);
    QFile expected(test::testsSourcePath(QStringLiteral("partners/data/hub3-reminder.txt")));
    // Opened without the Text flag, so line ends are not translated; the payload is compared byte
    // for byte and its LFs count.
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.payloads.front(), expected.readAll());

    const report::ReportPage &last = doc.pages().back();
    const auto codes = elementsOf(last, report::ReportElementKind::Barcode);
    ASSERT_EQ(codes.size(), 1u);
    // The barcode element must carry the same bytes that the outcome reports, since other tests
    // look at only one of the two.
    EXPECT_EQ(codes.front()->data, out.payloads.front());
    EXPECT_EQ(codes.front()->rect.x, 400);
    EXPECT_EQ(codes.front()->rect.y, SlipTop + 3400);
    EXPECT_EQ(codes.front()->rect.width, 3288);
    EXPECT_EQ(codes.front()->rect.height, 1096);
    // contentBottom leaves out text boxes and the barcode, so this measures the letter itself. It
    // has to end 400 above the slip, at 10880 or higher.
    EXPECT_LE(contentBottom(last), SlipTop - 400);
    // The payer whole on the slip, the receipt's model and reference, the amount.
    QStringList boxes;
    for (const report::ReportTextBoxRecord &box : doc.textBoxes())
        boxes << box.text;
    EXPECT_TRUE(boxes.contains(u"Košarka Žuti d.o.o.\r\nIlica 1\r\n10000 Zagreb"_s));
    // The reference "&OIB&-&RAC&" is filled with the payer's OIB and the number of the last
    // invoice, R-17, not R-16.
    EXPECT_TRUE(boxes.contains(u"HR01 33392005961-R-17"_s));
    EXPECT_EQ(boxes.count(u"=1.234,56"_s), 2) << "the order and the receipt";
}

// Posts enough invoices to overflow one page. With the slip form no page may run into the slip's
// area, and the last page must also keep the gap of 400.
TEST_P(ReminderTest, many_items_break_pages_above_the_slip)
{
    payer();
    // The numbers are padded to three digits, R-001 to R-070, and the invoice dates rise by one
    // day with them, so both give the same order.
    for (int i = 1; i <= 70; ++i)
        post({.partner = u"P001"_s,
              .invoice = u"R-%1"_s.arg(i, 3, 10, QChar(u'0')),
              .debit = "1.00",
              .due = QDate(2024, 2, 1),
              .invoiceDate = QDate(2024, 1, 1).addDays(i)});
    report::ReportDocument doc(m_measurer);
    const partners::ReminderOutcome out = remind(doc, slipCriteria());
    ASSERT_EQ(out.reminders, 1);
    // With a single page the checks below would say nothing about page breaks.
    ASSERT_GE(doc.pageCount(), 2);
    for (const report::ReportPage &page : doc.pages())
        EXPECT_LE(contentBottom(page), SlipTop);
    EXPECT_LE(contentBottom(doc.pages().back()), SlipTop - 400);
    EXPECT_TRUE(doc.pages().back().text().contains(u"RB"_s)) << "later pages repeat the head";

    // The plain form lets the rows run to the bottom margin.
    report::ReportDocument plain(m_measurer);
    // The same ledger without the slip goes past SlipTop on its first page, which shows that the
    // limit above comes from the slip and not from too few rows.
    remind(plain, reminderCriteria());
    EXPECT_GT(contentBottom(plain.pages().front()), SlipTop);
}

// Turns the barcode off, sets the year to 2022 and clears the model. The amount is owed as in the
// other slip tests, so the missing payload is due to the setting alone.
TEST_P(ReminderTest, barcode_setting_off_prints_the_values_without_a_barcode)
{
    payer();
    twoInvoices();
    partners::ReminderLook l = reminderLook();
    l.slipBarcode = false;
    l.workingYear = 2022;
    report::ReportDocument doc(m_measurer);
    partners::ReminderCriteria c = slipCriteria();
    c.model.clear();
    const partners::ReminderOutcome out = remind(doc, c, l);
    EXPECT_TRUE(out.payloads.empty());
    EXPECT_TRUE(elementsOf(doc.pages().back(), report::ReportElementKind::Barcode).empty());
    QStringList boxes;
    for (const report::ReportTextBoxRecord &box : doc.textBoxes())
        boxes << box.text;
    EXPECT_TRUE(boxes.contains(u"=1.234,56"_s));
    // The look still names EUR as home currency; the working year 2022 turns it into HRK.
    EXPECT_TRUE(boxes.contains(u"HRK"_s));
    // count compares whole boxes, so both must hold HR99 and nothing else. The receipt therefore
    // shows no reference after the model here, unlike the "HR01 33392005961-R-17" of a slip with
    // its model given.
    EXPECT_EQ(boxes.count(u"HR99"_s), 2) << "the order's model and the receipt's alone";
}

// Compares a profile 47 slip with a plain reminder in the default look for the same partner.
TEST_P(ReminderTest, profile_47_repeats_the_header_signs_nothing_and_groups_the_iban)
{
    payer();
    // Both contacts are filled in, so that their absence from the text below cannot be explained
    // by empty columns.
    run(u"UPDATE PART SET PART_FAX = '01 222', PART_EMA = 'a@b.hr' WHERE PART_SIF = 'P001'"_s);
    twoInvoices();
    partners::ReminderLook l = reminderLook();
    l.profile = 47;
    l.ibanGrouped = true;
    report::ReportDocument doc(m_measurer);
    remind(doc, slipCriteria(), l);
    const QString text = documentText(doc);
    EXPECT_EQ(text.count(u"Uvidom u naše poslovne knjige"_s), 2);
    EXPECT_FALSE(text.contains(u"potpis ovlaštene osobe"_s));
    EXPECT_FALSE(text.contains(u"a@b.hr"_s));
    EXPECT_FALSE(text.contains(u"01 222"_s));
    QStringList boxes;
    for (const report::ReportTextBoxRecord &box : doc.textBoxes())
        boxes << box.text;
    EXPECT_EQ(boxes.count(u"HR12 1001 0051 8630 0016 0"_s), 2) << "the order and the receipt";

    // The counterpart: the default look prints the e-mail and the signature line from the same
    // data.
    report::ReportDocument plain(m_measurer);
    remind(plain, reminderCriteria());
    EXPECT_TRUE(documentText(plain).contains(u"E-mail: a@b.hr"_s));
    EXPECT_TRUE(documentText(plain).contains(u"(potpis ovlaštene osobe)"_s));
}

// Follows the texts from the defaults through storing and reading back to a refused second store.
TEST_P(ReminderTest, stored_texts_per_language)
{
    // Reading succeeds although no row is stored yet. Croatian then falls back to the default
    // header and body, English to empty ones, and both take the person from the last argument.
    auto croatian = partners::readReminderRow(db(), false);
    ASSERT_TRUE(croatian.ok());
    EXPECT_EQ(partners::reminderTextsOf(croatian.value(), false, u"X"_s),
              (partners::ReminderTexts{partners::ReminderDefaultHeader,
                                       partners::ReminderDefaultBody, u"X"_s}));
    auto english = partners::readReminderRow(db(), true);
    ASSERT_TRUE(english.ok());
    EXPECT_EQ(partners::reminderTextsOf(english.value(), true, u"X"_s),
              (partners::ReminderTexts{QString(), QString(), u"X"_s}));
    const partners::ReminderTexts texts{u"Dear client,"_s, u"Please pay."_s, u"Ana"_s};
    ASSERT_TRUE(partners::storeReminderTexts(db(), english.value(), texts).ok());
    // The single row shows that reading the Croatian texts stored nothing. The code and the name
    // column both hold OPOENG.
    EXPECT_EQ(
        rows(u"SELECT TRIM(DOBR_SIF), TRIM(DOBR_NAZ), DOBR_HRTF, DOBR_BRTF, DOBR_FRTF FROM DOBR"_s),
        (QStringList{u"OPOENG|OPOENG|Dear client,|Please pay.|Ana"_s}));
    auto again = partners::readReminderRow(db(), true);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(partners::reminderTextsOf(again.value(), true, u"Ana"_s), texts)
        << "English keeps the person as it is";
    // A row changed elsewhere since it was read is not overwritten.
    run(u"UPDATE DOBR SET DOBR_BRTF = 'Drugdje' WHERE DOBR_SIF = 'OPOENG'"_s);
    // english still holds the state of the first read, before its own store and the update above,
    // so it no longer matches the row and the store must fail.
    const auto stale =
        partners::storeReminderTexts(db(), english.value(), {u"a"_s, u"b"_s, u"c"_s});
    EXPECT_FALSE(stale.ok());
}

// The slip page as the PDF carries it, rasterised at 300 dots an inch, reads back as exactly
// the payload, at error-correction level 4.
TEST_P(ReminderTest, the_printed_slip_barcode_decodes_to_the_payload)
{
    // Runs the whole way from ledger to image; it needs the external programs pdftoppm and
    // ZXingReader and fails when one of them cannot be started.
    payer();
    twoInvoices();
    report::ReportFontMeasurer measurer;
    report::ReportDocument doc(measurer);
    const partners::ReminderOutcome out = remind(doc, slipCriteria());
    ASSERT_EQ(out.payloads.size(), 1u);
    const QDir dir(services().programFolder());
    const QString pdf = dir.filePath(u"opomena.pdf"_s);
    const zorvu::core::Status written = report::writeReportPdf(doc, pdf);
    ASSERT_TRUE(written) << written.failure().detail.toStdString();
    QProcess raster;
    // The slip is on the last page, so rendering starts at pageCount(). With -singlefile just that
    // page is written and no page number is added, which makes the file slip.png.
    raster.start(u"pdftoppm"_s,
                 {u"-r"_s, u"300"_s, u"-png"_s, u"-f"_s, QString::number(doc.pageCount()),
                  u"-singlefile"_s, pdf, dir.filePath(u"slip"_s)});
    ASSERT_TRUE(raster.waitForStarted(10000)) << "pdftoppm (poppler-utils) is needed";
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QString png = dir.filePath(u"slip.png"_s);
    ASSERT_TRUE(QFile::exists(png));
    QProcess bytes;
    // -bytes prints the raw content alone, so the output can be compared with the payload as it
    // is, closing LF included.
    bytes.start(u"ZXingReader"_s, {u"-format"_s, u"PDF417"_s, u"-bytes"_s, png});
    ASSERT_TRUE(bytes.waitForStarted(10000)) << "ZXingReader (zxing-cpp-tools) is needed";
    ASSERT_TRUE(bytes.waitForFinished(60000));
    EXPECT_EQ(bytes.readAllStandardOutput(), out.payloads.front());
    QProcess details;
    // A second run without -bytes, because only the readable report names the error-correction
    // level.
    details.start(u"ZXingReader"_s, {u"-format"_s, u"PDF417"_s, png});
    ASSERT_TRUE(details.waitForFinished(60000));
    const QString report = QString::fromUtf8(details.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QRegularExpression(u"EC Level:\\s*4"_s))) << report.toStdString();
}

// A ledger the calculation cannot read (a column it reads is gone) ends the statement and the
// reminder runs alike: the calculation's own text naming nothing, the detail naming the run,
// partner and account, and nothing logged or shown by the engine, so the window says it once.
TEST_P(ReminderTest, a_failed_calculation_ends_the_statement_and_the_reminder_with_its_text)
{
    // The order matters: both selections run while the ledger is whole, and the column is dropped
    // only afterwards, so the failure comes from the calculation and not from the selection.
    payer();
    twoInvoices();
    const auto iosSelection =
        partners::selectIosPartnersAndAccounts(db(), iosCriteria(), settings(), 0);
    const auto reminderSelection =
        partners::SelectPartners(db(), reminderCriteria(), settings(), 0);
    ASSERT_TRUE(iosSelection.ok() && reminderSelection.ok());
    ASSERT_EQ(iosSelection.value().partners.size(), 1u);
    ASSERT_EQ(reminderSelection.value().partners.size(), 1u);
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);

    report::ReportDocument ios(m_measurer);
    const auto statements = partners::BuildStatements(ios, db(), iosCriteria(),
                                                      iosSelection.value(), settings(), 0, look());
    // Calls BuildList directly, since remind expects success and would itself report the failure
    // wanted here.
    report::ReportDocument reminders(m_measurer);
    const auto reminded =
        partners::BuildList(reminders, db(), reminderCriteria(), reminderSelection.value(),
                            settings(), 0, reminderLook());
    // If a run succeeds against expectation, an empty Failure takes its place, so the text checks
    // below fail instead of failure() being asked of a success.
    const struct
    {
        const char *run;
        core::Failure failure;
    } cases[] = {
        {"IOS, partner P001, konto 1200: ", statements ? core::Failure{} : statements.failure()},
        {"Opomena, partner P001, konto 1200: ", reminded ? core::Failure{} : reminded.failure()}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.failure.userText, u"Izračun otvorenih stavki nije uspio."_s) << c.run;
        EXPECT_TRUE(c.failure.detail.startsWith(QString::fromUtf8(c.run)))
            << c.failure.detail.toStdString();
    }
    const QString log = QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s);
    EXPECT_EQ(test::readFileBytes(log), QByteArray()) << "the engine logs nothing";
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

// Supplies the parameters for the TEST_P cases above; without an instantiation they would not run.
ZORVU_ENGINE_TESTS(ReminderTest);

} // namespace
