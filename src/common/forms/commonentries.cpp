#include "commonentries.h"

#include "desktopshell.h"

namespace zorvu::common {

void installCommonEntries()
{
    installDesktopShell();
}

} // namespace zorvu::common
