/*
 * Shows the open company's database file with its size, compacts it on request and then shows the
 * size reached. Form_Init() checks the administrator's right and whether the database can be
 * compacted before the window opens, since the constructor reads the company database straight
 * away. The run itself happens in compactFileDatabase(), on the same thread; its callback keeps
 * the status label painted. While it works, m_busy stops both a second start and closing, and it
 * is cleared before the outcome's messages appear.
 */
#include "sy_dbcom.h"

#include "databasedialog.h"

#include <admin/engine/databasecompaction.h>
#include <admin/engine/databaserestore.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/tabledef.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString DbcomName = u"sy_dbcom"_s;

const common::FormLayout &compactionLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"frame_compact"_s;
    // clang-format off
    static const common::FormLayout layout{10400, 5200, {
        {.kind = K::Label, .name = u"picture_strip"_s, .left = 120, .top = 120, .width = 1320, .height = 4500},
        {.kind = K::Frame, .name = frame, .left = 1560, .top = 120, .width = 8640, .height = 3600},
        {.kind = K::Label, .name = u"label_baza"_s, .caption = u"Baza podataka:"_s, .left = 120, .top = 400, .width = 3000, .height = 285, .parent = frame},
        {.kind = K::Label, .name = u"label_baza_naziv"_s, .left = 120, .top = 720, .width = 8360, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"label_prije"_s, .caption = u"Veličina baze prije sažimanja:"_s, .left = 120, .top = 1320, .width = 3600, .height = 285, .parent = frame},
        {.kind = K::Label, .name = u"label_prije_size"_s, .left = 3840, .top = 1290, .width = 2400, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"label_nakon"_s, .caption = u"Veličina baze nakon sažimanja:"_s, .left = 120, .top = 1800, .width = 3600, .height = 285, .parent = frame},
        {.kind = K::Label, .name = u"label_nakon_size"_s, .left = 3840, .top = 1770, .width = 2400, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"label_poruka"_s, .left = 120, .top = 2760, .width = 8360, .height = 285, .parent = frame},
        {.kind = K::Button, .name = u"cmdb_start"_s, .caption = u"&Start"_s, .left = 5580, .top = 3900, .width = 1500, .height = 450, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 7140, .top = 3900, .width = 1500, .height = 450, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 8700, .top = 3900, .width = 1500, .height = 450},
    }};
    // clang-format on
    return layout;
}

int dbcomSay(const QString &text, int style)
{
    return core::app().MessageService->MsgBox(text, style, core::programTitle());
}

} // namespace

QString compactionSizeText(qint64 bytes)
{
    return core::formatGridValue(QVariant(bytes), core::TypeCode::Double, u"###,###,##0"_s);
}

sy_dbcom::sy_dbcom(QWidget *parent)
    : common::WorkForm(databaseDialogSpec(DbcomName, u"Sažimanje baze"_s), parent)
{
    setUpDatabaseDialog(*this, compactionLayout());
    for (const char16_t *framed : {u"label_baza_naziv", u"label_prije_size", u"label_nakon_size"})
        control<QLabel>(QString::fromUtf16(framed))->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (const char16_t *sized : {u"label_prije_size", u"label_nakon_size"})
        control<QLabel>(QString::fromUtf16(sized))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_file = core::app().CompanyDatabase->databaseFilePath();
    control<QLabel>(u"label_baza_naziv"_s)->setText(m_file);
    // The size before is written here once, and the run fills only the other label, so both
    // figures stay side by side afterwards.
    control<QLabel>(u"label_prije_size"_s)
        ->setText(compactionSizeText(databaseSizeWithLog(*core::app().CompanyDatabase)));
    connect(control<QPushButton>(u"cmdb_start"_s), &QPushButton::clicked, this,
            &sy_dbcom::cmdb_start_Click);
}

void sy_dbcom::Form_Init()
{
    common::FormGate gate{.module = DbcomName, .checkAccess = false};
    gate.right = [] { return common::sy_util::CheckAdminRight(); };
    // The constructor dereferences CompanyDatabase, so a missing company has to be answered with
    // false here. A refusal by validateCompactionOpen() is told to the user first, because false
    // by itself carries no text.
    gate.prepare = []() -> core::Result<bool> {
        const core::AppServices &app = core::app();
        if (!app.CompanyDatabase)
            return false;
        if (const core::Validation refused = validateCompactionOpen(*app.CompanyDatabase)) {
            dbcomSay(refused->message, core::StyleExclamationOk);
            return false;
        }
        return true;
    };
    common::openModalForm<sy_dbcom>(gate, masterdata::callingWindow());
}

void sy_dbcom::onCancel()
{
    // A close request can arrive while the compaction is still on the stack and its callback still
    // writes to label_poruka, so it is ignored until the run ends.
    if (!m_busy)
        reject();
}

void sy_dbcom::cmdb_start_Click()
{
    // The method is public and can be called without the button, so disabling cmdb_start is not
    // enough: m_busy refuses a nested run, and the right is asked for again.
    if (m_busy || !common::sy_util::CheckAdminRight())
        return;
    const QStringList buttons{u"cmdb_start"_s, u"cmdb_zatvori"_s, u"cmdb_pomoc"_s};
    for (const QString &name : buttons)
        control(name)->setEnabled(false);
    m_busy = true;
    auto *status = control<QLabel>(u"label_poruka"_s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CompactionOutcome outcome =
        compactFileDatabase(*core::app().CompanyDatabase, [&](const QString &text) {
            status->setText(text);
            // The work blocks this thread, so the label is repainted only if events are processed
            // here. User input is held back in the queue, not dropped, so no click is handled in
            // the middle of a step.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    QApplication::restoreOverrideCursor();
    // A negative size means there is no figure to show, and the label then keeps what it had.
    if (outcome.compactedSize >= 0)
        control<QLabel>(u"label_nakon_size"_s)->setText(compactionSizeText(outcome.compactedSize));
    status->clear();
    m_busy = false;
    for (const QString &name : buttons)
        control(name)->setEnabled(true);
    if (!outcome.message.isEmpty())
        dbcomSay(outcome.message, outcome.style);
    // This is separate from the outcome's own message: a run can end with a text of its own and
    // also leave the company closed, and then both are shown, one after the other.
    if (!outcome.reopened)
        dbcomSay(ReopenFailedText, core::StyleExclamationOk);
}

} // namespace zorvu::admin
