/*
 * Drives the statement form through its named widgets and checks the document it builds from
 * seeded drives. A test writes rows to LOCC2025, opens the form, sets criteria, presses cmdb_uredu
 * and reads the page text back from form->document(). Rejected criteria and a failed read show up
 * in prompts() and criteriaShown() instead of in a document. The rows must be in the table before
 * the button is pressed, because that press reads them.
 */
#include "travelfixture.h"

#include <travel/forms/locc_i_olv.h>

#include <report/engine/reportdocument.h>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;

namespace {

// The trailing "-" makes pdftotext write to standard output, which is read once the process ends
// or 20 seconds have passed. If the tool cannot be started the result is an empty string, so the
// caller's contains() checks fail rather than this helper.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class LoccoStatement : public test::TravelRegisterTest
{
protected:
    // Day comes before month in the arguments, and the year is fixed at 2025 to match the table.
    // The date is stored at midnight, so a period limit compares against whole days.
    void drive(int employee, const QString &vehicle, int day, int month, int km, double amount,
               const QString &route)
    {
        insert(u"LOCC2025"_s, {{u"LOCC_ZAP"_s, employee},
                               {u"LOCC_VPS"_s, vehicle},
                               {u"LOCC_DAT"_s, QDateTime(QDate(2025, month, day), QTime(0, 0))},
                               {u"LOCC_REL"_s, route},
                               {u"LOCC_UKM"_s, km},
                               {u"LOCC_IZN"_s, amount}});
    }

    // The caller owns the form, and the document returned by form->document() is a reference, so
    // the form has to stay alive while its pages are read.
    std::unique_ptr<locc_i_olv> open()
    {
        auto form = std::make_unique<locc_i_olv>();
        show(form.get());
        return form;
    }
};

// The body lines of the document: every page's text, pages joined.
QString textOf(const report::ReportDocument &doc)
{
    QStringList pages;
    for (const report::ReportPage &page : doc.pages())
        pages << page.text();
    return pages.join(u"\f"_s);
}

TEST_P(LoccoStatement, each_person_gets_a_page_group_with_its_drives_and_one_total)
{
    // Rows go in out of report order on purpose: person 12 before 7, ZG-2 before ZG-1, the 9th
    // before the 2nd. Person 7 has 10 + 20 + 30 = 60 km and 5 + 10 + 15 = 30.00 in February; the
    // March drive would make that 100 km and 50.00 if the period let it in.
    drive(12, u"ZG-1"_s, 3, 2, 5, 2.5, u"dvanaest"_s);
    drive(7, u"ZG-2"_s, 1, 2, 10, 5, u"drugo vozilo"_s);
    drive(7, u"ZG-1"_s, 9, 2, 20, 10, u"kasnije"_s);
    drive(7, u"ZG-1"_s, 2, 2, 30, 15, u"ranije"_s);
    drive(7, u"ZG-1"_s, 2, 3, 40, 20, u"ožujak"_s);
    // Same person, vehicle and day: the order of entry decides, whatever the route says.
    drive(7, u"ZG-1"_s, 2, 2, 0, 0, u"prvi unos"_s);
    // By route text "drugi unos" would come before "prvi unos", so sorting on the route would swap
    // these two rows and fail the order check below.
    drive(7, u"ZG-1"_s, 2, 2, 0, 0, u"drugi unos"_s);
    auto form = open();
    form->findChild<QComboBox *>(u"cbox_raz_tip"_s)->setCurrentIndex(2); // 02/2025
    EXPECT_EQ(form->findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->date(),
              QDate(2025, 2, 28));
    form->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    const report::ReportDocument &doc = form->document();
    EXPECT_EQ(doc.orientation(), report::ReportOrientation::Landscape);
    // Stops the test here on a wrong count, since both pages are indexed next. Two pages mean one
    // per person, with 7 ahead of 12.
    ASSERT_EQ(doc.pageCount(), 2);
    const QString first = doc.pages()[0].text();
    const QString second = doc.pages()[1].text();
    EXPECT_TRUE(first.contains(u"OBRAČUN LOCCO VOŽNJE"_s));
    EXPECT_TRUE(first.contains(u"Djelatnik: 7 - Ivan Horvat"_s)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"Za razdoblje od: 01.02.2025 do: 28.02.2025"_s));
    EXPECT_TRUE(second.contains(u"Djelatnik: 12 - Ana Kovač"_s));
    // By vehicle, then date: ZG-1 on the 2nd and the 9th, then ZG-2; March is outside.
    const qsizetype early = first.indexOf(u"ranije"_s), late = first.indexOf(u"kasnije"_s),
                    other = first.indexOf(u"drugo vozilo"_s);
    // indexOf gives -1 for missing text, so early >= 0 followed by a rising chain also proves that
    // the other routes were printed.
    EXPECT_TRUE(early >= 0 && early < late && late < other) << first.toStdString();
    const qsizetype entered = first.indexOf(u"prvi unos"_s), next = first.indexOf(u"drugi unos"_s);
    EXPECT_TRUE(early < entered && entered < next && next < late) << first.toStdString();
    EXPECT_FALSE(first.contains(u"ožujak"_s));
    EXPECT_EQ(first.count(u"UKUPNO"_s), 1);
    EXPECT_TRUE(first.contains(u"60"_s));
    EXPECT_TRUE(first.contains(u"30,00"_s));
    EXPECT_TRUE(second.contains(u"2,50"_s));
    EXPECT_TRUE(first.contains(u"Obračunao:"_s));

    // Saved under the proposed code, the PDF carries the signature line.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"IZV100063.pdf"_s);
    // The driver is set up before the button is triggered, because its callback has to act while
    // the save dialog is open. The proposed name is checked first; selectFile then replaces it
    // with a path in the temporary directory.
    const test::ModalDriver save(u"cdlg_vsp"_s, [&path](QWidget *d) {
        auto *dialog = static_cast<QFileDialog *>(d);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"IZV100063.pdf"_s);
        dialog->selectFile(path);
        // QFileDialog::accept is protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form->toolButton(2)->trigger();
    EXPECT_TRUE(save.done());
    const QString pdf = pdfText(path);
    EXPECT_TRUE(pdf.contains(u"Obračunao:"_s)) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(u"UKUPNO"_s));
}

TEST_P(LoccoStatement, criteria_checks_and_a_person_filter)
{
    drive(7, u"ZG-1"_s, 2, 2, 30, 15, u"ranije"_s);
    drive(12, u"ZG-1"_s, 3, 2, 5, 2.5, u"dvanaest"_s);
    auto form = open();
    auto *from = form->findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s);
    auto *to = form->findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s);
    // Puts the end before the start of the period, which must give one prompt and leave the
    // criteria on screen.
    to->setDate(QDate(2024, 12, 31));
    form->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    EXPECT_EQ(prompts(), QStringList{u"Datum mora biti jednak ili veći od pretdodnog!"_s});
    EXPECT_TRUE(form->criteriaShown());
    // The end date is still 31.12.2024 here, yet the expected message is the one for an empty
    // date, so the empty check has to win over the order check.
    from->setDate(QDate());
    form->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    EXPECT_EQ(prompts().value(1), u"Datum mora biti popunjen!"_s);

    // Person 7 drove on 2 February and person 12 on the 3rd, so this period ends one day short of
    // person 12's drive.
    from->setDate(QDate(2025, 1, 1));
    to->setDate(QDate(2025, 2, 2));
    auto *type = form->findChild<QComboBox *>(u"cbox_zap_tip"_s);
    auto *person = form->findChild<common::NumberInput *>(u"tdbn_krit_zap"_s);
    EXPECT_FALSE(person->isEnabled());
    // Entry 0 switches to a single person; the number input stays disabled until it is chosen.
    type->setCurrentIndex(0);
    EXPECT_TRUE(person->isEnabled());
    person->setValue(core::Decimal::fromInt(12));
    form->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    // The date to is inclusive; person 12 has nothing up to it: one page, heading only.
    ASSERT_EQ(form->document().pageCount(), 1);
    const QString page = textOf(form->document());
    EXPECT_TRUE(page.contains(u"Djelatnik: 12 - Ana Kovač"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(u"UKUPNO"_s));

    // Returns from the finished document to the criteria. One more day brings in person 12's
    // drive, so totals can appear this time.
    form->showCriteria();
    to->setDate(QDate(2025, 2, 3));
    form->findChild<QComboBox *>(u"cbox_krit_ispis"_s)->setCurrentIndex(1);
    form->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    const QString synthetic = textOf(form->document());
    EXPECT_TRUE(synthetic.contains(u"OBRAČUN LOCCO VOŽNJE (sintetika)"_s));
    EXPECT_TRUE(synthetic.contains(u"UKUPNI TROŠKOVI"_s));

    // The month entries follow the working year: February of a leap year has 29 days.
    services().services().CurrentCompany->CompanyGod = u"2024"_s;
    auto leap = open();
    auto *period = leap->findChild<QComboBox *>(u"cbox_raz_tip"_s);
    period->setCurrentIndex(2);
    EXPECT_EQ(period->currentText(), u"02/2024"_s);
    EXPECT_EQ(leap->findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s)->date(),
              QDate(2024, 2, 1));
    EXPECT_EQ(leap->findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->date(),
              QDate(2024, 2, 29));

    // That year has no drives table: the failed read keeps the criteria up.
    const qsizetype shown = prompts().size();
    leap->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    EXPECT_EQ(prompts().size(), shown + 1);
    EXPECT_TRUE(leap->criteriaShown());
    EXPECT_TRUE(errorLog().contains(u"locc_i_olv"_s));
}

TEST_P(LoccoStatement, the_statement_needs_the_read_right)
{
    // User type 1 is bound by the separate rights flags, and here the read flag is off.
    core::SessionUser &user = services().services().user;
    user.SessionUserType = 1;
    user.SessionUserCanRead = 0;
    // If the statement did open, this callback would close it; stop() must report that it never
    // ran.
    test::ModalDriver statement(u"locc_i_olv"_s, [](QWidget *w) { w->close(); });
    locc_i_olv::Form_Init();
    EXPECT_FALSE(statement.stop());
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().endsWith(u" nema pravo pristupa!"_s))
        << prompts().first().toStdString();
}

TEST_P(LoccoStatement, a_person_over_several_pages_is_headed_on_each)
{
    // 28 days with 3 drives each make 84 rows of 0.5, so the total is 42.00. That is more than one
    // page holds.
    for (int day = 1; day <= 28; ++day)
        for (int n = 0; n < 3; ++n)
            drive(7, u"ZG-1"_s, day, 2, 1, 0.5, u"vožnja %1-%2"_s.arg(day).arg(n));
    auto form = open();
    form->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    const report::ReportDocument &doc = form->document();
    ASSERT_GE(doc.pageCount(), 2);
    // The heading must be repeated on every page, but not twice on one.
    for (const report::ReportPage &page : doc.pages())
        EXPECT_EQ(page.text().count(u"Djelatnik: 7 - Ivan Horvat"_s), 1)
            << page.text().toStdString();
    const QString last = doc.pages().back().text();
    EXPECT_TRUE(last.contains(u"UKUPNO"_s));
    // 42,00 is the sum over all pages; a total restarted at a page break would be smaller.
    EXPECT_TRUE(last.contains(u"42,00"_s));
}

ZORVU_ENGINE_TESTS(LoccoStatement);

} // namespace
