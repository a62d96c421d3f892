#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zorvu::common {

// The first worksheet of a workbook as texts: the first row read gives the headings, the rows
// after it the data. Every row (the headings too) has `columnCount` cells, column A first; a
// cell the sheet leaves out is an empty text, and so is a row the sheet skips.
struct XlsxSheet
{
    QString name{};
    QStringList headings{};
    QList<QStringList> rows{};
    int columnCount = 0;
};

// Reads the first worksheet, in the workbook's order, of an .xlsx file (Office Open XML).
// Shared and inline strings are read as written (rich-text runs joined), numbers as their
// shortest decimal text without exponent ("1200", "0.3"), truth values as "1" and "0", a
// formula by its stored result. Fails with "Datoteka nije ispravna XLSX datoteka!" for a
// file that is not such a workbook (a part declaring a document type included), and with
// "Datoteka nije pronađena!" for a missing one; a file this process holds open (a database it
// works on) or one that is no regular file is refused before it is opened
// (core::checkReadSource).
core::Result<XlsxSheet> readFirstWorksheet(const QString &path);
core::Result<XlsxSheet> readFirstWorksheetFromBytes(const QByteArray &workbook);

// Told, on the reading thread, how much of the workbook's shared strings and sheet has been
// unpacked, in thousandths; answering false stops the read, which then fails with
// xlsxReadStoppedText. Called every few kilobytes.
using XlsxReadProgress = std::function<bool(int permille)>;

// "Učitavanje datoteke je prekinuto!": the failure of a read its progress stopped.
extern const QString xlsxReadStoppedText;

// readFirstWorksheet reporting its progress and stopped by it. It touches nothing shared, so
// it may run on a worker thread once prepareWorksheetReads has run on the main thread.
core::Result<XlsxSheet> readFirstWorksheet(const QString &path, const XlsxReadProgress &progress);

// Sets up the XML parser the reader uses. Its first use sets it up too, but that is not safe
// beside another thread's use of it (the signing and the schema checks use it on the main
// thread): the main thread calls this before a worker reads.
void prepareWorksheetReads();

} // namespace zorvu::common
