/*
 * Runs the slip print, the journal print and the renumbering dialog against desk BL1 and its slips
 * of 2024. SetUp() sets the home currency and books the W4 slips. The print tests fill the
 * criteria, click cmdb_uredu and read the document or the workbook; the renumbering tests fill the
 * dialog through Renumbering and then read the slip table back with numbers(). Kind 1 is a receipt
 * and kind 2 a payment, each with numbers of its own.
 */
#include "cashdeskfixture.h"

#include <ledger/forms/fb_i_dne.h>
#include <ledger/forms/fb_i_isp.h>
#include <ledger/forms/fb_r_isp.h>
#include <ledger/forms/ledgerentries.h>

#include <company/engine/companylistprint.h>

#include <report/forms/reportpreview.h>

#include <common/engine/xlsxreader.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsmsg.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class CashDeskFormsTest : public test::CashDeskTest
{
protected:
    void SetUp() override
    {
        CashDeskTest::SetUp();
        // Without this test a skipped or failed base SetUp() would go on to book slips in a
        // database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The currency that the slip print falls back on when its desk is unknown.
        services().services().settings.DcfgVal = u"EUR"_s;
        makeW4();
    }

    static void click(QWidget *form, const QString &name)
    {
        QTest::mouseClick(form->findChild<QPushButton *>(name), Qt::LeftButton);
    }

    static int number(QWidget *form, const QString &name)
    {
        // A cleared field gives -1, which keeps it apart from a typed 0. Decimals are cut off.
        const auto v = form->findChild<common::NumberInput *>(name)->value();
        return v ? int(v->toDouble()) : -1;
    }

    static void period(QWidget *form, const QDate &from, const QDate &to)
    {
        form->findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s)->setDate(from);
        form->findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->setDate(to);
    }
};

TEST_P(CashDeskFormsTest, the_slip_print_takes_zero_bounds_as_all_and_builds_in_the_preview)
{
    // With -1 the form opens at its criteria, where the next test but one passes 0 and prints at
    // once. The bounds 0 and 0 turn into 1 and 999999, so all three receipts are taken.
    ledger::fb_i_isp form(-1, 1, u"BL1"_s, 0, 0);
    form.show();
    EXPECT_TRUE(form.criteriaShown());
    EXPECT_EQ(number(&form, u"tdbn_krit_rbr_od"_s), 1);
    EXPECT_EQ(number(&form, u"tdbn_krit_rbr_do"_s), 999999);
    EXPECT_EQ(form.desk().format, 1);
    EXPECT_EQ(form.toolButton(2)->text(), u"Izvoz(pdf0)"_s);
    click(&form, u"cmdb_uredu"_s);
    EXPECT_FALSE(form.criteriaShown());
    const QString text = documentText(form.document());
    for (const QString &title : {u"U P L A T N I C A  br.  1"_s, u"U P L A T N I C A  br.  2"_s,
                                 u"U P L A T N I C A  br.  3"_s})
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
    EXPECT_EQ(form.document().pageCount(), 2);
    // A build from the criteria goes to the preview only; nothing is sent to the printer directly.
    EXPECT_EQ(form.directPrints(), 0);

    // "Opcije" goes back to the criteria; a first number left above the last pulls it along.
    form.toolButton(3)->trigger();
    ASSERT_TRUE(form.criteriaShown());
    auto *first = form.findChild<common::NumberInput *>(u"tdbn_krit_rbr_od"_s);
    auto *last = form.findChild<common::NumberInput *>(u"tdbn_krit_rbr_do"_s);
    // The bounds are compared when a field loses the focus, and the field just left wins. Leaving
    // the first at 30 lifts the last from 20 to 30; later, leaving the last at 25 brings the first
    // down to 25. Setting a value from code is not enough, so the focus has to move after it.
    last->setValue(core::Decimal::fromInt(20));
    first->setFocus();
    first->setValue(core::Decimal::fromInt(30));
    last->setFocus();
    EXPECT_EQ(number(&form, u"tdbn_krit_rbr_do"_s), 30);
    first->setValue(core::Decimal::fromInt(40));
    first->setFocus();
    last->setFocus();
    last->setValue(core::Decimal::fromInt(25));
    first->setFocus();
    EXPECT_EQ(number(&form, u"tdbn_krit_rbr_od"_s), 25);

    // Cleared or 0 bounds in the criteria select every slip, as they do at the entry.
    for (const std::optional<core::Decimal> &bound :
         {std::optional<core::Decimal>(), std::optional(core::Decimal::fromInt(0))}) {
        // The round before ended in the preview, so the criteria must be opened again. An empty
        // optional clears the field, which is a different input from 0 but has to select the same
        // slips.
        form.toolButton(3)->trigger();
        first->setValue(bound);
        last->setValue(bound);
        click(&form, u"cmdb_uredu"_s);
        const QString built = documentText(form.document());
        EXPECT_TRUE(built.contains(u"U P L A T N I C A  br.  1"_s));
        EXPECT_TRUE(built.contains(u"U P L A T N I C A  br.  3"_s));
    }

    // An unknown desk reads the home currency.
    form.findChild<QLineEdit *>(u"tdbt_krit_fbl"_s)->setText(u"ZZ"_s);
    // "ZZ" is not in the desk table, so the currency comes from the setting made in SetUp() and
    // the format is 0.
    EXPECT_EQ(form.desk().currency, u"EUR"_s);
    EXPECT_EQ(form.desk().format, 0);
}

TEST_P(CashDeskFormsTest, the_slip_print_entry_passes_its_bounds)
{
    ledger::installLedgerEntries();
    const struct
    {
        // The first row has 0 bounds widened to 1 and 999999; the second shows that an empty desk
        // and real bounds arrive unchanged.
        QVariantList arguments;
        QString desk;
        int first, last;
    } cases[] = {
        {{-1, 1, u"BL1"_s, 0, 0}, u"BL1"_s, 1, 999999},
        {{-1, 1, QString(), 1, 1}, QString(), 1, 1}, // the side panel's call
    };
    for (const auto &c : cases) {
        // The entry opens the form as a modal dialog, so the checks run in this callback while
        // call() is still waiting. reject() closes the form and lets call() return.
        const test::ModalDriver print(u"fb_i_isp"_s, [&](QWidget *w) {
            EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_krit_fbl"_s)->text(), c.desk);
            EXPECT_EQ(number(w, u"tdbn_krit_rbr_od"_s), c.first);
            EXPECT_EQ(number(w, u"tdbn_krit_rbr_do"_s), c.last);
            static_cast<QDialog *>(w)->reject();
        });
        EXPECT_TRUE(core::EntryRegistry::instance().call({u"fb_i_isp.Form_Init"_s, c.arguments}));
        // Without this the test would also pass if the dialog never opened and none of the checks
        // above ran.
        EXPECT_TRUE(print.done());
    }
}

TEST_P(CashDeskFormsTest, a_slip_printed_from_the_editor_prints_once)
{
    // With 0 the form skips the criteria, builds payment 1 and prints it as soon as it is shown.
    ledger::fb_i_isp form(0, 2, u"BL1"_s, 1, 1);
    form.show();
    EXPECT_FALSE(form.criteriaShown());
    EXPECT_EQ(form.directPrints(), 1);
    EXPECT_TRUE(documentText(form.document()).contains(u"I S P L A T N I C A  br.  1"_s));
    form.hide();
    form.show();
    EXPECT_EQ(form.directPrints(), 1) << "a later activation prints nothing";
}

TEST_P(CashDeskFormsTest, the_journal_checks_builds_and_keeps_its_workbook)
{
    services().services().options.OptIspisCreateXls = 1;
    ledger::fb_i_dne form;
    form.show();
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_fbl"_s)->text(), u"BL1"_s);
    QAction *xls = form.workbookButton();
    EXPECT_FALSE(xls->isEnabled());
    EXPECT_FALSE(form.pdfButton()->isEnabled());

    // An invalid QDate leaves the end of the period empty.
    period(&form, QDate(2024, 2, 1), QDate());
    click(&form, u"cmdb_uredu"_s);
    EXPECT_EQ(prompts().last(), u"Datum mora biti popunjen!"_s);
    EXPECT_TRUE(form.criteriaShown());
    // Both dates are filled now, but the end lies one day before the start.
    period(&form, QDate(2024, 2, 1), QDate(2024, 1, 31));
    click(&form, u"cmdb_uredu"_s);
    EXPECT_EQ(prompts().last(), u"Datum mora biti jednak ili veći od pretdodnog!"_s);

    // The month list sets a month's first and last day.
    auto *months = form.findChild<QComboBox *>(u"cbox_tip_raz"_s);
    months->setCurrentIndex(2);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // the test sends the signal itself. Index 2 is February, which has 29 days in 2024.
    Q_EMIT months->activated(2);
    EXPECT_EQ(form.findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->date(),
              QDate(2024, 2, 29));

    period(&form, QDate(2024, 2, 1), QDate(2024, 3, 31));
    click(&form, u"cmdb_uredu"_s);
    ASSERT_FALSE(form.criteriaShown());
    EXPECT_TRUE(xls->isEnabled());
    const QString text = documentText(form.document());
    EXPECT_TRUE(text.contains(u"Saldo na dan 31.03.2024"_s));
    const QString work = company::CompanyListWorkFile(services().programFolder());
    const auto sheet = common::readFirstWorksheet(work);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.value().rows.size(), 13);

    // Only a confirmed name gets the copy.
    const QString target = QDir(services().programFolder()).filePath(u"dnevnik.xlsx"_s);
    {
        // Made before trigger(), which does not return until the save dialog is closed.
        test::ModalDriver cancel([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        xls->trigger();
    }
    EXPECT_FALSE(QFile::exists(target));
    {
        test::ModalDriver save(u"cdlg_xls"_s, [&](QWidget *dialog) {
            auto *files = static_cast<QFileDialog *>(dialog);
            EXPECT_EQ(files->windowTitle(), u"Pohrani listu kao"_s);
            EXPECT_TRUE(files->selectedFiles().value(0).endsWith(u"BlagajnickiDnevnik.xlsx"_s));
            files->selectFile(target);
            static_cast<QDialog *>(files)->accept();
        });
        xls->trigger();
    }
    EXPECT_TRUE(QFile::exists(target));

    // A build that reads no slip leaves no work file to copy.
    form.toolButton(3)->trigger();
    ASSERT_TRUE(form.criteriaShown());
    form.findChild<QLineEdit *>(u"tdbt_krit_fbl"_s)->setText(u"BL9"_s);
    click(&form, u"cmdb_uredu"_s);
    // The earlier build left a file at this path, so its absence shows that the empty build
    // removed it and that old figures cannot be copied as the result for BL9.
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_TRUE(form.document().tables().empty());
}

// The renumbering dialog, shown without blocking.
struct Renumbering
{
    ledger::fb_r_isp form;
    Renumbering()
    {
        form.show();
        // Qt gives the keyboard focus only to fields of the active window.
        QApplication::setActiveWindow(&form);
    }
    void tick(const QDate &from, int receipts, int payments)
    {
        // The click toggles, so the box must be clear when tick() is called. The point lies near
        // the corner, on the box itself: a click in the middle of a wide check box can miss both
        // box and text.
        QTest::mouseClick(form.findChild<QCheckBox *>(u"chkb_krit_rrbr"_s), Qt::LeftButton, {},
                          QPoint(6, 6));
        form.findChild<QLineEdit *>(u"tdbt_krit_fbl"_s)->setText(u"BL1"_s);
        // Filled after the box is ticked, because ticking puts the dialog's own proposals into
        // these fields.
        form.findChild<common::DateInput *>(u"tdbd_krit_rrbr_dat"_s)->setDate(from);
        form.findChild<common::NumberInput *>(u"tdbn_krit_rrbr_prb_upl"_s)
            ->setValue(core::Decimal::fromInt(receipts));
        form.findChild<common::NumberInput *>(u"tdbn_krit_rrbr_prb_isp"_s)
            ->setValue(core::Decimal::fromInt(payments));
    }
    QStringList lines()
    {
        QStringList result;
        auto *list = form.findChild<QListWidget *>(u"lbox_proc"_s);
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    QString stopCaption() { return form.findChild<QPushButton *>(u"cmdb_proc_cancel"_s)->text(); }
};

TEST_P(CashDeskFormsTest, the_renumbering_proposes_checks_and_runs)
{
    Renumbering r;
    // Ticking proposes the start of the year and number 1. The second click clears the box again,
    // so that tick() can set it.
    QTest::mouseClick(r.form.findChild<QCheckBox *>(u"chkb_krit_rrbr"_s), Qt::LeftButton, {},
                      QPoint(6, 6));
    EXPECT_EQ(r.form.findChild<common::DateInput *>(u"tdbd_krit_rrbr_dat"_s)->date(),
              QDate(2024, 1, 1));
    EXPECT_EQ(number(&r.form, u"tdbn_krit_rrbr_prb_upl"_s), 1);
    QTest::mouseClick(r.form.findChild<QCheckBox *>(u"chkb_krit_rrbr"_s), Qt::LeftButton, {},
                      QPoint(6, 6));

    // Receipt 1 of 15 January lies before the start date and keeps its number, so starting again
    // at 1 would give that number twice. The dialog refuses before it writes a line to its list.
    r.tick(QDate(2024, 2, 1), 1, 5);
    click(&r.form, u"cmdb_krit_ok"_s);
    EXPECT_EQ(prompts().last(), u"Početni redni broj uplatnice mora biti veći!"_s);
    EXPECT_TRUE(r.lines().isEmpty());

    r.form.findChild<common::NumberInput *>(u"tdbn_krit_rrbr_prb_upl"_s)
        ->setValue(core::Decimal::fromInt(10));
    // Only the question before the run needs this answer; the start number 10 is above the receipt
    // that stays.
    services().answer({core::ResultYes});
    click(&r.form, u"cmdb_krit_ok"_s);
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite nastaviti?"_s);
    EXPECT_EQ(r.lines(), (QStringList{u"Početak obnavljanja rednih brojeva uplatnica/isplatnica."_s,
                                      u"Obnavljanje rednih brojeva."_s,
                                      u"Kraj obnavljanja rednih brojeva uplatnica/isplatnica."_s}));
    EXPECT_EQ(r.stopCaption(), u"&Kraj"_s);
    EXPECT_FALSE(r.form.running());
    // Slips before 1 February keep their numbers and the later ones count up in order of date:
    // receipts 2 and 3 become 10 and 11, payment 2 becomes 5. The opening slip, kind 3, is left
    // alone.
    EXPECT_EQ(numbers(u"BL1"_s, 1), (QStringList{u"1@15.01"_s, u"10@03.02"_s, u"11@12.03"_s}));
    EXPECT_EQ(numbers(u"BL1"_s, 2), (QStringList{u"1@20.01"_s, u"5@10.03"_s}));
    EXPECT_EQ(numbers(u"BL1"_s, 3), QStringList{u"1@01.01"_s});
}

TEST_P(CashDeskFormsTest, a_failed_renumbering_shows_its_error_and_writes_no_end_line)
{
    // A payment dated before the start, so it keeps its number 920001; with it in the table the
    // run below fails.
    slip(2, u"BL1"_s, 920001, QDate(2024, 1, 2), u"1"_s);
    Renumbering r;
    r.tick(QDate(2024, 2, 1), 10, 3);
    services().answer({core::ResultYes});
    click(&r.form, u"cmdb_krit_ok"_s);
    EXPECT_EQ(prompts().last(), u"Obnavljanje rednih brojeva nije uspjelo."_s);
    EXPECT_FALSE(r.lines().contains(u"Kraj obnavljanja rednih brojeva uplatnica/isplatnica."_s));
    EXPECT_EQ(r.stopCaption(), u"&Kraj"_s);
    // The receipts would have become 10 and 11 but still read 2 and 3: a failed run leaves the
    // whole desk as it was, not one kind renumbered and the other not. The list is sorted by
    // number, so the slip of 2 January comes last.
    EXPECT_EQ(numbers(u"BL1"_s, 1), (QStringList{u"1@15.01"_s, u"2@03.02"_s, u"3@12.03"_s}));
    EXPECT_EQ(numbers(u"BL1"_s, 2), (QStringList{u"1@20.01"_s, u"2@10.03"_s, u"920001@02.01"_s}));
}

ZORVU_ENGINE_TESTS(CashDeskFormsTest);

} // namespace
