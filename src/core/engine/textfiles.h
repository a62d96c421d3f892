#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorvu::core {

// Windows-1250, the code page of the stored line files. Characters without a place in it
// become "?"; bytes without a character (0x81, 0x83, ...) become U+FFFD.
QByteArray toWindows1250(const QString &text);
QString fromWindows1250(const QByteArray &bytes);

// The text without the blanks (U+0020 only) at either end; tabs and other spaces stay.
QString trimBlanks(const QString &s);

// Splits on CR LF, lone LF or lone CR; a final line end adds no empty line.
QStringList splitLines(const QString &text);

// Splits a line into fields at `separator` (compared case-sensitively); a field that begins
// with a double quote runs on over one further separator and loses its enclosing quotes.
// No field for a trailing separator; an empty list for an empty or blank line.
QStringList SplitQuoted(const QString &text, const QString &separator);
// The same without quote handling.
QStringList SplitText(const QString &text, const QString &separator);

// Reads a Windows-1250 line file; false when it cannot be read.
bool readLineFile(const QString &path, QStringList &lines);
// Writes the lines in Windows-1250, each ended by CR LF, whole to a temporary name and
// renamed over the target, so a failure leaves the old file as it was.
bool writeLineFile(const QString &path, const QStringList &lines);
// Writes bytes the same way (temporary name, then rename). On failure the file's error text
// goes to *error when asked for.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Appends bytes; false when the file cannot be opened or written.
bool appendToFile(const QString &path, const QByteArray &bytes);

} // namespace zorvu::core
