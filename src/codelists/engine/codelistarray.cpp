/*
 * Keeps a two-dimensional table of variants in one flat list, row after row, and cuts the row
 * texts held in its first column. The bounds change only in redim, and set and get both reach a
 * cell through indexOf, so the position rule and the range test live in one place.
 */
#include "codelistarray.h"

#include <core/engine/tabledef.h>

#include <algorithm>

namespace zorvu::codelists {

void CodeListArray::redim(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    m_firstRow = firstRow;
    // A last bound below the first is stored as first - 1, so rows 1 to -5 become 1 to 0. The
    // count is then 0 and the cell list never gets a negative size.
    m_lastRow = std::max(lastRow, firstRow - 1);
    m_firstColumn = firstColumn;
    m_lastColumn = std::max(lastColumn, firstColumn - 1);
    m_cells = QList<QVariant>(qsizetype(rowCount()) * (m_lastColumn - m_firstColumn + 1));
}

qsizetype CodeListArray::indexOf(int row, int column) const
{
    if (row < m_firstRow || row > m_lastRow || column < m_firstColumn || column > m_lastColumn)
        return -1;
    // With rows 0 to 3 and columns 1 to 2, cell (2, 1) lies at 2 * 2 + 0 = 4.
    return qsizetype(row - m_firstRow) * (m_lastColumn - m_firstColumn + 1) +
           (column - m_firstColumn);
}

bool CodeListArray::set(int row, int column, const QVariant &value)
{
    const qsizetype i = indexOf(row, column);
    if (i < 0)
        return false;
    m_cells[i] = value;
    return true;
}

QVariant CodeListArray::get(int row, int column) const
{
    const qsizetype i = indexOf(row, column);
    return i < 0 ? QVariant() : m_cells.at(i);
}

int CodeListArray::lowerBound(int dimension) const
{
    return dimension == 1 ? m_firstRow : dimension == 2 ? m_firstColumn : 0;
}

int CodeListArray::upperBound(int dimension) const
{
    return dimension == 1 ? m_lastRow : dimension == 2 ? m_lastColumn : -1;
}

CutRow cutRow(const QString &text, CodeListShape shape)
{
    if (shape.form == RowForm::Plain)
        return {text, text, {}};
    const int width = shape.codeWidth;
    CutRow cut{core::rightTrimmed(text.left(width)), {}, {}};
    // Counted from 0: with width 2 the name starts at 3 in "01;Name" and at 5 in "01 - Name".
    const int nameStart = shape.namePosition > 0             ? shape.namePosition - 1
                          : shape.form == RowForm::Semicolon ? width + 1
                                                             : width + 3;
    if (shape.form != RowForm::Flag) {
        cut.name = text.mid(nameStart);
        return cut;
    }
    const qsizetype semicolon = text.lastIndexOf(u';');
    // Also taken when there is no semicolon, as -1 is below any name start; the flag then stays
    // empty.
    if (semicolon < nameStart) {
        cut.name = text.mid(nameStart);
        return cut;
    }
    cut.name = text.mid(nameStart, semicolon - nameStart);
    cut.flag = text.mid(semicolon + 1);
    return cut;
}

QString lookUpText(const CodeListArray &list, const QVariant &stored)
{
    bool ok = false;
    const int row = stored.toString().trimmed().toInt(&ok);
    return list.text(ok ? row : 0);
}

QStringList filledCells(const CodeListArray &matrix, int row)
{
    QStringList cells;
    // Row 0 selects the whole matrix, so it cannot be asked for alone even where the lower bound
    // is 0.
    const int first = row == 0 ? matrix.lowerBound(1) : row;
    const int last = row == 0 ? matrix.upperBound(1) : row;
    if (first < matrix.lowerBound(1) || last > matrix.upperBound(1))
        return cells;
    for (int r = first; r <= last; ++r) {
        for (int column = matrix.lowerBound(2); column <= matrix.upperBound(2); ++column) {
            const QString cell = matrix.get(r, column).toString();
            if (!cell.isEmpty())
                cells.append(cell);
        }
    }
    return cells;
}

} // namespace zorvu::codelists
