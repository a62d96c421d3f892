// Two workstations on one company: the JOPPD editors' saves write only over what they loaded.

#include "joppdfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pageb.h>
#include <joppd/forms/joppd_e_obr1_stra.h>
#include <joppd/forms/joppd_e_obr1_strb1.h>
#include <joppd/forms/joppd_e_obr1_zag.h>
#include <joppd/forms/joppdcodelist.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sqldialect.h>
#include <core/engine/transactionguard.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

namespace zorvu::joppd {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString JoppdRowChanged = u"Zapis je u međuvremenu promijenio drugi korisnik. Osvježite "
                                u"prikaz i ponovite promjenu."_s;

struct JoppdEditorCase
{
    const char *name;
    // Runs the editor modally on the list's current row.
    std::function<int(core::Recordset &)> open;
    QString list; // the list the editor opens on; empty for the year's forms
    QString inputA, valueA;
    QString inputB, valueB;
    QString storedA; // the statement giving A's value as stored
    QString expectedA;
    QString storedB; // the statement giving the column B changes as stored
    QString remove;  // another workstation's delete of the row
};

void typeIntoJoppd(QWidget *editor, const QString &input, const QString &value)
{
    auto *line = editor->findChild<QLineEdit *>(input);
    ASSERT_NE(line, nullptr) << input.toStdString();
    line->setText(value);
}

// Presses OK; true when the editor saved and closed.
bool pressOk(QWidget *editor)
{
    editor->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    return !editor->isVisible();
}

class JoppdConcurrentSave : public test::JoppdTest
{
protected:
    void SetUp() override
    {
        test::JoppdTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        services().services().settings.DcfgDrz = 1;
        makeForm();
        m_second = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*m_second));
    }

    void TearDown() override
    {
        m_second.reset();
        test::JoppdTest::TearDown();
    }

    void makeForm()
    {
        addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
        run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_OZNPOD = '1', JOPPDZOBR_PODIZV_OIB = "
            u"'69435151530', JOPPDZOBR_PODIZV_NAZ = 'Firma', JOPPDZOBR_PODIZV_ULC = 'Ilica 1', "
            u"JOPPDZOBR_PODIZV_MJE = 'Zagreb', JOPPDZOBR_PODIZV_MAIL = 'a@b.hr', "
            u"JOPPDZOBR_PORPRI_P11 = 100, JOPPDZOBR_PORPRI_P12 = 20"_s);
    }

    // The header, page A and each code list's editor on a row of its own (added here).
    std::vector<JoppdEditorCase> editorCases()
    {
        const QString form = u"DELETE FROM JOPPDZOBR2024"_s;
        std::vector<JoppdEditorCase> cases = {
            {"header", [](core::Recordset &forms) { return joppd_e_obr1_zag::Obrazac_Edit(forms); },
             QString(), u"tdbt_joppdzobr_podizv_naz"_s, u"Firma A"_s,
             u"tdbt_joppdzobr_podizv_mje"_s, u"Sesvete"_s,
             u"SELECT JOPPDZOBR_PODIZV_NAZ FROM JOPPDZOBR2024"_s, u"Firma A"_s,
             u"SELECT JOPPDZOBR_PODIZV_MJE FROM JOPPDZOBR2024"_s, form},
            {"page_a",
             [](core::Recordset &forms) { return joppd_e_obr1_stra::Obrazac_Edit(forms); },
             QString(), u"tdbn_joppdzobr_porpri_p11"_s, u"150"_s, u"tdbn_joppdzobr_porpri_p12"_s,
             u"30"_s, u"SELECT JOPPDZOBR_PORPRI_P11 FROM JOPPDZOBR2024"_s, u"150"_s,
             u"SELECT JOPPDZOBR_PORPRI_P12 FROM JOPPDZOBR2024"_s, form},
        };
        // A and B both change the description.
        for (const CodeListMember &member : codeListMembers()) {
            const QString code = member.numericCode ? u"98"_s : QString(member.codeLength, u'Q');
            run(u"INSERT INTO %1 (%2, %3) VALUES ('%4', 'Opis')"_s.arg(
                member.table, member.codeField(), member.textField(), code));
            const QString input = u"tdbt_"_s + member.table.toLower() + u"_naz"_s;
            const QString where = u" FROM "_s + member.table + u" WHERE "_s + member.codeField() +
                                  u" = '"_s + code + u"'"_s;
            cases.push_back({"code_list",
                             [member](core::Recordset &list) {
                                 JoppdCodeEditor editor(member);
                                 return editor.Stavka_Edit(list);
                             },
                             u"SELECT *"_s + where, input, u"Opis A"_s, input, u"Opis B"_s,
                             u"SELECT "_s + member.textField() + where, u"Opis A"_s,
                             u"SELECT "_s + member.textField() + where, u"DELETE"_s + where});
        }
        return cases;
    }

    std::unique_ptr<core::SyLibClsDataBase> m_second;
};

// A and B open the same form; A changes one input and saves; B changes another and saves:
// B is told, A's change stays, B's editor stays open with what B typed.
TEST_P(JoppdConcurrentSave, a_header_or_page_a_saved_over_another_change_is_refused)
{
    const std::vector<JoppdEditorCase> cases = editorCases();
    for (const JoppdEditorCase &c : cases) {
        SCOPED_TRACE(c.name + (c.list.isEmpty() ? std::string() : " " + c.list.toStdString()));
        const QString list = c.list.isEmpty() ? formsStatement(Year) : c.list;
        const auto stored = [&](const QString &statement) {
            const QString v = rows(statement).value(0);
            bool number = false;
            const double x = v.toDouble(&number);
            return number ? QString::number(x) : v;
        };
        const auto storedA = [&] { return stored(c.storedA); };
        // A code list's editors change one column; then B's column holds A's value at the end.
        const QString beforeB = stored(c.storedB);
        const QString afterB = c.storedB == c.storedA ? c.expectedA : beforeB;
        ASSERT_NE(beforeB, c.valueB);
        core::Recordset formsA;
        core::Recordset formsB;
        ASSERT_TRUE(
            formsA.open(*core::app().CompanyDatabase, list, {}, core::LockType::Optimistic));
        ASSERT_TRUE(formsB.open(*m_second, list, {}, core::LockType::Optimistic));
        services().messages().shown.clear();
        bool bRan = false;
        test::ModalDriver driverB([&](QWidget *b) {
            {
                test::ModalDriver driverA([&](QWidget *a) {
                    EXPECT_NE(a, b);
                    typeIntoJoppd(a, c.inputA, c.valueA);
                    EXPECT_TRUE(pressOk(a)) << prompts().join(u'|').toStdString();
                });
                c.open(formsA);
            }
            ASSERT_EQ(storedA(), c.expectedA);
            typeIntoJoppd(b, c.inputB, c.valueB);
            EXPECT_FALSE(pressOk(b));
            EXPECT_EQ(prompts(), QStringList{JoppdRowChanged});
            EXPECT_TRUE(b->isVisible()) << "the editor stays open";
            EXPECT_EQ(b->findChild<QLineEdit *>(c.inputB)->text(), c.valueB);
            bRan = true;
            static_cast<QDialog *>(b)->reject();
        });
        c.open(formsB);
        EXPECT_TRUE(bRan);
        EXPECT_EQ(storedA(), c.expectedA) << "A's change stays";
        EXPECT_EQ(stored(c.storedB), afterB) << "nothing of B's is written";
    }
}

// A row another workstation deleted while the editor had it open: the save says the row is
// gone, writes nothing back and keeps the editor open with what was typed.
TEST_P(JoppdConcurrentSave, a_header_page_a_or_code_saved_over_a_deleted_row_says_it_is_gone)
{
    for (const JoppdEditorCase &c : editorCases()) {
        SCOPED_TRACE(c.name + (c.list.isEmpty() ? std::string() : " " + c.list.toStdString()));
        if (rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s).isEmpty())
            makeForm();
        const QString list = c.list.isEmpty() ? formsStatement(Year) : c.list;
        core::Recordset shown;
        ASSERT_TRUE(shown.open(*core::app().CompanyDatabase, list, {}, core::LockType::Optimistic));
        services().messages().shown.clear();
        bool ran = false;
        test::ModalDriver driver([&](QWidget *b) {
            run(c.remove);
            typeIntoJoppd(b, c.inputB, c.valueB);
            EXPECT_FALSE(pressOk(b));
            EXPECT_EQ(prompts(), QStringList{core::RowDeletedText});
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->findChild<QLineEdit *>(c.inputB)->text(), c.valueB);
            ran = true;
            static_cast<QDialog *>(b)->reject();
        });
        c.open(shown);
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(c.storedB), QStringList()) << "nothing written back";
    }
}

// Page B is saved from its work list: rows another workstation changed, added or deleted
// since the list was read are not overwritten.
TEST_P(JoppdConcurrentSave, a_page_b_saved_over_another_change_is_refused)
{
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240321"_s, 2, u"12345678903"_s);
    const QString oibs = u"SELECT JOPPDPOBR_OIBDJE FROM JOPPDPOBR2024 ORDER BY JOPPDPOBR_POZ"_s;
    struct Change
    {
        const char *name;
        QString statement;
        QString message;
    };
    for (const auto &[name, change, message] :
         {Change{"row_changed",
                 u"UPDATE JOPPDPOBR2024 SET JOPPDPOBR_OIBDJE = '94577403194' "
                 u"WHERE JOPPDPOBR_POZ = 2"_s,
                 JoppdRowChanged},
          Change{"row_added",
                 u"INSERT INTO JOPPDPOBR2024 (JOPPDPOBR_IDENT, JOPPDPOBR_POZ, "
                 u"JOPPDPOBR_OIBDJE) VALUES ('240321', 3, '94577403194')"_s,
                 JoppdRowChanged},
          Change{"row_deleted", u"DELETE FROM JOPPDPOBR2024 WHERE JOPPDPOBR_POZ = 1"_s,
                 core::RowDeletedText}}) {
        SCOPED_TRACE(name);
        core::Recordset forms;
        ASSERT_TRUE(forms.open(*m_second, formsStatement(Year), {}, core::LockType::Optimistic));
        std::unique_ptr<core::Recordset> work = makeWorkList();
        std::vector<core::RowSnapshot> asRead;
        ASSERT_TRUE(loadWorkList(*m_second, Year, u"240321"_s, *work, &asRead));
        ASSERT_TRUE(work->setValue(u"JOPPDPOBR_OIBDJE"_s, u"69435151530"_s));
        ASSERT_TRUE(work->update());
        run(change);
        const QStringList before = rows(oibs);
        const core::Status saved = savePageB(*m_second, Year, forms, *work, u"ana"_s, &asRead);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.failure().userText, message);
        EXPECT_EQ(rows(oibs), before) << "nothing written";
        run(u"DELETE FROM JOPPDPOBR2024"_s);
        addRow(u"240321"_s, 1, u"69435151530"_s);
        addRow(u"240321"_s, 2, u"12345678903"_s);
    }
    // Unchanged since read: the save goes through.
    core::Recordset forms;
    ASSERT_TRUE(forms.open(*m_second, formsStatement(Year), {}, core::LockType::Optimistic));
    std::unique_ptr<core::Recordset> work = makeWorkList();
    std::vector<core::RowSnapshot> asRead;
    ASSERT_TRUE(loadWorkList(*m_second, Year, u"240321"_s, *work, &asRead));
    ASSERT_TRUE(work->moveLast());
    ASSERT_TRUE(work->deleteRecord());
    const core::Status saved = savePageB(*m_second, Year, forms, *work, u"ana"_s, &asRead);
    EXPECT_TRUE(saved) << saved.failure().detail.toStdString();
    EXPECT_EQ(rows(oibs), QStringList{u"69435151530"_s});
}

// The same through page B's own window and Shift+F2: A and B open the form's rows and each
// deletes the first; A saves first. B is told the row is gone, its window stays open with its
// list, and the rows stay as A saved them.
TEST_P(JoppdConcurrentSave, page_b_saved_through_its_window_over_another_change_is_refused)
{
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240321"_s, 2, u"12345678903"_s);
    const QString oibs = u"SELECT JOPPDPOBR_OIBDJE FROM JOPPDPOBR2024 ORDER BY JOPPDPOBR_POZ"_s;
    const auto openPageB = [](core::SyLibClsDataBase &db, core::Recordset &forms) {
        EXPECT_TRUE(forms.open(db, formsStatement(Year), {}, core::LockType::Optimistic));
        std::unique_ptr<core::Recordset> work = makeWorkList();
        std::vector<core::RowSnapshot> asRead;
        EXPECT_TRUE(loadWorkList(db, Year, u"240321"_s, *work, &asRead));
        auto window = std::make_unique<joppd_e_obr1_strb1>(forms, std::move(work), true, nullptr,
                                                           std::move(asRead));
        window->show();
        QApplication::setActiveWindow(window.get());
        return window;
    };
    core::Recordset formsA;
    core::Recordset formsB;
    std::unique_ptr<joppd_e_obr1_strb1> b = openPageB(*m_second, formsB);
    std::unique_ptr<joppd_e_obr1_strb1> a = openPageB(*core::app().CompanyDatabase, formsA);
    services().answer({core::ResultYes});
    QTest::keyClick(a.get(), Qt::Key_F8);
    QTest::keyClick(a.get(), Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_FALSE(a->isVisible()) << prompts().join(u'|').toStdString();
    ASSERT_EQ(rows(oibs), QStringList{u"12345678903"_s});

    QApplication::setActiveWindow(b.get());
    services().messages().shown.clear();
    services().answer({core::ResultYes});
    QTest::keyClick(b.get(), Qt::Key_F8);
    ASSERT_EQ(b->workList().recordCount(), 1);
    std::unique_ptr<core::SyLibClsDataBase> &company = services().services().CompanyDatabase;
    std::swap(company, m_second); // B saves on its own workstation's connection
    QTest::keyClick(b.get(), Qt::Key_F2, Qt::ShiftModifier);
    std::swap(company, m_second);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(prompts().contains(core::RowDeletedText)) << prompts().join(u'|').toStdString();
    EXPECT_EQ(b->workList().recordCount(), 1);
    EXPECT_EQ(rows(oibs), QStringList{u"12345678903"_s});
}

// A form's delete or identifier change that waits on the form another workstation is writing
// gives up with the lock message, not the driver's words, and changes nothing.
TEST_P(JoppdConcurrentSave, a_form_change_waiting_on_another_workstations_lock_says_it_is_locked)
{
    struct Change
    {
        const char *name;
        std::function<core::Status(core::SyLibClsDataBase &)> run;
    };
    const std::vector<Change> changes = {
        {"delete",
         [](core::SyLibClsDataBase &db) { return deleteForm(db, Year, u"240321"_s, QString()); }},
        {"identifier",
         [](core::SyLibClsDataBase &db) {
             const core::Result<bool> changed = changeIdentifier(
                 db, Year, IdentChange{u"240321"_s, QDate(2024, 2, 1), u"24033"_s, u"1"_s}, {});
             return changed ? core::Status() : core::Status(changed.failure());
         }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        core::Status done;
        {
            core::TransactionGuard holding(m_second->Connection());
            exec(*m_second, u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_NAZ = 'drugi'"_s);
            done = c.run(*core::app().CompanyDatabase);
            holding.rollback();
        }
        ASSERT_FALSE(done);
        EXPECT_EQ(done.failure().userText, core::RecordLockedText);
        EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s), QStringList{u"240321"_s});
    }
}

class JoppdSaveOnLostLink : public JoppdConcurrentSave
{
};

struct JoppdOutageCase
{
    const char *name;
    // Shows the editor on the form and runs `act` on it while it is open.
    std::function<void(core::Recordset &forms, const std::function<void(QWidget *)> &act)> open;
    std::function<void(QWidget *)> change, save;
    std::function<bool(QWidget *)> keepsChange;
    QString stored; // the statement giving the changed value as stored
    QStringList changed;
};

// A save while the server refuses the company's catalog (the link lost and not to be restored):
// the editor says the change was not saved, stays open with it and writes nothing; once the
// server takes connections again the same editor saves.
TEST_P(JoppdSaveOnLostLink, a_save_on_a_lost_link_says_so_and_the_next_try_saves)
{
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240321"_s, 2, u"12345678903"_s);
    const std::vector<JoppdOutageCase> cases = {
        {"header",
         [](core::Recordset &forms, const std::function<void(QWidget *)> &act) {
             test::ModalDriver driver([&](QWidget *w) {
                 act(w);
                 if (w->isVisible())
                     static_cast<QDialog *>(w)->reject();
             });
             joppd_e_obr1_zag::Obrazac_Edit(forms);
         },
         [](QWidget *w) { typeIntoJoppd(w, u"tdbt_joppdzobr_podizv_naz"_s, u"Firma A"_s); },
         [](QWidget *w) { pressOk(w); },
         [](QWidget *w) {
             return w->findChild<QLineEdit *>(u"tdbt_joppdzobr_podizv_naz"_s)->text() ==
                    u"Firma A"_s;
         },
         u"SELECT JOPPDZOBR_PODIZV_NAZ FROM JOPPDZOBR2024"_s, QStringList{u"Firma A"_s}},
        {"page_b",
         [](core::Recordset &forms, const std::function<void(QWidget *)> &act) {
             std::unique_ptr<core::Recordset> work = makeWorkList();
             std::vector<core::RowSnapshot> asRead;
             ASSERT_TRUE(
                 loadWorkList(*core::app().CompanyDatabase, Year, u"240321"_s, *work, &asRead));
             joppd_e_obr1_strb1 window(forms, std::move(work), true, nullptr, std::move(asRead));
             window.show();
             QApplication::setActiveWindow(&window);
             act(&window);
         },
         [this](QWidget *w) {
             services().answer({core::ResultYes});
             QTest::keyClick(w, Qt::Key_F8);
         },
         [](QWidget *w) { QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier); },
         [](QWidget *w) {
             return static_cast<joppd_e_obr1_strb1 *>(w)->workList().recordCount() == 1;
         },
         u"SELECT JOPPDPOBR_OIBDJE FROM JOPPDPOBR2024"_s, QStringList{u"12345678903"_s}},
    };
    const QString catalog = db().DatabaseInitCatalog.toLower();
    for (const JoppdOutageCase &c : cases) {
        SCOPED_TRACE(c.name);
        core::Recordset forms;
        ASSERT_TRUE(forms.open(*core::app().CompanyDatabase, formsStatement(Year), {},
                               core::LockType::Optimistic));
        bool ran = false;
        c.open(forms, [&](QWidget *w) {
            c.change(w);
            services().messages().shown.clear();
            exec(admin(), u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(catalog));
            EXPECT_EQ(test::endServerSession(*core::app().CompanyDatabase, admin()), QString());
            c.save(w);
            EXPECT_EQ(prompts(), QStringList{u"Veza s bazom podataka je prekinuta. Promjena nije "
                                             u"spremljena; pokušajte ponovo."_s});
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(c.keepsChange(w));
            exec(admin(), u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(catalog));
            EXPECT_NE(rows(c.stored), c.changed) << "nothing written";
            services().messages().shown.clear();
            c.save(w);
            EXPECT_FALSE(w->isVisible()) << prompts().join(u'|').toStdString();
            ran = true;
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(c.stored), c.changed);
    }
}

} // namespace

ZORVU_ENGINE_TESTS(JoppdConcurrentSave);
INSTANTIATE_TEST_SUITE_P(Server, JoppdSaveOnLostLink, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

} // namespace zorvu::joppd
