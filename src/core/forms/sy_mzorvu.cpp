#include "sy_mzorvu.h"

#include "formplacement.h"
#include "mainzorvu.h"
#include "sy_start.h"
#include "sylibfrmmsg.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/qttranslations.h>
#include <core/engine/result.h>
#include <core/engine/sy_log.h>
#include <core/engine/tablelinks.h>
#include <core/engine/twips.h>

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <exception>

namespace zorvu::core::sy_mzorvu {

int Main(const std::function<void(mainzorvu &)> &setupWindow)
{
    AppServices services(programFolder());
    AppServices::Scope scope(&services);
    // Qt's own dialogs speak Croatian too; without the translations they stay usable.
    installQtTranslations();
    applyProgramFont();
    try {
        services.DistributorKind = 1;
        sy_start *splash = sy_start::Form_Init(services.DistributorKind, services.programFolder);

        // Nothing on the first screen reads the helper database: it opens after the first paint.
        services.startServices(AppServices::HelperDatabase::Later);
        installMessageDialog(*services.MessageService);
        // Said once here; later entries that cannot be written are lost without a word.
        services.reportUnwritableProgramFolder();
        services.ErrorLog->setFileOpener([](const QString &path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });

        services.ScreenWidthPixels = screenGeometry().width();
        services.ScreenHeightPixels = screenGeometry().height();

        mainzorvu window(nullptr, mainzorvu::MenuItems::AfterFirstPaint);
        window.afterFirstPaint([&services] { services.openHelperDatabase(); });
        if (setupWindow)
            setupWindow(window);
        // A program built without one of its login steps could open no company, and one
        // without a table link could not make the tables its lists use: it says so at start
        // instead of at the first opening.
        QString step = sy_log::missingLoginStep(true);
        if (step.isEmpty())
            step = missingTableLink();
        if (!step.isEmpty()) {
            const QString text =
                step + QStringLiteral(" nije ugrađena u program. Program se ne može pokrenuti.");
            services.ErrorLog->Log(-1, text, programTitle(), QString(), QStringLiteral("Main"),
                                   QStringLiteral("sy_mzorvu"), false);
            services.MessageService->MsgBox(text, 16, programTitle());
            splash->close();
            return 1;
        }
        window.show();
        window.raise();
        window.activateWindow();
        services.MainWindowHeight = pixelsToTwips(window.frameGeometry().height());
        services.MainWindowWidth = pixelsToTwips(window.frameGeometry().width());
        splash->close();
        return QApplication::exec();
    } catch (const std::exception &e) {
        // The exception's own words go to the log only.
        const Failure failure = unexpectedFailure(QString::fromLocal8Bit(e.what()));
        if (services.ErrorLog)
            services.ErrorLog->Log(-1, failure.detail, programTitle(), QString(),
                                   QStringLiteral("Main"), QStringLiteral("sy_mzorvu"), false);
        if (services.MessageService)
            services.MessageService->MsgBox(failure.userText, failure.style, programTitle());
        return 1;
    }
}

} // namespace zorvu::core::sy_mzorvu
