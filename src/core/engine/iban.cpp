/*
 * Builds Croatian IBANs by running the account number through one remainder calculation, from
 * which the check digits and then the whole IBAN are formed.
 */
#include "iban.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::core {

int ibanMod97(const QString &text)
{
    // Read piece by piece: the number is far longer than any integer type.
    int remainder = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            remainder = (remainder * 10 + (c.unicode() - u'0')) % 97;
        } else if (c >= u'A' && c <= u'Z') {
            const int v = c.unicode() - u'A' + 10;
            remainder = (remainder * 100 + v) % 97;
        } else {
            return -1;
        }
    }
    return remainder;
}

QString croatianIbanCheckDigits(const QString &bban)
{
    // HR00 stands last because the remainder is taken with country and check digits moved behind
    // the account number.
    const int r = ibanMod97(bban.toUpper() + u"HR00"_s);
    if (r < 0 || bban.isEmpty())
        return {};
    // A remainder of 91 gives 7, padded to "07".
    return u"%1"_s.arg(98 - r, 2, 10, QChar(u'0'));
}

QString makeCroatianIban(const QString &bban)
{
    const QString check = croatianIbanCheckDigits(bban);
    return check.isEmpty() ? QString() : u"HR"_s + check + bban.toUpper();
}

} // namespace zorvu::core
