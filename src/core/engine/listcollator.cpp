/*
 * Gives each caller a collator of its own, set for Croatian lists.
 */
#include "listcollator.h"

#include <QLocale>

namespace zorvu::core {

QCollator listCollator()
{
    QCollator collator(QLocale(QLocale::Croatian, QLocale::Croatia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace zorvu::core
