/*
 * Checks that recordsets are written correctly as text, JSON, XML and workbook files, that XML
 * files are read and imported back into a table, and that the two wizards report the results
 * properly. The plain cases take a small in-memory set and compare the file's bytes or read the
 * file back. Wizard cases queue the answers first, press the form's own buttons, and then look at
 * messages, labels and the error log. The DataExchange cases work on a real PART table and compare
 * its rows before and after an import, which must succeed as a whole or change nothing.
 */
#include <common/engine/dataexport.h>
#include <common/forms/sy_dbexport.h>
#include <common/forms/sy_dbimport.h>
#include <core/engine/recordset.h>
#include <core/engine/tablelinks.h>
#include <core/engine/textfiles.h>

#include <support/enginefixture.h>
#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;
using sy_util::ExportFormat;

namespace {

// Text exports are Windows-1250, but reading them as Latin-1 is enough where the searched words
// are plain ASCII.
QString fileText(const QString &path, bool utf8)
{
    const QByteArray bytes = test::readFileBytes(path);
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// The names expected to pass contain letters such as PAS or KEY inside another word, as in
// OPASNOST or DKEY, so a plain substring search would hide ordinary columns. The lower-case
// "password" shows that case does not matter.
TEST(SecretColumns, names_that_hold_passwords_or_tokens)
{
    const struct
    {
        QString name;
        bool secret;
    } cases[] = {
        {u"SUSR_PAS"_s, true},
        {u"PART_WEBPAS"_s, true},
        {u"TMP_RECENT_PASSWORD"_s, true},
        {u"CERT_FINA_FILEKEY"_s, true},
        {u"DWAS_WEB_KEY"_s, true},
        {u"X_ACCESSTOKEN"_s, true},
        {u"password"_s, true},
        {u"ISCMR_9_A_OPASNOST"_s, false},
        {u"FKON_KPIKPINACPLA"_s, false},
        {u"DKEY_SIF"_s, false},
        {u"PART_SIF"_s, false},
        {u"AUTOID"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sy_util::IsSecretColumn(c.name), c.secret) << c.name.toStdString();
}

// A one-row in-memory set: A integer, B text (and C text when asked).
std::unique_ptr<core::Recordset> smallSet(const QVariant &a, const QVariant &b)
{
    // The checks below are EXPECT and not ASSERT because a function that returns a value cannot
    // use the fatal kind.
    auto rs = std::make_unique<core::Recordset>();
    rs->appendField(u"A"_s, core::FieldType::Integer);
    rs->appendField(u"B"_s, core::FieldType::Text, 50);
    // The column's name marks it as secret, and its value "tajna" is what the export cases must
    // not find in a file.
    rs->appendField(u"USR_PAS"_s, core::FieldType::Text, 50);
    EXPECT_TRUE(rs->openInMemory());
    EXPECT_TRUE(rs->addNew());
    EXPECT_TRUE(rs->setValue(u"A"_s, a));
    EXPECT_TRUE(rs->setValue(u"B"_s, b));
    EXPECT_TRUE(rs->setValue(u"USR_PAS"_s, u"tajna"_s));
    EXPECT_TRUE(rs->update());
    return rs;
}

TEST(SecretColumns, a_definition_mark_decides_for_its_columns_and_the_name_for_others)
{
    test::TestServices services; // installs the schema's table links
    auto rs = std::make_unique<core::Recordset>();
    // One name is in lower case on purpose: the definition's mark has to be found without regard
    // to case.
    for (const QString &name : {u"SUSR_LOG"_s, u"susr_pas"_s, u"CERT_FINA_HASPRIVATEKEY"_s,
                                u"PART_WEBPAS"_s, u"PART_NAZ"_s, u"X_TOKEN"_s})
        rs->appendField(name, core::FieldType::Text, 20);
    ASSERT_TRUE(rs->openInMemory());
    ASSERT_TRUE(rs->addNew());
    // Each value is unique, so finding one in a file tells which column was written.
    // CERT_FINA_HASPRIVATEKEY gets none and stays null.
    for (const auto &[name, value] : {std::pair{u"SUSR_LOG"_s, u"ana"_s},
                                      {u"susr_pas"_s, u"hash1"_s},
                                      {u"PART_WEBPAS"_s, u"web2"_s},
                                      {u"PART_NAZ"_s, u"Naziv3"_s},
                                      {u"X_TOKEN"_s, u"tok4"_s}})
        ASSERT_TRUE(rs->setValue(name, value));
    ASSERT_TRUE(rs->update());
    // The user's password and the web password are marked; the key flag is not, though its
    // name would hide it; a column no table defines goes by its name.
    EXPECT_EQ(sy_util::ExportableFields(*rs),
              (QStringList{u"SUSR_LOG"_s, u"CERT_FINA_HASPRIVATEKEY"_s, u"PART_NAZ"_s}));
    // A name in the allowed list lets that one secret column through. It appears at its place in
    // the recordset, not at the end.
    EXPECT_EQ(sy_util::ExportableFields(*rs, {u"PART_WEBPAS"_s}),
              (QStringList{u"SUSR_LOG"_s, u"CERT_FINA_HASPRIVATEKEY"_s, u"PART_WEBPAS"_s,
                           u"PART_NAZ"_s}));

    QTemporaryDir dir;
    // The secret columns are asked for by name here, so leaving them out is the work of
    // ExportRecordset and not of its caller.
    const QStringList all = {u"SUSR_LOG"_s, u"susr_pas"_s, u"PART_WEBPAS"_s, u"PART_NAZ"_s,
                             u"X_TOKEN"_s};
    // Exports to the same file on each call, replacing the earlier one, and returns its text.
    const auto written = [&](const QStringList &allowed) {
        const QString path = dir.filePath(u"T.txt"_s);
        EXPECT_TRUE(
            sy_util::ExportRecordset(*rs, all, ExportFormat::Txt, path, u"T"_s, {}, allowed));
        return fileText(path, false);
    };
    const QString plain = written({});
    EXPECT_TRUE(plain.contains(u"ana"_s) && plain.contains(u"Naziv3"_s)) << plain.toStdString();
    for (const QString &secret : {u"hash1"_s, u"web2"_s, u"tok4"_s})
        EXPECT_FALSE(plain.contains(secret)) << secret.toStdString();
    // Allowing one secret column must not open the others, so the password's value stays out.
    const QString web = written({u"PART_WEBPAS"_s});
    EXPECT_TRUE(web.contains(u"web2"_s));
    EXPECT_FALSE(web.contains(u"hash1"_s));

    // A column its definition marks is left out whatever its name says.
    core::TableLinks links = core::setTableLinks({});
    core::TableLinks marking = links;
    // This answers for each column it is asked about: true for PART_NAZ in either case, false for
    // the rest.
    marking.secretColumn = [](const QString &column) -> std::optional<bool> {
        return column.compare(u"PART_NAZ"_s, Qt::CaseInsensitive) == 0;
    };
    core::setTableLinks(marking);
    const QString marked = written({});
    // The links are shared by whatever code runs next, so they are put back before the checks.
    core::setTableLinks(links);
    EXPECT_TRUE(marked.contains(u"ana"_s));
    EXPECT_FALSE(marked.contains(u"Naziv3"_s)) << marked.toStdString();
}

TEST(TextExport, writes_chosen_order_tabs_and_windows_1250)
{
    QTemporaryDir dir;
    auto rs = smallSet(7, QVariant());
    const QString path = dir.filePath(u"T.txt"_s);
    // The caller's order decides the columns, and "b" finds field B. The header shows the field's
    // own spelling, and USR_PAS is dropped although it was asked for.
    auto out = sy_util::ExportRecordset(*rs, {u"b"_s, u"A"_s, u"USR_PAS"_s}, ExportFormat::Txt,
                                        path, u"T"_s);
    ASSERT_TRUE(out) << out.failure().detail.toStdString();
    // The null text leaves an empty place before the tab, so the columns stay aligned: the row is
    // a tab, 7 and a line end.
    EXPECT_EQ(test::readFileBytes(path), QByteArray("B\tA\r\n\t7\r\n"));
    // The export walks the set to its end and leaves it there. A caller that needs the rows again
    // has to move back first.
    EXPECT_TRUE(rs->isEOF());
    // The count covers data rows without the header, so one row gives 1.
    EXPECT_EQ(sy_util::ExportResultText(path, ExportFormat::Txt, out),
              u"Kreirana je datoteka: "_s + path + u"\r\nExportirano slogova:1"_s);

    rs = smallSet(1, u"čaša"_s);
    ASSERT_TRUE(sy_util::ExportRecordset(*rs, {u"B"_s}, ExportFormat::Txt, path, u"T"_s));
    // In Windows-1250 č is E8 and š is 9A, so the four letters take four bytes: E8 61 9A 61.
    EXPECT_EQ(test::readFileBytes(path), QByteArray("B\r\n\xe8\x61\x9a\x61\r\n"));
}

TEST(JsonExport, writes_members_line_by_line_and_escapes_texts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"T.json"_s);
    auto rs = smallSet(5, u"x"_s);
    ASSERT_TRUE(sy_util::ExportRecordset(*rs, {u"A"_s, u"B"_s}, ExportFormat::Json, path, u"T"_s));
    // Numbers stand bare and texts are quoted. The line ends are CR LF, the last one included.
    EXPECT_EQ(fileText(path, true), u"[\r\n{\r\n\"A\" : 5,\r\n\"B\" : \"x\"\r\n}\r\n]\r\n"_s);

    rs = smallSet(QVariant(), u"a\"b\r\nc\\d č"_s);
    ASSERT_TRUE(sy_util::ExportRecordset(*rs, {u"A"_s, u"B"_s, u"USR_PAS"_s}, ExportFormat::Json,
                                         path, u"T"_s));
    const QByteArray bytes = test::readFileBytes(path);
    // The file is UTF-8 without a byte order mark.
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));
    // A null number has no member; the text keeps its quote, line break and backslash.
    EXPECT_EQ(QString::fromUtf8(bytes),
              u"[\r\n{\r\n\"B\" : \"a\\\"b\\r\\nc\\\\d č\"\r\n}\r\n]\r\n"_s);
}

TEST(XmlExport, honours_the_field_choice_and_never_writes_secrets)
{
    test::TestServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"T.xml"_s);
    auto rs = smallSet(5, u"x"_s);
    EXPECT_EQ(sy_util::ExportableFields(*rs), (QStringList{u"A"_s, u"B"_s}));
    // Two reasons for leaving a column out meet here: A was not chosen, and USR_PAS was chosen but
    // is secret.
    ASSERT_TRUE(
        sy_util::ExportRecordset(*rs, {u"B"_s, u"USR_PAS"_s}, ExportFormat::Xml, path, u"T"_s));
    EXPECT_FALSE(test::readFileBytes(path).contains("tajna"));
    // Reading the file back checks its schema as well as its row: with one field left, not even
    // the secret column's name was written.
    core::Recordset back;
    ASSERT_TRUE(back.openXml(path));
    ASSERT_EQ(back.fieldCount(), 1);
    EXPECT_EQ(back.field(0).name, u"B"_s);
    EXPECT_EQ(back.text(u"B"_s), u"x"_s);
}

TEST(WorkbookExport, writes_an_xlsx_file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"T.xlsx"_s);
    auto rs = smallSet(5, u"x"_s);
    // On success the result holds the number of exported rows, here 1.
    const auto out =
        sy_util::ExportRecordset(*rs, {u"A"_s, u"B"_s}, ExportFormat::Xls, path, u"PART"_s);
    ASSERT_TRUE(out) << out.failure().detail.toStdString();
    EXPECT_EQ(out.value(), 1);
    // An xlsx file is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(test::readFileBytes(path).startsWith("PK"));
    // The folder must hold the finished workbook and nothing else, so a temporary file left behind
    // would fail the case.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"T.xlsx"_s});
}

TEST(ExportWizard, refuses_without_chosen_fields_and_writes_what_was_moved)
{
    test::TestServices services;
    auto rs = smallSet(5, u"x"_s);
    // The wizard gets a plain pointer to the set. The set is declared first and so outlives the
    // form.
    sy_dbexport form(u"PART"_s, rs.get());
    auto *list1 = form.findChild<QListWidget *>(u"listbox1"_s);
    auto *list2 = form.findChild<QListWidget *>(u"listbox2"_s);
    auto *next = form.findChild<QPushButton *>(u"cmdb_next"_s);
    ASSERT_TRUE(list1 && list2 && next);
    ASSERT_EQ(list1->count(), 2); // the secret column is not offered
    const QString file = QDir(services.programFolder()).filePath(u"PART.xml"_s);

    // Nothing has been moved to the second list yet, so the click must end in the message and must
    // not create the file.
    next->click();
    EXPECT_EQ(services.messages().prompts(),
              QStringList{u"Nema izabranih polja za export - izaberite polja za export!"_s});
    EXPECT_FALSE(QFile::exists(file));

    // Every field is ticked at load: >> moves both; the TXT option proposes PART.txt.
    list1->setCurrentRow(0);
    form.findChild<QPushButton *>(u"cmdb_send_lb1lb2"_s)->click();
    EXPECT_EQ(list1->count(), 0);
    ASSERT_EQ(list2->count(), 2);
    form.findChild<QRadioButton *>(u"optb_export_tip_txt"_s)->click();
    const QString txt = QDir(services.programFolder()).filePath(u"PART.txt"_s);
    // The answer has to be queued before the click, because the confirmation is asked while the
    // click is being handled.
    services.answer({core::ResultYes});
    next->click();
    EXPECT_EQ(test::readFileBytes(txt), QByteArray("A\tB\r\n5\tx\r\n"));
    // The same button now leads back to the choices, which its new text tells the user.
    EXPECT_EQ(next->text(), u"< &Natrag"_s);
}

// A file that cannot be written is no result: the user reads why in Croatian, the log gets
// the detail, and "< &Natrag" leads back to the choices as they were.
TEST(ExportWizard, a_failed_export_is_reported_and_never_shown_as_a_created_file)
{
    test::TestServices services;
    auto rs = smallSet(5, u"x"_s);
    sy_dbexport form(u"PART"_s, rs.get());
    auto *next = form.findChild<QPushButton *>(u"cmdb_next"_s);
    auto *fileName = form.findChild<QLineEdit *>(u"tdbt_export_filename"_s);
    auto *list2 = form.findChild<QListWidget *>(u"listbox2"_s);
    form.findChild<QListWidget *>(u"listbox1"_s)->setCurrentRow(0);
    form.findChild<QPushButton *>(u"cmdb_send_lb1lb2"_s)->click();
    // A folder stands where the file should go: it can be neither removed nor replaced.
    const QString blocked = QDir(services.programFolder()).filePath(u"PART.xml"_s);
    ASSERT_TRUE(QDir().mkpath(blocked));
    // Typing the path replaces the proposed name, so the export runs into the folder made above.
    fileName->setText(blocked);
    services.answer({core::ResultYes});
    next->click();

    const QString why = u"Datoteku "_s + blocked + u" nije moguće zapisati!"_s;
    // The order matters: the wizard asks for confirmation first, and the failure is found when the
    // file is written.
    EXPECT_EQ(services.messages().prompts(),
              (QStringList{u"Jeste li sigurni da želite exportirati podatke?"_s, why}));
    EXPECT_EQ(form.findChild<QLabel *>(u"label_create_export_file"_s)->text(), u"Greška!"_s);
    const QByteArray log =
        test::readFileBytes(QDir(services.programFolder()).filePath(u"ERRORLOG.TXT"_s));
    // The log names both the step that failed and the form it happened in.
    EXPECT_TRUE(log.contains("CreateExportFile"));
    EXPECT_TRUE(log.contains("sy_dbexport"));

    // This second click goes back instead of exporting again, so no further answer is queued.
    next->click();
    EXPECT_EQ(next->text(), u"&Naprijed >"_s);
    EXPECT_EQ(form.findChild<QPushButton *>(u"cmdb_cancel"_s)->text(), u"&Odustani"_s);
    EXPECT_EQ(form.findChild<QLabel *>(u"ElasticOne_Naslov_Label2"_s)->text(),
              u"Izaberite tip i naziv datoteke za export, zatim pritisnite [Naprijed]."_s);
    // The result panel must be hidden again, or the old error would stay on view beside the
    // choices.
    EXPECT_TRUE(form.findChild<QWidget *>(u"frame_create_export_file"_s)->isHidden());
    EXPECT_EQ(fileName->text(), blocked);
    EXPECT_EQ(list2->count(), 2);
}

// The export's folder is on a full disk: the wizard says so, naming the file, shows no file as
// created, and leaves no file (empty or partial) under the name, for text and JSON alike.
TEST(ExportWizard, an_export_to_a_full_disk_says_so_and_leaves_no_file_under_its_name)
{
    test::TestServices services;
    test::SmallDisk disk(QDir(services.programFolder()).filePath(u"usb"_s));
    // Where such a small disk cannot be set up the case is skipped, with the reason in the test
    // output.
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    // Some 20 KB of rows: more than the earlier export frees when it is removed first.
    auto rs = std::make_unique<core::Recordset>();
    rs->appendField(u"A"_s, core::FieldType::Integer);
    rs->appendField(u"B"_s, core::FieldType::Text, 50);
    ASSERT_TRUE(rs->openInMemory());
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(rs->addNew());
        ASSERT_TRUE(rs->setValue(u"A"_s, i));
        ASSERT_TRUE(rs->setValue(u"B"_s, u"Redak izvoza broj %1"_s.arg(i)));
        ASSERT_TRUE(rs->update());
    }
    for (const char *format : {"txt", "json"}) {
        SCOPED_TRACE(format);
        const QString file = disk.folder() + u"/PART."_s + QString::fromLatin1(format);
        // An earlier export already stands under the name, written while there was still room. The
        // new one therefore has to replace a file, not just create one.
        ASSERT_TRUE(core::writeFileAtomically(file, "staro"));
        ASSERT_TRUE(disk.fill());
        // The services serve both rounds, so the first round's messages are cleared before the
        // second is compared.
        services.messages().shown.clear();
        sy_dbexport form(u"PART"_s, rs.get());
        form.findChild<QListWidget *>(u"listbox1"_s)->setCurrentRow(0);
        form.findChild<QPushButton *>(u"cmdb_send_lb1lb2"_s)->click();
        form.findChild<QRadioButton *>(u"optb_export_tip_"_s + QString::fromLatin1(format))
            ->click();
        // The file name is typed after the option is clicked, because choosing a format proposes a
        // name of its own and would overwrite this one.
        form.findChild<QLineEdit *>(u"tdbt_export_filename"_s)->setText(file);
        services.answer({core::ResultYes});
        form.findChild<QPushButton *>(u"cmdb_next"_s)->click();

        EXPECT_EQ(services.messages().prompts(),
                  (QStringList{u"Jeste li sigurni da želite exportirati podatke?"_s,
                               u"Datoteku "_s + file +
                                   u" nije moguće zapisati!\r\nNa disku nema dovoljno "
                                   u"slobodnog mjesta."_s}));
        EXPECT_EQ(form.findChild<QLabel *>(u"label_create_export_file"_s)->text(), u"Greška!"_s);
        // The earlier file is gone as well, so an old export cannot be taken for the new one.
        EXPECT_FALSE(QFileInfo::exists(file));
        // The listing asks for plain files and so passes over the hidden .filler. What it would
        // show is something left by the export.
        EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files), QStringList());
        // Removing the filler frees the disk, or the next round could not write its earlier
        // export.
        ASSERT_TRUE(QFile::remove(disk.folder() + u"/.filler"_s));
    }
}

// Neither wizard has an OK: Shift+F2 leaves it open, Esc and Shift+F10 close it.
TEST(DataWizards, only_escape_and_shift_f10_close_a_wizard)
{
    test::TestServices services;
    auto rs = smallSet(5, u"x"_s);
    sy_dbexport exportForm(u"PART"_s, rs.get());
    // The importer is built without a recordset or a database, which is enough to test the closing
    // keys.
    sy_dbimport importForm(u"PART"_s, nullptr, u"PART_SIF"_s, nullptr, true);
    for (WorkForm *form :
         {static_cast<WorkForm *>(&exportForm), static_cast<WorkForm *>(&importForm)}) {
        // The same form object is shown twice, once for each closing key, so it must also be able
        // to open again after being closed.
        for (const bool escape : {true, false}) {
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            QTest::keyClick(form, Qt::Key_F2, Qt::ShiftModifier);
            EXPECT_TRUE(form->isVisible()) << form->objectName().toStdString();
            if (escape)
                QTest::keyClick(form, Qt::Key_Escape);
            else
                QTest::keyClick(form, Qt::Key_F10, Qt::ShiftModifier);
            EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
            // Both keys count as giving up, so a caller can tell from the result that nothing was
            // confirmed.
            EXPECT_EQ(form->result(), QDialog::Rejected);
        }
    }
}

// Lets the administrator lock pass or refuse for one test.
struct LockAnswer
{
    // Replaces the lock's callback, which is shared state, so a guard should live no longer than
    // the one call it is meant for.
    explicit LockAnswer(bool pass)
    {
        sy_util::SetAdministratorLock([pass] { return pass; });
    }
    // An empty callback is put back even when a check ends the test early, so the forced answer
    // cannot reach a later case.
    ~LockAnswer() { sy_util::SetAdministratorLock({}); }
};

TEST(DataWizards, entries_open_nothing_without_a_recordset_the_lock_or_the_company_database)
{
    test::TestServices services;
    // Any wizard that opened after all would be closed here, and the test would see it.
    test::ModalDriver opened([](QWidget *w) { w->close(); });

    // This set exists but was never opened, which has to be refused like having no data at all.
    core::Recordset closed;
    sy_dbexport::Form_Init(u"PART"_s, &closed);
    EXPECT_EQ(services.messages().prompts(), QStringList{u"Skup podataka nije otvoren."_s});
    {
        // The inner block ends the guard before the next one is set up.
        const LockAnswer refused(false);
        sy_dbimport::Form_Init(u"PART"_s, nullptr, u"PART_SIF"_s, nullptr, true);
    }
    // A refused lock ends the import without any message here, so the count stays at 1.
    EXPECT_EQ(services.messages().prompts().size(), 1);
    {
        // With the lock passed the next condition is met: no company database is open, and this
        // time the user is told.
        const LockAnswer passed(true);
        sy_dbimport::Form_Init(u"PART"_s, nullptr, u"PART_SIF"_s, nullptr, true);
    }
    EXPECT_EQ(
        services.messages().prompts(),
        (QStringList{u"Skup podataka nije otvoren."_s, u"Baza podataka firme nije otvorena."_s}));
    EXPECT_FALSE(opened.stop());
    const QByteArray log =
        test::readFileBytes(QDir(services.programFolder()).filePath(u"ERRORLOG.TXT"_s));
    EXPECT_TRUE(log.contains("sy_dbexport"));
    EXPECT_TRUE(log.contains("sy_dbimport"));
    EXPECT_TRUE(log.contains("Form_Init"));
}

TEST(RowsetFile, a_repeated_column_is_refused_and_a_late_column_reads_as_empty)
{
    QTemporaryDir dir;
    // The common start of both files: a schema with column A and one row that holds 1. The tails
    // add a second schema after that row.
    const QString head = u"<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
                         "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
                         "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
                         "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\">"
                         "<s:AttributeType name=\"A\"/></s:ElementType></s:Schema>"
                         "<rs:data><z:row A=\"1\"/></rs:data>"_s;
    // The first tail declares "a", which differs from A by case alone and counts as a repeat. The
    // second declares B after a row has already been read and then uses it.
    const struct
    {
        QString tail;
        bool opens;
    } cases[] = {
        {u"<s:Schema><s:AttributeType name=\"a\"/></s:Schema></xml>"_s, false},
        {u"<s:Schema><s:AttributeType name=\"B\"/></s:Schema><z:row A=\"2\" B=\"x\"/></xml>"_s,
         true},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(u"r.xml"_s);
        QFile file(path);
        // Both cases use the same path, so the earlier content has to be cut off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((head + c.tail).toUtf8());
        file.close();
        core::Recordset rs;
        ASSERT_EQ(rs.openXml(path), c.opens) << c.tail.toStdString();
        if (!c.opens)
            continue;
        ASSERT_EQ(rs.recordCount(), 2);
        // The first row was read before B was declared. It must show a null there, while the last
        // row holds "x".
        EXPECT_TRUE(rs.isNull(u"B"_s));
        rs.moveLast();
        EXPECT_EQ(rs.text(u"B"_s), u"x"_s);
        // A set with a late column must also survive being written and read again with both its
        // rows.
        ASSERT_TRUE(rs.save(path));
        core::Recordset back;
        ASSERT_TRUE(back.openXml(path));
        EXPECT_EQ(back.recordCount(), 2);
    }
}

TEST(RowsetFile, a_number_its_field_cannot_hold_refuses_the_file)
{
    QTemporaryDir dir;
    // Builds a file with one column and one row, so the type and the value are the one thing that
    // differs between the cases.
    const auto rowset = [](const char *type, const QString &value) {
        return u"<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
               "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
               "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
               "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\">"
               "<s:AttributeType name=\"A\"><s:datatype "_s +
               QString::fromLatin1(type) +
               u"/></s:AttributeType></s:ElementType></s:Schema>"
               "<rs:data><z:row A=\""_s +
               value + u"\"/></rs:data></xml>"_s;
    };
    // The values sit at the edges of the types. A two-byte integer goes from -32768 to 32767, so
    // 32768 is refused. A four-byte one ends at 2147483647. Currency ends at 922337203685477.5807.
    // 1e39 is beyond a four-byte float, whose limit is about 3.4e38, while 1e308 still fits an
    // eight-byte one. "12x" is refused because it is no number at all.
    const struct
    {
        const char *type;
        QString value;
        bool opens;
    } cases[] = {
        {"dt:type=\"number\" rs:dbtype=\"currency\"", u"34028236692093846346337460743176822"_s,
         false},
        {"dt:type=\"number\" rs:dbtype=\"currency\"", u"922337203685477.5807"_s, true},
        {"dt:type=\"i2\"", u"32768"_s, false},
        {"dt:type=\"i2\"", u"-32768"_s, true},
        {"dt:type=\"int\"", u"2147483648"_s, false},
        {"dt:type=\"int\"", u"12x"_s, false},
        {"dt:type=\"r4\"", u"1e39"_s, false},
        {"dt:type=\"float\"", u"1e308"_s, true},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(u"r.xml"_s);
        ASSERT_TRUE(core::writeFileAtomically(path, rowset(c.type, c.value).toUtf8()));
        core::Recordset rs;
        EXPECT_EQ(rs.openXml(path), c.opens) << c.type << " " << c.value.toStdString();
    }
}

// ---- export and import against both engines

class DataExchange : public test::EngineTest
{
protected:
    // Creates PART and its three rows before each case, so one case's import cannot affect the
    // next.
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The base class may have skipped or failed the case. A return from its SetUp does not
        // stop this one, so the state is checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The two engines have different type codes for a date column.
        const int date = server() ? core::TypeCode::DateServer : core::TypeCode::DateFile;
        const core::TableStruct fields = {
            {u"AUTOID"_s, core::TypeCode::Integer, 0, core::FieldAttr::Required},
            {u"PART_SIF"_s, core::TypeCode::Text, 10, core::FieldAttr::Required},
            {u"PART_NAZ"_s, core::TypeCode::Text, 8, core::FieldAttr::Required},
            {u"PART_IZN"_s, core::TypeCode::Currency, 0, core::FieldAttr::Required},
            {u"PART_DAT"_s, date, 0, core::FieldAttr::Nullable},
            {u"PART_WEBPAS"_s, core::TypeCode::Text, 20, core::FieldAttr::Required},
        };
        // The index makes PART_SIF unique, which the failing import below relies on to have its
        // third row refused.
        ASSERT_TRUE(db().DatabaseTable_Create(u"PART"_s, fields,
                                              {{u"PART1"_s, u"PART_SIF"_s, false, true}}));
        // The rows cover the awkward values: three decimals, an apostrophe in the key, a negative
        // amount, a missing date and a letter outside ASCII.
        insert(u"A1"_s, u"Prvi"_s, u"12.345"_s, u"2026-01-31"_s);
        insert(u"O'Hara"_s, u"Drugi"_s, u"-0.5"_s, QString());
        insert(u"Z"_s, u"Treći"_s, u"0"_s, u"2025-12-24"_s);
    }

    // AUTOID is not given, so the database fills it in. The web password is a fixed 'x'.
    void insert(const QString &sif, const QString &naz, const QString &amount, const QString &date)
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_IZN, PART_DAT, "
                              "PART_WEBPAS) VALUES (?, ?, ?, ?, 'x')"_s));
        q.addBindValue(sif);
        q.addBindValue(naz);
        // The server gets the amount as text, so 12.345 does not pass through a binary double on
        // its way there.
        q.addBindValue(server() ? QVariant(amount) : QVariant(amount.toDouble()));
        // An empty string stands for a missing date and is bound as null.
        q.addBindValue(date.isEmpty() ? QVariant() : QVariant(date));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Gives the table as one text per row in key order, for example "A1|Prvi|12.3450|2026-01-31".
    // A null date leaves nothing after the last bar. The web password is left out because an
    // export does not carry it, so it could not match after an import.
    QStringList rows()
    {
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s));
        QStringList out;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            out << rs.text(u"PART_SIF"_s) + u'|' + rs.text(u"PART_NAZ"_s) + u'|' +
                       rs.money(u"PART_IZN"_s).toPlain(4) + u'|' +
                       rs.value(u"PART_DAT"_s).toDateTime().toString(u"yyyy-MM-dd"_s);
        return out;
    }

    // Writes the whole table without its secret columns to PART.xml in the program folder and
    // returns the path. The count of 3 confirms that SetUp's rows were there.
    QString exportAll()
    {
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), u"SELECT * FROM PART ORDER BY AUTOID"_s));
        const QString path = QDir(services().programFolder()).filePath(u"PART.xml"_s);
        const auto out = sy_util::ExportRecordset(rs, sy_util::ExportableFields(rs),
                                                  ExportFormat::Xml, path, u"PART"_s);
        EXPECT_TRUE(out) << out.failure().detail.toStdString();
        EXPECT_EQ(out.value(), 3);
        return path;
    }
};

TEST_P(DataExchange, export_then_import_gives_the_same_rows_and_again_imports_nothing)
{
    const QStringList before = rows();
    const QString file = exportAll();
    // The table is emptied first in this run, so the three rows are new again and are counted as
    // imported.
    sy_util::ImportOptions options{u"PART"_s, {u"PART_SIF"_s}, true, true};
    auto outcome = sy_util::ImportXmlRows(db(), file, options);
    ASSERT_TRUE(outcome) << outcome.failure().detail.toStdString();
    ASSERT_EQ(outcome.value().status, sy_util::ImportOutcome::Imported);
    EXPECT_EQ(outcome.value().imported, 3);
    EXPECT_EQ(rows(), before);

    // Every key is there already, "O'Hara" and the amount key included.
    options.deleteFirst = false;
    // Now the rows stay in place and each one in the file is found by its key, so nothing is
    // added. An unescaped apostrophe in "O'Hara" would break the lookup.
    outcome = sy_util::ImportXmlRows(db(), file, options);
    EXPECT_EQ(sy_util::ImportResultText(outcome), u"Importirano slogova: 0"_s);
    // Matching by amount checks that a currency value from the file equals the one stored, for
    // 12.345 as well as for -0.5 and 0.
    options.keys = QStringList{u"PART_IZN"_s};
    EXPECT_EQ(sy_util::ImportXmlRows(db(), file, options).value().imported, 0);
    EXPECT_EQ(rows(), before);
    // The import function returns its outcome and shows nothing itself. Messages are left to the
    // wizard.
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(DataExchange, a_row_that_cannot_be_inserted_leaves_the_table_as_it_was)
{
    const QStringList before = rows();
    core::Recordset file;
    file.appendField(u"PART_SIF"_s, core::FieldType::Text, 10);
    file.appendField(u"PART_NAZ"_s, core::FieldType::Text, 20);
    ASSERT_TRUE(file.openInMemory());
    // The third row repeats the first one's unique key: the database refuses its insert.
    for (const QString &sif : {u"N1"_s, u"N2"_s, u"N1"_s}) {
        ASSERT_TRUE(file.addNew());
        ASSERT_TRUE(file.setValue(u"PART_SIF"_s, sif));
        ASSERT_TRUE(file.setValue(u"PART_NAZ"_s, u"x"_s));
        ASSERT_TRUE(file.update());
    }
    const QString path = QDir(services().programFolder()).filePath(u"bad.xml"_s);
    ASSERT_TRUE(file.save(path));
    // With the table emptied first, the repeated N1 goes to the database instead of being passed
    // over as a duplicate. Its refusal has to undo the inserts of N1 and N2 and the deletion
    // before them, or the table would lose its old rows.
    const auto outcome =
        sy_util::ImportXmlRows(db(), path, {u"PART"_s, {u"PART_SIF"_s}, true, true});
    // A database error makes the outcome itself a failure, unlike a refused file, which is a
    // successful call with a status that says why.
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.failure().userText, u"Import podataka nije uspio!"_s);
    EXPECT_FALSE(outcome.failure().detail.isEmpty());
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(services().messages().shown.empty());

    // The wizard logs the database's own words and shows the user the Croatian text.
    sy_dbimport form(u"PART"_s, nullptr, u"PART_SIF"_s, nullptr, true);
    form.setDatabase(&db());
    // Ticking the delete option makes the wizard take the same path as the direct call above.
    form.findChild<QCheckBox *>(u"chkb_opcije_del"_s)->setChecked(true);
    // Sets the file directly, so no file dialog has to be driven.
    form.setChosenFile(path);
    services().answer({core::ResultYes});
    auto *next = form.findChild<QPushButton *>(u"cmdb_next"_s);
    next->click();
    EXPECT_EQ(services().messages().prompts(),
              (QStringList{u"Jeste li sigurni da želite importirati podatke?"_s,
                           u"Import podataka nije uspio!"_s}));
    EXPECT_EQ(form.findChild<QLabel *>(u"label_create_import_file"_s)->text(), u"Greška!"_s);
    EXPECT_EQ(next->text(), u"< &Natrag"_s);
    // After a failure the button stays as the way back. After a successful import it is hidden.
    EXPECT_FALSE(next->isHidden());
    EXPECT_EQ(rows(), before);
    const QByteArray log =
        test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s));
    EXPECT_TRUE(log.contains("sy_dbimport"));
    EXPECT_TRUE(log.contains("ImportRecords"));
}

// The duplicate check by two keys, one of them null in some rows, also finds a row the same
// import has just added.
TEST_P(DataExchange, the_duplicate_check_covers_null_keys_and_rows_of_the_same_import)
{
    const QStringList before = rows();
    core::Recordset file;
    file.appendField(u"PART_SIF"_s, core::FieldType::Text, 10);
    file.appendField(u"PART_NAZ"_s, core::FieldType::Text, 8);
    file.appendField(u"PART_DAT"_s, core::FieldType::Date);
    ASSERT_TRUE(file.openInMemory());
    // Midnight, so the value is equal to the stored date of A1, which has no time of day.
    const QDateTime day(QDate(2026, 1, 31), QTime(0, 0));
    const struct
    {
        QString sif;
        QVariant date;
    } lines[] = {
        {u"A1"_s, day},            // in the table
        {u"O'Hara"_s, QVariant()}, // in the table, without a date
        {u"N1"_s, QVariant()},     // new
        {u"N1"_s, QVariant()},     // the row imported just before
        {u"N2"_s, day},            // new
        {u"N2"_s, day},            // the row imported just before
    };
    for (const auto &line : lines) {
        ASSERT_TRUE(file.addNew());
        ASSERT_TRUE(file.setValue(u"PART_SIF"_s, line.sif));
        ASSERT_TRUE(file.setValue(u"PART_NAZ"_s, u"x"_s));
        ASSERT_TRUE(file.setValue(u"PART_DAT"_s, line.date));
        ASSERT_TRUE(file.update());
    }
    const QString path = QDir(services().programFolder()).filePath(u"keys.xml"_s);
    ASSERT_TRUE(file.save(path));
    // The table is kept and both keys have to match together. For O'Hara and the second N1 that
    // means a null in the file has to match a null in the table, which a plain SQL equality would
    // not do.
    const auto outcome = sy_util::ImportXmlRows(
        db(), path, {u"PART"_s, {u"PART_SIF"_s, u"PART_DAT"_s}, false, true});
    ASSERT_TRUE(outcome) << outcome.failure().detail.toStdString();
    ASSERT_EQ(outcome.value().status, sy_util::ImportOutcome::Imported);
    // Of the six lines one repeats A1, one O'Hara, and two repeat a line just before them, which
    // leaves 2.
    EXPECT_EQ(outcome.value().imported, 2);
    QStringList expected = before; // in key order: A1, N1, N2, O'Hara, Z
    // Both rows go in at position 1, the later name first, so N1 pushes N2 to position 2. The file
    // has no PART_IZN, and the new rows show it as 0.0000.
    expected.insert(1, u"N2|x|0.0000|2026-01-31"_s);
    expected.insert(1, u"N1|x|0.0000|"_s);
    EXPECT_EQ(rows(), expected);
}

TEST_P(DataExchange, import_wizard_runs_the_checks_and_reports_the_count)
{
    const QString file = exportAll();
    sy_dbimport form(u"PART"_s, nullptr, u"PART_SIF"_s, nullptr, true);
    form.setDatabase(&db());
    auto *next = form.findChild<QPushButton *>(u"cmdb_next"_s);
    // With no file chosen the wizard stops before the confirmation, so the one message is about
    // the missing file.
    next->click();
    EXPECT_EQ(services().messages().prompts(), QStringList{u"Datoteka nije pronadjena?"_s});

    // Taking out one of the three exported rows makes exactly one row of the file new to the
    // table.
    exec(db(), u"DELETE FROM PART WHERE PART_SIF = 'Z'"_s);
    form.setChosenFile(file);
    services().answer({core::ResultYes});
    next->click();
    EXPECT_EQ(form.findChild<QLabel *>(u"label_create_import_file"_s)->text(),
              u"Importirano slogova: 1"_s);
    // After success there is nothing to go back and correct, so the button is hidden.
    EXPECT_TRUE(next->isHidden());
    EXPECT_EQ(count(db(), u"PART"_s), 3);
}

TEST_P(DataExchange, an_amount_beyond_the_range_refuses_the_file_and_imports_nothing)
{
    const QStringList before = rows();
    const QString file = exportAll();
    QByteArray xml = test::readFileBytes(file);
    // A replace that finds nothing changes nothing, so the attribute's exact form is checked
    // first. Otherwise a change in how amounts are written would leave the file valid.
    ASSERT_TRUE(xml.contains("PART_IZN=\"12.345\"")) << xml.constData();
    xml.replace("PART_IZN=\"12.345\"", "PART_IZN=\"34028236692093846346337460743176822\"");
    ASSERT_TRUE(core::writeFileAtomically(file, xml));

    const auto outcome =
        sy_util::ImportXmlRows(db(), file, {u"PART"_s, {u"PART_SIF"_s}, true, true});
    // A refused file is not a failure of the call: the outcome holds a value, and its status tells
    // that the file was not opened.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.value().status, sy_util::ImportOutcome::NotOpened);
    // The text names the value, the field and the file, so the user can find the bad entry.
    EXPECT_EQ(sy_util::ImportResultText(outcome),
              u"Vrijednost \"34028236692093846346337460743176822\" polja PART_IZN u datoteci "_s +
                  file + u" nije ispravna ili je izvan raspona polja."_s);
    // Deleting first was asked for, so an unchanged table shows that a refused file does not cost
    // the rows already there.
    EXPECT_EQ(rows(), before);
}

TEST_P(DataExchange, a_file_without_the_key_field_is_refused)
{
    const QString file = exportAll();
    // The key asked for is in neither the file nor the table, so there is nothing to compare rows
    // by.
    const auto outcome =
        sy_util::ImportXmlRows(db(), file, {u"PART"_s, {u"PART_XYZ"_s}, true, true});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.value().status, sy_util::ImportOutcome::NoKeyField);
    EXPECT_EQ(sy_util::ImportResultText(outcome),
              u"Greška - ulazna datoteka ne može se iportirati u tabelu"_s);
    // The three rows are still there although the options asked for the table to be emptied first.
    EXPECT_EQ(count(db(), u"PART"_s), 3);
}

// Cases written with TEST_P do not run until they are instantiated. This line does that for the
// cases of the fixture named here.
ZORVU_ENGINE_TESTS(DataExchange);

} // namespace
