/*
 * Edits the note of a drive in a small modal dialog. The static entry opens it on the recordset's
 * current row, the constructor loads that row's note into the single input, and the confirm button
 * hands the text to SaveDriveNote, closing the dialog only when the save is reported as good. The
 * recordset is borrowed by reference, so it must outlive the dialog.
 */
#include "locc_e_lv9.h"

#include "savekey.h"

#include <travel/engine/locco.h>

#include <common/forms/formlayout.h>

#include <core/engine/recordset.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const common::FormLayout &noteLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_locc_nap"_s, .caption = u"Napomena"_s, .left = 360, .top = 600, .width = 2000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_locc_nap"_s, .left = 2400, .top = 560, .width = 8800, .height = 315, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 8400, .top = 3300, .width = 1370, .height = 450, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 9830, .top = 3300, .width = 1370, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

locc_e_lv9::locc_e_lv9(core::Recordset &prsLOCC, QWidget *parent)
    : common::WorkForm({.name = u"locc_e_lv9"_s,
                        .caption = u"Napomena"_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 11600,
                        .heightTwips = 4560},
                       parent)
    , m_drives(prsLOCC)
{
    buildLayout(noteLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    auto *note = control<QLineEdit>(u"tdbt_locc_nap"_s);
    // The limit comes before the text, so QLineEdit cuts a longer stored note to 80 characters as
    // it loads.
    note->setMaxLength(80);
    note->setText(prsLOCC.text(u"LOCC_NAP"_s));
    setKeys({PageDownSaves(this)});
}

int locc_e_lv9::Isprava_Shift_Edit(core::Recordset &prsLOCC, QWidget *parent)
{
    // With no current row there is no note to load, so the caller gets the result of a cancel.
    if (prsLOCC.currentViewRow() < 0)
        return QDialog::Rejected;
    locc_e_lv9 dialog(prsLOCC, parent);
    return dialog.exec();
}

void locc_e_lv9::onOk()
{
    if (report(SaveDriveNote(m_drives, control<QLineEdit>(u"tdbt_locc_nap"_s)->text()),
               u"cmdStavkaUredu"_s))
        accept();
}

} // namespace zorvu::travel
