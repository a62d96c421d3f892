/*
 * Runs the partner engine functions against database tables and checks what they return and which
 * rows they leave. Every database test first makes its tables with make or makeLedger, then
 * inserts partners, ledger lines or code list rows through the fixture helpers, calls the engine
 * and reads the outcome back by SQL or recordset. The list filters go through listed, which turns
 * a query into the codes it yields, in order. The rule that maps an account to a partner kind is
 * checked on its own, without a database.
 */
#include "partnersfixture.h"

#include <partners/engine/codelistitem.h>
#include <partners/engine/partnerbatch.h>
#include <partners/engine/partnerlist.h>

#include <core/engine/recordset.h>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

class PartnerEngineTest : public test::PartnersTest
{
protected:
    // The codes the list statement gives for the query, in its order.
    QStringList listed(const PartnerListQuery &query)
    {
        // The statement is opened as it comes, with its bound values beside it. Nothing is sorted
        // or filtered here, so the order the tests compare is the one the database gave.
        const BoundStatement statement = PartnerListStatement(db().dialect(), query);
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), statement.sql, statement.values, core::LockType::Optimistic,
                            core::Fetch::AsNeeded))
            << statement.sql.toStdString() << rs.lastError().description.toStdString();
        QStringList codes;
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
            codes << rs.text(u"PART_SIF"_s);
        return codes;
    }
};

TEST_P(PartnerEngineTest, the_name_filter_is_bound_and_case_blind_in_name_and_description)
{
    make({"TABLE103"});
    partner(u"1"_s, u"ABC d.o.o."_s);
    partner(u"2"_s, u"Other"_s, 1, 0, u"xabcx"_s);
    partner(u"3"_s, u"Beta"_s);
    partner(u"4"_s, u"ČAKOVEC d.o.o."_s);
    partner(u"5"_s, u"50% popusta"_s);
    // abc finds 1 by its name and 2 by its description. čak against ČAKOVEC needs case folding
    // beyond ASCII. The quote in O'Brien would break the SQL if it were pasted in. % and _ must
    // count as plain characters: as LIKE wildcards either would match all these names, but only
    // partner 5 holds a percent sign and none holds an underscore.
    const struct
    {
        QString typed;
        QStringList codes;
    } cases[] = {
        {u"abc"_s, {u"1"_s, u"2"_s}},
        {u"čak"_s, {u"4"_s}},
        {u"O'Brien"_s, {}},
        {u"%"_s, {u"5"_s}},
        {u"_"_s, {}},
        {QString(), {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed({.name = c.typed}), c.codes) << c.typed.toStdString();
}

TEST_P(PartnerEngineTest, kind_and_activity_filters_and_the_order_of_codes)
{
    make({"TABLE103"});
    partner(u"9"_s, u"a"_s, 1, 0);
    partner(u"10"_s, u"b"_s, 2, 1);
    partner(u"11"_s, u"c"_s, 0, 5);
    partner(u"12"_s, u"d"_s, 1, QVariant());
    // Partner 12 is left out of these updates, so the waste filter also meets a row where the
    // field was not set.
    run(u"UPDATE PART SET PART_OTPAD_PARSTR = 0 WHERE PART_SIF = '9'"_s);
    run(u"UPDATE PART SET PART_OTPAD_PARSTR = 1 WHERE PART_SIF = '10'"_s);
    run(u"UPDATE PART SET PART_OTPAD_PARSTR = 2 WHERE PART_SIF = '11'"_s);

    EXPECT_EQ(listed({.kindEntry = 1}), (QStringList{u"12"_s, u"9"_s}));
    EXPECT_EQ(listed({.kindEntry = 2}), QStringList{u"10"_s});
    EXPECT_EQ(listed({}), (QStringList{u"10"_s, u"11"_s, u"12"_s, u"9"_s}))
        << "a kind-0 partner only under <Svi>, codes as text";
    // With wasteKinds the entry is matched against PART_OTPAD_PARSTR instead of PART_VRS. Entry 1
    // takes 9 with 0, 10 with 1 and the unset 12; entry 2 takes 11 with 2, although its PART_VRS
    // is 0.
    EXPECT_EQ(listed({.kindEntry = 1, .wasteKinds = true}),
              (QStringList{u"10"_s, u"12"_s, u"9"_s}));
    EXPECT_EQ(listed({.kindEntry = 2, .wasteKinds = true}), QStringList{u"11"_s});
    // Of the values stored here only 1 means inactive: 9 with 0, 11 with 5 and 12 with null all
    // count as active.
    EXPECT_EQ(listed({.activity = PartnerActivity::Active}),
              (QStringList{u"11"_s, u"12"_s, u"9"_s}));
    EXPECT_EQ(listed({.activity = PartnerActivity::Inactive}), QStringList{u"10"_s});
    EXPECT_EQ(listed({.numericCodes = true}), (QStringList{u"9"_s, u"10"_s, u"11"_s, u"12"_s}));
    EXPECT_EQ(listed({.numericCodes = true, .descending = true}),
              (QStringList{u"12"_s, u"11"_s, u"10"_s, u"9"_s}));
}

TEST_P(PartnerEngineTest, a_partner_in_the_ledger_or_stock_documents_is_in_use)
{
    makeLedger({"TABLE241"});
    account(u"1200"_s, 1);
    // The inner EXPECT_TRUE separates a failed lookup from a plain no. Without it an SQL error
    // would slip through the EXPECT_FALSE checks below.
    const auto stock = [&](const QString &code) {
        const core::Result<bool> r = PartnerHasStockDocuments(db(), Year, code);
        EXPECT_TRUE(r);
        return r && r.value();
    };
    EXPECT_FALSE(stock(u"P1"_s));
    run(u"INSERT INTO ZDOK2024 (ZDOK_JED, ZDOK_ISP, ZDOK_RBR, ZDOK_DAT, ZDOK_PAR) "
        "VALUES ('1', 'PRI', 1, '2024-01-02', 'P1')"_s);
    EXPECT_TRUE(stock(u"P1"_s));
    EXPECT_FALSE(stock(u"P2"_s));
    // This tests the Result itself, not the value in it. A caller that took the failure for "not
    // in use" could go on to delete a partner that has documents.
    EXPECT_FALSE(PartnerHasStockDocuments(db(), 1990, u"P1"_s)) << "a missing table is a failure";
}

TEST_P(PartnerEngineTest, deleting_takes_accounts_and_addresses_and_keeps_vehicles_and_notes)
{
    make({"TABLE103", "TABLE167", "TABLE131", "TABLE118", "TABLE138"});
    partner(u"P1"_s);
    partner(u"P2"_s);
    // Both partners get the same dependent rows, so a delete not limited to the current code would
    // also take those of P2 and fail the checks.
    for (const char *code : {"P1", "P2"}) {
        const QString p = QString::fromLatin1(code);
        run(u"INSERT INTO DZRN (DZRN_PAR) VALUES (?)"_s, {p});
        run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES (?, '001')"_s, {p});
    }
    run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_PAR) VALUES ('V1', 'P1')"_s);
    run(u"INSERT INTO DBIL (DBIL_SIF, DBIL_PAR) VALUES ('N1', 'P1')"_s);
    core::Recordset list;
    ASSERT_TRUE(
        list.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s, {}, core::LockType::Optimistic));
    // DeletePartner works on the current row of the recordset, here P1, the first in code order.
    list.moveFirst();
    ASSERT_TRUE(DeletePartner(list));
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART"_s), QStringList{u"P2"_s});
    EXPECT_EQ(rows(u"SELECT DZRN_PAR FROM DZRN"_s), QStringList{u"P2"_s});
    EXPECT_EQ(rows(u"SELECT DAOT_PAR FROM DAOT"_s), QStringList{u"P2"_s});
    EXPECT_EQ(count(db(), u"DVPS"_s), 1);
    EXPECT_EQ(count(db(), u"DBIL"_s), 1);

    // A row another user changed meanwhile: nothing of the partner goes.
    list.moveFirst();
    // The update goes past the open recordset, so list still holds the old PART_NAZ and the
    // optimistic lock has a difference to refuse.
    run(u"UPDATE PART SET PART_NAZ = 'changed' WHERE PART_SIF = 'P2'"_s);
    EXPECT_FALSE(DeletePartner(list));
    EXPECT_EQ(count(db(), u"DZRN"_s), 1);
    EXPECT_EQ(count(db(), u"DAOT"_s), 1);
    EXPECT_EQ(count(db(), u"PART"_s), 1);
}

TEST_P(PartnerEngineTest, a_status_change_takes_the_code_range_as_text_and_the_old_status)
{
    make({"TABLE103"});
    for (const char *code : {"1", "10", "199", "3", "20", "15"})
        partner(QString::fromLatin1(code));
    run(u"UPDATE PART SET PART_NSTA = 'napomena'"_s);
    run(u"UPDATE PART SET PART_ISTA = 'O' WHERE PART_SIF = '15'"_s);
    EXPECT_EQ(StatusOfEntry(u"P - Predopomena"_s), u"P"_s);
    EXPECT_EQ(StatusOfEntry(QString()), QString());
    // The fields are lower code, upper code, old status, new status and date. As text the range 1
    // to 2 holds 1, 10, 15 and 199, while 20 sorts after 2. Partner 15 has status O and the change
    // asks for an empty old one, so three are left.
    const core::Result<int> changed =
        ChangePartnerStatus(db(), {u"1"_s, u"2"_s, QString(), u"P"_s, QDate(2024, 3, 1)});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed.value(), 3);
    core::Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s));
    QStringList seen;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        seen << rs.text(u"PART_SIF"_s) + u':' + rs.text(u"PART_ISTA"_s) + u':' +
                    rs.value(u"PART_DSTA"_s).toDate().toString(u"dd.MM.yyyy"_s) + u':' +
                    rs.text(u"PART_NSTA"_s);
    // Each entry reads code, status, date and note. The note survives the change, and a partner
    // left alone keeps an empty date.
    EXPECT_EQ(seen, (QStringList{u"1:P:01.03.2024:napomena"_s, u"10:P:01.03.2024:napomena"_s,
                                 u"15:O::napomena"_s, u"199:P:01.03.2024:napomena"_s,
                                 u"20:::napomena"_s, u"3:::napomena"_s}));
    // An empty lower code starts at the lowest code; an empty upper code matches nobody.
    const core::Result<int> lowest =
        ChangePartnerStatus(db(), {QString(), u"10"_s, u"P"_s, u"O"_s, QDate(2024, 4, 1)});
    ASSERT_TRUE(lowest);
    EXPECT_EQ(lowest.value(), 2);
    // Partner 199 still has status P here, so only the empty upper code can explain the zero.
    const core::Result<int> none =
        ChangePartnerStatus(db(), {QString(), QString(), u"P"_s, QString(), QDate(2024, 4, 1)});
    ASSERT_TRUE(none);
    EXPECT_EQ(none.value(), 0);
}

TEST_P(PartnerEngineTest, the_kind_comes_from_the_accounts_of_the_years_read)
{
    makeLedger();
    make({});
    schema::TableRunSettings settings;
    settings.CompanyGod = Year;
    // These two ledgers are made by hand so that one lies inside the years read with 5 and the
    // other outside.
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE202"_s, u"FPGP2020"_s, settings));
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE202"_s, u"FPGP2018"_s, settings));
    partner(u"A"_s, {}, 1);
    partner(u"B"_s, {}, 0);
    partner(u"C"_s, {}, 0);
    partner(u"D"_s, {}, 0);
    partner(u"E"_s, {}, 2);
    // A has an account of each side, in different years, and so ends at 0. The account 12 of D is
    // too short to say anything, and D keeps its stored 0.
    line(2024, u"A"_s, u"1200"_s, 1, 0);
    line(2020, u"A"_s, u"2200"_s, 1, 0);
    line(2023, u"B"_s, u"1201"_s, 1, 0);
    line(2024, u"C"_s, u"2201"_s, 1, 0);
    line(2024, u"D"_s, u"12"_s, 1, 0);
    line(2018, u"E"_s, u"1200"_s, 1, 0); // six years back: not read with 5
    std::vector<int> progress;
    // Reading 2018 would turn E from 2 into 1. That it stays 2 shows both the limit on the years
    // and that a partner with nothing found keeps its stored kind.
    ASSERT_TRUE(UpdatePartnerKinds(db(), Year, 5, [&](int p) { progress.push_back(p); }));
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_VRS FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"A|0"_s, u"B|1"_s, u"C|2"_s, u"D|0"_s, u"E|2"_s}));
    EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 100}));
    // Without 2020 the account 2200 of A drops out and 1200 alone gives 1. KindAfterAccount never
    // leaves 0, so the stored 0 cannot have been the starting point of this run.
    ASSERT_TRUE(UpdatePartnerKinds(db(), Year, 0));
    EXPECT_EQ(rows(u"SELECT PART_VRS FROM PART WHERE PART_SIF = 'A'"_s), QStringList{u"1"_s})
        << "the working year alone";
}

TEST(PartnerKind, accounts_move_the_found_kind)
{
    // found is the kind so far: -1 for nothing yet, 1 or 2 for one side, 0 for both. An account of
    // the other side turns 1 or 2 into 0, as 2 with 1209 does, and 0 stays 0. Accounts such as 12,
    // 4000 or an empty one return found as it was.
    const struct
    {
        int found;
        const char16_t *account;
        int kind;
    } cases[] = {{-1, u"1200", 1}, {2, u"1209", 0}, {1, u"120", 1},  {0, u"1200", 0},
                 {-1, u"2200", 2}, {1, u"2201", 0}, {2, u"220", 2},  {-1, u"12", -1},
                 {1, u"4000", 1},  {-1, u"", -1},   {2, u"1300", 2}, {-1, u"022", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(KindAfterAccount(c.found, QString::fromUtf16(c.account)), c.kind)
            << c.found << " " << QString::fromUtf16(c.account).toStdString();
}

TEST_P(PartnerEngineTest, a_code_list_item_needs_code_and_name_and_a_free_code_in_its_kind)
{
    make({"TABLE166"});
    run(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF, DSIF_NAZ) VALUES ('PART_GRU', 'A', 'a')"_s);
    // Codes compare trimmed and without case, so " a " collides with the stored A, but only within
    // one kind: A is still free under PNAL. Blanks alone count as a missing code or name.
    const struct
    {
        CodeListItem item;
        // A taken code matters only when adding; an edit finds its own row under the same code and
        // must pass.
        bool adding;
        QString message;
    } cases[] = {
        {{u"PART_GRU"_s, u"A"_s, u"x"_s}, true, u"Šifra postoji u evidenciji!"_s},
        {{u"PART_GRU"_s, u" a "_s, u"x"_s}, true, u"Šifra postoji u evidenciji!"_s},
        {{u"PNAL"_s, u"A"_s, u"x"_s}, true, QString()},
        {{u"PART_GRU"_s, u"A"_s, u"x"_s}, false, QString()},
        {{u"PART_GRU"_s, u"  "_s, u"x"_s},
         true,
         u"Šifra nije dobro upisana. Molimo Vas pokušajte ponovo!"_s},
        {{u"PART_GRU"_s, u"B"_s, u" "_s},
         true,
         u"Naziv nije dobro upisan. Molimo Vas pokušajte ponovo!"_s},
    };
    for (const auto &c : cases) {
        const core::Validation problem = ValidateCodeListItem(&db(), c.item, c.adding);
        EXPECT_EQ(problem ? problem->message : QString(), c.message)
            << c.item.kind.toStdString() << "/" << c.item.code.toStdString();
    }
    EXPECT_EQ(ItemColours().size(), 16u);
    EXPECT_EQ(ItemColourIndex(u"255 "_s), 5);
    // The answer is used as an index straight away, so an unlisted colour and an empty text must
    // also give a valid one.
    EXPECT_EQ(QStringView(ItemColours()[ItemColourIndex(u"123"_s)].name), u"White");
    EXPECT_EQ(QStringView(ItemColours()[ItemColourIndex(QString())].name), u"White");
}

TEST_P(PartnerEngineTest, group_colours_are_read_by_code)
{
    make({"TABLE166"});
    // G2 has a colour too but belongs to PNAL. The map is keyed by code alone, so rows of other
    // kinds could overwrite a group with the same code.
    run(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF, DSIF_NAZ, DSIF_BCK) VALUES "
        "('PART_GRU', 'G1', 'a', 255), ('PNAL', 'G2', 'b', 65280)"_s);
    const auto colours = PartnerGroupColours(db());
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours.value(), (QHash<QString, qint64>{{u"G1"_s, 255}}));
}

ZORVU_ENGINE_TESTS(PartnerEngineTest);

} // namespace
