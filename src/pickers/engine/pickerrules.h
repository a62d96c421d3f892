#pragma once

#include <core/engine/recordset.h>

#include <QList>
#include <QString>

#include <optional>

namespace zorvu::pickers {

// One element of a picker's field map: a control of the calling form (its name matched
// without regard to case; with an index, only the control-array member of that index) and
// the field of the picked row it receives.
struct FieldMapEntry
{
    QString control;
    QString field;
    std::optional<int> index{};
};
using FieldMap = QList<FieldMapEntry>;

// The elements that fill a control named `controlName` whose control-array index is
// `controlIndex` (-1 for a control outside an array), in map order: all are applied, so the
// last one that can be applied wins.
QList<int> fieldMapMatches(const FieldMap &map, const QString &controlName, int controlIndex);

// What particular list codes do differently (codes compared exactly).
namespace ListRules {
// The filter mode a picker opens with: "FKON" always begins with (1), every other list the
// workstation's FilterText.
int startingFilterMode(const QString &listCode, int optFilterText);
// Lists kept in the order their caller opened them: no heading, Tab or button sorts them.
bool isNeverResorted(const QString &listCode);
// The column a list is always sorted by ("ODTDJESEL": 1); -1 for the current column.
int fixedSortColumn(const QString &listCode);
// The lists whose last pick the next picker of the same list returns to: "PART" by the
// grid's row position, "DART", "DARTDCIJ" and "DCZPDART" by the recordset's bookmark.
bool remembersRowPosition(const QString &listCode);
bool remembersBookmark(const QString &listCode);
// The lists whose pickers offer the state and card of the row.
bool showsStateAndCard(const QString &listCode);
// The lists of articles, which may show an article's picture.
bool isArticleList(const QString &listCode);
} // namespace ListRules

// The positions of the last picks, kept for the life of the process: a row position (1, 2,
// ...) or a bookmark per list code; 0 when none was remembered.
int rememberedPosition(const QString &listCode);
void rememberPosition(const QString &listCode, int position);

} // namespace zorvu::pickers
