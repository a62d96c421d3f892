/*
 * Works out the parts of a fiscal invoice number from the setup rows of units and document kinds,
 * and turns coded values of bakery goods and card terminals into readable text. The three number
 * parts read through fiscalMarkRow, which answers with empty texts instead of an error, so each
 * falls back to its default when the row is missing. The text conversions need no database. The
 * only lasting data are constant tables built on first use.
 */
#include "fiscalmarks.h"

#include <common/engine/textconversion.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QHash>

#include <limits>
#include <utility>

namespace zorvu::eservices::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// One row's columns by a bound key; empty texts when there is no row or no database.
QStringList fiscalMarkRow(core::SyLibClsDataBase *db, const QString &statement, const QString &key,
                          int width, const QStringList &columns)
{
    // Sized before anything can fail, so that callers may index the result without a check; an
    // empty flag then reads as 0 through toInt.
    QStringList values(columns.size());
    if (!db)
        return values;
    core::Recordset rs;
    if (!rs.open(*db, statement, {core::boundKey(key, width)}) || rs.recordCount() < 1 ||
        !rs.moveFirst())
        return values;
    for (qsizetype i = 0; i < columns.size(); ++i)
        values[i] = rs.value(columns[i]).toString();
    return values;
}

QString digitsOf(const QString &text)
{
    QString digits;
    // Only ASCII digits count. QChar::isDigit would also let through digits of other scripts,
    // which the subtraction of '0' in DigitsOfText could not handle.
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

// The texts of the coded fields of a terminal's answer, by field and trimmed value.
const QHash<std::pair<int, QString>, QString> &terminalCodeTexts()
{
    // The field is part of the key because codes repeat between fields: 1 is ODOBRENO in field 13
    // but PRODAJA in field 14.
    static const QHash<std::pair<int, QString>, QString> texts{
        {{13, u"1"_s}, u"ODOBRENO"_s},
        {{13, u"2"_s}, u"ODBIJENO"_s},
        {{13, u"3"_s}, u"Referral"_s},
        {{13, u"4"_s}, u"Approved partial amount"_s},
        {{13, u"5"_s}, u"Pending"_s},
        {{14, u"1"_s}, u"PRODAJA"_s},
        {{14, u"2"_s}, u"Refund"_s},
        {{14, u"3"_s}, u"Pre-authorization"_s},
        {{14, u"4"_s}, u"Completion"_s},
        {{14, u"5"_s}, u"Voice"_s},
        {{14, u"6"_s}, u"PONIŠTENA PRODAJA"_s},
        {{14, u"7"_s}, u"Reversal"_s},
        {{14, u"8"_s}, u"RBICA"_s},
        {{14, u"9"_s}, u"RBICA inquiry"_s},
        {{14, u"12"_s}, u"DirectPayment"_s},
        {{14, u"14"_s}, u"Cross Terminal Completion"_s},
        {{36, u"0"_s}, u"PIN/POTPIS NIJE POTREBAN"_s},
        {{36, u"1"_s}, u"AUTORIZIRANO POTPISOM"_s},
        {{36, u"2"_s}, u"AUTORIZIRANO PIN-om"_s},
        {{36, u"3"_s}, u"AUTORIZIRANO PIN-om"_s},
        {{36, u"4"_s}, u"POTVRDNI KOD POTVRĐEN (NFC)"_s},
    };
    return texts;
}

bool isTrimmedTerminalField(int field)
{
    // A field listed here never reaches the switch in FormatCardTerminalField, so one that has its
    // own case there must stay out of the list.
    static const QList<int> fields{2,  6,  7,  8,  9,  10, 11, 16, 17, 19,
                                   20, 23, 25, 26, 32, 37, 38, 42, 57, 72};
    return fields.contains(field);
}

} // namespace

QString GetFiscalPremisesCode(core::SyLibClsDataBase *db, const QString &unit)
{
    const QStringList row =
        fiscalMarkRow(db, u"SELECT PJED_FISDEF, PJED_FISOPP FROM PJED WHERE PJED_SIF = ?"_s, unit,
                      4, {u"PJED_FISDEF"_s, u"PJED_FISOPP"_s});
    // With the flag at 1 the unit's own mark is taken even when it is empty; a missing row reads
    // as 0 and leads to the unit code.
    if (row[0].toInt() == 1)
        return row[1].trimmed();
    return unit.trimmed();
}

QString GetFiscalDeviceCode(core::SyLibClsDataBase *db, const QString &kind)
{
    // The digits stay text, so "R05" gives "05" and keeps its zero. The row below is still looked
    // up by the whole kind, not by these digits.
    QString mark = digitsOf(kind);
    if (mark.isEmpty())
        mark = u"1"_s;
    const QStringList row =
        fiscalMarkRow(db, u"SELECT RISP_FISDEF, RISP_FISBNU FROM RISP WHERE RISP_SIF = ?"_s, kind,
                      3, {u"RISP_FISDEF"_s, u"RISP_FISBNU"_s});
    if (row[0].toInt() == 1)
        mark = row[1];
    return mark.trimmed();
}

QString GetFiscalYearPrefix(core::SyLibClsDataBase *db, const QString &kind, const QDate &date)
{
    const QStringList row = fiscalMarkRow(db, u"SELECT RISP_FISGOD FROM RISP WHERE RISP_SIF = ?"_s,
                                          kind, 3, {u"RISP_FISGOD"_s});
    // An invalid date has no usable year and gives no prefix, even when the flag is set. Short
    // years are padded: 987 becomes "0987/".
    if (row[0].toInt() == 1 && date.isValid())
        return QString::number(date.year()).rightJustified(4, u'0') + u'/';
    return QString();
}

std::int32_t DigitsOfText(const QString &text)
{
    const QString digits = digitsOf(text);
    // The default matches the "1" that GetFiscalDeviceCode falls back to. Digits are joined across
    // other characters, so "A7-2" reads as 72.
    if (digits.isEmpty())
        return 1;
    std::int64_t number = 0;
    for (const QChar c : digits) {
        number = number * 10 + (c.unicode() - u'0');
        // Checking after each digit keeps the 64-bit number from overflowing however long the text
        // is: 2147483647 is returned, 2147483648 gives 0.
        if (number > std::numeric_limits<std::int32_t>::max())
            return 0;
    }
    return std::int32_t(number);
}

QString GetBakeryProductKindText(const QString &code)
{
    // The first digit of a code tells bread (1) from flour (2) and the rest is the number in the
    // label, so "110" is bread kind 10. The match is exact, without trimming.
    static const QHash<QString, QString> labels{
        {u"11"_s, u"1-Bijeli kruh"_s},
        {u"12"_s, u"2-Polubijeli kruh"_s},
        {u"13"_s, u"3-Crni kruh"_s},
        {u"14"_s, u"4-Raženi kruh"_s},
        {u"15"_s, u"5-Kukuruzni kruh"_s},
        {u"16"_s, u"6-Miješani kruh"_s},
        {u"17"_s, u"7-Posebne vrste kruha"_s},
        {u"18"_s, u"8-Peciva"_s},
        {u"19"_s, u"9-Ostali proizvodi"_s},
        {u"110"_s, u"10-Proizvodi iz gotove smjese"_s},
        {u"111"_s, u"11-Proizvodi iz koncentrata"_s},
        {u"21"_s, u"1-Bijelo brašno"_s},
        {u"22"_s, u"2-Polubijelo brašno"_s},
        {u"23"_s, u"3-Crno brašno"_s},
        {u"24"_s, u"4-Raženo brašno"_s},
        {u"25"_s, u"5-Kukuruzno brašno"_s},
        {u"26"_s, u"6-Gotova smjesa"_s},
        {u"27"_s, u"7-Koncentrat"_s},
    };
    return labels.value(code);
}

QString FormatCardTerminalField(std::int16_t field, const QString &value,
                                const QString &instalments)
{
    const QString trimmed = value.trimmed();
    if (isTrimmedTerminalField(field))
        return trimmed;
    switch (field) {
    case 3: {
        // A value of "12345" is divided by 100 and shown as 123,45. Text that is not a number is
        // returned trimmed rather than lost.
        const std::optional<core::Decimal> amount = core::Decimal::parse(trimmed);
        if (!amount)
            return trimmed;
        const std::optional<core::Decimal> units =
            core::Decimal::divide(*amount, core::Decimal::fromInt(100), 4);
        return units ? units->toCroatian(2) : trimmed;
    }
    case 13:
    case 36:
        // The lookup uses the trimmed code, but an unknown code comes back as it arrived, spaces
        // included.
        return terminalCodeTexts().value({field, trimmed}, value);
    case 14:
        // Anything but exactly "0" counts as a sale in instalments, an empty text included. This
        // has to precede the table, which would give plain PRODAJA for code 1.
        if (trimmed == u"1"_s && instalments != u"0"_s)
            return u"PRODAJA NA RATE"_s;
        return terminalCodeTexts().value({field, trimmed}, value);
    case 27:
    case 28:
    case 47:
    case 48:
    case 49:
    case 50:
        return common::sy_util::DecodeUtf8(trimmed);
    default:
        return value;
    }
}

} // namespace zorvu::eservices::sy_util
