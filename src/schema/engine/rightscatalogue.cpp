/*
 * Keeps the rights catalogue as a compiled-in table and writes it to the database table SRWD. The
 * literals are converted once into RightsCatalogueRow values, and the rebuild deletes the table's
 * rows and inserts those values inside one transaction, sending the first failure to the error
 * log. Adding a single row goes through the same insert text and binding helper, but without a
 * transaction. The table definition hangs the rebuild on its seed callback. The field list, the
 * placeholders, the grants array and the definition must agree on the same 18 columns.
 */
#include "rightscatalogue.h"

#include "definitionbuilder.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QSqlError>
#include <QSqlQuery>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// Parent, module, text, then the read/write/delete grants of user types 0 to 4 as digits.
struct CatalogueLine
{
    // The two codes are decoded as Latin-1 and the text as UTF-8, so letters such as č belong only
    // in the text.
    const char *parent;
    const char *module;
    const char *text; // UTF-8
    // Each string needs three characters, because the conversion reads positions 0, 1 and 2
    // without checking the length.
    const char *grants[5];
};

// The rebuild inserts the rows in this sequence, which is not sorted by code: 210000 stands before
// 200401. As an example of the grants, 200303 gives user types 0 to 2 everything, type 3 only
// reading and type 4 nothing.
constexpr CatalogueLine kCatalogue[] = {
    {"100000", "100000", "Financijsko knjigovodstvo", {"111", "111", "000", "000", "000"}},
    {"110000", "110000", "Putni nalozi", {"111", "111", "000", "000", "000"}},
    {"200000", "200000", "Robno-materijalno knjigovodstvo", {"111", "111", "111", "111", "000"}},
    {"200000", "200100", "Matični podaci", {"111", "111", "100", "100", "000"}},
    {"200000", "200103", "Partneri", {"111", "111", "100", "100", "000"}},
    {"200000", "200124", "Artikli", {"111", "111", "100", "100", "000"}},
    {"200000", "200125", "Cijene", {"111", "111", "100", "100", "000"}},
    {"200000", "200201", "Nabava/Kalkulacije", {"111", "111", "100", "100", "000"}},
    {"200000", "200301", "Prodaja/Otpremnice", {"111", "111", "100", "100", "000"}},
    {"200000", "200302", "Prodaja/Računi", {"111", "111", "100", "100", "000"}},
    {"200000", "200303", "Prodaja/POS", {"111", "111", "111", "100", "000"}},
    {"200000", "200304", "Prodaja/Pomoćne isprave", {"111", "111", "111", "100", "000"}},
    {"200000", "200391", "Prodaja/Izvješća", {"111", "111", "100", "100", "000"}},
    {"200000", "200903", "Proizvodnja/Nalozi", {"111", "111", "100", "100", "000"}},
    {"200000", "210000", "Servis/Nalozi", {"111", "111", "100", "111", "000"}},
    {"200000", "200401", "Robno knjigovodstvo/Isprave", {"111", "111", "100", "100", "000"}},
    {"200000", "200902", "Robno knjigovodstvo/Prezaduživanja", {"111", "111", "100", "100", "000"}},
    {"200000", "200502", "Robno knjigovodstvo/Zapisnici", {"111", "111", "100", "100", "000"}},
    {"200000", "200909", "Robno knjigovodstvo/Inventura", {"111", "111", "100", "100", "000"}},
    {"300000", "300000", "Obračun plaća", {"111", "111", "000", "000", "000"}},
    {"310000", "310000", "Evidencija radnog vremena", {"111", "111", "000", "000", "000"}},
    {"310000", "310100", "Matični podaci", {"111", "111", "100", "100", "000"}},
    {"310000", "310200", "Evidencija radnog vremena", {"111", "111", "100", "100", "000"}},
    {"400000", "400000", "Osnovna sredstva", {"111", "111", "000", "000", "000"}},
    {"700000", "700000", "Obrtničko knjigovodstvo", {"111", "111", "000", "000", "000"}},
    {"920000", "920000", "Silos", {"111", "111", "000", "000", "111"}},
    {"920000", "920832", "Silos/Evidencija odvaga", {"111", "111", "000", "000", "111"}},
    {"920000", "920833", "Silos/Evidencija obračuna", {"111", "111", "000", "000", "000"}},
    {"930000", "930000", "Uredsko poslovanje", {"111", "111", "000", "000", "000"}},
    {"940000", "940000", "Evidencija otpada", {"111", "111", "000", "000", "000"}},
    {"940000", "940771", "Evidencija očevidnika (ONTO)", {"111", "111", "100", "100", "000"}},
    {"940000", "940772", "Evidencija pratećih listova (PL-O)", {"111", "111", "100", "100", "000"}},
    {"950000", "950000", "Serijalizacija lijekova", {"111", "111", "000", "000", "000"}},
};

// Three text columns followed by 5 x 3 grants. Values are bound by position, so a column moved
// here needs the same move in insertRow or in the grants array.
const QString kFieldList = u"SRWD_PID,SRWD_MOD,SRWD_TXT,SRWD_PR0_R,SRWD_PR0_W,SRWD_PR0_D,"
                           u"SRWD_PR1_R,SRWD_PR1_W,SRWD_PR1_D,SRWD_PR2_R,SRWD_PR2_W,SRWD_PR2_D,"
                           u"SRWD_PR3_R,SRWD_PR3_W,SRWD_PR3_D,SRWD_PR4_R,SRWD_PR4_W,SRWD_PR4_D"_s;

// The result is false in every case, so a caller can log and fail in one return statement.
bool logRightsFailure(const QSqlError &error, const QString &source)
{
    // Without application services or an error log the message is dropped, but the caller still
    // gets its false.
    if (core::AppServices::exists() && core::app().ErrorLog) {
        bool ok = false;
        // Qt hands over the native code as a string; an empty or non-numeric one is logged as -1.
        const int number = error.nativeErrorCode().toInt(&ok);
        core::app().ErrorLog->Log(ok ? number : -1, error.text(), core::programTitle(), source,
                                  u"RebuildRightsCatalogue"_s, u"sy_table_init"_s, false);
    }
    return false;
}

} // namespace

const std::vector<RightsCatalogueRow> &rightsCatalogueRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls convert nothing.
    static const std::vector<RightsCatalogueRow> rows = [] {
        std::vector<RightsCatalogueRow> list;
        for (const auto &line : kCatalogue) {
            RightsCatalogueRow row{QString::fromLatin1(line.parent),
                                   QString::fromLatin1(line.module),
                                   QString::fromUtf8(line.text),
                                   {}};
            // Flattens the digits into field order: the delete digit of type 3 lands at 3 * 3 + 2
            // = 11, the place of SRWD_PR3_D. Only '1' grants; another character counts as 0.
            for (int type = 0; type < 5; ++type)
                for (int op = 0; op < 3; ++op)
                    row.grants[std::size_t(type * 3 + op)] = line.grants[type][op] == '1' ? 1 : 0;
            list.push_back(std::move(row));
        }
        return list;
    }();
    return rows;
}

namespace {

// Initialised at program start from kFieldList, which therefore has to stay defined above it. The
// 18 question marks must equal the number of names in that list.
const QString kInsertStatement = u"INSERT INTO SRWD ("_s + kFieldList + u") values ("_s +
                                 QStringList(18, u"?"_s).join(u',') + u')';

// Binds one catalogue row to the prepared insert and runs it.
bool insertRow(QSqlQuery &q, const QString &parent, const QString &module, const QString &text,
               const std::array<int, 15> &grants, QSqlError *error)
{
    // Running the query resets the bind position, so the next call starts at the first placeholder
    // again and one prepared query can serve many rows.
    q.addBindValue(parent);
    q.addBindValue(module);
    q.addBindValue(text);
    for (int grant : grants)
        q.addBindValue(grant);
    if (q.exec())
        return true;
    // The error pointer is optional; with null the caller learns only that the insert failed.
    if (error)
        *error = q.lastError();
    return false;
}

} // namespace

bool AddRightsCatalogueRow(core::SyLibClsDataBase &db, const QString &parent, const QString &module,
                           const QString &text, const std::array<int, 15> &grants, QSqlError *error)
{
    // The statement is prepared anew on each call. A caller who needs several rows to succeed or
    // fail together has to open the transaction around the calls.
    QSqlQuery q(db.Connection());
    q.prepare(kInsertStatement);
    return insertRow(q, parent, module, text, grants, error);
}

bool RebuildRightsCatalogue(core::SyLibClsDataBase &db)
{
    QSqlDatabase &connection = db.Connection();
    // Opened before the delete, so that each early return below leaves without a commit and the
    // emptied table is never kept.
    core::TransactionGuard transaction(connection);
    if (!transaction.isActive())
        return logRightsFailure(connection.lastError(), u"BEGIN"_s);
    QSqlQuery q(connection);
    // Held in a variable because the same text is logged as the source if the delete fails.
    const QString deleteAll = db.dialect().deleteAll(u"SRWD"_s);
    if (!q.exec(deleteAll))
        return logRightsFailure(q.lastError(), deleteAll);
    // One statement for all rows; the first row that fails ends the rebuild.
    QSqlQuery insert(connection);
    // Prepared once and then executed for each of the 33 catalogue rows with new values.
    insert.prepare(kInsertStatement);
    for (const auto &row : rightsCatalogueRows()) {
        QSqlError error;
        // The module code goes into the logged source, for example "INSERT INTO SRWD 200303",
        // which shows the row that stopped the rebuild.
        if (!insertRow(insert, row.parent, row.module, row.text, row.grants, &error))
            return logRightsFailure(error, u"INSERT INTO SRWD "_s + row.module);
    }
    // The new rows count only once this succeeds, so a failing commit is reported like a failing
    // statement.
    if (!transaction.commit())
        return logRightsFailure(connection.lastError(), u"COMMIT"_s);
    return true;
}

std::vector<TableDefinition> rightsTableDefinitions()
{
    TableDefinition def;
    def.code = u"TABLE002"_s;
    // Derived from the code, which must be set first.
    def.procedure = tableProcedureName(def.code);
    def.baseName = u"SRWD"_s;
    def.gate = TableGate::Ungated;
    def.creation = TableCreation::Seeded;
    // All columns are nullable and none is generated. The names must cover those in kFieldList,
    // since the seed inserts into them by name.
    def.fields = {{"SRWD_PID", Text, 20, Nullable},      {"SRWD_MOD", Text, 20, Nullable},
                  {"SRWD_TXT", Text, 255, Nullable},     {"SRWD_PR0_R", SmallInt, 0, Nullable},
                  {"SRWD_PR0_W", SmallInt, 0, Nullable}, {"SRWD_PR0_D", SmallInt, 0, Nullable},
                  {"SRWD_PR1_R", SmallInt, 0, Nullable}, {"SRWD_PR1_W", SmallInt, 0, Nullable},
                  {"SRWD_PR1_D", SmallInt, 0, Nullable}, {"SRWD_PR2_R", SmallInt, 0, Nullable},
                  {"SRWD_PR2_W", SmallInt, 0, Nullable}, {"SRWD_PR2_D", SmallInt, 0, Nullable},
                  {"SRWD_PR3_R", SmallInt, 0, Nullable}, {"SRWD_PR3_W", SmallInt, 0, Nullable},
                  {"SRWD_PR3_D", SmallInt, 0, Nullable}, {"SRWD_PR4_R", SmallInt, 0, Nullable},
                  {"SRWD_PR4_W", SmallInt, 0, Nullable}, {"SRWD_PR4_D", SmallInt, 0, Nullable}};
    def.indexes = {{"1", "SRWD_MOD", false, false}};
    // A failed fill is the rebuild's own (logged there); the table stays and is usable.
    def.seed = [](core::SyLibClsDataBase &db, const QString &,
                  const QString &) -> std::optional<TableError> {
        // The two unnamed strings are ignored because the rebuild addresses SRWD by its fixed
        // name. Its result is dropped on purpose, and the empty optional reports no table error.
        RebuildRightsCatalogue(db);
        return std::nullopt;
    };
    return {std::move(def)};
}

} // namespace zorvu::schema
