#pragma once

#include <core/engine/result.h>

#include <QString>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::admin {

// The report code of the user list.
inline const QString UserListReportCode = QStringLiteral("IZV100061");

// One printed user: login, type text, the read, write and delete flags ("D", "N", or empty
// for a null) and the inactive mark ("-").
struct UserListLine
{
    QString login;
    QString type;
    QString read;
    QString write;
    QString del;
    QString inactive;
};

// Every user of SUSR in login order. Passwords are never read: the list prints none. Fails
// when SUSR cannot be read.
core::Result<std::vector<UserListLine>> readUserListLines(core::SyLibClsDataBase &db);

// The list: on top of every page the title "Korisnici", an empty line and the column heading
// (border `headerBorder`), then one row a user (border `detailBorder`).
void BuildUserListDocument(report::ReportDocument &doc, const std::vector<UserListLine> &lines,
                           int headerBorder, int detailBorder);

} // namespace zorvu::admin
