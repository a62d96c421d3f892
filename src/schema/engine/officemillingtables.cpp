/*
 * Builds the table definitions of three unrelated areas: medicine verification, office registers,
 * and milling with production. Each area has a function that appends to one list, which the single
 * public function creates and returns. Repeated groups of fields are kept once without a prefix
 * and stamped onto each table under its own prefix. The milling tables are largely generated: the
 * constant list of groups and packages decides which columns the recipe and the milling document
 * have, so a change to that list alters both structures at once.
 */
#include "familymoduletables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// The medicine-verification module's input units and its log of queries to the hub. The
// client secret of a unit is a credential: it is marked so that no grid, list print, export
// or log shows it.
void appendMedicineVerificationTables(std::vector<TableDefinition> &list)
{
    // Held in a variable so that the secret field can be marked before the definition goes into
    // the list. The code of a unit has 3 characters, the same width as TOLMIRALOG_INDEV in the log
    // below.
    TableDefinition units = makeTable("TABLE791", "TOLMIRAINDEV", {},
                                      {
                                          {"AUTOID", Integer, 0, Required},
                                          {"TOLMIRAINDEV_SIF", Text, 3, Required},
                                          {"TOLMIRAINDEV_NAZ", Text, 40, Nullable},
                                          {"TOLMIRAINDEV_CLIENTID", Text, 255, Nullable},
                                          {"TOLMIRAINDEV_CLIENTSECRET", Text, 255, Nullable},
                                          {"TOLMIRAINDEV_AKT", SmallInt, 0, Nullable},
                                          {"TOLMIRAINDEV_USR", Text, 20, Nullable},
                                      },
                                      {{"1", "TOLMIRAINDEV_SIF", true, true}});
    // The mark works by name and has to match the field in the list above letter for letter. If
    // the field is renamed, this line must follow, or the mark no longer points at it.
    units.secretFields = {QStringLiteral("TOLMIRAINDEV_CLIENTSECRET")};
    list.push_back(std::move(units));

    // Several queries of one job share it: the job is no key.
    list.push_back(makeTable("TABLE792", "TOLMIRALOG", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"TOLMIRALOG_JOBID", Integer, 0, Nullable},
                                 {"TOLMIRALOG_QUERYTYP", Integer, 0, Nullable},
                                 {"TOLMIRALOG_QUERYID", Integer, 0, Nullable},
                                 {"TOLMIRALOG_INDEV", Text, 3, Nullable},
                                 {"TOLMIRALOG_DATECREATED", Text, 20, Nullable},
                                 {"TOLMIRALOG_DATEMODIFIED", Text, 20, Nullable},
                                 {"TOLMIRALOG_ENTRYMODE", Text, 10, Nullable},
                                 {"TOLMIRALOG_PRODUCTCODE", Text, 30, Nullable},
                                 {"TOLMIRALOG_SERIALNO", Text, 30, Nullable},
                                 {"TOLMIRALOG_BATCH", Text, 30, Nullable},
                                 {"TOLMIRALOG_EXPIRY", Text, 10, Nullable},
                                 {"TOLMIRALOG_HUBENV", Text, 10, Nullable},
                                 {"TOLMIRALOG_HUBUPLOADED", Text, 20, Nullable},
                                 {"TOLMIRALOG_HUBHTTPRESPONSE", Text, 50, Nullable},
                                 {"TOLMIRALOG_HUBOPERATIONCODE", Text, 20, Nullable},
                                 {"TOLMIRALOG_HUBINFORMATION", Text, 255, Nullable},
                                 {"TOLMIRALOG_HUBSTATE", Text, 100, Nullable},
                                 {"TOLMIRALOG_HUBWARNING", Text, 255, Nullable},
                                 {"TOLMIRALOG_HUBALERTID", Text, 50, Nullable},
                                 {"TOLMIRALOG_USR", Text, 20, Nullable},
                             },
                             {{"1", "TOLMIRALOG_JOBID", false, false}}));
}

// The office registers are numbered within a small-integer series X; three of them keep the
// number's four parts beside it.
const std::vector<FieldEntry> &officeNumberFields()
{
    // The names carry no table prefix; stamped with "COMMZUG_", X and SIF become COMMZUG_X and
    // COMMZUG_SIF, the two columns of that table's key, which is why both are required. The list
    // is static, so it is built once and the returned reference stays valid.
    static const std::vector<FieldEntry> fields = {
        {"X", SmallInt, 0, Required}, {"SIF", Text, 20, Required},   {"SIF1", Text, 4, Nullable},
        {"SIF2", Text, 4, Nullable},  {"SIF3", Single, 0, Nullable}, {"SIF4", Text, 1, Nullable},
    };
    return fields;
}

// Puts a register together: AUTOID, the six number fields under the prefix, then the register's
// own fields. The prefix must end in its underscore, because it is joined to the bare names as it
// stands. COMMZUG, for example, gets 1 + 6 + 18 = 25 fields.
std::vector<FieldEntry> officeRegisterFields(const char *prefix,
                                             std::initializer_list<FieldEntry> rest)
{
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(fields, officeNumberFields(), {prefix});
    // These fields already carry their full names, so they are appended as given and not under the
    // prefix again.
    append(fields, rest);
    return fields;
}

// One shape for all four office tables, so a change of how they are created or checked is made
// here. It names no seed: the registers start empty.
constexpr TableShape kOfficeTable{.creation = TableCreation::CheckedAgain};

void appendOfficeTables(std::vector<TableDefinition> &list)
{
    // The key joins series and number, so number 15 may stand in series 1 and again in series 2,
    // but not twice in series 1. Several codes have a text beside them, such as COMMZUG_PAR with
    // COMMZUG_NPAR, which lets a row keep the wording it was written with.
    list.push_back(makeTable("TABLE701", "COMMZUG", kOfficeTable,
                             officeRegisterFields("COMMZUG_",
                                                  {
                                                      {"COMMZUG_DAT", Date, 0, Nullable},
                                                      {"COMMZUG_PAR", Text, 10, Nullable},
                                                      {"COMMZUG_NPAR", Text, 255, Nullable},
                                                      {"COMMZUG_PRI", Text, 10, Nullable},
                                                      {"COMMZUG_NPRI", Text, 255, Nullable},
                                                      {"COMMZUG_BRK", Text, 4, Nullable},
                                                      {"COMMZUG_NBRK", Text, 255, Nullable},
                                                      {"COMMZUG_NACPLADAT", Date, 0, Nullable},
                                                      {"COMMZUG_NACPLATXT", Text, 255, Nullable},
                                                      {"COMMZUG_KVALITETA", Text, 255, Nullable},
                                                      {"COMMZUG_POTDOK", Text, 255, Nullable},
                                                      {"COMMZUG_OPEKOM", Text, 4, Nullable},
                                                      {"COMMZUG_OPELOG", Text, 4, Nullable},
                                                      {"COMMZUG_OPEIZV", Text, 4, Nullable},
                                                      {"COMMZUG_NAPOMENA", Text, 255, Nullable},
                                                      {"COMMZUG_COLOR", Integer, 0, Nullable},
                                                      {"COMMZUG_STA", SmallInt, 0, Nullable},
                                                      {"COMMZUG_USR", Text, 20, Nullable},
                                                  }),
                             {{"1", "COMMZUG_X+COMMZUG_SIF", true, true}}));

    // A contract's lines: two lines may share contract and position.
    list.push_back(makeTable("TABLE702", "COMMPUG", kOfficeTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"COMMPUG_X", SmallInt, 0, Required},
                                 {"COMMPUG_SIF", Text, 20, Required},
                                 {"COMMPUG_POZ", Single, 0, Nullable},
                                 {"COMMPUG_ART", Text, 25, Nullable},
                                 {"COMMPUG_NART", Text, 255, Nullable},
                                 {"COMMPUG_OART", Text, 255, Nullable},
                                 {"COMMPUG_JART", Text, 4, Nullable},
                                 {"COMMPUG_KOL", Double, 0, Nullable},
                                 {"COMMPUG_CIJ", Currency, 0, Nullable},
                                 {"COMMPUG_OVAL", Text, 3, Nullable},
                                 {"COMMPUG_PAVRIS", Text, 3, Nullable},
                                 {"COMMPUG_PAMJIS", Text, 255, Nullable},
                                 {"COMMPUG_ROKISPDAT", Date, 0, Nullable},
                                 {"COMMPUG_ROKISPTXT", Text, 255, Nullable},
                             },
                             {{"1", "COMMPUG_X+COMMPUG_SIF+COMMPUG_POZ", false, false}}));

    // A logistics record needs both contract numbers and the registration.
    list.push_back(makeTable("TABLE703", "COMMLOG", kOfficeTable,
                             officeRegisterFields("COMMLOG_",
                                                  {
                                                      {"COMMLOG_UTONUGSIF", Text, 20, Required},
                                                      {"COMMLOG_UTODOBSIF", Text, 10, Nullable},
                                                      {"COMMLOG_UTODOBNAZ", Text, 80, Nullable},
                                                      {"COMMLOG_UTODAT", Date, 0, Nullable},
                                                      {"COMMLOG_UTOKOL", Double, 0, Nullable},
                                                      {"COMMLOG_UTOSKLSIF", Text, 4, Nullable},
                                                      {"COMMLOG_ARTSIF", Text, 25, Nullable},
                                                      {"COMMLOG_ARTNAZ", Text, 80, Nullable},
                                                      {"COMMLOG_ARTJM", Text, 4, Nullable},
                                                      {"COMMLOG_PRISIF", Text, 10, Nullable},
                                                      {"COMMLOG_PRINAZ", Text, 255, Nullable},
                                                      {"COMMLOG_PRIJCP", Text, 10, Nullable},
                                                      {"COMMLOG_PRICIJ", Currency, 0, Nullable},
                                                      {"COMMLOG_PRIREG", Text, 255, Required},
                                                      {"COMMLOG_ISTPUGSIF", Text, 20, Required},
                                                      {"COMMLOG_ISTKUPSIF", Text, 10, Nullable},
                                                      {"COMMLOG_ISTKUPNAZ", Text, 80, Nullable},
                                                      {"COMMLOG_ISTDAT", Date, 0, Nullable},
                                                      {"COMMLOG_ISTKOL", Double, 0, Nullable},
                                                      {"COMMLOG_ISTSKLSIF", Text, 4, Nullable},
                                                      {"COMMLOG_KONKOL", Double, 0, Nullable},
                                                      {"COMMLOG_NAPOMENA", Text, 255, Nullable},
                                                      {"COMMLOG_STA", SmallInt, 0, Nullable},
                                                      {"COMMLOG_USR", Text, 20, Nullable},
                                                  }),
                             {{"1", "COMMLOG_X+COMMLOG_SIF", true, true}}));

    // The texts are narrower here than in the contracts: COMMPTT_NPAR holds 80 characters where
    // COMMZUG_NPAR holds 255. A name taken over from a contract may therefore not fit and has to
    // be checked first.
    list.push_back(makeTable("TABLE711", "COMMPTT", kOfficeTable,
                             officeRegisterFields("COMMPTT_",
                                                  {
                                                      {"COMMPTT_VRDOK", Text, 40, Nullable},
                                                      {"COMMPTT_DAT", Date, 0, Nullable},
                                                      {"COMMPTT_TIME", Text, 8, Nullable},
                                                      {"COMMPTT_USR", Text, 20, Nullable},
                                                      {"COMMPTT_NUSR", Text, 20, Nullable},
                                                      {"COMMPTT_PARSTR", SmallInt, 0, Nullable},
                                                      {"COMMPTT_PAR", Text, 10, Nullable},
                                                      {"COMMPTT_NPAR", Text, 80, Nullable},
                                                      {"COMMPTT_MPAR", Text, 40, Nullable},
                                                      {"COMMPTT_OJED", Text, 10, Nullable},
                                                      {"COMMPTT_NOJED", Text, 40, Nullable},
                                                      {"COMMPTT_NAMOSOBA", Text, 40, Nullable},
                                                      {"COMMPTT_NAMPROJEKT", Text, 40, Nullable},
                                                      {"COMMPTT_MJEPOHRANE", Text, 40, Nullable},
                                                      {"COMMPTT_NAPOMENA", Text, 255, Nullable},
                                                      {"COMMPTT_COLOR", Integer, 0, Nullable},
                                                      {"COMMPTT_STA", SmallInt, 0, Nullable},
                                                  }),
                             {{"1", "COMMPTT_X+COMMPTT_SIF", true, true}}));
}

// The milling service's product groups, each with the package sizes it is sold in.
struct MillingGroup
{
    // Becomes part of column names, so it is more than a label: changing T400 would give every
    // column of that group a new name in both milling tables.
    const char *group;
    // An initializer_list only refers to its elements and does not own them. That suits the
    // constant array below, which lives as long as the program; a list built inside a function
    // must not be kept this way.
    std::initializer_list<const char *> packages;
};

// There are 5 + 5 + 5 + 4 + 3 = 22 packages. Each gives two columns to the recipe MLJERCPT (44)
// and three to the document MLJEPROM (66), and each group adds one more quantity to the document.
// The package codes are text because the leading zero belongs to the column name: "01", not 1.
constexpr MillingGroup kMillingGroups[] = {
    {"T400", {"01", "05", "10", "25", "50"}},
    {"T550", {"01", "05", "10", "25", "50"}},
    {"T850", {"01", "05", "10", "25", "50"}},
    {"TPOS", {"01", "25", "30", "35"}},
    {"TKRM", {"01", "35", "40"}},
};

// Appends, for every group and package, the field `prefix` group "_" `before` package `after`
// ("MLJEPROM_" "T400" "_" "PAK" "01" "_ART").
void appendMillingPackages(std::vector<FieldEntry> &fields, const char *prefix, const char *before,
                           const char *after, int type, int size)
{
    // With "PAK" before and "_RCPT" after, group TPOS gives MLJEPROM_TPOS_PAK01_RCPT, then the
    // same for 25, 30 and 35. The group is turned into a QByteArray first, since plain character
    // pointers cannot be joined with +.
    for (const auto &g : kMillingGroups)
        for (const char *package : g.packages)
            fields.push_back({joined(prefix, QByteArray(g.group) + '_' + before + package + after),
                              type, size, Nullable});
}

// A recipe or norm is keyed by its code and the grain article; both are required, as every
// key column is.
std::vector<FieldEntry> recipeKeyFields(const char *prefix)
{
    // Starts both the milling recipe and the production norm. Under "MLJERCPT_" the two fields
    // become MLJERCPT_SIF and MLJERCPT_ART, exactly the names its index uses, so a change of name
    // here has to be made in the index text too.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(fields, {{"SIF", Text, 10, Required}, {"ART", Text, 25, Required}}, {prefix});
    return fields;
}

// A milling or production document: its key, date and time (both required) and its recipe.
std::vector<FieldEntry> millingDocumentHead(const char *prefix)
{
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    // Has to supply JED, ISP and RBR, because the indexes of MLJEPROM and DNPRPROM are built on
    // those names under their prefix.
    appendRepeated(fields, documentKeyFields(), {prefix});
    // The time is a Date field of its own and not text. RCPT is 10 characters wide like the code
    // of a recipe, but it may be null, and it does not pick out one recipe by itself: the recipe
    // tables are keyed by code and grain article together, so the article of the document is
    // needed as well.
    appendRepeated(
        fields,
        {{"DAT", Date, 0, Required}, {"TIME", Date, 0, Required}, {"RCPT", Text, 10, Nullable}},
        {prefix});
    return fields;
}

// What closes a recipe or norm row: its inactive mark and the user.
const std::vector<FieldEntry> &rowCloseFields()
{
    // Static and returned by reference, so the milling recipe and the production norm share one
    // list. The names are bare and get the table's prefix when they are appended.
    static const std::vector<FieldEntry> fields = {{"AKT", SmallInt, 0, Nullable},
                                                   {"USR", Text, 20, Nullable}};
    return fields;
}

const std::vector<FieldEntry> &linkedDocumentKind()
{
    // Unit and kind of a linked document are required, while the document number DOK is added
    // separately as nullable. A milling or production row can thus be stored with its target kinds
    // settled before the linked documents have numbers.
    static const std::vector<FieldEntry> fields = {{"JED", Text, 4, Required},
                                                   {"ISP", Text, 3, Required}};
    return fields;
}

// The documents get a table for each year. The recipe and the norm are declared with the default
// shape instead, without this rule.
constexpr TableShape kMillingDocument{.nameRule = TableNameRule::PerYear};

// Builds two pairs, each a recipe followed by the document that uses it: MLJERCPT with MLJEPROM
// for milling, DNPRRCPT with DNPRPROM for production. Every field list is a local vector that is
// filled in order and then moved into its definition.
void appendMillingTables(std::vector<TableDefinition> &list)
{
    std::vector<FieldEntry> recipe = recipeKeyFields("MLJERCPT_");
    for (const auto &g : kMillingGroups)
        for (const char *package : g.packages) {
            // In the recipe the package number comes last: T400 with package 01 gives
            // MLJERCPT_T400_ART01 and MLJERCPT_T400_PAK01. The milling document orders the parts
            // differently, as in MLJEPROM_T400_PAK01_ART, so code that makes these names at run
            // time cannot use one pattern for both tables.
            const QByteArray stem = QByteArray(g.group) + '_';
            append(recipe, {{joined("MLJERCPT_", stem + "ART" + package), Text, 25, Nullable},
                            {joined("MLJERCPT_", stem + "PAK" + package), Single, 0, Nullable}});
        }
    appendRepeated(recipe, rowCloseFields(), {"MLJERCPT_"});
    // Both key columns are needed to find a row: one recipe code may stand once for each grain
    // article.
    list.push_back(makeTable("TABLE521", "MLJERCPT", {}, std::move(recipe),
                             {{"1", "MLJERCPT_SIF+MLJERCPT_ART", true, true}}));

    std::vector<FieldEntry> milling = millingDocumentHead("MLJEPROM_");
    append(milling, {
                        {"MLJEPROM_PAR", Text, 10, Nullable},
                        {"MLJEPROM_NPAR", Text, 80, Nullable},
                        {"MLJEPROM_DEPO", SmallInt, 0, Nullable},
                        {"MLJEPROM_ZITO_ART", Text, 25, Nullable},
                    });
    // All 22 article fields come first and all 22 RCPT fields after them, so the columns of one
    // package do not stand side by side. The article is 25 wide, as it is in the recipe.
    appendMillingPackages(milling, "MLJEPROM_", "PAK", "_ART", Text, 25);
    // These are numbers of the same type as the package values of the recipe. MLJEPROM_RCPT in the
    // head has the same ending but is the text code of the recipe; the two must not be confused.
    appendMillingPackages(milling, "MLJEPROM_", "PAK", "_RCPT", Single, 0);
    append(milling, {{"MLJEPROM_ZITO_KOL", Single, 0, Nullable}});
    // Written out instead of calling appendMillingPackages, because each group's own quantity goes
    // in front of its packages: MLJEPROM_T400_KOL, then MLJEPROM_T400_PAK01_KOL to
    // MLJEPROM_T400_PAK50_KOL, then the next group. That makes 5 + 22 = 27 fields.
    for (const auto &g : kMillingGroups) {
        const QByteArray group = QByteArray("MLJEPROM_") + g.group + '_';
        // Here the whole name is already in one byte array, prefix included, so it goes through
        // madeName and not through joined, which takes the prefix apart from the rest.
        milling.push_back({madeName(group + "KOL"), Single, 0, Nullable});
        for (const char *package : g.packages)
            milling.push_back({madeName(group + "PAK" + package + "_KOL"), Single, 0, Nullable});
    }
    append(milling, {
                        {"MLJEPROM_USUR_KOL", Single, 0, Nullable},
                        {"MLJEPROM_USUR_CBP", Currency, 0, Nullable},
                        {"MLJEPROM_USUR_VBP", Currency, 0, Nullable},
                        {"MLJEPROM_USUR_POR", Text, 3, Nullable},
                        {"MLJEPROM_USUR_STP", Single, 0, Nullable},
                        {"MLJEPROM_USUR_CSP", Currency, 0, Nullable},
                        {"MLJEPROM_USUR_VSP", Currency, 0, Nullable},
                    });
    // The finished-goods issue, the raw-material receipt and the deposit issue.
    appendRepeated(milling, linkedDocumentKind(), {"MLJEPROM_I", "MLJEPROM_U", "MLJEPROM_D"});
    // The prefixes end in a letter and not in an underscore, so the names become MLJEPROM_IDOK,
    // MLJEPROM_UDOK and MLJEPROM_DDOK, next to kinds such as MLJEPROM_IJED and MLJEPROM_IISP.
    appendRepeated(milling, {{"DOK", Text, 20, Nullable}},
                   {"MLJEPROM_I", "MLJEPROM_U", "MLJEPROM_D"});
    append(milling, {
                        {"MLJEPROM_ZASTKOD", Text, 40, Nullable},
                        {"MLJEPROM_JIR", Text, 40, Nullable},
                        {"MLJEPROM_FIN", Text, 20, Nullable},
                        {"MLJEPROM_NAP", Text, 100, Nullable},
                        {"MLJEPROM_USR", Text, 20, Nullable},
                        {"MLJEPROM_STA", SmallInt, 0, Nullable},
                    });
    // The key holds no year. As each year has its own table, the same unit, kind and number can be
    // used again in the next one without a clash.
    list.push_back(makeTable("TABLE522", "MLJEPROM", kMillingDocument, std::move(milling),
                             {{"1", "MLJEPROM_JED+MLJEPROM_ISP+MLJEPROM_RBR", true, true}}));

    std::vector<FieldEntry> norm = recipeKeyFields("DNPRRCPT_");
    // The numbers are padded to two digits, so the positions run from POZ01 to POZ10. Each gives
    // an article and its quantity side by side, for instance DNPRRCPT_POZ01_ART and
    // DNPRRCPT_POZ01_KOL, 20 fields in all.
    for (int n = 1; n <= 10; ++n) {
        const QByteArray position = "POZ" + twoDigits(n);
        append(norm, {{joined("DNPRRCPT_", position + "_ART"), Text, 25, Nullable},
                      {joined("DNPRRCPT_", position + "_KOL"), Single, 0, Nullable}});
    }
    appendRepeated(norm, rowCloseFields(), {"DNPRRCPT_"});
    // Keyed like the milling recipe, so a norm with the same code may exist for several grain
    // articles.
    list.push_back(makeTable("TABLE531", "DNPRRCPT", {}, std::move(norm),
                             {{"1", "DNPRRCPT_SIF+DNPRRCPT_ART", true, true}}));

    std::vector<FieldEntry> production = millingDocumentHead("DNPRPROM_");
    // Together with the recipe code from the head, the grain article completes the key of a norm:
    // its 25 characters match DNPRRCPT_ART.
    append(production, {
                           {"DNPRPROM_ZITO_ART", Text, 25, Nullable},
                           {"DNPRPROM_ZITO_KOL", Single, 0, Nullable},
                       });
    // The document has thirty positions where a norm has ten, so a whole norm fits with room to
    // spare. The three calls add 90 fields, grouped by kind: articles, then quantities, then the
    // RCPT numbers. The counts must stay equal, or a position would lack one of its parts.
    appendPositions(production, "DNPRPROM_", 30, "ART", Text, 25);
    appendPositions(production, "DNPRPROM_", 30, "KOL", Single, 0);
    appendPositions(production, "DNPRPROM_", 30, "RCPT", Single, 0);
    // The raw-material issue and the finished-goods receipt.
    appendRepeated(production, linkedDocumentKind(), {"DNPRPROM_I", "DNPRPROM_U"});
    appendRepeated(production, {{"DOK", Text, 20, Nullable}}, {"DNPRPROM_I", "DNPRPROM_U"});
    append(production, {
                           {"DNPRPROM_NAP", Text, 100, Nullable},
                           {"DNPRPROM_USR", Text, 20, Nullable},
                           {"DNPRPROM_STA", SmallInt, 0, Nullable},
                       });
    // Has the same three key parts and the same yearly rule as MLJEPROM, so numbers may start
    // again each year here too.
    list.push_back(makeTable("TABLE532", "DNPRPROM", kMillingDocument, std::move(production),
                             {{"1", "DNPRPROM_JED+DNPRPROM_ISP+DNPRPROM_RBR", true, true}}));
}

} // namespace

// Gives the caller a new list that it owns. The three calls only add to the end and do not read
// what is already there, so their order decides nothing but the order of the definitions: medicine
// verification, office, then milling and production.
std::vector<TableDefinition> officeMillingAndMedicineTableDefinitions()
{
    std::vector<TableDefinition> list;
    appendMedicineVerificationTables(list);
    appendOfficeTables(list);
    appendMillingTables(list);
    return list;
}

} // namespace zorvu::schema
