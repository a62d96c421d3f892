/*
 * Publishes the travel forms in the process-wide entry registry, so that they can be opened by a
 * string name. The editor entries unpack a recordset from the arguments and pass it on by
 * reference; the form entries registered here ignore their arguments. Printing and report entries
 * are added by their own installers, called from the same function.
 */
#include "travelentries.h"

#include "locc_e_lv0.h"
#include "locc_i_olv.h"
#include "pn_e_pn0.h"
#include "pn_e_pn1.h"
#include "pn_e_ppd0.h"
#include "pn_i_pn_obr.h"
#include "pn_u_chk.h"
#include "travelreportwindow.h"

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

// The recordset an entry is handed: the first argument, a recordset object.
core::Recordset *recordsetArgument(const QVariantList &arguments)
{
    if (arguments.isEmpty())
        return nullptr;
    // An argument that holds no object, or an object of another class, also ends as null, so the
    // caller needs one test for each bad case.
    return qobject_cast<core::Recordset *>(arguments.first().value<QObject *>());
}

} // namespace

void installTravelEntries()
{
    core::EntryRegistry &entries = core::EntryRegistry::instance();
    // The stored handler keeps `open` by value because it runs long after this call has returned.
    // Without a recordset it does nothing.
    const auto editorEntry = [&entries](const QString &name, void (*open)(core::Recordset &)) {
        entries.registerEntry(u"pn_e_pn1."_s + name, [open](const QVariantList &arguments) {
            if (core::Recordset *rs = recordsetArgument(arguments))
                open(*rs);
        });
    };
    editorEntry(u"Isprava_Add"_s, &pn_e_pn1::Isprava_Add);
    editorEntry(u"Isprava_Edit"_s, &pn_e_pn1::Isprava_Edit);
    editorEntry(u"Isprava_ShiftEdit"_s, &pn_e_pn1::Isprava_ShiftEdit);
    installOrderPrintEntries();
    installTravelReportEntries();
    entries.registerEntry(u"pn_e_pn0.Form_Init"_s,
                          [](const QVariantList &) { pn_e_pn0::Form_Init(); });
    entries.registerEntry(u"pn_e_ppd0.Form_Init"_s,
                          [](const QVariantList &) { pn_e_ppd0::Form_Init(); });
    entries.registerEntry(u"locc_e_lv0.Form_Init"_s,
                          [](const QVariantList &) { locc_e_lv0::Form_Init(); });
    entries.registerEntry(u"locc_i_olv.Form_Init"_s,
                          [](const QVariantList &) { locc_i_olv::Form_Init(); });
    entries.registerEntry(u"pn_u_chk.Form_Init"_s,
                          [](const QVariantList &) { pn_u_chk::Form_Init(); });
}

} // namespace zorvu::travel
