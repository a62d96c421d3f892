/*
 * Drives the print template editor through its own widgets and checks what reaches the DOBR and
 * DIMG tables. The fixture makes the tables and sets the user, settings and company; a test then
 * opens the editor for one kind, types or clicks, presses the save shortcut and reads the rows
 * back as text. User, settings, company and shown messages sit in the shared services, so a test
 * changes them before the step that should notice. Questions the editor asks are answered from a
 * queue that has to be filled before the key or click that raises them.
 */
#include "adminfixture.h"
#include "formfinders.h"

#include <admin/engine/printtemplates.h>
#include <admin/forms/adminentries.h>
#include <admin/forms/mp_e_obr.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/entryregistry.h>

#include <support/testsupport.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSqlQuery>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;

namespace {

// A small letterhead picture at `path`.
bool savePicture(const QString &path)
{
    // With no format argument QImage::save picks the encoder from the file suffix, so the path
    // must end in a known one such as .png.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image.save(path);
}

class PrintTemplateForm : public test::AdminTest
{
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before the tables are made on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE005", "TABLE127", "TABLE178"});
        auto &app = services().services();
        app.user.SessionUserType = 0;
        app.user.SessionUserLogin = u"admin"_s;
        // With 0 the letterhead is stored in DIMG of the company's own database; the tests on a
        // separate image database set it to 1 themselves.
        app.settings.ScfgVorakdimg = 0;
        app.CurrentCompany->CompanyNaz = u"Firma d.o.o."_s;
    }

    // The caller owns the form, so it outlives its own closing and isVisible() can still be asked
    // after a save or Escape.
    std::unique_ptr<mp_e_obr> open(const QString &kind)
    {
        auto form = std::make_unique<mp_e_obr>(kind);
        form->show();
        return form;
    }

    // Shift+F2; true when the editor closed.
    bool save(QWidget *form)
    {
        // Cleared first, so that prompts() afterwards holds only what this attempt showed.
        services().messages().shown.clear();
        QTest::keyClick(form, Qt::Key_F2, Qt::ShiftModifier);
        return !form->isVisible();
    }

    // Both arguments go into the SQL as they are. Rows come back with their fields joined by '|'
    // and sorted by kind, so OTP is listed before RAC; no match gives an empty list.
    QStringList dobr(const QString &columns, const QString &where = u"1 = 1"_s)
    {
        return rows(u"SELECT "_s + columns + u" FROM DOBR WHERE "_s + where +
                    u" ORDER BY DOBR_SIF"_s);
    }
};

TEST_P(PrintTemplateForm, a_kind_without_a_row_shows_the_empty_template_and_cancel_writes_nothing)
{
    // This row serves twice: as the only one that may remain after the cancel, and as the kind
    // with a stored size of 0 opened at the end.
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_FONTSIZE) VALUES ('PON', 0)"_s);
    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    EXPECT_EQ(w->windowTitle(), u"Obrazac"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dobr_sif"_s), u"RAC"_s);
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_margintop"_s), u"1100"_s);
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_marginbottom"_s), u"900"_s);
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_marginleft"_s), u"580"_s);
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_marginright"_s), u"380"_s);
    EXPECT_EQ(test::child<QComboBox>(w, u"cbox_dobr_fontname"_s)->currentText(), u"Arial"_s);
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_fontsize"_s), u"10,00"_s);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dobr(u"DOBR_SIF"_s), QStringList{u"PON"_s});

    // A stored size of 0 shows as 10; another login may not change the two switches.
    services().services().user.SessionUserLogin = u"ana"_s;
    auto other = open(u"PON"_s);
    EXPECT_EQ(test::textOf(other.get(), u"tdbn_dobr_fontsize"_s), u"10,00"_s);
    EXPECT_FALSE(test::child<QCheckBox>(other.get(), u"chkb_dobr_nasdokskr"_s)->isEnabled());
    EXPECT_FALSE(test::child<QCheckBox>(other.get(), u"chkb_dobr_chanv"_s)->isEnabled());
}

TEST_P(PrintTemplateForm, saving_rac_keeps_rich_text_the_letterhead_and_adds_an_otp_row)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"memo.png"_s);
    ASSERT_TRUE(savePicture(picture));
    // The file's own bytes are the expected value: the stored picture must equal them exactly, not
    // merely look the same after another encoding.
    const QByteArray bytes = test::readFileBytes(picture);

    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    QTextEdit *header = form->richPart(u"rtftb_dobr_hrtf"_s);
    header->insertPlainText(u"Čakovec"_s);
    // The weight applies to the selection; without one it would only affect text typed later, and
    // the bold check after reopening would fail.
    header->selectAll();
    header->setFontWeight(QFont::Bold);
    test::child<QCheckBox>(w, u"chkb_dobr_memorandum"_s)->setChecked(true);
    test::typeInto(test::child<QLineEdit>(w, u"tdbt_dobr_memopicture"_s), picture);
    ASSERT_TRUE(save(w)) << prompts().join(u"; "_s).toStdString();

    const QStringList stored = dobr(u"DOBR_SIF, DOBR_USR, DOBR_MEMORANDUM, DOBR_HRTFW"_s);
    // One save gives two rows. The added OTP row has no user and its letterhead switch is 0, while
    // RAC carries the login and the ticked switch.
    EXPECT_EQ(stored, (QStringList{u"OTP||0|12240"_s, u"RAC|admin|1|12240"_s}));
    EXPECT_TRUE(dobr(u"DOBR_HRTF"_s, u"DOBR_SIF = 'RAC'"_s).value(0).startsWith(u"{\\rtf"_s));
    // The picture's key is "DOBR:" plus the kind, at position 1, with its length in bytes. A
    // single row also shows that OTP got no picture of its own.
    EXPECT_EQ(rows(u"SELECT DIMG_ART, DIMG_POZ, DIMG_LEN FROM DIMG"_s),
              QStringList{u"DOBR:RAC|1|"_s + QString::number(bytes.size())});
    QSqlQuery img(db().Connection());
    ASSERT_TRUE(img.exec(u"SELECT DIMG_IMG FROM DIMG"_s) && img.next());
    EXPECT_EQ(img.value(0).toByteArray(), bytes);

    // Read back: the same text, bold.
    auto again = open(u"RAC"_s);
    QTextEdit *shown = again->richPart(u"rtftb_dobr_hrtf"_s);
    EXPECT_EQ(shown->toPlainText(), u"Čakovec"_s);
    QTextCursor cursor(shown->document());
    // charFormat() describes the character before the cursor, so position 2 reports on the "a"
    // that follows "Č".
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    again->close();

    // The picture's file gone: the stored picture still shows, opens from its bytes on a double
    // click, and a save leaves the stored one as it is.
    ASSERT_TRUE(QFile::remove(picture));
    auto third = open(u"RAC"_s);
    auto *panel = test::child<QLabel>(third.get(), u"picb_memorandum"_s);
    EXPECT_FALSE(panel->pixmap().isNull());
    bool viewed = false;
    // Set up before the double click, because the modal viewer holds up mouseDClick until it is
    // closed, and it is this callback that closes it. The flag turns true only if the callback ran
    // and found a label.
    const test::ModalDriver viewer(u"mp_e_obr_picture"_s, [&](QWidget *v) {
        viewed = v->findChild<QLabel *>() != nullptr;
        v->close();
    });
    QTest::mouseDClick(panel, Qt::LeftButton);
    EXPECT_TRUE(viewed);
    ASSERT_TRUE(save(third.get())) << prompts().join(u"; "_s).toStdString();
    ASSERT_TRUE(img.exec(u"SELECT DIMG_IMG FROM DIMG"_s) && img.next());
    EXPECT_EQ(img.value(0).toByteArray(), bytes);
}

TEST_P(PrintTemplateForm, the_letterhead_goes_to_the_image_database_and_a_failure_writes_nothing)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"memo.png"_s);
    ASSERT_TRUE(savePicture(picture));
    const QByteArray bytes = test::readFileBytes(picture);

    // A company that keeps its pictures apart: DIMG of the image database takes the letterhead.
    auto &app = services().services();
    app.settings.ScfgVorakdimg = 1;
    core::SyLibClsDataBase &imagesFile = otherDatabase();
    ASSERT_TRUE(schema::TableByCode(imagesFile, u"TABLE178"_s, QString()));
    // The program gets a connection of its own, while the test keeps reading through imagesFile.
    app.ImageDatabase = std::make_unique<core::SyLibClsDataBase>();
    ASSERT_TRUE(test::openLike(*app.ImageDatabase, imagesFile));
    // Each row becomes one text such as DOBR:RAC|1|size|hex. The hex form lets the picture's bytes
    // be compared inside a string, and trimming drops any padding around the key.
    const auto storedPictures = [&imagesFile] {
        QStringList out;
        QSqlQuery q(imagesFile.Connection());
        if (q.exec(u"SELECT DIMG_ART, DIMG_POZ, DIMG_LEN, DIMG_IMG FROM DIMG"_s))
            while (q.next())
                out << q.value(0).toString().trimmed() + u'|' + q.value(1).toString() + u'|' +
                           q.value(2).toString() + u'|' +
                           QString::fromLatin1(q.value(3).toByteArray().toHex());
        return out;
    };

    // The picture's write refused: neither the kind's row nor "OTP" is written, the editor
    // stays open with its values.
    test::failEveryInsertIntoOn(imagesFile, server(), u"DIMG"_s);
    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    test::child<QCheckBox>(w, u"chkb_dobr_memorandum"_s)->setChecked(true);
    test::typeInto(test::child<QLineEdit>(w, u"tdbt_dobr_memopicture"_s), picture);
    EXPECT_FALSE(save(w));
    EXPECT_EQ(prompts(), QStringList{u"Obrazac nije spremljen."_s});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(test::textOf(w, u"tdbt_dobr_memopicture"_s), picture);
    EXPECT_EQ(dobr(u"DOBR_SIF"_s), QStringList());
    EXPECT_EQ(storedPictures(), QStringList());

    // The same editor saves again with the values it kept, so the refused attempt must leave
    // nothing behind that blocks a second one.
    test::dropInsertFailureOn(imagesFile, server(), u"DIMG"_s);
    ASSERT_TRUE(save(w)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dobr(u"DOBR_SIF"_s), (QStringList{u"OTP"_s, u"RAC"_s}));
    EXPECT_EQ(storedPictures(), QStringList{u"DOBR:RAC|1|"_s + QString::number(bytes.size()) +
                                            u'|' + QString::fromLatin1(bytes.toHex())});
    // The company's own DIMG exists too and must stay empty, which shows that the picture went to
    // the image database only.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM DIMG"_s), QStringList{u"0"_s});
}

// A database the program works on typed as the letterhead's picture (the helper database, and on
// the file engine the company's own): the editor never opens it as it is typed, and its save
// refuses it by name, writes nothing and stays open; the program's locks on it stay.
TEST_P(PrintTemplateForm, a_database_the_program_works_on_is_no_letterhead_picture)
{
    // On the server engine the company database is not a local file, so only the helper database
    // is tried there.
    QStringList files{services().services().TempDatabase->databaseFilePath()};
    if (!server())
        files << db().databaseFilePath();
    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    test::child<QCheckBox>(w, u"chkb_dobr_memorandum"_s)->setChecked(true);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // Counted before the path is typed, since typing alone could already make the editor read
        // the file. On POSIX systems closing any descriptor of a file drops the process's record
        // locks on it, so even a brief read can lose them. The count must be above 0, or comparing
        // it later would prove nothing.
        const int locks = test::locksHeldOn(file);
        ASSERT_GT(locks, 0);
        test::typeInto(test::child<QLineEdit>(w, u"tdbt_dobr_memopicture"_s), file);
        EXPECT_EQ(test::locksHeldOn(file), locks);
        EXPECT_FALSE(save(w));
        EXPECT_EQ(prompts(), QStringList{u"Datoteka "_s + file +
                                         u" je baza podataka s kojom program upravo radi ili "
                                         u"njezina pomoćna datoteka i ne može se čitati!"_s});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dobr(u"DOBR_SIF"_s), QStringList());
        EXPECT_EQ(test::locksHeldOn(file), locks);
    }
}

TEST_P(PrintTemplateForm, the_entry_needs_the_picture_table_and_enter_at_the_end_asks_to_save)
{
    // Registers the entries, so that the editor can be called by name below.
    installAdminEntries();
    // Pictures kept apart, but no image database: no editor.
    services().services().settings.ScfgVorakdimg = 1;
    services().messages().shown.clear();
    core::EntryRegistry::instance().call({u"mp_e_obr.Form_Init"_s, {u"RAC"_s}});
    EXPECT_EQ(prompts(), QStringList{u"Otvaranje baze podataka slika nije uspjelo!"_s});
    services().services().settings.ScfgVorakdimg = 0;

    // Must exist before the entry is called: the call runs the editor modally and comes back only
    // once this callback has closed it.
    const test::ModalDriver driver(u"mp_e_obr"_s, [&](QWidget *w) {
        EXPECT_EQ(test::textOf(w, u"tdbt_dobr_sif"_s), u"RAC"_s);
        // A field can take the focus only on the page being shown, so the page is switched before
        // setFocus().
        test::child<QTabWidget>(w, u"TabOne1"_s)->setCurrentIndex(2);
        test::child<QCheckBox>(w, u"chkb_dobr_memorandum"_s)->setChecked(true);
        auto *path = test::child<QLineEdit>(w, u"tdbt_dobr_memopicture"_s);
        path->setFocus();
        // Queued before Enter, because the question comes up inside keyClick. No leaves the editor
        // open and the table empty; Yes saves and closes it.
        services().answer({core::ResultNo});
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_EQ(prompts().last(), u"Pohrani?"_s);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dobr(u"DOBR_SIF"_s), QStringList());
        services().answer({core::ResultYes});
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible()) << prompts().join(u"; "_s).toStdString();
    });
    core::EntryRegistry::instance().call({u"mp_e_obr.Form_Init"_s, {u"RAC"_s}});
    // Without this, an editor that never appeared would leave all the checks in the callback unrun
    // and the test could still pass.
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(dobr(u"DOBR_SIF, DOBR_USR"_s), (QStringList{u"OTP|"_s, u"RAC|admin"_s}));
}

TEST_P(PrintTemplateForm, defaults_take_the_company_and_register_values)
{
    // Only two register values are given, so the court and the capital stay blank in the expected
    // footer: "Trgovački sud , " and "Temeljni kapital:, ".
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('FIRMASUDREGCUD', 'Ana Anić')"_s);
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('FIRMASUDREGMBS', '080')"_s);
    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    QTest::mouseClick(test::child<QAbstractButton>(w, u"cmdb_footer_init"_s), Qt::LeftButton);
    const QString footer = form->richPart(u"rtftb_dobr_frtf"_s)->toPlainText();
    EXPECT_TRUE(footer.startsWith(QString(140, u'_') + u'\n')) << footer.toStdString();
    EXPECT_TRUE(footer.endsWith(u"Firma d.o.o., Trgovački sud , MBS:080, Temeljni kapital:, "
                                u"Članovi uprave društva:Ana Anić, "_s))
        << footer.toStdString();
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_frtfh"_s), u"479,952"_s);

    QTest::mouseClick(test::child<QAbstractButton>(w, u"cmdb_body_init"_s), Qt::LeftButton);
    EXPECT_EQ(form->richPart(u"rtftb_dobr_brtf"_s)->toPlainText(),
              u"\nFakturirao:____________________\n"_s);
    QTest::mouseClick(test::child<QAbstractButton>(w, u"cmdb_header_init"_s), Qt::LeftButton);
    EXPECT_TRUE(
        form->richPart(u"rtftb_dobr_hrtf"_s)->toPlainText().startsWith(u"Firma d.o.o.\n"_s));
    EXPECT_EQ(test::textOf(w, u"tdbn_dobr_hrtfw2"_s), u"5700"_s);
}

TEST_P(PrintTemplateForm, update_of_all_templates_writes_only_the_header_and_page_settings)
{
    // OTP already has a row with a body and a top margin of 5. The update must turn the 5 into 800
    // and leave the body "tijelo" alone.
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_BRTF, DOBR_MARGINTOP) VALUES ('OTP', 'tijelo', 5)"_s);
    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    test::typeInto(test::child<QLineEdit>(w, u"tdbn_dobr_margintop"_s), u"800"_s);
    form->richPart(u"rtftb_dobr_hrtf"_s)->setPlainText(u"Zaglavlje"_s);

    services().answer({core::ResultNo});
    QTest::mouseClick(test::child<QAbstractButton>(w, u"cmdb_header_all"_s), Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList{u"Ažuriraj zaglavlje za sve obrasce?"_s});
    EXPECT_EQ(dobr(u"DOBR_SIF"_s).size(), 1);

    services().answer({core::ResultYes});
    QTest::mouseClick(test::child<QAbstractButton>(w, u"cmdb_header_all"_s), Qt::LeftButton);
    const QStringList all = dobr(u"DOBR_SIF, DOBR_MARGINTOP, DOBR_BRTF"_s);
    // The one existing row is updated and 16 are added. An added one such as MLJEPROM has the new
    // margin and an empty body.
    ASSERT_EQ(all.size(), 17);
    for (const QString &row : all)
        EXPECT_EQ(row.section(u'|', 1, 1), u"800"_s) << row.toStdString();
    EXPECT_TRUE(all.contains(u"OTP|800|tijelo"_s));
    EXPECT_TRUE(all.contains(u"MLJEPROM|800|"_s));
    EXPECT_EQ(dobr(u"DOBR_HRTF"_s, u"DOBR_SIF = 'ZPI'"_s).value(0).contains(u"Zaglavlje"_s), true);
    EXPECT_TRUE(w->isVisible());
    // The editor's own kind was among them; its save goes on from there.
    ASSERT_TRUE(save(w)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dobr(u"DOBR_USR"_s, u"DOBR_SIF = 'RAC'"_s), QStringList{u"admin"_s});
}

TEST_P(PrintTemplateForm, the_type_chooses_the_pages_and_the_designer_needs_a_command)
{
    auto form = open(u"RAC"_s);
    QWidget *w = form.get();
    auto *tabs = test::child<QTabWidget>(w, u"TabOne1"_s);
    // Type 1 leaves page 1 as the one to work on and disables pages 0 and 2; going back to type 0
    // returns to page 0 and disables page 1.
    test::child<QComboBox>(w, u"cbox_dobr_tip"_s)->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(tabs->isTabEnabled(0));
    EXPECT_FALSE(tabs->isTabEnabled(2));
    QTest::mouseClick(test::child<QAbstractButton>(w, u"cmdb_vsreport"_s), Qt::LeftButton);
    // Asserted, not just expected, because the next line reads the first message and would be out
    // of range on an empty list.
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts()[0].contains(u"VSREPORT"_s)) << prompts()[0].toStdString();
    test::child<QComboBox>(w, u"cbox_dobr_tip"_s)->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(tabs->isTabEnabled(1));
}

// Supplies the engines as the parameter of the suite; tests written with TEST_P do not run until
// they are instantiated.
ZORVU_ENGINE_TESTS(PrintTemplateForm);

} // namespace
