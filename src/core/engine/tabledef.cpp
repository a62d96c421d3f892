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

QString boundKey(const QString &code, int width)
{
    QString key = code.leftJustified(width, u' ', true);
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1) == u' ')
        --end;
    key.truncate(end);
    return key;
}

} // namespace zorvu::core
