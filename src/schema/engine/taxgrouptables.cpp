/*
 * Builds the definition of the single table DPOR from three runs of columns put together in order:
 * a fixed list, twelve e-invoice columns made by a loop, and a fixed tail. The finished list then
 * moves into the definition with one index on the group code, so a new column has to be added
 * before that move.
 */
#include "taxgrouptables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

std::vector<TableDefinition> taxGroupTableDefinitions()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},       {"DPOR_SIF", Text, 3, Required},
        {"DPOR_NAZ", Text, 40, Nullable},       {"DPOR_SP1", Single, 0, Nullable},
        {"DPOR_SP2", Single, 0, Nullable},      {"DPOR_SP3", Single, 0, Nullable},
        {"DPOR_VOSL", SmallInt, 0, Nullable},   {"DPOR_SOSL", Text, 3, Nullable},
        {"DPOR_OOSL", Memo, 800, Nullable},     {"DPOR_KTOPPO", Text, 8, Nullable},
        {"DPOR_KTOPDV", Text, 8, Nullable},     {"DPOR_KTOZPO", Text, 8, Nullable},
        {"DPOR_KTOPRP", Text, 8, Nullable},     {"DPOR_KTOZAL", Text, 8, Nullable},
        {"DPOR_KTOPRI", Text, 8, Nullable},     {"DPOR_KTOPRIUSL", Text, 8, Nullable},
        {"DPOR_KTOPRIAVA", Text, 8, Nullable},  {"DPOR_PLU", Integer, 0, Nullable},
        {"DPOR_DVA", Date, 0, Nullable},        {"DPOR_DVP", Date, 0, Nullable},
        {"DPOR_ERACUN", SmallInt, 0, Nullable},
    };
    // The e-invoice tax category of each of the group's two taxes: name and identifier in
    // Croatian and in the invoice standard's terms, and the scheme.
    for (const char *number : {"1", "2"})
        for (const char *part : {"HRTKN", "HRTKI", "TKI", "TKN", "TSN", "TSC"})
            fields.push_back(
                {madeName(QByteArray("DPOR_ERACUN") + part + number), Text, 20, Nullable});
    // Kept apart so that these five columns follow the looped ones, DPOR_ERACUN1HRTKN to
    // DPOR_ERACUN2TSC; the full list has 21 + 12 + 5 = 38 columns.
    const std::vector<FieldEntry> rest = {
        {"DPOR_WEBSLUG", Text, 120, Nullable},  {"DPOR_WEBID", Integer, 0, Nullable},
        {"DPOR_AKT", SmallInt, 0, Nullable},    {"DPOR_USR", Text, 20, Nullable},
        {"DPOR_TIMESTAMP", Text, 20, Nullable},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());

    std::vector<TableDefinition> list;
    // The index is primary and unique, so a group code can stand in one row only.
    list.push_back(
        makeTable("TABLE123", "DPOR", {}, std::move(fields), {{"1", "DPOR_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
