/*
 * Drives the payment reminder window as its callers and its user do, and checks what it shows,
 * stores in DOBR and prints. A test either calls the entry kd_i_opo.Form_Init through the
 * registry, with a ModalDriver working the dialog, or builds the form itself and finds its widgets
 * by object name. Both ways lead to a run, which checks the criteria before it stores any text and
 * leaves the criteria page once a document is there. Settings live in the shared core::app(), so a
 * test sets them before the form or run that reads them.
 */
#include "reminderfixture.h"

#include <partners/forms/kd_i_opo.h>
#include <partners/forms/partnerentries.h>

#include <report/forms/reportpreview.h>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>

#include <support/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <sys/stat.h>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class ReminderWindowTest : public test::ReminderFixture
{
protected:
    void SetUp() override
    {
        ReminderFixture::SetUp();
        // GoogleTest's skip and fatal-failure macros return only from the function they stand in,
        // so the base SetUp hands control back here even when it gave up. Without this check the
        // lines below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        core::app().settings.DcfgVal = u"EUR"_s;
        core::app().CurrentCompany->CompanyNaz = u"Tvrtka d.o.o."_s;
        core::app().CurrentCompany->CompanyUli = u"Glavna 2"_s;
        core::app().CurrentCompany->CompanyPtt = u"40000"_s;
        core::app().CurrentCompany->CompanyMje = u"Čakovec"_s;
        // This is the recipient account that the profile 47 test expects in the barcode as long as
        // SCFG holds no account of its own.
        core::app().CurrentCompany->CompanyIban = u"HR1210010051863000160"_s;
    }

    // Gives the criteria for one partner on account 1200 as of the fixture's day. Fields not named
    // here keep the defaults of Arguments.
    static partners::kd_i_opo::Arguments single(const QString &partner, int subject = 0)
    {
        return {.subject = subject, .partner = partner, .account = u"1200"_s, .date = asOf()};
    }
    static QAction *tool(partners::kd_i_opo &form, const QString &key)
    {
        return form.toolBar()->findChild<QAction *>(key);
    }
    // The type defaults to QLineEdit because most lookups want one. findChild matches both name
    // and type and gives null when either differs, so a renamed widget shows up as a crash at the
    // caller's dereference. QAction works as W too, since findChild accepts QObject types in
    // general.
    template <typename W = QLineEdit> static W *input(QWidget &form, const QString &name)
    {
        return form.findChild<W *>(name);
    }
    // Starts the run from the keyboard. The first test clicks cmdb_uredu instead, so both ways
    // into a run are exercised.
    static void accept(QWidget &form) { QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier); }

    // TRIM drops any padding of the code column and the ORDER BY fixes the sequence, so the result
    // can be compared with a literal list on each engine.
    QStringList storedCodes() { return rows(u"SELECT TRIM(DOBR_SIF) FROM DOBR ORDER BY 1"_s); }
};

TEST_P(ReminderWindowTest, the_entry_opens_as_the_state_window_calls_it_and_ok_fills_the_preview)
{
    payer();
    twoInvoices();
    partners::installPartnerEntries();
    // Expectations inside the driver's lambda prove nothing if no dialog appears. This flag is set
    // near its end and tested after the call, so a lambda that never ran fails the test.
    bool checked = false;
    // The driver has to exist before the entry is called, because the call blocks in the modal
    // dialog until the lambda closes it.
    const test::ModalDriver driver(u"kd_i_opo"_s, [&](QWidget *w) {
        auto &form = *static_cast<partners::kd_i_opo *>(w);
        EXPECT_EQ(form.windowTitle(), u"Opomene - ispis"_s);
        EXPECT_TRUE(form.criteriaShown());
        auto *subject = input<QComboBox>(form, u"cbox_krit_predmet"_s);
        auto *body = input<QPlainTextEdit>(form, u"tdbt_krit_brtf"_s);
        EXPECT_EQ(subject->currentText(), u"OBAVIJEST"_s);
        EXPECT_EQ(body->toPlainText(),
                  u"OVU OBAVIJEST ZANEMARITE AKO STE U MEĐUVREMENU PODMIRILI DUG."_s);
        // Choosing by text keeps the test independent of the order of the titles. The body is
        // expected to stay the same for this title; the change shows in the printed page further
        // down.
        subject->setCurrentIndex(subject->findText(u"OPOMENA PRED TUŽBU"_s));
        EXPECT_EQ(body->toPlainText(),
                  u"OVU OBAVIJEST ZANEMARITE AKO STE U MEĐUVREMENU PODMIRILI DUG."_s);
        EXPECT_EQ(input<QComboBox>(form, u"cbox_par_tip"_s)->currentText(), u"Od/Do"_s);
        EXPECT_EQ(input(form, u"tdbt_krit_par_do"_s)->text(), u"P001"_s);
        EXPECT_EQ(form.criteria().texts.header, partners::ReminderDefaultHeader);
        EXPECT_EQ(input(form, u"tdbt_work_nzp_pmod"_s)->text(), u"HR99"_s);
        EXPECT_FALSE(input<QTabWidget>(form, u"tabone_vsp"_s)->isTabVisible(2))
            << "the slip's page only with the slip form";
        EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
        EXPECT_FALSE(form.criteriaShown());
        EXPECT_TRUE(form.preview()->isVisible());
        ASSERT_GE(form.document().pageCount(), 1);
        const QString text = form.document().pages().front().text();
        EXPECT_TRUE(text.contains(u"OPOMENA PRED TUŽBU"_s));
        EXPECT_TRUE(text.contains(u"Košarka Žuti d.o.o."_s));
        EXPECT_TRUE(text.contains(u"R-17"_s));
        // The PDF action was disabled before the run and is enabled now that there is a document
        // to export.
        EXPECT_TRUE(tool(form, u"tbpdf"_s)->isEnabled());
        EXPECT_EQ(input<QLabel>(form, u"label_progressbar"_s)->text(), u"1/1"_s);
        checked = true;
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    // The arguments go by position: subject, partner, account, date, automatic run, PDF path. Here
    // the date is left invalid and the run is not automatic, so the window opens.
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_opo.Form_Init"_s, {3, u"P001"_s, u"1200"_s, QVariant(), false, u""_s}});
    EXPECT_TRUE(checked);
    // The window was left with Escape, but after a finished run, and the caller still gets true.
    EXPECT_TRUE(answer.toBool());
    EXPECT_EQ(storedCodes(), QStringList{u"OPO"_s});
}

TEST_P(ReminderWindowTest, english_without_its_row_empties_the_texts_and_prints_only_its_row)
{
    core::app().settings.DcfgFinUdev = 1;
    payer();
    twoInvoices();
    // The checks below show where each column ends up: DOBR_HRTF in the header, DOBR_BRTF in the
    // body and DOBR_FRTF in the signing person.
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_NAZ, DOBR_HRTF, DOBR_BRTF, DOBR_FRTF) VALUES "
        u"('OPO', 'OPO', 'Zaglavlje', 'Napomena', 'Ana Anić')"_s);
    partners::kd_i_opo form(single(u"P001"_s));
    form.show();
    QApplication::setActiveWindow(&form);
    auto *subject = input<QComboBox>(form, u"cbox_krit_predmet"_s);
    auto *language = input<QComboBox>(form, u"cbox_krit_jezik"_s);
    auto *header = input<QPlainTextEdit>(form, u"tdbt_krit_hrtf"_s);
    auto *body = input<QPlainTextEdit>(form, u"tdbt_krit_brtf"_s);
    auto *person = input(form, u"tdbt_krit_potpis_osoba"_s);
    EXPECT_EQ(body->toPlainText(), u"Napomena"_s) << "the stored text, not the subject's";
    // No OPOENG row exists yet. Header and body are emptied rather than left in Croatian, while
    // the signing person is kept, since a name needs no translation.
    language->setCurrentIndex(1);
    EXPECT_EQ(header->toPlainText(), QString());
    EXPECT_EQ(body->toPlainText(), QString());
    EXPECT_EQ(person->text(), u"Ana Anić"_s);
    EXPECT_EQ(input<QLabel>(form, u"lbl_krit_hrtf"_s)->text(), u"Tekst-zaglavlje(ENG):"_s);
    header->setPlainText(u"Dear client,"_s);
    // setCurrentIndex does not emit activated, but a user picking the entry that is already chosen
    // does. The signal is therefore emitted by hand, and the header typed a line earlier must
    // survive it.
    Q_EMIT language->activated(1);
    EXPECT_EQ(header->toPlainText(), u"Dear client,"_s) << "the same choice reloads nothing";
    subject->setCurrentIndex(2);
    EXPECT_EQ(body->toPlainText(), QString()) << "a title sets no English text";
    accept(form);
    ASSERT_FALSE(form.criteriaShown());
    EXPECT_TRUE(form.document().pages().front().text().contains(u"PAYMENT REMINDER"_s));
    // The run stores the texts under a code for the language, OPO for Croatian and OPOENG for
    // English, so printing in one language adds or changes just that row.
    EXPECT_EQ(storedCodes(), (QStringList{u"OPO"_s, u"OPOENG"_s}));
    // rows gives one string for each record, with the columns joined by a bar.
    EXPECT_EQ(rows(u"SELECT DOBR_HRTF, DOBR_BRTF FROM DOBR WHERE DOBR_SIF = 'OPO'"_s),
              QStringList{u"Zaglavlje|Napomena"_s})
        << "the Croatian row untouched";
    EXPECT_EQ(rows(u"SELECT DOBR_HRTF, DOBR_FRTF FROM DOBR WHERE DOBR_SIF = 'OPOENG'"_s),
              QStringList{u"Dear client,|Ana Anić"_s});
    // Back to Croatian: its stored texts again.
    input<QAction>(form, u"tbopcije"_s)->trigger();
    language->setCurrentIndex(0);
    EXPECT_EQ(header->toPlainText(), u"Zaglavlje"_s);
}

TEST_P(ReminderWindowTest, the_slip_form_shows_its_page_and_prints_the_slip)
{
    payer();
    twoInvoices();
    partners::kd_i_opo form(single(u"P001"_s));
    form.show();
    QApplication::setActiveWindow(&form);
    auto *tabs = input<QTabWidget>(form, u"tabone_vsp"_s);
    input<QComboBox>(form, u"cbox_krit_obrazac"_s)->setCurrentIndex(1);
    EXPECT_TRUE(tabs->isTabVisible(2));
    EXPECT_TRUE(tabs->isTabEnabled(2));
    input(form, u"tdbt_work_nzp_ppnb"_s)->setText(u"&OIB&-&RAC&"_s);
    input(form, u"tdbt_work_nzp_opis"_s)->setText(u"Opomena R-17"_s);
    // The expected barcode file belongs to these three inputs together with the company from SetUp
    // and the fixture's invoices. Changing one of them means changing hub3-reminder.txt too.
    input(form, u"tdbt_work_nzp_pmod"_s)->setText(u"HR01"_s);
    core::app().settings.ScfgNzpbarcode = 1;
    core::app().settings.ScfgNzpbarcodesirina = 3288;
    core::app().settings.ScfgNzpbarcodevisina = 1096;
    const QString bitmap = QDir(core::app().programFolder).filePath(u"BarcodeX_Nzp.bmp"_s);
    {
        // The picture of an older run, readable by everyone.
        QFile old(bitmap);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stara slika");
        old.close();
        // Writing into an existing file keeps its mode. A run that just overwrote this picture
        // would leave it at 0644 and fail the 0600 check below.
        ASSERT_TRUE(QFile::setPermissions(bitmap, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther));
    }
    accept(form);
    ASSERT_FALSE(form.criteriaShown());
    // The slip is looked for on the last page of the document.
    const auto codes =
        elementsOf(form.document().pages().back(), report::ReportElementKind::Barcode);
    ASSERT_EQ(codes.size(), 1u);
    QFile expected(test::testsSourcePath(QStringLiteral("partners/data/hub3-reminder.txt")));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so line ends and a trailing newline in the expected file
    // count as well.
    EXPECT_EQ(codes.front()->data, expected.readAll());
    // The payer's data in the picture: owner-only, the whole barcode in it.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(bitmap).constData(), &info), 0);
    // st_mode also carries the file type; the mask leaves the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const QImage picture(bitmap, "BMP");
    // The picture's sides are a fifteenth of the configured values in whole pixels: 3288 / 15 =
    // 219.2 gives 219 and 1096 / 15 = 73.07 gives 73.
    EXPECT_EQ(picture.size(), QSize(219, 73));

    // Without the barcode setting: the slip's values, no barcode and no picture file.
    QFile::remove(bitmap);
    // The setting changes while the form is open, so the run has to read it anew. The picture was
    // removed just before, which means that a file found afterwards could only come from this
    // second run.
    core::app().settings.ScfgNzpbarcode = 0;
    input<QAction>(form, u"tbopcije"_s)->trigger();
    accept(form);
    ASSERT_FALSE(form.criteriaShown());
    EXPECT_TRUE(
        elementsOf(form.document().pages().back(), report::ReportElementKind::Barcode).empty());
    EXPECT_FALSE(QFile::exists(bitmap));

    input<QComboBox>(form, u"cbox_krit_obrazac"_s)->setCurrentIndex(0);
    EXPECT_FALSE(tabs->isTabVisible(2));
}

TEST_P(ReminderWindowTest, profile_47_starts_on_the_slip_with_its_model_reference_and_account)
{
    // The profile has to be set before the form is built, because the test reads the starting
    // values without showing the form or running anything.
    core::app().settings.DcfgKor = 47;
    partners::kd_i_opo form(single(u"P001"_s));
    EXPECT_EQ(input<QComboBox>(form, u"cbox_krit_obrazac"_s)->currentText(), u"HUB3A A4 obrazac"_s);
    EXPECT_EQ(input(form, u"tdbt_work_nzp_pmod"_s)->text(), u"HR67"_s);
    EXPECT_EQ(input(form, u"tdbt_work_nzp_ppnb"_s)->text(), u"&OIB&-&RAC&"_s);
    auto *description = input(form, u"tdbt_work_nzp_opis"_s);
    EXPECT_EQ(description->text(), u"Kupci u zemlji"_s) << "the handed-over account's name";
    description->setText(u"Dug"_s);
    input(form, u"tdbt_krit_kon"_s)->setText(u"1201"_s);
    EXPECT_EQ(description->text(), u"Dug"_s) << "a typed description stays";
    // The description follows the account's name only while it is empty. The account stands at
    // 1201 here, so setting 1200 is a real change that the form can react to.
    description->clear();
    input(form, u"tdbt_krit_kon"_s)->setText(u"1200"_s);
    EXPECT_EQ(description->text(), u"Kupci u zemlji"_s);
}

TEST_P(ReminderWindowTest, profile_47_pays_into_its_own_account_once_it_is_stored)
{
    payer();
    twoInvoices();
    make({"TABLE005"});
    core::app().settings.DcfgKor = 47;
    core::app().settings.ScfgNzpbarcode = 1;
    // Builds a new form for each call, so the recipient account is looked up afresh after the SCFG
    // row is added.
    const auto recipientOf = [&] {
        partners::kd_i_opo form(single(u"P001"_s));
        form.show();
        QApplication::setActiveWindow(&form);
        accept(form);
        EXPECT_FALSE(form.criteriaShown());
        const auto codes =
            elementsOf(form.document().pages().back(), report::ReportElementKind::Barcode);
        // ASSERT macros return void and cannot be used in a lambda that returns a value. The text
        // returned instead makes the comparison at the caller fail with a readable reason.
        if (codes.size() != 1u)
            return QByteArray("no barcode");
        // The barcode data has one field a line and the recipient's IBAN is the tenth, index 9.
        // value gives an empty array for shorter data instead of reading past the end.
        return codes.front()->data.split('\n').value(9);
    };
    EXPECT_EQ(recipientOf(), "HR1210010051863000160") << "the company's IBAN while none is stored";
    // The account is stored in groups with spaces, as people write it, and is expected in the
    // barcode without them.
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES (?, ?)"_s,
        {partners::Profile47IbanKey, u"HR65 2402 0061 1000 0000 1"_s});
    EXPECT_EQ(recipientOf(), "HR6524020061100000001");
    core::app().settings.DcfgKor = 0;
}

TEST_P(ReminderWindowTest, checks_stop_the_run_and_an_automatic_run_writes_the_pdf)
{
    payer();
    twoInvoices();
    {
        partners::kd_i_opo form(single(u"P001"_s));
        form.show();
        QApplication::setActiveWindow(&form);
        // An invalid QDate is how the date field is emptied.
        input<common::DateInput>(form, u"tdbd_krit_dan"_s)->setDate(QDate());
        accept(form);
        EXPECT_TRUE(prompts().contains(u"Datum mora biti popunjen!"_s));
        EXPECT_TRUE(form.criteriaShown());
        EXPECT_TRUE(storedCodes().isEmpty()) << "nothing stored before the checks pass";
    }
    partners::installPartnerEntries();
    const QString pdf = QDir(core::app().programFolder).filePath(u"opomena.pdf"_s);
    // An automatic run should open no window. If one did appear, this driver would reject it, so
    // the test would fail at stop() below instead of hanging.
    test::ModalDriver never(u"kd_i_opo"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_opo.Form_Init"_s, {0, u"P001"_s, u"1200"_s, asOf(), true, pdf}});
    EXPECT_TRUE(answer.toBool());
    EXPECT_FALSE(never.stop()) << "no window";
    ASSERT_TRUE(QFile::exists(pdf));
    // Nothing due on the account: no file, and the caller is told.
    const QString none = QDir(core::app().programFolder).filePath(u"prazno.pdf"_s);
    const QVariant empty = core::EntryRegistry::instance().callForResult(
        {u"kd_i_opo.Form_Init"_s, {0, u"P001"_s, u"1201"_s, asOf(), true, none}});
    EXPECT_FALSE(empty.toBool());
    EXPECT_FALSE(QFile::exists(none));
}

// The automatic run of a slip reminder, as a profile-47 company makes it: the PDF's amount in
// the slip's format, on the order and on the receipt, is the balance of the due items.
TEST_P(ReminderWindowTest, the_slip_amount_in_the_pdf_is_the_balance_after_an_equals_sign)
{
    payer();
    twoInvoices();
    // The payment is posted against the invoice's own number. The due balance is then 1.134,56,
    // which is 1.234,56 less the 100,00 paid.
    post({.partner = u"P001"_s,
          .invoice = u"R-17"_s,
          .postingKind = 3,
          .credit = "100.00",
          .date = QDate(2024, 3, 1)});
    // The call has no argument for the form, so the slip is chosen through the profile, which
    // starts on it.
    core::app().settings.DcfgKor = 47;
    partners::installPartnerEntries();
    const QString pdf = QDir(core::app().programFolder).filePath(u"nalog.pdf"_s);
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_opo.Form_Init"_s, {0, u"P001"_s, u"1200"_s, asOf(), true, pdf}});
    core::app().settings.DcfgKor = 0;
    EXPECT_TRUE(answer.toBool());
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // The dash makes pdftotext write to standard output. The tool must be on the path; if it
    // cannot start, waitForFinished returns false and the test ends there.
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(shown.count(u"=1.134,56"_s), 2) << shown.toStdString();
}

// The reminders' run meets a ledger the calculation cannot read as the statements' does.
TEST_P(ReminderWindowTest, a_failed_calculation_stops_the_run_and_an_automatic_run_fails)
{
    payer();
    twoInvoices();
    partners::installPartnerEntries();
    // The column is dropped after the invoices are posted, as posting may need it; the failure
    // then falls in the calculation alone.
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);
    const QString pdf = QDir(core::app().programFolder).filePath(u"opomena.pdf"_s);
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"kd_i_opo.Form_Init"_s, {0, u"P001"_s, u"1200"_s, asOf(), true, pdf}});
    EXPECT_FALSE(answer.toBool());
    EXPECT_FALSE(QFile::exists(pdf));
    // An automatic run shows no message, so its false answer is what tells the caller. It also
    // leaves the list empty for the check of the visible window below.
    EXPECT_TRUE(prompts().isEmpty());

    partners::kd_i_opo form(single(u"P001"_s));
    form.show();
    QApplication::setActiveWindow(&form);
    accept(form);
    EXPECT_TRUE(form.criteriaShown());
    EXPECT_EQ(prompts(), QStringList{u"Izračun otvorenih stavki nije uspio."_s});
}

ZORVU_ENGINE_TESTS(ReminderWindowTest);

} // namespace
