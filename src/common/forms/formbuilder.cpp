/*
 * Turns a table of layout controls into live widgets on a form. build() sizes the form, then walks
 * the table once: it looks up each parent by name, has createControl() make the widget for its
 * kind, places it in scaled twips and records its name for later children. Controls with a list
 * order are then sorted and chained for the keyboard. Helpers for stored colours, right-aligned
 * text and the picture buttons stand beside it.
 */
#include "formbuilder.h"

#include "dateinput.h"
#include "numberinput.h"
#include "textinput.h"
#include "timeinput.h"

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

QColor colorFromBgr(int bgr)
{
    // 0xFF8000 gives red 0, green 128 and blue 255; bits above the lowest 24 are ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int bgrFromColor(const QColor &color)
{
    // Red 185, green 194, blue 218 gives 185 + 49664 + 14286848 = 14336697. Alpha is dropped.
    return color.red() + color.green() * 256 + color.blue() * 65536;
}

QString sy_util::RightAlignText(const QWidget *form, const QString &text, int widthTwips)
{
    const QFontMetricsF metrics(form->font());
    const double blank = metrics.horizontalAdvance(u' ') * core::TwipsPerPixel;
    const double free = widthTwips - metrics.horizontalAdvance(text) * core::TwipsPerPixel;
    // The test on the blank's width also guards the division below.
    if (free < 0 || blank <= 0)
        return QString();
    // The count is rounded down: 170 twips free with blanks of 45 gives 3 blanks, so the text may
    // end just short of the edge but not beyond it.
    return QString(qsizetype(free / blank), u' ') + text;
}

namespace {

QPushButton *pictureButton(QWidget *parent, const QString &name, const QString &themeIcon,
                           QStyle::StandardPixmap fallback, const QString &accessibleName)
{
    // The desktop's icons when it has them, else the style's own, so the buttons never
    // stand blank.
    auto *button = new QPushButton(
        QIcon::fromTheme(themeIcon, parent->style()->standardIcon(fallback)), QString(), parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    return button;
}

QWidget *createControl(const LayoutControl &c, QWidget *parent)
{
    switch (c.kind) {
    case LayoutKind::Label:
        return new QLabel(c.caption, parent);
    case LayoutKind::Title: {
        auto *title = new QLabel(c.caption, parent);
        title->setAlignment(Qt::AlignCenter);
        title->setProperty(TitleBandProperty, true);
        QPalette palette = title->palette();
        // The interface colour needs the application services; a title built without them gets a
        // fixed blue.
        palette.setColor(QPalette::Window,
                         colorFromBgr(core::AppServices::exists() ? core::app().UiColor1
                                                                  : core::rgb(107, 162, 198)));
        palette.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(palette);
        // A label does not paint its Window colour by itself, and the white text relies on that
        // background.
        title->setAutoFillBackground(true);
        return title;
    }
    case LayoutKind::TextBox: {
        auto *edit = new QLineEdit(parent);
        refuseLineBreaksAndNul(edit);
        edit->setReadOnly(c.readOnly);
        return edit;
    }
    case LayoutKind::TextInput: {
        auto *edit = new TextInput(parent);
        if (!c.format.isEmpty())
            edit->setInputMask(c.format);
        edit->setReadOnly(c.readOnly);
        return edit;
    }
    case LayoutKind::MemoInput: {
        auto *edit = new QPlainTextEdit(parent);
        edit->setReadOnly(c.readOnly);
        edit->setTabChangesFocus(true);
        return edit;
    }
    case LayoutKind::NumberInput: {
        auto *edit = new NumberInput(parent);
        bool ok = false;
        const int places = c.format.toInt(&ok);
        // An empty format fails to convert and leaves the input's own setting alone, whereas "0"
        // converts and asks for no decimals.
        if (ok)
            edit->setDecimals(places);
        edit->setReadOnly(c.readOnly);
        return edit;
    }
    case LayoutKind::DateInput: {
        auto *edit = new DateInput(parent);
        edit->setShortYear(c.format == u"dd.mm.yy");
        edit->setReadOnly(c.readOnly);
        return edit;
    }
    case LayoutKind::TimeInput: {
        auto *edit = new TimeInput(parent);
        edit->setReadOnly(c.readOnly);
        return edit;
    }
    case LayoutKind::CheckBox:
        return new QCheckBox(c.caption, parent);
    case LayoutKind::ComboBox: {
        auto *combo = new QComboBox(parent);
        // Splitting an empty caption would still yield one part and add a blank item.
        if (!c.caption.isEmpty())
            combo->addItems(c.caption.split(u'|'));
        // Adding items to an empty combo box selects the first, so the selection is cleared to
        // start with no choice.
        combo->setCurrentIndex(-1);
        return combo;
    }
    case LayoutKind::Button: {
        auto *button = new QPushButton(c.caption, parent);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter could press
        // one unintentionally.
        button->setAutoDefault(false);
        return button;
    }
    case LayoutKind::OkButton:
        return pictureButton(parent, c.name, u"dialog-ok"_s, QStyle::SP_DialogOkButton,
                             u"U redu"_s);
    case LayoutKind::CancelButton:
        return pictureButton(parent, c.name, u"dialog-cancel"_s, QStyle::SP_DialogCancelButton,
                             u"Odustani"_s);
    case LayoutKind::Frame:
        return new QGroupBox(c.caption, parent);
    case LayoutKind::TabPanel:
        return new QTabWidget(parent);
    case LayoutKind::TabPage:
        return new QWidget(parent);
    case LayoutKind::ProgressBar:
        return new QProgressBar(parent);
    }
    // Every listed kind returns above, so only a value outside the enumeration gets here, and it
    // still yields a widget.
    return new QWidget(parent);
}

} // namespace

QPushButton *makeOkPictureButton(QWidget *parent, const QString &name)
{
    return pictureButton(parent, name, u"dialog-ok"_s, QStyle::SP_DialogOkButton, u"U redu"_s);
}

QPushButton *makeCancelPictureButton(QWidget *parent, const QString &name)
{
    return pictureButton(parent, name, u"dialog-cancel"_s, QStyle::SP_DialogCancelButton,
                         u"Odustani"_s);
}

void FormBuilder::setSize(int widthTwips, int heightTwips)
{
    m_form->resize(core::scaledTwips(m_form, widthTwips), core::scaledTwips(m_form, heightTwips));
}

void FormBuilder::place(QWidget *control, int left, int top, int width, int height)
{
    // The scale is taken from the top-level window, so controls nested in frames or pages are
    // measured like those directly on the form.
    const QWidget *form = control->window();
    control->setGeometry(core::scaledTwips(form, left), core::scaledTwips(form, top),
                         core::scaledTwips(form, width), core::scaledTwips(form, height));
}

QList<QWidget *> FormBuilder::build(const FormLayout &layout)
{
    if (layout.width > 0 && layout.height > 0)
        setSize(layout.width, layout.height);
    QHash<QString, QWidget *> byName;
    std::vector<std::pair<int, QWidget *>> listed;
    // ElasticPanel::build() pairs new child widgets with table entries by position, so the widgets
    // have to be created in table order, one direct child for each entry of a layout without
    // parents.
    for (const LayoutControl &c : layout.controls) {
        // Only controls already built can be found, which is why parents must precede their
        // children in the table.
        QWidget *parent = byName.value(c.parent, m_form);
        QWidget *w = nullptr;
        // A page gets its geometry from the tab widget, so it is not placed. A page whose parent
        // is no tab widget falls through and is placed as a plain widget.
        if (c.kind == LayoutKind::TabPage) {
            if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
                w = createControl(c, tabs);
                tabs->addTab(w, c.caption);
            }
        }
        if (!w) {
            w = createControl(c, parent);
            place(w, c.left, c.top, c.width, c.height);
        }
        w->setObjectName(c.name);
        // A repeated name replaces the earlier entry, so later children attach to the newer
        // control.
        byName.insert(c.name, w);
        if (c.listOrder > 0)
            listed.emplace_back(c.listOrder, w);
    }
    // Orders 3, 1, 2 come out as 1, 2, 3, and controls sharing a number keep their table order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QWidget *> ordered;
    for (const auto &entry : listed)
        ordered.append(entry.second);
    // Each call links a neighbouring pair, so going forward chains the whole list; with fewer than
    // two controls nothing is linked.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1), ordered.at(i));
    return ordered;
}

} // namespace zorvu::common
