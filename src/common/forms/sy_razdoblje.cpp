/*
 * Lets a user who has the right to do so change the posting period of the open company. Form_Init
 * checks the rights and the database and then shows the dialog modally. The dates come first from
 * the company in memory and, when the dialog is shown, from the stored period. OK checks both
 * dates, hands them to applyPostingPeriod together with the state of the save box, calls the
 * caller's callback and closes. installPeriodEntries makes Form_Init callable by name through the
 * entry registry.
 */
#include "sy_razdoblje.h"

#include "controlprops.h"
#include "dateinput.h"
#include "sy_cont.h"
#include "sy_ctrla.h"

#include <common/engine/postingperiod.h>
#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

// The positions are fixed: "31.12.2024" gives day 31 from 0, month 12 from 3 and year 2024 from 6,
// so days and months need their leading zero. Empty text gives zeros for all three parts and so an
// invalid QDate.
QDate dateOf(const QString &text)
{
    // "dd.mm.yyyy" cut into its parts, each read as a number.
    return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
}

} // namespace

// The callback may be empty; ApplyPeriodChange tests it before the call.
sy_razdoblje::sy_razdoblje(QWidget *parent, std::function<void()> changed)
    : QDialog(parent)
    , m_changed(std::move(changed))
{
    setObjectName(u"sy_razdoblje"_s);
    setWindowTitle(u"Promjena (izbor) razdoblja knjiženja..."_s);
    auto *title = new QLabel(u"PROMJENA RAZDOBLJA KNJIŽENJA"_s, this);
    title->setObjectName(u"ElasticOne_Naslov"_s);
    title->setAlignment(Qt::AlignCenter);
    tdbd_dcfg_firma_rod = new DateInput(this);
    tdbd_dcfg_firma_rod->setObjectName(u"tdbd_dcfg_firma_rod"_s);
    tdbd_dcfg_firma_rdo = new DateInput(this);
    tdbd_dcfg_firma_rdo->setObjectName(u"tdbd_dcfg_firma_rdo"_s);
    chkb_krit_save = new QCheckBox(u"&Zapamti promjenu?"_s, this);
    chkb_krit_save->setObjectName(u"chkb_krit_save"_s);
    // Sets the two button pointers, so it must run before they are added to the control list and
    // connected.
    QHBoxLayout *buttons = sy_cont::okCancelButtons(this, cmdb_uredu, cmdb_odustani);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Razdoblje knjiženja od:"_s, this), 0, 0);
    grid->addWidget(tdbd_dcfg_firma_rod, 0, 1);
    grid->addWidget(new QLabel(u"do:"_s, this), 0, 2);
    grid->addWidget(tdbd_dcfg_firma_rdo, 0, 3);
    grid->addWidget(chkb_krit_save, 1, 1, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    sy_cont::ApplyFormStyle(this, 0);
    CtrlArray = new sy_ctrla(this);
    CtrlArray->Add(tdbd_dcfg_firma_rod);
    CtrlArray->Add(tdbd_dcfg_firma_rdo);
    CtrlArray->Add(cmdb_uredu);
    sy_cont::connectNavigation(CtrlArray);
    connect(cmdb_uredu, &QPushButton::clicked, this, &sy_razdoblje::ApplyPeriodChange);
    connect(cmdb_odustani, &QPushButton::clicked, this, &QDialog::reject);

    // Without application services or an open company the inputs keep the dates they were created
    // with.
    if (core::AppServices::exists() && core::app().CurrentCompany) {
        tdbd_dcfg_firma_rod->setDate(dateOf(core::app().CurrentCompany->CompanyROd));
        tdbd_dcfg_firma_rdo->setDate(dateOf(core::app().CurrentCompany->CompanyRDo));
    }
}

void sy_razdoblje::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowStoredPeriod();
}

// Replaces the dates from the constructor with the stored period. Without an open database or
// company it leaves them as they are.
void sy_razdoblje::ShowStoredPeriod()
{
    // The focus goes to the dialog itself, so neither date input holds it while its date is
    // replaced.
    setFocus();
    if (!core::app().CompanyDatabase || !core::app().CurrentCompany)
        return;
    const StoredPeriod period =
        storedPostingPeriod(*core::app().CompanyDatabase, *core::app().CurrentCompany);
    tdbd_dcfg_firma_rod->setDate(dateOf(period.from));
    tdbd_dcfg_firma_rdo->setDate(dateOf(period.to));
}

// Checks and applies the two dates. A bad date puts the focus on its input and leaves the dialog
// open with nothing applied.
void sy_razdoblje::ApplyPeriodChange()
{
    const QDate from = tdbd_dcfg_firma_rod->date();
    const QDate to = tdbd_dcfg_firma_rdo->date();
    switch (checkPostingPeriod(from, to)) {
    case PeriodCheck::BadFrom:
        focusIfEnabled(tdbd_dcfg_firma_rod);
        return;
    case PeriodCheck::BadTo:
        focusIfEnabled(tdbd_dcfg_firma_rdo);
        return;
    case PeriodCheck::Valid:
        break;
    }
    QString error;
    // The database and company pointers are used here without a test. Form_Init shows the dialog
    // only when both exist, and any other way of opening it must make sure of the same.
    if (!applyPostingPeriod(*core::app().CompanyDatabase, core::app().settings,
                            *core::app().CurrentCompany, from, to, chkb_krit_save->isChecked(),
                            &error))
        core::app().ErrorLog->Log(0, error, core::programTitle(), u"sy_razdoblje"_s,
                                  u"ApplyPeriodChange"_s, u"sy_razdoblje"_s, true);
    // The callback runs while the dialog is still open, after the new period has been handed over,
    // so it can already read the changed settings.
    if (m_changed)
        m_changed();
    accept();
}

// Takes Esc only without modifiers, and only when the control with the focus has not used the key
// itself.
void sy_razdoblje::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void sy_razdoblje::keyReleaseEvent(QKeyEvent *event)
{
    // The OK and cancel keys act on release; a key that the helper does not take goes on to
    // QDialog.
    if (!sy_cont::handleOkCancelKeys(event, [this] { ApplyPeriodChange(); }, [this] { reject(); }))
        QDialog::keyReleaseEvent(event);
}

// The conditions are tested in order, and the first that fails ends the call before a dialog is
// made: the right to change the period, the general access right, then an open company database
// with its DCFG table.
void sy_razdoblje::Form_Init(QWidget *parent, const std::function<void()> &changed)
{
    try {
        const core::SessionUser &user = core::app().user;
        // Type 0 users pass without a lookup, since the right is only queried when the first test
        // is true.
        if (user.SessionUserType != 0 && !sy_util::HasPeriodChangeRight(user.SessionUserLogin)) {
            core::app().MessageService->MsgBox(
                sy_util::RightsRefusalText(user, u" nema pravo promjene razdoblja knjiženja!"_s), 48,
                core::programTitle());
            return;
        }
        if (!sy_util::CheckAccessRight(QString()))
            return;
        bool ok = false;
        {
            // The inner block ends the busy pointer's life before the message box or the dialog
            // appears. The two pointers are tested before the table is looked up through them.
            BusyPointer busy;
            ok = core::app().CompanyDatabase && core::app().CurrentCompany &&
                 core::app().CompanyDatabase->DatabaseTable_Exist(u"DCFG"_s);
        }
        if (!ok) {
            core::app().MessageService->MsgBox(u"Otvaranje baze podataka nije uspjelo!"_s, 48,
                                               core::programTitle());
            return;
        }
        sy_razdoblje dialog(parent, changed);
        dialog.exec();
    } catch (const std::exception &e) {
        // Logs the exception here, so it does not travel on into the code that called the entry.
        core::app().ErrorLog->Log(0, QString::fromUtf8(e.what()), core::programTitle(), QString(),
                                  u"Form_Init"_s, u"sy_razdoblje"_s, true);
    }
}

void installPeriodEntries(QWidget *parent, const std::function<void()> &changed)
{
    // The entry can outlive the window it was given. QPointer turns null when that window is
    // destroyed, and the dialog then opens without a parent instead of using a dangling pointer.
    QPointer<QWidget> owner(parent);
    core::EntryRegistry::instance().registerEntry(
        u"sy_razdoblje.Form_Init"_s,
        [owner, changed](const QVariantList &) { sy_razdoblje::Form_Init(owner.data(), changed); });
}

} // namespace zorvu::common
