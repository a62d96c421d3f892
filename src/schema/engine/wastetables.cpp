/*
 * Describes three tables of the waste module that do not take the per-year name rule: two lists of
 * activities and the parameters of payout calculations. One function fills a vector with a
 * makeTable call per table and returns it. In each table an AUTOID comes first, while the index
 * lies on a single business key column, which is required.
 */
#include "wastetables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

// The activity classes are keyed by their own code, with the register's identifier beside it as a
// nullable field, so a class can be entered without one. The kinds of activity have no code of
// their own and use that identifier as the key.
std::vector<TableDefinition> wasteRegisterTableDefinitions()
{
    // Shared by the two activity lists. It sets just the creation rule, so the name rule stays at
    // its default; the payout parameters take an empty shape and so the default for both.
    const TableShape checkedAgain{.creation = TableCreation::CheckedAgain};
    // Filled in the order TABLE762, TABLE768, TABLE781.
    std::vector<TableDefinition> list;

    // Fields with ONTO in their names hold the values as the government register gives them.
    list.push_back(makeTable("TABLE762", "OTPADTNKD", checkedAgain,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OTPADTNKD_SIF", Text, 10, Required},
                                 {"OTPADTNKD_NAZ", Text, 120, Nullable},
                                 {"OTPADTNKD_ONTO_ID", Integer, 0, Nullable},
                                 {"OTPADTNKD_ONTO_NAZIV", Text, 120, Nullable},
                                 {"OTPADTNKD_ONTO_OZNAKA", Text, 10, Nullable},
                             },
                             {{"1", "OTPADTNKD_SIF", true, true}}));

    // Keyed by the register's identifier, required like every key column.
    list.push_back(makeTable("TABLE768", "OTPADTVDJ", checkedAgain,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OTPADTVDJ_ONTO_VRSTADJELATNOSTIID", Integer, 0, Required},
                                 {"OTPADTVDJ_ONTO_NAZIV", Text, 120, Nullable},
                                 {"OTPADTVDJ_ONTO_AKTIVAN", SmallInt, 0, Nullable},
                             },
                             {{"1", "OTPADTVDJ_ONTO_VRSTADJELATNOSTIID", true, true}}));

    // OTPADOBRPAR_JOPPD names the JOPPD form a calculation was reported on; deleting that
    // form empties it again.
    list.push_back(makeTable("TABLE781", "OTPADOBRPAR", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OTPADOBRPAR_RBR", Text, 7, Required},
                                 {"OTPADOBRPAR_NAZ", Text, 60, Nullable},
                                 {"OTPADOBRPAR_GMOBR", Text, 7, Nullable},
                                 {"OTPADOBRPAR_ISP", SmallInt, 0, Nullable},
                                 {"OTPADOBRPAR_DOBR", Date, 8, Nullable},
                                 {"OTPADOBRPAR_DDOS", Date, 8, Nullable},
                                 {"OTPADOBRPAR_DISP", Date, 8, Nullable},
                                 {"OTPADOBRPAR_JOPPD", Text, 10, Nullable},
                                 {"OTPADOBRPAR_STA", SmallInt, 0, Nullable},
                                 {"OTPADOBRPAR_AKT", SmallInt, 0, Nullable},
                                 {"OTPADOBRPAR_USR", Text, 20, Nullable},
                                 {"OTPADOBRPAR_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "OTPADOBRPAR_RBR", true, true}}));
    return list;
}

} // namespace zorvu::schema
