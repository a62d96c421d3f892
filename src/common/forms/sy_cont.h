#pragma once

#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace zorvu::common {

class sy_ctrla;

namespace sy_cont {

// The scheme colours (BGR) of the workstation's colour scheme, set by ApplyFormStyle for
// schemes 1 to 5 (scheme 0 leaves them as they were); -1 before any of those.
int SchemeColorForm();
int SchemeColorPanel();

// Styles a form at load by the workstation options: when Style_Init is 1, paints the form
// in the colour scheme and gives frames, tab panels, labels, check and option boxes, combo
// boxes, grids and the inputs their font, border and background by kind. `style` 0 takes
// the workstation's Style, 1 (3D) or 2 (flat) that style for this form only. Command
// buttons keep their own look.
void ApplyFormStyle(QWidget *form, int style = 0);

// A control of a kind Qt has no class for names its kind in this property ("BARCODEX" for a
// barcode), so ApplyFormStyle can style it.
inline constexpr const char *ControlTypeProperty = "controlType";

// The per-kind stylers ApplyFormStyle runs that other code may call on its own: a barcode
// is drawn black on white in either style.
void StyleBarcode(QWidget *barcode);

// Moves the focus for Enter (13) and Down (40) to the next usable control of the list and
// for Up (38) to the previous one, wrapping at both ends; disabled, hidden and read-only
// masked text, number and date inputs are passed over. Enter on an enabled command button
// presses it instead. Nothing for a shift state other than 0, other keys, or a multi-line
// text input (which keeps Enter and the arrows).
void HandleNavigationKey(sy_ctrla *list, QWidget *control, int keyCode, int shift);
// The usual key-down handling of a form's control list: Enter, Down and Up without shift
// go to HandleNavigationKey.
void connectNavigation(sy_ctrla *list);

// For Enter on the last control of the list: asks `prompt` (Yes/No, style 68) and is true on
// Yes. False without asking for any other key or control.
bool ConfirmOnLastControl(sy_ctrla *list, QWidget *control, int keyCode, const QString &prompt);
// True for Enter on the last control of the list.
bool IsEnterOnLastControl(sy_ctrla *list, QWidget *control, int keyCode);

// One row of BuildTabOrderList: an input's place in the keyboard order (its position in the
// form's focus chain), its ordinal among the form's inputs (0 for the first) and its name.
struct TabOrderRow
{
    int tabIndex = 0;
    int ordinal = 0;
    QString name{};
};
// Takes every control but the text, masked text, number and date inputs and the combo boxes
// out of the Tab order, and lists those inputs that are enabled tab stops, sorted by their
// place in the keyboard order. Without any such input the list holds one empty row (no
// name).
std::vector<TabOrderRow> BuildTabOrderList(QWidget *form);

// The dialog window's own keys: Shift+F2 runs `ok`, Shift+F10 runs `cancel`. True when the
// key was one of them.
bool handleOkCancelKeys(const QKeyEvent *event, const std::function<void()> &ok,
                        const std::function<void()> &cancel);

} // namespace sy_cont

} // namespace zorvu::common
