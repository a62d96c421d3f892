/*
 * Finds the namespace of each UBL schema module by reading it out of the shipped XSD files. The
 * first call to ublNamespace opens the eleven schemas in one pass and keeps the results in a
 * function-local array; later calls only index that array by the enum value. A schema that cannot
 * be opened, or breaks before its root element, leaves an empty string in its own slot and does
 * not stop the rest.
 */
#include "ublnamespaces.h"

#include <core/engine/appinfo.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

// Each module's schema, relative to the shipped resources folder, in the order of UblModule.
constexpr std::array<const char16_t *, 11> ModuleSchemas = {
    u"SYSTEM/XSD/UBL21HR/maindoc/UBL-Invoice-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/maindoc/UBL-CreditNote-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-CommonAggregateComponents-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-CommonBasicComponents-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-CommonExtensionComponents-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-CommonSignatureComponents-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-SignatureAggregateComponents-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-SignatureBasicComponents-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-QualifiedDataTypes-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/UBL-UnqualifiedDataTypes-2.1.xsd",
    u"SYSTEM/XSD/UBL21HR/common/CCTS_CCT_SchemaModule-2.1.xsd",
};
// Catches an enumerator added or removed without its path, but not two paths in swapped order.
static_assert(ModuleSchemas.size() == size_t(UblModule::CoreComponentTypes) + 1);

// The targetNamespace of the schema's root element; empty when the file cannot be read.
QString targetNamespace(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes().value(u"targetNamespace"_s).toString();
    return {};
}

} // namespace

const QString &ublNamespace(UblModule module)
{
    // Filled once per run, so a schema replaced on disk later goes unnoticed; the returned
    // references stay valid until exit.
    static const std::array<QString, ModuleSchemas.size()> namespaces = [] {
        const QDir resources(core::resourcesFolder());
        std::array<QString, ModuleSchemas.size()> read;
        for (size_t i = 0; i < ModuleSchemas.size(); ++i)
            read[i] = targetNamespace(resources.filePath(QString::fromUtf16(ModuleSchemas[i])));
        return read;
    }();
    return namespaces[size_t(module)];
}

} // namespace zorvu::eservices
