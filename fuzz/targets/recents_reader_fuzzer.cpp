// Feeds arbitrary bytes to the company list reader as Recents.dat. A list that was read and
// could be written reads back as the same list. Any crash, hang or sanitizer report is a
// failure.
#include "scratch.h"

#include <core/engine/companyopening.h>
#include <core/engine/recents.h>
#include <core/engine/sylibclscompany.h>

#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// A byte the code page has no character for reads as U+FFFD and is written back as "?".
std::vector<core::CompanyEntry> asWritten(std::vector<core::CompanyEntry> entries)
{
    for (core::CompanyEntry &e : entries)
        for (QString *value : {&e.naz, &e.path, &e.provider, &e.dataSource, &e.initCatalog,
                               &e.userName, &e.password, &e.arhiva, &e.def})
            value->replace(QChar(0xFFFD), u'?');
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Scratch scratch;
    if (!scratch.write(u"Recents.dat"_s, data, size))
        return 0;
    core::SyLibClsCompany list;
    if (!list.ReadRecentFile(scratch.folder()))
        fuzz::broken(); // the file is there and readable
    const std::vector<core::CompanyEntry> read = core::companyEntries(list);
    (void)core::CompanyOpening::defaultEntry(scratch.folder());
    (void)core::recentListRecordset(read);
    if (!core::writeRecentList(list, scratch.folder()))
        return 0; // a value the file cannot take: refused, nothing written

    core::SyLibClsCompany back;
    if (!back.ReadRecentFile(scratch.folder()) || core::companyEntries(back) != asWritten(read))
        fuzz::broken();
    return 0;
}
