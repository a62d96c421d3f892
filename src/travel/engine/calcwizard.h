#pragma once

#include "hours.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::travel {

// The calculation wizard's inputs (`tdb…_work_…` without the prefix): the trip's departure and
// return, the domestic rate and, for a trip abroad (`ino`), the exit from and the entry into the
// country with the foreign country, rate, currency and exchange rate.
struct WizardTrip
{
    QDate tuz_dod;
    QTime tuz_vod;
    QDate tuz_ddo;
    QTime tuz_vdo;
    core::Money tuz_vdn;
    bool ino = false;
    QDate ino_dod;
    QTime ino_vod;
    QDate ino_ddo;
    QTime ino_vdo;
    QString ino_zem;
    core::Money ino_vdn;
    QString ino_val;
    core::Decimal ino_tec;
};

// The wizard's preview: hours and per diems of the whole trip, its domestic and its foreign
// part (`tdbn_work_suk_brs` … `tdbn_work_ino_brd`).
struct WizardPreview
{
    Hours suk_brs;
    Hours tuz_brs;
    Hours ino_brs;
    core::Decimal suk_brd;
    core::Decimal tuz_brd;
    core::Decimal ino_brd;
};

// Recount after a trip date or time changed: the trip's hours, the domestic hours as the rest
// after the foreign hours shown, per diems of each part by the day rule; with no foreign hours
// the domestic part takes the trip's per diems. When `ScfgPnosttuzino` is 1 the two parts'
// remainders are pooled and the part with the larger remainder gets the half or whole day.
WizardPreview CountTripHours(const WizardTrip &trip, const Hours &foreignHoursShown,
                             int ScfgPnosttuzino);

// Recount after an exit or entry date or time changed: the foreign hours from exit to entry,
// the domestic hours as the rest of the trip hours shown; the domestic per diems are what the
// foreign per diems leave of the trip's.
WizardPreview CountForeignHours(const WizardTrip &trip, const Hours &tripHoursShown,
                                int ScfgPnosttuzino);

// What the wizard writes into one per-diem block.
struct PerDiemBlockFill
{
    QString ZOB;
    QDate DOD;
    QTime VOD;
    QDate DDO;
    QTime VDO;
    QString VAL;
    core::Money VDN;
    core::Decimal TEC;
};

// Blocks 1 to 3 of a trip abroad (domestic to the border, domestic from the border back,
// the foreign stretch), or block 1 alone for a domestic trip. `DcfgVal` is the home currency.
std::vector<PerDiemBlockFill> WizardBlocks(const WizardTrip &trip, const QString &DcfgVal);

// A route of the route register (`DREL`).
struct WizardRoute
{
    QString DREL_OD;
    QString DREL_DO;
    QString DREL_NAZ;
};

struct WizardTransportInput
{
    int DcfgPnRelacija = 2;
    std::optional<WizardRoute> route; // the order's route looked up in `DREL`
    QString PNAL_REL;
    QString PNAL_MJE;
    QString PNAL_VPS;
    core::Decimal PNAL_UDA;
    core::Money PNAL_VCG;
};

// One transport row the wizard writes. The texts it leaves alone are nullopt: the description
// in the there-and-back layout, from, to and kind in the one-row layout.
struct TransportRowFill
{
    int row = 1;
    std::optional<QString> RN;
    std::optional<QString> RO;
    std::optional<QString> RD;
    std::optional<QString> VP;
    core::Decimal RA;
    core::Money IZ;
    QString JOPPD_OZNNPR;
    QString JOPPD_OZNNIO;
};

// Row 1 (layout `DcfgPnRelacija` 2) or rows 1 and 2 there and back (any other layout) from the
// route and the order's distance and price per kilometre. With a price of 0 a found route still
// gives its rows, at amount 0 and without codes; an unknown route then gives none. A failure
// ("Iznos je prevelik.") when the amount does not fit.
core::Result<std::vector<TransportRowFill>> WizardTransportRows(const WizardTransportInput &input);

// The wizard's OK checks in their order: the trip's dates and times, both per-diem JOPPD codes
// (`npr`, `nio`, required here), and for a trip abroad the exit and entry dates and times, the
// country and the currency (both required and registered). Times are compared only on the same
// day, and an empty time passes. The problem names the wizard input to focus; a failed read is
// a failure.
core::Result<core::Validation> ValidateWizard(core::SyLibClsDataBase &db, const WizardTrip &trip,
                                              const QString &npr, const QString &nio);

// The order's route (`PNAL_REL`, as typed) in the route register; nothing when it is not there.
core::Result<std::optional<WizardRoute>> WizardRouteOf(core::SyLibClsDataBase &db,
                                                       const QString &route);

} // namespace zorvu::travel
