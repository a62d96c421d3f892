/*
 * Builds the in-memory definitions of the ledger tables: columns, widths, required flags, indexes,
 * and how each table is named and created. ledgerTableDefinitions is the only entry point; it
 * fills one list from top to bottom, calling the helpers in the unnamed namespace wherever a
 * column set is shared between tables or follows a naming pattern. No database is touched here:
 * the result is plain data in which a table is identified by its TABLE code and its base name. The
 * helpers keep no state between calls, and the only shared objects are two constant index lists
 * used by both the working-year and the previous-year voucher tables.
 */
#include "ledgertables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// Journal-voucher headers; the working year's and the previous year's share the list.
std::vector<FieldEntry> voucherHeaderFields()
{
    // A header cannot be stored without its kind, number and date, while the amounts and the text
    // may be NULL, so a reader has to allow for a header with no totals. The column names carry no
    // year: both years' tables have identical columns, and the same column list works in a query
    // against either of them.
    return {
        {"AUTOID", Integer, 0, Required},     {"FZGP_ISP", Text, 3, Required},
        {"FZGP_RBR", Integer, 6, Required},   {"FZGP_DAT", Date, 0, Required},
        {"FZGP_TXT", Text, 40, Nullable},     {"FZGP_DUG", Currency, 8, Nullable},
        {"FZGP_POT", Currency, 8, Nullable},  {"FZGP_SAL", Currency, 8, Nullable},
        {"FZGP_DDUG", Currency, 8, Nullable}, {"FZGP_DPOT", Currency, 8, Nullable},
        {"FZGP_DSAL", Currency, 8, Nullable}, {"FZGP_KANAL", Text, 20, Nullable},
        {"FZGP_DREG", SmallInt, 0, Nullable}, {"FZGP_STA", SmallInt, 0, Nullable},
        {"FZGP_USR", Text, 20, Nullable},     {"FZGP_TIMESTAMP", Text, 20, Nullable},
    };
}

// Journal-voucher lines: no primary key, three look-up indexes.
std::vector<FieldEntry> voucherLineFields()
{
    // Kind, number, position, date, FPGP_VPR and account are required; everything else, both
    // amounts included, may be NULL. FPGP_ISP and FPGP_RBR repeat the type and width of the
    // header's key columns, so the two pairs can be compared directly; change them together.
    return {
        {"AUTOID", Integer, 0, Required},      {"FPGP_ISP", Text, 3, Required},
        {"FPGP_RBR", Integer, 6, Required},    {"FPGP_POZ", Integer, 6, Required},
        {"FPGP_DAT", Date, 0, Required},       {"FPGP_VPR", SmallInt, 0, Required},
        {"FPGP_KON", Text, 8, Required},       {"FPGP_ANS", Text, 10, Nullable},
        {"FPGP_RTV", Text, 20, Nullable},      {"FPGP_RAC", Text, 20, Nullable},
        {"FPGP_DVO", Date, 0, Nullable},       {"FPGP_VAL", Date, 0, Nullable},
        {"FPGP_VPL", SmallInt, 0, Nullable},   {"FPGP_PNB", Text, 22, Nullable},
        {"FPGP_KOM", Text, 4, Nullable},       {"FPGP_MJT", Text, 10, Nullable},
        {"FPGP_TRG", Text, 20, Nullable},      {"FPGP_TXT", Text, 40, Nullable},
        {"FPGP_DUG", Currency, 8, Nullable},   {"FPGP_POT", Currency, 8, Nullable},
        {"FPGP_DDUG", Currency, 8, Nullable},  {"FPGP_DPOT", Currency, 8, Nullable},
        {"FPGP_DVAL", Text, 3, Nullable},      {"FPGP_DTEC", Single, 0, Nullable},
        {"FPGP_PDV", Text, 1, Nullable},       {"FPGP_KPI", Text, 1, Nullable},
        {"FPGP_ERPROFIL", Text, 40, Nullable}, {"FPGP_ERID", Text, 40, Nullable},
        {"FPGP_USR", Text, 20, Nullable},
    };
}

// The index columns are joined with a plus sign, in index order. Both flags are set, so a kind and
// number pair occurs once per table: number 12 may exist under two kinds, but not twice under one.
const std::vector<IndexEntry> kVoucherHeaderIndexes = {{"1", "FZGP_ISP+FZGP_RBR", true, true}};
// None of these is unique, because repeated values are normal here: a voucher with three lines
// gives three equal entries in the first index. FPGP_POZ is in none of them, so they neither
// reject a repeated position nor give the lines of a voucher an order. The leading column matters:
// the second index serves a search by account alone, but not one by FPGP_ANS alone.
const std::vector<IndexEntry> kVoucherLineIndexes = {
    {"1", "FPGP_ISP+FPGP_RBR", false, false},
    {"2", "FPGP_KON+FPGP_ANS", false, false},
    {"3", "FPGP_RAC+FPGP_ANS", false, false},
};

// The posting schemes: four sections of items; each item is a "U" flag, an "X" flag and a
// "K" account (DSKF_N_UDOB, DSKF_N_XDOB, DSKF_N_KDOB). The lone DSKF_P_UNAPLATA closes the
// second section. The scheme's key is (unit, document kind), so both are required.
std::vector<FieldEntry> postingSchemeFields()
{
    // The fixed columns come first, then the generated ones, then the two closing ones. With 36
    // items of three columns each, the table has 6 + 108 + 1 + 2 = 117 columns.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},  {"DSKF_JED", Text, 4, Required},
        {"DSKF_NJED", Text, 40, Nullable}, {"DSKF_TJED", Integer, 0, Nullable},
        {"DSKF_ISP", Text, 3, Required},   {"DSKF_FISP", Text, 3, Nullable},
    };
    // Appends three columns per item to the list above, which it holds by reference, so each call
    // continues where the last one stopped. An item is written without its letter: prefix DSKF_N_
    // and item DOB give DSKF_N_UDOB, DSKF_N_XDOB and DSKF_N_KDOB.
    const auto section = [&fields](const char *prefix, std::initializer_list<const char *> items) {
        for (const char *item : items) {
            // The prefix has to become a QByteArray before the letter is added: adding a char to a
            // plain const char pointer would move the pointer instead of joining text.
            fields.push_back({madeName(QByteArray(prefix) + 'U' + item), SmallInt, 0, Nullable});
            fields.push_back({madeName(QByteArray(prefix) + 'X' + item), SmallInt, 0, Nullable});
            // The account column is text of width 8, the same as FKON_SIF in the chart of
            // accounts, so any code from the chart fits. It is nullable, as the two flags are, so
            // an item can be left unset.
            fields.push_back({madeName(QByteArray(prefix) + 'K' + item), Text, 8, Nullable});
        }
    };
    // Twelve items, 36 columns. Names such as ZR and POR return in later sections; only the prefix
    // keeps their columns apart, as in DSKF_N_KZR and DSKF_P_KZR, so an item must be unique within
    // its own section.
    section("DSKF_N_", {"DOB", "DOBSTR", "DOBTRZ", "POR", "OTN", "ZR", "ZT", "ZM", "ZP", "ZPNP",
                        "ZVPN", "OBVPOR"});
    // Fourteen items, 42 columns.
    section("DSKF_P_", {"KUP", "KUPSTR", "KUPTRZ", "PRI", "PRIUSL", "PRIAVA", "ZR", "NVPR", "PVPR",
                        "RPOR", "POR", "PNP", "VPN", "NAPKAR"});
    // Added by hand because this item has a U flag only; passing NAPLATA to the section helper
    // would also create an X and a K column.
    fields.push_back({"DSKF_P_UNAPLATA", SmallInt, 0, Nullable});
    // This section and the next take the same five items, 15 columns each, and differ only in the
    // prefix.
    section("DSKF_PI_", {"ZR", "ZM", "ZP", "ZPNP", "ZVPN"});
    section("DSKF_PU_", {"ZR", "ZM", "ZP", "ZPNP", "ZVPN"});
    fields.push_back({"DSKF_AKT", SmallInt, 0, Nullable});
    fields.push_back({"DSKF_USR", Text, 20, Nullable});
    return fields;
}

// A statement template (balance sheet, profit and loss, GFI-POD): running number, AOP line,
// type, text and source list under the table's prefix, then its amounts. No AUTOID: the
// running number is the key.
TableDefinition statementTemplate(const char *code, const char *base, const char *seed,
                                  std::initializer_list<const char *> amounts)
{
    std::vector<FieldEntry> fields;
    // Puts the table's base name in front of each suffix: base TBMP gives TBMP_SIF, TBMP_AOP and
    // so on. All the templates therefore share these five columns, and a change here reaches every
    // one of them.
    appendRepeated(fields,
                   {{"_SIF", SmallInt, 0, Required},
                    {"_AOP", Text, 3, Required},
                    {"_TIP", SmallInt, 0, Nullable},
                    {"_NAZ", Memo, 320, Nullable},
                    {"_KON", Memo, 320, Nullable}},
                   {base});
    // The amounts follow in the order the caller lists them and may be NULL, so a template line
    // can stand without figures.
    for (const char *amount : amounts)
        fields.push_back({joined(base, amount), Currency, 8, Nullable});
    // The key column's name is put together from the same base and suffix as the column itself; if
    // the _SIF suffix changes in one place, it must change in the other, or the index would name a
    // column that does not exist. The seed is passed on as text, so the compiler does not check
    // its spelling.
    return makeTable(code, base, {.creation = TableCreation::Seeded, .seed = seed},
                     std::move(fields), {{"1", joined(base, "_SIF"), true, true}});
}

} // namespace

// Each call builds a new list and hands it to the caller by value, so changing the result affects
// no one else. The two index lists it reads are filled during static initialisation, so it must
// not be called from another source file's static initialiser, which might run earlier.
std::vector<TableDefinition> ledgerTableDefinitions()
{
    // Members that are not named keep their defaults. Where several are named, they must follow
    // the order of their declaration in the structure: name rule, gate, creation, seed.
    const TableShape perYear{.nameRule = TableNameRule::PerYear};
    const TableShape previousYear{.nameRule = TableNameRule::PreviousYear};
    std::vector<TableDefinition> list;

    // This table has no AUTOID; the three-character code is the key itself. FZGP_ISP, FPGP_ISP,
    // DSKF_ISP and DZSK_FZGP_ISP have the same width, so a longer code here means widening them
    // too.
    list.push_back(makeTable("TABLE101", "FISP", {},
                             {
                                 {"FISP_SIF", Text, 3, Required},
                                 {"FISP_NAZ", Text, 40, Nullable},
                                 {"FISP_TIP", SmallInt, 0, Nullable},
                                 {"FISP_AKT", SmallInt, 0, Nullable},
                                 {"FISP_USR", Text, 20, Nullable},
                                 {"FISP_ORD", Integer, 0, Nullable},
                                 {"FISP_MNI_KTODOB", Text, 8, Nullable},
                                 {"FISP_MNI_KTODOBEU", Text, 8, Nullable},
                                 {"FISP_MNI_KTODOBTZ", Text, 8, Nullable},
                                 {"FISP_MNI_KTOKUP", Text, 8, Nullable},
                                 {"FISP_MNI_KTOKUPEU", Text, 8, Nullable},
                                 {"FISP_MNI_KTOKUPTZ", Text, 8, Nullable},
                                 {"FISP_MNI_KTOZRN", Text, 8, Nullable},
                                 {"FISP_MNI_TIPIZV", Text, 20, Nullable},
                                 {"FISP_MNI_PNB1", SmallInt, 0, Nullable},
                                 {"FISP_MNI_PNB2", SmallInt, 0, Nullable},
                                 {"FISP_MNI_PNB3", SmallInt, 0, Nullable},
                             },
                             {{"1", "FISP_SIF", true, true}}));

    // The chart of accounts: FKON, or FKON and the year from which the company keeps a chart
    // of its own; the import of the shipped chart writes into the same definition.
    list.push_back(makeTable("TABLE102", "FKON", {.nameRule = TableNameRule::ChartOfAccounts},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"FKON_SIF", Text, 8, Required},
                                 {"FKON_NAZ", Text, 250, Nullable},
                                 {"FKON_SEU", Text, 8, Nullable},
                                 {"FKON_NEU", Text, 250, Nullable},
                                 {"FKON_TIP", SmallInt, 0, Nullable},
                                 {"FKON_VRS", SmallInt, 0, Nullable},
                                 {"FKON_ANA", SmallInt, 0, Nullable},
                                 {"FKON_KOM", SmallInt, 0, Nullable},
                                 {"FKON_MJT", SmallInt, 0, Nullable},
                                 {"FKON_JOB", SmallInt, 0, Nullable},
                                 {"FKON_RNL", SmallInt, 0, Nullable},
                                 {"FKON_DEV", SmallInt, 0, Nullable},
                                 {"FKON_VAL", Text, 3, Nullable},
                                 {"FKON_KPI", SmallInt, 0, Nullable},
                                 {"FKON_KPIGKDUGPOT", SmallInt, 0, Nullable},
                                 {"FKON_KPIKPIX", SmallInt, 0, Nullable},
                                 {"FKON_KPIKPIPRIIZD", SmallInt, 0, Nullable},
                                 {"FKON_KPIKPINACPLA", SmallInt, 0, Nullable},
                                 {"FKON_CISKTO", Text, 8, Nullable},
                                 {"FKON_CISKTODE", Text, 250, Nullable},
                                 {"FKON_CISKTOEN", Text, 250, Nullable},
                                 {"FKON_CISBILGUV", Text, 40, Nullable},
                                 {"FKON_CISPROCEN", Text, 40, Nullable},
                                 {"FKON_CISKEKOM", Text, 40, Nullable},
                                 {"FKON_DUG", Currency, 8, Nullable},
                                 {"FKON_POT", Currency, 8, Nullable},
                                 {"FKON_SAL", Currency, 8, Nullable},
                                 {"FKON_DDUG", Currency, 8, Nullable},
                                 {"FKON_DPOT", Currency, 8, Nullable},
                                 {"FKON_DSAL", Currency, 8, Nullable},
                                 {"FKON_AKT", SmallInt, 0, Nullable},
                                 {"FKON_USR", Text, 20, Nullable},
                                 {"FKON_TIMESTAMP", Text, 20, Nullable},
                                 {"SLOG_SEL", SmallInt, 0, Nullable},
                             },
                             {{"1", "FKON_SIF", true, true}}));

    // The next four entries are two column sets, each used twice. Base names repeat, FZGP for
    // TABLE201 and TABLE203, FPGP for TABLE202 and TABLE204, so a base name alone does not
    // identify an entry; the table code and the name rule do.
    list.push_back(
        makeTable("TABLE201", "FZGP", perYear, voucherHeaderFields(), kVoucherHeaderIndexes));
    list.push_back(
        makeTable("TABLE202", "FPGP", perYear, voucherLineFields(), kVoucherLineIndexes));
    list.push_back(
        makeTable("TABLE203", "FZGP", previousYear, voucherHeaderFields(), kVoucherHeaderIndexes));
    list.push_back(
        makeTable("TABLE204", "FPGP", previousYear, voucherLineFields(), kVoucherLineIndexes));

    list.push_back(
        makeTable("TABLE163", "FANA",
                  {.creation = TableCreation::SeededAfterCheck, .seed = "SeedAnalyticsKinds"},
                  {
                      {"AUTOID", Integer, 0, Required},
                      {"FANA_SIF", SmallInt, 0, Required},
                      {"FANA_NAZ", Text, 40, Nullable},
                      {"FANA_AKT", SmallInt, 0, Nullable},
                      {"FANA_USR", Text, 20, Nullable},
                  },
                  {{"1", "FANA_SIF", true, true}}));
    // The key starts with FANS_ANA, so the same FANS_SIF may occur under different kinds but only
    // once within one. FANS_ANA has the type of FANA_SIF, and FANS_SIF the width of FPGP_ANS and
    // DPSK_ANS, namely 10.
    list.push_back(makeTable("TABLE164", "FANS", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"FANS_ANA", SmallInt, 0, Required},
                                 {"FANS_SIF", Text, 10, Required},
                                 {"FANS_NAZ", Text, 40, Nullable},
                                 {"FANS_AKT", SmallInt, 0, Nullable},
                                 {"FANS_USR", Text, 20, Nullable},
                             },
                             {{"1", "FANS_ANA+FANS_SIF", true, true}}));

    list.push_back(makeTable("TABLE129", "DSKF", {}, postingSchemeFields(),
                             {{"1", "DSKF_JED+DSKF_ISP", true, true}}));
    // The index is not unique and its column may be NULL, so several rows can share one DSKFP_KEY
    // and a search by it must expect more than one.
    list.push_back(makeTable("TABLE186", "DSKFP", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DSKFP_KEY", Text, 20, Nullable},
                                 {"DSKFP_KEY_POR", Text, 20, Nullable},
                                 {"DSKFP_KEY_KON", Text, 8, Nullable},
                             },
                             {{"1", "DSKFP_KEY", false, false}}));
    list.push_back(makeTable("TABLE156", "DZSK", {.creation = TableCreation::CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DZSK_SIF", Text, 20, Required},
                                 {"DZSK_NAZ", Text, 40, Nullable},
                                 {"DZSK_FZGP_ISP", Text, 3, Nullable},
                                 {"DZSK_FZGP_TXT", Text, 40, Nullable},
                                 {"DZSK_AKT", SmallInt, 0, Nullable},
                                 {"DZSK_USR", Text, 20, Nullable},
                             },
                             {{"1", "DZSK_SIF", true, true}}));
    // DPSK_SIF matches DZSK_SIF in type and width but is not unique here, so many rows can belong
    // to one DZSK row. DPSK_POZ is outside the index and nullable, so a reader that needs the rows
    // in order must sort them itself. Position, DPSK_VPR and account may be NULL here, although
    // the matching columns of a voucher line are required.
    list.push_back(makeTable("TABLE157", "DPSK", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DPSK_SIF", Text, 20, Required},
                                 {"DPSK_POZ", Integer, 6, Nullable},
                                 {"DPSK_VPR", SmallInt, 0, Nullable},
                                 {"DPSK_KON", Text, 8, Nullable},
                                 {"DPSK_ANS", Text, 10, Nullable},
                                 {"DPSK_NKON", Text, 120, Nullable},
                                 {"DPSK_TXT", Text, 40, Nullable},
                                 {"DPSK_SIZN", SmallInt, 0, Nullable},
                                 {"DPSK_TIZN", SmallInt, 0, Nullable},
                                 {"DPSK_KIZN", Single, 0, Nullable},
                                 {"DPSK_USR", Text, 20, Nullable},
                             },
                             {{"1", "DPSK_SIF", false, false}}));
    // Keyed by (number, line): the line is required, as every key column.
    list.push_back(makeTable("TABLE119", "DPBL", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DPBL_RBR", Integer, 0, Required},
                                 {"DPBL_NAZ", Text, 40, Nullable},
                                 {"DPBL_POZ", Integer, 0, Required},
                                 {"DPBL_RAC", Text, 250, Nullable},
                                 {"DPBL_IPOZ", Text, 6, Nullable},
                                 {"DPBL_IRAC", Text, 250, Nullable},
                                 {"DPBL_ITXT", Text, 250, Nullable},
                                 {"DPBL_IREU", Text, 250, Nullable},
                                 {"DPBL_ITEU", Text, 250, Nullable},
                                 {"DPBL_BOLD", SmallInt, 0, Nullable},
                                 {"DPBL_AKT", SmallInt, 0, Nullable},
                                 {"DPBL_USR", Text, 20, Nullable},
                             },
                             {{"1", "DPBL_RBR+DPBL_POZ", true, true}}));

    // Four amounts after the five common columns make nine; the two templates below have two
    // amounts and so seven columns.
    list.push_back(statementTemplate("TABLE113", "TGFI", "SeedGfiPodTemplate",
                                     {"_BSPG", "_NSPG", "_BSTG", "_NSTG"}));
    list.push_back(
        statementTemplate("TABLE143", "TBMP", "SeedBalanceSheetTemplate", {"_IPG", "_ITG"}));
    list.push_back(
        statementTemplate("TABLE146", "TRDG", "SeedProfitAndLossTemplate", {"_IPG", "_ITG"}));

    // The digital registry may live in a database of its own, which must get its table even
    // while the company's existence check is off. Its index carries the year as every
    // per-year index, so two years' registries can stand in one database.
    list.push_back(makeTable("TABLE205", "DREG",
                             {.nameRule = TableNameRule::PerYear,
                              .gate = TableGate::DigitalRegistry,
                              .creation = TableCreation::WithMessage},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DREG_TIP", Text, 20, Nullable},
                                 {"DREG_ID", Text, 50, Nullable},
                                 {"DREG_ORDER", Integer, 0, Nullable},
                                 {"DREG_FILE", Text, 255, Nullable},
                                 {"DREG_DATALEN", Integer, 0, Nullable},
                                 {"DREG_DATABINARY", Binary, 0, Nullable},
                                 {"DREG_TIMESTAMP", Text, 20, Nullable},
                             },
                             {{"1", "DREG_TIP+DREG_ID+DREG_ORDER", false, false}}));
    return list;
}

} // namespace zorvu::schema
