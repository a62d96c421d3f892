#include "commonentries.h"

#include "desktopshell.h"
#include "sy_email_send.h"

namespace zorvu::common {

void installCommonEntries()
{
    installDesktopShell();
    installMailEntries();
}

} // namespace zorvu::common
