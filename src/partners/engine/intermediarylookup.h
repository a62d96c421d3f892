#pragma once

#include <eservices/engine/sylibedokument.h>

#include <common/engine/einvoicesettings.h>
#include <common/engine/httpclient.h>

#include <core/engine/fieldproblem.h>

#include <QList>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::partners {

// The intermediaries' public service addresses, taken when the company gives none.
inline const QString MojeRacunDefaultUrl = QStringLiteral("https://www.moj-eracun.hr");
inline const QString EPoslovanjeDefaultUrl = QStringLiteral("https://eracun.eposlovanje.hr");

// Fills the holder for the intermediary `provider` from the company's SCFG rows (and, for
// FINA, the first CERT row); the company's OIB is given. Rows that cannot be read count as
// missing: the values stay empty or take their defaults. No transaction.
void LoadIntermediarySettings(core::SyLibClsDataBase &db, const QString &provider,
                              const QString &companyOib, eservices::SyLibEDokument &holder);

// The partner the look-up is about. When its name or OIB is empty and PART holds its code,
// both are taken from that row; otherwise they stay as given.
struct IntermediaryPartner
{
    QString code;
    QString name;
    QString oib;
};
void completeIntermediaryPartner(core::SyLibClsDataBase &db, IntermediaryPartner &partner);

enum class IntermediaryRequest {
    AmsCheckMojeRacun,
    AmsCheckEPoslovanje,
    SubjectInfoMojeRacun,
    BusinessUnitsEPoslovanje,
    ReceiverListFina,
};

// The request of the AMS window or of the subject-information window for the intermediary;
// nullopt when that window has no request for it (its check button stays disabled).
std::optional<IntermediaryRequest> amsCheckRequest(const QString &provider);
std::optional<IntermediaryRequest> subjectInformationRequest(const QString &provider);

// The guards of a request, in their order: a missing user id or certificate, a missing
// password, a missing partner OIB (field "tdbt_krit_subjectvatid"). Nothing when it may go.
core::Validation checkIntermediaryRequest(IntermediaryRequest request,
                                          const eservices::SyLibEDokument &holder,
                                          const QString &partnerOib);

// The progress line that names the request.
QString intermediaryRequestLine(IntermediaryRequest request);

// One line of the progress list: image 1 success, 2 error.
struct ProgressLine
{
    QString text;
    int image = 1;
    bool operator==(const ProgressLine &) const = default;
};

// The outcome of a sent request: its lines, the e-mail address MOJERACUN's subject
// information reported (else empty) and whether the request itself failed.
struct IntermediaryOutcome
{
    QList<ProgressLine> lines;
    QString email;
    bool failed = false;
};

// Builds, sends and reads one request (its guards passed). The FINA request is made by the
// registered receiver-list signer for the company's OIB; without a signer it ends with a line
// that says so.
IntermediaryOutcome runIntermediaryRequest(IntermediaryRequest request,
                                           const eservices::SyLibEDokument &holder,
                                           const QString &companyOib, const QString &partnerOib,
                                           const common::HttpOptions &options);

} // namespace zorvu::partners
