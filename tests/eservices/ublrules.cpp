/*
 * Keeps copies of written e-invoices on disk and runs two rule sets over a folder of documents in
 * a single Saxon process. keepForRules and runRules share no state in memory and meet only through
 * the files in the folder. run.xsl prints tab-separated lines, which runRules sorts into checked
 * files and failures. A caller looks at skipped first, then at error, before it relies on those
 * lists.
 */
#include "ublrules.h"

#include <core/engine/textfiles.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices::ublrules {

namespace {

// Stands before ReferenceFolder, which is built from it: constants of one file are initialised in
// the order they are written.
const QString RulesFolder = test::testsSourcePath(QStringLiteral("eservices/ublrules"));
// The published rule sets and samples, kept with the tests so that every clone checks alike.
const QString ReferenceFolder = RulesFolder + u"/reference"_s;
const QString SaxonJar = u"/usr/share/java/Saxon-HE.jar"_s;

QString fileUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

} // namespace

QString keptDocumentsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"ubl-documents"_s);
}

QString officialSamplesFolder()
{
    return ReferenceFolder + u"/hr-cius/primjeri-eracuna"_s;
}

void keepForRules(const QByteArray &document)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A failed assertion leaves only this function, so the calling test runs on unless it checks
    // for fatal failures itself.
    ASSERT_NE(test, nullptr);
    QString name =
        QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    // Parameterised tests have slashes in their names, which would read as folders:
    // Server/Suite.case/0 becomes Server_Suite.case_0.
    name.replace(QRegularExpression(u"[^A-Za-z0-9_.-]"_s), u"_"_s);
    const QDir folder(keptDocumentsFolder());
    ASSERT_TRUE(folder.mkpath(u"."_s)) << folder.path().toStdString();
    // Takes the first free number. Copies from earlier runs are not removed here, so a test that
    // left name-1.xml writes name-2.xml next.
    int counter = 1;
    QString path;
    do
        path = folder.filePath(name + u'-' + QString::number(counter++) + u".xml"_s);
    while (QFileInfo::exists(path));
    const core::Status written = core::writeFileAtomically(path, document);
    ASSERT_TRUE(written) << written.failure().detail.toStdString();
}

RuleRun runRules(const QString &folder)
{
    RuleRun run;
    const QString java = QStandardPaths::findExecutable(u"java"_s);
    if (java.isEmpty() || !QFileInfo::exists(SaxonJar)) {
        run.skipped = u"Java or Saxon-HE is not installed (libsaxonhe-java)"_s;
        return run;
    }
    const QString en = ReferenceFolder + u"/en16931/EN16931-UBL-validation.xslt"_s;
    const QString hr = ReferenceFolder + u"/hr-cius/schematron/HR-CIUS-EXT-EN16931-UBL.sch"_s;
    if (!QFileInfo::exists(en) || !QFileInfo::exists(hr)) {
        run.skipped = u"the rule sets are missing from "_s + ReferenceFolder;
        return run;
    }
    QProcess saxon;
    // One short run: the quick compiler of the virtual machine starts sooner and does not
    // lose on a run of seconds.
    saxon.start(java, {u"-XX:TieredStopAtLevel=1"_s, u"-cp"_s, SaxonJar,
                       u"net.sf.saxon.Transform"_s, u"-it"_s,
                       u"-xsl:"_s + RulesFolder + u"/run.xsl"_s, u"documents="_s + fileUri(folder),
                       u"en-rules="_s + fileUri(en), u"hr-rules="_s + fileUri(hr),
                       u"compiler="_s + fileUri(RulesFolder + u"/schematron.xsl"_s)});
    // The wait is in milliseconds, so 280 seconds. It also returns false when Java could not be
    // started.
    if (!saxon.waitForFinished(280000) || saxon.exitStatus() != QProcess::NormalExit ||
        saxon.exitCode() != 0) {
        run.error = u"Saxon did not finish: "_s + QString::fromUtf8(saxon.readAllStandardError());
        return run;
    }
    const QStringList lines =
        QString::fromUtf8(saxon.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Empty fields are kept, so a failure without a location still has seven. A line of any
        // other shape goes into error, and the loop carries on to collect them all.
        const QStringList f = line.split(u'\t');
        const QString file =
            f.size() > 1 ? QFileInfo(QUrl(f[1]).toLocalFile()).fileName() : QString();
        if (f.size() == 2 && f[0] == u"checked"_s)
            run.files << file;
        else if (f.size() == 7 && f[0] == u"failed"_s)
            run.failures.push_back({file, f[2], f[3], f[4], f[5], f[6]});
        else
            run.error += u"unexpected line: "_s + line + u'\n';
    }
    return run;
}

} // namespace zorvu::eservices::ublrules
