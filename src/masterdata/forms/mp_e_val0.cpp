/*
 * The side button and the popup entry share one download method. It re-reads the list's recordset,
 * redraws the grid and renews the caption, so both routes leave the form in the same state. The
 * caption is also set once on construction, before a download.
 */
#include "mp_e_val0.h"

#include "mp_e_val91.h"

#include <pickers/engine/pickerlayout.h>
#include <pickers/forms/rk_e_sfrm.h>

#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

mp_e_val0::mp_e_val0(core::Recordset &list, const ListMember &member, QWidget *parent)
    : RegisterList(list, member, parent)
{
    QPushButton *download = addSideButton(u"cmdb_sta_hnb"_s, u"&Preuzimanje tečajne liste HNB"_s);
    connect(download, &QPushButton::clicked, this, &mp_e_val0::downloadRates);
    // Shift+F12 opens the column layout editor.
    setKeys({{Qt::Key_F12, Qt::ShiftModifier, common::KeyPhase::Release,
              [this] { pickers::rk_e_sfrm::Form_Init(u"DVAL"_s, grid(), u"DVAL"_s, this); }}});
    showRateListDate();
}

void mp_e_val0::downloadRates()
{
    // The dialog's result is not used: the list is read again after a cancel or a failed download
    // too.
    mp_e_val91::Form_Init(1, &list(), this);
    if (!list().requery())
        report(core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             list().lastError().description},
               u"cmdb_sta_hnb_Click"_s);
    // An empty list has no first row to go to.
    if (list().recordCount() > 0)
        list().moveFirst();
    grid()->refresh();
    showRateListDate();
    grid()->view()->setFocus();
}

void mp_e_val0::popupItem(const QString &key)
{
    if (key == u"hnb"_s)
        downloadRates();
}

void mp_e_val0::showRateListDate()
{
    QString caption;
    bool dated = false;
    // A list without a date keeps the caption it has.
    if (pickers::rateListCaption(list(), &caption, &dated) && dated)
        grid()->setCaption(caption);
}

} // namespace zorvu::masterdata
