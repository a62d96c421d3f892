#include "wastecodelisttables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// One list of the service: its identifier (the key), the service's own fields and then its
// name and active flag, all named after the table, "_ONTO_" and the service's element.
struct ServiceList
{
    const char *code;
    const char *base;
    const char *identifier;
    std::vector<FieldEntry> ownFields;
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
    fields.insert(fields.end(), list.ownFields.begin(), list.ownFields.end());
    fields.push_back({madeName(serviceField(list.base, "NAZIV")), Text, 120, Nullable});
    fields.push_back({madeName(serviceField(list.base, "AKTIVAN")), SmallInt, 0, Nullable});
    return makeTable(list.code, list.base, {.creation = TableCreation::CheckedAgain},
                     std::move(fields), {{"1", madeName(key), true, true}});
}

} // namespace

std::vector<TableDefinition> wasteCodeListTableDefinitions()
{
    const ServiceList lists[] = {
        {"TABLE763", "OTPADTTOT", "TIPOTPADAID", {}},
        {"TABLE764", "OTPADTHOO", "OZNAKAHID", {{"OTPADTHOO_ONTO_SIFRA", Text, 10, Nullable}}},
        {"TABLE765", "OTPADTFSO", "FIZIKALNOSVOJSTVOOTPADAID", {}},
        {"TABLE766", "OTPADTNPO", "NACINPAKIRANJAOTPADAID", {}},
    };
    std::vector<TableDefinition> list;
    for (const ServiceList &serviceList : lists)
        list.push_back(serviceListTable(serviceList));
    return list;
}

} // namespace zorvu::schema
