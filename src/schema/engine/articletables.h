#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The trade module's articles (DART), their further catalogue numbers (DKAT), the stored
// images of articles and document kinds (DIMG) and the per-year stock-document headers
// (ZDOK<yyyy>).
std::vector<TableDefinition> articleTableDefinitions();

// The database that keeps DIMG: the company's separate image database while the company
// keeps its images apart (ScfgVorakdimg 1), else the company database. Null without
// process services.
core::SyLibClsDataBase *imageTableDatabase();

} // namespace zorvu::schema
