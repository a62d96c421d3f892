/*
 * Checks the text built for report headers and footers, the routes that turn a preview into a PDF,
 * and the pictures put on preview toolbars. Text tests compare the whole string, separators and
 * line breaks included. Route tests share a fixture whose preview holds a finished one-paragraph
 * document but starts hidden; a test must show it before a route will act. A modal driver is set
 * up before each call that opens a dialog, because it has to answer while the call is running.
 * Files handed to the viewer land in one global list, cleared before each route test.
 */
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <core/engine/appinfo.h>

#include <support/testsupport.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

// Base data that the cases copy and change in a few fields. installationCountry keeps its default
// here, and the cases expecting the "HR-10000 Zagreb, Ilica 1" layout rely on that.
ReportCompany firma()
{
    ReportCompany c;
    c.name = u"Firma d.o.o."_s;
    c.country = u"HR"_s;
    c.postalCode = u"10000"_s;
    c.place = u"Zagreb"_s;
    c.street = u"Ilica 1"_s;
    c.oib = u"69435151530"_s;
    return c;
}

// The bars split the text into left, centre and right, so "||" marks an empty centre between the
// company block and the page number. "%d" stays in the result as a placeholder.
TEST(MakeReportHeader, builds_the_company_block_and_the_page_number)
{
    zorvu::test::TestServices services;
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 7));
    struct Case
    {
        const char *what;
        ReportCompany company;
        QString expected;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"full block", firma(),
         u"Firma d.o.o.\r\nHR-10000 Zagreb, Ilica 1\r\nOIB: 69435151530||\r\n\r\nStranica: %d"_s});
    // An OIB of spaces only counts as missing: the label goes too, but the line break before it
    // stays, so the left part ends in "\r\n".
    ReportCompany noOib = firma();
    noOib.oib = u"   "_s;
    cases.push_back(
        {"no OIB", noOib, u"Firma d.o.o.\r\nHR-10000 Zagreb, Ilica 1\r\n||\r\n\r\nStranica: %d"_s});
    ReportCompany padded = firma();
    padded.country = u" HR "_s;
    padded.postalCode = u"10000  "_s;
    padded.place = u"Zagreb   "_s;
    cases.push_back(
        {"padded fields", padded,
         u"Firma d.o.o.\r\nHR-10000 Zagreb, Ilica 1\r\nOIB: 69435151530||\r\n\r\nStranica: %d"_s});
    // With nothing to put before the street, its dash and comma must vanish as well, leaving
    // "Ilica 1".
    ReportCompany noAddress = firma();
    noAddress.country.clear();
    noAddress.postalCode.clear();
    noAddress.place.clear();
    cases.push_back({"street only", noAddress,
                     u"Firma d.o.o.\r\nIlica 1\r\nOIB: 69435151530||\r\n\r\nStranica: %d"_s});
    // The country text is still HR and the OIB is still filled, so the installation number alone
    // switches the layout: street first, then the trimmed "1000 Ljubljana", with neither country
    // nor OIB.
    ReportCompany abroad = firma();
    abroad.installationCountry = 3;
    abroad.postalCode = u" 1000"_s;
    abroad.place = u"Ljubljana"_s;
    cases.push_back({"other country", abroad,
                     u"Firma d.o.o.\r\nIlica 1\r\n1000 Ljubljana||\r\n\r\nStranica: %d"_s});
    for (const Case &c : cases)
        EXPECT_EQ(MakeReportHeader(u"IZV100562"_s, c.company, now), c.expected) << c.what;

    // Set only after the loop, whose cases expect no date. The date and time then fill the two
    // lines that were blank before, so the page number stays on the third line either way.
    services.services().options.OptIspisDatumListe = 1;
    EXPECT_EQ(
        MakeReportHeader(u"IZV100562"_s, firma(), now),
        u"Firma d.o.o.\r\nHR-10000 Zagreb, Ilica 1\r\nOIB: 69435151530||Datum: 05.03.2024\r\nVrijeme: 09:07\r\nStranica: %d"_s);
}

TEST(MakeReportFooter, puts_the_code_left_and_the_notice_in_the_centre)
{
    const QString footer = MakeReportFooter(u"IZV300301"_s);
    EXPECT_EQ(footer, u"IZV300301|"_s + programLegalNotice() + u'|');
    // Without this, an empty notice would pass the comparison above unnoticed.
    EXPECT_FALSE(programLegalNotice().isEmpty());
}

// Records what the PDF viewer was asked to open.
QStringList g_opened;
// Returning true tells the route that the viewer opened, while no program is started.
bool recordViewer(const QString &path)
{
    g_opened << path;
    return true;
}

class ReportRoutes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_opened.clear();
        setPdfViewerOpener(&recordViewer);
        preview.resize(600, 400);
        ReportDocument &doc = preview.document();
        doc.setPaperSize(9);
        doc.startDoc();
        doc.paragraph(u"Knjiga putnih naloga"_s);
        doc.endDoc();
    }
    // The opener is not part of the fixture, so the recorder would otherwise stay set for later
    // tests.
    void TearDown() override { setPdfViewerOpener(nullptr); }

    QString temp() const { return QDir(services.programFolder()).filePath(u"TEMP"_s); }

    // Declared before the preview, so it is built first and destroyed last.
    zorvu::test::TestServices services;
    ReportPreview preview;
};

TEST_F(ReportRoutes, hidden_preview_does_nothing)
{
    bool dialogShown = false;
    // Rejects whatever appears, so an unexpected dialog fails the test instead of leaving it
    // waiting for input.
    zorvu::test::ModalDriver unexpected([&](QWidget *modal) {
        dialogShown = true;
        static_cast<QDialog *>(modal)->reject();
    });
    SaveReportAs(preview, u"IZV100562"_s);
    PrintToPdfPrinter(preview);
    PrintToCutePdf(preview, u"IZV100562"_s);
    EXPECT_FALSE(PrintToCutePdfFile(preview, QDir(services.programFolder()).filePath(u"a.pdf"_s)));
    unexpected.stop();
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(QFile::exists(QDir(services.programFolder()).filePath(u"a.pdf"_s)));
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(ReportRoutes, save_dialog_writes_the_pdf_and_opens_it)
{
    preview.show();
    const QString chosen = QDir(temp()).filePath(u"knjiga.pdf"_s);
    QString title, folder, proposed;
    const zorvu::test::ModalDriver save([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    SaveReportAs(preview, u"IZV100562"_s);
    EXPECT_EQ(title, u"Pohrani listu kao"_s);
    EXPECT_EQ(folder, QDir(temp()).absolutePath());
    EXPECT_EQ(proposed, u"IZV100562.pdf"_s);
    EXPECT_TRUE(zorvu::test::readFileBytes(chosen).startsWith("%PDF"));
    EXPECT_EQ(g_opened, QStringList{chosen});
}

TEST_F(ReportRoutes, cancelled_dialog_writes_nothing)
{
    preview.show();
    const zorvu::test::ModalDriver cancel([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    PrintToCutePdf(preview, u"IZV100562"_s);
    EXPECT_TRUE(QDir(temp()).exists()); // the route makes its folder
    EXPECT_TRUE(QDir(temp()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(ReportRoutes, the_workstation_option_picks_the_route)
{
    preview.show();
    // 1 is the PDF printer's route, which proposes no name; 2 and anything else propose the code.
    const struct
    {
        int option;
        bool proposesCode;
    } cases[] = {{0, true}, {1, false}, {2, true}, {7, true}};
    for (const auto &c : cases) {
        services.services().options.OptIspisExportPdf = c.option;
        QString proposed;
        // Made anew in each round, since each export opens its own dialog.
        const zorvu::test::ModalDriver cancel([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(dialog);
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        });
        ExportPdfByOption(preview, u"IZV100262"_s);
        // For option 1 this shows only that the proposal differs from the code, not that it is
        // empty.
        EXPECT_EQ(proposed == u"IZV100262.pdf"_s, c.proposesCode) << c.option;
    }
}

TEST_F(ReportRoutes, file_route_writes_the_given_file_without_viewer)
{
    preview.show();
    const QString path = QDir(services.programFolder()).filePath(u"PNAL-2024-7.pdf"_s);
    EXPECT_TRUE(PrintToCutePdfFile(preview, path));
    EXPECT_TRUE(zorvu::test::readFileBytes(path).startsWith("%PDF"));
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST(PreviewToolbarImages, keyed_buttons_get_pictures_and_others_are_skipped)
{
    QToolBar bar;
    for (const QString &key : {u"tbclose"_s, u"tbpdf"_s, u"tbopcije"_s, u"tbprint"_s, u"tbsetup"_s})
        bar.addAction(key)->setObjectName(key);
    SetPreviewToolbarImagesByKey(&bar);
    // One comparison covers both directions: tbopcije must have no icon, and the other four must
    // have one.
    for (QAction *a : bar.actions())
        EXPECT_EQ(a->icon().isNull(), a->objectName() == u"tbopcije"_s)
            << a->objectName().toStdString();
    SetPreviewToolbarImagesByKey(nullptr);

    QToolBar byPosition;
    // Seven actions for six pictures: the one at index 6 must stay bare.
    for (int i = 0; i < 7; ++i)
        byPosition.addAction(QString::number(i));
    SetPreviewToolbarImages(&byPosition);
    const auto actions = byPosition.actions();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(actions[i]->icon().isNull()) << i;
    EXPECT_TRUE(actions[6]->icon().isNull());
}

} // namespace
