/*
 * Describes code lists of several modules as data: table name, fields with type and width, index,
 * and the way the rows come in. Building the list reads no database; the definitions are only
 * collected here and handed to the caller. Most tables go straight from makeTable into the list
 * and name their seed as text. The article groups differ: their fields are put together by a
 * helper, and their seed is a hook that looks at the company's settings at the moment it runs.
 */
#include "modulecodelisttables.h"

#include "definitionbuilder.h"
#include "sy_table_init.h"

#include <core/engine/appservices.h>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// The kinds of trade documents: what a kind counts as in stock, its partner, reservation,
// fiscalization, e-invoice and posting settings.
std::vector<FieldEntry> moduleDocumentKindFields()
{
    // The number after the type is the width of a text field and stays 0 for the other types. Only
    // AUTOID and the code RISP_SIF are required, so a kind may hold null in any of its settings
    // and a reader has to expect that.
    return {
        {"AUTOID", Integer, 0, Required},
        {"RISP_SIF", Text, 3, Required},
        {"RISP_NAZ", Text, 40, Nullable},
        {"RISP_OPI", Text, 255, Nullable},
        {"RISP_VRS", SmallInt, 0, Nullable},
        {"RISP_TIP", SmallInt, 0, Nullable},
        {"RISP_PAR", SmallInt, 0, Nullable},
        {"RISP_SYS", SmallInt, 0, Nullable},
        {"RISP_APRE", SmallInt, 0, Nullable},
        {"RISP_IJED", Text, 4, Nullable},
        {"RISP_IISP", Text, 3, Nullable},
        {"RISP_UJED", Text, 4, Nullable},
        {"RISP_UISP", Text, 3, Nullable},
        {"RISP_APC", Text, 3, Nullable},
        {"RISP_VAL", Text, 3, Nullable},
        {"RISP_REP", Text, 10, Nullable},
        {"RISP_TXT", Text, 20, Nullable},
        {"RISP_PDVK_X", SmallInt, 0, Nullable},
        {"RISP_PDVK_Y", SmallInt, 0, Nullable},
        {"RISP_NOKUR", SmallInt, 0, Nullable},
        {"RISP_PRBR", Single, 0, Nullable},
        {"RISP_KTOKUP", Text, 8, Nullable},
        {"RISP_KTOKUPAVANS", Text, 8, Nullable},
        {"RISP_VPL", Text, 30, Nullable},
        {"RISP_OVAL", Text, 3, Nullable},
        {"RISP_PDVK_2PDVOBR", SmallInt, 0, Nullable},
        {"RISP_PDVK_Z", SmallInt, 0, Nullable},
        {"RISP_NOFIS", SmallInt, 0, Nullable},
        {"RISP_KUFBL", SmallInt, 0, Nullable},
        {"RISP_SIFBL", Text, 3, Nullable},
        {"RISP_FISDEF", SmallInt, 0, Nullable},
        {"RISP_FISTIP", SmallInt, 0, Nullable},
        {"RISP_FISBNU", Text, 6, Nullable},
        {"RISP_FISGOD", SmallInt, 0, Nullable},
        {"RISP_KIKDEF", SmallInt, 0, Nullable},
        {"RISP_KIKSIF", Text, 10, Nullable},
        {"RISP_KIKDOK", SmallInt, 0, Nullable},
        {"RISP_KIKJED", Text, 4, Nullable},
        {"RISP_KIKISP", Text, 3, Nullable},
        {"RISP_PEKDOK", SmallInt, 0, Nullable},
        {"RISP_PEKJED", Text, 4, Nullable},
        {"RISP_PEKISP", Text, 3, Nullable},
        {"RISP_FINISP", Text, 3, Nullable},
        {"RISP_PCBP", SmallInt, 0, Nullable},
        {"RISP_PDVK_1PDVOBR", SmallInt, 0, Nullable},
        {"RISP_PDVK_1Z", SmallInt, 0, Nullable},
        {"RISP_ERACUN", SmallInt, 0, Nullable},
        {"RISP_ERACUNTIP", Text, 3, Nullable},
        {"RISP_ERACUNPROFILEID", Text, 3, Nullable},
        {"RISP_REZERVACIJA", SmallInt, 0, Nullable},
        {"RISP_NARUDZBA", SmallInt, 0, Nullable},
        {"RISP_NAZ_ENG", Text, 40, Nullable},
        {"RISP_NAZ_DEU", Text, 40, Nullable},
        {"RISP_CODZAPLA", SmallInt, 0, Nullable},
        {"RISP_KATONDOC", SmallInt, 0, Nullable},
        {"RISP_1REDNART", SmallInt, 0, Nullable},
        {"RISP_SPACING", SmallInt, 0, Nullable},
        {"RISP_AKT", SmallInt, 0, Nullable},
        {"RISP_USR", Text, 20, Nullable},
        {"RISP_TIMESTAMP", Text, 20, Nullable},
    };
}

// Article groups with twenty numbered values the trade calculations read by number.
std::vector<FieldEntry> articleGroupFields()
{
    // The list is built in three parts so that the numbered values can be generated between the
    // name and the remaining fields, instead of being written out one by one.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"DGRU_SIF", Text, 10, Required},
        {"DGRU_NAZ", Text, 80, Nullable},
    };
    // Adds the twenty Single fields whose names start with DGRU_R. They may be null like the
    // fields after them, so a group with fewer values leaves the others empty; calculations that
    // read a value by its number depend on both this prefix and the count.
    appendNumbered(fields, "DGRU_R", 20, 2, Single, 0);
    const std::vector<FieldEntry> rest = {
        {"DGRU_KLA", SmallInt, 0, Nullable},   {"DGRU_MJT", Text, 10, Nullable},
        {"DGRU_BCK", Integer, 0, Nullable},    {"DGRU_UMK", Single, 0, Nullable},
        {"DGRU_DZSKPDID", Text, 10, Nullable}, {"DGRU_AKT", SmallInt, 0, Nullable},
        {"DGRU_USR", Text, 20, Nullable},      {"DGRU_TIMESTAMP", Text, 20, Nullable},
    };
    // Copies the remaining fields behind the numbered ones; the class, the active mark and the
    // user thus come last.
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// The sample article groups come only to a company that keeps consumption tax
// (DcfgTrgPnp 1); any other company's new DGRU stays empty.
SeedHook articleGroupsWithConsumptionTax()
{
    // The named seed is fetched once, while the definition is built, and copied into the hook
    // below. The hook therefore does not depend on this function's locals when it is called later.
    const SeedHook seed = seedHook(u"SeedArticleGroups"_s);
    // The test sits inside the hook and not around it, because the definitions may be built before
    // a company's settings are known. Each run of the hook reads the setting anew.
    return [seed](core::SyLibClsDataBase &db, const QString &table,
                  const QString &yearText) -> std::optional<TableError> {
        // Without application services there are no settings to read, so that is asked first. An
        // empty result means no error: with DcfgTrgPnp at 0 the table counts as properly made and
        // merely has no rows, while with 1 the seed below runs.
        if (!core::AppServices::exists() || core::app().settings.DcfgTrgPnp != 1)
            return std::nullopt;
        // The seed's own answer is passed on unchanged, so an error while writing the sample
        // groups reaches the caller just as it would without this wrapper.
        return seed(db, table, yearText);
    };
}

} // namespace

std::vector<TableDefinition> moduleCodeListTableDefinitions()
{
    std::vector<TableDefinition> list;

    // The trade document kinds are used even when their structure differs; the difference
    // is only shown, so an older kinds table never stops a trade form from opening.
    list.push_back(makeTable("TABLE121", "RISP",
                             {.creation = TableCreation::CheckedAgain, .structureVerdict = false},
                             moduleDocumentKindFields(), {{"1", "RISP_SIF", true, true}}));

    // Kept in a variable first, since its seed is a hook made in this file and not a name that the
    // shape could carry. The shape asks for seeding but names no seed; the next statement supplies
    // it.
    TableDefinition groups = makeTable("TABLE122", "DGRU", {.creation = TableCreation::Seeded},
                                       articleGroupFields(), {{"1", "DGRU_SIF", true, true}});
    // Has to be set before the definition is moved into the list, as the local object must not be
    // relied on afterwards.
    groups.seed = articleGroupsWithConsumptionTax();
    list.push_back(std::move(groups));

    // The keys of the point-of-sale screen; no AUTOID, and one key code may stand twice.
    list.push_back(makeTable("TABLE145", "DKEY",
                             {.creation = TableCreation::SeededAfterCheck, .seed = "SeedPosKeys"},
                             {
                                 {"DKEY_SIF", Text, 10, Required},
                                 {"DKEY_TXT", Text, 120, Nullable},
                                 {"DKEY_ART", Text, 25, Nullable},
                                 {"DKEY_BCK", Integer, 0, Nullable},
                                 {"DKEY_KOL", Single, 0, Nullable},
                             },
                             {{"1", "DKEY_SIF", false, false}}));

    // The two marks at the end of the index make DLOK_SIF the key, so two locations cannot share a
    // code. Where both are false, as for DKEY above, the index only helps to find rows and
    // duplicates are accepted.
    list.push_back(
        makeTable("TABLE155", "DLOK",
                  {.creation = TableCreation::SeededAfterCheck, .seed = "SeedPosLocations"},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"DLOK_SIF", Text, 20, Required},
                      {"DLOK_NAZ", Text, 40, Nullable},
                      {"DLOK_AKT", SmallInt, 0, Nullable},
                      {"DLOK_USR", Text, 20, Nullable},
                  },
                  {{"1", "DLOK_SIF", true, true}}));

    // A room code has at most 4 characters, against 20 for a location. There is no active mark
    // here, so a room, unlike a location, cannot be switched off while its row is kept.
    list.push_back(makeTable("TABLE159", "DPRS",
                             {.creation = TableCreation::SeededAfterCheck, .seed = "SeedPosRooms"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DPRS_SIF", Text, 4, Required},
                                 {"DPRS_NAZ", Text, 40, Nullable},
                                 {"DPRS_USR", Text, 20, Nullable},
                             },
                             {{"1", "DPRS_SIF", true, true}}));

    // The code is only 2 characters wide and is the key, so every built-in row needs its own code
    // of one or two characters.
    list.push_back(
        makeTable("TABLE274", "TIPL",
                  {.creation = TableCreation::SeededAfterCheck, .seed = "SeedPaymentInstruments"},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"TIPL_SIF", Text, 2, Required},
                      {"TIPL_NAZ", Text, 40, Nullable},
                      {"TIPL_AKT", SmallInt, 0, Nullable},
                      {"TIPL_USR", Text, 20, Nullable},
                  },
                  {{"1", "TIPL_SIF", true, true}}));

    // The fields follow the pattern of the trade document kinds: a code of 3 characters, a name of
    // 40, then VRS and SYS as small integers. The two lists are separate tables, so the same code
    // may stand in both.
    list.push_back(
        makeTable("TABLE402", "TOSI",
                  {.creation = TableCreation::SeededAfterCheck, .seed = "SeedAssetDocumentKinds"},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"TOSI_SIF", Text, 3, Required},
                      {"TOSI_NAZ", Text, 40, Nullable},
                      {"TOSI_VRS", SmallInt, 0, Nullable},
                      {"TOSI_SYS", SmallInt, 0, Nullable},
                      {"TOSI_AKT", SmallInt, 0, Nullable},
                      {"TOSI_USR", Text, 20, Nullable},
                  },
                  {{"1", "TOSI_SIF", true, true}}));

    // The nomenclature's code is no key: the same heading may stand twice.
    list.push_back(makeTable(
        "TABLE801", "ISNOME",
        {.creation = TableCreation::SeededAfterCheck, .seed = "SeedIntrastatNomenclature"},
        {
            {"AUTOID", Integer, 0, Required},
            {"ISNOME_SIF", Text, 20, Nullable},
            {"ISNOME_NAZ", Text, 250, Nullable},
            {"ISNOME_JM", Text, 2, Nullable},
        },
        {{"1", "ISNOME_SIF", false, false}}));

    // The unit code is as wide as ISNOME_JM in the nomenclature above, 2 characters, so a code
    // from this list fits there uncut; widening one calls for widening the other. Unlike the
    // nomenclature's code, this one is required and unique.
    list.push_back(
        makeTable("TABLE802", "ISJMJE",
                  {.creation = TableCreation::SeededAfterCheck, .seed = "SeedIntrastatUnits"},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"ISJMJE_SIF", Text, 2, Required},
                      {"ISJMJE_NAZ", Text, 250, Nullable},
                      {"ISJMJE_TXT", Text, 250, Nullable},
                  },
                  {{"1", "ISJMJE_SIF", true, true}}));

    // Seeded on the creation's own answer, without a second look.
    list.push_back(makeTable("TABLE837", "VAGADART",
                             {.creation = TableCreation::Seeded, .seed = "SeedScaleGoods"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"VAGADART_SIF", Text, 25, Required},
                                 {"VAGADART_NAZ", Text, 120, Nullable},
                                 {"VAGADART_JM", Text, 4, Nullable},
                                 {"VAGADART_POR", Text, 3, Nullable},
                                 {"VAGADART_ZITO", SmallInt, 0, Nullable},
                                 {"VAGADART_AKT", SmallInt, 0, Nullable},
                                 {"VAGADART_USR", Text, 20, Nullable},
                             },
                             {{"1", "VAGADART_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
