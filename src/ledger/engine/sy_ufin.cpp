#include "sy_ufin.h"

#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger::sy_ufin {

bool HasOpeningBalance(core::SyLibClsDataBase &db, int year)
{
    const QString lines = u"FPGP"_s + QString::number(year);
    // A new company may hold neither table yet: no statement that would fail on the server.
    if (!db.DatabaseTable_Exist(lines) || !db.DatabaseTable_Exist(u"FISP"_s))
        return false;
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    const QString sql =
        u"SELECT "_s + lines + u".AUTOID FROM "_s + lines + u" LEFT JOIN FISP ON "_s + lines +
        u".FPGP_ISP = FISP.FISP_SIF WHERE FISP.FISP_TIP = ?"_s + db.dialect().topN(1);
    if (!q.prepare(sql))
        return false;
    q.addBindValue(0);
    return q.exec() && q.next();
}

} // namespace zorvu::ledger::sy_ufin
