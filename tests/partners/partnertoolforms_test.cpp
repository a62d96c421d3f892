/*
 * Drives the partner tool windows through their own widgets against a test database, then compares
 * the stored rows, the messages shown and the widgets' states with what is expected. A test
 * creates the tables it needs, seeds rows, shows a form, queues replies with `services().answer()`
 * and then clicks, because the questions are put inside the click handler. Widgets are looked up
 * by object name, so renaming one in a form breaks its lookup here. The cases run from changing
 * partner codes, singly or from a tab-separated file, through the column definitions to the two
 * workbook imports and the stopping of a long read. Session rights are switched on the live user
 * object in the middle of some tests.
 */
#include "partnersfixture.h"

#include <partners/forms/mp_e_dxls1.h>
#include <partners/forms/recipientimportform.h>
#include <partners/forms/partnerimportform.h>
#include <partners/forms/partnercodechangeform.h>

#include <support/workbookfixture.h>

#include <QComboBox>

#include <QFile>
#include <QWidget>

#include <functional>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;

namespace {

class PartnerToolFormsTest : public test::PartnersTest
{
protected:
    // Returns a snapshot by value, so it has to be called again after a click to see new messages.
    // `last()` needs a non-empty list, which is why some tests assert that first.
    QStringList prompts() { return services().messages().prompts(); }

    // Puts the file in the test's program folder and truncates one of the same name. The QFile
    // closes as it goes out of scope, so the bytes are flushed before a form opens the returned
    // path. A failed open is recorded but the path still comes back.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = services().programFolder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns void because the ASSERT macros need it; a fatal failure leaves this helper, not the
    // calling test. The order by code matters: the form starts from the current record, so with P1
    // and P2 stored the old code offered is P1.
    void openList(core::Recordset &list)
    {
        ASSERT_TRUE(list.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s, {},
                              core::LockType::Optimistic));
        list.moveFirst();
    }

    // The intermediary's list of one recipient, partner OIB 12345678903 at a@firma.hr.
    static bool writeRecipientBook(const QString &path)
    {
        // The ordinal is a numeric cell but the OIB is text. The load test expects one list item
        // from these two rows, so the heading row must not be listed as a recipient.
        return test::writeWorkbook(
            path, {{u"List1"_s,
                    {{u"Rb"_s, u"OIB"_s, u"Naziv"_s, u"Mail"_s, u"Status"_s},
                     {1.0, u"12345678903"_s, u"Prvi"_s, u"a@firma.hr"_s, u"aktivan"_s}}}});
    }

    // Uses `setText`, which sends `textChanged` but not `textEdited`, and is not held back by the
    // field's maximum length. A missing field ends this helper with a failure, while the calling
    // test goes on.
    static void type(QWidget *form, const QString &name, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setText(text);
    }
};

TEST_P(PartnerToolFormsTest, a_single_change_renames_and_the_list_stands_on_the_new_code)
{
    make({"TABLE103", "TABLE131"});
    partner(u"P1"_s);
    partner(u"P2"_s);
    // Gives P1 a dependent row, so the test can see that a rename carries the references along
    // with the code.
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('P1', '001')"_s);
    core::Recordset list;
    openList(list);
    mp_e_part92 form(list);
    form.show();
    auto *newCode = form.findChild<QLineEdit *>(u"tdbt_krit_newsif"_s);
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_oldsif"_s)->text(), u"P1"_s);
    // The same limit of 10 applies to codes from a file, which bypass this field and are checked
    // separately.
    EXPECT_EQ(newCode->maxLength(), 10);

    // An empty new code does nothing; No to the question changes nothing.
    form.findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    EXPECT_TRUE(prompts().isEmpty());
    type(&form, u"tdbt_krit_newsif"_s, u"P9"_s);
    services().answer({ResultNo});
    form.findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P1"_s, u"P2"_s}));

    // P9 is still in the field after the refused attempt, so nothing is typed again. Had No
    // cleared it, this click would do nothing and the checks below would fail.
    services().answer({ResultYes});
    form.findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    EXPECT_EQ(prompts().last(), u"Šifra partnera P1 promjenjena u P9"_s);
    // Columns are joined with `|` and an empty one leaves nothing between the bars. The renamed
    // row records both codes, giving `P9|P1|P9`, while the untouched P2 gives `P2||`.
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_CHID_OLDSIF, PART_CHID_NEWSIF FROM PART "
                   "ORDER BY PART_SIF"_s),
              (QStringList{u"P2||"_s, u"P9|P1|P9"_s}));
    EXPECT_EQ(rows(u"SELECT DAOT_PAR FROM DAOT"_s), QStringList{u"P9"_s});
    // By code the rows now run P2, P9. A list that was just put back on its first row would show
    // P2, so this proves it was positioned on the new code.
    EXPECT_EQ(list.text(u"PART_SIF"_s), u"P9"_s);
    EXPECT_TRUE(newCode->text().isEmpty());
}

TEST_P(PartnerToolFormsTest, an_existing_new_code_asks_for_the_merge_first)
{
    make({"TABLE103", "TABLE131"});
    partner(u"P1"_s);
    partner(u"P9"_s);
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('P1', '001')"_s);
    core::Recordset list;
    openList(list);
    mp_e_part92 form(list);
    form.show();
    type(&form, u"tdbt_krit_newsif"_s, u"P9"_s);
    // Two replies are needed where a plain rename takes one: the merge question comes first, then
    // a further confirmation.
    services().answer({ResultYes, ResultYes});
    form.findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    ASSERT_GE(prompts().size(), 2);
    EXPECT_EQ(prompts().at(0),
              u"Nova šifra partnera već postoji - spajanje stare i nove šifre?\r\nNastavak?\r\n"_s);
    EXPECT_EQ(rows(u"SELECT DAOT_PAR FROM DAOT"_s), QStringList{u"P9"_s});
    // A merge moves the references but keeps both partner rows. Unlike a rename it leaves the old
    // and new code columns empty, which the file run test further down relies on.
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_CHID_OLDSIF, PART_CHID_NEWSIF FROM PART "
                   "ORDER BY PART_SIF"_s),
              (QStringList{u"P1||"_s, u"P9||"_s}));
}

TEST_P(PartnerToolFormsTest,
       a_blank_line_refuses_the_file_a_too_long_code_fails_and_a_short_line_stops_the_run)
{
    make({"TABLE103", "TABLE131"});
    partner(u"P1"_s);
    partner(u"P2"_s);
    core::Recordset list;
    openList(list);
    mp_e_part92 form(list);
    form.show();
    auto *lines = form.findChild<QTreeWidget *>(u"lview_tabela_ascii_file"_s);
    auto *runButton = form.findChild<QPushButton *>(u"cmdb_tabela_uredu"_s);
    auto *load = form.findChild<QPushButton *>(u"cmdb_tabela_ascii_file_ucitaj"_s);

    // A loaded list goes when the next file has a blank line among its lines.
    type(&form, u"tdbt_tabela_ascii_file"_s,
         writeFile(u"good.txt"_s, "POLJE1\tPOLJE2\r\nP2\tP3\r\n"));
    load->click();
    // Two items for one pair: the heading line is listed too, so the first pair is item 1, not
    // item 0.
    ASSERT_EQ(lines->topLevelItemCount(), 2);
    ASSERT_TRUE(runButton->isEnabled());
    type(&form, u"tdbt_tabela_ascii_file"_s,
         writeFile(u"blank.txt"_s, "POLJE1\tPOLJE2\r\nP2\tP3\r\n\r\nP1\tP4\r\n"));
    load->click();
    EXPECT_EQ(lines->topLevelItemCount(), 0);
    EXPECT_FALSE(runButton->isEnabled());
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_EQ(prompts().last(), u"Datoteka sadrži prazan red (red 3)!"_s);

    // The final line break is no blank line; a new code wider than the code is listed as an
    // error, never cut to another code, and the run counts it as failed; a pair of an unknown
    // old code is passed over, also with a new code too wide.
    type(&form, u"tdbt_tabela_ascii_file"_s,
         writeFile(u"long.txt"_s,
                   "POLJE1\tPOLJE2\r\nP1\tABCDEFGHIJKL\r\nP2\tP3\r\nQ7\tMNOPQRSTUVWX\r\n"));
    load->click();
    // The heading and three pairs, the faulty one among them: a too long code marks its own line
    // and does not refuse the file.
    ASSERT_EQ(lines->topLevelItemCount(), 4);
    EXPECT_EQ(lines->topLevelItem(1)->text(2),
              u"GREŠKA - nova šifra partnera duža je od 10 znakova"_s);
    ASSERT_TRUE(runButton->isEnabled());
    // One Yes covers the whole file; the pairs are not confirmed one by one.
    services().answer({ResultYes});
    runButton->click();
    // P1 keeps its code because its new one has 12 characters, P2 has become P3, and Q7 matches no
    // partner. That makes one failure, not two, although Q7's new code is too long as well.
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P1"_s, u"P3"_s}));
    EXPECT_EQ(prompts().last(), u"Import podataka završen s greškama!\r\nBroj neuspjelih: 1"_s);
    EXPECT_TRUE(
        QString::fromLatin1(test::readFileBytes(services().programFolder() + u"/ERRORLOG.TXT"_s))
            .contains(u"ABCDEFGHIJKL"_s))
        << "the refused pair is logged";

    // A line of one field is left out of the list, but the run stops there with the error:
    // the pair before it stays changed, the one after is not run.
    type(&form, u"tdbt_tabela_ascii_file"_s,
         writeFile(u"short.txt"_s, "POLJE1\tPOLJE2\r\nP1\tP5\r\nP9\r\nP3\tP6\r\n"));
    load->click();
    // The heading and the two complete pairs; the line with just P9 has no tab and is left out.
    // The partners at this point are P1 and P3, as the previous run left them.
    ASSERT_EQ(lines->topLevelItemCount(), 3);
    ASSERT_TRUE(runButton->isEnabled());
    services().answer({ResultYes});
    runButton->click();
    // The number is the line in the file, not the position in the list, where the incomplete line
    // does not appear: heading 1, P1 to P5 is 2, P9 is 3.
    EXPECT_EQ(prompts().last(), u"Red 3 datoteke nema stare i nove šifre partnera!"_s);
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P3"_s, u"P5"_s}));
}

TEST_P(PartnerToolFormsTest, a_file_run_counts_the_failed_pair_and_runs_the_next)
{
    make({"TABLE103", "TABLE131"});
    partner(u"A"_s);
    partner(u"X"_s);
    // Both partners get a dependent row, so the result shows separately what became of the failed
    // pair and of the one that succeeded.
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('A', '001')"_s);
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('X', '001')"_s);
    core::Recordset list;
    openList(list);
    mp_e_part92 form(list);
    form.show();
    // A to B renames (and fails: the rename's column is gone); X to A merges.
    const QString path = writeFile(u"pairs.txt"_s, "POLJE1\tPOLJE2\r\nA\tB\r\nX\tA\r\n");
    type(&form, u"tdbt_tabela_ascii_file"_s, path);
    form.findChild<QPushButton *>(u"cmdb_tabela_ascii_file_ucitaj"_s)->click();
    auto *lines = form.findChild<QTreeWidget *>(u"lview_tabela_ascii_file"_s);
    ASSERT_EQ(lines->topLevelItemCount(), 3);
    auto *runButton = form.findChild<QPushButton *>(u"cmdb_tabela_uredu"_s);
    ASSERT_TRUE(runButton->isEnabled());
    // The column goes after the file is loaded and before the run, so loading sees a complete
    // table. A rename writes this column and fails; a merge does not need it and still works.
    QSqlQuery ddl(db().Connection());
    ASSERT_TRUE(ddl.exec(u"ALTER TABLE PART DROP COLUMN PART_CHID_NEWSIF"_s));
    services().answer({ResultYes});
    runButton->click();
    EXPECT_EQ(prompts().last(), u"Import podataka završen s greškama!\r\nBroj neuspjelih: 1"_s);
    // One A is the partner's own row, restored when its rename was undone, the other is X's row
    // moved by the merge. Without the undo the first would be B. The second pair also depends on
    // it: X to A is a merge because A still exists.
    EXPECT_EQ(rows(u"SELECT DAOT_PAR FROM DAOT ORDER BY DAOT_PAR"_s), (QStringList{u"A"_s, u"A"_s}))
        << "A's change undone, X merged into A";
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"A"_s, u"X"_s}));
    // A finished run disables the button even when a pair failed, so the same list cannot be run
    // twice without loading a file again.
    EXPECT_FALSE(runButton->isEnabled());
}

TEST_P(PartnerToolFormsTest, only_an_administrator_opens_the_code_change)
{
    make({"TABLE103"});
    partner(u"P1"_s);
    core::Recordset list;
    openList(list);
    // Changes the live session user before the form is asked to open; type 1 stands for a user
    // without administrator rights here.
    services().services().user.SessionUserType = 1;
    // The refusal shows in two ways, the return value -1 and the message checked below.
    EXPECT_EQ(mp_e_part92::Form_Init(list), -1);
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_TRUE(prompts().last().endsWith(u" nema administratorska prava!"_s))
        << prompts().last().toStdString();
}

TEST_P(PartnerToolFormsTest, a_new_definition_offers_the_next_ordinal_and_the_tables_columns)
{
    make({"TABLE188", "TABLE103"});
    // The single definition sits at column 4 on purpose: the next ordinal must be 4 + 1 = 5,
    // whereas counting the rows would give 2.
    run(u"INSERT INTO DXLS (DXLS_TABLENAME, DXLS_XLSCOLUMN, DXLS_FIELDNAME, DXLS_FIELDTYPE, "
        "DXLS_FIELDSIZE) VALUES ('PART', 4, 'PART_SIF', 202, 10)"_s);
    core::Recordset list;
    ASSERT_TRUE(list.open(db(),
                          u"SELECT * FROM DXLS WHERE DXLS_TABLENAME = 'PART' "
                          "ORDER BY DXLS_TABLENAME,DXLS_XLSCOLUMN"_s,
                          {}, core::LockType::Optimistic));
    mp_e_dxls1 form(list, u"PART"_s);
    form.show();
    {
        // The driver has to exist before `Stavka_Add`, which does not return until the editor
        // window is closed. A failed ASSERT in the lambda leaves just the lambda, so `done()` is
        // checked afterwards to show that the window was really handled.
        const test::ModalDriver editor(u"mp_e_dxls2"_s, [](QWidget *w) {
            auto *columns = w->findChild<QComboBox *>(u"cbox_dxls_xlscolumn"_s);
            EXPECT_EQ(columns->currentText(), u"5"_s);
            auto *fields = w->findChild<QComboBox *>(u"cbox_dxls_fieldname"_s);
            const int naz = fields->findText(u"PART_NAZ"_s);
            // `findText` gives -1 for a missing entry, and selecting index -1 would silently clear
            // the choice.
            ASSERT_GE(naz, 0);
            fields->setCurrentIndex(naz);
            w->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
        });
        form.Stavka_Add();
        EXPECT_TRUE(editor.done());
    }
    // The editor was given just the field name. Type 202 and size 80 must therefore come from the
    // column of the PART table itself.
    EXPECT_EQ(rows(u"SELECT DXLS_XLSCOLUMN, DXLS_FIELDNAME, DXLS_FIELDTYPE, DXLS_FIELDSIZE "
                   "FROM DXLS ORDER BY DXLS_XLSCOLUMN"_s),
              (QStringList{u"4|PART_SIF|202|10"_s, u"5|PART_NAZ|202|80"_s}));
}

TEST_P(PartnerToolFormsTest, the_definitions_open_for_their_table_and_close_on_esc)
{
    make({"TABLE188"});
    run(u"INSERT INTO DXLS (DXLS_TABLENAME, DXLS_XLSCOLUMN, DXLS_FIELDNAME) "
        "VALUES ('PART', 1, 'PART_SIF')"_s);
    // Set up before `Form_Init`, which blocks while its window is open; the Esc sent here is what
    // lets that call return.
    const test::ModalDriver driver(u"mp_e_dxls1"_s, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"PART"_s);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    mp_e_dxls1::Form_Init(u"PART"_s);
    QFile log(services().programFolder() + u"/ERRORLOG.TXT"_s);
    // The streamed part is evaluated just on failure, so the log is opened only then. It shows why
    // the window did not come up, with an empty text if there is no log.
    EXPECT_TRUE(driver.done()) << prompts().join(u'|').toStdString()
                               << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString()
                                                                 : std::string());
}

TEST_P(PartnerToolFormsTest, a_sheet_wider_than_the_definitions_leaves_the_import_disabled)
{
    make({"TABLE188", "TABLE103", "TABLE131"});
    // Sheet columns count from 0: this one definition maps the first column, and `fits.xlsx` with
    // its single column imports K1 through it.
    run(u"INSERT INTO DXLS (DXLS_TABLENAME, DXLS_XLSCOLUMN, DXLS_FIELDNAME, DXLS_FIELDTYPE, "
        "DXLS_FIELDSIZE) VALUES ('PART', 0, 'PART_SIF', 202, 10)"_s);
    const QString wide = services().programFolder() + u"/wide.xlsx"_s;
    const QString fits = services().programFolder() + u"/fits.xlsx"_s;
    // Two columns against one definition, so the load must refuse the sheet instead of dropping
    // the second column.
    ASSERT_TRUE(test::writeWorkbook(
        wide, {{u"List1"_s, {{u"Šifra"_s, u"Naziv"_s}, {u"K1"_s, u"Novi"_s}}}}));
    ASSERT_TRUE(test::writeWorkbook(fits, {{u"List1"_s, {{u"Šifra"_s}, {u"K1"_s}}}}));
    mp_e_part74 form;
    form.show();
    auto *importButton = form.findChild<QPushButton *>(u"cmdb_import"_s);
    type(&form, u"tdbt_file"_s, wide);
    form.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->click();
    EXPECT_FALSE(importButton->isEnabled());
    EXPECT_EQ(prompts().last(), u"Učitavanje datoteke nije uspjelo!"_s);

    // A user without the write grant is refused, and nothing is written.
    type(&form, u"tdbt_file"_s, fits);
    form.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->click();
    ASSERT_TRUE(importButton->isEnabled());
    // A reference, not a copy, so the changes below reach the session the form consults. They are
    // made after the load, which shows that the right is tested when the import is clicked.
    auto &user = services().services().user;
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    services().answer({ResultYes});
    importButton->click();
    EXPECT_TRUE(prompts().last().endsWith(u" nema pravo upisivanja!"_s))
        << prompts().last().toStdString();
    EXPECT_EQ(count(db(), u"PART"_s), 0);

    // The write flag is still 0, so type 0 passes without it. The second click needs no new load:
    // a refused import leaves the preview ready.
    user.SessionUserType = 0;
    services().answer({ResultYes});
    importButton->click();
    EXPECT_EQ(prompts().last(), u"Uvoz podataka uspješno završen!"_s);
    // K1 alone is stored; the heading `Šifra` is not taken for a partner code.
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART"_s), QStringList{u"K1"_s});
    EXPECT_FALSE(importButton->isEnabled());
}

TEST_P(PartnerToolFormsTest, recipients_are_listed_and_imported_only_with_the_write_grant)
{
    make({"TABLE103", "TABLE131"});
    partner(u"A"_s);
    // Without a WHERE clause this reaches the one partner stored. The OIB equals the one in the
    // workbook, and it is the link between the two, since the workbook has no partner code.
    run(u"UPDATE PART SET PART_OIB = '12345678903'"_s);
    const QString book = services().programFolder() + u"/eracun.xlsx"_s;
    ASSERT_TRUE(writeRecipientBook(book));
    mp_e_part73 form;
    form.show();
    auto *importButton = form.findChild<QPushButton *>(u"cmdb_import"_s);
    type(&form, u"tdbt_file"_s, book);
    form.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->click();
    auto *list = form.findChild<QTreeWidget *>(u"lview_file"_s);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), u"12345678903"_s);
    EXPECT_EQ(list->topLevelItem(0)->text(2), u"a@firma.hr"_s);
    ASSERT_TRUE(importButton->isEnabled());

    auto &user = services().services().user;
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    services().answer({ResultYes});
    importButton->click();
    EXPECT_TRUE(prompts().last().endsWith(u" nema pravo upisivanja!"_s));
    // Qt compares a null and an empty string as equal, so this accepts an address column that is
    // either NULL or blank.
    EXPECT_EQ(rows(u"SELECT PART_ERACUNEMAIL FROM PART"_s), QStringList{QString()});

    user.SessionUserType = 0;
    services().answer({ResultYes});
    importButton->click();
    EXPECT_EQ(prompts().last(), u"Uvoz podataka uspješno završen!"_s);
    EXPECT_EQ(rows(u"SELECT PART_ERACUN, PART_ERACUNEMAIL FROM PART"_s),
              QStringList{u"1|a@firma.hr"_s});
    // Success clears the file name, whereas a stopped read keeps it, as the large workbook test
    // checks.
    EXPECT_TRUE(form.findChild<QLineEdit *>(u"tdbt_file"_s)->text().isEmpty());
}

// How a read of a large workbook went that `stop` ended once the progress had moved.
struct StoppedRead
{
    int ticksWhileReading = 0; // a timer's, so the message loop ran during the read
    bool progressShown = false;
    bool othersDisabled = false; // no second load, import or closing while it read
};

// Clicks `start` on `form` and, while the workbook is read, runs `stop` once the progress bar
// has moved.
StoppedRead stopRead(QWidget &form, QPushButton *start, const std::function<void()> &stop)
{
    // `start->click()` returns once the read has ended, so the timer can fire only if the read
    // itself processes events. A read that blocks the message loop leaves this result at its
    // defaults: no ticks and both flags false.
    StoppedRead seen;
    auto *bar = form.findChild<QProgressBar *>(u"pbar_proc"_s);
    auto *prekid = form.findChild<QPushButton *>(u"cmdb_proc_prekid"_s);
    bool stopped = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &form, [&] {
        if (stopped || !bar->isVisible())
            return;
        ++seen.ticksWhileReading;
        // Waits for both a bar that has left 0 and a third tick, so the stop lands in the middle
        // of the read. A value of 40 on the second tick still waits for one more.
        if (bar->value() == 0 || seen.ticksWhileReading < 3)
            return;
        // Sampled before `stop()`, since stopping hides the bar and the button and enables the
        // other widgets again.
        seen.progressShown = prekid->isVisible() && prekid->isEnabled();
        seen.othersDisabled = true;
        for (const char16_t *name : {u"cmdb_file_ucitaj", u"cmdb_import", u"cmdb_zatvori",
                                     u"tdbt_file", u"cmdb_file_browse"})
            seen.othersDisabled =
                seen.othersDisabled &&
                !form.findChild<QWidget *>(QString::fromUtf16(name))->isEnabledTo(&form);
        // Set before the call because `stop` may let events through, and another tick would then
        // stop a second time.
        stopped = true;
        stop();
    });
    timer.start(5);
    start->click();
    return seen;
}

TEST_P(PartnerToolFormsTest, a_large_workbook_is_read_with_progress_and_a_stop_imports_nothing)
{
    make({"TABLE188", "TABLE103", "TABLE131"});
    run(u"INSERT INTO DXLS (DXLS_TABLENAME, DXLS_XLSCOLUMN, DXLS_FIELDNAME, DXLS_FIELDTYPE, "
        "DXLS_FIELDSIZE) VALUES ('PART', 0, 'PART_SIF', 202, 10)"_s);
    partner(u"A"_s);
    run(u"UPDATE PART SET PART_OIB = '12345678903'"_s);
    const QString large = services().programFolder() + u"/velika.xlsx"_s;
    ASSERT_TRUE(test::writeLargeWorkbook(large, 60'000, 13, 1000));
    // A stop has its own message, different from the one for a file that could not be loaded.
    const QString stoppedText = u"Učitavanje datoteke je prekinuto!"_s;

    mp_e_part74 partners;
    partners.show();
    // The three ways are tried in turn on one window, so a later round also proves that the
    // earlier stop left it fit for another load.
    const std::pair<const char *, std::function<void()>> stops[] = {
        {"Prekid", [&] { partners.findChild<QPushButton *>(u"cmdb_proc_prekid"_s)->click(); }},
        // Esc where the read puts the focus: on "&Prekid".
        {"Esc",
         [&] {
             QWidget *focused = partners.focusWidget();
             EXPECT_EQ(focused, partners.findChild<QPushButton *>(u"cmdb_proc_prekid"_s));
             QTest::keyClick(focused, Qt::Key_Escape);
         }},
        {"close box", [&] { partners.close(); }},
    };
    for (const auto &[how, stop] : stops) {
        // Adds the name of the way to failure messages, as the checks are the same in each round.
        SCOPED_TRACE(how);
        type(&partners, u"tdbt_file"_s, large);
        const StoppedRead seen =
            stopRead(partners, partners.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s), stop);
        EXPECT_GE(seen.ticksWhileReading, 3);
        EXPECT_TRUE(seen.progressShown);
        EXPECT_TRUE(seen.othersDisabled);
        EXPECT_EQ(prompts().last(), stoppedText);
        // The window stays as it was: open, no preview, the file kept, the load ready again.
        EXPECT_TRUE(partners.isVisible());
        EXPECT_EQ(partners.findChild<QLineEdit *>(u"tdbt_file"_s)->text(), large);
        EXPECT_FALSE(partners.findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
        EXPECT_TRUE(partners.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->isEnabled());
        EXPECT_TRUE(partners.findChild<QPushButton *>(u"cmdb_zatvori"_s)->isEnabled());
        EXPECT_FALSE(partners.findChild<QProgressBar *>(u"pbar_proc"_s)->isVisible());
        EXPECT_FALSE(partners.findChild<QPushButton *>(u"cmdb_proc_prekid"_s)->isVisible());
    }
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART"_s), QStringList{u"A"_s});

    // The recipients' import reads the file again: a list loaded from a small workbook, the
    // large one put in its place, and the import stopped while it reads writes nothing.
    const QString book = services().programFolder() + u"/eracun.xlsx"_s;
    ASSERT_TRUE(writeRecipientBook(book));
    mp_e_part73 recipients;
    recipients.show();
    type(&recipients, u"tdbt_file"_s, book);
    recipients.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->click();
    ASSERT_EQ(recipients.findChild<QTreeWidget *>(u"lview_file"_s)->topLevelItemCount(), 1);
    // `QFile::copy` does not overwrite an existing file, so the small workbook has to go first.
    // The path stays the same, and the form still believes it has its list loaded from there.
    ASSERT_TRUE(QFile::remove(book));
    ASSERT_TRUE(QFile::copy(large, book));
    // The import asks before it starts reading; without this Yes there would be no read to stop.
    services().answer({ResultYes});
    const StoppedRead seen =
        stopRead(recipients, recipients.findChild<QPushButton *>(u"cmdb_import"_s),
                 [&] { QTest::keyClick(&recipients, Qt::Key_Escape); });
    EXPECT_TRUE(seen.progressShown);
    EXPECT_EQ(prompts().last(), stoppedText);
    EXPECT_TRUE(recipients.isVisible());
    // The recipient loaded earlier stays listed and the import stays enabled, so it can be tried
    // again. In the partner window the load itself was stopped, so there was nothing to import.
    EXPECT_EQ(recipients.findChild<QTreeWidget *>(u"lview_file"_s)->topLevelItemCount(), 1);
    EXPECT_TRUE(recipients.findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
    EXPECT_TRUE(recipients.findChild<QPushButton *>(u"cmdb_zatvori"_s)->isEnabled());
    EXPECT_EQ(recipients.findChild<QLineEdit *>(u"tdbt_file"_s)->text(), book);
    // The partner's OIB matches the recipient from the first load, so an import working from the
    // old list would have written the address here.
    EXPECT_EQ(rows(u"SELECT PART_ERACUNEMAIL FROM PART"_s), QStringList{QString()});
}

ZORVU_ENGINE_TESTS(PartnerToolFormsTest);

} // namespace
