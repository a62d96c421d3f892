/*
 * Turns dates, amounts, counts and document marks into the short texts that the prints share. The
 * functions keep no state. Both date formats pass through one test for a set date, and the foreign
 * amount builds on the plain one, so a change to either base carries over.
 */
#include "printtexts.h"

#include <ledger/engine/openitems.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordsetmodel.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners::printtext {

bool isSet(const QDate &date)
{
    return date.isValid() && date > ledger::zeroDate();
}

QString shortDate(const QDate &date)
{
    return isSet(date) ? date.toString(u"dd.MM.yy"_s) : QString();
}

QString longDate(const QDate &date)
{
    return isSet(date) ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

QString amount(core::Money m)
{
    return core::formatGridValue(QVariant::fromValue(m), core::FieldType::Currency,
                                 u"###,###,##0.00;;#;#"_s);
}

QString foreignAmount(core::Money m, const QString &currency)
{
    const QString text = amount(m);
    // Returning early for an empty text keeps a zero amount from printing a lone currency code.
    return text.isEmpty() ? text : text + u' ' + currency.trimmed();
}

QString rightTrimmed(const QString &text)
{
    qsizetype n = text.size();
    // Text made only of blanks ends up empty; leading blanks stay.
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QString balance(core::Money m)
{
    return core::formatGridValue(QVariant::fromValue(m), core::FieldType::Currency,
                                 u"###,###,##0.00"_s);
}

QString count(int n)
{
    return core::formatGridValue(n, core::FieldType::Integer, u"#####0"_s);
}

QString document(const QString &kind, const QVariant &number)
{
    // The slash is always written, so kind "UR " without a number gives "UR/".
    return kind.trimmed() + u'/' +
           core::formatGridValue(number, core::FieldType::Integer, u"######"_s).trimmed();
}

} // namespace zorvu::partners::printtext
