/*
 * Runs outside programs for the tests, makes one set of throwaway certificates with openssl and
 * turns XML into a flat list that is easy to compare. fiscalPki() goes through runTool() for each
 * openssl step and keeps the resulting files in one temporary folder shared by the whole test
 * program. elementsOf() parses a document once, and textsAt() and childrenOf() then filter its
 * list by path, keeping document order.
 */
#include "fiscalpki.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

bool runTool(const QString &program, const QString &folder, const QStringList &arguments,
             QByteArray *output)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A tool that cannot be started also ends here, because waitForFinished() then returns false.
    // The wait is given in milliseconds, and `output` stays untouched on this path.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode() == 0;
}

const FiscalPki &fiscalPki()
{
    // The lambda runs on the first call alone, so later callers get the same folder and keys.
    static FiscalPki pki = [] {
        FiscalPki p;
        const QString dir = p.folder.path();
        const auto openssl = [&](const QStringList &arguments) {
            return runTool(u"openssl"_s, dir, arguments);
        };
        // The steps hang on each other's files (ca.key signs app.csr, app.key goes into app.p12),
        // so && stops at the first failure and leaves `made` false.
        p.made =
            p.folder.isValid() &&
            openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                     u"ca.key"_s, u"-out"_s, u"ca.pem"_s, u"-days"_s, u"30"_s, u"-subj"_s,
                     u"/C=HR/O=Testni CA/CN=Fiskal Test CA"_s}) &&
            openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"app.key"_s,
                     u"-out"_s, u"app.csr"_s, u"-subj"_s,
                     u"/C=HR/O=Tvrtka d.o.o./CN=FISKAL 1/serialNumber=12345678903"_s}) &&
            openssl({u"x509"_s, u"-req"_s, u"-in"_s, u"app.csr"_s, u"-CA"_s, u"ca.pem"_s,
                     // libxml2's schema check reads xs:integer only up to 24 digits; a
                     // serial as short as the real issuer's keeps the schema check whole.
                     u"-CAkey"_s, u"ca.key"_s, u"-set_serial"_s, u"1730245601"_s, u"-days"_s,
                     u"30"_s, u"-out"_s, u"app.pem"_s}) &&
            openssl({u"pkcs12"_s, u"-export"_s, u"-inkey"_s, u"app.key"_s, u"-in"_s, u"app.pem"_s,
                     u"-passout"_s, u"pass:"_s + FiscalPassword, u"-out"_s, u"app.p12"_s}) &&
            openssl({u"pkcs12"_s, u"-export"_s, u"-legacy"_s, u"-inkey"_s, u"app.key"_s, u"-in"_s,
                     u"app.pem"_s, u"-passout"_s, u"pass:"_s + FiscalPassword, u"-out"_s,
                     u"legacy.p12"_s});
        return p;
    }();
    return pki;
}

QList<XmlElement> elementsOf(const QByteArray &xml)
{
    QList<XmlElement> list;
    QStringList stack;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            stack.append(reader.name().toString());
            list.append({stack.join(u'/'), QString()});
        } else if (reader.isCharacters() && !reader.isWhitespace() && !list.isEmpty()) {
            // Text goes to the element opened last, which suits documents whose text stands in
            // leaf elements.
            list.last().text += reader.text();
        } else if (reader.isEndElement()) {
            stack.removeLast();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return list;
}

QStringList textsAt(const QList<XmlElement> &elements, const QString &path)
{
    QStringList texts;
    for (const XmlElement &e : elements)
        if (e.path == path)
            texts.append(e.text);
    return texts;
}

QStringList childrenOf(const QList<XmlElement> &elements, const QString &path)
{
    QStringList names;
    // For "A/B" the path "A/B/C" gives "C", while "A/B/C/D" is passed over because its rest still
    // holds a slash.
    for (const XmlElement &e : elements)
        if (e.path.startsWith(path + u'/') && !e.path.mid(path.size() + 1).contains(u'/'))
            names.append(e.path.mid(path.size() + 1));
    return names;
}

} // namespace zorvu::eservices
