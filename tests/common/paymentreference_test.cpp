/*
 * Checks how the parts of a payment reference are looked up and how marks such as &JO& in a
 * payroll text are filled, against the rows that SetUp inserts. For the parts, the document kind's
 * row in DOBR gives a model and three settings, and each setting picks one value. For the text,
 * the payroll kind and number lead to the row that fills the marks, and a flag is cleared when a
 * needed look-up finds nothing. A failed statement counts as a missing row in both. The last test
 * uses the overloads that take the database from the open company.
 */
#include <common/engine/paymentreference.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <support/enginefixture.h>

#include <QElapsedTimer>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

using Parts = std::array<QString, 4>;

class PaymentReference : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        zorvu::schema::TableRunSettings s;
        s.ScfgChecktableexist = 1;
        // The year matches the ODZORS2024 table filled at the end of SetUp.
        s.CompanyGod = 2024;
        for (const auto &code :
             {u"TABLE127"_s, u"TABLE103"_s, u"TABLE351"_s, u"TABLE352"_s, u"TABLE391"_s})
            ASSERT_TRUE(zorvu::schema::TableByCode(db(), code, QString(), s)) << code.toStdString();
        // Settings 1, 2 and 4 pick the document number, the integer argument and the partner's
        // OIB, so "0001" and 25 for P1 give 01, 0001, 25 and the OIB.
        insert(u"INSERT INTO DOBR (DOBR_SIF, DOBR_PNB, DOBR_PNB1, DOBR_PNB2, DOBR_PNB3) "
               "VALUES (?, ?, ?, ?, ?)"_s,
               {u"R1"_s, u"01"_s, 1, 2, 4});
        insert(u"INSERT INTO DOBR (DOBR_SIF, DOBR_PNB, DOBR_PNB1, DOBR_PNB2, DOBR_PNB3) "
               "VALUES (?, ?, ?, ?, ?)"_s,
               {u"BEZ"_s, u""_s, 1, 2, 3});
        // Settings 3 and 5 pick the customer code and the year; 9 picks nothing and leaves its
        // part null.
        insert(u"INSERT INTO DOBR (DOBR_SIF, DOBR_PNB, DOBR_PNB1, DOBR_PNB2, DOBR_PNB3) "
               "VALUES (?, ?, ?, ?, ?)"_s,
               {u"R2"_s, u"99"_s, 3, 5, 9});
        insert(u"INSERT INTO PART (PART_SIF, PART_OIB) VALUES (?, ?)"_s,
               {u"P1"_s, u"12345678903"_s});
        insert(u"INSERT INTO ODOPAR (ODOPAR_RBR, ODOPAR_JOPPD, ODOPAR_GMOBR) VALUES (?, ?, ?)"_s,
               {u"0000012"_s, u"240601"_s, u"2024-02"_s});
        // This payroll has a month but an empty JOPPD and no row in ODZORS2024, for the cases
        // where a mark stays unfilled.
        insert(u"INSERT INTO ODOPAR (ODOPAR_RBR, ODOPAR_JOPPD, ODOPAR_GMOBR) VALUES (?, ?, ?)"_s,
               {u"0000013"_s, u""_s, u"2024-03"_s});
        // The same number as in ODOPAR with other values, so the result shows which table the kind
        // led to.
        insert(u"INSERT INTO ODUPAR (ODUPAR_RBR, ODUPAR_JOPPD, ODUPAR_GMOBR) VALUES (?, ?, ?)"_s,
               {u"0000012"_s, u"241502"_s, u"2024-05"_s});
        insert(u"INSERT INTO ODZORS2024 (ODZORS_IDENT, ODZORS_IDENTADD, ODZORS_RBOBR) "
               "VALUES (?, ?, ?)"_s,
               {u"2402003"_s, u"0"_s, u"0000012"_s});
    }

    // The values are bound in the order of the question marks. A failure here ends only this
    // helper, and SetUp goes on with its next row.
    void insert(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }

    // Supplies the values for &MB& and &OIB& and the year of the R-S form table. The country
    // changes how &RS& is filled: the same row gives 0003 for 1 and 2003 for 2.
    static PayrollCompany company(int country = 1)
    {
        return {u"0123456"_s, u"12345678903"_s, u"2024"_s, country};
    }
};

TEST_P(PaymentReference, parts_follow_the_document_kind)
{
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R1"_s, u"0001"_s, 25, u"P1"_s, u"2024"_s),
              (Parts{u"01"_s, u"0001"_s, u"25"_s, u"12345678903"_s}));
    // Trailing blanks of the kind do not matter; a customer without a partner row has no OIB.
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R1  "_s, u" 0002 "_s, 7, u"P9"_s, u"2024"_s),
              (Parts{u"01"_s, u"0002"_s, u"7"_s, QString()}));
    // Customer code, year, and a setting that names nothing.
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R2"_s, u"0001"_s, 25, u" P1 "_s, u"2024"_s),
              (Parts{u"99"_s, u"P1"_s, u"2024"_s, QString()}));
    // A kind without a model, and one that is not there, give nothing at all.
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"BEZ"_s, u"0001"_s, 25, u"P1"_s, u"2024"_s), Parts{});
    // The quote and the dashes are part of the value looked for, so this kind matches no row, not
    // even R1.
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R1'--"_s, u"0001"_s, 25, u"P1"_s, u"2024"_s),
              Parts{});
}

TEST_P(PaymentReference, a_failed_statement_counts_as_a_missing_row)
{
    // Without PART only the OIB is lost; the other parts do not depend on it.
    exec(db(), u"DROP TABLE PART"_s);
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R1"_s, u"0001"_s, 25, u"P1"_s, u"2024"_s),
              (Parts{u"01"_s, u"0001"_s, u"25"_s, QString()}));
    // Without DOBR there is no model, and without a model all four parts stay empty.
    exec(db(), u"DROP TABLE DOBR"_s);
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R1"_s, u"0001"_s, 25, u"P1"_s, u"2024"_s), Parts{});

    // A year without its R-S form table leaves "&RS&" and says so.
    PayrollCompany earlier = company();
    // No table was made for 2023, so &RS& stays while &JO& is still filled from ODOPAR.
    earlier.CompanyGod = u"2023"_s;
    bool ok = true;
    EXPECT_EQ(FillPayrollPlaceholders(db(), earlier, 1, u"&RS&-&JO&"_s, u"0000012"_s, ok),
              u"&RS&-24060"_s);
    EXPECT_FALSE(ok);
}

// A reference read while another workstation holds a write (a long posting, say) is read at
// once, as any other reading is: it never waits for that write to end.
TEST_P(PaymentReference, a_reference_is_read_while_another_workstation_writes)
{
    SyLibClsDataBase other;
    ASSERT_TRUE(openSecondConnection(other));
    TransactionGuard writing(other.Connection());
    ASSERT_TRUE(writing.isActive());
    // The row already holds 2, so the expected parts are the same whether or not the read could
    // see this open write.
    exec(other, u"UPDATE DOBR SET DOBR_PNB2 = 2 WHERE DOBR_SIF = 'R1'"_s);
    QElapsedTimer reading;
    reading.start();
    EXPECT_EQ(GetPaymentReferenceParts(db(), u"R1"_s, u"0001"_s, 25, u"P1"_s, u"2024"_s),
              (Parts{u"01"_s, u"0001"_s, u"25"_s, u"12345678903"_s}));
    // A wait would last the connection's whole busy time-out (seconds) for each look-up.
    EXPECT_LT(reading.elapsed(), 1000);
    writing.rollback();
}

// One call of FillPayrollPlaceholders with the text and the flag it must give. The label names the
// case when a check fails.
struct FillCase
{
    const char *label;
    int kind;
    const char *text;
    const char *number;
    int country;
    const char *expected;
    bool ok;
};

TEST_P(PaymentReference, payroll_placeholders_are_filled_by_kind)
{
    // In the first case the JOPPD 240601 is cut to 24060 and the month 2024-02 becomes 0224. A
    // mark in small letters is not filled, yet &rs& still causes the look-up and clears the flag
    // when no form is found. An empty JOPPD or a missing month leaves its mark without clearing
    // the flag.
    const FillCase cases[] = {
        {"salary", 1, "&RS&-&JO&-&MMGG&", "0000012", 1, "0003-24060-0224", true},
        {"number_cut_to_its_width", 1, "&RS&-&JO&", "0000012   ", 1, "0003-24060", true},
        {"lower_case_stays", 1, "&oib& &OIB& &MB&", "0000012", 1, "&oib& 12345678903 0123456",
         true},
        {"no_placeholder", 1, "POREZ 100", "0000099", 1, "POREZ 100", true},
        {"no_rs_form", 1, "&RS&/&MMGG&", "0000013", 1, "&RS&/0324", false},
        {"empty_joppd_stays", 1, "&JO&", "0000013", 1, "&JO&", true},
        {"no_payroll", 2, "&JO&|&MMGG&", "0000077", 1, "&JO&|&MMGG&", false},
        {"no_month_only", 1, "&MMGG&", "0000077", 1, "&MMGG&", true},
        {"lower_rs_looked_up", 1, "&rs&", "0000077", 1, "&rs&", false},
        {"service_contract", 3, "&JO&/&MMGG&", "0000012", 1, "24150/0524", true},
        {"scholarship_table_missing", 5, "&JO&", "0000012", 1, "&JO&", false},
        {"oib_not_required", 1, "&RS&", "0000012", 2, "2003", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Set to true again for each case, because the function only clears the flag and an
        // earlier failure would carry over.
        bool ok = true;
        EXPECT_EQ(FillPayrollPlaceholders(db(), company(c.country), c.kind,
                                          QString::fromLatin1(c.text),
                                          QString::fromLatin1(c.number), ok),
                  QString::fromLatin1(c.expected));
        EXPECT_EQ(ok, c.ok);
    }
    // The flag is only ever set false.
    bool ok = false;
    EXPECT_EQ(FillPayrollPlaceholders(db(), company(), 1, u"&JO&"_s, u"0000012"_s, ok), u"24060"_s);
    EXPECT_FALSE(ok);
}

TEST_P(PaymentReference, the_open_company_serves_when_no_database_is_given)
{
    auto &app = zorvu::core::app();
    app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
    app.CurrentCompany->CompanyGod = u"2024"_s;
    // This OIB differs from the one in company(), so the result proves that it came from the open
    // company.
    app.CurrentCompany->CompanyOib = u"98765432106"_s;
    // This setting stands in for the country argument; 1 gives 0003 for &RS&, as in the table of
    // cases above.
    app.settings.DcfgDrz = 1;

    EXPECT_EQ(GetPaymentReferenceParts(u"R2"_s, u"0001"_s, 25, u"P1"_s),
              (Parts{u"99"_s, u"P1"_s, u"2024"_s, QString()}));
    bool ok = true;
    EXPECT_EQ(FillPayrollPlaceholders(1, u"&RS&-&OIB&"_s, u"0000012"_s, ok), u"0003-98765432106"_s);
    EXPECT_TRUE(ok);
    // From here on the overloads have no database to read.
    app.CompanyDatabase.reset();

    // Without a company database every look-up counts as missing.
    EXPECT_EQ(GetPaymentReferenceParts(u"R1"_s, u"0001"_s, 25, u"P1"_s), Parts{});
    // The flag is still true from the call before, so the false checked next was set by this one.
    EXPECT_EQ(FillPayrollPlaceholders(1, u"&JO&"_s, u"0000012"_s, ok), u"&JO&"_s);
    EXPECT_FALSE(ok);
}

ZORVU_ENGINE_TESTS(PaymentReference);

} // namespace
