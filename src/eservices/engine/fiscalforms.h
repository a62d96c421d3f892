#pragma once

#include <common/engine/httpclient.h>
#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::eservices {

class SyLibFiskalizacija;

// The CIS connection test.

// Test 1: a GET of the public page; passed with any answer but 404, failed without one.
bool internetTestPasses(const QString &url, const common::HttpOptions &options);

// Test 2: the first `CERT` row's set of the mode (1 the 2012 columns, 2 the 2024 ones); passed
// when it has a private key and a subject, and then holder, OIB and validity (dd.mm.yyyy).
struct CertificateTest
{
    bool passed = false;
    QString holder;
    QString oib;
    QString validTo;
};
CertificateTest applicationCertificateTest(core::SyLibClsDataBase *db, std::int16_t mode);

// The service address test 3 sends its echo to: the 2012 setting in mode 1, the 2024 one in
// mode 2 (also when empty), the client's own address in any other mode.
QString echoServiceUrl(std::int16_t mode, const QString &clientUrl);

// Elapsed time as hh:mm:ss:ms (the milliseconds in three digits).
QString elapsedText(qint64 milliseconds);

// The business-premises request.

// The premises data as the form shows and sends it, each text cut to what the service takes.
struct PremisesRecord
{
    QString oznaka;
    QString ulica;
    QString kucniBroj;
    QString kucniBrojDodatak;
    QString brojPoste;
    QString naselje;
    QString opcina;
    QString radnoVrijeme;
    QString datumPocetkaPrimjene; // dd.mm.yyyy
    QString oznakaZatvaranja;
    QString specNamj;
};

// The widths the premises texts are cut to when shown (0: not cut), by the fields' names in the
// form's layout: street 100, house number and suffix 4, postal code 5, settlement and
// municipality 35, working hours 200.
int premisesTextWidth(const QString &control);

// The special-purpose text of the premises: the maker's OIB (a workstation setting) when the
// installation is the maker's own, otherwise empty.
QString premisesSpecialPurpose(int distributorKind, const QString &makerOib);

// The four checks before the premises are sent, in order; the failing control's name and the
// message. `certificateSubject` is the client's subject, `loadedSubject` the loaded
// certificate's own subject name.
core::Validation validatePremisesRequest(const PremisesRecord &record,
                                         const QString &certificateSubject,
                                         const QString &loadedSubject,
                                         const QString &certificateOib);

// Copies the record into the client's eleven premises properties.
void setPremisesProperties(SyLibFiskalizacija &client, const PremisesRecord &record);

// Whether the premises request succeeded: the request went out and its answer was read
// (`answered`, what the request returned), HTTP 200, and no error code in the answer.
bool premisesSendSucceeded(const SyLibFiskalizacija &client, bool answered);
// What the service said of a failed request: its error message, else the HTTP status of an
// answer that was not 200; empty when no answer came.
QString premisesSendMessage(const SyLibFiskalizacija &client);

// Makes sure of the tables the premises request reads and writes: `PJED`, `CERT` and `SFPP`.
bool ensureFiscalPremisesTables(core::SyLibClsDataBase &db);

// Writes the `SFPP` row of a successful send: the unit as given, the moment of sending, every
// text cut to its column. Bound values; fails when the row cannot be written.
core::Status writePremisesLog(core::SyLibClsDataBase &db, const QString &unit,
                              const PremisesRecord &record, const QDateTime &sentAt);

} // namespace zorvu::eservices
