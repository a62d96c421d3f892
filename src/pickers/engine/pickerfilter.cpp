/*
 * Turns the cells typed into a grid's filter row into one recordset filter text, and flips a sort
 * text between ascending and descending. Each non-blank cell whose field the recordset has goes
 * through a switch on the field's type, which adds at most one condition, and the conditions are
 * joined at the end. Text is normally left to a LIKE pattern; with a wildcard character in it, the
 * rows are matched in code first and the condition lists the values found.
 */
#include "pickerfilter.h"

#include "pickermatch.h"

#include <core/engine/recordset.h>
#include <core/engine/recordsetfilter.h>

#include <QSet>
#include <QStringList>

#include <memory>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
namespace FieldType = core::FieldType;

namespace {

// A condition no row meets, whatever the field's type.
QString noRow(const QString &field)
{
    return u'(' + field + u" = NULL AND "_s + field + u" <> NULL)"_s;
}

// The rows whose text meets `match`, named by their values: the filter language has no way
// to say a wildcard character literally.
QString valuesMatchedInCode(const core::Recordset &rs, int fieldIndex, const QString &field,
                            const ValueMatch &match)
{
    const std::unique_ptr<core::Recordset> all = rs.clone();
    QSet<QString> seen;
    QStringList terms;
    for (int row = 0; row < all->viewRowCount(); ++row) {
        const QVariant value = all->valueAt(row, fieldIndex);
        if (!match.matches(value))
            continue;
        const QString text = value.toString();
        // Values that fold alike give one term: "Abc" and "ABC" end in a single comparison, which
        // counts on the filter's "=" being as case-blind as the fold.
        if (!seen.contains(core::foldForCompare(text))) {
            seen.insert(core::foldForCompare(text));
            terms << field + u" = "_s + core::filterTextLiteral(text);
        }
    }
    if (terms.isEmpty())
        return noRow(field);
    // The brackets hold the OR list together, because pickerFilterText joins it to other
    // conditions by AND, which would otherwise bind tighter.
    return u'(' + terms.join(u" OR "_s) + u')';
}

QString textCondition(const core::Recordset &rs, int fieldIndex, const QString &field,
                      const QString &typed, MatchOp op)
{
    if (typed.contains(u'*') || typed.contains(u'%'))
        return valuesMatchedInCode(rs, fieldIndex, field, ValueMatch(FieldType::Text, op, typed));
    // Typed "abc" becomes the pattern abc* for BeginsWith and %abc% for the rest.
    return field + u" LIKE "_s +
           core::filterTextLiteral(op == MatchOp::BeginsWith ? typed + u'*' : u'%' + typed + u'%');
}

} // namespace

QString pickerFilterText(const QList<common::GridFilterBox> &boxes, const core::Recordset &rs,
                         int mode)
{
    QStringList conditions;
    for (const common::GridFilterBox &box : boxes) {
        if (box.text.trimmed().isEmpty())
            continue;
        const int index = rs.fieldIndex(box.field);
        if (index < 0)
            continue;
        // In brackets: a field name is never read as anything else.
        const QString field = u'[' + rs.field(index).name + u']';
        switch (rs.field(index).type) {
        case FieldType::Text:
            conditions << textCondition(rs, index, field, box.text,
                                        mode == common::GridFilterMode::BeginsWith
                                            ? MatchOp::BeginsWith
                                            : MatchOp::Contains);
            break;
        case FieldType::Memo:
            conditions << textCondition(rs, index, field, box.text, MatchOp::Contains);
            break;
        case FieldType::Date:
        case FieldType::Timestamp: {
            const QDate date = typedDate(box.text);
            // "1.2.2024" has 8 characters and adds no condition, so the list is not narrowed while
            // a date is still being typed.
            if (box.text.trimmed().size() >= 10 && date.isValid())
                conditions << field + u" = #"_s + date.toString(u"yyyy-MM-dd"_s) + u'#';
            break;
        }
        case FieldType::Binary:
            break;
        default:
            // "12abc" filters on 12; a cell that starts with no number empties the list instead of
            // leaving it unfiltered.
            if (const auto number = leadingNumber(box.text))
                conditions << field + u" = "_s + number->normalized().toString();
            else
                conditions << noRow(field);
            break;
        }
    }
    return conditions.join(u" AND "_s);
}

QString nextSortText(const QString &currentSort, const QString &field)
{
    return currentSort == field + u" ASC"_s ? field + u" DESC"_s : field + u" ASC"_s;
}

} // namespace zorvu::pickers
