/*
 * Runs the copy dialog as a user would, by filling its fields and clicking its buttons, and calls
 * copyFileReplacing directly where a failure has to be timed. The fixture makes a temporary folder
 * with the source file in "src" and an empty "usb" as the usual target. withDialog opens the
 * dialog with a driver already waiting, because Form_Init does not return until the dialog is
 * closed. The outcome is then read from the disk, from the prompts that the test services recorded
 * and from the options file.
 */
#include <common/engine/filecopy.h>
#include <common/engine/shellexec.h>
#include <common/forms/sy_dbcopyfile.h>

#include <core/engine/inifile.h>
#include <core/engine/workstationoptions.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// False on a failed open as well as on a short write, so a test can assert that its files are in
// place before it starts.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A file that cannot be opened reads as empty, so the tests compare with content that is not
// empty; a missing file then fails the check.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CopyFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"src"_s));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"usb"_s));
        ASSERT_TRUE(writeFile(source(), "<novi/>"));
    }

    // The path ends in a slash, so a file name can be appended directly. The folder itself need
    // not exist, which the test with "nema" uses.
    QString folder(const QString &name) const { return m_dir.filePath(name) + u'/'; }
    QString source() const { return folder(u"src"_s) + u"JOPPD.XML"_s; }
    QStringList prompts() { return m_services.messages().prompts(); }

    // Opens the dialog as the export does, runs `action` on it and waits for it to close.
    void withDialog(const QString &newPath, const std::function<void(QWidget *)> &action,
                    QWidget *opener = nullptr)
    {
        // Shows that the dialog really came up: if it did not, the checks inside `action` would be
        // skipped and the test would pass without them.
        bool ran = false;
        const test::ModalDriver driver(u"sy_dbcopyfile"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            action(w);
            ran = true;
            // An action may leave the dialog open, as after a refused copy. Form_Init would then
            // go on waiting, so the dialog is rejected here.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        sy_dbcopyfile::Form_Init(folder(u"src"_s), u"JOPPD.XML"_s, newPath, u"JOPPD.XML"_s, opener);
        EXPECT_TRUE(ran);
    }

    test::TestServices m_services;
    QTemporaryDir m_dir;
};

QLineEdit *edit(QWidget *w, const QString &name)
{
    return w->findChild<QLineEdit *>(name);
}

TEST_F(CopyFileTest, copies_over_an_old_target_and_closes)
{
    ASSERT_TRUE(writeFile(folder(u"usb"_s) + u"JOPPD.XML"_s, "<stari/>"));
    // Gives the old target read rights for group and others, so that the last check can tell a
    // copy with its own rights from one that takes over those of the file it replaces.
    ASSERT_TRUE(QFile::setPermissions(folder(u"usb"_s) + u"JOPPD.XML"_s,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    withDialog(folder(u"usb"_s), [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Kopiranje datoteke..."_s);
        EXPECT_EQ(edit(w, u"tdbt_old_file"_s)->text(), source());
        EXPECT_EQ(edit(w, u"tdbt_new_file"_s)->text(), folder(u"usb"_s) + u"JOPPD.XML"_s);
        // No folder has been chosen in this opening, so there is nothing to remember yet; the test
        // that browses for one finds the button enabled.
        EXPECT_FALSE(w->findChild<QPushButton *>(u"cmdb_new_path"_s)->isEnabled());
        EXPECT_TRUE(w->findChild<QPushButton *>(u"cmdb_odustani"_s)->isDefault());
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_start"_s), Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(prompts(), QStringList{CopyDone});
    EXPECT_EQ(readFile(folder(u"usb"_s) + u"JOPPD.XML"_s), "<novi/>");
    // The old target was readable by all; the copy is the owner's alone.
    EXPECT_EQ(
        std::filesystem::status(QFile::encodeName(folder(u"usb"_s) + u"JOPPD.XML"_s).toStdString())
            .permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CopyFileTest, shift_f1_shows_the_help_topic_of_the_window_that_opened_it)
{
    QStringList opened;
    setDesktopOpener([&opened](const QString &target) {
        opened << target;
        return true;
    });
    // The help number of the opening window has to come back as the part after "#" in the address:
    // 100991 gives "zorvu.html#100991".
    WorkForm exportWindow({.name = u"test_export"_s, .helpContext = 100991});
    withDialog(
        folder(u"usb"_s),
        [&](QWidget *w) {
            QTest::keyClick(edit(w, u"tdbt_new_file"_s), Qt::Key_F1, Qt::ShiftModifier);
            EXPECT_TRUE(w->isVisible());
        },
        &exportWindow);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().endsWith(u"/HELP/zorvu.html#100991"_s))
        << opened.front().toStdString();
    // Opened by a window without a topic, it has none either.
    opened.clear();
    withDialog(folder(u"usb"_s),
               [&](QWidget *w) { QTest::keyClick(w, Qt::Key_F1, Qt::ShiftModifier); });
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(prompts().isEmpty());
    // The opener is shared by the whole program and refers to the local `opened`, so it is taken
    // out before that list goes.
    setDesktopOpener({});
}

TEST_F(CopyFileTest, refuses_a_missing_source_and_a_target_without_folder)
{
    withDialog(folder(u"usb"_s), [&](QWidget *w) {
        auto *start = w->findChild<QPushButton *>(u"cmdb_start"_s);
        // A refusal keeps the dialog open, so one opening covers both cases. The source is put
        // right before the second click, which leaves the target without a folder as the one
        // reason to refuse.
        edit(w, u"tdbt_old_file"_s)->setText(folder(u"src"_s) + u"NEMA.XML"_s);
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        edit(w, u"tdbt_old_file"_s)->setText(source());
        edit(w, u"tdbt_new_file"_s)->setText(u"JOPPD.XML"_s);
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
    });
    EXPECT_EQ(prompts(), (QStringList{CopySourceMissing, CopyTargetWithoutFolder}));
}

TEST_F(CopyFileTest, a_failed_copy_is_reported_even_where_a_target_stands)
{
    // Something named like the target already stands there and cannot be replaced.
    ASSERT_TRUE(QDir(folder(u"usb"_s)).mkpath(u"JOPPD.XML/sadrzaj"_s));
    withDialog(folder(u"usb"_s), [&](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_start"_s), Qt::LeftButton);
        // A copy that was tried and failed closes the dialog just as a finished one does, unlike a
        // refusal, which leaves it open for a correction.
        EXPECT_FALSE(w->isVisible());
    });
    // The message names the file that was not written below the copy's own words.
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_EQ(prompts().at(0), CopyFailed + u"\r\nDatoteku "_s + folder(u"usb"_s) +
                                   u"JOPPD.XML nije moguće zapisati!"_s);
    EXPECT_TRUE(QFileInfo(folder(u"usb"_s) + u"JOPPD.XML/sadrzaj"_s).isDir());
    // A missing target folder fails the same way.
    EXPECT_EQ(copyFileReplacing(source(), folder(u"nema"_s) + u"JOPPD.XML"_s, u"JOPPD.XML"_s)
                  .failure()
                  .userText,
              CopyFailed);
}

TEST_F(CopyFileTest, a_copy_failing_at_the_rename_leaves_the_old_target_as_it_was)
{
    const QString usb = m_dir.filePath(u"usb"_s);
    const QString moved = m_dir.filePath(u"usb-stara"_s);
    ASSERT_TRUE(writeFile(folder(u"usb"_s) + u"JOPPD.XML"_s, "<stari/>"));
    // Once the bytes are down the target's folder is moved away and a file takes its name.
    const core::Status copied =
        copyFileReplacing(source(), folder(u"usb"_s) + u"JOPPD.XML"_s, u"JOPPD.XML"_s, [&] {
            // From here the target's folder name belongs to a plain file, so the copy cannot be
            // put in place under it. The old target has gone along to "usb-stara", where its
            // content can still be compared.
            ASSERT_TRUE(QDir().rename(usb, moved));
            ASSERT_TRUE(writeFile(usb, "zauzeto"));
        });
    ASSERT_FALSE(copied);
    EXPECT_TRUE(copied.failure().userText.startsWith(CopyFailed + u"\r\nDatoteku "_s))
        << copied.failure().userText.toStdString();
    EXPECT_FALSE(copied.failure().detail.isEmpty());
    EXPECT_EQ(readFile(moved + u"/JOPPD.XML"_s), "<stari/>");
    EXPECT_EQ(readFile(usb), "zauzeto");
}

TEST_F(CopyFileTest, a_chosen_folder_can_be_remembered_for_the_next_opening)
{
    const QString home = QDir::homePath() + u'/';
    withDialog(home, [&](QWidget *w) {
        // The chooser opens from inside the click below and blocks it, so its driver has to exist
        // before the click and last until the click returns.
        const test::ModalDriver chooser(u"dlg_izbor_putanje"_s, [&](QWidget *d) {
            auto *dialog = static_cast<QFileDialog *>(d);
            EXPECT_EQ(dialog->windowTitle(), u"Izbor putanje..."_s);
            dialog->setDirectory(m_dir.filePath(u"usb"_s));
            dialog->selectFile(m_dir.filePath(u"usb"_s));
            static_cast<QDialog *>(d)->accept();
        });
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_new_file"_s), Qt::LeftButton);
        // cleanPath evens out doubled and trailing slashes, so the comparison is about the folder
        // and not about how its path is written.
        EXPECT_EQ(QDir::cleanPath(edit(w, u"tdbt_new_file"_s)->text()),
                  QDir::cleanPath(folder(u"usb"_s) + u"JOPPD.XML"_s));
        auto *remember = w->findChild<QPushButton *>(u"cmdb_new_path"_s);
        ASSERT_TRUE(remember->isEnabled());
        QTest::mouseClick(remember, Qt::LeftButton);
    });
    EXPECT_EQ(
        QDir::cleanPath(core::sy_util::ReadIniValue(
            u"OPTIONS"_s, u"CopyFilePath"_s, core::optionsFilePath(m_services.programFolder()))),
        QDir::cleanPath(m_dir.filePath(u"usb"_s)));
    // The home folder is passed again, yet the field shows "usb": a remembered folder goes before
    // the path given by the caller as long as it exists.
    withDialog(home, [&](QWidget *w) {
        EXPECT_EQ(QDir::cleanPath(edit(w, u"tdbt_new_file"_s)->text()),
                  QDir::cleanPath(folder(u"usb"_s) + u"JOPPD.XML"_s));
    });
    // A remembered folder that has gone leaves the default.
    ASSERT_TRUE(QDir(m_dir.filePath(u"usb"_s)).removeRecursively());
    withDialog(home, [&](QWidget *w) {
        EXPECT_EQ(edit(w, u"tdbt_new_file"_s)->text(), home + u"JOPPD.XML"_s);
    });
    // The separator is added where it is missing; the root already ends in one and must not become
    // two slashes.
    EXPECT_EQ(folderWithSeparator(u"/mnt/usb"_s), u"/mnt/usb/"_s);
    EXPECT_EQ(folderWithSeparator(u"/"_s), u"/"_s);
}

} // namespace
