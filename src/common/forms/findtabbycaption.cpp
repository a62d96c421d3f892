/*
 * Searches from the left and compares case-sensitively, so among equal captions the lowest index
 * is the one returned.
 */
#include "findtabbycaption.h"

#include <QTabWidget>

namespace zorvu::common::sy_util {

int FindTabByCaption(const QTabWidget *tabs, const QString &caption)
{
    if (tabs == nullptr)
        return 0;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption)
            return i;
    }
    return 0;
}

} // namespace zorvu::common::sy_util
