// Two workstations on one company: the user and system-option saves write only over what
// their editor loaded.

#include "adminfixture.h"

#include <admin/engine/systemoptions.h>
#include <admin/engine/users.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <functional>

namespace zorvu::admin {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString AdminRowChanged = u"Zapis je u međuvremenu promijenio drugi korisnik. Osvježite "
                                u"prikaz i ponovite promjenu."_s;

// An editor's save, loaded on one workstation: it makes the workstation's change and saves.
using LoadedSave = std::function<core::Status()>;

// What the user editor reads when it opens on `login`, and its save with `change` applied.
LoadedSave loadUser(core::SyLibClsDataBase &db, const QString &login,
                    const std::function<void(UserSave &)> &change)
{
    core::Recordset list;
    EXPECT_TRUE(list.open(db, u"SELECT * FROM SUSR WHERE SUSR_LOG = ?"_s, {login},
                          core::LockType::Optimistic));
    UserSave save;
    save.user.login = login;
    save.user.type = list.value(u"SUSR_TYP"_s).toInt();
    save.user.name = list.text(u"SUSR_NAZ"_s).trimmed();
    save.user.oib = list.text(u"SUSR_OIB"_s).trimmed();
    save.user.read = save.user.write = save.user.del = true;
    save.sessionLogin = u"admin"_s;
    save.asRead = UserAsRead{list.snapshot(), storedRights(db, login).value(),
                             storedUnits(db, login).value()};
    save.rights = save.asRead->rights;
    save.units = save.asRead->units;
    return [&db, save, change]() mutable {
        change(save);
        return saveUser(db, save);
    };
}

// What the system options editor shows (the settings its workstation read at login), and its
// save with `change` applied.
LoadedSave loadOptions(core::SyLibClsDataBase &db,
                       const std::function<void(core::CompanySettings &)> &change)
{
    core::CompanySettings shown;
    shown.reset(1, u"1"_s);
    core::SyLibClsCompany company;
    core::loadKeySettings(db, shown);
    core::loadWideRow(db, shown, company);
    return [&db, shown, change] {
        core::CompanySettings edited = shown;
        change(edited);
        return saveSystemOptions(db, edited, shown);
    };
}

class AdminConcurrentSave : public test::AdminTest
{
protected:
    void SetUp() override
    {
        test::AdminTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE005", "TABLE108", "TABLE132", "TABLE165"});
        addAdministrator();
        test::TestUser marko{u"marko"_s, u"Marko Marić"_s};
        ASSERT_EQ(test::insertTestUser(db(), marko), QString());
        core::CompanySettings settings;
        settings.reset(1, u"1"_s);
        ASSERT_TRUE(saveSystemOptions(db(), settings, settings)); // every key and the row
        // Saved once as the editor saves it, so that an unchanged save changes nothing.
        ASSERT_TRUE(loadUser(db(), u"marko"_s, [](UserSave &) {})());
        m_second = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*m_second));
    }

    void TearDown() override
    {
        m_second.reset();
        test::AdminTest::TearDown();
    }

    std::unique_ptr<core::SyLibClsDataBase> m_second;
};

struct AdminCase
{
    const char *name;
    // The editor loaded on a workstation; `first` makes A's change, else B's.
    std::function<LoadedSave(core::SyLibClsDataBase &db, bool first)> load;
    QString storedA; // the statement giving A's value as stored
    QString expectedA;
};

// B loads, A loads and saves, B saves: B is refused with the conflict's message and A's
// change stays.
TEST_P(AdminConcurrentSave, the_second_save_over_a_changed_row_is_refused)
{
    const std::vector<AdminCase> cases = {
        {"user_row",
         [](core::SyLibClsDataBase &db, bool first) {
             return loadUser(db, u"marko"_s, [first](UserSave &s) {
                 if (first)
                     s.user.name = u"Marko A"_s;
                 else
                     s.user.oib = u"69435151530"_s;
             });
         },
         u"SELECT SUSR_NAZ FROM SUSR WHERE SUSR_LOG = 'marko'"_s, u"Marko A"_s},
        {"user_rights",
         [](core::SyLibClsDataBase &db, bool first) {
             return loadUser(db, u"marko"_s, [first](UserSave &s) {
                 if (first)
                     s.units = {u"01"_s};
                 else
                     s.user.name = u"Marko B"_s;
             });
         },
         u"SELECT SUSRJED_JED FROM SUSRJED WHERE SUSRJED_USR = 'marko'"_s, u"01"_s},
        {"key_setting",
         [](core::SyLibClsDataBase &db, bool first) {
             return loadOptions(
                 db, [first](core::CompanySettings &s) { s.ScfgSyslog = first ? 1 : 2; });
         },
         u"SELECT SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA = 'SYSLOG'"_s, u"1"_s},
        {"wide_row",
         [](core::SyLibClsDataBase &db, bool first) {
             return loadOptions(
                 db, [first](core::CompanySettings &s) { s.DcfgVal = first ? u"KM"_s : u"DKK"_s; });
         },
         u"SELECT DCFG_VAL FROM DCFG"_s, u"KM"_s},
    };
    for (const AdminCase &c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedSave b = c.load(*m_second, false);
        const LoadedSave a = c.load(*core::app().CompanyDatabase, true);
        const core::Status savedA = a();
        ASSERT_TRUE(savedA) << savedA.failure().detail.toStdString();
        ASSERT_EQ(rows(c.storedA), QStringList{c.expectedA});
        const core::Status savedB = b();
        ASSERT_FALSE(savedB);
        EXPECT_EQ(savedB.failure().userText, AdminRowChanged);
        EXPECT_EQ(rows(c.storedA), QStringList{c.expectedA}) << "A's change stays";
    }
    EXPECT_EQ(rows(u"SELECT SUSR_OIB FROM SUSR WHERE SUSR_LOG = 'marko'"_s).value(0).trimmed(),
              QString())
        << "nothing of B's";
}

} // namespace

ZORVU_ENGINE_TESTS(AdminConcurrentSave);

} // namespace zorvu::admin
