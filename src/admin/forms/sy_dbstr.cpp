/*
 * Lists the program's tables in a grid and lets an administrator count, export, import, print and
 * mark them, or check and change their structure. Form_Init() obtains the catalogue according to
 * the call mode, and the window owns it while the grid only points to it. The commands work on
 * that catalogue or on clones of it, then refresh the grid. RunStructureCheck() is the long one:
 * it needs the database to itself, locks the commands, processes events so that it can be stopped,
 * and reopens the company before unlocking. m_running, m_stopRequested and m_versionAllowed carry
 * the state between the run, the buttons and closing.
 */
#include "sy_dbstr.h"

#include "maintenancewindow.h"
#include "sy_dbstr_print.h"

#include <admin/engine/companyalone.h>
#include <admin/engine/databaserestore.h>
#include <admin/engine/structurecheck.h>

#include <schema/engine/tablecatalogue.h>

#include <pickers/forms/sy_brsif.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/formlayout.h>
#include <common/forms/gridfilter.h>
#include <common/forms/sy_dbexport.h>
#include <common/forms/sy_dbimport.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Name = u"sy_dbstr"_s;

const QString QuestionText =
    u"Ova operacija provjerava i mijenja strukturu tabela u bazi podaktaka.\r\n"
    u"Prije izvođenja ove operacije obvezno napravite arhivu baze podataka (backup)!\r\n"
    u"Nastavak?\r\n"_s;
const QString WorkDatabaseFailedText = u"Ekskluzivno otvaranje baze nije uspjelo!"_s;

// The ten commands a run disables.
const QStringList RunLockedCommands = {
    u"cmdb_change_structure"_s,
    u"cmdb_zatvori"_s,
    u"cmdb_select"_s,
    u"cmdb_unselect"_s,
    u"cmdb_export"_s,
    u"cmdb_import"_s,
    u"cmdb_filter"_s,
    u"cmdb_recno"_s,
    u"cmdb_print"_s,
    u"cmdb_pomoc"_s,
};

// The sizes of the buttons and the contents of the options page come from here alone. The command
// column, the tab panel and the controls under the grid get their final places from layOut(), so
// moving one of those means changing both. The grid is not listed; the constructor creates it.
const common::FormLayout &structureLayout()
{
    using K = common::LayoutKind;
    // The same warning stands under both options, since either one can change or remove data.
    const QString note1 =
        u"- obvezno prije provjere tabela s uključenom ovom opcijom napraviti kopiju baze podataka"_s;
    // clang-format off
    static const common::FormLayout layout{11600, 8400, {
        {.kind = K::TabPanel, .name = u"tab_dbstr"_s, .left = 120, .top = 120, .width = 9540, .height = 8160},
        {.kind = K::TabPage, .name = u"tab_opcenito"_s, .caption = u"&Općenito"_s, .parent = u"tab_dbstr"_s},
        {.kind = K::TabPage, .name = u"tab_opcije"_s, .caption = u"&Opcije"_s, .parent = u"tab_dbstr"_s},
        {.kind = K::Label, .name = u"label_baza_naziv"_s, .left = 120, .top = 120, .width = 9200, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::ProgressBar, .name = u"pbar_prstr"_s, .left = 120, .top = 6300, .width = 7600, .height = 255, .parent = u"tab_opcenito"_s},
        {.kind = K::Button, .name = u"cmdb_prekid"_s, .caption = u"&Prekid"_s, .left = 7840, .top = 6240, .width = 1500, .height = 375, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"label_brojtabela"_s, .caption = u"#TAB:"_s, .left = 120, .top = 6720, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"label_brojslogova"_s, .caption = u"#REC:"_s, .left = 2640, .top = 6720, .width = 2400, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"label_oldver"_s, .left = 120, .top = 7080, .width = 4500, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"label_newver"_s, .left = 4740, .top = 7080, .width = 4500, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::CheckBox, .name = u"chkb_check_droptable"_s, .caption = u"Uključi brisanje tabela bez slogova (zapisa)?"_s, .left = 240, .top = 360, .width = 8800, .height = 315, .parent = u"tab_opcije"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"label_droptable_1"_s, .caption = u"- ova opcija uključuje brisanje tabela ako su prazne"_s, .left = 600, .top = 720, .width = 8600, .height = 285, .parent = u"tab_opcije"_s},
        {.kind = K::Label, .name = u"label_droptable_2"_s, .caption = note1, .left = 600, .top = 1020, .width = 8600, .height = 285, .parent = u"tab_opcije"_s},
        {.kind = K::CheckBox, .name = u"chkb_check_value"_s, .caption = u"Uključi provjeru sadržaja polja u tabelama?"_s, .left = 240, .top = 1560, .width = 8800, .height = 315, .parent = u"tab_opcije"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"label_value_1"_s, .caption = u"- ova opcija uključuje kreiranje novih tabela i kopiranje podataka iz starih tabela"_s, .left = 600, .top = 1920, .width = 8600, .height = 285, .parent = u"tab_opcije"_s},
        {.kind = K::Label, .name = u"label_value_2"_s, .caption = note1, .left = 600, .top = 2220, .width = 8600, .height = 285, .parent = u"tab_opcije"_s},
        {.kind = K::Button, .name = u"cmdb_change_structure"_s, .caption = u"&Provjera tabela"_s, .left = 9780, .top = 480, .width = 1700, .height = 450, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_recno"_s, .caption = u"&Broj slogova"_s, .left = 9780, .top = 1020, .width = 1700, .height = 450, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_select"_s, .caption = u"&Označi sve"_s, .left = 9780, .top = 1560, .width = 1700, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_unselect"_s, .caption = u"&Odznači sve"_s, .left = 9780, .top = 2100, .width = 1700, .height = 450, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_export"_s, .caption = u"&Export ->"_s, .left = 9780, .top = 2640, .width = 1700, .height = 450, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_import"_s, .caption = u"&Import <-"_s, .left = 9780, .top = 3180, .width = 1700, .height = 450, .listOrder = 6},
        {.kind = K::Button, .name = u"cmdb_filter"_s, .caption = u"&Filter"_s, .left = 9780, .top = 3720, .width = 1700, .height = 450, .listOrder = 7},
        {.kind = K::Button, .name = u"cmdb_print"_s, .caption = u"&Ispis popisa tabela"_s, .left = 9780, .top = 4260, .width = 1700, .height = 450, .listOrder = 8},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 9780, .top = 6780, .width = 1700, .height = 450, .listOrder = 9},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 9780, .top = 7320, .width = 1700, .height = 450, .listOrder = 10},
    }};
    // clang-format on
    return layout;
}

QList<common::DataGridColumn> catalogueColumns()
{
    const struct
    {
        const char16_t *field;
        const char16_t *caption;
        int width;
    } columns[] = {
        {u"TMP_SELTAB", u"Izbor", 600},         {u"TMP_SIFTAB", u"Šifra tabele", 1200},
        {u"TMP_NAZTAB", u"Naziv tabela", 1300}, {u"TMP_OPITAB", u"Opis tabele", 2300},
        {u"TMP_DBATAB", u"Naziv baze", 900},    {u"TMP_RNOTAB", u"Br.slogova", 1000},
        {u"TMP_CHKTAB", u"Provjera", 800},      {u"TMP_STRTAB", u"Prom.str.", 800},
        {u"TMP_NAPTAB", u"Nap.", 600},
    };
    QList<common::DataGridColumn> list;
    for (const auto &c : columns) {
        common::DataGridColumn column;
        column.dataField = QString::fromUtf16(c.field);
        column.caption = QString::fromUtf16(c.caption);
        column.width = c.width;
        // The check box and the number format are tied to the field name and not to the position,
        // as is the editing rule in MarkOnlyRules.
        column.checkBox = column.dataField == u"TMP_SELTAB"_s;
        if (column.dataField == u"TMP_RNOTAB"_s)
            column.numberFormat = u"#####0"_s;
        list << column;
    }
    return list;
}

// Only the mark may be changed in the grid while the filter row is hidden.
class MarkOnlyRules : public common::DataGridDisplayRules
{
public:
    bool mayEditColumn(const common::DataGrid &grid, int column) const override
    {
        return grid.filterBar() || grid.column(column).dataField == u"TMP_SELTAB"_s;
    }
};

const MarkOnlyRules &markOnlyRules()
{
    // The grid is given the address of this object, so it has to outlive every window; being
    // static, one instance serves them all.
    static const MarkOnlyRules rules;
    return rules;
}

int say(const QString &text, int style)
{
    return core::app().MessageService->MsgBox(text, style, core::programTitle());
}

} // namespace

// Takes ownership of the catalogue. It may be null, and then the window still opens, but the
// commands that need rows return at once.
sy_dbstr::sy_dbstr(int callMode, std::unique_ptr<core::Recordset> catalogue, QWidget *parent)
    : common::WorkForm({.name = Name,
                        .caption = u"Baza podataka"_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 11600,
                        .heightTwips = 8400,
                        .growToMainWindow = true},
                       parent)
    , m_callMode(callMode)
    , m_catalogue(std::move(catalogue))
{
    buildLayout(structureLayout());
    auto *page = control<QWidget>(u"tab_opcenito"_s);
    m_grid = new common::DataGrid(page);
    m_grid->setObjectName(u"TDBGrid1"_s);
    m_grid->setColumns(catalogueColumns());
    // The grid receives a bare pointer, which is why the destructor has to remove the grid before
    // m_catalogue is released.
    m_grid->setRecordset(m_catalogue.get());
    m_grid->setAllowUpdate(true);
    m_grid->setDisplayRules(&markOnlyRules());
    m_grid->setRowHeight(core::app().options.OptTdbgridRowheight);
    connect(m_grid, &common::DataGrid::headClick, this, &sy_dbstr::sortByColumn);
    // The column and text of the signal are ignored, because the filter is built again from the
    // whole filter row on each change.
    connect(m_grid, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        if (m_catalogue)
            common::sy_util::ApplyGridFilter(*m_grid, *m_catalogue, 3);
    });

    const struct
    {
        const char16_t *name;
        void (sy_dbstr::*run)();
    } commands[] = {
        {u"cmdb_change_structure", &sy_dbstr::RunStructureCheck},
        {u"cmdb_recno", &sy_dbstr::CountRows},
        {u"cmdb_export", &sy_dbstr::ExportTable},
        {u"cmdb_import", &sy_dbstr::ImportTable},
        {u"cmdb_filter", &sy_dbstr::ToggleFilter},
        {u"cmdb_print", &sy_dbstr::PrintList},
    };
    for (const auto &c : commands)
        connect(control<QPushButton>(QString::fromUtf16(c.name)), &QPushButton::clicked, this,
                c.run);
    connect(control<QPushButton>(u"cmdb_select"_s), &QPushButton::clicked, this,
            [this] { SelectAll(true); });
    connect(control<QPushButton>(u"cmdb_unselect"_s), &QPushButton::clicked, this,
            [this] { SelectAll(false); });
    // The button only raises a flag. The run reads it in its progress callback, so it stops at the
    // next report and not at the moment of the click.
    connect(control<QPushButton>(u"cmdb_prekid"_s), &QPushButton::clicked, this,
            [this] { m_stopRequested = true; });
    // There is no OK button, only one that closes, and that goes through onCancel().
    wireOkCancel(nullptr, control<QPushButton>(u"cmdb_zatvori"_s));
    // In a dialog, Enter presses an auto-default button; without this, Enter typed in the grid or
    // its filter row could start a command.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // ToggleFilter() reads the state of the filter row from this property, so it has to start out
    // matching the hidden row.
    control<QPushButton>(u"cmdb_filter"_s)->setProperty("Tag", u"filter_off"_s);
    control<QPushButton>(u"cmdb_filter"_s)->setToolTip(u"Uključi/isključi filtriranje podataka"_s);
    control<QPushButton>(u"cmdb_print"_s)->setEnabled(true);

    auto *progress = control<QProgressBar>(u"pbar_prstr"_s);
    // The idle range is 0 to 1 and not 0 to 0, which Qt would draw as a moving busy bar.
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setEnabled(false);
    control<QPushButton>(u"cmdb_prekid"_s)->setEnabled(false);
    control<QLabel>(u"label_brojslogova"_s)->setText(u"#REC:"_s);
    control<QLabel>(u"label_brojslogova"_s)->setEnabled(false);
    control<QLabel>(u"label_brojtabela"_s)->setEnabled(false);

    core::AppServices &app = core::app();
    if (app.CompanyDatabase) {
        control<QLabel>(u"label_baza_naziv"_s)->setText(databaseSourceText(*app.CompanyDatabase));
        control<QLabel>(u"label_brojtabela"_s)
            ->setText(u"#TAB:"_s + QString::number(countDatabaseTables(*app.CompanyDatabase)));
    }
    // The answer is kept in a member because setCommandsEnabled() needs it again after a run, when
    // it turns the other commands back on.
    m_versionAllowed = structureCheckAllowed(core::versionText(), app.settings.DcfgVer);
    control<QPushButton>(u"cmdb_change_structure"_s)->setEnabled(m_versionAllowed);
    showVersions();
    layOut();
}

sy_dbstr::~sy_dbstr()
{
    // The grid goes before the catalogue it shows.
    delete m_grid;
    // layOut() returns early on a null grid, so a late layout pass cannot touch the deleted one.
    // Deleting it also took it off its parent's list of children, so it is not deleted twice.
    m_grid = nullptr;
}

// Mode 1 builds a new catalogue from the company database, and modes 2 and 3 take the one the
// caller hands over. Any other combination, such as mode 2 with a null catalogue, leaves the rows
// null and opens the window without a list.
void sy_dbstr::Form_Init(int callMode, core::Recordset *catalogue)
{
    if (!common::sy_util::CheckAdminRight())
        return;
    common::runFormEntry(Name, u"Form_Init"_s, [&] {
        core::AppServices &app = core::app();
        std::unique_ptr<core::Recordset> rows;
        if (callMode == 1 && app.CompanyDatabase) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            rows = schema::BuildTableCatalogue(
                2, *app.CompanyDatabase,
                core::FkonSettings{app.CurrentCompany->CompanyGod, app.settings.ScfgFinfkon16});
            QApplication::restoreOverrideCursor();
        } else if ((callMode == 2 || callMode == 3) && catalogue) {
            // A clone gives the window a cursor, sort and filter of its own, so the caller's
            // position is not moved, and it can be owned here while the caller keeps the original.
            rows = catalogue->clone();
        }
        if (rows && rows->recordCount() > 0)
            rows->moveFirst();
        sy_dbstr form(callMode, std::move(rows), masterdata::callingWindow());
        // The window lives on this stack frame and runs modally, so it and its catalogue are gone
        // when the call returns.
        form.exec();
    });
}

void sy_dbstr::showVersions()
{
    control<QLabel>(u"label_oldver"_s)
        ->setText(u"Verzija baze podataka: "_s + core::app().settings.DcfgVer);
    control<QLabel>(u"label_newver"_s)->setText(u"Verzija programa: "_s + core::versionText());
}

// The window is activated again each time a message over it closes, so only the first activation
// counts.
void sy_dbstr::onActivate()
{
    if (m_activated)
        return;
    // Set before the work below: RunStructureCheck() may show messages, and closing one activates
    // the window again, which would otherwise start a second check from inside the first.
    m_activated = true;
    m_grid->reBind();
    // Mode 3 is the unattended call: the check runs without the question and the window closes by
    // itself, whatever the outcome. Messages about failures are still shown.
    if (m_callMode == 3) {
        RunStructureCheck();
        reject();
    }
}

// This can be reached in the middle of a run, because the progress callback processes user input.
// The run still uses the window's controls and catalogue at that point.
void sy_dbstr::onCancel()
{
    // The window stays while a run is busy.
    if (m_running)
        return;
    reject();
}

void sy_dbstr::layOutFrames()
{
    layOut();
}

// Places everything from the current size, in twips scaled to pixels. The max(1, ...) calls keep
// sizes positive when the window is smaller than the fixed margins.
void sy_dbstr::layOut()
{
    if (!m_grid)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    auto *tabs = control<QTabWidget>(u"tab_dbstr"_s);
    // 1700 is the width of a button and 240 a margin of 120 on each side. At the design width of
    // 11600 the tab panel gets 11600 - 1940 - 120 = 9540, and the buttons start at 11600 - 1940 +
    // 120 = 9780, the values in the layout table.
    const int buttonsWidth = px(1700 + 240);
    tabs->setGeometry(px(120), px(120), std::max(1, width() - buttonsWidth - px(120)),
                      std::max(1, height() - px(240)));
    // The eight commands are stacked 540 apart in the order of the list, from 480 down to 480 + 7
    // * 540 = 4260. The close and help buttons are measured from the bottom edge instead.
    int top = px(480);
    for (const QString &name : QStringList{u"cmdb_change_structure"_s, u"cmdb_recno"_s,
                                           u"cmdb_select"_s, u"cmdb_unselect"_s, u"cmdb_export"_s,
                                           u"cmdb_import"_s, u"cmdb_filter"_s, u"cmdb_print"_s}) {
        control<QWidget>(name)->move(width() - buttonsWidth + px(120), top);
        top += px(540);
    }
    control<QWidget>(u"cmdb_zatvori"_s)
        ->move(width() - buttonsWidth + px(120), height() - px(1200));
    control<QWidget>(u"cmdb_pomoc"_s)->move(width() - buttonsWidth + px(120), height() - px(660));

    QWidget *page = control<QWidget>(u"tab_opcenito"_s);
    // Until the tab panel has laid out its page, the page may report no usable size; it is then
    // estimated from the panel, less an allowance for the frame and the tab row.
    const int pageWidth = std::max(1, page->width() > 1 ? page->width() : tabs->width() - px(120));
    const int pageHeight =
        std::max(1, page->height() > 1 ? page->height() : tabs->height() - px(400));
    // The 2000 kept free cover the 480 above the grid and the rows beneath it. With a page 7760
    // high the grid gets 5760, the progress bar starts at 480 + 5760 + 120 = 6360, the counters at
    // 6780 and the versions at 7140.
    const int gridHeight = std::max(1, pageHeight - px(2000));
    m_grid->setGeometry(px(120), px(480), std::max(1, pageWidth - px(240)), gridHeight);
    const int under = px(480) + gridHeight + px(120);
    control<QWidget>(u"pbar_prstr"_s)
        ->setGeometry(px(120), under, std::max(1, pageWidth - px(1980)), px(255));
    // The stop button is 375 high and the bar 255, so raising it by half the difference, 60,
    // centres the two on one line.
    control<QWidget>(u"cmdb_prekid"_s)->move(pageWidth - px(1620), under - px(60));
    control<QWidget>(u"label_brojtabela"_s)->move(px(120), under + px(420));
    control<QWidget>(u"label_brojslogova"_s)->move(px(2640), under + px(420));
    control<QWidget>(u"label_oldver"_s)->move(px(120), under + px(780));
    control<QWidget>(u"label_newver"_s)->move(px(4740), under + px(780));
}

void sy_dbstr::setCommandsEnabled(bool enabled)
{
    for (const QString &name : RunLockedCommands)
        control<QWidget>(name)->setEnabled(enabled);
    // The loop has just enabled the structure check together with the rest, so the version rule
    // has to be applied after it; in the other order a refused version would be unlocked.
    if (enabled)
        control<QWidget>(u"cmdb_change_structure"_s)->setEnabled(m_versionAllowed);
}

void sy_dbstr::SelectAll(bool marked)
{
    if (!m_catalogue)
        return;
    // Working on a clone leaves the grid's current row and filter alone. Its filter is emptied, so
    // rows hidden by the filter row are marked or unmarked too.
    const std::unique_ptr<core::Recordset> all = m_catalogue->clone();
    all->setFilter(QString());
    for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext()) {
        // && binds tighter than ?:, so the result is 1 only when marking and the code is not
        // TABLE245. That row gets 0 either way, and a mark set on it by hand is removed even by
        // marking all.
        const int wanted = marked && all->text(u"TMP_SIFTAB"_s) != u"TABLE245"_s ? 1 : 0;
        // Rows that already have the wanted value are not written again.
        if (all->value(u"TMP_SELTAB"_s).toInt() != wanted) {
            (void)all->setValue(u"TMP_SELTAB"_s, wanted);
            (void)all->update();
        }
    }
    m_grid->refresh();
}

void sy_dbstr::sortByColumn(int column)
{
    if (!m_catalogue || column < 0 || column >= m_grid->columnCount())
        return;
    // Clicking the sorted column turns the order round, and another column starts ascending.
    // Clicking column 2, 2, 2 and then 4 gives ascending, descending, ascending, and ascending on
    // 4.
    const bool descending = m_sortColumn == column && !m_sortDescending;
    const QString field = m_grid->column(column).dataField;
    m_catalogue->setSort(field + (descending ? u" DESC"_s : u" ASC"_s));
    // All headings are gone through, not just the clicked one, so that the picture disappears from
    // the column sorted before. A column is changed by copying it, altering the copy and setting
    // it back.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        common::DataGridColumn shown = m_grid->column(c);
        shown.headingPicture =
            c == column ? pickers::sy_brsif::columnPicture(descending ? u"COLUP"_s : u"COLDOWN"_s)
                        : QIcon();
        m_grid->setColumn(c, shown);
    }
    m_sortColumn = column;
    m_sortDescending = descending;
    m_grid->refresh();
}

void sy_dbstr::ToggleFilter()
{
    if (!m_catalogue)
        return;
    auto *button = control<QPushButton>(u"cmdb_filter"_s);
    if (button->property("Tag").toString() == u"filter_off"_s) {
        button->setProperty("Tag", u"filter_on"_s);
        m_grid->setFilterBar(true);
        if (m_grid->isEnabled())
            m_grid->setFocus();
    } else {
        button->setProperty("Tag", u"filter_off"_s);
        m_grid->setFilterBar(false);
        // Hiding the row is not enough: without clearing the filter, the list would stay narrowed
        // with nothing on screen to show why.
        common::sy_util::ClearGridFilter(*m_grid, *m_catalogue);
    }
    m_grid->refresh();
}

void sy_dbstr::CountRows()
{
    if (!m_catalogue)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint64 total = 0;
    const std::unique_ptr<core::Recordset> shown = m_catalogue->clone();
    // Only the rows the grid currently shows are counted, so the total in #REC belongs to the
    // filtered list. The clone keeps the grid's current row where it is.
    shown->setFilter(m_catalogue->filter());
    for (bool more = shown->moveFirst(); more && !shown->isEOF(); more = shown->moveNext()) {
        const QString code = shown->text(u"TMP_SIFTAB"_s);
        // The database is looked up for each row by its code, as the tables of the catalogue need
        // not all lie in the same one.
        const std::optional<qint64> rows =
            countTableRows(catalogueRowDatabase(code), shown->text(u"TMP_NAZTAB"_s));
        // A table that cannot be counted keeps the number it had and adds nothing to the total:
        // counts of 10, none and 5 give 15.
        if (!rows)
            continue;
        (void)shown->setValue(u"TMP_RNOTAB"_s, double(*rows));
        (void)shown->update();
        total += *rows;
    }
    QApplication::restoreOverrideCursor();
    control<QLabel>(u"label_brojslogova"_s)->setEnabled(true);
    control<QLabel>(u"label_brojslogova"_s)->setText(u"#REC:"_s + QString::number(total));
    m_grid->refresh();
}

void sy_dbstr::ExportTable()
{
    if (!m_catalogue || m_catalogue->isEOF() || m_catalogue->isBOF())
        return;
    const QString table = m_catalogue->text(u"TMP_NAZTAB"_s);
    core::SyLibClsDataBase &db = catalogueRowDatabase(m_catalogue->text(u"TMP_SIFTAB"_s));
    // The name goes into the SQL text below, where it cannot be a parameter, so it is checked as a
    // table name first; || then skips the lookup for a name that fails.
    if (!core::isValidTableName(table) || !db.DatabaseTable_Exist2(db.Connection(), table)) {
        say(u"Tabela "_s + table + u" ne postoji u bazi podataka."_s, core::StyleExclamationOk);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    core::Recordset rows;
    const bool opened = rows.open(db, u"SELECT * FROM "_s + table);
    // Restored before the result is tested, so the message does not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!opened) {
        say(u"Tabela "_s + table + u" se ne može otvoriti."_s, core::StyleExclamationOk);
        return;
    }
    // The records live on this stack frame, so the export must be done with them by the time
    // Form_Init() returns.
    common::sy_dbexport::Form_Init(table, &rows);
}

void sy_dbstr::ImportTable()
{
    if (!m_catalogue || m_catalogue->isEOF() || m_catalogue->isBOF())
        return;
    const QString table = m_catalogue->text(u"TMP_NAZTAB"_s);
    core::SyLibClsDataBase &db = catalogueRowDatabase(m_catalogue->text(u"TMP_SIFTAB"_s));
    core::Recordset rows;
    // The optimistic lock opens the records for writing, which the import needs. An invalid name,
    // a missing table and a failed opening all end in the same message.
    if (!core::isValidTableName(table) || !db.DatabaseTable_Exist2(db.Connection(), table) ||
        !rows.open(db, u"SELECT * FROM "_s + table, {}, core::LockType::Optimistic)) {
        say(u"Tabela "_s + table + u" se ne može otvoriti."_s, core::StyleExclamationOk);
        return;
    }
    common::sy_util::ImportXmlRecords(table, rows);
    // The number is counted again in the database and not worked out from the import, so it holds
    // even if only some records went in. If the count fails, the old number stays.
    if (const std::optional<qint64> count = countTableRows(db, table)) {
        (void)m_catalogue->setValue(u"TMP_RNOTAB"_s, double(*count));
        (void)m_catalogue->update();
    }
    m_grid->refresh();
}

void sy_dbstr::PrintList()
{
    if (m_catalogue)
        sy_dbstr_print::Form_Init(*m_catalogue, this);
}

void sy_dbstr::RunStructureCheck()
{
    // The right and the version are tested here as well, since mode 3 comes from onActivate() and
    // not through the button that a refused version disables.
    if (!common::sy_util::CheckAdminRight() || !m_catalogue || !m_versionAllowed)
        return;
    if (m_callMode != 3 && say(QuestionText, 4 + 64) != core::ResultYes)
        return;
    core::AppServices &app = core::app();
    core::SyLibClsDataBase &company = *app.CompanyDatabase;
    // The tables change under the run: nobody else may have the database open as it starts.
    if (const core::Status alone = checkDatabaseAlone(company, u"RunStructureCheck"_s, Name);
        !alone) {
        report(alone, u"RunStructureCheck"_s);
        return;
    }
    // The commands are locked only after the last early return, so a refused start leaves the
    // window as it was. From here on, the code has to reach setCommandsEnabled(true) at the end.
    setCommandsEnabled(false);
    m_running = true;
    // Clears a stop left over from an earlier run, which would otherwise end this one at its first
    // report.
    m_stopRequested = false;
    auto *progress = control<QProgressBar>(u"pbar_prstr"_s);
    auto *stop = control<QPushButton>(u"cmdb_prekid"_s);
    progress->setEnabled(true);
    progress->setRange(0, 100);
    progress->setValue(0);
    stop->setEnabled(true);

    // The work database lies beside the company file; a server company keeps it in its folder.
    const QString folder =
        company.isServerEngine() ? app.CurrentCompany->CompanyPath : company.DatabasePath;
    // Both options are read once, as the run starts, so changing a check box during the run has no
    // effect on it. The callback's answer decides whether the run goes on: false asks it to stop.
    const StructureRunResult result = runStructureCheck(
        *m_catalogue, folder, QDate::currentDate(),
        {.dropEmptyTables = control<QCheckBox>(u"chkb_check_droptable"_s)->isChecked(),
         .checkValues = control<QCheckBox>(u"chkb_check_value"_s)->isChecked()},
        core::versionText(), [&](int percent) {
            progress->setValue(percent);
            m_grid->refresh();
            // User input is let through here on purpose, as the click on the stop button could not
            // arrive otherwise. That is also why the other commands are locked and m_running holds
            // the window open.
            QApplication::processEvents();
            return !m_stopRequested;
        });
    if (!result.workOpened)
        say(WorkDatabaseFailedText, core::StyleExclamationOk);
    // The run may have changed the database version in the settings, so the labels are read again.
    showVersions();
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setEnabled(false);
    stop->setEnabled(false);
    m_grid->refresh();

    // The connection is opened again, so that it holds nothing of the run.
    company.Connection_Close();
    if (!reopenCompany(company, u"RunStructureCheck"_s, Name))
        say(ReopenFailedText, core::StyleExclamationOk);
    // Cleared only after the company has been reopened: the messages above process events too, and
    // the window must not close while the connection is down.
    m_running = false;
    setCommandsEnabled(true);
    // An interrupted run or a table left unchanged keeps the database's version, so that the
    // next login still asks for the update: the user is told why.
    if (result.workOpened && !result.stamped) {
        // The summary goes from cause to consequence, and the line on the unchanged version is
        // always added, so the message is never empty.
        QStringList summary;
        // A full disk stopped the run at the table it could not make: said once, here.
        if (!result.diskFullAt.isEmpty())
            summary << schema::tableNotMadeText(result.diskFullAt);
        if (result.interrupted || !result.diskFullAt.isEmpty())
            summary << u"Provjera tabela je prekinuta."_s;
        // At most ten failures are listed, to keep the message on the screen: of 25, the first 10
        // appear, and of 3, all 3.
        if (!result.failures.isEmpty())
            summary << u"Struktura nekih tabela nije promijenjena:"_s << result.failures.mid(0, 10);
        summary << u"Verzija baze podataka nije promijenjena."_s;
        say(summary.join(u"\r\n"_s), core::StyleExclamationOk);
    }
}

} // namespace zorvu::admin
