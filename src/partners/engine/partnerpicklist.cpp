/*
 * Builds and opens the SELECT on PART behind a partner picker, from three settings copied out of
 * the running application's company settings. DcfgTrgBrsifadd decides both the column list and the
 * lock type, so the statement and the recordset's mode must change together.
 */
#include "partnerpicklist.h"

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

PartnerPickSettings PartnerPickSettings::current()
{
    PartnerPickSettings s;
    // Without application services the struct's own defaults stand: editing on, inactive partners
    // hidden, codes ordered as text.
    if (!core::AppServices::exists())
        return s;
    const core::CompanySettings &c = core::app().settings;
    s.DcfgTrgBrsifadd = c.DcfgTrgBrsifadd;
    s.ScfgPartshowneakt = c.ScfgPartshowneakt;
    s.DcfgTrgTipsifpar = c.DcfgTrgTipsifpar;
    return s;
}

namespace {

QString partnerPickStatement(const core::SyLibClsDataBase &db, const PartnerPickSettings &settings)
{
    QString sql = settings.DcfgTrgBrsifadd == 1
                      ? u"SELECT * FROM PART "_s
                      : u"SELECT PART_SIF,PART_SN,PART_NAZ,PART_ULI,PART_PTT,PART_MJE,PART_OIB,"
                        "PART_MBR,PART_ORAB,PART_BDAN,PART_TXT,PART_SDUG,PART_SPOT,PART_AKT "
                        "FROM PART "_s;
    // COALESCE turns a Null PART_AKT into 0; a bare Null <> 1 would be unknown and drop the
    // partner.
    if (settings.ScfgPartshowneakt != 1)
        sql += u"WHERE COALESCE(PART_AKT, 0) <> 1 "_s;
    sql += u"ORDER BY "_s;
    if (settings.DcfgTrgTipsifpar == 2)
        sql += db.dialect().numericOrder(u"PART_SIF"_s) + u", "_s;
    // The code closes the order in both cases, so codes of equal number, such as 7 and 007, keep a
    // fixed order.
    return sql + u"PART_SIF"_s;
}

} // namespace

std::unique_ptr<core::Recordset> OpenPartnerPickList(core::SyLibClsDataBase &db,
                                                     const PartnerPickSettings &settings)
{
    const bool editable = settings.DcfgTrgBrsifadd == 1;
    auto rs = std::make_unique<core::Recordset>();
    if (!rs->open(db, partnerPickStatement(db, settings), {},
                  editable ? core::LockType::Optimistic : core::LockType::ReadOnly,
                  core::Fetch::AsNeeded))
        return std::make_unique<core::Recordset>();
    return rs;
}

} // namespace zorvu::partners
