#include "logintables.h"

#include "tableregistry.h"

#include <core/engine/sy_log.h>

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

void installLoginTables()
{
    auto hooks = core::sy_log::setLoginHooks({});
    hooks.ensureBaseTables = ensureLoginTables;
    core::sy_log::setLoginHooks(std::move(hooks));
}

} // namespace zorvu::schema
