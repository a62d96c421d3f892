#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QList>
#include <QTemporaryDir>

namespace zorvu::eservices {

// Not a secret of any meaning: the password of a PFX made for the test and thrown away.
inline const QString FiscalPassword = QStringLiteral("tajna-lozinka-7");

// Runs a tool in `folder`; true when it ran and ended with 0.
bool runTool(const QString &program, const QString &folder, const QStringList &arguments,
             QByteArray *output = nullptr);

// A CA, an application certificate of the OIB 12345678903 issued by it, and the certificate
// with its key as a PKCS#12 file, also one written with the older algorithms (-legacy); made
// once a test program by the openssl tool.
struct FiscalPki
{
    QTemporaryDir folder;
    bool made = false;
    QString path(const QString &name) const { return folder.filePath(name); }
};
const FiscalPki &fiscalPki();

// The elements of a document as "Parent/Child" paths of local names, with their texts; a
// document that is not well-formed fails the test.
struct XmlElement
{
    QString path;
    QString text;
};
QList<XmlElement> elementsOf(const QByteArray &xml);
// The texts of the elements at `path`, and the names of the children of the one at `path`.
QStringList textsAt(const QList<XmlElement> &elements, const QString &path);
QStringList childrenOf(const QList<XmlElement> &elements, const QString &path);

} // namespace zorvu::eservices
