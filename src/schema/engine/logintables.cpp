#include "logintables.h"

#include "structureupgrade.h"
#include "tableregistry.h"

#include <core/engine/tablelinks.h>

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
    // Tables an older program made narrower are brought up to date first, whatever the
    // switch says; a failure is logged and shown, and the table stays as it was.
    upgradeCompanyTables(db);
    TableRunSettings settings = TableRunSettings::current();
    settings.ScfgChecktableexist = checkTableExist;
    TableByCode(db, u"TABLE004"_s, QString(), settings);
}

void installTableLinks()
{
    core::setTableLinks({
        .gridLayoutTable =
            [](core::SyLibClsDataBase &db) { return TableByCode(db, u"TABLE004"_s, QString()); },
    });
}

} // namespace zorvu::schema
