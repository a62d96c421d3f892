/*
 * Converts twips to pixels and works out where a form goes on the screen and how large it becomes.
 * The two geometry functions answer with the emulated screen while one is set and with a real one
 * otherwise, and the placement functions read the screen through them. A placement is worked out
 * from the form's current frame, so a form has to get its size before it is placed. Null forms are
 * ignored.
 */
#include "formplacement.h"

#include "mainzorvu.h"

#include <core/engine/appservices.h>
#include <core/engine/twips.h>

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zorvu::core {

namespace {
constexpr double DesignFontPoints = 8.25;
// Arial's metrics, which come closest to the design font's widths of every face measured.
const char *const ProgramFontFamily = "Liberation Sans";
constexpr double ProgramFontPoints = 8.25;
// Shared by the whole program. A default QSize counts as empty, so the real screens are used until
// setScreenSize gives a size with both sides above zero.
QSize emulatedScreen;

const QScreen *screenOf(const QWidget *widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}
} // namespace

QRect screenGeometry(const QWidget *widget)
{
    if (!emulatedScreen.isEmpty())
        return QRect(QPoint(0, 0), emulatedScreen);
    const QScreen *screen = screenOf(widget);
    // With no screen at all, 1024 by 768 stands in, so callers still get a usable size.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect availableScreenGeometry(const QWidget *widget)
{
    if (!emulatedScreen.isEmpty())
        return QRect(QPoint(0, 0), emulatedScreen);
    const QScreen *screen = screenOf(widget);
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void setScreenSize(QSize size)
{
    emulatedScreen = size;
}

QFont programFont()
{
    QFont font(QString::fromLatin1(ProgramFontFamily));
    font.setPointSizeF(ProgramFontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void applyProgramFont()
{
    const QString family = QString::fromLatin1(ProgramFontFamily);
    for (const char *design : {"MS Sans Serif", "Microsoft Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(design), family);
    QApplication::setFont(programFont());
}

// At 96 dpi a twip is 96 / 1440 = 0.0667 pixels. An 11-point font raises that by 11 / 8.25 to
// 0.0889, so 240 twips take 21 pixels instead of 16.
double twipsScale(const QWidget *widget)
{
    const double dpi = widget ? widget->logicalDpiX() : 96.0;
    const double screen = (dpi > 0 ? dpi : 96.0) / 1440.0;
    if (!widget)
        return screen;
    const double points = QFontInfo(widget->font()).pointSizeF();
    return points > DesignFontPoints ? screen * points / DesignFontPoints : screen;
}

int scaledTwips(const QWidget *widget, double twips)
{
    const double px = twips * twipsScale(widget);
    // The cast cuts towards zero, so the half is added on the side of the sign: 21.33 gives 21 and
    // -2.5 gives -3.
    return int(px < 0 ? px - 0.5 : px + 0.5);
}

} // namespace zorvu::core

namespace zorvu::core::sy_util {

namespace {

QSize screenSize()
{
    // No widget is passed, so without an emulated screen the size is the primary screen's, even
    // for a form shown on another.
    return screenGeometry().size();
}

} // namespace

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    const QSize s = screenSize();
    const QSize f = form->frameGeometry().size();
    // An 800 by 600 frame on 1920 by 1080 lands at 560, 240; a frame larger than the screen gets a
    // negative position.
    form->move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
}

void MoveFormTopLeft(QWidget *form)
{
    if (form)
        form->move(0, 0);
}

void CenterFormTop(QWidget *form)
{
    if (!form)
        return;
    form->move((screenSize().width() - form->frameGeometry().width()) / 2, 0);
}

void PlaceFormRight(QWidget *form)
{
    if (!form)
        return;
    form->move(screenSize().width() - form->frameGeometry().width() - scaledTwips(form, 240), 0);
}

void MoveFormBottomLeft(QWidget *form)
{
    if (form)
        form->move(0, screenSize().height() - form->frameGeometry().height());
}

void CenterFormBottom(QWidget *form)
{
    if (!form)
        return;
    const QSize s = screenSize();
    const QSize f = form->frameGeometry().size();
    form->move((s.width() - f.width()) / 2, s.height() - f.height() - scaledTwips(form, 400));
}

void SizeForm(QWidget *form, int widthTwips, int heightTwips, bool exact)
{
    if (!form)
        return;
    const int w = scaledTwips(form, widthTwips);
    const int h = scaledTwips(form, heightTwips);
    if (exact) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        form->resize(w, h);
        return;
    }
    const bool minimized = form->windowState() & Qt::WindowMinimized;
    // A minimized form comes in here even when it is wide enough: its state is reset and qMax
    // keeps its width.
    if (w > form->width() || minimized) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        form->resize(qMax(w, form->width()), form->height());
    }
    if (h > form->height()) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        form->resize(form->width(), h);
    }
}

void SizePrintWindow(QWidget *form, int widthPercent, int heightLessTwips)
{
    if (!form)
        return;
    // Without the services the height counts as 0, and the floor of 400 pixels decides.
    const int mainHeight = AppServices::exists() ? app().MainWindowHeight : 0;
    form->resize(screenGeometry(form).width() * widthPercent / 100,
                 std::max(400, twipsToPixels(mainHeight - heightLessTwips)));
}

void ShowMdiToolbar(int flag)
{
    if (auto *main = mainzorvu::instance())
        main->setToolbarVisible(flag == 1);
}

void SetStatusPanel(const QString &key, const QString &text)
{
    if (auto *main = mainzorvu::instance())
        main->setStatusPanel(key, text);
}

} // namespace zorvu::core::sy_util
