#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::eservices::sy_util {

// The parts of a fiscal invoice number. Each reads one row by its bound key (padded or cut to
// the key's width); without a database, or when the query fails, the row counts as missing.

// The premises mark of a business unit: `PJED_FISOPP` trimmed when the unit's `PJED_FISDEF` is
// 1, otherwise the code trimmed.
QString GetFiscalPremisesCode(core::SyLibClsDataBase *db, const QString &unit);
// The billing-device mark of a document kind: `RISP_FISBNU` trimmed when `RISP_FISDEF` is 1,
// otherwise the kind's digits ("1" when it has none).
QString GetFiscalDeviceCode(core::SyLibClsDataBase *db, const QString &kind);
// "2024/" when the kind's `RISP_FISGOD` is 1 (the year of `date`), otherwise empty.
QString GetFiscalYearPrefix(core::SyLibClsDataBase *db, const QString &kind, const QDate &date);

// The digits of the text read as a decimal number; 1 when it has none, 0 beyond 32 bits.
std::int32_t DigitsOfText(const QString &text);
// The label of a bread or flour kind ("11" "1-Bijeli kruh"); empty for any other code.
QString GetBakeryProductKindText(const QString &code);
// A field of a card terminal's answer as the receipt shows it: the amount (field 3) in
// hundredths shown with Croatian separators, the codes of fields 13, 14 and 36 as their texts,
// the texts of fields 27, 28 and 47 to 50 read back from UTF-8.
QString FormatCardTerminalField(std::int16_t field, const QString &value,
                                const QString &instalments);

} // namespace zorvu::eservices::sy_util
