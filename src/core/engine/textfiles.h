#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvu::core {

// Windows-1250, the code page of the stored line files. Characters without a place in it
// become "?"; bytes without a character (0x81, 0x83, ...) become U+FFFD.
QByteArray toWindows1250(const QString &text);
QString fromWindows1250(const QByteArray &bytes);
// The first character of `text` (a whole surrogate pair where there is one) that
// Windows-1250 has no place for; nothing when every character fits.
std::optional<QString> firstCharOutsideWindows1250(const QString &text);

// What a value of a line file may hold. A single-line value (a name, path, login, server,
// number) never holds a line break; a multi-line value (a signature, a note) keeps each of its
// line breaks as "|" in the file, which gives CR LF back when read.
enum class LineValue { SingleLine, MultiLine };
// The one rule of every line file, checked before anything is written: no NUL, no CR or LF
// in a single-line value, and only characters Windows-1250 holds. `label` names the value in
// the refusal the user reads.
Status checkLineValue(const QString &value, LineValue kind, const QString &label);
// Each line break (CR LF, lone CR, lone LF) as "|", and back: each "|" as CR LF.
QString lineBreaksToBars(const QString &text);
QString barsToLineBreaks(const QString &text);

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

// Who may read a written file. A file that holds a login or a password (the company list,
// the workstation options with the mail password, a header file with a server login) is
// owner-only (0600), the rule the PostgreSQL client applies to its password file; a file
// written so never keeps wider rights it had before.
enum class FileAccess { Default, OwnerOnly };

// Reads a Windows-1250 line file; false when it cannot be read.
bool readLineFile(const QString &path, QStringList &lines);
// Writes the lines in Windows-1250, each ended by CR LF, whole to a temporary name and
// renamed over the target, so a failure leaves the old file as it was. A line holding CR or
// LF would split: the write is refused and nothing is written.
bool writeLineFile(const QString &path, const QStringList &lines,
                   FileAccess access = FileAccess::Default);
// Writes bytes the same way (temporary name, then rename). On failure the file's error text
// goes to *error when asked for. An owner-only file is owner-only before its first byte.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         FileAccess access = FileAccess::Default);
// Takes every right but the owner's read and write from an existing file (a back-up copy of
// an owner-only file); false when the rights cannot be set.
bool restrictToOwner(const QString &path);
// Appends bytes; false when the file cannot be opened or written.
bool appendToFile(const QString &path, const QByteArray &bytes);

} // namespace zorvu::core
