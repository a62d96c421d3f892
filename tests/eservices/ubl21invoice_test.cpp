/*
 * Tests the UBL 2.1 invoice and credit-note writers by filling a document model, writing or
 * composing its XML, and reading elements back by path. The model takes its lines from an
 * in-memory recordset owned by the fixture, while tax groups, articles and kinds come from rows
 * the fixture puts into the test database. Writing checks the document against receiver rules and
 * a schema and must leave no file on refusal; composing skips that refusal, so it serves models
 * with deliberately odd values. The credit-note fixture builds on the invoice one and adds the
 * sign that turns stored refund amounts. Further tests cover the reader of received invoices, the
 * fiscal request, the settings, the classification list and the shipped schemas.
 */
#include <eservices/engine/ubl21invoice.h>
#include <eservices/engine/ublnamespaces.h>

#include <eservices/engine/fiscalmessagechecks.h>
#include <eservices/engine/receivedeinvoice.h>
#include <eservices/engine/sylibfiskalizacija.h>

#include <common/engine/xmlvalidation.h>
#include <core/engine/appinfo.h>
#include <core/engine/recordset.h>
#include <core/engine/textfiles.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>

#include "ublrules.h"
#include "xmlreadback.h"

#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <iostream>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

using core::Money;
using xmltest::ReadBack;

// This path and the next end in a slash, so an element name is appended directly. Fiscal ends
// without one, because some tests ask for the children of the block itself; paths below it must
// start with a slash.
const QString LegalTotal = u"Invoice/cac:LegalMonetaryTotal/"_s;
const QString Line = u"Invoice/cac:InvoiceLine/"_s;
const QString Fiscal = u"Invoice/ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/"
                       "hrextac:HRFISK20Data"_s;

// Dereferences the parse result without testing it, so the text has to be a valid amount with a
// decimal point. It is meant for literals in the tests.
Money money(const char16_t *text)
{
    return *Money::parse(QString::fromUtf16(text));
}

// One sales-invoice line in the order the tests spell it out, by position and without field names.
// Quantity and amounts are text so that values such as 100.125 reach the recordset as written.
// From price to depositUnit the fields follow the order of MoneyColumns; a field moved here has to
// move there and in addLine too.
struct LineRow
{
    int position;
    const char16_t *kind;
    const char16_t *article;
    const char16_t *name;
    const char16_t *unit;
    const char16_t *group;
    float rate;
    const char16_t *quantity;
    const char16_t *price, *before, *rate1, *discount1, *rate2, *discount2, *net, *tax, *deposit,
        *depositUnit;
};

// Holds the lines, the output folder and the lookup rows the invoice tests share. The helpers that
// use ASSERT return only from themselves on a fatal failure, so a test carries on after one unless
// it checks the result it got.
class Ubl21Invoice : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base set-up may skip or fail, and its return leaves only the base method. Without
        // this test the lines below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char16_t *code : {u"TABLE123", u"TABLE124", u"TABLE140"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(),
                                            schema::TableRunSettings{}));
        // Arguments are code, first rate, second rate, category, category name and exemption
        // reason. Group 28 is the one with a second rate: 25 % VAT plus 3 % consumption tax, so a
        // line of it carries 28 in total. The zero-rate groups bring the reason text that their
        // lines show in the document.
        addGroup(u"25"_s, 25, 0, u"S"_s, u"HR:PDV25"_s, QString());
        addGroup(u"13"_s, 13, 0, u"S"_s, u"HR:PDV13"_s, QString());
        addGroup(u"28"_s, 25, 3, u"S"_s, u"HR:PDV25"_s, QString());
        addGroup(u"E0"_s, 0, 0, u"E"_s, u"HR:E"_s, u"Oslobođeno prema čl. 39."_s);
        addGroup(u"O0"_s, 0, 0, u"O"_s, u"HR:O"_s, u"Neoporezivo prema čl. 2."_s);
        addGroup(u"K0"_s, 0, 0, u"K"_s, u"HR:K"_s, u"Isporuka unutar EU"_s);
        addGroup(u"AE0"_s, 0, 0, u"AE"_s, u"HR:AE"_s, u"Prijenos porezne obveze"_s);
        // A1 is the one article given an EAN. Lines with B2, C3 or X9 find no row here, which is
        // how the tests see the standard item identification left out.
        addArticle(u"A1"_s, u"3856000000015"_s);
        newLines();
    }

    // An empty in-memory set with the columns of the sales-invoice lines the writer reads.
    void newLines()
    {
        // Replaces the set and destroys the one before it. A document that was handed the earlier
        // pointer has to be given the new one through ERacun_racun_ppoz, or through fill, before
        // it is written again.
        m_lines = std::make_unique<core::Recordset>();
        // The order of the columns counts: addLine fills the first ten by index, from PPRO_POZ at
        // 0 through PPRO_KOL at 9. A column inserted among them would shift the values that
        // follow.
        ASSERT_TRUE(m_lines->appendField(u"PPRO_POZ"_s, 3));
        for (const auto &[name, size] : {std::pair{u"PPRO_VP"_s, 1},
                                         {u"PPRO_ISP"_s, 3},
                                         {u"PPRO_ART"_s, 25},
                                         {u"PPRO_NART"_s, 120},
                                         {u"PPRO_KPDART"_s, 20},
                                         {u"PPRO_JART"_s, 4},
                                         {u"PPRO_POR"_s, 3}})
            ASSERT_TRUE(m_lines->appendField(name, 202, size));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_STP"_s, 4));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_KOL"_s, 5));
        // The ten amounts come after the indexed columns and are set by name, all with the type
        // number that oneRow also uses for money.
        for (const QString &name : MoneyColumns)
            ASSERT_TRUE(m_lines->appendField(name, 6));
        ASSERT_TRUE(m_lines->openInMemory());
    }

    void addGroup(const QString &code, float sp1, float sp2, const QString &category,
                  const QString &name, const QString &reason)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1, DPOR_SP2, DPOR_ERACUNTKI1, "
                  "DPOR_ERACUNHRTKN1, DPOR_OOSL) VALUES (?, ?, ?, ?, ?, ?)"_s);
        // The values are bound by position, so this list must keep the order of the column names
        // in the statement.
        for (const QVariant &v : {QVariant(code), QVariant(sp1), QVariant(sp2), QVariant(category),
                                  QVariant(name), QVariant(reason)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void addArticle(const QString &code, const QString &ean)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO DART (DART_SIF, DART_EAN) VALUES (?, ?)"_s);
        q.addBindValue(code);
        q.addBindValue(ean);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void addLine(const LineRow &row)
    {
        ASSERT_TRUE(m_lines->addNew());
        const QVariant texts[] = {row.position,
                                  QString::fromUtf16(row.kind),
                                  u"R1"_s,
                                  QString::fromUtf16(row.article),
                                  QString::fromUtf16(row.name),
                                  u"23.13.13"_s,
                                  QString::fromUtf16(row.unit),
                                  QString::fromUtf16(row.group),
                                  row.rate,
                                  QString::fromUtf16(row.quantity).toDouble()};
        for (int i = 0; i < int(std::size(texts)); ++i)
            ASSERT_TRUE(m_lines->setValue(i, texts[i]));
        // Pairs entry by entry with MoneyColumns: price goes to PPRO_PCBP, before to PPRO_PVBP,
        // net to PPRO_VBP, tax to PPRO_IP and depositUnit to PPRO_CPN. Both lists have ten
        // entries.
        const char16_t *amounts[] = {row.price,   row.before,     row.rate1, row.discount1,
                                     row.rate2,   row.discount2,  row.net,   row.tax,
                                     row.deposit, row.depositUnit};
        for (int i = 0; i < int(std::size(amounts)); ++i)
            ASSERT_TRUE(m_lines->setValue(MoneyColumns[i], QVariant::fromValue(money(amounts[i]))));
        // Commits the row begun by addNew. The new line is then the current one, so code that
        // needs the first line moves there itself.
        ASSERT_TRUE(m_lines->update());
    }

    // A plain invoice of one standard-rated line of 100.00 with 25 % VAT.
    void fill(SyLibEDokument &doc)
    {
        // The values are chosen to satisfy the receiver's rules, so a test can break one of them
        // and know what caused the refusal. Fields not set here keep the model's defaults or what
        // the test gave them earlier, which matters when one document is filled twice.
        doc.ERacun_racun_broj(u"1-P1-1"_s);
        doc.ERacun_racun_datum(u"2026-01-15"_s);
        doc.ERacun_racun_vrijeme(u"12:30:00"_s);
        doc.ERacun_racun_dpla(u"2026-02-14"_s);
        doc.ERacun_racun_ddvo(u"2026-01-15"_s);
        doc.ERacun_racun_val(u"EUR"_s);
        doc.ERacun_racun_mpla(u"00 1-2026"_s);
        doc.ERacun_racun_oznoper(u"Operater1"_s);
        doc.ERacun_racun_oiboper(u"12345678903"_s);
        doc.ERacun_dobavljac_naziv(u"Tvrtka A d.o.o."_s);
        doc.ERacun_dobavljac_ulica(u"Ilica 1"_s);
        doc.ERacun_dobavljac_posta(u"10000"_s);
        doc.ERacun_dobavljac_mjesto(u"Zagreb"_s);
        doc.ERacun_dobavljac_oib(u"12345678903"_s);
        doc.ERacun_dobavljac_iban(u"HR1210010051863000160"_s);
        doc.ERacun_dobavljac_email(u"racuni@tvrtka.hr"_s);
        doc.ERacun_kupac_naziv(u"Kupac B d.o.o."_s);
        doc.ERacun_kupac_ulica(u"Korzo 2"_s);
        doc.ERacun_kupac_posta(u"51000"_s);
        doc.ERacun_kupac_mjesto(u"Rijeka"_s);
        doc.ERacun_kupac_oib(u"11111111119"_s);
        // The first argument is the array's lower bound, so the single tax group sits at index 1.
        // The breakdown arrays run in parallel: the same index in rate, base, amount, category,
        // name and reason describes one group.
        doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s}));
        doc.ERacun_racun_pdv_osnovica(EArray(1, {u"100.00"_s}));
        doc.ERacun_racun_pdv_iznos(EArray(1, {u"25.00"_s}));
        doc.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s}));
        doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s}));
        doc.ERacun_racun_pdv_oosl(EArray(1, {QString()}));
        doc.ERacun_racun_uk_vbp(money(u"100.00"));
        doc.ERacun_racun_uk_pdv(money(u"25.00"));
        doc.ERacun_racun_uk_vsp(money(u"125.00"));
        // Adds to whatever set m_lines holds. Filling a second document without calling newLines
        // first would leave two lines of 100.00 against totals for one.
        addLine({1, u"R", u"A1", u"Proizvod", u"KOM", u"25", 25.0f, u"1", u"100.00", u"100.00",
                 u"0", u"0", u"0", u"0", u"100.00", u"25.00", u"0", u"0"});
        doc.ERacun_racun_ppoz(m_lines.get());
        doc.ERacun_xmlfile_path(m_out.path());
        doc.ERacun_xmlfile_name(u"racun.xml"_s);
    }

    // The plain invoice's line and breakdown moved to a tax group of no VAT: an exempt one or
    // one not subject to VAT.
    void moveToGroup(SyLibEDokument &doc, const QString &group, const QString &category,
                     const QString &reason)
    {
        // Line and breakdown have to change together, since a line category without its own
        // breakdown row is refused (BR-E-01 below). The base stays at 100.00; with the VAT gone,
        // the total falls from 125.00 to 100.00.
        setLineValue(u"PPRO_POR"_s, group);
        setLineValue(u"PPRO_STP"_s, 0.0f);
        doc.ERacun_racun_pdv_stopa(EArray(1, {u"0"_s}));
        doc.ERacun_racun_pdv_iznos(EArray(1, {u"0.00"_s}));
        doc.ERacun_racun_pdv_eracuntki(EArray(1, {category}));
        doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:"_s + category}));
        doc.ERacun_racun_pdv_oosl(EArray(1, {reason}));
        doc.ERacun_racun_uk_pdv(money(u"0.00"));
        doc.ERacun_racun_uk_vsp(money(u"100.00"));
    }
    void notSubjectToVat(SyLibEDokument &doc)
    {
        moveToGroup(doc, u"O0"_s, u"O"_s, u"Neoporezivo prema čl. 2."_s);
    }

    // The full invoice: outside the VAT system, VAT 25 % on 85.50, 13 % on 40.00 and an exempt
    // service of 36.00, a deposit fee of 1.30 and 3 % consumption tax on the first line, the
    // first two lines with both discounts and a PDF image; written with the accounting method 0
    // into `xml`.
    void writeFull(SyLibEDokument &doc, QByteArray *xml)
    {
        // Takes the header from fill, then drops its single line so that the three lines below are
        // the only ones. If an assertion in here fails, the method returns with the caller's bytes
        // untouched, which is why callers check them for being empty.
        fill(doc);
        ASSERT_TRUE(m_lines->moveFirst());
        ASSERT_TRUE(m_lines->deleteRecord());
        // Ten pieces at 10.00 make 100.00; 10 % off leaves 90.00 and 5 % of that, 4.50, leaves
        // 85.50. VAT at 25 % is 21.375, rounded to 21.38. The deposit is 0.13 a piece, 1.30 for
        // ten. The name holds letters and a sign that the default cleaning changes.
        addLine({1, u"R", u"A1", u"Čaša & tanjur", u"KOM", u"25", 25.0f, u"10", u"10.00", u"100.00",
                 u"10", u"10.00", u"5", u"4.50", u"85.50", u"21.38", u"1.30", u"0.13"});
        // 2.5 hours at 20.00 make 50.00; 20 % off leaves 40.00 and another 10 % leaves 36.00. The
        // angle brackets in the name test that markup characters do not reach the item name.
        addLine({2, u"R", u"B2", u"Usluga <servis>", u"SAT", u"E0", 0.0f, u"2.5", u"20.00",
                 u"50.00", u"20", u"10.00", u"10", u"4.00", u"36.00", u"0", u"0", u"0"});
        addLine({3, u"R", u"C3", u"Knjiga", u"KOM", u"13", 13.0f, u"1", u"40.00", u"40.00", u"0",
                 u"0", u"0", u"0", u"40.00", u"5.20", u"0", u"0"});
        // The three groups share index 1 to 3 across these arrays, in the order 25 %, 13 %,
        // exempt. That order differs from the order of the lines, where the exempt service is
        // second.
        doc.ERacun_racun_pdv_oznaka(EArray(1, {u"25"_s, u"13"_s, u"E0"_s}));
        doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s, u"13"_s, u"0"_s}));
        doc.ERacun_racun_pdv_osnovica(EArray(1, {u"85.50"_s, u"40.00"_s, u"36.00"_s}));
        doc.ERacun_racun_pdv_iznos(EArray(1, {u"21.38"_s, u"5.20"_s, u"0.00"_s}));
        doc.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s, u"S"_s, u"E"_s}));
        doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s, u"HR:PDV13"_s, u"HR:E"_s}));
        doc.ERacun_racun_pdv_oosl(EArray(1, {QString(), QString(), u"Oslobođeno prema čl. 39."_s}));
        // The consumption-tax arrays start at 0 here although the VAT arrays start at 1, so the
        // writer has to go by each array's own bounds. 3 % of 85.50 is 2.565, kept as 2.57.
        doc.ERacun_racun_pnp_stopa(EArray(0, {u"3"_s}));
        doc.ERacun_racun_pnp_osnovica(EArray(0, {u"85.50"_s}));
        doc.ERacun_racun_pnp_iznos(EArray(0, {u"2.57"_s}));
        // The net lines give 85.50 + 36.00 + 40.00 = 161.50 and the VAT 21.38 + 5.20 = 26.58.
        // Adding the deposit of 1.30 and the consumption tax of 2.57 gives the total of 191.95.
        doc.ERacun_racun_uk_vbp(money(u"161.50"));
        doc.ERacun_racun_uk_pdv(money(u"26.58"));
        doc.ERacun_racun_uk_vpn(money(u"1.30"));
        doc.ERacun_racun_uk_pnp(money(u"2.57"));
        doc.ERacun_racun_uk_vsp(money(u"191.95"));
        doc.ERacun_dobavljac_regsud(u"Trgovački sud u Zagrebu"_s);
        doc.ERacun_dobavljac_regcud(u"Ana Anić"_s);
        doc.ERacun_dobavljac_regtka(u"2.500,00 EUR"_s);
        // The image has to exist on disk before it is encoded, as the encoder takes a path. Its
        // bytes above 0x7F would show any detour through text on the way to base64 and back.
        const QString pdf = m_out.filePath(u"racun.pdf"_s);
        ASSERT_TRUE(core::writeFileAtomically(pdf, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n%%EOF\n"));
        doc.ERacun_pdffile_name(u"racun.pdf"_s);
        doc.ERacun_pdffile_binary(SyLibEDokument::ERacun_PdfEncodeBase64(pdf));

        UblSettings settings;
        settings.accountingMethod = 0;
        *xml = write(doc, settings);
    }

    // Checks the written file against a schema set, with our validator and with xmllint.
    void expectValid(const QByteArray &xml, const QString &xsd)
    {
        // Two independent validators have to agree, so that a gap in our own one does not hide a
        // broken document. An unloadable schema stops the check, because an empty problem list
        // would then mean nothing.
        const auto checked = common::sy_util::validateXml(xml, xsd, QString(), ublSchemaRoot(xsd));
        ASSERT_TRUE(checked.schemaLoaded) << xsd.toStdString();
        for (const auto &problem : checked.problems)
            ADD_FAILURE() << xsd.toStdString() << ": " << ublProblemDetail(problem).toStdString();
        // xmllint needs a file, so the bytes go into the temporary folder under a name different
        // from the invoice's own.
        const QString file = m_out.filePath(u"provjera.xml"_s);
        ASSERT_TRUE(core::writeFileAtomically(file, xml));
        QProcess xmllint;
        xmllint.start(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, xsd, file});
        // Also false when the program could not be started, so a machine without xmllint fails
        // here and is not taken for a valid document.
        ASSERT_TRUE(xmllint.waitForFinished(60000)) << "xmllint did not run";
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }

    static QString overlaidSchema()
    {
        // The schema shipped with the program, which is also the one the writer itself is handed
        // in these tests.
        return QDir(core::resourcesFolder()).filePath(Ubl21InvoiceSchemaFile);
    }
    static QString plainSchema()
    {
        // Lies in shared test data that need not be present. Tests using it check that the file
        // exists and skip otherwise.
        return test::sharedDataPath(
            QStringLiteral("ubl-2.1-oasis/xsd/maindoc/UBL-Invoice-2.1.xsd"));
    }

    // Writes the document with `settings` (the accounting method 1 when not given) and reads
    // the file back; an empty document when nothing was written.
    QByteArray write(const SyLibEDokument &doc, UblSettings settings = {})
    {
        // A failed write is reported but does not stop the helper, which then returns whatever
        // file is at the output path. A test that writes several times and relies on an absent
        // file has to remove the earlier one first.
        const core::Status written = writeUbl21Invoice(doc, settings, &db(), overlaidSchema());
        EXPECT_TRUE(written) << written.failure().detail.toStdString();
        return keptOutput();
    }

    // The written file, kept for the rule sets' check; empty when nothing was written.
    QByteArray keptOutput()
    {
        QFile file(outputFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // An e-invoice holds business data: its owner alone reads it.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        const QByteArray xml = file.readAll();
        // Each document read through here is passed on to the rule-set check as well, so tests
        // that want that coverage go through write or writeCredit, not through compose.
        ublrules::keepForRules(xml);
        return xml;
    }

    // Sets a value of the first line.
    void setLineValue(const QString &column, const QVariant &value)
    {
        // Moves to the first line before setting, so the change does not depend on where an
        // earlier write or addLine left the cursor. On an empty set the assertion fails.
        ASSERT_TRUE(m_lines->moveFirst());
        ASSERT_TRUE(m_lines->setValue(column, value));
        ASSERT_TRUE(m_lines->update());
    }
    void setClassification(const QString &code) { setLineValue(u"PPRO_KPDART"_s, code); }
    // Wraps the amount in a variant for the overload above, so that a money column receives a
    // Money and not a floating-point number.
    void setLineValue(const QString &column, Money value)
    {
        setLineValue(column, QVariant::fromValue(value));
    }

    // The invoice composed only, for what the writer does with values no receiver would take.
    QByteArray compose(const SyLibEDokument &doc, UblSettings settings = {})
    {
        // Runs the lookups and builds the bytes but neither applies the receiver's rules nor
        // touches the disk. Totals may therefore disagree with the lines here, which the rounding
        // and escaping tests need.
        const core::Result<QByteArray> composed = composeUbl21Invoice(doc, settings, &db());
        EXPECT_TRUE(composed) << composed.failure().detail.toStdString();
        return composed ? composed.value() : QByteArray();
    }

    // Has to name the same folder and file that fill sets in the model. The checks that nothing
    // was written look at this path.
    QString outputFile() const { return m_out.filePath(u"racun.xml"_s); }

    // The order is a contract with addLine and LineRow: price, value before discounts, first rate
    // and discount, second rate and discount, net, tax, deposit and deposit per unit.
    static inline const QStringList MoneyColumns = {
        u"PPRO_PCBP"_s, u"PPRO_PVBP"_s, u"PPRO_SR"_s, u"PPRO_IR"_s,  u"PPRO_SSR"_s,
        u"PPRO_ISR"_s,  u"PPRO_VBP"_s,  u"PPRO_IP"_s, u"PPRO_VPN"_s, u"PPRO_CPN"_s};

    // Owns the set; documents get a bare pointer to it. It has to stay in place until the last
    // write or compose of the document that points at it.
    std::unique_ptr<core::Recordset> m_lines;
    // A fresh folder for each test, removed with the fixture, so output from one test cannot be
    // taken for that of another.
    QTemporaryDir m_out;
};

// The exempt line, the deposit fee and the consumption tax make one exempt breakdown of the tax
// total, as a receiver takes exactly one; the fiscal block keeps the charges apart.
TEST_P(Ubl21Invoice, a_full_invoice_validates_and_holds_the_croatian_totals)
{
    SyLibEDokument doc;
    QByteArray xml;
    writeFull(doc, &xml);
    ASSERT_FALSE(xml.isEmpty());
    expectValid(xml, overlaidSchema());

    const ReadBack r(xml);
    EXPECT_EQ(r.text(u"Invoice/cbc:CustomizationID"_s), HrCustomizationId);
    EXPECT_EQ(r.children(Fiscal),
              (QStringList{u"hrextac:HRTaxTotal"_s, u"hrextac:HRLegalMonetaryTotal"_s}));
    // The fiscal block keeps five subtotals: the three VAT groups, then the deposit fee of 1.30
    // and the consumption tax of 2.57 on their own. The tax total further down folds the last two
    // into the exempt group.
    EXPECT_EQ(r.texts(Fiscal + u"/hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/cbc:TaxableAmount"_s),
              (QStringList{u"85.50"_s, u"40.00"_s, u"36.00"_s, u"1.30"_s, u"2.57"_s}));
    const QString subtotal = u"Invoice/cac:TaxTotal/cac:TaxSubtotal/"_s;
    EXPECT_EQ(r.texts(subtotal + u"cac:TaxCategory/cbc:ID"_s),
              (QStringList{u"S"_s, u"S"_s, u"E"_s}));
    // The exempt base is 36.00 for the service plus 1.30 and 2.57 for the two charges, which gives
    // 39.87.
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxableAmount"_s),
              (QStringList{u"85.50"_s, u"40.00"_s, u"39.87"_s}));
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxAmount"_s),
              (QStringList{u"21.38"_s, u"5.20"_s, u"0.00"_s}));
    // Only the two charges count here, 1.30 + 2.57 = 3.87. The exempt service of 36.00 is not part
    // of it.
    EXPECT_EQ(r.text(Fiscal + u"/hrextac:HRLegalMonetaryTotal/hrextac:OutOfScopeOfVATAmount"_s),
              u"3.87"_s);
    // Only the exempt category carries a reason: the exempt line's and the charges' marks.
    EXPECT_EQ(r.texts(subtotal + u"cac:TaxCategory/cbc:TaxExemptionReason"_s),
              QStringList{u"Oslobođeno prema čl. 39. #HR:POVNAK# #HR:PP#"_s});
    // The deposit fee: 13 packages of 0.10; the consumption tax: 3 % of the base.
    const QString charge = u"Invoice/cac:AllowanceCharge/"_s;
    EXPECT_EQ(r.texts(charge + u"cbc:MultiplierFactorNumeric"_s),
              (QStringList{u"13.00"_s, u"0.03"_s}));
    EXPECT_EQ(r.texts(charge + u"cbc:Amount"_s), (QStringList{u"1.30"_s, u"2.57"_s}));
    EXPECT_EQ(r.texts(charge + u"cbc:BaseAmount"_s), (QStringList{u"0.10"_s, u"85.50"_s}));
    // Net lines of 161.50 plus charges of 3.87 give 165.37 before tax; with 26.58 VAT the payable
    // amount is 191.95.
    EXPECT_EQ(r.text(LegalTotal + u"cbc:TaxExclusiveAmount"_s), u"165.37"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:ChargeTotalAmount"_s), u"3.87"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"191.95"_s);
    // The lines: both discounts with their factors and bases, the second base half to even.
    const QString discount = Line + u"cac:AllowanceCharge/"_s;
    // Rates become factors: 10, 5, 20 and 10 per cent turn into 0.10, 0.05, 0.20 and 0.10. The
    // third line has zero discounts and adds no element, so four entries cover the whole invoice.
    EXPECT_EQ(r.texts(discount + u"cbc:MultiplierFactorNumeric"_s),
              (QStringList{u"0.10"_s, u"0.05"_s, u"0.20"_s, u"0.10"_s}));
    EXPECT_EQ(r.texts(discount + u"cbc:BaseAmount"_s),
              (QStringList{u"100.00"_s, u"90.00"_s, u"50.00"_s, u"40.00"_s}));
    EXPECT_EQ(r.texts(Line + u"cbc:InvoicedQuantity"_s), (QStringList{u"10"_s, u"2.5"_s, u"1"_s}));
    // KOM is written as H87 and SAT as HUR, found through the unit table.
    EXPECT_EQ(r.attributes(Line + u"cbc:InvoicedQuantity"_s, u"unitCode"_s),
              (QStringList{u"H87"_s, u"HUR"_s, u"H87"_s}));
    // With the default settings accented letters lose their accents and the characters &, < and >
    // disappear. Taking out the ampersand leaves both spaces around it, hence the double space in
    // the first name.
    EXPECT_EQ(r.texts(Line + u"cac:Item/cbc:Name"_s),
              (QStringList{u"Casa  tanjur"_s, u"Usluga servis"_s, u"Knjiga"_s}));
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:StandardItemIdentification/cbc:ID"_s),
              QStringList{u"3856000000015"_s});
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:ClassifiedTaxCategory/cbc:TaxExemptionReason"_s),
              QStringList{u"Oslobođeno prema čl. 39."_s});
    // The deposit for one piece, 0.13, is written as a property of the first line. The other two
    // lines have no deposit and so no property.
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:AdditionalItemProperty/cbc:Value"_s),
              QStringList{u"0.13"_s});
    // The registration number was left empty in the model, yet its label stays, with nothing
    // between it and the next separator. Accents are removed here as in the item names.
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/"
                     "cbc:CompanyLegalForm"_s),
              u"OIB: 12345678903 | MB:  | Trgovacki sud: Trgovacki sud u Zagrebu | Clanovi "
              "uprave drustva: Ana Anic | Temeljni kapital: 2.500,00 EUR"_s);
    const QString attachment =
        u"Invoice/cac:AdditionalDocumentReference/cac:Attachment/cbc:EmbeddedDocumentBinaryObject"_s;
    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(r.text(attachment)),
              QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n%%EOF\n"));
    EXPECT_EQ(r.attributes(attachment, u"filename"_s), QStringList{u"racun.pdf"_s});
}

// What the writer gives, the reader of received e-invoices takes back.
TEST_P(Ubl21Invoice, the_full_invoice_reads_back_with_its_totals_and_charges)
{
    SyLibEDokument doc;
    QByteArray xml;
    writeFull(doc, &xml);
    const auto read = readReceivedEInvoice(xml, outputFile());
    ASSERT_TRUE(read) << read.failure().userText.toStdString();
    const SyLibEDokument &back = *read.value();
    // Compares the decimal text of both sides, so a total read back with a different value shows
    // both figures in the failure message.
    for (const auto &[written, taken] :
         {std::pair{doc.ERacun_racun_uk_vbp(), back.ERacun_racun_uk_vbp()},
          {doc.ERacun_racun_uk_pdv(), back.ERacun_racun_uk_pdv()},
          {doc.ERacun_racun_uk_vsp(), back.ERacun_racun_uk_vsp()},
          {doc.ERacun_racun_uk_vpn(), back.ERacun_racun_uk_vpn()},
          {doc.ERacun_racun_uk_pnp(), back.ERacun_racun_uk_pnp()}})
        EXPECT_EQ(written.toDecimal().toString(), taken.toDecimal().toString());
    // The VAT breakdown, then the deposit fee's and the consumption tax's subtotals.
    const auto texts = [](const EArray &array) {
        QStringList out;
        // The reader's arrays can hold money or plain text. Money is brought to two decimals so it
        // compares with the literals; anything else is taken as it stands. The type is compared
        // exactly, because a value of another type may also be convertible to money.
        for (const QVariant &v : array.values())
            out << (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>()
                        ? v.value<Money>().toDecimal().rounded(2).withScale(2).toString()
                        : v.toString());
        return out;
    };
    // The reader numbers the groups from 0 although the model written started at 1. Code that
    // takes a document from either side has to go by the bounds and not by a fixed first index.
    EXPECT_EQ(back.ERacun_racun_pdv_osnovica().lowerBound(), 0);
    EXPECT_EQ(texts(back.ERacun_racun_pdv_osnovica()),
              (QStringList{u"85.50"_s, u"40.00"_s, u"39.87"_s}));
    EXPECT_EQ(texts(back.ERacun_racun_pdv_iznos()),
              (QStringList{u"21.38"_s, u"5.20"_s, u"0.00"_s}));
    // After reading, the group label is the category code from the XML. The labels 25, 13 and E0
    // of the original model are not restored, and the exempt row comes back with the charges in
    // its base.
    EXPECT_EQ(texts(back.ERacun_racun_pdv_oznaka()), (QStringList{u"S"_s, u"S"_s, u"E"_s}));
    EXPECT_EQ(texts(back.ERacun_racun_pdv_stopa()), (QStringList{u"25"_s, u"13"_s, u"0"_s}));
    EXPECT_EQ(back.ERacun_dobavljac_oib(), doc.ERacun_dobavljac_oib());
    EXPECT_EQ(back.ERacun_pdffile_binary(), doc.ERacun_pdffile_binary());
    core::Recordset *lines = back.ERacun_racun_ppoz();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->recordCount(), 3);
}

// The document is plain UBL 2.1 as well: the Croatian block sits inside an extension that
// the OASIS schema leaves open.
TEST_P(Ubl21Invoice, the_full_invoice_validates_against_the_plain_oasis_schema)
{
    // The shared schemas are optional on a machine, so their absence skips the test and leaves the
    // others unaffected.
    if (!QFileInfo::exists(plainSchema()))
        GTEST_SKIP() << "the OASIS UBL 2.1 schemas are not beside the repository: "
                     << plainSchema().toStdString();
    SyLibEDokument doc;
    QByteArray xml;
    writeFull(doc, &xml);
    ASSERT_FALSE(xml.isEmpty());
    expectValid(xml, plainSchema());
}

TEST_P(Ubl21Invoice, the_fiscal_block_follows_the_accounting_method)
{
    // Maps an accounting method to the elements expected in the fiscal block. For method 1 and
    // this plain invoice the block is absent and one extension is left; the other two methods put
    // a second extension in front of it.
    const struct
    {
        int method;
        QStringList block; // empty: no first extension at all
    } cases[] = {
        {2, {u"hrextac:HRObracunPDVPoNaplati"_s}},
        {1, {}},
        {0, {u"hrextac:HRTaxTotal"_s, u"hrextac:HRLegalMonetaryTotal"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        SyLibEDokument doc;
        fill(doc);
        UblSettings settings;
        settings.accountingMethod = c.method;
        const ReadBack r(write(doc, settings));
        EXPECT_EQ(r.count(u"Invoice/ext:UBLExtensions/ext:UBLExtension"_s),
                  c.block.isEmpty() ? 1 : 2);
        EXPECT_EQ(r.children(Fiscal), c.block);
        if (c.method == 2) {
            EXPECT_EQ(r.text(Fiscal + u"/hrextac:HRObracunPDVPoNaplati"_s),
                      u"Obracun prema naplacenoj naknadi"_s);
        }
        // The next round fills a new document, and fill adds a line. Without a new set the second
        // round would carry two lines and its totals would no longer match.
        newLines();
    }
}

// What is not subject to VAT carries no VAT number of either party and no rate on its line, and
// the fiscal block counts it outside the VAT base, as a receiver wants.
TEST_P(Ubl21Invoice, a_document_not_subject_to_vat_names_no_vat_numbers_and_stands_outside_the_base)
{
    // Written with the default accounting method, for which the plain invoice above has no fiscal
    // block. The block is read here all the same, so category O brings it about by itself.
    SyLibEDokument doc;
    fill(doc);
    notSubjectToVat(doc);
    const ReadBack r(write(doc));
    EXPECT_EQ(r.count(u"Invoice/cac:AccountingSupplierParty/cac:Party/cac:PartyTaxScheme"_s), 0);
    EXPECT_EQ(r.count(u"Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyTaxScheme"_s), 0);
    // The OIBs stay as the parties' addresses and legal identities.
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingCustomerParty/cac:Party/cbc:EndpointID"_s),
              u"11111111119"_s);
    const QString category = Line + u"cac:Item/cac:ClassifiedTaxCategory/"_s;
    EXPECT_EQ(r.text(category + u"cbc:ID"_s), u"O"_s);
    // The rate element has to be missing altogether; a rate of 0 would still be a rate.
    EXPECT_EQ(r.count(category + u"cbc:Percent"_s), 0);
    EXPECT_EQ(r.text(category + u"cbc:TaxExemptionReason"_s), u"Neoporezivo prema čl. 2."_s);
    EXPECT_EQ(r.texts(u"Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:ID"_s),
              QStringList{u"O"_s});
    const QString totals = Fiscal + u"/hrextac:HRLegalMonetaryTotal/"_s;
    // The whole 100.00 moves out of the VAT base, so the taxable total in the block is 0.00 and
    // the amount stands in the out-of-scope element.
    EXPECT_EQ(r.text(totals + u"cbc:TaxExclusiveAmount"_s), u"0.00"_s);
    EXPECT_EQ(r.text(totals + u"hrextac:OutOfScopeOfVATAmount"_s), u"100.00"_s);
}

TEST_P(Ubl21Invoice, advances_set_the_prepaid_and_payable_amounts)
{
    SyLibEDokument doc;
    fill(doc);
    // With value 21 the whole total counts as already paid: 125.00 prepaid and 0.00 to pay. With
    // 22, further down, the prepaid part comes from ERacun_racun_uk_21_vsp with its sign turned.
    doc.ERacun_racun_rac_za_predujam(21);
    ReadBack r(write(doc));
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PrepaidAmount"_s), u"125.00"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"0.00"_s);

    // A final invoice of 500.00 from which advances of 125.00 are deducted: its advance line
    // is left out beside the other line.
    newLines();
    doc.ERacun_racun_ppoz(m_lines.get());
    addLine({1, u"R", u"A1", u"Proizvod", u"KOM", u"25", 25.0f, u"4", u"100.00", u"400.00", u"0",
             u"0", u"0", u"0", u"400.00", u"100.00", u"0", u"0"});
    // Kind Z marks the advance deduction. Its -100.00 is not in the breakdown or in the totals set
    // below, which describe the 400.00 line alone, so writing this line beside the other would
    // upset the sums.
    addLine({2, u"Z", u"A1", u"Predujam", u"KOM", u"25", 25.0f, u"-1", u"100.00", u"-100.00", u"0",
             u"0", u"0", u"0", u"-100.00", u"-25.00", u"0", u"0"});
    addLine({3, u"T", u"", u"Tekst", u"", u"", 0.0f, u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0",
             u"0", u"0", u"0"});
    doc.ERacun_racun_rac_za_predujam(22);
    doc.ERacun_racun_pdv_osnovica(EArray(1, {u"400.00"_s}));
    doc.ERacun_racun_pdv_iznos(EArray(1, {u"100.00"_s}));
    doc.ERacun_racun_uk_vbp(money(u"400.00"));
    doc.ERacun_racun_uk_pdv(money(u"100.00"));
    doc.ERacun_racun_uk_vsp(money(u"500.00"));
    // Stored as a negative amount and written as a positive prepayment: 500.00 less 125.00 leaves
    // 375.00 to pay.
    doc.ERacun_racun_uk_21_vsp(money(u"-125.00"));
    r = ReadBack(write(doc));
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PrepaidAmount"_s), u"125.00"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"375.00"_s);
    EXPECT_EQ(r.texts(Line + u"cbc:ID"_s), QStringList{u"1"_s});
    // The writer walks the caller's own set and leaves it at the end. Code that uses the lines
    // afterwards has to move back to a row first.
    EXPECT_TRUE(m_lines->isEOF());

    // Alone, the advance line is written (composed here: its totals are not the model's).
    newLines();
    doc.ERacun_racun_ppoz(m_lines.get());
    addLine({2, u"Z", u"A1", u"Predujam", u"KOM", u"25", 25.0f, u"-1", u"100.00", u"-100.00", u"0",
             u"0", u"0", u"0", u"-100.00", u"-25.00", u"0", u"0"});
    r = ReadBack(compose(doc));
    // The line's ID is its stored position 2, not a running count of the lines written.
    EXPECT_EQ(r.texts(Line + u"cbc:ID"_s), QStringList{u"2"_s});
}

TEST_P(Ubl21Invoice, line_look_ups_give_unit_category_and_rate)
{
    SyLibEDokument doc;
    fill(doc);
    // A unit not in DJMJ, a group keeping two taxes and a group nobody knows.
    addLine({2, u"R", u"X9", u"Roba", u"KUT", u"28", 28.0f, u"3", u"10.00", u"30.00", u"0", u"0",
             u"0", u"0", u"30.00", u"8.40", u"0", u"0"});
    const auto lineCategory = [](const ReadBack &r) {
        return r.texts(Line + u"cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"_s);
    };
    ReadBack r(compose(doc));
    // KUT is not in the unit table, so it falls back to H87, the code KOM also gets. An unknown
    // unit is no failure.
    EXPECT_EQ(r.attributes(Line + u"cbc:InvoicedQuantity"_s, u"unitCode"_s),
              (QStringList{u"H87"_s, u"H87"_s}));
    EXPECT_EQ(r.attributes(Line + u"cac:Price/cbc:BaseQuantity"_s, u"unitCode"_s),
              (QStringList{u"H87"_s, u"H87"_s}));
    // Without the consumption-tax setting the line of group 28 shows its own combined rate of 28.
    // With the setting on, the rate is the group's first one, 25, as checked at the end of this
    // test.
    EXPECT_EQ(lineCategory(r), (QStringList{u"25"_s, u"28"_s}));
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:SellersItemIdentification/cbc:ID"_s),
              (QStringList{u"A1"_s, u"X9"_s}));
    // The unknown article X9 still has its seller's code, but no EAN; one standard identification
    // for two lines is the expected count.
    EXPECT_EQ(r.count(Line + u"cac:Item/cac:StandardItemIdentification"_s), 1);

    // Keeping the consumption tax, a line of a group with two rates shows the VAT rate only;
    // a group whose second rate is 0 keeps the line's own rate.
    UblSettings settings;
    settings.keepsConsumptionTax = true;
    r = ReadBack(compose(doc, settings));
    EXPECT_EQ(lineCategory(r), (QStringList{u"25"_s, u"25"_s}));
}

// Two tax groups of one rate (25 % alone, 25 % with the consumption tax) are one breakdown
// of the tax total and of the fiscal block: a receiver takes one per category and rate.
TEST_P(Ubl21Invoice, tax_groups_of_one_rate_make_one_breakdown)
{
    SyLibEDokument doc;
    fill(doc);
    // The line's tax of 8.40 is 28 % of 30.00, which splits into 7.50 VAT and 0.90 consumption
    // tax. The breakdown below keeps the two parts in separate arrays.
    addLine({2, u"R", u"B2", u"Sok", u"KOM", u"28", 28.0f, u"3", u"10.00", u"30.00", u"0", u"0",
             u"0", u"0", u"30.00", u"8.40", u"0", u"0"});
    doc.ERacun_racun_pdv_oznaka(EArray(1, {u"25"_s, u"28"_s}));
    // The same rate is spelled 25 and 25.00 on purpose: merging has to compare the numbers and not
    // their text.
    doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s, u"25.00"_s}));
    doc.ERacun_racun_pdv_osnovica(EArray(1, {u"100.00"_s, u"30.00"_s}));
    doc.ERacun_racun_pdv_iznos(EArray(1, {u"25.00"_s, u"7.50"_s}));
    doc.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s, u"S"_s}));
    doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s, u"HR:PDV25"_s}));
    doc.ERacun_racun_pdv_oosl(EArray(1, {QString(), QString()}));
    doc.ERacun_racun_pnp_stopa(EArray(1, {u"3"_s}));
    doc.ERacun_racun_pnp_osnovica(EArray(1, {u"30.00"_s}));
    doc.ERacun_racun_pnp_iznos(EArray(1, {u"0.90"_s}));
    // 100.00 + 30.00 = 130.00 net, 25.00 + 7.50 = 32.50 VAT and 0.90 consumption tax add up to
    // 163.40.
    doc.ERacun_racun_uk_vbp(money(u"130.00"));
    doc.ERacun_racun_uk_pdv(money(u"32.50"));
    doc.ERacun_racun_uk_pnp(money(u"0.90"));
    doc.ERacun_racun_uk_vsp(money(u"163.40"));
    UblSettings settings;
    settings.keepsConsumptionTax = true;
    const ReadBack r(write(doc, settings));
    const QString subtotal = u"Invoice/cac:TaxTotal/cac:TaxSubtotal/"_s;
    EXPECT_EQ(r.texts(subtotal + u"cac:TaxCategory/cbc:ID"_s), (QStringList{u"S"_s, u"E"_s}));
    EXPECT_EQ(r.texts(subtotal + u"cac:TaxCategory/cbc:Percent"_s),
              (QStringList{u"25"_s, u"0.00"_s}));
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxableAmount"_s), (QStringList{u"130.00"_s, u"0.90"_s}));
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxAmount"_s), (QStringList{u"32.50"_s, u"0.00"_s}));
    EXPECT_EQ(r.count(subtotal + u"cac:TaxCategory/cbc:Name"_s), 1);
    // The accounting method is left at its default, and the fiscal block is there nevertheless
    // because the document carries consumption tax. It holds the merged 25 % row and the tax as a
    // row of its own.
    const QString fiscal = Fiscal + u"/hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/"_s;
    EXPECT_EQ(r.texts(fiscal + u"hrextac:HRTaxCategory/cbc:Name"_s),
              (QStringList{u"HR:PDV25"_s, u"HR:PP"_s}));
    EXPECT_EQ(r.texts(fiscal + u"cbc:TaxableAmount"_s), (QStringList{u"130.00"_s, u"0.90"_s}));
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"_s),
              (QStringList{u"25"_s, u"25"_s}));
}

// An in-memory set of one row, each column typed by its value (text, date, money, number).
std::shared_ptr<core::Recordset> oneRow(const QList<std::pair<QString, QVariant>> &row)
{
    // Fields have to be appended before the set is opened, and the row begun with addNew before
    // values are set. Every call is only expected to succeed, since a function returning a value
    // cannot use the ASSERT macros.
    auto rs = std::make_shared<core::Recordset>();
    for (const auto &[name, value] : row) {
        // The cases run from text to date to money and end with a plain number. The extra test for
        // double keeps an ordinary number out of the money type even where a conversion to Money
        // exists.
        const int type = value.typeId() == QMetaType::QString                               ? 202
                         : value.typeId() == QMetaType::QDate                               ? 7
                         : value.canConvert<Money>() && value.typeId() != QMetaType::Double ? 6
                                                                                            : 5;
        EXPECT_TRUE(rs->appendField(name, type, type == 202 ? 200 : 0)) << name.toStdString();
    }
    EXPECT_TRUE(rs->openInMemory());
    EXPECT_TRUE(rs->addNew());
    for (const auto &[name, value] : row)
        EXPECT_TRUE(rs->setValue(name, value)) << name.toStdString();
    EXPECT_TRUE(rs->update());
    return rs;
}

// The e-fiscalization request of an e-invoice names what the e-invoice names: its operator
// (HR-BT-5) whenever the operator is a person, the reason of the reverse charge, and, for a
// credit note, the invoice it corrects.
TEST_P(Ubl21Invoice, the_2024_requests_of_an_ae_invoice_and_its_credit_note_name_what_it_names)
{
    SyLibEDokument doc;
    fill(doc);
    moveToGroup(doc, u"AE0"_s, u"AE"_s, u"Prijenos porezne obveze"_s);
    // Set to something other than the supplier's OIB, which fill uses for both. Otherwise the
    // assertions could not tell whether the operator or the supplier had been written.
    doc.ERacun_racun_oiboper(u"69435151530"_s);
    const ReadBack einvoice(write(doc));
    const QString hrBt5 =
        einvoice.text(u"Invoice/cac:AccountingSupplierParty/cac:SellerContact/cbc:ID"_s);
    ASSERT_EQ(hrBt5, u"69435151530"_s);

    // Builds the fiscal request from the same model values as the e-invoice, checks it against the
    // request schema and returns it for reading. The type code and the correction flag are all
    // that differ between the two requests.
    const auto request = [&](const QString &type, bool correction) {
        FiskalizacijaContext context;
        // A fixed clock keeps the request independent of the day on which the test runs.
        context.clock = [] { return QDateTime(QDate(2026, 1, 31), QTime(10, 0)); };
        SyLibFiskalizacija fis(context);
        QList<std::pair<QString, QVariant>> header{
            {u"ZAG_VRSTAERACUNA"_s, u"I"_s},
            {u"ZAG_BROJDOKUMENTA"_s, correction ? u"1-P1-2"_s : doc.ERacun_racun_broj()},
            {u"ZAG_DATUMIZDAVANJA"_s, QDate::fromString(doc.ERacun_racun_datum(), Qt::ISODate)},
            {u"ZAG_VRSTADOKUMENTA"_s, type},
            {u"ZAG_VALUTAERACUNA"_s, doc.ERacun_racun_val()},
            {u"ZAG_VRSTAPOSLOVNOGPROCESA"_s, doc.ERacun_racun_profileid()},
            {u"ZAG_IZDAVATELJ_IME"_s, doc.ERacun_dobavljac_naziv()},
            {u"ZAG_IZDAVATELJ_OIBPOREZNIBROJ"_s, doc.ERacun_dobavljac_oib()},
            {u"ZAG_IZDAVATELJ_OIBOPERATERA"_s, doc.ERacun_racun_oiboper()},
            {u"ZAG_PRIMATELJ_IME"_s, doc.ERacun_kupac_naziv()},
            {u"ZAG_PRIMATELJ_OIBPOREZNIBROJ"_s, doc.ERacun_kupac_oib()},
            {u"ZAG_DOKUMENTUKUPANIZNOS_NETO"_s, QVariant::fromValue(doc.ERacun_racun_uk_vbp())},
            {u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSBEZPDV"_s,
             QVariant::fromValue(doc.ERacun_racun_uk_vbp())},
            {u"ZAG_DOKUMENTUKUPANIZNOS_PDV"_s, QVariant::fromValue(doc.ERacun_racun_uk_pdv())},
            {u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSSPDV"_s,
             QVariant::fromValue(doc.ERacun_racun_uk_vsp())},
            {u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSKOJIDOSPIJEVAZAPLACANJE"_s,
             QVariant::fromValue(doc.ERacun_racun_uk_vsp())}};
        // Only a correction gets the two columns for the preceding invoice. They refer to the
        // model's own number and date, while the credit note itself is numbered 1-P1-2.
        if (correction)
            header << std::pair{u"ZAG_PRETHODNIERACUN_BROJDOKUMENTA"_s,
                                QVariant(doc.ERacun_racun_broj())}
                   << std::pair{u"ZAG_PRETHODNIERACUN_DATUMIZDAVANJA"_s,
                                QVariant(QDate::fromString(doc.ERacun_racun_datum(), Qt::ISODate))};
        fis.Fiskalizacija_eRacun_Zag = oneRow(header);
        fis.Fiskalizacija_eRacun_Pdv =
            oneRow({{u"PDV_KATEGORIJAPDV"_s, doc.ERacun_racun_pdv_eracuntki().at(1)},
                    {u"PDV_OPOREZIVIIZNOS"_s, QVariant::fromValue(money(u"100.00"))},
                    {u"PDV_IZNOSPOREZA"_s, QVariant::fromValue(money(u"0.00"))},
                    {u"PDV_STOPA"_s, 0.0},
                    {u"PDV_RAZLOGOSLOBODENJA"_s, u"VATEX-EU-AE"_s},
                    {u"PDV_TEKSTRAZLOGAOSLOBODENJA"_s, doc.ERacun_racun_pdv_oosl().at(1)}});
        fis.Fiskalizacija_eRacun_Poz = oneRow({{u"POZ_KOLICINA"_s, 1.0},
                                               {u"POZ_JEDINICAMJERE"_s, u"H87"_s},
                                               {u"POZ_ARTIKLNETOCIJENA"_s, 100.0},
                                               {u"POZ_ARTIKLKATEGORIJAPDV"_s, u"AE"_s},
                                               {u"POZ_ARTIKLNAZIV"_s, u"Proizvod"_s}});
        const core::Result<QByteArray> xml = fis.eRacunZahtjevXml();
        EXPECT_TRUE(xml) << xml.failure().userText.toStdString();
        // An empty document is checked if building failed, so the lambda still gives a readable
        // message instead of taking a value that is not there.
        const core::Status valid =
            checkFiscalRequest(xml ? xml.value() : QByteArray(), EFiskalizacijaSchemaFile);
        EXPECT_TRUE(valid) << valid.failure().userText.toStdString();
        return ReadBack(xml ? xml.value() : QByteArray());
    };
    const QString eracun = u"soapenv:Envelope/soapenv:Body/fis:EvidentirajERacunZahtjev/"
                           u"fis:ERacun/"_s;
    // Operator and exemption reason have to appear in both requests, while the reference to an
    // earlier invoice belongs to the credit note alone; for the invoice an empty list is expected.
    for (const bool correction : {false, true}) {
        SCOPED_TRACE(correction ? "credit note" : "invoice");
        const ReadBack r = request(correction ? u"381"_s : u"380"_s, correction);
        EXPECT_EQ(r.texts(eracun + u"fis:Izdavatelj/fis:oibOperatera"_s), QStringList{hrBt5});
        EXPECT_EQ(r.texts(eracun + u"fis:RaspodjelaPdv/fis:razlogOslobodenja"_s),
                  QStringList{u"VATEX-EU-AE"_s});
        EXPECT_EQ(r.texts(eracun + u"fis:RaspodjelaPdv/fis:tekstRazlogaOslobodenja"_s),
                  QStringList{u"Prijenos porezne obveze"_s});
        EXPECT_EQ(r.texts(eracun + u"fis:PrethodniERacun/fis:brojDokumenta"_s),
                  correction ? QStringList{u"1-P1-1"_s} : QStringList());
        EXPECT_EQ(r.texts(eracun + u"fis:PrethodniERacun/fis:datumIzdavanja"_s),
                  correction ? QStringList{u"2026-01-15"_s} : QStringList());
    }
}

// Unlike the amounts, the discounts' factors, the second discount's base and the deposit
// fee's package count round their halves to the even neighbour.
TEST_P(Ubl21Invoice, factors_and_the_second_discount_base_round_half_to_even)
{
    SyLibEDokument doc;
    fill(doc);
    // The rates 12.5 and 2.5 per cent give factors 0.125 and 0.025, which lie exactly halfway and
    // become 0.12 and 0.02. The second base is 100.125 - 10.00 = 90.125, written as 90.12.
    addLine({2, u"R", u"A1", u"Roba", u"KOM", u"25", 25.0f, u"1", u"100.125", u"100.125", u"12.5",
             u"10.00", u"2.5", u"2.25", u"87.875", u"21.97", u"0", u"0"});
    // Divided by the deposit of 0.10 a package this gives 0.125 packages, again an exact half that
    // goes down to 0.12.
    doc.ERacun_racun_uk_vpn(money(u"0.0125"));
    const ReadBack r(compose(doc));
    const QString discount = Line + u"cac:AllowanceCharge/"_s;
    EXPECT_EQ(r.texts(discount + u"cbc:MultiplierFactorNumeric"_s),
              (QStringList{u"0.12"_s, u"0.02"_s}));
    // The first base is an amount (100.125 away from zero), the second 90.125 to even.
    EXPECT_EQ(r.texts(discount + u"cbc:BaseAmount"_s), (QStringList{u"100.13"_s, u"90.12"_s}));
    EXPECT_EQ(r.texts(u"Invoice/cac:AllowanceCharge/cbc:MultiplierFactorNumeric"_s),
              QStringList{u"0.12"_s});
}

TEST_P(Ubl21Invoice, values_are_escaped_and_empty_dates_left_out_whatever_the_locale)
{
    // A default-constructed QLocale is a copy of the current default. Croatian writes a decimal
    // comma, so any number formatted through the default locale would show up in the amounts
    // below.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Croatian, QLocale::Croatia));
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_racun_uk_vsp(money(u"1234.5"));
    // Amounts round half away from zero, on either side of it.
    doc.ERacun_racun_uk_pdv(money(u"0.125"));
    // Goes to -2.35, away from zero; rounding halves upwards would give -2.34. The total of 1234.5
    // above shows that two decimals are filled in and no grouping sign is written.
    doc.ERacun_racun_uk_vbp(money(u"-2.345"));
    doc.ERacun_racun_bnar(u"A&B"_s);
    doc.ERacun_racun_dpla(QString());
    doc.ERacun_racun_vrijeme(QString());
    doc.ERacun_racun_dotp(QString());
    // Both dates are emptied because the date of supply stands in for a missing delivery-note
    // date. With one of them left, the delivery date would still be written.
    doc.ERacun_racun_ddvo(QString());
    doc.ERacun_kupac_gln(u"3859888888887"_s);
    doc.ERacun_kupac_pj(u"PJ1"_s);
    const QByteArray xml = compose(doc);
    // Put back before the first assertion that can leave the test, so the changed default does not
    // reach later tests in the process.
    QLocale::setDefault(previous);
    const ReadBack r(xml);
    ASSERT_TRUE(r.wellFormed());
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"1234.50"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:TaxTotal/cbc:TaxAmount"_s), u"0.13"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:LineExtensionAmount"_s), u"-2.35"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:OrderReference/cbc:ID"_s), u"A&B"_s);
    for (const QString &absent : {u"Invoice/cbc:DueDate"_s, u"Invoice/cbc:IssueTime"_s,
                                  u"Invoice/cac:Delivery/cbc:ActualDeliveryDate"_s})
        EXPECT_EQ(r.count(absent), 0) << absent.toStdString();
    const QString buyer = u"Invoice/cac:AccountingCustomerParty/cac:Party/"_s;
    EXPECT_EQ(r.text(buyer + u"cac:PartyIdentification/cbc:ID"_s), u"0088:3859888888887"_s);
    EXPECT_EQ(r.attributes(buyer + u"cbc:EndpointID"_s, u"schemeID"_s), QStringList{u"0088"_s});
    // With a GLN present the buyer is identified by it alone; the OIB form with the HR99
    // business-unit part is not written although a unit is set.
    EXPECT_FALSE(xml.contains("HR99"));
}

TEST_P(Ubl21Invoice, header_elements_follow_their_conditions)
{
    SyLibEDokument doc;
    fill(doc);
    // The capital letter matters: this value gives no copy indicator, whereas the lower-case one
    // in the second half does.
    doc.ERacun_racun_kopija(u"True"_s);
    doc.ERacun_racun_note(u"   "_s);
    // A note of blanks alone is dropped, while this one keeps its outer spaces and loses just the
    // ampersand.
    doc.ERacun_racun_note_ibr(u"  Napomena & dodatak  "_s);
    // A blank value counts as none, so the contract is taken from the buyer's UG-7. The second
    // half sets UG-1 here and expects it alone, although UG-7 is still in the model.
    doc.ERacun_racun_bugo(u"  "_s);
    doc.ERacun_kupac_ugovor(u"UG-7"_s);
    doc.ERacun_dobavljac_ulica(QString());
    doc.ERacun_kupac_pj(u"PJ1"_s);
    ReadBack r(compose(doc));
    // The model's two defaults.
    EXPECT_EQ(r.text(u"Invoice/cbc:ProfileID"_s), u"P3"_s);
    EXPECT_EQ(r.text(u"Invoice/cbc:InvoiceTypeCode"_s), u"380"_s);
    EXPECT_EQ(r.count(u"Invoice/cbc:CopyIndicator"_s), 0);
    EXPECT_EQ(r.texts(u"Invoice/cbc:Note"_s), QStringList{u"  Napomena  dodatak  "_s});
    EXPECT_EQ(r.text(u"Invoice/cac:ContractDocumentReference/cbc:ID"_s), u"UG-7"_s);
    // The tax point is written when the VAT date rule is 2, from the date of supply. The default
    // settings leave it out.
    EXPECT_EQ(r.count(u"Invoice/cbc:TaxPointDate"_s), 0);
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingSupplierParty/cac:Party/cac:PostalAddress/"
                     "cac:AddressLine/cbc:Line"_s),
              u"10000 Zagreb"_s);
    // Without a GLN the buyer is named by its OIB and its business unit.
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyIdentification/"
                     "cbc:ID"_s),
              u"9934:11111111119::HR99:PJ1"_s);
    // Without a delivery-note date the goods were delivered on the date of supply.
    EXPECT_EQ(r.text(u"Invoice/cac:Delivery/cbc:ActualDeliveryDate"_s), u"2026-01-15"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:PaymentMeans/cbc:InstructionNote"_s), u"Placanje po racunu"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:PaymentMeans/cbc:PaymentID"_s), u"HR00 1-2026"_s);

    newLines();
    // Filling again restores the street and the other fields fill sets, but leaves the notes, the
    // contract and the business unit from the first half in place.
    fill(doc);
    doc.ERacun_racun_dotp(u"2026-01-10"_s);
    doc.ERacun_racun_kopija(u"true"_s);
    doc.ERacun_racun_bugo(u"UG-1"_s);
    UblSettings settings;
    settings.vatDateRule = 2;
    r = ReadBack(write(doc, settings));
    EXPECT_EQ(r.text(u"Invoice/cbc:CopyIndicator"_s), u"true"_s);
    EXPECT_EQ(r.texts(u"Invoice/cac:ContractDocumentReference/cbc:ID"_s), QStringList{u"UG-1"_s});
    EXPECT_EQ(r.text(u"Invoice/cbc:TaxPointDate"_s), u"2026-01-15"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:Delivery/cbc:ActualDeliveryDate"_s), u"2026-01-10"_s);
}

// Through the model's own writer: no issue time, no due date with an amount to pay and no
// payment terms, and a product code outside KPD 2025 are refused before anything is written,
// each named in the error log; put right, the same model is written.
TEST_P(Ubl21Invoice, a_document_a_receiver_refuses_is_not_written_and_its_fields_are_logged)
{
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_racun_vrijeme(QString());
    doc.ERacun_racun_dpla(QString());
    setClassification(u"99.99.99"_s);
    // The model's own writer reads the open company's database and settings.
    core::app().CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    // The model's writer takes its database from the application and not as an argument, so this
    // path needs a connection of its own beside the fixture's.
    ASSERT_TRUE(openSecondConnection(*core::app().CompanyDatabase));
    EXPECT_FALSE(doc.ERacun_Ubl21_CreateInvoiceXml());
    EXPECT_FALSE(QFile::exists(outputFile()));
    // Looks at the whole folder and not just at the invoice's name, so a temporary file left
    // behind by a refused write would be caught too.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files), QStringList());
    // The user's message and the broken rules go to the application's error log, so the test reads
    // that file back and looks for the field names and the joined list of rules.
    QStringList log;
    ASSERT_TRUE(core::readLineFile(core::app().ErrorLog->LogFile(), log));
    const QString logged = log.join(u'\n');
    for (const QString &field : {u"Vrijeme izdavanja računa (ERacun_racun_vrijeme)"_s,
                                 u"Datum dospijeća plaćanja (ERacun_racun_dpla)"_s,
                                 u"Stavka 1 – KPD šifra artikla (PPRO_KPDART): \"99.99.99\""_s,
                                 u"HR-BR-2, HR-BR-4, HR-BR-CL-2"_s})
        EXPECT_TRUE(logged.contains(field)) << field.toStdString() << '\n' << logged.toStdString();

    doc.ERacun_racun_vrijeme(u"12:30:00"_s);
    doc.ERacun_racun_dpla(u"2026-02-14"_s);
    setClassification(u"23.13.13"_s);
    EXPECT_TRUE(doc.ERacun_Ubl21_CreateInvoiceXml());
    EXPECT_FALSE(keptOutput().isEmpty());

    // An empty issue date still fails the schema as well as the rules.
    ASSERT_TRUE(QFile::remove(outputFile()));
    doc.ERacun_racun_datum(QString());
    EXPECT_FALSE(doc.ERacun_Ubl21_CreateInvoiceXml());
    EXPECT_FALSE(QFile::exists(outputFile()));
    // The application object outlives this test; releasing the database here keeps later tests
    // from finding one that belonged to it.
    core::app().CompanyDatabase.reset();
}

// One broken rule at a time: the writer refuses the model, names the field and the rule and
// leaves no file; with the field put right it writes the same model.
TEST_P(Ubl21Invoice, each_rule_a_model_breaks_is_refused_naming_its_field)
{
    using Change = std::function<void(SyLibEDokument &)>;
    const auto exempt = [this](SyLibEDokument &doc, const QString &reason) {
        moveToGroup(doc, u"E0"_s, u"E"_s, reason);
    };
    // Each row breaks a model from fill and then mends it. The mended value need not be the
    // original: HR-BR-40 refuses 2025-12-31 and takes 2026-01-01, which pins the boundary. A
    // change that touches several fields does so to keep the other sums in agreement.
    const struct
    {
        const char *rule;
        // Searched for as a part of the message to the user; the rule's code is searched for in
        // the failure's detail. Some entries include the offending value or both sums, so the
        // wording is tested as well.
        QString field;
        Change breakIt, mend;
    } cases[] = {
        {"HR-BR-1", u"Broj računa (ERacun_racun_broj)"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_broj(u"1-P1 -1"_s); },
         [](SyLibEDokument &d) { d.ERacun_racun_broj(u"1-P1-1"_s); }},
        {"HR-BR-40", u"Datum izdavanja računa (ERacun_racun_datum): \"2025-12-31\""_s,
         [](SyLibEDokument &d) { d.ERacun_racun_datum(u"2025-12-31"_s); },
         [](SyLibEDokument &d) { d.ERacun_racun_datum(u"2026-01-01"_s); }},
        {"HR-BR-2", u"Vrijeme izdavanja računa (ERacun_racun_vrijeme)"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_vrijeme(u"12.30"_s); },
         [](SyLibEDokument &d) { d.ERacun_racun_vrijeme(u"12:30:00"_s); }},
        {"HR-BR-4", u"Datum dospijeća plaćanja (ERacun_racun_dpla)"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_dpla(QString()); },
         [](SyLibEDokument &d) { d.ERacun_racun_dpla(u"2026-02-14"_s); }},
        {"HR-BR-CL-2", u"KPD šifra artikla (PPRO_KPDART)"_s,
         [this](SyLibEDokument &) { setClassification(u"99.99.99"_s); },
         [this](SyLibEDokument &) { setClassification(u"62.20.20"_s); }},
        {"HR-BR-25", u"KPD šifra artikla (PPRO_KPDART)"_s,
         [this](SyLibEDokument &) { setClassification(QString()); },
         [this](SyLibEDokument &) { setClassification(u"23.13.13"_s); }},
        {"HR-BR-53", u"OIB dobavljača (ERacun_dobavljac_oib)"_s,
         [](SyLibEDokument &d) { d.ERacun_dobavljac_oib(u"12345678901"_s); },
         [](SyLibEDokument &d) { d.ERacun_dobavljac_oib(u"69435151530"_s); }},
        {"HR-BR-53", u"OIB kupca (ERacun_kupac_oib)"_s,
         [](SyLibEDokument &d) { d.ERacun_kupac_oib(u"1111111111"_s); },
         [](SyLibEDokument &d) { d.ERacun_kupac_oib(u"94577403194"_s); }},
        {"BR-CO-14",
         u"Ukupni PDV (ERacun_racun_uk_pdv): 25.00 nije jednak zbroju PDV-a po "
         "stopama (ERacun_racun_pdv_iznos) 24.00"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_iznos(EArray(1, {u"24.00"_s})); },
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_iznos(EArray(1, {u"25.00"_s})); }},
        {"BR-CO-10",
         u"Ukupno bez PDV-a (ERacun_racun_uk_vbp): 90.00 nije jednako zbroju "
         "neto iznosa stavaka 100.00"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_uk_vbp(money(u"90.00")); },
         [](SyLibEDokument &d) { d.ERacun_racun_uk_vbp(money(u"100.00")); }},
        {"BR-S-08", u"PDV S 25 % – Osnovica PDV-a (ERacun_racun_pdv_osnovica)"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_osnovica(EArray(1, {u"98.00"_s})); },
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_osnovica(EArray(1, {u"100.00"_s})); }},
        {"BR-S-09", u"PDV S 25 % – Iznos PDV-a (ERacun_racun_pdv_iznos)"_s,
         [](SyLibEDokument &d) {
             // The VAT total and the grand total move along with the amount, 100.00 + 26.00 =
             // 126.00. What remains wrong is 26.00 against 25 % of 100.00.
             d.ERacun_racun_pdv_iznos(EArray(1, {u"26.00"_s}));
             d.ERacun_racun_uk_pdv(money(u"26.00"));
             d.ERacun_racun_uk_vsp(money(u"126.00"));
         },
         [](SyLibEDokument &d) {
             d.ERacun_racun_pdv_iznos(EArray(1, {u"25.00"_s}));
             d.ERacun_racun_uk_pdv(money(u"25.00"));
             d.ERacun_racun_uk_vsp(money(u"125.00"));
         }},
        {"BR-27", u"Stavka 1 – Cijena artikla (PPRO_PCBP)"_s,
         [this](SyLibEDokument &) { setLineValue(u"PPRO_PCBP"_s, money(u"-100.00")); },
         [this](SyLibEDokument &) { setLineValue(u"PPRO_PCBP"_s, money(u"100.00")); }},
        {"BR-CO-15", u"Ukupno s PDV-om (ERacun_racun_uk_vsp)"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_uk_vsp(money(u"124.99")); },
         [](SyLibEDokument &d) { d.ERacun_racun_uk_vsp(money(u"125.00")); }},
        {"BR-E-10", u"PDV E – Razlog oslobođenja od PDV-a (ERacun_racun_pdv_oosl)"_s,
         [&](SyLibEDokument &d) { exempt(d, QString()); },
         [&](SyLibEDokument &d) { exempt(d, u"Oslobođeno prema čl. 39."_s); }},
        {"BR-CL-04", u"Valuta računa (ERacun_racun_val): \"KN\""_s,
         [](SyLibEDokument &d) { d.ERacun_racun_val(u"KN"_s); },
         [](SyLibEDokument &d) { d.ERacun_racun_val(u"EUR"_s); }},
        {"BR-DEC-19", u"PDV S 25 % – Osnovica PDV-a (ERacun_racun_pdv_osnovica): \"100.000\""_s,
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_osnovica(EArray(1, {u"100.000"_s})); },
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_osnovica(EArray(1, {u"100.00"_s})); }},
        {"HR-BR-34", u"Oznaka poslovnog procesa (ERacun_racun_profileid): \"P13\""_s,
         [](SyLibEDokument &d) { d.ERacun_racun_profileid(u"P13"_s); },
         [](SyLibEDokument &d) { d.ERacun_racun_profileid(u"P99:Kupac"_s); }},
        {"HR-BR-33", u"Broj računa (ERacun_racun_broj): ne smije biti prazno"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_broj(QString()); },
         [](SyLibEDokument &d) { d.ERacun_racun_broj(u"1-P1-1"_s); }},
        {"BR-E-01",
         u"Kategorija PDV-a (ERacun_racun_pdv_eracuntki): stavke kategorije E (1) nemaju svoj "
         "redak u rekapitulaciji PDV-a"_s,
         [this](SyLibEDokument &) { setLineValue(u"PPRO_POR"_s, u"E0"_s); },
         [this](SyLibEDokument &) { setLineValue(u"PPRO_POR"_s, u"25"_s); }},
        // Beside what is not subject to VAT a receiver takes no other category, the deposit
        // fee's exempt one neither; without the fee the document is written.
        {"BR-O-11", u"Kategorija PDV-a (ERacun_racun_pdv_eracuntki): uz kategoriju O"_s,
         [&](SyLibEDokument &d) {
             // The fee of 0.50 would bring an exempt breakdown beside category O. The total is
             // raised to 100.50 so that the sums still hold, and mending removes the fee but keeps
             // the document in category O.
             notSubjectToVat(d);
             d.ERacun_racun_uk_vpn(money(u"0.50"));
             d.ERacun_racun_uk_vsp(money(u"100.50"));
         },
         [](SyLibEDokument &d) {
             d.ERacun_racun_uk_vpn(money(u"0.00"));
             d.ERacun_racun_uk_vsp(money(u"100.00"));
         }},
        // A rate, a category code or name the exchange does not take.
        {"BR-S-05", u"Stavka 1 – Stopa PDV-a stavke (PPRO_STP): 0 mora biti veća od 0"_s,
         [this](SyLibEDokument &) { setLineValue(u"PPRO_STP"_s, 0.0f); },
         [this](SyLibEDokument &) { setLineValue(u"PPRO_STP"_s, 25.0f); }},
        {"BR-E-05", u"Stavka 1 – Stopa PDV-a stavke (PPRO_STP): 5 mora biti 0 za kategoriju E"_s,
         [&](SyLibEDokument &d) {
             // Line and breakdown move to the exempt group first, so the rate of 5 set on the line
             // afterwards is the one thing that contradicts the category.
             exempt(d, u"Oslobođeno prema čl. 39."_s);
             setLineValue(u"PPRO_STP"_s, 5.0f);
         },
         [this](SyLibEDokument &) { setLineValue(u"PPRO_STP"_s, 0.0f); }},
        {"HR-BR-E-10", u"PDV E – Stopa PDV-a (ERacun_racun_pdv_stopa): 5 mora biti 0"_s,
         [&](SyLibEDokument &d) {
             exempt(d, u"Oslobođeno prema čl. 39."_s);
             d.ERacun_racun_pdv_stopa(EArray(1, {u"5"_s}));
         },
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_stopa(EArray(1, {u"0"_s})); }},
        {"BR-CL-17", u"PDV X – Kategorija PDV-a (ERacun_racun_pdv_eracuntki): \"X\" nije"_s,
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_eracuntki(EArray(1, {u"X"_s})); },
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s})); }},
        {"HR-BR-CL-1",
         u"PDV S 25 % – Oznaka kategorije PDV-a (ERacun_racun_pdv_eracunhrtkn): \"HR:PDV0\""_s,
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV0"_s})); },
         [](SyLibEDokument &d) { d.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s})); }},
        // An intra-community supply names the day of delivery.
        {"BR-IC-11", u"Datum isporuke (ERacun_racun_dotp): mora biti upisan"_s,
         [this](SyLibEDokument &d) {
             moveToGroup(d, u"K0"_s, u"K"_s, u"Isporuka unutar EU"_s);
             // fill sets no delivery-note date, so emptying the date of supply leaves the document
             // without any day of delivery. Restoring that one date is enough to mend it.
             d.ERacun_racun_ddvo(QString());
         },
         [](SyLibEDokument &d) { d.ERacun_racun_ddvo(u"2026-01-15"_s); }},
        {"HR-BR-44", u"Datum isporuke (ERacun_racun_dotp): \"1899-12-31\""_s,
         [](SyLibEDokument &d) { d.ERacun_racun_dotp(u"1899-12-31"_s); },
         [](SyLibEDokument &d) { d.ERacun_racun_dotp(u"2026-01-10"_s); }},
        {"HR-BR-56", u"Stavka 1 – Količina (PPRO_KOL): \"0.3333333333333333\""_s,
         [this](SyLibEDokument &) { setLineValue(u"PPRO_KOL"_s, 1.0 / 3.0); },
         [this](SyLibEDokument &) { setLineValue(u"PPRO_KOL"_s, 1.0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // Some changes act on the lines and not on the document, so each round needs its own set
        // as well as its own model.
        newLines();
        SyLibEDokument doc;
        fill(doc);
        c.breakIt(doc);
        const core::Status refused = writeUbl21Invoice(doc, {}, &db(), overlaidSchema());
        ASSERT_FALSE(refused);
        // The message opens with the common heading and lists the fields below it, which is why
        // the field is looked for anywhere in the text.
        EXPECT_TRUE(refused.failure().userText.startsWith(InvoiceRulesBroken));
        EXPECT_TRUE(refused.failure().userText.contains(c.field))
            << refused.failure().userText.toStdString();
        // Every message names a field, never a bare element of the document.
        EXPECT_FALSE(refused.failure().userText.contains(u"Element "_s))
            << refused.failure().userText.toStdString();
        EXPECT_TRUE(refused.failure().detail.contains(QString::fromLatin1(c.rule)))
            << refused.failure().detail.toStdString();
        EXPECT_FALSE(QFile::exists(outputFile()));
        c.mend(doc);
        EXPECT_FALSE(write(doc).isEmpty());
        // The next round expects no file after its refusal; one left over from this write would
        // make that check fail.
        ASSERT_TRUE(QFile::remove(outputFile()));
    }
}

// The checks read the shipped KPD 2025 list; a list that cannot be read refuses the check.
TEST(Ubl21InvoiceRules, the_kpd_list_is_the_shipped_classification)
{
    const auto codes = kpd2025Codes(core::resourcesFolder());
    ASSERT_TRUE(codes) << codes.failure().detail.toStdString();
    // Pins the size of the shipped list. Replacing the list with another edition means changing
    // this number too.
    EXPECT_EQ(codes.value().size(), 3359);
    for (const QString &known : {u"01.11.11"_s, u"62.20.20"_s, u"99.00.00"_s})
        EXPECT_TRUE(codes.value().contains(known)) << known.toStdString();
    EXPECT_FALSE(codes.value().contains(u"99.99.99"_s));
    // A shorter code from a higher level of the classification is not accepted, just codes in the
    // full form.
    EXPECT_FALSE(codes.value().contains(u"01.11"_s));
    const QTemporaryDir empty;
    // A folder without the list gives a failure and not an empty set, which would otherwise make
    // every product code look wrong.
    EXPECT_FALSE(kpd2025Codes(empty.path()));
}

// The delivery date and the tax point are checked where the document carries them: a credit
// note has no delivery, the date of supply stands for the delivery date only without a
// delivery-note date and is named once, and an intra-community supply needs a delivery date.
TEST(Ubl21InvoiceRules, dates_are_checked_where_the_document_carries_them)
{
    const struct
    {
        UblDocument kind;
        // The delivery note goes to ERacun_racun_dotp and the supply date to ERacun_racun_ddvo. In
        // the first row both dates are bad but only the first is reported, since the supply date
        // is used neither for delivery nor, under rule 1, as the tax point.
        const char16_t *category, *deliveryNote, *supply;
        int vatDateRule;
        // In the second row the bad supply date serves as delivery date and as tax point, yet it
        // is listed once, under HR-BR-44. For a credit note of category K the supply date does not
        // count as a delivery date, so BR-IC-11 remains.
        QStringList broken; // rule and field
    } cases[] = {
        {UblDocument::Invoice,
         u"S",
         u"1899-12-31",
         u"1800-01-01",
         1,
         {u"HR-BR-44 ERacun_racun_dotp"_s}},
        {UblDocument::Invoice, u"S", u"", u"1800-01-01", 2, {u"HR-BR-44 ERacun_racun_ddvo"_s}},
        {UblDocument::Invoice,
         u"S",
         u"2026-01-10",
         u"2100-01-01",
         2,
         {u"HR-BR-48 ERacun_racun_ddvo"_s}},
        {UblDocument::Invoice, u"S", u"2026-01-10", u"2026-01-15", 2, {}},
        {UblDocument::CreditNote, u"S", u"1800-01-01", u"2026-01-15", 1, {}},
        {UblDocument::CreditNote, u"S", u"", u"1800-01-01", 2, {u"HR-BR-48 ERacun_racun_ddvo"_s}},
        {UblDocument::Invoice, u"K", u"", u"", 1, {u"BR-IC-11 ERacun_racun_dotp"_s}},
        {UblDocument::Invoice, u"K", u"", u"2026-01-15", 1, {}},
        {UblDocument::CreditNote, u"K", u"", u"2026-01-15", 1, {u"BR-IC-11 ERacun_racun_dotp"_s}},
    };
    for (const auto &c : cases) {
        SyLibEDokument doc;
        doc.ERacun_racun_pdv_stopa(EArray(1, {u"0"_s}));
        doc.ERacun_racun_pdv_eracuntki(EArray(1, {QString::fromUtf16(c.category)}));
        doc.ERacun_racun_dotp(QString::fromUtf16(c.deliveryNote));
        doc.ERacun_racun_ddvo(QString::fromUtf16(c.supply));
        UblCheckInput in;
        in.kind = c.kind;
        in.vatDateRule = c.vatDateRule;
        QStringList broken;
        // The model is nearly empty and may break many other rules. Keeping just the three date
        // rules leaves the comparison exact, including the order and any duplicate.
        for (const UblRuleProblem &p : ublRuleProblems(doc, in))
            if (p.rule == u"HR-BR-44"_s || p.rule == u"HR-BR-48"_s || p.rule == u"BR-IC-11"_s)
                broken << p.rule + u' ' + p.field;
        EXPECT_EQ(broken, c.broken)
            << QString::fromUtf16(c.category).toStdString() << ' '
            << QString::fromUtf16(c.deliveryNote).toStdString() << ' '
            << QString::fromUtf16(c.supply).toStdString() << ' ' << c.vatDateRule;
    }
}

TEST_P(Ubl21Invoice, a_failed_look_up_or_write_is_a_failure_and_leaves_no_file)
{
    SyLibEDokument doc;
    fill(doc);
    // The folder does not exist, so the document passes its checks and fails on writing. The
    // writer is not expected to create the folder.
    doc.ERacun_xmlfile_path(m_out.filePath(u"nema/mape"_s));
    EXPECT_FALSE(writeUbl21Invoice(doc, {}, &db(), overlaidSchema()));
    EXPECT_FALSE(QFile::exists(m_out.filePath(u"nema/mape/racun.xml"_s)));

    doc.ERacun_xmlfile_path(m_out.path());
    // The path is valid again by now, so the missing unit table is what makes this write fail. A
    // failed lookup must not be treated like an unknown unit, which falls back to a default code.
    exec(db(), u"DROP TABLE DJMJ"_s);
    const core::Status failed = writeUbl21Invoice(doc, {}, &db(), overlaidSchema());
    EXPECT_FALSE(failed);
    EXPECT_FALSE(QFile::exists(outputFile()));
}

// The invoice's folder is on a full disk: the earlier invoice keeps its bytes, and the failure
// names the file and says that the disk is full.
TEST_P(Ubl21Invoice, an_invoice_written_to_a_full_disk_keeps_the_earlier_file_and_says_why)
{
    test::SmallDisk disk(m_out.filePath(u"usb"_s));
    // Setting up a small disk may not be possible on every machine; the reason it gives becomes
    // the skip message.
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_xmlfile_path(disk.folder());
    const QString file = ublOutputPath(doc.ERacun_xmlfile_path(), doc.ERacun_xmlfile_name());
    // The earlier invoice has to be in place before the disk is filled, as there would be no room
    // for it afterwards.
    ASSERT_TRUE(core::writeFileAtomically(file, "<Invoice/>"));
    ASSERT_TRUE(disk.fill());

    const core::Status failed = writeUbl21Invoice(doc, {}, &db(), overlaidSchema());
    ASSERT_FALSE(failed);
    // Compares the whole text, with its line endings and the file's full path, so a change to any
    // of the joined messages shows up here.
    EXPECT_EQ(failed.failure().userText, InvoiceWriteFailed + u"\r\nDatoteku "_s + file +
                                             u" nije moguće zapisati!\r\n"_s + core::DiskFullText);
    EXPECT_EQ(test::readFileBytes(file), QByteArray("<Invoice/>"));
}

ZORVU_ENGINE_TESTS(Ubl21Invoice);

// A credit note: the first line's kind decides the sign, and the stored amounts are those of a
// refund, all negative.
class Ubl21CreditNote : public Ubl21Invoice
{
protected:
    void SetUp() override
    {
        Ubl21Invoice::SetUp();
        // Checked again because the base method's early return does not leave this one.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(
            schema::TableByCode(db(), u"TABLE121"_s, QString(), schema::TableRunSettings{}));
    }

    // Gives the kind R1, which addLine puts on every line, the type that decides the credit note's
    // sign. The old row is deleted first, so a test can call this repeatedly without two rows for
    // one kind.
    void setKindType(int type)
    {
        exec(db(), u"DELETE FROM RISP WHERE RISP_SIF = 'R1'"_s);
        exec(db(), u"INSERT INTO RISP (RISP_SIF, RISP_TIP) VALUES ('R1', "_s +
                       QString::number(type) + u")"_s);
    }

    // The full invoice's document turned into a refund: every amount negative.
    void fillRefund(SyLibEDokument &doc)
    {
        // Line amounts of -90.00 and -8.00 give -98.00 net and -24.50 VAT. With a deposit of -0.50
        // and 3 % consumption tax, -2.94, the total is -125.94. The text line of kind T adds
        // nothing and is left out of the document.
        fill(doc);
        ASSERT_TRUE(m_lines->moveFirst());
        ASSERT_TRUE(m_lines->deleteRecord());
        addLine({1, u"R", u"A1", u"Proizvod", u"KOM", u"25", 25.0f, u"-1", u"100.00", u"-100.00",
                 u"10", u"-10.00", u"0", u"0", u"-90.00", u"-22.50", u"-0.50", u"0.10"});
        addLine({2, u"T", u"", u"Tekst", u"", u"", 0.0f, u"0", u"0", u"0", u"0", u"0", u"0", u"0",
                 u"0", u"0", u"0", u"0"});
        addLine({3, u"Z", u"A1", u"Predujam", u"KOM", u"25", 25.0f, u"-1", u"8.00", u"-8.00", u"0",
                 u"0", u"0", u"0", u"-8.00", u"-2.00", u"0", u"0"});
        doc.ERacun_racun_pdv_osnovica(EArray(1, {u"-98.00"_s}));
        doc.ERacun_racun_pdv_iznos(EArray(1, {u"-24.50"_s}));
        doc.ERacun_racun_pnp_stopa(EArray(0, {u"3"_s}));
        doc.ERacun_racun_pnp_osnovica(EArray(0, {u"-98.00"_s}));
        doc.ERacun_racun_pnp_iznos(EArray(0, {u"-2.94"_s}));
        doc.ERacun_racun_uk_vbp(money(u"-98.00"));
        doc.ERacun_racun_uk_pdv(money(u"-24.50"));
        doc.ERacun_racun_uk_vpn(money(u"-0.50"));
        doc.ERacun_racun_uk_pnp(money(u"-2.94"));
        doc.ERacun_racun_uk_vsp(money(u"-125.94"));
        // Profile, due date and contract reference are filled in although the credit note does not
        // take them over: the header test expects profile P9 and neither of the other two
        // elements.
        doc.ERacun_racun_profileid(u"P1"_s);
        doc.ERacun_racun_dpla(u"2026-02-14"_s);
        doc.ERacun_racun_bugo(u"UG-1"_s);
    }

    QByteArray writeCredit(const SyLibEDokument &doc, UblSettings settings = {},
                           const QString &xsd = creditSchema(overlaidSchema()))
    {
        const core::Status written = writeUbl21CreditNote(doc, settings, &db(), xsd);
        EXPECT_TRUE(written) << written.failure().detail.toStdString();
        return keptOutput();
    }

    static QString creditSchema(const QString &invoiceSchema)
    {
        // Changes the file name and keeps the folder, so the credit-note schema is taken from the
        // same set, shipped or plain, as the invoice schema given.
        return QString(invoiceSchema)
            .replace(u"UBL-Invoice-2.1.xsd"_s, u"UBL-CreditNote-2.1.xsd"_s);
    }
};

const QString CreditTotal = u"CreditNote/cac:LegalMonetaryTotal/"_s;
const QString CreditLine = u"CreditNote/cac:CreditNoteLine/"_s;

TEST_P(Ubl21CreditNote, the_kind_decides_the_sign_of_the_standard_parts_only)
{
    // For type 1 the stored negative amounts are turned and written positive, -125.94 as 125.94.
    // For type 4 they stay as stored, and the expected texts carry a minus.
    const struct
    {
        int type;
        QString sign; // "" keeps the stored negative amounts, "-" is turned away by the sign
    } cases[] = {{1, u""_s}, {4, u"-"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The round for type 4 expects no file after the refusal, so what the round before wrote
        // has to go first.
        QFile::remove(outputFile());
        setKindType(c.type);
        newLines();
        SyLibEDokument doc;
        fillRefund(doc);
        UblSettings settings;
        settings.accountingMethod = 0; // with the fiscal block
        // A refund kept negative would ask the buyer to pay without a due date, which a
        // receiver refuses: it is composed, and its writing refused.
        QByteArray xml;
        if (c.type == 4) {
            const core::Status refused =
                writeUbl21CreditNote(doc, settings, &db(), creditSchema(overlaidSchema()));
            ASSERT_FALSE(refused);
            EXPECT_TRUE(refused.failure().userText.contains(u"(ERacun_racun_uk_vsp)"_s))
                << refused.failure().userText.toStdString();
            EXPECT_FALSE(QFile::exists(outputFile()));
            xml = composeUbl21CreditNote(doc, settings, &db()).value();
        } else {
            xml = writeCredit(doc, settings);
        }
        const ReadBack r(xml);
        ASSERT_TRUE(r.wellFormed());
        const auto signedText = [&](const char16_t *text) {
            return c.sign + QString::fromUtf16(text);
        };
        EXPECT_EQ(r.text(CreditTotal + u"cbc:PayableAmount"_s), signedText(u"125.94"));
        EXPECT_EQ(r.text(CreditTotal + u"cbc:LineExtensionAmount"_s), signedText(u"98.00"));
        // 98.00 net plus charges of 3.44, that is 0.50 deposit and 2.94 consumption tax, make
        // 101.44. Adding 24.50 VAT gives 125.94.
        EXPECT_EQ(r.text(CreditTotal + u"cbc:TaxExclusiveAmount"_s), signedText(u"101.44"));
        EXPECT_EQ(r.text(CreditTotal + u"cbc:TaxInclusiveAmount"_s), signedText(u"125.94"));
        EXPECT_EQ(r.text(CreditTotal + u"cbc:ChargeTotalAmount"_s), signedText(u"3.44"));
        EXPECT_EQ(r.count(CreditTotal + u"cbc:PrepaidAmount"_s), 0);
        EXPECT_EQ(r.text(u"CreditNote/cac:TaxTotal/cbc:TaxAmount"_s), signedText(u"24.50"));
        // The deposit fee and the consumption tax in one exempt breakdown.
        EXPECT_EQ(r.texts(u"CreditNote/cac:TaxTotal/cac:TaxSubtotal/cbc:TaxableAmount"_s),
                  (QStringList{signedText(u"98.00"), signedText(u"3.44")}));
        EXPECT_EQ(r.texts(u"CreditNote/cac:TaxTotal/cac:TaxSubtotal/cbc:TaxAmount"_s),
                  (QStringList{signedText(u"24.50"), u"0.00"_s}));
        const QString charge = u"CreditNote/cac:AllowanceCharge/"_s;
        EXPECT_EQ(r.texts(charge + u"cbc:Amount"_s),
                  (QStringList{signedText(u"0.50"), signedText(u"2.94")}));
        // In the deposit charge the price of 0.10 a package keeps its sign and the count takes it:
        // 5.00 times 0.10 is 0.50. The consumption tax does the opposite, with a signed base of
        // 98.00 and a plain factor of 0.03.
        EXPECT_EQ(r.texts(charge + u"cbc:BaseAmount"_s),
                  (QStringList{u"0.10"_s, signedText(u"98.00")}));
        EXPECT_EQ(r.texts(charge + u"cbc:MultiplierFactorNumeric"_s),
                  (QStringList{signedText(u"5.00"), u"0.03"_s}));
        // The fiscal block's totals are the tax total's, as a receiver wants them.
        const QString block = u"CreditNote/ext:UBLExtensions/ext:UBLExtension/"
                              "ext:ExtensionContent/hrextac:HRFISK20Data/"_s;
        EXPECT_EQ(r.text(block + u"hrextac:HRTaxTotal/cbc:TaxAmount"_s), signedText(u"24.50"));
        EXPECT_EQ(r.texts(block + u"hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/cbc:TaxableAmount"_s),
                  (QStringList{signedText(u"98.00"), signedText(u"0.50"), signedText(u"2.94")}));
        EXPECT_EQ(r.text(block + u"hrextac:HRLegalMonetaryTotal/cbc:TaxExclusiveAmount"_s),
                  signedText(u"98.00"));
        EXPECT_EQ(r.text(block + u"hrextac:HRLegalMonetaryTotal/hrextac:OutOfScopeOfVATAmount"_s),
                  signedText(u"3.44"));
        // Every line but the text line, the advance deduction included.
        EXPECT_EQ(r.texts(CreditLine + u"cbc:ID"_s), (QStringList{u"1"_s, u"3"_s}));
        EXPECT_EQ(r.texts(CreditLine + u"cbc:LineExtensionAmount"_s),
                  (QStringList{signedText(u"90.00"), signedText(u"8.00")}));
        // Quantities and prices are written as stored for both types. Turning the sign of a
        // quantity along with the amounts would change these expectations.
        EXPECT_EQ(r.texts(CreditLine + u"cbc:CreditedQuantity"_s), (QStringList{u"-1"_s, u"-1"_s}));
        EXPECT_EQ(r.texts(CreditLine + u"cac:AllowanceCharge/cbc:Amount"_s),
                  QStringList{signedText(u"10.00")});
        EXPECT_EQ(r.texts(CreditLine + u"cac:AllowanceCharge/cbc:BaseAmount"_s),
                  QStringList{signedText(u"100.00")});
        EXPECT_EQ(r.texts(CreditLine + u"cac:Price/cbc:PriceAmount"_s),
                  (QStringList{u"100.00"_s, u"8.00"_s}));
    }
}

// The breakdown held as amounts rather than text, as the tax split and the reader keep it, is
// signed and shown alike.
TEST_P(Ubl21CreditNote, a_breakdown_held_as_amounts_is_signed_as_well)
{
    setKindType(1);
    newLines();
    SyLibEDokument doc;
    fillRefund(doc);
    const auto amounts = [](std::initializer_list<const char16_t *> texts) {
        QVariantList out;
        for (const char16_t *t : texts)
            out << QVariant::fromValue(money(t));
        return out;
    };
    // Rate and amounts are held as numbers here, not as text. The rate still has to appear as 25
    // and the amounts with two decimals, just as from the text form.
    doc.ERacun_racun_pdv_stopa(EArray(1, {25.0f}));
    doc.ERacun_racun_pdv_osnovica(EArray(1, amounts({u"-98.00"})));
    doc.ERacun_racun_pdv_iznos(EArray(1, amounts({u"-24.50"})));
    doc.ERacun_racun_pnp_osnovica(EArray(0, amounts({u"-98.00"})));
    doc.ERacun_racun_pnp_iznos(EArray(0, amounts({u"-2.94"})));
    UblSettings settings;
    settings.accountingMethod = 0; // with the fiscal block
    const ReadBack r(writeCredit(doc, settings));
    ASSERT_TRUE(r.wellFormed());
    const QString subtotal = u"CreditNote/cac:TaxTotal/cac:TaxSubtotal/"_s;
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxableAmount"_s), (QStringList{u"98.00"_s, u"3.44"_s}));
    // value(0) gives an empty string when the list is empty, so a missing element fails the
    // comparison and does not end the program.
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxAmount"_s).value(0), u"24.50"_s);
    EXPECT_EQ(r.texts(subtotal + u"cac:TaxCategory/cbc:Percent"_s).value(0), u"25"_s);
    EXPECT_EQ(r.texts(u"CreditNote/cac:AllowanceCharge/cbc:Amount"_s),
              (QStringList{u"0.50"_s, u"2.94"_s}));
    EXPECT_EQ(r.texts(u"CreditNote/ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/"
                      "hrextac:HRFISK20Data/hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/"
                      "cbc:TaxableAmount"_s)
                  .value(0),
              u"98.00"_s);
}

// A refund of tax groups of one rate (25 % alone and 25 % with the consumption tax) has one
// breakdown of that rate, turned by the sign like any other, in the fiscal block too.
TEST_P(Ubl21CreditNote, tax_groups_of_one_rate_make_one_breakdown_turned_by_the_sign)
{
    setKindType(1);
    newLines();
    SyLibEDokument doc;
    fillRefund(doc);
    // The extra 30.00 brings the net to 90.00 + 8.00 + 30.00 = 128.00 and the VAT to 32.00.
    // Consumption tax now applies to this line alone, 0.90, which with the deposit of 0.50 makes
    // the exempt base 1.40 and the total 161.40.
    addLine({4, u"R", u"B2", u"Sok", u"KOM", u"28", 28.0f, u"-3", u"10.00", u"-30.00", u"0", u"0",
             u"0", u"0", u"-30.00", u"-7.50", u"0", u"0"});
    doc.ERacun_racun_pdv_oznaka(EArray(1, {u"25"_s, u"28"_s}));
    doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s, u"25.00"_s}));
    doc.ERacun_racun_pdv_osnovica(EArray(1, {u"-98.00"_s, u"-30.00"_s}));
    doc.ERacun_racun_pdv_iznos(EArray(1, {u"-24.50"_s, u"-7.50"_s}));
    doc.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s, u"S"_s}));
    doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s, u"HR:PDV25"_s}));
    doc.ERacun_racun_pdv_oosl(EArray(1, {QString(), QString()}));
    doc.ERacun_racun_pnp_osnovica(EArray(0, {u"-30.00"_s}));
    doc.ERacun_racun_pnp_iznos(EArray(0, {u"-0.90"_s}));
    doc.ERacun_racun_uk_vbp(money(u"-128.00"));
    doc.ERacun_racun_uk_pdv(money(u"-32.00"));
    doc.ERacun_racun_uk_pnp(money(u"-0.90"));
    doc.ERacun_racun_uk_vsp(money(u"-161.40"));
    UblSettings settings;
    settings.accountingMethod = 0; // with the fiscal block
    settings.keepsConsumptionTax = true;
    const ReadBack r(writeCredit(doc, settings));
    ASSERT_TRUE(r.wellFormed());
    const QString subtotal = u"CreditNote/cac:TaxTotal/cac:TaxSubtotal/"_s;
    EXPECT_EQ(r.texts(subtotal + u"cac:TaxCategory/cbc:ID"_s), (QStringList{u"S"_s, u"E"_s}));
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxableAmount"_s), (QStringList{u"128.00"_s, u"1.40"_s}));
    EXPECT_EQ(r.texts(subtotal + u"cbc:TaxAmount"_s), (QStringList{u"32.00"_s, u"0.00"_s}));
    const QString fiscal = u"CreditNote/ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/"
                           "hrextac:HRFISK20Data/hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/"_s;
    EXPECT_EQ(r.texts(fiscal + u"hrextac:HRTaxCategory/cbc:Name"_s),
              (QStringList{u"HR:PDV25"_s, u"HR:POVNAK"_s, u"HR:PP"_s}));
    EXPECT_EQ(r.texts(fiscal + u"cbc:TaxableAmount"_s),
              (QStringList{u"128.00"_s, u"0.50"_s, u"0.90"_s}));
    EXPECT_EQ(r.texts(fiscal + u"cbc:TaxAmount"_s).value(0), u"32.00"_s);
}

TEST_P(Ubl21CreditNote, the_header_differs_from_the_invoice_and_validates)
{
    const QString plain = creditSchema(plainSchema());
    for (const QString &xsd : {creditSchema(overlaidSchema()), plain}) {
        SCOPED_TRACE(xsd.toStdString());
        if (!QFileInfo::exists(xsd)) {
            std::cout << "skipped, not beside the repository: " << xsd.toStdString() << '\n';
            // Goes on with the next schema instead of skipping the test, so the round with the
            // shipped schema still counts when the plain one is absent.
            continue;
        }
        // The round before wrote its contract's document: the refusal below must leave none.
        QFile::remove(outputFile());
        setKindType(1);
        newLines();
        SyLibEDokument doc;
        fillRefund(doc);
        doc.ERacun_kupac_ulica(QString());
        doc.ERacun_dobavljac_regsud(u"Trgovački sud u Zagrebu"_s);
        doc.ERacun_dobavljac_kos(u"Ana & Ivo"_s);
        doc.ERacun_racun_bnar(u" "_s);
        UblSettings settings;
        settings.vatDateRule = 2;
        // With this setting the cleaning leaves accents and the ampersand in place, as the checks
        // on the court and the contact name below show; the default removes them.
        settings.cleaner.firmUtf8 = 1;
        // A receiver refuses the empty street and the blank order number: the document is
        // composed, checked against the schema, and its writing refused naming both.
        const QByteArray xml = composeUbl21CreditNote(doc, settings, &db()).value();
        ASSERT_FALSE(xml.isEmpty());
        expectValid(xml, xsd);
        const core::Status refused = writeUbl21CreditNote(doc, settings, &db(), xsd);
        ASSERT_FALSE(refused);
        for (const QString &field :
             {u"Ulica kupca (ERacun_kupac_ulica)"_s, u"Broj narudžbe (ERacun_racun_bnar)"_s})
            EXPECT_TRUE(refused.failure().userText.contains(field))
                << refused.failure().userText.toStdString();
        EXPECT_FALSE(QFile::exists(outputFile()));
        const ReadBack r(xml);
        // An empty namespace would turn the search below into one for an empty declaration, so the
        // name is checked first.
        ASSERT_FALSE(ublNamespace(UblModule::CreditNote).isEmpty());
        EXPECT_TRUE(
            xml.contains((u"xmlns=\""_s + ublNamespace(UblModule::CreditNote) + u'"').toUtf8()));
        EXPECT_EQ(r.text(u"CreditNote/cbc:ProfileID"_s), u"P9"_s);
        // The model's default 380 is no credit note's type.
        EXPECT_EQ(r.text(u"CreditNote/cbc:CreditNoteTypeCode"_s), u"381"_s);
        EXPECT_EQ(r.text(u"CreditNote/cbc:TaxPointDate"_s), u"2026-01-15"_s);
        for (const QString &absent :
             {u"CreditNote/cbc:DueDate"_s, u"CreditNote/cac:Delivery"_s,
              u"CreditNote/cac:ContractDocumentReference"_s, u"CreditNote/cbc:InvoiceTypeCode"_s})
            EXPECT_EQ(r.count(absent), 0) << absent.toStdString();
        EXPECT_EQ(r.text(u"CreditNote/cac:OrderReference/cbc:ID"_s), u" "_s);
        EXPECT_EQ(r.text(u"CreditNote/cac:PaymentMeans/cbc:PaymentMeansCode"_s), u"42"_s);
        EXPECT_EQ(r.text(u"CreditNote/cac:PaymentMeans/cbc:InstructionNote"_s), u"Odobrenje"_s);
        const QString supplier = u"CreditNote/cac:AccountingSupplierParty/cac:Party/"_s;
        EXPECT_TRUE(
            r.text(supplier + u"cac:PartyLegalEntity/cbc:CompanyLegalForm"_s)
                .contains(u"Trgovački sud: Trgovački sud u Zagrebu | Članovi uprave društva: "_s));
        EXPECT_EQ(r.text(supplier + u"cac:Contact/cbc:Name"_s), u"Ana & Ivo"_s);
        const QString buyer =
            u"CreditNote/cac:AccountingCustomerParty/cac:Party/cac:PostalAddress/"_s;
        // The street is empty in the model, yet its element is written once with no text. The
        // rules refuse it, but the schema accepts it, which is why the composed document validated
        // above.
        EXPECT_EQ(r.count(buyer + u"cbc:StreetName"_s), 1);
        EXPECT_EQ(r.text(buyer + u"cbc:StreetName"_s), QString());
        // The contract of the buyer alone is written.
        newLines();
        SyLibEDokument withContract;
        // This document keeps UG-1 from fillRefund as well; one entry with UG-7 shows that the
        // credit note takes the buyer's contract and passes over the other reference.
        fillRefund(withContract);
        withContract.ERacun_kupac_ugovor(u"UG-7"_s);
        const ReadBack contract(writeCredit(withContract, settings, xsd));
        EXPECT_EQ(contract.texts(u"CreditNote/cac:ContractDocumentReference/cbc:ID"_s),
                  QStringList{u"UG-7"_s});
    }
}

// The model's default type 380 is an invoice's: a credit note left at it is written as 381, as is
// any type a credit note may not carry; a credit note's own type stays.
TEST_P(Ubl21CreditNote, a_credit_note_carries_a_credit_note_type)
{
    // The comparison is exact: a leading space makes 381 unknown, and it is then replaced by the
    // clean 381. Codes 81 and 396 pass unchanged, while 386 does not.
    const struct
    {
        QString model, written;
    } cases[] = {{QString(), u"381"_s}, {u"381"_s, u"381"_s}, {u"386"_s, u"381"_s},
                 {u" 381"_s, u"381"_s}, {u"81"_s, u"81"_s},   {u"396"_s, u"396"_s}};
    for (const auto &c : cases)
        EXPECT_EQ(creditNoteTypeCode(c.model), c.written) << c.model.toStdString();

    setKindType(1);
    for (const QString &type : {QString(), u"381"_s}) {
        SCOPED_TRACE(type.toStdString());
        newLines();
        SyLibEDokument doc;
        fillRefund(doc);
        // An empty type in the loop means the field is not touched, so the model's own default is
        // what the writer sees.
        if (!type.isEmpty())
            doc.ERacun_racun_tip(type);
        EXPECT_EQ(ReadBack(writeCredit(doc)).text(u"CreditNote/cbc:CreditNoteTypeCode"_s),
                  u"381"_s);
    }
}

TEST_P(Ubl21CreditNote, without_lines_or_kind_the_sign_is_minus_and_the_model_logs_failures)
{
    SyLibEDokument doc;
    fill(doc);
    newLines();
    // fill handed over the earlier set, which newLines has just destroyed, so the document gets
    // the empty one here.
    doc.ERacun_racun_ppoz(m_lines.get());
    EXPECT_EQ(creditNoteSign(&db(), m_lines.get()).value(), -1);
    // The schema wants a line, so such a credit note is composed but never written.
    const auto composed = composeUbl21CreditNote(doc, {}, &db());
    ASSERT_TRUE(composed);
    const ReadBack r(composed.value());
    // The invoice's totals are positive; with the sign of -1 that applies without lines, 125.00
    // comes out as -125.00.
    EXPECT_EQ(r.text(CreditTotal + u"cbc:PayableAmount"_s), u"-125.00"_s);
    EXPECT_EQ(r.count(u"CreditNote/cac:CreditNoteLine"_s), 0);
    EXPECT_FALSE(writeUbl21CreditNote(doc, {}, &db(), creditSchema(overlaidSchema())));
    // A kind not in RISP leaves the sign at -1.
    addLine({1, u"R", u"A1", u"Proizvod", u"KOM", u"25", 25.0f, u"1", u"100.00", u"100.00", u"0",
             u"0", u"0", u"0", u"100.00", u"25.00", u"0", u"0"});
    EXPECT_EQ(creditNoteSign(&db(), m_lines.get()).value(), -1);
    // Type 4 gives a factor of 1, so the positive amounts of this document stay positive and the
    // model's own writer can write it below.
    setKindType(4);
    EXPECT_EQ(creditNoteSign(&db(), m_lines.get()).value(), 1);

    // The model's own writer answers true only when written.
    core::app().CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*core::app().CompanyDatabase));
    EXPECT_TRUE(doc.ERacun_Ubl21_CreateCreditNoteXml());
    EXPECT_FALSE(keptOutput().isEmpty());
    doc.ERacun_racun_datum(QString());
    ASSERT_TRUE(QFile::remove(outputFile()));
    EXPECT_FALSE(doc.ERacun_Ubl21_CreateCreditNoteXml());
    EXPECT_FALSE(QFile::exists(outputFile()));
    exec(db(), u"DROP TABLE RISP"_s);
    // A failed query is a failure and not the default of -1, which is kept for a kind that was
    // looked up and not found.
    EXPECT_FALSE(creditNoteSign(&db(), m_lines.get()));
    core::app().CompanyDatabase.reset();
}

ZORVU_ENGINE_TESTS(Ubl21CreditNote);

TEST(Ubl21InvoiceSettings, the_writer_reads_the_open_companys_settings)
{
    // Supplies the application services this test needs, as it runs without the engine fixture.
    test::TestServices services;
    core::AppServices &app = core::app();
    if (!app.CurrentCompany)
        app.CurrentCompany = std::make_unique<core::SyLibClsCompany>();
    // The method is kept as text with the company and has to arrive as a number in the settings.
    app.CurrentCompany->CompanyOrac = u"2"_s;
    app.settings.ScfgPdvdatumknjizenja = 2;
    app.settings.DcfgTrgPnp = 1;
    app.settings.ScfgFirmautf8hreracun = 1;
    UblSettings s = UblSettings::current();
    EXPECT_EQ(s.accountingMethod, 2);
    EXPECT_EQ(s.vatDateRule, 2);
    EXPECT_TRUE(s.keepsConsumptionTax);
    EXPECT_EQ(s.cleaner.firmUtf8, 1);
    app.CurrentCompany->CompanyOrac = u"0"_s;
    app.settings.DcfgTrgPnp = 0;
    // The settings are a snapshot: the changed values show only after current is called again, and
    // the earlier copy would have kept the old ones.
    s = UblSettings::current();
    EXPECT_EQ(s.accountingMethod, 0);
    EXPECT_FALSE(s.keepsConsumptionTax);
}

TEST(Ubl21InvoiceFiles, the_output_path_joins_folder_and_name_with_either_separator)
{
    // A folder with or without a closing slash gives the same path with a single separator.
    // Backslashes are turned into slashes as well, so a folder entered in the Windows style works
    // elsewhere.
    EXPECT_EQ(ublOutputPath(u"/tmp/racuni"_s, u"r.xml"_s), u"/tmp/racuni/r.xml"_s);
    EXPECT_EQ(ublOutputPath(u"/tmp/racuni/"_s, u"r.xml"_s), u"/tmp/racuni/r.xml"_s);
    EXPECT_EQ(ublOutputPath(u"TMP\\racuni"_s, u"r.xml"_s), u"TMP/racuni/r.xml"_s);
}

TEST(Ubl21InvoiceFiles, the_shipped_schema_is_the_oasis_set_with_the_croatian_overlay)
{
    const QDir shipped(QDir(core::resourcesFolder()).filePath(u"SYSTEM/XSD/UBL21HR"_s));
    const QDir oasis(test::sharedDataPath(QStringLiteral("ubl-2.1-oasis/xsd")));
    const QDir overlay(
        test::sharedDataPath(QStringLiteral("eracun-hr-cius-2025/ubl-overlay/common")));
    if (!oasis.exists() || !overlay.exists())
        GTEST_SKIP() << "the OASIS schemas or the Croatian overlay are not beside the "
                        "repository: "
                     << oasis.path().toStdString();
    // Walks the names of the OASIS set and compares byte for byte. In the common folder a file of
    // the same name in the overlay takes precedence; the main documents are compared with the
    // OASIS files directly.
    for (const QString &folder : {u"common"_s, u"maindoc"_s}) {
        const QStringList names = QDir(oasis.filePath(folder)).entryList(QDir::Files);
        for (const QString &name : names) {
            const QString source = overlay.exists(name) && folder == u"common"_s
                                       ? overlay.filePath(name)
                                       : oasis.filePath(folder + u'/' + name);
            QFile a(source), b(shipped.filePath(folder + u'/' + name));
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
                << name.toStdString();
            EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
        }
    }
    // The loop goes by the OASIS names, so this Croatian file is asked for separately, and just
    // for being there.
    EXPECT_TRUE(shipped.exists(u"common/HRExtensionAggregateComponents-1.xsd"_s));
}

} // namespace
} // namespace zorvu::eservices
