#pragma once

#include <QString>

#include <functional>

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

// Moves the focus for Enter (13) and Down (40) to the next usable control of the list and
// for Up (38) to the previous one, wrapping at both ends; disabled, hidden and read-only
// masked text, number and date inputs are passed over. Nothing for a shift state other
// than 0, other keys, or a multi-line text input (which keeps Enter and the arrows).
void HandleNavigationKey(sy_ctrla *list, QWidget *control, int keyCode, int shift);
// The usual key-down handling of a form's control list: Enter, Down and Up without shift
// go to HandleNavigationKey.
void connectNavigation(sy_ctrla *list);

// For Enter on the last control of the list: asks `prompt` (Yes/No, style 68) and is true on
// Yes. False without asking for any other key or control.
bool ConfirmOnLastControl(sy_ctrla *list, QWidget *control, int keyCode, const QString &prompt);
// True for Enter on the last control of the list.
bool IsEnterOnLastControl(sy_ctrla *list, QWidget *control, int keyCode);

// The dialog window's own keys: Shift+F2 runs `ok`, Shift+F10 runs `cancel`. True when the
// key was one of them.
bool handleOkCancelKeys(const QKeyEvent *event, const std::function<void()> &ok,
                        const std::function<void()> &cancel);

} // namespace sy_cont

} // namespace zorvu::common
