#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The rule sets an e-invoice exchange runs, for the tests: the EN 16931 rules for UBL and the
// Croatian rules, run by Saxon-HE (Java) over the documents the writer tests keep.
namespace zorvu::eservices::ublrules {

// The folder where the writer tests keep a copy of every document they write, for the check
// that CTest runs after them: beside the test program, so each build tree has its own.
QString keptDocumentsFolder();

// Keeps a written document there, named by the running test and a counter. Fails the test
// when the copy cannot be written.
void keepForRules(const QByteArray &document);

// One assertion of a rule set that does not hold for a document.
struct RuleFailure
{
    QString file;     // the document's file name
    QString ruleSet;  // "EN" or "HR"
    QString id;       // "BR-CO-15", "HR-BR-2"
    QString flag;     // "fatal", "warning"
    QString location; // the element's path
    QString text;     // the rule's message
};

struct RuleRun
{
    QString skipped;   // why the tools are not there; the rules did not run
    QString error;     // why the run failed; the rules did not run
    QStringList files; // the file names of the documents checked
    std::vector<RuleFailure> failures;
};

// Runs both rule sets over every .xml file under `folder` in one Java process.
RuleRun runRules(const QString &folder);

// The official sample e-invoices published with the Croatian e-invoice rules.
QString officialSamplesFolder();

} // namespace zorvu::eservices::ublrules
