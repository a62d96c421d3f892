/*
 * Tests the company list from its file to the window: choosing, filtering, sorting, editing,
 * deleting and saving entries, opening a company by folder, and what happens when the list file
 * fails. A typical test writes Recents.dat with writeList(), builds the dialog on that folder,
 * acts on its recordset or child widgets, and reads the file back with namesInFile(). Calls that
 * open a modal dialog block, so a ModalDriver is created before them and its step closes the
 * dialog. The last tests go through the main window, with a hook in place of the login.
 */
#include <company/forms/companychoice.h>
#include <company/forms/sylibfrmcompanyopen.h>
#include <company/forms/sylibfrmcompanyrecent.h>
#include <company/forms/sylibfrmcompanyrecentedit.h>

#include <common/forms/datagrid.h>
#include <common/forms/popupmenu.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companyopening.h>
#include <core/engine/recents.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/mainzorvu.h>

#include <support/faultdisk.h>
#include <support/paramname.h>
#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace zorvu::core {
// Failures name every value of an entry.
void PrintTo(const CompanyEntry &e, std::ostream *os)
{
    *os << QStringList{e.naz,      e.path,     e.provider, e.dataSource, e.initCatalog,
                       e.userName, e.password, e.arhiva,   e.def}
               .join(u'|')
               .toStdString();
}
} // namespace zorvu::core

namespace {

// An ACCESS entry on the production list: `arhiva` "0" puts it there and "1" in the archive. The
// password is filled in so that tests can see it kept, and the default mark is left empty so that
// the entry does not open by itself.
CompanyEntry entry(const QString &name, const QString &arhiva = u"0"_s)
{
    return {name,      u"/tmp/"_s + name, u"ACCESS"_s, QString(), QString(),
            QString(), u"tajna"_s,        arhiva,      QString()};
}

// ASSERT_TRUE leaves only this helper, not the test that called it; a failed write is recorded and
// the test goes on.
void writeList(const QString &folder, const std::vector<CompanyEntry> &entries)
{
    SyLibClsCompany list;
    setCompanyEntries(list, entries);
    ASSERT_TRUE(list.WriteRecentFile(folder));
}

// Goes by view rows, so the names come as the grid shows them, with the current filter and sort
// applied.
QStringList namesInView(Recordset &rs)
{
    QStringList names;
    for (int i = 0; i < rs.viewRowCount(); ++i)
        names << rs.valueAt(i, rs.fieldIndex(u"TMP_RECENT_NAZ"_s)).toString();
    return names;
}

// Uses EXPECT because ASSERT needs a function that returns void. The names come in file order,
// with both lists together.
QStringList namesInFile(const QString &folder)
{
    SyLibClsCompany list;
    EXPECT_TRUE(list.ReadRecentFile(folder));
    return list.CompanyRecentNaz;
}

// Looks the widget up by object name and type. A miss is recorded under that name before the
// caller gets the null pointer.
template <typename T> T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// A driven dialog that should have closed is closed with a failure, so exec() returns.
void expectClosed(QWidget *dialog, const char *why)
{
    if (!dialog->isVisible())
        return;
    ADD_FAILURE() << why;
    static_cast<QDialog *>(dialog)->reject();
}

const QString kDuplicateName = u"Firma (konekcija) s tim nazivom već postoji na popisu!"_s;

// The list recordset over `entries`, as the choice dialog holds it.
std::unique_ptr<Recordset> listOf(const std::vector<CompanyEntry> &entries)
{
    // A failed build is recorded and an empty recordset returned, so callers can always
    // dereference the pointer.
    Result<std::unique_ptr<Recordset>> list = recentListRecordset(entries);
    EXPECT_TRUE(list.ok());
    return list ? std::move(list.value()) : std::make_unique<Recordset>();
}

// One typed name checked against the list Alfa, Beta, an archived Arhiv and an 80-character
// name, seen through the production tab; `self` is the row edited (0 based), -1 for a new row.
struct NameCase
{
    const char *what;
    QString typed;
    int self;
    bool refused;
};

class RecentEntryValidator : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(RecentEntryValidator, refuses_a_name_another_entry_has)
{
    const NameCase &c = GetParam();
    const std::unique_ptr<Recordset> list = listOf(
        {entry(u"Alfa"_s), entry(u"Beta"_s), entry(u"Arhiv"_s, u"1"_s), entry(QString(80, u'N'))});
    // A nameless row, as the editor may add one.
    ASSERT_TRUE(list->addNew() && list->update());
    // Bookmark 0 stands for no row, as for a new entry. Otherwise the row is found before the
    // filter is set, while positions count the whole list; they are 1 based, so `self` 0 becomes
    // position 1.
    Recordset::Bookmark self = 0;
    if (c.self >= 0) {
        ASSERT_TRUE(list->setAbsolutePosition(c.self + 1));
        self = list->bookmark();
    }
    // Hides Arhiv as the production tab does. The name must still clash, so the check has to look
    // past this filter.
    ASSERT_TRUE(list->setFilter(u"TMP_RECENT_ARHIVA <> '1'"_s));
    const Validation problem = validateRecentEntry(c.typed, *list, self);
    ASSERT_EQ(problem.has_value(), c.refused);
    if (problem) {
        EXPECT_EQ(problem->field, u"TMP_RECENT_NAZ"_s);
        EXPECT_EQ(problem->message, kDuplicateName);
        EXPECT_EQ(problem->style, 48);
    }
}

// The typed name is prepared before it is compared: "Alfa  " loses its trailing blanks and clashes
// with Alfa, and 85 letters N are cut to 80 and clash with the long entry. Three blanks come down
// to nothing, which is not compared, or it would clash with the nameless row.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentEntryValidator,
    ::testing::Values(NameCase{"new_with_a_taken_name", u"Alfa"_s, -1, true},
                      NameCase{"new_with_a_free_name", u"Gama"_s, -1, false},
                      NameCase{"edit_keeping_its_own_name", u"Alfa"_s, 0, false},
                      NameCase{"edit_taking_another_name", u"Beta"_s, 0, true},
                      NameCase{"letter_case_counts", u"alfa"_s, -1, false},
                      NameCase{"trailing_blanks_are_not_kept", u"Alfa  "_s, -1, true},
                      NameCase{"leading_blank_is_kept", u" Alfa"_s, -1, false},
                      NameCase{"archived_entry_off_the_tab", u"Arhiv"_s, -1, true},
                      NameCase{"cut_to_eighty_characters", QString(85, u'N'), -1, true},
                      NameCase{"empty_name_is_not_checked", u"   "_s, -1, false}),
    [](const ::testing::TestParamInfo<NameCase> &info) {
        return zorvu::test::caseName(info, info.param.what);
    });

} // namespace

TEST(CompanyChoiceDialog, an_empty_list_offers_nothing_to_confirm)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyRecent dialog(t.programFolder());
    EXPECT_FALSE(child<QPushButton>(&dialog, u"cmdb_ok"_s)->isEnabled());
    // Called directly, past the disabled button: with no current entry it must still leave the
    // result empty.
    dialog.cmdURedu_Click();
    EXPECT_FALSE(dialog.result().has_value());
    EXPECT_EQ(dialog.windowTitle(), u"Izbor firme ("_s + t.programFolder() + u"\\Recents.dat)"_s);
}

TEST(CompanyChoiceDialog, alphabet_buttons_filter_the_tab_by_first_letters)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(),
              {entry(u"dom"_s), entry(u"Džep"_s), entry(u"DŽ d.o.o."_s),
               entry(u"Dora arhiv"_s, u"1"_s), entry(u"Alfa"_s), entry(u"Eda"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    // Five of the six entries, since Dora arhiv belongs to the archive tab.
    EXPECT_EQ(namesInView(*dialog.recordset()).size(), 5);

    // The match ignores case and goes by plain letters, so "D" also takes the names in "Dž",
    // though that has a button of its own. Alfa and Eda drop out.
    child<QPushButton>(&dialog, u"cmdb_abceda_6"_s)->click(); // "D"
    EXPECT_EQ(namesInView(*dialog.recordset()), (QStringList{u"dom"_s, u"Džep"_s, u"DŽ d.o.o."_s}));

    child<QTabBar>(&dialog, u"tabone_lista"_s)->setCurrentIndex(1);
    EXPECT_EQ(namesInView(*dialog.recordset()), QStringList{u"Dora arhiv"_s});
    child<QTabBar>(&dialog, u"tabone_lista"_s)->setCurrentIndex(0);
    // Replaces the letter chosen before: dom goes, and the two names in "Dž" stay, in either
    // letter case.
    child<QPushButton>(&dialog, u"cmdb_abceda_7"_s)->click(); // "DŽ"
    EXPECT_EQ(namesInView(*dialog.recordset()), (QStringList{u"Džep"_s, u"DŽ d.o.o."_s}));
    // Lifts the letter but not the tab: five entries come back, not six.
    child<QPushButton>(&dialog, u"cmdb_abceda_0"_s)->click(); // "Sve"
    EXPECT_EQ(namesInView(*dialog.recordset()).size(), 5);
}

TEST(CompanyChoiceDialog, sorted_list_is_saved_in_screen_order_with_both_tabs)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(),
              {entry(u"Beta"_s), entry(u"Alfa"_s), entry(u"Zeta"_s, u"1"_s), entry(u"Gama"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    dialog.grdData_HeadClick(0); // the picture column does not sort
    EXPECT_TRUE(dialog.recordset()->sort().isEmpty());
    dialog.grdData_HeadClick(1); // "Firma": ascending
    dialog.grdData_HeadClick(1); // descending
    EXPECT_EQ(dialog.recordset()->sort(), u"TMP_RECENT_NAZ DESC"_s);
    EXPECT_EQ(namesInView(*dialog.recordset()), (QStringList{u"Gama"_s, u"Beta"_s, u"Alfa"_s}));
    // Saving covers the hidden archive tab too. The descending sort runs over the whole list, so
    // Zeta, which the grid does not show, comes before Gama in the file.
    dialog.PopUpMenu1_ItemClick(u"save_conn"_s);
    EXPECT_EQ(namesInFile(t.programFolder()),
              (QStringList{u"Zeta"_s, u"Gama"_s, u"Beta"_s, u"Alfa"_s}));
    SyLibClsCompany saved;
    ASSERT_TRUE(saved.ReadRecentFile(t.programFolder()));
    // Index 0 is Zeta, now first; its archive mark and password must have moved with its name.
    EXPECT_EQ(saved.CompanyRecentArhiva.at(0), u"1"_s);
    EXPECT_EQ(saved.CompanyRecentPassword.at(0), u"tajna"_s);
}

TEST(CompanyChoiceDialog, filter_row_replaces_the_tab_filter_and_its_end_shows_both_tabs)
{
    zorvu::test::TestServices t;
    t.services().options.OptFilterText = 0;
    writeList(t.programFolder(), {entry(u"Mala'ka"_s), entry(u"Alfa"_s), entry(u"Kala"_s, u"1"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *filter = child<QPushButton>(&dialog, u"cmdb_filter"_s);
    filter->click();
    EXPECT_EQ(filter->property("tag").toString(), u"filter_on"_s);
    QLineEdit *box = dialog.grid()->filterEditor(1);
    ASSERT_NE(box, nullptr);
    // The text matches inside the name, and its apostrophe must not end the quoted filter value
    // early. Kala holds "la" but no apostrophe, so it does not match.
    QTest::keyClicks(box, u"la'"_s);
    EXPECT_EQ(namesInView(*dialog.recordset()), QStringList{u"Mala'ka"_s});
    EXPECT_TRUE(t.messages().shown.empty());
    // Switching the filter row off clears its text and puts no tab filter back, so all three
    // entries show, the archived Kala among them.
    filter->click();
    EXPECT_EQ(filter->property("tag").toString(), u"filter_off"_s);
    EXPECT_TRUE(dialog.grid()->column(1).filterText.isEmpty());
    EXPECT_EQ(namesInView(*dialog.recordset()).size(), 3);
}

TEST(CompanyChoiceDialog, typing_a_letter_cycles_through_names_beginning_with_it)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {entry(u"Alfa"_s), entry(u"Ana"_s), entry(u"Beta"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableView *view = dialog.grid()->view();
    QStringList seen;
    // Two names begin with A, so the third press wraps from Ana back to Alfa.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(view, Qt::Key_A);
        seen << dialog.recordset()->text(u"TMP_RECENT_NAZ"_s);
    }
    EXPECT_EQ(seen, (QStringList{u"Alfa"_s, u"Ana"_s, u"Alfa"_s}));
    QTest::keyClick(view, Qt::Key_Q); // no such name: the row stays
    EXPECT_EQ(dialog.recordset()->text(u"TMP_RECENT_NAZ"_s), u"Alfa"_s);
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_EQ(dialog.recordset()->text(u"TMP_RECENT_NAZ"_s), u"Beta"_s);
    // Enter chooses the current entry itself.
    QTest::keyClick(view, Qt::Key_Return);
    // The whole entry is compared, not the name alone: the password and path must come through the
    // choice.
    ASSERT_TRUE(dialog.result().has_value());
    EXPECT_EQ(*dialog.result(), entry(u"Beta"_s));
}

TEST(CompanyChoiceDialog, entry_editor_cuts_the_name_masks_the_password_and_refuses_a_duplicate)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {entry(u"Alfa"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    Recordset &rs = *dialog.recordset();

    {
        // With false the editor adds a row, with true it edits the current one. A refused name
        // must leave no half-added row, so the count stays 1.
        SyLibFrmCompanyRecentEdit edit(rs, false);
        child<QLineEdit>(&edit, u"txt_naziv"_s)->setText(u"Alfa"_s);
        edit.cmdURedu_Click();
        EXPECT_FALSE(edit.confirmed());
        ASSERT_EQ(t.messages().shown.size(), 1u);
        EXPECT_EQ(t.messages().shown[0].buttons, 48);
        EXPECT_EQ(rs.recordCount(), 1);
    }
    {
        SyLibFrmCompanyRecentEdit edit(rs, false);
        child<QLineEdit>(&edit, u"txt_naziv"_s)->setText(QString(90, u'N'));
        // Index 1 is the MSSQL engine, which switches the catalogue input on; index 1 of the list
        // box below marks the entry as archived.
        child<QComboBox>(&edit, u"cbo_provider"_s)->setCurrentIndex(1);
        child<QLineEdit>(&edit, u"txt_datasource"_s)->setText(u"srv"_s);
        child<QLineEdit>(&edit, u"txt_password"_s)->setText(u"Zaporka1"_s);
        child<QComboBox>(&edit, u"cbo_lista"_s)->setCurrentIndex(1);
        child<QCheckBox>(&edit, u"chk_default"_s)->setChecked(true);
        EXPECT_EQ(child<QLineEdit>(&edit, u"txt_password"_s)->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(child<QLineEdit>(&edit, u"txt_initcatalog"_s)->isEnabled());
        EXPECT_FALSE(edit.connectionPreview().contains(u"Zaporka1"_s));
        // Nine stars for a password of eight characters, and nine again for "tajna" in a later
        // test: the mask does not give the length away.
        EXPECT_TRUE(edit.connectionPreview().contains(u"Password=*********;"_s));
        edit.cmdURedu_Click();
        EXPECT_TRUE(edit.confirmed());
    }
    std::unique_ptr<Recordset> all = rs.clone();
    ASSERT_EQ(all->recordCount(), 2);
    all->moveLast();
    EXPECT_EQ(all->text(u"TMP_RECENT_NAZ"_s), QString(80, u'N'));
    EXPECT_EQ(all->text(u"TMP_RECENT_PROVIDER"_s), u"MSSQL"_s);
    EXPECT_EQ(all->text(u"TMP_RECENT_ARHIVA"_s), u"1"_s);
    EXPECT_EQ(all->text(u"TMP_RECENT_DEF"_s), u"1"_s);

    // Editing an entry may keep its own name.
    rs.moveFirst();
    SyLibFrmCompanyRecentEdit edit(rs, true);
    EXPECT_EQ(child<QLineEdit>(&edit, u"txt_naziv"_s)->text(), u"Alfa"_s);
    EXPECT_FALSE(child<QLineEdit>(&edit, u"txt_initcatalog"_s)->isEnabled());
    edit.cmdURedu_Click();
    EXPECT_TRUE(edit.confirmed());
}

// The default box of the entry editor shows whole: inside its page, its caption beside it.
TEST(CompanyChoiceDialog, entry_editor_shows_its_default_box_whole)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {entry(u"Alfa"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    SyLibFrmCompanyRecentEdit edit(*dialog.recordset(), false);
    edit.show();
    // Lets the pending layout events run, so that the sizes read below are the laid-out ones.
    QApplication::processEvents();
    auto *box = child<QCheckBox>(&edit, u"chk_default"_s);
    const QWidget *page = box->parentWidget();
    // geometry() is in the parent's coordinates, so it is compared with the parent's own rect().
    // The size hint checks below add that the box has room for its caption.
    EXPECT_TRUE(page->rect().contains(box->geometry()))
        << box->x() << ',' << box->y() << ' ' << box->width() << 'x' << box->height() << " in "
        << page->width() << 'x' << page->height();
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_GE(box->height(), box->sizeHint().height());
}

TEST(CompanyChoiceDialog, added_entry_is_refused_under_a_taken_name_then_saved_to_the_list)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {entry(u"Alfa"_s), entry(u"Arhiv"_s, u"1"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    // Created before the menu command, which blocks while the editor is open. The step tries a
    // taken name, then a free one, in the same dialog.
    const zorvu::test::ModalDriver editor(u"SyLibFrmCompanyRecentEdit"_s, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Uredi"_s);
        auto *name = child<QLineEdit>(w, u"txt_naziv"_s);
        auto *ok = child<QPushButton>(w, u"cmdb_ok"_s);
        // The archived entry is off the production tab, but its name is still taken.
        QTest::keyClicks(name, u"Arhiv"_s);
        // Moves the focus away first; otherwise finding it on the name input after the refusal
        // would prove nothing.
        child<QLineEdit>(w, u"txt_putanja"_s)->setFocus();
        ok->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), name);
        EXPECT_EQ(t.messages().prompts(), QStringList{kDuplicateName});
        if (!t.messages().shown.empty()) {
            EXPECT_EQ(t.messages().shown[0].buttons, 48);
            EXPECT_EQ(t.messages().shown[0].title, programTitle());
        }

        name->clear();
        // The trailing blanks must not reach the file, where the name is expected as "Gama".
        QTest::keyClicks(name, u"Gama   "_s);
        auto *path = child<QLineEdit>(w, u"txt_putanja"_s);
        path->setFocus();
        QTest::keyClicks(path, u"/srv/gama"_s);
        ok->click();
        expectClosed(w, "a free name is saved");
    });
    dialog.PopUpMenu1_ItemClick(u"add_conn"_s);
    EXPECT_TRUE(editor.done());
    EXPECT_EQ(t.messages().shown.size(), 1u);
    EXPECT_EQ(namesInFile(t.programFolder()), (QStringList{u"Alfa"_s, u"Arhiv"_s, u"Gama"_s}));
    SyLibClsCompany saved;
    ASSERT_TRUE(saved.ReadRecentFile(t.programFolder()));
    // Name and path alone were typed, so the rest shows the editor's defaults: engine ACCESS,
    // production list "0", and an empty default mark.
    EXPECT_EQ(companyEntries(saved).back(),
              (CompanyEntry{u"Gama"_s, u"/srv/gama"_s, u"ACCESS"_s, QString(), QString(), QString(),
                            QString(), u"0"_s, QString()}));
    EXPECT_TRUE(child<QPushButton>(&dialog, u"cmdb_ok"_s)->isEnabled());
}

TEST(CompanyChoiceDialog, entry_editor_shows_the_marks_and_writes_them_back_as_the_list_keeps_them)
{
    zorvu::test::TestServices t;
    // Only "MSSQL" exactly is the server engine.
    std::unique_ptr<Recordset> list = listOf({{u"Alfa"_s, u"/a"_s, u"mssql"_s, u"srv"_s, u"kat"_s,
                                               u"ja"_s, u"tajna"_s, u"1"_s, u"1"_s}});
    const zorvu::test::ModalDriver editor(u"SyLibFrmCompanyRecentEdit"_s, [&](QWidget *w) {
        auto *provider = child<QComboBox>(w, u"cbo_provider"_s);
        auto *lista = child<QComboBox>(w, u"cbo_lista"_s);
        auto *byDefault = child<QCheckBox>(w, u"chk_default"_s);
        // The lower-case "mssql" is shown as ACCESS, and confirming writes ACCESS back to the
        // list. The catalogue input is off for that engine, but its text "kat" is kept and written
        // back unchanged.
        EXPECT_EQ(provider->currentText(), u"ACCESS"_s);
        EXPECT_FALSE(child<QLineEdit>(w, u"txt_initcatalog"_s)->isEnabled());
        EXPECT_EQ(child<QLineEdit>(w, u"txt_initcatalog"_s)->text(), u"kat"_s);
        EXPECT_EQ(child<QLineEdit>(w, u"txt_password"_s)->text(), u"tajna"_s);
        EXPECT_EQ(lista->currentText(), u"Arhiva"_s);
        EXPECT_TRUE(byDefault->isChecked());

        // For ACCESS the data source is the entry's path with the file name added, here /a and
        // \VORAK.MDB; the server name "srv" does not appear.
        const QString preview =
            u"Provider=Microsoft.Jet.OLEDB.4.0;\r\nData Source=/a\\VORAK.MDB;\r\n"
            u"Jet OLEDB:Database Password=*********;\r\n"_s;
        EXPECT_EQ(static_cast<SyLibFrmCompanyRecentEdit *>(w)->connectionPreview(), preview);
        child<QTabWidget>(w, u"tabone_veza"_s)->setCurrentIndex(1);
        // The text box gives its lines back with plain line feeds, so the carriage returns are
        // taken out before comparing.
        EXPECT_EQ(child<QPlainTextEdit>(w, u"txt_udl"_s)->toPlainText(),
                  QString(preview).remove(u'\r'));
        child<QTabWidget>(w, u"tabone_veza"_s)->setCurrentIndex(0);
        lista->setCurrentIndex(0);
        byDefault->click();
        // Shift+F2 is OK wherever the focus is.
        QTest::keyClick(child<QLineEdit>(w, u"txt_naziv"_s), Qt::Key_F2, Qt::ShiftModifier);
        expectClosed(w, "Shift+F2 saves");
    });
    EXPECT_TRUE(dwCompanyRecentEdit(*list));
    EXPECT_TRUE(t.messages().shown.empty());
    ASSERT_EQ(list->recordCount(), 1);
    list->moveFirst();
    // Switched off, the default mark is stored as empty text and not as "0", while the production
    // list is stored as "0".
    EXPECT_EQ(recentEntryAt(*list),
              (CompanyEntry{u"Alfa"_s, u"/a"_s, u"ACCESS"_s, u"srv"_s, u"kat"_s, u"ja"_s,
                            u"tajna"_s, u"0"_s, QString()}));
}

TEST(CompanyChoiceDialog, esc_leaves_the_editor_and_the_dialog_without_a_change_or_a_choice)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {entry(u"Alfa"_s)});
    std::unique_ptr<Recordset> list = listOf({entry(u"Alfa"_s)});
    {
        // The block ends this driver before the next one is created for the choice dialog.
        const zorvu::test::ModalDriver editor(u"SyLibFrmCompanyRecentEdit"_s, [&](QWidget *w) {
            auto *name = child<QLineEdit>(w, u"txt_naziv"_s);
            EXPECT_EQ(w->focusWidget(), name); // the editor opens on the name
            QTest::keyClicks(name, u"Nova"_s);
            EXPECT_EQ(name->text(), u"Nova"_s);
            QTest::keyClick(name, Qt::Key_Escape);
            expectClosed(w, "Esc leaves the editor");
        });
        EXPECT_FALSE(dwCompanyRecentAdd(*list));
    }
    EXPECT_EQ(list->recordCount(), 1);

    const zorvu::test::ModalDriver choice(u"SyLibFrmCompanyRecent"_s, [&](QWidget *w) {
        auto *dialog = static_cast<SyLibFrmCompanyRecent *>(w);
        QTest::keyClick(dialog->grid()->view(), Qt::Key_Escape);
        expectClosed(w, "Esc leaves the choice");
    });
    EXPECT_FALSE(dwCompanyRecent(t.programFolder()).has_value());
    EXPECT_TRUE(t.messages().shown.empty());
}

TEST(CompanyChoiceDialog, delete_asks_and_saves_the_rest)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(),
              {entry(u"Alfa"_s), entry(u"Beta"_s), entry(u"Arhivska"_s, u"1"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    // The answer 7 refuses the question and 6 agrees to it. The first run must leave all three
    // names in the file; the second deletes the current row, Alfa, and saves the rest, the
    // archived one included.
    t.answer({7});
    dialog.PopUpMenu1_ItemClick(u"del_conn"_s);
    EXPECT_EQ(namesInFile(t.programFolder()).size(), 3);
    ASSERT_EQ(t.messages().shown.size(), 1u);
    EXPECT_EQ(t.messages().shown[0].buttons, 68);
    t.answer({6});
    dialog.PopUpMenu1_ItemClick(u"del_conn"_s);
    EXPECT_EQ(namesInFile(t.programFolder()), (QStringList{u"Beta"_s, u"Arhivska"_s}));
}

namespace {

// Opens the company "Gama d.o.o." by the folder that holds it, through the open-by-folder
// dialog, and checks that it was chosen.
void openGamaByFolder(zorvu::test::TestServices &t)
{
    const QString base = t.programFolder() + u"/firme"_s;
    ASSERT_TRUE(QDir().mkpath(base + u"/gama"_s));
    {
        // The base folder is made a company too, because the open dialog lists subfolders only for
        // a folder that has its own Details.stf.
        SyLibClsCompany c;
        ASSERT_TRUE(c.GetFirma(base, u"Baza d.o.o."_s));
        ASSERT_TRUE(c.GetFirma(base + u"/gama"_s, u"Gama d.o.o."_s));
    }
    SyLibFrmCompanyOpen open(t.programFolder());
    // Setting the text fills the list, and gama is the one company below it, so confirming without
    // picking a row takes it.
    child<QLineEdit>(&open, u"txt_putanja"_s)->setText(base);
    open.cmdURedu_Click();
    ASSERT_TRUE(open.result().has_value());
    EXPECT_EQ(open.result()->naz, u"Gama d.o.o."_s);
}

} // namespace

TEST(CompanyChoiceDialog, a_list_that_cannot_be_written_is_reported_and_not_taken_as_saved)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {entry(u"Alfa"_s), entry(u"Beta"_s)});
    SyLibFrmCompanyRecent dialog(t.programFolder());
    ASSERT_EQ(dialog.recordset()->recordCount(), 2);
    // A folder where the list file belongs: no file can be written there.
    const QString file = QDir(t.programFolder()).filePath(u"Recents.dat"_s);
    // The dialog has loaded its two entries by now, so what fails from here on is the saving.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));

    // The message names the file that was not written below its own sentence.
    const QString notSaved =
        u"Popis firmi nije spremljen!\r\nDatoteku "_s + file + u" nije moguće zapisati!"_s;
    // SaveConnections() hands the failure back without showing it; the menu commands show it
    // themselves, so each of them adds its own message.
    const Status saved = dialog.SaveConnections();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().userText, notSaved);
    EXPECT_TRUE(t.messages().shown.empty()); // the caller decides how to report

    dialog.PopUpMenu1_ItemClick(u"save_conn"_s);
    t.answer({6});
    dialog.PopUpMenu1_ItemClick(u"del_conn"_s);
    // One message from the save, then the delete question, then one more because the list left
    // after the delete cannot be saved either.
    const QStringList prompts = t.messages().prompts();
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts[0], notSaved);
    EXPECT_TRUE(prompts[1].startsWith(u"Ova operacija briše konekciju"_s));
    EXPECT_EQ(prompts[2], notSaved);
    EXPECT_EQ(t.messages().shown.at(0).buttons, 48);
    EXPECT_EQ(t.messages().shown.at(0).title, programTitle());
    // Each report is also logged under the command that failed, so a failed save and a failed save
    // after a delete can be told apart.
    const QByteArray log =
        zorvu::test::readFileBytes(QDir(t.programFolder()).filePath(u"ERRORLOG.TXT"_s));
    EXPECT_TRUE(log.contains("SaveConnections in SyLibFrmCompanyRecent")) << log.toStdString();
    EXPECT_TRUE(log.contains("DeleteConnection in SyLibFrmCompanyRecent")) << log.toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir());

    // Opening a company by its folder still opens it; only the list does not keep it.
    // A list file it cannot read it never writes over: it says that the list is not saved
    // because its file could not be read.
    openGamaByFolder(t);
    EXPECT_EQ(t.messages().prompts().size(), 4);
    EXPECT_EQ(t.messages().prompts().back(),
              u"Popis firmi nije spremljen!\r\nDatoteku "_s + file + u" nije moguće pročitati."_s);
}

// The list folder's disk is full: saving the list says so, naming the list file, and the list
// and its day's copy are as they were (the copy not made at all), never emptied.
TEST(CompanyChoiceDialog, a_list_saved_on_a_full_disk_keeps_its_bytes_and_says_the_disk_is_full)
{
    zorvu::test::TestServices t;
    zorvu::test::SmallDisk disk(t.programFolder() + u"/popis"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    writeList(disk.folder(), {entry(u"Alfa"_s), entry(u"Beta"_s)});
    const QString file = disk.folder() + u"/Recents.dat"_s;
    const QByteArray before = zorvu::test::readFileBytes(file);
    SyLibFrmCompanyRecent dialog(disk.folder());
    ASSERT_EQ(dialog.recordset()->recordCount(), 2);
    // Filled after the list is written and loaded, so that the one step short of space is the
    // save.
    ASSERT_TRUE(disk.fill());

    dialog.PopUpMenu1_ItemClick(u"save_conn"_s);
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Popis firmi nije spremljen!\r\nDatoteku "_s + file +
                          u" nije moguće zapisati!\r\nNa disku nema dovoljno slobodnog mjesta."_s});
    EXPECT_EQ(zorvu::test::readFileBytes(file), before);
    // The pattern takes in other files named like the list, so a copy or a half-written file left
    // beside it would show up.
    EXPECT_EQ(QDir(disk.folder()).entryList({u"Recents*"_s}, QDir::Files),
              QStringList{u"Recents.dat"_s});
    EXPECT_EQ(namesInFile(disk.folder()), (QStringList{u"Alfa"_s, u"Beta"_s}));
}

TEST(CompanyChoiceDialog, a_list_that_cannot_be_read_is_never_written_over)
{
    zorvu::test::TestServices t;
    const QString file = QDir(t.programFolder()).filePath(u"Recents.dat"_s);
    ASSERT_TRUE(zorvu::test::makeUnreadableFile(file));
    // The unreadable entry exists but is not a regular file; a save that replaced it would make
    // isFile() true.
    const auto untouched = [&file] { return QFileInfo::exists(file) && !QFileInfo(file).isFile(); };

    SyLibFrmCompanyRecent dialog(t.programFolder());
    EXPECT_EQ(dialog.recordset()->recordCount(), 0);
    const QString notSaved =
        u"Popis firmi nije spremljen!\r\nDatoteku "_s + file + u" nije moguće pročitati."_s;
    // The save refuses because the list was not read: the empty grid stands for an unknown list,
    // not for one without entries.
    const Status saved = dialog.SaveConnections();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().userText, notSaved);
    EXPECT_TRUE(untouched());

    // Opening a company by its folder opens it; the unread list is left as it is.
    openGamaByFolder(t);
    // A single message in all: building the dialog and calling SaveConnections() showed none, and
    // the open-by-folder dialog shows this one.
    EXPECT_EQ(t.messages().prompts(), QStringList{notSaved});
    EXPECT_TRUE(untouched());
}

// The list's read fails as the choice opens (an error, or a read that ends short): the dialog
// says so over its empty grid, and a save from it never writes that empty list over the file.
TEST(CompanyChoiceDialog, a_list_whose_read_fails_as_the_choice_opens_is_said_and_kept)
{
    zorvu::test::TestServices t;
    zorvu::test::FaultDisk disk(t.programFolder() + u"/ispod"_s, t.programFolder() + u"/popis"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    writeList(disk.folder(), {entry(u"Alfa"_s), entry(u"Beta"_s)});
    const QString file = disk.folder() + u"/Recents.dat"_s;
    // The bytes are compared beneath the mount: after a short read the mount itself takes the
    // file for as long as what it gave, for a while.
    const QString beneath = disk.source() + u"/Recents.dat"_s;
    const QByteArray before = zorvu::test::readFileBytes(beneath);
    const QString unread = u"Datoteku "_s + file + u" nije moguće pročitati."_s;
    // EIO is the failed read and 0 the short one. Messages and faults are cleared at each turn, so
    // the counts below belong to one case.
    for (const int error : {EIO, 0}) {
        SCOPED_TRACE(error);
        t.messages().shown.clear();
        disk.clear();
        // One fault only: a second read would succeed. The save must refuse because the dialog
        // remembers that its load failed, not because reading fails again.
        disk.fail(zorvu::test::FaultDisk::Op::Read, u"Recents.dat"_s, 1, error);
        const zorvu::test::ModalDriver choice(u"SyLibFrmCompanyRecent"_s, [&](QWidget *w) {
            auto *dialog = static_cast<SyLibFrmCompanyRecent *>(w);
            // The message may come up only once the dialog is open, so the step waits for it
            // before looking at the grid.
            EXPECT_TRUE(zorvu::test::waitUntil([&] { return !t.messages().shown.empty(); }));
            EXPECT_EQ(dialog->recordset()->recordCount(), 0);
            dialog->PopUpMenu1_ItemClick(u"save_conn"_s);
            QTest::keyClick(dialog->grid()->view(), Qt::Key_Escape);
            expectClosed(w, "Esc leaves the choice");
        });
        EXPECT_FALSE(dwCompanyRecent(disk.folder()).has_value());
        EXPECT_EQ(disk.failuresGiven(zorvu::test::FaultDisk::Op::Read), 1);
        EXPECT_EQ(t.messages().prompts(),
                  (QStringList{u"Popis firmi nije pročitan: prikazan je prazan i neće se "
                               u"spremiti.\r\n"_s +
                                   unread,
                               u"Popis firmi nije spremljen!\r\n"_s + unread}));
        EXPECT_EQ(zorvu::test::readFileBytes(beneath), before);
        EXPECT_EQ(QDir(disk.source()).entryList({u"Recents*"_s}, QDir::Files),
                  QStringList{u"Recents.dat"_s});
    }
}

// The wizard made a company and listed it, but the list cannot be read back: the company is
// not opened, and the user reads which file, from the choice's "&Nova..." and from the menu.
TEST(CompanyChoiceDialog, a_new_company_whose_list_cannot_be_read_back_is_said_and_not_opened)
{
    zorvu::test::TestServices t;
    zorvu::test::FaultDisk disk(t.programFolder() + u"/ispod"_s, t.programFolder() + u"/popis"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    writeList(disk.folder(), {entry(u"Alfa"_s)});
    // CompanyOpening gets no folder below, so the option has to point at the disk with the fault.
    t.services().options.OptCurDir = disk.folder();
    // Stands in for the wizard. The list is written first and the fault set after it, so the
    // company is listed and the next read of the list fails.
    const auto create = [&](const QString &folder) {
        writeList(folder, {entry(u"Alfa"_s), entry(u"Nova"_s)});
        disk.fail(zorvu::test::FaultDisk::Op::Read, u"Recents.dat"_s, -1, EIO);
        return u"Nova"_s;
    };
    const QStringList said{u"Firmu Nova nije moguće otvoriti.\r\nDatoteku "_s + disk.folder() +
                           u"/Recents.dat nije moguće pročitati."_s};
    // Returns the entry that was set before. It must be put back at the end, because it outlives
    // the test while this one refers to the test's locals.
    const CompanyCreateEntry before = setCompanyCreateEntry(
        [&](const QString &folder, SyLibClsCompany &) { return create(folder); });
    {
        SyLibFrmCompanyRecent dialog(disk.folder());
        dialog.show();
        child<QPushButton>(&dialog, u"cmdb_nova"_s)->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.result().has_value());
        EXPECT_EQ(t.messages().prompts(), said);
    }
    disk.clear();
    t.messages().shown.clear();

    CompanyOpening::Hooks hooks;
    hooks.createCompany = create;
    int logins = 0;
    // Would let the login through, so a count of 0 means that the opening stopped before it.
    hooks.login = [&logins] { return ++logins > 0; };
    CompanyOpening opening(hooks);
    EXPECT_FALSE(opening.createCompany());
    EXPECT_GT(disk.failuresGiven(zorvu::test::FaultDisk::Op::Read), 0);
    disk.clear();
    EXPECT_EQ(t.messages().prompts(), said);
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());
    setCompanyCreateEntry(before);
}

TEST(CompanyChoiceDialog, open_by_folder_lists_company_subfolders_and_adds_the_chosen_one)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder() + u"/firme"_s;
    // The folder prazno gets no company, so it must be missing from the list: three folders, two
    // entries.
    for (const QString &sub : {u"alfa"_s, u"beta"_s, u"prazno"_s})
        ASSERT_TRUE(QDir().mkpath(base + u'/' + sub));
    for (const QString &stf : {base + u"/Details.stf"_s, base + u"/beta/Details.stf"_s}) {
        // GetFirma() with a folder and a name makes the folder a company. The name comes from the
        // folder: "firme d.o.o." for the base and "beta d.o.o." for beta.
        SyLibClsCompany c;
        ASSERT_TRUE(
            c.GetFirma(QFileInfo(stf).path(), QFileInfo(stf).dir().dirName() + u" d.o.o."_s));
    }
    {
        SyLibClsCompany c;
        ASSERT_TRUE(c.GetFirma(base + u"/alfa"_s, u"Alfa d.o.o."_s));
    }
    SyLibFrmCompanyOpen dialog(t.programFolder());
    auto *path = child<QLineEdit>(&dialog, u"txt_putanja"_s);
    auto *list = child<QListWidget>(&dialog, u"lst_firme"_s);
    EXPECT_EQ(path->text(), t.programFolder());
    EXPECT_EQ(list->count(), 0); // the program folder holds no Details.stf of its own
    EXPECT_FALSE(child<QPushButton>(&dialog, u"cmdb_ok"_s)->isEnabled());
    path->setText(base);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), u"alfa"_s);
    EXPECT_EQ(list->item(1)->text(), u"beta"_s);
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return); // Enter in the list box chooses
    ASSERT_TRUE(dialog.result().has_value());
    // The name comes from the company's own data, not from the folder, which is plain "beta".
    EXPECT_EQ(dialog.result()->naz, u"beta d.o.o."_s);
    EXPECT_EQ(namesInFile(t.programFolder()), QStringList{u"beta d.o.o."_s});
}

TEST(CompanyChoiceDialog, the_folder_input_refuses_a_line_break)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyOpen dialog(t.programFolder());
    dialog.show();
    auto *path = child<QLineEdit>(&dialog, u"txt_putanja"_s);
    path->setFocus();
    // Puts the cursor at the end with nothing selected, so a paste would add to the text. The
    // whole paste is refused, its part before the line break included.
    path->end(false);
    QApplication::clipboard()->setText(u"/firme\nalfa"_s);
    QTest::keyClick(path, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(path->text(), t.programFolder());
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Upisani tekst sadrži prijelaz u novi red, a polje prima samo jedan "
                          u"redak. Uklonite ga i pokušajte ponovo."_s});
}

TEST(CompanyChoiceWindow, default_company_opens_at_activation_and_the_menu_command_shows_the_dialog)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/acme"_s;
    // The default mark "1" on Acme makes the first activation open it without asking; Druga has
    // none.
    writeList(t.programFolder(), {{u"Acme"_s, folder, u"ACCESS"_s, QString(), QString(), QString(),
                                   QString(), u"0"_s, u"1"_s},
                                  entry(u"Druga"_s)});
    mainzorvu window;
    CompanyOpening &opening = installCompanyOpening(window);
    opening.hooks().login = [] { return true; };
    int dialogs = 0;
    // Counts its calls and chooses nothing, as a cancelled dialog would.
    opening.hooks().chooseCompany = [&dialogs](const QString &) {
        ++dialogs;
        return std::optional<CompanyEntry>();
    };
    window.mnuFirma_Izbor_Click(); // the first activation
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(window.windowTitle(), u"Zorvu 5.26.220 [Acme]"_s);
    EXPECT_TRUE(window.companyOpen());
    EXPECT_TRUE(window.findChild<QMenu *>(u"mnuMaticniPodaci"_s)->menuAction()->isVisible());
    EXPECT_TRUE(window.statusPanelText(u"nf"_s).contains(u"Acme - "_s));

    t.answer({1});
    // With a company open the command asks for a choice instead of taking the default again.
    // Nothing is chosen, yet Acme is closed: the title ends in empty brackets.
    window.mnuFirma_Izbor_Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(window.windowTitle(), u"Zorvu 5.26.220 []"_s);
    EXPECT_FALSE(window.companyOpen());
}

TEST(CompanyChoiceWindow, an_unreachable_database_leaves_the_window_without_a_company)
{
    zorvu::test::TestServices t;
    // Marked as default, so it opens without a choice. Nothing is expected to answer at its data
    // source, so the connection fails.
    writeList(t.programFolder(),
              {{u"Daleko"_s, t.programFolder() + u"/d"_s, u"MSSQL"_s, u"127.0.0.1:1"_s,
                u"zv_none"_s, u"x"_s, QString(), u"0"_s, u"1"_s}});
    mainzorvu window;
    // The login accepts, so it cannot be the reason that no company is open.
    installCompanyOpening(window).hooks().login = [] { return true; };
    window.mnuFirma_Izbor_Click();
    ASSERT_EQ(t.messages().shown.size(), 1u);
    EXPECT_TRUE(
        t.messages().shown[0].prompt.startsWith(u"OTVARANJE BAZE PODATAKA NIJE USPJELO!!!\r\n"_s));
    EXPECT_FALSE(window.companyOpen());
    EXPECT_FALSE(window.findChild<QMenu *>(u"mnuMaticniPodaci"_s)->menuAction()->isVisible());
    EXPECT_EQ(window.statusPanelText(u"tg"_s), u"[][-]"_s);
}
