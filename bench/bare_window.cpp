// The start-up benchmark's baselines: a bare Qt main window, shown as the program shows its own
// (maximized), that ends the process at its first paint.
//
// With a description file as its argument it does, in plain Qt, the visible work the program
// does on its way to that paint: a splash with the logo and the title, painted at once, then a
// main window with the same menu bar, toolbar buttons with their theme pictures and status
// panels. Each line of the file is tab-separated:
//   font <family> <points>             the application font
//   theme <name> <folder>              the icon theme and where it lies
//   title <text>                       the main window's title
//   splash <logo file> <text>          the splash
//   menu <caption> <enabled>           a menu of the bar (0: greyed)
//   tool <picture> <text> <enabled>    a toolbar button (0: disabled); an empty picture and
//                                      text: a separator
//   statusfont <family> <points>       the status bar's font
//   panel <picture> <text> <visible> <centred>   a status panel

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include <cstdlib>
#include <memory>

namespace {

class BareWindow final : public QMainWindow
{
protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return handled;
    }

private:
    bool m_painted = false;
};

// A label with a 16-pixel picture before its text.
class PictureLabel final : public QLabel
{
public:
    PictureLabel(const QIcon &picture, const QString &text)
        : QLabel(text)
        , m_picture(picture)
    {
        if (!picture.isNull())
            setIndent(20);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_picture.isNull())
            return;
        const QRect area = contentsRect();
        const int side = qMin(16, area.height());
        QPainter painter(this);
        m_picture.paint(
            &painter, QRect(area.left() + 2, area.top() + (area.height() - side) / 2, side, side));
    }

private:
    QIcon m_picture;
};

QWidget *showSplash(const QString &logoFile, const QString &text)
{
    auto *splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->resize(400, 320);
    auto *logo = new QLabel(splash);
    logo->setGeometry(0, 0, 400, 91);
    logo->setScaledContents(true);
    logo->setPixmap(QIcon(logoFile).pixmap(logo->size()));
    auto *title = new QLabel(text, splash);
    QFont font(QStringLiteral("Verdana"), 24);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 91, 400, 229);
    splash->setAutoFillBackground(true);
    QPalette p = splash->palette();
    p.setColor(QPalette::Window, QColor(15, 109, 191));
    p.setColor(QPalette::WindowText, Qt::white);
    splash->setPalette(p);
    title->setPalette(p);
    splash->show();
    QApplication::processEvents();
    return splash;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList lines;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        lines = QString::fromUtf8(file.readAll()).split(u'\n');
    }
    QWidget *splash = nullptr;
    std::unique_ptr<BareWindow> window;
    QToolBar *toolbar = nullptr;
    // Made when the first line about it comes, after the font, the theme and the splash.
    const auto mainWindow = [&]() -> BareWindow & {
        if (!window) {
            window = std::make_unique<BareWindow>();
            if (!lines.isEmpty()) {
                window->setCentralWidget(new QMdiArea);
                toolbar = window->addToolBar(QString());
                toolbar->setMovable(false);
                toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                toolbar->setIconSize(QSize(32, 32));
            }
        }
        return *window;
    };
    for (const QString &line : std::as_const(lines)) {
        const QStringList f = line.split(u'\t');
        const QString kind = f.value(0);
        if (kind == u"font") {
            QFont font(f.value(1));
            font.setPointSizeF(f.value(2).toDouble());
            QApplication::setFont(font);
        } else if (kind == u"theme") {
            if (!QIcon::themeSearchPaths().contains(f.value(2)))
                QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << f.value(2));
            QIcon::setThemeName(f.value(1));
        } else if (kind == u"splash") {
            splash = showSplash(f.value(1), f.value(2));
        } else if (kind == u"title") {
            mainWindow().setWindowTitle(f.value(1));
        } else if (kind == u"menu") {
            QMenu *menu = mainWindow().menuBar()->addMenu(f.value(1));
            menu->menuAction()->setEnabled(f.value(2) != u"0");
        } else if (kind == u"tool") {
            mainWindow();
            if (f.value(1).isEmpty() && f.value(2).isEmpty())
                toolbar->addSeparator();
            else
                toolbar->addAction(QIcon::fromTheme(f.value(1)), f.value(2))
                    ->setEnabled(f.value(3) != u"0");
        } else if (kind == u"statusfont") {
            QFont font(f.value(1));
            font.setPointSizeF(f.value(2).toDouble());
            QStatusBar *bar = mainWindow().statusBar();
            bar->setFont(font);
            bar->setSizeGripEnabled(false);
        } else if (kind == u"panel") {
            auto *panel = new PictureLabel(QIcon::fromTheme(f.value(1)), f.value(2));
            panel->setFrameShape(QFrame::Panel);
            panel->setFrameShadow(QFrame::Sunken);
            if (f.value(4) == u"1")
                panel->setAlignment(Qt::AlignCenter);
            panel->setVisible(f.value(3) == u"1");
            mainWindow().statusBar()->addWidget(panel);
        }
    }
    mainWindow().setWindowState(Qt::WindowMaximized);
    window->show();
    if (splash)
        splash->close();
    return QApplication::exec();
}
