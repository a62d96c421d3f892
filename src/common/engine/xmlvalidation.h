#pragma once

#include <QString>

namespace zorvu::common::sy_util {

// Validates an XML file against an XSD and shows the outcome through the message service
// (information on success, exclamation with the first error's line and column otherwise).
// Parsing is safe: no DTD loading, no entity expansion, no network; the schema's includes
// and imports are read only from the XSD's own folder. True when the file is valid.
bool ValidateXmlFile(const QString &xmlPath, const QString &xsdPath);

} // namespace zorvu::common::sy_util
