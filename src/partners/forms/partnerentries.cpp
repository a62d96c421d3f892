#include "partnerentries.h"

#include "consentprintform.h"
#include "kd_i_ios.h"
#include "kd_i_opo.h"
#include "kd_i_osp.h"
#include "kd_p_akp.h"
#include "kd_p_osp.h"
#include "mp_e_dsif1.h"
#include "mp_e_dxls1.h"
#include "partnerstatewindow.h"
#include "partnernotedialog.h"
#include "mp_i_par.h"
#include "partnercodechangeform.h"
#include "partnereditorform.h"
#include "partnerexportdialog.h"
#include "partnerimportform.h"
#include "partnerregister.h"
#include "recipientimportform.h"
#include "sy_eracun_ams_check.h"
#include "sy_eracun_getsubjectinformation.h"
#include "sy_pondi_business_entities.h"
#include "sy_vies_validation.h"
#include "sy_vies_validation_print.h"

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
    // The partner-accounts window opens the note dialog on its own list of the partner's
    // notes: the set, the partner code and the partner name.
    using NoteEntry = int (*)(core::Recordset &, const QString &, const QString &, QWidget *);
    for (const auto &[name, entry] :
         {std::pair<QString, NoteEntry>{u"mp_e_part93.Stavka_Add"_s, &mp_e_part93::Stavka_Add},
          {u"mp_e_part93.Stavka_Edit"_s, &mp_e_part93::Stavka_Edit}}) {
        entries.registerEntry(name, [entry](const QVariantList &arguments) {
            if (core::Recordset *notes = pickerList(arguments))
                entry(*notes, argumentText(arguments, 1), argumentText(arguments, 2), nullptr);
        });
    }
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
    // The partner windows pass the partner, the account, the as-of date (empty: today), the
    // mode (1 open, 2 due items) and the item kind (1 every item, 2 invoices only).
    entries.registerEntry(u"kd_i_osp.Form_Init"_s, [](const QVariantList &args) {
        const auto number = [&args](int i) { return i < args.size() ? args[i].toInt() : 1; };
        kd_i_osp::Form_Init(argumentText(args, 0), argumentText(args, 1),
                            args.size() > 2 ? args[2].toDate() : QDate(), number(3), number(4));
    });
    // The partner state window passes the partner, the account, the statement date (empty: the
    // day in the working year), the automatic-PDF flag and its file; answers whether the
    // window ran or the file was written.
    entries.registerResultEntry(u"kd_i_ios.Form_Init"_s, [](const QVariantList &args) {
        const QVariant date = args.size() > 2 ? args[2] : QVariant();
        const int type = date.metaType().id();
        return QVariant(kd_i_ios::Form_Init(
            argumentText(args, 0), argumentText(args, 1),
            type == QMetaType::QDate || type == QMetaType::QDateTime ? date.toDate() : QDate(),
            args.size() > 3 && args[3].toBool(), argumentText(args, 4)));
    });
    // The partner state window passes the subject title's position, the partner, the account,
    // the date (empty: the day in the working year), the automatic-PDF flag and its file;
    // answers whether the window ran or the file was written.
    entries.registerResultEntry(u"kd_i_opo.Form_Init"_s, [](const QVariantList &args) {
        const QVariant date = args.size() > 3 ? args[3] : QVariant();
        const int type = date.metaType().id();
        return QVariant(kd_i_opo::Form_Init(
            args.isEmpty() ? 0 : args[0].toInt(), argumentText(args, 1), argumentText(args, 2),
            type == QMetaType::QDate || type == QMetaType::QDateTime ? date.toDate() : QDate(),
            args.size() > 4 && args[4].toBool(), argumentText(args, 5)));
    });
    // The partner list (F7) and the partner state window pass the mode (1 shows the card at
    // once), the partner and the account.
    entries.registerEntry(u"kd_p_akp.Form_Init"_s, [](const QVariantList &args) {
        kd_p_akp::Form_Init(args.isEmpty() ? 0 : args[0].toInt(), argumentText(args, 1),
                            argumentText(args, 2));
    });
    // The partner list (F3) and the picker's partner-state key pass their list on the partner.
    entries.registerEntry(u"mp_e_part91.Form_Init"_s, [](const QVariantList &arguments) {
        if (core::Recordset *list = pickerList(arguments))
            mp_e_part91::Form_Init(*list);
    });
    // The partner list passes the mode (1 shows the items at once), the partner and the
    // account.
    entries.registerEntry(u"kd_p_osp.Form_Init"_s, [](const QVariantList &args) {
        kd_p_osp::Form_Init(args.isEmpty() ? 0 : args[0].toInt(), argumentText(args, 1),
                            argumentText(args, 2));
    });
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
