/*
 * Asks an e-invoice intermediary about a partner and shows the progress in a list. The window
 * first appears with its check button disabled; the first activation queues
 * LoadIntermediarySettings, which creates m_holder, fills the inputs and enables the button if the
 * provider has a request. runCheck relies on that order, as it uses m_holder without testing it.
 * The request blocks the window while it runs, and an e-mail address it brings back is left in
 * m_result.
 */
#include "intermediarylookupform.h"

#include <common/engine/userrights.h>
#include <common/forms/formbuilder.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

constexpr int LookupWidth = 8400;

// Built anew for each form and not kept static like a fixed layout, because the name of the check
// button differs from caller to caller.
common::FormLayout intermediaryLayout(const QString &checkButton)
{
    using K = common::LayoutKind;
    // clang-format off
    return common::FormLayout{LookupWidth, 5400, {
        {.kind = K::Label, .name = u"label_posrednik"_s, .caption = u"Informacijski posrednik:"_s, .left = 240, .top = 120, .width = 6480, .height = 285},
        {.kind = K::Label, .name = u"lbl_posrednik_naziv"_s, .caption = u"Naziv:"_s, .left = 240, .top = 460, .width = 1700, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_posrednik_naziv"_s, .left = 1980, .top = 420, .width = 4740, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"label_paramid"_s, .caption = u"Podaci o partneru:"_s, .left = 240, .top = 900, .width = 6480, .height = 285},
        {.kind = K::Label, .name = u"lbl_krit_subjectname"_s, .caption = u"Naziv partnera:"_s, .left = 240, .top = 1240, .width = 1700, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_krit_subjectname"_s, .left = 1980, .top = 1200, .width = 4740, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_subjectvatid"_s, .caption = u"Oib partnera:"_s, .left = 240, .top = 1600, .width = 1700, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_krit_subjectvatid"_s, .left = 1980, .top = 1560, .width = 4740, .height = 315, .listOrder = 2},
        {.kind = K::Button, .name = checkButton, .caption = u"&Provjeri"_s, .left = 6960, .top = 420, .width = 1200, .height = 400, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 6960, .top = 900, .width = 1200, .height = 400, .listOrder = 4},
    }};
    // clang-format on
}

} // namespace

IntermediaryLookupForm::IntermediaryLookupForm(const QString &name, const QString &caption,
                                               const QString &checkButton, RequestOf requestOf,
                                               const QString &provider,
                                               const IntermediaryPartner &partner, QWidget *parent)
    : WorkForm({.name = name, .caption = caption, .placement = common::FormPlacement::CenterTop},
               parent)
    , m_checkName(checkButton)
    , m_requestOf(requestOf)
    , m_provider(provider)
    , m_partner(partner)
{
    buildLayout(intermediaryLayout(checkButton));
    common::FormBuilder builder(this);
    m_list = builder.add<QTreeWidget>(u"lview_proc"_s, 240, 2040, 6480, 3000);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({u"Status"_s, u"Vrijeme"_s, u"Opis"_s});
    // The widths are shares of the list's width, so the list must have its size by now. A list 600
    // pixels wide gets columns of 30, 108 and 420.
    m_list->setColumnWidth(0, m_list->width() * 5 / 100);
    m_list->setColumnWidth(1, m_list->width() * 18 / 100);
    m_list->setColumnWidth(2, m_list->width() * 70 / 100);
    m_list->hide();
    auto *check = control<QPushButton>(checkButton);
    // Stays disabled until the settings are loaded; a click before that would reach runCheck with
    // no m_holder.
    check->setEnabled(false);
    auto *close = control<QPushButton>(u"cmdb_krit_odustani"_s);
    connect(check, &QPushButton::clicked, this, &IntermediaryLookupForm::runCheck);
    connect(close, &QPushButton::clicked, this, &WorkForm::cancel);
    // Stretches the form to the main window's height less 120 twips, so 9000 gives 8880. The test
    // keeps the result above zero.
    if (core::AppServices::exists() && core::app().MainWindowHeight > 120)
        resize(width(), core::scaledTwips(this, core::app().MainWindowHeight - 120));
}

void IntermediaryLookupForm::onActivate()
{
    // A window can be activated many times, but the settings must be loaded once only: a second
    // load would replace m_holder and overwrite what the user has typed.
    if (m_activated)
        return;
    m_activated = true;
    // After the window messages waiting now, once the window runs its own loop.
    QTimer::singleShot(0, this, &IntermediaryLookupForm::LoadIntermediarySettings);
}

void IntermediaryLookupForm::layOutFrames()
{
    // The progress list reaches to 240 twips above the bottom.
    const int bottom = height() - core::scaledTwips(this, 240);
    // Skipped when the window is too low for the list, which would otherwise get a zero or
    // negative height.
    if (bottom > m_list->y())
        m_list->resize(m_list->width(), bottom - m_list->y());
}

void IntermediaryLookupForm::LoadIntermediarySettings()
{
    // Each override cursor needs its own restore, so there must be no early return before the end
    // of this method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_holder = std::make_unique<eservices::SyLibEDokument>();
    m_holder->ERacun_posrednik_naziv(m_provider);
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        const QString companyOib =
            core::app().CurrentCompany ? core::app().CurrentCompany->CompanyOib : QString();
        // The qualifier picks the free function; the method of the same name would hide it.
        // Without a database this step is skipped and the inputs show the partner just as it was
        // passed in.
        partners::LoadIntermediarySettings(*db, m_provider, companyOib, *m_holder);
        completeIntermediaryPartner(*db, m_partner);
    }
    control<QLineEdit>(u"tdbt_posrednik_naziv"_s)->setText(m_provider);
    control<QLineEdit>(u"tdbt_krit_subjectname"_s)->setText(m_partner.name);
    control<QLineEdit>(u"tdbt_krit_subjectvatid"_s)->setText(m_partner.oib);
    // A provider without a request leaves the button disabled, so the window can then only be
    // closed.
    control<QPushButton>(m_checkName)->setEnabled(m_requestOf(m_provider).has_value());
    QApplication::restoreOverrideCursor();
}

void IntermediaryLookupForm::AddProgressLine(const QString &text, int image)
{
    const QString time = u'[' + QTime::currentTime().toString(u"hh:mm:ss"_s) + u']';
    auto *item = new QTreeWidgetItem(m_list, {QString(), time, text});
    // Image 2 gives the error icon and any other number the success icon. The number itself is
    // kept in the item's user data.
    item->setIcon(0, style()->standardIcon(image == 2 ? QStyle::SP_MessageBoxCritical
                                                      : QStyle::SP_DialogApplyButton));
    item->setData(0, Qt::UserRole, image);
    m_list->scrollToItem(item);
    // Paints at once, because the event loop may not run again until a blocking request is over.
    m_list->repaint();
}

void IntermediaryLookupForm::runCheck()
{
    const std::optional<IntermediaryRequest> request = m_requestOf(m_provider);
    if (!request)
        return;
    // Read from the input and not from m_partner, so that a correction typed by the user counts.
    const QString partnerOib = control<QLineEdit>(u"tdbt_krit_subjectvatid"_s)->text();
    // Checked before the buttons are disabled, so the user can correct the input and try again.
    if (const core::Validation problem =
            checkIntermediaryRequest(*request, *m_holder, partnerOib)) {
        showProblem(*problem);
        return;
    }
    auto *check = control<QPushButton>(m_checkName);
    auto *close = control<QPushButton>(u"cmdb_krit_odustani"_s);
    check->setEnabled(false);
    close->setEnabled(false);
    m_list->show();
    m_list->clear();
    AddProgressLine(u"Početak."_s, 1);
    AddProgressLine(intermediaryRequestLine(*request), 1);
    // Lets the window draw the opening lines before the blocking request, while holding back
    // clicks and keys that could start something in the middle of it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QString companyOib = core::AppServices::exists() && core::app().CurrentCompany
                                   ? core::app().CurrentCompany->CompanyOib
                                   : QString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const IntermediaryOutcome outcome = runIntermediaryRequest(
        *request, *m_holder, companyOib, partnerOib, common::workstationHttpOptions());
    QApplication::restoreOverrideCursor();
    for (const ProgressLine &line : outcome.lines)
        AddProgressLine(line.text, line.image);
    if (outcome.failed)
        return; // both buttons stay as the failure found them: the close box closes
    // An empty address normally leaves the earlier result as it was. For SubjectInfoMojeRacun it
    // is written even when empty, and so replaces what was there. The comparison works on the
    // optional directly, which is known to hold a value here.
    if (!outcome.email.isEmpty() || request == IntermediaryRequest::SubjectInfoMojeRacun)
        m_result[0] = outcome.email;
    // Only closing is offered again; the check button stays disabled, so one window makes one
    // completed check. The button is still connected to cancel, so a successful run ends that way
    // too.
    close->setEnabled(true);
    close->setText(u"&Zatvori"_s);
    close->setFocus();
}

} // namespace zorvu::partners
