/*
 * Checks that documents and pictures stored as DIMG rows come back out intact, as files in the
 * program folder's TEMP folder or as decoded images, and that requests which cannot be met give an
 * empty result. The fixture inserts rows itself, while the code under test reads them through the
 * connections set in the application services. The last test needs no database and decodes from
 * memory alone.
 */
#include "tradefixture.h"

#include <trade/engine/articleimages.h>
#include <trade/forms/articlepictures.h>

#include <core/engine/appservices.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray onePixelPng()
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pixel.save(&buffer, "PNG"));
    return bytes;
}

class ArticleImages : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        make({"TABLE178"}); // DIMG
        if (noDatabase())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
        // The insert helper does not use this connection; a failure here is fatal, so no test body
        // runs without it.
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
    }

    // A negative `length` records the real byte count; passing one explicitly lets a row claim
    // more bytes than it holds.
    void image(const QString &key, int position, const QByteArray &bytes, int length = -1)
    {
        insert(u"DIMG"_s, {{u"DIMG_ART"_s, key},
                           {u"DIMG_POZ"_s, position},
                           {u"DIMG_LEN"_s, length < 0 ? int(bytes.size()) : length},
                           {u"DIMG_IMG"_s, bytes}});
    }

    QString temp(const QString &name)
    {
        return QDir(services().programFolder()).filePath(u"TEMP/"_s + name);
    }

    static QByteArray contents(const QString &path)
    {
        // A file that cannot be opened reads as empty, so comparing with expected non-empty bytes
        // also proves that the file exists.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(ArticleImages, a_stored_document_is_written_byte_for_byte_from_its_lowest_number)
{
    // The explicit length carries the data past the embedded zero byte; built from the bare
    // literal, the array would end after the six bytes of "%PDF-1".
    const QByteArray first("%PDF-1\x00\xff first", 15);
    // Position 2 goes in before 1, so taking the first inserted row would fail. Asking for 0 gives
    // the lowest position, 2 gives exactly that row, and 7 matches none and must leave no file
    // behind.
    image(u"DPDF:INV-1"_s, 2, "%PDF second");
    image(u"DPDF:INV-1"_s, 1, first);
    const QString path = SaveStoredPdfToFile(u"INV-1"_s, 0, u"x.pdf"_s);
    EXPECT_EQ(path, temp(u"x.pdf"_s));
    EXPECT_EQ(contents(path), first);
    EXPECT_EQ(contents(SaveStoredPdfToFile(u"INV-1"_s, 2, u"y.pdf"_s)), "%PDF second");
    EXPECT_EQ(SaveStoredPdfToFile(u"INV-1"_s, 7, u"z.pdf"_s), QString());
    EXPECT_FALSE(QFile::exists(temp(u"z.pdf"_s)));

    // A key of 30 characters is stored cut to "DPDF:" and its first 20.
    const QString longKey = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"_s;
    image(u"DPDF:"_s + longKey.left(20), 1, "long");
    EXPECT_EQ(contents(SaveStoredPdfToFile(longKey, 0, u"long.pdf"_s)), "long");
}

TEST_P(ArticleImages, a_company_that_keeps_its_images_apart_reads_them_from_the_image_database)
{
    image(u"DPDF:INV-1"_s, 1, "%PDF");
    auto &app = services().services();
    // With this setting at 1 the row in the company database must not be used as a fallback, so
    // both calls come back empty until an image database is set.
    app.settings.ScfgVorakdimg = 1;
    EXPECT_EQ(SaveStoredPdfToFile(u"INV-1"_s, 0, u"x.pdf"_s), QString()) << "no image database";
    EXPECT_EQ(WriteArticleImageFile(u"INV-1"_s), QString());
    app.ImageDatabase = std::make_unique<SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*app.ImageDatabase));
    // Dropping the company connection proves that the read goes through the image database alone.
    app.CompanyDatabase.reset();
    EXPECT_EQ(contents(SaveStoredPdfToFile(u"INV-1"_s, 0, u"x.pdf"_s)), "%PDF");
}

TEST_P(ArticleImages, only_a_plain_file_name_is_written)
{
    image(u"DPDF:INV-1"_s, 1, "%PDF");
    for (const QString &name : {u"../x.pdf"_s, u"a\\x.pdf"_s, u"."_s, u".."_s, QString()}) {
        EXPECT_EQ(SaveStoredPdfToFile(u"INV-1"_s, 0, name), QString()) << name.toStdString();
    }
    // From TEMP, "../x.pdf" would land here, one folder up.
    EXPECT_FALSE(QFile::exists(QDir(services().programFolder()).filePath(u"x.pdf"_s)));
}

TEST_P(ArticleImages, an_article_picture_is_found_by_its_trimmed_code)
{
    const QByteArray png = onePixelPng();
    image(u"A1"_s, 1, png);
    const QString path = WriteArticleImageFile(u" A1 "_s);
    EXPECT_EQ(path, temp(u"DIMGFILE.TMP"_s));
    EXPECT_EQ(contents(path), png);
    EXPECT_EQ(WriteArticleImageFile(u"NONE"_s), QString());

    const QImage picture = GetArticleImagePicture(u" A1 "_s);
    EXPECT_EQ(picture.size(), QSize(1, 1));
    EXPECT_TRUE(GetArticleImagePicture(u"NONE"_s).isNull());
}

TEST_P(ArticleImages, a_length_beyond_the_stored_bytes_or_bytes_of_no_picture_give_none)
{
    const QByteArray png = onePixelPng();
    // One byte too many makes the whole read empty instead of returning the bytes that are there.
    // JUNK's length is honest, so it fails only at decoding.
    image(u"LONG"_s, 1, png, int(png.size()) + 1);
    image(u"JUNK"_s, 1, QByteArray("\x13\x37 not a picture at all", 24));
    EXPECT_TRUE(ReadArticleImageBytes(u"LONG"_s).isEmpty());
    EXPECT_TRUE(GetArticleImagePicture(u"LONG"_s).isNull());
    EXPECT_TRUE(GetArticleImagePicture(u"JUNK"_s).isNull());
}

TEST(ArticlePictures, a_picture_is_read_from_its_byte_range_only)
{
    const QByteArray png = onePixelPng();
    // The picture starts at offset 2 and is followed by two more bytes. Offset 0 starts on the
    // padding, and offset 2 with the full framed size runs two bytes past the end, so both must
    // give a null image.
    const QByteArray framed = QByteArray("xx") + png + QByteArray("yy");
    EXPECT_EQ(LoadPictureFromBytes(framed, 2, png.size()).size(), QSize(1, 1));
    EXPECT_TRUE(LoadPictureFromBytes(framed, 0, png.size()).isNull());
    EXPECT_TRUE(LoadPictureFromBytes(framed, 2, framed.size()).isNull());
    EXPECT_TRUE(LoadPictureFromBytes(framed, -1, 4).isNull());
    EXPECT_TRUE(LoadPictureFromBytes(QByteArray("random bytes"), 0, 12).isNull());
}

ZORVU_ENGINE_TESTS(ArticleImages);

} // namespace
