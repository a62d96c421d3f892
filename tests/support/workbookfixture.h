#pragma once

// Writes small .xlsx workbooks for the tests of the workbook readers, through the same
// libxlsxwriter the program exports with.

#include <QList>
#include <QString>
#include <QVariant>

#include <xlsxwriter.h>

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

} // namespace zorvu::test
