/*
 * Builds the definitions of fourteen trade tables: document headers and lines, price lists, stock
 * movements, inventories, re-assignments and price changes. Each field function returns a fresh
 * column list, and tradeDocumentTableDefinitions joins it to a table code, a prefix, a naming
 * shape and the indexes. Tables or halves of a table with nearly equal lines take their columns
 * from one masked group, filtered by member and prefixed on the way out; the two groups are
 * constant and built on first use. One column type depends on a setting, so the definition carries
 * a function that sets it in the built field list.
 */
#include "tradedocumenttables.h"

#include "definitionbuilder.h"

#include <core/engine/appservices.h>

namespace zorvu::schema {

using namespace defs;

namespace {

// A column of a group that several tables (or two halves of one table) share under their
// own prefixes, with the members that have it: the group keeps their common order once.
enum : unsigned { InFirst = 1, InSecond = 2, InThird = 4, InBoth = InFirst | InSecond };

// An aggregate filled by position: the field comes first, the mask second. appendMemberFields
// unpacks it by position too, so a new or moved member here means changing that binding and the
// group tables.
struct MemberField
{
    // Type, size and attributes go to every member unchanged; only the prefix differs. A column
    // that needs another type in one table takes its own entry with a narrower mask, or a later
    // change such as salesPriceType makes.
    FieldEntry field; // its name without the prefix
    unsigned members;
};

// Adds the entries of the group that belong to member, in group order, to the end of fields. What
// is already there stays, so a caller can put its own columns first or call twice with different
// prefixes, as reassignmentLineFields does. Nothing looks for a name that is already present.
void appendMemberFields(std::vector<FieldEntry> &fields, const char *prefix,
                        const std::vector<MemberField> &group, unsigned member)
{
    for (const auto &[f, members] : group)
        if (members & member)
            fields.push_back({joined(prefix, f.name), f.type, f.size, f.attributes});
}

// Gives a plain column list one common mask, so that a run made elsewhere can stand in the middle
// of a group. The names must still be without prefix, since appendMemberFields puts it in front
// later.
void appendToMembers(std::vector<MemberField> &group, const std::vector<FieldEntry> &fields,
                     unsigned members)
{
    for (const auto &f : fields)
        group.push_back({f, members});
}

// The ten values V01 to V10 and the eight attributes A01 to A08 (lot number, its end date
// and others) of a trade document line.
std::vector<FieldEntry> lineValuesAndAttributes()
{
    std::vector<FieldEntry> fields;
    appendNumbered(fields, "V", 10, 2, Single, 0);
    // Values come before attributes here; the stock lines have them the other way round, so this
    // list cannot simply replace their two calls.
    appendNumbered(fields, "A", 8, 2, Text, 32);
    return fields;
}

// Purchase document headers: supplier, its document, the VAT bases and amounts by rate,
// costs and totals.
std::vector<FieldEntry> purchaseHeaderFields()
{
    // 81 columns. The VAT rate is part of the column name, so a new rate means new columns: 25 has
    // the base ZNAB_PDVK_1OSN25 and the amounts ZNAB_PDVK_1P25MO and ZNAB_PDVK_1P25NO, while 00
    // has a base and no amounts. The costs are nine endings, CAR to ZT, each with a text
    // (ZNAB_TCAR), an amount (ZNAB_ICAR) and a Single (ZNAB_SCAR); an ending added to one of the
    // three runs needs its partners in the others.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ZNAB_JED", Text, 4, Required},
        {"ZNAB_ISP", Text, 3, Required},
        {"ZNAB_RBR", Integer, 0, Required},
        {"ZNAB_DAT", Date, 0, Required},
        {"ZNAB_TIME", Text, 8, Nullable},
        {"ZNAB_PAR", Text, 10, Required},
        {"ZNAB_NPAR", Text, 80, Nullable},
        {"ZNAB_PRI", Text, 10, Nullable},
        {"ZNAB_NPRI", Text, 80, Nullable},
        {"ZNAB_KIK", Text, 10, Nullable},
        {"ZNAB_BPI", Text, 40, Nullable},
        {"ZNAB_DPI", Date, 0, Nullable},
        {"ZNAB_BDAN", Integer, 0, Nullable},
        {"ZNAB_VPI", Date, 0, Nullable},
        {"ZNAB_KOM", Text, 4, Nullable},
        {"ZNAB_PDVK_Y", SmallInt, 0, Nullable},
        {"ZNAB_PDVK_Z", SmallInt, 0, Nullable},
        {"ZNAB_PDVK_1PDVOBR", SmallInt, 0, Nullable},
        {"ZNAB_PDVK_1OSNPS", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSNNO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN00", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN05", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN10", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN13", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN22", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN23", Currency, 8, Nullable},
        {"ZNAB_PDVK_1OSN25", Currency, 8, Nullable},
        {"ZNAB_PDVK_1RACUK", Currency, 8, Nullable},
        {"ZNAB_PDVK_1PORUK", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P05MO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P05NO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P10MO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P10NO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P13MO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P13NO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P22MO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P22NO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P23MO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P23NO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P25MO", Currency, 8, Nullable},
        {"ZNAB_PDVK_1P25NO", Currency, 8, Nullable},
        {"ZNAB_VAL", Text, 3, Nullable},
        {"ZNAB_TEC", Single, 0, Nullable},
        {"ZNAB_IRUV", Currency, 0, Nullable},
        {"ZNAB_OZT", Currency, 0, Nullable},
        {"ZNAB_TCAR", Text, 40, Nullable},
        {"ZNAB_TSPE", Text, 40, Nullable},
        {"ZNAB_TTRA", Text, 40, Nullable},
        {"ZNAB_TOST", Text, 40, Nullable},
        {"ZNAB_TOT1", Text, 40, Nullable},
        {"ZNAB_TOT2", Text, 40, Nullable},
        {"ZNAB_TOT3", Text, 40, Nullable},
        {"ZNAB_TOT4", Text, 40, Nullable},
        {"ZNAB_TZT", Text, 40, Nullable},
        {"ZNAB_ICAR", Currency, 0, Nullable},
        {"ZNAB_ISPE", Currency, 0, Nullable},
        {"ZNAB_ITRA", Currency, 0, Nullable},
        {"ZNAB_IOST", Currency, 0, Nullable},
        {"ZNAB_IOT1", Currency, 0, Nullable},
        {"ZNAB_IOT2", Currency, 0, Nullable},
        {"ZNAB_IOT3", Currency, 0, Nullable},
        {"ZNAB_IOT4", Currency, 0, Nullable},
        {"ZNAB_IZT", Currency, 0, Nullable},
        {"ZNAB_SCAR", Single, 0, Nullable},
        {"ZNAB_SSPE", Single, 0, Nullable},
        {"ZNAB_STRA", Single, 0, Nullable},
        {"ZNAB_SOST", Single, 0, Nullable},
        {"ZNAB_SOT1", Single, 0, Nullable},
        {"ZNAB_SOT2", Single, 0, Nullable},
        {"ZNAB_SOT3", Single, 0, Nullable},
        {"ZNAB_SOT4", Single, 0, Nullable},
        {"ZNAB_SZT", Single, 0, Nullable},
        {"ZNAB_DATPLA", Date, 0, Nullable},
        {"ZNAB_IZNPLA", Currency, 0, Nullable},
        {"ZNAB_DREG", SmallInt, 0, Nullable},
        {"ZNAB_FIN", Text, 20, Nullable},
        {"ZNAB_NAP", Text, 255, Nullable},
        {"ZNAB_STA", SmallInt, 0, Nullable},
        {"ZNAB_USR", Text, 20, Nullable},
        {"ZNAB_TIMESTAMP", Text, 20, Nullable},
    };
    return fields;
}

// Purchase document lines; eight columns carry the price list's names (DCIJ_...), the
// prices a posted line wrote there.
std::vector<FieldEntry> purchaseLineFields()
{
    // The first 53 of 87 columns. The list is built in stages because the numbered columns stand
    // between named ones, and the order of the vector is the column order of the definition.
    // PNAB_SR and PNAB_IR, up to PNAB_SR5 and PNAB_IR5, are pairs of a Single and an amount, so
    // they are added or removed together.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"PNAB_JED", Text, 4, Required},
        {"PNAB_ISP", Text, 3, Required},      {"PNAB_RBR", Integer, 6, Required},
        {"PNAB_DAT", Date, 0, Required},      {"PNAB_TIME", Text, 8, Nullable},
        {"PNAB_PAR", Text, 10, Nullable},     {"PNAB_PRI", Text, 10, Nullable},
        {"PNAB_KIK", Text, 10, Nullable},     {"PNAB_XX", SmallInt, 0, Required},
        {"PNAB_POZ", Integer, 6, Required},   {"PNAB_VP", Text, 1, Required},
        {"PNAB_ART", Text, 25, Required},     {"PNAB_NART", Memo, 800, Nullable},
        {"PNAB_KART", Text, 40, Nullable},    {"PNAB_JART", Text, 4, Nullable},
        {"PNAB_PART", Single, 0, Nullable},   {"PNAB_POR", Text, 3, Nullable},
        {"PNAB_STP", Single, 0, Nullable},    {"PNAB_PAK", Single, 0, Nullable},
        {"PNAB_KOL", Single, 0, Nullable},    {"PNAB_BFCV", Currency, 0, Nullable},
        {"PNAB_BFVV", Currency, 0, Nullable}, {"PNAB_BFC", Currency, 0, Nullable},
        {"PNAB_BFV", Currency, 0, Nullable},  {"PNAB_SR", Single, 0, Nullable},
        {"PNAB_IR", Currency, 0, Nullable},   {"PNAB_SR1", Single, 0, Nullable},
        {"PNAB_IR1", Currency, 0, Nullable},  {"PNAB_SR2", Single, 0, Nullable},
        {"PNAB_IR2", Currency, 0, Nullable},  {"PNAB_SR3", Single, 0, Nullable},
        {"PNAB_IR3", Currency, 0, Nullable},  {"PNAB_SR4", Single, 0, Nullable},
        {"PNAB_IR4", Currency, 0, Nullable},  {"PNAB_SR5", Single, 0, Nullable},
        {"PNAB_IR5", Currency, 0, Nullable},  {"PNAB_NFC", Currency, 0, Nullable},
        {"PNAB_NFV", Currency, 0, Nullable},  {"PNAB_SZT", Single, 0, Nullable},
        {"PNAB_IZT", Currency, 0, Nullable},  {"PNAB_NC", Currency, 0, Nullable},
        {"PNAB_NV", Currency, 0, Nullable},   {"PNAB_SM", Single, 0, Nullable},
        {"PNAB_IM", Currency, 0, Nullable},   {"PNAB_CBP", Currency, 0, Nullable},
        {"PNAB_VBP", Currency, 0, Nullable},  {"PNAB_IP", Currency, 0, Nullable},
        {"PNAB_CPN", Currency, 0, Nullable},  {"PNAB_VPN", Currency, 0, Nullable},
        {"PNAB_CSP", Currency, 0, Nullable},  {"PNAB_VSP", Currency, 0, Nullable},
        {"PNAB_DSR", Single, 0, Nullable},
    };
    appendNumbered(fields, "PNAB_V", 10, 2, Single, 0);
    // The eight DCIJ_ names are spelled as in the price list table, not prefixed with PNAB_. A
    // query that joins both tables must therefore qualify them, and building this list from names
    // and one prefix would lose them.
    append(fields, {
                       {"PNAB_SKALO", Single, 0, Nullable},
                       {"PNAB_KKALO", Single, 0, Nullable},
                       {"PNAB_IKALO", Currency, 0, Nullable},
                       {"PNAB_NAB", Text, 15, Nullable},
                       {"DCIJ_ISP", Text, 3, Nullable},
                       {"DCIJ_RBR", Single, 0, Nullable},
                       {"DCIJ_DAT", Date, 0, Nullable},
                       {"DCIJ_ZAL", Single, 0, Nullable},
                       {"DCIJ_NC", Currency, 0, Nullable},
                       {"DCIJ_CBP", Currency, 0, Nullable},
                       {"DCIJ_CPN", Currency, 0, Nullable},
                       {"DCIJ_CSP", Currency, 0, Nullable},
                   });
    // The twelve entries just added stand between the V and the A columns, so
    // lineValuesAndAttributes(), which gives both runs next to each other, does not fit this
    // table.
    appendNumbered(fields, "PNAB_A", 8, 2, Text, 32);
    append(fields, {
                       {"PNAB_TRID", Text, 40, Nullable},
                       {"PNAB_JOB", Text, 20, Nullable},
                       {"PNAB_DOBZNAR", Integer, 0, Nullable},
                       {"PNAB_USR", Text, 20, Nullable},
                   });
    return fields;
}

// Sales document headers: partner, delivery, payment, VAT bases and amounts by rate,
// fiscalization and e-invoice data.
std::vector<FieldEntry> salesHeaderFields()
{
    // 103 columns. The key columns and the date are required, but the partner is nullable: a sale
    // without a partner code can be stored, while a purchase header cannot do without ZNAB_PAR.
    // The seven payment columns ZPRO_PSBL to ZPRO_PVRA have counterparts in the delivery note
    // header and none in the auxiliary one. ZPRO_ZTPNAZ1 and ZPRO_ZTPIZN1 to ZPRO_ZTPNAZ5 and
    // ZPRO_ZTPIZN5 are five pairs of name and amount beside the unnumbered amount ZPRO_ZTPIZN.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},         {"ZPRO_JED", Text, 4, Required},
        {"ZPRO_ISP", Text, 3, Required},          {"ZPRO_RBR", Integer, 0, Required},
        {"ZPRO_DAT", Date, 0, Required},          {"ZPRO_TIME", Text, 8, Nullable},
        {"ZPRO_KOM", Text, 4, Nullable},          {"ZPRO_PAR", Text, 10, Nullable},
        {"ZPRO_NPAR", Text, 80, Nullable},        {"ZPRO_OPAR", Text, 80, Nullable},
        {"ZPRO_UPAR", Text, 80, Nullable},        {"ZPRO_DPAR", Text, 3, Nullable},
        {"ZPRO_PPAR", Text, 5, Nullable},         {"ZPRO_MPAR", Text, 40, Nullable},
        {"ZPRO_IANI", Text, 1, Nullable},         {"ZPRO_BPI", Text, 40, Nullable},
        {"ZPRO_DPI", Date, 0, Nullable},          {"ZPRO_BUGO", Text, 50, Nullable},
        {"ZPRO_BNAR", Text, 50, Nullable},        {"ZPRO_DNAR", Date, 0, Nullable},
        {"ZPRO_BOTP", Text, 125, Nullable},       {"ZPRO_DOTP", Date, 0, Nullable},
        {"ZPRO_PRI", Text, 10, Nullable},         {"ZPRO_NOTP", Text, 40, Nullable},
        {"ZPRO_BNAL", Text, 40, Nullable},        {"ZPRO_DNAL", Date, 0, Nullable},
        {"ZPRO_NOBJ", Text, 40, Nullable},        {"ZPRO_DDVO", Date, 0, Nullable},
        {"ZPRO_BDAN", Integer, 0, Nullable},      {"ZPRO_DPLA", Date, 0, Nullable},
        {"ZPRO_MPLA", Text, 25, Nullable},        {"ZPRO_VPL", Text, 30, Nullable},
        {"ZPRO_OVAL", Text, 3, Nullable},         {"ZPRO_TVAL", Single, 0, Nullable},
        {"ZPRO_TXT", Text, 40, Nullable},         {"ZPRO_MTXT", Memo, 800, Nullable},
        {"ZPRO_PVBP", Currency, 0, Nullable},     {"ZPRO_IR", Currency, 0, Nullable},
        {"ZPRO_ISR", Currency, 0, Nullable},      {"ZPRO_VBP", Currency, 0, Nullable},
        {"ZPRO_IP", Currency, 0, Nullable},       {"ZPRO_VPN", Currency, 0, Nullable},
        {"ZPRO_VSP", Currency, 0, Nullable},      {"ZPRO_MPVSP", Currency, 0, Nullable},
        {"ZPRO_MPIP", Currency, 0, Nullable},     {"ZPRO_MPVBP", Currency, 0, Nullable},
        {"ZPRO_AVANS", Currency, 0, Nullable},    {"ZPRO_PDVK_Y", SmallInt, 0, Nullable},
        {"ZPRO_PDVK_Z", SmallInt, 0, Nullable},   {"ZPRO_PDVK_2PDVOBR", SmallInt, 0, Nullable},
        {"ZPRO_PSBL", Currency, 0, Nullable},     {"ZPRO_PGOT", Currency, 0, Nullable},
        {"ZPRO_PKAR", Currency, 0, Nullable},     {"ZPRO_PCEK", Currency, 0, Nullable},
        {"ZPRO_PVIR", Currency, 0, Nullable},     {"ZPRO_POST", Currency, 0, Nullable},
        {"ZPRO_PVRA", Currency, 0, Nullable},     {"ZPRO_STA", SmallInt, 0, Nullable},
        {"ZPRO_DATPLA", Date, 0, Nullable},       {"ZPRO_IZNPLA", Currency, 0, Nullable},
        {"ZPRO_FIN", Text, 20, Nullable},         {"ZPRO_OTP", Text, 80, Nullable},
        {"ZPRO_PIS", Text, 20, Nullable},         {"ZPRO_RNL", Text, 20, Nullable},
        {"ZPRO_COLOR", Integer, 0, Nullable},     {"ZPRO_NAP", Text, 255, Nullable},
        {"ZPRO_BF", Integer, 6, Nullable},        {"ZPRO_RF", Integer, 6, Nullable},
        {"ZPRO_DI", Integer, 6, Nullable},        {"ZPRO_DIA", Text, 40, Nullable},
        {"ZPRO_CRF", SmallInt, 0, Nullable},      {"ZPRO_NRF", Integer, 6, Nullable},
        {"ZPRO_FBR", Text, 40, Nullable},         {"ZPRO_JIR", Text, 40, Nullable},
        {"ZPRO_ZASTKOD", Text, 40, Nullable},     {"ZPRO_IJED", Text, 4, Nullable},
        {"ZPRO_DEPO", SmallInt, 0, Nullable},     {"ZPRO_ERPROFIL", Text, 20, Nullable},
        {"ZPRO_ERPART", Text, 1, Nullable},       {"ZPRO_ERID", Text, 20, Nullable},
        {"ZPRO_ERSTATUS", Text, 20, Nullable},    {"ZPRO_ERFISID", Text, 40, Nullable},
        {"ZPRO_ZTPIZN", Currency, 0, Nullable},   {"ZPRO_ZTPNAZ1", Text, 40, Nullable},
        {"ZPRO_ZTPIZN1", Currency, 0, Nullable},  {"ZPRO_ZTPNAZ2", Text, 40, Nullable},
        {"ZPRO_ZTPIZN2", Currency, 0, Nullable},  {"ZPRO_ZTPNAZ3", Text, 40, Nullable},
        {"ZPRO_ZTPIZN3", Currency, 0, Nullable},  {"ZPRO_ZTPNAZ4", Text, 40, Nullable},
        {"ZPRO_ZTPIZN4", Currency, 0, Nullable},  {"ZPRO_ZTPNAZ5", Text, 40, Nullable},
        {"ZPRO_ZTPIZN5", Currency, 0, Nullable},  {"ZPRO_OZNTIPDOK", Text, 3, Nullable},
        {"ZPRO_OZNPOSPRO", Text, 3, Nullable},    {"ZPRO_OZNSEMMOD", Text, 20, Nullable},
        {"ZPRO_DATPLATXT", Text, 40, Nullable},   {"ZPRO_OPNNZD", Text, 1, Nullable},
        {"ZPRO_JOURNALID", Text, 20, Nullable},   {"ZPRO_TTK_IZVZAK", Text, 50, Nullable},
        {"ZPRO_TTK_PARITET", Text, 50, Nullable}, {"ZPRO_TTK_NASZNAK", Text, 50, Nullable},
        {"ZPRO_USR", Text, 20, Nullable},
    };
    return fields;
}

// Auxiliary document headers.
std::vector<FieldEntry> auxiliaryHeaderFields()
{
    // 84 columns. Many repeat the sales header under ZPIS_, but the widths differ: BOTP holds 125
    // characters there and 20 here, NOTP 40 there and 30 here, FBR 40 there and 20 here. Text
    // carried from one header to the other has to fit the target's width, and changing the prefix
    // alone does not turn one list into the other.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ZPIS_JED", Text, 4, Required},
        {"ZPIS_ISP", Text, 3, Required},
        {"ZPIS_RBR", Integer, 0, Required},
        {"ZPIS_DAT", Date, 0, Required},
        {"ZPIS_TIME", Text, 8, Nullable},
        {"ZPIS_KOM", Text, 4, Nullable},
        {"ZPIS_KOSPP", Text, 4, Nullable},
        {"ZPIS_KOSTP", Text, 4, Nullable},
        {"ZPIS_PAR", Text, 10, Nullable},
        {"ZPIS_NPAR", Text, 80, Nullable},
        {"ZPIS_OPAR", Text, 80, Nullable},
        {"ZPIS_UPAR", Text, 80, Nullable},
        {"ZPIS_DPAR", Text, 3, Nullable},
        {"ZPIS_PPAR", Text, 5, Nullable},
        {"ZPIS_MPAR", Text, 40, Nullable},
        {"ZPIS_NDPAR", Text, 20, Nullable},
        {"ZPIS_BPI", Text, 20, Nullable},
        {"ZPIS_DPI", Date, 0, Nullable},
        {"ZPIS_BUGO", Text, 50, Nullable},
        {"ZPIS_BNAR", Text, 50, Nullable},
        {"ZPIS_DNAR", Date, 0, Nullable},
        {"ZPIS_BOTP", Text, 20, Nullable},
        {"ZPIS_DOTP", Date, 0, Nullable},
        {"ZPIS_PRI", Text, 10, Nullable},
        {"ZPIS_NOTP", Text, 30, Nullable},
        {"ZPIS_BNAL", Text, 40, Nullable},
        {"ZPIS_DNAL", Date, 0, Nullable},
        {"ZPIS_NOBJ", Text, 40, Nullable},
        {"ZPIS_DDVO", Date, 0, Nullable},
        {"ZPIS_BDAN", Integer, 0, Nullable},
        {"ZPIS_DPLA", Date, 0, Nullable},
        {"ZPIS_MPLA", Text, 25, Nullable},
        {"ZPIS_OVAL", Text, 3, Nullable},
        {"ZPIS_TVAL", Single, 0, Nullable},
        {"ZPIS_VPL", Text, 30, Nullable},
        {"ZPIS_OPL", Text, 50, Nullable},
        {"ZPIS_ROKISP", Text, 80, Nullable},
        {"ZPIS_HTXT", Text, 40, Nullable},
        {"ZPIS_HMTXT", Memo, 800, Nullable},
        {"ZPIS_TXT", Text, 40, Nullable},
        {"ZPIS_MTXT", Memo, 800, Nullable},
        {"ZPIS_PVBP", Currency, 0, Nullable},
        {"ZPIS_IR", Currency, 0, Nullable},
        {"ZPIS_ISR", Currency, 0, Nullable},
        {"ZPIS_VBP", Currency, 0, Nullable},
        {"ZPIS_IP", Currency, 0, Nullable},
        {"ZPIS_VPN", Currency, 0, Nullable},
        {"ZPIS_VSP", Currency, 0, Nullable},
        {"ZPIS_MPVSP", Currency, 0, Nullable},
        {"ZPIS_MPIP", Currency, 0, Nullable},
        {"ZPIS_MPVBP", Currency, 0, Nullable},
        {"ZPIS_AVANS", Currency, 0, Nullable},
        {"ZPIS_OTP", Text, 20, Nullable},
        {"ZPIS_RAC", Text, 20, Nullable},
        {"ZPIS_PIS", Text, 20, Nullable},
        {"ZPIS_FIN", Text, 20, Nullable},
        {"ZPIS_REZERVACIJA", SmallInt, 0, Nullable},
        {"ZPIS_NARUDZBA", SmallInt, 0, Nullable},
        {"ZPIS_X", SmallInt, 0, Nullable},
        {"ZPIS_COLOR", Integer, 0, Nullable},
        {"ZPIS_NAP", Text, 255, Nullable},
        {"ZPIS_STA", SmallInt, 0, Nullable},
        {"ZPIS_IJED", Text, 4, Nullable},
        {"ZPIS_ERPROFIL", Text, 20, Nullable},
        {"ZPIS_ERPART", Text, 1, Nullable},
        {"ZPIS_ERID", Text, 20, Nullable},
        {"ZPIS_ERSTATUS", Text, 20, Nullable},
        {"ZPIS_FBR", Text, 20, Nullable},
        {"ZPIS_JIR", Text, 40, Nullable},
        {"ZPIS_ZASTKOD", Text, 40, Nullable},
        {"ZPIS_OPNNZD", Text, 1, Nullable},
        {"ZPIS_TTK_KONTAKT", Text, 50, Nullable},
        {"ZPIS_TTK_VASZNAK", Text, 50, Nullable},
        {"ZPIS_TTK_DATVASZNAK", Date, 0, Nullable},
        {"ZPIS_TTK_NASZNAK", Text, 50, Nullable},
        {"ZPIS_TTK_DATNASZNAK", Date, 0, Nullable},
        {"ZPIS_TTK_DOSTAVA", Text, 50, Nullable},
        {"ZPIS_TTK_PLACANJE", Text, 50, Nullable},
        {"ZPIS_TTK_IZVZAK", Text, 50, Nullable},
        {"ZPIS_TTK_PARITET", Text, 50, Nullable},
        {"ZPIS_TTK_VRIJEDI", Text, 50, Nullable},
        {"ZPIS_TTK_JEZIK", Text, 3, Nullable},
        {"ZPIS_USR", Text, 20, Nullable},
    };
    return fields;
}

// Delivery note headers; the only one of the four with the row mark SLOG_SEL.
std::vector<FieldEntry> deliveryNoteHeaderFields()
{
    // 72 columns. SLOG_SEL has no ZOTP_ prefix, so code that picks columns by prefix passes over
    // it. ZOTP_KIK has its counterpart in the POTP lines, where documentLineFields gives KIK to
    // this member alone. The columns FBR, JIR and ZASTKOD of the sales and auxiliary headers are
    // absent here.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},         {"ZOTP_JED", Text, 4, Required},
        {"ZOTP_ISP", Text, 3, Required},          {"ZOTP_RBR", Integer, 0, Required},
        {"ZOTP_DAT", Date, 0, Required},          {"ZOTP_TIME", Text, 8, Nullable},
        {"ZOTP_KOM", Text, 4, Nullable},          {"ZOTP_PAR", Text, 10, Nullable},
        {"ZOTP_NPAR", Text, 80, Nullable},        {"ZOTP_OPAR", Text, 80, Nullable},
        {"ZOTP_UPAR", Text, 80, Nullable},        {"ZOTP_DPAR", Text, 3, Nullable},
        {"ZOTP_PPAR", Text, 5, Nullable},         {"ZOTP_MPAR", Text, 40, Nullable},
        {"ZOTP_BPI", Text, 20, Nullable},         {"ZOTP_DPI", Date, 0, Nullable},
        {"ZOTP_BUGO", Text, 50, Nullable},        {"ZOTP_BNAR", Text, 50, Nullable},
        {"ZOTP_DNAR", Date, 0, Nullable},         {"ZOTP_BOTP", Text, 20, Nullable},
        {"ZOTP_DOTP", Date, 0, Nullable},         {"ZOTP_PRI", Text, 10, Nullable},
        {"ZOTP_NOTP", Text, 30, Nullable},        {"ZOTP_KIK", Text, 10, Nullable},
        {"ZOTP_BNAL", Text, 40, Nullable},        {"ZOTP_DNAL", Date, 0, Nullable},
        {"ZOTP_NOBJ", Text, 40, Nullable},        {"ZOTP_DDVO", Date, 0, Nullable},
        {"ZOTP_BDAN", Integer, 0, Nullable},      {"ZOTP_DPLA", Date, 0, Nullable},
        {"ZOTP_MPLA", Text, 25, Nullable},        {"ZOTP_VPL", Text, 30, Nullable},
        {"ZOTP_OVAL", Text, 3, Nullable},         {"ZOTP_TVAL", Single, 0, Nullable},
        {"ZOTP_TXT", Text, 40, Nullable},         {"ZOTP_MTXT", Memo, 800, Nullable},
        {"ZOTP_PVBP", Currency, 0, Nullable},     {"ZOTP_IR", Currency, 0, Nullable},
        {"ZOTP_ISR", Currency, 0, Nullable},      {"ZOTP_VBP", Currency, 0, Nullable},
        {"ZOTP_IP", Currency, 0, Nullable},       {"ZOTP_VPN", Currency, 0, Nullable},
        {"ZOTP_VSP", Currency, 0, Nullable},      {"ZOTP_MPVSP", Currency, 0, Nullable},
        {"ZOTP_MPIP", Currency, 0, Nullable},     {"ZOTP_MPVBP", Currency, 0, Nullable},
        {"ZOTP_PSBL", Currency, 0, Nullable},     {"ZOTP_PGOT", Currency, 0, Nullable},
        {"ZOTP_PKAR", Currency, 0, Nullable},     {"ZOTP_PCEK", Currency, 0, Nullable},
        {"ZOTP_PVIR", Currency, 0, Nullable},     {"ZOTP_POST", Currency, 0, Nullable},
        {"ZOTP_PVRA", Currency, 0, Nullable},     {"ZOTP_STA", SmallInt, 0, Nullable},
        {"ZOTP_RAC", Text, 20, Nullable},         {"ZOTP_RNL", Text, 20, Nullable},
        {"ZOTP_PIS", Text, 20, Nullable},         {"ZOTP_FIN", Text, 20, Nullable},
        {"ZOTP_COLOR", Integer, 0, Nullable},     {"ZOTP_NAP", Text, 255, Nullable},
        {"ZOTP_NOFAK", SmallInt, 0, Nullable},    {"ZOTP_IJED", Text, 4, Nullable},
        {"ZOTP_ERPART", Text, 1, Nullable},       {"ZOTP_ERPROFIL", Text, 20, Nullable},
        {"ZOTP_ERID", Text, 20, Nullable},        {"ZOTP_ERSTATUS", Text, 20, Nullable},
        {"ZOTP_OPNNZD", Text, 1, Nullable},       {"ZOTP_TTK_IZVZAK", Text, 50, Nullable},
        {"ZOTP_TTK_PARITET", Text, 50, Nullable}, {"ZOTP_TTK_NASZNAK", Text, 50, Nullable},
        {"SLOG_SEL", SmallInt, 0, Nullable},      {"ZOTP_USR", Text, 20, Nullable},
    };
    return fields;
}

// The price list of every business unit and article, with its stock, reserved and
// ordered quantities.
std::vector<FieldEntry> priceListFields()
{
    // 33 columns. Only AUTOID, the business unit and the article are required, so a row can exist
    // while its document, stock and prices are still null, and readers have to allow for that. The
    // further prices 2 to 5 are columns of their own, each with CBP and CSP; CPN has no numbered
    // form, and NC has only NC2.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},       {"DCIJ_JED", Text, 4, Required},
        {"DCIJ_ART", Text, 25, Required},       {"DCIJ_ISP", Text, 3, Nullable},
        {"DCIJ_RBR", Integer, 0, Nullable},     {"DCIJ_DAT", Date, 0, Nullable},
        {"DCIJ_POR", Text, 3, Nullable},        {"DCIJ_STP", Single, 0, Nullable},
        {"DCIJ_ZAL", Single, 0, Nullable},      {"DCIJ_REZ", Single, 0, Nullable},
        {"DCIJ_NAR", Single, 0, Nullable},      {"DCIJ_BFC", Currency, 0, Nullable},
        {"DCIJ_NFC", Currency, 0, Nullable},    {"DCIJ_NC", Currency, 0, Nullable},
        {"DCIJ_CBP", Currency, 0, Nullable},    {"DCIJ_CPN", Currency, 0, Nullable},
        {"DCIJ_CSP", Currency, 0, Nullable},    {"DCIJ_DSR", Single, 0, Nullable},
        {"DCIJ_MSR", Single, 0, Nullable},      {"DCIJ_NC2", Currency, 0, Nullable},
        {"DCIJ_CBP2", Currency, 0, Nullable},   {"DCIJ_CSP2", Currency, 0, Nullable},
        {"DCIJ_CBP3", Currency, 0, Nullable},   {"DCIJ_CSP3", Currency, 0, Nullable},
        {"DCIJ_CBP4", Currency, 0, Nullable},   {"DCIJ_CSP4", Currency, 0, Nullable},
        {"DCIJ_CBP5", Currency, 0, Nullable},   {"DCIJ_CSP5", Currency, 0, Nullable},
        {"DCIJ_WEBMSR", Single, 0, Nullable},   {"DCIJ_DZSKPDID", Text, 10, Nullable},
        {"DCIJ_AKT", SmallInt, 0, Nullable},    {"DCIJ_USR", Text, 20, Nullable},
        {"DCIJ_TIMESTAMP", Text, 20, Nullable},
    };
    return fields;
}

// Prices agreed with a partner per article, with a second set (the A group) from its own
// start date.
std::vector<FieldEntry> partnerPriceFields()
{
    // 31 columns. The unique index is on partner and article, without a date, so a later period
    // cannot have a second row: the other price set has to sit in the same one. It repeats six
    // columns under DCZP_A_ (CBP, CPN, CSP, SR, SSR, CBPV) and adds the dates DCZP_A_OD and
    // DCZP_A_DO. A price column meant for both sets has to be entered twice.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},       {"DCZP_PAR", Text, 10, Required},
        {"DCZP_ART", Text, 25, Required},       {"DCZP_ISP", Text, 3, Nullable},
        {"DCZP_RBR", Integer, 6, Nullable},     {"DCZP_DAT", Date, 0, Nullable},
        {"DCZP_POR", Text, 3, Nullable},        {"DCZP_STP", Single, 0, Nullable},
        {"DCZP_ZAL", Single, 0, Nullable},      {"DCZP_BFC", Currency, 8, Nullable},
        {"DCZP_NFC", Currency, 8, Nullable},    {"DCZP_NC", Currency, 8, Nullable},
        {"DCZP_CBP", Currency, 8, Nullable},    {"DCZP_CPN", Currency, 8, Nullable},
        {"DCZP_CSP", Currency, 8, Nullable},    {"DCZP_SR", Single, 0, Nullable},
        {"DCZP_SSR", Single, 0, Nullable},      {"DCZP_CBPV", Currency, 8, Nullable},
        {"DCZP_AKCIJA", SmallInt, 0, Nullable}, {"DCZP_A_OD", Date, 0, Nullable},
        {"DCZP_A_DO", Date, 0, Nullable},       {"DCZP_A_CBP", Currency, 8, Nullable},
        {"DCZP_A_CPN", Currency, 8, Nullable},  {"DCZP_A_CSP", Currency, 8, Nullable},
        {"DCZP_A_SR", Single, 0, Nullable},     {"DCZP_A_SSR", Single, 0, Nullable},
        {"DCZP_A_CBPV", Currency, 8, Nullable}, {"DCZP_ZPOR", Text, 60, Nullable},
        {"DCZP_AKT", SmallInt, 0, Nullable},    {"DCZP_USR", Text, 20, Nullable},
        {"DCZP_TIMESTAMP", Text, 20, Nullable},
    };
    return fields;
}

// Stock movement lines; PDOK_XX gives the effect on stock.
std::vector<FieldEntry> stockLineFields()
{
    // The first 33 of 54 columns. Business unit, article and date are required, and so are the
    // document kind and number, so neither index of the table meets a null in its columns.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},      {"PDOK_JED", Text, 4, Required},
        {"PDOK_ISP", Text, 3, Required},       {"PDOK_RBR", Integer, 6, Required},
        {"PDOK_BLR", Integer, 6, Required},    {"PDOK_DAT", Date, 0, Required},
        {"PDOK_TIME", Text, 8, Nullable},      {"PDOK_PAR", Text, 10, Nullable},
        {"PDOK_PRI", Text, 10, Nullable},      {"PDOK_KIK", Text, 10, Nullable},
        {"PDOK_RNL", Text, 20, Nullable},      {"PDOK_XX", SmallInt, 0, Required},
        {"PDOK_POZ", Integer, 6, Required},    {"PDOK_VP", Text, 1, Required},
        {"PDOK_ART", Text, 25, Required},      {"PDOK_NOR", Text, 25, Nullable},
        {"PDOK_POR", Text, 3, Nullable},       {"PDOK_STP", Single, 0, Nullable},
        {"PDOK_PAK", Single, 0, Nullable},     {"PDOK_KOL", Single, 0, Nullable},
        {"PDOK_NC", Currency, 0, Nullable},    {"PDOK_NV", Currency, 0, Nullable},
        {"PDOK_CZT", Currency, 0, Nullable},   {"PDOK_VZT", Currency, 0, Nullable},
        {"PDOK_CBP", Currency, 0, Nullable},   {"PDOK_VBP", Currency, 0, Nullable},
        {"PDOK_CPN", Currency, 0, Nullable},   {"PDOK_VPN", Currency, 0, Nullable},
        {"PDOK_CSP", Currency, 0, Nullable},   {"PDOK_VSP", Currency, 0, Nullable},
        {"PDOK_MPVSP", Currency, 0, Nullable}, {"PDOK_MPVBP", Currency, 0, Nullable},
        {"PDOK_DSR", Single, 0, Nullable},
    };
    // Attributes first, then values: the reverse of lineValuesAndAttributes(). Swapping the two
    // calls would swap the column order.
    appendNumbered(fields, "PDOK_A", 8, 2, Text, 32);
    appendNumbered(fields, "PDOK_V", 10, 2, Single, 0);
    append(fields, {
                       {"PDOK_TRID", Text, 40, Nullable},
                       {"PDOK_JOB", Text, 20, Nullable},
                       {"PDOK_USR", Text, 20, Nullable},
                   });
    return fields;
}

// The lines of the sales documents (PPRO), of the delivery notes (POTP) and of the auxiliary
// documents (PPIS) share their columns but for a few: the sales and delivery-note lines carry
// the recipient, the delivery-note lines the cash-register code, the sales lines a delivery
// date and the auxiliary lines a picture. PPRO_PCBP takes its type from salesPriceType.
constexpr unsigned AuxiliaryLine = InFirst;
// Within this group the second bit stands for the POTP lines; in reassignmentLineFields the same
// bit means the receiving half. A mask has its meaning only inside its own group.
constexpr unsigned DeliveryNoteLine = InSecond;
// The third bit, 4. InBoth covers only the bits 1 and 2 and would leave the sales lines out, so
// use EveryLine in this group.
constexpr unsigned SalesLine = InThird;
// 1 | 2 | 4 = 7. A fourth kind of line needs a new bit, and once that bit is added here it
// receives every column marked EveryLine.
constexpr unsigned EveryLine = AuxiliaryLine | DeliveryNoteLine | SalesLine;

// Gives the columns of one of the three line tables: AUTOID, then the shared group cut down to
// member and prefixed. Prefix and member must belong to the same table, as nothing compares them:
// "PPRO_" with AuxiliaryLine would give PPRO_PICTURE and no PPRO_DDVO. Each table comes to 66
// columns: AUTOID, 63 that all three have and two that not all have.
std::vector<FieldEntry> documentLineFields(const char *prefix, unsigned member)
{
    // Made at the first call and shared by the later ones; a local static is initialized once even
    // when several threads arrive together. So the lambda must not use prefix or member, because
    // the values of the first call would stay for all tables. A type that depends on a setting has
    // no place here either, as it would be fixed for the rest of the run.
    static const std::vector<MemberField> group = [] {
        // The order of these entries is the column order of all three tables, so moving one moves
        // it in each table that has it. PCBP is Currency for all; for PPRO the type is set again
        // later by salesPriceType, which looks for the finished name.
        std::vector<MemberField> shared = {
            {{"JED", Text, 4, Required}, EveryLine},
            {{"ISP", Text, 3, Required}, EveryLine},
            {{"RBR", Integer, 6, Required}, EveryLine},
            {{"BLR", Integer, 6, Nullable}, EveryLine},
            {{"DAT", Date, 0, Required}, EveryLine},
            {{"TIME", Text, 8, Nullable}, EveryLine},
            {{"DDVO", Date, 0, Nullable}, SalesLine},
            {{"PAR", Text, 10, Nullable}, EveryLine},
            {{"PRI", Text, 10, Nullable}, DeliveryNoteLine | SalesLine},
            {{"KIK", Text, 10, Nullable}, DeliveryNoteLine},
            {{"XX", SmallInt, 0, Required}, EveryLine},
            {{"POZ", Integer, 6, Required}, EveryLine},
            {{"VP", Text, 1, Required}, EveryLine},
            {{"ART", Text, 25, Required}, EveryLine},
            {{"NART", Memo, 800, Nullable}, EveryLine},
            {{"KART", Text, 40, Nullable}, EveryLine},
            {{"KPDART", Text, 10, Nullable}, EveryLine},
            {{"JART", Text, 4, Nullable}, EveryLine},
            {{"PART", Single, 0, Nullable}, EveryLine},
            {{"POR", Text, 3, Nullable}, EveryLine},
            {{"STP", Single, 0, Nullable}, EveryLine},
            {{"PAK", Single, 0, Nullable}, EveryLine},
            {{"KOL", Single, 0, Nullable}, EveryLine},
            {{"NC", Currency, 0, Nullable}, EveryLine},
            {{"NV", Currency, 0, Nullable}, EveryLine},
            {{"PCBPV", Currency, 0, Nullable}, EveryLine},
            {{"PVBPV", Currency, 0, Nullable}, EveryLine},
            {{"PCBP", Currency, 0, Nullable}, EveryLine},
            {{"PVBP", Currency, 0, Nullable}, EveryLine},
            {{"SR", Single, 0, Nullable}, EveryLine},
            {{"IR", Currency, 0, Nullable}, EveryLine},
            {{"SSR", Single, 0, Nullable}, EveryLine},
            {{"ISR", Currency, 0, Nullable}, EveryLine},
            {{"CBP", Currency, 0, Nullable}, EveryLine},
            {{"VBP", Currency, 0, Nullable}, EveryLine},
            {{"IP", Currency, 0, Nullable}, EveryLine},
            {{"CPN", Currency, 0, Nullable}, EveryLine},
            {{"VPN", Currency, 0, Nullable}, EveryLine},
            {{"CSP", Currency, 0, Nullable}, EveryLine},
            {{"VSP", Currency, 0, Nullable}, EveryLine},
            {{"MSR", Single, 0, Nullable}, EveryLine},
            {{"MPVSP", Currency, 0, Nullable}, EveryLine},
            {{"MPIP", Single, 0, Nullable}, EveryLine},
            {{"MPVBP", Currency, 0, Nullable}, EveryLine},
            {{"ADD", Memo, 800, Nullable}, EveryLine},
        };
        appendToMembers(shared, lineValuesAndAttributes(), EveryLine);
        // The picture columns have the auxiliary bit alone, so they come out as PPIS_PICTURE and
        // PPIS_PICPRINT and in no other table. The group ends with 45 + 18 + 5 = 68 entries, 63 of
        // them marked EveryLine.
        shared.insert(shared.end(), {
                                        {{"PICTURE", Text, 120, Nullable}, AuxiliaryLine},
                                        {{"PICPRINT", SmallInt, 0, Nullable}, AuxiliaryLine},
                                        {{"TRID", Text, 40, Nullable}, EveryLine},
                                        {{"JOB", Text, 20, Nullable}, EveryLine},
                                        {{"USR", Text, 20, Nullable}, EveryLine},
                                    });
        return shared;
    }();
    // AUTOID stands outside the group because it has no prefix; inside, it would come out as
    // PPRO_AUTOID.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendMemberFields(fields, prefix, group, member);
    return fields;
}

// Inventory lines: the counted (K_) and book (S_) quantities and values, the differences
// and the counted line's parts.
std::vector<FieldEntry> inventoryLineFields()
{
    // 20 columns for the line itself, then blocks of quantities and values made from three lists
    // that build on each other, 98 columns in all. There is no document kind column, which is why
    // the index of PINV has two parts, business unit and number, where the document lines have
    // three.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},    {"PINV_JED", Text, 4, Required},
        {"PINV_RBR", Integer, 6, Required},  {"PINV_DAT", Date, 0, Required},
        {"PINV_TIME", Text, 8, Nullable},    {"PINV_POZ", Integer, 6, Nullable},
        {"PINV_VP", Text, 1, Nullable},      {"PINV_ART", Text, 25, Nullable},
        {"PINV_NART", Text, 120, Nullable},  {"PINV_KART", Text, 40, Nullable},
        {"PINV_JART", Text, 4, Nullable},    {"PINV_GRU", Text, 10, Nullable},
        {"PINV_LOK", Text, 255, Nullable},   {"PINV_POR", Text, 3, Nullable},
        {"PINV_STP", Single, 0, Nullable},   {"PINV_KALO", Single, 0, Nullable},
        {"PINV_NC", Currency, 0, Nullable},  {"PINV_CBP", Currency, 0, Nullable},
        {"PINV_CPN", Currency, 0, Nullable}, {"PINV_CSP", Currency, 0, Nullable},
    };
    // A quantity and four values, used as they are for six prefixes. A column added here reaches
    // all ten blocks, because packed and counted are made from this list.
    const std::vector<FieldEntry> values = {
        {"KOL", Single, 0, Nullable},   {"NV", Currency, 0, Nullable},
        {"VBP", Currency, 0, Nullable}, {"VPN", Currency, 0, Nullable},
        {"VSP", Currency, 0, Nullable},
    };
    std::vector<FieldEntry> packed = {{"PAK", Single, 0, Nullable}};
    // Has to run before packed is copied to counted, or the counted and book blocks would lose
    // their quantity and values.
    packed.insert(packed.end(), values.begin(), values.end());
    // A copy, so that the ten V columns added next do not get into packed, which is used again for
    // the last two blocks.
    std::vector<FieldEntry> counted = packed;
    appendNumbered(counted, "V", 10, 2, Single, 0);
    // 16 columns under each prefix, such as PINV_K_PAK and PINV_S_V10. Both sides come from one
    // list, so each counted column has its book counterpart.
    appendRepeated(fields, counted, {"PINV_K_", "PINV_S_"});
    // Five blocks of five columns, without PAK. The prefix PINV_V_ has nothing to do with the
    // numbered V columns: it gives PINV_V_KOL, while those are PINV_K_V01 and the like.
    appendRepeated(fields, values, {"PINV_R_", "PINV_P_", "PINV_V_", "PINV_M_", "PINV_U_"});
    append(fields, {
                       {"PINV_X_KOL", Single, 0, Nullable},
                       {"PINV_X_CIJ", Currency, 0, Nullable},
                   });
    // This prefix ends in a letter, so the names are joined without an underscore: PINV_K_PKOL. It
    // shares its beginning with PINV_K_PAK of the counted block; an entry named AK in values would
    // give that name a second time, so check new entries against such joins.
    appendRepeated(fields, values, {"PINV_K_P"});
    // Two blocks of six, with PAK. PINV_K_UKOL made here and PINV_U_KOL made above are different
    // columns with names that are easily confused.
    appendRepeated(fields, packed, {"PINV_K_U", "PINV_K_I"});
    append(fields, {
                       {"PINV_USR", Text, 20, Nullable},
                       {"PINV_STA", SmallInt, 0, Nullable},
                   });
    return fields;
}

// Re-assignment lines: the line in the re-assigning document (first member, PPRE_) and the
// same line in the receiving business unit (second member, PPRE_U_).
std::vector<FieldEntry> reassignmentLineFields()
{
    // One description for both halves of a row, built once as in documentLineFields. The two bits
    // choose the half here, not the table.
    static const std::vector<MemberField> half = [] {
        // Of these 31 entries 25 are in both halves; TIME is in the first only, and KIK, FC, SZT,
        // FV and IZT are in the second only. NART is Text 120, where the document lines have a
        // Memo of 800, so a longer article text does not fit unchanged.
        std::vector<MemberField> shared = {
            {{"JED", Text, 4, Required}, InBoth},      {{"ISP", Text, 3, Required}, InBoth},
            {{"RBR", Integer, 6, Required}, InBoth},   {{"DAT", Date, 0, Required}, InBoth},
            {{"TIME", Text, 8, Nullable}, InFirst},    {{"KIK", Text, 10, Nullable}, InSecond},
            {{"XX", SmallInt, 0, Required}, InBoth},   {{"POZ", Integer, 6, Required}, InBoth},
            {{"VP", Text, 1, Required}, InBoth},       {{"ART", Text, 25, Required}, InBoth},
            {{"NART", Text, 120, Nullable}, InBoth},   {{"KART", Text, 40, Nullable}, InBoth},
            {{"JART", Text, 4, Nullable}, InBoth},     {{"PART", Single, 0, Nullable}, InBoth},
            {{"POR", Text, 3, Nullable}, InBoth},      {{"STP", Single, 0, Nullable}, InBoth},
            {{"PAK", Single, 0, Nullable}, InBoth},    {{"KOL", Single, 0, Nullable}, InBoth},
            {{"FC", Currency, 0, Nullable}, InSecond}, {{"SZT", Single, 0, Nullable}, InSecond},
            {{"NC", Currency, 0, Nullable}, InBoth},   {{"CBP", Currency, 0, Nullable}, InBoth},
            {{"CPN", Currency, 0, Nullable}, InBoth},  {{"CSP", Currency, 0, Nullable}, InBoth},
            {{"FV", Currency, 0, Nullable}, InSecond}, {{"IZT", Currency, 0, Nullable}, InSecond},
            {{"NV", Currency, 0, Nullable}, InBoth},   {{"VBP", Currency, 0, Nullable}, InBoth},
            {{"VPN", Currency, 0, Nullable}, InBoth},  {{"VSP", Currency, 0, Nullable}, InBoth},
            {{"DSR", Single, 0, Nullable}, InBoth},
        };
        appendToMembers(shared, lineValuesAndAttributes(), InBoth);
        shared.insert(shared.end(), {
                                        {{"TRID", Text, 40, Nullable}, InBoth},
                                        {{"JOB", Text, 20, Nullable}, InBoth},
                                    });
        return shared;
    }();
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    // 46 columns: 25 + 18 + 2 that both halves have, and TIME. Among them are the three that the
    // table's index uses.
    appendMemberFields(fields, "PPRE_", half, InFirst);
    // 50 columns, such as PPRE_U_KOL. The longer prefix begins with the shorter one, so an entry
    // of the first half must not start with U_: U_KOL there would give PPRE_U_KOL a second time.
    appendMemberFields(fields, "PPRE_U_", half, InSecond);
    // One user for the whole row, so it stays out of the group, where InBoth would give it twice.
    // The table has 1 + 46 + 50 + 1 = 98 columns.
    fields.push_back({"PPRE_USR", Text, 20, Nullable});
    return fields;
}

// Price-change record lines: the article and its stock with the tax, prices and values
// before (OLD_) and after (NEW_) the change.
std::vector<FieldEntry> priceChangeLineFields()
{
    // The 15 columns that the line has once. PZAP_POR and PZAP_STP stand here without OLD_ or NEW_
    // and again in both blocks below, so a query has to choose among three of each.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},   {"PZAP_JED", Text, 4, Required},
        {"PZAP_ISP", Text, 3, Required},    {"PZAP_RBR", Integer, 6, Required},
        {"PZAP_DAT", Date, 0, Required},    {"PZAP_TIME", Text, 8, Nullable},
        {"PZAP_XX", SmallInt, 0, Required}, {"PZAP_POZ", Integer, 6, Required},
        {"PZAP_VP", Text, 1, Required},     {"PZAP_ART", Text, 25, Required},
        {"PZAP_NART", Text, 120, Required}, {"PZAP_JART", Text, 4, Required},
        {"PZAP_POR", Text, 3, Nullable},    {"PZAP_STP", Single, 0, Nullable},
        {"PZAP_KOL", Single, 0, Nullable},
    };
    // Eleven columns under each prefix, such as PZAP_OLD_CSP and PZAP_NEW_CSP. The single list
    // keeps the two sides alike, so each value before the change has its match after it. The
    // quantity PZAP_KOL is not in the list: the line has one for both sides. In all there are 15 +
    // 22 + 1 = 38 columns.
    appendRepeated(fields,
                   {
                       {"POR", Text, 3, Nullable},
                       {"STP", Single, 0, Nullable},
                       {"NC", Currency, 0, Nullable},
                       {"NV", Currency, 0, Nullable},
                       {"CBP", Currency, 0, Nullable},
                       {"VBP", Currency, 0, Nullable},
                       {"CPN", Currency, 0, Nullable},
                       {"VPN", Currency, 0, Nullable},
                       {"CSP", Currency, 0, Nullable},
                       {"VSP", Currency, 0, Nullable},
                       {"DSR", Single, 0, Nullable},
                   },
                   {"PZAP_OLD_", "PZAP_NEW_"});
    fields.push_back({"PZAP_USR", Text, 20, Nullable});
    return fields;
}

// The wholesale price of a sales line is a double where the company keeps six decimals of
// it (DcfgTrgBrdecmje 6), else an amount; read at every build of the list.
void salesPriceType(core::TableStruct &fields)
{
    // The test for the application comes first, so app() is reached only when there is one;
    // without it the price is Currency. The comparison is exact: 6 gives Double, and 5 or 7 give
    // Currency like any other value.
    const bool sixDecimals =
        core::AppServices::exists() && core::app().settings.DcfgTrgBrdecmje == 6;
    // The search is for the full name, so a change of the PPRO_ prefix or of PCBP in the group has
    // to be made here too; otherwise the loop finds nothing and the type stays Currency without
    // any message.
    for (auto &field : fields)
        if (field.name == QLatin1String("PPRO_PCBP")) {
            // Set in both cases, not only for six decimals, so the result depends on the present
            // setting and not on the type the field had before.
            field.type = sixDecimals ? Double : Currency;
            field.size = 0;
        }
}

} // namespace

// Puts the tables together in an order that is not that of their codes; TableRegistry finds them
// by code, so a code must not be repeated. An index names its columns in full, joined by a plus
// sign, apart from the field list beside it: whoever renames a column in a field function has to
// change the index text here as well.
std::vector<TableDefinition> tradeDocumentTableDefinitions()
{
    // Headers keep one row per business unit, document kind and number; the lines of a
    // document share that key, so their index is neither primary nor unique.
    const TableShape perYear{.nameRule = TableNameRule::PerYear};
    // Twelve of the fourteen tables take perYear; the two price tables, DCIJ and DCZP, pass an
    // empty shape and keep its defaults.
    std::vector<TableDefinition> list;
    // The two true flags make the index primary and unique, so the database refuses a second
    // header with the same business unit, kind and number.
    list.push_back(makeTable("TABLE231", "ZNAB", perYear, purchaseHeaderFields(),
                             {{"1", "ZNAB_JED+ZNAB_ISP+ZNAB_RBR", true, true}}));
    // A document of three lines has three PNAB rows with equal key columns, and a unique index
    // would refuse the second. This one serves to fetch the lines of a document together.
    list.push_back(makeTable("TABLE232", "PNAB", perYear, purchaseLineFields(),
                             {{"1", "PNAB_JED+PNAB_ISP+PNAB_RBR", false, false}}));
    list.push_back(makeTable("TABLE233", "ZPRO", perYear, salesHeaderFields(),
                             {{"1", "ZPRO_JED+ZPRO_ISP+ZPRO_RBR", true, true}}));
    // Held in a variable, unlike the others, because its fieldTypes has to be set before the
    // definition goes into the list.
    TableDefinition salesLines =
        makeTable("TABLE234", "PPRO", perYear, documentLineFields("PPRO_", SalesLine),
                  {{"1", "PPRO_JED+PPRO_ISP+PPRO_RBR", false, false}});
    // Stores the function, not its result. The registry is built once, so a type chosen here would
    // stay as it was at that moment, while the function reads the setting each time it runs.
    salesLines.fieldTypes = salesPriceType;
    // Moves the definition into the list, so salesLines must not be read after this line.
    list.push_back(std::move(salesLines));
    list.push_back(makeTable("TABLE235", "ZPIS", perYear, auxiliaryHeaderFields(),
                             {{"1", "ZPIS_JED+ZPIS_ISP+ZPIS_RBR", true, true}}));
    list.push_back(makeTable("TABLE236", "PPIS", perYear,
                             documentLineFields("PPIS_", AuxiliaryLine),
                             {{"1", "PPIS_JED+PPIS_ISP+PPIS_RBR", false, false}}));
    list.push_back(makeTable("TABLE239", "ZOTP", perYear, deliveryNoteHeaderFields(),
                             {{"1", "ZOTP_JED+ZOTP_ISP+ZOTP_RBR", true, true}}));
    // Uses the same column group as TABLE234 and TABLE236 but, like TABLE236, sets no fieldTypes:
    // POTP_PCBP and PPIS_PCBP are entered as Currency, whatever the decimals setting does to
    // PPRO_PCBP.
    list.push_back(makeTable("TABLE240", "POTP", perYear,
                             documentLineFields("POTP_", DeliveryNoteLine),
                             {{"1", "POTP_JED+POTP_ISP+POTP_RBR", false, false}}));
    // An article kept in three business units has three rows, each with its own stock and prices.
    list.push_back(makeTable("TABLE125", "DCIJ", {}, priceListFields(),
                             {{"1", "DCIJ_JED+DCIJ_ART", true, true}}));
    // The key has no business unit, and neither does the table, so an agreed price is not tied to
    // one unit.
    list.push_back(makeTable("TABLE142", "DCZP", {}, partnerPriceFields(),
                             {{"1", "DCZP_PAR+DCZP_ART", true, true}}));
    // The second index finds an article's movements in a business unit by date: its stock
    // and last prices up to a day.
    list.push_back(makeTable("TABLE242", "PDOK", perYear, stockLineFields(),
                             {{"1", "PDOK_JED+PDOK_ISP+PDOK_RBR", false, false},
                              {"2", "PDOK_JED+PDOK_ART+PDOK_DAT", false, false}}));
    list.push_back(makeTable("TABLE244", "PINV", perYear, inventoryLineFields(),
                             {{"1", "PINV_JED+PINV_RBR", false, false}}));
    // Covers the first half only; a search by the receiving side, PPRE_U_JED, PPRE_U_ISP and
    // PPRE_U_RBR, gets no help from this index.
    list.push_back(makeTable("TABLE247", "PPRE", perYear, reassignmentLineFields(),
                             {{"1", "PPRE_JED+PPRE_ISP+PPRE_RBR", false, false}}));
    list.push_back(makeTable("TABLE238", "PZAP", perYear, priceChangeLineFields(),
                             {{"1", "PZAP_JED+PZAP_ISP+PZAP_RBR", false, false}}));
    return list;
}

} // namespace zorvu::schema
