#include "logintables.h"

#include "structureupgrade.h"
#include "tablecatalogue.h"
#include "tableregistry.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tablelinks.h>

#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <vector>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;

void ensureLoginTables(core::SyLibClsDataBase &db, int checkTableExist)
{
    TableRunSettings settings = TableRunSettings::current();
    settings.ScfgChecktableexist = checkTableExist;
    static const QStringList codes = {u"TABLE001"_s, u"TABLE002"_s, u"TABLE003"_s,
                                      u"TABLE005"_s, u"TABLE012"_s, u"TABLE132"_s,
                                      u"TABLE165"_s, u"TABLE214"_s, u"TABLE219"_s};
    std::vector<TableCodeRow> rows;
    for (const auto &code : codes)
        rows.push_back({code, QString()});
    TablesByCode(db, rows, settings);
}

void ensureWorkTables(core::SyLibClsDataBase &db, int checkTableExist)
{
    // One read of the whole catalogue serves both steps, however many years the company
    // holds. Tables an older program made narrower are brought up to date first, whatever
    // the switch says; a failure is logged and shown, and the table stays as it was.
    std::vector<core::SqlDialect::CatalogueTable> catalogue;
    QSqlError error;
    const bool read = db.dialect().readCatalogue(db.Connection(), &catalogue, &error);
    if (read)
        upgradeCompanyTables(db, catalogue);
    else
        upgradeCompanyTables(db); // logs and shows why the catalogue could not be read
    TableRunSettings settings = TableRunSettings::current();
    settings.ScfgChecktableexist = checkTableExist;
    // A table the catalogue holds would only be looked up again, unless its structure is to
    // be compared with the definition.
    const TableDefinition *layouts = TableRegistry::instance().byCode(u"TABLE004"_s);
    const bool present =
        read && layouts &&
        std::any_of(catalogue.begin(), catalogue.end(),
                    [layouts](const auto &table) { return table.name == layouts->baseName; });
    if (!present || settings.OptTableStructure != 0)
        TableByCode(db, u"TABLE004"_s, QString(), settings);
    ensureOpenYearTables(db);
}

void ensureOpenYearTables(core::SyLibClsDataBase &db)
{
    // With table checking off no form makes its tables: a year left without them (a year
    // change cut off by an earlier program, a new company) gets them all now, as the year
    // change makes them. Failing that, the forms make their own for this session.
    const TableRunSettings session = TableRunSettings::current();
    const int year = session.CompanyGod;
    if (session.ScfgChecktableexist != 0 || !core::isWorkingYear(year) || yearTablesExist(db, year))
        return;
    const CatalogueWalkResult made = makeYearTables(db, year, session);
    if (made.allUsable)
        return;
    if (!core::AppServices::exists())
        return;
    core::AppServices &app = core::app();
    app.settings.ScfgChecktableexist = 1;
    if (app.ErrorLog)
        app.ErrorLog->Log(-1,
                          u"Tablice poslovne godine "_s + QString::number(year) +
                              u" nisu kreirane: "_s + made.failureDetail(),
                          core::programTitle(), QString(), u"ensureOpenYearTables"_s, u"sy_table"_s,
                          false);
    if (app.MessageService)
        app.MessageService->MsgBox(openYearTablesMissingText(year), 48, core::programTitle());
}

QString openYearTablesMissingText(int year)
{
    return u"Tablice poslovne godine "_s + QString::number(year) +
           u" ne postoje, a nije ih moguće kreirati!\r\nDok je firma otvorena, svaki obrazac "
           u"pri otvaranju kreira tablice koje koristi. Zatvorite firmu na drugim radnim "
           u"mjestima i provjerite smije li korisnik baze podataka kreirati tablice, pa ponovno "
           u"otvorite firmu da se kreiraju sve tablice godine."_s;
}

void installTableLinks()
{
    core::setTableLinks({
        .gridLayoutTable =
            [](core::SyLibClsDataBase &db) { return TableByCode(db, u"TABLE004"_s, QString()); },
        .secretColumn = [](const QString &column) -> std::optional<bool> {
            // Every defined column once, upper case: marked when any table that has it marks it.
            static const QHash<QString, bool> marks = [] {
                QHash<QString, bool> out;
                for (const TableDefinition &def : TableRegistry::instance().definitions())
                    for (const FieldEntry &f : def.fields) {
                        const QString name = QString::fromLatin1(f.name);
                        out[name.toUpper()] |= def.secretFields.contains(name, Qt::CaseInsensitive);
                    }
                return out;
            }();
            const auto found = marks.constFind(column.toUpper());
            if (found == marks.cend())
                return std::nullopt;
            return *found;
        },
    });
}

} // namespace zorvu::schema
