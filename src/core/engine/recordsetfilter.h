#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace zorvu::core {

struct RecordsetField;
class SqlDialect;

// A parsed filter or find criterion of a recordset: conditions "field op value" joined by AND
// and OR, with parentheses. Operators =, <>, <, >, <=, >= and LIKE (wildcards * and % for any
// run of characters). Values: 'text' (an apostrophe doubled inside), numbers with a point or a
// comma, #date# (dd.mm.yyyy, yyyy-mm-dd or mm/dd/yyyy, optionally with a time) and NULL.
// Text compares without regard to case (Croatian letters folded through QString::toUpper) and
// without trailing blanks. The predicate is evaluated in code on rows already read; where every
// part of it can be written as SQL that keeps exactly the same rows, toSql gives that SQL.
class RecordsetPredicate
{
public:
    RecordsetPredicate();
    ~RecordsetPredicate();
    RecordsetPredicate(RecordsetPredicate &&) noexcept;
    RecordsetPredicate &operator=(RecordsetPredicate &&) noexcept;

    // Parses `text` against the fields; false with a Croatian description of the fault
    // (unknown field, a value of the wrong type, a broken quote or parenthesis).
    bool parse(const QString &text, const QList<RecordsetField> &fields, QString *error);
    bool isEmpty() const { return !m_root; }
    // True when the row (values in field order) meets the condition; an empty predicate
    // accepts every row.
    bool matches(const QVariant *values) const;
    // The condition as SQL over result columns named `qualifier`.NAME, its values appended to
    // `binds` (through the dialect's bind form), when every part of it keeps exactly the rows
    // matches() keeps: text = and <> and LIKE (folded alike on both engines), whole-number,
    // amount and double comparisons, dates without a time, NULL tests. Nullopt (binds
    // unchanged) when some part can only be evaluated in code, or for an empty predicate.
    std::optional<QString> toSql(const SqlDialect &dialect, const QList<RecordsetField> &fields,
                                 const QString &qualifier, QVariantList &binds) const;
    // The indexes of the fields the condition reads, each once.
    QList<int> fieldsUsed() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// `text` as a text value of the filter language: between apostrophes, an apostrophe doubled.
QString filterTextLiteral(const QString &text);

// Folds text for case-blind comparison: upper case (č ć ž š đ included), trailing blanks cut.
QString foldForCompare(const QString &text);
// True when `text` matches `pattern`, where * and % stand for any run of characters; both
// already folded.
bool wildcardMatch(QStringView text, QStringView pattern);

} // namespace zorvu::core
