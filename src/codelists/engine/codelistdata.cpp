/*
 * Reads code lists from a line-based text format into a catalogue and finds them by name. The
 * parser always works on the last list and its last variant, so the order of lines carries
 * meaning: a header opens a list, a year line opens a variant, and rows join whatever is open. A
 * faulty line is reported and left out while parsing goes on. The compiled-in files are parsed
 * once, on first use; a scoped catalogue, while one exists, is searched before them.
 */
#include "codelistdata.h"

#include <core/engine/appservices.h>

#include <QDir>
#include <QFile>

namespace zorvu::codelists {

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<RowForm> formOf(QStringView word)
{
    if (word == u"dash")
        return RowForm::Dash;
    if (word == u"semicolon")
        return RowForm::Semicolon;
    if (word == u"plain")
        return RowForm::Plain;
    if (word == u"flag")
        return RowForm::Flag;
    return std::nullopt;
}

// Callers test whether there is a number, not its value, so 0 is accepted while an empty text is
// not.
std::optional<int> numberOf(QStringView text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// "list <name> first=.. width=.. form=.. [blank] [colours]"; a text naming the fault when the
// line is not one.
QString readHeader(const QString &line, CodeListDefinition &def)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return u"list without a name"_s;
    def.name = words.at(1);
    bool first = false, width = false, form = false;
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QString &w = words.at(i);
        const qsizetype eq = w.indexOf(u'=');
        const QStringView key = eq < 0 ? QStringView(w) : QStringView(w).left(eq);
        const QStringView value = eq < 0 ? QStringView() : QStringView(w).mid(eq + 1);
        // A word with the wrong form or a value out of range falls through to the last branch, so
        // both "blank=1" and "width=-1" are reported as unknown words.
        if (key == u"blank" && eq < 0) {
            def.blankFirstRow = true;
        } else if (key == u"colours" && eq < 0) {
            def.colours = true;
        } else if (key == u"first" && numberOf(value)) {
            def.firstRow = *numberOf(value);
            first = true;
        } else if (key == u"width" && numberOf(value) && *numberOf(value) >= 0) {
            def.shape.codeWidth = *numberOf(value);
            width = true;
        } else if (key == u"form" && formOf(value)) {
            def.shape.form = *formOf(value);
            form = true;
        } else if (key == u"name" && numberOf(value) && *numberOf(value) >= 1) {
            def.shape.namePosition = *numberOf(value);
        } else if (key == u"matrix" && numberOf(value) && *numberOf(value) >= 1) {
            def.matrixColumns = *numberOf(value);
        } else {
            return u"unknown word "_s + w;
        }
    }
    return first && width && form ? QString() : u"first, width and form are required"_s;
}

// A row line: the text between the first and the last double quote, then its attributes, each
// after a tab.
QString readRow(const QString &line, const CodeListDefinition &def, CodeListRow &row)
{
    // Taking the last quote lets the text hold quotes of its own. A close of 0 means that only the
    // opening quote is there.
    const qsizetype close = line.lastIndexOf(u'"');
    if (close < 1)
        return u"row text without its closing double quote"_s;
    row.text = line.mid(1, close - 1);
    const QString attributes = line.mid(close + 1);
    if (attributes.isEmpty())
        return {};
    if (!attributes.startsWith(u'\t'))
        return u"unknown row attribute"_s;
    // Empty parts are kept, so a doubled or trailing tab is refused as an unknown attribute. So is
    // a repeated attribute, because its field is already set.
    for (const QString &attribute : attributes.mid(1).split(u'\t')) {
        if (attribute == u"currency" && !row.appendsCurrency) {
            row.appendsCurrency = true;
        } else if (attribute == u"unconfirmed" && !row.unconfirmed) {
            row.unconfirmed = true;
        } else if (def.colours && !row.colour && attribute.startsWith(u"colour="_s)) {
            const QStringList parts = attribute.mid(7).split(u',');
            int rgb[3] = {};
            for (int i = 0; i < 3; ++i) {
                // The count of parts is tested before any part is read, so too few numbers cannot
                // index past the end. For "10,20,300" the first two pass and the third is refused.
                const auto n = parts.size() == 3 ? numberOf(parts.at(i)) : std::nullopt;
                if (!n || *n < 0 || *n > 255)
                    return u"colour must be three numbers 0 to 255"_s;
                rgb[i] = *n;
            }
            row.colour = core::rgb(rgb[0], rgb[1], rgb[2]);
        } else {
            return u"unknown row attribute"_s;
        }
    }
    return {};
}

// A cell of a matrix list goes into the current matrix row, which has room for it.
QString checkMatrixCell(const CodeListDefinition &def)
{
    // There is always a last variant here, since the parser gives every new list one before it
    // reads the header.
    const CodeListVariant &variant = def.variants.last();
    if (variant.rowStarts.isEmpty())
        return u"cell before the first row of a matrix"_s;
    // The last row start is subtracted from the cells so far: with 3 columns, starts 0 and 3 and 5
    // cells, the open row holds 2 and takes one more.
    if (variant.rows.size() - variant.rowStarts.last() >= def.matrixColumns)
        return u"more cells in a row than the matrix has columns"_s;
    return {};
}

} // namespace

// Picks the variant with the latest starting year not after the given one. With variants from 2013
// and 2023 after the first, 2020 gets the one from 2013. A year before all of them gets the first,
// so there is always a result, provided the list has at least one variant. The reference lives
// only as long as the definition.
const CodeListVariant &CodeListDefinition::variantFor(int year) const
{
    const CodeListVariant *chosen = &variants.front();
    for (const CodeListVariant &v : variants)
        if (v.fromYear <= year && v.fromYear >= chosen->fromYear)
            chosen = &v;
    return *chosen;
}

CodeListCatalogue parseCodeLists(const QString &text)
{
    CodeListCatalogue out;
    // The lines under a refused header belong to no list: they are named, never added to the
    // list before it.
    bool underRefusedHeader = false;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QString fault;
        // Taken anew for each line, because appending a list may move the earlier ones in memory.
        CodeListDefinition *current = out.lists.isEmpty() ? nullptr : &out.lists.last();
        if (line.startsWith(u"list "_s)) {
            CodeListDefinition def;
            // Rows that come before any year line need a variant to go into.
            def.variants.append(CodeListVariant{});
            fault = readHeader(line, def);
            underRefusedHeader = !fault.isEmpty();
            if (fault.isEmpty())
                out.lists.append(def);
        } else if (underRefusedHeader) {
            fault = u"line under a list that was not taken"_s;
        } else if (!current) {
            fault = u"line before the first list"_s;
        } else if (line.startsWith(u"from "_s)) {
            const auto year = numberOf(QStringView(line).mid(5));
            // Years must rise strictly within a list. A new variant starts without row starts, so
            // a matrix needs a fresh row line after each year line.
            if (year && *year > current->variants.last().fromYear)
                current->variants.append(CodeListVariant{*year, {}, {}});
            else
                fault = u"from needs a year after the previous variant's"_s;
        } else if (line == u"row") {
            // Records the index its first cell will have; two such lines in succession make an
            // empty matrix row.
            if (current->matrixColumns > 0)
                current->variants.last().rowStarts.append(current->variants.last().rows.size());
            else
                fault = u"row in a list that is no matrix"_s;
        } else if (line.startsWith(u'"')) {
            CodeListRow row;
            fault = current->matrixColumns > 0 ? checkMatrixCell(*current) : QString();
            if (fault.isEmpty())
                fault = readRow(line, *current, row);
            if (fault.isEmpty())
                current->variants.last().rows.append(row);
        } else {
            fault = u"unknown line"_s;
        }
        // The fault goes in last because it can quote a word from the data, and a "%1" in that
        // word must not be taken for a place to fill.
        if (!fault.isEmpty())
            out.problems.append(u"line %1: %2"_s.arg(n + 1).arg(fault));
    }
    return out;
}

const CodeListCatalogue &builtInCodeLists()
{
    // Built on the first call and kept until the program ends, so pointers to its lists stay
    // valid.
    static const CodeListCatalogue catalogue = [] {
        CodeListCatalogue all;
        const QDir folder(u":/codelists"_s);
        // Sorting by name fixes the order of the lists, which decides which one is found when two
        // files define the same name.
        const QStringList names = folder.entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            all.problems.append(u"no code-list data file is compiled in"_s);
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            // One unreadable file is noted as a problem and the others still load.
            if (!file.open(QIODevice::ReadOnly)) {
                all.problems.append(name + u": the file cannot be read"_s);
                continue;
            }
            const CodeListCatalogue read = parseCodeLists(QString::fromUtf8(file.readAll()));
            all.lists.append(read.lists);
            for (const QString &problem : read.problems)
                all.problems.append(name + u": "_s + problem);
        }
        return all;
    }();
    return catalogue;
}

namespace {

const CodeListCatalogue *codeListStandIns = nullptr;

} // namespace

// The shared pointer refers to this object's own member, so the object must stay in place while it
// is in force. Only one may exist at a time; the assertion checks this in debug builds only.
ScopedCodeLists::ScopedCodeLists(CodeListCatalogue catalogue)
    : m_catalogue(std::move(catalogue))
{
    Q_ASSERT(!codeListStandIns);
    codeListStandIns = &m_catalogue;
}

// Definitions obtained from this catalogue must not be used after this point.
ScopedCodeLists::~ScopedCodeLists()
{
    codeListStandIns = nullptr;
}

// A name that the scoped catalogue lacks is still looked up among the built-in lists, so a scope
// can replace a single list and leave the rest. Names are compared exactly, letter case included;
// an unknown one gives null, which the caller must test.
const CodeListDefinition *codeListDefinition(QStringView name)
{
    if (codeListStandIns)
        for (const CodeListDefinition &def : codeListStandIns->lists)
            if (def.name == name)
                return &def;
    for (const CodeListDefinition &def : builtInCodeLists().lists)
        if (def.name == name)
            return &def;
    return nullptr;
}

} // namespace zorvu::codelists
