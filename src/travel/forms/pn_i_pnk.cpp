/*
 * Builds the criteria panel for the book of travel orders, selects the matching orders and prints
 * them through the base report window. Each of the three filters pairs a choice box with an input:
 * index 1 greys the input, index 0 opens it and lets its content into the criteria. LoadData takes
 * a snapshot of the panel in m_criteria and opens m_orders with it. PrintPageBlock and PrintBody
 * then work from those two members, so LoadData has to run before them.
 */
#include "pn_i_pnk.h"

#include <masterdata/forms/codeinput.h>

#include <report/forms/reportpreview.h>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using K = common::LayoutKind;

// Disabled inputs take the button face, enabled ones the window background.
void setUsable(QWidget *input, bool usable)
{
    // The colours come from the application palette, not from the input's own, which an earlier
    // call may already have changed; otherwise enabling an input again could leave it grey.
    input->setEnabled(usable);
    QPalette p = input->palette();
    p.setColor(QPalette::Base, usable ? QApplication::palette().color(QPalette::Base)
                                      : QApplication::palette().color(QPalette::Button));
    input->setPalette(p);
}

// The control names given here are the keys by which the constructor and criteriaOfPanel find the
// widgets, so a rename must be made in all three places. Rows are 465 twips apart: 825, 1290,
// 1755, 2220.
std::vector<common::LayoutControl> bookRows()
{
    std::vector<common::LayoutControl> rows = criteriarows::period(825, 1);
    for (const auto &row :
         {criteriarows::filter(1290, u"label_zap"_s, u"Za osobe:"_s, u"cbox_zap_tip"_s,
                               K::NumberInput, u"tdbn_krit_zap"_s),
          criteriarows::filter(1755, u"label_vps"_s, u"Za vrstu prijev.sredstva:"_s,
                               u"cbox_vps_tip"_s, K::TextBox, u"tdbt_krit_vps"_s),
          criteriarows::filter(2220, u"label_rel"_s, u"Za relaciju:"_s, u"cbox_rel_tip"_s,
                               K::TextBox, u"tdbt_krit_rel"_s)})
        rows.insert(rows.end(), row.begin(), row.end());
    return rows;
}

} // namespace

pn_i_pnk::pn_i_pnk(PeriodKind kind, QWidget *parent)
    : TravelReportWindow(u"pn_i_pnk"_s, u"Putni nalozi - ispis knjige putnih naloga"_s,
                         u"IZV100562"_s, parent)
    , m_kind(kind)
{
    buildCriteria(bookRows(), 3200);
    control<QLabel>(u"label_raz"_s)->setText(PeriodCaption(kind));

    struct Filter
    {
        QString combo, input, list, statement, key;
    };
    const Filter filters[] = {
        {u"cbox_zap_tip"_s, u"tdbn_krit_zap"_s, u"DZAP"_s, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
         u"DZAP_MB"_s},
        {u"cbox_vps_tip"_s, u"tdbt_krit_vps"_s, u"DVPS"_s,
         u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s, u"DVPS_SIF"_s},
        {u"cbox_rel_tip"_s, u"tdbt_krit_rel"_s, u"DREL"_s,
         u"SELECT * FROM DREL ORDER BY DREL_SIF"_s, u"DREL_SIF"_s},
    };
    for (const Filter &f : filters) {
        auto *combo = control<QComboBox>(f.combo);
        auto *input = control<QLineEdit>(f.input);
        masterdata::holdKeysOf(input, f.key);
        // "Sve" empties the input and greys it; "=" opens it.
        connect(combo, &QComboBox::currentIndexChanged, this, [input](int index) {
            if (index == 1) {
                if (auto *number = qobject_cast<common::NumberInput *>(input))
                    number->setValue(core::Decimal::fromInt(0));
                else
                    input->clear();
            }
            setUsable(input, index != 1);
        });
        // The lambda copies f because it runs when the picker is used, long after the local
        // filters array is gone.
        attachPicker(
            input, [input, f] { masterdata::pickCode(input, f.list, f.statement, f.key, false); });
        // currentIndexChanged fires only on a real change. Going to 0 and then to 1 makes sure the
        // handler above runs for index 1, whichever entry the box started on, so the form opens
        // with each filter off and its input grey.
        combo->setCurrentIndex(0);
        combo->setCurrentIndex(1);
    }
}

pn_i_pnk::~pn_i_pnk() = default;

BookCriteria pn_i_pnk::criteriaOfPanel() const
{
    BookCriteria c;
    c.kind = m_kind;
    c.dateFrom = tdbd_krit_raz_od->date();
    c.dateTo = tdbd_krit_raz_do->date();
    // A filter counts only at index 0; otherwise its field keeps the BookCriteria default. An
    // empty person number under "=" becomes 0.
    if (control<QComboBox>(u"cbox_zap_tip"_s)->currentIndex() == 0)
        c.person = wholeNumber(control<common::NumberInput>(u"tdbn_krit_zap"_s)).value_or(0);
    if (control<QComboBox>(u"cbox_vps_tip"_s)->currentIndex() == 0)
        c.vehicle = control<QLineEdit>(u"tdbt_krit_vps"_s)->text();
    if (control<QComboBox>(u"cbox_rel_tip"_s)->currentIndex() == 0)
        c.route = control<QLineEdit>(u"tdbt_krit_rel"_s)->text();
    return c;
}

core::Status pn_i_pnk::LoadData()
{
    // Stored before the database is asked for, so the page block prints the criteria of this
    // selection even if the panel is edited later.
    m_criteria = criteriaOfPanel();
    const core::Result<core::SyLibClsDataBase *> db = database();
    if (!db)
        return db.failure();
    return OpenBook(*db.value(), year(), m_criteria, m_orders);
}

void pn_i_pnk::PrintPageBlock()
{
    PrintBookPageBlock(document(), m_criteria);
}

core::Status pn_i_pnk::PrintBody()
{
    return PrintBookBody(document(), m_orders, m_kind);
}

} // namespace zorvu::travel
