/*
 * Drives the account card's screen and print forms as a user would, on the W5 lines, and checks
 * the date helpers behind their criteria. SetUp() fixes the business year and books the lines; the
 * form tests then build a form, click cmdb_uredu and read back the grid, the footers, the printed
 * text or the work file. Answers to messages and drivers for file dialogs must be in place before
 * the click or action that needs them. The last tests call the date helpers directly, without form
 * or database.
 */
#include "accountcardfixture.h"

#include <ledger/forms/gk_i_akk.h>
#include <ledger/forms/gk_p_akk.h>

#include <company/engine/companylistprint.h>

#include <report/forms/reportpreview.h>

#include <common/engine/xlsxreader.h>
#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>

#include <core/engine/recordset.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class AccountCardFormsTest : public test::AccountCardFixture
{
protected:
    void SetUp() override
    {
        AccountCardFixture::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be tested here before the company and the tables are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &company = *services().services().CurrentCompany;
        company.CompanyGodROd = u"01.01.2024"_s;
        company.CompanyGodRDo = u"31.12.2024"_s;
        makeW5();
    }

    static void period(QWidget *form, const QDate &from, const QDate &to)
    {
        form->findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s)->setDate(from);
        form->findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->setDate(to);
    }

    static QPushButton *button(QWidget *form, const QString &name)
    {
        return form->findChild<QPushButton *>(name);
    }
};

TEST_P(AccountCardFormsTest, the_screen_card_shows_its_rows_footers_and_states)
{
    ledger::gk_p_akk form(0, u"1200"_s, u"P001"_s);
    form.show();
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_nkon"_s)->text(), u"Kupci u zemlji"_s);
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_nans"_s)->text(), u"Kupac d.o.o."_s);
    period(&form, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QPushButton *show = button(&form, u"cmdb_uredu"_s);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(show->text(), u"&Novi upit"_s);
    EXPECT_FALSE(form.findChild<QLineEdit *>(u"tdbt_krit_kon"_s)->isEnabled());
    // Only two lines fall in March; the other two rows are summary rows.
    EXPECT_EQ(form.workSet().recordCount(), 4);
    EXPECT_EQ(form.footerText(u"TMP_TXT"_s), u"Početno stanje:\nPromet(01.01.2024-29.02.2024):\n"
                                             u"Promet(01.03.2024-31.03.2024):\nUkupno:"_s);
    // Each footer line belongs to the label at the same place in TMP_TXT. The balance goes to the
    // larger side: March has 100 debit against 900 credit, so TMP_SPOT shows 800,00 and TMP_SDUG
    // stays blank. The total, 900 against 1100, leaves 200,00 credit, with 0,00 written on the
    // debit side.
    EXPECT_EQ(form.footerText(u"TMP_DUG"_s), u"500,00\n300,00\n100,00\n900,00"_s);
    EXPECT_EQ(form.footerText(u"TMP_POT"_s), u"\n200,00\n900,00\n1.100,00"_s);
    EXPECT_EQ(form.footerText(u"TMP_SDUG"_s), u"500,00\n100,00\n\n0,00"_s);
    EXPECT_EQ(form.footerText(u"TMP_SPOT"_s), u"\n\n800,00\n200,00"_s);
    EXPECT_TRUE(prompts().isEmpty());

    // A heading click sorts by its field, the next one the other way; the summary rows take
    // part, and only the sorted heading has a picture.
    auto *grid = form.findChild<common::DataGrid *>(u"TDBGrid1"_s);
    QHeaderView *header = grid->view()->horizontalHeader();
    const QPoint datum(header->sectionViewportPosition(0) + 5, header->height() / 2);
    // Sent to the viewport, because that is the part of a header view that receives the mouse.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, datum);
    EXPECT_EQ(form.workSet().sort(), u"TMP_DAT ASC"_s);
    // Ascending puts a row without a date first; descending brings the latest line, 15 March, to
    // the top.
    EXPECT_TRUE(grid->model()->index(0, 0).data().toString().isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, datum);
    EXPECT_EQ(form.workSet().sort(), u"TMP_DAT DESC"_s);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"15.03.2024"_s);
    EXPECT_FALSE(grid->column(0).headingPicture.isNull());
    EXPECT_TRUE(grid->column(1).headingPicture.isNull());

    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(show->text(), u"&Prikaži"_s);
    EXPECT_TRUE(form.findChild<QLineEdit *>(u"tdbt_krit_kon"_s)->isEnabled());
    EXPECT_TRUE(form.footerText(u"TMP_DUG"_s).isEmpty());
}

TEST_P(AccountCardFormsTest, a_negative_running_balance_is_drawn_in_red)
{
    // Dated after the fixture's last line and still in the period, so it becomes the last row. A
    // negative debit lowers the debit total instead of raising the credit.
    line(u"IRA"_s, QDate(2024, 3, 20), -2000, 0);
    ledger::gk_p_akk form(0, u"1200"_s, u"P001"_s);
    form.show();
    period(&form, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QTest::mouseClick(button(&form, u"cmdb_uredu"_s), Qt::LeftButton);
    auto *grid = form.findChild<common::DataGrid *>(u"TDBGrid1"_s);
    ASSERT_TRUE(grid && grid->displayRules());
    // The last line: debit 900 - 2000, credit 1100; equal in size, so the debit side holds
    // the difference.
    const int last = form.workSet().recordCount() - 1;
    // The balance is -1100 - 1100 = -2200. An invalid colour from the rules means that they set
    // none, as for the neighbouring cell and for the first row.
    EXPECT_EQ(grid->model()->index(last, 10).data().toString(), u"-2.200,00"_s);
    EXPECT_EQ(grid->displayRules()->cellTextColor(*grid, last, 10), QColor(255, 0, 0));
    EXPECT_FALSE(grid->displayRules()->cellTextColor(*grid, last, 9).isValid());
    EXPECT_FALSE(grid->displayRules()->cellTextColor(*grid, 0, 10).isValid());
}

TEST_P(AccountCardFormsTest, the_build_stops_with_its_messages)
{
    ledger::gk_p_akk form(0, u"1200"_s, u"P001"_s);
    form.show();
    auto *year = form.findChild<QComboBox *>(u"cbox_krit_god"_s);
    // Choosing a year also moves the dates, here to the end of 2019. The build then stops because
    // that year has no ledger table.
    year->setCurrentText(u"2019"_s);
    EXPECT_EQ(form.findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->date(),
              QDate(2019, 12, 31));
    services().answer({core::ResultOk});
    QPushButton *show = button(&form, u"cmdb_uredu"_s);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList{u"Tabela prometa FPGP2019 nije pronađena u bazi podataka!"_s});
    EXPECT_EQ(show->text(), u"&Prikaži"_s);

    year->setCurrentText(u"2024"_s);
    // Set after the year, since a change of year overwrites the dates.
    period(&form, QDate(2024, 4, 1), QDate(2024, 4, 30));
    // April has no lines anyway; the table is emptied as well because earlier lines would still
    // count in the opening balance and the turnover before the period.
    run(u"DELETE FROM FPGP2024"_s);
    services().answer({core::ResultOk});
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(prompts().last(), u"Nema slogova koji zadovoljava kriterije!"_s);
    EXPECT_EQ(show->text(), u"&Prikaži"_s) << "back to the criteria";
    EXPECT_TRUE(form.findChild<QLineEdit *>(u"tdbt_krit_kon"_s)->isEnabled());
}

TEST_P(AccountCardFormsTest, the_print_builds_its_card_and_keeps_the_workbook_copy)
{
    auto &options = services().services().options;
    // At 1 the build also writes a workbook. The tbxls action copies that file, so it stays
    // disabled until a build has made one.
    options.OptIspisCreateXls = 1;
    ledger::gk_i_akk form(u"2024"_s, u"1200"_s, u"P001"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    form.show();
    auto *xls = form.toolBar()->findChild<QAction *>(u"tbxls"_s);
    ASSERT_TRUE(xls);
    EXPECT_FALSE(xls->isEnabled()) << "not before a build";
    QTest::mouseClick(button(&form, u"cmdb_uredu"_s), Qt::LeftButton);
    ASSERT_FALSE(form.criteriaShown());
    EXPECT_TRUE(xls->isEnabled());
    const QString text = documentText(form.document());
    for (const QString &part :
         {u"Analitička kartica konta"_s, u"od 01.03.2024 do 31.03.2024"_s,
          u"HR-10000 Zagreb, Ilica 1"_s, u"OIB: 69435151530 PDVID: HR69435151530"_s})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();

    const QString work = company::CompanyListWorkFile(services().programFolder());
    auto sheet = common::readFirstWorksheet(work);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.value().rows.size(), 8);

    // A cancelled save dialog writes nothing.
    const QString target = QDir(services().programFolder()).filePath(u"kopija.xlsx"_s);
    {
        // The driver has to exist before trigger(): the save dialog runs inside that call, which
        // returns only once the dialog is closed. The block ends this driver before the next one
        // is made.
        test::ModalDriver cancel([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        xls->trigger();
    }
    EXPECT_FALSE(QFile::exists(target));
    {
        // The list prints' one copy dialog, proposing the card's name.
        test::ModalDriver save(u"cdlg_xls"_s, [&](QWidget *dialog) {
            auto *files = static_cast<QFileDialog *>(dialog);
            EXPECT_EQ(files->windowTitle(), u"Pohrani listu kao"_s);
            EXPECT_TRUE(files->selectedFiles().value(0).endsWith(u"AnalitickaKarticaKonta.xlsx"_s));
            files->selectFile(target);
            static_cast<QDialog *>(files)->accept();
        });
        xls->trigger();
    }
    EXPECT_TRUE(QFile::exists(target));
}

TEST_P(AccountCardFormsTest, esc_during_the_print_stops_it_before_the_closing_summary)
{
    services().services().options.OptIspisCreateXls = 1;
    ledger::gk_i_akk form(u"2024"_s, u"1200"_s, u"P001"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    form.show();
    // The Esc waits in the queue until the build lets events through.
    QCoreApplication::postEvent(&form,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The build runs inside this click, so the waiting key press is handled part-way through and
    // the click returns with the document marked as aborted.
    QTest::mouseClick(button(&form, u"cmdb_uredu"_s), Qt::LeftButton);
    EXPECT_TRUE(form.document().isAborted());
    const QString text = documentText(form.document());
    EXPECT_FALSE(text.contains(u"15.03.24"_s)) << "the last line is not reached";
    EXPECT_FALSE(text.contains(u"Ukupno:"_s));
    // The work file holds only what was printed: no closing summary.
    auto sheet =
        common::readFirstWorksheet(company::CompanyListWorkFile(services().programFolder()));
    ASSERT_TRUE(sheet);
    // The full card gives 8 rows in the test above, so fewer show that the stop reached the
    // workbook too.
    EXPECT_LT(sheet.value().rows.size(), 8);
    // value(12) gives an empty string for a row that is too short, so rows of different lengths
    // can all be tested.
    for (const QStringList &row : sheet.value().rows)
        EXPECT_NE(row.value(12), u"Ukupno:"_s);
}

TEST_P(AccountCardFormsTest, the_print_criteria_take_months_and_want_a_code_for_one)
{
    services().services().options.OptIspisCreateXls = 0;
    services().services().options.OptIspisExportPdf = 2;
    // Code and dates are left empty: the start falls back to 1 January 2024, while the missing
    // code stops the build further down.
    ledger::gk_i_akk form(u"2024"_s, u"1200"_s, QString(), QDate(), QDate());
    form.show();
    QStringList buttons;
    for (const QAction *a : form.toolBar()->actions())
        buttons << a->objectName() + u' ' + a->text();
    // The 2 in "pdf2" follows OptIspisExportPdf as set above.
    EXPECT_EQ(buttons, (QStringList{u"tbclose Zatvori"_s, u"tbpdf Izvoz(pdf2)"_s,
                                    u"tbxls Izvoz(xls)"_s, u"tboptions Opcije"_s,
                                    u"tbprint Tisak"_s, u"tbsetup Stranica"_s, u"tbhelp Pomoć"_s}));
    EXPECT_EQ(form.findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s)->date(),
              QDate(2024, 1, 1));
    form.findChild<QComboBox *>(u"cbox_raz_tip"_s)->setCurrentText(u"02/2024"_s);
    EXPECT_EQ(form.findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s)->date(),
              QDate(2024, 2, 1));
    EXPECT_EQ(form.findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->date(),
              QDate(2024, 2, 29));
    services().answer({core::ResultOk});
    QTest::mouseClick(button(&form, u"cmdb_uredu"_s), Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList{u"Analitička šifra mora biti popunjena!"_s});
    EXPECT_TRUE(form.criteriaShown());

    // With "Sve" no single code is wanted, so the same click now builds. The period is still
    // February, and the W5 lines have no foreign amounts, yet P001 is listed.
    form.findChild<QComboBox *>(u"cbox_ans_tip"_s)->setCurrentText(u"Sve"_s);
    form.findChild<QComboBox *>(u"cbox_krit_valuta"_s)->setCurrentText(u"Devizni iznosi"_s);
    QTest::mouseClick(button(&form, u"cmdb_uredu"_s), Qt::LeftButton);
    ASSERT_FALSE(form.criteriaShown());
    const QString text = documentText(form.document());
    EXPECT_TRUE(text.contains(u"Sve analitičke šifre"_s));
    EXPECT_TRUE(text.contains(u"(devizni iznosi)"_s));
    EXPECT_TRUE(text.contains(u"P001"_s));
    // Stays disabled even after a build, since OptIspisCreateXls is 0.
    EXPECT_FALSE(form.toolBar()->findChild<QAction *>(u"tbxls"_s)->isEnabled());
}

ZORVU_ENGINE_TESTS(AccountCardFormsTest);

TEST(AccountCardYear, the_dates_follow_the_chosen_year)
{
    // The bounds of the business year move by the difference between the chosen year and the
    // current one, 2024. For 2022 that is two years back: 1 July 2024 to 30 June 2025 becomes 1
    // July 2022 to 30 June 2023, so a year that crosses the calendar keeps its shape.
    const struct
    {
        int chosen;
        QDate start, end, from, to;
    } cases[] = {
        {2024, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {2021, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2021, 1, 1), QDate(2021, 12, 31)},
        {2022, QDate(2024, 7, 1), QDate(2025, 6, 30), QDate(2022, 7, 1), QDate(2023, 6, 30)},
    };
    for (const auto &c : cases) {
        const auto [from, to] = ledger::accountCardYearPeriod(c.chosen, 2024, c.start, c.end);
        EXPECT_EQ(from, c.from) << c.chosen;
        EXPECT_EQ(to, c.to) << c.chosen;
    }
}

TEST(AccountCardYear, month_entries_run_from_the_first_to_the_last_day)
{
    EXPECT_EQ(ledger::accountCardMonthPeriod(2023, 3),
              std::pair(QDate(2023, 3, 1), QDate(2023, 3, 31)));
    EXPECT_EQ(ledger::accountCardMonthPeriod(2024, 2),
              std::pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(ledger::accountCardMonthPeriod(2023, 2).second, QDate(2023, 2, 28));
    const QStringList kinds = ledger::accountCardPeriodKinds(2023);
    // The free period comes first, so month n stands at index n and kinds[3] is March. The size is
    // asserted because the reads below need a list that long.
    ASSERT_EQ(kinds.size(), 13);
    EXPECT_EQ(kinds.front(), u"Od/Do"_s);
    EXPECT_EQ(kinds[3], u"03/2023"_s);
    EXPECT_EQ(kinds.back(), u"12/2023"_s);
}

} // namespace
