// Two workstations on one company: the user and system-option saves write only over what
// their editor loaded.

#include "adminfixture.h"

#include <admin/engine/systemoptions.h>
#include <admin/engine/users.h>
#include <admin/forms/mp_e_user1.h>
#include <admin/forms/sy_optsys.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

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

    // An administrator logged in, whose workstation read the settings at login as the options
    // editor shows them.
    void prepareEditors()
    {
        services().services().user.SessionUserType = 0;
        services().services().user.SessionUserLogin = u"admin"_s;
        run(u"UPDATE SCFG SET SCFG_VALUE = '8' WHERE SCFG_SIFRA = 'POS_NEWDAY'"_s);
        core::CompanySettings &settings = services().services().settings;
        settings.reset(1, u"1"_s);
        core::SyLibClsCompany company;
        core::loadKeySettings(*core::app().CompanyDatabase, settings);
        core::loadWideRow(*core::app().CompanyDatabase, settings, company);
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

// Sets a text box as the user types it.
void typeIntoAdmin(QWidget *form, const QString &name, const QString &text)
{
    auto *edit = form->findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->selectAll();
    edit->insert(text);
}

struct AdminFormCase
{
    const char *name;
    // Shows the editor as workstation `db` loads it and runs `act` on it while it is open.
    std::function<void(core::SyLibClsDataBase &db, const std::function<void(QWidget *)> &act)> open;
    std::function<void(QWidget *)> save; // the editor's own OK
    QString inputA, valueA;
    QString inputB, valueB;
    QString storedA; // the statement giving A's value as stored
    QString expectedA;
    QString remove; // another workstation's delete of the row the editor saves into
};

// The user editor on marko and the system options editor, each saved by its own OK.
std::vector<AdminFormCase> adminFormCases()
{
    const auto userEditor = [](core::SyLibClsDataBase &db,
                               const std::function<void(QWidget *)> &act) {
        core::Recordset list;
        ASSERT_TRUE(list.open(db, u"SELECT * FROM SUSR WHERE SUSR_LOG = 'marko'"_s, {},
                              core::LockType::Optimistic));
        mp_e_user1 editor;
        bool shown = false;
        test::ModalDriver driver([&](QWidget *w) {
            EXPECT_EQ(w, &editor);
            shown = true;
            act(w);
            if (w->isVisible())
                editor.reject();
        });
        editor.Stavka_Edit(list);
        EXPECT_TRUE(shown);
    };
    const auto optionsEditor = [](core::SyLibClsDataBase &,
                                  const std::function<void(QWidget *)> &act) {
        sy_optsys form;
        form.show();
        act(&form);
    };
    return {
        {"user", userEditor, [](QWidget *w) { QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier); },
         u"tdbt_susr_naz"_s, u"Marko A"_s, u"tdbt_susr_oib"_s, u"69435151530"_s,
         u"SELECT SUSR_NAZ FROM SUSR WHERE SUSR_LOG = 'marko'"_s, u"Marko A"_s,
         u"DELETE FROM SUSR WHERE SUSR_LOG = 'marko'"_s},
        {"system_options", optionsEditor,
         [](QWidget *w) {
             QTest::mouseClick(w->findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
         },
         u"tdbn_scfg_sifra_pos_newday"_s, u"3"_s, u"tdbn_scfg_sifra_pos_newday"_s, u"7"_s,
         u"SELECT SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA = 'POS_NEWDAY'"_s, u"3"_s,
         u"DELETE FROM SCFG WHERE SCFG_SIFRA = 'POS_NEWDAY'"_s},
    };
}

// The same through the editors' own OK: B's editor, loaded before A saved, shows the message,
// stays open with what B typed, and A's value stays.
TEST_P(AdminConcurrentSave, the_editors_own_ok_refuses_a_save_over_a_changed_row)
{
    prepareEditors();
    const std::vector<AdminFormCase> cases = adminFormCases();
    core::SyLibClsDataBase &first = *core::app().CompanyDatabase;
    for (const AdminFormCase &c : cases) {
        SCOPED_TRACE(c.name);
        services().messages().shown.clear();
        bool bRan = false;
        c.open(*m_second, [&](QWidget *b) {
            c.open(first, [&](QWidget *a) {
                typeIntoAdmin(a, c.inputA, c.valueA);
                c.save(a);
                EXPECT_FALSE(a->isVisible()) << prompts().join(u'|').toStdString();
            });
            ASSERT_EQ(rows(c.storedA), QStringList{c.expectedA});
            typeIntoAdmin(b, c.inputB, c.valueB);
            // B saves as its own workstation, on its own connection.
            std::unique_ptr<core::SyLibClsDataBase> &company =
                services().services().CompanyDatabase;
            std::swap(company, m_second);
            c.save(b);
            std::swap(company, m_second);
            EXPECT_EQ(prompts(), QStringList{AdminRowChanged});
            EXPECT_TRUE(b->isVisible()) << "the editor stays open";
            EXPECT_EQ(b->findChild<QLineEdit *>(c.inputB)->text(), c.valueB);
            bRan = true;
        });
        EXPECT_TRUE(bRan);
        EXPECT_EQ(rows(c.storedA), QStringList{c.expectedA}) << "A's change stays";
    }
    EXPECT_EQ(rows(u"SELECT SUSR_OIB FROM SUSR WHERE SUSR_LOG = 'marko'"_s).value(0).trimmed(),
              QString())
        << "nothing of B's";
}

// A row another workstation deleted while the editor had it open: the save says the row is
// gone, writes nothing back and keeps the editor open with what was typed.
TEST_P(AdminConcurrentSave, a_save_over_a_deleted_row_says_the_row_is_gone)
{
    prepareEditors();
    for (const AdminFormCase &c : adminFormCases()) {
        SCOPED_TRACE(c.name);
        services().messages().shown.clear();
        bool ran = false;
        c.open(*core::app().CompanyDatabase, [&](QWidget *w) {
            run(c.remove);
            typeIntoAdmin(w, c.inputB, c.valueB);
            c.save(w);
            EXPECT_EQ(prompts(), QStringList{core::RowDeletedText});
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->findChild<QLineEdit *>(c.inputB)->text(), c.valueB);
            ran = true;
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(c.storedA), QStringList()) << "nothing written back";
    }
}

// Another workstation saves the options while this one's editor is open: this save is refused,
// and the editor opened again shows what is stored now (not the copy read at login) and saves.
TEST_P(AdminConcurrentSave, a_refused_options_editor_opened_again_saves)
{
    prepareEditors();
    const QString input = u"tdbn_scfg_sifra_pos_newday"_s;
    const QString stored = u"SELECT SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA = 'POS_NEWDAY'"_s;
    const auto saveOk = [](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    };
    {
        sy_optsys form;
        form.show();
        ASSERT_TRUE(
            loadOptions(*m_second, [](core::CompanySettings &s) { s.ScfgPosNewday = 3; })());
        typeIntoAdmin(&form, input, u"7"_s);
        saveOk(&form);
        EXPECT_EQ(prompts(), QStringList{AdminRowChanged});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(rows(stored), QStringList{u"3"_s});
    }
    services().messages().shown.clear();
    sy_optsys form;
    form.show();
    EXPECT_EQ(form.findChild<QLineEdit *>(input)->text(), u"3"_s);
    typeIntoAdmin(&form, input, u"7"_s);
    saveOk(&form);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(rows(stored), QStringList{u"7"_s});
    EXPECT_EQ(core::app().settings.ScfgPosNewday, 7);
}

class AdminSaveOnLostLink : public AdminConcurrentSave
{
};

// A save while the server refuses the company's catalog (the link lost and not to be restored):
// the editor says the change was not saved, stays open with what was typed and writes nothing;
// once the server takes connections again the same editor saves.
TEST_P(AdminSaveOnLostLink, a_save_on_a_lost_link_says_so_and_the_next_try_saves)
{
    prepareEditors();
    const QString catalog = db().DatabaseInitCatalog.toLower();
    for (const AdminFormCase &c : adminFormCases()) {
        SCOPED_TRACE(c.name);
        services().messages().shown.clear();
        bool ran = false;
        c.open(*core::app().CompanyDatabase, [&](QWidget *w) {
            typeIntoAdmin(w, c.inputA, c.valueA);
            exec(admin(), u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(catalog));
            EXPECT_EQ(test::endServerSession(*core::app().CompanyDatabase, admin()), QString());
            c.save(w);
            EXPECT_EQ(prompts(), QStringList{u"Veza s bazom podataka je prekinuta. Promjena nije "
                                             u"spremljena; pokušajte ponovo."_s});
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->findChild<QLineEdit *>(c.inputA)->text(), c.valueA);
            exec(admin(), u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(catalog));
            EXPECT_NE(rows(c.storedA), QStringList{c.expectedA}) << "nothing written";
            services().messages().shown.clear();
            c.save(w);
            EXPECT_FALSE(w->isVisible()) << prompts().join(u'|').toStdString();
            ran = true;
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(c.storedA), QStringList{c.expectedA});
    }
}

} // namespace

ZORVU_ENGINE_TESTS(AdminConcurrentSave);
INSTANTIATE_TEST_SUITE_P(Server, AdminSaveOnLostLink, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

} // namespace zorvu::admin
