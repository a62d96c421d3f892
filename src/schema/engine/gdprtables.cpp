#include "gdprtables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// A person or firm with contact data, as the controller, the officer, a processor and a
// data subject each hold it under their own prefix.
const std::vector<FieldEntry> kContact = {
    {"_NAZ", Text, 80, Nullable}, {"_ULI", Text, 40, Nullable}, {"_PTT", Text, 40, Nullable},
    {"_MJE", Text, 40, Nullable}, {"_OIB", Text, 40, Nullable}, {"_TEL", Text, 40, Nullable},
    {"_EMA", Text, 40, Nullable},
};

// Fields: `before`, the contact group under the table's prefix, then `after`.
std::vector<FieldEntry> withContact(const char *prefix, std::vector<FieldEntry> before,
                                    const std::vector<FieldEntry> &after)
{
    appendRepeated(before, kContact, {prefix});
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

const TableShape kEveryCall{.gate = TableGate::Ungated};

} // namespace

std::vector<TableDefinition> personalDataTableDefinitions()
{
    std::vector<TableDefinition> list;

    // The controller: the consent print takes its first row, the company's own data when
    // there is none.
    list.push_back(makeTable(
        "TABLE951", "GDPRVOP", kEveryCall,
        withContact("GDPRVOP", {},
                    {{"GDPRVOP_OOS", Text, 40, Nullable}, {"GDPRVOP_DAT", Date, 0, Nullable}}),
        {{"1", "GDPRVOP_NAZ", false, false}}));

    list.push_back(makeTable("TABLE952", "GDPRDPO", kEveryCall,
                             withContact("GDPRDPO", {}, {{"GDPRDPO_DAT", Date, 0, Nullable}}),
                             {{"1", "GDPRDPO_NAZ", false, false}}));

    // Processors and data subjects, one code each; the code is required, since neither
    // engine keeps a key with a null part.
    list.push_back(makeTable(
        "Table953", "GDPRIZV", kEveryCall,
        withContact("GDPRIZV",
                    {{"AUTOID", Integer, 0, Required}, {"GDPRIZV_SIF", Text, 40, Required}},
                    {{"GDPRIZV_OOS", Text, 40, Nullable},
                     {"GDPRIZV_NAP", Text, 255, Nullable},
                     {"GDPRIZV_STA", SmallInt, 0, Nullable},
                     {"GDPRIZV_USR", Text, 20, Nullable}}),
        {{"1", "GDPRIZV_SIF", true, true}}));
    list.push_back(makeTable(
        "Table954", "GDPRISP", kEveryCall,
        withContact("GDPRISP",
                    {{"AUTOID", Integer, 0, Required}, {"GDPRISP_SIF", Text, 40, Required}},
                    {{"GDPRISP_NAP", Text, 255, Nullable},
                     {"GDPRISP_STA", SmallInt, 0, Nullable},
                     {"GDPRISP_USR", Text, 20, Nullable}}),
        {{"1", "GDPRISP_SIF", true, true}}));

    // Processing activities; two may share a name.
    list.push_back(makeTable("Table955", "GDPRAOOP", kEveryCall,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GDPRAOOP_NAZOBR", Text, 255, Nullable},
                                 {"GDPRAOOP_KATISP", Text, 255, Nullable},
                                 {"GDPRAOOP_KATPOD", Text, 255, Nullable},
                                 {"GDPRAOOP_KATPRI", Text, 255, Nullable},
                                 {"GDPRAOOP_CUVBRI", Text, 255, Nullable},
                                 {"GDPRAOOP_TEHSIG", Text, 255, Nullable},
                                 {"GDPRAOOP_TREZEM", Text, 255, Nullable},
                                 {"GDPRAOOP_NAPOMENA", Text, 255, Nullable},
                                 {"GDPRAOOP_STA", SmallInt, 0, Nullable},
                                 {"GDPRAOOP_USR", Text, 20, Nullable},
                             },
                             {{"1", "GDPRAOOP_NAZOBR", false, false}}));

    // The categories the record of processing activities uses, filled when made.
    list.push_back(makeTable("Table956", "GDPRKOOP",
                             {.gate = TableGate::Ungated,
                              .creation = TableCreation::Seeded,
                              .seed = "SeedGdprProcessingCategories"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"GDPRKOOP_TIP", Text, 10, Nullable},
                                 {"GDPRKOOP_NAZ", Text, 80, Nullable},
                             },
                             {{"1", "GDPRKOOP_NAZ", false, false}}));
    return list;
}

} // namespace zorvu::schema
