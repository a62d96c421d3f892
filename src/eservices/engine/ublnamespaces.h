#pragma once

#include <QString>

namespace zorvu::eservices {

// The UBL 2.1 schema modules whose namespaces the e-documents use.
enum class UblModule {
    Invoice,
    CreditNote,
    AggregateComponents,
    BasicComponents,
    ExtensionComponents,
    SignatureComponents,
    SignatureAggregateComponents,
    SignatureBasicComponents,
    QualifiedDataTypes,
    UnqualifiedDataTypes,
    CoreComponentTypes,
};

// A module's namespace as its shipped schema declares it (the schema's targetNamespace), read
// once from the resources folder: what the program writes and the schema it is checked against
// cannot name different namespaces. Empty when that schema is not there.
const QString &ublNamespace(UblModule module);

} // namespace zorvu::eservices
