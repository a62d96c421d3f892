/*
 * Drives a register form and its record editor as a user would, by keys, clicks and typing, and
 * checks the table, the list, the grid and the messages afterwards. An editor opened from the
 * register is modal and blocks the call that opened it. A ModalDriver therefore has to be set up
 * first, and its function does the typing and closes the window. Tests that save run on real
 * databases, some on the server alone because they end its sessions. Sorting, filtering, keys and
 * layout are also checked on rows in memory.
 */
#include <common/forms/datagrid.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/recordeditor.h>
#include <common/forms/registerform.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/forms/formplacement.h>

#include <support/enginefixture.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace zorvu::core;
using zorvu::test::ModalDriver;
using namespace Qt::Literals::StringLiterals;

namespace {

// The editor's name in its spec and also the name by which ModalDriver finds its window, so the
// two must stay the same.
const QString EditorName = u"test_e_art1"_s;
const QString Duplicate = u"Šifra već postoji u evidenciji!"_s;
const QString NameMissing = u"Naziv mora biti upisan!"_s;
const QString DeleteQuestion = u"Jeste li sigurni da želite obrisati ovu stavku?"_s;
const QString RowChanged = u"Zapis je u međuvremenu promijenio drugi korisnik. Osvježite prikaz "
                           "i ponovite promjenu."_s;

// A small register editor made of a layout table: code (5 characters), name and quantity.
RecordEditorSpec articleEditorSpec()
{
    using K = LayoutKind;
    // clang-format off
    return RecordEditorSpec{
        .name = EditorName,
        .layout = {6000, 3000,
                   {
                       {.kind = K::Label, .name = u"lbl_sif"_s, .caption = u"Šifra*"_s, .left = 100, .top = 100, .width = 1200, .height = 285},
                       {.kind = K::TextBox, .name = u"tdbt_art_sif"_s, .left = 1400, .top = 100, .width = 1200, .height = 315, .field = u"TART_SIF"_s, .listOrder = 1},
                       {.kind = K::Label, .name = u"lbl_naz"_s, .caption = u"Naziv*"_s, .left = 100, .top = 500, .width = 1200, .height = 285},
                       {.kind = K::TextBox, .name = u"tdbt_art_naz"_s, .left = 1400, .top = 500, .width = 3000, .height = 315, .field = u"TART_NAZ"_s, .listOrder = 2},
                       {.kind = K::NumberInput, .name = u"tdbn_art_kol"_s, .left = 1400, .top = 900, .width = 1200, .height = 315, .field = u"TART_KOL"_s, .format = u"0"_s, .listOrder = 3},
                       {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 3400, .top = 2400, .width = 1200, .height = 400, .listOrder = 4},
                       {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 4700, .top = 2400, .width = 1200, .height = 400},
                   }},
        .table = u"TART"_s,
        .keyField = u"TART_SIF"_s,
        .keyWidth = 5,
        .duplicateMessage = Duplicate,
        .userField = u"TART_USR"_s,
    };
    // clang-format on
}

// The editor of the spec above with one rule of its own: an article must have a name.
class ArticleEditor : public RecordEditor
{
public:
    explicit ArticleEditor(QWidget *parent = nullptr)
        : RecordEditor(articleEditorSpec(), parent)
    {}

protected:
    // Names the problem by table field and not by control; the base editor shows the message and
    // focuses the control bound to that field. A name made only of blanks counts as empty.
    Validation validate() const override
    {
        if (control<QLineEdit>(u"tdbt_art_naz"_s)->text().trimmed().isEmpty())
            return FieldProblem{u"TART_NAZ"_s, NameMissing, 48};
        return std::nullopt;
    }
};

RegisterSpec articleRegisterSpec()
{
    // The form runs the popup keys add, edit and del itself, and "extra" is there to show that an
    // unknown key reaches popupItem.
    return RegisterSpec{
        .name = u"test_e_art0"_s,
        .caption = u"Artikli"_s,
        .statement = u"SELECT * FROM TART ORDER BY TART_SIF"_s,
        .popup = {{u"add"_s, u"&Dodaj novi slog [F9]"_s},
                  {u"edit"_s, u"&Ispravi označeni slog [F4]"_s},
                  {u"del"_s, u"&Obriši označeni slog [F8]"_s},
                  {},
                  {u"extra"_s, u"&Posebno"_s}},
        .shiftF7Filter = true,
        .redRowOnDelete = true,
    };
}

// The register with its editor; it counts what reaches the members' hooks.
class ArticleRegister : public RegisterForm
{
public:
    // The spec can be replaced, which form_init_reads_the_list_or_says_it_cannot uses to open a
    // register on a table that does not exist.
    explicit ArticleRegister(Recordset &list, RegisterSpec spec = articleRegisterSpec())
        : RegisterForm(spec, list)
    {}

    // The names of the hooks called, in order. Tests compare the whole list, so a hook called
    // twice is caught.
    QStringList hooks;

protected:
    std::unique_ptr<RecordEditor> createEditor() override
    {
        return std::make_unique<ArticleEditor>(this);
    }
    void print() override { hooks << u"print"_s; }
    void shiftEdit() override { hooks << u"shiftedit"_s; }
    void copyRecord() override { hooks << u"copy"_s; }
    void popupItem(const QString &key) override { hooks << key; }
};

// Gives null when the editor has no input of that name.
QLineEdit *input(QWidget *editor, const QString &name)
{
    return editor->findChild<QLineEdit *>(name);
}

// Replaces the whole content, since the selected text gives way to the first key. Real key events
// are sent because the editor tells typing by the user from values it loaded itself.
void typeInto(QWidget *editor, const QString &name, const QString &text)
{
    QLineEdit *edit = input(editor, name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Shift+F2 where the user is typing: the form sees the key before its input.
void save(QWidget *editor)
{
    QWidget *input = editor->focusWidget();
    QTest::keyClick(input ? input : editor, Qt::Key_F2, Qt::ShiftModifier);
}

// An editor that should have closed and did not fails the test and is closed, so the
// register's blocked add or edit returns.
void expectClosed(QWidget *editor)
{
    if (editor->isVisible()) {
        ADD_FAILURE() << "the editor stayed open";
        // The widget handed in must be a QDialog, because the cast is not checked.
        static_cast<QDialog *>(editor)->reject();
    }
}

void saveAndClose(QWidget *editor)
{
    save(editor);
    expectClosed(editor);
}

// The column index also serves as the header section. It is -1 when no column shows the field.
int headingSection(const RegisterForm &form, const QString &field)
{
    for (int i = 0; i < form.grid()->columnCount(); ++i)
        if (form.grid()->column(i).dataField.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void clickHeadingOf(const RegisterForm &form, const QString &field)
{
    QHeaderView *header = form.grid()->view()->horizontalHeader();
    const int section = headingSection(form, field);
    ASSERT_GE(section, 0);
    // The click goes to the middle of the heading, away from the borders where a header starts
    // resizing. It is sent to the viewport, which is what receives a header's mouse events.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
               header->height() / 2));
}

// Gives the register tests the table TART on the engine under test and a second connection to the
// same data as the company database.
class RegisterFormEngineTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The unique index on TART_SIF keeps two articles from sharing a code.
        ASSERT_TRUE(
            db().DatabaseTable_Create(u"TART"_s,
                                      {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                                       {u"TART_SIF"_s, TypeCode::Text, 5, FieldAttr::Nullable},
                                       {u"TART_NAZ"_s, TypeCode::Text, 20, FieldAttr::Nullable},
                                       {u"TART_KOL"_s, TypeCode::Integer, 0, FieldAttr::Nullable},
                                       {u"TART_USR"_s, TypeCode::Text, 20, FieldAttr::Nullable}},
                                      {{u"TART1"_s, u"TART_SIF"_s, false, true}}));
        // The key look-up and the rights read the process's company database.
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        // The editor writes this login to TART_USR on a save, so the expected rows below end in
        // "|ana" when the editor stored them.
        app.user.SessionUserLogin = u"ana"_s;
    }

    // Writes past the editor and leaves TART_USR empty, so such a row ends in a bare "|". AUTOID
    // is left to the database.
    void insert(const QString &sif, const QString &naz)
    {
        QSqlQuery q(db().Connection());
        q.prepare(
            u"INSERT INTO TART (TART_SIF, TART_NAZ, TART_KOL, TART_USR) VALUES (?, ?, 0, '')"_s);
        q.addBindValue(sif);
        q.addBindValue(naz);
        ASSERT_TRUE(q.exec());
    }

    // The list is read as needed and locked optimistically: a row changed by someone else is
    // noticed only when the save or the delete comes.
    void openList(Recordset &list)
    {
        ASSERT_TRUE(list.open(db(), articleRegisterSpec().statement, {}, LockType::Optimistic,
                              Fetch::AsNeeded))
            << list.lastError().description.toStdString();
    }

    // Reads the table itself and not the list, so a value held only in the list does not count as
    // stored.
    QStringList storedCodes()
    {
        QStringList codes;
        QSqlQuery q(db().Connection());
        q.exec(u"SELECT TART_SIF, TART_NAZ, TART_USR FROM TART ORDER BY TART_SIF"_s);
        while (q.next())
            codes << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                         q.value(2).toString();
        return codes;
    }

    // A register over the table, shown.
    struct Shown
    {
        // The list comes before the form because the form works on it by reference. Members are
        // destroyed in reverse order, so the form goes first.
        Recordset list;
        std::unique_ptr<ArticleRegister> form;
    };
    void showRegister(Shown &shown)
    {
        openList(shown.list);
        shown.form = std::make_unique<ArticleRegister>(shown.list);
        shown.form->show();
        // Qt reports a focus widget only for the active window, and several tests check the focus.
        QApplication::setActiveWindow(shown.form.get());
    }
    // A register over the table holding the articles `rows` (code, name), shown on the list
    // read as needed.
    void showArticles(Shown &shown, const std::vector<std::pair<QString, QString>> &rows)
    {
        for (const auto &[code, name] : rows)
            ASSERT_NO_FATAL_FAILURE(insert(code, name));
        showRegister(shown);
        // Tests using this helper are about the list read as needed, so they stop if the list was
        // read in another way.
        ASSERT_TRUE(shown.list.readsAsNeeded());
    }
    static void key(RegisterForm &form, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(form.grid()->view(), k, m);
    }
};

TEST_P(RegisterFormEngineTest, f9_adds_through_the_editor_and_the_grid_lands_on_the_new_row)
{
    insert(u"A01"_s, u"Matica"_s);
    // The codes leave a gap, so the new B02 has to land between two rows and not at the end.
    insert(u"C03"_s, u"Podloška"_s);
    Shown r;
    showRegister(r);
    {
        // Set up before the key is sent, because F9 does not return until the editor closes. The
        // block ends the driver before the results are checked.
        const ModalDriver editor(EditorName, [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"Dodavanje..."_s);
            EXPECT_TRUE(input(w, u"tdbt_art_sif"_s)->isEnabled());
            EXPECT_TRUE(input(w, u"tdbt_art_sif"_s)->text().isEmpty());
            // The trailing blanks must not reach the table, where the code is expected as plain
            // B02.
            typeInto(w, u"tdbt_art_sif"_s, u"B02  "_s);
            typeInto(w, u"tdbt_art_naz"_s, u"Vijak"_s);
            saveAndClose(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    EXPECT_EQ(storedCodes(),
              (QStringList{u"A01|Matica|"_s, u"B02|Vijak|ana"_s, u"C03|Podloška|"_s}));
    EXPECT_EQ(r.list.text(u"TART_SIF"_s), u"B02"_s);
    // The quantity was never typed and is stored as 0.
    EXPECT_EQ(r.list.value(u"TART_KOL"_s).toInt(), 0);
    EXPECT_FALSE(r.list.isNull(u"AUTOID"_s)) << "the new row carries the number the database gave";
    // The grid's own current row has to agree with the list's, or the next F4 would act on a row
    // other than the one marked.
    EXPECT_EQ(r.form->grid()->view()->currentIndex().row(), r.list.currentViewRow());
}

TEST_P(RegisterFormEngineTest, f4_and_double_click_edit_the_current_row_with_the_key_locked)
{
    insert(u"A01"_s, u"Matica"_s);
    insert(u"C03"_s, u"Podloška"_s);
    Shown r;
    showRegister(r);
    // Moves to C03, so that an editor which opened the first row instead would be noticed.
    r.list.moveLast();
    {
        const ModalDriver editor(EditorName, [](QWidget *w) {
            auto *editor = static_cast<RecordEditor *>(w);
            EXPECT_EQ(w->windowTitle(), u"Ispravak..."_s);
            EXPECT_EQ(editor->mode(), EditorMode::Edit);
            // The key cannot be changed in an edit; the copy further down starts with the key open
            // to typing.
            EXPECT_FALSE(input(w, u"tdbt_art_sif"_s)->isEnabled());
            EXPECT_EQ(input(w, u"tdbt_art_sif"_s)->text(), u"C03"_s);
            EXPECT_EQ(input(w, u"tdbt_art_naz"_s)->text(), u"Podloška"_s);
            EXPECT_FALSE(editor->isChangedByUser()) << "loading the row is no change by the user";
            typeInto(w, u"tdbt_art_naz"_s, u"Tanjur M8"_s);
            EXPECT_TRUE(editor->isChangedByUser());
            QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F4);
    }
    EXPECT_EQ(storedCodes(), (QStringList{u"A01|Matica|"_s, u"C03|Tanjur M8|ana"_s}));
    EXPECT_EQ(r.list.text(u"TART_SIF"_s), u"C03"_s);

    // Esc leaves the row exactly as it was.
    {
        const ModalDriver editor(EditorName, [](QWidget *w) {
            typeInto(w, u"tdbt_art_naz"_s, u"Krivo"_s);
            QTest::keyClick(w, Qt::Key_Escape);
            expectClosed(w);
        });
        QTableView *view = r.form->grid()->view();
        const QRect cell = view->visualRect(view->model()->index(0, 1));
        // The double click on the first row also makes it current, which is why the list stands on
        // Matica afterwards.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_EQ(storedCodes(), (QStringList{u"A01|Matica|"_s, u"C03|Tanjur M8|ana"_s}));
    EXPECT_EQ(r.list.text(u"TART_NAZ"_s), u"Matica"_s);

    // A copy starts from the current row and is added under a key of its own.
    ArticleEditor copy(r.form.get());
    // This driver stays until the end of the test, since the copy is opened directly and not by a
    // key in the register.
    const ModalDriver editor(EditorName, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Dodavanje..."_s);
        EXPECT_EQ(input(w, u"tdbt_art_naz"_s)->text(), u"Matica"_s);
        // The copy needs a code of its own, because the index on TART_SIF would refuse a second
        // A01.
        typeInto(w, u"tdbt_art_sif"_s, u"A02"_s);
        saveAndClose(w);
    });
    EXPECT_EQ(copy.Stavka_Copy(r.list), QDialog::Accepted);
    EXPECT_EQ(storedCodes(),
              (QStringList{u"A01|Matica|"_s, u"A02|Matica|ana"_s, u"C03|Tanjur M8|ana"_s}));
}

TEST_P(RegisterFormEngineTest, an_empty_list_neither_edits_nor_asks_to_delete)
{
    Shown r;
    showRegister(r);
    // Without a name the driver takes whatever modal window appears and closes it. Its stop() is
    // false when none came, so a wrongly opened window fails the test instead of hanging it.
    ModalDriver anything([](QWidget *w) { w->close(); }, std::chrono::milliseconds(300));
    key(*r.form, Qt::Key_F4);
    key(*r.form, Qt::Key_F8);
    EXPECT_FALSE(anything.stop()) << "nothing may open on an empty list";
    EXPECT_TRUE(services().messages().prompts().isEmpty());

    ArticleEditor editor;
    // Called directly, the editor must refuse an empty list as well, not just the register's keys.
    EXPECT_EQ(editor.Stavka_Edit(r.list), QDialog::Rejected);
    EXPECT_EQ(editor.Stavka_Copy(r.list), QDialog::Rejected);
    EXPECT_FALSE(editor.isVisible());
}

TEST_P(RegisterFormEngineTest, refused_saves_keep_the_editor_open_with_what_was_typed)
{
    insert(u"A01"_s, u"Matica"_s);
    Shown r;
    showRegister(r);
    auto &messages = services().messages();
    {
        const ModalDriver editor(EditorName, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // The validator's problem: its field gets the focus, nothing is stored.
            typeInto(w, u"tdbt_art_sif"_s, u"a01"_s);
            // Both problems are present here, an existing code and a missing name, but only the
            // name is reported. So validate() runs before the key is looked up.
            save(w);
            EXPECT_EQ(messages.prompts(), QStringList{NameMissing});
            // The focus had been on the code, where the typing ended, so the editor moved it.
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_art_naz"_s));
            EXPECT_TRUE(w->isVisible());

            // A key that exists (letter case does not count): the key is emptied and
            // focused, the rest stays.
            typeInto(w, u"tdbt_art_naz"_s, u"Novo"_s);
            w->findChild<NumberInput *>(u"tdbn_art_kol"_s)->setText(u"7"_s);
            save(w);
            ASSERT_EQ(messages.prompts().size(), 2);
            EXPECT_EQ(messages.prompts().back(), Duplicate);
            EXPECT_EQ(messages.shown.back().buttons, 64);
            EXPECT_TRUE(input(w, u"tdbt_art_sif"_s)->text().isEmpty());
            EXPECT_EQ(input(w, u"tdbt_art_naz"_s)->text(), u"Novo"_s);
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_art_sif"_s));
            EXPECT_TRUE(w->isVisible());
            // The one row is A01; neither refused save left a row behind.
            EXPECT_EQ(count(db(), u"TART"_s), 1);

            // Only the code is typed again. The name and the quantity stored in the end are those
            // entered before the refusal.
            typeInto(w, u"tdbt_art_sif"_s, u"D04"_s);
            saveAndClose(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    EXPECT_EQ(storedCodes(), (QStringList{u"A01|Matica|"_s, u"D04|Novo|ana"_s}));
    EXPECT_EQ(r.list.value(u"TART_KOL"_s).toInt(), 7);
}

TEST_P(RegisterFormEngineTest, a_user_without_the_write_right_cannot_save)
{
    auto &user = services().services().user;
    // The missing write right is checked here for user type 1.
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    Shown r;
    showRegister(r);
    {
        const ModalDriver editor(EditorName, [&](QWidget *w) {
            typeInto(w, u"tdbt_art_sif"_s, u"B02"_s);
            typeInto(w, u"tdbt_art_naz"_s, u"Vijak"_s);
            save(w);
            EXPECT_TRUE(w->isVisible());
            // The refused save leaves the editor open, so the test has to close it to let the
            // register's call return.
            QTest::keyClick(w, Qt::Key_Escape);
            expectClosed(w);
        });
        // Plus on the number pad adds a row too, like F9.
        key(*r.form, Qt::Key_Plus, Qt::KeypadModifier);
    }
    ASSERT_EQ(services().messages().prompts().size(), 1);
    EXPECT_TRUE(services().messages().prompts().front().contains(u"nema pravo upisivanja!"_s));
    EXPECT_EQ(count(db(), u"TART"_s), 0);
    // The row begun for the editor must not stay behind in the list after the cancel.
    EXPECT_EQ(r.list.recordCount(), 0);
}

TEST_P(RegisterFormEngineTest, f8_asks_with_the_row_in_red_and_deletes_only_on_yes)
{
    insert(u"A01"_s, u"Matica"_s);
    insert(u"B02"_s, u"Vijak"_s);
    insert(u"C03"_s, u"Podloška"_s);
    Shown r;
    showRegister(r);
    // Positions count from 1, so this is B02, with a row on either side.
    r.list.setAbsolutePosition(2);
    DataGrid *grid = r.form->grid();
    const QColor before = grid->highlightRowColor();

    // A presenter in place of the script, to see the grid while the question is open.
    auto &service = *services().services().MessageService;
    std::vector<std::pair<MessageRequest, QColor>> asked;
    int answer = ResultNo;
    // The script has to go, so that the questions reach the presenter set next.
    service.setScript(nullptr);
    service.setPresenter([&](const MessageRequest &request) {
        // The colour is read while the question is open; after the answer the grid is back to its
        // old colour.
        asked.emplace_back(request, grid->highlightRowColor());
        return answer;
    });

    key(*r.form, Qt::Key_F8);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.prompt, DeleteQuestion);
    // The button value is asserted with the prompt, so a change of the question's buttons or icon
    // is noticed.
    EXPECT_EQ(asked[0].first.buttons, 68);
    EXPECT_EQ(asked[0].second, QColor(255, 0, 0));
    EXPECT_EQ(grid->highlightRowColor(), before);
    EXPECT_EQ(count(db(), u"TART"_s), 3);
    EXPECT_EQ(r.list.text(u"TART_SIF"_s), u"B02"_s);

    answer = ResultYes;
    // The button must take the same way as F8, with the question first.
    QTest::mouseClick(r.form->findChild<QPushButton *>(u"cmdb_sta_del"_s), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(storedCodes(), (QStringList{u"A01|Matica|"_s, u"C03|Podloška|"_s}));
    EXPECT_EQ(r.list.recordCount(), 2);
    EXPECT_EQ(grid->view()->model()->rowCount(), 2);
    // The click took place on a button, so the focus has to go back to the grid for the next keys
    // to work.
    EXPECT_EQ(QApplication::focusWidget(), grid->view());

    // After the last row the one before it is current.
    key(*r.form, Qt::Key_F8);
    EXPECT_EQ(storedCodes(), QStringList{u"A01|Matica|"_s});
    EXPECT_EQ(r.list.text(u"TART_SIF"_s), u"A01"_s);
}

TEST_P(RegisterFormEngineTest, a_row_another_user_changed_is_refused_and_the_editor_keeps_the_input)
{
    insert(u"A01"_s, u"Matica"_s);
    insert(u"B02"_s, u"Vijak"_s);
    Shown r;
    showRegister(r);
    {
        const ModalDriver editor(EditorName, [&](QWidget *w) {
            // Runs while the editor is open, so the stored row no longer matches the one the list
            // read earlier. The save compares the two and is refused.
            exec(db(), u"UPDATE TART SET TART_NAZ = 'Matica M8' WHERE TART_SIF = 'A01'"_s);
            typeInto(w, u"tdbt_art_naz"_s, u"Matica M6"_s);
            save(w);
            EXPECT_EQ(services().messages().prompts(), QStringList{RowChanged});
            EXPECT_TRUE(w->isVisible()) << "what was typed is not lost";
            EXPECT_EQ(input(w, u"tdbt_art_naz"_s)->text(), u"Matica M6"_s);
            QTest::keyClick(w, Qt::Key_Escape);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F4);
    }
    EXPECT_EQ(storedCodes(), (QStringList{u"A01|Matica M8|"_s, u"B02|Vijak|"_s}))
        << "the other user's change stands";
    EXPECT_EQ(r.list.text(u"TART_NAZ"_s), u"Matica"_s) << "the list keeps the row as read";
    // The edit begun for the editor has ended; if it stayed open, the delete below would start in
    // the middle of it.
    EXPECT_EQ(r.list.editMode(), EditMode::None);

    // Deleting the row the other user changed is refused alike.
    services().answer({ResultYes});
    key(*r.form, Qt::Key_F8);
    EXPECT_EQ(services().messages().prompts().back(), RowChanged);
    EXPECT_EQ(r.list.recordCount(), 2);
    EXPECT_EQ(storedCodes().size(), 2);
    // A refusal is no fault: the error log stays clean.
    const QByteArray log = zorvu::test::readFileBytes(services().services().ErrorLog->LogFile());
    EXPECT_FALSE(log.contains("Pohrani") || log.contains("Stavka_Del")) << log.toStdString();
}

TEST_P(RegisterFormEngineTest, refresh_reads_other_users_rows_and_keeps_the_current_one)
{
    insert(u"B02"_s, u"Vijak"_s);
    insert(u"C03"_s, u"Podloška"_s);
    Shown r;
    showRegister(r);
    r.list.moveLast();
    // The new row pushes C03 from position 2 to 3. Keeping the position instead of the row would
    // leave the list on B02.
    insert(u"A00"_s, u"Novi"_s); // before it in key order
    r.form->refreshList();
    EXPECT_EQ(r.list.recordCount(), 3);
    EXPECT_EQ(r.list.text(u"TART_SIF"_s), u"C03"_s);
    EXPECT_EQ(r.list.absolutePosition(), 3);
}

TEST_P(RegisterFormEngineTest, form_init_reads_the_list_or_says_it_cannot)
{
    insert(u"A01"_s, u"Matica"_s);
    insert(u"B02"_s, u"Vijak"_s);
    // Stays -1 if the form never opened, which the check for 2 would show.
    int rows = -1;
    const ModalDriver close(u"test_e_art0"_s, [&rows](QWidget *w) {
        rows = static_cast<RegisterForm *>(w)->grid()->view()->model()->rowCount();
        // Shift+F10 closes the register, and only then does openRegisterForm return.
        QTest::keyClick(static_cast<RegisterForm *>(w)->grid()->view(), Qt::Key_F10,
                        Qt::ShiftModifier);
    });
    EXPECT_EQ(openRegisterForm<ArticleRegister>(articleRegisterSpec(), [] { return true; }),
              QDialog::Rejected);
    EXPECT_EQ(rows, 2);

    RegisterSpec broken = articleRegisterSpec();
    // The table does not exist, so the list cannot be read: the form is not run, a message is
    // shown and the result is -1.
    broken.statement = u"SELECT * FROM TNEMA"_s;
    EXPECT_EQ(openRegisterForm<ArticleRegister>(
                  broken, [] { return true; }, broken),
              -1);
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Otvaranje baze podataka nije uspjelo!"_s});
}

ZORVU_ENGINE_TESTS(RegisterFormEngineTest);

// A heading click sorts the list read as needed as a whole read would; a sort the database
// cannot answer says why, keeps the headings' marks and the current row.
TEST_P(RegisterFormEngineTest, a_heading_sorts_the_list_read_as_needed_and_a_failed_sort_says_so)
{
    Shown r;
    ASSERT_NO_FATAL_FAILURE(showArticles(
        r, {{u"A01"_s, u"Vijak"_s}, {u"B02"_s, u"Matica"_s}, {u"C03"_s, u"podloška"_s}}));
    // Reads the rows in view order without moving the current row, which the test follows as well.
    const auto names = [&r] {
        QStringList out;
        for (int row = 0; row < r.list.viewRowCount(); ++row)
            out << r.list.valueAt(row, r.list.fieldIndex(u"TART_NAZ"_s)).toString();
        return out;
    };
    const auto marked = [&r](const QString &field) {
        return !r.form->grid()->column(headingSection(*r.form, field)).headingPicture.isNull();
    };
    clickHeadingOf(*r.form, u"TART_NAZ"_s);
    // The name in small letters sorts between the others. An order by character codes would put it
    // last.
    EXPECT_EQ(names(), (QStringList{u"Matica"_s, u"podloška"_s, u"Vijak"_s}));
    clickHeadingOf(*r.form, u"TART_NAZ"_s);
    EXPECT_EQ(names(), (QStringList{u"Vijak"_s, u"podloška"_s, u"Matica"_s}));
    EXPECT_TRUE(marked(u"TART_NAZ"_s));
    // Leaves the first row, so that a failed sort which jumped back to the start would be noticed.
    r.list.moveNext();
    ASSERT_EQ(r.list.text(u"TART_NAZ"_s), u"podloška"_s);

    // The column is gone from the table under the open list.
    QSqlQuery drop(db().Connection());
    // The grid still shows the column, so its heading can be clicked, but the database can no
    // longer sort by it.
    ASSERT_TRUE(drop.exec(u"ALTER TABLE TART DROP COLUMN TART_KOL"_s))
        << drop.lastError().text().toStdString();
    clickHeadingOf(*r.form, u"TART_KOL"_s);
    EXPECT_EQ(services().messages().prompts().size(), 1) << "the failure is shown";
    EXPECT_TRUE(marked(u"TART_NAZ"_s));
    EXPECT_FALSE(marked(u"TART_KOL"_s));
    EXPECT_EQ(r.list.sort(), u"TART_NAZ DESC"_s);
    EXPECT_EQ(r.list.text(u"TART_NAZ"_s), u"podloška"_s) << "the current row stays";
}

// The filter row filters the list read as needed as the user types, without regard to case,
// and hiding it brings every row back with the same row current.
TEST_P(RegisterFormEngineTest, the_filter_row_filters_the_list_read_as_needed)
{
    Shown r;
    ASSERT_NO_FATAL_FAILURE(showArticles(
        r, {{u"A01"_s, u"Vijak"_s}, {u"B02"_s, u"Matica"_s}, {u"C03"_s, u"vijčana matica"_s}}));
    DataGrid *grid = r.form->grid();
    key(*r.form, Qt::Key_F7, Qt::ShiftModifier);
    ASSERT_TRUE(grid->filterBar());
    const int naz = headingSection(*r.form, u"TART_NAZ"_s);
    // The capitals must find both Vijak and vijčana matica.
    QTest::keyClicks(grid->filterEditor(naz), u"VIJ"_s);
    ASSERT_EQ(r.list.viewRowCount(), 2);
    EXPECT_EQ(r.list.valueAt(0, r.list.fieldIndex(u"TART_SIF"_s)).toString(), u"A01"_s);
    EXPECT_EQ(r.list.valueAt(1, r.list.fieldIndex(u"TART_SIF"_s)).toString(), u"C03"_s);
    // Makes C03 current, so the last check shows that the row is kept when the filter goes.
    r.list.moveLast();
    // Sent from the filter box, since that is where the focus is while the user types.
    QTest::keyClick(grid->filterEditor(naz), Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_FALSE(grid->filterBar());
    EXPECT_EQ(r.list.viewRowCount(), 3);
    EXPECT_EQ(r.list.text(u"TART_SIF"_s), u"C03"_s);
}

// A NUL in a filter box is refused as a save refuses one, however it came there (a paste, or
// a text the program put in the box that the user then typed on): said in Croatian, and the
// long list read as needed stays as it was, on either engine (SQLite would take the text up to
// the NUL and give every row, the server an error in its own words).
TEST_P(RegisterFormEngineTest, a_filter_value_holding_nul_is_refused_and_the_list_stays)
{
    // One transaction around the 600 inserts avoids a commit for every row.
    ASSERT_TRUE(db().Connection().transaction());
    for (int i = 1; i <= 600; ++i) {
        const bool nut = i % 2 == 0;
        // Even numbers become Matica and odd ones Vijak, 300 of each. Padded to four digits the
        // codes have five characters, such as M0002, which is the width of TART_SIF.
        ASSERT_NO_FATAL_FAILURE(
            insert((nut ? u"M"_s : u"V"_s) + QString::number(i).rightJustified(4, u'0'),
                   (nut ? u"Matica "_s : u"Vijak "_s) + QString::number(i)));
    }
    ASSERT_TRUE(db().Connection().commit());
    Shown r;
    ASSERT_NO_FATAL_FAILURE(showRegister(r));
    ASSERT_TRUE(r.list.readsAsNeeded());
    DataGrid *grid = r.form->grid();
    key(*r.form, Qt::Key_F7, Qt::ShiftModifier);
    ASSERT_TRUE(grid->filterBar());
    const int naz = headingSection(*r.form, u"TART_NAZ"_s);
    QLineEdit *box = grid->filterEditor(naz);
    QTest::keyClicks(box, u"mat"_s);
    // The filter in force before the refusals. The same 300 rows must still be there after each of
    // them.
    ASSERT_EQ(r.list.viewRowCount(), 300);
    const QString nul(QChar(u'\0'));

    services().messages().shown.clear();
    // The whole paste is refused, so the box keeps "mat" without even the "ica" in front of the
    // NUL.
    QGuiApplication::clipboard()->setText(u"ica"_s + nul + u"x"_s);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(services().messages().prompts(), QStringList{NulRefusedText});
    EXPECT_EQ(box->text(), u"mat"_s);
    EXPECT_EQ(r.list.viewRowCount(), 300);

    // A text the program put in the box: typed on, or applied by a change in another box.
    grid->setFilterText(naz, u"mat"_s + nul);
    // The first pass types on in the box that holds the NUL. The second types in the code box,
    // which is fine in itself but applies the other box's text along with its own.
    for (QLineEdit *typed : {box, grid->filterEditor(headingSection(*r.form, u"TART_SIF"_s))}) {
        services().messages().shown.clear();
        typed->setFocus();
        // Moves the cursor behind the text without selecting it, so the letter is added and
        // nothing is replaced.
        typed->end(false);
        QTest::keyClicks(typed, u"i"_s);
        EXPECT_EQ(services().messages().prompts(), QStringList{NulRefusedText})
            << typed->objectName().toStdString();
        EXPECT_EQ(r.list.viewRowCount(), 300);
        // M0002 is the lowest code among the filtered rows, so the list still starts where it did.
        EXPECT_EQ(r.list.valueAt(0, r.list.fieldIndex(u"TART_NAZ"_s)).toString(), u"Matica 2"_s);
    }
    EXPECT_TRUE(box->hasFocus()) << "the box that holds it";

    // Whoever asks the list for such a filter is refused alike.
    EXPECT_FALSE(r.list.setFilter(u"TART_NAZ LIKE '%mat"_s + nul + u"%'"_s));
    EXPECT_EQ(r.list.lastError().description, NulRefusedText);
    EXPECT_EQ(r.list.viewRowCount(), 300);
}

// The register on a server whose session ends under it.
class RegisterFormServerTest : public RegisterFormEngineTest
{
};

// The server ended the session while the editor was open, as a restarted server does: the save
// restores the link and stores at once, without a word and without reopening the company.
TEST_P(RegisterFormServerTest, a_save_on_a_dropped_connection_restores_it_and_stores)
{
    insert(u"A01"_s, u"Matica"_s);
    Shown r;
    showRegister(r);
    {
        const ModalDriver editor(EditorName, [&](QWidget *w) {
            // The session is ended through the admin connection, and only once the editor is open;
            // opening the register and the editor still needs the old link.
            ASSERT_EQ(zorvu::test::endServerSession(db(), admin()), QString());
            typeInto(w, u"tdbt_art_naz"_s, u"Matica M6"_s);
            saveAndClose(w);
        });
        key(*r.form, Qt::Key_F4);
    }
    EXPECT_EQ(services().messages().prompts(), QStringList());
    EXPECT_EQ(storedCodes(), QStringList{u"A01|Matica M6|ana"_s});
}

// While the server refuses the company's catalog the link cannot be restored: the save writes
// nothing and says why, the editor keeps what was typed, and its next save stores.
TEST_P(RegisterFormServerTest, a_save_the_lost_link_breaks_says_so_and_the_next_one_stores)
{
    insert(u"A01"_s, u"Matica"_s);
    Shown r;
    showRegister(r);
    const QString catalog = db().DatabaseInitCatalog.toLower();
    {
        const ModalDriver editor(EditorName, [&](QWidget *w) {
            // New connections are refused before the session is ended. In the other order the save
            // could simply connect again.
            exec(admin(), u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(catalog));
            ASSERT_EQ(zorvu::test::endServerSession(db(), admin()), QString());
            typeInto(w, u"tdbt_art_naz"_s, u"Matica M6"_s);
            save(w);
            EXPECT_EQ(services().messages().prompts(),
                      QStringList{u"Veza s bazom podataka je prekinuta. Promjena nije spremljena; "
                                  u"pokušajte ponovo."_s});
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_art_naz"_s)->text(), u"Matica M6"_s);
            // Done over the admin connection, since the company's own is gone. The second save can
            // then restore the link.
            exec(admin(), u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(catalog));
            saveAndClose(w);
        });
        key(*r.form, Qt::Key_F4);
    }
    // Only the first save produced a message; the second one went through silently.
    EXPECT_EQ(services().messages().prompts().size(), 1);
    EXPECT_EQ(storedCodes(), QStringList{u"A01|Matica M6|ana"_s});
}

INSTANTIATE_TEST_SUITE_P(Server, RegisterFormServerTest,
                         ::testing::Values(zorvu::test::Engine::Server), zorvu::test::engineName);

// The rest needs no database: a register over rows in memory.
class RegisterFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.appendField(u"AUTOID"_s, FieldType::Integer);
        list.appendField(u"TART_SIF"_s, FieldType::Text, 5);
        list.appendField(u"TART_NAZ"_s, FieldType::Text, 20);
        ASSERT_TRUE(list.openInMemory());
        int id = 0;
        for (const auto &[sif, naz] : {std::pair{u"A01"_s, u"Matica"_s},
                                       {u"B02"_s, u"Vijak"_s},
                                       {u"C03"_s, u"Podloška"_s}}) {
            ASSERT_TRUE(list.addNew());
            ASSERT_TRUE(list.setValue(u"AUTOID"_s, ++id));
            ASSERT_TRUE(list.setValue(u"TART_SIF"_s, sif));
            ASSERT_TRUE(list.setValue(u"TART_NAZ"_s, naz));
            ASSERT_TRUE(list.update());
        }
        // Adding leaves the list on the last row; the tests expect to start on A01.
        list.moveFirst();
        form = std::make_unique<ArticleRegister>(list);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The form is removed while the list and the services it uses are still there.
    void TearDown() override { form.reset(); }

    // Sends the key to the grid, or to another widget such as a filter box when one is given.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, QWidget *target = nullptr)
    {
        QTest::keyClick(target ? target : form->grid()->view(), k, m);
    }
    void clickHeading(const QString &field) { clickHeadingOf(*form, field); }
    bool hasHeadingPicture(const QString &field)
    {
        return !form->grid()->column(headingSection(*form, field)).headingPicture.isNull();
    }

    // Declared first, so it exists before the list and the form and outlives them both.
    zorvu::test::TestServices services;
    Recordset list;
    std::unique_ptr<ArticleRegister> form;
};

TEST_F(RegisterFormTest, keys_reach_their_actions_on_release_and_only_without_other_modifiers)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList hooks;
    };
    // The first three combinations call a hook. The others show that the same keys with another
    // modifier, or with none, call nothing.
    const Case cases[] = {
        {Qt::Key_F5, Qt::ShiftModifier, {u"print"_s}},
        {Qt::Key_F4, Qt::ShiftModifier, {u"shiftedit"_s}},
        {Qt::Key_F9, Qt::ShiftModifier, {u"copy"_s}},
        {Qt::Key_F1, Qt::ShiftModifier, {}},
        {Qt::Key_F2, Qt::ShiftModifier, {}},
        {Qt::Key_F8, Qt::ControlModifier, {}},
        {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {Qt::Key_F5, Qt::NoModifier, {}},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a hook from the case before is not counted again.
        form->hooks.clear();
        key(c.key, c.modifiers);
        EXPECT_EQ(form->hooks, c.hooks)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    EXPECT_TRUE(services.messages().prompts().isEmpty()) << "Ctrl+F8 asks no delete question";
    EXPECT_TRUE(form->isVisible());

    // A delete key in a filter box is the form's too.
    key(Qt::Key_F7, Qt::ShiftModifier);
    key(Qt::Key_F8, Qt::NoModifier, form->grid()->filterEditor(1));
    EXPECT_EQ(services.messages().prompts(), QStringList{DeleteQuestion});

    key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(RegisterFormTest, esc_and_the_toolbar_close_the_form)
{
    key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // The form was only hidden and is shown again for the second way of closing it.
    form->show();
    QTest::mouseClick(form->toolBar()->widgetForAction(form->toolAction(u"tbclose"_s)),
                      Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RegisterFormTest, toolbar_moves_stop_at_both_ends)
{
    const auto click = [this](const QString &k) {
        // The button is reached by way of its action, since the toolbar makes the widgets itself.
        QTest::mouseClick(form->toolBar()->widgetForAction(form->toolAction(k)), Qt::LeftButton);
        return list.text(u"TART_SIF"_s);
    };
    // The list already stands on the first row, so the move back has no effect. Next on the last
    // row does the same below.
    EXPECT_EQ(click(u"tbprevious"_s), u"A01"_s);
    EXPECT_EQ(click(u"tbnext"_s), u"B02"_s);
    EXPECT_EQ(click(u"tblast"_s), u"C03"_s);
    EXPECT_EQ(click(u"tbnext"_s), u"C03"_s);
    EXPECT_EQ(click(u"tbfirst"_s), u"A01"_s);
    EXPECT_EQ(form->grid()->view()->currentIndex().row(), 0);
}

TEST_F(RegisterFormTest, filter_row_by_shift_f7_and_by_the_toolbar_button)
{
    DataGrid *grid = form->grid();
    key(Qt::Key_F7, Qt::ShiftModifier);
    ASSERT_TRUE(grid->filterBar());
    const int naz = headingSection(*form, u"TART_NAZ"_s);
    // Each typed letter filters at once, and the one row left, B02, becomes current.
    QTest::keyClicks(grid->filterEditor(naz), u"Vij"_s);
    EXPECT_EQ(list.viewRowCount(), 1);
    EXPECT_EQ(list.text(u"TART_SIF"_s), u"B02"_s);

    // Hiding it clears every box and the filter and stays on the row.
    key(Qt::Key_F7, Qt::ShiftModifier, grid->filterEditor(naz));
    EXPECT_FALSE(grid->filterBar());
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_TRUE(grid->filterEditor(naz)->text().isEmpty());
    EXPECT_EQ(list.viewRowCount(), 3);
    EXPECT_EQ(list.text(u"TART_SIF"_s), u"B02"_s);

    // The toolbar button keeps its own state and shows it in its key.
    QWidget *button = form->toolBar()->widgetForAction(form->toolAction(u"tbfilter_off"_s));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(grid->filterBar());
    EXPECT_EQ(form->toolAction(u"tbfilter_off"_s), nullptr);
    ASSERT_NE(form->toolAction(u"tbfilter_on"_s), nullptr);
    QTest::keyClicks(grid->filterEditor(naz), u"Mat"_s);
    EXPECT_EQ(list.viewRowCount(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(grid->filterBar());
    EXPECT_EQ(list.viewRowCount(), 3);
    // The filter "Mat" made A01 current, and it stays so when the other rows come back.
    EXPECT_EQ(list.text(u"TART_SIF"_s), u"A01"_s);
    EXPECT_NE(form->toolAction(u"tbfilter_off"_s), nullptr);
}

TEST_F(RegisterFormTest, heading_clicks_sort_ascending_then_descending)
{
    clickHeading(u"TART_NAZ"_s);
    EXPECT_EQ(list.sort(), u"TART_NAZ ASC"_s);
    EXPECT_TRUE(hasHeadingPicture(u"TART_NAZ"_s));
    // Goes to the first row in the sorted order, which is what tells the two directions apart.
    list.moveFirst();
    EXPECT_EQ(list.text(u"TART_NAZ"_s), u"Matica"_s);

    clickHeading(u"TART_NAZ"_s);
    EXPECT_EQ(list.sort(), u"TART_NAZ DESC"_s);
    list.moveFirst();
    EXPECT_EQ(list.text(u"TART_NAZ"_s), u"Vijak"_s);

    // A third click goes back to ascending; there is no unsorted step in between.
    clickHeading(u"TART_NAZ"_s);
    EXPECT_EQ(list.sort(), u"TART_NAZ ASC"_s);

    // Another column starts ascending, whatever the direction of the one before.
    clickHeading(u"TART_SIF"_s);
    EXPECT_EQ(list.sort(), u"TART_SIF ASC"_s);
    EXPECT_TRUE(hasHeadingPicture(u"TART_SIF"_s));
    EXPECT_FALSE(hasHeadingPicture(u"TART_NAZ"_s)) << "the other column's arrow goes";
}

TEST_F(RegisterFormTest, popup_items_run_the_frame_actions_and_pass_the_rest_on)
{
    QWidget *viewport = form->grid()->view()->viewport();
    const auto choose = [viewport](const QString &caption) {
        // The menu blocks until an item is chosen, so its driver must be ready before the right
        // click. It marks the item with the given caption and presses Return, as a user of the
        // keyboard would.
        const ModalDriver menu([caption](QWidget *w) {
            auto *popup = qobject_cast<QMenu *>(w);
            ASSERT_NE(popup, nullptr);
            for (QAction *a : popup->actions())
                if (a->text() == caption)
                    popup->setActiveAction(a);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(10, 10));
    };
    choose(u"&Posebno"_s);
    EXPECT_EQ(form->hooks, QStringList{u"extra"_s});
    // The delete item starts the form's own action with its question and does not go through the
    // popupItem hook.
    choose(u"&Obriši označeni slog [F8]"_s);
    EXPECT_EQ(services.messages().prompts(), QStringList{DeleteQuestion});
}

TEST_F(RegisterFormTest, the_grid_and_buttons_follow_the_window_size)
{
    form->resize(900, 500);
    // Lets the resize reach the form, so that the positions read below are the new ones.
    QApplication::processEvents();
    const QWidget *add = form->findChild<QWidget *>(u"cmdb_sta_add"_s);
    const QWidget *del = form->findChild<QWidget *>(u"cmdb_sta_del"_s);
    const QRect grid = form->grid()->geometry();
    const int gap = scaledTwips(form.get(), 120);
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge. The
    // bottom below is treated the same way.
    EXPECT_EQ(add->x(), grid.right() + 1 + gap);
    EXPECT_EQ(del->x(), add->x());
    // The 240 twips are the gap between the grid and the buttons and the one to the right edge of
    // the form, 120 each.
    EXPECT_EQ(grid.width(), form->width() - grid.x() - add->width() - scaledTwips(form.get(), 240));
    EXPECT_EQ(grid.bottom() + 1, form->height() - gap);
    const QWidget *edit = form->findChild<QWidget *>(u"cmdb_sta_edit"_s);
    // The three buttons keep equal distances from each other, and the first is level with the top
    // of the grid.
    EXPECT_EQ(edit->y() - add->y(), del->y() - edit->y());
    EXPECT_EQ(add->y(), grid.y());
}

} // namespace
