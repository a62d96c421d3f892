/*
 * Drives the statement window the way a user or a calling entry does: it fills fields by object
 * name, starts the run with the button or the key, and checks the preview document, the stored
 * texts, the prompts and the written PDF. Calls through EntryRegistry need installPartnerEntries
 * first. Where such a call opens the window modally, a ModalDriver must be in place beforehand,
 * because the call returns only once the window closes. Two tests also run the external programs
 * pdftotext and ZXingReader.
 */
#include "iosfixture.h"

#include <partners/forms/kd_i_ios.h>
#include <partners/forms/partnerentries.h>

#include <report/forms/reportpreview.h>
#include <report/forms/reportrender.h>

#include <common/forms/dateinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// A 2×2 red picture, as a word processor on Windows stores it: hex lines of 64 characters
// under CR LF.
const QString StampRtf =
    u"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Tahoma;}}\r\n"
    u"\\viewkind4\\uc1\\pard\\f0\\fs17{"
    u"\\pict\\pngblip\\picw2\\pich2\\picwgoal1440\\pichgoal1440\r\n"
    u"89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a\r\n"
    u"730000001049444154789c63f8cfc000440c100a001fee03fd8b5f14d4000000\r\n"
    u"0049454e44ae426082}\\par\r\n}"_s;

class IosWindowTest : public test::IosFixture
{
protected:
    void SetUp() override
    {
        IosFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The window gets no IosLook from the test; it takes currency and company from the running
        // application, so they are set before a form is created.
        core::app().settings.DcfgVal = u"EUR"_s;
        core::app().CurrentCompany->CompanyNaz = u"Tvrtka d.o.o."_s;
        core::app().CurrentCompany->CompanyPtt = u"40000"_s;
        core::app().CurrentCompany->CompanyMje = u"Čakovec"_s;
    }

    // Arguments for one partner on account 1200. The members not named here keep their defaults.
    static partners::kd_i_ios::Arguments single(const QString &partner)
    {
        return {.pvarPar = partner, .pvarKon = u"1200"_s, .pvarDan = asOf()};
    }
    static QAction *tool(partners::kd_i_ios &form, const QString &key)
    {
        return form.toolBar()->findChild<QAction *>(key);
    }
    // findChild gives null when no child has this name or when its type is not W, so the names and
    // types used in the tests have to follow those of the form.
    template <typename W = QLineEdit> static W *input(QWidget &form, const QString &name)
    {
        return form.findChild<W *>(name);
    }
    // "&U redu" by the window's own key.
    static void accept(QWidget &form) { QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier); }

    QString storedCell(const QString &code, const QString &column)
    {
        const QStringList found =
            rows(u"SELECT "_s + column + u" FROM DOBR WHERE DOBR_SIF = '"_s + code + u"'"_s);
        return found.isEmpty() ? u"<none>"_s : found.front();
    }

    static QString pdfText(const QString &pdf)
    {
        QProcess text;
        // The lone dash sends the text to standard output, and the fixed encoding keeps letters
        // such as Š readable for fromUtf8.
        text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }
};

TEST_P(IosWindowTest, the_entry_opens_as_the_state_window_calls_it_and_ok_fills_the_preview)
{
    // 29 February of a working year that has none.
    core::AppServices &app = core::app();
    // The company takes its clock as a function, which pins today to 29.02.2024 while the working
    // year is 2023. The date field must then show 01.03.2023, the same rule that iosStatementDate
    // follows.
    auto company = std::make_unique<core::SyLibClsCompany>([] { return QDate(2024, 2, 29); });
    // Copied while the old company still exists; the move a few lines further down destroys it.
    company->CompanyPath = app.CurrentCompany->CompanyPath;
    company->CompanyGod = u"2023"_s;
    company->CompanyNaz = u"Tvrtka d.o.o."_s;
    app.CurrentCompany = std::move(company);
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00", .year = 2023});
    partners::installPartnerEntries();
    // Set near the end of the callback. A window that never opened, or checks that broke off at
    // the ASSERT inside, would otherwise go unnoticed.
    bool checked = false;
    const test::ModalDriver driver(u"kd_i_ios"_s, [&](QWidget *w) {
        auto &form = *static_cast<partners::kd_i_ios *>(w);
        EXPECT_EQ(form.windowTitle(), u"IOS obrazac - ispis"_s);
        EXPECT_TRUE(form.criteriaShown());
        EXPECT_EQ(input<common::DateInput>(form, u"tdbd_krit_dan"_s)->date(), QDate(2023, 3, 1));
        EXPECT_EQ(input<QComboBox>(form, u"cbox_par_tip"_s)->currentText(), u"Sve"_s);
        for (const QString &name : {u"tdbt_krit_par_od"_s, u"tdbt_krit_par_do"_s})
            EXPECT_FALSE(input(form, name)->isEnabled()) << name.toStdString();
        EXPECT_EQ(input(form, u"tdbt_krit_kon"_s)->text(), u"1200"_s);
        EXPECT_EQ(input(form, u"tdbt_krit_napomena"_s)->text(), partners::IosDefaultRemark);
        EXPECT_EQ(tool(form, u"tbpdf"_s)->text(), u"Izvoz(pdf0)"_s);
        // Export and print stay disabled until a document has been built; the export is checked
        // again after the run.
        EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());
        EXPECT_FALSE(tool(form, u"tbprint"_s)->isEnabled());
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
        EXPECT_FALSE(form.criteriaShown());
        EXPECT_TRUE(form.preview()->isVisible());
        ASSERT_GE(form.document().pageCount(), 1);
        const QString text = form.document().pages().front().text();
        EXPECT_TRUE(text.contains(u"IZVOD OTVORENIH STAVKI"_s));
        EXPECT_TRUE(text.contains(u"na dan 01.03.2023"_s));
        EXPECT_TRUE(text.contains(u"Prvi d.o.o."_s));
        EXPECT_TRUE(tool(form, u"tbpdf"_s)->isEnabled());
        // Partner reached and number of partners, as reported by the building run.
        EXPECT_EQ(input<QLabel>(form, u"label_progressbar"_s)->text(), u"1/1"_s);
        EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_NAZ"_s), u"IOS"_s);
        // Accepting creates the IOS row with the remark on show, even though nothing was typed
        // into the field.
        EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_BRTF"_s), partners::IosDefaultRemark);
        checked = true;
        // Closes the modal window, which lets callForResult return. The answer is still true, so
        // leaving with Escape after a finished run does not count as a refusal.
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_ios.Form_Init"_s, {u""_s, u""_s, QVariant(), false, u""_s}});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(answer.toBool());
}

TEST_P(IosWindowTest, english_loads_its_own_remark_and_a_repeated_choice_keeps_an_edit)
{
    // Set before the form is created. With this value the language box is on show, as asserted
    // below.
    core::app().settings.DcfgFinUdev = 1;
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_NAZ, DOBR_BRTF) VALUES ('IOSENG', 'IOSENG', "
        u"'Please confirm.')"_s);
    partners::kd_i_ios form(single(u"P001"_s));
    form.show();
    auto *language = input<QComboBox>(form, u"cbox_krit_jezik"_s);
    auto *remark = input(form, u"tdbt_krit_napomena"_s);
    ASSERT_TRUE(language->isVisibleTo(&form));
    EXPECT_EQ(remark->text(), partners::IosDefaultRemark);
    // Changing the language swaps the remark for the stored text of that language and renames the
    // label beside it.
    language->setCurrentIndex(1);
    EXPECT_EQ(remark->text(), u"Please confirm."_s);
    EXPECT_EQ(input<QLabel>(form, u"lbl_krit_napomena"_s)->text(), u"Napomena(ENG):"_s);
    remark->setText(u"Please confirm within 8 days."_s);
    // Emitted by hand because setCurrentIndex(1) on an unchanged index sends no change signal,
    // whereas a user who picks the same entry again does cause activated. Loading the stored
    // remark at this point would wipe out the edit.
    Q_EMIT language->activated(1);
    EXPECT_EQ(remark->text(), u"Please confirm within 8 days."_s) << "the same choice again";
    language->setCurrentIndex(0);
    EXPECT_EQ(remark->text(), partners::IosDefaultRemark);
    EXPECT_EQ(input<QLabel>(form, u"lbl_krit_napomena"_s)->text(), u"Napomena:"_s);
}

TEST_P(IosWindowTest, an_account_not_kept_by_partner_selects_nothing)
{
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    partners::kd_i_ios form(single(u"P001"_s));
    form.show();
    // Qt matches shortcuts against the active window, so the form is made active before accept()
    // sends its key.
    QApplication::setActiveWindow(&form);
    input(form, u"tdbt_krit_kon"_s)->setText(u"4000"_s);
    accept(form);
    // An empty selection is told to the user with a prompt. The criteria stay open for another try
    // and the export stays disabled.
    EXPECT_TRUE(prompts().contains(u"Nema slogova koji zadovoljavaju kriterije!"_s));
    EXPECT_TRUE(form.criteriaShown());
    EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());
}

TEST_P(IosWindowTest, a_stored_stamp_prints_on_both_pages_and_goes_back_unchanged)
{
    // The row is inserted before the form is created, since the form shows the stored texts as
    // soon as it opens.
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_NAZ, DOBR_FRTF, DOBR_CHPZU, DOBR_HRTF2) VALUES "
        u"('IOS', 'IOS', ?, 1, ?)"_s,
        {StampRtf, u"Revizija d.o.o.\r\nSavska 5\r\n10000\r\nZagreb\r\n01 111\r\nrev@rev.hr"_s});
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    post({.partner = u"P001"_s, .invoice = u"A-1"_s, .postingKind = 3, .credit = "30.00"});
    partners::kd_i_ios form(single(u"P001"_s));
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(input<QCheckBox>(form, u"chkb_krit_konfirmacijasalda"_s)->isChecked());
    EXPECT_EQ(input(form, u"tdbt_krit_revizor_email"_s)->text(), u"rev@rev.hr"_s);
    EXPECT_FALSE(input<QTextEdit>(form, u"rtftb_krit_zig"_s)->document()->isEmpty());
    // A changed address writes the row; the picture beside it goes back as it came.
    input(form, u"tdbt_krit_revizor_email"_s)->setText(u"ured@rev.hr"_s);
    accept(form);
    ASSERT_FALSE(form.criteriaShown());
    const report::ReportDocument &doc = form.document();
    // The statement on page 1, the confirmation from page 2 (its head repeats on any further
    // page it takes).
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_TRUE(doc.pages().at(1).text().contains(u"Predmet: konfirmacija salda"_s));
    // The balance of the confirmation: 100,00 minus 30,00, with the currency code from the
    // application settings.
    EXPECT_TRUE(test::OpenItemsListFixture::documentText(doc).contains(u"70,00 EUR"_s));
    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(elementsOf(doc.pages().at(page), report::ReportElementKind::RichText).size(), 1u)
            << page;
    // A QTextEdit holds a document of its own and not the RTF it was loaded from. An identical
    // column therefore means that the stored source was written back, not a text generated again
    // from the editor.
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_FRTF"_s), StampRtf) << "an unedited picture";
    EXPECT_EQ(storedCell(u"IOS"_s, u"DOBR_HRTF2"_s),
              u"Revizija d.o.o.\r\nSavska 5\r\n10000\r\nZagreb\r\n01 111\r\nured@rev.hr"_s);

    // The stamp is drawn: the page's raster holds its red.
    QImage raster(1240, 1754, QImage::Format_RGB32);
    raster.fill(Qt::white);
    {
        // The inner block ends the painter before the raster is read. The scale stretches the
        // page, whose sizes are in twips, over the whole image.
        QPainter painter(&raster);
        painter.scale(raster.width() / doc.pages().front().width,
                      raster.height() / doc.pages().front().height);
        report::paintReportPage(painter, doc.pages().front());
    }
    // Looking at every second pixel in both directions is enough: the RTF asks for a picture of
    // 1440 twips, an inch on each side, which covers far more than two pixels here. The search
    // ends at the first match.
    bool red = false;
    for (int y = 0; y < raster.height() && !red; y += 2)
        for (int x = 0; x < raster.width() && !red; x += 2)
            red = raster.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST_P(IosWindowTest, the_partner_barcode_reads_back_from_the_printed_page)
{
    // Switches the barcode on for the window, as IosLook::barcode does in the engine tests.
    core::app().options.OptIspisBarcodeX = 1;
    addressed(u"000123"_s, u"Barkod d.o.o."_s, u"HR"_s);
    post({.partner = u"000123"_s, .invoice = u"R-1"_s, .debit = "10.00"});
    partners::kd_i_ios form(single(u"000123"_s));
    form.show();
    QApplication::setActiveWindow(&form);
    accept(form);
    ASSERT_FALSE(form.criteriaShown());
    const report::ReportPage &page = form.document().pages().front();
    const auto codes = elementsOf(page, report::ReportElementKind::Barcode);
    ASSERT_EQ(codes.size(), 1u);

    // 300 dots an inch, the barcode cut out with a quiet zone round it.
    constexpr double dots = 300.0 / 1440.0;
    // Page sizes are in twips, 1440 to the inch, so each twip takes 300/1440 of a pixel. A barcode
    // row of 480 twips becomes 100 pixels high.
    QImage raster(int(page.width * dots), int(page.height * dots), QImage::Format_RGB32);
    raster.fill(Qt::white);
    {
        QPainter painter(&raster);
        painter.scale(dots, dots);
        report::paintReportPage(painter, page);
    }
    const report::ReportRect r = codes.front()->rect;
    // The cut starts 200 twips before the barcode and is 400 larger in each direction, which
    // leaves about 41 white pixels on each side. Readers need such a margin to find the start and
    // the end of the code.
    const QImage cut = raster.copy(int((r.x - 200) * dots), int((r.y - 200) * dots),
                                   int((r.width + 400) * dots), int((r.height + 400) * dots));
    const QString png = QDir(services().programFolder()).filePath(u"barkod.png"_s);
    ASSERT_TRUE(cut.save(png));
    QProcess reader;
    reader.start(u"ZXingReader"_s, {u"-bytes"_s, png});
    ASSERT_TRUE(reader.waitForFinished(30000));
    // With -bytes the reader prints just the decoded content, and trimmed() removes a line end
    // around it. The comparison covers the whole way from the criteria to the painted bars,
    // leading zeros included.
    EXPECT_EQ(QString::fromLatin1(reader.readAllStandardOutput()).trimmed(), u"*1200*000123*"_s);
}

TEST_P(IosWindowTest, an_automatic_run_writes_the_pdf_without_a_window)
{
    addressed(u"P001"_s, u"Šibenska Čokolada d.o.o."_s, u"HR"_s, u"Šibenik"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    partners::installPartnerEntries();
    const QString pdf = QDir(services().programFolder()).filePath(u"ios.pdf"_s);
    // Should a window open after all, the driver rejects it, so the test fails at the stop() check
    // instead of waiting for a user.
    test::ModalDriver never(u"kd_i_ios"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    // The arguments are, in order, partner, account, date, the flag for an automatic run and the
    // path of the PDF.
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_ios.Form_Init"_s, {u"P001"_s, u"1200"_s, asOf(), true, pdf}});
    EXPECT_TRUE(answer.toBool());
    EXPECT_FALSE(never.stop()) << "no window";
    // An automatic run has nobody to answer a prompt, so it must report its result through the
    // return value alone.
    EXPECT_TRUE(prompts().isEmpty());
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u"IZVOD OTVORENIH STAVKI"_s));
    EXPECT_TRUE(text.contains(u"Cakovec"_s));
    EXPECT_TRUE(text.contains(u"40000 Cakovec"_s)) << "the company block";
    EXPECT_TRUE(text.contains(u"Šibenik"_s));
    // Both letter rules in one name: Č becomes C, while Š is kept. The company block above shows
    // that the replacement reaches the company data as well as the partner.
    EXPECT_TRUE(text.contains(u"Šibenska Cokolada"_s));

    // Nothing to print: no file, and the caller is told.
    const QString none = QDir(services().programFolder()).filePath(u"prazno.pdf"_s);
    // Account 4000 is not kept by partner, so the selection is empty. In the window this leads to
    // a prompt; here the answer is false and no file is created.
    const QVariant empty = core::EntryRegistry::instance().callForResult(
        {u"kd_i_ios.Form_Init"_s, {u"P001"_s, u"4000"_s, asOf(), true, none}});
    EXPECT_FALSE(empty.toBool());
    EXPECT_FALSE(QFile::exists(none));
}

// The ledger lost a column the open-items calculation reads: the automatic run writes no file
// and tells its caller, the error log saying why; the window says it once and stays on the
// criteria, printing no statement with empty totals.
TEST_P(IosWindowTest, a_failed_calculation_stops_the_run_and_an_automatic_run_fails)
{
    addressed(u"P001"_s, u"Prvi d.o.o."_s, u"HR"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    partners::installPartnerEntries();
    // Dropped only after posting, so the partner is still selected and the failure comes in the
    // calculation. The log line checked below, which names partner and account, confirms that the
    // run got that far.
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);
    const QString pdf = QDir(services().programFolder()).filePath(u"ios.pdf"_s);
    test::ModalDriver never(u"kd_i_ios"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_ios.Form_Init"_s, {u"P001"_s, u"1200"_s, asOf(), true, pdf}});
    EXPECT_FALSE(answer.toBool());
    EXPECT_FALSE(never.stop()) << "no window";
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(prompts().isEmpty());
    // The text looked for is plain ASCII, so reading the log as Latin-1 is enough even if other
    // entries hold further letters.
    const QString log = QString::fromLatin1(
        test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s)));
    EXPECT_TRUE(log.contains(u"IOS, partner P001, konto 1200"_s)) << log.toStdString();

    // The same damaged ledger, now with a window. The automatic run before it left no prompt, so
    // the list checked below holds only what this form says.
    partners::kd_i_ios form(single(u"P001"_s));
    form.show();
    QApplication::setActiveWindow(&form);
    accept(form);
    EXPECT_TRUE(form.criteriaShown());
    // Comparing the whole list, not just looking for the text, is what proves that the message
    // appears a single time.
    EXPECT_EQ(prompts(), QStringList{u"Izračun otvorenih stavki nije uspio."_s});
    EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());
}

ZORVU_ENGINE_TESTS(IosWindowTest);

} // namespace
