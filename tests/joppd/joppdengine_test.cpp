/*
 * Checks the JOPPD engine in two layers: the date label, the header rules and the page A box table
 * need no database, while the other tests work on real tables for forms, their rows and the
 * calculations that point at a form. The database tests follow one path: fill the tables through
 * the fixture, call an engine function, then read the tables back with plain SQL. Some drop a
 * table first so that the call fails, and then require the rows in the remaining tables to be
 * unchanged.
 */
#include "joppdfixture.h"

#include <joppd/engine/joppdcodelists.h>
#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pagea.h>

#include <core/engine/recordset.h>

#include <support/paramname.h>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;

namespace {

// The year is padded to two digits and the day to three, so a valid date gives five characters: 1
// February 2024 is day 31 + 1 = 32, hence 24032. The two 1 March cases differ by the leap day, 61
// against 60. An invalid date gives an empty label.
TEST(JoppdLabel, is_the_two_digit_year_and_the_day_of_the_year)
{
    struct Case
    {
        QDate date;
        QString label;
    };
    const Case cases[] = {{QDate(2024, 2, 1), u"24032"_s}, {QDate(2024, 12, 31), u"24366"_s},
                          {QDate(2024, 3, 1), u"24061"_s}, {QDate(2023, 3, 1), u"23060"_s},
                          {QDate(2009, 1, 1), u"09001"_s}, {QDate(), QString()}};
    for (const Case &c : cases)
        EXPECT_EQ(reportLabel(c.date), c.label) << c.date.toString().toStdString();
}

TEST(JoppdHeader, oib_needs_eleven_digits_and_its_control_digit)
{
    struct Case
    {
        QString oib;
        bool required;
        std::optional<QString> problem;
    };
    const QString length = u"OIB mora biti duljine 11 znakova!"_s;
    const QString wrong = u"OIB nije točno upisan!"_s;
    // The number is trimmed first, so blanks alone count as not entered and pass when it is
    // optional, while ten digits fail even then. 12345678901 has the right length, but its first
    // ten digits call for a final 3. In 6943515153A the letter stands where the right digit is 0,
    // so counting it as 0 would satisfy the sum; only a separate test for digits refuses it.
    const Case cases[] = {
        {QString(), true, length},
        {u"   "_s, false, std::nullopt},
        {u"6943515153"_s, false, length},
        {u"12345678901"_s, true, wrong},
        {u"69435151530"_s, true, std::nullopt},
        {u" 69435151530 "_s, true, std::nullopt},
        // Letters count as 0 in the control digit; they must still be refused.
        {u"6943515153A"_s, true, wrong},
        {u"A9435151530"_s, true, wrong},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oibProblem(c.oib, c.required), c.problem) << c.oib.toStdString();

    // A party whose only name is a surname passes, and clearing it leaves no name at all. The
    // first flag chooses the wording, true for the payer and false for the company. The prefix
    // goes in front of the field name, p_ plus naz, which tells a caller the input to point at.
    const HeaderParty onlySurname{u"69435151530"_s, {},           {},         u"Horvat"_s,
                                  u"Zagreb"_s,      u"Ilica 1"_s, u"a@b.hr"_s};
    EXPECT_EQ(validateHeaderParty(onlySurname, false, true, u"p_"_s), std::nullopt);
    HeaderParty noName = onlySurname;
    noName.pre.clear();
    const auto payer = validateHeaderParty(noName, true, true, u"p_"_s);
    ASSERT_TRUE(payer);
    EXPECT_EQ(payer->field, u"p_naz"_s);
    EXPECT_EQ(payer->message, u"Naziv ili ime i prezime obveznika plaćanja mora biti upisan!"_s);
    HeaderParty noMail = onlySurname;
    noMail.mail.clear();
    EXPECT_EQ(validateHeaderParty(noMail, false, true, u"p_"_s)->message,
              u"Elektronička adresa tvrtke mora biti upisana!"_s);
    // The code is compared as a whole: 13 counts but neither 1 nor 14 does.
    EXPECT_TRUE(submitterNamesPayer(u"7"_s));
    EXPECT_TRUE(submitterNamesPayer(u"13"_s));
    EXPECT_FALSE(submitterNamesPayer(u"1"_s));
    EXPECT_FALSE(submitterNamesPayer(u"14"_s));
}

TEST(JoppdPageA, has_the_42_boxes_and_the_total_first)
{
    // An assertion rather than an expectation, because the lines below need the first entry and
    // the one at index 40 to exist.
    ASSERT_EQ(pageABoxes().size(), 42u);
    EXPECT_EQ(pageABoxes().front().field, PageATotalField);
    EXPECT_EQ(pageABoxes().front().inputName(), u"tdbn_joppdzobr_porpri_p1"_s);
    EXPECT_TRUE(pageABoxes().at(40).count);
    EXPECT_EQ(pageABoxes().at(40).field, u"JOPPDZOBR_X_P1"_s);
}

class JoppdEngineTest : public test::JoppdTest
{
};

TEST_P(JoppdEngineTest, identifiers_take_letters_only_for_corrections_and_supplements)
{
    const QString label = u"24032"_s;
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addForm(u"240324"_s, QDate(2024, 2, 1), u"4"_s);
    // A failed query and a day with no identifier left are different results. The question mark
    // replaces a failed one: it equals neither the empty optional nor an identifier, so an error
    // cannot pass as "none free".
    const auto next = [&](const QString &kind) {
        const auto ident = freeIdentifier(db(), Year, label, kind);
        EXPECT_TRUE(ident);
        return ident ? ident.value() : std::optional<QString>(u"?"_s);
    };
    // For kinds 1 and 4 the label plus the kind is the single possible identifier, so a stored
    // form leaves nothing for that day. Kind 8 is unused and gives 24032 followed by 8.
    EXPECT_EQ(next(u"1"_s), std::nullopt);
    EXPECT_EQ(next(u"4"_s), std::nullopt);
    EXPECT_EQ(next(u"8"_s), std::optional<QString>(u"240328"_s));
    // Each identifier is stored as soon as it is handed out, which forces the next call onward:
    // the plain one first, then a, then b.
    for (const char *expected : {"240322", "240322a", "240322b"}) {
        const auto ident = next(u"2"_s);
        ASSERT_EQ(ident, std::optional<QString>(QString::fromLatin1(expected)));
        addForm(*ident, QDate(2024, 2, 1), u"2"_s);
    }
    // The letters a and b are already used above, hence the skip of two. Once the rest are stored
    // as well kind 2 has run out, while kind 3 is counted separately and still starts without a
    // letter.
    for (const QChar letter : QStringView(IdentLetters).mid(2))
        addForm(u"240322"_s + letter, QDate(2024, 2, 1), u"2"_s);
    EXPECT_EQ(next(u"2"_s), std::nullopt);
    EXPECT_EQ(next(u"3"_s), std::optional<QString>(u"240323"_s));
}

TEST_P(JoppdEngineTest, delete_clears_only_its_own_calculation_link)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s, u"PLA/5"_s);
    addForm(u"240331"_s, QDate(2024, 2, 2), u"1"_s, u"PNL/1-999999"_s);
    addForm(u"240341"_s, QDate(2024, 2, 3), u"1"_s);
    // Every form gets two rows and a link in both calculation tables, so a delete that reaches too
    // far shows up in a row or link of another form.
    for (const char *ident : {"240321", "240331", "240341"}) {
        addRow(QString::fromLatin1(ident), 1, u"69435151530"_s);
        addRow(QString::fromLatin1(ident), 2, u"69435151530"_s);
        addLink(u"ODOPAR"_s, QString::fromLatin1(ident), QString::fromLatin1(ident));
        addLink(u"ODUPAR"_s, QString::fromLatin1(ident), QString::fromLatin1(ident));
    }
    // The calculation text decides which link is cleared. PLA/5 empties the ODOPAR link of 240321
    // but leaves the ODUPAR link of the same form alone, and PNL/1-999999 touches neither of these
    // tables.
    ASSERT_TRUE(deleteForm(db(), Year, u"240321"_s, u"PLA/5"_s));
    ASSERT_TRUE(deleteForm(db(), Year, u"240331"_s, u"PNL/1-999999"_s));
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s), QStringList{u"240341"_s});
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_IDENT FROM JOPPDPOBR2024 ORDER BY JOPPDPOBR_POZ"_s),
              (QStringList{u"240341"_s, u"240341"_s}));
    // The calculation's own row survives the delete; only the identifier in it is emptied.
    EXPECT_EQ(rows(u"SELECT ODOPAR_JOPPD FROM ODOPAR ORDER BY ODOPAR_RBR"_s),
              (QStringList{QString(), u"240331"_s, u"240341"_s}));
    EXPECT_EQ(rows(u"SELECT ODUPAR_JOPPD FROM ODUPAR ORDER BY ODUPAR_RBR"_s),
              (QStringList{u"240321"_s, u"240331"_s, u"240341"_s}));
}

TEST_P(JoppdEngineTest, a_failed_delete_keeps_every_row)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s, u"PLA/5"_s);
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addLink(u"ODOPAR"_s, u"1"_s, u"240321"_s);
    // Without the header table the delete cannot finish. Whatever it did to the link and the page
    // B row before failing must be undone, or a calculation would lose its form while the form's
    // rows remained.
    exec(db(), u"DROP TABLE JOPPDZOBR2024"_s);
    EXPECT_FALSE(deleteForm(db(), Year, u"240321"_s, u"PLA/5"_s));
    EXPECT_EQ(rows(u"SELECT ODOPAR_JOPPD FROM ODOPAR"_s), QStringList{u"240321"_s});
    EXPECT_EQ(count(db(), u"JOPPDPOBR2024"_s), 1);
}

TEST_P(JoppdEngineTest, a_cancelling_clone_keeps_recipients_and_zeroes_amounts)
{
    addForm(u"240751"_s, QDate(2024, 3, 15), u"1"_s, u"PLA/1"_s);
    addRow(u"240751"_s, 1, u"69435151530"_s);
    addRow(u"240751"_s, 2, u"12345678903"_s);
    core::Recordset forms;
    ASSERT_TRUE(forms.open(db(), formsStatement(Year), {}, core::LockType::Optimistic,
                           core::Fetch::AsNeeded));
    // 15 March 2024 is day 31 + 29 + 15 = 75, so the label is 24075, and kind 2 makes the
    // identifier 240752. The last argument of the call below asks for a cancelling copy.
    const NewForm target{QDate(2024, 3, 15), u"24075"_s, u"2"_s, u"240752"_s};
    ASSERT_TRUE(cloneForm(db(), forms, Year, u"240751"_s, target, true));
    // After the call the open list stands on the new header, so a window showing it can go
    // straight to the copy.
    EXPECT_EQ(forms.text(u"JOPPDZOBR_IDENT"_s), u"240752"_s);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_VRSIZV, JOPPDZOBR_RBOBR, JOPPDZOBR_STA, JOPPDZOBR_USR, "
                   "JOPPDZOBR_PODIZV_OZNPOD FROM JOPPDZOBR2024 WHERE JOPPDZOBR_IDENT = '240752'"_s),
              QStringList{u"2|PLA/1|0|ana|4"_s});
    const QStringList cloned =
        rows(u"SELECT JOPPDPOBR_POZ, JOPPDPOBR_OIBDJE, JOPPDPOBR_OZNSPO, JOPPDPOBR_SATIRADA, "
             "JOPPDPOBR_PRIMITAK, JOPPDPOBR_POREZ, JOPPDPOBR_IZNNPR, JOPPDPOBR_OZNNPR, "
             "JOPPDPOBR_OZNNIO FROM JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT = '240752' "
             "ORDER BY JOPPDPOBR_POZ"_s);
    ASSERT_EQ(cloned.size(), 2);
    // Columns 3 to 6 are the hours and amounts, which must be zero, and columns 7 and 8 are codes
    // that become the text 0. Position, recipient and column 2 are carried over. Numbers are
    // compared as numbers, so their decimals in the text do not matter.
    for (int i = 0; i < 2; ++i) {
        const QStringList f = cloned.at(i).split(u'|');
        EXPECT_EQ(f.at(0).toDouble(), i + 1);
        EXPECT_EQ(f.at(1), i == 0 ? u"69435151530"_s : u"12345678903"_s);
        EXPECT_EQ(f.at(2), u"0001"_s);
        for (int amount = 3; amount <= 6; ++amount)
            EXPECT_EQ(f.at(amount).toDouble(), 0.0) << cloned.at(i).toStdString();
        EXPECT_EQ(f.at(7), u"0"_s);
        EXPECT_EQ(f.at(8), u"0"_s);
    }
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_RAZRADOD FROM JOPPDPOBR2024 WHERE "
                   "JOPPDPOBR_IDENT = '240752'"_s)
                  .size(),
              2);
    // Read through a recordset to get a real date, independent of how a database writes dates as
    // text. The period is kept by the copy, unlike the amounts.
    core::Recordset period;
    ASSERT_TRUE(period.open(db(), u"SELECT JOPPDPOBR_RAZRADOD FROM JOPPDPOBR2024 WHERE "
                                  "JOPPDPOBR_IDENT = '240752'"_s));
    EXPECT_EQ(period.value(0).toDate(), QDate(2024, 3, 1));
}

TEST_P(JoppdEngineTest, a_failed_clone_leaves_no_header_behind)
{
    addForm(u"240751"_s, QDate(2024, 3, 15), u"1"_s);
    core::Recordset forms;
    ASSERT_TRUE(forms.open(db(), formsStatement(Year), {}, core::LockType::Optimistic,
                           core::Fetch::AsNeeded));
    // The header is written first; the page B copy then fails.
    exec(db(), u"DROP TABLE JOPPDPOBR2024"_s);
    const NewForm target{QDate(2024, 3, 15), u"24075"_s, u"1"_s, u"240752"_s};
    EXPECT_FALSE(cloneForm(db(), forms, Year, u"240751"_s, target, false));
    // The header already written has to disappear both from the table and from the open list;
    // otherwise the window would show a form without rows.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s), QStringList{u"240751"_s});
    EXPECT_EQ(forms.recordCount(), 1);
}

TEST_P(JoppdEngineTest, a_clone_into_next_year_makes_that_years_tables)
{
    addForm(u"240751"_s, QDate(2024, 3, 15), u"1"_s);
    addRow(u"240751"_s, 1, u"69435151530"_s);
    ASSERT_FALSE(db().DatabaseTable_Exist(u"JOPPDZOBR2025"_s));
    core::Recordset forms;
    ASSERT_TRUE(forms.open(db(), formsStatement(Year), {}, core::LockType::Optimistic,
                           core::Fetch::AsNeeded));
    // The target date decides the year of the tables: 10 January 2025 writes to the 2025 pair,
    // which the call has to create. The open list belongs to 2024 and therefore still has one form
    // afterwards.
    const NewForm target{QDate(2025, 1, 10), u"25010"_s, u"1"_s, u"250101"_s};
    ASSERT_TRUE(cloneForm(db(), forms, Year, u"240751"_s, target, false));
    EXPECT_EQ(forms.recordCount(), 1);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT, JOPPDZOBR_OZNIZV FROM JOPPDZOBR2025"_s),
              QStringList{u"250101|25010"_s});
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_IDENT, JOPPDPOBR_PRIMITAK FROM JOPPDPOBR2025"_s).size(), 1);
    EXPECT_EQ(clonedIntoYearText(2025),
              u"JOPPD obrazac kloniran je u evidenciju JOPPD obrazaca za 2025 godinu"_s);
}

TEST_P(JoppdEngineTest, an_identifier_change_moves_rows_and_all_five_links)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addForm(u"240322a"_s, QDate(2024, 2, 1), u"2"_s);
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240322a"_s, 1, u"69435151530"_s);
    for (const CalculationLink &link : calculationLinks())
        addLink(link.table, u"1"_s, u"240321"_s);
    std::vector<int> shown;
    const auto moved =
        changeIdentifier(db(), Year, {u"240321"_s, QDate(2024, 2, 3), u"24034"_s, u"1"_s},
                         [&shown](int percent) { shown.push_back(percent); });
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved.value());
    // Seven steps, the header, page B and five link tables, each reported as a rounded share: 1/7
    // is 14, 2/7 is 29, up to 100. Another link table changes this list.
    EXPECT_EQ(shown, (std::vector<int>{14, 29, 43, 57, 71, 86, 100}));
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_OZNIZV, JOPPDZOBR_VRSIZV FROM JOPPDZOBR2024 WHERE "
                   "JOPPDZOBR_IDENT = '240341'"_s),
              QStringList{u"24034|1"_s});
    EXPECT_EQ(count(db(), u"JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT = '240341'"_s), 1);
    for (const CalculationLink &link : calculationLinks())
        EXPECT_EQ(rows(u"SELECT "_s + link.field + u" FROM "_s + link.table),
                  QStringList{u"240341"_s})
            << link.table.toStdString();

    // The letter is not carried along: the new day has no form of kind 2 yet, so 240322a becomes
    // plain 240342. The progress callback is left out here, as it is optional.
    const auto lettered =
        changeIdentifier(db(), Year, {u"240322a"_s, QDate(2024, 2, 3), u"24034"_s, u"2"_s});
    ASSERT_TRUE(lettered);
    EXPECT_TRUE(lettered.value());
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024 ORDER BY JOPPDZOBR_IDENT"_s),
              (QStringList{u"240341"_s, u"240342"_s}));
    EXPECT_EQ(count(db(), u"JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT = '240342'"_s), 1);

    // An unknown identifier is not an error: the call succeeds and answers false, meaning nothing
    // was moved.
    const auto missing =
        changeIdentifier(db(), Year, {u"240999"_s, QDate(2024, 2, 5), u"24036"_s, u"1"_s});
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.value());
    EXPECT_EQ(identChangedText(u"240321 "_s, u"240341"_s),
              u"Identifikator obrasca 240321 promjenjen je u 240341"_s);
}

TEST_P(JoppdEngineTest, a_failed_identifier_change_keeps_every_table)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addLink(u"ODOPAR"_s, u"1"_s, u"240321"_s);
    // The change also has to update this link table, so dropping it makes the call fail, and the
    // ODOPAR link must still name the old identifier.
    exec(db(), u"DROP TABLE OTPADOBRPAR"_s);
    EXPECT_FALSE(
        changeIdentifier(db(), Year, {u"240321"_s, QDate(2024, 2, 3), u"24034"_s, u"1"_s}));
    EXPECT_EQ(rows(u"SELECT ODOPAR_JOPPD FROM ODOPAR"_s), QStringList{u"240321"_s});
}

TEST_P(JoppdEngineTest, codes_are_compared_as_each_list_keeps_them)
{
    // A failed lookup also returns false, which alone would look like a free code, so the
    // expectation inside reports it separately.
    const auto taken = [&](const char *table, const QString &code) {
        const auto found = codeTaken(db(), *codeListMember(QString::fromLatin1(table)), code);
        EXPECT_TRUE(found);
        return found && found.value();
    };
    EXPECT_TRUE(taken("JOPPDTSPO", u"0001-0019"_s));
    EXPECT_FALSE(taken("JOPPDTSPO", u"9999"_s));
    EXPECT_TRUE(taken("JOPPDTPIZ", u"3"_s));
    EXPECT_FALSE(taken("JOPPDTPIZ", u"99"_s));
    EXPECT_TRUE(taken("JOPPDTNPR", u"01"_s));
    EXPECT_TRUE(taken("JOPPDTNIO", u"7"_s));
}

TEST_P(JoppdEngineTest, refresh_renews_only_the_chosen_lists_and_keeps_the_table_check)
{
    // The refresh must hand this setting back as it found it. It is set to 0 beforehand and
    // checked after both a partial and a full refresh.
    services().services().settings.ScfgChecktableexist = 0;
    for (const CodeListMember &m : codeListMembers())
        run(u"DELETE FROM "_s + m.table);
    // A row of the user's own in a list that is not chosen: the count of 1 below shows that the
    // list was neither emptied nor filled.
    run(u"INSERT INTO JOPPDTNIO (JOPPDTNIO_SIF, JOPPDTNIO_NAZ) VALUES ('9', 'Moj')"_s);
    ASSERT_TRUE(refreshCodeLists(db(), {u"JOPPDTPOD"_s}));
    EXPECT_EQ(count(db(), u"JOPPDTPOD"_s), 244);
    EXPECT_EQ(count(db(), u"JOPPDTPIZ"_s), 0);
    EXPECT_EQ(count(db(), u"JOPPDTNIO"_s), 1);
    EXPECT_EQ(services().services().settings.ScfgChecktableexist, 0);

    QStringList all;
    for (const CodeListMember &m : codeListMembers())
        all << m.table;
    ASSERT_TRUE(refreshCodeLists(db(), all));
    // Row counts in the order of codeListMembers(), so a list that is added or moved there needs
    // the same change here.
    const int expected[] = {14, 110, 244, 75, 8};
    for (std::size_t i = 0; i < codeListMembers().size(); ++i)
        EXPECT_EQ(count(db(), codeListMembers().at(i).table), expected[i]);
    EXPECT_EQ(services().services().settings.ScfgChecktableexist, 0);
}

// Value-parameterized tests run only once their suite is instantiated, so the suite has to be
// named here after its tests.
ZORVU_ENGINE_TESTS(JoppdEngineTest);

} // namespace
