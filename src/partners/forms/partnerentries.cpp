#include "partnerentries.h"

#include "gdpr_part_privola.h"
#include "mp_e_dsif1.h"
#include "mp_i_par.h"
#include "partnerexportdialog.h"
#include "partnerregister.h"

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The picker's call: its recordset and the list's kind.
core::Recordset *pickerList(const QVariantList &arguments)
{
    return arguments.isEmpty() ? nullptr : qvariant_cast<core::Recordset *>(arguments.at(0));
}

QString pickerKind(const QVariantList &arguments)
{
    return arguments.size() > 1 ? arguments.at(1).toString() : QString();
}

} // namespace

void installPartnerEntries()
{
    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"mp_e_part0.Form_Init"_s,
                          [](const QVariantList &) { mp_e_part0::Form_Init(); });
    entries.registerEntry(u"mp_e_dsif1.Stavka_Add"_s, [](const QVariantList &arguments) {
        if (core::Recordset *list = pickerList(arguments))
            mp_e_dsif1::Stavka_Add(*list, pickerKind(arguments));
    });
    entries.registerEntry(u"mp_e_dsif1.Stavka_Edit"_s, [](const QVariantList &arguments) {
        if (core::Recordset *list = pickerList(arguments))
            mp_e_dsif1::Stavka_Edit(*list, pickerKind(arguments));
    });
    entries.registerEntry(u"gdpr_part_privola.Form_Init"_s,
                          [](const QVariantList &) { gdpr_part_privola::Form_Init(); });
    entries.registerEntry(u"mp_e_part71.Form_Init"_s, [](const QVariantList &arguments) {
        if (core::Recordset *list = pickerList(arguments))
            mp_e_part71::Form_Init(*list);
    });
    entries.registerEntry(u"mp_e_part72.Form_Init"_s, [](const QVariantList &arguments) {
        if (core::Recordset *list = pickerList(arguments))
            mp_e_part72::Form_Init(*list);
    });
    entries.registerEntry(u"mp_i_par.Form_Init"_s,
                          [](const QVariantList &) { mp_i_par::Form_Init(); });
}

} // namespace zorvu::partners
