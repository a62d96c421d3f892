/*
 * Tests the company data editor from two sides: validateCompanyData on plain values, and the real
 * forms driven by clicks and keys against a database with its own temporary company folder. The
 * form tests prepare rows first, open the editor, act on it, and then compare the tables, the
 * Details.stf header file, the session settings and the messages shown. The extra bank accounts
 * build on the same fixture, with an account list form that opens an editor for each row. Forms
 * that run modally are handled by a ModalDriver, which has to exist before the call that opens the
 * form; nested forms need nested drivers.
 */
#include "adminfixture.h"
#include "formfinders.h"

#include <admin/engine/companydata.h>
#include <admin/forms/adminentries.h>
#include <admin/forms/sy_firma.h>
#include <admin/forms/sy_firma_addrac0.h>

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>

#include <joppd/engine/joppdforms.h>

#include <common/engine/controldigits.h>

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;

namespace {

// --- The identifier checks ------------------------------------------------------------------

struct CheckCase
{
    // Becomes the test's name through test::caseName. GoogleTest takes only letters, digits and
    // underscores there and wants each name once per suite, so labels such as giro_abroad stay in
    // that form.
    const char16_t *label;
    CompanyDataChecks checks;
    // Object name of the input the check must point at. Empty means the values must pass, and then
    // message is not looked at.
    const char16_t *field;
    const char16_t *message;
};

// A set of values that passes all checks, so a case that changes one field fails for that field
// alone.
CompanyDataChecks valid()
{
    // The identifiers hang together. The IBAN is HR12 followed by the giro account without its
    // hyphen: 1001005 and 1863000160. The VAT number is HR followed by the OIB. The last OIB digit
    // is a check digit by ISO 7064 MOD 11,10: the first ten digits, 3339200596, leave a remainder
    // of 10, and 11 - 10 gives the 1 at the end. Changing one of these values by a digit therefore
    // breaks it.
    return {.name = u"Firma d.o.o."_s,
            .methodIndex = 1,
            .periodIndex = 1,
            .giroAccount = u"1001005-1863000160"_s,
            .iban = u"HR1210010051863000160"_s,
            .oib = u"33392005961"_s,
            .vatNumber = u"HR33392005961"_s,
            .installationCountry = 1,
            .year = u"2024"_s};
}

// Starts from a fresh valid() each time, so no case sees another's change. The lambda edits the
// copy in place and its own return value is not used.
CompanyDataChecks with(std::function<void(CompanyDataChecks &)> change)
{
    CompanyDataChecks c = valid();
    change(c);
    return c;
}

class CompanyChecks : public ::testing::TestWithParam<CheckCase>
{
};

// Compares field and message together, since several checks share a field: tdbt_dcfg_firma_oib,
// for one, has a length message and a check digit message.
TEST_P(CompanyChecks, the_first_failing_test_names_its_field_and_message)
{
    const CheckCase &c = GetParam();
    const core::Validation problem = validateCompanyData(c.checks);
    if (QString::fromUtf16(c.field).isEmpty()) {
        // The streamed text is evaluated only when the expectation fails, which is exactly when
        // problem holds a value; on a pass nothing is dereferenced.
        EXPECT_FALSE(problem) << problem->message.toStdString();
        return;
    }
    // Has to be an ASSERT: the two lines after it dereference problem.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, QString::fromUtf16(c.field));
    EXPECT_EQ(problem->message, QString::fromUtf16(c.message));
}

// Most cases alter a single value. A case that needs more to get past the earlier checks, or to
// show that a check is switched off, changes several. The order of the rows has no effect on the
// results.
const CheckCase checkCases[] = {
    {u"valid", valid(), u"", u""},
    {u"no_name", with([](auto &c) { c.name = u"   "_s; }), u"tdbt_dcfg_firma_naz",
     u"Naziv firme mora biti popunjen!"},
    {u"no_method", with([](auto &c) { c.methodIndex = -1; }), u"cbox_dcfg_firma_orac",
     u"Obrazac računa mora biti definiran!"},
    {u"no_period", with([](auto &c) { c.periodIndex = -1; }), u"cbox_dcfg_firma_pdv",
     u"Razdoblje obračuna PDV-a mora biti definirano!"},
    {u"giro", with([](auto &c) { c.giroAccount = u"1001005-1863000161"_s; }),
     u"tdbt_dcfg_firma_rac", u"Broj žiro-računa nije dobro upisan."},
    {u"giro_abroad", with([](auto &c) {
         // Three values that would each fail at home (a wrong account, an empty OIB, an IBAN of
         // two letters) pass together once installationCountry is 2. If any one of the checks
         // ignored the country, this case would report it.
         c.giroAccount = u"1001005-1863000161"_s;
         c.installationCountry = 2;
         c.oib.clear();
         c.iban = u"XX"_s;
     }),
     u"", u""},
    {u"iban", with([](auto &c) { c.iban = u"HR1310010051863000160"_s; }), u"tdbt_dcfg_firma_iban",
     u"IBAN nije dobro upisan."},
    {u"oib_short", with([](auto &c) { c.oib = u"3339200596"_s; }), u"tdbt_dcfg_firma_oib",
     u"OIB mora biti duljine 11 znakova!"},
    {u"oib_required", with([](auto &c) { c.oib.clear(); }), u"tdbt_dcfg_firma_oib",
     u"OIB mora biti duljine 11 znakova!"},
    {u"oib_not_required_2009", with([](auto &c) {
         // The same empty OIB as in oib_required, where 2024 refuses it. Only the year differs, so
         // this pair shows that the requirement depends on it.
         c.oib.clear();
         c.year = u"2009"_s;
     }),
     u"", u""},
    {u"oib_digit", with([](auto &c) { c.oib = u"33392005962"_s; }), u"tdbt_dcfg_firma_oib",
     u"OIB nije točno upisan!"},
    {u"vat_length", with([](auto &c) { c.vatNumber = u"HR3339200596"_s; }),
     u"tdbt_dcfg_firma_pdvid", u"PDV broj mora biti duljine 13 znakova!"},
    {u"vat_prefix", with([](auto &c) { c.vatNumber = u"SI33392005961"_s; }),
     u"tdbt_dcfg_firma_pdvid", u"PDV broj nije točno upisan!"},
    {u"vat_digit", with([](auto &c) { c.vatNumber = u"HR33392005962"_s; }),
     u"tdbt_dcfg_firma_pdvid", u"PDV broj nije točno upisan!"},
};

// ValuesIn copies the array into the suite. The second argument replaces the numbers GoogleTest
// would give the cases with their labels.
INSTANTIATE_TEST_SUITE_P(Cases, CompanyChecks, ::testing::ValuesIn(checkCases),
                         [](const auto &info) {
                             return test::caseName(info, QString::fromUtf16(info.param.label));
                         });

// --- The editor ---------------------------------------------------------------------------

class CompanyDataForm : public test::AdminTest
{
protected:
    // Leaves a company with one settings row, an empty PDVN2024 and a session that agrees with
    // that row. Tests change settings or rows after this and before open(), so that the form loads
    // them.
    void SetUp() override
    {
        AdminTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the statements below would still run, without the database they need.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE005", "TABLE115", "TABLE132", "TABLE165", "TABLE167", "TABLE189", "TABLE214"});
        // Tests compare the whole content of this table with the one row a save writes, or with
        // nothing after a refused save, so it has to start empty.
        run(u"DELETE FROM PDVN2024"_s);
        // The stored method '1' and period '2' are the list positions the form shows for them. The
        // county '01' and the activity '0111' preselect their lists, which the test of the lists
        // relies on.
        run(u"INSERT INTO DCFG (DCFG_SIF, DCFG_FIRMA_NAZ, DCFG_FIRMA_OIB, DCFG_FIRMA_ORAC, "
            u"DCFG_FIRMA_PDV, DCFG_FIRMA_SZUP, DCFG_FIRMA_SDJ) "
            u"VALUES ('1', 'Stara firma', '33392005961', '1', '2', '01', '0111')"_s);
        auto &app = services().services();
        app.user.SessionUserType = 0;
        app.user.SessionUserLogin = u"admin"_s;
        ASSERT_TRUE(m_folder.isValid());
        // The header file is written to this folder; headerFile() reads it back from the same
        // place.
        app.CurrentCompany->CompanyPath = m_folder.path();
        app.CurrentCompany->CompanyNaz = u"Stara firma"_s;
        // Country 1 turns the Croatian checks on, and DcfgNzpIban 0 keeps the giro account input
        // in reach. Tests of the other behaviour set 2 or 1 here before they open the form.
        app.settings.DcfgDrz = 1;
        app.settings.DcfgNzpIban = 0;
    }

    // Shows the editor without running it modally, so the test goes on with the form in hand and
    // owns it. A form that closes is only hidden, and its inputs can still be read.
    std::unique_ptr<sy_firma> open()
    {
        auto form = std::make_unique<sy_firma>();
        form->show();
        // Qt reports a focus widget only for the active window. The tests that compare
        // QApplication::focusWidget() depend on this.
        QApplication::setActiveWindow(form.get());
        return form;
    }

    // Presses OK; true when the editor closed.
    bool confirm(QWidget *form)
    {
        // Cleared first so that prompts() afterwards holds just what this one save had to say,
        // even when a test confirms several times.
        services().messages().shown.clear();
        test::click(form, u"cmdb_uredu"_s);
        return !form->isVisible();
    }

    // One string for the whole table: columns parted by '|', rows by ';'. A second row in DCFG
    // would therefore show up in a comparison, and an empty table gives an empty string.
    QString dcfg(const QString &columns)
    {
        return rows(u"SELECT "_s + columns + u" FROM DCFG"_s).join(u';');
    }
    // Each entry reads key|value, so a key stored with an empty value ends in '|' and differs from
    // a key that is not there. The sorting makes the list comparable as a whole.
    QStringList keys()
    {
        return rows(u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG ORDER BY SCFG_SIFRA"_s);
    }
    // Gives an empty string when the file cannot be opened, so comparing with QString() serves as
    // the check that no file was written.
    QString headerFile()
    {
        QFile file(m_folder.path() + u"/Details.stf"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // Made anew for each test and removed with the fixture, so no header file carries over from
    // one test to the next.
    QTemporaryDir m_folder;
};

// Follows one save through each place it reaches: DCFG, PDVN2024, SCFG, the header file and the
// session. The form is opened by way of the registry, as the menu does it, and then once more
// directly to read the values back.
TEST_P(CompanyDataForm, the_menu_entry_saves_everywhere_and_reads_back)
{
    installAdminEntries();
    const test::ModalDriver driver(u"sy_firma"_s, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Podaci o firmi..."_s);
        EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_naz"_s), u"Stara firma"_s);
        EXPECT_EQ(test::textOf(w, u"tdbt_work_firma_naz"_s), u"Stara firma"_s);
        EXPECT_EQ(test::child<QComboBox>(w, u"cbox_dcfg_firma_orac"_s)->currentIndex(), 1);
        EXPECT_EQ(test::child<QComboBox>(w, u"cbox_dcfg_firma_pdv"_s)->currentIndex(), 2);
        // A company with an OIB does not offer the register.
        EXPECT_FALSE(test::child<QPushButton>(w, u"cmdb_sudreg_api"_s)->isVisible());
        test::typeInto(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_naz"_s), u"Nova firma d.o.o."_s);
        // The second name field follows the first while typing, before anything is saved.
        EXPECT_EQ(test::textOf(w, u"tdbt_work_firma_naz"_s), u"Nova firma d.o.o."_s);
        test::typeInto(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_ulc"_s), u"Ilica"_s);
        test::typeInto(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_kbr"_s), u"10"_s);
        test::typeInto(test::child<QLineEdit>(w, u"tdbt_scfg_sifra_firmasudregsud"_s),
                       u"Trgovački sud u Zagrebu"_s);
        // The action has to end with the form closed, since the registry call below returns only
        // then.
        EXPECT_TRUE(confirm(w)) << prompts().join(u"; "_s).toStdString();
    });
    core::EntryRegistry::instance().call({u"sy_firma.Form_Init"_s, {}});
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_NAZ, DCFG_FIRMA_ULC, DCFG_FIRMA_KBR, DCFG_FIRMA_ORAC"_s),
              u"Nova firma d.o.o.|Ilica|10|1"_s);
    // The chosen method is stored twice: in DCFG_FIRMA_ORAC and as the row of the year's own
    // table.
    EXPECT_EQ(rows(u"SELECT PDVN_ORAC FROM PDVN2024"_s), QStringList{u"1"_s});
    // Only the court was typed, yet all five keys are there. The untouched ones are stored with an
    // empty value rather than left out.
    EXPECT_EQ(keys(),
              (QStringList{u"FIRMAHZMOREGBR|"_s, u"FIRMASUDREGCUD|"_s, u"FIRMASUDREGMBS|"_s,
                           u"FIRMASUDREGSUD|Trgovački sud u Zagrebu"_s, u"FIRMASUDREGTKA|"_s}));
    EXPECT_TRUE(headerFile().contains(u"Firma_Naz=Nova firma d.o.o."_s))
        << headerFile().toStdString();
    // The running session has to take over the new values as well; otherwise the rest of the
    // program would show the old company until it is started again.
    const auto &app = services().services();
    EXPECT_EQ(app.CurrentCompany->CompanyNaz, u"Nova firma d.o.o."_s);
    EXPECT_EQ(app.settings.DcfgFirmaUlc, u"Ilica"_s);
    EXPECT_EQ(app.settings.DcfgFirmaKbr, u"10"_s);

    // Opened again, it shows what was saved.
    auto form = open();
    EXPECT_EQ(test::textOf(form.get(), u"tdbt_dcfg_firma_naz"_s), u"Nova firma d.o.o."_s);
    EXPECT_EQ(test::textOf(form.get(), u"tdbt_scfg_sifra_firmasudregsud"_s),
              u"Trgovački sud u Zagrebu"_s);
}

// Crosses two modules: what the company editor saves must arrive in the submitter columns of a
// JOPPD form created afterwards, and must be enough to pass that module's own check of the party.
TEST_P(CompanyDataForm, the_tax_form_street_and_number_reach_a_new_joppd_forms_submitter)
{
    auto form = open();
    QWidget *w = form.get();
    const std::pair<const char16_t *, const char16_t *> typed[] = {
        {u"tdbt_dcfg_firma_mje", u"Zagreb"},
        {u"tdbt_dcfg_firma_mail", u"ured@firma.hr"},
        {u"tdbt_dcfg_firma_ulc", u"Ilica"},
        {u"tdbt_dcfg_firma_kbr", u"10"},
    };
    for (const auto &[name, text] : typed)
        test::typeInto(test::child<QLineEdit>(w, QString::fromUtf16(name)),
                       QString::fromUtf16(text));
    ASSERT_TRUE(confirm(w)) << prompts().join(u"; "_s).toStdString();

    // The year's tables have to exist before the recordset can be opened on JOPPDZOBR2024.
    ASSERT_TRUE(joppd::ensureYearTables(db(), 2024));
    core::Recordset forms;
    ASSERT_TRUE(forms.open(db(), u"SELECT * FROM JOPPDZOBR2024"_s, {}, core::LockType::Optimistic));
    // The mark 24075 is the year's last two digits and the day of the year: 15 March 2024 is day
    // 31 + 29 + 15 = 75. The columns are read straight afterwards, while the recordset still
    // stands on the new row.
    ASSERT_TRUE(joppd::addNewForm(db(), forms, 2024,
                                  {QDate(2024, 3, 15), u"1"_s, u"1"_s, u"24075"_s}, u"admin"_s));
    const auto text = [&forms](const char *suffix) {
        return forms.text(u"JOPPDZOBR_PODIZV_"_s + QLatin1String(suffix));
    };
    EXPECT_EQ(text("ULC"), u"Ilica"_s);
    EXPECT_EQ(text("KBR"), u"10"_s);
    // The house number is not among the values passed to this check, which is why KBR has an
    // expectation of its own above.
    const joppd::HeaderParty submitter{.oib = text("OIB"),
                                       .naz = text("NAZ"),
                                       .ime = text("IMEOBV"),
                                       .pre = text("PREOBV"),
                                       .mje = text("MJE"),
                                       .ulc = text("ULC"),
                                       .mail = text("MAIL")};
    const core::Validation problem =
        joppd::validateHeaderParty(submitter, false, true, u"tdbt_joppdzobr_podizv_"_s);
    EXPECT_FALSE(problem) << problem->message.toStdString();
}

// Mixes both ways of saving a key: FIRMASUDREGSUD and FIRMASUDREGTKA are already stored and must
// not be doubled, the other three are missing and must be added. The amount 2.500,00 comes back
// character for character, so it is kept as text.
TEST_P(CompanyDataForm, with_two_court_keys_stored_all_four_exist_afterwards)
{
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('FIRMASUDREGSUD', 'Sud')"_s);
    run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('FIRMASUDREGTKA', '2.500,00')"_s);
    auto form = open();
    EXPECT_EQ(test::textOf(form.get(), u"tdbt_scfg_sifra_firmasudregtka"_s), u"2.500,00"_s);
    test::typeInto(test::child<QLineEdit>(form.get(), u"tdbt_scfg_sifra_firmasudregcud"_s),
                   u"Ana"_s);
    ASSERT_TRUE(confirm(form.get())) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(keys(),
              (QStringList{u"FIRMAHZMOREGBR|"_s, u"FIRMASUDREGCUD|Ana"_s, u"FIRMASUDREGMBS|"_s,
                           u"FIRMASUDREGSUD|Sud"_s, u"FIRMASUDREGTKA|2.500,00"_s}));
}

// Breaks one step in the middle of the save and then looks at each of its targets. They must all
// be as before: the database steps stand or fall together, and the header file and the session may
// change only after they have succeeded.
TEST_P(CompanyDataForm, a_failed_vat_method_step_writes_nothing_and_keeps_the_form)
{
    auto form = open();
    test::typeInto(test::child<QLineEdit>(form.get(), u"tdbt_dcfg_firma_naz"_s), u"Nova"_s);
    test::typeInto(test::child<QLineEdit>(form.get(), u"tdbt_scfg_sifra_firmasudregmbs"_s),
                   u"080"_s);
    failEveryInsertInto(u"PDVN2024"_s);
    EXPECT_FALSE(confirm(form.get()));
    EXPECT_EQ(prompts().size(), 1);
    EXPECT_TRUE(form->isVisible());
    // The typed text has to survive, so the user can try again without entering it anew.
    EXPECT_EQ(test::textOf(form.get(), u"tdbt_dcfg_firma_naz"_s), u"Nova"_s);
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_NAZ"_s), u"Stara firma"_s);
    EXPECT_EQ(keys(), QStringList());
    EXPECT_EQ(headerFile(), QString());
    EXPECT_EQ(services().services().CurrentCompany->CompanyNaz, u"Stara firma"_s);
}

// Without a DCFG row the form opens empty, and the save has to insert the row instead of updating
// it.
TEST_P(CompanyDataForm, a_company_without_its_settings_row_gets_one_with_what_was_saved)
{
    run(u"DELETE FROM DCFG"_s);
    auto form = open();
    QWidget *w = form.get();
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_naz"_s), QString());
    test::typeInto(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_naz"_s), u"Nova firma"_s);
    test::typeInto(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_oib"_s), u"33392005961"_s);
    // Name and OIB are filled in by now, so the first thing missing is the method; the period,
    // also unset, is not reported in the same go.
    EXPECT_FALSE(confirm(w));
    EXPECT_EQ(prompts(), QStringList{u"Obrazac računa mora biti definiran!"_s});
    // Position 2 is stored as '2' and position 1 as '1', the same mapping that SetUp's row uses in
    // the other direction.
    test::child<QComboBox>(w, u"cbox_dcfg_firma_orac"_s)->setCurrentIndex(2);
    test::child<QComboBox>(w, u"cbox_dcfg_firma_pdv"_s)->setCurrentIndex(1);
    ASSERT_TRUE(confirm(w)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_NAZ, DCFG_FIRMA_OIB, DCFG_FIRMA_ORAC, DCFG_FIRMA_PDV"_s),
              u"Nova firma|33392005961|2|1"_s);
    EXPECT_EQ(rows(u"SELECT PDVN_ORAC FROM PDVN2024"_s), QStringList{u"2"_s});
}

// The header file is written after the database, and its failure does not undo the database part.
// The form stays open so that confirming again finishes the job.
TEST_P(CompanyDataForm, a_header_file_not_written_is_reported_and_the_next_save_finishes_it)
{
    // A folder in the file's place: the header file cannot be written.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(u"Details.stf"_s));
    auto form = open();
    QWidget *w = form.get();
    test::typeInto(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_naz"_s), u"Nova firma"_s);
    EXPECT_FALSE(confirm(w));
    EXPECT_EQ(prompts().size(), 1);
    EXPECT_TRUE(w->isVisible());
    // The database part stands; the next save compares with it and writes the file.
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_NAZ"_s), u"Nova firma"_s);
    // rmdir removes only an empty folder, so this also shows that the failed save left nothing
    // inside it. The confirm that follows has no new input: a save without changes must still
    // write the file, and must not take its own earlier save for somebody else's change.
    ASSERT_TRUE(QDir(m_folder.path()).rmdir(u"Details.stf"_s));
    ASSERT_TRUE(confirm(w)) << prompts().join(u"; "_s).toStdString();
    EXPECT_TRUE(headerFile().contains(u"Firma_Naz=Nova firma"_s)) << headerFile().toStdString();
}

// The editor has to notice that the column it is about to write no longer holds the value it
// loaded. Otherwise the later save would silently replace the other user's name.
TEST_P(CompanyDataForm, a_column_changed_meanwhile_is_refused_and_nothing_written)
{
    auto form = open();
    test::typeInto(test::child<QLineEdit>(form.get(), u"tdbt_dcfg_firma_naz"_s), u"Moja"_s);
    // A connection of its own makes the change come from outside, as from another workstation.
    core::SyLibClsDataBase second;
    ASSERT_TRUE(openSecondConnection(second));
    exec(second, u"UPDATE DCFG SET DCFG_FIRMA_NAZ = 'Tuđa'"_s);
    EXPECT_FALSE(confirm(form.get()));
    EXPECT_EQ(prompts(), QStringList{core::RowChangedText});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_NAZ"_s), u"Tuđa"_s);
    EXPECT_EQ(rows(u"SELECT PDVN_ORAC FROM PDVN2024"_s), QStringList());
}

// Goes through input limits, where the form leads the user after a refused save, and the IBAN
// worked out from the giro account.
TEST_P(CompanyDataForm, checks_show_their_messages_and_the_giro_account_fills_the_iban)
{
    auto form = open();
    QWidget *w = form.get();
    auto *oib = test::child<QLineEdit>(w, u"tdbt_dcfg_firma_oib"_s);
    EXPECT_EQ(oib->maxLength(), 11);
    EXPECT_EQ(test::child<QLineEdit>(w, u"tdbt_dcfg_firma_naz"_s)->maxLength(), 80);
    // The identifiers take digits only.
    test::typeInto(oib, u"3339-2005 961x"_s);
    EXPECT_EQ(oib->text(), u"33392005961"_s);
    auto *contactMbr = test::child<QLineEdit>(w, u"tdbt_dcfg_oosoba_mbr"_s);
    test::typeInto(contactMbr, u"A12/3"_s);
    EXPECT_EQ(contactMbr->text(), u"123"_s);
    test::typeInto(oib, u"33392005962"_s);
    // Moves away from the first tab on purpose. The refused save then has to bring that tab back
    // before it can put the focus on the OIB.
    test::child<QTabWidget>(w, u"TabOne1"_s)->setCurrentIndex(2);
    EXPECT_FALSE(confirm(w));
    EXPECT_EQ(prompts(), QStringList{u"OIB nije točno upisan!"_s});
    EXPECT_EQ(test::child<QTabWidget>(w, u"TabOne1"_s)->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), oib);
    test::typeInto(oib, u"33392005961"_s);

    auto *giro = test::child<QLineEdit>(w, u"tdbt_dcfg_firma_rac"_s);
    giro->setFocus();
    test::typeInto(giro, u"1001005-1863000160"_s);
    // Return finishes the input, and the IBAN follows: HR12, then 1001005 and 1863000160 with the
    // hyphen gone.
    QTest::keyClick(giro, Qt::Key_Return);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_iban"_s), u"HR1210010051863000160"_s);
    // Only the last digit differs from the right account. The message names the account, although
    // the IBAN was last filled from a valid one.
    test::typeInto(giro, u"1001005-1863000161"_s);
    EXPECT_FALSE(confirm(w));
    EXPECT_EQ(prompts(), QStringList{u"Broj žiro-računa nije dobro upisan."_s});
}

// The lists are helpers: choosing an entry writes into the plain fields, and the entry at position
// 0 only lifts the filter.
TEST_P(CompanyDataForm, lists_fill_their_fields_and_follow_the_stored_codes)
{
    auto form = open();
    QWidget *w = form.get();
    auto *activity = test::child<QComboBox>(w, u"cbox_hr_djelatnost"_s);
    // Loaded on the stored activity and county; the county narrows the municipalities.
    EXPECT_TRUE(activity->currentText().startsWith(u"0111/"_s))
        << activity->currentText().toStdString();
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_szup"_s), u"01"_s);
    auto *municipalities = test::child<QComboBox>(w, u"cbox_hr_opcina"_s);
    const int ofCounty = municipalities->count();
    // Position 0 stands for no county. The count taken before it was limited to county 01 from the
    // stored row, so it has to grow now.
    test::child<QComboBox>(w, u"cbox_hr_zupanija"_s)->setCurrentIndex(0);
    EXPECT_GT(municipalities->count(), ofCounty);

    // A long activity name keeps its first 40 characters.
    int longOne = -1;
    // An entry reads code, slash, name: four characters, one, and the rest. Only a text longer
    // than 4 + 1 + 40 = 45 characters has a name that must be cut. The search begins at 1 to pass
    // over the entry that chooses nothing.
    for (int i = 1; i < activity->count() && longOne < 0; ++i)
        if (activity->itemText(i).size() > 45)
            longOne = i;
    // Stops the test if no name is long enough; otherwise the cut would not be tested, and
    // position -1 would be selected.
    ASSERT_GT(longOne, 0);
    activity->setCurrentIndex(longOne);
    // mid(5, 40) skips the code and the slash and takes at most 40 characters of the name; left(4)
    // is the code for the neighbouring field.
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_ndj"_s), activity->itemText(longOne).mid(5, 40));
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_sdj"_s), activity->itemText(longOne).left(4));

    // An office narrows the branches; "Odaberite..." brings all back and touches no field.
    auto *office = test::child<QComboBox>(w, u"cbox_hr_podured"_s);
    auto *branches = test::child<QComboBox>(w, u"cbox_hr_ispostava"_s);
    const int allBranches = branches->count();
    office->setCurrentIndex(1);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_npu"_s), office->itemText(1));
    EXPECT_LT(branches->count(), allBranches);
    branches->setCurrentIndex(1);
    const QString branchCode = test::textOf(w, u"tdbt_dcfg_firma_sipu"_s);
    EXPECT_EQ(branchCode.size(), 4);
    office->setCurrentIndex(0);
    EXPECT_EQ(branches->count(), allBranches);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_npu"_s), office->itemText(1));
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_sipu"_s), branchCode);
}

// Stands in for the company register with a fixed answer and checks which of its values land in
// which field. The register button is offered only while the OIB is empty, hence the first
// statement.
TEST_P(CompanyDataForm, the_register_take_over_fills_the_address_and_finds_the_postcode)
{
    run(u"UPDATE DCFG SET DCFG_FIRMA_OIB = ''"_s);
    // The answer holds no postcode. The 10410 expected below can come only from this row, found by
    // the town, which is stored here in capitals while the address field shows Velika Gorica.
    run(u"INSERT INTO DPTT (DPTT_BROJ, DPTT_NASELJE, DPTT_DATUM) VALUES ('10410', 'VELIKA GORICA', ?)"_s,
        {QDateTime(QDate(2024, 1, 1), QTime())});
    // The form reads the answer by position, so the order and the count of 14 matter. Of the two
    // names the fourth, short one is taken rather than the third; the fifth and sixth entries are
    // joined to Zagrebačka 5.
    QVariantList answer;
    for (const char16_t *text : {u"33392005961", u"080000001", u"FIRMA d.o.o. za trgovinu",
                                 u"FIRMA d.o.o.", u"Zagrebačka", u"5", u"01", u"ZAGREBAČKA", u"123",
                                 u"VELIKA GORICA", u"", u"456", u"Velika Gorica", u"info@firma.hr"})
        answer.append(QString::fromUtf16(text));
    // Answers in place of the real lookup form. The list is captured by reference, so giving it
    // new content further down changes what the next click receives.
    const core::ScopedEntry lookup(u"sy_pondi_business_entities.Form_Init"_s,
                                   [&answer](const QVariantList &args) -> QVariant {
                                       EXPECT_EQ(args, QVariantList{true});
                                       return answer;
                                   });
    auto form = open();
    QWidget *w = form.get();
    ASSERT_TRUE(test::child<QPushButton>(w, u"cmdb_sudreg_api"_s)->isVisible());
    test::click(w, u"cmdb_sudreg_api"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_oib"_s), u"33392005961"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_naz"_s), u"FIRMA d.o.o."_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_uli"_s), u"Zagrebačka 5"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_drz"_s), u"HR"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_ptt"_s), u"10410"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_work_firma_ptt"_s), u"10410"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_mje"_s), u"Velika Gorica"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_mail"_s), u"info@firma.hr"_s);

    // Nothing taken over: nothing changes.
    answer = QVariantList(14, QString());
    test::click(w, u"cmdb_sudreg_api"_s);
    EXPECT_EQ(test::textOf(w, u"tdbt_dcfg_firma_naz"_s), u"FIRMA d.o.o."_s);
}

// Covers the keyboard: Escape and Shift+F10 leave without saving, Shift+F2 saves, and Enter moves
// from input to input, across tabs too.
TEST_P(CompanyDataForm, keys_cancel_or_save_and_a_hidden_account_comes_back_to_be_mended)
{
    // Each round types a name and drops it. The database is compared after both, so either key
    // saving by mistake would show.
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        auto form = open();
        test::typeInto(test::child<QLineEdit>(form.get(), u"tdbt_dcfg_firma_naz"_s), u"Ništa"_s);
        QTest::keyClick(form.get(), key, modifiers);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_NAZ"_s), u"Stara firma"_s);

    // Enter walks on from the first tab's last input to the second tab's first.
    {
        auto form = open();
        auto *period = test::child<QComboBox>(form.get(), u"cbox_dcfg_firma_pdv"_s);
        period->setFocus();
        QTest::keyClick(period, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(),
                  test::child<QLineEdit>(form.get(), u"tdbt_scfg_sifra_firmasudregsud"_s));
        EXPECT_EQ(test::child<QTabWidget>(form.get(), u"TabOne1"_s)->currentIndex(), 1);
    }

    // IBAN only: the account input is out of reach until a stored wrong account stops the save.
    services().services().settings.DcfgNzpIban = 1;
    run(u"UPDATE DCFG SET DCFG_FIRMA_RAC = '1001005-1863000161'"_s);
    auto form = open();
    auto *giro = test::child<QLineEdit>(form.get(), u"tdbt_dcfg_firma_rac"_s);
    EXPECT_FALSE(giro->isEnabled());
    services().messages().shown.clear();
    // The user could not correct an input that is out of reach, so the refused save must also
    // enable and show it. The next save with the mended account then goes through.
    QTest::keyClick(form.get(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(prompts(), QStringList{u"Broj žiro-računa nije dobro upisan."_s});
    EXPECT_TRUE(giro->isEnabled());
    EXPECT_TRUE(giro->isVisible());
    test::typeInto(giro, u"1001005-1863000160"_s);
    services().messages().shown.clear();
    QTest::keyClick(form.get(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(form->isVisible()) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dcfg(u"DCFG_FIRMA_RAC"_s), u"1001005-1863000160"_s);
}

// Down and Up in the two VAT lists move along the controls as Enter does and leave the choice.
TEST_P(CompanyDataForm, down_and_up_in_the_vat_lists_move_along_the_controls)
{
    auto form = open();
    auto *method = test::child<QComboBox>(form.get(), u"cbox_dcfg_firma_orac"_s);
    auto *period = test::child<QComboBox>(form.get(), u"cbox_dcfg_firma_pdv"_s);
    method->setFocus();
    // The steps form one path, each starting where the one before it ended: down over the end of
    // the first tab, then back up past the starting point. They cannot be reordered singly.
    const std::pair<Qt::Key, const char16_t *> steps[] = {
        {Qt::Key_Down, u"cbox_dcfg_firma_pdv"}, {Qt::Key_Down, u"tdbt_scfg_sifra_firmasudregsud"},
        {Qt::Key_Up, u"cbox_dcfg_firma_pdv"},   {Qt::Key_Up, u"cbox_dcfg_firma_orac"},
        {Qt::Key_Up, u"tdbt_dcfg_firma_pdvid"},
    };
    for (const auto &[key, name] : steps) {
        // The key goes to whichever control holds the focus now, not to a fixed one, so a wrong
        // move shows up at the step where it happens.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf16(name));
        EXPECT_EQ(method->currentIndex(), 1);
        EXPECT_EQ(period->currentIndex(), 2);
    }
}

// A new company has no banks table: the company data makes it, so the extra account's bank
// field lists the banks; a list opened without it says it cannot be read instead of nothing.
TEST_P(CompanyDataForm, the_bank_picker_of_an_extra_account_opens_in_a_new_company)
{
    exec(db(), u"DROP TABLE DBAN"_s);
    // A new company checks its tables, as the workstation's default has it.
    services().services().settings.ScfgChecktableexist = 1;
    installAdminEntries();
    // The account editor's bank field, F4: the picker opens with the banks, or it does not.
    const auto pickBank = [&](bool opens) -> test::ModalDriver::Action {
        // opens is copied, since the parameter is gone by the time the driver runs the action.
        return [&, opens](QWidget *e) {
            auto *bank = test::child<QLineEdit>(e, u"tdbt_dzrn_ban"_s);
            bank->setFocus();
            int listed = 0;
            test::ModalDriver picker(u"sy_brsif"_s, [&](QWidget *p) {
                auto *grid = static_cast<pickers::sy_brsif *>(p)->grid();
                // Counted before Return is pressed, because Return takes the current bank and
                // closes the picker.
                listed = grid->view()->model()->rowCount();
                QTest::keyClick(grid->view(), Qt::Key_Return);
            });
            QTest::keyClick(bank, Qt::Key_F4);
            // Not opening is a proper outcome here, so the result is compared with opens instead
            // of being required to be true.
            EXPECT_EQ(picker.stop(), opens);
            if (opens) {
                EXPECT_GT(listed, 0) << "the banks the table is made with";
                EXPECT_FALSE(bank->text().isEmpty());
            }
            // Cancelled on both routes, so no account is stored and the list can be closed after
            // it.
            test::click(e, u"cmdb_odustani"_s);
        };
    };
    // Straight to the accounts, past the company data: no banks table to read.
    {
        // Two levels: the list's action sets up the driver for the editor and only then presses
        // the button that opens it. After that it must close the list itself, or the call below
        // would not come back.
        const test::ModalDriver list(u"sy_firma_addrac0"_s, [&](QWidget *w) {
            const test::ModalDriver editor(u"sy_firma_addrac1"_s, pickBank(false));
            test::click(w, u"cmdb_sta_add"_s);
            EXPECT_TRUE(editor.done());
            test::click(w, u"cmdb_odustani"_s);
        });
        sy_firma_addrac0::Form_Init(companyAccountOwner());
        ASSERT_TRUE(list.done());
    }
    EXPECT_EQ(prompts(), QStringList{u"Popis za odabir nije moguće pročitati."_s});
    services().messages().shown.clear();

    // From the company data, as the user comes; the list stands at the screen's top right.
    core::setScreenSize(QSize(1600, 1000));
    const test::ModalDriver firma(u"sy_firma"_s, [&](QWidget *f) {
        const test::ModalDriver list(u"sy_firma_addrac0"_s, [&](QWidget *w) {
            const QRect screen = core::availableScreenGeometry(w);
            EXPECT_EQ(w->frameGeometry().top(), 0);
            // 240 twips are a sixth of an inch, 16 pixels at 96 dpi. One pixel of difference is
            // allowed for rounding.
            EXPECT_NEAR(w->frameGeometry().right(), screen.right() - core::twipsToPixels(240), 1)
                << "screen " << screen.width() << ", window " << w->frameGeometry().x() << '+'
                << w->frameGeometry().width();
            const test::ModalDriver editor(u"sy_firma_addrac1"_s, pickBank(true));
            test::click(w, u"cmdb_sta_add"_s);
            EXPECT_TRUE(editor.done());
            test::click(w, u"cmdb_odustani"_s);
        });
        test::click(f, u"cmdb_firma_addrac"_s);
        EXPECT_TRUE(list.done());
        QTest::keyClick(f, Qt::Key_Escape);
    });
    core::EntryRegistry::instance().call({u"sy_firma.Form_Init"_s, {}});
    // Put back before the ASSERT, which would leave the test at once and hand the made-up size on
    // to the tests that follow.
    core::setScreenSize({});
    ASSERT_TRUE(firma.done());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u"; "_s).toStdString();
}

// The stored OIB '123' and VAT number 'X' would both be refused under country 1. Here their input
// is hidden or of no account, so they must not block a save the user has no means to repair.
TEST_P(CompanyDataForm, another_installation_country_keeps_no_croatian_identifiers)
{
    services().services().settings.DcfgDrz = 2;
    run(u"UPDATE DCFG SET DCFG_FIRMA_OIB = '123', DCFG_FIRMA_PDVID = 'X'"_s);
    auto form = open();
    auto *tabs = test::child<QTabWidget>(form.get(), u"TabOne1"_s);
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_FALSE(tabs->isTabEnabled(2));
    EXPECT_FALSE(test::child<QLineEdit>(form.get(), u"tdbt_dcfg_firma_oib"_s)->isVisible());
    EXPECT_EQ(test::child<QLabel>(form.get(), u"lbl_dcfg_firma_mbr"_s)->text(),
              u"Matični/ID broj:"_s);
    ASSERT_TRUE(confirm(form.get())) << prompts().join(u"; "_s).toStdString();
}

// GoogleTest runs the TEST_P cases of a suite only where it is instantiated. A derived fixture
// counts as a suite of its own, so CompanyAccounts needs the same line further down.
ZORVU_ENGINE_TESTS(CompanyDataForm);

// --- Extra accounts -----------------------------------------------------------------------

class CompanyAccounts : public CompanyDataForm
{
protected:
    void SetUp() override
    {
        CompanyDataForm::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Four codes in alphabetical order, so that a list sorted by bank is easy to foresee. XYZ
        // is left out and serves as the unknown bank.
        for (const char *bank : {"TBA", "TBB", "TBC", "TBD"})
            run(u"INSERT INTO DBAN (DBAN_SIF, DBAN_NAZ) VALUES (?, ?)"_s,
                {QString::fromLatin1(bank), QString::fromLatin1(bank)});
    }

    // Goes past the forms straight into the table and leaves DZRN_USR unset, so a user name found
    // there later was written by a save.
    void addStored(const QString &bank, const QString &iban)
    {
        run(u"INSERT INTO DZRN (DZRN_PAR, DZRN_BAN, DZRN_ZRN, DZRN_IBAN) VALUES (?, ?, '', ?)"_s,
            {companyAccountOwner(), bank, iban});
    }

    // The columns are addressed by position in the tests: 0 is the row id, 1 the owner, 2 the
    // bank, 3 the IBAN, 4 the user. A change of the order here has to be followed there.
    QStringList accounts()
    {
        return rows(u"SELECT AUTOID, DZRN_PAR, DZRN_BAN, DZRN_IBAN, DZRN_USR FROM DZRN "
                    u"ORDER BY AUTOID"_s);
    }

    // Adds one account through the editor of the open list.
    void addAccount(sy_firma_addrac0 &list, const QString &bank, const QString &iban)
    {
        const test::ModalDriver editor(u"sy_firma_addrac1"_s, [&](QWidget *e) {
            EXPECT_EQ(e->windowTitle(), u"Dodavanje..."_s);
            test::typeInto(test::child<QLineEdit>(e, u"tdbt_dzrn_ban"_s), bank);
            test::typeInto(test::child<QLineEdit>(e, u"tdbt_dzrn_iban"_s), iban);
            test::click(e, u"cmdb_uredu"_s);
        });
        list.Stavka_Add();
    }
};

// A save does not delete and insert anew: it overwrites the rows already there, so their ids stay
// the same although the accounts in them change places.
TEST_P(CompanyAccounts, the_list_rewrites_the_owners_rows_in_bank_order_keeping_their_ids)
{
    addStored(u"TBC"_s, u"HR1210010051863000160"_s);
    addStored(u"TBD"_s, u"HR1210010051863000160"_s);
    addStored(u"TBB"_s, u"HR1210010051863000160"_s);
    const QStringList before = accounts();
    const test::ModalDriver driver(u"sy_firma_addrac0"_s, [&](QWidget *w) {
        auto &list = *static_cast<sy_firma_addrac0 *>(w);
        EXPECT_EQ(list.list().recordCount(), 3);
        // Rows come in bank-code order: TBB, TBC, TBD; TBC goes.
        list.list().moveFirst();
        list.list().moveNext();
        EXPECT_EQ(list.list().text(u"DZRN_BAN"_s), u"TBC"_s);
        list.Stavka_Del();
        addAccount(list, u"TBA"_s, u"HR1210010051863000160"_s);
        test::click(w, u"cmdb_uredu"_s);
        EXPECT_FALSE(w->isVisible()) << prompts().join(u"; "_s).toStdString();
    });
    sy_firma_addrac0::Form_Init(companyAccountOwner());
    ASSERT_TRUE(driver.done());
    // Ids 1, 2 and 3 first hold TBC, TBD and TBB. In bank order the stored rows are therefore ids
    // 3, 1, 2, and the edited list is TBA, TBB, TBD. Pairing them puts TBA into id 3, TBB into id
    // 1 and TBD into id 2, which read by id gives TBB, TBD, TBA.
    const QStringList after = accounts();
    ASSERT_EQ(after.size(), 3);
    // The company's own accounts are stored under thirty zeros. Written out here rather than taken
    // from companyAccountOwner(), so a change of that key is noticed.
    const QString owner = QString(30, u'0');
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].section(u'|', 0, 0), before[i].section(u'|', 0, 0));
        EXPECT_EQ(after[i].section(u'|', 1, 1), owner);
        EXPECT_EQ(after[i].section(u'|', 4, 4), u"admin"_s);
    }
    // The stored rows in their order (TBB, TBC, TBD) take the list in bank order.
    EXPECT_EQ(after[0].section(u'|', 2, 2), u"TBB"_s);
    EXPECT_EQ(after[1].section(u'|', 2, 2), u"TBD"_s);
    EXPECT_EQ(after[2].section(u'|', 2, 2), u"TBA"_s);
}

// One stored row and two added ones make three in the list, while the table must still hold one
// after the cancel. An account with neither number nor IBAN is accepted, as the two additions
// show.
TEST_P(CompanyAccounts, cancel_after_adds_leaves_the_table_and_an_unknown_bank_is_refused)
{
    addStored(u"TBC"_s, QString());
    const QStringList before = accounts();
    const test::ModalDriver driver(u"sy_firma_addrac0"_s, [&](QWidget *w) {
        auto &list = *static_cast<sy_firma_addrac0 *>(w);
        addAccount(list, u"TBA"_s, QString());
        addAccount(list, u"TBB"_s, QString());
        EXPECT_EQ(list.list().recordCount(), 3);
        {
            // Keeps one editor open through two refusals, first for the bank and then for the IBAN
            // with its wrong check digits, and cancels it. The count of three afterwards shows
            // that a refused entry never reached the list.
            const test::ModalDriver editor(u"sy_firma_addrac1"_s, [&](QWidget *e) {
                test::typeInto(test::child<QLineEdit>(e, u"tdbt_dzrn_ban"_s), u"XYZ"_s);
                services().messages().shown.clear();
                test::click(e, u"cmdb_uredu"_s);
                EXPECT_EQ(prompts(), QStringList{u"Šifra banke ne postoji u matičnim podacima!"_s});
                EXPECT_TRUE(e->isVisible());
                test::typeInto(test::child<QLineEdit>(e, u"tdbt_dzrn_iban"_s),
                               u"HR1310010051863000160"_s);
                test::typeInto(test::child<QLineEdit>(e, u"tdbt_dzrn_ban"_s), u"TBD"_s);
                services().messages().shown.clear();
                test::click(e, u"cmdb_uredu"_s);
                EXPECT_EQ(prompts(), QStringList{u"IBAN nije dobro upisan."_s});
                test::click(e, u"cmdb_odustani"_s);
            });
            list.Stavka_Add();
        }
        EXPECT_EQ(list.list().recordCount(), 3);
        test::click(w, u"cmdb_odustani"_s);
    });
    sy_firma_addrac0::Form_Init(companyAccountOwner());
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(accounts(), before);
}

// The account editor has the same rule as the company form: an account hidden by the IBAN setting
// must come into view once its stored value stops the save.
TEST_P(CompanyAccounts, iban_only_hides_the_account_until_a_wrong_one_must_be_mended)
{
    services().services().settings.DcfgNzpIban = 1;
    run(u"INSERT INTO DZRN (DZRN_PAR, DZRN_BAN, DZRN_ZRN, DZRN_IBAN) VALUES (?, 'TBB', ?, '')"_s,
        {companyAccountOwner(), u"1001005-1863000161"_s});
    const test::ModalDriver driver(u"sy_firma_addrac0"_s, [&](QWidget *w) {
        auto &list = *static_cast<sy_firma_addrac0 *>(w);
        // Column 1 of the grid is the account number, hidden by the same setting.
        EXPECT_FALSE(list.grid()->column(1).visible);
        const test::ModalDriver editor(u"sy_firma_addrac1"_s, [&](QWidget *e) {
            EXPECT_EQ(e->windowTitle(), u"Ispravak..."_s);
            auto *account = test::child<QLineEdit>(e, u"tdbt_dzrn_zrn"_s);
            EXPECT_TRUE(account->isHidden());
            services().messages().shown.clear();
            test::click(e, u"cmdb_uredu"_s);
            EXPECT_EQ(prompts(), QStringList{u"Broj žiro-računa nije dobro upisan."_s});
            EXPECT_TRUE(e->isVisible());
            EXPECT_TRUE(account->isVisible());
            EXPECT_TRUE(account->isEnabled());
            EXPECT_EQ(e->focusWidget(), account);
            // The IBAN input is back below it, clear of it.
            EXPECT_GT(test::child<QLineEdit>(e, u"tdbt_dzrn_iban"_s)->y(), account->y());
            test::typeInto(account, u"1001005-1863000160"_s);
            services().messages().shown.clear();
            test::click(e, u"cmdb_uredu"_s);
            EXPECT_FALSE(e->isVisible()) << prompts().join(u"; "_s).toStdString();
            // If the mended account were still refused, the editor would stay open and the test
            // would hang in Stavka_Edit. Cancelling lets it go on and report the failure.
            if (e->isVisible())
                test::click(e, u"cmdb_odustani"_s);
        });
        list.Stavka_Edit();
        test::click(w, u"cmdb_uredu"_s);
        EXPECT_FALSE(w->isVisible()) << prompts().join(u"; "_s).toStdString();
    });
    sy_firma_addrac0::Form_Init(companyAccountOwner());
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(rows(u"SELECT DZRN_BAN, DZRN_ZRN FROM DZRN"_s),
              QStringList{u"TBB|1001005-1863000160"_s});
}

// The two ends of a save: one that breaks off halfway, and one with no rows left to write. The row
// of owner P001 is there to show that neither touches another owner.
TEST_P(CompanyAccounts, a_failed_rewrite_keeps_the_list_and_an_empty_list_clears_the_owner)
{
    addStored(u"TBB"_s, QString());
    addStored(u"TBC"_s, QString());
    run(u"INSERT INTO DZRN (DZRN_PAR, DZRN_BAN, DZRN_ZRN, DZRN_IBAN) "
        u"VALUES ('P001', 'TBD', '', '')"_s);
    const QStringList before = accounts();
    // Has to come after the rows above, which are inserts too. The second half of the test is not
    // disturbed by it, since saving an empty list inserts nothing.
    failEveryInsertInto(u"DZRN"_s);
    // The two stored rows are overwritten before the third is refused: none of it stays.
    const test::ModalDriver failing(u"sy_firma_addrac0"_s, [&](QWidget *w) {
        auto &list = *static_cast<sy_firma_addrac0 *>(w);
        // Three accounts for two stored rows: two are overwritten and one has to be inserted,
        // which is the step that fails.
        addAccount(list, u"TBA"_s, QString());
        services().messages().shown.clear();
        test::click(w, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts(), QStringList{u"Računi nisu spremljeni."_s});
        EXPECT_TRUE(w->isVisible());
        // The list must keep the added account as well, so the user can try again after the
        // message.
        EXPECT_EQ(list.list().recordCount(), 3);
        test::click(w, u"cmdb_odustani"_s);
    });
    sy_firma_addrac0::Form_Init(companyAccountOwner());
    ASSERT_TRUE(failing.done());
    EXPECT_EQ(accounts(), before);

    // Both rows deleted in the list: the owner keeps none, another owner's row stays.
    const test::ModalDriver emptied(u"sy_firma_addrac0"_s, [&](QWidget *w) {
        auto &list = *static_cast<sy_firma_addrac0 *>(w);
        for (int i = 0; i < 2; ++i) {
            // Deleting asks for confirmation, so the answer is laid ready before each call.
            services().answer({core::ResultYes});
            list.Stavka_Del();
        }
        EXPECT_EQ(list.list().recordCount(), 0);
        // Nothing left to delete: no question.
        services().messages().shown.clear();
        list.Stavka_Del();
        EXPECT_TRUE(prompts().isEmpty());
        test::click(w, u"cmdb_uredu"_s);
        EXPECT_FALSE(w->isVisible()) << prompts().join(u"; "_s).toStdString();
    });
    sy_firma_addrac0::Form_Init(companyAccountOwner());
    ASSERT_TRUE(emptied.done());
    // The owner's rows that no longer have an account in the list are removed on saving, and P001
    // keeps its own.
    EXPECT_EQ(rows(u"SELECT DZRN_PAR, DZRN_BAN FROM DZRN"_s), QStringList{u"P001|TBD"_s});
}

ZORVU_ENGINE_TESTS(CompanyAccounts);

} // namespace
