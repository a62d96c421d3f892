#pragma once

class QWidget;

namespace zorvu::common {

// The appearance of a control as the form style gives it: 0 flat, 1 raised or sunk (3D).
// Qt's styles draw toolbars, progress bars, check boxes and option buttons one way only, so a
// control given an appearance is drawn through one shared proxy of the application's style
// that draws the flat look itself and the 3D look with shaded edges; other controls are left
// to the style as they are. Applies to QToolBar, QProgressBar, QCheckBox and QRadioButton.
void setAppearance(QWidget *control, int appearance);
// The appearance given to the control; -1 when none was given.
int appearance(const QWidget *control);

} // namespace zorvu::common
