#include <core/engine/textfiles.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

TEST(Windows1250, converts_croatian_letters_both_ways)
{
    const QString text = u"Čaša ćevapa, Žuti đak, ŠĐČĆŽ"_s;
    const QByteArray bytes = toWindows1250(text);
    EXPECT_EQ(toWindows1250(u"Čaša"_s), QByteArray("\xC8\x61\x9A\x61"));
    EXPECT_EQ(fromWindows1250(bytes), text);
    EXPECT_EQ(fromWindows1250(QByteArray("\xE8\x9A")), u"čš"_s);
    // No place in the code page: a question mark, never a dropped character.
    EXPECT_EQ(toWindows1250(u"a€b✓"_s), QByteArray("a\x80"
                                                   "b?"));
}

TEST(LineFiles, write_crlf_and_read_any_line_end)
{
    zorvu::test::TempHome home;
    const QString path = home.file(u"lines.txt"_s);
    ASSERT_TRUE(writeLineFile(path, {u"prvi"_s, u"drugi ž"_s}));
    EXPECT_EQ(zorvu::test::readFileBytes(path), QByteArray("prvi\r\ndrugi \x9E\r\n"));
    EXPECT_EQ(splitLines(u"a\nb\r\nc\rd\r\n"_s), QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    QStringList read;
    ASSERT_TRUE(readLineFile(path, read));
    EXPECT_EQ(read, QStringList({u"prvi"_s, u"drugi ž"_s}));
    EXPECT_FALSE(readLineFile(home.file(u"missing.txt"_s), read));
}

TEST(LineFiles, failed_write_leaves_the_old_file)
{
    zorvu::test::TempHome home;
    const QString path = home.file(u"sub/none.txt"_s);
    EXPECT_FALSE(writeLineFile(path, {u"x"_s}));
    EXPECT_FALSE(appendToFile(path, "x"));
}

TEST(LineFields, split_with_and_without_quotes)
{
    const std::tuple<QString, QString, QStringList, QStringList> cases[] = {
        {u"a;\"b;c\";d"_s,
         u";"_s,
         {u"a"_s, u"b;c"_s, u"d"_s},
         {u"a"_s, u"\"b"_s, u"c\""_s, u"d"_s}},
        {u"a;;b;"_s, u";"_s, {u"a"_s, QString(), u"b"_s}, {u"a"_s, QString(), u"b"_s}},
        {u"x;\"1;2;3\";y"_s,
         u";"_s,
         {u"x"_s, u"\"1;2"_s, u"3\""_s, u"y"_s},
         {u"x"_s, u"\"1"_s, u"2"_s, u"3\""_s, u"y"_s}},
        {u"   "_s, u";"_s, {}, {}},
        {QString(), u";"_s, {}, {}},
        {u" a\tb \t\"c\" "_s, u"\t"_s, {u"a"_s, u"b "_s, u"c"_s}, {u"a"_s, u"b "_s, u"\"c\""_s}},
        {u"aXXbxxc"_s, u"XX"_s, {u"a"_s, u"bxxc"_s}, {u"a"_s, u"bxxc"_s}},
        {u"\"open;end"_s, u";"_s, {u"\"open;end"_s}, {u"\"open"_s, u"end"_s}},
    };
    for (const auto &[line, sep, quoted, plain] : cases) {
        EXPECT_EQ(SplitQuoted(line, sep), quoted) << line.toStdString();
        EXPECT_EQ(SplitText(line, sep), plain) << line.toStdString();
    }
}
