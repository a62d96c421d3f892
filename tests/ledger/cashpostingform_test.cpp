/*
 * Drives the cash posting dialog as a user would: it sets the period, clicks start and checks the
 * prompts, the focus, the progress list and the database. The widgets are reached by object name,
 * so those names are part of what the tests rely on. Answers to prompts have to be supplied before
 * the click that raises them, because the click returns only when the run is over. The prompts
 * pile up during a test, so later checks list the earlier ones too.
 */
#include "../masterdata/masterdatafixture.h"

#include <ledger/forms/fb_k_isp.h>

#include <common/forms/dateinput.h>

#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// Desk BL2 on 1020 with one receipt of 31.12.2024.
class CashPostingFormTest : public test::MasterDataTest
{
protected:
    // A skip or fatal failure in the base SetUp does not stop this one by itself, so it has to
    // return before it touches tables that may not be there.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE101", "TABLE102", "TABLE103", "TABLE114", "TABLE201", "TABLE202", "TABLE210",
              "TABLE221"});
        run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_KON) VALUES ('BL2', '1020')"_s);
        run(u"INSERT INTO FKON (FKON_SIF, FKON_ANA) VALUES ('7500', 0)"_s);
        run(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, PFBL_KON, "
            u"PFBL_IZN) VALUES (1, 'BL2', 16, ?, '001', '7500', 49.99)"_s,
            {QDateTime(QDate(2024, 12, 31), QTime(0, 0))});
        services().services().user.SessionUserType = 1;
    }

    // findChild gives null when the name or the type does not match, and the callers use the
    // result unchecked. Renaming a widget in the form therefore means changing it here as well.
    template <typename T> static T *child(QWidget &form, const QString &name)
    {
        return form.findChild<T *>(name);
    }

    static void period(QWidget &form, const QDate &first, const QDate &last)
    {
        child<common::DateInput>(form, u"tdbd_krit_raz_od"_s)->setDate(first);
        child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->setDate(last);
    }

    static void start(QWidget &form)
    {
        QTest::mouseClick(child<QPushButton>(form, u"cmdb_krit_ok"_s), Qt::LeftButton);
    }
};

TEST_P(CashPostingFormTest, refuses_a_period_out_of_order_and_an_empty_selection)
{
    ledger::fb_k_isp form;
    form.show();
    // Qt reports a focus widget only for an active window, and the focus checks below depend on
    // it.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.windowTitle(), u"Knjiženje..."_s);
    // The heading band stands whole below the toolbar.
    EXPECT_GT(child<QLabel>(form, u"label_naslov"_s)->y(),
              child<QToolBar>(form, u"tbar_tbar"_s)->geometry().bottom());
    // Nothing was typed: the form fills in the desk itself, and BL2 is the only one stored.
    EXPECT_EQ(child<QLineEdit>(form, u"tdbt_krit_fbl"_s)->text(), u"BL2"_s);
    auto *kind = child<QComboBox>(form, u"cbox_krit_x"_s);
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->currentText(), u"<Sve>"_s);

    // The end lies one day before the start. The run is refused before the question whether to go
    // on, and the focus moves to the end date.
    period(form, QDate(2024, 12, 31), QDate(2024, 12, 30));
    start(form);
    EXPECT_EQ(prompts(), QStringList{u"Datum mora biti popunjen!"_s});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, u"tdbd_krit_raz_do"_s));

    period(form, QDate(2024, 12, 31), QDate(2024, 12, 31));
    // The only slip has PFBL_X 1 and this entry leaves it out, so the selection is empty although
    // the period fits.
    kind->setCurrentIndex(2);
    services().answer({core::ResultYes});
    start(form);
    EXPECT_EQ(prompts(), (QStringList{u"Datum mora biti popunjen!"_s,
                                      u"Nastavak izvođenja knjiženja blagajne u GK?"_s,
                                      u"Nema slogova koji zadovoljavaju uvjete!"_s}));
    // A run that found nothing gives the criteria back, unlike a finished run, which keeps them
    // disabled.
    EXPECT_TRUE(child<QGroupBox>(form, u"fram_proc"_s)->isHidden());
    EXPECT_TRUE(child<QWidget>(form, u"fram_krit"_s)->isEnabled());
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM FPGP2024"_s), QStringList{u"0"_s});
}

TEST_P(CashPostingFormTest, an_unknown_desk_is_refused_on_leaving_and_at_the_start)
{
    ledger::fb_k_isp form;
    form.show();
    QApplication::setActiveWindow(&form);
    auto *desk = child<QLineEdit>(form, u"tdbt_krit_fbl"_s);
    desk->setFocus();
    desk->setText(u"XX"_s);
    // Return makes the field check its content; the unknown code is reported and the focus stays
    // where it was.
    QTest::keyClick(desk, Qt::Key_Return);
    EXPECT_EQ(prompts(), QStringList{u"Šifra blagajne ne postoji u matičnim podacima!"_s});
    EXPECT_EQ(QApplication::focusWidget(), desk);

    // An empty desk gets a different message at the start than an unknown one got on leaving the
    // field.
    desk->clear();
    start(form);
    EXPECT_EQ(prompts().last(), u"Obvezan je ispravan unos šifre blagajne."_s);
    EXPECT_TRUE(child<QGroupBox>(form, u"fram_proc"_s)->isHidden());
}

TEST_P(CashPostingFormTest, a_run_cannot_be_closed_and_ends_with_kraj)
{
    ledger::fb_k_isp form;
    form.show();
    period(form, QDate(2024, 12, 31), QDate(2024, 12, 31));
    services().answer({core::ResultYes});
    // Both start as false, so the test also fails if the timer never fires while start is at work.
    bool escDuringRun = false;
    bool openAfterEsc = false;
    // The run lets the event loop through after each slip: Esc arrives in the middle of it.
    QTimer::singleShot(0, &form, [&] {
        escDuringRun = form.running();
        QTest::keyClick(&form, Qt::Key_Escape);
        openAfterEsc = form.isVisible();
    });
    start(form);
    EXPECT_TRUE(escDuringRun);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(form.isVisible());

    auto *lines = child<QListWidget>(form, u"lbox_proc"_s);
    QStringList shown;
    for (int i = 0; i < lines->count(); ++i)
        shown << lines->item(i)->text();
    ASSERT_EQ(shown.size(), 3);
    // The time differs from run to run, so its form is checked and then cut off: "[12:34:56]
    // Početak knjiženja." becomes "Početak knjiženja."
    const QRegularExpression stamp(u"^\\[\\d\\d:\\d\\d:\\d\\d\\]   "_s);
    for (QString &line : shown) {
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
        line.remove(stamp);
    }
    // 31.12.2024 is day 366 of a leap year, the same number as in BL2/366. The slip row keeps this
    // document number in PFBL_FIN.
    EXPECT_EQ(shown, (QStringList{u"Početak knjiženja."_s, u"Formorana je isprava: BL2/366"_s,
                                  u"Knjiženje završeno."_s}));
    EXPECT_EQ(child<QProgressBar>(form, u"pbar_proc"_s)->value(), 100);
    EXPECT_EQ(rows(u"SELECT PFBL_FIN FROM PFBL2024"_s), QStringList{u"BL2/366"_s});

    // One run per opening: the criteria stay disabled and the start does nothing.
    EXPECT_FALSE(child<QWidget>(form, u"fram_krit"_s)->isEnabled());
    start(form);
    EXPECT_EQ(lines->count(), 3);
    auto *end = child<QPushButton>(form, u"cmdb_proc_cancel"_s);
    EXPECT_EQ(end->text(), u"&Kraj"_s);
    ASSERT_TRUE(end->isEnabled());
    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // The dialog ends as Rejected even after a completed run, so its result alone does not tell
    // whether anything was posted.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace

ZORVU_ENGINE_TESTS(CashPostingFormTest);
