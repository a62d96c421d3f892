/*
 * Checks how a JOPPD form stored in the database becomes an XML document: first the value formats,
 * the bundled schema and the header checks on their own, then whole documents. For the latter, a
 * fixture seeds one form with two rows, write() sends it through writeJoppdXml() to one path in a
 * temporary directory, and the tests read that file back as raw bytes, as a tree of nodes or
 * through the schema validator. The readers see what the latest successful write left at that
 * path, so a write has to come first. Tests change the seeded rows with SQL before writing, and
 * compare either the resulting elements or the list of problems returned when the schema refuses
 * the document.
 */
#include "joppdfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/joppdxml.h>

#include <common/engine/webutil.h>
#include <common/engine/xmlvalidation.h>

#include <core/engine/appinfo.h>
#include <core/engine/recordset.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <filesystem>
#include <memory>
#include <vector>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;

namespace {

// An element of a parsed document with its namespace, attributes, text and children.
struct Node
{
    // Local name without prefix; empty marks a node that stands for no element, which is what
    // isNull() tests.
    QString name;
    QString ns;
    QXmlStreamAttributes attributes;
    QString text;
    // Each node owns its children through pointers, so the raw pointers held by parse() and all()
    // stay good when this vector grows.
    std::vector<std::unique_ptr<Node>> children;

    // Looks at direct children and returns the first match. A missing name gives a shared empty
    // node instead of a null pointer, so chained calls such as child(a).child(b).text work and end
    // in an empty string. An absent element and an empty one therefore have the same text;
    // isNull() tells them apart.
    const Node &child(const QString &n) const
    {
        static const Node none;
        for (const auto &c : children)
            if (c->name == n)
                return *c;
        return none;
    }
    bool isNull() const { return name.isEmpty(); }
    // Every element of that name below, in document order.
    void all(const QString &n, std::vector<const Node *> &out) const
    {
        for (const auto &c : children) {
            if (c->name == n)
                out.push_back(c.get());
            // The node was added before going into its children, which gives document order. The
            // search also goes on below a match, so nested elements of the same name are found
            // too.
            c->all(n, out);
        }
    }
    // The pointers lead into this tree, so the owner of the document must outlive the returned
    // list.
    std::vector<const Node *> all(const QString &n) const
    {
        std::vector<const Node *> out;
        all(n, out);
        return out;
    }
    QString first(const QString &n) const
    {
        const auto found = all(n);
        return found.empty() ? QString() : found.front()->text;
    }
};

// Builds the tree from the stream with a stack of open elements. Returns null when the file can't
// be opened, isn't well-formed or holds no element.
std::unique_ptr<Node> parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QXmlStreamReader xml(&file);
    // A nameless holder above the document element. It keeps the stack from being empty, so the
    // document element is attached like any other child.
    auto root = std::make_unique<Node>();
    std::vector<Node *> stack{root.get()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            auto node = std::make_unique<Node>();
            node->name = xml.name().toString();
            node->ns = xml.namespaceUri().toString();
            node->attributes = xml.attributes();
            // Taken before the move, because the unique pointer is empty afterwards while the
            // stack still needs the node.
            Node *raw = node.get();
            stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (xml.isCharacters()) {
            // Appended, not assigned, since the text of one element can arrive in several runs,
            // for example on either side of a comment.
            stack.back()->text += xml.text();
        } else if (xml.isEndElement()) {
            Node *done = stack.back();
            // An element with children keeps no text, which drops the line breaks and indentation
            // between the child tags.
            if (!done->children.empty())
                done->text.clear();
            stack.pop_back();
        }
    }
    // The loop also ends on a parse error, so a half-built tree has to be rejected here.
    if (xml.hasError() || root->children.empty())
        return nullptr;
    return std::move(root->children.front());
}

QString schemaCopy()
{
    return test::testsSourcePath(QStringLiteral("joppd/data/xsd/ObrazacJOPPD-v1-1.xsd"));
}

TEST(JoppdXmlFormats, amounts_keep_two_decimals_whatever_the_locale)
{
    // Holds the default locale from before the change, so that it can be put back for the tests
    // that follow in the same process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Croatian, QLocale::Croatia));
    struct Case
    {
        const char *value;
        const char *text;
    };
    // Croatian formatting would turn 1234.5 into 1.234,50; the expected text has a point and no
    // grouping. The ties fix the rounding as half away from zero: 0.125 gives 0.13 and -0.005
    // gives -0.01, where rounding half to even would give 0.12 and zero.
    const Case cases[] = {{"1234.5", "1234.50"},        {"0", "0.00"},     {"-3.456", "-3.46"},
                          {"1234567.89", "1234567.89"}, {"0.125", "0.13"}, {"-0.005", "-0.01"}};
    for (const Case &c : cases)
        EXPECT_EQ(xmlAmount(*core::Money::parse(QString::fromLatin1(c.value))),
                  QString::fromLatin1(c.text))
            << c.value;
    QLocale::setDefault(previous);
    // Fractions are rounded, not cut off: 7.6 becomes 8. A null variant gives an empty string, not
    // 0.
    EXPECT_EQ(xmlWholeNumber(QVariant(2.0f)), u"2"_s);
    EXPECT_EQ(xmlWholeNumber(QVariant(7.6)), u"8"_s);
    EXPECT_EQ(xmlWholeNumber(QVariant()), QString());
    EXPECT_EQ(xmlWholeNumber(QVariant::fromValue(core::Money::fromUnits(2))), u"2"_s);
    // The 32 hex digits are lowercased and split 8-4-4-4-12.
    EXPECT_EQ(documentIdentifier(u"0F8FAD5BD9CB469FA16570867728950E"_s),
              u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
    // A fresh GUID differs on each run, so its shape is checked instead of its value.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"_s)
                    .match(documentIdentifier(common::sy_util::CreateGuid()))
                    .hasMatch());
    // Both parts are trimmed, so padding from the database doesn't reach the file name.
    EXPECT_EQ(joppdXmlFileName(u" 69435151530 "_s, u"240591    "_s),
              u"JOPPD_69435151530_240591.XML"_s);
    // The company folder keeps its case.
    EXPECT_EQ(joppdXmlFolder(u"/data/Firme/Ana"_s), u"/data/Firme/Ana/TMP/"_s);
}

TEST(JoppdXmlFormats, the_shipped_schema_is_the_one_the_tests_validate_against)
{
    const QDir shipped(QDir(core::resourcesFolder()).filePath(u"SYSTEM/XSD/JOPPD"_s));
    const QDir copy(test::testsSourcePath(QStringLiteral("joppd/data/xsd")));
    // Sorted by name, because the two lists are compared element by element.
    const QStringList files = copy.entryList({u"*.xsd"_s}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, shipped.entryList({u"*.xsd"_s}, QDir::Files, QDir::Name));
    for (const QString &name : files) {
        QFile a(shipped.filePath(name));
        QFile b(copy.filePath(name));
        // Stops at the first file that can't be opened, since reading it would give empty bytes
        // and a misleading comparison.
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
            << name.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

TEST(JoppdXmlFormats, header_inputs_are_checked_in_order_and_the_office_name_may_stay_empty)
{
    // The eleventh value is the one left empty, and the inputs still pass.
    XmlHeaderInputs in{u"Firma"_s,  u"69435151530"_s, u"6201"_s, u"Zagreb"_s,
                       u"Ilica"_s,  u"1"_s,           u"Ana"_s,  u"Horvat"_s,
                       u"01 234"_s, u"a@b.hr"_s,      QString(), u"3433"_s};
    EXPECT_EQ(validateXmlHeaderInputs(in), std::nullopt);
    // Blanks count as not filled in. From here on each cleared field stays cleared, and the next
    // one is reported in its place, which shows that the check stops at the first gap in its own
    // order.
    in.ispSipu = u"  "_s;
    EXPECT_EQ(validateXmlHeaderInputs(in)->message, u"Šifra ispostave mora biti popunjena!"_s);
    in.obvKbr.clear();
    EXPECT_EQ(validateXmlHeaderInputs(in)->field, u"tdbt_work_obv_kbr"_s);
    in.obvNaz.clear();
    EXPECT_EQ(validateXmlHeaderInputs(in)->message, u"Naziv obveznika mora biti popunjen!"_s);
}

// Seeds a form that the schema accepts, so that each test has to change just the columns it is
// about.
class JoppdXmlTest : public test::JoppdTest
{
protected:
    void SetUp() override
    {
        test::JoppdTest::SetUp();
        // Returning from the base SetUp() doesn't end this one, so a skipped or failed base set-up
        // must be caught before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // A complete submitter on a form of kind 1 with two rows, added out of order.
        addForm(u"240591"_s, QDate(2024, 2, 28), u"1"_s);
        // The values are picked for the assertions below: a name with markup characters, a padded
        // count, a NULL count, a 2 and a 1.5 in neighbouring boxes, and a payer flag of 0. There
        // is no WHERE, so it must follow addForm() to have a row to change.
        run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_OIB = '69435151530', "
            "JOPPDZOBR_PODIZV_NAZ = 'A&B <x> d.o.o.', JOPPDZOBR_PODIZV_MJE = 'Zagreb', "
            "JOPPDZOBR_PODIZV_ULC = 'Ilica', JOPPDZOBR_PODIZV_KBR = '1', "
            "JOPPDZOBR_PODIZV_MAIL = 'ured@firma.hr', JOPPDZOBR_PODIZV_OZNPOD = '1', "
            "JOPPDZOBR_BROSOBA = ' 7 ', JOPPDZOBR_BRREDAKA = NULL, JOPPDZOBR_NP_P1 = 210, "
            "JOPPDZOBR_X_P1 = 2, JOPPDZOBR_X_P2 = 1.5, JOPPDZOBR_OBVPLA = 0"_s);
        addRow(u"240591"_s, 2, u"12345678903"_s);
        addRow(u"240591"_s, 1, u"69435151530"_s);
        // Must come after both addRow() calls, as it fills the same columns in all the rows
        // present.
        run(u"UPDATE JOPPDPOBR2024 SET JOPPDPOBR_OPCPRE = '01333', JOPPDPOBR_OPCRAD = '01333', "
            "JOPPDPOBR_NAZDJE = 'Ivo Horvat', JOPPDPOBR_OZNPOD = '0000', JOPPDPOBR_OZNP71 = '0', "
            "JOPPDPOBR_OZNP72 = '0', JOPPDPOBR_OZNP8 = '0', JOPPDPOBR_OZNP9 = '0', "
            "JOPPDPOBR_NOSATIRADA = 0, JOPPDPOBR_RAZRADDO = ?"_s,
            {QDate(2024, 3, 31)});
    }

    // The same path whatever form write() is given, so a later write in a test replaces the
    // earlier file.
    QString path() const { return m_dir.filePath(u"JOPPD_69435151530_240591.XML"_s); }

    // Each call draws a new identifier but uses a fixed time, so the date can be compared exactly.
    // The padded first name shows where trimming happens, and an empty submitter leaves the form's
    // own data in place. A document the schema refuses still comes back as a successful result,
    // with written set to false and the reasons in problems.
    core::Result<XmlWriteOutcome> write(const QString &ident = u"240591"_s,
                                        const XmlCompiler &compiler = {u" Ana "_s, u"Horvat"_s},
                                        const XmlSubmitter &submitter = {})
    {
        return writeJoppdXml(db(), Year, ident, compiler, submitter, path(),
                             documentIdentifier(common::sy_util::CreateGuid()),
                             QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)), schemaCopy());
    }
    // Expects a result without failure or problems, whichever way written turns out. Tests that
    // expect problems must therefore call write() directly.
    bool written(const QString &ident = u"240591"_s)
    {
        const auto outcome = write(ident);
        EXPECT_TRUE(outcome) << outcome.failure().detail.toStdString();
        EXPECT_EQ(outcome ? outcome.value().problems : QStringList(), QStringList());
        return outcome && outcome.value().written;
    }
    QByteArray bytes()
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Not null even when parsing fails: the failure is recorded and an empty node returned, so
    // later lookups fail as expectations instead of crashing.
    std::unique_ptr<Node> document()
    {
        auto doc = parse(path());
        EXPECT_TRUE(doc);
        return doc ? std::move(doc) : std::make_unique<Node>();
    }

    bool valid() { return common::sy_util::ValidateXmlFile(path(), schemaCopy()); }
    // With no prompts the index is -1, for which value() gives a default where at() would assert.
    QString lastPrompt()
    {
        return services().messages().prompts().value(services().messages().prompts().size() - 1);
    }

    QTemporaryDir m_dir;
};

TEST_P(JoppdXmlTest, writes_a_valid_document_in_order_of_positions)
{
    ASSERT_TRUE(written());
    EXPECT_TRUE(valid()) << lastPrompt().toStdString();
    // The declaration first, owner-only, and not one element written empty.
    const QByteArray raw = bytes();
    EXPECT_TRUE(raw.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        << raw.left(60).data();
    // The first alternative finds a tag pair with nothing but white space between, such as
    // <P6></P6>; the second finds the self-closing form <P6/>.
    EXPECT_FALSE(QRegularExpression(u"<(\\w+)[^>]*>\\s*</\\1>|<\\w+[^>]*/>"_s)
                     .match(QString::fromUtf8(raw))
                     .hasMatch());
    EXPECT_EQ(std::filesystem::status(QFile::encodeName(path()).toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(lastPrompt().contains(u"XML datoteka je ispravna!"_s));

    // Must stay in scope for the rest of the test, as root, meta, pageA and the recipients all
    // point into it.
    const auto doc = document();
    const Node &root = *doc;
    EXPECT_EQ(root.ns, JoppdNamespace);
    EXPECT_EQ(root.attributes.value(u"verzijaSheme"_s), u"1.1"_s);
    const Node &meta = root.child(u"Metapodaci"_s);
    EXPECT_EQ(meta.ns, MetadataNamespace);
    // The author joins both names with a space and no trimming: " Ana " and "Horvat" give two
    // spaces in the middle. The compiler's first name on page A is trimmed to "Ana".
    EXPECT_EQ(meta.child(u"Autor"_s).text, u" Ana  Horvat"_s);
    EXPECT_EQ(meta.child(u"Datum"_s).text, u"2024-03-01T09:05:07"_s);
    EXPECT_EQ(meta.child(u"Uskladjenost"_s).attributes.value(u"dc"_s),
              u"http://purl.org/dc/terms/conformsTo"_s);
    EXPECT_EQ(meta.child(u"Adresant"_s).ns, MetadataNamespace);
    const Node &pageA = root.child(u"StranaA"_s);
    EXPECT_EQ(pageA.ns, JoppdNamespace);
    EXPECT_EQ(pageA.child(u"DatumIzvjesca"_s).text, u"2024-02-28"_s);
    EXPECT_EQ(pageA.child(u"PodnositeljIzvjesca"_s).child(u"Naziv"_s).text, u"A&B <x> d.o.o."_s);
    EXPECT_TRUE(pageA.child(u"ObveznikPlacanja"_s).isNull());
    EXPECT_EQ(pageA.child(u"BrojOsoba"_s).text, u"7"_s);
    // The column is NULL, yet the element is written as 0 and not counted from the two rows.
    EXPECT_EQ(pageA.child(u"BrojRedaka"_s).text, u"0"_s);
    EXPECT_EQ(pageA.child(u"IsplaceniNeoporeziviPrimici"_s).text, u"210.00"_s);
    const Node &invalids = pageA.child(u"NaknadaZaposljavanjeInvalida"_s);
    // Neighbouring boxes use different formats: P1 is a whole number, P2 an amount with two
    // decimals.
    EXPECT_EQ(invalids.child(u"P1"_s).text, u"2"_s);
    EXPECT_EQ(invalids.child(u"P2"_s).text, u"1.50"_s);
    EXPECT_EQ(pageA.child(u"IzvjesceSastavio"_s).child(u"Ime"_s).text, u"Ana"_s);

    const auto recipients = root.child(u"StranaB"_s).child(u"Primatelji"_s).all(u"P"_s);
    ASSERT_EQ(recipients.size(), 2u);
    EXPECT_EQ(recipients[0]->child(u"P1"_s).text, u"1"_s);
    // This row was added second but has position 1, so the order comes from the position and not
    // from insertion.
    EXPECT_EQ(recipients[0]->child(u"P4"_s).text, u"69435151530"_s);
    EXPECT_EQ(recipients[1]->child(u"P4"_s).text, u"12345678903"_s);
    EXPECT_EQ(recipients[0]->child(u"P10"_s).text, u"8"_s);
    EXPECT_EQ(recipients[0]->child(u"P101"_s).text, u"2024-03-01"_s);
    EXPECT_EQ(recipients[0]->child(u"P152"_s).text, u"100.00"_s);

    EXPECT_TRUE(raw.contains("A&amp;B &lt;x&gt; d.o.o."));
    // Optional boxes without a value are left out, down to their blocks.
    EXPECT_TRUE(pageA.child(u"KamataMO2"_s).isNull());
    EXPECT_TRUE(pageA.child(u"Doprinosi"_s).isNull());
    // Not each box without a positive amount disappears: P6 is left out, while P1 in the same
    // block is written as 0.00.
    EXPECT_TRUE(pageA.child(u"PredujamPoreza"_s).child(u"P6"_s).isNull());
    EXPECT_EQ(pageA.child(u"PredujamPoreza"_s).child(u"P11"_s).text, u"12.50"_s);
    EXPECT_EQ(pageA.child(u"PredujamPoreza"_s).child(u"P1"_s).text, u"0.00"_s);

    const QString firstId = meta.child(u"Identifikator"_s).text;
    ASSERT_TRUE(written());
    // The second write replaced the file, so the identifier must be new for each document written,
    // even for an unchanged form.
    EXPECT_NE(document()->child(u"Metapodaci"_s).child(u"Identifikator"_s).text, firstId);
}

TEST_P(JoppdXmlTest, a_payer_and_a_submitter_named_by_person_validate)
{
    // An empty company name makes the submitter appear by first name and surname, and the flag of
    // 1 brings in the payer block.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_NAZ = '', JOPPDZOBR_PODIZV_IMEOBV = 'Ivan', "
        "JOPPDZOBR_PODIZV_PREOBV = 'Obrtnik', JOPPDZOBR_OBVPLA = 1, "
        "JOPPDZOBR_OBVPLA_NAZ = 'Platitelj d.o.o.', JOPPDZOBR_OBVPLA_OIB = '12345678903', "
        "JOPPDZOBR_OBVPLA_MJE = 'Split', JOPPDZOBR_OBVPLA_ULC = 'Riva', "
        "JOPPDZOBR_OBVPLA_KBR = '2', JOPPDZOBR_OBVPLA_MAIL = 'p@p.hr', JOPPDZOBR_BROSOBA = ''"_s);
    ASSERT_TRUE(written());
    EXPECT_TRUE(valid()) << lastPrompt().toStdString();
    const auto doc = document();
    const Node &pageA = doc->child(u"StranaA"_s);
    const Node &submitter = pageA.child(u"PodnositeljIzvjesca"_s);
    EXPECT_TRUE(submitter.child(u"Naziv"_s).isNull());
    EXPECT_EQ(submitter.child(u"Prezime"_s).text, u"Obrtnik"_s);
    EXPECT_EQ(pageA.child(u"BrojOsoba"_s).text, u"0"_s);
    const Node &payer = pageA.child(u"ObveznikPlacanja"_s);
    EXPECT_EQ(payer.child(u"Naziv"_s).text, u"Platitelj d.o.o."_s);
    EXPECT_TRUE(payer.child(u"Oznaka"_s).isNull());
}

TEST_P(JoppdXmlTest, only_special_reports_go_out_without_rows)
{
    run(u"DELETE FROM JOPPDPOBR2024"_s);
    // A form of kind 1 without rows gives no failure and no problems, just written as false; an
    // unknown form ends the same way.
    EXPECT_FALSE(written());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(written(u"249991"_s)); // no such form

    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_VRSIZV = '4'"_s);
    ASSERT_TRUE(written());
    EXPECT_TRUE(valid()) << lastPrompt().toStdString();
    const auto doc = document();
    const Node &recipients = doc->child(u"StranaB"_s).child(u"Primatelji"_s);
    // Needed before the next check, since the empty node that child() returns for a missing
    // element has no children either.
    ASSERT_FALSE(recipients.isNull());
    EXPECT_TRUE(recipients.children.empty());
}

TEST_P(JoppdXmlTest, a_document_the_schema_refuses_is_not_written_and_names_its_fields)
{
    // Gaps the issue saw in a file made from a paid order: the submitter's street and e-mail,
    // and the work municipality of a recipient.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_ULC = '', JOPPDZOBR_PODIZV_MAIL = NULL"_s);
    // Row 2 alone is damaged, so the messages must name that row. An empty value is reported as
    // not entered, a wrong one is quoted.
    run(u"UPDATE JOPPDPOBR2024 SET JOPPDPOBR_OPCRAD = '', JOPPDPOBR_OIBDJE = '1234' "
        "WHERE JOPPDPOBR_POZ = 2"_s);
    const auto refused = write();
    ASSERT_TRUE(refused) << refused.failure().detail.toStdString();
    EXPECT_FALSE(refused.value().written);
    EXPECT_FALSE(QFile::exists(path()));
    const QStringList problems = refused.value().problems;
    // Beginnings of the messages, up to the bracket that opens the schema's own text. They come in
    // this order, and the missing e-mail is listed under the compiler's part of the header, not
    // the submitter's.
    const QStringList expected{
        u"Podaci za zaglavlje – Porezni obveznik – Ulica: podatak nije upisan ["_s,
        u"Podaci za zaglavlje – Obračun sastavio – E-mail: podatak nije upisan ["_s,
        u"Stranica B, redak 2 (Ivo Horvat) – 3. Šifra općine/grada rada: podatak nije upisan ["_s,
        u"Stranica B, redak 2 (Ivo Horvat) – 4. OIB stjecatelja/osiguranika: vrijednost »1234« "
        "nije ispravna ["_s,
    };
    // Stops on a different count, because the loop indexes problems by the size of expected.
    ASSERT_EQ(problems.size(), expected.size()) << problems.join(u'\n').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(problems.at(i).startsWith(expected.at(i))) << problems.at(i).toStdString();
        // The schema's own words follow only as detail.
        EXPECT_TRUE(problems.at(i).endsWith(u"]"_s)) << problems.at(i).toStdString();
    }

    // What the header tab gives goes in over the form's gaps, and the document is written.
    ASSERT_TRUE(
        write(u"240591"_s, {u"Ana"_s, u"Horvat"_s},
              {QString(), QString(), QString(), u" Vukovarska "_s, u"5a"_s, u"ana@firma.hr"_s})
            .value()
            .problems.size() == 2);
    // Without a WHERE both rows get the same OIB, and the document is still accepted.
    run(u"UPDATE JOPPDPOBR2024 SET JOPPDPOBR_OPCRAD = '01333', JOPPDPOBR_OIBDJE = "
        "'12345678903'"_s);
    const auto mended =
        write(u"240591"_s, {u"Ana"_s, u"Horvat"_s},
              {QString(), QString(), QString(), u" Vukovarska "_s, u"5a"_s, u"ana@firma.hr"_s});
    ASSERT_TRUE(mended && mended.value().written)
        << (mended ? mended.value().problems.join(u'\n').toStdString() : std::string());
    const auto doc = document();
    const Node &submitter = doc->child(u"StranaA"_s).child(u"PodnositeljIzvjesca"_s);
    EXPECT_EQ(submitter.child(u"Adresa"_s).child(u"Ulica"_s).text, u"Vukovarska"_s);
    EXPECT_EQ(submitter.child(u"Adresa"_s).child(u"Broj"_s).text, u"5a"_s);
    // The town was passed as an empty string, so the form's value stays; street, number and e-mail
    // are replaced.
    EXPECT_EQ(submitter.child(u"Adresa"_s).child(u"Mjesto"_s).text, u"Zagreb"_s);
    EXPECT_EQ(submitter.child(u"Email"_s).text, u"ana@firma.hr"_s);
}

TEST_P(JoppdXmlTest, page_a_boxes_and_payer_fields_are_named_as_their_editors_name_them)
{
    // Three faults at once: two negative amounts and a payer name of one character where two are
    // required.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PORPRI_P2 = -1, JOPPDZOBR_MIO1_P3 = -2, "
        "JOPPDZOBR_OBVPLA = 1, JOPPDZOBR_OBVPLA_NAZ = 'P', JOPPDZOBR_OBVPLA_OIB = '12345678903', "
        "JOPPDZOBR_OBVPLA_MJE = 'Split', JOPPDZOBR_OBVPLA_ULC = 'Riva', "
        "JOPPDZOBR_OBVPLA_KBR = '2', JOPPDZOBR_OBVPLA_MAIL = 'p@p.hr'"_s);
    const auto refused = write();
    ASSERT_TRUE(refused);
    const QStringList problems = refused.value().problems;
    ASSERT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.at(0).startsWith(
        u"Zaglavlje obrasca – Podaci o obvezniku plaćanja – Naziv tvrtke: »P« je prekratko "
        "(najmanje 2 znaka)"_s))
        << problems.at(0).toStdString();
    // The value is quoted as written to the document, -1.00, not as the -1 set above. The double
    // spaces belong to the label and must match exactly.
    EXPECT_TRUE(problems.at(1).startsWith(
        u"Stranica A – V.2. Uk.izn.poreza i prireza  - dohodak od  kapitala: vrijednost »-1.00« "
        "je izvan dopuštenog raspona"_s))
        << problems.at(1).toStdString();
    // Stops after the label, so the wording of the fault itself is left open here.
    EXPECT_TRUE(problems.at(2).startsWith(
        u"Stranica A – VI.1.3. Uk.izn.dop. MIO I STUP - poduzetnička plaća"_s))
        << problems.at(2).toStdString();
}

// The JoppdXmlTest cases are TEST_P, which GoogleTest runs only for an instantiated suite; the
// JoppdXmlFormats cases are plain TEST and don't depend on this line.
ZORVU_ENGINE_TESTS(JoppdXmlTest);

} // namespace
