/*
 * Gives long table runs one window whose log, bar and button all follow a single running flag. A
 * derived window hands its three controls to `setUpRun` once, then puts its work between
 * `beginRun` and `endRun` and asks `keepRunning` between steps. A click on the button during the
 * run just clears the flag, and the next `keepRunning` returns false.
 */
#include "maintenancewindow.h"

#include <common/forms/workform.h>

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

QString databaseSourceText(const core::SyLibClsDataBase &db)
{
    if (db.isServerEngine())
        return db.DatabaseInitCatalog + u" ("_s + db.DatabaseDataSource + u')';
    return db.databaseFilePath();
}

void appendLogLine(QListWidget *log, const QString &line)
{
    log->addItem(line);
    log->setCurrentRow(log->count() - 1);
}

void growProcessFrame(common::WorkForm &form, int designedHeight, int frameHeight, QWidget *log,
                      int logHeight, std::initializer_list<MovedControl> moved)
{
    const auto px = [&form](int twips) { return core::scaledTwips(&form, twips); };
    // A form shorter than designed counts as grown by 0, so the frame keeps at least its designed
    // height.
    const int grown = std::max(0, form.height() - px(designedHeight));
    auto *frame = form.control(u"Frame_Proc"_s);
    frame->resize(frame->width(), px(frameHeight) + grown);
    if (log)
        log->resize(log->width(), px(logHeight) + grown);
    for (const MovedControl &m : moved) {
        QWidget *w = form.control(QString::fromUtf16(m.name));
        w->move(w->x(), px(m.topTwips) + grown);
    }
}

void MaintenanceRunWindow::setUpRun(QListWidget *log, QProgressBar *bar, QPushButton *stop)
{
    m_log = log;
    m_bar = bar;
    m_stop = stop;
    m_log->setEnabled(false);
    m_bar->hide();
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &MaintenanceRunWindow::stopOrClose);
}

void MaintenanceRunWindow::beginRun()
{
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setEnabled(true);
    m_bar->show();
    m_stop->setEnabled(true);
    m_running = true;
    m_log->clear();
    m_log->setEnabled(true);
}

void MaintenanceRunWindow::endRun()
{
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->hide();
    m_running = false;
    m_stop->setEnabled(true);
    m_stop->setText(u"&Kraj/Zatvori"_s);
    m_stop->setFocus();
}

bool MaintenanceRunWindow::keepRunning()
{
    QApplication::processEvents();
    // Read after the events, since a click handled there may have just cleared the flag.
    return m_running;
}

void MaintenanceRunWindow::setProgressSteps(int tables)
{
    // The bar starts at 0, so 5 tables need a maximum of 4. At least 1, because Qt turns a range
    // of 0 to 0 into a busy indicator.
    m_bar->setMaximum(std::max(1, tables - 1));
}

void MaintenanceRunWindow::advanceProgress()
{
    m_bar->setValue(std::min(m_bar->maximum(), m_bar->value() + 1));
}

void MaintenanceRunWindow::addLine(const QString &line)
{
    appendLogLine(m_log, line);
}

void MaintenanceRunWindow::rewriteLastLine(const QString &line)
{
    if (m_log->count() > 0)
        m_log->item(m_log->count() - 1)->setText(line);
}

void MaintenanceRunWindow::onCancel()
{
    // The window stays while the run is busy.
    if (!m_running)
        reject();
}

void MaintenanceRunWindow::stopOrClose()
{
    // The window stays open here; after `endRun` the same button closes it.
    if (m_running)
        m_running = false;
    else
        reject();
}

} // namespace zorvu::admin
