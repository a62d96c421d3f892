#include "filecopy.h"

#include <core/engine/heldfiles.h>
#include <core/engine/inifile.h>
#include <core/engine/textfiles.h>
#include <core/engine/workstationoptions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

const QString Section = u"OPTIONS"_s;
const QString Key = u"CopyFilePath"_s;

bool endsWithSeparator(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\');
}

core::Failure copyFailure(const QString &detail, int style = 48)
{
    return core::Failure{CopyFailed, detail, 0, style};
}

} // namespace

QString rememberedCopyFolder(const QString &programFolder)
{
    const QString folder =
        core::sy_util::ReadIniValue(Section, Key, core::optionsFilePath(programFolder)).trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return folderWithSeparator(folder);
}

core::Status rememberCopyFolder(const QString &folder, const QString &programFolder)
{
    return core::sy_util::WriteIniValue(Section, Key, folder, core::optionsFilePath(programFolder));
}

QString folderWithSeparator(const QString &folder)
{
    return endsWithSeparator(folder) ? folder : folder + QDir::separator();
}

core::Status copyFileReplacing(const QString &source, const QString &target,
                               const QString &targetFileName,
                               const std::function<void()> &beforeRename)
{
    // A database this program works on is neither read nor written over here, and no pipe is
    // waited on: each refused before it is opened, the user told to copy a backup instead.
    if (core::Status refused = core::checkReadSource(source, core::ReadSource::UserNamed,
                                                     core::SourceAdvice::UseBackup);
        !refused)
        return refused;
    if (!QFileInfo(source).isFile())
        return core::Failure{CopySourceMissing, source, 0, 48};
    if (target.trimmed() == targetFileName.trimmed() || QFileInfo(target).fileName().isEmpty())
        return core::Failure{CopyTargetWithoutFolder, target, 0, 48};
    if (core::Status refused = core::checkWriteTarget(target); !refused)
        return refused;
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return copyFailure(u"Odredišna mapa ne postoji: "_s + info.absolutePath());

    // The writer writes beside the target and renames over it only once every byte is on the
    // disk, so a failed copy keeps an old target as it was. The files copied carry personal
    // data: the copy is the owner's alone before its first byte, whatever rights an old target
    // had. A failed write says why (a full disk) below the copy's own message.
    core::WholeFileWriter output(info.absoluteFilePath(), core::FileAccess::OwnerOnly);
    const auto unwritten = [](const core::Status &written) {
        return core::withCause(CopyFailed, written.failure());
    };
    if (const core::Status begun = output.begin(); !begun)
        return unwritten(begun);
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return copyFailure(source + u": "_s + input.errorString());
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() && input.error() != QFileDevice::NoError)
            return copyFailure(source + u": "_s + input.errorString());
        if (output.write(block) != block.size())
            return unwritten(output.commit());
    }
    if (beforeRename)
        beforeRename();
    if (const core::Status written = output.commit(); !written)
        return unwritten(written);
    return {};
}

} // namespace zorvu::common
