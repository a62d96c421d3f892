/*
 * Holds the transaction picker's rules for filling form fields from a row, for turning typed text
 * into a recordset filter and for marking rows. The filter rules depend on the type of the field
 * chosen, and the marking rules on whether the recordset can be written. Nothing is kept between
 * calls; what changes is the recordset passed in.
 */
#include "transactionrules.h"

#include "pickerfilter.h"
#include "pickerfind.h"

#include <common/engine/gridfilter.h>

#include <core/engine/recordset.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/transactionguard.h>

#include <QRegularExpression>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
namespace FieldType = core::FieldType;

QString rowMarkField()
{
    return u"SLOG_SEL"_s;
}

// Gives positions in the map, in map order. A control listed twice yields both positions, and one
// not listed an empty list.
QList<int> exactFieldMapMatches(const FieldMap &map, const QString &controlName)
{
    QList<int> found;
    for (int i = 0; i < map.size(); ++i)
        if (map.at(i).control == controlName)
            found << i;
    return found;
}

FieldMap openItemsFieldMap(int slipKind)
{
    return {{u"tdbt_pfbl_rac"_s, u"FOST_RAC"_s},
            {u"cbox_pfbl_za"_s, u"FOST_TXT"_s},
            {u"tdbn_pfbl_izn"_s, slipKind == 1 ? u"FOST_DUG"_s : u"FOST_POT"_s}};
}

FieldMap paymentSlipFieldMap()
{
    return {{u"tdbt_pnal_bla"_s, u"PFBL_RBR"_s}};
}

FieldMap joppdFormFieldMap()
{
    return {{u"tdbt_krit_ident"_s, u"JOPPDZOBR_IDENT"_s}};
}

namespace {

bool isTextType(int type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

// A number typed in full: an optional sign, digits, and decimals after a point or a comma.
bool isWholeTypedNumber(const QString &typed)
{
    // Accepts "-12,5" and " 7 " (blanks are trimmed first), but not "12.", ",5" or "1.234,5".
    static const QRegularExpression number(u"^[+-]?[0-9]+(?:[.,][0-9]+)?$"_s);
    return number.match(typed.trimmed()).hasMatch();
}

} // namespace

std::optional<QString> filterBoxCriterion(const core::Recordset &rs, const QString &field,
                                          const QString &typed)
{
    // Comes before the field is looked up, so clearing the box lifts the filter even when the
    // field is not in the recordset.
    if (typed.isEmpty())
        return QString();
    const int index = rs.fieldIndex(field);
    if (index < 0)
        return std::nullopt;
    const int type = rs.field(index).type;
    if (type == FieldType::Binary)
        return std::nullopt;
    // A number must be typed in full ("12abc" is not 12); dates and texts are judged by the
    // grid filter's rules.
    if (!isTextType(type) && type != FieldType::Date && type != FieldType::Timestamp &&
        !isWholeTypedNumber(typed))
        return std::nullopt;
    // Two typed blanks look for texts with two blanks in a row. As only blanks get here, the
    // percent signs added are the only wildcards in the pattern.
    if (isTextType(type) && typed.trimmed().isEmpty()) {
        // Blanks alone are still looked for: the grid filter would pass them over.
        return u'[' + rs.field(index).name + u"] LIKE "_s +
               core::filterTextLiteral(u'%' + typed + u'%');
    }
    const QString criterion = pickerFilterText({common::GridFilterBox{field, typed}}, rs,
                                               common::GridFilterMode::Contains);
    // An empty criterion must not be passed on as it is: the caller would take it for the empty
    // filter and show all rows.
    if (criterion.isEmpty())
        return std::nullopt;
    return criterion;
}

bool filterFailureEmptiesBox(const core::Recordset &rs, const QString &field)
{
    const int index = rs.fieldIndex(field);
    return index >= 0 && isTextType(rs.field(index).type);
}

bool takesRowMarks(const core::Recordset &rs)
{
    if (rs.fieldIndex(rowMarkField()) < 0)
        return false;
    // A recordset without a valid database connection is a set in memory and needs no lock type;
    // one with a connection must be open with the optimistic lock.
    return !rs.database().isValid() || rs.lockType() == core::LockType::Optimistic;
}

bool markTransactionRows(core::Recordset &rs, bool all, bool marked)
{
    // Having nothing to mark counts as success, so the caller sees false only for a real failure.
    if (rs.recordCount() == 0 || !takesRowMarks(rs))
        return true;
    QSqlDatabase db = rs.database();
    // Stays empty for a set in memory, which has no connection to open a transaction on.
    std::optional<core::TransactionGuard> transaction;
    if (db.isValid())
        transaction.emplace(db);
    const bool written = all ? markAllRecords(rs, marked) : markRecord(rs, marked);
    // The commit stands first on purpose: with `written` in front, one refused row would skip it,
    // and the marks that were accepted would not be committed.
    return (!transaction || transaction->commit()) && written;
}

} // namespace zorvu::pickers
