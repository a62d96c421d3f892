#pragma once

#include <QString>

namespace zorvu::common {

// The Croatian text for the user when libxml2, with which XML documents are read and written,
// cannot be loaded (it is loaded at the first call, xml2ondemand.cpp); empty when it is loaded.
// The technical reason goes to `detail`.
QString xmlLibraryMissingText(QString *detail = nullptr);

} // namespace zorvu::common
