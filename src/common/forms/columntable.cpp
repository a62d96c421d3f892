#include "columntable.h"

namespace zorvu::common {

QList<DataGridColumn> listColumns(std::initializer_list<ListColumn> columns)
{
    QList<DataGridColumn> result;
    result.reserve(qsizetype(columns.size()));
    for (const ListColumn &c : columns) {
        DataGridColumn column;
        column.caption = QString::fromUtf16(c.caption);
        column.dataField = QString::fromUtf16(c.field);
        column.width = c.width;
        column.alignment = c.alignment;
        if (c.format)
            column.numberFormat = QString::fromUtf16(c.format);
        result << column;
    }
    return result;
}

} // namespace zorvu::common
