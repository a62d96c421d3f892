/*
 * Turns short literal descriptions of tables into field lists and whole definitions. makeTable()
 * joins a shape, fields and indexes, while the append functions extend the caller's list in place,
 * so the order of the calls is the order of the columns. Names put together from parts go through
 * madeName(), whose text outlasts the temporary byte array it is given.
 */
#include "definitionbuilder.h"

#include "sy_table_init.h"

namespace zorvu::schema::defs {

TableDefinition makeTable(const char *code, const char *base, const TableShape &shape,
                          std::vector<FieldEntry> fields, std::vector<IndexEntry> indexes)
{
    TableDefinition def;
    def.code = QString::fromLatin1(code);
    // Derived from def.code, which therefore has to be set first.
    def.procedure = tableProcedureName(def.code);
    def.baseName = QString::fromLatin1(base);
    def.nameRule = shape.nameRule;
    def.gate = shape.gate;
    def.creation = shape.creation;
    def.arguments = shape.arguments;
    def.structureVerdict = shape.structureVerdict;
    def.fields = std::move(fields);
    def.indexes = std::move(indexes);
    if (shape.seed)
        def.seed = seedHook(QString::fromLatin1(shape.seed));
    return def;
}

void appendRepeated(std::vector<FieldEntry> &fields, const std::vector<FieldEntry> &group,
                    std::initializer_list<const char *> prefixes)
{
    // The prefix loop is the outer one, so each group stays whole: A_ and B_ over X and Y give
    // A_X, A_Y, B_X, B_Y. `group` must not be `fields` itself, since push_back may move the
    // elements being read.
    for (const char *prefix : prefixes)
        for (const auto &f : group)
            fields.push_back({madeName(QByteArray(prefix) + f.name), f.type, f.size, f.attributes});
}

void appendNumbered(std::vector<FieldEntry> &fields, const char *prefix, int count, int digits,
                    int type, int size, int attributes)
{
    // Ten to the power of `digits`: with 2 digits it is 100, so 7 becomes "07". A `count` above it
    // would repeat names.
    int modulus = 1;
    for (int i = 0; i < digits; ++i)
        modulus *= 10;
    for (int n = 1; n <= count; ++n)
        fields.push_back({madeName(QByteArray(prefix) +
                                   QByteArray::number(n % modulus).rightJustified(digits, '0')),
                          type, size, attributes});
}

void appendPositions(std::vector<FieldEntry> &fields, const char *prefix, int count,
                     const char *name, int type, int size)
{
    for (int n = 1; n <= count; ++n)
        fields.push_back({madeName(QByteArray(prefix) + "POZ" + twoDigits(n) + '_' + name), type,
                          size, Nullable});
}

const std::vector<FieldEntry> &documentKeyFields()
{
    static const std::vector<FieldEntry> fields = {
        {"JED", Text, 4, Required},
        {"ISP", Text, 3, Required},
        {"RBR", Integer, 6, Required},
    };
    return fields;
}

std::vector<FieldEntry> paymentPartyFields(int accountWidth, int ibanWidth)
{
    return {
        {"PAR", Text, 30, Nullable},         {"NAZ", Text, 70, Nullable},
        {"ADR", Text, 70, Nullable},         {"KBR", Text, 16, Nullable},
        {"MJE", Text, 35, Nullable},         {"PTT", Text, 16, Nullable},
        {"DRZ", Text, 3, Nullable},          {"ZRN", Text, accountWidth, Nullable},
        {"IBAN", Text, ibanWidth, Nullable}, {"DMOD", Text, 2, Nullable},
        {"MOD", Text, 2, Nullable},          {"PNB", Text, 22, Nullable},
    };
}

} // namespace zorvu::schema::defs
