// Feeds arbitrary bytes to the workbook reader two ways: as the whole .xlsx file, and, inside
// a sound package, as its sheet and shared strings (the first byte says where the input is
// cut in two). A sheet that is read has headings and rows of exactly its column count, within
// the limits of the format. Any crash, hang or sanitizer report is a failure.
#include "scratch.h"

#include <common/engine/xlsxreader.h>

#include <zip.h>

#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray Workbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"List1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray Relations =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
    "</Relationships>";

bool addPart(zip_t *archive, const char *name, const QByteArray &bytes)
{
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
    if (!source)
        return false;
    if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

// A package of the fixed workbook parts with `sheet` and `strings` as its worksheet and
// shared strings (none when `strings` is empty).
bool writePackage(const QString &path, const QByteArray &sheet, const QByteArray &strings)
{
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    if (!addPart(archive, "xl/workbook.xml", Workbook) ||
        !addPart(archive, "xl/_rels/workbook.xml.rels", Relations) ||
        !addPart(archive, "xl/worksheets/sheet1.xml", sheet) ||
        (!strings.isEmpty() && !addPart(archive, "xl/sharedStrings.xml", strings))) {
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

void checkShape(const core::Result<common::XlsxSheet> &read)
{
    if (!read)
        return;
    const common::XlsxSheet &sheet = read.value();
    if (sheet.columnCount < 0 || sheet.columnCount > 16384 || sheet.rows.size() >= 1048576)
        fuzz::broken();
    if (!sheet.headings.isEmpty() || !sheet.rows.isEmpty())
        if (sheet.headings.size() != sheet.columnCount)
            fuzz::broken();
    for (const QStringList &row : sheet.rows)
        if (row.size() != sheet.columnCount)
            fuzz::broken();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    checkShape(common::readFirstWorksheetFromBytes(input));

    if (input.isEmpty())
        return 0;
    const qsizetype cut = qsizetype(std::uint8_t(input.at(0))) * (input.size() - 1) / 255;
    const QByteArray rest = input.mid(1);
    const fuzz::Scratch scratch;
    const QString path = scratch.file(u"plan.xlsx"_s);
    if (!writePackage(path, rest.mid(cut), rest.left(cut)))
        return 0;
    checkShape(common::readFirstWorksheet(path));
    return 0;
}
