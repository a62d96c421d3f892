/*
 * Runs one modal add, change or copy of a row in the caller's recordset. The four Stavka_ entries
 * all go through open(), which records the list, the mode and a snapshot of the row, fills the
 * inputs and blocks in exec(). The OK button then leads to Pohrani(), which checks the inputs,
 * writes them through the binder into the current row and closes the form only when its steps have
 * succeeded. The snapshot from open() is what a changed row is compared with at the update, and
 * the saved AUTOID and bookmark let the caller find the row afterwards.
 */
#include "recordeditor.h"

#include "numberinput.h"
#include "reportfailure.h"
#include "sy_ctrla.h"

#include <common/engine/recordhelpers.h>
#include <common/engine/registerkey.h>
#include <common/engine/userrights.h>

#include <core/engine/appservices.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>
#include <QSqlError>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr int StyleInformation = 64;
const QString Procedure = u"Pohrani"_s;
const QString SaveFailed = u"Podatak se ne može spremiti."_s;

// The key as it is looked up: a number input's whole number, else the input's text.
QVariant keyValue(const QWidget *input)
{
    // A number goes through its rounded decimal text, so 12.00 is looked up as the integer 12. An
    // empty number input counts as 0.
    if (auto *number = qobject_cast<const NumberInput *>(input))
        return QVariant(
            number->value().value_or(core::Decimal()).rounded(0).toString().toLongLong());
    if (auto *line = qobject_cast<const QLineEdit *>(input))
        return QVariant(line->text());
    return QVariant();
}

} // namespace

RecordEditor::RecordEditor(const RecordEditorSpec &spec, QWidget *parent)
    : WorkForm({.name = spec.name,
                .placement = FormPlacement::CenterTop,
                .widthTwips = spec.widthTwips,
                .heightTwips = spec.heightTwips},
               parent)
    , m_editor(spec)
{
    buildLayout(spec.layout);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    if (!spec.keyField.isEmpty())
        m_keyInput = binder().controlFor(spec.keyField);
}

RecordEditor::~RecordEditor() = default;

int RecordEditor::Stavka_Add(core::Recordset &list)
{
    return open(list, EditorMode::Add);
}

int RecordEditor::Stavka_Edit(core::Recordset &list)
{
    return open(list, EditorMode::Edit);
}

int RecordEditor::Stavka_ShiftEdit(core::Recordset &list)
{
    return open(list, EditorMode::ShiftEdit);
}

int RecordEditor::Stavka_Copy(core::Recordset &list)
{
    return open(list, EditorMode::Copy);
}

int RecordEditor::open(core::Recordset &list, EditorMode mode)
{
    const bool onCurrentRow = mode != EditorMode::Add;
    if (onCurrentRow && list.currentViewRow() < 0)
        return QDialog::Rejected;
    m_list = &list;
    m_mode = mode;
    // What an earlier opening saved is forgotten here, so a cancelled run reports no saved row.
    m_savedAutoId = QVariant();
    m_savedBookmark = 0;
    // An added row has nothing to be compared with, so its snapshot stays empty; a copy takes one
    // too, though its save uses the plain update().
    m_loaded = onCurrentRow ? list.snapshot() : core::RowSnapshot();
    // A new row too shows in inputs as wide as the list's fields hold.
    binder().describe(list);
    {
        // ProgramFill lives for this block alone and covers both the emptying and the loading; the
        // changed mark is cleared once it has ended.
        ProgramFill fill(this);
        // Emptied even when a row is loaded next, because load leaves the controls of fields the
        // list lacks untouched.
        clearInputs();
        if (onCurrentRow)
            loadInputs(list);
    }
    setChangedByUser(false);
    const bool adding = mode == EditorMode::Add || mode == EditorMode::Copy;
    // A key that may not change is locked in both edit modes; a new row or a copy gets it enabled.
    if (QWidget *key = keyInput())
        key->setEnabled(adding || m_editor.keyEditable);
    setWindowTitle(adding ? m_editor.addCaption : m_editor.editCaption);
    for (QTabWidget *tabs : findChildren<QTabWidget *>())
        tabs->setCurrentIndex(0);
    return exec();
}

void RecordEditor::onActivate()
{
    activateWindow();
    for (QWidget *w : controlList()->controls()) {
        if (w->isEnabled()) {
            focusControl(w);
            break;
        }
    }
}

// Gives true also when the look-up could not be made, after reporting why: the caller stops the
// save on true, so a failed look-up does not pass for a free key. Without a key input or a table
// name there is nothing to look up and the answer is false.
bool RecordEditor::keyIsTaken()
{
    QWidget *key = keyInput();
    if (!key || m_editor.table.isEmpty())
        return false;
    core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase();
    if (!db) {
        report(core::Failure{SaveFailed, u"Nije otvorena baza podataka firme."_s}, Procedure);
        return true;
    }
    const core::Result<bool> taken =
        keyExists(*db, m_editor.table, m_editor.keyField, keyValue(key), m_editor.keyWidth);
    if (!taken) {
        report(taken.failure(), Procedure);
        return true;
    }
    if (!taken.value())
        return false;
    if (!m_editor.keepKeyOnDuplicate) {
        if (auto *number = qobject_cast<NumberInput *>(key))
            number->setValue(core::Decimal());
        else if (auto *line = qobject_cast<QLineEdit *>(key))
            line->clear();
    }
    showProblem({m_editor.keyField, m_editor.duplicateMessage, StyleInformation});
    return true;
}

// Reads the list again after an undone save and returns to the edited row. View rows count from 0
// and absolute positions from 1, so row 4 is position 5. An invalid id, as in add and copy mode,
// ends the work after the requery.
void RecordEditor::restoreList(core::Recordset &list, const QVariant &autoId)
{
    if (!list.requery() || !autoId.isValid())
        return;
    if (const int row = list.viewRowOfAutoId(autoId); row >= 0)
        list.setAbsolutePosition(row + 1);
}

bool RecordEditor::Pohrani()
{
    if (!m_list)
        return false;
    core::Recordset &list = *m_list;
    if (!sy_util::CheckWriteRight(m_editor.module, QString()) || !textInputsAcceptable())
        return false;
    // The checks read the registers: on a lost link they would call present codes missing.
    if (core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase()) {
        if (const core::Status link = db->checkLink(); !link) {
            report(core::asSaveFailure(link.failure()), Procedure);
            return false;
        }
    }
    if (const core::Validation problem = validate()) {
        showProblem(*problem);
        return false;
    }
    const bool adding = m_mode == EditorMode::Add || m_mode == EditorMode::Copy;
    if (adding && keyIsTaken())
        return false;

    // The transaction holds the company's write lock from its start: it ends before any
    // message, so that no other workstation waits on the user.
    std::optional<core::TransactionGuard> transaction;
    // A save the lost link broke says so: nothing of it was written, and the next try may
    // succeed on a restored link.
    const auto reportSave = [&](const core::Failure &failure) {
        if (transaction)
            transaction->rollback();
        report(core::asSaveFailure(failure), Procedure);
    };
    // For failures before the update has gone through: the pending edit is dropped first, then the
    // transaction.
    const auto fail = [&](const core::Failure &failure) {
        list.cancelUpdate();
        reportSave(failure);
        return false;
    };
    const QVariant editedAutoId = adding ? QVariant() : list.value(u"AUTOID"_s);
    QSqlDatabase connection = list.database();
    if (m_editor.oneTransaction) {
        transaction.emplace(connection);
        // A begin whose wait for another workstation's write ran out says the record is locked.
        if (!transaction->isActive())
            return fail(core::transactionStepFailure(connection, SaveFailed));
    }
    // addNew() must come first: InitRecordFields() fills the new row, and the bound inputs then
    // overwrite their fields in it.
    if (adding && (!list.addNew() || !sy_util::InitRecordFields(list)))
        return fail(core::recordsetFailure(list.lastError(), SaveFailed));
    if (const core::Status stored = binder().store(list); !stored) {
        list.cancelUpdate();
        if (transaction)
            transaction->rollback();
        report(stored, Procedure);
        return false;
    }
    if (const core::Status unbound = storeUnbound(list); !unbound)
        return fail(unbound.failure());
    // Set after the inputs, so the login wins if an input is bound to the same field; the stamp
    // below likewise.
    if (!m_editor.userField.isEmpty() &&
        !list.setValue(m_editor.userField, core::app().user.SessionUserLogin))
        return fail(
            core::Failure{SaveFailed, m_editor.userField + u": "_s + list.lastError().description});
    if (!m_editor.stampField.isEmpty() &&
        !list.setValue(m_editor.stampField,
                       QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s)))
        return fail(core::Failure{SaveFailed,
                                  m_editor.stampField + u": "_s + list.lastError().description});
    if (!(adding ? list.update() : list.updateAsRead(m_loaded))) {
        // The inputs keep what was typed: after a refusal the user can refresh and repeat.
        const core::RecordsetError error = list.lastError();
        list.cancelUpdate();
        if (transaction)
            transaction->rollback();
        if (error.kind == core::RecordsetError::Kind::ConnectionLost)
            reportSave(core::recordsetFailure(error, SaveFailed));
        else
            reportRecordsetFailure(error, SaveFailed, Procedure, objectName());
        return false;
    }
    // Runs after the update, when no pending edit is left to cancel, so undoing the row takes a
    // rollback.
    if (const core::Status related = storeRelated(list); !related) {
        // The row is undone with its companions; the list is read again so it shows neither.
        if (transaction)
            transaction->rollback();
        restoreList(list, editedAutoId);
        reportSave(related.failure());
        return false;
    }
    if (transaction && !transaction->commit()) {
        restoreList(list, editedAutoId);
        reportSave(core::connectionFailure(connection, SaveFailed));
        return false;
    }

    // A list without an AUTOID field leaves the id null, and the bookmark is then the caller's way
    // back to the row.
    const int autoId = list.fieldIndex(u"AUTOID"_s);
    m_savedAutoId = autoId >= 0 ? list.value(autoId) : QVariant();
    m_savedBookmark = list.bookmark();
    accept();
    return true;
}

// Names are upper-cased, so a value given for Naziv lands under NAZIV and replaces the one loaded
// there.
void RecordEditor::acceptStoredValues(const QHash<QString, QVariant> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_loaded.values.insert(it.key().toUpper(), it.value());
}

} // namespace zorvu::common
