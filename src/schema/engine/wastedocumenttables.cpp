/*
 * Describes the yearly waste registers, their dated lines, accompanying sheets and purchase
 * blocks, and the parties and payment orders of payout calculations, as table definitions.
 * wasteDocumentTableDefinitions() writes out the two register tables itself, then passes its list
 * to two helpers that append the rest. Wide tables are put together from field vectors: blocks
 * that recur under several parties are written once without a prefix and added under each party's
 * prefix. The order in which fields are appended is the column order of the definition, and an
 * index names its columns by their full, prefixed names, so a renamed field must be renamed there
 * too.
 */
#include "wastedocumenttables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// A party of an accompanying sheet: partner, type, OIB or registration number, the sender's
// NKD class or another party's OZP, contact person and contact.
std::vector<FieldEntry> sheetPartyFields(const FieldEntry &classField)
{
    // The names carry no prefix here; appendSheetParty puts it in front, so PAR under
    // OTPADPLO_POSREDNIK_ becomes OTPADPLO_POSREDNIK_PAR. The class field stays fifth whichever
    // one is passed in, which keeps the seven shared columns in the same places for each party of
    // the sheet.
    return {
        {"PAR", Text, 10, Nullable},
        {"NAZ", Text, 250, Nullable},
        {"TIP", Integer, 0, Nullable},
        {"OIBMB", Text, 20, Nullable},
        classField,
        {"KOS", Text, 30, Nullable},
        {"KPO", Text, 30, Nullable},
    };
}

// Appends a party block and what that party adds to it.
void appendSheetParty(std::vector<FieldEntry> &fields, const char *prefix,
                      const FieldEntry &classField, const std::vector<FieldEntry> &own)
{
    // The shared seven go in before the party's own fields, so one party's columns stay together.
    // The prefix must bring its own closing underscore, since the field names start without one.
    appendRepeated(fields, sheetPartyFields(classField), {prefix});
    // An empty list adds nothing, which is how a party with just the shared columns is written.
    appendRepeated(fields, own, {prefix});
}

// Carrier, recipient, broker and processor use this as their class field; the sender passes its
// NKD field instead.
constexpr FieldEntry kOtherPartyClass{"OZP", Text, 30, Nullable};
// Used by the sheets and the purchase blocks. It sets the name rule alone, so both keep the
// default creation rule, unlike the registers and their dated lines, which ask for CheckedAgain.
constexpr TableShape kWasteYearTable{.nameRule = TableNameRule::PerYear};

// Builds each table's fields in a local vector and moves it into makeTable, so neither vector may
// be read after its push_back. The finished sheet has 95 columns: 18 of its own, then 16 for the
// sender, 13 each for carrier and recipient, 7 for the broker, 10 for the processor, and 18 at the
// end.
void appendSheetAndBlockTables(std::vector<TableDefinition> &list)
{
    // Unit, key number, running number, sheet number, type and date are required, and the
    // remaining data may stay empty while a sheet is being filled in. OTPADPLO_HOO,
    // OTPADPLO_FSOOST and OTPADPLO_OPIS have the same types and sizes as the OTPADONTO_PLO_ fields
    // that a new sheet starts from; widen them together, or a register's value may no longer fit
    // its sheet.
    std::vector<FieldEntry> sheet = {
        {"AUTOID", Integer, 0, Required},          {"OTPADPLO_JED", Text, 4, Required},
        {"OTPADPLO_KBO", Text, 20, Required},      {"OTPADPLO_RBR", Integer, 6, Required},
        {"OTPADPLO_BROJPLO", Text, 30, Required},  {"OTPADPLO_TIP", Text, 3, Required},
        {"OTPADPLO_DAT", Date, 0, Required},       {"OTPADPLO_TIME", Date, 0, Nullable},
        {"OTPADPLO_KOLKG", Single, 0, Nullable},   {"OTPADPLO_KOLM3", Single, 0, Nullable},
        {"OTPADPLO_NOM", Integer, 0, Nullable},    {"OTPADPLO_TOT", Integer, 0, Nullable},
        {"OTPADPLO_HOO", Text, 250, Nullable},     {"OTPADPLO_FSO", Integer, 0, Nullable},
        {"OTPADPLO_FSOOST", Text, 250, Nullable},  {"OTPADPLO_NPO", Integer, 0, Nullable},
        {"OTPADPLO_NPOBRP", Integer, 0, Nullable}, {"OTPADPLO_OPIS", Memo, 800, Nullable},
    };
    // The sender's class is an NKD code of 10 characters, the width of OTPADTNKD_SIF in the list
    // of activity classes, so a code taken from there fits. Its nine own fields bring the sender
    // to 16 columns.
    appendSheetParty(sheet, "OTPADPLO_POSILJATELJ_", {"NKD", Text, 10, Nullable},
                     {
                         {"POLLOK", Integer, 0, Nullable},
                         {"POLNAZ", Text, 250, Nullable},
                         {"VLAPAR", Text, 10, Nullable},
                         {"VLANAZ", Text, 250, Nullable},
                         {"OZNIZV", Integer, 0, Nullable},
                         {"OZNNAM", Integer, 0, Nullable},
                         {"DATPRE", Date, 0, Nullable},
                         {"VRIPRE", Date, 0, Nullable},
                         {"OSPRED", Text, 30, Nullable},
                     });
    // DATPRE, VRIPRE and OSPRED occur for the sender as well. The prefix alone keeps them apart,
    // as in OTPADPLO_POSILJATELJ_DATPRE and OTPADPLO_PRIJEVOZNIK_DATPRE, so two parties must not
    // share a prefix.
    appendSheetParty(sheet, "OTPADPLO_PRIJEVOZNIK_", kOtherPartyClass,
                     {
                         {"NPRID", Integer, 0, Nullable},
                         {"REGOZN", Text, 30, Nullable},
                         {"OSPREU", Text, 30, Nullable},
                         {"DATPRE", Date, 0, Nullable},
                         {"VRIPRE", Date, 0, Nullable},
                         {"OSPRED", Text, 30, Nullable},
                     });
    // PREKOL is a Double, while the sheet's own OTPADPLO_KOLKG and OTPADPLO_KOLM3 are Single;
    // comparing them for exact equality can fail on rounding alone.
    appendSheetParty(sheet, "OTPADPLO_PRIMATELJ_", kOtherPartyClass,
                     {
                         {"ODRLOK", Integer, 0, Nullable},
                         {"ODRNAZ", Text, 250, Nullable},
                         {"OSPREU", Text, 30, Nullable},
                         {"DATVAG", Date, 0, Nullable},
                         {"VRIVAG", Date, 0, Nullable},
                         {"PREKOL", Double, 0, Nullable},
                     });
    // The broker has no fields beyond the shared seven.
    appendSheetParty(sheet, "OTPADPLO_POSREDNIK_", kOtherPartyClass, {});
    // Three own fields follow the shared ones, which makes 10 columns for the processor.
    appendSheetParty(sheet, "OTPADPLO_OBRADJIVAC_", kOtherPartyClass,
                     {
                         {"DATZAV", Date, 0, Nullable},
                         {"POSOBR", Text, 30, Nullable},
                         {"OSPOTV", Text, 30, Nullable},
                     });
    // The ONTO columns are nullable, so a sheet can be stored before it has any values from the
    // register service. ROWVERSION is kept as text, not as a number to calculate with.
    append(sheet, {
                      {"OTPADPLO_NAPOMENA_NAP", Memo, 800, Nullable},
                      {"OTPADPLO_ONTO_PRATECILISTID", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_STATUSPRATECEGLISTAID", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_STORNO", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_POVRAT", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_VERZIJA", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_STARAVERZIJA", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_UNOSPREKOWEBSERVISA", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_ULOGENAPL", Text, 255, Nullable},
                      {"OTPADPLO_ONTO_MRDOZNAKAID", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_SPREMNICINAJAVNOJPOVRSINI", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_OZNAKAPOSEBNEKATEGORIJEID", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_OPASNOSTOTPADAID", Integer, 0, Nullable},
                      {"OTPADPLO_ONTO_PORIJEKLAOTPADA", Text, 255, Nullable},
                      {"OTPADPLO_ONTO_SCENARIJ", Text, 255, Nullable},
                      {"OTPADPLO_ONTO_ROWVERSION", Text, 255, Nullable},
                      {"OTPADPLO_USR", Text, 20, Nullable},
                      {"OTPADPLO_STA", SmallInt, 0, Nullable},
                  });
    // Sheets repeat their unit, key number and number freely.
    list.push_back(makeTable("TABLE772", "OTPADPLO", kWasteYearTable, std::move(sheet),
                             {{"1", "OTPADPLO_JED+OTPADPLO_KBO+OTPADPLO_RBR", false, false}}));

    // The document key comes from the shared documentKeyFields(). The index below names
    // OTPADOTKBL_JED, OTPADOTKBL_ISP and OTPADOTKBL_RBR, which are not written out here, so a
    // change to that shared list must keep these three names or the index would point at columns
    // the table lacks.
    std::vector<FieldEntry> block = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(block, documentKeyFields(), {"OTPADOTKBL_"});
    append(block, {
                      {"OTPADOTKBL_DAT", Date, 0, Required},
                      {"OTPADOTKBL_RBI", Integer, 6, Required},
                      {"OTPADOTKBL_SIFSTR", Text, 10, Nullable},
                      {"OTPADOTKBL_NAZSTR", Text, 80, Nullable},
                      {"OTPADOTKBL_ULISTR", Text, 40, Nullable},
                      {"OTPADOTKBL_DRZSTR", Text, 3, Nullable},
                      {"OTPADOTKBL_PTTSTR", Text, 5, Nullable},
                      {"OTPADOTKBL_MJESTR", Text, 40, Nullable},
                      {"OTPADOTKBL_OIBSTR", Text, 20, Nullable},
                      {"OTPADOTKBL_OPCSTR", Text, 3, Nullable},
                      {"OTPADOTKBL_STPPOR", Single, 0, Nullable},
                      {"OTPADOTKBL_STPPRZ", Single, 0, Nullable},
                      {"OTPADOTKBL_NACPLA", Text, 30, Nullable},
                      {"OTPADOTKBL_POROTP", Text, 120, Nullable},
                      {"OTPADOTKBL_NAPOMENA", Text, 255, Nullable},
                  });
    // Five item lines, stored by kind: the five articles first, then the five key numbers...
    const FieldEntry lineFields[] = {
        {"ART", Text, 25, Nullable},     {"KBO", Text, 20, Nullable},
        {"NART", Text, 120, Nullable},   {"JART", Text, 4, Nullable},
        {"KOL", Single, 0, Nullable},    {"CIJ", Currency, 0, Nullable},
        {"IZN", Currency, 0, Nullable},  {"IPOR", Currency, 0, Nullable},
        {"IPRZ", Currency, 0, Nullable}, {"UIZN", Currency, 0, Nullable},
    };
    // The outer loop runs over the kinds and the five positions are added inside it, which gives
    // the order by kind: ten kinds times five lines make 50 columns. Looping over the lines
    // outside would give the same columns in another order. Name, type and size are what is passed
    // on from an entry.
    for (const FieldEntry &f : lineFields)
        appendPositions(block, "OTPADOTKBL_", 5, f.name, f.type, f.size);
    // These stand once per block, after the 50 line columns.
    append(block, {
                      {"OTPADOTKBL_IZN", Currency, 0, Nullable},
                      {"OTPADOTKBL_USR", Text, 20, Nullable},
                      {"OTPADOTKBL_STA", SmallInt, 0, Nullable},
                  });
    // As with the sheets, both index flags are false, while the register and payout tables in this
    // file that are keyed by their index set both.
    list.push_back(
        makeTable("TABLE773", "OTPADOTKBL", kWasteYearTable, std::move(block),
                  {{"1", "OTPADOTKBL_JED+OTPADOTKBL_ISP+OTPADOTKBL_RBR", false, false}}));
}

// Neither payout table is given the per-year name rule, so calculations of different years share
// the same two tables and are told apart by the calculation number in their OBR column. That
// column is Text 7, the same as OTPADOBRPAR_RBR, which keys the calculations' parameters; the
// widths have to stay equal.
void appendPayoutTables(std::vector<TableDefinition> &list)
{
    // The key joins calculation, party and OPC, so one party can stand more than once in a
    // calculation as long as OPC differs. Amounts are Currency and the two rates are Single, so a
    // sum is not held in a floating-point column.
    list.push_back(
        makeTable("TABLE782", "OTPADOBRSTR", {},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"OTPADOBRSTR_OBR", Text, 7, Required},
                      {"OTPADOBRSTR_STR", Text, 10, Required},
                      {"OTPADOBRSTR_OPC", Text, 3, Required},
                      {"OTPADOBRSTR_NAZSTR", Text, 40, Nullable},
                      {"OTPADOBRSTR_MJESTR", Text, 40, Nullable},
                      {"OTPADOBRSTR_OIBSTR", Text, 20, Nullable},
                      {"OTPADOBRSTR_GMOBR", Text, 7, Nullable},
                      {"OTPADOBRSTR_DOBR", Date, 8, Nullable},
                      {"OTPADOBRSTR_OSNZAPO", Currency, 0, Nullable},
                      {"OTPADOBRSTR_POR", Integer, 0, Nullable},
                      {"OTPADOBRSTR_PORESTP", Single, 0, Nullable},
                      {"OTPADOBRSTR_POREIZN", Currency, 0, Nullable},
                      {"OTPADOBRSTR_PRZ", Integer, 0, Nullable},
                      {"OTPADOBRSTR_PRIRSTP", Single, 0, Nullable},
                      {"OTPADOBRSTR_PRIRIZN", Currency, 0, Nullable},
                      {"OTPADOBRSTR_USR", Text, 20, Nullable},
                      {"OTPADOBRSTR_TIMESTAMP", Text, 20, Nullable},
                  },
                  {{"1", "OTPADOBRSTR_OBR+OTPADOBRSTR_STR+OTPADOBRSTR_OPC", true, true}}));

    // The payment-order layout with the calculation first; both key columns are required.
    std::vector<FieldEntry> orders = {
        {"AUTOID", Integer, 0, Required},
        {"OTPADOBRNZP_OBR", Text, 7, Required},
        {"OTPADOBRNZP_SIF", Text, 20, Required},
        {"OTPADOBRNZP_GRU", Text, 20, Nullable},
        {"OTPADOBRNZP_SZB", SmallInt, 0, Nullable},
        {"OTPADOBRNZP_HNZP", SmallInt, 0, Nullable},
        {"OTPADOBRNZP_VNZP", SmallInt, 0, Nullable},
        {"OTPADOBRNZP_VPNZP", Text, 3, Nullable},
        {"OTPADOBRNZP_IZNOS", Currency, 0, Nullable},
    };
    // One set of party fields is added twice, under U and then under P. These prefixes end in a
    // letter, not an underscore, so that letter becomes the start of the column name.
    appendRepeated(orders, paymentPartyFields(18, 21), {"OTPADOBRNZP_U", "OTPADOBRNZP_P"});
    append(orders, {
                       {"OTPADOBRNZP_STOB", Text, 4, Nullable},
                       {"OTPADOBRNZP_SOPL", Text, 4, Nullable},
                       {"OTPADOBRNZP_OPIS", Text, 140, Nullable},
                       {"OTPADOBRNZP_OPIS2", Text, 35, Nullable},
                       {"OTPADOBRNZP_DVAL", Date, 0, Nullable},
                       {"OTPADOBRNZP_DPOD", Date, 0, Nullable},
                       {"OTPADOBRNZP_SEL", SmallInt, 0, Nullable},
                       {"OTPADOBRNZP_AKT", SmallInt, 0, Nullable},
                       {"OTPADOBRNZP_USR", Text, 20, Nullable},
                   });
    // The key is the calculation together with the order's own code, so the same code may return
    // in another calculation.
    list.push_back(makeTable("TABLE783", "OTPADOBRNZP", {}, std::move(orders),
                             {{"1", "OTPADOBRNZP_OBR+OTPADOBRNZP_SIF", true, true}}));
}

} // namespace

// Builds a new list on each call and returns it by value, so a caller may change its copy freely.
// Nothing is created in a database here.
std::vector<TableDefinition> wasteDocumentTableDefinitions()
{
    // The register's key is unit and key number, Text 4 and Text 20. The dated lines and the
    // sheets repeat both columns with the same sizes, which is what lets their rows be matched to
    // a register; change the sizes in all three tables together.
    std::vector<TableDefinition> list;
    // The _PLO_ fields are what a new accompanying sheet of the register starts from; the
    // integer ones hold identifiers of the service's lists.
    list.push_back(
        makeTable("TABLE771", "OTPADONTO",
                  {.nameRule = TableNameRule::PerYear, .creation = TableCreation::CheckedAgain},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"OTPADONTO_JED", Text, 4, Required},
                      {"OTPADONTO_KBO", Text, 20, Required},
                      {"OTPADONTO_ALI", Text, 40, Nullable},
                      {"OTPADONTO_NAZ", Text, 250, Nullable},
                      {"OTPADONTO_TIP", Integer, 0, Nullable},
                      {"OTPADONTO_STA", Integer, 0, Nullable},
                      {"OTPADONTO_SAK", Integer, 0, Nullable},
                      {"OTPADONTO_ROD", Date, 0, Nullable},
                      {"OTPADONTO_RDO", Date, 0, Nullable},
                      {"OTPADONTO_PLO_TOT", Integer, 0, Nullable},
                      {"OTPADONTO_PLO_HOO", Text, 250, Nullable},
                      {"OTPADONTO_PLO_FSO", Integer, 0, Nullable},
                      {"OTPADONTO_PLO_FSOOST", Text, 250, Nullable},
                      {"OTPADONTO_PLO_NPO", Integer, 0, Nullable},
                      {"OTPADONTO_PLO_OPIS", Memo, 800, Nullable},
                      {"OTPADONTO_USR", Text, 20, Nullable},
                      {"OTPADONTO_TIMESTAMP", Text, 20, Nullable},
                      {"OTPADONTO_ONTO_ONTOID", Integer, 0, Nullable},
                      {"OTPADONTO_ONTO_LOKACIJAID", Integer, 0, Nullable},
                      {"OTPADONTO_ONTO_KLJUCNIBROJOTPADAID", Integer, 0, Nullable},
                      {"OTPADONTO_ONTO_ODGOVORNAOSOBA", Text, 40, Nullable},
                      {"OTPADONTO_ONTO_SAKRIVEN", Integer, 0, Nullable},
                      {"OTPADONTO_ONTO_STATUS", Integer, 0, Nullable},
                      {"OTPADONTO_ONTO_TIP", Integer, 0, Nullable},
                      {"OTPADONTO_ONTO_VRIJEDIOD", Date, 0, Nullable},
                      {"OTPADONTO_ONTO_VRIJEDIDO", Date, 0, Nullable},
                  },
                  {{"1", "OTPADONTO_JED+OTPADONTO_KBO", true, true}}));
    // The dated lines of the registers: one register has many a day.
    list.push_back(
        makeTable("TABLE779", "OTPADONTOP",
                  {.nameRule = TableNameRule::PerYear, .creation = TableCreation::CheckedAgain},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"OTPADONTOP_JED", Text, 4, Required},
                      {"OTPADONTOP_KBO", Text, 20, Required},
                      {"OTPADONTOP_DAT", Date, 0, Nullable},
                      {"OTPADONTOP_ISP", Text, 20, Nullable},
                      {"OTPADONTOP_KUL", Single, 0, Nullable},
                      {"OTPADONTOP_KIZ", Single, 0, Nullable},
                      {"OTPADONTOP_KST", Single, 0, Nullable},
                      {"OTPADONTOP_NAP", Text, 250, Nullable},
                      {"OTPADONTOP_VBI", Text, 20, Nullable},
                      {"OTPADONTOP_STA", SmallInt, 0, Nullable},
                      {"OTPADONTOP_USR", Text, 20, Nullable},
                      {"OTPADONTOP_TIMESTAMP", Text, 20, Nullable},
                  },
                  {{"1", "OTPADONTOP_JED+OTPADONTOP_KBO+OTPADONTOP_DAT", false, false}}));
    // The result runs TABLE771, TABLE779, TABLE772, TABLE773, TABLE782, TABLE783. The codes are
    // not in ascending order, so look a table up by its code and not by its place in the list.
    appendSheetAndBlockTables(list);
    appendPayoutTables(list);
    return list;
}

} // namespace zorvu::schema
