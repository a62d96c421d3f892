#pragma once

#include "sylibedokument.h"

#include <core/engine/result.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::eservices {

// The namespaces of the EDI intermediary's OAGIS messages: OAGIS 9 and the retail group's
// extension (prefix agr) as the intermediary publishes them.
inline const QString DefaultOagisNamespace =
    QStringLiteral("http://www.openapplications.org/oagis/9");
inline const QString DefaultAgrNamespace =
    QStringLiteral("http://www.agrokor.hr/oagis/9/extensions");

// What the OAGIS writers read besides the model.
struct OagisSettings
{
    QString oagisNamespace = DefaultOagisNamespace;
    QString extensionNamespace = DefaultAgrNamespace;
    int workingYear = 0;              // CompanyGod
    QString homeCurrency;             // DcfgVal
    bool keepsConsumptionTax = false; // DcfgTrgPnp checked
    QDateTime now;                    // the moment written as "now"; invalid reads the clock
    // The currency attribute: the home currency from 2023, before the euro "HRK".
    QString currency() const;
    // The open company's values with the clock; defaults without process services.
    static OagisSettings current();
};

// A moment as Croatian local time with the offset Europe/Zagreb has at that moment:
// "2024-07-15T10:00:00+02:00" in summer, "+01:00" in winter.
QString oagisDateTime(const QDateTime &moment);

// The sales invoice as an OAGIS ShowInvoice, UTF-8; the lines (PPRO columns) are walked to
// their end, EANs read from DART and tax categories from DPOR (keys bound). Fails when a
// look-up cannot be read or an amount does not fit.
[[nodiscard]] core::Result<QByteArray> composeEditelInvoice(const SyLibEDokument &doc,
                                                            const OagisSettings &settings,
                                                            core::SyLibClsDataBase *db);
// The delivery note as an OAGIS ShowShipment (lines with POTP columns), as above.
[[nodiscard]] core::Result<QByteArray> composeEditelDesadv(const SyLibEDokument &doc,
                                                           const OagisSettings &settings,
                                                           core::SyLibClsDataBase *db);

// Compose and write, whole, to the model's folder and file name; fails as the composition or
// when the file cannot be written.
[[nodiscard]] core::Status writeEditelInvoice(const SyLibEDokument &doc,
                                              const OagisSettings &settings,
                                              core::SyLibClsDataBase *db);
[[nodiscard]] core::Status writeEditelDesadv(const SyLibEDokument &doc,
                                             const OagisSettings &settings,
                                             core::SyLibClsDataBase *db);

} // namespace zorvu::eservices
