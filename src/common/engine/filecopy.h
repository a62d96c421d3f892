#pragma once

#include <core/engine/result.h>

#include <QString>

#include <functional>

namespace zorvu::common {

inline const QString CopySourceMissing = QStringLiteral("Izvorna datoteka ne postoji!");
inline const QString CopyTargetWithoutFolder = QStringLiteral("Odredišna putanja nije definirana!");
inline const QString CopyDone = QStringLiteral("Kopiranje datoteke korektno završeno!");
inline const QString CopyFailed = QStringLiteral("KOPIRANJE DATOTEKE NIJE USPJELO!!!");

// The folder the copy dialog remembers (CopyFilePath of Options.dat, section OPTIONS, in
// `programFolder`), ending with a separator; empty when none is stored or the folder no
// longer exists.
QString rememberedCopyFolder(const QString &programFolder);
// Stores `folder` as the remembered one.
[[nodiscard]] core::Status rememberCopyFolder(const QString &folder, const QString &programFolder);

// A chosen folder with its separator: one is appended unless it ends with one already.
QString folderWithSeparator(const QString &folder);

// Copies `source` to `target`, replacing a file there: written under a temporary name in the
// target's folder and renamed, so a failure leaves an old target as it was; the copy is
// owner-only (0600). Refuses a missing source (CopySourceMissing) and a target that names no
// folder before `targetFileName` (CopyTargetWithoutFolder); any other failure is CopyFailed
// with the reason as detail, a target not written with its own failure (the file named, a
// full disk) below CopyFailed. A source or target this program holds open (a database it works
// on, or a file beside one), a source that is no regular file and a target that is one of the
// program's own files are refused before either is opened (core::checkReadSource,
// core::checkWriteTarget; the number core::RefusedFileNumber).
// `beforeRename`, when given, runs once every byte is written and before the rename.
[[nodiscard]] core::Status copyFileReplacing(const QString &source, const QString &target,
                                             const QString &targetFileName,
                                             const std::function<void()> &beforeRename = {});

} // namespace zorvu::common
