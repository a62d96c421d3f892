/*
 * Drives two windows the way a user would: one creates a JOPPD form from travel orders, the other
 * writes a stored form to an XML file, checks it and copies it. The fixture supplies two February
 * orders and a company in a temporary folder. Answers to questions are queued before the click
 * that raises them, and the messages shown are collected in order. Tests then compare those
 * messages, the run list, the state of the buttons, the tables and the file on disk.
 */
#include "travelfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/joppdxml.h>
#include <joppd/engine/travelcreation.h>
#include <joppd/forms/joppd_c_xml.h>
#include <joppd/forms/joppd_e_obr9_zorvu.h>
#include <joppd/forms/joppdentries.h>

#include <common/engine/xmlvalidation.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/twips.h>

#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;

namespace {

// Looks the control up by object name at any depth. A missing one is recorded as a failed
// expectation and null is returned, so the test goes on; the helpers below check for null before
// using it. Asking for QWidget finds a control of any kind, which is enough for visibility and
// enabled state.
template <typename W = QLineEdit> W *find(QWidget *w, const QString &name)
{
    auto *control = w->findChild<W *>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// The mouse events are delivered before this returns, so a directly connected handler has finished
// its run by then. A disabled button ignores them, as it does for a user.
void click(QWidget *w, const QString &button)
{
    if (auto *b = find<QPushButton>(w, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

// The run list's lines without their time stamps.
QStringList runLines(QWidget *w)
{
    QStringList lines;
    auto *list = find<QListWidget>(w, u"lbox_proc"_s);
    for (int i = 0; list && i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        // A stamped line looks like "[10:20:30]   Text": the bracket is at index 9, three blanks
        // follow, and the text starts at 9 + 4 = 13. A line without a stamp is kept whole.
        lines << (line.startsWith(u'[') ? line.mid(line.indexOf(u']') + 4) : line);
    }
    return lines;
}

class JoppdExportFormsTest : public test::TravelOrdersTest
{
protected:
    void SetUp() override
    {
        test::TravelOrdersTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so without
        // this check the code below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both orders belong to employee 7, and the second lies on the last day of February. Their
        // three amounts end up in two form rows, which the tests below count on; the second
        // order's share also shows that the end of the range is included.
        addOrder(1, 7, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 100, u"17"_s, u"1"_s}});
        addOrder(2, 7, QDate(2024, 2, 29),
                 {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 60, u"17"_s, u"1"_s},
                  {u"PNAL_PT1IZ"_s, u"PNAL_PT1"_s, 50, u"18"_s, u"1"_s}});
        auto &company = *services().services().CurrentCompany;
        ASSERT_TRUE(m_companyDir.isValid());
        // A folder name with upper and lower case: it must be found as it is written.
        company.CompanyPath = m_companyDir.filePath(u"Firma Ana"_s);
        // The temporary directory creates only itself, so the company folder inside it has to be
        // made. The TMP folder below it is left out on purpose: the export test checks when it
        // appears.
        ASSERT_TRUE(QDir().mkpath(company.CompanyPath));
        company.CompanyOib = u"69435151530"_s;
        company.CompanyMbr = u"1234567"_s;
        company.CompanyNaz = u"Firma d.o.o."_s;
        company.CompanySdj = u"6201"_s;
        company.CompanyMje = u"Zagreb"_s;
        company.CompanyOrac = u"1"_s;
        // The phone number has brackets because the export window is expected to show it without
        // them, as 01 234.
        run(u"UPDATE DCFG SET DCFG_FIRMA_SDJ = '6201', DCFG_OOSOBA_IME = 'Ana', "
            "DCFG_OOSOBA_PRE = 'Horvat', DCFG_OOSOBA_PTEL = '(01) 234', "
            "DCFG_OOSOBA_EMAIL = 'ana@firma.hr', DCFG_FIRMA_NIPU = 'Zagreb', "
            "DCFG_FIRMA_SIPU = '3433'"_s);
    }

    void setText(QWidget *w, const QString &name, const QString &text)
    {
        if (auto *edit = find(w, name))
            edit->setText(text);
    }

    // The list grows through the whole test, so an index counts from the test's first message and
    // back() gives the latest.
    QStringList prompts() { return services().messages().prompts(); }

    // The form 240591 made from the February orders by the engine.
    void makeForm()
    {
        // Takes the short way past the creation window for tests that are about the export. 28
        // February is day 31 + 28 = 59, so the label is 24059 and kind 1 gives 240591. The later
        // order of 29 February is still included, because the range and the report date are
        // independent.
        CreationCriteria c;
        c.from = QDate(2024, 2, 1);
        c.to = QDate(2024, 2, 29);
        c.reportDate = QDate(2024, 2, 28);
        c.label = u"24059"_s;
        c.kind = u"1"_s;
        c.ident = u"240591"_s;
        const auto made = createFromTravelOrders(db(), Year, c, u"ana"_s, u"1"_s);
        ASSERT_TRUE(made && made.value().created);
    }

    QString xmlFile()
    {
        // Holds only for the form of makeForm() and the company set up above, since the number and
        // the identifier are both part of the name.
        return services().services().CurrentCompany->CompanyPath +
               u"/TMP/JOPPD_69435151530_240591.XML"_s;
    }

    QTemporaryDir m_companyDir;
};

QByteArray readAll(const QString &path)
{
    // A file that is missing or cannot be opened reads as empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(JoppdExportFormsTest, creation_runs_from_the_travel_order_register_entry)
{
    // The number of this employee has eleven digits but the wrong last one, 1 instead of 3. His
    // order lies inside the range, so it is the number alone that keeps him out of the form.
    addEmployee(9, u"Petar"_s, u"Perić"_s, u"12345678901"_s, u"133"_s);
    addOrder(3, 9, QDate(2024, 2, 15), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 80, u"17"_s, u"1"_s}});
    installJoppdEntries();
    services().answer({ResultYes});
    bool checked = false;
    // The entry opens a modal window and returns only when it closes, so the checks have to be
    // prepared before the call and run from inside it.
    const test::ModalDriver driver(u"joppd_e_obr9_zorvu"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        EXPECT_EQ(w->windowTitle(), u"Kreiranje JOPPD obrasca"_s);
        EXPECT_EQ(find(w, u"tdbt_krit_joppd_nap"_s)->text(), u"PUTNI TROŠKOVI"_s);
        EXPECT_FALSE(find<QWidget>(w, u"frame_proc"_s)->isVisible());
        // The two disabled lists show their one fixed entry.
        EXPECT_EQ(find<QComboBox>(w, u"cbox_rbr_tip"_s)->currentText(), u"Od/Do"_s);
        EXPECT_EQ(find<QComboBox>(w, u"cbox_krit_joppd_vrsisp"_s)->currentText(),
                  u"0 - isplata putnih troškova"_s);
        auto *months = find<QComboBox>(w, u"cbox_raz_tip"_s);
        // Twelve months follow one general entry, so the index equals the month number and
        // February is 2.
        ASSERT_EQ(months->count(), 13);
        EXPECT_EQ(months->itemText(2), u"02/2024"_s);
        months->setCurrentIndex(2);
        // Changing the index in code does not send this signal, which Qt reserves for a choice by
        // the user, so the test sends it itself to have the dates filled in.
        Q_EMIT months->activated(2);
        EXPECT_EQ(find<common::DateInput>(w, u"tdbd_krit_raz_do"_s)->date(), QDate(2024, 2, 29));
        // Setting the report date refills the label and the identifier without further input.
        find<common::DateInput>(w, u"tdbd_krit_joppd_dat"_s)->setDate(QDate(2024, 2, 28));
        EXPECT_EQ(find(w, u"tdbt_krit_joppd_oznizv"_s)->text(), u"24059"_s);
        EXPECT_EQ(find(w, u"tdbt_krit_joppd_ident"_s)->text(), u"240591"_s);
        click(w, u"cmdb_krit_ok"_s);
        EXPECT_EQ(prompts().value(0), u"Nastavak izvođenja kreiranja obrasca JOPPD?"_s);
        // A wrong number does not stop the run: the employee is named in the list, left out, and
        // the form is still completed for the others.
        EXPECT_EQ(runLines(w),
                  (QStringList{u"Početak kreiranja obrasca JOPPD."_s,
                               u"Petar Perić (šifra 9): OIB 12345678901 nije ispravan"_s,
                               u"Kreiranje obrasca JOPPD završeno."_s}));
        EXPECT_TRUE(QRegularExpression(u"^\\[\\d\\d:\\d\\d:\\d\\d\\]   "_s)
                        .match(find<QListWidget>(w, u"lbox_proc"_s)->item(0)->text())
                        .hasMatch());
        // A finished run cannot be started again from the same window, and the cancel button turns
        // into the one that closes it.
        EXPECT_FALSE(find<QWidget>(w, u"cmdb_krit_ok"_s)->isEnabled());
        auto *finish = find<QPushButton>(w, u"cmdb_proc_cancel"_s);
        EXPECT_EQ(finish->text(), u"&Kraj"_s);
        EXPECT_EQ(find<QProgressBar>(w, u"pbar_proc"_s)->value(), 100);
        // Set after the last check, because an ASSERT in here leaves only the lambda. If the
        // window never opened or a check broke off, the flag stays false and the test fails.
        checked = true;
        // Closing the window lets the register call below return.
        click(w, u"cmdb_proc_cancel"_s);
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call(
        {u"joppd_e_obr9_zorvu.Form_Init"_s, {1.0f, u"PUTNI TROŠKOVI"_s}}));
    EXPECT_TRUE(checked);
    // Two rows, both from employee 7; the refused employee adds none.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT, JOPPDZOBR_BRREDAKA FROM JOPPDZOBR2024"_s),
              QStringList{u"240591|2"_s});
}

TEST_P(JoppdExportFormsTest, creation_refuses_a_taken_original_and_an_empty_selection)
{
    addForm(u"240591"_s, QDate(2024, 2, 28), u"1"_s);
    joppd_e_obr9_zorvu form(u"1"_s, u"PUTNI TROŠKOVI"_s);
    form.show();
    find<common::DateInput>(&form, u"tdbd_krit_joppd_dat"_s)->setDate(QDate(2024, 2, 28));
    click(&form, u"cmdb_krit_ok"_s);
    // The taken identifier is reported before the question is asked, so no answer is needed for
    // this click.
    EXPECT_EQ(prompts().value(0), IdentExists);

    // A correction takes the first free letter, then no order lies in the range.
    find<QComboBox>(&form, u"cbox_krit_joppd_vrsizv"_s)->setCurrentIndex(1);
    EXPECT_EQ(find(&form, u"tdbt_krit_joppd_ident"_s)->text(), u"240592"_s);
    // Stored behind the open window, which still shows 240592. The click looks for a free
    // identifier again and moves on to 240592a, so another user's form is not overwritten.
    addForm(u"240592"_s, QDate(2024, 2, 28), u"2"_s);
    // The fixture has orders 1 and 2 only, so a range that starts at 3 is empty.
    find<common::NumberInput>(&form, u"tdbn_krit_rbr_od"_s)->setValue(core::Decimal::fromInt(3));
    services().answer({ResultYes});
    click(&form, u"cmdb_krit_ok"_s);
    EXPECT_EQ(find(&form, u"tdbt_krit_joppd_ident"_s)->text(), u"240592a"_s);
    // Message 0 is the taken identifier, 1 the question and 2 this one. The button stays enabled
    // so the range can be corrected and the run repeated.
    EXPECT_EQ(prompts().value(2), NoTravelOrders);
    EXPECT_TRUE(find<QWidget>(&form, u"cmdb_krit_ok"_s)->isEnabled());

    // No to the question stops before anything is read or written.
    find<common::NumberInput>(&form, u"tdbn_krit_rbr_od"_s)->setValue(core::Decimal::fromInt(1));
    services().answer({ResultNo});
    click(&form, u"cmdb_krit_ok"_s);
    // The refused question is the fourth message and nothing follows it.
    EXPECT_EQ(prompts().size(), 4);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM JOPPDPOBR2024"_s), QStringList{u"0"_s});
}

TEST_P(JoppdExportFormsTest, creation_grows_to_the_main_window_and_lists_a_failed_run)
{
    // The list's bottom and the button under it, in a form of the usual height.
    const auto gap = [](QWidget *form) {
        return find<QWidget>(form, u"cmdb_proc_cancel"_s)->y() -
               find<QWidget>(form, u"lbox_proc"_s)->geometry().bottom();
    };
    int usualGap = 0;
    int usualList = 0;
    int usualHeight = 0;
    {
        // Measured in a block of its own, before the main window height is changed, so the figures
        // come from a window of the usual size that is gone when the taller one opens.
        joppd_e_obr9_zorvu usual(u"1"_s, QString());
        usual.show();
        usualGap = gap(&usual);
        usualList = find<QWidget>(&usual, u"lbox_proc"_s)->height();
        usualHeight = usual.height();
    }
    services().services().MainWindowHeight = 12000;
    joppd_e_obr9_zorvu form(u"1"_s, QString());
    form.show();
    // The screen may hold the window lower; the list takes whatever it grew by.
    const int grow = form.height() - usualHeight;
    EXPECT_GT(grow, 0);
    EXPECT_EQ(find<QWidget>(&form, u"lbox_proc"_s)->height(), usualList + grow);
    EXPECT_EQ(gap(&form), usualGap);

    // The municipality look-up fails inside the run: the failure stands in the run list.
    QSqlQuery drop(db().Connection());
    ASSERT_TRUE(drop.exec(u"DROP TABLE ODTOPC"_s)) << drop.lastError().text().toStdString();
    find<common::DateInput>(&form, u"tdbd_krit_joppd_dat"_s)->setDate(QDate(2024, 2, 28));
    services().answer({ResultYes});
    click(&form, u"cmdb_krit_ok"_s);
    // A failed run ends without the closing line and with the bar back at 0, yet the button still
    // changes so the window can be closed.
    EXPECT_EQ(runLines(&form),
              (QStringList{u"Početak kreiranja obrasca JOPPD."_s, CreationFailed}));
    EXPECT_EQ(find<QProgressBar>(&form, u"pbar_proc"_s)->value(), 0);
    EXPECT_EQ(find<QPushButton>(&form, u"cmdb_proc_cancel"_s)->text(), u"&Kraj"_s);
}

TEST_P(JoppdExportFormsTest, export_writes_validates_and_names_the_file_by_company)
{
    {
        joppd_e_obr9_zorvu creation(u"1"_s, QString());
        find<common::DateInput>(&creation, u"tdbd_krit_joppd_dat"_s)->setDate(QDate(2024, 2, 28));
        services().answer({ResultYes});
        click(&creation, u"cmdb_krit_ok"_s);
        ASSERT_EQ(rows(u"SELECT COUNT(*) FROM JOPPDPOBR2024"_s), QStringList{u"2"_s});
    }
    const QString folder = services().services().CurrentCompany->CompanyPath + u"/TMP/"_s;
    const QString file = folder + u"JOPPD_69435151530_240591.XML"_s;
    joppd_c_xml form(u"240591"_s);
    form.show();
    // Both paths are normalised first, since separators may differ or be doubled without naming
    // another file.
    EXPECT_EQ(QDir::cleanPath(find(&form, u"tdbt_file_xml"_s)->text()), QDir::cleanPath(file));
    EXPECT_EQ(find(&form, u"tdbt_work_obr_ptel"_s)->text(), u"01 234"_s);
    EXPECT_EQ(find(&form, u"tdbt_work_obv_sdj"_s)->text(), u"6201"_s);
    EXPECT_FALSE(find<QWidget>(&form, u"fram_proc"_s)->isVisible());

    // A single blank counts as empty. The window names the field, turns to the tab that holds it,
    // and stops before creating even the folder.
    setText(&form, u"tdbt_work_isp_sipu"_s, u" "_s);
    click(&form, u"cmdb_krit_uredu"_s);
    EXPECT_EQ(prompts().back(), u"Šifra ispostave mora biti popunjena!"_s);
    EXPECT_EQ(find<QTabWidget>(&form, u"tab_xml"_s)->currentIndex(), 1);
    EXPECT_FALSE(QFile::exists(folder));

    setText(&form, u"tdbt_work_isp_sipu"_s, u"3433"_s);
    click(&form, u"cmdb_krit_uredu"_s);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(runLines(&form),
              (QStringList{u"Početak kreiranja XML datoteke."_s,
                           u"Kreirana je datoteka: "_s + QDir::toNativeSeparators(file),
                           u"Kreiranje XML datoteke je završeno."_s}));
    // Once the file is written it cannot be written again from this window, and the buttons that
    // need a file become available.
    EXPECT_FALSE(find<QWidget>(&form, u"cmdb_krit_uredu"_s)->isEnabled());
    EXPECT_TRUE(find<QWidget>(&form, u"cmdb_file_copy"_s)->isEnabled());
    click(&form, u"cmdb_file_validate"_s);
    EXPECT_TRUE(prompts().back().contains(u"XML datoteka je validirana prema važećoj XSD šemi."_s))
        << prompts().back().toStdString();
    EXPECT_TRUE(prompts().back().contains(u"XML datoteka je ispravna!"_s));
    // Validates again outside the window, against the schema kept with the test data, so the
    // success message is not the only evidence.
    EXPECT_TRUE(common::sy_util::ValidateXmlFile(
        file, test::testsSourcePath(QStringLiteral("joppd/data/xsd/ObrazacJOPPD-v1-1.xsd"))));

    // The copy starts from the written file towards the home folder.
    bool copyOpened = false;
    const test::ModalDriver copy(u"sy_dbcopyfile"_s, [&](QWidget *w) {
        copyOpened = true;
        EXPECT_EQ(QDir::cleanPath(find(w, u"tdbt_old_file"_s)->text()), QDir::cleanPath(file));
        EXPECT_EQ(find(w, u"tdbt_new_file"_s)->text(),
                  QDir::homePath() + QDir::separator() + u"JOPPD_69435151530_240591.XML"_s);
        // Leaves the copy window without copying, so nothing is written to the home folder.
        static_cast<QDialog *>(w)->reject();
    });
    click(&form, u"cmdb_file_copy"_s);
    EXPECT_TRUE(copyOpened);

    // Without an OIB requirement the registration number names the file.
    services().services().settings.DcfgDrz = 2;
    // The name is built anew on every call, so the open window follows the changed setting and
    // uses 1234567 instead of the OIB.
    EXPECT_EQ(form.fileName(), u"JOPPD_1234567_240591.XML"_s);
}

TEST_P(JoppdExportFormsTest, export_of_a_form_without_rows_writes_nothing)
{
    // A header with no page B rows behind it.
    addForm(u"240601"_s, QDate(2024, 2, 29), u"1"_s);
    joppd_c_xml form(u"240601"_s);
    form.show();
    click(&form, u"cmdb_krit_uredu"_s);
    // value() gives an empty text if the run stopped after one line, where at() would abort the
    // test program.
    EXPECT_EQ(runLines(&form).value(1), NoFormRows);
    EXPECT_FALSE(find<QWidget>(&form, u"cmdb_file_validate"_s)->isEnabled());
    EXPECT_TRUE(find<QWidget>(&form, u"cmdb_proc_prekid"_s)->isEnabled());
    EXPECT_FALSE(QFile::exists(form.fileFolder() + form.fileName()));
}

TEST_P(JoppdExportFormsTest,
       creation_stops_before_writing_when_the_submitter_lacks_street_and_email)
{
    // The street is NULL and the e-mails are empty texts; both must count as not entered.
    run(u"UPDATE DCFG SET DCFG_FIRMA_ULC = NULL, DCFG_FIRMA_MAIL = '', "
        "DCFG_OOSOBA_EMAIL = ''"_s);
    joppd_e_obr9_zorvu form(u"1"_s, QString());
    form.show();
    find<common::DateInput>(&form, u"tdbd_krit_joppd_dat"_s)->setDate(QDate(2024, 2, 28));
    services().answer({ResultYes});
    click(&form, u"cmdb_krit_ok"_s);
    const QStringList lines = runLines(&form);
    // The opening line, the summary and one line for each missing field: both gaps are reported in
    // one run, not one after the other. Each says where in the menus the value is entered, and the
    // message repeats them.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(1), SubmitterIncomplete);
    EXPECT_TRUE(lines.at(2).startsWith(u"GREŠKA - Podnositelj izvješća - ulica: podatak nije "
                                       "upisan. Unosi se u: Matični podaci → Podaci o firmi → "
                                       "Elek.obrazac(1) → Ulica."_s))
        << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).contains(u"elektronička adresa"_s));
    EXPECT_TRUE(prompts().back().startsWith(SubmitterIncomplete));
    EXPECT_TRUE(prompts().back().contains(lines.at(3)));
    EXPECT_EQ(find<QPushButton>(&form, u"cmdb_proc_cancel"_s)->text(), u"&Kraj"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM JOPPDZOBR2024"_s), QStringList{u"0"_s});
}

TEST_P(JoppdExportFormsTest, header_tab_street_and_email_reach_a_file_xmllint_accepts)
{
    // A form of a paid order whose submitter has no street and no e-mail, in a company that
    // has none either.
    makeForm();
    // Cleared after the form is made, since creation itself refuses a submitter without these
    // values. The form, the company table and the settings in memory are all emptied, so what
    // reaches the file can only come from the header tab.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_ULC = '', JOPPDZOBR_PODIZV_MAIL = NULL"_s);
    run(u"UPDATE DCFG SET DCFG_FIRMA_ULC = NULL, DCFG_OOSOBA_EMAIL = NULL"_s);
    services().services().settings.DcfgFirmaUlc.clear();
    services().services().settings.DcfgOosobaEmail.clear();
    joppd_c_xml form(u"240591"_s);
    form.show();
    click(&form, u"cmdb_krit_uredu"_s);
    // The window reports one missing field at a time, the street before the e-mail, and writes
    // nothing until both are filled.
    EXPECT_EQ(prompts().back(), u"Ulica obveznika mora biti popunjena!"_s);
    setText(&form, u"tdbt_work_obv_ulc"_s, u"Vukovarska"_s);
    click(&form, u"cmdb_krit_uredu"_s);
    EXPECT_EQ(prompts().back(), u"E-mail osobe koja je sastavila obračun mora biti popunjen!"_s);
    EXPECT_FALSE(QFile::exists(xmlFile()));

    setText(&form, u"tdbt_work_obr_email"_s, u"ana@firma.hr"_s);
    click(&form, u"cmdb_krit_uredu"_s);
    ASSERT_TRUE(QFile::exists(xmlFile())) << runLines(&form).join(u'\n').toStdString();
    const QByteArray xml = readAll(xmlFile());
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(xml.contains("<Ulica>Vukovarska</Ulica>"));
    EXPECT_TRUE(xml.contains("<Email>ana@firma.hr</Email>"));
    // Matches an element with nothing but white space inside, such as <P3></P3>, and a
    // self-closing one such as <P3/>. The XML declaration does not match because a question mark
    // follows its bracket.
    EXPECT_FALSE(QRegularExpression(u"<(\\w+)[^>]*>\\s*</\\1>|<\\w+[^>]*/>"_s)
                     .match(QString::fromUtf8(xml))
                     .hasMatch());
    // Exactly read and write for the owner: the file holds names and personal numbers, so group
    // and others get no access.
    EXPECT_EQ(std::filesystem::status(QFile::encodeName(xmlFile()).toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty()) {
        // The test script runs where the set-up script installed it.
        if (qEnvironmentVariableIsSet("ZORVU_TEST_TOOLS_REQUIRED"))
            FAIL() << "xmllint is not installed (libxml2-utils)";
        GTEST_SKIP() << "xmllint is not installed";
    }
    QProcess check;
    // A second, independent check against the schema the program itself uses. With --noout only
    // errors are printed, and the exit code is 0 only for a valid file.
    check.start(xmllint, {u"--noout"_s, u"--schema"_s,
                          QDir(core::resourcesFolder()).filePath(JoppdSchemaFile), xmlFile()});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
}

TEST_P(JoppdExportFormsTest, a_file_the_schema_refuses_is_not_written_and_its_row_is_named)
{
    makeForm();
    {
        // A file written while the data was sound, then spoilt on the disk: the check names
        // the field in Croatian.
        joppd_c_xml form(u"240591"_s);
        form.show();
        click(&form, u"cmdb_krit_uredu"_s);
        QByteArray xml = readAll(xmlFile());
        ASSERT_TRUE(xml.contains("<P3>01333</P3>"));
        // Replaces the code in every row that has it; the messages below are checked for row 1.
        xml.replace("<P3>01333</P3>", "<P3></P3>");
        // A long value is quoted in part, also where the schema checker's own text quotes it.
        const qsizetype oib = xml.indexOf("<P4>", xml.indexOf("<P3></P3>")) + 4;
        ASSERT_GT(oib, 4);
        xml.replace(oib, xml.indexOf("</P4>", oib) - oib, QByteArray(5'000, '1'));
        QFile spoilt(xmlFile());
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly) && spoilt.write(xml) == xml.size());
        // Closing flushes the buffer, so the window reads the whole spoilt file.
        spoilt.close();
        click(&form, u"cmdb_file_validate"_s);
        const QString said = prompts().back();
        EXPECT_TRUE(said.contains(
            u"Reason:Stranica B, redak 1 (Ivo Horvat) – 3. Šifra općine/grada rada: podatak "
            "nije upisan ["_s))
            << said.toStdString();
        // The second problem stands on a line of its own. Of the 5,000 digits 60 are quoted,
        // followed by an ellipsis; a run of 61 anywhere would mean that the checker's raw text had
        // slipped through uncut.
        EXPECT_TRUE(said.contains(u"\r\nStranica B, redak 1 (Ivo Horvat) – 4. OIB "
                                  u"stjecatelja/osiguranika: vrijednost »"_s +
                                  QString(60, u'1') + u"…« nije ispravna ["_s))
            << said.left(2000).toStdString();
        EXPECT_FALSE(said.contains(QString(61, u'1'))) << said.left(2000).toStdString();
        EXPECT_TRUE(said.contains(u"VALIDACIJA DATOTEKE NIJE USPJELA!"_s));
    }

    // The file already there stays as it was: a refused run replaces nothing.
    const QByteArray before = readAll(xmlFile());
    // This time the fault is in the stored row, not in a file changed afterwards, so the export
    // run itself has to find it before writing.
    run(u"UPDATE JOPPDPOBR2024 SET JOPPDPOBR_OPCRAD = '' WHERE JOPPDPOBR_POZ = 1"_s);
    joppd_c_xml form(u"240591"_s);
    form.show();
    click(&form, u"cmdb_krit_uredu"_s);
    const QStringList lines = runLines(&form);
    // The opening line, the refusal and its reason; the closing line of a finished run is missing.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(1), XmlNotValid);
    EXPECT_TRUE(lines.at(2).startsWith(
        u"Stranica B, redak 1 (Ivo Horvat) – 3. Šifra općine/grada rada: podatak nije upisan ["_s))
        << lines.at(2).toStdString();
    EXPECT_TRUE(prompts().back().startsWith(XmlNotValid));
    EXPECT_EQ(readAll(xmlFile()), before);
    EXPECT_FALSE(find<QWidget>(&form, u"cmdb_file_validate"_s)->isEnabled());
    EXPECT_FALSE(find<QWidget>(&form, u"cmdb_file_copy"_s)->isEnabled());
}

// The folder of the file is on a full disk: the run list and a message name the file and say
// that the disk is full, the file written before stays byte for byte, and there is nothing to
// validate, view or copy.
TEST_P(JoppdExportFormsTest, a_file_written_to_a_full_disk_keeps_the_earlier_one_and_says_why)
{
    makeForm();
    // Puts a small disk in place of the export folder. Where that is not possible the reason is
    // given as the text of the skip.
    test::SmallDisk disk(services().services().CurrentCompany->CompanyPath + u"/TMP"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QByteArray before = "<ObrazacJOPPD/>";
    {
        QFile earlier(xmlFile());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write(before) == before.size());
    }
    // Filled only after the earlier file is written, which needs room of its own. The export that
    // follows then has none.
    ASSERT_TRUE(disk.fill());

    joppd_c_xml form(u"240591"_s);
    form.show();
    click(&form, u"cmdb_krit_uredu"_s);
    const QString path = form.fileFolder() + form.fileName();
    const QString unwritten = u"Datoteku "_s + path + u" nije moguće zapisati!"_s;
    EXPECT_EQ(runLines(&form), (QStringList{u"Početak kreiranja XML datoteke."_s, XmlWriteFailed,
                                            unwritten, core::DiskFullText}));
    // The message holds the same three lines as the run list after its opening line, joined by
    // line breaks.
    EXPECT_EQ(prompts().back(),
              XmlWriteFailed + u"\r\n"_s + unwritten + u"\r\n"_s + core::DiskFullText);
    EXPECT_EQ(readAll(xmlFile()), before);
    EXPECT_FALSE(find<QWidget>(&form, u"cmdb_file_validate"_s)->isEnabled());
    EXPECT_FALSE(find<QWidget>(&form, u"cmdb_file_copy"_s)->isEnabled());
    // The window can still be left even though every button that needs a file is disabled.
    EXPECT_TRUE(find<QWidget>(&form, u"cmdb_proc_prekid"_s)->isEnabled());
}

ZORVU_ENGINE_TESTS(JoppdExportFormsTest);

} // namespace
