/*
 * Turns a ListMember, which is plain data, into a working list form, and holds the helpers the
 * registers share for making tables, opening lists and describing columns. RegisterList overrides
 * the hooks of RegisterForm and answers each from its own copy of the member, so a part left empty
 * there switches that function off. The free functions take the company database afresh on each
 * call and keep no state.
 */
#include "registerlist.h"

#include "codechangeform.h"

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/reportfailure.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>

namespace zorvu::masterdata {

RegisterList::RegisterList(core::Recordset &list, const ListMember &member, QWidget *parent)
    : RegisterForm(member.spec, list, parent)
    , m_member(member)
{
    // The action may be absent, and an empty caption keeps the text the button already has.
    QAction *print = toolAction(QStringLiteral("tbprint"));
    if (print && !member.printCaption.isEmpty())
        print->setText(member.printCaption);
}

std::unique_ptr<common::RecordEditor> RegisterList::createEditor()
{
    // A member without an editor yields null, so the caller has to be ready for that.
    return m_member.editor ? m_member.editor(this) : nullptr;
}

void RegisterList::changeCode()
{
    if (m_member.codeChange)
        CodeChangeForm::Form_Init(*m_member.codeChange, list(), this);
    // Done whether or not the member has a code change, and whatever came of that dialog.
    grid()->refresh();
}

core::Status RegisterList::resetRegister()
{
    // A register without a reset counts as a success, not as a failure.
    if (!m_member.reset)
        return {};
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return core::Failure{QStringLiteral("Otvaranje baze podataka nije uspjelo!"),
                             QStringLiteral("Nije otvorena baza podataka firme.")};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_member.reset(*db);
    QApplication::restoreOverrideCursor();
    return {};
}

bool ensureMemberTables(const QStringList &tableCodes, bool busyCursor)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    std::vector<schema::TableCodeRow> rows;
    for (const QString &code : tableCodes)
        rows.push_back({code, QString()});
    if (busyCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = schema::TablesByCode(*db, rows);
    if (busyCursor)
        QApplication::restoreOverrideCursor();
    return ok;
}

bool openOwnList(core::Recordset &list, const QString &tableCode, const QString &statement,
                 const QString &editorName)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (db)
        ensureMemberTables({tableCode});
    const core::Result<bool> opened = common::openRegisterList(list, statement);
    if (!opened) {
        common::reportFailure(opened.failure(), QStringLiteral("Stavka_BrSif_Add"), editorName);
        return false;
    }
    return true;
}

common::DataGridColumn listColumn(const QString &caption, const QString &field, int width,
                                  int alignment, const QString &format)
{
    common::DataGridColumn c;
    c.caption = caption;
    c.dataField = field;
    c.width = width;
    c.alignment = alignment;
    c.numberFormat = format;
    return c;
}

QWidget *callingWindow()
{
    // An open modal dialog goes before the active window, so that a new editor stands over the
    // dialog that blocks the rest. The result is null when neither exists.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

} // namespace zorvu::masterdata
