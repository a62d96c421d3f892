/*
 * Deletes a municipality in two steps, a check that can refuse and the delete itself. A check that
 * can't be made, because no database is open or the query fails, counts as a refusal, so a
 * doubtful row stays.
 */
#include "mp_e_topc0.h"

#include "mp_i_odtopc.h"

#include <masterdata/engine/municipalities.h>

#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

bool mp_e_topc0::deleteRefused()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return true;
    const core::Result<bool> used = municipalityInUse(*db, list().text(u"ODTOPC_SIF"_s));
    if (!used) {
        report(used.failure(), u"Stavka_Del"_s);
        return true;
    }
    if (used.value())
        core::app().MessageService->MsgBox(
            u"Brisanje općine nije dozvoljeno!\r\nOpćina postoji evidentirana u evidenciji "
            u"djelatnika!"_s,
            48, core::programTitle());
    return used.value();
}

bool mp_e_topc0::deleteCurrentRow()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    const int position = list().absolutePosition();
    const core::Status deleted =
        deleteMunicipality(*db, list().text(u"ODTOPC_SIF"_s), list().value(u"AUTOID"_s));
    if (!deleted)
        report(deleted, u"Stavka_Del"_s);
    list().requery();
    // The position was taken before the delete and is now clamped to the rows left. Deleting row 5
    // of 5 gives min(5, 4) = 4; deleting row 2 stays at 2, now the next row.
    if (list().recordCount() > 0)
        list().setAbsolutePosition(std::min(std::max(position, 1), list().recordCount()));
    return bool(deleted);
}

void mp_e_topc0::print()
{
    mp_i_odtopc::Form_Init(this);
}

} // namespace zorvu::masterdata
