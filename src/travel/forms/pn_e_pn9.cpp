/*
 * Edits the category, payment slip link and note of the current row of a list handed in by
 * reference. The constructor builds the inputs from a layout table, wires them and only then fills
 * them from the row, so the row must stay current while the dialog is open. Each change of the
 * category text looks its colour up again and repaints the swatch. The two pickers offer codes and
 * slips from the company database, and OK or Page Down passes the three texts to SaveOrderNote.
 */
#include "pn_e_pn9.h"

#include <travel/engine/orderregister.h>

#include <masterdata/forms/codeinput.h>

#include <pickers/forms/sy_brtra.h>

#include <common/engine/userrights.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/identifiers.h>

#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString Module = u"pn_e_pn9"_s;

// Positions and sizes are in twips, 1440 to the inch, so the width of 11600 is a little over eight
// inches. The table is a function-local static, built on the first call and shared by later
// dialogs.
const common::FormLayout &noteLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        11600,
        5800,
        {
            {.kind = K::Label, .name = u"lbl_pnal_color"_s, .caption = u"Kategorija:......................................"_s, .left = 240, .top = 360, .width = 3120, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_pnal_color"_s, .left = 3480, .top = 330, .width = 1560, .height = 315, .listOrder = 1},
            {.kind = K::Label, .name = u"shape_dsif_color"_s, .left = 5400, .top = 330, .width = 600, .height = 315},
            {.kind = K::Label, .name = u"lbl_pnal_bla"_s, .caption = u"Veza na uplatnicu/isplatnicu:......"_s, .left = 240, .top = 840, .width = 3120, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_pnal_bla"_s, .left = 3480, .top = 810, .width = 4800, .height = 315, .listOrder = 2},
            {.kind = K::Label, .name = u"lbl_pnal_nap"_s, .caption = u"Napomena (255):.............................."_s, .left = 240, .top = 1320, .width = 3120, .height = 255},
            {.kind = K::TextBox, .name = u"tdbt_pnal_nap"_s, .left = 3480, .top = 1290, .width = 7800, .height = 315, .listOrder = 3},
            {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 8520, .top = 4920, .width = 1260, .height = 420, .listOrder = 4},
            {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 9960, .top = 4920, .width = 1260, .height = 420},
        }};
    // clang-format on
    return layout;
}

} // namespace

pn_e_pn9::pn_e_pn9(core::Recordset &list, QWidget *parent)
    : common::WorkForm({.name = Module,
                        .caption = u"Napomena..."_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 11600,
                        .heightTwips = 5800},
                       parent)
    , m_list(list)
{
    buildLayout(noteLayout());
    // The swatch is a plain patch of colour, not a text.
    auto *placeholder = control<QWidget>(u"shape_dsif_color"_s);
    // The frame takes its place from the placeholder, so the layout table stays the one spot where
    // the swatch's position is set.
    m_swatch = new QFrame(this);
    m_swatch->setGeometry(placeholder->geometry());
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    // The placeholder is hidden, not deleted, so it must give up its name before the frame takes
    // it. Otherwise a lookup by name could meet the hidden label.
    placeholder->setObjectName(QString());
    placeholder->hide();
    m_swatch->setObjectName(u"shape_dsif_color"_s);

    auto *category = control<QLineEdit>(u"tdbt_pnal_color"_s);
    auto *slip = control<QLineEdit>(u"tdbt_pnal_bla"_s);
    auto *note = control<QLineEdit>(u"tdbt_pnal_nap"_s);
    // QLineEdit applies the limit to setText as well as to typing, so it also holds for the values
    // loaded below.
    slip->setMaxLength(80);
    note->setMaxLength(255);
    // textChanged, unlike textEdited, also fires when code sets the text, so the swatch does not
    // depend on typing.
    connect(category, &QLineEdit::textChanged, this, &pn_e_pn9::colourSwatch);
    masterdata::addDropDownButton(category, [this] { pickCategory(); });
    masterdata::addDropDownButton(slip, [this] { pickPaymentSlip(); });
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    setKeys({{Qt::Key_PageDown, Qt::NoModifier, common::KeyPhase::Release,
              [this] { cmdStavkaUredu(); }}});

    // A stored category of 0 means none and is shown as an empty input, while 7 is shown as "7".
    const qint64 colour = m_list.value(u"PNAL_COLOR"_s).toLongLong();
    category->setText(colour != 0 ? QString::number(colour) : QString());
    slip->setText(m_list.text(u"PNAL_BLA"_s));
    note->setText(m_list.text(u"PNAL_NAP"_s));
    // Setting an empty text on an empty input sends no textChanged, so a row without a category
    // needs this direct call to colour the swatch.
    colourSwatch();
}

void pn_e_pn9::Isprava_ShiftEdit(core::Recordset &list, QWidget *parent)
{
    // The form lives on the stack and exec blocks until it closes, so its reference to the list
    // cannot outlive this call.
    common::runFormEntry(Module, u"Isprava_ShiftEdit"_s, [&] {
        pn_e_pn9 form(list, parent);
        form.exec();
    });
}

void pn_e_pn9::onActivate()
{
    activateWindow();
}

QColor pn_e_pn9::swatchColor() const
{
    return m_swatch->palette().color(QPalette::Window);
}

// A closed database, a failed lookup and a colour of 0 all end the same way, with the swatch in
// the dialog's own window colour and no message.
void pn_e_pn9::colourSwatch()
{
    int colour = 0;
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        const auto found = CategoryColourOf(*db, control<QLineEdit>(u"tdbt_pnal_color"_s)->text());
        if (found)
            colour = found.value();
    }
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, colour != 0 ? common::colorFromBgr(colour)
                                                   : this->palette().color(QPalette::Window));
    m_swatch->setPalette(palette);
}

void pn_e_pn9::pickCategory()
{
    auto *category = control<QLineEdit>(u"tdbt_pnal_color"_s);
    if (category->isEnabled())
        category->setFocus();
    masterdata::pickCode(category, u"DSIFPNAL"_s,
                         u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PNAL' ORDER BY DSIF_VRS,DSIF_SIF"_s,
                         u"DSIF_SIF"_s);
}

void pn_e_pn9::pickPaymentSlip()
{
    auto *slip = control<QLineEdit>(u"tdbt_pnal_bla"_s);
    if (slip->isEnabled())
        slip->setFocus();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The table belongs to the working year, so slips of other years are not offered. An empty
    // table name or a closed database ends the pick silently.
    const QString table = core::perYearTableName(u"PFBL"_s, CurrentWorkingYear());
    if (!db || table.isEmpty())
        return;
    // The recordset is local and opened read only, and it has to stay open until the picker
    // returns.
    core::Recordset slips;
    if (!slips.open(*db,
                    u"SELECT * FROM "_s + table +
                        u" WHERE PFBL_X = 2 ORDER BY PFBL_FBL,PFBL_DAT,PFBL_X,PFBL_RBR"_s,
                    {}, core::LockType::ReadOnly, core::Fetch::AsNeeded)) {
        common::reportFailure(
            core::recordsetFailure(slips.lastError(), u"Otvaranje baze podataka nije uspjelo!"_s),
            u"pickPaymentSlip"_s, Module);
        return;
    }
    pickers::sy_brtra::LookUpTra(u"PFBLXXXX2"_s, slips, this,
                                 {{u"tdbt_pnal_bla"_s, u"PFBL_RBR"_s}});
}

void pn_e_pn9::cmdStavkaUredu()
{
    const OrderNote note{control<QLineEdit>(u"tdbt_pnal_color"_s)->text(),
                         control<QLineEdit>(u"tdbt_pnal_bla"_s)->text(),
                         control<QLineEdit>(u"tdbt_pnal_nap"_s)->text()};
    // A refused write is logged and shown; the dialog closes all the same and the register
    // shows what its list holds.
    common::reportIfFailed(SaveOrderNote(m_list, note), u"cmdStavkaUredu"_s, Module);
    accept();
}

} // namespace zorvu::travel
