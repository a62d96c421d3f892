#pragma once

#include <QString>

namespace zorvu::core {

// IBAN arithmetic of ISO 13616 (remainder by ISO 7064 MOD 97-10), for Croatian accounts.

// The remainder modulo 97 of a text of digits and upper-case letters (A = 10 ... Z = 35) read
// as one number; -1 when another character occurs.
int ibanMod97(const QString &text);
// The two check digits of a Croatian BBAN ("07"); empty when the BBAN is empty or holds other
// characters than digits and letters.
QString croatianIbanCheckDigits(const QString &bban);
// "HR", the check digits and the BBAN (letters in upper case); empty when the check digits
// cannot be formed.
QString makeCroatianIban(const QString &bban);

} // namespace zorvu::core
