#include "joppdxml.h"

#include "joppdforms.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

const QString DublinCore = u"http://purl.org/dc/elements/1.1/"_s;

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
    explicit DocumentWriter(QByteArray *out)
        : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter &xml() { return m_xml; }
    void open(const QString &name) { m_xml.writeStartElement(name); }
    void close() { m_xml.writeEndElement(); }
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(name, value); }
    void dc(const QString &name, const QString &uri, const QString &value)
    {
        m_xml.writeStartElement(name);
        m_xml.writeAttribute(u"dc"_s, uri);
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }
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
    void whole(const core::Recordset &rs, const QString &name, const QString &fieldName)
    {
        text(name, xmlWholeNumber(rs.value(fieldName)));
    }

private:
    QXmlStreamWriter m_xml;
};

// A count field: trimmed, "0" when it holds no text at all.
QString countText(const core::Recordset &rs, const QString &field)
{
    const QVariant value = rs.value(field);
    const QString raw = value.isNull() ? QString() : value.toString();
    return raw.isEmpty() ? u"0"_s : raw.trimmed();
}

// A party's name: the firm's name, or first name and surname when the name is empty (the
// schema takes one or the other, never an empty name beside a person).
void writeParty(DocumentWriter &w, const core::Recordset &h, const QString &prefix, bool withKind)
{
    const QString naz = h.text(prefix + u"NAZ"_s);
    const QString ime = h.text(prefix + u"IMEOBV"_s);
    const QString pre = h.text(prefix + u"PREOBV"_s);
    if (naz.trimmed().isEmpty() && !(ime + pre).trimmed().isEmpty()) {
        w.text(u"Ime"_s, ime);
        w.text(u"Prezime"_s, pre);
    } else {
        w.text(u"Naziv"_s, naz);
    }
    w.open(u"Adresa"_s);
    w.field(h, u"Mjesto"_s, prefix + u"MJE"_s);
    w.field(h, u"Ulica"_s, prefix + u"ULC"_s);
    w.field(h, u"Broj"_s, prefix + u"KBR"_s);
    w.close();
    w.field(h, u"Email"_s, prefix + u"MAIL"_s);
    w.field(h, u"OIB"_s, prefix + u"OIB"_s);
    if (withKind)
        w.field(h, u"Oznaka"_s, prefix + u"OZNPOD"_s);
}

void writeAmounts(DocumentWriter &w, const core::Recordset &h, const QString &element,
                  const QString &prefix, const QStringList &suffixes)
{
    w.open(element);
    for (const QString &suffix : suffixes)
        w.amount(h, suffix, prefix + suffix);
    w.close();
}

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
    w.xml().writeDefaultNamespace(MetadataNamespace);
    w.dc(u"Naslov"_s, DublinCore + u"title"_s,
         u"Izvješće o primicima, porezu na dohodak i prirezu te doprinosima za obvezna "
         "osiguranja"_s);
    w.dc(u"Autor"_s, DublinCore + u"creator"_s, compiler.firstName + u' ' + compiler.lastName);
    w.dc(u"Datum"_s, DublinCore + u"date"_s, now.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s));
    w.dc(u"Format"_s, DublinCore + u"format"_s, u"text/xml"_s);
    w.dc(u"Jezik"_s, DublinCore + u"language"_s, u"hr-HR"_s);
    w.dc(u"Identifikator"_s, DublinCore + u"identifier"_s, documentId);
    w.dc(u"Uskladjenost"_s, u"http://purl.org/dc/terms/conformsTo"_s, u"ObrazacJOPPD-v1-1"_s);
    w.dc(u"Tip"_s, DublinCore + u"type"_s, u"Elektronički obrazac"_s);
    w.text(u"Adresant"_s, u"Ministarstvo Financija, Porezna uprava, Zagreb"_s);
    w.close();
}

void writePageA(DocumentWriter &w, const core::Recordset &h, const XmlCompiler &compiler)
{
    w.open(u"StranaA"_s);
    w.date(h, u"DatumIzvjesca"_s, u"JOPPDZOBR_DAT"_s);
    w.text(u"OznakaIzvjesca"_s, h.text(u"JOPPDZOBR_OZNIZV"_s).left(5));
    w.text(u"VrstaIzvjesca"_s, h.text(u"JOPPDZOBR_VRSIZV"_s).left(1));
    w.open(u"PodnositeljIzvjesca"_s);
    writeParty(w, h, u"JOPPDZOBR_PODIZV_"_s, true);
    w.close();
    if (h.value(u"JOPPDZOBR_OBVPLA"_s).toInt() == 1) {
        w.open(u"ObveznikPlacanja"_s);
        writeParty(w, h, u"JOPPDZOBR_OBVPLA_"_s, false);
        w.close();
    }
    w.text(u"BrojOsoba"_s, countText(h, u"JOPPDZOBR_BROSOBA"_s));
    w.text(u"BrojRedaka"_s, countText(h, u"JOPPDZOBR_BRREDAKA"_s));
    writeAmounts(w, h, u"PredujamPoreza"_s, u"JOPPDZOBR_PORPRI_"_s,
                 {u"P1"_s, u"P11"_s, u"P12"_s, u"P2"_s, u"P3"_s, u"P4"_s, u"P5"_s, u"P6"_s});
    w.open(u"Doprinosi"_s);
    writeAmounts(w, h, u"GeneracijskaSolidarnost"_s, u"JOPPDZOBR_MIO1_"_s, numbered(7));
    writeAmounts(w, h, u"KapitaliziranaStednja"_s, u"JOPPDZOBR_MIO2_"_s, numbered(6));
    writeAmounts(w, h, u"ZdravstvenoOsiguranje"_s, u"JOPPDZOBR_ZO_"_s, numbered(12));
    writeAmounts(w, h, u"Zaposljavanje"_s, u"JOPPDZOBR_DZ_"_s, numbered(4));
    w.close();
    w.amount(h, u"IsplaceniNeoporeziviPrimici"_s, u"JOPPDZOBR_NP_P1"_s);
    w.amount(h, u"KamataMO2"_s, u"JOPPDZOBR_NKMIO2_P1"_s);
    w.amount(h, u"UkupniNeoporeziviPrimici"_s, u"JOPPDZOBR_IX_P1"_s);
    w.open(u"NaknadaZaposljavanjeInvalida"_s);
    w.whole(h, u"P1"_s, u"JOPPDZOBR_X_P1"_s);
    w.amount(h, u"P2"_s, u"JOPPDZOBR_X_P2"_s);
    w.close();
    w.open(u"IzvjesceSastavio"_s);
    w.text(u"Ime"_s, compiler.firstName.trimmed());
    w.text(u"Prezime"_s, compiler.lastName.trimmed());
    w.close();
    w.close();
}

void writeRow(DocumentWriter &w, const core::Recordset &r)
{
    struct Item
    {
        const char *element;
        const char *field;
        enum { Text, Amount, Whole, Date } kind;
    };
    static const Item items[] = {
        {"P1", "POZ", Item::Whole},          {"P2", "OPCPRE", Item::Text},
        {"P3", "OPCRAD", Item::Text},        {"P4", "OIBDJE", Item::Text},
        {"P5", "NAZDJE", Item::Text},        {"P61", "OZNSPO", Item::Text},
        {"P62", "OZNPOD", Item::Text},       {"P71", "OZNP71", Item::Text},
        {"P72", "OZNP72", Item::Text},       {"P8", "OZNP8", Item::Text},
        {"P9", "OZNP9", Item::Text},         {"P10", "SATIRADA", Item::Whole},
        {"P100", "NOSATIRADA", Item::Whole}, {"P101", "RAZRADOD", Item::Date},
        {"P102", "RAZRADDO", Item::Date},    {"P11", "PRIMITAK", Item::Amount},
        {"P12", "OSNOBRDOP", Item::Amount},  {"P121", "DOPP121", Item::Amount},
        {"P122", "DOPP122", Item::Amount},   {"P123", "DOPP123", Item::Amount},
        {"P124", "DOPP124", Item::Amount},   {"P125", "DOPP125", Item::Amount},
        {"P126", "DOPP126", Item::Amount},   {"P127", "DOPP127", Item::Amount},
        {"P128", "DOPP128", Item::Amount},   {"P129", "DOPP129", Item::Amount},
        {"P131", "IZDATAK", Item::Amount},   {"P132", "IZDATAKUDMIO", Item::Amount},
        {"P133", "DOHODAK", Item::Amount},   {"P134", "ODBITAK", Item::Amount},
        {"P135", "POROSN", Item::Amount},    {"P141", "POREZ", Item::Amount},
        {"P142", "PRIREZ", Item::Amount},    {"P151", "OZNNPR", Item::Text},
        {"P152", "IZNNPR", Item::Amount},    {"P161", "OZNNIO", Item::Text},
        {"P162", "IZNISP", Item::Amount},    {"P17", "PLACA", Item::Amount},
    };
    w.open(u"P"_s);
    for (const Item &item : items) {
        const QString element = QString::fromLatin1(item.element);
        const QString field = u"JOPPDPOBR_"_s + QString::fromLatin1(item.field);
        switch (item.kind) {
        case Item::Text:
            w.field(r, element, field);
            break;
        case Item::Amount:
            w.amount(r, element, field);
            break;
        case Item::Whole:
            w.whole(r, element, field);
            break;
        case Item::Date:
            w.date(r, element, field);
            break;
        }
    }
    w.close();
}

} // namespace

QString xmlAmount(core::Money amount)
{
    const std::optional<core::Money> rounded = amount.rounded(2, core::Rounding::HalfAwayFromZero);
    return (rounded ? *rounded : amount).toPlain(2);
}

QString xmlWholeNumber(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<core::Money>())
        return QString::number(std::llround(value.value<core::Money>().toDouble()));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return {};
    return QString::number(std::llround(number));
}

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
    return QDir(companyPath).filePath(u"TMP"_s) + u'/';
}

core::Validation validateXmlHeaderInputs(const XmlHeaderInputs &in)
{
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

QByteArray composeJoppdXml(const core::Recordset &header, const core::Recordset &rows,
                           const XmlCompiler &compiler, const QString &documentId,
                           const QDateTime &now)
{
    QByteArray out;
    DocumentWriter w(&out);
    w.open(u"ObrazacJOPPD"_s);
    w.xml().writeDefaultNamespace(JoppdNamespace);
    w.xml().writeAttribute(u"verzijaSheme"_s, u"1.1"_s);
    writeMetadata(w, compiler, documentId, now);
    writePageA(w, header, compiler);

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

core::Result<bool> writeJoppdXml(core::SyLibClsDataBase &db, int year, const QString &ident,
                                 const XmlCompiler &compiler, const QString &path,
                                 const QString &documentId, const QDateTime &now)
{
    const QString key = core::boundKey(ident.trimmed(), IdentWidth);
    core::Recordset header;
    if (!header.open(db, u"SELECT * FROM "_s + formsTable(year) + u" WHERE JOPPDZOBR_IDENT = ?"_s,
                     {key}))
        return core::recordsetFailure(header.lastError(), XmlWriteFailed);
    if (header.recordCount() == 0)
        return false;
    core::Recordset rows;
    if (!rows.open(db,
                   u"SELECT * FROM "_s + rowsTable(year) +
                       u" WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_IDENT,JOPPDPOBR_POZ"_s,
                   {key}))
        return core::recordsetFailure(rows.lastError(), XmlWriteFailed);
    const int kind = header.text(u"JOPPDZOBR_VRSIZV"_s).trimmed().toInt();
    if (rows.recordCount() == 0 && kind != 4 && kind != 8)
        return false;
    header.moveFirst();
    const QByteArray document = composeJoppdXml(header, rows, compiler, documentId, now);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
        !file.commit())
        return core::Failure{XmlWriteFailed, path + u": "_s + file.errorString(), 0, 48};
    return true;
}

} // namespace zorvu::joppd
