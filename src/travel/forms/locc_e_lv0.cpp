/*
 * Shows the locco drives of the working year in a grid and runs the actions on them. Form_Init
 * prepares the tables and has the frame open the form; the constructor then adds buttons, cell
 * pictures, filter lists and keys. The form, the editor and the status changes share one
 * recordset, list(), and its current row is what the row actions work on. The two filter lists and
 * the grid's filter row both narrow that recordset, so showing one switches the other off. Actions
 * that need a row test for it before reading from it, and finishAction() redraws the grid
 * afterwards.
 */
#include "locc_e_lv0.h"

#include "filterstrip.h"
#include "locc_e_lv1.h"
#include "locc_e_lv9.h"
#include "registerdelete.h"

#include <travel/engine/locco.h>
#include <travel/engine/orderregister.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/engine/gridfilter.h>
#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/columntable.h>
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString Module = u"locc_e_lv0"_s;

QList<common::DataGridColumn> driveColumns()
{
    using common::GridAlignment::Left;
    using common::GridAlignment::Right;
    // CellRules finds the status column by its field name LOCC_STA, not by position, so columns
    // can be reordered, but a renamed field would show its raw value without a picture.
    return common::listColumns({
        {u"ZAPOSLENIK", u"LOCC_ZAP", 1100, common::GridAlignment::General, u""},
        {u"VOZILO", u"LOCC_VPS", 1500, Left, u""},
        {u"DATUM", u"LOCC_DAT", 1100, Left, u"dd.mm.yyyy"},
        {u"RELACIJA", u"LOCC_REL", 2400, Left, u""},
        {u"VRIJEME OD", u"LOCC_VOD", 1000, Left, u"hh:mm"},
        {u"VRIJEME DO", u"LOCC_VDO", 1000, Left, u"hh:mm"},
        {u"BROJ SATI", u"LOCC_BRS", 1000, Right, u"###,###,##0.00"},
        {u"POČETAK(KM)", u"LOCC_PKM", 1100, Right, u"###,###,##0"},
        {u"KRAJ(KM)", u"LOCC_ZKM", 1100, Right, u"###,###,##0"},
        {u"PRIJEĐ.(KM)", u"LOCC_UKM", 1100, Right, u"###,###,##0"},
        {u"KN/KM", u"LOCC_VCG", 1000, Right, u"###,###,##0.00"},
        {u"NAKNADA", u"LOCC_IZN", 1200, Right, u"###,###,##0.00"},
        {u"KORISNIK", u"LOCC_USR", 1200, Left, u""},
        {u"STATUS", u"LOCC_STA", 800, Left, u""},
        {u"NAPOMENA", u"LOCC_NAP", 3000, Left, u""},
    });
}

// Built twice, by Form_Init() for the frame and by the constructor for the base class. Statement
// and table name take the same year, so that the list shown and the table named belong together.
common::RegisterSpec driveRegisterSpec(int year)
{
    common::RegisterSpec spec;
    spec.name = Module;
    spec.caption = u"Evidencija locco vožnje"_s;
    spec.statement = LoccoListStatement(year);
    spec.table = LoccoTableName(year);
    spec.importKey = u"LOCC_ZAP,LOCC_VPS,LOCC_DAT,LOCC_VOD"_s;
    spec.columns = driveColumns();
    spec.widthTwips = 11600;
    spec.heightTwips = 7000;
    spec.fullMainWindowHeight = true;
    spec.toolbar = {u"tbclose"_s, u"tbfilter_off"_s, u"tbrefresh"_s, u"tbfirst"_s,  u"tbprevious"_s,
                    u"tbnext"_s,  u"tblast"_s,       u"tbexport"_s,  u"tbimport"_s, u"tbhelp"_s};
    spec.popup = {
        {u"add"_s, u"&Dodaj novu locco vožnju [F9]"_s},
        {u"edit"_s, u"&Ispravi označenu locco vožnju [F4]"_s},
        {u"del"_s, u"&Obriši označenu locco vožnju [F8]"_s},
        {},
        {u"print"_s, u"&Ispiši obračun locco vožnje [F5]"_s},
        {},
        {u"refresh"_s, u"&Osvježi tabelu locco vožnje"_s},
    };
    spec.redRowOnDelete = true;
    return spec;
}

bool writeRight()
{
    return common::sy_util::CheckWriteRight(QString(), QString());
}

} // namespace

// The status column as a picture only: green while open, red once locked.
class locc_e_lv0::CellRules : public common::DataGridDisplayRules
{
public:
    // The status text is blanked so that only the picture is left in its cell; other columns keep
    // the text they were given.
    QString cellText(const common::DataGrid &grid, int, int column,
                     const QString &shown) const override
    {
        return grid.column(column).dataField.toUpper() == u"LOCC_STA"_s ? QString() : shown;
    }

    QIcon cellPicture(const common::DataGrid &grid, int viewRow, int column) const override
    {
        if (grid.column(column).dataField.toUpper() != u"LOCC_STA"_s)
            return {};
        // Without a recordset or without the field the index is -1, and an invalid value goes to
        // DriveStatusOf() instead of a read from a column that is not there.
        const core::Recordset *rs = grid.recordset();
        const int index = rs ? rs->fieldIndex(u"LOCC_STA"_s) : -1;
        const QVariant status = index < 0 ? QVariant() : rs->valueAt(viewRow, index);
        // Just status 1, which Isprava_Lock() writes, gives red. Any other value gives green, so
        // an unknown status looks like an open drive.
        return DriveStatusOf(status) == 1 ? m_locked : m_open;
    }

private:
    // Both pictures are loaded once with the rules object, because cellPicture() is asked cell by
    // cell.
    const QIcon m_open = common::statusPicture(u"ALERT_GREEN"_s);
    const QIcon m_locked = common::statusPicture(u"ALERT_RED"_s);
};

// m_filling stays true through the whole body, so a change of a filter list during the set-up does
// not filter a half-built form.
locc_e_lv0::locc_e_lv0(core::Recordset &list, QWidget *parent)
    : RegisterForm(driveRegisterSpec(CurrentWorkingYear()), list, parent)
    , m_rules(std::make_unique<CellRules>())
{
    struct Action
    {
        const char16_t *name, *caption;
        void (locc_e_lv0::*run)();
    };
    for (const Action &a : {
             Action{u"cmdb_isprava_nap", u"&Napomena", &locc_e_lv0::Isprava_Note},
             Action{u"cmdb_isprava_print", u"&Ispiši [F5]", &locc_e_lv0::Isprava_Print},
             Action{u"cmdb_isprava_lock", u"&Zaključaj nalog", &locc_e_lv0::Isprava_Lock},
             Action{u"cmdb_isprava_unlock", u"&Otključaj nalog", &locc_e_lv0::Isprava_Unlock},
         }) {
        QPushButton *button =
            addSideButton(QString::fromUtf16(a.name), QString::fromUtf16(a.caption));
        // The method pointer is copied into the lambda. The loop variable refers to an element of
        // a temporary list that is gone long before a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, run = a.run] { (this->*run)(); });
    }
    // A key without an action on the toolbar is passed over; the others get the register's own
    // captions.
    for (const auto &[key, caption] :
         {std::pair{u"tbclose"_s, u"&Zatvori"_s}, std::pair{u"tbfilter_off"_s, u"&Filter"_s},
          std::pair{u"tbrefresh"_s, u"&Obnova"_s}, std::pair{u"tbfirst"_s, u"Prvi"_s},
          std::pair{u"tblast"_s, u"Zadnji"_s}})
        if (QAction *action = toolAction(key))
            action->setText(caption);
    // The grid gets a plain pointer while the form keeps the ownership, which is why the
    // destructor has to take it back.
    grid()->setDisplayRules(m_rules.get());
    // The filter row matches the typed text anywhere in the field, whatever the workstation's
    // filter mode: a quote or a wildcard typed there is plain text.
    disconnect(grid(), &common::DataGrid::filterChange, this, nullptr);
    // Connected after the disconnect above, which would otherwise drop this connection too. The
    // list is reached as this->list() because the constructor's parameter of the same name hides
    // the method.
    connect(grid(), &common::DataGrid::filterChange, this, [this](int, const QString &) {
        common::sy_util::ApplyGridFilter(*grid(), this->list(), common::GridFilterMode::Contains);
    });
    buildFilters();
    // F5 prints; the list has no Shift+F5, Shift+F4, Shift+F9 or Shift+F7.
    using common::KeyPhase;
    setKeys({{Qt::Key_F5, Qt::NoModifier, KeyPhase::Release, [this] { Isprava_Print(); }},
             {Qt::Key_F5, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F4, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F9, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F7, Qt::ShiftModifier, KeyPhase::Release, {}}});
    // The register opens on the last row of the list.
    list.moveLast();
    m_filling = false;
}

locc_e_lv0::~locc_e_lv0()
{
    // m_rules is destroyed before the base class and its grid, so the grid must let go of the
    // rules here or it would be left with a dangling pointer.
    grid()->setDisplayRules(nullptr);
}

void locc_e_lv0::buildFilters()
{
    // Each list starts with the "all" entry alone and keeps it when the database does not open or
    // its query fails; the form then still opens, just with nothing to choose.
    QStringList employees{QString::fromUtf16(AllItems)};
    QStringList vehicles{QString::fromUtf16(AllItems)};
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        if (const auto items = EmployeeFilterItems(*db))
            employees = items.value();
        if (const auto items = VehicleFilterItems(*db))
            vehicles = items.value();
    }
    m_filters = std::make_unique<FilterStrip>(
        this, FilterStrip::Filter{u"Zaposlenik (filter):"_s, u"cbox_filter_zap"_s, employees, 3600},
        FilterStrip::Filter{u"Vozilo (filter):"_s, u"cbox_filter_vps"_s, vehicles, 3600}, [this] {
            if (!m_filling)
                ApplyFilter();
        });
    m_filters->place(grid());
}

void locc_e_lv0::resizeEvent(QResizeEvent *event)
{
    // place() cuts its strip off whatever rectangle the grid has at that moment, so the frame's
    // own layout has to come first. A resize can also arrive before buildFilters() has run, hence
    // the null test.
    RegisterForm::resizeEvent(event);
    if (m_filters)
        m_filters->place(grid());
}

// The choice in both lists as optional values, used for the list's filter and as defaults for a
// new drive. The "all" entry leaves the employee unset; the vehicle's text goes to
// VehicleOfFilterItem() as it is.
LoccoFilters locc_e_lv0::filters() const
{
    LoccoFilters f;
    if (!m_filters)
        return f;
    const QString employee = m_filters->first()->currentText();
    if (employee != QString::fromUtf16(AllItems))
        f.employee = EmployeeOfFilterItem(employee);
    f.vehicle = VehicleOfFilterItem(m_filters->second()->currentText());
    return f;
}

void locc_e_lv0::ApplyFilter()
{
    const LoccoFilters f = filters();
    // A filter the recordset refuses is replaced by an empty one. The result of that second call
    // is dropped on purpose, as there is nothing further to fall back on.
    if (!list().setFilter(LoccoListFilter(f.employee, f.vehicle)))
        static_cast<void>(list().setFilter(QString()));
    grid()->refresh();
    grid()->view()->setFocus();
}

void locc_e_lv0::filterRowShown(bool shown)
{
    if (shown) {
        // reset() blocks the lists' signals, so their old filter would stay on the recordset
        // without the ApplyFilter() that follows.
        m_filters->reset();
        ApplyFilter();
    } else {
        // The bar's filter goes first, so that the last row is the list's, not the filtered
        // view's (the frame clears it again afterwards, keeping the row).
        common::sy_util::ClearGridFilter(*grid(), list());
        if (list().recordCount() > 0)
            list().moveLast();
    }
    m_filters->setEnabled(!shown);
}

// Reads the current row, so callers must have made sure there is one. Edit and delete do it by
// testing currentViewRow() earlier in the same || chain.
bool locc_e_lv0::lockedRefused()
{
    return common::sy_util::IsRecordLocked(
        std::int16_t(DriveStatusOf(list().value(u"LOCC_STA"_s))));
}

void locc_e_lv0::finishAction()
{
    grid()->refresh();
    grid()->view()->setFocus();
}

void locc_e_lv0::Stavka_Add()
{
    if (!writeRight())
        return;
    locc_e_lv1 editor(list(), filters(), this);
    // Only an accepted editor moves the list to the saved row; after a cancel the row is left
    // alone.
    if (editor.Isprava_Add(list()) == QDialog::Accepted)
        positionOn(editor.savedAutoId(), editor.savedBookmark());
    finishAction();
}

void locc_e_lv0::Stavka_Edit()
{
    if (list().currentViewRow() < 0 || !writeRight() || lockedRefused())
        return;
    locc_e_lv1 editor(list(), filters(), this);
    if (editor.Isprava_Edit(list()) == QDialog::Accepted)
        positionOn(editor.savedAutoId(), editor.savedBookmark());
    finishAction();
}

void locc_e_lv0::Isprava_Note()
{
    if (list().currentViewRow() < 0 || !writeRight())
        return;
    locc_e_lv9::Isprava_Shift_Edit(list(), this);
    finishAction();
}

void locc_e_lv0::Isprava_Print()
{
    // The printout is called by its registered name, so this form does not depend on the printing
    // form's header.
    core::EntryRegistry::instance().call({u"locc_i_olv.Form_Init"_s, {}});
    finishAction();
}

void locc_e_lv0::Isprava_Lock()
{
    // Locking changes the drive, so it takes the write right; unlocking the administrator's.
    if (list().currentViewRow() < 0 || !writeRight())
        return;
    // A failure is reported and the grid is redrawn all the same, so the picture follows what the
    // recordset holds.
    common::reportIfFailed(SetDriveStatus(list(), 1), u"Zakljucaj"_s, Module);
    finishAction();
}

void locc_e_lv0::Isprava_Unlock()
{
    if (list().currentViewRow() < 0 || !common::sy_util::CheckAdminRight())
        return;
    common::reportIfFailed(SetDriveStatus(list(), 0), u"Otkljucaj"_s, Module);
    finishAction();
}

void locc_e_lv0::Stavka_Del()
{
    if (list().currentViewRow() < 0 || !common::sy_util::CheckDeleteRight(QString(), QString()) ||
        lockedRefused())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // A false result leads to a fresh read of the list, so that the grid shows what the table now
    // holds.
    if (!confirmAndDeleteRow(*db, list(), *grid(),
                             u"Jeste li sigurni da želite obrisati locco vožnju?"_s, Module))
        requeryKeepingRow();
    finishAction();
}

void locc_e_lv0::requeryKeepingRow()
{
    // Key and bookmark are taken before the requery, which may lose the position. On an empty list
    // the key stays null, since there is no row to read it from. If the requery fails, no row is
    // looked for.
    const QVariant autoId = list().currentViewRow() >= 0 ? list().value(u"AUTOID"_s) : QVariant();
    const core::Recordset::Bookmark bookmark = list().bookmark();
    if (list().requery())
        positionOn(autoId, bookmark);
    grid()->refresh();
}

void locc_e_lv0::popupItem(const QString &key)
{
    if (key == u"refresh"_s)
        requeryKeepingRow();
}

void locc_e_lv0::toolbarItem(const QString &key)
{
    // The toolbar's refresh asks for the superadmin login, while the popup menu's refresh runs
    // without that test.
    if (key == u"tbrefresh"_s && common::sy_util::sy_superadmin_login())
        requeryKeepingRow();
}

void locc_e_lv0::Form_Init()
{
    const common::RegisterSpec spec = driveRegisterSpec(CurrentWorkingYear());
    common::openRegisterForm<locc_e_lv0>(spec, [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return false;
        bool all = true;
        // The call stands left of && so that every table is prepared even after one has failed. If
        // TABLE110 fails, TABLE118 and TABLE224 are still tried and the result stays false; with
        // the operands swapped they would be skipped.
        for (const char16_t *code : {u"TABLE109", u"TABLE110", u"TABLE118", u"TABLE224"})
            all = schema::TableByCode(*db, QString::fromUtf16(code), QString()) && all;
        return all;
    });
}

} // namespace zorvu::travel
