/*
 * Checks how partners from the register become an export set and reach the export window. The
 * fixture stores three partners and opens them as one ordered list. The tests build a work set
 * from that list, either directly through BuildPartnerWorkSet or by clicking through the two
 * forms, and then read the set back or look at the columns the window offers. They pin down which
 * rows are taken, how the column choice is stored, and which exports may carry the web password. A
 * driver that reads and closes the window must be in place before the click that opens it.
 */
#include "partnersfixture.h"

#include <partners/engine/partnerexport.h>
#include <partners/forms/partnerexportdialog.h>

#include <common/engine/dataexport.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appservices.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <functional>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

class PartnerExportTest : public test::PartnersTest
{
protected:
    // A skip or fatal failure in the base SetUp returns from that function alone, so it is tested
    // again here before the database is touched.
    void SetUp() override
    {
        PartnersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE005", "TABLE103"});
        // The rows go in as 3, 1, 2, so that the list order 1, 2, 3 can come from ORDER BY and not
        // from insertion. Partner 3 is marked for both exports, has no PART_PDVID, and carries the
        // password and the 45-character address that later tests need.
        run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB, PART_PDVID, PART_ERACUN, PART_WEB, "
            u"PART_WEBPAS, PART_EMA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {u"3"_s, u"Treći"_s, u"33333333333"_s, QString(), 1, 1, u"tajna3"_s,
             u"dugacka.adresa.koja.prelazi.cetrdeset@znak.hr"_s});
        run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB, PART_PDVID, PART_ERACUN, PART_WEB) "
            u"VALUES (?, ?, ?, ?, ?, ?)"_s,
            {u"1"_s, u"Prvi"_s, u"11111111111"_s, u"HR11111111111"_s, 1, 0});
        // Partner 2 leaves both export marks unset, so it shows up when the marked filter is off
        // and drops out when it is on.
        run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB) VALUES (?, ?, ?)"_s,
            {u"2"_s, u"Drugi"_s, u"22222222222"_s});
        ASSERT_TRUE(m_list.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s, {},
                                core::LockType::Optimistic));
    }

    // Reads one column from the first row to the end, so the set's current row is moved. An empty
    // set gives an empty list, because moveFirst then ends the loop before it starts.
    QStringList column(core::Recordset &set, const QString &name)
    {
        QStringList out;
        for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext())
            out << set.text(name);
        return out;
    }

    // Builds a column choice from positions counted from 1, so 10 sets index 9. Positions must lie
    // between 1 and the number of columns, as the index is not checked.
    std::vector<bool> only(const PartnerExportKind &kind, std::initializer_list<int> positions)
    {
        std::vector<bool> checked(kind.columns.size(), false);
        for (const int p : positions)
            checked[size_t(p - 1)] = true;
        return checked;
    }

    core::Recordset m_list;
};

// A stored choice shorter than the column count is filled up with unchecked columns: the 8
// characters 11000001 become 13 flags, with positions 1, 2 and 8 set. An empty choice checks
// nothing.
TEST(ExportColumnFlags, the_choice_is_kept_as_one_character_per_column)
{
    EXPECT_EQ(ExportColumnFlags(ParseExportColumnFlags(u"11000001"_s, 13)), u"1100000100000"_s);
    EXPECT_EQ(ParseExportColumnFlags(QString(), 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(WebShopExport().columns.size(), 13u);
    EXPECT_EQ(EInvoiceExport().columns.size(), 10u);
}

TEST_P(PartnerExportTest, the_e_invoice_work_set_takes_the_marked_partners_in_list_order)
{
    // The list is left on its last row so that the later comparison shows the build putting the
    // current row back after walking the list.
    m_list.moveLast();
    const int before = m_list.currentViewRow();
    core::Recordset work;
    std::vector<bool> defaults;
    // Uses the kind's own defaults, which the checks below expect to be exactly the name and the
    // OIB.
    for (const PartnerExportColumn &c : EInvoiceExport().columns)
        defaults.push_back(c.onByDefault);
    ASSERT_TRUE(BuildPartnerWorkSet(work, m_list, EInvoiceExport(), defaults, true).ok());
    EXPECT_EQ(m_list.currentViewRow(), before);
    ASSERT_EQ(work.fieldCount(), 2);
    EXPECT_EQ(work.field(0).name, u"PART_NAZ"_s);
    EXPECT_EQ(work.field(1).name, u"PART_OIB"_s);
    EXPECT_EQ(column(work, u"PART_NAZ"_s), (QStringList{u"Prvi"_s, u"Treći"_s}));
    EXPECT_EQ(column(work, u"PART_OIB"_s), (QStringList{u"11111111111"_s, u"33333333333"_s}));

    // With the last argument false the mark is ignored, so unmarked partner 2 joins the set. The
    // same Recordset is built again, and the earlier rows must not remain.
    ASSERT_TRUE(BuildPartnerWorkSet(work, m_list, EInvoiceExport(), defaults, false).ok());
    EXPECT_EQ(column(work, u"PART_NAZ"_s), (QStringList{u"Prvi"_s, u"Drugi"_s, u"Treći"_s}));
    // A value longer than its column is cut to the column's width.
    ASSERT_TRUE(
        BuildPartnerWorkSet(work, m_list, EInvoiceExport(), only(EInvoiceExport(), {10}), false)
            .ok());
    EXPECT_EQ(column(work, u"PART_EMA"_s).last().size(), 40);
}

TEST_P(PartnerExportTest, the_web_work_set_falls_back_to_the_oib_and_its_password_goes_to_it_alone)
{
    core::Recordset work;
    // Positions 1, 8 and 12 are the code, the tax number and the web password. Partner 1 keeps its
    // own tax number, while 2 and 3 have none and get their OIB instead.
    ASSERT_TRUE(
        BuildPartnerWorkSet(work, m_list, WebShopExport(), only(WebShopExport(), {1, 8, 12}), false)
            .ok());
    EXPECT_EQ(column(work, u"PART_PDVID"_s),
              (QStringList{u"HR11111111111"_s, u"22222222222"_s, u"33333333333"_s}));

    const QString folder = services().programFolder();
    const QStringList all = {u"PART_SIF"_s, u"PART_PDVID"_s, u"PART_WEBPAS"_s};
    // Exports the same set with all three columns requested each time, so a difference in the
    // file's content comes from the name and the allowed secrets. The file is read back because
    // the check concerns what was really written.
    const auto written = [&](const QString &name, const QStringList &allowed) {
        const QString path = QDir(folder).filePath(name + u".txt"_s);
        EXPECT_TRUE(common::sy_util::ExportRecordset(work, all, common::sy_util::ExportFormat::Txt,
                                                     path, name, {}, allowed)
                        .ok());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll());
    };
    EXPECT_TRUE(written(u"PARTWEB"_s, WebShopExport().allowedSecrets).contains(u"tajna3"_s));
    EXPECT_FALSE(written(u"PARTERACUN"_s, EInvoiceExport().allowedSecrets).contains(u"tajna3"_s));
    // Without a list of allowed secrets the password column is not even named as exportable; the
    // web export's list brings it back.
    EXPECT_FALSE(common::sy_util::ExportableFields(work).contains(u"PART_WEBPAS"_s));
    EXPECT_TRUE(common::sy_util::ExportableFields(work, WebShopExport().allowedSecrets)
                    .contains(u"PART_WEBPAS"_s));
}

TEST_P(PartnerExportTest, the_web_export_keeps_its_choice_and_hands_the_set_over)
{
    QStringList offered;
    {
        mp_e_part71 form(m_list);
        form.show();
        // The web box is left out of the check because it picks partners and not a column. It
        // stays as the form sets it, and the export below holds the web partner alone.
        for (const QCheckBox *box : form.findChildren<QCheckBox *>())
            if (box->objectName() != u"chkb_part_web"_s) {
                EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
            }
        for (const char *name : {"chkb_part_sif", "chkb_part_naz", "chkb_part_pdvid"})
            form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
        // The callback copies the offered columns before closing the window, since they can't be
        // read afterwards. If the list box is missing, the copy stays empty and the later
        // comparison fails.
        const test::ModalDriver exportWindow(u"sy_dbexport"_s, [&](QWidget *w) {
            auto *fields = w->findChild<QListWidget *>(u"listbox1"_s);
            for (int i = 0; fields && i < fields->count(); ++i)
                offered << fields->item(i)->text();
            w->close();
        });
        form.cmdb_uredu_Click();
        EXPECT_TRUE(exportWindow.done());
        // Only the web partner, its tax number from its OIB.
        EXPECT_EQ(column(form.workSet(), u"PART_PDVID"_s), QStringList{u"33333333333"_s});
    }
    EXPECT_EQ(offered, (QStringList{u"PART_SIF"_s, u"PART_NAZ"_s, u"PART_PDVID"_s}));
    // The choice must reach both the settings in memory and the SCFG row. Code, name and tax
    // number are positions 1, 2 and 8, hence 1100000100000.
    EXPECT_EQ(services().services().settings.ScfgExportwebpar, u"1100000100000"_s);
    core::Recordset stored;
    ASSERT_TRUE(
        stored.open(db(), u"SELECT * FROM SCFG WHERE SCFG_SIFRA = ?"_s, {u"EXPORTWEBPAR"_s}));
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.text(u"SCFG_VALUE"_s).trimmed(), u"1100000100000"_s);

    // A new form must start with the stored choice, unlike the first one, which opened with no
    // column checked.
    mp_e_part71 again(m_list);
    const std::vector<bool> checked = again.checkedColumns();
    EXPECT_EQ(ExportColumnFlags(checked), u"1100000100000"_s);
}

TEST_P(PartnerExportTest, the_e_invoice_export_at_once_hands_over_names_and_oibs_of_marked)
{
    mp_e_part72 form(m_list);
    form.show();
    QStringList offered;
    const test::ModalDriver exportWindow(u"sy_dbexport"_s, [&](QWidget *w) {
        auto *fields = w->findChild<QListWidget *>(u"listbox1"_s);
        for (int i = 0; fields && i < fields->count(); ++i)
            offered << fields->item(i)->text();
        w->close();
    });
    // No box is touched before the click, so the defaults and the marked filter decide the result.
    // The form hides itself after the export, but its work set can still be read.
    form.cmdb_uredu_Click();
    EXPECT_TRUE(exportWindow.done());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(offered, (QStringList{u"PART_NAZ"_s, u"PART_OIB"_s}));
    EXPECT_EQ(column(form.workSet(), u"PART_NAZ"_s), (QStringList{u"Prvi"_s, u"Treći"_s}));
    EXPECT_EQ(column(form.workSet(), u"PART_OIB"_s),
              (QStringList{u"11111111111"_s, u"33333333333"_s}));
}

TEST_P(PartnerExportTest, the_web_password_is_offered_to_the_web_file_alone)
{
    // The columns the export wizard offers when `open` runs.
    const auto offered = [](const std::function<void()> &open) {
        QStringList out;
        const test::ModalDriver exportWindow(u"sy_dbexport"_s, [&](QWidget *w) {
            auto *fields = w->findChild<QListWidget *>(u"listbox1"_s);
            for (int i = 0; fields && i < fields->count(); ++i)
                out << fields->item(i)->text();
            w->close();
        });
        open();
        EXPECT_TRUE(exportWindow.done());
        return out;
    };
    mp_e_part71 form(m_list);
    form.show();
    for (const char *name : {"chkb_part_sif", "chkb_part_webpas"})
        form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
    EXPECT_EQ(offered([&] { form.cmdb_uredu_Click(); }),
              (QStringList{u"PART_SIF"_s, u"PART_WEBPAS"_s}));
    EXPECT_EQ(column(form.workSet(), u"PART_WEBPAS"_s), QStringList{u"tajna3"_s});
    // The same set under the e-invoice name, and the register's own list: no password.
    EXPECT_EQ(offered([&] { common::sy_dbexport::Form_Init(u"PARTERACUN"_s, &form.workSet()); }),
              QStringList{u"PART_SIF"_s});
    const QStringList registerColumns =
        offered([&] { common::sy_dbexport::Form_Init(u"PART"_s, &m_list); });
    // The first check shows that the register's list was really read; an empty list would satisfy
    // the password check by itself.
    EXPECT_TRUE(registerColumns.contains(u"PART_WEBLOG"_s));
    EXPECT_FALSE(registerColumns.contains(u"PART_WEBPAS"_s));
}

TEST_P(PartnerExportTest, no_column_chosen_beeps_and_a_user_not_administrator_is_refused)
{
    mp_e_part72 form(m_list);
    form.show();
    // With no column checked, the click must leave the form open, build no work set and show no
    // message. The empty prompt list also lets the next part expect exactly one prompt.
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        box->setChecked(false);
    form.cmdb_uredu_Click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.workSet().isOpen(), false);
    EXPECT_TRUE(services().messages().prompts().isEmpty());

    // The user type is changed only now, so the refusal comes from Form_Init and not from the form
    // already open.
    services().services().user.SessionUserType = 1;
    mp_e_part72::Form_Init(m_list);
    ASSERT_EQ(services().messages().prompts().size(), 1);
    EXPECT_TRUE(
        services().messages().prompts().front().endsWith(u" nema administratorska prava!"_s));
}

} // namespace

ZORVU_ENGINE_TESTS(PartnerExportTest);
