#pragma once

#include <core/engine/result.h>

#include <QString>

#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::admin {

// The report code of the table list.
inline const QString TableListReportCode = QStringLiteral("IZV100261");

// One printed line of the table list: running number with its point, name, description and
// row count.
struct TableListLine
{
    QString number;
    QString name;
    QString description;
    QString rows;
};

// The lines of every row of the catalogue, whatever filter its window shows, sorted by table
// name and numbered from "1."; a table never counted shows 0. The catalogue itself keeps its
// filter, order and position (a clone is read).
std::vector<TableListLine> tableListLines(const core::Recordset &catalogue);

// The database's name as the list prints it: the file on the file engine; the server, then
// the catalog in brackets, on the server engine.
QString tableListDatabaseName(const core::SyLibClsDataBase &db);

// Builds the document: "Baza podataka:" and the database's name, then "Popis tabela:", the
// column header and one row per line.
void BuildTableListDocument(report::ReportDocument &doc, const QString &databaseName,
                            const std::vector<TableListLine> &lines);

// The workbook copy of the list (sheet REPORT; RedniBroj, NazivTabele, OpisTabele,
// BrojZapisa), written whole or not at all.
core::Status WriteTableListWorkbook(const QString &path, const std::vector<TableListLine> &lines);

} // namespace zorvu::admin
