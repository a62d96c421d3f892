#pragma once

#include "codelistarray.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvu::codelists {

// One row of a built-in list as the data file gives it.
struct CodeListRow
{
    QString text;
    bool appendsCurrency = false; // the home-currency label follows the text
    std::optional<int> colour;    // column 2: red + 256 × green + 65536 × blue
    // A placeholder kept until the official value is found; the data file says what it
    // stands for.
    bool unconfirmed = false;
};

// The rows of a list for working years from `fromYear` on (0: every year before the next
// variant).
struct CodeListVariant
{
    int fromYear = 0;
    QList<CodeListRow> rows;
    // In a matrix list: where each matrix row starts in `rows`, which then holds the cells of
    // all matrix rows one after the other.
    QList<qsizetype> rowStarts;
};

struct CodeListDefinition
{
    QString name;
    int firstRow = 1;
    CodeListShape shape;
    bool blankFirstRow = false; // the first row is the empty blank row
    bool colours = false;       // a second column holds each row's colour
    int matrixColumns = 0;      // above 0: a matrix of rows of up to that many cells
    QList<CodeListVariant> variants;

    // The variant of the latest `fromYear` not after `year` (the first when none is).
    const CodeListVariant &variantFor(int year) const;
};

struct CodeListCatalogue
{
    QList<CodeListDefinition> lists;
    // One text per line the reader could not take (line number and why); empty when the
    // whole text was read.
    QStringList problems;
};

// Reads the code-list data format: blocks of
//   list <name> first=<row> width=<code width> form=<dash|semicolon|plain|flag> [blank] [colours]
//        [name=<name position>] [matrix=<columns>]
//   from <year>               (starts the rows for working years from <year> on)
//   row                       (in a matrix list: starts the next matrix row)
//   "<row text>"[<tab>currency | <tab>colour=<red>,<green>,<blue>][<tab>unconfirmed]
// with "#" comment lines and empty lines between. A row text runs from the line's first to its
// last double quote, blanks included.
CodeListCatalogue parseCodeLists(const QString &text);

// The lists compiled into the program, read once from their data files.
const CodeListCatalogue &builtInCodeLists();
// The built-in list of that name (as the builders are named: "UserTypeList"); null for none.
// While a ScopedCodeLists lives, a list of its catalogue stands in for the built-in one.
const CodeListDefinition *codeListDefinition(QStringView name);

// Puts the lists of `catalogue` in place of the built-in lists of the same names until it goes
// (a small set of counties and municipalities for a test); the other lists stay built-in.
// One at a time, on the user-interface thread.
class ScopedCodeLists
{
public:
    explicit ScopedCodeLists(CodeListCatalogue catalogue);
    ~ScopedCodeLists();
    ScopedCodeLists(const ScopedCodeLists &) = delete;
    ScopedCodeLists &operator=(const ScopedCodeLists &) = delete;

private:
    CodeListCatalogue m_catalogue;
};

} // namespace zorvu::codelists
