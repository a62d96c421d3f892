#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace zorvu::core {

// Pixels per twip on `widget`'s screen for its font: 1440 twips make an inch at the screen's
// logical resolution, and a form whose font is larger than the 8.25-point design font grows
// with it, so its texts still fit. Never below the plain screen measure.
double twipsScale(const QWidget *widget);
// A twips measure in pixels on `widget` (rounded half away from zero).
int scaledTwips(const QWidget *widget, double twips);

// The program's interface font: the face and size whose widths fit the twips designs, which
// were drawn for an 8-point system font (see ARCHITECTURE.md for the measure).
QFont programFont();
// Makes programFont the application's font and lets the designs' system faces ("MS Sans
// Serif", "Microsoft Sans Serif", which the form styling names) stand for it. Call once, after
// the application object exists and before the first window.
void applyProgramFont();

// The screen the forms are placed on: `widget`'s screen (the primary one without a widget),
// or the screen a check emulates (setScreenSize). A size or placement rule reads the screen
// here, never from QScreen itself, so a check can open every form under any screen size.
QRect screenGeometry(const QWidget *widget = nullptr);
// The part of that screen windows may take (without the desktop's panels).
QRect availableScreenGeometry(const QWidget *widget = nullptr);
// Stands a screen of `size` in for the real ones; an empty size goes back to them.
void setScreenSize(QSize size);

} // namespace zorvu::core

namespace zorvu::core::sy_util {

// Places a form on the primary screen; measures follow the twips rules of the forms.
void CenterForm(QWidget *form);
void MoveFormTopLeft(QWidget *form);
void CenterFormTop(QWidget *form);
// Leaves 240 twips between the form's right edge and the screen's.
void PlaceFormRight(QWidget *form);
void MoveFormBottomLeft(QWidget *form);
// 400 twips above the bottom of the screen (the on-screen keypads).
void CenterFormBottom(QWidget *form);
// exact: normal state and exactly this size. Otherwise the minimum-size rule: a dimension
// smaller than asked is widened (restoring the normal state); one large enough is left.
void SizeForm(QWidget *form, int widthTwips, int heightTwips, bool exact);
// The normal size of a print window: `widthPercent` of the screen's width by the main
// window's height less `heightLessTwips`, never under 400 pixels high. A print window takes
// it before it asks to be maximized, so it stands whole where no window manager maximizes it.
void SizePrintWindow(QWidget *form, int widthPercent = 70, int heightLessTwips = 120);
// 1 shows the main window's toolbar; any other value hides it.
void ShowMdiToolbar(int flag);
// Writes a status panel of the main window; see statusPanelText for the texts.
void SetStatusPanel(const QString &key, const QString &text);

} // namespace zorvu::core::sy_util
