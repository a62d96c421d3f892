/*
 * Describes ten tables, TABLE750 to TABLE759: two registers of electronic documents and four
 * batches, each a header table followed by its line table. The outcome of a message is kept as a
 * group of unprefixed fields, which the builders expand under each table's own prefix.
 * batchHeader() and reportingLines() hold the layouts that several tables share, while tables with
 * a layout of their own are written out in full. eDocumentTableDefinitions() runs the two append
 * functions over one list, so the definitions come out in the order of their codes.
 */
#include "familymoduletables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// The outcome of one message to the tax administration: sent when, under which identifier,
// accepted or not and the error. The fiscalization keeps them in this order with a shorter
// error; e-reporting puts the identifier before the acceptance.
const std::vector<FieldEntry> &fiscalizationOutcome()
{
    // The names have no prefix because appendRepeated() adds it. A field added or resized here
    // changes TABLE750 three times over, and TABLE752 and TABLE753 once each; TABLE751 spells out
    // its own columns and does not follow.
    static const std::vector<FieldEntry> fields = {
        {"DATUMSLANJA", Text, 30, Nullable},
        {"PRIHVACENO", Text, 20, Nullable},
        {"ID", Text, 40, Nullable},
        {"GRESKA", Text, 125, Nullable},
    };
    return fields;
}

const std::vector<FieldEntry> &reportingOutcome()
{
    // Used by the headers TABLE754, TABLE756 and TABLE758 and by the lines of TABLE755, TABLE757
    // and TABLE759, so a header and its lines report in the same layout.
    static const std::vector<FieldEntry> fields = {
        {"DATUMSLANJA", Text, 30, Nullable},
        {"ID", Text, 40, Nullable},
        {"PRIHVACENO", Text, 20, Nullable},
        {"GRESKA", Text, 255, Nullable},
    };
    return fields;
}

// Only the naming rule differs from the defaults of TableShape; the gate, creation, arguments and
// structure check stay at the common case, and there is no seed.
constexpr TableShape kRegisterTable{.nameRule = TableNameRule::FixedUnlessGiven};

void appendDocumentRegisters(std::vector<TableDefinition> &list)
{
    // The list is begun here and finished by the calls below, so the columns before the outcomes
    // have to be in it already.
    std::vector<FieldEntry> records = {
        {"AUTOID", Integer, 0, Required},
        {"EDOKADD_PROFIL", Text, 20, Required},
        {"EDOKADD_X", Text, 1, Required},
        {"EDOKADD_ID", Text, 20, Required},
        {"EDOKADD_INTERNIBROJ", Text, 40, Nullable},
        {"EDOKADD_TIP", Text, 1, Nullable},
    };
    // Four outcome fields under three prefixes give twelve columns, from
    // EDOKADD_FISKALIZACIJA_DATUMSLANJA to EDOKADD_ODBIJANJE_GRESKA. With the six above and the
    // timestamp the table has nineteen.
    appendRepeated(records, fiscalizationOutcome(),
                   {"EDOKADD_FISKALIZACIJA_", "EDOKADD_NAPLATA_", "EDOKADD_ODBIJANJE_"});
    // Appended after the outcomes to make it the last column.
    append(records, {{"EDOKADD_TIMESTAMP", Text, 20, Nullable}});
    // One document may have several records of one kind.
    list.push_back(
        makeTable("TABLE750", "EDOKADD", kRegisterTable, std::move(records),
                  {{"1", "EDOKADD_PROFIL+EDOKADD_X+EDOKADD_ID+EDOKADD_TIP", false, false}}));

    // One row for each document, keyed by profile, X and identifier, the same three columns that
    // begin the index of EDOKADD. Of the fiscalization and payment outcomes it holds only the
    // sending time and the acceptance, so appendRepeated() with the whole group would add an
    // identifier and an error column it does not have. EFISPRAC repeats several of these columns
    // with the same widths, so a column widened here needs the same change there, or a copied
    // value may no longer fit.
    list.push_back(makeTable("TABLE751", "EDOK", kRegisterTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"EDOK_PROFIL", Text, 20, Required},
                                 {"EDOK_X", Text, 1, Required},
                                 {"EDOK_ID", Text, 20, Required},
                                 {"EDOK_INTERNIBROJ", Text, 40, Nullable},
                                 {"EDOK_SUPPLIERCODE", Text, 10, Nullable},
                                 {"EDOK_SUPPLIERNAME", Text, 80, Nullable},
                                 {"EDOK_SUPPLIERID", Text, 20, Nullable},
                                 {"EDOK_SUPPLIERUNIT", Text, 20, Nullable},
                                 {"EDOK_TYPE", Text, 20, Nullable},
                                 {"EDOK_STATUS", Text, 20, Nullable},
                                 {"EDOK_STATUSPROCES", Text, 20, Nullable},
                                 {"EDOK_ISSUEDATE", Date, 0, Nullable},
                                 {"EDOK_UPDATEDATE", Date, 0, Nullable},
                                 {"EDOK_AMOUNT", Currency, 0, Nullable},
                                 {"EDOK_CURRENCY", Text, 3, Nullable},
                                 {"EDOK_XML", SmallInt, 0, Nullable},
                                 {"EDOK_PDF", SmallInt, 0, Nullable},
                                 {"EDOK_PRILOG", SmallInt, 0, Nullable},
                                 {"EDOK_DATUMADD", Date, 0, Nullable},
                                 {"EDOK_DATUMUPD", Date, 0, Nullable},
                                 {"EDOK_FISKALIZACIJA_DATUMSLANJA", Text, 30, Nullable},
                                 {"EDOK_FISKALIZACIJA_PRIHVACENO", Text, 20, Nullable},
                                 {"EDOK_NAPLATA_DATUMSLANJA", Text, 30, Nullable},
                                 {"EDOK_NAPLATA_PRIHVACENO", Text, 20, Nullable},
                                 {"EDOK_ODBIJANJE_IND", SmallInt, 0, Nullable},
                                 {"EDOK_ODBIJANJE_DATUM", Date, 0, Nullable},
                                 {"EDOK_ODBIJANJE_VRSTA", Text, 1, Nullable},
                                 {"EDOK_ODBIJANJE_RAZLOG", Text, 125, Nullable},
                                 {"EDOK_FIN", Text, 20, Nullable},
                                 {"EDOK_FINGOD", Text, 4, Nullable},
                                 {"EDOK_NAPOMENA", Text, 255, Nullable},
                                 {"EDOK_ROBNO_JED", Text, 4, Nullable},
                                 {"EDOK_ROBNO_ISP", Text, 3, Nullable},
                                 {"EDOK_ROBNO_RBR", Single, 0, Nullable},
                                 {"EDOK_ROBNO_INTERNIBROJ", Text, 40, Nullable},
                                 {"EDOK_STA", SmallInt, 0, Nullable},
                                 {"EDOK_USR", Text, 20, Nullable},
                                 {"EDOK_SEL", SmallInt, 0, Nullable},
                                 {"EDOK_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "EDOK_PROFIL+EDOK_X+EDOK_ID", true, true}}));
}

// Shared by the four headers and the four line tables, so a batch's header and lines follow the
// same naming rule.
constexpr TableShape kBatchTable{.nameRule = TableNameRule::PerYear};

// A batch's header: keyed by its date and identifier, both required (a key column is).
TableDefinition batchHeader(const char *code, const char *base, bool fiscalization)
{
    // For EFISZRAC this is "EFISZRAC_". The array has to live through the whole function, because
    // constData() points into it; the names built from it are separate texts that stay valid after
    // the return.
    const QByteArray prefix = QByteArray(base) + '_';
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    // AUTOID stands outside this group because it carries no prefix.
    appendRepeated(fields,
                   {
                       {"DATUM", Date, 0, Required},
                       {"ID", Text, 20, Required},
                       {"RAZOD", Date, 0, Nullable},
                       {"RAZDO", Date, 0, Nullable},
                       {"UKPOZ", Single, 0, Nullable},
                   },
                   {prefix.constData()});
    // The flag picks the group and the prefix together, and both choices must agree. EFISZRAC gets
    // EFISZRAC_FISKALIZACIJA_DATUMSLANJA with an error text of 125, EIZVZNAP gets
    // EIZVZNAP_EIZVJESTAVANJE_DATUMSLANJA with one of 255.
    appendRepeated(fields, fiscalization ? fiscalizationOutcome() : reportingOutcome(),
                   {joined(prefix, fiscalization ? "FISKALIZACIJA_" : "EIZVJESTAVANJE_")});
    // A separate call, since these columns follow the outcome. Every header ends up with fourteen:
    // AUTOID, five, four and these four.
    appendRepeated(fields,
                   {
                       {"NAPOMENA", Text, 255, Nullable},
                       {"USR", Text, 20, Nullable},
                       {"STA", SmallInt, 0, Nullable},
                       {"TIMESTAMP", Text, 20, Nullable},
                   },
                   {prefix.constData()});
    // joined() puts the prefix only before the first column, so the second brings its own: the
    // result for EFISZRAC is EFISZRAC_DATUM+EFISZRAC_ID.
    return makeTable(code, base, kBatchTable, std::move(fields),
                     {{"1", joined(prefix, "DATUM+" + prefix + "ID"), true, true}});
}

// A batch's lines carry the header's identifier alone and stand in the order they were
// added: the identifier, the line's own fields, the e-reporting outcome and `end`.
TableDefinition reportingLines(const char *code, const char *base,
                               std::initializer_list<FieldEntry> own,
                               std::initializer_list<FieldEntry> end)
{
    const QByteArray prefix = QByteArray(base) + '_';
    // AUTOID is both the first column and the second part of the index below, where it tells apart
    // lines that share one batch identifier.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required},
                                      {joined(prefix, "ID"), Text, 20, Required}};
    // Names in `own` and `end` are taken as they are, unlike those of the outcome, so the caller
    // writes them with the table's prefix.
    append(fields, own);
    appendRepeated(fields, reportingOutcome(), {joined(prefix, "EIZVJESTAVANJE_")});
    // `end` comes between the outcome and the note. It may be empty, and then the note follows the
    // outcome directly.
    append(fields, end);
    append(fields, {{joined(prefix, "NAPOMENA"), Text, 255, Nullable}});
    // For EIZVPNAP the index is EIZVPNAP_ID+AUTOID. Neither flag is set, because a batch has many
    // lines under one identifier.
    return makeTable(code, base, kBatchTable, std::move(fields),
                     {{"1", joined(prefix, "ID+AUTOID"), false, false}});
}

void appendBatchTables(std::vector<TableDefinition> &list)
{
    // True selects the fiscalization outcome; the three headers further down pass false and get
    // the reporting one.
    list.push_back(batchHeader("TABLE752", "EFISZRAC", true));
    // A fiscalization line names its e-document, whose key it must hold, and copies what
    // the document was when the batch was made.
    std::vector<FieldEntry> fiscalized = {
        {"AUTOID", Integer, 0, Required},
        {"EFISPRAC_ID", Text, 20, Required},
        {"EFISPRAC_NAPOMENA", Text, 255, Nullable},
        {"EFISPRAC_EDOK_DATUMADD", Date, 0, Nullable},
        {"EFISPRAC_EDOK_PROFIL", Text, 20, Required},
        {"EFISPRAC_EDOK_X", Text, 1, Required},
        {"EFISPRAC_EDOK_ID", Text, 20, Required},
        {"EFISPRAC_EDOK_INTERNIBROJ", Text, 40, Nullable},
        {"EFISPRAC_EDOK_ISSUEDATE", Date, 0, Nullable},
        {"EFISPRAC_EDOK_SUPPLIERNAME", Text, 80, Nullable},
        {"EFISPRAC_EDOK_SUPPLIERID", Text, 20, Nullable},
        {"EFISPRAC_EDOK_TYPE", Text, 20, Nullable},
        {"EFISPRAC_EDOK_STATUS", Text, 20, Nullable},
    };
    // The outcome closes this table, while the note stands near its front. reportingLines() puts
    // the note last and uses the other outcome group, so this table cannot be built with it.
    appendRepeated(fiscalized, fiscalizationOutcome(), {"EFISPRAC_EDOK_FISKALIZACIJA_"});
    // The same index as reportingLines() makes: the lines of a batch together, in the order of
    // AUTOID.
    list.push_back(makeTable("TABLE753", "EFISPRAC", kBatchTable, std::move(fiscalized),
                             {{"1", "EFISPRAC_ID+AUTOID", false, false}}));

    // The header goes into the list before its lines, as in each of the four batches.
    list.push_back(batchHeader("TABLE754", "EIZVZNAP", false));
    // The only line table with something in `end`: EIZVPNAP_FIN_RAC lands after
    // EIZVPNAP_EIZVJESTAVANJE_GRESKA and before EIZVPNAP_NAPOMENA, which makes fifteen columns.
    list.push_back(reportingLines("TABLE755", "EIZVPNAP",
                                  {
                                      {"EIZVPNAP_BRDOK", Text, 100, Nullable},
                                      {"EIZVPNAP_DATIZD", Date, 0, Nullable},
                                      {"EIZVPNAP_OIBPBIZD", Text, 20, Nullable},
                                      {"EIZVPNAP_OIBPBPRI", Text, 20, Nullable},
                                      {"EIZVPNAP_DATNAP", Date, 0, Nullable},
                                      {"EIZVPNAP_IZNNAP", Currency, 0, Nullable},
                                      {"EIZVPNAP_NACPLA", Text, 1, Nullable},
                                  },
                                  {{"EIZVPNAP_FIN_RAC", Text, 20, Nullable}}));

    // Apart from the prefix this header equals EIZVZNAP. In its lines EIZVPODB_RAZODB takes 255
    // characters, so a reason from EDOK_ODBIJANJE_RAZLOG, at most 125, fits whole.
    list.push_back(batchHeader("TABLE756", "EIZVZODB", false));
    // A rejection states its kind and reason.
    list.push_back(reportingLines("TABLE757", "EIZVPODB",
                                  {
                                      {"EIZVPODB_BRDOK", Text, 100, Nullable},
                                      {"EIZVPODB_DATIZD", Date, 0, Nullable},
                                      {"EIZVPODB_OIBPBIZD", Text, 20, Nullable},
                                      {"EIZVPODB_OIBPBPRI", Text, 20, Nullable},
                                      {"EIZVPODB_DATODB", Date, 0, Nullable},
                                      {"EIZVPODB_VRSODB", Text, 1, Required},
                                      {"EIZVPODB_RAZODB", Text, 255, Required},
                                  },
                                  {}));

    // The last batch. Its lines name the invoice by unit, kind and number in three text columns;
    // the kind is 4 wide here, against 3 in EDOK_ROBNO_ISP.
    list.push_back(batchHeader("TABLE758", "EIZVZIBR", false));
    // The invoice number is text of 10, room for every number a sales invoice can have.
    list.push_back(reportingLines("TABLE759", "EIZVPIBR",
                                  {
                                      {"EIZVPIBR_ZPRO_JED", Text, 4, Nullable},
                                      {"EIZVPIBR_ZPRO_ISP", Text, 4, Nullable},
                                      {"EIZVPIBR_ZPRO_RBR", Text, 10, Nullable},
                                      {"EIZVPIBR_ZPRO_DAT", Date, 0, Nullable},
                                      {"EIZVPIBR_ZPRO_PAR", Text, 10, Nullable},
                                      {"EIZVPIBR_ZPRO_NPAR", Text, 80, Nullable},
                                      {"EIZVPIBR_ZPRO_VSP", Currency, 0, Nullable},
                                  },
                                  {}));
}

} // namespace

// Builds a new list on each call and hands it over, so the caller may change or move from it
// freely.
std::vector<TableDefinition> eDocumentTableDefinitions()
{
    std::vector<TableDefinition> list;
    appendDocumentRegisters(list);
    appendBatchTables(list);
    return list;
}

} // namespace zorvu::schema
