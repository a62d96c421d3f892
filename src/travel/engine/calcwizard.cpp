#include "calcwizard.h"

#include "orderamounts.h"
#include "perdiem.h"

namespace zorvu::travel {

using namespace Qt::Literals::StringLiterals;
using core::Decimal;
using core::Money;

namespace {

// Steps shared by both recounts once the three hours are known.
WizardPreview countParts(const Hours &total, const Hours &foreign, int ScfgPnosttuzino)
{
    WizardPreview p;
    p.suk_brs = total;
    p.ino_brs = foreign;
    p.tuz_brs = total - foreign;
    p.suk_brd = PerDiemDayRule(total).perDiems;
    if (foreign.isZero()) {
        p.tuz_brd = p.suk_brd;
        return p;
    }
    const PerDiemDay foreignDay = PerDiemDayRule(foreign);
    const PerDiemDay domesticDay = PerDiemDayRule(p.tuz_brs);
    p.ino_brd = foreignDay.perDiems;
    p.tuz_brd = domesticDay.perDiems;
    if (ScfgPnosttuzino == 1) {
        // Both carries are under eight hours, so the pooled rest counts as one short day.
        const Decimal extra = PerDiemDayRule(foreignDay.carry + domesticDay.carry).perDiems;
        if (foreignDay.carry >= domesticDay.carry)
            p.ino_brd = p.ino_brd + extra;
        else
            p.tuz_brd = p.tuz_brd + extra;
    }
    return p;
}

} // namespace

WizardPreview CountTripHours(const WizardTrip &trip, const Hours &foreignHoursShown,
                             int ScfgPnosttuzino)
{
    const Hours total = PerDiemBlockHours(trip.tuz_dod, trip.tuz_vod, trip.tuz_ddo, trip.tuz_vdo);
    return countParts(total, foreignHoursShown, ScfgPnosttuzino);
}

WizardPreview CountForeignHours(const WizardTrip &trip, const Hours &tripHoursShown,
                                int ScfgPnosttuzino)
{
    const Hours foreign = PerDiemBlockHours(trip.ino_dod, trip.ino_vod, trip.ino_ddo, trip.ino_vdo);
    WizardPreview p = countParts(tripHoursShown, foreign, ScfgPnosttuzino);
    p.tuz_brd = p.suk_brd - p.ino_brd;
    return p;
}

std::vector<PerDiemBlockFill> WizardBlocks(const WizardTrip &trip, const QString &DcfgVal)
{
    const Decimal one = Decimal::fromInt(1);
    if (!trip.ino) {
        return {{u"HR"_s, trip.tuz_dod, trip.tuz_vod, trip.tuz_ddo, trip.tuz_vdo, DcfgVal,
                 trip.tuz_vdn, one}};
    }
    return {
        {u"HR"_s, trip.tuz_dod, trip.tuz_vod, trip.ino_dod, trip.ino_vod, DcfgVal, trip.tuz_vdn,
         one},
        {u"HR"_s, trip.ino_ddo, trip.ino_vdo, trip.tuz_ddo, trip.tuz_vdo, DcfgVal, trip.tuz_vdn,
         one},
        {trip.ino_zem, trip.ino_dod, trip.ino_vod, trip.ino_ddo, trip.ino_vdo, trip.ino_val,
         trip.ino_vdn, trip.ino_tec},
    };
}

core::Result<std::vector<TransportRowFill>> WizardTransportRows(const WizardTransportInput &input)
{
    const bool priced = !input.PNAL_VCG.isZero();
    if (!input.route && !priced)
        return std::vector<TransportRowFill>();

    const core::Result<Money> amount = KmAmount(input.PNAL_VCG, input.PNAL_UDA);
    if (!amount)
        return amount.failure();
    TransportRowFill row;
    row.RA = input.PNAL_UDA;
    row.IZ = amount.value();
    if (priced) {
        row.JOPPD_OZNNPR = u"17"_s;
        row.JOPPD_OZNNIO = u"4"_s;
    }

    if (input.DcfgPnRelacija == 2) {
        row.RN = input.route ? input.route->DREL_NAZ : input.PNAL_REL;
        return std::vector{row};
    }

    const QString from = input.route ? input.route->DREL_OD : input.PNAL_MJE;
    const QString to = input.route ? input.route->DREL_DO : input.PNAL_REL;
    row.VP = input.PNAL_VPS;
    TransportRowFill there = row;
    there.RO = from;
    there.RD = to;
    TransportRowFill back = row;
    back.row = 2;
    back.RO = to;
    back.RD = from;
    return std::vector{there, back};
}

} // namespace zorvu::travel
