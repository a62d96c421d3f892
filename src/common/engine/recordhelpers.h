#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>
#include <QVariantList>

#include <cstdint>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common::sy_util {

// The empty value a new row gives a field: "" for text and memo, 0 for numbers and currency,
// false for yes/no, NULL for binary and for a date the column lets be NULL (a missing date is
// stored as NULL); a required date column takes the old engines' zero date 30.12.1899, which
// reads back as no date.
QVariant GetEmptyFieldValue(const core::RecordsetField &field);
// Gives every field of the current (new) row but AUTOID (name compared without case) its
// empty value. False, with the recordset's lastError(), when the set has no row to fill; the
// fields filled so far keep their empty value.
[[nodiscard]] bool InitRecordFields(core::Recordset &recordset);

// Refusals. Each check that refuses shows its message (style 48, the program's title) and
// gives true; otherwise it gives false without a message.
bool IsRecordLocked(std::int16_t status);
bool IsPostedToLedger(const QString &postingLink);
bool IsServiceReceiptWithWorkOrder(const QString &workOrderLink);
// Asks (Yes/No, style 68) when the link is set; true when the answer is not Yes.
bool ConfirmInvoicedDocumentEdit(const QString &invoiceLink);
// True for a POS cash-register document kind (RISP_VRS 122, or unreadable) in POS mode
// (DcfgPosPos 2); the message only when showMessage is -1. The kind is read from RISP on the
// company database, bound as its 3-character key; a failed look-up counts as no POS kind.
bool IsPosDocumentKind(const QString &kind, std::int16_t showMessage);
bool IsPosDocumentKind(core::SyLibClsDataBase &db, const QString &kind, std::int16_t showMessage);
bool IsCashPaymentRefused(const QString &paymentKind);
bool IsCardPaymentRefused(const QString &paymentKind);
// The opposite sense: true for an empty link; otherwise a message and false.
bool CheckNoSourceDocument(const QString &sourceLink);
// The login "admin", or a session opened with the built-in administrator password.
bool IsBuiltInAdministrator();

// Copies rows of `statement` (values in `params` bound in order) from the source database to
// the same statement's rows on the target. Fields are matched by name; AUTOID is never
// written; a value the target's field refuses (a text too long for it) fails the copy.
// CopySingleRow: adds the target's row when it has none, or overwrites its first row in mode
// 1; a failure is shown (OK, empty title) and false returned. CopyRows: walks both in
// step, adding target rows when the target runs out; mode 1 overwrites every target row and
// deletes the ones left over. It runs in one transaction on the target, so a failure leaves
// the target as it was and is returned in `error`.
bool CopySingleRow(const QString &statement, core::SyLibClsDataBase &source,
                   core::SyLibClsDataBase &target, std::int16_t mode,
                   const QVariantList &params = {});
// CopySingleRow without its message: a failure carries the database's description as its
// detail and `userText` for the user, for the caller to report.
[[nodiscard]] core::Status copySingleRowQuietly(const QString &statement,
                                                core::SyLibClsDataBase &source,
                                                core::SyLibClsDataBase &target, std::int16_t mode,
                                                const QVariantList &params,
                                                const QString &userText);
bool CopyRows(const QString &statement, core::SyLibClsDataBase &source,
              core::SyLibClsDataBase &target, std::int16_t mode, const QVariantList &params = {},
              QString *error = nullptr);

// Auto-completion look-ups. The typed text is bound as a LIKE pattern whose "%", "_" and
// "\" stand for themselves, followed by "%"; statements use it with LikeEscape.
QString LikePrefixPattern(const QString &typed);
inline constexpr char16_t LikeEscape[] = u" ESCAPE '\\'";
// "SELECT DISTINCT <column> FROM <table> WHERE <column> LIKE ? ESCAPE '\' ORDER BY <column>",
// blind to letter case, the Croatian letters included, alike on both engines; empty when a
// name is not a plain upper-case identifier.
QString AutoCompleteStatement(const QString &table, const QString &column);
// The first row's `field` of `statement` with the typed text's prefix pattern bound; empty
// when the text is empty, the statement fails or finds nothing.
QString AutoCompleteLookup(core::SyLibClsDataBase &db, const QString &statement,
                           const QString &field, const QString &typed);

// "DREG" (or "2" for customer profile 26) when the digital register has a database of its
// own (ScfgVorakdreg 1); otherwise empty.
QString GetRegisterDbSuffix();

} // namespace zorvu::common::sy_util
