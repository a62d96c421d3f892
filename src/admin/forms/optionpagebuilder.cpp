/*
 * Turns tables of page and control descriptions into the tab pages of an options editor, and moves
 * values between those controls and their settings. Building gives each widget the object name
 * from its description; loading and storing later find it by that name, so the same descriptions
 * must be passed to all three. Values travel through a getter and a setter supplied by the caller,
 * and the encoding in each description tells how a stored value maps to a list position, a check
 * mark or a text. Small helpers report a refused number, add the button row and open the colour
 * and folder choosers.
 */
#include "optionpagebuilder.h"

#include <admin/engine/documentkinds.h>
#include <admin/engine/systemoptions.h>
#include <admin/engine/useroptions.h>

#include <common/forms/textinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/twips.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

ColourLabel::ColourLabel(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setMinimumHeight(20);
    // Sets the stored value and the background together, so a new label reads as white and not as
    // the 0 (black) that the member starts with.
    setColourValue(0xFFFFFF);
}

// The lowest byte is red, the next green, the third blue, so 255 is pure red and 65280 (255 * 256)
// pure green. The value is kept as given, and only its low three bytes reach the palette.
void ColourLabel::setColourValue(int value)
{
    m_value = value;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    setPalette(p);
}

// Counts as a click only when the left button is released inside the label; dragging off it before
// letting go cancels the click.
void ColourLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

namespace {

// Hands an address to the desktop; says so when nothing takes it.
void openLink(const QString &address)
{
    if (QDesktopServices::openUrl(QUrl(address)))
        return;
    core::app().MessageService->MsgBox(
        u"Greška kod otvaranja '"_s + address +
            u"'.\r\n\r\n[Nije pronađen program za otvaranje adrese.]"_s,
        48, QString());
}

// Creates the bare widget for one description, with `parent` as its owner. Captions that belong to
// the widget itself are set here; the separate label beside an input is added by the callers,
// which know the row. Every OptionKind needs a case, since the code after the switch uses the
// widget unconditionally.
QWidget *makeControl(const OptionControl &c, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (c.kind) {
    case OptionKind::Title: {
        auto *label = new QLabel(c.label, parent);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        w = label;
        break;
    }
    case OptionKind::Label:
        w = new QLabel(c.label, parent);
        static_cast<QLabel *>(w)->setWordWrap(true);
        break;
    case OptionKind::Check:
        w = new QCheckBox(c.caption, parent);
        break;
    case OptionKind::Option:
        w = new QRadioButton(c.caption, parent);
        break;
    case OptionKind::Combo:
    case OptionKind::Printer: {
        auto *box = new QComboBox(parent);
        box->addItems(c.items);
        w = box;
        break;
    }
    case OptionKind::Font: {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(c.items);
        w = box;
        break;
    }
    case OptionKind::Number: {
        // Lets through an optional sign, digits and at most one point or comma: "-12,5" passes,
        // "1.234,5" does not. A lone "-" or "," passes as well, so the setter still has to judge
        // the number on storing. The expression is shared by all number boxes, while each box owns
        // its validator.
        static const QRegularExpression number(u"-?[0-9]*([.,][0-9]*)?"_s);
        auto *edit = new QLineEdit(parent);
        edit->setValidator(new QRegularExpressionValidator(number, edit));
        w = edit;
        break;
    }
    case OptionKind::Text:
    case OptionKind::Folder:
    case OptionKind::Registry:
        w = new QLineEdit(parent);
        common::refuseLineBreaksAndNul(static_cast<QLineEdit *>(w));
        // A registry value is only displayed: the box is read-only, and loading and storing pass
        // over controls with the registry encoding.
        if (c.kind == OptionKind::Registry)
            static_cast<QLineEdit *>(w)->setReadOnly(true);
        break;
    case OptionKind::Password: {
        auto *edit = new QLineEdit(parent);
        common::refuseLineBreaksAndNul(edit);
        edit->setEchoMode(QLineEdit::Password);
        w = edit;
        break;
    }
    case OptionKind::Memo:
        w = new QPlainTextEdit(parent);
        w->setMaximumHeight(80);
        break;
    case OptionKind::Answer:
        w = new QTextEdit(parent);
        static_cast<QTextEdit *>(w)->setReadOnly(true);
        break;
    case OptionKind::Colour:
        w = new ColourLabel(parent);
        break;
    case OptionKind::Button:
        w = new QPushButton(c.caption, parent);
        break;
    // For a link the caption holds the address and the label the visible text. Both are escaped
    // because they are placed inside HTML, where a "&" or a quote in an address would otherwise
    // break the tag.
    case OptionKind::Link: {
        auto *link = new QLabel(
            u"<a href=\"%1\">%2</a>"_s.arg(c.caption.toHtmlEscaped(), c.label.toHtmlEscaped()),
            parent);
        link->setTextFormat(Qt::RichText);
        link->setProperty("address", c.caption);
        QObject::connect(link, &QLabel::linkActivated, link,
                         [](const QString &address) { openLink(address); });
        w = link;
        break;
    }
    }
    // This name is the key by which loading and storing look the widget up, so it has to be unique
    // within the owner.
    w->setObjectName(c.name);
    if (!c.toolTip.isEmpty())
        w->setToolTip(c.toolTip);
    return w;
}

// The grid of one frame (or of a page's controls outside any frame), with the rows that
// hold more than one control.
struct FrameGrid
{
    QGridLayout *grid = nullptr;
    QWidget *widget = nullptr;
    // -1 means that no row has been filled yet, so a control marked for the same line starts a row
    // of its own.
    int lastRow = -1;
    // Row number to the horizontal box in that row; rows with a single control have no entry.
    QHash<int, QHBoxLayout *> lines;
};

// Puts `w` (with its label, unless it shows its own text) on the frame's last row, after what
// stands there already.
void addToLastRow(FrameGrid &frame, const OptionControl &c, QWidget *w)
{
    // A row starts with one widget placed directly in the grid. The shared box is made only when a
    // second control joins the row, and further controls reuse it.
    QHBoxLayout *line = frame.lines.value(frame.lastRow);
    if (!line) {
        line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        // A control that spans columns 0 and 1 is found at column 1 too. It must leave the grid
        // before it enters the box, or two layouts would manage the same widget.
        if (QLayoutItem *item = frame.grid->itemAtPosition(frame.lastRow, 1);
            item && item->widget()) {
            QWidget *first = item->widget();
            frame.grid->removeWidget(first);
            // A text that shares its line keeps to one line.
            if (auto *label = qobject_cast<QLabel *>(first))
                label->setWordWrap(false);
            line->addWidget(first);
        }
        // The stretch stays the last item of the box and keeps the controls packed at the left.
        line->addStretch(1);
        frame.grid->addLayout(line, frame.lastRow, 1);
        frame.lines.insert(frame.lastRow, line);
    }
    const bool ownText = c.kind == OptionKind::Label || c.kind == OptionKind::Check ||
                         c.kind == OptionKind::Option || c.kind == OptionKind::Button;
    // Kinds that carry their own text get no separate label, as the text would then appear twice.
    if (!ownText && !c.label.isEmpty()) {
        auto *label = new QLabel(c.label, frame.widget);
        label->setObjectName(u"lbl_"_s + c.name);
        label->setBuddy(w);
        // count() - 1 is the place just before the closing stretch, so the label and then its
        // control are appended in order.
        line->insertWidget(line->count() - 1, label);
    }
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setWordWrap(false);
    line->insertWidget(line->count() - 1, w);
}

// A number as its display format shows it: as many decimals as the format has after its
// point, with a decimal comma; nothing for an empty value.
QString formattedNumber(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // The format "#,##0.00" has 8 characters with the point at index 5, which gives 8 - 5 - 1 = 2
    // decimals, and 1234.5 is shown as "1234,50". A format without a point gives no decimals.
    // Thousands separators in the format are not reproduced.
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const double number = value.metaType() == QMetaType::fromType<core::Money>()
                              ? value.value<core::Money>().toDouble()
                              : value.toDouble();
    return QString::number(number, 'f', decimals).replace(u'.', u',');
}

} // namespace

// Works in two passes. The first creates all pages and sub-pages and records the layout of each,
// the second places every control in the frame it names, creating the frame at its first control.
// Pages, frames and controls thus appear in the order of the two lists. The widgets belong to
// their Qt parents, and the returned panel to `owner`.
QTabWidget *buildOptionPages(QWidget *owner, const QString &tabName,
                             const std::vector<OptionPage> &pages,
                             const std::vector<OptionControl> &controls,
                             const std::function<void(int help)> &help)
{
    auto *tabs = new QTabWidget(owner);
    tabs->setObjectName(tabName);
    // Where each page and sub-page lays out its frames.
    QHash<QString, QVBoxLayout *> bodies;
    for (const OptionPage &page : pages) {
        auto *scroll = new QScrollArea(tabs);
        scroll->setObjectName(page.name);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *body = new QWidget(scroll);
        auto *layout = new QVBoxLayout(body);
        scroll->setWidget(body);
        tabs->addTab(scroll, page.caption);
        // The key is the page's caption, not its name, because controls refer to their page by
        // caption. Two pages with one caption would share the later layout.
        bodies.insert(page.caption, layout);
        if (page.subPages.isEmpty())
            continue;
        auto *sub = new QTabWidget(body);
        sub->setObjectName(page.name + u"_sub"_s);
        layout->addWidget(sub);
        for (const QString &caption : page.subPages) {
            auto *subScroll = new QScrollArea(sub);
            subScroll->setWidgetResizable(true);
            subScroll->setFrameShape(QFrame::NoFrame);
            auto *subBody = new QWidget(subScroll);
            subScroll->setWidget(subBody);
            sub->addTab(subScroll, caption);
            // A sub-page is keyed by both captions joined with a line break, so equal sub-page
            // captions under different pages stay apart.
            bodies.insert(page.caption + u'\n' + caption, new QVBoxLayout(subBody));
        }
    }

    // Frames by page, sub-page and frame caption. The controls of a frame need not stand next to
    // each other in the list: a later one finds its frame here again.
    QHash<QString, FrameGrid> frames;
    for (const OptionControl &c : controls) {
        const QString bodyKey = c.subPage.isEmpty() ? c.page : c.page + u'\n' + c.subPage;
        QVBoxLayout *body = bodies.value(bodyKey);
        // A control whose page was not built gets no widget; loading and storing then do not find
        // it and leave its setting alone.
        if (!body)
            continue;
        const QString frameKey = bodyKey + u'\n' + c.frame;
        // operator[] adds an empty entry at the first use. The reference holds for the rest of
        // this pass, since nothing else is inserted into the hash until the next control.
        FrameGrid &frame = frames[frameKey];
        if (!frame.grid) {
            // A frame without a caption becomes a plain widget, so its controls show no border.
            frame.widget = c.frame.isEmpty() ? new QWidget(body->parentWidget())
                                             : new QGroupBox(c.frame, body->parentWidget());
            frame.grid = new QGridLayout(frame.widget);
            frame.grid->setColumnStretch(1, 1);
            body->addWidget(frame.widget);
        }
        QWidget *w = makeControl(c, frame.widget);
        if (c.sameLine && frame.lastRow >= 0) {
            addToLastRow(frame, c, w);
            continue;
        }
        // rowCount() lies one past the highest row in the grid, so this opens a fresh row; lastRow
        // remembers it for controls that want to join it.
        const int row = frame.grid->rowCount();
        frame.lastRow = row;
        const bool spans = c.kind == OptionKind::Title || c.kind == OptionKind::Check ||
                           c.kind == OptionKind::Link || c.kind == OptionKind::Option ||
                           c.kind == OptionKind::Answer || (c.kind == OptionKind::Label);
        if (spans) {
            frame.grid->addWidget(w, row, 0, 1, 2);
        } else {
            // Only a button goes without a label when its text is empty. Other kinds get even an
            // empty one, which keeps column 0 in use and the input in column 1.
            if (!c.label.isEmpty() || c.kind != OptionKind::Button) {
                auto *label = new QLabel(c.label, frame.widget);
                label->setObjectName(u"lbl_"_s + c.name);
                label->setBuddy(w);
                frame.grid->addWidget(label, row, 0);
            }
            frame.grid->addWidget(w, row, 1);
        }
        if (c.help > 0) {
            auto *button = new QToolButton(frame.widget);
            button->setText(u"?"_s);
            button->setObjectName(u"cmdb_help_"_s + QString::number(c.help));
            // The number and the help function are captured by value, because the button outlives
            // both the loop variable and the parameter. With `owner` as context the connection
            // ends when the owner is destroyed.
            const int number = c.help;
            QObject::connect(button, &QToolButton::clicked, owner, [help, number] {
                if (help)
                    help(number);
            });
            frame.grid->addWidget(button, row, 2);
        }
    }
    // Added after all frames, so the free height gathers below them instead of spreading them
    // apart.
    for (QVBoxLayout *body : std::as_const(bodies))
        body->addStretch(1);
    return tabs;
}

namespace {

// Money is turned into text through its own decimal form, apart from the general QVariant
// conversion.
QString valueText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<core::Money>())
        return value.value<core::Money>().toDecimal().toString();
    return value.toString();
}

} // namespace

// Goes through the descriptions and sets each widget found, choosing the way by its actual type
// and then by the encoding. Controls without a source, without an encoding or bound to the
// registry are skipped. Some branches leave the widget as it was when the stored value fits
// nothing, so a caller that reloads should clear the inputs first.
void loadOptionControls(QWidget *owner, const std::vector<OptionControl> &controls,
                        const OptionGetter &get)
{
    for (const OptionControl &c : controls) {
        if (c.source().isEmpty() || c.encoding == OptionEncoding::None ||
            c.encoding == OptionEncoding::Registry)
            continue;
        QWidget *w = owner->findChild<QWidget *>(c.name);
        if (!w)
            continue;
        // These lists pick their entry by the codes inside its text. The source may name two
        // columns joined by "+", the first for the unit and the second for the scale. A unit
        // encoding compares the unit alone, a scale encoding needs both to match.
        if (auto *box = qobject_cast<QComboBox *>(w);
            box &&
            (c.encoding == OptionEncoding::UnitEntry || c.encoding == OptionEncoding::ScaleEntry)) {
            // The first entry of the stored codes; none keeps the entry chosen before.
            const QStringList columns = c.source().split(u'+');
            const QString unit = get(columns.value(0)).toString().trimmed();
            const QString scale =
                columns.size() > 1 ? get(columns.value(1)).toString().trimmed() : QString();
            for (int i = 0; i < box->count(); ++i) {
                const QString entry = box->itemText(i);
                if (entryUnit(entry) == unit &&
                    (c.encoding == OptionEncoding::UnitEntry || entryScale(entry) == scale)) {
                    box->setCurrentIndex(i);
                    break;
                }
            }
            continue;
        }
        const QVariant value = get(c.source());
        const int number = value.toInt();
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            // -1 stands for no selection. Cases that end in `break` go on to the range check after
            // the switch, while `continue` moves straight to the next control.
            int position = -1;
            switch (c.encoding) {
            // Differs from Index in how it treats a value outside the list: with three entries and
            // a stored 5, this keeps the current selection, while Index clears it.
            case OptionEncoding::Position:
                if (!value.isNull() && number >= 0 && number < box->count())
                    box->setCurrentIndex(number);
                continue;
            case OptionEncoding::Index:
                position = number;
                break;
            // Stored numbers start at 1: a stored 1 selects the first entry, and a stored 0 gives
            // -1, which is no selection.
            case OptionEncoding::IndexPlusOne:
                position = number - 1;
                break;
            case OptionEncoding::Country:
                position = countryPosition(number);
                break;
            case OptionEncoding::Spacing:
                position = spacingPosition(c.items, number);
                break;
            case OptionEncoding::XlsVersion:
                position = xlsVersionPosition(number);
                break;
            default: {
                const QString text = valueText(value);
                if (box->isEditable()) {
                    box->setCurrentText(text);
                    continue;
                }
                position = box->findText(text);
                // A text missing from the list is appended and selected, so storing writes the
                // same text back instead of losing it. An empty text just leaves no selection.
                if (position < 0 && !text.isEmpty()) {
                    box->addItem(text);
                    position = box->count() - 1;
                }
                break;
            }
            }
            box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            // A button is only ever switched on here; turning off its neighbours is left to Qt's
            // exclusive groups. One button may answer to several stored numbers, but storing
            // writes the first of them.
            if (c.values.contains(number))
                radio->setChecked(true);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            // Several check boxes share one number that is the sum of the ticked ones. With boxes
            // worth 1 and 2, a stored 2 ticks the second only and a stored 3 ticks both.
            if (c.encoding == OptionEncoding::CashDeskPosting)
                check->setChecked(number == 3 ||
                                  (!c.values.isEmpty() && number == c.values.first()));
            else
                check->setChecked(number == 1);
        } else if (auto *colour = qobject_cast<ColourLabel *>(w)) {
            colour->setColourValue(number);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            memo->setPlainText(value.toString());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A number with a display format is shown with that format's decimals and a comma;
            // storing turns the comma back into a point.
            edit->setText(c.kind == OptionKind::Number && !c.format.isEmpty()
                              ? formattedNumber(value, c.format)
                              : valueText(value));
        }
    }
}

// The reverse of loading, with the same skips and the same choice by widget type. The pass does
// not stop at a refused number: later controls are still handed to the setter, so the caller must
// check the result before it keeps what was set. Only refused number boxes are reported; the
// setter's answer for other kinds is not looked at.
QWidget *storeOptionControls(QWidget *owner, const std::vector<OptionControl> &controls,
                             const OptionSetter &set)
{
    QWidget *refused = nullptr;
    // Sums of the shared check box numbers by setting. They are complete only after the last
    // control, so they are written after the loop; the separate list keeps the order of first
    // appearance, which a QHash does not.
    QHash<QString, int> cashDesk;
    QStringList cashDeskOrder;
    for (const OptionControl &c : controls) {
        if (c.source().isEmpty() || c.encoding == OptionEncoding::None ||
            c.encoding == OptionEncoding::Registry)
            continue;
        QWidget *w = owner->findChild<QWidget *>(c.name);
        if (!w)
            continue;
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            const int position = box->currentIndex();
            if (c.encoding == OptionEncoding::UnitEntry ||
                c.encoding == OptionEncoding::ScaleEntry) {
                // An empty list stores empty codes.
                const QString entry = position >= 0 ? box->currentText() : QString();
                const QStringList columns = c.source().split(u'+');
                // Every column of the source is written, so no old code survives beside a new one:
                // columns that the encoding does not fill receive an empty code.
                for (qsizetype i = 0; i < columns.size(); ++i) {
                    QString code;
                    if (i == 0)
                        code = entryUnit(entry);
                    else if (i == 1 && c.encoding == OptionEncoding::ScaleEntry)
                        code = entryScale(entry);
                    set(columns.at(i), code);
                }
                continue;
            }
            // Comes before the test for a missing selection, because a typed text counts even when
            // it matches no entry.
            if (box->isEditable() || c.encoding == OptionEncoding::ComboText) {
                set(c.source(), box->currentText());
                continue;
            }
            if (position < 0)
                continue;
            switch (c.encoding) {
            case OptionEncoding::Index:
            case OptionEncoding::Position:
                set(c.source(), position);
                break;
            // Position 0 is stored as 1, the second entry as 2, and so on.
            case OptionEncoding::IndexPlusOne:
            case OptionEncoding::Country:
                set(c.source(), position + 1);
                break;
            case OptionEncoding::Spacing:
                set(c.source(), spacingOfEntry(box->currentText()));
                break;
            case OptionEncoding::XlsVersion:
                set(c.source(), xlsVersionOfPosition(position));
                break;
            default:
                set(c.source(), box->currentText());
                break;
            }
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            // A button that is off writes nothing, so only the chosen one of a group decides the
            // setting, whatever their order in the list.
            if (radio->isChecked() && !c.values.isEmpty())
                set(c.source(), c.values.first());
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            if (c.encoding == OptionEncoding::CashDeskPosting) {
                // Must come before the += below, which creates the key; afterwards the setting
                // would look known and never enter the order list.
                if (!cashDesk.contains(c.source()))
                    cashDeskOrder.append(c.source());
                // An unticked box adds 0 but still creates the entry, so clearing all boxes writes
                // 0 instead of leaving the old sum.
                cashDesk[c.source()] +=
                    check->isChecked() && !c.values.isEmpty() ? c.values.first() : 0;
            } else {
                set(c.source(), check->isChecked() ? 1 : 0);
            }
        } else if (auto *colour = qobject_cast<ColourLabel *>(w)) {
            set(c.source(), colour->colourValue());
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            set(c.source(), memo->toPlainText());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Text, folder and password boxes are passed on exactly as typed, without trimming.
            if (c.kind != OptionKind::Number) {
                set(c.source(), edit->text());
                continue;
            }
            QString text = edit->text().trimmed();
            // "12,5" becomes "12.5" before the setter sees it.
            text.replace(u',', u'.');
            // A row's column takes an empty number as no value; a setting needs one.
            const bool taken = text.isEmpty() ? !c.column.isEmpty() && set(c.source(), QVariant())
                                              : set(c.source(), text);
            // Only the first refusal is kept, so the user is led to the topmost bad box. A
            // disabled box is not reported, since it could not take the focus for a correction. An
            // empty box without a column is refused here without asking the setter.
            if (!taken && !refused && edit->isEnabled())
                refused = edit;
        }
    }
    for (const QString &setting : std::as_const(cashDeskOrder))
        set(setting, cashDesk.value(setting));
    return refused;
}

// Meant for the box returned by storeOptionControls. The name in the message is the label, else
// the caption, else the object name when no description matches.
void refuseNumberBox(QWidget *owner, const std::vector<OptionControl> &controls, QWidget *box)
{
    QString name = box->objectName();
    for (const OptionControl &c : controls)
        if (c.name == box->objectName())
            name = c.label.isEmpty() ? c.caption : c.label;
    // A label such as "&Rabat:" is quoted as "Rabat".
    name.remove(u'&');
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    core::app().MessageService->MsgBox(u"Vrijednost u polju \""_s + name +
                                           u"\" nije ispravan broj ili je prevelika."_s,
                                       48, core::programTitle());
    // Bring every enclosing tab page to the front so the box can take the focus.
    for (QWidget *parent = box->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(parent))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(box))
                    tabs->setCurrentIndex(i);
    box->setFocus();
}

// Creates the buttons as children of `form`, so the returned pointers do not own them. The caller
// connects them; the help button is not in the result and has to be found by its object name.
OptionButtons addOptionButtons(QWidget *form, QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    OptionButtons buttons;
    buttons.ok = new QPushButton(u"&U redu"_s, form);
    buttons.ok->setObjectName(u"cmdURedu"_s);
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(u"&Odustani"_s, form);
    buttons.cancel->setObjectName(u"cmdOdustani"_s);
    auto *helpButton = new QPushButton(u"&Pomoć"_s, form);
    helpButton->setObjectName(u"cmdPomoc"_s);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    row->addWidget(helpButton);
    layout->addLayout(row);
    return buttons;
}

void chooseLabelColour(QWidget *parent, ColourLabel *label)
{
    // Splits the stored number into its parts in the same byte order as ColourLabel, so the dialog
    // opens on the colour now shown.
    const int value = label->colourValue();
    QColorDialog dialog(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF), parent);
    dialog.setObjectName(u"cdlg_opt"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    // Packs the parts again: red 255, green 128, blue 0 give 255 + 128 * 256 = 33023.
    label->setColourValue(chosen.red() + chosen.green() * 256 + chosen.blue() * 65536);
}

void chooseFolderInto(QWidget *parent, QLineEdit *box)
{
    QFileDialog dialog(parent, u"Izbor putanje"_s, box->text());
    dialog.setObjectName(u"dlg_izbor_putanje"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Qt returns paths with forward slashes; the box shows the separators of the platform.
    box->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

} // namespace zorvu::admin
