/*
 * Assembles the table definitions of the partner register as plain values: each table gets a code,
 * a base name, creation settings, a column list and one index named "1". The widest table, PART,
 * has its columns gathered by partnerFields, which leaves the part that follows a pattern to
 * appendBalances, while two registers of equal shape come from personRegister.
 * partnerTableDefinitions calls these helpers, writes the other column lists in place and returns
 * the whole list. Columns are appended one after another, so the order of the steps is the order
 * of the columns in a definition. The functions keep no state of their own; each call builds a new
 * list.
 */
#include "partnertables.h"

#include "definitionbuilder.h"

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;

namespace {

// The cached balances of the working year: opening balance, turnover and balance, each as
// debit and credit, first in the home currency, then the same six with "D" before the side
// (PART_PSDUG ... PART_SPOT, PART_PSDDUG ... PART_SDPOT).
void appendBalances(std::vector<FieldEntry> &fields)
{
    // The side changes fastest, then the stage, then the currency, so the two sides of a stage
    // stay next to each other: 2 x 3 x 2 gives twelve columns. The pass with "D" yields
    // PART_PSDDUG, PART_PSDPOT, PART_DDUG, PART_DPOT, PART_SDDUG and PART_SDPOT. Swapping the
    // loops would keep the names but change the column order.
    for (const char *currency : {"", "D"})
        for (const char *stage : {"PART_PS", "PART_", "PART_S"})
            for (const char *side : {"DUG", "POT"})
                fields.push_back(
                    {madeName(QByteArray(stage) + currency + side), Currency, 8, Nullable});
}

// Gathers the PART columns in five steps: the fixed head, the twelve balances, PART_VAL, the four
// contact blocks and the remaining columns. Each step adds to the end of the same vector, so
// moving a step moves its whole block in the definition. A new column that fits no pattern belongs
// in one of the two literal lists.
std::vector<FieldEntry> partnerFields()
{
    // AUTOID and PART_SIF are the only required columns of the table, counting those appended
    // further down. PART_SIF has to be filled because index "1" is built on it. Every other column
    // may be null, so code that reads a partner has to expect that, also for the balances and the
    // SmallInt columns.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},     {"PART_SIF", Text, 10, Required},
        {"PART_SN", Text, 20, Nullable},      {"PART_NAZ", Text, 80, Nullable},
        {"PART_OPI", Text, 80, Nullable},     {"PART_ULI", Text, 80, Nullable},
        {"PART_PTT", Text, 5, Nullable},      {"PART_MJE", Text, 40, Nullable},
        {"PART_DRZ", Text, 3, Nullable},      {"PART_NDRZ", Text, 20, Nullable},
        {"PART_SDJ", Text, 20, Nullable},     {"PART_OIB", Text, 11, Nullable},
        {"PART_PDVID", Text, 20, Nullable},   {"PART_MBR", Text, 20, Nullable},
        {"PART_SRB", Text, 40, Nullable},     {"PART_SUD", Text, 60, Nullable},
        {"PART_TEL", Text, 30, Nullable},     {"PART_FAX", Text, 30, Nullable},
        {"PART_GSM", Text, 30, Nullable},     {"PART_BAN", Text, 30, Nullable},
        {"PART_ZRN", Text, 30, Nullable},     {"PART_ZR2", Text, 30, Nullable},
        {"PART_ZR3", Text, 30, Nullable},     {"PART_KOS", Text, 30, Nullable},
        {"PART_EMA", Text, 50, Nullable},     {"PART_WWW", Text, 50, Nullable},
        {"PART_VRS", SmallInt, 0, Nullable},  {"PART_GRU", Text, 10, Nullable},
        {"PART_VRN", SmallInt, 0, Nullable},  {"PART_BUGO", Text, 255, Nullable},
        {"PART_BDAN", Integer, 0, Nullable},  {"PART_VPL", Text, 30, Nullable},
        {"PART_OPL", Text, 50, Nullable},     {"PART_RSUSTAV", SmallInt, 0, Nullable},
        {"PART_ORAB", Single, 0, Nullable},   {"PART_RGRU", SmallInt, 0, Nullable},
        {"PART_DCIJ", SmallInt, 0, Nullable}, {"PART_ISTA", Text, 1, Nullable},
        {"PART_DSTA", Date, 0, Nullable},     {"PART_NSTA", Text, 20, Nullable},
        {"PART_IRTG", SmallInt, 0, Nullable}, {"PART_DRTG", Date, 0, Nullable},
        {"PART_IKRL", Currency, 8, Nullable}, {"PART_DKRL", Date, 0, Nullable},
        {"PART_IZAT", SmallInt, 0, Nullable}, {"PART_LIN", Text, 4, Nullable},
        {"PART_LIM", Currency, 0, Nullable},
    };
    // The helper writes to the end of the vector, so it has to run exactly here for the balances
    // to stand between PART_LIM and PART_VAL.
    appendBalances(fields);
    fields.push_back({"PART_VAL", Text, 3, Nullable});
    // Contacts of the management, sales, accounting and warehouse.
    appendRepeated(fields,
                   {{"KOS", Text, 30, Nullable},
                    {"TEL", Text, 30, Nullable},
                    {"FAX", Text, 30, Nullable},
                    {"EMA", Text, 50, Nullable}},
                   {"PART_DIR", "PART_KOM", "PART_RAC", "PART_SKL"});
    // These columns follow the contact blocks, which a helper appends, so they cannot be part of
    // the literal that starts the function. They are listed apart and added in one go.
    const std::vector<FieldEntry> rest = {
        {"PART_BIC", Text, 30, Nullable},
        {"PART_IBAN", Text, 30, Nullable},
        {"PART_AZR", SmallInt, 0, Nullable},
        {"PART_NOFAK", SmallInt, 0, Nullable},
        {"PART_WEB", SmallInt, 0, Nullable},
        {"PART_WEBLOG", Text, 50, Nullable},
        {"PART_WEBPAS", Text, 20, Nullable},
        {"PART_WEBTIP", Text, 1, Nullable},
        {"PART_WEBID", Integer, 0, Nullable},
        {"PART_OPZ", SmallInt, 0, Nullable},
        {"PART_TXT", Memo, 800, Nullable},
        {"PART_RACTXT", SmallInt, 0, Nullable},
        {"PART_RACTXTSIF", Text, 10, Nullable},
        {"PART_RACDUG", SmallInt, 0, Nullable},
        {"PART_RACDUGTIP", Text, 1, Nullable},
        {"PART_RACDUGKON", Text, 10, Nullable},
        {"PART_ERACUN", SmallInt, 0, Nullable},
        {"PART_ERACUNEMAIL", Text, 255, Nullable},
        {"PART_ERACUNPJ", Text, 20, Nullable},
        {"PART_ERACUNGLN", Text, 20, Nullable},
        {"PART_ERACUNSKUR", Text, 20, Nullable},
        {"PART_ERACUNSKIR", Text, 20, Nullable},
        {"PART_OTPAD_PARSTR", SmallInt, 0, Nullable},
        {"PART_OTPAD_POOBRT", SmallInt, 0, Nullable},
        {"PART_OTPAD_NKD", Text, 10, Nullable},
        {"PART_OTPAD_OVL", Text, 30, Nullable},
        {"PART_OTPAD_KOS", Text, 30, Nullable},
        {"PART_OTPAD_KPO", Text, 30, Nullable},
        {"PART_OTPAD_OOS", Text, 30, Nullable},
        {"PART_OTPAD_VDJ", SmallInt, 0, Nullable},
        {"PART_OTPAD_EONTO_AKTIVAN", SmallInt, 0, Nullable},
        {"PART_OTPAD_BOI", Text, 20, Nullable},
        {"PART_OTPAD_DROD", Date, 0, Nullable},
        {"PART_OTPAD_OPCPRE", Text, 3, Nullable},
        {"PART_CHID_OLDSIF", Text, 10, Nullable},
        {"PART_CHID_NEWSIF", Text, 10, Nullable},
        {"PART_CHID_NIZ", Integer, 0, Nullable},
        {"PART_KUPGRA", SmallInt, 0, Nullable},
        {"PART_RACKATBROJ", SmallInt, 0, Nullable},
        {"SLOG_SEL", SmallInt, 0, Nullable},
        {"PART_AKT", SmallInt, 0, Nullable},
        {"PART_USR", Text, 20, Nullable},
        {"PART_TIMESTAMP", Text, 20, Nullable},
    };
    // Inserting at the end keeps the order of the list and leaves the earlier columns where they
    // are. The entries are copied, since the source list is const.
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// Contact persons and brokers share one layout under their own prefix.
TableDefinition personRegister(const char *code, const char *base, const char *prefix)
{
    // The prefix is expected with its underscore: "DKOS_" and "SIF" give DKOS_SIF. AUTOID takes no
    // prefix and therefore stands outside the loop below.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required},
                                      {joined(prefix, "SIF"), Text, 4, Required}};
    // The entries carry bare names; each is rebuilt with the prefixed name while type, size and
    // attributes are taken over, so "NAZ" becomes DKOS_NAZ in one register and DBRK_NAZ in the
    // other. The list type is spelled out because the compiler cannot deduce it from nested braces
    // in a range-based for.
    for (const FieldEntry &f : std::initializer_list<FieldEntry>{
             {"NAZ", Text, 40, Nullable},
             {"ULI", Text, 40, Nullable},
             {"DRZ", Text, 3, Nullable},
             {"PTT", Text, 5, Nullable},
             {"MJE", Text, 40, Nullable},
             {"TEL", Text, 40, Nullable},
             {"FAX", Text, 40, Nullable},
             {"EMA", Text, 40, Nullable},
             {"SAP", Text, 4, Nullable},
             {"AKT", SmallInt, 0, Nullable},
             {"USR", Text, 20, Nullable},
         })
        fields.push_back({joined(prefix, f.name), f.type, f.size, f.attributes});
    // This column has the same name in both registers and in PART, so it must not pass through the
    // prefixing loop.
    fields.push_back({"SLOG_SEL", SmallInt, 0, Nullable});
    // The index column is composed again from the same prefix and "SIF" as the required column
    // above; the two have to stay equal, or the index would name a column the table does not have.
    // With both flags true a code can occur once per register.
    return makeTable(code, base, {.creation = TableCreation::WithMessage}, std::move(fields),
                     {{"1", joined(prefix, "SIF"), true, true}});
}

} // namespace

// Returns eight definitions, with PART first and the rating bands last; the sequence does not
// follow the numbers in the table codes. The enumerators of TableCreation are brought into this
// scope only, which is why personRegister above has to write the qualified name.
std::vector<TableDefinition> partnerTableDefinitions()
{
    using enum TableCreation;
    std::vector<TableDefinition> list;

    // This definition is held in a variable, unlike the others, because one more member has to be
    // set after makeTable has returned.
    TableDefinition partners = makeTable("TABLE103", "PART", {.creation = CheckedAgain},
                                         partnerFields(), {{"1", "PART_SIF", true, true}});
    // The column is named by text, so the compiler cannot notice a mismatch: renaming PART_WEBPAS
    // in partnerFields means renaming it here as well.
    partners.secretFields = {QStringLiteral("PART_WEBPAS")};
    // The move has to come last, as the contents of the local variable can no longer be relied on
    // afterwards.
    list.push_back(std::move(partners));

    // Recipients: one partner may have two of one code, so the index is a plain one.
    list.push_back(makeTable(
        "TABLE131", "DAOT", {.creation = WithMessage},
        {
            {"AUTOID", Integer, 0, Required},       {"DAOT_PAR", Text, 10, Required},
            {"DAOT_SIF", Text, 10, Required},       {"DAOT_NAZ", Text, 80, Nullable},
            {"DAOT_OPI", Text, 80, Nullable},       {"DAOT_ULI", Text, 80, Nullable},
            {"DAOT_DRZ", Text, 3, Nullable},        {"DAOT_PTT", Text, 5, Nullable},
            {"DAOT_MJE", Text, 40, Nullable},       {"DAOT_TEL", Text, 30, Nullable},
            {"DAOT_FAX", Text, 30, Nullable},       {"DAOT_KOS", Text, 30, Nullable},
            {"DAOT_LIN", Integer, 0, Nullable},     {"DAOT_SZUP", Text, 40, Nullable},
            {"DAOT_NZUP", Text, 40, Nullable},      {"DAOT_SOPC", Text, 40, Nullable},
            {"DAOT_NOPC", Text, 40, Nullable},      {"DAOT_ERACUNPJ", Text, 20, Nullable},
            {"DAOT_ERACUNGLN", Text, 20, Nullable}, {"DAOT_AKT", SmallInt, 0, Nullable},
            {"DAOT_USR", Text, 20, Nullable},       {"DAOT_TIMESTAMP", Text, 20, Nullable},
        },
        {{"1", "DAOT_PAR+DAOT_SIF", false, false}}));

    // Further bank accounts of partners and (owner thirty "0") of the company itself.
    list.push_back(makeTable("TABLE167", "DZRN", {.creation = WithMessage},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DZRN_PAR", Text, 30, Required},
                                 {"DZRN_BAN", Text, 30, Nullable},
                                 {"DZRN_ZRN", Text, 30, Nullable},
                                 {"DZRN_IBAN", Text, 30, Nullable},
                                 {"DZRN_USR", Text, 20, Nullable},
                             },
                             {{"1", "DZRN_PAR", false, false}}));

    // The index on DBIL_SIF is a plain one, so several notes may carry the same DBIL_SIF, and a
    // look-up by it has to be ready for more than one row.
    list.push_back(makeTable("TABLE138", "DBIL", {.creation = WithMessage},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DBIL_SIF", Text, 40, Required},
                                 {"DBIL_DAT", Date, 0, Nullable},
                                 {"DBIL_PAR", Text, 40, Nullable},
                                 {"DBIL_NPAR", Text, 80, Nullable},
                                 {"DBIL_MTXT", Memo, 800, Nullable},
                                 {"DBIL_AKT", SmallInt, 0, Nullable},
                                 {"DBIL_USR", Text, 20, Nullable},
                             },
                             {{"1", "DBIL_SIF", false, false}}));

    // The two registers differ in code, base name and prefix only. The prefix repeats the base
    // name with an underscore and is passed separately, so both arguments have to be changed
    // together. A column added in personRegister appears in both tables.
    list.push_back(personRegister("TABLE176", "DKOS", "DKOS_"));
    list.push_back(personRegister("TABLE177", "DBRK", "DBRK_"));

    // DLIN_SIF is required and is the key of the table, so each code of up to four characters
    // stands for one row. Creation uses the same setting as PART, not that of the person
    // registers.
    list.push_back(makeTable("TABLE137", "DLIN", {.creation = CheckedAgain},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DLIN_SIF", Text, 4, Required},
                                 {"DLIN_NAZ", Text, 60, Nullable},
                                 {"DLIN_AKT", SmallInt, 0, Nullable},
                                 {"DLIN_USR", Text, 20, Nullable},
                             },
                             {{"1", "DLIN_SIF", true, true}}));

    // Rating bands of days overdue; the bounds are single precision, as written.
    list.push_back(makeTable("TABLE158", "DRTG",
                             {.creation = SeededAfterCheck, .seed = "SeedPartnerRatingBands"},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"DRTG_SIF", SmallInt, 0, Required},
                                 {"DRTG_DOD", Single, 0, Nullable},
                                 {"DRTG_DDO", Single, 0, Nullable},
                                 {"DRTG_USR", Text, 20, Nullable},
                             },
                             {{"1", "DRTG_SIF", true, true}}));
    return list;
}

} // namespace zorvu::schema
