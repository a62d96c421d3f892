/*
 * Lists the import column definitions of one table and lets the user reorder them. Form_Init opens
 * the recordset and passes it to the modal form, which works on that same object. The side buttons
 * and the popup menu both lead to moveDefinition, while renumbering is reached through popupItem.
 * After either action the grid is refreshed, because the records change beneath it.
 */
#include "mp_e_dxls1.h"

#include "mp_e_dxls2.h"

#include <partners/engine/importdefinitions.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

common::RegisterSpec definitionListSpec(const QString &table)
{
    return {
        .name = u"mp_e_dxls1"_s,
        .caption = table,
        .columns = {masterdata::listColumn(u"Redni broj kolone u XLS "_s, u"DXLS_XLSCOLUMN"_s,
                                           2400),
                    masterdata::listColumn(u"Naziv polja u tabeli"_s, u"DXLS_FIELDNAME"_s, 4000),
                    masterdata::listColumn(u"#"_s, u"DXLS_FIELDADV"_s, 2400)},
        .toolbar = {u"tbclose"_s, u"tbhelp"_s},
        .popup = {{u"add"_s, u"&Dodaj [F9]"_s},
                  {u"edit"_s, u"&Ispravi [F4]"_s},
                  {u"del"_s, u"&Obriši [F8]"_s},
                  {},
                  {u"up"_s, u"&Pomakni gore"_s},
                  {u"down"_s, u"&Pomakni dolje"_s},
                  {},
                  {u"reorder"_s, u"&Posloži redne brojeve"_s}},
        .redRowOnDelete = true,
        .deleteQuestion = u"Jeste li sigurni da želite obrisati izabrani slog?"_s,
    };
}

} // namespace

mp_e_dxls1::mp_e_dxls1(core::Recordset &list, const QString &table, QWidget *parent)
    : RegisterForm(definitionListSpec(table), list, parent)
    , m_table(table)
{
    QPushButton *up = addSideButton(u"cmdb_sta_up"_s, u"Pomakni stavku gore"_s);
    QPushButton *down = addSideButton(u"cmdb_sta_down"_s, u"Pomakni stavku dolje"_s);
    connect(up, &QPushButton::clicked, this, [this] { moveDefinition(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveDefinition(false); });
}

int mp_e_dxls1::Form_Init(const QString &table, QWidget *parent)
{
    // The list lives in this call's frame; the prepare step captures it by reference and the form
    // receives the same object, so it must outlive the modal call.
    core::Recordset list;
    common::FormGate gate{
        .module = u"mp_e_dxls1"_s,
        .ensureTables = [] { return masterdata::ensureMemberTables({u"TABLE188"_s}); },
    };
    gate.prepare = [&list, &table]() -> core::Result<bool> {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        // The null test comes first, so open is not tried without a database; both cases end in
        // the same failure message.
        if (!db || !list.open(*db, importDefinitionsStatement(), importDefinitionsValues(table),
                              core::LockType::Optimistic))
            return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                 list.lastError().description};
        return true;
    };
    return common::openModalForm<mp_e_dxls1>(gate, list, table, parent);
}

std::unique_ptr<common::RecordEditor> mp_e_dxls1::createEditor()
{
    // The returned pointer owns the editor although it also has a Qt parent. Destroying it through
    // the pointer takes it off the parent's child list, so it must go before this form does.
    return std::make_unique<mp_e_dxls2>(m_table, proposedImportColumn(list()), this);
}

void mp_e_dxls1::popupItem(const QString &key)
{
    // Other keys of the menu, such as add or del, pass through here without effect.
    if (key == u"up"_s || key == u"down"_s)
        moveDefinition(key == u"up"_s);
    else if (key == u"reorder"_s)
        renumber();
}

void mp_e_dxls1::moveDefinition(bool up)
{
    // There are three outcomes: a failure is reported under the name of the direction, a row
    // already at the edge only beeps, and a completed move stays silent.
    const core::Result<DefinitionMove> moved = moveImportDefinition(list(), up);
    if (!moved)
        report(moved.failure(), up ? u"Stavka_Up"_s : u"Stavka_Down"_s);
    else if (moved.value() == DefinitionMove::AtEdge)
        QApplication::beep();
    grid()->refresh();
    // A click on a side button can take the focus, so it is given back to the rows.
    grid()->view()->setFocus();
}

void mp_e_dxls1::renumber()
{
    report(renumberImportDefinitions(list()), u"Stavka_Reorder"_s);
    grid()->refresh();
    grid()->view()->setFocus();
}

} // namespace zorvu::partners
