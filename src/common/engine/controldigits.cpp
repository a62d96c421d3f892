/*
 * Computes and tests the control digits of OIBs, giro accounts, IBANs, EAN codes and payment
 * references. Payment references use a weighted modulo 11 loop, while OIBs and both halves of a
 * giro account share an ISO 7064 loop. IBAN arithmetic is handed to core, and the EAN test has its
 * own sum. No state is kept between calls; CheckEanNumber is the one function here that shows the
 * user a message.
 */
#include "controldigits.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/iban.h>

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common::sy_util {

namespace {

int digitValue(QChar c)
{
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// The running value a stays between 1 and 10, so s is at most 19 and one subtraction brings it to
// 1 to 10. Then a becomes 2 * s modulo 11 without a division. For "1": s = 11 becomes 1, a = 2,
// and the result is 9.
int iso7064Mod1110(QStringView digits)
{
    int a = 10;
    for (const QChar c : digits) {
        int s = a + digitValue(c);
        if (s > 10)
            s -= 10;
        a = s < 6 ? 2 * s : 2 * s - 11;
    }
    return a == 1 ? 0 : 11 - a;
}

// Digits only, leading zeros dropped; empty for a zero part.
QString reducedPart(const QString &part)
{
    QString digits;
    for (const QChar c : part) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

QString withDigit(const QString &part)
{
    return part + GetMod11ControlDigit(part);
}

// The present parts joined by "-"; each entry is already the text to write.
QString joinParts(const QString &p1, const QString &p2, const QString &p3)
{
    QStringList present;
    for (const QString &p : {p1, p2, p3}) {
        if (!p.isEmpty())
            present.append(p);
    }
    return present.join(u'-');
}

// Judges only the leading part that reads as a number: "0.5" and "12abc" are positive, "-5", "0"
// and "abc" are not.
bool valueIsPositive(const QString &text)
{
    // The value a typed number starts with: blanks skipped, optional sign, digits with at
    // most one decimal point.
    bool negative = false;
    bool started = false;
    bool point = false;
    bool nonZero = false;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (!started && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            started = true;
            continue;
        }
        if (c == u'.' && !point) {
            point = true;
            started = true;
            continue;
        }
        if (!isAsciiDigit(c))
            break;
        started = true;
        nonZero = nonZero || c != u'0';
    }
    return nonZero && !negative;
}

} // namespace

QString GetMod11ControlDigit(const QString &digits)
{
    long long sum = 0;
    long long weight = 2;
    // Reducing in every step keeps the sum below 11 however long the text is. For "123": 3*2 + 2*3
    // + 1*4 = 16, the remainder is 5 and the digit 6. An empty text gives 0.
    for (qsizetype i = digits.size() - 1; i >= 0; --i, ++weight)
        sum = (sum + weight * digitValue(digits.at(i))) % 11;
    int k = 11 - int(sum % 11);
    if (k >= 10)
        k = 0;
    return QString::number(k);
}

QString GetControlDigitFull(const QString &digits)
{
    return QString::number(iso7064Mod1110(digits));
}

QString GetControlDigit(const QString &number)
{
    // Nothing is chopped from an empty text, because chopped(1) needs at least one character; the
    // result is then "1".
    return QString::number(iso7064Mod1110(QStringView(number).chopped(number.isEmpty() ? 0 : 1)));
}

bool CheckOib(const QString &oib)
{
    if (oib.size() != 11)
        return false;
    // The control digit loop counts a letter as 0, so without this test a text with letters could
    // pass.
    for (const QChar c : oib) {
        if (!isAsciiDigit(c))
            return false;
    }
    return oib.right(1) == GetControlDigit(oib);
}

bool IsOibRequired(int dcfgDrz, const QString &companyGod)
{
    if (dcfgDrz >= 2 && dcfgDrz <= 5)
        return false;
    return companyGod.trimmed().toInt() >= 2010;
}

QString GetIbanCheckDigits(const QString &bban)
{
    return core::croatianIbanCheckDigits(bban);
}

QString MakeIban(const QString &bban)
{
    return core::makeCroatianIban(bban);
}

bool IsGiroAccountValid(const QString &account)
{
    if (account.size() < 18)
        return false;
    return GetControlDigit(account.left(7)) == account.mid(6, 1) &&
           GetControlDigit(account.mid(8, 10)) == account.mid(17, 1);
}

QString ProposedIbanOfGiroAccount(const QString &account, const QString &iban,
                                  int installationCountry)
{
    if (!iban.isEmpty() || account.isEmpty() || installationCountry != 1 ||
        !IsGiroAccountValid(account))
        return QString();
    // Seven plus ten characters, without the one at index 7, make the 17-character BBAN that fills
    // the 21 characters IsCroatianIban expects.
    return MakeIban(account.left(7) + account.mid(8, 10));
}

bool IsCroatianIban(const QString &iban)
{
    QString compact = iban;
    compact.remove(u' ');
    return compact.size() == 21 && compact.left(2).toUpper() == u"HR"_s &&
           GetIbanRemainder(compact) == u"1"_s;
}

QString GetIbanRemainder(const QString &iban)
{
    QString compact;
    for (const QChar c : iban) {
        if (c != u' ')
            compact.append(c);
    }
    compact = compact.toUpper();
    if (compact.size() < 5 || !isAsciiUpper(compact.at(0)) || !isAsciiUpper(compact.at(1)) ||
        !isAsciiDigit(compact.at(2)) || !isAsciiDigit(compact.at(3)))
        return {};
    const int r = core::ibanMod97(compact.mid(4) + compact.left(4));
    return r < 0 ? QString() : QString::number(r);
}

bool CheckEanNumber(const QString &ean)
{
    if (ean.isEmpty())
        return true;
    auto &messages = *core::app().MessageService;
    // Comes before the length test, so "0" is refused although a short code such as "123" passes
    // untested.
    if (!valueIsPositive(ean)) {
        messages.MsgBox(u"EAN broj artikla korektna"_s, core::StyleExclamationOk,
                        core::programTitle());
        return false;
    }
    const QString code = ean.left(13).trimmed();
    const qsizetype length = code.size();
    if (length < 8)
        return true;
    // The digit before the control digit weighs 3, and the weights alternate leftwards.
    int sum = 0;
    // For "12345670" the sum is 3 + 2 + 9 + 4 + 15 + 6 + 21 = 60, so the expected last digit is 0.
    for (qsizetype i = 0; i < length - 1; ++i) {
        const int weight = (length - 2 - i) % 2 == 0 ? 3 : 1;
        sum += weight * digitValue(code.at(i));
    }
    const int expected = sum % 10 == 0 ? 0 : 10 - sum % 10;
    const QChar expectedChar(u'0' + expected);
    if (code.at(length - 1) == expectedChar)
        return true;
    messages.MsgBox(u"EAN broj artikla "_s + code + u" nije korektan\r\nKorektan broj je "_s +
                        code.left(length - 1) + expectedChar,
                    core::StyleExclamationOk, core::programTitle());
    return false;
}

QString BuildPaymentReference(const QString &model, const QString &part1, const QString &part2,
                              const QString &part3)
{
    const QString p1 = reducedPart(part1);
    const QString p2 = reducedPart(part2);
    const QString p3 = reducedPart(part3);
    if (model == u"00"_s || model == u"67"_s)
        return model + u' ' + joinParts(p1, p2, p3);
    if (model == u"01"_s) {
        // "12" and "34" are weighed together as "1234": 8 + 9 + 8 + 5 = 30, remainder 8, digit 3,
        // giving "01 12-343".
        const QString all = p1 + p2 + p3;
        return u"01 "_s + joinParts(p1, p2, p3) + GetMod11ControlDigit(all);
    }
    if (model == u"02"_s) {
        // The first present part stays bare and each later one gets its own digit: "12" and "34"
        // give "02 12-345"; with part 1 empty, "34" and "5" give "02 34-51".
        const QString w2 = p2.isEmpty() ? p2 : (p1.isEmpty() ? p2 : withDigit(p2));
        const QString w3 =
            p3.isEmpty() ? p3 : ((p1.isEmpty() && p2.isEmpty()) ? p3 : withDigit(p3));
        return u"02 "_s + joinParts(p1, w2, w3);
    }
    if (model == u"05"_s) {
        // The reverse of model 02: only the first present part gets a digit, so "12" and "34" give
        // "05 124-34".
        const QString w1 = p1.isEmpty() ? p1 : withDigit(p1);
        const QString w2 = p2.isEmpty() ? p2 : (p1.isEmpty() ? withDigit(p2) : p2);
        const QString w3 =
            p3.isEmpty() ? p3 : ((p1.isEmpty() && p2.isEmpty()) ? withDigit(p3) : p3);
        return u"05 "_s + joinParts(w1, w2, w3);
    }
    return u"99 "_s + joinParts(p1, p2, p3);
}

} // namespace zorvu::common::sy_util
