/*
 * Answers whether a code is acceptable, mostly by handing it to the check engine under the
 * function's own name. The row of that name supplies the table, key columns, messages and rules.
 * Checks that need more columns or steps than the template offers fetch the row themselves, run
 * lookUpCodeCheck and judge the result, leaving failed reads to failedReadAnswer. List checks go
 * through a recordset that belongs to the caller and move its position. True means accepted, or
 * yes for the functions that ask a question.
 */
#include "codechecks.h"

#include "codecheck.h"

#include <common/engine/eurochangeover.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <optional>

namespace zorvu::codelists::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// Article codes are cut to this many characters before they are bound against DART_SIF, so it has
// to agree with the width of the stored codes.
constexpr int kArticleWidth = 25;
// Counted on the trimmed text with its dots, and compared for equality; the Intrastat length below
// is a minimum instead.
constexpr qsizetype kClassificationLength = 8;
constexpr qsizetype kIntrastatLength = 8;

// Each public check passes its own name (__func__), which is the name of its row.
bool checkKeys(const char *name, const QVariant &first, const QVariant &second = {},
               bool checkActive = false)
{
    CheckInput input;
    // For a check with one key the second value stays an invalid QVariant. The engine reads just
    // keyCount() values, so it is not looked at.
    input.keys = {first, second};
    input.checkActive = checkActive;
    // A name without a row is logged as critical and refused without a message, so a function and
    // its row must be renamed together.
    return runCodeCheck(QLatin1StringView(name), input);
}

bool checkNumber(const char *name, qint64 number)
{
    // The value travels as a number, not as text, so the row's empty test compares it by size and
    // keyNumber has no text to parse.
    return checkKeys(name, QVariant(number));
}

bool checkList(const char *name, const QString &code, core::Recordset *list)
{
    CheckInput input;
    input.keys = {code, {}};
    // The list is borrowed. For a row with R8ListScan an empty code is refused before the list is
    // touched; a null or closed list, or one without the column, gets the row's answer for a
    // failed read.
    input.list = list;
    return runCodeCheck(QLatin1StringView(name), input);
}

// The row of a check with a function of its own.
const CodeCheck *row(const char *name)
{
    // Null when the table has no such row. Nothing is logged here, unlike in runCodeCheck by name,
    // so callers must test the pointer before using it.
    return findCodeCheck(QLatin1StringView(name));
}

// A yes/no column of a found row: a missing value is neither yes nor no.
bool columnEquals(const Lookup &found, const QString &column, int value)
{
    // Call this for a Found look-up only, because rows is null for the other outcomes. The null
    // test matters when value is 0: a null converts to 0 and would otherwise match.
    const QVariant stored = found.rows->value(column);
    return !stored.isNull() && stored.toInt() == value;
}

// The answer of a look-up that found no row: the check's answer to a failed read, or its
// not-found message and False. Nothing when a row was found.
std::optional<bool> answerWithoutRow(const CodeCheck &check, const Lookup &found)
{
    // The default input leaves checkActive and userUnitsOnly false, so a row with
    // InactiveWhenAsked answers True here unless the database itself was unreadable.
    if (found.outcome == LookupOutcome::Failed)
        return failedReadAnswer(check, {}, found);
    if (found.outcome == LookupOutcome::NotFound) {
        showCheckMessage(check.notFound);
        return false;
    }
    // Callers must test whether an answer is present, not whether it is true: a present False is a
    // refusal, and an empty optional means found.rows can be read.
    return std::nullopt;
}

// The article's classification is filled only while it is the empty text: an article that
// has one (or a value that is not text) keeps it. Failures are ignored.
void fillArticleClassification(const QString &articleCode, const QString &classification)
{
    core::SyLibClsDataBase *db = checkDatabase();
    if (!db)
        return;
    // The key is built the way the checks build theirs, padded or cut and then stripped of
    // trailing blanks, so it finds the same article a check would.
    const auto key =
        db->dialect().caseBlindEquals(u"DART_SIF"_s, keyLiteral(articleCode, kArticleWidth));
    core::Recordset article;
    if (!article.open(*db, u"SELECT DART_SIF,DART_DZSKPDID FROM DART WHERE "_s + key.sql,
                      {key.value}, core::LockType::Optimistic) ||
        article.recordCount() == 0)
        return;
    const QVariant current = article.value(u"DART_DZSKPDID"_s);
    if (current.typeId() != QMetaType::QString || !current.toString().isEmpty())
        return;
    // When setValue fails, update is skipped; when either fails, the pending edit is dropped so
    // that it does not linger in the recordset.
    if (!article.setValue(u"DART_DZSKPDID"_s, classification) || !article.update())
        article.cancelUpdate();
}

} // namespace

bool CheckLedgerDocumentKindCode(const QString &code)
{
    // __func__ is the bare function name, without namespace or parameters, and that is the form
    // the rows use.
    return checkKeys(__func__, code);
}

bool CheckLedgerDocumentKindActive(const QString &code)
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    // lookUpCodeCheck makes no empty test and shows no message, so an empty code goes to the
    // statement like any other.
    const Lookup kind = lookUpCodeCheck(*check, {code, {}}, {u"FISP_AKT"_s});
    if (kind.outcome == LookupOutcome::Failed) {
        // A kind that cannot be read counts as inactive.
        CheckInput asked;
        // With this flag left false, a row with InactiveWhenAsked would answer True for a read
        // that failed.
        asked.checkActive = true;
        return failedReadAnswer(*check, asked, kind);
    }
    // Only a found row holding 1 is refused. A kind that does not exist, or whose flag is null,
    // passes; whether the kind exists is the question of CheckLedgerDocumentKindCode.
    if (kind.outcome == LookupOutcome::Found && columnEquals(kind, u"FISP_AKT"_s, 1)) {
        showCheckMessage(check->inactive);
        return false;
    }
    return true;
}

bool IsOpeningBalanceDocumentKind(const QString &code)
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    const Lookup kind = lookUpCodeCheck(*check, {code, {}}, {u"FISP_TIP"_s});
    if (kind.outcome == LookupOutcome::Failed)
        return failedReadAnswer(*check, {}, kind);
    // The type sought is 0, which is also what a null converts to, so columnEquals has to reject
    // null first. An unknown kind answers no, without a message.
    return kind.outcome == LookupOutcome::Found && columnEquals(kind, u"FISP_TIP"_s, 0);
}

// checkActive matters only if the row carries R2ActiveFlag. The stored flag is then read in
// reverse of what one may expect: 1 refuses the account, while 0 or null lets it through.
bool CheckAccountNumber(const QString &account, bool checkActive)
{
    return checkKeys(__func__, account, {}, checkActive);
}

bool IsReceiptsExpenditureBookAccount(const QString &account)
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    const Lookup found = lookUpCodeCheck(*check, {account, {}}, {u"FKON_KPI"_s});
    if (found.outcome == LookupOutcome::Failed)
        return failedReadAnswer(*check, {}, found);
    // An account that is not found gives a plain no and shows nothing, so the caller cannot tell
    // it from an account whose column is not 1.
    return found.outcome == LookupOutcome::Found && columnEquals(found, u"FKON_KPI"_s, 1);
}

bool CheckPartnerCode(const QString &code, bool checkActive)
{
    return checkKeys(__func__, code, {}, checkActive);
}

bool CheckBusinessUnitCode(const QString &code, bool userUnitsOnly)
{
    CheckInput input;
    input.keys = {code, {}};
    // Under R5UserUnits this limits the search to the login's own units. A login given units 01
    // and 02 is refused 03 as not found, even though 03 exists; a login with no units at all may
    // use every unit.
    input.userUnitsOnly = userUnitsOnly;
    return runCodeCheck(QLatin1StringView(__func__), input);
}

// runCodeCheck reads this function's row too, through the name held in kUserUnitsCheck, so a new
// name must be changed there as well.
bool UserHasNoBusinessUnits()
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    const Lookup units = lookUpCodeCheck(*check, {core::app().user.SessionUserLogin, {}});
    if (units.outcome == LookupOutcome::Failed)
        return failedReadAnswer(*check, {}, units);
    // Having no rows is the yes answer here, so NotFound gives True and no message is shown.
    return units.outcome == LookupOutcome::NotFound;
}

bool CheckCostCentreCode(const QString &code, bool checkActive)
{
    return checkKeys(__func__, code, {}, checkActive);
}

bool CheckCountryCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckCurrencyCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckRouteName(const QString &routeName)
{
    return checkKeys(__func__, routeName);
}

bool CheckEmployeeNumber(std::int32_t number)
{
    return checkNumber(__func__, number);
}

bool CheckCashDeskCode(const QString &code)
{
    return checkKeys(__func__, code);
}

// A text key longer than its column's width is cut before binding. With a width of 3, ABCD is
// looked up as ABC; a row with R3Exact then compares the stored key with the full ABCD and refuses
// it.
bool CheckBankIdentifier(const QString &identifier)
{
    return checkKeys(__func__, identifier);
}

bool CheckBankCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckPaymentOrderTemplateCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckPaymentMethodCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckPaymentMethodName(const QString &name)
{
    return checkKeys(__func__, name);
}

bool CheckVehicleCode(const QString &code)
{
    return checkKeys(__func__, code);
}

// A text of blanks does not count as empty. It passes the empty test, is trimmed to the empty text
// by keyLiteral and then gets whatever answer the look-up gives.
bool CheckTextCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckDeliveryAddressCode(const QString &partner, const QString &code)
{
    // The order of the arguments must follow the order of the key columns in the row. Both
    // conditions are joined by AND, so an address code that exists under another partner is not
    // found.
    return checkKeys(__func__, partner, code);
}

bool CheckLineCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckAnalyticsKind(std::int16_t kind)
{
    // With an empty test of OneOrBelow and a message to show, kinds 0 and 1 stop before any
    // statement runs, while 2 goes on to the look-up.
    return checkNumber(__func__, kind);
}

bool CheckAnalyticsCode(std::int16_t kind, const QString &code)
{
    // A number and a text go in side by side; each is tested and bound by the type of its own key,
    // so swapping them would break both.
    return checkKeys(__func__, QVariant(qint64(kind)), code);
}

bool CheckReceiptPaymentKindCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWorkUnitCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckMunicipalityCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckMunicipalityRsmCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckMunicipalityJoppdCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckPayrollEmployeeCode(float number)
{
    // A numeric key must be whole: 12.0 is looked up as 12, while 12.5 is answered as not found
    // without running a statement.
    return checkKeys(__func__, QVariant(number));
}

bool CheckWasteNkdCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWasteActivityKind(std::int16_t identifier)
{
    return checkNumber(__func__, identifier);
}

bool CheckJoppdSubmitterCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckJoppdRecipientCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckJoppdReceiptCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckJoppdNonTaxableReceiptCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckJoppdPaymentMethodCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckJoppdField71Code(const QString &code, core::Recordset *list)
{
    // A list scan compares the texts exactly as they stand, with no trimming and no folding of
    // case, so a12 does not match a stored A12. A filter on the caller's list hides rows from the
    // scan.
    return checkList(__func__, code, list);
}

bool CheckJoppdField72Code(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckJoppdField8Code(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckJoppdField9Code(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckArticleCode(const QString &code, bool checkActive)
{
    return checkKeys(__func__, code, {}, checkActive);
}

bool CheckArticleGroupCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckArticleSubgroupCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckArticleSubSubgroupCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckArticleCategoryCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckArticleAttributeCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckArticleAttributeTerm(const QString &attribute, const QString &term)
{
    // The term is accepted only in a row that also holds this attribute; the same term under a
    // different attribute does not count.
    return checkKeys(__func__, attribute, term);
}

bool CheckGroupArticleCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckUnitOfMeasureCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckTaxGroupCode(const QString &code)
{
    return checkKeys(__func__, code);
}

// The tests run in a fixed order: empty code, missing row, inactive group, expired date, then the
// rate. The user sees the message of the first one that fails.
bool CheckTaxGroupValidity(const QString &code, double rate, const QDate &documentDate)
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    // The empty test is repeated here because lookUpCodeCheck has none; without it an empty code
    // would be reported as not found.
    if (code.isEmpty()) {
        showCheckMessage(check->keys[0].emptyMessage);
        return false;
    }
    // The extra columns come back in the same row as the key, so the later tests need no second
    // statement.
    const Lookup group = lookUpCodeCheck(
        *check, {code, {}}, {u"DPOR_SP1"_s, u"DPOR_SP2"_s, u"DPOR_DVP"_s, u"DPOR_AKT"_s});
    if (const auto answer = answerWithoutRow(*check, group))
        return *answer;
    // An inactive group is refused whatever the caller asks; each refusal ends the check.
    if (columnEquals(group, u"DPOR_AKT"_s, 1)) {
        showCheckMessage(check->inactive);
        return false;
    }
    // The record layer reads the zero date of old rows as no date: never expired.
    const QDate validUntil = group.rows->value(u"DPOR_DVP"_s).toDate();
    // The last day still counts: a group valid until 31.12. is accepted for a document of 31.12.
    // and refused for one dated a day later.
    if (validUntil.isValid() && validUntil < documentDate) {
        showCheckMessage(u"Šifra grupe poreza više ne vrijedi!!!\r\nVrijedi do: "_s +
                         validUntil.toString(u"dd.MM.yyyy"_s));
        return false;
    }
    const float sum = common::sy_util::SumTaxRates(group.rows->value(u"DPOR_SP1"_s).toFloat(),
                                                   group.rows->value(u"DPOR_SP2"_s).toFloat());
    // The comparison has no tolerance, so both sides must have the same precision. A float 4.8
    // widened to double differs from the double 4.8, and casting the rate to float removes that
    // difference.
    if (sum == static_cast<float>(rate))
        return true;
    showCheckMessage(u"Cijena/Stopa poreza!!!"_s);
    return false;
}

bool CheckTradeDocumentKindCode(const QString &code, bool checkActive)
{
    return checkKeys(__func__, code, {}, checkActive);
}

bool CheckPosRegisterCode(const QString &businessUnit, const QString &code, bool checkActive)
{
    // The business unit is the first key, so its empty message comes before the one for the
    // register code when both are missing.
    return checkKeys(__func__, businessUnit, code, checkActive);
}

bool CheckPremisesCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckProductClassificationCode(const QString &code, std::int16_t updateArticle,
                                    const QString &articleCode)
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    // The dots count towards the length: 12.34.56 has 8 characters and passes, while 123456 has 6
    // and gets the same message as an empty code.
    if (code.isEmpty() || blankTrimmed(code).size() != kClassificationLength) {
        showCheckMessage(check->keys[0].emptyMessage);
        return false;
    }
    // The look-up uses the code without dots, so 12.34.56 is searched as 123456. The typed form
    // stays in code, because that is what the article receives.
    QString digits = code;
    digits.remove(u'.');
    const Lookup found = lookUpCodeCheck(*check, {digits, {}});
    if (const auto answer = answerWithoutRow(*check, found))
        return *answer;
    // This runs only once the code has been found, and the result stays True even if the article
    // could not be filled.
    if (updateArticle != 0)
        fillArticleClassification(articleCode, code);
    return true;
}

bool CheckIntrastatCode(const QString &code)
{
    const CodeCheck *check = row(__func__);
    if (!check)
        return false;
    if (code.isEmpty()) {
        showCheckMessage(check->keys[0].emptyMessage);
        return false;
    }
    // Blanks at the ends do not help to reach the length: seven digits and a blank count as 7 and
    // are refused. Longer texts pass this test.
    if (blankTrimmed(code).size() < kIntrastatLength) {
        showCheckMessage(u"Obvezan je ispravan unos intrastat šifre - 8 znakova."_s);
        return false;
    }
    // The code is looked up as passed, untrimmed: its first 8 characters.
    const Lookup found = lookUpCodeCheck(*check, {code, {}});
    if (const auto answer = answerWithoutRow(*check, found))
        return *answer;
    return true;
}

bool CheckIntrastatTransactionKindCode(const QString &code, core::Recordset *list)
{
    // After a match the list stands on the found row, so the caller can read its other columns. A
    // row with ReadFails::Accepted also gives True for a list that could not be read, and then
    // there is no found row.
    return checkList(__func__, code, list);
}

bool CheckIntrastatDeliveryTermsCode(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckIntrastatDeliveryPlaceCode(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckIntrastatTransportModeCode(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckIntrastatDestinationCountryCode(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckIntrastatOriginCountryCode(const QString &code, core::Recordset *list)
{
    return checkList(__func__, code, list);
}

bool CheckServiceTechnicianCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckServiceTechnicianCode2(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWarrantyCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckServiceEquipmentCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckServiceCustomerCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckIncomeTaxCode(std::int16_t number)
{
    // Where the row has an empty message, 0 counts as empty under the Text and Zero tests, while a
    // negative number is stopped only by ZeroOrBelow or OneOrBelow.
    return checkNumber(__func__, number);
}

bool CheckSurtaxCode(std::int16_t number)
{
    return checkNumber(__func__, number);
}

bool CheckAllowanceDeductionCode(std::int16_t number)
{
    return checkNumber(__func__, number);
}

bool CheckPayrollPaymentOrderCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckCalculationKindCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckEmployeeGroupCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckObligorKindCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckInsuranceKindCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckServicePeriodKindCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckAssetUnitCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckDepreciationGroupCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckAssetDocumentKindCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckFixedAssetCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckSmallInventoryCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckRecipeCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckNormCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckMachineCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWasteLocationId(std::int32_t identifier)
{
    // Any 32-bit value lies within the range keyNumber accepts, so the number always reaches the
    // statement once it has passed the empty test.
    return checkNumber(__func__, identifier);
}

bool CheckWasteCatalogueNumber(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWasteTypeCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWasteHazardMarkCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWastePhysicalPropertyCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWastePackagingCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckWasteRegister(const QString &businessUnit, const QString &catalogueNumber)
{
    // Both values must be in one row: a catalogue number registered for another business unit is
    // refused.
    return checkKeys(__func__, businessUnit, catalogueNumber);
}

bool CheckWeighingCalculationTypeCode(std::int16_t number)
{
    return checkNumber(__func__, number);
}

bool CheckWeighingGoodsCode(const QString &code, bool checkActive)
{
    return checkKeys(__func__, code, {}, checkActive);
}

bool CheckSalesRepCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckContactPersonCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckBrokerCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckOrganisationalUnitCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckContractCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckContractNumber(std::int16_t contractRegister, const QString &number)
{
    // The register is passed as a number but the contract number as text, so under a text key 007
    // and 7 are different contracts.
    return checkKeys(__func__, QVariant(qint64(contractRegister)), number);
}

bool CheckCommissionCode(const QString &code)
{
    return checkKeys(__func__, code);
}

bool CheckPaymentOrderCode(const QString &code)
{
    return checkKeys(__func__, code);
}

} // namespace zorvu::codelists::sy_util
