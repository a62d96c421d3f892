#include "xlsxreader.h"

#include "xml2ondemand.h"

#include <core/engine/heldfiles.h>

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <libxml/parser.h>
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

// The two large parts, the shared strings and the sheet, are parsed by libxml2's SAX parser fed
// in chunks: it tokenizes several times faster than QXmlStreamReader, and the handlers below
// keep the texts as UTF-8 until a cell's value is known, so a cell costs one string.

bool saxNameIs(const xmlChar *name, const char *expected)
{
    return xmlStrEqual(name, reinterpret_cast<const xmlChar *>(expected)) != 0;
}

// The value of the unprefixed attribute `name` among SAX2's quintuples (local name, prefix,
// URI, value, end of value); nullopt when the element has none.
std::optional<QByteArray> saxAttribute(int count, const xmlChar **attributes, const char *name)
{
    for (int i = 0; i < count; ++i) {
        const xmlChar **attribute = attributes + 5 * i;
        if (!attribute[1] && saxNameIs(attribute[0], name))
            return QByteArray(reinterpret_cast<const char *>(attribute[3]),
                              attribute[4] - attribute[3]);
    }
    return std::nullopt;
}

// What both parts' handlers share: the element depth, and the first failure, which stops the
// parser.
struct XlsxSaxState
{
    xmlParserCtxtPtr parser = nullptr;
    int depth = 0;
    std::optional<core::Failure> failure{};

    void fail(core::Failure why)
    {
        if (!failure)
            failure = std::move(why);
        xmlStopParser(parser);
    }
};

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, leaving out the
// phonetic hints (<rPh>); whatever a <t> holds counts, nested elements' text too.
struct XlsxItemText
{
    int itemDepth = 0; // 0 while outside an item
    int textDepth = 0;
    int phoneticDepth = 0;
    QByteArray text{};

    void begin(int depth)
    {
        itemDepth = depth;
        textDepth = 0;
        phoneticDepth = 0;
        text.clear();
    }
    void start(const xmlChar *name, int depth)
    {
        if (textDepth || phoneticDepth)
            return;
        if (saxNameIs(name, "rPh"))
            phoneticDepth = depth;
        else if (saxNameIs(name, "t"))
            textDepth = depth;
    }
    // False once the item itself has ended.
    bool end(int depth)
    {
        if (depth == itemDepth) {
            itemDepth = 0;
            return false;
        }
        if (depth == textDepth)
            textDepth = 0;
        else if (depth == phoneticDepth)
            phoneticDepth = 0;
        return true;
    }
    void characters(const xmlChar *chars, int length)
    {
        if (textDepth)
            text.append(reinterpret_cast<const char *>(chars), length);
    }
};

// The handlers' own state from the parser's context, which is always the XlsxSaxState.
template <typename Sax> Sax *saxOf(void *context)
{
    return static_cast<Sax *>(static_cast<XlsxSaxState *>(context));
}

// Feeds `part` to a SAX parser with `handler` and `state` (whose parser it sets) in chunks,
// until the part ends, fails or a handler stops the parser. An XML error is a broken file
// named by `name`; a part that fails to read is left to the caller (partFailure).
void runXlsxSax(QIODevice &part, xmlSAXHandler &handler, XlsxSaxState &state, const QString &name)
{
    prepareWorksheetReads();
    handler.initialized = XML_SAX2_MAGIC;
    // A document type in a workbook part is no workbook; refusing it also keeps its entities
    // (and their expansion) out.
    handler.internalSubset = [](void *ctx, const xmlChar *, const xmlChar *, const xmlChar *) {
        saxOf<XlsxSaxState>(ctx)->fail(xlsxFailure(u"document type declared"_s));
    };
    // Errors are collected from the context, never printed.
    handler.serror = [](void *, xmlErrorPtr) {};
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.fatalError = nullptr;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreatePushParserCtxt(&handler, static_cast<void *>(&state), nullptr, 0, nullptr),
        xmlFreeParserCtxt);
    if (!parser) {
        QString detail;
        const QString missing = xmlLibraryMissingText(&detail);
        state.failure = missing.isEmpty()
                            ? xlsxFailure(name + u": no parser"_s)
                            : core::Failure{missing, u"libxml2 could not be loaded: "_s + detail};
        return;
    }
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    state.parser = parser.get();
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    bool ended = false;
    while (!state.failure) {
        const qint64 read = part.read(chunk.data(), chunk.size());
        if (read < 0)
            return;
        ended = read == 0;
        if (xmlParseChunk(parser.get(), chunk.constData(), int(read), ended ? 1 : 0) != 0 || ended)
            break;
    }
    if (state.failure)
        return;
    if (!parser->wellFormed || !ended) {
        const xmlError *error = xmlCtxtGetLastError(parser.get());
        state.failure =
            xlsxFailure(name + u": "_s +
                        (error && error->message ? QString::fromUtf8(error->message).trimmed()
                                                 : u"not well-formed"_s));
    }
}

struct SharedStringsSax : XlsxSaxState
{
    XlsxItemText item{};
    QStringList strings{};
};

core::Result<QStringList> readSharedStrings(QIODevice &part)
{
    SharedStringsSax sax;
    xmlSAXHandler handler{};
    handler.startElementNs = [](void *ctx, const xmlChar *name, const xmlChar *, const xmlChar *,
                                int, const xmlChar **, int, int, const xmlChar **) {
        auto *sax = saxOf<SharedStringsSax>(ctx);
        const int depth = ++sax->depth;
        if (sax->item.itemDepth) {
            sax->item.start(name, depth);
        } else if (saxNameIs(name, "si")) {
            // No sheet can use more strings than it has cells.
            if (sax->strings.size() >= kMaxXlsxSharedStrings)
                return sax->fail(xlsxTooLarge(u"sharedStrings.xml: more than "_s +
                                              QString::number(kMaxXlsxSharedStrings) +
                                              u" strings"_s));
            sax->item.begin(depth);
        }
    };
    handler.endElementNs = [](void *ctx, const xmlChar *, const xmlChar *, const xmlChar *) {
        auto *sax = saxOf<SharedStringsSax>(ctx);
        if (sax->item.itemDepth && !sax->item.end(sax->depth))
            sax->strings << QString::fromUtf8(sax->item.text);
        --sax->depth;
    };
    handler.characters = [](void *ctx, const xmlChar *chars, int length) {
        saxOf<SharedStringsSax>(ctx)->item.characters(chars, length);
    };
    handler.ignorableWhitespace = handler.characters;
    handler.cdataBlock = handler.characters;
    runXlsxSax(part, handler, sax, u"sharedStrings.xml"_s);
    if (sax.failure)
        return *sax.failure;
    return std::move(sax.strings);
}

// The zero-based column of a cell reference ("B12" -> 1); -1 when there is none.
int xlsxColumnOf(const QByteArray &reference)
{
    int column = 0;
    qsizetype letters = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + (c - 'A' + 1);
        if (column > kMaxXlsxColumns)
            return -1;
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// Whether `stored` is a number written as its own shortest decimal text: an optional minus,
// no leading zeros, no trailing zeros after the point, no exponent and at most 15 significant
// digits, which a double holds exactly enough to give the same text back.
bool isShortestDecimal(const QByteArray &stored)
{
    const auto digitsFrom = [&stored](qsizetype i) {
        while (i < stored.size() && stored.at(i) >= '0' && stored.at(i) <= '9')
            ++i;
        return i;
    };
    const qsizetype intStart = stored.startsWith('-') ? 1 : 0;
    const qsizetype intEnd = digitsFrom(intStart);
    if (intEnd == intStart || (stored.at(intStart) == '0' && intEnd - intStart > 1))
        return false;
    qsizetype fracStart = intEnd;
    qsizetype fracEnd = intEnd;
    if (intEnd < stored.size()) {
        if (stored.at(intEnd) != '.')
            return false;
        fracStart = intEnd + 1;
        fracEnd = digitsFrom(fracStart);
        if (fracEnd != stored.size() || fracEnd == fracStart || stored.at(fracEnd - 1) == '0')
            return false;
    }
    const bool zeroInteger = stored.at(intStart) == '0';
    // "0" is its own text, "-0" is not.
    if (zeroInteger && fracEnd == fracStart)
        return intStart == 0;
    qsizetype firstSignificant = zeroInteger ? fracStart : intStart;
    while (stored.at(firstSignificant) == '0')
        ++firstSignificant;
    const qsizetype significant =
        fracEnd - firstSignificant - (firstSignificant < intEnd && fracEnd > intEnd ? 1 : 0);
    return significant <= 15;
}

// A stored number as its shortest decimal text without exponent; the text itself when it is
// not a number.
QString xlsxNumberText(const QByteArray &stored)
{
    if (isShortestDecimal(stored))
        return QString::fromLatin1(stored);
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok)
        return QString::fromUtf8(stored);
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text == u"-0"_s ? u"0"_s : text;
}

struct SheetSax : XlsxSaxState
{
    const QStringList *shared = nullptr;
    QList<QStringList> rows{};
    QStringList row{};
    int nextRow = 1;
    int rowNumber = 0;
    qsizetype widest = 0;
    int rowDepth = 0;
    int cellDepth = 0;
    int skipDepth = 0;
    int valueDepth = 0;
    // The cell being read.
    int column = 0;
    QByteArray type{};
    QByteArray value{};
    bool hasValue = false;
    QString text{};
    XlsxItemText item{};

    void startRow(int count, const xmlChar **attributes)
    {
        rowNumber = nextRow;
        if (const std::optional<QByteArray> r = saxAttribute(count, attributes, "r")) {
            bool ok = false;
            rowNumber = r->toInt(&ok);
            if (!ok || rowNumber < nextRow || rowNumber > kMaxXlsxRows)
                return fail(xlsxFailure(u"sheet: row number "_s + QString::fromUtf8(*r)));
        }
        // Rows that name no number count on from the last one, and stop at the sheet's last
        // row too: millions of empty rows hold no cell the cell cap would count.
        if (rowNumber > kMaxXlsxRows)
            return fail(
                xlsxFailure(u"sheet: more than "_s + QString::number(kMaxXlsxRows) + u" rows"_s));
        // The first row read opens the sheet; a gap after it stands as empty rows.
        if (!rows.isEmpty())
            while (nextRow < rowNumber) {
                rows.append(QStringList());
                ++nextRow;
            }
        nextRow = rowNumber + 1;
        row = QStringList();
        row.reserve(widest);
        rowDepth = depth;
    }

    void startCell(int count, const xmlChar **attributes)
    {
        cellDepth = depth;
        type = saxAttribute(count, attributes, "t").value_or(QByteArray());
        const std::optional<QByteArray> r = saxAttribute(count, attributes, "r");
        column = r ? xlsxColumnOf(*r) : int(row.size());
        // Cells that name no column count on from the last one, and stop at the sheet's last
        // column too: the cell cap is counted as each row ends, too late for one row of
        // millions of cells.
        if (column >= kMaxXlsxColumns)
            column = -1;
        value.clear();
        hasValue = false;
        text.clear();
    }

    void endCell()
    {
        if (column < 0)
            return fail(
                xlsxFailure(u"sheet: cell reference in row "_s + QString::number(rowNumber)));
        if (hasValue && type != "inlineStr") {
            if (type == "s") {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                // A reference past the shared strings: a broken file.
                if (!ok || index < 0 || index >= shared->size())
                    return fail(xlsxFailure(u"sheet: cell reference in row "_s +
                                            QString::number(rowNumber)));
                text = shared->at(index);
            } else if (type == "b") {
                text = value.trimmed() == "1" ? u"1"_s : u"0"_s;
            } else if (type == "str" || type == "e") {
                text = QString::fromUtf8(value);
            } else {
                text = xlsxNumberText(value);
            }
        }
        widest = std::max(widest, qsizetype(column) + 1);
        if (row.size() <= column)
            row.resize(column + 1);
        row[column] = std::move(text);
        text = QString();
    }

    void endRow()
    {
        rows.append(std::move(row));
        row = QStringList();
        if (qint64(widest) * rows.size() > kMaxXlsxCells)
            fail(xlsxTooLarge(u"sheet: more than "_s + QString::number(kMaxXlsxCells) +
                              u" cells"_s));
    }
};

core::Result<QList<QStringList>> readXlsxRows(QIODevice &part, const QStringList &shared)
{
    SheetSax sax;
    sax.shared = &shared;
    xmlSAXHandler handler{};
    handler.startElementNs = [](void *ctx, const xmlChar *name, const xmlChar *, const xmlChar *,
                                int, const xmlChar **, int count, int, const xmlChar **attributes) {
        auto *sax = saxOf<SheetSax>(ctx);
        const int depth = ++sax->depth;
        // Inside a value every element's text counts; inside a skipped element nothing does.
        if (sax->skipDepth || sax->valueDepth)
            return;
        if (sax->item.itemDepth)
            return sax->item.start(name, depth);
        if (sax->cellDepth) {
            if (saxNameIs(name, "v")) {
                sax->valueDepth = depth;
                sax->value.clear();
                sax->hasValue = true;
            } else if (saxNameIs(name, "is")) {
                sax->item.begin(depth);
            } else {
                sax->skipDepth = depth;
            }
        } else if (sax->rowDepth) {
            if (saxNameIs(name, "c"))
                sax->startCell(count, attributes);
            else
                sax->skipDepth = depth;
        } else if (saxNameIs(name, "row")) {
            sax->startRow(count, attributes);
        }
    };
    handler.endElementNs = [](void *ctx, const xmlChar *, const xmlChar *, const xmlChar *) {
        auto *sax = saxOf<SheetSax>(ctx);
        const int depth = sax->depth--;
        if (sax->skipDepth) {
            if (depth == sax->skipDepth)
                sax->skipDepth = 0;
        } else if (sax->valueDepth) {
            if (depth == sax->valueDepth)
                sax->valueDepth = 0;
        } else if (sax->item.itemDepth) {
            if (!sax->item.end(depth))
                sax->text = QString::fromUtf8(sax->item.text);
        } else if (sax->cellDepth) {
            if (depth == sax->cellDepth) {
                sax->cellDepth = 0;
                sax->endCell();
            }
        } else if (sax->rowDepth && depth == sax->rowDepth) {
            sax->rowDepth = 0;
            sax->endRow();
        }
    };
    handler.characters = [](void *ctx, const xmlChar *chars, int length) {
        auto *sax = saxOf<SheetSax>(ctx);
        if (sax->valueDepth)
            sax->value.append(reinterpret_cast<const char *>(chars), length);
        else if (sax->item.itemDepth)
            sax->item.characters(chars, length);
    };
    handler.ignorableWhitespace = handler.characters;
    handler.cdataBlock = handler.characters;
    runXlsxSax(part, handler, sax, u"sheet"_s);
    if (sax.failure)
        return *sax.failure;
    return std::move(sax.rows);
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
            if (xml.isDTD())
                return xlsxFailure(u"xl/workbook.xml: document type declared"_s);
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
        if (xml.isDTD())
            return xlsxFailure(u"xl/_rels/workbook.xml.rels: document type declared"_s);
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

// Reads the workbook `source` holds (taking it over), the whole package or a file read as the
// unpacker asks for its parts: a file of gigabytes is not loaded to find its directory.
core::Result<XlsxSheet> readWorksheet(zip_source_t *source, zip_error_t &error,
                                      const XlsxReadProgress *progress)
{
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
        if (row.size() < sheet.columnCount)
            row.resize(sheet.columnCount);
    if (!all.isEmpty()) {
        sheet.headings = all.takeFirst();
        sheet.rows = std::move(all);
    }
    return sheet;
}

} // namespace

core::Result<XlsxSheet> readFirstWorksheetFromBytes(const QByteArray &workbook)
{
    zip_error_t error;
    zip_error_init(&error);
    return readWorksheet(
        zip_source_buffer_create(workbook.constData(), zip_uint64_t(workbook.size()), 0, &error),
        error, nullptr);
}

core::Result<XlsxSheet> readFirstWorksheet(const QString &path, const XlsxReadProgress &progress)
{
    QFile file(path);
    if (!file.exists())
        return core::Failure{u"Datoteka nije pronađena!"_s, path};
    // libzip opens the file by its name, and so would this check's own descriptor: a database
    // this program works on is not opened at all (closing a descriptor of it would drop this
    // program's locks on it), nor a pipe, which an open would wait on for ever.
    if (core::Status refused = core::checkReadSource(path); !refused)
        return refused.failure();
    if (!file.open(QIODevice::ReadOnly))
        return xlsxFailure(path + u": "_s + file.errorString());
    file.close();
    zip_error_t error;
    zip_error_init(&error);
    return readWorksheet(
        // From its start, its whole length (0).
        zip_source_file_create(QFile::encodeName(path).constData(), 0, 0, &error), error,
        &progress);
}

void prepareWorksheetReads()
{
    // Once set up, a further call returns at once.
    xmlInitParser();
}

core::Result<XlsxSheet> readFirstWorksheet(const QString &path)
{
    return readFirstWorksheet(path, XlsxReadProgress());
}

} // namespace zorvu::common
