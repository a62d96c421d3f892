/*
 * Describes the article tables and the yearly stock-document headers as data, and picks the
 * database for the image table. articleTableDefinitions puts together one TableDefinition per
 * table with makeTable, taking the long column list of DART from articleFields. The definitions do
 * not say where DIMG lives; the caller asks imageTableDatabase for that. Only that last function
 * reads process state, so the list can be built without the application services.
 */
#include "articletables.h"

#include "definitionbuilder.h"

#include <core/engine/appservices.h>

namespace zorvu::schema {

using namespace defs;

namespace {

// One article per row, keyed by its 25-character code: codes, names and texts, units,
// grouping and tax, limits and prices, ten short labels, e-document and web-shop data,
// measures, and the trade module's feature flags.
std::vector<FieldEntry> articleFields()
{
    // An entry gives name, type, size and whether the column may be null. Of the columns spelled
    // out in this function only AUTOID and DART_SIF are required, so a row needs little more than
    // its code. The list is put together in pieces, and the order of the pieces is the order of
    // the columns.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"DART_SIF", Text, 25, Required},
        {"DART_EAN", Text, 20, Nullable},     {"DART_KAT", Text, 40, Nullable},
        {"DART_SN", Text, 20, Nullable},      {"DART_NAZ", Text, 120, Nullable},
        {"DART_NAZEU", Text, 80, Nullable},   {"DART_TXT", Memo, 800, Nullable},
        {"DART_TXTEU", Memo, 800, Nullable},  {"DART_JM", Text, 4, Nullable},
        {"DART_2SJM", Text, 4, Nullable},     {"DART_2KJM", Single, 0, Nullable},
        {"DART_PAK", Single, 0, Nullable},    {"DART_TIP", Text, 1, Nullable},
        {"DART_GRU", Text, 10, Nullable},     {"DART_PGR", Text, 10, Nullable},
        {"DART_PPG", Text, 10, Nullable},     {"DART_POR", Text, 3, Nullable},
        {"DART_PNP", SmallInt, 0, Nullable},  {"DART_VPN", SmallInt, 0, Nullable},
        {"DART_ZPNA", SmallInt, 0, Nullable}, {"DART_NOIC", SmallInt, 0, Nullable},
        {"DART_RUC", Single, 0, Nullable},    {"DART_KALO", Single, 0, Nullable},
        {"DART_MIN", Single, 8, Nullable},    {"DART_MAX", Single, 8, Nullable},
        {"DART_SPRO", Text, 50, Nullable},    {"DART_ZPOR", Text, 20, Nullable},
        {"DART_DOB", Text, 50, Nullable},     {"DART_SAKD", Text, 40, Nullable},
        {"DART_LOK", Text, 20, Nullable},     {"DART_JED", Text, 4, Nullable},
        {"DART_ZAL", Single, 0, Nullable},    {"DART_NC", Currency, 8, Nullable},
        {"DART_CBP", Currency, 8, Nullable},  {"DART_CPN", Currency, 8, Nullable},
        {"DART_CSP", Currency, 8, Nullable},
    };
    // The ten short labels, texts of 5, come from a helper. The call stands here so that they fall
    // between DART_CSP and DART_KTPRI; moving it moves the columns.
    appendNumbered(fields, "DART_V", 10, 2, Text, 5);
    const std::vector<FieldEntry> eDocument = {
        {"DART_KTPRI", Text, 8, Nullable},    {"DART_CUVAL", SmallInt, 0, Nullable},
        {"DART_SNORM", Text, 20, Nullable},   {"DART_KNORM", Single, 0, Nullable},
        {"DART_EDNART", Text, 120, Nullable}, {"DART_EDNPRO", Text, 120, Nullable},
        {"DART_EDZPOR", Text, 60, Nullable},  {"DART_EDZUVO", Text, 60, Nullable},
        {"DART_EDNUV1", Text, 60, Nullable},  {"DART_EDNUV2", Text, 60, Nullable},
        {"DART_EDNUV3", Text, 60, Nullable},  {"DART_PICTURE", Text, 120, Nullable},
    };
    fields.insert(fields.end(), eDocument.begin(), eDocument.end());
    // Two runs of ten numbered texts, 20 and 60 characters long. They go in one run after the
    // other, so the whole DART_EDL run comes before the first DART_EDT column, not in pairs.
    appendNumbered(fields, "DART_EDL", 10, 1, Text, 20);
    appendNumbered(fields, "DART_EDT", 10, 1, Text, 60);
    // DART_CHID_OLDSIF and DART_CHID_NEWSIF have the type and length of DART_SIF, so either can
    // take a whole article code; a longer DART_SIF needs them longer too. DART_WEBAKC and
    // DART_WEBNUP are small integers, each followed by two dates of its own that may be null.
    const std::vector<FieldEntry> rest = {
        {"DART_VAPI", SmallInt, 0, Nullable},        {"DART_VSPI", SmallInt, 0, Nullable},
        {"DART_BCK", Integer, 0, Nullable},          {"DART_PLU", Integer, 0, Nullable},
        {"DART_VPNK", Integer, 0, Nullable},         {"DART_WEBNOA", SmallInt, 0, Nullable},
        {"DART_WEBID", Integer, 0, Nullable},        {"DART_WEBSLUG", Text, 120, Nullable},
        {"DART_WEBKAT", Text, 20, Nullable},         {"DART_WEBKAT2", Text, 20, Nullable},
        {"DART_WEBKAT3", Text, 20, Nullable},        {"DART_WEBKAT4", Text, 20, Nullable},
        {"DART_WEBTXT", Memo, 800, Nullable},        {"DART_WEBAKC", SmallInt, 0, Nullable},
        {"DART_WEBAKCOD", Date, 0, Nullable},        {"DART_WEBAKCDO", Date, 0, Nullable},
        {"DART_WEBNUP", SmallInt, 0, Nullable},      {"DART_WEBNUPOD", Date, 0, Nullable},
        {"DART_WEBNUPDO", Date, 0, Nullable},        {"DART_WEBNEW", SmallInt, 0, Nullable},
        {"DART_WEBFEATURED", SmallInt, 0, Nullable}, {"DART_WEBCIJNAUPIT", SmallInt, 0, Nullable},
        {"DART_KOMAUK", SmallInt, 0, Nullable},      {"DART_KOMKPR", Text, 10, Nullable},
        {"DART_TEZINA", Single, 0, Nullable},        {"DART_DIMDUZ", Single, 0, Nullable},
        {"DART_DIMSIR", Single, 0, Nullable},        {"DART_DIMVIS", Single, 0, Nullable},
        {"DART_KEUB", SmallInt, 0, Nullable},        {"DART_KEUBGR", Text, 10, Nullable},
        {"DART_KEUBKL", Text, 10, Nullable},         {"DART_POVRAT", SmallInt, 0, Nullable},
        {"DART_SBP", SmallInt, 0, Nullable},         {"DART_SZBID", Integer, 0, Nullable},
        {"DART_SZBPACKID", Integer, 0, Nullable},    {"DART_LOT", SmallInt, 0, Nullable},
        {"DART_LOTDEF", Text, 20, Nullable},         {"DART_OTPAD", SmallInt, 0, Nullable},
        {"DART_OTPADKBO", Text, 20, Nullable},       {"DART_FALT", SmallInt, 0, Nullable},
        {"DART_CHID_OLDSIF", Text, 25, Nullable},    {"DART_CHID_NEWSIF", Text, 25, Nullable},
        {"DART_CHID_NIZ", Integer, 0, Nullable},     {"DART_DZSKPDID", Text, 10, Nullable},
        {"DART_AKT", SmallInt, 0, Nullable},         {"DART_USR", Text, 20, Nullable},
        {"DART_TIMESTAMP", Text, 20, Nullable},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

} // namespace

// Each makeTable call gives the table's code, its base name, its options, its columns and its
// indexes. An index lists its columns joined by "+"; the two flags after them are both true for a
// key and both false where equal values may repeat. DKAT_ART and DIMG_ART have the 25 characters
// of DART_SIF and must grow with it. In DIMG_ART the prefix "DOBR:" takes 5 of them, which leaves
// 20 for the code of a document kind.
std::vector<TableDefinition> articleTableDefinitions()
{
    std::vector<TableDefinition> list;

    // Empty options leave the defaults in force, unlike DIMG with its own gate and ZDOK with its
    // name per year. The key is the article code alone; AUTOID is in no index here.
    list.push_back(
        makeTable("TABLE124", "DART", {}, articleFields(), {{"1", "DART_SIF", true, true}}));

    // Further catalogue numbers of an article; an article may have several.
    list.push_back(makeTable("TABLE148", "DKAT", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DKAT_ART", Text, 25, Required},
                                 {"DKAT_KAT", Text, 100, Nullable},
                                 {"DKAT_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DKAT_ART+DKAT_KAT", false, false}}));

    // Images as bytes: an article's images by its code, a document kind's picture under
    // "DOBR:" and the kind's code. It lives in whichever database the caller passes (see
    // imageTableDatabase), so a company that keeps its images apart gets the table there
    // even while the existence check is off.
    list.push_back(makeTable(
        "TABLE178", "DIMG",
        {.gate = TableGate::CheckTableExistOrImages, .creation = TableCreation::WithMessage},
        {
            {"AUTOID", Integer, 0, Required},
            {"DIMG_ART", Text, 25, Required},
            {"DIMG_POZ", Integer, 0, Nullable},
            {"DIMG_PUT", Text, 255, Nullable},
            {"DIMG_LEN", Integer, 0, Nullable},
            {"DIMG_IMG", Binary, 0, Nullable},
            {"DIMG_WEBID", Integer, 0, Nullable},
            {"DIMG_TIMESTAMP", Text, 20, Nullable},
        },
        {{"1", "DIMG_ART", false, false}}));

    // Stock-document headers of a year, keyed like every document of the family by business
    // unit, document kind and number. Partner deletion and code change consult it, and the
    // year change reads a missing one as a year whose tables are still to be made.
    list.push_back(makeTable(
        "TABLE241", "ZDOK", {.nameRule = TableNameRule::PerYear},
        {
            {"AUTOID", Integer, 0, Required},       {"ZDOK_JED", Text, 4, Required},
            {"ZDOK_ISP", Text, 3, Required},        {"ZDOK_RBR", Integer, 6, Required},
            {"ZDOK_DAT", Date, 0, Required},        {"ZDOK_TIME", Text, 8, Nullable},
            {"ZDOK_PAR", Text, 10, Nullable},       {"ZDOK_NPAR", Text, 80, Nullable},
            {"ZDOK_PRI", Text, 10, Nullable},       {"ZDOK_KIK", Text, 10, Nullable},
            {"ZDOK_BPI", Text, 20, Nullable},       {"ZDOK_DPI", Date, 0, Nullable},
            {"ZDOK_TXT", Text, 80, Nullable},       {"ZDOK_RNL", Text, 20, Nullable},
            {"ZDOK_NAR", Text, 40, Nullable},       {"ZDOK_NV", Currency, 0, Nullable},
            {"ZDOK_VBP", Currency, 0, Nullable},    {"ZDOK_VPN", Currency, 0, Nullable},
            {"ZDOK_VSP", Currency, 0, Nullable},    {"ZDOK_MPVSP", Currency, 0, Nullable},
            {"ZDOK_MPVBP", Currency, 0, Nullable},  {"ZDOK_ADVZKP", Currency, 0, Nullable},
            {"ZDOK_ADVRKP", Currency, 0, Nullable}, {"ZDOK_ADVCOD", Text, 20, Nullable},
            {"ZDOK_STA", SmallInt, 0, Nullable},    {"ZDOK_USR", Text, 20, Nullable},
        },
        {{"1", "ZDOK_JED+ZDOK_ISP+ZDOK_RBR", true, true}}));
    return list;
}

// The result is a plain pointer taken from the application object, which stays the owner: do not
// delete it, and do not keep it beyond the time that object holds the database. It can be null, so
// test it before use.
core::SyLibClsDataBase *imageTableDatabase()
{
    // This test must come before core::app(), which is asked only once the services are known to
    // exist.
    if (!core::AppServices::exists())
        return nullptr;
    auto &app = core::app();
    // Just the value 1 chooses the image database; any other value falls to the company database.
    // The setting is read anew on each call, so a change takes effect with the next one. With the
    // value 1 and no image database held, the result is null and not the company database.
    return app.settings.ScfgVorakdimg == 1 ? app.ImageDatabase.get() : app.CompanyDatabase.get();
}

} // namespace zorvu::schema
