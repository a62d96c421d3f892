/*
 * Drives three travel report windows as a user would: sets criteria, presses buttons and keys,
 * then reads the generated document back as text. The checks sit in ModalDriver callbacks that are
 * set up before the call that opens the window, and flags or done() are read after that call
 * returns to show that the callbacks ran. Each test starts from one person, number 12, and adds
 * its own orders for 2024. Windows are opened either by entry name through the registry or by
 * calling Form_Init directly.
 */
#include <travel/forms/pn_i_dneoso.h>
#include <travel/forms/pn_i_pnk.h>
#include <travel/forms/pn_i_pno.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>

#include <pickers/forms/sy_brsif.h>

#include <schema/engine/tableregistry.h>

#include <common/forms/datagrid.h>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include "printfixture.h"

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Searches the whole tree below the form by object name and type, so asking for QWidget also finds
// any derived input. EXPECT does not stop the function: a missing name is reported and null is
// returned.
template <typename W> W *child(QWidget *form, const QString &name)
{
    W *w = form->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// An empty date gives empty text, so the result can be compared directly with the expected day.
QString dateText(QWidget *form, const QString &name)
{
    return child<common::DateInput>(form, name)->date().toString(u"dd.MM.yyyy"_s);
}

// Goes through the input's own setter instead of typed keys, so no focus is needed.
void setNumber(QWidget *form, const QString &name, qint64 value)
{
    child<common::NumberInput>(form, name)->setValue(core::Decimal::fromInt(value));
}

// Every text of the document's tables, one cell a line.
QString documentText(const report::ReportDocument &doc)
{
    // Rows and columns count from 1. The line break between cells keeps a searched text from
    // matching across two neighbouring cells.
    QStringList texts;
    for (const auto &t : doc.tables())
        for (int r = 1; r <= t.rows; ++r)
            for (int c = 1; c <= t.cols; ++c)
                texts << t.text(r, c);
    return texts.join(u'\n');
}

// Key presses and focus checks depend on the form being the active window, so callbacks call this
// before them.
void activate(QWidget *form)
{
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
}

// Opens the company database on a second connection, creates the tables for 2024 and adds person
// 12. The tests add their orders through order() and read shown messages through prompts().
class TravelReportForms : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        // The same year appears in the table settings below, in the table name used by order() and
        // in the default period the first test expects, 01.01.2024 to 31.12.2024.
        app.CurrentCompany->CompanyGod = u"2024"_s;
        app.CurrentCompany->CompanyNaz = u"Tvrtka d.o.o."_s;
        app.ScreenWidthPixels = 1280;
        schema::TableRunSettings settings;
        settings.CompanyGod = 2024;
        for (const char16_t *code : {u"TABLE220", u"TABLE110", u"TABLE118", u"TABLE109"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
        // The one person all orders belong to; the per-person report is expected to print this
        // name, number and OIB.
        printfixture::insertRow(db(), u"DZAP"_s,
                                {{u"DZAP_MB"_s, 12},
                                 {u"DZAP_IME"_s, u"Ana"_s},
                                 {u"DZAP_PRE"_s, u"Horvat"_s},
                                 {u"DZAP_OIB"_s, u"12345678903"_s}});
        installTravelReportEntries();
    }

    void TearDown() override
    {
        // SetUp may have ended before the services or the database existed, and this still runs
        // then.
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    // Adds an order for person 12. The list is taken by value, so prepending does not touch the
    // caller's. Callers must not pass the number, its suffix, the person or the date themselves,
    // or the column would be named twice in the INSERT.
    void order(int number, const QDate &date, printfixture::Values values = {})
    {
        values.prepend({u"PNAL_DAT"_s, date});
        values.prepend({u"PNAL_ZAP"_s, 12});
        values.prepend({u"PNAL_RBRADD"_s, u""_s});
        values.prepend({u"PNAL_RBR"_s, number});
        printfixture::insertRow(db(), u"PNAL2024"_s, values);
    }

    QStringList prompts() { return services().messages().prompts(); }
};

// Walks one window through its whole life: defaults, pickers, a filtered run, a rebuild from the
// same rows, a new selection and closing by Esc. The steps build on each other, so moving one
// changes what later ones find.
TEST_P(TravelReportForms, book_opens_with_its_period_kind_filters_and_rebuilds_without_selecting)
{
    // The two orders differ in vehicle: filtering by AUTO1 gives one row, and lifting the filter
    // gives two.
    order(1, QDate(2024, 1, 10),
          {{u"PNAL_VPS"_s, u"AUTO1"_s},
           {u"PNAL_DATOBR"_s, QDate(2024, 1, 11)},
           {u"PNAL_UPT"_s, 5.0}});
    order(2, QDate(2024, 1, 12),
          {{u"PNAL_VPS"_s, u"AUTO2"_s}, {u"PNAL_DATOBR"_s, QDate(2024, 1, 12)}});
    // With AUTO0 listed too, the pick below must move to AUTO1 instead of taking whatever row is
    // current. AUTO2 has an order but no vehicle row, and its order still counts in the unfiltered
    // run.
    for (const QString &code : {u"AUTO0"_s, u"AUTO1"_s})
        printfixture::insertRow(db(), u"DVPS"_s, {{u"DVPS_SIF"_s, code}, {u"DVPS_NAZ"_s, code}});
    // An ASSERT that fails in the callback leaves only the lambda. This flag is set on its last
    // line, so it shows that all the steps were reached.
    bool checked = false;
    test::ModalDriver driver(u"pn_i_pnk"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_i_pnk *>(w);
        activate(form);
        EXPECT_EQ(form->windowTitle(), u"Putni nalozi - ispis knjige putnih naloga"_s);
        EXPECT_TRUE(form->criteriaShown());
        EXPECT_EQ(child<QLabel>(form, u"label_raz"_s)->text(), u"Za razdoblje obračuna:"_s);
        EXPECT_EQ(child<QComboBox>(form, u"cbox_raz_tip"_s)->currentText(), u"Od/Do"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_od"_s), u"01.01.2024"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"31.12.2024"_s);
        // Each filter starts at "Sve", which greys the input beside it.
        for (const auto &[combo, input] : {std::pair{u"cbox_zap_tip"_s, u"tdbn_krit_zap"_s},
                                           std::pair{u"cbox_vps_tip"_s, u"tdbt_krit_vps"_s},
                                           std::pair{u"cbox_rel_tip"_s, u"tdbt_krit_rel"_s}}) {
            EXPECT_EQ(child<QComboBox>(form, combo)->currentText(), u"Sve"_s);
            EXPECT_FALSE(child<QWidget>(form, input)->isEnabled()) << input.toStdString();
        }
        EXPECT_EQ(child<QLineEdit>(form, u"tdbn_krit_zap"_s)->text(), u"0"_s);
        EXPECT_EQ(child<QLabel>(form, u"lbl_krit_od"_s)->palette().color(QPalette::Window),
                  QColor(185, 200, 255));

        // Esc in the person input, which is not in the control list, leaves the window open.
        auto *persons = child<QComboBox>(form, u"cbox_zap_tip"_s);
        // Index 0 switches the input on, as a disabled widget cannot take the focus; index 1
        // afterwards goes back to "Sve", so the person does not narrow the report.
        persons->setCurrentIndex(0);
        auto *person = child<QLineEdit>(form, u"tdbn_krit_zap"_s);
        person->setFocus();
        QTest::keyClick(person, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        persons->setCurrentIndex(1);

        child<QComboBox>(form, u"cbox_vps_tip"_s)->setCurrentIndex(0);
        auto *vehicle = child<QLineEdit>(form, u"tdbt_krit_vps"_s);
        EXPECT_TRUE(vehicle->isEnabled());
        // The vehicle list offers no adding or editing here; a pick fills the input.
        QString list;
        bool addEdit = true;
        // Must exist before the action is triggered, because the list opens within that call.
        const test::ModalDriver picker(u"sy_brsif"_s, [&](QWidget *p) {
            auto *brsif = static_cast<pickers::sy_brsif *>(p);
            list = brsif->listCode();
            addEdit = brsif->addEdit();
            core::Recordset &rs = brsif->recordset();
            // Also ends at the end of the list; if AUTO1 were not there, the text check on the
            // vehicle input would show it.
            for (rs.moveFirst(); !rs.isEOF() && rs.text(u"DVPS_SIF"_s) != u"AUTO1"_s;)
                rs.moveNext();
            brsif->grid()->view()->setFocus();
            brsif->Record_Pick();
        });
        child<QAction>(form, u"tdbt_krit_vps_dropdown"_s)->trigger();
        EXPECT_TRUE(picker.done());
        EXPECT_EQ(list, u"DVPS"_s);
        EXPECT_FALSE(addEdit);
        EXPECT_EQ(vehicle->text(), u"AUTO1"_s);
        // F4 and Alt+Down open the list as well; a greyed input opens nothing.
        for (const auto &[key, modifiers] :
             {std::pair{Qt::Key_F4, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
            // Made anew in each pass, so every key has to open a list of its own.
            const test::ModalDriver byKey(u"sy_brsif"_s,
                                          [](QWidget *p) { static_cast<QDialog *>(p)->reject(); });
            QTest::keyClick(vehicle, key, modifiers);
            EXPECT_TRUE(byKey.done()) << key;
        }
        {
            // This driver expects no list at all. The block ends its life here, before the report
            // steps.
            test::ModalDriver greyed(u"sy_brsif"_s,
                                     [](QWidget *p) { static_cast<QDialog *>(p)->reject(); });
            // A disabled input cannot hold the focus, so the key is delivered to it directly;
            // stop() giving false means no list was caught.
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QApplication::sendEvent(child<QLineEdit>(form, u"tdbt_krit_rel"_s), &f4);
            EXPECT_FALSE(greyed.stop());
        }

        QList<std::pair<QString, bool>> states;
        // Status text and buttons are recorded inside the signal, because both have changed again
        // by the time click() returns. The flag is true if button 4 is on or button 3 is off, so
        // false means both are as wanted.
        QObject::connect(&form->document(), &report::ReportDocument::generationStateChanged, form,
                         [&](int state) {
                             if (state == report::ReportStateGenerating)
                                 states.push_back({form->document().statusText(),
                                                   form->toolButton(4)->isEnabled() ||
                                                       !form->toolButton(3)->isEnabled()});
                         });
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        EXPECT_FALSE(form->criteriaShown());
        EXPECT_FALSE(form->preview()->isHidden());
        // ASSERT guards the access to states[0] below; it also shows that one click generates
        // once.
        ASSERT_EQ(states.size(), 1);
        EXPECT_EQ(states[0].first, u"Kreiranje izvješća u toku..."_s);
        EXPECT_FALSE(states[0].second); // "Tisak" off, "Opcije" on
        EXPECT_TRUE(form->toolButton(4)->isEnabled());
        EXPECT_TRUE(form->document().statusText().isEmpty());

        report::ReportDocument &doc = form->document();
        EXPECT_EQ(doc.orientation(), report::ReportOrientation::Landscape);
        EXPECT_TRUE(doc.header().startsWith(u"Tvrtka d.o.o."_s)) << doc.header().toStdString();
        EXPECT_TRUE(doc.footer().startsWith(u"IZV100562|"_s));
        const QString text = documentText(doc);
        EXPECT_TRUE(text.contains(u"za razdoblje obračuna naloga od 01.01.2024 do 31.12.2024"_s));
        EXPECT_TRUE(text.contains(u"za vrstu prijevoznog sredstva = AUTO1"_s));
        // Only order 1 uses AUTO1.
        EXPECT_EQ(form->orders().recordCount(), 1);

        // Esc in the preview leaves the window open.
        activate(form);
        form->preview()->setFocus();
        EXPECT_FALSE(form->criteriaShown());
        // The focus may sit in a widget inside the preview, so the key goes to whichever widget
        // really holds it, and to the preview itself if none does.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget *>(form->preview()),
                        Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());

        // A confirmed "Stranica" prints the same rows again; "Opcije" and OK select anew.
        child<QComboBox>(form, u"cbox_vps_tip"_s)->setCurrentIndex(1);
        // The setup dialog is accepted by slot name, so its class need not be known here.
        const test::ModalDriver setup(u"vsp_pagesetup"_s,
                                      [](QWidget *d) { QMetaObject::invokeMethod(d, "accept"); });
        form->toolButton(5)->trigger();
        EXPECT_TRUE(setup.done());
        // The vehicle filter is already back at "Sve", so a fresh selection would give 2; a count
        // of 1 shows that the earlier rows were reused.
        EXPECT_EQ(form->orders().recordCount(), 1);
        EXPECT_TRUE(documentText(doc).contains(u"za vrstu prijevoznog sredstva = AUTO1"_s));
        form->toolButton(3)->trigger();
        EXPECT_TRUE(form->criteriaShown());
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        // Now the criteria are read again: without the filter both orders are selected, and the
        // filter line is gone from the heading.
        EXPECT_EQ(form->orders().recordCount(), 2);
        EXPECT_FALSE(documentText(doc).contains(u"za vrstu prijevoznog sredstva"_s));

        // Esc in a listed input closes the window.
        form->toolButton(3)->trigger();
        auto *from = child<QWidget>(form, u"tdbd_krit_raz_od"_s);
        activate(form);
        from->setFocus();
        // The last step on the form, since closing it lets the opening call return.
        QTest::keyClick(from, Qt::Key_Escape);
        checked = true;
    });
    // Opens the window by its registered name. The callback runs within this call, so the results
    // are checked after it.
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"pn_i_pnk.Form_Init"_s, {2}}));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(checked);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

// Each step breaks one criterion, presses OK and expects exactly one message, the criteria still
// showing and the focus on the faulty input. The same date steps run against all three windows.
TEST_P(TravelReportForms, criteria_are_checked_in_order_with_the_focus_on_the_input_at_fault)
{
    // Person 12 on 5 March 2024 lies inside the criteria of the final run that has to pass.
    order(1, QDate(2024, 3, 5), {{u"PNAL_UPT"_s, 5.0}});
    struct Step
    {
        std::function<void(QWidget *)> set;
        QString message;
        QString focus;
    };
    // The returned function copies the name and value, because it is called long after this helper
    // has returned.
    const auto number = [](const QString &name, qint64 v) {
        return [name, v](QWidget *f) { setNumber(f, name, v); };
    };
    const auto date = [](const QString &name, const QDate &d) {
        return [name, d](QWidget *f) { child<common::DateInput>(f, name)->setDate(d); };
    };
    // Zero counts as not filled in. The second step enters 5 to 3, so the end of the range is
    // below its start.
    const std::vector<Step> personSteps{
        {number(u"tdbn_krit_zap_od"_s, 0), u"Šifra osobe mora biti popunjena!"_s,
         u"tdbn_krit_zap_od"_s},
        {[&](QWidget *f) {
             setNumber(f, u"tdbn_krit_zap_od"_s, 5);
             setNumber(f, u"tdbn_krit_zap_do"_s, 3);
         },
         u"Šifra osobe mora biti jednaka ili veća od prethodne!"_s, u"tdbn_krit_zap_do"_s},
    };
    // The steps rely on their order. The first clears only the end date while the start is still
    // valid. The second sets 5 March to 4 March, one day too early. The third clears the start and
    // leaves 4 March as a valid end, so only the start can be at fault.
    const std::vector<Step> dateSteps{
        {date(u"tdbd_krit_raz_do"_s, QDate()), u"Datum mora biti popunjen!"_s,
         u"tdbd_krit_raz_do"_s},
        {[](QWidget *f) {
             child<common::DateInput>(f, u"tdbd_krit_raz_od"_s)->setDate(QDate(2024, 3, 5));
             child<common::DateInput>(f, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 3, 4));
         },
         u"Datum mora biti jednak ili veći od pretdodnog!"_s, u"tdbd_krit_raz_do"_s},
        {date(u"tdbd_krit_raz_od"_s, QDate()), u"Datum mora biti popunjen!"_s,
         u"tdbd_krit_raz_od"_s},
    };
    // Opens one window through the given function and runs the steps in it. The person steps come
    // first and are added only for windows with a person range.
    const auto run = [&](const QString &name, bool persons, const std::function<void()> &open) {
        bool ran = false;
        test::ModalDriver driver(name, [&](QWidget *w) {
            // The shared base class is enough here, which lets one callback serve all three
            // windows.
            auto *form = static_cast<TravelReportWindow *>(w);
            activate(form);
            std::vector<Step> steps = persons ? personSteps : std::vector<Step>{};
            steps.insert(steps.end(), dateSteps.begin(), dateSteps.end());
            for (const Step &step : steps) {
                // Drops the messages of the previous step, as the comparison below expects this
                // step's message alone.
                services().messages().shown.clear();
                step.set(form);
                child<QPushButton>(form, u"cmdb_uredu"_s)->click();
                EXPECT_EQ(prompts(), QStringList{step.message}) << name.toStdString();
                EXPECT_TRUE(form->criteriaShown()) << name.toStdString();
                EXPECT_EQ(QApplication::focusWidget(), form->findChild<QWidget *>(step.focus))
                    << name.toStdString() << " " << step.focus.toStdString();
                // Puts the range back to 12 to 12 after each step. Otherwise the faulty 5 to 3
                // would still be there when the date steps begin, and its message would come up
                // instead of theirs.
                if (persons) {
                    setNumber(form, u"tdbn_krit_zap_od"_s, 12);
                    setNumber(form, u"tdbn_krit_zap_do"_s, 12);
                }
            }
            // Equal dates pass.
            services().messages().shown.clear();
            child<common::DateInput>(form, u"tdbd_krit_raz_od"_s)->setDate(QDate(2024, 3, 5));
            child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 3, 5));
            child<QPushButton>(form, u"cmdb_uredu"_s)->click();
            EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
            EXPECT_FALSE(form->criteriaShown());
            EXPECT_GT(form->document().pageCount(), 0);
            // Set before the cancel button is pressed, because that is the last step on the
            // window.
            ran = true;
            child<QPushButton>(form, u"cmdb_odustani"_s)->click();
        });
        open();
        EXPECT_TRUE(ran) << name.toStdString();
    };
    // The book has one person input behind a combo box instead of a range, so only the date steps
    // apply to it.
    run(u"pn_i_pnk"_s, false, [] { pn_i_pnk::Form_Init(1); });
    run(u"pn_i_pno"_s, true, [] { pn_i_pno::Form_Init(1); });
    run(u"pn_i_dneoso"_s, true, [] { pn_i_dneoso::Form_Init(); });
}

// Opens the two per-person windows one after the other on the same order, and checks their
// defaults before running them.
TEST_P(TravelReportForms, per_person_forms_take_their_defaults_and_print_from_their_selection)
{
    // Set before either window opens; the sort defaults checked below are the ones expected with
    // this value.
    core::app().settings.ScfgOddjesort = 2;
    // All dates fall on 5 March, inside both the full year and the month chosen in the second
    // window.
    order(1, QDate(2024, 3, 5),
          {{u"PNAL_DOD"_s, QDate(2024, 3, 5)},
           {u"PNAL_DNDOD"_s, QDate(2024, 3, 5)},
           {u"PNAL_DNIZD"_s, 10.0},
           {u"PNAL_DNJOPPD_OZNNPR"_s, u"17"_s},
           {u"PNAL_DNJOPPD_OZNNIO"_s, u"4"_s},
           {u"PNAL_UPT"_s, 10.0}});
    test::ModalDriver perPerson(u"pn_i_pno"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_i_pno *>(w);
        activate(form);
        EXPECT_EQ(form->windowTitle(), u"Putni nalozi - ispis putnih naloga po osobaba"_s);
        auto *persons = child<QComboBox>(form, u"cbox_zap_tip"_s);
        EXPECT_EQ(persons->currentText(), u"Od/Do"_s);
        EXPECT_FALSE(persons->isEnabled());
        EXPECT_EQ(child<QLineEdit>(form, u"tdbn_krit_zap_od"_s)->text(), u"1"_s);
        // The default range 1 to 999999 takes in person 12, so the run below needs no change to
        // it.
        EXPECT_EQ(child<QLineEdit>(form, u"tdbn_krit_zap_do"_s)->text(), u"999999"_s);
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_ispis"_s)->currentText(), u"Analitički"_s);
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_sort"_s)->currentText(),
                  u"Prezime djelatnika"_s);
        // The person pickers offer adding and editing.
        bool addEdit = false;
        // Rejecting the list must leave the input alone, which the check for 999999 after it
        // confirms.
        const test::ModalDriver picker(u"sy_brsif"_s, [&](QWidget *p) {
            addEdit = static_cast<pickers::sy_brsif *>(p)->addEdit();
            static_cast<QDialog *>(p)->reject();
        });
        child<QAction>(form, u"tdbn_krit_zap_do_dropdown"_s)->trigger();
        EXPECT_TRUE(picker.done());
        EXPECT_TRUE(addEdit);
        EXPECT_EQ(child<QLineEdit>(form, u"tdbn_krit_zap_do"_s)->text(), u"999999"_s);
        auto *joppd = child<QCheckBox>(form, u"chkb_krit_joppd"_s);
        EXPECT_FALSE(joppd->isChecked());
        // Ticked before the run; the order's two marks, 17 and 4, are then expected joined as
        // "JOPPD:17/4".
        joppd->setChecked(true);
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        const QString text = documentText(form->document());
        EXPECT_TRUE(text.contains(u"Ana Horvat   Šifra:12   OIB:12345678903"_s))
            << text.toStdString();
        EXPECT_TRUE(text.contains(u"JOPPD:17/4"_s));
        EXPECT_TRUE(form->document().footer().startsWith(u"IZV100063|"_s));
        form->toolButton(1)->trigger();
    });
    pn_i_pno::Form_Init(1);
    EXPECT_TRUE(perPerson.done());

    test::ModalDriver costs(u"pn_i_dneoso"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_i_dneoso *>(w);
        activate(form);
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_sort"_s)->currentIndex(), 1);
        EXPECT_TRUE(form->progressBar()->isHidden());
        // Before the first run "Stranica" has nothing to rebuild.
        const test::ModalDriver setup(u"vsp_pagesetup"_s,
                                      [](QWidget *d) { QMetaObject::invokeMethod(d, "accept"); });
        form->toolButton(5)->trigger();
        EXPECT_EQ(form->document().pageCount(), 0);
        // Index 3 stands for March, so the end date becomes the last day of that month in the
        // working year.
        child<QComboBox>(form, u"cbox_raz_tip"_s)->setCurrentIndex(3);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"31.03.2024"_s);
        // Choosing the same month again sets its dates again.
        child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 3, 15));
        // Setting index 3 again in code would emit nothing, since QComboBox signals an index
        // change only when the index differs. Choosing the entry in the open popup counts as a
        // user's choice even if it is the same one, and the end date moves from the 15th back to
        // the 31st.
        auto *months = child<QComboBox>(form, u"cbox_raz_tip"_s);
        months->showPopup();
        QTest::keyClick(months->view(), Qt::Key_Return);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"31.03.2024"_s);
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        // The bar is hidden once the run is over but keeps its final value, so 100 shows that it
        // went through to the end.
        EXPECT_TRUE(form->progressBar()->isHidden());
        EXPECT_EQ(form->progressBar()->value(), 100);
        // ASSERT, because the next line dereferences a work set.
        ASSERT_TRUE(form->workSets().filled());
        EXPECT_EQ(form->workSets().perDiems->recordCount(), 1);
        const QString text = documentText(form->document());
        EXPECT_TRUE(text.contains(u"za razdoblje od 01.03.2024 do 31.03.2024"_s));
        EXPECT_TRUE(text.contains(u"SVEUKUPNO"_s));
        form->toolButton(1)->trigger();
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"pn_i_dneoso.Form_Init"_s, {}}));
    EXPECT_TRUE(costs.done());
    // Covers both windows: neither run may have shown a message.
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

// TEST_P cases do not run until the fixture is instantiated with parameters, so this line has to
// stay with the tests above.
ZORVU_ENGINE_TESTS(TravelReportForms);

} // namespace
