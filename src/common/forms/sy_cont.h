#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace zorvu::core {
struct WorkstationOptions;
}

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

// How a print preview is set up from the workstation's print options: its printer, the texts
// of its printing progress and zoom menu, page border, margins (twips), line spacing, font,
// zoom, display colour and pen width.
struct PrintPreviewStyle
{
    QString printerName{}; // empty: the current printer
    QString fontName{};    // body and header text
    double fontSize = 0;   // points; 0 keeps the size
    QStringList progressTexts{};
    QStringList zoomMenu{};
    int pageBorder = 0;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    int lineSpacing = 100;   // percent
    double fixedSpacing = 0; // points; above 0 replaces the percentage
    int zoom = 100;
    int zoomMode = 0;
    int displayColor = 0; // BGR
    int penWidth = 0;
};

// The print options of `options` for a preview whose current printer is `currentPrinter`: a
// text-only printer driver ("Generic / Text Only" after the name's last backslash) prints in
// its device font at 6 points; a spacing of 50 is the fixed spacing of 8 points.
PrintPreviewStyle PrintPreviewStyleOf(const core::WorkstationOptions &options,
                                      const QString &currentPrinter);

// A print preview control the styling can set up (the report layer's preview is one).
class PrintPreviewStyleTarget
{
public:
    virtual ~PrintPreviewStyleTarget() = default;
    virtual QString currentPrinterName() const = 0;
    virtual void applyPrintStyle(const PrintPreviewStyle &style) = 0;
};

// Sets a print preview up from the workstation's print options (ApplyFormStyle runs it for
// every preview of a form); nothing for a control that is no print preview.
void StylePrintPreview(QWidget *preview);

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

} // namespace sy_cont

} // namespace zorvu::common
