#include "joppdentries.h"

#include "joppd_e_obr0.h"
#include "joppd_u_updatesif.h"
#include "joppdcodelist.h"

#include <masterdata/forms/registerlist.h>

#include <core/engine/entryregistry.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

void installJoppdEntries()
{
    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"joppd_e_obr0.Form_Init"_s,
                          [](const QVariantList &) { joppd_e_obr0::Form_Init(); });
    entries.registerEntry(u"joppd_u_updatesif.Form_Init"_s, [](const QVariantList &) {
        joppd_u_updatesif::Form_Init(masterdata::callingWindow());
    });
    for (const CodeListMember &member : codeListMembers()) {
        const QString table = member.table;
        entries.registerEntry(member.listForm + u".Form_Init"_s, [table](const QVariantList &) {
            if (const CodeListMember *m = codeListMember(table))
                openCodeList(*m);
        });
    }
}

} // namespace zorvu::joppd
