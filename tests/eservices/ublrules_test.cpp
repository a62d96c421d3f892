#include "ublrules.h"

#include <gtest/gtest.h>

#include <QDir>

#include <iostream>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices::ublrules {
namespace {

// The tools are missing only where the set-up script did not run; the test script needs them.
bool skipWithoutTools(const RuleRun &run)
{
    if (run.skipped.isEmpty())
        return false;
    if (qEnvironmentVariableIsSet("ZORVU_TEST_TOOLS_REQUIRED"))
        ADD_FAILURE() << run.skipped.toStdString();
    return true;
}

QStringList fatalRules(const RuleRun &run, const QString &file)
{
    QStringList ids;
    for (const RuleFailure &f : run.failures)
        if (f.file == file && f.flag == u"fatal"_s && !ids.contains(f.id))
            ids << f.id;
    ids.sort();
    return ids;
}

// The rules' own samples, run as an exchange runs them: each fails only the rules its own data
// explains, so the run shows the rules at work and nothing else refused.
TEST(UblRules, the_official_samples_fail_only_the_rules_their_own_data_explains)
{
    // HR-BR-40: issued in 2025, before the first day the Croatian rules take (1 January 2026).
    // HR-BR-9:  the operator's OIB 12345678901 is a placeholder whose check digit is wrong.
    // HR-BR-53: the seller's tax number (HR)12345678901 is the same placeholder; only the
    //           non-taxable invoice names no tax number of its parties.
    const QStringList placeholders = {u"HR-BR-40"_s, u"HR-BR-53"_s, u"HR-BR-9"_s};
    const std::map<QString, QStringList> explained = {
        {u"Neoporezivi_racun.xml"_s, {u"HR-BR-40"_s, u"HR-BR-9"_s}},
        {u"Racun_za_predujam.xml"_s, placeholders},
        {u"Storno_racuna_za_predujam_negativni_racun.xml"_s, placeholders},
        {u"eRacun_Nije_u_sustavu_PDV.xml"_s, placeholders},
        {u"eRacun_PDV0.xml"_s, placeholders},
        {u"eRacun_PDV25.xml"_s, placeholders},
        {u"eRacun_PDV25_i_Neoporeziva_naknada_trosak.xml"_s, placeholders},
        {u"eRacun_PDV5.xml"_s, placeholders},
        {u"eRacun_PDV_NEOP_POVRATNA_NAKNADA_stavka.xml"_s, placeholders},
        {u"eRacun_PDV_NEOP_PP_trosak.xml"_s, placeholders},
    };
    if (!QDir(officialSamplesFolder()).exists())
        GTEST_SKIP() << "the samples are not beside the repository";
    const RuleRun run = runRules(officialSamplesFolder());
    if (skipWithoutTools(run))
        GTEST_SKIP() << run.skipped.toStdString();
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    ASSERT_EQ(run.files.size(), qsizetype(explained.size()));
    for (const auto &[file, rules] : explained) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(run.files.contains(file));
        EXPECT_EQ(fatalRules(run, file), rules);
    }
}

// The check the writer tests are for: CTest runs it after every test that writes an e-invoice
// (they share a fixture), over the copies those tests kept, in one Java process.
TEST(UblRules, every_document_the_writer_tests_wrote_passes_both_rule_sets)
{
    const QDir kept(keptDocumentsFolder());
    const QStringList files = kept.entryList({u"*.xml"_s}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no written documents in " << kept.path().toStdString()
                     << ": run with the writer tests";
    const RuleRun run = runRules(kept.path());
    if (skipWithoutTools(run))
        GTEST_SKIP() << run.skipped.toStdString();
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(run.files.size(), files.size());
    for (const RuleFailure &f : run.failures)
        if (f.flag == u"fatal"_s)
            ADD_FAILURE() << f.file.toStdString() << ": " << f.ruleSet.toStdString() << ' '
                          << f.id.toStdString() << " at " << f.location.toStdString() << ": "
                          << f.text.toStdString();
    std::cout << "checked " << run.files.size() << " written documents\n";
}

} // namespace
} // namespace zorvu::eservices::ublrules
