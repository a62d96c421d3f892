#pragma once

#include <QString>

namespace zorvu::core {

// The Croatian text for the user when libcrypto (OpenSSL), with which passwords are hashed and
// certificates and signatures read, cannot be loaded (it is loaded at the first call,
// cryptoondemand.cpp); empty when it is loaded. The technical reason goes to `detail`.
QString cryptoMissingText(QString *detail = nullptr);

} // namespace zorvu::core
