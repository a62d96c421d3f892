/*
 * Converts and formats text: padding, printer character sets, UTF-8 and Base64 forms, code
 * counting and small number helpers. The printer conversions all run through mapChars with a pair
 * of parallel ten-entry tables. The encodings rest on "byte text", a string in which each
 * character stands for one byte by its Windows-1250 code; bytesToByteText and byteTextToBytes
 * convert to and from it, and the UTF-8 and Base64 functions build on them.
 */
#include "textconversion.h"

#include <core/engine/appservices.h>
#include <core/engine/textfiles.h>

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// The ten Croatian letters and, in the same order, their stand-ins in each printer set.
constexpr std::array<char16_t, 10> kCroatian = {u'Ž', u'Š', u'Đ', u'Ć', u'Č',
                                                u'ž', u'š', u'đ', u'ć', u'č'};
// Only Ž, Š, Đ, ž and š are kept; the other five fall back to plain letters, so this mapping
// cannot be undone.
constexpr std::array<char16_t, 10> kCp852 = {u'Ž', u'Š', u'Đ', u'C', u'C',
                                             u'ž', u'š', u'd', u'c', u'c'};
// Ten distinct ASCII signs, so the table also works backwards in ConvertFromNationalCharset. There
// a genuine "@" or "[" turns into a letter too.
constexpr std::array<char16_t, 10> kNational = {u'@', u'[', u'\\', u']', u'^',
                                                u'`', u'{', u'|',  u'}', u'~'};
constexpr std::array<char16_t, 10> kCp1250 = {u'Ä', u'O', u'd',      u'A', u'+',
                                              u'×', u'Ü', u'\u00AD', u'Š', u'R'};
constexpr std::array<char16_t, 10> kPlain = {u'Z', u'S', u'D', u'C', u'C',
                                             u'z', u's', u'd', u'c', u'c'};

// Replaces character for character, so the length stays the same. The two tables are matched by
// index and must keep the same order.
QString mapChars(const QString &text, const std::array<char16_t, 10> &from,
                 const std::array<char16_t, 10> &to)
{
    QString out = text;
    for (QChar &c : out) {
        for (size_t i = 0; i < from.size(); ++i) {
            if (c.unicode() == from[i]) {
                c = QChar(to[i]);
                break;
            }
        }
    }
    return out;
}

// Blanks only: tabs may be the separator of a line.
QString withoutAmpersands(const QString &text)
{
    QString t = text;
    t.remove(u'&');
    return t;
}

// Tells whether a code from 0x80 to 0x9F has no character in Windows-1250, by decoding that single
// byte and looking for U+FFFD.
bool isUndefinedIn1250(char16_t c)
{
    if (c < 0x80 || c > 0x9F)
        return false;
    return core::fromWindows1250(QByteArray(1, char(c))).at(0) == QChar(0xFFFD);
}

// Adds one to a run of decimal digits, exactly, at any length.
QString incrementDigits(QString digits)
{
    // Carries from the right: 1299 turns both nines to 0 and the 2 to 3, giving 1300. When all
    // digits are nines the loop runs out and a 1 is put in front.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

} // namespace

QString PadRight(const QString &text, int width)
{
    // QString::left returns the whole text for a negative count, so such widths are caught first.
    if (width <= 0)
        return QString();
    return text.left(width).leftJustified(width, u' ');
}

QString PadLeft(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    // A text that is too long loses its end here as well: "12345" at width 3 gives "123".
    return text.left(width).rightJustified(width, u' ');
}

int HexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Splits the missing blanks over both sides. Three blanks give 2 before and 1 after, five give 2
// and 3. A text longer than the width gives an empty result, where PadLeft and PadRight would cut
// it.
QString PadCenter(const QString &text, int width)
{
    const qsizetype d = width - text.size();
    // Half the difference to the nearest whole number, halves to the even one.
    const qsizetype low = d >= 0 ? d / 2 : -((-d + 1) / 2);
    const qsizetype before = (d % 2 == 0 || low % 2 == 0) ? low : low + 1;
    const qsizetype after = d - before;
    if (before < 0 || after < 0)
        return QString();
    return QString(before, u' ') + text + QString(after, u' ');
}

QString ConvertForPrinter(const QString &text, int codePage)
{
    switch (codePage) {
    case 2:
        return ConvertToNationalCharset(text);
    case 3:
        return ConvertForCodePage1250(text);
    case 4:
        return StripDiacritics(text);
    default:
        return ConvertForCodePage852(text);
    }
}

QString ConvertForPrinter(const QString &text)
{
    // Without application services there are no options to read; 1 then selects the code page 852
    // conversion, as any number other than 2, 3 or 4 does.
    const int codePage = core::AppServices::exists() ? core::app().options.OptIspisCodepage : 1;
    return ConvertForPrinter(text, codePage);
}

QString ConvertForCodePage852(const QString &text)
{
    return mapChars(text, kCroatian, kCp852);
}

QString ConvertToNationalCharset(const QString &text)
{
    return mapChars(text, kCroatian, kNational);
}

QString ConvertForCodePage1250(const QString &text)
{
    return mapChars(text, kCroatian, kCp1250);
}

QString StripDiacritics(const QString &text)
{
    // The second pass also turns national-set signs into letters, so "@" becomes Z and "[" becomes
    // S. StripCroatianLetters leaves such signs alone.
    return mapChars(mapChars(text, kCroatian, kPlain), kNational, kPlain);
}

QString StripCroatianLetters(const QString &text)
{
    return mapChars(text, kCroatian, kPlain);
}

QString ConvertFromNationalCharset(const QString &text)
{
    return mapChars(text, kNational, kCroatian);
}

QString bytesToByteText(const QByteArray &bytes)
{
    QString text = core::fromWindows1250(bytes);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A byte without a Windows-1250 character keeps its own number as the character code, so
        // byteTextToBytes can restore it. Đ needs this: its UTF-8 bytes are C4 90, and 90 is
        // undefined.
        if (text[i] == QChar(0xFFFD))
            text[i] = QChar(char16_t(uchar(bytes[i])));
    }
    return text;
}

QByteArray byteTextToBytes(const QString &byteText)
{
    QByteArray bytes = core::toWindows1250(byteText);
    for (qsizetype i = 0; i < byteText.size(); ++i) {
        if (isUndefinedIn1250(byteText[i].unicode()))
            bytes[i] = char(byteText[i].unicode());
    }
    return bytes;
}

QString EncodeUtf8(const QString &text)
{
    // Ampersands are dropped before encoding. "č" has the UTF-8 bytes C4 8D and comes out as the
    // two characters "ÄŤ".
    return bytesToByteText(withoutAmpersands(text).toUtf8());
}

QString DecodeUtf8(const QString &byteText)
{
    return QString::fromUtf8(byteTextToBytes(withoutAmpersands(byteText)));
}

QString EncodeCroatianUtf8(const QString &text)
{
    QString out;
    const QString t = withoutAmpersands(text);
    // Each of the ten letters takes two bytes in UTF-8 and every other character stays single, so
    // twice the length is enough.
    out.reserve(t.size() * 2);
    for (QChar c : t) {
        if (std::find(kCroatian.begin(), kCroatian.end(), c.unicode()) != kCroatian.end())
            out += bytesToByteText(QString(c).toUtf8());
        else
            out += c;
    }
    return out;
}

// Looks for the two-character byte text of each letter, as EncodeCroatianUtf8 writes it; an
// ordinary "č" does not count.
bool ContainsUtf8Croatian(const QString &text)
{
    for (char16_t letter : kCroatian) {
        if (text.contains(bytesToByteText(QString(QChar(letter)).toUtf8())))
            return true;
    }
    return false;
}

QByteArray TextToBytes(const QString &text)
{
    return byteTextToBytes(text);
}

QString BytesToText(const QByteArray &bytes)
{
    return bytesToByteText(bytes);
}

QString EncodeBase64(const QString &text)
{
    // Encodes the Windows-1250 bytes, not UTF-8: "č" is the single byte E8 and gives "6A==".
    return QString::fromLatin1(TextToBytes(text).toBase64());
}

QString DecodeBase64(const QString &base64)
{
    return BytesToText(QByteArray::fromBase64(base64.toLatin1()));
}

// Finds the last run of digits within the first `width` characters and adds one to it. "AB0099" at
// width 6 has the prefix "AB" and the run "0099", giving "AB0100". Without a digit there the
// result is empty.
QString IncrementCode(const QString &code, int width)
{
    QString digits;
    qsizetype prefixLength = 0;
    for (qsizetype pos = width; pos >= 1; --pos) {
        if (pos > code.size())
            continue;
        const QChar c = code[pos - 1];
        if (c >= u'0' && c <= u'9') {
            digits.prepend(c);
        } else if (!digits.isEmpty()) {
            prefixLength = pos;
            break;
        }
    }
    if (digits.isEmpty())
        return QString();
    // Counted on the digit text itself, so long runs stay exact; a zero-filled run keeps its
    // length (0009 gives 0010), a plain one may grow (99 gives 100).
    const QString next = incrementDigits(digits);
    const QChar first = code.isEmpty() ? QChar() : code[0];
    const QString result = (first >= u'0' && first <= u'9') ? next : code.left(prefixLength) + next;
    return result.trimmed();
}

// Collects remainders from the lowest bit up, each put in front: 6 gives 0, 1, 1 and so "110".
// Zero gives an empty text.
QString ToBinaryText(int number)
{
    QString out;
    while (number != 0) {
        out.prepend(number % 2 != 0 ? u'1' : u'0');
        number /= 2;
    }
    return out;
}

int RandomBetween(int low, int high)
{
    const double r = QRandomGenerator::global()->generateDouble();
    // The random number is below 1, so with low 3 and high 5 the floor yields 0 to 2 and both ends
    // can occur. Working in double keeps a wide span from overflowing an int.
    return int(std::floor((double(high) - low + 1) * r)) + low;
}

} // namespace zorvu::common::sy_util
