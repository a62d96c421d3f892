#include "sylibfrmmsg.h"

#include "formplacement.h"

#include <core/engine/twips.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kButtonWidth = 1440;
constexpr int kButtonHeight = 415;
constexpr int kIconSize = 480;
constexpr int kGap = 120;
constexpr int kTop = 240;

} // namespace

SyLibFrmMsg::SyLibFrmMsg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"SyLibFrmMsg"_s);
    setModal(true);

    m_text = new QLabel(this);
    m_text->setObjectName(u"lbText"_s);
    m_text->setWordWrap(false);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    QFont textFont(u"Tahoma"_s);
    textFont.setPointSizeF(11.25);
    m_text->setFont(textFont);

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
            if (i < int(m_results.size()) && m_results[i] >= 0)
                done(m_results[i]);
        });
    }
    m_buttons[1]->setDefault(true);
}

void SyLibFrmMsg::reject()
{
    done(NoResult);
}

void SyLibFrmMsg::prepare(const QString &Prompt, int Buttons, const QString &Title)
{
    setWindowTitle(Title);
    m_text->setText(Prompt);
    m_text->adjustSize();
    const int labelW = pixelsToTwips(m_text->width());
    const int labelH = pixelsToTwips(m_text->height());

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

    m_results = style.results;
    const int count = int(style.captions.size());
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setVisible(i < count);
        if (i < count)
            m_buttons[i]->setText(style.captions[i]);
    }
    const int buttonH = count > 0 ? kButtonHeight : 0;
    const int totalButtons = count > 0 ? count * kButtonWidth + (count - 1) * kGap : 0;

    if (iconIndex >= 0) {
        for (auto *icon : m_icons)
            icon->move(twipsToPixels(kGap), twipsToPixels(kTop));
        m_icons[iconIndex]->show();
        m_text->move(twipsToPixels(kGap + iconW + kGap), twipsToPixels(kTop));
    } else {
        m_text->move(twipsToPixels(kGap), twipsToPixels(kTop));
    }

    const int content = qMax(iconH, labelH);
    const int buttonTop = kTop + content + kTop;
    m_innerHeight = buttonTop + buttonH + kGap;
    if (iconIndex >= 0) {
        m_innerWidth = (kGap + iconW + labelW >= totalButtons) ? kGap + iconW + kGap + labelW + kGap
                                                               : kGap + totalButtons + kGap;
    } else {
        m_innerWidth = labelW >= totalButtons ? kGap + labelW + kGap : kGap + totalButtons + kGap;
    }
    setFixedSize(twipsToPixels(m_innerWidth), twipsToPixels(m_innerHeight));
    for (int j = 0; j < count; ++j) {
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
    move(screenGeometry().center() - QPoint(width() / 2, height() / 2));
    const MessageStyle style = decodeMessageStyle(Buttons);
    if (style.defaultButton >= 0)
        QMetaObject::invokeMethod(m_buttons[style.defaultButton], qOverload<>(&QWidget::setFocus),
                                  Qt::QueuedConnection);
    return exec();
}

void installMessageDialog(SyLibClsMsg &service)
{
    service.setPresenter([](const MessageRequest &request) {
        SyLibFrmMsg dialog(QApplication::activeWindow());
        return dialog.dwMessageBox(request.prompt, request.buttons, request.title);
    });
    service.setBeeper([] { QApplication::beep(); });
}

} // namespace zorvu::core
