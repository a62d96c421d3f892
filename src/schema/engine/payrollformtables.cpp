#include "payrollformtables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// A monthly form: AUTOID, the month and its title, one amount for each line mark the form
// has ("<T>_AOP" + mark), then the mark, note and status fields.
std::vector<FieldEntry> monthlyFormFields(const QByteArray &prefix,
                                          const std::vector<QByteArray> &marks)
{
    std::vector<FieldEntry> fields{
        {"AUTOID", Integer, 0, Required},
        {madeName(prefix + "_RBR"), Integer, 0, Required},
        {madeName(prefix + "_NAZ"), Text, 40, Nullable},
    };
    for (const auto &mark : marks)
        fields.push_back({madeName(prefix + "_AOP" + mark), Currency, 0, Nullable});
    fields.push_back({madeName(prefix + "_OBR"), SmallInt, 0, Nullable});
    fields.push_back({madeName(prefix + "_NAP"), Text, 40, Nullable});
    fields.push_back({madeName(prefix + "_STA"), SmallInt, 0, Nullable});
    return fields;
}

// Marks made of a section and its lines: ("_B3", {"1", "2"}) gives _B3_1 and _B3_2.
void appendSection(std::vector<QByteArray> &marks, const char *section,
                   std::initializer_list<const char *> lines)
{
    for (const char *line : lines)
        marks.push_back(QByteArray(section) + '_' + line);
}

// The line marks of the IPP forms: each row of section 2 in columns 3 to 5.
std::vector<QByteArray> ippMarks(int rows)
{
    std::vector<QByteArray> marks;
    for (int row = 1; row <= rows; ++row)
        appendSection(marks, ("_2_" + QByteArray::number(row)).constData(), {"3", "4", "5"});
    return marks;
}

TableDefinition monthlyForm(const char *code, const char *base, const char *seed,
                            std::vector<FieldEntry> fields, const char *monthColumn)
{
    // The index is named after the table actually made (ODOBID20241): index names are unique
    // per database, and two years' forms stand side by side.
    return makeTable(code, base,
                     {.nameRule = TableNameRule::PerYear,
                      .creation = TableCreation::SeededAfterCheck,
                      .seed = seed},
                     std::move(fields), {{"1", monthColumn, true, true}});
}

} // namespace

std::vector<TableDefinition> payrollFormTableDefinitions()
{
    // The four ID variants share one column set, named ODOBID_ in each.
    std::vector<QByteArray> idMarks;
    appendSection(idMarks, "_2",
                  {"1", "2", "21", "211", "212", "213", "22", "221", "222", "223", "3", "4", "5",
                   "6", "61", "62", "7", "8"});
    appendSection(idMarks, "_3",
                  {"1", "11", "12", "2", "21", "22", "3", "31", "32", "33", "4", "41", "42", "5"});
    const auto idFields = [&idMarks] { return monthlyFormFields("ODOBID", idMarks); };
    std::vector<TableDefinition> list;
    list.push_back(monthlyForm("TABLE331", "ODOBIDIR", "SeedIdPostedWorkersFormMonths", idFields(),
                               "ODOBID_RBR"));
    list.push_back(monthlyForm("TABLE332", "ODOBIDPP", "SeedIdSalarySubsidyFormMonths", idFields(),
                               "ODOBID_RBR"));
    list.push_back(monthlyForm("TABLE333", "ODOBIDVR", "SeedIdVolunteersFormMonths", idFields(),
                               "ODOBID_RBR"));
    std::vector<QByteArray> splMarks;
    for (int line = 1; line <= 15; ++line)
        splMarks.push_back(QByteArray::number(line).rightJustified(2, '0'));
    list.push_back(monthlyForm("TABLE395", "ODOSPL", "SeedSplFormMonths",
                               monthlyFormFields("ODOSPL", splMarks), "ODOSPL_RBR"));
    list.push_back(monthlyForm("TABLE396", "ODOBID", "SeedIdFormMonths", idFields(), "ODOBID_RBR"));

    // IDD: sections B3 to B9, each with the line marks it has.
    std::vector<QByteArray> iddMarks;
    appendSection(iddMarks, "_B3",
                  {"1", "2", "4", "51", "53", "54", "56", "6", "7", "8", "9", "10"});
    appendSection(iddMarks, "_B4", {"1", "2", "56", "7", "8", "9", "10"});
    appendSection(iddMarks, "_B5", {"1", "2", "3", "56", "7", "8", "9", "10"});
    appendSection(iddMarks, "_B6", {"1", "2", "3", "56", "7", "8", "9", "10"});
    appendSection(iddMarks, "_B7",
                  {"1", "2", "3", "4", "51", "53", "54", "6", "7", "8", "9", "10"});
    appendSection(iddMarks, "_B8", {"1", "2", "3", "4", "52", "55", "56", "7", "8", "9", "10"});
    appendSection(
        iddMarks, "_B9",
        {"1", "2", "3", "4", "51", "52", "53", "54", "55", "56", "6", "7", "8", "9", "10"});
    list.push_back(monthlyForm("TABLE397", "ODOBIDD", "SeedIddFormMonths",
                               monthlyFormFields("ODOBIDD", iddMarks), "ODOBIDD_RBR"));

    list.push_back(monthlyForm("TABLE398", "ODOBIPP", "SeedIppFormMonths",
                               monthlyFormFields("ODOBIPP", ippMarks(4)), "ODOBIPP_RBR"));
    list.push_back(monthlyForm("TABLE399", "ODOBIPP1", "SeedIpp1FormMonths",
                               monthlyFormFields("ODOBIPP1", ippMarks(5)), "ODOBIPP1_RBR"));

    list.push_back(makeTable("TABLE891", "INODOHZ",
                             {.nameRule = TableNameRule::PerYear,
                              .creation = TableCreation::SeededAfterCheck,
                              .seed = "SeedInoDohFormPeriod"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"INODOHZ_RBR", Text, 1, Required},
                                 {"INODOHZ_NAZ", Text, 40, Nullable},
                                 {"INODOHZ_OBR", Integer, 0, Nullable},
                                 {"INODOHZ_NAP", Text, 40, Nullable},
                                 {"INODOHZ_STA", SmallInt, 0, Nullable},
                                 {"INODOHZ_USR", Text, 20, Nullable},
                             },
                             {{"1", "INODOHZ_RBR", true, true}}));
    return list;
}

} // namespace zorvu::schema
