#include <QScreen>
// QGuiApplication::primaryScreen() is asked only by the placement code.
void sizeWindow(QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->resize(screen->geometry().size());
}
