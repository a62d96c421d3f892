/*
 * Prints travel costs per person in two stages: LoadData() copies the inputs into m_criteria and
 * gathers the work sets from the database, then the print methods write the title and body from
 * those two members. The print methods read no input themselves, so LoadData() has to come first.
 * The progress bar is visible only during the gathering.
 */
#include "pn_i_dneoso.h"

#include <common/forms/dateinput.h>

#include <QComboBox>
#include <QProgressBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

std::vector<common::LayoutControl> costRows()
{
    std::vector<common::LayoutControl> rows = criteriarows::personRange(825, 1);
    for (const auto &row :
         {criteriarows::period(1290, 3),
          criteriarows::choice(1755, u"Label_sort"_s, u"Sort osoba:"_s, u"cbox_krit_sort"_s,
                               u"Šifra djelatnika|Prezime djelatnika"_s, 6)})
        rows.insert(rows.end(), row.begin(), row.end());
    // The bar's top of 840 nearly matches the 825 given to the person rows, so it is kept hidden
    // outside the gathering.
    rows.push_back({.kind = common::LayoutKind::ProgressBar,
                    .name = u"ProgressBar1"_s,
                    .left = 240,
                    .top = 840,
                    .width = 6735,
                    .height = 255});
    return rows;
}

} // namespace

pn_i_dneoso::pn_i_dneoso(QWidget *parent)
    : TravelReportWindow(u"pn_i_dneoso"_s, u"Putni nalozi - ispis putnih naloga po osobaba"_s,
                         u"IZV100063"_s, parent)
{
    buildCriteria(costRows(), 3000);
    setUpPersonRange();
    setUpSortChoice();
    m_progress = control<QProgressBar>(u"ProgressBar1"_s);
    m_progress->hide();
}

pn_i_dneoso::~pn_i_dneoso() = default;

core::Status pn_i_dneoso::LoadData()
{
    // A number input without a usable value counts as 0.
    m_criteria.personFrom = wholeNumber(tdbn_krit_zap_od).value_or(0);
    m_criteria.personTo = wholeNumber(tdbn_krit_zap_do).value_or(0);
    m_criteria.dateFrom = tdbd_krit_raz_od->date();
    m_criteria.dateTo = tdbd_krit_raz_do->date();
    // Index 1 is the second entry of the sort choice, the surname; index 0 sorts by the employee's
    // code.
    m_criteria.bySurname = cbox_krit_sort->currentIndex() == 1;
    const core::Result<core::SyLibClsDataBase *> db = database();
    if (!db)
        return db.failure();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->show();
    // The gathering does not return to the event loop: paint the bar at once.
    m_progress->repaint();
    const auto progress = [this](int percent) {
        m_progress->setValue(percent);
        m_progress->repaint();
    };
    const core::Status filled = FillCostWorkSets(*db.value(), year(), m_criteria, m_sets, progress);
    m_progress->hide();
    // A failed gathering may leave the sets partly filled; emptying them keeps dataSelected() from
    // judging by such remains.
    if (!filled)
        m_sets = CostWorkSets();
    return filled;
}

void pn_i_dneoso::PrintPageBlock()
{
    PrintCostTitle(document(), m_criteria.dateFrom, m_criteria.dateTo);
}

core::Status pn_i_dneoso::PrintBody()
{
    return PrintCostBody(document(), m_sets, m_criteria.bySurname);
}

} // namespace zorvu::travel
