#pragma once

#include <QString>

namespace zorvu::common::sy_util {

// Control digits of the Croatian identifiers. All work on texts of any length; a character
// that is not a digit counts as 0 (no error).

// Weighted modulo 11 (payment references, municipality codes): weights 2, 3, 4, ... from
// the right; 11 - S mod 11, where 10 and 11 give 0. One digit.
QString GetMod11ControlDigit(const QString &digits);

// ISO 7064 MOD 11,10 over every character: the digit to append to a number that has none.
QString GetControlDigitFull(const QString &digits);
// ISO 7064 MOD 11,10 over all characters but the last: the number is valid when its last
// character equals the result (OIB, 7-digit bank code, 10-digit account number).
QString GetControlDigit(const QString &number);
// Eleven digits whose last is the MOD 11,10 control digit of the first ten.
bool CheckOib(const QString &oib);
// False for the installation countries 2 to 5; otherwise from business year 2010 on.
bool IsOibRequired(int dcfgDrz, const QString &companyGod);

// ISO 13616 check digits of a Croatian BBAN, two digits ("07"); empty when the BBAN holds
// other characters than digits and letters.
QString GetIbanCheckDigits(const QString &bban);
// "HR" + check digits + BBAN; empty when the check digits cannot be formed.
QString MakeIban(const QString &bban);
// ISO 13616 remainder (MOD 97-10) of an IBAN of any country, blanks ignored: "1" means
// valid. Empty when the text is not two letters, two digits and letters or digits.
QString GetIbanRemainder(const QString &iban);
// A Croatian IBAN: blanks ignored, 21 characters, "HR" and the remainder "1".
bool IsCroatianIban(const QString &iban);

// A domestic giro account "bbbbbbb-aaaaaaaaaa": characters 7 and 18 are the MOD 11,10 control
// digits of characters 1 to 6 (bank) and 9 to 17 (account); the 8th is not examined. False for
// a text shorter than 18 characters.
bool IsGiroAccountValid(const QString &account);
// The IBAN a giro account proposes for an empty IBAN input: MakeIban of characters 1 to 7 and
// 9 to 18, only in installation country 1 and for a valid account; otherwise empty.
QString ProposedIbanOfGiroAccount(const QString &account, const QString &iban,
                                  int installationCountry);

// True when the EAN is valid or not tested (empty, or shorter than 8 after trimming the
// first 13 characters). A refusal shows its message (style 48, the program's title) — the
// second proposes the code with the correct last digit — and returns false.
bool CheckEanNumber(const QString &ean);

// Payment reference "model parts": each part reduced to its digits without leading zeros
// (a zero part is left out), joined by "-", with the control digits of the model
// (01, 02, 05; 00 and 67 without; any other model is written as 99). Works on the digit
// texts, so parts of any length keep every digit.
QString BuildPaymentReference(const QString &model, const QString &part1, const QString &part2,
                              const QString &part3);

} // namespace zorvu::common::sy_util
