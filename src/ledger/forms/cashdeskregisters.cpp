/*
 * Describes the two code lists of the cash desk, the desks and the kinds of receipt and payment,
 * as data for the shared register frame, and registers the entry points by which other modules
 * open them. A member() function gives the query, columns, menu and editor factory; Form_Init
 * hands that description to the frame, which opens the list. Deletion of a kind is checked against
 * the slips of the working year.
 */
#include "cashdeskregisters.h"

#include "fb_e_fbl0.h"
#include "fb_e_fbl1.h"
#include "mp_e_fbl1.h"
#include "mp_e_vui1.h"

#include <ledger/engine/cashdesks.h>
#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/codeinput.h>

#include <pickers/forms/rk_e_sfrm.h>

#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

using masterdata::listColumn;

std::vector<common::RegisterPopupItem> cashDeskPopup()
{
    // The keys name the commands and the captions show their shortcuts; the empty item between
    // them has neither key nor caption.
    return {{u"add"_s, u"&Dodaj novi slog [F9]"_s},
            {u"edit"_s, u"&Ispravi označeni slog [F4]"_s},
            {u"del"_s, u"&Obriši označeni slog [F8]"_s},
            {},
            {u"print"_s, u"&Ispiši [F5]"_s}};
}

int cashDeskYear()
{
    const core::AppServices &app = core::app();
    // Without an open company the year is 0, and a year text that is not a number gives 0 as well.
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.toInt() : 0;
}

} // namespace

mp_e_fbl0::mp_e_fbl0(core::Recordset &list, const masterdata::ListMember &member, QWidget *parent)
    : RegisterList(list, member, parent)
{
    // The layout key is copied and captured by value, since the key handler runs long after the
    // constructor's reference to the description may have ended.
    const QString key = member.spec.layoutKey;
    setKeys({{Qt::Key_F12, Qt::ShiftModifier, common::KeyPhase::Release,
              [this, key] { pickers::rk_e_sfrm::Form_Init(key, grid(), key, this); }}});
}

masterdata::ListMember mp_e_fbl0::member()
{
    QList<common::DataGridColumn> columns{
        listColumn(u"Šifra"_s, u"DFBL_SIF"_s, 1000), listColumn(u"Naziv"_s, u"DFBL_NAZ"_s, 4000),
        listColumn(u"Valuta"_s, u"DFBL_VAL"_s, 1000), listColumn(u"Konto"_s, u"DFBL_KON"_s, 1400),
        listColumn(u"Status"_s, u"DFBL_AKT"_s, 800, common::GridAlignment::Center)};
    // This addresses the last column, so "Status" has to stay at the end of the list above. The
    // stored 1 is shown as N and 0 as an empty cell.
    columns.back().valueItems = {{u"1"_s, u"N"_s}, {u"0"_s, QString()}};
    return {
        .spec = {.name = u"mp_e_fbl0"_s,
                 .caption = u"Financijske blagajne"_s,
                 .statement = u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s,
                 .layoutKey = u"DFBL"_s,
                 .columns = columns,
                 .toolbar = {u"tbclose"_s, u"tbfilter"_s, u"tbprint"_s, u"tbhelp"_s},
                 .popup = cashDeskPopup(),
                 .shiftF7Filter = true,
                 .plainF7Filter = true,
                 .redRowOnDelete = true},
        .tableCodes = {u"TABLE102"_s, u"TABLE163"_s, u"TABLE108"_s, u"TABLE114"_s},
        .busyCursor = true,
        .editor = [](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
            // A new editor is made on each call, and the caller owns it through the unique_ptr.
            return std::make_unique<mp_e_fbl1>(parent);
        },
    };
}

int mp_e_fbl0::Form_Init()
{
    // The description is static, so the reference handed to the frame stays valid after this
    // function returns. It is filled again on each call, which picks up captions and settings as
    // they are at that moment.
    static masterdata::ListMember current;
    current = member();
    return masterdata::openRegisterList<mp_e_fbl0>(current);
}

masterdata::ListMember mp_e_vui0::member()
{
    const QString slips = core::perYearTableName(u"PFBL"_s, cashDeskYear());
    return {
        .spec = {.name = u"mp_e_vui0"_s,
                 .caption = u"Vrste uplata/isplata"_s,
                 .statement = u"SELECT * FROM DVUI ORDER BY DVUI_SIF"_s,
                 .table = u"DVUI"_s,
                 .importKey = u"DVUI_SIF"_s,
                 .layoutKey = u"DVUI"_s,
                 .columns = {listColumn(u"Šifra"_s, u"DVUI_SIF"_s, 1000),
                             listColumn(u"Opis"_s, u"DVUI_NAZ"_s, 5000),
                             listColumn(u"Konto"_s, u"DVUI_KON"_s, 1400)},
                 .popup = cashDeskPopup(),
                 .shiftF7Filter = true,
                 .plainF7Filter = true,
                 .redRowOnDelete = true},
        .tableCodes = {u"TABLE102"_s, u"TABLE221"_s, u"TABLE169"_s},
        .busyCursor = true,
        .editor = [](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
            return std::make_unique<mp_e_vui1>(parent);
        },
    };
}

int mp_e_vui0::Form_Init()
{
    // A static of its own, separate from the desk list's, so that opening one list does not
    // overwrite the description of the other.
    static masterdata::ListMember current;
    current = member();
    return masterdata::openRegisterList<mp_e_vui0>(current);
}

// Returns true when the deletion must not go on. The answer is true as well when the check itself
// cannot be made, so a kind is given up for deletion only after a successful look-up has found no
// use of it.
bool mp_e_vui0::deleteRefused()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return true;
    // Only the slip table of the current company's year is searched: with the year 2024 a slip of
    // 2023 does not hold the kind back.
    const core::Result<bool> used = receiptPaymentKindInUse(
        *db, core::perYearTableName(u"PFBL"_s, cashDeskYear()), list().text(u"DVUI_SIF"_s));
    // This tests whether the look-up worked, not its answer; the answer is read with value()
    // below.
    if (!used) {
        report(used.failure(), u"Stavka_Del"_s);
        return true;
    }
    if (used.value())
        core::app().MessageService->MsgBox(
            u"Brisanje nije dozvoljeno!\r\nŠifra postoji u prometu!"_s, 48, core::programTitle());
    return used.value();
}

void attachAccountPicker(common::WorkForm &form, QLineEdit *input, bool enterWhenEmpty)
{
    // The first function opens the picker; the second is asked when Enter is pressed and says
    // whether Enter should open it too. With enterWhenEmpty false it answers no even for an empty
    // input.
    masterdata::attachCodeInput(
        form, input,
        [input] {
            // The statement is put together at each opening, so the picker follows the chart table
            // that is current then and not the one at the time of attaching.
            masterdata::pickCode(input, u"FKON"_s,
                                 u"SELECT * FROM "_s + currentChartTableName() +
                                     u" ORDER BY FKON_SIF"_s,
                                 u"FKON_SIF"_s);
        },
        [input, enterWhenEmpty] { return enterWhenEmpty && input->text().isEmpty(); });
}

// The entry names are plain text that callers must match exactly, so renaming one here breaks its
// callers without a compile error.
void registerCashDeskEntries(core::EntryRegistry &entries)
{
    entries.registerEntry(u"fb_e_fbl0.Form_Init"_s,
                          [](const QVariantList &) { fb_e_fbl0::Form_Init(); });
    registerSlipEditorEntries();
    entries.registerEntry(u"mp_e_fbl0.Form_Init"_s,
                          [](const QVariantList &) { mp_e_fbl0::Form_Init(); });
    entries.registerEntry(u"mp_e_vui0.Form_Init"_s,
                          [](const QVariantList &) { mp_e_vui0::Form_Init(); });
    // The add call-backs ignore their arguments and take the calling window as the parent of the
    // editor.
    entries.registerEntry(u"mp_e_fbl1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        mp_e_fbl1::Stavka_BrSif_Add(masterdata::callingWindow());
    });
    entries.registerEntry(u"mp_e_vui1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        mp_e_vui1::Stavka_BrSif_Add(masterdata::callingWindow());
    });
    entries.registerEntry(u"mp_e_vui1.Stavka_BrSif_Edit"_s, [](const QVariantList &arguments) {
        // The first argument has to hold a Recordset pointer. A missing argument or one of another
        // type gives null, and the call then does nothing.
        core::Recordset *list =
            arguments.isEmpty() ? nullptr : qvariant_cast<core::Recordset *>(arguments.at(0));
        if (list)
            mp_e_vui1::Stavka_BrSif_Edit(*list, masterdata::callingWindow());
    });
}

} // namespace zorvu::ledger
