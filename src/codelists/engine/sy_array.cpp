/*
 * Turns the definitions of the built-in lists into arrays that forms and work recordsets can read.
 * A named builder hands its name to buildCodeList, which takes the working year and currency label
 * of the moment, finds the definition, picks the variant for that year and copies its rows into a
 * new array. A list with matrix columns is laid out cell by cell, any other as one text column
 * with an optional colour column. EuCountryCodeList goes its own way and takes its rows from the
 * VAT prefixes instead of a definition.
 */
#include "sy_array.h"

#include "codelistdata.h"

#include <common/engine/webutil.h>
#include <core/engine/appservices.h>

namespace zorvu::codelists {

CodeListContext currentCodeListContext()
{
    // Without services the context stays empty: the year then counts as 0 and a currency row gets
    // no label.
    if (!core::AppServices::exists())
        return {};
    const core::AppServices &app = core::app();
    // Services can run before a company is open; the year is then empty, but the label is still
    // passed on.
    return {app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString(), app.settings.DcfgVal};
}

int workingYearNumber(const QString &year)
{
    bool ok = false;
    // A number too large for int also clears `ok`, so it counts as 0 like any other unreadable
    // year.
    const int n = year.trimmed().toInt(&ok);
    return ok ? n : 0;
}

CodeListArray buildCodeList(QStringView name, const CodeListContext &context)
{
    CodeListArray array;
    const CodeListDefinition *def = codeListDefinition(name);
    // A definition without variants must stop here too, since variantFor returns a reference and
    // would have no variant to refer to.
    if (!def || def->variants.isEmpty()) {
        qWarning("No built-in code list named %s", qPrintable(name.toString()));
        return array;
    }
    // With variants from 0 and from 2022, the year 2021 takes the first and 2022 the second; an
    // unreadable year, being 0, takes the first.
    const CodeListVariant &variant = def->variantFor(workingYearNumber(context.workingYear));
    const QList<CodeListRow> &rows = variant.rows;
    const int first = def->firstRow;
    // The shape travels with the array because readers such as fillCutCombo cut code and name by
    // it.
    array.setShape(def->shape);
    if (def->matrixColumns > 0) {
        // Cells after a row's last stay empty: a null cell reads as the empty text.
        const qsizetype rowCount = variant.rowStarts.size();
        // The bounds are inclusive: 21 rows from first row 1 run from 1 to 21. Columns start at 1
        // whatever the first row is.
        array.redim(first, first + int(rowCount) - 1, 1, def->matrixColumns);
        for (qsizetype r = 0; r < rowCount; ++r) {
            // A matrix row ends where the next one starts, and the last ends with the cells. With
            // starts 0 and 3 and five cells, the first row takes cells 0 to 2 and the second cells
            // 3 and 4, in columns 1 and 2.
            const qsizetype end = r + 1 < rowCount ? variant.rowStarts.at(r + 1) : rows.size();
            for (qsizetype k = variant.rowStarts.at(r); k < end; ++k)
                array.set(first + int(r), int(k - variant.rowStarts.at(r)) + 1, rows.at(k).text);
        }
        // Leaving here means that the currency and colour settings have no effect in a matrix
        // list.
        return array;
    }
    array.redim(first, first + int(rows.size()) - 1, 1, def->colours ? 2 : 1);
    for (int k = 0; k < rows.size(); ++k) {
        const CodeListRow &row = rows.at(k);
        // The label is joined without a separator, so a blank between the two has to end the row
        // text itself.
        array.set(first + k, 1, row.appendsCurrency ? row.text + context.currencyLabel : row.text);
    }
    // A row without a colour gets the empty text rather than 0, because 0 is a real colour, black.
    if (def->colours)
        for (int k = 0; k < rows.size(); ++k)
            array.set(first + k, 2,
                      rows.at(k).colour ? QVariant(*rows.at(k).colour) : QVariant(QString()));
    return array;
}

CodeListArray buildCodeList(QStringView name)
{
    // The context is read anew at each call, so a change of working year shows in the next array
    // built, not in those already handed out.
    return buildCodeList(name, currentCodeListContext());
}

} // namespace zorvu::codelists

namespace zorvu::codelists::sy_array {

// clang-format off
CodeListArray UserTypeList() { return buildCodeList(u"UserTypeList"); }
// The text is the lookup key and has to equal the list's name in the data. A misspelt one still
// compiles and shows only at run time, as a logged warning and an array without rows.
CodeListArray LedgerDocumentKindList() { return buildCodeList(u"LedgerDocumentKindList"); }
CodeListArray AccountKindList() { return buildCodeList(u"AccountKindList"); }
CodeListArray PostingSideList() { return buildCodeList(u"PostingSideList"); }
CodeListArray AccountAnalyticsList() { return buildCodeList(u"AccountAnalyticsList"); }
CodeListArray TurnoverKindList() { return buildCodeList(u"TurnoverKindList"); }
CodeListArray PersonKindList() { return buildCodeList(u"PersonKindList"); }
CodeListArray PartnerKindList() { return buildCodeList(u"PartnerKindList"); }
CodeListArray VatStatusList() { return buildCodeList(u"VatStatusList"); }
CodeListArray VatStatusList2() { return buildCodeList(u"VatStatusList2"); }
CodeListArray OpzDisplayModeList() { return buildCodeList(u"OpzDisplayModeList"); }
CodeListArray DiscountGroupList() { return buildCodeList(u"DiscountGroupList"); }
CodeListArray PartnerStatusList() { return buildCodeList(u"PartnerStatusList"); }
CodeListArray PaperFormatList() { return buildCodeList(u"PaperFormatList"); }
CodeListArray PaymentDirectionList() { return buildCodeList(u"PaymentDirectionList"); }
CodeListArray PaymentMethodList() { return buildCodeList(u"PaymentMethodList"); }
CodeListArray InputVatKindList() { return buildCodeList(u"InputVatKindList"); }
CodeListArray OutputVatKindList() { return buildCodeList(u"OutputVatKindList"); }
CodeListArray VatDeductibilityList() { return buildCodeList(u"VatDeductibilityList"); }
CodeListArray VatDeductibilityList2() { return buildCodeList(u"VatDeductibilityList2"); }
CodeListArray VatDeductibilityList3() { return buildCodeList(u"VatDeductibilityList3"); }
CodeListArray OwnershipFormList() { return buildCodeList(u"OwnershipFormList"); }
CodeListArray PaperSizeList() { return buildCodeList(u"PaperSizeList"); }
CodeListArray StockDocumentKindList() { return buildCodeList(u"StockDocumentKindList"); }
CodeListArray StockMovementDirectionList() { return buildCodeList(u"StockMovementDirectionList"); }
CodeListArray WarehouseKindList() { return buildCodeList(u"WarehouseKindList"); }
CodeListArray StockValuationMethodList() { return buildCodeList(u"StockValuationMethodList"); }
CodeListArray PriceCalculationModeList() { return buildCodeList(u"PriceCalculationModeList"); }
CodeListArray PriceBasisList() { return buildCodeList(u"PriceBasisList"); }
CodeListArray ArticleKindList() { return buildCodeList(u"ArticleKindList"); }
CodeListArray FixedAssetMovementKindList() { return buildCodeList(u"FixedAssetMovementKindList"); }
CodeListArray IntrastatFlowList() { return buildCodeList(u"IntrastatFlowList"); }
CodeListArray IntrastatFormKindList() { return buildCodeList(u"IntrastatFormKindList"); }
CodeListArray IntrastatTransactionNatureList() { return buildCodeList(u"IntrastatTransactionNatureList"); }
CodeListArray DeliveryTermsList() { return buildCodeList(u"DeliveryTermsList"); }
CodeListArray IntrastatTerritoryList() { return buildCodeList(u"IntrastatTerritoryList"); }
CodeListArray TransportModeList() { return buildCodeList(u"TransportModeList"); }
CodeListArray IntrastatCountryList() { return buildCodeList(u"IntrastatCountryList"); }
CodeListArray PayrollPaymentGroupList() { return buildCodeList(u"PayrollPaymentGroupList"); }
CodeListArray ContributionKindList() { return buildCodeList(u"ContributionKindList"); }
CodeListArray DeductionBasisList() { return buildCodeList(u"DeductionBasisList"); }
CodeListArray AmountKindList() { return buildCodeList(u"AmountKindList"); }
CodeListArray PayLineKindList() { return buildCodeList(u"PayLineKindList"); }
CodeListArray WorkHourKindList() { return buildCodeList(u"WorkHourKindList"); }
CodeListArray ReceiptKindList() { return buildCodeList(u"ReceiptKindList"); }
CodeListArray PaymentTransactionKindList() { return buildCodeList(u"PaymentTransactionKindList"); }
CodeListArray PaymentPurposeCodeList() { return buildCodeList(u"PaymentPurposeCodeList"); }
CodeListArray ActivityCodeList() { return buildCodeList(u"ActivityCodeList"); }
CodeListArray CountyList() { return buildCodeList(u"CountyList"); }
CodeListArray MunicipalityList() { return buildCodeList(u"MunicipalityList"); }
CodeListArray TaxRegionalOfficeList() { return buildCodeList(u"TaxRegionalOfficeList"); }
CodeListArray TaxBranchOfficeList() { return buildCodeList(u"TaxBranchOfficeList"); }
CodeListArray WorldCountryList() { return buildCodeList(u"WorldCountryList"); }
// clang-format on

CodeListArray EuCountryCodeList()
{
    // The same prefixes the EU-membership test compares, so the two can never differ.
    const QStringList &codes = common::sy_util::EuVatPrefixes();
    // No definition is looked up here, so a ScopedCodeLists does not replace this list.
    CodeListArray array;
    array.setShape({2, RowForm::Plain});
    array.redim(1, int(codes.size()), 1, 1);
    // Array rows count from 1 and the prefixes from 0, so row 1 takes prefix 0 and the last row
    // the last prefix.
    for (int row = 1; row <= codes.size(); ++row)
        array.set(row, 1, codes.at(row - 1));
    return array;
}

} // namespace zorvu::codelists::sy_array
