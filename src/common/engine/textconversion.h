#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorvu::common::sy_util {

// Code keys: a code left-aligned and blank-filled to its column width, or cut to it.
// A width of 0 or less gives the empty text.
QString PadRight(const QString &text, int width);
// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(QChar c);
// Right-aligned in `width` blanks; a longer text is cut to its first `width` characters.
QString PadLeft(const QString &text, int width);
// Centred in `width` characters; the odd blank goes before or after by rounding half the
// difference to even (1 blank: after; 3: two before, one after). Empty when longer.
QString PadCenter(const QString &text, int width);

// Printer character sets, by the workstation's printer code page: 1 (and any value outside
// 1..4) 852, 2 the national 7-bit set, 3 1250, 4 plain letters. Only the ten Croatian letters
// change.
QString ConvertForPrinter(const QString &text, int codePage);
// The same with the code page of the running process's workstation options.
QString ConvertForPrinter(const QString &text);
QString ConvertForCodePage852(const QString &text);
QString ConvertToNationalCharset(const QString &text);
QString ConvertForCodePage1250(const QString &text);
// Croatian letters and the national 7-bit characters become plain letters.
QString StripDiacritics(const QString &text);
// Only the ten Croatian letters become plain letters; "@", "|" and the like stay.
QString StripCroatianLetters(const QString &text);
// Each national 7-bit character becomes its Croatian letter.
QString ConvertFromNationalCharset(const QString &text);

// A "byte text" carries one byte per character, each byte read as Windows-1250 gives it;
// the five bytes 1250 leaves undefined stand for themselves (U+0081 ...), so every byte
// survives the trip.
QString bytesToByteText(const QByteArray &bytes);
QByteArray byteTextToBytes(const QString &byteText);

// The UTF-8 encoding of the text, without its "&" characters, as a byte text.
QString EncodeUtf8(const QString &text);
// The text whose UTF-8 encoding the byte text holds ("&" removed first); invalid sequences
// decode to U+FFFD.
QString DecodeUtf8(const QString &byteText);
// Each Croatian letter replaced by its two UTF-8 bytes as a byte text, "&" removed, every
// other character unchanged.
QString EncodeCroatianUtf8(const QString &text);
// True when the text holds the UTF-8 byte pair of a Croatian letter (an encoded text).
bool ContainsUtf8Croatian(const QString &text);

// The text's Windows-1250 bytes (a character outside the code page becomes "?").
QByteArray TextToBytes(const QString &text);
QString BytesToText(const QByteArray &bytes);
// Base64 of the text's Windows-1250 bytes, on one line.
QString EncodeBase64(const QString &text);
QString DecodeBase64(const QString &base64);

// The code after `code`, the highest in use of a column `width` wide: the last run of
// digits counted up, keeping its zero fill ("0999" → "1000", "AB12" → "AB13"). Empty when
// the code holds no digit.
QString IncrementCode(const QString &code, int width);

// Base-2 digits, most significant first; empty for 0.
QString ToBinaryText(int number);
// A whole number from `low` to `high`.
int RandomBetween(int low, int high);

} // namespace zorvu::common::sy_util
