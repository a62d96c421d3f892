#include "formplacement.h"

#include "mainzorvu.h"

#include <core/engine/twips.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zorvu::core::sy_util {

namespace {

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    const QSize s = screenSize();
    const QSize f = form->frameGeometry().size();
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
    form->move(screenSize().width() - form->frameGeometry().width() - twipsToPixels(240), 0);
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
    form->move((s.width() - f.width()) / 2, s.height() - f.height() - twipsToPixels(400));
}

void SizeForm(QWidget *form, int widthTwips, int heightTwips, bool exact)
{
    if (!form)
        return;
    const int w = twipsToPixels(widthTwips);
    const int h = twipsToPixels(heightTwips);
    if (exact) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        form->resize(w, h);
        return;
    }
    const bool minimized = form->windowState() & Qt::WindowMinimized;
    if (w > form->width() || minimized) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        form->resize(qMax(w, form->width()), form->height());
    }
    if (h > form->height()) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        form->resize(form->width(), h);
    }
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
