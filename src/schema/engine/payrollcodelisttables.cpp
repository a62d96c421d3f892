/*
 * Describes the payroll code-list tables: their fields, widths, indexes and the seed that fills
 * each one. Nothing is created here; the functions only build TableDefinition values, which
 * payrollCodeListTableDefinitions collects in one vector. A seed is named by a string that has to
 * match an entry of payrollCodeListSeeds, and the field names have to match those the seed writes.
 * The four report lists share one builder, while the contributions borrow their payee fields from
 * the payroll tables.
 */
#include "payrollcodelisttables.h"

#include "definitionbuilder.h"
#include "payrolltables.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// Made when missing, looked up again, then filled by its seed.
constexpr TableShape seededShape(const char *seed)
{
    // Only the creation mode and the seed name are set; the other members of the shape keep their
    // defaults.
    return {.creation = TableCreation::SeededAfterCheck, .seed = seed};
}

// A list of kinds of the contribution report: a code and its official text.
TableDefinition kindList(const char *code, const char *base, int codeWidth, const char *seed)
{
    // The base name gives the field names: "ODVOBR" leads to ODVOBR_SIF and ODVOBR_NAZ, the same
    // names seedKindList puts together when it writes the rows. A change to either suffix has to
    // be made in both places.
    const QByteArray prefix = QByteArray(base) + '_';
    // The names are joined at run time and pass through madeName, while the other tables use
    // literals. The code is the unique key.
    return makeTable(code, base, seededShape(seed),
                     {
                         {"AUTOID", Integer, 0, Required},
                         {madeName(prefix + "SIF"), Text, codeWidth, Required},
                         {madeName(prefix + "NAZ"), Text, 180, Nullable},
                     },
                     {{"1", madeName(prefix + "SIF"), true, true}});
}

// The SIF values of this table are what ODSRVD_PRI refers to, but no constraint ties the two
// tables here.
TableDefinition incomeTypes()
{
    // ODTPRI_TIZN holds a single character and ODTPRI_NAP 255, the length to which the seed cuts a
    // note.
    return makeTable(
        "TABLE302", "ODTPRI", seededShape("SeedPayrollIncomeTypes"),
        {
            {"AUTOID", Integer, 0, Required},           {"ODTPRI_SIF", SmallInt, 0, Required},
            {"ODTPRI_NAZ", Text, 80, Nullable},         {"ODTPRI_TIP", SmallInt, 0, Nullable},
            {"ODTPRI_RSAT", SmallInt, 0, Nullable},     {"ODTPRI_RIZN", SmallInt, 0, Nullable},
            {"ODTPRI_TIZN", Text, 1, Nullable},         {"ODTPRI_RUCI", SmallInt, 0, Nullable},
            {"ODTPRI_KFC", Single, 0, Nullable},        {"ODTPRI_UOMR", SmallInt, 0, Nullable},
            {"ODTPRI_UZZS", SmallInt, 0, Nullable},     {"ODTPRI_UOZD", SmallInt, 0, Nullable},
            {"ODTPRI_UOZDKFC", Single, 0, Nullable},    {"ODTPRI_IUMOZDMO1", SmallInt, 0, Nullable},
            {"ODTPRI_ORSOO", Text, 2, Nullable},        {"ODTPRI_IP1NP1", SmallInt, 0, Nullable},
            {"ODTPRI_IP1", Text, 4, Nullable},          {"ODTPRI_JOPPD_OZNSPO", Text, 4, Nullable},
            {"ODTPRI_JOPPD_OZNPOD", Text, 4, Nullable}, {"ODTPRI_NAP", Text, 255, Nullable},
            {"ODTPRI_NAZ_ENG", Text, 80, Nullable},     {"ODTPRI_NAZ_DEU", Text, 80, Nullable},
            {"ODTPRI_AKT", SmallInt, 0, Nullable},      {"ODTPRI_USR", Text, 20, Nullable},
            {"ODTPRI_TIMESTAMP", Text, 20, Nullable},
        },
        {{"1", "ODTPRI_SIF", true, true}});
}

TableDefinition contributions()
{
    // Built in three steps because the payee fields belong in the middle, between the type and the
    // translated names. The longest built-in name, "DOPRINOS ZA ZDRAVSTVENO OSIGURANJE", has 34
    // characters and fits the 40 of ODTDOP_NAZ.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},      {"ODTDOP_SIF", SmallInt, 0, Required},
        {"ODTDOP_NAZ", Text, 40, Nullable},    {"ODTDOP_STO", Single, 0, Nullable},
        {"ODTDOP_TIP", SmallInt, 0, Nullable},
    };
    // Adds the shared payee fields once, under the one prefix given. The seed and the template
    // look-up use ODTDOP_NZP and names starting with ODTDOP_NZP_P, which neither list here
    // contains, so a change to payrollPayeeFields reaches them too.
    appendRepeated(fields, payrollPayeeFields(), {"ODTDOP_"});
    for (const FieldEntry &f : std::initializer_list<FieldEntry>{
             {"ODTDOP_NAZ_ENG", Text, 40, Nullable},
             {"ODTDOP_NAZ_DEU", Text, 40, Nullable},
             {"ODTDOP_AKT", SmallInt, 0, Nullable},
             {"ODTDOP_USR", Text, 20, Nullable},
             {"ODTDOP_TIMESTAMP", Text, 20, Nullable},
         })
        fields.push_back(f);
    // The seed of this table also needs the template table TABLE309, which is not in this list; it
    // asks for it by code and makes it when missing.
    return makeTable("TABLE303", "ODTDOP", seededShape("SeedPayrollContributions"),
                     std::move(fields), {{"1", "ODTDOP_SIF", true, true}});
}

} // namespace

std::vector<TableDefinition> payrollCodeListTableDefinitions()
{
    std::vector<TableDefinition> list;
    list.push_back(incomeTypes());
    list.push_back(contributions());
    // The coefficient is a Single, so a value such as 0.7 is stored only approximately.
    list.push_back(makeTable("TABLE304", "ODTOLA", seededShape("SeedTaxAllowances"),
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ODTOLA_SIF", SmallInt, 0, Required},
                                 {"ODTOLA_NAZ", Text, 40, Nullable},
                                 {"ODTOLA_KFC", Single, 0, Nullable},
                                 {"ODTOLA_AKT", SmallInt, 0, Nullable},
                                 {"ODTOLA_USR", Text, 20, Nullable},
                                 {"ODTOLA_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "ODTOLA_SIF", true, true}}));
    // The seed sets eight of these fields, from the code to the timestamp; the accounts, the JOPPD
    // marks and the translated names start empty.
    list.push_back(makeTable("TABLE307", "ODTNIO", seededShape("SeedAllowancesAndDeductions"),
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ODTNIO_SIF", SmallInt, 0, Required},
                                 {"ODTNIO_NAZ", Text, 80, Nullable},
                                 {"ODTNIO_TIP", SmallInt, 0, Nullable},
                                 {"ODTNIO_IZN", Single, 0, Nullable},
                                 {"ODTNIO_STA", SmallInt, 0, Nullable},
                                 {"ODTNIO_KDUG", Text, 8, Nullable},
                                 {"ODTNIO_KPOT", Text, 8, Nullable},
                                 {"ODTNIO_JOPPD_OPCRAD", Text, 3, Nullable},
                                 {"ODTNIO_JOPPD_OZNNPR", Text, 2, Nullable},
                                 {"ODTNIO_JOPPD_OZNNIO", Text, 1, Nullable},
                                 {"ODTNIO_SZB_VOP", Text, 3, Nullable},
                                 {"ODTNIO_ZR_RR", SmallInt, 0, Nullable},
                                 {"ODTNIO_NAZ_ENG", Text, 80, Nullable},
                                 {"ODTNIO_NAZ_DEU", Text, 80, Nullable},
                                 {"ODTNIO_AKT", SmallInt, 0, Nullable},
                                 {"ODTNIO_USR", Text, 20, Nullable},
                                 {"ODTNIO_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "ODTNIO_SIF", true, true}}));
    // The number is the width of the code: two characters for the first three lists and one for
    // ODVSTA. A longer code in a resource would not fit its field.
    list.push_back(kindList("TABLE311", "ODVOBR", 2, "SeedCalculationKinds"));
    list.push_back(kindList("TABLE312", "ODVOBV", 2, "SeedObligorKinds"));
    list.push_back(kindList("TABLE313", "ODVOSI", 2, "SeedInsuranceBases"));
    list.push_back(kindList("TABLE314", "ODVSTA", 1, "SeedServicePeriodKinds"));
    // Positions may repeat: the index only speeds up the look-ups.
    list.push_back(makeTable("TABLE340", "ODSRVD", seededShape("SeedWorkingTimeCodes"),
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ODSRVD_POZ", Integer, 0, Required},
                                 {"ODSRVD_NAZ", Text, 40, Nullable},
                                 {"ODSRVD_OZN", Text, 10, Nullable},
                                 {"ODSRVD_PRI", Integer, 0, Nullable},
                                 {"ODSRVD_AKT", SmallInt, 0, Nullable},
                                 {"ODSRVD_USR", Text, 20, Nullable},
                                 {"ODSRVD_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "ODSRVD_POZ", false, false}}));
    return list;
}

} // namespace zorvu::schema
