/*
 * Shows the rows of SUSR in a grid and hands adding, changing, deleting, importing and printing on
 * to other code. The static entry comes first: it opens the list, turns away users who may not
 * keep others, and rebuilds the rights catalogue before the form exists. The form then works on
 * that same recordset by reference, as do the editor and the entries called by name. After an
 * accepted edit the list is read again and the saved login is looked up, so that the grid stands
 * on the row just written.
 */
#include "mp_e_user0.h"

#include "mp_e_user1.h"

#include <admin/engine/users.h>

#include <pickers/forms/rk_e_sfrm.h>

#include <schema/engine/rightscatalogue.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Name = u"mp_e_user0"_s;

common::DataGridColumn listColumn(const QString &caption, const QString &field, int width,
                                  int alignment = common::GridAlignment::General)
{
    common::DataGridColumn c;
    c.caption = caption;
    c.dataField = field;
    c.width = width;
    c.alignment = alignment;
    return c;
}

QList<common::DataGridColumn> userColumns()
{
    namespace Align = common::GridAlignment;
    // Each pair gives a stored type and the text shown for it: a row with SUSR_TYP 2 reads
    // "2-blagajnik".
    common::DataGridColumn type = listColumn(u"Tip"_s, u"SUSR_TYP"_s, 2000);
    type.valueItems = {{u"0"_s, u"0-administrator"_s},
                       {u"1"_s, u"1-standardni operater"_s},
                       {u"2"_s, u"2-blagajnik"_s},
                       {u"3"_s, u"3-serviser"_s},
                       {u"4"_s, u"4-vagar"_s}};
    common::DataGridColumn card = listColumn(u"Broj iskaznice"_s, u"SUSR_SBP"_s, 1600);
    // The order of the test matters: without the application services the settings are not asked
    // for, and the column stays hidden. It remains in the list of columns either way.
    card.visible = core::AppServices::exists() && core::app().settings.ScfgTrgpesticidi == 1;
    return {listColumn(u"Korisničko ime"_s, u"SUSR_LOG"_s, 1800),
            listColumn(u"Ime i prezime"_s, u"SUSR_NAZ"_s, 2800),
            listColumn(u"OIB"_s, u"SUSR_OIB"_s, 1400),
            card,
            type,
            listColumn(u"R"_s, u"SUSR_PRR"_s, 400, Align::Center),
            listColumn(u"W"_s, u"SUSR_PRW"_s, 400, Align::Center),
            listColumn(u"D"_s, u"SUSR_PRD"_s, 400, Align::Center),
            listColumn(u"ET"_s, u"SUSR_PRT"_s, 400, Align::Center),
            listColumn(u"RK"_s, u"SUSR_NRK"_s, 400, Align::Center),
            listColumn(u"NC"_s, u"SUSR_NNC"_s, 400, Align::Center),
            listColumn(u"Akt."_s, u"SUSR_AKT"_s, 500, Align::Center)};
}

bool ensureUserTables()
{
    // The null test comes before the dereference, so a database that is not open counts as tables
    // that are not there.
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    return db && schema::TablesByCode(*db, {{u"TABLE001"_s, QString()},
                                            {u"TABLE002"_s, QString()},
                                            {u"TABLE003"_s, QString()},
                                            {u"TABLE012"_s, QString()},
                                            {u"TABLE104"_s, QString()},
                                            {u"TABLE128"_s, QString()}});
}

// Calls another form's entry with the register's list when that form is part of the program.
void callWithList(const QString &entry, core::Recordset &list)
{
    // An entry that is not registered is passed over in silence. The list travels as a pointer
    // inside the QVariant, so the called form works on the caller's own recordset and may use it
    // only while that lives.
    core::EntryRegistry &entries = core::EntryRegistry::instance();
    if (entries.contains(entry))
        entries.call({entry, {QVariant::fromValue(&list)}});
}

} // namespace

common::RegisterSpec mp_e_user0::registerSpec()
{
    // Static, because the constructor needs the result for its base class before the object itself
    // is built.
    return {.name = Name,
            .caption = u"Korisnici (operateri)"_s,
            .statement = u"SELECT * FROM SUSR"_s,
            .table = u"SUSR"_s,
            .importKey = u"SUSR_LOG"_s,
            .layoutKey = u"SUSR"_s,
            .columns = userColumns(),
            .popup = {{u"add"_s, u"&Dodaj novog korisnika [F9]"_s},
                      {u"edit"_s, u"&Ispravi označenog korisnika [F4]"_s},
                      {u"del"_s, u"&Obriši označenog korisnika [F8]"_s},
                      {},
                      {u"print"_s, u"&Ispiši popis korisnika [F5]"_s}},
            .redRowOnDelete = true};
}

mp_e_user0::mp_e_user0(core::Recordset &list, QWidget *parent)
    : RegisterForm(registerSpec(), list, parent)
{
    grid()->setObjectName(u"TDBGrid1"_s);
    // A saved layout may name the password column; it holds a hash and is never shown.
    QList<common::DataGridColumn> columns = grid()->columns();
    // The comparison ignores case, so a layout that names the column "susr_pas" loses it too. The
    // count returned tells whether the grid needs its columns set again.
    const auto removed = columns.removeIf([](const common::DataGridColumn &c) {
        return c.dataField.compare(u"SUSR_PAS"_s, Qt::CaseInsensitive) == 0;
    });
    if (removed > 0)
        grid()->setColumns(columns);
    // Shift+F12 opens the column layout editor, without the password column.
    setKeys({{Qt::Key_F12, Qt::ShiftModifier, common::KeyPhase::Release, [this] {
                  pickers::rk_e_sfrm::Form_Init(u"SUSR"_s, grid(), u"SUSR"_s, this,
                                                {u"SUSR_PAS"_s});
              }}});
}

void mp_e_user0::importList()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db) {
        RegisterForm::importList(); // the wizard tells that the database is not open
        return;
    }
    // The wizard is passed as a callback instead of being called first, which lets importUsers act
    // both before and after the rows come in.
    const core::Status imported = importUsers(*db, [this] { RegisterForm::importList(); });
    if (!imported) {
        // A refusal by the rules carries its own text and message style for the user; any other
        // failure is reported as an error.
        if (imported.failure().number == RefusedByRule)
            core::app().MessageService->MsgBox(imported.failure().userText,
                                               imported.failure().style, core::programTitle());
        else
            common::reportFailure(imported.failure(), u"ImportRecords"_s, Name);
    }
    // The wizard showed its own rows; what stands now may differ (rolled back, hashed).
    refreshList();
    // Reached after a failed import as well as after a good one.
    grid()->refresh();
}

int mp_e_user0::Form_Init()
{
    // The prepare step and the form both hold this local by reference. That works because the form
    // is modal: the call at the end returns only when the form is done with the list.
    core::Recordset list;
    common::FormGate gate{.module = Name, .ensureTables = ensureUserTables};
    gate.prepare = [&list]() -> core::Result<bool> {
        const core::Result<bool> opened = common::openRegisterList(list, u"SELECT * FROM SUSR"_s);
        if (!opened)
            return opened;
        // The first user may be made by anyone with access; after that only administrators
        // keep users.
        if (list.recordCount() > 0 && core::app().user.SessionUserType != AdministratorType) {
            // False stops the opening whatever CheckAdminRight answers. With no rows in SUSR this
            // branch is skipped for every type of user.
            list.close();
            common::sy_util::CheckAdminRight();
            return false;
        }
        // Override cursors stack up, so each one set must be restored once; here that happens
        // before a failure is reported, so the message does not appear under the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool rebuilt = schema::RebuildRightsCatalogue(*core::app().CompanyDatabase);
        QApplication::restoreOverrideCursor();
        // The rebuild logged its own error. A catalogue that cannot be rebuilt keeps its old
        // rows, which still serve the editor, so the register opens after telling so.
        if (!rebuilt)
            common::reportFailure(
                core::unexpectedFailure(u"the rights catalogue SRWD could not be rebuilt"_s),
                u"Form_Init"_s, Name);
        return true;
    };
    return common::openModalForm<mp_e_user0>(gate, list);
}

void mp_e_user0::Stavka_Add()
{
    // The editor is a local, so its saved login has to be read before this method ends.
    mp_e_user1 editor(this);
    const int result = editor.Stavka_Add(list());
    afterEditor(result, editor.savedLogin());
}

void mp_e_user0::Stavka_Edit()
{
    // Without a current row the editor answers Rejected at once, and afterEditor then only gives
    // the focus back.
    mp_e_user1 editor(this);
    const int result = editor.Stavka_Edit(list());
    afterEditor(result, editor.savedLogin());
}

void mp_e_user0::afterEditor(int result, const QString &login)
{
    if (result == QDialog::Accepted) {
        refreshList();
        list().moveFirst();
        // Quotes in the login are doubled to keep the condition whole: d'or is searched as
        // SUSR_LOG = 'd''or'.
        list().find(u"SUSR_LOG = '"_s + QString(login).replace(u'\'', u"''"_s) + u"'"_s);
        // The saved row may be missing from the list just read; the first row then becomes the
        // current one.
        if (list().isEOF())
            list().moveFirst();
        grid()->refresh();
    }
    grid()->view()->setFocus();
}

// True stops the deletion, so every path that cannot settle the question answers true.
bool mp_e_user0::deleteRefused()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return true;
    // Three outcomes: a failure of the check itself, a text that says why the user must stay, or
    // an empty text that lets the deletion go on.
    const core::Result<QString> refusal =
        deleteRefusal(*db, list().text(u"SUSR_LOG"_s), core::app().user.SessionUserLogin);
    if (!refusal) {
        common::reportFailure(refusal.failure(), u"Stavka_Del"_s, Name);
        return true;
    }
    if (refusal.value().isEmpty())
        return false;
    core::app().MessageService->MsgBox(refusal.value(), 48, core::programTitle());
    return true;
}

void mp_e_user0::changeCode()
{
    // The called entry gets the live list and may change it, hence the reading again afterwards.
    callWithList(u"mp_e_user92.Form_Init"_s, list());
    refreshList();
}

void mp_e_user0::print()
{
    callWithList(u"mp_i_kor.Form_Init"_s, list());
}

} // namespace zorvu::admin
