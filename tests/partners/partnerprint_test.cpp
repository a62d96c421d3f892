/*
 * Prints the partner list and the data consent, first through the engine functions and then
 * through their windows. Criteria are validated, turned into a bound SELECT and opened as a
 * recordset; printing fills a report document and returns the rows for the workbook. The window
 * tests add what surrounds this: toolbar states, the workbook file and its copy, saving as PDF or
 * RTF, and the return to the criteria. Modal dialogs are answered by a driver that must be in
 * place before the action is triggered. Saved files are read back with outside programs such as
 * pdftotext, so their content is checked and not just their existence.
 */
#include "partnersfixture.h"

#include <partners/engine/consentprint.h>
#include <partners/engine/partnerlistprint.h>
#include <partners/forms/consentprintform.h>
#include <partners/forms/mp_i_par.h>

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportfonts.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/engine/xlsxreader.h>

#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclscompany.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <functional>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

// The files the PDF viewer was asked to open.
QStringList g_viewed;
// A plain function cannot capture anything, so the paths go to the list above. Returning true
// reports the file as opened, and no real viewer starts.
bool recordViewer(const QString &path)
{
    g_viewed << path;
    return true;
}

// Presses "tbpdf" of a print window's toolbar and saves under `path` in the dialog it opens;
// gives the name the dialog proposed.
QString savePdfFromToolbar(QToolBar *bar, const QString &path)
{
    // Stays null if no file dialog appears, which compares equal to an empty proposed name. A
    // caller expecting an empty name therefore also has to check that the file was written.
    QString proposed;
    // Forgets earlier saves, so the caller finds only the files of this one.
    g_viewed.clear();
    report::setPdfViewerOpener(&recordViewer);
    {
        // Must exist before the trigger below, because the dialog is modal and trigger() does not
        // come back until something closes it.
        const test::ModalDriver save([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            // Another window, such as a message, is closed so that the test cannot hang on it; the
            // missing file then fails the caller's checks.
            if (!dialog) {
                w->close();
                return;
            }
            // Read before selectFile(), which overwrites the same line edit with the chosen path.
            proposed = dialog->findChild<QLineEdit *>()->text();
            dialog->selectFile(path);
            // QFileDialog keeps accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        bar->findChild<QAction *>(u"tbpdf"_s)->trigger();
    }
    // The opener is shared by the whole program, so the recorder is taken out again before the
    // next save or test.
    report::setPdfViewerOpener(nullptr);
    return proposed;
}

// Leaves the print form, its preview shown, for `other` and comes back to it; gives whether the
// form is then on its criteria.
bool criteriaAfterReturnFrom(report::PrintWindow &form, QWidget &other)
{
    other.show();
    // The platform's own activation of the new window comes first.
    QCoreApplication::processEvents();
    // Both activations are made by hand, since a test cannot count on the platform to change the
    // active window when one is shown or hidden.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&form);
    // Lets the form handle its activation before its state is read.
    QCoreApplication::processEvents();
    other.hide();
    return form.criteriaShown();
}

// A file dialog is part of the print and keeps the preview; any other window of the program
// sends the form back to its criteria, every time.
void expectCriteriaOnEveryReturn(report::PrintWindow &form, const std::function<void()> &print)
{
    // The form is made active before the first print, so that this activation does not fall after
    // it and count as a return.
    QApplication::setActiveWindow(&form);
    print();
    ASSERT_FALSE(form.criteriaShown());
    QFileDialog files(&form);
    // Qt's own dialog is a widget that can be made the active window; a native one would not give
    // the form the same activation events.
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_FALSE(criteriaAfterReturnFrom(form, files));
    // The second visit shows that the reaction is not used up by the first: each print has to make
    // the form ready to go back once more.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        // This dialog is a child of the form just like the file dialog, so the parent alone does
        // not decide whether the preview stays.
        QDialog message(&form);
        EXPECT_TRUE(criteriaAfterReturnFrom(form, message));
        print();
        EXPECT_FALSE(form.criteriaShown());
    }
}

// Converts with pdftotext, whose "-" sends the text to standard output. If the program is missing
// or takes over 30 seconds, the EXPECT fails and the text is what had arrived, possibly none; an
// ASSERT cannot be used in a function that returns a value.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PartnerPrintTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        // A skip or a fatal failure in the base SetUp() returns only from that function, so it has
        // to be asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE103"});
    }

    // A partner with the columns the list prints.
    void listed(const QString &code, const QString &name, const QVariantMap &more = {})
    {
        // Names and values grow side by side, so the n-th name belongs to the n-th placeholder.
        // With one extra field the statement reads INSERT INTO PART (PART_SIF, PART_NAZ, PART_ULI)
        // VALUES (?, ?, ?). The names become part of the text; the values are bound.
        QStringList columns{u"PART_SIF"_s, u"PART_NAZ"_s};
        QVariantList values{code, name};
        for (auto it = more.begin(); it != more.end(); ++it) {
            columns << it.key();
            values << it.value();
        }
        run(u"INSERT INTO PART ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                QStringList(columns.size(), u"?"_s).join(u", "_s) + u')',
            values);
    }

    // Returns the codes in the order of the query, so a comparison checks the sorting as well as
    // the selection.
    QStringList selectedCodes(const PartnerListCriteria &criteria, bool numericCodes = false)
    {
        core::Recordset rows;
        EXPECT_TRUE(OpenPartnerList(rows, db(), criteria, numericCodes).ok());
        QStringList codes;
        for (int row = 0; row < rows.viewRowCount(); ++row)
            codes << rows.valueAt(row, rows.fieldIndex(u"PART_SIF"_s)).toString();
        return codes;
    }

    // The document of the selection, and the workbook rows it gave.
    std::vector<QStringList> print(report::ReportDocument &doc, const PartnerListCriteria &criteria,
                                   bool showIban = false)
    {
        // The recordset ends with this call while the document lives on in the test, so everything
        // the checks read must be in the document or in the returned rows by then.
        core::Recordset rows;
        EXPECT_TRUE(OpenPartnerList(rows, db(), criteria, false).ok());
        return PrintPartnerList(
            doc, rows, criteria,
            {.showIban = showIban, .header = u"Firma||Stranica: %d"_s, .footer = u"|Napomena|"_s});
    }

    // Each document is built with this measurer, so it belongs to the fixture and outlives the
    // documents local to a test.
    report::ReportFontMeasurer m_measurer;
};

TEST_P(PartnerPrintTest, the_defaults_select_every_partner_in_code_order)
{
    const core::SqlDialect &sql = db().dialect();
    EXPECT_EQ(BuildListQuery({}, sql, false).sql, u"SELECT * FROM PART ORDER BY PART_SIF"_s);
    EXPECT_TRUE(BuildListQuery({}, sql, false).values.isEmpty());
    // Numeric codes order by their number on the file engine only.
    EXPECT_EQ(BuildListQuery({}, sql, true).sql,
              sql.isServer() ? u"SELECT * FROM PART ORDER BY PART_SIF"_s
                             : u"SELECT * FROM PART ORDER BY "_s + sql.numericOrder(u"PART_SIF"_s));
    // Every typed value is bound, never part of the text.
    const BoundStatement range = BuildListQuery({.codeRange = true,
                                                 .codeFrom = u"1' OR '1"_s,
                                                 .codeTo = u"2"_s,
                                                 .groupFilter = true,
                                                 .group = u"G1"_s},
                                                sql, false);
    EXPECT_FALSE(range.sql.contains(u"OR '1"_s)) << range.sql.toStdString();
    // The values stand in the order of their placeholders: both code bounds first, then the group.
    // The quoted text arrives as one whole value.
    EXPECT_EQ(range.values, (QVariantList{u"1' OR '1"_s, u"2"_s, u"G1"_s}));
}

TEST_P(PartnerPrintTest, the_criteria_select_by_code_text_group_kind_status_and_switches)
{
    // The codes are chosen so that text order and number order differ: as text, 10 and 199 come
    // before 2.
    for (const QString &code : {u"1"_s, u"10"_s, u"199"_s, u"2"_s, u"3"_s, u"9"_s})
        listed(code, u"P"_s + code);
    // PART_AKT = 1 marks a partner as inactive: "only_active" below leaves out 10 and keeps those
    // where the field was not set.
    run(u"UPDATE PART SET PART_AKT = 1, PART_GRU = 'G1', PART_VRS = 2 WHERE PART_SIF = '10'"_s);
    run(u"UPDATE PART SET PART_WEB = 1, PART_ERACUN = 1, PART_VRN = 1 WHERE PART_SIF = '3'"_s);
    run(u"UPDATE PART SET PART_VRS = 1, PART_GRU = 'G1' WHERE PART_SIF = '2'"_s);

    struct Case
    {
        const char *name;
        PartnerListCriteria criteria;
        QStringList codes;
    };
    // Bounds are compared as text. From 1 to 2 takes 10 and 199, because both sort between "1" and
    // "2", and leaves out 3 and 9. As numbers the range would hold just 1 and 2.
    const Case cases[] = {
        {"range_as_text",
         {.codeRange = true, .codeFrom = u"1"_s, .codeTo = u"2"_s},
         {u"1"_s, u"10"_s, u"199"_s, u"2"_s}},
        {"only_active", {.onlyActive = true}, {u"1"_s, u"199"_s, u"2"_s, u"3"_s, u"9"_s}},
        {"only_web", {.onlyWeb = true}, {u"3"_s}},
        {"only_e_invoice", {.onlyEInvoice = true}, {u"3"_s}},
        {"group", {.groupFilter = true, .group = u"G1"_s}, {u"10"_s, u"2"_s}},
        {"kind_supplier", {.kindFilter = true, .kind = 2}, {u"10"_s}},
        // Position 0, customer and supplier, takes every kind.
        {"kind_both",
         {.kindFilter = true, .kind = 0},
         {u"1"_s, u"10"_s, u"199"_s, u"2"_s, u"3"_s, u"9"_s}},
        {"vat_status", {.vatFilter = true, .vatStatus = 1}, {u"3"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selectedCodes(c.criteria), c.codes) << c.name;

    // The flag for numeric codes changes the order on the file engine alone; a server still gives
    // 1, 10, 199, 2, so the expected list depends on the dialect.
    const QStringList numeric = selectedCodes({}, true);
    if (db().dialect().isServer())
        EXPECT_EQ(numeric, (QStringList{u"1"_s, u"10"_s, u"199"_s, u"2"_s, u"3"_s, u"9"_s}));
    else
        EXPECT_EQ(numeric, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"9"_s, u"10"_s, u"199"_s}));
}

// Needs no database, so it is a plain TEST and runs once, not for each engine.
TEST(PartnerListCriteria, an_empty_code_bound_is_refused_and_a_missing_choice_only_focuses)
{
    const QString message = u"Šifra partnera mora biti popunjena!"_s;
    struct Case
    {
        PartnerListCriteria criteria;
        QString field;
        QString message;
    };
    // A refusal names the control to focus, and an empty message means that nothing is shown. With
    // the kind or VAT filter on and no choice made, the default value must count as missing, since
    // 0 is a real choice of kind.
    const Case cases[] = {
        {{.codeRange = true, .codeTo = u"2"_s}, u"tdbt_krit_par_od"_s, message},
        {{.codeRange = true, .codeFrom = u"1"_s}, u"tdbt_krit_par_do"_s, message},
        {{.kindFilter = true}, u"cbox_krit_vrs"_s, QString()},
        {{.vatFilter = true}, u"cbox_krit_vrn"_s, QString()},
    };
    for (const Case &c : cases) {
        const core::Validation problem = ValidatePartnerListCriteria(c.criteria);
        // Stops here if nothing was refused, because the next lines read through the optional.
        ASSERT_TRUE(problem.has_value()) << c.field.toStdString();
        EXPECT_EQ(problem->field, c.field);
        EXPECT_EQ(problem->message, c.message);
    }
    // A group "=" without a group is accepted.
    EXPECT_FALSE(ValidatePartnerListCriteria({.groupFilter = true}).has_value());
}

TEST_P(PartnerPrintTest, every_page_has_the_title_and_header_and_the_first_the_criteria)
{
    // Codes are padded to three digits, 001 to 090, so that text order is also number order and
    // partner 1 is sure to be on the first page.
    for (int i = 1; i <= 90; ++i)
        listed(u"%1"_s.arg(i, 3, 10, QChar(u'0')), u"Partner %1"_s.arg(i),
               {{u"PART_ZRN"_s, u"ZRN-%1"_s.arg(i)}, {u"PART_IBAN"_s, u"HR-%1"_s.arg(i)}});
    report::ReportDocument doc(m_measurer);
    const std::vector<QStringList> printed = print(doc, {});
    // At least three pages are needed to have one that is neither first nor last.
    ASSERT_GE(doc.pageCount(), 3);
    EXPECT_EQ(printed.size(), 90u);
    const QStringList criteria = {
        u"Za šifre partnera: Sve"_s,    u"Za grupu partnera: Sve"_s,
        u"Za vrstu partnera: Sve"_s,    u"Za vrstu računa partnera: Sve"_s,
        u"Samo aktivni partneri: Ne"_s, u"Samo web partneri: Ne"_s,
        u"Samo e-račun partneri: Ne"_s,
    };
    for (int page = 0; page < doc.pageCount(); ++page) {
        // Splitting into lines makes contains() ask for a whole line, so "Naziv" is not found
        // inside a longer text.
        const QStringList lines = doc.pages().at(page).text().split(u'\n');
        for (const QString &heading : {u"Partneri"_s, u"Šifra"_s, u"Naziv"_s, u"Ulica"_s,
                                       u"Država/Ptt/Mjesto"_s, u"E-mail"_s, u"Žiro-račun"_s})
            EXPECT_TRUE(lines.contains(heading)) << page << heading.toStdString();
        // One comparison covers both sides: each criteria line must be on page 0 and must be
        // absent from every later page.
        for (const QString &line : criteria)
            EXPECT_EQ(lines.contains(line), page == 0) << page << line.toStdString();
    }
    // The account column follows the setting; the workbook keeps the IBAN either way.
    const QString first = doc.pages().front().text();
    // The line end keeps ZRN-1 from matching ZRN-10 and those after it.
    EXPECT_TRUE(first.contains(u"ZRN-1\n"_s));
    EXPECT_FALSE(first.contains(u"HR-1\n"_s));
    EXPECT_EQ(printed.front().last(), u"HR-1"_s);
    EXPECT_EQ(doc.orientation(), report::ReportOrientation::Portrait);

    // The same partners with the extended layout and the IBAN setting on: the page turns to
    // landscape, and the account column changes both its heading and its values.
    report::ReportDocument wide(m_measurer);
    print(wide, {.layout = PartnerListLayout::Extended}, true);
    EXPECT_EQ(wide.orientation(), report::ReportOrientation::Landscape);
    EXPECT_TRUE(wide.pages().front().text().contains(u"HR-1\n"_s));
    EXPECT_TRUE(wide.pages().front().text().split(u'\n').contains(u"IBAN"_s));
}

TEST_P(PartnerPrintTest, sort_by_name_prints_a_caption_per_first_letter_and_code_sort_none)
{
    listed(u"1"_s, u"Zeta"_s);
    listed(u"2"_s, u"Alfa"_s);
    listed(u"3"_s, u"Ana"_s);
    // A caption is recognised by its form, a table of a single bold cell, as the record has no
    // mark of its own for it. Cells count from 1.
    const auto captions = [](const report::ReportDocument &doc) {
        QStringList out;
        for (const report::ReportTableRecord &table : doc.tables())
            if (table.rows == 1 && table.cols == 1 && table.cell(1, 1).bold)
                out << table.text(1, 1);
        return out;
    };
    report::ReportDocument byName(m_measurer);
    print(byName, {.sort = PartnerListSort::Name});
    // Alfa and Ana share one caption, so three partners give two letters.
    EXPECT_EQ(captions(byName), (QStringList{u"A"_s, u"Z"_s}));
    report::ReportDocument byCode(m_measurer);
    print(byCode, {});
    EXPECT_TRUE(captions(byCode).isEmpty());
}

TEST_P(PartnerPrintTest, address_labels_go_two_across_without_title_header_or_footer)
{
    listed(u"1"_s, u"Prvi"_s,
           {{u"PART_ULI"_s, u"Ulica 1"_s},
            {u"PART_PTT"_s, u"10000"_s},
            {u"PART_MJE"_s, u"Zagreb"_s},
            {u"PART_DRZ"_s, u"HR"_s}});
    // A partner with a description fills one label row more than the others, which moves its name
    // up to row 2.
    listed(u"2"_s, u"Drugi"_s, {{u"PART_OPI"_s, u"Drugi opis"_s}});
    listed(u"3"_s, u"Treći"_s);
    report::ReportDocument doc(m_measurer);
    const std::vector<QStringList> printed = print(doc, {.layout = PartnerListLayout::Addresses});
    EXPECT_EQ(printed.size(), 3u);
    EXPECT_TRUE(doc.header().isEmpty());
    EXPECT_TRUE(doc.footer().isEmpty());
    std::vector<const report::ReportTableRecord *> pairs;
    for (const report::ReportTableRecord &table : doc.tables())
        pairs.push_back(&table);
    // Three partners, two to a table, make two tables; the right half of the second stays empty.
    ASSERT_EQ(pairs.size(), 2u);
    for (const report::ReportTableRecord *pair : pairs) {
        ASSERT_EQ(pair->rows, 6);
        ASSERT_EQ(pair->cols, 2);
        // Every printed label cell starts with five spaces, even one without text. The empty right
        // half of the last pair is left out here and checked further down.
        for (int row = 1; row <= 6; ++row)
            for (int col = 1; col <= 2; ++col)
                if (pair != pairs.back() || col == 1) {
                    EXPECT_TRUE(pair->text(row, col).startsWith(u"     "_s));
                }
    }
    EXPECT_EQ(pairs[0]->text(3, 1), u"     Prvi"_s);
    // Country, postal code and place share one row, joined by single spaces.
    EXPECT_EQ(pairs[0]->text(5, 1), u"     HR 10000 Zagreb"_s);
    // A partner with a description prints its name above it.
    EXPECT_EQ(pairs[0]->text(2, 2), u"     Drugi"_s);
    EXPECT_EQ(pairs[0]->text(3, 2), u"     Drugi opis"_s);
    for (int row = 1; row <= 6; ++row)
        EXPECT_TRUE(pairs[1]->text(row, 2).trimmed().isEmpty());
    const QString page = doc.pages().front().text();
    EXPECT_FALSE(page.contains(u"Partneri"_s));
    EXPECT_FALSE(page.contains(u"Šifra"_s));
}

// The form: the toolbar, the workbook and its copy.
class PartnerPrintFormTest : public PartnerPrintTest
{
protected:
    void SetUp() override
    {
        PartnerPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Turns the workbook on and sets the printed account to the older number instead of the
        // IBAN. Both have to be set before a test builds its form and prints.
        services().services().options.OptIspisCreateXls = 1;
        services().services().settings.DcfgNzpIban = 0;
    }

    // The partner list writes its workbook to the same work file as the company list, so the path
    // is taken from there.
    QString workFile() { return company::CompanyListWorkFile(services().programFolder()); }

    // Finds the action by its object name. An unknown key gives null, which the tests use without
    // checking.
    QAction *tool(mp_i_par &form, const QString &key)
    {
        return form.toolBar()->findChild<QAction *>(key);
    }
};

TEST_P(PartnerPrintFormTest, the_workbook_holds_each_printed_partner_and_its_iban)
{
    listed(
        u"1"_s, u"O'Brien"_s,
        {{u"PART_IBAN"_s, u"HR1210010051863000160"_s}, {u"PART_ZRN"_s, u"2360000-1101234565"_s}});
    listed(u"2"_s, u"Drugi"_s);
    mp_i_par form;
    form.show();
    EXPECT_TRUE(form.criteriaShown());
    // Before the first print there is nothing to save, copy or print, so these actions start
    // disabled and are enabled by the print.
    for (const QString &key : {u"tbpdf"_s, u"tbxls"_s, u"tbprint"_s})
        EXPECT_FALSE(tool(form, key)->isEnabled()) << key.toStdString();
    EXPECT_EQ(tool(form, u"tbpdf"_s)->text(), u"Izvoz(pdf0)"_s);
    form.cmdb_uredu_Click();
    EXPECT_FALSE(form.criteriaShown());
    for (const QString &key : {u"tbpdf"_s, u"tbxls"_s, u"tbprint"_s, u"tbclose"_s})
        EXPECT_TRUE(tool(form, key)->isEnabled()) << key.toStdString();
    // With the IBAN setting off, the page shows PART_ZRN, while cell 10 of the workbook row,
    // checked below, still holds the IBAN.
    EXPECT_TRUE(form.document().pages().front().text().contains(u"2360000-1101234565"_s));

    const auto sheet = common::readFirstWorksheet(workFile());
    ASSERT_TRUE(sheet.ok()) << sheet.failure().detail.toStdString();
    EXPECT_EQ(sheet.value().name, u"REPORT"_s);
    EXPECT_EQ(sheet.value().headings, PartnerWorkbookHeader());
    // Headings are kept apart from the rows, so two partners give exactly two rows.
    ASSERT_EQ(sheet.value().rows.size(), 2);
    EXPECT_EQ(sheet.value().rows[0].at(1), u"O'Brien"_s);
    EXPECT_EQ(sheet.value().rows[0].at(10), u"HR1210010051863000160"_s);

    // Cancel copies nothing; a chosen name gets the work file.
    const QString chosen = QDir(services().programFolder()).filePath(u"kopija.xlsx"_s);
    {
        // Rejecting the dialog stands for Cancel. The driver is confined to its block so that the
        // next dialog meets only the driver made for it.
        const test::ModalDriver cancel([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        tool(form, u"tbxls"_s)->trigger();
    }
    EXPECT_FALSE(QFile::exists(chosen));
    QString proposed;
    {
        const test::ModalDriver save([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            // Leaves only the lambda when it fails, not the test.
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), u"Pohrani listu kao"_s);
            proposed = dialog->findChild<QLineEdit *>()->text();
            dialog->selectFile(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        tool(form, u"tbxls"_s)->trigger();
    }
    // The proposed name has no extension; the test supplies the full path with .xlsx itself.
    EXPECT_EQ(proposed, u"Partneri"_s);
    ASSERT_TRUE(QFile::exists(chosen));
    // Reading the copy back proves that it is a complete workbook and not merely a file of that
    // name.
    EXPECT_EQ(common::readFirstWorksheet(chosen).value().rows.size(), 2);

    // Every activation returns to the criteria.
    tool(form, u"tboptions"_s)->trigger();
    EXPECT_TRUE(form.criteriaShown());
    EXPECT_FALSE(tool(form, u"tbxls"_s)->isEnabled());
}

// The print's save offers PDF and RTF; the RTF entry writes the report on screen as RTF that
// other readers take, with its title and rows.
TEST_P(PartnerPrintFormTest, the_save_writes_the_report_as_rtf_when_that_entry_is_chosen)
{
    listed(u"1"_s, u"Škola O'Brien"_s);
    mp_i_par form;
    form.show();
    form.cmdb_uredu_Click();
    ASSERT_FALSE(form.criteriaShown());
    EXPECT_TRUE(QFile::exists(QDir(services().programFolder()).filePath(u"report.rtf"_s)))
        << "the finished report leaves its RTF copy";
    const QString chosen = QDir(services().programFolder()).filePath(u"partneri.rtf"_s);
    QStringList filters;
    {
        const test::ModalDriver save([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(dialog);
            filters = dialog->nameFilters();
            // PDF is preselected, so the RTF entry has to be picked before the dialog is accepted.
            EXPECT_EQ(dialog->selectedNameFilter(), u"Adobe PDF Files (*.pdf)"_s);
            dialog->selectNameFilter(u"Rich Text Format (*.rtf)"_s);
            dialog->selectFile(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        tool(form, u"tbpdf"_s)->trigger();
    }
    EXPECT_EQ(filters, (QStringList{u"Adobe PDF Files (*.pdf)"_s, u"Rich Text Format (*.rtf)"_s}));
    // The raw bytes are checked first, as this needs no outside program: an RTF file opens with
    // {\rtf1 and its outer group closes at the end.
    const QByteArray rtf = test::readFileBytes(chosen);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    // Masks the two read permissions and expects neither, so a saved report with partner data is
    // not readable by the group or by others.
    EXPECT_EQ(QFileInfo(chosen).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    QProcess unrtf;
    unrtf.start(u"unrtf"_s, {u"--text"_s, chosen});
    // waitForFinished() also returns false when the program could not be started. The skip ends
    // the test at this point, so the office conversion below is not tried either.
    if (!unrtf.waitForFinished(30000))
        GTEST_SKIP() << "unrtf is not installed";
    const QString text = QString::fromUtf8(unrtf.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Partneri"_s)) << text.toStdString();
    // The first letter is left out of the search because this reader does not give it back as "Š".
    // In the file it is the decimal escape of U+0160: 1 × 256 + 6 × 16 = 352.
    EXPECT_TRUE(text.contains(u"kola O'Brien"_s)) << text.toStdString();
    // The letters outside ASCII go as Unicode ("Š" is U+0160), which the reader here shows
    // by their code-page byte.
    EXPECT_TRUE(rtf.contains("\\u352")) << rtf.toStdString();

    // The office suite, where it is installed, opens the file and converts it to PDF holding
    // the title and the row.
    const QString office = QStandardPaths::findExecutable(u"soffice"_s);
    // Returns without a skip, so the test passes on what was checked so far when the office suite
    // is not installed.
    if (office.isEmpty())
        return;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QProcess convert;
    // A profile of its own in the temporary folder keeps the conversion apart from the user's
    // settings and from an office instance already running, which would otherwise take over the
    // call. The option expects a URL, hence fromLocalFile().
    convert.start(
        office,
        {u"-env:UserInstallation="_s + QUrl::fromLocalFile(work.filePath(u"profile"_s)).toString(),
         u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, work.path(), chosen});
    // Allows three minutes, because a start with an empty profile has to create it first.
    ASSERT_TRUE(convert.waitForFinished(180000)) << "soffice did not finish";
    // The converter names its output after the input, so partneri.rtf becomes partneri.pdf in the
    // output folder.
    const QString pdf = work.filePath(u"partneri.pdf"_s);
    ASSERT_TRUE(QFile::exists(pdf)) << convert.readAllStandardError().toStdString();
    // This local name hides the helper pdfText(), so the conversion to text is written out here.
    QProcess pdfText;
    pdfText.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    ASSERT_TRUE(pdfText.waitForFinished(30000));
    const QString converted = QString::fromUtf8(pdfText.readAllStandardOutput());
    EXPECT_TRUE(converted.contains(u"Partneri"_s)) << converted.toStdString();
    EXPECT_TRUE(converted.contains(u"Škola O'Brien"_s)) << converted.toStdString();
}

TEST_P(PartnerPrintFormTest, a_return_from_another_window_shows_the_criteria_again)
{
    listed(u"1"_s, u"Prvi"_s);
    mp_i_par form;
    form.show();
    // The print is handed over as a function, because the shared check has to repeat it after each
    // return.
    expectCriteriaOnEveryReturn(form, [&form] { form.cmdb_uredu_Click(); });
}

TEST_P(PartnerPrintFormTest, an_empty_print_leaves_no_earlier_workbook_to_copy)
{
    listed(u"1"_s, u"Prvi"_s);
    mp_i_par form;
    form.show();
    form.cmdb_uredu_Click();
    // Without an earlier workbook the check below would pass even if nothing were deleted.
    ASSERT_TRUE(QFile::exists(workFile()));

    form.showCriteria();
    // Index 0 switches the code range on. The range 5 to 6 misses the only partner, code 1, so the
    // second print is empty.
    form.findChild<QComboBox *>(u"cbox_par_tip"_s)->setCurrentIndex(0);
    form.findChild<QLineEdit *>(u"tdbt_krit_par_od"_s)->setText(u"5"_s);
    form.findChild<QLineEdit *>(u"tdbt_krit_par_do"_s)->setText(u"6"_s);
    form.cmdb_uredu_Click();
    EXPECT_FALSE(QFile::exists(workFile()));
    // The action is still enabled after an empty print, as a disabled one would not react to
    // trigger(). The missing file is reported when the copy is asked for.
    tool(form, u"tbxls"_s)->trigger();
    EXPECT_EQ(services().messages().prompts(), QStringList{u"Datoteka ne postoji!"_s});
}

TEST_P(PartnerPrintFormTest, without_the_workbook_option_none_is_written_and_its_copy_is_off)
{
    // Set before the form is built. Here the copy action stays off even after a print, unlike
    // after an empty print with the option on.
    services().services().options.OptIspisCreateXls = 0;
    listed(u"1"_s, u"Prvi"_s);
    mp_i_par form;
    form.show();
    form.cmdb_uredu_Click();
    EXPECT_FALSE(QFile::exists(workFile()));
    EXPECT_FALSE(tool(form, u"tbxls"_s)->isEnabled());
}

TEST_P(PartnerPrintFormTest, an_empty_code_bound_is_refused_with_its_message)
{
    mp_i_par form;
    form.show();
    auto *type = form.findChild<QComboBox *>(u"cbox_par_tip"_s);
    auto *from = form.findChild<QLineEdit *>(u"tdbt_krit_par_od"_s);
    // The bounds can be typed in only while the range is chosen, so a bound left empty matters
    // just in that case.
    EXPECT_FALSE(from->isEnabled());
    type->setCurrentIndex(0);
    EXPECT_TRUE(from->isEnabled());
    form.cmdb_uredu_Click();
    // Both bounds are empty, yet one message appears: the check stops at the first problem and the
    // form stays on its criteria.
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Šifra partnera mora biti popunjena!"_s});
    EXPECT_TRUE(form.criteriaShown());
}

TEST_P(PartnerPrintFormTest, every_pdf_route_writes_the_list_from_its_button)
{
    listed(u"1"_s, u"Prvi partner"_s);
    // 0 and 2 propose the report's code, 1 (the PDF printer) no name.
    const struct
    {
        int option;
        QString proposed;
    } routes[] = {{0, u"IZV100163"_s}, {1, QString()}, {2, u"IZV100163"_s}};
    for (const auto &route : routes) {
        SCOPED_TRACE(route.option);
        // The option is set before the form exists, because the caption of its button already
        // carries the number.
        services().services().options.OptIspisExportPdf = route.option;
        mp_i_par form;
        form.show();
        EXPECT_EQ(tool(form, u"tbpdf"_s)->text(), u"Izvoz(pdf%1)"_s.arg(route.option));
        form.cmdb_uredu_Click();
        // Each route gets a file name of its own, so a file left by an earlier route cannot
        // satisfy the check.
        const QString pdf =
            QDir(services().programFolder()).filePath(u"lista%1.pdf"_s.arg(route.option));
        // For option 1 an empty name is expected, which is also what comes back when no dialog
        // opened; the file check that follows tells the two apart.
        EXPECT_EQ(savePdfFromToolbar(form.toolBar(), pdf), route.proposed);
        ASSERT_TRUE(QFile::exists(pdf));
        // The saved file is handed to the viewer exactly once, on every route.
        EXPECT_EQ(g_viewed, QStringList{pdf});
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(u"Partneri"_s));
        EXPECT_TRUE(text.contains(u"Prvi partner"_s));
        EXPECT_TRUE(text.contains(u"Za šifre partnera: Sve"_s));
    }
}

} // namespace

// The form fixture derives from the print fixture but does not repeat its tests, as GoogleTest
// ties a test to the suite it names. Each suite is therefore listed separately.
ZORVU_ENGINE_TESTS(PartnerPrintTest);
ZORVU_ENGINE_TESTS(PartnerPrintFormTest);

namespace {

TEST(ConsentItems, the_checked_boxes_are_numbered_in_box_order)
{
    // Boxes 1 and 3 are off. The numbers are given after the unchecked ones are dropped, so the
    // second box becomes "1. Adresa" and no number is left out.
    EXPECT_EQ(ConsentItems({false, true, false, true, true, true}),
              (QStringList{u"1. Adresa"_s, u"2. Kontakt telefon"_s, u"3. Kontakt e-mail adresa"_s,
                           u"4. IBAN"_s}));
    EXPECT_TRUE(ConsentItems({}).isEmpty());
    // With every box checked the items equal the captions, so the captions carry the numbers 1 to
    // 6 themselves.
    EXPECT_EQ(ConsentItems({true, true, true, true, true, true}), ConsentChoiceCaptions());
}

class ConsentPrintTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE951", "TABLE952"});
    }
    // The company used when GDPRVOP has no row. The form test copies its name and phone into the
    // current company, so both tests expect the same text.
    const ConsentController m_company{u"Firma d.o.o."_s, u"Ilica 1"_s,     u"10000"_s,
                                      u"Zagreb"_s,       u"12345678903"_s, u"01 555 000"_s,
                                      u"ured@firma.hr"_s};
    report::ReportFontMeasurer m_measurer;
};

TEST_P(ConsentPrintTest, the_controller_is_the_first_gdprvop_row_or_else_the_company)
{
    EXPECT_EQ(ReadConsentController(db(), m_company).name, m_company.name);
    run(u"INSERT INTO GDPRVOP (GDPRVOP_NAZ, GDPRVOP_ULI, GDPRVOP_OIB) VALUES (?, ?, ?)"_s,
        {u"Voditelj j.d.o.o."_s, u"Vukovarska 2"_s, u"98765432106"_s});
    const ConsentController controller = ReadConsentController(db(), m_company);
    EXPECT_EQ(controller.name, u"Voditelj j.d.o.o."_s);
    // A row replaces the company as a whole. The phone missing from the row stays empty and is not
    // filled in from the company.
    EXPECT_TRUE(controller.phone.isEmpty());

    report::ReportDocument doc(m_measurer);
    PrintConsent(doc, controller, ConsentItems({false, true, false, true, true, true}),
                 u"evidencije kupaca"_s);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList lines = doc.pages().front().text().split(u'\n');
    for (const QString &line :
         {u"PRIVOLA"_s, u"za korištenje osobnih podataka"_s, u"Voditelj j.d.o.o."_s,
          u"OIB:98765432106"_s, u"Telefon:"_s, u"1. Adresa"_s, u"4. IBAN"_s, u"evidencije kupaca"_s,
          u"Stranica 1/1"_s})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The label "Telefon:" is printed even without a number; the company's number must not appear
    // behind it.
    EXPECT_FALSE(lines.contains(u"Telefon:01 555 000"_s));
    EXPECT_EQ(doc.marginLeft(), 1200);
    EXPECT_EQ(doc.marginTop(), 960);
    // The item table: ten item rows and the blank eleventh, rules between the rows.
    const report::ReportTableRecord *items = nullptr;
    // The item table is recognised by its 11 rows, since the document gives its tables no names.
    for (const report::ReportTableRecord &table : doc.tables())
        if (table.rows == 11)
            items = &table;
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->cols, 2);
    // Four items fill rows 1 to 4, and the table keeps its full height with the remaining rows
    // blank.
    EXPECT_EQ(items->text(4, 1), u"4. IBAN"_s);
    EXPECT_TRUE(items->text(5, 1).isEmpty());
}

TEST_P(ConsentPrintTest, a_return_from_another_window_shows_the_criteria_again)
{
    gdpr_part_privola form;
    form.show();
    expectCriteriaOnEveryReturn(form, [&form] { form.cmdb_uredu_Click(); });
}

TEST_P(ConsentPrintTest, the_form_prints_the_company_and_its_pdf_reads_back)
{
    auto &company = services().services().CurrentCompany;
    // The services may hold no company yet, so one is created. It is filled before the form
    // prints, as the form takes the controller from it when GDPRVOP is empty.
    if (!company)
        company = std::make_unique<core::SyLibClsCompany>();
    company->CompanyNaz = m_company.name;
    company->CompanyTel = m_company.phone;
    gdpr_part_privola form;
    form.show();
    EXPECT_TRUE(form.criteriaShown());
    // The boxes start checked. Turning off 1 and 3 leaves four, the same selection as in the tests
    // of the engine functions.
    form.findChild<QCheckBox *>(u"chkb_krit_osobnipodatak_1"_s)->setChecked(false);
    form.findChild<QCheckBox *>(u"chkb_krit_osobnipodatak_3"_s)->setChecked(false);
    form.cmdb_uredu_Click();
    EXPECT_FALSE(form.criteriaShown());
    // "Pohrani" saves through the report's save dialog, whatever the PDF route option says.
    services().services().options.OptIspisExportPdf = 1;
    const QString pdf = QDir(services().programFolder()).filePath(u"privola.pdf"_s);
    // The partner list proposes no name with option 1, but here the report code is proposed, which
    // shows that the option is not followed.
    EXPECT_EQ(savePdfFromToolbar(form.toolBar(), pdf), u"IZV300302"_s);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    for (const QString &line :
         {u"1. Adresa"_s, u"2. Kontakt telefon"_s, u"3. Kontakt e-mail adresa"_s, u"4. IBAN"_s,
          u"Firma d.o.o."_s, u"Telefon:01 555 000"_s, u"Stranica 1/1"_s})
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    // An unchecked box must leave no item line. The line end limits the check to lines that finish
    // with these words.
    EXPECT_FALSE(text.contains(u"Ime i prezime\n"_s));
}

} // namespace

ZORVU_ENGINE_TESTS(ConsentPrintTest);
