/*
 * Checks the engine behind the open item statements: the letter replacement, the statement date,
 * the texts kept in DOBR, the choice of partners and accounts, and the built document. The
 * document tests post ledger lines, run the selection, hand its result to BuildStatements and read
 * the recorded tables, page texts and elements without painting a page. The text tests read a row,
 * pass that same row object to storeIosTexts and look at the database columns.
 */
#include "iosfixture.h"

#include <core/engine/recordset.h>

#include <map>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class IosStatementTest : public test::IosFixture
{
protected:
    QString storedCell(const QString &code, const QString &column)
    {
        const QStringList found =
            rows(u"SELECT "_s + column + u" FROM DOBR WHERE DOBR_SIF = '"_s + code + u"'"_s);
        return found.isEmpty() ? u"<none>"_s : found.front();
    }

    // The statement's table of totals ("UKUPNO" or "Total"), as its two rows' texts.
    static QStringList totalsOf(const report::ReportDocument &doc, const QString &caption)
    {
        // Each table becomes one string, its cells joined by slashes and its two rows by a blank.
        // Debit 100,00 and credit 30,00 give "UKUPNO/100,00/30,00 SALDO/70,00/", with the balance
        // in the debit cell. An empty cell leaves just its slash.
        QStringList texts;
        for (const report::ReportTableRecord *t : tablesStarting(doc, caption))
            texts << rowTexts(*t, 1).join(u'/') + u" "_s + rowTexts(*t, 2).join(u'/');
        return texts;
    }
};

TEST(IosLetters, replaces_only_the_letters_an_automatic_pdf_cannot_carry)
{
    // The replacement goes letter by letter, not by pairs: the small đ becomes d here, while the
    // capital Đ of Đakovo in the next expectation stays. Š and ž pass through unchanged.
    EXPECT_EQ(partners::ReplaceLetters(u"ČćđŠž"_s, true), u"CcdŠž"_s);
    EXPECT_EQ(partners::ReplaceLetters(u"Čakovec, Ćićarija, Đakovo"_s, true),
              u"Cakovec, Cicarija, Đakovo"_s);
    EXPECT_EQ(partners::ReplaceLetters(u"Čakovec"_s, false), u"Čakovec"_s);
    EXPECT_EQ(partners::ReplaceLetters(QString(), true), QString());
}

TEST(IosDate, an_empty_date_is_todays_day_in_the_working_year)
{
    // Day and month come from the given day and the year from the first argument. 2023 has no 29
    // February, so the result moves on to 1 March instead of back to the 28th.
    EXPECT_EQ(partners::iosStatementDate(2023, QDate(2024, 2, 29)), QDate(2023, 3, 1));
    EXPECT_EQ(partners::iosStatementDate(2024, QDate(2024, 2, 29)), QDate(2024, 2, 29));
    EXPECT_EQ(partners::iosStatementDate(2022, QDate(2025, 12, 31)), QDate(2022, 12, 31));
}

TEST_P(IosStatementTest, texts_are_stored_in_their_rows_and_load_back)
{
    auto ios = partners::readIosRow(db(), false);
    ASSERT_TRUE(ios.ok());
    // Without a stored row the texts still come out usable: the remark is the default one and the
    // auditor is a list of six empty entries.
    EXPECT_FALSE(ios.value().isStored());
    EXPECT_EQ(partners::iosTextsOf(ios.value()).remark, partners::IosDefaultRemark);
    EXPECT_EQ(partners::iosTextsOf(ios.value()).auditor, QStringList(6));

    partners::IosTextsToStore texts{.remark = u"Hrvatska napomena"_s,
                                    .stampRtf = u"{\\rtf1 pecat}"_s,
                                    .confirmation = true,
                                    .auditor = {u"Revizija d.o.o."_s, u"Savska 5"_s, u"10000"_s,
                                                u"Zagreb"_s, u"01 111"_s, u"rev@rev.hr"_s}};
    ASSERT_TRUE(partners::storeIosTexts(db(), ios.value(), nullptr, texts).ok());
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_NAZ"_s), u"IOS"_s);
    // The six auditor entries share one column, one entry to a line with CR LF between them, so
    // their order is part of the stored format.
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_HRTF2"_s),
              u"Revizija d.o.o.\r\nSavska 5\r\n10000\r\nZagreb\r\n01 111\r\nrev@rev.hr"_s);
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_BRTF"_s), u"Hrvatska napomena"_s);
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_CHPZU"_s), u"1"_s);

    const auto again = partners::readIosRow(db(), false);
    ASSERT_TRUE(again.ok());
    const partners::IosStoredTexts loaded = partners::iosTextsOf(again.value());
    EXPECT_EQ(loaded.auditor, texts.auditor);
    EXPECT_EQ(loaded.stampRtf, texts.stampRtf);
    EXPECT_TRUE(loaded.confirmation);

    // English: the Croatian remark stays, the English one gets its own row.
    auto english = partners::readIosRow(db(), true);
    ASSERT_TRUE(english.ok());
    // A missing English row gives an empty remark, where a missing Croatian row gives the default.
    EXPECT_EQ(partners::iosRemarkOf(english.value(), true), QString());
    texts.english = true;
    texts.remark = u"English remark"_s;
    // The Croatian row object goes in a second time, after the first store has already written its
    // row. The store has to accept it as current and must not report it as changed by someone
    // else.
    ASSERT_TRUE(partners::storeIosTexts(db(), ios.value(), &english.value(), texts).ok());
    EXPECT_EQ(storedCell(u"IOSENG"_s, u"DOBR_NAZ"_s), u"IOSENG"_s);
    EXPECT_EQ(storedCell(u"IOSENG"_s, u"DOBR_BRTF"_s), u"English remark"_s);
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_BRTF"_s), u"Hrvatska napomena"_s);
}

// Neither row exists at the start. After the English store, reading IOS must still give the
// default remark. An IOS row left behind with an empty remark would break this, because the remark
// of a stored row counts even when it is empty.
TEST_P(IosStatementTest, a_first_store_in_english_keeps_the_croatian_default_remark)
{
    auto ios = partners::readIosRow(db(), false);
    auto english = partners::readIosRow(db(), true);
    ASSERT_TRUE(ios.ok() && english.ok());
    ASSERT_TRUE(partners::storeIosTexts(
                    db(), ios.value(), &english.value(),
                    {.remark = u"English remark"_s, .auditor = QStringList(6), .english = true})
                    .ok());
    EXPECT_EQ(storedCell(u"IOSENG"_s, u"DOBR_BRTF"_s), u"English remark"_s);
    const auto again = partners::readIosRow(db(), false);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(partners::iosTextsOf(again.value()).remark, partners::IosDefaultRemark);
}

// The row object remembers the row as its own first store left it. The UPDATE in between changes
// the database without its knowledge, so the second store has to fail with RowChangedText and
// leave the other user's text in place.
TEST_P(IosStatementTest, a_row_changed_by_another_user_is_not_overwritten)
{
    auto ios = partners::readIosRow(db(), false);
    ASSERT_TRUE(ios.ok());
    ASSERT_TRUE(partners::storeIosTexts(db(), ios.value(), nullptr,
                                        {.remark = u"prva"_s, .auditor = QStringList(6)})
                    .ok());
    run(u"UPDATE DOBR SET DOBR_BRTF = 'tuđa' WHERE DOBR_SIF = 'IOS'"_s);
    const core::Status refused = partners::storeIosTexts(
        db(), ios.value(), nullptr, {.remark = u"moja"_s, .auditor = QStringList(6)});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().userText, core::RowChangedText);
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_BRTF"_s), u"tuđa"_s);
}

// The quote before Revizija is never closed, so the line after it is taken into the same entry.
// 10000 therefore stands at index 1, where an unquoted text would have it at index 2. The list is
// still filled up to six entries, which lets callers index it without a size check.
TEST_P(IosStatementTest, an_auditor_name_opening_a_quote_takes_the_next_line_with_it)
{
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_NAZ, DOBR_HRTF2) VALUES ('IOS', 'IOS', ?)"_s,
        {u"\"Revizija\r\nSavska 5\r\n10000"_s});
    const auto ios = partners::readIosRow(db(), false);
    ASSERT_TRUE(ios.ok());
    const QStringList auditor = partners::iosTextsOf(ios.value()).auditor;
    ASSERT_EQ(auditor.size(), 6);
    EXPECT_EQ(auditor.at(1), u"10000"_s);
    EXPECT_EQ(partners::iosTextsOf(ios.value()).remark, QString()) << "a stored row's own remark";
}

TEST_P(IosStatementTest, selection_takes_partners_with_ledger_lines_and_analytic_accounts_only)
{
    addressed(u"P001"_s, u"Aktivni"_s, u"HR"_s);
    addressed(u"P002"_s, u"Bez prometa"_s, u"HR"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "10.00"});
    // A copy of the partner rows before the first selection. The comparison at the end shows that
    // choosing partners leaves no mark on their rows.
    const QStringList before = partnerRows();

    partners::IosCriteria c = iosCriteria();
    auto selected = partners::selectIosPartnersAndAccounts(db(), c, settings(), 0);
    ASSERT_TRUE(selected.ok());
    // P002 has an address but no ledger line, so without a partner range only P001 is taken.
    ASSERT_EQ(selected.value().partners.size(), 1u);
    EXPECT_EQ(selected.value().partners.front().code, u"P001"_s);
    EXPECT_EQ(selected.value().accounts, QStringList{u"1200"_s});

    // A range without ledger lines still gets its partners.
    c.partnerRange = true;
    c.partnerFrom = c.partnerTo = u"P002"_s;
    selected = partners::selectIosPartnersAndAccounts(db(), c, settings(), 0);
    ASSERT_TRUE(selected.ok());
    ASSERT_EQ(selected.value().partners.size(), 1u);
    EXPECT_EQ(selected.value().partners.front().code, u"P002"_s);

    // With oneAccount off, the account field is ignored and both accounts of the fixture that are
    // kept by partner come back, in ascending order.
    c.oneAccount = false;
    selected = partners::selectIosPartnersAndAccounts(db(), c, settings(), 0);
    EXPECT_EQ(selected.value().accounts, (QStringList{u"1200"_s, u"1201"_s}));
    c.oneAccount = true;
    c.account = u"4000"_s;
    // An account that is not kept by partner makes the selection empty but not failed. A caller
    // therefore has to look at the list of accounts as well as at ok().
    selected = partners::selectIosPartnersAndAccounts(db(), c, settings(), 0);
    EXPECT_TRUE(selected.value().accounts.isEmpty()) << "an account not kept by partner";
    EXPECT_EQ(partnerRows(), before) << "a run changes no partner row";
}

TEST_P(IosStatementTest, a_single_partner_without_items_gets_one_statement_on_page_one)
{
    addressed(u"P001"_s, u"Bez stavki d.o.o."_s, u"HR"_s);
    partners::IosCriteria c = iosCriteria();
    c.partnerRange = true;
    c.partnerFrom = c.partnerTo = u"P001"_s;
    report::ReportDocument doc(m_measurer);
    const partners::IosOutcome out = build(doc, c);
    EXPECT_EQ(out.statements, 1);
    ASSERT_EQ(doc.pageCount(), 1);
    // Zero amounts are left blank in the totals table, in the sums as well as in the balance.
    EXPECT_EQ(totalsOf(doc, u"UKUPNO"_s), QStringList{u"UKUPNO// SALDO//"_s});
    const QString text = doc.pages().front().text();
    for (const QString &wanted :
         {u"IZVOD OTVORENIH STAVKI"_s, u"1200/P001"_s, u"Bez stavki d.o.o."_s,
          u"Izvod sastavio(la):"_s, u"Ana Anić"_s, u"Zagreb, 02.04.2024"_s, u"NAPOMENA:"_s,
          u"MOLIMO VAS DA U ROKU 8 DANA"_s, u"Stranica: 1"_s})
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString();
}

TEST_P(IosStatementTest, totals_balances_and_page_numbers_per_statement)
{
    // The code "hr " is lower case and has a trailing blank, so this partner gets its OIB printed
    // only if the country is normalised before it is compared.
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"hr "_s);
    addressed(u"P002"_s, u"Zweite GmbH"_s, u"DE"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00", .due = QDate(2024, 2, 1)});
    post({.partner = u"P001"_s, .invoice = u"A-1"_s, .postingKind = 3, .credit = "30.00"});
    post({.partner = u"P002"_s, .invoice = u"R-2"_s, .debit = "40.00"});
    post({.partner = u"P002"_s, .invoice = u"A-2"_s, .postingKind = 3, .credit = "40.00"});
    report::ReportDocument doc(m_measurer);
    partners::IosLook l = look();
    // The look of this test has a mail address and no phone, and the mail is expected in row 5 of
    // the company block. A change in which lines the block leaves out shows up there.
    l.companyPhone.clear();
    l.companyMail = u"x@y"_s;
    const partners::IosOutcome out = build(doc, iosCriteria(), l);
    EXPECT_EQ(out.statements, 2);
    ASSERT_EQ(doc.pageCount(), 2);
    // One entry per statement, in page order. P001 ends at 100 - 30 = 70 in the debit cell; P002
    // has equal sums of 40, so both cells of its balance are blank.
    EXPECT_EQ(totalsOf(doc, u"UKUPNO"_s), (QStringList{u"UKUPNO/100,00/30,00 SALDO/70,00/"_s,
                                                       u"UKUPNO/40,00/40,00 SALDO//"_s}));
    const QString first = doc.pages().at(0).text();
    const QString second = doc.pages().at(1).text();
    EXPECT_TRUE(first.contains(u"OIB: 12345678903"_s)) << "\"hr \" is domestic";
    EXPECT_TRUE(second.contains(u"PDV ID: DE123456789"_s));
    EXPECT_TRUE(footerOf(doc.pages().at(0)).endsWith(u"Stranica: 1"_s));
    EXPECT_TRUE(footerOf(doc.pages().at(1)).endsWith(u"Stranica: 1"_s))
        << "each statement counts its own pages";
    const auto company = tablesStarting(doc, u"Tvrtka d.o.o."_s);
    ASSERT_EQ(company.size(), 2u);
    EXPECT_EQ(company.front()->text(5, 1), u"E-mail: x@y"_s);
    EXPECT_EQ(company.front()->text(3, 1), u"40000 Čakovec"_s);
    // The item rows: number, kind, document, date, invoice, due date, amounts.
    std::map<QString, QStringList> items;
    // An item is a table of its own with one row, eight columns and a counter such as "2." in the
    // first cell, which keeps headings and totals out. The map is keyed by the invoice number in
    // column 5, so the posted invoices need different numbers; a repeated one would replace the
    // earlier row and lower the count checked next.
    for (const report::ReportTableRecord &t : doc.tables())
        if (t.cols == 8 && t.rows == 1 && t.text(1, 1).endsWith(u'.'))
            items[t.text(1, 5)] = rowTexts(t, 1);
    ASSERT_EQ(items.size(), 4u);
    // mid(3) starts at the fourth column, the document date. The test passes no such date when it
    // posts, so 15.01.2024 is what the fixture fills in.
    EXPECT_EQ(items[u"R-1"_s].mid(3),
              (QStringList{u"15.01.2024"_s, u"R-1"_s, u"01.02.2024"_s, u"100,00"_s, QString()}));
    EXPECT_EQ(items[u"A-1"_s].mid(5), (QStringList{QString(), QString(), u"30,00"_s}))
        << "no due date, no text";
    // Invoice-number order within a statement; each statement counts its items from 1.
    EXPECT_EQ(items[u"R-1"_s].at(0), u"2."_s);
    // A-1 sorts before R-1, which makes R-1 the second item of its statement. A-2 belongs to the
    // next partner, where counting starts again.
    EXPECT_EQ(items[u"A-2"_s].at(0), u"1."_s);
}

TEST_P(IosStatementTest, an_english_statement_has_its_captions_and_only_its_remark)
{
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    partners::IosCriteria c = iosCriteria();
    c.english = true;
    // The builder prints the remark it finds in the criteria. Loading the English text from its
    // own row is left to the caller, so the test sets it by hand.
    c.remark = u"Please confirm."_s;
    report::ReportDocument doc(m_measurer);
    build(doc, c);
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = doc.pages().front().text();
    for (const QString &wanted :
         {u"Open Item Statements"_s, u"Debit"_s, u"Credit"_s, u"Please confirm."_s, u"Page: 1"_s})
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString();
    EXPECT_EQ(totalsOf(doc, u"Total"_s), QStringList{u"Total/100,00/ Balance/100,00/"_s});
    for (const QString &gone : {u"NAPOMENA:"_s, u"Osporavamo"_s, u"UKUPNO"_s})
        EXPECT_FALSE(text.contains(gone)) << gone.toStdString();
}

TEST_P(IosStatementTest, the_confirmation_follows_a_partners_statements_with_each_balance)
{
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    // Account 1200 ends at 100 - 30 = 70 in debit and account 1201 at 30 - 100, which is 70 in
    // credit. The equal amounts on opposite sides make it visible how the confirmation prints each
    // side.
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    post({.partner = u"P001"_s, .invoice = u"A-1"_s, .postingKind = 3, .credit = "30.00"});
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "30.00", .account = u"1201"_s});
    post({.partner = u"P001"_s,
          .invoice = u"A-2"_s,
          .postingKind = 3,
          .credit = "100.00",
          .account = u"1201"_s});
    partners::IosCriteria c = iosCriteria();
    c.oneAccount = false;
    c.confirmation = true;
    c.stampRtf = u"{\\rtf1\\ansi pecat}"_s;
    report::ReportDocument doc(m_measurer);
    const partners::IosOutcome out = build(doc, c);
    // One statement for each of the two accounts, then a single confirmation for the partner,
    // which makes three pages.
    EXPECT_EQ(out.statements, 2);
    EXPECT_EQ(out.confirmations, 1);
    ASSERT_EQ(doc.pageCount(), 3);
    const QString confirmation = doc.pages().at(2).text();
    EXPECT_TRUE(confirmation.contains(u"Predmet: konfirmacija salda"_s));
    EXPECT_TRUE(confirmation.contains(u"revizorsko društvo Revizija d.o.o. Zagreb obavlja"_s));
    // The confirmation stands outside the page count of the statements, so its footer has no page
    // number.
    EXPECT_FALSE(footerOf(doc.pages().at(2)).contains(u"Stranica"_s));
    const auto lines = tablesStarting(doc, u"konto"_s);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(rowTexts(*lines.at(0), 1),
              (QStringList{u"konto"_s, u"1200"_s, u"iznos"_s, u"70,00 EUR"_s}));
    // The credit balance appears as a plain 70,00 EUR, just like the debit balance above: the line
    // gives the amount without a sign or a side.
    EXPECT_EQ(rowTexts(*lines.at(1), 1),
              (QStringList{u"konto"_s, u"1201"_s, u"iznos"_s, u"70,00 EUR"_s}));
    // The stamp on each statement and on the confirmation, 2880 twips high.
    for (int page = 0; page < 3; ++page) {
        const auto stamps = elementsOf(doc.pages().at(page), report::ReportElementKind::RichText);
        ASSERT_EQ(stamps.size(), 1u) << page;
        // The RTF reaches the document as a single element with its source text unchanged. The
        // building step does not interpret it; that happens when the page is painted.
        EXPECT_EQ(stamps.front()->text, c.stampRtf);
        EXPECT_DOUBLE_EQ(stamps.front()->rect.height, 2880);
        EXPECT_DOUBLE_EQ(stamps.front()->rect.width, doc.bodyWidth());
    }
}

TEST_P(IosStatementTest, the_partner_barcode_carries_account_and_partner)
{
    addressed(u"000123"_s, u"Barkod d.o.o."_s, u"HR"_s);
    post({.partner = u"000123"_s, .invoice = u"R-1"_s, .debit = "10.00"});
    partners::IosLook l = look();
    l.barcode = true;
    report::ReportDocument doc(m_measurer);
    build(doc, iosCriteria(), l);
    ASSERT_EQ(doc.pageCount(), 1);
    const auto codes = elementsOf(doc.pages().front(), report::ReportElementKind::Barcode);
    ASSERT_EQ(codes.size(), 1u);
    // The partner code is treated as text, so its leading zeros have to survive. The asterisks
    // belong to the encoded text: one at each end and one between account and partner.
    EXPECT_EQ(codes.front()->text, u"*1200*000123*"_s);
    EXPECT_EQ(codes.front()->symbology, u"Code128"_s);
    // The barcode is as high as its row, 480 twips.
    EXPECT_DOUBLE_EQ(codes.front()->rect.height, 480);
}

TEST_P(IosStatementTest, the_confirmation_lists_zero_balances_as_zero)
{
    // Equal totals on 1200; no items at all on 1201 for a single partner.
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "40.00"});
    post({.partner = u"P001"_s, .invoice = u"A-1"_s, .postingKind = 3, .credit = "40.00"});
    partners::IosCriteria c = iosCriteria();
    c.partnerRange = true;
    c.partnerFrom = c.partnerTo = u"P001"_s;
    // With both accounts chosen, the confirmation lists 1201 too, although nothing was posted
    // there. The single partner range is what lets an account without items through.
    c.oneAccount = false;
    c.confirmation = true;
    report::ReportDocument doc(m_measurer);
    const partners::IosOutcome out = build(doc, c);
    EXPECT_EQ(out.confirmations, 1);
    const auto lines = tablesStarting(doc, u"konto"_s);
    // Guards the loop below, which would pass without checking anything if no line were found. In
    // contrast to the totals table, the confirmation writes a zero balance out as 0,00.
    ASSERT_GE(lines.size(), 2u);
    for (const report::ReportTableRecord *line : lines)
        EXPECT_EQ(line->text(1, 4), u"0,00 EUR"_s) << line->text(1, 2).toStdString();
}

TEST_P(IosStatementTest, a_stop_keeps_the_partners_statements_but_not_its_confirmation)
{
    for (const QString &code : {u"P001"_s, u"P002"_s}) {
        addressed(code, u"Partner "_s + code, u"HR"_s);
        post({.partner = code, .invoice = u"R-"_s + code, .debit = "10.00"});
    }
    partners::IosCriteria c = iosCriteria();
    c.confirmation = true;
    // Selection and building are called directly here because build() has no parameter for the
    // progress callbacks.
    const auto selection = partners::selectIosPartnersAndAccounts(db(), c, settings(), 0);
    ASSERT_TRUE(selection.ok());
    QStringList progress;
    report::ReportDocument doc(m_measurer);
    // keepGoing refuses from its first call, yet the statement of P001 is completed. The run then
    // ends before its confirmation and before P002 starts, so partnerStarts has reported only
    // "1/2", counting from 1.
    const auto built = partners::BuildStatements(
        doc, db(), c, selection.value(), settings(), 0, look(),
        {.partnerStarts = [&](int i, int n) { progress << u"%1/%2"_s.arg(i).arg(n); },
         .keepGoing = [] { return false; }});
    ASSERT_TRUE(built.ok());
    // A stop counts as a successful result with the stopped flag set, and the pages built so far
    // stay in the document.
    EXPECT_TRUE(built.value().stopped);
    EXPECT_EQ(built.value().statements, 1);
    EXPECT_EQ(built.value().confirmations, 0);
    EXPECT_EQ(progress, QStringList{u"1/2"_s});
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages().front().text().contains(u"Partner P001"_s));
}

TEST_P(IosStatementTest, foreign_amounts_leave_out_items_without_one)
{
    addressed(u"P001"_s, u"Inozemni d.o.o."_s, u"DE"_s);
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "75.00",
          .foreignDebit = "10.00",
          .currency = u"USD"_s});
    // This line has a home amount only. It is dropped from a foreign statement and not shown as
    // zero, so the total stays at the 10,00 USD of R-1 and the home amount of 75,00 appears
    // nowhere in it.
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "50.00"});
    partners::IosCriteria c = iosCriteria();
    c.foreign = true;
    report::ReportDocument doc(m_measurer);
    build(doc, c);
    EXPECT_EQ(totalsOf(doc, u"UKUPNO"_s), QStringList{u"UKUPNO/10,00 USD/ SALDO/10,00 USD/"_s});
    EXPECT_FALSE(doc.pages().front().text().contains(u"R-2"_s));
    EXPECT_FALSE(doc.pages().front().text().contains(u"EUR"_s)) << "no home code over the columns";
}

// The TEST_P cases above run only through this instantiation, so another suite in this file would
// need one of its own.
ZORVU_ENGINE_TESTS(IosStatementTest);

} // namespace
