/*
 * Loads and writes the workstation's Options.dat and checks both the converted values and the
 * exact bytes. The loading tests put raw text into a temporary folder, let LoadOptions turn it
 * into a WorkstationOptions and look at its fields. The writing tests go the other way: they
 * change a loaded structure, store it with WriteOption (one named key) or WriteEditorOptions (a
 * whole group), then compare the file or load it again. Each test has its own folder, so no
 * options file carries over.
 */
#include <core/engine/inifile.h>
#include <core/engine/textfiles.h>
#include <core/engine/workstationoptions.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a failed write
// the load still runs.
WorkstationOptions loadWith(const zorvu::test::TempHome &home, const QByteArray &fileText)
{
    EXPECT_TRUE(writeFileAtomically(home.file(u"Options.dat"_s), fileText));
    return sy_util::LoadOptions(home.path());
}

TEST(WorkstationOptions, missing_file_gives_the_defaults_with_their_corrections)
{
    zorvu::test::TempHome home;
    const WorkstationOptions o = sy_util::LoadOptions(home.path());
    EXPECT_EQ(o.OptCurDir, home.path());
    EXPECT_EQ(o.OptIspisCodepage, 1);
    EXPECT_EQ(o.OptStyle, 1);
    EXPECT_EQ(o.OptLbar, 1);
    // An absent key leaves 380, whereas a 50 that is read from the file becomes 360, as the table
    // of values below shows.
    EXPECT_EQ(o.OptTdbgridRowheight, 380);
    EXPECT_EQ(o.OptEmailServerPort, 25);
    EXPECT_EQ(o.OptIspisFont, u"Arial"_s);
    // Three bytes packed lowest first: 255 + 65280 + 11796480 = 11862015, which would not fit a
    // 16-bit field.
    EXPECT_EQ(o.OptUnosBackcolor, 255 + 255 * 256 + 180 * 65536);
    EXPECT_EQ(o.OptIspisBorderHeader, 8);
    EXPECT_EQ(o.OptTrgDefArtFind, 22);
    EXPECT_EQ(o.OptBcxW, 300);
    EXPECT_EQ(o.OptBcxH, 100);
    EXPECT_FLOAT_EQ(o.OptBcxF, 2.0f);
    EXPECT_EQ(o.ListWidthFactor, 1);
}

// One line for the [OPTIONS] section, the check on the loaded result, and a text that serves as
// failure message and goes into the test's name.
struct OptionCase
{
    const char *line;
    std::function<bool(const WorkstationOptions &)> holds;
    const char *what;
};

class WorkstationOptionValues : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(WorkstationOptionValues, converts_or_keeps_the_default)
{
    zorvu::test::TempHome home;
    const auto &c = GetParam();
    const WorkstationOptions o = loadWith(home, QByteArray("[OPTIONS]\r\n") + c.line + "\r\n");
    EXPECT_TRUE(c.holds(o)) << c.what;
}

// A few results need working out. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// 70000 is above 32767, the largest signed 16-bit number, and leaves 0 rather than the wrapped
// 4464. 1.4 is accepted as 1, while 2 is refused and leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkstationOptionValues,
    ::testing::Values(
        OptionCase{"TDBGRID_ROWHEIGHT=50", [](auto &o) { return o.OptTdbgridRowheight == 360; },
                   "50 gives 360"},
        OptionCase{"TDBGRID_ROWHEIGHT=101", [](auto &o) { return o.OptTdbgridRowheight == 101; },
                   "101 stays"},
        OptionCase{"Style=abc", [](auto &o) { return o.OptStyle == 1; },
                   "letters keep the default"},
        OptionCase{"Style=", [](auto &o) { return o.OptStyle == 1; }, "empty keeps the default"},
        OptionCase{"style=2", [](auto &o) { return o.OptStyle == 2; }, "lower-case key"},
        OptionCase{"Style=2.5", [](auto &o) { return o.OptStyle == 2; }, "half to even"},
        OptionCase{"Style=3.5", [](auto &o) { return o.OptStyle == 4; }, "half to even upward"},
        OptionCase{"Ispis_Font=", [](auto &o) { return o.OptIspisFont == u"Arial"_s; },
                   "empty font"},
        OptionCase{"Ispis_Codepage=3", [](auto &o) { return o.OptIspisCodepage == 3; },
                   "code page kept"},
        OptionCase{"Ispis_DatumListe=70000", [](auto &o) { return o.OptIspisDatumListe == 0; },
                   "16-bit conversion"},
        OptionCase{"Unos_Backcolor=16777215",
                   [](auto &o) { return o.OptUnosBackcolor == 16777215; }, "32-bit value"},
        OptionCase{"Bcx_fld=1.4", [](auto &o) { return o.OptBcxFld == 1; },
                   "real to nearest integer"},
        OptionCase{"Bcx_fld=2", [](auto &o) { return o.OptBcxFld == 0; }, "not 0 or 1"},
        OptionCase{"Bcx_f=-1", [](auto &o) { return o.OptBcxF == 2.0f; }, "negative factor"},
        OptionCase{"Lbar=0", [](auto &o) { return o.OptLbar == 0; }, "panel closed"}),
    [](const auto &info) { return zorvu::test::caseName(info, info.param.what); });

TEST(WorkstationOptions, reads_the_email_section_and_its_signature)
{
    zorvu::test::TempHome home;
    const WorkstationOptions o =
        loadWith(home, "[EMAIL]\r\nEmail_Server_Port=70000\r\nEmail_User_Signature=Ana|"
                       "Zagreb\r\nEmail_Server_Password=tajna\r\n");
    // 70000 is above 65535, so the port stays at its default and does not wrap to 4464.
    EXPECT_EQ(o.OptEmailServerPort, 25);
    // The bar in the file stands for a line break, which lets a signature of several lines fit on
    // one key line.
    EXPECT_EQ(o.OptEmailUserSignature, u"Ana\r\nZagreb"_s);
    EXPECT_EQ(o.OptEmailServerPassword, u"tajna"_s);
}

TEST(WorkstationOptions, expands_the_program_folder_in_curdir)
{
    zorvu::test::TempHome home;
    const WorkstationOptions o = loadWith(home, "[OPTIONS]\r\nCurDir={App.Path}\\FIRME\r\n");
    // Only the placeholder is replaced; the backslash after it stays as written, whatever
    // separator the platform uses.
    EXPECT_EQ(o.OptCurDir, home.path() + u"\\FIRME"_s);
}

TEST(WorkstationOptions, writes_keys_in_upper_case_in_windows_1250)
{
    zorvu::test::TempHome home;
    WorkstationOptions o = sy_util::LoadOptions(home.path());
    o.OptEmailUserName = u"Čaša"_s;
    o.OptEmailUserSignature = u"a\r\nb"_s;
    o.OptLbar = 0;
    // This call creates the file, so LBAR becomes its first key and the keys of WriteEditorOptions
    // follow it. The check on the first bytes depends on this order.
    ASSERT_TRUE(sy_util::WriteOption(o, u"Lbar"_s, home.path()));
    ASSERT_TRUE(sy_util::WriteEditorOptions(o, home.path()));
    const QByteArray bytes = zorvu::test::readFileBytes(home.file(u"Options.dat"_s));
    // LoadOptions had filled OptCurDir with the home folder, yet CURDIR is stored empty, so that
    // default is not fixed in the file.
    EXPECT_TRUE(bytes.startsWith("[OPTIONS]\r\nLBAR=0\r\nCURDIR=\r\nSTYLE=1\r\n"))
        << bytes.left(80).constData();
    // The letter a is written as \x61 because a hex escape takes in every hex digit that follows:
    // \xC8a would be read as one number too large for a char.
    EXPECT_TRUE(bytes.contains("EMAIL_USER_NAME=\xC8\x61\x9A\x61\r\n"));
    EXPECT_TRUE(bytes.contains("EMAIL_USER_SIGNATURE=a|b\r\n"));
    EXPECT_FALSE(bytes.contains("NZP_OBRAZAC"));
    const WorkstationOptions back = sy_util::LoadOptions(home.path());
    EXPECT_EQ(back.OptEmailUserName, u"Čaša"_s);
    EXPECT_EQ(back.OptEmailUserSignature, u"a\r\nb"_s);
    EXPECT_EQ(back.OptLbar, 0);
    EXPECT_FALSE(sy_util::WriteOption(o, u"NoSuchKey"_s, home.path()));
}

TEST(WorkstationOptions, a_line_break_never_moves_a_key_out_of_its_section)
{
    zorvu::test::TempHome home;
    WorkstationOptions o = sy_util::LoadOptions(home.path());
    // It is stored as a bar like any other break, so it comes back as a carriage return and line
    // feed: the text does not return byte for byte.
    o.OptEmailUserSignature = u"a\nb"_s; // a lone line feed, as pasted text may hold
    ASSERT_TRUE(sy_util::WriteEditorOptions(o, home.path()));
    const QByteArray written = zorvu::test::readFileBytes(home.file(u"Options.dat"_s));
    EXPECT_TRUE(written.contains("\r\nEMAIL_USER_SIGNATURE=a|b\r\nEMAIL_SERVER_SMTP=\r\n"));
    const WorkstationOptions back = sy_util::LoadOptions(home.path());
    EXPECT_EQ(back.OptEmailUserSignature, u"a\r\nb"_s);

    // A single-line value with a line break is refused before anything is written.
    for (const QString &smtp : {u"smtp.hr\r\n[OPTIONS]\r\nStyle=2"_s, u"smtp.hr\n"_s}) {
        // Stored as it is, the first value would end its own line and open a second [OPTIONS]
        // section holding Style=2. The second shows that a break at the very end is refused too.
        o.OptEmailServerSmtp = smtp;
        const Status refused = sy_util::WriteEditorOptions(o, home.path());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().userText,
                  u"Podatak \"EMAIL_SERVER_SMTP\" ne smije sadržavati prijelom retka."_s);
        EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Options.dat"_s)), written);
    }
    // A lone carriage return counts as a line break as well, here on the path that writes one
    // named key.
    o.OptCurDir = u"/firme\r"_s;
    EXPECT_FALSE(sy_util::WriteOption(o, u"CurDir"_s, home.path()));
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Options.dat"_s)), written);
}

TEST(WorkstationOptions, keeps_keys_it_does_not_know)
{
    zorvu::test::TempHome home;
    WorkstationOptions o = loadWith(home, "[OPTIONS]\r\nCopyFilePath=/tmp/x\r\nStyle=2\r\n");
    o.OptStyle = 1;
    // The key is found whatever its case and keeps the spelling it has in the file, so Style=2
    // becomes Style=1 in place; a key new to the file is written in upper case.
    ASSERT_TRUE(sy_util::WriteOption(o, u"style"_s, home.path()));
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Options.dat"_s)),
              QByteArray("[OPTIONS]\r\nCopyFilePath=/tmp/x\r\nStyle=1\r\n"));
}

} // namespace
