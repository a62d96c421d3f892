/*
 * Exercises the chart of accounts engine on both database engines. The tests seed tables with
 * plain SQL, call a ledger function with the connection and a table name, and read the tables back
 * as text rows joined by '|'. For failures in the middle of a write they install a trigger that
 * refuses one statement, then compare the data with what was there before. Functions that need no
 * database, such as the table name, the caption and the published number, are checked directly.
 * The number change tests share one seed that puts the same account into many tables, so their
 * expected lists depend on it.
 */
#include <ledger/engine/chartofaccounts.h>

#include <common/engine/xlsxreader.h>

#include <core/engine/recordset.h>
#include <core/engine/textfiles.h>

#include "../masterdata/masterdatafixture.h"

#include <support/paramname.h>
#include <support/workbookfixture.h>

#include <QFile>
#include <QSqlField>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace zorvu;
using ledger::AccountEntry;

namespace {

// Gives the tests a chart table and helpers that write SQL directly, so seeded rows do not pass
// through the ledger code being checked. The engine comes from the suite instantiation at the end.
class ChartTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        // A return from the base SetUp does not stop this one, so a skip or a fatal failure there
        // has to be asked for before any table is made.
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE102", "TABLE108", "TABLE163", "TABLE202", "TABLE204"});
    }

    // Adds a row with `values`; every other required column takes the empty value of its
    // type, so a test names only the columns it is about.
    void insert(const QString &table, const QVariantMap &values)
    {
        // The server folds unquoted names to lower case and record() looks a name up as given, so
        // the table name is lowered for it. Column names go to upper case below, which is why the
        // keys in `values` must be upper case too.
        const QSqlRecord columns = db().Connection().record(server() ? table.toLower() : table);
        QStringList names;
        QVariantList bound;
        for (int i = 0; i < columns.count(); ++i) {
            const QSqlField field = columns.field(i);
            const QString name = field.name().toUpper();
            QVariant value;
            // The order of the branches matters: a named value is taken even for AUTOID or an
            // optional column, and only then are those left to the database. A key that matches no
            // column is not looked at.
            if (values.contains(name))
                value = values.value(name);
            else if (name == u"AUTOID"_s || field.requiredStatus() != QSqlField::Required)
                continue;
            else if (field.metaType().id() == QMetaType::QString)
                value = u" "_s; // an empty text may bind as null
            else if (field.metaType().id() == QMetaType::QDate ||
                     field.metaType().id() == QMetaType::QDateTime)
                value = QDate(2024, 1, 2);
            else
                value = 0;
            names << name;
            bound << value;
        }
        // One question mark goes in for each name, so `names` and `bound` must grow in step: two
        // columns give "VALUES (?, ?)" with two values.
        run(u"INSERT INTO "_s + table + u" ("_s + names.join(u", "_s) + u") VALUES ("_s +
                QStringList(names.size(), u"?"_s).join(u", "_s) + u')',
            bound);
    }

    // A trigger that refuses the statement `event` on `table` for the rows `condition` holds.
    void refuse(const QString &event, const QString &table, const QString &condition)
    {
        // The trigger and its function have fixed names, so a database takes one refusal; a second
        // would collide. `condition` goes unchanged into both dialects and has to be valid SQL in
        // each.
        if (server()) {
            // RETURN NEW lets the rows outside the condition through. In a BEFORE trigger a null
            // result would silently drop them. NEW carries a row for INSERT and UPDATE, which are
            // the events used here.
            exec(db(), u"CREATE FUNCTION refuse_write() RETURNS trigger AS $$ BEGIN IF "_s +
                           condition +
                           u" THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                           u"LANGUAGE plpgsql"_s);
            exec(db(), u"CREATE TRIGGER refuse_write BEFORE "_s + event + u" ON "_s + table +
                           u" FOR EACH ROW EXECUTE FUNCTION refuse_write()"_s);
        } else {
            // In SQLite ABORT undoes the refused statement only and keeps earlier ones of the same
            // transaction, so restoring those is left to the code under test.
            exec(db(), u"CREATE TRIGGER refuse_write BEFORE "_s + event + u" ON "_s + table +
                           u" WHEN "_s + condition +
                           u" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        }
    }

    // `active` is written to FKON_AKT as it is, and there 0 is the active account, 1 the inactive
    // one. The type follows from the length: "120" gets 0 and "1200" gets 1, the same rule the
    // editor checks hold an entry to.
    void account(const QString &number, int active = 0)
    {
        run(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_AKT) VALUES (?, ?, ?, ?)"_s,
            {number, u"Konto "_s + number, number.size() >= 4 ? 1 : 0, active});
    }
};

// --- Caption -----------------------------------------------------------------------------

TEST(ChartNames, the_year_of_the_setting_gives_the_table_its_suffix_and_the_caption_its_name)
{
    // The setting's year is the first with a table of its own and also supplies the suffix: 2019
    // lies before 2020 and stays with FKON, while 2021 gives FKON2020, not FKON2021.
    const core::FkonSettings company{u"2024"_s, 2020};
    EXPECT_EQ(ledger::chartTableName(company, u"2019"_s), u"FKON"_s);
    EXPECT_EQ(ledger::chartTableName(company, u"2021"_s), u"FKON2020"_s);
    EXPECT_EQ(ledger::chartCaption(u"FKON"_s), u"Kontni plan"_s);
    EXPECT_EQ(ledger::chartCaption(u"FKON2020"_s), u"Kontni plan(FKON2020)"_s);
    // A setting of 0 turns the suffix off, although 2024 is later than 0. The year comes from the
    // settings when no second argument is given.
    EXPECT_EQ(ledger::chartTableName({u"2024"_s, 0}), u"FKON"_s);
}

// --- Editor checks -----------------------------------------------------------------------

AccountEntry complete()
{
    // The base that each case spoils. 1201 has four digits and therefore needs type 1, and
    // `adding` is set so that the search for an existing number takes part.
    AccountEntry e;
    e.adding = true;
    e.number = u"1201"_s;
    e.name = u"Kupci"_s;
    e.type = 1;
    e.postingSide = 0;
    e.analytics = 1;
    return e;
}

// validateAccount reports one problem at a time, so each case changes just enough of complete() to
// stop at its own check. Cases that spoil two things show the order: without name and type, the
// name is reported first.
TEST_P(ChartTest, the_editor_checks_run_in_order_with_their_messages)
{
    // This account is what existing_number collides with, and what the edit at the end of the test
    // stands for.
    account(u"1200"_s);
    struct Case
    {
        const char *what;
        std::function<void(AccountEntry &)> change;
        QString field;
        QString message;
    };
    const Case cases[] = {
        {"no_number", [](AccountEntry &e) { e.number.clear(); }, u"FKON_SIF"_s,
         u"Broj konta mora biti popunjen?"_s},
        {"name_before_type",
         [](AccountEntry &e) {
             e.name.clear();
             e.type = -1;
         },
         u"FKON_NAZ"_s, u"Naziv konta mora biti popunjen!"_s},
        {"no_type", [](AccountEntry &e) { e.type = -1; }, u"FKON_TIP"_s,
         u"Tip konta mora biti definiran?"_s},
        {"short_analytic",
         [](AccountEntry &e) {
             // Three digits make a synthetic account, which type 1 contradicts. The next case is
             // the reverse: 1201 keeps its four digits and gets type 0.
             e.number = u"120"_s;
             e.type = 1;
         },
         u"FKON_TIP"_s, u"Unešeni konto je sintetički konto!"_s},
        {"long_synthetic", [](AccountEntry &e) { e.type = 0; }, u"FKON_TIP"_s,
         u"Unešeni konto je analitički konto!"_s},
        {"no_posting_side", [](AccountEntry &e) { e.postingSide = -1; }, u"FKON_VRS"_s,
         u"Vrsta konta mora biti definirana?"_s},
        {"no_analytics", [](AccountEntry &e) { e.analytics = -1; }, u"FKON_ANA"_s,
         u"Vrsta analitike mora biti definirana?"_s},
        {"unknown_currency",
         [](AccountEntry &e) {
             // This check shows its text itself, so the result carries the field with an empty
             // message, and the text is looked for in prompts() after the loop.
             e.foreignCurrency = true;
             e.currency = u"XYZ"_s;
         },
         u"FKON_VAL"_s, QString()},
        {"book_without_side", [](AccountEntry &e) { e.book = true; }, u"FKON_KPIGKDUGPOT"_s,
         u"Dugovna ili potražna strana mora biti definirana?"_s},
        {"additional_book_not_chosen",
         [](AccountEntry &e) {
             // The book cases fill in one more choice each time to reach the next check: first the
             // side, then the book itself when an additional one is kept, then receipt or
             // expenditure, then payment.
             e.book = true;
             e.bookSide = 0;
             e.additionalBook = true;
         },
         u"FKON_KPIKPIX"_s, u"Knjiga mora biti definirana?"_s},
        {"no_receipt_or_expenditure",
         [](AccountEntry &e) {
             e.book = true;
             e.bookSide = 0;
         },
         u"FKON_KPIKPIPRIIZD"_s, u"Dali je knjiženje primitak ili izdatak mora biti definirano?"_s},
        {"no_payment_method",
         [](AccountEntry &e) {
             // additionalBook stays false here, so the unchosen book raises no problem and the
             // check for the payment method is reached.
             e.book = true;
             e.bookSide = 0;
             e.receiptOrExpenditure = 1;
         },
         u"FKON_KPIKPINACPLA"_s, u"Način plaćanja mora biti definiran?"_s},
        {"existing_number", [](AccountEntry &e) { e.number = u"1200"_s; }, u"FKON_SIF"_s,
         u"Konto postoji u evidenciji!"_s},
    };
    for (const Case &c : cases) {
        // Every case gets a fresh entry, so a change cannot carry over into the next one.
        AccountEntry entry = complete();
        c.change(entry);
        const core::Validation problem = ledger::validateAccount(db(), u"FKON"_s, entry);
        // This has to end the test on failure, since the lines below read through the optional.
        ASSERT_TRUE(problem.has_value()) << c.what;
        EXPECT_EQ(problem->field, c.field) << c.what;
        EXPECT_EQ(problem->message, c.message) << c.what;
    }
    // The currency check said its own word.
    EXPECT_TRUE(prompts().join(u'\n').contains(u"Oznaka valute ne postoji u matičnim podacima!"_s));

    // Every book choice except the book itself is made, which is enough as long as no additional
    // book is kept.
    AccountEntry passing = complete();
    passing.foreignCurrency = true;
    passing.currency = u"EUR"_s;
    passing.book = true;
    passing.bookSide = 1;
    passing.receiptOrExpenditure = 0;
    passing.paymentMethod = 2;
    EXPECT_FALSE(ledger::validateAccount(db(), u"FKON"_s, passing).has_value());
    // Without the additional book an unchosen book is stored as book 1.
    EXPECT_EQ(ledger::storedBookKind(passing), 1);
    // With two books the default of 1 no longer applies, and an unchosen one stays 0. An account
    // outside the book, checked next, stores 0 as well.
    passing.additionalBook = true;
    EXPECT_EQ(ledger::storedBookKind(passing), 0);
    passing.book = false;
    passing.additionalBook = false;
    EXPECT_EQ(ledger::storedBookKind(passing), 0);
    // A change of an existing account does not look for its own number.
    AccountEntry editing = complete();
    // With `adding` true this entry would be refused as existing_number is, because 1200 is in the
    // chart.
    editing.adding = false;
    editing.number = u"1200"_s;
    EXPECT_FALSE(ledger::validateAccount(db(), u"FKON"_s, editing).has_value());
}

// Each year's lines have their own table, and the name passed in decides which is searched: 1300
// has a line in 2023 only, so asking the 2024 table must give false.
TEST_P(ChartTest, turnover_is_looked_for_in_the_working_years_lines_only)
{
    insert(u"FPGP2024"_s, {{u"FPGP_KON"_s, u"1200"_s}});
    insert(u"FPGP2023"_s, {{u"FPGP_KON"_s, u"1300"_s}});
    // The number is passed with four trailing blanks and still has to match the stored "1200".
    const auto used = ledger::accountHasTurnover(db(), u"FPGP2024"_s, u"1200    "_s);
    ASSERT_TRUE(used.ok());
    EXPECT_TRUE(used.value());
    const auto other = ledger::accountHasTurnover(db(), u"FPGP2024"_s, u"1300"_s);
    // A failed query and an account without turnover are different answers, so ok() is checked
    // before the value is read.
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(other.value());
}

// --- Print selection -----------------------------------------------------------------------

TEST_P(ChartTest, the_print_bounds_compare_as_many_leading_characters_as_they_have)
{
    // 1299 is the only inactive account, so it alone tells the selections with and without
    // inactive accounts apart.
    for (const QString &n : {u"1"_s, u"12"_s, u"120"_s, u"1200"_s, u"1299"_s, u"13"_s, u"2"_s})
        account(n, n == u"1299"_s ? 1 : 0);
    // Returns the selected numbers in the order of the recordset, trimmed so that padding in the
    // column does not matter.
    const auto selected = [this](ledger::ChartPrintCriteria criteria) {
        core::Recordset rows;
        const core::Status opened = ledger::openChartSelection(rows, db(), u"FKON"_s, criteria);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.failure().detail.toStdString());
        QStringList numbers;
        for (bool row = rows.moveFirst(); row && !rows.isEOF(); row = rows.moveNext())
            numbers << rows.text(u"FKON_SIF"_s).trimmed();
        return numbers;
    };
    // Both bounds have three characters, so three are compared: 1200 counts as 120 and 1299 as
    // 129, and both are inside. 1 and 12 sort before 120, and 13 sorts after 129.
    EXPECT_EQ(selected({.lower = u"120"_s, .upper = u"129"_s}),
              (QStringList{u"120"_s, u"1200"_s, u"1299"_s}));
    EXPECT_EQ(selected({.lower = u"120"_s, .upper = u"129"_s, .includeInactive = false}),
              (QStringList{u"120"_s, u"1200"_s}));
    // Without an upper bound the selection is open at the end: everything that begins with 1 sorts
    // before 2 and falls out.
    EXPECT_EQ(selected({.lower = u"2"_s}), QStringList{u"2"_s});
    // Empty bounds set no limit, and inactive accounts are included unless the criteria say
    // otherwise, so all seven come back.
    EXPECT_EQ(selected({}).size(), 7);
    // An apostrophe only selects: nothing, and no error.
    EXPECT_TRUE(selected({.lower = u"1'"_s, .upper = u"1'"_s}).isEmpty());
}

// --- Import of the published chart ----------------------------------------------------------

common::XlsxSheet publishedSheet(const QString &folder)
{
    // The workbook is written and read back, so the tests get cells as the reader delivers them.
    // Its rows cover a heading, a class title, a number with blanks, a number given twice and one
    // that is too long for the chart.
    const QString path = folder + u"/plan.xlsx"_s;
    EXPECT_TRUE(test::writeWorkbook(path, {{u"RRIF"_s,
                                            {{u"Račun"_s, u"Naziv računa"_s},
                                             {u"Razred 1"_s, u"KRATKOTRAJNA IMOVINA"_s},
                                             {u"1 2 0"_s, u"Potraživanja od kupaca"_s},
                                             {1200.0, u"Kupci u zemlji"_s},
                                             {1200.0, u"Kupci – drugi put"_s},
                                             {1234567890.0, u"Dugi broj"_s}}}}));
    auto sheet = common::readFirstWorksheet(path);
    // ASSERT macros work only in functions that return void, so a failed read is recorded here and
    // an empty sheet is returned.
    EXPECT_TRUE(sheet.ok());
    return sheet.ok() ? sheet.value() : common::XlsxSheet{};
}

// Blanks are removed first; then at least one character must be left and all must be digits. "1 2
// 0" becomes 120, two blanks leave nothing, and the point in "12.5" and the sign in "-12" rule
// those cells out.
TEST(PublishedChart, column_a_is_an_account_when_without_blanks_it_is_digits_only)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"1 2 0"_s, u"120"_s},    {u"1200"_s, u"1200"_s},  {u"Razred 1"_s, std::nullopt},
        {QString(), std::nullopt}, {u"  "_s, std::nullopt}, {u"12.5"_s, std::nullopt},
        {u"-12"_s, std::nullopt},
    };
    for (const auto &[cell, expected] : cases)
        EXPECT_EQ(ledger::publishedAccountNumber(cell), expected) << cell.toStdString();
}

// Of six sheet rows the heading and the class title are no accounts, which leaves four. The second
// 1200 is not added and the first one's name stays, which leaves three. 1234567890 is cut to its
// first eight digits, and the seeded 9999 is gone.
TEST_P(ChartTest, the_published_chart_replaces_every_account_in_one_go)
{
    account(u"9999"_s);
    QTemporaryDir dir;
    const common::XlsxSheet sheet = publishedSheet(dir.path());
    EXPECT_EQ(ledger::publishedAccounts(sheet).size(), 4);
    QList<int> progress;
    const auto added = ledger::replaceChartOfAccounts(db(), u"FKON"_s, sheet, u"ana"_s,
                                                      [&](int p) { progress << p; });
    ASSERT_TRUE(added.ok()) << added.failure().detail.toStdString();
    EXPECT_EQ(added.value(), 3);
    EXPECT_EQ(
        rows(u"SELECT FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA, FKON_VRS, FKON_USR, "
             u"FKON_AKT FROM FKON ORDER BY FKON_SIF"_s),
        (QStringList{u"120|Potraživanja od kupaca|0|0|0|ana|0"_s,
                     u"1200|Kupci u zemlji|1|1|0|ana|0"_s, u"12345678|Dugi broj|1|0|0|ana|0"_s}));
    // The stamp depends on the clock, so only its length is checked.
    EXPECT_EQ(rows(u"SELECT LENGTH(FKON_TIMESTAMP) FROM FKON WHERE FKON_SIF = '120'"_s),
              QStringList{u"14"_s});
    // Progress is given in percent and has to end at 100 even though one of the four accounts is
    // not added.
    EXPECT_EQ(progress, (QList<int>{20, 40, 60, 80, 100}));
}

TEST_P(ChartTest, a_failing_import_keeps_the_old_chart)
{
    account(u"9999"_s);
    // Only 1200 is refused, not the 120 that stands before it in the sheet, so the import can fail
    // with part of its work done.
    refuse(u"INSERT"_s, u"FKON"_s, u"NEW.FKON_SIF = '1200'"_s);
    QTemporaryDir dir;
    const auto added =
        ledger::replaceChartOfAccounts(db(), u"FKON"_s, publishedSheet(dir.path()), u"ana"_s);
    ASSERT_FALSE(added.ok());
    // 9999 alone means that neither the removal of the old chart nor a new row survived: deleting
    // and inserting have to succeed or fail together.
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON"_s), QStringList{u"9999"_s});
}

// --- Account number change -------------------------------------------------------------------

class NumberChangeTest : public ChartTest
{
protected:
    void SetUp() override
    {
        // ChartTest::SetUp may have returned early, so the same question is asked again before
        // more tables are made.
        ChartTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE114", "TABLE208", "TABLE215", "TABLE221", "TABLE225", "TABLE226", "TABLE403"});
        // 1200 is the number to be changed, and 1300 is an existing account that can serve as its
        // target.
        account(u"1200"_s);
        account(u"1300"_s);
        insert(u"DFBL"_s, {{u"DFBL_SIF"_s, u"001"_s}, {u"DFBL_KON"_s, u"1200"_s}});
        // The first four letters of a table's name are the prefix of its columns: FPGP2024 gives
        // FPGP_KON.
        for (const QString &table : {u"FPGP2024"_s, u"FPGP2023"_s, u"KPII2024"_s})
            insert(table, {{table.left(4) + u"_KON"_s, u"1200"_s}});
        // In this row 1200 stands only in KPII_801KON, which the change must leave alone, while
        // KPII_KON holds another account.
        insert(u"KPII2024"_s, {{u"KPII_KON"_s, u"1300"_s}, {u"KPII_801KON"_s, u"1200"_s}});
        // One row holds the number in two columns, and both have to follow the change.
        insert(u"FZKM2024"_s, {{u"FZKM_D_KON"_s, u"1200"_s}, {u"FZKM_K_KON"_s, u"1200"_s}});
        for (const QString &table : {u"PFBL2024"_s, u"KZOK2024"_s, u"KPOK2024"_s, u"TOSK"_s})
            insert(table, {{table.left(4) + u"_KON"_s, u"1200"_s}});
    }

    // Gives one entry for each query in a fixed order, with the sorted values of several rows
    // joined by a comma, so the two KPII2024 rows read "1201,1300" after a change. The KPII_801KON
    // query finds its row by account 1300 and therefore suits only tests that do not move 1200 to
    // 1300.
    QStringList held()
    {
        QStringList all;
        for (const char16_t *s :
             {u"SELECT DFBL_KON FROM DFBL", u"SELECT FPGP_KON FROM FPGP2024",
              u"SELECT FPGP_KON FROM FPGP2023", u"SELECT KPII_KON FROM KPII2024",
              u"SELECT KPII_801KON FROM KPII2024 WHERE KPII_KON = '1300'",
              u"SELECT FZKM_D_KON FROM FZKM2024", u"SELECT FZKM_K_KON FROM FZKM2024",
              u"SELECT PFBL_KON FROM PFBL2024", u"SELECT KZOK_KON FROM KZOK2024",
              u"SELECT KPOK_KON FROM KPOK2024", u"SELECT TOSK_KON FROM TOSK"})
            all << rows(QString::fromUtf16(s) + u" ORDER BY 1"_s).join(u',');
        return all;
    }

    // The old number is fixed at 1200. `earlier` says how many years before the working one are
    // changed too; 0 keeps to the working year.
    ledger::AccountNumberChange change(const QString &to, int earlier = 0)
    {
        return {u"1200"_s, to, Year, earlier, u"FKON"_s};
    }
};

// 1201 is not in the chart yet, so the account row itself takes the new number and 1200
// disappears.
TEST_P(NumberChangeTest, a_new_number_renames_the_account_in_every_table_of_the_year)
{
    QList<int> steps;
    const core::Status changed = ledger::changeAccountNumber(
        db(), change(u"1201"_s), [&](int step, const QString &) { steps << step; });
    ASSERT_TRUE(changed.ok()) << changed.failure().detail.toStdString();
    // The earlier year and the book's posting-line accounts stay.
    EXPECT_EQ(held(),
              (QStringList{u"1201"_s, u"1201"_s, u"1200"_s, u"1201,1300"_s, u"1200"_s, u"1201"_s,
                           u"1201"_s, u"1201"_s, u"1201"_s, u"1201"_s, u"1201"_s}));
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON ORDER BY FKON_SIF"_s),
              (QStringList{u"1201"_s, u"1300"_s}));
    // Steps are reported once each, in order and counted from 1.
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Renaming 1200 would give the chart two accounts 1300, so only the postings move here.
TEST_P(NumberChangeTest, an_existing_number_takes_the_postings_and_both_accounts_stay)
{
    // Two earlier years: 2023 changes, the missing 2022 tables are passed over.
    const core::Status changed = ledger::changeAccountNumber(db(), change(u"1300"_s, 2));
    ASSERT_TRUE(changed.ok()) << changed.failure().detail.toStdString();
    EXPECT_EQ(rows(u"SELECT FPGP_KON FROM FPGP2023"_s), QStringList{u"1300"_s});
    EXPECT_EQ(rows(u"SELECT FPGP_KON FROM FPGP2024"_s), QStringList{u"1300"_s});
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON ORDER BY FKON_SIF"_s),
              (QStringList{u"1200"_s, u"1300"_s}));
}

TEST_P(NumberChangeTest, a_refused_step_leaves_every_table_as_it_was)
{
    // TRUE refuses every update of this table, so the change fails at one table while others could
    // already be written. One earlier year is included, so FPGP2023 has to be restored as well.
    refuse(u"UPDATE"_s, u"KPII2024"_s, u"TRUE"_s);
    const QStringList before = held();
    const core::Status changed = ledger::changeAccountNumber(db(), change(u"1201"_s, 1));
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.failure().userText, u"Promjena broja konta nije uspjela!"_s);
    // The user sees one general sentence; the table that failed is named in the detail only.
    EXPECT_TRUE(changed.failure().detail.contains(u"KPII2024"_s));
    EXPECT_EQ(held(), before);
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON ORDER BY FKON_SIF"_s),
              (QStringList{u"1200"_s, u"1300"_s}));
}

// Either end of the change may be empty: a new number of blanks only counts as empty, and so does
// a null old number.
TEST_P(NumberChangeTest, an_empty_number_is_refused_and_nothing_is_written)
{
    const QStringList before = held();
    for (const auto &[from, to] :
         {std::pair{u"1200"_s, u"  "_s}, std::pair{QString(), u"1201"_s}}) {
        // Built by hand because change() fixes the old number at 1200.
        const core::Status changed =
            ledger::changeAccountNumber(db(), {from, to, Year, 0, u"FKON"_s});
        ASSERT_FALSE(changed.ok());
        EXPECT_EQ(changed.failure().userText, u"Broj konta mora biti popunjen!"_s);
    }
    EXPECT_EQ(held(), before);
}

// The first line is checked for two fields but also stays in the result as an entry. POLJE1 is no
// account, so it gets the same mark as 9999. The last line has a separator with nothing after it
// and is left out like the line without one.
TEST_P(NumberChangeTest, the_list_file_marks_numbers_the_chart_lacks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"konta.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(core::toWindows1250(
        u"POLJE1\tPOLJE2\r\n1200\t1201\r\n9999\t1300\r\n1300\r\n\"1300\"\t\r\n"_s));
    // Closing writes out what QFile still buffers, so the reader finds the whole text.
    file.close();
    const auto list = ledger::readAccountNumberList(db(), u"FKON"_s, path, u"\t"_s);
    ASSERT_TRUE(list.ok()) << list.failure().detail.toStdString();
    const QString missing = u"GREŠKA - stara šifra nije pronađen u datoteci"_s;
    // The entries are read by index below, so a wrong size has to end the test here.
    ASSERT_EQ(list.value().size(), 3); // the one-field lines are left out
    EXPECT_EQ(list.value()[0].control, missing);
    EXPECT_EQ(list.value()[1].shown, u"1200"_s);
    EXPECT_TRUE(list.value()[1].found);
    EXPECT_EQ(list.value()[1].control, QString());
    EXPECT_EQ(list.value()[2].control, missing);

    // A first line of three fields, and a missing file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Plain ASCII has the same bytes in Windows-1250, so no conversion is needed. The three fields
    // of the first line refuse the file although the line after it is well formed.
    file.write("A;B;C\r\n1200;1201\r\n");
    file.close();
    const auto wrong = ledger::readAccountNumberList(db(), u"FKON"_s, path, u";"_s);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.failure().userText,
              u"Prva linija datoteke mora sadržavati nazive polja tabele!"_s);
    const auto none =
        ledger::readAccountNumberList(db(), u"FKON"_s, dir.filePath(u"nema.txt"_s), u";"_s);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.failure().userText, u"Tekst datoteka ne postoji!"_s);
    // The choice "{Tab}" stands for the tab character; any other separator is used as typed.
    EXPECT_EQ(ledger::listSeparator(u"{Tab}"_s), u"\t"_s);
    EXPECT_EQ(ledger::listSeparator(u","_s), u","_s);
}

// Runs every ChartTest test once on each engine. A derived fixture does not inherit this, so
// NumberChangeTest needs its own instantiation below.
INSTANTIATE_TEST_SUITE_P(Engines, ChartTest,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, NumberChangeTest,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);

} // namespace
