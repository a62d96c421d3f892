#pragma once

#include "tabledefinition.h"

#include <QString>

#include <array>
#include <vector>

class QSqlError;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// One module of the rights catalogue SRWD: its parent module (itself for a main module),
// its six-digit code, its text and the read, write and delete grants of user types 0 to 4
// in field order (SRWD_PR0_R ... SRWD_PR4_D).
struct RightsCatalogueRow
{
    QString parent;
    QString module;
    QString text;
    std::array<int, 15> grants{};
};

// The program's modules in the order they are written.
const std::vector<RightsCatalogueRow> &rightsCatalogueRows();

// Inserts one catalogue row into SRWD of db, values bound. False with the error on failure;
// opens no transaction of its own.
bool AddRightsCatalogueRow(core::SyLibClsDataBase &db, const QString &parent, const QString &module,
                           const QString &text, const std::array<int, 15> &grants,
                           QSqlError *error = nullptr);

// Empties SRWD of db and writes the catalogue rows, all in one transaction (a savepoint
// inside an open one). On failure the old rows stay, the error goes to the error log and
// the result is false.
bool RebuildRightsCatalogue(core::SyLibClsDataBase &db);

// The definition of SRWD, seeded with the catalogue when it is created.
std::vector<TableDefinition> rightsTableDefinitions();

} // namespace zorvu::schema
