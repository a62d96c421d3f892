#include <common/engine/xlsxreader.h>

#include <support/testsupport.h>
#include <support/workbookfixture.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using zorvu::common::readFirstWorksheet;
using zorvu::common::readFirstWorksheetFromBytes;
using zorvu::common::XlsxSheet;
using zorvu::test::WorkbookSheet;
using zorvu::test::writeSheetPackage;
using zorvu::test::writeWorkbook;

namespace {

const QList<WorkbookSheet> kWorkbook{
    {u"Kontni plan"_s,
     {{u"Konto"_s, u"Naziv"_s, u"Iznos"_s, u"Aktivan"_s},
      {1200.0, u"Kupci u zemlji"_s, 1e-7, true},
      {u"1 2 0"_s, u"Potraživanja – čćžšđ"_s, QVariant(), false},
      {},
      {1234567890.0, QVariant(), -2.5}}},
    {u"Drugi"_s, {{u"X"_s}, {u"ne čita se"_s}}},
};

XlsxSheet readBack(bool inlineStrings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.xlsx"_s);
    EXPECT_TRUE(writeWorkbook(path, kWorkbook, inlineStrings));
    const auto sheet = readFirstWorksheet(path);
    EXPECT_TRUE(sheet.ok()) << (sheet.ok() ? "" : sheet.failure().detail.toStdString());
    return sheet.ok() ? sheet.value() : XlsxSheet{};
}

class XlsxStrings : public ::testing::TestWithParam<bool>
{
};

TEST_P(XlsxStrings, reads_the_first_sheet_with_headings_texts_numbers_and_truth_values)
{
    const XlsxSheet sheet = readBack(GetParam());
    EXPECT_EQ(sheet.name, u"Kontni plan"_s);
    EXPECT_EQ(sheet.columnCount, 4);
    EXPECT_EQ(sheet.headings, (QStringList{u"Konto"_s, u"Naziv"_s, u"Iznos"_s, u"Aktivan"_s}));
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[0], (QStringList{u"1200"_s, u"Kupci u zemlji"_s, u"0.0000001"_s, u"1"_s}));
    EXPECT_EQ(sheet.rows[1],
              (QStringList{u"1 2 0"_s, u"Potraživanja – čćžšđ"_s, QString(), u"0"_s}));
    // A skipped row stands as an empty one, and every row is as wide as the widest.
    EXPECT_EQ(sheet.rows[2], QStringList(4));
    EXPECT_EQ(sheet.rows[3], (QStringList{u"1234567890"_s, QString(), u"-2.5"_s, QString()}));
}

INSTANTIATE_TEST_SUITE_P(Xlsx, XlsxStrings, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "inline" : "shared");
                         });

TEST(XlsxReader, refuses_a_missing_file_and_what_is_not_a_workbook)
{
    QTemporaryDir dir;
    const auto missing = readFirstWorksheet(dir.filePath(u"nema.xlsx"_s));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().userText, u"Datoteka nije pronađena!"_s);

    const QByteArray broken[] = {QByteArray(), QByteArray("PK\x03\x04 not a zip"),
                                 QByteArray("Konto;Naziv\r\n1200;Kupci\r\n")};
    for (const QByteArray &bytes : broken) {
        const auto read = readFirstWorksheetFromBytes(bytes);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().userText, u"Datoteka nije ispravna XLSX datoteka!"_s);
    }
}

TEST(XlsxReader, refuses_a_workbook_whose_sheet_part_is_missing_or_broken)
{
    // A real workbook with its sheet's cells cut short: the reader fails, never a half sheet.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(path, kWorkbook));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // Truncating the package leaves no central directory.
    EXPECT_FALSE(readFirstWorksheetFromBytes(bytes.left(bytes.size() / 2)).ok());

    // A sheet that is no well-formed XML, or any part that declares a document type (no part
    // of a workbook, and it would bring its entities), is refused.
    const QByteArray sheetOfA = "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c></row>"
                                "</sheetData></worksheet>";
    const QByteArray doctype = "<!DOCTYPE w [<!ENTITY a \"aaaa\">]>";
    const QByteArray workbookPart =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"&a;\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "</workbook>";
    for (const auto &[sheet, strings, workbook] : {
             std::tuple{QByteArray("<worksheet><sheetData><row><c><v>1</c></row></sheetData>"
                                   "</worksheet>"),
                        QByteArray(), QByteArray()},
             std::tuple{doctype + "<worksheet><sheetData><row><c t=\"str\"><v>&a;</v></c></row>"
                                  "</sheetData></worksheet>",
                        QByteArray(), QByteArray()},
             std::tuple{sheetOfA, doctype + "<sst><si><t>&a;</t></si></sst>", QByteArray()},
             std::tuple{sheetOfA, QByteArray("<sst><si><t>a</t></si></sst>"),
                        doctype + workbookPart},
         }) {
        ASSERT_TRUE(writeSheetPackage(path, sheet, strings, workbook));
        const auto read = readFirstWorksheet(path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().userText, u"Datoteka nije ispravna XLSX datoteka!"_s);
    }
}

TEST(XlsxReader, refuses_a_sheet_whose_far_cells_would_make_it_too_large)
{
    // A cell in the last column and a row far down: padding every row to that width would ask
    // for billions of cells.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"far.xlsx"_s);
    const QByteArray cells = "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>";
    ASSERT_TRUE(writeSheetPackage(path, "<worksheet><sheetData>" + cells +
                                            "<row r=\"1048576\"/></sheetData></worksheet>"));
    const auto far = readFirstWorksheet(path);
    ASSERT_FALSE(far.ok());
    EXPECT_TRUE(far.failure().userText.startsWith(u"Datoteka je prevelika za uvoz"_s));

    // The same wide row with a few rows under it is read, every row as wide as the widest.
    ASSERT_TRUE(writeSheetPackage(path, "<worksheet><sheetData>" + cells +
                                            "<row r=\"3\"><c r=\"A3\"><v>2</v></c></row>"
                                            "</sheetData></worksheet>"));
    const auto near = readFirstWorksheet(path);
    ASSERT_TRUE(near.ok());
    EXPECT_EQ(near.value().columnCount, 16384);
    ASSERT_EQ(near.value().rows.size(), 2);
    EXPECT_EQ(near.value().rows.at(1).size(), 16384);
    EXPECT_EQ(near.value().rows.at(1).at(0), u"2"_s);
}

// The processor time this process has used, in seconds.
double cpuSecondsUsed()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Two seconds and 200 MB at the peak; in a build under the address sanitizer ten seconds and a
// gigabyte, for it checks every memory access, pads every allocation and holds freed memory
// back for a while.
#ifdef __SANITIZE_ADDRESS__
constexpr double bombSecondsLimit = 10.0;
constexpr qint64 bombPeakKilobytes = 1024 * 1024;
#else
constexpr double bombSecondsLimit = 2.0;
constexpr qint64 bombPeakKilobytes = 200 * 1024;
#endif

// A value of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
qint64 processKilobytes(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Sets the process's peak memory back to what it holds now, so the next peak is the work's.
bool resetPeakMemory()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The package at `path` stating `declared` bytes as the unpacked size of its part `name`, in
// the part's own header and in the central directory, whatever the part unpacks to.
bool understatePartSize(const QString &path, const QByteArray &name, quint32 declared)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray zip = file.readAll();
    const auto le16 = [&zip](qsizetype at) {
        return int(quint8(zip.at(at))) | int(quint8(zip.at(at + 1))) << 8;
    };
    int patched = 0;
    for (const auto &[signature, sizeAt, nameLengthAt, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 22, 26, 30},
          std::tuple{QByteArray("PK\x01\x02"), 24, 28, 46}}) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            if (at + nameAt > zip.size() || zip.mid(at + nameAt, le16(at + nameLengthAt)) != name)
                continue;
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = char((declared >> (8 * i)) & 0xff);
            ++patched;
        }
    }
    return patched == 2 && file.seek(0) && file.write(zip) == zip.size();
}

// Packed files of a few hundred kilobytes that unpack to far more, or hold more strings than any
// sheet has cells, are refused quickly and in little memory, with a message saying why.
TEST(XlsxReader, refuses_packed_bombs_quickly_with_a_clear_message)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bomba.xlsx"_s);
    const QByteArray emptySheet = "<worksheet><sheetData/></worksheet>";
    const QByteArray blanks =
        "<worksheet><sheetData>" + QByteArray(200 * 1024 * 1024, ' ') + "</sheetData></worksheet>";
    // Within the unpacked cap: cells that name no column, all in one row, and rows that hold
    // no cell at all.
    const QByteArray wideRow = "<worksheet><sheetData><row>" +
                               QByteArray("<c/>").repeated(8'000'000) +
                               "</row></sheetData></worksheet>";
    const QByteArray emptyRows = "<worksheet><sheetData>" +
                                 QByteArray("<row/>").repeated(5'000'000) +
                                 "</sheetData></worksheet>";
    struct Bomb
    {
        const char *what;
        const QByteArray &sheet;
        QByteArray strings;
        bool understated = false;
        // Past the sheet's last column or row it is no workbook at all.
        bool broken = false;
    };
    const Bomb bombs[] = {
        {"a sheet of 200 MB of blanks", blanks, {}},
        {"a million and a half empty shared strings", emptySheet,
         "<sst>" + QByteArray("<si/>").repeated(1'500'000) + "</sst>"},
        {"a sheet of 200 MB of blanks that says it holds a kilobyte", blanks, {}, true},
        {"a row of eight million cells", wideRow, {}, false, true},
        {"five million empty rows", emptyRows, {}, false, true},
    };
    for (const Bomb &bomb : bombs) {
        SCOPED_TRACE(bomb.what);
        ASSERT_TRUE(writeSheetPackage(path, bomb.sheet, bomb.strings));
        if (bomb.understated) {
            ASSERT_TRUE(understatePartSize(path, "xl/worksheets/sheet1.xml", 1024));
        }
        const bool peakReset = resetPeakMemory();
        const qint64 heldBefore = processKilobytes("VmRSS");
        // The work the refusal takes, counted in processor time: the wall clock of a busy
        // machine would measure the other programs too.
        const double cpuBefore = cpuSecondsUsed();
        const auto read = readFirstWorksheet(path);
        EXPECT_LT(cpuSecondsUsed() - cpuBefore, bombSecondsLimit);
        if (peakReset && heldBefore > 0) {
            EXPECT_LT(processKilobytes("VmHWM") - heldBefore, bombPeakKilobytes)
                << "kilobytes at peak";
        }
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.failure().userText.startsWith(
            bomb.broken ? u"Datoteka nije ispravna XLSX"_s : u"Datoteka je prevelika za uvoz"_s))
            << read.failure().userText.toStdString();
    }
}

// The progress climbs to the whole read and never back; a progress that answers false stops
// the read there with its own message, in either part.
TEST(XlsxReader, reports_its_progress_and_stops_when_the_progress_says_so)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"velika.xlsx"_s);
    ASSERT_TRUE(zorvu::test::writeLargeWorkbook(path, 20'000, 6, 30'000));
    QList<int> told;
    const auto whole = readFirstWorksheet(path, [&told](int permille) {
        told << permille;
        return true;
    });
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.value().rows.size(), 20'000);
    ASSERT_GT(told.size(), 10);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.last(), 1000);

    // Stopped in the shared strings (read first) and in the sheet.
    for (const int stopAt : {1, 500}) {
        SCOPED_TRACE(stopAt);
        QList<int> seen;
        const auto stopped = readFirstWorksheet(path, [&seen, stopAt](int permille) {
            seen << permille;
            return permille < stopAt;
        });
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.failure().userText, u"Učitavanje datoteke je prekinuto!"_s);
        ASSERT_FALSE(seen.isEmpty());
        // Asked no further once it answered false.
        EXPECT_GE(seen.last(), stopAt);
        EXPECT_LT(seen.last(), 1000);
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [stopAt](int p) { return p >= stopAt; }),
                  1);
    }
}

// Numbers keep the text a spreadsheet program shows for them, whether the stored text is
// already that text or not; texts come through entities, character references, CDATA, rich
// runs and namespace prefixes as written, the phonetic hints left out.
TEST(XlsxReader, reads_stored_numbers_and_texts_as_the_sheet_shows_them)
{
    const std::pair<const char *, QString> numbers[] = {
        {"0", u"0"_s},
        {"-0", u"0"_s},
        {"007", u"7"_s},
        {"1.50", u"1.5"_s},
        {"0.1", u"0.1"_s},
        {"-0.5", u"-0.5"_s},
        {"1E-7", u"0.0000001"_s},
        {"1.5e3", u"1500"_s},
        {" 12 ", u"12"_s},
        {"0.000012345678901234", u"0.000012345678901234"_s},
        {"123456789012345", u"123456789012345"_s},
        {"0.30000000000000004", u"0.30000000000000004"_s},
        {"12345678901234567890", u"12345678901234567000"_s},
        {"2.", u"2"_s},
        {"abc", u"abc"_s},
    };
    QByteArray cells;
    for (const auto &[stored, shown] : numbers)
        cells += "<c><v>" + QByteArray(stored) + "</v></c>";
    const QByteArray sheet =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row r=\"1\">" +
        cells +
        "</x:row><x:row r=\"2\"><x:c t=\"s\"><x:v>1</x:v></x:c>"
        "<x:c t=\"str\"><x:v>A &amp; B &#x10D;</x:v></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t><![CDATA[<1>]]></x:t></x:is></x:c>"
        "<x:c t=\"b\"><x:v> 1 </x:v></x:c><x:c r=\"Q2\" t=\"s\"><x:v>0</x:v></x:c>"
        "</x:row></x:sheetData></x:worksheet>";
    const QByteArray strings = "<sst><si><t>Kupci</t></si><si><r><t>Dobav</t></r><r><t "
                               "xml:space=\"preserve\">ljači </t></r><rPh><t>x</t></rPh>"
                               "</si></sst>";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"brojevi.xlsx"_s);
    ASSERT_TRUE(writeSheetPackage(path, sheet, strings));
    const auto read = readFirstWorksheet(path);
    ASSERT_TRUE(read.ok()) << read.failure().detail.toStdString();
    const XlsxSheet &got = read.value();
    ASSERT_EQ(got.columnCount, 17);
    for (int i = 0; i < int(std::size(numbers)); ++i)
        EXPECT_EQ(got.headings.at(i), numbers[i].second) << numbers[i].first;
    ASSERT_EQ(got.rows.size(), 1);
    EXPECT_EQ(got.rows[0].mid(0, 4),
              (QStringList{u"Dobavljači "_s, u"A & B č"_s, u"<1>"_s, u"1"_s}));
    EXPECT_EQ(got.rows[0].at(16), u"Kupci"_s);
}

// A register as large as the caps let through, 1.3 million cells in some 28 MB of sheet or a
// million shared strings, reads in about a second of processor time on an idle machine. The
// limit leaves room for a machine busy with other work, and still refuses the six seconds and
// more of a reader that allocates per token.
#ifdef __SANITIZE_ADDRESS__
constexpr double largeReadSecondsLimit = 10.0;
#else
constexpr double largeReadSecondsLimit = 4.0;
#endif

TEST(XlsxReader, reads_the_largest_register_the_caps_let_through_quickly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"velika.xlsx"_s);
    ASSERT_TRUE(zorvu::test::writeLargeWorkbook(path, 100'000, 13, 1000));
    double cpuBefore = cpuSecondsUsed();
    const auto cells = readFirstWorksheet(path);
    EXPECT_LT(cpuSecondsUsed() - cpuBefore, largeReadSecondsLimit);
    ASSERT_TRUE(cells.ok()) << cells.failure().detail.toStdString();
    ASSERT_EQ(cells.value().rows.size(), 100'000);
    EXPECT_EQ(cells.value().rows.last(),
              (QStringList{u"Naziv 13"_s, u"2"_s, u"2.25"_s, u"Naziv 16"_s, u"5"_s, u"5.25"_s,
                           u"Naziv 19"_s, u"8"_s, u"8.25"_s, u"Naziv 22"_s, u"11"_s, u"1.25"_s,
                           u"Naziv 25"_s}));

    QByteArray strings = "<sst>";
    for (int i = 0; i < 999'000; ++i)
        strings += "<si><t>Partner " + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";
    ASSERT_TRUE(writeSheetPackage(path, "<worksheet><sheetData/></worksheet>", strings));
    cpuBefore = cpuSecondsUsed();
    const auto texts = readFirstWorksheet(path);
    EXPECT_LT(cpuSecondsUsed() - cpuBefore, largeReadSecondsLimit);
    EXPECT_TRUE(texts.ok());
}

} // namespace
