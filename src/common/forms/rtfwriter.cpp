/*
 * Turns a QTextDocument into one RTF string. The document is walked once, frame by frame, and each
 * paragraph, run, picture and table row is appended to a body string; fonts and colours are
 * numbered the first time they are met. The header with the font and colour tables is put in front
 * only when the walk is over, since the tables are complete only then. Fonts, colours and cached
 * format words live in a helper object made afresh for each call, so numbers never carry over from
 * one document to another.
 */
#include "rtfwriter.h"

#include "rtfreader.h"

#include <core/engine/textfiles.h>

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

// There are 1440 twips and, at the 96 dpi assumed here, 96 pixels to an inch: 1440 / 96 = 15.
constexpr double WriterTwipsPerPixel = 15.0;
// Columns of a picture's hexadecimal lines.
constexpr qsizetype HexLine = 128;

// Rounds to the nearest twip, halves away from zero, so 0.5 pixel (7.5 twips) gives 8. Negative
// lengths pass through, as a hanging first line needs.
int twipsOf(double pixels)
{
    return int(std::lround(pixels * WriterTwipsPerPixel));
}

// Good for one write(): the body and the tables only grow, so a second call would repeat the text.
// It keeps a reference to the document, which must outlive it.
class RtfOutput
{
public:
    explicit RtfOutput(const QTextDocument &document)
        : m_document(document)
        , m_default(document.defaultFont())
    {
        // Registered before any text is seen, so the document's default font is entry 0, the one
        // \deff0 in the header names.
        fontIndex(m_default.family());
    }

    QString write()
    {
        // Must run before the header is built: visiting the text is what fills m_fonts and
        // m_colours.
        frame(m_document.rootFrame());
        QString out = u"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl"_s;
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            out += u"{\\f%1\\fnil\\fcharset238 %2;}"_s.arg(i).arg(escaped(m_fonts.at(i)));
        // The lone semicolon is the empty entry 0, so the first colour in m_colours is \cf1.
        out += u"}\n{\\colortbl ;"_s;
        for (const QRgb colour : std::as_const(m_colours))
            out += u"\\red%1\\green%2\\blue%3;"_s.arg(qRed(colour))
                       .arg(qGreen(colour))
                       .arg(qBlue(colour));
        out += u"}\n\\viewkind4\\uc1\n"_s;
        out += m_body;
        out += u"}\n"_s;
        return out;
    }

private:
    void frame(QTextFrame *frame)
    {
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                // Tables are frames too, so they are told apart before the recursion; the content
                // of any other frame is written in place, without the frame's own layout.
                if (auto *table = qobject_cast<QTextTable *>(child))
                    this->table(*table);
                else
                    this->frame(child);
            } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                paragraph(block, false);
                m_body += u"\\par\n"_s;
            }
        }
    }

    void paragraph(const QTextBlock &block, bool inTable)
    {
        const QTextBlockFormat format = block.blockFormat();
        // No break is written before the document's first paragraph, which would leave an empty
        // page, nor inside a table cell.
        if (!inTable && m_paragraphs > 0 &&
            (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            m_body += u"\\page\n"_s;
        ++m_paragraphs;
        // Resets the paragraph properties, so below only what differs from the defaults has to be
        // written; left alignment, for one, needs no word.
        m_body += u"\\pard"_s;
        // The character words an empty paragraph left outside any group would still be in
        // force for this one's runs, which name only what they set.
        if (m_outerCharacterWords)
            m_body += u"\\plain"_s;
        m_outerCharacterWords = false;
        if (inTable)
            m_body += u"\\intbl"_s;
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            m_body += u"\\qc"_s;
        else if (alignment & Qt::AlignJustify)
            m_body += u"\\qj"_s;
        else if (alignment & Qt::AlignRight)
            m_body += u"\\qr"_s;
        const double indentWidth = m_document.indentWidth();
        // Writes nothing for a length that rounds to zero, the value \pard has already set.
        const auto measure = [this](const char16_t *word, double pixels) {
            if (const int twips = twipsOf(pixels); twips != 0)
                m_body += u'\\' + QString::fromUtf16(word) + QString::number(twips);
        };
        // The indent level is folded into the left margin: level 2 at an indent width of 40 with a
        // margin of 10 is 90 pixels, or \li1350.
        measure(u"li", format.leftMargin() + format.indent() * indentWidth);
        measure(u"ri", format.rightMargin());
        measure(u"fi", format.textIndent());
        measure(u"sb", format.topMargin());
        measure(u"sa", format.bottomMargin());

        bool anyText = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            anyText = true;
            const QTextCharFormat charFormat = fragment.charFormat();
            if (charFormat.isImageFormat()) {
                // Each picture is one character, and equal neighbours share a fragment, so the
                // fragment's length is the number of pictures to write.
                for (int i = 0; i < fragment.length(); ++i)
                    picture(charFormat.toImageFormat());
                continue;
            }
            // Appended piece by piece: a long text has many fragments.
            m_body += u'{';
            m_body += fragmentWords(fragment.charFormatIndex(), charFormat);
            // Ends the last control word. Without it a text that starts with a digit would run
            // into the number: \fs24 and "5" would read as \fs245.
            m_body += u' ';
            appendEscaped(m_body, fragment.text());
            m_body += u'}';
        }
        // An empty paragraph keeps the font that gives it its height.
        if (!anyText) {
            // Written outside any group, so the words stay in force after this paragraph; the flag
            // makes the next one start with \plain.
            m_body += u"\\plain"_s + characterWords(block.charFormat());
            m_outerCharacterWords = true;
        }
    }

    // The words of a fragment's format, made once for each format of the document: a long
    // text has few formats and many fragments.
    const QString &fragmentWords(int formatIndex, const QTextCharFormat &format)
    {
        // The cached words contain font and colour numbers. They stay right because table entries
        // are only appended, never moved.
        auto found = m_wordsOfFormat.find(formatIndex);
        if (found == m_wordsOfFormat.end())
            found = m_wordsOfFormat.insert(formatIndex, characterWords(format));
        return *found;
    }

    QString characterWords(const QTextCharFormat &format)
    {
        // Attributes the run doesn't set itself come from the document's default font, so font and
        // size can be named for every run.
        const QFont font = format.font().resolve(m_default);
        QString words = u"\\f%1"_s.arg(fontIndex(font.family()));
        double points = font.pointSizeF();
        // A font sized in pixels has no point size (it is not positive); at 96 dpi a pixel is 0.75
        // point, so 16 pixels become 12 points.
        if (points <= 0 && font.pixelSize() > 0)
            points = font.pixelSize() * 0.75;
        if (points <= 0)
            points = 12;
        // \fs counts half points: 10.5 points are written as \fs21.
        words += u"\\fs%1"_s.arg(std::lround(points * 2));
        if (font.bold())
            words += u"\\b"_s;
        if (font.italic())
            words += u"\\i"_s;
        if (font.underline())
            words += u"\\ul"_s;
        if (font.strikeOut())
            words += u"\\strike"_s;
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush)
            words += u"\\cf%1"_s.arg(colourIndex(format.foreground().color()));
        return words;
    }

    void picture(const QTextImageFormat &format)
    {
        const QString source = format.property(RtfPictureSourceProperty).toString();
        // The kept group is RTF already, so it goes out unescaped and no image is looked up.
        if (!source.isEmpty()) {
            m_body += source;
            return;
        }
        // The resource may be held as an image, a pixmap or the encoded bytes of a file; anything
        // else leaves the image null, and no picture is written.
        const QVariant resource =
            m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image;
        if (resource.metaType() == QMetaType::fromType<QImage>())
            image = resource.value<QImage>();
        else if (resource.metaType() == QMetaType::fromType<QPixmap>())
            image = resource.value<QPixmap>().toImage();
        else if (resource.metaType() == QMetaType::fromType<QByteArray>())
            image = QImage::fromData(resource.toByteArray());
        if (image.isNull())
            return;
        double width = format.width();
        double height = format.height();
        // A single given side sets the other by the image's proportions: a 200 by 100 image with
        // height 50 gets width 100. With neither given, the image's own size is used.
        if (width <= 0 && height > 0)
            width = image.width() * height / image.height();
        if (height <= 0 && width > 0)
            height = image.height() * width / image.width();
        if (width <= 0)
            width = image.width();
        if (height <= 0)
            height = image.height();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // \picw and \pich give the bitmap's size in pixels, the goal words the size to show it at
        // in twips, so scaling doesn't touch the bitmap.
        m_body += u"{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n"_s.arg(image.width())
                      .arg(image.height())
                      .arg(twipsOf(width))
                      .arg(twipsOf(height));
        const QByteArray hex = png.toHex();
        for (qsizetype at = 0; at < hex.size(); at += HexLine)
            m_body += QString::fromLatin1(hex.mid(at, HexLine)) + u'\n';
        m_body += u'}';
    }

    void table(const QTextTable &table)
    {
        const QTextTableFormat format = table.format();
        const int columns = table.columns();
        // A document without a set text width falls back to its page width, then to 640 pixels,
        // since cell edges need actual numbers.
        double available = m_document.textWidth();
        if (available <= 0)
            available = m_document.pageSize().width();
        if (available <= 0)
            available = 640;
        // Equal shares, which stand unless there is exactly one constraint for each column.
        std::vector<double> widths(size_t(columns), available / qMax(1, columns));
        const QList<QTextLength> constraints = format.columnWidthConstraints();
        if (constraints.size() == columns) {
            double fixed = 0;
            int variable = 0;
            for (int c = 0; c < columns; ++c) {
                const QTextLength &length = constraints.at(c);
                if (length.type() == QTextLength::VariableLength) {
                    ++variable;
                    continue;
                }
                widths[size_t(c)] = length.value(available);
                fixed += widths[size_t(c)];
            }
            // A second pass, as the variable columns share what all the others leave: of 640
            // pixels, a fixed 100 and a 25% column (160) leave 380, so two variable ones get 190
            // each. If nothing is left they get 0.
            for (int c = 0; c < columns; ++c)
                if (constraints.at(c).type() == QTextLength::VariableLength)
                    widths[size_t(c)] = qMax(0.0, available - fixed) / variable;
        }
        const bool borders = format.border() > 0;
        const int gap = twipsOf(format.cellPadding() > 0 ? format.cellPadding() : 4);
        // Each row takes two passes, first the cell definitions, then the contents. Both must skip
        // the same grid places, so that each \cellx has its \cell.
        for (int r = 0; r < table.rows(); ++r) {
            m_body += u"\\trowd\\trgaph%1"_s.arg(gap);
            // \cellx takes a cell's right edge, not its width, so widths add up along the row: 100
            // and 200 pixels give \cellx1500 and \cellx4500.
            double right = 0;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                // cellAt() returns a merged cell for every place it covers; only its leftmost
                // column counts, so a cell across two columns gets one definition with both
                // widths.
                if (!cell.isValid() || cell.column() != c)
                    continue;
                for (int s = 0; s < cell.columnSpan() && c + s < columns; ++s)
                    right += widths[size_t(c + s)];
                // A cell over three rows is marked \clvmgf in its first row and \clvmrg in the two
                // below.
                if (cell.row() != r)
                    m_body += u"\\clvmrg"_s;
                else if (cell.rowSpan() > 1)
                    m_body += u"\\clvmgf"_s;
                if (borders)
                    m_body += u"\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                              u"\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"_s;
                const QBrush background = cell.format().background();
                if (background.style() != Qt::NoBrush)
                    m_body += u"\\clcbpat%1"_s.arg(colourIndex(background.color()));
                m_body += u"\\cellx%1"_s.arg(twipsOf(right));
            }
            m_body += u'\n';
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                if (!cell.isValid() || cell.column() != c)
                    continue;
                // The covered part of a vertical merge still needs an empty cell to match its
                // definition; the text was written with the first row.
                if (cell.row() != r) {
                    m_body += u"\\pard\\intbl\\cell\n"_s;
                    continue;
                }
                // Gathered first, to know which block is last: \par only separates the paragraphs
                // of a cell, and \cell ends the last.
                std::vector<QTextBlock> blocks;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                    if (const QTextBlock block = it.currentBlock(); block.isValid())
                        blocks.push_back(block);
                for (size_t b = 0; b < blocks.size(); ++b) {
                    paragraph(blocks[b], true);
                    if (b + 1 < blocks.size())
                        m_body += u"\\par\n"_s;
                }
                if (blocks.empty())
                    m_body += u"\\pard\\intbl"_s;
                m_body += u"\\cell\n"_s;
            }
            m_body += u"\\row\n"_s;
        }
    }

    // The place of `value` in a table of the header, added at its end the first time; found
    // through `places`, so that a text of many fonts or colours takes no longer per entry.
    template <typename T>
    static int tableIndex(QList<T> &table, QHash<T, int> &places, const T &value)
    {
        // The list and the hash grow together, so a new value's place is the list's size before it
        // is appended.
        const auto found = places.constFind(value);
        if (found != places.cend())
            return *found;
        const int place = int(table.size());
        places.insert(value, place);
        table.append(value);
        return place;
    }

    int fontIndex(const QString &family) { return tableIndex(m_fonts, m_fontPlaces, family); }
    // Entry 0 of the colour table is the automatic colour.
    int colourIndex(const QColor &colour)
    {
        // rgb() leaves out transparency, so colours that differ only in alpha share an entry.
        return tableIndex(m_colours, m_colourPlaces, colour.rgb()) + 1;
    }

    static QString escaped(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        appendEscaped(out, text);
        return out;
    }

    static void appendEscaped(QString &out, QStringView text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            switch (u) {
            case u'\\':
                out += u"\\\\"_s;
                continue;
            case u'{':
                out += u"\\{"_s;
                continue;
            case u'}':
                out += u"\\}"_s;
                continue;
            case u'\t':
                // The space ends the word, or the letters after it would be read as part of its
                // name; symbols such as \~ need none.
                out += u"\\tab "_s;
                continue;
            case 0x2028:
            case 0x2029:
                out += u"\\line "_s;
                continue;
            case 0x00A0:
                out += u"\\~"_s;
                continue;
            case 0x00AD:
                out += u"\\-"_s;
                continue;
            case 0x2011:
                out += u"\\_"_s;
                continue;
            default:
                break;
            }
            // Control characters without a case above are dropped.
            if (u < 0x20)
                continue;
            if (u < 0x80) {
                out += c;
                continue;
            }
            // The letter for every reader of Unicode, its Windows-1250 byte for the others.
            const int code = u > 0x7FFF ? int(u) - 0x10000 : int(u);
            out += u"\\u"_s + QString::number(code);
            const QByteArray fallback = core::toWindows1250(QString(c));
            if (fallback.isEmpty() || uchar(fallback.at(0)) < 0x80)
                out += u'?';
            else
                out +=
                    u"\\'"_s + QString::number(uchar(fallback.at(0)), 16).rightJustified(2, u'0');
        }
    }

    const QTextDocument &m_document;
    QFont m_default;
    // A family's position here is its \f number.
    QStringList m_fonts;
    QHash<QString, int> m_fontPlaces; // tableIndex()
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourPlaces;
    QString m_body;
    QHash<int, QString> m_wordsOfFormat; // fragmentWords()
    // Counts paragraphs in table cells too, so a break after an opening table is kept.
    int m_paragraphs = 0;
    bool m_outerCharacterWords = false;
};

} // namespace

QString RtfWriter::write(const QTextDocument &document)
{
    return RtfOutput(document).write();
}

} // namespace zorvu::common
