/*
 * Runs two batch changes over the partner table from one dialog with two pages: a new status for a
 * code range, and a recalculation of partner kinds. The mode given at opening decides which page
 * is enabled, and each page has its own OK button, cancel button and progress bar. Both runs
 * follow the same path: open the database, note the list's current record, call the engine, read
 * the list again, return to the noted record and report the outcome. The list belongs to the
 * caller and is held by reference, so it must outlive the dialog.
 */
#include "partnerbatchform.h"

#include <partners/engine/partnerbatch.h>

#include <masterdata/forms/codeinput.h>

#include <codelists/engine/sy_array.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Passed as the button and icon argument of the two success messages; failures go through
// reportFailure instead.
constexpr int InformationOk = 64;
const QString Module = u"mp_e_part98"_s;

// Built once and reused. The tab panel stands before its pages and the pages before their
// controls, and the page order fixes the tab indexes 0 (status) and 1 (kinds) that the constructor
// uses. The control names are looked up as text, so a renamed entry must be renamed in the code
// below too.
const common::FormLayout &batchLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tab_part98"_s, .left = 120, .top = 120, .width = 8160, .height = 4320},
        {.kind = K::TabPage, .name = u"tab_status"_s, .caption = u"&Promjena statusa partnera"_s, .parent = u"tab_part98"_s},
        {.kind = K::TabPage, .name = u"tab_vrsta"_s, .caption = u"&Ažuriranje vrste partnera"_s, .parent = u"tab_part98"_s},
        {.kind = K::Label, .name = u"lbl_status_krit_par_od"_s, .caption = u"Od šifre partnera: . . . . . . . . . ."_s, .left = 240, .top = 300, .width = 2900, .height = 285, .parent = u"tab_status"_s},
        {.kind = K::TextBox, .name = u"tdbt_status_krit_par_od"_s, .left = 3200, .top = 260, .width = 1800, .height = 315, .parent = u"tab_status"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_status_krit_par_do"_s, .caption = u"Do šifre partnera: . . . . . . . . . ."_s, .left = 240, .top = 720, .width = 2900, .height = 285, .parent = u"tab_status"_s},
        {.kind = K::TextBox, .name = u"tdbt_status_krit_par_do"_s, .left = 3200, .top = 680, .width = 1800, .height = 315, .parent = u"tab_status"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lcbox_status_krit_ista_old"_s, .caption = u"Stari status partnera: . . . . . . . ."_s, .left = 240, .top = 1140, .width = 2900, .height = 285, .parent = u"tab_status"_s},
        {.kind = K::ComboBox, .name = u"cbox_status_krit_ista_old"_s, .left = 3200, .top = 1100, .width = 3000, .height = 315, .parent = u"tab_status"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lcbox_status_krit_ista_new"_s, .caption = u"Novi status partnera: . . . . . . . ."_s, .left = 240, .top = 1560, .width = 2900, .height = 285, .parent = u"tab_status"_s},
        {.kind = K::ComboBox, .name = u"cbox_status_krit_ista_new"_s, .left = 3200, .top = 1520, .width = 3000, .height = 315, .parent = u"tab_status"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_status_krit_dsta"_s, .caption = u"Datum promjene statusa: . . . . . . ."_s, .left = 240, .top = 1980, .width = 2900, .height = 285, .parent = u"tab_status"_s},
        {.kind = K::DateInput, .name = u"tdbd_status_krit_dsta"_s, .left = 3200, .top = 1940, .width = 1500, .height = 315, .parent = u"tab_status"_s, .format = u"dd.mm.yyyy"_s, .listOrder = 5},
        {.kind = K::ProgressBar, .name = u"pbar_status_proc"_s, .left = 240, .top = 2520, .width = 7560, .height = 255, .parent = u"tab_status"_s},
        {.kind = K::Button, .name = u"cmdb_status_uredu"_s, .caption = u"&U redu"_s, .left = 2580, .top = 3000, .width = 1370, .height = 450, .parent = u"tab_status"_s, .listOrder = 6},
        {.kind = K::Button, .name = u"cmdb_status_odustani"_s, .caption = u"&Odustani"_s, .left = 4010, .top = 3000, .width = 1370, .height = 450, .parent = u"tab_status"_s},
        {.kind = K::Label, .name = u"lbl_vrsta_krit_godine"_s, .caption = u"Broj godina unatrag za koje se provjerava vrsta partnera (0-100):"_s, .left = 240, .top = 300, .width = 5800, .height = 285, .parent = u"tab_vrsta"_s},
        {.kind = K::NumberInput, .name = u"tdbn_vrsta_krit_godine"_s, .left = 6200, .top = 260, .width = 900, .height = 315, .parent = u"tab_vrsta"_s},
        {.kind = K::ProgressBar, .name = u"pbar_vrsta_proc"_s, .left = 240, .top = 2520, .width = 7560, .height = 255, .parent = u"tab_vrsta"_s},
        {.kind = K::Button, .name = u"cmdb_vrsta_uredu"_s, .caption = u"&U redu"_s, .left = 2580, .top = 3000, .width = 1370, .height = 450, .parent = u"tab_vrsta"_s},
        {.kind = K::Button, .name = u"cmdb_vrsta_odustani"_s, .caption = u"&Odustani"_s, .left = 4010, .top = 3000, .width = 1370, .height = 450, .parent = u"tab_vrsta"_s},
    }};
    // clang-format on
    return layout;
}

// Without a current company, or when its year text is not a whole number, the result is 0 and not
// an error.
int workingYear()
{
    return core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod.toInt() : 0;
}

} // namespace

// A mode other than "status" opens the kinds page, so an unknown text leads there as well. The
// controls of both pages are set up in either case; the mode affects only which tab can be used.
mp_e_part98::mp_e_part98(const QString &mode, core::Recordset &list, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Promjena statusa partnera..."_s,
                .placement = common::FormPlacement::Center,
                .widthTwips = 8400,
                .heightTwips = 4680},
               parent)
    , m_mode(mode)
    , m_list(list)
{
    buildLayout(batchLayout());
    auto *tabs = control<QTabWidget>(u"tab_part98"_s);
    const bool status = mode == u"status"_s;
    tabs->setTabEnabled(0, status);
    tabs->setTabEnabled(1, !status);
    tabs->setCurrentIndex(status ? 0 : 1);
    for (const char *name : {"cmdb_status_odustani", "cmdb_vrsta_odustani"})
        connect(control<QPushButton>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                &mp_e_part98::cancel);
    connect(control<QPushButton>(u"cmdb_status_uredu"_s), &QPushButton::clicked, this,
            &mp_e_part98::changeStatus);
    connect(control<QPushButton>(u"cmdb_vrsta_uredu"_s), &QPushButton::clicked, this,
            &mp_e_part98::updateKinds);
    for (const char *name : {"pbar_status_proc", "pbar_vrsta_proc"}) {
        auto *bar = control<QProgressBar>(QString::fromLatin1(name));
        // The bar counts in percent, matching the value the kinds run reports. It stays hidden
        // until a run starts.
        bar->setRange(0, 100);
        bar->hide();
    }

    // Both combos get the same entries and start on the first, so old and new status are equal
    // until the user chooses. changeStatus reads the entry's text and not its index.
    const codelists::CodeListArray statuses = codelists::sy_array::PartnerStatusList();
    for (const char *name : {"cbox_status_krit_ista_old", "cbox_status_krit_ista_new"}) {
        auto *box = control<QComboBox>(QString::fromLatin1(name));
        for (int row = statuses.lowerBound(1); row <= statuses.upperBound(1); ++row)
            box->addItem(statuses.text(row));
        box->setCurrentIndex(0);
    }
    // Both ends of the range start with the code of the list's current partner: on partner "1050"
    // the range is "1050" to "1050". With no current row both inputs start empty.
    const QString current = m_list.currentViewRow() >= 0 ? m_list.text(u"PART_SIF"_s) : QString();
    for (const char *name : {"tdbt_status_krit_par_od", "tdbt_status_krit_par_do"}) {
        auto *input = control<QLineEdit>(QString::fromLatin1(name));
        input->setMaxLength(10);
        input->setText(current);
        // The input pointer is captured by value, so each lookup writes into its own end of the
        // range although both are wired in one loop.
        masterdata::attachCodeInput(*this, input, [this, input] {
            focusControl(input);
            masterdata::pickCode(input, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s,
                                 u"PART_SIF"_s);
        });
    }
    control<common::DateInput>(u"tdbd_status_krit_dsta"_s)->setDate(QDate::currentDate());
    auto *years = control<common::NumberInput>(u"tdbn_vrsta_krit_godine"_s);
    years->setDecimals(0);
    // Whole years from 0 to 100 are accepted, in line with the label's text, and the input starts
    // at 5.
    years->setRange(core::Decimal::fromInt(0), core::Decimal::fromInt(100));
    years->setValue(core::Decimal::fromInt(5));
}

// The gate checks the administrator right through its own function and has the partner table
// looked up. Without a company database the table check gives false before the lookup is tried.
void mp_e_part98::Form_Init(const QString &mode, core::Recordset &list, QWidget *parent)
{
    common::FormGate gate{.module = Module,
                          .right = [] { return common::sy_util::CheckAdminRight(); },
                          .ensureTables =
                              [] {
                                  core::SyLibClsDataBase *db =
                                      common::sy_util::OpenCompanyDatabase();
                                  return db && schema::TableByCode(*db, u"TABLE103"_s, QString());
                              }};
    common::openModalForm<mp_e_part98>(gate, mode, list, parent);
}

// Gives an invalid QVariant when the list has no current row. Callers must take it before the list
// is read again, as that can move the current row.
QVariant mp_e_part98::currentAutoId() const
{
    return m_list.currentViewRow() >= 0 ? m_list.value(u"AUTOID"_s) : QVariant();
}

// Finds the record by its AUTOID, since its row number may differ after the reload. View rows
// count from 0 and absolute positions from 1, so view row 4 becomes position 5. If the reload
// fails or the record is no longer in the view, no position is set.
void mp_e_part98::requeryList(const QVariant &autoId)
{
    if (!m_list.requery())
        return;
    if (const int row = m_list.viewRowOfAutoId(autoId); row >= 0)
        m_list.setAbsolutePosition(row + 1);
}

// Without a database it ends before anything on the page has changed. Otherwise the list is read
// again and the inputs are cleared after success and failure alike.
void mp_e_part98::changeStatus()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const QVariant noted = currentAutoId();
    auto *bar = control<QProgressBar>(u"pbar_status_proc"_s);
    bar->setValue(0);
    bar->show();
    // The statuses are taken from the combo texts through StatusOfEntry and kept as locals,
    // because the success message names both again.
    const QString oldStatus =
        StatusOfEntry(control<QComboBox>(u"cbox_status_krit_ista_old"_s)->currentText());
    const QString newStatus =
        StatusOfEntry(control<QComboBox>(u"cbox_status_krit_ista_new"_s)->currentText());
    const StatusChange change{control<QLineEdit>(u"tdbt_status_krit_par_od"_s)->text(),
                              control<QLineEdit>(u"tdbt_status_krit_par_do"_s)->text(), oldStatus,
                              newStatus,
                              control<common::DateInput>(u"tdbd_status_krit_dsta"_s)->date()};
    // Qt keeps override cursors on a stack, so the call must be matched by one restore. A return
    // added between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Result<int> changed = ChangePartnerStatus(*db, change);
    QApplication::restoreOverrideCursor();
    // This run reports no progress in between: the bar goes from 0 straight to its end, also when
    // the change failed.
    bar->setValue(bar->maximum());
    requeryList(noted);
    if (changed)
        core::app().MessageService->MsgBox(u"Status partnera "_s + oldStatus +
                                               u" promjenjen je u "_s + newStatus,
                                           InformationOk, core::programTitle());
    else
        common::reportFailure(changed.failure(), u"Status"_s, Module);
    bar->hide();
    // Emptying both codes means the next run needs its range entered again and cannot repeat the
    // last one by a second click. The statuses and the date stay.
    auto *from = control<QLineEdit>(u"tdbt_status_krit_par_od"_s);
    from->clear();
    control<QLineEdit>(u"tdbt_status_krit_par_do"_s)->clear();
    focusControl(from);
}

// Unlike the status change, this run reports progress through a callback. The OK button goes off
// only once the database is open, so a failed opening can be tried again.
void mp_e_part98::updateKinds()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // The run is one per opening: its button stays off.
    control<QPushButton>(u"cmdb_vrsta_uredu"_s)->setEnabled(false);
    const QVariant noted = currentAutoId();
    auto *bar = control<QProgressBar>(u"pbar_vrsta_proc"_s);
    bar->setValue(0);
    bar->show();
    const std::optional<core::Decimal> years =
        control<common::NumberInput>(u"tdbn_vrsta_krit_godine"_s)->value();
    // An empty input counts as 0 years back. The clamp repeats the input's own range, so the
    // engine receives 0 to 100 whatever the control returns.
    const int back = years ? std::clamp(int(years->toString().toInt()), 0, 100) : 0;
    const core::Status updated = UpdatePartnerKinds(*db, workingYear(), back, [bar](int percent) {
        bar->setValue(percent);
        // Processing events lets the bar repaint during the long call. User input is held back, so
        // that no click or key can close the dialog or start something else in the middle of the
        // run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    bar->setValue(bar->maximum());
    requeryList(noted);
    if (updated)
        core::app().MessageService->MsgBox(u"Ažuriranje vrste partnera je završeno!"_s,
                                           InformationOk, core::programTitle());
    else
        common::reportFailure(updated.failure(), u"Vrsta"_s, Module);
    bar->hide();
}

} // namespace zorvu::partners
