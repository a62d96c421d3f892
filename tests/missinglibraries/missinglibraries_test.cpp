/*
 * Runs engine calls that depend on libxlsxwriter, libcrypto or libxml2 in a process that cannot
 * load them, and checks that each one fails with a Croatian text naming the library. The tests
 * share no state: each builds its own record set, temporary directory or database, makes the call,
 * then compares the user text and what was left behind. They hold only where the libraries cannot
 * be loaded, since a working library would turn the expected failures into results.
 */
#include <admin/engine/users.h>

#include <eservices/engine/fiscalcertificate.h>
#include <eservices/engine/receivedeinvoice.h>

#include <company/engine/programupdate.h>

#include <common/engine/dataexport.h>
#include <common/engine/xml2ondemand.h>
#include <common/engine/xmlvalidation.h>

#include <core/engine/cryptoondemand.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>

#include <core/engine/recordset.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(MissingLibraries, a_workbook_export_without_libxlsxwriter_says_so_and_keeps_the_earlier_file)
{
    core::Recordset rs;
    rs.appendField(u"A"_s, core::FieldType::Integer);
    ASSERT_TRUE(rs.openInMemory());
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(u"A"_s, 5));
    ASSERT_TRUE(rs.update());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"T.xlsx"_s);
    {
        // The inner scope matters: the QFile destructor flushes and closes the file, so "earlier"
        // is on disk before the export runs on the same path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    const auto out =
        sy_util::ExportRecordset(rs, {u"A"_s}, sy_util::ExportFormat::Xls, path, u"T"_s);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.failure().userText.toStdString(),
              "Biblioteka libxlsxwriter nije instalirana na ovom računalu ili se ne može "
              "učitati, pa ova radnja nije moguća.");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    // The listing must hold T.xlsx alone, so a partial or temporary file left beside it fails the
    // test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"T.xlsx"_s});
}

// Each use says the library is missing, and nothing counts as hashed, verified or read.
TEST(MissingLibraries, without_libcrypto_passwords_signatures_and_certificates_say_so)
{
    const QString missing = u"Biblioteka libcrypto (OpenSSL) nije instalirana na ovom računalu "
                            u"ili se ne može učitati, pa ova radnja nije moguća."_s;
    QString detail;
    EXPECT_EQ(core::cryptoMissingText(&detail).toStdString(), missing.toStdString());
    // Only the presence of the detail is checked, not its wording.
    EXPECT_FALSE(detail.isEmpty());

    EXPECT_TRUE(core::HashPassword(u"lozinka"_s).isEmpty());
    // Neither a stored hash nor a password kept in clear lets anyone in.
    EXPECT_FALSE(core::VerifyPassword(u"lozinka"_s, u"lozinka"_s));
    // A value laid out like a stored hash is refused as well, because without the library there is
    // nothing to compare the password with.
    EXPECT_FALSE(core::VerifyPassword(u"lozinka"_s,
                                      u"pbkdf2-sha256$1000$AAAAAAAAAAAAAAAAAAAAAA==$"
                                      u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="_s));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"zorvu.bin"_s);
    const QString key = dir.filePath(u"update.pem"_s);
    // Both files exist, so the failure below cannot come from a path that does not open.
    for (const QString &path : {file, key}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----\n");
    }
    QString error;
    EXPECT_FALSE(company::VerifyFileSignature(file, QByteArray("signature"), key, &error));
    EXPECT_EQ(error.toStdString(), missing.toStdString());

    // cert.p12 is not created here, yet the expected text names the library, so that cause has to
    // be reported ahead of the unreadable file.
    const auto certificate =
        eservices::FiscalCertificate::fromPkcs12File(dir.filePath(u"cert.p12"_s), u"x"_s);
    ASSERT_FALSE(certificate);
    EXPECT_EQ(certificate.failure().userText.toStdString(), missing.toStdString());
}

// A user saved with a password that could not be hashed is not stored with none.
TEST(MissingLibraries, without_libcrypto_a_new_user_is_not_stored_without_a_password)
{
    QTemporaryDir dir;
    core::SyLibClsDataBase db;
    db.DatabasePath = dir.path();
    db.DatabaseName = u"VORAK.MDB"_s;
    ASSERT_TRUE(db.Connection_Open());
    QSqlQuery q(db.Connection());
    // The table is made by hand so that the row count at the end has something to read.
    ASSERT_TRUE(q.exec(u"CREATE TABLE SUSR (SUSR_LOG TEXT, SUSR_PAS TEXT, SUSR_TYP INTEGER, "
                       u"SUSR_NAZ TEXT, SUSR_OIB TEXT, SUSR_SBP INTEGER, SUSR_PRR INTEGER, "
                       u"SUSR_PRW INTEGER, SUSR_PRD INTEGER, SUSR_PRT INTEGER, SUSR_NRK INTEGER, "
                       u"SUSR_NNC INTEGER, SUSR_POTPIS TEXT, SUSR_AKT INTEGER, SUSR_USR TEXT)"_s))
        << q.lastError().text().toStdString();

    admin::UserSave save;
    save.user = admin::newUserDefaults();
    save.user.login = u"ana"_s;
    // A non-empty password makes the save depend on hashing, which cannot succeed here.
    save.user.password = u"lozinka"_s;
    save.adding = true;
    const core::Status saved = admin::saveUser(db, save);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().userText.toStdString(), core::cryptoMissingText().toStdString());
    ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM SUSR"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST(MissingLibraries, without_libxml2_reading_and_checking_xml_say_so)
{
    const QString missing = u"Biblioteka libxml2 nije instalirana na ovom računalu ili se ne "
                            u"može učitati, pa ova radnja nije moguća."_s;
    EXPECT_EQ(xmlLibraryMissingText().toStdString(), missing.toStdString());

    // The safe reader puts back the library's error handler, which without it is none.
    sy_util::XmlProblem problem;
    // The input is well-formed, so a null result cannot be blamed on the XML.
    EXPECT_EQ(sy_util::parseXmlSafely(QByteArray("<a/>"), &problem), nullptr);
    // The test creates no schema.xsd, so this flag alone would not tell a missing schema from a
    // missing library; the text on the next line does.
    EXPECT_FALSE(sy_util::validateXml(QByteArray("<a/>"), u"schema.xsd"_s).schemaLoaded);
    EXPECT_EQ(sy_util::schemaNotLoadedText(u"schema.xsd"_s).toStdString(), missing.toStdString());

    const auto invoice = eservices::readReceivedEInvoice(QByteArray("<Invoice/>"), u"r.xml"_s);
    ASSERT_FALSE(invoice);
    EXPECT_EQ(invoice.failure().userText.toStdString(), missing.toStdString());
}

} // namespace
