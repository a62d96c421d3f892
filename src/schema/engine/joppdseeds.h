#pragma once

#include "sy_table_init.h"

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// One row of a JOPPD code list as the program carries it: code, official text (at most 250
// characters, written exactly), mark (1: a group heading not to be chosen).
struct JoppdListRow
{
    QString code;
    QString text;
    int mark = 0;
};

// The built-in rows of a list ("JOPPDTPIZ" ... "JOPPDTNIO"), in the order they are written;
// empty for another name.
QList<JoppdListRow> joppdBuiltInRows(const QString &table);

// One-row procedures: the code cut to its field, the text to 250 characters; the user stays
// empty. False when the row was left out.
bool AddJoppdSubmitterKindRow(SeedTable &rs, int code, const QString &text, int mark);
bool AddJoppdRecipientKindRow(SeedTable &rs, const QString &code, const QString &text, int mark);
bool AddJoppdReceiptKindRow(SeedTable &rs, const QString &code, const QString &text, int mark);
bool AddJoppdNonTaxableReceiptRow(SeedTable &rs, const QString &code, const QString &text,
                                  int mark);
bool AddJoppdPaymentMethodRow(SeedTable &rs, const QString &code, const QString &text, int mark);

// The five seeds: each empties its list and writes the built-in rows; always true.
bool SeedJoppdSubmitterKinds(core::SyLibClsDataBase &db);
bool SeedJoppdRecipientKinds(core::SyLibClsDataBase &db);
bool SeedJoppdReceiptKinds(core::SyLibClsDataBase &db);
bool SeedJoppdNonTaxableReceipts(core::SyLibClsDataBase &db);
bool SeedJoppdPaymentMethods(core::SyLibClsDataBase &db);

SeedList joppdSeeds();

} // namespace zorvu::schema
