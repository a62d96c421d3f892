/*
 * Collects a person range, a period and the form and sort of the printout, opens the matching
 * orders and prints them either in detail or in summary. LoadData copies the panel into m_criteria
 * and opens m_orders; the two print methods read only these members and m_kind stays as set at
 * construction, so LoadData must come before printing.
 */
#include "pn_i_pno.h"

#include <common/forms/dateinput.h>

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

std::vector<common::LayoutControl> personListRows()
{
    std::vector<common::LayoutControl> rows = criteriarows::personRange(825, 1);
    for (const auto &row :
         {criteriarows::period(1290, 3),
          criteriarows::choice(1755, u"label_ispis"_s, u"Oblik ispisa:"_s, u"cbox_krit_ispis"_s,
                               u"Analitički|Sintetički"_s, 6),
          criteriarows::choice(2220, u"Label_sort"_s, u"Sort osoba:"_s, u"cbox_krit_sort"_s,
                               u"Šifra djelatnika|Prezime djelatnika"_s, 7)})
        rows.insert(rows.end(), row.begin(), row.end());
    // This row is written out by hand, so it must name its parent frame itself. Its top continues
    // the 465-twip spacing: 2220 + 465 = 2685.
    rows.push_back({.kind = common::LayoutKind::CheckBox,
                    .name = u"chkb_krit_joppd"_s,
                    .caption = u"Ispis JOPPD oznaka?:"_s,
                    .left = 240,
                    .top = 2685,
                    .width = 3495,
                    .height = 315,
                    .parent = u"tabone_frame0"_s});
    return rows;
}

} // namespace

pn_i_pno::pn_i_pno(PeriodKind kind, QWidget *parent)
    : TravelReportWindow(u"pn_i_pno"_s, u"Putni nalozi - ispis putnih naloga po osobaba"_s,
                         u"IZV100063"_s, parent)
    , m_kind(kind)
{
    // The rows have to be built first, because the calls that follow work on the controls they
    // create.
    buildCriteria(personListRows(), 3600);
    setUpPersonRange();
    setUpSortChoice();
    control<QComboBox>(u"cbox_krit_ispis"_s)->setCurrentIndex(0);
    control<QCheckBox>(u"chkb_krit_joppd"_s)->setChecked(false);
}

pn_i_pno::~pn_i_pno() = default;

core::Status pn_i_pno::LoadData()
{
    m_criteria.kind = m_kind;
    m_criteria.dateFrom = tdbd_krit_raz_od->date();
    m_criteria.dateTo = tdbd_krit_raz_do->date();
    m_criteria.personFrom = wholeNumber(tdbn_krit_zap_od).value_or(0);
    m_criteria.personTo = wholeNumber(tdbn_krit_zap_do).value_or(0);
    // Choices are read by position, so index 1 is "Sintetički" here and "Prezime djelatnika" in
    // the sort box. Reordering the texts in personListRows would silently swap their meaning.
    m_criteria.summary = control<QComboBox>(u"cbox_krit_ispis"_s)->currentIndex() == 1;
    m_criteria.bySurname = cbox_krit_sort->currentIndex() == 1;
    m_criteria.joppd = control<QCheckBox>(u"chkb_krit_joppd"_s)->isChecked();
    const core::Result<core::SyLibClsDataBase *> db = database();
    if (!db)
        return db.failure();
    return OpenPersonOrders(*db.value(), year(), m_criteria, m_orders);
}

void pn_i_pno::PrintPageBlock()
{
    PrintPersonPageBlock(document(), m_criteria);
}

core::Status pn_i_pno::PrintBody()
{
    return PrintPersonBody(document(), m_orders, m_criteria);
}

} // namespace zorvu::travel
