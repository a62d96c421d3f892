#include "tradeentries.h"

#include "pdv_e_r2.h"
#include "rk_o_onv.h"

#include <core/engine/entryregistry.h>

#include <QVariantList>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// A caller's amount: an amount, a number or a plain decimal text ("60.00"); anything else,
// and an empty argument, is an empty holder.
NonTaxableAmount amountArgument(const QVariantList &arguments, int index)
{
    if (index >= arguments.size() || arguments.at(index).isNull())
        return std::nullopt;
    const QVariant &value = arguments.at(index);
    if (value.metaType() == QMetaType::fromType<core::Money>())
        return value.value<core::Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return core::Money::fromDecimal(core::Decimal::fromInt(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return core::Money::fromStoredDouble(value.toDouble());
    default:
        return core::Money::parse(value.toString().trimmed());
    }
}

QVariant amountValue(const NonTaxableAmount &amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

} // namespace

void installTradeEntries()
{
    // The VAT book passes the row's non-taxable total and its ten amounts and takes back the
    // ten amounts: as split after OK, as given after Cancel.
    core::EntryRegistry::instance().registerResultEntry(
        u"pdv_e_r2.Form_Init"_s, [](const QVariantList &arguments) {
            const NonTaxableAmount total = amountArgument(arguments, 0);
            std::array<NonTaxableAmount, NonTaxableKinds> amounts;
            pdv_e_r2::Holders holders{};
            for (int i = 0; i < NonTaxableKinds; ++i) {
                amounts[i] = amountArgument(arguments, i + 1);
                holders[i] = &amounts[i];
            }
            pdv_e_r2::Form_Init(total, holders);
            QVariantList result;
            for (const NonTaxableAmount &amount : amounts)
                result << amountValue(amount);
            return QVariant(result);
        });
    // (x, mode, unit, kind, number, date, ask first)
    core::EntryRegistry::instance().registerEntry(
        u"rk_o_onv.Form_Init"_s, [](const QVariantList &a) {
            rk_o_onv::Form_Init(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toString(),
                                a.value(3).toString(), a.value(4).toInt(), a.value(5).toDate(),
                                a.value(6).toBool());
        });
}

} // namespace zorvu::trade
