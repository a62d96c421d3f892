/*
 * Drives the editors and list forms of cash desks (table DFBL) and slip kinds (table DVUI) through
 * their fields and function keys, then compares the stored rows and recorded prompts with what is
 * expected. The fixture prepares the tables and one account. Its edit() helper runs a test's steps
 * from inside a modal editor, because the call that opens the editor returns only once the dialog
 * has closed. The list forms are shown without a modal loop, so their tests press keys on the grid
 * directly. The suite runs once on each of two engines.
 */
#include <ledger/forms/cashdeskregisters.h>
#include <ledger/forms/mp_e_fbl1.h>
#include <ledger/forms/mp_e_vui1.h>

#include <common/forms/datagrid.h>

#include <core/engine/recordset.h>

#include "../masterdata/masterdatafixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <tuple>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using core::ResultYes;
using test::ModalDriver;

namespace {

class CashDeskMastersTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // The base set-up can skip or fail without leaving this method, so the statements below
        // must not run on a database that was never prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE102", "TABLE108", "TABLE114", "TABLE169", "TABLE221"});
        // 1200 is the only account in the chart, which is why the kind editor can accept '1200'
        // and has to refuse '9999'.
        run(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA) VALUES "
            u"('1200', 'Kupci', 1, 1)"_s);
    }

    // Opens the editor on a list of `statement` and runs `act` on it while it is shown.
    template <typename Editor>
    int edit(core::Recordset &list, bool adding, const std::function<void(QWidget *)> &act)
    {
        Editor editor;
        // The driver has to exist before the editor opens, since Stavka_Add and Stavka_Edit block
        // until the dialog closes. It finds the dialog by its object name.
        const ModalDriver driver(editor.objectName(), [&](QWidget *w) {
            act(w);
            // An accepted save has already hidden the dialog, so its result stays Accepted. A
            // refused save leaves it open, and rejecting it here ends the modal loop that would
            // otherwise hang the test.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        const int result = adding ? editor.Stavka_Add(list) : editor.Stavka_Edit(list);
        EXPECT_TRUE(driver.done());
        return result;
    }

    static void type(QWidget *w, const QString &name, const QString &text)
    {
        auto *input = w->findChild<QLineEdit *>(name);
        // A fatal assertion leaves only this helper. The test is marked as failed, but the steps
        // after the call still run.
        ASSERT_NE(input, nullptr) << name.toStdString();
        input->setText(text);
    }

    // Shift+F2 is the save key of both editors.
    static void save(QWidget *w) { QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier); }

    void openList(core::Recordset &list, const QString &statement)
    {
        ASSERT_TRUE(common::openRegisterList(list, statement));
    }
};

TEST_P(CashDeskMastersTest, a_new_desk_proposes_the_currency_of_country_and_year)
{
    auto &app = services().services();
    // Country 1 changes from KN to EUR between 2022 and 2023, so the year matters as well as the
    // country. Countries 2 and 3 are each checked in one year.
    for (const auto &[country, year, currency] :
         {std::tuple{1, u"2022"_s, u"KN"_s}, std::tuple{1, u"2023"_s, u"EUR"_s},
          std::tuple{2, u"2023"_s, u"KM"_s}, std::tuple{3, u"2022"_s, u"EUR"_s}}) {
        app.settings.DcfgDrz = std::int16_t(country);
        app.CurrentCompany->CompanyGod = year;
        core::Recordset list;
        openList(list, u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s);
        QString proposed;
        QString format;
        // The action does not save, so edit() rejects the dialog and no desk is left behind for
        // the next combination.
        edit<ledger::mp_e_fbl1>(list, true, [&](QWidget *w) {
            proposed = w->findChild<QLineEdit *>(u"tdbt_dfbl_val"_s)->text();
            format = w->findChild<QComboBox *>(u"cbox_dfbl_for"_s)->currentText();
        });
        EXPECT_EQ(proposed, currency) << country << " " << year.toStdString();
        EXPECT_EQ(format, u"1 - A4"_s);
    }
}

TEST_P(CashDeskMastersTest, a_desk_is_stored_trimmed_with_its_format_and_a_taken_code_is_emptied)
{
    core::Recordset list;
    openList(list, u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s);
    EXPECT_EQ(edit<ledger::mp_e_fbl1>(
                  list, true,
                  [&](QWidget *w) {
                      // The blanks around the code and the name are deliberate: "  B1 " must be
                      // stored as "B1" and " Glavna " as "Glavna".
                      type(w, u"tdbt_dfbl_sif"_s, u"  B1 "_s);
                      type(w, u"tdbt_dfbl_naz"_s, u" Glavna "_s);
                      w->findChild<QComboBox *>(u"cbox_dfbl_for"_s)->setCurrentText(u"2 - A5"_s);
                      save(w);
                  }),
              QDialog::Accepted);
    // The choice "2 - A5" is stored as its leading number, 2.
    EXPECT_EQ(rows(u"SELECT DFBL_SIF, DFBL_NAZ, DFBL_FOR, DFBL_USR FROM DFBL"_s),
              QStringList{u"B1|Glavna|2|ana"_s});

    // This row goes in by SQL, past the open list, so the list has to be queried again to see it.
    // It leaves DFBL_FOR out on purpose for the last part of the test.
    run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ) VALUES ('BL1', 'Stara')"_s);
    ASSERT_TRUE(list.requery());
    QString codeAfter = u"?"_s;
    bool stayedOpen = false;
    edit<ledger::mp_e_fbl1>(list, true, [&](QWidget *w) {
        type(w, u"tdbt_dfbl_sif"_s, u"BL1"_s);
        type(w, u"tdbt_dfbl_naz"_s, u"Nova"_s);
        save(w);
        // The field is read inside the action because the editor is a local of edit() and no
        // longer exists after that call.
        codeAfter = w->findChild<QLineEdit *>(u"tdbt_dfbl_sif"_s)->text();
        stayedOpen = w->isVisible();
    });
    EXPECT_EQ(prompts().last(), u"Šifra postoji u evidenciji!"_s);
    EXPECT_TRUE(codeAfter.isEmpty());
    EXPECT_TRUE(stayedOpen);
    // The desk that already held the code keeps its own name, so the refused save overwrote
    // nothing.
    EXPECT_EQ(rows(u"SELECT DFBL_NAZ FROM DFBL WHERE DFBL_SIF = 'BL1'"_s), QStringList{u"Stara"_s});

    // A row stored without a format shows none and stores 0 when saved again.
    list.moveFirst();
    // Stavka_Edit works on the row where the list stands, so the list is first moved to BL1.
    while (!list.isEOF() && list.text(u"DFBL_SIF"_s) != u"BL1"_s)
        list.moveNext();
    QString shownFormat = u"?"_s;
    edit<ledger::mp_e_fbl1>(list, false, [&](QWidget *w) {
        shownFormat = w->findChild<QComboBox *>(u"cbox_dfbl_for"_s)->currentText();
        // The code is locked while an existing desk is edited.
        EXPECT_FALSE(w->findChild<QLineEdit *>(u"tdbt_dfbl_sif"_s)->isEnabled());
        save(w);
    });
    EXPECT_TRUE(shownFormat.isEmpty());
    EXPECT_EQ(rows(u"SELECT DFBL_FOR FROM DFBL WHERE DFBL_SIF = 'BL1'"_s), QStringList{u"0"_s});
}

TEST_P(CashDeskMastersTest, the_desk_list_marks_an_inactive_desk_and_deletes_without_a_guard)
{
    run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_AKT) VALUES ('BL1', 'Glavna', 1)"_s);
    run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_AKT) VALUES ('BL2', 'Druga', 0)"_s);
    // This slip belongs to BL1, the desk deleted below, and shows that slips do not hold a desk
    // back.
    run(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, PFBL_KON) "
        u"VALUES (1, 'BL1', 1, ?, 'U01', '1200')"_s,
        {QDate(2024, 1, 5)});
    const masterdata::ListMember member = ledger::mp_e_fbl0::member();
    ASSERT_TRUE(masterdata::ensureMemberTables(member.tableCodes));
    core::Recordset list;
    openList(list, member.spec.statement);
    ledger::mp_e_fbl0 form(list, member);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Financijske blagajne"_s);
    const QAbstractItemModel *model = form.grid()->view()->model();
    // DFBL_AKT 1 means inactive: BL1 with 1 shows "N" in column 4, and BL2 with 0 shows an empty
    // cell.
    EXPECT_EQ(model->index(0, 4).data().toString(), u"N"_s);
    EXPECT_EQ(model->index(1, 4).data().toString(), QString());

    // F7 shows the filter row and a second F7 hides it again.
    QTest::keyClick(form.grid()->view(), Qt::Key_F7);
    EXPECT_TRUE(form.grid()->filterBar());
    QTest::keyClick(form.grid()->view(), Qt::Key_F7);
    EXPECT_FALSE(form.grid()->filterBar());

    list.moveFirst();
    // The answer is queued before F8 because the key press asks for confirmation and deletes
    // within the same call.
    services().answer({ResultYes});
    QTest::keyClick(form.grid()->view(), Qt::Key_F8);
    EXPECT_EQ(rows(u"SELECT DFBL_SIF FROM DFBL"_s), QStringList{u"BL2"_s});
    // The slip outlives its desk and still names BL1.
    EXPECT_EQ(rows(u"SELECT PFBL_FBL FROM PFBL2024"_s), QStringList{u"BL1"_s});
}

TEST_P(CashDeskMastersTest, a_kind_used_in_the_working_years_slips_is_not_deleted)
{
    schema::TableRunSettings earlier;
    // A second run of the table definition with the year 2023 gives PFBL2023 beside the PFBL2024
    // of the working year.
    earlier.CompanyGod = 2023;
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE221"_s, QString(), earlier));
    run(u"INSERT INTO DVUI (DVUI_SIF, DVUI_NAZ, DVUI_KON) VALUES ('U01', 'Naplata', '1200')"_s);
    // Both slips carry the same 2024 date, so only the table they sit in tells the two years
    // apart.
    const auto slip = [&](const QString &table) {
        run(u"INSERT INTO "_s + table +
                u" (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, PFBL_KON) "
                u"VALUES (1, 'BL1', 1, ?, 'U01', '1200')"_s,
            {QDate(2024, 1, 5)});
    };
    slip(u"PFBL2023"_s);
    slip(u"PFBL2024"_s);
    const masterdata::ListMember member = ledger::mp_e_vui0::member();
    ASSERT_TRUE(masterdata::ensureMemberTables(member.tableCodes));
    core::Recordset list;
    openList(list, member.spec.statement);
    ledger::mp_e_vui0 form(list, member);
    form.show();
    QTest::keyClick(form.grid()->view(), Qt::Key_F8);
    // The whole prompt list is compared: a kind in use is refused at once, without the question
    // whether to delete it.
    EXPECT_EQ(prompts(), QStringList{u"Brisanje nije dozvoljeno!\r\nŠifra postoji u prometu!"_s});
    EXPECT_EQ(count(db(), u"DVUI"_s), 1);

    // Now only the slip of 2023 still uses U01, and that one does not block the deletion.
    run(u"DELETE FROM PFBL2024"_s);
    services().answer({ResultYes});
    QTest::keyClick(form.grid()->view(), Qt::Key_F8);
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite obrisati ovu stavku?"_s);
    EXPECT_EQ(count(db(), u"DVUI"_s), 0);
    EXPECT_EQ(rows(u"SELECT PFBL_VUI FROM PFBL2023"_s), QStringList{u"U01"_s});
}

TEST_P(CashDeskMastersTest, a_kind_needs_a_description_and_a_known_account_or_none)
{
    core::Recordset list;
    openList(list, u"SELECT * FROM DVUI ORDER BY DVUI_SIF"_s);
    // Each case breaks one rule only: an empty description with a known account, then a good
    // description with an unknown account.
    for (const auto &[description, account, message] :
         {std::tuple{QString(), u"1200"_s, u"Opis mora biti popunjen!"_s},
          std::tuple{u"Naplata"_s, u"9999"_s, u"Broj konta ne postoji u matičnim podacima!"_s}}) {
        bool stayedOpen = false;
        edit<ledger::mp_e_vui1>(list, true, [&](QWidget *w) {
            type(w, u"tdbt_dvui_sif"_s, u"U01"_s);
            type(w, u"tdbt_dvui_naz"_s, description);
            type(w, u"tdbt_dvui_kon"_s, account);
            save(w);
            stayedOpen = w->isVisible();
        });
        EXPECT_EQ(prompts().last(), message);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(count(db(), u"DVUI"_s), 0);
    }
    // The account is left empty here and the save succeeds, so only an account that was entered is
    // looked up. The code " I1" loses its blank and the ticked box is stored as 1.
    EXPECT_EQ(
        edit<ledger::mp_e_vui1>(list, true,
                                [&](QWidget *w) {
                                    type(w, u"tdbt_dvui_sif"_s, u" I1"_s);
                                    type(w, u"tdbt_dvui_naz"_s, u"Gotovina"_s);
                                    w->findChild<QCheckBox *>(u"chkb_dvui_akt"_s)->setChecked(true);
                                    save(w);
                                }),
        QDialog::Accepted);
    EXPECT_EQ(rows(u"SELECT DVUI_SIF, DVUI_NAZ, DVUI_KON, DVUI_AKT FROM DVUI"_s),
              QStringList{u"I1|Gotovina||1"_s});
}

TEST_P(CashDeskMastersTest, the_pickers_call_backs_add_and_edit_kinds)
{
    run(u"INSERT INTO DVUI (DVUI_SIF, DVUI_NAZ) VALUES ('U01', 'Naplata')"_s);
    core::Recordset picked;
    openList(picked, u"SELECT * FROM DVUI ORDER BY DVUI_SIF"_s);
    // Stavka_BrSif_Edit is static and opens an editor of its own, so edit() cannot be used and the
    // driver is given the dialog's name as text.
    const ModalDriver editing(u"mp_e_vui1"_s, [&](QWidget *w) {
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_dvui_naz"_s)->text(), u"Naplata"_s);
        type(w, u"tdbt_dvui_naz"_s, u"Naplata računa"_s);
        save(w);
    });
    EXPECT_EQ(ledger::mp_e_vui1::Stavka_BrSif_Edit(picked), QDialog::Accepted);
    EXPECT_EQ(rows(u"SELECT DVUI_NAZ FROM DVUI"_s), QStringList{u"Naplata računa"_s});

    // Only the code is filled in, and the desk is still accepted: unlike a kind, it needs no name.
    const ModalDriver adding(u"mp_e_fbl1"_s, [&](QWidget *w) {
        type(w, u"tdbt_dfbl_sif"_s, u"BL9"_s);
        save(w);
    });
    EXPECT_EQ(ledger::mp_e_fbl1::Stavka_BrSif_Add(), QDialog::Accepted);
    EXPECT_EQ(rows(u"SELECT DFBL_SIF FROM DFBL"_s), QStringList{u"BL9"_s});
}

INSTANTIATE_TEST_SUITE_P(Engines, CashDeskMastersTest,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);

} // namespace
