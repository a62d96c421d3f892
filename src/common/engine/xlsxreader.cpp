#include "xlsxreader.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

const QString xlsxReadStoppedText = u"Učitavanje datoteke je prekinuto!"_s;

namespace {

// A workbook whose parts unpack to more than this is refused before anything is unpacked: a
// packed file of a few kilobytes can claim gigabytes. Registers and charts of accounts fill
// a small part of it.
constexpr zip_uint64_t kMaxXlsxUnpackedBytes = 32ull * 1024 * 1024;
// Columns past XFD do not exist in a workbook; a larger reference is a broken file.
constexpr int kMaxXlsxColumns = 16384;
constexpr int kMaxXlsxRows = 1048576;
// Every row is padded to the widest one, so a few bytes naming a far cell and a far row would
// ask for billions of cells: a sheet larger than this, rows times columns, is refused.
constexpr qint64 kMaxXlsxCells = 5'000'000;
// Registers import far fewer different texts; more shared strings than this is no register.
constexpr qint64 kMaxXlsxSharedStrings = 1'000'000;

core::Failure xlsxFailure(const QString &detail)
{
    return core::Failure{u"Datoteka nije ispravna XLSX datoteka!"_s, detail};
}

core::Failure xlsxTooLarge(const QString &detail)
{
    return core::Failure{u"Datoteka je prevelika za uvoz: tablica smije imati najviše "_s +
                             QString::number(kMaxXlsxUnpackedBytes / (1024 * 1024)) +
                             u" MB podataka i "_s +
                             QLocale(QLocale::Croatian).toString(kMaxXlsxCells) + u" ćelija!"_s,
                         detail};
}

// How much of the parts read as streams has been unpacked, told to the caller's progress.
class XlsxReadWatch
{
public:
    explicit XlsxReadWatch(const XlsxReadProgress *progress)
        : m_progress(progress && *progress ? progress : nullptr)
    {}
    void addToTotal(zip_uint64_t bytes) { m_total += bytes; }
    // False once the caller has stopped the read.
    bool advance(zip_uint64_t bytes)
    {
        m_done += bytes;
        if (!m_progress || m_stopped)
            return !m_stopped;
        const zip_uint64_t total = std::max<zip_uint64_t>(m_total, 1);
        m_stopped = !(*m_progress)(int(std::min<zip_uint64_t>(m_done, total) * 1000 / total));
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const XlsxReadProgress *m_progress;
    zip_uint64_t m_total = 0;
    zip_uint64_t m_done = 0;
    bool m_stopped = false;
};

core::Failure xlsxStopped()
{
    return core::Failure{xlsxReadStoppedText, u"read stopped"_s, 0, 64};
}

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// One part of the package read as a stream, never more than its declared size: the unpacker
// does not hold a part to the size the package states, and the cap on the whole workbook
// counts those sizes, so a part that unpacks to more is a broken file.
class XlsxPartDevice : public QIODevice
{
public:
    XlsxPartDevice(zip_file_t *file, zip_uint64_t declared, XlsxReadWatch *watch)
        : m_file(file)
        , m_left(declared)
        , m_watch(watch)
    {
        open(QIODevice::ReadOnly);
    }
    ~XlsxPartDevice() override { zip_fclose(m_file); }
    XlsxPartDevice(const XlsxPartDevice &) = delete;
    XlsxPartDevice &operator=(const XlsxPartDevice &) = delete;
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_end && QIODevice::bytesAvailable() == 0; }
    bool failed() const { return m_failed; }
    // Whether the part unpacked to more than its declared size.
    bool overran() const { return m_overran; }
    // Whether the caller stopped the read.
    bool stopped() const { return m_watch && m_watch->stopped(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        if (maxSize <= 0)
            return 0;
        // One byte past the declared size is enough to tell the part runs on.
        const zip_uint64_t wanted = std::min(zip_uint64_t(maxSize), m_left + 1);
        const zip_int64_t read = zip_fread(m_file, data, wanted);
        if (read < 0 || zip_uint64_t(read) > m_left) {
            m_overran = read >= 0;
            m_failed = true;
            m_end = true;
            return -1;
        }
        m_left -= zip_uint64_t(read);
        if (read == 0)
            m_end = true;
        if (m_watch && !m_watch->advance(zip_uint64_t(read))) {
            m_failed = true;
            m_end = true;
            return -1;
        }
        return read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    zip_uint64_t m_left;
    XlsxReadWatch *m_watch;
    bool m_failed = false;
    bool m_overran = false;
    bool m_end = false;
};

// The named part of the package as a stream, or nullptr when it is missing or unreadable;
// with a `watch`, its unpacked bytes count towards the read's progress.
std::unique_ptr<XlsxPartDevice> openXlsxPart(zip_t *archive, const QString &name,
                                             XlsxReadWatch *watch = nullptr)
{
    const QByteArray entry = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, entry.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return nullptr;
    zip_file_t *file = zip_fopen(archive, entry.constData(), 0);
    if (!file)
        return nullptr;
    if (watch)
        watch->addToTotal(stat.size);
    return std::make_unique<XlsxPartDevice>(file, stat.size, watch);
}

// Why a part could not be read to its end: the caller stopped the read, it unpacked to more
// than it declared (a workbook larger than its package says), or the package is broken.
core::Failure partFailure(const XlsxPartDevice &part, const QString &name)
{
    if (part.stopped())
        return xlsxStopped();
    return part.overran() ? xlsxTooLarge(name + u" unpacks to more than its declared size"_s)
                          : xlsxFailure(name + u" unreadable"_s);
}

// The named part of the package whole (the small workbook parts), or nullopt when it is
// missing or unreadable.
std::optional<QByteArray> readXlsxPart(zip_t *archive, const QString &name)
{
    const std::unique_ptr<XlsxPartDevice> part = openXlsxPart(archive, name);
    if (!part)
        return std::nullopt;
    QByteArray bytes = part->readAll();
    if (part->failed())
        return std::nullopt;
    return bytes;
}

// Whether every part declares its size and all of them together stay within the cap.
core::Status checkXlsxUnpackedSize(zip_t *archive)
{
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            return xlsxFailure(u"zip: entry without a size"_s);
        total += stat.size;
        if (stat.size > kMaxXlsxUnpackedBytes || total > kMaxXlsxUnpackedBytes)
            return xlsxTooLarge(u"unpacked size over "_s + QString::number(kMaxXlsxUnpackedBytes));
    }
    return {};
}

// A relationship target as a package path: absolute ("/xl/...") or relative to `base`.
QString xlsxPartPath(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u".."_s) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != u"."_s) {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, leaving out the
// phonetic hints. The reader stands on the item's start element and ends on its end element.
QString readXlsxStringItem(QXmlStreamReader &xml)
{
    QString text;
    const QString item = xml.name().toString();
    int phonetic = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && xml.name() == item && phonetic == 0)
            break;
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh"_s)
                ++phonetic;
            else if (xml.name() == u"t"_s && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement() && xml.name() == u"rPh"_s) {
            --phonetic;
        }
    }
    return text;
}

core::Result<QStringList> readSharedStrings(QIODevice &part)
{
    QStringList strings;
    QXmlStreamReader xml(&part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si"_s) {
            // No sheet can use more strings than it has cells.
            if (strings.size() >= kMaxXlsxSharedStrings)
                return xlsxTooLarge(u"sharedStrings.xml: more than "_s +
                                    QString::number(kMaxXlsxSharedStrings) + u" strings"_s);
            strings << readXlsxStringItem(xml);
        }
    }
    if (xml.hasError())
        return xlsxFailure(u"sharedStrings.xml: "_s + xml.errorString());
    return strings;
}

// The zero-based column of a cell reference ("B12" -> 1); -1 when there is none.
int xlsxColumnOf(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > kMaxXlsxColumns)
            return -1;
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// A stored number as its shortest decimal text without exponent; the text itself when it is
// not a number.
QString xlsxNumberText(const QString &stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok)
        return stored;
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text == u"-0"_s ? u"0"_s : text;
}

struct XlsxCell
{
    int column = -1;
    QString text{};
};

// One <c> element, the reader on its start; ends on its end element.
XlsxCell readXlsxCell(QXmlStreamReader &xml, const QStringList &shared, int nextColumn)
{
    XlsxCell cell;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(u"t"_s).toString();
    cell.column =
        attributes.hasAttribute(u"r"_s) ? xlsxColumnOf(attributes.value(u"r"_s)) : nextColumn;
    QString value;
    bool hasValue = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v"_s) {
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            hasValue = true;
        } else if (xml.name() == u"is"_s) {
            cell.text = readXlsxStringItem(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (type == u"inlineStr"_s || !hasValue)
        return cell;
    if (type == u"s"_s) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        cell.text = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
        if (!ok || index < 0 || index >= shared.size())
            cell.column = -2; // a reference past the shared strings: a broken file
    } else if (type == u"b"_s) {
        cell.text = value.trimmed() == u"1"_s ? u"1"_s : u"0"_s;
    } else if (type == u"str"_s || type == u"e"_s) {
        cell.text = value;
    } else {
        cell.text = xlsxNumberText(value);
    }
    return cell;
}

core::Result<QList<QStringList>> readXlsxRows(QIODevice &part, const QStringList &shared)
{
    QList<QStringList> rows;
    QXmlStreamReader xml(&part);
    int nextRow = 1;
    qsizetype widest = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"row"_s)
            continue;
        int rowNumber = nextRow;
        if (xml.attributes().hasAttribute(u"r"_s)) {
            bool ok = false;
            rowNumber = xml.attributes().value(u"r"_s).toInt(&ok);
            if (!ok || rowNumber < nextRow || rowNumber > kMaxXlsxRows)
                return xlsxFailure(u"sheet: row number "_s +
                                   xml.attributes().value(u"r"_s).toString());
        }
        // The first row read opens the sheet; a gap after it stands as empty rows.
        if (!rows.isEmpty())
            while (nextRow < rowNumber) {
                rows.append(QStringList());
                ++nextRow;
            }
        nextRow = rowNumber + 1;
        QStringList row;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c"_s) {
                xml.skipCurrentElement();
                continue;
            }
            const XlsxCell cell = readXlsxCell(xml, shared, int(row.size()));
            if (cell.column < 0)
                return xlsxFailure(u"sheet: cell reference in row "_s + QString::number(rowNumber));
            widest = std::max(widest, qsizetype(cell.column) + 1);
            while (row.size() <= cell.column)
                row.append(QString());
            row[cell.column] = cell.text;
        }
        rows.append(row);
        if (qint64(widest) * rows.size() > kMaxXlsxCells)
            return xlsxTooLarge(u"sheet: more than "_s + QString::number(kMaxXlsxCells) +
                                u" cells"_s);
    }
    if (xml.hasError())
        return xlsxFailure(u"sheet: "_s + xml.errorString());
    return rows;
}

struct SheetPart
{
    QString name{};
    QString path{};
};

// The first <sheet> of workbook.xml and the part its relationship points at.
core::Result<SheetPart> firstSheetPart(zip_t *archive)
{
    const std::optional<QByteArray> workbook = readXlsxPart(archive, u"xl/workbook.xml"_s);
    if (!workbook)
        return xlsxFailure(u"xl/workbook.xml missing"_s);
    SheetPart sheet;
    QString relationId;
    {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd() && relationId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet"_s) {
                sheet.name = xml.attributes().value(u"name"_s).toString();
                for (const QXmlStreamAttribute &attribute : xml.attributes())
                    if (attribute.name() == u"id"_s)
                        relationId = attribute.value().toString();
            }
        }
        if (xml.hasError())
            return xlsxFailure(u"xl/workbook.xml: "_s + xml.errorString());
    }
    if (relationId.isEmpty())
        return xlsxFailure(u"xl/workbook.xml: no sheet"_s);
    const std::optional<QByteArray> relations =
        readXlsxPart(archive, u"xl/_rels/workbook.xml.rels"_s);
    if (!relations)
        return xlsxFailure(u"xl/_rels/workbook.xml.rels missing"_s);
    QXmlStreamReader xml(*relations);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship"_s &&
            xml.attributes().value(u"Id"_s) == relationId) {
            sheet.path = xlsxPartPath(u"xl"_s, xml.attributes().value(u"Target"_s).toString());
            return sheet;
        }
    }
    return xlsxFailure(u"xl/_rels/workbook.xml.rels: no target for "_s + relationId);
}

} // namespace

namespace {

core::Result<XlsxSheet> readWorksheet(const QByteArray &workbook, const XlsxReadProgress *progress)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(workbook.constData(), zip_uint64_t(workbook.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return xlsxFailure(u"zip source"_s);
    }
    ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return xlsxFailure(u"zip: "_s + detail);
    }
    zip_error_fini(&error);

    if (const core::Status size = checkXlsxUnpackedSize(archive.get()); !size)
        return size.failure();
    const core::Result<SheetPart> part = firstSheetPart(archive.get());
    if (!part)
        return part.failure();
    XlsxReadWatch watch(progress);
    // Both streamed parts are opened before either is read, so the progress knows its whole.
    const std::unique_ptr<XlsxPartDevice> strings =
        openXlsxPart(archive.get(), u"xl/sharedStrings.xml"_s, &watch);
    const std::unique_ptr<XlsxPartDevice> sheetPart =
        openXlsxPart(archive.get(), part.value().path, &watch);
    if (!sheetPart)
        return xlsxFailure(part.value().path + u" missing"_s);
    QStringList shared;
    if (strings) {
        core::Result<QStringList> read = readSharedStrings(*strings);
        if (strings->failed())
            return partFailure(*strings, u"xl/sharedStrings.xml"_s);
        if (!read)
            return read.failure();
        shared = std::move(read.value());
    }
    core::Result<QList<QStringList>> rows = readXlsxRows(*sheetPart, shared);
    if (sheetPart->failed())
        return partFailure(*sheetPart, part.value().path);
    if (!rows)
        return rows.failure();

    XlsxSheet sheet;
    sheet.name = part.value().name;
    for (const QStringList &row : rows.value())
        sheet.columnCount = std::max(sheet.columnCount, int(row.size()));
    QList<QStringList> &all = rows.value();
    for (QStringList &row : all)
        while (row.size() < sheet.columnCount)
            row.append(QString());
    if (!all.isEmpty()) {
        sheet.headings = all.takeFirst();
        sheet.rows = std::move(all);
    }
    return sheet;
}

} // namespace

core::Result<XlsxSheet> readFirstWorksheetFromBytes(const QByteArray &workbook)
{
    return readWorksheet(workbook, nullptr);
}

core::Result<XlsxSheet> readFirstWorksheet(const QString &path, const XlsxReadProgress &progress)
{
    QFile file(path);
    if (!file.exists())
        return core::Failure{u"Datoteka nije pronađena!"_s, path};
    if (!file.open(QIODevice::ReadOnly))
        return xlsxFailure(path + u": "_s + file.errorString());
    return readWorksheet(file.readAll(), &progress);
}

core::Result<XlsxSheet> readFirstWorksheet(const QString &path)
{
    return readFirstWorksheet(path, XlsxReadProgress());
}

} // namespace zorvu::common
