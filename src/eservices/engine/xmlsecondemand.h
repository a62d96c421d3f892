#pragma once

#include <QString>

namespace zorvu::eservices {

// The Croatian text for the user when xmlsec1, with which XML documents are signed, cannot be
// loaded (it is loaded at the first signature, xmlsecondemand.cpp); empty when it is loaded.
// The technical reason goes to `detail`.
QString xmlSecurityMissingText(QString *detail = nullptr);

} // namespace zorvu::eservices
