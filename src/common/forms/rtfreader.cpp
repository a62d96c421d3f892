/*
 * Turns RTF text into the content of a QTextDocument in one pass over its characters. readRtf()
 * clears the document and checks the opening, then RtfParser::run() splits the text into braces,
 * control words and plain characters. A stack of groups holds the character and paragraph state,
 * and the destination on top of it decides whether a character becomes text, part of a table,
 * picture data or nothing. Encoded bytes wait in m_pendingBytes and finished text in m_run, so
 * each must be flushed before the state it was read under changes or something else is inserted.
 * Paragraph formats are applied when a paragraph closes, and pictures go in when their group
 * closes.
 */
#include "rtfreader.h"

#include "rtfpictures.h"

#include <common/engine/textconversion.h>

#include <core/engine/textfiles.h>

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <iconv.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

// 1440 twips an inch over 96 pixels an inch.
constexpr double RtfTwipsPerPixel = 15.0;
// Stands until \ansicpg names another page.
constexpr int RtfDefaultCodePage = 1250;
// No word processor lays a picture out larger than 22 inches a side: a size beyond that comes
// from a damaged text, and would break the layout of the whole document.
constexpr double RtfLargestPictureTwips = 22 * 1440;
// Texts written by programs nest groups a few dozen deep at most. Deeper groups are read in
// the state of the deepest one kept, so a damaged text of nothing but "{" costs no memory.
constexpr size_t RtfDeepestGroup = 1000;
// Character formats kept for reuse (formatNow()).
constexpr size_t RtfFormatsKept = 16;

// The code page of a font's character set; 0 where the document's own code page stands.
int codePageOfCharset(int charset)
{
    static const QHash<int, int> pages = {
        {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
        {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
    };
    // A charset that is not listed, such as 0 or the -1 of a font without \fcharset, gives 0.
    return pages.value(charset, 0);
}

// Bytes of a Windows code page as text; bytes the system cannot convert stand for themselves.
QString decodeCodePage(const QByteArray &bytes, int codePage)
{
    if (codePage == RtfDefaultCodePage)
        return core::fromWindows1250(bytes);
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    // Any page without a branch above goes to iconv by its "CP" name; a name iconv does not know
    // sends the bytes through Latin-1, which cannot fail.
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    // Room for two UTF-16 units for each byte plus a little over, so that an empty input still has
    // a buffer.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A single invalid or incomplete sequence rejects the whole run: what was already converted is
    // dropped and all its bytes are read as Latin-1, one character each.
    if (result == size_t(-1))
        return QString::fromLatin1(bytes);
    // iconv lowers outLeft by what it wrote. Three bytes of a single-byte page get a buffer of 16,
    // leave 10 free, and so give 6 bytes, or 3 characters.
    const qsizetype written = out.size() - qsizetype(outLeft);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out.constData()), written / 2);
}

bool isAsciiLetter(QChar c)
{
    // QChar::isLetter() would also accept letters such as "č" and draw the text after a control
    // word into its name.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Where the characters of a group go. A nested group starts with the destination of the one around
// it, so everything inside a skipped group is skipped too.
enum class Destination { Text, FontTable, ColourTable, Picture, Skip };

// The character state that a group inherits and \plain resets. It is also the key of the formats
// kept by formatNow(), so whatever currentFormat() reads from the state must be a field here.
struct CharState
{
    int font = -1; // -1: the document's default font
    // 24 half points are 12 points.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // An index into the colour table; currentFormat() checks its range, so any number may stand
    // here.
    int colour = 0;

    bool operator==(const CharState &) const = default;
};

// The paragraph state that \pard resets. currentBlockFormat() turns its twips into pixels.
struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0; // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
};

// One level of braces. "{" pushes a copy of the level above and "}" drops it, which is how a
// change made inside a group ends with the group.
struct Group
{
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int skipAfterUnicode = 1; // \ucN
    bool starred = false;     // the group opened with \*
    qsizetype start = 0;      // where its "{" stands
};

// A font table entry, filled piece by piece: \fcharset may create it before its name has been
// read.
struct FontEntry
{
    QString name;
    int charset = -1;
};

// An entry closed by ";" without any component stays undefined, as the first one often is; text
// using it gets no colour of its own.
struct ColourEntry
{
    QColor colour;
    bool defined = false;
};

// The picture being read. A new \pict resets it, and insertPicture() uses it once the group has
// closed, when the order of its words no longer matters.
struct PictureData
{
    RtfPictureKind kind = RtfPictureKind::Other;
    QByteArray hex;
    QByteArray binary;
    int width = 0; // \picw, \pich: pixels, or 0.01 mm for a metafile
    int height = 0;
    int goalWidth = 0; // twips
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
};

// Words that open a destination the program does not show.
bool isSkippedDestination(QStringView word)
{
    // A word that is neither here nor handled in word() is ignored while its group's text is still
    // read: \fldinst hides a field's instruction, but the field's result stays visible.
    static const QStringList words = {
        u"stylesheet"_s,
        u"info"_s,
        u"header"_s,
        u"headerl"_s,
        u"headerr"_s,
        u"headerf"_s,
        u"footer"_s,
        u"footerl"_s,
        u"footerr"_s,
        u"footerf"_s,
        u"footnote"_s,
        u"annotation"_s,
        u"listtable"_s,
        u"listoverridetable"_s,
        u"revtbl"_s,
        u"rsidtbl"_s,
        u"generator"_s,
        u"xmlnstbl"_s,
        u"pn"_s,
        u"pnseclvl"_s,
        u"pgdsctbl"_s,
        u"filetbl"_s,
        u"nonshppict"_s,
        u"objdata"_s,
        u"objclass"_s,
        u"objname"_s,
        u"fldinst"_s,
        u"bkmkstart"_s,
        u"bkmkend"_s,
        u"template"_s,
        u"userprops"_s,
        u"docvar"_s,
        u"themedata"_s,
        u"latentstyles"_s,
        u"colorschememapping"_s,
        u"datastore"_s,
        u"mmathPr"_s,
        u"atnid"_s,
        u"atnauthor"_s,
        u"private"_s,
        u"shpinst"_s,
        u"txe"_s,
        u"author"_s,
        u"title"_s,
        u"subject"_s,
        u"operator"_s,
        u"keywords"_s,
        u"comment"_s,
        u"doccomm"_s,
        u"company"_s,
        u"creatim"_s,
        u"revtim"_s,
        u"printim"_s,
        u"buptim"_s,
        u"falt"_s,
        u"panose"_s,
    };
    return words.contains(word);
}

// Words after \* that the reader knows and reads.
bool isKnownStarred(QStringView word)
{
    // \shppict holds the picture in its preferred form and is read like plain text, so that the
    // \pict inside is found. Its counterpart \nonshppict is skipped, or the picture would appear
    // twice.
    return word == u"shppict"_s;
}

QChar specialCharacter(QStringView word)
{
    // \line becomes U+2028, which QTextDocument shows as a line break inside the paragraph.
    static constexpr struct
    {
        const char16_t *word;
        char16_t character;
    } specials[] = {
        {u"emdash", 0x2014},  {u"endash", 0x2013},    {u"bullet", 0x2022},    {u"lquote", 0x2018},
        {u"rquote", 0x2019},  {u"ldblquote", 0x201C}, {u"rdblquote", 0x201D}, {u"emspace", 0x2003},
        {u"enspace", 0x2002}, {u"qmspace", 0x2005},   {u"line", 0x2028},      {u"tab", u'\t'},
    };
    for (const auto &special : specials)
        if (word == QStringView(special.word))
            return QChar(special.character);
    return {};
}

// Reads one text into one document. It keeps a reference to the text, which must outlive it, and
// run() is meant to be called once, since the state is not reset.
class RtfParser
{
public:
    RtfParser(const QString &text, bool bytes, QTextDocument *document)
        : m_text(text)
        , m_bytes(bytes)
        , m_document(document)
        , m_cursor(document)
    {}

    void run()
    {
        // The whole text is one edit: outside an edit the cursor lays its paragraph out again
        // after each insertion, which in a paragraph of many runs grows with their square.
        m_cursor.beginEditBlock();
        // The base group stands for what lies outside all braces. closeGroup() does not remove it,
        // so group() has an element to return throughout the run.
        m_groups.push_back(Group{});
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'{') {
                // Bytes still waiting belong to the group they were read in, so they are decoded
                // before the stack changes, here and at "}".
                flushBytes();
                m_skip = 0;
                ++m_pos;
                if (m_groups.size() >= RtfDeepestGroup) {
                    // Only counted, so that the matching "}" lowers the count instead of closing a
                    // group that was kept.
                    ++m_tooDeep;
                    continue;
                }
                Group group = m_groups.back();
                group.start = m_pos - 1;
                // The copied state must not carry a pending \* into the new group.
                group.starred = false;
                m_groups.push_back(group);
            } else if (c == u'}') {
                flushBytes();
                m_skip = 0;
                if (m_tooDeep > 0)
                    --m_tooDeep;
                else
                    closeGroup();
                // Moved on only after closeGroup(), which takes m_pos as the place of the "}".
                ++m_pos;
            } else if (c == u'\\') {
                ++m_pos;
                controlToken();
            } else {
                ++m_pos;
                if (c == u'\r' || c == u'\n')
                    continue;
                if (m_bytes && c.unicode() >= 0x80)
                    byte(uchar(c.unicode()));
                else
                    character(c);
            }
        }
        flushBytes();
        finish();
        m_cursor.endEditBlock();
    }

private:
    Group &group() { return m_groups.back(); }

    void closeGroup()
    {
        // A "}" too many is ignored.
        if (m_groups.size() < 2)
            return;
        const Group &closing = m_groups.back();
        const Destination outer = m_groups[m_groups.size() - 2].destination;
        // Groups nested in a \pict inherit the Picture destination, so only the outermost of them,
        // whose parent is something else, inserts the picture.
        if (closing.destination == Destination::Picture && outer != Destination::Picture) {
            // Both braces are included: a group from 10 to 40 gives 31 characters. It has to be
            // cut out before the pop, because `closing` refers to the element removed.
            const QString source = m_text.mid(closing.start, m_pos - closing.start + 1);
            m_groups.pop_back();
            if (group().destination == Destination::Text)
                insertPicture(source);
            return;
        }
        // Keeps a name that the group ended without ";". If the ";" was there, the name is already
        // stored and empty, and nothing happens.
        if (closing.destination == Destination::FontTable)
            storeFontName();
        m_groups.pop_back();
    }

    // A control word or symbol after its backslash.
    void controlToken()
    {
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        if (!isAsciiLetter(c)) {
            ++m_pos;
            // A \'hh leaves by its own return without a flush, so the two bytes of a double-byte
            // character collect and are converted together.
            if (c == u'\'') {
                const int high =
                    m_pos < m_text.size() ? sy_util::HexDigitValue(m_text.at(m_pos)) : -1;
                const int low =
                    m_pos + 1 < m_text.size() ? sy_util::HexDigitValue(m_text.at(m_pos + 1)) : -1;
                // Without two hex digits only the \' is dropped, and what follows is read as
                // usual.
                if (high < 0 || low < 0)
                    return;
                m_pos += 2;
                byte(uchar(high * 16 + low));
                return;
            }
            flushBytes();
            if (c == u'*') {
                // Noted here and judged by the next control word, in word().
                group().starred = true;
                return;
            }
            if (takeSkipped())
                return;
            switch (c.unicode()) {
            case u'\\':
            case u'{':
            case u'}':
                // Passed as decoded, because takeSkipped() was already asked above and must not
                // count the symbol twice.
                character(c, true);
                break;
            case u'~':
                character(QChar(0x00A0), true);
                break;
            case u'_':
                character(QChar(0x2011), true);
                break;
            case u'-':
                character(QChar(0x00AD), true);
                break;
            case u'\r':
            case u'\n':
                // A backslash right before a line end means \par.
                word(u"par", false, 0);
                break;
            default:
                break;
            }
            return;
        }
        const qsizetype begin = m_pos;
        // A name ends at 32 letters, and letters beyond that are read as text.
        while (m_pos < m_text.size() && isAsciiLetter(m_text.at(m_pos)) && m_pos - begin < 32)
            ++m_pos;
        const QStringView name = QStringView(m_text).mid(begin, m_pos - begin);
        bool hasParameter = false;
        int parameter = 0;
        const qsizetype digits = m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'-')
            ++m_pos;
        const qsizetype firstDigit = m_pos;
        // isDigit() alone would also take the digits of other scripts. Ten digits can exceed an
        // int, so the value is read in 64 bits and bounded: 9999999999 becomes 2147483647.
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit() &&
               m_text.at(m_pos).unicode() < 0x80 && m_pos - firstDigit < 10)
            ++m_pos;
        if (m_pos > firstDigit) {
            hasParameter = true;
            parameter =
                int(qBound(qint64(-2147483647),
                           qint64(QStringView(m_text).mid(digits, m_pos - digits).toLongLong()),
                           qint64(2147483647)));
        } else {
            // A "-" without digits is not a parameter, so it goes back to be read as text.
            m_pos = digits;
        }
        // One space ends the word and belongs to it; a second one is text.
        if (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
            ++m_pos;
        // Waiting bytes must go out in the state before this word, which may change the font, the
        // page or the group.
        flushBytes();
        word(name, hasParameter, parameter);
    }

    // Whether a character falls to the \ucN count after a \uN (and is passed over).
    bool takeSkipped()
    {
        if (m_skip <= 0)
            return false;
        --m_skip;
        return true;
    }

    // Carries out one control word. After the checks common to all groups, the destination
    // decides: tables and pictures have their own small sets of words, and only Text reaches the
    // long chain below.
    void word(QStringView name, bool hasParameter, int parameter)
    {
        Group &g = group();
        // Only the first word after \* is judged. An unknown one marks the whole group as skipped.
        if (g.starred) {
            g.starred = false;
            if (!isKnownStarred(name)) {
                g.destination = Destination::Skip;
                return;
            }
        }
        // Comes before the test for Skip: raw bytes may look like braces or backslashes and must
        // be passed over in a skipped group as well.
        if (name == u"bin"_s) {
            binary(hasParameter ? parameter : 0);
            return;
        }
        if (g.destination == Destination::Skip)
            return;
        if (name != u"u"_s && takeSkipped())
            return;
        // A switch without a parameter is on: \b and \b1 turn bold on, \b0 turns it off.
        const bool on = !hasParameter || parameter != 0;
        switch (g.destination) {
        case Destination::FontTable:
            if (name == u"f"_s) {
                // In a table that lists its fonts without inner groups, the next \f may come
                // before the last name was stored.
                storeFontName();
                m_fontNumber = parameter;
            } else if (name == u"fcharset"_s) {
                // No tablesChanged() is needed: the charset only affects decoding, where it is
                // looked up afresh, and is no part of a format.
                m_fonts[m_fontNumber].charset = parameter;
            }
            return;
        case Destination::ColourTable:
            if (name == u"red"_s)
                m_colour.setRed(qBound(0, parameter, 255));
            else if (name == u"green"_s)
                m_colour.setGreen(qBound(0, parameter, 255));
            else if (name == u"blue"_s)
                m_colour.setBlue(qBound(0, parameter, 255));
            else
                return;
            // One component is enough to define the colour; those not given stay 0.
            m_colourDefined = true;
            return;
        case Destination::Picture:
            pictureWord(name, parameter);
            return;
        case Destination::Skip:
        case Destination::Text:
            break;
        }

        if (name == u"fonttbl"_s) {
            g.destination = Destination::FontTable;
            m_fontNumber = 0;
            m_fontName.clear();
        } else if (name == u"colortbl"_s) {
            g.destination = Destination::ColourTable;
            m_colours.clear();
            // The kept formats carry colours of the old table.
            tablesChanged();
            m_colour = QColor(0, 0, 0);
            m_colourDefined = false;
        } else if (name == u"pict"_s) {
            g.destination = Destination::Picture;
            m_picture = PictureData{};
        } else if (name == u"ansicpg"_s) {
            if (parameter > 0)
                m_codePage = parameter;
        } else if (name == u"deff"_s) {
            m_defaultFont = parameter;
            tablesChanged();
        } else if (name == u"uc"_s) {
            g.skipAfterUnicode = qMax(0, parameter);
        } else if (name == u"u"_s) {
            const int code = parameter < 0 ? parameter + 65536 : parameter;
            character(QChar(char16_t(code)), true);
            m_skip = g.skipAfterUnicode;
        } else if (name == u"par"_s || name == u"sect"_s || name == u"row"_s) {
            // The tab owed by the row's last cell is dropped, so "a\cell b\cell\row" gives the
            // paragraph "a", tab, "b".
            m_cellTab = false;
            endParagraph();
        } else if (name == u"page"_s) {
            pageBreak();
        } else if (name == u"cell"_s) {
            // A \cell only notes that a tab is owed. When another follows at once, the cell
            // between them was empty and the owed tab is written now.
            if (m_cellTab)
                character(QChar(u'\t'), true);
            m_cellTab = true;
        } else if (name == u"pard"_s) {
            g.para = ParaState{};
        } else if (name == u"plain"_s) {
            g.chars = CharState{};
        } else if (name == u"ql"_s) {
            g.para.alignment = Qt::AlignLeft;
        } else if (name == u"qc"_s) {
            g.para.alignment = Qt::AlignHCenter;
        } else if (name == u"qr"_s) {
            g.para.alignment = Qt::AlignRight;
        } else if (name == u"qj"_s) {
            g.para.alignment = Qt::AlignJustify;
        } else if (name == u"li"_s) {
            g.para.left = parameter;
        } else if (name == u"ri"_s) {
            g.para.right = parameter;
        } else if (name == u"fi"_s) {
            g.para.first = parameter;
        } else if (name == u"sb"_s) {
            g.para.before = parameter;
        } else if (name == u"sa"_s) {
            g.para.after = parameter;
        } else if (name == u"b"_s) {
            g.chars.bold = on;
        } else if (name == u"i"_s) {
            g.chars.italic = on;
        } else if (name == u"ul"_s) {
            g.chars.underline = on;
        } else if (name == u"ulnone"_s) {
            g.chars.underline = false;
        } else if (name.startsWith(u"ul"_s) && name != u"ulc"_s) {
            g.chars.underline = on; // dotted, double, word and the other underlines
        } else if (name == u"strike"_s || name == u"striked"_s) {
            g.chars.strike = on;
        } else if (name == u"f"_s) {
            g.chars.font = parameter;
        } else if (name == u"fs"_s) {
            if (parameter > 0)
                g.chars.halfPoints = parameter;
        } else if (name == u"cf"_s) {
            g.chars.colour = parameter;
        } else if (isSkippedDestination(name)) {
            // Looked up after the words of the text, which are nearly all of a long one.
            g.destination = Destination::Skip;
        } else if (const QChar special = specialCharacter(name); !special.isNull()) {
            character(special, true);
        }
    }

    // The words of a \pict group. \picw and \pich are kept as they come, since their unit depends
    // on the kind, which may be named later. A scale of zero or less leaves 100 in place.
    void pictureWord(QStringView name, int parameter)
    {
        if (name == u"pngblip"_s)
            m_picture.kind = RtfPictureKind::Png;
        else if (name == u"jpegblip"_s)
            m_picture.kind = RtfPictureKind::Jpeg;
        else if (name == u"dibitmap"_s)
            m_picture.kind = RtfPictureKind::Dib;
        else if (name == u"wmetafile"_s)
            m_picture.kind = RtfPictureKind::Metafile;
        else if (name == u"emfblip"_s || name == u"pmmetafile"_s)
            m_picture.kind = RtfPictureKind::OtherMetafile;
        else if (name == u"picw"_s)
            m_picture.width = parameter;
        else if (name == u"pich"_s)
            m_picture.height = parameter;
        else if (name == u"picwgoal"_s)
            m_picture.goalWidth = parameter;
        else if (name == u"pichgoal"_s)
            m_picture.goalHeight = parameter;
        else if (name == u"picscalex"_s && parameter > 0)
            m_picture.scaleX = parameter;
        else if (name == u"picscaley"_s && parameter > 0)
            m_picture.scaleY = parameter;
    }

    // \binN: the next N characters are bytes of the destination, whatever they look like.
    void binary(int count)
    {
        // A count below 0 reads nothing, and one beyond the end stops there: \bin500 with 200
        // characters left takes 200.
        const qsizetype n = qBound(qsizetype(0), qsizetype(count), m_text.size() - m_pos);
        if (group().destination == Destination::Picture)
            m_picture.binary += m_text.mid(m_pos, n).toLatin1();
        m_pos += n;
    }

    // A byte of the text's code page (\'hh, or a raw byte of a file).
    void byte(uchar b)
    {
        const Destination destination = group().destination;
        if (destination == Destination::Skip || takeSkipped())
            return;
        // A picture's data comes as hex digits or through \bin, not as escaped bytes.
        if (destination == Destination::Picture)
            return;
        const int codePage = currentCodePage();
        if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
            flushBytes();
        m_pendingCodePage = codePage;
        // Kept until flushBytes(), because one byte may be only half a character.
        m_pendingBytes.append(char(b));
    }

    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        const QString text = decodeCodePage(m_pendingBytes, m_pendingCodePage);
        // Emptied before the loop, and each character is passed as decoded: byte() has already
        // settled the skip count, and character() would otherwise flush again.
        m_pendingBytes.clear();
        for (QChar c : text)
            character(c, true);
    }

    int currentCodePage() const
    {
        const Group &g = m_groups.back();
        // Only in text does the current font's charset choose the page. Names in the font table
        // are decoded with the document's own page.
        if (g.destination == Destination::Text) {
            const int font = g.chars.font >= 0 ? g.chars.font : m_defaultFont;
            const auto found = m_fonts.constFind(font);
            if (found != m_fonts.cend()) {
                if (const int page = codePageOfCharset(found->charset); page > 0)
                    return page;
            }
        }
        return m_codePage;
    }

    // A character of the text; `decoded` when it came from an escape (so a skip count of a
    // \uN has taken it already, or it is none).
    void character(QChar c, bool decoded = false)
    {
        if (!decoded) {
            // Earlier bytes stand before this character and so must be put out first.
            flushBytes();
            if (takeSkipped())
                return;
        }
        switch (group().destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (c == u';')
                storeFontName();
            else
                m_fontName += c;
            return;
        case Destination::ColourTable:
            if (c == u';') {
                // The ";" ends an entry. The working colour then returns to black and undefined,
                // so "\red255;" gives 255, 0, 0 and a lone ";" an undefined entry.
                m_colours.push_back({m_colour, m_colourDefined});
                tablesChanged();
                m_colour = QColor(0, 0, 0);
                m_colourDefined = false;
            }
            return;
        case Destination::Picture:
            // Spaces and anything else between the hex digits are dropped.
            if (sy_util::HexDigitValue(c) >= 0)
                m_picture.hex.append(char(c.unicode()));
            return;
        case Destination::Text:
            break;
        }
        // The first character after a \cell brings the owed tab. A tab is let through, as it may
        // be the one word() writes for an empty cell.
        if (m_cellTab && c != u'\t') {
            m_cellTab = false;
            appendText(u"\t"_s);
        }
        appendText(QStringView(&c, 1));
    }

    void storeFontName()
    {
        const QString name = m_fontName.trimmed();
        m_fontName.clear();
        // An empty name changes nothing, so callers may ask more than once for the same font.
        if (!name.isEmpty()) {
            m_fonts[m_fontNumber].name = name;
            tablesChanged();
        }
    }

    // Builds the format from the top group and the tables. A font missing from the table leaves
    // the family unset.
    QTextCharFormat currentFormat() const
    {
        const CharState &s = m_groups.back().chars;
        QTextCharFormat format;
        const auto font = m_fonts.constFind(s.font >= 0 ? s.font : m_defaultFont);
        if (font != m_fonts.cend() && !font->name.isEmpty()) {
            format.setFontFamilies(QStringList{font->name});
            format.setProperty(RtfFontNameProperty, font->name);
        }
        // Halves are kept: \fs21 gives 10.5 points.
        format.setFontPointSize(s.halfPoints / 2.0);
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        format.setFontStrikeOut(s.strike);
        // An index outside the table, or an undefined entry, leaves the text in the document's own
        // colour.
        if (s.colour >= 0 && s.colour < int(m_colours.size()) && m_colours[s.colour].defined)
            format.setForeground(m_colours[s.colour].colour);
        return format;
    }

    QTextBlockFormat currentBlockFormat() const
    {
        const ParaState &p = m_groups.back().para;
        QTextBlockFormat format;
        format.setAlignment(p.alignment);
        format.setLeftMargin(p.left / RtfTwipsPerPixel);
        format.setRightMargin(p.right / RtfTwipsPerPixel);
        format.setTextIndent(p.first / RtfTwipsPerPixel);
        format.setTopMargin(p.before / RtfTwipsPerPixel);
        format.setBottomMargin(p.after / RtfTwipsPerPixel);
        if (m_pageBreakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return format;
    }

    // The format of the characters read now. A format is costly to make, and a text goes back
    // and forth among a few states: the formats of the last states met are kept until the
    // font or colour table changes.
    const QTextCharFormat &formatNow()
    {
        // The reference returned holds only until the next call or tablesChanged(), either of
        // which may empty or move the list.
        const CharState &state = group().chars;
        for (const auto &[known, format] : m_formats)
            if (known == state)
                return format;
        if (m_formats.size() >= RtfFormatsKept)
            m_formats.clear();
        m_formats.emplace_back(state, currentFormat());
        return m_formats.back().second;
    }

    // Must follow every change of a font name, the default font or the colour table, or text would
    // go on in formats made from the old values.
    void tablesChanged() { m_formats.clear(); }

    void appendText(QStringView text)
    {
        const QTextCharFormat &format = formatNow();
        // Compares formats, not states, so a word that changes nothing visible does not split the
        // run.
        if (!m_run.isEmpty() && format != m_runFormat)
            flushRun();
        m_runFormat = format;
        m_run += text;
        // True from here on, although the text may still wait in m_run.
        m_blockHasContent = true;
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        // Callers flush before they use the cursor for anything else, or the waiting text would
        // land after it.
        m_cursor.insertText(m_run, m_runFormat);
        m_run.truncate(0); // keeps its room for the next run
    }

    // Formats the current paragraph from the state at its end, so a \qc anywhere before the \par
    // counts for the whole of it.
    void closeBlock()
    {
        flushRun();
        m_cursor.setBlockFormat(currentBlockFormat());
        // An empty paragraph keeps its font, which gives it its height.
        if (!m_blockHasContent)
            m_cursor.setBlockCharFormat(currentFormat());
    }

    void endParagraph()
    {
        closeBlock();
        // The new block starts with a copy of this one's format, which its own closeBlock()
        // replaces.
        m_cursor.insertBlock();
        m_blockHasContent = false;
        m_blockFromPar = true;
        // The break was used by the paragraph just closed.
        m_pageBreakBefore = false;
    }

    void pageBreak()
    {
        m_cellTab = false;
        flushRun();
        if (!m_blockHasContent) {
            // An empty paragraph takes the break itself instead of getting another after it. At
            // the very start of the document, where no \par came before, the break is dropped.
            m_pageBreakBefore = m_blockFromPar;
            return;
        }
        endParagraph();
        // Set after endParagraph(), which clears it.
        m_pageBreakBefore = true;
    }

    void insertPicture(const QString &source)
    {
        // Bytes from \bin win over hex digits when a group holds both.
        const QByteArray data =
            m_picture.binary.isEmpty() ? QByteArray::fromHex(m_picture.hex) : m_picture.binary;
        // A group without bytes has nothing to draw, however large it says it is.
        const RtfPicture picture = data.isEmpty()
                                       ? RtfPicture{}
                                       : decodeRtfPicture(m_picture.kind, data, &m_pictureBudget);
        const bool metafile = m_picture.kind == RtfPictureKind::Metafile ||
                              m_picture.kind == RtfPictureKind::OtherMetafile;
        // One side in pixels: the goal size if given, else the stated size, else the decoded
        // pixels. A goal of 1440 twips at 50 % is 720 twips, or 48 pixels; a metafile's 2540
        // hundredths of a millimetre are 1440 twips, or 96 pixels. The limits give 1 to 2112
        // pixels, so an unknown size becomes 1.
        const auto extent = [&](int goal, int size, int pixels, int scale) {
            double twips = 0;
            if (goal > 0)
                twips = goal;
            else if (size > 0)
                twips = metafile ? size * 1440.0 / 2540.0 : size * RtfTwipsPerPixel;
            else
                twips = pixels * RtfTwipsPerPixel;
            return std::clamp(twips * scale / 100.0, RtfTwipsPerPixel, RtfLargestPictureTwips) /
                   RtfTwipsPerPixel;
        };
        const double width =
            extent(m_picture.goalWidth, m_picture.width, picture.size.width(), m_picture.scaleX);
        const double height =
            extent(m_picture.goalHeight, m_picture.height, picture.size.height(), m_picture.scaleY);
        // The counter makes the name unique in the document. The format and the resource must use
        // the same one, as the document finds the image by it.
        const QString name = u"rtfpict:%1"_s.arg(++m_pictures);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(width);
        format.setHeight(height);
        QImage image = picture.image;
        if (image.isNull()) {
            // A picture the program cannot draw keeps its place as an empty box; one without
            // bytes, or beyond what the text's pictures may take, keeps it as nothing.
            image = data.isEmpty() || picture.beyondBudget
                        ? nothingShown()
                        : emptyBox(qRound(width), qRound(height));
            // Kept for the writer only as the plain ASCII it writes: raw \bin bytes or stray
            // letters in the group leave the box to be written as a picture of its own.
            if (std::all_of(source.cbegin(), source.cend(),
                            [](QChar c) { return c.unicode() < 0x80; }))
                format.setProperty(RtfPictureSourceProperty, source);
        }
        m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
        // The owed tab belongs before the picture, which does not pass through character().
        if (m_cellTab) {
            m_cellTab = false;
            appendText(u"\t"_s);
        }
        flushRun();
        m_cursor.insertImage(format);
        m_blockHasContent = true;
    }

    // The picture of a place shown as nothing: one transparent pixel, shared by all of them.
    const QImage &nothingShown()
    {
        if (m_nothing.isNull()) {
            m_nothing = QImage(1, 1, QImage::Format_ARGB32);
            m_nothing.fill(Qt::transparent);
        }
        return m_nothing;
    }

    // A box counts in the budget as what it takes once shown (each picture of a document is
    // shown from a copy of its own, four bytes a pixel); a box beyond it is shown as nothing.
    QImage emptyBox(int width, int height)
    {
        const QImage box = emptyPictureBox(width, height);
        // A box of 2112 by 2112 pixels counts as 17,842,176 bytes, so an untouched budget holds
        // three of them and the fourth is shown as nothing.
        const qsizetype shown = qsizetype(box.width()) * box.height() * 4;
        if (shown > m_pictureBudget)
            return nothingShown();
        m_pictureBudget -= shown;
        return box;
    }

    void finish()
    {
        flushRun();
        // A last \par ends the last paragraph; it opens no empty one after it.
        if (m_blockFromPar && !m_blockHasContent && m_cursor.block().previous().isValid()) {
            // Deletes the break between the last two blocks and so joins the empty one to the
            // paragraph before it. closeBlock() is left out, as it would give that paragraph a
            // second format.
            m_cursor.deletePreviousChar();
            return;
        }
        closeBlock();
    }

    const QString &m_text;
    // Whether each character of m_text stands for one byte of a file; if not, characters from 0x80
    // up are taken as they are.
    const bool m_bytes;
    QTextDocument *m_document;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    qsizetype m_tooDeep = 0; // groups open beyond RtfDeepestGroup
    int m_codePage = RtfDefaultCodePage;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    // The font that the next name or \fcharset belongs to.
    int m_fontNumber = 0;
    QString m_fontName;
    std::vector<ColourEntry> m_colours;
    QColor m_colour;
    bool m_colourDefined = false;
    PictureData m_picture;
    int m_pictures = 0;
    qsizetype m_pictureBudget = RtfPictureBudget; // bytes the text's drawn pictures may still take
    QImage m_nothing;
    int m_skip = 0;
    QByteArray m_pendingBytes;
    int m_pendingCodePage = RtfDefaultCodePage;
    QString m_run;
    QTextCharFormat m_runFormat;
    std::vector<std::pair<CharState, QTextCharFormat>> m_formats; // formatNow()'s
    bool m_blockHasContent = false;
    // Whether a \par or a page break opened the current block; false only for the document's
    // first.
    bool m_blockFromPar = false;
    bool m_pageBreakBefore = false;
    // A cell has ended and its tab is not yet written.
    bool m_cellTab = false;
};

bool readRtf(const QString &text, bool bytes, QTextDocument *document, QString *error)
{
    // Cleared before the check, so a text that is refused leaves the document empty. `error` may
    // be null and is left alone on success.
    document->clear();
    if (!RtfReader::isRtf(text)) {
        if (error)
            *error = u"Tekst nije u RTF obliku."_s;
        document->setModified(false);
        return false;
    }
    RtfParser parser(text, bytes, document);
    parser.run();
    // Filling the document marks it as modified, which would look like an edit by the user.
    document->setModified(false);
    return true;
}

} // namespace

bool RtfReader::isRtf(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // A text shorter than five characters gives a shorter view, which does not match.
    return QStringView(text).mid(i, 5) == u"{\\rtf";
}

bool RtfReader::read(const QString &rtf, QTextDocument *document, QString *error)
{
    // The characters are already decoded, so only \'hh escapes go through a code page.
    return readRtf(rtf, false, document, error);
}

bool RtfReader::read(const QByteArray &rtf, QTextDocument *document, QString *error)
{
    // Latin-1 maps each byte to the character of the same number, so byte() gets the file's bytes
    // back unchanged and decodes them by the current font's page.
    return readRtf(QString::fromLatin1(rtf), true, document, error);
}

} // namespace zorvu::common
