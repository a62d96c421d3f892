#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace zorvu::test {

// One part of a case name as text.
inline QString casePart(const QString &text)
{
    return text;
}
inline QString casePart(const char16_t *text)
{
    return QString::fromUtf16(text);
}
inline QString casePart(const char *text)
{
    return QString::fromUtf8(text);
}
template <class Number> QString casePart(Number n)
{
    return QString::number(n);
}

// A name for one case of a parameterised suite: the case's index, then each readable part
// (texts, numbers). GoogleTest takes letters, digits and "_" only, so every other character
// becomes "_" (a run of them one), and letters lose their accents; the index keeps the names
// unique. caseName(info, u"15.125", "at", 2) gives "3_15_125_at_2" for the fourth case.
template <class Param, class... Parts>
std::string caseName(const ::testing::TestParamInfo<Param> &info, const Parts &...parts)
{
    QString text = QString::number(info.index);
    ((text += u'_', text += casePart(parts)), ...);

    std::string name;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))
            name += char(c.unicode());
        else if (name.back() != '_')
            name += '_';
    }
    while (name.back() == '_')
        name.pop_back();
    return name;
}

} // namespace zorvu::test
