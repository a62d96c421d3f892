/*
 * Checks how an XML document is validated against an XSD schema and how the outcome is put to the
 * user, with a JOPPD report as the main sample. ValidateXmlFile takes a path, returns a verdict
 * and shows a message; validateXml takes bytes and returns the problems as data, which
 * describeXmlProblem turns into a sentence. Faulty reports are derived from one valid report built
 * in memory. Tests that go through files write them to the program folder of a TestServices and
 * read the shown messages back from the same object, where they pile up in call order, so indexes
 * into that list follow the order of the validations.
 */
#include "loopbackserver.h"

#include <common/engine/xmlvalidation.h>
#include <core/engine/appinfo.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// The closing verdict of the failure prompts. Some tests expect it at the very end, others only
// somewhere in the text, because the prompt for a schema that does not load adds one more line
// break after it.
const QString Failed = u"VALIDACIJA DATOTEKE NIJE USPJELA!"_s;

QString joppdSchema()
{
    return core::joinPath(core::resourcesFolder(), u"SYSTEM\\XSD\\JOPPD\\ObrazacJOPPD-v1-1.xsd"_s);
}

// A complete JOPPD report without recipients; `third` is inserted as its third line.
QByteArray joppdDocument(const QByteArray &third = QByteArray())
{
    QByteArray doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<ObrazacJOPPD verzijaSheme="1.1" xmlns="http://e-porezna.porezna-uprava.hr/sheme/zahtjevi/ObrazacJOPPD/v1-1">
  <Metapodaci xmlns="http://e-porezna.porezna-uprava.hr/sheme/Metapodaci/v2-0">
    <Naslov dc="http://purl.org/dc/elements/1.1/title">Izvješće o primicima</Naslov>
    <Autor dc="http://purl.org/dc/elements/1.1/creator">Ana Horvat</Autor>
    <Datum dc="http://purl.org/dc/elements/1.1/date">2026-01-15T10:00:00</Datum>
    <Format dc="http://purl.org/dc/elements/1.1/format">text/xml</Format>
    <Jezik dc="http://purl.org/dc/elements/1.1/language">hr-HR</Jezik>
    <Identifikator dc="http://purl.org/dc/elements/1.1/identifier">0f8fad5b-d9cb-469f-a165-70867728950e</Identifikator>
    <Uskladjenost dc="http://purl.org/dc/terms/conformsTo">ObrazacJOPPD-v1-1</Uskladjenost>
    <Tip dc="http://purl.org/dc/elements/1.1/type">Elektronički obrazac</Tip>
    <Adresant>Ministarstvo Financija, Porezna uprava, Zagreb</Adresant>
  </Metapodaci>
  <StranaA>
    <DatumIzvjesca>2026-01-15</DatumIzvjesca>
    <OznakaIzvjesca>26015</OznakaIzvjesca>
    <VrstaIzvjesca>1</VrstaIzvjesca>
    <PodnositeljIzvjesca>
      <Naziv>Primjer d.o.o.</Naziv>
      <Adresa><Mjesto>Zagreb</Mjesto><Ulica>Ilica</Ulica><Broj>1</Broj></Adresa>
      <Email>ured@primjer.hr</Email>
      <OIB>12345678903</OIB>
      <Oznaka>2</Oznaka>
    </PodnositeljIzvjesca>
    <IzvjesceSastavio><Ime>Ana</Ime><Prezime>Horvat</Prezime></IzvjesceSastavio>
  </StranaA>
  <StranaB><Primatelji/></StranaB>
</ObrazacJOPPD>
)";
    if (!third.isEmpty()) {
        QList<QByteArray> lines = doc.split('\n');
        // Index 2 is the third line: 0 is the XML declaration and 1 the root's start tag. The
        // insert thus becomes the first child of the root, ahead of Metapodaci, and inherits the
        // root's default namespace.
        lines.insert(2, third);
        doc = lines.join('\n');
    }
    return doc;
}

// Creates or overwrites a file in the services' program folder and returns its path. The QFile
// closes when the function returns, so the bytes are on disk before a validator opens the path. A
// name with a subfolder needs that folder to exist already. The open is checked with EXPECT
// because gtest's ASSERT cannot be used in a function that returns a value.
QString writeFile(const test::TestServices &services, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(services.programFolder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(XmlValidation, a_valid_report_passes_with_the_success_text)
{
    test::TestServices services;
    const QString xml = writeFile(services, u"joppd.xml"_s, joppdDocument());
    EXPECT_TRUE(common::sy_util::ValidateXmlFile(xml, joppdSchema()));
    ASSERT_EQ(services.messages().shown.size(), 1u);
    const auto &shown = services.messages().shown[0];
    EXPECT_EQ(
        shown.prompt,
        u"\r\nXML datoteka je validirana prema važećoj XSD šemi.\r\nXML datoteka je ispravna!\r\n"_s);
    // 64 goes with the success message; the failure messages in the tests below carry 48.
    EXPECT_EQ(shown.buttons, 64);

    // The schema set also loads from a folder whose name needs escaping in a URI.
    const QDir source = QFileInfo(joppdSchema()).dir();
    // The name holds a space, a letter outside ASCII and a percent sign, three different cases for
    // escaping: as a URI it reads XSD%20%C5%A1eme%20100%25. A percent sign left as it is would be
    // taken for the start of an escape.
    const QString copy = QDir(services.programFolder()).filePath(u"XSD šeme 100%"_s);
    ASSERT_TRUE(QDir().mkpath(copy));
    // Copies every .xsd beside the main schema, so that references to neighbouring files resolve
    // inside the new folder too.
    for (const QString &name : source.entryList({u"*.xsd"_s}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), QDir(copy).filePath(name)));
    EXPECT_TRUE(
        common::sy_util::ValidateXmlFile(xml, QDir(copy).filePath(u"ObrazacJOPPD-v1-1.xsd"_s)));
    EXPECT_EQ(services.messages().shown.back().buttons, 64);
}

TEST(XmlValidation, the_first_error_is_shown_with_its_line_and_column)
{
    test::TestServices services;
    const QString xml = writeFile(services, u"joppd.xml"_s, joppdDocument("    <Krivo/>"));
    EXPECT_FALSE(common::sy_util::ValidateXmlFile(xml, joppdSchema()));
    ASSERT_EQ(services.messages().shown.size(), 1u);
    const auto &shown = services.messages().shown[0];
    EXPECT_EQ(shown.buttons, 48);
    EXPECT_TRUE(shown.prompt.startsWith(u"\r\nErrorCode:"_s)) << shown.prompt.toStdString();
    // The brace closes the namespace that the checker writes before the element's name, as in
    // {namespace}Krivo. Matching from the brace on keeps the long namespace out of the expected
    // text.
    EXPECT_TRUE(shown.prompt.contains(u"}Krivo': This element is not expected."_s))
        << shown.prompt.toStdString();
    EXPECT_TRUE(shown.prompt.contains(u"\r\nLinija:3\r\nKolona:5\r\n"_s))
        << shown.prompt.toStdString();
    EXPECT_TRUE(shown.prompt.endsWith(u"\r\n\r\n"_s + Failed + u"\r\n"_s));

    // A document that is not even well formed: the parser's own line and column.
    const QString broken = writeFile(services, u"broken.xml"_s, "<a>\n<b></c>\n</a>\n");
    // The mismatched end tag is on the second line, so the failure comes from parsing, before the
    // schema has any say.
    EXPECT_FALSE(common::sy_util::ValidateXmlFile(broken, joppdSchema()));
    ASSERT_EQ(services.messages().shown.size(), 2u);
    EXPECT_TRUE(services.messages().shown[1].prompt.contains(u"\r\nLinija:2\r\n"_s))
        << services.messages().shown[1].prompt.toStdString();
}

TEST(XmlValidation, a_schema_or_file_that_does_not_load_says_so)
{
    test::TestServices services;
    const QString xml = writeFile(services, u"joppd.xml"_s, joppdDocument());
    // The report itself is valid here, so only the absent schema can cause the failure. The second
    // half turns this round: a schema that loads and an absent document.
    const QString missing = QDir(services.programFolder()).filePath(u"nema.xsd"_s);
    EXPECT_FALSE(common::sy_util::ValidateXmlFile(xml, missing));
    ASSERT_EQ(services.messages().shown.size(), 1u);
    EXPECT_EQ(services.messages().shown[0].prompt,
              u"\r\nUčitavanje XSD datoteke "_s + missing +
                  u" nije uspjelo!\r\nVALIDACIJA DATOTEKE NIJE USPJELA!\r\n\r\n"_s);
    EXPECT_EQ(services.messages().shown[0].buttons, 48);

    const QString noXml = QDir(services.programFolder()).filePath(u"nema.xml"_s);
    EXPECT_FALSE(common::sy_util::ValidateXmlFile(noXml, joppdSchema()));
    ASSERT_EQ(services.messages().shown.size(), 2u);
    EXPECT_EQ(services.messages().shown[1].prompt,
              u"\r\nDatoteku "_s + noXml + u" nije moguće pročitati!\r\n"_s + Failed + u"\r\n"_s);
}

TEST(XmlValidation, external_entities_and_references_are_never_fetched)
{
    test::TestServices services;
    // The reply carries a marker text and the local file below another, both beginning with TAJNA.
    // If either were pulled in and quoted, one search of the prompts would find it.
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n<x>TAJNA-S-MREZE</x>");
    ASSERT_GT(server.port(), 0);
    const QString url = u"http://127.0.0.1:"_s + QString::number(server.port());
    const QString secret = writeFile(services, u"secret.txt"_s, "TAJNA-IZ-DATOTEKE");

    // One document tries three ways out: an external DTD over HTTP, an entity naming a local file
    // and an entity naming the server. Both entities are used in the root's content, so a parser
    // that resolved them would have to fetch them.
    const QByteArray entities = R"(<?xml version="1.0"?>
<!DOCTYPE ObrazacJOPPD SYSTEM ")" +
                                url.toUtf8() + R"(/joppd.dtd" [
  <!ENTITY local SYSTEM "file://)" +
                                secret.toUtf8() + R"(">
  <!ENTITY remote SYSTEM ")" + url.toUtf8() +
                                R"(/e">
]>
<ObrazacJOPPD verzijaSheme="1.1" xmlns="http://e-porezna.porezna-uprava.hr/sheme/zahtjevi/ObrazacJOPPD/v1-1">&local;&remote;</ObrazacJOPPD>
)";
    const QString xml = writeFile(services, u"entities.xml"_s, entities);
    EXPECT_FALSE(common::sy_util::ValidateXmlFile(xml, joppdSchema()));

    // A schema that reaches outside its folder or onto the network does not load, although
    // the schema it includes is sound.
    writeFile(
        services, u"outside.xsd"_s,
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="b" type="xs:string"/></xs:schema>)");
    // The schema goes one folder below outside.xsd, so that ../outside.xsd names a file that
    // really exists and the refusal cannot be put down to a missing one.
    QDir(services.programFolder()).mkdir(u"xsd"_s);
    const QString plain = writeFile(services, u"plain.xml"_s, "<a>x</a>");
    for (const QByteArray &location :
         {QByteArray("../outside.xsd"), url.toUtf8() + "/remote.xsd"}) {
        // Each pass overwrites the same schema with another include location. Apart from the
        // include it declares the element a as a string, which plain.xml satisfies, so the include
        // alone decides the result.
        const QString schema = writeFile(services, u"xsd/s.xsd"_s,
                                         R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation=")" + location + R"("/>
  <xs:element name="a" type="xs:string"/>
</xs:schema>
)");
        EXPECT_FALSE(common::sy_util::ValidateXmlFile(plain, schema)) << location.toStdString();
    }

    // Counted after all three validations, so it covers the DTD, the remote entity and the remote
    // include together.
    EXPECT_EQ(server.connections(), 0);
    const QStringList prompts = services.messages().prompts();
    ASSERT_EQ(prompts.size(), 3);
    for (const QString &prompt : prompts) {
        EXPECT_FALSE(prompt.contains(u"TAJNA"_s)) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(Failed));
    }
    // Prompts 1 and 2 belong to the two schemas. The loading text shows that the schema was turned
    // down, not that plain.xml failed against it.
    EXPECT_TRUE(prompts[1].contains(u"Učitavanje XSD datoteke"_s));
    EXPECT_TRUE(prompts[2].contains(u"Učitavanje XSD datoteke"_s));
}

TEST(XmlValidation, every_problem_is_found_once_with_its_path_value_and_row)
{
    test::TestServices services;
    using Kind = common::sy_util::XmlProblem::Kind;
    QByteArray doc = joppdDocument();
    doc.replace("<Ulica>Ilica</Ulica>", "<Ulica></Ulica>");
    doc.replace("<OIB>12345678903</OIB>", "<OIB>123</OIB>");
    doc.replace("<Prezime>Horvat</Prezime>", "");
    // The unedited report passes first, so whatever is found later comes from the edits.
    EXPECT_TRUE(common::sy_util::validateXml(joppdDocument(), joppdSchema()).isValid());
    // The added letter makes the path name no existing file. The flag tells this case apart from a
    // document that was checked and found faulty.
    EXPECT_FALSE(common::sy_util::validateXml(doc, joppdSchema() + u"x"_s).schemaLoaded);

    const auto checked = common::sy_util::validateXml(doc, joppdSchema());
    ASSERT_TRUE(checked.schemaLoaded);
    ASSERT_EQ(checked.problems.size(), 3u);
    const auto &street = checked.problems[0];
    EXPECT_EQ(street.kind, Kind::Empty);
    EXPECT_EQ(street.pathText(), u"ObrazacJOPPD/StranaA/PodnositeljIzvjesca/Adresa/Ulica"_s);
    // The record holds the values next to the faulty element: Mjesto is the sibling of Ulica
    // within Adresa. This lets a reader tell which row is meant.
    EXPECT_EQ(street.record.value(u"Mjesto"_s), u"Zagreb"_s);
    EXPECT_EQ(street.line, 20);
    const auto &oib = checked.problems[1];
    EXPECT_EQ(oib.kind, Kind::Invalid);
    EXPECT_EQ(oib.value, u"123"_s);
    const auto &surname = checked.problems[2];
    EXPECT_EQ(surname.kind, Kind::Missing);
    // The path ends in the absent element's own name, although the document has no such node; the
    // record is then filled from the parent's other children, here Ime.
    EXPECT_EQ(surname.pathText(), u"ObrazacJOPPD/StranaA/IzvjesceSastavio/Prezime"_s);
    EXPECT_EQ(surname.record.value(u"Ime"_s), u"Ana"_s);

    // Croatian first, naming the field; the schema's English only as detail.
    const QString plain = common::sy_util::describeXmlProblem(street);
    EXPECT_TRUE(plain.startsWith(u"Element »Ulica«: podatak nije upisan ["_s))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains(u"minLength"_s));
    // A namer replaces the default subject, so »Element »Ulica«« becomes »Polje Ulica« while the
    // rest of the sentence stays the same.
    const auto namer = [](const common::sy_util::XmlProblem &p) {
        return u"Polje "_s + p.elementName();
    };
    EXPECT_TRUE(common::sy_util::describeXmlProblem(oib, namer)
                    .startsWith(u"Polje OIB: vrijednost »123« nije ispravna ["_s));

    // The file check gives the same reasons, each further problem on a line of its own.
    const QString xml = writeFile(services, u"joppd.xml"_s, doc);
    EXPECT_FALSE(common::sy_util::ValidateXmlFile(xml, joppdSchema(), namer));
    // The validateXml calls above show no message, so the first prompt is that of ValidateXmlFile.
    // With no prompt at all, value(0) gives an empty string and the checks fail without an index
    // out of range.
    const QString prompt = services.messages().prompts().value(0);
    // The first problem fills the Reason line and supplies the line number; the other two follow
    // as plain lines before the closing verdict.
    EXPECT_TRUE(prompt.contains(u"\r\nReason:Polje Ulica: podatak nije upisan ["_s))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u"\r\nLinija:20\r\n"_s));
    EXPECT_TRUE(prompt.contains(u"\r\nPolje OIB: vrijednost »123« nije ispravna ["_s));
    EXPECT_TRUE(prompt.contains(u"\r\nPolje Prezime: podatak nedostaje ["_s));
    EXPECT_TRUE(prompt.endsWith(Failed + u"\r\n"_s));
}

// A value is quoted whole up to 60 characters, a longer one cut there with "…" and never
// inside a character beyond the basic plane.
TEST(XmlValidation, a_long_value_is_quoted_in_part)
{
    using Kind = common::sy_util::XmlProblem::Kind;
    const QString a60(60, u'a');
    // One character but two UTF-16 units, so it adds 2 to a QString's size.
    const QString emoji = u"😀"_s;
    // The limit counts UTF-16 units. 60 letters stay whole and 61 are cut to 60. With 59 letters
    // the emoji fills units 60 and 61, so a cut at 60 would split it and the text ends after 59.
    // With 58 letters it fills 59 and 60 and is kept.
    const struct
    {
        Kind kind;
        QString value;
        QString said;
    } cases[] = {
        {Kind::Invalid, a60, u"Element »X«: vrijednost »"_s + a60 + u"« nije ispravna"_s},
        {Kind::Invalid, a60 + u'b', u"Element »X«: vrijednost »"_s + a60 + u"…« nije ispravna"_s},
        {Kind::TooLong, QString(59, u'a') + emoji + u'b',
         u"Element »X«: »"_s + QString(59, u'a') + u"…« je predugo"_s},
        {Kind::TooShort, QString(58, u'a') + emoji + u'b',
         u"Element »X«: »"_s + QString(58, u'a') + emoji + u"…« je prekratko"_s},
        {Kind::OutOfRange, QString(5'000'000, u'9'),
         u"Element »X«: vrijednost »"_s + QString(60, u'9') + u"…« je izvan dopuštenog raspona"_s},
    };
    for (const auto &c : cases) {
        common::sy_util::XmlProblem problem;
        // Only kind, path and value are set. With no reason from the checker, the sentence has
        // neither the bracketed detail nor a length limit, so it can be compared whole.
        problem.kind = c.kind;
        problem.path = {{u"X"_s, 1}};
        problem.value = c.value;
        EXPECT_EQ(common::sy_util::describeXmlProblem(problem), c.said);
    }
}

// The schema checker's own text quotes a value it refuses by pattern or by type whole (up to
// the 64 000 bytes it formats): the detail in brackets cuts it as the message does, and a
// description that leaves the detail out keeps the length limit it reads from it.
TEST(XmlValidation, the_checkers_text_quotes_a_long_value_in_part_too)
{
    test::TestServices services;
    // 20 000 digits are far beyond the 60 quoted, yet within what the checker formats, so its own
    // text still holds the complete value.
    const QString digits = QString(20'000, u'1');
    QByteArray doc = joppdDocument();
    doc.replace("<OIB>12345678903</OIB>", "<OIB>" + digits.toUtf8() + "</OIB>");
    doc.replace("<Naziv>Primjer d.o.o.</Naziv>", "<Naziv>" + QByteArray(20'000, 'N') + "</Naziv>");
    const auto checked = common::sy_util::validateXml(doc, joppdSchema());
    ASSERT_EQ(checked.problems.size(), 2u);
    // Naziv stands before OIB in the report, so its problem comes first.
    const auto &name = checked.problems[0];
    const auto &oib = checked.problems[1];
    // Guards the checks below: if the checker shortened the value itself, they would pass without
    // any cutting having been done here.
    ASSERT_TRUE(oib.reason.contains(digits)) << "the checker no longer quotes the value whole";

    const QString said = common::sy_util::describeXmlProblem(oib);
    // A single uncut copy of the value would already take 20 000 characters, so the bound covers
    // both the sentence and the bracketed detail.
    EXPECT_LT(said.size(), 1000);
    EXPECT_TRUE(said.startsWith(u"Element »OIB«: vrijednost »"_s + QString(60, u'1') +
                                u"…« nije ispravna ["_s))
        << said.left(300).toStdString();
    // Single quotes are the checker's, »« the message's own, so this finds the shortened value
    // inside the detail.
    EXPECT_TRUE(said.contains(u"'"_s + QString(60, u'1') + u"…'"_s)) << said.toStdString();
    EXPECT_TRUE(said.endsWith(u']'));

    using Reason = common::sy_util::XmlProblemReason;
    // The empty braces pass no namer, which keeps the default »Element« subject. The comparison is
    // exact, so nothing of the bracket may remain.
    EXPECT_EQ(common::sy_util::describeXmlProblem(oib, {}, Reason::LeftOut),
              u"Element »OIB«: vrijednost »"_s + QString(60, u'1') + u"…« nije ispravna"_s);
    EXPECT_EQ(common::sy_util::describeXmlProblem(name, {}, Reason::LeftOut),
              u"Element »Naziv«: »"_s + QString(60, u'N') +
                  u"…« je predugo (najviše 128 znakova)"_s);
}

} // namespace
