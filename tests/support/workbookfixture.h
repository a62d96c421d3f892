#pragma once

// Writes small .xlsx workbooks for the tests of the workbook readers, through the same
// libxlsxwriter the program exports with.

#include <QList>
#include <QString>
#include <QVariant>

#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace zorvu::test {

struct WorkbookSheet
{
    QString name{};
    // Rows from row 1, cells from column A: a text, a number, a truth value; an invalid
    // QVariant leaves the cell out.
    QList<QVariantList> rows{};
};

// Writes `sheets` in this order into `path`; with `inlineStrings` the texts are stored in the
// cells themselves instead of the shared-string table. False when the file could not be made.
inline bool writeWorkbook(const QString &path, const QList<WorkbookSheet> &sheets,
                          bool inlineStrings = false)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    for (const WorkbookSheet &sheet : sheets) {
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet *worksheet = workbook_add_worksheet(workbook, name.constData());
        for (int r = 0; r < sheet.rows.size(); ++r)
            for (int c = 0; c < sheet.rows.at(r).size(); ++c) {
                const QVariant &value = sheet.rows.at(r).at(c);
                const auto row = lxw_row_t(r);
                const auto column = lxw_col_t(c);
                if (value.typeId() == QMetaType::Bool)
                    worksheet_write_boolean(worksheet, row, column, value.toBool(), nullptr);
                else if (value.typeId() == QMetaType::QString)
                    worksheet_write_string(worksheet, row, column,
                                           value.toString().toUtf8().constData(), nullptr);
                else if (value.isValid())
                    worksheet_write_number(worksheet, row, column, value.toDouble(), nullptr);
            }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// A package of the least parts a workbook needs, with `sheet` as its one worksheet and
// `sharedStrings` as its shared-string table when given, and `workbookPart` in place of the
// workbook part naming the sheet when given. False when the file could not be made.
inline bool writeSheetPackage(const QString &path, const QByteArray &sheet,
                              const QByteArray &sharedStrings = QByteArray(),
                              const QByteArray &workbookPart = QByteArray())
{
    static const QByteArray defaultWorkbook =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "</workbook>";
    static const QByteArray relations = "<Relationships><Relationship Id=\"rId1\" "
                                        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    std::vector<std::pair<const char *, const QByteArray *>> parts{
        {"xl/workbook.xml", workbookPart.isEmpty() ? &defaultWorkbook : &workbookPart},
        {"xl/_rels/workbook.xml.rels", &relations},
        {"xl/worksheets/sheet1.xml", &sheet}};
    if (!sharedStrings.isEmpty())
        parts.emplace_back("xl/sharedStrings.xml", &sharedStrings);
    for (const auto &[name, bytes] : parts) {
        zip_source_t *source =
            zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// A large register as a workbook: a heading row and `rows` rows of `columns` cells each, taking
// turns as one of `texts` shared texts ("Naziv <n>"), a whole number and a decimal one; the
// cells leave their references out, as some programs write them, which keeps the sheet small.
inline bool writeLargeWorkbook(const QString &path, int rows, int columns, int texts)
{
    QByteArray strings = "<sst>";
    for (int i = 0; i < texts; ++i)
        strings += "<si><t>Naziv " + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";
    QByteArray sheet = "<worksheet><sheetData>";
    sheet.reserve(qsizetype(rows + 1) * columns * 22 + 64);
    for (int r = 1; r <= rows + 1; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < columns; ++c) {
            if (r == 1 || c % 3 == 0)
                sheet +=
                    "<c t=\"s\"><v>" + QByteArray::number((r * columns + c) % texts) + "</v></c>";
            else if (c % 3 == 1)
                sheet += "<c><v>" + QByteArray::number((r + c) % 100) + "</v></c>";
            else
                sheet += "<c><v>" + QByteArray::number(c % 10) + ".25</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return writeSheetPackage(path, sheet, strings);
}

} // namespace zorvu::test
