/*
 * Runs a dialog that copies one file under a fixed name into a folder the user can change. The
 * target shown is always m_newPath followed directly by m_newFileName, so m_newPath has to end in
 * a separator. The constructor takes the folder from the caller or from the one remembered for the
 * program folder, and chooseFolder replaces it later. The copy itself reads both paths from the
 * text boxes rather than from the members. Success closes the dialog as accepted; a failure either
 * leaves it open for correction or closes it as rejected.
 */
#include "sy_dbcopyfile.h"

#include "formlayout.h"
#include "reportfailure.h"

#include <common/engine/filecopy.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

const QString Name = u"sy_dbcopyfile"_s;

// Built on the first call and shared by reference afterwards. A control with a parent is placed
// relative to that frame: the path box ends at 120 + 7800 = 7920, and the "..." button runs from
// 7980 to 8420, level with the right edge of the label above it.
const FormLayout &copyLayout()
{
    using K = LayoutKind;
    // clang-format off
    static const FormLayout layout{8800, 5200, {
        {.kind = K::Frame, .name = u"frame_old"_s, .caption = u"Izvorna datoteka"_s, .left = 120, .top = 120, .width = 8560, .height = 1200},
        {.kind = K::Label, .name = u"label_old_file"_s, .caption = u"Putanja i naziv datoteke:"_s, .left = 120, .top = 300, .width = 8300, .height = 285, .parent = u"frame_old"_s},
        {.kind = K::TextBox, .name = u"tdbt_old_file"_s, .left = 120, .top = 600, .width = 8300, .height = 315, .parent = u"frame_old"_s},
        {.kind = K::Frame, .name = u"frame_new"_s, .caption = u"Odredišna datoteka"_s, .left = 120, .top = 1440, .width = 8560, .height = 1900},
        {.kind = K::Label, .name = u"label_new_file"_s, .caption = u"Putanja i naziv datoteke (pritisnite <...> za promjenu putanje):"_s, .left = 120, .top = 300, .width = 8300, .height = 285, .parent = u"frame_new"_s},
        {.kind = K::TextBox, .name = u"tdbt_new_file"_s, .left = 120, .top = 600, .width = 7800, .height = 315, .parent = u"frame_new"_s},
        {.kind = K::Button, .name = u"cmdb_new_file"_s, .caption = u"..."_s, .left = 7980, .top = 600, .width = 440, .height = 315, .parent = u"frame_new"_s},
        {.kind = K::Button, .name = u"cmdb_new_path"_s, .caption = u"Zapamti putanju"_s, .left = 120, .top = 1100, .width = 2400, .height = 450, .parent = u"frame_new"_s},
        {.kind = K::Button, .name = u"cmdb_start"_s, .caption = u"&Start"_s, .left = 5620, .top = 3600, .width = 1500, .height = 450},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7180, .top = 3600, .width = 1500, .height = 450},
    }};
    // clang-format on
    return layout;
}

// The dialog has no help topic of its own: it is a step of the window that opens it, whose
// topic tells what the copy is for.
int openerHelpContext(const QWidget *parent)
{
    // The cast gives null for a missing parent as well as for one that is not a WorkForm; both end
    // up with context 0.
    const auto *opener = qobject_cast<const WorkForm *>(parent);
    return opener ? opener->spec().helpContext : 0;
}

int say(const QString &text, int style)
{
    return core::app().MessageService->MsgBox(text, style, core::programTitle());
}

} // namespace

sy_dbcopyfile::sy_dbcopyfile(const QString &oldPath, const QString &oldFileName,
                             const QString &newPath, const QString &newFileName, QWidget *parent)
    : WorkForm({.name = Name,
                .caption = u"Kopiranje datoteke..."_s,
                .placement = FormPlacement::CenterTop,
                .widthTwips = 8800,
                .heightTwips = 5200,
                .helpContext = openerHelpContext(parent)},
               parent)
    , m_newPath(newPath)
    , m_newFileName(newFileName)
{
    // This call replaces the whole set of flags, so Qt::Dialog has to be given again beside the
    // fixed-size hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    buildLayout(copyLayout());
    auto *cancelButton = control<QPushButton>(u"cmdb_odustani"_s);
    // Start is not passed as the OK button: it has its own connection below, so that accept() runs
    // only after a successful copy.
    wireOkCancel(nullptr, cancelButton);
    // A focused auto-default button would become the default one and take Enter away from Cancel.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Enter anywhere in the dialog cancels it.
    cancelButton->setDefault(true);
    // Plain concatenation: oldPath must already end in a separator, as "C:\data\" with "a.txt"
    // gives "C:\data\a.txt".
    control<QLineEdit>(u"tdbt_old_file"_s)->setText(oldPath + oldFileName);
    control<QPushButton>(u"cmdb_new_path"_s)->setEnabled(false);
    // An empty result keeps the caller's folder. The choice has to be settled before showTarget
    // writes the box.
    const QString remembered = rememberedCopyFolder(core::app().programFolder);
    if (!remembered.isEmpty())
        m_newPath = remembered;
    showTarget();
    connect(control<QPushButton>(u"cmdb_new_file"_s), &QPushButton::clicked, this,
            &sy_dbcopyfile::chooseFolder);
    connect(control<QPushButton>(u"cmdb_new_path"_s), &QPushButton::clicked, this,
            &sy_dbcopyfile::rememberFolder);
    connect(control<QPushButton>(u"cmdb_start"_s), &QPushButton::clicked, this,
            &sy_dbcopyfile::start);
}

void sy_dbcopyfile::Form_Init(const QString &pvar_old_path, const QString &pvar_old_filename,
                              const QString &pvar_new_path, const QString &pvar_new_filename,
                              QWidget *parent)
{
    runFormEntry(Name, u"Form_Init"_s, [&] {
        sy_dbcopyfile form(pvar_old_path, pvar_old_filename, pvar_new_path, pvar_new_filename,
                           parent);
        form.exec();
    });
}

void sy_dbcopyfile::showTarget()
{
    control<QLineEdit>(u"tdbt_new_file"_s)->setText(m_newPath + m_newFileName);
}

void sy_dbcopyfile::chooseFolder()
{
    // Opens at the current target folder; cancelling leaves that folder as it was.
    QFileDialog dialog(this, u"Izbor putanje..."_s, m_newPath);
    dialog.setObjectName(u"dlg_izbor_putanje"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    QApplication::processEvents();
    if (chosen) {
        // The file dialog returns forward slashes, while the box shows the platform's own
        // separators.
        const QString folder = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
        control<QPushButton>(u"cmdb_new_path"_s)->setEnabled(folder != m_newPath);
        m_newPath = folderWithSeparator(folder);
    }
    showTarget();
}

// Stores the folder held in m_newPath, not the text of the target box.
void sy_dbcopyfile::rememberFolder()
{
    // A folder that cannot be remembered only means the next opening proposes the default.
    (void)rememberCopyFolder(m_newPath, core::app().programFolder);
}

void sy_dbcopyfile::start()
{
    const QString source = control<QLineEdit>(u"tdbt_old_file"_s)->text();
    const QString target = control<QLineEdit>(u"tdbt_new_file"_s)->text();
    // Override cursors stack, so this needs exactly one restore, done before a message box can
    // appear.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status copied = copyFileReplacing(source, target, m_newFileName);
    QApplication::restoreOverrideCursor();
    if (copied) {
        say(CopyDone, 64);
        accept();
        return;
    }
    // A refused source or target is corrected in the dialog; a copy that failed closes it.
    const core::Failure &failure = copied.failure();
    // Two of these refusals are recognised by their message text alone, so copyFileReplacing must
    // keep reporting them with these same constants; otherwise they would fall through and close
    // the dialog.
    if (failure.userText == CopySourceMissing || failure.userText == CopyTargetWithoutFolder ||
        failure.number == core::RefusedFileNumber) {
        say(failure.userText, failure.style);
        return;
    }
    reportFailure(failure, u"cmdb_start"_s, Name);
    reject();
}

} // namespace zorvu::common
