#include "wastecodelisttables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// One list of the service: its identifier (the key), the service's own fields, its name,
// the fields that follow the name and its active flag, all named after the table, "_ONTO_"
// and the service's element.
struct ServiceList
{
    const char *code;
    const char *base;
    const char *identifier;
    std::vector<FieldEntry> beforeName{};
    std::vector<FieldEntry> afterName{};
    bool activeFlag = true;
};

QByteArray serviceField(const char *base, const char *element)
{
    return QByteArray(base) + "_ONTO_" + element;
}

TableDefinition serviceListTable(const ServiceList &list)
{
    const QByteArray key = serviceField(list.base, list.identifier);
    // The identifier is the primary key, which the server engine makes NOT NULL in any case:
    // it is required on both engines, so both read back alike.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {madeName(key), Integer, 0, Required},
    };
    fields.insert(fields.end(), list.beforeName.begin(), list.beforeName.end());
    fields.push_back({madeName(serviceField(list.base, "NAZIV")), Text, 120, Nullable});
    fields.insert(fields.end(), list.afterName.begin(), list.afterName.end());
    if (list.activeFlag)
        fields.push_back({madeName(serviceField(list.base, "AKTIVAN")), SmallInt, 0, Nullable});
    return makeTable(list.code, list.base, {.creation = TableCreation::CheckedAgain},
                     std::move(fields), {{"1", madeName(key), true, true}});
}

constexpr TableShape kWasteList{.creation = TableCreation::CheckedAgain};

} // namespace

std::vector<TableDefinition> wasteCodeListTableDefinitions()
{
    // The counties, municipalities and settlements name the units they lie in after their
    // name and carry no active flag.
    const ServiceList lists[] = {
        {.code = "TABLE740", .base = "OTPADTZUP", .identifier = "ID", .activeFlag = false},
        {.code = "TABLE741",
         .base = "OTPADTOIG",
         .identifier = "ID",
         .afterName = {{"OTPADTOIG_ONTO_ZUPANIJAID", Integer, 0, Nullable}},
         .activeFlag = false},
        {.code = "TABLE742",
         .base = "OTPADTNAS",
         .identifier = "ID",
         .afterName = {{"OTPADTNAS_ONTO_ZUPANIJAID", Integer, 0, Nullable},
                       {"OTPADTNAS_ONTO_OPCINAGRADID", Integer, 0, Nullable}},
         .activeFlag = false},
        {.code = "TABLE763", .base = "OTPADTTOT", .identifier = "TIPOTPADAID"},
        {.code = "TABLE764",
         .base = "OTPADTHOO",
         .identifier = "OZNAKAHID",
         .beforeName = {{"OTPADTHOO_ONTO_SIFRA", Text, 10, Nullable}}},
        {.code = "TABLE765", .base = "OTPADTFSO", .identifier = "FIZIKALNOSVOJSTVOOTPADAID"},
        {.code = "TABLE766", .base = "OTPADTNPO", .identifier = "NACINPAKIRANJAOTPADAID"},
        {.code = "TABLE767", .base = "OTPADTNPR", .identifier = "NACINPRIJEVOZAID"},
    };
    std::vector<TableDefinition> list;
    for (const ServiceList &serviceList : lists)
        list.push_back(serviceListTable(serviceList));

    // The partners' locations: the partner refresh keeps one row per location by looking it
    // up, so the identifier is no key and may be empty.
    list.push_back(makeTable("TABLE743", "OTPADTLOK", kWasteList,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OTPADTLOK_ONTO_LOKACIJAID", Integer, 0, Nullable},
                                 {"OTPADTLOK_ONTO_NAZIVLOKACIJE", Text, 120, Nullable},
                                 {"OTPADTLOK_ONTO_PARTNERID", Text, 10, Nullable},
                                 {"OTPADTLOK_ONTO_PARTNERNAZIV", Text, 120, Nullable},
                                 {"OTPADTLOK_ONTO_PARTNEROIB", Text, 11, Nullable},
                                 {"OTPADTLOK_ONTO_NASELJEID", Integer, 0, Nullable},
                                 {"OTPADTLOK_ONTO_OPCINAGRADID", Integer, 0, Nullable},
                                 {"OTPADTLOK_ONTO_ZUPANIJAID", Integer, 0, Nullable},
                                 {"OTPADTLOK_ONTO_ULICA", Text, 120, Nullable},
                                 {"OTPADTLOK_ONTO_KUCNIBROJ", Text, 120, Nullable},
                                 {"OTPADTLOK_ONTO_OPIS", Text, 120, Nullable},
                                 {"OTPADTLOK_ONTO_LOKACIJAIZSUMPA", SmallInt, 0, Nullable},
                                 {"OTPADTLOK_ONTO_AKTIVAN", SmallInt, 0, Nullable},
                             },
                             {{"1", "OTPADTLOK_ONTO_LOKACIJAID", false, false}}));

    // The waste catalogue is keyed by its own key number, which registers and sheets name.
    list.push_back(makeTable("TABLE761", "OTPADTKBO", kWasteList,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"OTPADTKBO_SIF", Text, 20, Required},
                                 {"OTPADTKBO_SIF1DJE", Text, 2, Nullable},
                                 {"OTPADTKBO_SIF2PRO", Text, 2, Nullable},
                                 {"OTPADTKBO_SIF3VRS", Text, 2, Nullable},
                                 {"OTPADTKBO_SIF4OPA", Text, 1, Nullable},
                                 {"OTPADTKBO_NAZ", Text, 250, Nullable},
                                 {"OTPADTKBO_ONTO_ID", Integer, 0, Nullable},
                                 {"OTPADTKBO_ONTO_KOMUNALNI", SmallInt, 0, Nullable},
                                 {"OTPADTKBO_ONTO_NAZIV", Text, 250, Nullable},
                                 {"OTPADTKBO_ONTO_OPASNI", SmallInt, 0, Nullable},
                                 {"OTPADTKBO_ONTO_OZNAKA", Text, 10, Nullable},
                                 {"OTPADTKBO_ONTO_OZNAKAZAPISA", Text, 10, Nullable},
                                 {"OTPADTKBO_ONTO_AKTIVAN", SmallInt, 0, Nullable},
                             },
                             {{"1", "OTPADTKBO_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
