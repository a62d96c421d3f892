#pragma once

#include <common/forms/workform.h>

#include <QString>

#include <initializer_list>

class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// What the maintenance windows share: the name of the company database, the run's log list
// and the process frame that takes what the window grew by.

// The company database as these windows name it: its file, or on the server engine the
// catalog followed by its server in brackets.
QString databaseSourceText(const core::SyLibClsDataBase &db);

// Adds a line to a run's log and selects it, so the last line is in view.
void appendLogLine(QListWidget *log, const QString &line);

// A control of the process frame that moves down by what the window grew.
struct MovedControl
{
    const char16_t *name;
    int topTwips; // its top at the designed size
};

// Gives the process frame `Frame_Proc` and its log what `form` is taller than its designed
// height, and moves the controls below the log down by as much.
void growProcessFrame(common::WorkForm &form, int designedHeight, int frameHeight, QWidget *log,
                      int logHeight, std::initializer_list<MovedControl> moved);

// A window of a long maintenance run over the tables: its log, progress bar and stop button
// ("&Prekid" while running, "&Kraj/Zatvori" after), the message loop let in between steps,
// and no closing while the run is busy.
class MaintenanceRunWindow : public common::WorkForm
{
    Q_OBJECT

public:
    using common::WorkForm::WorkForm;

    bool running() const { return m_running; }

protected:
    void setUpRun(QListWidget *log, QProgressBar *bar, QPushButton *stop);
    // The bar at 0 of 1 and shown, "&Prekid" enabled, the log cleared: the run begins.
    void beginRun();
    // The bar at 0 of 100 and hidden, the stop button "&Kraj/Zatvori" with the focus.
    void endRun();
    // Lets the message loop run; false once "&Prekid" was pressed.
    bool keepRunning();
    void setProgressSteps(int tables);
    void advanceProgress();
    void addLine(const QString &line);
    void rewriteLastLine(const QString &line);
    QListWidget *log() const { return m_log; }

    void onCancel() override;

private:
    void stopOrClose();

    QListWidget *m_log = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_running = false;
};

} // namespace zorvu::admin
