/*
 * Exercises the engine that validates, stores and guards users, with no form involved. The fixture
 * builds a UserSave from the defaults and catalogue rights of a type; a test alters it, passes it
 * to saveUser() and reads SUSR, SUSRRWD and SUSRJED back with SQL. A save that would leave no
 * active administrator is refused, so tests that store other kinds of user put an administrator in
 * first. Failures are checked in two ways: by the status returned and by comparing the three
 * tables before and after.
 */
#include "adminfixture.h"

#include <core/engine/passwords.h>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;

namespace {

class UsersEngineTest : public test::AdminTest
{
protected:
    // Builds an insert of a user with the defaults, the given type and that type's catalogue
    // rights, and no units. If the catalogue cannot be read, the test is marked as failed but
    // still gets a UserSave back, without those rights. EXPECT is used because ASSERT cannot
    // return from a function that has a value to return.
    UserSave newUser(const QString &login, int type = 0)
    {
        UserSave save;
        save.user = newUserDefaults();
        save.user.login = login;
        save.user.type = type;
        // Selects an insert. Tests clear it to save the same login again as a change.
        save.adding = true;
        // Ends up in SUSR_USR, the column that names who stored the row.
        save.sessionLogin = u"admin"_s;
        const core::Result<UserRights> rights = catalogueRights(db(), type);
        EXPECT_TRUE(rights);
        if (rights)
            save.rights = rights.value();
        return save;
    }

    // Gives an empty string both for a failed query and for a login without a row. The login is
    // bound, so one with an apostrophe needs no escaping here.
    QString storedPassword(const QString &login)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT SUSR_PAS FROM SUSR WHERE SUSR_LOG = ?"_s);
        q.addBindValue(login);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }

    // Every row of the three user tables, to compare before and after a failed save.
    QStringList everything()
    {
        // The ordering matters: without it the same rows could come back in another sequence and
        // look like a change.
        return rows(u"SELECT * FROM SUSR ORDER BY SUSR_LOG"_s) +
               rows(u"SELECT * FROM SUSRRWD ORDER BY SUSRRWD_USR, SUSRRWD_MOD"_s) +
               rows(u"SELECT * FROM SUSRJED ORDER BY SUSRJED_USR, SUSRJED_JED"_s);
    }
};

TEST(UserValidation, checks_run_in_order_with_their_messages)
{
    struct Case
    {
        QString login;
        QString oib;
        int type;
        int dcfgDrz;
        QString field; // empty: accepted
        QString message;
    };
    const QString login = u"Korisničko ime mora biti popunjeno!"_s;
    const QString length = u"OIB mora biti duljine 11 znakova!"_s;
    const QString digit = u"OIB nije točno upisan!"_s;
    const QString type = u"Tip korisnika mora biti popunjen!"_s;
    // The expected fields prove the order login, OIB, type. The first case breaks all three and
    // only the login is reported; the last breaks the OIB digit and the type and only the OIB is
    // reported. For the digits 1234567890 the check digit is 3, so 12345678903 passes and
    // 12345678901 does not, while an empty OIB is accepted.
    const std::vector<Case> cases{
        {u"  "_s, u"1234567890"_s, -1, 1, u"SUSR_LOG"_s, login},
        {u"ana"_s, u"1234567890"_s, 0, 1, u"SUSR_OIB"_s, length},
        {u"ana"_s, u"12345678901"_s, 0, 1, u"SUSR_OIB"_s, digit},
        {u"ana"_s, u"12345678903"_s, 0, 1, {}, {}},
        {u"ana"_s, u""_s, 0, 1, {}, {}},
        {u"ana"_s, u"1234567890"_s, 0, 3, {}, {}}, // another country: no OIB check
        {u"ana"_s, u"12345678903"_s, -1, 1, u"SUSR_TYP"_s, type},
        {u"ana"_s, u"12345678901"_s, -1, 1, u"SUSR_OIB"_s, digit},
    };
    for (const Case &c : cases) {
        UserInput user = newUserDefaults();
        user.login = c.login;
        user.oib = c.oib;
        user.type = c.type;
        const core::Validation problem = validateUser(user, c.dcfgDrz, u"2024"_s);
        SCOPED_TRACE(c.login.toStdString() + " " + c.oib.toStdString());
        if (c.field.isEmpty()) {
            // The streamed message is evaluated only if the expectation fails, which is when there
            // is a problem to dereference.
            EXPECT_FALSE(problem.has_value()) << problem->message.toStdString();
        } else {
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->field, c.field);
            EXPECT_EQ(problem->message, c.message);
            EXPECT_EQ(problem->style, 48);
        }
    }
}

TEST_P(UsersEngineTest, catalogue_defaults_follow_the_user_type)
{
    // Searches modules and operations alike and joins the read, write and delete flags, so "100"
    // means read only. A module that is not found gives an empty string, which matches none of the
    // expected values and so fails the test.
    const auto grantsOf = [this](int type, const QString &module) {
        const core::Result<UserRights> rights = catalogueRights(db(), type);
        EXPECT_TRUE(rights);
        for (const auto *rows : {&rights.value().modules, &rights.value().operations})
            for (const RightRow &row : *rows)
                if (row.module == module)
                    return u"%1%2%3"_s.arg(row.read).arg(row.write).arg(row.del);
        return QString();
    };
    EXPECT_EQ(grantsOf(0, u"110000"_s), u"111"_s);
    EXPECT_EQ(grantsOf(1, u"110000"_s), u"111"_s);
    // Type 2 gets nothing on 110000 but may still read 200100, so its defaults differ by row and
    // are not one blanket value.
    EXPECT_EQ(grantsOf(2, u"110000"_s), u"000"_s);
    EXPECT_EQ(grantsOf(2, u"200100"_s), u"100"_s);
    EXPECT_EQ(grantsOf(-1, u"200100"_s), u"111"_s); // no type: the administrator's

    const core::Result<UserRights> rights = catalogueRights(db(), 0);
    ASSERT_TRUE(rights);
    // The parent tells the two lists apart: a module row is its own parent, an operation row names
    // another row.
    for (const RightRow &row : rights.value().modules)
        EXPECT_EQ(row.parent, row.module);
    for (const RightRow &row : rights.value().operations)
        EXPECT_NE(row.parent, row.module);
    // Together the lists must cover the catalogue, so a row that landed in neither of them would
    // show here.
    EXPECT_EQ(rights.value().modules.size() + rights.value().operations.size(),
              std::size_t(count(db(), u"SRWD"_s)));
}

TEST_P(UsersEngineTest, a_new_administrator_is_stored_with_forced_flags_and_every_right)
{
    addAdministrator();
    // The apostrophe would break any statement that pasted the login into its SQL unescaped.
    UserSave save = newUser(u"o'neil"_s);
    save.user.password = u" tajna "_s;
    // Every one of these is stored as 1 all the same, because the type is administrator. The
    // hidden purchase price set next is forced the other way, to 0, while the period change is
    // kept as given.
    save.user.read = save.user.write = save.user.del = save.user.editOthers = false;
    save.user.hidePurchasePrice = true;
    save.user.periodChange = true;
    save.user.name = u" Ivo O'Neil "_s;
    save.user.signature = u"{\\rtf1 potpis }"_s;
    // The same unit twice on purpose: duplicates are stored and read back as two rows.
    save.units = {u"01"_s, u"01"_s};
    ASSERT_TRUE(saveUser(db(), save));

    // The name comes back without its outer blanks. After it follow type 0, the four forced rights
    // 1|1|1|1, SUSR_NNC forced to 0, SUSR_NRK 1 as asked, SUSR_AKT 0 for an active user and the
    // session's login.
    EXPECT_EQ(rows(u"SELECT SUSR_LOG, SUSR_NAZ, SUSR_TYP, SUSR_PRR, SUSR_PRW, SUSR_PRD, "
                   "SUSR_PRT, SUSR_NNC, SUSR_NRK, SUSR_AKT, SUSR_USR, SUSR_POTPIS FROM SUSR "
                   "WHERE SUSR_LOG <> 'admin'"_s),
              QStringList{u"o'neil|Ivo O'Neil|0|1|1|1|1|0|1|0|admin|{\\rtf1 potpis }"_s});
    EXPECT_TRUE(core::IsPasswordHash(storedPassword(u"o'neil"_s)));
    // Verified without the blanks that were typed around it, so the password is trimmed before it
    // is hashed.
    EXPECT_TRUE(core::VerifyPassword(u"tajna"_s, storedPassword(u"o'neil"_s)));
    // Compares the pairs of codes with the whole catalogue, both sorted alike, so a missing, extra
    // or misplaced right fails.
    EXPECT_EQ(rows(u"SELECT SUSRRWD_PID, SUSRRWD_MOD FROM SUSRRWD WHERE SUSRRWD_USR = 'o''neil' "
                   "ORDER BY SUSRRWD_PID, SUSRRWD_MOD"_s),
              rows(u"SELECT SRWD_PID, SRWD_MOD FROM SRWD ORDER BY SRWD_PID, SRWD_MOD"_s));
    EXPECT_EQ(rowsOf(u"SUSRJED"_s, u"SUSRJED_USR"_s, u"o'neil"_s), 2);

    // Read back as the editor loads it.
    const core::Result<UserRights> stored = storedRights(db(), u"o'neil"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value().modules, save.rights.modules);
    EXPECT_EQ(stored.value().operations, save.rights.operations);
    const core::Result<QStringList> units = storedUnits(db(), u"o'neil"_s);
    ASSERT_TRUE(units);
    EXPECT_EQ(units.value(), (QStringList{u"01"_s, u"01"_s}));
}

TEST_P(UsersEngineTest, a_change_keeps_the_hash_unless_a_password_is_typed_and_replaces_rights)
{
    addAdministrator();
    UserSave save = newUser(u"ana"_s, 2);
    save.user.password = u"prva"_s;
    save.units = {u"01"_s};
    ASSERT_TRUE(saveUser(db(), save));
    const QString firstHash = storedPassword(u"ana"_s);

    // From here the same UserSave is a change of the row just inserted.
    save.adding = false;
    // An empty password means "leave the stored one", not "store an empty one".
    save.user.password.clear();
    save.user.name = u"Ana Anić"_s;
    // Drops operations from the set to show that the stored rights are replaced and not merged:
    // only the modules and these three may remain.
    save.rights.operations.resize(3);
    save.units.clear();
    ASSERT_TRUE(saveUser(db(), save));
    EXPECT_EQ(storedPassword(u"ana"_s), firstHash);
    EXPECT_EQ(rows(u"SELECT SUSR_NAZ FROM SUSR WHERE SUSR_LOG = 'ana'"_s),
              QStringList{u"Ana Anić"_s});
    // Counts the whole table, which works because the administrator added above has no rights rows
    // of its own.
    EXPECT_EQ(count(db(), u"SUSRRWD"_s), int(save.rights.modules.size()) + 3);
    EXPECT_EQ(count(db(), u"SUSRJED"_s), 0);

    save.user.password = u"druga"_s;
    ASSERT_TRUE(saveUser(db(), save));
    EXPECT_TRUE(core::VerifyPassword(u"druga"_s, storedPassword(u"ana"_s)));

    // A changed row that no longer exists is a failure, not a new row.
    save.user.login = u"nestao"_s;
    EXPECT_FALSE(saveUser(db(), save));
    // The administrator and ana; the unknown login added nothing.
    EXPECT_EQ(count(db(), u"SUSR"_s), 2);
}

TEST_P(UsersEngineTest, a_failure_in_the_middle_of_the_rights_leaves_everything_as_it_was)
{
    addAdministrator();
    UserSave save = newUser(u"ana"_s, 1);
    save.units = {u"01"_s};
    ASSERT_TRUE(saveUser(db(), save));
    // Set up only after the first save, which has to write all its rights. Failing at the
    // twentieth row means the user row and earlier rights are already written and have to be
    // rolled back.
    failTwentiethRightsInsert();
    const QStringList before = everything();

    // A change of an existing user and a new one: neither leaves a trace.
    save.adding = false;
    save.user.name = u"promijenjeno"_s;
    save.units = {u"02"_s};
    const core::Status changed = saveUser(db(), save);
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.failure().userText, u"Podatak se ne može spremiti."_s);
    EXPECT_TRUE(changed.failure().detail.contains(u"injected failure"_s))
        << changed.failure().detail.toStdString();
    EXPECT_EQ(everything(), before);

    // For an insert even the SUSR row itself must disappear again.
    EXPECT_FALSE(saveUser(db(), newUser(u"ivo"_s)));
    EXPECT_EQ(everything(), before);
}

TEST_P(UsersEngineTest, a_save_that_cannot_begin_is_an_error_with_a_detail_for_the_log)
{
    // Never opened. newUser() still reads its rights from the open db(), so only the save meets
    // the closed connection.
    core::SyLibClsDataBase closed;
    const core::Status status = saveUser(closed, newUser(u"ivo"_s));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.failure().userText, u"Podatak se ne može spremiti."_s);
    EXPECT_FALSE(status.failure().detail.trimmed().isEmpty());
    // That number marks a refusal by the rules, which is shown but not logged; a broken connection
    // must not pass for one.
    EXPECT_NE(status.failure().number, RefusedByRule);
}

TEST_P(UsersEngineTest, no_save_or_delete_leaves_the_users_without_an_active_administrator)
{
    // A refusal of the rules is marked as one (shown, not logged).
    const auto refusedWith = [](const core::Status &status) {
        if (status)
            return QString();
        // The prefix keeps a technical failure from being mistaken for the refusal a test expects.
        return status.failure().number == RefusedByRule ? status.failure().userText
                                                        : u"error: "_s + status.failure().detail;
    };
    const QString last = u"Mora postojati barem jedan aktivni administrator!"_s;
    // The first user must be an active administrator.
    EXPECT_EQ(refusedWith(saveUser(db(), newUser(u"ana"_s, 1))), last);
    // A refused first save leaves neither the user nor its rights behind.
    EXPECT_EQ(count(db(), u"SUSR"_s), 0);
    EXPECT_EQ(count(db(), u"SUSRRWD"_s), 0);
    ASSERT_TRUE(saveUser(db(), newUser(u"admin"_s)));
    ASSERT_TRUE(saveUser(db(), newUser(u"ana"_s, 1)));

    UserSave admin = newUser(u"admin"_s);
    admin.adding = false;
    // An administrator can be lost in two ways, by becoming inactive or by getting another type;
    // both are tried on the only one there is.
    admin.user.inactive = true;
    EXPECT_EQ(refusedWith(saveUser(db(), admin)), last);
    admin.user.inactive = false;
    admin.user.type = 1;
    EXPECT_EQ(refusedWith(saveUser(db(), admin)), last);
    EXPECT_EQ(rows(u"SELECT SUSR_TYP, SUSR_AKT FROM SUSR WHERE SUSR_LOG = 'admin'"_s),
              QStringList{u"0|0"_s});

    struct Case
    {
        QString login;
        QString session;
        QString refusal;
    };
    // An empty refusal means the user may be deleted. "ANA " is recognised as the session's "ana"
    // despite its case and trailing blank, and "admin" is refused because ana, of type 1, does not
    // count as an administrator.
    for (const Case &c :
         std::vector<Case>{{u"ana"_s, u"ana"_s, u"Nije moguće obrisati prijavljenog korisnika!"_s},
                           {u"ANA "_s, u"ana"_s, u"Nije moguće obrisati prijavljenog korisnika!"_s},
                           {u"admin"_s, u"ana"_s, last},
                           {u"ana"_s, u"admin"_s, QString()}}) {
        const core::Result<QString> refusal = deleteRefusal(db(), c.login, c.session);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal.value(), c.refusal) << c.login.toStdString();
    }
    // A second active administrator may go, and then the first may be changed.
    ASSERT_TRUE(saveUser(db(), newUser(u"drugi"_s)));
    const core::Result<QString> second = deleteRefusal(db(), u"admin"_s, u"ana"_s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.value(), QString());
    // The same change that was refused above, now accepted because "drugi" remains as an active
    // administrator.
    admin.user.type = 1;
    EXPECT_TRUE(saveUser(db(), admin));
}

TEST_P(UsersEngineTest, logins_and_unit_codes_are_found_as_the_columns_compare)
{
    addAdministrator(u"ana"_s);
    const core::Result<bool> upper = loginExists(db(), u"ANA"_s);
    ASSERT_TRUE(upper);
    EXPECT_TRUE(upper.value());
    // The result and its value are checked apart: an apostrophe has to give a successful "not
    // found", not an SQL error.
    const core::Result<bool> quote = loginExists(db(), u"o'neil"_s);
    ASSERT_TRUE(quote);
    EXPECT_FALSE(quote.value());

    const core::Result<QString> name = businessUnitName(db(), u"01"_s);
    ASSERT_TRUE(name);
    EXPECT_EQ(name.value(), u"Središnjica"_s);
    // An unknown code is not a failure either; the name is just empty.
    const core::Result<QString> none = businessUnitName(db(), u"0'1"_s);
    ASSERT_TRUE(none);
    EXPECT_EQ(none.value(), QString());

    const core::Result<int> users = userCount(db());
    ASSERT_TRUE(users);
    EXPECT_EQ(users.value(), 1);
}

ZORVU_ENGINE_TESTS(UsersEngineTest);

} // namespace
