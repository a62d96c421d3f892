/*
 * Builds the definitions of the weighing and purchase calculation tables (VAGA...) and of the two
 * deposit tables (DEPOZDOK and DEPOPDOK). Each one is put together by makeTable from a code, a
 * base name, a shape, the fields and the indexes. Two shared lists hold field names without a
 * prefix, and appendRepeated puts a table's own prefix in front of them, so related tables get
 * matching columns from one source. The last function gathers everything into one vector, weighing
 * tables first. Nothing here opens a database; the code only describes tables.
 */
#include "familymoduletables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// Shared by the five tables that hold weighings and calculation documents, so that headers and
// their lines follow the same yearly naming and creation rule. The scales, the price list and
// VAGADIST pass an empty shape and keep the defaults instead.
constexpr TableShape kScaleYearTable{.nameRule = TableNameRule::PerYear,
                                     .creation = TableCreation::CheckedAgain};

// The purchase price list's parameters, which a purchase calculation copies into its header:
// shrinkage, for each analysis its defined value with its classes, bonus and malus, the
// purchase price with its table, and the costs.
const std::vector<FieldEntry> &scalePriceListParameters()
{
    // The 43 names carry no prefix, and an edit here changes both VAGADCIJ and VAGAZOBR:
    // DEFVLABONUS becomes VAGADCIJ_DEFVLABONUS and VAGAZOBR_DEFVLABONUS. Eight analyses (VLA to
    // ULJ) have a value with UMKIC, BONUS and MALUS columns, while HEK and PRO have the value
    // alone and VLA has an extra text, DEFVLATRS. Every entry is nullable, so a row can be stored
    // with parameters left out. The list is built on the first call and then shared by reference.
    static const std::vector<FieldEntry> fields = {
        {"ULKALO", Single, 0, Nullable},         {"IZKALO", Single, 0, Nullable},
        {"DEFVLA", Single, 0, Nullable},         {"DEFVLAUMKIC", SmallInt, 0, Nullable},
        {"DEFVLABONUS", SmallInt, 0, Nullable},  {"DEFVLAMALUS", SmallInt, 0, Nullable},
        {"DEFVLATRS", Text, 255, Nullable},      {"DEFPRI", Single, 0, Nullable},
        {"DEFPRIUMKIC", SmallInt, 0, Nullable},  {"DEFPRIBONUS", SmallInt, 0, Nullable},
        {"DEFPRIMALUS", SmallInt, 0, Nullable},  {"DEFCPRI", Single, 0, Nullable},
        {"DEFCPRIUMKIC", SmallInt, 0, Nullable}, {"DEFCPRIBONUS", SmallInt, 0, Nullable},
        {"DEFCPRIMALUS", SmallInt, 0, Nullable}, {"DEFBPRI", Single, 0, Nullable},
        {"DEFBPRIUMKIC", SmallInt, 0, Nullable}, {"DEFBPRIBONUS", SmallInt, 0, Nullable},
        {"DEFBPRIMALUS", SmallInt, 0, Nullable}, {"DEFDEF", Single, 0, Nullable},
        {"DEFDEFUMKIC", SmallInt, 0, Nullable},  {"DEFDEFBONUS", SmallInt, 0, Nullable},
        {"DEFDEFMALUS", SmallInt, 0, Nullable},  {"DEFLOM", Single, 0, Nullable},
        {"DEFLOMUMKIC", SmallInt, 0, Nullable},  {"DEFLOMBONUS", SmallInt, 0, Nullable},
        {"DEFLOMMALUS", SmallInt, 0, Nullable},  {"DEFNAG", Single, 0, Nullable},
        {"DEFNAGUMKIC", SmallInt, 0, Nullable},  {"DEFNAGBONUS", SmallInt, 0, Nullable},
        {"DEFNAGMALUS", SmallInt, 0, Nullable},  {"DEFULJ", Single, 0, Nullable},
        {"DEFULJUMKIC", SmallInt, 0, Nullable},  {"DEFULJBONUS", SmallInt, 0, Nullable},
        {"DEFULJMALUS", SmallInt, 0, Nullable},  {"DEFHEK", Single, 0, Nullable},
        {"DEFPRO", Single, 0, Nullable},         {"OTKCIJ", Currency, 0, Nullable},
        {"OTKCIJTABIND", SmallInt, 0, Nullable}, {"OTKCIJTABELA", Memo, 800, Nullable},
        {"TROOTK", Currency, 0, Nullable},       {"TROIZL", Currency, 0, Nullable},
        {"PRTSTDCIJ", SmallInt, 0, Nullable},
    };
    return fields;
}

// The quantities and the ten analyses of a weighing, as a calculation line takes them over
// (ODV) and its header adds them up (UK).
const std::vector<FieldEntry> &scaleWeighingValues()
{
    // Three quantities as Double, then the ten analyses as Single, 13 names in all. The prefix
    // decides the meaning: NAT becomes VAGAPOBR_ODVNAT in a line and VAGAZOBR_UKNAT in the header.
    // The weighing table does not use this list but spells out the same ten analyses with ANA in
    // front, so an analysis added here has to be added there by hand as well.
    static const std::vector<FieldEntry> fields = {
        {"NAT", Double, 0, Nullable},  {"KAL", Double, 0, Nullable}, {"OBK", Double, 0, Nullable},
        {"VLA", Single, 0, Nullable},  {"PRI", Single, 0, Nullable}, {"CPRI", Single, 0, Nullable},
        {"BPRI", Single, 0, Nullable}, {"DEF", Single, 0, Nullable}, {"LOM", Single, 0, Nullable},
        {"NAG", Single, 0, Nullable},  {"ULJ", Single, 0, Nullable}, {"HEK", Single, 0, Nullable},
        {"PRO", Single, 0, Nullable},
    };
    return fields;
}

// The scales themselves, identified by JED and SIF, which are also the index fields and, next to
// AUTOID, the only required columns. The port settings, including the baud rate and the data and
// stop bits, are short texts, so code that needs numbers has to convert them. The empty shape
// means that this table does not follow the yearly rule of the weighings.
TableDefinition scales()
{
    return makeTable("TABLE831", "VAGADVAG", {},
                     {
                         {"AUTOID", Integer, 0, Required},
                         {"VAGADVAG_JED", Text, 4, Required},
                         {"VAGADVAG_SIF", Text, 3, Required},
                         {"VAGADVAG_NAZ", Text, 40, Nullable},
                         {"VAGADVAG_ON", SmallInt, 0, Nullable},
                         {"VAGADVAG_TIP", Text, 20, Nullable},
                         {"VAGADVAG_COMPORT", Text, 6, Nullable},
                         {"VAGADVAG_BAUDRATE", Text, 6, Nullable},
                         {"VAGADVAG_DATABITS", Text, 6, Nullable},
                         {"VAGADVAG_PARITY", Text, 6, Nullable},
                         {"VAGADVAG_STOPBITS", Text, 6, Nullable},
                         {"VAGADVAG_LENTXT", Integer, 0, Nullable},
                         {"VAGADVAG_PREFIX", Text, 125, Nullable},
                         {"VAGADVAG_SUFIX", Text, 125, Nullable},
                         {"VAGADVAG_CHK", SmallInt, 0, Nullable},
                         {"VAGADVAG_AKT", SmallInt, 0, Nullable},
                         {"VAGADVAG_USR", Text, 20, Nullable},
                     },
                     {{"1", "VAGADVAG_JED+VAGADVAG_SIF", true, true}});
}

// One row per weighing document, identified by JED, ISP and RBR. The row has room for two
// weighings, ODV1 and ODV2, each with its own DAT, VRI and IZN, and for one ODVNETO. All of these
// are nullable, so a row can be stored after the first weighing and completed later. DAT and VRI
// are separate columns although both have the type Date. The PAR columns come in pairs, a Text 10
// such as PARVLA beside a Text 80 such as PARNVLA.
TableDefinition weighings()
{
    return makeTable(
        "TABLE832", "VAGADODV", kScaleYearTable,
        {
            {"AUTOID", Integer, 0, Required},           {"VAGADODV_JED", Text, 4, Required},
            {"VAGADODV_ISP", Text, 3, Required},        {"VAGADODV_RBR", Integer, 6, Required},
            {"VAGADODV_DAT", Date, 0, Nullable},        {"VAGADODV_VRI", Date, 0, Nullable},
            {"VAGADODV_ART", Text, 25, Nullable},       {"VAGADODV_NART", Text, 120, Nullable},
            {"VAGADODV_ROD", Text, 4, Nullable},        {"VAGADODV_PARVLA", Text, 10, Nullable},
            {"VAGADODV_PARNVLA", Text, 80, Nullable},   {"VAGADODV_PARISP", Text, 10, Nullable},
            {"VAGADODV_PARNISP", Text, 80, Nullable},   {"VAGADODV_PARPRI", Text, 10, Nullable},
            {"VAGADODV_PARNPRI", Text, 80, Nullable},   {"VAGADODV_PARTRA", Text, 10, Nullable},
            {"VAGADODV_PARNTRA", Text, 80, Nullable},   {"VAGADODV_REG1TRA", Text, 20, Nullable},
            {"VAGADODV_REG2TRA", Text, 20, Nullable},   {"VAGADODV_VOZTRA", Text, 20, Nullable},
            {"VAGADODV_ODVSTA", SmallInt, 0, Nullable}, {"VAGADODV_ODV1DAT", Date, 0, Nullable},
            {"VAGADODV_ODV1VRI", Date, 0, Nullable},    {"VAGADODV_ODV1IZN", Double, 0, Nullable},
            {"VAGADODV_ODV2DAT", Date, 0, Nullable},    {"VAGADODV_ODV2VRI", Date, 0, Nullable},
            {"VAGADODV_ODV2IZN", Double, 0, Nullable},  {"VAGADODV_ODVNETO", Double, 0, Nullable},
            {"VAGADODV_MJEIST", Text, 10, Nullable},    {"VAGADODV_ANAVLA", Single, 0, Nullable},
            {"VAGADODV_ANAPRI", Single, 0, Nullable},   {"VAGADODV_ANACPRI", Single, 0, Nullable},
            {"VAGADODV_ANABPRI", Single, 0, Nullable},  {"VAGADODV_ANADEF", Single, 0, Nullable},
            {"VAGADODV_ANALOM", Single, 0, Nullable},   {"VAGADODV_ANANAG", Single, 0, Nullable},
            {"VAGADODV_ANAULJ", Single, 0, Nullable},   {"VAGADODV_ANAHEK", Single, 0, Nullable},
            {"VAGADODV_ANAPRO", Single, 0, Nullable},   {"VAGADODV_NAP", Text, 255, Nullable},
            {"VAGADODV_SEL", SmallInt, 0, Nullable},    {"VAGADODV_OBRACUN", Text, 20, Nullable},
            {"VAGADODV_SUSENJE", Text, 20, Nullable},   {"VAGADODV_STA", SmallInt, 0, Nullable},
            {"VAGADODV_USR", Text, 20, Nullable},       {"VAGADODV_TIMESTAMP", Text, 20, Nullable},
        },
        {{"1", "VAGADODV_JED+VAGADODV_ISP+VAGADODV_RBR", true, true}});
}

// The header of a purchase calculation, put together in four steps: 16 fields of its own, 43 price
// list parameters, 13 totals and 54 results and closing fields, 126 in all. The steps run in the
// order in which the columns are to stand in the definition, so moving one of them moves its whole
// block.
TableDefinition purchaseCalculations()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},        {"VAGAZOBR_JED", Text, 4, Required},
        {"VAGAZOBR_ISP", Text, 3, Required},     {"VAGAZOBR_RBR", Integer, 6, Required},
        {"VAGAZOBR_DAT", Date, 0, Nullable},     {"VAGAZOBR_VRI", Date, 0, Nullable},
        {"VAGAZOBR_TIP", SmallInt, 0, Nullable}, {"VAGAZOBR_ART", Text, 25, Nullable},
        {"VAGAZOBR_NART", Text, 120, Nullable},  {"VAGAZOBR_ROD", Text, 4, Nullable},
        {"VAGAZOBR_PARVLA", Text, 10, Nullable}, {"VAGAZOBR_PARNVLA", Text, 80, Nullable},
        {"VAGAZOBR_PARISP", Text, 10, Nullable}, {"VAGAZOBR_PARNISP", Text, 80, Nullable},
        {"VAGAZOBR_PARPRI", Text, 10, Nullable}, {"VAGAZOBR_PARNPRI", Text, 80, Nullable},
    };
    // The prefix ends with the underscore because the shared names have none. Since the price list
    // gets its columns from the same list, a parameter has the same ending and type in both
    // tables, such as VAGADCIJ_OTKCIJ and VAGAZOBR_OTKCIJ.
    appendRepeated(fields, scalePriceListParameters(), {"VAGAZOBR_"});
    // UK is part of the prefix and no second underscore follows, which gives names such as
    // VAGAZOBR_UKNAT. It also keeps the totals apart from the other VAGAZOBR columns.
    appendRepeated(fields, scaleWeighingValues(), {"VAGAZOBR_UK"});
    // The STD block repeats KOL, CIJ and KFC for the eight analyses that have bonus and malus
    // parameters; HEK and PRO have none here. All STD columns are Double, prices included. In the
    // RAS and OOT blocks that follow, KOL stays Double, CIJ and IZN are Currency and the STO
    // percentages are Single, so a value moved from an STD price to one of those changes its type.
    append(fields, {
                       {"VAGAZOBR_STDVLAKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDVLACIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDVLAKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDPRIKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDPRICIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDPRIKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDCPRIKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDCPRICIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDCPRIKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDBPRIKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDBPRICIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDBPRIKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDDEFKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDDEFCIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDDEFKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDLOMKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDLOMCIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDLOMKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDNAGKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDNAGCIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDNAGKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDULJKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDULJCIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDULJKFC", Double, 0, Nullable},
                       {"VAGAZOBR_STDTROSUS", Double, 0, Nullable},
                       {"VAGAZOBR_STDBONCIJ", Double, 0, Nullable},
                       {"VAGAZOBR_STDUKKOL", Double, 0, Nullable},
                       {"VAGAZOBR_STDUKCIJ", Double, 0, Nullable},
                       {"VAGAZOBR_IKUKKOL", Double, 0, Nullable},
                       {"VAGAZOBR_RASUKKOL", Double, 0, Nullable},
                       {"VAGAZOBR_RASUKCIJ", Currency, 0, Nullable},
                       {"VAGAZOBR_RASUKIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_RASPDVSIF", Text, 3, Nullable},
                       {"VAGAZOBR_RASPDVSTO", Single, 0, Nullable},
                       {"VAGAZOBR_RASPDVIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_RASSVEIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTPRIKOL", Double, 0, Nullable},
                       {"VAGAZOBR_OOTPRICIJ", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTPRIIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTIZLKOL", Double, 0, Nullable},
                       {"VAGAZOBR_OOTIZLCIJ", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTIZLIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTSUSCIJ", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTSUSIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTPDVSTO", Single, 0, Nullable},
                       {"VAGAZOBR_OOTPDVIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_OOTSVEIZN", Currency, 0, Nullable},
                       {"VAGAZOBR_TXT", Text, 20, Nullable},
                       {"VAGAZOBR_MTXT", Memo, 800, Nullable},
                       {"VAGAZOBR_NAP", Text, 255, Nullable},
                       {"VAGAZOBR_IZJOPND", SmallInt, 0, Nullable},
                       {"VAGAZOBR_IZJPROB", SmallInt, 0, Nullable},
                       {"VAGAZOBR_STA", SmallInt, 0, Nullable},
                       {"VAGAZOBR_USR", Text, 20, Nullable},
                   });
    // The fields are moved into the definition, so the local vector must not be used after this
    // call. The index fields are the same three that are required above, and the lines table
    // repeats them to point back to its header.
    return makeTable("TABLE833", "VAGAZOBR", kScaleYearTable, std::move(fields),
                     {{"1", "VAGAZOBR_JED+VAGAZOBR_ISP+VAGAZOBR_RBR", true, true}});
}

// The lines of a purchase calculation, one for each weighing taken over. JED, ISP and RBR repeat
// the header's key with the same types, and POZ numbers the line within it. ODVJED, ODVISP and
// ODVRBR name the weighing in the same way, matching the key of VAGADODV. With the 13 weighing
// values and OTKCIJ the table has 28 columns.
TableDefinition purchaseCalculationLines()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},          {"VAGAPOBR_JED", Text, 4, Required},
        {"VAGAPOBR_ISP", Text, 3, Required},       {"VAGAPOBR_RBR", Integer, 6, Required},
        {"VAGAPOBR_DAT", Date, 0, Nullable},       {"VAGAPOBR_ART", Text, 25, Nullable},
        {"VAGAPOBR_PARVLA", Text, 10, Nullable},   {"VAGAPOBR_PARISP", Text, 10, Nullable},
        {"VAGAPOBR_PARPRI", Text, 10, Nullable},   {"VAGAPOBR_POZ", Integer, 6, Required},
        {"VAGAPOBR_ODVJED", Text, 4, Required},    {"VAGAPOBR_ODVISP", Text, 3, Required},
        {"VAGAPOBR_ODVRBR", Integer, 6, Nullable}, {"VAGAPOBR_ODVDAT", Date, 0, Nullable},
    };
    // These names share the ODV prefix with the weighing reference written out above. An entry
    // called JED, ISP, RBR or DAT in the shared list would therefore produce a second
    // VAGAPOBR_ODVJED, VAGAPOBR_ODVISP and so on.
    appendRepeated(fields, scaleWeighingValues(), {"VAGAPOBR_ODV"});
    // Added by hand, because from the shared list it would come out as VAGAPOBR_ODVOTKCIJ. It has
    // the same Currency type as the OTKCIJ of the price list and the header.
    append(fields, {
                       {"VAGAPOBR_OTKCIJ", Currency, 0, Nullable},
                   });
    // POZ stands last in the index, behind the header's key, so the lines of one calculation lie
    // together and in order of position.
    return makeTable("TABLE834", "VAGAPOBR", kScaleYearTable, std::move(fields),
                     {{"1", "VAGAPOBR_JED+VAGAPOBR_ISP+VAGAPOBR_RBR+VAGAPOBR_POZ", false, false}});
}

// One set of purchase parameters for each JED and ART, 48 columns with the 43 shared ones. The
// table is not yearly, while the calculations are. Because a calculation holds its own copy of the
// parameters, a later change in this list leaves stored calculations as they were.
TableDefinition purchasePriceList()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"VAGADCIJ_JED", Text, 4, Required},
        {"VAGADCIJ_ART", Text, 25, Required},
    };
    // The same list as in the calculation header, with only the prefix exchanged. A parameter
    // written directly into one of the two tables instead would have no counterpart to be copied
    // from or to.
    appendRepeated(fields, scalePriceListParameters(), {"VAGADCIJ_"});
    append(fields, {
                       {"VAGADCIJ_AKT", SmallInt, 0, Nullable},
                       {"VAGADCIJ_USR", Text, 20, Nullable},
                   });
    return makeTable("TABLE835", "VAGADCIJ", {}, std::move(fields),
                     {{"1", "VAGADCIJ_JED+VAGADCIJ_ART", true, true}});
}

void appendScaleTables(std::vector<TableDefinition> &list)
{
    // The definitions leave in the order in which they are pushed, which here follows the table
    // codes. Headers come before their lines: TABLE833 before TABLE834, and TABLE838 before
    // TABLE839.
    list.push_back(scales());
    list.push_back(weighings());
    list.push_back(purchaseCalculations());
    list.push_back(purchaseCalculationLines());
    list.push_back(purchasePriceList());
    // A plain list of codes and names, keyed by SIF alone. It is the one table in this group
    // without a JED column, so its entries are not divided by JED as the scales and prices are.
    list.push_back(makeTable("TABLE836", "VAGADIST", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"VAGADIST_SIF", Text, 10, Required},
                                 {"VAGADIST_NAZ", Text, 40, Nullable},
                                 {"VAGADIST_AKT", SmallInt, 0, Nullable},
                                 {"VAGADIST_USR", Text, 20, Nullable},
                             },
                             {{"1", "VAGADIST_SIF", true, true}}));
    list.push_back(makeTable("TABLE838", "VAGAZOBS", kScaleYearTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"VAGAZOBS_JED", Text, 4, Required},
                                 {"VAGAZOBS_ISP", Text, 3, Required},
                                 {"VAGAZOBS_RBR", Integer, 6, Required},
                                 {"VAGAZOBS_DAT", Date, 0, Nullable},
                                 {"VAGAZOBS_VRI", Date, 0, Nullable},
                                 {"VAGAZOBS_TIP", SmallInt, 0, Nullable},
                                 {"VAGAZOBS_IJED", Text, 4, Nullable},
                                 {"VAGAZOBS_IART", Text, 25, Nullable},
                                 {"VAGAZOBS_NIART", Text, 120, Nullable},
                                 {"VAGAZOBS_UJED", Text, 4, Nullable},
                                 {"VAGAZOBS_UART", Text, 25, Nullable},
                                 {"VAGAZOBS_NUART", Text, 120, Nullable},
                                 {"VAGAZOBS_TXT", Text, 20, Nullable},
                                 {"VAGAZOBS_MTXT", Memo, 800, Nullable},
                                 {"VAGAZOBS_NAP", Text, 255, Nullable},
                                 {"VAGAZOBS_STA", SmallInt, 0, Nullable},
                                 {"VAGAZOBS_USR", Text, 20, Nullable},
                             },
                             {{"1", "VAGAZOBS_JED+VAGAZOBS_ISP+VAGAZOBS_RBR", true, true}}));
    // The lines of VAGAZOBS, repeating its key, its date and both articles without their names.
    // Unlike in VAGAPOBR, the whole weighing reference is nullable, so a line can stand without a
    // weighing. Of the weighing's values only ODVKOL and ODVVLA are kept, in place of the 13
    // shared ones. POZ is required and closes the index, as in VAGAPOBR.
    list.push_back(
        makeTable("TABLE839", "VAGAPOBS", kScaleYearTable,
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"VAGAPOBS_JED", Text, 4, Required},
                      {"VAGAPOBS_ISP", Text, 3, Required},
                      {"VAGAPOBS_RBR", Integer, 6, Required},
                      {"VAGAPOBS_DAT", Date, 0, Nullable},
                      {"VAGAPOBS_IJED", Text, 4, Nullable},
                      {"VAGAPOBS_IART", Text, 25, Nullable},
                      {"VAGAPOBS_UJED", Text, 4, Nullable},
                      {"VAGAPOBS_UART", Text, 25, Nullable},
                      {"VAGAPOBS_POZ", Integer, 6, Required},
                      {"VAGAPOBS_ODVJED", Text, 4, Nullable},
                      {"VAGAPOBS_ODVISP", Text, 3, Nullable},
                      {"VAGAPOBS_ODVRBR", Integer, 6, Nullable},
                      {"VAGAPOBS_ODVDAT", Date, 0, Nullable},
                      {"VAGAPOBS_ODVKOL", Double, 0, Nullable},
                      {"VAGAPOBS_ODVVLA", Single, 0, Nullable},
                  },
                  {{"1", "VAGAPOBS_JED+VAGAPOBS_ISP+VAGAPOBS_RBR+VAGAPOBS_POZ", false, false}}));
}

// Goods held in deposit: headers and lines, both required to carry a date.
void appendDepositTables(std::vector<TableDefinition> &list)
{
    // Only the naming rule is set in the shape; its other members keep their defaults, so these
    // tables are not given the yearly rule of the weighings. The required DAT means that a deposit
    // document cannot be stored without a date, whereas the weighing and calculation tables accept
    // an empty one.
    list.push_back(makeTable("TABLE511", "DEPOZDOK", {.nameRule = TableNameRule::FixedUnlessGiven},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DEPOZDOK_JED", Text, 4, Required},
                                 {"DEPOZDOK_ISP", Text, 3, Required},
                                 {"DEPOZDOK_RBR", Integer, 6, Required},
                                 {"DEPOZDOK_DAT", Date, 0, Required},
                                 {"DEPOZDOK_PAR", Text, 10, Nullable},
                                 {"DEPOZDOK_NPAR", Text, 80, Nullable},
                                 {"DEPOZDOK_REG", Text, 40, Nullable},
                                 {"DEPOZDOK_POT", Text, 40, Nullable},
                                 {"DEPOZDOK_NAP", Text, 100, Nullable},
                                 {"DEPOZDOK_KOL", Single, 0, Nullable},
                                 {"DEPOZDOK_AKT", SmallInt, 0, Nullable},
                                 {"DEPOZDOK_STA", SmallInt, 0, Nullable},
                                 {"DEPOZDOK_USR", Text, 20, Nullable},
                             },
                             {{"1", "DEPOZDOK_JED+DEPOZDOK_ISP+DEPOZDOK_RBR", true, true}}));
    // The line repeats the header's key and date as well as PAR, REG, POT and NAP in the same
    // widths, so these can be copied without being cut. NPAR, AKT and STA exist only in the
    // header. POZ is nullable here and is not part of the index, which covers just the three key
    // fields, so code reading the lines in order of position has to sort them itself.
    list.push_back(makeTable("TABLE512", "DEPOPDOK", {.nameRule = TableNameRule::FixedUnlessGiven},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DEPOPDOK_JED", Text, 4, Required},
                                 {"DEPOPDOK_ISP", Text, 3, Required},
                                 {"DEPOPDOK_RBR", Integer, 6, Required},
                                 {"DEPOPDOK_DAT", Date, 0, Required},
                                 {"DEPOPDOK_PAR", Text, 10, Nullable},
                                 {"DEPOPDOK_REG", Text, 40, Nullable},
                                 {"DEPOPDOK_POT", Text, 40, Nullable},
                                 {"DEPOPDOK_NAP", Text, 100, Nullable},
                                 {"DEPOPDOK_XX", SmallInt, 0, Nullable},
                                 {"DEPOPDOK_POZ", Integer, 6, Nullable},
                                 {"DEPOPDOK_ART", Text, 25, Nullable},
                                 {"DEPOPDOK_NART", Text, 120, Nullable},
                                 {"DEPOPDOK_JART", Text, 4, Nullable},
                                 {"DEPOPDOK_SEZART", Text, 1, Nullable},
                                 {"DEPOPDOK_NAPART", Text, 1, Nullable},
                                 {"DEPOPDOK_KOL", Single, 0, Nullable},
                                 {"DEPOPDOK_USR", Text, 20, Nullable},
                             },
                             {{"1", "DEPOPDOK_JED+DEPOPDOK_ISP+DEPOPDOK_RBR", false, false}}));
}

} // namespace

// The one entry point to the functions above, which are all local to this file. Each call builds a
// new vector that belongs to the caller: the seven weighing tables first, then the two deposit
// tables. A new table shows up only if one of the two append functions pushes it.
std::vector<TableDefinition> scaleAndDepositTableDefinitions()
{
    std::vector<TableDefinition> list;
    appendScaleTables(list);
    appendDepositTables(list);
    return list;
}

} // namespace zorvu::schema
