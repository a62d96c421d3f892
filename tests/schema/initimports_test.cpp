/*
 * Checks the imports that fill code tables from tab-separated text files in SYSTEM/INIT. The
 * fixture points the resources folder at a temporary directory; a test writes a file there with
 * writeInit(), calls an import and reads the table with select() or count(). An import replaces
 * the table's rows: lines with too few fields or a bad date are skipped, while a database error
 * part-way or an absent file leaves the old rows. The last test switches to the full files and
 * compares row counts with line counts.
 */
#include <schema/engine/initimports.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;
using zorvu::core::FkonSettings;

namespace {

using zorvu::test::ResourcesOverride;

class InitImportTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_resources.isValid());
        QDir().mkpath(initFolder());
        m_override = std::make_unique<ResourcesOverride>(m_resources.path());
    }
    void TearDown() override
    {
        // Releases the override before the base class tears down. TearDown also runs when SetUp
        // stopped early; resetting the empty pointer then does nothing.
        m_override.reset();
        EngineTest::TearDown();
    }

    QString initFolder() const { return m_resources.path() + u"/SYSTEM/INIT"_s; }
    QString initFile(const QString &name) const { return initFolder() + u'/' + name; }

    // Lines in Windows-1250 with CR LF, plus raw bytes where a test needs exact ones.
    void writeInit(const QString &name, const QStringList &lines, const QByteArray &raw = {})
    {
        QByteArray bytes;
        // toWindows1250 matches the encoding the imports read; `raw` goes in unconverted, which
        // lets a test fix the exact bytes.
        for (const auto &line : lines)
            bytes += toWindows1250(line) + "\r\n";
        bytes += raw;
        QFile file(initFile(name));
        // ASSERT leaves only this helper, not the test. The file is closed when `file` goes out of
        // scope, so the content is complete before an import opens it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::vector<QStringList> select(const QString &sql, int columns)
    {
        std::vector<QStringList> rows;
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < columns; ++i)
                row << q.value(i).toString();
            rows.push_back(row);
        }
        return rows;
    }

private:
    QTemporaryDir m_resources;
    // Declared after m_resources and so destroyed before it: the override never outlasts the
    // directory it points to.
    std::unique_ptr<ResourcesOverride> m_override;
};

TEST_P(InitImportTest, chart_of_accounts_lines_types_and_partner_analytics)
{
    // Set before the import, because the login is written into each row as it is inserted.
    services().services().user.SessionUserLogin = u"marko"_s;
    // Seven lines give five rows: the header and "99", which has no second field, are left out.
    writeInit(u"FKON.TXT"_s,
              {u"FKON_SIF\tFKON_NAZ"_s, u"1200\tKupci"_s, u"12\tX"_s, u"1234567890\tX"_s, u"99"_s,
               u"2200\tDobavljači"_s, u" 120 \tRazmak"_s});
    const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
    ASSERT_TRUE(ImportChartOfAccounts(db(), FkonSettings{u"2016"_s, 2017}));

    const auto rows = select(u"SELECT FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA, FKON_USR, "
                             "FKON_TIMESTAMP, FKON_SEU, FKON_DUG FROM FKON ORDER BY AUTOID"_s,
                             8);
    ASSERT_EQ(rows.size(), 5u);
    // The third value is 1 for accounts of four or more digits and 0 for shorter ones. The fourth
    // is 1 for 1200 and 2200 but 0 for 12345678, so starting with 12 is not enough.
    const QStringList expected[] = {
        {u"1200"_s, u"Kupci"_s, u"1"_s, u"1"_s},
        {u"12"_s, u"X"_s, u"0"_s, u"0"_s},
        {u"12345678"_s, u"X"_s, u"1"_s, u"0"_s}, // type from the whole field
        {u"2200"_s, u"Dobavljači"_s, u"1"_s, u"1"_s},
        {u"120"_s, u"Razmak"_s, u"0"_s, u"0"_s}, // blanks at the line's ends are not data
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].mid(0, 4), expected[i]);
        EXPECT_EQ(rows[i][4], u"marko"_s);
        EXPECT_EQ(rows[i][5].size(), 14);
        EXPECT_TRUE(
            rows[i][5].startsWith(today) ||
            rows[i][5].startsWith(QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s)));
        EXPECT_EQ(rows[i][6], QString()); // columns the file does not fill hold empty values
        EXPECT_EQ(rows[i][7].toDouble(), 0.0);
        // An empty text would also convert to 0.0, so this check tells a stored zero from a NULL.
        EXPECT_FALSE(rows[i][7].isEmpty());
    }
}

TEST_P(InitImportTest, chart_of_accounts_goes_to_the_chart_of_the_working_year)
{
    // The file has no header and its single line is still imported, so a header is not recognised
    // just by being first.
    writeInit(u"FKON.TXT"_s, {u"1020\tBlagajna"_s});
    struct Case
    {
        QString year;
        int finfkon16;
        QString table;
    };
    // The numbered chart is used when its year is set and the working year has reached it: 2024
    // and 2017 both go to FKON2017, 2016 goes to plain FKON, and a 0 means plain FKON for 2024
    // too. Each table is therefore filled twice, which is what the count of 1 relies on.
    const Case cases[] = {
        {u"2024"_s, 2017, u"FKON2017"_s},
        {u"2017"_s, 2017, u"FKON2017"_s},
        {u"2016"_s, 2017, u"FKON"_s},
        {u"2024"_s, 0, u"FKON"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year.toStdString() + " " + c.table.toStdString());
        ASSERT_TRUE(ImportChartOfAccounts(db(), FkonSettings{c.year, c.finfkon16}));
        EXPECT_EQ(count(db(), c.table), 1); // replaced, not appended
    }
    EXPECT_FALSE(db().DatabaseTable_Exist(u"FKON2024"_s));
}

TEST_P(InitImportTest, a_failing_line_keeps_the_old_rows)
{
    writeInit(u"FKON.TXT"_s, {u"1020\tBlagajna"_s, u"1200\tKupci"_s});
    ASSERT_TRUE(ImportChartOfAccounts(db(), FkonSettings{u"2024"_s, 0}));
    // A second line with the same account breaks the chart's unique key half-way.
    writeInit(u"FKON.TXT"_s, {u"4000\tTroškovi"_s, u"4000\tTroškovi"_s, u"5000\tX"_s});
    const auto shownBefore = services().messages().shown.size();
    EXPECT_FALSE(ImportChartOfAccounts(db(), FkonSettings{u"2024"_s, 0}));
    EXPECT_EQ(select(u"SELECT FKON_SIF FROM FKON ORDER BY FKON_SIF"_s, 1),
              (std::vector<QStringList>{{u"1020"_s}, {u"1200"_s}}));
    EXPECT_GT(services().messages().shown.size(), shownBefore); // the logged error is shown
}

TEST_P(InitImportTest, postal_places_lines_dates_quotes_and_code_page)
{
    // Of these eight lines, counting the raw one, four are taken: 10000, 21000, 123456 and 40000.
    writeInit(
        u"DPTT.TXT"_s,
        {u"DPTT_BROJ\tDPTT_NAZIV\tDPTT_NASELJE\tDPTT_ZUPANIJA\tDPTT_DATUM"_s,
         u"10000\tZagreb\tZagreb\tGrad Zagreb\t01.01.2020"_s,
         u"10001\tA\tB\tC"_s,                               // four fields
         u"21000\t\"A\tB\"\tSplit\tSplitsko\t02.03.2021"_s, // a quoted tab
         u"32000\tX\tY\tZ\t31.02.2020"_s,                   // no such date
         u"33000\tX\tY\tZ\t2020-01-01"_s,                   // not dd.mm.yyyy
         u"123456\tO'Brien\tNaselje koje ima više od četrdeset znakova u nazivu\tZ\t05.06.2022"_s},
        QByteArray("40000\t\xE8\x9A\tN\tZ\t01.01.2020\r\n"));
    // The bytes E8 9A are č and š in Windows-1250; read as another code page the last row's name
    // would differ.
    ASSERT_TRUE(ImportPostalPlaces(db()));

    const auto rows = select(u"SELECT DPTT_BROJ, DPTT_NAZIV, DPTT_NASELJE, DPTT_ZUPANIJA, "
                             "DPTT_DATUM FROM DPTT ORDER BY AUTOID"_s,
                             5);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].mid(0, 4),
              (QStringList{u"10000"_s, u"Zagreb"_s, u"Zagreb"_s, u"Grad Zagreb"_s}));
    // Only the first ten characters are compared, as a driver may add a time of day to the date.
    EXPECT_EQ(rows[0][4].left(10), u"2020-01-01"_s);
    EXPECT_EQ(rows[1][1], u"A\tB"_s);
    // 02.03.2021 is read with the day first, giving 2 March and not 3 February.
    EXPECT_EQ(rows[1][4].left(10), u"2021-03-02"_s);
    EXPECT_EQ(rows[2][0], u"12345"_s);
    EXPECT_EQ(rows[2][1], u"O'Brien"_s);
    // The cut is at 40 characters, not bytes: the š and č before it count as one each. The postal
    // number above is cut to five in the same way.
    EXPECT_EQ(rows[2][2], u"Naselje koje ima više od četrdeset znako"_s);
    EXPECT_EQ(rows[3][1], u"čš"_s);
}

TEST_P(InitImportTest, a_missing_file_shows_its_path_and_leaves_the_table)
{
    writeInit(u"DPTT.TXT"_s, {u"10000\tZagreb\tZagreb\tGrad Zagreb\t01.01.2020"_s});
    ASSERT_TRUE(ImportPostalPlaces(db()));
    ASSERT_TRUE(QFile::remove(initFile(u"DPTT.TXT"_s)));
    // Clears earlier messages so that exactly one can be expected from the failing import.
    services().messages().shown.clear();

    EXPECT_FALSE(ImportPostalPlaces(db()));
    EXPECT_EQ(count(db(), u"DPTT"_s), 1);
    ASSERT_EQ(services().messages().shown.size(), 1u);
    const auto &message = services().messages().shown.front();
    EXPECT_EQ(message.prompt,
              u"Init datoteka:"_s + initFile(u"DPTT.TXT"_s) + u" nije pronađena!"_s);
    EXPECT_EQ(message.buttons, 48);
    EXPECT_EQ(message.title, programTitle());
}

TEST_P(InitImportTest, classification_lines_are_cut_to_their_levels)
{
    // The first data line has every level one character too long, so AB becomes A, 123 becomes 12
    // and 123456 becomes 12345; the code is cut to ten characters, 01.11.1234. The second has ten
    // fields instead of eleven and is skipped.
    writeInit(
        u"DZSNKD.TXT"_s,
        {u"DZSNKD_R1\tDZSNKD_R2\tDZSNKD_R3\tDZSNKD_R4\tDZSNKD_R5\tDZSNKD_SIF\tN1\tN2\tN3\tN4\tN5"_s,
         u"AB\t123\t1234\t12345\t123456\t01.11.123456\tA\tB\tC\tD\tE"_s,
         u"A\t01\t011\t0111\t01111\t01.11\tA\tB\tC\tD"_s}); // ten fields
    int progress = 0;
    ASSERT_TRUE(ImportActivityClassification(db(), [&progress] { ++progress; }));
    EXPECT_EQ(progress, 3); // after every line, taken or skipped
    EXPECT_EQ(select(u"SELECT DZSNKD_R1, DZSNKD_R2, DZSNKD_R3, DZSNKD_R4, DZSNKD_R5, "
                     "DZSNKD_SIF, DZSNKD_NAZ5 FROM DZSNKD"_s,
                     7),
              (std::vector<QStringList>{
                  {u"A"_s, u"12"_s, u"123"_s, u"1234"_s, u"12345"_s, u"01.11.1234"_s, u"E"_s}}));

    // This list needs thirteen fields, so the line with twelve is skipped.
    writeInit(u"DZSKPD.TXT"_s,
              {u"A\t01\t011\t0111\t01111\t011111\t01.11.11\tn1\tn2\tn3\tn4\tn5\tn6"_s,
               u"A\t01\t011\t0111\t01111\t011112\t01.11.12\tn1\tn2\tn3\tn4\tn5"_s}); // twelve
    ASSERT_TRUE(ImportProductClassification(db()));
    EXPECT_EQ(select(u"SELECT DZSKPD_R6, DZSKPD_SIF, DZSKPD_NAZ6 FROM DZSKPD"_s, 3),
              (std::vector<QStringList>{{u"011111"_s, u"01.11.11"_s, u"n6"_s}}));
}

TEST_P(InitImportTest, an_empty_file_empties_the_table)
{
    writeInit(u"DZSKPD.TXT"_s,
              {u"A\t01\t011\t0111\t01111\t011111\t01.11.11\tn1\tn2\tn3\tn4\tn5\tn6"_s});
    ASSERT_TRUE(ImportProductClassification(db()));
    // An empty file counts as a valid list without rows, unlike an absent one: the import succeeds
    // and the row from the first import goes.
    writeInit(u"DZSKPD.TXT"_s, {});
    ASSERT_TRUE(ImportProductClassification(db()));
    EXPECT_EQ(count(db(), u"DZSKPD"_s), 0);
}

TEST_P(InitImportTest, the_shipped_files_import_completely)
{
    // Takes the place of the fixture's temporary folder during this test. Being local, it is gone
    // before TearDown releases the fixture's own override.
    ResourcesOverride shipped{QString()};
    struct Case
    {
        QString file;
        QString table;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {u"DPTT.TXT"_s, u"DPTT"_s, [this] { return ImportPostalPlaces(db()); }},
        {u"DZSKPD.TXT"_s, u"DZSKPD"_s, [this] { return ImportProductClassification(db()); }},
        {u"FKON.TXT"_s, u"FKON"_s,
         [this] {
             return ImportChartOfAccounts(db(), FkonSettings{u"2024"_s, 0});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QStringList lines;
        // The name is looked up regardless of case, so the file is also found on a case-sensitive
        // file system.
        ASSERT_TRUE(
            readLineFile(findFileCaseBlind(resourcesFolder() + u"/SYSTEM/INIT"_s, c.file), lines));
        ASSERT_GT(lines.size(), 1);
        ASSERT_TRUE(c.run());
        // Equality means that no line of the file was skipped for its field count or contents.
        EXPECT_EQ(count(db(), c.table), lines.size() - 1); // every line but the header
    }
    // The cash desk, customers and suppliers the program posts to.
    EXPECT_EQ(
        select(u"SELECT FKON_SIF, FKON_ANA FROM FKON WHERE FKON_SIF IN ('1020','1200','2200') "
               "ORDER BY FKON_SIF"_s,
               2),
        (std::vector<QStringList>{{u"1020"_s, u"0"_s}, {u"1200"_s, u"1"_s}, {u"2200"_s, u"1"_s}}));
}

ZORVU_ENGINE_TESTS(InitImportTest);

} // namespace
