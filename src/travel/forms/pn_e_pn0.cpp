/*
 * Runs the register of travel orders for the working year: a grid with coloured status and
 * progress cells, filters by employee, month and country, and the actions on the current order. An
 * action on an order first checks that the order still exists, then, if it changes something, the
 * user's right and, for editing and deleting, the lock. Once done, it ends in finishAction, which
 * redraws the grid and gives it the focus. The order editor, the prints and the mail form are
 * called by name through EntryRegistry, with the recordset or values of the order as arguments.
 */
#include "pn_e_pn0.h"

#include "pn_e_pn9.h"
#include "pn_r_pn.h"
#include "registerdelete.h"

#include <travel/engine/orderlookups.h>
#include <travel/engine/orderrecord.h>
#include <travel/engine/orderprint.h>
#include <travel/engine/orderregister.h>

#include <pickers/forms/rk_e_sfrm.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/columntable.h>
#include <common/forms/datagrid.h>
#include <common/forms/filterband.h>
#include <common/forms/formbuilder.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

constexpr int StyleQuestionInfo = 68;
const QString Module = u"pn_e_pn0"_s;

// CellRules picks out its special columns by the field names given here (PNAL_STA, PNAL_COLOR,
// PNAL_RBRADD), so renaming one of them here without changing the rules loses its text, picture or
// colour.
QList<common::DataGridColumn> orderColumns()
{
    using common::GridAlignment::Left;
    using common::GridAlignment::Right;
    constexpr const char16_t *amount = u"###,###,##0.00;;#;#";
    constexpr const char16_t *km = u"###,###,##0";
    constexpr const char16_t *date = u"dd.mm.yyyy";
    return common::listColumns({
        {u"BROJ", u"PNAL_RBR", 800, common::GridAlignment::General, {}},
        {u"", u"PNAL_RBRADD", 300, Left, {}},
        {u"DATUM NALOGA", u"PNAL_DAT", 1200, Left, date},
        {u"DATUM OBRAČUNA", u"PNAL_DATOBR", 1200, Left, date},
        {u"DATUM ISPLATE", u"PNAL_DATISP", 1200, Left, date},
        {u"PNAL_ZAP", u"PNAL_ZAP", 900, common::GridAlignment::General, {}},
        {u"ZAPOSLENIK", u"PNAL_ZAPIIP", 2400, Left, {}},
        {u"RELACIJA", u"PNAL_REL", 2400, Left, {}},
        {u"ZEMLJA", u"PNAL_ZEM", 800, Left, {}},
        {u"ZADATAK", u"PNAL_ZAD", 2400, Left, {}},
        {u"BR.DANA NA PUTU", u"PNAL_DODDO", 1000, common::GridAlignment::General, {}},
        {u"PREDUJAM", u"PNAL_PJM", 1300, Right, amount},
        {u"DNEVNICE", u"PNAL_DNUKIZ", 1300, Right, amount},
        {u"PRIJEVOZNI TROŠKOVI", u"PNAL_PTUKIZ", 1300, Right, amount},
        {u"OSTALI TROŠKOVI", u"PNAL_OTUKIZ", 1300, Right, amount},
        {u"UKUPNI IZNOS", u"PNAL_UPT", 1300, Right, u"###,###,##0.00"},
        {u"VOZILO", u"PNAL_VPS", 1500, Left, {}},
        {u"POČETAK(KM)", u"PNAL_PKMPS", 1100, Right, km},
        {u"KRAJ(KM)", u"PNAL_ZKMPS", 1100, Right, km},
        {u"LOKAL(KM)", u"PNAL_LKMPS", 1100, Right, km},
        {u"TEREĆENJE", u"PNAL_TERET", 2000, Left, {}},
        {u"KORISNIK", u"PNAL_USR", 1200, Left, {}},
        {u"STATUS", u"PNAL_STA", 1200, Left, {}},
        {u"KATEGORIJA", u"PNAL_COLOR", 1100, Left, {}},
        {u"BLAGAJNA", u"PNAL_BLA", 1500, Left, {}},
        {u"NAPOMENA", u"PNAL_NAP", 3000, Left, {}},
    });
}

// The year selects both the list statement and the table name, so the two must be given the same
// value. The constructor and Form_Init each build this description, which keeps the form and its
// opening on the same settings.
common::RegisterSpec orderRegisterSpec(int year)
{
    common::RegisterSpec spec;
    spec.name = Module;
    spec.caption = u"Evidencija putnih naloga"_s;
    spec.statement = OrderListStatement(year);
    spec.opensAtEnd = true;
    spec.table = OrderTableName(year);
    spec.importKey = u"PNAL_RBR"_s;
    spec.layoutKey = u"PNAL"_s;
    spec.columns = orderColumns();
    spec.widthTwips = 11600;
    spec.heightTwips = 8400;
    spec.fullMainWindowHeight = true;
    spec.toolbar = {u"tbclose"_s, u"tbfilter_off"_s, u"tbrefresh"_s, u"tbfirst"_s,  u"tbprevious"_s,
                    u"tbnext"_s,  u"tblast"_s,       u"tbexport"_s,  u"tbimport"_s, u"tbhelp"_s};
    // Of these keys, popupItem acts on printbianco, email and refresh; it ignores the others. A
    // new key that needs its own action here must also get a branch there.
    spec.popup = {
        {u"add"_s, u"&Dodaj novi putni nalog [F9]"_s},
        {u"edit"_s, u"&Ispravi označeni putni nalog [F4]"_s},
        {u"shiftedit"_s, u"&Ispravi označeni putni nalog [SHIFT+F4]"_s},
        {u"del"_s, u"&Obriši označeni putni nalog [F8]"_s},
        {},
        {u"print"_s, u"&Ispiši označeni putni nalog [F5]"_s},
        {u"printbianco"_s, u"&Ispiši prazan putni nalog"_s},
        {},
        {u"email"_s, u"&Pošalji PDF datoteku na e-mail adresu"_s},
        {},
        {u"refresh"_s, u"&Osvježi tabelu putnih naloga"_s},
    };
    spec.redRowOnDelete = true;
    return spec;
}

} // namespace

// The status as text, the category 0 as an empty cell, and the progress and category colours.
class pn_e_pn0::CellRules : public common::DataGridDisplayRules
{
public:
    explicit CellRules(const pn_e_pn0 &form)
        : m_form(form)
    {}

    QString cellText(const common::DataGrid &grid, int viewRow, int column,
                     const QString &shown) const override
    {
        // Field names are compared in upper case, so the spelling in the column list or the saved
        // layout does not matter.
        const QString field = grid.column(column).dataField.toUpper();
        // The text is chosen from the stored status, not from the shown string. Status 1 reads as
        // locked, and every other result of OrderStatusOf as in progress.
        if (field == u"PNAL_STA"_s)
            return OrderStatusOf(value(grid, viewRow, field)) == 1 ? u"zaključan"_s : u"u obradi"_s;
        // A null or non-numeric category also converts to 0 and so gives an empty cell.
        if (field == u"PNAL_COLOR"_s && value(grid, viewRow, field).toLongLong() == 0)
            return QString();
        return shown;
    }

    QColor cellTextColor(const common::DataGrid &grid, int viewRow, int column) const override
    {
        if (grid.column(column).dataField.toUpper() != u"PNAL_STA"_s)
            return {};
        return OrderStatusOf(value(grid, viewRow, u"PNAL_STA"_s)) == 1 ? QColor(Qt::red)
                                                                       : QColor(Qt::darkGreen);
    }

    // The status as a picture before its text: green while open, red once locked.
    QIcon cellPicture(const common::DataGrid &grid, int viewRow, int column) const override
    {
        if (grid.column(column).dataField.toUpper() != u"PNAL_STA"_s)
            return {};
        return OrderStatusOf(value(grid, viewRow, u"PNAL_STA"_s)) == 1 ? m_locked : m_open;
    }

    // Colours two columns. PNAL_COLOR takes its category's colour if one is found and otherwise
    // falls through to the progress colour; PNAL_RBRADD goes by progress alone. An order that is
    // paid out turns blue, one that is only calculated magenta, and an open one white.
    QColor cellPatchColor(const common::DataGrid &grid, int viewRow, int column) const override
    {
        const QString field = grid.column(column).dataField.toUpper();
        if (field != u"PNAL_RBRADD"_s && field != u"PNAL_COLOR"_s)
            return {};
        if (field == u"PNAL_COLOR"_s && !m_form.m_categories.isEmpty())
            if (const auto colour =
                    CategoryColour(m_form.m_categories, value(grid, viewRow, field)))
                return common::colorFromBgr(*colour);
        switch (ProgressOf(value(grid, viewRow, u"PNAL_DATOBR"_s),
                           value(grid, viewRow, u"PNAL_DATISP"_s))) {
        case OrderProgress::PaidOut:
            return QColor(0, 0, 255);
        case OrderProgress::Calculated:
            return QColor(255, 0, 255);
        case OrderProgress::Open:
            break;
        }
        return QColor(255, 255, 255);
    }

private:
    // Reads the raw value of a row by field name, so a rule for one column can look at another, as
    // the patch colour does with the two dates. Without a recordset or with an unknown field the
    // result is an invalid QVariant, which the callers treat like an empty value.
    static QVariant value(const common::DataGrid &grid, int viewRow, const QString &field)
    {
        const core::Recordset *rs = grid.recordset();
        const int index = rs ? rs->fieldIndex(field) : -1;
        return index < 0 ? QVariant() : rs->valueAt(viewRow, index);
    }

    // A reference and not a copy of the categories: the rules are created before the constructor
    // loads m_categories, and they look at the form's list each time a cell is drawn.
    const pn_e_pn0 &m_form;
    // The pictures are made once with the rules, not again for each cell that is drawn.
    const QIcon m_open = common::statusPicture(u"ALERT_GREEN"_s);
    const QIcon m_locked = common::statusPicture(u"ALERT_RED"_s);
};

pn_e_pn0::pn_e_pn0(core::Recordset &list, QWidget *parent)
    : RegisterForm(orderRegisterSpec(CurrentWorkingYear()), list, parent)
    , m_rules(std::make_unique<CellRules>(*this))
{
    struct Side
    {
        const char16_t *base, *name, *caption;
    };
    // The frame's standard buttons get this register's names and captions; changing these leaves
    // their existing connections intact. Code running after this must look them up by the new
    // names, and a button the frame did not create is skipped.
    for (const Side &s : {Side{u"cmdb_sta_add", u"cmdb_isprava_add", u"&Dodaj [F9]"},
                          Side{u"cmdb_sta_edit", u"cmdb_isprava_edit", u"&Ispravi/Obračunaj [F4]"},
                          Side{u"cmdb_sta_del", u"cmdb_isprava_del", u"&Obriši [F8]"}})
        if (auto *button = findChild<QPushButton *>(QString::fromUtf16(s.base))) {
            button->setObjectName(QString::fromUtf16(s.name));
            button->setText(QString::fromUtf16(s.caption));
        }
    struct Action
    {
        const char16_t *name, *caption;
        void (pn_e_pn0::*run)();
    };
    // The clone button stands second, between adding and editing.
    QPushButton *clone = addSideButton(u"cmdb_isprava_clone"_s, u"&Kloniraj [F2]"_s, 1);
    connect(clone, &QPushButton::clicked, this, &pn_e_pn0::Isprava_Clone);
    for (const Action &a : {
             Action{u"cmdb_isprava_nap", u"&Napomena", &pn_e_pn0::Isprava_Note},
             Action{u"cmdb_isprava_print", u"&Ispiši [F5]", &pn_e_pn0::Isprava_Print},
             Action{u"cmdb_isprava_printbianco", u"&Ispiši prazan nalog",
                    &pn_e_pn0::Isprava_PrintBianco},
             Action{u"cmdb_isprava_email", u"&Pošalji PDF na e-mail adresu",
                    &pn_e_pn0::Isprava_Email},
             Action{u"cmdb_isprava_joppd", u"&Kreiranje JOPPD obrasca", &pn_e_pn0::Isprava_Joppd},
             Action{u"cmdb_isprava_lock", u"&Zaključaj nalog", &pn_e_pn0::Isprava_Lock},
             Action{u"cmdb_isprava_unlock", u"&Otključaj nalog", &pn_e_pn0::Isprava_Unlock},
         }) {
        QPushButton *button =
            addSideButton(QString::fromUtf16(a.name), QString::fromUtf16(a.caption));
        // The member pointer is copied into the lambda, because the list that the loop variable
        // refers to is gone after the loop, long before a click.
        connect(button, &QPushButton::clicked, this, [this, run = a.run] { (this->*run)(); });
    }
    if (QAction *refresh = toolAction(u"tbrefresh"_s))
        refresh->setText(u"&Obnova"_s);
    if (QAction *close = toolAction(u"tbclose"_s))
        close->setText(u"&Zatvori"_s);
    if (QAction *filter = toolAction(u"tbfilter_off"_s))
        filter->setText(u"&Filter"_s);
    if (QAction *first = toolAction(u"tbfirst"_s))
        first->setText(u"Prvi"_s);
    if (QAction *last = toolAction(u"tblast"_s))
        last->setText(u"Zadnji"_s);

    grid()->setDisplayRules(m_rules.get());
    buildFilters();
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        // Without the categories the list is still usable, only not coloured by them.
        if (const auto colours = CategoryColours(*db))
            m_categories = colours.value();
    }
    // F2 copies, F5 prints and Shift+F12 edits the column layout. The frame would print on
    // Shift+F5; this register prints on F5 alone, and has no copy on Shift+F9.
    using common::KeyPhase;
    setKeys({{Qt::Key_F2, Qt::NoModifier, KeyPhase::Release, [this] { Isprava_Clone(); }},
             {Qt::Key_F5, Qt::NoModifier, KeyPhase::Release, [this] { Isprava_Print(); }},
             {Qt::Key_F12, Qt::ShiftModifier, KeyPhase::Release,
              [this] { pickers::rk_e_sfrm::Form_Init(u"PNAL"_s, grid(), u"PNAL"_s, this); }},
             {Qt::Key_F5, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F9, Qt::ShiftModifier, KeyPhase::Release, {}}});
    list.moveLast();
    // While m_filling is set, the combo handlers do not filter. Clearing it as the last step keeps
    // the setup above from triggering ApplyFilter.
    m_filling = false;
}

pn_e_pn0::~pn_e_pn0()
{
    // The grid belongs to the base part and outlives m_rules, which is destroyed right after this
    // body. Taking the rules out first keeps the grid from calling a deleted object.
    grid()->setDisplayRules(nullptr);
}

int pn_e_pn0::year() const
{
    return CurrentWorkingYear();
}

void pn_e_pn0::buildFilters()
{
    m_filterBand = std::make_unique<common::FilterBand>(this, 960);
    m_employee = new QComboBox(this);
    m_employee->setObjectName(u"cbox_filter_zap"_s);
    m_filterBand->addRow(u"Zaposlenik (filter):"_s, m_employee, 60, 1800, 3600);
    m_month = new QComboBox(this);
    m_month->setObjectName(u"cbox_filter_mje"_s);
    m_filterBand->addRow(u"Mjesec (filter):"_s, m_month, 480, 1800, 2400);
    const QList<QRadioButton *> options =
        m_filterBand->setOptions(u"fram_filter_zemlja"_s, u"Isprave (status)"_s,
                                 {{u"obtn_filter_zemlja_ino"_s, u"inozem."_s},
                                  {u"obtn_filter_zemlja_tuz"_s, u"tuzem."_s},
                                  {u"obtn_filter_zemlja_all"_s, u"svi"_s}});
    // The positions follow the order of the options passed above: foreign, domestic, all.
    // Reordering that list without these lines would swap the filters.
    m_foreign = options.at(0);
    m_domestic = options.at(1);
    m_all = options.at(2);

    // Without a database, or when the employees cannot be read, the combo still holds the entry
    // for all, so the register opens and filters by month and country.
    QStringList employees{QString::fromUtf16(AllItems)};
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto items = EmployeeFilterItems(*db))
            employees = items.value();
    m_employee->addItems(employees);
    m_month->addItems(MonthFilterItems());
    m_employee->setMaxVisibleItems(20);
    m_month->setMaxVisibleItems(13);

    // ApplyFilter reads both combos, so it waits until both have entries and the constructor has
    // finished.
    const auto apply = [this] {
        if (!m_filling && m_employee->count() > 0 && m_month->count() > 0)
            ApplyFilter();
    };
    connect(m_employee, &QComboBox::currentIndexChanged, this, apply);
    connect(m_month, &QComboBox::currentIndexChanged, this, apply);
    // clicked comes from the user and not from setChecked, so the options need no m_filling guard.
    for (QRadioButton *option : {m_foreign, m_domestic, m_all})
        connect(option, &QRadioButton::clicked, this, [this] { ApplyFilter(); });
    placeFilters();
}

void pn_e_pn0::placeFilters()
{
    // The band is created partway through the constructor, so a resize that arrives earlier finds
    // none and is skipped.
    if (m_filterBand)
        m_filterBand->place(grid());
}

void pn_e_pn0::resizeEvent(QResizeEvent *event)
{
    // The base class lays out its own parts first; the band is placed by the grid and would
    // otherwise follow its old position.
    RegisterForm::resizeEvent(event);
    placeFilters();
}

void pn_e_pn0::popupItem(const QString &key)
{
    if (key == u"printbianco"_s)
        Isprava_PrintBianco();
    else if (key == u"email"_s)
        Isprava_Email();
    else if (key == u"refresh"_s)
        RequeryList();
}

void pn_e_pn0::toolbarItem(const QString &key)
{
    // Other toolbar keys, and the refresh button for users who are not super administrators, get
    // no extra action here.
    if (key != u"tbrefresh"_s || !common::sy_util::sy_superadmin_login())
        return;
    pn_r_pn::Form_Init(this);
    RequeryList();
}

void pn_e_pn0::filterRowShown(bool shown)
{
    // Showing the filter row sets both combos back to their first entry and locks them until it is
    // hidden again. A combo already at index 0 sends no change signal, so ApplyFilter is called
    // directly; the country option stays in force.
    if (shown) {
        m_employee->setCurrentIndex(0);
        m_month->setCurrentIndex(0);
        ApplyFilter();
    }
    m_employee->setEnabled(!shown);
    m_month->setEnabled(!shown);
}

void pn_e_pn0::ApplyFilter()
{
    // An unset employee and month 0 both mean no restriction. With all employees and the third
    // month chosen, OrderListFilter gets an empty optional and the number MonthOfFilterItem gives
    // for that entry.
    std::optional<qint64> employee;
    if (m_employee->currentText() != QString::fromUtf16(AllItems))
        employee = EmployeeOfFilterItem(m_employee->currentText());
    const int month = m_month->currentText() != QString::fromUtf16(AllItems)
                          ? MonthOfFilterItem(m_month->currentText())
                          : 0;
    // If no option is checked, the list is not restricted by country.
    const CountryFilter country = m_domestic->isChecked()  ? CountryFilter::Domestic
                                  : m_foreign->isChecked() ? CountryFilter::Foreign
                                                           : CountryFilter::All;
    // If the recordset refuses the filter, the filter is cleared so that the whole list shows, not
    // the result of an earlier choice. The outcome of the clearing is dropped deliberately.
    if (!list().setFilter(OrderListFilter(employee, month, year(), country)))
        static_cast<void>(list().setFilter(QString()));
    grid()->refresh();
    grid()->view()->setFocus();
}

void pn_e_pn0::RequeryList()
{
    const core::Recordset::Bookmark bookmark = list().bookmark();
    // The key must be read before requery, while the current row still belongs to the old reading;
    // on an empty list it stays invalid.
    const QVariant autoId = list().currentViewRow() >= 0 ? list().value(u"AUTOID"_s) : QVariant();
    if (list().requery()) {
        // The same order, found by its key (among the list's keys, without reading its rows):
        // bookmarks name rows of the previous reading.
        const int row = list().viewRowOfAutoId(autoId);
        // View rows count from 0 and absolute positions from 1, so row 4 becomes position 5. If
        // the order is no longer in the list, the old bookmark serves as an approximate place; if
        // requery failed, the position is not touched.
        if (row >= 0)
            list().setAbsolutePosition(row + 1);
        else if (bookmark > 0)
            list().setBookmark(bookmark);
    }
    grid()->refresh();
}

// Asks the table and not the list, which may still show an order that has since been deleted. It
// returns false only when there is no current row or the lookup finds no such order. If the
// database cannot be opened or the lookup fails, it returns true, so the action goes ahead and
// meets the error itself.
bool pn_e_pn0::OrderExists()
{
    if (list().currentViewRow() < 0)
        return false;
    const qint64 number = list().value(u"PNAL_RBR"_s).toLongLong();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return true;
    const auto taken = OrderNumberTaken(*db, year(), number, list().text(u"PNAL_RBRADD"_s));
    return !taken || taken.value();
}

bool pn_e_pn0::writeRight()
{
    return common::sy_util::CheckWriteRight(QString(), QString());
}

// True means the caller must stop. Editing and deleting ask this; cloning, the note, printing,
// mailing and the JOPPD form do not, so they stay available for a locked order.
bool pn_e_pn0::lockedRefused()
{
    return common::sy_util::IsRecordLocked(
        std::int16_t(OrderStatusOf(list().value(u"PNAL_STA"_s))));
}

// Common end of the actions: the grid shows changed values and has the focus, so the keyboard
// works on the list again. Paths that return early skip it.
void pn_e_pn0::finishAction()
{
    grid()->refresh();
    grid()->view()->setFocus();
}

// The entry gets a pointer to this same recordset, wrapped as a QObject, so the editor works on
// the list's current row and not on a copy. The entry name is text, so a misspelling shows only at
// run time.
void pn_e_pn0::editWith(const QString &entry)
{
    core::EntryRegistry::instance().call(
        {entry, {QVariant::fromValue(static_cast<QObject *>(&list()))}});
    finishAction();
}

void pn_e_pn0::Isprava_Add()
{
    // Adding needs no current order, so it checks the write right alone and works on an empty
    // list.
    if (!writeRight())
        return;
    editWith(u"pn_e_pn1.Isprava_Add"_s);
}

void pn_e_pn0::Isprava_Edit()
{
    // The checks stop at the first refusal, so an order that is gone is never tested for right or
    // lock, and the user is not shown several refusals for one key press.
    if (!OrderExists() || !writeRight() || lockedRefused())
        return;
    editWith(u"pn_e_pn1.Isprava_Edit"_s);
}

void pn_e_pn0::Isprava_ShiftEdit()
{
    if (!OrderExists() || !writeRight() || lockedRefused())
        return;
    editWith(u"pn_e_pn1.Isprava_ShiftEdit"_s);
}

void pn_e_pn0::Isprava_Clone()
{
    if (!OrderExists() || !writeRight())
        return;
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite klonirati putni nalog?"_s,
                                           StyleQuestionInfo,
                                           core::programTitle()) != core::ResultYes)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The copy is made from the list's current row. The cursor is restored before a failure is
    // reported, and the grid is refreshed in either case.
    const auto cloned = CloneOrder(*db, year(), list(), core::app().settings.ScfgTransmod == 1);
    QApplication::restoreOverrideCursor();
    if (!cloned)
        common::reportFailure(cloned.failure(), u"CloneOrder"_s, Module);
    finishAction();
}

void pn_e_pn0::Isprava_Del()
{
    if (!OrderExists() || !common::sy_util::CheckDeleteRight(QString(), QString()) ||
        lockedRefused())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // When no deletion is reported, the list is read again so that it matches the table, with the
    // position kept where possible.
    if (!confirmAndDeleteRow(*db, list(), *grid(),
                             u"Jeste li sigurni da želite obrisati putni nalog?"_s, Module))
        RequeryList();
    finishAction();
}

void pn_e_pn0::Isprava_Note()
{
    if (!OrderExists() || !writeRight())
        return;
    pn_e_pn9::Isprava_ShiftEdit(list(), this);
    finishAction();
}

void pn_e_pn0::Isprava_Print()
{
    if (!OrderExists())
        return;
    // Printing changes nothing in the order, so it asks for no write right.
    core::EntryRegistry::instance().callForResult(RegisterPrintCall(
        RegisterPrint::Order, core::app().settings.DcfgPnObrazac,
        list().value(u"PNAL_ZAP"_s).toLongLong(), list().value(u"PNAL_DAT"_s).toDate(),
        list().value(u"PNAL_RBR"_s).toLongLong()));
    finishAction();
}

void pn_e_pn0::Isprava_PrintBianco()
{
    // The blank form belongs to no order: employee 0, an empty date and number 0 fill the places
    // of the order's values, and no current row is needed.
    core::EntryRegistry::instance().callForResult(
        RegisterPrintCall(RegisterPrint::BlankForm, core::app().settings.DcfgPnObrazac, 0, {}, 0));
    finishAction();
}

// Mails the order as a PDF in steps that each depend on the one before: find the recipient,
// prepare the file, print into it, check it, restrict it, open the mail. A failed step is reported
// and ends the action, so the mail entry is reached only with a written and restricted file.
void pn_e_pn0::Isprava_Email()
{
    if (!OrderExists())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const qint64 employee = list().value(u"PNAL_ZAP"_s).toLongLong();
    const QDate date = list().value(u"PNAL_DAT"_s).toDate();
    const qint64 number = list().value(u"PNAL_RBR"_s).toLongLong();
    // Looked up first, so that a missing recipient ends the action before a file is touched.
    const auto recipient = OrderMailRecipient(*db, employee);
    if (!recipient) {
        common::reportFailure(recipient.failure(), u"Email"_s, Module);
        return;
    }
    // The file goes by the year of the order's date, which is not necessarily the working year.
    const auto path = PrepareOrderPdf(core::programFolder(), date.year(), number);
    if (!path) {
        common::reportFailure(path.failure(), u"Email"_s, Module);
        return;
    }
    const QVariant printed = core::EntryRegistry::instance().callForResult(
        RegisterPrintCall(RegisterPrint::Mail, core::app().settings.DcfgPnObrazac, employee, date,
                          number, path.value()));
    // A print that gives no answer is judged by its file, which was made empty beforehand.
    const bool fileWritten = QFileInfo(path.value()).size() > 0;
    // A definite answer must be true and the file must have content; an answer of true with a file
    // of 0 bytes still counts as failed. With no answer, a size above 0 is enough.
    const bool written = printed.isValid() ? printed.toBool() && fileWritten : fileWritten;
    if (!written) {
        common::reportFailure(core::Failure{u"PDF datoteka putnog naloga nije napravljena."_s,
                                            u"Ispis nije napisao datoteku "_s + path.value()},
                              u"Email"_s, Module);
        return;
    }
    if (!common::reportIfFailed(RestrictOrderPdf(path.value()), u"Email"_s, Module))
        return;
    const QString body = core::app().options.OptEmailUserSignature;
    // The arguments are matched by position, so their order must follow what the mail entry
    // expects. The user's signature goes in as the body, and the PDF path follows the recipient's
    // values.
    core::EntryRegistry::instance().callForResult(
        {u"sy_email_send.Email_Send"_s,
         {recipient.value().name, recipient.value().address, recipient.value().name, path.value(),
          QString(), QString(), false, false, QString(), body, QString(), false}});
    finishAction();
}

void pn_e_pn0::Isprava_Joppd()
{
    if (!OrderExists() || !writeRight())
        return;
    // The order number travels as a float, which holds whole numbers exactly up to 16777216.
    core::EntryRegistry::instance().call(
        {u"joppd_e_obr9_zorvu.Form_Init"_s,
         {float(list().value(u"PNAL_RBR"_s).toLongLong()), u"PUTNI TROŠKOVI"_s}});
    finishAction();
}

void pn_e_pn0::Isprava_Lock()
{
    // Locking changes the order, so it takes the write right; unlocking the administrator's.
    if (!OrderExists() || !writeRight())
        return;
    // Status 1 is the value that CellRules shows as locked and that lockedRefused passes on. A
    // failed write is reported, and the grid is redrawn all the same.
    common::reportIfFailed(SetOrderStatus(list(), 1), u"Zakljucaj"_s, Module);
    finishAction();
}

void pn_e_pn0::Isprava_Unlock()
{
    if (!OrderExists() || !common::sy_util::CheckAdminRight())
        return;
    // Status 0 reopens the order for editing and deleting.
    common::reportIfFailed(SetOrderStatus(list(), 0), u"Otkljucaj"_s, Module);
    finishAction();
}

void pn_e_pn0::Form_Init()
{
    const common::RegisterSpec spec = orderRegisterSpec(CurrentWorkingYear());
    common::openRegisterForm<pn_e_pn0>(spec, [] {
        // TABLE321 is handled first and alone; the other tables are not asked for if it or the
        // database fails. A false result tells the opening call that the tables are not ready.
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db || !schema::TableByCode(*db, u"TABLE321"_s, QString()))
            return false;
        return schema::TablesByCode(*db, {{u"TABLE107"_s, QString()},
                                          {u"TABLE108"_s, QString()},
                                          {u"TABLE109"_s, QString()},
                                          {u"TABLE110"_s, QString()},
                                          {u"TABLE118"_s, QString()},
                                          {u"TABLE166"_s, QString()},
                                          {u"TABLE168"_s, QString()},
                                          {u"TABLE854"_s, QString()},
                                          {u"TABLE855"_s, QString()},
                                          {u"TABLE221"_s, QString()},
                                          {u"TABLE220"_s, QString()}});
    });
}

} // namespace zorvu::travel
