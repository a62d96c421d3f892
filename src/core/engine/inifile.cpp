/*
 * Reads and changes INI text held as a list of lines, so that a change touches one line and the
 * rest go back as they were read. Lookups and changes both go through findKeyLine, which finds the
 * key's line or the place where a new one belongs. The sy_util functions wrap this for a single
 * key: each call loads the file anew, and a write then sets the value and saves the whole
 * document.
 */
#include "inifile.h"

#include "textfiles.h"

#include <QFileInfo>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    // The first "=" splits the line, so "A=b=c" has the key "A" and the value "b=c". A line
    // starting with ";" is no key even if it holds "=".
    const auto eq = line.indexOf(u'=');
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

Status IniDocument::load(const QString &path)
{
    m_lines.clear();
    const Result<bool> there = fileIsThere(path);
    if (!there)
        return there.failure();
    if (!there.value())
        return Status::success();
    return readLineFile(path, m_lines);
}

Status IniDocument::save(const QString &path, FileAccess access) const
{
    return writeLineFile(path, m_lines, access);
}

// Gives the index of the first matching key line, or -1. sectionEnd receives the index just after
// the section's last line that is not blank, or -1 when there is no such section. For "[A]",
// "x=1", "", "[B]" the end of A is 2, so a new key goes above the blank line.
int IniDocument::findKeyLine(const QString &section, const QString &key, int *sectionEnd) const
{
    bool inSection = false;
    int keyLine = -1;
    if (sectionEnd)
        *sectionEnd = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (isSectionLine(m_lines[i], &name)) {
            // A section may occur twice: the search goes on into the later one only while the key
            // has not been found.
            if (inSection && keyLine >= 0)
                return keyLine;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && sectionEnd)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        QString k;
        if (splitKeyLine(m_lines[i], &k, nullptr)) {
            if (keyLine < 0 && k.compare(key, Qt::CaseInsensitive) == 0)
                keyLine = i;
        }
        if (sectionEnd && !m_lines[i].trimmed().isEmpty())
            *sectionEnd = i + 1;
    }
    return keyLine;
}

QString IniDocument::value(const QString &section, const QString &key, LineValue kind) const
{
    const int line = findKeyLine(section, key, nullptr);
    if (line < 0)
        return QString();
    QString k, v;
    splitKeyLine(m_lines[line], &k, &v);
    // The cut comes before the bars are expanded, so the limit counts characters as stored and a
    // multi-line result may be longer.
    v.truncate(MaxValueLength);
    return kind == LineValue::MultiLine ? barsToLineBreaks(v) : v;
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    return findKeyLine(section, key, nullptr) >= 0;
}

Status IniDocument::setValue(const QString &section, const QString &key, const QString &value,
                             LineValue kind)
{
    for (const QString &name : {section, key})
        if (Status checked = checkLineValue(name, LineValue::SingleLine, name); !checked)
            return checked;
    // Line breaks become bars before the check, because the check must see the text that will
    // stand in the file.
    const QString stored = kind == LineValue::MultiLine ? lineBreaksToBars(value) : value;
    if (Status checked = checkLineValue(stored, kind, key); !checked)
        return checked;
    setStoredValue(section, key, stored);
    return Status::success();
}

void IniDocument::setStoredValue(const QString &section, const QString &key, const QString &value)
{
    int sectionEnd = -1;
    const int line = findKeyLine(section, key, &sectionEnd);
    if (line >= 0) {
        QString k;
        splitKeyLine(m_lines[line], &k, nullptr);
        // The key keeps its own spelling, but blanks around it and around "=" are dropped.
        m_lines[line] = k + u'=' + value;
        return;
    }
    if (sectionEnd < 0) {
        m_lines.append(u'[' + section + u']');
        m_lines.append(key + u'=' + value);
        return;
    }
    m_lines.insert(sectionEnd, key + u'=' + value);
}

namespace sy_util {

QString ReadIniValue(const QString &section, const QString &key, const QString &fileName)
{
    IniDocument doc;
    if (!doc.load(fileName))
        return QString();
    return doc.value(section, key);
}

Status WriteIniValue(const QString &section, const QString &key, const QString &value,
                     const QString &fileName, LineValue kind, FileAccess access)
{
    IniDocument doc;
    // What a failed read left is never written back over the file.
    if (Status loaded = doc.load(fileName); !loaded)
        return withCause(u"Postavka nije spremljena."_s, loaded.failure());
    // A refused value returns before the save, so the file is not touched.
    if (Status set = doc.setValue(section, key, value, kind); !set)
        return set;
    if (Status saved = doc.save(fileName, access); !saved)
        return withCause(u"Postavka nije spremljena."_s, saved.failure());
    return Status::success();
}

} // namespace sy_util

} // namespace zorvu::core
