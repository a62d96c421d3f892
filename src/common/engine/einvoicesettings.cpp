/*
 * Works out the company's e-invoice provider from its settings flags and holds the one
 * process-wide signer for FINA's receiver list. The two parts are independent of each other: the
 * provider is computed anew on each call, while the signer stays in a static slot until another
 * registration replaces it.
 */
#include "einvoicesettings.h"

#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>

#include <cstdint>
#include <utility>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace sy_util {

QString GetEInvoiceProvider(const core::CompanySettings &settings)
{
    // EDITEL is asked before POSTA.
    const std::pair<std::int16_t core::CompanySettings::*, QString> flags[] = {
        {&core::CompanySettings::ScfgFirmamojeracun, u"MOJERACUN"_s},
        {&core::CompanySettings::ScfgFirmaeposlovanje, u"EPOSLOVANJE"_s},
        {&core::CompanySettings::ScfgFirmafinaeracun, u"FINA"_s},
        {&core::CompanySettings::ScfgFirmaeditel, u"EDITEL"_s},
        {&core::CompanySettings::ScfgFirmapostaeracun, u"POSTA"_s},
        {&core::CompanySettings::ScfgFirmab2beracun, u"B2B"_s},
    };
    // The array order is the priority when several flags are set. Only the value 1 counts, so a
    // flag holding 2 is passed over.
    for (const auto &[flag, code] : flags)
        if (settings.*flag == 1)
            return code;
    return QString();
}

QString GetEInvoiceProvider()
{
    return core::AppServices::exists() ? GetEInvoiceProvider(core::app().settings) : QString();
}

} // namespace sy_util

namespace {

std::shared_ptr<FinaReceiverListSigner> &signerSlot()
{
    // A local static is built on first use, so a registration made during program start-up finds
    // it ready.
    static std::shared_ptr<FinaReceiverListSigner> signer;
    return signer;
}

} // namespace

void registerFinaReceiverListSigner(std::shared_ptr<FinaReceiverListSigner> signer)
{
    signerSlot() = std::move(signer);
}

std::shared_ptr<FinaReceiverListSigner> finaReceiverListSigner()
{
    // The caller gets a shared copy, which keeps the signer alive even if another is registered
    // meanwhile.
    return signerSlot();
}

} // namespace zorvu::common
