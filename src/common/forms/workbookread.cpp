#include "workbookread.h"

#include "workform.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

// What the form and the worker share: the stop token and the progress, both atomic, and the
// result, which the worker writes and the form reads only after the worker has ended.
struct WorkbookRead::Shared
{
    std::atomic<bool> stop{false};
    std::atomic<int> permille{0};
    std::optional<core::Result<XlsxSheet>> result{};
};

WorkbookRead::WorkbookRead(WorkForm *form, QProgressBar *bar, QPushButton *stop)
    : QObject(form)
    , m_form(form)
    , m_bar(bar)
    , m_stop(stop)
{
    m_bar->hide();
    m_stop->hide();
    m_stop->setText(u"&Prekid"_s);
    connect(m_stop, &QPushButton::clicked, this, &WorkbookRead::stop);
}

WorkbookRead::~WorkbookRead()
{
    stop();
}

void WorkbookRead::stop()
{
    if (m_shared)
        m_shared->stop.store(true);
}

std::optional<XlsxSheet> WorkbookRead::read(const QString &path, const QString &procedure)
{
    if (m_running)
        return std::nullopt;
    m_running = true;
    m_stopped = false;
    const auto shared = std::make_shared<Shared>();
    m_shared = shared;
    // The controls go off but the bar and "&Prekid" (and what holds them); each comes back as
    // it was.
    const QPointer<QWidget> focused = m_form->focusWidget();
    QList<QPointer<QWidget>> disabled;
    for (QWidget *child : m_form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isEnabled() || child == m_bar || child == m_stop ||
            child->isAncestorOf(m_bar) || child->isAncestorOf(m_stop))
            continue;
        child->setEnabled(false);
        disabled << child;
    }
    const bool barShown = m_bar->isVisible();
    const int barMaximum = m_bar->maximum();
    const int barValue = m_bar->value();
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_bar->show();
    m_stop->setEnabled(true);
    m_stop->show();
    m_stop->setFocus();

    prepareWorksheetReads();
    QThread *worker = QThread::create([shared, path] {
        // An exception would end the program from a worker thread: it is the read's failure.
        try {
            shared->result = readFirstWorksheet(
                path, [&permille = shared->permille, &stop = shared->stop](int done) {
                    permille.store(done, std::memory_order_relaxed);
                    return !stop.load(std::memory_order_relaxed);
                });
        } catch (const std::exception &e) {
            shared->result = core::unexpectedFailure(QString::fromUtf8(e.what()));
        }
    });
    QEventLoop waiting;
    connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this,
            [this, &shared] { m_bar->setValue(shared->permille.load(std::memory_order_relaxed)); });
    ticker.start(50);
    worker->start();
    waiting.exec();
    ticker.stop();
    // The loop ends early only when the program quits: the read is stopped and waited for.
    if (!worker->isFinished())
        shared->stop.store(true);
    worker->wait();
    delete worker;

    m_stop->hide();
    m_bar->setRange(0, barMaximum);
    m_bar->setValue(barValue);
    m_bar->setVisible(barShown);
    for (const QPointer<QWidget> &child : disabled)
        if (child)
            child->setEnabled(true);
    if (focused)
        focused->setFocus();
    m_shared.reset();
    m_running = false;

    // A stop asked for as the read was ending still imports nothing.
    if (shared->stop.load()) {
        m_stopped = true;
        core::app().MessageService->MsgBox(xlsxReadStoppedText, 64, core::programTitle());
        return std::nullopt;
    }
    if (!shared->result || !shared->result->ok()) {
        m_form->report(shared->result ? core::Status(shared->result->failure())
                                      : core::Status(core::unexpectedFailure(u"no result"_s)),
                       procedure);
        return std::nullopt;
    }
    return std::move(shared->result->value());
}

} // namespace zorvu::common
