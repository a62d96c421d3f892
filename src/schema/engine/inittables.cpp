/*
 * Builds the definitions of the three tables that the init-file imports fill, as plain data
 * without touching a database. A local helper turns a table code, a base name, a naming rule, the
 * fields and the indexes into one TableDefinition, and the public function collects three of them
 * in a list. The field widths matter beyond storage, because the imports cut the file's values to
 * their columns. No seed is set, since the rows come from the text files.
 */
#include "inittables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the fields and indexes by value and moves them into the definition, so they are not copied
// once more here. Gate and creation are the same for the three tables; the naming rule differs and
// is therefore a parameter.
TableDefinition table(const char *code, const char *base, TableNameRule rule,
                      std::vector<FieldEntry> fields, std::vector<IndexEntry> indexes)
{
    TableDefinition def;
    def.code = QString::fromLatin1(code);
    def.procedure = tableProcedureName(def.code);
    def.baseName = QString::fromLatin1(base);
    def.nameRule = rule;
    def.gate = TableGate::CheckTableExist;
    def.creation = TableCreation::Plain;
    def.fields = std::move(fields);
    def.indexes = std::move(indexes);
    return def;
}

} // namespace

std::vector<TableDefinition> classificationTableDefinitions()
{
    std::vector<TableDefinition> defs;
    // DPTT_DATUM is the one required column besides AUTOID, so a row needs a date; the import
    // leaves out a line whose date does not read.
    defs.push_back(table("TABLE189", "DPTT", TableNameRule::Fixed,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DPTT_BROJ", Text, 5, Nullable},
                             {"DPTT_NAZIV", Text, 40, Nullable},
                             {"DPTT_NASELJE", Text, 40, Nullable},
                             {"DPTT_ZUPANIJA", Text, 40, Nullable},
                             {"DPTT_DATUM", DateField, 0, Required},
                         },
                         {{"1", "DPTT_BROJ", false, false}}));
    // After AUTOID the columns keep the order of the file's fields: level codes, the code itself,
    // level names. The code of level n is n characters wide.
    defs.push_back(table("TABLE190", "DZSNKD", TableNameRule::FixedUnlessGiven,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DZSNKD_R1", Text, 1, Nullable},
                             {"DZSNKD_R2", Text, 2, Nullable},
                             {"DZSNKD_R3", Text, 3, Nullable},
                             {"DZSNKD_R4", Text, 4, Nullable},
                             {"DZSNKD_R5", Text, 5, Nullable},
                             {"DZSNKD_SIF", Text, 10, Nullable},
                             {"DZSNKD_NAZ1", Text, 125, Nullable},
                             {"DZSNKD_NAZ2", Text, 125, Nullable},
                             {"DZSNKD_NAZ3", Text, 125, Nullable},
                             {"DZSNKD_NAZ4", Text, 125, Nullable},
                             {"DZSNKD_NAZ5", Text, 125, Nullable},
                         },
                         {{"1", "DZSNKD_SIF", false, false}}));
    defs.push_back(table("TABLE191", "DZSKPD", TableNameRule::FixedUnlessGiven,
                         {
                             {"AUTOID", Integer, 0, Required},
                             {"DZSKPD_R1", Text, 1, Nullable},
                             {"DZSKPD_R2", Text, 2, Nullable},
                             {"DZSKPD_R3", Text, 3, Nullable},
                             {"DZSKPD_R4", Text, 4, Nullable},
                             {"DZSKPD_R5", Text, 5, Nullable},
                             {"DZSKPD_R6", Text, 6, Nullable},
                             {"DZSKPD_SIF", Text, 10, Nullable},
                             {"DZSKPD_NAZ1", Text, 125, Nullable},
                             {"DZSKPD_NAZ2", Text, 125, Nullable},
                             {"DZSKPD_NAZ3", Text, 125, Nullable},
                             {"DZSKPD_NAZ4", Text, 125, Nullable},
                             {"DZSKPD_NAZ5", Text, 125, Nullable},
                             {"DZSKPD_NAZ6", Text, 125, Nullable},
                         },
                         {{"1", "DZSKPD_SIF", false, false}}));
    return defs;
}

} // namespace zorvu::schema
