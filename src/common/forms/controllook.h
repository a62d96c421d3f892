#pragma once

class QColor;
class QPalette;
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

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21
// (black on white).
double contrastRatio(const QColor &a, const QColor &b);
// The least contrast a selected row's text keeps against its highlight (the usual measure
// for text of normal size).
constexpr double ReadableContrast = 4.5;
// Makes the selection of `palette` readable in its active and inactive groups. A given
// `highlight` is kept and takes black or white text, whichever stands out more; without one
// the palette's own highlight keeps its text colour and is darkened (or lightened) only as far
// as that text needs.
void makeSelectionReadable(QPalette &palette, const QColor &highlight);

} // namespace zorvu::common
