/*
 * Lets the user pick another business year and, as an administrator, its date range. Form_Init
 * checks the access right, makes sure of the needed tables and runs the dialog; a typed or stepped
 * year goes through ShowYearRange, which fills in the range. OK leads to ApplyYearChange, which
 * checks the input, applies it and calls the caller's callback. The company object is shared with
 * the rest of the program, so its range is kept when the dialog is built and put back by the
 * cancelling paths unless a change was applied.
 */
#include "sy_godina.h"

#include <schema/engine/tableregistry.h>
#include <schema/engine/yearchange.h>

#include <common/engine/businessyear.h>
#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/dateinput.h>
#include <common/forms/sy_cont.h>
#include <common/forms/sy_ctrla.h>
#include <common/forms/textinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::schema {

namespace {

// Text that does not fit the pattern gives an invalid QDate, not an error; "31.12.2024" gives 31
// December 2024.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text.trimmed(), u"dd.MM.yyyy"_s);
}

QPushButton *stepButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    QFont font(u"Tahoma"_s);
    font.setPointSizeF(14.25);
    font.setBold(true);
    b->setFont(font);
    // A QPushButton in a QDialog is auto-default otherwise, and Enter in the year input could then
    // step the year.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Takes the callback to run after an applied change, which may be empty. The blocks that read the
// program's services test for them first, so the dialog can also be built without them; the range
// inputs are then disabled.
sy_godina::sy_godina(QWidget *parent, std::function<void()> changed)
    : QDialog(parent)
    , m_changed(std::move(changed))
{
    setObjectName(u"sy_godina"_s);
    setWindowTitle(u"Promjena (izbor) poslovne godine..."_s);
    auto *title = new QLabel(u"PROMJENA POSLOVNE GODINE"_s, this);
    title->setObjectName(u"ElasticOne_Naslov"_s);
    title->setAlignment(Qt::AlignCenter);

    TabOne1 = new QTabWidget(this);
    TabOne1->setObjectName(u"TabOne1"_s);
    auto *yearPage = new QWidget(TabOne1);
    tdbt_dcfg_firma_god = new common::TextInput(yearPage);
    tdbt_dcfg_firma_god->setObjectName(u"tdbt_dcfg_firma_god"_s);
    tdbt_dcfg_firma_god->setMaxLength(4);
    cmdb_dcfg_firma_god_minus = stepButton(u"cmdb_dcfg_firma_god_minus"_s, u"-"_s, yearPage);
    cmdb_dcfg_firma_god_plus = stepButton(u"cmdb_dcfg_firma_god_plus"_s, u"+"_s, yearPage);
    chkb_krit_save = new QCheckBox(u"&Zapamti promjenu?"_s, yearPage);
    chkb_krit_save->setObjectName(u"chkb_krit_save"_s);
    auto *yearGrid = new QGridLayout(yearPage);
    yearGrid->addWidget(new QLabel(u"Poslovna godina:"_s, yearPage), 0, 0);
    yearGrid->addWidget(tdbt_dcfg_firma_god, 0, 1);
    yearGrid->addWidget(cmdb_dcfg_firma_god_minus, 0, 2);
    yearGrid->addWidget(cmdb_dcfg_firma_god_plus, 0, 3);
    yearGrid->addWidget(chkb_krit_save, 1, 1, 1, 3);
    yearGrid->setRowStretch(2, 1);
    TabOne1->addTab(yearPage, u"&Poslovna godina"_s);

    auto *rangePage = new QWidget(TabOne1);
    tdbt_fgod_god = new QLineEdit(rangePage);
    tdbt_fgod_god->setObjectName(u"tdbt_fgod_god"_s);
    // This page just repeats the year. It is changed on the first page, and ShowYearRange copies
    // it here.
    tdbt_fgod_god->setReadOnly(true);
    tdbt_fgod_god->setFocusPolicy(Qt::NoFocus);
    tdbd_fgod_godrod = new common::DateInput(rangePage);
    tdbd_fgod_godrod->setObjectName(u"tdbd_fgod_godrod"_s);
    tdbd_fgod_godrdo = new common::DateInput(rangePage);
    tdbd_fgod_godrdo->setObjectName(u"tdbd_fgod_godrdo"_s);
    auto *rangeGrid = new QGridLayout(rangePage);
    rangeGrid->addWidget(new QLabel(u"Poslovna godina:"_s, rangePage), 0, 0);
    rangeGrid->addWidget(tdbt_fgod_god, 0, 1);
    rangeGrid->addWidget(new QLabel(u"Početak poslovne godine:"_s, rangePage), 1, 0);
    rangeGrid->addWidget(tdbd_fgod_godrod, 1, 1);
    rangeGrid->addWidget(new QLabel(u"Završetak poslovne godine:"_s, rangePage), 2, 0);
    rangeGrid->addWidget(tdbd_fgod_godrdo, 2, 1);
    rangeGrid->setRowStretch(3, 1);
    TabOne1->addTab(rangePage, u"&Razdoblje poslovne godine"_s);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    QHBoxLayout *buttons = common::sy_cont::okCancelButtons(this, cmdb_uredu, cmdb_odustani);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(TabOne1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    core::sy_util::SizeForm(this, 8200, 6200, true);
    core::sy_util::CenterFormTop(this);
    common::sy_cont::ApplyFormStyle(this, 0);
    CtrlArray = new common::sy_ctrla(this);
    CtrlArray->Add(tdbt_dcfg_firma_god);
    CtrlArray->Add(tdbd_fgod_godrod);
    CtrlArray->Add(tdbd_fgod_godrdo);
    CtrlArray->Add(cmdb_uredu);
    common::sy_cont::connectNavigation(CtrlArray);
    // Stays hidden until ApplyYearChange gets its first progress report.
    ProgressBar1->hide();

    connect(cmdb_uredu, &QPushButton::clicked, this, &sy_godina::ApplyYearChange);
    connect(cmdb_odustani, &QPushButton::clicked, this, &sy_godina::CloseDialog);
    connect(cmdb_dcfg_firma_god_minus, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(cmdb_dcfg_firma_god_plus, &QPushButton::clicked, this, [this] { stepYear(1); });
    // The range follows every typed year, so OK never pairs a year with another's range.
    connect(tdbt_dcfg_firma_god, &QLineEdit::textEdited, this, [this] { ShowYearRange(); });

    // Only administrators change a year's range.
    const bool admin = core::AppServices::exists() && core::app().user.SessionUserType == 0;
    tdbd_fgod_godrod->setEnabled(admin);
    tdbd_fgod_godrdo->setEnabled(admin);
    if (core::AppServices::exists() && core::app().CurrentCompany) {
        const core::SyLibClsCompany &company = *core::app().CurrentCompany;
        // The year is replaced by the stored one when the dialog is shown. The two range values
        // are what restoreRange writes back on cancel, so they must be read before the first
        // ShowYearRange hands the company to showYearRange.
        tdbt_dcfg_firma_god->setText(company.CompanyGod);
        m_keptFrom = company.CompanyGodROd;
        m_keptTo = company.CompanyGodRDo;
    }
}

void sy_godina::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowStoredYear();
}

void sy_godina::ShowStoredYear()
{
    setFocus();
    if (!core::app().CompanyDatabase || !core::app().CurrentCompany)
        return;
    tdbt_dcfg_firma_god->setText(
        storedBusinessYear(*core::app().CompanyDatabase, *core::app().CurrentCompany));
    // setText does not emit textEdited, so the connection made in the constructor does not run
    // here and the range has to be refreshed by hand.
    ShowYearRange();
}

// Brings the second page in line with the year on the first: the text is parsed, the year's range
// looked up, and both dates set. Text that is no business year, such as a half-typed one, empties
// both dates.
void sy_godina::ShowYearRange()
{
    const QString text = tdbt_dcfg_firma_god->text();
    tdbt_fgod_god->setText(text.left(4));
    const std::optional<int> year = common::parseBusinessYear(text.left(4));
    if (!year) {
        // No year, no range: OK then finds nothing to take.
        tdbd_fgod_godrod->setDate(QDate());
        tdbd_fgod_godrdo->setDate(QDate());
        return;
    }
    if (!core::app().CompanyDatabase || !core::app().CurrentCompany)
        return;
    const YearRange range = showYearRange(*core::app().CompanyDatabase, *core::app().CurrentCompany,
                                          *year, TableRunSettings::current());
    tdbd_fgod_godrod->setDate(dateOf(range.from));
    tdbd_fgod_godrdo->setDate(dateOf(range.to));
}

// Steps from "2024" by -1 to "2023". Empty or non-numeric text counts as 0 in toInt, so the step
// starts from there.
void sy_godina::stepYear(int step)
{
    tdbt_dcfg_firma_god->setText(QString::number(tdbt_dcfg_firma_god->text().trimmed().toInt() + step));
    ShowYearRange();
}

// Runs in a fixed order: check the input, check the right to remember, apply, log failures, update
// the status bar, notify the caller, close. Up to the rights check a return leaves the dialog open
// with nothing applied.
void sy_godina::ApplyYearChange()
{
    const QDate from = tdbd_fgod_godrod->date();
    const QDate to = tdbd_fgod_godrdo->date();
    switch (checkYearChange(tdbt_dcfg_firma_god->text(), from, to)) {
    case YearCheck::BadYear:
        common::focusIfEnabled(tdbt_dcfg_firma_god);
        return;
    case YearCheck::BadFrom:
        common::focusIfEnabled(tdbd_fgod_godrod);
        return;
    case YearCheck::BadTo:
        common::focusIfEnabled(tdbd_fgod_godrdo);
        return;
    // Both dates are usable and only their combination is refused, so no single input gets the
    // focus.
    case YearCheck::NotWholeYear:
        return;
    case YearCheck::Valid:
        break;
    }
    const bool remember = chkb_krit_save->isChecked();
    // Remembering writes company-wide settings: it needs the write right, and the check
    // shows its own refusal. Nothing is changed then; the user may clear the box.
    if (remember && !common::sy_util::CheckWriteRight(QString(), QString()))
        return;

    auto &app = core::app();
    const int year = tdbt_dcfg_firma_god->text().toInt();
    // applyYearChange runs on this thread while its progress callback processes events. The
    // disabled dialog, together with ExcludeUserInputEvents, keeps a second OK or a cancel from
    // coming in halfway.
    setEnabled(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    const YearChangeResult result = applyYearChange(
        *app.CompanyDatabase, app.settings, *app.CurrentCompany, year, from, to, remember,
        [this](int percent) {
            ProgressBar1->show();
            ProgressBar1->setValue(percent);
            // Without this the bar would not be repainted until the whole change is over, since
            // the event loop is blocked meanwhile.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    setEnabled(true);
    // Failures are logged but do not stop the steps below: the change still counts as applied and
    // the dialog closes.
    if (!result.failures.isEmpty())
        app.ErrorLog->Log(0, result.failures.join(u"; "_s), core::programTitle(), u"sy_godina"_s,
                          u"ApplyYearChange"_s, u"sy_godina"_s, true);
    if (!result.walk.failedTables.isEmpty())
        app.ErrorLog->Log(0, u"Tablice nisu kreirane: "_s + result.walk.failedTables.join(u", "_s),
                          core::programTitle(), u"sy_godina"_s, u"ApplyYearChange"_s,
                          u"sy_godina"_s, false);
    // Read after the change, so the panel gets the new values: the year, then "][", then the start
    // and end joined by a hyphen.
    const core::SyLibClsCompany &company = *app.CurrentCompany;
    core::sy_util::SetStatusPanel(u"tg"_s, company.CompanyGod + u"]["_s + company.CompanyGodROd +
                                               u'-' + company.CompanyGodRDo);
    // Must be set before the dialog closes, because restoreRange would otherwise put the old range
    // back over the new one.
    m_applied = true;
    if (m_changed)
        m_changed();
    accept();
}

// Puts the kept range back into the shared company object, unless a change was applied. Running it
// twice does no harm, as it writes the same two values again.
void sy_godina::restoreRange()
{
    if (m_applied || !core::AppServices::exists() || !core::app().CurrentCompany)
        return;
    core::app().CurrentCompany->CompanyGodROd = m_keptFrom;
    core::app().CurrentCompany->CompanyGodRDo = m_keptTo;
}

void sy_godina::CloseDialog()
{
    restoreRange();
    reject();
}

// Closing by the window's own button does not pass through CloseDialog, so the range is put back
// here as well.
void sy_godina::closeEvent(QCloseEvent *event)
{
    restoreRange();
    QDialog::closeEvent(event);
}

void sy_godina::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handling of Escape would reject without calling restoreRange, so the key is
    // taken before it gets there.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        CloseDialog();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_PageDown) {
        // PageDown stands for Ctrl+F2 in the input that has the focus (the date inputs
        // open their calendar on it).
        if (QWidget *target = QApplication::focusWidget()) {
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack. If the input ignores it and it travels up to this dialog, its Ctrl modifier
            // keeps it out of both tests here, so it cannot loop.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
            QApplication::sendEvent(target, &press);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

// Hands the shared OK and cancel keys the same two methods as the buttons, so checks and range
// restoring apply to them too; other keys go on to QDialog.
void sy_godina::keyReleaseEvent(QKeyEvent *event)
{
    if (!common::sy_cont::handleOkCancelKeys(event, [this] { ApplyYearChange(); }, [this] { CloseDialog(); }))
        QDialog::keyReleaseEvent(event);
}

// Entry point for the menus and the status bar. It returns without a dialog if the access right is
// refused or a table cannot be prepared, and a std::exception from any step inside the try is
// logged instead of reaching the caller.
void sy_godina::Form_Init(QWidget *parent, const std::function<void()> &changed)
{
    auto &app = core::app();
    try {
        if (!common::sy_util::CheckAccessRight(QString()))
            return;
        bool ok = app.CompanyDatabase && app.CurrentCompany;
        if (ok) {
            // Lives in this inner block so that it is gone before the message box or the dialog
            // appears.
            common::BusyPointer busy;
            const TableRunSettings settings = TableRunSettings::current();
            core::SyLibClsDataBase &db = *app.CompanyDatabase;
            ok = TableByCode(db, u"TABLE132"_s, QString(), settings);
            // The call stands left of "&& ok" on purpose: the other way round, a failed first
            // table would skip the remaining ones.
            ok = TableByCode(db, u"TABLE214"_s, QString(), settings) && ok;
            ok = TableByCode(db, u"TABLE219"_s, QString(), settings) && ok;
        }
        if (!ok) {
            app.MessageService->MsgBox(u"Otvaranje baze podataka nije uspjelo!"_s, 48,
                                       core::programTitle());
            return;
        }
        sy_godina dialog(parent, changed);
        dialog.exec();
    } catch (const std::exception &e) {
        app.ErrorLog->Log(0, QString::fromUtf8(e.what()), core::programTitle(), QString(),
                          u"Form_Init"_s, u"sy_godina"_s, true);
    }
}

void installBusinessYearEntries(QWidget *parent, const std::function<void()> &changed)
{
    // The entry stays registered after this function returns, so it holds a guarded pointer and
    // its own copy of the callback. If the window is gone by then, the dialog opens without a
    // parent. Arguments passed to the entry are ignored.
    QPointer<QWidget> owner(parent);
    core::EntryRegistry::instance().registerEntry(
        u"sy_godina.Form_Init"_s,
        [owner, changed](const QVariantList &) { sy_godina::Form_Init(owner.data(), changed); });
}

} // namespace zorvu::schema
