/*
 * Supplies the partner-specific parts of a general dialog that changes codes in old/new pairs,
 * either typed in or read from a text file. The base form gets its texts and key column through
 * the constructor and its database work through the overridden methods. These translate between
 * the form's pair types and the partner engine's line types and pass failures on unchanged. The
 * typed path adds one step of its own, a question before two partners are merged.
 */
#include "partnercodechangeform.h"

#include <partners/engine/partnercodechange.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

mp_e_part92::mp_e_part92(core::Recordset &list, QWidget *parent)
    : CodePairForm({.name = u"mp_e_part92"_s,
                    .caption = u"Promjena šifre partnera..."_s,
                    .placement = common::FormPlacement::CenterTop},
                   {.oldCaption = u"Stara šifra . . . . . . . . . . . . . . . . . . . . "_s,
                    .newCaption = u"Nova šifra . . . . . . . . . . . . . . . . . . . . "_s,
                    .question = u"Ova operacija mijenja šifru partnera u svim tabelama.\r\n"
                                u"Nastavak operacije?\r\n"_s,
                    .keyColumn = u"PART_SIF"_s,
                    .codeWidth = PartnerCodeWidth},
                   list, parent)
{}

// The tables are ensured group by group, and the first group that fails ends the check with false.
int mp_e_part92::Form_Init(core::Recordset &list, QWidget *parent)
{
    const common::FormGate gate{
        .module = u"mp_e_part92"_s,
        .right = [] { return common::sy_util::CheckAdminRight(); },
        .ensureTables =
            [] {
                for (const QStringList &group : partnerCodeTableGroups())
                    if (!masterdata::ensureMemberTables(group))
                        return false;
                return true;
            },
    };
    return common::openModalForm<mp_e_part92>(gate, list, parent);
}

// With either code empty nothing happens and no message appears. The existence check comes before
// the change, because afterwards the new code would exist in any case.
void mp_e_part92::onOk()
{
    const common::CodePair pair = typedPair();
    if (pair.oldCode.isEmpty() || pair.newCode.isEmpty())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::Result<bool> exists = partnerCodeExists(*db, pair.newCode);
    // This tests whether the query worked, not whether the code was found; the answer itself is in
    // value().
    if (!exists) {
        report(exists.failure(), u"cmdb_uredu_Click"_s);
        return;
    }
    // The merge question appears only for an existing new code, and any answer but yes leaves both
    // partners as they are.
    if (exists.value() &&
        core::app().MessageService->MsgBox(
            u"Nova šifra partnera već postoji - spajanje stare i nove šifre?\r\nNastavak?\r\n"_s,
            68, core::programTitle()) != core::ResultYes)
        return;
    ChangePartnerCode(false);
}

core::Result<QList<common::CodePairLine>>
mp_e_part92::readLines(core::SyLibClsDataBase &db, const QString &path, const QString &separator)
{
    const auto lines = readPartnerCodeFile(db, path, separator);
    if (!lines)
        return lines.failure();
    QList<common::CodePairLine> shown;
    for (const PartnerCodeLine &line : lines.value())
        shown.append({line.shown, line.newCode, line.control});
    return shown;
}

// The database parameter is unnamed because the pairs come from the file alone.
core::Result<QList<common::CodePair>>
mp_e_part92::filePairs(core::SyLibClsDataBase &, const QString &path, const QString &separator)
{
    const auto lines = partnerCodeFilePairs(path, separator);
    if (!lines)
        return lines.failure();
    QList<common::CodePair> pairs;
    for (const PartnerCodeLine &line : lines.value())
        pairs.append({line.oldCode, line.newCode, line.stops ? line.control : QString(),
                      line.stops ? QString() : line.control});
    return pairs;
}

// A pair runs when its old code exists. The new code is not looked at here, so one already in use
// does not hold the pair back.
core::Result<bool> mp_e_part92::pairRuns(core::SyLibClsDataBase &db, const common::CodePair &pair)
{
    return partnerCodeExists(db, pair.oldCode);
}

core::Status mp_e_part92::changePair(core::SyLibClsDataBase &db, const common::CodePair &pair,
                                     int earlierYears, const common::CodePairProgress &progress)
{
    // The working year is read at each call. The outcome's details are dropped, and the form
    // learns only of success or failure.
    const core::Result<PartnerCodeOutcome> changed = changePartnerCode(
        db, {pair.oldCode, pair.newCode, common::currentWorkingYear(), earlierYears}, progress);
    if (!changed)
        return changed.failure();
    return {};
}

QString mp_e_part92::changedText(const common::CodePair &pair) const
{
    return partnerCodeChangedText(pair.oldCode, pair.newCode);
}

} // namespace zorvu::partners
