/*
 * Drives two option editors the way a user does and checks what each leaves behind: control
 * contents, prompts, settings in memory and stored values. The company editor saves to the tables
 * SCFG and DCFG and is tested with parameterised cases; the workstation editor saves to an
 * ini-style file and also runs mail tests against servers on the loopback interface. A typical
 * case prepares settings, builds the form, works its controls by object name, presses a button and
 * compares. Settings have to be prepared before the form is built, because the form fills its
 * controls from them. A refused save must leave the form open and the stored data as it was.
 */
#include "../common/loopbackserver.h"
#include "../common/smtptestserver.h"

#include <admin/engine/mailtests.h>
#include <admin/forms/sy_opt.h>
#include <admin/forms/sy_optsys.h>

#include <masterdata/masterdatafixture.h>

#include <common/engine/dataexport.h>

#include <core/engine/inifile.h>
#include <core/engine/sy_log.h>

#include <support/faultdisk.h>
#include <support/testsupport.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;

namespace {

// The search goes by object name and type together, so a control that keeps its name but changes
// its class is not found either. The failure text carries the name, since the helpers below all
// come through here and the failing line alone would not tell which control was meant.
template <typename T = QWidget> T *child(QWidget *form, const QString &name)
{
    auto *w = form->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Selecting first makes the insert replace the old text, and an empty string then just deletes it.
// insert() respects the field's validator, which QLineEdit::setText() would bypass, so a test
// cannot enter what a user could not type.
void setText(QWidget *form, const QString &name, const QString &text)
{
    auto *edit = child<QLineEdit>(form, name);
    edit->selectAll();
    edit->insert(text); // as typed
}

void choose(QWidget *form, const QString &name, int position)
{
    child<QComboBox>(form, name)->setCurrentIndex(position); // as a pick in the drop-down does
}

// Clicks only when the state differs, so asking for the present state sends no event and runs no
// handler. The click lands 4 pixels from the left edge at mid-height, on the indicator: the centre
// of a box stretched wider than its label can lie outside the part that reacts. A disabled box
// stays as it is.
void tick(QWidget *form, const QString &name, bool on)
{
    auto *box = child<QCheckBox>(form, name);
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(child<QPushButton>(form, name), Qt::LeftButton);
}

// Fixture for the company-wide editor. The form, the settings in memory and the database are three
// separate places here: settings() reaches the memory, scfg() and dcfg() read the tables, and a
// good save has to bring all of them into line.
class SystemOptionsForm : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        // The base class may skip the test or fail fatally, but that ends only its own SetUp().
        // Without the check after this call, the lines below would go on to use a database that
        // may not be there.
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE005", "TABLE108", "TABLE132", "TABLE165"});
        settings().reset(1, u"1"_s);
        // The test of the right to open the form puts 1 here and is refused.
        services().services().user.SessionUserType = 0;
    }

    core::CompanySettings &settings() { return services().services().settings; }

    // Builds the form directly instead of going through Form_Init(), where the administrator check
    // sits. It is shown without a modal loop, so control returns to the test at once. Whatever a
    // test puts into settings() has to be there before this call.
    std::unique_ptr<sy_optsys> open()
    {
        auto form = std::make_unique<sy_optsys>();
        form->show();
        return form;
    }

    // Presses OK; true when the form closed.
    bool confirm(sy_optsys &form)
    {
        // Earlier prompts are dropped first, so a test that looks at prompts() afterwards sees
        // only what this press caused, even after several attempts on one form.
        services().messages().shown.clear();
        click(&form, u"cmdURedu"_s);
        // A form that was never shown would count as closed too, which is why open() shows it.
        return !form.isVisible();
    }

    // A key without a row gives an empty string, and a key stored twice gives both values with a
    // comma between them, so comparing with a single value also proves that the key is there once.
    QString scfg(const QString &key)
    {
        return rows(u"SELECT SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA = '"_s + key + u"'"_s)
            .join(u','); // fixed keys of the test, no input
    }
    // There is no WHERE clause on purpose: DCFG is expected to hold one row for the company, and a
    // second row would turn "2" into "2,2" and fail the comparison. The column name goes straight
    // into the statement, so it must be a literal of the test.
    QString dcfg(const QString &column)
    {
        return rows(u"SELECT "_s + column + u" FROM DCFG"_s).join(u',');
    }
};

// The refusal comes before any form exists: Form_Init() returns -1 and leaves one prompt. Only the
// end of that prompt is compared, so its beginning may vary.
TEST_P(SystemOptionsForm, only_an_administrator_opens_it)
{
    services().services().user.SessionUserType = 1;
    EXPECT_EQ(sy_optsys::Form_Init(), -1);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().endsWith(u"nema administratorska prava!"_s))
        << prompts().first().toStdString();
}

// Code 7 has no entry in the country list, so the box falls back to its first entry, while the
// currency field still shows the stored value. Saving then replaces the 7: position 0 is written
// as code 1, both in DCFG and in memory.
TEST_P(SystemOptionsForm, an_unknown_country_loads_as_croatia_and_saves_one)
{
    settings().DcfgDrz = 7;
    settings().DcfgVal = u"EUR"_s;
    auto form = open();
    EXPECT_EQ(child<QComboBox>(form.get(), u"cbox_dcfg_drz"_s)->currentText(), u"Hrvatska"_s);
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbt_dcfg_val"_s)->text(), u"EUR"_s);
    // Picking another country and coming back proves that the currency follows the pick. Without
    // this detour the EUR at the end could simply be the value loaded at the start.
    choose(form.get(), u"cbox_dcfg_drz"_s, 3);
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbt_dcfg_val"_s)->text(), u"DKK"_s);
    choose(form.get(), u"cbox_dcfg_drz"_s, 0);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dcfg(u"DCFG_DRZ"_s), u"1"_s);
    EXPECT_EQ(settings().DcfgDrz, 1);
    // Trimmed because a fixed-width column may hand the code back padded with blanks.
    EXPECT_EQ(dcfg(u"DCFG_VAL"_s).trimmed(), u"EUR"_s);
}

// Walks one form through two refusals and then a save. Each refusal has its own cause, and the
// cause of the first is removed before the second is provoked, so that exactly one prompt is
// expected each time.
TEST_P(SystemOptionsForm, country_and_cash_desk)
{
    auto form = open();
    choose(form.get(), u"cbox_pos_pos"_s, 2);
    choose(form.get(), u"cbox_pos_blr"_s, 0);
    EXPECT_FALSE(confirm(*form));
    EXPECT_EQ(prompts(),
              QStringList{u"Općenito->Država = Hrvatska, Robno->Pos->Vrsta blagajne = 2, "
                          u"Robno->Pos->Redni brojevi računa mara biti izabrano 1-na nivou "
                          u"godine"_s});
    // An empty SCFG shows that the check runs before the first write, and the memory value below
    // shows that the picks have not leaked into the running settings.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SCFG"_s), QStringList{u"0"_s});
    EXPECT_EQ(settings().DcfgPosPos, 0);

    tick(form.get(), u"chkb_trg_pakiranje"_s, true);
    tick(form.get(), u"chkb_trg_komadi"_s, true);
    // Takes away the reason for the first refusal. Left at 0, it would still break the cash desk
    // rule, and the prompt about packages and pieces could not be told apart from it.
    choose(form.get(), u"cbox_pos_blr"_s, 1);
    EXPECT_FALSE(confirm(*form));
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().startsWith(
        u"Program ne dozvoljava istovremeno vođenje dodatnih podataka za PAKIRANJA I KOMADE.\r\n"
        u"Isključite jednu ili obje opcije!"_s));

    tick(form.get(), u"chkb_trg_komadi"_s, false);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dcfg(u"DCFG_POS_POS"_s), u"2"_s);
    // The test never touches the fiscal mode: saving cash desk 2 for Croatia switches it on by
    // itself. The next test covers the opposite direction.
    EXPECT_EQ(dcfg(u"DCFG_FIS_FIS"_s), u"1"_s);
    EXPECT_EQ(settings().DcfgFisFis, 1);
}

// The fiscal mode is on while the box still shows desk 0. The correction happens during the save
// and without a prompt: 0 on the screen becomes 2 in DCFG and in memory.
TEST_P(SystemOptionsForm, a_non_fiscal_desk_under_a_fiscal_mode_becomes_the_croatian_one)
{
    settings().DcfgFisFis = 1;
    auto form = open();
    EXPECT_EQ(child<QComboBox>(form.get(), u"cbox_pos_pos"_s)->currentText(), u"0-nefiskalna"_s);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dcfg(u"DCFG_POS_POS"_s), u"2"_s);
    EXPECT_EQ(settings().DcfgPosPos, 2);
}

// Covers three kinds of stored value: keys in SCFG that are added when missing, a code the
// drop-down does not know, and two boxes packed into one DCFG number. Saving, reading back as the
// next login does, and saving again show that each survives the round trip.
TEST_P(SystemOptionsForm, stored_keys_and_the_wide_row)
{
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('SYSLOG', '0')"_s);
    // An unchanged key is left alone: rewriting it would fail.
    failUpdatesOf(u"SCFG"_s);
    settings().DcfgKor = 90; // no entry of the profile list
    auto form = open();
    // No entry matches 90, so nothing is selected. The save must then keep the old number instead
    // of deriving one from position -1, which the two checks for 90 further down confirm.
    EXPECT_EQ(child<QComboBox>(form.get(), u"cbox_dcfg_kor"_s)->currentIndex(), -1);
    // Two boxes share one column: the first counts 1 and the second 2. Both ticked give 1 + 2 = 3;
    // once the first is cleared in the second form, 2 remains.
    tick(form.get(), u"chkb_pos_akfblupl"_s, true);
    tick(form.get(), u"chkb_pos_akfblisp"_s, true);
    setText(form.get(), u"tdbn_scfg_sifra_pos_newday"_s, u"0"_s);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();

    // The SYSLOG row put in beforehand counts as well, so 74 of the 75 keys are new. The next two
    // values belong to keys whose controls this test leaves alone, which shows that untouched
    // settings are written too.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SCFG"_s), QStringList{u"75"_s});
    EXPECT_EQ(scfg(u"FIXTECAJEURO"_s), u"753450"_s);
    EXPECT_EQ(scfg(u"TRGPOSOUVK"_s), u"1"_s);
    // The table keeps the 0 exactly as typed. It turns into 5 only when the settings are loaded,
    // so the check on the stored value and the one on the loaded value differ on purpose.
    EXPECT_EQ(scfg(u"POS_NEWDAY"_s), u"0"_s);
    EXPECT_EQ(dcfg(u"DCFG_POS_AKFBL"_s), u"3"_s);
    EXPECT_EQ(dcfg(u"DCFG_KOR"_s), u"90"_s);
    EXPECT_EQ(settings().DcfgKor, 90);

    // The next login reads an hour of 0 as 5.
    core::CompanySettings next;
    // Loading goes into fresh objects, so the values compared below can only come from the
    // database and not from the settings the save has just updated.
    core::SyLibClsCompany company;
    QString error;
    ASSERT_TRUE(core::loadCompanySettings(db(), next, company, 1, &error));
    EXPECT_EQ(next.ScfgPosNewday, 5);
    EXPECT_EQ(next.DcfgPosAkfbl, 3);

    auto again = open();
    EXPECT_TRUE(child<QCheckBox>(again.get(), u"chkb_pos_akfblupl"_s)->isChecked());
    tick(again.get(), u"chkb_pos_akfblupl"_s, false);
    // Lifts the block on SCFG updates before the second save. The server engine wants the table
    // named in DROP TRIGGER, the other one takes the trigger name alone.
    exec(db(), u"DROP TRIGGER fail_update"_s + (server() ? u" ON SCFG"_s : QString()));
    ASSERT_TRUE(confirm(*again));
    EXPECT_EQ(dcfg(u"DCFG_POS_AKFBL"_s), u"2"_s);
}

// Ticking the box fills in the year from which the new chart applies: the company's year, but not
// less than 2017. A company in 2016 is offered 2017, one in 2024 is offered 2024, and clearing the
// box puts the year back to 0.
TEST_P(SystemOptionsForm, new_chart_of_accounts_and_the_mirrored_boxes)
{
    services().services().CurrentCompany->CompanyGod = u"2016"_s;
    auto form = open();
    auto *year = child<QLineEdit>(form.get(), u"tdbn_scfg_sifra_finfkon16"_s);
    EXPECT_FALSE(year->isEnabled());
    tick(form.get(), u"chkb_scfg_sifra_finfkon16"_s, true);
    EXPECT_EQ(year->text(), u"2017"_s);
    EXPECT_TRUE(year->isEnabled());
    // One year below the limit, typed over the offered value, so the lower bound is checked on
    // saving as well and not only when the year is filled in.
    setText(form.get(), u"tdbn_scfg_sifra_finfkon16"_s, u"2016"_s);
    EXPECT_FALSE(confirm(*form));
    EXPECT_EQ(prompts(), QStringList{u"Financijsko = Godina od koje se primjenjuje novi kontni "
                                     u"plan može biti 2017 ili veća."_s});

    // The two boxes stand for one setting on two pages. One is changed here and the other two
    // lines later, so the copying is proved in both directions.
    tick(form.get(), u"chkb_pdv_brbi"_s, true);
    EXPECT_TRUE(child<QCheckBox>(form.get(), u"chkb_kpi_brbi"_s)->isChecked());
    tick(form.get(), u"chkb_kpi_brbi"_s, false);
    EXPECT_FALSE(child<QCheckBox>(form.get(), u"chkb_pdv_brbi"_s)->isChecked());

    services().services().CurrentCompany->CompanyGod = u"2024"_s;
    // The year is filled in at the moment the box becomes ticked. It has to be cleared first, as
    // tick() does nothing to a box that is already on and the new company year would go unnoticed.
    tick(form.get(), u"chkb_scfg_sifra_finfkon16"_s, false);
    EXPECT_EQ(year->text(), u"0"_s);
    tick(form.get(), u"chkb_scfg_sifra_finfkon16"_s, true);
    EXPECT_EQ(year->text(), u"2024"_s);
    ASSERT_TRUE(confirm(*form));
    EXPECT_EQ(scfg(u"FINFKON16"_s), u"2024"_s);
}

// One change is made for each table, SYSLOG for SCFG and the pieces option for DCFG, while only
// DCFG refuses updates. An unchanged SCFG afterwards proves that both writes stand or fall
// together.
TEST_P(SystemOptionsForm, a_failed_write_changes_nothing_and_keeps_the_form)
{
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('SYSLOG', '0')"_s);
    auto first = open();
    ASSERT_TRUE(confirm(*first)); // the row exists now
    const QStringList scfgBefore = rows(u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG ORDER BY 1"_s);
    const QString dcfgBefore = dcfg(u"DCFG_TRG_KOMADI"_s);
    // Set only after the first save and the two snapshots: that save has to succeed so that the
    // second one meets an existing DCFG row and needs an update.
    failUpdatesOf(u"DCFG"_s);

    auto form = open();
    tick(form.get(), u"chkb_scfg_sifra_syslog"_s, true);
    tick(form.get(), u"chkb_trg_komadi"_s, true);
    EXPECT_FALSE(confirm(*form));
    EXPECT_EQ(prompts(), QStringList{u"Postavke nisu spremljene."_s});
    EXPECT_EQ(rows(u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG ORDER BY 1"_s), scfgBefore);
    EXPECT_EQ(dcfg(u"DCFG_TRG_KOMADI"_s), dcfgBefore);
    // Memory must follow the database: had the settings been changed before the write failed, the
    // running program would use values that were never stored.
    EXPECT_EQ(settings().ScfgSyslog, 0);
    EXPECT_EQ(settings().DcfgTrgKomadi, 0);
}

// A lone minus sign and an empty field are both refused. The prompt names the field by its label,
// the cursor goes to it, and neither DCFG nor the rate of 25 in memory changes. With a comma the
// input is accepted: "13,5" is stored as 13.5.
TEST_P(SystemOptionsForm, a_number_box_takes_a_decimal_comma_and_refuses_what_it_cannot_hold)
{
    auto form = open();
    auto *rate = child<QLineEdit>(form.get(), u"tdbn_pdv_stopa"_s);
    const QString dcfgBefore = dcfg(u"DCFG_PDV_STOPA"_s);
    for (const QString &typed : {u"-"_s, u""_s}) {
        setText(form.get(), u"tdbn_pdv_stopa"_s, typed);
        EXPECT_FALSE(confirm(*form)) << typed.toStdString();
        ASSERT_EQ(prompts().size(), 1);
        EXPECT_EQ(prompts().first(),
                  u"Vrijednost u polju \"Generalna stopa PDV-a\" nije ispravan broj ili je "
                  u"prevelika."_s);
        // focusWidget() gives the child that was last given focus within the form, so this holds
        // even when the test window is not the active one.
        EXPECT_EQ(form->focusWidget(), rate);
        EXPECT_EQ(dcfg(u"DCFG_PDV_STOPA"_s), dcfgBefore);
        EXPECT_DOUBLE_EQ(settings().DcfgPdvStopa.toDouble(), 25);
    }
    setText(form.get(), u"tdbn_pdv_stopa"_s, u"13,5"_s);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    EXPECT_DOUBLE_EQ(settings().DcfgPdvStopa.toDouble(), 13.5);
    EXPECT_DOUBLE_EQ(dcfg(u"DCFG_PDV_STOPA"_s).toDouble(), 13.5);
}

TEST_P(SystemOptionsForm, a_cancelled_folder_choice_keeps_the_picture_folder)
{
    settings().ScfgTrgartcurdirpic = u"/slike"_s;
    auto form = open();
    // The driver has to exist before the click, because the click opens the dialog and the
    // driver's function is what rejects it. done() then guards against a pass in which no dialog
    // came up at all.
    test::ModalDriver browser(u"dlg_izbor_putanje"_s,
                              [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    click(form.get(), u"cmdb_scfg_sifra_trgartcurdirpic"_s);
    EXPECT_TRUE(browser.done());
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbt_scfg_sifra_trgartcurdirpic"_s)->text(),
              u"/slike"_s);
}

// Controls can be locked for two reasons: another box is off, as with the path field, or an
// administrator has to release them. A locked field still shows its value, so "/baza" is visible
// while it cannot be edited.
TEST_P(SystemOptionsForm, help_buttons_and_locked_controls)
{
    settings().ScfgPosTruvelin = 0;
    settings().ScfgPosTruvelinpath = u"/baza"_s;
    auto form = open();
    // Looked up through the base class, so the test does not depend on which kind of button it is;
    // click() accepts push buttons only.
    QTest::mouseClick(child<QAbstractButton>(form.get(), u"cmdb_help_8"_s), Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList{u"Ukoliko je uključena ova operacija,\r\nprogram NEĆE "
                                     u"ispisivati ukupni radni staž na isplatnom listiću.\r\n"_s});
    EXPECT_FALSE(child<QWidget>(form.get(), u"chkb_scfg_sifra_pos_napcek"_s)->isEnabled());
    EXPECT_FALSE(child<QWidget>(form.get(), u"cbox_dcfg_kor"_s)->isEnabled());
    auto *path = child<QLineEdit>(form.get(), u"tdbt_scfg_sifra_pos_truvelinpath"_s);
    EXPECT_FALSE(path->isEnabled());
    EXPECT_EQ(path->text(), u"/baza"_s);
    tick(form.get(), u"chkb_scfg_sifra_pos_truvelin"_s, true);
    EXPECT_TRUE(path->isEnabled());

    // Stands in for the administrator's confirmation and grants it. The function is set outside
    // the fixture, so it is taken back right after the click; otherwise later tests would find the
    // lock open.
    common::sy_util::SetAdministratorLock([] { return true; });
    click(form.get(), u"cmdb_dcfg_kor"_s);
    common::sy_util::SetAdministratorLock({});
    EXPECT_TRUE(child<QWidget>(form.get(), u"cbox_dcfg_kor"_s)->isEnabled());
    // One confirmation releases more than the profile list beside the button: this box opens with
    // it.
    EXPECT_TRUE(child<QWidget>(form.get(), u"chkb_scfg_sifra_vorakdimg"_s)->isEnabled());
}

// Bodies written with TEST_P run only once they are instantiated with parameters, which happens
// here for the whole fixture.
ZORVU_ENGINE_TESTS(SystemOptionsForm);

// ---- user options

class UserOptionsForm : public ::testing::Test
{
protected:
    // Options and program folder are set to the same place, so the file the editor writes is the
    // one that stored() reads.
    void SetUp() override
    {
        services.services().options = core::sy_util::LoadOptions(services.programFolder());
        services.services().programFolder = services.programFolder();
    }
    // The transport is set outside the fixture and would outlive the test, pointing later mail
    // tests at a certificate file or port of a server that is gone.
    void TearDown() override { setMailTestTransport({}); }

    core::WorkstationOptions &options() { return services.services().options; }
    // Reads the file itself and not options(), so a test can tell a value that was saved from one
    // that only changed in memory. A key that is missing gives an empty string.
    QString stored(const QString &section, const QString &key)
    {
        return core::sy_util::ReadIniValue(section, key,
                                           core::optionsFilePath(services.programFolder()));
    }
    QStringList prompts() { return services.messages().prompts(); }

    test::TestServices services;
};

// Some values are stored differently from how they look. The folder field shows the program
// folder, yet CurDir is stored empty; a line break in the signature becomes a bar, "a" and "b" on
// two lines being stored as "a|b", since an ini value takes one line. The spacing of 120 comes up
// as 50, and 50 is what is saved.
TEST_F(UserOptionsForm, saves_what_the_controls_show)
{
    options().OptIspisSpacing = 120;
    options().OptIspisCreateXls = 1;
    sy_opt form;
    form.show();
    EXPECT_EQ(child<QLineEdit>(&form, u"tdbt_opt_curdir"_s)->text(), services.programFolder());
    EXPECT_EQ(child<QComboBox>(&form, u"cbox_spacing"_s)->currentText(), u"50  - 1/2 reda"_s);
    auto *signature = child<QPlainTextEdit>(&form, u"tdbt_email_user_signature"_s);
    signature->setPlainText(u"a\nb"_s);
    EXPECT_EQ(child<QLineEdit>(&form, u"tdbt_email_server_password"_s)->echoMode(),
              QLineEdit::Password);
    click(&form, u"cmdb_reset_margins"_s);
    EXPECT_EQ(child<QLineEdit>(&form, u"tdbn_margin_right"_s)->text(), u"280"_s);
    click(&form, u"cmdURedu"_s);
    ASSERT_FALSE(form.isVisible()) << prompts().join(u"; "_s).toStdString();

    EXPECT_EQ(stored(u"OPTIONS"_s, u"CurDir"_s), QString());
    EXPECT_EQ(stored(u"EMAIL"_s, u"Email_User_Signature"_s), u"a|b"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"Ispis_Spacing"_s), u"50"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"Ispis_MarginLeft"_s), u"580"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"Ispis_MarginRight"_s), u"280"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"Ispis_MarginTop"_s), u"1200"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"Ispis_MarginBottom"_s), u"900"_s);
    EXPECT_EQ(options().OptIspisMarginRight, 280);
    EXPECT_EQ(options().OptIspisSpacing, 50);
    // Created after the save so that it sees the file as the save left it. The mask picks out
    // reading by the group and by others, and neither may be allowed.
    const QFileInfo file(core::optionsFilePath(services.programFolder()));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(UserOptionsForm, a_drop_down_without_a_choice_keeps_its_value_and_a_cancel_its_folder)
{
    // A value with no entry in the list: the box shows nothing selected, and the save has to carry
    // the 40 over unchanged instead of storing something made from position -1.
    options().OptIspisBorderHeader = 40; // no such border
    options().OptCurDir = u"/firme"_s;
    sy_opt form;
    form.show();
    EXPECT_EQ(child<QComboBox>(&form, u"cbox_border_header"_s)->currentIndex(), -1);
    test::ModalDriver browser(u"dlg_izbor_putanje"_s,
                              [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    click(&form, u"cmdb_opt_curdir"_s);
    EXPECT_TRUE(browser.done());
    EXPECT_EQ(child<QLineEdit>(&form, u"tdbt_opt_curdir"_s)->text(), u"/firme"_s);
    click(&form, u"cmdURedu"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"Ispis_BorderHeader"_s), u"40"_s);
    EXPECT_EQ(stored(u"OPTIONS"_s, u"CurDir"_s), u"/firme"_s);
}

// Fills the controls without saving, because the mail test works from what is on the screen. The
// address entered here is also the recipient of the test mail.
void smtpInput(sy_opt &form, int port)
{
    setText(&form, u"tdbt_email_user_email"_s, u"ivo@firma.hr"_s);
    setText(&form, u"tdbt_email_server_smtp"_s, u"127.0.0.1"_s);
    setText(&form, u"tdbn_email_server_port"_s, QString::number(port));
}

TEST_F(UserOptionsForm, the_smtp_test_sends_through_starttls)
{
    test::SmtpTestServer server(test::SmtpTestServer::Tls::StartTls);
    ASSERT_EQ(server.startError(), QString());
    // The server presents a certificate from its own authority, so that authority's file has to be
    // given to the mail test before the button is pressed, or the TLS connection would be turned
    // down.
    setMailTestTransport({.caFile = server.caFile(), .web = {}, .tokenStorePath = {}});
    sy_opt form;
    form.show();
    smtpInput(form, server.port());
    tick(&form, u"chkb_email_server_ssl"_s, true);
    child<QPlainTextEdit>(&form, u"tdbt_email_user_signature"_s)->setPlainText(u"Ivo"_s);
    click(&form, u"cmdb_email_test"_s);
    EXPECT_EQ(prompts(), QStringList{u"OK - Slanje tesnog e-maila uspješno završeno"_s});
    ASSERT_EQ(server.messages().size(), 1);
    const QJsonObject mail = test::decodeMail(server.messages().first());
    EXPECT_EQ(mail.value(u"subject"_s).toString(), u"Test e-mail"_s);
    EXPECT_EQ(mail.value(u"rcptto"_s).toString(), u"ivo@firma.hr"_s);
    EXPECT_TRUE(mail.value(u"text"_s).toString().startsWith(u"Test e-mail."_s));
    EXPECT_TRUE(mail.value(u"text"_s).toString().contains(u"Ivo"_s));
    // The button has to be usable for another attempt once the test has ended.
    EXPECT_TRUE(child<QPushButton>(&form, u"cmdb_email_test"_s)->isEnabled());
    // Nothing was saved by the test.
    EXPECT_EQ(options().OptEmailServerSmtp, QString());
}

// A plain-text SMTP server that offers AUTH without TLS and takes any login and any message:
// a client that logs in over plain text gets through, so only a refusal keeps it out. It
// keeps every command line it receives.
class PlainSmtpServer
{
public:
    // Port 0 in the address lets the system pick a free one, which getsockname() then reads back.
    // If any step of the chain fails, m_port stays 0, and that is what the test asserts on. The
    // thread starts last, so the listener and the port are settled before it runs and need no
    // lock.
    PlainSmtpServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
            ::listen(m_listener, 4) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends both loops after at most about one 50 ms poll, join() waits
    // for that, and only then is the listener closed. Closed earlier, its number could be reused
    // while the thread still polls it.
    ~PlainSmtpServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }
    // Hands out a copy made under the lock, because the serving thread may still be adding lines
    // while the test looks at them.
    QList<QByteArray> commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    // Serves one client at a time; others wait in the listen queue. The short poll timeout is
    // there so that m_stop is noticed even when nobody connects, where a plain accept() would
    // block the destructor.
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                continue;
            ++m_connections;
            converse(peer);
            ::close(peer);
        }
    }
    void converse(int peer)
    {
        // The result of write() is dropped on purpose. The negation is needed because GCC still
        // warns about an unused result when it is only cast to void.
        const auto say = [peer](const char *text) {
            (void)!::write(peer, text, std::strlen(text));
        };
        say("220 test\r\n");
        QByteArray pending;
        bool inData = false;
        char buffer[4096];
        while (!m_stop) {
            pollfd readable{peer, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0)
                continue;
            const ssize_t got = ::read(peer, buffer, sizeof buffer);
            // Zero means the client has closed the connection and a negative value means an error;
            // either way the conversation is over.
            if (got <= 0)
                return;
            pending.append(buffer, got);
            // TCP keeps no line boundaries, so each complete line is taken and the rest waits for
            // the next read. After "EHLO x\r\nMA" the line "EHLO x" is handled and "MA" stays in
            // pending. The 2 skips the line end itself.
            for (qsizetype end; (end = pending.indexOf("\r\n")) >= 0;) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 2);
                // Between DATA and the lone dot the lines are mail text, so they are neither
                // recorded nor answered; a text line starting with "AUTH" would otherwise look
                // like a login. SMTP clients double a leading dot in the text, so a single dot can
                // only be the end.
                if (inData) {
                    if (line == ".") {
                        inData = false;
                        say("250 accepted\r\n");
                    }
                    continue;
                }
                {
                    // The lock covers the append alone and is released before the answer is
                    // written, so commands() does not have to wait for the network.
                    std::lock_guard lock(m_mutex);
                    m_commands.append(line);
                }
                // The verbs treated specially all have four letters, and SMTP ignores their case.
                // Anything else, such as MAIL or RCPT, gets the general 250.
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "EHLO")
                    say("250-test\r\n250 AUTH PLAIN LOGIN\r\n");
                else if (verb == "AUTH")
                    say("235 accepted\r\n");
                else if (verb == "DATA") {
                    inData = true;
                    say("354 go on\r\n");
                } else if (verb == "QUIT") {
                    say("221 bye\r\n");
                    return;
                } else
                    say("250 ok\r\n");
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    // Set by the destructor and read by the serving thread in both loops, hence atomic.
    std::atomic<bool> m_stop{false};
    // Guards m_commands, and is mutable so that the const commands() can lock it.
    mutable std::mutex m_mutex;
    QList<QByteArray> m_commands;
    std::thread m_thread;
};

TEST_F(UserOptionsForm, the_smtp_test_reports_a_closed_port_and_never_logs_in_without_tls)
{
    sy_opt form;
    form.show();
    // Nobody listens on this port, so the connection fails. The two checks on the prompt leave out
    // what stands between "Error " and " sending mail.", as the error number there is not part of
    // the expectation.
    smtpInput(form, test::freeLoopbackPort());
    click(&form, u"cmdb_email_test"_s);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().startsWith(u"Error "_s));
    EXPECT_TRUE(prompts().first().contains(u" sending mail.\r\n"_s));

    PlainSmtpServer server;
    ASSERT_NE(server.port(), 0);
    smtpInput(form, server.port());
    // A login is requested while the TLS box is left alone. The server would accept it, so the
    // refusal has to come from the program itself, before the password is sent.
    tick(&form, u"chkb_email_server_aut"_s, true);
    setText(&form, u"tdbt_email_server_username"_s, u"ivo"_s);
    setText(&form, u"tdbt_email_server_password"_s, u"tajna"_s);
    // Pressing the button does not empty the list, and the prompt about the closed port would
    // otherwise be counted again.
    services.messages().shown.clear();
    click(&form, u"cmdb_email_test"_s);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().startsWith(u"Error "_s)) << prompts().first().toStdString();
    EXPECT_TRUE(prompts().first().contains(u"(SSL/TLS). Poruka nije poslana."_s));
    // The message may describe the failure but must not repeat the password that was typed.
    EXPECT_FALSE(prompts().first().contains(u"tajna"_s));
    for (const QByteArray &command : server.commands()) {
        EXPECT_FALSE(command.toUpper().startsWith("AUTH")) << command.toStdString();
        EXPECT_FALSE(command.toUpper().startsWith("DATA")) << command.toStdString();
    }
}

// The length is counted in bytes of the body, as HTTP requires; a wrong number would leave the
// client waiting or cut the answer short. Closing after each answer lets every request arrive on a
// connection of its own.
QByteArray httpAnswer(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status +
           "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

TEST_F(UserOptionsForm, the_web_test_keeps_the_old_token_on_a_refused_renewal)
{
    const QString store = services.programFolder() + u"/tokens.ini"_s;
    {
        // The inner block matters: QSettings writes its values out when it is destroyed, so the
        // file is complete before the form looks for the tokens.
        QSettings tokens(store, QSettings::IniFormat);
        tokens.setValue(u"Tokens/GOOGLE_REFRESH_TOKEN"_s, u"osvjezi/1"_s);
        tokens.setValue(u"Tokens/GOOGLE_USER_TOKEN"_s, u"staro"_s);
    }
    // Captured by reference, so changing it later changes what the same server answers. It is
    // declared before the server and therefore outlives it.
    std::atomic<bool> refuseSend{false};
    test::LoopbackServer server([&refuseSend](const QByteArray &request) {
        // Renewing the token is refused in both halves of the test; only the answer to the sending
        // changes.
        if (request.startsWith("POST /token "))
            return httpAnswer("400 Bad Request", R"({"error":"invalid_grant"})");
        return refuseSend ? httpAnswer("403 Forbidden", R"({"error":"zabranjeno"})")
                          : httpAnswer("200 OK", R"({"id":"poslano-1"})");
    });
    common::WebMailSettings web;
    web.allowLoopbackHttp = true;
    web.tokenUrl = u"http://127.0.0.1:%1/token"_s.arg(server.port());
    web.sendUrl = u"http://127.0.0.1:%1/gmail/v1/users/me/messages/send"_s.arg(server.port());
    setMailTestTransport({.caFile = {}, .web = web, .tokenStorePath = store});
    options().OptGoogleGmailApiInd = 1;
    sy_opt form;
    form.show();
    setText(&form, u"tdbt_email_user_email"_s, u"ivo@firma.hr"_s);
    EXPECT_EQ(child<QLineEdit>(&form, u"tdbt_googlegmailapi_usertoken"_s)->text(), u"staro"_s);
    click(&form, u"cmdb_googlegmailapi_test"_s);
    EXPECT_EQ(child<QTextEdit>(&form, u"rtb_googlegmailapi_answer"_s)->toPlainText(),
              u"{\"id\":\"poslano-1\"}"_s);
    EXPECT_EQ(QSettings(store, QSettings::IniFormat).value(u"Tokens/GOOGLE_USER_TOKEN"_s),
              u"staro"_s);
    const QList<QByteArray> requests = server.requests();
    // The order shows the path taken: first the renewal, with the slash of "osvjezi/1" encoded as
    // %2F, then the sending with the old token because the renewal brought no new one.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.at(0).contains("refresh_token=osvjezi%2F1"));
    EXPECT_TRUE(requests.at(1).contains("Authorization: Bearer staro"));

    // A refused send shows the service's answer alone.
    refuseSend = true;
    // The renewal fails again before this sending, but its "invalid_grant" must not show. The
    // exact comparison also proves that the first answer has been replaced and not added to.
    click(&form, u"cmdb_googlegmailapi_test"_s);
    EXPECT_EQ(child<QTextEdit>(&form, u"rtb_googlegmailapi_answer"_s)->toPlainText(),
              u"{\"error\":\"zabranjeno\"}"_s);
}

// 99999 lies above 65535, the highest port number. The field is checked before anything is
// written: the key stays out of the file, memory keeps 25, and the cursor goes to the field.
TEST_F(UserOptionsForm, a_port_the_option_cannot_hold_stops_the_save)
{
    sy_opt form;
    form.show();
    auto *port = child<QLineEdit>(&form, u"tdbn_email_server_port"_s);
    setText(&form, u"tdbn_email_server_port"_s, u"99999"_s);
    click(&form, u"cmdURedu"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompts(), QStringList{u"Vrijednost u polju \"Port\" nije ispravan broj ili je "
                                     u"prevelika."_s});
    EXPECT_EQ(form.focusWidget(), port);
    EXPECT_EQ(stored(u"EMAIL"_s, u"Email_Server_Port"_s), QString());
    EXPECT_EQ(options().OptEmailServerPort, 25);
}

// Options.dat holds keys the editor does not own: a save whose read of the file fails (an
// error, or a read that ends short) writes nothing from what it got, keeps the file byte for
// byte and the editor open, and says which file could not be read. So does a save of the
// defaults the editor shows after the start-up could not read the file.
TEST_F(UserOptionsForm, a_save_whose_read_of_the_file_fails_keeps_it_byte_for_byte)
{
    test::FaultDisk disk(services.programFolder() + u"/ispod"_s,
                         services.programFolder() + u"/program"_s);
    // The faults need support from the machine. Where that is lacking, the test is skipped with
    // the reason instead of failing.
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    services.services().programFolder = disk.folder();
    const QString file = disk.folder() + u"/Options.dat"_s;
    // Style is set to 2 because the default is 1, which lets the last part tell loaded options
    // from defaults.
    ASSERT_TRUE(core::writeLineFile(
        file, {u"[OPTIONS]"_s, u"Style=2"_s, u"Pos_Dbla=001"_s, u"CopyFilePath=/kopije"_s}));
    options() = core::sy_util::LoadOptions(disk.folder());
    // Compared beneath the mount, which after a short read takes the file for as long as what
    // it gave, for a while.
    const QString beneath = disk.source() + u"/Options.dat"_s;
    const QByteArray before = test::readFileBytes(beneath);
    for (const int error : {EIO, 0}) {
        SCOPED_TRACE(error);
        services.messages().shown.clear();
        // Built and shown before the fault is set, so that only the read made by the save runs
        // into it.
        sy_opt form;
        form.show();
        disk.fail(test::FaultDisk::Op::Read, u"Options.dat"_s, -1, error);
        click(&form, u"cmdURedu"_s);
        // At least one, since the number of reads a save makes is not fixed. Without this check
        // the test could pass although the fault was never met.
        EXPECT_GE(disk.failuresGiven(test::FaultDisk::Op::Read), 1);
        disk.clear();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(prompts(), QStringList{u"Postavke nisu spremljene.\r\nDatoteku "_s + file +
                                         u" nije moguće pročitati."_s});
        EXPECT_EQ(test::readFileBytes(beneath), before);
    }

    // The start-up's read failed: the editor shows the defaults, and a save, even once the file
    // reads again, never stores them over what the file holds.
    services.messages().shown.clear();
    disk.fail(test::FaultDisk::Op::Read, u"Options.dat"_s, 1, EIO);
    // Goes through the services as the start-up does, not through LoadOptions() directly. The disk
    // is cleared right after, so the refusal below stems from this earlier failure and not from
    // the save's own read.
    services.services().loadWorkstationOptions();
    EXPECT_EQ(disk.failuresGiven(test::FaultDisk::Op::Read), 1);
    disk.clear();
    EXPECT_EQ(options().OptStyle, 1) << "the default, not the file's 2";
    sy_opt form;
    form.show();
    click(&form, u"cmdURedu"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompts(), QStringList{u"Postavke nisu spremljene.\r\nDatoteku "_s + file +
                                     u" nije moguće pročitati."_s});
    EXPECT_EQ(test::readFileBytes(beneath), before);
}

// The helper named by the workstation option: a missing file is named, a file that cannot be
// started gives a Croatian reason, and a bare command name is found on PATH and started.
TEST_F(UserOptionsForm, the_authorisation_helper_of_the_workstation_options)
{
    const QString folder = services.programFolder();
    // Writes the helper's name into the file and does not reload options(), so the name has to be
    // picked up from the file when the form is used.
    const auto nameHelper = [&](const QString &command) {
        ASSERT_TRUE(core::sy_util::WriteIniValue(u"EMAIL"_s, u"Email_Auth_Helper"_s, command,
                                                 core::optionsFilePath(folder)));
    };
    // Each attempt gets a new form and an empty prompt list, so the three cases do not influence
    // one another.
    const auto pressAuthorise = [&] {
        services.messages().shown.clear();
        sy_opt form;
        form.show();
        click(&form, u"cmdb_googlegmailapi_oauth"_s);
    };
    options().OptGoogleGmailApiInd = 1;

    const QString missing = folder + u"/nema/PELVANOR"_s;
    nameHelper(missing);
    pressAuthorise();
    EXPECT_EQ(prompts(), QStringList{u"Nije pronađena datoteka "_s + missing});

    const QString plain = folder + u"/helper.txt"_s;
    {
        // Closed at the end of the block, so the content is on disk before the start is tried. The
        // file exists but has no right to be executed, which separates this case from the missing
        // one.
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("nije program\n");
    }
    nameHelper(plain);
    pressAuthorise();
    EXPECT_EQ(prompts(), QStringList{u"Greška kod otvaranja '"_s + plain +
                                     u"'.\r\n\r\n[Program se ne može pokrenuti.]"_s});

    // Lives until the end of the test, past the wait for the marker; its folder is removed on
    // destruction.
    QTemporaryDir bin;
    // The script's only work is to create this file, so its presence proves that the helper really
    // ran.
    const QString marker = bin.filePath(u"pokrenut"_s);
    const QString script = bin.filePath(u"zorvu-oauth-test"_s);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front of the old value and not in its place, because the script itself needs PATH to
    // find touch. The old value returns right after the press, so later tests are not affected.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    nameHelper(u"zorvu-oauth-test"_s);
    pressAuthorise();
    qputenv("PATH", path);
    EXPECT_EQ(prompts(), QStringList());
    // The press does not wait for the helper to finish, so the marker may appear a little later.
    // The loop looks every 20 ms, keeps events running meanwhile, and gives up after 5 seconds.
    for (QDeadlineTimer wait(5000); !QFile::exists(marker) && !wait.hasExpired();)
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(marker));
}

} // namespace
