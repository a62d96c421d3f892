/*
 * Builds the definitions of the tables that log registered premises, receipts and e-invoices; it
 * only describes them and touches no database. Four of the six definitions concern a single
 * receipt and pass through receiptLog, which puts the shared receipt key in front of their own
 * columns and indexes it. The other two go straight to makeTable with an index of their own. Two
 * constant shapes settle the naming: the premises table sets no name rule, the other five are
 * named per year. The caller gets a freshly built list each time.
 */
#include "fiscaltables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// No name rule is set here, so the premises table keeps whatever TableShape has as its default,
// unlike the yearly logs.
const TableShape kPremises{.gate = TableGate::Ungated};
// Shared by the four receipt logs and the e-invoice log, so a change here renames or gates all
// five together.
const TableShape kYearLog{.nameRule = TableNameRule::PerYear, .gate = TableGate::Ungated};

// A point-of-sale log row begins with the key of the receipt it concerns, the same four
// values the day's receipt lines are indexed by; its one index (neither primary nor unique:
// a receipt printed twice has two rows) is over them.
TableDefinition receiptLog(const char *code, const char *base, std::vector<FieldEntry> rest)
{
    // These names are only endings: with base SFRN the first becomes SFRN_PPOS_JED. Types, widths
    // and order belong to the key of the receipt lines, so a change on one side alone would stop
    // the two from matching.
    static const std::vector<FieldEntry> receiptKey = {
        {"_PPOS_JED", Text, 4, Nullable},
        {"_PPOS_ISP", Text, 3, Nullable},
        {"_PPOS_RBR", Integer, 6, Nullable},
        {"_PPOS_BLR", Integer, 6, Nullable},
    };
    // Must start empty, because the loop below takes the key columns from the front of this
    // vector.
    std::vector<FieldEntry> fields;
    // The key goes in before the table's own columns; appended after them, the index would be
    // built over the wrong fields.
    appendRepeated(fields, receiptKey, {base});
    fields.insert(fields.end(), rest.begin(), rest.end());
    // Collects the finished names, prefix included, so the index cannot drift from the columns.
    // For SFNP it joins to SFNP_PPOS_JED+SFNP_PPOS_ISP+SFNP_PPOS_RBR+SFNP_PPOS_BLR.
    QByteArrayList keyColumns;
    // Has to run before the fields are moved into makeTable, since the names are read from that
    // vector.
    for (std::size_t i = 0; i < receiptKey.size(); ++i)
        keyColumns << fields[i].name;
    // The index text is put together at run time, unlike the literals the other tables pass, and
    // so goes through madeName first.
    return makeTable(code, base, kYearLog, std::move(fields),
                     {{"1", madeName(keyColumns.join('+')), false, false}});
}

} // namespace

// Adds the definitions in ascending order of their table codes. Only SFPP_PJED_SIF is Required;
// the remaining columns accept null, the receipt key among them, so a log row can be stored with
// parts of it unknown. None of the indexes is unique, which lets the same premises, receipt or
// sending moment occur in several rows. A new log about a receipt should go through receiptLog,
// passing only its own columns.
std::vector<TableDefinition> fiscalizationLogTableDefinitions()
{
    std::vector<TableDefinition> list;

    // One registration of business premises sent to the tax administration per row; the
    // sending date and time as yyyymmdd and hhmmss.
    list.push_back(makeTable("TABLE006", "SFPP", kPremises,
                             {
                                 {"SFPP_PJED_SIF", Text, 4, Required},
                                 {"SFPP_DATUMSLANJA", Text, 8, Nullable},
                                 {"SFPP_VRIJEMESLANJA", Text, 6, Nullable},
                                 {"SFPP_OZNAKA", Text, 6, Nullable},
                                 {"SFPP_ULICA", Text, 100, Nullable},
                                 {"SFPP_KUCNIBROJ", Text, 4, Nullable},
                                 {"SFPP_KUCNIBROJDODATAK", Text, 4, Nullable},
                                 {"SFPP_BROJPOSTE", Text, 5, Nullable},
                                 {"SFPP_NASELJE", Text, 35, Nullable},
                                 {"SFPP_OPCINA", Text, 35, Nullable},
                                 {"SFPP_RADNOVRIJEME", Text, 200, Nullable},
                                 {"SFPP_DATUMPOCETKAPRIMJENE", Text, 10, Nullable},
                                 {"SFPP_OZNAKAZATVARANJA", Text, 1, Nullable},
                                 {"SFPP_SPECNAMJ", Text, 20, Nullable},
                             },
                             {{"1", "SFPP_PJED_SIF", false, false}}));

    // Fiscalized receipts.
    list.push_back(receiptLog("TABLE007", "SFRN",
                              {
                                  {"SFRN_DATUMSLANJA", Text, 8, Nullable},
                                  {"SFRN_VRIJEMESLANJA", Text, 8, Nullable},
                                  {"SFRN_USUSTPDV", Text, 5, Nullable},
                                  {"SFRN_DAT", Text, 8, Nullable},
                                  {"SFRN_VRIJEME", Text, 8, Nullable},
                                  {"SFRN_OZNSLIJED", Text, 1, Nullable},
                                  {"SFRN_BROZNRAC", Text, 6, Nullable},
                                  {"SFRN_OZNPOSPR", Text, 6, Nullable},
                                  {"SFRN_OZNNAPUR", Text, 6, Nullable},
                                  {"SFRN_IZNOSUKUPNO", Currency, 0, Nullable},
                                  {"SFRN_NACINPLAC", Text, 6, Nullable},
                                  {"SFRN_OIBOPER", Text, 11, Nullable},
                                  {"SFRN_ZASTKOD", Text, 40, Nullable},
                                  {"SFRN_JIR", Text, 40, Nullable},
                              }));

    // Printed copies of receipts.
    list.push_back(receiptLog("TABLE008", "SIKR",
                              {
                                  {"SIKR_DATUMISPISA", Text, 8, Nullable},
                                  {"SIKR_VRIJEMEISPISA", Text, 6, Nullable},
                                  {"SIKR_USR", Text, 20, Nullable},
                              }));

    // Tips reported for receipts.
    list.push_back(receiptLog("TABLE014", "SFNP",
                              {
                                  {"SFNP_DAT", Text, 8, Nullable},
                                  {"SFNP_VRIJEME", Text, 8, Nullable},
                                  {"SFNP_DATUMSLANJA", Text, 8, Nullable},
                                  {"SFNP_VRIJEMESLANJA", Text, 8, Nullable},
                                  {"SFNP_IZNOSNAPOJNICE", Currency, 0, Nullable},
                                  {"SFNP_NACINPLACANJANAPOJNICE", Text, 6, Nullable},
                                  {"SFNP_OIBOPERATERA", Text, 11, Nullable},
                              }));

    // Changes of a receipt's payment method reported.
    list.push_back(receiptLog("TABLE015", "SFPNP",
                              {
                                  {"SFPNP_DAT", Text, 8, Nullable},
                                  {"SFPNP_VRIJEME", Text, 8, Nullable},
                                  {"SFPNP_DATUMSLANJA", Text, 8, Nullable},
                                  {"SFPNP_VRIJEMESLANJA", Text, 8, Nullable},
                                  {"SFPNP_PROMIJENJENINACINPLAC", Text, 6, Nullable},
                                  {"SFPNP_OIBOPERATERA", Text, 11, Nullable},
                              }));

    // E-invoices reported, found by when the request was sent.
    list.push_back(makeTable("TABLE016", "SFERN", kYearLog,
                             {
                                 {"SFERN_VRSTAERACUNA", Text, 1, Nullable},
                                 {"SFERN_BROJDOKUMENTA", Text, 20, Nullable},
                                 {"SFERN_DATUMIZDAVANJA", Text, 8, Nullable},
                                 {"SFERN_IZDAVATELJ_IME", Text, 120, Nullable},
                                 {"SFERN_IZDAVATELJ_OIBPOREZNIBROJ", Text, 20, Nullable},
                                 {"SFERN_PRIMATELJ_IME", Text, 120, Nullable},
                                 {"SFERN_PRIMATELJ_OIBPOREZNIBROJ", Text, 20, Nullable},
                                 {"SFERN_DOKUMENTUKUPANIZNOS_IZNOSSPDV", Currency, 0, Nullable},
                                 {"SFERN_DATUMSLANJA", Text, 8, Nullable},
                                 {"SFERN_VRIJEMESLANJA", Text, 8, Nullable},
                                 {"SFERN_IDZAHTJEVA", Text, 40, Nullable},
                                 {"SFERN_PRIHVACENZAHTJEV", Text, 5, Nullable},
                             },
                             {{"1", "SFERN_DATUMSLANJA+SFERN_VRIJEMESLANJA", false, false}}));
    return list;
}

} // namespace zorvu::schema
