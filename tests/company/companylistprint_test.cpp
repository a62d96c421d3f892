/*
 * Checks how the company blocks of Recents.dat become ordered rows, a report document, a PDF and a
 * workbook, and how the print form reacts to keys, clicks and toolbar actions. Plain tests work in
 * a temporary folder of their own and call the list functions directly. Those on the PrintForm
 * fixture start with a program folder that already holds the sample list, and with the workbook
 * option on. Expected numbers follow from the order of FiveEntries, so moving an entry there
 * changes several tests. PDF and workbook contents are read back through pdftotext and unzip,
 * which must be installed.
 */
#include <company/engine/companylistprint.h>
#include <company/forms/sylibfrmcompanyprint.h>
#include <company/forms/sylibfrmcompanyrecent.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <core/engine/inifile.h>
#include <core/engine/twips.h>
#include <core/engine/workstationoptions.h>
#include <core/forms/formplacement.h>

#include <support/testsupport.h>

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace zorvu::company;
using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the fields that differ between blocks; writeRecents fills in the rest with fixed text. The
// member order matters, because FiveEntries uses positional initializers.
struct Entry
{
    QString name, provider, source, catalog, arhiva;
};

// Blocks are numbered from 1 in vector order, nameless ones included, so an entry's position
// decides the id expected later. The file is closed, and so flushed, when f goes out of scope;
// readers may open it once this returns.
void writeRecents(const QString &folder, const std::vector<Entry> &entries)
{
    QByteArray text;
    int i = 0;
    for (const Entry &e : entries) {
        text += "[RECENT" + QByteArray::number(++i) + "]\r\n";
        text +=
            "COMPANYNAZ=" + e.name.toUtf8() + "\r\nCOMPANYPATH=/d/" + QByteArray::number(i) +
            "\r\nCOMPANYPROVIDER=" + e.provider.toUtf8() +
            "\r\nCOMPANYDATASOURCE=" + e.source.toUtf8() +
            "\r\nCOMPANYINITCATALOG=" + e.catalog.toUtf8() +
            "\r\nCOMPANYUSERNAME=\r\nCOMPANYPASSWORD=tajna\r\nCOMPANYARHIVA=" + e.arhiva.toUtf8() +
            "\r\nCOMPANYDEF=\r\n";
    }
    QFile f(QDir(folder).filePath(u"Recents.dat"_s));
    // ASSERT_TRUE leaves only this helper, not the calling test, which then goes on without the
    // list.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text); // ASCII only, the same bytes in Windows-1250
}

// Archived entries stand between production ones; one nameless block; one mark "2".
const std::vector<Entry> FiveEntries = {
    {u"Alfa d.o.o."_s, u"ACCESS"_s, u"/d/1/VORAK.MDB"_s, {}, u"0"_s},
    {u"Stara 2019"_s, u"ACCESS"_s, u"/d/2/VORAK.MDB"_s, {}, u"1"_s},
    {u"O'Brien d.o.o."_s, u"MSSQL"_s, u"srv01"_s, u"ACME"_s, u"2"_s},
    {{}, u"ACCESS"_s, u"/d/x"_s, {}, u"0"_s},
    {u"Stara 2020"_s, u"MSSQL"_s, u"srv02"_s, u"OLD"_s, u"1"_s},
    {u"Gama"_s, u"ACCESS"_s, u"/d/6/VORAK.MDB"_s, {}, {}},
};

// The ids are the block numbers in the file: block 4 has no name and is dropped, yet Gama keeps 6.
// Only the mark "1" counts as archive here; "0", "2" and an empty mark are production. That gives
// 1, 3, 6, then 2, 5.
TEST(CompanyListPrint, production_first_then_archive_numbered_through)
{
    QTemporaryDir dir;
    writeRecents(dir.path(), FiveEntries);
    const std::vector<CompanyListRow> rows = crTMPRECENT(dir.path());
    // Must be an ASSERT, since the next statement indexes five rows.
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<int> ids = {rows[0].TMP_RECENT_ID, rows[1].TMP_RECENT_ID,
                                  rows[2].TMP_RECENT_ID, rows[3].TMP_RECENT_ID,
                                  rows[4].TMP_RECENT_ID};
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 6, 2, 5}));

    const std::vector<CompanyListLine> lines = CompanyListLines(rows);
    const struct
    {
        QString number, name, source;
        bool archive;
    } expected[] = {
        {u"1."_s, u"Alfa d.o.o."_s, u"/d/1/VORAK.MDB"_s, false},
        {u"2."_s, u"O'Brien d.o.o."_s, u"srv01 (ACME)"_s, false},
        {u"3."_s, u"Gama"_s, u"/d/6/VORAK.MDB"_s, false},
        {u"4."_s, u"Stara 2019"_s, u"/d/2/VORAK.MDB"_s, true},
        {u"5."_s, u"Stara 2020"_s, u"srv02 (OLD)"_s, true},
    };
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, expected[i].number);
        EXPECT_EQ(lines[i].name, expected[i].name);
        EXPECT_EQ(lines[i].source, expected[i].source);
        EXPECT_EQ(lines[i].archive, expected[i].archive);
    }
}

// The same folder gives three answers as CurDir changes, so the option has to be read on each call
// and not kept. Without an options file the folder itself is the answer.
TEST(CompanyListPrint, list_folder_comes_from_the_workstation_options)
{
    QTemporaryDir dir;
    EXPECT_EQ(CompanyListFolder(dir.path()), dir.path());
    const QString options = zorvu::core::optionsFilePath(dir.path());
    ASSERT_TRUE(zorvu::core::sy_util::WriteIniValue(u"OPTIONS"_s, u"CurDir"_s,
                                                    u"{App.Path}/liste"_s, options));
    // The {App.Path} mark is replaced by the folder passed in, while an absolute path, as in the
    // next case, is taken as it stands.
    EXPECT_EQ(CompanyListFolder(dir.path()), dir.path() + u"/liste"_s);
    ASSERT_TRUE(
        zorvu::core::sy_util::WriteIniValue(u"OPTIONS"_s, u"CurDir"_s, u"/srv/firme"_s, options));
    EXPECT_EQ(CompanyListFolder(dir.path()), u"/srv/firme"_s);
}

// No Recents.dat is written here. One page must still come out with the title, time and list path,
// but without a group heading, as there are no rows to head.
TEST(CompanyListPrint, missing_list_gives_the_page_furniture_alone)
{
    QTemporaryDir dir;
    ReportPreview preview;
    // The time is passed in, so the printed text can be compared exactly; the single digits show
    // that day, month and hour are padded with zeros.
    const auto lines = BuildCompanyListDocument(preview.document(), dir.path(),
                                                QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(preview.document().pageCount(), 1);
    const QString text = preview.document().pages().front().text();
    EXPECT_TRUE(text.contains(u"Popis firmi"_s));
    EXPECT_TRUE(text.contains(u"05.03.2024 08:09:10"_s));
    EXPECT_TRUE(text.contains(QDir(dir.path()).filePath(u"Recents.dat"_s)));
    EXPECT_FALSE(text.contains(u"Produkcija"_s));
}

// The copy replaces a file of the chosen name only once it is whole; its failure has no text
// for the user.
TEST(CompanyListPrint, workbook_copy_keeps_the_earlier_file_when_there_is_nothing_to_copy)
{
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath(u"PopisFirmi.xlsx"_s);
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    // No work file exists yet, so the copy fails; the file written above must keep its bytes.
    const zorvu::core::Status missing = CopyCompanyListWorkFile(dir.path(), target);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.failure().userText.isEmpty());
    EXPECT_FALSE(missing.failure().detail.isEmpty());
    EXPECT_EQ(zorvu::test::readFileBytes(target), QByteArray("earlier"));

    // The work file's folder is made with it; the copy finds it whatever the case.
    ASSERT_TRUE(WriteCompanyListWorkbook(QDir(dir.path()).filePath(u"TEMP/report.XLSX"_s),
                                         {{false, u"1."_s, u"Gama"_s, u"ACCESS"_s, u"/d"_s}}));
    ASSERT_TRUE(CopyCompanyListWorkFile(dir.path(), target));
    // An xlsx file is a zip archive, and those start with "PK"; the text "earlier" is therefore
    // gone.
    EXPECT_TRUE(zorvu::test::readFileBytes(target).startsWith("PK"));
    // Only files directly in the folder are listed, so TEMP does not count, but a leftover from a
    // half-made copy would.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"PopisFirmi.xlsx"_s});
}

// Prints one archive member to standard output, without unpacking to disk. If unzip is missing or
// takes over ten seconds the result is empty, so a caller's contains() check fails.
QString unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, zip, entry});
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PrintForm : ::testing::Test
{
    zorvu::test::TestServices services;
    void SetUp() override
    {
        writeRecents(services.programFolder(), FiveEntries);
        // Set before any test makes its form; a test that needs the option off resets it first.
        services.services().options.OptIspisCreateXls = 1;
    }
};

TEST_F(PrintForm, pdf_shows_the_title_and_both_groups)
{
    syLibFrmCompanyPrint form;
    form.buildDocument();
    const QString pdf = QDir(services.programFolder()).filePath(u"lista.pdf"_s);
    form.show();
    ASSERT_TRUE(PrintToCutePdfFile(*form.preview(), pdf));
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the columns of a line
    // together.
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Popis firmi"_s));
    EXPECT_TRUE(text.contains(u"Produkcija"_s));
    EXPECT_TRUE(text.contains(u"Arhiva"_s));
    EXPECT_TRUE(text.contains(u"srv01 (ACME)"_s));
    // Gama is the last block in the file, after both archived ones, so finding it above the
    // archive heading shows that the groups decide the order.
    EXPECT_LT(text.indexOf(u"Gama"_s), text.indexOf(u"Arhiva"_s));
    EXPECT_GT(text.indexOf(u"Stara 2020"_s), text.indexOf(u"Arhiva"_s));
}

TEST_F(PrintForm, workbook_copy_holds_every_row_and_cancel_copies_nothing)
{
    syLibFrmCompanyPrint form;
    form.show();
    form.buildDocument();
    ASSERT_TRUE(form.toolAction(u"tbxls"_s)->isEnabled());
    const QString chosen = QDir(services.programFolder()).filePath(u"kopija.xlsx"_s);

    // The driver has to exist before the action is triggered, because the file check follows at
    // once and the dialog must be closed by then.
    const zorvu::test::ModalDriver cancel([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    form.toolAction(u"tbxls"_s)->trigger();
    EXPECT_FALSE(QFile::exists(chosen));

    QString title;
    const zorvu::test::ModalDriver save([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form.toolAction(u"tbxls"_s)->trigger();
    EXPECT_EQ(title, u"Pohrani listu kao"_s);
    ASSERT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(unzipEntry(chosen, u"xl/workbook.xml"_s).contains(u"name=\"REPORT\""_s));
    const QString strings = unzipEntry(chosen, u"xl/sharedStrings.xml"_s);
    for (const QString &s :
         {u"RedniBroj"_s, u"NazivFirme"_s, u"Ostalo"_s, u"Gama"_s, u"srv02 (OLD)"_s, u"5."_s})
        EXPECT_TRUE(strings.contains(s)) << s.toStdString();
    // XML allows an apostrophe both as it is and escaped, so either spelling passes.
    EXPECT_TRUE(strings.contains(u"O'Brien d.o.o."_s) ||
                strings.contains(u"O&apos;Brien d.o.o."_s));
}

TEST_F(PrintForm, without_the_workbook_option_no_work_file_is_made)
{
    services.services().options.OptIspisCreateXls = 0;
    syLibFrmCompanyPrint form;
    form.buildDocument();
    EXPECT_FALSE(form.toolAction(u"tbxls"_s)->isEnabled());
    EXPECT_FALSE(QFile::exists(CompanyListWorkFile(services.programFolder())));
    // With the options view triggered, PDF and print are disabled while closing stays possible.
    form.toolAction(u"tboptions"_s)->trigger();
    EXPECT_FALSE(form.toolAction(u"tbpdf"_s)->isEnabled());
    EXPECT_FALSE(form.toolAction(u"tbprint"_s)->isEnabled());
    EXPECT_TRUE(form.toolAction(u"tbclose"_s)->isEnabled());
}

TEST_F(PrintForm, escape_closes_the_print_and_shift_f2_does_not)
{
    syLibFrmCompanyPrint form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(PrintForm, alt_click_draws_the_reading_line_and_the_next_click_removes_it)
{
    syLibFrmCompanyPrint form;
    form.resize(800, 600);
    form.show();
    form.buildDocument();
    QWidget *view = form.preview()->previewWidget();
    QWidget *line = form.findChild<QWidget *>(u"line_red"_s);
    ASSERT_TRUE(line);
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        bool shown;
    } clicks[] = {
        {Qt::NoModifier, false}, {Qt::AltModifier, true},  {Qt::NoModifier, false},
        {Qt::AltModifier, true}, {Qt::AltModifier, false},
    };
    for (const auto &c : clicks) {
        QTest::mouseClick(view, Qt::LeftButton, c.modifiers, QPoint(50, 120));
        EXPECT_EQ(form.readingLineShown(), c.shown);
        EXPECT_EQ(line->isVisible(), c.shown);
        EXPECT_EQ(form.preview()->property("Tag").toString(),
                  c.shown ? u"REDLINETRUE"_s : u"REDLINEFALSE"_s);
    }
    // The last click hid the line, but it keeps the place of the click before. View coordinates
    // are mapped to the form's before comparing.
    EXPECT_EQ(line->y(), view->mapTo(&form, QPoint(50, 120)).y());
}

// The print asks to be maximized; where no window manager does so, it stands at its normal size.
TEST_F(PrintForm, opened_from_the_company_list_it_is_whole_without_a_window_manager)
{
    const QRect screen = zorvu::core::screenGeometry();
    services.services().MainWindowHeight = zorvu::core::pixelsToTwips(screen.height());
    // If the driver never runs, this text remains and the last check fails; an empty string means
    // nothing was found amiss.
    QString shown = u"not opened"_s;
    const zorvu::test::ModalDriver print(u"syLibFrmCompanyPrint"_s, [&](QWidget *w) {
        EXPECT_TRUE(zorvu::test::waitUntil([w] { return w->isMaximized(); }));
        shown = zorvu::test::notWholeWithoutWindowManager(w);
        // Closes the print so that the click on cmdb_ispis can return.
        static_cast<QDialog *>(w)->reject();
    });
    SyLibFrmCompanyRecent dialog(services.programFolder());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdb_ispis"_s), Qt::LeftButton);
    EXPECT_TRUE(print.done());
    EXPECT_EQ(shown, QString());
}

} // namespace
