#pragma once

#include "result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvu::core {

// Windows-1250, the code page of the stored line files. Characters without a place in it
// become "?"; bytes without a character (0x81, 0x83, ...) become U+FFFD.
QByteArray toWindows1250(const QString &text);
QString fromWindows1250(const QByteArray &bytes);
// The first character of `text` (a whole surrogate pair where there is one) that
// Windows-1250 has no place for; nothing when every character fits.
std::optional<QString> firstCharOutsideWindows1250(const QString &text);

// What a value of a line file may hold. A single-line value (a name, path, login, server,
// number) never holds a line break; a multi-line value (a signature, a note) keeps each of its
// line breaks as "|" in the file, which gives CR LF back when read.
enum class LineValue { SingleLine, MultiLine };
// The one rule of every line file, checked before anything is written: no NUL, no CR or LF
// in a single-line value, and only characters Windows-1250 holds. `label` names the value in
// the refusal the user reads.
Status checkLineValue(const QString &value, LineValue kind, const QString &label);
// Each line break (CR LF, lone CR, lone LF) as "|", and back: each "|" as CR LF.
QString lineBreaksToBars(const QString &text);
QString barsToLineBreaks(const QString &text);

// The text without the blanks (U+0020 only) at either end; tabs and other spaces stay.
QString trimBlanks(const QString &s);

// Splits on CR LF, lone LF or lone CR; a final line end adds no empty line.
QStringList splitLines(const QString &text);

// Splits a line into fields at `separator` (compared case-sensitively); a field that begins
// with a double quote runs on over one further separator and loses its enclosing quotes.
// No field for a trailing separator; an empty list for an empty or blank line.
QStringList SplitQuoted(const QString &text, const QString &separator);
// The same without quote handling.
QStringList SplitText(const QString &text, const QString &separator);

// Who may read a written file. A file that holds a login or a password (the company list,
// the workstation options with the mail password, a header file with a server login) is
// owner-only (0600), the rule the PostgreSQL client applies to its password file; a file
// written so never keeps wider rights it had before.
enum class FileAccess { Default, OwnerOnly };

// ---- whole-file reads, and their failures in the words the user reads

// "Datoteku <path> nije moguće pročitati."
QString fileNotReadText(const QString &path);
// The failure of a read of `path`: fileNotReadText for the user, the path and `why` (the
// system's words for `errorNumber` when empty) for the log, the error number kept.
Failure fileReadFailure(const QString &path, int errorNumber, const QString &why = QString());
// Every byte of the file `path`: a failed open, a read the system refuses, or a read that
// ends before the size the file had when it was opened fails (fileReadFailure), never a part
// taken for the whole. A missing file fails too (ENOENT): a caller to whom it means "empty"
// asks first. A file this process holds open (a database, or a file beside one) is refused
// without being opened (checkReadSource), and so, as a file not read, is one that is no regular
// file (a pipe is never waited on).
[[nodiscard]] Result<QByteArray> readWholeFile(const QString &path);
// Whether `path` names a file (links followed): false only where the system says nothing is
// there (ENOENT, ENOTDIR). A path the system cannot look at (an I/O error, a loop of links, a
// refused right) fails (fileReadFailure): it may well be there, and a caller that would make a
// missing file anew never writes over it.
[[nodiscard]] Result<bool> fileIsThere(const QString &path);
// Reads a Windows-1250 line file whole (readWholeFile); `lines` is set only on success.
[[nodiscard]] Status readLineFile(const QString &path, QStringList &lines);

// ---- failed writes, in the words the user reads

// The sentence every message about a write that found the disk full carries (ENOSPC, or
// EDQUOT for a user's used-up quota).
inline const QString DiskFullText = QStringLiteral("Na disku nema dovoljno slobodnog mjesta.");
// True for the system's error numbers of a full disk: ENOSPC and EDQUOT.
bool isDiskFull(int errorNumber);
// A step's own sentence for its failure of `cause`: with DiskFullText on the line below where the
// cause is a full disk (its error number says so), alone for any other cause, whose words go to
// the error log only; the cause's detail and number are kept.
Failure failureNamingFullDisk(const QString &sentence, const Failure &cause);
// True when the writable file system holding `path` (a file, or a folder) has less room left
// for the user than a database needs for one write (64 KiB): what explains a write that a
// library (SQLite) reported in words of its own. False when the file system cannot be asked.
bool diskFullAt(const QString &path);
// The reason of a failed write of `path` the user can act on: a full disk (DiskFullText), a
// folder that cannot be written to, a folder that does not exist; empty for any other reason,
// whose system words go to the error log.
QString writeReasonText(const QString &path, int errorNumber);
// "Datoteku <path> nije moguće zapisati!" and, on a line of its own, writeReasonText.
QString fileNotWrittenText(const QString &path, int errorNumber);
// The failure of a write of `path`: fileNotWrittenText for the user, the path and `why` (the
// system's words for `errorNumber` when empty) for the log, the error number kept as `number`.
Failure fileWriteFailure(const QString &path, int errorNumber, const QString &why = QString());

// ---- whole files

// Hands `size` bytes to the open file `fd` whole, a write interrupted by a signal taken up
// again; 0, or the error number of the write that failed.
int writeWhole(int fd, const char *data, qint64 size);

// A whole file written through a device (a stream writer, a copy in pieces): the bytes go
// to a new temporary file beside `path` ("<name>.<six characters>"), gathered into blocks of
// 64 KiB for the system, and commit() gives it the final name only once every block was
// written, the data is on the disk (fsync) and the file is closed without an error. On any
// failure, and when the object goes without commit(), the temporary file is removed: the
// file at `path` stays byte for byte as it was, or none appears. The first failed system
// write is kept (its error number too); the write() that met it and every later one fail at
// once. A symbolic link at `path`, or a chain of them, is written through to the file it
// ends in, every link kept. An owner-only file is so from its first byte; otherwise a new
// file takes the process's default rights and a replaced one keeps its own. begin() refuses a
// file this process holds open (a database, or a file beside one: checkWriteTarget), which a
// rename would take the place of while its connection goes on with the old one.
class WholeFileWriter final : public QIODevice
{
public:
    explicit WholeFileWriter(const QString &path, FileAccess access = FileAccess::Default);
    ~WholeFileWriter() override;
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Makes the temporary file and opens the device for writing.
    [[nodiscard]] Status begin();
    // Puts the written file in place; the failure of the first step that failed otherwise.
    [[nodiscard]] Status commit();
    // Removes the temporary file; nothing of this writer stays.
    void cancel();
    // Gives the file up (cancel) for a failure of the caller's, `why`; a failed write of the
    // device's own, when there was one, is the cause given.
    [[nodiscard]] Status abandon(const QString &why);

    const QString &path() const { return m_path; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Keeps the first failure (its error number and words) and gives it as the status.
    Status failed(int errorNumber, const QString &why);
    // The same for the system call that just failed, `step` naming it in the words.
    Status failedNow(const QString &step);
    // Hands `size` bytes to the system whole; false, the failure kept, when it refuses.
    bool put(const char *data, qint64 size);
    // Hands the gathered bytes to the system and empties the gathering.
    bool putPending();

    QString m_path;   // as the caller named it: the messages name it
    QString m_target; // the file really replaced (a link's target)
    QString m_temp;
    FileAccess m_access;
    QByteArray m_pending; // gathered, not yet handed to the system
    int m_fd = -1;
    int m_error = 0;
    QString m_why;
};

// Writes the lines in Windows-1250, each ended by CR LF, as writeFileAtomically does. A line
// holding CR or LF would split: the write is refused and nothing is written.
[[nodiscard]] Status writeLineFile(const QString &path, const QStringList &lines,
                                   FileAccess access = FileAccess::Default);
// Writes `bytes` as the whole file `path` through a WholeFileWriter: the old file stays as it
// was on any failure, which names the file and keeps the system's error number.
[[nodiscard]] Status writeFileAtomically(const QString &path, const QByteArray &bytes,
                                         FileAccess access = FileAccess::Default);
// Takes every right but the owner's read and write from an existing file (a back-up copy of
// an owner-only file); false when the rights cannot be set.
bool restrictToOwner(const QString &path);
// Appends bytes to `path` (made when missing), written straight to the system; the failure
// of the open or of a write that did not take every byte, as writeFileAtomically gives it.
[[nodiscard]] Status appendToFile(const QString &path, const QByteArray &bytes);

} // namespace zorvu::core
