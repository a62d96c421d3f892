/*
 * Builds the table definitions for work orders and construction sites, eight tables in one list.
 * Column groups that several tables share are kept once without a prefix, and each table adds its
 * own prefix as it copies them, so a change to a shared group reaches every table built from it.
 * Columns are gathered first, then handed to makeTable together with the table's shape and an
 * index whose text names the finished, prefixed columns. The two append functions only add to the
 * caller's list and share no changing state, so their sequence decides nothing but the order of
 * the result.
 */
#include "familymoduletables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// An article line as the production and construction-site lines keep it: the article, its
// tax, the quantity and the prices and values.
const std::vector<FieldEntry> &articleLineFields()
{
    // Built on the first call and then kept, so callers can hold the reference. The names are
    // bare: ART becomes PRZPRNLS_ART in one table and GRPRNLM_ART in another. Adding, removing or
    // resizing an entry here alters PRZPRNLS, PRZPRNLP, GRPRNLM and GRPRNLP together.
    static const std::vector<FieldEntry> fields = {
        {"ART", Text, 25, Nullable},    {"NART", Text, 250, Nullable},
        {"JART", Text, 4, Nullable},    {"TART", Text, 1, Nullable},
        {"POR", Text, 3, Nullable},     {"STP", Single, 0, Nullable},
        {"KOL", Single, 0, Nullable},   {"NC", Currency, 0, Nullable},
        {"NV", Currency, 0, Nullable},  {"CBP", Currency, 0, Nullable},
        {"VBP", Currency, 0, Nullable}, {"CPN", Currency, 0, Nullable},
        {"VPN", Currency, 0, Nullable}, {"CSP", Currency, 0, Nullable},
        {"VSP", Currency, 0, Nullable},
    };
    return fields;
}

// What the item and component lines of a work order have first: its key, the date, the
// transaction identifier and the position.
const std::vector<FieldEntry> &productionLineKeyFields()
{
    // JED, ISP and RBR have the same types and sizes as the key columns of PRZZRNL, which lets a
    // line be matched to its work order; change them in both places. DAT, TRID and POZ may be
    // empty, even though POZ, and for components TRID, take part in the index.
    static const std::vector<FieldEntry> fields = {
        {"JED", Text, 4, Required}, {"ISP", Text, 3, Required},   {"RBR", Single, 6, Required},
        {"DAT", Date, 0, Nullable}, {"TRID", Text, 40, Nullable}, {"POZ", Single, 6, Nullable},
    };
    return fields;
}

// A failed creation of a work-order table is told to the user.
constexpr TableShape kProductionTable{.nameRule = TableNameRule::PerYear,
                                      .creation = TableCreation::WithMessage};

void appendProductionTables(std::vector<TableDefinition> &list)
{
    // The work order itself, identified by JED, ISP and RBR together. The I_ and U_ groups repeat
    // that three-part shape but are nullable, so a row can leave either empty. Their RBR is
    // Integer while the row's own is Single, which matters when the two are compared.
    list.push_back(makeTable("TABLE861", "PRZZRNL", kProductionTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"PRZZRNL_JED", Text, 4, Required},
                                 {"PRZZRNL_ISP", Text, 3, Required},
                                 {"PRZZRNL_RBR", Single, 6, Required},
                                 {"PRZZRNL_DATOTV", Date, 0, Nullable},
                                 {"PRZZRNL_TIMEOTV", Text, 8, Nullable},
                                 {"PRZZRNL_DATZAT", Date, 0, Nullable},
                                 {"PRZZRNL_TIMEZAT", Text, 8, Nullable},
                                 {"PRZZRNL_TXT", Memo, 800, Nullable},
                                 {"PRZZRNL_I_JED", Text, 4, Nullable},
                                 {"PRZZRNL_I_ISP", Text, 3, Nullable},
                                 {"PRZZRNL_I_RBR", Integer, 6, Nullable},
                                 {"PRZZRNL_U_JED", Text, 4, Nullable},
                                 {"PRZZRNL_U_ISP", Text, 3, Nullable},
                                 {"PRZZRNL_U_RBR", Integer, 6, Nullable},
                                 {"PRZZRNL_TIP", SmallInt, 0, Nullable},
                                 {"PRZZRNL_STA", SmallInt, 0, Nullable},
                                 {"PRZZRNL_USR", Text, 20, Nullable},
                             },
                             {{"1", "PRZZRNL_JED+PRZZRNL_ISP+PRZZRNL_RBR", true, true}}));

    // AUTOID is put in directly because appendRepeated would give it the table's prefix, and the
    // column has the same bare name in every table here.
    std::vector<FieldEntry> items = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(items, productionLineKeyFields(), {"PRZPRNLS_"});
    appendRepeated(items, articleLineFields(), {"PRZPRNLS_"});
    // These four have the types and sizes of ART, NART, JART and TART, so a value that fits one of
    // those also fits its counterpart here.
    append(items, {
                      {"PRZPRNLS_NOR", Text, 25, Nullable},
                      {"PRZPRNLS_NNOR", Text, 250, Nullable},
                      {"PRZPRNLS_JNOR", Text, 4, Nullable},
                      {"PRZPRNLS_TNOR", Text, 1, Nullable},
                  });
    // The columns are moved into the definition, so everything must be appended before this call
    // and items must not be read after it. The index extends the work order's key by the position.
    list.push_back(
        makeTable("TABLE862", "PRZPRNLS", kProductionTable, std::move(items),
                  {{"1", "PRZPRNLS_JED+PRZPRNLS_ISP+PRZPRNLS_RBR+PRZPRNLS_POZ", false, false}}));

    std::vector<FieldEntry> components = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(components, productionLineKeyFields(), {"PRZPRNLP_"});
    appendRepeated(components, articleLineFields(), {"PRZPRNLP_"});
    // This call takes the whole name stem, prefix included, unlike the calls above. The numbers
    // follow the A directly, so these names cannot collide with PRZPRNLP_ART.
    appendNumbered(components, "PRZPRNLP_A", 8, 2, Text, 32);
    append(components, {
                           {"PRZPRNLP_NOR", Text, 25, Nullable},
                           {"PRZPRNLP_KNOR", Single, 0, Nullable},
                       });
    // TRID stands before POZ in the index, so components are ordered by transaction first:
    // positions 1 and 2 of one transaction come before position 1 of the next.
    list.push_back(
        makeTable("TABLE863", "PRZPRNLP", kProductionTable, std::move(components),
                  {{"1", "PRZPRNLP_JED+PRZPRNLP_ISP+PRZPRNLP_RBR+PRZPRNLP_TRID+PRZPRNLP_POZ", false,
                    false}}));
}

// Material and returns share one layout: an article line of a work order with the documents
// it came by.
std::vector<FieldEntry> siteGoodsLineFields(const char *prefix)
{
    // The result has 23 columns: AUTOID, two leading ones, the fifteen of the article line and
    // five closing ones. The prefix must bring its own underscore, as in GRPRNLM_, because it is
    // joined to the bare names as it stands and the indexes spell out the joined form.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(fields,
                   {
                       {"RNL", Text, 20, Required},
                       {"DAT", Date, 0, Nullable},
                   },
                   {prefix});
    appendRepeated(fields, articleLineFields(), {prefix});
    appendRepeated(fields,
                   {
                       {"OTP", Text, 20, Nullable},
                       {"RAC", Text, 20, Nullable},
                       {"PIS", Text, 20, Nullable},
                       {"STA", SmallInt, 0, Nullable},
                       {"USR", Text, 20, Nullable},
                   },
                   {prefix});
    return fields;
}

// A site's lines are many per work order and day; the row number ends the key.
constexpr TableShape kSiteLineTable{.nameRule = TableNameRule::FixedUnlessGiven,
                                    .creation = TableCreation::CheckedAgain};

void appendSiteTables(std::vector<TableDefinition> &list)
{
    // Only the creation rule is set here, so the name rule stays at the default of TableShape,
    // unlike in the line tables below. SIF is required text of 20 characters, as is RNL in those
    // tables; keep the widths equal so that a code accepted here also fits there.
    list.push_back(makeTable(
        "TABLE821", "GRZRNL", {.creation = TableCreation::WithMessage},
        {
            {"AUTOID", Integer, 0, Required},        {"GRZRNL_SIF", Text, 20, Required},
            {"GRZRNL_NAZ", Text, 80, Nullable},      {"GRZRNL_DATOTV", Date, 0, Nullable},
            {"GRZRNL_DATZAT", Date, 0, Nullable},    {"GRZRNL_PAR", Text, 10, Nullable},
            {"GRZRNL_NPAR", Text, 80, Nullable},     {"GRZRNL_MJRAD", Text, 250, Nullable},
            {"GRZRNL_UVRAD", Currency, 0, Nullable}, {"GRZRNL_UVMAT", Currency, 0, Nullable},
            {"GRZRNL_USRAD", Currency, 0, Nullable}, {"GRZRNL_UVOTR", Currency, 0, Nullable},
            {"GRZRNL_PVSR", Currency, 0, Nullable},  {"GRZRNL_TXT", Memo, 800, Nullable},
            {"GRZRNL_OTP", Memo, 255, Nullable},     {"GRZRNL_RAC", Memo, 255, Nullable},
            {"GRZRNL_PIS", Memo, 255, Nullable},     {"GRZRNL_AKT", SmallInt, 0, Nullable},
            {"GRZRNL_STA", SmallInt, 0, Nullable},   {"GRZRNL_USR", Text, 20, Nullable},
        },
        {{"1", "GRZRNL_SIF", true, true}}));
    list.push_back(makeTable("TABLE822", "GRPRNLM", kSiteLineTable, siteGoodsLineFields("GRPRNLM_"),
                             {{"1", "GRPRNLM_RNL+GRPRNLM_DAT+AUTOID", false, false}}));
    // This table and GRPRNLO list their columns in full, so changes to the shared article columns
    // do not touch them. They still need RNL, DAT and AUTOID under exactly these names for the
    // index.
    list.push_back(makeTable("TABLE823", "GRPRNLR", kSiteLineTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GRPRNLR_RNL", Text, 20, Required},
                                 {"GRPRNLR_DAT", Date, 0, Nullable},
                                 {"GRPRNLR_DJE", Integer, 0, Nullable},
                                 {"GRPRNLR_NDJE", Text, 80, Nullable},
                                 {"GRPRNLR_OD", Date, 8, Nullable},
                                 {"GRPRNLR_DO", Date, 8, Nullable},
                                 {"GRPRNLR_SAT", Single, 0, Nullable},
                                 {"GRPRNLR_CIJ", Currency, 8, Nullable},
                                 {"GRPRNLR_IZN", Currency, 8, Nullable},
                                 {"GRPRNLR_TXT", Text, 250, Nullable},
                                 {"GRPRNLR_STA", SmallInt, 0, Nullable},
                                 {"GRPRNLR_USR", Text, 20, Nullable},
                             },
                             {{"1", "GRPRNLR_RNL+GRPRNLR_DAT+AUTOID", false, false}}));
    list.push_back(makeTable("TABLE824", "GRPRNLO", kSiteLineTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GRPRNLO_RNL", Text, 20, Required},
                                 {"GRPRNLO_DAT", Date, 0, Nullable},
                                 {"GRPRNLO_TXT", Text, 250, Nullable},
                                 {"GRPRNLO_IZN", Currency, 8, Nullable},
                                 {"GRPRNLO_STA", SmallInt, 0, Nullable},
                                 {"GRPRNLO_USR", Text, 20, Nullable},
                             },
                             {{"1", "GRPRNLO_RNL+GRPRNLO_DAT+AUTOID", false, false}}));
    list.push_back(makeTable("TABLE825", "GRPRNLP", kSiteLineTable, siteGoodsLineFields("GRPRNLP_"),
                             {{"1", "GRPRNLP_RNL+GRPRNLP_DAT+AUTOID", false, false}}));
}

} // namespace

// Each call builds a new list that belongs to the caller. TABLE861 to TABLE863 come first, then
// TABLE821 to TABLE825, so the order is not by table number.
std::vector<TableDefinition> productionAndSiteTableDefinitions()
{
    std::vector<TableDefinition> list;
    appendProductionTables(list);
    appendSiteTables(list);
    return list;
}

} // namespace zorvu::schema
