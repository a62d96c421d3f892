// A QSqlQuery named in a comment is no statement.
#include <QSqlQuery>

bool lookUp(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1"));
}
