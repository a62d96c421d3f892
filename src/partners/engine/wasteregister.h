#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

// The refresh of a partner's status and locations from eOnto, the government waste register,
// through a client of the register's services.
namespace zorvu::partners {

// A client of the register. Every call takes the user name, the access token and a key, and
// fails (a Failure) when the register cannot be reached or answers with an error.
class EontoClient
{
public:
    virtual ~EontoClient() = default;
    // The subject's texts (kind, OIB, registration number), or nothing when the register
    // knows no such subject.
    virtual core::Result<std::optional<QStringList>>
    DohvatiPravnuOsobuCOM(const QString &user, const QString &token, const QString &key) = 0;
    virtual core::Result<int> PretraziLokacijeZaPravnuOsobuCountCOM(const QString &user,
                                                                    const QString &token,
                                                                    const QString &key) = 0;
    virtual core::Result<QStringList> PretraziLokacijeZaPravnuOsobuCOM(const QString &user,
                                                                       const QString &token,
                                                                       const QString &key) = 0;
    // A location's ten texts (identifier, name, settlement, municipality, county, street,
    // house number, description and two flags).
    virtual core::Result<QStringList> DohvatiLokacijuCOM(const QString &user, const QString &token,
                                                         const QString &key) = 0;
};

// Makes the register's client; until one is registered no client can be made (null).
using EontoClientFactory = std::function<std::unique_ptr<EontoClient>()>;
void setEontoClientFactory(EontoClientFactory factory);
std::unique_ptr<EontoClient> createEontoClient();

// How a refresh ended and the message it shows (lines ended by CR LF).
struct WasteRefreshOutcome
{
    enum class Result { Active, NotFound, Failed };
    Result result = Result::Failed;
    QString identifier{};
    int kind = 0;
    bool partnerWritten = false; // the partner's kind and active flag were changed
    QString message{};
    int style = 0; // the message's icon: 64 information, 48 exclamation
};

// Looks the partner up in the register (its OIB, or its registration number when stored as a
// craft), writes a changed kind and active flag into PART and copies its locations into
// OTPADTLOK (found by location id, overwritten in place). A missing client or any failed call
// to the register writes nothing at all and ends as Failed. No transaction: each row is
// written on its own.
WasteRefreshOutcome refreshPartnerWasteRegister(core::SyLibClsDataBase &db, const QString &code,
                                                EontoClient *client);

} // namespace zorvu::partners
