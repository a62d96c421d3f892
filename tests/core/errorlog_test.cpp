/*
 * Checks the error log against a temporary program folder: the exact bytes an entry leaves on
 * disk, and the messages the user gets to see. A message script attached to the message service
 * records what was shown, so a test can inspect prompt, title and buttons afterwards. Handlers
 * built directly take a pointer to that service, so it is declared before them and outlives them.
 * Logging is best effort: Log returns true even where the file cannot be written.
 */
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/textfiles.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Handed to the handler as its clock so that the time stamp can be compared byte for byte. Day 11
// and month 12 differ, which pins the order: the entry starts "11 12 2026", day before month.
const QDateTime kClock(QDate(2026, 12, 11), QTime(19, 35, 8));

TEST(ErrorLog, appends_the_five_lines_in_windows_1250_with_crlf)
{
    zorvu::test::TempHome home;
    SyLibClsMsg messages;
    auto script = std::make_shared<MessageScript>();
    messages.setScript(script);
    SyLibClsErrorHandler log(home.path(), &messages, [] { return kClock; });
    log.Create(QString());
    EXPECT_TRUE(QFile::exists(home.file(u"ERRORLOG.TXT"_s)));

    // Each empty name falls back to its own "Unknown" text in the entry. The final false keeps the
    // entry off the screen, which the empty script confirms below.
    EXPECT_TRUE(log.Log(-5, u"desc"_s, QString(), QString(), QString(), QString(), false));
    const QByteArray expected =
        "11 12 2026 19:35:08\tAn unexpected error occured.\r\n"
        "Calling application: App Unknown.\r\n"
        "The call tree was as follows: Source Unknown.\r\n"
        "The executing procedure was Procedure Unknown in Module Unknown.\r\n"
        "The Reported Error Code was '-5'; defined as 'desc'\r\n";
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"ERRORLOG.TXT"_s)), expected);
    EXPECT_TRUE(script->shown.empty());

    // A second entry with line breaks and Croatian text, shown to the user.
    EXPECT_TRUE(log.Log(3021, u"Nema zapisa\r\nčžš"_s, u"Zorvu"_s, u"x"_s, u"Main"_s,
                        u"sy_mzorvu"_s, true));
    const QByteArray all = zorvu::test::readFileBytes(home.file(u"ERRORLOG.TXT"_s));
    EXPECT_TRUE(all.startsWith(expected));
    // The line break in the description is written as it stands, so this entry takes six lines,
    // not five. E8 9E 9A is čžš in Windows-1250, one byte for each letter.
    EXPECT_TRUE(all.endsWith(
        "The executing procedure was Main in sy_mzorvu.\r\n"
        "The Reported Error Code was '3021'; defined as 'Nema zapisa\r\n\xE8\x9E\x9A'\r\n"));
    ASSERT_EQ(script->shown.size(), 1u);
    EXPECT_EQ(script->shown[0].buttons, 48);
    EXPECT_EQ(script->shown[0].title, u"Zorvu"_s);
    EXPECT_TRUE(script->shown[0].prompt.startsWith(
        u"An unexpected error occured.\r\nCalling application: Zorvu."_s));
}

TEST(ErrorLog, an_unwritable_log_loses_the_entry_without_failing)
{
    zorvu::test::TempHome home;
    SyLibClsMsg messages;
    messages.setScript(std::make_shared<MessageScript>());
    SyLibClsErrorHandler log(home.path(), &messages, [] { return kClock; });
    log.Create(home.file(u"no/such/folder/ERRORLOG.TXT"_s));
    EXPECT_TRUE(log.Log(1, u"x"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s, false));
    EXPECT_TRUE(log.Log(1, u"x"_s, QString(), u"B"_s, u"C"_s, u"D"_s, true));
    // The first entry was logged with false and shows nothing, so index 0 is the second one, whose
    // empty application name gives the title.
    EXPECT_EQ(messages.script()->shown.at(0).title, u"App Unknown"_s);
}

TEST(ErrorLog, a_program_folder_that_cannot_be_written_is_reported_once_at_start)
{
    zorvu::test::TempHome home;
    // A folder below a plain file can never be made, whoever runs the test.
    ASSERT_TRUE(writeFileAtomically(home.file(u"plain"_s), "x"));
    for (const bool writable : {true, false}) {
        AppServices services(writable ? home.path() : home.file(u"plain/zorvu"_s));
        AppServices::Scope scope(&services);
        services.startServices();
        auto script = std::make_shared<MessageScript>();
        services.MessageService->setScript(script);
        EXPECT_EQ(services.reportUnwritableProgramFolder(), writable);
        // Asking again gives the same answer but no second message: the one-element list expected
        // below covers both calls and the log entry after them.
        EXPECT_EQ(services.reportUnwritableProgramFolder(), writable);
        EXPECT_TRUE(services.ErrorLog->Log(1, u"x"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s, false));
        if (writable) {
            EXPECT_TRUE(script->shown.empty());
            continue;
        }
        ASSERT_EQ(script->prompts(),
                  QStringList{u"U folder programa "_s + home.file(u"plain/zorvu"_s) +
                              u" nije moguće pisati.\r\nGreške se neće zapisivati u "
                              u"ERRORLOG.TXT, a postavke i popis firmi neće se spremati."_s});
        EXPECT_EQ(script->shown[0].buttons, 48);
    }
}

TEST(ErrorLog, shows_a_message_when_the_viewer_cannot_open)
{
    zorvu::test::TempHome home;
    SyLibClsMsg messages;
    messages.setScript(std::make_shared<MessageScript>());
    SyLibClsErrorHandler log(home.path(), &messages);
    // Replaces the step that opens the log file; returning false forces the failure path without
    // starting a program.
    log.setFileOpener([](const QString &) { return false; });
    log.DisplayInNotepad();
    ASSERT_EQ(messages.script()->shown.size(), 1u);
    EXPECT_EQ(messages.script()->shown[0].prompt,
              u"Ne mogu pokrenuti Notepad with "_s + log.LogFile());
    EXPECT_EQ(messages.script()->shown[0].title, u"DisplayLog"_s);
}

} // namespace
