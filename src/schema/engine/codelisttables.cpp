/*
 * Describes seven shared code-list tables as data: the fields of each, its index and the way it is
 * created. The code here runs no SQL; generalCodeListTableDefinitions() builds a fresh list on
 * each call and hands it to the caller. Short field lists are written in place, while the two long
 * ones, for DPNP and DOBR, come from helper functions that join fixed entries with repeated
 * groups. The order in which entries are appended is the order of the fields in the finished list,
 * so a moved block moves its columns too. Three of the tables also name a seed.
 */
#include "codelisttables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// Builds the DPNP field list in three steps: the template's own leading fields, one party block
// repeated under two prefixes, then the closing fields. A field that payer and payee both need
// belongs in paymentPartyFields(), so that the two sides stay alike.
std::vector<FieldEntry> paymentTemplateFields()
{
    // AUTOID is required but is not the key; the index given with TABLE116 is on DPNP_SIF, which
    // is why that field is required as well.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"DPNP_SIF", Text, 20, Required},
        {"DPNP_GRU", Text, 20, Nullable},     {"DPNP_SZB", SmallInt, 0, Nullable},
        {"DPNP_HNZP", SmallInt, 0, Nullable}, {"DPNP_VNZP", SmallInt, 0, Nullable},
        {"DPNP_VPNZP", Text, 3, Nullable},    {"DPNP_IZNOS", Currency, 0, Nullable},
    };
    // The payer's side (DPNP_U...) and the payee's (DPNP_P...) have one set of fields.
    appendRepeated(fields, paymentPartyFields(), {"DPNP_U", "DPNP_P"});
    // These fields belong to the order as a whole and not to either party, so they come after both
    // blocks and are written with their full names.
    append(fields, {
                       {"DPNP_STOB", Text, 4, Nullable},
                       {"DPNP_SOPL", Text, 4, Nullable},
                       {"DPNP_OPIS", Text, 140, Nullable},
                       {"DPNP_OPIS2", Text, 140, Nullable},
                       {"DPNP_DVAL", Date, 0, Nullable},
                       {"DPNP_DPOD", Date, 0, Nullable},
                       {"DPNP_OBR", Text, 7, Nullable},
                       {"DPNP_SEL", SmallInt, 0, Nullable},
                       {"DPNP_AKT", SmallInt, 0, Nullable},
                       {"DPNP_USR", Text, 20, Nullable},
                   });
    return fields;
}

// The document kind's print template and settings.
std::vector<FieldEntry> documentKindFields()
{
    // The list grows in the order of the calls below and ends with 50 fields: 5 here, 4 margins, 7
    // for font and memorandum, 12 for the text blocks, 7 defaults, 6 for the movements, 2 texts, 6
    // switches and the user.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},      {"DOBR_SIF", Text, 10, Required},
        {"DOBR_NAZ", Text, 40, Nullable},      {"DOBR_TIP", Integer, 0, Nullable},
        {"DOBR_DEFOBR", Integer, 0, Nullable},
    };
    // Gives DOBR_MARGINTOP, DOBR_MARGINBOTTOM, DOBR_MARGINLEFT and DOBR_MARGINRIGHT. The joined
    // QByteArray lives only until the end of the statement, so the name is passed through
    // madeName() and not as a pointer into that temporary.
    for (const char *side : {"TOP", "BOTTOM", "LEFT", "RIGHT"})
        fields.push_back({madeName(QByteArray("DOBR_MARGIN") + side), Single, 0, Nullable});
    append(fields, {
                       {"DOBR_FONTNAME", Text, 80, Nullable},
                       {"DOBR_FONTSIZE", Single, 0, Nullable},
                       {"DOBR_NASDOKSKR", SmallInt, 0, Nullable},
                       {"DOBR_CODZAKNJ", SmallInt, 0, Nullable},
                       {"DOBR_CODZAPLA", SmallInt, 0, Nullable},
                       {"DOBR_MEMORANDUM", SmallInt, 0, Nullable},
                       {"DOBR_MEMOPICTURE", Text, 120, Nullable},
                   });
    // Header, second header, body and footer: the RTF text, its width and its height.
    const std::pair<const char *, const char *> blocks[] = {
        {"DOBR_H", ""}, {"DOBR_H", "2"}, {"DOBR_B", ""}, {"DOBR_F", ""}};
    // Each pass adds three fields, 12 in all. The suffix goes at the very end of the name, after
    // the W or H, so the second header gives DOBR_HRTF2, DOBR_HRTFW2 and DOBR_HRTFH2, while the
    // first gives DOBR_HRTF, DOBR_HRTFW and DOBR_HRTFH.
    for (const auto &[block, suffix] : blocks) {
        fields.push_back({madeName(QByteArray(block) + "RTF" + suffix), Memo, 800, Nullable});
        fields.push_back({madeName(QByteArray(block) + "RTFW" + suffix), Single, 0, Nullable});
        // The H after RTF is the height, whereas the H in the prefix DOBR_H is the header; the
        // body's height is therefore DOBR_BRTFH.
        fields.push_back({madeName(QByteArray(block) + "RTFH" + suffix), Single, 0, Nullable});
    }
    // DOBR_DEFJED and DOBR_DEFISP are the general pair; the loop after this block adds the same
    // pair once per movement, with the movement's letter between DEF and the ending.
    append(fields, {
                       {"DOBR_DEFJED", Text, 4, Nullable},
                       {"DOBR_DEFISP", Text, 3, Nullable},
                       {"DOBR_PNB", Text, 2, Nullable},
                       {"DOBR_PNB1", SmallInt, 0, Nullable},
                       {"DOBR_PNB2", SmallInt, 0, Nullable},
                       {"DOBR_PNB3", SmallInt, 0, Nullable},
                       {"DOBR_DEFAPRE", SmallInt, 0, Nullable},
                   });
    // The unit and document type for goods going out, coming in and going out of the depot.
    for (const char *movement : {"I", "U", "D"}) {
        // For "I" this gives DOBR_DEFIJED and the next line DOBR_DEFIISP. The widths, 4 and 3, are
        // those of the general pair DOBR_DEFJED and DOBR_DEFISP; change them together, or a value
        // that fits one field may not fit the other.
        fields.push_back({madeName(QByteArray("DOBR_DEF") + movement + "JED"), Text, 4, Nullable});
        fields.push_back({madeName(QByteArray("DOBR_DEF") + movement + "ISP"), Text, 3, Nullable});
    }
    append(fields, {
                       {"DOBR_DEFTXT1", Text, 10, Nullable},
                       {"DOBR_DEFTXT2", Text, 10, Nullable},
                   });
    // These names are whole literals, which live as long as the program, so they go into the
    // entries directly, without madeName().
    for (const char *name :
         {"DOBR_CHPZU", "DOBR_CHKZT", "DOBR_CHKIR", "DOBR_CHPOA", "DOBR_CHANV", "DOBR_CHIZT"})
        fields.push_back({name, SmallInt, 0, Nullable});
    fields.push_back({"DOBR_USR", Text, 20, Nullable});
    return fields;
}

} // namespace

// The index at the end of each definition joins several columns with a plus sign. Both of its
// flags are true where the columns are the table's key and false for a plain index, as with DXLS,
// where repeated values are allowed.
std::vector<TableDefinition> generalCodeListTableDefinitions()
{
    using enum TableCreation;
    std::vector<TableDefinition> list;

    // The bank's code is text, so "007" and "7" are two different banks. The seed is given by
    // name, and it goes together with the creation mode SeededAfterCheck; the same pairing is used
    // for the payment methods and the units of measure.
    list.push_back(
        makeTable("TABLE115", "DBAN", {.creation = SeededAfterCheck, .seed = "SeedBanks"},
                  {
                      {"AUTOID", Integer, 0, Required},      {"DBAN_SIF", Text, 20, Required},
                      {"DBAN_NAZ", Text, 80, Nullable},      {"DBAN_BIC", Text, 20, Nullable},
                      {"DBAN_VBDI", Text, 7, Nullable},      {"DBAN_NBRN", Text, 10, Nullable},
                      {"DBAN_NIBAN", Text, 30, Nullable},    {"DBAN_REPO", Text, 30, Nullable},
                      {"DBAN_ULI", Text, 30, Nullable},      {"DBAN_DRZ", Text, 3, Nullable},
                      {"DBAN_PTT", Text, 5, Nullable},       {"DBAN_MJE", Text, 20, Nullable},
                      {"DBAN_KOS", Text, 30, Nullable},      {"DBAN_TEL", Text, 30, Nullable},
                      {"DBAN_FAX", Text, 30, Nullable},      {"DBAN_OIB", Text, 11, Nullable},
                      {"DBAN_MBR", Text, 20, Nullable},      {"DBAN_EMA", Text, 30, Nullable},
                      {"DBAN_WWW", Text, 30, Nullable},      {"DBAN_SEPANXD", Text, 4, Nullable},
                      {"DBAN_NOBOM", SmallInt, 0, Nullable}, {"DBAN_AKT", SmallInt, 0, Nullable},
                      {"DBAN_USR", Text, 20, Nullable},
                  },
                  {{"1", "DBAN_SIF", true, true}}));

    // The empty braces leave the creation options at their defaults: no seed is named for the
    // payment templates.
    list.push_back(makeTable("TABLE116", "DPNP", {}, paymentTemplateFields(),
                             {{"1", "DPNP_SIF", true, true}}));

    list.push_back(makeTable("TABLE117", "DVPL",
                             {.creation = SeededAfterCheck, .seed = "SeedPaymentMethods"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DVPL_SIF", Text, 10, Required},
                                 {"DVPL_NAZ", Text, 30, Nullable},
                                 {"DVPL_AKT", SmallInt, 0, Nullable},
                                 {"DVPL_USR", Text, 20, Nullable},
                                 {"DVPL_TIP", Text, 10, Nullable},
                                 {"DVPL_ORD", SmallInt, 0, Nullable},
                             },
                             {{"1", "DVPL_SIF", true, true}}));

    // The key is the 4-character DJMJ_SIF. DJMJ_SEU repeats that width and DJMJ_NEU the 40
    // characters of DJMJ_NAZ, so a wider code or name means looking at both pairs.
    list.push_back(makeTable("TABLE140", "DJMJ",
                             {.creation = SeededAfterCheck, .seed = "SeedUnitsOfMeasure"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DJMJ_SIF", Text, 4, Required},
                                 {"DJMJ_NAZ", Text, 40, Nullable},
                                 {"DJMJ_SEU", Text, 4, Nullable},
                                 {"DJMJ_NEU", Text, 40, Nullable},
                                 {"DJMJ_INT", SmallInt, 0, Nullable},
                                 {"DJMJ_ERACUN", SmallInt, 0, Nullable},
                                 {"DJMJ_ERACUNTIP", Text, 3, Nullable},
                                 {"DJMJ_AKT", SmallInt, 0, Nullable},
                                 {"DJMJ_USR", Text, 20, Nullable},
                                 {"DJMJ_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DJMJ_SIF", true, true}}));

    // Many short lists in one table, told apart by the kind. The kind and the code are the
    // key together, required like every key column, so both engines refuse a row without
    // either (the server makes a primary key's columns required in any case).
    list.push_back(makeTable("TABLE166", "DSIF", {.creation = CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DSIF_VRS", Text, 10, Required},
                                 {"DSIF_SIF", Text, 10, Required},
                                 {"DSIF_NAZ", Text, 40, Nullable},
                                 {"DSIF_BCK", Integer, 0, Nullable},
                                 {"DSIF_AKT", SmallInt, 0, Nullable},
                                 {"DSIF_USR", Text, 20, Nullable},
                             },
                             {{"1", "DSIF_VRS+DSIF_SIF", true, true}}));

    // One column of a sheet may fill several fields: a plain index.
    list.push_back(makeTable("TABLE188", "DXLS", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DXLS_TABLENAME", Text, 20, Nullable},
                                 {"DXLS_XLSCOLUMN", Single, 0, Nullable},
                                 {"DXLS_FIELDNAME", Text, 125, Nullable},
                                 {"DXLS_FIELDTYPE", Integer, 0, Nullable},
                                 {"DXLS_FIELDSIZE", Integer, 0, Nullable},
                                 {"DXLS_FIELDADV", Text, 255, Nullable},
                             },
                             {{"1", "DXLS_TABLENAME+DXLS_XLSCOLUMN", false, false}}));

    // The entry itself is short because its 50 fields come from documentKindFields(); a change to
    // the columns is made there, a change to the key here.
    list.push_back(
        makeTable("TABLE127", "DOBR", {}, documentKindFields(), {{"1", "DOBR_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
