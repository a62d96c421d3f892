/*
 * Builds the schema definitions of the trade tables as plain data, without touching a database.
 * The public function at the end passes one growing vector through nine helpers, and each appends
 * its subject's tables through makeTable, giving a table number, the prefix of the field names,
 * options, the fields and one index. Field runs shared by several tables come from small functions
 * that leave the prefix off, and withGroups adds it while joining them to a table's own fields.
 * The helpers share no state beyond the vector and do not read what is already in it, so their
 * order decides only the order of the result.
 */
#include "tradetables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// The line of an order or of a consignment sale after its partner or consignment: key, date,
// unit, position, kind and article with tax code and quantity, without the table's prefix.
std::vector<FieldEntry> tradeLineFields()
{
    // The names stay bare because withGroups puts the table's prefix in front. RBR becomes
    // ZAKPNAR_RBR in one table and PKOMKPR_RBR in the other, while a name written here with its
    // prefix would end up carrying it twice. Both tables also name their RBR field in their index,
    // so renaming or dropping that entry means changing both index expressions. The first six
    // entries are required, so a line cannot be stored without its article or position.
    return {
        {"RBR", Integer, 6, Required}, {"DAT", Date, 0, Required},   {"JED", Text, 4, Required},
        {"POZ", Integer, 6, Required}, {"VP", Text, 1, Required},    {"ART", Text, 25, Required},
        {"NART", Text, 120, Nullable}, {"KART", Text, 40, Nullable}, {"JART", Text, 4, Nullable},
        {"POR", Text, 3, Nullable},    {"STP", Single, 0, Nullable}, {"KOL", Single, 0, Nullable},
    };
}

// A line's amounts in pairs of price and value: purchase, without VAT, return fee, with VAT.
std::vector<FieldEntry> lineAmountFields()
{
    // The eight amounts are nullable, so a line can be stored before it is priced, and code that
    // sums them has to allow for nulls. Tables that spell out their own amounts do so because they
    // differ from this group: TABLE130 gives its amounts the size 8, and TABLE250 lists the four
    // prices first and the four values after them.
    return {
        {"NC", Currency, 0, Nullable},  {"NV", Currency, 0, Nullable},
        {"CBP", Currency, 0, Nullable}, {"VBP", Currency, 0, Nullable},
        {"CPN", Currency, 0, Nullable}, {"VPN", Currency, 0, Nullable},
        {"CSP", Currency, 0, Nullable}, {"VSP", Currency, 0, Nullable},
    };
}

// One payment after its document's reference: date, instrument, amount in its currency,
// exchange rate and amount in the home currency, status and user.
std::vector<FieldEntry> tradePaymentFields()
{
    // Nothing here is required, so a payment row needs only the reference that the using table
    // puts in front. The number of the paid document is left out of the group because its length
    // differs: UITPLA_BRAC holds 40 characters and KNTPLA_BRAC 255. A change here alters both
    // payment tables.
    return {
        {"DPLA", Date, 0, Nullable},     {"IPLA", Text, 2, Nullable},
        {"IPUV", Currency, 0, Nullable}, {"VAL", Text, 3, Nullable},
        {"TUKN", Single, 0, Nullable},   {"IUKN", Currency, 0, Nullable},
        {"STA", SmallInt, 0, Nullable},  {"USR", Text, 20, Nullable},
    };
}

// The fields given, then the groups, each field named the prefix and its name, then `last`.
std::vector<FieldEntry> withGroups(std::vector<FieldEntry> fields, const char *prefix,
                                   std::initializer_list<std::vector<FieldEntry>> groups,
                                   std::vector<FieldEntry> last = {})
{
    // The groups are appended in the order given, each with the single prefix. For ZAKPNAR that is
    // 2 own fields, then 12 of the line, 2 extra, 8 amounts and 1 last field, 25 in all. The
    // parameter `fields` is a copy of its own, so growing it does not touch the caller's list.
    for (const auto &group : groups)
        appendRepeated(fields, group, {prefix});
    // The entries of `last` are copied unchanged, so the caller writes their full names, as with
    // ZAKPNAR_USR. They need a parameter of their own because `fields` lands in front of the
    // groups. With the default empty list this inserts nothing and the table ends with its last
    // group.
    fields.insert(fields.end(), last.begin(), last.end());
    return fields;
}

// Article subgroups, group codes, additional EAN codes, labels, norms and the catalogue of
// plant-protection products; one table each for the company.
void articleMasterTables(std::vector<TableDefinition> &list)
{
    // The pattern for the tables that follow: `{}` keeps the default options, AUTOID comes first
    // and is required, and the index is built on the business code and not on AUTOID. The pair
    // `true, true` marks the primary key, and the fields of such a key must be Required. Where the
    // index is not the key, both flags are false.
    list.push_back(makeTable("TABLE150", "DPGR", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DPGR_SIF", Text, 10, Required},
                                 {"DPGR_NAZ", Text, 80, Nullable},
                                 {"DPGR_AKT", SmallInt, 0, Nullable},
                                 {"DPGR_USR", Text, 20, Nullable},
                             },
                             {{"1", "DPGR_SIF", true, true}}));
    // Same shape and lengths as the subgroup table above, but a separate table with its own key.
    // The same ten-character code can therefore stand in both without a clash, and a code alone
    // does not tell which of the two it belongs to.
    list.push_back(makeTable("TABLE160", "DPPG", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DPPG_SIF", Text, 10, Required},
                                 {"DPPG_NAZ", Text, 80, Nullable},
                                 {"DPPG_AKT", SmallInt, 0, Nullable},
                                 {"DPPG_USR", Text, 20, Nullable},
                             },
                             {{"1", "DPPG_SIF", true, true}}));
    // The code is 20 characters long here and the name 40, against 10 and 80 in the two tables
    // above. Code that handles the three alike has to take the lengths from the definition and not
    // assume one size.
    list.push_back(makeTable("TABLE170", "DGSA", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DGSA_SIF", Text, 20, Required},
                                 {"DGSA_NAZ", Text, 40, Nullable},
                                 {"DGSA_AKT", SmallInt, 0, Nullable},
                                 {"DGSA_USR", Text, 20, Nullable},
                             },
                             {{"1", "DGSA_SIF", true, true}}));
    // The index joins article and EAN without being the key, so one article can have several rows,
    // one for each additional code. That also lets DEAN_EAN stay nullable. The article code is 25
    // characters, the same as in the other tables of this list that hold one, and these lengths
    // have to change together or longer codes will not fit everywhere.
    list.push_back(makeTable("TABLE139", "DEAN", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DEAN_ART", Text, 25, Required},
                                 {"DEAN_EAN", Text, 20, Nullable},
                                 {"DEAN_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DEAN_ART+DEAN_EAN", false, false}}));
    // Only the first line is required, and it is also the indexed field, so a label is found by
    // its opening text. The index is not a key, which lets two labels begin with the same line.
    // The remaining seven lines may be null, and code that joins them has to expect gaps.
    list.push_back(makeTable("TABLE136", "ENAL", {.creation = TableCreation::WithMessage},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ENAL_LINE1", Text, 60, Required},
                                 {"ENAL_LINE2", Text, 60, Nullable},
                                 {"ENAL_LINE3", Text, 60, Nullable},
                                 {"ENAL_LINE4", Text, 60, Nullable},
                                 {"ENAL_LINE5", Text, 60, Nullable},
                                 {"ENAL_LINE6", Text, 60, Nullable},
                                 {"ENAL_LINE7", Text, 60, Nullable},
                                 {"ENAL_LINE8", Text, 60, Nullable},
                             },
                             {{"1", "ENAL_LINE1", false, false}}));
    // Several rows share one DNOR_SIF, which is why the index on it is not the key. DNOR_POZ is
    // not part of the index, so reading by the index alone does not promise the lines in position
    // order. The fields with O_ in their names hold a second tax code, rate, quantity, price and
    // value beside the first, with the same types, so the two sets are easily mixed up in a query.
    list.push_back(
        makeTable("TABLE130", "DNOR", {},
                  {
                      {"AUTOID", Integer, 0, Required},       {"DNOR_SIF", Text, 25, Required},
                      {"DNOR_POZ", Integer, 6, Nullable},     {"DNOR_ART", Text, 25, Nullable},
                      {"DNOR_POR", Text, 3, Nullable},        {"DNOR_STP", Single, 0, Nullable},
                      {"DNOR_KOL", Single, 0, Nullable},      {"DNOR_NC", Currency, 8, Nullable},
                      {"DNOR_NV", Currency, 8, Nullable},     {"DNOR_CBP", Currency, 8, Nullable},
                      {"DNOR_VBP", Currency, 8, Nullable},    {"DNOR_CPN", Currency, 8, Nullable},
                      {"DNOR_VPN", Currency, 8, Nullable},    {"DNOR_CSP", Currency, 8, Nullable},
                      {"DNOR_VSP", Currency, 8, Nullable},    {"DNOR_O_KOL", Single, 0, Nullable},
                      {"DNOR_O_POR", Text, 3, Nullable},      {"DNOR_O_STP", Single, 0, Nullable},
                      {"DNOR_O_CSP", Currency, 8, Nullable},  {"DNOR_O_VSP", Currency, 8, Nullable},
                      {"DNOR_O_FZV", Single, 0, Nullable},    {"DNOR_USR", Text, 20, Nullable},
                      {"DNOR_TIMESTAMP", Text, 20, Nullable},
                  },
                  {{"1", "DNOR_SIF", false, false}}));
    // A row stands for one packaging of a product: product 15 with packagings 1 and 2 gives two
    // rows, and the product's own fields are repeated in both. The registration and expiry dates
    // are Text of 10 characters and not Date. They compare character by character, which matches
    // the calendar only if the year comes first: as text, 02.01.2025 sorts before 31.12.2024.
    list.push_back(makeTable("TABLE187", "FISSZB", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"FISSZB_pppId", Integer, 0, Nullable},
                                 {"FISSZB_productName", Text, 125, Nullable},
                                 {"FISSZB_productDescription", Text, 250, Nullable},
                                 {"FISSZB_registrationDate", Text, 10, Nullable},
                                 {"FISSZB_registrationEndDate", Text, 10, Nullable},
                                 {"FISSZB_expiryDateForSaleOfStock", Text, 10, Nullable},
                                 {"FISSZB_expiryDateForSaleAndUseOfStock", Text, 10, Nullable},
                                 {"FISSZB_unitOfMeasure", Text, 10, Nullable},
                                 {"FISSZB_registrationOwner", Text, 255, Nullable},
                                 {"FISSZB_packagingId", Integer, 0, Nullable},
                                 {"FISSZB_packagingType", Text, 10, Nullable},
                                 {"FISSZB_packagingRegistrationDate", Text, 10, Nullable},
                                 {"FISSZB_packagingRegistrationEndDate", Text, 10, Nullable},
                                 {"FISSZB_packagingApprovedQuantity", Text, 125, Nullable},
                                 {"FISSZB_packagingUsageTypeCode", SmallInt, 0, Nullable},
                                 {"FISSZB_packagingUsageTypes", Text, 125, Nullable},
                             },
                             {{"1", "FISSZB_pppId+FISSZB_packagingId", false, false}}));
}

// Contracts, partner rebates, consignments and data-transfer definitions.
void contractTables(std::vector<TableDefinition> &list)
{
    // The contract code alone is the key, so a contract is one row with at most one partner and
    // one article. DUGO_NART is a Memo here, while the NART fields of the line tables are Text of
    // 120, and DUGO_JART has 10 characters against their 4. Copying a description or unit from a
    // contract to a line therefore needs a length check.
    list.push_back(
        makeTable("TABLE141", "DUGO", {},
                  {
                      {"AUTOID", Integer, 0, Required},    {"DUGO_SIF", Text, 20, Required},
                      {"DUGO_NAZ", Text, 40, Nullable},    {"DUGO_GRU", Text, 20, Nullable},
                      {"DUGO_PAR", Text, 10, Nullable},    {"DUGO_NPAR", Text, 80, Nullable},
                      {"DUGO_ART", Text, 25, Nullable},    {"DUGO_GM", Text, 6, Nullable},
                      {"DUGO_DDOS", Date, 0, Nullable},    {"DUGO_BMJE", Integer, 0, Nullable},
                      {"DUGO_DAT", Date, 0, Nullable},     {"DUGO_NART", Memo, 800, Nullable},
                      {"DUGO_JART", Text, 10, Nullable},   {"DUGO_POR", Text, 3, Nullable},
                      {"DUGO_STP", Single, 0, Nullable},   {"DUGO_KOL", Single, 0, Nullable},
                      {"DUGO_CBP", Currency, 0, Nullable}, {"DUGO_VBP", Currency, 0, Nullable},
                      {"DUGO_CSP", Currency, 0, Nullable}, {"DUGO_VSP", Currency, 0, Nullable},
                      {"DUGO_OVAL", Text, 3, Nullable},    {"DUGO_RAC", Text, 20, Nullable},
                      {"DUGO_SEL", SmallInt, 0, Nullable}, {"DUGO_AKT", SmallInt, 0, Nullable},
                      {"DUGO_USR", Text, 20, Nullable},    {"DUGO_TIMESTAMP", Text, 20, Nullable},
                  },
                  {{"1", "DUGO_SIF", true, true}}));
    // The key is partner and code together, so the same code can appear under many partners but
    // once under each. DRZP_GIA is required yet stands outside the key: partner P1 with code A10
    // can have one row, whatever its DRZP_GIA. The code is 25 characters long, enough for a full
    // article code.
    list.push_back(makeTable("TABLE147", "DRZP", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DRZP_PAR", Text, 10, Required},
                                 {"DRZP_GIA", Text, 1, Required},
                                 {"DRZP_SIF", Text, 25, Required},
                                 {"DRZP_NAZ", Text, 80, Nullable},
                                 {"DRZP_DAT", Date, 0, Nullable},
                                 {"DRZP_SR", Single, 0, Nullable},
                                 {"DRZP_SSR", Single, 0, Nullable},
                                 {"DRZP_AKT", SmallInt, 0, Nullable},
                                 {"DRZP_USR", Text, 20, Nullable},
                                 {"DRZP_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DRZP_PAR+DRZP_SIF", true, true}}));
    // DKPR_SIF has 10 characters, and so do ZKOMKPR_KPR and PKOMKPR_KPR in the yearly consignment
    // tables, which carry the consignment in their index. Lengthening the code here alone would
    // produce consignments whose code does not fit their sales.
    list.push_back(makeTable("TABLE162", "DKPR", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DKPR_SIF", Text, 10, Required},
                                 {"DKPR_NAZ", Text, 80, Nullable},
                                 {"DKPR_PAR", Text, 10, Nullable},
                                 {"DKPR_NPAR", Text, 80, Nullable},
                                 {"DKPR_TIP", SmallInt, 0, Nullable},
                                 {"DKPR_NAP", Text, 255, Nullable},
                                 {"DKPR_AKT", SmallInt, 0, Nullable},
                                 {"DKPR_USR", Text, 20, Nullable},
                             },
                             {{"1", "DKPR_SIF", true, true}}));
    // DPPP_JED is required but its index is not the key, so one unit can have several transfer
    // definitions. The fields ending in _TIP sit beside the values they belong with, for example
    // DPPP_DAT_TIP before DPPP_ODDAT and DPPP_DODAT. The values are nullable, so a definition can
    // leave a limit empty.
    list.push_back(makeTable(
        "TABLE133", "DPPP", {},
        {
            {"AUTOID", Integer, 0, Required},        {"DPPP_TIP", Text, 1, Required},
            {"DPPP_JED_TIP", SmallInt, 0, Nullable}, {"DPPP_JED", Text, 4, Required},
            {"DPPP_ISP_TIP", SmallInt, 0, Nullable}, {"DPPP_ISP", Text, 3, Nullable},
            {"DPPP_RBR_TIP", SmallInt, 0, Nullable}, {"DPPP_ODRBR", Single, 0, Nullable},
            {"DPPP_DORBR", Single, 0, Nullable},     {"DPPP_DAT_TIP", SmallInt, 0, Nullable},
            {"DPPP_ODDAT", Date, 0, Nullable},       {"DPPP_DODAT", Date, 0, Nullable},
            {"DPPP_FISP", SmallInt, 0, Nullable},    {"DPPP_DART", SmallInt, 0, Nullable},
            {"DPPP_DART_GRU", Text, 10, Nullable},   {"DPPP_DCIJ", SmallInt, 0, Nullable},
            {"DPPP_DCIJ_GRU", Text, 10, Nullable},   {"DPPP_DIMG", SmallInt, 0, Nullable},
            {"DPPP_PART", SmallInt, 0, Nullable},    {"DPPP_PART_GRU", Text, 10, Nullable},
            {"DPPP_AKT", SmallInt, 0, Nullable},
        },
        {{"1", "DPPP_JED", false, false}}));
}

// The tables of the point-of-sale rooms.
void pointOfSaleTables(std::vector<TableDefinition> &list)
{
    // The key is DSTO_SIF alone, although DSTO_PRS is required too. A code used in one room
    // therefore cannot be used again in another: the pair T1 in room A and T1 in room B would
    // break the key. DSTO_ROW and DSTO_COL are Single, so they can hold fractions.
    list.push_back(makeTable("TABLE149", "DSTO", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DSTO_SIF", Text, 10, Required},
                                 {"DSTO_PRS", Text, 4, Required},
                                 {"DSTO_ROW", Single, 0, Nullable},
                                 {"DSTO_COL", Single, 0, Nullable},
                                 {"DSTO_IZN", Currency, 0, Nullable},
                                 {"DSTO_USR", Text, 20, Nullable},
                             },
                             {{"1", "DSTO_SIF", true, true}}));
}

// The web shop's categories, attributes and their values, tags and the synchronisation
// analysis. The codes of categories, attributes and tags carry the primary key, so they are
// required on both engines: neither keeps a key with a null part.
void webShopTables(std::vector<TableDefinition> &list)
{
    // DWKA_ROD has the type and length of DWKA_SIF, so it can hold another category's code, but
    // nothing in the definition ties the two. The database will not object if it names a category
    // that does not exist. DWKA_WEBID is nullable and outside the key, so a category can be stored
    // with its local code before it has a number in the shop.
    list.push_back(makeTable("TABLE161", "DWKA", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWKA_SIF", Text, 20, Required},
                                 {"DWKA_NAZ", Text, 120, Nullable},
                                 {"DWKA_ROD", Text, 20, Nullable},
                                 {"DWKA_NIVO", Integer, 0, Nullable},
                                 {"DWKA_PICTURE", Text, 120, Nullable},
                                 {"DWKA_WEBORDER", Integer, 0, Nullable},
                                 {"DWKA_WEBSLUG", Text, 120, Nullable},
                                 {"DWKA_WEBID", Integer, 0, Nullable},
                                 {"DWKA_AKT", SmallInt, 0, Nullable},
                                 {"DWKA_USR", Text, 20, Nullable},
                                 {"DWKA_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DWKA_SIF", true, true}}));
    // The fields numbered 1 and 2 are two fixed slots, each an indicator and a code of 20
    // characters, the length of DWAT_SIF. A third slot would need new fields here. Code reading
    // the slots has to expect null in either one, since neither is required.
    list.push_back(makeTable("TABLE180", "DWAT", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWAT_SIF", Text, 20, Required},
                                 {"DWAT_NAZ", Text, 40, Nullable},
                                 {"DWAT_WEBSLUG", Text, 120, Nullable},
                                 {"DWAT_WEBID", Integer, 0, Nullable},
                                 {"DWAT_RODIND1", SmallInt, 0, Nullable},
                                 {"DWAT_RODATR1", Text, 20, Nullable},
                                 {"DWAT_RODIND2", SmallInt, 0, Nullable},
                                 {"DWAT_RODATR2", Text, 20, Nullable},
                                 {"DWAT_AKT", SmallInt, 0, Nullable},
                                 {"DWAT_USR", Text, 20, Nullable},
                                 {"DWAT_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DWAT_SIF", true, true}}));
    // The index spans attribute and term, so the values of one attribute lie together. It is not
    // the key, and both fields are nullable, so the database does not stop a value from being
    // entered twice; the writer has to look for an existing row first. The two numbered pairs
    // after DWAP_WEBID match the attribute and term fields in length.
    list.push_back(makeTable("TABLE181", "DWAP", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWAP_ATR", Text, 20, Nullable},
                                 {"DWAP_TERM", Text, 20, Nullable},
                                 {"DWAP_NTERM", Text, 120, Nullable},
                                 {"DWAP_WEBSLUG", Text, 120, Nullable},
                                 {"DWAP_WEBID", Integer, 0, Nullable},
                                 {"DWAP_RODATR1", Text, 20, Nullable},
                                 {"DWAP_RODTERM1", Text, 20, Nullable},
                                 {"DWAP_RODATR2", Text, 20, Nullable},
                                 {"DWAP_RODTERM2", Text, 20, Nullable},
                                 {"DWAP_SEL", SmallInt, 0, Nullable},
                                 {"DWAP_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DWAP_ATR+DWAP_TERM", false, false}}));
    // One article can have many rows, one for each attribute and value. DWAA_TERM takes 250
    // characters while DWAP_TERM takes 20, so a term that fits here may be too long for the table
    // of values. DWAA_ATR and DWAA_NATR do have the lengths of the attribute's own code and name,
    // 20 and 40.
    list.push_back(makeTable("TABLE182", "DWAA", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWAA_ART", Text, 25, Required},
                                 {"DWAA_ATR", Text, 20, Nullable},
                                 {"DWAA_NATR", Text, 40, Nullable},
                                 {"DWAA_TERM", Text, 250, Nullable},
                                 {"DWAA_NTERM", Text, 250, Nullable},
                                 {"DWAA_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DWAA_ART+DWAA_ATR+DWAA_TERM", false, false}}));
    // DWOZ_VOD and DWOZ_VDO are real Date fields, so they can be compared directly with the
    // current day, unlike the text dates of TABLE187. Both are nullable, and a comparison with
    // null is not true in SQL, so a filter on them has to treat an empty date separately.
    list.push_back(makeTable("TABLE183", "DWOZ", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWOZ_SIF", Text, 20, Required},
                                 {"DWOZ_NAZ", Text, 40, Nullable},
                                 {"DWOZ_VZR", SmallInt, 0, Nullable},
                                 {"DWOZ_VOD", Date, 0, Nullable},
                                 {"DWOZ_VDO", Date, 0, Nullable},
                                 {"DWOZ_WEBSLUG", Text, 120, Nullable},
                                 {"DWOZ_WEBID", Integer, 0, Nullable},
                                 {"DWOZ_AKT", SmallInt, 0, Nullable},
                                 {"DWOZ_USR", Text, 20, Nullable},
                                 {"DWOZ_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DWOZ_SIF", true, true}}));
    // Links an article to a tag, one row for each pair, with the article first in the index so
    // that an article's tags are found together. The code and name of the tag have the lengths
    // used in DWOZ, 20 and 40. DWOA_NOZN stores the name beside the code, so renaming a tag in
    // DWOZ does not change the rows here.
    list.push_back(makeTable("TABLE184", "DWOA", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWOA_ART", Text, 25, Required},
                                 {"DWOA_OZN", Text, 20, Nullable},
                                 {"DWOA_NOZN", Text, 40, Nullable},
                                 {"DWOA_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DWOA_ART+DWOA_OZN", false, false}}));
    // The web key is nullable and its index is not the key, so items without a key, or sharing
    // one, can still be recorded and analysed. DWAS_WEB_ID is a Double, while the WEBID fields of
    // the other shop tables are Integer. Code that matches them compares two different types.
    list.push_back(makeTable("TABLE185", "DWAS", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DWAS_WEB_KEY", Text, 20, Nullable},
                                 {"DWAS_WEB_ID", Double, 0, Nullable},
                                 {"DWAS_WEB_NAME", Text, 255, Nullable},
                                 {"DWAS_WEB_SLUG", Text, 255, Nullable},
                                 {"DWAS_WEB_CIJENA", Currency, 0, Nullable},
                                 {"DWAS_WEB_MENU_ORDER", Integer, 0, Nullable},
                                 {"DWAS_WEB_PARENT", Integer, 0, Nullable},
                                 {"DWAS_WEB_IMAGECOUNT", Integer, 0, Nullable},
                                 {"DWAS_WEB_PDFCOUNT", Integer, 0, Nullable},
                             },
                             {{"1", "DWAS_WEB_KEY", false, false}}));
}

// Per year: price-change records, stocktakings, re-assignments and work-order lines.
void yearlyTradeTables(std::vector<TableDefinition> &list)
{
    // The table is made once per year, so ZZAP_RBR can start again from 1 in a new year without
    // breaking the key. Within a year the number counts under its unit and ISP: 01/A/1 and 01/B/1
    // are two records, but a second 01/A/1 is refused.
    list.push_back(makeTable("TABLE237", "ZZAP", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ZZAP_JED", Text, 4, Required},
                                 {"ZZAP_ISP", Text, 3, Required},
                                 {"ZZAP_RBR", Integer, 6, Required},
                                 {"ZZAP_DAT", Date, 0, Required},
                                 {"ZZAP_TIME", Text, 8, Nullable},
                                 {"ZZAP_TXT", Text, 40, Nullable},
                                 {"ZZAP_TIP", SmallInt, 0, Nullable},
                                 {"ZZAP_NAP", Text, 255, Nullable},
                                 {"ZZAP_STA", SmallInt, 0, Nullable},
                                 {"ZZAP_USR", Text, 20, Nullable},
                             },
                             {{"1", "ZZAP_JED+ZZAP_ISP+ZZAP_RBR", true, true}}));
    // A stocktaking is numbered within its unit only; there is no ISP in the key as there is for
    // the price-change records. The dates ZINV_KRPROOD and ZINV_KRPRODO are required, so both must
    // be filled even when no limit is wanted, while ZINV_KRGRUOD and ZINV_KRGRUDO may stay null.
    list.push_back(
        makeTable("TABLE243", "ZINV", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},      {"ZINV_JED", Text, 4, Required},
                      {"ZINV_RBR", Integer, 6, Required},    {"ZINV_DAT", Date, 0, Required},
                      {"ZINV_TIME", Text, 8, Nullable},      {"ZINV_TXT", Text, 40, Nullable},
                      {"ZINV_VIS", Text, 3, Nullable},       {"ZINV_MAN", Text, 3, Nullable},
                      {"ZINV_USK", Text, 3, Nullable},       {"ZINV_KRL", Text, 3, Nullable},
                      {"ZINV_KRPROOD", Date, 0, Required},   {"ZINV_KRPRODO", Date, 0, Required},
                      {"ZINV_KRGRUOD", Text, 10, Nullable},  {"ZINV_KRGRUDO", Text, 10, Nullable},
                      {"ZINV_KRLOK", Text, 20, Nullable},    {"ZINV_KRCIJ", SmallInt, 0, Nullable},
                      {"ZINV_KRSTA", SmallInt, 0, Nullable}, {"ZINV_STA", SmallInt, 0, Nullable},
                      {"ZINV_USR", Text, 20, Nullable},
                  },
                  {{"1", "ZINV_JED+ZINV_RBR", true, true}}));
    // The record refers to a second document through ZPRE_U_JED, ZPRE_U_ISP and ZPRE_U_RBR, which
    // repeat the types of its own key. They are required, so both sides must be known before the
    // row is inserted. Being outside the key, the same second document can be named by several
    // records.
    list.push_back(
        makeTable("TABLE246", "ZPRE", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},   {"ZPRE_JED", Text, 4, Required},
                      {"ZPRE_ISP", Text, 3, Required},    {"ZPRE_RBR", Integer, 6, Required},
                      {"ZPRE_DAT", Date, 0, Required},    {"ZPRE_TIME", Text, 8, Nullable},
                      {"ZPRE_TXT", Text, 40, Nullable},   {"ZPRE_U_JED", Text, 4, Required},
                      {"ZPRE_U_ISP", Text, 3, Required},  {"ZPRE_U_RBR", Integer, 6, Required},
                      {"ZPRE_U_KIK", Text, 10, Nullable}, {"ZPRE_PAR", Text, 10, Nullable},
                      {"ZPRE_NPAR", Text, 80, Nullable},  {"ZPRE_PRI", Text, 10, Nullable},
                      {"ZPRE_NPRI", Text, 80, Nullable},  {"ZPRE_BNAR", Text, 40, Nullable},
                      {"ZPRE_DNAR", Date, 0, Nullable},   {"ZPRE_FIN", Text, 20, Nullable},
                      {"ZPRE_NAP", Text, 80, Nullable},   {"ZPRE_STA", SmallInt, 0, Nullable},
                      {"ZPRE_USR", Text, 20, Nullable},
                  },
                  {{"1", "ZPRE_JED+ZPRE_ISP+ZPRE_RBR", true, true}}));
    // No field except AUTOID is required, so the database accepts a line without its document or
    // article, and checking that is left to the code that writes it. The fields with SRNL_I_
    // repeat the triple of JED, ISP and RBR with a meaning of their own, so a join has to name the
    // right set. The index goes down to SRNL_BLR but leaves out SRNL_POZ.
    list.push_back(
        makeTable("TABLE250", "SRNL", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},      {"SRNL_JED", Text, 4, Nullable},
                      {"SRNL_ISP", Text, 3, Nullable},       {"SRNL_RBR", Integer, 6, Nullable},
                      {"SRNL_BLR", Integer, 6, Nullable},    {"SRNL_DAT", Date, 0, Nullable},
                      {"SRNL_TIME", Text, 8, Nullable},      {"SRNL_TRID", Text, 40, Nullable},
                      {"SRNL_POZ", Integer, 6, Nullable},    {"SRNL_I_JED", Text, 4, Nullable},
                      {"SRNL_I_ISP", Text, 3, Nullable},     {"SRNL_I_RBR", Integer, 6, Nullable},
                      {"SRNL_I_XX", SmallInt, 0, Nullable},  {"SRNL_I_VP", Text, 1, Nullable},
                      {"SRNL_I_ART", Text, 25, Nullable},    {"SRNL_I_POR", Text, 3, Nullable},
                      {"SRNL_I_STP", Single, 0, Nullable},   {"SRNL_I_KOL", Single, 0, Nullable},
                      {"SRNL_I_NC", Currency, 0, Nullable},  {"SRNL_I_CBP", Currency, 0, Nullable},
                      {"SRNL_I_CPN", Currency, 0, Nullable}, {"SRNL_I_CSP", Currency, 0, Nullable},
                      {"SRNL_I_NV", Currency, 0, Nullable},  {"SRNL_I_VBP", Currency, 0, Nullable},
                      {"SRNL_I_VPN", Currency, 0, Nullable}, {"SRNL_I_VSP", Currency, 0, Nullable},
                      {"SRNL_USR", Text, 20, Nullable},
                  },
                  {{"1", "SRNL_JED+SRNL_ISP+SRNL_RBR+SRNL_BLR", false, false}}));
}

// Per year: cash-register cheque payments, internal delivery notes and serial numbers; the
// mobile stocktaking lists, one table unless a name is given.
void cashRegisterTables(std::vector<TableDefinition> &list)
{
    // KPRC_VAL is a Date here, whereas the VAL fields of the agreement, order and payment tables
    // are Text of 3. The name alone does not tell the type. The index stops at KPRC_RBR, so the
    // rows of all cheques under one number are found together, and KPRC_BLR has to be filtered
    // separately.
    list.push_back(makeTable("TABLE253", "KPRC", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KPRC_JED", Text, 4, Nullable},
                                 {"KPRC_ISP", Text, 3, Nullable},
                                 {"KPRC_RBR", Integer, 6, Nullable},
                                 {"KPRC_BLR", Integer, 6, Nullable},
                                 {"KPRC_DAT", Date, 0, Nullable},
                                 {"KPRC_TRID", Text, 40, Nullable},
                                 {"KPRC_POZ", Integer, 6, Nullable},
                                 {"KPRC_NKUP", Text, 30, Nullable},
                                 {"KPRC_BKUP", Text, 20, Nullable},
                                 {"KPRC_NBAN", Text, 30, Nullable},
                                 {"KPRC_BTR", Text, 20, Nullable},
                                 {"KPRC_VAL", Date, 0, Nullable},
                                 {"KPRC_SBC", Text, 20, Nullable},
                                 {"KPRC_IZN", Currency, 0, Nullable},
                                 {"KPRC_USR", Text, 20, Nullable},
                             },
                             {{"1", "KPRC_JED+KPRC_ISP+KPRC_RBR", false, false}}));
    // The head of a delivery note, keyed by unit, ISP and number. ZIOT_LIN is required although it
    // is not in the key, so it must be set on insert, but it does not make two notes with the same
    // number possible.
    list.push_back(makeTable("TABLE254", "ZIOT", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ZIOT_JED", Text, 4, Required},
                                 {"ZIOT_ISP", Text, 3, Required},
                                 {"ZIOT_RBR", Integer, 0, Required},
                                 {"ZIOT_DAT", Date, 0, Required},
                                 {"ZIOT_KOM", Text, 4, Nullable},
                                 {"ZIOT_NKOM", Text, 40, Nullable},
                                 {"ZIOT_LIN", Integer, 0, Required},
                                 {"ZIOT_NLIN", Text, 40, Nullable},
                                 {"ZIOT_BNAR", Text, 40, Nullable},
                                 {"ZIOT_DNAR", Date, 0, Nullable},
                                 {"ZIOT_NAP", Text, 80, Nullable},
                                 {"ZIOT_STA", SmallInt, 0, Nullable},
                                 {"ZIOT_USR", Text, 20, Nullable},
                             },
                             {{"1", "ZIOT_JED+ZIOT_ISP+ZIOT_RBR", true, true}}));
    // The lines repeat the head's three key fields, and the index on them is not the key: as a key
    // it would allow one line per note. Note 01/A/7 with three lines is three rows that differ in
    // PIOT_POZ. The line is spelled out instead of taking tradeLineFields because it has several
    // quantities, and because the article's name and unit are required here and nullable there.
    list.push_back(
        makeTable("TABLE255", "PIOT", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},      {"PIOT_JED", Text, 4, Required},
                      {"PIOT_ISP", Text, 3, Required},       {"PIOT_RBR", Integer, 6, Required},
                      {"PIOT_DAT", Date, 0, Required},       {"PIOT_LIN", Integer, 0, Nullable},
                      {"PIOT_KOM", Text, 4, Nullable},       {"PIOT_POZ", Integer, 6, Required},
                      {"PIOT_VP", Text, 1, Required},        {"PIOT_ART", Text, 25, Required},
                      {"PIOT_NART", Text, 120, Required},    {"PIOT_JART", Text, 4, Required},
                      {"PIOT_POR", Text, 3, Nullable},       {"PIOT_STP", Single, 0, Nullable},
                      {"PIOT_Z_KOL", Single, 0, Nullable},   {"PIOT_Z_TKOL", Single, 0, Nullable},
                      {"PIOT_P_KOL", Single, 0, Nullable},   {"PIOT_P_TKOL", Single, 0, Nullable},
                      {"PIOT_D_KOL", Single, 0, Nullable},   {"PIOT_F_KOL", Single, 0, Nullable},
                      {"PIOT_R_KOL", Single, 0, Nullable},   {"PIOT_CBP", Currency, 0, Nullable},
                      {"PIOT_CSP", Currency, 0, Nullable},   {"PIOT_R_VBP", Currency, 0, Nullable},
                      {"PIOT_R_VSP", Currency, 0, Nullable}, {"PIOT_USR", Text, 20, Nullable},
                  },
                  {{"1", "PIOT_JED+PIOT_ISP+PIOT_RBR", false, false}}));
    // A serial number is tied to a document and an article and has no position field. If one
    // document holds the same article on two lines, the rows here do not show which line a serial
    // number came from. One row holds one number, so five pieces need five rows.
    list.push_back(makeTable("TABLE256", "PSBR", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"PSBR_JED", Text, 4, Nullable},
                                 {"PSBR_ISP", Text, 3, Nullable},
                                 {"PSBR_RBR", Integer, 6, Nullable},
                                 {"PSBR_ART", Text, 25, Nullable},
                                 {"PSBR_SBR", Text, 20, Nullable},
                             },
                             {{"1", "PSBR_JED+PSBR_ISP+PSBR_RBR+PSBR_ART", false, false}}));
    // There is no separate head table: the list's name, date, user and status stand in the same
    // row as the article and repeat with each article. A change to a list's status therefore has
    // to reach all rows with its MINV_LISTA. MINV_STATUS and MINV_STA are two separate fields of
    // the same type. As the table is not split by year, a list name used again later meets the
    // older rows.
    list.push_back(makeTable("TABLE260", "MINV", {.nameRule = TableNameRule::FixedUnlessGiven},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"MINV_LISTA", Text, 40, Nullable},
                                 {"MINV_DATUM", Date, 0, Nullable},
                                 {"MINV_KORISNIK", Text, 20, Nullable},
                                 {"MINV_STATUS", SmallInt, 0, Nullable},
                                 {"MINV_NAPOMENA", Text, 80, Nullable},
                                 {"MINV_SIFART", Text, 25, Nullable},
                                 {"MINV_NAZART", Text, 120, Nullable},
                                 {"MINV_JMART", Text, 4, Nullable},
                                 {"MINV_EANART", Text, 20, Nullable},
                                 {"MINV_KATART", Text, 40, Nullable},
                                 {"MINV_KOLART", Single, 0, Nullable},
                                 {"MINV_ZALART", Single, 0, Nullable},
                                 {"MINV_CIJART", Currency, 0, Nullable},
                                 {"MINV_NAPART", Text, 120, Nullable},
                                 {"MINV_USR", Text, 20, Nullable},
                                 {"MINV_STA", SmallInt, 0, Nullable},
                                 {"MINV_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "MINV_LISTA+MINV_SIFART", false, false}}));
}

// Per year: import and export agreements, their customs declarations and payments.
void importExportTables(std::vector<TableDefinition> &list)
{
    // The key has two numbers, so the same UITZAK_RBR can occur under different values of
    // UITZAK_X, and an agreement is identified only by both. The declaration and payment tables
    // below index the same pair as X and ZAK: agreement 1/5 is looked up there as X 1 and ZAK 5.
    list.push_back(
        makeTable("TABLE271", "UITZAK", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},      {"UITZAK_X", Integer, 6, Required},
                      {"UITZAK_RBR", Integer, 6, Required},  {"UITZAK_DAT", Date, 0, Required},
                      {"UITZAK_PAR", Text, 10, Nullable},    {"UITZAK_NPAR", Text, 80, Nullable},
                      {"UITZAK_VKR", Text, 80, Nullable},    {"UITZAK_VAL", Text, 3, Nullable},
                      {"UITZAK_IUV", Currency, 0, Nullable}, {"UITZAK_ZPOD", Text, 3, Nullable},
                      {"UITZAK_ZUVO", Text, 3, Nullable},    {"UITZAK_ZPLA", Text, 3, Nullable},
                      {"UITZAK_NPSR", Text, 80, Nullable},   {"UITZAK_PPSR", Single, 0, Nullable},
                      {"UITZAK_BRJE", Text, 80, Nullable},   {"UITZAK_DRJE", Date, 0, Nullable},
                      {"UITZAK_IRJE", Text, 80, Nullable},   {"UITZAK_STA", SmallInt, 0, Nullable},
                      {"UITZAK_USR", Text, 20, Nullable},
                  },
                  {{"1", "UITZAK_X+UITZAK_RBR", true, true}}));
    // The index repeats the agreement's key without being one, so an agreement can have several
    // declarations. No relation between the tables is declared, so code that deletes an agreement
    // has to remove its declarations itself. Apart from the two numbers and AUTOID nothing is
    // required, and a declaration can be entered before its papers are complete.
    list.push_back(makeTable("TABLE272", "UITJCD", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"UITJCD_X", Integer, 6, Required},
                                 {"UITJCD_ZAK", Integer, 6, Required},
                                 {"UITJCD_BJCD", Text, 40, Nullable},
                                 {"UITJCD_DJCD", Date, 0, Nullable},
                                 {"UITJCD_BRAC", Text, 40, Nullable},
                                 {"UITJCD_DRAC", Date, 0, Nullable},
                                 {"UITJCD_UKOL", Text, 40, Nullable},
                                 {"UITJCD_UIUV", Currency, 0, Nullable},
                                 {"UITJCD_VAL", Text, 3, Nullable},
                                 {"UITJCD_STA", SmallInt, 0, Nullable},
                                 {"UITJCD_USR", Text, 20, Nullable},
                             },
                             {{"1", "UITJCD_X+UITJCD_ZAK", false, false}}));
    // Four own fields and the eight of a payment make 12. The group receives the prefix UITPLA_,
    // which must be the one used in the own fields and in the index. The inner braces around
    // tradePaymentFields() make a list of one group, since withGroups expects a list of groups and
    // not a single one.
    list.push_back(makeTable("TABLE273", "UITPLA", {.nameRule = TableNameRule::PerYear},
                             withGroups(
                                 {
                                     {"AUTOID", Integer, 0, Required},
                                     {"UITPLA_X", Integer, 6, Required},
                                     {"UITPLA_ZAK", Integer, 6, Required},
                                     {"UITPLA_BRAC", Text, 40, Nullable},
                                 },
                                 "UITPLA_", {tradePaymentFields()}),
                             {{"1", "UITPLA_X+UITPLA_ZAK", false, false}}));
}

// Per year: closing notes and orders with their lines; the orders to suppliers, one table
// unless a name is given, whose number is the key and so required.
void orderTables(std::vector<TableDefinition> &list)
{
    // The partner's name, address and contact fields are stored in the note beside its code, so
    // the note keeps what was entered even if the partner's data change elsewhere. All of them are
    // nullable, the code included, which allows a note for someone who has none. Only the unit,
    // ISP, number and date must be given.
    list.push_back(makeTable(
        "TABLE281", "ZAKZZAK", {.nameRule = TableNameRule::PerYear},
        {
            {"AUTOID", Integer, 0, Required},       {"ZAKZZAK_JED", Text, 4, Required},
            {"ZAKZZAK_ISP", Text, 3, Required},     {"ZAKZZAK_RBR", Integer, 0, Required},
            {"ZAKZZAK_DAT", Date, 0, Required},     {"ZAKZZAK_STRPAR", SmallInt, 0, Nullable},
            {"ZAKZZAK_PAR", Text, 10, Nullable},    {"ZAKZZAK_NPAR", Text, 80, Nullable},
            {"ZAKZZAK_OPAR", Text, 80, Nullable},   {"ZAKZZAK_UPAR", Text, 80, Nullable},
            {"ZAKZZAK_DPAR", Text, 3, Nullable},    {"ZAKZZAK_PPAR", Text, 5, Nullable},
            {"ZAKZZAK_MPAR", Text, 40, Nullable},   {"ZAKZZAK_BPAR", Text, 40, Nullable},
            {"ZAKZZAK_TPAR", Text, 40, Nullable},   {"ZAKZZAK_FPAR", Text, 40, Nullable},
            {"ZAKZZAK_EPAR", Text, 40, Nullable},   {"ZAKZZAK_KPAR", Text, 40, Nullable},
            {"ZAKZZAK_NAP", Text, 80, Nullable},    {"ZAKZZAK_KOM", Text, 4, Nullable},
            {"ZAKZZAK_TXT", Text, 20, Nullable},    {"ZAKZZAK_MTXT", Memo, 800, Nullable},
            {"ZAKZZAK_VSP", Currency, 0, Nullable}, {"ZAKZZAK_AVANS", Currency, 0, Nullable},
            {"ZAKZZAK_ZAKNAR", Text, 80, Nullable}, {"ZAKZZAK_ZAKRAC", Text, 80, Nullable},
            {"ZAKZZAK_STA", SmallInt, 0, Nullable}, {"ZAKZZAK_USR", Text, 20, Nullable},
        },
        {{"1", "ZAKZZAK_JED+ZAKZZAK_ISP+ZAKZZAK_RBR", true, true}}));
    // The index adds the position to the note's three key fields, so the lines can be read in
    // order and one line found directly. It is still not the key, so the database does not refuse
    // a second row for the same position. ZAKIZAK_TRID is required here, while the TRID fields of
    // the two cash-register tables may be null.
    list.push_back(
        makeTable("TABLE283", "ZAKIZAK", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"ZAKIZAK_JED", Text, 4, Required},
                      {"ZAKIZAK_ISP", Text, 3, Required},
                      {"ZAKIZAK_RBR", Integer, 6, Required},
                      {"ZAKIZAK_TRID", Text, 40, Required},
                      {"ZAKIZAK_POZ", Integer, 6, Required},
                      {"ZAKIZAK_DIK", Date, 0, Nullable},
                      {"ZAKIZAK_KIK", Single, 0, Nullable},
                      {"ZAKIZAK_USR", Text, 20, Nullable},
                  },
                  {{"1", "ZAKIZAK_JED+ZAKIZAK_ISP+ZAKIZAK_RBR+ZAKIZAK_POZ", false, false}}));
    // Orders are numbered per partner and not per unit: partner P1 and partner P2 can both have
    // order 1 in the same year. The number alone does not identify an order, so a lookup needs
    // ZAKZNAR_PAR as well. ZAKZNAR_JED is only information on the order and may be null.
    list.push_back(makeTable("TABLE285", "ZAKZNAR", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ZAKZNAR_PAR", Text, 10, Required},
                                 {"ZAKZNAR_RBR", Integer, 6, Required},
                                 {"ZAKZNAR_DAT", Date, 0, Required},
                                 {"ZAKZNAR_JED", Text, 4, Nullable},
                                 {"ZAKZNAR_TXT", Text, 80, Nullable},
                                 {"ZAKZNAR_NAP", Text, 80, Nullable},
                                 {"ZAKZNAR_STA", SmallInt, 0, Nullable},
                                 {"ZAKZNAR_USR", Text, 20, Nullable},
                             },
                             {{"1", "ZAKZNAR_PAR+ZAKZNAR_RBR", true, true}}));
    // The two fields between the shared groups belong to this table alone, so they are given in
    // place as a group with bare names and receive the prefix like the rest. ZAKPNAR_USR comes
    // through the last argument and keeps its name as written. ZAKPNAR_RBR in the index exists
    // only because the line group contributes RBR, and with ZAKPNAR_PAR it matches the order's
    // key.
    list.push_back(makeTable(
        "TABLE286", "ZAKPNAR", {.nameRule = TableNameRule::PerYear},
        withGroups({{"AUTOID", Integer, 0, Required}, {"ZAKPNAR_PAR", Text, 10, Required}},
                   "ZAKPNAR_",
                   {tradeLineFields(),
                    {{"KIK", Single, 0, Nullable}, {"KOK", Single, 0, Nullable}},
                    lineAmountFields()},
                   {{"ZAKPNAR_USR", Text, 20, Nullable}}),
        {{"1", "ZAKPNAR_PAR+ZAKPNAR_RBR", false, false}}));
    // The number alone is the key in a table that is not split by year, so it must keep rising
    // across years: starting again from 1 in January would collide with the first order already
    // stored. Only the number is required besides AUTOID, so even the date and the supplier can be
    // filled in later.
    list.push_back(makeTable("TABLE293", "DOBZNAR", {.nameRule = TableNameRule::FixedUnlessGiven},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DOBZNAR_RBR", Integer, 0, Required},
                                 {"DOBZNAR_DAT", Date, 0, Nullable},
                                 {"DOBZNAR_TIME", Text, 8, Nullable},
                                 {"DOBZNAR_PAR", Text, 10, Nullable},
                                 {"DOBZNAR_NPAR", Text, 80, Nullable},
                                 {"DOBZNAR_NPL", Text, 80, Nullable},
                                 {"DOBZNAR_NDO", Text, 80, Nullable},
                                 {"DOBZNAR_DDO", Date, 0, Nullable},
                                 {"DOBZNAR_TXT", Text, 40, Nullable},
                                 {"DOBZNAR_MTXT", Memo, 800, Nullable},
                                 {"DOBZNAR_NAP", Text, 255, Nullable},
                                 {"DOBZNAR_COLOR", Integer, 0, Nullable},
                                 {"DOBZNAR_TIMESTAMP", Text, 20, Nullable},
                                 {"DOBZNAR_STA", SmallInt, 0, Nullable},
                                 {"DOBZNAR_USR", Text, 20, Nullable},
                             },
                             {{"1", "DOBZNAR_RBR", true, true}}));
}

// Per year: consignment sales with their lines and the order book (orders, whose number is
// the key and so required, their documents and payments).
void consignmentTables(std::vector<TableDefinition> &list)
{
    // Sales are numbered within a consignment, so the key needs both fields, and the count can
    // begin again in each year's table. ZKOMKPR_KPR has the 10 characters of the consignment's
    // code in DKPR.
    list.push_back(makeTable("TABLE291", "ZKOMKPR", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ZKOMKPR_KPR", Text, 10, Required},
                                 {"ZKOMKPR_RBR", Integer, 6, Required},
                                 {"ZKOMKPR_DAT", Date, 0, Required},
                                 {"ZKOMKPR_JED", Text, 4, Nullable},
                                 {"ZKOMKPR_TXT", Text, 80, Nullable},
                                 {"ZKOMKPR_STA", SmallInt, 0, Nullable},
                                 {"ZKOMKPR_USR", Text, 20, Nullable},
                             },
                             {{"1", "ZKOMKPR_KPR+ZKOMKPR_RBR", true, true}}));
    // Built like the order lines but without the two extra quantities: 2 own fields, 12 of the
    // line, 8 amounts and the user make 23. The consignment takes the place the partner has there,
    // so it is an own field and not part of the shared line.
    list.push_back(makeTable(
        "TABLE292", "PKOMKPR", {.nameRule = TableNameRule::PerYear},
        withGroups({{"AUTOID", Integer, 0, Required}, {"PKOMKPR_KPR", Text, 10, Required}},
                   "PKOMKPR_", {tradeLineFields(), lineAmountFields()},
                   {{"PKOMKPR_USR", Text, 20, Nullable}}),
        {{"1", "PKOMKPR_KPR+PKOMKPR_RBR", false, false}}));
    // The order's number is the whole key, but the table is yearly, so number 1 can exist once in
    // each year and a reference from another year needs the year too. KNTNAR_NPAR takes 255
    // characters against 80 for the partner's name in the other tables, so a name copied out of
    // here may not fit there.
    list.push_back(makeTable("TABLE871", "KNTNAR", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KNTNAR_RBR", Integer, 0, Required},
                                 {"KNTNAR_DAT", Date, 0, Nullable},
                                 {"KNTNAR_PAR", Text, 10, Nullable},
                                 {"KNTNAR_NPAR", Text, 255, Nullable},
                                 {"KNTNAR_IUV", Currency, 0, Nullable},
                                 {"KNTNAR_VAL", Text, 3, Nullable},
                                 {"KNTNAR_SAD", Memo, 800, Nullable},
                                 {"KNTNAR_ROKISP", Text, 255, Nullable},
                                 {"KNTNAR_REF", Text, 4, Nullable},
                                 {"KNTNAR_NREF", Text, 255, Nullable},
                                 {"KNTNAR_UVOZAK", Text, 255, Nullable},
                                 {"KNTNAR_RADNAL", Text, 255, Nullable},
                                 {"KNTNAR_BIDPRI", Text, 255, Nullable},
                                 {"KNTNAR_COLOR", Integer, 0, Nullable},
                                 {"KNTNAR_NAP", Text, 255, Nullable},
                                 {"KNTNAR_STA", SmallInt, 0, Nullable},
                                 {"KNTNAR_USR", Text, 20, Nullable},
                             },
                             {{"1", "KNTNAR_RBR", true, true}}));
    // KNTDOK_NAR refers to the order's number, and both it and KNTDOK_VDOK are required. The index
    // on the pair is not the key, so an order can have several documents with the same
    // KNTDOK_VDOK. The currency and amount are the document's own and may differ from those of the
    // order.
    list.push_back(makeTable("TABLE872", "KNTDOK", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KNTDOK_NAR", Integer, 6, Required},
                                 {"KNTDOK_VDOK", Integer, 6, Required},
                                 {"KNTDOK_BRD", Text, 255, Nullable},
                                 {"KNTDOK_DAT", Date, 0, Nullable},
                                 {"KNTDOK_IUV", Currency, 0, Nullable},
                                 {"KNTDOK_VAL", Text, 3, Nullable},
                                 {"KNTDOK_BIDPRI", Text, 255, Nullable},
                                 {"KNTDOK_STA", SmallInt, 0, Nullable},
                                 {"KNTDOK_USR", Text, 20, Nullable},
                             },
                             {{"1", "KNTDOK_NAR+KNTDOK_VDOK", false, false}}));
    // The order's number is enough to find its payments, because it is the whole key of KNTNAR;
    // the payments of an agreement need two numbers. The index is not the key, since an order can
    // be paid in parts. With three own fields and the eight shared ones the table has 11.
    list.push_back(makeTable("TABLE873", "KNTPLA", {.nameRule = TableNameRule::PerYear},
                             withGroups(
                                 {
                                     {"AUTOID", Integer, 0, Required},
                                     {"KNTPLA_NAR", Integer, 6, Required},
                                     {"KNTPLA_BRAC", Text, 255, Nullable},
                                 },
                                 "KNTPLA_", {tradePaymentFields()}),
                             {{"1", "KNTPLA_NAR", false, false}}));
}

} // namespace

// Returns 41 definitions. They come grouped by subject and not sorted by table number, for example
// TABLE170 stands before TABLE139, so a table has to be found by its number and not by its place.
// A new helper takes effect only once it is called here.
std::vector<TableDefinition> tradeTableDefinitions()
{
    std::vector<TableDefinition> list;
    articleMasterTables(list);
    contractTables(list);
    pointOfSaleTables(list);
    webShopTables(list);
    // From here on the tables follow the yearly naming, except TABLE260 and TABLE293, which keep
    // one name unless the caller gives another. The helpers called before this point leave the
    // naming rule at its default.
    yearlyTradeTables(list);
    cashRegisterTables(list);
    importExportTables(list);
    orderTables(list);
    consignmentTables(list);
    // The list is built anew on each call and handed over by value, so the caller can change its
    // copy without affecting a later call. Code that needs the definitions often does better to
    // keep the result than to call again.
    return list;
}

} // namespace zorvu::schema
