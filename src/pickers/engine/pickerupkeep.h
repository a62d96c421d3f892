#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::pickers {

// What the picker does with a list's rows through the form that owns the list: the picker
// never edits a row itself, it calls one of the owning form's entries (registered by name in
// core::EntryRegistry) and shows the list again afterwards.
enum class UpkeepOperation { Add, Clone, Edit };

// The setting an operation waits for: DCFG_TRG_BRSIFADD ends it silently when 0,
// DCFG_TRG_BRSIFADD_ART says that the operation is not offered here.
enum class UpkeepGate { None, RecordAdd, ArticleAdd };

// The arguments an owning form's entry receives.
enum class UpkeepArguments {
    None,                 // the form opens a list of its own
    List,                 // the picker's recordset
    ListAndKind,          // the recordset and the kind of general code-list item
    ListAndFilterText,    // the recordset and the picker's initial filter text
    ListAndEmptyText,     // the recordset and an empty text
    ListAndAnalyticsKind, // the recordset and the current row's FANS_ANA (0 for none)
    ListEmptyTextAndTrue, // the recordset, an empty text and true (articles)
    EmptyTextAndList,     // an empty text and the recordset
    SchemeLinesAndList,   // the posting-scheme lines (DPSK) and the recordset
    CallerCodeAndList,    // the number 1 and the recordset
};

// What the picker does to its list after the call.
enum class UpkeepAfter {
    Nothing,
    Requery,      // from the first row
    RequeryAtRow, // back on the row it was on
    ReadRowAgain, // the current row's values again from the database
};

struct UpkeepCall
{
    QString entry; // "mp_e_part1.Stavka_Add"; empty: the list offers it but nothing happens
    UpkeepArguments arguments = UpkeepArguments::None;
    UpkeepAfter after = UpkeepAfter::Nothing;
    UpkeepGate gate = UpkeepGate::None;
    QString kind; // the general code-list item kind, for ListAndKind
};

// The call of a list code's operation; nullopt when the list does not offer it here (the
// picker then says so).
std::optional<UpkeepCall> upkeepCall(const QString &listCode, UpkeepOperation operation);

// The kind of general code-list item of a "DSIF..." list code ("DSIFPNAL" -> "PNAL"); empty
// for any other code.
QString generalCodeListKind(const QString &listCode);

// The lists whose rows the picker deletes in place.
bool deletesInPlace(const QString &listCode);

// The entries of the partner state and of the article state and card windows.
QString stateEntry(const QString &listCode);
QString cardEntry(const QString &listCode);

// The answer of an operation a list does not offer, and its first line alone (state, card).
QString notOfferedText();
QString notActiveHereText();
constexpr int NotOfferedStyle = 48; // exclamation, OK
// The question before a row is deleted in place.
QString deleteQuestionText();
constexpr int DeleteQuestionStyle = 68; // Yes and No, information

// The analytics kinds by name for the chart of accounts (stored kind -> name), read from FANA
// in the order of their codes; empty when the table cannot be read.
QList<QPair<QString, QString>> analyticsKindTexts(core::SyLibClsDataBase &db);

// Computes the stored turnover and balances of the chart of accounts `chartTable` ("FKON" and
// its suffix) from the ledger lines `linesTable` ("FPGP" and the year): debit, credit and
// their difference, in the home and the foreign currency, each account from all its lines
// (an account without lines gets 0; lines of an account the chart lacks are left out). All
// or nothing: on a failure every account keeps what it had. Then opens the chart, updatable
// and ordered by account, for the picker to show. `progress`, when given, hears after each
// account how far the accounts are, 0 to 100.
core::Result<std::unique_ptr<core::Recordset>>
refreshChartOfAccounts(core::SyLibClsDataBase &db, const QString &chartTable,
                       const QString &linesTable, const std::function<void(int)> &progress = {});

// The computed cells of the article price list: the mark-up of the price without tax over the
// purchase price in per cent (empty when the purchase price is 0) and the price with tax less
// 5 %, each rounded to two places and shown in the workstation's number format, zero blank.
QString priceListMarginText(const QVariant &purchasePrice, const QVariant &priceWithoutTax);
QString priceListDiscountedText(const QVariant &priceWithTax);

} // namespace zorvu::pickers
