/*
 * Checks the chain from print options to saved report: a document records its tables, a preview
 * takes its look from the workstation options, and a print window builds, shows and saves a
 * document. The window tests run through a small subclass whose OK handler and rebuild hook share
 * one build routine, which logs the toolbar and status as each page begins. TestServices comes
 * first in each test that needs options, messages or a program folder, because the later steps
 * read or change what it holds. The save test also swaps the process-wide PDF viewer opener and
 * puts it back at the end.
 */
#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/printwindow.h>
#include <report/forms/reportfonts.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/forms/sy_cont.h>

#include <core/engine/appservices.h>
#include <core/engine/textfiles.h>
#include <core/engine/workstationoptions.h>

#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ReportTableRecord, keeps_every_setting_of_each_ended_table_and_its_page)
{
    ReportFontMeasurer measurer;
    ReportDocument doc(measurer);
    doc.setFontSize(10);
    doc.startDoc();
    // The column format carries the alignment: the ">" before the second 50% is why cell (1,2) is
    // later expected to be right-aligned. The row is also expected to count as a complete table of
    // its own on page 1, so the explicit table below becomes number 2 on page 2.
    doc.addTableRow(u"<50%|>50%"_s, QString(), u"a|b"_s);
    doc.newPage();
    doc.setTableBorder(ReportBorderAll);
    doc.setTableLine(2);
    doc.startTable();
    // Cell coordinates start at 1, and a 0 widens the target: (0,0) addresses the whole table and
    // (0,n) the whole of column n. Rows and Cols come first so that the later settings have cells
    // to land on.
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 2);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, 3);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"84%"_s);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 3, u"16%"_s);
    // Size 7 goes to the whole table and must come before the 12 for cell (2,3): the checks expect
    // 7 in (1,1) and 12 in (2,3).
    doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 7);
    doc.setTableCell(ReportTableSetting::BackColor, 0, 1, 0xE1E1E1);
    doc.setTableCell(ReportTableSetting::Text, 1, 1, u"wide"_s);
    // A span of 2 starting at (1,1) takes in (1,2), which the record must then mark as covered.
    doc.setTableCell(ReportTableSetting::ColSpan, 1, 1, 2);
    doc.setTableCell(ReportTableSetting::FontSize, 2, 3, 12);
    doc.setTableCell(ReportTableSetting::FontBold, 2, 3, true);
    doc.setTableCell(ReportTableSetting::Align, 2, 3, int(ReportAlignRightMiddle));
    doc.setTableCell(ReportTableSetting::Text, 2, 3, u"25"_s);
    doc.setTableCell(ReportTableSetting::RowJoined, 2, 0, true);
    doc.endTable();
    doc.endDoc();

    // An ASSERT, because the references below index the vector and must not be taken when a table
    // is missing.
    ASSERT_EQ(doc.tables().size(), 2u);
    const ReportTableRecord &row = doc.tables()[0];
    EXPECT_EQ(row.page, 1);
    EXPECT_EQ(row.text(1, 2), u"b"_s);
    EXPECT_EQ(row.cell(1, 2).align, int(ReportAlignRightMiddle));

    const ReportTableRecord &t = doc.tables()[1];
    EXPECT_EQ(t.number, 2);
    EXPECT_EQ(t.page, 2);
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.cols, 3);
    EXPECT_EQ(t.border, int(ReportBorderAll));
    EXPECT_EQ(t.tableLine, 2);
    // The vector counts from 0 while columns count from 1. Column 2 was given no width, so its
    // entry stays an empty string between 84% and 16%.
    EXPECT_EQ(t.widths, (std::vector<QString>{u"84%"_s, QString(), u"16%"_s}));
    EXPECT_EQ(t.cell(1, 1).span, 2);
    EXPECT_TRUE(t.cell(1, 2).covered);
    EXPECT_EQ(t.cell(1, 1).fill, 0xE1E1E1);
    EXPECT_EQ(t.cell(1, 3).fill, -1);
    EXPECT_EQ(t.cell(1, 1).fontSize, 7);
    EXPECT_EQ(t.cell(2, 3).fontSize, 12);
    EXPECT_TRUE(t.cell(2, 3).bold);
    EXPECT_EQ(t.text(2, 3), u"25"_s);
    // Again counted from 0: row 2 was joined, so the second entry is true.
    EXPECT_EQ(t.joined, (std::vector<bool>{false, true}));
    // Asking for a cell outside the 2 by 3 table must give an empty string.
    EXPECT_EQ(t.text(9, 9), QString());

    // A new document starts a new record.
    doc.startDoc();
    doc.endDoc();
    EXPECT_TRUE(doc.tables().empty());
}

TEST(StylePrintPreview, sets_the_preview_up_from_the_print_options)
{
    test::TestServices services;
    core::WorkstationOptions &o = services.services().options;
    o.OptStyleInit = 1;
    o.OptIspisMarginLeft = 1000;
    o.OptIspisMarginTop = 1100;
    o.OptIspisMarginRight = 1200;
    o.OptIspisMarginBottom = 1300;
    o.OptIspisSpacing = 50;
    o.OptIspisFont = u"Times New Roman"_s;
    o.OptIspisZoom = 80;
    o.OptIspisZoomMode = 1;
    o.OptIspisBorderPage = 3;
    o.OptIspisPenWidth = 15;
    o.OptIspisPrinter = u"Ured HP"_s;

    QWidget form;
    auto *preview = new ReportPreview(&form);
    // Styling is handed the form, not the preview, so the preview has to be its child by now. The
    // document reference taken afterwards stays live and also shows the effect of the second
    // styling call at the end.
    common::sy_cont::ApplyFormStyle(&form);
    const ReportDocument &doc = preview->document();
    // QVariant lets one loop compare numbers, strings and a colour; the option name is printed so
    // that a failure says which row broke.
    struct Effect
    {
        const char *option;
        QVariant seen;
        QVariant expected;
    };
    for (const Effect &e : {
             Effect{"OptIspisMarginLeft", doc.marginLeft(), 1000.0},
             Effect{"OptIspisMarginTop", doc.marginTop(), 1100.0},
             Effect{"OptIspisMarginRight", doc.marginRight(), 1200.0},
             Effect{"OptIspisMarginBottom", doc.marginBottom(), 1300.0},
             Effect{"OptIspisFont", doc.font().family, u"Times New Roman"_s},
             Effect{"OptIspisFont (header)", doc.headerFont().family, u"Times New Roman"_s},
             Effect{"OptIspisZoom", doc.zoom(), 80},
             Effect{"OptIspisZoomMode", preview->zoomMode(), 1},
             Effect{"OptIspisBorderPage", doc.pageBorder(), 3},
             Effect{"OptIspisPenWidth", doc.penWidth(), 15.0},
             // The preview's printer takes it when such a printer is installed.
             Effect{"OptIspisPrinter",
                    common::sy_cont::PrintPreviewStyleOf(o, QString()).printerName, u"Ured HP"_s},
             Effect{"display colour", preview->previewWidget()->palette().color(QPalette::Dark),
                    QColor(103, 103, 103)},
         })
        EXPECT_EQ(e.seen, e.expected) << e.option;
    EXPECT_EQ(preview->zoomMenuTexts(),
              (QStringList{u"Cijela stranica"_s, u"Stranica po širini"_s, u"Dvije stranice"_s,
                           u"Više malih stranica"_s}));
    EXPECT_EQ(preview->progressTexts(),
              (QStringList{u"Ispis u toku..."_s, u"Ispis stranice %d od"_s, u"na %s na %s"_s,
                           u"Prekid"_s}));

    // A spacing of 50 is a fixed 8 points; a text-only printer prints at 6 points in its font.
    EXPECT_EQ(common::sy_cont::PrintPreviewStyleOf(o, QString()).fixedSpacing, 8);
    // Where 50 gave a fixed 8 points, 150 is expected to come through as a line spacing of 150
    // with the fixed spacing at 0. Emptying the printer option leaves the name passed as the
    // argument as the one printer in play.
    o.OptIspisSpacing = 150;
    o.OptIspisPrinter.clear();
    const auto plain = common::sy_cont::PrintPreviewStyleOf(o, u"\\\\srv\\Generic / Text Only"_s);
    EXPECT_EQ(plain.lineSpacing, 150);
    EXPECT_EQ(plain.fixedSpacing, 0);
    EXPECT_EQ(plain.fontName, u"Device Font 17cpi"_s);
    EXPECT_EQ(plain.fontSize, 6);

    // Styling off: the preview keeps its own set-up.
    o.OptStyleInit = 0;
    // The value differs from the 1000 already applied, so a styling pass that ignored the switch
    // would show up as a changed margin.
    o.OptIspisMarginLeft = 1;
    common::sy_cont::ApplyFormStyle(&form);
    EXPECT_EQ(doc.marginLeft(), 1000);
}

// A print form on the window: one criteria panel, a document of one paragraph a build.
class SamplePrint : public PrintWindow
{
public:
    SamplePrint()
        : PrintWindow({.name = u"sample_print"_s, .caption = u"Ispis"_s}, u"IZV000001"_s)
    {
        auto *panel = new QWidget(this);
        panel->setObjectName(u"tabone_vsp"_s);
        panel->resize(300, 200);
        auto *ok = new QPushButton(u"&U redu"_s, this);
        auto *cancel = new QPushButton(u"&Odustani"_s, this);
        // The panel and both buttons have the window as parent, so Qt deletes them with it.
        attachCriteria(panel, ok, cancel);
    }
    int builds = 0;
    // One entry for each page begun: six digits for tool buttons 1 to 6, 1 meaning enabled, then a
    // colon and the status text at that moment.
    QStringList statesSeen;

protected:
    void onOk() override { build(); }
    void rebuildDocument() override { build(); }

private:
    // Switches to the preview, sets the margins and writes a one-paragraph document between
    // startDoc and endDoc. The toolbar state has to be caught from inside the build, since it is
    // enabled again by the time ok() returns; the pageBegin signal gives that chance.
    void build()
    {
        showPreview();
        ++builds;
        setUpPage({900, 1200, 720, 1200});
        ReportDocument &doc = document();
        QMetaObject::Connection c = connect(&doc, &ReportDocument::pageBegin, this, [this] {
            QStringList enabled;
            for (int i = 1; i <= 6; ++i)
                enabled << (toolButton(i)->isEnabled() ? u"1"_s : u"0"_s);
            statesSeen << enabled.join(QString()) + u':' + document().statusText();
        });
        doc.startDoc();
        doc.paragraph(u"Tekst"_s);
        doc.endDoc();
        // Without this, a second build would leave two lambdas connected and record its single
        // page twice.
        disconnect(c);
    }
};

TEST(PrintWindow, swaps_panel_and_preview_and_disables_the_toolbar_while_building)
{
    test::TestServices services;
    services.services().ScreenWidthPixels = 800;
    // Without styling the preview keeps its stored fonts (Courier New for the footer).
    services.services().options.OptStyleInit = 0;
    SamplePrint w;
    const QStringList texts{u"Zatvori"_s, u"Pohrani"_s,  u"Opcije"_s,
                            u"Tisak"_s,   u"Stranica"_s, QString()};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(w.toolButton(i)->text(), texts.at(i - 1));
    // One past the last button yields null, not an error.
    EXPECT_EQ(w.toolButton(7), nullptr);

    w.show();
    w.showCriteria();
    EXPECT_TRUE(w.criteriaShown());
    EXPECT_TRUE(w.preview()->isHidden());
    w.ok();
    EXPECT_EQ(w.builds, 1);
    EXPECT_FALSE(w.criteriaShown());
    EXPECT_FALSE(w.preview()->isHidden());
    ASSERT_EQ(w.statesSeen.size(), 1);
    // While the page is being built just the sixth button stays enabled, and the status line tells
    // the user that ESC interrupts.
    EXPECT_EQ(w.statesSeen.first(),
              u"000001:Kreiranje izvješća u toku! Pritisnite tipku ESC za prekid..."_s);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w.toolButton(i)->isEnabled()) << i;
    const ReportDocument &doc = w.document();
    EXPECT_EQ(doc.statusText(), QString());
    EXPECT_EQ(doc.marginLeft(), 900);
    EXPECT_EQ(doc.marginTop(), 1200);
    EXPECT_EQ(doc.zoom(), 75);
    EXPECT_EQ(doc.footer(), programLegalNotice());
    // The footer line prints at 8 points, the body at 10.
    ASSERT_EQ(doc.pageCount(), 1);
    // Guards the loop: without a footer element its footer checks would never run and the test
    // would pass having proved nothing.
    bool footerSeen = false;
    for (const ReportElement &e : doc.pages().front().elements) {
        if (e.region == ReportRegion::Footer) {
            footerSeen = true;
            EXPECT_EQ(e.font.pointSize, 8);
            EXPECT_EQ(e.font.family, u"Courier New"_s);
        } else if (e.kind == ReportElementKind::Text) {
            EXPECT_EQ(e.font.pointSize, 10);
        }
    }
    EXPECT_TRUE(footerSeen);

    // The zoom is set once; what the user picks afterwards survives the next build.
    w.document().setZoom(50);
    w.ok();
    EXPECT_EQ(w.builds, 2);
    EXPECT_EQ(doc.zoom(), 50);

    w.toolButton(3)->trigger(); // "Opcije"
    EXPECT_TRUE(w.criteriaShown());
    EXPECT_TRUE(w.preview()->isHidden());
    w.toolButton(1)->trigger(); // "Zatvori"
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
}

// What the PDF viewer was asked to open.
QStringList g_viewed;
// Stands in for the real viewer: it notes the path and reports success, so nothing opens on the
// machine running the test.
bool recordViewed(const QString &path)
{
    g_viewed << path;
    return true;
}

// The print saved through the window's own "Pohrani", as PDF and as RTF, into a folder on a
// full disk (over an earlier file) and into a read-only one: each time a Croatian message names
// the file and the reason, the earlier file keeps its bytes, no file appears where none was,
// and no viewer opens.
TEST(PrintWindow, a_print_saved_where_it_cannot_be_written_says_so_and_opens_no_viewer)
{
    test::TestServices services;
    services.services().ScreenWidthPixels = 800;
    const QDir home(services.programFolder());
    test::SmallDisk full(home.filePath(u"usb"_s));
    // A machine that cannot provide such a disk skips the test. Once the first disk works, failing
    // to get the read-only one counts as a real failure.
    if (!full.unavailable().isEmpty())
        GTEST_SKIP() << full.unavailable().toStdString();
    test::SmallDisk readOnly(home.filePath(u"cd"_s), 64, test::SmallDisk::Access::ReadOnly);
    ASSERT_TRUE(readOnly.unavailable().isEmpty()) << readOnly.unavailable().toStdString();
    const QString pdfOnFull = full.folder() + u"/ispis.pdf"_s;
    const QString rtfOnFull = full.folder() + u"/ispis.rtf"_s;
    // The earlier files must be written before fill() takes the remaining space; their bytes are
    // compared after each failed save.
    ASSERT_TRUE(core::writeFileAtomically(pdfOnFull, "%PDF stari"));
    ASSERT_TRUE(core::writeFileAtomically(rtfOnFull, "{\\rtf1 stari}"));
    ASSERT_TRUE(full.fill());
    g_viewed.clear();
    setPdfViewerOpener(&recordViewed);

    const QString diskFull = u"Na disku nema dovoljno slobodnog mjesta."_s;
    const QString noWriting = u"U mapu "_s + readOnly.folder() + u" nije dozvoljeno pisati."_s;
    const struct
    {
        QString file;
        bool rtf;
        QString reason;
        QByteArray before; // empty: no file
    } cases[] = {
        {pdfOnFull, false, diskFull, "%PDF stari"},
        {rtfOnFull, true, diskFull, "{\\rtf1 stari}"},
        {readOnly.folder() + u"/ispis.pdf"_s, false, noWriting, {}},
        {readOnly.folder() + u"/ispis.rtf"_s, true, noWriting, {}},
    };
    SamplePrint w;
    w.show();
    w.ok();
    ASSERT_EQ(w.document().pageCount(), 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Emptied for each case so that the prompts compared below come from this save alone.
        services.messages().shown.clear();
        // Set up before the button is triggered, because the save dialog is modal and holds up
        // trigger() until something answers it.
        const test::ModalDriver save([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            // Two of the targets already exist, and an overwrite question would be a further
            // dialog that nobody answers.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectNameFilter(c.rtf ? u"Rich Text Format (*.rtf)"_s
                                           : u"Adobe PDF Files (*.pdf)"_s);
            dialog->selectFile(c.file);
            // QFileDialog declares accept() as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        w.toolButton(2)->trigger(); // "Pohrani"
        EXPECT_TRUE(save.done());
        // Comparing the whole list demands exactly one message. For the first case it is the PDF
        // path inside the "cannot be written" sentence, a line break, then the disk-full reason.
        EXPECT_EQ(
            services.messages().prompts(),
            QStringList{u"Datoteku "_s + c.file + u" nije moguće zapisati!\r\n"_s + c.reason});
        if (c.before.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(c.file));
        else
            EXPECT_EQ(test::readFileBytes(c.file), c.before);
    }
    EXPECT_TRUE(g_viewed.isEmpty());
    // The opener outlives this test, so the recording function is taken out again.
    setPdfViewerOpener(nullptr);
    // A failed save must not leave a partial or temporary file beside the two originals; entryList
    // sorts by name, which fixes the order expected here.
    EXPECT_EQ(QDir(full.folder()).entryList(QDir::Files),
              (QStringList{u"ispis.pdf"_s, u"ispis.rtf"_s}));
}

} // namespace
