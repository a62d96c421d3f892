#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::travel {

// The per diems, transport and other costs of the working year's orders per person: three
// work sets in memory, one row per cost line, and the report printed from them.

// The three in-memory work sets, empty and open: per diems (one row per per-diem block),
// transport (one row per transport row) and other costs (one row per other-cost row). Each
// holds the person (TMP_ZAP, TMP_ZAP_IME, TMP_ZAP_PRE, TMP_ZAP_OIB), its own fields and the
// order (TMP_RBR, TMP_RBRADD, TMP_DAT, TMP_DATOBR, TMP_DATISP). Null on a failure.
std::unique_ptr<core::Recordset> TmpRs991();
std::unique_ptr<core::Recordset> TmpRs992();
std::unique_ptr<core::Recordset> TmpRs993();

struct CostWorkSets
{
    std::unique_ptr<core::Recordset> perDiems;
    std::unique_ptr<core::Recordset> transport;
    std::unique_ptr<core::Recordset> otherCosts;
    bool filled() const { return perDiems && transport && otherCosts; }
};

struct CostCriteria
{
    qint64 personFrom = 1;
    qint64 personTo = 999999;
    QDate dateFrom;
    QDate dateTo;
    bool bySurname = false; // "Prezime djelatnika"
};

// Reads every order of the working year by number and gathers the lines of the persons in
// the range: a per-diem block departing within the dates; a transport row with an amount, a
// distance or a description, and an other-cost row with an amount or a description, of an
// order departing within the dates (a description of blanks counts). Each person is named
// once from the employees, then the sets are sorted by person number, or by surname, first
// name and number in Croatian alphabetical order (empty names first). `progress` hears the
// share of the orders read, 0 to 100.
[[nodiscard]] core::Status FillCostWorkSets(core::SyLibClsDataBase &db, int year,
                                            const CostCriteria &criteria, CostWorkSets &sets,
                                            const std::function<void(int)> &progress = {});

// counter * 100 / total rounded to a whole number, halves to the even one.
int ProgressPercent(int counter, int total);

// The top of every page: the title and the period.
void PrintCostTitle(report::ReportDocument &doc, const QDate &from, const QDate &to);
// Person by person (the persons of all three sets, in the sets' order): the person line, the
// per diems, the transport and the other costs, each with its heading and "Ukupno:", then
// "SVEUKUPNO". Nothing when all three sets are empty.
[[nodiscard]] core::Status PrintCostBody(report::ReportDocument &doc, CostWorkSets &sets,
                                         bool bySurname);

} // namespace zorvu::travel
