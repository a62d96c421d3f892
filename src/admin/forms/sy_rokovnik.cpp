/*
 * Shows one week of a planner as a grid, with a row for each hour and a column for each day, and
 * lets the user edit, page through and print it. Form_Init reads the planner settings and derives
 * the table name before the form is built. FillWeek loads a week into m_week, whose work set feeds
 * the grid, and the display rules colour the cells from the same object. EditCell passes a cell
 * through the event dialog and then saves it, removes it or just shows it. When another user's
 * change gets in the way, the week is loaded again.
 */
#include "sy_rokovnik.h"

#include "plannercolors.h"
#include "sy_rokovnik_dog.h"
#include "sy_rokovnik_print.h"

#include <masterdata/forms/registerlist.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/controllook.h>
#include <common/forms/datagrid.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Module = u"sy_rokovnik"_s;
// The settings editor is reached by this name through the entry registry, so the planner needs no
// header of it.
const QString SettingsEntry = u"rk_e_set.Form_Init"_s;
// A twip is 1/1440 inch, so the hour column is half an inch wide.
constexpr int HourColumnTwips = 720;

// clang-format off
const common::FormLayout &plannerLayout()
{
    using K = common::LayoutKind;
    // Built on the first call and reused by later ones.
    static const common::FormLayout layout{11600, 8200, {
        {.kind = K::Button, .name = u"CmdbRokovnikLeft"_s, .caption = u"<"_s, .left = 120, .top = 120, .width = 450, .height = 360, .listOrder = 1},
        {.kind = K::Button, .name = u"CmdbRokovnikRight"_s, .caption = u">"_s, .left = 600, .top = 120, .width = 450, .height = 360, .listOrder = 2},
        {.kind = K::Label, .name = u"LabelRokovnikWeek"_s, .left = 1200, .top = 160, .width = 5000, .height = 285},
        {.kind = K::Button, .name = u"CmdbRokovnikPrint"_s, .caption = u"Ispiši"_s, .left = 7400, .top = 120, .width = 1300, .height = 360, .listOrder = 3},
        {.kind = K::Button, .name = u"CmdbRokovnikPostavke"_s, .caption = u"Postavke"_s, .left = 8800, .top = 120, .width = 1300, .height = 360, .listOrder = 4},
        {.kind = K::Button, .name = u"CmdbRokovnikZatvori"_s, .caption = u"Zatvori"_s, .left = 10200, .top = 120, .width = 1300, .height = 360, .listOrder = 5},
        {.kind = K::TextBox, .name = u"TdbtRokovnikCellTekst"_s, .left = 0, .top = 0, .width = 100, .height = 100},
        {.kind = K::TextBox, .name = u"TdbnRokovnikCellBckColor"_s, .left = 0, .top = 0, .width = 100, .height = 100},
        {.kind = K::TextBox, .name = u"TdbtRokovnikCellAkcija"_s, .left = 0, .top = 0, .width = 100, .height = 100},
    }};
    return layout;
}
// clang-format on

// The week's cells: a day's colour where it has one, today's column in light blue, each under
// its text; the hour of the clock in red, any other text in white where its cell is dark.
class PlannerCellRules : public common::DataGridDisplayRules
{
public:
    // Keeps a reference, not a copy, so the colours follow each newly filled week. The week must
    // outlive the rules.
    explicit PlannerCellRules(const PlannerWeek &week)
        : m_week(week)
    {}

    QColor cellBackColor(const common::DataGrid &, int viewRow, int column) const override
    {
        // Column 0 holds the hours and gets no colour of its own; the days start at column 1.
        if (column < 1 || column > PlannerDays)
            return {};
        const int stored = m_week.cellColor(column, viewRow);
        // White counts as no colour, so a white cell in today's column is still shown light blue.
        if (stored != PlannerWhite)
            return plannerColor(stored);
        // Column 1 is Monday, so column 3 stands for Monday plus two days, which is Wednesday.
        if (m_week.monday().addDays(column - 1) == QDate::currentDate())
            return QColor(153, 203, 242);
        return {};
    }

    QColor cellTextColor(const common::DataGrid &grid, int viewRow, int column) const override
    {
        // The row number is the hour itself. This test comes first, so the current hour is red
        // even on a dark cell and in the hour column.
        if (viewRow == QTime::currentTime().hour())
            return QColor(255, 0, 0);
        const QColor back = cellBackColor(grid, viewRow, column);
        const QColor white(Qt::white);
        // White is chosen only where it stands out more than black. A cell without a colour has an
        // invalid background and keeps the default text.
        if (back.isValid() &&
            common::contrastRatio(back, white) > common::contrastRatio(back, QColor(Qt::black)))
            return white;
        return {};
    }

private:
    const PlannerWeek &m_week;
};

// Conflicts are told apart by their message text, the lock message by its beginning only. If one
// of these messages is reworded, the conflict is treated as an ordinary failure and EditCell no
// longer reloads the week.
bool conflictText(const QString &text)
{
    return text == core::RowChangedText || text == core::RowDeletedText ||
           text.startsWith(u"Zapis je zaključan"_s);
}

} // namespace

sy_rokovnik::sy_rokovnik(const PlannerSettings &settings, const QString &table, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Rokovnik("_s + table + u')',
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200,
                .growToMainWindow = true},
               parent)
    , m_settings(settings)
    , m_table(table)
    , m_rules(new PlannerCellRules(m_week))
{
    buildLayout(plannerLayout());
    m_weekLine = control<QLabel>(u"LabelRokovnikWeek"_s);
    m_cellText = control<QLineEdit>(u"TdbtRokovnikCellTekst"_s);
    m_cellColor = control<QLineEdit>(u"TdbnRokovnikCellBckColor"_s);
    m_cellAction = control<QLineEdit>(u"TdbtRokovnikCellAkcija"_s);
    // These boxes are never seen; EditCell keeps the edited cell's text, colour and action in
    // them.
    for (QLineEdit *hidden : {m_cellText, m_cellColor, m_cellAction})
        hidden->hide();
    m_grid = new common::DataGrid(this);
    m_grid->setObjectName(u"TDBGridRokovnik"_s);
    m_grid->setDisplayRules(m_rules);
    m_grid->setWrapText(true);
    // The current row light, so that the hour of the clock and the cells' colours still read.
    m_grid->setHighlightRowColor(QColor(211, 228, 240));
    QFont gridFont = m_grid->font();
    gridFont.setPointSizeF(12);
    m_grid->setFont(gridFont);
    m_grid->view()->verticalHeader()->hide();
    connect(m_grid, &common::DataGrid::dblClick, this, &sy_rokovnik::EditCell);
    connect(control<QPushButton>(u"CmdbRokovnikLeft"_s), &QPushButton::clicked, this,
            &sy_rokovnik::PreviousWeek);
    connect(control<QPushButton>(u"CmdbRokovnikRight"_s), &QPushButton::clicked, this,
            &sy_rokovnik::NextWeek);
    connect(control<QPushButton>(u"CmdbRokovnikPrint"_s), &QPushButton::clicked, this,
            &sy_rokovnik::Print);
    auto *settingsButton = control<QPushButton>(u"CmdbRokovnikPostavke"_s);
    // The button works only in a program where the settings editor has been registered.
    settingsButton->setEnabled(core::EntryRegistry::instance().contains(SettingsEntry));
    connect(settingsButton, &QPushButton::clicked, this, &sy_rokovnik::Postavke);
    connect(control<QPushButton>(u"CmdbRokovnikZatvori"_s), &QPushButton::clicked, this,
            &common::WorkForm::cancel);
    // Must come last, since it fills the grid and the week line created above.
    FillWeek(QDate::currentDate());
}

sy_rokovnik::~sy_rokovnik()
{
    // The form owns the rules and the grid only uses them. In the destructor's body m_week, to
    // which they refer, still exists.
    delete m_rules;
}

void sy_rokovnik::Form_Init()
{
    core::AppServices &app = core::app();
    // Without a named company the planner does not open and no message is shown.
    if (!app.CurrentCompany || app.CurrentCompany->CompanyNaz.isEmpty())
        return;
    PlannerSettings settings;
    QString table;
    common::FormGate gate{.module = Module, .checkAccess = false};
    // Fills settings and table as a side effect, so the gate has to run it before the form is
    // constructed from the two.
    gate.ensureTables = [&] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        // The first table is made sure of before the settings are read, and the settings decide
        // the name of the second.
        if (!db || !schema::TableByCode(*db, u"TABLE127"_s, QString()))
            return false;
        settings = readPlannerSettings(*db);
        table = plannerTableName(core::app().user.SessionUserLogin, settings.shared == 1);
        return schema::TableByCode(*db, u"TABLE011"_s, table);
    };
    common::openModalForm<sy_rokovnik>(gate, settings, table, nullptr);
}

// The result tells the caller whether the week on screen may stay. It is false only for a conflict
// with another user; other failures are reported and give true, so no reload follows.
bool sy_rokovnik::showOutcome(const core::Status &status, const QString &procedure)
{
    if (status)
        return true;
    if (conflictText(status.failure().userText)) {
        core::app().MessageService->MsgBox(status.failure().userText, 48, core::programTitle());
        return false;
    }
    common::reportFailure(status.failure(), procedure, Module);
    return true;
}

void sy_rokovnik::FillWeek(const QDate &date)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::Status filled = m_week.fill(*db, m_table, date);
    if (!filled) {
        showOutcome(filled, u"FillWeek"_s);
        return;
    }
    // Remembered only after a successful fill, so a failed one leaves the date, the grid and the
    // week line in step with each other.
    m_shownDate = date;
    bindGrid();
    m_weekLine->setText(plannerWeekLine(date));
}

void sy_rokovnik::bindGrid()
{
    const QStringList headings = plannerDayHeadings(m_week.monday());
    QList<common::DataGridColumn> columns;
    columns.append(masterdata::listColumn(QString(), u"TMP_SAT"_s, HourColumnTwips));
    for (int day = 1; day <= PlannerDays; ++day) {
        // The width of 1400 is only a start value; layOutFrames replaces it with one worked out
        // from the grid's width.
        columns.append(masterdata::listColumn(headings.at(day - 1),
                                              u"TMP_DAY"_s + QString::number(day), 1400,
                                              common::GridAlignment::Left));
        columns.back().wrap = true;
    }
    m_grid->setColumns(columns);
    m_grid->setRecordset(m_week.workSet());
    m_grid->setRowHeight(m_settings.shownRowHeight());
    // Follows setColumns because the day widths are set only when all the columns are there.
    layOutFrames();
    scrollToHour();
}

// The hour before the clock's at the top, so the hours just gone stay in view.
void sy_rokovnik::scrollToHour()
{
    // At 14:20 the hour is 14: position 15, counted from 1, becomes the current row, and row 13 is
    // scrolled to the top.
    const int hour = QTime::currentTime().hour();
    // The grid keeps its current row in view: the clock's hour is the current row.
    if (m_week.workSet() && m_week.workSet()->currentViewRow() != hour)
        m_week.workSet()->setAbsolutePosition(hour + 1);
    // Runs after the current row is set, because the grid would otherwise scroll again to keep
    // that row in view. At midnight there is no earlier row, so nothing is scrolled.
    if (m_week.workSet() && hour > 0)
        m_grid->view()->scrollTo(m_grid->view()->model()->index(hour - 1, 0),
                                 QAbstractItemView::PositionAtTop);
}

void sy_rokovnik::onActivate()
{
    // Only the first activation sizes and scrolls the form; later ones leave the user's size and
    // position alone.
    if (m_scrolled)
        return;
    m_scrolled = true;
    // On a wide main window the planner takes its width, 2400 twips in from the left.
    const int mainWidth = core::app().MainWindowWidth;
    // With a main window of 20000 twips, 17600 is more than the form's 11600, so the form moves to
    // 2400 and becomes 17480 wide. That leaves 120 twips free on the right.
    if (core::twipsToPixels(mainWidth - 2400) > width()) {
        move(core::twipsToPixels(2400), y());
        resize(core::twipsToPixels(mainWidth - 2520), height());
    }
    layOutFrames();
    scrollToHour();
}

void sy_rokovnik::layOutFrames()
{
    // A call that comes before the grid is created has nothing to arrange.
    if (!m_grid)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    const int top = px(600);
    // The lower limit of 1 keeps the size positive when the form is smaller than its margins.
    m_grid->setGeometry(px(120), top, std::max(1, width() - px(240)),
                        std::max(1, height() - top - px(120)));
    if (m_grid->columnCount() != PlannerDays + 1)
        return;
    // Converts pixels back to twips with the form's own scale: a grid of 1000 pixels at 96 pixels
    // per inch gives 15000.
    const int gridTwips =
        int(m_grid->width() * 1440.0 / std::max(1, core::scaledTwips(this, 1440)));
    // Of 15000 twips, 13920 remain for the days after the hour column and 360 kept free. A day
    // never gets less than 300.
    const int dayTwips = std::max(300, (gridTwips - HourColumnTwips - 360) / PlannerDays);
    QList<common::DataGridColumn> columns = m_grid->columns();
    bool changed = columns[0].width != HourColumnTwips;
    columns[0].width = HourColumnTwips;
    for (int day = 1; day <= PlannerDays; ++day) {
        changed = changed || columns[day].width != dayTwips;
        columns[day].width = dayTwips;
    }
    // The columns are set again only when a width differs, so a repeated layout at the same size
    // leaves them alone.
    if (changed)
        m_grid->setColumns(columns);
}

void sy_rokovnik::EditCell()
{
    core::Recordset *workSet = m_week.workSet();
    const int day = m_grid->currentColumn();
    // The column number serves as the day, so a double click in the hour column does nothing.
    if (!workSet || day < 1 || day > PlannerDays)
        return;
    const int hour = workSet->currentViewRow();
    if (hour < 0 || hour >= PlannerHours)
        return;
    m_cellText->setText(m_week.cellText(day, hour));
    m_cellColor->setText(QString::number(m_week.cellColor(day, hour)));
    PlannerCellEdit cell{m_cellAction->text(), m_cellText->text(), m_cellColor->text().toInt()};
    // The dialog changes the cell in place, and the action it leaves decides what happens below.
    sy_rokovnik_dog::Rokovnik_Dogadjaj_Edit(cell, this);
    m_cellAction->setText(cell.action);
    m_cellText->setText(cell.text);
    m_cellColor->setText(QString::number(cell.color));

    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    bool current = true;
    if (cell.action == u"U") {
        current = showOutcome(
            m_week.save(*db, day, hour, cell.text, cell.color, core::app().user.SessionUserLogin),
            u"EditCell"_s);
    } else if (cell.action == u"D") {
        current = showOutcome(m_week.remove(*db, day, hour), u"EditCell"_s);
    } else {
        // With any action other than U or D nothing is written; the cell is only shown in the week
        // in memory.
        m_week.showCell(day, hour, cell.text, cell.color);
    }
    if (current) {
        m_grid->refresh();
        return;
    }
    // Another user wrote the cell meanwhile: the week as stored now, so that the next edit
    // starts from their entry instead of meeting the same refusal again.
    FillWeek(m_shownDate);
    // Reloading loses the place, so the edited cell is made current again. Positions count from 1:
    // hour 9 is position 10.
    if (m_week.workSet() && m_week.workSet()->setAbsolutePosition(hour + 1))
        m_grid->setCurrentColumn(day);
}

void sy_rokovnik::PreviousWeek()
{
    // Steps from the Monday of the week on screen, so the new date is again a Monday.
    FillWeek(m_week.monday().addDays(-7));
}

void sy_rokovnik::NextWeek()
{
    FillWeek(m_week.monday().addDays(7));
}

void sy_rokovnik::Print()
{
    // Hands over the work set already in memory, so the print form gets the week as the grid shows
    // it. Nothing opens when no week has been loaded.
    if (m_week.workSet())
        sy_rokovnik_print::Form_Init(m_week.monday(), *m_week.workSet(), this);
}

void sy_rokovnik::Postavke()
{
    core::EntryRegistry &entries = core::EntryRegistry::instance();
    // When the call does not succeed, the planner keeps its settings, table and week.
    if (!entries.call({SettingsEntry, {PlannerKind}}))
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    m_settings = readPlannerSettings(*db, m_settings);
    // The shared setting may have changed, and the table name depends on it, so the name is
    // derived again.
    m_table = plannerTableName(core::app().user.SessionUserLogin, m_settings.shared == 1);
    if (!schema::TableByCode(*db, u"TABLE011"_s, m_table))
        return;
    setWindowTitle(u"Rokovnik("_s + m_table + u')');
    // Returns to the current week, whichever week was shown before the settings were opened.
    FillWeek(QDate::currentDate());
}

} // namespace zorvu::admin
