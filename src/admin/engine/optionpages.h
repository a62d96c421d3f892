#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::admin {

// What a control of an options page is.
enum class OptionKind {
    Title,    // the page's title band
    Label,    // a fixed text
    Check,    // check box
    Combo,    // drop-down list
    Number,   // number box
    Text,     // one-line text
    Memo,     // text of several lines
    Password, // masked text
    Colour,   // a label whose background is the colour; a click opens the colour dialog
    Font,     // drop-down of the screen's fonts, its text is the value
    Printer,  // drop-down of an empty entry and the installed printers
    Folder,   // text box of a folder, chosen through its "..." button
    Option,   // one button of an option group
    Button,   // a command of the page
    Registry, // a shown-only value of the mail authorisation store
    Answer,   // the read-only box of a service's answer
    Link,     // a link label: `label` shown, `caption` the address it opens
};

// How a control's state becomes its setting's value and back.
enum class OptionEncoding {
    None,            // the control edits no setting by itself
    Flag,            // 0 or 1; only 1 checks the box
    Index,           // the 0-based position of the entry
    IndexPlusOne,    // the position plus one
    Number,          // the number as typed
    Text,            // the text as typed
    Colour,          // R + 256 G + 65536 B
    Option,          // the value of the checked button of the group
    Country,         // the country number of the entry (1 to 6)
    CashDeskPosting, // receipt box 1 + payout box 2
    ComboText,       // the text of the drop-down
    Spacing,         // the number the chosen entry's text starts with
    XlsVersion,      // 5, 8 or 12
    Registry,        // a value of the mail authorisation store, never written by the editor
    Position,        // the 0-based position of the entry; a stored value outside the list
                     // keeps the entry chosen before
    UnitEntry,       // a business-unit entry ("JJJJ - name"): its code goes into the first
                     // of the columns joined by "+", the empty text into the others
    ScaleEntry,      // a scale entry ("JJJJ/SSS - name"): its unit into the first column,
                     // its scale code into the second
};

// One control of an options editor, as data: its page (and sub-page), its frame, its name
// (the widget's object name), kind, caption (check boxes, buttons, option buttons), label
// (the text beside a box), the setting it edits (a company setting "Dcfg…"/"Scfg…", a
// workstation option "Opt…", or a store key for Registry), the encoding, the drop-down's
// entries, the option button's values (the first is stored, the others load as it) or the
// cash-desk box's part, a tool tip and the number of its help button. A control of a table
// row's editor names the row's column it edits in place of a setting (the columns of an entry
// list joined by "+"), the code list its input picks from, its place in the Enter walk (0:
// none) and a number's display format ("#####0", "########0.00"); `sameLine` puts it on the
// line of the control before it.
struct OptionControl
{
    QString page;
    QString subPage;
    QString frame;
    QString name;
    OptionKind kind = OptionKind::Label;
    QString caption;
    QString label;
    QString setting;
    OptionEncoding encoding = OptionEncoding::None;
    QStringList items;
    QList<int> values;
    QString toolTip;
    int help = 0;
    QString column;
    QString picker;
    int order = 0;
    QString format;
    bool sameLine = false;

    // What the control loads from and stores to: its column, else its setting.
    const QString &source() const { return column.isEmpty() ? setting : column; }
};

// A tab page of an editor: object name, tab caption, key, and its sub-pages in order.
struct OptionPage
{
    QString name;
    QString caption;
    QString key;
    QStringList subPages;
};

// The system options editor: its pages and controls, in the order they are shown.
const std::vector<OptionPage> &systemOptionPages();
const std::vector<OptionControl> &systemOptionControls();
// The user options editor.
const std::vector<OptionPage> &userOptionPages();
const std::vector<OptionControl> &userOptionControls();

// Reads a table of controls from a resource (tab-separated, one header line; 13 columns, or
// 18 with column, picker, order, format and same-line mark "1"). Rows of an unknown kind or
// encoding are left out and named in `problems`.
std::vector<OptionControl> readOptionControls(const QString &path, QStringList *problems = nullptr);

// The texts of the help buttons 1 to 13 of the system options ("?"); empty for others.
QString systemOptionHelpText(int help);

} // namespace zorvu::admin
