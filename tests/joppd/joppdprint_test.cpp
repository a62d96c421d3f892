/*
 * Checks printed JOPPD forms and the JOPPD summary by reading back the document model (pages,
 * tables, text boxes) that the print code fills. Tests store forms and page B rows, then either
 * drive the real window through its registered entry or draw straight onto a document, and compare
 * what landed on which page. The small search functions find tables and boxes by their exact text,
 * so a changed caption shows up as an empty result. The summary fixture builds on the print
 * fixture and adds units and persons for grouping and filtering. Window tests install their driver
 * before calling the entry, since their checks run inside the driver's callback while the window
 * is open.
 */
#include "joppdfixture.h"

#include <joppd/engine/formprint.h>
#include <joppd/engine/joppdforms.h>
#include <joppd/engine/summaryprint.h>
#include <joppd/forms/joppd_i_obr.h>
#include <joppd/forms/joppd_i_rek.h>
#include <joppd/forms/joppdentries.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportfonts.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportrender.h>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/entryregistry.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;
using report::ReportDocument;
using report::ReportTableRecord;
using test::ModalDriver;

namespace {

// The seven-row test finds the closing table of each page B by this text, which has to match the
// whole cell.
const QString Signature = u"(POTPIS I PEČAT OVLAŠTENE OSOBE OBVEZNIKA PODNOŠENJA)"_s;

// The lookup matches both object name and type, so a widget that exists under the name but has
// another class also gives null. The expectation records the name that failed, and the null still
// goes back to the caller.
template <typename W = QWidget> W *child(QWidget *w, const QString &name)
{
    // The template keyword is not needed here because w is a plain QWidget and does not depend on
    // W.
    auto *c = w->findChild<W *>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// Tables of the document on page `page` (0: any) that hold `text` in some cell.
std::vector<const ReportTableRecord *> tablesWith(const ReportDocument &doc, const QString &text,
                                                  int page = 0)
{
    std::vector<const ReportTableRecord *> out;
    for (const ReportTableRecord &t : doc.tables()) {
        // Page numbers start at 1, which leaves 0 free to mean no page filter.
        if (page && t.page != page)
            continue;
        bool found = false;
        // Cells are numbered from 1 in both directions. Both loops stop at the first match, so a
        // table holding the text twice is still returned once and the size checks count tables,
        // not cells.
        for (int r = 1; r <= t.rows && !found; ++r)
            for (int c = 1; c <= t.cols && !found; ++c)
                found = t.text(r, c) == text;
        // The result holds pointers to the document's own records. They are good only while that
        // document lives and nothing more is drawn on it.
        if (found)
            out.push_back(&t);
    }
    return out;
}

// Unlike the table search this returns copies, and it counts each box: a text printed in seven
// boxes gives seven entries, which the tests use to count printed values.
std::vector<report::ReportTextBoxRecord> boxesWith(const ReportDocument &doc, const QString &text)
{
    std::vector<report::ReportTextBoxRecord> out;
    for (const auto &b : doc.textBoxes())
        if (b.text == text)
            out.push_back(b);
    return out;
}

// Whether the table opens its page: nothing of the page's body stands above its first row.
bool opensPage(const ReportDocument &doc, const ReportTableRecord &table)
{
    // The table stores a page number counted from 1 while the page list is indexed from 0.
    const report::ReportPage &page = doc.pages().at(std::size_t(table.page - 1));
    // Stays unset until an element of the table is met, so a table that has no element on its page
    // is told apart from one whose top is at 0.
    std::optional<double> top;
    for (const report::ReportElement &e : page.elements)
        if (e.table == table.number)
            top = std::min(top.value_or(e.rect.y), e.rect.y);
    if (!top)
        return false;
    // Headers and footers are left out through the region check, because they may stand above the
    // table on any page. The slack of 1 keeps elements that share the table's top edge, apart from
    // rounding, from counting as above it.
    return std::none_of(page.elements.begin(), page.elements.end(), [&](const auto &e) {
        // The smaller of y and y + height is the upper edge even when the height is negative: y
        // 500 with height -200 reaches up to 300.
        return e.region == report::ReportRegion::Body && e.table != table.number &&
               std::min(e.rect.y, e.rect.y + e.rect.height) < *top - 1;
    });
}

// Judges by the measured page size and not by an orientation setting, so it shows what each single
// page really got. A square page counts as portrait.
bool landscape(const ReportDocument &doc, int page)
{
    const report::ReportPage &p = doc.pages().at(std::size_t(page - 1));
    return p.width > p.height;
}

QString pdfText(const QString &path)
{
    // Needs the pdftotext program on the path. The last argument "-" sends the text to standard
    // output instead of a file next to the PDF.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    // A program that is absent, fails or runs longer than 30 seconds gives an empty string, so the
    // caller's checks for expected text fail rather than the helper itself.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class JoppdPrintTest : public test::JoppdTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, and it may skip or fail. Returning from its SetUp does not
        // stop this one, hence the check before tables are made and entries installed.
        test::JoppdTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE300", "TABLE321", "TABLE329"});
        installJoppdEntries();
    }

    // A page B row with an OIB, a person and its amounts; hours and pay as given.
    void addPageB(const QString &ident, int position, const QString &oib, int person = 0,
                  double hours = 8, double pay = 100, int year = Year)
    {
        // The table name carries the business year. The bound values follow the order of the
        // question marks; the literals between them are the same for all rows. Receipts are always
        // 100, so only the pay and the hours vary between rows, and the name takes the last two
        // digits of the OIB, as in "Ime 11".
        run(u"INSERT INTO JOPPDPOBR%1 (JOPPDPOBR_IDENT, JOPPDPOBR_POZ, JOPPDPOBR_OIBDJE, "
            u"JOPPDPOBR_NAZDJE, JOPPDPOBR_SIFDJE, JOPPDPOBR_RAZRADOD, JOPPDPOBR_SATIRADA, "
            u"JOPPDPOBR_PRIMITAK, JOPPDPOBR_PLACA, JOPPDPOBR_IZNNPR, JOPPDPOBR_OZNNPR, "
            u"JOPPDPOBR_OZNNIO, JOPPDPOBR_OZNSPO) VALUES (?, ?, ?, ?, ?, ?, ?, 100, ?, 50, '17', "
            u"'1', '0001')"_s.arg(year),
            {ident, position, oib, u"Ime "_s + oib.right(2), person, QDate(2024, 3, 1), hours,
             pay});
    }

    // A form dated `date` with the count of rows `brredaka` as stored in its header.
    void addCountedForm(const QString &ident, const QDate &date, const QString &brredaka)
    {
        // The sixth character of the identifier is the kind of report: "240611" gives "1" and
        // "240313" would give "3". The update below names the 2024 table outright, so forms of
        // another year can't be made through this method.
        addForm(ident, date, ident.mid(5, 1));
        run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_BRREDAKA = ? WHERE JOPPDZOBR_IDENT = ?"_s,
            {brredaka, ident});
    }

    // Runs the form print entry and, in its window, builds the document in `mode`.
    void printThroughForm(const QString &ident, int passedMode, int mode,
                          const std::function<void(joppd_i_obr *)> &check)
    {
        // The driver must exist before the entry is called, because its callback is what operates
        // the window and finally closes it. The lambda captures by reference, which holds since
        // the driver doesn't outlive this call.
        const ModalDriver driver(u"joppd_i_obr"_s, [&](QWidget *w) {
            auto *form = static_cast<joppd_i_obr *>(w);
            EXPECT_EQ(w->windowTitle(), u"Obrazac JOPPD - ispis"_s);
            EXPECT_TRUE(form->criteriaShown());
            EXPECT_EQ(child<QLineEdit>(w, u"tdbt_krit_ident"_s)->text(), ident);
            auto *modes = child<QComboBox>(w, u"cbox_krit_ispis"_s);
            // The mode handed to the entry must be preselected. Only then is the box moved to the
            // mode under test, so the two parameters check two separate things.
            EXPECT_EQ(modes->currentIndex(), passedMode);
            EXPECT_FALSE(child<QComboBox>(w, u"cbox_tip_ident"_s)->isEnabled());
            modes->setCurrentIndex(mode);
            QTest::mouseClick(child<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
            EXPECT_FALSE(form->criteriaShown());
            // Runs after the button has built the document and before the window is closed; the
            // form and its document must not be kept beyond this call.
            check(form);
            form->toolButton(1)->trigger();
        });
        core::EntryRegistry::instance().call({u"joppd_i_obr.Form_Init"_s, {ident, passedMode}});
        // Without this a window that never opened would let the test pass, as none of the checks
        // in the callback would have run.
        EXPECT_TRUE(driver.done());
    }

    // Draws the form print of `ident` straight on a document.
    void draw(ReportDocument &doc, const QString &ident, FormPrintMode mode, int year = Year)
    {
        // Page setup comes before startDoc and the drawing stays between startDoc and endDoc. The
        // direct route starts in portrait, so landscape pages B come from the drawing code itself.
        doc.setMarginLeft(720);
        doc.setMarginRight(720);
        doc.setMarginTop(720);
        doc.setMarginBottom(0);
        doc.setOrientation(report::ReportOrientation::Portrait);
        doc.startDoc();
        EXPECT_TRUE(drawFormPrint(doc, db(), year, ident, mode).ok());
        doc.endDoc();
    }

    // The documents drawn directly are built on this measurer. As a fixture member it outlives the
    // documents, which are local to the test bodies.
    report::ReportFontMeasurer m_measurer;
};

TEST_P(JoppdPrintTest, seven_rows_give_pages_b_of_three_counted_from_the_rows_read)
{
    // The stored count of 4 is deliberately wrong for the seven rows added next. Three rows fit a
    // page B, so 4 would give two pages, while the seven rows read give three.
    addCountedForm(u"240611"_s, QDate(2024, 3, 1), u"4"_s);
    // Row 2 differs from the others: 7.6 hours must print as 8, and pay of 0 must print as 0,00.
    // The appended digit gives each row its own eleven-digit OIB.
    for (int i = 1; i <= 7; ++i)
        addPageB(u"240611"_s, i, u"1234567890"_s + QString::number(i), 0, i == 2 ? 7.6 : 8,
                 i == 2 ? 0 : 100);
    printThroughForm(u"240611"_s, 0, 0, [](joppd_i_obr *form) {
        const ReportDocument &doc = form->document();
        // Two portrait pages A plus three landscape pages B. This is an assertion and not an
        // expectation, because the loops below index pages up to 5.
        ASSERT_EQ(doc.pageCount(), 5);
        EXPECT_FALSE(landscape(doc, 1));
        EXPECT_FALSE(landscape(doc, 2));
        for (int p = 3; p <= 5; ++p) {
            EXPECT_TRUE(landscape(doc, p)) << p;
            const QString number = u"IV. Redni broj stranice: %1/3"_s.arg(p - 2);
            const auto header = tablesWith(doc, number, p);
            ASSERT_EQ(header.size(), 1u) << number.toStdString();
            EXPECT_EQ(header[0]->text(1, 6), u"- stranica B -"_s);
        }
        // Pages 1 and 2 of B end with the stamp line, the last with "M.P. " and its line.
        for (int p = 3; p <= 4; ++p) {
            const auto closing = tablesWith(doc, Signature, p);
            ASSERT_EQ(closing.size(), 1u) << p;
            EXPECT_EQ(closing[0]->text(1, 2), QString(60, u'_'));
            EXPECT_EQ(closing[0]->text(2, 1), u"M.P."_s);
        }
        const auto last = tablesWith(doc, Signature, 5);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0]->text(1, 3), u"M.P. "_s + QString(40, u'_'));
        // Rows 1-3, 4-6 and 7 on their pages.
        for (const auto &[row, page] : {std::pair{1, 3}, {3, 3}, {4, 4}, {6, 4}, {7, 5}}) {
            const auto boxes = boxesWith(doc, QString::number(row) + u'.');
            ASSERT_EQ(boxes.size(), 1u) << row;
            EXPECT_EQ(boxes[0].page, page) << row;
        }
        // Page B prints a zero amount and rounds the hours.
        EXPECT_FALSE(boxesWith(doc, u"0,00"_s).empty());
        // Six rows with 8 hours and the one with 7.6 rounded up make seven boxes.
        EXPECT_EQ(boxesWith(doc, u"8"_s).size(), 7u);

        // The same document is also written as a PDF and read back as text, which proves that the
        // numbering reaches the output and not just the model. The directory removes itself at the
        // end of the lambda.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"IZV300557.pdf"_s);
        ASSERT_TRUE(report::writeReportPdf(doc, pdf));
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(u"IV. Redni broj stranice: 2/3"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"OBRAZAC JOPPD"_s));
        // The stored count of 4 must not turn up as a total anywhere in the printed text.
        EXPECT_FALSE(text.contains(u"/4"_s));
    });
}

TEST_P(JoppdPrintTest, modes_choose_the_pages_and_a_missing_form_prints_nothing)
{
    // The first form has one row but an empty count, the second claims 3 rows but has none. The
    // pages must follow the rows in both cases.
    addCountedForm(u"240611"_s, QDate(2024, 3, 1), u""_s);
    addPageB(u"240611"_s, 1, u"12345678901"_s);
    addCountedForm(u"240621"_s, QDate(2024, 3, 2), u"3"_s);
    struct Case
    {
        QString ident;
        int mode;
        std::vector<bool> pages; // landscape per page
        int tables;              // -1: any number
    };
    // Mode 0 prints both parts, 1 page A alone and 2 pages B alone. With no rows, mode 0 still
    // gives the two pages A, whereas mode 2 leaves one blank portrait page. A form that doesn't
    // exist gives the same blank page even in mode 0.
    for (const Case &c :
         {Case{u"240611"_s, 1, {false, false}, -1}, Case{u"240611"_s, 2, {true}, -1},
          Case{u"240621"_s, 0, {false, false}, -1}, Case{u"240621"_s, 2, {false}, 0},
          Case{u"999991"_s, 0, {false}, 0}}) {
        printThroughForm(c.ident, 0, c.mode, [&](joppd_i_obr *form) {
            const ReportDocument &doc = form->document();
            std::vector<bool> pages;
            for (int p = 1; p <= doc.pageCount(); ++p)
                pages.push_back(landscape(doc, p));
            EXPECT_EQ(pages, c.pages) << c.ident.toStdString() << " mode " << c.mode;
            // With a table count of 0 the page has to be blank, so text boxes are ruled out as
            // well.
            if (c.tables >= 0) {
                EXPECT_EQ(int(doc.tables().size()), c.tables);
                EXPECT_TRUE(doc.textBoxes().empty());
            }
        });
    }
    // A form without a count still numbers its one page B 1/1.
    ReportDocument doc(m_measurer);
    draw(doc, u"240611"_s, FormPrintMode::PagesB);
    EXPECT_EQ(tablesWith(doc, u"IV. Redni broj stranice: 1/1"_s).size(), 1u);
}

TEST_P(JoppdPrintTest, page_a_layout_follows_the_form_date)
{
    const QString v6 = u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po "
                       u"osnovi dohotka od kamata"_s;
    const QString vi23 = u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju "
                         u"individualne kapitalizirane štednje po osnovi poduzetničke plaće"_s;
    const QString vi25 = u"Ukupan iznos dodatnog doprinosa za mirovinsko osiguranje na temelju "
                         u"individualne kapitalizirane štednje za staž osiguranja koji se računa "
                         u"s povećanim trajanjem"_s;
    struct Case
    {
        QString ident;
        QDate date;
        bool rows2015;
        int vi23Page;
        bool ix;
    };
    // The dates sit on both sides of the two switches: 1 January 2015 brings the V.6 row and moves
    // the page break, 28 February 2015 brings section IX and the new hours columns. A form with no
    // date gets the oldest layout. All are stored in the 2024 tables, so it is the form's date and
    // not the business year that decides.
    const Case cases[] = {
        {u"243651"_s, QDate(2014, 12, 31), false, 1, false},
        {u"240011"_s, QDate(2015, 1, 1), true, 2, false},
        {u"240581"_s, QDate(2015, 2, 27), true, 2, false},
        {u"240591"_s, QDate(2015, 2, 28), true, 2, true},
        {u"240601"_s, QDate(), false, 1, false},
    };
    for (const Case &c : cases) {
        addCountedForm(c.ident, c.date, u"1"_s);
        addPageB(c.ident, 1, u"12345678901"_s);
        ReportDocument doc(m_measurer);
        draw(doc, c.ident, FormPrintMode::Both);
        const std::string at = c.ident.toStdString();
        // Each layout must come to two pages A and one page B, whatever rows the date adds or
        // removes.
        ASSERT_EQ(doc.pageCount(), 3) << at;
        EXPECT_EQ(tablesWith(doc, v6).size(), c.rows2015 ? 1u : 0u) << at;
        const auto vi2 = tablesWith(doc, vi23);
        ASSERT_EQ(vi2.size(), 1u) << at;
        EXPECT_EQ(vi2[0]->page, c.vi23Page) << at;
        // Page A breaks before VI.2. "3." from 2015 and before VI.2. "5." earlier.
        const auto vi5 = tablesWith(doc, vi25);
        ASSERT_EQ(vi5.size(), 1u) << at;
        EXPECT_EQ(vi5[0]->page, 2) << at;
        // Checks both directions: the expected table starts its page, and the other candidate does
        // not. For 2014 the VI.2 "3." row stays on page 1 and "5." opens page 2; from 2015 "3."
        // opens page 2 and "5." follows below it.
        EXPECT_TRUE(opensPage(doc, c.rows2015 ? *vi2[0] : *vi5[0])) << at;
        EXPECT_FALSE(opensPage(doc, c.rows2015 ? *vi5[0] : *vi2[0])) << at;
        EXPECT_EQ(tablesWith(doc, u"IX."_s).size(), c.ix ? 1u : 0u) << at;
        // Before the hours not worked one box covers columns 7 and 8.
        const auto both = boxesWith(doc, u"10. Sati rada"_s);
        const auto notWorked =
            boxesWith(doc, u"10.0. Ukupni neodrađeni sati rada (10.-odrađeni sati rada)"_s);
        EXPECT_EQ(both.size(), c.ix ? 0u : 1u) << at;
        EXPECT_EQ(notWorked.size(), c.ix ? 1u : 0u) << at;
        const auto from = boxesWith(doc, u"10.1. Razdoblje obračuna od"_s);
        ASSERT_EQ(from.size(), 1u);
        // In the older header the hours box starts at column 7 and is as wide as two columns,
        // measured against the box "10.1." beneath it. In the newer one the two hours boxes stand
        // apart, each aligned with its own period box.
        if (!both.empty()) {
            EXPECT_NEAR(both[0].rect.width, 2 * from[0].rect.width, 1) << at;
            EXPECT_NEAR(both[0].rect.x, from[0].rect.x, 1) << at;
        } else {
            const auto to = boxesWith(doc, u"10.2. Razdoblje obračuna do"_s);
            const auto worked =
                boxesWith(doc, u"10. Ukupni sati rada prema kojima se radi obračun"_s);
            ASSERT_EQ(to.size(), 1u);
            ASSERT_EQ(worked.size(), 1u);
            EXPECT_NEAR(notWorked[0].rect.x, to[0].rect.x, 1) << at;
            EXPECT_NEAR(worked[0].rect.x, from[0].rect.x, 1) << at;
            EXPECT_GT(to[0].rect.x, from[0].rect.x) << at;
        }
    }
}

TEST_P(JoppdPrintTest, page_a_leaves_zero_empty_and_keeps_address_separators)
{
    addCountedForm(u"240611"_s, QDate(2024, 3, 1), u"1"_s);
    // No condition is needed, as this test works with the one form added above.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PORPRI_P1 = 0, JOPPDZOBR_PODIZV_NAZ = 'Firma', "
        u"JOPPDZOBR_OBVPLA_ULC = 'Ilica 1', JOPPDZOBR_OBVPLA_PTT = '10000', "
        u"JOPPDZOBR_OBVPLA_MJE = 'Zagreb'"_s);
    ReportDocument doc(m_measurer);
    draw(doc, u"240611"_s, FormPrintMode::PageA);
    const auto iii = tablesWith(doc, u"III.1. PODNOSITELJU IZVJEŠĆA"_s);
    ASSERT_EQ(iii.size(), 1u);
    // Name parts are joined with spaces even when they are empty, so a company name alone keeps
    // two trailing spaces.
    EXPECT_EQ(iii[0]->text(2, 3), u"Firma  "_s);
    // The address is built as street, comma and space, postcode, space, place. With all parts
    // empty, ", " and " " remain, which gives a comma and two spaces; the next check shows the
    // same pattern filled in.
    EXPECT_EQ(iii[0]->text(3, 3), u",  "_s);
    EXPECT_EQ(iii[0]->text(3, 4), u"Ilica 1, 10000 Zagreb"_s);
    EXPECT_EQ(iii[0]->cell(6, 4).fill, 0xE1E1E1);
    // A fill of -1 means that the cell has no background, unlike the grey neighbour checked above.
    EXPECT_EQ(iii[0]->cell(6, 3).fill, -1);
    const auto v1 = tablesWith(doc, u"1.1."_s);
    ASSERT_EQ(v1.size(), 1u);
    EXPECT_EQ(v1[0]->text(1, 3), u"12,50"_s);
    EXPECT_EQ(v1[0]->rows, 3);
    const auto total = tablesWith(doc, u"Ukupan iznos predujma poreza na dohodak i prireza "
                                       u"porezu na dohodak po osnovi nesamostalnog rada "
                                       u"(1.1.+1.2.)"_s);
    ASSERT_EQ(total.size(), 1u);
    // The zero set above prints as an empty cell on page A, in contrast to page B, where a zero
    // prints as 0,00.
    EXPECT_EQ(total[0]->text(1, 3), QString());
    // Using at() makes a missing title table throw and fail the test instead of reading past the
    // end of an empty list.
    EXPECT_EQ(tablesWith(doc, u"OBRAZAC JOPPD"_s).at(0)->cell(1, 2).fontSize, 14);
}

TEST_P(JoppdPrintTest, page_b_captions_of_boxes_72_and_129_follow_the_business_year)
{
    // The 2023 tables have to be created before the inserts. The header is written by hand because
    // addCountedForm works on the 2024 table.
    ASSERT_TRUE(ensureYearTables(db(), 2023).ok());
    run(u"INSERT INTO JOPPDZOBR2023 (JOPPDZOBR_IDENT, JOPPDZOBR_DAT, JOPPDZOBR_BRREDAKA) "
        u"VALUES ('230611', ?, '1')"_s,
        {QDate(2023, 3, 2)});
    addPageB(u"230611"_s, 1, u"12345678901"_s, 0, 8, 100, 2023);
    addCountedForm(u"240611"_s, QDate(2024, 3, 1), u"1"_s);
    addPageB(u"240611"_s, 1, u"12345678901"_s);
    const QString later = u"7.2. Oznaka načina umanjenja mjesečne osnovice za obračun dop. za MO "
                          u"na temelju gen. solidarnosti"_s;
    const QString earlier =
        u"7.2. Obveza posebnog doprinosa za poticanje zapošljavanja osoba s invaliditetom"_s;
    ReportDocument d2024(m_measurer);
    draw(d2024, u"240611"_s, FormPrintMode::PagesB);
    // Each caption is checked for presence and the 2023 one also for absence, so a print showing
    // both at once would fail for 2024.
    EXPECT_EQ(boxesWith(d2024, later).size(), 1u);
    EXPECT_TRUE(boxesWith(d2024, earlier).empty());
    ReportDocument d2023(m_measurer);
    draw(d2023, u"230611"_s, FormPrintMode::PagesB, 2023);
    EXPECT_EQ(boxesWith(d2023, earlier).size(), 1u);
    EXPECT_EQ(
        boxesWith(d2023, u"12.9. Poseban doprinos za zapošljavanje osoba s invaliditetom"_s).size(),
        1u);
    // Column 1's header reads upwards across both header rows.
    const auto first = boxesWith(d2023, u"1. Redni broj"_s);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].angle, 900);
    EXPECT_EQ(first[0].rect.height, 2160);
    EXPECT_EQ(first[0].fill, 0xDDDDDD);
}

// ---- the summary

class JoppdSummaryTest : public JoppdPrintTest
{
protected:
    void SetUp() override
    {
        JoppdPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Person 5 belongs to unit 01 and has an address, person 6 belongs to unit 02, which gets
        // no name here, and person 9 exists only in ODTOSO. The filter tests depend on these
        // differences.
        run(u"INSERT INTO ODTJED (ODTJED_SIF, ODTJED_NAZ) VALUES ('01', 'Uprava')"_s);
        run(u"INSERT INTO ODTDJE (ODTDJE_SIF, ODTDJE_IME, ODTDJE_PRE, ODTDJE_OIB, ODTDJE_JED, "
            u"ODTDJE_ULI, ODTDJE_MJE) VALUES (5, 'Ana', 'Horvat', '11111111111', '01', "
            u"'Ilica 5', 'Zagreb')"_s);
        run(u"INSERT INTO ODTDJE (ODTDJE_SIF, ODTDJE_IME, ODTDJE_PRE, ODTDJE_OIB, ODTDJE_JED) "
            u"VALUES (6, 'Ivo', 'Kos', '22222222222', '02')"_s);
        run(u"INSERT INTO ODTOSO (ODTDJE_SIF, ODTDJE_IME, ODTDJE_PRE, ODTDJE_OIB) "
            u"VALUES (9, 'Vanjski', 'Suradnik', '99999999999')"_s);
    }

    // Opens the summary, lets `fill` set the criteria, presses "U redu" and hands the form on.
    // With `byKey`, F5 (on its release) stands for the button.
    void summary(const std::function<void(joppd_i_rek *)> &fill,
                 const std::function<void(joppd_i_rek *)> &check, bool byKey = false)
    {
        const ModalDriver driver(u"joppd_i_rek"_s, [&](QWidget *w) {
            auto *form = static_cast<joppd_i_rek *>(w);
            // Makes the form the active window, so that keyboard focus can be checked afterwards;
            // Qt reports a focus widget only within the active window.
            QApplication::setActiveWindow(form);
            fill(form);
            if (byKey) {
                // The first press alone must leave the rows empty. The click that follows sends
                // another press and then the release, and it is the release that builds the
                // summary.
                QTest::keyPress(form, Qt::Key_F5);
                EXPECT_TRUE(form->rows().empty()) << "the press alone makes nothing";
                QTest::keyClick(form, Qt::Key_F5);
            } else {
                QTest::mouseClick(child<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
            }
            check(form);
            form->toolButton(1)->trigger();
        });
        core::EntryRegistry::instance().call({u"joppd_i_rek.Form_Init"_s, {}});
        EXPECT_TRUE(driver.done());
    }

    static void setType(QWidget *w, const QString &combo, int index)
    {
        child<QComboBox>(w, combo)->setCurrentIndex(index);
    }

    // Gives each collected row as identifier and position, such as "240011/2", in the order of the
    // form's rows, so one comparison checks both selection and sorting.
    static QStringList idents(const joppd_i_rek *form)
    {
        QStringList out;
        for (const SummaryRow &r : form->rows())
            out << r.text(u"IDENT"_s) + u'/' + r.text(u"POZ"_s);
        return out;
    }
};

TEST_P(JoppdSummaryTest, period_groups_totals_and_an_empty_summary)
{
    // The dates are the first and last day of January and the first of February, so January must
    // include both its ends and leave out the third form.
    addForm(u"240011"_s, QDate(2024, 1, 1), u"1"_s);
    addForm(u"240313"_s, QDate(2024, 1, 31), u"3"_s);
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addPageB(u"240011"_s, 1, u"22222222222"_s, 6);
    addPageB(u"240011"_s, 2, u"11111111111"_s, 5);
    addPageB(u"240313"_s, 1, u"11111111111"_s, 5);
    addPageB(u"240321"_s, 1, u"11111111111"_s, 5);

    summary(
        [](joppd_i_rek *w) {
            auto *period = child<QComboBox>(w, u"cbox_raz_tip"_s);
            EXPECT_EQ(period->itemText(2), u"02/2024"_s);
            // Choosing February must fill both date fields, with 29 as the last day in a leap
            // year. January is chosen afterwards and is the period the summary really uses.
            period->setCurrentIndex(2);
            EXPECT_EQ(child<common::DateInput>(w, u"tdbd_krit_raz_od"_s)->date(),
                      QDate(2024, 2, 1));
            EXPECT_EQ(child<common::DateInput>(w, u"tdbd_krit_raz_do"_s)->date(),
                      QDate(2024, 2, 29));
            period->setCurrentIndex(1);
        },
        [](joppd_i_rek *w) {
            // Both rows of person 5 come before the row of person 6, although that one was stored
            // first. Within a person the order goes by identifier.
            EXPECT_EQ(idents(w), (QStringList{u"240011/2"_s, u"240313/1"_s, u"240011/1"_s}));
            const ReportDocument &doc = w->document();
            EXPECT_TRUE(landscape(doc, 1));
            EXPECT_EQ(doc.marginLeft(), 360);
            EXPECT_TRUE(doc.header().contains(u"Stranica: %d"_s));
            EXPECT_TRUE(doc.footer().startsWith(u"IZV300855|"_s));
            // Two recipients, each with its table, closed by "Ukupno"; one grand total.
            const auto recipients = tablesWith(doc, u"Ime i prezime"_s);
            ASSERT_EQ(recipients.size(), 2u);
            EXPECT_EQ(recipients[0]->text(2, 1), u"11111111111"_s);
            EXPECT_EQ(recipients[0]->text(2, 2), u"5"_s);
            EXPECT_EQ(recipients[0]->text(2, 4), u"Ilica 5"_s);
            EXPECT_EQ(recipients[0]->cell(1, 1).fill, 0xE1E1E1);
            EXPECT_EQ(recipients[0]->border, int(report::ReportBorderBoxColumns));
            EXPECT_EQ(boxesWith(doc, u"Ukupno"_s).size(), 2u);
            const auto grand = boxesWith(doc, u"Sveukupno"_s);
            ASSERT_EQ(grand.size(), 1u);
            EXPECT_EQ(grand[0].fill, 0xDDDDDD);
            // The group of two rows sums 200,00; the document 300,00 and 24 hours.
            EXPECT_FALSE(boxesWith(doc, u"200,00"_s).empty());
            EXPECT_FALSE(boxesWith(doc, u"300,00"_s).empty());
            EXPECT_EQ(boxesWith(doc, u"24"_s).size(), 1u);
            const auto criteria = tablesWith(doc, u"Za razdoblje"_s);
            ASSERT_EQ(criteria.size(), 1u);
            EXPECT_EQ(criteria[0]->text(3, 2), u"01.01.2024 - 31.01.2024"_s);
            EXPECT_EQ(criteria[0]->text(1, 2), u"SVE"_s);
        });

    // F5 makes the same summary as the button.
    summary([](joppd_i_rek *w) { child<QComboBox>(w, u"cbox_raz_tip"_s)->setCurrentIndex(1); },
            [](joppd_i_rek *w) {
                EXPECT_EQ(idents(w), (QStringList{u"240011/2"_s, u"240313/1"_s, u"240011/1"_s}));
            },
            true);

    // Nothing in the period: title, criteria, band and a grand total of zeros.
    summary(
        [](joppd_i_rek *w) {
            child<common::DateInput>(w, u"tdbd_krit_raz_od"_s)->setDate(QDate(2024, 6, 1));
            // The end lies before the start, so no form date can fall within the period.
            child<common::DateInput>(w, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 5, 1));
        },
        [](joppd_i_rek *w) {
            EXPECT_TRUE(w->rows().empty());
            const ReportDocument &doc = w->document();
            EXPECT_EQ(tablesWith(doc, u"Rekapitulacija JOPPD obrazaca"_s).size(), 1u);
            EXPECT_EQ(tablesWith(doc, u"Za oznaku načina isplate"_s).size(), 1u);
            EXPECT_EQ(boxesWith(doc, u"Oznaka izvješća"_s).size(), 1u);
            EXPECT_EQ(boxesWith(doc, u"7.2. Oznaka načina umanjenja mjesečne osnovice za "
                                     u"obračun dop. za MO na temelju gen. solidarnosti"_s)
                          .size(),
                      1u);
            EXPECT_EQ(boxesWith(doc, u"Sveukupno"_s).size(), 1u);
            // Hours print as a whole number and the amounts with two decimals, so an empty grand
            // total has one "0" and 21 times "0,00".
            EXPECT_EQ(boxesWith(doc, u"0"_s).size(), 1u);
            EXPECT_EQ(boxesWith(doc, u"0,00"_s).size(), 21u);
            EXPECT_TRUE(boxesWith(doc, u"Ukupno"_s).empty());
        });
}

TEST_P(JoppdSummaryTest, filters_by_unit_person_and_kind)
{
    addForm(u"240011"_s, QDate(2024, 1, 1), u"1"_s);
    addForm(u"240013"_s, QDate(2024, 1, 1), u"3"_s);
    addPageB(u"240011"_s, 1, u"11111111111"_s, 5); // unit 01
    addPageB(u"240011"_s, 2, u"22222222222"_s, 6); // unit 02
    addPageB(u"240011"_s, 3, u"33333333333"_s, 7); // not in ODTDJE
    addPageB(u"240013"_s, 1, u"11111111111"_s, 5);
    const auto january = [](QWidget *w) { setType(w, u"cbox_raz_tip"_s, 1); };

    summary(
        [&](joppd_i_rek *w) {
            january(w);
            setType(w, u"cbox_jed_tip"_s, 1);
            child<QLineEdit>(w, u"tdbt_krit_jed"_s)->setText(u"01"_s);
        },
        [](joppd_i_rek *w) {
            // The row of person 7 stays in although the filter asks for unit 01: someone without a
            // record in ODTDJE isn't dropped by the unit filter. Person 6, recorded under unit 02,
            // is.
            EXPECT_EQ(idents(w), (QStringList{u"240011/1"_s, u"240013/1"_s, u"240011/3"_s}));
            const auto criteria = tablesWith(w->document(), u"Za radnu jedinicu"_s);
            ASSERT_EQ(criteria.size(), 1u);
            EXPECT_EQ(criteria[0]->text(1, 2), u"01 - Uprava"_s);
        });
    summary(
        [&](joppd_i_rek *w) {
            january(w);
            setType(w, u"cbox_vrsizv_tip"_s, 1);
            // The list index is not the kind itself: index 2 selects kind 3, as the criteria table
            // confirms.
            child<QComboBox>(w, u"cbox_krit_vrsizv"_s)->setCurrentIndex(2);
        },
        [](joppd_i_rek *w) {
            EXPECT_EQ(idents(w), QStringList{u"240013/1"_s});
            EXPECT_EQ(tablesWith(w->document(), u"Za vrstu izvješća"_s).at(0)->text(4, 2),
                      u"3 - dodatak izvornom izvješću"_s);
        });
    summary(
        [&](joppd_i_rek *w) {
            january(w);
            setType(w, u"cbox_dje_tip"_s, 1);
            EXPECT_EQ(child<common::NumberInput>(w, u"tdbn_krit_dje"_s)->text(), u"1"_s);
            child<common::NumberInput>(w, u"tdbn_krit_dje"_s)->setValue(core::Decimal::fromInt(6));
        },
        [](joppd_i_rek *w) {
            EXPECT_EQ(idents(w), QStringList{u"240011/2"_s});
            // The criteria table has a fixed row for each criterion: 1 unit, 2 person, 3 period, 4
            // kind of report.
            EXPECT_EQ(tablesWith(w->document(), u"Za radnika"_s).at(0)->text(2, 2),
                      u"6 - Ivo Kos"_s);
        });

    // A person found only among the others is refused and nothing is collected.
    summary(
        [&](joppd_i_rek *w) {
            setType(w, u"cbox_dje_tip"_s, 1);
            child<common::NumberInput>(w, u"tdbn_krit_dje"_s)->setValue(core::Decimal::fromInt(9));
        },
        [this](joppd_i_rek *w) {
            // After the refusal the window still shows the criteria, no document has been started
            // and the focus is back in the field to be corrected.
            EXPECT_TRUE(w->criteriaShown());
            EXPECT_EQ(w->document().pageCount(), 0);
            EXPECT_TRUE(prompts().join(u'\n').contains(
                u"Šifra djelatnika ne postoji u matičnim podacima!"_s));
            EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget *>(u"tdbn_krit_dje"_s));
        });
    summary([](joppd_i_rek *w) { child<common::DateInput>(w, u"tdbd_krit_raz_do"_s)->clear(); },
            [this](joppd_i_rek *w) {
                EXPECT_TRUE(w->criteriaShown());
                EXPECT_TRUE(prompts().join(u'\n').contains(u"Datum mora biti popunjen!"_s));
            });
}

TEST_P(JoppdSummaryTest, a_user_without_the_read_right_gets_no_window)
{
    services().services().user.SessionUserType = 1;
    services().services().user.SessionUserCanRead = 0;
    // Should a window open after all, the callback rejects it, so the test fails on the check
    // below instead of waiting in an open window.
    ModalDriver never(u"joppd_i_rek"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    core::EntryRegistry::instance().call({u"joppd_i_rek.Form_Init"_s, {}});
    EXPECT_FALSE(never.stop());
    EXPECT_TRUE(prompts().join(u'\n').contains(u" nema pravo pristupa!"_s))
        << prompts().join(u'\n').toStdString();
}

TEST_P(JoppdSummaryTest, a_company_database_lost_while_open_is_reported_not_printed_empty)
{
    addCountedForm(u"240611"_s, QDate(2024, 3, 1), u"1"_s);
    addPageB(u"240611"_s, 1, u"12345678901"_s, 5);
    const QString shown = u"Otvaranje baze podataka nije uspjelo!"_s;
    std::unique_ptr<core::SyLibClsDataBase> away;
    // Must be a reference to the pointer held by the services, since moving it out is what makes
    // the database disappear for the form.
    auto &company = services().services().CompanyDatabase;
    printThroughForm(u"240611"_s, 0, 0, [&](joppd_i_obr *form) {
        EXPECT_FALSE(form->document().textBoxes().empty());
        // Clears earlier messages so that the comparison below proves the error was shown exactly
        // once and nothing else was.
        services().messages().shown.clear();
        // The first print worked, so the criteria are brought back to build the document again in
        // the same window, this time without the database.
        form->showCriteria();
        away = std::move(company);
        QTest::mouseClick(child<QPushButton>(form, u"cmdb_uredu"_s), Qt::LeftButton);
        // Put back straight after the click, before the checks, so the rest of the test and the
        // fixture find the database again. The summary part below does the same at the start of
        // its check.
        company = std::move(away);
        EXPECT_EQ(prompts(), QStringList{shown});
        EXPECT_EQ(form->document().pageCount(), 1);
        EXPECT_TRUE(form->document().tables().empty());
    });
    summary(
        [&](joppd_i_rek *w) {
            setType(w, u"cbox_raz_tip"_s, 1);
            services().messages().shown.clear();
            away = std::move(company);
        },
        [&](joppd_i_rek *w) {
            company = std::move(away);
            EXPECT_EQ(prompts(), QStringList{shown});
            EXPECT_TRUE(w->rows().empty());
        });
    const QByteArray log = test::readFileBytes(services().services().ErrorLog->LogFile());
    // One log entry for the form print and one for the summary.
    EXPECT_EQ(log.count("Nije otvorena baza podataka firme."), 2) << log.toStdString();
}

TEST(JoppdSummary, month_entries_end_on_the_month_s_last_day)
{
    // A leap year, a common year and December, where the month's end must not be spoiled by the
    // step into the next year. The page counts show three rows to a page, rounded up: 7 rows need
    // 3 pages and 0 rows none.
    EXPECT_EQ(summaryMonth(2024, 2), std::pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(summaryMonth(2023, 2), std::pair(QDate(2023, 2, 1), QDate(2023, 2, 28)));
    EXPECT_EQ(summaryMonth(2023, 12).second, QDate(2023, 12, 31));
    EXPECT_EQ(pagesBFor(0), 0);
    EXPECT_EQ(pagesBFor(3), 1);
    EXPECT_EQ(pagesBFor(7), 3);
}

// Parameterised tests run only for suites that are instantiated, and a derived fixture doesn't
// take over its parent's tests, so each of the two needs its own line.
ZORVU_ENGINE_TESTS(JoppdPrintTest);
ZORVU_ENGINE_TESTS(JoppdSummaryTest);

} // namespace
