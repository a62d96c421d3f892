/*
 * Builds the field names of a VAT-book slot, moves a slot between the current row and a
 * VatBookSlot, and composes the reference texts that tie slots and rows to other books. Reading
 * and writing go through vatSlotField, so the naming rule is kept in one place. Writes stay in the
 * row's pending edit; nothing here saves it.
 */
#include "vatbookslots.h"

#include <core/engine/recordset.h>
#include <core/engine/tabledef.h>

#include <array>

namespace zorvu::ledger {

using namespace Qt::StringLiterals;

namespace {

QString twoDigitSlot(int slot)
{
    // Pads to two digits with a zero: slot 3 gives "03", slot 13 gives "13".
    return u"%1"_s.arg(slot, 2, 10, QChar(u'0'));
}

QString joinReference(const QString &kind, const QString &number, const QString &position)
{
    return kind + u'/' + number + u'/' + position;
}

} // namespace

QString vatSlotField(int slot, char part)
{
    return u"PDVK_9"_s + twoDigitSlot(slot) + QChar(QLatin1Char(part));
}

QString vatSlotShareField(int slot)
{
    return u"PDVK_UNO"_s + twoDigitSlot(slot);
}

VatBookSlot readVatSlot(const core::Recordset &vatRow, int slot)
{
    VatBookSlot value;
    value.date = vatRow.value(vatSlotField(slot, 'D')).toDateTime();
    value.amount = vatRow.money(vatSlotField(slot, 'I'));
    const QVariant method = vatRow.value(vatSlotField(slot, 'N'));
    // A null method must be caught first, because toInt() would turn it into 0 instead of -1.
    value.method = method.isNull() ? std::int16_t(-1) : std::int16_t(method.toInt());
    value.reference = vatRow.text(vatSlotField(slot, 'V'));
    value.shareCode = vatRow.value(vatSlotShareField(slot));
    return value;
}

bool writeVatSlot(core::Recordset &vatRow, int slot, const VatBookSlot &value)
{
    // The chain stops at the first refused value; fields set before it stay in the pending edit,
    // so the caller has to abandon that edit.
    return vatRow.setValue(vatSlotField(slot, 'D'),
                           value.date.isValid() ? QVariant(value.date) : QVariant()) &&
           vatRow.setValue(vatSlotField(slot, 'I'), QVariant::fromValue(value.amount)) &&
           vatRow.setValue(vatSlotField(slot, 'N'), int(value.method)) &&
           vatRow.setValue(vatSlotField(slot, 'V'), value.reference);
}

bool clearVatSlot(core::Recordset &vatRow, int slot)
{
    return writeVatSlot(vatRow, slot, VatBookSlot{});
}

std::optional<core::Money> vatSlotTotal(const core::Recordset &vatRow)
{
    std::array<core::Money, VatBookSlotCount> amounts;
    for (int slot = 1; slot <= VatBookSlotCount; ++slot)
        amounts[std::size_t(slot - 1)] = vatRow.money(vatSlotField(slot, 'I'));
    // The checked sum reports an overflow as nullopt instead of a wrapped total.
    return core::Money::checkedSum(amounts);
}

QString bookNumberText(qint64 number)
{
    return number == 0 ? QString() : QString::number(number);
}

QString LedgerLineReference(const QString &kind, qint64 number, qint64 position)
{
    return joinReference(kind.trimmed(), bookNumberText(number), bookNumberText(position));
}

QString LedgerDocumentPrefix(const QString &kind, qint64 number)
{
    // The closing slash keeps documents apart: BLA/4/ does not match a reference such as BLA/45/2.
    return kind.trimmed() + u'/' + bookNumberText(number) + u'/';
}

QString VatBookReference(const QString &kind, qint64 number, qint64 position)
{
    // Leading blanks of the kind are kept here, unlike in the other references.
    return joinReference(core::rightTrimmed(kind), bookNumberText(number),
                         bookNumberText(position));
}

QString TurnoverReference(const QString &kind, qint64 number, qint64 position)
{
    return joinReference(kind.trimmed(), QString::number(number), QString::number(position));
}

} // namespace zorvu::ledger
