#include "filedialogicons.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace zorvu::core {

namespace {

// Icons and kinds of files from their names and the file system's entries, never from their
// contents.
class NameOnlyFileIcons : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        return QFileIconProvider::icon(File);
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        return m_kinds.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase m_kinds;
};

// Gives each file dialog the name-only icons as it is first shown, before its folder's entries
// reach the dialog's list.
class FileDialogIcons : public QObject
{
public:
    explicit FileDialogIcons(QObject *owner)
        : QObject(owner)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched);
                dialog && dialog->iconProvider() != &icons())
                dialog->setIconProvider(&icons());
        return QObject::eventFilter(watched, event);
    }

private:
    static NameOnlyFileIcons &icons()
    {
        static NameOnlyFileIcons provider;
        return provider;
    }
};

} // namespace

void tellFilesByNameInFileDialogs(QObject *owner)
{
    // A desktop's own file chooser, run inside this process, guesses a file's kind from its
    // first bytes as it lists it; only Qt's dialog takes the icons given here.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    new FileDialogIcons(owner);
}

} // namespace zorvu::core
