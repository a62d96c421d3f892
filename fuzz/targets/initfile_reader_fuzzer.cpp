// Feeds arbitrary bytes to the imports of the shipped init files (SYSTEM/INIT: chart of
// accounts, postal places, activity and product classifications), into a company file
// database; the first byte picks the file. An import reads every line it can, never more rows
// than the file has lines, and fails as a whole or not at all. Any crash, hang or sanitizer
// report is a failure.
#include "scratch.h"

#include <core/engine/identifiers.h>
#include <core/engine/sylibclsdatabase.h>
#include <schema/engine/initimports.h>

#include <QCoreApplication>
#include <QSqlQuery>

#include <array>
#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

struct InitFile
{
    const char16_t *name;
    const char16_t *table;
    bool (*import)(core::SyLibClsDataBase &);
};

const std::array<InitFile, 4> kFiles = {{
    {u"FKON.TXT", u"FKON",
     [](core::SyLibClsDataBase &db) { return schema::ImportChartOfAccounts(db, {}); }},
    {u"DPTT.TXT", u"DPTT",
     [](core::SyLibClsDataBase &db) { return schema::ImportPostalPlaces(db); }},
    {u"DZSNKD.TXT", u"DZSNKD",
     [](core::SyLibClsDataBase &db) { return schema::ImportActivityClassification(db); }},
    {u"DZSKPD.TXT", u"DZSKPD",
     [](core::SyLibClsDataBase &db) { return schema::ImportProductClassification(db); }},
}};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The database driver is a plug-in: it is found through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const InitFile &file = kFiles[data[0] % kFiles.size()];
    const fuzz::Scratch scratch;
    const QString name = QString::fromUtf16(file.name);
    if (!scratch.write(u"res/SYSTEM/INIT/"_s + name, data + 1, size - 1))
        return 0;
    qputenv("ZORVU_RESOURCES", scratch.file(u"res"_s).toUtf8());

    qsizetype lines = 0;
    for (std::size_t i = 1; i < size; ++i)
        lines += data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'));
    ++lines; // a last line without its line end

    core::SyLibClsDataBase db;
    db.DatabaseProvider = u"ACCESS"_s;
    db.DatabasePath = scratch.file(u"db"_s);
    db.DatabaseName = u"VORAK.MDB"_s;
    if (!db.Connection_Open())
        fuzz::broken();
    const bool imported = file.import(db);
    QSqlQuery count(db.Connection());
    const QString table = QString::fromUtf16(file.table);
    if (!core::isValidTableName(table) || !count.exec(u"SELECT COUNT(*) FROM "_s + table))
        fuzz::broken(); // the table is made before any line is read
    if (!count.next() ||
        (imported ? count.value(0).toLongLong() > lines : count.value(0).toLongLong() != 0))
        fuzz::broken();
    count.finish();
    db.Connection_Close();
    return 0;
}
