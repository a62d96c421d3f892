/*
 * Covers reading and writing single values in an INI file stored as Windows-1250 with CRLF line
 * ends. Expected results are compared as whole files, so a write that disturbs a neighbouring line
 * or section shows up. Values pass through either the one-call functions, which take a path, or an
 * IniDocument, which is loaded once and then queried and changed in memory.
 */
#include <core/engine/inifile.h>
#include <core/engine/textfiles.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

TEST(IniFile, matches_sections_and_keys_without_case_and_keeps_unknown_lines)
{
    zorvu::test::TempHome home;
    const QString path = home.file(u"Options.dat"_s);
    ASSERT_TRUE(writeFileAtomically(
        path, "; note\r\n[options]\r\n  style = 2 \r\nOther=keep\r\n[EMAIL]\r\nx=1\r\n"));
    EXPECT_EQ(sy_util::ReadIniValue(u"OPTIONS"_s, u"Style"_s, path), u"2"_s);
    EXPECT_EQ(sy_util::ReadIniValue(u"OPTIONS"_s, u"missing"_s, path), QString());
    EXPECT_EQ(sy_util::ReadIniValue(u"NOSECTION"_s, u"style"_s, path), QString());
    // The key x exists, but under [EMAIL]; a lookup stays within its own section.
    EXPECT_EQ(sy_util::ReadIniValue(u"OPTIONS"_s, u"x"_s, path), QString());

    ASSERT_TRUE(sy_util::WriteIniValue(u"OPTIONS"_s, u"STYLE"_s, u"1"_s, path));
    ASSERT_TRUE(sy_util::WriteIniValue(u"OPTIONS"_s, u"LBAR"_s, u"0"_s, path));
    ASSERT_TRUE(sy_util::WriteIniValue(u"NOVA"_s, u"KEY"_s, u"Čaša"_s, path));
    // A changed line keeps the key's spelling from the file but loses its indent and the spaces
    // around "=". A new key goes to the end of its section, a new section to the end of the file.
    // The letter a is spelled \x61 because a plain "a" after \xC8 would be read as another hex
    // digit.
    EXPECT_EQ(
        zorvu::test::readFileBytes(path),
        QByteArray("; note\r\n[options]\r\nstyle=1\r\nOther=keep\r\nLBAR=0\r\n[EMAIL]\r\nx=1\r\n"
                   "[NOVA]\r\nKEY=\xC8\x61\x9A\x61\r\n"));
}

TEST(IniFile, caps_a_read_value_at_749_characters_and_creates_missing_files)
{
    zorvu::test::TempHome home;
    const QString path = home.file(u"new.ini"_s);
    EXPECT_EQ(sy_util::ReadIniValue(u"A"_s, u"B"_s, path), QString());
    ASSERT_TRUE(sy_util::WriteIniValue(u"A"_s, u"B"_s, QString(800, u'x'), path));
    // The limit is applied on reading: the write of 800 characters succeeded.
    EXPECT_EQ(sy_util::ReadIniValue(u"a"_s, u"b"_s, path).size(), 749);
    // A missing file is created, but its missing folder is not, so the write fails.
    EXPECT_FALSE(sy_util::WriteIniValue(u"A"_s, u"B"_s, u"v"_s, home.file(u"no/such/dir.ini"_s)));
}

TEST(IniFile, a_value_never_splits_its_line_and_multi_line_values_keep_bars)
{
    zorvu::test::TempHome home;
    const QString path = home.file(u"Options.dat"_s);
    const QByteArray before = "[OPTIONS]\r\nCurDir=/a\r\nStyle=1\r\n";
    ASSERT_TRUE(writeFileAtomically(path, before));

    // Single-line values refuse CR, LF and NUL, and every value a character Windows-1250 lacks;
    // the file is not touched.
    const struct
    {
        QString value;
        QString message;
    } refused[] = {
        {u"/b\r\nStyle=2"_s, u"Podatak \"CurDir\" ne smije sadržavati prijelom retka."_s},
        {u"/b\n"_s, u"Podatak \"CurDir\" ne smije sadržavati prijelom retka."_s},
        {u"/b\r"_s, u"Podatak \"CurDir\" ne smije sadržavati prijelom retka."_s},
        {u"/b"_s + QChar(u'\0') + u"c"_s, u"Podatak \"CurDir\" sadrži nedozvoljeni znak NUL."_s},
        {u"/b✓"_s, u"Podatak \"CurDir\" sadrži znak \"✓\" koji se ne može zapisati "
                   u"(dozvoljeni su znakovi kodne stranice Windows-1250)."_s},
    };
    for (const auto &c : refused) {
        const Status written = sy_util::WriteIniValue(u"OPTIONS"_s, u"CurDir"_s, c.value, path);
        ASSERT_FALSE(written) << c.value.toStdString();
        EXPECT_EQ(written.failure().userText, c.message);
        EXPECT_EQ(zorvu::test::readFileBytes(path), before);
    }

    // A multi-line value keeps each line break, whatever its kind, as "|".
    ASSERT_TRUE(sy_util::WriteIniValue(u"EMAIL"_s, u"Potpis"_s, u"a\r\nb\nc\rd"_s, path,
                                       LineValue::MultiLine));
    EXPECT_EQ(zorvu::test::readFileBytes(path), before + "[EMAIL]\r\nPotpis=a|b|c|d\r\n");
    IniDocument doc;
    ASSERT_TRUE(doc.load(path));
    // CRLF counts as one break, so four parts come back. The kind of each break is lost: the lone
    // LF and CR both return as CRLF.
    EXPECT_EQ(doc.value(u"EMAIL"_s, u"Potpis"_s, LineValue::MultiLine), u"a\r\nb\r\nc\r\nd"_s);
    EXPECT_FALSE(
        doc.setValue(u"EMAIL"_s, u"Potpis"_s, u"a"_s + QChar(u'\0'), LineValue::MultiLine));
    // The refused NUL left the earlier value in place. Read as a single line, it shows the stored
    // bars.
    EXPECT_EQ(doc.value(u"EMAIL"_s, u"Potpis"_s), u"a|b|c|d"_s);
    EXPECT_FALSE(doc.setValue(u"EMAIL\r\n[X"_s, u"K"_s, u"v"_s)) << "a section name splits too";
}
