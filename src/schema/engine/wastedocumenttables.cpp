#include "wastedocumenttables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

std::vector<TableDefinition> wasteDocumentTableDefinitions()
{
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
    return list;
}

} // namespace zorvu::schema
