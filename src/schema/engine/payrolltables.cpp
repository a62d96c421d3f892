/*
 * Describes seventeen payroll and fixed-asset tables as data: field lists, an index for each and
 * the rules for naming and creation. The helpers build single tables or field lists, and
 * payrollTableDefinitions calls them and returns the results in one vector; no database is
 * touched. Layouts that several tables share are written once with bare names and prefixed for
 * each table, so a change to one reaches all the tables built from it. The employee list also
 * serves as the source from which the other persons' columns are picked by name. Seeds are named
 * as text and rely on the column names and widths given here.
 */
#include "payrolltables.h"

#include "definitionbuilder.h"

#include <QByteArray>

#include <algorithm>

namespace zorvu::schema {

using namespace defs;

namespace {

// The seed fills this table from PJED by joining ODTJED with the endings _SIF, _NAZ, _ULI, _DRZ,
// _PTT, _MJE, _USR and _AKT, so those columns cannot be renamed here alone. The widths count too,
// because the seed cuts each text to its field. ODTJED_JOPPD_OPCRAD is not among the copied
// columns and is left unset in the seeded rows.
TableDefinition payrollUnits()
{
    return makeTable("TABLE300", "ODTJED",
                     {.creation = TableCreation::Seeded, .seed = "SeedPayrollUnits"},
                     {
                         {"AUTOID", Integer, 0, Required},
                         {"ODTJED_SIF", Text, 10, Required},
                         {"ODTJED_NAZ", Text, 40, Nullable},
                         {"ODTJED_ULI", Text, 30, Nullable},
                         {"ODTJED_DRZ", Text, 3, Nullable},
                         {"ODTJED_PTT", Text, 5, Nullable},
                         {"ODTJED_MJE", Text, 30, Nullable},
                         {"ODTJED_JOPPD_OPCRAD", Text, 3, Nullable},
                         {"ODTJED_AKT", SmallInt, 1, Nullable},
                         {"ODTJED_USR", Text, 20, Nullable},
                     },
                     {{"1", "ODTJED_SIF", true, true}});
}

// Builds the municipality table, whose seed writes one row meaning no municipality. The codes of
// that row, "000", "0000" and "00000", fill the three, four and five characters of ODTOPC_SIF,
// ODTOPC_RSMSIF and ODTOPC_JOPPDSIF exactly, so none of these fields can be made narrower without
// changing the seed. ODTDJE_OPC and ODODJE_OPC are three characters wide as well and have to
// follow ODTOPC_SIF if it grows.
TableDefinition municipalities()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"ODTOPC_SIF", Text, 3, Required},
        {"ODTOPC_NAZ", Text, 40, Nullable},   {"ODTOPC_DRZSIF", Text, 3, Nullable},
        {"ODTOPC_RSMSIF", Text, 4, Nullable}, {"ODTOPC_JOPPDSIF", Text, 5, Nullable},
    };
    // The numbered rate columns have to stand between the codes and ODTOPC_PRZ, so the list is
    // interrupted here and continued by append.
    appendNumbered(fields, "ODTOPC_PORST", 4, 1, Single, 0);
    append(fields, {
                       {"ODTOPC_PRZ", Single, 0, Nullable},
                       {"ODTOPC_ZRN", Text, 30, Nullable},
                       {"ODTOPC_IBAN", Text, 30, Nullable},
                       {"ODTOPC_NAP", Text, 120, Nullable},
                       {"ODTOPC_AKT", SmallInt, 0, Nullable},
                       {"ODTOPC_USR", Text, 20, Nullable},
                       {"ODTOPC_TIMESTAMP", Text, 20, Nullable},
                   });
    // The seed is given by name, and the text has to match the entry in payrollUnitSeeds. The
    // field list is moved into the definition and is empty of use afterwards.
    return makeTable("TABLE301", "ODTOPC",
                     {.creation = TableCreation::Seeded, .seed = "SeedMunicipalities"},
                     std::move(fields), {{"1", "ODTOPC_SIF", true, true}});
}

// The income tax of a municipality: up to four brackets, each a rate and its bounds.
TableDefinition incomeTaxes()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ODTPOR_SIF", SmallInt, 0, Required},
        {"ODTPOR_NAZ", Text, 40, Nullable},
    };
    // Each pass adds a whole bracket, so the order is ODTPOR_ST1, ODTPOR_OD1, ODTPOR_DO1,
    // ODTPOR_ST2 and on to ODTPOR_DO4, twelve fields in all. The salary calculation has columns
    // for the same four brackets, ODODJE_OSNPOR1 to ODODJE_IZNPOR4, so a fifth bracket here would
    // need its base, rate and amount there too.
    for (const char *bracket : {"1", "2", "3", "4"}) {
        // The rate is a Single and the two bounds are Currency, in keeping with the salary
        // calculation, where ODODJE_STOPOR1 is a Single and ODODJE_OSNPOR1 is Currency.
        fields.push_back({madeName(QByteArray("ODTPOR_ST") + bracket), Single, 0, Nullable});
        fields.push_back({madeName(QByteArray("ODTPOR_OD") + bracket), Currency, 0, Nullable});
        fields.push_back({madeName(QByteArray("ODTPOR_DO") + bracket), Currency, 0, Nullable});
    }
    fields.push_back({"ODTPOR_FST", Single, 0, Nullable});
    // The payee columns are stored without a leading underscore, so the prefix has to end in one:
    // ODTPOR_ and NZP_PIBAN give ODTPOR_NZP_PIBAN. KDUG and KPOT come with the same call and
    // become ODTPOR_KDUG and ODTPOR_KPOT, without NZP in their names.
    appendRepeated(fields, payrollPayeeFields(), {"ODTPOR_"});
    append(fields, {
                       {"ODTPOR_NAP", Text, 120, Nullable},
                       {"ODTPOR_AKT", SmallInt, 0, Nullable},
                       {"ODTPOR_USR", Text, 20, Nullable},
                       {"ODTPOR_TIMESTAMP", Text, 20, Nullable},
                   });
    // CheckedAgain is the only rule set here; no seed is named, so the definition brings no rows
    // with it.
    return makeTable("TABLE305", "ODTPOR", {.creation = TableCreation::CheckedAgain},
                     std::move(fields), {{"1", "ODTPOR_SIF", true, true}});
}

// A surtax has a single rate, ODTPRZ_STO, instead of brackets, followed by the same payee columns
// as the income tax. It has no note column such as ODTPOR_NAP, so code that treats both tables
// alike must not expect one.
TableDefinition surtaxes()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ODTPRZ_SIF", SmallInt, 0, Required},
        {"ODTPRZ_NAZ", Text, 40, Nullable},
        {"ODTPRZ_STO", Single, 0, Nullable},
    };
    appendRepeated(fields, payrollPayeeFields(), {"ODTPRZ_"});
    append(fields, {
                       {"ODTPRZ_AKT", SmallInt, 0, Nullable},
                       {"ODTPRZ_USR", Text, 20, Nullable},
                       {"ODTPRZ_TIMESTAMP", Text, 20, Nullable},
                   });
    return makeTable("TABLE306", "ODTPRZ", {.creation = TableCreation::CheckedAgain},
                     std::move(fields), {{"1", "ODTPRZ_SIF", true, true}});
}

// The key column is nullable by definition although it carries the primary key.
TableDefinition paymentOrderTemplates()
{
    // The template code is text of 20 characters, and so are the NZP columns elsewhere, among them
    // ODTPOR_NZP, ODTDJE_IPNZP, ODTDJE_KUPNZP and ODODJE_POREIZNNZP. Widening the code alone would
    // leave those columns too short to hold it.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},       {"ODTNZP_SIF", Text, 20, Nullable},
        {"ODTNZP_GRU", Text, 20, Nullable},     {"ODTNZP_SZB", SmallInt, 0, Nullable},
        {"ODTNZP_HNZP", SmallInt, 0, Nullable}, {"ODTNZP_VNZP", SmallInt, 0, Nullable},
        {"ODTNZP_VPNZP", Text, 3, Nullable},    {"ODTNZP_IZNOS", Currency, 0, Nullable},
    };
    // The payroll templates keep the short domestic account and IBAN.
    appendRepeated(fields, paymentPartyFields(18, 21), {"ODTNZP_U", "ODTNZP_P"});
    // Widths shared with the payee columns have to move together: ODTNZP_OPIS takes 35 characters
    // like NZP_OPIS, and ODTNZP_SOPL takes 4 like NZP_SOPL. The account and IBAN widths 18 and 21
    // passed above likewise equal those of NZP_PZRN and NZP_PIBAN.
    append(fields, {
                       {"ODTNZP_STOB", Text, 4, Nullable},
                       {"ODTNZP_SOPL", Text, 4, Nullable},
                       {"ODTNZP_OPIS", Text, 35, Nullable},
                       {"ODTNZP_OPIS2", Text, 35, Nullable},
                       {"ODTNZP_DVAL", Date, 0, Nullable},
                       {"ODTNZP_DPOD", Date, 0, Nullable},
                       {"ODTNZP_OBR", Text, 7, Nullable},
                       {"ODTNZP_SEL", SmallInt, 0, Nullable},
                       {"ODTNZP_AKT", SmallInt, 0, Nullable},
                       {"ODTNZP_USR", Text, 20, Nullable},
                       {"ODTNZP_TIMESTAMP", Text, 20, Nullable},
                   });
    // The empty braces leave the shape at its defaults: no seed, and no naming or creation rule of
    // its own. The other definitions below that pass {} work the same way.
    return makeTable("TABLE309", "ODTNZP", {}, std::move(fields),
                     {{"1", "ODTNZP_SIF", true, true}});
}

// Returns the full employee layout in column order. It serves two tables: ODTDJE takes it as it
// stands, and otherPersonFields looks up its columns in it by name. A column renamed here
// therefore has to be renamed in that function's list as well, or it drops out of ODTOSO without
// an error; a new column reaches ODTOSO only when it is added to that list.
std::vector<FieldEntry> employeeFields()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ODTDJE_SIF", Integer, 0, Required},
        {"ODTDJE_PRE", Text, 40, Nullable},
        {"ODTDJE_IME", Text, 40, Nullable},
        {"ODTDJE_OIB", Text, 11, Nullable},
        {"ODTDJE_MBG", Text, 20, Nullable},
        {"ODTDJE_ROD", Date, 0, Nullable},
        {"ODTDJE_ULI", Text, 40, Nullable},
        {"ODTDJE_PTT", Text, 5, Nullable},
        {"ODTDJE_MJE", Text, 40, Nullable},
        {"ODTDJE_TEL", Text, 40, Nullable},
        {"ODTDJE_EMA", Text, 40, Nullable},
        {"ODTDJE_OPC", Text, 3, Nullable},
        {"ODTDJE_JED", Text, 10, Nullable},
        {"ODTDJE_GRU", Text, 10, Nullable},
        {"ODTDJE_RMJ", Text, 250, Nullable},
        {"ODTDJE_KVA", Text, 250, Nullable},
        {"ODTDJE_BROSO", Text, 40, Nullable},
        {"ODTDJE_BRPUT", Text, 40, Nullable},
        {"ODTDJE_OBO", Text, 40, Nullable},
        {"ODTDJE_OPD", Text, 40, Nullable},
        {"ODTDJE_RSGOD", Integer, 0, Nullable},
        {"ODTDJE_RSMJE", Integer, 0, Nullable},
        {"ODTDJE_RSDAN", Integer, 0, Nullable},
        {"ODTDJE_RSZAP", SmallInt, 0, Nullable},
        {"ODTDJE_RSRVR", Single, 0, Nullable},
        {"ODTDJE_RSPOC", Date, 0, Nullable},
        {"ODTDJE_RSZAV", Date, 0, Nullable},
        {"ODTDJE_RSOMR", SmallInt, 0, Nullable},
        {"ODTDJE_RSBMR", Single, 0, Nullable},
        {"ODTDJE_RSKMR", Single, 0, Nullable},
        {"ODTDJE_RSODR", Date, 0, Nullable},
        {"ODTDJE_IDIDENT", Text, 2, Nullable},
        {"ODTDJE_IPIDENT", Text, 1, Nullable},
        {"ODTDJE_IPPRINT", Text, 1, Nullable},
        {"ODTDJE_OPBPL", Double, 0, Nullable},
        {"ODTDJE_OPNPL", Double, 0, Nullable},
        {"ODTDJE_OPBSA", Double, 0, Nullable},
        {"ODTDJE_OPNSA", Double, 0, Nullable},
        {"ODTDJE_OPKFC", Double, 0, Nullable},
        {"ODTDJE_OPUBP", SmallInt, 0, Nullable},
        {"ODTDJE_OPBST", Double, 0, Nullable},
        {"ODTDJE_IPNAC", SmallInt, 0, Nullable},
        {"ODTDJE_IPBAN", Text, 20, Nullable},
        {"ODTDJE_IPZRN", Text, 20, Nullable},
        {"ODTDJE_IPIBAN", Text, 30, Nullable},
        {"ODTDJE_IPNZP", Text, 20, Nullable},
        {"ODTDJE_ZRIPIND", SmallInt, 0, Nullable},
        {"ODTDJE_ZRIPTIP", Text, 1, Nullable},
        {"ODTDJE_ZRIPIZN", Currency, 0, Nullable},
        {"ODTDJE_ZRIPBAN", Text, 20, Nullable},
        {"ODTDJE_ZRIPZRN", Text, 20, Nullable},
        {"ODTDJE_ZRIPIBAN", Text, 30, Nullable},
        {"ODTDJE_ZRIPNZP", Text, 20, Nullable},
        {"ODTDJE_ORSOPC", Text, 3, Nullable},
        {"ODTDJE_ORSOO", Text, 2, Nullable},
        {"ODTDJE_ORSB", Text, 1, Nullable},
        {"ODTDJE_ODNMO", SmallInt, 0, Nullable},
        {"ODTDJE_ODBRUTOIND", SmallInt, 0, Nullable},
        {"ODTDJE_ODBRUTOIZN", Currency, 0, Nullable},
        {"ODTDJE_ODUMOZDMO1IND", SmallInt, 0, Nullable},
        {"ODTDJE_ODUMOZDMO1IZN", Currency, 0, Nullable},
        {"ODTDJE_POZIV", Currency, 0, Nullable},
        {"ODTDJE_POZDR", Currency, 0, Nullable},
        {"ODTDJE_POMIR", Currency, 0, Nullable},
        {"ODTDJE_POR", Integer, 0, Nullable},
        {"ODTDJE_OBPOR", SmallInt, 0, Nullable},
        {"ODTDJE_GOP", SmallInt, 0, Nullable},
        {"ODTDJE_PRZ", Integer, 0, Nullable},
        {"ODTDJE_TIP", SmallInt, 0, Nullable},
    };
    // This yields ODTDJE_DOC1 to ODTDJE_DOC5, and the other persons' list asks for them by exactly
    // these names. With a smaller count, the names that are no longer made would find no match
    // there.
    appendNumbered(fields, "ODTDJE_DOC", 5, 1, Text, 120);
    append(fields,
           {
               {"ODTDJE_SPOL", Text, 1, Nullable},     {"ODTDJE_DRZAV", Text, 250, Nullable},
               {"ODTDJE_RDOZV", Text, 250, Nullable},  {"ODTDJE_ADRESA", Text, 250, Nullable},
               {"ODTDJE_DSUOR", Date, 0, Nullable},    {"ODTDJE_TUORO", Text, 250, Nullable},
               {"ODTDJE_VTPR", Text, 40, Nullable},    {"ODTDJE_RPPR", Text, 40, Nullable},
               {"ODTDJE_TRPRST", Text, 40, Nullable},  {"ODTDJE_REPRST", Text, 40, Nullable},
               {"ODTDJE_TRRAIN", Text, 250, Nullable}, {"ODTDJE_SSPT", SmallInt, 0, Nullable},
               {"ODTDJE_SSPTRS", Text, 250, Nullable}, {"ODTDJE_PSURS", SmallInt, 0, Nullable},
               {"ODTDJE_RURS", Text, 250, Nullable},   {"ODTDJE_STGLMR", Text, 250, Nullable},
               {"ODTDJE_RSONRM", Text, 250, Nullable}, {"ODTDJE_TRVPN", Text, 250, Nullable},
               {"ODTDJE_PSRVS", Text, 40, Nullable},   {"ODTDJE_URSDPR", Text, 250, Nullable},
           });
    // Three periods, each a from and a to date.
    for (const char *period : {"1", "2", "3"})
        for (const char *end : {"ODTDJE_VMOD", "ODTDJE_VMDO"})
            fields.push_back({madeName(QByteArray(end) + period), Date, 0, Nullable});
    // The columns from here on are mostly the employees' own. Of this group the other persons take
    // ODTDJE_RSRPRO, ODTDJE_JUZN, ODTDJE_TUZN and ODTDJE_SPVUD, but none of the three ODTDJE_RKN
    // columns.
    append(fields, {
                       {"ODTDJE_RSRPRO", Text, 250, Nullable},
                       {"ODTDJE_JUZN", SmallInt, 0, Nullable},
                       {"ODTDJE_TUZN", Text, 40, Nullable},
                       {"ODTDJE_SPVUD", Text, 40, Nullable},
                       {"ODTDJE_RKNSBR", Text, 40, Nullable},
                       {"ODTDJE_RKNRBR", Text, 40, Nullable},
                       {"ODTDJE_RKNOPC", Text, 40, Nullable},
                   });
    // Eleven text columns of equal width, differing only in the ending: DPTRUD becomes
    // ODTDJE_DPTRUD, and so on. The array's order is the column order. All eleven are also kept
    // for the other persons, so an ending changed here must be changed there.
    for (const char *name : {"DPTRUD", "DPMAOC", "DPSTSR", "DPSTPO", "DPPRBO", "DPOZNR", "DPPNZR",
                             "DPNONI", "DPINVA", "DPOUTR", "DPPNRV"})
        fields.push_back({madeName(QByteArray("ODTDJE_") + name), Text, 250, Nullable});
    // The date and the memo carry sizes their types do not need; they go to the engine as
    // they stand, so a structure comparison with older databases keeps agreeing.
    append(fields, {
                       {"ODTDJE_DATZIP", Date, 0, Nullable},
                       {"ODTDJE_NAPOBR", SmallInt, 0, Nullable},
                       {"ODTDJE_NAPDAT", Date, 8, Nullable},
                       {"ODTDJE_NAPTXT", Memo, 800, Nullable},
                       {"ODTDJE_FONDSATIIND", SmallInt, 0, Nullable},
                       {"ODTDJE_FONDSATI", Single, 0, Nullable},
                       {"ODTDJE_JOPPD_OZNSPO", Text, 4, Nullable},
                       {"ODTDJE_JOPPD_OZNPOD", Text, 4, Nullable},
                       {"ODTDJE_JOPPD_OZNP71", Text, 1, Nullable},
                       {"ODTDJE_JOPPD_OZNP72", Text, 1, Nullable},
                       {"ODTDJE_JOPPD_OZNP8", Text, 1, Nullable},
                       {"ODTDJE_JOPPD_OZNP9", Text, 1, Nullable},
                       {"ODTDJE_KDUG", Text, 8, Nullable},
                       {"ODTDJE_KPOT", Text, 8, Nullable},
                       {"ODTDJE_KUPIND", SmallInt, 0, Nullable},
                       {"ODTDJE_KUPMJIZN", Currency, 0, Nullable},
                       {"ODTDJE_KUPSMIZN", Currency, 0, Nullable},
                       {"ODTDJE_KUPSMRATA", Single, 0, Nullable},
                       {"ODTDJE_KUPNZP", Text, 20, Nullable},
                       {"ODTDJE_HRVIIND", SmallInt, 0, Nullable},
                       {"ODTDJE_HRVIKFC", Single, 0, Nullable},
                       {"ODTDJE_POSSTA", Single, 0, Nullable},
                       {"ODTDJE_POSSTAROD", Date, 0, Nullable},
                       {"ODTDJE_POSSTARDO", Date, 0, Nullable},
                       {"ODTDJE_AKT", SmallInt, 0, Nullable},
                       {"ODTDJE_SEL", SmallInt, 0, Nullable},
                       {"ODTDJE_USR", Text, 20, Nullable},
                   });
    return fields;
}

// The other persons keep the employees' column names, so one reader serves both tables;
// their list is shorter, two names are narrower, the amounts single, and the row mark comes
// before the inactive mark.
std::vector<FieldEntry> otherPersonFields(const std::vector<FieldEntry> &employee)
{
    // The order of this array is the column order of ODTOSO, independent of the employees' order.
    // That is how ODTDJE_SEL comes to stand before ODTDJE_AKT here, while the employee table has
    // them the other way round. Each entry must be spelled as in employeeFields; one without a
    // counterpart there adds no column and reports nothing.
    static const char *const kept[] = {
        "AUTOID",        "ODTDJE_SIF",    "ODTDJE_PRE",     "ODTDJE_IME",     "ODTDJE_OIB",
        "ODTDJE_MBG",    "ODTDJE_ROD",    "ODTDJE_ULI",     "ODTDJE_PTT",     "ODTDJE_MJE",
        "ODTDJE_OPC",    "ODTDJE_JED",    "ODTDJE_RMJ",     "ODTDJE_KVA",     "ODTDJE_BROSO",
        "ODTDJE_BRPUT",  "ODTDJE_OBO",    "ODTDJE_OPD",     "ODTDJE_RSGOD",   "ODTDJE_RSMJE",
        "ODTDJE_RSDAN",  "ODTDJE_RSZAP",  "ODTDJE_RSPOC",   "ODTDJE_RSZAV",   "ODTDJE_RSOMR",
        "ODTDJE_RSBMR",  "ODTDJE_RSKMR",  "ODTDJE_IDIDENT", "ODTDJE_IPIDENT", "ODTDJE_IPPRINT",
        "ODTDJE_OPBPL",  "ODTDJE_OPNPL",  "ODTDJE_OPBSA",   "ODTDJE_OPNSA",   "ODTDJE_OPKFC",
        "ODTDJE_IPNAC",  "ODTDJE_IPBAN",  "ODTDJE_IPZRN",   "ODTDJE_IPNZP",   "ODTDJE_ORSOPC",
        "ODTDJE_ORSOO",  "ODTDJE_ORSB",   "ODTDJE_ODNMO",   "ODTDJE_POZIV",   "ODTDJE_POZDR",
        "ODTDJE_POMIR",  "ODTDJE_POR",    "ODTDJE_OBPOR",   "ODTDJE_PRZ",     "ODTDJE_TIP",
        "ODTDJE_DOC1",   "ODTDJE_DOC2",   "ODTDJE_DOC3",    "ODTDJE_DOC4",    "ODTDJE_DOC5",
        "ODTDJE_SPOL",   "ODTDJE_DRZAV",  "ODTDJE_RDOZV",   "ODTDJE_ADRESA",  "ODTDJE_DSUOR",
        "ODTDJE_TUORO",  "ODTDJE_VTPR",   "ODTDJE_RPPR",    "ODTDJE_TRPRST",  "ODTDJE_REPRST",
        "ODTDJE_TRRAIN", "ODTDJE_SSPT",   "ODTDJE_SSPTRS",  "ODTDJE_PSURS",   "ODTDJE_RURS",
        "ODTDJE_STGLMR", "ODTDJE_RSONRM", "ODTDJE_TRVPN",   "ODTDJE_PSRVS",   "ODTDJE_URSDPR",
        "ODTDJE_VMOD1",  "ODTDJE_VMDO1",  "ODTDJE_VMOD2",   "ODTDJE_VMDO2",   "ODTDJE_VMOD3",
        "ODTDJE_VMDO3",  "ODTDJE_RSRPRO", "ODTDJE_JUZN",    "ODTDJE_TUZN",    "ODTDJE_SPVUD",
        "ODTDJE_DPTRUD", "ODTDJE_DPMAOC", "ODTDJE_DPSTSR",  "ODTDJE_DPSTPO",  "ODTDJE_DPPRBO",
        "ODTDJE_DPOZNR", "ODTDJE_DPPNZR", "ODTDJE_DPNONI",  "ODTDJE_DPINVA",  "ODTDJE_DPOUTR",
        "ODTDJE_DPPNRV", "ODTDJE_SEL",    "ODTDJE_AKT",     "ODTDJE_USR",
    };
    // QByteArray elements let std::find compare characters with the plain pointer it is given. An
    // array of const char* would compare addresses, and equal names might then not be found.
    static const QByteArray narrower[] = {"ODTDJE_PRE", "ODTDJE_IME"};
    // These five are Double for employees. The sixth Double there, ODTDJE_OPBST, is not in the
    // kept list, so ODTOSO ends up with no Double column. Should it be kept one day, it has to be
    // added here to become a Single like the rest.
    static const QByteArray single[] = {"ODTDJE_OPBPL", "ODTDJE_OPNPL", "ODTDJE_OPBSA",
                                        "ODTDJE_OPNSA", "ODTDJE_OPKFC"};
    std::vector<FieldEntry> fields;
    // The kept names drive the outer loop and the employee fields are searched anew for each,
    // which makes the result follow the array above. Turning the loops round would select the same
    // columns but in the employees' order. The repeated search costs little on lists of this
    // length.
    for (const char *name : kept) {
        // The field is taken by value, so the changes below touch only this copy. The caller's
        // list stays as the employee table needs it.
        for (FieldEntry f : employee) {
            // Wrapping the field's name in a QByteArray makes this a comparison of characters; the
            // loop's name is a bare pointer, and the two texts come from different places.
            if (QByteArray(f.name) != name)
                continue;
            // ODTDJE_PRE goes from 40 characters to 20 here, as does ODTDJE_IME; type and
            // attributes stay. A text copied from the employee table can thus be too long for this
            // one.
            if (std::find(std::begin(narrower), std::end(narrower), name) != std::end(narrower))
                f.size = 20;
            // Only the type changes. The size is 0 for these columns in the employee list and
            // stays so.
            if (std::find(std::begin(single), std::end(single), name) != std::end(single))
                f.type = Single;
            fields.push_back(f);
            // Column names occur once in a table, so the search ends at the first match and a name
            // cannot add two columns.
            break;
        }
    }
    return fields;
}

// Builds the header table of the salary calculations, one row for each ODOPAR_RBR. That key is
// seven characters of text, the same as ODODJE_OBR in the calculation per employee and
// ODZORS_RBOBR on the R-S form, so its width cannot be changed in this table alone.
TableDefinition salaryParameters()
{
    // The three dates ODOPAR_DOBR, ODOPAR_DDOS and ODOPAR_DISP carry a size of 8, as their
    // counterparts in the contract headers do. Fields that both kinds of header have are meant to
    // agree in type and size, so an edit here calls for the same edit in the layout of
    // contractParameters.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},        {"ODOPAR_RBR", Text, 7, Required},
        {"ODOPAR_NAZ", Text, 60, Nullable},      {"ODOPAR_TIP", SmallInt, 0, Nullable},
        {"ODOPAR_ISP", SmallInt, 0, Nullable},   {"ODOPAR_GMOBR", Text, 7, Nullable},
        {"ODOPAR_GOP", SmallInt, 0, Nullable},   {"ODOPAR_DOBR", Date, 8, Nullable},
        {"ODOPAR_DDOS", Date, 8, Nullable},      {"ODOPAR_DISP", Date, 8, Nullable},
        {"ODOPAR_JED", Text, 10, Nullable},      {"ODOPAR_GRU", Text, 10, Nullable},
        {"ODOPAR_BRSMJ", Single, 0, Nullable},   {"ODOPAR_MINPL", Currency, 0, Nullable},
        {"ODOPAR_MINOS", Currency, 0, Nullable}, {"ODOPAR_MAXOS", Currency, 0, Nullable},
        {"ODOPAR_VRBOD", Single, 0, Nullable},   {"ODOPAR_BRSAT", Single, 0, Nullable},
        {"ODOPAR_TOOBR", Single, 0, Nullable},   {"ODOPAR_BRDJE", Single, 0, Nullable},
        {"ODOPAR_OZNVAL", Text, 3, Nullable},    {"ODOPAR_TECVAL", Single, 0, Nullable},
        {"ODOPAR_PRSPL", Currency, 0, Nullable},
    };
    // Ten SmallInt switches that differ only in their ending, from ODOPAR_OBRPRI to
    // ODOPAR_OBRNZNI, in the order of the array. Of these endings the contract headers have just
    // OBRPRZ, so shared code cannot count on the others being there.
    for (const char *flag : {"OBRPRI", "OBRDOP", "OBRPOR", "OBRPRZ", "KUMPOR", "OBRNAK", "OBROBU",
                             "OBRKUP", "OBRKRE", "OBRNZNI"})
        fields.push_back({madeName(QByteArray("ODOPAR_") + flag), SmallInt, 0, Nullable});
    append(fields, {
                       {"ODOPAR_ODNZNI_OBRACUN", SmallInt, 0, Nullable},
                       {"ODOPAR_ODNZNI_BROSOBA", Single, 0, Nullable},
                       {"ODOPAR_ODNZNI_IZNNAK", Currency, 0, Nullable},
                       {"ODOPAR_ODNZNI_NZP", Text, 20, Nullable},
                       {"ODOPAR_OBRNAK_NZPVOP", SmallInt, 0, Nullable},
                       {"ODOPAR_JOPPD", Text, 10, Nullable},
                       {"ODOPAR_FIN", Text, 20, Nullable},
                       {"ODOPAR_NAP", Text, 80, Nullable},
                       {"ODOPAR_STA", SmallInt, 0, Nullable},
                       {"ODOPAR_AKT", SmallInt, 0, Nullable},
                       {"ODOPAR_USR", Text, 20, Nullable},
                   });
    // The index is on ODOPAR_RBR alone, a required column, so each header row is addressed by its
    // number and needs neither year nor unit.
    return makeTable("TABLE351", "ODOPAR", {}, std::move(fields),
                     {{"1", "ODOPAR_RBR", true, true}});
}

// Service contracts, author contracts and scholarships share one header layout; a field that
// the salaries have too has the same type and size there.
TableDefinition contractParameters(const char *code, const char *base)
{
    // The layout holds bare names and is built once, at the first call; the calls for ODUPAR,
    // ODAPAR and ODSPAR then read the same list. PPIZD exists here but not in the salary header,
    // while the salary header's GOP, OZNVAL, TECVAL and PRSPL are absent. A field added here
    // appears in all three contract tables.
    static const std::vector<FieldEntry> layout = {
        {"RBR", Text, 7, Required},        {"NAZ", Text, 60, Nullable},
        {"TIP", SmallInt, 0, Nullable},    {"ISP", SmallInt, 0, Nullable},
        {"GMOBR", Text, 7, Nullable},      {"DOBR", Date, 8, Nullable},
        {"DDOS", Date, 8, Nullable},       {"DISP", Date, 8, Nullable},
        {"JED", Text, 10, Nullable},       {"GRU", Text, 10, Nullable},
        {"BRSMJ", Single, 0, Nullable},    {"MINPL", Currency, 0, Nullable},
        {"MINOS", Currency, 0, Nullable},  {"MAXOS", Currency, 0, Nullable},
        {"VRBOD", Single, 0, Nullable},    {"BRSAT", Single, 0, Nullable},
        {"TOOBR", Single, 0, Nullable},    {"BRDJE", Single, 0, Nullable},
        {"PPIZD", Currency, 0, Nullable},  {"JOPPD", Text, 10, Nullable},
        {"OBRPRZ", SmallInt, 0, Nullable}, {"STA", SmallInt, 0, Nullable},
        {"AKT", SmallInt, 0, Nullable},    {"USR", Text, 20, Nullable},
    };
    // The underscore is added once here, since the layout's names have none: ODUPAR and RBR give
    // ODUPAR_RBR.
    const QByteArray prefix = QByteArray(base) + '_';
    // AUTOID is put in by hand because it carries no table prefix; placed in the layout, it would
    // become ODUPAR_AUTOID and differ from the other tables.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    // prefix is a local value that is destroyed on return, while the definition goes on to the
    // caller. Like the other names made at run time, it therefore goes through madeName instead of
    // being passed as a pointer into the local buffer.
    appendRepeated(fields, layout, {madeName(prefix)});
    return makeTable(code, base, {}, std::move(fields),
                     {{"1", madeName(prefix + "RBR"), true, true}});
}

// The salary calculation per employee (ODODJE); the municipality code change renumbers its
// municipality references.
TableDefinition salaryCalculations()
{
    // clang-format off
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ODODJE_OBR", Text, 7, Required},
        {"ODODJE_DJE", Integer, 0, Required},
        {"ODODJE_GMOBR", Text, 7, Nullable},
        {"ODODJE_DOBR", Date, 8, Nullable},
        {"ODODJE_DISP", Date, 8, Nullable},
        {"ODODJE_RADSTGOD", Integer, 0, Nullable},
        {"ODODJE_RADSTMJE", Integer, 0, Nullable},
        {"ODODJE_RADSTDAN", Integer, 0, Nullable},
        {"ODODJE_EGOBRDTG", Single, 0, Nullable},
        {"ODODJE_EGOBRDPG", Single, 0, Nullable},
        {"ODODJE_EGOBRDIG", Single, 0, Nullable},
        {"ODODJE_DJE_JED", Text, 10, Nullable},
        {"ODODJE_DJE_RMJ", Text, 250, Nullable},
        {"ODODJE_DJE_OPBPL", Double, 0, Nullable},
        {"ODODJE_DJE_OPNPL", Double, 0, Nullable},
        {"ODODJE_DJE_OPBSA", Double, 0, Nullable},
        {"ODODJE_DJE_OPNSA", Double, 0, Nullable},
        {"ODODJE_DJE_OPKFC", Double, 0, Nullable},
        {"ODODJE_DJE_OPBST", Double, 0, Nullable},
        {"ODODJE_DJE_RSBMR", Double, 0, Nullable},
        {"ODODJE_OPC", Text, 3, Nullable},
        {"ODODJE_ORSOPC", Text, 3, Nullable},
        {"ODODJE_ORSOO", Text, 2, Nullable},
        {"ODODJE_ORSB", Text, 1, Nullable},
        {"ODODJE_IDIDENT", Text, 2, Nullable},
        {"ODODJE_MJFONDSATI", Single, 0, Nullable},
        {"ODODJE_PLFONDSATI", Single, 0, Nullable},
        {"ODODJE_BRUTOSAT", Currency, 0, Nullable},
        {"ODODJE_BRUTOPL", Currency, 0, Nullable},
        {"ODODJE_OZNUMOZDMO1", SmallInt, 0, Nullable},
        {"ODODJE_UMOZDMO1", Currency, 0, Nullable},
        {"ODODJE_OSNZADO", Currency, 0, Nullable},
        {"ODODJE_OSNIZPL", Currency, 0, Nullable},
        {"ODODJE_OSNNAPL", Currency, 0, Nullable},
        {"ODODJE_DOPIZPL", Currency, 0, Nullable},
        {"ODODJE_DOPNAPL", Currency, 0, Nullable},
        {"ODODJE_DOHODAK", Currency, 0, Nullable},
        {"ODODJE_OLAKKFC", Single, 0, Nullable},
        {"ODODJE_OLAKIZN", Currency, 0, Nullable},
        {"ODODJE_OLAKZIV", Currency, 0, Nullable},
        {"ODODJE_OLAKZDR", Currency, 0, Nullable},
        {"ODODJE_OLAKMIR", Currency, 0, Nullable},
        {"ODODJE_OLAKIDO", Currency, 0, Nullable},
        {"ODODJE_OLAKITO", Currency, 0, Nullable},
        {"ODODJE_OSNZAPO", Currency, 0, Nullable},
        {"ODODJE_POR", Integer, 0, Nullable},
        {"ODODJE_POREIZN", Currency, 0, Nullable},
        {"ODODJE_OSNPOR1", Currency, 0, Nullable},
        {"ODODJE_STOPOR1", Single, 0, Nullable},
        {"ODODJE_IZNPOR1", Currency, 0, Nullable},
        {"ODODJE_OSNPOR2", Currency, 0, Nullable},
        {"ODODJE_STOPOR2", Single, 0, Nullable},
        {"ODODJE_IZNPOR2", Currency, 0, Nullable},
        {"ODODJE_OSNPOR3", Currency, 0, Nullable},
        {"ODODJE_STOPOR3", Single, 0, Nullable},
        {"ODODJE_IZNPOR3", Currency, 0, Nullable},
        {"ODODJE_OSNPOR4", Currency, 0, Nullable},
        {"ODODJE_STOPOR4", Single, 0, Nullable},
        {"ODODJE_IZNPOR4", Currency, 0, Nullable},
        {"ODODJE_POREIZNNZP", Text, 20, Nullable},
        {"ODODJE_HRVIOSN", Currency, 0, Nullable},
        {"ODODJE_HRVISTO", Single, 0, Nullable},
        {"ODODJE_HRVIIZN", Currency, 0, Nullable},
        {"ODODJE_PRZ", Integer, 0, Nullable},
        {"ODODJE_PRIRIZN", Currency, 0, Nullable},
        {"ODODJE_OSNPRI1", Currency, 0, Nullable},
        {"ODODJE_STOPRI1", Single, 0, Nullable},
        {"ODODJE_IZNPRI1", Currency, 0, Nullable},
        {"ODODJE_PRIRIZNNZP", Text, 20, Nullable},
        {"ODODJE_HARAIZN", Currency, 0, Nullable},
        {"ODODJE_NETO1PL", Currency, 0, Nullable},
        {"ODODJE_NAKNADE", Currency, 0, Nullable},
        {"ODODJE_NAZAZAS", Currency, 0, Nullable},
        {"ODODJE_OBUSTAV", Currency, 0, Nullable},
        {"ODODJE_OBZAZAS", Currency, 0, Nullable},
        {"ODODJE_PLZAISP", Currency, 0, Nullable},
        {"ODODJE_PLZAISPNZP", Text, 20, Nullable},
        {"ODODJE_PLZAZAS", Currency, 0, Nullable},
        {"ODODJE_PLZAZASNZP", Text, 20, Nullable},
        {"ODODJE_GOP", SmallInt, 0, Nullable},
        {"ODODJE_GOP_BPL", Currency, 0, Nullable},
        {"ODODJE_GOP_DIP", Currency, 0, Nullable},
        {"ODODJE_GOP_DOH", Currency, 0, Nullable},
        {"ODODJE_GOP_OLA", Currency, 0, Nullable},
        {"ODODJE_GOP_OZP", Currency, 0, Nullable},
        {"ODODJE_GOP_OPOR", Currency, 0, Nullable},
        {"ODODJE_GOP_OPRI", Currency, 0, Nullable},
        {"ODODJE_GOP_UOZP", Currency, 0, Nullable},
        {"ODODJE_GOP_UPOR", Currency, 0, Nullable},
        {"ODODJE_GOP_UPRI", Currency, 0, Nullable},
        {"ODODJE_GOP_ROZP", Currency, 0, Nullable},
        {"ODODJE_GOP_RPOR", Currency, 0, Nullable},
        {"ODODJE_GOP_RPRI", Currency, 0, Nullable},
        {"ODODJE_OBRPORINO", Currency, 0, Nullable},
        {"ODODJE_EMAIL_SEND", SmallInt, 0, Nullable},
        {"ODODJE_EMAIL_EMA", Text, 50, Nullable},
        {"ODODJE_EMAIL_DAT", Text, 20, Nullable},
        {"ODODJE_TXT", Memo, 800, Nullable},
        {"ODODJE_USR", Text, 20, Nullable},
    };
    // clang-format on
    return makeTable("TABLE361", "ODODJE", {}, std::move(fields),
                     {{"1", "ODODJE_OBR+ODODJE_DJE", true, true}});
}

// The calculation per person of service contracts (ODUDJE), author contracts (ODADJE) and
// scholarships (ODSDJE): equal columns under the table's own prefix.
TableDefinition contractCalculations(const char *code, const char *base)
{
    // clang-format off
    static const std::vector<FieldEntry> layout = {
        {"OBR", Text, 7, Required},
        {"DJE", Integer, 0, Required},
        {"GMOBR", Text, 7, Nullable},
        {"DOBR", Date, 8, Nullable},
        {"DISP", Date, 8, Nullable},
        {"RADSTGOD", Integer, 0, Nullable},
        {"RADSTMJE", Integer, 0, Nullable},
        {"RADSTDAN", Integer, 0, Nullable},
        {"OPC", Text, 3, Nullable},
        {"PPIZD", Currency, 0, Nullable},
        {"BRUTOSAT", Currency, 0, Nullable},
        {"BRUTOPL", Currency, 0, Nullable},
        {"OSNZADO", Currency, 0, Nullable},
        {"OZNUMOZDMO1", SmallInt, 0, Nullable},
        {"UMOZDMO1", Currency, 0, Nullable},
        {"DOPIZPL", Currency, 0, Nullable},
        {"DOPNAPL", Currency, 0, Nullable},
        {"DOHODAK", Currency, 0, Nullable},
        {"OLAKKFC", Single, 0, Nullable},
        {"OLAKIZN", Currency, 0, Nullable},
        {"OLAKZIV", Currency, 0, Nullable},
        {"OLAKZDR", Currency, 0, Nullable},
        {"OLAKMIR", Currency, 0, Nullable},
        {"OSNZAPO", Currency, 0, Nullable},
        {"POR", Integer, 0, Nullable},
        {"POREIZN", Currency, 0, Nullable},
        {"PRZ", Integer, 0, Nullable},
        {"PRIRIZN", Currency, 0, Nullable},
        {"NETO1PL", Currency, 0, Nullable},
        {"NAKNADE", Currency, 0, Nullable},
        {"OBUSTAV", Currency, 0, Nullable},
        {"PLZAISP", Currency, 0, Nullable},
        {"USR", Text, 20, Nullable},
    };
    // clang-format on
    const QByteArray prefix = QByteArray(base) + '_';
    // As in the contract headers, AUTOID stands outside the layout so that it keeps its plain
    // name. The layout then follows under the table's own prefix, for example ODUDJE_OBR,
    // ODADJE_OBR and ODSDJE_OBR.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(fields, layout, {madeName(prefix)});
    // For ODUDJE the index text becomes ODUDJE_OBR+ODUDJE_DJE, the same pair as in the salary
    // calculation. The prefix has to be repeated after the plus sign, because each part is a full
    // column name. Both columns are required, so a row always names its calculation and its
    // person.
    return makeTable(code, base, {}, std::move(fields),
                     {{"1", madeName(prefix + "OBR+" + prefix + "DJE"), true, true}});
}

// Page A of the R-S form, one table per business year; the payment references read the
// form's identifier of a salary calculation from it.
TableDefinition rsFormPageA()
{
    // ODZORS_IDENT and ODZORS_IDENTADD together identify a form, and page B repeats them as
    // ODPORS_IDENT and ODPORS_IDENTADD with the same types and widths. ODZORS_RBOBR has the seven
    // characters of ODOPAR_RBR and is nullable, so a form can exist without a calculation number.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},       {"ODZORS_IDENT", Text, 7, Required},
        {"ODZORS_IDENTADD", Text, 1, Required}, {"ODZORS_RBOBR", Text, 7, Nullable},
        {"ODZORS_DATSL", Date, 8, Nullable},    {"ODZORS_MJEOB", Text, 2, Nullable},
        {"ODZORS_GODOB", Text, 4, Nullable},    {"ODZORS_VROBR", Text, 2, Nullable},
        {"ODZORS_BROSI", Text, 5, Nullable},    {"ODZORS_BRSTB", Text, 2, Nullable},
        {"ODZORS_MBOBV", Text, 8, Nullable},    {"ODZORS_JMBGO", Text, 13, Nullable},
        {"ODZORS_OIB", Text, 11, Nullable},     {"ODZORS_NAZOB", Text, 30, Nullable},
        {"ODZORS_ADROB", Text, 30, Nullable},   {"ODZORS_VROBV", Text, 2, Nullable},
    };
    // Only the first five sums are Currency. ODZORS_RSM6 continues the numbering but is text of
    // seven characters, so it is listed by itself below; raising the count to 6 would give it the
    // wrong type and a second column of that name.
    appendNumbered(fields, "ODZORS_RSM", 5, 1, Currency, 0);
    append(fields, {
                       {"ODZORS_RSM6", Text, 7, Nullable},
                       {"ODZORS_HASH", Text, 40, Nullable},
                       {"ODZORS_STA", SmallInt, 0, Nullable},
                       {"ODZORS_USR", Text, 20, Nullable},
                   });
    // The name follows the business year, as it does for page B in ODPORS, so both pages of a form
    // have to be looked up in the same year's tables.
    return makeTable("TABLE391", "ODZORS", {.nameRule = TableNameRule::PerYear}, std::move(fields),
                     {{"1", "ODZORS_IDENT+ODZORS_IDENTADD", true, true}});
}

// The fixed-asset module's business units; its seed follows the creation's own result.
TableDefinition assetUnits()
{
    // The same routine that fills ODTJED fills this table, so the column endings have to stay
    // those of PJED. The widths differ from the payroll units and decide what the seed keeps: a
    // place name of 25 characters fits ODTJED_MJE with its 30, but loses its last 5 in TOSJ_MJE
    // with 20, while TOSJ_ULI takes 100 characters against 30 there.
    return makeTable("TABLE400", "TOSJ",
                     {.creation = TableCreation::Seeded, .seed = "SeedAssetUnits"},
                     {
                         {"AUTOID", Integer, 0, Required},
                         {"TOSJ_SIF", Text, 4, Required},
                         {"TOSJ_NAZ", Text, 40, Nullable},
                         {"TOSJ_ULI", Text, 100, Nullable},
                         {"TOSJ_DRZ", Text, 3, Nullable},
                         {"TOSJ_PTT", Text, 5, Nullable},
                         {"TOSJ_MJE", Text, 20, Nullable},
                         {"TOSJ_AKT", SmallInt, 1, Nullable},
                         {"TOSJ_USR", Text, 20, Nullable},
                     },
                     {{"1", "TOSJ_SIF", true, true}});
}

} // namespace

// Lends out the payee columns that go with a payment order, as bare names to be prefixed by the
// table that uses them. The list is static, so the reference stays valid for the whole run and
// callers need no copy. It stands outside the unnamed namespace and can be used from other source
// files, so a changed width or a new column may reach more tables than ODTPOR and ODTPRZ.
const std::vector<FieldEntry> &payrollPayeeFields()
{
    static const std::vector<FieldEntry> fields = {
        {"NZP", Text, 20, Nullable},       {"NZP_PNAZ", Text, 70, Nullable},
        {"NZP_PADR", Text, 70, Nullable},  {"NZP_PKBR", Text, 16, Nullable},
        {"NZP_PMJE", Text, 35, Nullable},  {"NZP_PPTT", Text, 16, Nullable},
        {"NZP_PDRZ", Text, 3, Nullable},   {"NZP_PZRN", Text, 18, Nullable},
        {"NZP_PIBAN", Text, 21, Nullable}, {"NZP_PMOD", Text, 2, Nullable},
        {"NZP_PBOVD", Text, 4, Nullable},  {"NZP_SOPL", Text, 4, Nullable},
        {"NZP_OPIS", Text, 35, Nullable},  {"KDUG", Text, 8, Nullable},
        {"KPOT", Text, 8, Nullable},
    };
    return fields;
}

// Collects all definitions of this group in a new vector at each call; only the shared layouts are
// kept between calls. A table built by a helper above becomes part of the result only through a
// line here.
std::vector<TableDefinition> payrollTableDefinitions()
{
    std::vector<TableDefinition> list;
    list.push_back(payrollUnits());
    list.push_back(municipalities());
    list.push_back(incomeTaxes());
    list.push_back(surtaxes());
    list.push_back(paymentOrderTemplates());
    // Built once and kept in a variable because two tables need it: the employees themselves and
    // the other persons derived from them.
    const std::vector<FieldEntry> employee = employeeFields();
    // The list is passed without std::move, since the next call still reads it. Moving it here
    // would leave otherPersonFields with nothing to search, and ODTOSO would have no columns.
    list.push_back(
        makeTable("TABLE321", "ODTDJE", {}, employee, {{"1", "ODTDJE_SIF", true, true}}));
    // The index names ODTDJE_SIF and not a name starting with ODTOSO, because this table keeps the
    // employees' column names throughout.
    list.push_back(makeTable("TABLE329", "ODTOSO", {}, otherPersonFields(employee),
                             {{"1", "ODTDJE_SIF", true, true}}));
    list.push_back(salaryParameters());
    // Three tables from one layout; only the code and the base name differ, and the base name also
    // supplies the column prefix and the index column.
    list.push_back(contractParameters("TABLE352", "ODUPAR"));
    list.push_back(contractParameters("TABLE353", "ODAPAR"));
    list.push_back(contractParameters("TABLE354", "ODSPAR"));
    list.push_back(salaryCalculations());
    list.push_back(contractCalculations("TABLE371", "ODUDJE"));
    list.push_back(contractCalculations("TABLE381", "ODADJE"));
    // The scholarships' code, TABLE341, is lower than those before it: the list goes by kind of
    // table, not by ascending code, so a search in it must not assume sorted codes.
    list.push_back(contractCalculations("TABLE341", "ODSDJE"));
    list.push_back(rsFormPageA());
    list.push_back(assetUnits());
    return list;
}

} // namespace zorvu::schema
