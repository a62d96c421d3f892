#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace zorvu::core {
class Recordset;
}

// The code checks a form runs when a code field loses the focus and before it saves, prints,
// posts or calculates. Each returns True when the typed code exists in its master table (some
// also test that the row is active, valid or of the right kind); otherwise it shows its own
// message (exclamation, OK, the program's title) and returns False. They read through the
// company connection, keep no state, write nothing (but the classification check's
// write-back) and never write the error log. A text code is taken as typed: not trimmed, not
// upper-cased; letter case is ignored unless a check compares its key exactly.
namespace zorvu::codelists::sy_util {

// --- Ledger, chart of accounts, partners, business units ---------------------------------
// Refuses every case (empty, not found, another letter case) with its empty-code message.
bool CheckLedgerDocumentKindCode(const QString &code);
// False, with its message, only for a kind marked inactive (or a failed read); a kind that
// has no row passes.
bool CheckLedgerDocumentKindActive(const QString &code);
// True when the kind exists and is an opening-balance kind (FISP_TIP 0); True on a failed
// read. No message.
bool IsOpeningBalanceDocumentKind(const QString &code);
bool CheckAccountNumber(const QString &account, bool checkActive);
// True when the account exists and feeds the receipts-and-expenditure book (FKON_KPI 1);
// True on a failed read. No message.
bool IsReceiptsExpenditureBookAccount(const QString &account);
bool CheckPartnerCode(const QString &code, bool checkActive);
// With userUnitsOnly a user who has units of their own (SUSRJED) may use only those; a user
// without any may use every unit. A failed read refuses then.
bool CheckBusinessUnitCode(const QString &code, bool userUnitsOnly);
// True when the logged-in user has no business unit of their own; False on a failed read.
bool UserHasNoBusinessUnits();

// --- Travel master data, cash desks, banks, general lists ---------------------------------
bool CheckCostCentreCode(const QString &code, bool checkActive);
bool CheckCountryCode(const QString &code);
bool CheckCurrencyCode(const QString &code);
bool CheckRouteName(const QString &routeName);
bool CheckEmployeeNumber(std::int32_t number);
bool CheckCashDeskCode(const QString &code);
bool CheckBankIdentifier(const QString &identifier);
bool CheckBankCode(const QString &code);
bool CheckPaymentOrderTemplateCode(const QString &code);
bool CheckPaymentMethodCode(const QString &code);
// Finds the name as typed or with its Croatian letters stripped.
bool CheckPaymentMethodName(const QString &name);
bool CheckVehicleCode(const QString &code);
bool CheckTextCode(const QString &code);
bool CheckDeliveryAddressCode(const QString &partner, const QString &code);
bool CheckLineCode(const QString &code);
bool CheckAnalyticsKind(std::int16_t kind);
// Kinds of 1 and below are refused as empty: kind 1 is checked by CheckPartnerCode.
bool CheckAnalyticsCode(std::int16_t kind, const QString &code);
bool CheckReceiptPaymentKindCode(const QString &code);

// --- Payroll and JOPPD as this product uses them, the partner editor's waste codes --------
bool CheckWorkUnitCode(const QString &code);
bool CheckMunicipalityCode(const QString &code);
bool CheckMunicipalityRsmCode(const QString &code);
bool CheckMunicipalityJoppdCode(const QString &code);
// A number that is not whole is never found (the key holds whole numbers).
bool CheckPayrollEmployeeCode(float number);
bool CheckWasteNkdCode(const QString &code);
bool CheckWasteActivityKind(std::int16_t identifier);
// The code as typed, compared as a number: a text that is not one is not found.
bool CheckJoppdSubmitterCode(const QString &code);
bool CheckJoppdRecipientCode(const QString &code);
bool CheckJoppdReceiptCode(const QString &code);
bool CheckJoppdNonTaxableReceiptCode(const QString &code);
bool CheckJoppdPaymentMethodCode(const QString &code);
// List checks: the code is looked for, case and blanks counting, in the caller's list
// recordset (within its filter); the list is left on the row found, or at its end. A list
// that is missing or closed accepts the code.
bool CheckJoppdField71Code(const QString &code, core::Recordset *list);
bool CheckJoppdField72Code(const QString &code, core::Recordset *list);
bool CheckJoppdField8Code(const QString &code, core::Recordset *list);
bool CheckJoppdField9Code(const QString &code, core::Recordset *list);

// --- Trade and point of sale --------------------------------------------------------------
bool CheckArticleCode(const QString &code, bool checkActive);
bool CheckArticleGroupCode(const QString &code);
bool CheckArticleSubgroupCode(const QString &code);
bool CheckArticleSubSubgroupCode(const QString &code);
bool CheckArticleCategoryCode(const QString &code);
bool CheckArticleAttributeCode(const QString &code);
// Only the term is tested for empty; an empty attribute is looked up as such.
bool CheckArticleAttributeTerm(const QString &attribute, const QString &term);
bool CheckGroupArticleCode(const QString &code);
bool CheckUnitOfMeasureCode(const QString &code);
bool CheckTaxGroupCode(const QString &code);
// The group must exist, be active, be valid on the document date (valid until that day
// passes) and its two rates, summed in single precision, must equal the rate.
bool CheckTaxGroupValidity(const QString &code, double rate, const QDate &documentDate);
bool CheckTradeDocumentKindCode(const QString &code, bool checkActive);
bool CheckPosRegisterCode(const QString &businessUnit, const QString &code, bool checkActive);
bool CheckPremisesCode(const QString &code);
// The code must have 8 characters once trimmed; it is looked up without its dots. With
// updateArticle not 0 the code as passed is written into the article's classification when
// that is the empty text (a failed write is ignored; no transaction of its own).
bool CheckProductClassificationCode(const QString &code, std::int16_t updateArticle,
                                    const QString &articleCode);
// At least 8 characters once trimmed; looked up by the first 8 as passed.
bool CheckIntrastatCode(const QString &code);
bool CheckIntrastatTransactionKindCode(const QString &code, core::Recordset *list);
bool CheckIntrastatDeliveryTermsCode(const QString &code, core::Recordset *list);
bool CheckIntrastatDeliveryPlaceCode(const QString &code, core::Recordset *list);
bool CheckIntrastatTransportModeCode(const QString &code, core::Recordset *list);
bool CheckIntrastatDestinationCountryCode(const QString &code, core::Recordset *list);
bool CheckIntrastatOriginCountryCode(const QString &code, core::Recordset *list);

// --- Service -------------------------------------------------------------------------------
bool CheckServiceTechnicianCode(const QString &code);
bool CheckServiceTechnicianCode2(const QString &code);
bool CheckWarrantyCode(const QString &code);
bool CheckServiceEquipmentCode(const QString &code);
bool CheckServiceCustomerCode(const QString &code);

// --- Payroll --------------------------------------------------------------------------------
bool CheckIncomeTaxCode(std::int16_t number);
bool CheckSurtaxCode(std::int16_t number);
bool CheckAllowanceDeductionCode(std::int16_t number);
bool CheckPayrollPaymentOrderCode(const QString &code);
bool CheckCalculationKindCode(const QString &code);
bool CheckEmployeeGroupCode(const QString &code);
bool CheckObligorKindCode(const QString &code);
bool CheckInsuranceKindCode(const QString &code);
bool CheckServicePeriodKindCode(const QString &code);

// --- Fixed assets and small inventory -----------------------------------------------------
bool CheckAssetUnitCode(const QString &code);
bool CheckDepreciationGroupCode(const QString &code);
bool CheckAssetDocumentKindCode(const QString &code);
bool CheckFixedAssetCode(const QString &code);
bool CheckSmallInventoryCode(const QString &code);

// --- Production -----------------------------------------------------------------------------
bool CheckRecipeCode(const QString &code);
bool CheckNormCode(const QString &code);
bool CheckMachineCode(const QString &code);

// --- Waste records --------------------------------------------------------------------------
bool CheckWasteLocationId(std::int32_t identifier);
bool CheckWasteCatalogueNumber(const QString &code);
// The type, physical property and packaging codes are the register's numeric identifiers,
// typed as text; the hazard mark is its code ("HP4").
bool CheckWasteTypeCode(const QString &code);
bool CheckWasteHazardMarkCode(const QString &code);
bool CheckWastePhysicalPropertyCode(const QString &code);
bool CheckWastePackagingCode(const QString &code);
// The waste register of the working year (OTPADONTO and the year) for a unit and a number.
bool CheckWasteRegister(const QString &businessUnit, const QString &catalogueNumber);

// --- Weighing -------------------------------------------------------------------------------
bool CheckWeighingCalculationTypeCode(std::int16_t number);
bool CheckWeighingGoodsCode(const QString &code, bool checkActive);

// --- Commercial registers -------------------------------------------------------------------
bool CheckSalesRepCode(const QString &code);
bool CheckContactPersonCode(const QString &code);
bool CheckBrokerCode(const QString &code);
bool CheckOrganisationalUnitCode(const QString &code);
bool CheckContractCode(const QString &code);
// Only the number is tested for empty; register 0 is looked up as it is.
bool CheckContractNumber(std::int16_t contractRegister, const QString &number);
bool CheckCommissionCode(const QString &code);
bool CheckPaymentOrderCode(const QString &code);

} // namespace zorvu::codelists::sy_util
