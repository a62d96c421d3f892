#pragma once

#include "datagrid.h"

#include <QList>

#include <initializer_list>

namespace zorvu::common {

// A column of a register grid as one line of a table: caption, field, width in twips,
// alignment (GridAlignment) and number format (none when null).
struct ListColumn
{
    const char16_t *caption;
    const char16_t *field;
    int width;
    int alignment = GridAlignment::General;
    const char16_t *format = nullptr;
};

// The grid columns of such a table, in its order.
QList<DataGridColumn> listColumns(std::initializer_list<ListColumn> columns);

} // namespace zorvu::common
