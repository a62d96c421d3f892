#pragma once

#include "codelistarray.h"

#include <QString>
#include <QStringView>

// The built-in code lists: vocabularies no table holds. Every builder makes its list afresh
// from the compiled-in data and returns a new array the caller owns; nothing is cached, and a
// builder never fails its caller: a list it cannot build comes back as an array without rows.
// None touches a database.
namespace zorvu::codelists {

// What the year-dependent lists and the amount kinds read when they are built.
struct CodeListContext
{
    QString workingYear;   // the open company's working year as text ("2024"; "" before one)
    QString currencyLabel; // the home-currency label beside amounts ("EUR")
};

// The open company's working year and the home-currency label of the running process; both
// empty when no services run.
CodeListContext currentCodeListContext();
// The working year as a number: an empty or non-numeric year counts as 0.
int workingYearNumber(const QString &year);

// The one builder behind every list: the rows of the variant for the context's year, column 1
// the row text (the amount kinds' currency row followed by the label), column 2 the colour of
// a list that has one (the empty text in its blank row).
CodeListArray buildCodeList(QStringView name, const CodeListContext &context);
CodeListArray buildCodeList(QStringView name);

} // namespace zorvu::codelists

namespace zorvu::codelists::sy_array {

// Users, ledger and accounts.
CodeListArray UserTypeList();
CodeListArray LedgerDocumentKindList();
CodeListArray AccountKindList();
CodeListArray PostingSideList();
CodeListArray AccountAnalyticsList();
CodeListArray TurnoverKindList();
// Partners.
CodeListArray PersonKindList();
CodeListArray PartnerKindList();
CodeListArray VatStatusList();
CodeListArray VatStatusList2();
CodeListArray OpzDisplayModeList();
CodeListArray DiscountGroupList();
CodeListArray PartnerStatusList();
// Cash desk and payments.
CodeListArray PaperFormatList();
CodeListArray PaymentDirectionList();
CodeListArray PaymentMethodList();
// VAT: the two kind lists choose their rows by the working year (from 2010).
CodeListArray InputVatKindList();
CodeListArray OutputVatKindList();
CodeListArray VatDeductibilityList();
CodeListArray VatDeductibilityList2();
CodeListArray VatDeductibilityList3();
// Company data and printing.
CodeListArray OwnershipFormList();
CodeListArray PaperSizeList();
// Trade, stock and fixed assets.
CodeListArray StockDocumentKindList();
CodeListArray StockMovementDirectionList();
CodeListArray WarehouseKindList();
CodeListArray StockValuationMethodList();
CodeListArray PriceCalculationModeList();
CodeListArray PriceBasisList();
CodeListArray ArticleKindList();
CodeListArray FixedAssetMovementKindList();
// Intrastat: the nature of transaction chooses its rows by the working year (from 2022).
CodeListArray IntrastatFlowList();
CodeListArray IntrastatFormKindList();
CodeListArray IntrastatTransactionNatureList();
CodeListArray DeliveryTermsList();
CodeListArray IntrastatTerritoryList();
CodeListArray TransportModeList();
CodeListArray IntrastatCountryList();
// Payroll: the amount kinds read the home-currency label when built.
CodeListArray PayrollPaymentGroupList();
CodeListArray ContributionKindList();
CodeListArray DeductionBasisList();
CodeListArray AmountKindList();
CodeListArray PayLineKindList();
CodeListArray WorkHourKindList();
CodeListArray ReceiptKindList();
// Payment orders.
CodeListArray PaymentTransactionKindList();
CodeListArray PaymentPurposeCodeList();
// Company data: the activity classes of NKD 2007, code ";" name, 615 rows.
CodeListArray ActivityCodeList();
// The counties (code ";" name, 21 rows) and the municipality matrix: row k holds the
// municipalities of county row k, cells "code;lower rate;higher rate;surtax;decision;name"
// from column 1 on, the rest of the row empty.
CodeListArray CountyList();
CodeListArray MunicipalityList();
// The tax administration's regional offices (their towns, 20 rows) and the branch matrix:
// row k holds the branches ("code;name") of regional office k.
CodeListArray TaxRegionalOfficeList();
CodeListArray TaxBranchOfficeList();
// The VAT-number prefixes of the other EU member states (27 rows, Greece as EL, GB kept):
// the list the EU-membership test compares. No step of it can fail.
CodeListArray EuCountryCodeList();
// The countries and territories of the trade statistics, code " - " Croatian name, 245 rows;
// XI, XU, QP, QR and QV stand last, out of code order.
CodeListArray WorldCountryList();

} // namespace zorvu::codelists::sy_array
