/*
 * Assembles the table definitions for payroll calculation: employee groups and employee data, the
 * lines of a calculation, the contract tables and the payment orders. Layout functions list
 * columns under bare names, and described turns a layout into a table by adding AUTOID, the
 * table's prefix and the index. Blocks needed by several tables are written once and appended to
 * each layout, so a change in such a block reaches every table that uses it.
 * payrollCalculationTableDefinitions pairs each layout with its table code, base name and key
 * columns and returns the list. Layouts and keys must therefore be written without a table prefix,
 * and AUTOID must not be listed in them.
 */
#include "payrollcalculationtables.h"

#include "definitionbuilder.h"

#include <QByteArray>

#include <initializer_list>

namespace zorvu::schema {

using namespace defs;

namespace {

// A table whose columns are the table's prefix and the names of `layout`, after AUTOID, with
// one index "1" over the prefixed `keys`: a primary key when `primary`, else a plain index
// that only speeds up the look-ups.
TableDefinition described(const char *code, const char *base, const TableShape &shape,
                          const std::vector<FieldEntry> &layout,
                          std::initializer_list<const char *> keys, bool primary)
{
    // The prefix is derived from the base name, so the two cannot drift apart: "ODTPPD" gives
    // "ODTPPD_", and the layout column DJE becomes ODTPPD_DJE.
    const QByteArray prefix = QByteArray(base) + '_';
    // AUTOID comes first and keeps its bare name, so it is placed before the prefixing step. A
    // layout that listed it too would add a second, prefixed column.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    // With a single prefix in the list the layout is added once. The layout itself is only read,
    // which lets several tables share one.
    appendRepeated(fields, layout, {madeName(prefix)});
    // Builds the key expression with "+" between the columns; the test for an empty string keeps a
    // plus from leading it. For "ODUDPD" with OBR, DJE and DOP the result is
    // ODUDPD_OBR+ODUDPD_DJE+ODUDPD_DOP. The order of the keys is kept, and nothing here checks
    // that a key occurs in the layout.
    QByteArray columns;
    for (const char *key : keys)
        columns += (columns.isEmpty() ? QByteArray() : QByteArray("+")) + prefix + key;
    // Both index flags take the same value, so a table here has either a primary key or a plain
    // index that allows repeated keys. In the tables below that ask for a primary key, each key
    // column is marked Required in its layout; a new one should keep to that.
    return makeTable(code, base, shape, std::move(fields),
                     {{"1", madeName(columns), primary, primary}});
}

// The employee groups; the list of employees is kept as text.
const std::vector<FieldEntry> &groupLayout()
{
    // The list is built on the first call and kept until the program ends, so the returned
    // reference stays valid. The layouts put together from several blocks are returned by value
    // instead.
    static const std::vector<FieldEntry> layout = {
        {"SIF", Text, 10, Required},   {"NAZ", Text, 40, Nullable},
        {"NIZ", SmallInt, 0, Nullable}, {"NIZDJE", Memo, 800, Nullable},
        {"AKT", SmallInt, 1, Nullable}, {"USR", Text, 20, Nullable},
        {"TIMESTAMP", Text, 20, Nullable},
    };
    return layout;
}

// The compensation for not employing disabled persons: rows need no code and may share one.
const std::vector<FieldEntry> &disabledCompensationLayout()
{
    static const std::vector<FieldEntry> layout = {
        {"SIF", Text, 4, Nullable},         {"OBRACUN", SmallInt, 0, Nullable},
        {"BROSOBA", Single, 0, Nullable},   {"IZNNAK", Currency, 0, Nullable},
        {"NZP", Text, 20, Nullable},        {"KDUG", Text, 8, Nullable},
        {"KPOT", Text, 8, Nullable},
    };
    return layout;
}

// The reporting block of an income, the same in an employee's income types and in a
// salary calculation's incomes.
const std::vector<FieldEntry> &incomeReportFields()
{
    // Used by employeeIncomeLayout and calculationIncomeLayout, so a column added or widened here
    // changes ODTPPD and ODOPPD together. The names are still bare: JOPPD_OPCRAD ends up as
    // ODTPPD_JOPPD_OPCRAD once described has added the table's prefix.
    static const std::vector<FieldEntry> fields = {
        {"ORSOPC", Text, 3, Nullable},          {"ORSOO", Text, 2, Nullable},
        {"ORSB", Text, 1, Nullable},            {"ORSOD", Date, 0, Nullable},
        {"ORSDO", Date, 0, Nullable},           {"JOPPD_OPCRAD", Text, 3, Nullable},
        {"JOPPD_OZNSPO", Text, 4, Nullable},    {"JOPPD_OZNPOD", Text, 4, Nullable},
        {"JOPPD_OZNP8", Text, 1, Nullable},     {"JOPPD_RAZRADOD", Date, 0, Nullable},
        {"JOPPD_RAZRADDO", Date, 0, Nullable},  {"JOPPD_OZNNPR", Text, 2, Nullable},
        {"JOPPD_OZNNIO", Text, 1, Nullable},    {"PRI05_OBRPORINO", Currency, 0, Nullable},
        {"PRI28_ADD", Text, 125, Nullable},     {"PRI65_ADD", Text, 125, Nullable},
    };
    return fields;
}

// The reporting codes of an allowance or deduction.
const std::vector<FieldEntry> &allowanceReportFields()
{
    // These five columns also occur in incomeReportFields with the same types and widths, but they
    // are written out a second time. A changed code width has to be entered in both lists if they
    // are to stay alike. The block goes into ODTNPD and ODONPD.
    static const std::vector<FieldEntry> fields = {
        {"JOPPD_OPCRAD", Text, 3, Nullable},   {"JOPPD_OZNNPR", Text, 2, Nullable},
        {"JOPPD_OZNNIO", Text, 1, Nullable},   {"JOPPD_RAZRADOD", Date, 0, Nullable},
        {"JOPPD_RAZRADDO", Date, 0, Nullable},
    };
    return fields;
}

// Sets the reporting block between the income's own columns and USR, which closes the row. The
// result is a new vector for each call, because it is composed from two sources.
std::vector<FieldEntry> employeeIncomeLayout()
{
    // DJE and PRI are required since the table's index is built on them. That index is plain, so
    // an employee may have the same PRI in more than one row.
    std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Required}, {"PRI", Integer, 0, Required},
        {"NPRI", Text, 80, Nullable},  {"JED", Text, 10, Nullable},
        {"BRS", Single, 0, Nullable},  {"DNR", Text, 1, Nullable},
        {"IZN", Currency, 0, Nullable}, {"UCI", Single, 0, Nullable},
        {"DNAZ", Text, 20, Nullable},
    };
    appendRepeated(layout, incomeReportFields(), {""});
    layout.push_back({"USR", Text, 20, Nullable});
    return layout;
}

// Follows the pattern of employeeIncomeLayout: own columns, then the shared reporting block, then
// the closing columns. DJE and NIO form a plain index, so the pair may repeat.
std::vector<FieldEntry> employeeAllowanceLayout()
{
    std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Required}, {"NIO", Integer, 0, Required},
        {"JED", Text, 10, Nullable},   {"NNIO", Text, 80, Nullable},
        {"KFC", Single, 0, Nullable},  {"IZN", Single, 0, Nullable},
        {"NZP", Text, 20, Nullable},
    };
    appendRepeated(layout, allowanceReportFields(), {""});
    append(layout, {{"AKT", SmallInt, 0, Nullable}, {"USR", Text, 20, Nullable}});
    return layout;
}

// The table's index covers DJE and SIFKRE, yet SIFKRE may be null. That works because the index is
// plain; making it a primary key would first need SIFKRE to be required.
const std::vector<FieldEntry> &employeeLoanLayout()
{
    static const std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Required},   {"BAN", Text, 20, Nullable},
        {"SIFKRE", Text, 20, Nullable},  {"SIFVAL", Text, 3, Nullable},
        {"UKIVAL", Currency, 0, Nullable}, {"UKIKRE", Currency, 0, Nullable},
        {"BRRKRE", Single, 0, Nullable}, {"MJIVAL", Currency, 0, Nullable},
        {"TECVAL", Single, 0, Nullable}, {"MJIKRE", Currency, 0, Nullable},
        {"PORKRE", Text, 1, Nullable},   {"NZP", Text, 20, Nullable},
        {"AKT", SmallInt, 0, Nullable},  {"SMIKRE", Currency, 0, Nullable},
        {"SMRKRE", Single, 0, Nullable}, {"USR", Text, 20, Nullable},
    };
    return layout;
}

// Index "1" covers JED and the nullable BPHR and is plain, so one JED may have several rows, with
// or without a BPHR.
const std::vector<FieldEntry> &workplaceLayout()
{
    static const std::vector<FieldEntry> layout = {
        {"JED", Text, 10, Required},          {"BPHR", Currency, 0, Nullable},
        {"BPRJ", Currency, 0, Nullable},      {"OSNZADOP", SmallInt, 0, Nullable},
        {"OSNZADOPRJ", Currency, 0, Nullable}, {"AKT", SmallInt, 0, Nullable},
        {"USR", Text, 20, Nullable},
    };
    return layout;
}

// No column of this layout is required, not even the indexed DJE, so a reader has to cope with
// null in each of them.
const std::vector<FieldEntry> &healthProtectionLayout()
{
    static const std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Nullable}, {"PRE", Text, 20, Nullable}, {"IME", Text, 20, Nullable},
        {"DRO", Date, 0, Nullable},    {"OIB", Text, 11, Nullable}, {"ROD", Date, 8, Nullable},
        {"RDO", Date, 8, Nullable},    {"STA", SmallInt, 0, Nullable},
    };
    return layout;
}

// The plain index over DJE, GOD and TIP lets one combination span several rows, each with its own
// ROD and RDO. Code that wants a total has to read them all.
const std::vector<FieldEntry> &annualLeaveLayout()
{
    static const std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Nullable}, {"GOD", Integer, 0, Nullable},
        {"TIP", SmallInt, 0, Nullable}, {"BRDTG", Single, 0, Nullable},
        {"BRDPG", Single, 0, Nullable}, {"RAZ", Text, 40, Nullable},
        {"ROD", Date, 8, Nullable},     {"RDO", Date, 8, Nullable},
        {"BRD", Single, 0, Nullable},   {"STA", SmallInt, 0, Nullable},
    };
    return layout;
}

// DJE and DAN form the primary key, so an employee has one row per DAN. A second span of time
// therefore goes into OD2 and DO2 of the same row, not into another row.
const std::vector<FieldEntry> &weeklyScheduleLayout()
{
    static const std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Required}, {"DAN", Integer, 0, Required},
        {"OD1", Date, 8, Nullable},    {"DO1", Date, 8, Nullable},
        {"OD2", Date, 8, Nullable},    {"DO2", Date, 8, Nullable},
        {"BRS", Single, 0, Nullable},  {"STA", SmallInt, 0, Nullable},
    };
    return layout;
}

// One figure per mark of the working-time codes the list starts with; a code added later
// has no column.
std::vector<FieldEntry> dailyRecordLayout()
{
    // The first four columns are required because together they are the primary key, which leaves
    // one row per employee and day. The first time span is called OD and DO here, while
    // weeklyScheduleLayout has OD1 and DO1, so the names cannot be carried over unchanged.
    std::vector<FieldEntry> layout = {
        {"DJE", Integer, 0, Required}, {"GOD", Integer, 0, Required},
        {"MJE", Integer, 0, Required}, {"DAN", Integer, 0, Required},
        {"DAT", Text, 20, Nullable},   {"TIP", Integer, 0, Nullable},
        {"OD", Date, 8, Nullable},     {"DO", Date, 8, Nullable},
        {"OD2", Date, 8, Nullable},    {"DO2", Date, 8, Nullable},
    };
    // Each mark becomes a nullable Single column: "SZR" ends up as ODORVD_SZR. The 21 columns
    // follow the order of this list, so a mark put in the middle shifts those behind it.
    for (const char *mark : {"SZR", "BRS", "SNC", "SPV", "SPRV", "SNED", "SND", "SSP", "STR",
                             "SDO", "STO", "SGO", "SBND", "SPR", "SBO", "SROD", "SPD", "SNPD",
                             "SNN", "SST", "SIR"})
        layout.push_back({mark, Single, 0, Nullable});
    // Added after the loop, so STA stays behind the figures however many marks the list has.
    layout.push_back({"STA", SmallInt, 0, Nullable});
    return layout;
}

// The calculation and the employee every line of a calculation belongs to.
std::vector<FieldEntry> calculationLine(std::initializer_list<FieldEntry> more)
{
    // Putting OBR and DJE in front here gives the line tables the same types and widths for both,
    // so that rows can be matched across them. The columns passed in are copied into the vector
    // and need to live no longer than the call.
    std::vector<FieldEntry> layout = {{"OBR", Text, 7, Required}, {"DJE", Integer, 0, Required}};
    append(layout, more);
    return layout;
}

// Here the reporting block stands before the amounts, whereas employeeIncomeLayout has it after
// them, so the two tables must be matched by column name and not by position.
std::vector<FieldEntry> calculationIncomeLayout()
{
    // PRI joins OBR and DJE as a required index column. The index is plain, so one calculation may
    // hold the same PRI for an employee in several rows.
    std::vector<FieldEntry> layout = calculationLine(
        {{"PRI", Integer, 0, Required}, {"NPRI", Text, 80, Nullable}, {"JED", Text, 10, Nullable}});
    appendRepeated(layout, incomeReportFields(), {""});
    append(layout, {
                       {"OPIS", Text, 80, Nullable},
                       {"BRS", Single, 0, Nullable},
                       {"DNR", Text, 1, Nullable},
                       {"KFC", Single, 0, Nullable},
                       {"UCI", Single, 0, Nullable},
                       {"IZN", Currency, 0, Nullable},
                       {"UZZS", SmallInt, 0, Nullable},
                       {"UOZD", SmallInt, 0, Nullable},
                   });
    return layout;
}

// Extends the common start of a line with the allowance's columns and the same reporting block as
// employeeAllowanceLayout. In place of AKT there, this layout ends with CODE before USR.
std::vector<FieldEntry> calculationAllowanceLayout()
{
    std::vector<FieldEntry> layout = calculationLine({
        {"NIO", Integer, 0, Required},
        {"JED", Text, 10, Nullable},
        {"NNIO", Text, 80, Nullable},
        {"KFC", Single, 0, Nullable},
        {"IZN", Currency, 0, Nullable},
        {"NZP", Text, 20, Nullable},
    });
    appendRepeated(layout, allowanceReportFields(), {""});
    append(layout, {{"CODE", Text, 40, Nullable}, {"USR", Text, 20, Nullable}});
    return layout;
}

// A calculation's payment order. The key columns are required: a key over empty columns
// would let two orders of one calculation share a code on the file engine and refuse the
// table on the server.
std::vector<FieldEntry> paymentOrderLayout()
{
    // OBR and SIF are the two key columns, so SIF has to be unique within one calculation but may
    // occur again in another.
    std::vector<FieldEntry> layout = {
        {"OBR", Text, 7, Required},       {"SIF", Text, 20, Required},
        {"GRU", Text, 20, Nullable},      {"SZB", SmallInt, 0, Nullable},
        {"HNZP", SmallInt, 0, Nullable},  {"VNZP", SmallInt, 0, Nullable},
        {"VPNZP", Text, 3, Nullable},     {"IZNOS", Currency, 0, Nullable},
    };
    // The same short domestic account and IBAN as the payroll's order templates.
    appendRepeated(layout, paymentPartyFields(18, 21), {"U", "P"});
    // The party columns added above are prefixed twice: with U or P there, and with the table's
    // prefix in described. In ODONZP their names thus begin with ODONZP_U or ODONZP_P. A new
    // column in this layout must not repeat such a name.
    append(layout, {
                       {"STOB", Text, 4, Nullable},
                       {"SOPL", Text, 4, Nullable},
                       {"OPIS", Text, 35, Nullable},
                       {"OPIS2", Text, 35, Nullable},
                       {"DVAL", Date, 0, Nullable},
                       {"DPOD", Date, 0, Nullable},
                       {"SEL", SmallInt, 0, Nullable},
                       {"AKT", SmallInt, 0, Nullable},
                       {"USR", Text, 20, Nullable},
                   });
    return layout;
}

} // namespace

// Returns 27 definitions in a fixed sequence: groups and employee data, the lines of a
// calculation, the contract and scholarship tables, then the payment orders. The last three loops
// go through tables of equal layout, so they do not follow the order of the table codes.
std::vector<TableDefinition> payrollCalculationTableDefinitions()
{
    // Most tables take the default shape. The second shape differs from it in the name rule alone
    // and is used for ODHZZOZZNR and ODOEGO.
    const TableShape plain{};
    const TableShape givenName{.nameRule = TableNameRule::FixedUnlessGiven};
    // Serves both contract contribution tables. It is narrower than the one for salaries, ODODPD,
    // which also has NZP and OSN.
    const std::vector<FieldEntry> contribution =
        calculationLine({{"DOP", Integer, 0, Required}, {"STO", Single, 0, Nullable},
                         {"IZN", Currency, 0, Nullable}});
    // One layout for the allowances of three tables, ODUNPD, ODANPD and ODSNPD; a column meant for
    // just one of them must not be added here.
    const std::vector<FieldEntry> contractAllowance = calculationLine({
        {"NIO", Integer, 0, Required},
        {"IZN", Currency, 0, Nullable},
        {"NZP", Text, 20, Nullable},
        {"CODE", Text, 40, Nullable},
        {"USR", Text, 20, Nullable},
    });
    // Built once and read four times, as described does not change the layout it is given.
    const std::vector<FieldEntry> paymentOrder = paymentOrderLayout();

    std::vector<TableDefinition> list;
    list.push_back(described("TABLE310", "ODTGRU", plain, groupLayout(), {"SIF"}, true));
    // The index must stay plain because SIF is nullable in this layout.
    list.push_back(described("TABLE315", "ODNZNI", {.creation = TableCreation::CheckedAgain},
                             disabledCompensationLayout(), {"SIF"}, false));

    // The employee tables start here. Most of them pass false as the last argument, so their index
    // helps a look-up but does not stop a repeated key.
    list.push_back(
        described("TABLE322", "ODTPPD", plain, employeeIncomeLayout(), {"DJE", "PRI"}, false));
    // The layout is written in place because no other table uses it; the temporary vector lives
    // until described has returned.
    list.push_back(described("TABLE323", "ODTDPD", plain,
                             {{"DJE", Integer, 0, Required},
                              {"DOP", Integer, 0, Required},
                              {"BRD", Single, 0, Nullable},
                              {"IZN", Currency, 0, Nullable},
                              {"USR", Text, 20, Nullable}},
                             {"DJE", "DOP"}, false));
    list.push_back(described("TABLE324", "ODTOPD", plain,
                             {{"DJE", Integer, 0, Required},
                              {"OLA", Integer, 0, Required},
                              {"DAT", Date, 8, Nullable},
                              {"USR", Text, 20, Nullable}},
                             {"DJE", "OLA"}, false));
    list.push_back(described("TABLE327", "ODTNPD", plain, employeeAllowanceLayout(),
                             {"DJE", "NIO"}, false));
    list.push_back(
        described("TABLE328", "ODTKPD", plain, employeeLoanLayout(), {"DJE", "SIFKRE"}, false));
    list.push_back(
        described("TABLE330", "ODDPPJ", plain, workplaceLayout(), {"JED", "BPHR"}, false));
    list.push_back(
        described("TABLE336", "ODHZZOZZNR", givenName, healthProtectionLayout(), {"DJE"}, false));
    list.push_back(described("TABLE337", "ODOEGO", givenName, annualLeaveLayout(),
                             {"DJE", "GOD", "TIP"}, false));
    // This table and the daily record after it are the two employee tables with a primary key.
    // Writing the same day again therefore means updating the row, as a second insert would be
    // refused.
    list.push_back(
        described("TABLE338", "ODTRVD", plain, weeklyScheduleLayout(), {"DJE", "DAN"}, true));
    list.push_back(described("TABLE339", "ODORVD", plain, dailyRecordLayout(),
                             {"DJE", "GOD", "MJE", "DAN"}, true));

    // From here on the tables hold lines of a calculation, and their keys begin with OBR and DJE,
    // the columns calculationLine puts first.
    list.push_back(described("TABLE362", "ODOPPD", plain, calculationIncomeLayout(),
                             {"OBR", "DJE", "PRI"}, false));
    list.push_back(described("TABLE363", "ODODPD", plain,
                             calculationLine({{"DOP", Integer, 0, Required},
                                              {"NZP", Text, 20, Nullable},
                                              {"OSN", Currency, 0, Nullable},
                                              {"STO", Single, 0, Nullable},
                                              {"IZN", Currency, 0, Nullable}}),
                             {"OBR", "DJE", "DOP"}, false));
    // Differs from ODODPD in having PRI in the row and in the key, so a DOP can be recorded
    // separately for each PRI. With two PRI and three DOP an employee may have six rows here.
    list.push_back(described("TABLE364", "ODODPDP", plain,
                             calculationLine({{"PRI", Integer, 0, Required},
                                              {"DOP", Integer, 0, Required},
                                              {"OSN", Currency, 0, Nullable},
                                              {"STO", Single, 0, Nullable},
                                              {"IZN", Currency, 0, Nullable}}),
                             {"OBR", "DJE", "PRI", "DOP"}, false));
    // The primary key is OBR and DJE alone, so an employee has at most one such row in a
    // calculation.
    list.push_back(described("TABLE366", "ODOUPD", plain,
                             calculationLine({{"OIK", Currency, 0, Nullable},
                                              {"ORK", Single, 0, Nullable},
                                              {"IZN", Currency, 0, Nullable},
                                              {"NZP", Text, 20, Nullable},
                                              {"USR", Text, 20, Nullable}}),
                             {"OBR", "DJE"}, true));
    list.push_back(described("TABLE367", "ODONPD", plain, calculationAllowanceLayout(),
                             {"OBR", "DJE", "NIO"}, false));
    // Has the columns of ODOUPD and KRE besides, so one employee may have several rows in a
    // calculation. KRE is nullable, which a plain index allows.
    list.push_back(described("TABLE368", "ODOKPD", plain,
                             calculationLine({{"KRE", Text, 20, Nullable},
                                              {"OIK", Currency, 0, Nullable},
                                              {"ORK", Single, 0, Nullable},
                                              {"IZN", Currency, 0, Nullable},
                                              {"NZP", Text, 20, Nullable},
                                              {"USR", Text, 20, Nullable}}),
                             {"OBR", "DJE", "KRE"}, false));

    // Service contracts and author contracts: their contributions and allowances; scholarships
    // have allowances only.
    for (const auto &[code, base] : {std::pair{"TABLE373", "ODUDPD"}, {"TABLE383", "ODADPD"}})
        list.push_back(described(code, base, plain, contribution, {"OBR", "DJE", "DOP"}, false));
    // The first entry names std::pair so that the element type can be deduced; the entries after
    // it are bare braces and take that type. If the first one is removed, the next has to name the
    // type instead.
    for (const auto &[code, base] : {std::pair{"TABLE377", "ODUNPD"}, {"TABLE387", "ODANPD"},
                                     {"TABLE347", "ODSNPD"}})
        list.push_back(
            described(code, base, plain, contractAllowance, {"OBR", "DJE", "NIO"}, false));
    // The payment orders of salaries, service contracts, author contracts and scholarships.
    for (const auto &[code, base] : {std::pair{"TABLE369", "ODONZP"}, {"TABLE379", "ODUNZP"},
                                     {"TABLE389", "ODANZP"}, {"TABLE349", "ODSNZP"}})
        list.push_back(described(code, base, plain, paymentOrder, {"OBR", "SIF"}, true));
    return list;
}

} // namespace zorvu::schema
