/*
 * Pins down how the builder's text, length and reserved room move together. Length counts the
 * characters held and Capacity the room, a multiple of ChunkSize in these cases. Insert and Remove
 * take positions from 0 and answer 0 or ErrorOutOfRange, while Find counts from 1 and answers 0
 * for no match.
 */
#include <common/engine/sylibclsstringbuilder.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using zorvu::common::syLibClsStringBuilder;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(StringBuilder, grows_in_whole_chunks)
{
    syLibClsStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_EQ(b.toString(), QString());

    b.Append(u"abc"_s);
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.Capacity(), 8192);

    syLibClsStringBuilder big;
    // One character over a chunk costs a further whole chunk: 8193 characters take 2 x 8192 =
    // 16384.
    big.Append(QString(8193, u'x'));
    EXPECT_EQ(big.Capacity(), 16384);
    EXPECT_EQ(big.toString(), QString(8193, u'x'));

    syLibClsStringBuilder small;
    small.setChunkSize(100);
    small.Append(QString(250, u'y'));
    EXPECT_EQ(small.Capacity(), 300);
    small.setChunkSize(0); // refused: growth needs at least one character
    EXPECT_EQ(small.ChunkSize(), 100);
    small.Clear();
    EXPECT_EQ(small.Capacity(), 0);
    EXPECT_EQ(small.ChunkSize(), 100);
}

TEST(StringBuilder, insert_and_remove_refuse_positions_outside_the_text)
{
    syLibClsStringBuilder b;
    b.setTheString(u"abc"_s);
    EXPECT_EQ(b.Insert(1, u"XY"_s), 0);
    EXPECT_EQ(b.toString(), u"aXYbc"_s);
    EXPECT_EQ(b.Insert(5, u"!"_s), 0); // at the length: appends
    EXPECT_EQ(b.toString(), u"aXYbc!"_s);
    EXPECT_EQ(b.Insert(7, u"?"_s), syLibClsStringBuilder::ErrorOutOfRange);
    EXPECT_EQ(b.Insert(-1, u"?"_s), syLibClsStringBuilder::ErrorOutOfRange);
    EXPECT_EQ(b.toString(), u"aXYbc!"_s);

    // The text has 6 characters here. {4, 3} would end at 7, past the text, and {7, 0} is refused
    // for its start although it removes nothing.
    for (const auto &[index, count] : {std::pair{-1, 1}, {0, -1}, {4, 3}, {7, 0}}) {
        EXPECT_EQ(b.Remove(index, count), syLibClsStringBuilder::ErrorOutOfRange)
            << index << ',' << count;
        EXPECT_EQ(b.toString(), u"aXYbc!"_s);
    }
    EXPECT_EQ(b.Remove(1, 2), 0);
    EXPECT_EQ(b.toString(), u"abc!"_s);
    // Removing all the text keeps the room, whereas Clear gives it back.
    EXPECT_EQ(b.Remove(0, 4), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 8192);
}

TEST(StringBuilder, the_string_and_heap_minimize_keep_whole_chunks)
{
    syLibClsStringBuilder b;
    b.Append(QString(24576, u'z'));
    // Leaves 10 characters in three chunks of room, so HeapMinimize has two chunks to release.
    ASSERT_EQ(b.Remove(10, 24566), 0);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.toString(), QString(10, u'z'));

    syLibClsStringBuilder wide;
    wide.Append(QString(16384, u'w'));
    // A shorter text keeps the room already reserved; the empty string set below brings it to 0.
    wide.setTheString(u"12345"_s);
    EXPECT_EQ(wide.Capacity(), 16384);
    EXPECT_EQ(wide.Length(), 5);
    EXPECT_EQ(wide.toString(), u"12345"_s);
    wide.setTheString(QString());
    EXPECT_EQ(wide.Capacity(), 0);
    EXPECT_EQ(wide.Length(), 0);

    b.AppendNL(u"x"_s);
    EXPECT_TRUE(b.toString().endsWith(u"x\r\n"_s));
}

TEST(StringBuilder, find_searches_only_the_held_text)
{
    syLibClsStringBuilder b;
    b.setTheString(u"abcdef"_s);
    b.setTheString(u"abc"_s); // "def" still stands in the spare room
    struct Case
    {
        QString needle;
        int start;
        Qt::CaseSensitivity mode;
        int expected;
    };
    // A start of 0 or -5 searches from the beginning. "cd" and "d" could match only in what is
    // left of the older text, so they must give 0.
    const Case cases[] = {
        {u"a"_s, 0, Qt::CaseSensitive, 1},  {u"c"_s, 0, Qt::CaseSensitive, 3},
        {u"bc"_s, 2, Qt::CaseSensitive, 2}, {u"a"_s, 2, Qt::CaseSensitive, 0},
        {u"C"_s, 1, Qt::CaseSensitive, 0},  {u"C"_s, 1, Qt::CaseInsensitive, 3},
        {u"cd"_s, 0, Qt::CaseSensitive, 0}, {u"d"_s, 4, Qt::CaseSensitive, 0},
        {u"c"_s, -5, Qt::CaseSensitive, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(b.Find(c.needle, c.start, c.mode), c.expected)
            << c.needle.toStdString() << '@' << c.start;
}

} // namespace
