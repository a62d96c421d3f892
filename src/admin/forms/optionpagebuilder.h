#pragma once

#include <admin/engine/optionpages.h>

#include <QLabel>
#include <QVariant>

#include <functional>
#include <vector>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zorvu::admin {

// A label that shows a colour as its background and reports a click.
class ColourLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ColourLabel(QWidget *parent = nullptr);
    // The colour as the settings store it: R + 256 G + 65536 B.
    int colourValue() const { return m_value; }
    void setColourValue(int value);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_value = 0;
};

using OptionGetter = std::function<QVariant(const QString &setting)>;
// False when the setting cannot hold the value.
using OptionSetter = std::function<bool(const QString &setting, const QVariant &value)>;

// Builds an options editor's pages from its controls: the tab panel `tabName` with a page per
// OptionPage (a sub-tab panel where the page has sub-pages), a captioned frame per frame, and
// every control under its object name with its label, tool tip and help button ("?",
// `cmdb_help_<n>`, which calls `help`).
QTabWidget *buildOptionPages(QWidget *owner, const QString &tabName,
                             const std::vector<OptionPage> &pages,
                             const std::vector<OptionControl> &controls,
                             const std::function<void(int help)> &help);

// Sets every control from its setting by its encoding. A stored value with no entry leaves
// a drop-down without a selection.
void loadOptionControls(QWidget *owner, const std::vector<OptionControl> &controls,
                        const OptionGetter &get);
// Puts every control's value into its setting. A drop-down or option group without a
// selection leaves its setting as it was. A number box takes "," as the decimal point. Returns
// the first enabled number box whose text its setting refused (nullptr when all were taken).
QWidget *storeOptionControls(QWidget *owner, const std::vector<OptionControl> &controls,
                             const OptionSetter &set);
// Tells the user the number in `box` cannot be saved, naming it by its label, and puts the
// focus on it (showing its page first).
void refuseNumberBox(QWidget *owner, const std::vector<OptionControl> &controls, QWidget *box);

// The row of "&U redu" (default), "&Odustani" and "&Pomoć" at the right, added to `layout`.
struct OptionButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
OptionButtons addOptionButtons(QWidget *form, QBoxLayout *layout);

// Opens the colour dialog (`cdlg_opt`) on the label's colour; a chosen colour becomes the
// label's, a cancel changes nothing.
void chooseLabelColour(QWidget *parent, ColourLabel *label);
// Opens the folder browser "Izbor putanje" (`dlg_izbor_putanje`) on the box's folder; a
// chosen folder goes into the box, a cancel changes nothing.
void chooseFolderInto(QWidget *parent, QLineEdit *box);

} // namespace zorvu::admin
