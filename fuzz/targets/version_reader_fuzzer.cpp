// Feeds arbitrary text to the reader of the update server's version.txt. A version that was
// read writes as its three numbers and reads back the same; the comparison is a strict order.
// Any crash, hang or sanitizer report is a failure.
#include "scratch.h"

#include <company/engine/programupdate.h>

#include <cstddef>
#include <cstdint>

using namespace zorvu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto version = company::ParseVersionText(text);
    if (!version)
        return 0;
    if (version->major < 0 || version->minor < 0 || version->revision < 0)
        fuzz::broken();
    const auto back = company::ParseVersionText(version->text());
    if (!back || back->text() != version->text())
        fuzz::broken();
    const company::ProgramVersion installed{5, 26, 220};
    if (company::IsNewerVersion(*version, installed) &&
        company::IsNewerVersion(installed, *version))
        fuzz::broken();
    if (company::IsNewerVersion(*version, *version))
        fuzz::broken();
    return 0;
}
