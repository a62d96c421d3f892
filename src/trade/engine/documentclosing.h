#pragma once

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// Closing a document of the working year: its header's status (_STA) set to 1, again when it
// is already closed; a document not found changes nothing. One row written, no transaction;
// a failed read or write is returned and nothing else is reported.
core::Status ClosePurchaseDocument(core::SyLibClsDataBase &db, int year, const QString &unit,
                                   const QString &kind, int number);
core::Status CloseDeliveryNote(core::SyLibClsDataBase &db, int year, const QString &unit,
                               const QString &kind, int number);
core::Status CloseInvoice(core::SyLibClsDataBase &db, int year, const QString &unit,
                          const QString &kind, int number);
core::Status CloseAuxDocument(core::SyLibClsDataBase &db, int year, const QString &unit,
                              const QString &kind, int number);

// The nine built-in auxiliary document kinds by index 1 to 9 (offers "191" "PON" "PONUDE" to
// order confirmations "199" "PNA" "POTVRDE NARUDŽBI"); empty for any other index.
QString GetAuxDocumentKindCode(int index);
QString GetAuxDocumentKindMnemonic(int index);
QString GetAuxDocumentKindTitle(int index);

// The tax group's two rates as "25,00+0,00" (Croatian separators); empty for a group not found
// or a failed read.
QString GetTaxGroupRatesText(core::SyLibClsDataBase &db, const QString &taxGroup);

// The article group's rate (DGRU_R01 to R20) for the partner's discount group 1 to 20; 0 for
// another group number, a group not found, an empty rate or a failed read.
float GetArticleGroupDiscountRate(core::SyLibClsDataBase &db, const QString &articleGroup,
                                  int discountGroup);

} // namespace zorvu::trade
