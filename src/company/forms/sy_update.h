#pragma once

#include <company/engine/programupdate.h>

#include <common/forms/workform.h>

#include <memory>

class QLabel;
class QPushButton;

namespace zorvu::company {

// "Informacija o novoj verziji programa...": checks the update server each time it becomes
// the active window and, on "&Update", installs the new program. Shown modeless.
class sy_update : public common::WorkForm
{
    Q_OBJECT

public:
    // Without an updater the window uses the workstation's update settings, the running
    // program and the shipped public key.
    explicit sy_update(std::unique_ptr<ProgramUpdate> updater = nullptr, QWidget *parent = nullptr);
    ~sy_update() override;

    void runVersionCheck();
    void runUpdate();

protected:
    // The window has "&Zatvori" only; nothing confirms it.
    void onOk() override {}
    // Every activation repeats the check.
    bool event(QEvent *event) override;

private:
    std::unique_ptr<ProgramUpdate> m_updater;
    QLabel *m_message = nullptr;
    QPushButton *m_update = nullptr;
    bool m_busy = false;
};

} // namespace zorvu::company
