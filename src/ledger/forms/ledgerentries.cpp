/*
 * Makes the ledger's forms reachable by name: each is registered as a function that unpacks a list
 * of variants and opens the form. installLedgerEntries has to run before a caller asks for one of
 * the names. The calling window is asked for when an entry runs, not when it is registered.
 */
#include "ledgerentries.h"

#include "fb_i_dne.h"
#include "fb_i_isp.h"
#include "fb_k_isp.h"
#include "fb_r_isp.h"
#include "gk_i_akk.h"
#include "gk_p_akk.h"
#include "mp_e_fkon0.h"
#include "mp_e_fkon1.h"

#include <masterdata/forms/registerlist.h>

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// The account editor's entries on a caller's list (the code-list picker's "FKON").
void registerAccountEditorEntries(core::EntryRegistry &entries)
{
    using Open = int (common::RecordEditor::*)(core::Recordset &);
    // The registered name ending in Stavka_Clone opens the editor's Stavka_Copy.
    const std::pair<QString, Open> calls[] = {
        {u"mp_e_fkon1.Stavka_Add"_s, &common::RecordEditor::Stavka_Add},
        {u"mp_e_fkon1.Stavka_Edit"_s, &common::RecordEditor::Stavka_Edit},
        {u"mp_e_fkon1.Stavka_Clone"_s, &common::RecordEditor::Stavka_Copy},
    };
    // The member pointer is captured by value, because the table is local and gone when an entry
    // runs.
    for (const auto &[name, open] : calls)
        entries.registerEntry(name, [open](const QVariantList &arguments) {
            core::Recordset *list =
                arguments.isEmpty() ? nullptr : qvariant_cast<core::Recordset *>(arguments.at(0));
            // A missing argument, or a variant that doesn't hold a recordset pointer, ends the
            // call quietly.
            if (!list)
                return;
            // The editor lives only for this call; its integer result is dropped.
            mp_e_fkon1 editor(masterdata::callingWindow());
            (editor.*open)(*list);
        });
}

} // namespace

void installLedgerEntries()
{
    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"fb_i_dne.Form_Init"_s, [](const QVariantList &) {
        fb_i_dne::Form_Init(masterdata::callingWindow());
    });
    // (options, kind, desk, first number, last number); 0 numbers stand for 1 and 999999.
    entries.registerEntry(u"fb_i_isp.Form_Init"_s, [](const QVariantList &a) {
        fb_i_isp::Form_Init(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toString(),
                            a.value(3).toInt(), a.value(4).toInt(), masterdata::callingWindow());
    });
    entries.registerEntry(u"fb_k_isp.Form_Init"_s, [](const QVariantList &) {
        fb_k_isp::Form_Init(masterdata::callingWindow());
    });
    entries.registerEntry(u"fb_r_isp.Form_Init"_s, [](const QVariantList &) {
        fb_r_isp::Form_Init(masterdata::callingWindow());
    });
    // QList::value gives an invalid variant past the end, so omitted arguments become empty
    // strings and null dates, which Form_Init replaces with its defaults.
    entries.registerEntry(u"gk_i_akk.Form_Init"_s, [](const QVariantList &a) {
        gk_i_akk::Form_Init(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
                            a.value(3).toDate(), a.value(4).toDate(), masterdata::callingWindow());
    });
    // A first argument of 1 builds the card at once; if omitted it is 0 and the form waits for the
    // user.
    entries.registerEntry(u"gk_p_akk.Form_Init"_s, [](const QVariantList &a) {
        gk_p_akk::Form_Init(a.value(0).toInt(), a.value(1).toString(), a.value(2).toString(),
                            masterdata::callingWindow());
    });
    entries.registerEntry(u"mp_e_fkon0.Form_Init"_s,
                          [](const QVariantList &) { mp_e_fkon0::Form_Init(); });
    registerAccountEditorEntries(entries);
}

} // namespace zorvu::ledger
