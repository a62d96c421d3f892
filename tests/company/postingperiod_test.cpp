/*
 * Checks the dialog that sets a company's posting period, running each test once on the file
 * engine and once on the server engine. The period lives in three places: the CurrentCompany
 * object, the Details.stf header file and the DCFG row. The fixture makes these agree on the year
 * 2024; a test then sets dates through the dialog's named child widgets, clicks a button and
 * compares the three places. Widgets hold QDate values, while the stores hold dd.MM.yyyy text.
 * Messages are collected by the test services and read back through prompts().
 */
#include <company/engine/postingperiod.h>
#include <company/forms/sy_razdoblje.h>

#include <schema/engine/tableregistry.h>

#include <common/forms/dateinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/inifile.h>
#include <core/engine/passwords.h>
#include <core/engine/recordset.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <support/enginefixture.h>

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

// An open company 2024 with a posting period of the whole year, its header file, a DCFG row
// and the users ana (no period right, named "Ana Anić") and ivo (period right).
class PostingPeriodTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the steps below would run on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        zorvu::schema::TableRunSettings settings;
        for (const auto &code : {u"TABLE001"_s, u"TABLE003"_s, u"TABLE132"_s})
            ASSERT_TRUE(zorvu::schema::TableByCode(db(), code, QString(), settings));
        addUser(u"ana"_s, u"Ana Anić"_s, 0);
        addUser(u"ivo"_s, u"Ivo"_s, 1);

        // loadWideRow below works on this connection, so it has to be open by then. The closing
        // count goes through db() instead, which also shows that both connections see the same
        // DCFG table.
        ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));

        SyLibClsCompany &firma = *app().CurrentCompany;
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(firma.GetFirma(m_folder.path(), u"Test d.o.o."_s));
        firma.CompanyGod = u"2024"_s;
        firma.CompanyROd = u"01.01.2024"_s;
        firma.CompanyRDo = u"31.12.2024"_s;
        // The call is given a path and no dates, so the period has to be set on the object first.
        ASSERT_TRUE(firma.WriteFirmaRazdoblje(firma.CompanyPath));
        loadWideRow(*app().CompanyDatabase, app().settings, firma); // writes the DCFG row
        ASSERT_EQ(count(db(), u"DCFG"_s), 1);
        // Type 0 is the administrator, so tests that aren't about rights get past the period
        // check; the rights test sets its own session user.
        app().user.SessionUserType = 0;
        app().user.SessionUserLogin = u"admin"_s;
    }

    // Runs even when SetUp left early, hence the test for services and a company database. The
    // second connection is closed before the base class tears down what it set up.
    void TearDown() override
    {
        if (AppServices::exists() && app().CompanyDatabase)
            app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    // insertTestUser hands back an error text, and an empty one means the row went in. The period
    // argument is the user's right to change the period: 0 for none, 1 for granted.
    void addUser(const QString &login, const QString &name, int period)
    {
        zorvu::test::TestUser user{login, name};
        user.period = period;
        ASSERT_EQ(zorvu::test::insertTestUser(db(), user), QString());
    }

    // Changes the row behind the dialog's back: neither CurrentCompany nor the header file
    // follows. The UPDATE has no WHERE because SetUp made sure there is exactly one row. A null
    // QString clears a date.
    void setDcfgPeriod(const QString &from, const QString &to)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"UPDATE DCFG SET DCFG_FIRMA_ROD = ?, DCFG_FIRMA_RDO = ?"_s);
        q.addBindValue(from);
        q.addBindValue(to);
        ASSERT_TRUE(q.exec());
    }

    // A failed query or an empty table gives an empty list, which cannot equal an expected pair of
    // dates, so such a test fails on the comparison.
    QStringList dcfgPeriod()
    {
        QSqlQuery q(db().Connection());
        if (!q.exec(u"SELECT DCFG_FIRMA_ROD, DCFG_FIRMA_RDO FROM DCFG"_s) || !q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString()};
    }

    // Gives the raw bytes, so that comparing two readings also notices a rewrite that leaves the
    // period itself the same.
    QByteArray headerFile() const
    {
        QFile f(QDir(m_folder.path()).filePath(u"Details.stf"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString stored(const QString &key) const
    {
        return zorvu::core::sy_util::ReadIniValue(u"RAZDOBLJEKNJIZENJA"_s, key,
                                                  QDir(m_folder.path()).filePath(u"Details.stf"_s));
    }

    // Runs the entry; true when it showed the dialog (which is then closed).
    bool entryShowsDialog()
    {
        bool shown = false;
        // The driver has to be in place before the entry is called, because that call doesn't
        // return while the dialog is open. It closes whatever modal window comes up, but counts it
        // only under the dialog's object name.
        zorvu::test::ModalDriver closer([&shown](QWidget *modal) {
            shown = modal->objectName() == u"sy_razdoblje"_s;
            modal->close();
        });
        int refreshed = 0;
        // Installed again on every run, since the callback refers to the counter of this run.
        installPeriodEntries(nullptr, [&refreshed] { ++refreshed; });
        EXPECT_TRUE(EntryRegistry::instance().call({u"sy_razdoblje.Form_Init"_s, {}}));
        // The dialog is modal: once the entry returns it has been shown or never will be.
        closer.stop();
        EXPECT_EQ(refreshed, 0); // closing without OK changes nothing
        return shown;
    }

    QTemporaryDir m_folder;
};

// Three sessions in a row: ana is refused, ivo has the right, and ana gets in as administrator.
// The message is built from the session's login and name, giving "ana-Ana Anić". One prompt at the
// end means the two later runs added none.
TEST_P(PostingPeriodTest, only_administrators_and_users_with_the_period_right_open_the_dialog)
{
    app().user.SessionUserType = 1;
    app().user.SessionUserLogin = u"ana"_s;
    app().user.SessionUserName = u"Ana Anić"_s;
    app().user.SessionUserCanRead = 1;
    EXPECT_FALSE(entryShowsDialog());
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"KONTROLA PRAVA KORISNIKA\r\nKorisnik ana-Ana Anić nema pravo promjene "
                          u"razdoblja knjiženja!"_s});

    app().user.SessionUserLogin = u"ivo"_s;
    app().user.SessionUserName = u"Ivo"_s;
    EXPECT_TRUE(entryShowsDialog());

    // The login goes back to ana, whose period right is 0, so it is the user type that opens the
    // dialog here.
    app().user.SessionUserType = 0; // the administrator needs no period right
    app().user.SessionUserLogin = u"ana"_s;
    EXPECT_TRUE(entryShowsDialog());
    EXPECT_EQ(services().messages().prompts().size(), 1);
}

TEST_P(PostingPeriodTest, dialog_opens_on_the_remembered_period_or_the_company_period)
{
    {
        sy_razdoblje dialog;
        dialog.show();
        EXPECT_EQ(dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s)->date(),
                  QDate(2024, 1, 1));
        EXPECT_EQ(dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->date(),
                  QDate(2024, 12, 31));
    }
    // The start is remembered and the end is not. Each date falls back by itself: the start comes
    // from the row as 01.03.2024, the end from the company as 31.12.2024.
    setDcfgPeriod(u"01.03.2024"_s, QString());
    sy_razdoblje dialog;
    dialog.show();
    EXPECT_EQ(dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s)->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->date(), QDate(2024, 12, 31));
}

TEST_P(PostingPeriodTest, wrong_periods_are_refused_with_the_focus_on_the_offending_date)
{
    struct Case
    {
        QDate from, to;
        const char16_t *focus; // null: accepted
    };
    // An end before the start is blamed on the end, and a missing date on its own field. Equal
    // dates pass as a period of one day, so 1 January to 1 January is taken while 2 January to 1
    // January is not.
    const Case cases[] = {
        {QDate(2024, 1, 2), QDate(2024, 1, 1), u"tdbd_dcfg_firma_rdo"},
        {QDate(2024, 1, 1), QDate(), u"tdbd_dcfg_firma_rdo"},
        {QDate(), QDate(2024, 1, 1), u"tdbd_dcfg_firma_rod"},
        {QDate(2024, 1, 1), QDate(2024, 1, 1), nullptr},
        {QDate(2023, 1, 1), QDate(2025, 12, 31), nullptr}, // outside the business year
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + " " + c.to.toString().toStdString());
        // An accepted case leaves its dates in CurrentCompany, so every case starts again from the
        // whole year; the refused ones are compared with exactly these values.
        app().CurrentCompany->CompanyROd = u"01.01.2024"_s;
        app().CurrentCompany->CompanyRDo = u"31.12.2024"_s;
        sy_razdoblje dialog;
        dialog.show();
        // QApplication::focusWidget() reports a widget of the active window, so the dialog is made
        // active before focus is checked.
        QApplication::setActiveWindow(&dialog);
        auto *rod = dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s);
        auto *rdo = dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s);
        rod->setDate(c.from);
        rdo->setDate(c.to);
        // Focus is parked on another button first, so finding it on a date field afterwards means
        // that the refusal moved it there.
        dialog.findChild<QPushButton *>(u"cmdb_odustani"_s)->setFocus();
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
        if (c.focus) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf16(c.focus));
            EXPECT_EQ(app().CurrentCompany->CompanyROd, u"01.01.2024"_s);
            EXPECT_EQ(app().CurrentCompany->CompanyRDo, u"31.12.2024"_s);
        } else {
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(app().CurrentCompany->CompanyROd, c.from.toString(u"dd.MM.yyyy"_s));
            EXPECT_EQ(app().CurrentCompany->CompanyRDo, c.to.toString(u"dd.MM.yyyy"_s));
        }
    }
}

TEST_P(PostingPeriodTest, remembering_decides_whether_header_file_and_dcfg_are_written)
{
    // Both stores are captured before the loop. The run without remembering has to come first,
    // since the second run changes them and the captured values would no longer apply.
    const QByteArray header = headerFile();
    const QStringList dcfg = dcfgPeriod();
    for (bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        sy_razdoblje dialog;
        dialog.show();
        dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s)->setDate(QDate(2024, 1, 1));
        dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->setDate(QDate(2024, 3, 31));
        dialog.findChild<QCheckBox *>(u"chkb_krit_save"_s)->setChecked(remember);
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
        // The session's period changes whether or not it is remembered; the check box decides
        // about the stores alone.
        EXPECT_EQ(app().CurrentCompany->CompanyROd, u"01.01.2024"_s);
        EXPECT_EQ(app().CurrentCompany->CompanyRDo, u"31.03.2024"_s);
        if (!remember) {
            EXPECT_EQ(headerFile(), header);
            EXPECT_EQ(dcfgPeriod(), dcfg);
        } else {
            EXPECT_EQ(stored(u"RazdobljeOd"_s), u"01.01.2024"_s);
            EXPECT_EQ(stored(u"RazdobljeDo"_s), u"31.03.2024"_s);
            EXPECT_EQ(dcfgPeriod(), (QStringList{u"01.01.2024"_s, u"31.03.2024"_s}));
        }
    }
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

// The header file cannot be written: the period is taken for this session and stored nowhere,
// the row keeping the period it had, as the message says.
TEST_P(PostingPeriodTest, a_period_that_cannot_be_remembered_is_still_taken_and_stored_nowhere)
{
    const QStringList storedBefore = dcfgPeriod();
    // The folder doesn't exist either, so opening the file fails with ENOENT, the code from which
    // the expected message is built below.
    app().CurrentCompany->CompanyPath = m_folder.path() + u"/nema"_s; // no header file there
    sy_razdoblje dialog;
    dialog.show();
    dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s)->setDate(QDate(2024, 1, 1));
    dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->setDate(QDate(2024, 3, 31));
    dialog.findChild<QCheckBox *>(u"chkb_krit_save"_s)->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(app().CurrentCompany->CompanyRDo, u"31.03.2024"_s);
    EXPECT_EQ(dcfgPeriod(), storedBefore);
    // Guards the comparison above: had the row already held the new dates, an unwanted write would
    // go unnoticed.
    EXPECT_NE(storedBefore, (QStringList{u"01.01.2024"_s, u"31.03.2024"_s}));
    // The header file that was not written is named, with why.
    const QString header = m_folder.path() + u"/nema/Details.stf"_s;
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Razdoblje knjiženja nije zapamćeno!\r\n"_s + HeaderNotWrittenText +
                          u"\r\n"_s + fileNotWrittenText(header, ENOENT)});
    const QByteArray log = zorvu::test::readFileBytes(app().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains(QFile::encodeName(header) + ": ")) << log.toStdString();
}

// Another workstation remembers its period while the dialog is open: remembering over it is
// refused with the conflict's message, the dialog stays open on the user's dates, and the
// other period stays in the row and the header file. Reopened, the dialog remembers.
TEST_P(PostingPeriodTest, remembering_over_another_workstations_period_is_refused)
{
    const QByteArray header = headerFile();
    {
        sy_razdoblje dialog;
        dialog.show();
        // Has to come after the dialog is shown and before the click, so that the row differs from
        // what the dialog found on opening.
        setDcfgPeriod(u"01.02.2024"_s, u"29.02.2024"_s); // the other workstation
        dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s)->setDate(QDate(2024, 1, 1));
        dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->setDate(QDate(2024, 3, 31));
        dialog.findChild<QCheckBox *>(u"chkb_krit_save"_s)->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
        EXPECT_EQ(services().messages().prompts(), QStringList{RowChangedText});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->date(),
                  QDate(2024, 3, 31));
        EXPECT_EQ(dcfgPeriod(), (QStringList{u"01.02.2024"_s, u"29.02.2024"_s}));
        EXPECT_EQ(headerFile(), header);
    }
    services().messages().shown.clear();
    sy_razdoblje dialog;
    dialog.show();
    // Only the end is set. The expected start of 01.02.2024 is therefore the other workstation's
    // date, which this new dialog read from the row.
    dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rdo"_s)->setDate(QDate(2024, 3, 31));
    dialog.findChild<QCheckBox *>(u"chkb_krit_save"_s)->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible()) << services().messages().prompts().join(u'|').toStdString();
    EXPECT_EQ(dcfgPeriod(), (QStringList{u"01.02.2024"_s, u"31.03.2024"_s}));
}

TEST_P(PostingPeriodTest, a_company_without_dcfg_gets_it_made_and_the_dialog_opens)
{
    // The company checks its tables (with the check off a definition makes nothing).
    app().settings.ScfgChecktableexist = 1;
    exec(db(), u"DROP TABLE DCFG"_s);
    EXPECT_TRUE(entryShowsDialog());
    // The entry ran on a database without the table, so its presence now shows that it was made on
    // the way to the dialog.
    EXPECT_TRUE(db().DatabaseTable_Exist(u"DCFG"_s));
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

// Records the key presses a control receives.
class KeyRecorder : public QObject
{
public:
    QList<QKeyCombination> presses;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The combination keeps the modifiers, so Ctrl+F2 can be told from a plain F2. Returning
        // false passes the event on, and recording changes nothing for the control.
        if (event->type() == QEvent::KeyPress)
            presses << static_cast<QKeyEvent *>(event)->keyCombination();
        return false;
    }
};

TEST_P(PostingPeriodTest, dialog_sits_at_the_top_centre_and_page_down_sends_ctrl_f2)
{
    sy_razdoblje dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Twips are twentieths of a point: 8200 by 5200 makes 410 by 260 points before scaling to the
    // dialog's pixels.
    EXPECT_EQ(dialog.size(), QSize(scaledTwips(&dialog, 8200), scaledTwips(&dialog, 5200)));
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(frame.top(), 0);
    const int screenWidth = QGuiApplication::primaryScreen()->size().width();
    // Halving whole pixels loses up to half a pixel each time, hence the tolerance of one. A frame
    // 401 wide on a screen of 800 starts at 199, and 199 + 200 - 400 gives -1.
    EXPECT_LE(std::abs(frame.left() + frame.width() / 2 - screenWidth / 2), 1);

    auto *rod = dialog.findChild<DateInput *>(u"tdbd_dcfg_firma_rod"_s);
    KeyRecorder recorder;
    rod->installEventFilter(&recorder);
    rod->setFocus();
    QTest::keyClick(rod, Qt::Key_PageDown);
    // Looks for the combination anywhere in the list, so other recorded presses don't matter. The
    // focus staying on the field shows that the key didn't move on to the next one.
    EXPECT_TRUE(recorder.presses.contains(QKeyCombination(Qt::ControlModifier, Qt::Key_F2)));
    EXPECT_EQ(QApplication::focusWidget(), rod);
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingPeriodTest,
                         ::testing::Values(zorvu::test::Engine::File, zorvu::test::Engine::Server),
                         zorvu::test::engineName);

} // namespace
