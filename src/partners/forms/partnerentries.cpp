#include "partnerentries.h"

#include "mp_e_dsif1.h"
#include "mp_e_dxls1.h"
#include "mp_e_part73.h"
#include "mp_e_part74.h"
#include "mp_e_part92.h"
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
    entries.registerEntry(u"mp_e_dxls1.Form_Init"_s, [](const QVariantList &arguments) {
        mp_e_dxls1::Form_Init(arguments.isEmpty() ? u"PART"_s : arguments.at(0).toString());
    });
    entries.registerEntry(u"mp_e_part73.Form_Init"_s,
                          [](const QVariantList &) { mp_e_part73::Form_Init(); });
    entries.registerEntry(u"mp_e_part74.Form_Init"_s,
                          [](const QVariantList &) { mp_e_part74::Form_Init(); });
    entries.registerEntry(u"mp_e_part92.Form_Init"_s, [](const QVariantList &arguments) {
        if (core::Recordset *list = pickerList(arguments))
            mp_e_part92::Form_Init(*list);
    });
}

} // namespace zorvu::partners
