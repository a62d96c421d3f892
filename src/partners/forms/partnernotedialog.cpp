/*
 * Lets the user add or correct one dated note of a partner. The static entries build the dialog
 * for a partner code and name and pass the caller's recordset to the base RecordEditor, which is
 * given its controls and field bindings as the data in noteSpec(). The overrides add what those
 * bindings cannot express: a date is required, a cleared form starts on today, and the key,
 * partner code and partner name are written from the constructor's arguments.
 */
#include "partnernotedialog.h"

#include <partners/engine/partnersubrows.h>

#include <common/forms/dateinput.h>

#include <QDate>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

common::RecordEditorSpec noteSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"bilješka"_s, .left = 0, .top = 0, .width = 11600, .height = 630},
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 760, .width = 11240, .height = 6200},
        {.kind = K::TabPage, .name = u"tab_biljeska"_s, .caption = u"&Bilješka"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_dbil_dat"_s, .caption = u"Datum kreiranja:"_s, .left = 120, .top = 240, .width = 2000, .height = 285, .parent = u"tab_biljeska"_s},
        {.kind = K::DateInput, .name = u"tdbd_dbil_dat"_s, .left = 2200, .top = 200, .width = 1500, .height = 315, .parent = u"tab_biljeska"_s, .field = u"DBIL_DAT"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_dbil_akt"_s, .caption = u"&Neaktivan"_s, .left = 4000, .top = 220, .width = 2000, .height = 285, .parent = u"tab_biljeska"_s, .field = u"DBIL_AKT"_s},
        {.kind = K::MemoInput, .name = u"tdbt_dbil_mtxt"_s, .left = 120, .top = 640, .width = 10900, .height = 5000, .parent = u"tab_biljeska"_s, .field = u"DBIL_MTXT"_s, .listOrder = 2},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 8500, .top = 7200, .width = 1370, .height = 450, .listOrder = 3},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 9930, .top = 7200, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_part93"_s,
        .widthTwips = 11600,
        .heightTwips = 8200,
        .layout = layout,
        .userField = u"DBIL_USR"_s,
        .addCaption = u"Dodavanje bilješke..."_s,
        .editCaption = u"Ispravak bilješke..."_s,
    };
}

} // namespace

mp_e_part93::mp_e_part93(const QString &partnerCode, const QString &partnerName, QWidget *parent)
    : RecordEditor(noteSpec(), parent)
    , m_partnerCode(partnerCode)
    , m_partnerName(partnerName)
{}

int mp_e_part93::Stavka_Add(core::Recordset &prsDBIL, const QString &pvar_par,
                            const QString &pvar_npar, QWidget *parent)
{
    // The dialog lives on the stack for the length of this call. The base method has to be named
    // in full, because this static function of the same name hides it.
    mp_e_part93 dialog(pvar_par, pvar_npar, parent);
    return dialog.RecordEditor::Stavka_Add(prsDBIL);
}

int mp_e_part93::Stavka_Edit(core::Recordset &prsDBIL, const QString &pvar_par,
                             const QString &pvar_npar, QWidget *parent)
{
    mp_e_part93 dialog(pvar_par, pvar_npar, parent);
    return dialog.RecordEditor::Stavka_Edit(prsDBIL);
}

core::Validation mp_e_part93::validate() const
{
    // An empty date only takes the user back to it.
    if (!control<common::DateInput>(u"tdbd_dbil_dat"_s)->date().isValid())
        return core::FieldProblem{u"DBIL_DAT"_s, QString()};
    return std::nullopt;
}

void mp_e_part93::clearInputs()
{
    // The base clears first; in the other order its clearing could wipe out today's date.
    RecordEditor::clearInputs();
    control<common::DateInput>(u"tdbd_dbil_dat"_s)->setDate(QDate::currentDate());
}

core::Status mp_e_part93::storeUnbound(core::Recordset &list)
{
    // The date becomes part of the note's key, so this relies on validate() having turned an empty
    // one away.
    const QDate date = control<common::DateInput>(u"tdbd_dbil_dat"_s)->date();
    const QList<std::pair<QString, QVariant>> values{
        {u"DBIL_SIF"_s, noteKey(m_partnerCode, date)},
        {u"DBIL_PAR"_s, m_partnerCode.left(40)},
        {u"DBIL_NPAR"_s, m_partnerName.left(80)},
    };
    // Stops at the first field the set refuses and names it in the failure. Fields set before it
    // are not put back here.
    for (const auto &[field, value] : values)
        if (!list.setValue(field, value))
            return core::Failure{u"Bilješka se ne može spremiti."_s,
                                 field + u": "_s + list.lastError().description};
    return {};
}

void mp_e_part93::onActivate()
{
    // Later activations leave the focus where the user put it; only the first one moves it to the
    // note's text.
    if (m_activated)
        return;
    m_activated = true;
    if (auto *text = control<QPlainTextEdit>(u"tdbt_dbil_mtxt"_s); text && text->isEnabled())
        focusControl(text);
}

} // namespace zorvu::partners
