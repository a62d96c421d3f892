#include <core/engine/textfiles.h>

#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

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
    EXPECT_FALSE(QFileInfo::exists(home.file(u"sub"_s)));
}

// The disk is full: a file written over an old one leaves the old bytes, a new one appears
// nowhere, an append takes nothing, and each says which file and that the disk is full.
// Nothing of a write stays beside the file.
TEST(WholeFiles, a_full_disk_keeps_the_old_file_byte_for_byte_and_says_so)
{
    zorvu::test::TempHome home;
    zorvu::test::SmallDisk disk(home.file(u"disk"_s));
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString old = disk.folder() + u"/Recents.dat"_s;
    const QString added = disk.folder() + u"/novi.txt"_s;
    ASSERT_TRUE(writeFileAtomically(old, "star"));
    ASSERT_TRUE(disk.fill());
    const QStringList before = QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden);
    const auto says = [](const QString &path) {
        return u"Datoteku "_s + path + u" nije moguće zapisati!\r\n"_s + DiskFullText;
    };

    const Status over = writeFileAtomically(old, QByteArray(3000, 'x'), FileAccess::OwnerOnly);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.failure().number, ENOSPC);
    EXPECT_EQ(over.failure().userText, says(old));
    EXPECT_TRUE(over.failure().detail.startsWith(old + u": "_s))
        << over.failure().detail.toStdString();
    EXPECT_EQ(zorvu::test::readFileBytes(old), QByteArray("star"));

    const Status lines = writeLineFile(added, {u"prvi"_s, u"drugi"_s});
    ASSERT_FALSE(lines);
    EXPECT_EQ(lines.failure().userText, says(added));

    // A writer fed in pieces, as a stream writer feeds it: the piece the disk refuses fails
    // the commit, however many pieces follow.
    {
        WholeFileWriter streamed(old);
        ASSERT_TRUE(streamed.begin());
        {
            QTextStream out(&streamed);
            for (int i = 0; i < 200; ++i)
                out << u"redak "_s << i << u"\r\n"_s;
        }
        const Status committed = streamed.commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.failure().userText, says(old));
    }

    EXPECT_EQ(zorvu::test::readFileBytes(old), QByteArray("star"));
    EXPECT_FALSE(QFileInfo::exists(added));
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), before);

    // An append (the error log's) that finds no room says so too.
    const QString log = disk.folder() + u"/ERRORLOG.TXT"_s;
    const Status appended = appendToFile(log, QByteArray(100, 'y'));
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.failure().number, ENOSPC);
    EXPECT_EQ(appended.failure().userText, says(log));
}

// A write the file-size limit cuts short (EFBIG, a limit any user may set where no small disk
// can be mounted): the old file keeps its bytes and nothing of the write stays beside it.
TEST(WholeFiles, a_write_cut_short_by_the_file_size_limit_keeps_the_old_file)
{
    zorvu::test::TempHome home;
    const QString old = home.file(u"Recents.dat"_s);
    ASSERT_TRUE(writeFileAtomically(old, "staro"));
    const QStringList before = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    rlimit limit = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t formerLimit = limit.rlim_cur;
    const auto formerSignal = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const Status cut = writeFileAtomically(old, QByteArray(10000, 'x'));
    limit.rlim_cur = formerLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::signal(SIGXFSZ, formerSignal);

    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.failure().number, EFBIG);
    EXPECT_EQ(cut.failure().userText, u"Datoteku "_s + old + u" nije moguće zapisati!"_s);
    EXPECT_EQ(zorvu::test::readFileBytes(old), QByteArray("staro"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// A folder a file cannot go into, whoever runs the program (root too): the failure says so.
TEST(WholeFiles, a_folder_that_takes_no_file_is_named_with_the_reason)
{
    zorvu::test::TempHome home;
    zorvu::test::SmallDisk readOnly(home.file(u"cd"_s), 64,
                                    zorvu::test::SmallDisk::Access::ReadOnly);
    ASSERT_TRUE(writeFileAtomically(home.file(u"plain"_s), "x"));
    struct Case
    {
        QString path;
        QString reason;
        int number;
    };
    std::vector<Case> cases = {
        {home.file(u"plain/ispis.pdf"_s), u"Mapa "_s + home.file(u"plain"_s) + u" ne postoji."_s,
         ENOTDIR},
        {home.file(u"nema/ispis.pdf"_s), u"Mapa "_s + home.file(u"nema"_s) + u" ne postoji."_s,
         ENOENT},
    };
    if (readOnly.unavailable().isEmpty())
        cases.push_back({home.file(u"cd/ispis.pdf"_s),
                         u"U mapu "_s + home.file(u"cd"_s) + u" nije dozvoljeno pisati."_s, EROFS});
    for (const Case &c : cases) {
        const Status written = writeFileAtomically(c.path, "%PDF");
        ASSERT_FALSE(written) << c.path.toStdString();
        EXPECT_EQ(written.failure().number, c.number) << c.path.toStdString();
        EXPECT_EQ(written.failure().userText,
                  u"Datoteku "_s + c.path + u" nije moguće zapisati!\r\n"_s + c.reason);
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    if (!readOnly.unavailable().isEmpty())
        GTEST_SKIP() << "the read-only folder is not checked: "
                     << readOnly.unavailable().toStdString();
}

// A link is written through to the file at the end of its chain: every link stays a link and
// the file they all name takes the bytes. A link to nothing makes the file it names.
TEST(WholeFiles, a_link_is_written_through_to_the_file_its_chain_ends_in)
{
    zorvu::test::TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkdir(u"real"_s));
    const QString real = home.file(u"real/Options.dat"_s);
    ASSERT_TRUE(writeFileAtomically(real, "staro"));
    // Relative links, as a user makes them: "first" -> "second" -> real/Options.dat.
    ASSERT_TRUE(QFile::link(u"real/Options.dat"_s, home.file(u"second"_s)));
    ASSERT_TRUE(QFile::link(u"second"_s, home.file(u"first"_s)));
    ASSERT_TRUE(QFile::link(u"real/nova.dat"_s, home.file(u"dangling"_s)));

    ASSERT_TRUE(writeFileAtomically(home.file(u"first"_s), "novo"));
    ASSERT_TRUE(writeFileAtomically(home.file(u"dangling"_s), "prvi put"));

    EXPECT_EQ(zorvu::test::readFileBytes(real), QByteArray("novo"));
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"real/nova.dat"_s)), QByteArray("prvi put"));
    for (const char *link : {"first", "second", "dangling"})
        EXPECT_TRUE(QFileInfo(home.file(QString::fromLatin1(link))).isSymLink()) << link;
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{u"dangling"_s, u"first"_s, u"second"_s}));
    QStringList inReal = QDir(home.file(u"real"_s)).entryList(QDir::Files | QDir::Hidden);
    inReal.sort();
    EXPECT_EQ(inReal, (QStringList{u"Options.dat"_s, u"nova.dat"_s}));
}

// An owner-only file is the owner's before its first byte, also where a wider file stood; any
// other file replaced keeps the rights it had, and a new one takes the process's default.
TEST(WholeFiles, an_owner_only_file_is_so_from_the_start_and_a_replaced_one_keeps_its_rights)
{
    zorvu::test::TempHome home;
    const auto rights = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString shared = home.file(u"Details.stf"_s);
    const QString secret = home.file(u"Recents.dat"_s);
    const QString fresh = home.file(u"novi.txt"_s);
    for (const QString &path : {shared, secret}) {
        ASSERT_TRUE(writeFileAtomically(path, "staro"));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }

    {
        WholeFileWriter writer(secret, FileAccess::OwnerOnly);
        ASSERT_TRUE(writer.begin());
        const QStringList temps = QDir(home.path()).entryList({u"Recents.dat.*"_s}, QDir::Files);
        ASSERT_EQ(temps.size(), 1);
        EXPECT_EQ(rights(home.file(temps.front())), 0600);
        EXPECT_EQ(writer.write("novo"), 4);
        ASSERT_TRUE(writer.commit());
    }
    ASSERT_TRUE(writeFileAtomically(shared, "novo"));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(writeFileAtomically(fresh, "novo"));

    EXPECT_EQ(rights(secret), 0600);
    EXPECT_EQ(rights(shared), 0640);
    EXPECT_EQ(rights(fresh), int(0666 & ~mask));
    EXPECT_EQ(zorvu::test::readFileBytes(secret), QByteArray("novo"));
}

// A write that fails at its last step, the rename (a folder stands under the name), and a
// writer given up without a commit leave nothing of themselves beside the file.
TEST(WholeFiles, a_failed_rename_or_a_writer_given_up_leaves_no_temporary_file)
{
    zorvu::test::TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkpath(u"Recents.dat/sadrzaj"_s));
    const QString old = home.file(u"Options.dat"_s);
    ASSERT_TRUE(writeFileAtomically(old, "staro"));
    const QStringList before =
        QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const Status renamed = writeFileAtomically(home.file(u"Recents.dat"_s), QByteArray(5000, 'x'));
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.failure().userText,
              u"Datoteku "_s + home.file(u"Recents.dat"_s) + u" nije moguće zapisati!"_s);
    EXPECT_TRUE(renamed.failure().detail.contains(u"rename"_s))
        << renamed.failure().detail.toStdString();
    {
        WholeFileWriter dropped(old);
        ASSERT_TRUE(dropped.begin());
        EXPECT_EQ(dropped.write(QByteArray(100000, 'y')), 100000);
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              before);
    EXPECT_EQ(zorvu::test::readFileBytes(old), QByteArray("staro"));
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
