/*
 * Opens the real partner editor through its registered entries and checks what a save, a copy, a
 * refusal or an Escape leaves in the tables. Each case sets up a ModalDriver whose lambda acts in
 * the window, then calls the entry, which returns after the editor has closed. The fixture's
 * recordset is the list the editor works on and is reopened after rows are changed behind it.
 * Further cases cover pickers, a failing database, links handed to the desktop, captions, input
 * widths, sorting and the subject window.
 */
#include "partnersfixture.h"

#include <partners/forms/partnereditorform.h>
#include <partners/forms/partnerentries.h>
#include <partners/forms/sy_eracun_getsubjectinformation.h>

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>

#include <common/engine/shellexec.h>

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>

#include <codelists/engine/codecheck.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;
using test::ModalDriver;

namespace {

// Sets the text directly, without moving the focus, so nothing that hangs on leaving the input
// happens before the save. A missing input ends only this helper, not the test.
void fill(QWidget *w, const QString &name, const QString &text)
{
    auto *edit = w->findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setText(text);
}

QString comboText(QWidget *w, const QString &name)
{
    return w->findChild<QComboBox *>(name)->currentText();
}

// Sends Shift+F2 to the focused widget if it is inside the window, otherwise to the window, so the
// save also works before an input has taken the focus.
void save(QWidget *w)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_F2, Qt::ShiftModifier);
}

// Starts each case with HR as the only country; a case that needs others adds them itself.
class PartnerEditorFormTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        // The base may have skipped or failed, which leaves only its own SetUp, so the tables
        // below must not be touched then.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeLedger({"TABLE107", "TABLE118", "TABLE131", "TABLE137", "TABLE138", "TABLE167"});
        run(u"DELETE FROM DZEM"_s);
        run(u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ) VALUES ('HR', 'Hrvatska')"_s);
        // The entries must be registered before a case calls one by name.
        installPartnerEntries();
        reopen();
    }

    void reopen()
    {
        ASSERT_TRUE(m_list.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s, {},
                                core::LockType::Optimistic));
        // Edit and copy act on the current row, which is the partner with the lowest code after
        // each reopen.
        m_list.moveFirst();
    }

    // Returns what the registry answers, which the cases check, so that an unknown entry does not
    // pass unnoticed.
    bool call(const QString &entry)
    {
        return core::EntryRegistry::instance().call(
            {u"mp_e_part1."_s + entry, {QVariant::fromValue(&m_list)}});
    }

    // A partner stored through the editor, so every field holds what the editor writes.
    void addThroughEditor(const QString &code, const QString &name)
    {
        // The OIB is the placeholder the validation accepts; code and name are the only other
        // inputs filled. The list is not reopened here, so a caller that edits the partner does
        // that itself.
        const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
            fill(w, u"tdbt_part_sif"_s, code);
            fill(w, u"tdbt_part_naz"_s, name);
            fill(w, u"tdbt_part_oib"_s, u"00000000001"_s);
            save(w);
        });
        EXPECT_TRUE(call(u"Stavka_Add"_s));
        EXPECT_TRUE(editor.done());
    }

    // Reads the whole row by column name, so two states of a partner can be compared at once.
    // Names are put in upper case, whichever way the engine reports them. A null and an empty text
    // both become an empty string and cannot be told apart here.
    QMap<QString, QString> partnerRow(const QString &code)
    {
        QMap<QString, QString> row;
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT * FROM PART WHERE PART_SIF = ?"_s);
        q.addBindValue(code);
        EXPECT_TRUE(q.exec() && q.next()) << code.toStdString();
        for (int i = 0; i < q.record().count(); ++i)
            row[q.record().fieldName(i).toUpper()] = q.value(i).toString();
        return row;
    }

    // Without a row, value(0) is an empty text and the count comes out as 0.
    int rowCount(const QString &sql) { return rows(sql).value(0).toInt(); }

    // The editor gets its address, so it has to outlive each editor a case opens.
    core::Recordset m_list;
};

// Fills only a few inputs and reads back what the save adds on its own.
TEST_P(PartnerEditorFormTest, a_new_partner_takes_hr_and_its_own_address_as_delivery_001)
{
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Dodavanje partnera..."_s);
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_part_sif"_s)->text(), u"0001"_s);
        // The focus may only arrive once the event loop has run, so it is waited for instead of
        // read once.
        EXPECT_TRUE(test::waitUntil([w] {
            return QApplication::focusWidget() == w->findChild<QLineEdit *>(u"tdbt_part_naz"_s);
        })) << "a proposed code sends the user on to the name";
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_part_webpas"_s)->echoMode(),
                  QLineEdit::Password);
        fill(w, u"tdbt_part_naz"_s, u"Alfa d.o.o."_s);
        fill(w, u"tdbt_part_uli"_s, u"Ilica 1"_s);
        fill(w, u"tdbt_part_drz"_s, u"HRV"_s);
        fill(w, u"tdbt_part_oib"_s, u"12345678903"_s);
        save(w);
    });
    EXPECT_TRUE(call(u"Stavka_Add"_s));
    EXPECT_TRUE(editor.done());
    // A clean save says nothing; when it does, the prompts are printed with the failure.
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
    const QMap<QString, QString> row = partnerRow(u"0001"_s);
    // HRV was typed, and the two-letter code is what gets stored.
    EXPECT_EQ(row[u"PART_DRZ"_s], u"HR"_s);
    EXPECT_EQ(row[u"PART_USR"_s], u"ana"_s);
    EXPECT_EQ(row[u"PART_TIMESTAMP"_s].size(), 14);
    EXPECT_EQ(row[u"PART_VRN"_s], u"1"_s) << "no VAT status chosen stores R1";
    // No delivery address was entered, so the partner's own name, street and country make up
    // address 001.
    EXPECT_EQ(rows(u"SELECT DAOT_PAR, DAOT_SIF, DAOT_NAZ, DAOT_ULI, DAOT_DRZ FROM DAOT"_s),
              QStringList{u"0001|001|Alfa d.o.o.|Ilica 1|HR"_s});
}

// The country's list opens on the country the input holds, with the rows in the focus: Enter
// takes it back, and the editor moves on.
TEST_P(PartnerEditorFormTest, the_country_list_opens_on_the_inputs_country_and_enter_takes_it)
{
    // With these four, HR stands between DE and SI in code order. A list that simply opened on its
    // first or last row would show AT or SI and fail.
    for (const auto &[code, name] : {std::pair{u"AT"_s, u"Austrija"_s},
                                     {u"BA"_s, u"BiH"_s},
                                     {u"DE"_s, u"Njemačka"_s},
                                     {u"SI"_s, u"Slovenija"_s}})
        run(u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ) VALUES (?, ?)"_s, {code, name});
    QString opened;
    bool picked = false;
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        // The country can only take the focus in an active window, and the check at the end needs
        // it to have had the focus first.
        QApplication::setActiveWindow(w);
        auto *country = w->findChild<QLineEdit *>(u"tdbt_part_drz"_s);
        country->setText(u"HR"_s);
        country->setFocus();
        ASSERT_TRUE(test::waitUntil([country] { return country->hasFocus(); }));
        // Set up inside the editor's lambda, since the picker opens while the editor is running.
        const ModalDriver picker(u"sy_brsif"_s, [&](QWidget *p) {
            auto *list = static_cast<pickers::sy_brsif *>(p);
            QTableView *rows = list->grid()->view();
            ASSERT_TRUE(test::waitUntil([rows] { return rows->hasFocus(); }));
            opened = list->recordset().text(u"DZEM_OZN"_s);
            // The marked line of the grid and the current record must agree, or Enter would take
            // another country than the one shown.
            EXPECT_EQ(rows->currentIndex().row(), list->recordset().currentViewRow());
            // Goes to whatever has the focus and not to the grid by name, so it only works if the
            // rows really hold the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Kept in a variable while the picker still exists, and checked once both windows are
            // closed.
            picked = list->picked();
        });
        // F4 is used because the input is filled: Enter would move on to the next input and open
        // no list.
        QTest::keyClick(country, Qt::Key_F4);
        EXPECT_TRUE(picker.done());
        EXPECT_EQ(country->text(), u"HR"_s);
        EXPECT_TRUE(test::waitUntil([country] { return !country->hasFocus(); }))
            << "the Enter that follows a pick moves on from the country";
        // Closes the editor without a save, so this case stores no partner.
        static_cast<QDialog *>(w)->reject();
    });
    EXPECT_TRUE(call(u"Stavka_Add"_s));
    EXPECT_TRUE(editor.done());
    EXPECT_EQ(opened, u"HR"_s);
    EXPECT_TRUE(picked);
}

TEST_P(PartnerEditorFormTest, a_new_partner_takes_the_kind_the_open_list_filters_on)
{
    // The partner list's kind filter, as the list window holds it.
    QWidget list;
    // Nothing passed to the entry refers to this window, so the editor can only find it and its
    // filter by these object names.
    list.setObjectName(u"mp_e_part0"_s);
    auto *filter = new QComboBox(&list);
    filter->setObjectName(u"cbox_krit_vrs"_s);
    filter->addItems({u"<Svi>"_s, u"1 - Kupci"_s, u"2 - Dobavljači"_s});
    // Opens a fresh editor for one position of the filter and returns the kind it starts with.
    // Escape leaves the tables as they were, so the calls do not affect each other.
    const auto kindShown = [&](int filterPosition) {
        filter->setCurrentIndex(filterPosition);
        QString kind;
        const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
            kind = comboText(w, u"cbox_part_vrs"_s);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_TRUE(call(u"Stavka_Add"_s));
        EXPECT_TRUE(editor.done());
        return kind;
    };
    // Position 2 is the suppliers' item. The texts of the filter and of the editor differ, so it
    // is the kind that is carried over and not the words.
    EXPECT_EQ(kindShown(2), u"2 - Dobavljač"_s);
    EXPECT_EQ(kindShown(-1), u"0 - Kupac i dobavljač"_s)
        << "a filter without a choice is its first";
}

// In the first half a row of valid values must come through a save untouched, apart from three
// columns. In the second half values outside the lists are saved and take their replacements.
TEST_P(PartnerEditorFormTest, a_stored_partner_saved_unchanged_keeps_its_row_and_odd_values_settle)
{
    addThroughEditor(u"P1"_s, u"Prvi"_s);
    // Written by SQL, so the row also holds values the editor did not put there. An old user and a
    // one-character timestamp make it visible that the save renews both.
    run(u"UPDATE PART SET PART_PSDUG = 10, PART_SDPOT = 20, PART_CHID_OLDSIF = 'X1', "
        "PART_ZR2 = 'z', PART_USR = 'ivo', PART_TIMESTAMP = '1', PART_RACDUGTIP = '2', "
        "PART_BUGO = ?"_s,
        {packContractNumbers({u"UG-1"_s, u"A|B"_s})});
    const QMap<QString, QString> before = partnerRow(u"P1"_s);
    EXPECT_EQ(before[u"PART_DRZ"_s], u"HR"_s) << "an empty country is stored as HR";
    // The list was opened before the partner existed, so it is read again to have a row to edit.
    reopen();
    // Runs the given checks in the editor and then saves without a change, so each difference in
    // the row comes from the save itself.
    const auto edit = [&](const std::function<void(QWidget *)> &check) {
        const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"Ispravak partnera..."_s);
            EXPECT_FALSE(w->findChild<QLineEdit *>(u"tdbt_part_sif"_s)->isEnabled());
            check(w);
            save(w);
        });
        EXPECT_TRUE(call(u"Stavka_Edit"_s));
        EXPECT_TRUE(editor.done());
    };
    edit([](QWidget *w) {
        // The packed field is shown in two inputs: the number without its padding, and the further
        // numbers without the bar in front of them.
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_part_bugo"_s)->text(), u"UG-1"_s);
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_part_bugo_add"_s)->text(), u"A|B"_s);
        EXPECT_EQ(comboText(w, u"cbox_part_racdugtip"_s), u"2 - Otvoreni dug"_s);
    });
    QMap<QString, QString> after = partnerRow(u"P1"_s);
    // The save empties this column even though it held a value.
    EXPECT_EQ(after[u"PART_ZR2"_s], QString());
    EXPECT_EQ(after[u"PART_USR"_s], u"ana"_s);
    EXPECT_EQ(after[u"PART_TIMESTAMP"_s].size(), 14);
    QMap<QString, QString> expected = before;
    // The save is meant to change these three, so they are taken out of both rows. What remains
    // must match column by column, including those without an input of their own.
    for (const QString &changed : {u"PART_ZR2"_s, u"PART_USR"_s, u"PART_TIMESTAMP"_s}) {
        after.remove(changed);
        expected.remove(changed);
    }
    EXPECT_EQ(after, expected);

    // Values that have no item: 0 as the rebate system, X as the web type and Q as the status. The
    // contract number stands without further ones.
    run(u"UPDATE PART SET PART_RSUSTAV = 0, PART_WEBTIP = 'X', PART_ISTA = 'Q', "
        "PART_OTPAD_PARSTR = 0, PART_BUGO = 'UG-1'"_s);
    reopen();
    edit([](QWidget *w) {
        EXPECT_EQ(comboText(w, u"cbox_part_rsustav"_s), u"1 - sustav rabatne stope"_s);
        EXPECT_EQ(w->findChild<QComboBox *>(u"cbox_part_webtip"_s)->currentIndex(), -1);
        EXPECT_EQ(comboText(w, u"cbox_part_pfo"_s), u"1 - Pravna osoba"_s);
        EXPECT_TRUE(w->findChild<QLineEdit *>(u"tdbt_part_bugo_add"_s)->text().isEmpty());
    });
    // The 0 has become 1 in both number columns, X and Q have become empty, and UG-1 was not
    // padded. The 2 is left from the first half and shows that a listed value stays.
    EXPECT_EQ(rows(u"SELECT PART_RSUSTAV, PART_WEBTIP, PART_ISTA, PART_OTPAD_PARSTR, PART_BUGO, "
                   "PART_RACDUGTIP FROM PART"_s),
              QStringList{u"1|||1|UG-1|2"_s});
}

// A copy brings accounts and addresses along as new rows of the new partner, while vehicles stay
// with the source.
TEST_P(PartnerEditorFormTest, a_copy_stores_the_sources_rows_again_and_starts_without_its_vehicles)
{
    addThroughEditor(u"P1"_s, u"Prvi"_s);
    // Storing P1 made its own address 001, so that row goes first and Skladište below is the only
    // address to copy.
    run(u"DELETE FROM DAOT"_s);
    for (const char *bank : {"A", "B"})
        run(u"INSERT INTO DZRN (DZRN_PAR, DZRN_BAN) VALUES ('P1', ?)"_s,
            {QString::fromLatin1(bank)});
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF, DAOT_NAZ) VALUES ('P1', '001', 'Skladište')"_s);
    run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_NAZ, DVPS_PAR) VALUES ('ZG-1', 'Škoda', 'P1')"_s);
    reopen();
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        auto *form = qobject_cast<mp_e_part1 *>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(w->windowTitle(), u"Dodavanje partnera..."_s);
        // The source's accounts are in the work set before the save, which is how they reach the
        // new partner.
        EXPECT_EQ(form->accountWorkSet()->recordCount(), 2);
        EXPECT_EQ(form->vehicleSet(), nullptr) << "a copy shows no stored vehicles";
        fill(w, u"tdbt_part_sif"_s, u"P2"_s);
        save(w);
    });
    EXPECT_TRUE(call(u"Stavka_Clone"_s));
    EXPECT_TRUE(editor.done());
    // Both partners must have their rows afterwards: if the save moved rows instead of adding
    // them, P1 would have none.
    EXPECT_EQ(rows(u"SELECT DZRN_PAR, DZRN_BAN FROM DZRN ORDER BY DZRN_PAR, DZRN_BAN"_s),
              (QStringList{u"P1|A"_s, u"P1|B"_s, u"P2|A"_s, u"P2|B"_s}));
    EXPECT_EQ(rows(u"SELECT DAOT_PAR, DAOT_NAZ FROM DAOT ORDER BY DAOT_PAR"_s),
              (QStringList{u"P1|Skladište"_s, u"P2|Skladište"_s}));
    // Still one vehicle in the whole table, so none was copied at the save either.
    EXPECT_EQ(rowCount(u"SELECT COUNT(*) FROM DVPS"_s), 1);
}

TEST_P(PartnerEditorFormTest, add_new_returns_the_stored_code_or_nothing)
{
    const auto addNew = [&](const std::function<void(QWidget *)> &action) {
        const ModalDriver editor(u"mp_e_part1"_s, action);
        // The arguments go by position, so the empty ones have to stay as placeholders. The
        // partner's name and address come first, the delivery address after the OIB, and the last
        // value, 7, ends up in PART_WEBID.
        const QVariant code = core::EntryRegistry::instance().callForResult(
            {u"mp_e_part1.Stavka_AddNew"_s,
             {QVariant::fromValue(&m_list), u"Beta"_s, QString(), u"Vukovarska 2"_s, u"HR"_s,
              u"10000"_s, u"Zagreb"_s, u"00000000001"_s, QString(), QString(), u"Dostava"_s,
              QString(), u"Savska 3"_s, u"HR"_s, u"10000"_s, u"Zagreb"_s, 7}});
        EXPECT_TRUE(editor.done());
        return code.toString();
    };
    // Escape ends the editor without a stored partner, and the caller sees that as an empty code.
    EXPECT_EQ(addNew([](QWidget *w) {
                  EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_part_naz"_s)->text(), u"Beta"_s);
                  QTest::keyClick(w, Qt::Key_Escape);
              }),
              QString());
    EXPECT_EQ(rowCount(u"SELECT COUNT(*) FROM PART"_s), 0);
    EXPECT_EQ(addNew([](QWidget *w) { save(w); }), u"0001"_s);
    // A delivery address was passed in, so 001 holds that one and not a copy of the partner's own
    // name and street.
    EXPECT_EQ(rows(u"SELECT DAOT_SIF, DAOT_NAZ, DAOT_ULI FROM DAOT"_s),
              QStringList{u"001|Dostava|Savska 3"_s});
    EXPECT_EQ(rows(u"SELECT PART_WEBID FROM PART"_s), QStringList{u"7"_s});
}

TEST_P(PartnerEditorFormTest, a_store_the_database_refuses_writes_nothing_and_keeps_the_editor_open)
{
    // The bank account is written before the delivery address fails: the whole save has to
    // be undone, and the caller learns of no stored code.
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        auto *form = qobject_cast<mp_e_part1 *>(w);
        ASSERT_NE(form, nullptr);
        core::Recordset *accounts = form->accountWorkSet();
        ASSERT_NE(accounts, nullptr);
        // Puts a row straight into the work set, as the bank dialog would, so that the save has an
        // account to write before it gets to the address.
        ASSERT_TRUE(accounts->addNew());
        ASSERT_TRUE(accounts->setValue(u"DZRN_BAN"_s, u"ZABA"_s));
        ASSERT_TRUE(accounts->update());
        QSqlQuery drop(db().Connection());
        // Dropped while the editor is open: opening still finds the table, and only the save runs
        // into its absence.
        EXPECT_TRUE(drop.exec(u"DROP TABLE DAOT"_s)) << drop.lastError().text().toStdString();
        // The validation must pass, otherwise the save would stop before it reached the database
        // and the case would prove nothing.
        fill(w, u"tdbt_part_oib"_s, u"00000000001"_s);
        save(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(prompts().size(), 1) << "the refused store is shown";
        // The editor is still open after the refusal, and the entry call waits until it is closed.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    const QVariant code = core::EntryRegistry::instance().callForResult(
        {u"mp_e_part1.Stavka_AddNew"_s, {QVariant::fromValue(&m_list), u"Alfa"_s}});
    EXPECT_TRUE(editor.done());
    EXPECT_EQ(code.toString(), QString());
    // The partner and the account must both be missing. Either one alone would mean the save was
    // only partly undone.
    EXPECT_EQ(rowCount(u"SELECT COUNT(*) FROM PART"_s), 0);
    EXPECT_EQ(rowCount(u"SELECT COUNT(*) FROM DZRN"_s), 0) << "the written account is undone";
}

// The country list's page on the disk is damaged: the country check's statement fails on a
// table and columns that are there. The save says the database could not be read, never that
// the country is unknown, and stores nothing; the database's own words go to the error log.
TEST_P(PartnerEditorFormTest, a_country_check_whose_statement_fails_says_the_database_was_not_read)
{
    // The case overwrites pages in a database file, which a server engine does not offer to the
    // test.
    if (server())
        GTEST_SKIP() << "a damaged page of the company file";
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        fill(w, u"tdbt_part_naz"_s, u"Alfa d.o.o."_s);
        fill(w, u"tdbt_part_drz"_s, u"HR"_s);
        fill(w, u"tdbt_part_oib"_s, u"12345678903"_s);
        // Every page in the file itself, then the country list's own pages (its table's and
        // its indexes') overwritten there.
        QSqlQuery q(db().Connection());
        // In write-ahead mode recent pages live in a separate log, and SQLite reads them from
        // there first. The checkpoint moves them into the file and empties the log, so the bytes
        // overwritten below are the ones that will be read.
        ASSERT_TRUE(q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) && q.next());
        // The first column of the answer is 1 when another user of the database blocked the
        // checkpoint.
        ASSERT_EQ(q.value(0).toInt(), 0) << "the checkpoint ran whole";
        ASSERT_TRUE(q.exec(u"PRAGMA page_size"_s) && q.next());
        const qint64 pageSize = q.value(0).toLongLong();
        // tbl_name is DZEM for the table and for its indexes, so whichever of them the country
        // check uses is hit. Entries without pages of their own have no root page above 0.
        ASSERT_TRUE(q.exec(u"SELECT rootpage FROM sqlite_master WHERE tbl_name = 'DZEM' AND "
                           u"rootpage > 0"_s));
        QList<qint64> pages;
        while (q.next())
            pages << q.value(0).toLongLong();
        // Ends the read, so that this statement holds no lock while the file is changed and the
        // second connection writes.
        q.finish();
        ASSERT_FALSE(pages.isEmpty());
        {
            // The block closes the file, and so writes out its buffer, before another connection
            // uses it.
            QFile file(db().databaseFilePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            for (const qint64 page : std::as_const(pages)) {
                // SQLite counts pages from 1, so with a page size of 4096 page 3 starts at byte
                // 8192.
                ASSERT_TRUE(file.seek((page - 1) * pageSize));
                ASSERT_EQ(file.write(QByteArray(pageSize, '\xff')), pageSize);
            }
        }
        // Another workstation's write makes the editor's connection read its pages anew.
        core::SyLibClsDataBase other;
        ASSERT_TRUE(openSecondConnection(other));
        QSqlQuery write(other.Connection());
        // Creating a table changes the schema as well, which no connection can miss at its next
        // statement.
        ASSERT_TRUE(write.exec(u"CREATE TABLE ZZDRUGI (A INTEGER)"_s))
            << write.lastError().text().toStdString();
        write.finish();
        // Closed before the save, so the second connection cannot hold a lock that makes the save
        // fail for another reason.
        other.Connection_Close();

        save(w);
        EXPECT_TRUE(w->isVisible());
        // Exactly one message: neither the text for an unknown country nor a second one may
        // appear.
        EXPECT_EQ(prompts(), QStringList{codelists::CodeCheckReadFailedText});
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(call(u"Stavka_Add"_s));
    EXPECT_TRUE(editor.done());
    EXPECT_EQ(rowCount(u"SELECT COUNT(*) FROM PART"_s), 0);
    const QByteArray log = test::readFileBytes(services().services().ErrorLog->LogFile());
    // SQLite's text for a damaged file contains this word, so the log has the real cause that the
    // prompt leaves out.
    EXPECT_TRUE(log.contains("malformed")) << log.toStdString();
}

TEST_P(PartnerEditorFormTest, the_web_button_hands_its_address_with_a_scheme_and_shows_a_failure)
{
    QStringList opened;
    bool opens = true;
    // Replaces the desktop's opener, so no browser starts. The targets are noted, and the returned
    // flag decides whether the click counts as opened.
    common::setDesktopOpener([&](const QString &target) {
        opened << target;
        return opens;
    });
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        fill(w, u"tdbt_part_www"_s, u"www.a.hr"_s);
        w->findChild<QPushButton *>(u"cmd_www"_s)->click();
        // From here on the opener reports a failure, so the web address succeeds and the mail
        // address does not.
        opens = false;
        fill(w, u"tdbt_part_ema"_s, u"a@b.hr"_s);
        w->findChild<QPushButton *>(u"cmd_email"_s)->click();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(call(u"Stavka_Add"_s));
    // The opener refers to local variables, so it is taken out before they end and before the
    // ASSERT below can leave the test.
    common::setDesktopOpener({});
    EXPECT_EQ(opened, (QStringList{u"http://www.a.hr"_s, u"mailto:a@b.hr"_s}));
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().at(0).startsWith(u"Greška kod otvaranja 'mailto:a@b.hr'."_s));
}

TEST_P(PartnerEditorFormTest, groups_have_captions_and_vehicles_sort_by_a_click_on_a_heading)
{
    addThroughEditor(u"P1"_s, u"Prvi"_s);
    // The first two letters serve as the key. The text is decoded before it is cut, because Š
    // takes two bytes in UTF-8 and cutting the bytes would split other letters off.
    for (const char *make : {"Opel", "Audi", "Škoda"})
        run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_NAZ, DVPS_PAR) VALUES (?, ?, 'P1')"_s,
            {QString::fromUtf8(make).left(2), QString::fromUtf8(make)});
    reopen();
    const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
        auto *form = qobject_cast<mp_e_part1 *>(w);
        ASSERT_NE(form, nullptr);
        QStringList captions;
        // Captions are told from ordinary labels by their text colour alone, so a caption in
        // another colour would be missing from the list.
        for (const QLabel *label : w->findChildren<QLabel *>())
            if (label->palette().color(QPalette::WindowText) == QColor(128, 128, 255))
                captions << label->text();
        // The children come in the order they were created, so both lists are compared sorted.
        captions.sort();
        EXPECT_EQ(captions, (QStringList{u"Adresa"_s, u"Direktor"_s, u"Fizička osoba"_s, u"Grupa"_s,
                                         u"Internet"_s, u"Komercijala"_s, u"Kreditni limit"_s,
                                         u"Ostalo"_s, u"Pravna osoba"_s, u"Računi:"_s,
                                         u"Računovodstvo"_s, u"Registracija"_s, u"Rejting"_s,
                                         u"Skladište"_s, u"Status"_s, u"Telefoni"_s, u"Ugovor"_s}));
        EXPECT_EQ(w->findChild<QPushButton *>(u"cmdb_part_pdvid"_s)->property("tag"),
                  QVariant(u"vies-provjera"_s));
        // A name input takes no more than the name field holds: a longer paste is refused and
        // said so, a key beyond the width is refused, and blanks around the name, which the
        // save trims, count for nothing.
        const int nameWidth = m_list.field(m_list.fieldIndex(u"PART_NAZ"_s)).definedSize;
        EXPECT_GT(nameWidth, 0);
        auto *name = w->findChild<QLineEdit *>(u"tdbt_part_naz"_s);
        const QString oldName = name->text();
        // Only the messages added from here on are counted.
        const qsizetype told = prompts().size();
        name->setText(QString(nameWidth - 1, u'A'));
        // One place is free and three letters come, so the whole insert is refused and not cut to
        // the one that would fit.
        name->insert(u"BCD"_s);
        EXPECT_EQ(name->text(), QString(nameWidth - 1, u'A'));
        ASSERT_EQ(prompts().size(), told + 1);
        EXPECT_EQ(prompts().last(),
                  u"Upisani tekst je predug: polje prima najviše %1 znakova."_s.arg(nameWidth));
        // B fills the last place. C is one beyond it and is dropped without a message, unlike the
        // longer paste, so the count stays the same.
        name->insert(u"B"_s);
        name->insert(u"C"_s);
        EXPECT_EQ(name->text(), QString(nameWidth - 1, u'A') + u"B"_s);
        EXPECT_EQ(prompts().size(), told + 1);
        name->clear();
        // Three blanks more than the field holds, yet accepted, because the name without them is
        // exactly as long as the field.
        name->insert(u"  "_s + QString(nameWidth, u'A') + u" "_s);
        EXPECT_EQ(name->text(), u"  "_s + QString(nameWidth, u'A') + u" "_s);
        name->setText(oldName);
        // The vehicles' page is brought to the front, so that the grid's heading is shown and can
        // take mouse clicks.
        form->tabs()->setCurrentWidget(w->findChild<QWidget *>(u"tab_vozila"_s));
        auto *grid = w->findChild<common::DataGrid *>(u"TDBGrid_Vozila"_s);
        ASSERT_NE(grid, nullptr);
        QHeaderView *header = grid->view()->horizontalHeader();
        // Walks the form's own recordset and not the grid's lines, so it shows the order the
        // records are really in. It leaves the set behind its last row.
        const auto makes = [form] {
            QStringList seen;
            core::Recordset *set = form->vehicleSet();
            for (set->moveFirst(); !set->isEOF(); set->moveNext())
                seen << set->text(u"DVPS_NAZ"_s);
            return seen;
        };
        // A point five pixels inside the second column, at half the height of the heading. Mouse
        // events of a scrolling view go to its viewport, so the click is sent there.
        const QPoint onMake(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onMake);
        EXPECT_EQ(makes(), (QStringList{u"Audi"_s, u"Opel"_s, u"Škoda"_s}));
        // A second click on the same heading turns the order round; Škoda sorts after Opel in both
        // directions.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onMake);
        EXPECT_EQ(makes(), (QStringList{u"Škoda"_s, u"Opel"_s, u"Audi"_s}));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(call(u"Stavka_Edit"_s));
    EXPECT_TRUE(editor.done());
}

// The subject window asked about a stored partner by its code alone finds its name and OIB.
TEST_P(PartnerEditorFormTest, the_subject_window_finds_a_partner_by_its_code)
{
    addThroughEditor(u"P1"_s, u"Prvi d.o.o."_s);
    // Name and OIB are handed over empty, so what the inputs show afterwards must have been read
    // from the stored partner.
    sy_eracun_getsubjectinformation form(u"MOJERACUN"_s, {u"P1"_s, QString(), QString()});
    // Called by hand, as the window is not shown here; the inputs are read only after it.
    form.LoadIntermediarySettings();
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_subjectname"_s)->text(), u"Prvi d.o.o."_s);
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_subjectvatid"_s)->text(), u"00000000001"_s);
}

ZORVU_ENGINE_TESTS(PartnerEditorFormTest);

} // namespace
