/*
 * Makes two fiscalization forms reachable by name through the entry registry, each lambda turning
 * the first value of the argument list into the parameter its form takes, after the signers have
 * been registered.
 */
#include "eserviceentries.h"

#include "sy_cispurh.h"
#include "sy_cispurh_trg.h"

#include <eservices/engine/cis20signer.h>

#include <core/engine/entryregistry.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

void installEserviceEntries()
{
    registerEServiceSigners();
    core::EntryRegistry &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"sy_cispurh.Form_Init"_s, [](const QVariantList &arguments) {
        // With an empty argument list value(0) is an invalid QVariant, so the mode becomes 0.
        sy_cispurh::Form_Init(std::int16_t(arguments.value(0).toInt()));
    });
    entries.registerEntry(u"sy_cispurh_trg.Form_Init"_s, [](const QVariantList &arguments) {
        sy_cispurh_trg::Form_Init(arguments.value(0).toString());
    });
}

} // namespace zorvu::eservices
