/*
 * Tests the trip register through its real forms: the list pn_e_ppd0, the editor pn_e_ppd1 and the
 * dialog pn_e_ppd9 that makes travel orders from the listed trips. A test inserts trips for 2025,
 * opens the register on them and clicks its buttons while a driver handles the dialog that
 * appears. Results are then read from the widgets, the recorded prompts and the tables. Answers to
 * questions have to be queued before the click that asks them.
 */
#include "travelfixture.h"

#include <travel/engine/trips.h>
#include <travel/forms/pn_e_ppd0.h>
#include <travel/forms/pn_e_ppd1.h>
#include <travel/forms/pn_e_ppd9.h>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>
#include <common/forms/timeinput.h>

#include <core/engine/sylibclsmsg.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;

namespace {

using Fields = QList<std::pair<QString, QVariant>>;

// Day comes before month, as in the printed dates; the year matches the PNEP2025 and PNAL2025
// tables.
QDateTime at(int d, int m, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, m, d), QTime(hour, minute));
}

// Columns holding a time of day keep it as a date-time on 30.12.1899.
QVariant timeOfDay(int hour, int minute = 0)
{
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

class TripRegister : public test::TravelRegisterTest
{
protected:
    void insertTrip(int employee, const QDateTime &date, Fields more = {})
    {
        more.prepend({u"PNEP_DAT"_s, date});
        more.prepend({u"PNEP_ZAP"_s, employee});
        insert(u"PNEP2025"_s, more);
    }

    // The trip list as the register opens it, on the register's own form.
    std::unique_ptr<pn_e_ppd0> openRegister()
    {
        core::Recordset &list = openList(TripListStatement(Year), true);
        auto form = std::make_unique<pn_e_ppd0>(list);
        show(form.get());
        return form;
    }

    // Runs the editor opened by `button` of the register and hands it to `inspect`, which
    // leaves it open or closed.
    void withEditor(pn_e_ppd0 &form, const QString &button,
                    const std::function<void(QWidget *)> &inspect)
    {
        // Created before the click, because the editor opens from within it.
        test::ModalDriver driver(u"pn_e_ppd1"_s, inspect);
        form.findChild<QPushButton *>(button)->click();
        // Without this check a button that opens nothing would pass, as the expectations inside
        // inspect would not run.
        EXPECT_TRUE(driver.done());
    }
};

QString text(QWidget *w, const char16_t *name)
{
    auto *edit = w->findChild<QLineEdit *>(QString::fromUtf16(name));
    EXPECT_NE(edit, nullptr) << QString::fromUtf16(name).toStdString();
    // A missing field fails the test but does not crash it, so the driver can go on to close the
    // dialog.
    return edit ? edit->text() : QString();
}

void setText(QWidget *w, const char16_t *name, const QString &value)
{
    // The field is not checked here; its name must exist in the form.
    w->findChild<QLineEdit *>(QString::fromUtf16(name))->setText(value);
}

QDate dateIn(QWidget *w, const char16_t *name)
{
    return w->findChild<common::DateInput *>(QString::fromUtf16(name))->date();
}

void setDateIn(QWidget *w, const char16_t *name, const QDate &date)
{
    w->findChild<common::DateInput *>(QString::fromUtf16(name))->setDate(date);
}

TEST_P(TripRegister, a_new_trip_proposes_the_filtered_then_the_current_employee)
{
    {
        // The first register lives in its own block, so it is gone before a trip is inserted and
        // the list is opened again. With no trip and no filter the proposal is 0.
        auto form = openRegister();
        withEditor(*form, u"cmdb_stavka_add"_s, [](QWidget *w) {
            EXPECT_EQ(text(w, u"tdbn_pnep_zap"), u"0"_s);
            w->close();
        });
    }
    insertTrip(7, at(3, 3));
    auto form = openRegister();
    withEditor(*form, u"cmdb_stavka_add"_s, [](QWidget *w) {
        EXPECT_EQ(text(w, u"tdbn_pnep_zap"), u"7"_s);
        EXPECT_EQ(text(w, u"tdbt_work_iip"), u"Ivan Horvat"_s);
        w->close();
    });
    auto *employees = form->findChild<QComboBox *>(u"cbox_filter_zap"_s);
    // The whole number before " - " counts, also beyond three digits.
    for (const auto &[entry, shown] : {std::pair{u"12  - Kovač Ana"_s, u"12"_s},
                                       std::pair{u"1234 - Šimić Marko"_s, u"1234"_s}}) {
        employees->setCurrentText(entry);
        // If the combo box is not editable, setCurrentText ignores a text that is not in its list.
        // This confirms that the filter was really set before its effect is tested.
        ASSERT_EQ(employees->currentText(), entry);
        withEditor(*form, u"cmdb_stavka_add"_s, [shown](QWidget *w) {
            // The list was opened with a trip of employee 7, so this also shows that a chosen
            // filter goes before the current trip.
            EXPECT_EQ(text(w, u"tdbn_pnep_zap"), shown);
            w->close();
        });
    }
}

TEST_P(TripRegister, editor_reactions_fill_dates_places_and_distance)
{
    auto form = openRegister();
    withEditor(*form, u"cmdb_stavka_add"_s, [](QWidget *w) {
        // Set first to a date other than the trip date, to prove that a new trip date overwrites a
        // departure already filled in and not merely an empty one.
        setDateIn(w, u"tdbd_pnep_dndod", QDate(2025, 3, 1));
        setDateIn(w, u"tdbd_pnep_dat", QDate(2025, 3, 15));
        EXPECT_EQ(dateIn(w, u"tdbd_pnep_dndod"), QDate(2025, 3, 15));
        EXPECT_EQ(dateIn(w, u"tdbd_pnep_dnddo"), QDate(2025, 3, 15));
        setText(w, u"tdbt_pnep_rel", u"ZG-ST"_s);
        EXPECT_EQ(text(w, u"tdbt_work_nrel"), u"Zagreb - Split"_s);
        // The distance comes with the route because none had been entered yet.
        EXPECT_EQ(text(w, u"tdbn_pnep_uda"), u"240"_s);
        // A distance already there stays.
        setText(w, u"tdbn_pnep_uda", u"100"_s);
        setText(w, u"tdbt_pnep_rel", QString(40, u'R'));
        EXPECT_EQ(text(w, u"tdbt_work_nrel"), u"Osijek - Pula"_s);
        EXPECT_EQ(text(w, u"tdbn_pnep_uda"), u"100"_s);
        // An unknown route clears the name, so the one of the previous route does not stay beside
        // it.
        setText(w, u"tdbt_pnep_rel", u"nema"_s);
        EXPECT_EQ(text(w, u"tdbt_work_nrel"), QString());
        w->close();
    });
}

TEST_P(TripRegister, the_save_checks_refuse_in_order_and_a_long_route_is_saved_whole)
{
    auto form = openRegister();
    withEditor(*form, u"cmdb_stavka_add"_s, [this](QWidget *w) {
        // The driver waits for a form named pn_e_ppd1, which is what makes this cast valid.
        auto *editor = static_cast<pn_e_ppd1 *>(w);
        setText(w, u"tdbn_pnep_zap", u"12"_s);
        setDateIn(w, u"tdbd_pnep_dat", QDate(2025, 3, 10));
        setText(w, u"tdbt_pnep_rel", QString(40, u'R'));
        setText(w, u"tdbt_pnep_vps", u"ZG-1"_s);
        // Departure one day after the return. The dates are set after the trip date because
        // changing that one overwrites both.
        setDateIn(w, u"tdbd_pnep_dndod", QDate(2025, 3, 11));
        setDateIn(w, u"tdbd_pnep_dnddo", QDate(2025, 3, 10));
        EXPECT_FALSE(editor->Pohrani());
        EXPECT_EQ(prompts().value(0),
                  u"Datum dolaska mora biti isti ili veći od datuma odlaska!"_s);
        // After a refusal the cursor stands in the field that has to be corrected.
        EXPECT_EQ(w->focusWidget(), w->findChild<QWidget *>(u"tdbd_pnep_dnddo"_s));
        setDateIn(w, u"tdbd_pnep_dnddo", QDate(2025, 3, 11));
        // An invalid time means "not filled in". Midnight is a valid time and is not the same
        // thing.
        w->findChild<common::TimeInput *>(u"tdbv_pnep_dnvdo"_s)->setTime(QTime());
        EXPECT_FALSE(editor->Pohrani());
        EXPECT_EQ(prompts().value(1), u"Vrijeme dolaska mora biti popunjeno!"_s);
        w->findChild<common::TimeInput *>(u"tdbv_pnep_dnvdo"_s)->setTime(QTime(18, 0));
        EXPECT_TRUE(editor->Pohrani()) << prompts().join(u'|').toStdString();
    });
    // The distance 500 was not typed; it came with the route. All 40 characters of the route are
    // stored.
    EXPECT_EQ(rows(u"SELECT PNEP_ZAP, PNEP_REL, PNEP_UDA, PNEP_USR, PNEP_AKT FROM PNEP2025"_s),
              QStringList{u"12|%1|500|ana|0"_s.arg(QString(40, u'R'))});
    // Two refusals, two messages: the successful save adds none.
    EXPECT_EQ(prompts().size(), 2);
}

TEST_P(TripRegister, copy_and_edit_load_the_trip_and_a_failed_update_keeps_the_editor_open)
{
    // The distance 77 differs from the 240 the route would propose, and the departure is at
    // midnight. Loading must keep the first and show the second as 00:00, not as empty.
    insertTrip(7, at(3, 3),
               {{u"PNEP_REL"_s, u"ZG-ST"_s},
                {u"PNEP_UDA"_s, 77},
                {u"PNEP_VPS"_s, u"ZG-1"_s},
                {u"PNEP_DNDOD"_s, at(3, 3)},
                {u"PNEP_DNDDO"_s, at(4, 3)},
                {u"PNEP_DNVOD"_s, timeOfDay(0)},
                {u"PNEP_DNVDO"_s, timeOfDay(16, 30)}});
    auto form = openRegister();
    withEditor(*form, u"cmdb_stavka_edit"_s, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Ispravak..."_s);
        EXPECT_EQ(text(w, u"tdbn_pnep_uda"), u"77"_s);
        EXPECT_EQ(dateIn(w, u"tdbd_pnep_dnddo"), QDate(2025, 3, 4));
        EXPECT_EQ(text(w, u"tdbv_pnep_dnvod"), u"00:00"_s);
        EXPECT_EQ(text(w, u"tdbv_pnep_dnvdo"), u"16:30"_s);
        setText(w, u"tdbt_pnep_zad", u"servis"_s);
        QTest::keyClick(w->findChild<QWidget *>(u"tdbt_pnep_zad"_s), Qt::Key_PageDown);
        EXPECT_FALSE(w->isVisible()); // Page Down saved and closed the editor
        // Should saving fail, the editor is closed here so that the test can go on after reporting
        // it.
        if (w->isVisible())
            w->close();
    });
    EXPECT_EQ(rows(u"SELECT PNEP_ZAD FROM PNEP2025"_s), QStringList{u"servis"_s});
    // Set up after the edit has been saved. The copy is stored as a new row, so it is the one that
    // fails.
    refuseInserts(u"PNEP2025"_s);
    withEditor(*form, u"cmdb_stavka_clone"_s, [this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Dodavanje..."_s);
        setText(w, u"tdbt_pnep_zad", u"sastanak"_s);
        EXPECT_FALSE(static_cast<pn_e_ppd1 *>(w)->Pohrani());
        EXPECT_TRUE(w->isVisible());
        // What the user typed has to survive the failed save, so that it can be tried again.
        EXPECT_EQ(text(w, u"tdbt_pnep_zad"), u"sastanak"_s);
        EXPECT_FALSE(prompts().isEmpty());
        EXPECT_TRUE(errorLog().contains(u"pn_e_ppd1"_s));
        w->close();
    });
    EXPECT_EQ(count(db(), u"PNEP2025"_s), 1);
}

TEST_P(TripRegister, filters_delete_and_the_filter_row_switch)
{
    // The trips stand at the edges of December: the last day of November, the morning of the 1st
    // and 23:30 on the 31st. A month filter that ends at midnight of the last day would lose the
    // third one.
    insertTrip(7, at(30, 11));
    insertTrip(7, at(1, 12, 9));
    insertTrip(12, at(31, 12, 23, 30), {{u"PNEP_USR"_s, u"ana"_s}});
    auto form = openRegister();
    // "Postavke" follows the filter button and does nothing.
    QAction *setup = form->toolAction(u"tbsetup"_s);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(), u"Postavke"_s);
    const QList<QAction *> tools = form->toolBar()->actions();
    EXPECT_EQ(tools.indexOf(setup), tools.indexOf(form->toolAction(u"tbfilter_off"_s)) + 1);
    setup->trigger();
    EXPECT_TRUE(prompts().isEmpty());
    auto *months = form->findChild<QComboBox *>(u"cbox_filter_mje"_s);
    months->setCurrentText(u"12 - Prosinac"_s);
    EXPECT_EQ(form->list().recordCount(), 2);
    form->findChild<QComboBox *>(u"cbox_filter_zap"_s)->setCurrentText(u"12  - Kovač Ana"_s);
    // Both filters apply together. The one trip left is the current one, which the delete button
    // then works on.
    EXPECT_EQ(form->list().recordCount(), 1);

    services().answer({core::ResultNo});
    form->findChild<QPushButton *>(u"cmdb_stavka_del"_s)->click();
    EXPECT_EQ(prompts(), QStringList{u"Jeste li sigurni da želite obrisati putovanje?"_s});
    // After "no" the question has been asked and nothing is removed.
    EXPECT_EQ(count(db(), u"PNEP2025"_s), 3);
    services().answer({core::ResultYes});
    form->findChild<QPushButton *>(u"cmdb_stavka_del"_s)->click();
    EXPECT_EQ(count(db(), u"PNEP2025"_s), 2);

    // The grid's filter row replaces the combos, which go back to "<Sve>".
    form->toolAction(u"tbfilter_off"_s)->trigger();
    EXPECT_EQ(months->currentText(), u"<Sve>"_s);
    EXPECT_FALSE(months->isEnabled());
    // The two trips of employee 7 that remain after the delete; the November one is visible again
    // because the month filter was lifted.
    EXPECT_EQ(form->list().recordCount(), 2);
    form->toolAction(u"tbfilter_on"_s)->trigger();
    EXPECT_TRUE(months->isEnabled());
}

TEST_P(TripRegister, orders_from_the_listed_trips_take_the_next_numbers_and_mark_the_trips)
{
    // The highest existing number, from which the new orders go on with 42.
    insert(u"PNAL2025"_s, {{u"PNAL_RBR"_s, 41}, {u"PNAL_RBRADD"_s, u""_s}});
    // Orders follow the list, which is sorted by employee and then date. The trip of 4 March by
    // employee 12 therefore gets its number after the one of 5 March by employee 7.
    insertTrip(7, at(2, 3), {{u"PNEP_REL"_s, u"ZG-ST"_s}});
    insertTrip(7, at(5, 3));
    insertTrip(12, at(4, 3));
    auto form = openRegister();
    // Presses OK, compares the progress lines and leaves through the cancel button, which by then
    // has to read "&Kraj". The driver lives inside this function, so each run waits for its own
    // dialog.
    const auto create = [&form](const QStringList &lines) {
        test::ModalDriver driver(u"pn_e_ppd9"_s, [&lines](QWidget *w) {
            w->findChild<QPushButton *>(u"cmdb_krit_ok"_s)->click();
            auto *list = w->findChild<QListWidget *>(u"lbox_proc"_s);
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            EXPECT_EQ(shown, lines);
            auto *end = w->findChild<QPushButton *>(u"cmdb_proc_cancel"_s);
            EXPECT_EQ(end->text(), u"&Kraj"_s);
            end->click();
        });
        form->findChild<QPushButton *>(u"cmdb_stavka_create_pn"_s)->click();
        EXPECT_TRUE(driver.done());
    };
    services().answer({core::ResultYes});
    create({u"Putovanje: 02.03.2025 ==> Putni nalog: 42"_s,
            u"Putovanje: 05.03.2025 ==> Putni nalog: 43"_s,
            u"Putovanje: 04.03.2025 ==> Putni nalog: 44"_s, u"Kreiranje završeno."_s});
    EXPECT_EQ(prompts(), QStringList{u"Nastavak izvođenja kreiranja putnih naloga?"_s});
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_ZAP, PNAL_MJE, PNAL_USR FROM PNAL2025 "
                   u"WHERE PNAL_RBR > 41 ORDER BY PNAL_RBR"_s),
              (QStringList{u"42|7|Zagreb|ana"_s, u"43|7|Zagreb|ana"_s, u"44|12|Zagreb|ana"_s}));
    EXPECT_EQ(rows(u"SELECT PNEP_NAP FROM PNEP2025 ORDER BY PNEP_ZAP, PNEP_DAT"_s),
              (QStringList{u"PN: 42"_s, u"PN: 43"_s, u"PN: 44"_s}));
    EXPECT_EQ(form->list().text(u"PNEP_NAP"_s), u"PN: 44"_s); // back on the current trip

    // A second run makes new orders for the same trips: a trip that already carries an order note
    // is not skipped.
    services().answer({core::ResultYes});
    create({u"Putovanje: 02.03.2025 ==> Putni nalog: 45"_s,
            u"Putovanje: 05.03.2025 ==> Putni nalog: 46"_s,
            u"Putovanje: 04.03.2025 ==> Putni nalog: 47"_s, u"Kreiranje završeno."_s});
    form->findChild<QComboBox *>(u"cbox_filter_zap"_s)->setCurrentText(u"12  - Kovač Ana"_s);
    services().answer({core::ResultYes});
    // The dialog works on the filtered list, so one order is made.
    create({u"Putovanje: 04.03.2025 ==> Putni nalog: 48"_s, u"Kreiranje završeno."_s});
    // The order inserted at the start, then 3 + 3 + 1 new ones.
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 8);
}

TEST_P(TripRegister, an_empty_list_or_a_failure_makes_no_order)
{
    auto form = openRegister();
    {
        test::ModalDriver driver(u"pn_e_ppd9"_s, [](QWidget *w) {
            w->findChild<QPushButton *>(u"cmdb_krit_ok"_s)->click();
            EXPECT_FALSE(w->findChild<QWidget *>(u"fram_proc"_s)->isVisible());
            w->close();
        });
        form->findChild<QPushButton *>(u"cmdb_stavka_create_pn"_s)->click();
    }
    // The message is the only prompt, so the question whether to continue was not asked for an
    // empty list.
    EXPECT_EQ(prompts(), QStringList{u"Nema slogova koji zadovoljavaju uvjete!"_s});

    insertTrip(7, at(2, 3));
    insertTrip(12, at(4, 3));
    // The register was opened before these trips were inserted and has to read them again.
    form->list().requery();
    // The first order goes in, the second is refused: neither order nor note stays.
    if (server()) {
        // With no orders stored, the numbers start at 1, so a limit of 1 lets the first through
        // and stops the second. PostgreSQL needs a function for its trigger; the other branch uses
        // the SQLite form.
        exec(db(), u"CREATE FUNCTION refuse_second() RETURNS trigger AS $$ BEGIN "
                   u"IF NEW.PNAL_RBR > 1 THEN RAISE EXCEPTION 'refused'; END IF; "
                   u"RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        exec(db(), u"CREATE TRIGGER refuse BEFORE INSERT ON PNAL2025 FOR EACH ROW "
                   u"EXECUTE FUNCTION refuse_second()"_s);
    } else {
        exec(db(), u"CREATE TRIGGER refuse BEFORE INSERT ON PNAL2025 WHEN NEW.PNAL_RBR > 1 "
                   u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    services().answer({core::ResultYes});
    test::ModalDriver driver(u"pn_e_ppd9"_s, [](QWidget *w) {
        w->findChild<QPushButton *>(u"cmdb_krit_ok"_s)->click();
        // No line is left naming the order that was rolled back.
        auto *list = w->findChild<QListWidget *>(u"lbox_proc"_s);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        EXPECT_EQ(shown, QStringList{u"Kreiranje putnih naloga nije uspjelo."_s});
        auto *end = w->findChild<QPushButton *>(u"cmdb_proc_cancel"_s);
        EXPECT_EQ(end->text(), u"&Kraj"_s);
        EXPECT_TRUE(end->isEnabled());
        end->click();
    });
    form->findChild<QPushButton *>(u"cmdb_stavka_create_pn"_s)->click();
    EXPECT_TRUE(driver.done());
    // All orders of a run share one transaction, so the failure of the second also removes the
    // first, and the notes on both trips with it.
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 0);
    EXPECT_EQ(rows(u"SELECT PNEP_NAP FROM PNEP2025"_s), (QStringList{u""_s, u""_s}));
    // The third prompt, after the message for the empty list and the question to continue.
    EXPECT_EQ(prompts().value(2), u"Kreiranje putnih naloga nije uspjelo."_s);
    EXPECT_TRUE(errorLog().contains(u"pn_e_ppd9"_s));
    // The open list must not show the note of an order that no longer exists either.
    EXPECT_EQ(form->list().text(u"PNEP_NAP"_s), QString());
}

// Carries one trip through the whole calculation: 10 March 08:00 to 12 March 18:00 is 58 hours and
// 2.5 per diems, 2.5 x 26.54 = 66.35. Transport is 120 x 0.40 = 48.00 in each direction, and with
// 10.00 for parking the total is 172.35.
TEST_P(TripRegister, an_order_from_a_trip_is_complete_with_its_codes_and_no_dates_of_payout)
{
    insertTrip(7, at(10, 3),
               {{u"PNEP_REL"_s, u"ZG-ST"_s},
                {u"PNEP_UDA"_s, 120},
                {u"PNEP_VPS"_s, u"ZG-1"_s},
                {u"PNEP_PKMPS"_s, 1000},
                {u"PNEP_ZKMPS"_s, 1240},
                {u"PNEP_VDN"_s, 26.54},
                {u"PNEP_VCG"_s, 0.40},
                {u"PNEP_DNDOD"_s, at(10, 3)},
                {u"PNEP_DNVOD"_s, timeOfDay(8)},
                {u"PNEP_DNDDO"_s, at(12, 3)},
                {u"PNEP_DNVDO"_s, timeOfDay(18)},
                {u"PNEP_OT1OT"_s, u"Parking"_s},
                {u"PNEP_OT1IZ"_s, 10}});
    core::Recordset &list = openList(TripListStatement(Year), true);
    // The 1 is the there-and-back layout, which fills a second transport row with the places
    // exchanged.
    TripOrderSettings settings{Year, 1, u"EUR"_s, u"Zagreb"_s, u"ana"_s};
    const auto made = CreateOrdersFromTrips(list, settings, {});
    ASSERT_TRUE(made) << made.failure().detail.toStdString();
    EXPECT_EQ(made.value(), 1);
    core::Recordset order;
    ASSERT_TRUE(order.open(db(), u"SELECT * FROM PNAL2025"_s));
    ASSERT_EQ(order.recordCount(), 1);
    // Compares as text, where a null value and an empty one look the same. That is why the payout
    // and calculation dates are checked with isNull further down.
    const auto expect = [&order](const char16_t *field, const QString &value) {
        EXPECT_EQ(order.value(QString::fromUtf16(field)).toString(), value)
            << QString::fromUtf16(field).toStdString();
    };
    expect(u"PNAL_RBR", u"1"_s);
    expect(u"PNAL_DNBRS", u"58"_s);
    expect(u"PNAL_DNBRD", u"2.5"_s);
    EXPECT_EQ(order.money(u"PNAL_DNIZD"_s).toPlain(2), u"66.35"_s);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(order.money(u"PNAL_PT%1IZ"_s.arg(row)).toPlain(2), u"48.00"_s);
        EXPECT_EQ(order.text(u"PNAL_PT%1JOPPD_OZNNPR"_s.arg(row)), u"17"_s);
        EXPECT_EQ(order.text(u"PNAL_PT%1JOPPD_OZNNIO"_s.arg(row)), u"4"_s);
    }
    expect(u"PNAL_PT1RO", u"Zagreb"_s);
    expect(u"PNAL_PT1RD", u"Split"_s);
    expect(u"PNAL_PT2RO", u"Split"_s);
    expect(u"PNAL_PT2RD", u"Zagreb"_s);
    expect(u"PNAL_PT2VP", u"ZG-1"_s);
    // The third transport row is not used and must not receive codes; likewise the empty second
    // cost row gets no currency.
    expect(u"PNAL_PT3JOPPD_OZNNPR", QString());
    expect(u"PNAL_OT1OT", u"Parking"_s);
    expect(u"PNAL_OT1VAL", u"EUR"_s);
    expect(u"PNAL_OT1TEC", u"1"_s);
    EXPECT_EQ(order.money(u"PNAL_OT1IZV"_s).toPlain(2), u"10.00"_s);
    expect(u"PNAL_OT2VAL", QString());
    EXPECT_EQ(order.money(u"PNAL_UPT"_s).toPlain(2), u"172.35"_s);
    EXPECT_EQ(order.money(u"PNAL_UZI"_s).toPlain(2), u"172.35"_s);
    expect(u"PNAL_DNZOB", u"HR"_s);
    expect(u"PNAL_DNTEC", u"1"_s);
    expect(u"PNAL_DNJOPPD_OZNNPR", u"17"_s);
    expect(u"PNAL_DNJOPPD_OZNNIO", u"4"_s);
    expect(u"PNAL_DNVAL", u"EUR"_s);
    expect(u"PNAL_PKMPS", u"1000"_s);
    EXPECT_TRUE(order.isNull(u"PNAL_DATOBR"_s));
    EXPECT_TRUE(order.isNull(u"PNAL_DATISP"_s));
    // Only the time is compared, because the date part of such a column has no meaning.
    EXPECT_EQ(order.value(u"PNAL_DNVDO"_s).toDateTime().time(), QTime(18, 0));
    // Asks the database itself, so that a stored zero date or empty text, which the recordset
    // might report as null, does not pass.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PNAL2025 WHERE PNAL_DATOBR IS NULL AND "
                   u"PNAL_DATISP IS NULL"_s),
              QStringList{u"1"_s});
}

// Runs the tests above for the database engines; without an instantiation none of them would be
// executed.
ZORVU_ENGINE_TESTS(TripRegister);

} // namespace
