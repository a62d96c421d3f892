/*
 * Holds the checks that stop an edit with a message, the copying of rows between two databases,
 * and the look-ups for auto-completion. Most checks test a link or code the caller passes and show
 * their text through refuse. Both copy routes open one statement on source and target with
 * openPair, prepare a new target row with InitRecordFields and transfer the values with
 * copyCurrentRow, which also writes the row. AutoCompleteLookup binds the pattern of
 * LikePrefixPattern to a statement such as AutoCompleteStatement builds. Settings, session user
 * and message service come from core::app().
 */
#include "recordhelpers.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int StyleExclamation = 48;
constexpr int StyleQuestionInfo = 68;

void refuse(const QString &text)
{
    core::app().MessageService->MsgBox(text, StyleExclamation, core::programTitle());
}

// Overwrites the target's current row from the source's current row, field by field.
bool copyCurrentRow(const core::Recordset &source, core::Recordset &target, QString *error)
{
    // The target's fields drive the loop, so a source column the target lacks is ignored. A target
    // field the source lacks keeps what it holds: the empty value in a new row, the old value in
    // an overwritten one.
    for (int i = 0; i < target.fieldCount(); ++i) {
        if (target.field(i).name == u"AUTOID"_s)
            continue;
        const int from = source.fieldIndex(target.field(i).name);
        if (from >= 0 && !target.setValue(i, source.value(from))) {
            *error = target.lastError().description;
            return false;
        }
    }
    if (!target.update()) {
        *error = target.lastError().description;
        return false;
    }
    return true;
}

// Both sides get the same statement and parameters, and only the target is opened for writing. On
// failure the error text is that of the side that could not be opened; the target is not tried
// when the source fails.
bool openPair(const QString &statement, const QVariantList &params, core::SyLibClsDataBase &source,
              core::SyLibClsDataBase &target, core::Recordset &from, core::Recordset &to,
              QString *error)
{
    if (!from.open(source, statement, params, core::LockType::ReadOnly)) {
        *error = from.lastError().description;
        return false;
    }
    if (!to.open(target, statement, params, core::LockType::Optimistic)) {
        *error = to.lastError().description;
        return false;
    }
    return true;
}

} // namespace

QVariant GetEmptyFieldValue(const core::RecordsetField &field)
{
    // Only a date column that must hold a value gets the zero date here; a nullable one falls
    // through to core::emptyFieldValue with the other types.
    if ((field.type == core::FieldType::Date || field.type == core::FieldType::Timestamp) &&
        !field.nullable)
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return core::emptyFieldValue(field.type);
}

bool InitRecordFields(core::Recordset &recordset)
{
    for (int i = 0; i < recordset.fieldCount(); ++i) {
        const core::RecordsetField &f = recordset.field(i);
        if (f.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) != 0 &&
            !recordset.setValue(i, GetEmptyFieldValue(f)))
            return false;
    }
    return true;
}

bool IsRecordLocked(std::int16_t status)
{
    if (status != 1)
        return false;
    refuse(u"Operacija nije dozvoljena! Slog je zaključan."_s);
    return true;
}

bool IsPostedToLedger(const QString &postingLink)
{
    // With DcfgTrgTrgfin at 1 even a document that has a posting link passes without a message.
    if (postingLink.isEmpty() || core::app().settings.DcfgTrgTrgfin == 1)
        return false;
    refuse(u"Operacija nije dozvoljena!\r\nIsprava je knjižena u financijsko knjigovodstvo."_s);
    return true;
}

bool IsServiceReceiptWithWorkOrder(const QString &workOrderLink)
{
    if (workOrderLink.isEmpty())
        return false;
    refuse(u"Operacija nije dozvoljena!\r\nZa servisnu primku je kreiran radni nalog."_s);
    return true;
}

bool ConfirmInvoicedDocumentEdit(const QString &invoiceLink)
{
    if (invoiceLink.isEmpty())
        return false;
    const int answer = core::app().MessageService->MsgBox(
        u"Isprava je fakturirana!\r\nUkoliko želite mijenjati ispravu, potrebno je obrisati vezu "
        u"na "
        "fakturu (račun).\r\nJeste li sigurni da želite nastaviti?"_s,
        StyleQuestionInfo, core::programTitle());
    // True tells the caller to stop, so any answer other than Yes keeps the document unchanged.
    return answer != core::ResultYes;
}

bool IsPosDocumentKind(const QString &kind, std::int16_t showMessage)
{
    // Without a company database no look-up is possible; the kind then counts as no POS kind and
    // no message appears.
    auto &services = core::app();
    if (!services.CompanyDatabase)
        return false;
    return IsPosDocumentKind(*services.CompanyDatabase, kind, showMessage);
}

bool IsPosDocumentKind(core::SyLibClsDataBase &db, const QString &kind, std::int16_t showMessage)
{
    // The mode is tested first, so outside POS mode no query runs.
    if (core::app().settings.DcfgPosPos != 2)
        return false;
    QSqlQuery q(db.Connection());
    if (!q.prepare(u"SELECT RISP_SIF,RISP_VRS FROM RISP WHERE RISP_SIF = ?"_s))
        return false;
    // Codes are stored without trailing blanks: the padded key is bound right-trimmed.
    q.addBindValue(core::boundKey(kind, 3));
    if (!q.exec() || !q.next())
        return false;
    bool ok = false;
    const int nature = q.value(1).toInt(&ok);
    // Only a readable number other than 122 clears the kind: 121 gives false, while 122 or a value
    // that does not convert to a number goes on to true.
    if (ok && nature != 122)
        return false;
    // The message is optional but the result is not: with showMessage 0 a POS kind still gives
    // true, silently.
    if (showMessage == -1)
        refuse(u"Operacija nije dozvoljena! Isprava je definirana kao POS blagajna."_s);
    return true;
}

bool IsCashPaymentRefused(const QString &paymentKind)
{
    // The kind is compared trimmed and in upper case, so " gotovina " matches too. Sessions of
    // user type 0 are exempt from the refusal.
    if (paymentKind.trimmed().toUpper() != u"GOTOVINA"_s || core::app().user.SessionUserType == 0)
        return false;
    refuse(u"Operacija nije dozvoljena! Plaćanje definirano kao gotovina."_s);
    return true;
}

bool IsCardPaymentRefused(const QString &paymentKind)
{
    if (paymentKind.trimmed().toUpper() != u"KARTICA"_s || core::app().user.SessionUserType == 0)
        return false;
    refuse(u"Operacija nije dozvoljena! Plaćanje definirano kao kartica."_s);
    return true;
}

bool CheckNoSourceDocument(const QString &sourceLink)
{
    if (sourceLink.isEmpty())
        return true;
    refuse(
        u"\r\nDodavanje, ispravak ili brisanje nije dozvoljeno.\r\nPromjenu napraviti u izvornoj "
        "ispravi.\r\n"_s);
    return false;
}

bool IsBuiltInAdministrator()
{
    const auto &services = core::app();
    return services.user.SessionUserLogin == u"admin"_s ||
           core::SessionIsBuiltInAdmin(services.user, services.programFolder);
}

core::Status copySingleRowQuietly(const QString &statement, core::SyLibClsDataBase &source,
                                  core::SyLibClsDataBase &target, std::int16_t mode,
                                  const QVariantList &params, const QString &userText)
{
    QString error;
    core::Recordset from, to;
    bool ok = openPair(statement, params, source, target, from, to, &error);
    // An empty source counts as success and leaves the target alone. A missing target row is added
    // in either mode; an existing one is overwritten only in mode 1 and otherwise kept, also as a
    // success.
    if (ok && from.recordCount() > 0 && (to.recordCount() == 0 || mode == 1)) {
        from.moveFirst();
        if (to.recordCount() == 0) {
            // The new row must exist before InitRecordFields, which fills the current row.
            ok = to.addNew() && InitRecordFields(to);
            if (!ok)
                error = to.lastError().description;
        } else {
            to.moveFirst();
        }
        ok = ok && copyCurrentRow(from, to, &error);
    }
    if (!ok)
        return core::Failure{userText, error};
    return core::Status::success();
}

bool CopySingleRow(const QString &statement, core::SyLibClsDataBase &source,
                   core::SyLibClsDataBase &target, std::int16_t mode, const QVariantList &params)
{
    // The user text can stay empty because only the failure's detail is shown below.
    const core::Status copied = copySingleRowQuietly(statement, source, target, mode, params, {});
    if (!copied)
        core::app().MessageService->MsgBox(copied.failure().detail, 0, QString());
    return copied.ok();
}

bool CopyRows(const QString &statement, core::SyLibClsDataBase &source,
              core::SyLibClsDataBase &target, std::int16_t mode, const QVariantList &params,
              QString *error)
{
    QString why;
    core::Recordset from, to;
    // The guard exists before the first write, so every return that does not reach commit leaves
    // the target's rows as they were.
    core::TransactionGuard guard(target.Connection());
    auto failed = [&] {
        if (error)
            *error = why;
        return false;
    };
    if (!openPair(statement, params, source, target, from, to, &why))
        return failed();
    from.moveFirst();
    to.moveFirst();
    // From here on, adding tells whether target rows are appended or walked. It starts true for an
    // empty target and otherwise turns true once the target runs out; it never turns back.
    bool adding = to.isEOF();
    int copied = 0;
    for (; !from.isEOF(); from.moveNext()) {
        if (!adding && to.isEOF())
            adding = true;
        if (adding) {
            if (!to.addNew() || !InitRecordFields(to)) {
                why = to.lastError().description;
                return failed();
            }
        }
        // In other modes than 1 an existing target row is left unchanged yet still uses up a
        // source row. With five source and three target rows, mode 0 copies only source rows 4 and
        // 5; mode 1 copies all five.
        if (adding || mode == 1) {
            if (!copyCurrentRow(from, to, &why))
                return failed();
        }
        if (!adding)
            to.moveNext();
        // Pending events are handled after rows 100, 200 and so on, while the transaction on the
        // target is still open.
        if (++copied % 100 == 0)
            QCoreApplication::processEvents();
    }
    // Here the source ran out first or both ended together. With three source and five target
    // rows, mode 1 has overwritten three and deletes the last two; an empty source deletes every
    // selected target row. No moveNext follows deleteRecord, so the loop relies on the deletion
    // moving the cursor on.
    if (mode == 1 && !adding) {
        while (!to.isEOF()) {
            if (!to.deleteRecord()) {
                why = to.lastError().description;
                return failed();
            }
        }
    }
    if (!guard.commit()) {
        why = u"Promjene nije moguće potvrditi."_s;
        return failed();
    }
    return true;
}

QString LikePrefixPattern(const QString &typed)
{
    QString pattern;
    pattern.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        // The backslash is escaped as well, because it is the escape character itself. Typed
        // "5%_a" becomes "5\%\_a%", where only the last "%" is a wildcard.
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'%';
}

QString AutoCompleteStatement(const QString &table, const QString &column)
{
    // Names cannot be bound as parameters and go into the text as they are, so both must pass this
    // check first.
    if (!core::isValidTableName(table) || !core::isValidTableName(column))
        return {};
    // Both sides through one fold: the engines' own case-blind LIKE leaves the Croatian
    // letters apart (SQLite folds ASCII only, the server by its character type).
    return u"SELECT DISTINCT "_s + column + u" FROM "_s + table + u" WHERE "_s +
           core::SqlDialect::caseBlindFold(column) + u" LIKE "_s +
           core::SqlDialect::caseBlindFold(u"?"_s) + QString::fromUtf16(LikeEscape) +
           u" ORDER BY "_s + column;
}

QString AutoCompleteLookup(core::SyLibClsDataBase &db, const QString &statement,
                           const QString &field, const QString &typed)
{
    // An empty text would give the pattern "%", which matches any non-null value, so it is
    // answered without a query.
    if (typed.isEmpty())
        return {};
    core::Recordset rs;
    if (!rs.open(db, statement, {LikePrefixPattern(typed)}) || rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    return rs.text(field);
}

QString GetRegisterDbSuffix()
{
    const auto &settings = core::app().settings;
    if (settings.ScfgVorakdreg != 1)
        return {};
    return settings.DcfgKor == 26 ? u"2"_s : u"DREG"_s;
}

} // namespace zorvu::common::sy_util
