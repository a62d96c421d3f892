/*
 * Shows a modeless window that checks for a newer program version and starts the update. Each
 * activation while idle runs the check, whose answer enables or disables the Update button; the
 * updater's messages appear in the label. m_busy keeps check and update from starting inside one
 * another, since the message callback lets events through.
 */
#include "sy_update.h"

#include <company/engine/programupdate.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

// A version text that cannot be parsed counts as a default ProgramVersion; without app services
// the folder comes from core::programFolder().
std::unique_ptr<ProgramUpdate> runningProgramUpdate()
{
    const QString folder =
        core::AppServices::exists() ? core::app().programFolder : core::programFolder();
    return std::make_unique<ProgramUpdate>(
        LoadUpdateSettings(folder), folder, QCoreApplication::applicationFilePath(),
        ParseVersionText(core::versionText()).value_or(ProgramVersion()), UpdatePublicKeyPath());
}

} // namespace

sy_update::sy_update(std::unique_ptr<ProgramUpdate> updater, QWidget *parent)
    : common::WorkForm({.name = u"sy_update"_s,
                        .caption = u"Informacija o novoj verziji programa..."_s,
                        .placement = common::FormPlacement::CenterTop},
                       parent)
    , m_updater(updater ? std::move(updater) : runningProgramUpdate())
{
    setModal(false);

    auto *frame = new QFrame(this);
    frame->setObjectName(u"frame_update"_s);
    m_message = new QLabel(u"Otvaranje konekcije u toku..."_s, frame);
    m_message->setObjectName(u"label_update_msg"_s);
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(420);
    m_update = new QPushButton(u"&Update"_s, frame);
    m_update->setObjectName(u"cmdb_update"_s);
    auto *close = new QPushButton(u"&Zatvori"_s, frame);
    close->setObjectName(u"cmdb_odustani"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_update);
    buttons->addWidget(close);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(m_message, 1);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    // Lets the label repaint while a check or update is still running; clicks and keys wait.
    m_updater->onMessage = [this](const QString &text) {
        m_message->setText(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    connect(m_update, &QPushButton::clicked, this, &sy_update::runUpdate);
    // No OK button is passed: Update has its own handler and leaves the window open.
    wireOkCancel(nullptr, close);
}

sy_update::~sy_update() = default;

bool sy_update::event(QEvent *e)
{
    const bool handled = common::WorkForm::event(e);
    if (e->type() == QEvent::WindowActivate && !m_busy) {
        // Gives the window a chance to paint before the check holds it up.
        QCoreApplication::processEvents();
        runVersionCheck();
    }
    return handled;
}

void sy_update::runVersionCheck()
{
    if (m_busy)
        return;
    m_busy = true;
    const std::optional<bool> offered = m_updater->checkVersion();
    // No value leaves the button as it was.
    if (offered)
        m_update->setEnabled(*offered);
    m_busy = false;
}

void sy_update::runUpdate()
{
    if (m_busy)
        return;
    m_busy = true;
    // Stays disabled after the update too, until a later check offers a version.
    m_update->setEnabled(false);
    m_updater->update();
    m_busy = false;
}

} // namespace zorvu::company
