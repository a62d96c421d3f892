#include "registerlist.h"

#include "userrights.h"

#include <core/engine/sylibclsdatabase.h>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

core::Result<bool> openRegisterList(core::Recordset &list, const QString &statement, bool atEnd)
{
    core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase();
    if (!db)
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             u"Nije otvorena baza podataka firme."_s};
    // A register's table grows year by year: the list holds every row's key and reads the
    // rows' values as the grid shows them.
    if (!list.open(*db, statement, {}, core::LockType::Optimistic,
                   atEnd ? core::Fetch::AsNeededAtEnd : core::Fetch::AsNeeded))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             list.lastError().description};
    return true;
}

} // namespace zorvu::common
