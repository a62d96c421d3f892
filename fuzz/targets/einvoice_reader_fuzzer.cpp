// Feeds arbitrary bytes as a received e-invoice to the reader. Whatever the file holds, the
// reader answers, expands no entity and reaches nothing outside; what it read has its lines
// recordset. Any crash, hang or sanitizer report is a failure.
#include <core/engine/recordset.h>
#include <eservices/engine/receivedeinvoice.h>

#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto read = eservices::readReceivedEInvoice(bytes, u"fuzz.xml"_s);
    if (read && read.value()->ERacun_racun_ppoz() == nullptr)
        __builtin_trap();
    return 0;
}
