/*
 * Defines the master-data registers and makes their lists and editors callable by name. Each
 * register has a function that builds its ListMember: statement, columns, menu, tables and editor.
 * memberRows pairs that function with the form class that shows the list. installMasterDataEntries
 * registers a Form_Init entry per row, and when one is called, listMember builds the member afresh
 * and the row's open function shows it. The editor entries registered after them serve callers
 * such as the code-list picker, which mostly pass the recordset to work on as the first argument.
 */
#include "masterdataentries.h"

#include "codechangeform.h"
#include "mp_e_drz1.h"
#include "mp_e_ptt1.h"
#include "mp_e_rel1.h"
#include "mp_e_txt1.h"
#include "mp_e_vps0.h"
#include "mp_e_vps1.h"
#include "mp_e_zap0.h"
#include "mp_e_topc0.h"
#include "mp_e_val0.h"
#include "mp_e_zap1.h"
#include "registerlist.h"
#include "taxregisters.h"

#include <masterdata/engine/codechange.h>

#include <schema/engine/initimports.h>
#include <schema/engine/travelseeds.h>

#include <common/forms/datagrid.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>

#include <QApplication>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

using common::DataGridColumn;
using common::RegisterPopupItem;
namespace Align = common::GridAlignment;

// Gives a factory that makes a new editor of the named class at each call. The caller owns the
// result, and the return type is spelled out so that the pointer converts to the base class.
template <typename Editor> auto editorOf()
{
    return [](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
        return std::make_unique<Editor>(parent);
    };
}

// The common menu of a register list; only the captions differ between registers, while the keys
// "add", "edit", "del" and "print" stay the same. The empty item keeps printing apart from the
// commands that change rows.
std::vector<RegisterPopupItem> popup(const QString &add, const QString &edit, const QString &del,
                                     const QString &print)
{
    return {{u"add"_s, add}, {u"edit"_s, edit}, {u"del"_s, del}, {}, {u"print"_s, print}};
}

// The default toolbar with "tbinit" put directly before "tbexport". It is used by the registers
// that also supply a reset function, countries and postal places.
QStringList toolbarWithInit()
{
    QStringList keys = common::defaultRegisterToolbar();
    keys.insert(keys.indexOf(u"tbexport"_s), u"tbinit"_s);
    return keys;
}

ListMember employees()
{
    std::vector<RegisterPopupItem> items =
        popup(u"&Dodaj novog zaposlenika [F9]"_s, u"&Ispravi [F4]"_s, u"&Obriši [F8]"_s,
              u"&Ispiši [F5]"_s);
    // The e-mail update is added after the common items, behind an empty item of its own.
    items.push_back({});
    items.push_back({u"azur_email_dje_zap"_s, u"&Ažuriranje e-mail adresa"_s});
    return {
        .spec = {.name = u"mp_e_zap0"_s,
                 .caption = u"Zaposlenici"_s,
                 .statement = u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                 .table = u"DZAP"_s,
                 .importKey = u"DZAP_MB"_s,
                 .columns = {listColumn(u"Šifra"_s, u"DZAP_MB"_s, 800, Align::Right),
                             listColumn(u"Prezime"_s, u"DZAP_PRE"_s, 1600),
                             listColumn(u"Ime"_s, u"DZAP_IME"_s, 1400),
                             listColumn(u"Prebivalište"_s, u"DZAP_MPR"_s, 1800),
                             listColumn(u"Zanimanje"_s, u"DZAP_ZAN"_s, 1600),
                             listColumn(u"Radno mjesto"_s, u"DZAP_RMJ"_s, 1600),
                             listColumn(u"E-mail"_s, u"DZAP_EMA"_s, 2000),
                             listColumn(u"OIB"_s, u"DZAP_OIB"_s, 1300),
                             listColumn(u"Općina preb."_s, u"DZAP_OPCPRE"_s, 1000),
                             listColumn(u"Općina rada"_s, u"DZAP_OPCRAD"_s, 1000)},
                 .popup = std::move(items),
                 .shiftF7Filter = true},
        .tableCodes = {u"TABLE301"_s, u"TABLE321"_s, u"TABLE110"_s},
        .busyCursor = true,
        .editor = editorOf<mp_e_zap1>(),
    };
}

ListMember routes()
{
    // A route is described either by one text or by its two end points, depending on the setting.
    // Without application services the single description is used.
    const bool description =
        !core::AppServices::exists() || core::app().settings.DcfgPnRelacija == 2;
    QList<DataGridColumn> columns{listColumn(u"Šifra"_s, u"DREL_SIF"_s, 2400),
                                  listColumn(u"Od"_s, u"DREL_OD"_s, 2400),
                                  listColumn(u"Do"_s, u"DREL_DO"_s, 2400),
                                  listColumn(u"Opis"_s, u"DREL_NAZ"_s, 4000),
                                  listColumn(u"Zemlja"_s, u"DREL_ZEM"_s, 800),
                                  listColumn(u"Udaljenost"_s, u"DREL_UDA"_s, 1200, Align::Right)};
    // The indexes follow the order of the list above: 1 is DREL_OD, 2 is DREL_DO and 3 is
    // DREL_NAZ. A column inserted before them shifts all three.
    columns[1].visible = columns[2].visible = !description;
    columns[3].visible = description;
    return {
        .spec = {.name = u"mp_e_rel0"_s,
                 .caption = u"Relacije"_s,
                 .statement = u"SELECT * FROM DREL ORDER BY DREL_SIF"_s,
                 .table = u"DREL"_s,
                 .importKey = u"DREL_SIF"_s,
                 .columns = columns,
                 .popup = popup(u"&Dodaj novu relaciju [F9]"_s, u"&Ispravi [F4]"_s,
                                u"&Obriši [F8]"_s, u"&Ispiši [F5]"_s),
                 .shiftF7Filter = true},
        .tableCodes = {u"TABLE107"_s, u"TABLE109"_s},
        .busyCursor = true,
        .editor = editorOf<mp_e_rel1>(),
        .codeChange = &routeCodeChange(),
    };
}

// The list is sorted by the letter code DZEM_OZN, while imported rows are matched by the numeric
// code DZEM_SIF. The reset function fills the register from the built-in country seeds.
ListMember countries()
{
    return {
        .spec = {.name = u"mp_e_drz0"_s,
                 .caption = u"Zemlje"_s,
                 .module = u"200100"_s,
                 .statement = u"SELECT * FROM DZEM ORDER BY DZEM_OZN"_s,
                 .table = u"DZEM"_s,
                 .importKey = u"DZEM_SIF"_s,
                 .columns = {listColumn(u"Šifra (a)"_s, u"DZEM_OZN"_s, 900),
                             listColumn(u"Šifra (n)"_s, u"DZEM_SIF"_s, 900),
                             listColumn(u"Oznaka"_s, u"DZEM_OZ3"_s, 900),
                             listColumn(u"Naziv"_s, u"DZEM_NAZ"_s, 2800),
                             listColumn(u"EU"_s, u"DZEM_EUR"_s, 500),
                             listColumn(u"Valuta"_s, u"DZEM_VAL"_s, 800),
                             listColumn(u"Visina dnevnice"_s, u"DZEM_VDN"_s, 1500, Align::Right,
                                        u"###,###,##0.00;;#;#"_s)},
                 .toolbar = toolbarWithInit(),
                 .popup = popup(u"&Dodaj novi slog [F9]"_s, u"&Ispravi označeni slog [F4]"_s,
                                u"&Obriši označeni slog [F8]"_s, u"&Ispiši [F5]"_s),
                 .redRowOnDelete = true},
        .tableCodes = {u"TABLE108"_s, u"TABLE107"_s},
        .editor = editorOf<mp_e_drz1>(),
        .reset = [](core::SyLibClsDataBase &db) { return schema::SeedCountries(db); },
    };
}

// Besides the editor, this member carries a code change. Its address is stored, so the object
// vehicleCodeChange returns must live as long as the member is in use.
ListMember vehicles()
{
    return {
        .spec = {.name = u"mp_e_vps0"_s,
                 .caption = u"Vozila"_s,
                 .module = u"200100"_s,
                 .statement = u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s,
                 .table = u"DVPS"_s,
                 .importKey = u"DVPS_SIF"_s,
                 .columns = {listColumn(u"Šifra"_s, u"DVPS_SIF"_s, 1200),
                             listColumn(u"Marka"_s, u"DVPS_NAZ"_s, 1600),
                             listColumn(u"Model"_s, u"DVPS_MOD"_s, 1600),
                             listColumn(u"Reg.broj"_s, u"DVPS_REG"_s, 1400),
                             listColumn(u"Broj šasije"_s, u"DVPS_SBR"_s, 1800),
                             listColumn(u"Vlasnik"_s, u"DVPS_PAR"_s, 1000),
                             listColumn(u"Naziv vlasnika"_s, u"DVPS_NPAR"_s, 2400),
                             listColumn(u"Napomena"_s, u"DVPS_NAP"_s, 2000)},
                 .popup = popup(u"&Dodaj novo vozilo [F9]"_s, u"&Ispravi označeno vozilo [F4]"_s,
                                u"&Obriši označeno vozilo [F8]"_s, u"&Ispiši vozila [F5]"_s),
                 .shiftF7Filter = true},
        .tableCodes = {u"TABLE103"_s, u"TABLE118"_s},
        .busyCursor = true,
        .editor = editorOf<mp_e_vps1>(),
        .codeChange = &vehicleCodeChange(),
    };
}

// Rows are shown in AUTOID order because neither the number nor the settlement is unique alone.
// The reset function brings the places in through the schema import.
ListMember postalPlaces()
{
    return {
        .spec = {.name = u"mp_e_ptt0"_s,
                 .caption = u"Naselja/Mjesta u RH"_s,
                 .module = u"200100"_s,
                 .statement = u"SELECT * FROM DPTT ORDER BY AUTOID"_s,
                 .table = u"DPTT"_s,
                 // The register has no unique code: an imported row is the same place when
                 // its number and settlement match.
                 .importKey = u"DPTT_BROJ,DPTT_NASELJE"_s,
                 .columns = {listColumn(u"Broj PU"_s, u"DPTT_BROJ"_s, 900),
                             listColumn(u"Naziv PU"_s, u"DPTT_NAZIV"_s, 2800),
                             listColumn(u"Naselje"_s, u"DPTT_NASELJE"_s, 2800),
                             listColumn(u"Županija"_s, u"DPTT_ZUPANIJA"_s, 2800)},
                 .toolbar = toolbarWithInit(),
                 .popup = popup(u"&Dodaj novi slog [F9]"_s, u"&Ispravi označeni slog [F4]"_s,
                                u"&Obriši označeni slog [F8]"_s, u"&Ispiši [F5]"_s),
                 .redRowOnDelete = true},
        .tableCodes = {u"TABLE189"_s},
        .editor = editorOf<mp_e_ptt1>(),
        .reset = [](core::SyLibClsDataBase &db) { return schema::ImportPostalPlaces(db); },
    };
}

// This register names neither a table nor an import key, and lists its four toolbar keys itself
// instead of taking the default set. Adding, editing and deleting are offered in the popup menu.
ListMember texts()
{
    return {
        .spec = {.name = u"mp_e_txt0"_s,
                 .caption = u"TEKSTOVI/PORUKE"_s,
                 .module = u"200100"_s,
                 .statement = u"SELECT * FROM DTXT ORDER BY DTXT_SIF"_s,
                 .columns = {listColumn(u"Šifra"_s, u"DTXT_SIF"_s, 1200),
                             listColumn(u"Naziv"_s, u"DTXT_NAZ"_s, 3000),
                             listColumn(u"Sadržaj"_s, u"DTXT_MTXT"_s, 6000)},
                 .toolbar = {u"tbclose"_s, u"tbfilter"_s, u"tbprint"_s, u"tbhelp"_s},
                 .popup = popup(u"&Dodaj novi slog [F9]"_s, u"&Ispravi izabrani slog [F4]"_s,
                                u"&Obriši izabrani slog [F8]"_s, u"&Ispiši [F5]"_s),
                 .shiftF7Filter = true,
                 .redRowOnDelete = true},
        .tableCodes = {u"TABLE126"_s},
        .editor = editorOf<mp_e_txt1>(),
        .printCaption = u"Ispiši"_s,
    };
}

// The member rows, each with the form class that shows it.
struct MemberRow
{
    // A function and not a finished member, so that nothing is built, and no setting read, until a
    // list is asked for.
    ListMember (*member)();
    int (*open)(const ListMember &);
};

// The one table that decides which registers exist: a new row gets its Form_Init entry and is
// found by listMember with no further change. The key must equal the form name in the member's
// spec, as callers look the member up by it.
const std::map<QString, MemberRow> &memberRows()
{
    static const std::map<QString, MemberRow> rows{
        {u"mp_e_zap0"_s, {&employees, &openRegisterList<mp_e_zap0>}},
        {u"mp_e_rel0"_s, {&routes, &openRegisterList<RegisterList>}},
        {u"mp_e_drz0"_s, {&countries, &openRegisterList<RegisterList>}},
        {u"mp_e_vps0"_s, {&vehicles, &openRegisterList<mp_e_vps0>}},
        {u"mp_e_ptt0"_s, {&postalPlaces, &openRegisterList<RegisterList>}},
        {u"mp_e_txt0"_s, {&texts, &openRegisterList<RegisterList>}},
        {u"mp_e_val0"_s, {&currencyMember, &openRegisterList<mp_e_val0>}},
        {u"mp_e_topc0"_s, {&municipalityMember, &openRegisterList<mp_e_topc0>}},
    };
    return rows;
}

// The list a caller hands to an entry (first argument); null when it handed none.
core::Recordset *listArgument(const QVariantList &arguments)
{
    // A first argument of another type also gives null, since the cast yields a default value when
    // it cannot convert.
    return arguments.isEmpty() ? nullptr : qvariant_cast<core::Recordset *>(arguments.at(0));
}

// A missing argument reads as an empty text, so callers may leave out trailing arguments.
QString textArgument(const QVariantList &arguments, qsizetype index)
{
    return index < arguments.size() ? arguments.at(index).toString() : QString();
}

// The editors' entries that other forms (the code-list picker) call by name: adding to or
// changing the caller's list, or adding to a list of the editor's own.
void registerEditorEntries(core::EntryRegistry &entries)
{
    // Wraps an editor call so that it runs only when a list was handed over; without one the entry
    // does nothing. The inner function keeps its own copy of the call, because it stays in the
    // registry long after this function has returned.
    const auto onList = [&entries](const QString &name, auto &&run) {
        entries.registerEntry(name, [run](const QVariantList &arguments) {
            if (core::Recordset *list = listArgument(arguments))
                run(*list, arguments);
        });
    };
    // The editor is a temporary that lives just for this statement, so Stavka_Add must be finished
    // with it when it returns. The same holds for the three entries below.
    onList(u"mp_e_rel1.Stavka_Add"_s, [](core::Recordset &list, const QVariantList &) {
        mp_e_rel1(callingWindow()).Stavka_Add(list);
    });
    onList(u"mp_e_zap1.Stavka_Add"_s, [](core::Recordset &list, const QVariantList &) {
        mp_e_zap1(callingWindow()).Stavka_Add(list);
    });
    // The vehicle editor also takes a text as second argument, which is empty when the caller gave
    // only the list.
    onList(u"mp_e_vps1.Stavka_Add"_s, [](core::Recordset &list, const QVariantList &arguments) {
        mp_e_vps1(callingWindow()).Stavka_Add(list, textArgument(arguments, 1));
    });
    onList(u"mp_e_vps1.Stavka_Edit"_s, [](core::Recordset &list, const QVariantList &arguments) {
        mp_e_vps1(callingWindow()).Stavka_Edit(list, textArgument(arguments, 1));
    });
    // These two entries ignore their arguments and call static functions, which need no list from
    // the caller.
    entries.registerEntry(u"mp_e_drz1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        mp_e_drz1::Stavka_BrSif_Add(callingWindow());
    });
    entries.registerEntry(u"mp_e_txt1.Stavka_BrSif_Add"_s, [](const QVariantList &) {
        mp_e_txt1::Stavka_BrSif_Add(callingWindow());
    });
    registerTaxRegisterEntries(entries);
}

} // namespace

// Builds the member of a form anew at each call, so that a setting changed since the last one,
// such as the route description, takes effect. An unknown form name gives null.
const ListMember *listMember(const QString &form)
{
    // Holds the latest member of each form so that a pointer can be returned. Map entries do not
    // move when others are added, so the pointer stays valid, but a later call for the same form
    // overwrites what it points to.
    static std::map<QString, ListMember> current;
    const auto row = memberRows().find(form);
    if (row == memberRows().end())
        return nullptr;
    current[form] = row->second.member();
    return &current[form];
}

// Registers the list entries under names such as "mp_e_rel0.Form_Init", then the editor entries.
// Call it before anything looks up these names.
void installMasterDataEntries()
{
    auto &entries = core::EntryRegistry::instance();
    for (const auto &[form, row] : memberRows()) {
        // The entry outlives the loop, so it captures its own copies of the name and the open
        // function.
        const QString name = form;
        const auto open = row.open;
        // The member is fetched when the entry is called and not at registration, so each opening
        // sees the current settings. Arguments passed to the entry are ignored.
        entries.registerEntry(name + u".Form_Init"_s, [name, open](const QVariantList &) {
            if (const ListMember *member = listMember(name))
                open(*member);
        });
    }
    registerEditorEntries(entries);
}

} // namespace zorvu::masterdata
