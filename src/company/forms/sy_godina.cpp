/*
 * Switches the open company to another business year. Form_Init makes sure of the needed tables
 * and opens the dialog modally; the constructor fills it from memory and activation replaces that
 * with the stored year. The year input leads: typing, the step buttons and activation all end in
 * ShowYearRange, which refills both dates. OK hands the inputs to applyYearChange and, once the
 * year is switched, updates the status panel, runs the callback and closes. Cancel writes back the
 * range kept when the dialog was built.
 */
#include "sy_godina.h"

#include <company/engine/businessyear.h>
#include <company/engine/yearchange.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>
#include <common/forms/textinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

// Built on the first call and shared by later ones. The names are the lookup keys of control<>()
// in the constructor and the handlers, so a renamed row must be renamed there too.
const common::FormLayout &yearLayout()
{
    using K = common::LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    static const common::FormLayout layout{
        8115,
        5970,
        {
            {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"PROMJENA POSLOVNE GODINE"_s, .left = 0, .top = 0, .width = 8115, .height = 640},
            {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 760, .width = 7875, .height = 3600},
            {.kind = K::TabPage, .name = u"tab_godina"_s, .caption = u"&Poslovna godina"_s, .parent = u"TabOne1"_s},
            {.kind = K::Label, .name = u"lbl_dcfg_firma_god"_s, .caption = u"Poslovna godina:"_s, .left = 360, .top = 600, .width = 2200, .height = 315, .parent = u"tab_godina"_s},
            {.kind = K::TextInput, .name = u"tdbt_dcfg_firma_god"_s, .left = 2640, .top = 600, .width = 1200, .height = 315, .parent = u"tab_godina"_s, .field = u"DCFG_FIRMA_GOD"_s, .listOrder = 1},
            {.kind = K::Button, .name = u"cmdb_dcfg_firma_god_minus"_s, .caption = u"-"_s, .left = 3960, .top = 540, .width = 480, .height = 440, .parent = u"tab_godina"_s},
            {.kind = K::Button, .name = u"cmdb_dcfg_firma_god_plus"_s, .caption = u"+"_s, .left = 4500, .top = 540, .width = 480, .height = 440, .parent = u"tab_godina"_s},
            {.kind = K::CheckBox, .name = u"chkb_krit_save"_s, .caption = u"&Zapamti promjenu?"_s, .left = 2640, .top = 1200, .width = 3000, .height = 315, .parent = u"tab_godina"_s},
            {.kind = K::TabPage, .name = u"tab_razdoblje"_s, .caption = u"&Razdoblje poslovne godine"_s, .parent = u"TabOne1"_s},
            {.kind = K::Label, .name = u"lbl_fgod_god"_s, .caption = u"Poslovna godina:"_s, .left = 360, .top = 600, .width = 2600, .height = 315, .parent = u"tab_razdoblje"_s},
            {.kind = K::TextBox, .name = u"tdbt_fgod_god"_s, .left = 3000, .top = 600, .width = 1200, .height = 315, .parent = u"tab_razdoblje"_s, .readOnly = true},
            {.kind = K::Label, .name = u"lbl_fgod_godrod"_s, .caption = u"Početak poslovne godine:"_s, .left = 360, .top = 1000, .width = 2600, .height = 315, .parent = u"tab_razdoblje"_s},
            {.kind = K::DateInput, .name = u"tdbd_fgod_godrod"_s, .left = 3000, .top = 1000, .width = 1700, .height = 315, .parent = u"tab_razdoblje"_s, .field = u"FGOD_GODROD"_s, .listOrder = 2},
            {.kind = K::Label, .name = u"lbl_fgod_godrdo"_s, .caption = u"Završetak poslovne godine:"_s, .left = 360, .top = 1400, .width = 2600, .height = 315, .parent = u"tab_razdoblje"_s},
            {.kind = K::DateInput, .name = u"tdbd_fgod_godrdo"_s, .left = 3000, .top = 1400, .width = 1700, .height = 315, .parent = u"tab_razdoblje"_s, .field = u"FGOD_GODRDO"_s, .listOrder = 3},
            {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 120, .top = 4460, .width = 7875, .height = 300},
            {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 5460, .top = 5100, .width = 1200, .height = 560, .listOrder = 4},
            {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 6780, .top = 5100, .width = 1200, .height = 560},
        }};
    // clang-format on
    return layout;
}

// Day, month and year are read by their place in the pattern: "01.10.2024" is 1 October. Empty
// text or an impossible day such as "31.02.2024" gives an invalid QDate.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text.trimmed(), u"dd.MM.yyyy"_s);
}

} // namespace

sy_godina::sy_godina(QWidget *parent, std::function<void()> changed)
    : common::WorkForm({.name = u"sy_godina"_s,
                        .caption = u"Promjena (izbor) poslovne godine..."_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 8200,
                        .heightTwips = 6200,
                        .pageDownSendsCtrlF2 = true},
                       parent)
    , m_changed(std::move(changed))
{
    buildLayout(yearLayout());
    tdbt_dcfg_firma_god = control<common::TextInput>(u"tdbt_dcfg_firma_god"_s);
    tdbt_dcfg_firma_god->setMaxLength(4);
    tdbd_fgod_godrod = control<common::DateInput>(u"tdbd_fgod_godrod"_s);
    tdbd_fgod_godrdo = control<common::DateInput>(u"tdbd_fgod_godrdo"_s);
    control<QWidget>(u"tdbt_fgod_god"_s)->setFocusPolicy(Qt::NoFocus);
    ProgressBar1 = control<QProgressBar>(u"ProgressBar1"_s);
    ProgressBar1->hide();
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));

    QFont stepFont(u"Tahoma"_s);
    stepFont.setPointSizeF(14.25);
    stepFont.setBold(true);
    for (const auto &[name, step] : {std::pair{u"cmdb_dcfg_firma_god_minus"_s, -1},
                                     std::pair{u"cmdb_dcfg_firma_god_plus"_s, 1}}) {
        auto *button = control<QPushButton>(name);
        button->setFont(stepFont);
        // step is captured by value, so each button keeps its own -1 or 1 after the loop has
        // ended.
        connect(button, &QPushButton::clicked, this, [this, step] { stepYear(step); });
    }
    // The range follows every typed year, so OK never pairs a year with another's range.
    connect(tdbt_dcfg_firma_god, &QLineEdit::textEdited, this, [this] { ShowYearRange(); });

    // Only administrators change a year's range.
    const bool admin = core::AppServices::exists() && core::app().user.SessionUserType == 0;
    // A disabled date still shows the year's range and is still read on OK, so other users pass on
    // the range they were shown.
    tdbd_fgod_godrod->setEnabled(admin);
    tdbd_fgod_godrdo->setEnabled(admin);
    if (core::AppServices::exists() && core::app().CurrentCompany) {
        const core::SyLibClsCompany &company = *core::app().CurrentCompany;
        tdbt_dcfg_firma_god->setText(company.CompanyGod);
        // Kept before activation can call ShowYearRange, which hands the open company to
        // showYearRange; CloseDialog needs the values from before that.
        m_keptFrom = company.CompanyGodROd;
        m_keptTo = company.CompanyGodRDo;
    }
}

// Runs on activation. The year in memory can differ from the remembered one when an earlier change
// was made without the check box; the remembered one is shown.
void sy_godina::ShowStoredYear()
{
    setFocus();
    if (!core::app().CompanyDatabase || !core::app().CurrentCompany)
        return;
    tdbt_dcfg_firma_god->setText(
        storedBusinessYear(*core::app().CompanyDatabase, *core::app().CurrentCompany));
    // setText does not emit textEdited, the signal connected in the constructor, so the range has
    // to be refreshed by a direct call; stepYear does the same.
    ShowYearRange();
}

// Leaves the two dates in one of three states: cleared for a year that cannot be parsed, untouched
// without a database or company, otherwise set to the range that showYearRange returns.
void sy_godina::ShowYearRange()
{
    const QString text = tdbt_dcfg_firma_god->text();
    control<QLineEdit>(u"tdbt_fgod_god"_s)->setText(text.left(4));
    const std::optional<int> year = parseBusinessYear(text.left(4));
    if (!year) {
        // No year, no range: OK then finds nothing to take.
        tdbd_fgod_godrod->setDate(QDate());
        tdbd_fgod_godrdo->setDate(QDate());
        return;
    }
    if (!core::app().CompanyDatabase || !core::app().CurrentCompany)
        return;
    const YearRange range = showYearRange(*core::app().CompanyDatabase, *core::app().CurrentCompany,
                                          *year, schema::TableRunSettings::current());
    tdbd_fgod_godrod->setDate(dateOf(range.from));
    tdbd_fgod_godrdo->setDate(dateOf(range.to));
}

// Adds the step to the typed number: "2024" becomes "2023" with -1. Empty or non-numeric text
// counts as 0, as toInt gives for it.
void sy_godina::stepYear(int step)
{
    tdbt_dcfg_firma_god->setText(
        QString::number(tdbt_dcfg_firma_god->text().trimmed().toInt() + step));
    ShowYearRange();
}

// The input and right checks come before the dialog is disabled, so their early returns leave it
// usable and the company's year unswitched.
void sy_godina::ApplyYearChange()
{
    const QDate from = tdbd_fgod_godrod->date();
    const QDate to = tdbd_fgod_godrdo->date();
    if (const core::Validation problem =
            validateYearChange(tdbt_dcfg_firma_god->text(), from, to)) {
        showProblem(*problem);
        return;
    }
    const bool remember = control<QCheckBox>(u"chkb_krit_save"_s)->isChecked();
    // Remembering writes company-wide settings: it needs the write right, and the check
    // shows its own refusal. Nothing is changed then; the user may clear the box.
    if (remember && !common::sy_util::CheckWriteRight(QString(), QString()))
        return;

    auto &app = core::app();
    const int year = tdbt_dcfg_firma_god->text().toInt();
    // The progress callback below processes events in the middle of the change. A disabled dialog
    // cannot start a second change from there.
    setEnabled(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    const YearChangeResult result =
        applyYearChange(*app.CompanyDatabase, app.settings, *app.CurrentCompany, year, from, to,
                        remember, [this](int percent) {
                            ProgressBar1->show();
                            ProgressBar1->setValue(percent);
                            // The change holds up the normal event loop, so pending paint events
                            // are handled here; mouse and key events stay queued until later.
                            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                        });
    setEnabled(true);
    if (result.tablesMissing) {
        // Nothing was switched: the dialog stays for another try or a cancel.
        ProgressBar1->hide();
        report(core::Failure{yearTablesFailedText(year), result.walk.failureDetail()},
               u"ApplyYearChange"_s);
        return;
    }
    // The year is switched in memory even when remembering it failed; the user is told so.
    report(result.remembered(), u"ApplyYearChange"_s);
    // A reference to the open company, read after the switch. For the year 2025 running from
    // 01.01.2025 to 31.12.2025 the panel text is "2025][01.01.2025-31.12.2025".
    const core::SyLibClsCompany &company = *app.CurrentCompany;
    core::sy_util::SetStatusPanel(u"tg"_s, company.CompanyGod + u"]["_s + company.CompanyGodROd +
                                               u'-' + company.CompanyGodRDo);
    // The callback is optional, and calling an empty std::function would throw. It runs while the
    // dialog is still open, after the company has its new year.
    if (m_changed)
        m_changed();
    accept();
}

// Undoes any number of looked-at years at once, since the kept range dates from the constructor,
// not from the last step.
void sy_godina::CloseDialog()
{
    if (core::AppServices::exists() && core::app().CurrentCompany) {
        core::app().CurrentCompany->CompanyGodROd = m_keptFrom;
        core::app().CurrentCompany->CompanyGodRDo = m_keptTo;
    }
    reject();
}

void sy_godina::Form_Init(QWidget *parent, const std::function<void()> &changed)
{
    const common::FormGate gate{
        .module = u"sy_godina"_s, .ensureTables = [] {
            auto &app = core::app();
            if (!app.CompanyDatabase || !app.CurrentCompany)
                return false;
            const schema::TableRunSettings settings = schema::TableRunSettings::current();
            // TableByCode stands before ok in the && expressions below, so each table is tried
            // even when an earlier one failed; one failure still makes the result false.
            bool ok = schema::TableByCode(*app.CompanyDatabase, u"TABLE132"_s, QString(), settings);
            ok =
                schema::TableByCode(*app.CompanyDatabase, u"TABLE214"_s, QString(), settings) && ok;
            return schema::TableByCode(*app.CompanyDatabase, u"TABLE219"_s, QString(), settings) &&
                   ok;
        }};
    common::openModalForm<sy_godina>(gate, parent, changed);
}

void installBusinessYearEntries(QWidget *parent, const std::function<void()> &changed)
{
    // The registry entry can outlive the window. The QPointer then turns null and the dialog opens
    // without a parent instead of with a dangling one.
    QPointer<QWidget> owner(parent);
    core::EntryRegistry::instance().registerEntry(
        u"sy_godina.Form_Init"_s,
        [owner, changed](const QVariantList &) { sy_godina::Form_Init(owner.data(), changed); });
}

} // namespace zorvu::company
