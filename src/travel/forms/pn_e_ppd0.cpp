/*
 * Shows the working year's trips in a register and leads from it to adding, copying, editing and
 * deleting trips and to creating orders. Form_Init prepares the tables and opens the register,
 * whose constructor adapts the base frame and adds the filter strip. A filter choice goes through
 * ApplyFilter into the shared recordset, and the chosen employee is also handed to the trip editor
 * as its default. Adding, copying, editing and deleting check the user's right first, and the grid
 * is refreshed after a copy, a delete or order creation.
 */
#include "pn_e_ppd0.h"

#include "filterstrip.h"
#include "pn_e_ppd1.h"
#include "pn_e_ppd9.h"

#include <travel/engine/orderregister.h>
#include <travel/engine/trips.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/columntable.h>
#include <common/forms/datagrid.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

constexpr int StyleQuestionInfo = 68;
const QString Module = u"pn_e_ppd0"_s;

// The captions OD and DO each appear twice, first over the departure and arrival dates and then
// over their times, so only the field name tells the columns apart.
QList<common::DataGridColumn> tripColumns()
{
    using common::GridAlignment::Left;
    using common::GridAlignment::Right;
    constexpr int General = common::GridAlignment::General;
    QList<common::DataGridColumn> columns = common::listColumns({
        {u"ZAPOSLENIK", u"PNEP_ZAP", 1100, General, u""},
        {u"DATUM", u"PNEP_DAT", 1100, Left, u"dd.mm.yyyy"},
        {u"RELACIJA", u"PNEP_REL", 2400, Left, u""},
        {u"VOZILO", u"PNEP_VPS", 1500, Left, u""},
        {u"PS.BROJILA", u"PNEP_PKMPS", 1100, Right, u"###,###,##0"},
        {u"OD", u"PNEP_DNDOD", 1100, Left, u"dd.mm.yyyy"},
        {u"DO", u"PNEP_DNDDO", 1100, Left, u"dd.mm.yyyy"},
        {u"OD", u"PNEP_DNVOD", 700, Left, u"hh:nn"},
        {u"DO", u"PNEP_DNVDO", 700, Left, u"hh:nn"},
        {u"AKTIVNOST", u"PNEP_AKT", 1100, Left, u""},
        {u"NAPOMENA", u"PNEP_NAP", 3000, Left, u""},
    });
    // Index 9 is the PNEP_AKT column counted from 0. Adding or removing a column before it means
    // changing this number, or the two texts land on another field.
    columns[9].valueItems = {{u"0"_s, u"u obradi"_s}, {u"1"_s, u"izvršeno"_s}};
    return columns;
}

// Both Form_Init and the constructor build this spec from CurrentWorkingYear, so the list that is
// opened and the form that shows it are described alike.
common::RegisterSpec tripRegisterSpec(int year)
{
    common::RegisterSpec spec;
    spec.name = Module;
    spec.caption = u"Evidencija putovanja"_s;
    spec.statement = TripListStatement(year);
    spec.opensAtEnd = true;
    spec.columns = tripColumns();
    spec.widthTwips = 11600;
    spec.heightTwips = 7000;
    spec.toolbar = {u"tbclose"_s, u"tbfilter_off"_s, u"tbfirst"_s, u"tbprevious"_s,
                    u"tbnext"_s,  u"tblast"_s,       u"tbhelp"_s};
    spec.popup = {
        {u"add"_s, u"&Dodaj stavku"_s},
        {u"clone"_s, u"&Kloniraj stavku"_s},
        {u"edit"_s, u"&Ispravi stavku"_s},
        {u"del"_s, u"&Obriši stavku"_s},
    };
    return spec;
}

} // namespace

pn_e_ppd0::pn_e_ppd0(core::Recordset &list, QWidget *parent)
    : RegisterForm(tripRegisterSpec(CurrentWorkingYear()), list, parent)
{
    // The base frame's buttons get this form's names. A button the frame does not have is skipped,
    // and code that runs later must look for the new names.
    for (const auto &[base, name] : {std::pair{u"cmdb_sta_add"_s, u"cmdb_stavka_add"_s},
                                     std::pair{u"cmdb_sta_edit"_s, u"cmdb_stavka_edit"_s},
                                     std::pair{u"cmdb_sta_del"_s, u"cmdb_stavka_del"_s}})
        if (auto *button = findChild<QPushButton *>(base))
            button->setObjectName(name);
    QPushButton *clone = addSideButton(u"cmdb_stavka_clone"_s, u"&Kloniraj [F2]"_s, 1);
    connect(clone, &QPushButton::clicked, this, &pn_e_ppd0::Stavka_Clone);
    QPushButton *create = addSideButton(u"cmdb_stavka_create_pn"_s, u">&Kreiraj putne naloge"_s);
    connect(create, &QPushButton::clicked, this, &pn_e_ppd0::Stavka_CreateOrders);
    // The keys must match those in the spec's toolbar list. The previous and next buttons are not
    // named here and keep the text the frame gave them.
    for (const auto &[key, caption] :
         {std::pair{u"tbclose"_s, u"&Zatvori"_s}, std::pair{u"tbfilter_off"_s, u"&Filter"_s},
          std::pair{u"tbfirst"_s, u"Prvi"_s}, std::pair{u"tblast"_s, u"Zadnji"_s},
          std::pair{u"tbhelp"_s, u"&Pomoć"_s}})
        if (QAction *action = toolAction(key))
            action->setText(caption);
    addSetupButton();
    buildFilters();
    // F2 copies; this list has no print, copy or shifted edit on Shift+F5, Shift+F9 and
    // Shift+F4.
    using common::KeyPhase;
    setKeys({{Qt::Key_F2, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Clone(); }},
             {Qt::Key_F5, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F9, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F4, Qt::ShiftModifier, KeyPhase::Release, {}}});
    list.moveLast();
    // Cleared last, so that filter signals sent while the form is being built do not reach
    // ApplyFilter, which uses m_filters without a check.
    m_filling = false;
}

// The header only declares FilterStrip, and unique_ptr needs the full type to delete it, so the
// destructor has to be defined here, where filterstrip.h is included.
pn_e_ppd0::~pn_e_ppd0() = default;

void pn_e_ppd0::addSetupButton()
{
    // The trip list shows a settings button the other registers lack; it has no action yet.
    auto *setup =
        new QAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), u"Postavke"_s, toolBar());
    // The button goes in front of the "first" button, so tbfirst has to stay in the spec's
    // toolbar. Given a null action, insertAction would append it at the end instead.
    toolBar()->insertAction(toolAction(u"tbfirst"_s), setup);
    common::setToolKey(setup, toolBar(), u"tbsetup"_s);
}

void pn_e_ppd0::buildFilters()
{
    // The list starts with the "all" item alone, so the filter still has a valid choice when the
    // database is closed or the employees cannot be read.
    QStringList employees{QString::fromUtf16(AllItems)};
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto items = EmployeeFilterItems(*db))
            employees = items.value();
    m_filters = std::make_unique<FilterStrip>(
        this, FilterStrip::Filter{u"Zaposlenik (filter):"_s, u"cbox_filter_zap"_s, employees, 3600},
        FilterStrip::Filter{u"Mjesec (filter):"_s, u"cbox_filter_mje"_s, MonthFilterItems(), 2000},
        [this] {
            if (!m_filling)
                ApplyFilter();
        });
    m_filters->place(grid());
}

// A resize can arrive before the constructor has made the strip, hence the check. The base runs
// first so that the strip is placed against the grid's new geometry.
void pn_e_ppd0::resizeEvent(QResizeEvent *event)
{
    RegisterForm::resizeEvent(event);
    if (m_filters)
        m_filters->place(grid());
}

// No strip yet, an empty choice and the "all" item each give no employee; any other text is turned
// into a number by EmployeeOfFilterItem.
std::optional<qint64> pn_e_ppd0::filterEmployee() const
{
    const QString employee = m_filters ? m_filters->first()->currentText() : QString();
    if (employee.isEmpty() || employee == QString::fromUtf16(AllItems))
        return std::nullopt;
    return EmployeeOfFilterItem(employee);
}

void pn_e_ppd0::ApplyFilter()
{
    const QString item = m_filters->second()->currentText();
    // Month 0 stands for no month filter, which is what the "all" item gives.
    const int month = item != QString::fromUtf16(AllItems) ? MonthOfFilterItem(item) : 0;
    // If the recordset refuses the filter, it is cleared and the whole list is shown. The result
    // of that second call is dropped on purpose.
    if (!list().setFilter(TripListFilter(filterEmployee(), month, CurrentWorkingYear())))
        static_cast<void>(list().setFilter(QString()));
    grid()->refresh();
    grid()->view()->setFocus();
}

// The grid's filter row and the strip are not used together. Showing the row resets the strip,
// applies that neutral choice and disables the strip; hiding the row only enables it again.
void pn_e_ppd0::filterRowShown(bool shown)
{
    if (shown) {
        m_filters->reset();
        ApplyFilter();
    }
    m_filters->setEnabled(!shown);
}

std::unique_ptr<common::RecordEditor> pn_e_ppd0::createEditor()
{
    return std::make_unique<pn_e_ppd1>(list(), filterEmployee(), this);
}

void pn_e_ppd0::Stavka_Add()
{
    if (common::sy_util::CheckWriteRight(QString(), QString()))
        RegisterForm::Stavka_Add();
}

void pn_e_ppd0::Stavka_Edit()
{
    // The row is tested first, so without a current row the right is not asked about at all.
    if (list().currentViewRow() >= 0 && common::sy_util::CheckWriteRight(QString(), QString()))
        RegisterForm::Stavka_Edit();
}

void pn_e_ppd0::Stavka_Clone()
{
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    // No row check is needed here, because the editor's Stavka_Clone adds a new trip when there is
    // no current row. The list moves to the saved record only if the editor was accepted.
    pn_e_ppd1 editor(list(), filterEmployee(), this);
    if (editor.Stavka_Clone(list()) == QDialog::Accepted)
        positionOn(editor.savedAutoId(), editor.savedBookmark());
    grid()->refresh();
    grid()->view()->setFocus();
}

void pn_e_ppd0::Stavka_Del()
{
    // The delete right is checked against the user stored in the row, so there must be a current
    // row before PNEP_USR is read.
    if (list().currentViewRow() < 0 ||
        !common::sy_util::CheckDeleteRight(QString(), list().text(u"PNEP_USR"_s)))
        return;
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite obrisati putovanje?"_s,
                                           StyleQuestionInfo,
                                           core::programTitle()) == core::ResultYes) {
        deleteCurrentRow();
        // Deleting the last row can leave the cursor past the end. With three trips and the third
        // deleted, two remain and the cursor moves to the second; an empty list is left alone.
        if (list().isEOF() && list().recordCount() > 0)
            list().moveLast();
    }
    grid()->refresh();
    grid()->view()->setFocus();
}

void pn_e_ppd0::Stavka_CreateOrders()
{
    // The order dialog gets the same recordset as the grid, with the filter that is set on it.
    pn_e_ppd9::Form_Init(list(), this);
    grid()->refresh();
    grid()->view()->setFocus();
}

void pn_e_ppd0::Form_Init()
{
    const common::RegisterSpec spec = tripRegisterSpec(CurrentWorkingYear());
    common::openRegisterForm<pn_e_ppd0>(spec, [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return false;
        // Each table is made sure of even when one before it failed.
        bool all = true;
        for (const char16_t *code :
             {u"TABLE109", u"TABLE118", u"TABLE110", u"TABLE220", u"TABLE257"})
            all = schema::TableByCode(*db, QString::fromUtf16(code), QString()) && all;
        return all;
    });
}

} // namespace zorvu::travel
