#pragma once

#include <common/engine/eurochangeover.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::ledger {

// One cash slip of PFBL<yyyy> as the prints read it; texts trailing-trimmed.
struct CashSlip
{
    int kind = 0; // 1 receipt, 2 payment slip, 3 opening balance
    QString desk{};
    int number = 0;
    QDate date{};
    QString account{};
    QString partner{};
    QString who{};
    QString purpose{};
    core::Money amount{};
};

// "PFBL2024".
QString slipTableName(int year);

// --- Slip print --------------------------------------------------------------------------

// What the slip print reads of its desk: the slip format (0 for an unknown desk), the desk's
// account and its currency (`homeCurrency` for an unknown desk; an empty stored one stays).
struct SlipDesk
{
    int format = 0;
    QString account{};
    QString currency{};
};
SlipDesk lookUpSlipDesk(core::SyLibClsDataBase &db, const QString &desk,
                        const QString &homeCurrency);

// The slips of one kind and desk with numbers from `first` to `last`, in number order;
// the desk is matched as typed. Every value is bound.
core::Result<std::vector<CashSlip>> readPrintSlips(core::SyLibClsDataBase &db, int year, int kind,
                                                   const QString &desk, int first, int last);

// The entry's bounds: 0 (or an empty field) stands for 1 and 999999.
int firstSlipNumber(int first);
int lastSlipNumber(int last);

// "=1.234,56 EUR", or 50 underscores for 0.
QString slipAmountFigure(core::Money amount, const QString &currency);
// The whole part in words, " i ", the cents with a blank in place of a leading zero, "/100"
// and the currency: "... i 56/100 EUR"; "0 i  5/100 EUR" below 1; 50 underscores for 0.
QString slipAmountWords(core::Money amount, const QString &currency);

struct SlipPrintSettings
{
    SlipDesk desk{};
    QString companyName{};
    QString companyStreet{};
    QString companyPostcode{};
    QString companyPlace{};
    common::sy_util::EuroSettings euro{};
    QString year{};  // the business year, four digits
    int profile = 0; // DcfgKor: 51 writes the payer or recipient under the signature
};

// Sets the paper by the desk's slip format (A4 portrait for 0, 1 and 2), Courier New 10 pt,
// and draws each slip: two a page for formats 0 and 1 (the second from the top margin plus
// half the paper's height), one a page for format 2, one after another for any other.
// A slip whose amount cannot be converted around the changeover ends the drawing there.
void PrintSlips(report::ReportDocument &doc, const std::vector<CashSlip> &slips,
                const SlipPrintSettings &settings);

// --- Cash-desk journal -------------------------------------------------------------------

struct JournalCriteria
{
    QString desk{};
    QDate from{};
    QDate to{};
};

// The checks of "&U redu" in their order. Fields: "tdbt_krit_fbl", "tdbd_krit_raz_od",
// "tdbd_krit_raz_do".
core::Validation validateCashJournal(const JournalCriteria &criteria);

// The desk's slips up to the to date in date, kind and number order (the desk padded to 3).
core::Result<std::vector<CashSlip>> readJournalSlips(core::SyLibClsDataBase &db, int year,
                                                     const JournalCriteria &criteria);

// The desk's name and currency for the page heading; empty for an unknown desk.
struct JournalDesk
{
    QString code{};
    QString name{};
    QString currency{};
};
JournalDesk lookUpJournalDesk(core::SyLibClsDataBase &db, const QString &desk);
// The first desk code in code order, empty without desks.
QString firstJournalDesk(core::SyLibClsDataBase &db);

// One worksheet row: Datum, Stavka, Konto, Opis, Primitak, Izdatak (Knjizeno stays empty).
struct JournalSheetRow
{
    QStringList texts{};
    core::Money receipt{};
    core::Money payment{};
};

// Draws the journal (heading on every page, body, closing block) and returns its worksheet
// rows; without any slip it draws nothing and returns none. Sums that leave Money's range
// fail with a Croatian text.
core::Result<std::vector<JournalSheetRow>> PrintCashJournal(report::ReportDocument &doc,
                                                            const std::vector<CashSlip> &slips,
                                                            const JournalCriteria &criteria,
                                                            const JournalDesk &desk, int year,
                                                            int detailBorder, int closingBorder);

// Writes the sheet REPORT (Datum, Stavka, Konto, Opis, Primitak, Izdatak, Knjizeno; amounts
// as numbers with two decimals) to `path`. The failure carries a log detail only.
core::Status WriteCashJournalWorkbook(const QString &path,
                                      const std::vector<JournalSheetRow> &rows);

} // namespace zorvu::ledger
