// Feeds arbitrary bytes as an XML document to the validation against the shipped JOPPD schema.
// Whatever the document holds, the validation answers and reads nothing from outside (no
// entity, no network). Any crash, hang or sanitizer report is a failure.
#include "scratch.h"

#include <common/engine/xmlvalidation.h>
#include <core/engine/appinfo.h>

#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString schema =
        QDir(core::resourcesFolder()).filePath(u"SYSTEM/XSD/JOPPD/ObrazacJOPPD-v1-1.xsd"_s);
    const fuzz::Scratch scratch;
    if (!scratch.write(u"JOPPD.xml"_s, data, size))
        return 0;
    (void)common::sy_util::ValidateXmlFile(scratch.file(u"JOPPD.xml"_s), schema);
    return 0;
}
