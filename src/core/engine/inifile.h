#pragma once

#include "result.h"
#include "textfiles.h"

#include <QString>
#include <QStringList>

namespace zorvu::core {

// The INI line files of the program (Options.dat, Details.stf): Windows-1250 text with
// CR LF line ends, "[SECTION]" lines and "key=value" lines. Section and key names match
// without regard to case; blanks around keys and values are not part of them; lines the
// program does not know are kept as they are.
class IniDocument
{
public:
    static constexpr int MaxValueLength = 749;

    IniDocument() = default;
    explicit IniDocument(const QStringList &lines)
        : m_lines(lines)
    {}

    // A missing file reads as an empty document; one that cannot be looked at (fileIsThere)
    // or read whole (readWholeFile) fails, the file named and the system's words as detail,
    // and leaves it empty.
    [[nodiscard]] Status load(const QString &path);
    // Written whole to a temporary name and renamed; owner-only when asked (textfiles.h). On
    // failure the old file stays, and the failure names the file and the reason.
    [[nodiscard]] Status save(const QString &path, FileAccess access = FileAccess::Default) const;

    // The value, cut to MaxValueLength characters; empty when the section or key is missing.
    // A multi-line value gives CR LF for each "|".
    QString value(const QString &section, const QString &key,
                  LineValue kind = LineValue::SingleLine) const;
    bool contains(const QString &section, const QString &key) const;
    // Replaces the value of an existing key (keeping its spelling), or adds the key as given
    // at the end of its section, or adds the section at the end of the document. A multi-line
    // value is stored with "|" for each line break. A value the line files cannot hold
    // (checkLineValue) is refused and the document stays as it was.
    [[nodiscard]] Status setValue(const QString &section, const QString &key, const QString &value,
                                  LineValue kind = LineValue::SingleLine);

    const QStringList &lines() const { return m_lines; }

private:
    int findKeyLine(const QString &section, const QString &key, int *sectionEnd) const;
    void setStoredValue(const QString &section, const QString &key, const QString &value);

    QStringList m_lines;
};

namespace sy_util {

// Reads a key of a section of an INI file; empty text when anything is missing or the file
// cannot be read.
QString ReadIniValue(const QString &section, const QString &key, const QString &fileName);
// Writes a key into a section, creating the file and the section as needed. Fails, with the
// old file as it was, when the value is refused (IniDocument::setValue) or the file cannot be
// read or written ("Postavka nije spremljena.", above the read's or the write's own failure:
// withCause). A file holding a login or password is written with `access` owner-only.
[[nodiscard]] Status WriteIniValue(const QString &section, const QString &key, const QString &value,
                                   const QString &fileName, LineValue kind = LineValue::SingleLine,
                                   FileAccess access = FileAccess::Default);

} // namespace sy_util

} // namespace zorvu::core
