/*
 * Exercises a library loaded at run time together with the list of functions wanted from it, using
 * the system's zlib as the real case. Each test constructs the object, calls load() and then asks
 * for functions and messages. One test follows a successful load, the other a table of failures,
 * where the user's text and the technical detail are compared separately.
 */
#include <core/engine/ondemandlibrary.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

using VersionCall = const char *(*)();

TEST(OnDemandLibrary, a_library_found_hands_out_the_functions_named_and_no_others)
{
    OnDemandLibrary zlib("libz.so.1", "zlib", {"zlibVersion", "crc32"});
    ASSERT_TRUE(zlib.load()) << zlib.detail().toStdString();
    EXPECT_TRUE(zlib.userText().isEmpty());
    // Filled beforehand to show that missingText leaves its argument untouched after a successful
    // load.
    QString detail = u"kept"_s;
    EXPECT_TRUE(zlib.missingText(&detail).isEmpty());
    EXPECT_EQ(detail, u"kept"_s);
    const auto version = zlib.function<VersionCall>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "1.", 2), 0) << version();
    // A function of the library the program did not name is not handed out.
    EXPECT_EQ(zlib.function<VersionCall>("adler32"), nullptr);
}

TEST(OnDemandLibrary, a_missing_library_or_function_is_said_in_croatian_and_hands_out_nothing)
{
    const struct
    {
        const char *soname;
        const char *function;
        const char *detail;
    } cases[] = {
        {"libzorvu-nema-je.so.1", "zlibVersion", "libzorvu-nema-je.so.1"},
        // Found, but without one of the functions the program calls: an older or other build.
        {"libz.so.1", "zorvuNoSuchFunction", "zorvuNoSuchFunction not found"},
    };
    for (const auto &c : cases) {
        // In the second row zlibVersion does exist in the library, yet it must come back null: one
        // name not found fails the whole load.
        OnDemandLibrary library(c.soname, "zlib", {"zlibVersion", c.function});
        EXPECT_FALSE(library.load()) << c.soname;
        EXPECT_FALSE(library.load()) << "the second call gives the same";
        EXPECT_EQ(library.function<VersionCall>("zlibVersion"), nullptr) << c.soname;
        EXPECT_EQ(library.userText(), u"Biblioteka zlib nije instalirana na ovom računalu ili se "
                                      u"ne može učitati, pa ova radnja nije moguća."_s);
        EXPECT_STREQ(library.userTextUtf8(), library.userText().toUtf8().constData());
        EXPECT_TRUE(library.detail().contains(QString::fromLatin1(c.detail)))
            << library.detail().toStdString();
        QString detail;
        EXPECT_EQ(library.missingText(&detail), library.userText());
        EXPECT_EQ(detail, library.detail());
    }
}

} // namespace
