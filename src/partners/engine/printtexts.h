#pragma once

#include <core/engine/money.h>

#include <QDate>
#include <QString>
#include <QVariant>

// The texts the partner prints share: dates, amounts, counts and a ledger document's mark.
namespace zorvu::partners::printtext {

// A date the ledger holds: valid and after the zero date (30.12.1899).
bool isSet(const QDate &date);
// "dd.mm.yy" and "dd.mm.yyyy"; empty for a date not set.
QString shortDate(const QDate &date);
QString longDate(const QDate &date);
// "###,###,##0.00;;#;#": a zero amount prints nothing.
QString amount(core::Money m);
// An amount followed by a blank and its currency code; nothing for 0.
QString foreignAmount(core::Money m, const QString &currency);
// "###,###,##0.00": a zero balance prints as 0,00.
QString balance(core::Money m);
// The text without the blanks at its end.
QString rightTrimmed(const QString &text);
// "#####0".
QString count(int n);
// The document kind trimmed, "/" and its number ("######", zero or none empty): "UR/125".
QString document(const QString &kind, const QVariant &number);

} // namespace zorvu::partners::printtext
