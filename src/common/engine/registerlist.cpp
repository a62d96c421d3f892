#include "registerlist.h"

#include "userrights.h"

#include <core/engine/sylibclsdatabase.h>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

core::Result<bool> openRegisterList(core::Recordset &list, const QString &statement)
{
    core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase();
    if (!db)
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             u"Nije otvorena baza podataka firme."_s};
    if (!list.open(*db, statement, {}, core::LockType::Optimistic))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             list.lastError().description};
    return true;
}

} // namespace zorvu::common
