#pragma once

#include <core/engine/result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zorvu::core {
class SyLibClsDataBase;
}

// The helpers of the partner editor's inputs: the code-list pickers as data, the names shown
// beside codes, and what leaving an input or a service button fills in. Reads only.
namespace zorvu::partners {

// One code input with a picker: the list, its statement, the field a pick puts in, whether
// the picker may add and edit list items, and whether Enter in the empty input opens it.
struct PartnerPicker
{
    QString input;
    QString listCode;
    QString statement;
    QString field;
    bool addEdit = false;
    bool enterOpens = false;
    bool focusFirst = true; // the drop-down button first puts the focus on the input
};
const QList<PartnerPicker> &partnerPickers();

// An input whose typed text is completed from earlier entries (table and column).
struct PartnerCompletion
{
    QString input;
    QString table;
    QString column;
};
const QList<PartnerCompletion> &partnerCompletions();

// A name shown beside a code: the statement (the code bound once, blank-padded to `width`,
// or as a number when `width` is 0) and the display it fills.
struct PartnerNameDisplay
{
    QString input;
    QString display;
    QString statement;
    int width = 0;
};
const QList<PartnerNameDisplay> &partnerNameDisplays();
// The name of the first row, empty when none is found; nothing when the read fails (the
// display then keeps its text).
std::optional<QString> lookUpName(core::SyLibClsDataBase &db, const PartnerNameDisplay &display,
                                  const QString &code);

// The IBAN proposed for a domestic account number: only for installation country 1, an empty
// IBAN and an account whose two check digits are right; empty otherwise.
QString proposedIban(const QString &account, const QString &iban, int installationCountry);

// The place of a postal code (DPTT_NAZIV of the first row), empty when none or on failure.
QString placeOfPostcode(core::SyLibClsDataBase &db, const QString &postcode);
// The postal code of a settlement (DPTT_BROJ of the first row whose DPTT_NASELJE is the
// name in upper case), empty when none or on failure.
QString postcodeOfSettlement(core::SyLibClsDataBase &db, const QString &settlement);
// Whether DVAL holds the currency code.
core::Result<bool> currencyExists(core::SyLibClsDataBase &db, const QString &currency);

// What the court register's answer (14 texts, OIB first) puts into the editor's inputs, in
// input order; empty when the answer holds no OIB. The postal code is looked up by the
// settlement when the register gives none.
QList<std::pair<QString, QString>> registerTakeOver(core::SyLibClsDataBase &db,
                                                    const QStringList &entity);

// The stored waste-register kind (PART_OTPAD_POOBRT) and active flag of a partner; nothing
// when the partner is not stored or the read fails.
struct WasteState
{
    int kind = 0;
    bool active = false;
};
std::optional<WasteState> storedWasteState(core::SyLibClsDataBase &db, const QString &code);

// The stored partner's name (PART_NAZ), empty when it is not stored or the read fails.
QString storedPartnerName(core::SyLibClsDataBase &db, const QString &code);

// The extra contract numbers of the editor's input ("|" between) and back. A number in
// double quotes may hold "|"; blanks at both ends of the input and a final "|" give no number.
QStringList splitContractNumbers(const QString &joined);
QString joinContractNumbers(const QStringList &numbers);

} // namespace zorvu::partners
