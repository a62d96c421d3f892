#pragma once

#include "tabledefinition.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace zorvu::core {
class SqlDialect;
}

namespace zorvu::schema {

// The JOPPD form tables of a year (header and page A, page B) and the five official code
// lists whose marks the form carries.
std::vector<TableDefinition> joppdTableDefinitions();

// The statement that reads a code list with each group heading directly above its codes:
// ordered by the first four characters of the code, then by the order of writing.
QString joppdCodeListStatement(const core::SqlDialect &dialect, const QString &table);

// Switches the process's table existence check on for the guard's life and puts the
// previous values back afterwards (the JOPPD code-list refresh runs a list's definition so).
class ScopedTableExistCheck
{
public:
    ScopedTableExistCheck();
    ~ScopedTableExistCheck();
    ScopedTableExistCheck(const ScopedTableExistCheck &) = delete;
    ScopedTableExistCheck &operator=(const ScopedTableExistCheck &) = delete;

private:
    bool m_active = false;
    std::int16_t m_option = 0;
    std::int16_t m_setting = 0;
};

} // namespace zorvu::schema
