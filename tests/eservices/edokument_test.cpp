/*
 * Checks the e-document model through its property table and typed accessors, then the text
 * cleaner and the Base64 helpers. An accessor called with a value sets the property and the same
 * name without one reads it back, while propertyValue() reaches a property by name. The cleaner is
 * tested twice: as a free function that takes its settings as arguments, and as a static member
 * that takes them from the running application. The Base64 tests write real files to a temporary
 * directory and compare the decoded bytes with what was written.
 */
#include <eservices/engine/sylibedokument.h>

#include <core/engine/recordset.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

TEST(EDokumentModel, a_new_model_holds_the_two_codes_and_nothing_else)
{
    SyLibEDokument doc;
    const auto &properties = SyLibEDokument::properties();
    // The size must match before the loop, since each row is then looked up by name and checked by
    // its kind.
    ASSERT_EQ(properties.size(), 125u);
    QSet<QString> names;
    QStringList secrets;
    for (const auto &p : properties) {
        const QString name = QString::fromLatin1(p.name);
        names.insert(name);
        if (p.secret)
            secrets << name;
        const QVariant value = doc.propertyValue(name);
        ASSERT_TRUE(value.isValid()) << p.name;
        const QString kind = QString::fromLatin1(p.kind);
        // The kind decides how an unset value is read. Lines and the two preset codes are left out
        // here and checked after the loop.
        if (kind == u"Amount"_s) {
            EXPECT_TRUE(value.value<core::Money>().isZero()) << p.name;
        } else if (kind == u"Small"_s) {
            EXPECT_EQ(value.toInt(), 0) << p.name;
        } else if (kind == u"Array"_s) {
            EXPECT_TRUE(value.value<EArray>().isEmpty()) << p.name;
        } else if (kind != u"Lines"_s && name != u"ERacun_racun_tip"_s &&
                   name != u"ERacun_racun_profileid"_s) {
            EXPECT_EQ(value.toString(), QString()) << p.name;
        }
    }
    // A set drops duplicates, so 125 names from 125 rows proves that no name occurs twice.
    EXPECT_EQ(names.size(), 125);
    // The list is compared in table order, so moving a secret property past another one fails here
    // too.
    EXPECT_EQ(secrets, (QStringList{u"ERacun_mojeracun_pass"_s, u"ERacun_eposlovanje_pass"_s,
                                    u"ERacun_eposlovanje_apikey"_s,
                                    u"ERacun_finaeracun_certifikatlozinka"_s}));
    EXPECT_EQ(doc.ERacun_racun_tip(), u"380"_s);
    EXPECT_EQ(doc.ERacun_racun_profileid(), u"P3"_s);
    // A fresh, closed, empty lines set of the model's own.
    ASSERT_NE(doc.ERacun_racun_ppoz(), nullptr);
    EXPECT_FALSE(doc.ERacun_racun_ppoz()->isOpen());
    EXPECT_EQ(doc.ERacun_racun_ppoz()->recordCount(), 0);
    EXPECT_FALSE(doc.propertyValue(u"ERacun_nepostojece"_s).isValid());
}

TEST(EDokumentModel, only_the_supplier_street_is_trimmed_when_set)
{
    SyLibEDokument doc;
    doc.ERacun_dobavljac_ulica(u"  Ulica 1  "_s);
    doc.ERacun_dobavljac_naziv(u"  Tvrtka d.o.o.  "_s);
    doc.ERacun_kupac_ulica(u"  Ulica 2 "_s);
    EXPECT_EQ(doc.ERacun_dobavljac_ulica(), u"Ulica 1"_s);
    EXPECT_EQ(doc.ERacun_dobavljac_naziv(), u"  Tvrtka d.o.o.  "_s);
    EXPECT_EQ(doc.ERacun_kupac_ulica(), u"  Ulica 2 "_s);
}

TEST(EDokumentModel, an_array_holder_keeps_its_own_copy_and_bounds)
{
    SyLibEDokument doc;
    QVariantList rates{u"25"_s, u"13"_s};
    doc.ERacun_racun_pdv_stopa(EArray(1, rates));
    // Neither changing the source list nor assigning to the array read back may reach the model.
    rates[0] = u"5"_s;
    EArray read = doc.ERacun_racun_pdv_stopa();
    read = EArray(0, {u"0"_s});
    const EArray held = doc.ERacun_racun_pdv_stopa();
    // Two elements from lower bound 1 fill the indexes 1 to 2, so 0 and 3 lie outside and at(3)
    // gives an invalid variant.
    EXPECT_EQ(held.lowerBound(), 1);
    EXPECT_EQ(held.upperBound(), 2);
    EXPECT_FALSE(held.contains(0));
    EXPECT_EQ(held.at(1).toString(), u"25"_s);
    EXPECT_EQ(held.at(2).toString(), u"13"_s);
    EXPECT_FALSE(held.at(3).isValid());
    EXPECT_FALSE(EArray().contains(0));
    // An array without elements is set, but has nothing to walk.
    const EArray none(0, {});
    // isEmpty() tells whether an array was set at all, not whether it has elements, so loops must
    // go by the bounds.
    EXPECT_FALSE(none.isEmpty());
    EXPECT_LT(none.upperBound(), none.lowerBound());
}

TEST(EDokumentModel, the_lines_recordset_is_held_by_reference)
{
    SyLibEDokument doc;
    core::Recordset lines;
    ASSERT_TRUE(lines.appendField(u"PPRO_POZ"_s, 3));
    ASSERT_TRUE(lines.openInMemory());
    doc.ERacun_racun_ppoz(&lines);
    // The same pointer comes back, so the caller's recordset is used and not a copy.
    EXPECT_EQ(doc.ERacun_racun_ppoz(), &lines);
}

// Letters are kept only when firmUtf8 is 1 and profile is 0. In the cases below, firmUtf8 0 or a
// profile of 1 folds them.
struct CleanerCase
{
    const char16_t *input;
    int firmUtf8;
    int profile;
    const char16_t *expected;
};

class EDokumentCleaner : public ::testing::TestWithParam<CleanerCase>
{
};

TEST_P(EDokumentCleaner, removes_markup_and_folds_only_the_croatian_letters)
{
    const CleanerCase &c = GetParam();
    EXPECT_EQ(cleanXmlText(QString::fromUtf16(c.input), {c.firmUtf8, c.profile}),
              QString::fromUtf16(c.expected));
}

// Removed signs leave no space behind: "A & B" keeps the blanks on both sides of the ampersand and
// ends with two. Double quotes, brackets and line breaks stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, EDokumentCleaner,
    ::testing::Values(CleanerCase{u"A & B", 0, 0, u"A  B"}, CleanerCase{u"O''Neil", 0, 0, u"ONeil"},
                      CleanerCase{u"D'Arc", 1, 0, u"DArc"}, CleanerCase{u"<b>", 0, 0, u"b"},
                      CleanerCase{u"Čš", 0, 0, u"Cs"}, CleanerCase{u"Čš", 1, 0, u"Čš"},
                      CleanerCase{u"Čš", 1, 1, u"Cs"},
                      CleanerCase{u"ŽŠĐĆČžšđćč", 0, 2, u"ZSDCCzsdcc"},
                      CleanerCase{u"a | b@c", 0, 0, u"a | b@c"},
                      CleanerCase{u"[x] ^{y}~`\\", 0, 0, u"[x] ^{y}~`\\"},
                      CleanerCase{u"\"Navodnici\"\r\nred", 0, 0, u"\"Navodnici\"\r\nred"}),
    [](const ::testing::TestParamInfo<CleanerCase> &info) {
        // The two numbers belong in the name because "Čš" occurs three times and gtest needs
        // unique names.
        return test::caseName(info, info.param.input, info.param.firmUtf8, info.param.profile);
    });

TEST(EDokumentCleanerSettings, the_member_reads_the_open_companys_settings)
{
    test::TestServices services;
    core::app().settings.ScfgFirmautf8hreracun = 1;
    core::app().settings.DcfgKor = 0;
    EXPECT_EQ(SyLibEDokument::ERacun_CleanXmlText(u"Čaša & žlica"_s), u"Čaša  žlica"_s);
    // Changing the setting between two calls shows that it is read on each call and not
    // remembered.
    core::app().settings.DcfgKor = 1;
    EXPECT_EQ(SyLibEDokument::ERacun_CleanXmlText(u"Čaša & žlica"_s), u"Casa  zlica"_s);
}

TEST(EDokumentBase64, a_file_round_trips_byte_for_byte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"racun.pdf"_s);
    QByteArray bytes(1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(85);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    const QString text = SyLibEDokument::ERacun_PdfEncodeBase64(path);
    // Each started group of three bytes gives four characters: 1048576 bytes make 349526 groups
    // and 1398104 characters. An encoder that added line breaks would fail here.
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(text), bytes);
    // The same text broken into lines of 76 characters, as mail programs send it.
    QString wrapped;
    for (qsizetype i = 0; i < text.size(); i += 76)
        wrapped += text.mid(i, 76) + u"\r\n"_s;
    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(wrapped), bytes);
}

TEST(EDokumentBase64, missing_or_empty_files_and_invalid_text_give_nothing)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"prazno.pdf"_s);
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(SyLibEDokument::ERacun_PdfEncodeBase64(empty), QString());
    EXPECT_EQ(SyLibEDokument::ERacun_PdfEncodeBase64(dir.filePath(u"nema.pdf"_s)), QString());
    // A directory is not a readable file and gives the same empty text as a missing one.
    EXPECT_EQ(SyLibEDokument::ERacun_PdfEncodeBase64(dir.path()), QString());

    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(QString()), QByteArray());
    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(u"YWJj"_s), QByteArray("abc"));
    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(u"YQ=="_s), QByteArray("a"));
    // In turn: a lone character, missing padding, data after padding, a sign outside the alphabet,
    // padding after a full group, and a letter beyond ASCII. Decoding is strict, so no partial
    // bytes come back.
    for (const QString &invalid : {u"a"_s, u"YQ"_s, u"YQ=a"_s, u"Y!Q="_s, u"YWJj=="_s, u"ŽWJj"_s})
        EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(invalid), QByteArray())
            << invalid.toStdString();
}

} // namespace
} // namespace zorvu::eservices
