/*
 * Drives the travel-order print form from its criteria fields through the preview to the PDF file
 * and the result handed back to the caller. Each test starts from the OrderPrintForm fixture,
 * which prepares the company settings, tables for two years and one person, and adds orders as
 * needed. The checks on an open modal form sit in ModalDriver callbacks that are created before
 * the call that opens the form, and each of those callbacks ends by closing it. The PDF tests open
 * no form window; they look at the written file, the recorded messages and the returned value.
 */
#include <travel/forms/pn_i_pn_obr.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>

#include <pickers/forms/sy_brsif.h>

#include <schema/engine/tableregistry.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include "printfixture.h"

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Counts every window that is shown while it lives.
class ShownWindows : public QObject
{
public:
    // Installed on the application object, the filter sees events for all widgets, so a window
    // that opens and closes again inside one call is still recorded. Looking at the visible
    // windows afterwards would miss it.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Child widgets get Show events too, so isWindow() keeps only top-level windows. A window
        // without an object name still adds an empty entry, which is enough to fail an isEmpty()
        // check on the list.
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            shown << watched->objectName();
        // Returning false lets the event go on to its target; true would swallow it.
        return false;
    }
};

// How many order pages (layout 1) the document holds.
int orderPages(const report::ReportDocument &doc)
{
    // Counts tables by the title in cell (4, 2). A table with other text there adds nothing, so
    // the result can be lower than pageCount().
    return int(std::count_if(doc.tables().begin(), doc.tables().end(), [](const auto &t) {
        return t.text(4, 2) == u"ZA SLUŽBENO PUTOVANJE"_s;
    }));
}

// Reads a PDF back as text through the external pdftotext program. The final "-" sends the text to
// standard output, and the forced UTF-8 matches the decoding below. If the program cannot be
// started the result is empty, which fails the checks for texts that must be present.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The travel-order print on a company file of working year 2024.
class OrderPrintForm : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the services are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        app.CurrentCompany->CompanyGod = u"2024"_s;
        app.CurrentCompany->CompanyNaz = u"Tvrtka d.o.o."_s;
        app.CurrentCompany->CompanyMje = u"Zagreb"_s;
        app.settings.DcfgVal = u"EUR"_s;
        app.settings.DcfgPnIrb = 1;
        app.ScreenWidthPixels = 1280;
        // Both years are needed because the working year is switched to 2023 within one test,
        // while the orders are written to PNAL2024.
        for (int year : {2023, 2024}) {
            schema::TableRunSettings settings;
            settings.CompanyGod = year;
            for (const char16_t *code : {u"TABLE220", u"TABLE110", u"TABLE118", u"TABLE109"})
                ASSERT_TRUE(
                    schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
        }
        // Person 7 is the one that order() assigns. The letters Đ, đ, Ć and ć in the name let the
        // PDF test tell whether accents are kept or dropped.
        insert(u"DZAP"_s, {{u"DZAP_MB"_s, 7},
                           {u"DZAP_IME"_s, u"Đurđa"_s},
                           {u"DZAP_PRE"_s, u"Ćosić"_s},
                           {u"DZAP_ZAN"_s, u"tajnica"_s}});
    }

    // SetUp can return early, so both the services and the company connection are checked before
    // use. The second connection is closed before the base class takes down its own part.
    void TearDown() override
    {
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    void insert(const QString &table, const QList<std::pair<QString, QVariant>> &values)
    {
        printfixture::insertRow(db(), table, values);
    }

    // Adds an order for person 7 dated 5 March 2024; criteria that should find it must allow both.
    // Each prepend goes to the front, so the final column order is PNAL_RBR, PNAL_RBRADD,
    // PNAL_ZAP, PNAL_DAT and then the caller's values. Callers pass only other columns, otherwise
    // a column would be listed twice.
    void order(int number, QList<std::pair<QString, QVariant>> values = {})
    {
        values.prepend({u"PNAL_DAT"_s, QDate(2024, 3, 5)});
        values.prepend({u"PNAL_ZAP"_s, 7});
        values.prepend({u"PNAL_RBRADD"_s, u""_s});
        values.prepend({u"PNAL_RBR"_s, number});
        insert(u"PNAL2024"_s, values);
    }

    QString pdfPath() const { return OrderPdfPath(services_folder(), 2024, 1); }
    QString services_folder() const { return core::app().programFolder; }
};

// Finds a named child widget and reports a wrong name or type with the name in the message.
// ASSERT_NE cannot be used here because it needs a function that returns void.
template <typename W> W *child(QWidget *form, const QString &name)
{
    W *w = form->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// An input without a value gives an empty string, so a blank field is not mistaken for "0".
QString numberText(QWidget *form, const QString &name)
{
    const auto v = child<common::NumberInput>(form, name)->value();
    return v ? v->normalized().toString() : QString();
}

// Qt turns an invalid date into an empty string, so an empty date field fails a comparison with a
// real date.
QString dateText(QWidget *form, const QString &name)
{
    return child<common::DateInput>(form, name)->date().toString(u"dd.MM.yyyy"_s);
}

TEST_P(OrderPrintForm, main_menu_call_opens_the_criteria_with_the_working_year)
{
    insert(u"DZAP"_s, {{u"DZAP_MB"_s, 9}, {u"DZAP_IME"_s, u"Ivo"_s}, {u"DZAP_PRE"_s, u"Ban"_s}});
    // The registry call further down depends on these entries, so they are installed first.
    installOrderPrintEntries();
    core::CommandTarget menu;
    menu.action = core::CommandAction::TravelOrderPrint;
    EXPECT_TRUE(core::unavailableText(menu, {2}).isEmpty());
    EXPECT_TRUE(core::unavailableText(menu, {1}).isEmpty());
    // Set at the end of the callback. Without it the test could pass although the form never
    // opened and none of the inner checks ran.
    bool checked = false;
    test::ModalDriver driver(u"pn_i_pn_obr1"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_i_pn_obr *>(w);
        // The focus steps below work only in an active window, so the form is activated and waited
        // for first.
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(form->windowTitle(), u"Putni nalozi - ispis"_s);
        EXPECT_TRUE(form->criteriaShown());
        EXPECT_TRUE(form->preview()->isHidden());
        auto *persons = child<QComboBox>(form, u"cbox_krit_zap_tip"_s);
        EXPECT_EQ(persons->currentText(), u"Sve"_s);
        EXPECT_EQ(numberText(form, u"tdbn_krit_zap"_s), u"0"_s);
        EXPECT_FALSE(child<QWidget>(form, u"tdbn_krit_zap"_s)->isEnabled());
        auto *period = child<QComboBox>(form, u"cbox_krit_raz_tip"_s);
        EXPECT_EQ(period->currentText(), u"Od/Do"_s);
        // Entry 0 is the free range and entries 1 to 12 are the months, so the index equals the
        // month number: 12 gives "12/2024".
        EXPECT_EQ(period->count(), 13);
        EXPECT_EQ(period->itemText(12), u"12/2024"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_od"_s), u"01.01.2024"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"31.12.2024"_s);
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_rbr_tip"_s)->currentText(), u"Od/Do"_s);
        EXPECT_EQ(numberText(form, u"tdbn_krit_rbr_od"_s), u"1"_s);
        EXPECT_EQ(numberText(form, u"tdbn_krit_rbr_do"_s), u"999999"_s);
        // The page choice is absent in layout One; layout Two has it, as the second form below
        // shows.
        EXPECT_EQ(form->findChild<QComboBox *>(u"cbox_krit_ispis"_s), nullptr);
        EXPECT_EQ(child<QWidget>(form, u"lbl_krit_od"_s)->palette().color(QPalette::Window),
                  QColor(185, 200, 255));

        // Index 2 is February, and 2024 is a leap year, so the range ends on the 29th.
        period->setCurrentIndex(2);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_od"_s), u"01.02.2024"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"29.02.2024"_s);
        // Going back to the free range keeps the dates of the chosen month instead of restoring
        // the whole year.
        period->setCurrentIndex(0);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"29.02.2024"_s);
        persons->setCurrentIndex(0);
        EXPECT_TRUE(child<QWidget>(form, u"tdbn_krit_zap"_s)->isEnabled());

        // Typing 50 over a to-number of 20 and leaving brings the to-number along.
        auto *from = child<common::NumberInput>(form, u"tdbn_krit_rbr_od"_s);
        auto *to = child<common::NumberInput>(form, u"tdbn_krit_rbr_do"_s);
        to->setValue(core::Decimal::fromInt(20));
        from->setFocus();
        from->selectAll();
        QTest::keyClicks(from, u"50"_s);
        to->setFocus();
        EXPECT_EQ(numberText(form, u"tdbn_krit_rbr_do"_s), u"50"_s);
        // The same rule in the other direction: 10 typed under a from-number of 50 pulls the
        // from-number down to 10 when the field is left.
        to->selectAll();
        QTest::keyClicks(to, u"10"_s);
        from->setFocus();
        EXPECT_EQ(numberText(form, u"tdbn_krit_rbr_od"_s), u"10"_s);

        auto *numbers = child<QComboBox>(form, u"cbox_krit_rbr_tip"_s);
        // Entry 1 puts the full range 1 to 999999 back in place of 10 to 10 and locks the number
        // inputs; entry 0 unlocks them.
        numbers->setCurrentIndex(1);
        EXPECT_EQ(numberText(form, u"tdbn_krit_rbr_od"_s), u"1"_s);
        EXPECT_EQ(numberText(form, u"tdbn_krit_rbr_do"_s), u"999999"_s);
        EXPECT_FALSE(from->isEnabled());
        numbers->setCurrentIndex(0);
        EXPECT_TRUE(to->isEnabled());

        // The input's drop-down opens the person list; the picked person's number fills it.
        QString list;
        // The driver must exist before the drop-down is triggered. It looks for person 9, added at
        // the start of the test, because the field still holds 0 and the pick is then visible as a
        // change.
        const test::ModalDriver picker(u"sy_brsif"_s, [&](QWidget *p) {
            auto *brsif = static_cast<pickers::sy_brsif *>(p);
            list = brsif->listCode();
            core::Recordset &rs = brsif->recordset();
            for (rs.moveFirst(); !rs.isEOF() && rs.text(u"DZAP_MB"_s) != u"9"_s;)
                rs.moveNext();
            brsif->grid()->view()->setFocus();
            brsif->Record_Pick();
        });
        child<QAction>(form, u"tdbn_krit_zap_dropdown"_s)->trigger();
        EXPECT_TRUE(picker.done());
        EXPECT_EQ(list, u"DZAP"_s);
        EXPECT_EQ(numberText(form, u"tdbn_krit_zap"_s), u"9"_s);
        checked = true;
        QTest::keyClick(form, Qt::Key_Escape);
    });
    // The form was left with Escape and the call still answers true: closing without printing does
    // not count as a failure.
    EXPECT_TRUE(core::EntryRegistry::instance().call(core::resolveEntryCall(menu, {1})));
    EXPECT_TRUE(checked);

    // In working year 2023 February ends on the 28th.
    core::app().CurrentCompany->CompanyGod = u"2023"_s;
    // The default dates come from the working year, so the year is changed before this second form
    // opens. Layout Two appears under its own object name.
    test::ModalDriver driver2023(u"pn_i_pn_obr2"_s, [&](QWidget *form) {
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"31.12.2023"_s);
        child<QComboBox>(form, u"cbox_krit_raz_tip"_s)->setCurrentIndex(2);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_od"_s), u"01.02.2023"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_do"_s), u"28.02.2023"_s);
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_ispis"_s)->currentText(),
                  u"1 - Ispiši prvu i drugu stranicu"_s);
        child<QPushButton>(form, u"cmdb_odustani"_s)->click();
    });
    EXPECT_TRUE(pn_i_pn_obr::Form_Init(OrderLayout::Two, {}));
}

TEST_P(OrderPrintForm, ok_builds_the_preview_and_a_lower_to_number_only_takes_the_focus)
{
    order(1);
    order(2);
    // Arguments given by the caller prefill the criteria: a person number switches the person
    // choice from "Sve" to "=".
    OrderPrintArguments args;
    args.pvar_zap = 7;
    args.pvar_raz_od = args.pvar_raz_do = QDate(2024, 3, 5);
    args.pvar_rbr_od = args.pvar_rbr_do = 2;
    test::ModalDriver driver(u"pn_i_pn_obr1"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_i_pn_obr *>(w);
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_zap_tip"_s)->currentText(), u"="_s);
        EXPECT_EQ(numberText(form, u"tdbn_krit_zap"_s), u"7"_s);
        EXPECT_EQ(dateText(form, u"tdbd_krit_raz_od"_s), u"05.03.2024"_s);
        // Set from code, the value does not pull the from-number along as typing and leaving the
        // field does. OK therefore meets the range 2 to 1, stays on the criteria, moves the focus
        // to the to-number and builds no page.
        child<common::NumberInput>(form, u"tdbn_krit_rbr_do"_s)
            ->setValue(core::Decimal::fromInt(1));
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        EXPECT_TRUE(form->criteriaShown());
        EXPECT_EQ(QApplication::focusWidget(), form->findChild<QWidget *>(u"tdbn_krit_rbr_do"_s));
        EXPECT_EQ(form->document().pageCount(), 0);

        // The range 2 to 2 selects one of the two stored orders, which is why one page and one
        // record are expected below.
        child<common::NumberInput>(form, u"tdbn_krit_rbr_do"_s)
            ->setValue(core::Decimal::fromInt(2));
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        EXPECT_FALSE(form->criteriaShown());
        EXPECT_FALSE(form->preview()->isHidden());
        EXPECT_EQ(orderPages(form->document()), 1);
        EXPECT_EQ(form->document().marginLeft(), 720);
        EXPECT_EQ(form->document().zoom(), 100);
        EXPECT_EQ(form->orderDocument().orders().recordCount(), 1);
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(form->toolButton(i)->isEnabled()) << i;

        // "Pohrani" proposes the report code as the file name.
        QString proposed;
        // The dialog is rejected after its proposed name is read, so this step checks the name
        // without saving through the dialog.
        const test::ModalDriver save(u"cdlg_vsp"_s, [&](QWidget *d) {
            proposed =
                QFileInfo(static_cast<QFileDialog *>(d)->selectedFiles().value(0)).fileName();
            static_cast<QDialog *>(d)->reject();
        });
        form->toolButton(2)->trigger();
        EXPECT_TRUE(save.done());
        EXPECT_EQ(proposed, u"IZV100561.pdf"_s);

        // A confirmed "Stranica" rebuilds with the layout's fixed margins and portrait; the
        // zoom the user chose stays.
        report::ReportDocument &doc = form->document();
        // These values all differ from the layout's own, so a rebuild that failed to reset one of
        // them would show up below.
        doc.setMarginLeft(100);
        doc.setMarginTop(100);
        doc.setMarginRight(100);
        doc.setMarginBottom(100);
        doc.setOrientation(report::ReportOrientation::Landscape);
        doc.setZoom(50);
        // The accept slot is called by name through the meta-object, so the callback needs no cast
        // to a dialog class.
        const test::ModalDriver setup(u"vsp_pagesetup"_s,
                                      [](QWidget *d) { QMetaObject::invokeMethod(d, "accept"); });
        form->toolButton(5)->trigger();
        EXPECT_TRUE(setup.done());
        EXPECT_EQ(doc.marginLeft(), 720);
        EXPECT_EQ(doc.marginTop(), 720);
        EXPECT_EQ(doc.marginRight(), 540);
        EXPECT_EQ(doc.marginBottom(), 720);
        EXPECT_EQ(doc.orientation(), report::ReportOrientation::Portrait);
        EXPECT_EQ(doc.zoom(), 50);
        // Still one order page, so the rebuild replaces the earlier pages and does not append to
        // them.
        EXPECT_EQ(orderPages(doc), 1);

        form->toolButton(3)->trigger(); // "Opcije"
        EXPECT_TRUE(form->criteriaShown());
        form->toolButton(1)->trigger(); // "Zatvori"
    });
    EXPECT_TRUE(pn_i_pn_obr::Form_Init(OrderLayout::One, args));
    EXPECT_TRUE(driver.done());
}

// No orders are inserted, yet the blank form has two pages. The form is shown without a modal
// call, so the test waits until the document has pages. The top margin of 1200 belongs to layout
// Two; layout One uses 720.
TEST_P(OrderPrintForm, blank_form_goes_straight_to_the_preview)
{
    OrderPrintArguments args;
    args.pvar_opcije = BlankFormMode;
    pn_i_pn_obr form(OrderLayout::Two, args);
    form.show();
    ASSERT_TRUE(test::waitUntil([&] { return form.document().pageCount() > 0; }));
    EXPECT_FALSE(form.criteriaShown());
    EXPECT_FALSE(form.preview()->isHidden());
    EXPECT_EQ(form.document().pageCount(), 2);
    EXPECT_EQ(form.document().marginTop(), 1200);
    form.close();
}

TEST_P(OrderPrintForm, pdf_file_mode_writes_the_file_without_showing_a_window)
{
    // One order carries both EUR and USD amounts, so currency codes can be looked for in the
    // printed text.
    order(1, {{u"PNAL_DNIZD"_s, 10.0},
              {u"PNAL_DNBRS"_s, 8.0},
              {u"PNAL_DNVAL"_s, u"EUR"_s},
              {u"PNAL_PJM"_s, 5.0},
              {u"PNAL_OT1OT"_s, u"Cestarina"_s},
              {u"PNAL_OT1VAL"_s, u"USD"_s},
              {u"PNAL_OT1IZ"_s, 3.0}});
    struct Case
    {
        OrderLayout layout;
        QStringList present;
        QStringList absent;
    };
    // The statement's marked texts lose their letters; "UKUPNO", "valuta" and codes stay.
    const QStringList statement{
        u"tecaj"_s,  u"pocetno"_s, u"zavrsno"_s, u"III. OBRACUN OSTALIH TROSKOVA"_s,
        u"UKUPNO"_s, u"valuta"_s,  u"EUR"_s};
    const QStringList lettered{u"tečaj"_s, u"početno"_s, u"završno"_s, u"TROŠKOVA"_s};
    for (const Case &c : {
             // The two layouts treat the person's name differently: layout One keeps "Đurđa
             // Ćosić", while layout Two prints "Durda Cosic". The statement texts lose their
             // accents in both.
             Case{OrderLayout::One,
                  QStringList{u"ZA SLUZBENO PUTOVANJE"_s, u"SVEUKUPNI TROSKOVI (I+II+III)"_s,
                              u"ISPLACENI PREDUJAM"_s, u"Đurđa Ćosić"_s,
                              u"OBRACUN PUTNIH TROSKOVA"_s, u"USD"_s} +
                      statement,
                  QStringList{u"SLUŽBENO"_s, u"Durda"_s} + lettered},
             Case{OrderLayout::Two,
                  QStringList{u"Durda Cosic"_s, u"SVEUKUPNI TROSKOVI (I+II+III)"_s,
                              u"PUTNI NALOG"_s} +
                      statement,
                  QStringList{u"Đurđa"_s, u"Ć"_s} + lettered},
         }) {
        QDir().mkpath(QFileInfo(pdfPath()).path());
        // The file of the previous case is removed first, so finding one afterwards proves that
        // this call wrote it.
        QFile::remove(pdfPath());
        OrderPrintArguments args;
        args.pvar_zap = 7;
        args.pvar_raz_od = args.pvar_raz_do = QDate(2024, 3, 5);
        args.pvar_rbr_od = args.pvar_rbr_do = 1;
        args.pvar_pdf = true;
        args.pvar_pdffile = pdfPath();
        // Created anew for each case, so a window shown by one layout is not charged to the other.
        ShownWindows windows;
        EXPECT_TRUE(pn_i_pn_obr::Form_Init(c.layout, args));
        EXPECT_TRUE(windows.shown.isEmpty()) << windows.shown.join(u',').toStdString();
        ASSERT_TRUE(QFile::exists(pdfPath()));
        const QString text = pdfText(pdfPath());
        for (const QString &t : c.present)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
    }
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

TEST_P(OrderPrintForm, a_fault_in_the_body_writes_no_file_and_the_mail_route_answers_false)
{
    // The second amount triggers the fault: with 10 in its place the same call succeeds at the end
    // of the test, although the first amount stays at 900000000000000.
    order(1, {{u"PNAL_PT1IZ"_s, 900000000000000.0}, {u"PNAL_PT2IZ"_s, 900000000000000.0}});
    QDir().mkpath(QFileInfo(pdfPath()).path());
    // The register's mail button, through the registry as the register calls it.
    installOrderPrintEntries();
    const core::EntryCall mail =
        RegisterPrintCall(RegisterPrint::Mail, 1, 7, QDate(2024, 3, 5), 1, pdfPath());
    const QVariant failed = core::EntryRegistry::instance().callForResult(mail);
    // The type is checked before the value because an empty QVariant also converts to false and
    // would look like a proper refusal.
    ASSERT_EQ(failed.metaType().id(), QMetaType::Bool);
    EXPECT_FALSE(failed.toBool());
    EXPECT_FALSE(QFile::exists(pdfPath()));
    // The whole folder must be empty, which also catches a partial file left under another name.
    EXPECT_EQ(QDir(QFileInfo(pdfPath()).path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(services().messages().prompts(), QStringList{u"Iznos je prevelik."_s});
    const QString log = QString::fromUtf8(
        test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s)));
    EXPECT_TRUE(log.contains(u"PrintOrders"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"pn_i_pn_obr1"_s)) << log.toStdString();

    // Without the fault the same call answers true and leaves the file.
    exec(db(), u"UPDATE PNAL2024 SET PNAL_PT2IZ = 10"_s);
    // The same call object is used again, so the changed amount is the only difference, and the
    // earlier failure must not affect the new result.
    EXPECT_EQ(core::EntryRegistry::instance().callForResult(mail), QVariant(true));
    // A PDF file begins with the signature "%PDF", so this also rules out an empty file.
    EXPECT_TRUE(test::readFileBytes(pdfPath()).startsWith("%PDF"));
}

TEST_P(OrderPrintForm, a_successful_build_after_a_failed_one_makes_form_init_succeed)
{
    order(1, {{u"PNAL_PT1IZ"_s, 900000000000000.0}, {u"PNAL_PT2IZ"_s, 900000000000000.0}});
    order(2);
    OrderPrintArguments args;
    // The form starts on order 1, whose amounts make the build fail; order 2 is the good one used
    // for the second try.
    args.pvar_rbr_od = args.pvar_rbr_do = 1;
    test::ModalDriver driver(u"pn_i_pn_obr1"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_i_pn_obr *>(w);
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        EXPECT_TRUE(form->failed());
        form->toolButton(3)->trigger(); // "Opcije"
        // Both ends are moved to 2, since leaving the from-number at 1 would bring the faulty
        // order back into the range.
        for (const QString &name : {u"tdbn_krit_rbr_od"_s, u"tdbn_krit_rbr_do"_s})
            child<common::NumberInput>(form, name)->setValue(core::Decimal::fromInt(2));
        child<QPushButton>(form, u"cmdb_uredu"_s)->click();
        // The failed flag describes the latest build, so a good build clears it.
        EXPECT_FALSE(form->failed());
        EXPECT_EQ(orderPages(form->document()), 1);
        form->toolButton(1)->trigger(); // "Zatvori"
    });
    // The result follows the last build and not the earlier failure, so the caller gets true after
    // the second try.
    EXPECT_TRUE(pn_i_pn_obr::Form_Init(OrderLayout::One, args));
    EXPECT_TRUE(driver.done());
    // Exactly one message is expected: the first build reports the amount and the second adds
    // none.
    EXPECT_EQ(services().messages().prompts(), QStringList{u"Iznos je prevelik."_s});
}

// The tests take the database engine as a parameter. Only the file engine is listed, so each test
// runs once, with engineName supplying the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Engines, OrderPrintForm, ::testing::Values(test::Engine::File),
                         test::engineName);

} // namespace
