/*
 * Turns the stored company list into a printed document and an xlsx workbook. The list is read
 * into rows sorted with the production companies ahead of the archived ones, the rows become
 * numbered display lines, and the document builder prints those lines and hands them back so that
 * the workbook can be written from the same data. Saving under another name copies the finished
 * work file, so the workbook has to be written first. Both file writers build a temporary
 * neighbour, restrict it to its owner and then rename it over the target.
 */
#include "companylistprint.h"

#include <report/engine/reportdocument.h>

#include <core/engine/appinfo.h>
#include <core/engine/heldfiles.h>
#include <core/engine/inifile.h>
#include <core/engine/recents.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/workstationoptions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

constexpr double ListFontSize = 8.25;
// Shared by the page heading and the company rows, which are separate tables, so their columns
// line up. The widths add up to 100%.
const QStringList ColumnWidths = {u"5%"_s, u"45%"_s, u"10%"_s, u"40%"_s};

// One table row of cells, set cell by cell so that no text is taken for a column format.
void tableRow(report::ReportDocument &doc, int border, const QStringList &widths,
              const std::vector<QStringList> &rows, double fontSize, bool bold = false)
{
    // Index 0 addresses the whole table or column here, while cells count from 1, hence the + 1 on
    // both loop indexes.
    doc.setTableBorder(border);
    doc.startTable();
    doc.setTableCell(report::ReportTableSetting::Rows, 0, 0, int(rows.size()));
    doc.setTableCell(report::ReportTableSetting::Cols, 0, 0, int(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        doc.setTableCell(report::ReportTableSetting::ColWidth, 0, c + 1, widths.at(c));
    doc.setTableCell(report::ReportTableSetting::FontSize, 0, 0, fontSize);
    doc.setTableCell(report::ReportTableSetting::FontBold, 0, 0, bold);
    doc.setTableCell(report::ReportTableSetting::Align, 0, 0, int(report::ReportAlignLeftMiddle));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            doc.setTableCell(report::ReportTableSetting::Text, r + 1, c + 1, rows[r].at(c));
    doc.endTable();
}

// Runs at each page begin while the list is being built, so a list that runs over several pages
// repeats its title and column names.
void pageHeading(report::ReportDocument &doc)
{
    tableRow(doc, report::ReportBorderNone, {u"100%"_s}, {{u"Popis firmi"_s}}, 14);
    doc.setFontSize(ListFontSize);
    doc.paragraph(u" "_s);
    tableRow(doc, report::ReportBorderBoxColumns, ColumnWidths,
             {{u"Red."_s, u"Naziv"_s, u"Vrsta"_s, u"Izvor"_s},
              {u"br."_s, u"firme"_s, u"baze podataka"_s, u"podataka"_s}},
             ListFontSize);
}

// libxlsxwriter takes UTF-8; a string is copied by the call.
lxw_error writeText(lxw_worksheet *sheet, int row, int col, const QString &text)
{
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(),
                                  nullptr);
}

// A name beside `path` for writing it through, so a failed write leaves any earlier file of
// that name whole.
QString temporaryBeside(const QString &path)
{
    const QFileInfo target(path);
    // "TEMP/REPORT.xlsx" gives ".~REPORT.xlsx" in the same folder, which keeps the later rename
    // within one file system. The name is fixed, so a leftover of a broken run is found and
    // removed by the next one.
    return target.absoluteDir().filePath(u".~"_s + target.fileName());
}

// Renames over an existing file in one step.
bool renameOver(const QString &from, const QString &to, QString *why)
{
    // With an error code the rename reports failure without throwing. The text in *why is set only
    // on failure.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), ec);
    if (ec)
        *why = u"cannot rename to "_s + to + u": "_s + QString::fromStdString(ec.message());
    return !ec;
}

} // namespace

QString CompanyListFolder(const QString &programFolder)
{
    QString stored = core::sy_util::ReadIniValue(u"OPTIONS"_s, u"CurDir"_s,
                                                 core::optionsFilePath(programFolder));
    // The same folder the company choice uses, placeholder included.
    stored.replace(u"{App.Path}"_s, programFolder);
    // With no stored folder the list is looked for in the program folder itself.
    return stored.isEmpty() ? programFolder : stored;
}

// A list that cannot be read gives no rows, just as an empty list does, so the caller cannot tell
// the two apart.
std::vector<CompanyListRow> crTMPRECENT(const QString &listFolder)
{
    core::SyLibClsCompany list;
    std::vector<CompanyListRow> rows;
    if (!list.ReadRecentFile(listFolder))
        return rows;
    // The list keeps a nameless block between named ones as an empty element, so an
    // element's position is its block number.
    for (int i = 0; i < list.CompanyRecentNaz.size(); ++i) {
        if (list.CompanyRecentNaz.at(i).isEmpty())
            continue;
        // The lists are parallel but may differ in length: value(i) gives an empty text past the
        // end, where at(i) would be out of range. Longer texts are cut to the width.
        auto at = [i](const QStringList &l, int width) { return l.value(i).left(width); };
        CompanyListRow row;
        // Numbered by block, gaps included: the names "A", "", "C" give the ids 1 and 3.
        row.TMP_RECENT_ID = i + 1;
        row.TMP_RECENT_NAZ = at(list.CompanyRecentNaz, 80);
        row.TMP_RECENT_PATH = at(list.CompanyRecentPath, 125);
        row.TMP_RECENT_PROVIDER = at(list.CompanyRecentProvider, 20);
        row.TMP_RECENT_DATASOURCE = at(list.CompanyRecentDataSource, 125);
        row.TMP_RECENT_INITCATALOG = at(list.CompanyRecentInitCatalog, 80);
        row.TMP_RECENT_USERNAME = at(list.CompanyRecentUserName, 40);
        row.TMP_RECENT_PASSWORD = at(list.CompanyRecentPassword, 40);
        const QString mark = list.CompanyRecentArhiva.value(i);
        // Anything but "1" counts as production, which leaves the sort and the grouping exactly
        // two values.
        row.TMP_RECENT_ARHIVA = mark == u"1"_s ? u"1"_s : u"0"_s;
        row.TMP_RECENT_DEF = u"0"_s;
        rows.push_back(row);
    }
    // Ids 1 (archived), 2 and 3 come out as 2, 3, 1. The document starts a new group heading
    // whenever the mark changes, so each group must stay in one run.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CompanyListRow &a, const CompanyListRow &b) {
                         return std::make_pair(a.TMP_RECENT_ARHIVA, a.TMP_RECENT_ID) <
                                std::make_pair(b.TMP_RECENT_ARHIVA, b.TMP_RECENT_ID);
                     });
    return rows;
}

// The number is the position in the sorted rows and runs on from production into the archive; it
// is not the row's id. The login fields of the rows are not carried into the lines.
std::vector<CompanyListLine> CompanyListLines(const std::vector<CompanyListRow> &rows)
{
    std::vector<CompanyListLine> lines;
    int number = 0;
    for (const CompanyListRow &row : rows) {
        CompanyListLine line;
        line.archive = row.TMP_RECENT_ARHIVA == u"1"_s;
        line.number = QString::number(++number) + u'.';
        line.name = row.TMP_RECENT_NAZ;
        line.provider = row.TMP_RECENT_PROVIDER;
        // For "MSSQL" the data source names only the server, so the catalog is added, as in "host
        // (catalog)".
        line.source = row.TMP_RECENT_PROVIDER == u"MSSQL"_s
                          ? row.TMP_RECENT_DATASOURCE + u" ("_s + row.TMP_RECENT_INITCATALOG + u')'
                          : row.TMP_RECENT_DATASOURCE;
        lines.push_back(line);
    }
    return lines;
}

std::vector<CompanyListLine> BuildCompanyListDocument(report::ReportDocument &doc,
                                                      const QString &listFolder,
                                                      const QDateTime &now)
{
    doc.setHeader(QDir(listFolder).filePath(u"Recents.dat"_s) + u"\r\n"_s +
                  now.toString(u"dd.MM.yyyy hh:mm:ss"_s));
    doc.setFooter(QString());
    // Connected before startDoc so that a page begun there gets its heading too. The document
    // outlives this call, so the connection is cut at the end; otherwise a second build on it
    // would print each heading twice.
    const QMetaObject::Connection heading = QObject::connect(
        &doc, &report::ReportDocument::pageBegin, &doc, [&doc] { pageHeading(doc); });
    doc.startDoc();

    const std::vector<CompanyListLine> lines = CompanyListLines(crTMPRECENT(listFolder));
    // Empty at first and so unequal to either value, which makes the first line open its group. A
    // group without companies gets no heading.
    std::optional<bool> group;
    for (const CompanyListLine &line : lines) {
        // An abort only leaves the loop: the document is still ended, the heading disconnected and
        // the full set of lines returned.
        if (doc.isAborted())
            break;
        if (group != line.archive) {
            group = line.archive;
            doc.setFontSize(ListFontSize);
            doc.paragraph(u" "_s);
            tableRow(doc, report::ReportBorderBox, {u"100%"_s},
                     {{line.archive ? u"Arhiva"_s : u"Produkcija"_s}}, 10, true);
        }
        tableRow(doc, report::ReportBorderBoxColumns, ColumnWidths,
                 {{line.number, line.name, line.provider, line.source}}, ListFontSize);
    }
    doc.endDoc();
    QObject::disconnect(heading);
    return lines;
}

// Row 0 holds the column names. Each data row is laid out as texts, amounts, then textsAfter: with
// 2 texts and 1 amount, textsAfter starts at column index 3.
core::Status WriteListWorkFile(const QString &path, const QStringList &columns,
                               const std::vector<ListWorkRow> &rows)
{
    const QFileInfo target(path);
    if (core::Status refused = core::checkWriteTarget(path, core::WriteTarget::ProgramNamed);
        !refused)
        return core::Failure{QString(), refused.failure().detail};
    if (!QDir().mkpath(target.absolutePath()))
        return core::Failure{QString(), u"the folder cannot be made: "_s + target.absolutePath()};
    const QString temp = temporaryBeside(path);
    QFile::remove(temp);
    auto failed = [&](const QString &why) {
        QFile::remove(temp);
        return core::Failure{QString(), why};
    };

    lxw_workbook *book = workbook_new(QFile::encodeName(temp).constData());
    if (!book)
        return failed(u"the workbook cannot be made: "_s + temp);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "REPORT");
    lxw_format *twoPlaces = workbook_add_format(book);
    if (twoPlaces)
        format_set_num_format(twoPlaces, "#,##0.00");
    // From here to the close, errors are kept in result instead of returned, because
    // workbook_close must run to free the workbook. The first error makes the remaining writes be
    // skipped.
    lxw_error result = sheet && twoPlaces ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (int c = 0; c < columns.size() && result == LXW_NO_ERROR; ++c)
        result = writeText(sheet, 0, c, columns.at(c));
    int row = 1;
    for (const ListWorkRow &r : rows) {
        const int texts = int(r.texts.size());
        for (int c = 0; c < texts && result == LXW_NO_ERROR; ++c)
            result = writeText(sheet, row, c, r.texts.at(c));
        for (int i = 0; i < int(r.amounts.size()) && result == LXW_NO_ERROR; ++i)
            result = worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(texts + i),
                                            r.amounts[std::size_t(i)], twoPlaces);
        const int after = texts + int(r.amounts.size());
        for (int c = 0; c < int(r.textsAfter.size()) && result == LXW_NO_ERROR; ++c)
            result = writeText(sheet, row, after + c, r.textsAfter.at(c));
        if (result != LXW_NO_ERROR)
            break;
        ++row;
    }
    // libxlsxwriter writes the file here and frees the book and its sheet, so neither may be used
    // afterwards. An earlier cell error is reported ahead of a close error.
    const lxw_error closed = workbook_close(book);
    if (result != LXW_NO_ERROR)
        return failed(QString::fromUtf8(lxw_strerror(result)));
    if (closed != LXW_NO_ERROR)
        return failed(QString::fromUtf8(lxw_strerror(closed)));
    // Done before the rename, so the file never stands under its final name with wider access.
    if (!core::restrictToOwner(temp))
        return failed(u"the workbook cannot be made owner-only: "_s + temp);
    QString why;
    if (!renameOver(temp, path, &why))
        return failed(why);
    return {};
}

core::Status WriteCompanyListWorkbook(const QString &path,
                                      const std::vector<CompanyListLine> &lines)
{
    std::vector<ListWorkRow> rows;
    // Texts are cut to 10, 255 and 255 characters. The provider and the archive mark have no
    // column here.
    for (const CompanyListLine &line : lines)
        rows.push_back({{line.number.left(10), line.name.left(255), line.source.left(255)}, {}});
    return WriteListWorkFile(path, {u"RedniBroj"_s, u"NazivFirme"_s, u"Ostalo"_s}, rows);
}

QString CompanyListWorkFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"TEMP/REPORT.xlsx"_s);
}

core::Status CopyCompanyListWorkFile(const QString &programFolder, const QString &target)
{
    // The one failure told the user: a target that is a database this program works on (or a
    // file beside one) or one of the program's own files, which is not written over.
    if (core::Status refused = core::checkWriteTarget(target); !refused)
        return refused;
    const QFileInfo workFile(CompanyListWorkFile(programFolder));
    const QString work = core::findFileCaseBlind(workFile.absolutePath(), workFile.fileName());
    const QString temp = temporaryBeside(target);
    // QFile::copy does not overwrite, so a leftover temporary file would make the copy fail.
    QFile::remove(temp);
    if (!QFile::copy(work, temp) || !core::restrictToOwner(temp)) {
        QFile::remove(temp);
        return core::Failure{QString(), u"cannot copy "_s + work + u" to "_s + temp};
    }
    QString why;
    if (!renameOver(temp, target, &why)) {
        QFile::remove(temp);
        return core::Failure{QString(), why};
    }
    return {};
}

} // namespace zorvu::company
