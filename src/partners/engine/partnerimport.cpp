/*
 * Reads partner data from a workbook sheet and writes it to the database, one transaction per row.
 * For partners, readImportDefinitions gives the ordered columns, loadPartnerPreview turns the
 * sheet's texts into typed values in an in-memory recordset, and importPartners carries that
 * recordset into PART and DAOT. Loading stops at the first bad cell, while writing goes on past a
 * failed row and notes it in an ImportOutcome, which importOutcomeText turns into the closing
 * message. The e-invoice path is separate: eInvoiceRecipients picks the columns and
 * importEInvoiceRecipients updates partners already stored, without adding new ones.
 */
#include "partnerimport.h"

#include <common/engine/recordhelpers.h>
#include <common/engine/webutil.h>
#include <common/engine/xlsxreader.h>

#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QDate>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString LoadFailed = u"Učitavanje datoteke nije uspjelo!"_s;
// Width given to boundKey wherever a partner code is bound, so that the search in PART, the search
// in DAOT and the stored DAOT_PAR use the same form of the key.
constexpr int PartnerKeyWidth = 10;

// A cell as the field's type takes it; nothing when it cannot. An empty cell is no value.
std::optional<QVariant> previewValue(const ImportDefinition &definition, const QString &cell)
{
    namespace T = core::TypeCode;
    // A null QVariant inside the optional is an accepted value, whatever the field's type;
    // std::nullopt means the cell is refused, and the caller then fails the whole load.
    if (cell.isEmpty())
        return QVariant();
    switch (definition.type) {
    case T::Text:
        // A size of 0 sets no limit. A longer text is refused, not cut: with size 3, "ABCD" fails
        // the load.
        if (definition.size > 0 && cell.size() > definition.size)
            return std::nullopt;
        return QVariant(cell);
    case T::Memo:
        return QVariant(cell);
    case T::SmallInt:
    case T::Integer: {
        bool ok = false;
        const qlonglong whole = QLocale::c().toLongLong(cell, &ok);
        // The lower bound is one further from zero than the upper: SmallInt takes -32768 to 32767.
        // Checking the 64-bit number first keeps the later conversion to int from changing the
        // value.
        const qlonglong limit = definition.type == T::SmallInt ? 32767 : 2147483647;
        if (!ok || whole > limit || whole < -limit - 1)
            return std::nullopt;
        return QVariant(int(whole));
    }
    case T::Single:
    case T::Double: {
        bool ok = false;
        // The C locale makes the result independent of the user's regional settings; the decimal
        // sign is a point.
        const double number = QLocale::c().toDouble(cell, &ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case T::Currency: {
        const std::optional<core::Money> money = core::Money::parse(cell);
        return money ? std::optional<QVariant>(QVariant::fromValue(*money)) : std::nullopt;
    }
    case T::DateFile:
    case T::DateServer: {
        // A workbook keeps a date as its day number from 30.12.1899; a text date is ISO.
        bool ok = false;
        const double serial = QLocale::c().toDouble(cell, &ok);
        // The conversion to qint64 drops the time of day: "2.75" is two days after 30.12.1899, so
        // 1.1.1900 at midnight. Only a cell that is not a number is tried as an ISO text.
        const QDate date =
            ok ? QDate(1899, 12, 30).addDays(qint64(serial)) : QDate::fromString(cell, Qt::ISODate);
        return date.isValid() ? std::optional<QVariant>(QDateTime(date, QTime(0, 0)))
                              : std::nullopt;
    }
    case 11:
        // Only the exact texts "1" and "0" are taken; "true" or "1.0" is refused.
        if (cell == u"1"_s || cell == u"0"_s)
            return QVariant(cell == u"1"_s);
        return std::nullopt;
    default:
        // A type without a case of its own is handed on as text, and the preview's setValue
        // decides whether the field takes it.
        return QVariant(cell);
    }
}

void noteFailure(ImportOutcome &outcome, const QString &detail)
{
    // The count and the list grow together, so each failed row has exactly one detail.
    ++outcome.failed;
    outcome.failures << detail;
}

// Writes the preview's current row into `PART`, then the delivery address "001" where the
// partner has none. Runs inside the caller's transaction.
core::Status writePartnerRow(core::SyLibClsDataBase &db, core::Recordset &preview,
                             const QString &code)
{
    const auto failed = [](const core::Recordset &rs) {
        return core::Failure{u"Uvoz podataka nije uspio!"_s, rs.lastError().description};
    };
    core::Recordset partner;
    if (!partner.open(db, u"SELECT * FROM PART WHERE PART_SIF = ?"_s,
                      {core::boundKey(code, PartnerKeyWidth)}, core::LockType::Optimistic))
        return failed(partner);
    // Decides between update and insert, and further down whether the code itself is copied.
    const bool found = partner.recordCount() > 0 && partner.moveFirst();
    // The new row is initialized before the copy loop, so that the preview's values replace the
    // initial ones and fields outside the import keep them.
    if (!found && !(partner.addNew() && common::sy_util::InitRecordFields(partner)))
        return failed(partner);
    // Fields are matched by name, not by position. AUTOID is left out in both cases; the code is
    // written only to a new row, since an existing one was found by it.
    for (int i = 0; i < preview.fieldCount(); ++i) {
        const QString name = preview.field(i).name;
        if (name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0 ||
            (found && name.compare(u"PART_SIF"_s, Qt::CaseInsensitive) == 0))
            continue;
        const int target = partner.fieldIndex(name);
        // A definition may name a field that PART does not have; its column is ignored and the row
        // does not fail.
        if (target < 0)
            continue;
        QVariant value = preview.value(name);
        // An empty cell does not mean "keep the old value": its null becomes the empty value of
        // the target field and overwrites what an existing partner held there.
        if (value.isNull())
            value = common::sy_util::GetEmptyFieldValue(partner.field(target));
        if (!partner.setValue(target, value))
            return failed(partner);
    }
    if (!partner.update())
        return failed(partner);

    core::Recordset addresses;
    if (!addresses.open(db, u"SELECT * FROM DAOT WHERE DAOT_PAR = ?"_s,
                        {core::boundKey(code, PartnerKeyWidth)}, core::LockType::Optimistic))
        return failed(addresses);
    // One address under any code is enough to leave the partner's addresses alone; the check does
    // not look for "001".
    if (addresses.recordCount() > 0)
        return {};
    if (!addresses.addNew() || !common::sy_util::InitRecordFields(addresses) ||
        !addresses.setValue(u"DAOT_PAR"_s, core::boundKey(code, PartnerKeyWidth)) ||
        !addresses.setValue(u"DAOT_SIF"_s, u"001"_s))
        return failed(addresses);
    // The source is the partner row just saved, not the preview. For an existing partner, name and
    // address parts that the import did not bring therefore come from the stored data.
    for (const auto &[from, to] :
         {std::pair{u"PART_NAZ"_s, u"DAOT_NAZ"_s}, std::pair{u"PART_OPI"_s, u"DAOT_OPI"_s},
          std::pair{u"PART_ULI"_s, u"DAOT_ULI"_s}, std::pair{u"PART_DRZ"_s, u"DAOT_DRZ"_s},
          std::pair{u"PART_PTT"_s, u"DAOT_PTT"_s}, std::pair{u"PART_MJE"_s, u"DAOT_MJE"_s}}) {
        const int target = addresses.fieldIndex(to);
        if (target < 0 || partner.fieldIndex(from) < 0)
            continue;
        // Texts are cut to the address field's width, because a DAOT field may be narrower than
        // its PART counterpart; a width of 0 or less leaves the text whole.
        const int width = addresses.field(target).definedSize;
        const QString text = partner.text(from);
        if (!addresses.setValue(target, width > 0 ? text.left(width) : text))
            return failed(addresses);
    }
    if (!addresses.update())
        return failed(addresses);
    return {};
}

} // namespace

core::Result<QList<ImportDefinition>> readImportDefinitions(core::SyLibClsDataBase &db,
                                                            const QString &table)
{
    core::Recordset rs;
    // The sort order is the mapping itself: the first definition takes the first sheet column, the
    // second the next one. The numbers in DXLS_XLSCOLUMN only order the rows, so a gap between
    // them leaves no sheet column out.
    if (!rs.open(db,
                 u"SELECT DXLS_FIELDNAME, DXLS_FIELDTYPE, DXLS_FIELDSIZE FROM DXLS "
                 u"WHERE DXLS_TABLENAME = ? ORDER BY DXLS_XLSCOLUMN,DXLS_FIELDNAME"_s,
                 {core::boundKey(table, 20)}))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             rs.lastError().description};
    QList<ImportDefinition> definitions;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        definitions.append({rs.text(u"DXLS_FIELDNAME"_s), rs.value(u"DXLS_FIELDTYPE"_s).toInt(),
                            rs.value(u"DXLS_FIELDSIZE"_s).toInt()});
    // A table without definitions is an error of its own, distinct from a failed read, and carries
    // the table name as its detail.
    if (definitions.isEmpty())
        return core::Failure{u"Definicija polja za import nije definirana!"_s, table, 0, 48};
    return definitions;
}

core::Status loadPartnerPreview(core::Recordset &preview,
                                const QList<ImportDefinition> &definitions,
                                const common::XlsxSheet &sheet)
{
    const bool hasCode = std::any_of(definitions.begin(), definitions.end(), [](const auto &d) {
        return d.field.compare(u"PART_SIF"_s, Qt::CaseInsensitive) == 0;
    });
    // Without the code no row could be matched to a partner: nothing would be written.
    if (!hasCode)
        return core::Failure{u"Definicija polja za import ne sadrži šifru partnera (PART_SIF)!"_s,
                             QString(), 0, 48};
    // Only surplus sheet columns are refused. With 5 definitions a sheet of 3 columns loads and
    // the last two fields get no cell; a sheet of 6 columns fails before anything is added to the
    // preview.
    if (sheet.columnCount > definitions.size())
        return core::Failure{LoadFailed, u"Radni list ima "_s + QString::number(sheet.columnCount) +
                                             u" kolona, a definicija polja "_s +
                                             QString::number(definitions.size())};
    // The fields have to be appended before openInMemory, which opens the recordset on them.
    for (const ImportDefinition &definition : definitions)
        if (!preview.appendField(definition.field, definition.type, definition.size, true))
            return core::Failure{LoadFailed, u"Polje "_s + definition.field + u": "_s +
                                                 preview.lastError().description};
    if (!preview.openInMemory())
        return core::Failure{LoadFailed, preview.lastError().description};
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QStringList &cells = sheet.rows.at(r);
        if (!preview.addNew())
            return core::Failure{LoadFailed, preview.lastError().description};
        // A row may hold fewer cells than the sheet has columns, so the loop is bounded by the row
        // and by the definitions.
        for (qsizetype c = 0; c < cells.size() && c < definitions.size(); ++c) {
            const std::optional<QVariant> value = previewValue(definitions.at(c), cells.at(c));
            if (!value || !preview.setValue(int(c), *value)) {
                // Drops the half-filled row. Rows loaded before it stay in the preview, so the
                // caller must check the returned status before it passes the preview to
                // importPartners.
                preview.cancelUpdate();
                // The message counts the first loaded row, r = 0, as row 2.
                return core::Failure{LoadFailed, u"Red "_s + QString::number(r + 2) +
                                                     u", polje "_s + definitions.at(c).field +
                                                     u": "_s + cells.at(c)};
            }
        }
        if (!preview.update())
            return core::Failure{LoadFailed, preview.lastError().description};
    }
    return {};
}

ImportOutcome importPartners(core::SyLibClsDataBase &db, core::Recordset &preview)
{
    ImportOutcome outcome;
    // Returns an outcome with no failures and writes nothing. A preview filled by
    // loadPartnerPreview does not get here, since a definition list without the code is refused
    // there.
    if (preview.fieldIndex(u"PART_SIF"_s) < 0)
        return outcome;
    // If a code stands in the sheet twice, the later row finds the partner committed by the
    // earlier one and updates it.
    for (bool more = preview.moveFirst(); more && !preview.isEOF(); more = preview.moveNext()) {
        const QString code = preview.text(u"PART_SIF"_s);
        // A partner without a code could never be found again: the row is counted, not added.
        if (code.trimmed().isEmpty()) {
            noteFailure(outcome, u"Red bez šifre partnera"_s);
            continue;
        }
        // The guard lives for one pass of the loop. Leaving the pass before commit gives up that
        // row's partner and address together, and the next row starts a new transaction.
        core::TransactionGuard guard(db.Connection());
        const core::Status written =
            guard.isActive()
                ? writePartnerRow(db, preview, code)
                : core::Status(core::Failure{u"Uvoz podataka nije uspio!"_s, u"no transaction"_s});
        if (!written) {
            noteFailure(outcome, code + u": "_s + written.failure().detail);
            continue;
        }
        if (!guard.commit())
            noteFailure(outcome, code + u": commit failed"_s);
    }
    return outcome;
}

QString importOutcomeText(const ImportOutcome &outcome, const QString &success,
                          const QString &withErrors)
{
    return outcome.failed == 0
               ? success
               : withErrors + u"\r\nBroj neuspjelih: "_s + QString::number(outcome.failed);
}

QList<EInvoiceRecipient> eInvoiceRecipients(const common::XlsxSheet &sheet)
{
    QList<EInvoiceRecipient> recipients;
    for (const QStringList &row : sheet.rows) {
        // Indexes count from 0, so cell(1) is column B and column A is not read. A row that ends
        // early gives empty texts for the rest and still yields a recipient.
        const auto cell = [&row](int column) {
            return column < row.size() ? row.at(column) : QString();
        };
        recipients.append({cell(1), cell(2), cell(3), cell(4)});
    }
    return recipients;
}

ImportOutcome importEInvoiceRecipients(core::SyLibClsDataBase &db,
                                       const QList<EInvoiceRecipient> &recipients)
{
    ImportOutcome outcome;
    for (const EInvoiceRecipient &recipient : recipients) {
        // A rejected address is passed over before a transaction starts and is not counted as a
        // failure.
        if (!common::sy_util::IsValidEmail(recipient.mail))
            continue;
        core::TransactionGuard guard(db.Connection());
        core::Recordset partners;
        // An OIB that no partner has is not a failure either: the open succeeds, the loop does not
        // run and an empty transaction is committed.
        bool written =
            guard.isActive() && partners.open(db, u"SELECT * FROM PART WHERE PART_OIB = ?"_s,
                                              {recipient.oib}, core::LockType::Optimistic);
        // Several partners may share the OIB; they are all updated in the one transaction. The
        // first that cannot be written ends the loop and gives up the others too, counted as one
        // failure.
        for (bool more = written && partners.moveFirst(); written && more && !partners.isEOF();
             more = partners.moveNext()) {
            // The chain stops at the first refused step. The general address PART_EMA is set only
            // when it is empty, while PART_ERACUNEMAIL is overwritten each time.
            written = partners.setValue(u"PART_ERACUN"_s, 1) &&
                      partners.setValue(u"PART_ERACUNEMAIL"_s, recipient.mail.left(255)) &&
                      (!partners.text(u"PART_EMA"_s).isEmpty() ||
                       partners.setValue(u"PART_EMA"_s, recipient.mail.left(50))) &&
                      partners.update();
        }
        if (!written || !guard.commit())
            noteFailure(outcome, recipient.oib + u": "_s + partners.lastError().description);
    }
    return outcome;
}

} // namespace zorvu::partners
