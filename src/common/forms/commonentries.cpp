#include "commonentries.h"

#include "desktopshell.h"
#include "rk_e_mtxt.h"
#include "sy_email_send.h"

#include <core/engine/entryregistry.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

void installCommonEntries()
{
    installDesktopShell();
    installMailEntries();
    // The caller hands over its text input (a QObject); any other argument opens nothing.
    core::EntryRegistry::instance().registerEntry(
        u"rk_e_mtxt.Isprava_Mtxt_Edit"_s, [](const QVariantList &a) {
            auto *input =
                a.isEmpty() ? nullptr : qobject_cast<QLineEdit *>(a[0].value<QObject *>());
            if (input)
                rk_e_mtxt::Isprava_Mtxt_Edit(input);
        });
}

} // namespace zorvu::common
