/*
 * Holds the tables that tie the partner editor's boxes to the lists and names behind them, and the
 * small reads that look up or check a field by its code. The tables are static and handed out by
 * reference. Most reads go through one helper, which runs a statement with a single bound value
 * and keeps a failed read apart from a row not found. Some functions pass that difference on,
 * others turn both into an empty text. The statements run here only read.
 */
#include "partnerfields.h"

#include "partnereditor.h"

#include <common/engine/controldigits.h>

#include <core/engine/sqlstatement.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The first row's first column of a statement with one bound value; nothing when the read
// fails, an empty text when no row is found.
std::optional<QString> firstValue(core::SyLibClsDataBase &db, const QString &statement,
                                  const QVariant &bound, int column = 0)
{
    core::SqlStatement q(db);
    if (!q.prepare(statement))
        return std::nullopt;
    q.addBindValue(bound);
    if (!q.exec())
        return std::nullopt;
    // A null in the column also comes back as an empty text, so the caller cannot tell it from a
    // missing row.
    return q.next() ? q.value(column).toString() : QString();
}

} // namespace

// The field named after a statement is not always the one it sorts by: DVAL is ordered by DVAL_SIF
// but names DVAL_OZN, and DVPL is ordered by DVPL_ORD but names DVPL_NAZ. DSIFPART_GRU is no table
// of its own; its rows are those of DSIF whose DSIF_VRS is 'PART_GRU'.
const QList<PartnerPicker> &partnerPickers()
{
    // clang-format off
    static const QList<PartnerPicker> pickers{
        {u"tdbt_part_drz"_s, u"DZEM"_s, u"SELECT * FROM DZEM ORDER BY DZEM_OZN"_s, u"DZEM_OZN"_s, false, true},
        {u"tdbt_part_ptt"_s, u"DPTT"_s, u"SELECT * FROM DPTT ORDER BY DPTT_BROJ"_s, u"DPTT_BROJ"_s, false, true},
        {u"tdbt_part_ban"_s, u"DBAN"_s, u"SELECT * FROM DBAN ORDER BY DBAN_SIF"_s, u"DBAN_SIF"_s, false, false, false},
        {u"tdbt_part_val"_s, u"DVAL"_s, u"SELECT * FROM DVAL ORDER BY DVAL_SIF"_s, u"DVAL_OZN"_s, true, false, false},
        {u"tdbt_part_gru"_s, u"DSIFPART_GRU"_s, u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PART_GRU' ORDER BY DSIF_VRS,DSIF_SIF"_s, u"DSIF_SIF"_s, true, false},
        {u"tdbt_part_lin"_s, u"DLIN"_s, u"SELECT * FROM DLIN ORDER BY DLIN_SIF"_s, u"DLIN_SIF"_s, true, false, false},
        {u"tdbn_part_irtg"_s, u"DRTG"_s, u"SELECT * FROM DRTG ORDER BY DRTG_SIF"_s, u"DRTG_SIF"_s, false, false},
        {u"tdbt_part_vpl"_s, u"DVPL"_s, u"SELECT * FROM DVPL ORDER BY DVPL_ORD,AUTOID"_s, u"DVPL_NAZ"_s, true, false},
        {u"tdbt_part_ractxtsif"_s, u"DTXT"_s, u"SELECT * FROM DTXT ORDER BY DTXT_SIF"_s, u"DTXT_SIF"_s, true, true},
        {u"tdbt_part_eracunskur"_s, u"DZSK"_s, u"SELECT * FROM DZSK ORDER BY DZSK_SIF"_s, u"DZSK_SIF"_s, false, true},
        {u"tdbt_part_eracunskir"_s, u"DZSK"_s, u"SELECT * FROM DZSK ORDER BY DZSK_SIF"_s, u"DZSK_SIF"_s, false, true},
        {u"tdbn_part_otpad_vdj"_s, u"OTPADTVDJ"_s, u"SELECT * FROM OTPADTVDJ ORDER BY OTPADTVDJ_ONTO_VRSTADJELATNOSTIID"_s, u"OTPADTVDJ_ONTO_VRSTADJELATNOSTIID"_s, false, true},
        {u"tdbt_part_otpad_nkd"_s, u"OTPADTNKD"_s, u"SELECT * FROM OTPADTNKD ORDER BY OTPADTNKD_SIF"_s, u"OTPADTNKD_SIF"_s, false, true},
        {u"tdbt_part_otpad_opcpre"_s, u"ODTOPC"_s, u"SELECT * FROM ODTOPC ORDER BY ODTOPC_SIF"_s, u"ODTOPC_SIF"_s, true, true, false},
    };
    // clang-format on
    return pickers;
}

// Postcode and place draw on PART, that is on what partners already have stored, whereas the
// postcode's picker reads DPTT.
const QList<PartnerCompletion> &partnerCompletions()
{
    static const QList<PartnerCompletion> completions{
        {u"tdbt_part_drz"_s, u"DZEM"_s, u"DZEM_OZN"_s},
        {u"tdbt_part_ndrz"_s, u"DZEM"_s, u"DZEM_NAZ"_s},
        {u"tdbt_part_ptt"_s, u"PART"_s, u"PART_PTT"_s},
        {u"tdbt_part_mje"_s, u"PART"_s, u"PART_MJE"_s},
    };
    return completions;
}

// The closing number is the key's width, and 0 marks a numeric key. Each statement needs exactly
// one placeholder and the name as its first column, because lookUpName binds one value and reads
// column 0.
const QList<PartnerNameDisplay> &partnerNameDisplays()
{
    // clang-format off
    static const QList<PartnerNameDisplay> displays{
        {u"tdbt_part_eracunskur"_s, u"tdbt_part_eracunskur_naz"_s, u"SELECT DZSK_NAZ FROM DZSK WHERE DZSK_SIF = ?"_s, 20},
        {u"tdbt_part_eracunskir"_s, u"tdbt_part_eracunskir_naz"_s, u"SELECT DZSK_NAZ FROM DZSK WHERE DZSK_SIF = ?"_s, 20},
        {u"tdbn_part_otpad_vdj"_s, u"label_part_otpad_nvdj"_s, u"SELECT OTPADTVDJ_ONTO_NAZIV FROM OTPADTVDJ WHERE OTPADTVDJ_ONTO_VRSTADJELATNOSTIID = ?"_s, 0},
        {u"tdbt_part_otpad_nkd"_s, u"label_part_otpad_nnkd"_s, u"SELECT OTPADTNKD_NAZ FROM OTPADTNKD WHERE OTPADTNKD_SIF = ?"_s, 10},
        {u"tdbt_part_otpad_opcpre"_s, u"label_part_otpad_nopcpre"_s, u"SELECT ODTOPC_NAZ FROM ODTOPC WHERE ODTOPC_SIF = ?"_s, 3},
    };
    // clang-format on
    return displays;
}

// Gives nothing when the read fails and an empty text when the code has no row, so the caller can
// keep an unknown code apart from a database error.
std::optional<QString> lookUpName(core::SyLibClsDataBase &db, const PartnerNameDisplay &display,
                                  const QString &code)
{
    if (display.width > 0)
        return firstValue(db, display.statement, core::boundKey(code, display.width));
    // A numeric key is bound as a number: " 12 " looks for 12. An empty code or one such as "A1"
    // is answered with an empty name and no read.
    bool number = false;
    const qlonglong value = code.trimmed().toLongLong(&number);
    if (!number)
        return QString();
    return firstValue(db, display.statement, value);
}

QString proposedIban(const QString &account, const QString &iban, int installationCountry)
{
    return common::sy_util::ProposedIbanOfGiroAccount(account, iban, installationCountry);
}

// An unknown postcode and a failed read both give an empty text.
QString placeOfPostcode(core::SyLibClsDataBase &db, const QString &postcode)
{
    return firstValue(db, u"SELECT DPTT_NAZIV FROM DPTT WHERE DPTT_BROJ = ?"_s,
                      core::boundKey(postcode, 5))
        .value_or(QString());
}

QString postcodeOfSettlement(core::SyLibClsDataBase &db, const QString &settlement)
{
    // Only the searched text is upper-cased, so "Zagreb" is looked up as "ZAGREB" and compared
    // with the column as it is stored.
    return firstValue(db, u"SELECT DPTT_BROJ FROM DPTT WHERE DPTT_NASELJE = ?"_s,
                      settlement.toUpper())
        .value_or(QString());
}

// A failed read is reported as a failure and not as false, so that a database error does not pass
// for an unknown currency.
core::Result<bool> currencyExists(core::SyLibClsDataBase &db, const QString &currency)
{
    const std::optional<QString> found = firstValue(
        db, u"SELECT DVAL_OZN FROM DVAL WHERE DVAL_OZN = ?"_s, core::boundKey(currency, 3));
    if (!found)
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s, u"DVAL"_s};
    // The statement selects the column it searches by, so a found row gives its own key back and
    // an empty text stands for no row.
    return !found->isEmpty();
}

// Turns a register entry into pairs of box name and new text. An entry without its first element
// gives no pairs, so nothing is taken over.
QList<std::pair<QString, QString>> registerTakeOver(core::SyLibClsDataBase &db,
                                                    const QStringList &entity)
{
    // Positions count from 1, so at(1) is element 0. A position past the end of a short entry
    // gives an empty text.
    const auto at = [&entity](int position) { return entity.value(position - 1); };
    if (at(1).isEmpty())
        return {};
    // The entry's own postcode wins; the database is asked only when it is empty, by the
    // settlement at position 13, which also fills the place. If that finds nothing, the postcode's
    // pair is still returned, with an empty text.
    QString postcode = at(11);
    if (postcode.isEmpty())
        postcode = postcodeOfSettlement(db, at(13));
    // Positions 5 and 6 are joined by a blank, so "Ilica" and "5" give "Ilica 5". The country is
    // fixed to "HR" and not read from the entry.
    return {{u"tdbt_part_oib"_s, at(1)},
            {u"tdbt_part_naz"_s, at(4)},
            {u"tdbt_part_uli"_s, at(5) + u' ' + at(6)},
            {u"tdbt_part_drz"_s, u"HR"_s},
            {u"tdbt_part_ptt"_s, postcode},
            {u"tdbt_part_mje"_s, at(13)},
            {u"tdbt_part_ema"_s, at(14)}};
}

// Needs two columns of one row, so it runs its own statement. A failed read and a partner that is
// not stored both give nothing.
std::optional<WasteState> storedWasteState(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    if (!q.prepare(u"SELECT PART_OTPAD_POOBRT, PART_OTPAD_EONTO_AKTIVAN FROM PART "
                   "WHERE PART_SIF = ?"_s))
        return std::nullopt;
    q.addBindValue(core::boundKey(code, 10));
    if (!q.exec() || !q.next())
        return std::nullopt;
    // A null in the first column reads as 0. The second value is true only for a stored 1; null
    // and other numbers give false.
    return WasteState{q.value(0).toInt(), q.value(1).toInt() == 1};
}

// An empty text stands for an unknown partner, an empty name or a failed read alike.
QString storedPartnerName(core::SyLibClsDataBase &db, const QString &code)
{
    return firstValue(db, u"SELECT PART_NAZ FROM PART WHERE PART_SIF = ?"_s,
                      core::boundKey(code, 10))
        .value_or(QString());
}

QStringList splitContractNumbers(const QString &joined)
{
    return core::SplitQuoted(joined, u"|"_s);
}

// Puts the numbers into the "|" form that splitContractNumbers takes apart; an empty list gives an
// empty text, and a single number gets no separator.
QString joinContractNumbers(const QStringList &numbers)
{
    return numbers.join(u'|');
}

} // namespace zorvu::partners
