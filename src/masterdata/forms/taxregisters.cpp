/*
 * Describes two registers, DVAL and ODTOPC, as data for the shared list form and makes their
 * editors reachable by name. Each member function builds a fresh row: the statement, the columns,
 * the popup commands, the tables to make sure of and a factory for the editor. openRegisterList
 * takes such a row and RegisterList works from it. registerTaxRegisterEntries is separate from
 * that path: it stores callbacks that open the editors, or the rate-list window, over whatever
 * window is in front at the time of the call.
 */
#include "taxregisters.h"

#include "mp_e_topc1.h"
#include "mp_e_val1.h"
#include "mp_e_val91.h"
#include "registerlist.h"

#include <masterdata/engine/municipalities.h>

#include <common/forms/datagrid.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

namespace Align = common::GridAlignment;

} // namespace

ListMember currencyMember()
{
    // Shared by the buying, middle and selling rate, which need six decimal places where the
    // percentages of the other list make do with two.
    const QString rate = u"###,###,##0.000000;;#;#"_s;
    return {
        .spec =
            {.name = u"mp_e_val0"_s,
             .caption = u"VALUTE"_s,
             .module = u"200100"_s,
             .statement = u"SELECT * FROM DVAL ORDER BY DVAL_OZN"_s,
             .table = u"DVAL"_s,
             .importKey = u"DVAL_SIF"_s,
             .layoutKey = u"DVAL"_s,
             .columns = {listColumn(u"Oznaka"_s, u"DVAL_OZN"_s, 900),
                         listColumn(u"Šifra"_s, u"DVAL_SIF"_s, 900),
                         listColumn(u"Naziv"_s, u"DVAL_NAZ"_s, 2400),
                         listColumn(u"Jedinica"_s, u"DVAL_JED"_s, 900, Align::Right),
                         listColumn(u"Kupovni tečaj"_s, u"DVAL_KTEC"_s, 1500, Align::Right, rate),
                         listColumn(u"Srednji tečaj"_s, u"DVAL_STEC"_s, 1500, Align::Right, rate),
                         listColumn(u"Prodajni tečaj"_s, u"DVAL_PTEC"_s, 1500, Align::Right, rate),
                         listColumn(u"Datum"_s, u"DVAL_DAT"_s, 1100)},
             .heightTwips = 8400,
             .popup = {{u"add"_s, u"&Dodaj novu valutu [F9]"_s},
                       {u"edit"_s, u"&Ispravi označenu valutu [F4]"_s},
                       {u"del"_s, u"&Obriši označenu valutu [F8]"_s},
                       {},
                       {u"print"_s, u"&Ispiši popis valuta [F5]"_s},
                       {},
                       {u"hnb"_s, u"&Preuzmi tečajnu listu HNB-a"_s}},
             .redRowOnDelete = true},
        .tableCodes = {u"TABLE108"_s},
        .editor = [](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
            // The returned pointer owns the editor although it also has a Qt parent; deleting it
            // through the pointer takes it off the parent's list of children, so it is not deleted
            // twice.
            return std::make_unique<mp_e_val1>(parent);
        },
    };
}

ListMember municipalityMember()
{
    // Read once while the row is built, so a list that is already open keeps the columns it
    // started with when the rules change.
    const MunicipalityRules rules = currentMunicipalityRules();
    const QString rate = u"###,###,##0.00"_s;
    QList<common::DataGridColumn> columns{
        listColumn(u"Šifra"_s, u"ODTOPC_SIF"_s, 700),
        listColumn(u"Naziv"_s, u"ODTOPC_NAZ"_s, 2600),
        listColumn(u"Drž.šifra"_s, u"ODTOPC_DRZSIF"_s, 900),
        listColumn(u"RS-m šifra"_s, u"ODTOPC_RSMSIF"_s, 1000),
        listColumn(u"JOPPD šifra"_s, u"ODTOPC_JOPPDSIF"_s, 1100),
        listColumn(u"Porez1(%)"_s, u"ODTOPC_PORST1"_s, 1000, Align::Right, rate),
        listColumn(u"Porez2(%)"_s, u"ODTOPC_PORST2"_s, 1000, Align::Right, rate),
        listColumn(u"Prirez(%)"_s, u"ODTOPC_PRZ"_s, 1000, Align::Right, rate),
        listColumn(u"Žiro-račun"_s, u"ODTOPC_ZRN"_s, 2200),
        listColumn(u"IBAN"_s, u"ODTOPC_IBAN"_s, 2600),
        listColumn(u"Napomena"_s, u"ODTOPC_NAP"_s, 2400),
        listColumn(u"Korisnik"_s, u"ODTOPC_USR"_s, 1200)};
    // The positions count from zero in the list above: 7 is "Prirez(%)" and 8 is "Žiro-račun". A
    // column added before them shifts both indexes. The columns are hidden rather than left out,
    // so the positions are the same under all rules.
    columns[7].visible = rules.surtaxRows;
    columns[8].visible = rules.accountShown;
    // ensureMemberTables passes the table codes on in the order given here, with TABLE301, the
    // code the printed list also asks for, at the end. The code change is held as a bare pointer,
    // so what municipalityCodeChange refers to has to outlive every copy of this row.
    return {
        .spec = {.name = u"mp_e_topc0"_s,
                 .caption = u"Općine"_s,
                 .statement = u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s,
                 .table = u"ODTOPC"_s,
                 .importKey = u"ODTOPC_SIF"_s,
                 .columns = columns,
                 .popup = {{u"add"_s, u"&Dodaj novi slog [F9]"_s},
                           {u"edit"_s, u"&Ispravi označeni slog [F4]"_s},
                           {u"del"_s, u"&Obriši označeni slog [F8]"_s},
                           {},
                           {u"print"_s, u"&Ispiši [F5]"_s}},
                 .shiftF7Filter = true,
                 .redRowOnDelete = true},
        .tableCodes = {u"TABLE321"_s, u"TABLE309"_s, u"TABLE306"_s, u"TABLE305"_s, u"TABLE301"_s},
        .busyCursor = true,
        .editor = [](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
            return std::make_unique<mp_e_topc1>(parent);
        },
        .codeChange = &municipalityCodeChange(),
    };
}

void registerTaxRegisterEntries(core::EntryRegistry &entries)
{
    entries.registerEntry(u"mp_e_val91.Form_Init"_s, [](const QVariantList &arguments) {
        // Both arguments are optional: without any the caller code is 1, and without a second one
        // the list is null.
        const int caller = arguments.isEmpty() ? 1 : arguments.at(0).toInt();
        // The cast also gives null when the argument holds some other type. The pointer is
        // borrowed, so the caller's list must stay alive during the call.
        core::Recordset *list =
            arguments.size() > 1 ? qvariant_cast<core::Recordset *>(arguments.at(1)) : nullptr;
        // callingWindow is asked inside the callback, when the entry is called, because the window
        // in front at registration would be the wrong parent.
        mp_e_val91::Form_Init(caller, list, callingWindow());
    });
    entries.registerEntry(u"mp_e_val1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        mp_e_val1::Stavka_BrSif_Add(callingWindow());
    });
    entries.registerEntry(u"mp_e_topc1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        mp_e_topc1::Stavka_BrSif_Add(callingWindow());
    });
}

} // namespace zorvu::masterdata
