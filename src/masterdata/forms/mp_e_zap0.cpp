/*
 * Updates the employees' contacts on request and shows the progress. The side button and the popup
 * entry both lead to updateContacts, which asks first, then works on the recordset behind the list
 * and redraws the grid. The progress bar is made once, hidden, and appears only while the update
 * runs.
 */
#include "mp_e_zap0.h"

#include <masterdata/engine/employees.h>

#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

mp_e_zap0::mp_e_zap0(core::Recordset &list, const ListMember &member, QWidget *parent)
    : RegisterList(list, member, parent)
{
    QPushButton *update =
        addSideButton(u"cmdb_sta_azur_email_dje_zap"_s,
                      u"&Ažuriranje e-mail adresa iz tabele djelatnika preko OIB-a"_s);
    update->resize(update->width(), update->height() * 2);
    connect(update, &QPushButton::clicked, this, &mp_e_zap0::updateContacts);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setRange(0, 100);
    m_progress->hide();
}

void mp_e_zap0::popupItem(const QString &key)
{
    if (key == u"azur_email_dje_zap"_s)
        updateContacts();
}

void mp_e_zap0::resizeEvent(QResizeEvent *event)
{
    // The base goes first, since the bar takes its position and width from the button as it then
    // stands.
    RegisterList::resizeEvent(event);
    auto *update = findChild<QPushButton *>(u"cmdb_sta_azur_email_dje_zap"_s);
    if (update && m_progress)
        m_progress->setGeometry(update->x(), update->y() + update->height() + 4, update->width(),
                                core::scaledTwips(this, 255));
}

void mp_e_zap0::updateContacts()
{
    const int answer = core::app().MessageService->MsgBox(
        u"Ova operacija ažurira e-mail adrese iz tabele djelatnika u obračunu plaća preko OIB-a,"_s
        u"\r\nJeste li sigurni da želite nastaviti?\r\n"_s,
        68, core::programTitle());
    // Anything but Yes ends here, before the database is opened or the list is touched.
    if (answer != core::ResultYes)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    m_progress->setValue(0);
    m_progress->show();
    // Lets the bar appear before the long call blocks; with user input held back, the button can't
    // start a second update from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const core::Result<bool> updated = updateContactsFromPayroll(
        *db, list(), [this](int percent) { m_progress->setValue(percent); });
    // Hidden before the result is looked at, so it goes away after a failure as well.
    m_progress->hide();
    if (!updated)
        report(updated.failure(), u"azur_email_dje_zap"_s);
    grid()->refresh();
}

} // namespace zorvu::masterdata
