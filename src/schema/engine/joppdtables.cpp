/*
 * Describes the JOPPD tables, five code lists and the two tables of the form, and adds two helpers
 * for working with them. codeList and formTable fill a TableDefinition with different settings:
 * the lists get a seed hook and keep the default name rule, while the form tables are named per
 * year and have no seed. joppdTableDefinitions collects the seven in one vector.
 * joppdCodeListStatement makes the query that reads a code list in order, and
 * ScopedTableExistCheck sets two application switches for its lifetime and then puts the earlier
 * values back.
 */
#include "joppdtables.h"

#include "definitionbuilder.h"

#include "sy_table_init.h"

#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>

#include <QByteArray>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// The five code lists share one layout; only the code's type and width differ.
TableDefinition codeList(const char *code, const char *table, int codeType, int codeSize,
                         const char *seed)
{
    // Two C strings cannot be joined with +, so the table name is held as a QByteArray: for
    // JOPPDTPIZ, base + "_SIF" gives JOPPDTPIZ_SIF. The joined names are temporaries and go
    // through madeName, while literals such as "AUTOID" last as long as the program and are used
    // directly.
    const QByteArray base(table);
    TableDefinition def;
    def.code = QString::fromLatin1(code);
    def.procedure = tableProcedureName(def.code);
    def.baseName = QString::fromLatin1(table);
    // Goes together with the seed set below. The name rule is not touched, so the code lists keep
    // the default of TableDefinition instead of the per-year rule of the form tables.
    def.creation = TableCreation::SeededAfterCheck;
    // The four suffixes are the ones that addListRow in joppdseeds.cpp writes, so a column renamed
    // here must be renamed there too. The width 250 of the text likewise has its counterpart in
    // kTextWidth, which cuts the text before it is written.
    def.fields = {{"AUTOID", Integer, 0, Required},
                  {madeName(base + "_SIF"), codeType, codeSize, Required},
                  {madeName(base + "_NAZ"), Text, 250, Nullable},
                  {madeName(base + "_AKT"), SmallInt, 0, Nullable},
                  {madeName(base + "_USR"), Text, 20, Nullable}};
    // The code alone is the key of a list, which is why its column is required. Both flags are
    // set, as for the form's identifier and unlike the index of the page B lines.
    def.indexes = {{"1", madeName(base + "_SIF"), true, true}};
    // The name must be spelled exactly as in joppdSeeds. Both are plain text, so the compiler does
    // not notice when a seed is renamed in one place and not in the other.
    def.seed = seedHook(QString::fromLatin1(seed));
    return def;
}

// Common settings of the form and its page B lines; the caller supplies what differs, the fields
// and a single index. Unlike codeList it gets finished field names, so there is no prefix to join.
TableDefinition formTable(const char *code, const char *base, std::vector<FieldEntry> fields,
                          IndexEntry index)
{
    TableDefinition def;
    def.code = QString::fromLatin1(code);
    def.procedure = tableProcedureName(def.code);
    def.baseName = QString::fromLatin1(base);
    def.nameRule = TableNameRule::PerYear;
    // No seed accompanies this mode: the rows of these tables are the user's forms, not built-in
    // data.
    def.creation = TableCreation::CheckedAgain;
    def.fields = std::move(fields);
    // The braces wrap the one index in a list, because a definition can hold several.
    def.indexes = {index};
    return def;
}

} // namespace

// Builds a new vector on each call and returns it by value, so a caller may change its copy
// without affecting others. The code lists come first, then the form, then its lines. The codes
// run from TABLE851 to TABLE855 and go on with TABLE857 and TABLE858, so a table's code cannot be
// worked out from its position in the vector.
std::vector<TableDefinition> joppdTableDefinitions()
{
    std::vector<TableDefinition> list;
    // The one list with a numeric code, so the size is 0 and the seed turns the code read from the
    // resource file into an int before adding the row.
    list.push_back(codeList("TABLE851", "JOPPDTPIZ", Integer, 0, "SeedJoppdSubmitterKinds"));
    // The width 10 here and in the next list matches the left(10) in their add functions. If the
    // column is made narrower, the cut there has to follow.
    list.push_back(codeList("TABLE852", "JOPPDTSPO", Text, 10, "SeedJoppdRecipientKinds"));
    list.push_back(codeList("TABLE853", "JOPPDTPOD", Text, 10, "SeedJoppdReceiptKinds"));
    // Codes of two characters, cut with left(2) when they are seeded. JOPPDPOBR_OZNNPR in the page
    // B lines has the same width, so a code from this list fits there whole.
    list.push_back(codeList("TABLE854", "JOPPDTNPR", Text, 2, "SeedJoppdNonTaxableReceipts"));
    // Codes of one character, cut with left(1) when they are seeded; JOPPDPOBR_OZNNIO in the page
    // B lines is just as wide.
    list.push_back(codeList("TABLE855", "JOPPDTNIO", Text, 1, "SeedJoppdPaymentMethods"));

    // One form per row: identification, submitter, payment obligor, counts, page A totals.
    list.push_back(formTable("TABLE857", "JOPPDZOBR",
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"JOPPDZOBR_IDENT", Text, 10, Required},
                                 {"JOPPDZOBR_RBOBR", Text, 20, Nullable},
                                 {"JOPPDZOBR_DAT", DateField, 0, Nullable},
                                 {"JOPPDZOBR_OZNIZV", Text, 5, Nullable},
                                 {"JOPPDZOBR_VRSIZV", Text, 1, Nullable},
                                 {"JOPPDZOBR_PODIZV_OIB", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_NAZ", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_IMEOBV", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_PREOBV", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_PTT", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_MJE", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_ULC", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_KBR", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_MAIL", Text, 40, Nullable},
                                 {"JOPPDZOBR_PODIZV_OZNPOD", Text, 2, Nullable},
                                 {"JOPPDZOBR_OBVPLA", SmallInt, 0, Nullable},
                                 {"JOPPDZOBR_OBVPLA_OIB", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_NAZ", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_IMEOBV", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_PREOBV", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_PTT", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_MJE", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_ULC", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_KBR", Text, 40, Nullable},
                                 {"JOPPDZOBR_OBVPLA_MAIL", Text, 40, Nullable},
                                 {"JOPPDZOBR_BROSOBA", Text, 7, Nullable},
                                 {"JOPPDZOBR_BRREDAKA", Text, 10, Nullable},
                                 {"JOPPDZOBR_PORPRI_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P11", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P12", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P2", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P3", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P4", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P5", Currency, 0, Nullable},
                                 {"JOPPDZOBR_PORPRI_P6", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P2", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P3", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P4", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P5", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P6", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO1_P7", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO2_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO2_P2", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO2_P3", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO2_P4", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO2_P5", Currency, 0, Nullable},
                                 {"JOPPDZOBR_MIO2_P6", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P2", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P3", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P4", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P5", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P6", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P7", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P8", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P9", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P10", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P11", Currency, 0, Nullable},
                                 {"JOPPDZOBR_ZO_P12", Currency, 0, Nullable},
                                 {"JOPPDZOBR_DZ_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_DZ_P2", Currency, 0, Nullable},
                                 {"JOPPDZOBR_DZ_P3", Currency, 0, Nullable},
                                 {"JOPPDZOBR_DZ_P4", Currency, 0, Nullable},
                                 {"JOPPDZOBR_NP_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_NKMIO2_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_IX_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_X_P1", Currency, 0, Nullable},
                                 {"JOPPDZOBR_X_P2", Currency, 0, Nullable},
                                 {"JOPPDZOBR_NAP", Text, 80, Nullable},
                                 {"JOPPDZOBR_STA", SmallInt, 0, Nullable},
                                 {"JOPPDZOBR_USR", Text, 20, Nullable},
                             },
                             {"1", "JOPPDZOBR_IDENT", true, true}));

    // Page B lines under their form's identifier; one line number may occur twice.
    list.push_back(formTable("TABLE858", "JOPPDPOBR",
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"JOPPDPOBR_IDENT", Text, 10, Required},
                                 {"JOPPDPOBR_POZ", Single, 0, Nullable},
                                 {"JOPPDPOBR_OPCPRE", Text, 5, Nullable},
                                 {"JOPPDPOBR_OPCRAD", Text, 5, Nullable},
                                 {"JOPPDPOBR_SIFDJE", Integer, 0, Nullable},
                                 {"JOPPDPOBR_OIBDJE", Text, 11, Nullable},
                                 {"JOPPDPOBR_NAZDJE", Text, 80, Nullable},
                                 {"JOPPDPOBR_OZNSPO", Text, 4, Nullable},
                                 {"JOPPDPOBR_OZNPOD", Text, 4, Nullable},
                                 {"JOPPDPOBR_OZNP71", Text, 1, Nullable},
                                 {"JOPPDPOBR_OZNP72", Text, 1, Nullable},
                                 {"JOPPDPOBR_OZNP8", Text, 1, Nullable},
                                 {"JOPPDPOBR_OZNP9", Text, 1, Nullable},
                                 {"JOPPDPOBR_SATIRADA", Single, 0, Nullable},
                                 {"JOPPDPOBR_NOSATIRADA", Single, 0, Nullable},
                                 {"JOPPDPOBR_RAZRADOD", DateField, 0, Nullable},
                                 {"JOPPDPOBR_RAZRADDO", DateField, 0, Nullable},
                                 {"JOPPDPOBR_PRIMITAK", Currency, 0, Nullable},
                                 {"JOPPDPOBR_OSNOBRDOP", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP121", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP122", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP123", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP124", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP125", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP126", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP127", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP128", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOPP129", Currency, 0, Nullable},
                                 {"JOPPDPOBR_IZDATAK", Currency, 0, Nullable},
                                 {"JOPPDPOBR_IZDATAKUDMIO", Currency, 0, Nullable},
                                 {"JOPPDPOBR_DOHODAK", Currency, 0, Nullable},
                                 {"JOPPDPOBR_ODBITAK", Currency, 0, Nullable},
                                 {"JOPPDPOBR_POROSN", Currency, 0, Nullable},
                                 {"JOPPDPOBR_POREZ", Currency, 0, Nullable},
                                 {"JOPPDPOBR_PRIREZ", Currency, 0, Nullable},
                                 {"JOPPDPOBR_OZNNPR", Text, 2, Nullable},
                                 {"JOPPDPOBR_IZNNPR", Currency, 0, Nullable},
                                 {"JOPPDPOBR_OZNNIO", Text, 1, Nullable},
                                 {"JOPPDPOBR_IZNISP", Currency, 0, Nullable},
                                 {"JOPPDPOBR_PLACA", Currency, 0, Nullable},
                                 {"JOPPDPOBR_STA", SmallInt, 0, Nullable},
                                 {"JOPPDPOBR_USR", Text, 20, Nullable},
                             },
                             {"1", "JOPPDPOBR_IDENT+JOPPDPOBR_POZ", false, false}));
    return list;
}

// Returns the text of the query and does not run it. The table name goes in as it stands and also
// forms the sort column, so it must be the bare name of a table that has a column of that name
// with _SIF, such as JOPPDTSPO.
QString joppdCodeListStatement(const core::SqlDialect &dialect, const QString &table)
{
    // Sorts by the first four characters of the code; the dialect writes the substring call, since
    // its form depends on the database. Rows that agree in those four characters follow their
    // AUTOID: codes 12345 and 12340 both sort as 1234, so the one with the lower AUTOID comes
    // first.
    return u"SELECT * FROM "_s + table + u" ORDER BY "_s + dialect.substr(table + u"_SIF"_s, 1, 4) +
           u", AUTOID"_s;
}

// Switches the check on for as long as the object lives. It has to be a named local variable,
// because an unnamed temporary would be destroyed at the end of its statement and the old values
// would be back at once.
ScopedTableExistCheck::ScopedTableExistCheck()
{
    // Without the application services there are no settings to change, and core::app() is not
    // called. The object then does nothing, in the destructor as well.
    if (!core::AppServices::exists())
        return;
    auto &app = core::app();
    // Tells the destructor that the two saved values below were really taken and may be written
    // back.
    m_active = true;
    // Both values are read before either is overwritten; saving after the assignments below would
    // store 1 and lose the earlier state.
    m_option = app.options.OptTableExist;
    m_setting = app.settings.ScfgChecktableexist;
    // The option and the setting are separate values and are set as a pair, so code that reads
    // either of them sees the check switched on.
    app.options.OptTableExist = 1;
    app.settings.ScfgChecktableexist = 1;
}

// Runs on every way out of the scope, an early return or a caught exception included, so the
// caller need not restore anything. Nested objects work too: the inner one saves 1 and puts back
// 1, then the outer one puts back the original value.
ScopedTableExistCheck::~ScopedTableExistCheck()
{
    // The services are asked for again because they may have been shut down while the object
    // lived; there is then nothing left to write to.
    if (!m_active || !core::AppServices::exists())
        return;
    auto &app = core::app();
    // Puts back the values found at the start, so a change made to either of them during the
    // object's lifetime is lost.
    app.options.OptTableExist = m_option;
    app.settings.ScfgChecktableexist = m_setting;
}

} // namespace zorvu::schema
