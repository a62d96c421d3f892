#pragma once

class QTranslator;

namespace zorvu::core {

// Loads Qt's own Croatian texts (qtbase_hr, from the Qt installation's translations folder)
// into the running application, so its standard dialogs and buttons (folder choice, save as,
// print, "OK"/"Cancel") speak Croatian. Call once, after the application object exists; the
// translator belongs to the application. Null when the translations are not installed (Debian
// package qt6-translations-l10n): the dialogs then stay in English.
QTranslator *installQtTranslations();

} // namespace zorvu::core
