/*
 * Builds the definitions of four tables as plain data: code, base name, naming and gate options,
 * columns, then one index each. Nothing here touches a database; the caller gets a fresh list on
 * every call, with no state kept between calls. An index names its columns in one text joined by
 * plus signs, so renaming a column means changing that text too. All columns are nullable, those
 * in the indexes included.
 */
#include "systemtables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

// The using enum below lets PerYear and FixedUnlessGiven stand unqualified. In the options,
// nameRule must stay before gate, since designated initializers follow the order of declaration.
std::vector<TableDefinition> systemTableDefinitions()
{
    using enum TableNameRule;
    std::vector<TableDefinition> list;

    // States of documents of one year; nothing of this program writes them.
    list.push_back(makeTable("TABLE010", "SSER", {.nameRule = PerYear, .gate = TableGate::Ungated},
                             {
                                 {"SSER_JED", Text, 4, Nullable},
                                 {"SSER_ISP", Text, 3, Nullable},
                                 {"SSER_RBR", Integer, 6, Nullable},
                                 {"SSER_DATUM", Text, 10, Nullable},
                                 {"SSER_VRIJEME", Text, 10, Nullable},
                                 {"SSER_STATUS", Text, 20, Nullable},
                                 {"SSER_OPIS", Text, 20, Nullable},
                                 {"SSER_NAPOMENA", Text, 20, Nullable},
                                 {"SSER_USR", Text, 20, Nullable},
                             },
                             {{"1", "SSER_JED+SSER_ISP+SSER_RBR", false, false}}));

    // The planner: one shared table, or one per user under the name the planner gives
    // (SROKADMIN), with the index of that name.
    list.push_back(makeTable("TABLE011", "SROK",
                             {.nameRule = FixedUnlessGiven, .gate = TableGate::Ungated},
                             {
                                 {"SROK_DAT", Text, 8, Nullable},
                                 {"SROK_SAT", Text, 5, Nullable},
                                 {"SROK_TXT", Text, 255, Nullable},
                                 {"SROK_BCK", Integer, 0, Nullable},
                                 {"SROK_USR", Text, 20, Nullable},
                             },
                             {{"1", "SROK_DAT+SROK_SAT", false, false}}));

    // No nameRule is given, so the default of the options type applies. A row added through
    // SeedTable without SJAVREG_TIMESTAMP gets seedTimestamp(), 14 characters such as
    // 20240131093000, which fits the 20 here.
    list.push_back(makeTable("TABLE013", "SJAVREG", {.gate = TableGate::Ungated},
                             {
                                 {"SJAVREG_MBS", Text, 20, Nullable},
                                 {"SJAVREG_NAZ", Text, 255, Nullable},
                                 {"SJAVREG_SNAZ", Text, 125, Nullable},
                                 {"SJAVREG_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "SJAVREG_NAZ", false, false}}));

    // The index spans the type and three texts of 250, up to 750 characters of text, so widening
    // one of them widens the index key too. SINTAKT_PPADR and SINTAKT_PPRVR stay outside it.
    list.push_back(
        makeTable("TABLE017", "SINTAKT", {.gate = TableGate::Ungated},
                  {
                      {"SINTAKT_TIP", SmallInt, 0, Nullable},
                      {"SINTAKT_PP", Text, 250, Nullable},
                      {"SINTAKT_NU", Text, 250, Nullable},
                      {"SINTAKT_OP", Text, 250, Nullable},
                      {"SINTAKT_PPADR", Text, 250, Nullable},
                      {"SINTAKT_PPRVR", Text, 250, Nullable},
                  },
                  {{"1", "SINTAKT_TIP+SINTAKT_PP+SINTAKT_NU+SINTAKT_OP", false, false}}));
    return list;
}

} // namespace zorvu::schema
