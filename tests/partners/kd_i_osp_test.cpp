/*
 * Drives the window that prints partners' open items, from its opening criteria through the run to
 * the PDF and the workbook copy. Tests open it through the registry entry with a ModalDriver, or
 * build the form directly, then click OK and read the finished document as text and tables. The
 * click returns when the run is over, so results are checked on the next line. A run that fails a
 * check or the calculation stays on the criteria page; a finished or stopped one hides it.
 * Messages are recorded by the fixture's services, and ledger and partners are real tables of the
 * engine under test.
 */
#include "openitemsfixture.h"

#include <partners/forms/kd_i_osp.h>
#include <partners/forms/partnerentries.h>

#include <company/engine/companylistprint.h>

#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/forms/dateinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsmsg.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <string_view>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList g_viewed;
// Takes the place of the PDF viewer during the export test, so no outside program is started. It
// returns true as a viewer that opened would. Being a plain function it has no captures, which is
// why the paths go into a global.
bool recordViewer(const QString &path)
{
    g_viewed << path;
    return true;
}

class OpenItemsPrintTest : public test::OpenItemsListFixture
{
protected:
    QStringList prompts() { return services().messages().prompts(); }

    static QPushButton *button(QWidget *form, const QString &name)
    {
        return form->findChild<QPushButton *>(name);
    }
    static QAction *tool(partners::kd_i_osp &form, const QString &key)
    {
        return form.toolBar()->findChild<QAction *>(key);
    }
    // The click is handled synchronously: the whole run, with its messages, takes place inside
    // this call.
    static void ok(QWidget *form)
    {
        QTest::mouseClick(button(form, u"cmdb_uredu"_s), Qt::LeftButton);
    }

    // Three partners with one open invoice each on 1200.
    void threePartners()
    {
        // The code is part of the partner's name and of the invoice number, so a text search can
        // tell which partners reached the page.
        for (const QString &code : {u"P001"_s, u"P002"_s, u"P003"_s}) {
            partner(code, u"Partner "_s + code);
            post({.partner = code, .invoice = u"R-"_s + code, .debit = "10.00"});
        }
    }
};

TEST_P(OpenItemsPrintTest, the_entry_opens_as_its_callers_call_it_and_ok_fills_the_preview)
{
    threePartners();
    partners::installPartnerEntries();
    // Set as the last check of the lambda, so the test fails if the dialog never came up and the
    // expectations inside were never reached.
    bool checked = false;
    const test::ModalDriver driver(u"kd_i_osp"_s, [&](QWidget *w) {
        auto &form = *static_cast<partners::kd_i_osp *>(w);
        EXPECT_EQ(form.windowTitle(), u"Otvorene stavke partnera - ispis"_s);
        EXPECT_TRUE(form.criteriaShown());
        const auto combo = [&](const char *name) {
            return form.findChild<QComboBox *>(QString::fromLatin1(name))->currentText();
        };
        const auto input = [&](const char *name) {
            return form.findChild<QLineEdit *>(QString::fromLatin1(name));
        };
        EXPECT_EQ(combo("cbox_par_tip"), u"Sve"_s);
        // With "Sve" chosen there is no range to give, so both partner fields are empty and closed
        // to input.
        for (const char *name : {"tdbt_krit_par_od", "tdbt_krit_par_do"}) {
            EXPECT_TRUE(input(name)->text().isEmpty()) << name;
            EXPECT_FALSE(input(name)->isEnabled()) << name;
        }
        EXPECT_EQ(combo("cbox_kon_tip"), u"Od/Do"_s);
        // The caller passes an empty account, and the form fills in 1200 at both ends of the
        // range.
        EXPECT_EQ(input("tdbt_krit_kon_od")->text(), u"1200"_s);
        EXPECT_EQ(input("tdbt_krit_kon_do")->text(), u"1200"_s);
        // An invalid date argument means today.
        EXPECT_EQ(form.findChild<common::DateInput *>(u"tdbd_krit_dan"_s)->date(),
                  QDate::currentDate());
        EXPECT_EQ(combo("cbox_krit_otvdos"), u"Otvorene stavke"_s);
        EXPECT_EQ(combo("cbox_krit_starac"), u"Sve stavke"_s);
        EXPECT_FALSE(form.findChild<QWidget *>(u"tdbd_krit_dval"_s)->isVisible());
        EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());
        EXPECT_FALSE(tool(form, u"tbprint"_s)->isEnabled());
        ok(&form);
        EXPECT_FALSE(form.criteriaShown());
        EXPECT_TRUE(form.preview()->isVisible());
        const QString text = documentText(form.document());
        EXPECT_TRUE(text.contains(u"Otvorene stavke"_s));
        EXPECT_TRUE(text.contains(u"P003 - Partner P003"_s));
        EXPECT_TRUE(tool(form, u"tbpdf"_s)->isEnabled());
        // The progress counts partners, three done of three.
        EXPECT_EQ(form.findChild<QLabel *>(u"label_progressbar"_s)->text(), u"3/3"_s);
        checked = true;
        // Closing the window ends the modal dialog and lets the registry call below return.
        tool(form, u"tbclose"_s)->trigger();
    });
    // The arguments are partner, account, date and two numbers. The last one picks the entry of
    // cbox_krit_starac: 1 gives "Sve stavke" here, and 2 gives "Samo računi" in the criteria test.
    EXPECT_TRUE(core::EntryRegistry::instance().call(
        {u"kd_i_osp.Form_Init"_s, {QString(), QString(), QVariant(), 1, 1}}));
    EXPECT_TRUE(checked);
}

// The ledger lost a column the open-items calculation reads: the run says so once, in Croatian,
// and goes back to its criteria instead of showing a finished list without items; the error
// log keeps the reason.
TEST_P(OpenItemsPrintTest, a_failed_calculation_is_said_once_and_the_print_stays_on_its_criteria)
{
    threePartners();
    partners::installPartnerEntries();
    // The postings are already in when the column goes, so the failure comes from reading the
    // ledger and not from filling it.
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);
    bool checked = false;
    const test::ModalDriver driver(u"kd_i_osp"_s, [&](QWidget *w) {
        auto &form = *static_cast<partners::kd_i_osp *>(w);
        ok(&form);
        // Comparing the whole list, not just searching it, is what proves that the message came
        // once although three partners were to be calculated.
        EXPECT_EQ(prompts(), QStringList{u"Izračun otvorenih stavki nije uspio."_s});
        EXPECT_TRUE(form.criteriaShown());
        EXPECT_FALSE(form.preview()->isVisible());
        EXPECT_TRUE(tablesStarting(form.document(), u"Broj stavki:"_s).empty());
        EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());
        EXPECT_FALSE(tool(form, u"tbprint"_s)->isEnabled());
        checked = true;
        tool(form, u"tbclose"_s)->trigger();
    });
    // The entry still answers true: the window was opened and closed as asked, and the failed run
    // was reported inside it.
    EXPECT_TRUE(core::EntryRegistry::instance().call(
        {u"kd_i_osp.Form_Init"_s, {QString(), QString(), asOf(), 1, 1}}));
    EXPECT_TRUE(checked);
    // Latin-1 decodes any byte, so other content of the log cannot disturb the search, and the
    // text looked for is plain ASCII. The criteria said "Sve", yet the log names the real range
    // P001..P003.
    const QString log = QString::fromLatin1(
        test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s)));
    EXPECT_TRUE(log.contains(u"kd_i_osp, partneri P001..P003, konto 1200: "_s))
        << log.toStdString();
}

TEST_P(OpenItemsPrintTest, the_previous_year_counts_only_without_an_opening_balance)
{
    partner(u"P001"_s, u"Prošla godina d.o.o."_s);
    partner(u"P002"_s, u"Ova godina d.o.o."_s);
    // P001 has a posting in 2023 alone, so it can appear in the list only if the previous year is
    // counted.
    post({.partner = u"P001"_s, .invoice = u"R-23"_s, .debit = "75.00", .year = 2023});
    const QStringList before = partnerRows();
    // Each call builds a new form and runs it, so the decision about the previous year is made
    // again from the ledger as it then stands.
    const auto listed = [&] {
        partners::kd_i_osp form(QString(), QString(), asOf(), 1, 1);
        form.show();
        ok(&form);
        return documentText(form.document()).contains(u"P001 - Prošla godina d.o.o."_s);
    };
    EXPECT_TRUE(listed());
    EXPECT_EQ(core::app().OpenItemsOption, 0);

    // The opening balance, kind PS, belongs to P002, yet it is P001 that drops out of the list.
    // One such posting settles the question for the whole ledger, not partner by partner, and
    // OpenItemsOption goes from 0 to -1.
    post({.partner = u"P002"_s, .invoice = u"PS-1"_s, .debit = "5.00", .kind = u"PS"_s});
    EXPECT_FALSE(listed());
    EXPECT_EQ(core::app().OpenItemsOption, -1);
    EXPECT_EQ(partnerRows(), before) << "a run changes no partner row";
}

TEST_P(OpenItemsPrintTest, the_checks_stop_the_run_with_their_messages)
{
    threePartners();
    partners::kd_i_osp form(QString(), QString(), asOf(), 1, 1);
    form.show();

    auto *day = form.findChild<common::DateInput *>(u"tdbd_krit_dan"_s);
    day->setDate(QDate());
    // The reply is queued before the click, because the message comes up inside the run and is
    // answered there.
    services().answer({core::ResultOk});
    ok(&form);
    EXPECT_EQ(prompts(), QStringList{u"Datum mora biti popunjen!"_s});
    day->setDate(asOf());

    auto *vat = form.findChild<QCheckBox *>(u"chkb_krit_part_vrn"_s);
    // Ticking the box fills its list with three entries and narrows the selection. None of the
    // three partners fits, so the run ends with the message about no matching records.
    vat->setChecked(true);
    EXPECT_EQ(form.findChild<QComboBox *>(u"cbox_krit_part_vrn"_s)->count(), 3);
    services().answer({core::ResultOk});
    ok(&form);
    EXPECT_EQ(prompts().last(), u"Nema slogova koji zadovoljavaju kriterije!"_s);
    EXPECT_TRUE(form.criteriaShown());
    // Each criterion is put back before the next one is spoiled, so the next message can come only
    // from the check it is meant for.
    vat->setChecked(false);

    auto *period = form.findChild<QCheckBox *>(u"chkb_krit_datrac"_s);
    period->setChecked(true);
    auto *to = form.findChild<common::DateInput *>(u"tdbd_krit_datrac_do"_s);
    // The end of the invoice period is proposed as the last day of the year. Emptying this one end
    // is enough for the run to be refused.
    EXPECT_EQ(to->date(), QDate(2024, 12, 31));
    to->setDate(QDate());
    services().answer({core::ResultOk});
    ok(&form);
    EXPECT_EQ(prompts().last(), u"Razdoblje računa mora biti popunjeno!"_s);
    EXPECT_TRUE(form.criteriaShown());
    period->setChecked(false);

    auto *type = form.findChild<QComboBox *>(u"cbox_par_tip"_s);
    type->setCurrentText(u"Od/Do"_s);
    auto *from = form.findChild<QLineEdit *>(u"tdbt_krit_par_od"_s);
    // No partner has the code X9. The type had to change to "Od/Do" first, as "Sve" keeps the
    // range fields empty and disabled.
    from->setText(u"X9"_s);
    services().answer({core::ResultOk});
    ok(&form);
    EXPECT_EQ(prompts().last(), u"Šifra partnera ne postoji u matičnim podacima!"_s);
    EXPECT_TRUE(form.criteriaShown());
}

TEST_P(OpenItemsPrintTest, the_criteria_react_as_the_user_changes_them)
{
    services().services().settings.DcfgFinUdev = 1;
    partners::kd_i_osp form(u"P001"_s, u"1201"_s, asOf(), 1, 2);
    form.show();
    // Keyboard focus works only in an active window, and the step with the Return key below
    // depends on the focus leaving a field.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.findChild<QComboBox *>(u"cbox_par_tip"_s)->currentText(), u"Od/Do"_s);
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_par_do"_s)->text(), u"P001"_s);
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_kon_od"_s)->text(), u"1201"_s);
    EXPECT_EQ(form.findChild<QComboBox *>(u"cbox_krit_starac"_s)->currentText(), u"Samo računi"_s);

    // Leaving an empty "to" code takes the "from" code.
    auto *to = form.findChild<QLineEdit *>(u"tdbt_krit_kon_do"_s);
    auto *from = form.findChild<QLineEdit *>(u"tdbt_krit_kon_od"_s);
    to->clear();
    from->setFocus();
    from->setText(u"1200"_s);
    // Return moves on from the "from" field, and that is when the empty "to" field is filled.
    // Setting the text alone would not show this.
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(to->text(), u"1200"_s);

    auto *dueBy = form.findChild<common::DateInput *>(u"tdbd_krit_dval"_s);
    form.findChild<QComboBox *>(u"cbox_krit_otvdos"_s)->setCurrentIndex(1);
    EXPECT_TRUE(dueBy->isVisible() && dueBy->isEnabled());
    // The date that appears starts at the day of the list, not at today.
    EXPECT_EQ(dueBy->date(), asOf());
    EXPECT_EQ(form.criteria().dueBy, asOf());
    form.findChild<QComboBox *>(u"cbox_krit_otvdos"_s)->setCurrentIndex(0);
    EXPECT_FALSE(dueBy->isVisible());
    // The date field was filled a moment ago and is merely hidden now. The criteria must leave
    // dueBy unset all the same, or the run would go on filtering by a date that nobody sees.
    EXPECT_FALSE(form.criteria().dueBy);

    EXPECT_TRUE(form.findChild<QComboBox *>(u"cbox_krit_valuta"_s)->isVisibleTo(&form));

    auto *kinds = form.findChild<QComboBox *>(u"cbox_krit_isprac"_s);
    EXPECT_FALSE(kinds->isEnabled());
    // The list of kinds is closed until its box is ticked. Its first entry, "<Sve>", stands for no
    // narrowing.
    form.findChild<QCheckBox *>(u"chkb_krit_isprac"_s)->setChecked(true);
    QStringList texts;
    for (int i = 0; i < kinds->count(); ++i)
        texts << kinds->itemText(i);
    EXPECT_EQ(texts, (QStringList{u"<Sve>"_s, u"IRA"_s, u"IZV"_s, u"PS"_s}));
    EXPECT_TRUE(kinds->isEnabled());

    form.findChild<QComboBox *>(u"cbox_par_tip"_s)->setCurrentText(u"Sve"_s);
    EXPECT_TRUE(form.findChild<QLineEdit *>(u"tdbt_krit_par_od"_s)->text().isEmpty());
    EXPECT_FALSE(form.findChild<QLineEdit *>(u"tdbt_krit_par_od"_s)->isEnabled());

    // The groups as the partners hold them, a partner without one as the empty entry.
    partner(u"P001"_s, u"Alfa d.o.o."_s);
    partner(u"P002"_s, u"Beta d.o.o."_s);
    run(u"UPDATE PART SET PART_GRU = 'VIP' WHERE PART_SIF = 'P001'"_s);
    run(u"UPDATE PART SET PART_GRU = NULL WHERE PART_SIF = 'P002'"_s);
    auto *groups = form.findChild<QComboBox *>(u"cbox_krit_part_gru"_s);
    // The partners and their groups were added with the form already open, so the list must be
    // read from the table when the box is ticked and not when the form is built.
    form.findChild<QCheckBox *>(u"chkb_krit_part_gru"_s)->setChecked(true);
    texts.clear();
    for (int i = 0; i < groups->count(); ++i)
        texts << groups->itemText(i);
    EXPECT_EQ(texts, (QStringList{QString(), u"VIP"_s}));
    // The empty text is a real entry here, meaning partners without a group. Index -1 is therefore
    // the one state that means no choice was made.
    EXPECT_EQ(groups->currentIndex(), -1) << "nothing chosen";
    EXPECT_TRUE(groups->isEnabled());
}

TEST_P(OpenItemsPrintTest, both_amounts_turn_the_page_landscape_only_when_the_list_is_built)
{
    services().services().settings.DcfgFinUdev = 1;
    threePartners();
    partners::kd_i_osp form(QString(), QString(), asOf(), 1, 1);
    form.show();
    auto *amounts = form.findChild<QComboBox *>(u"cbox_krit_valuta"_s);
    auto *orientation = form.findChild<QComboBox *>(u"cbox_krit_ispis_usmjerenje"_s);
    // Runs the list and returns the page orientation. It is read before ShowCriteria, because
    // going back to the criteria discards the document.
    const auto printed = [&] {
        ok(&form);
        EXPECT_FALSE(form.criteriaShown());
        const auto o = form.document().orientation();
        form.ShowCriteria();
        return o;
    };

    // A choice taken back before the run leaves the orientation as it was.
    amounts->setCurrentIndex(2);
    amounts->setCurrentIndex(0);
    EXPECT_EQ(orientation->currentText(), u"Okomito"_s);
    EXPECT_EQ(printed(), report::ReportOrientation::Portrait);

    amounts->setCurrentIndex(2);
    EXPECT_EQ(orientation->currentText(), u"Okomito"_s) << "turned by the run, not the choice";
    EXPECT_EQ(printed(), report::ReportOrientation::Landscape);
    // The run writes the turn back into the criteria, which is why the combo changes now and not
    // when the amounts were chosen.
    EXPECT_EQ(orientation->currentText(), u"Vodoravno"_s);

    // The list stays turned for the runs after it.
    amounts->setCurrentIndex(0);
    // A run turns the page to landscape but not back: with one amount again, it still follows the
    // combo that the run before left on "Vodoravno".
    EXPECT_EQ(printed(), report::ReportOrientation::Landscape);
}

TEST_P(OpenItemsPrintTest, esc_cancel_or_close_during_the_run_stop_after_the_partner_and_totals)
{
    threePartners();
    // The three ways to stop share the checks below. Comparing through string_view matters, since
    // two const char pointers would be compared by address. A posted event belongs to the queue,
    // so the new QKeyEvent is not deleted here.
    for (const char *by : {"Esc", "Odustani", "close"}) {
        SCOPED_TRACE(by);
        partners::kd_i_osp form(QString(), QString(), asOf(), 1, 1);
        form.show();
        // The request waits in the queue until the run lets input through after partner 1.
        if (by == std::string_view("Esc"))
            QCoreApplication::postEvent(
                &form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else if (by == std::string_view("Odustani"))
            QMetaObject::invokeMethod(button(&form, u"cmdb_odustani"_s), "click",
                                      Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection);
        ok(&form);
        EXPECT_TRUE(form.isVisible()) << "the window stays";
        // A stopped run still ends in order: it is no longer running and shows the document made
        // so far, not the criteria.
        EXPECT_FALSE(form.running());
        ASSERT_FALSE(form.criteriaShown());
        const QString text = documentText(form.document());
        EXPECT_TRUE(text.contains(u"P001 - Partner P001"_s));
        EXPECT_FALSE(text.contains(u"P002 - Partner P002"_s));
        EXPECT_TRUE(text.contains(u"SVEUKUPNO"_s));
        const auto blocks = tablesStarting(form.document(), u"Broj stavki:"_s);
        // One block belongs to P001 and the other to the grand total. The total must count what
        // was printed, 1 item and 10,00, and not the 3 items and 30,00 that all three partners
        // would give.
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[1]->text(1, 1), u"Broj stavki: 1"_s);
        EXPECT_EQ(blocks[1]->text(1, 5), u"10,00"_s);
        // Outside a run Esc closes the window.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_P(OpenItemsPrintTest, the_pdf_and_the_workbook_copy_come_from_the_toolbar)
{
    threePartners();
    // The doubled quote is SQL for a single one. The name O'Brien then has to come through the
    // list into the workbook unchanged, which is checked further down.
    run(u"UPDATE PART SET PART_NAZ = 'O''Brien' WHERE PART_SIF = 'P002'"_s);
    auto &options = services().services().options;
    // Both options are set before the form is built, because the label of the PDF action already
    // depends on OptIspisExportPdf: the value 2 gives "Izvoz(pdf2)".
    options.OptIspisCreateXls = 1;
    options.OptIspisExportPdf = 2;
    partners::kd_i_osp form(QString(), QString(), asOf(), 1, 1);
    form.show();
    EXPECT_EQ(tool(form, u"tbpdf"_s)->text(), u"Izvoz(pdf2)"_s);
    EXPECT_FALSE(tool(form, u"tbxls"_s)->isEnabled());
    ok(&form);
    ASSERT_FALSE(form.criteriaShown());
    EXPECT_TRUE(tool(form, u"tbxls"_s)->isEnabled());

    const QString pdf = QDir(services().programFolder()).filePath(u"lista.pdf"_s);
    g_viewed.clear();
    report::setPdfViewerOpener(&recordViewer);
    {
        // The driver lives just for this block, so it is gone before the next dialog opens and
        // cannot take it over from the driver meant for that one.
        const test::ModalDriver save([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->findChild<QLineEdit *>()->text().startsWith(u"IZV100364"_s));
            dialog->selectFile(pdf);
            // accept is protected in QFileDialog, so it is invoked by name. The workbook dialog
            // below reaches it through a cast to QDialog instead.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        tool(form, u"tbpdf"_s)->trigger();
    }
    // The opener applies to the whole process; taking it back keeps the recorder out of later
    // tests.
    report::setPdfViewerOpener(nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(u"Otvorene stavke"_s));
    EXPECT_TRUE(shown.contains(u"SVEUKUPNO"_s));

    // With OptIspisCreateXls set, the run itself writes this work file into the program folder.
    // The toolbar action only asks where its copy should go.
    const QString work = company::CompanyListWorkFile(services().programFolder());
    const QStringList read = workbookAsRead(work);
    // The size is asserted first, because read[0] below needs at least one line.
    ASSERT_GE(read.size(), 2);
    EXPECT_EQ(read[0], u"REPORT"_s);
    EXPECT_TRUE(read.join(u'\n').contains(u"\"O'Brien\""_s));

    const QString copy = QDir(services().programFolder()).filePath(u"kopija.xlsx"_s);
    {
        const test::ModalDriver cancel(
            [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        tool(form, u"tbxls"_s)->trigger();
    }
    EXPECT_FALSE(QFile::exists(copy)) << "Cancel copies nothing";
    {
        const test::ModalDriver save(u"cdlg_xls"_s, [&](QWidget *dialog) {
            auto *files = static_cast<QFileDialog *>(dialog);
            EXPECT_EQ(files->windowTitle(), u"Pohrani listu kao"_s);
            // The dialog proposes a file name of its own; selectFile then replaces it with the
            // test's path.
            EXPECT_TRUE(files->selectedFiles().value(0).endsWith(u"OtvoreneStavke.xlsx"_s));
            files->selectFile(copy);
            static_cast<QDialog *>(files)->accept();
        });
        tool(form, u"tbxls"_s)->trigger();
    }
    EXPECT_TRUE(QFile::exists(copy));

    // Back to the criteria: the document goes, and the outputs wait for the next list.
    tool(form, u"tboptions"_s)->trigger();
    EXPECT_TRUE(form.criteriaShown());
    EXPECT_FALSE(tool(form, u"tbxls"_s)->isEnabled());
    EXPECT_FALSE(tool(form, u"tbpdf"_s)->isEnabled());

    // Without workbook copies no work file is made and an old one stays as it was.
    options.OptIspisCreateXls = 0;
    // The old bytes are taken before the run, so the comparison shows that the work file was
    // neither removed nor written again. The option changes with the form open, so the run has to
    // read it each time.
    const QByteArray old = test::readFileBytes(work);
    ok(&form);
    EXPECT_FALSE(tool(form, u"tbxls"_s)->isEnabled());
    EXPECT_EQ(test::readFileBytes(work), old);
}

// The tests above are parameterised and run only through an instantiation, so this line has to
// stay for the suite to be executed.
ZORVU_ENGINE_TESTS(OpenItemsPrintTest);

} // namespace
