#include <ledger/forms/fb_e_fbl0.h>

#include <ledger/engine/cashslips.h>

#include <common/forms/datagrid.h>

#include <core/engine/recordset.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>

#include "../masterdata/masterdatafixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using core::ResultYes;

namespace {

class SlipRegisterTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE102", "TABLE103", "TABLE104", "TABLE164", "TABLE169", "TABLE114",
              "TABLE221"});
        auto &company = *services().services().CurrentCompany;
        company.CompanyGodROd = u"01.01.2024"_s;
        company.CompanyGodRDo = u"31.12.2024"_s;
        company.CompanyROd = u"01.03.2024"_s;
        company.CompanyRDo = u"31.03.2024"_s;
        run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_VAL) VALUES ('BL1', 'Glavna', 'EUR')"_s);
        run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_VAL) VALUES ('BL2', 'Druga', 'EUR')"_s);
        slip(1, u"BL1"_s, 1, QDate(2024, 3, 5), u"100.00"_s);
        slip(1, u"BL1"_s, 2, QDate(2024, 3, 6), u"50.00"_s);
        slip(2, u"BL1"_s, 1, QDate(2024, 1, 10), u"30.00"_s);
        slip(3, u"BL1"_s, 1, QDate(2024, 1, 1), u"200.00"_s);
        slip(1, u"BL2"_s, 1, QDate(2024, 3, 7), u"10.00"_s);
    }

    void slip(int kind, const QString &desk, int number, const QDate &date, const QString &amount)
    {
        run(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, PFBL_KON, "
            u"PFBL_IZN, PFBL_STA) VALUES (?, ?, ?, ?, 'U01', '1200', ?, 0)"_s,
            {kind, desk, number, date, amount});
    }

    static QString text(const ledger::fb_e_fbl0 &form, const QString &name)
    {
        return form.findChild<QLineEdit *>(name)->text();
    }

    static QStringList totals(const ledger::fb_e_fbl0 &form)
    {
        return {text(form, u"tdbn_fbl_upl"_s), text(form, u"tdbn_fbl_isp"_s),
                text(form, u"tdbn_fbl_ps"_s), text(form, u"tdbn_fbl_sal"_s)};
    }

    static QString footer(const ledger::fb_e_fbl0 &form, int tab)
    {
        return form.findChild<QLabel *>(u"lbl_footer_izn"_s + QString::number(tab))->text();
    }
};

TEST_P(SlipRegisterTest, the_totals_cover_the_desks_year_whatever_the_period)
{
    ledger::fb_e_fbl0 form;
    form.show();
    auto *desk = form.findChild<QComboBox *>(u"cbox_filter_isp"_s);
    EXPECT_EQ(desk->currentText(), u"BL1-Glavna(EUR)"_s);
    EXPECT_EQ(totals(form),
              (QStringList{u"150,00"_s, u"30,00"_s, u"200,00"_s, u"320,00"_s}));
    EXPECT_EQ(form.list().recordCount(), 2);
    EXPECT_TRUE(footer(form, 1).endsWith(u"150,00"_s));

    desk->setCurrentIndex(0);
    EXPECT_EQ(text(form, u"tdbn_fbl_upl"_s), u"160,00"_s);
    EXPECT_EQ(text(form, u"tdbn_fbl_sal"_s), u"330,00"_s);
    EXPECT_TRUE(footer(form, 1).endsWith(u"160,00"_s));

    desk->setCurrentIndex(1);
    auto *period = form.findChild<QComboBox *>(u"cbox_filter_razdoblje"_s);
    period->setCurrentText(u"Mjesec (02/2024)"_s);
    EXPECT_EQ(form.list().recordCount(), 0);
    EXPECT_EQ(text(form, u"tdbn_fbl_sal"_s), u"320,00"_s);
    period->setCurrentText(u"Mjesec (03/2024)"_s);
    EXPECT_EQ(form.list().recordCount(), 2);

    // Each tab lists its own kind.
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(1);
    EXPECT_EQ(form.list().recordCount(), 0) << "the payment is dated in January";
    period->setCurrentIndex(0);
    EXPECT_EQ(form.list().recordCount(), 1);
    EXPECT_TRUE(footer(form, 2).endsWith(u"30,00"_s));
}

TEST_P(SlipRegisterTest, a_month_ends_on_its_last_day_and_values_are_bound)
{
    const ledger::SlipListQuery february = ledger::slipListQuery(
        u"PFBL2024"_s, ledger::SlipKind::Receipt, u"B'1"_s,
        {.span = ledger::SlipPeriod::Span::Month, .month = 2}, 2024);
    EXPECT_FALSE(february.statement.contains(u"B'1"_s));
    EXPECT_EQ(february.values,
              (QVariantList{1, u"B'1"_s, QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    core::Recordset rows;
    EXPECT_TRUE(rows.open(db(), february.statement, february.values));
    EXPECT_EQ(rows.recordCount(), 0);
}

TEST_P(SlipRegisterTest, deleting_lowers_its_own_total_and_a_closed_period_refuses)
{
    ledger::fb_e_fbl0 form;
    form.show();
    form.list().moveLast();
    ASSERT_EQ(form.list().money(u"PFBL_IZN"_s), core::Money::fromUnits(50));
    services().answer({ResultYes});
    form.Isprava_Del();
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite obrisati uplatnicu?"_s);
    EXPECT_EQ(totals(form),
              (QStringList{u"100,00"_s, u"30,00"_s, u"200,00"_s, u"270,00"_s}));
    EXPECT_TRUE(footer(form, 1).endsWith(u"100,00"_s));
    EXPECT_EQ(count(db(), u"PFBL2024"_s), 4);

    // The payment is dated in January, before the posting period.
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(1);
    ASSERT_EQ(form.list().recordCount(), 1);
    const qsizetype asked = prompts().size();
    form.Isprava_Del();
    ASSERT_EQ(prompts().size(), asked + 1);
    EXPECT_TRUE(prompts().last().startsWith(u"DATUM ISPRAVE NIJE U OKVIRU RAZDOBLJA KNJIŽENJA!"_s));
    EXPECT_EQ(count(db(), u"PFBL2024"_s), 4);
    EXPECT_EQ(text(form, u"tdbn_fbl_isp"_s), u"30,00"_s);
}

TEST_P(SlipRegisterTest, locking_marks_exactly_the_marked_rows_and_a_locked_slip_is_not_edited)
{
    slip(1, u"BL1"_s, 3, QDate(2024, 3, 8), u"1.00"_s);
    slip(1, u"BL1"_s, 4, QDate(2024, 3, 9), u"1.00"_s);
    run(u"UPDATE PFBL2024 SET PFBL_STA = 2 WHERE PFBL_FBL = 'BL1' AND PFBL_RBR = 4"_s);
    ledger::fb_e_fbl0 form;
    form.show();
    QApplication::setActiveWindow(&form);
    common::DataGrid *grid = form.grid(0);
    ASSERT_EQ(form.list().recordCount(), 4);
    QTableView *view = grid->view();
    const auto row = [view](int r) {
        return view->visualRect(view->model()->index(r, 0)).center();
    };
    for (const int r : {0, 1, 2})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row(r));
    ASSERT_EQ(grid->selBookmarks().size(), 3);
    form.Isprava_Lock();
    EXPECT_EQ(rows(u"SELECT PFBL_RBR, PFBL_STA FROM PFBL2024 WHERE PFBL_X = 1 AND "
                   u"PFBL_FBL = 'BL1' ORDER BY PFBL_RBR"_s),
              (QStringList{u"1|1"_s, u"2|1"_s, u"3|1"_s, u"4|2"_s}));
    EXPECT_EQ(view->model()->index(3, 8).data().toString(), u"2"_s);
    EXPECT_EQ(view->model()->index(0, 8).data().toString(), u"zaključan"_s);

    bool edited = false;
    const core::ScopedEntry editor(u"fb_e_fbl1.Isprava_Edit"_s,
                                   [&](const QVariantList &) { edited = true; });
    form.list().moveFirst();
    QTest::keyClick(view, Qt::Key_F4);
    EXPECT_EQ(prompts().last(), u"Operacija nije dozvoljena! Slog je zaključan."_s);
    EXPECT_FALSE(edited);

    // Locking takes the write right; unlocking the administrator's.
    auto &user = services().services().user;
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    form.list().moveLast();
    form.Isprava_Lock();
    EXPECT_TRUE(prompts().last().startsWith(u"KONTROLA PRAVA KORISNIKA"_s));
    user.SessionUserCanWrite = 1;
    form.list().moveFirst();
    form.Isprava_Unlock();
    EXPECT_EQ(rows(u"SELECT PFBL_STA FROM PFBL2024 WHERE PFBL_X = 1 AND PFBL_FBL = 'BL1' AND "
                   u"PFBL_RBR = 1"_s),
              QStringList{u"1"_s});
}

INSTANTIATE_TEST_SUITE_P(Engines, SlipRegisterTest,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);

} // namespace
