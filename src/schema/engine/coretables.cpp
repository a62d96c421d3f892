/*
 * Describes ten basic tables of a company database, from users, grants and settings to the action
 * history, certificates and per-year records. coreTableDefinitions() fills a list through
 * fixedTable(), or through perYearTable() for tables that also need a first row. The definitions
 * are plain data, except that a per-year table carries a hook made by firstRow(), which is run
 * later against a given database and table name. Only that hook needs an open company, which it
 * reads through the application services; building the list does not. Fields with secret content
 * are named on a definition straight after it is added, through list.back(), so nothing may be
 * pushed in between.
 */
#include "coretables.h"

#include "definitionbuilder.h"

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// Turns literals and lists into a TableDefinition. It sets only what its parameters cover; the
// name rule, the arguments, the seed and the secret fields keep the defaults of TableDefinition,
// and callers that need others set them on the result, as perYearTable() and the SYSL entry do.
TableDefinition fixedTable(const char *code, const char *base, TableGate gate,
                           TableCreation creation, std::vector<FieldEntry> fields,
                           std::vector<IndexEntry> indexes)
{
    TableDefinition def;
    def.code = QString::fromLatin1(code);
    // Derived from the code set just above, so the two lines must stay in this order; with an
    // empty code the procedure's name would not belong to the table.
    def.procedure = tableProcedureName(def.code);
    def.baseName = QString::fromLatin1(base);
    def.gate = gate;
    def.creation = creation;
    // The vectors came in by value and are not read again here, so they are moved and their
    // entries are not copied.
    def.fields = std::move(fields);
    def.indexes = std::move(indexes);
    return def;
}

// The first row of a per-year table just created: values of the open company at this
// moment, bound.
SeedHook firstRow(const char *columnsText,
                  std::function<QStringList(const core::SyLibClsCompany &)> values)
{
    // The text is turned into a QString before the lambda is made, so the hook owns its column
    // list and does not depend on the caller's pointer when it runs later.
    const QString columns = QString::fromLatin1(columnsText);
    // Both captures are copies, because the hook is stored in the definition and runs after
    // firstRow() has returned. The third parameter is not used, so it has no name. An empty result
    // means the row was written; a TableError means it was not.
    return [columns, values](core::SyLibClsDataBase &db, const QString &table,
                             const QString &) -> std::optional<TableError> {
        // The order of the two tests matters: app() is asked for the company only once the
        // services are known to exist. The check is made when the hook runs and not when the
        // definitions are built, so the list can be made with no company open. The message says
        // that the company is not open.
        if (!core::AppServices::exists() || !core::app().CurrentCompany)
            return TableError{91, u"Tvrtka nije otvorena."_s, u"firstRow"_s};
        // The company is read at this moment, so the row holds the values of whichever company is
        // open when the table is seeded. The order of the list is the order of the columns.
        const QStringList row = values(*core::app().CurrentCompany);
        core::SqlStatement q(db);
        // One placeholder is made per value, not per column, so the callback must return as many
        // values as the column text names. For FGOD two values give INSERT INTO table
        // (FGOD_GODROD, FGOD_GODRDO) VALUES (?, ?). The table and the columns are joined into the
        // text because SQL can bind values but not identifiers.
        q.prepare(u"INSERT INTO "_s + table + u" ("_s + columns + u") VALUES ("_s +
                  QStringList(row.size(), u"?"_s).join(u", "_s) + u')');
        // Values are bound by position, the first to the first question mark, so this loop must
        // keep the order of the row. It comes after prepare(), which sets up the placeholders
        // being filled.
        for (const auto &value : row)
            q.addBindValue(core::boundKey(value, int(value.size()))); // no trailing blanks
        if (!q.exec()) {
            bool ok = false;
            // The driver gives its error code as text, and toInt() returns 0 when that text is not
            // a whole number, so ok is needed to tell the two cases apart. A code "1234" is
            // reported as 1234; an empty code or one with letters is reported as -1.
            const int number = q.lastError().nativeErrorCode().toInt(&ok);
            // The last member says which step failed, with the command and the table but without
            // the bound values; the driver's own text goes in the middle one.
            return TableError{ok ? number : -1, q.lastError().text(), u"INSERT INTO "_s + table};
        }
        return std::nullopt;
    };
}

// Builds on fixedTable() and then sets the three things that make a table a seeded per-year one.
// Gate and creation mode are fixed here and are not parameters, so a per-year table that needs
// others is built from fixedTable() directly, as SYSL is.
TableDefinition perYearTable(const char *code, const char *base, std::vector<FieldEntry> fields,
                             std::vector<IndexEntry> indexes, SeedHook seed)
{
    // SeededAfterCheck belongs with the seed set further down: the mode says that a first row is
    // wanted, and the hook supplies it.
    TableDefinition def =
        fixedTable(code, base, TableGate::CheckTableExist, TableCreation::SeededAfterCheck,
                   std::move(fields), std::move(indexes));
    // Set after fixedTable() has returned, because that function leaves the name rule at its
    // default. The base name is then only part of the answer to what the table is called, which is
    // why the hook takes the table's name as a parameter and does not build it from the base.
    def.nameRule = TableNameRule::PerYear;
    // This applies to PDVN and FGOD, the two tables built here. SYSL is per year as well but keeps
    // the default arguments, so the name rule alone does not decide them.
    def.arguments = TableArguments::NameAndForce;
    // The hook is moved in together with its captured column list and callback, so the definition
    // owns all that the seeding needs.
    def.seed = std::move(seed);
    return def;
}

// The four certificate blocks share their fourteen fields; only the subject name's width
// differs.
std::vector<FieldEntry> certificateFields()
{
    // The order counts, because the width of the subject name is chosen by position: the first two
    // prefixes get 240 and the last two 80. The secret fields in coreTableDefinitions() spell the
    // same four prefixes again in another order, so a prefix added here has to be added there too,
    // or its password and key container fields will not be marked secret.
    static const char *const prefixes[] = {"CERT_FPC", "CERT_FPC20", "CERT_APL", "CERT_FINA"};
    // One line of the shared block: the ending of the field's name, its type and its size. The
    // names are made by putting each prefix in front of each suffix.
    struct Suffix
    {
        // Starts with an underscore, which is the separator after the prefix: "CERT_APL" and
        // "_STORE" give CERT_APL_STORE.
        const char *suffix;
        int type;
        // Holds a length for text and memo fields and 0 for the other types. The 0 at _SUBJECTNAME
        // is the one exception: it is a text field whose real width is put in when the fields are
        // built.
        int size;
    };
    // The order of these lines is the order of the fields inside each certificate's block, and
    // both loops below walk it the same way. A new line here gives four new fields, one per
    // prefix.
    static const Suffix block[] = {
        {"_STORE", SmallInt, 0},
        {"_FILENAME", Text, 240},
        {"_FILEKEY", Text, 80},
        {"_SUBJECT", Text, 80},
        {"_SUBJECTNAME", Text, 0}, // 240 or 80, below
        {"_SUBJECTNAME_OIB", Text, 11},
        {"_ISSUER", Text, 80},
        {"_ISSUERNAME", Text, 80},
        {"_VALIDTODATE", DateField, 0},
        {"_HASPRIVATEKEY", SmallInt, 0},
        {"_PRIVATEKEY_CONTAINERNAME", Text, 80},
        {"_PRIVATEKEY_UNIQUECONTAINERNAME", Memo, 800},
        {"_X509CERTIFICATE", Memo, 800},
        {"_SERIALNUMBER", Text, 80},
    };
    // The list is static because the entries keep bare pointers to the characters. The entries
    // travel on in the TableDefinition after this function has returned, and with a local list
    // they would point at freed memory.
    static std::vector<QByteArray> names; // the field entries point into these
    // Filled on the first call only, with 4 x 14 = 56 names; later calls use the same ones. The
    // whole list is complete before the first pointer is taken below, and nothing is added or
    // changed afterwards, so the pointers handed out earlier stay good.
    if (names.empty())
        for (const char *prefix : prefixes)
            for (const auto &s : block)
                names.push_back(QByteArray(prefix) + s.suffix);
    // AUTOID stands outside the shared block. It is the only required field of this table and the
    // one its index is on.
    std::vector<FieldEntry> fields = {{"AUTOID", Integer, 0, Required}};
    // Runs through the names side by side with the two loops, without being reset for a new block.
    // It is right only while these loops nest as the filling loops do, prefix outside and suffix
    // inside, so block b starts at b * 14.
    std::size_t n = 0;
    for (int b = 0; b < 4; ++b)
        for (const auto &s : block) {
            // A copy, because the block is constant and shared by all four prefixes, while the
            // width may differ from one to the next.
            int size = s.size;
            // The suffix is wrapped in a QByteArray so that the text is compared; two plain char
            // pointers would be compared by address. The whole suffix has to match, so
            // _SUBJECTNAME_OIB is not caught and keeps its 11 characters.
            if (QByteArray(s.suffix) == "_SUBJECTNAME")
                size = b < 2 ? 240 : 80;
            // For example, with b = 2 and the fifth suffix, n is 2 * 14 + 4 = 32, the name is
            // CERT_APL_SUBJECTNAME and the size is 80. With b = 0, n is 4, the name is
            // CERT_FPC_SUBJECTNAME and the size is 240. The counter must move on by one for every
            // field, whether or not its width was replaced.
            fields.push_back({names[n++].constData(), s.type, size, Nullable});
        }
    // These two belong to the row as a whole and not to one certificate, so they follow the
    // blocks. With them the list has 1 + 56 + 2 = 59 fields.
    fields.push_back({"CERT_AKT", SmallInt, 0, Nullable});
    fields.push_back({"CERT_USR", Text, 20, Nullable});
    return fields;
}

} // namespace

// Builds the list anew on each call. The tables stand in order of subject and not of code:
// TABLE012 comes before TABLE004, so a table is to be found by its code and not by its place. Only
// SUSR has a key; the indexes of the other nine have both flags false, so their definitions do not
// refuse a repeated value, which SCFG relies on.
std::vector<TableDefinition> coreTableDefinitions()
{
    std::vector<TableDefinition> list;

    // Users of the company database; the login is the key.
    list.push_back(fixedTable("TABLE001", "SUSR", TableGate::Ungated, TableCreation::Plain,
                              {{"SUSR_LOG", Text, 20, Required},
                               {"SUSR_PAS", Text, 100, Nullable}, // a salted hash, 90 characters
                               {"SUSR_NAZ", Text, 40, Nullable},
                               {"SUSR_OIB", Text, 11, Nullable},
                               {"SUSR_SBP", Text, 40, Nullable},
                               {"SUSR_TYP", SmallInt, 0, Nullable},
                               {"SUSR_PRR", SmallInt, 0, Nullable},
                               {"SUSR_PRW", SmallInt, 0, Nullable},
                               {"SUSR_PRD", SmallInt, 0, Nullable},
                               {"SUSR_PRT", SmallInt, 0, Nullable},
                               {"SUSR_NNC", SmallInt, 0, Nullable},
                               {"SUSR_NRK", SmallInt, 0, Nullable},
                               {"SUSR_POTPIS", Memo, 800, Nullable},
                               {"SUSR_AKT", SmallInt, 0, Nullable},
                               {"SUSR_USR", Text, 20, Nullable}},
                              {{"1", "SUSR_LOG", true, true}}));
    // Marks the password column of the SUSR definition just pushed. list.back() is whatever was
    // added last, so this line has to stay directly behind that push_back; a table inserted
    // between them would get the mark and SUSR would lose it.
    list.back().secretFields = {QStringLiteral("SUSR_PAS")};

    // One user's grants per module.
    list.push_back(fixedTable("TABLE003", "SUSRRWD", TableGate::Ungated, TableCreation::Plain,
                              {{"SUSRRWD_USR", Text, 20, Nullable},
                               {"SUSRRWD_PID", Text, 20, Nullable},
                               {"SUSRRWD_MOD", Text, 20, Nullable},
                               {"SUSRRWD_TXT", Text, 255, Nullable},
                               {"SUSRRWD_R", SmallInt, 0, Nullable},
                               {"SUSRRWD_W", SmallInt, 0, Nullable},
                               {"SUSRRWD_D", SmallInt, 0, Nullable}},
                              {{"1", "SUSRRWD_USR+SUSRRWD_MOD", false, false}}));

    // Company settings, one key and text value per row; a key may occur twice.
    list.push_back(
        fixedTable("TABLE005", "SCFG", TableGate::Ungated, TableCreation::Plain,
                   {{"SCFG_SIFRA", Text, 20, Required}, {"SCFG_VALUE", Text, 250, Required}},
                   {{"1", "SCFG_SIFRA", false, false}}));

    // The business units a user may work in.
    list.push_back(
        fixedTable("TABLE012", "SUSRJED", TableGate::Ungated, TableCreation::Plain,
                   {{"SUSRJED_USR", Text, 20, Nullable}, {"SUSRJED_JED", Text, 4, Nullable}},
                   {{"1", "SUSRJED_USR+SUSRJED_JED", false, false}}));

    // The saved grid layouts: one row per column of a layout, keyed by the list's or the
    // picker's layout key and ordered by position.
    list.push_back(fixedTable("TABLE004", "SFRM", TableGate::CheckTableExist, TableCreation::Plain,
                              {{"SFRM_SIF", Text, 20, Required},
                               {"SFRM_POZ", Single, 0, Nullable},
                               {"SFRM_CAP", Text, 125, Nullable},
                               {"SFRM_FLD", Text, 125, Nullable},
                               {"SFRM_WIDTH", Single, 0, Nullable},
                               {"SFRM_ALIGN", SmallInt, 0, Nullable},
                               {"SFRM_NFORMAT", Text, 20, Nullable},
                               {"SFRM_FCOLOR", Single, 0, Nullable},
                               {"SFRM_BCOLOR", Single, 0, Nullable}},
                              {{"1", "SFRM_SIF+SFRM_POZ", false, false}}));

    // The per-year history of user actions: who did what, when, on which record.
    {
        // Starts as an ordinary ungated, plain table and has just its name rule changed.
        // perYearTable() would not fit, because it also brings a table check, a seed and other
        // arguments, while a history starts with no rows. The index is on SYSL_MODUL and is not
        // unique, since one module writes many rows.
        TableDefinition syslog =
            fixedTable("TABLE009", "SYSL", TableGate::Ungated, TableCreation::Plain,
                       {{"SYSL_MODUL", Text, 20, Nullable},
                        {"SYSL_SUSR", Text, 20, Nullable},
                        {"SYSL_NUSR", Text, 40, Nullable},
                        {"SYSL_DATUM", Text, 20, Nullable},
                        {"SYSL_CMD", Text, 20, Nullable},
                        {"SYSL_ID", Text, 25, Nullable},
                        {"SYSL_NAPOMENA", Text, 120, Nullable},
                        {"SYSL_TXT", Memo, 800, Nullable}},
                       {{"1", "SYSL_MODUL", false, false}});
        // Without this line the history would have the default name rule and not one table per
        // year like PDVN and FGOD.
        syslog.nameRule = TableNameRule::PerYear;
        // Moved, as the local definition is not used again; the braces around this block keep its
        // name out of the rest of the function.
        list.push_back(std::move(syslog));
    }

    // The company's wide settings row.
    list.push_back(fixedTable("TABLE132", "DCFG", TableGate::CheckTableExist, TableCreation::Plain,
                              {
                                  {"DCFG_SIF", Text, 10, Required},
                                  {"DCFG_DRZ", SmallInt, 0, Nullable},
                                  {"DCFG_KOR", Integer, 0, Nullable},
                                  {"DCFG_VAL", Text, 3, Nullable},
                                  {"DCFG_PPAMP", SmallInt, 0, Nullable},
                                  {"DCFG_PPPTB", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_RAV", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_UKOM", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_UMJT", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_UDEV", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_CUKON", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_APDVK", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_STOPA", Currency, 0, Nullable},
                                  {"DCFG_PDV_PSTOPA", Currency, 0, Nullable},
                                  {"DCFG_PDV_APRAC", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_URA1", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_URA2", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_URA3", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_URA4", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_IRA1", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_IRA2", SmallInt, 0, Nullable},
                                  {"DCFG_PDV_AKPII_IRA3", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_IZRZAL", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_NEGZAL", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PROMCIJUL", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PROMCIJIZ", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_MAT_DEFJED", Text, 4, Nullable},
                                  {"DCFG_TRG_VEL_DEFJED", Text, 4, Nullable},
                                  {"DCFG_TRG_MAL_DEFJED", Text, 4, Nullable},
                                  {"DCFG_TRG_PART_ORDER", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_DART_ORDER", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_NA_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PR_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PRO_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_SER_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_MAT_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_VEL_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_MAL_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_OBR_MNUVIS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_SIZE", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ATRIB", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PAKIRANJE", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_SERBROJ", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ADDEAN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ADDKAT", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_VPN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PNP", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_DSR", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_MSR", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_AACIJ", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_VDCIJ", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_CIJPAR", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_AUUC", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_BRSIFADD_ART", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_UNAZ", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_OTPRAC", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_INTOTP", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_NABTOFIN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PROTOFIN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ISPTOFIN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PRINTLOCK", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_TRGFIN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ZIAKUA", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_LENSIFART", Integer, 0, Nullable},
                                  {"DCFG_TRG_LENSIFPAR", Integer, 0, Nullable},
                                  {"DCFG_TRG_BRSIFADD", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ART_SN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PAR_SN", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PAR_LIM", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PAR_RSUSTAV", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_BACKCOLOR_KOL", Integer, 0, Nullable},
                                  {"DCFG_TRG_BACKCOLOR_NC", Integer, 0, Nullable},
                                  {"DCFG_TRG_BACKCOLOR_CBP", Integer, 0, Nullable},
                                  {"DCFG_TRG_BACKCOLOR_CSP", Integer, 0, Nullable},
                                  {"DCFG_TRG_NDZT_1", Text, 40, Nullable},
                                  {"DCFG_TRG_NDZT_2", Text, 40, Nullable},
                                  {"DCFG_TRG_NDZT_3", Text, 40, Nullable},
                                  {"DCFG_TRG_NDZT_4", Text, 40, Nullable},
                                  {"DCFG_POS_POS", SmallInt, 0, Nullable},
                                  {"DCFG_POS_DPS", Currency, 0, Nullable},
                                  {"DCFG_POS_UPOZ", SmallInt, 0, Nullable},
                                  {"DCFG_POS_UNAZ", SmallInt, 0, Nullable},
                                  {"DCFG_POS_UKOL", SmallInt, 0, Nullable},
                                  {"DCFG_POS_UCSP", SmallInt, 0, Nullable},
                                  {"DCFG_POS_UVSP", SmallInt, 0, Nullable},
                                  {"DCFG_POS_UMSR", SmallInt, 0, Nullable},
                                  {"DCFG_POS_OMSR", SmallInt, 0, Nullable},
                                  {"DCFG_POS_AKFBL", SmallInt, 0, Nullable},
                                  {"DCFG_POS_KTFBL", Text, 8, Nullable},
                                  {"DCFG_POS_ZBAZ", SmallInt, 0, Nullable},
                                  {"DCFG_POS_ZRR1", SmallInt, 0, Nullable},
                                  {"DCFG_POS_ZOVB", SmallInt, 0, Nullable},
                                  {"DCFG_POS_ZOZB", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BLR", SmallInt, 0, Nullable},
                                  {"DCFG_POS_ZIZRN", SmallInt, 0, Nullable},
                                  {"DCFG_POS_ZBZRN", SmallInt, 0, Nullable},
                                  {"DCFG_OD_NOP", SmallInt, 0, Nullable},
                                  {"DCFG_OD_AMR", SmallInt, 0, Nullable},
                                  {"DCFG_OD_UBP", SmallInt, 0, Nullable},
                                  {"DCFG_OD_HARAC", SmallInt, 0, Nullable},
                                  {"DCFG_OD_HANZP", Text, 20, Nullable},
                                  {"DCFG_PN_RELACIJA", SmallInt, 0, Nullable},
                                  {"DCFG_PN_OBRAZAC", SmallInt, 0, Nullable},
                                  {"DCFG_PN_IRB", SmallInt, 0, Nullable},
                                  {"DCFG_FIRMA_NAZ", Text, 80, Nullable},
                                  {"DCFG_FIRMA_OPI", Text, 80, Nullable},
                                  {"DCFG_FIRMA_ULI", Text, 40, Nullable},
                                  {"DCFG_FIRMA_DRZ", Text, 40, Nullable},
                                  {"DCFG_FIRMA_PTT", Text, 40, Nullable},
                                  {"DCFG_FIRMA_MJE", Text, 40, Nullable},
                                  {"DCFG_FIRMA_TEL", Text, 40, Nullable},
                                  {"DCFG_FIRMA_FAX", Text, 40, Nullable},
                                  {"DCFG_FIRMA_BAN", Text, 40, Nullable},
                                  {"DCFG_FIRMA_RAC", Text, 40, Nullable},
                                  {"DCFG_FIRMA_BIC", Text, 40, Nullable},
                                  {"DCFG_FIRMA_IBAN", Text, 40, Nullable},
                                  {"DCFG_FIRMA_OIB", Text, 40, Nullable},
                                  {"DCFG_FIRMA_PDVID", Text, 40, Nullable},
                                  {"DCFG_FIRMA_MBR", Text, 40, Nullable},
                                  {"DCFG_FIRMA_MAIL", Text, 40, Nullable},
                                  {"DCFG_FIRMA_WEB", Text, 40, Nullable},
                                  {"DCFG_FIRMA_SDJ", Text, 40, Nullable},
                                  {"DCFG_FIRMA_NDJ", Text, 40, Nullable},
                                  {"DCFG_FIRMA_SPU", Text, 40, Nullable},
                                  {"DCFG_FIRMA_NPU", Text, 40, Nullable},
                                  {"DCFG_FIRMA_SIPU", Text, 40, Nullable},
                                  {"DCFG_FIRMA_NIPU", Text, 40, Nullable},
                                  {"DCFG_FIRMA_IMEOBV", Text, 40, Nullable},
                                  {"DCFG_FIRMA_PREOBV", Text, 40, Nullable},
                                  {"DCFG_FIRMA_SZUP", Text, 40, Nullable},
                                  {"DCFG_FIRMA_NZUP", Text, 40, Nullable},
                                  {"DCFG_FIRMA_SOPC", Text, 40, Nullable},
                                  {"DCFG_FIRMA_NOPC", Text, 40, Nullable},
                                  {"DCFG_FIRMA_SVLA", Text, 40, Nullable},
                                  {"DCFG_FIRMA_IDENT", Text, 1, Nullable},
                                  {"DCFG_FIRMA_OPOD", Text, 40, Nullable},
                                  {"DCFG_FIRMA_ORAC", Text, 40, Nullable},
                                  {"DCFG_FIRMA_PDV", Text, 40, Nullable},
                                  {"DCFG_FIRMA_GOD", Text, 4, Nullable},
                                  {"DCFG_FIRMA_ROD", Text, 10, Nullable},
                                  {"DCFG_FIRMA_RDO", Text, 10, Nullable},
                                  {"DCFG_FIRMA_ULC", Text, 40, Nullable},
                                  {"DCFG_FIRMA_KBR", Text, 40, Nullable},
                                  {"DCFG_RSMOBR_VROBV", Text, 2, Nullable},
                                  {"DCFG_RSMOBR_VROBR", Text, 2, Nullable},
                                  {"DCFG_OOSOBA_OIB", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_MBR", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_NAZ", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_ADR", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_IME", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_PRE", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_PTEL", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_STEL", Text, 40, Nullable},
                                  {"DCFG_OOSOBA_EMAIL", Text, 40, Nullable},
                                  {"DCFG_ODOPAR_RBR", Text, 7, Nullable},
                                  {"DCFG_TRG_A01", Text, 20, Nullable},
                                  {"DCFG_TRG_A02", Text, 20, Nullable},
                                  {"DCFG_TRG_A03", Text, 20, Nullable},
                                  {"DCFG_TRG_A04", Text, 20, Nullable},
                                  {"DCFG_TRG_A05", Text, 20, Nullable},
                                  {"DCFG_TRG_A06", Text, 20, Nullable},
                                  {"DCFG_TRG_A07", Text, 20, Nullable},
                                  {"DCFG_TRG_A08", Text, 20, Nullable},
                                  {"DCFG_FIN_POKSR", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_CURAC", SmallInt, 0, Nullable},
                                  {"DCFG_SER_JED", Text, 4, Nullable},
                                  {"DCFG_SER_PAU", Currency, 0, Nullable},
                                  {"DCFG_SER_VNS", Currency, 0, Nullable},
                                  {"DCFG_PDV_RACFINPDV", SmallInt, 0, Nullable},
                                  {"DCFG_OIB", SmallInt, 0, Nullable},
                                  {"DCFG_VER", Text, 20, Nullable},
                                  {"DCFG_TRG_ADDVPS", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_VIM", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_VCSP", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_BRDECMJE", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_NAPLATARAC", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_KUR_P05", Text, 80, Nullable},
                                  {"DCFG_FIN_KUR_P10", Text, 80, Nullable},
                                  {"DCFG_FIN_KUR_P13", Text, 80, Nullable},
                                  {"DCFG_FIN_KUR_P22", Text, 80, Nullable},
                                  {"DCFG_FIN_KUR_P23", Text, 80, Nullable},
                                  {"DCFG_FIN_KUR_P25", Text, 80, Nullable},
                                  {"DCFG_FIN_KIR_P05", Text, 80, Nullable},
                                  {"DCFG_FIN_KIR_P10", Text, 80, Nullable},
                                  {"DCFG_FIN_KIR_P13", Text, 80, Nullable},
                                  {"DCFG_FIN_KIR_P22", Text, 80, Nullable},
                                  {"DCFG_FIN_KIR_P23", Text, 80, Nullable},
                                  {"DCFG_FIN_KIR_P25", Text, 80, Nullable},
                                  {"DCFG_FIN_FOST_SORT", SmallInt, 0, Nullable},
                                  {"DCFG_OD_ERV", SmallInt, 0, Nullable},
                                  {"DCFG_KPI_UKON", SmallInt, 0, Nullable},
                                  {"DCFG_KPI_KPID", SmallInt, 0, Nullable},
                                  {"DCFG_KPI_BRBI", SmallInt, 0, Nullable},
                                  {"DCFG_KPI_UNO", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_ZUIAUPI", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_UPGR", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_UPPG", SmallInt, 0, Nullable},
                                  {"DCFG_POS_IIVNR", SmallInt, 0, Nullable},
                                  {"DCFG_POS_IRRSART", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_TIPSIFART", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BT1", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BT1CAP", Text, 20, Nullable},
                                  {"DCFG_POS_BT2", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BT2CAP", Text, 20, Nullable},
                                  {"DCFG_POS_BT3", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BT3CAP", Text, 20, Nullable},
                                  {"DCFG_POS_BT4", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BT4CAP", Text, 20, Nullable},
                                  {"DCFG_POS_ZBNIR", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BTFONTNAME", Text, 20, Nullable},
                                  {"DCFG_POS_BTFONTSIZE", Integer, 0, Nullable},
                                  {"DCFG_POS_BTFONTBOLD", SmallInt, 0, Nullable},
                                  {"DCFG_POS_BTSHOWPRICE", SmallInt, 0, Nullable},
                                  {"DCFG_POS_OPNNZD", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_PAR_OIB", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_MNI_ISP", Text, 3, Nullable},
                                  {"DCFG_FIN_MNI_DOB", Text, 8, Nullable},
                                  {"DCFG_FIN_MNI_KUP", Text, 8, Nullable},
                                  {"DCFG_FIN_MNI_ZRN", Text, 8, Nullable},
                                  {"DCFG_TRG_KOMISIJA", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_TIPSIFPAR", SmallInt, 0, Nullable},
                                  {"DCFG_OD_NIRSNLP", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_UPICTURE", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_USSR", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_KOMADI", SmallInt, 0, Nullable},
                                  {"DCFG_OD_PRIURSM", SmallInt, 0, Nullable},
                                  {"DCFG_TRG_APRINT", SmallInt, 0, Nullable},
                                  {"DCFG_NZP_IBAN", SmallInt, 0, Nullable},
                                  {"DCFG_FIN_UKAL", SmallInt, 0, Nullable},
                                  {"DCFG_FIS_FIS", SmallInt, 0, Nullable},
                                  {"DCFG_FIS_CIS_PURL", Text, 160, Nullable},
                                  {"DCFG_FIS_CIS_MANUAL", SmallInt, 0, Nullable},
                                  {"DCFG_FIS_FIS20", SmallInt, 0, Nullable},
                                  {"DCFG_FIS_CIS20_PURL", Text, 160, Nullable},
                                  {"DCFG_POSLSUB_IND", SmallInt, 0, Nullable},
                                  {"DCFG_POSLSUB_OIB", Text, 40, Nullable},
                                  {"DCFG_POSLSUB_NAZ", Text, 40, Nullable},
                                  {"DCFG_POSLSUB_IME", Text, 40, Nullable},
                                  {"DCFG_POSLSUB_PRE", Text, 40, Nullable},
                                  {"DCFG_PORZAST_IND", SmallInt, 0, Nullable},
                                  {"DCFG_PORZAST_OIB", Text, 40, Nullable},
                                  {"DCFG_PORZAST_NAZ", Text, 40, Nullable},
                                  {"DCFG_PORZAST_IME", Text, 40, Nullable},
                                  {"DCFG_PORZAST_PRE", Text, 40, Nullable},
                                  {"DCFG_PORZAST_PTT", Text, 40, Nullable},
                                  {"DCFG_PORZAST_MJE", Text, 40, Nullable},
                                  {"DCFG_PORZAST_ULC", Text, 40, Nullable},
                                  {"DCFG_PORZAST_KBR", Text, 40, Nullable},
                                  {"DCFG_TRG_KEUB", SmallInt, 0, Nullable},
                                  {"DCFG_FIRMA_SOBVL", Text, 1, Nullable},
                                  {"DCFG_FIRMA_NOBVL", Text, 20, Nullable},
                                  {"DCFG_TRG_MINSIFPAR", Text, 10, Nullable},
                                  {"DCFG_TRG_MAXSIFPAR", Text, 10, Nullable},
                              },
                              {{"1", "DCFG_SIF", false, false}}));

    // Certificates for the electronic services, one row.
    list.push_back(fixedTable("TABLE165", "CERT", TableGate::CheckTableExist,
                              TableCreation::CheckedAgain, certificateFields(),
                              {{"1", "AUTOID", false, false}}));
    // The passwords of the certificate files and the names of the key containers, which lead
    // to the private keys. The flag saying whether a key is there holds no secret.
    for (const char *prefix : {"CERT_APL", "CERT_FINA", "CERT_FPC", "CERT_FPC20"})
        for (const char *suffix :
             {"_FILEKEY", "_PRIVATEKEY_CONTAINERNAME", "_PRIVATEKEY_UNIQUECONTAINERNAME"})
            list.back().secretFields << QLatin1String(prefix) + QLatin1String(suffix);

    // VAT accounting method of a year, first row from the open company.
    list.push_back(perYearTable("TABLE214", "PDVN", {{"PDVN_ORAC", Text, 40, Nullable}},
                                {{"1", "PDVN_ORAC", false, false}},
                                firstRow("PDVN_ORAC", [](const core::SyLibClsCompany &c) {
                                    // One value for the one column named in the call. The member
                                    // is read when the hook runs, so the row takes the setting the
                                    // company has then, and a later change to the company does not
                                    // reach a row already written.
                                    return QStringList{c.CompanyOrac};
                                })));

    // First and last day of a business year, first row from the open company.
    list.push_back(
        perYearTable("TABLE219", "FGOD",
                     {{"FGOD_GODROD", Text, 10, Nullable}, {"FGOD_GODRDO", Text, 10, Nullable}},
                     {{"1", "FGOD_GODROD", false, false}},
                     firstRow("FGOD_GODROD, FGOD_GODRDO", [](const core::SyLibClsCompany &c) {
                         // The first day comes first and the last day second, as in the column
                         // text two lines up. Both columns are text of the same width, so the
                         // database would accept them the other way round without an error; the
                         // two orders have to be kept in step by hand.
                         return QStringList{c.CompanyGodROd, c.CompanyGodRDo};
                     })));

    // The definitions go out by value with the hooks and secret field names they own. The
    // certificate field names are the exception: those entries still point into the static list in
    // certificateFields().
    return list;
}

} // namespace zorvu::schema
