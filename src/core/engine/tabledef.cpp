#include "tabledef.h"

#include <QRegularExpression>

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

QString boundKey(const QString &code, int width)
{
    QString key = code.leftJustified(width, u' ', true);
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1) == u' ')
        --end;
    key.truncate(end);
    return key;
}

bool isValidTableName(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Z][A-Z0-9_]*$"_s);
    return pattern.match(name).hasMatch();
}

bool isValidColumnName(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z][A-Za-z0-9_]*$"_s);
    return pattern.match(name).hasMatch();
}

} // namespace zorvu::core
