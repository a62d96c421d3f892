// Feeds arbitrary bytes to the JSON reader, writes what it read and reads that again; also
// wraps the bytes as delimited text. Any crash, hang or sanitizer report is a failure.
#include <common/engine/sy_json.h>

#include <cstddef>
#include <cstdint>

using namespace zorvu::common;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const JsonValue value = sy_json::ParseJson(text);
    const QString written = sy_json::SerializeJson(value);
    if (!value.isEmpty()) {
        // What was read always writes as an object or array that reads again.
        if (!written.startsWith(u'{') && !written.startsWith(u'['))
            __builtin_trap();
        if (sy_json::ParseJson(written).isEmpty())
            __builtin_trap();
    }
    (void)sy_json::DelimitedTextToJson(text);
    return 0;
}
