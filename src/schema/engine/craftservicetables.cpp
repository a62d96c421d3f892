/*
 * Builds, in memory, the definitions of the craft books and the service tables, then joins them
 * with the definitions from five other builder functions into one list. Each table is described by
 * a makeTable call that takes a table number, a column prefix, a shape, a field list and its
 * index. The four append helpers add to a vector owned by the caller, and
 * craftBookAndServiceTableDefinitions runs them in a fixed order. familyModuleTableDefinitions
 * starts from that result and moves the other parts in behind it. Nothing is cached: each call
 * builds a new list.
 */
#include "familymoduletables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// Shared by the four craft books and the six service documents, ten tables in all. Only nameRule
// is set, so the other members of TableShape keep their defaults. No year is passed here; the
// shape records the rule and whoever uses the definition must supply the year. The code lists and
// the work order attachments leave nameRule at its default, so moving a table between the groups
// changes how its name is formed.
constexpr TableShape kPerYearBook{.nameRule = TableNameRule::PerYear};

// One row per payment of a VAT-book row: the key, the invoice, the receipt and expenditure
// columns, ten posting slots 801 to 810 and their totals. The additional book KPID keeps
// the same list, names included.
std::vector<FieldEntry> receiptsAndExpenditureFields()
{
    // These 24 columns come before the posting slots. KPII_ISP, KPII_RBR, KPII_POZ and KPII_PLA
    // are Required because they identify the row. The amounts are written out one by one because
    // the two groups differ: KPII_P_ has five columns and KPII_I_ has six, with KPII_I_C having no
    // partner in the first group.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},    {"KPII_ISP", Text, 3, Required},
        {"KPII_RBR", Integer, 6, Required},  {"KPII_POZ", Integer, 6, Required},
        {"KPII_PLA", Integer, 6, Required},  {"KPII_DAT", Date, 0, Required},
        {"KPII_VPR", SmallInt, 0, Required}, {"KPII_KON", Text, 8, Required},
        {"KPII_ANS", Text, 10, Nullable},    {"KPII_RAC", Text, 20, Nullable},
        {"KPII_DVO", Date, 0, Nullable},     {"KPII_VAL", Date, 0, Nullable},
        {"KPII_TXT", Text, 40, Nullable},    {"KPII_P_G", Currency, 8, Nullable},
        {"KPII_P_Z", Currency, 8, Nullable}, {"KPII_P_N", Currency, 8, Nullable},
        {"KPII_P_P", Currency, 8, Nullable}, {"KPII_P_U", Currency, 8, Nullable},
        {"KPII_I_G", Currency, 8, Nullable}, {"KPII_I_Z", Currency, 8, Nullable},
        {"KPII_I_N", Currency, 8, Nullable}, {"KPII_I_P", Currency, 8, Nullable},
        {"KPII_I_C", Currency, 8, Nullable}, {"KPII_I_U", Currency, 8, Nullable},
    };
    // A template for one slot, holding name endings instead of full column names. KON is Required,
    // so the table gets ten Required KON columns: a row that uses one slot must still give a value
    // for the other nine. The remaining four entries may stay null in an unused slot.
    const std::vector<FieldEntry> postingSlot = {
        {"KON", Text, 8, Required},     {"ANS", Text, 10, Nullable},    {"TXT", Text, 40, Nullable},
        {"PRI", Currency, 8, Nullable}, {"IZD", Currency, 8, Nullable},
    };
    // Ten prefixes times five template entries give 50 columns, which takes the list from 24 to
    // 74. An added prefix or template entry widens both books that use this function, and a new
    // template entry costs ten columns in each of them.
    appendRepeated(fields, postingSlot,
                   {"KPII_801", "KPII_802", "KPII_803", "KPII_804", "KPII_805", "KPII_806",
                    "KPII_807", "KPII_808", "KPII_809", "KPII_810"});
    // The last seven columns bring the total to 81. KPII_PDVK and KPII_FIN are Required although
    // they stand at the end among nullable columns, so code that inserts a row must fill them as
    // well as the key. The two KPII_8UK columns are stored in the row, so a change to a slot
    // amount does not update them by itself.
    append(fields, {
                       {"KPII_8UKPRI", Currency, 8, Nullable},
                       {"KPII_8UKIZD", Currency, 8, Nullable},
                       {"KPII_PDVK", Text, 40, Required},
                       {"KPII_FIN", Text, 40, Required},
                       {"KPII_STA", SmallInt, 0, Nullable},
                       {"KPII_USR", Text, 20, Nullable},
                   });
    // Returned by value and built anew on each call, so the two books own separate lists and
    // changing one afterwards leaves the other alone.
    return fields;
}

// Adds the four books, all named per year, to the end of the caller's list. Entries already in the
// list are neither read nor changed, so the helper can run at any point of the assembly.
void appendCraftBooks(std::vector<TableDefinition> &list)
{
    // Apart from AUTOID, only the date and KPRO_TEM are Required; an entry may leave all three
    // amounts null, so sums over them have to cope with null. The index is on the date alone.
    list.push_back(makeTable("TABLE207", "KPRO", kPerYearBook,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KPRO_DAT", Date, 0, Required},
                                 {"KPRO_TEM", Text, 40, Required},
                                 {"KPRO_TXT", Text, 120, Nullable},
                                 {"KPRO_GOT", Currency, 8, Nullable},
                                 {"KPRO_OST", Currency, 8, Nullable},
                                 {"KPRO_SUK", Currency, 8, Nullable},
                                 {"KPRO_STA", SmallInt, 0, Nullable},
                                 {"KPRO_USR", Text, 20, Nullable},
                             },
                             {{"1", "KPRO_DAT", false, false}}));
    // The index covers two of the four identifying columns. Rows with KPII_RBR 7 and KPII_PLA 1
    // and 2 under the same KPII_ISP therefore share one index value, which is why this index does
    // not carry the flags that the document headers have. Code that needs a single row must also
    // compare KPII_POZ and KPII_PLA.
    list.push_back(makeTable("TABLE208", "KPII", kPerYearBook, receiptsAndExpenditureFields(),
                             {{"1", "KPII_ISP+KPII_RBR", false, false}}));
    // The table prefix is KPID, but its columns still begin with KPII_ because the field list is
    // shared. The index must use the KPII_ names too: a name such as KPID_ISP would refer to a
    // column that does not exist here.
    list.push_back(makeTable("TABLE209", "KPID", kPerYearBook, receiptsAndExpenditureFields(),
                             {{"1", "KPII_ISP+KPII_RBR", false, false}}));
    // Unlike KPID, this table has columns under its own prefix. KPIIP_ISP, KPIIP_RBR and KPIIP_POZ
    // repeat the types and widths of the matching KPII columns, so values can be compared without
    // conversion. KPIIP_KON may be null here, while KPII_KON and the slots' KON are Required.
    list.push_back(makeTable("TABLE218", "KPIIP", kPerYearBook,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"KPIIP_ISP", Text, 3, Required},
                                 {"KPIIP_RBR", Integer, 6, Required},
                                 {"KPIIP_POZ", Integer, 6, Required},
                                 {"KPIIP_KON", Text, 8, Nullable},
                                 {"KPIIP_ANS", Text, 10, Nullable},
                                 {"KPIIP_IZN", Currency, 8, Nullable},
                                 {"KPIIP_STA", SmallInt, 0, Nullable},
                                 {"KPIIP_USR", Text, 20, Nullable},
                             },
                             {{"1", "KPIIP_ISP+KPIIP_RBR", false, false}}));
}

// Adds five lists that are kept once, not per year. Each has a Required code column ending in
// _SIF, and its index on that column has both flags set. The code widths are 4, 1, 10, 4 and 10
// characters in the order below; a column elsewhere that stores such a code needs at least that
// width.
void appendServiceCodeLists(std::vector<TableDefinition> &list)
{
    // SLOG_SEL is the one column here without the GSTS_ prefix. Code that forms column names from
    // the table prefix has to treat it as an exception.
    list.push_back(makeTable("TABLE151", "GSTS", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GSTS_SIF", Text, 4, Required},
                                 {"GSTS_NAZ", Text, 40, Nullable},
                                 {"GSTS_ULI", Text, 40, Nullable},
                                 {"GSTS_DRZ", Text, 3, Nullable},
                                 {"GSTS_PTT", Text, 5, Nullable},
                                 {"GSTS_MJE", Text, 40, Nullable},
                                 {"GSTS_TEL", Text, 40, Nullable},
                                 {"GSTS_AKT", SmallInt, 0, Nullable},
                                 {"GSTS_USR", Text, 20, Nullable},
                                 {"SLOG_SEL", SmallInt, 0, Nullable},
                             },
                             {{"1", "GSTS_SIF", true, true}}));
    // The code is a single character, which limits how many different entries the list can hold.
    // Widening it later means also widening each column that stores the code.
    list.push_back(makeTable("TABLE152", "GSTG", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GSTG_SIF", Text, 1, Required},
                                 {"GSTG_NAZ", Text, 40, Nullable},
                                 {"GSTG_FKT", SmallInt, 0, Nullable},
                                 {"GSTG_BCK", Integer, 0, Nullable},
                                 {"GSTG_AKT", SmallInt, 0, Nullable},
                                 {"GSTG_USR", Text, 20, Nullable},
                             },
                             {{"1", "GSTG_SIF", true, true}}));
    // The plainest of the five lists: apart from AUTOID it has just a code, a text and the _AKT
    // and _USR columns that all five share.
    list.push_back(makeTable("TABLE153", "GSTT", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GSTT_SIF", Text, 10, Required},
                                 {"GSTT_NAZ", Text, 40, Nullable},
                                 {"GSTT_AKT", SmallInt, 0, Nullable},
                                 {"GSTT_USR", Text, 20, Nullable},
                             },
                             {{"1", "GSTT_SIF", true, true}}));
    // The customer's IBAN has no width of its own: it is kept as unlimited text.
    list.push_back(
        makeTable("TABLE154", "GSST", {},
                  {
                      {"AUTOID", Integer, 0, Required},   {"GSST_SIF", Text, 4, Required},
                      {"GSST_NAZ", Text, 80, Nullable},   {"GSST_ULI", Text, 80, Nullable},
                      {"GSST_DRZ", Text, 3, Nullable},    {"GSST_PTT", Text, 5, Nullable},
                      {"GSST_MJE", Text, 40, Nullable},   {"GSST_TEL", Text, 40, Nullable},
                      {"GSST_FAX", Text, 40, Nullable},   {"GSST_EMA", Text, 40, Nullable},
                      {"GSST_MBG", Text, 40, Nullable},   {"GSST_SRB", Text, 40, Nullable},
                      {"GSST_OIB", Text, 20, Nullable},   {"GSST_DROD", Date, 0, Nullable},
                      {"GSST_BOI", Text, 20, Nullable},   {"GSST_IBAN", Memo, 0, Nullable},
                      {"GSST_OPCPRE", Text, 3, Nullable}, {"GSST_AKT", SmallInt, 0, Nullable},
                      {"GSST_USR", Text, 20, Nullable},
                  },
                  {{"1", "GSST_SIF", true, true}}));
    // The only table here whose creation is CheckedAgain. Naming just that member leaves nameRule
    // at its default, so the list is still not per year. Replacing the braces with an empty shape
    // would silently drop the special creation mode.
    list.push_back(makeTable("TABLE171", "DSTR", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DSTR_SIF", Text, 10, Required},
                                 {"DSTR_NAZ", Text, 40, Nullable},
                                 {"DSTR_CSR", Currency, 0, Nullable},
                                 {"DSTR_AKT", SmallInt, 0, Nullable},
                                 {"DSTR_USR", Text, 20, Nullable},
                             },
                             {{"1", "DSTR_SIF", true, true}}));
}

// What the work orders of DRNL carry besides their own row: free texts, labour, machine time
// and travel costs. Many lines share one work order.
void appendWorkOrderAttachments(std::vector<TableDefinition> &list)
{
    // Differs from the three tables below in two ways: creation is WithMessage, and there is no
    // column ending in _RNL. A row therefore cannot be found by work order number from its own
    // columns. All five texts may be null.
    list.push_back(makeTable("TABLE172", "DRNA", {.creation = TableCreation::WithMessage},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DRNA_RACMAT", Memo, 800, Nullable},
                                 {"DRNA_RACUSL", Memo, 800, Nullable},
                                 {"DRNA_PNRACDNE", Memo, 800, Nullable},
                                 {"DRNA_PNRACPTR", Memo, 800, Nullable},
                                 {"DRNA_PNRACOTR", Memo, 800, Nullable},
                             },
                             {{"1", "DRNA_RACMAT", false, false}}));
    // The shape is the default one and there is no year column, so lines from different years lie
    // in the same table and DRNR_RNL alone must tell their work orders apart. The index is on that
    // number without the position, so reading one order yields its lines in no promised order
    // unless the query also sorts by DRNR_POZ.
    list.push_back(makeTable("TABLE173", "DRNR", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DRNR_RNL", Text, 20, Required},
                                 {"DRNR_POZ", Integer, 6, Nullable},
                                 {"DRNR_DJE", Integer, 0, Nullable},
                                 {"DRNR_NDJE", Text, 80, Nullable},
                                 {"DRNR_MJE", Text, 10, Nullable},
                                 {"DRNR_SAT", Single, 0, Nullable},
                                 {"DRNR_CIJ", Currency, 8, Nullable},
                                 {"DRNR_IZN", Currency, 8, Nullable},
                                 {"DRNR_USR", Text, 20, Nullable},
                             },
                             {{"1", "DRNR_RNL", false, false}}));
    // Close to DRNR but not interchangeable with it: DRNS_STR is text of 10 characters where
    // DRNR_DJE is an integer, and DRNS_NSTR holds 40 characters where DRNR_NDJE holds 80. Code
    // shared by the two must not assume equal types or widths.
    list.push_back(makeTable("TABLE174", "DRNS", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DRNS_RNL", Text, 20, Required},
                                 {"DRNS_POZ", Integer, 6, Nullable},
                                 {"DRNS_STR", Text, 10, Nullable},
                                 {"DRNS_NSTR", Text, 40, Nullable},
                                 {"DRNS_MJE", Text, 10, Nullable},
                                 {"DRNS_SAT", Single, 0, Nullable},
                                 {"DRNS_CIJ", Currency, 8, Nullable},
                                 {"DRNS_IZN", Currency, 8, Nullable},
                                 {"DRNS_USR", Text, 20, Nullable},
                             },
                             {{"1", "DRNS_RNL", false, false}}));
    // DRNP_TIP is Required and belongs to the index, so the lines of one work order are grouped by
    // type. An order with types 1 and 2 gives two index values, each shared by all its lines of
    // that type. There is no hours or price column like DRNR_SAT and DRNR_CIJ, just the amount.
    list.push_back(makeTable("TABLE175", "DRNP", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DRNP_RNL", Text, 20, Required},
                                 {"DRNP_TIP", Text, 1, Required},
                                 {"DRNP_POZ", Integer, 0, Nullable},
                                 {"DRNP_OPIS", Text, 80, Nullable},
                                 {"DRNP_IZN", Currency, 8, Nullable},
                                 {"DRNP_USR", Text, 20, Nullable},
                             },
                             {{"1", "DRNP_RNL+DRNP_TIP", false, false}}));
}

// The service documents of one business year: receipts, issue notes, work orders and travel
// orders with their lines.
void appendServiceDocuments(std::vector<TableDefinition> &list)
{
    // A document is identified by SETSPR_JED, SETSPR_ISP and SETSPR_RBR together, and the index
    // has both flags set. As the table is per year, the same three values can occur again in
    // another year, so a reference from outside also needs the year.
    list.push_back(makeTable(
        "TABLE261", "SETSPR", kPerYearBook,
        {
            {"AUTOID", Integer, 0, Required},         {"SETSPR_JED", Text, 4, Required},
            {"SETSPR_ISP", Text, 3, Required},        {"SETSPR_RBR", Integer, 6, Required},
            {"SETSPR_DAT", Date, 0, Required},        {"SETSPR_PLZDAT", Date, 0, Nullable},
            {"SETSPR_PLZSAT", Date, 0, Nullable},     {"SETSPR_SER", Text, 4, Nullable},
            {"SETSPR_SIFPAR", Text, 10, Nullable},    {"SETSPR_NAZPAR", Text, 80, Nullable},
            {"SETSPR_SIFPRO", Text, 20, Nullable},    {"SETSPR_NAZPRO", Text, 80, Nullable},
            {"SETSPR_SBRPRO", Text, 80, Nullable},    {"SETSPR_IMEIPRO", Text, 80, Nullable},
            {"SETSPR_SBRPRONEW", Text, 80, Nullable}, {"SETSPR_IMEIPRONEW", Text, 80, Nullable},
            {"SETSPR_GARPRO", SmallInt, 0, Nullable}, {"SETSPR_DODPRO", Memo, 800, Nullable},
            {"SETSPR_KVAPRO", Memo, 800, Nullable},   {"SETSPR_SRN", Text, 20, Nullable},
            {"SETSPR_SIZ", Text, 20, Nullable},       {"SETSPR_STA", SmallInt, 0, Nullable},
            {"SETSPR_USR", Text, 20, Nullable},
        },
        {{"1", "SETSPR_JED+SETSPR_ISP+SETSPR_RBR", true, true}}));
    // The SIFPAR to GARPRO columns have the same types and widths as in SETSPR, so values carry
    // over between the two without being cut. For example, both NAZPAR columns hold 80 characters;
    // widening one alone would break that.
    list.push_back(makeTable(
        "TABLE262", "SETSIZ", kPerYearBook,
        {
            {"AUTOID", Integer, 0, Required},         {"SETSIZ_JED", Text, 4, Required},
            {"SETSIZ_ISP", Text, 3, Required},        {"SETSIZ_RBR", Integer, 6, Required},
            {"SETSIZ_DAT", Date, 0, Required},        {"SETSIZ_SER", Text, 4, Nullable},
            {"SETSIZ_SIFPAR", Text, 10, Nullable},    {"SETSIZ_NAZPAR", Text, 80, Nullable},
            {"SETSIZ_SIFPRO", Text, 20, Nullable},    {"SETSIZ_NAZPRO", Text, 80, Nullable},
            {"SETSIZ_SBRPRO", Text, 80, Nullable},    {"SETSIZ_IMEIPRO", Text, 80, Nullable},
            {"SETSIZ_SBRPRONEW", Text, 80, Nullable}, {"SETSIZ_IMEIPRONEW", Text, 80, Nullable},
            {"SETSIZ_GARPRO", SmallInt, 0, Nullable}, {"SETSIZ_REZPRO", Memo, 800, Nullable},
            {"SETSIZ_SPR", Text, 20, Nullable},       {"SETSIZ_SRN", Text, 20, Nullable},
            {"SETSIZ_STA", SmallInt, 0, Nullable},    {"SETSIZ_USR", Text, 20, Nullable},
        },
        {{"1", "SETSIZ_JED+SETSIZ_ISP+SETSIZ_RBR", true, true}}));
    // Only AUTOID and the three key columns are Required. Even SETZRN_DAT may be null, unlike the
    // date in SETSPR, SETSIZ and SETZPN, so code that sorts or filters by it must allow for null.
    // The numbered SETZRN_TOBRBV columns are 1, 2 and 4: a loop that counts from 1 to 4 would ask
    // for a column that is not there.
    list.push_back(makeTable(
        "TABLE263", "SETZRN", kPerYearBook,
        {
            {"AUTOID", Integer, 0, Required},          {"SETZRN_JED", Text, 4, Required},
            {"SETZRN_ISP", Text, 3, Required},         {"SETZRN_RBR", Integer, 0, Required},
            {"SETZRN_DPR", Date, 0, Nullable},         {"SETZRN_VPR", Date, 0, Nullable},
            {"SETZRN_DAT", Date, 0, Nullable},         {"SETZRN_DATORN", Date, 0, Nullable},
            {"SETZRN_DATZRN", Date, 0, Nullable},      {"SETZRN_PLZDAT", Date, 0, Nullable},
            {"SETZRN_PLZSAT", Date, 0, Nullable},      {"SETZRN_KOM", Text, 4, Nullable},
            {"SETZRN_SER", Text, 4, Nullable},         {"SETZRN_STRPAR", SmallInt, 0, Nullable},
            {"SETZRN_PAR", Text, 10, Nullable},        {"SETZRN_NPAR", Text, 80, Nullable},
            {"SETZRN_OPAR", Text, 80, Nullable},       {"SETZRN_UPAR", Text, 80, Nullable},
            {"SETZRN_DPAR", Text, 3, Nullable},        {"SETZRN_PPAR", Text, 5, Nullable},
            {"SETZRN_MPAR", Text, 40, Nullable},       {"SETZRN_BPAR", Text, 40, Nullable},
            {"SETZRN_TPAR", Text, 40, Nullable},       {"SETZRN_FPAR", Text, 40, Nullable},
            {"SETZRN_EPAR", Text, 40, Nullable},       {"SETZRN_KPAR", Text, 40, Nullable},
            {"SETZRN_BNAR", Text, 50, Nullable},       {"SETZRN_DNAR", Date, 0, Nullable},
            {"SETZRN_SIFPRO", Text, 20, Nullable},     {"SETZRN_NAZPRO", Text, 80, Nullable},
            {"SETZRN_SBRPRO", Text, 80, Nullable},     {"SETZRN_IMEIPRO", Text, 80, Nullable},
            {"SETZRN_SBRPRONEW", Text, 80, Nullable},  {"SETZRN_IMEIPRONEW", Text, 80, Nullable},
            {"SETZRN_SIFVPS", Text, 20, Nullable},     {"SETZRN_KMVPS", Text, 20, Nullable},
            {"SETZRN_GARPRO", SmallInt, 0, Nullable},  {"SETZRN_DODPRO", Memo, 800, Nullable},
            {"SETZRN_KVAPRO", Memo, 800, Nullable},    {"SETZRN_NAPSER", Memo, 800, Nullable},
            {"SETZRN_SBRRNL", Text, 20, Nullable},     {"SETZRN_VSP", Currency, 0, Nullable},
            {"SETZRN_SPR", Text, 20, Nullable},        {"SETZRN_SIZ", Text, 20, Nullable},
            {"SETZRN_RAC", Text, 20, Nullable},        {"SETZRN_NAP", Text, 80, Nullable},
            {"SETZRN_TOBRADA", SmallInt, 0, Nullable}, {"SETZRN_TOBRBV1", SmallInt, 0, Nullable},
            {"SETZRN_TOBRBV2", SmallInt, 0, Nullable}, {"SETZRN_TOBRBV4", SmallInt, 0, Nullable},
            {"SETZRN_NOBR1A", SmallInt, 0, Nullable},  {"SETZRN_NOBR1B", SmallInt, 0, Nullable},
            {"SETZRN_NOBR1C", SmallInt, 0, Nullable},  {"SETZRN_NOBR1D", SmallInt, 0, Nullable},
            {"SETZRN_VPL", Text, 30, Nullable},        {"SETZRN_OPNNZD", Text, 1, Nullable},
            {"SETZRN_STA", SmallInt, 0, Nullable},     {"SETZRN_USR", Text, 20, Nullable},
        },
        {{"1", "SETZRN_JED+SETZRN_ISP+SETZRN_RBR", true, true}}));
    // The index holds the three document columns without SETPRN_POZ, so all lines of a document
    // share one value; with five lines, five rows carry it. SETPRN_POZ may be null and cannot be
    // relied on to identify a line. The series V01 to V10 and A01 to A08 use two digits, so code
    // that builds these names must pad: 1 becomes V01, not V1.
    list.push_back(makeTable(
        "TABLE264", "SETPRN", kPerYearBook,
        {
            {"AUTOID", Integer, 0, Required},        {"SETPRN_JED", Text, 4, Required},
            {"SETPRN_ISP", Text, 3, Required},       {"SETPRN_RBR", Integer, 6, Required},
            {"SETPRN_DAT", Date, 0, Nullable},       {"SETPRN_PAR", Text, 10, Nullable},
            {"SETPRN_XX", SmallInt, 0, Nullable},    {"SETPRN_POZ", Integer, 6, Nullable},
            {"SETPRN_VP", Text, 1, Nullable},        {"SETPRN_ART", Text, 25, Nullable},
            {"SETPRN_NART", Memo, 800, Nullable},    {"SETPRN_KART", Text, 40, Nullable},
            {"SETPRN_JART", Text, 4, Nullable},      {"SETPRN_PART", Single, 0, Nullable},
            {"SETPRN_POR", Text, 3, Nullable},       {"SETPRN_STP", Single, 0, Nullable},
            {"SETPRN_PAK", Single, 0, Nullable},     {"SETPRN_KOL", Single, 0, Nullable},
            {"SETPRN_NC", Currency, 0, Nullable},    {"SETPRN_NV", Currency, 0, Nullable},
            {"SETPRN_PCBP", Currency, 0, Nullable},  {"SETPRN_PVBP", Currency, 0, Nullable},
            {"SETPRN_SR", Single, 0, Nullable},      {"SETPRN_IR", Currency, 0, Nullable},
            {"SETPRN_SSR", Single, 0, Nullable},     {"SETPRN_ISR", Currency, 0, Nullable},
            {"SETPRN_CBP", Currency, 0, Nullable},   {"SETPRN_VBP", Currency, 0, Nullable},
            {"SETPRN_IP", Currency, 0, Nullable},    {"SETPRN_CPN", Currency, 0, Nullable},
            {"SETPRN_VPN", Currency, 0, Nullable},   {"SETPRN_CSP", Currency, 0, Nullable},
            {"SETPRN_VSP", Currency, 0, Nullable},   {"SETPRN_MSR", Single, 0, Nullable},
            {"SETPRN_MPVSP", Currency, 0, Nullable}, {"SETPRN_MPIP", Single, 0, Nullable},
            {"SETPRN_MPVBP", Currency, 0, Nullable}, {"SETPRN_ADD", Memo, 800, Nullable},
            {"SETPRN_V01", Single, 0, Nullable},     {"SETPRN_V02", Single, 0, Nullable},
            {"SETPRN_V03", Single, 0, Nullable},     {"SETPRN_V04", Single, 0, Nullable},
            {"SETPRN_V05", Single, 0, Nullable},     {"SETPRN_V06", Single, 0, Nullable},
            {"SETPRN_V07", Single, 0, Nullable},     {"SETPRN_V08", Single, 0, Nullable},
            {"SETPRN_V09", Single, 0, Nullable},     {"SETPRN_V10", Single, 0, Nullable},
            {"SETPRN_A01", Text, 32, Nullable},      {"SETPRN_A02", Text, 32, Nullable},
            {"SETPRN_A03", Text, 32, Nullable},      {"SETPRN_A04", Text, 32, Nullable},
            {"SETPRN_A05", Text, 32, Nullable},      {"SETPRN_A06", Text, 32, Nullable},
            {"SETPRN_A07", Text, 32, Nullable},      {"SETPRN_A08", Text, 32, Nullable},
            {"SETPRN_USR", Text, 20, Nullable},
        },
        {{"1", "SETPRN_JED+SETPRN_ISP+SETPRN_RBR", false, false}}));
    // The header that belongs with SETPPN below, using the same three leading key columns. Its
    // date is Required, while SETZPN_DOD and SETZPN_DDO may be null, so a period can be left open
    // at either end.
    list.push_back(makeTable("TABLE265", "SETZPN", kPerYearBook,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"SETZPN_JED", Text, 4, Required},
                                 {"SETZPN_ISP", Text, 3, Required},
                                 {"SETZPN_RBR", Integer, 0, Required},
                                 {"SETZPN_DAT", Date, 0, Required},
                                 {"SETZPN_SER", Text, 4, Nullable},
                                 {"SETZPN_DOD", Date, 0, Nullable},
                                 {"SETZPN_DDO", Date, 0, Nullable},
                                 {"SETZPN_STA", SmallInt, 0, Nullable},
                                 {"SETZPN_USR", Text, 20, Nullable},
                             },
                             {{"1", "SETZPN_JED+SETZPN_ISP+SETZPN_RBR", true, true}}));
    // The index adds SETPPN_POZ and then AUTOID to the document columns. Two lines that agree in
    // the first four columns, say with AUTOID 10 and 11, still have different index values and a
    // stable order. SETPPN_DAN and SETPPN_DDN are Required, so a line cannot be stored before both
    // dates are known.
    list.push_back(
        makeTable("TABLE266", "SETPPN", kPerYearBook,
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"SETPPN_JED", Text, 4, Required},
                      {"SETPPN_ISP", Text, 3, Required},
                      {"SETPPN_RBR", Integer, 0, Required},
                      {"SETPPN_POZ", Integer, 0, Required},
                      {"SETPPN_RBN", Integer, 0, Nullable},
                      {"SETPPN_DAN", Date, 0, Required},
                      {"SETPPN_STN", Text, 40, Nullable},
                      {"SETPPN_DDN", Date, 0, Required},
                      {"SETPPN_STA", SmallInt, 0, Nullable},
                      {"SETPPN_USR", Text, 20, Nullable},
                  },
                  {{"1", "SETPPN_JED+SETPPN_ISP+SETPPN_RBR+SETPPN_POZ+AUTOID", false, false}}));
}

} // namespace

// Returns 19 definitions: four books, five code lists, four attachment tables and six document
// tables. The helpers only append, so the order of the calls decides the order of the result and
// nothing else. It does not follow the table numbers: TABLE207 comes first and TABLE151 fifth.
std::vector<TableDefinition> craftBookAndServiceTableDefinitions()
{
    std::vector<TableDefinition> list;
    appendCraftBooks(list);
    appendServiceCodeLists(list);
    appendWorkOrderAttachments(list);
    appendServiceDocuments(list);
    return list;
}

// The complete set for the family modules. Definitions are joined without any check for
// duplicates, so a table number used in two parts would appear twice in the result. Each builder
// must keep to numbers of its own.
std::vector<TableDefinition> familyModuleTableDefinitions()
{
    // Starting from this result puts the 19 tables of this file at the front and saves copying
    // them.
    std::vector<TableDefinition> list = craftBookAndServiceTableDefinitions();
    // The braces hold function pointers, which must all have the same type for the loop to
    // compile; a builder with parameters would not fit. Each is called once, in the order written.
    // The vector from part() lives until its inner loop ends, so its elements can be moved out
    // instead of copying their names and field lists. An empty part adds nothing. A new builder
    // has to be named here for its tables to be included.
    for (auto *part : {&scaleAndDepositTableDefinitions, &productionAndSiteTableDefinitions,
                       &officeMillingAndMedicineTableDefinitions, &eDocumentTableDefinitions,
                       &intrastatTableDefinitions})
        for (auto &def : part())
            list.push_back(std::move(def));
    return list;
}

} // namespace zorvu::schema
