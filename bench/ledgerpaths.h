#pragma once

// The partner list, the cash desk's daily posting and the open items of many partners, each
// beside bare statements doing the same job on the same connection.

#include "benchkit.h"

namespace zorvu::bench {

struct LedgerSizes
{
    int partners = 100000;   // rows of the partner list
    int slips = 20000;       // cash slips posted in one run
    int slipDays = 100;      // the days they fall on
    int itemPartners = 5000; // partners whose open items are computed
    int invoices = 20;       // each one's invoices, half of them paid in part
    int chainPartners = 500; // partners computed one after another, for the note beside
};

// Makes the tables and writes their rows with the program's own table engine; false when that
// failed.
bool makeLedgerTables(Engine &e, const LedgerSizes &sizes);

void measurePartnerList(Engine &e, const LedgerSizes &sizes);
void measureCashPosting(Engine &e, const LedgerSizes &sizes);
void measureOpenItems(Engine &e, const LedgerSizes &sizes);

} // namespace zorvu::bench
