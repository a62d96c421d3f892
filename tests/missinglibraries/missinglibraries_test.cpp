#include <common/engine/dataexport.h>

#include <core/engine/recordset.h>

#include <QDir>
#include <QFile>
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"T.xlsx"_s});
}

} // namespace
