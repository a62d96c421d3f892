#include "partnerentries.h"

#include "mp_e_dsif1.h"
#include "mp_e_part1.h"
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

// The texts of Stavka_AddNew after the list: the partner's nine, the delivery address's six
// and the web ID.
PartnerArrival partnerArrival(const QVariantList &arguments)
{
    const auto text = [&arguments](int i) {
        return i < arguments.size() ? arguments.at(i).toString() : QString();
    };
    return {text(1),
            text(2),
            text(3),
            text(4),
            text(5),
            text(6),
            text(7),
            text(8),
            text(9),
            {text(10), text(11), text(12), text(13), text(14), text(15), {}, {}, {}},
            arguments.size() > 16 ? arguments.at(16).toInt() : 0};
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
    using PartnerEntry = int (*)(core::Recordset &, QWidget *);
    for (const auto &[name, entry] :
         {std::pair<QString, PartnerEntry>{u"mp_e_part1.Stavka_Add"_s, &mp_e_part1::Stavka_Add},
          {u"mp_e_part1.Stavka_Clone"_s, &mp_e_part1::Stavka_Clone},
          {u"mp_e_part1.Stavka_Edit"_s, &mp_e_part1::Stavka_Edit}}) {
        entries.registerEntry(name, [entry](const QVariantList &arguments) {
            if (core::Recordset *list = pickerList(arguments))
                entry(*list, nullptr);
        });
    }
    entries.registerResultEntry(u"mp_e_part1.Stavka_AddNew"_s, [](const QVariantList &arguments) {
        core::Recordset *list = pickerList(arguments);
        return list ? QVariant(mp_e_part1::Stavka_AddNew(*list, partnerArrival(arguments)))
                    : QVariant(QString());
    });
}

} // namespace zorvu::partners
