/*
 * Describes six tables named per year as TableDefinition data: forms with their lines, documents
 * with their lines, and two registers. Field groups that recur are kept once without a prefix and
 * joined to a table's list under that table's prefix, so a change in a group reaches all the
 * tables that use it. The order of the append calls is the order of the fields in the definition.
 * Longer lists are built step by step, then moved into makeTable and not used afterwards. Some
 * index texts name fields that come from a shared group and so are not spelled out in the table's
 * own list.
 */
#include "familymoduletables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// The goods' nomenclature heading as a line carries it: code, name and unit.
const std::vector<FieldEntry> &nomenclatureFields()
{
    // The names lack a table prefix, which appendRepeated adds: SIFNOME becomes ISPOBR_SIFNOME in
    // one table and ISPDOK_SIFNOME in another. The static list is built on the first call and then
    // shared, so the returned reference stays valid.
    static const std::vector<FieldEntry> fields = {
        {"SIFNOME", Text, 8, Nullable},
        {"NAZNOME", Text, 250, Nullable},
        {"JMNOME", Text, 2, Nullable},
    };
    return fields;
}

// The Intrastat data of a line or a whole document: nature of transaction, delivery terms
// and place, mode of transport, countries, quantity, mass and values. Each code is as wide
// as its built-in code list's codes.
const std::vector<FieldEntry> &intrastatDataFields()
{
    // Used by three tables under the prefixes ISPOBR_, ISZDOK_ and ISPDOK_, so a width or type
    // changed here changes in all three. All ten fields are nullable, so a row can be stored
    // before its Intrastat data are known.
    static const std::vector<FieldEntry> fields = {
        {"VRPO", Text, 2, Nullable},      {"VRIS", Text, 3, Nullable},
        {"MJIS", Text, 1, Nullable},      {"VRPR", Text, 1, Nullable},
        {"ZEMNAM", Text, 2, Nullable},    {"ZEMPOR", Text, 2, Nullable},
        {"KOLJM", Single, 0, Nullable},   {"NETKG", Single, 0, Nullable},
        {"FAKVR", Currency, 0, Nullable}, {"STAVR", Currency, 0, Nullable},
    };
    return fields;
}

// Shape of the forms and their lines. It differs from kYearTable just in the creation mode;
// members not named here keep the defaults of TableShape.
constexpr TableShape kFormTable{.nameRule = TableNameRule::PerYear,
                                .creation = TableCreation::CheckedAgain};
constexpr TableShape kYearTable{.nameRule = TableNameRule::PerYear};

void appendFormAndDocumentTables(std::vector<TableDefinition> &list)
{
    // A form is found by IDENT together with IDENTADD, 8 and 1 characters wide, so both are
    // required. The line table repeats the two fields with the same widths; change them together.
    list.push_back(makeTable("TABLE811", "ISZOBR", kFormTable,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ISZOBR_IDENT", Text, 8, Required},
                                 {"ISZOBR_IDENTADD", Text, 1, Required},
                                 {"ISZOBR_GOD", Text, 4, Required},
                                 {"ISZOBR_MJE", Text, 2, Required},
                                 {"ISZOBR_TOK", Text, 1, Required},
                                 {"ISZOBR_VRS", Text, 1, Nullable},
                                 {"ISZOBR_DAT", Date, 0, Nullable},
                                 {"ISZOBR_PSIOIB", Text, 11, Nullable},
                                 {"ISZOBR_PSINAZ", Text, 100, Nullable},
                                 {"ISZOBR_PSIADR", Text, 100, Nullable},
                                 {"ISZOBR_DEKOIB", Text, 20, Nullable},
                                 {"ISZOBR_DEKNAZ", Text, 100, Nullable},
                                 {"ISZOBR_DEKADR", Text, 100, Nullable},
                                 {"ISZOBR_DEKZEM", Text, 100, Nullable},
                                 {"ISZOBR_NAP", Text, 100, Nullable},
                                 {"ISZOBR_STA", SmallInt, 0, Nullable},
                                 {"ISZOBR_USR", Text, 20, Nullable},
                             },
                             {{"1", "ISZOBR_IDENT+ISZOBR_IDENTADD", true, true}}));

    // The list is a variable because the shared groups go between the key fields at the front and
    // the status and user fields at the end.
    std::vector<FieldEntry> formLines = {
        {"AUTOID", Integer, 0, Required},       {"ISPOBR_IDENT", Text, 8, Required},
        {"ISPOBR_IDENTADD", Text, 1, Required}, {"ISPOBR_POZ", Single, 0, Required},
        {"ISPOBR_PDVID", Text, 20, Nullable},
    };
    appendRepeated(formLines, nomenclatureFields(), {"ISPOBR_"});
    appendRepeated(formLines, intrastatDataFields(), {"ISPOBR_"});
    append(formLines, {{"ISPOBR_STA", SmallInt, 0, Nullable}, {"ISPOBR_USR", Text, 20, Nullable}});
    // The index adds the position to the form's two key fields and has both flags off, unlike the
    // index of the form table. formLines is moved from here and must not be read later.
    list.push_back(makeTable("TABLE812", "ISPOBR", kFormTable, std::move(formLines),
                             {{"1", "ISPOBR_IDENT+ISPOBR_IDENTADD+ISPOBR_POZ", false, false}}));

    // documentKeyFields brings the fields that the index of this table names: under the prefix
    // ISZDOK_ they include ISZDOK_JED, ISZDOK_ISP and ISZDOK_RBR.
    std::vector<FieldEntry> document = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(document, documentKeyFields(), {"ISZDOK_"});
    append(document, {
                         {"ISZDOK_DAT", Date, 0, Nullable},
                         {"ISZDOK_PAR", Text, 10, Nullable},
                         {"ISZDOK_NPAR", Text, 80, Nullable},
                         {"ISZDOK_PDVID", Text, 20, Nullable},
                         {"ISZDOK_TXT", Text, 80, Nullable},
                         {"ISZDOK_SIFVAL", Text, 3, Nullable},
                         {"ISZDOK_STATEC", Single, 0, Nullable},
                     });
    appendRepeated(document, intrastatDataFields(), {"ISZDOK_"});
    append(document, {{"ISZDOK_STA", SmallInt, 0, Nullable}, {"ISZDOK_USR", Text, 20, Nullable}});
    list.push_back(makeTable("TABLE813", "ISZDOK", kYearTable, std::move(document),
                             {{"1", "ISZDOK_JED+ISZDOK_ISP+ISZDOK_RBR", true, true}}));

    // The lines take the same key group as the document under their own prefix, so the key fields
    // of both tables keep equal types and widths and a line can be matched to its document.
    std::vector<FieldEntry> documentLines = {{"AUTOID", Integer, 0, Required}};
    appendRepeated(documentLines, documentKeyFields(), {"ISPDOK_"});
    append(documentLines, {
                              {"ISPDOK_DAT", Date, 0, Nullable},
                              {"ISPDOK_PAR", Text, 10, Nullable},
                              {"ISPDOK_PDVID", Text, 20, Nullable},
                              {"ISPDOK_XX", SmallInt, 0, Nullable},
                              {"ISPDOK_POZ", Integer, 0, Nullable},
                              {"ISPDOK_ART", Text, 25, Nullable},
                              {"ISPDOK_NART", Text, 120, Nullable},
                              {"ISPDOK_JART", Text, 4, Nullable},
                              {"ISPDOK_KOL", Single, 0, Nullable},
                              {"ISPDOK_JNT", Single, 0, Nullable},
                              {"ISPDOK_UNT", Single, 0, Nullable},
                              {"ISPDOK_CUV", Currency, 0, Nullable},
                              {"ISPDOK_IUV", Currency, 0, Nullable},
                              {"ISPDOK_TUV", Currency, 0, Nullable},
                              {"ISPDOK_SSV", Single, 0, Nullable},
                              {"ISPDOK_ISV", Currency, 0, Nullable},
                          });
    appendRepeated(documentLines, nomenclatureFields(), {"ISPDOK_"});
    appendRepeated(documentLines, intrastatDataFields(), {"ISPDOK_"});
    append(documentLines, {{"ISPDOK_USR", Text, 20, Nullable}});
    // The index covers the document's key without the position. Its flags are off because several
    // lines may share one document key.
    list.push_back(makeTable("TABLE814", "ISPDOK", kYearTable, std::move(documentLines),
                             {{"1", "ISPDOK_JED+ISPDOK_ISP+ISPDOK_RBR", false, false}}));
}

// A party box of the consignment note: partner, street, postal code, place and country.
const std::vector<FieldEntry> &consignmentPartyFields()
{
    // Seven fields, taken by boxes 1, 2, 3, 4, 16 and 17 of the note, so one field added here adds
    // six columns to ISCMR.
    static const std::vector<FieldEntry> fields = {
        {"SIFPAR", Text, 10, Nullable}, {"NAZPAR", Text, 80, Nullable},
        {"ULIPAR", Text, 40, Nullable}, {"PTTPAR", Text, 5, Nullable},
        {"MJEPAR", Text, 40, Nullable}, {"SIFDRZ", Text, 3, Nullable},
        {"NAZDRZ", Text, 40, Nullable},
    };
    return fields;
}

// What the carrier boxes add: the VAT number and the vehicle's and trailer's registrations.
const std::vector<FieldEntry> &carrierFields()
{
    // Appended after the party fields of boxes 16 and 17, so the vehicle's registration comes out
    // as ISCMR_16_REGBRVOZ and ISCMR_17_REGBRVOZ.
    static const std::vector<FieldEntry> fields = {
        {"IDPDV", Text, 20, Nullable},
        {"REGBRVOZ", Text, 20, Nullable},
        {"REGBRPRI", Text, 20, Nullable},
    };
    return fields;
}

void appendRegisterTables(std::vector<TableDefinition> &list)
{
    // The note's number is its key and so required.
    std::vector<FieldEntry> note = {
        {"AUTOID", Integer, 0, Required},
        {"ISCMR_RBR", Text, 20, Required},
        {"ISCMR_DAT", Date, 0, Nullable},
    };
    // Boxes 1 to 3 go in one call, giving 3 x 7 = 21 fields. Box 4 has a call of its own, because
    // ISCMR_3_KMDOGR stands between the parties of boxes 3 and 4.
    appendRepeated(note, consignmentPartyFields(), {"ISCMR_1_", "ISCMR_2_", "ISCMR_3_"});
    append(note, {{"ISCMR_3_KMDOGR", Single, 0, Nullable}});
    appendRepeated(note, consignmentPartyFields(), {"ISCMR_4_"});
    append(note, {
                     {"ISCMR_4_KMDOGR", Single, 0, Nullable},
                     {"ISCMR_4_DATUM", Date, 0, Nullable},
                     {"ISCMR_5_POPLISTE", Memo, 800, Nullable},
                     {"ISCMR_6_PAKIRANJE", Memo, 800, Nullable},
                 });
    // Two lines of dangerous goods.
    appendRepeated(note,
                   {
                       {"RAZRED", Text, 3, Nullable},
                       {"BROJ", Text, 4, Nullable},
                       {"PISMO", Text, 1, Nullable},
                       {"OPASNOST", Text, 3, Nullable},
                       {"SUPSTANCA", Text, 4, Nullable},
                   },
                   {"ISCMR_9_A_", "ISCMR_9_B_"});
    append(note, {
                     {"ISCMR_10_STAOZN", Text, 20, Nullable},
                     {"ISCMR_11_BRUTOTEZ", Single, 0, Nullable},
                     {"ISCMR_12_VOLUMEN", Single, 0, Nullable},
                     {"ISCMR_13_UPUTE", Memo, 800, Nullable},
                     {"ISCMR_14_PARITET", Text, 3, Nullable},
                     {"ISCMR_14_MJESTO", Text, 40, Nullable},
                     {"ISCMR_14_POSPRI", Text, 1, Nullable},
                     {"ISCMR_15_VALUTA", Text, 3, Nullable},
                     {"ISCMR_15_IZNOS", Currency, 0, Nullable},
                     {"ISCMR_15_SLOVIMA", Text, 250, Nullable},
                 });
    // Going box by box keeps the fields of one box together: seven party fields and three carrier
    // fields for box 16, then the same ten for box 17. One call with both prefixes would put the
    // two parties ahead of the carriers.
    for (const char *box : {"ISCMR_16_", "ISCMR_17_"}) {
        appendRepeated(note, consignmentPartyFields(), {box});
        appendRepeated(note, carrierFields(), {box});
    }
    append(note, {
                     {"ISCMR_18_PRIMJEDBE", Memo, 800, Nullable},
                     {"ISCMR_19_POSDOG", Memo, 800, Nullable},
                     {"ISCMR_21_MJESTO", Text, 40, Nullable},
                     {"ISCMR_22_IMEPRE", Text, 40, Nullable},
                     {"ISCMR_22_POTPIS", Memo, 800, Nullable},
                     {"ISCMR_23_IMEPRE", Text, 40, Nullable},
                     {"ISCMR_NAP", Text, 80, Nullable},
                     {"ISCMR_STA", SmallInt, 0, Nullable},
                     {"ISCMR_USR", Text, 20, Nullable},
                 });
    list.push_back(makeTable("TABLE815", "ISCMR", kYearTable, std::move(note),
                             {{"1", "ISCMR_RBR", true, true}}));

    // The whole list stands here because no shared group is used. ISKN_RBR, a required number, is
    // the one index field, where the consignment note is keyed by text.
    list.push_back(makeTable(
        "TABLE816", "ISKN", kYearTable,
        {
            {"AUTOID", Integer, 0, Required},       {"ISKN_RBR", Single, 0, Required},
            {"ISKN_DAT", Date, 0, Nullable},        {"ISKN_SIFDOB", Text, 10, Nullable},
            {"ISKN_NAZDOB", Text, 255, Nullable},   {"ISKN_SADNAR", Text, 255, Nullable},
            {"ISKN_VRJNAR", Text, 255, Nullable},   {"ISKN_ROKISP", Text, 255, Nullable},
            {"ISKN_BIDPRI", Text, 255, Nullable},   {"ISKN_PRNDAT", Date, 0, Nullable},
            {"ISKN_PRNUFA", Text, 255, Nullable},   {"ISKN_PRNIZN", Currency, 0, Nullable},
            {"ISKN_RACDAT", Date, 0, Nullable},     {"ISKN_RACUFA", Text, 255, Nullable},
            {"ISKN_RACIZN", Currency, 0, Nullable}, {"ISKN_PLADAT", Text, 255, Nullable},
            {"ISKN_UVOZAK", Text, 255, Nullable},   {"ISKN_RADNAL", Text, 255, Nullable},
            {"ISKN_REFERENT", Text, 255, Nullable}, {"ISKN_NAP", Text, 80, Nullable},
            {"ISKN_STA", SmallInt, 0, Nullable},    {"ISKN_USR", Text, 20, Nullable},
        },
        {{"1", "ISKN_RBR", true, true}}));
}

} // namespace

// Both helpers append to the same list, so the result runs from TABLE811 to TABLE816 in the order
// of the codes.
std::vector<TableDefinition> intrastatTableDefinitions()
{
    std::vector<TableDefinition> list;
    appendFormAndDocumentTables(list);
    appendRegisterTables(list);
    return list;
}

} // namespace zorvu::schema
