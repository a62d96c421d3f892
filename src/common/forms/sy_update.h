#pragma once

#include <common/engine/programupdate.h>

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace zorvu::common {

// "Informacija o novoj verziji programa...": checks the update server each time it becomes
// the active window and, on "&Update", installs the new program. Shown modeless.
class sy_update : public QDialog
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
    bool event(QEvent *event) override;

private:
    std::unique_ptr<ProgramUpdate> m_updater;
    QLabel *m_message = nullptr;
    QPushButton *m_update = nullptr;
    bool m_busy = false;
};

} // namespace zorvu::common
