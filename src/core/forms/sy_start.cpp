/*
 * Provides two small windows laid out by hand in twips: a frameless splash with a logo above the
 * program title, and a message window with a progress bar. The constructors only build and place
 * the controls. The static Form_Init functions create a window on the heap, make it delete itself
 * on close and show it without waiting, so the caller ends it with close() and must not use the
 * pointer afterwards.
 */
#include "sy_start.h"

#include "commandicons.h"
#include "formplacement.h"

#include <core/engine/appinfo.h>
#include <core/engine/twips.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// Kinds 1 to 5 map to indexes 0 to 4. Any other kind gives an empty name, which the constructor
// takes as no distributor logo.
QString logoFile(int distributorKind)
{
    static const char16_t *logos[] = {u"tervok.bmp", u"pranel.bmp", u"urdek.bmp", u"fosmir.bmp",
                                      u"tivalo.bmp"};
    if (distributorKind < 1 || distributorKind > 5)
        return QString();
    return QString::fromUtf16(logos[distributorKind - 1]);
}

} // namespace

sy_start::sy_start(int distributorKind, const QString &programFolder, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"sy_start"_s);
    sy_util::SizeForm(this, 6000, 4800, true);
    sy_util::CenterForm(this);

    auto *logo = new QLabel(this);
    logo->setObjectName(u"imgLogo"_s);
    logo->setGeometry(0, 0, twipsToPixels(6000), twipsToPixels(1365));
    logo->setScaledContents(true);
    // The program's own logo, unless the installation put its distributor's in the folder.
    logo->setPixmap(programLogo(logo->size()));
    const QString name = logoFile(distributorKind);
    if (!name.isEmpty()) {
        const QString path = findFileCaseBlind(programFolder, name);
        // Without this check a missing file would give a null pixmap and blank out the program
        // logo set above.
        if (QFileInfo::exists(path))
            logo->setPixmap(QPixmap(path));
    }

    auto *title = new QLabel(programTitle(), this);
    title->setObjectName(u"lblTitle"_s);
    QFont font(u"Verdana"_s, 24);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    // The title takes what the logo leaves free: it starts at 1365 and is 4800 - 1365 = 3435 twips
    // high.
    title->setGeometry(0, twipsToPixels(1365), twipsToPixels(6000), twipsToPixels(4800 - 1365));

    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(15, 109, 191));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    title->setPalette(p);
}

sy_start *sy_start::Form_Init(int distributorKind, const QString &programFolder)
{
    auto *splash = new sy_start(distributorKind, programFolder);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    // The event loop is not running yet during start-up, so pending events are handled here to let
    // the splash paint before the caller goes on with slower work.
    QApplication::processEvents();
    return splash;
}

sy_anima::sy_anima(const QString &text, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"sy_anima"_s);
    setWindowTitle(programTitle());
    sy_util::SizeForm(this, 6200, 2400, true);
    sy_util::CenterForm(this);

    auto *label = new QLabel(text, this);
    label->setObjectName(u"lblText"_s);
    QFont font(u"Tahoma"_s);
    font.setPointSizeF(9.75);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Text and bar share the left edge 240 and the width 5715. The text ends at 120 + 1575 = 1695,
    // which leaves 105 twips above the bar at 1800.
    label->setGeometry(twipsToPixels(240), twipsToPixels(120), twipsToPixels(5715),
                       twipsToPixels(1575));

    // The class keeps no pointer to the bar; it can be found as a child by its object name.
    auto *progress = new QProgressBar(this);
    progress->setObjectName(u"pbar"_s);
    progress->setGeometry(twipsToPixels(240), twipsToPixels(1800), twipsToPixels(5715),
                          twipsToPixels(240));
}

// No events are processed here, so the window paints only once the caller lets events run.
sy_anima *sy_anima::Form_Init(const QString &text)
{
    auto *window = new sy_anima(text);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace zorvu::core
