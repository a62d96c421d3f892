/*
 * Tests the split of a VAT book's non-taxable total into ten amounts at three levels. The check is
 * called directly with a table of cases, then the dialog is opened by name through the entry
 * registry with the total followed by the amounts. In the dialog tests a callback types, clicks or
 * presses keys while the call is still waiting, and the list handed back is compared as text. The
 * last test feeds the dialog from a stored row, writes its result back and reads it again from the
 * database. Empty and zero amounts are kept apart throughout.
 */
#include <trade/engine/nontaxablesplit.h>
#include <trade/forms/pdv_e_r2.h>
#include <trade/forms/tradeentries.h>

#include <common/engine/recordhelpers.h>
#include <common/forms/numberinput.h>

#include <core/engine/entryregistry.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>
#include <support/paramname.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::trade;
using core::Money;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives an optional amount, so a case can pass std::nullopt in its place and callers that need the
// plain Money dereference it.
NonTaxableAmount money(const char16_t *text)
{
    return Money::parse(QString::fromUtf16(text)).value();
}

QVariant moneyValue(const char16_t *text)
{
    return QVariant::fromValue(*money(text));
}

// The VAT book's call: the total, then the ten amounts (empty where none is given).
QVariantList splitArguments(const char16_t *total, std::initializer_list<const char16_t *> amounts)
{
    QVariantList arguments{moneyValue(total)};
    for (const char16_t *amount : amounts)
        arguments << moneyValue(amount);
    // Amounts not given become invalid variants, not zeros. With 60 and 40 given the list holds
    // three entries, and eight empty ones bring it to the total plus ten.
    while (arguments.size() < 1 + NonTaxableKinds)
        arguments << QVariant();
    return arguments;
}

// An invalid variant turns into "-", which keeps an empty amount distinct from a zero. Four places
// keep 60.002 distinct from 60.00, so an amount rounded to cents on its way through the dialog
// would show up.
QString amountText(const QVariant &value)
{
    return value.isValid() ? value.value<Money>().toPlain(4) : u"-"_s;
}

// ---- the check

struct SplitCase
{
    // Becomes part of the generated test name, so it must be unique and use only letters, digits
    // and underscores.
    const char *name;
    // Null stands for no total at all, which is a different case from a total of zero.
    const char16_t *total;
    // Copied by index into the slots of NonTaxableAmounts, so a case may not list more amounts
    // than there are slots. Slots beyond the list stay as they were constructed.
    std::vector<const char16_t *> amounts;
    bool accepted;
};

class SplitCheck : public ::testing::TestWithParam<SplitCase>
{
};

} // namespace

TEST_P(SplitCheck, accepts_only_amounts_that_round_to_the_total)
{
    const SplitCase &c = GetParam();
    NonTaxableAmounts amounts;
    for (std::size_t i = 0; i < c.amounts.size(); ++i)
        amounts[i] = money(c.amounts[i]);
    const core::Validation problem =
        validateNonTaxableSplit(c.total ? money(c.total) : std::nullopt, amounts);
    // The check returns nothing when it accepts, so an empty result has to match accepted. The
    // message and style are looked at only for a refusal.
    EXPECT_EQ(!problem, c.accepted);
    if (problem) {
        EXPECT_EQ(problem->message, nonTaxableSplitMismatchText());
        EXPECT_EQ(problem->style, 48);
    }
}

// The sum is rounded, not each amount: 60.004 and 40.004 would each round down and give 100.00,
// but their sum 100.008 becomes 100.01 and is refused. The sum 100.004 becomes 100.00 and passes.
// The total is rounded as well, and 100.005 has to come out as 100.00, so that tie does not go up.
// With no total, even 0.01 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCheck,
    ::testing::Values(SplitCase{"adds_up", u"100.00", {u"60.00", u"40.00"}, true},
                      SplitCase{"one_cent_short", u"100.00", {u"60.00", u"39.99"}, false},
                      SplitCase{"differs_beyond_cents", u"100.00", {u"60.002", u"40.002"}, true},
                      SplitCase{"rounds_to_another_cent", u"100.00", {u"60.004", u"40.004"}, false},
                      SplitCase{"total_rounds_too", u"100.005", {u"100.00"}, true},
                      SplitCase{
                          "negative_amounts",
                          u"-10.00",
                          {u"-15.00", u"5.00", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0"},
                          true},
                      SplitCase{"nothing_given", nullptr, {}, true},
                      SplitCase{"amounts_without_a_total", nullptr, {u"0.01"}, false}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

// ---- the dialog, as the VAT book calls it

namespace {

class SplitDialog : public ::testing::Test
{
protected:
    // The dialog is called by its registered name, so the entries are installed before each test
    // body runs.
    void SetUp() override { installTradeEntries(); }

    // Built anew with the fixture for each test, so the messages counted in a test are its own.
    // Two splits within one test share the same record.
    test::TestServices services;

    // Runs the VAT book's call with `act` on the dialog; the ten amounts it hands back.
    QStringList split(const QVariantList &arguments, std::function<void(QWidget *)> act)
    {
        // Set up before the call, because the call returns only once the dialog has closed and act
        // has to run in between. A failed ASSERT leaves just this lambda, so act is then skipped.
        // Each act here ends with the dialog closed by a button, a key or close().
        test::ModalDriver driver(u"pdv_e_r2"_s, [act](QWidget *window) {
            ASSERT_TRUE(test::waitUntil([window] { return window->isVisible(); }));
            act(window);
        });
        const QVariant result =
            core::EntryRegistry::instance().callForResult({u"pdv_e_r2.Form_Init"_s, arguments});
        EXPECT_TRUE(driver.done());
        QStringList amounts;
        for (const QVariant &amount : result.toList())
            amounts << amountText(amount);
        return amounts;
    }

    // The number is padded to two digits: kind 1 looks for a name ending in 01, kind 10 for one
    // ending in 10. Kinds count from 1, and findChild gives null when no such input exists.
    static common::NumberInput *amountInput(QWidget *window, int kind)
    {
        return window->findChild<common::NumberInput *>(
            u"tdbn_pdvk_2osnnpo%1"_s.arg(kind, 2, 10, QLatin1Char('0')));
    }

    // Selects the old content first so the keys replace it. Otherwise typing 60 could add to an
    // amount already in the field.
    static void type(common::NumberInput *input, const QString &text)
    {
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, text);
    }

    // Builds the expected list in the same form as amountText, with "-" for each amount not given,
    // so it can be compared directly with what split() returns.
    QStringList given(std::initializer_list<const char16_t *> amounts)
    {
        QStringList texts;
        for (const char16_t *amount : amounts)
            texts << money(amount)->toPlain(4);
        while (texts.size() < NonTaxableKinds)
            texts << u"-"_s;
        return texts;
    }
};

} // namespace

TEST_F(SplitDialog, ok_writes_the_typed_amounts_but_not_the_total)
{
    const QStringList amounts = split(splitArguments(u"100.00", {}), [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), u"Neoporezivo..."_s);
        EXPECT_EQ(window->findChild<common::NumberInput *>(u"tdbn_pdvk_2osnnpo"_s)->text(),
                  u"100,00"_s);
        type(amountInput(window, 1), u"60"_s);
        type(amountInput(window, 2), u"40"_s);
        window->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    });
    EXPECT_EQ(amounts, given({u"60", u"40"}));
    EXPECT_TRUE(services.messages().shown.empty());
}

TEST_F(SplitDialog, a_split_that_does_not_add_up_is_refused_and_stays_open)
{
    // The call starts with 1 and 2 so that the typed 60 and 39,99 can be told apart from them. The
    // typed sum is 99.99, one cent short, and after Cancel the starting values must come back.
    const QStringList amounts =
        split(splitArguments(u"100.00", {u"1", u"2"}), [this](QWidget *window) {
            type(amountInput(window, 1), u"60"_s);
            type(amountInput(window, 2), u"39,99"_s);
            window->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
            // click() returns after the button's handler has run, so the refusal is already
            // recorded here while the dialog is still open.
            EXPECT_EQ(services.messages().prompts(),
                      QStringList{u"Zbroj pojedinačnih neoporezivih iznosa od 1 do 10 nije "
                                  "jednak ukupnom iznosu neoporezivih iznosa!"_s});
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(amountInput(window, 2)->text(), u"39,99"_s);
            window->findChild<QPushButton *>(u"cmdb_odustani"_s)->click();
        });
    EXPECT_EQ(amounts, given({u"1", u"2"}));
}

TEST_F(SplitDialog, amounts_count_to_their_last_place_as_the_holders_give_them)
{
    // A refused split leaves the dialog open, so Cancel is pressed to let the waiting call return.
    const auto pressOk = [](QWidget *window) {
        window->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
        if (window->isVisible())
            window->findChild<QPushButton *>(u"cmdb_odustani"_s)->click();
    };
    // 100.004 rounds to the total; the holders get their amounts back whole.
    EXPECT_EQ(split(splitArguments(u"100.00", {u"60.002", u"40.002"}), pressOk),
              given({u"60.002", u"40.002"}));
    // Has to stand between the two splits, since the second adds a message to the same record.
    EXPECT_TRUE(services.messages().shown.empty());
    // 100.008 is 100.01: refused, and the holders keep what they had.
    EXPECT_EQ(split(splitArguments(u"100.00", {u"60.004", u"40.004"}), pressOk),
              given({u"60.004", u"40.004"}));
    EXPECT_EQ(services.messages().shown.size(), 1u);
}

TEST_F(SplitDialog, cancel_keys_change_nothing_and_ok_keys_act_as_ok)
{
    struct Key
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // True for keys that act as OK, when the typed 7 and 3 must come back. False for those
        // that cancel, when the original 3 and 3 must.
        bool written;
    };
    // The typed 7 and 3 add up to 10, so an OK key is accepted. The original 3 and 3 add up to 6,
    // so the two outcomes cannot be confused.
    for (const Key &k : {Key{"Esc", Qt::Key_Escape, Qt::NoModifier, false},
                         Key{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, false},
                         Key{"PageDown", Qt::Key_PageDown, Qt::NoModifier, true},
                         Key{"Shift+F2", Qt::Key_F2, Qt::ShiftModifier, true}}) {
        const QStringList amounts =
            split(splitArguments(u"10.00", {u"3", u"3"}), [&k](QWidget *window) {
                common::NumberInput *first = amountInput(window, 1);
                type(first, u"7"_s);
                type(amountInput(window, 2), u"3"_s);
                // Sent to the amount input that was just typed in, not to the window, so the key
                // has to work while an input is being edited.
                QTest::keyClick(amountInput(window, 2), k.key, k.modifiers);
                if (window->isVisible()) {
                    ADD_FAILURE() << k.name << " left the dialog open";
                    window->findChild<QPushButton *>(u"cmdb_odustani"_s)->click();
                }
            });
        EXPECT_EQ(amounts, k.written ? given({u"7", u"3"}) : given({u"3", u"3"})) << k.name;
    }
    // Closing the window is Cancel too.
    EXPECT_EQ(split(splitArguments(u"10.00", {u"3", u"3"}),
                    [](QWidget *window) {
                        // With 7 typed over the first 3 the sum is 10, which OK would accept, so
                        // getting 3 and 3 back shows that closing discards even a valid split.
                        type(amountInput(window, 1), u"7"_s);
                        window->close();
                    }),
              given({u"3", u"3"}));
}

TEST_F(SplitDialog, enter_on_the_last_amount_and_up_on_the_first_reach_ok)
{
    split(splitArguments(u"0", {}), [](QWidget *window) {
        auto *ok = window->findChild<QPushButton *>(u"cmdb_uredu"_s);
        // A widget reports hasFocus() only in the active window, so the focus checks below depend
        // on this.
        window->activateWindow();
        common::NumberInput *last = amountInput(window, 10);
        last->setFocus();
        ASSERT_TRUE(test::waitUntil([last] { return last->hasFocus(); }));
        QTest::keyClick(last, Qt::Key_Return);
        EXPECT_TRUE(test::waitUntil([ok] { return ok->hasFocus(); }));
        common::NumberInput *first = amountInput(window, 1);
        first->setFocus();
        ASSERT_TRUE(test::waitUntil([first] { return first->hasFocus(); }));
        QTest::keyClick(first, Qt::Key_Down);
        EXPECT_TRUE(amountInput(window, 2)->hasFocus());
        amountInput(window, 2)->setFocus();
        QTest::keyClick(amountInput(window, 2), Qt::Key_Up);
        EXPECT_TRUE(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Up);
        EXPECT_TRUE(test::waitUntil([ok] { return ok->hasFocus(); }));
        window->findChild<QPushButton *>(u"cmdb_odustani"_s)->click();
    });
}

// ---- a VAT-book row split and written back, on both engines

class VatBookSplit : public test::EngineTest
{
};

TEST_P(VatBookSplit, a_row_s_stored_amounts_split_and_written_back_exactly)
{
    installTradeEntries();
    schema::TableRunSettings run;
    run.ScfgChecktableexist = 1;
    // The same year ends the table name PDVK2024 used in the queries below, so the two have to
    // change together.
    run.CompanyGod = 2024;
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE210"_s, QString(), run)); // PDVK2024
    core::Recordset book;
    // The condition matches no row; the recordset is opened only to add one.
    ASSERT_TRUE(
        book.open(db(), u"SELECT * FROM PDVK2024 WHERE 1 = 0"_s, {}, core::LockType::Optimistic));
    // The fields are initialised before the values are set, so the values below are the ones that
    // get stored.
    ASSERT_TRUE(book.addNew() && common::sy_util::InitRecordFields(book));
    ASSERT_TRUE(book.setValue(u"PDVK_2PDVOBR"_s, 0));
    ASSERT_TRUE(book.setValue(u"PDVK_2OSNNPO"_s, moneyValue(u"100.00")));
    ASSERT_TRUE(book.setValue(u"PDVK_2OSNNPO01"_s, moneyValue(u"60.002")));
    ASSERT_TRUE(book.setValue(u"PDVK_2OSNNPO02"_s, moneyValue(u"40.002")));
    ASSERT_TRUE(book.update()) << book.lastError().description.toStdString();

    const auto field = [](int kind) {
        return u"PDVK_2OSNNPO%1"_s.arg(kind, 2, 10, QLatin1Char('0'));
    };
    core::Recordset row;
    // There is no condition and no move to a row, so this relies on the row added above being the
    // only one in the table.
    ASSERT_TRUE(row.open(db(), u"SELECT * FROM PDVK2024"_s, {}, core::LockType::Optimistic));
    QVariantList arguments{row.value(u"PDVK_2OSNNPO"_s)};
    for (int kind = 1; kind <= NonTaxableKinds; ++kind)
        arguments << row.value(field(kind));
    // The stored amounts reach the dialog whole: 59 typed, 40.002 kept and 1 typed add up to
    // 100.002, which is the total to the cent.
    test::ModalDriver driver(u"pdv_e_r2"_s, [](QWidget *window) {
        ASSERT_TRUE(test::waitUntil([window] { return window->isVisible(); }));
        auto *third = window->findChild<common::NumberInput *>(u"tdbn_pdvk_2osnnpo03"_s);
        auto *first = window->findChild<common::NumberInput *>(u"tdbn_pdvk_2osnnpo01"_s);
        first->setFocus();
        first->selectAll();
        QTest::keyClicks(first, u"59"_s);
        third->setFocus();
        third->selectAll();
        QTest::keyClicks(third, u"1"_s);
        window->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
        if (window->isVisible()) {
            ADD_FAILURE() << "the split was refused";
            window->findChild<QPushButton *>(u"cmdb_odustani"_s)->click();
        }
    });
    const QVariantList split = core::EntryRegistry::instance()
                                   .callForResult({u"pdv_e_r2.Form_Init"_s, arguments})
                                   .toList();
    ASSERT_TRUE(driver.done());
    // Guards split.at() below, which must not be given an index past the end. Kinds run from 1 and
    // the list from 0, hence kind - 1.
    ASSERT_EQ(split.size(), NonTaxableKinds);
    for (int kind = 1; kind <= NonTaxableKinds; ++kind)
        ASSERT_TRUE(row.setValue(field(kind), split.at(kind - 1)));
    ASSERT_TRUE(row.update()) << row.lastError().description.toStdString();

    // A new recordset, so the values compared come from the database and not from what row still
    // holds.
    core::Recordset again;
    ASSERT_TRUE(again.open(db(), u"SELECT * FROM PDVK2024"_s));
    EXPECT_EQ(again.value(field(1)).value<Money>(), *money(u"59"));
    // The untouched amount is the telling one: cut to 40.00 it would still add up to 100.00 and be
    // accepted, so only this comparison would notice the lost 0.002.
    EXPECT_EQ(again.value(field(2)).value<Money>(), *money(u"40.002"));
    EXPECT_EQ(again.value(field(3)).value<Money>(), *money(u"1"));
    EXPECT_EQ(again.value(u"PDVK_2OSNNPO"_s).value<Money>(), *money(u"100"));
}

ZORVU_ENGINE_TESTS(VatBookSplit);
