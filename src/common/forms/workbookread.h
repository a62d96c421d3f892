#pragma once

#include <common/engine/xlsxreader.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QProgressBar;
class QPushButton;

namespace zorvu::common {

class WorkForm;

// The read of a workbook's first sheet by a form that imports it. The sheet is read on a
// worker thread, which is given only the file's path and a stop token and hands the sheet
// back by value, while the form's message loop goes on: the form repaints, its progress bar
// shows how much of the sheet is unpacked, and its "&Prekid" button stops the read. Every
// other control of the form is disabled meanwhile, so no second read or import starts; the
// form's Cancel (Esc, the close box) calls stop() while running() instead of closing, as the
// worker writes into nothing the form owns but the form waits for it.
class WorkbookRead : public QObject
{
    Q_OBJECT

public:
    // `bar` and `stop` are the form's, hidden while no read runs.
    WorkbookRead(WorkForm *form, QProgressBar *bar, QPushButton *stop);
    ~WorkbookRead() override;
    WorkbookRead(const WorkbookRead &) = delete;
    WorkbookRead &operator=(const WorkbookRead &) = delete;

    // Reads the first sheet of `path` and returns it once the worker has ended. A failure is
    // logged and shown under `procedure`; a stopped read shows xlsxReadStoppedText. Both
    // return nullopt with the form's controls as they were before. Refused (nullopt, nothing
    // shown) while a read runs.
    std::optional<XlsxSheet> read(const QString &path, const QString &procedure);
    bool running() const { return m_running; }
    // Whether the last read was stopped (rather than failed or done).
    bool stopped() const { return m_stopped; }
    // Asks the running read to stop; it ends at its next few kilobytes.
    void stop();

private:
    struct Shared;

    WorkForm *m_form;
    QProgressBar *m_bar;
    QPushButton *m_stop;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace zorvu::common
