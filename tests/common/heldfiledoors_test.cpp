// Every door through which the user names a file, given a database the program has open (by its
// name, a link to it, its shared memory, the helper database) or a pipe: refused before the file
// is opened, nothing written, and the locks this program holds on its databases still held, so
// that another workstation's saved rows stay.

#include "smtptestserver.h"

#include <common/engine/dataexport.h>
#include <common/forms/sy_dbcopyfile.h>
#include <common/forms/sy_dbexport.h>
#include <common/forms/sy_dbimport.h>
#include <common/forms/sy_email_send.h>
#include <common/forms/workbookread.h>
#include <common/forms/workform.h>
#include <company/engine/companylistprint.h>
#include <company/forms/sylibfrmcompanyprint.h>
#include <ledger/forms/sy_dbimport_rrifkppodxls.h>
#include <partners/forms/partnercodechangeform.h>
#include <partners/forms/recipientimportform.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/filedialogicons.h>

#include <support/otherprogram.h>
#include <support/paramname.h>
#include <support/testsupport.h>
#include <support/workbookfixture.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

class HeldFileDoors;

// What the PDF viewer was asked to show.
QStringList &viewedPdfs()
{
    static QStringList viewed;
    return viewed;
}

// What a refusal says of the file it names.
enum class Refusal {
    Target,   // "... i ne smije se prepisati!"
    Source,   // "... i ne može se čitati!"
    UseBackup // "... Napravite sigurnosnu kopiju i koristite nju."
};

// One door: `use` gives it `file` as the user would and drives it to its end; it answers what
// the user was shown (messages, the form's result and status lines).
struct Door
{
    const char *name;
    Refusal refusal;
    std::function<QStringList(HeldFileDoors &, const QString &file)> use;
};

// Device, inode, size and (but for shared memory, which SQLite maps) the modification time.
QString doorFileState(const QString &file)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return u"absent"_s;
    QString state = u"%1:%2 %3 bytes"_s.arg(st.st_dev).arg(st.st_ino).arg(st.st_size);
    if (!file.endsWith(u"-shm"_s))
        state += u" %1.%2"_s.arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    return state;
}

// The files of a folder; the error log and the print's work files, which a refused door may well
// touch, left out.
QStringList doorFolderFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                               QDir::NoDotAndDotDot | QDir::System);
    files.removeAll(u"ERRORLOG.TXT"_s);
    files.removeAll(u"TEMP"_s);
    files.removeAll(u"report.rtf"_s); // the preview's copy of every report it finishes
    return files;
}

// The company Abc of the program folder opened as the program opens it (VORAK.MDB, a table PART
// of one row), beside the helper database PELSI.MDB, and a link veza.mdb to the company file.
class HeldFileDoors : public ::testing::TestWithParam<Door>
{
public:
    void SetUp() override
    {
        test::runOtherProgramIfAsked();
        m_services.emplace();
        // The file dialogs as the main window makes them.
        core::tellFilesByNameInFileDialogs(&m_dialogs);
        core::AppServices &app = m_services->services();
        ASSERT_TRUE(QDir().mkpath(folder()));
        app.CompanyDatabase->DatabaseProvider = u"ACCESS"_s;
        app.CompanyDatabase->DatabasePath = folder();
        app.CompanyDatabase->DatabaseName = u"VORAK.MDB"_s;
        ASSERT_TRUE(app.CompanyDatabase->Connection_Open());
        save(1);
        app.CurrentCompany->CompanyPath = folder();
        ASSERT_EQ(::symlink(QFile::encodeName(company()).constData(),
                            QFile::encodeName(link()).constData()),
                  0);
        ASSERT_TRUE(QDir().mkpath(elsewhere()));
        QFile plain(elsewhere() + u"/izvor.txt"_s);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly) && plain.write("izvor") == 5);
        auto &options = app.options;
        options.OptEmailUserName = u"Ivo Đurić"_s;
        options.OptEmailUserEmail = u"ivo@firma.hr"_s;
        options.OptEmailServerSmtp = u"127.0.0.1"_s;
        options.OptEmailServerPort = std::int16_t(test::freeLoopbackPort());
    }

    void TearDown() override
    {
        if (m_services)
            m_services->services().CompanyDatabase->Connection_Close();
        report::setPdfViewerOpener(nullptr);
        viewedPdfs().clear();
        m_services.reset();
    }

    QString home() const { return m_services->programFolder(); }
    QString folder() const { return home() + u"/Abc"_s; }
    QString company() const { return folder() + u"/VORAK.MDB"_s; }
    QString link() const { return home() + u"/veza.mdb"_s; }
    QString helper() { return m_services->services().TempDatabase->databaseFilePath(); }
    // A folder of the user's own, holding the file izvor.txt.
    QString elsewhere() const { return home() + u"/korisnik"_s; }

    void save(int row)
    {
        QSqlQuery q(m_services->services().CompanyDatabase->Connection());
        if (row == 1) {
            ASSERT_TRUE(q.exec(u"CREATE TABLE PART (A INTEGER)"_s));
        }
        ASSERT_TRUE(q.exec(u"INSERT INTO PART VALUES (%1)"_s.arg(row)));
    }

    QStringList prompts() { return m_services->messages().prompts(); }
    void answer(std::initializer_list<int> answers) { m_services->answer(answers); }

    // An in-memory list of two columns and one row, as a register hands it to the export.
    core::Recordset &exported()
    {
        m_exported = std::make_unique<core::Recordset>();
        m_exported->appendField(u"A"_s, core::FieldType::Integer);
        m_exported->appendField(u"B"_s, core::FieldType::Text, 10);
        EXPECT_TRUE(m_exported->openInMemory());
        EXPECT_TRUE(m_exported->addNew() && m_exported->setValue(u"A"_s, 7) &&
                    m_exported->setValue(u"B"_s, u"x"_s) && m_exported->update());
        return *m_exported;
    }

    QObject m_dialogs;
    std::optional<test::TestServices> m_services;
    std::unique_ptr<core::Recordset> m_exported;
};

// The export dialog with the format `option`, the file name typed over the proposed one.
QStringList exportTo(HeldFileDoors &t, const QString &option, const QString &file)
{
    sy_dbexport form(u"PART"_s, &t.exported());
    form.findChild<QListWidget *>(u"listbox1"_s)->setCurrentRow(0);
    form.findChild<QPushButton *>(u"cmdb_send_lb1lb2"_s)->click();
    form.findChild<QRadioButton *>(option)->click();
    form.findChild<QLineEdit *>(u"tdbt_export_filename"_s)->setText(file);
    t.answer({core::ResultYes});
    form.findChild<QPushButton *>(u"cmdb_next"_s)->click();
    return t.prompts() << form.findChild<QLabel *>(u"label_create_export_file"_s)->text();
}

// The file copy form opened on the source `source`, started with the target `target` typed.
QStringList copyFile(HeldFileDoors &t, const QString &source, const QString &target)
{
    const QFileInfo from(source);
    const test::ModalDriver driver(u"sy_dbcopyfile"_s, [&](QWidget *w) {
        w->findChild<QLineEdit *>(u"tdbt_new_file"_s)->setText(target);
        w->findChild<QPushButton *>(u"cmdb_start"_s)->click();
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
    sy_dbcopyfile::Form_Init(from.absolutePath() + u'/', from.fileName(), t.elsewhere() + u'/',
                             u"kopija.txt"_s);
    EXPECT_TRUE(driver.done());
    return t.prompts();
}

// A report's preview saved through "Pohrani listu kao" under the name typed in the format of
// `filter` (the replace question answered as a user who wants the file replaced).
QStringList savePrint(HeldFileDoors &t, const QString &file, const QString &filter)
{
    report::ReportPreview preview;
    preview.show();
    report::ReportDocument &doc = preview.document();
    doc.startDoc();
    doc.addTableRow(u"<100%"_s, QString(), u"Popis"_s);
    doc.endDoc();
    report::setPdfViewerOpener([](const QString &path) {
        viewedPdfs() << path;
        return true;
    });
    const test::ModalDriver dialog(u"cdlg_vsp"_s, [&file, &filter](QWidget *d) {
        auto *chooser = static_cast<QFileDialog *>(d);
        chooser->setOption(QFileDialog::DontConfirmOverwrite);
        chooser->selectNameFilter(filter);
        chooser->selectFile(file);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    report::SaveReportAs(preview, u"IZV"_s);
    EXPECT_TRUE(dialog.done());
    return t.prompts() << viewedPdfs();
}

// The e-mail form with `file` typed as the first attachment, sent.
QStringList mailWith(HeldFileDoors &t, const QString &file)
{
    test::SmtpTestServer server;
    EXPECT_TRUE(server.startError().isEmpty()) << server.startError().toStdString();
    t.m_services->services().options.OptEmailServerPort = std::int16_t(server.port());
    QStringList rows;
    const test::ModalDriver driver(u"sy_email_send"_s, [&](QWidget *w) {
        auto *form = qobject_cast<sy_email_send *>(w);
        ASSERT_NE(form, nullptr);
        form->control<QLineEdit>(u"tdbt_attfile_name1"_s)->setText(file);
        form->cmdb_krit_send_Click();
        auto *status = form->control<QTreeWidget>(u"lview_proc"_s);
        for (int i = 0; i < status->topLevelItemCount(); ++i)
            rows << status->topLevelItem(i)->text(2);
        form->cmdb_krit_odustani_Click();
    });
    sy_email_send::Email_Send(u"Ana Horvat"_s, u"ana@example.hr"_s, u"Nalog"_s, QString(),
                              QString(), QString(), 0, 0, QString(), QString(), QString(), 0);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(server.messages().isEmpty());
    return t.prompts() << rows;
}

// A workbook import's reading step (the partner and chart imports share it) on `file`.
QStringList readWorkbook(HeldFileDoors &t, const QString &file)
{
    WorkForm form({.name = u"uvoz_tablice"_s, .caption = u"Uvoz"_s}, nullptr);
    auto *bar = new QProgressBar(&form);
    auto *stop = new QPushButton(u"&Prekid"_s, &form);
    WorkbookRead read(&form, bar, stop);
    EXPECT_FALSE(read.read(file, u"cmdb_file_ucitaj_Click"_s).has_value());
    return t.prompts();
}

// A list print's workbook (its work file made) copied through "Pohrani listu kao" under the name
// typed, the replace question answered as for the print.
QStringList copyListWorkbook(HeldFileDoors &t, const QString &file)
{
    const QString work = company::CompanyListWorkFile(t.home());
    EXPECT_TRUE(QDir().mkpath(QFileInfo(work).absolutePath()));
    QFile made(work);
    EXPECT_TRUE(made.open(QIODevice::WriteOnly) && made.write("radna knjiga") == 12);
    made.close();
    const test::ModalDriver dialog(u"cdlg_xls"_s, [&file](QWidget *d) {
        auto *chooser = static_cast<QFileDialog *>(d);
        chooser->setOption(QFileDialog::DontConfirmOverwrite);
        chooser->selectFile(file);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    company::SaveListWorkbookAs(nullptr, u"Popis.xlsx"_s, u"tbxls"_s, u"popis"_s);
    EXPECT_TRUE(dialog.done());
    return t.prompts();
}

// The table list's "import from XML" with `file` chosen in its open dialog, the question before
// the import answered Yes.
QStringList importXmlRecords(HeldFileDoors &t, const QString &file)
{
    const test::ModalDriver dialog([&file](QWidget *d) {
        auto *chooser = qobject_cast<QFileDialog *>(d);
        ASSERT_NE(chooser, nullptr);
        chooser->selectFile(file);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    t.answer({core::ResultYes});
    core::Recordset &list = t.exported();
    sy_util::ImportXmlRecords(QString(), list);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(list.recordCount(), 1);
    return t.prompts();
}

// "&Učitaj" of a workbook import's window with `file` typed: nothing listed, "&Import" not
// offered.
QStringList loadWorkbook(HeldFileDoors &t, common::WorkForm &form, const QString &file)
{
    form.show();
    form.findChild<QLineEdit *>(u"tdbt_file"_s)->setText(file);
    form.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->click();
    EXPECT_EQ(form.findChild<QTreeWidget *>(u"lview_file"_s)->topLevelItemCount(), 0);
    EXPECT_FALSE(form.findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
    return t.prompts();
}

// The published chart's "&Import", which reads its workbook again, after a sound workbook was
// listed and `file` typed in its place: the question answered Yes, nothing imported.
QStringList importChart(HeldFileDoors &t, const QString &file)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(u"plan.xlsx"_s);
    EXPECT_TRUE(test::writeWorkbook(
        sound, {{u"RRIF"_s, {{u"Račun"_s, u"Naziv"_s}, {1200.0, u"Kupci"_s}}}}));
    core::Recordset list;
    ledger::sy_dbimport_rrifkppodxls form(list);
    form.show();
    form.findChild<QLineEdit *>(u"tdbt_file"_s)->setText(sound);
    form.findChild<QPushButton *>(u"cmdb_file_ucitaj"_s)->click();
    EXPECT_TRUE(form.findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
    form.findChild<QLineEdit *>(u"tdbt_file"_s)->setText(file);
    t.answer({core::ResultYes});
    form.findChild<QPushButton *>(u"cmdb_import"_s)->click();
    const QStringList shown = t.prompts();
    EXPECT_FALSE(shown.contains(u"Uvoz podataka uspješno završen!"_s));
    return shown;
}

// The partner code change's file page with `file` typed: "&Učitaj", or the run of the file
// (its "&U redu", offered once a file was loaded) with its question answered Yes.
QStringList codePairFile(HeldFileDoors &t, const QString &file, bool run)
{
    core::Recordset list;
    partners::mp_e_part92 form(list);
    form.show();
    form.findChild<QLineEdit *>(u"tdbt_tabela_ascii_file"_s)->setText(file);
    t.answer({core::ResultYes});
    if (run)
        form.RunCodeFile();
    else
        form.findChild<QPushButton *>(u"cmdb_tabela_ascii_file_ucitaj"_s)->click();
    EXPECT_EQ(form.findChild<QTreeWidget *>(u"lview_tabela_ascii_file"_s)->topLevelItemCount(), 0);
    EXPECT_FALSE(form.findChild<QPushButton *>(u"cmdb_tabela_uredu"_s)->isEnabled());
    return t.prompts();
}

const Door Doors[] = {
    {"export_txt", Refusal::Target,
     [](HeldFileDoors &t, const QString &file) {
         return exportTo(t, u"optb_export_tip_txt"_s, file);
     }},
    {"export_xlsx", Refusal::Target,
     [](HeldFileDoors &t, const QString &file) {
         return exportTo(t, u"optb_export_tip_xls"_s, file);
     }},
    {"print_pdf", Refusal::Target,
     [](HeldFileDoors &t, const QString &file) {
         return savePrint(t, file, u"Adobe PDF Files (*.pdf)"_s);
     }},
    {"print_rtf", Refusal::Target,
     [](HeldFileDoors &t, const QString &file) {
         return savePrint(t, file, u"Rich Text Format (*.rtf)"_s);
     }},
    {"list_workbook", Refusal::Target, copyListWorkbook},
    {"copy_target", Refusal::Target,
     [](HeldFileDoors &t, const QString &file) {
         return copyFile(t, t.elsewhere() + u"/izvor.txt"_s, file);
     }},
    {"copy_source", Refusal::UseBackup,
     [](HeldFileDoors &t, const QString &file) {
         return copyFile(t, file, t.elsewhere() + u"/kopija.txt"_s);
     }},
    {"xml_import", Refusal::Source,
     [](HeldFileDoors &t, const QString &file) {
         sy_dbimport form(u"PART"_s, nullptr, u"PART_SIF"_s, nullptr, true);
         form.setChosenFile(file);
         t.answer({core::ResultYes});
         form.findChild<QPushButton *>(u"cmdb_next"_s)->click();
         return t.prompts();
     }},
    {"xml_records", Refusal::Source, importXmlRecords},
    {"workbook_import", Refusal::Source, readWorkbook},
    {"recipient_workbook", Refusal::Source,
     [](HeldFileDoors &t, const QString &file) {
         partners::mp_e_part73 form;
         return loadWorkbook(t, form, file);
     }},
    {"chart_workbook", Refusal::Source,
     [](HeldFileDoors &t, const QString &file) {
         core::Recordset list;
         ledger::sy_dbimport_rrifkppodxls form(list);
         return loadWorkbook(t, form, file);
     }},
    {"chart_workbook_import", Refusal::Source, importChart},
    {"code_pair_load", Refusal::Source,
     [](HeldFileDoors &t, const QString &file) { return codePairFile(t, file, false); }},
    {"code_pair_run", Refusal::Source,
     [](HeldFileDoors &t, const QString &file) { return codePairFile(t, file, true); }},
    {"mail_attachment", Refusal::UseBackup, mailWith},
};

// The doors that write the file they are given, or those that read it.
std::vector<Door> doorsThatWrite(bool write)
{
    std::vector<Door> chosen;
    std::ranges::copy_if(Doors, std::back_inserter(chosen), [write](const Door &door) {
        return (door.refusal == Refusal::Target) == write;
    });
    return chosen;
}

std::string doorName(const ::testing::TestParamInfo<Door> &info)
{
    return test::caseName(info, info.param.name);
}

// Whether `shown` holds the refusal of `file` a door of its kind gives.
bool refusedNaming(const QStringList &shown, const QString &file, Refusal refusal)
{
    const QString said = u"Datoteka "_s + file +
                         u" je baza podataka s kojom program upravo radi ili njezina pomoćna "
                         u"datoteka"_s;
    const QString ending = refusal == Refusal::Target ? u" i ne smije se prepisati!"_s
                           : refusal == Refusal::Source
                               ? u" i ne može se čitati!"_s
                               : u"!\r\nNapravite sigurnosnu kopiju i koristite nju."_s;
    return std::any_of(shown.begin(), shown.end(),
                       [&](const QString &text) { return text.contains(said + ending); });
}

// The company file, a link to it, its shared memory and the helper database, each given to the
// door while this program has them open: refused by name, nothing written or replaced, every
// lock still held. The company file is given while another workstation has saved a row into it
// and still has it open: once it, this program and a third workstation have saved and closed,
// every row is there.
TEST_P(HeldFileDoors, a_database_the_program_works_on_is_refused_and_every_row_stays)
{
    const Door &door = GetParam();
    const QString shm = company() + u"-shm"_s;
    ASSERT_TRUE(QFileInfo::exists(shm));
    for (const QString &file : {company(), link(), shm, helper()}) {
        SCOPED_TRACE(file.toStdString());
        std::optional<test::OtherProgram> other;
        if (file == company()) {
            other.emplace(folder());
            ASSERT_EQ(other->next(), u"open"_s);
            ASSERT_EQ(other->ask(u"save 2"_s), u"saved 2"_s);
        }
        const QString before = doorFileState(file);
        // SQLite's own on the file: a descriptor of it closed anywhere in this process drops them.
        const int locks = test::locksHeldOn(file);
        ASSERT_GT(locks, 0);
        const QStringList beside[] = {doorFolderFiles(folder()), doorFolderFiles(home()),
                                      doorFolderFiles(elsewhere())};
        m_services->messages().shown.clear();

        const QStringList shown = door.use(*this, file);

        EXPECT_TRUE(refusedNaming(shown, file, door.refusal)) << shown.join(u" | "_s).toStdString();
        EXPECT_EQ(doorFileState(file), before);
        EXPECT_EQ(doorFolderFiles(folder()), beside[0]);
        EXPECT_EQ(doorFolderFiles(home()), beside[1]);
        EXPECT_EQ(doorFolderFiles(elsewhere()), beside[2]);
        EXPECT_EQ(test::locksHeldOn(file), locks);
        EXPECT_TRUE(viewedPdfs().isEmpty());
        if (other) {
            EXPECT_EQ(other->ask(u"close"_s), u"closed"_s);
            save(3);
            test::OtherProgram third(folder());
            ASSERT_EQ(third.next(), u"open"_s);
            EXPECT_EQ(third.ask(u"save 4"_s), u"saved 4"_s);
            EXPECT_EQ(third.ask(u"close"_s), u"closed"_s);
        }
    }
    m_services->services().CompanyDatabase->Connection_Close();
    EXPECT_EQ(test::valueInDatabaseFile(company(), u"SELECT group_concat(A, ' ') FROM "
                                                   u"(SELECT A FROM PART ORDER BY A)"_s)
                  .toString(),
              u"1 2 3 4"_s);
}

INSTANTIATE_TEST_SUITE_P(Doors, HeldFileDoors, ::testing::ValuesIn(Doors), doorName);

class OwnFileDoors : public HeldFileDoors
{
};

// The company's header, the company list, the options and the administrator's password given to
// a door that writes: refused by name, each file as it was.
TEST_P(OwnFileDoors, the_programs_own_files_are_not_written_over)
{
    for (const QString &file : {folder() + u"/Details.stf"_s, home() + u"/Recents.dat"_s,
                                home() + u"/Options.dat"_s, home() + u"/AdminPassword.dat"_s}) {
        SCOPED_TRACE(file.toStdString());
        if (!QFileInfo::exists(file)) {
            QFile own(file);
            ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("staro\r\n") == 7);
        }
        const QByteArray before = test::readFileBytes(file);
        const QStringList listed = doorFolderFiles(QFileInfo(file).absolutePath());
        m_services->messages().shown.clear();

        const QStringList shown = GetParam().use(*this, file);

        const QString said = u"Datoteka "_s + file +
                             u" je datoteka programa (podaci firme, popis firmi, postavke ili "
                             u"lozinka) i ne smije se prepisati!"_s;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &text) {
            return text.contains(said);
        })) << shown.join(u" | "_s).toStdString();
        EXPECT_EQ(test::readFileBytes(file), before);
        EXPECT_EQ(doorFolderFiles(QFileInfo(file).absolutePath()), listed);
    }
}

INSTANTIATE_TEST_SUITE_P(Doors, OwnFileDoors, ::testing::ValuesIn(doorsThatWrite(true)), doorName);

// Opens the pipe for writing once `after` has passed without finish(): a door left waiting on
// the pipe's opening gets its end and comes back, and the test fails instead of hanging.
class PipeWatch
{
public:
    PipeWatch(const QString &pipe, std::chrono::milliseconds after)
        : m_thread([this, name = QFile::encodeName(pipe), after] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, after, [this] { return m_finished; }))
                return;
            m_fired = true;
            // Only a reader waiting lets the writing end open without waiting itself.
            while (!m_finished) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                m_done.wait_for(lock, std::chrono::milliseconds(50));
            }
        })
    {}
    ~PipeWatch() { finish(); }

    // The door came back; true when it did so without the watch's help.
    bool finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return !m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    std::thread m_thread;
};

class PipeDoors : public HeldFileDoors
{
};

// A pipe given where a file is read: refused at once, naming it, never waited on.
TEST_P(PipeDoors, a_pipe_is_refused_at_once)
{
    const QString pipe = elsewhere() + u"/cijev.xml"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeWatch watch(pipe, std::chrono::seconds(5));
    const QStringList shown = GetParam().use(*this, pipe);
    EXPECT_TRUE(watch.finish()) << "the door waited on the pipe";
    const QString said = u"Datoteka "_s + pipe +
                         u" nije obična datoteka (cijev, uređaj ili mapa) i ne može se "
                         u"pročitati!"_s;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &text) {
        return text.contains(said);
    })) << shown.join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Doors, PipeDoors, ::testing::ValuesIn(doorsThatWrite(false)), doorName);

} // namespace
