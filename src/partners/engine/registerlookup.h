#pragma once

#include <common/engine/httpclient.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <array>

namespace zorvu::common {
class JsonObject;
}

namespace zorvu::partners {

// The three searches of the register service.
enum class RegisterPath { Find, Name, Oib };

// The address of one request: the service's address, "business-entities/find/",
// ".../name/" or ".../oib/" and the search text as typed, percent-encoded.
QString registerRequestUrl(const QString &baseUrl, RegisterPath path, const QString &text);

// The check before a search: a name of at least three characters without its end blanks
// (input "tdbt_krit_naz"), an OIB of exactly eleven (input "tdbt_krit_oib"; no check digit).
core::Validation checkRegisterSearch(RegisterPath path, const QString &text);

// One GET with the key in the header "ApiKey". Any status is an answer.
core::Result<common::HttpResponse> askRegister(const QString &baseUrl, const QString &apiKey,
                                               RegisterPath path, const QString &text,
                                               const common::HttpOptions &options);

// The names of a name search's answer (a JSON array of texts), each cut to 255 characters;
// a failure when the answer is not JSON.
core::Result<QStringList> registerNames(const QString &answerText);

// The entity inputs in their order: the names of the window's inputs.
inline constexpr int RegisterEntityFieldCount = 21;
const std::array<QString, RegisterEntityFieldCount> &registerEntityInputs();

// The entity as the inputs hold it (by the order above).
using RegisterEntity = std::array<QString, RegisterEntityFieldCount>;

// An OIB answer written over the inputs: a null member keeps its input, a missing one empties
// it, a fallback member is read when the first left its input empty, and the inputs the
// service does not fill are emptied. An inactive entity's status reads "0-neaktivan" (see
// registerEntityInactive).
void applyRegisterEntity(const common::JsonObject &answer, RegisterEntity &entity);
bool registerEntityInactive(const RegisterEntity &entity);

// The fourteen texts handed to the caller: OIB, MBS, name, short name, street, house number,
// county code and name, municipality code and name, postal code, settlement code and name,
// e-mail.
QStringList registerResult(const RegisterEntity &entity);

} // namespace zorvu::partners
