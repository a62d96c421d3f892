/*
 * Connects the shell helpers to Qt: targets go to the desktop's URL handler and printer names are
 * read from the system on each request.
 */
#include "desktopshell.h"

#include <common/engine/shellexec.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QUrl>

namespace zorvu::common {

namespace {

class SystemPrinters : public PrinterCatalog
{
public:
    QStringList installedPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
};

} // namespace

void installDesktopShell()
{
    setDesktopOpener([](const QString &target) {
        // An absolute path has to become a file URL, since parsed as a URL it would lack the
        // scheme.
        const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target)
                                                        : QUrl(target, QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    });
    setPrinterCatalog(std::make_shared<SystemPrinters>());
}

} // namespace zorvu::common
