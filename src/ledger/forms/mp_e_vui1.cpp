/*
 * Edits the records of the DVUI table in a form described by data: the layout ties its inputs to
 * columns, and the spec names the table, the key and the message for a duplicate. Loading and
 * storing are left to RecordEditor; the code here adds the account picker, the checks of the three
 * texts and a trim of the code before the save. Adding works on a list opened by a statement of
 * its own, editing on the list of the caller.
 */
#include "mp_e_vui1.h"

#include "cashdeskregisters.h"

#include <ledger/engine/cashdesks.h>
#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// The layout is static, so it is built on the first call and reused, while the spec around it is
// made anew for each editor. The control names are looked up again as strings in the constructor,
// validate and onOk, so a rename here has to be made there too. The list order runs from the code
// (1) through description and account to the OK button (4).
common::RecordEditorSpec kindEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"vrste uplata/isplata"_s, .left = 0, .top = 0, .width = 11600, .height = 630},
        {.kind = K::Label, .name = u"lbl_dvui_sif"_s, .caption = u"Šifra uplate/isplate: . . . . . . . . . . "_s, .left = 240, .top = 840, .width = 3400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dvui_sif"_s, .left = 3760, .top = 800, .width = 900, .height = 315, .field = u"DVUI_SIF"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_dvui_akt"_s, .caption = u"&Neaktivna"_s, .left = 5000, .top = 800, .width = 1800, .height = 315, .field = u"DVUI_AKT"_s},
        {.kind = K::Label, .name = u"lbl_dvui_naz"_s, .caption = u"Opis uplate/isplate: . . . . . . . . . . "_s, .left = 240, .top = 1240, .width = 3400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dvui_naz"_s, .left = 3760, .top = 1200, .width = 6000, .height = 315, .field = u"DVUI_NAZ"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_dvui_kon"_s, .caption = u"Konto uplate/isplate: . . . . . . . . . . "_s, .left = 240, .top = 1640, .width = 3400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dvui_kon"_s, .left = 3760, .top = 1600, .width = 1500, .height = 315, .field = u"DVUI_KON"_s, .listOrder = 3},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4400, .top = 2600, .width = 1370, .height = 450, .listOrder = 4},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 2600, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_vui1"_s,
        .heightTwips = 3800,
        .layout = layout,
        .table = u"DVUI"_s,
        .keyField = u"DVUI_SIF"_s,
        .keyWidth = ReceiptPaymentKindWidth,
        .duplicateMessage = u"Šifra postoji u evidenciji!"_s,
        .userField = u"DVUI_USR"_s,
    };
}

// Serves the add path alone, since Stavka_BrSif_Edit is given a list that is already open.
const QString KindListStatement = u"SELECT * FROM DVUI ORDER BY DVUI_SIF"_s;

} // namespace

mp_e_vui1::mp_e_vui1(QWidget *parent)
    : RecordEditor(kindEditorSpec(), parent)
{
    // The account is checked by the save, not on leaving.
    attachAccountPicker(*this, control<QLineEdit>(u"tdbt_dvui_kon"_s));
}

int mp_e_vui1::Stavka_BrSif_Add(QWidget *parent)
{
    return masterdata::addOnOwnList<mp_e_vui1>(u"TABLE169"_s, KindListStatement, parent);
}

int mp_e_vui1::Stavka_BrSif_Edit(core::Recordset &list, QWidget *parent)
{
    masterdata::ensureMemberTables({u"TABLE169"_s});
    // The editor is a temporary that ends with this statement, so the dialog has to be finished by
    // the time Stavka_Edit returns.
    return mp_e_vui1(parent).Stavka_Edit(list);
}

core::Validation mp_e_vui1::validate() const
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without the database the checks cannot run, so the failure is reported as a problem of the
    // code field and the input does not pass as valid.
    if (!db)
        return core::FieldProblem{u"DVUI_SIF"_s, u"Otvaranje baze podataka nije uspjelo!"_s};
    return validateReceiptPaymentKind(*db, currentChartTableName(),
                                      control<QLineEdit>(u"tdbt_dvui_sif"_s)->text(),
                                      control<QLineEdit>(u"tdbt_dvui_naz"_s)->text(),
                                      control<QLineEdit>(u"tdbt_dvui_kon"_s)->text());
}

void mp_e_vui1::onOk()
{
    // Stored without the blanks around it, as every look-up pads it again.
    auto *code = control<QLineEdit>(u"tdbt_dvui_sif"_s);
    // The trimmed text goes back into the box before Pohrani, because validate reads the box and
    // not a copy. A typed " 7 " becomes "7", and it stays that way on screen even if the save is
    // then refused.
    code->setText(code->text().trimmed());
    Pohrani();
}

} // namespace zorvu::ledger
