/*
 * Edits one item of a code list, its code, name and background colour, within the kind given at
 * construction. The static entry points build an editor on the stack and hand the caller's list to
 * the base class method of the same name. The layout binds code and name to their fields, while
 * loadInputs and storeUnbound move the colour by hand.
 */
#include "mp_e_dsif1.h"

#include <partners/engine/codelistitem.h>

#include <common/engine/userrights.h>
#include <common/forms/formbuilder.h>

#include <core/engine/appservices.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The colour box has no field here, unlike the two text boxes, so DSIF_BCK is read and written in
// the overrides. Measures are twips, 1440 to the inch: the name box starts at 2500 and is 5400
// wide, ending at 7900, inside the form's 8200.
common::RecordEditorSpec itemEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"šifarnik"_s, .left = 0, .top = 0, .width = 8200, .height = 640},
        {.kind = K::Label, .name = u"lbl_dsif_sif"_s, .caption = u"Šifra: . . . . . . . . . . . . . . ."_s, .left = 240, .top = 1000, .width = 2200, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dsif_sif"_s, .left = 2500, .top = 960, .width = 1800, .height = 315, .field = u"DSIF_SIF"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_dsif_naz"_s, .caption = u"Naziv: . . . . . . . . . . . . . . ."_s, .left = 240, .top = 1480, .width = 2200, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dsif_naz"_s, .left = 2500, .top = 1440, .width = 5400, .height = 315, .field = u"DSIF_NAZ"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_dsif_bck"_s, .caption = u"Pozadinska boja: . . . . . . . . ."_s, .left = 240, .top = 1960, .width = 2200, .height = 285},
        {.kind = K::ComboBox, .name = u"icbox_dsif_bck"_s, .left = 2500, .top = 1920, .width = 2400, .height = 315},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 2660, .top = 3600, .width = 1370, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 4090, .top = 3600, .width = 1370, .height = 450},
    }};
    // clang-format on
    // The duplicate look-up is the item's own (within its kind), not the kit's by code alone.
    return {
        .name = u"mp_e_dsif1"_s,
        .widthTwips = 8200,
        .heightTwips = 4800,
        .layout = layout,
        .module = u"200100"_s,
        .keyField = u"DSIF_SIF"_s,
        .keyWidth = 10,
        .userField = u"DSIF_USR"_s,
    };
}

QPixmap swatch(qint64 colour)
{
    QPixmap picture(16, 12);
    picture.fill(common::colorFromBgr(int(colour)));
    return picture;
}

} // namespace

mp_e_dsif1::mp_e_dsif1(const QString &kind, QWidget *parent)
    : RecordEditor(itemEditorSpec(), parent)
    , m_kind(kind)
{
    m_colour = control<QComboBox>(u"icbox_dsif_bck"_s);
    // An entry's index equals its place in ItemColours, and its number is kept as item data for
    // storeUnbound. Sorting the entries or adding one in front would shift the colours that
    // clearInputs and loadInputs select by index.
    for (const ItemColour &c : ItemColours()) {
        const QString name = QString::fromUtf16(c.name);
        m_colour->addItem(QIcon(swatch(c.number)), name, c.number);
    }
    // PageDown saves, as Shift+F2 does.
    setKeys({{Qt::Key_PageDown, Qt::NoModifier, common::KeyPhase::Press, [this] { ok(); }}});
}

int mp_e_dsif1::Stavka_Add(core::Recordset &list, const QString &kind, QWidget *parent)
{
    mp_e_dsif1 editor(kind, parent);
    // The base must be named, since the static method hides its method of the same name.
    return editor.RecordEditor::Stavka_Add(list);
}

int mp_e_dsif1::Stavka_Edit(core::Recordset &list, const QString &kind, QWidget *parent)
{
    if (list.recordCount() == 0)
        return QDialog::Rejected;
    mp_e_dsif1 editor(kind, parent);
    return editor.RecordEditor::Stavka_Edit(list);
}

void mp_e_dsif1::clearInputs()
{
    RecordEditor::clearInputs();
    m_colour->setCurrentIndex(int(ItemColours().size()) - 1);
}

void mp_e_dsif1::loadInputs(const core::Recordset &list)
{
    RecordEditor::loadInputs(list);
    m_colour->setCurrentIndex(ItemColourIndex(list.text(u"DSIF_BCK"_s)));
}

core::Validation mp_e_dsif1::validate() const
{
    const CodeListItem item{m_kind, control<QLineEdit>(u"tdbt_dsif_sif"_s)->text(),
                            control<QLineEdit>(u"tdbt_dsif_naz"_s)->text()};
    // The clearing below goes by the exact wording of the message, so a change of that text must
    // be made in both places. Other problems leave the code as typed.
    core::Validation problem = ValidateCodeListItem(common::sy_util::OpenCompanyDatabase(), item,
                                                    mode() == common::EditorMode::Add);
    // A code taken in the kind is typed again from the start.
    if (problem && problem->message == u"Šifra postoji u evidenciji!"_s)
        control<QLineEdit>(u"tdbt_dsif_sif"_s)->clear();
    return problem;
}

core::Status mp_e_dsif1::storeUnbound(core::Recordset &list)
{
    const QVariant colour = m_colour->currentData();
    // Stops at the first field the list refuses and names it in the failure; fields set before it
    // are not undone here. DSIF_AKT is set to 0 on each call, whatever it held.
    for (const auto &[field, value] :
         {std::pair{u"DSIF_VRS"_s, QVariant(m_kind)}, std::pair{u"DSIF_BCK"_s, colour},
          std::pair{u"DSIF_AKT"_s, QVariant(0)}})
        if (!list.setValue(field, value))
            return core::Failure{u"Podatak se ne može spremiti."_s,
                                 field + u": "_s + list.lastError().description};
    return {};
}

void mp_e_dsif1::onOk()
{
    // The trimmed text goes back into the boxes before Pohrani runs, because validate reads the
    // boxes themselves: " 12 " becomes "12".
    for (const QString &name : {u"tdbt_dsif_sif"_s, u"tdbt_dsif_naz"_s}) {
        auto *input = control<QLineEdit>(name);
        input->setText(input->text().trimmed());
    }
    Pohrani();
}

} // namespace zorvu::partners
