/*
 * Turns a table's column definitions into text lines and compares them with a golden file from the
 * tests' source tree. The file is split into lines and both lists are walked together up to the
 * first place where they part. The outcome comes back as a GoogleTest result, so the calling test
 * chooses whether to expect or assert it. When the file cannot be opened, the failure text carries
 * the table's own lines instead.
 */
#include "goldencolumns.h"

#include <QFile>

#include <algorithm>

namespace zorvu::test {

namespace {

QString attributeWord(int attributes)
{
    switch (attributes) {
    case core::FieldAttr::Required:
        return QStringLiteral("required");
    case core::FieldAttr::Nullable:
        return QStringLiteral("nullable");
    default:
        // A value outside the two known ones shows as its number, so it stands out in a comparison
        // instead of passing for one of the words.
        return QString::number(attributes);
    }
}

QString lineOrEnd(const QStringList &lines, qsizetype i)
{
    return i < lines.size() ? lines[i] : QStringLiteral("<no line>");
}

} // namespace

QStringList goldenColumnLines(const core::TableStruct &columns)
{
    QStringList lines;
    for (const auto &c : columns)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(c.name)
                     .arg(core::isDateType(c.type) ? core::TypeCode::DateFile : c.type)
                     .arg(c.size)
                     .arg(attributeWord(c.attributes));
    return lines;
}

::testing::AssertionResult matchesGoldenColumns(const QString &name,
                                                const core::TableStruct &columns)
{
    const QString path =
        testsSourcePath(QStringLiteral("schema/golden/") + name + QStringLiteral(".columns"));
    const QStringList actual = goldenColumnLines(columns);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return ::testing::AssertionFailure()
               << "cannot read " << path.toStdString() << "; the table reads back as:\n"
               << actual.join(u'\n').toStdString();
    }
    QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    // A closing newline leaves one empty element after the split: "A\nB\n" gives "A", "B" and "".
    // One is dropped; a further blank line counts as a difference.
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();

    const auto differs =
        std::mismatch(expected.cbegin(), expected.cend(), actual.cbegin(), actual.cend());
    if (differs.first == expected.cend() && differs.second == actual.cend())
        return ::testing::AssertionSuccess();
    const qsizetype i = differs.first - expected.cbegin();
    return ::testing::AssertionFailure()
           << name.toStdString() << ".columns differs from the table at line " << i + 1
           << ":\n  expected: " << lineOrEnd(expected, i).toStdString()
           << "\n  actual:   " << lineOrEnd(actual, i).toStdString() << "\n(the file has "
           << expected.size() << " lines, the table " << actual.size() << " columns; "
           << path.toStdString() << ")";
}

} // namespace zorvu::test
