/*
 * These tests hold the table of code checks against its own rules, against the table definitions
 * of the schema registry, and against the messages that the public check functions show. All three
 * tests walk the rows of codeCheckTable(). The first compares the flags of a row with its fields,
 * the second finds the row's table and key columns through the lookup helpers, and the third calls
 * the public functions with one key left empty. The third test depends on the unique names that
 * the first one demands, since it finds a row by the name of the function.
 */
#include <codelists/engine/codecheck.h>
#include <codelists/engine/codechecks.h>

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/tabledef.h>

#include <support/testsupport.h>

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvu;
using namespace zorvu::codelists;
using namespace Qt::Literals::StringLiterals;

namespace {

// Searches the registry from the front with an exact, case-sensitive comparison. Null means that
// the table has no definition, which the caller notes down and does not treat as a failure. The
// pointer refers to an element of the registry's definitions and must not outlive it.
const schema::TableDefinition *definitionOf(const char *base)
{
    for (const auto &def : schema::TableRegistry::instance().definitions())
        if (def.baseName == QLatin1StringView(base))
            return &def;
    return nullptr;
}

// Finds a column by its exact name, or gives null. The column comes as a QString because one
// caller builds the name at run time from the table name and a suffix. The result points into
// def.fields, so def must stay alive while it is used.
const schema::FieldEntry *fieldOf(const schema::TableDefinition &def, const QString &column)
{
    for (const auto &field : def.fields)
        if (column == QLatin1StringView(field.name))
            return &field;
    return nullptr;
}

// Whole and floating types count alike, because a check key only says that it is a number and not
// which kind. A further numeric type code must be added here, or the key comparison below fails
// for columns of that type.
bool isNumberType(int type)
{
    using namespace core::TypeCode;
    return type == SmallInt || type == Integer || type == Single || type == Double;
}

TEST(CodeCheckTable, rows_are_complete_and_names_unique)
{
    // A row is looked up by its name in the last test, so two rows sharing a name could not be
    // told apart there.
    QSet<QString> names;
    for (const CodeCheck &check : codeCheckTable()) {
        const QString name = QLatin1StringView(check.name);
        // The expectations below do not stop the loop, so the trace tells which row a failure
        // belongs to.
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        // Refuses a null pointer as well as an empty name; the first operand keeps the second from
        // dereferencing null.
        EXPECT_TRUE(check.table && *check.table);
        // Only the queries never speak of a missing row.
        EXPECT_EQ(check.notFound != nullptr, !check.has(R9Query));
        // This rule runs one way only: a row with the active flag needs an inactive message, while
        // a row that has the message without the flag still passes.
        EXPECT_TRUE(check.inactive || !check.has(R2ActiveFlag));
        // Here both directions count: two keys without the flag fail, and so does the flag on a
        // row with one key.
        EXPECT_EQ(check.keyCount() == 2, check.has(R6TwoPartKey));
        bool numeric = false;
        for (int i = 0; i < check.keyCount(); ++i) {
            const CheckKey &key = check.keys[i];
            // Only a text key outside a list scan carries a width. A number key with width 5
            // fails, since 5 > 0 is true while sized is false, and so does a text key with width 0
            // in a row that reads a table.
            const bool sized = key.type == KeyType::Text && !check.has(R8ListScan);
            EXPECT_EQ(key.width > 0, sized) << key.column;
            // One number key is enough, so a two-part row with a number and a text key must carry
            // R1NumericKey too.
            numeric = numeric || key.type == KeyType::Number;
        }
        EXPECT_EQ(numeric, check.has(R1NumericKey));
    }
}

// The widths of the checks are their own, but a width that differs from the key column's is
// marked, and a key column that the table's definition lacks would leave the check accepting
// or refusing every code.
TEST(CodeCheckTable, keys_match_the_table_definitions)
{
    // Collects the tables that have no definition. They are printed at the end and do not fail the
    // test, apart from the six tables named below.
    QStringList waiting;
    for (const CodeCheck &check : codeCheckTable()) {
        // Keys of list-scan rows have no width, as the first test demands, so there is nothing to
        // compare. Such rows are skipped before the lookup and therefore never enter the waiting
        // list.
        if (check.has(R8ListScan))
            continue;
        const schema::TableDefinition *def = definitionOf(check.table);
        if (!def) {
            waiting << QLatin1StringView(check.table);
            continue;
        }
        SCOPED_TRACE(check.name);
        // R10Width marks the whole row and not a single key, so the differences of all keys are
        // gathered before the flag is compared.
        bool widthDiffers = false;
        for (int i = 0; i < check.keyCount(); ++i) {
            const CheckKey &key = check.keys[i];
            const schema::FieldEntry *field = fieldOf(*def, QLatin1StringView(key.column));
            // The field is dereferenced right below, so a missing column ends the whole test here
            // and the rows after it are not looked at.
            ASSERT_TRUE(field) << key.column;
            // For a number key only the kind of the column counts; its size is not compared and
            // cannot set widthDiffers.
            if (key.type == KeyType::Number) {
                EXPECT_TRUE(isNumberType(field->type)) << key.column;
            } else {
                EXPECT_EQ(field->type, core::TypeCode::Text) << key.column;
                // With a column of size 6 and a key of width 8 this turns true and the row needs
                // R10Width. With 6 and 6 it stays false, and then the flag itself would be the
                // failure.
                widthDiffers = widthDiffers || field->size != key.width;
            }
        }
        EXPECT_EQ(widthDiffers, check.has(R10Width));
        // The active column is named after the table: a row for DPOR with the active flag needs a
        // column DPOR_AKT in the definition.
        EXPECT_TRUE(!check.has(R2ActiveFlag) ||
                    fieldOf(*def, QLatin1StringView(check.table) + u"_AKT"_s));
    }
    // The waste keys are ours, not the lists' own code columns, and these checks accept a
    // code when their read fails: their tables must be checked here, not waited for.
    for (const auto &table : {u"DPOR"_s, u"OTPADTTOT"_s, u"OTPADTHOO"_s, u"OTPADTFSO"_s,
                              u"OTPADTNPO"_s, u"OTPADONTO"_s})
        EXPECT_FALSE(waiting.contains(table)) << table.toStdString();
    if (!waiting.isEmpty()) {
        // Several checks may read the same table, and each of them adds its name, so repeats are
        // dropped before printing.
        waiting.removeDuplicates();
        std::printf("tables without a definition yet: %s\n", qPrintable(waiting.join(u", "_s)));
    }
}

// Every public check reaches its own row: an empty key shows that row's empty-code message,
// before any table is read.
TEST(CodeCheckTable, each_check_speaks_with_its_own_row)
{
    using namespace codelists::sy_util;
    // Keeps the messages that the checks show, so that they can be compared below. It must live
    // through all calls.
    test::TestServices services;
    // The empty code under test. The filled code x goes into the other key of a two-part check, so
    // that the message can only come from the key left empty.
    const QString e;
    const QString x = u"X"_s;
    const QDate day(2024, 1, 1);
    struct Call
    {
        // Must equal the name of the row in the table, because the row is found by it.
        const char *name;
        int key; // the key left empty
        // The lambdas capture e, x and day by reference, so the calls may only run while these
        // locals exist.
        std::function<bool()> call;
    };
    // A two-part check stands here twice when both its keys can be left empty, with index 0 and
    // index 1. Number keys are left empty with 0, except for CheckAnalyticsKind, which gets -1.
    // CheckContractNumber appears with index 1 only: its first argument is 0 and the message of
    // the second key is still the one expected. A new row in the table needs an entry here, or the
    // closing loop fails, unless the row is a query.
    const Call calls[] = {
        {"CheckLedgerDocumentKindCode", 0, [&] { return CheckLedgerDocumentKindCode(e); }},
        {"CheckAccountNumber", 0, [&] { return CheckAccountNumber(e, true); }},
        {"CheckPartnerCode", 0, [&] { return CheckPartnerCode(e, true); }},
        {"CheckBusinessUnitCode", 0, [&] { return CheckBusinessUnitCode(e, true); }},
        {"CheckCostCentreCode", 0, [&] { return CheckCostCentreCode(e, true); }},
        {"CheckCountryCode", 0, [&] { return CheckCountryCode(e); }},
        {"CheckCurrencyCode", 0, [&] { return CheckCurrencyCode(e); }},
        {"CheckRouteName", 0, [&] { return CheckRouteName(e); }},
        {"CheckEmployeeNumber", 0, [&] { return CheckEmployeeNumber(0); }},
        {"CheckCashDeskCode", 0, [&] { return CheckCashDeskCode(e); }},
        {"CheckBankIdentifier", 0, [&] { return CheckBankIdentifier(e); }},
        {"CheckBankCode", 0, [&] { return CheckBankCode(e); }},
        {"CheckPaymentOrderTemplateCode", 0, [&] { return CheckPaymentOrderTemplateCode(e); }},
        {"CheckPaymentMethodCode", 0, [&] { return CheckPaymentMethodCode(e); }},
        {"CheckPaymentMethodName", 0, [&] { return CheckPaymentMethodName(e); }},
        {"CheckVehicleCode", 0, [&] { return CheckVehicleCode(e); }},
        {"CheckTextCode", 0, [&] { return CheckTextCode(e); }},
        {"CheckDeliveryAddressCode", 0, [&] { return CheckDeliveryAddressCode(e, x); }},
        {"CheckDeliveryAddressCode", 1, [&] { return CheckDeliveryAddressCode(x, e); }},
        {"CheckLineCode", 0, [&] { return CheckLineCode(e); }},
        {"CheckAnalyticsKind", 0, [&] { return CheckAnalyticsKind(-1); }},
        {"CheckAnalyticsCode", 0, [&] { return CheckAnalyticsCode(0, x); }},
        {"CheckAnalyticsCode", 1, [&] { return CheckAnalyticsCode(2, e); }},
        {"CheckReceiptPaymentKindCode", 0, [&] { return CheckReceiptPaymentKindCode(e); }},
        {"CheckWorkUnitCode", 0, [&] { return CheckWorkUnitCode(e); }},
        {"CheckMunicipalityCode", 0, [&] { return CheckMunicipalityCode(e); }},
        {"CheckMunicipalityRsmCode", 0, [&] { return CheckMunicipalityRsmCode(e); }},
        {"CheckMunicipalityJoppdCode", 0, [&] { return CheckMunicipalityJoppdCode(e); }},
        {"CheckPayrollEmployeeCode", 0, [&] { return CheckPayrollEmployeeCode(0.0f); }},
        {"CheckWasteNkdCode", 0, [&] { return CheckWasteNkdCode(e); }},
        {"CheckWasteActivityKind", 0, [&] { return CheckWasteActivityKind(0); }},
        {"CheckJoppdSubmitterCode", 0, [&] { return CheckJoppdSubmitterCode(e); }},
        {"CheckJoppdRecipientCode", 0, [&] { return CheckJoppdRecipientCode(e); }},
        {"CheckJoppdReceiptCode", 0, [&] { return CheckJoppdReceiptCode(e); }},
        {"CheckJoppdNonTaxableReceiptCode", 0, [&] { return CheckJoppdNonTaxableReceiptCode(e); }},
        {"CheckJoppdPaymentMethodCode", 0, [&] { return CheckJoppdPaymentMethodCode(e); }},
        {"CheckJoppdField71Code", 0, [&] { return CheckJoppdField71Code(e, nullptr); }},
        {"CheckJoppdField72Code", 0, [&] { return CheckJoppdField72Code(e, nullptr); }},
        {"CheckJoppdField8Code", 0, [&] { return CheckJoppdField8Code(e, nullptr); }},
        {"CheckJoppdField9Code", 0, [&] { return CheckJoppdField9Code(e, nullptr); }},
        {"CheckArticleCode", 0, [&] { return CheckArticleCode(e, true); }},
        {"CheckArticleGroupCode", 0, [&] { return CheckArticleGroupCode(e); }},
        {"CheckArticleSubgroupCode", 0, [&] { return CheckArticleSubgroupCode(e); }},
        {"CheckArticleSubSubgroupCode", 0, [&] { return CheckArticleSubSubgroupCode(e); }},
        {"CheckArticleCategoryCode", 0, [&] { return CheckArticleCategoryCode(e); }},
        {"CheckArticleAttributeCode", 0, [&] { return CheckArticleAttributeCode(e); }},
        {"CheckArticleAttributeTerm", 1, [&] { return CheckArticleAttributeTerm(x, e); }},
        {"CheckGroupArticleCode", 0, [&] { return CheckGroupArticleCode(e); }},
        {"CheckUnitOfMeasureCode", 0, [&] { return CheckUnitOfMeasureCode(e); }},
        {"CheckTaxGroupCode", 0, [&] { return CheckTaxGroupCode(e); }},
        {"CheckTaxGroupValidity", 0, [&] { return CheckTaxGroupValidity(e, 25, day); }},
        {"CheckTradeDocumentKindCode", 0, [&] { return CheckTradeDocumentKindCode(e, true); }},
        {"CheckPosRegisterCode", 0, [&] { return CheckPosRegisterCode(e, x, true); }},
        {"CheckPosRegisterCode", 1, [&] { return CheckPosRegisterCode(x, e, true); }},
        {"CheckPremisesCode", 0, [&] { return CheckPremisesCode(e); }},
        {"CheckProductClassificationCode", 0,
         [&] { return CheckProductClassificationCode(e, 1, x); }},
        {"CheckIntrastatCode", 0, [&] { return CheckIntrastatCode(e); }},
        {"CheckIntrastatTransactionKindCode", 0,
         [&] { return CheckIntrastatTransactionKindCode(e, nullptr); }},
        {"CheckIntrastatDeliveryTermsCode", 0,
         [&] { return CheckIntrastatDeliveryTermsCode(e, nullptr); }},
        {"CheckIntrastatDeliveryPlaceCode", 0,
         [&] { return CheckIntrastatDeliveryPlaceCode(e, nullptr); }},
        {"CheckIntrastatTransportModeCode", 0,
         [&] { return CheckIntrastatTransportModeCode(e, nullptr); }},
        {"CheckIntrastatDestinationCountryCode", 0,
         [&] { return CheckIntrastatDestinationCountryCode(e, nullptr); }},
        {"CheckIntrastatOriginCountryCode", 0,
         [&] { return CheckIntrastatOriginCountryCode(e, nullptr); }},
        {"CheckServiceTechnicianCode", 0, [&] { return CheckServiceTechnicianCode(e); }},
        {"CheckServiceTechnicianCode2", 0, [&] { return CheckServiceTechnicianCode2(e); }},
        {"CheckWarrantyCode", 0, [&] { return CheckWarrantyCode(e); }},
        {"CheckServiceEquipmentCode", 0, [&] { return CheckServiceEquipmentCode(e); }},
        {"CheckServiceCustomerCode", 0, [&] { return CheckServiceCustomerCode(e); }},
        {"CheckIncomeTaxCode", 0, [&] { return CheckIncomeTaxCode(0); }},
        {"CheckSurtaxCode", 0, [&] { return CheckSurtaxCode(0); }},
        {"CheckAllowanceDeductionCode", 0, [&] { return CheckAllowanceDeductionCode(0); }},
        {"CheckPayrollPaymentOrderCode", 0, [&] { return CheckPayrollPaymentOrderCode(e); }},
        {"CheckCalculationKindCode", 0, [&] { return CheckCalculationKindCode(e); }},
        {"CheckEmployeeGroupCode", 0, [&] { return CheckEmployeeGroupCode(e); }},
        {"CheckObligorKindCode", 0, [&] { return CheckObligorKindCode(e); }},
        {"CheckInsuranceKindCode", 0, [&] { return CheckInsuranceKindCode(e); }},
        {"CheckServicePeriodKindCode", 0, [&] { return CheckServicePeriodKindCode(e); }},
        {"CheckAssetUnitCode", 0, [&] { return CheckAssetUnitCode(e); }},
        {"CheckDepreciationGroupCode", 0, [&] { return CheckDepreciationGroupCode(e); }},
        {"CheckAssetDocumentKindCode", 0, [&] { return CheckAssetDocumentKindCode(e); }},
        {"CheckFixedAssetCode", 0, [&] { return CheckFixedAssetCode(e); }},
        {"CheckSmallInventoryCode", 0, [&] { return CheckSmallInventoryCode(e); }},
        {"CheckRecipeCode", 0, [&] { return CheckRecipeCode(e); }},
        {"CheckNormCode", 0, [&] { return CheckNormCode(e); }},
        {"CheckMachineCode", 0, [&] { return CheckMachineCode(e); }},
        {"CheckWasteLocationId", 0, [&] { return CheckWasteLocationId(0); }},
        {"CheckWasteCatalogueNumber", 0, [&] { return CheckWasteCatalogueNumber(e); }},
        {"CheckWasteTypeCode", 0, [&] { return CheckWasteTypeCode(e); }},
        {"CheckWasteHazardMarkCode", 0, [&] { return CheckWasteHazardMarkCode(e); }},
        {"CheckWastePhysicalPropertyCode", 0, [&] { return CheckWastePhysicalPropertyCode(e); }},
        {"CheckWastePackagingCode", 0, [&] { return CheckWastePackagingCode(e); }},
        {"CheckWasteRegister", 0, [&] { return CheckWasteRegister(e, x); }},
        {"CheckWasteRegister", 1, [&] { return CheckWasteRegister(x, e); }},
        {"CheckWeighingCalculationTypeCode", 0,
         [&] { return CheckWeighingCalculationTypeCode(0); }},
        {"CheckWeighingGoodsCode", 0, [&] { return CheckWeighingGoodsCode(e, true); }},
        {"CheckSalesRepCode", 0, [&] { return CheckSalesRepCode(e); }},
        {"CheckContactPersonCode", 0, [&] { return CheckContactPersonCode(e); }},
        {"CheckBrokerCode", 0, [&] { return CheckBrokerCode(e); }},
        {"CheckOrganisationalUnitCode", 0, [&] { return CheckOrganisationalUnitCode(e); }},
        {"CheckContractCode", 0, [&] { return CheckContractCode(e); }},
        {"CheckContractNumber", 1, [&] { return CheckContractNumber(0, e); }},
        {"CheckCommissionCode", 0, [&] { return CheckCommissionCode(e); }},
        {"CheckPaymentOrderCode", 0, [&] { return CheckPaymentOrderCode(e); }},
    };
    // A set, so a two-part check that is called twice counts once.
    QSet<QString> reached;
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        const CodeCheck *check = findCodeCheck(QLatin1StringView(c.name));
        // The row is dereferenced below, so a name without a row ends the test here.
        ASSERT_TRUE(check);
        // Without this the prompts of earlier calls would still be in the list compared below.
        services.messages().shown.clear();
        EXPECT_FALSE(c.call());
        // The whole list is compared, so a second message fails the test just as a missing or a
        // wrong one does.
        EXPECT_EQ(services.messages().prompts(),
                  QStringList{QString::fromUtf16(check->keys[c.key].emptyMessage)});
        // Reached even when the expectations above failed, so the closing loop reports rows
        // without a call and not rows with a wrong message.
        reached.insert(QLatin1StringView(c.name));
    }
    // The queries have no empty-code step; every other row has a public check above.
    for (const CodeCheck &check : codeCheckTable())
        EXPECT_EQ(reached.contains(QLatin1StringView(check.name)), !check.has(R9Query))
            << check.name;
}

} // namespace
