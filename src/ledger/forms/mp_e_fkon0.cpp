/*
 * Runs the chart-of-accounts list on top of the general register window. Form_Init builds a member
 * row for the open company and opens the window with it; the constructor then adds the row fonts,
 * the names of the analytics kinds, two side buttons, the F7 key and a progress bar. From there
 * the overridden hooks turn toolbar and pop-up keys into actions on the shared list. The working
 * year selects the turnover table for both the delete guard and the balances. Actions that change
 * the data behind the list read it again or redraw the grid afterwards.
 */
#include "mp_e_fkon0.h"

#include "mp_e_fkon1.h"
#include "mp_e_fkon92.h"
#include "mp_i_fkon.h"
#include "sy_dbimport_rrifkppodxls.h"

#include <ledger/engine/chartofaccounts.h>

#include <pickers/engine/pickerupkeep.h>

#include <schema/engine/initimports.h>

#include <common/engine/userrights.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

namespace Align = common::GridAlignment;
using masterdata::listColumn;

const QString AmountFormat = u"###,###,##0.00;;#;#"_s;
// The columns computeBalances makes visible; the names must equal the data fields that
// chartColumns gives its three hidden amount columns.
const QStringList AmountFields{u"FKON_DUG"_s, u"FKON_POT"_s, u"FKON_SAL"_s};

bool groupProfile()
{
    // The services are tested first, so without them the answer is false and the settings are not
    // read.
    return core::AppServices::exists() && core::app().settings.DcfgKor == 26;
}

// Empty without an open company; deleteRefused and computeBalances turn it into a number, which is
// then 0.
QString workingYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString();
}

QList<common::DataGridColumn> chartColumns()
{
    const QList<QPair<QString, QString>> marked{{u"1"_s, u"D"_s}, {u"0"_s, QString()}};
    QList<common::DataGridColumn> columns{
        listColumn(u"Konto"_s, u"FKON_SIF"_s, 1000),
        listColumn(u"Naziv konta"_s, u"FKON_NAZ"_s, 4000),
        listColumn(u"Duguje"_s, u"FKON_DUG"_s, 1500, Align::Right, AmountFormat),
        listColumn(u"Potražuje"_s, u"FKON_POT"_s, 1500, Align::Right, AmountFormat),
        listColumn(u"Saldo"_s, u"FKON_SAL"_s, 1500, Align::Right, AmountFormat),
        listColumn(u"Analitika"_s, u"FKON_ANA"_s, 1200),
    };
    // Works by position: 2 to 4 are the amounts and 5 the analytics kind. A column inserted before
    // them shifts all of these numbers. The amounts stay hidden until computeBalances has filled
    // them.
    columns[2].visible = columns[3].visible = columns[4].visible = false;
    // The kinds' names join once the register's tables exist (showAnalyticsKinds).
    columns[5].valueItems = {{u"0"_s, QString()}};
    for (const auto &[caption, field] :
         {std::pair{u"KOM?"_s, u"FKON_KOM"_s}, std::pair{u"MT/PC?"_s, u"FKON_MJT"_s},
          std::pair{u"UG/PO?"_s, u"FKON_JOB"_s}, std::pair{u"RNL?"_s, u"FKON_RNL"_s},
          std::pair{u"DK?"_s, u"FKON_DEV"_s}, std::pair{u"KPI?"_s, u"FKON_KPI"_s}}) {
        columns << listColumn(caption, field, 700, Align::Center);
        // A stored "1" shows as D and a "0" as an empty cell, so only the marked accounts stand
        // out.
        columns.back().valueItems = marked;
    }
    for (const auto &[caption, field] : {std::pair{u"CIS-konto"_s, u"FKON_CISKTO"_s},
                                         std::pair{u"CIS-naziv(DE)"_s, u"FKON_CISKTODE"_s},
                                         std::pair{u"CID-naziv(EN)"_s, u"FKON_CISKTOEN"_s},
                                         std::pair{u"CIS-Bilanz/GuV"_s, u"FKON_CISBILGUV"_s},
                                         std::pair{u"CIS-Pro.Cen."_s, u"FKON_CISPROCEN"_s},
                                         std::pair{u"CIS-K/E Komp."_s, u"FKON_CISKEKOM"_s}}) {
        columns << listColumn(caption, field, 1400);
        // These columns exist for every company and are merely hidden outside the group profile.
        columns.back().visible = groupProfile();
    }
    columns << listColumn(u"Akt."_s, u"FKON_AKT"_s, 500, Align::Center);
    // The flag counts the other way round from its heading: 1 marks an inactive account and shows
    // N, 0 an active one and shows nothing.
    columns.back().valueItems = {{u"1"_s, u"N"_s}, {u"0"_s, QString()}};
    columns << listColumn(u"TimeStamp"_s, u"FKON_TIMESTAMP"_s, 1600);
    return columns;
}

// Synthetic accounts (1 to 3 characters) in 10-point bold, the others in 9-point type.
class ChartRows : public common::DataGridDisplayRules
{
public:
    std::optional<QFont> rowFont(const common::DataGrid &grid, int viewRow) const override
    {
        const core::Recordset *list = grid.recordset();
        if (!list)
            return std::nullopt;
        // Starts from the grid's own font, so only size and weight differ between rows. Account
        // "120" with three characters is drawn bold in 10 point, "1200" plain in 9 point.
        QFont font = grid.font();
        const bool synthetic =
            isSyntheticAccount(list->valueAt(viewRow, list->fieldIndex(u"FKON_SIF"_s)).toString());
        font.setPointSizeF(synthetic ? 10 : 9);
        font.setBold(synthetic);
        return font;
    }
};

} // namespace

masterdata::ListMember mp_e_fkon0::member()
{
    // Read once, so that the caption, the statement and the table of the member row name the same
    // chart.
    const QString table = currentChartTableName();
    QStringList toolbar = common::defaultRegisterToolbar();
    // Places "tbgraph" right after "tbprint" and then "tbinit" right before "tbexport". The second
    // position is looked up after the first insertion, which may have shifted it: print, export
    // becomes print, graph, init, export. Both anchor keys must be in the default toolbar.
    toolbar.insert(toolbar.indexOf(u"tbprint"_s) + 1, u"tbgraph"_s);
    toolbar.insert(toolbar.indexOf(u"tbexport"_s), u"tbinit"_s);
    // Of the pop-up keys, "addcopy", "akk" and "import_rrifkppodxls" are answered by popupItem
    // below; the others are not handled in this class. A new key of this list's own needs a branch
    // there.
    return {
        .spec = {.name = u"mp_e_fkon0"_s,
                 .caption = chartCaption(table),
                 .statement = u"SELECT * FROM "_s + table + u" ORDER BY FKON_SIF"_s,
                 .table = table,
                 .importKey = u"FKON_SIF"_s,
                 .layoutKey = u"FKON"_s,
                 .columns = chartColumns(),
                 .heightTwips = 8200,
                 .toolbar = toolbar,
                 .popup = {{u"add"_s, u"&Dodaj novi konto [F9]"_s},
                           {u"addcopy"_s, u"&Dodaj novi konto kao kopiju označenog [SHIFT][F9]"_s},
                           {u"edit"_s, u"&Ispravi označeni konto [F4]"_s},
                           {u"del"_s, u"&Obriši označeni konto [F8]"_s},
                           {},
                           {u"print"_s, u"&Ispiši kontni plan [F5]"_s},
                           {},
                           {u"akk"_s, u"&Prikaži karticu konta [F7]"_s},
                           {},
                           {u"import_rrifkppodxls"_s,
                            u"&Učitaj RRIF-ov kontni plan za poduzetnike"_s}},
                 .shiftF7Filter = true,
                 .redRowOnDelete = true,
                 .fullMainWindowHeight = true,
                 // Account numbers are looked up by their start.
                 .filterMode = common::GridFilterMode::BeginsWith,
                 .filterModeTexts = {u"Tekst sadrži..."_s, u"Tekst počima s..."_s}},
        .tableCodes = {u"TABLE102"_s, u"TABLE108"_s, u"TABLE163"_s, u"TABLE164"_s, u"TABLE202"_s},
        .busyCursor = true,
        .editor = [](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
            return std::make_unique<mp_e_fkon1>(parent);
        },
        .reset =
            [](core::SyLibClsDataBase &db) {
                // Year and setting are read when the refill runs, not when the member row is
                // built.
                return schema::ImportChartOfAccounts(
                    db, {workingYear(), core::app().settings.ScfgFinfkon16});
            },
    };
}

int mp_e_fkon0::Form_Init()
{
    // Static, so the member row outlives this call, yet assigned anew each time: the table, the
    // caption and the columns depend on the company open now.
    static masterdata::ListMember current;
    current = member();
    return masterdata::openRegisterList<mp_e_fkon0>(current);
}

mp_e_fkon0::mp_e_fkon0(core::Recordset &list, const masterdata::ListMember &member, QWidget *parent)
    : RegisterList(list, member, parent)
    , m_rules(std::make_unique<ChartRows>())
{
    // The grid gets a plain pointer while m_rules keeps ownership; the destructor takes the
    // pointer back.
    grid()->setDisplayRules(m_rules.get());
    showAnalyticsKinds();
    QPushButton *card = addSideButton(u"cmdb_sta_akk"_s, u"&Kartica konta [F7]"_s);
    connect(card, &QPushButton::clicked, this, &mp_e_fkon0::showAccountCard);
    QPushButton *published =
        addSideButton(u"cmdb_sta_import_rrifkppodxls"_s,
                      u"&Učitaj RRIF-ov kontni plan za poduzetnike iz EXCEL datoteke"_s);
    published->resize(published->width(), published->height() * 3);
    connect(published, &QPushButton::clicked, this, &mp_e_fkon0::importPublishedChart);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setRange(0, 100);
    m_progress->hide();
    // Bound without a modifier, because the member row turns on the Shift+F7 filter.
    setKeys(
        {{Qt::Key_F7, Qt::NoModifier, common::KeyPhase::Release, [this] { showAccountCard(); }}});
    // Reset, removal and insertion are the three changes that alter the row count. The list was
    // handed in ready, so its loading reached none of these connections and the count is set once
    // by hand after them.
    connect(&list, &core::Recordset::rowsReset, this, &mp_e_fkon0::updateCount);
    connect(&list, &core::Recordset::rowRemoved, this, &mp_e_fkon0::updateCount);
    connect(&list, &core::Recordset::rowInserted, this, &mp_e_fkon0::updateCount);
    updateCount();
}

mp_e_fkon0::~mp_e_fkon0()
{
    // Members are destroyed before the base class, so m_rules would be gone while the base's grid
    // still pointed to it.
    grid()->setDisplayRules(nullptr);
}

void mp_e_fkon0::showAnalyticsKinds()
{
    // Read now that the register has made sure of its tables: a new company makes the kinds'
    // table, with its kinds, only as the register opens.
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without a database the column keeps the single entry from chartColumns, which blanks the
    // "0".
    if (!db)
        return;
    for (int i = 0; i < grid()->columnCount(); ++i)
        if (grid()->column(i).dataField.compare(u"FKON_ANA"_s, Qt::CaseInsensitive) == 0) {
            common::DataGridColumn column = grid()->column(i);
            // The entries are set afresh before the kinds are appended, so a repeated call does
            // not list them twice.
            column.valueItems = {{u"0"_s, QString()}};
            column.valueItems += pickers::analyticsKindTexts(*db);
            grid()->setColumn(i, column);
        }
}

void mp_e_fkon0::updateCount()
{
    grid()->setCaption(u"Rec: "_s + QString::number(list().recordCount()));
}

void mp_e_fkon0::resizeEvent(QResizeEvent *event)
{
    // The base goes first, because the bar takes its place and width from the grid.
    RegisterList::resizeEvent(event);
    // A resize can arrive before the constructor has made the bar.
    if (m_progress)
        m_progress->setGeometry(grid()->x(), grid()->y() + grid()->height() + 2, grid()->width(),
                                core::scaledTwips(this, 200));
}

// Returns true to stop the deletion. It also stops when the database cannot be opened or the
// turnover cannot be read: an account is given free only after a look-up that found no turnover in
// the working year's table.
bool mp_e_fkon0::deleteRefused()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return true;
    const core::Result<bool> used = accountHasTurnover(
        *db, core::perYearTableName(u"FPGP"_s, workingYear().toInt()), list().text(u"FKON_SIF"_s));
    if (!used) {
        report(used.failure(), u"Stavka_Del"_s);
        return true;
    }
    // Only the case of real turnover gets this message; a failed look-up has already been reported
    // above.
    if (used.value())
        core::app().MessageService->MsgBox(
            u"Brisanje konta nije dozvoljeno!\r\nKonto postoji u prometu!"_s, 48,
            core::programTitle());
    return used.value();
}

void mp_e_fkon0::computeBalances()
{
    if (core::app().MessageService->MsgBox(u"Prikaži kolone financijskog stanja konta?"_s, 68,
                                           core::programTitle()) != core::ResultYes)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Reset before it is shown, or a second run would start with the full bar of the first.
    m_progress->setValue(0);
    m_progress->show();
    // Lets the bar be painted before the long computation blocks the window. User input is held
    // back, so no click can start another action in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The one computation the picker's refresh runs too: all six columns in one transaction.
    const core::Result<std::unique_ptr<core::Recordset>> computed = pickers::refreshChartOfAccounts(
        *db, currentChartTableName(), core::perYearTableName(u"FPGP"_s, workingYear().toInt()),
        [this](int percent) { m_progress->setValue(percent); });
    // The list is read again and the cursor and bar are put back before the result is tested, so
    // success and failure both leave the window usable. Each override cursor set needs exactly one
    // restore.
    list().requery();
    list().moveFirst();
    QApplication::restoreOverrideCursor();
    m_progress->hide();
    // On failure the amount columns keep the visibility they had, and a first run leaves them
    // hidden.
    if (!computed) {
        report(computed.failure(), u"Stanje"_s);
        return;
    }
    QList<common::DataGridColumn> columns = grid()->columns();
    for (common::DataGridColumn &column : columns)
        if (AmountFields.contains(column.dataField))
            column.visible = true;
    grid()->setColumns(columns);
    grid()->refresh();
}

void mp_e_fkon0::showAccountCard()
{
    // With no rows there is no current account whose number could be passed on.
    if (list().recordCount() == 0)
        return;
    // The card is called by its registered name, so this window needs no include of it; the name
    // must match the registration.
    core::EntryRegistry::instance().call(
        {u"gk_p_akk.Form_Init"_s, {1, list().text(u"FKON_SIF"_s), QString()}});
}

void mp_e_fkon0::importPublishedChart()
{
    // The list is read again whatever the import did, a cancelled one included, and the selection
    // goes to the first row.
    sy_dbimport_rrifkppodxls::Form_Init(list(), this);
    list().requery();
    list().moveFirst();
    grid()->refresh();
}

void mp_e_fkon0::changeCode()
{
    // The dialog works on this very list, so a redraw is enough and no new read follows.
    mp_e_fkon92::Form_Init(list(), this);
    grid()->refresh();
}

void mp_e_fkon0::print()
{
    mp_i_fkon::Form_Init(this);
}

void mp_e_fkon0::copyRecord()
{
    // Shift+F9 does nothing in this list; the copy is the pop-up's.
}

void mp_e_fkon0::addCopy()
{
    // The editor lives until the end of this method; the list is redrawn while it still exists.
    auto editor = createEditor();
    // A copy of nothing is a new account.
    if (list().recordCount() == 0)
        editor->Stavka_Add(list());
    else
        editor->Stavka_Copy(list());
    grid()->refresh();
}

void mp_e_fkon0::popupItem(const QString &key)
{
    if (key == u"addcopy"_s)
        addCopy();
    else if (key == u"akk"_s)
        showAccountCard();
    else if (key == u"import_rrifkppodxls"_s)
        importPublishedChart();
}

void mp_e_fkon0::toolbarItem(const QString &key)
{
    // The key that member() inserts after the print button; other keys are ignored here.
    if (key == u"tbgraph"_s)
        computeBalances();
}

} // namespace zorvu::ledger
