/*
 * Shows the program's messages on a modal dialog whose layout is calculated by hand. The
 * constructor creates the text area, four icons and four buttons once, with icons and buttons
 * hidden; prepare() decodes the style, breaks the text to fit the screen, picks the controls
 * needed and places them. dwMessageBox() runs prepare(), centres the dialog and blocks until a
 * button or Esc ends it. installMessageDialog() hooks this into the message service, with a new
 * dialog for each request.
 */
#include "sylibfrmmsg.h"

#include "formplacement.h"

#include <core/engine/twips.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// The layout measures are in twips, 1440 to the inch, and are converted to pixels only where a
// widget is sized or moved.
constexpr int kButtonWidth = 1440;
constexpr int kButtonHeight = 415;
constexpr int kIconSize = 480;
constexpr int kGap = 120;
constexpr int kTop = 240;
// Room left on the screen for the window's frame and title bar.
constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 900;

// The text with every line wider than `width` pixels broken where it fits, at a word where
// there is one; lines that fit, and every character, stay as they are.
QString wrappedToWidth(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (metrics.horizontalAdvance(line) <= width) {
            lines << line;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        // A piece without a word boundary that is wider than the limit, such as a long path, is
        // broken inside rather than cut off.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            // The line has to get its width before its start and length are read, since setting
            // the width decides how much text it takes. createLine() gives an invalid line once
            // the text is used up, which ends the loop.
            part.setLineWidth(width);
            lines << line.mid(part.textStart(), part.textLength());
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

} // namespace

SyLibFrmMsg::SyLibFrmMsg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"SyLibFrmMsg"_s);
    setModal(true);

    // The text scrolls only where the screen is too low for it.
    m_textArea = new QScrollArea(this);
    m_textArea->setObjectName(u"lbTextArea"_s);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label keeps the size prepare() gives it; a resizable widget would be stretched to the
    // viewport instead.
    m_textArea->setWidgetResizable(false);
    // The text stands on the dialog's own background: a viewport or label left unpainted shows
    // whatever the window system had there, black on most, and the text cannot be read.
    m_textArea->setBackgroundRole(QPalette::Window);
    m_textArea->viewport()->setBackgroundRole(QPalette::Window);
    m_textArea->viewport()->setAutoFillBackground(true);
    m_text = new QLabel;
    m_text->setObjectName(u"lbText"_s);
    // The line breaks are already made by wrappedToWidth(), so the label must not wrap again.
    m_text->setWordWrap(false);
    // A prompt containing markup characters such as < is shown as written and not read as rich
    // text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setBackgroundRole(QPalette::Window);
    m_text->setForegroundRole(QPalette::WindowText);
    m_text->setAutoFillBackground(true);
    QFont textFont(u"Tahoma"_s);
    textFont.setPointSizeF(11.25);
    m_text->setFont(textFont);
    m_textArea->setWidget(m_text);

    // The order must match the icon indexes chosen in prepare(): 0 stop, 1 question, 2
    // exclamation, 3 information.
    const QStyle::StandardPixmap pixmaps[4] = {
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxInformation};
    const int iconPx = twipsToPixels(kIconSize);
    for (int i = 0; i < 4; ++i) {
        m_icons[i] = new QLabel(this);
        m_icons[i]->setObjectName(u"IconImage_%1"_s.arg(i));
        m_icons[i]->setPixmap(style()->standardIcon(pixmaps[i]).pixmap(iconPx, iconPx));
        m_icons[i]->resize(iconPx, iconPx);
        m_icons[i]->hide();
    }

    QFont buttonFont(u"Tahoma"_s);
    buttonFont.setPointSizeF(9.75);
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setObjectName(u"cmdButton_%1"_s.arg(i));
        m_buttons[i]->setFont(buttonFont);
        m_buttons[i]->setAutoDefault(true);
        m_buttons[i]->resize(twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
        m_buttons[i]->hide();
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            // The results are read at the time of the click, so the connection made here serves
            // whatever prepare() stores later. A button with a negative result leaves the dialog
            // open.
            if (i < int(m_results.size()) && m_results[i] >= 0)
                done(m_results[i]);
        });
    }
    m_buttons[1]->setDefault(true);
}

// Esc arrives here, and ending with NoResult keeps it apart from the results of the buttons.
void SyLibFrmMsg::reject()
{
    done(NoResult);
}

// The style may ask for at most four buttons, the size of m_buttons. The text is measured first,
// because the icon, the button row and the dialog size all depend on it.
void SyLibFrmMsg::prepare(const QString &Prompt, int Buttons, const QString &Title)
{
    setWindowTitle(Title);
    const MessageStyle style = decodeMessageStyle(Buttons);
    int iconIndex = -1;
    switch (style.icon) {
    case MessageIcon::Stop:
        iconIndex = 0;
        break;
    case MessageIcon::Question:
        iconIndex = 1;
        break;
    case MessageIcon::Exclamation:
        iconIndex = 2;
        break;
    case MessageIcon::Information:
        iconIndex = 3;
        break;
    case MessageIcon::None:
        break;
    }
    const int iconW = iconIndex >= 0 ? kIconSize : 0;
    const int iconH = iconIndex >= 0 ? kIconSize : 0;
    const int count = int(style.captions.size());
    const int buttonH = count > 0 ? kButtonHeight : 0;

    // Each line of the prompt is a line of the text, unless it is wider than the screen can
    // show: then it goes on in the next line. A text taller than the screen scrolls.
    const QRect screen = availableScreenGeometry(parentWidget());
    // With an icon 480 + 120 + 600 + 120 = 1320 twips are taken off the screen width, without one
    // 720. The lower limit of 1 keeps the line width positive on a very small screen.
    const int widest =
        std::max(1, screen.width() -
                        twipsToPixels(kFrameWidth + kGap + (iconW > 0 ? iconW + kGap : 0) + kGap));
    // With buttons 900 + 240 + 240 + 415 + 120 = 1915 twips are taken off the screen height,
    // without them 1500.
    const int tallest =
        std::max(1, screen.height() - twipsToPixels(kFrameHeight + kTop + kTop + buttonH + kGap));
    m_text->setText(wrappedToWidth(Prompt, m_text->font(), widest));
    m_text->adjustSize();
    QSize shown = m_text->size();
    m_textArea->verticalScrollBar()->setValue(0);
    if (shown.height() > tallest) {
        m_textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The area grows by the width of the scroll bar, which would otherwise cover the ends of
        // the longest lines, and horizontal scrolling is switched off.
        shown = {shown.width() + m_textArea->verticalScrollBar()->sizeHint().width(), tallest};
    } else {
        m_textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_textArea->resize(shown);
    const int labelW = pixelsToTwips(shown.width());
    const int labelH = pixelsToTwips(shown.height());

    m_results = style.results;
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setVisible(i < count);
        if (i < count)
            m_buttons[i]->setText(style.captions[i]);
    }
    // Three buttons need 3 * 1440 + 2 * 120 = 4560 twips.
    const int totalButtons = count > 0 ? count * kButtonWidth + (count - 1) * kGap : 0;

    if (iconIndex >= 0) {
        for (auto *icon : m_icons)
            icon->move(twipsToPixels(kGap), twipsToPixels(kTop));
        m_icons[iconIndex]->show();
        m_textArea->move(twipsToPixels(kGap + iconW + kGap), twipsToPixels(kTop));
    } else {
        m_textArea->move(twipsToPixels(kGap), twipsToPixels(kTop));
    }

    // The taller of icon and text sets the height. An icon of 480 beside a text of 300 puts the
    // buttons at 240 + 480 + 240 = 960 and makes the dialog 960 + 415 + 120 = 1495 high.
    const int content = qMax(iconH, labelH);
    const int buttonTop = kTop + content + kTop;
    m_innerHeight = buttonTop + buttonH + kGap;
    if (iconIndex >= 0) {
        // The wider of the text row and the button row decides. Two buttons take 3000: a text of
        // 2000 gives 600 + 2000 = 2600, so the buttons win with 3240, while a text of 2400 reaches
        // 3000 and gives the same 3240 from the text side.
        m_innerWidth = (kGap + iconW + labelW >= totalButtons) ? kGap + iconW + kGap + labelW + kGap
                                                               : kGap + totalButtons + kGap;
    } else {
        m_innerWidth = labelW >= totalButtons ? kGap + labelW + kGap : kGap + totalButtons + kGap;
    }
    setFixedSize(twipsToPixels(m_innerWidth), twipsToPixels(m_innerHeight));
    for (int j = 0; j < count; ++j) {
        // The button row is centred: two buttons in a width of 3240 start at 1620 - 1500 = 120 and
        // at 120 + 1560 = 1680.
        const int left = m_innerWidth / 2 - totalButtons / 2 + j * (kButtonWidth + kGap);
        m_buttons[j]->move(twipsToPixels(left), twipsToPixels(buttonTop));
    }

    // Focus order: the default button first, then the others round.
    QWidget *previous = nullptr;
    for (int index : style.tabOrder) {
        if (previous)
            QWidget::setTabOrder(previous, m_buttons[index]);
        previous = m_buttons[index];
    }
    if (style.defaultButton >= 0) {
        m_buttons[style.defaultButton]->setDefault(true);
        m_buttons[style.defaultButton]->setFocus();
    } else {
        setFocus();
    }
}

int SyLibFrmMsg::dwMessageBox(const QString &Prompt, int Buttons, const QString &Title,
                              const QString &, int)
{
    prepare(Prompt, Buttons, Title);
    // This relies on the fixed size set by prepare(), so it cannot come before it.
    move(availableScreenGeometry(parentWidget()).center() - QPoint(width() / 2, height() / 2));
    const MessageStyle style = decodeMessageStyle(Buttons);
    // The focus is requested again through the event queue, so that it takes effect once exec() is
    // handling events and not only before the dialog is shown.
    if (style.defaultButton >= 0)
        QMetaObject::invokeMethod(m_buttons[style.defaultButton], qOverload<>(&QWidget::setFocus),
                                  Qt::QueuedConnection);
    return exec();
}

void installMessageDialog(SyLibClsMsg &service)
{
    service.setPresenter([](const MessageRequest &request) {
        // The active window becomes the parent and decides the screen; with none active the parent
        // is null.
        SyLibFrmMsg dialog(QApplication::activeWindow());
        return dialog.dwMessageBox(request.prompt, request.buttons, request.title);
    });
    service.setBeeper([] { QApplication::beep(); });
}

} // namespace zorvu::core
