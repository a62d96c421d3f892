#pragma once

#include <core/engine/result.h>

#include <QString>

#include <memory>

namespace zorvu::core {
class CompanySettings;
}

namespace zorvu::common {

namespace sy_util {

// The code of the company's e-invoice intermediary: the first of the flags MOJERACUN,
// EPOSLOVANJE, FINA, EDITEL, POSTA and B2B (in that order) set to 1 in the loaded settings;
// empty when none is. The overload without settings reads the process's settings.
QString GetEInvoiceProvider(const core::CompanySettings &settings);
QString GetEInvoiceProvider();

} // namespace sy_util

// Builds the signed SOAP request of FINA's e-invoice receiver list. The e-document signer
// registers one; until then the request cannot be made.
class FinaReceiverListSigner
{
public:
    virtual ~FinaReceiverListSigner() = default;
    // The whole request as XML text, from the certificate file, its password, the company's
    // OIB and the partner's OIB; a failure when the certificate cannot be used.
    virtual core::Result<QString> receiverListRequest(const QString &certificateFile,
                                                      const QString &certificatePassword,
                                                      const QString &companyOib,
                                                      const QString &partnerOib) = 0;
};

// The signer in use (null while none is registered); registering replaces the earlier one,
// a null pointer removes it.
void registerFinaReceiverListSigner(std::shared_ptr<FinaReceiverListSigner> signer);
std::shared_ptr<FinaReceiverListSigner> finaReceiverListSigner();

} // namespace zorvu::common
