#include "tradeentries.h"

#include "rk_o_onv.h"

#include <core/engine/entryregistry.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

void installTradeEntries()
{
    auto &entries = core::EntryRegistry::instance();
    // (x, mode, unit, kind, number, date, ask first)
    entries.registerEntry(u"rk_o_onv.Form_Init"_s, [](const QVariantList &a) {
        rk_o_onv::Form_Init(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toString(),
                            a.value(3).toString(), a.value(4).toInt(), a.value(5).toDate(),
                            a.value(6).toBool());
    });
}

} // namespace zorvu::trade
