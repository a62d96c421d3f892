/*
 * Describes the tables of the travel-order and cash-desk modules as data: columns, index, naming
 * rule, way of creation and, for two of them, a seed. travelTableDefinitions() builds the list,
 * and table() turns each entry into a TableDefinition with the settings they share. The travel
 * order is too wide to write out, so travelOrderFields() puts it together from a header, three
 * repeated groups that appendPrefixed() expands, and totals. Nothing here touches a database; the
 * result is a plain list for the caller.
 */
#include "traveltables.h"

#include "definitionbuilder.h"

#include "sy_table_init.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds what the definitions have in common, so that an entry states just what differs. A table
// made here has exactly one index and the same gate as the others. The creation mode and the seed
// are separate arguments and are not checked against each other: the two entries that name a seed
// also pass SeededAfterCheck, and a new seeded table has to keep the two in step itself.
TableDefinition table(const char *code, const char *base, TableNameRule rule,
                      TableCreation creation, std::vector<FieldEntry> fields, IndexEntry index,
                      const char *seed = nullptr)
{
    TableDefinition def;
    def.code = QString::fromLatin1(code);
    // Derived from def.code, so the code has to be set first; the other way round the procedure
    // name would be made from an empty string.
    def.procedure = tableProcedureName(def.code);
    def.baseName = QString::fromLatin1(base);
    def.nameRule = rule;
    def.gate = TableGate::CheckTableExist;
    def.creation = creation;
    // The vector came in by value and is not used again, so it is moved; the travel order's long
    // field list is not copied once more here.
    def.fields = std::move(fields);
    def.indexes = {index};
    // Without a seed the member keeps its default. The test also keeps a null pointer from
    // becoming an empty name handed to seedHook. The names used are the ones travelSeeds() lists,
    // "SeedCountries" and "SeedCurrencies", and they have to stay equal to them.
    if (seed)
        def.seed = seedHook(QString::fromLatin1(seed));
    return def;
}

// Fields of a repeated group: one description, the prefix of each repetition before it.
void appendPrefixed(std::vector<FieldEntry> &fields, const std::vector<FieldEntry> &group,
                    const QList<QByteArray> &prefixes)
{
    // The outer loop runs over the prefixes, so a whole block is finished before the next begins:
    // with "PNAL_PT1" and "PNAL_PT2" the result is PNAL_PT1RO, PNAL_PT1RD and so on, then
    // PNAL_PT2RO. Type, size and attributes are copied unchanged; just the name is new, and it
    // passes through madeName because the joined text is a temporary. The group must not be the
    // same vector as fields, since push_back may move the storage being walked. An empty group or
    // prefix list adds nothing.
    for (const auto &prefix : prefixes)
        for (const auto &f : group)
            fields.push_back({madeName(prefix + f.name), f.type, f.size, f.attributes});
}

// The travel order: header, seven per-diem blocks (PNAL_DN, PNAL_DN2 ... PNAL_DN7), seven
// transport rows (PNAL_PT1 ... PNAL_PT7), six other-cost rows (PNAL_OT1 ... PNAL_OT6),
// totals. The number and its one-character addition are the key; both are required, since
// neither engine keeps a key with a null part.
std::vector<FieldEntry> travelOrderFields()
{
    // These 22 columns occur once per order. PNAL_RBR and PNAL_RBRADD together tell orders apart,
    // so number 12 with addition A and number 12 with addition B are two orders. An order with no
    // addition of its own still has to store a value there. The vector is not const because the
    // groups and totals are appended to it.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},        {"PNAL_RBR", Integer, 0, Required},
        {"PNAL_RBRADD", Text, 1, Required},      {"PNAL_MJE", Text, 20, Nullable},
        {"PNAL_DAT", DateField, 0, Nullable},    {"PNAL_DATOBR", DateField, 0, Nullable},
        {"PNAL_DATISP", DateField, 0, Nullable}, {"PNAL_ZAP", Integer, 0, Nullable},
        {"PNAL_REL", Text, 80, Nullable},        {"PNAL_UDA", Single, 0, Nullable},
        {"PNAL_ZAD", Text, 250, Nullable},       {"PNAL_DOD", DateField, 0, Nullable},
        {"PNAL_DODDO", Single, 0, Nullable},     {"PNAL_DDO", DateField, 0, Nullable},
        {"PNAL_TERET", Text, 40, Nullable},      {"PNAL_VPS", Text, 80, Nullable},
        {"PNAL_PKMPS", Double, 0, Nullable},     {"PNAL_ZKMPS", Double, 0, Nullable},
        {"PNAL_LKMPS", Double, 0, Nullable},     {"PNAL_VDN", Currency, 0, Nullable},
        {"PNAL_VCG", Currency, 0, Nullable},     {"PNAL_PJM", Currency, 0, Nullable},
    };
    // One per-diem block of 15 columns, named by their endings alone. They become real names only
    // with a prefix, so DOD turns into PNAL_DNDOD in the first block and PNAL_DN2DOD in the
    // second, both apart from the header's PNAL_DOD. VAL has three characters, the width of the
    // currency key DVAL_OZN, and TEC is a Single like the rates in DVAL.
    const std::vector<FieldEntry> perDiem = {
        {"ZOB", Text, 3, Nullable},          {"DOD", DateField, 0, Nullable},
        {"VOD", DateField, 0, Nullable},     {"DDO", DateField, 0, Nullable},
        {"VDO", DateField, 0, Nullable},     {"BRS", Single, 0, Nullable},
        {"UBS", Single, 0, Nullable},        {"PBS", Single, 0, Nullable},
        {"BRD", Single, 0, Nullable},        {"VDN", Currency, 0, Nullable},
        {"VAL", Text, 3, Nullable},          {"TEC", Single, 0, Nullable},
        {"IZD", Currency, 0, Nullable},      {"JOPPD_OZNNPR", Text, 2, Nullable},
        {"JOPPD_OZNNIO", Text, 1, Nullable},
    };
    // One transport row of 8 columns. Unlike the other two groups it has no VAL and TEC, so a
    // transport row has no place for a currency code or rate of its own. The two JOPPD columns are
    // repeated in all three groups with the same sizes; a change to them has to be made in each
    // group.
    const std::vector<FieldEntry> transport = {
        {"RO", Text, 80, Nullable},          {"RD", Text, 80, Nullable},
        {"RN", Text, 80, Nullable},          {"VP", Text, 20, Nullable},
        {"RA", Single, 0, Nullable},         {"IZ", Currency, 0, Nullable},
        {"JOPPD_OZNNPR", Text, 2, Nullable}, {"JOPPD_OZNNIO", Text, 1, Nullable},
    };
    // One other-cost row, also 8 columns. It has two amounts, IZV and IZ, with VAL and TEC between
    // them, and their names differ by one letter: in the first row they become PNAL_OT1IZV and
    // PNAL_OT1IZ. NEISP exists in this group alone.
    const std::vector<FieldEntry> otherCost = {
        {"OT", Text, 80, Nullable},          {"IZV", Currency, 0, Nullable},
        {"VAL", Text, 3, Nullable},          {"TEC", Single, 0, Nullable},
        {"IZ", Currency, 0, Nullable},       {"JOPPD_OZNNPR", Text, 2, Nullable},
        {"JOPPD_OZNNIO", Text, 1, Nullable}, {"NEISP", SmallInt, 0, Nullable},
    };
    // The first prefix has no digit, so code that builds these names from a block number needs a
    // special case for block 1: PNAL_DNIZD, then PNAL_DN2IZD. Seven blocks of 15 fields give 105
    // columns, the largest part of the table, and one more block would add another 15.
    appendPrefixed(
        fields, perDiem,
        {"PNAL_DN", "PNAL_DN2", "PNAL_DN3", "PNAL_DN4", "PNAL_DN5", "PNAL_DN6", "PNAL_DN7"});
    // Here the numbering starts at 1 in the name itself, unlike the per-diem blocks. Seven rows of
    // 8 fields give 56 columns.
    appendPrefixed(
        fields, transport,
        {"PNAL_PT1", "PNAL_PT2", "PNAL_PT3", "PNAL_PT4", "PNAL_PT5", "PNAL_PT6", "PNAL_PT7"});
    // There are six of these rows, not seven, so a loop over all groups cannot share one upper
    // bound. They add 48 columns.
    appendPrefixed(fields, otherCost,
                   {"PNAL_OT1", "PNAL_OT2", "PNAL_OT3", "PNAL_OT4", "PNAL_OT5", "PNAL_OT6"});
    // The totals begin with the same letters as the groups. PNAL_DNUKIZ in particular starts with
    // PNAL_DN, the bare prefix of the first per-diem block, so a per-diem field ending called UKIZ
    // would produce the same column name twice. PNAL_PTUKIZ and PNAL_OTUKIZ cannot clash this way,
    // because those prefixes end in a digit.
    const std::vector<FieldEntry> totals = {
        {"PNAL_UPT", Currency, 0, Nullable},    {"PNAL_UZI", Currency, 0, Nullable},
        {"PNAL_IZV", Memo, 800, Nullable},      {"PNAL_ZEM", Text, 3, Nullable},
        {"PNAL_ZAPIIP", Text, 40, Nullable},    {"PNAL_DNUKIZ", Currency, 0, Nullable},
        {"PNAL_PTUKIZ", Currency, 0, Nullable}, {"PNAL_OTUKIZ", Currency, 0, Nullable},
        {"PNAL_COLOR", Integer, 0, Nullable},   {"PNAL_BLA", Text, 80, Nullable},
        {"PNAL_NAP", Text, 255, Nullable},      {"PNAL_STA", SmallInt, 0, Nullable},
        {"PNAL_USR", Text, 20, Nullable},
    };
    // Appended last, so the totals follow the repeated groups in the field list, just as the
    // header comes before them.
    fields.insert(fields.end(), totals.begin(), totals.end());
    // The full list has 244 fields: 22 in the header, 105 per-diem, 56 transport, 48 other costs
    // and 13 totals. Adding a single field to a group widens the table by seven columns, or by six
    // for the other costs.
    return fields;
}

} // namespace

// Orders, trips, locco drives and cash-desk slips are PerYear; the code lists are Fixed. Where one
// row must be found by its code, the index has both flags true and its fields are Required. Trips,
// drives and rates by date have both flags false, and there an indexed field may be Nullable, as
// PNEP_ZAP and DVTL_DAT are. A new key should follow the same pairing. Slips need three fields in
// their key because receipts and payments are told apart by PFBL_X: receipt 5 and payment slip 5
// of one desk are different rows.
std::vector<TableDefinition> travelTableDefinitions()
{
    using enum TableNameRule;
    using enum TableCreation;
    // Travel orders are made from trips, so an order's columns must hold what a trip's can. They
    // do now: PNEP_REL has 40 characters against 80 in PNAL_REL, PNEP_ZAD 120 against 250,
    // PNEP_VPS 20 against 80 and PNEP_NAP 120 against 255, while the kilometre readings go from
    // Integer to Double. A trip has room for one per-diem period and two other costs, with the
    // same endings as in the order, such as PNEP_DNDOD and PNAL_DNDOD. Widening a trip column
    // means checking its partner in travelOrderFields().
    std::vector<TableDefinition> list;

    // Travel orders of a year, one wide row per order.
    list.push_back(table("TABLE220", "PNAL", PerYear, Plain, travelOrderFields(),
                         {"1", "PNAL_RBR+PNAL_RBRADD", true, true}));

    // Trips of a year, from which travel orders are made.
    list.push_back(
        table("TABLE257", "PNEP", PerYear, Plain,
              {
                  {"AUTOID", Integer, 0, Required},       {"PNEP_ZAP", Integer, 0, Nullable},
                  {"PNEP_DAT", DateField, 0, Required},   {"PNEP_REL", Text, 40, Nullable},
                  {"PNEP_UDA", Integer, 0, Nullable},     {"PNEP_ZAD", Text, 120, Nullable},
                  {"PNEP_VPS", Text, 20, Nullable},       {"PNEP_PKMPS", Integer, 0, Nullable},
                  {"PNEP_ZKMPS", Integer, 0, Nullable},   {"PNEP_LKMPS", Integer, 0, Nullable},
                  {"PNEP_VDN", Currency, 8, Nullable},    {"PNEP_VCG", Currency, 8, Nullable},
                  {"PNEP_DNDOD", DateField, 0, Nullable}, {"PNEP_DNVOD", DateField, 0, Nullable},
                  {"PNEP_DNDDO", DateField, 0, Nullable}, {"PNEP_DNVDO", DateField, 0, Nullable},
                  {"PNEP_OT1OT", Text, 20, Nullable},     {"PNEP_OT1IZ", Currency, 8, Nullable},
                  {"PNEP_OT2OT", Text, 20, Nullable},     {"PNEP_OT2IZ", Currency, 8, Nullable},
                  {"PNEP_NAP", Text, 120, Nullable},      {"PNEP_AKT", SmallInt, 0, Nullable},
                  {"PNEP_USR", Text, 20, Nullable},
              },
              {"1", "PNEP_ZAP+PNEP_DAT", false, false}));

    // Locco drives of a year.
    list.push_back(table("TABLE224", "LOCC", PerYear, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"LOCC_ZAP", Integer, 0, Nullable},
                             {"LOCC_VPS", Text, 80, Nullable},
                             {"LOCC_DAT", DateField, 0, Nullable},
                             {"LOCC_REL", Text, 80, Nullable},
                             {"LOCC_VOD", DateField, 0, Nullable},
                             {"LOCC_VDO", DateField, 0, Nullable},
                             {"LOCC_BRS", Single, 0, Nullable},
                             {"LOCC_PKM", Single, 0, Nullable},
                             {"LOCC_ZKM", Single, 0, Nullable},
                             {"LOCC_UKM", Single, 0, Nullable},
                             {"LOCC_VCG", Currency, 0, Nullable},
                             {"LOCC_IZN", Currency, 0, Nullable},
                             {"LOCC_NAP", Text, 80, Nullable},
                             {"LOCC_STA", SmallInt, 0, Nullable},
                             {"LOCC_USR", Text, 20, Nullable},
                         },
                         {"1", "LOCC_ZAP+LOCC_VPS+LOCC_DAT", false, false}));

    // Cash-desk slips of a year: receipts (1), payment slips (2), opening balances (3).
    list.push_back(table("TABLE221", "PFBL", PerYear, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"PFBL_X", Integer, 0, Required},
                             {"PFBL_FBL", Text, 3, Required},
                             {"PFBL_RBR", Integer, 0, Required},
                             {"PFBL_DAT", DateField, 0, Required},
                             {"PFBL_VUI", Text, 3, Required},
                             {"PFBL_KON", Text, 8, Required},
                             {"PFBL_ANS", Text, 10, Nullable},
                             {"PFBL_RAC", Text, 20, Nullable},
                             {"PFBL_JED", Text, 10, Nullable},
                             {"PFBL_TKO", Text, 80, Nullable},
                             {"PFBL_ZA", Text, 80, Nullable},
                             {"PFBL_IZN", Currency, 8, Nullable},
                             {"PFBL_TRG", Text, 20, Nullable},
                             {"PFBL_FIN", Text, 20, Nullable},
                             {"PFBL_PNAL", Text, 20, Nullable},
                             {"PFBL_STA", SmallInt, 0, Nullable},
                             {"PFBL_USR", Text, 20, Nullable},
                         },
                         {"1", "PFBL_X+PFBL_FBL+PFBL_RBR", true, true}));

    // Cash desks.
    list.push_back(table("TABLE114", "DFBL", Fixed, Plain,
                         {
                             {"DFBL_SIF", Text, 3, Required},
                             {"DFBL_NAZ", Text, 30, Nullable},
                             {"DFBL_FOR", SmallInt, 0, Nullable},
                             {"DFBL_VAL", Text, 3, Nullable},
                             {"DFBL_KON", Text, 8, Nullable},
                             {"DFBL_AKT", SmallInt, 0, Nullable},
                             {"DFBL_USR", Text, 20, Nullable},
                         },
                         {"1", "DFBL_SIF", true, true}));

    // Kinds of cash receipts and payments.
    list.push_back(table("TABLE169", "DVUI", Fixed, WithMessage,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DVUI_SIF", Text, 3, Required},
                             {"DVUI_NAZ", Text, 40, Nullable},
                             {"DVUI_KON", Text, 8, Nullable},
                             {"DVUI_AKT", SmallInt, 0, Nullable},
                             {"DVUI_USR", Text, 20, Nullable},
                         },
                         {"1", "DVUI_SIF", true, true}));

    // Countries with their per-diem amount. The letter code is the key and so required.
    list.push_back(table("TABLE107", "DZEM", Fixed, SeededAfterCheck,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DZEM_OZN", Text, 3, Required},
                             {"DZEM_SIF", Text, 3, Nullable},
                             {"DZEM_OZ3", Text, 3, Nullable},
                             {"DZEM_NAZ", Text, 20, Nullable},
                             {"DZEM_VAL", Text, 3, Nullable},
                             {"DZEM_DOM", SmallInt, 0, Nullable},
                             {"DZEM_EUR", SmallInt, 0, Nullable},
                             {"DZEM_VDN", Currency, 0, Nullable},
                             {"DZEM_USR", Text, 20, Nullable},
                         },
                         {"1", "DZEM_OZN", true, true}, "SeedCountries"));

    // Currencies with the rates of the last rate list taken over.
    list.push_back(table("TABLE108", "DVAL", Fixed, SeededAfterCheck,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DVAL_OZN", Text, 3, Required},
                             {"DVAL_SIF", Text, 3, Nullable},
                             {"DVAL_NAZ", Text, 20, Nullable},
                             {"DVAL_JED", Integer, 0, Nullable},
                             {"DVAL_DOM", SmallInt, 0, Nullable},
                             {"DVAL_TEC", Single, 0, Nullable},
                             {"DVAL_KTEC", Single, 0, Nullable},
                             {"DVAL_STEC", Single, 0, Nullable},
                             {"DVAL_PTEC", Single, 0, Nullable},
                             {"DVAL_DAT", Text, 8, Nullable},
                             {"DVAL_USR", Text, 20, Nullable},
                         },
                         {"1", "DVAL_OZN", true, true}, "SeedCurrencies"));

    // Exchange rates by date.
    list.push_back(table("TABLE144", "DVTL", Fixed, CheckedAgain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DVTL_OZN", Text, 3, Required},
                             {"DVTL_DAT", DateField, 0, Nullable},
                             {"DVTL_TEC", Single, 0, Nullable},
                             {"DVTL_USR", Text, 20, Nullable},
                         },
                         {"1", "DVTL_OZN+DVTL_DAT", false, false}));

    // Routes.
    list.push_back(table("TABLE109", "DREL", Fixed, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DREL_SIF", Text, 40, Required},
                             {"DREL_OD", Text, 40, Nullable},
                             {"DREL_DO", Text, 40, Nullable},
                             {"DREL_NAZ", Text, 120, Nullable},
                             {"DREL_ZEM", Text, 3, Nullable},
                             {"DREL_UDA", Single, 0, Nullable},
                             {"DREL_STA", SmallInt, 0, Nullable},
                             {"DREL_USR", Text, 20, Nullable},
                         },
                         {"1", "DREL_SIF", true, true}));

    // Employees who travel.
    list.push_back(table("TABLE110", "DZAP", Fixed, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DZAP_MB", Integer, 0, Required},
                             {"DZAP_IME", Text, 15, Nullable},
                             {"DZAP_PRE", Text, 15, Nullable},
                             {"DZAP_MPR", Text, 40, Nullable},
                             {"DZAP_ZAN", Text, 40, Nullable},
                             {"DZAP_RMJ", Text, 40, Nullable},
                             {"DZAP_TEL", Text, 40, Nullable},
                             {"DZAP_EMA", Text, 40, Nullable},
                             {"DZAP_OIB", Text, 20, Nullable},
                             {"DZAP_OPCPRE", Text, 3, Nullable},
                             {"DZAP_OPCRAD", Text, 3, Nullable},
                             {"DZAP_USR", Text, 20, Nullable},
                         },
                         {"1", "DZAP_MB", true, true}));

    // Vehicles and their owners.
    list.push_back(table("TABLE118", "DVPS", Fixed, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DVPS_SIF", Text, 20, Required},
                             {"DVPS_NAZ", Text, 40, Nullable},
                             {"DVPS_MOD", Text, 40, Nullable},
                             {"DVPS_REG", Text, 40, Nullable},
                             {"DVPS_SBR", Text, 40, Nullable},
                             {"DVPS_GOD", Text, 40, Nullable},
                             {"DVPS_KW", Text, 40, Nullable},
                             {"DVPS_CM3", Text, 40, Nullable},
                             {"DVPS_PAR", Text, 10, Nullable},
                             {"DVPS_NPAR", Text, 80, Nullable},
                             {"DVPS_NAP", Text, 40, Nullable},
                             {"DVPS_USR", Text, 20, Nullable},
                         },
                         {"1", "DVPS_SIF", true, true}));

    // Standard texts.
    list.push_back(table("TABLE126", "DTXT", Fixed, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DTXT_SIF", Text, 10, Required},
                             {"DTXT_NAZ", Text, 40, Nullable},
                             {"DTXT_MTXT", Memo, 800, Nullable},
                             {"DTXT_AKT", SmallInt, 0, Nullable},
                             {"DTXT_USR", Text, 20, Nullable},
                         },
                         {"1", "DTXT_SIF", true, true}));

    // Interest rates by the date from which they apply.
    list.push_back(table("TABLE120", "DKST", Fixed, Plain,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DKST_DAT", DateField, 0, Required},
                             {"DKST_ST1", Single, 0, Nullable},
                             {"DKST_USR", Text, 20, Nullable},
                         },
                         {"1", "DKST_DAT", true, true}));

    // Work orders that a travel order can be charged to.
    list.push_back(table("TABLE168", "DRNL", Fixed, WithMessage,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DRNL_SIF", Text, 20, Required},
                             {"DRNL_NAZ", Text, 80, Nullable},
                             {"DRNL_DATOTV", DateField, 0, Nullable},
                             {"DRNL_DATZAT", DateField, 0, Nullable},
                             {"DRNL_TXT", Memo, 800, Nullable},
                             {"DRNL_AKT", SmallInt, 0, Nullable},
                             {"DRNL_STA", SmallInt, 0, Nullable},
                             {"DRNL_USR", Text, 20, Nullable},
                         },
                         {"1", "DRNL_SIF", true, true}));

    // The list is built anew on each call and belongs to the caller. The seeds depend on two of
    // its entries: the built-in rows of DZEM and DVAL are written by column name, so renaming a
    // column there means changing AddCountryRow or AddCurrencyRow too. Their widths are limits for
    // the built-in data as well. Names may have 20 characters, and "BOSNA I HERCEGOVINA" already
    // takes 19; the codes have at most three, the full width of their columns.
    return list;
}

} // namespace zorvu::schema
