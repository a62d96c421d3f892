#pragma once

#include <QString>

#include <vector>

namespace zorvu::common {

// The kinds of control a layout table can place.
enum class LayoutKind {
    Label,
    Title,       // the title band of a dialog, text centred
    TextBox,     // one-line plain text (QLineEdit)
    TextInput,   // masked one-line text; `format` is the input mask
    MemoInput,   // multi-line text, kept as typed
    NumberInput, // `format` is the decimals shown ("2"), empty shows the value as typed
    DateInput,   // `format` "dd.mm.yy" gives two-digit years
    TimeInput,
    CheckBox,
    ComboBox, // `caption` holds the items separated by "|"
    Button,
    OkButton, // the picture buttons of the dialogs, without captions
    CancelButton,
    Frame, // a captioned group; controls name it as their parent
    TabPanel,
    TabPage, // a page of the TabPanel named as its parent; `caption` is the tab's text
    ProgressBar,
};

// One control of a form: where it goes (twips, relative to its parent), what it shows and
// which record field it edits. Controls with a `listOrder` join the form's control list in
// that order (1, 2, ...) and take their keyboard order from it.
struct LayoutControl
{
    LayoutKind kind = LayoutKind::Label;
    QString name{};
    QString caption{};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString parent{}; // a Frame or TabPage of the same layout; empty: the form itself
    QString field{};  // the record field the binder moves to and from this control
    QString format{};
    bool readOnly = false;
    int listOrder = 0;
};

// A form's client area (twips) and its controls, parents before their children.
struct FormLayout
{
    int width = 0;
    int height = 0;
    std::vector<LayoutControl> controls;
};

} // namespace zorvu::common
