#pragma once

#include <core/engine/result.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::company {

// One entry of the company list as the print reads it: its block number in the list file
// and the entry's values cut to the print's field widths; the archive mark is "0" or "1".
struct CompanyListRow
{
    int TMP_RECENT_ID = 0;
    QString TMP_RECENT_NAZ;
    QString TMP_RECENT_PATH;
    QString TMP_RECENT_PROVIDER;
    QString TMP_RECENT_DATASOURCE;
    QString TMP_RECENT_INITCATALOG;
    QString TMP_RECENT_USERNAME;
    QString TMP_RECENT_PASSWORD;
    QString TMP_RECENT_ARHIVA;
    QString TMP_RECENT_DEF;
};

// One printed line: running number with its point ("4."), name, provider and the source
// text (a server entry's server with its catalog: "srv01 (ACME)").
struct CompanyListLine
{
    bool archive = false;
    QString number;
    QString name;
    QString provider;
    QString source;
};

// The list folder of the print: CurDir of Options.dat ("{App.Path}" standing for the program
// folder), else the program folder.
QString CompanyListFolder(const QString &programFolder);

// The named entries of Recents.dat in `listFolder`, production entries first, each group in
// file order. A missing or unreadable file gives no rows.
std::vector<CompanyListRow> crTMPRECENT(const QString &listFolder);

// The printed lines of the rows, numbered from 1 through both groups.
std::vector<CompanyListLine> CompanyListLines(const std::vector<CompanyListRow> &rows);

// Builds the company-list document: the list file's path and the time of printing as page
// header, the title "Popis firmi" and the column header on every page, then the groups
// "Produkcija" and "Arhiva". Returns the printed lines.
std::vector<CompanyListLine>
BuildCompanyListDocument(report::ReportDocument &doc, const QString &listFolder,
                         const QDateTime &now = QDateTime::currentDateTime());

// One row of a list print's work file: its texts, then its amounts, then texts after them.
struct ListWorkRow
{
    QStringList texts{};
    std::vector<double> amounts{};
    QStringList textsAfter{};
};

// Writes a list print's work file: one sheet REPORT, the column names as its first row, then
// each row with its texts written as text and its amounts, in the columns after them, as
// numbers shown with two decimals; the folder is made when missing. Written to a temporary
// name and renamed; when it cannot be written nothing is left at `path` and the failure
// carries only a detail for the error log (a print tells the user nothing about its work file).
core::Status WriteListWorkFile(const QString &path, const QStringList &columns,
                               const std::vector<ListWorkRow> &rows);

// The workbook copy of the company list: the columns RedniBroj, NazivFirme and Ostalo and one
// row per line, written by WriteListWorkFile.
core::Status WriteCompanyListWorkbook(const QString &path,
                                      const std::vector<CompanyListLine> &lines);

// The workbook work file of the print: TEMP/REPORT.xlsx in the program folder.
QString CompanyListWorkFile(const QString &programFolder);

// Copies the work file (its name matched without regard to case) to `target`, replacing a
// file of that name only once the copy is whole. A failure carries only a detail for the
// error log: the copy reports nothing to the user, but for a target refused before anything is
// written (core::checkWriteTarget: a database this program works on, the program's own files).
core::Status CopyCompanyListWorkFile(const QString &programFolder, const QString &target);

} // namespace zorvu::company
