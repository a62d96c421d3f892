/*
 * Builds the JOPPD XML document of one form, checks it against an XSD and stores it, and turns
 * schema problems into the captions a user sees on screen. writeJoppdXml reads the header record
 * and its page B rows, composeJoppdXml streams metadata, page A and page B through one
 * DocumentWriter into a byte array, and the file is written only when joppdXmlProblems reports
 * nothing about those bytes. Two tables tie XML elements to table fields: RowItems serves both
 * writing and naming, while pageAItems serves naming alone, so a change in writePageA needs the
 * matching change there.
 */
#include "joppdxml.h"

#include "joppdforms.h"
#include "pagea.h"
#include "pageb.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Common start of the metadata attributes; writeMetadata appends the term, such as "title". The
// conformsTo attribute lies in another namespace and is therefore spelled out whole.
const QString DublinCore = u"http://purl.org/dc/elements/1.1/"_s;

// Null and invalid dates both give an empty string, so DocumentWriter::date still writes the
// element, just without content. The fifth of March 2024 gives "2024-03-05".
QString dateText(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

// Writes one form's elements; every value goes in as character data, so the writer escapes
// the markup characters.
class DocumentWriter
{
public:
    // The writer appends to the caller's byte array through the pointer, so the array has to
    // outlive this object.
    explicit DocumentWriter(QByteArray *out)
        : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter &xml() { return m_xml; }
    // Each open needs its own close: close ends whichever element was opened last, so a missing
    // one would nest all later elements one level too deep.
    void open(const QString &name) { m_xml.writeStartElement(name); }
    void close() { m_xml.writeEndElement(); }
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(name, value); }
    // The attribute has to follow the start tag directly; once characters are written the tag is
    // finished and takes no more attributes.
    void dc(const QString &name, const QString &uri, const QString &value)
    {
        m_xml.writeStartElement(name);
        m_xml.writeAttribute(u"dc"_s, uri);
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }
    // Writes the element even when the field's text is empty, unlike the optional variants below.
    void field(const core::Recordset &rs, const QString &name, const QString &fieldName)
    {
        text(name, rs.text(fieldName));
    }
    void amount(const core::Recordset &rs, const QString &name, const QString &fieldName)
    {
        text(name, xmlAmount(rs.money(fieldName)));
    }
    void date(const core::Recordset &rs, const QString &name, const QString &fieldName)
    {
        text(name, dateText(rs.value(fieldName)));
    }
    // A null or non-numeric value comes back from xmlWholeNumber as an empty string, so the
    // element is then present but empty.
    void whole(const core::Recordset &rs, const QString &name, const QString &fieldName)
    {
        text(name, xmlWholeNumber(rs.value(fieldName)));
    }
    // An optional element: left out when its field holds no value, never written empty.
    void optionalAmount(const core::Recordset &rs, const QString &name, const QString &fieldName)
    {
        // The test is for null, not for zero: a stored 0 still gets its element.
        if (!rs.value(fieldName).isNull())
            amount(rs, name, fieldName);
    }
    void optionalText(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            text(name, value);
    }

private:
    QXmlStreamWriter m_xml;
};

// A count field: trimmed, "0" when it holds no text at all.
QString countText(const core::Recordset &rs, const QString &field)
{
    // Emptiness is tested before trimming. Null and "" become "0", while a value of spaces only
    // becomes "", which optionalText in writePageA then leaves out.
    const QVariant value = rs.value(field);
    const QString raw = value.isNull() ? QString() : value.toString();
    return raw.isEmpty() ? u"0"_s : raw.trimmed();
}

// A party's name: the firm's name, or first name and surname when the name is empty (the
// schema takes one or the other, never an empty name beside a person). The submitter takes
// what the header tab gives over the form's own values.
void writeParty(DocumentWriter &w, const core::Recordset &h, const QString &prefix,
                const XmlSubmitter *typed)
{
    // Picks one value: the header tab's input, trimmed, when there is one and it is not blank;
    // otherwise the form's own field as it stands. The payer passes no inputs and so always gets
    // the form's values.
    const auto value = [&](const QString *input, const QString &suffix) {
        const QString own = h.text(prefix + suffix);
        if (input == nullptr || input->trimmed().isEmpty())
            return own;
        return input->trimmed();
    };
    // The choice between firm and person rests on the form's own three fields, not on the typed
    // name. When all three are blank the firm branch is taken, where the typed name can still fill
    // Naziv.
    const QString naz = h.text(prefix + u"NAZ"_s);
    const QString ime = h.text(prefix + u"IMEOBV"_s);
    const QString pre = h.text(prefix + u"PREOBV"_s);
    if (naz.trimmed().isEmpty() && !(ime + pre).trimmed().isEmpty()) {
        w.text(u"Ime"_s, ime);
        w.text(u"Prezime"_s, pre);
    } else {
        w.text(u"Naziv"_s, value(typed ? &typed->naz : nullptr, u"NAZ"_s));
    }
    w.open(u"Adresa"_s);
    w.text(u"Mjesto"_s, value(typed ? &typed->mje : nullptr, u"MJE"_s));
    w.text(u"Ulica"_s, value(typed ? &typed->ulc : nullptr, u"ULC"_s));
    w.text(u"Broj"_s, value(typed ? &typed->kbr : nullptr, u"KBR"_s));
    w.close();
    w.text(u"Email"_s, value(typed ? &typed->email : nullptr, u"MAIL"_s));
    w.text(u"OIB"_s, value(typed ? &typed->oib : nullptr, u"OIB"_s));
    // A non-null typed pointer also marks the party as the submitter; a payer is written without
    // Oznaka.
    if (typed)
        w.field(h, u"Oznaka"_s, prefix + u"OZNPOD"_s);
}

// True when at least one of the prefixed fields is not null; a stored zero counts as a value. An
// empty suffix list gives false.
bool anyValue(const core::Recordset &h, const QString &prefix, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes)
        if (!h.value(prefix + suffix).isNull())
            return true;
    return false;
}

// A block of optional amounts: each written only when its field holds a value, the block
// only when one of them does.
void writeAmounts(DocumentWriter &w, const core::Recordset &h, const QString &element,
                  const QString &prefix, const QStringList &suffixes)
{
    // Checked before opening, so that no empty block element appears. Each suffix serves twice:
    // with prefix "JOPPDZOBR_MIO1_", the suffix "P3" is both the element name and the end of field
    // JOPPDZOBR_MIO1_P3.
    if (!anyValue(h, prefix, suffixes))
        return;
    w.open(element);
    for (const QString &suffix : suffixes)
        w.optionalAmount(h, suffix, prefix + suffix);
    w.close();
}

// Box names in ascending order: numbered(3) gives P1, P2, P3, and 0 gives an empty list.
QStringList numbered(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << u"P"_s + QString::number(i);
    return list;
}

void writeMetadata(DocumentWriter &w, const XmlCompiler &compiler, const QString &documentId,
                   const QDateTime &now)
{
    w.open(u"Metapodaci"_s);
    // Called right after the start tag, the declaration lands on Metapodaci itself. The elements
    // inside carry no prefix and so belong to this namespace; after the closing tag the root's
    // default namespace applies again.
    w.xml().writeDefaultNamespace(MetadataNamespace);
    w.dc(u"Naslov"_s, DublinCore + u"title"_s,
         u"Izvješće o primicima, porezu na dohodak i prirezu te doprinosima za obvezna "
         "osiguranja"_s);
    w.dc(u"Autor"_s, DublinCore + u"creator"_s, compiler.firstName + u' ' + compiler.lastName);
    // The quoted T is a literal in Qt's date format. The result looks like 2024-03-05T14:07:09 and
    // carries no time zone offset.
    w.dc(u"Datum"_s, DublinCore + u"date"_s, now.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s));
    w.dc(u"Format"_s, DublinCore + u"format"_s, u"text/xml"_s);
    w.dc(u"Jezik"_s, DublinCore + u"language"_s, u"hr-HR"_s);
    w.dc(u"Identifikator"_s, DublinCore + u"identifier"_s, documentId);
    w.dc(u"Uskladjenost"_s, u"http://purl.org/dc/terms/conformsTo"_s, u"ObrazacJOPPD-v1-1"_s);
    w.dc(u"Tip"_s, DublinCore + u"type"_s, u"Elektronički obrazac"_s);
    w.text(u"Adresant"_s, u"Ministarstvo Financija, Porezna uprava, Zagreb"_s);
    w.close();
}

// The document's page B elements and the row fields they carry, in the schema's order.
struct RowItem
{
    const char *element;
    // Kept without the "JOPPDPOBR_" prefix: writeRow adds it to read the recordset, while
    // pageBField compares the bare name with the page B boxes.
    const char *field;
    // Selects the DocumentWriter method in writeRow, and with it how a null or a fraction is
    // written.
    enum { Text, Amount, Whole, Date } kind;
};
// writeRow follows this order exactly, so moving an entry moves the element in the document. The
// order is not numeric: P100 stands between P10 and P101, and P11 comes after P102.
constexpr RowItem RowItems[] = {
    {"P1", "POZ", RowItem::Whole},          {"P2", "OPCPRE", RowItem::Text},
    {"P3", "OPCRAD", RowItem::Text},        {"P4", "OIBDJE", RowItem::Text},
    {"P5", "NAZDJE", RowItem::Text},        {"P61", "OZNSPO", RowItem::Text},
    {"P62", "OZNPOD", RowItem::Text},       {"P71", "OZNP71", RowItem::Text},
    {"P72", "OZNP72", RowItem::Text},       {"P8", "OZNP8", RowItem::Text},
    {"P9", "OZNP9", RowItem::Text},         {"P10", "SATIRADA", RowItem::Whole},
    {"P100", "NOSATIRADA", RowItem::Whole}, {"P101", "RAZRADOD", RowItem::Date},
    {"P102", "RAZRADDO", RowItem::Date},    {"P11", "PRIMITAK", RowItem::Amount},
    {"P12", "OSNOBRDOP", RowItem::Amount},  {"P121", "DOPP121", RowItem::Amount},
    {"P122", "DOPP122", RowItem::Amount},   {"P123", "DOPP123", RowItem::Amount},
    {"P124", "DOPP124", RowItem::Amount},   {"P125", "DOPP125", RowItem::Amount},
    {"P126", "DOPP126", RowItem::Amount},   {"P127", "DOPP127", RowItem::Amount},
    {"P128", "DOPP128", RowItem::Amount},   {"P129", "DOPP129", RowItem::Amount},
    {"P131", "IZDATAK", RowItem::Amount},   {"P132", "IZDATAKUDMIO", RowItem::Amount},
    {"P133", "DOHODAK", RowItem::Amount},   {"P134", "ODBITAK", RowItem::Amount},
    {"P135", "POROSN", RowItem::Amount},    {"P141", "POREZ", RowItem::Amount},
    {"P142", "PRIREZ", RowItem::Amount},    {"P151", "OZNNPR", RowItem::Text},
    {"P152", "IZNNPR", RowItem::Amount},    {"P161", "OZNNIO", RowItem::Text},
    {"P162", "IZNISP", RowItem::Amount},    {"P17", "PLACA", RowItem::Amount},
};

// Page A's amount elements by their path below StranaA and the form field each carries.
struct PageAItem
{
    // Has to equal the element names below StranaA joined with '/', as joppdFieldName builds them;
    // otherwise the lookup in pageAField finds nothing.
    QString path;
    QString field;
};
const std::vector<PageAItem> &pageAItems()
{
    // Built once, on the first call, and shared by all later ones.
    static const std::vector<PageAItem> items = [] {
        std::vector<PageAItem> list;
        for (const QString &p :
             {u"P1"_s, u"P11"_s, u"P12"_s, u"P2"_s, u"P3"_s, u"P4"_s, u"P5"_s, u"P6"_s})
            list.push_back({u"PredujamPoreza/"_s + p, u"JOPPDZOBR_PORPRI_"_s + p});
        // Each block holds its element name, the middle part of its field names and its number of
        // boxes. ZdravstvenoOsiguranje with i = 3 gives the path
        // "Doprinosi/ZdravstvenoOsiguranje/P3" and the field JOPPDZOBR_ZO_P3. The counts 7, 6, 12
        // and 4 must agree with those in writePageA.
        const std::pair<QString, std::pair<QString, int>> blocks[] = {
            {u"GeneracijskaSolidarnost"_s, {u"MIO1"_s, 7}},
            {u"KapitaliziranaStednja"_s, {u"MIO2"_s, 6}},
            {u"ZdravstvenoOsiguranje"_s, {u"ZO"_s, 12}},
            {u"Zaposljavanje"_s, {u"DZ"_s, 4}},
        };
        for (const auto &[block, field] : blocks)
            for (int i = 1; i <= field.second; ++i)
                list.push_back({u"Doprinosi/"_s + block + u"/P"_s + QString::number(i),
                                u"JOPPDZOBR_"_s + field.first + u"_P"_s + QString::number(i)});
        list.push_back({u"IsplaceniNeoporeziviPrimici"_s, u"JOPPDZOBR_NP_P1"_s});
        list.push_back({u"KamataMO2"_s, u"JOPPDZOBR_NKMIO2_P1"_s});
        list.push_back({u"UkupniNeoporeziviPrimici"_s, u"JOPPDZOBR_IX_P1"_s});
        list.push_back({u"NaknadaZaposljavanjeInvalida/P1"_s, u"JOPPDZOBR_X_P1"_s});
        list.push_back({u"NaknadaZaposljavanjeInvalida/P2"_s, u"JOPPDZOBR_X_P2"_s});
        return list;
    }();
    return items;
}

// Reads the header's current row, so the caller has to position the recordset first. The statement
// order is the element order in the document.
void writePageA(DocumentWriter &w, const core::Recordset &h, const XmlCompiler &compiler,
                const XmlSubmitter &submitter)
{
    w.open(u"StranaA"_s);
    w.date(h, u"DatumIzvjesca"_s, u"JOPPDZOBR_DAT"_s);
    // Cuts the stored label to the five characters of the YYDDD form, and the kind below to one,
    // so trailing padding never reaches the document.
    w.text(u"OznakaIzvjesca"_s, h.text(u"JOPPDZOBR_OZNIZV"_s).left(5));
    w.text(u"VrstaIzvjesca"_s, h.text(u"JOPPDZOBR_VRSIZV"_s).left(1));
    w.open(u"PodnositeljIzvjesca"_s);
    writeParty(w, h, u"JOPPDZOBR_PODIZV_"_s, &submitter);
    w.close();
    // A null flag converts to 0, so the payer block appears only when the field really holds 1.
    if (h.value(u"JOPPDZOBR_OBVPLA"_s).toInt() == 1) {
        w.open(u"ObveznikPlacanja"_s);
        writeParty(w, h, u"JOPPDZOBR_OBVPLA_"_s, nullptr);
        w.close();
    }
    w.optionalText(u"BrojOsoba"_s, countText(h, u"JOPPDZOBR_BROSOBA"_s));
    w.optionalText(u"BrojRedaka"_s, countText(h, u"JOPPDZOBR_BRREDAKA"_s));
    // The block is optional, but once written its first five boxes are required.
    const QStringList advance{u"P1"_s, u"P11"_s, u"P12"_s, u"P2"_s, u"P3"_s, u"P4"_s, u"P5"_s};
    // P6 alone is enough to open the block. All seven names in advance are then written, including
    // those whose fields are null, and P6 only when it holds a value.
    if (anyValue(h, u"JOPPDZOBR_PORPRI_"_s, advance + QStringList{u"P6"_s})) {
        w.open(u"PredujamPoreza"_s);
        for (const QString &p : advance)
            w.amount(h, p, u"JOPPDZOBR_PORPRI_"_s + p);
        w.optionalAmount(h, u"P6"_s, u"JOPPDZOBR_PORPRI_P6"_s);
        w.close();
    }
    const std::pair<QString, std::pair<QString, int>> contributions[] = {
        {u"GeneracijskaSolidarnost"_s, {u"JOPPDZOBR_MIO1_"_s, 7}},
        {u"KapitaliziranaStednja"_s, {u"JOPPDZOBR_MIO2_"_s, 6}},
        {u"ZdravstvenoOsiguranje"_s, {u"JOPPDZOBR_ZO_"_s, 12}},
        {u"Zaposljavanje"_s, {u"JOPPDZOBR_DZ_"_s, 4}},
    };
    // The blocks are scanned before Doprinosi is opened, because a start tag cannot be taken back
    // once written. writeAmounts then leaves out each single block that has no values.
    bool anyContribution = false;
    for (const auto &block : contributions)
        anyContribution =
            anyContribution || anyValue(h, block.second.first, numbered(block.second.second));
    if (anyContribution) {
        w.open(u"Doprinosi"_s);
        for (const auto &[block, fields] : contributions)
            writeAmounts(w, h, block, fields.first, numbered(fields.second));
        w.close();
    }
    w.optionalAmount(h, u"IsplaceniNeoporeziviPrimici"_s, u"JOPPDZOBR_NP_P1"_s);
    w.optionalAmount(h, u"KamataMO2"_s, u"JOPPDZOBR_NKMIO2_P1"_s);
    w.optionalAmount(h, u"UkupniNeoporeziviPrimici"_s, u"JOPPDZOBR_IX_P1"_s);
    // Converted first, so a value that is no number counts as absent here and does not open the
    // block by itself.
    const QString disabled = xmlWholeNumber(h.value(u"JOPPDZOBR_X_P1"_s));
    if (!disabled.isEmpty() || !h.value(u"JOPPDZOBR_X_P2"_s).isNull()) {
        w.open(u"NaknadaZaposljavanjeInvalida"_s);
        w.optionalText(u"P1"_s, disabled);
        w.optionalAmount(h, u"P2"_s, u"JOPPDZOBR_X_P2"_s);
        w.close();
    }
    w.open(u"IzvjesceSastavio"_s);
    w.text(u"Ime"_s, compiler.firstName.trimmed());
    w.text(u"Prezime"_s, compiler.lastName.trimmed());
    w.close();
    w.close();
}

// Writes the row the recordset stands on, with one child for every entry of RowItems; nothing is
// left out for being null.
void writeRow(DocumentWriter &w, const core::Recordset &r)
{
    w.open(u"P"_s);
    for (const RowItem &item : RowItems) {
        const QString element = QString::fromLatin1(item.element);
        const QString field = u"JOPPDPOBR_"_s + QString::fromLatin1(item.field);
        switch (item.kind) {
        case RowItem::Text:
            w.field(r, element, field);
            break;
        case RowItem::Amount:
            w.amount(r, element, field);
            break;
        case RowItem::Whole:
            w.whole(r, element, field);
            break;
        case RowItem::Date:
            w.date(r, element, field);
            break;
        }
    }
    w.close();
}

const QString Dash = u" – "_s;

// Removes one closing colon and any space before it: "Iznos : " becomes "Iznos".
QString withoutColon(const QString &caption)
{
    QString text = caption.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// An input of the export window's header tab, where the submitter's OIB, name and address
// and the compiler come from.
QString headerTab(const QString &group, const QString &label)
{
    return u"Podaci za zaglavlje"_s + Dash + group + Dash + label;
}

// A field of the form's header editor.
QString formHeader(const QString &group, const QString &label)
{
    // An empty group drops its separator as well, giving "Zaglavlje obrasca – Broj osoba".
    return u"Zaglavlje obrasca"_s + (group.isEmpty() ? QString() : Dash + group) + Dash + label;
}

// Follows the sources writeParty uses. Ime, Prezime and Oznaka come from the form alone and point
// to the header editor; the others can be typed on the export window's header tab and point there.
// An unlisted element keeps its XML name.
QString submitterField(const QString &element)
{
    const QString taxpayer = u"Porezni obveznik"_s;
    const QString submitter = u"Podaci o podnositelju izvješća"_s;
    if (element == u"Naziv"_s)
        return headerTab(taxpayer, u"Naziv"_s);
    if (element == u"Ime"_s)
        return formHeader(submitter, u"Ime obveznika"_s);
    if (element == u"Prezime"_s)
        return formHeader(submitter, u"Prezime obveznika"_s);
    if (element == u"Mjesto"_s || element == u"Ulica"_s || element == u"OIB"_s)
        return headerTab(taxpayer, element);
    if (element == u"Broj"_s)
        return headerTab(taxpayer, u"Kucni broj"_s);
    if (element == u"Email"_s)
        return headerTab(u"Obračun sastavio"_s, u"E-mail"_s);
    if (element == u"Oznaka"_s)
        return formHeader(submitter, u"Oznaka podnositelja"_s);
    return formHeader(submitter, element);
}

// The payer is written from the form's fields only, so every label points to the header editor. An
// element without a label is shown under its XML name.
QString payerField(const QString &element)
{
    static const QHash<QString, QString> labels{
        {u"Naziv"_s, u"Naziv tvrtke"_s},
        {u"Ime"_s, u"Ime obveznika"_s},
        {u"Prezime"_s, u"Prezime obveznika"_s},
        {u"Mjesto"_s, u"Mjesto"_s},
        {u"Ulica"_s, u"Ulica"_s},
        {u"Broj"_s, u"Kucni broj"_s},
        {u"Email"_s, u"Email"_s},
        {u"OIB"_s, u"Porezni broj (OIB)"_s},
    };
    return formHeader(u"Podaci o obvezniku plaćanja"_s, labels.value(element, element));
}

// Goes from path to field through pageAItems and from field to caption through pageABoxes. When
// either step finds nothing, the path itself is shown.
QString pageAField(const QString &path)
{
    for (const PageAItem &item : pageAItems()) {
        if (item.path != path)
            continue;
        for (const PageABox &box : pageABoxes())
            if (box.field == item.field) {
                const QString caption = withoutColon(box.caption);
                // "1. Ukupan iznos ..." of section V reads "V.1. Ukupan iznos ...".
                return u"Stranica A"_s + Dash +
                       (!caption.isEmpty() && caption.front().isDigit()
                            ? box.section + u'.' + caption
                            : caption);
            }
    }
    return u"Stranica A"_s + Dash + path;
}

// The path runs root, StranaB, Primatelji, P, element, so index 3 is the row and index 4 the box.
// The result reads like "Stranica B, redak 12 (name) – caption".
QString pageBField(const common::sy_util::XmlProblem &p, int year)
{
    QString row = u"Stranica B, redak "_s;
    const QString position = p.record.value(u"P1"_s).trimmed();
    // The row's own number from P1 is preferred, being what the user sees; the element's index
    // stands in when P1 is blank.
    row += position.isEmpty() && p.path.size() > 3 ? QString::number(p.path[3].index) : position;
    const QString name = p.record.value(u"P5"_s).trimmed();
    if (!name.isEmpty())
        row += u" ("_s + name + u')';
    // Without a fifth step the problem concerns the row as a whole, so no box is named.
    if (p.path.size() < 5)
        return row;
    const QString element = p.path[4].name;
    for (const RowItem &item : RowItems) {
        if (element != QLatin1String(item.element))
            continue;
        const QString field = QString::fromLatin1(item.field);
        for (const PageBBox &box : PageBBoxes)
            if (field == QString::fromUtf16(box.field))
                return row + Dash + withoutColon(pageBBoxCaption(box, year));
    }
    return row + Dash + element;
}

} // namespace

// Needs at least root, part and one element below it; a shorter path or an unknown part gives an
// empty name. Below StranaA the first element decides which part of the screen is meant, and
// whatever is left goes to pageAField.
QString joppdFieldName(const common::sy_util::XmlProblem &p, int year)
{
    const auto &path = p.path;
    if (path.size() < 3)
        return {};
    const QString part = path[1].name;
    // For ObrazacJOPPD/StranaA/Doprinosi/Zaposljavanje/P2 this collects Doprinosi, Zaposljavanje,
    // P2, which joined with '/' is the key used in pageAItems.
    QStringList below;
    for (std::size_t i = 2; i < path.size(); ++i)
        below << path[i].name;
    // Only the last name matters for the parties, so Mjesto is recognised although it lies inside
    // Adresa.
    const QString element = path.back().name;
    if (part == u"Metapodaci"_s)
        return element == u"Autor"_s ? headerTab(u"Obračun sastavio"_s, u"Ime i Prezime"_s)
                                     : u"Metapodaci"_s + Dash + element;
    if (part == u"StranaB"_s)
        return pageBField(p, year);
    if (part != u"StranaA"_s)
        return {};
    const QString first = below.front();
    if (first == u"PodnositeljIzvjesca"_s)
        return submitterField(element);
    if (first == u"ObveznikPlacanja"_s)
        return payerField(element);
    if (first == u"IzvjesceSastavio"_s)
        return headerTab(u"Obračun sastavio"_s, element);
    static const QHash<QString, QString> header{
        {u"DatumIzvjesca"_s, u"Datum izvješća"_s}, {u"OznakaIzvjesca"_s, u"Oznaka izvješća"_s},
        {u"VrstaIzvjesca"_s, u"Vrsta izvješća"_s}, {u"BrojOsoba"_s, u"Broj osoba"_s},
        {u"BrojRedaka"_s, u"Broj redaka"_s},
    };
    if (header.contains(first))
        return formHeader(QString(), header.value(first));
    return pageAField(below.join(u'/'));
}

QStringList joppdXmlProblems(const QByteArray &document, const QString &xsdPath, int year)
{
    const common::sy_util::XmlValidation checked = common::sy_util::validateXml(document, xsdPath);
    // A schema that cannot be loaded is returned as a problem line. The list is then not empty,
    // and writeJoppdXml writes no file without a completed check.
    if (!checked.schemaLoaded)
        return {common::sy_util::schemaNotLoadedText(xsdPath)};
    QStringList lines;
    const auto namer = [year](const common::sy_util::XmlProblem &p) {
        return joppdFieldName(p, year);
    };
    for (const common::sy_util::XmlProblem &problem : checked.problems)
        lines << common::sy_util::describeXmlProblem(problem, namer);
    return lines;
}

bool validateJoppdXmlFile(const QString &path, const QString &xsdPath, int year)
{
    return common::sy_util::ValidateXmlFile(
        path, xsdPath,
        [year](const common::sy_util::XmlProblem &p) { return joppdFieldName(p, year); });
}

QString xmlAmount(core::Money amount)
{
    // Halves go away from zero: 10.005 becomes 10.01 and -10.005 becomes -10.01. If rounding gives
    // no result, the unrounded amount is formatted instead.
    const std::optional<core::Money> rounded = amount.rounded(2, core::Rounding::HalfAwayFromZero);
    return (rounded ? *rounded : amount).toPlain(2);
}

QString xmlWholeNumber(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Money is a type of its own inside the QVariant, so it is taken out and converted by its own
    // method. llround sends halves away from zero: 7.5 gives "8".
    if (value.metaType() == QMetaType::fromType<core::Money>())
        return QString::number(std::llround(value.value<core::Money>().toDouble()));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is no number, the empty string included, gives an empty result rather than "0".
    if (!ok)
        return {};
    return QString::number(std::llround(number));
}

// Drops braces and hyphens, lowers the letters and regroups as 8-4-4-4-12, so a GUID gives the
// same result with or without its punctuation. Characters past the 32nd are cut off.
QString documentIdentifier(const QString &guid)
{
    QString hex;
    for (const QChar c : guid)
        if (c.isLetterOrNumber())
            hex += c.toLower();
    return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) +
           u'-' + hex.mid(20, 12);
}

QString joppdXmlFileName(const QString &companyId, const QString &ident)
{
    return u"JOPPD_"_s + companyId.trimmed() + u'_' + ident.trimmed() + u".XML"_s;
}

QString joppdXmlFolder(const QString &companyPath)
{
    // The closing slash lets a file name be appended directly. The folder is only named here, not
    // created.
    return QDir(companyPath).filePath(u"TMP"_s) + u'/';
}

core::Validation validateXmlHeaderInputs(const XmlHeaderInputs &in)
{
    // The order decides which message comes first, since only one problem is returned. The
    // pointers refer into the argument and are used only during this call.
    const std::pair<const QString *, std::pair<const char *, const char *>> checks[] = {
        {&in.obvNaz, {"tdbt_work_obv_naz", "Naziv obveznika mora biti popunjen!"}},
        {&in.obvOib, {"tdbt_work_obv_oib", "OIB obveznika mora biti popunjen!"}},
        {&in.obvSdj, {"tdbt_work_obv_sdj", "Šifra djelatnosti obveznika mora biti popunjena!"}},
        {&in.obvMje, {"tdbt_work_obv_mje", "Mjesto obveznika mora biti popunjeno!"}},
        {&in.obvUlc, {"tdbt_work_obv_ulc", "Ulica obveznika mora biti popunjena!"}},
        {&in.obvKbr, {"tdbt_work_obv_kbr", "Kućni broj obveznika mora biti popunjen!"}},
        {&in.obrIme,
         {"tdbt_work_obr_ime", "Ime osobe koja je sastavila obračun mora biti popunjeno!"}},
        {&in.obrPre,
         {"tdbt_work_obr_pre", "Prezime osobe koja je sastavila obračun mora biti popunjeno!"}},
        {&in.obrPtel,
         {"tdbt_work_obr_ptel", "Telefon osobe koja je sastavila obračun mora biti popunjen!"}},
        {&in.obrEmail,
         {"tdbt_work_obr_email", "E-mail osobe koja je sastavila obračun mora biti popunjen!"}},
        {&in.ispSipu, {"tdbt_work_isp_sipu", "Šifra ispostave mora biti popunjena!"}},
    };
    for (const auto &[value, problem] : checks)
        if (value->trimmed().isEmpty())
            return core::FieldProblem{QString::fromUtf8(problem.first),
                                      QString::fromUtf8(problem.second), 48};
    return std::nullopt;
}

// The header must already stand on its row. With no rows, StranaB and an empty Primatelji are
// still written.
QByteArray composeJoppdXml(const core::Recordset &header, const core::Recordset &rows,
                           const XmlCompiler &compiler, const QString &documentId,
                           const QDateTime &now, const XmlSubmitter &submitter)
{
    QByteArray out;
    DocumentWriter w(&out);
    w.xml().writeStartDocument();
    w.open(u"ObrazacJOPPD"_s);
    w.xml().writeDefaultNamespace(JoppdNamespace);
    w.xml().writeAttribute(u"verzijaSheme"_s, u"1.1"_s);
    writeMetadata(w, compiler, documentId, now);
    writePageA(w, header, compiler, submitter);

    // Sorting and moving happen on a clone, because the caller's recordset is const here.
    const std::unique_ptr<core::Recordset> byPosition = rows.clone();
    (void)byPosition->setSort(u"JOPPDPOBR_POZ"_s);
    w.open(u"StranaB"_s);
    w.open(u"Primatelji"_s);
    for (bool more = byPosition->moveFirst(); more && !byPosition->isEOF();
         more = byPosition->moveNext())
        writeRow(w, *byPosition);
    w.close();
    w.close();
    w.close();
    w.xml().writeEndDocument();
    return out;
}

// Has three kinds of result: a failure when reading or writing goes wrong; an outcome with neither
// problems nor the written flag when there is no form or no required rows; and an outcome listing
// problems when validation refuses the document.
core::Result<XmlWriteOutcome> writeJoppdXml(core::SyLibClsDataBase &db, int year,
                                            const QString &ident, const XmlCompiler &compiler,
                                            const XmlSubmitter &submitter, const QString &path,
                                            const QString &documentId, const QDateTime &now,
                                            const QString &xsdPath)
{
    // One key, trimmed and fitted to the column width, serves both tables, so header and rows are
    // matched alike.
    const QString key = core::boundKey(ident.trimmed(), IdentWidth);
    core::Recordset header;
    if (!header.open(db, u"SELECT * FROM "_s + formsTable(year) + u" WHERE JOPPDZOBR_IDENT = ?"_s,
                     {key}))
        return core::recordsetFailure(header.lastError(), XmlWriteFailed);
    if (header.recordCount() == 0)
        return XmlWriteOutcome{};
    core::Recordset rows;
    if (!rows.open(db,
                   u"SELECT * FROM "_s + rowsTable(year) +
                       u" WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_IDENT,JOPPDPOBR_POZ"_s,
                   {key}))
        return core::recordsetFailure(rows.lastError(), XmlWriteFailed);
    // Kinds 4 and 8 may go out without page B rows; every other kind needs at least one. A kind
    // that is no number converts to 0 and so needs rows too.
    const int kind = header.text(u"JOPPDZOBR_VRSIZV"_s).trimmed().toInt();
    if (rows.recordCount() == 0 && kind != 4 && kind != 8)
        return XmlWriteOutcome{};
    // composeJoppdXml reads the current row and does not move the header itself.
    header.moveFirst();
    const QByteArray document = composeJoppdXml(header, rows, compiler, documentId, now, submitter);
    // A file the tax administration would refuse is never written: the user mends the data
    // the problems name and creates it again.
    XmlWriteOutcome outcome;
    outcome.problems = joppdXmlProblems(document, xsdPath, year);
    if (!outcome.problems.isEmpty())
        return outcome;
    // The bytes written are the very ones just validated. They carry personal numbers, names and
    // pay, and the file is requested with owner-only access.
    if (const core::Status written =
            core::writeFileAtomically(path, document, core::FileAccess::OwnerOnly);
        !written)
        return core::withCause(XmlWriteFailed, written.failure());
    // Set only after the write has succeeded, so the flag tells the caller that the file exists.
    outcome.written = true;
    return outcome;
}

} // namespace zorvu::joppd
