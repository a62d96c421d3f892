#pragma once

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>

namespace zorvu::core {

// Makes the program's icon theme (IconThemeName) the one its pictures come from when the
// desktop names none, and the fallback of the desktop's own theme otherwise, so no command
// is left without a picture.
void installIconTheme();

// The picture of a command (commandIconName) from the icon theme; a null icon for a command
// without one.
QIcon commandIcon(const QString &command);
QIcon panelNodeIcon(int picture);

// The program's own logo (resources/zorvu-logo.svg) drawn at `size`; a null pixmap when the
// shipped file cannot be read.
QPixmap programLogo(const QSize &size);

// A status-bar panel: its text, with the panel's picture before it.
class StatusPanel : public QLabel
{
public:
    explicit StatusPanel(QWidget *parent = nullptr)
        : QLabel(parent)
    {}

    void setPicture(const QIcon &picture);
    QIcon picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_picture;
};

} // namespace zorvu::core
