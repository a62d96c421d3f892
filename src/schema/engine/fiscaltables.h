#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The fiscalization logs: registrations of business premises (SFPP) and, per year, the
// fiscalized receipts, printed copies, tips and payment-method changes of the point of sale
// and the reported e-invoices. Made on every call, without AUTOID or a key.
std::vector<TableDefinition> fiscalizationLogTableDefinitions();

} // namespace zorvu::schema
