/*
 * Describes the payroll module's report-form tables as lists of fields, each with its index and
 * its rules for naming and creation. The helpers build the field lists that are too long or too
 * regular to write out, and payrollReportTableDefinitions joins them with the shorter lists
 * written in place and returns the whole as one vector. Field order in a list is the column order
 * of the definition, so the loops and the order of the append calls matter as much as the names.
 * No database is opened here.
 */
#include "payrollreporttables.h"

#include "definitionbuilder.h"

namespace zorvu::schema {

using namespace defs;

namespace {

// The columns the INO-DOH form lines and the INO-DOH calculation lines share after their own
// first three, without their prefix.
const std::vector<FieldEntry> &inoDohLineFields()
{
    // The list is built by a lambda called on the spot, so it can be const although it is put
    // together in steps. Being static, it is built at the first call and then lent out by
    // reference to both line tables; a column added or resized here changes INODOHP and INODOHMOP
    // together.
    static const std::vector<FieldEntry> fields = [] {
        std::vector<FieldEntry> f = {
            {"_DJE", Single, 0, Nullable},  {"_IME", Text, 40, Nullable},
            {"_PRE", Text, 40, Nullable},   {"_OIB", Text, 20, Nullable},
            {"_DRZREZ", Text, 5, Nullable}, {"_PBRREZ", Text, 20, Nullable},
        };
        // The numbered IBAN columns stand between the person's data and the country columns, which
        // is why the list is continued with append rather than written as one initializer.
        appendNumbered(f, "_IBAN", 9, 1, Text, 20);
        append(f, {
                      {"_DRZAVA", Text, 5, Nullable},
                      {"_OZNDRZ", Text, 5, Nullable},
                      {"_OPISPR", Text, 4, Nullable},
                      {"_OZNVP", Text, 4, Nullable},
                      {"_VPUIDO", Text, 2, Nullable},
                      {"_VPOECD", Text, 2, Nullable},
                      {"_PRIMITAK", Currency, 0, Nullable},
                      {"_IZDATAK", Currency, 0, Nullable},
                      {"_DOHODAK", Currency, 0, Nullable},
                      {"_UPIPUTUZ", Currency, 0, Nullable},
                      {"_UPIPUINO", Currency, 0, Nullable},
                      {"_POTVRDA", SmallInt, 0, Nullable},
                      {"_POT3011", SmallInt, 0, Nullable},
                      {"_MIDO", Text, 1, Nullable},
                      {"_IPKSMU", Currency, 0, Nullable},
                      {"_UZPU", Currency, 0, Nullable},
                      {"_STA", SmallInt, 0, Nullable},
                      {"_USR", Text, 20, Nullable},
                  });
        return f;
    }();
    return fields;
}

// Builds a line table from the columns it alone has and the shared ones. The caller's columns come
// first, since they hold AUTOID and the row keys, and indexColumns has to name columns by their
// full name, such as INODOHP_RBR+INODOHP_REDBR.
TableDefinition inoDohLines(const char *code, const char *base, std::vector<FieldEntry> own,
                            const char *indexColumns)
{
    // The base goes in without a trailing underscore because the shared names begin with one:
    // INODOHP and _OIB give INODOHP_OIB. An underscore added on either side would double it in
    // every shared column.
    appendRepeated(own, inoDohLineFields(), {base});
    return makeTable(code, base,
                     {.nameRule = TableNameRule::PerYear, .creation = TableCreation::CheckedAgain},
                     std::move(own), {{"1", indexColumns, false, false}});
}

// The R-1 salary certificate: the employer and the employee, then six months of pay, each
// of its ten columns once for every month before the next column.
std::vector<FieldEntry> salaryCertificateFields()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},          {"ODTOBRR1_DAT", Date, 0, Required},
        {"ODTOBRR1_MJE", Text, 40, Nullable},      {"ODTOBRR1_OBV_NAZ", Text, 80, Nullable},
        {"ODTOBRR1_OBV_BRO", Text, 20, Nullable},  {"ODTOBRR1_OSI_DJE", Integer, 0, Nullable},
        {"ODTOBRR1_OSI_PRE", Text, 40, Nullable},  {"ODTOBRR1_OSI_IME", Text, 40, Nullable},
        {"ODTOBRR1_OSI_ROD", Date, 0, Nullable},   {"ODTOBRR1_OSI_OIB", Text, 11, Nullable},
        {"ODTOBRR1_OSI_MBG", Text, 20, Nullable},  {"ODTOBRR1_OSI_2ST", Text, 1, Nullable},
        {"ODTOBRR1_PLA_RAZOD", Date, 0, Nullable}, {"ODTOBRR1_PLA_RAZDO", Date, 0, Nullable},
    };
    // These names are only the ends of column names; the loop below puts the certificate's prefix
    // and the month number before them. Type, size and attributes are carried over unchanged to
    // all six months.
    const FieldEntry monthColumns[] = {
        {"_MJEGOD", Text, 7, Nullable},     {"_IZNBPL", Currency, 0, Nullable},
        {"_IZNNPL", Currency, 0, Nullable}, {"_SATPRV", Single, 0, Nullable},
        {"_SATPVS", Single, 0, Nullable},   {"_SATZOR", Single, 0, Nullable},
        {"_SATUKS", Single, 0, Nullable},   {"_SATHZZO", Single, 0, Nullable},
        {"_SATKRV", Single, 0, Nullable},   {"_VALUTA", Text, 3, Nullable},
    };
    // Column outside, month inside: the list runs ODTOBRR1_PLA_1_MJEGOD to ODTOBRR1_PLA_6_MJEGOD,
    // then ODTOBRR1_PLA_1_IZNBPL and so on, 10 columns times 6 months making 60 fields. Swapping
    // the loops would give the same names in another column order.
    for (const auto &column : monthColumns)
        for (int month = 1; month <= 6; ++month)
            fields.push_back({joined("ODTOBRR1_PLA_" + QByteArray::number(month), column.name),
                              column.type, column.size, column.attributes});
    append(fields, {
                       {"ODTOBRR1_OOIIP", Text, 20, Nullable},
                       {"ODTOBRR1_OOOIB", Text, 20, Nullable},
                       {"ODTOBRR1_NAP", Text, 255, Nullable},
                       {"ODTOBRR1_STA", SmallInt, 0, Nullable},
                       {"ODTOBRR1_USR", Text, 20, Nullable},
                   });
    return fields;
}

// The RAD-1G annual report: the reporting unit (group 000), then the text parts of groups
// 001 to 009 (A to C for the first two, A and B for the others).
std::vector<FieldEntry> annualReportFields()
{
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},
        {"ODTOBRRAD1G_GOD", Text, 4, Nullable},
        {"ODTOBRRAD1G_DAT", Date, 0, Nullable},
        {"ODTOBRRAD1G_000_NAZ", Text, 80, Nullable},
        {"ODTOBRRAD1G_000_OIB", Text, 11, Nullable},
        {"ODTOBRRAD1G_000_RBDPO", Text, 4, Nullable},
        {"ODTOBRRAD1G_000_BOPUO", Text, 2, Nullable},
        {"ODTOBRRAD1G_000_ZUPSIF", Text, 2, Nullable},
        {"ODTOBRRAD1G_000_ZUPNAZ", Text, 120, Nullable},
        {"ODTOBRRAD1G_000_OPCSIF", Text, 5, Nullable},
        {"ODTOBRRAD1G_000_OPCNAZ", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_OPCADR", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_NKDSIF", Text, 4, Nullable},
        {"ODTOBRRAD1G_000_NKDNAZ", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_VLASIF", Text, 1, Nullable},
        {"ODTOBRRAD1G_000_VLANAZ", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_OZKNAZ", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_OZKTEL", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_OZKFAX", Text, 40, Nullable},
        {"ODTOBRRAD1G_000_OZKEMA", Text, 40, Nullable},
    };
    // Groups 1 and 2 pass all three parts, groups 3 to 9 skip C, so the loop adds 2 x 3 + 7 x 2 =
    // 20 text fields, from ODTOBRRAD1G_001_A to ODTOBRRAD1G_009_B. The fixed "00" before the
    // number gives three digits only while the group has one digit; a tenth group would need other
    // padding.
    for (int group = 1; group <= 9; ++group)
        for (const char *part : {"A", "B", "C"})
            if (group <= 2 || part[0] != 'C')
                fields.push_back({joined("ODTOBRRAD1G_00" + QByteArray::number(group) + '_', part),
                                  Text, 255, Nullable});
    append(fields, {
                       {"ODTOBRRAD1G_NAP", Text, 255, Nullable},
                       {"ODTOBRRAD1G_STA", SmallInt, 0, Nullable},
                       {"ODTOBRRAD1G_USR", Text, 20, Nullable},
                   });
    return fields;
}

} // namespace

std::vector<TableDefinition> payrollReportTableDefinitions()
{
    // Only the naming rule is set, so the creation rule keeps the default of TableShape. The other
    // per-year tables here ask for CheckedAgain as well and therefore do not use this constant.
    const TableShape perYear{.nameRule = TableNameRule::PerYear};
    const TableShape formUnlessGiven{.nameRule = TableNameRule::FixedUnlessGiven,
                                     .creation = TableCreation::CheckedAgain};
    // Page B carries the same form identifier as page A, ODZORS: seven characters of IDENT and one
    // of IDENTADD. The widths have to stay equal on both pages for a line to be matched with its
    // form.
    std::vector<FieldEntry> pageB = {
        {"AUTOID", Integer, 0, Required},       {"ODPORS_IDENT", Text, 7, Required},
        {"ODPORS_IDENTADD", Text, 1, Required}, {"ODPORS_POZ", Integer, 0, Required},
        {"ODPORS_POZ1", Integer, 0, Nullable},  {"ODPORS_DJE", Integer, 0, Nullable},
        {"ODPORS_JMBG", Text, 13, Nullable},    {"ODPORS_OIB", Text, 11, Nullable},
        {"ODPORS_NAZ", Text, 30, Nullable},     {"ODPORS_OPC", Text, 4, Nullable},
        {"ODPORS_OO", Text, 2, Nullable},       {"ODPORS_B", Text, 1, Nullable},
        {"ODPORS_OD", Text, 2, Nullable},       {"ODPORS_DO", Text, 2, Nullable},
    };
    appendNumbered(pageB, "ODPORS_RSM", 5, 1, Currency, 0);
    pageB.push_back({"ODPORS_USR", Text, 20, Nullable});

    std::vector<TableDefinition> list;
    // The index begins with the form identifier and then takes the two position columns, so the
    // lines of one form lie together in it. The field list is moved in, and pageB must not be read
    // after this call.
    list.push_back(
        makeTable("TABLE392", "ODPORS", perYear, std::move(pageB),
                  {{"1", "ODPORS_IDENT+ODPORS_IDENTADD+ODPORS_POZ+ODPORS_POZ1", false, false}}));
    // INODOHP_RBR is one character of text, as is INODOHZ_RBR in the form header table. The line
    // number INODOHP_REDBR is a Single and may be null, though it is part of the index.
    list.push_back(inoDohLines("TABLE892", "INODOHP",
                               {{"AUTOID", Integer, 0, Required},
                                {"INODOHP_RBR", Text, 1, Required},
                                {"INODOHP_REDBR", Single, 0, Nullable}},
                               "INODOHP_RBR+INODOHP_REDBR"));
    // The calculation number is a Single here and in INODOHMOP_RBR, unlike the text key of the
    // form tables, so code that handles both pairs has to convert between them.
    list.push_back(
        makeTable("TABLE893", "INODOHMOZ",
                  {.nameRule = TableNameRule::PerYear, .creation = TableCreation::CheckedAgain},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"INODOHMOZ_RBR", Single, 1, Required},
                      {"INODOHMOZ_NAZ", Text, 80, Nullable},
                      {"INODOHMOZ_STA", SmallInt, 0, Nullable},
                      {"INODOHMOZ_USR", Text, 20, Nullable},
                  },
                  {{"1", "INODOHMOZ_RBR", true, true}}));
    // Several lines can share one INODOHMOP_RBR, and the index covers that column alone;
    // INODOHMOP_POZ is required but not indexed, so a reader that needs the lines in order has to
    // sort by it.
    list.push_back(inoDohLines("TABLE894", "INODOHMOP",
                               {{"AUTOID", Integer, 0, Required},
                                {"INODOHMOP_RBR", Single, 0, Required},
                                {"INODOHMOP_POZ", Single, 0, Required}},
                               "INODOHMOP_RBR"));
    // ODTOBRR1_DAT is both required and the whole index, so a certificate cannot be stored without
    // its date.
    list.push_back(makeTable("TABLE932", "ODTOBRR1", formUnlessGiven, salaryCertificateFields(),
                             {{"1", "ODTOBRR1_DAT", false, false}}));
    list.push_back(makeTable("TABLE933", "ODTOBRRAD1G", formUnlessGiven, annualReportFields(),
                             {{"1", "ODTOBRRAD1G_GOD+ODTOBRRAD1G_DAT", false, false}}));
    // The year ODTOBRMPP1_GOD is an Integer, while ODTOBRRAD1G_GOD of the annual report is text of
    // four characters; a filter written for one does not carry over to the other as it stands.
    // Both tables index year and date together, and both columns may be null.
    list.push_back(makeTable("TABLE934", "ODTOBRMPP1", formUnlessGiven,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ODTOBRMPP1_DAT", Date, 0, Nullable},
                                 {"ODTOBRMPP1_MJE", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OBV_NAZ", Text, 80, Nullable},
                                 {"ODTOBRMPP1_OBV_ULI", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OBV_PTT", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OBV_MJE", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OBV_OIB", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OBV_MBS", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OBV_REGBR", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OSI_SIF", Integer, 0, Nullable},
                                 {"ODTOBRMPP1_OSI_IME", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OSI_PRE", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OSI_OIB", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OSI_MBG", Text, 40, Nullable},
                                 {"ODTOBRMPP1_OSI_ROD", Date, 0, Nullable},
                                 {"ODTOBRMPP1_OSI_SPOL", Text, 1, Nullable},
                                 {"ODTOBRMPP1_OSI_REGBR", Text, 40, Nullable},
                                 {"ODTOBRMPP1_GOD", Integer, 0, Nullable},
                                 {"ODTOBRMPP1_STAZ_MJE", Integer, 0, Nullable},
                                 {"ODTOBRMPP1_STAZ_DAN", Integer, 0, Nullable},
                                 {"ODTOBRMPP1_PLACA_IZN", Currency, 0, Nullable},
                                 {"ODTOBRMPP1_SATI_RAD", Single, 0, Nullable},
                                 {"ODTOBRMPP1_SATI_BOL", Single, 0, Nullable},
                                 {"ODTOBRMPP1_NPHZZO", Currency, 0, Nullable},
                                 {"ODTOBRMPP1_NAP", Text, 255, Nullable},
                                 {"ODTOBRMPP1_STA", SmallInt, 0, Nullable},
                                 {"ODTOBRMPP1_USR", Text, 20, Nullable},
                             },
                             {{"1", "ODTOBRMPP1_GOD+ODTOBRMPP1_DAT", false, false}}));
    return list;
}

} // namespace zorvu::schema
