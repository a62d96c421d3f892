/*
 * Changes the posting period of the open company. Form_Init checks the right and the table and
 * opens the dialog; the constructor shows the period from memory, and activation replaces it with
 * the stored one and keeps a copy in m_shown. OK validates the two dates and passes them with that
 * copy to applyPostingPeriod, then reports the status and runs the callback. The kind of failure
 * decides whether the dialog closes.
 */
#include "sy_razdoblje.h"

#include <company/engine/postingperiod.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

// Both dates share one row: the first ends at 3000 + 1700 = 4700, the label "do:" fills 4900 to
// 5400, and the second begins right there. Widening one date means moving what follows it.
const common::FormLayout &periodLayout()
{
    using K = common::LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    static const common::FormLayout layout{
        8115,
        4965,
        {
            {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"PROMJENA RAZDOBLJA KNJIŽENJA"_s, .left = 0, .top = 0, .width = 8115, .height = 640},
            {.kind = K::Label, .name = u"lbl_dcfg_firma_rod"_s, .caption = u"Razdoblje knjiženja od:"_s, .left = 480, .top = 1500, .width = 2500, .height = 315},
            {.kind = K::DateInput, .name = u"tdbd_dcfg_firma_rod"_s, .left = 3000, .top = 1500, .width = 1700, .height = 315, .field = u"DCFG_FIRMA_ROD"_s, .listOrder = 1},
            {.kind = K::Label, .name = u"lbl_dcfg_firma_rdo"_s, .caption = u"do:"_s, .left = 4900, .top = 1500, .width = 500, .height = 315},
            {.kind = K::DateInput, .name = u"tdbd_dcfg_firma_rdo"_s, .left = 5400, .top = 1500, .width = 1700, .height = 315, .field = u"DCFG_FIRMA_RDO"_s, .listOrder = 2},
            {.kind = K::CheckBox, .name = u"chkb_krit_save"_s, .caption = u"&Zapamti promjenu?"_s, .left = 3000, .top = 2100, .width = 3000, .height = 315},
            {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 5400, .top = 4080, .width = 1200, .height = 560, .listOrder = 3},
            {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 6720, .top = 4080, .width = 1200, .height = 560},
        }};
    // clang-format on
    return layout;
}

// The positions are fixed, so single digits need a leading zero: "05.11.2024" gives 2024, 11 and
// 5. Parts that are missing or not numeric become 0, and a year, month or day of 0 makes the QDate
// invalid.
QDate dateOf(const QString &text)
{
    // "dd.mm.yyyy" cut into its parts, each read as a number.
    return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
}

} // namespace

sy_razdoblje::sy_razdoblje(QWidget *parent, std::function<void()> changed)
    : common::WorkForm({.name = u"sy_razdoblje"_s,
                        .caption = u"Promjena (izbor) razdoblja knjiženja..."_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 8200,
                        .heightTwips = 5200,
                        .pageDownSendsCtrlF2 = true},
                       parent)
    , m_changed(std::move(changed))
{
    buildLayout(periodLayout());
    tdbd_dcfg_firma_rod = control<common::DateInput>(u"tdbd_dcfg_firma_rod"_s);
    tdbd_dcfg_firma_rdo = control<common::DateInput>(u"tdbd_dcfg_firma_rdo"_s);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    if (core::AppServices::exists() && core::app().CurrentCompany) {
        tdbd_dcfg_firma_rod->setDate(dateOf(core::app().CurrentCompany->CompanyROd));
        tdbd_dcfg_firma_rdo->setDate(dateOf(core::app().CurrentCompany->CompanyRDo));
    }
}

// m_shown and the inputs must come from the same read. The copy tells applyPostingPeriod which
// stored period the user was looking at, as another workstation may have changed it since.
void sy_razdoblje::ShowStoredPeriod()
{
    setFocus();
    if (!core::app().CompanyDatabase || !core::app().CurrentCompany)
        return;
    m_shown = storedPostingPeriod(*core::app().CompanyDatabase, *core::app().CurrentCompany);
    tdbd_dcfg_firma_rod->setDate(dateOf(m_shown.from));
    tdbd_dcfg_firma_rdo->setDate(dateOf(m_shown.to));
}

void sy_razdoblje::ApplyPeriodChange()
{
    const QDate from = tdbd_dcfg_firma_rod->date();
    const QDate to = tdbd_dcfg_firma_rdo->date();
    if (const core::Validation problem = validatePostingPeriod(from, to)) {
        showProblem(*problem);
        return;
    }
    // The period is taken even when remembering it failed; the user is told so.
    const core::Status applied = applyPostingPeriod(
        *core::app().CompanyDatabase, core::app().settings, *core::app().CurrentCompany, from, to,
        control<QCheckBox>(u"chkb_krit_save"_s)->isChecked(), &m_shown);
    report(applied, u"ApplyPeriodChange"_s);
    // Runs whatever the status, even when the dialog then stays open, because the open company can
    // already hold the new period.
    if (m_changed)
        m_changed();
    // Another workstation's period, a lock or a lost link: the dialog stays open on the
    // user's dates so that they can look again and retry.
    if (!applied && !applied.failure().userText.startsWith(PeriodNotRememberedText))
        return;
    // Reached after success and after a failure whose text begins with PeriodNotRememberedText.
    // Only the beginning is compared, so the text may go on with details.
    accept();
}

void sy_razdoblje::Form_Init(QWidget *parent, const std::function<void()> &changed)
{
    const common::FormGate gate{.module = u"sy_razdoblje"_s,
                                .right = &common::sy_util::CheckPeriodChangeRight,
                                .ensureTables = [] {
                                    core::AppServices &app = core::app();
                                    // The order matters: database and company are tested for null
                                    // before the database is dereferenced. A missing one makes the
                                    // result false, as a failed TableByCode does.
                                    return app.CompanyDatabase && app.CurrentCompany &&
                                           schema::TableByCode(*app.CompanyDatabase, u"TABLE132"_s,
                                                               QString());
                                }};
    common::openModalForm<sy_razdoblje>(gate, parent, changed);
}

void installPeriodEntries(QWidget *parent, const std::function<void()> &changed)
{
    // A window destroyed before the entry is run leaves a null pointer here, and the dialog then
    // has no parent.
    QPointer<QWidget> owner(parent);
    core::EntryRegistry::instance().registerEntry(
        u"sy_razdoblje.Form_Init"_s,
        [owner, changed](const QVariantList &) { sy_razdoblje::Form_Init(owner.data(), changed); });
}

} // namespace zorvu::company
