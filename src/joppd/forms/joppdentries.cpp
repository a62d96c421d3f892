/*
 * Puts the JOPPD windows into the entry registry under text names, so that callers can open them
 * without linking to their classes. installJoppdEntries registers four windows directly, calls
 * three further installers and then adds one entry for each code list member.
 */
#include "joppdentries.h"

#include "joppd_c_xml.h"
#include "joppd_e_obr0.h"
#include "joppd_e_obr1_strb1.h"
#include "joppd_e_obr9_zorvu.h"
#include "joppd_i_obr.h"
#include "joppd_i_rek.h"
#include "joppd_u_updatesif.h"
#include "joppdcodelist.h"

#include <masterdata/forms/registerlist.h>

#include <core/engine/entryregistry.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

// Has to run before one of these names is called.
void installJoppdEntries()
{
    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"joppd_e_obr0.Form_Init"_s,
                          [](const QVariantList &) { joppd_e_obr0::Form_Init(); });
    // The arguments arrive by position as variants. QList::value gives an empty variant for a
    // missing one, so a call without arguments passes 0 and an empty string on to the form.
    entries.registerEntry(u"joppd_e_obr9_zorvu.Form_Init"_s, [](const QVariantList &args) {
        joppd_e_obr9_zorvu::Form_Init(args.value(0).toDouble(), args.value(1).toString(),
                                      masterdata::callingWindow());
    });
    entries.registerEntry(u"joppd_c_xml.Form_Init"_s, [](const QVariantList &args) {
        joppd_c_xml::Form_Init(args.value(0).toString(), masterdata::callingWindow());
    });
    entries.registerEntry(u"joppd_u_updatesif.Form_Init"_s, [](const QVariantList &) {
        joppd_u_updatesif::Form_Init(masterdata::callingWindow());
    });
    installFormPrintEntries();
    installSummaryPrintEntries();
    installPageBEntries();
    for (const CodeListMember &member : codeListMembers()) {
        // The lambda keeps a copy of the table name and looks the member up again at each call, so
        // it holds no reference into the list. If the look-up finds nothing, no window opens.
        const QString table = member.table;
        entries.registerEntry(member.listForm + u".Form_Init"_s, [table](const QVariantList &) {
            if (const CodeListMember *m = codeListMember(table))
                openCodeList(*m);
        });
    }
}

} // namespace zorvu::joppd
