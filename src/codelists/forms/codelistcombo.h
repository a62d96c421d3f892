#pragma once

#include <codelists/engine/codelistarray.h>

#include <QString>
#include <QVariant>

#include <optional>

class QComboBox;

// Drop-downs filled from a code-list array, and the ways a form reads the chosen code back and
// shows a stored one. Drop-down position p shows the list's row first row + p, whatever the
// list's first row is; a prompt "Odaberite..." in front is no position and reads back as no
// choice. A fill signals once, with the selection it ends on, and every selection goes through
// the combo's own signals, so a form's change reaction sees the program's fills too.
namespace zorvu::codelists {

// The first entry of a drop-down that offers a prompt.
inline constexpr char16_t kChoosePrompt[] = u"Odaberite...";

// Clears the combo and adds column 1 of every row from the lower to the upper bound; with
// `withPrompt` the entries follow a first entry "Odaberite...", which is selected, otherwise
// nothing is.
void fillCodeListCombo(QComboBox *combo, const CodeListArray &list, bool withPrompt = false);

// Position: the stored code is the drop-down position. The code of the selected entry (-1 for
// none); showing selects the stored position (an empty or non-numeric value counting as 0),
// nothing when the list has no such position.
int positionCode(const QComboBox *combo);
void selectPosition(QComboBox *combo, const QVariant &stored);

// Position plus one: the stored code is the position + 1. The code of the selected entry (a
// null variant for none); showing selects stored code − 1, nothing for an empty value.
QVariant positionPlusOneCode(const QComboBox *combo);
void selectPositionPlusOne(QComboBox *combo, const QVariant &stored);

// First character: the stored code is the first character of the chosen text, the empty text
// for the blank row. Showing selects the first entry whose first character equals the stored
// code without its trailing blanks, else the first entry.
QString firstCharacterCode(const QComboBox *combo);
void selectFirstCharacter(QComboBox *combo, const QVariant &stored);

// Cut: after the prompt "Odaberite...", each row as code "/" name, or name "/" code with
// `nameFirst`, both cut at the list's fixed positions; the prompt is selected.
void fillCutCombo(QComboBox *combo, const CodeListArray &list, bool nameFirst = false);
// The same for the filled cells of matrix row `row`, or with `row` 0 of every row, row by row.
void fillMatrixCutCombo(QComboBox *combo, const CodeListArray &matrix, int row,
                        bool nameFirst = false);
// Makes `child` follow the choice in `parent`, whose entry p after its prompt stands for matrix
// row p (counted from the matrix's first row): choosing it refills `child` as a matrix cut
// drop-down of that row, choosing the prompt with the cells of every row. Fills `child` for
// the current choice at once; the link keeps its own copy of the matrix. Link a pair once.
void followMatrixRow(QComboBox *parent, QComboBox *child, const CodeListArray &matrix,
                     bool nameFirst = false);
// The code and name of the chosen entry; none for the prompt or no selection.
std::optional<CutRow> cutChoice(const QComboBox *combo);
// Selects the first entry after the prompt whose code equals the stored code (trailing blanks
// ignored on both sides), else the prompt.
void selectCutCode(QComboBox *combo, const QVariant &stored);

} // namespace zorvu::codelists
