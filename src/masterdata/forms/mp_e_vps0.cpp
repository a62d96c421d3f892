/*
 * Puts an owner filter under the delete button and re-opens the list's own recordset for the
 * chosen entry. The recordset object stays the same and only its rows change, so code holding a
 * reference to it works on the filtered rows. The entry's text is the whole input:
 * vehicleListQuery turns it into the statement and its parameters.
 */
#include "mp_e_vps0.h"

#include <masterdata/engine/vehicles.h>

#include <common/engine/userrights.h>
#include <common/forms/inputhelpers.h>
#include <common/forms/sy_ctrla.h>

#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

mp_e_vps0::mp_e_vps0(core::Recordset &list, const ListMember &member, QWidget *parent)
    : RegisterList(list, member, parent)
{
    m_ownerLabel = new QLabel(u"Partner (vlasnik vozila):"_s, this);
    m_ownerLabel->setObjectName(u"lbl_krit_par"_s);
    m_owners = new QComboBox(this);
    m_owners->setObjectName(u"cbox_krit_par"_s);
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        m_owners->addItems(vehicleOwnerFilterEntries(*db));
    else
        m_owners->addItem(QString::fromUtf16(AllOwners));
    m_owners->setCurrentIndex(0);
    listControls({m_owners});
    // textActivated comes only from a user's choice, so setting index 0 above does not re-read the
    // list.
    connect(m_owners, &QComboBox::textActivated, this, &mp_e_vps0::filterByOwner);
}

void mp_e_vps0::filterByOwner(const QString &entry)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const VehicleListQuery query = vehicleListQuery(entry);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = list().open(*db, query.statement, query.params, core::LockType::Optimistic,
                                    core::Fetch::AsNeeded);
    QApplication::restoreOverrideCursor();
    if (!opened)
        report(core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             list().lastError().description},
               u"cbox_krit_par_Click"_s);
    // Runs after a failure too, so the grid shows what the recordset then holds.
    grid()->refresh();
    grid()->view()->setFocus();
}

void mp_e_vps0::resizeEvent(QResizeEvent *event)
{
    RegisterList::resizeEvent(event);
    auto *del = findChild<QPushButton *>(u"cmdb_sta_del"_s);
    // The label is made before the combo box, so testing m_owners covers both.
    if (!del || !m_owners)
        return;
    const int gap = core::scaledTwips(this, 120);
    // Takes the room from the button's left edge to the form's right side, but is never narrower
    // than the button: with form width 1000, x 800, button width 150 and gap 8 it is max(150, 192)
    // = 192; at x 900 it is 150.
    const int width = std::max(del->width(), this->width() - del->x() - gap);
    m_ownerLabel->setGeometry(del->x(), del->y() + del->height() + gap, width,
                              core::scaledTwips(this, 285));
    m_owners->setGeometry(del->x(), m_ownerLabel->y() + m_ownerLabel->height(), width,
                          core::scaledTwips(this, 315));
    common::sy_util::StretchComboList(this, m_owners);
}

} // namespace zorvu::masterdata
