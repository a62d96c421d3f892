/*
 * Checks the drive register, its modal editor and its note dialog against a real LOCC2025 table.
 * Rows are inserted directly, then openRegister() runs the list statement and hands the resulting
 * recordset to the form; drives added later need a newly opened register to be seen. Buttons and
 * keys on the form open modal dialogs, which callbacks fill in and close, and the outcome is read
 * back from the table, the prompts and the error log. LOCC_STA carries the lock state between
 * steps: 1 is locked.
 */
#include "travelfixture.h"

#include <travel/engine/locco.h>
#include <travel/forms/locc_e_lv0.h>
#include <travel/forms/locc_e_lv1.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>
#include <common/forms/timeinput.h>

#include <core/engine/sylibclsmsg.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;

namespace {

using Fields = QList<std::pair<QString, QVariant>>;

// A time of day is held as a full date and time on 30.12.1899, the zero day of OLE automation
// dates, so 22:00 is written as that day at 22:00.
QVariant timeOfDay(int hour, int minute = 0)
{
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

// Number and time inputs are found as line edits too, so callers compare the displayed text, such
// as "1,98" with a decimal comma. A missing field fails the test but returns an empty string, so
// the remaining checks still run.
QString text(QWidget *w, const char16_t *name)
{
    auto *edit = w->findChild<QLineEdit *>(QString::fromUtf16(name));
    EXPECT_NE(edit, nullptr) << QString::fromUtf16(name).toStdString();
    return edit ? edit->text() : QString();
}

// The field must exist in w. Setting text from code involves no key press or focus change, so the
// recalculations checked after it have to follow from the change of text itself.
void setText(QWidget *w, const char16_t *name, const QString &value)
{
    w->findChild<QLineEdit *>(QString::fromUtf16(name))->setText(value);
}

class LoccoRegister : public test::TravelRegisterTest
{
protected:
    // The extra fields arrive by value, so prepending alters this call's own copy. Prepending in
    // reverse leaves employee, vehicle and date in front of the extras.
    void insertDrive(int employee, const QString &vehicle, const QDate &date, Fields more = {})
    {
        more.prepend({u"LOCC_DAT"_s, QDateTime(date, QTime(0, 0))});
        more.prepend({u"LOCC_VPS"_s, vehicle});
        more.prepend({u"LOCC_ZAP"_s, employee});
        insert(u"LOCC2025"_s, more);
    }

    // The form is built on a reference to the recordset, which the caller does not own; the caller
    // owns just the form.
    std::unique_ptr<locc_e_lv0> openRegister()
    {
        core::Recordset &list = openList(LoccoListStatement(Year));
        auto form = std::make_unique<locc_e_lv0>(list);
        show(form.get());
        return form;
    }

    // The driver has to exist before the click, because the click does not return while the modal
    // editor is open. For the same reason each inspect callback must end the dialog, either with
    // close() or with a successful Pohrani().
    void withEditor(locc_e_lv0 &form, const QString &button,
                    const std::function<void(QWidget *)> &inspect)
    {
        test::ModalDriver driver(u"locc_e_lv1"_s, inspect);
        form.findChild<QPushButton *>(button)->click();
        EXPECT_TRUE(driver.done());
    }
};

TEST_P(LoccoRegister, a_new_drive_continues_from_the_vehicles_latest_drive)
{
    auto form = openRegister();
    form->findChild<QComboBox *>(u"cbox_filter_vps"_s)->setCurrentIndex(1); // ZG-1
    // With no earlier drive for ZG-1 there is nothing to continue from: the vehicle comes from the
    // filter, the start odometer is 0, and route and time stay empty.
    withEditor(*form, u"cmdb_sta_add"_s, [](QWidget *w) {
        EXPECT_EQ(text(w, u"tdbt_locc_vps"), u"ZG-1"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_pkm"), u"0"_s);
        EXPECT_EQ(text(w, u"tdbt_locc_rel"), QString());
        EXPECT_EQ(text(w, u"tdbv_locc_vod"), QString());
        w->close();
    });
    insertDrive(7, u"ZG-1"_s, QDate(2025, 3, 1),
                {{u"LOCC_REL"_s, u"grad"_s},
                 {u"LOCC_VOD"_s, timeOfDay(8)},
                 {u"LOCC_VDO"_s, timeOfDay(10, 30)},
                 {u"LOCC_BRS"_s, 2.5},
                 {u"LOCC_PKM"_s, 11000},
                 {u"LOCC_ZKM"_s, 11500},
                 {u"LOCC_UKM"_s, 500},
                 {u"LOCC_VCG"_s, 0.3}});
    // This is the later of the two drives, so its values, not those of 1 March, are expected in
    // the new entry. The apostrophe in the route must survive the copy.
    insertDrive(7, u"ZG-1"_s, QDate(2025, 3, 4),
                {{u"LOCC_REL"_s, u"O'Brien"_s},
                 {u"LOCC_VOD"_s, timeOfDay(22)},
                 {u"LOCC_VDO"_s, timeOfDay(23, 59)},
                 {u"LOCC_BRS"_s, 1.98333f},
                 {u"LOCC_PKM"_s, 11963},
                 {u"LOCC_ZKM"_s, 12000},
                 {u"LOCC_UKM"_s, 37},
                 {u"LOCC_VCG"_s, 0.5}});
    // The rows were written past the form, so the register is closed and its list opened again
    // before they are expected.
    form.reset();
    form = openRegister();
    form->findChild<QComboBox *>(u"cbox_filter_vps"_s)->setCurrentIndex(1);
    withEditor(*form, u"cmdb_sta_add"_s, [this](QWidget *w) {
        EXPECT_EQ(text(w, u"tdbt_locc_rel"), u"O'Brien"_s);
        EXPECT_EQ(text(w, u"tdbv_locc_vod"), u"22:00"_s);
        EXPECT_EQ(text(w, u"tdbv_locc_vdo"), u"23:59"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_brs"), u"1,98"_s);
        // The old end, 12000, becomes the new start. The distance of 37 is carried over, giving
        // 12000 + 37 = 12037 and 37 × 0.50 = 18.50.
        EXPECT_EQ(text(w, u"tdbn_locc_pkm"), u"12000"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_ukm"), u"37"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_zkm"), u"12037"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_izn"), u"18,50"_s);
        // The end odometer below the start gives negative kilometres and amount.
        setText(w, u"tdbn_locc_zkm", u"11990"_s);
        // 11990 - 12000 = -10 and -10 × 0.50 = -5.00; neither is clamped to zero.
        EXPECT_EQ(text(w, u"tdbn_locc_ukm"), u"-10"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_izn"), u"-5,00"_s);
        // Setting the distance back to 37 also moves the end odometer back to 12037, the value
        // expected in the saved row.
        setText(w, u"tdbn_locc_ukm", u"37"_s);
        // Choosing a time from the half-hour list counts the hours.
        auto *list = w->findChild<QComboBox *>(u"cbox_locc_vod"_s);
        list->setCurrentText(u"23:00"_s);
        // QComboBox emits activated for a user's choice, not for setCurrentText, so the signal is
        // raised by hand. From 23:00 to 23:59 is 59 minutes, 59 / 60 = 0.98 hours.
        Q_EMIT list->activated(list->currentIndex());
        EXPECT_EQ(text(w, u"tdbv_locc_vod"), u"23:00"_s);
        EXPECT_EQ(text(w, u"tdbn_locc_brs"), u"0,98"_s);
        // Restores 22:00, so that the saved hours are again 119 / 60 = 1.98333.
        list->setCurrentText(u"22:00"_s);
        Q_EMIT list->activated(list->currentIndex());
        w->findChild<common::DateInput *>(u"tdbd_locc_dat"_s)->setDate(QDate(2025, 3, 5));
        setText(w, u"tdbt_locc_rel", QString());
        // An empty route stops the save with a prompt and leaves the editor open, so the same
        // dialog can be corrected and saved.
        EXPECT_FALSE(static_cast<locc_e_lv1 *>(w)->Pohrani());
        EXPECT_EQ(prompts().value(0), u"Relacija mora biti unešena!"_s);
        setText(w, u"tdbt_locc_rel", u"grad"_s);
        EXPECT_TRUE(static_cast<locc_e_lv1 *>(w)->Pohrani()) << prompts().join(u'|').toStdString();
    });
    core::Recordset saved;
    // Descending AUTOID puts the row just saved ahead of the two seeded ones.
    ASSERT_TRUE(saved.open(db(), u"SELECT * FROM LOCC2025 ORDER BY AUTOID DESC"_s));
    saved.moveFirst();
    EXPECT_EQ(saved.value(u"LOCC_ZAP"_s).toInt(), 7);
    EXPECT_EQ(saved.value(u"LOCC_ZKM"_s).toFloat(), 12037.0f);
    EXPECT_EQ(saved.money(u"LOCC_IZN"_s).toPlain(2), u"18.50"_s);
    // The field shows 1,98 but the stored value keeps more places; the tolerance would reject a
    // saved 1.98.
    EXPECT_NEAR(saved.value(u"LOCC_BRS"_s).toDouble(), 1.98333, 1e-5);
    EXPECT_EQ(saved.text(u"LOCC_USR"_s), u"ana"_s);
    EXPECT_EQ(saved.value(u"LOCC_STA"_s).toInt(), 0);
}

TEST_P(LoccoRegister, the_employee_filter_reads_the_whole_number_and_a_failed_save_stays_open)
{
    insertDrive(1234, u"ZG-2"_s, QDate(2025, 2, 1), {{u"LOCC_REL"_s, u"grad"_s}});
    insertDrive(7, u"ZG-1"_s, QDate(2025, 2, 2), {{u"LOCC_REL"_s, u"grad"_s}});
    auto form = openRegister();
    // The number in front of the dash must be read whole: taking 1 from "1234" would find no
    // drive. The filter lists the surname first, while the editor shows the first name first.
    form->findChild<QComboBox *>(u"cbox_filter_zap"_s)->setCurrentText(u"1234 - Šimić Marko"_s);
    EXPECT_EQ(form->list().recordCount(), 1);
    // Inserts are refused after the seeding, so the failure below comes from the database and not
    // from the editor's own checks.
    refuseInserts(u"LOCC2025"_s);
    withEditor(*form, u"cmdb_sta_add"_s, [this](QWidget *w) {
        EXPECT_EQ(text(w, u"tdbn_locc_zap"), u"1234"_s);
        EXPECT_EQ(text(w, u"tdbt_work_iip"), u"Marko Šimić"_s);
        EXPECT_EQ(text(w, u"tdbt_locc_vps"), u"ZG-2"_s);
        w->findChild<common::DateInput *>(u"tdbd_locc_dat"_s)->setDate(QDate(2025, 3, 5));
        EXPECT_FALSE(static_cast<locc_e_lv1 *>(w)->Pohrani());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(prompts().isEmpty());
        EXPECT_TRUE(errorLog().contains(u"locc_e_lv1"_s));
        // A failed save leaves the editor open, so it has to be closed here for the click to
        // return.
        w->close();
    });
    EXPECT_EQ(count(db(), u"LOCC2025"_s), 2);
}

TEST_P(LoccoRegister, a_locked_drive_refuses_edit_and_delete_but_takes_a_note)
{
    insertDrive(7, u"ZG-1"_s, QDate(2025, 2, 2), {{u"LOCC_REL"_s, u"grad"_s}});
    auto form = openRegister();
    form->findChild<QPushButton *>(u"cmdb_isprava_lock"_s)->click();
    EXPECT_EQ(rows(u"SELECT LOCC_STA FROM LOCC2025"_s), QStringList{u"1"_s});
    const QString refusal = u"Operacija nije dozvoljena! Slog je zaključan."_s;
    // F4 and F8 ask for edit and delete. Each must give one refusal and open no dialog.
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F8})
        QTest::keyClick(form->grid()->view(), key);
    EXPECT_EQ(prompts(), (QStringList{refusal, refusal}));
    test::ModalDriver note(u"locc_e_lv9"_s, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Napomena"_s);
        // 90 characters go in and 80 are stored: the note is cut to its limit, not refused.
        setText(w, u"tdbt_locc_nap", QString(90, u'n'));
        w->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    });
    form->findChild<QPushButton *>(u"cmdb_isprava_nap"_s)->click();
    EXPECT_TRUE(note.done());
    EXPECT_EQ(rows(u"SELECT LOCC_NAP FROM LOCC2025"_s), QStringList{QString(80, u'n')});
    test::ModalDriver pageDown(u"locc_e_lv9"_s, [](QWidget *w) {
        setText(w, u"tdbt_locc_nap", u"kratko"_s);
        QTest::keyClick(w->findChild<QWidget *>(u"tdbt_locc_nap"_s), Qt::Key_PageDown);
        EXPECT_FALSE(w->isVisible()); // Page Down saved and closed the dialog
        // Closes the dialog if Page Down did not, so that a failed check cannot leave the click
        // waiting.
        if (w->isVisible())
            w->close();
    });
    form->findChild<QPushButton *>(u"cmdb_isprava_nap"_s)->click();
    EXPECT_TRUE(pageDown.done());
    EXPECT_EQ(rows(u"SELECT LOCC_NAP FROM LOCC2025"_s), QStringList{u"kratko"_s});
    EXPECT_EQ(count(db(), u"LOCC2025"_s), 1);

    // Unlocked by the administrator, it is deleted in one transaction.
    form->findChild<QPushButton *>(u"cmdb_isprava_unlock"_s)->click();
    services().services().settings.ScfgTransmod = 1;
    // The answer is queued before the click, since the confirmation is asked during it.
    services().answer({core::ResultYes});
    form->findChild<QPushButton *>(u"cmdb_sta_del"_s)->click();
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite obrisati locco vožnju?"_s);
    EXPECT_EQ(count(db(), u"LOCC2025"_s), 0);
}

TEST_P(LoccoRegister, locking_takes_the_write_right_and_unlocking_the_administrators)
{
    insertDrive(7, u"ZG-1"_s, QDate(2025, 2, 2), {{u"LOCC_REL"_s, u"grad"_s}});
    auto form = openRegister();
    core::SessionUser &user = services().services().user;
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    // The inserted row sets no LOCC_STA, so its starting value is read and compared later instead
    // of assumed; the check two lines on makes sure it is not already 1.
    const QStringList open = rows(u"SELECT LOCC_STA FROM LOCC2025"_s);
    form->findChild<QPushButton *>(u"cmdb_isprava_lock"_s)->click();
    EXPECT_EQ(rows(u"SELECT LOCC_STA FROM LOCC2025"_s), open);
    EXPECT_NE(open, QStringList{u"1"_s});
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().last().endsWith(u" nema pravo upisivanja!"_s))
        << prompts().last().toStdString();

    // Type 0 may lock although the write flag is still 0, so the flag does not bind the
    // administrator.
    user.SessionUserType = 0;
    form->findChild<QPushButton *>(u"cmdb_isprava_lock"_s)->click();
    EXPECT_EQ(rows(u"SELECT LOCC_STA FROM LOCC2025"_s), QStringList{u"1"_s});
    user.SessionUserType = 1;
    // Even with the write right, type 1 cannot unlock. The prompt count of 2 also shows that the
    // successful lock above raised no message.
    user.SessionUserCanWrite = 1;
    form->findChild<QPushButton *>(u"cmdb_isprava_unlock"_s)->click();
    EXPECT_EQ(rows(u"SELECT LOCC_STA FROM LOCC2025"_s), QStringList{u"1"_s});
    ASSERT_EQ(prompts().size(), 2);
    EXPECT_TRUE(prompts().last().endsWith(u" nema administratorska prava!"_s))
        << prompts().last().toStdString();
}

TEST_P(LoccoRegister, the_filter_row_matches_typed_text_with_a_quote)
{
    insertDrive(7, u"ZG-1"_s, QDate(2025, 2, 2), {{u"LOCC_REL"_s, u"O'Brien"_s}});
    insertDrive(7, u"ZG-1"_s, QDate(2025, 2, 3), {{u"LOCC_REL"_s, u"Obrtnička"_s}});
    auto form = openRegister();
    auto *vehicles = form->findChild<QComboBox *>(u"cbox_filter_vps"_s);
    vehicles->setCurrentIndex(1);
    EXPECT_EQ(form->list().recordCount(), 2);
    // Switching the selection off resets the vehicle combo to all and disables it; the text row of
    // the grid then does the filtering.
    form->toolAction(u"tbfilter_off"_s)->trigger();
    EXPECT_EQ(vehicles->currentText(), u"<Sve>"_s);
    EXPECT_FALSE(vehicles->isEnabled());
    // Lower-case "o'" must match "O'Brien" regardless of case and leave out "Obrtnička", which has
    // no quote. The quote must not break the filter, hence the check for no prompts.
    QTest::keyClicks(form->grid()->filterEditor(3), u"o'"_s);
    EXPECT_EQ(form->list().viewRowCount(), 1);
    EXPECT_EQ(form->list().text(u"LOCC_REL"_s), u"O'Brien"_s);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'|').toStdString();
    // Switching back drops the typed filter, so both rows return.
    form->toolAction(u"tbfilter_on"_s)->trigger();
    EXPECT_TRUE(vehicles->isEnabled());
    EXPECT_EQ(form->list().viewRowCount(), 2);
    EXPECT_EQ(form->list().text(u"LOCC_REL"_s), u"Obrtnička"_s); // the list's last drive
}

ZORVU_ENGINE_TESTS(LoccoRegister);

} // namespace
