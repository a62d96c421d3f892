/*
 * Drives the currency and municipality registers through their own list forms, editors and
 * dialogs, then reads the outcome back from the database, the recorded prompts and loopback HTTP
 * servers. A modal dialog blocks the call that opens it, so a ModalDriver is registered first and
 * its callback types, presses and checks while that call is still running. The municipality
 * fixture derives from the currency one, and both work on the shared application services, whose
 * settings, user and messages the tests change directly. The two plain TEST cases check parsing
 * and validation alone, without a form or a database. Many tests depend on order: set the year,
 * store the companion rows, open the list, then press the key that opens the editor.
 */
#include "masterdatafixture.h"

#include "../common/loopbackserver.h"
#include "../company/httpfileserver.h"

#include <codelists/engine/codelistdata.h>

#include <masterdata/engine/codechange.h>
#include <masterdata/engine/currencies.h>
#include <masterdata/engine/municipalities.h>
#include <masterdata/forms/masterdataentries.h>
#include <masterdata/forms/mp_e_topc0.h>
#include <masterdata/forms/mp_e_topc1.h>
#include <masterdata/forms/mp_e_val0.h>

#include <common/forms/popupmenu.h>
#include <masterdata/forms/mp_e_val1.h>
#include <masterdata/forms/mp_i_odtopc.h>
#include <masterdata/forms/taxregisters.h>

#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sqldialect.h>
#include <core/engine/transactionguard.h>

#include <support/testsupport.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <functional>

using namespace zorvu;
using namespace zorvu::masterdata;
using namespace Qt::Literals::StringLiterals;
using core::ResultYes;
using test::ModalDriver;

namespace {

// A recorded rate list from the test sources, so the numbers expected below stay the same whatever
// the live service publishes.
const QString ListFile =
    test::testsSourcePath(QStringLiteral("masterdata/data/tecajna_lista_eur_2023-06-12_br113.xml"));
// Path and query must match the request exactly: the server offers the file under this key, and
// the test compares the whole request line with it. The date is the one download() enters.
const QString ListPath = u"/tecajn-eur/v3?datum-primjene=2023-06-12&format=xml"_s;
// Common first sentence of the failure prompts. For HTTP answers a line break and the reason
// follow it, so the tests compare only the start.
const QString Failed = u"Preuzimanje tečajne liste nije uspjelo!"_s;

// Clicks the named button. The click is delivered synchronously, so whatever the button opens or
// writes has finished when this returns. A failed ASSERT leaves only this helper, not the test
// that called it.
void press(QWidget *w, const QString &button)
{
    auto *b = w->findChild<QPushButton *>(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the text of a field the way typing would: take the focus, select everything, insert
// over the selection. QLineEdit::insert() validates the result, and an empty text simply removes
// the selection, which clears the field.
void setText(QWidget *w, const QString &name, const QString &text)
{
    auto *edit = w->findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

QString text(QWidget *w, const QString &name)
{
    auto *edit = w->findChild<QLineEdit *>(name);
    return edit ? edit->text() : u"<none>"_s;
}

// Gives the register tests a prepared session and the steps they share: opening the currency list,
// running its download dialog, swapping the user and setting the business year.
class TaxRegistersTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        test::MasterDataTest::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked for here before the services are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests start as user type 0. grantNothingOn200100() changes it to 1 when a refusal is
        // to be provoked.
        services().services().user.SessionUserType = 0;
    }
    void TearDown() override
    {
        // The address is set through a free function and outlives the fixture object. Without this
        // reset the next test would inherit the port of a loopback server that is already gone.
        setRateServiceAddress(u"https://api.hnb.hr"_s);
        test::MasterDataTest::TearDown();
    }

    // The currency list as the register shows it.
    struct CurrencyList
    {
        // Members are destroyed in reverse order, so the form, which is built on this recordset,
        // goes first. Swapping the two would leave the form alive on a destroyed list.
        core::Recordset list;
        std::unique_ptr<mp_e_val0> form;
    };
    // Opens the currency register: make sure of the tables, open the recordset, build the form on
    // it and show it. The result is handed out through the parameter because gtest's ASSERT macros
    // need a function returning void.
    void showCurrencies(CurrencyList &shown)
    {
        // Static, so the member still exists while the form is used after this function returns.
        // The initialiser runs on the first call only, which is why the next line assigns it
        // afresh for later tests.
        static ListMember member = currencyMember();
        member = currencyMember();
        ASSERT_TRUE(ensureMemberTables(member.tableCodes));
        ASSERT_TRUE(common::openRegisterList(shown.list, member.spec.statement));
        shown.form = std::make_unique<mp_e_val0>(shown.list, member);
        shown.form->show();
    }

    // Runs the download dialog of the list for 12.06.2023.
    void download(CurrencyList &shown)
    {
        // Registered before downloadRates(), because that call does not return until the dialog is
        // closed. The date entered must agree with the one in ListPath, or the file server has
        // nothing to offer.
        const ModalDriver dialog(u"mp_e_val91"_s, [](QWidget *w) {
            w->findChild<common::DateInput *>(u"tdbd_krit_dat"_s)->setDate(QDate(2023, 6, 12));
            press(w, u"cmdb_uredu"_s);
            // After a success the dialog has closed itself. After a failure it is still open and
            // has to be rejected, otherwise downloadRates() would never return.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        shown.form->downloadRates();
    }

    // Whole rows, so a before-and-after comparison notices a change in any column. The ORDER BY
    // matters because SQL promises no row order without it.
    QStringList currencies() { return rows(u"SELECT * FROM DVAL ORDER BY DVAL_OZN"_s); }

    // Turns the session into a user who may read module 200100 but neither write nor delete there:
    // the grant row holds 1, 0, 0. The grant is keyed by the short name "ana", while the session
    // carries the full name.
    void grantNothingOn200100()
    {
        make({"TABLE001", "TABLE003"});
        test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
        ASSERT_EQ(test::insertTestUser(db(), ana), QString());
        run(u"INSERT INTO SUSRRWD (SUSRRWD_USR, SUSRRWD_MOD, SUSRRWD_R, SUSRRWD_W, SUSRRWD_D) "
            "VALUES (?, ?, 1, 0, 0)"_s,
            {u"ana"_s, u"200100"_s});
        // The session is switched last, once the user and the grant row are stored.
        services().services().user.SessionUserType = 1;
        services().services().user.SessionUserName = u"Ana Anić"_s;
    }

    // Sets the business year, kept as text on the company, and the form version that goes with it:
    // 2023 gives version 1, 2024 and 2025 give version 2. Call it before
    // currentMunicipalityRules() or an editor's save, since those take no year as an argument.
    void setYear(int year)
    {
        auto &app = services().services();
        app.CurrentCompany->CompanyGod = QString::number(year);
        app.settings.JoppdFormVersion = year >= 2024 ? 2 : 1;
    }
};

// ---- currencies and the rate list

TEST_P(TaxRegistersTest, the_rate_list_of_a_date_updates_adds_and_dates_the_currencies)
{
    // The file is read before any server or form exists, so a missing recording fails here with
    // its path and not later as a puzzling download error.
    QFile file(ListFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ListFile.toStdString();
    test::HttpFileServer server(u"hnb"_s, u"x"_s);
    server.setFile(ListPath, file.readAll());
    // The last colon-separated part of the base URL is the port. It is joined to an address
    // carrying the user and password the server was created with.
    setRateServiceAddress(u"http://hnb:x@127.0.0.1:"_s + server.baseUrl().section(u':', -1));

    CurrencyList shown;
    showCurrencies(shown);
    // Two special starting points for the download: PLN is missing and must be added, while USD
    // carries a changed numeric code and home flag that must survive. Both statements come after
    // showCurrencies(), which makes sure the table exists.
    run(u"DELETE FROM DVAL WHERE DVAL_OZN = 'PLN'"_s);
    run(u"UPDATE DVAL SET DVAL_DOM = 1, DVAL_SIF = '999' WHERE DVAL_OZN = 'USD'"_s);
    download(shown);

    // One request and no more, with the path and query spelled exactly as the service expects
    // them.
    EXPECT_EQ(server.requests(), QStringList{u"GET "_s + ListPath});
    // One currency as a single text, its columns joined by '|' in the order of the SELECT: numeric
    // code, name, unit, home flag, list date.
    const auto row = [this](const QString &code) {
        return rows(u"SELECT DVAL_SIF, DVAL_NAZ, DVAL_JED, DVAL_DOM, DVAL_DAT FROM DVAL WHERE "
                    u"DVAL_OZN = '"_s +
                    code + u"'"_s);
    };
    // The three rates narrowed to float, so they compare equal to the literals with an f suffix;
    // the double 1.0796 is not equal to 1.0796f. A missing currency gives an empty vector.
    const auto rates = [this](const QString &code) {
        QSqlQuery q(db().Connection());
        q.exec(u"SELECT DVAL_KTEC, DVAL_STEC, DVAL_PTEC FROM DVAL WHERE DVAL_OZN = '"_s + code +
               u"'"_s);
        std::vector<float> r;
        if (q.next())
            r = {q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toFloat()};
        return r;
    };
    // An existing currency keeps its numeric code and home flag.
    EXPECT_EQ(row(u"USD"_s), QStringList{u"999|SAD|1|1|20230612"_s});
    EXPECT_EQ(rates(u"USD"_s), (std::vector<float>{1.0796f, 1.078f, 1.0764f}));
    EXPECT_EQ(row(u"HUF"_s), QStringList{u"348|Mađarska|1|0|20230612"_s});
    // Index 1 is DVAL_STEC, the second column the lambda selects.
    EXPECT_EQ(rates(u"HUF"_s)[1], 368.73f);
    // The deleted currency is back with its own numeric code and with home flag 0, so a row added
    // by the download never becomes a home currency by itself.
    EXPECT_EQ(row(u"PLN"_s), QStringList{u"985|Poljska|1|0|20230612"_s});
    EXPECT_EQ(row(u"EUR"_s), QStringList{u"978|EMU|1|1|20230612"_s}) << "still the home currency";
    // The home currency is dated like the others, and its three rates are exactly 1.
    EXPECT_EQ(rates(u"EUR"_s), (std::vector<float>{1, 1, 1}));
    // The caption writes the date as 12.06.2023, while the table stores the same day as 20230612.
    EXPECT_EQ(shown.form->grid()->caption(),
              u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: 12.06.2023"_s);
    // A successful download says nothing; a prompt here would be an unexpected warning or error.
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

// Runs through the ways a download can fail, then a user without the write grant. Each time
// exactly one prompt must appear and the whole DVAL table must equal the snapshot taken at the
// start.
TEST_P(TaxRegistersTest, a_failed_download_or_a_missing_write_grant_changes_no_currency)
{
    CurrencyList shown;
    showCurrencies(shown);
    const QStringList before = currencies();
    // The status sent is 500, whatever the variable is called.
    const QByteArray notFound = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n"
                                "Connection: close\r\n\r\n";
    // A success status with no body at all must count as a failure too.
    const QByteArray empty = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // Well-formed XML with the right root but no item in it. The length must fit the body: 19
    // characters for the opening tag, 20 for the closing one and 2 for the line break make 41.
    const QByteArray noItems = "HTTP/1.1 200 OK\r\nContent-Length: 41\r\nConnection: close\r\n\r\n"
                               "<tecajna_lista_eur></tecajna_lista_eur>\r\n";
    for (const QByteArray &answer : {notFound, empty, noItems}) {
        // Each answer gets its own server and therefore its own port, so the service address is
        // set again in every pass.
        test::LoopbackServer server(answer);
        setRateServiceAddress(u"http://127.0.0.1:"_s + QString::number(server.port()));
        // Cleared before each download, so the size check below counts the prompts of this attempt
        // only.
        services().messages().shown.clear();
        download(shown);
        // Exactly one connection: a failed answer is not asked for again.
        EXPECT_EQ(server.connections(), 1);
        ASSERT_EQ(prompts().size(), 1) << answer.toStdString();
        EXPECT_TRUE(prompts().front().startsWith(Failed + u"\r\n"_s))
            << prompts().front().toStdString();
        EXPECT_EQ(currencies(), before) << answer.toStdString();
    }
    // Nothing listens: the reason names the address.
    setRateServiceAddress(u"http://127.0.0.1:1"_s);
    services().messages().shown.clear();
    download(shown);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().front().startsWith(Failed)) << prompts().front().toStdString();

    // From here on the user lacks the write grant. This comes last because the downloads above
    // must get past the rights check to reach the network.
    grantNothingOn200100();
    test::LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    setRateServiceAddress(u"http://127.0.0.1:"_s + QString::number(server.port()));
    services().messages().shown.clear();
    download(shown);
    // The server listens only to show that nobody calls: the rights are checked before any
    // connection is made, not after the list has arrived.
    EXPECT_EQ(server.connections(), 0);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().front().startsWith(u"KONTROLA PRAVA KORISNIKA"_s));
    EXPECT_EQ(currencies(), before);
}

TEST_P(TaxRegistersTest, shift_f12_opens_the_column_layout_editor_of_dval_when_released)
{
    CurrencyList shown;
    showCurrencies(shown);
    QWidget *view = shown.form->grid()->view();
    QString key;
    // Notes which layout the editor was opened for, then closes it so the key event can return.
    // The same callback serves both drivers.
    const auto close = [&key](QWidget *w) {
        key = w->findChild<QLineEdit *>(u"tdbt_sfrm_sif"_s)->text();
        static_cast<QDialog *>(w)->reject();
    };
    // This driver waits for a dialog that must not come, so it gets a limit of 300 milliseconds
    // instead of waiting as long as the others.
    ModalDriver onPress(u"rk_e_sfrm"_s, close, std::chrono::milliseconds(300));
    QTest::keyPress(view, Qt::Key_F12, Qt::ShiftModifier);
    // False means that the press alone opened nothing. Stopping this driver first also leaves only
    // one watching for the dialog when the full click follows.
    EXPECT_FALSE(onPress.stop());
    const ModalDriver onRelease(u"rk_e_sfrm"_s, close);
    QTest::keyClick(view, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(onRelease.done());
    // Filled only by the callback, so this also shows that the editor which opened was the one for
    // DVAL.
    EXPECT_EQ(key, u"DVAL"_s);
}

// Checks the pure functions behind the download, without a form, a server or a database.
TEST(RateList, rates_dates_and_foreign_documents)
{
    // Rates use a decimal comma. Empty text gives 0, and so does text that does not start as a
    // number: from "x1,5" the 1,5 is not picked out.
    EXPECT_EQ(rateFromText(u"7,534500"_s), 7.5345);
    EXPECT_EQ(rateFromText(u"1,0000"_s), 1.0);
    EXPECT_EQ(rateFromText(QString()), 0.0);
    EXPECT_EQ(rateFromText(u"x1,5"_s), 0.0);
    // The trailing slash of the base address is not doubled, and the date is written as year,
    // month and day with dashes.
    EXPECT_EQ(rateListUrl(u"https://api.hnb.hr/"_s, QDate(2025, 1, 15)),
              u"https://api.hnb.hr/tecajn-eur/v3?datum-primjene=2025-01-15&format=xml"_s);

    // One item with things to be passed over: an unknown sibling element, and a "Valuta" whose
    // capital letter makes it a different name in XML. If case were ignored, the code would end as
    // "no" instead of "XAU".
    const auto parsed = parseRateList(
        "<tecajna_lista_eur><other/><item><valuta>XAU</valuta><drzava>Zemlja s vrlo dugim "
        "imenom</drzava><datum_primjene>2025-01-15</datum_primjene><Valuta>no</Valuta>"
        "<srednji_tecaj>2,5</srednji_tecaj></item></tecajna_lista_eur>");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed.value().size(), 1u);
    EXPECT_EQ(parsed.value()[0].code, u"XAU"_s);
    // The dashes are dropped: 2025-01-15 becomes 20250115, the form in which DVAL_DAT is stored.
    EXPECT_EQ(parsed.value()[0].date, u"20250115"_s);
    EXPECT_EQ(parsed.value()[0].middle, 2.5);
    // An entity a DTD declares is never expanded; the document is refused.
    EXPECT_FALSE(parseRateList("<!DOCTYPE t [<!ENTITY e \"USD\">]><tecajna_lista_eur><item>"
                               "<valuta>&e;</valuta></item></tecajna_lista_eur>"));
    // The item itself is complete, but the root element is not the rate list's. An HTML page sent
    // in place of the list must not be read as rates.
    EXPECT_FALSE(parseRateList("<html><item><valuta>USD</valuta></item></html>"));
}

TEST_P(TaxRegistersTest, the_currency_editor_starts_at_unit_one_and_checks_unit_and_code)
{
    CurrencyList shown;
    showCurrencies(shown);
    // The menu texts in order, separators left out. QAction::text() keeps the ampersand that marks
    // the shortcut letter, so it is part of the expected strings.
    QStringList captions;
    for (QAction *item : shown.form->popupMenu()->menu()->actions())
        if (!item->isSeparator())
            captions << item->text();
    EXPECT_EQ(captions,
              (QStringList{u"&Dodaj novu valutu [F9]"_s, u"&Ispravi označenu valutu [F4]"_s,
                           u"&Obriši označenu valutu [F8]"_s, u"&Ispiši popis valuta [F5]"_s,
                           u"&Preuzmi tečajnu listu HNB-a"_s}));
    // Runs while the F9 click below is being processed. It makes two refused attempts and one good
    // one within the same editor, so it also shows what a refusal leaves in the fields.
    const ModalDriver editor(u"mp_e_val1"_s, [this](QWidget *w) {
        auto *unit = w->findChild<common::NumberInput *>(u"tdbn_val_jed"_s);
        // A new currency starts at unit 1 and not 0, because 0 is a value the save refuses. The
        // rate does start at 0.
        EXPECT_EQ(unit->value(), core::Decimal::fromInt(1));
        EXPECT_EQ(w->findChild<common::NumberInput *>(u"tdbn_val_stec"_s)->value(),
                  core::Decimal());
        setText(w, u"tdbt_val_ozn"_s, u"XYZ"_s);
        setText(w, u"tdbt_val_sif"_s, u"111"_s);
        setText(w, u"tdbt_val_naz"_s, u"Iksipsilon"_s);
        // A default Decimal is zero, the limit case of the unit check.
        unit->setValue(core::Decimal());
        press(w, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts().back(), u"Jedinica valute mora biti veća od nule!"_s);
        unit->setValue(core::Decimal::fromInt(100));
        // EUR already exists, so the save is refused and only the code field is emptied. The unit
        // of 100 set just before stays, as the stored row shows at the end.
        setText(w, u"tdbt_val_ozn"_s, u"EUR"_s);
        press(w, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts().back(), u"Šifra postoji u evidenciji!"_s);
        EXPECT_TRUE(text(w, u"tdbt_val_ozn"_s).isEmpty());
        setText(w, u"tdbt_val_ozn"_s, u"XYZ"_s);
        press(w, u"cmdb_uredu"_s);
        EXPECT_FALSE(w->isVisible());
    });
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);
    EXPECT_TRUE(editor.done());
    // The date between the two bars is empty: a currency typed by hand belongs to no rate list.
    EXPECT_EQ(rows(u"SELECT DVAL_JED, DVAL_DAT, DVAL_USR FROM DVAL WHERE DVAL_OZN = 'XYZ'"_s),
              QStringList{u"100||ana"_s});
}

// ---- municipalities

class MunicipalityTest : public TaxRegistersTest
{
protected:
    void SetUp() override
    {
        TaxRegistersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &settings = services().services().settings;
        // Fixed settings the expected values below rest on. DcfgNzpIban 0 keeps the account number
        // shown and checked, and DcfgVal is the currency that later appears in the template rows.
        settings.DcfgDrz = 1;
        settings.DcfgNzpIban = 0;
        settings.DcfgVal = u"EUR"_s;
        // Done here once for the tests of this suite, which is why showMunicipalities() opens the
        // list without asking for the tables.
        ASSERT_TRUE(ensureMemberTables(municipalityMember().tableCodes));
    }

    struct MunicipalityList
    {
        // As in CurrencyList, declared before the form so that it outlives it.
        core::Recordset list;
        std::unique_ptr<mp_e_topc0> form;
    };
    // The municipality counterpart of showCurrencies(): the static member is assigned anew on each
    // call and outlives the form's use.
    void showMunicipalities(MunicipalityList &shown)
    {
        static ListMember member;
        member = municipalityMember();
        ASSERT_TRUE(common::openRegisterList(shown.list, member.spec.statement));
        shown.form = std::make_unique<mp_e_topc0>(shown.list, member);
        shown.form->show();
    }

    // A complete municipality for tests that store companion rows without an editor. The dependent
    // codes, account and IBAN come from the production functions, so they fit the code passed in.
    // Lower rate 18 and surtax 10 are the numbers to look for in ODTPOR and ODTPRZ.
    static MunicipalityValues zagorje(const QString &code = u"018"_s)
    {
        MunicipalityValues v;
        v.code = code;
        v.name = u"BJELOVAR"_s;
        v.stateCode = code;
        v.rsmCode = rsmCode(code);
        v.joppdCode = joppdCode(code);
        v.lowerRate = 18;
        v.higherRate = 25;
        v.surtax = 10;
        v.account = budgetAccount(code);
        v.iban = ibanFromAccount(v.account);
        return v;
    }
};

// Follows one editor through three sources of values: a typed state code, the municipality dialog
// and the country dialog. Each later step overwrites part of what the earlier one filled in, so
// their order matters.
TEST_P(MunicipalityTest, the_filling_dialogs_and_the_state_code_fill_the_editor)
{
    MunicipalityList shown;
    showMunicipalities(shown);
    const ModalDriver editor(u"mp_e_topc1"_s, [this](QWidget *w) {
        // Three characters are enough to derive the other two codes: 024 gives 0248 and 00248.
        setText(w, u"tdbt_opc_drzsif"_s, u"024"_s);
        EXPECT_EQ(text(w, u"tdbt_opc_rsmsif"_s), u"0248"_s);
        EXPECT_EQ(text(w, u"tdbt_opc_joppdsif"_s), u"00248"_s);
        setText(w, u"tdbt_opc_drzsif"_s, u"02"_s);
        EXPECT_EQ(text(w, u"tdbt_opc_rsmsif"_s), u"0248"_s) << "two characters change nothing";

        {
            // A dialog on top of the editor needs its own driver. The surrounding block ends that
            // driver before the editor's fields are checked.
            const ModalDriver rates(u"mp_e_topc9"_s, [this](QWidget *d) {
                auto *counties = d->findChild<QComboBox *>(u"cbox_hr_zupanija"_s);
                auto *places = d->findChild<QComboBox *>(u"cbox_hr_opcina"_s);
                EXPECT_GT(places->count(), 500) << "every county's municipalities";
                // Pressed with nothing chosen yet: the dialog complains and stays open, so the
                // choice can follow in the same run.
                press(d, u"cmdb_uredu"_s);
                EXPECT_EQ(services().messages().prompts().back(), u"Šifra općine nije izabrana!"_s);
                const int bjelovar = counties->findText(u"Bjelovarsko-bilogorska županija/07"_s);
                // findText() gives -1 for a missing text, and entry 0 is not a county, so a real
                // hit must be greater than 0. The same holds for the other lists here.
                ASSERT_GT(bjelovar, 0);
                counties->setCurrentIndex(bjelovar);
                // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by
                // the user. Without emitting it by hand the list of places would not be narrowed.
                Q_EMIT counties->activated(bjelovar);
                EXPECT_LT(places->count(), 40);
                // The part after the slash in the county's entry is its code.
                EXPECT_EQ(text(d, u"tdbt_krit_szup"_s), u"07"_s);
                const int city = places->findText(u"BJELOVAR/024"_s);
                ASSERT_GT(city, 0);
                places->setCurrentIndex(city);
                Q_EMIT places->activated(city);
                press(d, u"cmdb_uredu"_s);
                EXPECT_FALSE(d->isVisible());
            });
            // Returns only after the inner dialog has closed, so the fields below already hold the
            // copied values.
            press(w, u"cmdb_opc_odaberite_opcinu"_s);
        }
        // Takes the value from the NumberInput itself, so the comparison does not depend on how
        // the number is displayed.
        const auto number = [w](const char *name) {
            return w->findChild<common::NumberInput *>(QLatin1String(name))->value();
        };
        EXPECT_EQ(text(w, u"tdbt_opc_sif"_s), u"024"_s);
        EXPECT_EQ(text(w, u"tdbt_opc_naz"_s), u"BJELOVAR"_s);
        EXPECT_EQ(number("tdbn_opc_porst1"), core::Decimal::fromInt(18));
        EXPECT_EQ(number("tdbn_opc_porst2"), core::Decimal::fromInt(25));
        EXPECT_EQ(number("tdbn_opc_prz"), core::Decimal());
        EXPECT_EQ(text(w, u"tdbt_opc_nap"_s), u"NN 075/25"_s);
        // The account and the IBAN describe the same number: HR, the check digits 82, then the
        // account without its dash.
        EXPECT_EQ(text(w, u"tdbt_opc_zrn"_s), u"1001005-1702412005"_s);
        EXPECT_EQ(text(w, u"tdbt_opc_iban"_s), u"HR8210010051702412005"_s);
        EXPECT_EQ(text(w, u"tdbt_opc_joppdsif"_s), u"00248"_s);

        {
            const ModalDriver country(u"mp_e_topc9drz"_s, [](QWidget *d) {
                auto *list = d->findChild<QComboBox *>(u"cbox_hr_drzava"_s);
                // The entry is found by the country code at its end, so the test does not depend
                // on how the name is spelled.
                const int germany = list->findText(u"/276"_s, Qt::MatchEndsWith);
                ASSERT_GT(germany, 0);
                list->setCurrentIndex(germany);
                Q_EMIT list->activated(germany);
                press(d, u"cmdb_uredu"_s);
            });
            press(w, u"cmdb_opc_odaberite_drzavu"_s);
        }
        EXPECT_EQ(text(w, u"tdbt_opc_sif"_s), u"276"_s);
        // A country gives 99 followed by its code, 99276, where the home municipality gave 00248.
        EXPECT_EQ(text(w, u"tdbt_opc_joppdsif"_s), u"99276"_s);
        EXPECT_EQ(number("tdbn_opc_prz"), core::Decimal());
        EXPECT_EQ(number("tdbn_opc_porst1"), core::Decimal::fromInt(18)) << "rates stay";
        // A budget account belongs to a home municipality, so choosing a country must clear both
        // the account and the IBAN left from the previous choice.
        EXPECT_TRUE(text(w, u"tdbt_opc_zrn"_s).isEmpty());
        EXPECT_TRUE(text(w, u"tdbt_opc_iban"_s).isEmpty());
        static_cast<QDialog *>(w)->reject();
    });
    // Made before F9 opens the editor. The driver above is only registered at that point; its
    // callback runs during the key click.
    make({"TABLE107"});
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);
    EXPECT_TRUE(editor.done());
}

// Compares what the rate dialog displays for one place with what the editor receives from it.
TEST_P(MunicipalityTest, the_rate_dialog_offers_the_published_rates_of_rijeka)
{
    MunicipalityList shown;
    showMunicipalities(shown);
    const ModalDriver editor(u"mp_e_topc1"_s, [this](QWidget *w) {
        {
            const ModalDriver rates(u"mp_e_topc9"_s, [](QWidget *d) {
                auto *counties = d->findChild<QComboBox *>(u"cbox_hr_zupanija"_s);
                auto *places = d->findChild<QComboBox *>(u"cbox_hr_opcina"_s);
                const int county = counties->findText(u"Primorsko-goranska županija/08"_s);
                ASSERT_GT(county, 0);
                counties->setCurrentIndex(county);
                Q_EMIT counties->activated(county);
                const int rijeka = places->findText(u"RIJEKA/373"_s);
                ASSERT_GT(rijeka, 0);
                places->setCurrentIndex(rijeka);
                Q_EMIT places->activated(rijeka);
                // The dialog shows rates as text with a decimal comma and two decimals; the editor
                // gets them as numbers, so "20,00" must arrive as 20.
                EXPECT_EQ(text(d, u"tdbt_krit_porst1opc"_s), u"20,00"_s);
                EXPECT_EQ(text(d, u"tdbt_krit_porst2opc"_s), u"25,00"_s);
                EXPECT_EQ(text(d, u"tdbt_krit_przopc"_s), u"0,00"_s);
                EXPECT_EQ(text(d, u"tdbt_krit_napopc"_s), u"NN 000/00"_s);
                press(d, u"cmdb_uredu"_s);
                EXPECT_FALSE(d->isVisible());
            });
            press(w, u"cmdb_opc_odaberite_opcinu"_s);
        }
        const auto number = [w](const char *name) {
            return w->findChild<common::NumberInput *>(QLatin1String(name))->value();
        };
        EXPECT_EQ(text(w, u"tdbt_opc_naz"_s), u"RIJEKA"_s);
        EXPECT_EQ(number("tdbn_opc_porst1"), core::Decimal::fromInt(20));
        EXPECT_EQ(number("tdbn_opc_porst2"), core::Decimal::fromInt(25));
        // Rejected without saving: this test is about filling the fields, not about the stored
        // row.
        static_cast<QDialog *>(w)->reject();
    });
    make({"TABLE107"});
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);
    EXPECT_TRUE(editor.done());
    // The published rates are confirmed: nothing was said before they were copied.
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

TEST_P(MunicipalityTest,
       placeholder_rates_are_named_before_they_are_copied_and_published_ones_copy_quietly)
{
    // One county of two municipalities, one of them still without its published rates.
    const codelists::ScopedCodeLists territories(codelists::parseCodeLists(
        u"list CountyList first=1 width=2 form=semicolon\n"
        u"\"07;Bjelovarsko-bilogorska županija\"\n"
        u"list MunicipalityList first=1 width=3 form=semicolon name=27 matrix=55\n"
        u"row\n"
        u"\"024;1800;2500;0000;075/25;BJELOVAR\"\n"
        u"\"119;2000;3000;0000;000/00;GAREŠNICA\"\tunconfirmed\n"_s));
    const QString warning =
        u"Stope poreza odabrane općine nisu potvrđene!\r\nProvjerite ih prije spremanja."_s;
    // In the list above the rates are written in hundredths, so 2000 for GAREŠNICA must arrive as
    // 20 and 1800 for BJELOVAR as 18. Only the row ending in "unconfirmed" is expected to raise
    // the warning.
    const struct
    {
        QString place;
        QString name;
        int lowerRate;
        bool warned;
    } cases[] = {
        {u"GAREŠNICA/119"_s, u"GAREŠNICA"_s, 20, true},
        {u"BJELOVAR/024"_s, u"BJELOVAR"_s, 18, false},
    };
    make({"TABLE107"});
    MunicipalityList shown;
    showMunicipalities(shown);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place.toStdString());
        // Declared inside the loop, so each place starts with empty records of what was said and
        // of the name held at that moment.
        QStringList said;
        QStringList nameWhenSaid;
        const ModalDriver editor(u"mp_e_topc1"_s, [&](QWidget *w) {
            {
                const ModalDriver rates(u"mp_e_topc9"_s, [&](QWidget *d) {
                    auto *counties = d->findChild<QComboBox *>(u"cbox_hr_zupanija"_s);
                    auto *places = d->findChild<QComboBox *>(u"cbox_hr_opcina"_s);
                    // One county gives two entries, because the first entry of the list is not a
                    // county. That is why index 1 is chosen next.
                    ASSERT_EQ(counties->count(), 2) << "the fixture's one county";
                    counties->setCurrentIndex(1);
                    Q_EMIT counties->activated(1);
                    const int place = places->findText(c.place);
                    ASSERT_GT(place, 0);
                    places->setCurrentIndex(place);
                    Q_EMIT places->activated(place);
                    // The message is watched as it is shown, to see what the editor held then.
                    core::SyLibClsMsg &messages = *core::app().MessageService;
                    // The fixture's message script is set aside and put back after the press, so a
                    // presenter of the test's own can look at the editor at the very moment a
                    // message is shown.
                    const std::shared_ptr<core::MessageScript> script = messages.script();
                    messages.setScript(nullptr);
                    messages.setPresenter([&](const core::MessageRequest &request) {
                        said << request.prompt;
                        // Reads the outer editor, not the dialog. An empty name here proves that
                        // the warning comes before the values are copied.
                        nameWhenSaid << text(w, u"tdbt_opc_naz"_s);
                        return 1;
                    });
                    press(d, u"cmdb_uredu"_s);
                    // The presenter refers to local variables of this test, so it must be removed
                    // before they go out of scope.
                    messages.setPresenter({});
                    messages.setScript(script);
                    EXPECT_FALSE(d->isVisible());
                });
                press(w, u"cmdb_opc_odaberite_opcinu"_s);
            }
            EXPECT_EQ(text(w, u"tdbt_opc_naz"_s), c.name) << "copied after the warning";
            EXPECT_EQ(w->findChild<common::NumberInput *>(u"tdbn_opc_porst1"_s)->value(),
                      core::Decimal::fromInt(c.lowerRate));
            static_cast<QDialog *>(w)->reject();
        });
        QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);
        EXPECT_TRUE(editor.done());
        // The comparison covers both directions: exactly one warning for the unconfirmed place and
        // none at all for the confirmed one.
        EXPECT_EQ(said, c.warned ? QStringList{warning} : QStringList());
        if (c.warned) {
            EXPECT_EQ(nameWhenSaid, QStringList{QString()}) << "nothing copied yet";
        }
    }
}

TEST_P(MunicipalityTest, a_saved_municipality_gets_the_years_payroll_rows_and_templates)
{
    // The year decides two things: a surtax row is written for 2023 only, and the first income-tax
    // bracket ends at 4200 in 2023 and 2024 but at 5000 in 2025.
    const struct
    {
        int year;
        bool surtax;
        int limit;
    } years[] = {{2023, true, 4200}, {2024, false, 4200}, {2025, false, 5000}};
    for (const auto &y : years) {
        setYear(y.year);
        // Emptied in each pass, since the same code 018 is added again and the queries below read
        // the tables without a filter.
        for (const char *table : {"ODTOPC", "ODTPOR", "ODTPRZ", "ODTNZP"})
            run(u"DELETE FROM "_s + QLatin1String(table));
        MunicipalityList shown;
        showMunicipalities(shown);
        const ModalDriver editor(u"mp_e_topc1"_s, [](QWidget *w) {
            setText(w, u"tdbt_opc_sif"_s, u"018"_s);
            setText(w, u"tdbt_opc_naz"_s, u"BJELOVAR"_s);
            setText(w, u"tdbt_opc_drzsif"_s, u"018"_s);
            w->findChild<common::NumberInput *>(u"tdbn_opc_porst1"_s)
                ->setValue(core::Decimal::fromInt(18));
            // A surtax of 10 is entered in every year, so its absence from ODTPRZ in 2024 and 2025
            // comes from the year's rules and not from an empty field.
            w->findChild<common::NumberInput *>(u"tdbn_opc_prz"_s)
                ->setValue(core::Decimal::fromInt(10));
            press(w, u"cmdb_uredu"_s);
            EXPECT_FALSE(w->isVisible());
        });
        QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);
        ASSERT_TRUE(editor.done());
        const QString limit = QString::number(y.limit);
        // For 2023 the row reads 18|18|0|4200|4200|999999|POR.018. The first 18 is the code 018
        // stored as a number, the second is the tax rate. The second bracket starts where the
        // first ends, and the template key keeps the code with its leading zero.
        EXPECT_EQ(rows(u"SELECT ODTPOR_SIF, ODTPOR_ST1, ODTPOR_OD1, ODTPOR_DO1, ODTPOR_OD2, "
                       u"ODTPOR_DO2, ODTPOR_NZP FROM ODTPOR"_s),
                  QStringList{u"18|18|0|"_s + limit + u'|' + limit + u"|999999|POR.018"_s})
            << y.year;
        EXPECT_EQ(rows(u"SELECT ODTPRZ_SIF, ODTPRZ_STO, ODTPRZ_NZP FROM ODTPRZ"_s),
                  y.surtax ? QStringList{u"18|10|PRZ.018"_s} : QStringList())
            << y.year;
        // There is one template per companion row: POR for the income tax, and PRZ only when a
        // surtax row exists. Both carry the currency from DcfgVal.
        EXPECT_EQ(rows(u"SELECT ODTNZP_SIF, ODTNZP_VPNZP FROM ODTNZP ORDER BY ODTNZP_SIF"_s),
                  y.surtax ? (QStringList{u"POR.018|EUR"_s, u"PRZ.018|EUR"_s})
                           : QStringList{u"POR.018|EUR"_s})
            << y.year;
    }
}

// Makes the template table unusable and checks that the save leaves neither the municipality nor
// its income-tax row behind, so all the writes must share one transaction.
TEST_P(MunicipalityTest, a_failing_companion_undoes_the_whole_save)
{
    setYear(2023);
    // A template row of the code already taken as a number key breaks the income-tax write.
    exec(db(), u"DROP TABLE ODTNZP"_s);
    // The new table has the key as an integer and lacks the other columns, so writing a template
    // such as POR.018 must fail.
    exec(db(), u"CREATE TABLE ODTNZP (ODTNZP_SIF INTEGER)"_s);
    MunicipalityList shown;
    showMunicipalities(shown);
    const ModalDriver editor(u"mp_e_topc1"_s, [](QWidget *w) {
        setText(w, u"tdbt_opc_sif"_s, u"018"_s);
        setText(w, u"tdbt_opc_naz"_s, u"BJELOVAR"_s);
        setText(w, u"tdbt_opc_drzsif"_s, u"018"_s);
        press(w, u"cmdb_uredu"_s);
        EXPECT_TRUE(w->isVisible()) << "the editor keeps what was typed";
        static_cast<QDialog *>(w)->reject();
    });
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);
    // Filtered by the code because the register also holds a row 000 that has nothing to do with
    // this save.
    EXPECT_EQ(rows(u"SELECT ODTOPC_SIF FROM ODTOPC WHERE ODTOPC_SIF = '018'"_s), QStringList());
    EXPECT_EQ(rows(u"SELECT ODTPOR_SIF FROM ODTPOR"_s), QStringList());
}

// A municipality whose income-tax row another workstation is writing: the companions' save and
// the delete wait for it in vain, say the record is locked in Croatian and change nothing.
TEST_P(MunicipalityTest, a_write_waiting_on_another_workstations_lock_says_it_is_locked)
{
    setYear(2023);
    // Stored while nobody holds a lock, so there is an income-tax row with rate 18 for the other
    // connection to block.
    ASSERT_TRUE(storeMunicipalityCompanions(db(), zagorje(), currentMunicipalityRules()));
    run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ) VALUES ('018', 'BJELOVAR')"_s);
    const struct
    {
        const char *name;
        std::function<core::Status()> write;
    } cases[] = {
        {"companions",
         [this] {
             // The new rate of 20 differs from the stored 18, so a write that slipped past the
             // lock would show up in the query at the end.
             MunicipalityValues changed = zagorje();
             changed.lowerRate = 20;
             return storeMunicipalityCompanions(db(), changed, currentMunicipalityRules());
         }},
        {"delete", [this] { return deleteMunicipality(db(), u"018"_s, QVariant()); }},
    };
    // A second connection is needed because a transaction is not blocked by its own locks.
    core::SyLibClsDataBase other;
    ASSERT_TRUE(openSecondConnection(other));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        core::Status written;
        {
            // The order is the point: the other connection changes the row and keeps its
            // transaction open, the write under test runs against that lock, and only then is the
            // change rolled back. The rollback must come before the queries below, which could
            // otherwise wait on the same lock.
            core::TransactionGuard holding(other.Connection());
            exec(other, u"UPDATE ODTPOR SET ODTPOR_NAP = 'drugi'"_s);
            written = c.write();
            holding.rollback();
        }
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().userText, core::RecordLockedText);
        // The rate is still 18 in both cases: neither the new value of 20 nor the delete got
        // through.
        EXPECT_EQ(rows(u"SELECT ODTPOR_ST1 FROM ODTPOR"_s), QStringList{u"18"_s});
        EXPECT_EQ(rows(u"SELECT ODTOPC_SIF FROM ODTOPC WHERE ODTOPC_SIF = '018'"_s),
                  QStringList{u"018"_s});
    }
}

// A payroll row another workstation changed or deleted while the municipality's editor was
// open: the editor's save writes nothing, says so and keeps what was typed.
TEST_P(MunicipalityTest, the_editor_writes_the_payroll_rows_only_as_it_read_them)
{
    setYear(2023);
    // Each case gives the change made behind the editor's back, the message the save must show,
    // and a query with the rows that must remain. In the second case the surtax row is gone and
    // must not be written again.
    const struct
    {
        const char *name;
        QString change; // the other workstation's
        QString message;
        QString stored;
        QStringList expected;
    } cases[] = {
        {"rate_changed",
         u"UPDATE ODTPOR SET ODTPOR_ST1 = 20"_s,
         core::RowChangedText,
         u"SELECT ODTPOR_ST1 FROM ODTPOR"_s,
         {u"20"_s}},
        {"surtax_deleted",
         u"DELETE FROM ODTPRZ"_s,
         core::RowDeletedText,
         u"SELECT ODTPRZ_STO FROM ODTPRZ"_s,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a changed rate behind, so each case starts from emptied tables and
        // freshly stored rows.
        for (const char *table : {"ODTOPC", "ODTPOR", "ODTPRZ", "ODTNZP"})
            run(u"DELETE FROM "_s + QLatin1String(table));
        ASSERT_TRUE(storeMunicipalityCompanions(db(), zagorje(), currentMunicipalityRules()));
        run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ, ODTOPC_DRZSIF) VALUES ('018', "
            u"'BJELOVAR', '018')"_s);
        core::Recordset list;
        ASSERT_TRUE(list.open(*core::app().CompanyDatabase, u"SELECT * FROM ODTOPC"_s, {},
                              core::LockType::Optimistic));
        services().messages().shown.clear();
        mp_e_topc1 editor;
        // The checks sit inside the callback. If no dialog opened they would be skipped without a
        // sound, and this flag turns that into a failure.
        bool ran = false;
        const test::ModalDriver driver([&](QWidget *w) {
            // The change must happen here, after the editor has read the payroll rows and before
            // it saves. Made any earlier, it would simply be what the editor read.
            run(c.change);
            setText(w, u"tdbt_opc_nap"_s, u"Napomena B"_s);
            press(w, u"cmdb_uredu"_s);
            EXPECT_EQ(services().messages().prompts(), QStringList{c.message});
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_opc_nap"_s)->text(), u"Napomena B"_s);
            ran = true;
            static_cast<QDialog *>(w)->reject();
        });
        editor.Stavka_Edit(list);
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(c.stored), c.expected) << "the other workstation's change stays";
        // The note typed in the editor must not have reached the payroll row. value(0) gives an
        // empty string for an empty list as well.
        EXPECT_EQ(rows(u"SELECT ODTPOR_NAP FROM ODTPOR"_s).value(0).trimmed(), QString());
    }
}

// Checks the validation rules without a form: first a valid record, then the account and the IBAN
// in combination, then the codes.
TEST(MunicipalityChecks, codes_accounts_and_ibans_in_order)
{
    MunicipalityRules rules;
    MunicipalityValues v;
    v.code = u"018"_s;
    v.stateCode = u"018"_s;
    v.rsmCode = rsmCode(v.stateCode);
    v.joppdCode = joppdCode(v.stateCode);
    // Captures the values and rules by reference, so each call judges their current state. It
    // returns the one problem reported as "field: message", or an empty text when the record is
    // valid.
    const auto message = [&] {
        const core::Validation p = validateMunicipality(v, rules);
        return p ? p->field + u": "_s + p->message : QString();
    };
    EXPECT_EQ(message(), QString());
    const QString badAccount = u"ODTOPC_ZRN: Broj žiro-računa nije dobro upisan."_s;
    const QString badIban = u"ODTOPC_IBAN: IBAN nije dobro upisan."_s;
    // The IBAN check digits are computed modulo 97. The account 10010051702412005 followed by
    // 172700, which stands for HR00, leaves the remainder 16, and 98 - 16 = 82. So HR82 is
    // accepted and HR83 refused.
    const struct
    {
        bool accountShown; // DcfgNzpIban other than 1
        QString account, iban, expected;
    } accounts[] = {
        {true, u"1001006-1702412005"_s, {}, badAccount},
        {true, u"100100517024120050"_s, {}, badAccount}, // no dash
        {true, {}, u"HR8310010051702412005"_s, badIban},
        {true, {}, u"HR8210010051702412005"_s, {}},
        // The account comes first while it is shown; hidden, it is not checked at all.
        {true, u"1001006-1702412005"_s, u"HR8310010051702412005"_s, badAccount},
        {false, u"1001006-1702412005"_s, u"HR8310010051702412005"_s, badIban},
        {false, u"1001006-1702412005"_s, u"HR8210010051702412005"_s, {}},
    };
    for (const auto &c : accounts) {
        rules.accountShown = c.accountShown;
        v.account = c.account;
        v.iban = c.iban;
        EXPECT_EQ(message(), c.expected)
            << c.accountShown << ' ' << c.account.toStdString() << ' ' << c.iban.toStdString();
    }
    // The last row of the table left a valid IBAN and a hidden account, so the code is the only
    // thing wrong now.
    v.code = u"A1"_s;
    EXPECT_EQ(message(), u"ODTOPC_SIF: Šifra općine mora biti broj!"_s);
    v.code = u"018"_s;
    // The plain state code in place of the longer one rsmCode() derives is refused. The
    // municipality code was restored first so that its own message does not come up instead.
    v.rsmCode = u"018"_s;
    EXPECT_EQ(message(), u"ODTOPC_RSMSIF: R-Sm šifra općine mora biti popunjena!"_s);
}

// Has two parts: the editor must put the focus on the field it refuses, and the list must refuse
// to delete a municipality that an employee still refers to.
TEST_P(MunicipalityTest, the_account_check_turns_to_the_first_tab_and_the_delete_waits_for_payroll)
{
    MunicipalityList shown;
    showMunicipalities(shown);
    services().services().settings.DcfgNzpIban = 0;
    const ModalDriver editor(u"mp_e_topc1"_s, [this](QWidget *w) {
        setText(w, u"tdbt_opc_sif"_s, u"018"_s);
        setText(w, u"tdbt_opc_drzsif"_s, u"018"_s);
        setText(w, u"tdbt_opc_zrn"_s, u"1001006-1702412005"_s);
        press(w, u"cmdb_uredu"_s);
        EXPECT_EQ(services().messages().prompts().back(), u"Broj žiro-računa nije dobro upisan."_s);
        EXPECT_EQ(w->focusWidget(), w->findChild<QLineEdit *>(u"tdbt_opc_zrn"_s));
        // The account is checked before the IBAN while it is shown, so it must be emptied for the
        // IBAN message to come up.
        setText(w, u"tdbt_opc_zrn"_s, QString());
        setText(w, u"tdbt_opc_iban"_s, u"HR8310010051702412005"_s);
        press(w, u"cmdb_uredu"_s);
        EXPECT_EQ(services().messages().prompts().back(), u"IBAN nije dobro upisan."_s);
        EXPECT_EQ(w->focusWidget(), w->findChild<QLineEdit *>(u"tdbt_opc_iban"_s));
        EXPECT_TRUE(w->isVisible());
        static_cast<QDialog *>(w)->reject();
    });
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F9);

    setYear(2023);
    ASSERT_TRUE(storeMunicipalityCompanions(db(), zagorje(), currentMunicipalityRules()));
    ASSERT_EQ(rows(u"SELECT COUNT(*) FROM ODTPRZ"_s), QStringList{u"1"_s}) << "a surtax row";
    run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ) VALUES ('018', 'BJELOVAR')"_s);
    // The employee refers to the municipality only through ODTDJE_ORSOPC, which is enough to
    // forbid the delete.
    run(u"INSERT INTO ODTDJE (ODTDJE_SIF, ODTDJE_ORSOPC) VALUES (7, '018')"_s);
    // The rows were added by SQL behind the open list, so it has to be read again. Row 000 comes
    // first, which puts 018 at position 2; the ASSERT guards that assumption before anything is
    // deleted.
    shown.list.requery();
    shown.list.setAbsolutePosition(2);
    ASSERT_EQ(shown.list.text(u"ODTOPC_SIF"_s), u"018"_s);
    services().messages().shown.clear();
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F8);
    // The refusal is the only prompt, so the user is not first asked to confirm a delete that
    // cannot happen.
    EXPECT_EQ(prompts(), QStringList{u"Brisanje općine nije dozvoljeno!\r\nOpćina postoji "
                                     u"evidentirana u evidenciji djelatnika!"_s});

    run(u"DELETE FROM ODTDJE"_s);
    // The answer to the confirmation must be queued before the key is pressed, because the
    // question is asked during that key click.
    services().answer({ResultYes});
    QTest::keyClick(shown.form->grid()->view(), Qt::Key_F8);
    // Only row 000 is left, and the income-tax, surtax and template rows have gone together with
    // the municipality.
    EXPECT_EQ(rows(u"SELECT ODTOPC_SIF FROM ODTOPC"_s), QStringList{u"000"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ODTPOR"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ODTPRZ"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ODTNZP"_s), QStringList{u"0"_s});
}

TEST_P(MunicipalityTest, a_code_change_renumbers_the_payroll_and_renames_the_templates)
{
    ASSERT_TRUE(ensureMemberTables(municipalityCodeChange().tableCodes));
    setYear(2023);
    ASSERT_TRUE(storeMunicipalityCompanions(db(), zagorje(), currentMunicipalityRules()));
    run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ) VALUES ('018', 'BJELOVAR')"_s);
    // The code is held in two forms: as the text '018' in the municipality columns and as the
    // number 18 in the income-tax and surtax columns. The change must follow both.
    run(u"INSERT INTO ODTDJE (ODTDJE_SIF, ODTDJE_OPC, ODTDJE_ORSOPC, ODTDJE_POR, ODTDJE_PRZ) "
        "VALUES (7, '018', '018', 18, 18)"_s);
    run(u"INSERT INTO ODODJE (ODODJE_OBR, ODODJE_DJE, ODODJE_OPC, ODODJE_ORSOPC, ODODJE_POR, "
        "ODODJE_PRZ) VALUES ('2023-01', 7, '018', '018', 18, 18)"_s);
    // In these tables the column names begin with the table's name, so one loop can fill all
    // three.
    for (const char *t : {"ODUDJE", "ODADJE", "ODSDJE"})
        run(u"INSERT INTO "_s + QLatin1String(t) + u" ("_s + QLatin1String(t) + u"_OBR, "_s +
            QLatin1String(t) + u"_DJE, "_s + QLatin1String(t) +
            u"_OPC) VALUES ('2023-01', 7, '018')"_s);

    const CodeChangeMember &member = municipalityCodeChange();
    // A returned value means a problem was found: the new code X9 is not a number.
    EXPECT_TRUE(validateCodeChange(member, u"018"_s, u"X9"_s));
    const QStringList before = rows(u"SELECT * FROM ODTNZP ORDER BY ODTNZP_SIF"_s);
    // A failing step (a surtax row already under the new number) changes nothing.
    run(u"INSERT INTO ODTPRZ (ODTPRZ_SIF) VALUES (19)"_s);
    EXPECT_FALSE(changeCode(db(), member, 2023, u"018"_s, u"019"_s));
    // The employee still has the old code in both forms, so the steps done before the failure were
    // rolled back.
    EXPECT_EQ(rows(u"SELECT ODTDJE_OPC, ODTDJE_POR FROM ODTDJE"_s), QStringList{u"018|18"_s});
    EXPECT_EQ(rows(u"SELECT * FROM ODTNZP ORDER BY ODTNZP_SIF"_s), before);
    // Removes the obstacle, so the same change can now go through.
    run(u"DELETE FROM ODTPRZ WHERE ODTPRZ_SIF = 19"_s);

    const auto changed = changeCode(db(), member, 2023, u"018"_s, u"019"_s);
    ASSERT_TRUE(changed) << changed.failure().detail.toStdString();
    EXPECT_EQ(changed.value(), CodeChangeOutcome::Renamed);
    // 018 becomes 019 in the text columns and 18 becomes 19 in the numeric ones.
    EXPECT_EQ(rows(u"SELECT ODTDJE_OPC, ODTDJE_ORSOPC, ODTDJE_POR, ODTDJE_PRZ FROM ODTDJE"_s),
              QStringList{u"019|019|19|19"_s});
    EXPECT_EQ(rows(u"SELECT ODODJE_OPC, ODODJE_ORSOPC, ODODJE_POR, ODODJE_PRZ FROM ODODJE"_s),
              QStringList{u"019|019|19|19"_s});
    for (const char *t : {"ODUDJE", "ODADJE", "ODSDJE"})
        EXPECT_EQ(rows(u"SELECT "_s + QLatin1String(t) + u"_OPC FROM "_s + QLatin1String(t)),
                  QStringList{u"019"_s});
    EXPECT_EQ(rows(u"SELECT ODTOPC_SIF FROM ODTOPC ORDER BY ODTOPC_SIF"_s),
              (QStringList{u"000"_s, u"019"_s}));
    // The row's number and the template key it points to change together; ODTNZP below must hold
    // the same new keys, or the row would point to no template.
    EXPECT_EQ(rows(u"SELECT ODTPOR_SIF, ODTPOR_NZP FROM ODTPOR"_s), QStringList{u"19|POR.019"_s});
    EXPECT_EQ(rows(u"SELECT ODTPRZ_SIF, ODTPRZ_NZP FROM ODTPRZ"_s), QStringList{u"19|PRZ.019"_s});
    EXPECT_EQ(rows(u"SELECT ODTNZP_SIF FROM ODTNZP ORDER BY ODTNZP_SIF"_s),
              (QStringList{u"POR.019"_s, u"PRZ.019"_s}));
    EXPECT_EQ(codeChangeResultText(member, u"018"_s, u"019"_s),
              u"Šifra općine 018 promjenjena u 019"_s);
}

// The list's "Prom.ID" opens the code-change dialog on the current municipality; both codes
// must be numbers, and after the change the user is told and the list stands on the new code.
TEST_P(MunicipalityTest, the_code_change_dialog_renumbers_the_current_municipality)
{
    setYear(2023);
    ASSERT_TRUE(storeMunicipalityCompanions(db(), zagorje(), currentMunicipalityRules()));
    run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ) VALUES ('018', 'BJELOVAR')"_s);
    MunicipalityList shown;
    showMunicipalities(shown);
    // Reads the rows inserted by SQL and stands on 018, since the dialog takes its old code from
    // the current row.
    shown.list.requery();
    shown.list.setAbsolutePosition(2);
    ASSERT_EQ(shown.list.text(u"ODTOPC_SIF"_s), u"018"_s);
    services().messages().shown.clear();
    const ModalDriver dialog(u"mp_e_topc92"_s, [this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Promjena šifre općine..."_s);
        EXPECT_EQ(w->findChild<QLabel *>(u"lbl_krit_oldsif"_s)->text(), u"Stara šifra općine:"_s);
        EXPECT_EQ(w->findChild<QLabel *>(u"lbl_krit_newsif"_s)->text(), u"Nova šifra općine:"_s);
        EXPECT_FALSE(w->findChild<QLabel *>(u"lbl_napomena_txt"_s)->isVisible());
        EXPECT_EQ(text(w, u"tdbt_krit_oldsif"_s), u"018"_s);
        // A code that is not a number is refused with a message, and the focus goes to the new
        // code. The dialog stays open for the second attempt.
        setText(w, u"tdbt_krit_newsif"_s, u"X9"_s);
        press(w, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts(), QStringList{u"Šifra općine mora biti broj!"_s});
        EXPECT_EQ(w->focusWidget(), w->findChild<QLineEdit *>(u"tdbt_krit_newsif"_s));
        setText(w, u"tdbt_krit_newsif"_s, u"019"_s);
        // The Yes is queued before the press, which asks for confirmation and carries out the
        // change before it returns.
        services().answer({ResultYes});
        press(w, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts().back(), u"Šifra općine 018 promjenjena u 019"_s);
        static_cast<QDialog *>(w)->reject();
    });
    // The toolbar action is clicked through the widget that shows it, so the button and its
    // connection are tested along with the dialog.
    QAction *change = shown.form->toolAction(u"tbkey"_s);
    ASSERT_NE(change, nullptr);
    QTest::mouseClick(shown.form->toolBar()->widgetForAction(change), Qt::LeftButton);
    ASSERT_TRUE(dialog.done());
    EXPECT_EQ(rows(u"SELECT ODTOPC_SIF FROM ODTOPC ORDER BY ODTOPC_SIF"_s),
              (QStringList{u"000"_s, u"019"_s}));
    EXPECT_EQ(rows(u"SELECT ODTPOR_SIF, ODTPOR_NZP FROM ODTPOR"_s), QStringList{u"19|POR.019"_s});
    EXPECT_EQ(shown.list.text(u"ODTOPC_SIF"_s), u"019"_s) << "the list stands on the new code";
}

TEST_P(MunicipalityTest, the_print_repeats_its_heading_on_every_page)
{
    // Sixty rows with the codes 101 to 160 are enough for more than one page. Every second one is
    // marked inactive, so leaving those out would make the count below 30.
    for (int i = 1; i <= 60; ++i)
        run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ, ODTOPC_PRZ, ODTOPC_AKT) VALUES (?, ?, ?, ?)"_s,
            {QString::number(100 + i), u"OPĆINA "_s + QString::number(i), 18.0f, i % 2});
    core::Recordset list;
    ASSERT_TRUE(list.open(db(), u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s));
    report::ReportPreview preview;
    buildMunicipalityPrint(preview.document(), list, report::ReportCompany{});
    const auto &pages = preview.document().pages();
    // With a single page the check for a repeated heading would prove nothing.
    ASSERT_GT(pages.size(), 1u);
    int rowsPrinted = 0;
    for (const report::ReportPage &page : pages) {
        const QString text = page.text();
        EXPECT_TRUE(text.contains(u"Naziv općine"_s));
        EXPECT_TRUE(text.contains(u"IZV300301"_s));
        // The count is case-sensitive, so it finds the "OPĆINA " of the inserted names and not the
        // "Naziv općine" of the heading.
        rowsPrinted += int(text.count(u"OPĆINA "_s));
    }
    EXPECT_EQ(rowsPrinted, 60) << "inactive ones too";
    EXPECT_TRUE(pages.front().text().contains(u"18,00%"_s));
}

TEST_P(MunicipalityTest, alt_click_on_the_print_draws_the_red_reading_line_across_the_window)
{
    run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_NAZ, ODTOPC_PRZ) VALUES ('373', 'RIJEKA', 0)"_s);
    core::Recordset list;
    ASSERT_TRUE(list.open(db(), u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s));
    mp_i_odtopc print(list);
    print.resize(900, 700);
    print.show();
    // Positions and sizes are compared below, so the window must really be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
    auto *line = print.findChild<QFrame *>(u"line_cursor"_s);
    ASSERT_NE(line, nullptr);
    // The preview draws its pages in a scroll area, and the mouse events go to that area's
    // viewport, not to the preview widget itself.
    QWidget *pages =
        print.preview()->previewWidget()->findChild<QAbstractScrollArea *>()->viewport();
    const QPoint at(120, 200);
    QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(line->isHidden()) << "a click without Alt draws nothing";
    QTest::mouseClick(pages, Qt::LeftButton, Qt::AltModifier, at);
    ASSERT_TRUE(line->isVisible());
    // The line's rectangle is converted to window coordinates, because the line and the clicked
    // page area have different parents or offsets.
    const QRect drawn(line->mapTo(&print, QPoint(0, 0)), line->size());
    EXPECT_EQ(drawn.left(), 0);
    EXPECT_EQ(drawn.width(), print.width());
    // One pixel of tolerance, since the centre of a rectangle is rounded to whole pixels.
    EXPECT_NEAR(drawn.center().y(), pages->mapTo(&print, at).y(), 1);
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor(Qt::red));
    QTest::mouseClick(pages, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(line->isHidden()) << "the next press of any kind hides it";
}

// Checks that the forms can be reached by name through the entry registry, then calls one entry to
// see that the name leads to the right editor.
TEST_P(MunicipalityTest, the_entries_are_registered_by_name)
{
    installMasterDataEntries();
    auto &entries = core::EntryRegistry::instance();
    for (const QString &name :
         {u"mp_e_val0.Form_Init"_s, u"mp_e_topc0.Form_Init"_s, u"mp_e_val91.Form_Init"_s,
          u"mp_e_val1.Stavka_BrSif_Add"_s, u"mp_e_topc1.Stavka_BrSif_Add"_s})
        EXPECT_TRUE(entries.contains(name)) << name.toStdString();
    const ModalDriver editor(u"mp_e_topc1"_s, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Općine - dodavanje..."_s);
        static_cast<QDialog *>(w)->reject();
    });
    // The call opens the editor and returns once the driver has rejected it, so the driver has to
    // be registered beforehand.
    EXPECT_TRUE(entries.call({u"mp_e_topc1.Stavka_BrSif_Add"_s, {}}));
    EXPECT_TRUE(editor.done());
}

} // namespace

// A suite of TEST_P cases runs only when it is instantiated, and this is not inherited: the
// derived MunicipalityTest needs its own line.
ZORVU_ENGINE_TESTS(TaxRegistersTest);
ZORVU_ENGINE_TESTS(MunicipalityTest);
