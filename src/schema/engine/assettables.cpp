/*
 * Describes the tables of fixed assets and small inventory. The two books and the lines of a
 * depreciation run have most of their columns in common, so these are kept once, each with a bit
 * mask of the tables that have it, and assetFields picks them out under the table's own prefix.
 * assetBook, runHeader and runLine wrap that into whole definitions, and assetTableDefinitions
 * adds the tables that are spelled out by hand. A change to a shared column therefore reaches
 * several tables at once.
 */
#include "assettables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// The asset columns the register (TOSK), the small-inventory book (TSIK) and the lines of a
// depreciation run share, in their common order, with the tables that have each one.
enum : unsigned {
    // Each table kind is one bit, so the values can be joined: Books is 1 | 2 = 3, and Books |
    // RunLine is 7. A further kind would need the next free bit, 8, and not 5, which would read as
    // Register and RunLine together.
    Register = 1,
    SmallInventory = 2,
    RunLine = 4,
    Books = Register | SmallInventory
};

struct AssetField
{
    FieldEntry field; // its name without the prefix
    // Joined bits of the enum above. A column goes into a table when this mask and the table's bit
    // have a bit in common; a mask of 0 would put it in no table.
    unsigned tables;
};

const AssetField kAssetFields[] = {
    {{"_NAZ", Text, 60, Nullable}, Books | RunLine},
    {{"_JED", Text, 4, Nullable}, Books | RunLine},
    {{"_KON", Text, 8, Nullable}, Books | RunLine},
    {{"_AGR", Text, 12, Nullable}, Books | RunLine},
    {{"_DNAB", Date, 0, Nullable}, Books | RunLine},
    {{"_DUPO", Date, 0, Nullable}, Books | RunLine},
    {{"_OGRA", Text, 4, Nullable}, Books},
    {{"_OPRO", Text, 40, Nullable}, Books},
    {{"_ORAC", Text, 40, Nullable}, Books},
    {{"_ODOB", Text, 40, Nullable}, Books},
    {{"_OOSO", Text, 40, Nullable}, Books},
    {{"_ONAP", Text, 40, Nullable}, Books},
    {{"_KOL", Single, 8, Nullable}, SmallInventory},
    {{"_NABV", Currency, 8, Nullable}, Books | RunLine},
    {{"_ISPV", Currency, 8, Nullable}, Books | RunLine},
    {{"_SADV", Currency, 8, Nullable}, Books | RunLine},
    {{"_DOTU", Date, 0, Nullable}, Books | RunLine},
    {{"_DOBRA", Date, 0, Nullable}, Books | RunLine},
    {{"_NVNPG", Currency, 8, Nullable}, Books | RunLine},
    {{"_NVUTG", Currency, 8, Nullable}, Books | RunLine},
    {{"_NVPOA", Currency, 8, Nullable}, Books | RunLine},
    {{"_NVNKG", Currency, 8, Nullable}, Books | RunLine},
    {{"_IVNPG", Currency, 8, Nullable}, Books | RunLine},
    {{"_IVUTG", Currency, 8, Nullable}, Books | RunLine},
    {{"_IVPOA", Currency, 8, Nullable}, Books | RunLine},
    {{"_ASNKG", Single, 8, Nullable}, Books | RunLine},
    {{"_AMUTG", Currency, 8, Nullable}, RunLine},
    {{"_AMNKG", Currency, 8, Nullable}, Books | RunLine},
};

const AssetField kAssetTail[] = {
    {{"_IVNKG", Currency, 8, Nullable}, Books | RunLine},
    {{"_KVNKG", Currency, 8, Nullable}, Books | RunLine},
    {{"_AOP", Text, 3, Nullable}, Register},
    {{"_SEL", SmallInt, 0, Nullable}, Books},
    {{"_AKT", SmallInt, 0, Nullable}, Books},
    {{"_USR", Text, 20, Nullable}, Books | RunLine},
};

// `head` (with its prefix), then the shared asset columns the table has under `prefix`: the
// twelve monthly depreciation amounts stand between the yearly amount and the closing values.
std::vector<FieldEntry> assetFields(const QByteArray &prefix, std::vector<FieldEntry> head,
                                    unsigned table)
{
    // Appends straight to `head`, which is assetFields' own copy, so the caller's list stays as it
    // was. For the register, _KOL gives 2 & 1 = 0 and is left out, while _NAZ gives 7 & 1 = 1 and
    // becomes TOSK_NAZ.
    const auto add = [&](const AssetField &f) {
        if (f.tables & table)
            head.push_back(
                {joined(prefix, f.field.name), f.field.type, f.field.size, f.field.attributes});
    };
    for (const auto &f : kAssetFields)
        add(f);
    // The monthly columns take no mask: every table built through here gets all twelve, from
    // _AM01M to _AM12M after its prefix. With two digits the names also sort in the order of the
    // months.
    for (int month = 1; month <= 12; ++month)
        head.push_back({joined(prefix, "_AM" + twoDigits(month) + 'M'), Currency, 8, Nullable});
    for (const auto &f : kAssetTail)
        add(f);
    return head;
}

// A book with a code of 20 characters as its key: the register and the small-inventory book.
TableDefinition assetBook(const char *code, const char *base, unsigned table)
{
    const QByteArray prefix(base);
    // `table` decides only which shared columns come in; code and base name are passed separately,
    // so the three arguments must fit together. With the 2 head columns both books come to 46: 2 +
    // 26 + 12 + 6 for the register and 2 + 27 + 12 + 5 for the small inventory.
    return makeTable(code, base, {},
                     assetFields(prefix,
                                 {{"AUTOID", Integer, 0, Required},
                                  {joined(prefix, "_SIF"), Text, 20, Required}},
                                 table),
                     {{"1", joined(prefix, "_SIF"), true, true}});
}

// The depreciation runs, provisional and final: headers keyed by document kind and number,
// lines carrying an asset's values of the run, indexed but not unique.
TableDefinition runHeader(const char *code, const char *base)
{
    // AUTOID carries no prefix, so it is put in first by hand; appendRepeated then adds the
    // prefixed columns, here for a single prefix.
    std::vector<FieldEntry> fields{{"AUTOID", Integer, 0, Required}};
    appendRepeated(fields,
                   {
                       {"_ISP", Text, 3, Required},
                       {"_RBR", Integer, 6, Required},
                       {"_DAT", Date, 0, Nullable},
                       {"_DOD", Date, 0, Nullable},
                       {"_DDO", Date, 0, Nullable},
                       {"_TXT", Text, 250, Nullable},
                       {"_STA", SmallInt, 0, Nullable},
                       {"_USR", Text, 20, Nullable},
                   },
                   {base});
    const QByteArray prefix(base);
    // The index text is built from the same prefix as the columns, for example
    // TOSOZPOA_ISP+TOSOZPOA_RBR, and both columns are required. `fields` is moved from in this
    // call and must not be used after it.
    return makeTable(code, base, {.nameRule = TableNameRule::PerYear}, std::move(fields),
                     {{"1", madeName(prefix + "_ISP+" + prefix + "_RBR"), true, true}});
}

// A line has 6 head columns and then the asset columns of a run, 6 + 21 + 12 + 3 = 42 in all. _ISP
// and _RBR have the type and size they have in runHeader, since they tie a line to its header;
// change them in both places.
TableDefinition runLine(const char *code, const char *base)
{
    const QByteArray prefix(base);
    std::vector<FieldEntry> head{{"AUTOID", Integer, 0, Required}};
    appendRepeated(head,
                   {
                       {"_ISP", Text, 3, Required},
                       {"_RBR", Integer, 6, Required},
                       {"_DAT", Date, 0, Required},
                       {"_POZ", Integer, 6, Required},
                       {"_SOS", Text, 20, Required},
                   },
                   {base});
    // The index adds the line number _POZ to the header's two columns, so a run's lines can be
    // read in their order.
    return makeTable(
        code, base, {.nameRule = TableNameRule::PerYear}, assetFields(prefix, head, RunLine),
        {{"1", madeName(prefix + "_ISP+" + prefix + "_RBR+" + prefix + "_POZ"), false, false}});
}

} // namespace

// Tables without a name rule, such as the two books, stand once; those marked PerYear, the runs,
// the REV-2 form and TODI, get a table for each year.
std::vector<TableDefinition> assetTableDefinitions()
{
    std::vector<TableDefinition> list;
    // TOSA_SIF is 12 characters long, and so are the shared column _AGR and TODI_AGR, which hold a
    // depreciation group; lengthen them together.
    list.push_back(makeTable("TABLE401", "TOSA", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"TOSA_SIF", Text, 12, Required},
                                 {"TOSA_NAZ", Text, 60, Nullable},
                                 {"TOSA_ST1", Single, 0, Nullable},
                                 {"TOSA_AKT", SmallInt, 0, Nullable},
                                 {"TOSA_USR", Text, 20, Nullable},
                             },
                             {{"1", "TOSA_SIF", true, true}}));
    list.push_back(assetBook("TABLE403", "TOSK", Register));
    // Labels have no AUTOID and no key: equal codes may stand twice.
    list.push_back(makeTable("TABLE404", "TOSE", {},
                             {
                                 {"TOSE_SIF", Text, 20, Required},
                                 {"TOSE_NAZ", Text, 60, Nullable},
                                 {"TOSE_BCX", Binary, 0, Nullable},
                                 {"TOSE_AKT", SmallInt, 0, Nullable},
                                 {"TOSE_USR", Text, 20, Nullable},
                             },
                             {{"1", "TOSE_SIF", false, false}}));
    // Turnover of asset documents: indexed by AUTOID alone, equal document data may repeat.
    list.push_back(makeTable("TABLE411", "TOSD", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"TOSD_ISP", Text, 3, Required},
                                 {"TOSD_RBR", Single, 0, Required},
                                 {"TOSD_DAT", Date, 0, Required},
                                 {"TOSD_SOS", Text, 20, Required},
                                 {"TOSD_TXT", Text, 40, Nullable},
                                 {"TOSD_NABV", Currency, 8, Nullable},
                                 {"TOSD_ISPV", Currency, 8, Nullable},
                                 {"TOSD_SADV", Currency, 8, Nullable},
                                 {"TOSD_STA", SmallInt, 0, Nullable},
                                 {"TOSD_USR", Text, 20, Nullable},
                             },
                             {{"1", "AUTOID", false, false}}));
    // Each header table is followed by the table of its lines: TOSOZPOA by TOSOPPOA, TOSOZKOA by
    // TOSOPKOA. The two pairs have the same columns but for the prefix.
    list.push_back(runHeader("TABLE421", "TOSOZPOA"));
    list.push_back(runLine("TABLE422", "TOSOPPOA"));
    list.push_back(runHeader("TABLE423", "TOSOZKOA"));
    list.push_back(runLine("TABLE424", "TOSOPKOA"));
    // Keyed by document kind and number alone, so a number stands for one row. There is no line
    // number as in the run lines, and the asset code TOSOREV2_SOS may be null.
    list.push_back(makeTable("TABLE432", "TOSOREV2", {.nameRule = TableNameRule::PerYear},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"TOSOREV2_ISP", Text, 3, Required},
                                 {"TOSOREV2_RBR", Integer, 6, Required},
                                 {"TOSOREV2_DAT", Date, 0, Required},
                                 {"TOSOREV2_SOS", Text, 20, Nullable},
                                 {"TOSOREV2_NAZ", Text, 60, Nullable},
                                 {"TOSOREV2_DNAB", Date, 0, Nullable},
                                 {"TOSOREV2_DUPO", Date, 0, Nullable},
                                 {"TOSOREV2_AMST", Single, 0, Nullable},
                                 {"TOSOREV2_BRMJE", Single, 0, Nullable},
                                 {"TOSOREV2_KFCREV", Single, 0, Nullable},
                                 {"TOSOREV2_NABV", Currency, 0, Nullable},
                                 {"TOSOREV2_ISPV", Currency, 0, Nullable},
                                 {"TOSOREV2_AMUTG", Currency, 0, Nullable},
                                 {"TOSOREV2_STVISPV", Currency, 0, Nullable},
                                 {"TOSOREV2_REVNABV", Currency, 0, Nullable},
                                 {"TOSOREV2_REVISPV", Currency, 0, Nullable},
                                 {"TOSOREV2_REZREV", Currency, 0, Nullable},
                                 {"TOSOREV2_SADV", Currency, 0, Nullable},
                                 {"TOSOREV2_STA", SmallInt, 0, Nullable},
                                 {"TOSOREV2_USR", Text, 20, Nullable},
                             },
                             {{"1", "TOSOREV2_ISP+TOSOREV2_RBR", true, true}}));
    list.push_back(assetBook("TABLE451", "TSIK", SmallInventory));
    // Built like TOSD, with TSIP_SSI for the item code and a quantity, TSIP_KOL, on top. The
    // document number is a Single in both, not an Integer as in the runs. The index is on AUTOID
    // and not unique.
    list.push_back(makeTable("TABLE461", "TSIP", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"TSIP_ISP", Text, 3, Required},
                                 {"TSIP_RBR", Single, 0, Required},
                                 {"TSIP_DAT", Date, 0, Required},
                                 {"TSIP_SSI", Text, 20, Required},
                                 {"TSIP_TXT", Text, 40, Nullable},
                                 {"TSIP_KOL", Single, 8, Nullable},
                                 {"TSIP_NABV", Currency, 8, Nullable},
                                 {"TSIP_ISPV", Currency, 8, Nullable},
                                 {"TSIP_SADV", Currency, 8, Nullable},
                                 {"TSIP_STA", SmallInt, 0, Nullable},
                                 {"TSIP_USR", Text, 20, Nullable},
                             },
                             {{"1", "AUTOID", false, false}}));
    // Spelled out in full because few of its columns follow the shared list. Beware of like names:
    // TODI_ISP is a text of 60, while _ISP in the documents of this module is a text of 3, and the
    // key TODI_SIF is an Integer, not a text of 20 as in the books.
    list.push_back(
        makeTable("TABLE491", "TODI", {.nameRule = TableNameRule::PerYear},
                  {
                      {"AUTOID", Integer, 0, Required},      {"TODI_SIF", Integer, 0, Required},
                      {"TODI_NAZ", Text, 60, Nullable},      {"TODI_ISP", Text, 60, Nullable},
                      {"TODI_NAB", Date, 0, Nullable},       {"TODI_RAS", Date, 0, Nullable},
                      {"TODI_NVR", Currency, 8, Nullable},   {"TODI_KVR", Currency, 8, Nullable},
                      {"TODI_ICI", Single, 8, Nullable},     {"TODI_RNV", Currency, 8, Nullable},
                      {"TODI_RKV", Currency, 8, Nullable},   {"TODI_AGR", Text, 12, Nullable},
                      {"TODI_VTR", Single, 8, Nullable},     {"TODI_SOT", Single, 8, Nullable},
                      {"TODI_IOT", Currency, 8, Nullable},   {"TODI_IIS", Currency, 8, Nullable},
                      {"TODI_KVNKG", Currency, 8, Nullable}, {"TODI_AOP", Text, 3, Nullable},
                      {"TODI_USR", Text, 20, Nullable},
                  },
                  {{"1", "TODI_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
