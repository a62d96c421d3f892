/*
 * Looks up command and panel pictures by name in the icon theme and paints one in front of a
 * status label's text. installIconTheme registers the program's theme, which those lookups fall
 * back on. The logo bypasses the theme and is rendered from a shipped SVG file. StatusPanel
 * reserves room through the label's indent and paints its picture into that gap.
 */
#include "commandicons.h"

#include <core/engine/appinfo.h>
#include <core/engine/commandpictures.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int PanelPicturePixels = 16;
} // namespace

void installIconTheme()
{
    const QString own = QString::fromUtf16(IconThemeName);
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QString::fromUtf16(IconThemeFolder)))
        QIcon::setThemeSearchPaths(paths << QString::fromUtf16(IconThemeFolder));
    // hicolor is only the freedesktop fallback every theme inherits, not a theme of its own.
    const QString desktop = QIcon::themeName();
    if (desktop.isEmpty() || desktop == u"hicolor"_s)
        QIcon::setThemeName(own);
    QIcon::setFallbackThemeName(own);
}

QIcon commandIcon(const QString &command)
{
    const QString name = commandIconName(command);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

QIcon panelNodeIcon(int picture)
{
    const QString name = panelNodeIconName(picture);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

QPixmap programLogo(const QSize &size)
{
    const QString path = QDir(resourcesFolder()).filePath(u"zorvu-logo.svg"_s);
    if (!QFileInfo::exists(path))
        return QPixmap();
    return QIcon(path).pixmap(size);
}

void StatusPanel::setPicture(const QIcon &picture)
{
    // The indent is 16 + 4 = 20 pixels with a picture; -1 gives the label back its automatic
    // indent.
    m_picture = picture;
    // The text starts after the picture.
    setIndent(picture.isNull() ? -1 : PanelPicturePixels + 4);
    update();
}

void StatusPanel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_picture.isNull())
        return;
    const QRect area = contentsRect();
    // Shrinks the picture to a low panel: a height of 12 gives side 12, a height of 22 gives side
    // 16 placed 3 pixels down.
    const int side = qMin(PanelPicturePixels, area.height());
    QPainter painter(this);
    m_picture.paint(&painter,
                    QRect(area.left() + 2, area.top() + (area.height() - side) / 2, side, side));
}

} // namespace zorvu::core
