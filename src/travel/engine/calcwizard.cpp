/*
 * Works out what the travel calculation wizard shows and writes: the hours and per diems of its
 * preview, the per-diem blocks and the transport rows, along with the checks before OK. Both
 * recounts go through countParts() and differ in which hours they compute from dates and which
 * they take as shown. WizardRouteOf() looks up the route that WizardTransportRows() can use;
 * without one the rows fall back on the order's own texts. Functions that read the database keep a
 * failed read apart from a missing record or a wrong input, and no state is held between calls.
 */
#include "calcwizard.h"

#include "orderamounts.h"
#include "orderlookups.h"
#include "perdiem.h"

#include <core/engine/recordset.h>
#include <core/engine/tabledef.h>

namespace zorvu::travel {

using namespace Qt::Literals::StringLiterals;
using core::Decimal;
using core::Money;

namespace {

// Steps shared by both recounts once the three hours are known.
WizardPreview countParts(const Hours &total, const Hours &foreign, int ScfgPnosttuzino)
{
    // The domestic hours are not measured but are what the foreign hours leave of the total: 50
    // hours with 20 abroad give 30. Without foreign hours the domestic part takes the trip's per
    // diems and the foreign count keeps its initial value.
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
        // The part with the larger carry gets the pooled day, and the foreign part wins a tie.
        // Carries of 5 hours abroad and 6 at home make 11, and what the day rule gives for 11 goes
        // to the domestic part; with 4 and 4 it goes abroad.
        if (foreignDay.carry >= domesticDay.carry)
            p.ino_brd = p.ino_brd + extra;
        else
            p.tuz_brd = p.tuz_brd + extra;
    }
    return p;
}

} // namespace

// Only the trip's own dates are read here; the foreign hours come in as shown, even when `trip`
// holds exit and entry dates.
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
    // Replaces the count from countParts(), so that the two parts add up to the trip's per diems:
    // 3 for the trip and 1.5 abroad leave 1.5, whatever the domestic hours alone would give.
    p.tuz_brd = p.suk_brd - p.ino_brd;
    return p;
}

// The position in the vector is the block, not the order in time. Leaving on the 1st, crossing out
// on the 2nd and back on the 4th, and returning on the 5th gives 1st to 2nd, 4th to 5th, then 2nd
// to 4th abroad. Domestic blocks have the exchange rate 1.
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
    // Either a route or a price is enough to go on. A price without a known route still gives
    // rows, with the order's own texts in place of the register's.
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

    // The optional texts not set on this path stay nullopt, which tells them apart from a text
    // that is to be written empty.
    if (input.DcfgPnRelacija == 2) {
        row.RN = input.route ? input.route->DREL_NAZ : input.PNAL_REL;
        return std::vector{row};
    }

    const QString from = input.route ? input.route->DREL_OD : input.PNAL_MJE;
    const QString to = input.route ? input.route->DREL_DO : input.PNAL_REL;
    row.VP = input.PNAL_VPS;
    // Both rows are copies, so distance and amount are carried in full and not halved: a distance
    // of 100 stands as 100 in each. `there` keeps the default row number 1, and `back` swaps the
    // two places.
    TransportRowFill there = row;
    there.RO = from;
    there.RD = to;
    TransportRowFill back = row;
    back.row = 2;
    back.RO = to;
    back.RD = from;
    return std::vector{there, back};
}

namespace {

core::Validation wizardProblem(const char16_t *input, const QString &message)
{
    return core::FieldProblem{QString::fromUtf16(input), message};
}

// A return before the departure: an earlier date, or on the same date an earlier time.
bool dateBefore(const QDate &from, const QDate &to)
{
    return to < from;
}

bool timeBefore(const QDate &from, const QTime &fromTime, const QDate &to, const QTime &toTime)
{
    // On one day, 08:00 to 07:30 is a problem while 08:00 to 08:00 passes.
    return from == to && fromTime.isValid() && toTime.isValid() && toTime < fromTime;
}

} // namespace

// The first problem found is returned, so the order of the checks decides which input gets the
// focus. There are three outcomes: a failure when a read went wrong, a problem naming an input, or
// an empty Validation when everything passed.
core::Result<core::Validation> ValidateWizard(core::SyLibClsDataBase &db, const WizardTrip &trip,
                                              const QString &npr, const QString &nio)
{
    if (!trip.tuz_dod.isValid())
        return wizardProblem(u"tdbd_work_tuz_dod", u"Datum odlaska na put mora biti popunjen!"_s);
    if (!trip.tuz_ddo.isValid())
        return wizardProblem(u"tdbd_work_tuz_ddo", u"Datum dolaska s puta mora biti popunjen!"_s);
    // Both dates are known to be valid here. An empty QDate sorts before valid ones, so without
    // the checks above a missing return would be reported as too early.
    if (dateBefore(trip.tuz_dod, trip.tuz_ddo))
        return wizardProblem(u"tdbd_work_tuz_ddo",
                             u"Datum povratka mora biti isti ili veći od datuma odlaska!"_s);
    if (timeBefore(trip.tuz_dod, trip.tuz_vod, trip.tuz_ddo, trip.tuz_vdo))
        return wizardProblem(u"tdbv_work_tuz_vdo",
                             u"Vrijeme povratka mora biti isto ili veće od vremena odlaska!"_s);
    for (const auto &[list, code, input] :
         {std::tuple{JoppdList::NonTaxableReceipt, npr, u"tdbt_work_tuz_joppd_oznnpr"},
          std::tuple{JoppdList::PaymentMethod, nio, u"tdbt_work_tuz_joppd_oznnio"}}) {
        // Two layers: the outer result is false when the code list could not be read, the inner
        // value holds a message when the code is not accepted.
        const auto unknown = JoppdCodeProblem(db, list, code);
        if (!unknown)
            return unknown.failure();
        if (unknown.value())
            return wizardProblem(input, *unknown.value());
    }
    // A domestic trip is done here; the foreign fields are not looked at, whatever they hold.
    if (!trip.ino)
        return core::Validation();
    if (!trip.ino_dod.isValid())
        return wizardProblem(u"tdbd_work_ino_dod", u"Datum odlaska na put mora biti popunjen!"_s);
    if (!trip.ino_ddo.isValid())
        return wizardProblem(u"tdbd_work_ino_ddo",
                             u"Datum izlaska iz zemlje mora biti popunjen!"_s);
    if (dateBefore(trip.ino_dod, trip.ino_ddo))
        return wizardProblem(u"tdbd_work_ino_ddo",
                             u"Datum ulaska u zemlju mora biti isti ili veći od datuma izlaska!"_s);
    if (timeBefore(trip.ino_dod, trip.ino_vod, trip.ino_ddo, trip.ino_vdo))
        return wizardProblem(
            u"tdbv_work_ino_vdo",
            u"Vrijeme ulaza u zemlju mora biti isto ili veće od vremena izlaza iz zemlje!"_s);
    if (trip.ino_zem.isEmpty())
        return wizardProblem(u"tdbt_work_ino_zem", u"Obvezan je ispravan unos oznake zemlje."_s);
    // Looked up after the test for an empty code, so a blank input gets its own message and costs
    // no query.
    const auto country = CountryPerDiemOf(db, trip.ino_zem);
    if (!country)
        return country.failure();
    if (!country.value())
        return wizardProblem(u"tdbt_work_ino_zem",
                             u"Oznaka zemlje ne postoji u matičnim podacima!"_s);
    if (trip.ino_val.isEmpty())
        return wizardProblem(u"tdbt_work_ino_val", u"Obvezan je ispravan unos oznake valute."_s);
    const auto currency = CurrencyRateOf(db, trip.ino_val);
    if (!currency)
        return currency.failure();
    if (!currency.value())
        return wizardProblem(u"tdbt_work_ino_val",
                             u"Oznaka valute ne postoji u matičnim podacima!"_s);
    return core::Validation();
}

core::Result<std::optional<WizardRoute>> WizardRouteOf(core::SyLibClsDataBase &db,
                                                       const QString &route)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DREL_SIF,DREL_OD,DREL_DO,DREL_NAZ FROM DREL WHERE DREL_SIF = ?"_s,
                 {core::boundKey(route, 80)}))
        return core::recordsetFailure(rs.lastError(), u"Čitanje matičnih podataka nije uspjelo."_s);
    // No record is a regular answer and not a failure, so a route typed freely into the order does
    // not stop the wizard.
    if (rs.recordCount() == 0)
        return std::optional<WizardRoute>();
    // Trailing blanks are cut, so that the texts go into the transport rows without padding.
    return std::optional<WizardRoute>(WizardRoute{core::rightTrimmed(rs.text(u"DREL_OD"_s)),
                                                  core::rightTrimmed(rs.text(u"DREL_DO"_s)),
                                                  core::rightTrimmed(rs.text(u"DREL_NAZ"_s))});
}

} // namespace zorvu::travel
