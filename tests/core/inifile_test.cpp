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
    EXPECT_EQ(sy_util::ReadIniValue(u"OPTIONS"_s, u"x"_s, path), QString());

    ASSERT_TRUE(sy_util::WriteIniValue(u"OPTIONS"_s, u"STYLE"_s, u"1"_s, path));
    ASSERT_TRUE(sy_util::WriteIniValue(u"OPTIONS"_s, u"LBAR"_s, u"0"_s, path));
    ASSERT_TRUE(sy_util::WriteIniValue(u"NOVA"_s, u"KEY"_s, u"Čaša"_s, path));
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
    EXPECT_EQ(sy_util::ReadIniValue(u"a"_s, u"b"_s, path).size(), 749);
    EXPECT_FALSE(sy_util::WriteIniValue(u"A"_s, u"B"_s, u"v"_s, home.file(u"no/such/dir.ini"_s)));
}
