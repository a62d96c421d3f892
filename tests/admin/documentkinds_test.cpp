// The document-kind settings "Postavke...": every kind's tab as data, the row of DOBR loaded and
// saved by the kind's inputs, KAL's cost names in DCFG in the same transaction.

#include "adminfixture.h"

#include <admin/engine/documentkinds.h>
#include <admin/forms/adminentries.h>
#include <admin/forms/rk_e_set.h>

#include <pickers/forms/sy_brsif.h>
#include <schema/engine/documentkindrow.h>

#include <common/forms/datagrid.h>

#include <core/engine/entryregistry.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {
namespace {

// Searches the form's whole tree of child widgets by object name and class, so a name that belongs
// to a widget of another class also gives null. The check is EXPECT_NE because the fatal ASSERT
// macros work only in functions returning void; a missing control is therefore recorded as a
// failure and the null goes on to the caller.
template <typename T = QWidget> T *child(QWidget *form, const QString &name)
{
    auto *w = form->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Works on QLineEdit inputs only: the name of a box or a list gives null from child and a recorded
// failure.
void typeInto(QWidget *form, const QString &name, const QString &text)
{
    test::typeInto(child<QLineEdit>(form, name), text);
}

void tick(QWidget *form, const QString &name)
{
    auto *box = child<QCheckBox>(form, name);
    // A check box takes clicks only on its indicator and text, so the centre of a box that its
    // layout made wide could miss. A point four pixels from the left edge at half height lands on
    // the indicator. Each call toggles: a second tick on the same box clears it again.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// Ties the compiled-in table to the list of kinds in both directions. Names collected over all
// tabs must be distinct, and their number must equal the table's rows, so no row can be left out
// of the tabs or stand on two of them.
TEST(DocumentKindTabs, every_kind_has_its_tab_and_every_input_its_column)
{
    QStringList problems;
    const std::vector<OptionControl> controls =
        readOptionControls(u":/adminoptions/documentkinds.tsv"_s, &problems);
    EXPECT_EQ(problems, QStringList());
    // The codes and the pages must stay in step, since the tests on the dialog find a kind's tab
    // by its place: SROK is page 35 of 46.
    ASSERT_EQ(documentKindCodes().size(), 46);
    ASSERT_EQ(documentKindPages().size(), 46u);
    EXPECT_EQ(documentKindPages()[35].caption, u"SROK"_s);
    EXPECT_EQ(documentKindPages()[0].caption, u"&KAL"_s);
    QSet<QString> names;
    for (const QString &kind : documentKindCodes()) {
        const std::vector<OptionControl> tab = documentKindControlsOf(kind);
        EXPECT_FALSE(tab.empty()) << kind.toStdString();
        for (const OptionControl &c : tab) {
            EXPECT_FALSE(names.contains(c.name)) << c.name.toStdString();
            names.insert(c.name);
            const bool input = c.kind != OptionKind::Label;
            // An input must name where its value is kept and a label must not; the two sides are
            // compared as booleans so that either mistake fails.
            EXPECT_EQ(input, !c.source().isEmpty()) << c.name.toStdString();
            // One control may name several columns joined by a plus sign, and each part must be a
            // DOBR column. Empty parts are skipped, so a control without a column passes here.
            for (const QString &column : c.column.split(u'+', Qt::SkipEmptyParts)) {
                EXPECT_TRUE(column.startsWith(u"DOBR_"_s)) << c.name.toStdString();
            }
            if (!c.picker.isEmpty()) {
                EXPECT_NE(documentKindPicker(c.picker), nullptr) << c.name.toStdString();
            }
        }
    }
    EXPECT_EQ(names.size(), qsizetype(controls.size()));
    // Each input names a column of its kind; a kind that is none of the 46 has none.
    EXPECT_TRUE(documentKindControlsOf(u"srok"_s).empty());
    // Codes are compared as they stand: neither lower case nor trailing blanks lead to the SROK
    // tab.
    EXPECT_TRUE(documentKindControlsOf(u"SROK      "_s).empty());
    // BRELIS maps its boxes by their index, not by their place on the tab.
    for (const OptionControl &c : documentKindControlsOf(u"BRELIS"_s)) {
        if (c.name == u"chkb_brelis_ch_6"_s) {
            EXPECT_EQ(c.column, u"DOBR_CHIZT"_s);
        }
    }
}

TEST(DocumentKindLists, codes_stand_at_their_places_in_the_entries)
{
    // Unit and scale codes are each padded to four characters, which is what lets them be cut out
    // again by position: "01  " fills places 0 to 3, the slash is at 4, and "V1  " fills 5 to 8.
    // The codes read back come without the padding.
    const QString scale = scaleEntry(u"01"_s, u"V1"_s, u"Vaga 1"_s);
    EXPECT_EQ(scale, u"01  /V1  - Vaga 1"_s);
    EXPECT_EQ(entryUnit(scale), u"01"_s);
    EXPECT_EQ(entryScale(scale), u"V1"_s);
    const QString unit = unitEntry(u"0001"_s, u"Skladište"_s);
    EXPECT_EQ(unit, u"0001 - Skladište"_s);
    EXPECT_EQ(entryUnit(unit), u"0001"_s);
    // With nothing chosen there is no entry to cut from, and the result is an empty code.
    EXPECT_EQ(entryUnit(QString()), QString());
    // For SROK a height of zero or null is shown as 580, while 400 stays 400. The rule belongs to
    // the kind, not to the column: the same zero in IOS's DOBR_CHKZT is kept, because there it is
    // the place of a list entry.
    EXPECT_EQ(shownDocumentKindValue(u"SROK"_s, u"DOBR_CHKZT"_s, 0), QVariant(580));
    EXPECT_EQ(shownDocumentKindValue(u"SROK"_s, u"DOBR_CHKZT"_s, QVariant()), QVariant(580));
    EXPECT_EQ(shownDocumentKindValue(u"SROK"_s, u"DOBR_CHKZT"_s, 400), QVariant(400));
    EXPECT_EQ(shownDocumentKindValue(u"IOS"_s, u"DOBR_CHKZT"_s, 0), QVariant(0));
}

class DocumentKindSettingsForm : public test::AdminTest
{
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE101", "TABLE121", "TABLE127", "TABLE132", "TABLE831"});
        // The first cost name is put both in the DCFG row and in the loaded settings, so the two
        // agree when a test opens KAL and a difference can come only from what the test types.
        run(u"INSERT INTO DCFG (DCFG_SIF, DCFG_TRG_NDZT_1) VALUES ('1', 'Carina')"_s);
        services().services().user.SessionUserType = 0;
        services().services().settings.DcfgTrgNdzt1 = u"Carina"_s;
    }

    std::unique_ptr<rk_e_set> open(const QString &kind)
    {
        auto form = std::make_unique<rk_e_set>(kind);
        form->show();
        // Focus and key handling need an active window; without it QApplication::focusWidget()
        // could be null in the tests that walk the inputs. The caller owns the dialog, which is
        // shown without blocking.
        QApplication::setActiveWindow(form.get());
        return form;
    }

    // Presses "&U redu"; true when the dialog closed.
    bool confirm(rk_e_set &form)
    {
        // Cleared before the press, so that the messages a test compares afterwards are those of
        // this press alone.
        services().messages().shown.clear();
        QTest::mouseClick(child<QAbstractButton>(&form, u"cmdb_uredu"_s), Qt::LeftButton);
        return !form.isVisible();
    }

    // Reads the kind's row straight from the table, one string per row with the columns joined by
    // bars, so "01|" is 01 followed by an empty value. No row gives an empty list.
    QStringList dobr(const QString &columns, const QString &kind)
    {
        return rows(u"SELECT "_s + columns + u" FROM DOBR WHERE DOBR_SIF = '"_s + kind + u"'"_s);
    }
};

TEST_P(DocumentKindSettingsForm, the_planners_entry_creates_the_srok_row_from_its_inputs)
{
    installAdminEntries();
    // Takes confirm's result inside the driver. It stays false if the dialog never came up or an
    // ASSERT left the lambda early.
    bool shown = false;
    // The driver has to exist before the dialog is asked for: the call further down returns only
    // once the modal dialog has closed, and everything done to the dialog happens in this lambda
    // meanwhile.
    const test::ModalDriver driver(u"rk_e_set"_s, [&](QWidget *w) {
        auto &form = *static_cast<rk_e_set *>(w);
        EXPECT_EQ(form.windowTitle(), u"Postavke..."_s);
        auto *tabs = child<QTabWidget>(w, u"TabOne1"_s);
        ASSERT_EQ(tabs->count(), 46);
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->isTabVisible(i), i == 35) << i;
        EXPECT_EQ(tabs->currentIndex(), 35);
        // No row: the box cleared and the height empty.
        EXPECT_FALSE(child<QCheckBox>(w, u"chkb_srok_chpzu"_s)->isChecked());
        // A missing row differs from a stored zero: here the height stays empty, whereas a row
        // holding 0 shows 580.
        EXPECT_EQ(child<QLineEdit>(w, u"tdbn_srok_chkzt"_s)->text(), QString());
        tick(w, u"chkb_srok_chpzu"_s);
        typeInto(w, u"tdbn_srok_chkzt"_s, u"700"_s);
        shown = confirm(form);
    });
    core::EntryRegistry::instance().callForResult({u"rk_e_set.Form_Init"_s, {u"SROK"_s}});
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(shown) << prompts().join(u"; "_s).toStdString();
    // The inserted row also gets values nobody typed: 12240 in the three FW columns, 2160, 1440
    // and 1440 in the FH columns and 0 as DOBR_TIP.
    EXPECT_EQ(dobr(u"DOBR_SIF, DOBR_CHPZU, DOBR_CHKZT, DOBR_HRTFW, DOBR_BRTFW, DOBR_FRTFW, "
                   u"DOBR_HRTFH, DOBR_BRTFH, DOBR_FRTFH, DOBR_TIP"_s,
                   u"SROK"_s),
              QStringList{u"SROK|1|700|12240|12240|12240|2160|1440|1440|0"_s});
}

TEST_P(DocumentKindSettingsForm, a_stored_height_below_one_shows_and_saves_580)
{
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_CHPZU, DOBR_CHKZT) VALUES ('SROK', 1, 0)"_s);
    auto form = open(u"SROK"_s);
    EXPECT_TRUE(child<QCheckBox>(form.get(), u"chkb_srok_chpzu"_s)->isChecked());
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbn_srok_chkzt"_s)->text(), u"580"_s);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    // Nothing was typed, yet the row changes from 0 to 580: the save takes what the input shows,
    // not what was loaded.
    EXPECT_EQ(dobr(u"DOBR_CHPZU, DOBR_CHKZT"_s, u"SROK"_s), QStringList{u"1|580"_s});

    // The kind in other letters finds the row, shows no tab and changes nothing.
    auto lower = open(u"srok"_s);
    auto *tabs = child<QTabWidget>(lower.get(), u"TabOne1"_s);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_FALSE(tabs->isTabVisible(i)) << i;
    ASSERT_TRUE(confirm(*lower));
    EXPECT_EQ(dobr(u"DOBR_SIF, DOBR_CHPZU, DOBR_CHKZT"_s, u"SROK"_s), QStringList{u"SROK|1|580"_s});
}

TEST_P(DocumentKindSettingsForm, a_row_changed_meanwhile_is_not_overwritten)
{
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_CHPZU, DOBR_CHKZT) VALUES ('SROK', 0, 400)"_s);
    auto form = open(u"SROK"_s);
    typeInto(form.get(), u"tdbn_srok_chkzt"_s, u"900"_s);
    // Another workstation saves the row in the meantime.
    core::SyLibClsDataBase second;
    ASSERT_TRUE(openSecondConnection(second));
    // The other connection changes the tick while the dialog has a new height typed. The columns
    // differ, and the save is still refused, so an edit of one column does not slip past a change
    // to another.
    exec(second, u"UPDATE DOBR SET DOBR_CHPZU = 1 WHERE DOBR_SIF = 'SROK'"_s);
    EXPECT_FALSE(confirm(*form));
    EXPECT_EQ(prompts(), QStringList{core::RowChangedText});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbn_srok_chkzt"_s)->text(), u"900"_s);
    // The other side's tick survives with the old height 400, so nothing of the refused save
    // reached the row.
    EXPECT_EQ(dobr(u"DOBR_CHPZU, DOBR_CHKZT"_s, u"SROK"_s), QStringList{u"1|400"_s});
}

TEST_P(DocumentKindSettingsForm, lists_load_within_their_entries_and_save_their_codes)
{
    // The seeded values mix codes the lists hold with codes they lack: 7 for IOS's first list,
    // scale X1 for a list of units, the pair 02 and V9 that no scale has, and 9 for RAC's second
    // part.
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_CHPZU, DOBR_CHKZT, DOBR_CHKIR) "
        u"VALUES ('IOS', 1, 7, 1)"_s);
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_DEFJED, DOBR_DEFISP) VALUES ('VAGAOBR', '01', 'X1')"_s);
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_DEFJED, DOBR_DEFISP) VALUES ('VAGAODV', '02', 'V9')"_s);
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_PNB, DOBR_PNB1, DOBR_PNB2) VALUES ('RAC', '05', 2, 9)"_s);
    run(u"INSERT INTO VAGADVAG (VAGADVAG_JED, VAGADVAG_SIF, VAGADVAG_NAZ) "
        u"VALUES ('01', 'V1', 'Vaga 1')"_s);
    run(u"INSERT INTO VAGADVAG (VAGADVAG_JED, VAGADVAG_SIF, VAGADVAG_NAZ) "
        u"VALUES ('01', 'V2', 'Vaga 2')"_s);

    auto ios = open(u"IOS"_s);
    EXPECT_EQ(child<QComboBox>(ios.get(), u"cbox_ios_chkzt"_s)->currentText(),
              u"0-mail adresa partnera"_s);
    EXPECT_EQ(child<QComboBox>(ios.get(), u"cbox_ios_chkir"_s)->currentText(),
              u"1-engleski jezik"_s);
    ASSERT_TRUE(confirm(*ios));
    // The 7 has become 0, the first entry that was shown in its place; the language, which was in
    // its list, keeps its 1.
    EXPECT_EQ(dobr(u"DOBR_CHPZU, DOBR_CHKZT, DOBR_CHKIR"_s, u"IOS"_s), QStringList{u"1|0|1"_s});

    auto obr = open(u"VAGAOBR"_s);
    EXPECT_EQ(child<QComboBox>(obr.get(), u"cbox_vagaobr_def"_s)->currentText(),
              u"01   - Središnjica"_s);
    ASSERT_TRUE(confirm(*obr));
    // VAGAOBR's entries are units and carry no scale, so saving the unit 01 empties the stored X1.
    EXPECT_EQ(dobr(u"DOBR_DEFJED, DOBR_DEFISP"_s, u"VAGAOBR"_s), QStringList{u"01|"_s});

    // The scale the row names is gone: the first scale shows, and is saved.
    auto odv = open(u"VAGAODV"_s);
    auto *scales = child<QComboBox>(odv.get(), u"cbox_vagaodv_def"_s);
    ASSERT_EQ(scales->count(), 2);
    EXPECT_EQ(scales->currentText(), u"01  /V1  - Vaga 1"_s);
    ASSERT_TRUE(confirm(*odv));
    EXPECT_EQ(dobr(u"DOBR_DEFJED, DOBR_DEFISP"_s, u"VAGAODV"_s), QStringList{u"01|V1"_s});

    // The payment model by its text, the parts by position; one outside its list shows the first.
    auto rac = open(u"RAC"_s);
    EXPECT_EQ(child<QComboBox>(rac.get(), u"cbox_rac_pnb"_s)->currentText(), u"05"_s);
    EXPECT_EQ(child<QComboBox>(rac.get(), u"cbox_rac_pnb1"_s)->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(rac.get(), u"cbox_rac_pnb2"_s)->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(rac.get(), u"cbox_rac_pnb3"_s)->currentIndex(), 0);
    child<QComboBox>(rac.get(), u"cbox_rac_pnb3"_s)->setCurrentIndex(4);
    ASSERT_TRUE(confirm(*rac));
    // Part 2 was loaded as 9, showed the first entry and is saved as 0. Part 3 had no value,
    // showed the first entry as well and is saved as the chosen position 4.
    EXPECT_EQ(dobr(u"DOBR_PNB, DOBR_PNB1, DOBR_PNB2, DOBR_PNB3"_s, u"RAC"_s),
              QStringList{u"05|2|0|4"_s});
}

TEST_P(DocumentKindSettingsForm, kal_writes_its_cost_names_all_four_and_only_when_one_changed)
{
    auto form = open(u"KAL"_s);
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbt_dcfg_trg_ndzt_1"_s)->text(), u"Carina"_s);
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbt_kal_jed"_s)->maxLength(), 4);
    // The limits are the lengths of the inputs themselves, 4 characters for a unit code and 40 for
    // a cost name, so a longer text cannot be typed.
    EXPECT_EQ(child<QLineEdit>(form.get(), u"tdbt_dcfg_trg_ndzt_2"_s)->maxLength(), 40);
    typeInto(form.get(), u"tdbt_kal_jed"_s, u"01"_s);
    tick(form.get(), u"chkb_kal_chkzt"_s);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dobr(u"DOBR_DEFJED, DOBR_CHKZT, DOBR_CHPZU"_s, u"KAL"_s), QStringList{u"01|1|0"_s});
    // The names were not written: the empty ones are still null.
    EXPECT_EQ(rows(u"SELECT DCFG_TRG_NDZT_1, COALESCE(DCFG_TRG_NDZT_2, 'null') FROM DCFG"_s),
              QStringList{u"Carina|null"_s});

    // The new dialog is built before the assignment destroys the old one, and it loads the row
    // that the first confirm has just inserted.
    form = open(u"KAL"_s);
    typeInto(form.get(), u"tdbt_dcfg_trg_ndzt_3"_s, u"Prijevoz"_s);
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    // One changed name makes the save write all four, so the second and fourth turn from null into
    // empty text. COALESCE makes the difference visible: a null would read as "null".
    EXPECT_EQ(rows(u"SELECT DCFG_TRG_NDZT_1, COALESCE(DCFG_TRG_NDZT_2, 'null'), DCFG_TRG_NDZT_3, "
                   u"COALESCE(DCFG_TRG_NDZT_4, 'null') FROM DCFG"_s),
              QStringList{u"Carina||Prijevoz|"_s});
    EXPECT_EQ(services().services().settings.DcfgTrgNdzt3, u"Prijevoz"_s);
}

TEST_P(DocumentKindSettingsForm, cancel_and_a_failed_cost_name_step_leave_both_tables_as_they_were)
{
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_CHPZU) VALUES ('KAL', 0)"_s);
    // Both tables are taken whole, so any column changed by a cancelled or failed save would show
    // in the comparison.
    const QStringList before = rows(u"SELECT * FROM DOBR"_s) + rows(u"SELECT * FROM DCFG"_s);

    auto form = open(u"KAL"_s);
    tick(form.get(), u"chkb_kal_chpzu"_s);
    typeInto(form.get(), u"tdbt_dcfg_trg_ndzt_1"_s, u"Špedicija"_s);
    QTest::mouseClick(child<QAbstractButton>(form.get(), u"cmdb_odustani"_s), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows(u"SELECT * FROM DOBR"_s) + rows(u"SELECT * FROM DCFG"_s), before);

    // From here every update of DCFG fails. With the DOBR part of the save in the same
    // transaction, the comparison below shows that it was rolled back as well.
    failUpdatesOf(u"DCFG"_s);
    form = open(u"KAL"_s);
    tick(form.get(), u"chkb_kal_chpzu"_s);
    typeInto(form.get(), u"tdbt_dcfg_trg_ndzt_1"_s, u"Špedicija"_s);
    EXPECT_FALSE(confirm(*form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompts(), QStringList{u"Postavke nisu spremljene."_s});
    EXPECT_EQ(rows(u"SELECT * FROM DOBR"_s) + rows(u"SELECT * FROM DCFG"_s), before);
    // The loaded settings must follow the table: they take the new name only after a save that
    // succeeded.
    EXPECT_EQ(services().services().settings.DcfgTrgNdzt1, u"Carina"_s);
    // What was typed stays; once the cost names can be written, the same dialog saves both.
    exec(db(), server() ? u"DROP TRIGGER fail_update ON DCFG"_s : u"DROP TRIGGER fail_update"_s);
    // The second press works on the dialog that failed before, without typing anything again.
    ASSERT_TRUE(confirm(*form)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dobr(u"DOBR_CHPZU"_s, u"KAL"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT DCFG_TRG_NDZT_1 FROM DCFG"_s), QStringList{u"Špedicija"_s});
    EXPECT_EQ(services().services().settings.DcfgTrgNdzt1, u"Špedicija"_s);
}

TEST_P(DocumentKindSettingsForm, boxes_numbers_and_refusals_map_to_their_columns)
{
    run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_HRTFW) VALUES ('RACKOM', 1.5)"_s);
    auto rackom = open(u"RACKOM"_s);
    auto *coefficient = child<QLineEdit>(rackom.get(), u"tdbn_rackom_hrtfw"_s);
    // The stored 1.5 is shown with a decimal comma and two places, and the typed 2,25 goes back to
    // the column as 2.25.
    EXPECT_EQ(coefficient->text(), u"1,50"_s);
    typeInto(rackom.get(), u"tdbn_rackom_hrtfw"_s, u"2,25"_s);
    ASSERT_TRUE(confirm(*rackom)) << prompts().join(u"; "_s).toStdString();
    EXPECT_EQ(dobr(u"DOBR_HRTFW"_s, u"RACKOM"_s), QStringList{u"2.25"_s});

    // BRELIS: the sixth box is the attachments' column.
    auto brelis = open(u"BRELIS"_s);
    tick(brelis.get(), u"chkb_brelis_ch_6"_s);
    ASSERT_TRUE(confirm(*brelis));
    EXPECT_EQ(dobr(u"DOBR_CHIZT, DOBR_CHPZU, DOBR_CHKZT, DOBR_CHKIR, DOBR_CHPOA"_s, u"BRELIS"_s),
              QStringList{u"1|0|0|0|0"_s});

    // A number its column cannot hold is refused by its label, with the focus on it.
    auto tesmira = open(u"TESMIRA"_s);
    // A one followed by forty zeros is a well-formed number, so only its size can cause the
    // refusal.
    typeInto(tesmira.get(), u"tdbn_tesmira_margintop"_s, u"1"_s + QString(40, u'0'));
    EXPECT_FALSE(confirm(*tesmira));
    EXPECT_EQ(prompts(), QStringList{u"Vrijednost u polju \"Gornja margina stranice u "
                                     u"twip-ovima\" nije ispravan broj ili je prevelika."_s});
    // The pointers are compared, so the focus must be on the input the message speaks of, ready
    // for correction.
    EXPECT_EQ(QApplication::focusWidget(), child(tesmira.get(), u"tdbn_tesmira_margintop"_s));
    EXPECT_TRUE(dobr(u"DOBR_SIF"_s, u"TESMIRA"_s).isEmpty());

    // A height its small column cannot hold names the label without its leader of dots.
    auto srok = open(u"SROK"_s);
    typeInto(srok.get(), u"tdbn_srok_chkzt"_s, u"40000"_s);
    EXPECT_FALSE(confirm(*srok));
    EXPECT_EQ(prompts(), QStringList{u"Vrijednost u polju \"Visina reda u tabeli (twip)\" nije "
                                     u"ispravan broj ili je prevelika."_s});
    EXPECT_TRUE(dobr(u"DOBR_SIF"_s, u"SROK"_s).isEmpty());
}

TEST_P(DocumentKindSettingsForm, enter_walks_the_tabs_inputs_to_ok_and_f4_picks_a_code)
{
    auto form = open(u"PRE"_s);
    const QStringList walk = {u"tdbt_pre_jed"_s, u"tdbt_pre_isp"_s, u"tdbt_pre_u_jed"_s,
                              u"tdbt_pre_u_isp"_s, u"cmdb_uredu"_s};
    child(form.get(), walk.first())->setFocus();
    for (qsizetype i = 1; i < walk.size(); ++i) {
        // Each key goes to whatever has the focus at that moment, so one wrong step makes the
        // following checks fail too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), walk.at(i));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), walk.at(3));

    // F4 on a unit input lists the business units; the pick lands in the input.
    auto *unit = child<QLineEdit>(form.get(), u"tdbt_pre_u_jed"_s);
    unit->setFocus();
    {
        // The driver is set up before F4, which opens the modal list and returns only after the
        // pick; the block ends its life before the dialog is used again. Enter in the grid takes
        // the row it stands on.
        const test::ModalDriver picker(u"sy_brsif"_s, [](QWidget *p) {
            QTest::keyClick(static_cast<pickers::sy_brsif *>(p)->grid()->view(), Qt::Key_Return);
        });
        QTest::keyClick(unit, Qt::Key_F4);
    }
    EXPECT_EQ(unit->text(), u"01"_s);
    ASSERT_TRUE(confirm(*form));
    EXPECT_EQ(dobr(u"DOBR_DEFUJED, DOBR_DEFJED"_s, u"PRE"_s), QStringList{u"01|"_s});
}

// Down and Up move along the kind's lists as along its other inputs, leaving each choice as
// it was; the list's own drop-down still chooses.
TEST_P(DocumentKindSettingsForm, down_and_up_walk_past_the_lists_without_changing_their_choice)
{
    auto form = open(u"IOS"_s);
    auto *mail = child<QComboBox>(form.get(), u"cbox_ios_chkzt"_s);
    auto *language = child<QComboBox>(form.get(), u"cbox_ios_chkir"_s);
    mail->setFocus();
    // A null target stands for the OK button, which is checked by name because it is no combo box.
    const std::pair<Qt::Key, QComboBox *> steps[] = {
        {Qt::Key_Down, language}, {Qt::Key_Up, mail}, {Qt::Key_Up, nullptr}};
    for (const auto &[key, next] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        if (next)
            EXPECT_EQ(QApplication::focusWidget(), next);
        else
            EXPECT_EQ(QApplication::focusWidget()->objectName(), u"cmdb_uredu"_s)
                << "Up from the first wraps to the last";
        // A plain combo box would use Up and Down to change its entry, so both choices are checked
        // after every step.
        EXPECT_EQ(mail->currentIndex(), 0);
        EXPECT_EQ(language->currentIndex(), 0);
    }
    // Alt+Down opens the list, whose own arrows choose.
    mail->setFocus();
    QTest::keyClick(mail, Qt::Key_Down, Qt::AltModifier);
    // The list may take a moment to appear, and its keys must go to the visible view, not to the
    // closed combo box.
    ASSERT_TRUE(test::waitUntil([&] { return mail->view()->isVisible(); }));
    QTest::keyClick(mail->view(), Qt::Key_Down);
    QTest::keyClick(mail->view(), Qt::Key_Return);
    EXPECT_EQ(mail->currentIndex(), 1);
    ASSERT_TRUE(confirm(*form));
    EXPECT_EQ(dobr(u"DOBR_CHKZT, DOBR_CHKIR"_s, u"IOS"_s), QStringList{u"1|0"_s});
}

// The TEST_P cases run only for the parameters given to the suite here; without an instantiation
// gtest would run none of them.
ZORVU_ENGINE_TESTS(DocumentKindSettingsForm);

} // namespace
} // namespace zorvu::admin
