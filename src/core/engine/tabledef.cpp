/*
 * Small rules for column types, index column lists and text keys, each worked out from its
 * arguments alone.
 */
#include "tabledef.h"

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

int dateTypeCode(const QString &provider)
{
    return provider == QLatin1String("MSSQL") ? TypeCode::DateServer : TypeCode::DateFile;
}

bool isDateType(int type)
{
    return type == TypeCode::DateFile || type == TypeCode::DateServer;
}

QStringList indexColumns(const QString &columns)
{
    return columns.split(u'+');
}

QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

// Trimming has to follow the cut, which can expose a blank: "AB CD" at width 3 becomes "AB ", then
// "AB".
QString boundKey(const QString &code, int width)
{
    return rightTrimmed(code.leftJustified(width, u' ', true));
}

} // namespace zorvu::core
