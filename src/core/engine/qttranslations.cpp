/*
 * Makes a translator for Qt's base texts and hands it back only once it is both loaded and
 * installed.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

QTranslator *installQtTranslations()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    auto *translator = new QTranslator(application);
    // A failed load ends the test there, so installTranslator is not reached.
    if (!translator->load(QLocale(QLocale::Croatian, QLocale::Croatia), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise its parent, the application, would hold the unused translator until it is
        // destroyed itself.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace zorvu::core
