#include "partnerentries.h"

#include "sy_eracun_ams_check.h"
#include "sy_eracun_getsubjectinformation.h"
#include "sy_pondi_business_entities.h"
#include "sy_vies_validation.h"
#include "sy_vies_validation_print.h"

#include <core/engine/entryregistry.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

QString argumentText(const QVariantList &args, int index)
{
    return index < args.size() ? args[index].toString() : QString();
}

// The intermediary look-ups take the intermediary code and the partner's code, name and OIB,
// and give their two texts.
template <typename Entry> core::EntryRegistry::ResultEntry intermediaryEntry(Entry entry)
{
    return [entry](const QVariantList &args) -> QVariant {
        const QStringList texts = entry(argumentText(args, 0), argumentText(args, 1),
                                        argumentText(args, 2), argumentText(args, 3), nullptr);
        return QVariantList(texts.cbegin(), texts.cend());
    };
}

} // namespace

void installPartnerEntries()
{
    [[maybe_unused]] auto &entries = core::EntryRegistry::instance();
    entries.registerResultEntry(
        u"sy_eracun_ams_check.ERacunAmsSubjectInformation"_s,
        intermediaryEntry(&sy_eracun_ams_check::ERacunAmsSubjectInformation));
    entries.registerResultEntry(
        u"sy_eracun_getsubjectinformation.ERacunGetSubjectInformation"_s,
        intermediaryEntry(&sy_eracun_getsubjectinformation::ERacunGetSubjectInformation));
    entries.registerResultEntry(
        u"sy_pondi_business_entities.Form_Init"_s, [](const QVariantList &args) -> QVariant {
            const std::optional<QStringList> taken =
                sy_pondi_business_entities::Form_Init(!args.isEmpty() && args[0].toBool());
            if (!taken)
                return QVariant();
            QVariantList texts;
            for (const QString &text : *taken)
                texts.append(text);
            return texts;
        });
    entries.registerEntry(u"sy_vies_validation.Form_Init"_s, [](const QVariantList &args) {
        sy_vies_validation::Form_Init(argumentText(args, 0));
    });
    entries.registerEntry(u"sy_vies_validation_print.Form_Init"_s, [](const QVariantList &args) {
        sy_vies_validation_print::Form_Init({argumentText(args, 0), argumentText(args, 1),
                                             argumentText(args, 2), argumentText(args, 3),
                                             argumentText(args, 4), argumentText(args, 5),
                                             argumentText(args, 6), argumentText(args, 7)});
    });
}

} // namespace zorvu::partners
