#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zorvu::codelists {

// How a row text of a code list is written; the code width fixes where the name starts.
enum class RowForm {
    Dash,      // "code - name", the code blank-padded to its width (an en dash in a few rows)
    Semicolon, // "code;name"
    Plain,     // the text alone, no code part
    Flag,      // "code - name;DA" or ";NE": the dash form with a yes/no flag after the name
};

struct CodeListShape
{
    int codeWidth = 0;
    RowForm form = RowForm::Plain;
    // Where the name starts (from 1) when the row holds more parts between code and name;
    // 0: right after the code and its separator.
    int namePosition = 0;
};

// A code-list array: rows in dimension 1, columns in dimension 2, each dimension running from
// its lower to its upper bound without gaps, every cell a variant. A value type: a copy is
// an independent array, so every builder hands its caller an array of its own. It also
// carries the list's shape, so callers cut its rows without naming the list again.
class CodeListArray
{
public:
    // Gives the array these bounds with every cell empty (a null variant); a last below the
    // first leaves that dimension without elements.
    void redim(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // False, changing nothing, outside the bounds.
    bool set(int row, int column, const QVariant &value);
    // A null variant outside the bounds.
    QVariant get(int row, int column) const;
    // Dimension 1 is the rows, 2 the columns; an array never redimensioned has 0 and -1.
    int lowerBound(int dimension) const;
    int upperBound(int dimension) const;

    int rowCount() const { return m_lastRow - m_firstRow + 1; }
    // Column 1 of a row as text: the row text of every list.
    QString text(int row) const { return get(row, 1).toString(); }

    CodeListShape shape() const { return m_shape; }
    void setShape(CodeListShape shape) { m_shape = shape; }

private:
    qsizetype indexOf(int row, int column) const;

    int m_firstRow = 0;
    int m_lastRow = -1;
    int m_firstColumn = 0;
    int m_lastColumn = -1;
    QList<QVariant> m_cells;
    CodeListShape m_shape;
};

// The parts of a row text cut at the list's fixed positions. `code` is the first code-width
// characters without their padding blanks; `name` runs from the name position (the shape's
// own, else code width + 4 in the dash and flag forms, + 2 in the semicolon form) to the end,
// or in the flag form to
// the character before the last semicolon, and `flag` is what follows that semicolon. A name
// that holds " - " itself stays whole. A plain row is its own code and name; the blank row
// gives three empty texts.
struct CutRow
{
    QString code;
    QString name;
    QString flag;
};
CutRow cutRow(const QString &text, CodeListShape shape);

// The look-up of a print: column 1 of the row whose number is the stored code, an empty or
// non-numeric value counting as 0; the empty text when the list has no such row. Meant for
// lists whose row numbers are their codes.
QString lookUpText(const CodeListArray &list, const QVariant &stored);

// The filled cells of a matrix row in column order (a cell is empty when it equals the empty
// text); with `row` 0 the filled cells of every row, row by row. A row outside the bounds
// gives none.
QStringList filledCells(const CodeListArray &matrix, int row);

} // namespace zorvu::codelists
