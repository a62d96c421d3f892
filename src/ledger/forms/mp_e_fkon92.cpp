/*
 * Supplies the account-number part of a dialog that renames codes, one typed pair at a time or a
 * list read from a text file. The base CodePairForm drives the dialog and calls the overrides
 * here, which hand the reading and the renaming to ledger engine functions. The lines shown and
 * the pairs run both come from readAccountNumberList, so they follow the same reading rules. The
 * name of the chart table is asked for on each call and not kept.
 */
#include "mp_e_fkon92.h"

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>

#include <core/engine/tabledef.h>

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

mp_e_fkon92::mp_e_fkon92(core::Recordset &list, QWidget *parent)
    : CodePairForm({.name = u"mp_e_fkon92"_s,
                    .caption = u"Promjena broja konta..."_s,
                    .placement = common::FormPlacement::CenterTop},
                   {.oldCaption = u"Stara šifra . . . . . . . . . .  . . . . . . . . . . "_s,
                    .newCaption = u"Nova šifra . . . . . . . . . . . . . . . . . . .  . "_s,
                    .groupLabels = true,
                    .clearPathOnBrowse = true,
                    .requeryInBatch = true,
                    .question = u"Ova operacija mijenja broj konta u svim tabelama.\r\n"
                                u"Nastavak operacije?\r\n"_s,
                    .keyColumn = u"FKON_SIF"_s,
                    .codeWidth = AccountNumberWidth},
                   list, parent)
{
    control<QPushButton>(u"cmdb_tabela_ascii_file"_s)->setDefault(true);
}

int mp_e_fkon92::Form_Init(core::Recordset &list, QWidget *parent)
{
    // Both checks are callables, so neither runs until openModalForm calls it.
    const common::FormGate gate{
        .module = u"mp_e_fkon92"_s,
        .right = [] { return common::sy_util::CheckAdminRight(); },
        .ensureTables =
            [] {
                return masterdata::ensureMemberTables(
                    {u"TABLE102"_s, u"TABLE114"_s, u"TABLE202"_s, u"TABLE204"_s, u"TABLE208"_s,
                     u"TABLE215"_s, u"TABLE221"_s, u"TABLE225"_s, u"TABLE226"_s, u"TABLE403"_s});
            },
    };
    return common::openModalForm<mp_e_fkon92>(gate, list, parent);
}

core::Result<QList<common::CodePairLine>>
mp_e_fkon92::readLines(core::SyLibClsDataBase &db, const QString &path, const QString &separator)
{
    const auto lines = readAccountNumberList(db, currentChartTableName(), path, separator);
    if (!lines) {
        // Every failure of reading the list is only shown.
        core::Failure shown = lines.failure();
        // The result is const, so the failure is copied before its style is replaced. filePairs
        // returns the same kind of failure with its style untouched.
        shown.style = 48;
        return shown;
    }
    QList<common::CodePairLine> shown;
    // Lines whose number the chart lacks stay in this list. With five lines, two of them not
    // found, five are shown here while filePairs returns three pairs.
    for (const AccountNumberListLine &line : lines.value())
        shown.append({line.shown, line.newNumber, line.control});
    return shown;
}

core::Result<QList<common::CodePair>>
mp_e_fkon92::filePairs(core::SyLibClsDataBase &db, const QString &path, const QString &separator)
{
    // The file is read afresh and nothing is kept from readLines, so an edit to the file between
    // the two calls shows in the pairs.
    const auto lines = readAccountNumberList(db, currentChartTableName(), path, separator);
    if (!lines)
        return lines.failure();
    // Only a number the chart holds runs; the others are passed over.
    QList<common::CodePair> pairs;
    for (const AccountNumberListLine &line : lines.value())
        if (line.found)
            pairs.append({line.oldNumber, line.newNumber});
    return pairs;
}

core::Status mp_e_fkon92::changePair(core::SyLibClsDataBase &db, const common::CodePair &pair,
                                     int earlierYears, const common::CodePairProgress &progress)
{
    return changeAccountNumber(db,
                               {pair.oldCode, pair.newCode, common::currentWorkingYear(),
                                earlierYears, currentChartTableName()},
                               progress);
}

QString mp_e_fkon92::changedText(const common::CodePair &pair) const
{
    // Trailing blanks of a padded number would otherwise leave a gap inside the sentence.
    return u"Broj konta "_s + core::rightTrimmed(pair.oldCode) + u" promjenjen u "_s +
           core::rightTrimmed(pair.newCode);
}

} // namespace zorvu::ledger
