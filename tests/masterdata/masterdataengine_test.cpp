/*
 * Exercises the master-data engine functions that change route and vehicle codes, propose numbers,
 * copy contact data and validate input, and checks both their return values and the rows they
 * leave in the tables. Each database fixture first runs the base setup, then makes the tables its
 * tests need; small helpers insert rows, and rows() reads them back as strings with the columns
 * joined by "|". The validators need no database, so they run as plain tests over lists of cases.
 * Calls that return a result are checked in two stages: first whether the call succeeded, then
 * which value or failure text it carries.
 */
#include "masterdatafixture.h"

#include <masterdata/engine/codechange.h>
#include <masterdata/engine/employees.h>
#include <masterdata/engine/registerchecks.h>
#include <masterdata/engine/vehicles.h>

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <support/paramname.h>

using namespace zorvu;
using namespace zorvu::masterdata;
using namespace Qt::Literals::StringLiterals;

namespace {

// Supplies the route list DREL and the 2024 orders PNAL2024. Trips and drives are left out on
// purpose, so a test chooses whether the code change meets them.
class CodeChangeTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here; otherwise the tables would be made without a working base setup.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE109", "TABLE220"});
    }

    void route(const QString &code)
    {
        run(u"INSERT INTO DREL (DREL_SIF, DREL_NAZ, DREL_UDA) VALUES (?, ?, 10)"_s,
            {code, u"Opis "_s + code});
    }
    void order(int number, const QString &route, const QString &table = u"PNAL2024"_s)
    {
        // A table name cannot be a bound parameter, so it is joined into the text, while the
        // number and route are bound. That lets one helper fill the orders of different years.
        run(u"INSERT INTO "_s + table + u" (PNAL_RBR, PNAL_RBRADD, PNAL_REL) VALUES (?, 0, ?)"_s,
            {number, route});
    }
    // Makes PNEP2024 and LOCC2024 together, each with one row on route A. references() relies on
    // the pair: it looks for the first table only and then reads both.
    void tripsAndDrives()
    {
        make({"TABLE257", "TABLE224"});
        run(u"INSERT INTO PNEP2024 (PNEP_ZAP, PNEP_DAT, PNEP_REL) VALUES (1, ?, ?)"_s,
            {QDate(2024, 3, 1), u"A"_s});
        run(u"INSERT INTO LOCC2024 (LOCC_ZAP, LOCC_REL) VALUES (1, ?)"_s, {u"A"_s});
    }
    // Collects the route codes in a fixed order: orders by number, then the trip, then the drive.
    // Expected lists depend on that order. Without the trip table only the orders are returned.
    QStringList references()
    {
        QStringList all = rows(u"SELECT PNAL_REL FROM PNAL2024 ORDER BY PNAL_RBR"_s);
        if (db().DatabaseTable_Exist(u"PNEP2024"_s))
            all << rows(u"SELECT PNEP_REL FROM PNEP2024"_s)
                << rows(u"SELECT LOCC_REL FROM LOCC2024"_s);
        return all;
    }
};

TEST_P(CodeChangeTest, a_new_code_renames_the_years_documents_and_the_route)
{
    route(u"A"_s);
    route(u"C"_s);
    order(1, u"A"_s);
    order(2, u"C"_s);
    tripsAndDrives();
    // SetUp has already made this table and it now holds two orders; the expectations below count
    // on the repeated call leaving those rows in place.
    make({"TABLE220"});
    // The year before keeps its code.
    schema::TableRunSettings earlier;
    earlier.CompanyGod = 2023;
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE220"_s, QString(), earlier));
    // Same order number and same route as in 2024, so only the year in the table name separates
    // this row from the one that must change.
    order(1, u"A"_s, u"PNAL2023"_s);

    const auto changed = changeCode(db(), routeCodeChange(), Year, u"A"_s, u"B"_s);
    ASSERT_TRUE(changed) << changed.failure().detail.toStdString();
    EXPECT_EQ(changed.value(), CodeChangeOutcome::Renamed);
    // Order 1 goes from A to B, order 2 keeps C because its code does not match, and the trip and
    // the drive both go from A to B.
    EXPECT_EQ(references(), (QStringList{u"B"_s, u"C"_s, u"B"_s, u"B"_s}));
    // The description still reads "Opis A" under code B, which shows that the existing route row
    // got a new code and was not replaced by a fresh one.
    EXPECT_EQ(rows(u"SELECT DREL_SIF, DREL_NAZ FROM DREL ORDER BY DREL_SIF"_s),
              (QStringList{u"B|Opis A"_s, u"C|Opis C"_s}));
    EXPECT_EQ(rows(u"SELECT PNAL_REL FROM PNAL2023"_s), QStringList{u"A"_s});
    // The codes are passed with trailing blanks and must appear without them in the message.
    EXPECT_EQ(codeChangeResultText(routeCodeChange(), u"A  "_s, u"B "_s),
              u"Šifra isprave A promjenjena u B"_s);
}

TEST_P(CodeChangeTest, an_existing_code_takes_the_documents_and_both_routes_stay)
{
    route(u"A"_s);
    route(u"B"_s);
    order(1, u"A"_s);
    tripsAndDrives();
    const auto changed = changeCode(db(), routeCodeChange(), Year, u"A"_s, u"B"_s);
    ASSERT_TRUE(changed);
    // B is already in the route list, so A cannot be renamed to it without a duplicate. The
    // documents move to B, the outcome is Merged, and the row for A remains.
    EXPECT_EQ(changed.value(), CodeChangeOutcome::Merged);
    EXPECT_EQ(references(), (QStringList{u"B"_s, u"B"_s, u"B"_s}));
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL ORDER BY DREL_SIF"_s),
              (QStringList{u"A"_s, u"B"_s}));
}

TEST_P(CodeChangeTest, a_year_without_trips_and_drives_still_changes_and_quotes_are_plain_text)
{
    route(u"O'Brien"_s);
    order(1, u"O'Brien"_s);
    // Neither the trip nor the drive table exists here, so the change has to pass over absent
    // tables instead of failing on them. The apostrophes would end an SQL literal early if either
    // code were pasted into the statement.
    const auto changed = changeCode(db(), routeCodeChange(), Year, u"O'Brien"_s, u"D'Arcy"_s);
    ASSERT_TRUE(changed) << changed.failure().detail.toStdString();
    EXPECT_EQ(references(), QStringList{u"D'Arcy"_s});
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL"_s), QStringList{u"D'Arcy"_s});

    // The same code again writes nothing.
    const auto same = changeCode(db(), routeCodeChange(), Year, u"D'Arcy"_s, u"D'Arcy  "_s);
    ASSERT_TRUE(same);
    // The new code differs from the old one only by two trailing blanks, so blanks at the end must
    // not count as a difference.
    EXPECT_EQ(same.value(), CodeChangeOutcome::Unchanged);

    // An empty old code would move every order without a route: refused, nothing written.
    order(2, QString());
    ASSERT_FALSE(changeCode(db(), routeCodeChange(), Year, u"  "_s, u"E"_s));
    // Order 2 has no route and is the row a blank old code could match. Without it the count would
    // be 0 even if the change had run.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PNAL2024 WHERE PNAL_REL = 'E'"_s), QStringList{u"0"_s});
}

TEST(CodeChangeCheck, an_empty_old_or_new_code_is_refused_on_its_own_field)
{
    struct Case
    {
        QString oldCode, newCode, field;
    };
    // The second case leaves both codes blank and expects the old code's field, so the old code is
    // checked first. An empty field name marks the pair that must pass.
    const Case cases[] = {
        {u""_s, u"B"_s, u"tdbt_krit_oldsif"_s},
        {u"  "_s, u"  "_s, u"tdbt_krit_oldsif"_s},
        {u"A"_s, u"  "_s, u"tdbt_krit_newsif"_s},
        {u"A"_s, u"B"_s, QString()},
    };
    for (const Case &c : cases) {
        const core::Validation problem = validateCodeChange(c.oldCode, c.newCode);
        SCOPED_TRACE(c.oldCode.toStdString() + "/" + c.newCode.toStdString());
        if (c.field.isEmpty()) {
            EXPECT_FALSE(problem);
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->field, c.field);
        EXPECT_EQ(problem->message, u"Šifra mora biti popunjena!"_s);
        EXPECT_EQ(problem->style, 48);
    }
}

TEST_P(CodeChangeTest, a_failing_step_leaves_every_table_as_it_was)
{
    route(u"A"_s);
    order(1, u"A"_s);
    // A trip table that lacks its route field: the second step fails after the first ran.
    exec(db(), u"CREATE TABLE PNEP2024 (PNEP_ZAP INTEGER)"_s);
    const auto changed = changeCode(db(), routeCodeChange(), Year, u"A"_s, u"B"_s);
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.failure().userText, u"Promjena šifre nije uspjela!"_s);
    // The user sees a general sentence, while the detail names the table whose step failed.
    EXPECT_TRUE(changed.failure().detail.contains(u"PNEP2024"_s));
    // The orders had already been rewritten to B when the trip step failed, so finding A here
    // proves that the finished step was undone too.
    EXPECT_EQ(rows(u"SELECT PNAL_REL FROM PNAL2024"_s), QStringList{u"A"_s});
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL"_s), QStringList{u"A"_s});
}

// An order another workstation is writing: the change waits for it in vain and says the
// record is locked, in Croatian, and changes nothing.
TEST_P(CodeChangeTest, a_change_waiting_on_another_workstations_lock_says_it_is_locked)
{
    route(u"A"_s);
    order(1, u"A"_s);
    core::SyLibClsDataBase other;
    ASSERT_TRUE(openSecondConnection(other));
    // Starts as a success value, so the failure asserted below can only come from the call to
    // changeCode.
    core::Result<CodeChangeOutcome> changed = CodeChangeOutcome::Unchanged;
    {
        core::TransactionGuard holding(other.Connection());
        // Writes the value that is already there: the data stays the same, but the open
        // transaction now holds the order row against the other connection.
        exec(other, u"UPDATE PNAL2024 SET PNAL_REL = 'A'"_s);
        // Must run while the guard is still open. Both connections are driven from this one
        // thread, so nobody can release the lock meanwhile, and the call has to give up waiting by
        // itself or the test would hang.
        changed = changeCode(db(), routeCodeChange(), Year, u"A"_s, u"B"_s);
        // Ends the other transaction before the table is read again below, so those reads cannot
        // run into the same lock.
        holding.rollback();
    }
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.failure().userText, core::RecordLockedText);
    EXPECT_EQ(rows(u"SELECT PNAL_REL FROM PNAL2024"_s), QStringList{u"A"_s});
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL"_s), QStringList{u"A"_s});
}

TEST_P(CodeChangeTest, vehicles_move_in_the_vehicle_fields)
{
    make({"TABLE118"});
    run(u"INSERT INTO DVPS (DVPS_SIF) VALUES ('0001')"_s);
    // Vehicle and route hold the same text, 0001. Only the vehicle field may change, giving
    // 0002|0001; a change that picked the wrong field would show up at once.
    run(u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD, PNAL_VPS, PNAL_REL) VALUES (1, 0, '0001', "
        "'0001')"_s);
    ASSERT_TRUE(changeCode(db(), vehicleCodeChange(), Year, u"0001"_s, u"0002"_s));
    EXPECT_EQ(rows(u"SELECT PNAL_VPS, PNAL_REL FROM PNAL2024"_s), QStringList{u"0002|0001"_s});
    EXPECT_EQ(rows(u"SELECT DVPS_SIF FROM DVPS"_s), QStringList{u"0002"_s});
}

ZORVU_ENGINE_TESTS(CodeChangeTest);

class EmployeeEngineTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE301", "TABLE321", "TABLE110"});
    }
    // Phone and e-mail are fixed old values, so a row that the contact update passed over can be
    // told from one it wrote.
    void employee(int number, const QVariant &oib)
    {
        run(u"INSERT INTO DZAP (DZAP_MB, DZAP_PRE, DZAP_OIB, DZAP_TEL, DZAP_EMA) VALUES (?, ?, ?, "
            "'01 111', 'stari@x.hr')"_s,
            {number, u"Zaposlenik "_s + QString::number(number), oib});
    }
    // The OIB and e-mail are variants so that a test can hand in a database NULL as well as text.
    void payroll(int code, const QVariant &oib, const QString &phone, const QVariant &mail)
    {
        run(u"INSERT INTO ODTDJE (ODTDJE_SIF, ODTDJE_OIB, ODTDJE_TEL, ODTDJE_EMA) VALUES (?, ?, "
            "?, ?)"_s,
            {code, oib, phone, mail});
    }
};

TEST_P(EmployeeEngineTest, the_next_number_follows_the_highest)
{
    auto next = proposeEmployeeNumber(db());
    ASSERT_TRUE(next);
    EXPECT_EQ(next.value(), 1);
    for (int n : {3, 12, 7})
        employee(n, QString());
    next = proposeEmployeeNumber(db());
    ASSERT_TRUE(next);
    // The highest number plus one: 12 + 1 = 13. Counting rows would give 4 and following the last
    // insert would give 8, which is why the numbers go in unsorted.
    EXPECT_EQ(next.value(), 13);
}

TEST_P(EmployeeEngineTest, contacts_come_from_the_payroll_row_of_the_same_oib)
{
    employee(1, u"69435151530"_s);
    employee(2, QString()); // no OIB: a payroll row without one must not reach it
    employee(3, u"12345678903"_s);
    // A null variant that still has the string type, so the payroll e-mail is stored as NULL and
    // not as an address.
    payroll(10, u"69435151530"_s, u"091 222"_s, QVariant(QMetaType::fromType<QString>()));
    payroll(11, QString(), u"099 999"_s, u"tudji@x.hr"_s);

    core::Recordset list;
    ASSERT_TRUE(list.open(*core::app().CompanyDatabase, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                          {}, core::LockType::Optimistic));
    // Puts the list on employee 3 before the update, so that the check at the end can tell whether
    // the position was kept.
    list.moveLast();
    QList<int> progress;
    const auto updated = updateContactsFromPayroll(*core::app().CompanyDatabase, list,
                                                   [&](int p) { progress << p; });
    ASSERT_TRUE(updated) << updated.failure().detail.toStdString();
    EXPECT_TRUE(updated.value());
    // Employee 1 takes the new phone and loses the old e-mail, because an empty payroll value is
    // copied too. Employee 2 has no OIB and employee 3 has no payroll row, so both keep their old
    // contacts.
    EXPECT_EQ(rows(u"SELECT DZAP_MB, DZAP_TEL, DZAP_EMA FROM DZAP ORDER BY DZAP_MB"_s),
              (QStringList{u"1|091 222|"_s, u"2|01 111|stari@x.hr"_s, u"3|01 111|stari@x.hr"_s}));
    // One report for each of the three rows, as a rounded percentage: 33.3 becomes 33, 66.7
    // becomes 67, and the last is 100.
    EXPECT_EQ(progress, (QList<int>{33, 67, 100}));
    EXPECT_EQ(list.text(u"DZAP_MB"_s), u"3"_s) << "the list keeps its row";
}

TEST_P(EmployeeEngineTest, contacts_need_the_write_right)
{
    employee(1, u"69435151530"_s);
    payroll(10, u"69435151530"_s, u"091 222"_s, u"novi@x.hr"_s);
    auto &user = services().services().user;
    // The rights are taken away before the update is called; the payroll row matches by OIB, so
    // only the missing right can keep the old e-mail in place.
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    core::Recordset list;
    ASSERT_TRUE(list.open(*core::app().CompanyDatabase, u"SELECT * FROM DZAP"_s, {},
                          core::LockType::Optimistic));
    const auto updated = updateContactsFromPayroll(*core::app().CompanyDatabase, list);
    ASSERT_TRUE(updated);
    // A refusal is not a failure: the result succeeds and carries false, after one prompt to the
    // user. Callers must therefore look at the value as well as at success.
    EXPECT_FALSE(updated.value());
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().front().contains(u"nema pravo upisivanja!"_s));
    EXPECT_EQ(rows(u"SELECT DZAP_EMA FROM DZAP"_s), QStringList{u"stari@x.hr"_s});
}

ZORVU_ENGINE_TESTS(EmployeeEngineTest);

// The file engine keeps a payroll e-mail longer than the employee's field.
class EmployeeFileTest : public EmployeeEngineTest
{
};

TEST_P(EmployeeFileTest, a_long_payroll_mail_is_cut_to_forty)
{
    employee(1, u"69435151530"_s);
    const QString mail = QString(36, u'a') + u"@x.hr"_s + u"1234"_s;
    // 36 letters, 5 characters of "@x.hr" and 4 digits make 45, five more than the field takes.
    // The stored text ends in "@x.h".
    ASSERT_EQ(mail.size(), 45);
    payroll(10, u"69435151530"_s, u"091"_s, mail);
    core::Recordset list;
    ASSERT_TRUE(list.open(*core::app().CompanyDatabase, u"SELECT * FROM DZAP"_s, {},
                          core::LockType::Optimistic));
    ASSERT_TRUE(updateContactsFromPayroll(*core::app().CompanyDatabase, list));
    EXPECT_EQ(rows(u"SELECT DZAP_EMA FROM DZAP"_s), QStringList{mail.left(40)});
}

// The fixture's own name makes a separate suite, so only the test above runs here and the
// inherited fixture's tests are not repeated.
INSTANTIATE_TEST_SUITE_P(File, EmployeeFileTest, ::testing::Values(test::Engine::File),
                         test::engineName);

TEST(EmployeeValidation, checks_run_in_order_and_name_their_field)
{
    // Passes every check as it stands, with the OIB left empty. Each case then spoils or sets one
    // field, so a reported problem can be traced to that field alone.
    const EmployeeRecord valid{.number = 5,
                               .surname = u"Horvat"_s,
                               .firstName = u"Ivo"_s,
                               .residence = u"Zagreb"_s,
                               .occupation = u"Vozač"_s,
                               .workplace = u"Prijevoz"_s};
    struct Case
    {
        const char *name;
        std::function<void(EmployeeRecord &)> change;
        QString field;
        QString message;
    };
    // An OIB of 10 or 12 digits gets the length message. 69435151531 has the right length but
    // differs from the valid number in its last digit, the check digit, and gets the other
    // message. An empty OIB is accepted.
    const Case cases[] = {
        {"number_zero", [](EmployeeRecord &e) { e.number = 0; }, u"DZAP_MB"_s,
         u"Matični broj mora biti popunjen!"_s},
        {"surname_blank", [](EmployeeRecord &e) { e.surname = u"  "_s; }, u"DZAP_PRE"_s,
         u"Prezime mora biti popunjeno!"_s},
        {"first_name", [](EmployeeRecord &e) { e.firstName.clear(); }, u"DZAP_IME"_s,
         u"Ime mora biti popunjeno!"_s},
        {"residence", [](EmployeeRecord &e) { e.residence.clear(); }, u"DZAP_MPR"_s,
         u"Mjesto prebivališta mora biti popunjeno!"_s},
        {"occupation", [](EmployeeRecord &e) { e.occupation.clear(); }, u"DZAP_ZAN"_s,
         u"Zanimanje mora biti popunjeno!"_s},
        {"workplace", [](EmployeeRecord &e) { e.workplace.clear(); }, u"DZAP_RMJ"_s,
         u"Radno mjesto mora biti popunjeno!"_s},
        {"oib_ten", [](EmployeeRecord &e) { e.oib = u"6943515153"_s; }, u"DZAP_OIB"_s,
         u"OIB zaposlenika mora biti duljine 11 znakova!"_s},
        {"oib_twelve", [](EmployeeRecord &e) { e.oib = u"694351515300"_s; }, u"DZAP_OIB"_s,
         u"OIB zaposlenika mora biti duljine 11 znakova!"_s},
        {"oib_digit", [](EmployeeRecord &e) { e.oib = u"69435151531"_s; }, u"DZAP_OIB"_s,
         u"OIB zaposlenika nije točno upisan!"_s},
        {"oib_valid", [](EmployeeRecord &e) { e.oib = u"69435151530"_s; }, QString(), QString()},
        {"oib_empty", [](EmployeeRecord &e) { e.oib.clear(); }, QString(), QString()},
    };
    for (const Case &c : cases) {
        // A fresh copy for every case keeps one case's damage out of the next.
        EmployeeRecord e = valid;
        c.change(e);
        const core::Validation problem = validateEmployee(e);
        if (c.field.isEmpty()) {
            EXPECT_FALSE(problem) << c.name;
            continue;
        }
        ASSERT_TRUE(problem) << c.name;
        EXPECT_EQ(problem->field, c.field) << c.name;
        EXPECT_EQ(problem->message, c.message) << c.name;
    }
}

class VehicleEngineTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE103", "TABLE118"});
    }
};

TEST_P(VehicleEngineTest, codes_are_proposed_from_the_largest_and_owners_named_from_partners)
{
    auto code = proposeVehicleCode(db());
    ASSERT_TRUE(code);
    EXPECT_EQ(code.value(), u"0001"_s);
    for (const char *sif : {"0007", "0099", "0010"})
        run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_PAR, DVPS_NPAR) VALUES (?, ?, ?)"_s,
            {QString::fromLatin1(sif), u"P1"_s, u"Prvi d.o.o."_s});
    code = proposeVehicleCode(db());
    ASSERT_TRUE(code);
    // 0099 is the largest code although it was not inserted last; 99 + 1 = 100 is padded back to
    // four digits. An empty table gave 0001 by the same pattern.
    EXPECT_EQ(code.value(), u"0100"_s);

    run(u"INSERT INTO PART (PART_SIF, PART_NAZ) VALUES ('P1', 'Prvi d.o.o.')"_s);
    // The lower-case code finds partner P1, so letter case does not matter in the lookup. An
    // unknown code gives an empty name.
    EXPECT_EQ(vehicleOwnerName(db(), u"p1"_s), u"Prvi d.o.o."_s);
    EXPECT_EQ(vehicleOwnerName(db(), u"P9"_s), QString());
    // Three vehicles share owner P1 but yield one entry, after the entry for all. The code is
    // padded to ten characters before the dash.
    EXPECT_EQ(vehicleOwnerFilterEntries(db()),
              (QStringList{u"<Sve>"_s, u"P1        -Prvi d.o.o."_s}));
    const VehicleListQuery query = vehicleListQuery(u"P1        -Prvi d.o.o."_s);
    // The filter takes the entry text back in the form shown above and must recover the bare code:
    // P1 without its padding or the name. A change to the entry layout has to be matched here.
    EXPECT_EQ(query.params, QVariantList{u"P1"_s});
    // The entry for all binds no owner.
    EXPECT_TRUE(vehicleListQuery(u"<Sve>"_s).params.isEmpty());
}

ZORVU_ENGINE_TESTS(VehicleEngineTest);

} // namespace
