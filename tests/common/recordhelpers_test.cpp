/*
 * Checks the helpers around editing a record: the refusals and questions that come before an edit,
 * the emptying of a new record, the copying of rows between databases and the completion of typed
 * text. The first tests need only TestServices, which records the messages shown and supplies
 * scripted answers. The RecordHelpersDb tests use small tables with a number K and a name NAZ on
 * both engines. They compare whole row lists in insertion order, so a row too many, too few or out
 * of place shows up.
 */
#include <common/engine/recordhelpers.h>
#include <common/forms/controlprops.h>
#include <common/forms/inputhelpers.h>
#include <core/engine/appinfo.h>
#include <core/engine/recordset.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// One helper call with its expected result and message. The call is kept as a function because the
// cases are built before the test body makes its services, and the call has to run after that.
struct RefusalCase
{
    const char *name;
    std::function<bool()> check;
    bool refuses;
    QString message; // empty: no message at all
};

class Refusals : public ::testing::TestWithParam<RefusalCase>
{
};

const QString Locked = u"Operacija nije dozvoljena! Slog je zaključan."_s;
const QString Cash = u"Operacija nije dozvoljena! Plaćanje definirano kao gotovina."_s;

// Sets the user type right before the check runs, so the type belongs to the running case. In the
// cash cases type 1 is refused and type 0 passes.
std::function<bool()> asUser(int type, std::function<bool()> check)
{
    return [type, check] {
        core::app().user.SessionUserType = type;
        return check();
    };
}

// Sets the posting setting right before the check: with 0 a record with a ledger link is refused,
// with 1 it passes.
std::function<bool()> withLedgerPosting(int trgfin, const QString &link)
{
    return [trgfin, link] {
        core::app().settings.DcfgTrgTrgfin = std::int16_t(trgfin);
        return sy_util::IsPostedToLedger(link);
    };
}

TEST_P(Refusals, refuse_with_their_message_or_pass_silently)
{
    // Must stand before the check, whose messages it records.
    test::TestServices services;
    const RefusalCase &c = GetParam();
    EXPECT_EQ(c.check(), c.refuses);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(services.messages().shown.empty());
    } else {
        // The size is asserted first because the next lines read element 0.
        ASSERT_EQ(services.messages().shown.size(), 1u);
        EXPECT_EQ(services.messages().shown[0].prompt, c.message);
        EXPECT_EQ(services.messages().shown[0].buttons, 48);
        EXPECT_EQ(services.messages().shown[0].title, core::programTitle());
    }
}

// CheckNoSourceDocument returns true when the edit may go on, so its cases negate it to fit
// "refuses". The last argument makes the case name part of the test name; the names must therefore
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"locked", [] { return sy_util::IsRecordLocked(1); }, true, Locked},
        RefusalCase{"open", [] { return sy_util::IsRecordLocked(0); }, false, {}},
        RefusalCase{"status2", [] { return sy_util::IsRecordLocked(2); }, false, {}},
        RefusalCase{
            "posted", withLedgerPosting(0, u"K1"_s), true,
            u"Operacija nije dozvoljena!\r\nIsprava je knjižena u financijsko knjigovodstvo."_s},
        RefusalCase{"posted_allowed", withLedgerPosting(1, u"K1"_s), false, {}},
        RefusalCase{"cash_user",
                    asUser(1, [] { return sy_util::IsCashPaymentRefused(u" gotovina "_s); }), true,
                    Cash},
        RefusalCase{"cash_admin",
                    asUser(0, [] { return sy_util::IsCashPaymentRefused(u"GOTOVINA"_s); }),
                    false,
                    {}},
        RefusalCase{"card_user",
                    asUser(1, [] { return sy_util::IsCardPaymentRefused(u"Kartica"_s); }), true,
                    u"Operacija nije dozvoljena! Plaćanje definirano kao kartica."_s},
        RefusalCase{"no_source", [] { return !sy_util::CheckNoSourceDocument(u""_s); }, false, {}},
        RefusalCase{
            "source", [] { return !sy_util::CheckNoSourceDocument(u"R-1"_s); }, true,
            u"\r\nDodavanje, ispravak ili brisanje nije dozvoljeno.\r\nPromjenu napraviti u "
            "izvornoj ispravi.\r\n"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InvoicedDocument, asks_only_for_a_set_link_and_refuses_unless_yes)
{
    test::TestServices services;
    EXPECT_FALSE(sy_util::ConfirmInvoicedDocumentEdit(u""_s));
    EXPECT_TRUE(services.messages().shown.empty());
    // The answers are used in order: No gives true, which means refused, and Yes gives false. The
    // empty link before them used up no answer, since it asked nothing.
    services.answer({core::ResultNo, core::ResultYes});
    EXPECT_TRUE(sy_util::ConfirmInvoicedDocumentEdit(u"F-7"_s));
    EXPECT_FALSE(sy_util::ConfirmInvoicedDocumentEdit(u"F-7"_s));
    ASSERT_EQ(services.messages().shown.size(), 2u);
    EXPECT_EQ(services.messages().shown[0].buttons, 68);
    EXPECT_TRUE(services.messages().shown[0].prompt.startsWith(u"Isprava je fakturirana!\r\n"_s));
}

TEST(RegisterDbSuffix, follows_the_register_setting_and_profile)
{
    test::TestServices services;
    auto &settings = core::app().settings;
    const struct
    {
        int reg, kor;
        // With the register setting at 0 the profile does not matter. With 1 the suffix is "DREG"
        // for profile 1 and "2" for profile 26.
        QString suffix;
    } cases[] = {{0, 26, u""_s}, {0, 1, u""_s}, {1, 1, u"DREG"_s}, {1, 26, u"2"_s}};
    for (const auto &c : cases) {
        settings.ScfgVorakdreg = std::int16_t(c.reg);
        settings.DcfgKor = std::int16_t(c.kor);
        EXPECT_EQ(sy_util::GetRegisterDbSuffix(), c.suffix) << c.reg << "/" << c.kor;
    }
}

TEST(InitRecordFields, empties_every_field_but_autoid)
{
    core::Recordset rs;
    rs.appendField(u"autoid"_s, core::FieldType::Integer);
    rs.appendField(u"D"_s, core::FieldType::Date);
    // The last argument makes this date required. It is given no value here, so what it holds
    // later comes from InitRecordFields.
    rs.appendField(u"DR"_s, core::FieldType::Date, 0, false);
    rs.appendField(u"T"_s, core::FieldType::Text, 10);
    rs.appendField(u"C"_s, core::FieldType::Currency);
    rs.appendField(u"N"_s, core::FieldType::SmallInt);
    ASSERT_TRUE(rs.openInMemory());
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(u"autoid"_s, 42));
    ASSERT_TRUE(rs.setValue(u"D"_s, QDate(2026, 1, 2)));
    ASSERT_TRUE(rs.setValue(u"T"_s, u"abc"_s));
    ASSERT_TRUE(rs.setValue(u"C"_s, u"12.5"_s));
    ASSERT_TRUE(rs.setValue(u"N"_s, 3));
    ASSERT_TRUE(sy_util::InitRecordFields(rs));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(rs.value(u"autoid"_s).toInt(), 42);
    EXPECT_TRUE(rs.isNull(u"D"_s));
    // A required date cannot be NULL: it takes the zero date, which stands for no date.
    EXPECT_EQ(rs.value(u"DR"_s).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(rs.value(u"T"_s), QVariant(u""_s));
    EXPECT_EQ(rs.money(u"C"_s), core::Money());
    // The null check tells a stored zero amount from an amount that was never set.
    EXPECT_FALSE(rs.isNull(u"C"_s));
    EXPECT_EQ(rs.value(u"N"_s).toInt(), 0);
}

TEST(OpenForms, only_forms_tagged_sys_leave_the_company_free_to_change)
{
    test::TestServices services;
    EXPECT_TRUE(sy_util::AreOnlySystemFormsOpen());
    QWidget panel;
    setControlTag(&panel, u"SYS"_s);
    panel.show();
    EXPECT_TRUE(sy_util::AreOnlySystemFormsOpen());
    {
        QWidget work;
        work.show();
        EXPECT_FALSE(sy_util::AreOnlySystemFormsOpen());
    }
    EXPECT_TRUE(sy_util::AreOnlySystemFormsOpen());
}

// ---- on both engines

class RecordHelpersDb : public test::EngineTest
{
protected:
    // Builds the table used in these tests. With uniqueK the key K gets a unique index named after
    // the table, for T1 "T11", which lets a copy fail part way.
    void makeTable(core::SyLibClsDataBase &database, const QString &name, bool uniqueK = false)
    {
        const core::TableStruct fields = {
            {u"AUTOID"_s, core::TypeCode::Integer, 0, core::FieldAttr::Required},
            {u"K"_s, core::TypeCode::Integer, 0, core::FieldAttr::Required},
            {u"NAZ"_s, core::TypeCode::Text, 30, core::FieldAttr::Required},
        };
        core::IndexStruct indexes;
        if (uniqueK)
            indexes.push_back({name + u"1"_s, u"K"_s, false, true});
        ASSERT_TRUE(database.DatabaseTable_Create(name, fields, indexes));
    }
    // AUTOID is left to the database, so its numbers follow the order of the insertions.
    static void insert(core::SyLibClsDataBase &database, const QString &table,
                       std::initializer_list<std::pair<int, QString>> rows)
    {
        for (const auto &[k, naz] : rows) {
            QSqlQuery q(database.Connection());
            ASSERT_TRUE(q.prepare(u"INSERT INTO "_s + table + u" (K, NAZ) VALUES (?, ?)"_s));
            q.addBindValue(k);
            q.addBindValue(naz);
            ASSERT_TRUE(q.exec());
        }
    }
    // Gives "K:NAZ" for each row by AUTOID, such as "1:a". A failed query gives an empty list.
    static QStringList rows(core::SyLibClsDataBase &database, const QString &table)
    {
        QStringList out;
        QSqlQuery q(database.Connection());
        q.exec(u"SELECT K, NAZ FROM "_s + table + u" ORDER BY AUTOID"_s);
        while (q.next())
            out << q.value(0).toString() + u':' + q.value(1).toString();
        return out;
    }
};

TEST_P(RecordHelpersDb, copy_rows_overwrites_in_mode_1_and_only_adds_otherwise)
{
    core::SyLibClsDataBase &target = otherDatabase();
    makeTable(db(), u"T1"_s);
    makeTable(target, u"T1"_s);
    insert(db(), u"T1"_s, {{1, u"a"_s}, {2, u"b"_s}, {3, u"c"_s}});
    // Rows are matched by position and not by key. In mode 1 the first three are overwritten and
    // the two left over, 6:v and 5:w, are gone afterwards.
    insert(target, u"T1"_s, {{9, u"x"_s}, {8, u"y"_s}, {7, u"z"_s}, {6, u"v"_s}, {5, u"w"_s}});
    const QString sql = u"SELECT * FROM T1 ORDER BY AUTOID"_s;
    QString error;
    ASSERT_TRUE(sy_util::CopyRows(sql, db(), target, 1, {}, &error)) << error.toStdString();
    EXPECT_EQ(rows(target, u"T1"_s), (QStringList{u"1:a"_s, u"2:b"_s, u"3:c"_s}));

    exec(target, u"DELETE FROM T1"_s);
    // In mode 0 the two rows present stay as they are, and only the third source row, which has no
    // counterpart, is added.
    insert(target, u"T1"_s, {{9, u"x"_s}, {8, u"y"_s}});
    ASSERT_TRUE(sy_util::CopyRows(sql, db(), target, 0, {}, &error)) << error.toStdString();
    EXPECT_EQ(rows(target, u"T1"_s), (QStringList{u"9:x"_s, u"8:y"_s, u"3:c"_s}));
}

TEST_P(RecordHelpersDb, copy_rows_failing_part_way_leaves_the_target_as_it_was)
{
    core::SyLibClsDataBase &target = otherDatabase();
    makeTable(db(), u"T1"_s);
    // The third source row repeats a key that the target holds unique.
    makeTable(target, u"T1"_s, true);
    insert(db(), u"T1"_s, {{1, u"a"_s}, {2, u"b"_s}, {1, u"c"_s}});
    // In mode 1 the row 9:x is the first to be overwritten, so finding it unchanged shows that the
    // steps before the failure were undone as well.
    insert(target, u"T1"_s, {{9, u"x"_s}});
    QString error;
    EXPECT_FALSE(
        sy_util::CopyRows(u"SELECT * FROM T1 ORDER BY AUTOID"_s, db(), target, 1, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows(target, u"T1"_s), (QStringList{u"9:x"_s}));
}

TEST_P(RecordHelpersDb, copy_single_row_adds_or_overwrites_by_mode)
{
    core::SyLibClsDataBase &target = otherDatabase();
    makeTable(db(), u"T1"_s);
    makeTable(target, u"T1"_s);
    insert(db(), u"T1"_s, {{1, u"a"_s}, {2, u"b"_s}});
    const QString sql = u"SELECT * FROM T1 ORDER BY AUTOID"_s;
    // Only the first row of the statement is copied, so 2:b never reaches the target.
    EXPECT_TRUE(sy_util::CopySingleRow(sql, db(), target, 0));
    EXPECT_EQ(rows(target, u"T1"_s), (QStringList{u"1:a"_s}));
    exec(db(), u"UPDATE T1 SET NAZ = 'q' WHERE K = 1"_s);
    // With a row already there mode 0 changes nothing and still returns true; mode 1 below
    // overwrites it.
    EXPECT_TRUE(sy_util::CopySingleRow(sql, db(), target, 0));
    EXPECT_EQ(rows(target, u"T1"_s), (QStringList{u"1:a"_s}));
    EXPECT_TRUE(sy_util::CopySingleRow(sql, db(), target, 1));
    EXPECT_EQ(rows(target, u"T1"_s), (QStringList{u"1:q"_s}));
}

TEST_P(RecordHelpersDb, completion_matches_typed_wildcards_literally_and_is_blind_to_case)
{
    makeTable(db(), u"MJ"_s);
    // Some rows are there as wrong answers: 1000 would match "10%" and axb would match "a_" if the
    // typed signs worked as wildcards. Ox must not come up for "O'".
    insert(db(), u"MJ"_s,
           {{1, u"Zagreb"_s},
            {2, u"1000"_s},
            {3, u"10%y"_s},
            {4, u"O'Hara"_s},
            {5, u"Ox"_s},
            {6, u"a_b"_s},
            {7, u"axb"_s},
            {8, u"c\\d"_s},
            {9, u"Žabno"_s},
            {10, u"šibenik"_s},
            {11, u"Čakovec"_s},
            {12, u"ćićarija"_s},
            {13, u"Đakovo"_s}});
    const QString sql = sy_util::AutoCompleteStatement(u"MJ"_s, u"NAZ"_s);
    const struct
    {
        QString typed, found;
    } cases[] = {
        {u"za"_s, u"Zagreb"_s},
        {u"10%"_s, u"10%y"_s},
        {u"%"_s, u""_s},
        {u"O'"_s, u"O'Hara"_s},
        {u"'"_s, u""_s},
        {u"a_"_s, u"a_b"_s},
        {u"_"_s, u""_s},
        {u"c\\"_s, u"c\\d"_s},
        {u""_s, u""_s},
        // Blind to case, the Croatian letters included, alike on both engines.
        {u"ZAG"_s, u"Zagreb"_s},
        {u"ža"_s, u"Žabno"_s},
        {u"ŠIB"_s, u"šibenik"_s},
        {u"čA"_s, u"Čakovec"_s},
        {u"ĆIĆ"_s, u"ćićarija"_s},
        {u"đ"_s, u"Đakovo"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sy_util::AutoCompleteLookup(db(), sql, u"NAZ"_s, c.typed), c.found)
            << c.typed.toStdString();
}

TEST_P(RecordHelpersDb, typing_completes_the_input_and_backspace_drops_the_tail)
{
    makeTable(db(), u"MJ"_s);
    insert(db(), u"MJ"_s, {{1, u"Zagreb"_s}});
    QLineEdit input;
    sy_util::EnableAutoComplete(&input, sy_util::AutoCompleteStatement(u"MJ"_s, u"NAZ"_s), u"NAZ"_s,
                                &db());
    // The input must be shown and focused before the keys are sent, as it would be for a user.
    input.show();
    input.setFocus();
    QTest::keyClicks(&input, u"Za"_s);
    EXPECT_EQ(input.text(), u"Zagreb"_s);
    // The part added by completion is selected, so the next typed letter replaces it.
    EXPECT_EQ(input.selectedText(), u"greb"_s);
    // Backspace removes the selected tail. The lookup must not run again on "Za", or the tail
    // would come straight back.
    QTest::keyClick(&input, Qt::Key_Backspace);
    EXPECT_EQ(input.text(), u"Za"_s);
    EXPECT_FALSE(input.hasSelectedText());
    EXPECT_EQ(sy_util::AutoCompleteSuppressed(), -1);

    // Za: the first in order is now Zadar; Tab accepts it with nothing selected.
    insert(db(), u"MJ"_s, {{2, u"Zadar"_s}});
    input.clear();
    QTest::keyClicks(&input, u"Za"_s);
    EXPECT_EQ(input.text(), u"Zadar"_s);
    EXPECT_EQ(input.selectedText(), u"dar"_s);
    // 9 is the character code of Tab. The cursor ends behind the five letters of Zadar.
    sy_util::AutoCompleteTextKey(9, &input);
    EXPECT_FALSE(input.hasSelectedText());
    EXPECT_EQ(input.cursorPosition(), 5);

    // A value put in by the program is left as it is.
    input.setText(u"Za"_s);
    EXPECT_EQ(input.text(), u"Za"_s);
}

ZORVU_ENGINE_TESTS(RecordHelpersDb);

} // namespace
