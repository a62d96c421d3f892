/*
 * Opens one year's user-action log, narrowed to a single module, into the caller's recordset, and
 * cuts a log description into fixed-length pieces for its tip.
 */
#include "systemlog.h"

#include <core/engine/identifiers.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

core::Result<bool> openSystemLog(core::Recordset &list, core::SyLibClsDataBase &db, int year,
                                 const QString &module)
{
    const QString table = core::perYearTableName(u"SYSL"_s, year);
    // An empty name ends the call here, before a SELECT without a table reaches the database; the
    // year that caused it goes into the detail.
    if (table.isEmpty())
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             u"no user-action log for year "_s + QString::number(year)};
    if (!list.open(db,
                   u"SELECT * FROM "_s + table +
                       u" WHERE SYSL_MODUL = ? ORDER BY SYSL_MODUL,SYSL_SUSR,SYSL_DATUM"_s,
                   {core::boundKey(module, 20)}, core::LockType::ReadOnly, core::Fetch::AsNeeded))
        return core::recordsetFailure(list.lastError(), u"Otvaranje baze podataka nije uspjelo!"_s);
    return true;
}

QString systemLogTip(const QString &description)
{
    QString tip;
    // A text of 250 characters gives pieces of 100, 100 and 50, since mid() stops at the end of
    // the text.
    for (qsizetype at = 0; at < description.size(); at += 100)
        tip += description.mid(at, 100) + u'\n';
    return tip;
}

} // namespace zorvu::admin
