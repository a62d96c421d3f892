/*
 * Checks the code lists built into the program: how their text format is parsed, how many rows and
 * cells each list holds, and whether codes, names and rates agree with reference tables read from
 * Qt resources. The lists are reached through array objects whose rows and columns count from 1.
 * In the two matrix lists a row stands for a county or a regional tax office and its cells for the
 * municipalities or branches in it. Separate helpers read the raw definitions for placeholder
 * marks and load the reference tables, giving an empty table when a resource can't be opened,
 * which the size checks in the tests then catch.
 */
#include <codelists/engine/codelistarray.h>
#include <codelists/engine/codelistdata.h>
#include <codelists/engine/municipalitylookup.h>
#include <codelists/engine/sy_array.h>

#include <common/engine/controldigits.h>
#include <common/engine/webutil.h>

#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::codelists;
using namespace Qt::Literals::StringLiterals;

namespace {

// The cells of a list's data that are marked as placeholders, as "row,column: text".
QStringList unconfirmedCells(const QString &list)
{
    const CodeListDefinition *def = codeListDefinition(list);
    // An unknown list yields one entry rather than none, so a misspelled list name fails the
    // isEmpty() checks and shows itself in the message.
    if (!def)
        return {u"no list "_s + list};
    const CodeListVariant &variant = def->variants.front();
    QStringList out;
    int row = 0;
    for (qsizetype k = 0; k < variant.rows.size(); ++k) {
        if (def->matrixColumns == 0 || variant.rowStarts.contains(k))
            ++row;
        // In a plain list the start is the entry's own index, so the column comes out as 1: the
        // entry at k = 55 is reported as "56,1". In a matrix list the column is the distance from
        // the first cell of the row, plus one.
        const qsizetype start = def->matrixColumns == 0 ? k : variant.rowStarts.at(row - 1);
        if (variant.rows.at(k).unconfirmed)
            out << u"%1,%2: %3"_s.arg(row).arg(k - start + 1).arg(variant.rows.at(k).text);
    }
    return out;
}

TEST(MatrixListParser, row_lines_start_matrix_rows_and_cells_keep_their_marks)
{
    // Three "row" lines, the second with no cells. Cells 0 and 1 belong to row 1 and cell 2 to row
    // 3, so the starts are 0, 2, 2: an empty row has the same start as the row after it.
    const CodeListCatalogue read =
        parseCodeLists(u"list M first=1 width=2 form=semicolon name=6 matrix=2\n"
                       "row\n\"01;x;Ana\"\tunconfirmed\n\"02;y;Ivo\"\nrow\nrow\n\"03;z;Eva\"\n"_s);
    ASSERT_TRUE(read.problems.isEmpty()) << read.problems.join(u'\n').toStdString();
    ASSERT_EQ(read.lists.size(), 1);
    const CodeListDefinition &def = read.lists.front();
    EXPECT_EQ(def.matrixColumns, 2);
    EXPECT_EQ(def.shape.namePosition, 6);
    const CodeListVariant &cells = def.variants.front();
    EXPECT_EQ(cells.rowStarts, (QList<qsizetype>{0, 2, 2}));
    ASSERT_EQ(cells.rows.size(), 3);
    EXPECT_TRUE(cells.rows.at(0).unconfirmed);
    EXPECT_FALSE(cells.rows.at(1).unconfirmed);
    // name= counts characters from 1. In "03;z;Eva" the sixth character is the E, so the name is
    // cut from there and the middle field is left out.
    EXPECT_EQ(cutRow(cells.rows.at(2).text, def.shape).name, u"Eva"_s);

    const struct
    {
        const char16_t *text;
        int line;
    } faults[] = {
        {u"list L first=1 width=1 form=dash\nrow", 2},
        {u"list M first=1 width=1 form=dash matrix=2\n\"1;a\"", 2},
        {u"list M first=1 width=1 form=dash matrix=1\nrow\n\"1;a\"\n\"2;b\"", 4},
        {u"list M first=1 width=1 form=dash matrix=0", 1},
        {u"list M first=1 width=1 form=dash name=0", 1},
        {u"list L first=1 width=1 form=dash\n\"1 - a\"\tunconfirmed\tunconfirmed", 2},
        {u"list L first=1 width=1 form=dash\n\"1 - a\" unconfirmed", 2},
    };
    for (const auto &f : faults) {
        const QString text = QString::fromUtf16(f.text);
        SCOPED_TRACE(text.toStdString());
        const CodeListCatalogue bad = parseCodeLists(text);
        ASSERT_EQ(bad.problems.size(), 1);
        EXPECT_TRUE(bad.problems.front().startsWith(u"line %1:"_s.arg(f.line)))
            << bad.problems.front().toStdString();
    }
}

TEST(ActivityClasses, hold_615_classes_with_strictly_rising_codes_and_whole_names)
{
    const CodeListArray list = sy_array::ActivityCodeList();
    ASSERT_EQ(list.lowerBound(1), 1);
    ASSERT_EQ(list.upperBound(1), 615);
    // The codes are four digits long, so comparing them as text orders them as numbers. Strictly
    // rising also rules out a code used twice.
    for (int row = 2; row <= 615; ++row)
        ASSERT_LT(list.text(row - 1).left(4), list.text(row).left(4)) << "row " << row;
    EXPECT_EQ(list.text(1), u"0111;Uzgoj žitarica (osim riže), mahunarki i uljanog sjemenja"_s);
    EXPECT_EQ(list.text(87), u"1200;Proizvodnja duhanskih proizvoda"_s);
    EXPECT_EQ(list.text(464), u"6201;Računalno programiranje"_s);
    EXPECT_EQ(list.text(615), u"9900;Djelatnosti izvanteritorijalnih organizacija i tijela"_s);
    // A name holding "; " is cut whole after the first semicolon.
    const CutRow cut = cutRow(list.text(495), list.shape());
    EXPECT_EQ(cut.code, u"6920"_s);
    EXPECT_EQ(cut.name,
              u"Računovodstvene, knjigovodstvene i revizijske djelatnosti; porezno savjetovanje"_s);
    int withSemicolon = 0;
    for (int row = 1; row <= 615; ++row) {
        // The drop-down shows a class as code, slash and name, so a slash inside the list text
        // would blur where the code ends.
        EXPECT_FALSE(list.text(row).contains(u'/')) << "row " << row;
        // One semicolon separates code and name in each row; a second one can only belong to the
        // name.
        withSemicolon += list.text(row).count(u';') > 1 ? 1 : 0;
    }
    // NKD 2007 itself has eight such names (0812 ... 6920).
    EXPECT_EQ(withSemicolon, 8);
}

// The reference list of municipalities and towns: the 5-digit JOPPD code ("0", the 3-digit
// municipality code and its modulo 11 control digit) with the county code.
QHash<QString, QString> referenceCounties()
{
    QHash<QString, QString> counties;
    QFile file(u":/references/opcine_gradovi.tsv"_s);
    if (!file.open(QIODevice::ReadOnly))
        return counties;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1 to skip the heading line. Column 0 is the five-digit code and column 4 the
    // county code; a line with fewer than five columns is passed over.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList columns = lines.at(i).split(u'\t');
        if (columns.size() > 4)
            counties.insert(columns.at(0), columns.at(4));
    }
    return counties;
}

TEST(Municipalities, fill_556_cells_without_gaps_with_unique_codes_that_match_the_reference)
{
    const CodeListArray counties = sy_array::CountyList();
    const CodeListArray cells = sy_array::MunicipalityList();
    ASSERT_EQ(counties.upperBound(1), 21);
    ASSERT_EQ(cells.lowerBound(1), 1);
    ASSERT_EQ(cells.upperBound(1), 21);
    ASSERT_EQ(cells.lowerBound(2), 1);
    ASSERT_EQ(cells.upperBound(2), 55);
    const QHash<QString, QString> reference = referenceCounties();
    // The hash keeps one entry per code, so 556 entries mean 556 different codes. It also stops
    // the test here when the resource could not be read, instead of reporting each cell as
    // missing.
    ASSERT_EQ(reference.size(), 556);

    // Filled cells for each county row, in list order, adding up to 556. The largest, 55 in row
    // 15, is the matrix's column bound, so the other rows end in empty cells.
    const int perCounty[] = {23, 28, 22, 1,  41, 22, 25, 32, 12, 25, 42,
                             10, 36, 19, 55, 20, 28, 16, 31, 34, 34};
    QSet<QString> codes;
    int filled = 0;
    for (int row = 1; row <= 21; ++row) {
        const QString county = counties.text(row).left(2);
        int inRow = 0;
        for (int column = 1; column <= 55; ++column) {
            const QString cell = cells.get(row, column).toString();
            if (cell.isEmpty())
                continue;
            SCOPED_TRACE(cell.toStdString());
            // inRow counts the filled cells so far. If column 2 were empty and column 3 filled,
            // inRow + 1 would be 2 against column 3, and the check would fail.
            EXPECT_EQ(inRow + 1, column) << "a gap before a filled cell";
            ++inRow;
            // The fixed part takes 26 characters: code, two rates, surtax, decision number, each
            // followed by a semicolon. With at least 27 the name is not empty and the at() calls
            // below stay within the string.
            ASSERT_GE(cell.size(), 27);
            for (int separator : {3, 8, 13, 18, 25})
                EXPECT_EQ(cell.at(separator), u';');
            EXPECT_EQ(cell.at(22), u'/');
            const QString code = cell.left(3);
            EXPECT_FALSE(codes.contains(code)) << "code used twice";
            codes.insert(code);
            const QString joppd = u'0' + code + common::sy_util::GetMod11ControlDigit(code);
            // A code absent from the reference gives "missing", which can't equal a two-character
            // county code, so the check fails for an unknown code as well as for a wrong county.
            EXPECT_EQ(reference.value(joppd, u"missing"_s), county) << joppd.toStdString();
        }
        EXPECT_EQ(inRow, perCounty[row - 1]) << "row " << row;
        filled += inRow;
    }
    EXPECT_EQ(filled, 556);
}

TEST(Municipalities, quoted_cells_stand_in_place_and_dubrovnik_carries_its_official_code)
{
    const CodeListArray cells = sy_array::MunicipalityList();
    const struct
    {
        int row, column;
        const char16_t *text;
    } quoted[] = {
        {1, 1, u"018;2000;3000;0000;000/00;Berek"},
        {1, 2, u"024;1800;2500;0000;075/25;BJELOVAR"},
        {4, 1, u"133;2300;3300;1800;028/25;Zagreb"},
        {11, 3, u"016;2140;3210;0700;146/23;BELIŠĆE"},
        {14, 11, u"555;2000;3000;0344;000/00;Majur"},
        {15, 40, u"409;2150;3200;1500;035/25;SPLIT"},
        {21, 34, u"540;2000;3000;0300;151/23;Žumberak"},
        {3, 3, u"098;2000;3000;0000;000/00;DUBROVNIK"},
        {19, 1, u"001;2000;3000;0000;000/00;Andrijaševci"},
        {5, 41, u"531;2000;3000;0000;000/00;Žminj"},
    };
    for (const auto &q : quoted)
        EXPECT_EQ(cells.get(q.row, q.column).toString(), QString::fromUtf16(q.text))
            << q.row << "," << q.column;
    const CutRow majur = cutRow(cells.get(14, 11).toString(), cells.shape());
    EXPECT_EQ(majur.code, u"555"_s);
    EXPECT_EQ(majur.name, u"Majur"_s);
    // Row 4 has a single municipality. Column 2 is still within the matrix bounds, so reading it
    // gives a null value that turns into an empty string, which is what the loops over all 55
    // columns rely on to skip such cells.
    EXPECT_TRUE(cells.get(4, 2).isNull());
    EXPECT_EQ(cells.get(4, 2).toString(), QString());
}

// The published income-tax rates of 2026 by name as published: lower and higher rate in
// hundredths of a percent ("21.50" is "2150").
QHash<QString, QString> publishedRates()
{
    QHash<QString, QString> rates;
    QFile file(u":/references/municipal-income-tax-2026.tsv"_s);
    if (!file.open(QIODevice::ReadOnly))
        return rates;
    // Dropping the point leaves hundredths only if the rate is written with two decimals. Padding
    // on the left keeps four digits for rates below ten: "9.50" becomes "950" and then "0950".
    const auto hundredths = [](QString rate) { return rate.remove(u'.').rightJustified(4, u'0'); };
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList columns = line.split(u'\t');
        // Skips comment lines and whatever doesn't have exactly three columns, including the empty
        // piece after a final line break.
        if (line.startsWith(u'#') || columns.size() != 3)
            continue;
        // Joined in the order and with the separator of a municipality cell, so the test can
        // compare the text directly.
        rates.insert(columns.at(0), hundredths(columns.at(1)) + u';' + hundredths(columns.at(2)));
    }
    return rates;
}

TEST(Municipalities, every_published_rate_lands_on_one_cell_and_the_quoted_cells_keep_theirs)
{
    const QHash<QString, QString> published = publishedRates();
    ASSERT_EQ(published.size(), 556);
    // Names the publication spells otherwise or qualifies by the town they lie near, by county.
    const QHash<QString, QString> spelled{
        {u"12 GornjaVrba"_s, u"GORNJA VRBA"_s},
        {u"17 Otok"_s, u"OTOK (SINJ)"_s},
        {u"16 OTOK"_s, u"OTOK (VINKOVCI)"_s},
        {u"16 Privlaka"_s, u"PRIVLAKA (VUKOVAR)"_s},
        {u"13 Privlaka"_s, u"PRIVLAKA (ZADAR)"_s},
        {u"18 Sveta Nedelja"_s, u"SVETA NEDELJA (LABIN)"_s},
        {u"01 SVETA NEDELJA"_s, u"SVETA NEDELJA (SAMOBOR)"_s},
    };
    // The cells quoted in full keep their own rates, surtax and decision.
    const QSet<QString> quoted{u"018"_s, u"024"_s, u"133"_s, u"016"_s,
                               u"555"_s, u"409"_s, u"540"_s};
    const CodeListArray counties = sy_array::CountyList();
    const CodeListArray cells = sy_array::MunicipalityList();
    QSet<QString> landed;
    for (int row = 1; row <= 21; ++row) {
        const QString county = counties.text(row).left(2);
        for (const QString &cell : filledCells(cells, row)) {
            SCOPED_TRACE(cell.toStdString());
            const QString name = cell.mid(26);
            // Without an entry in the table, the name is matched in upper case and with a plain
            // hyphen: "PULA – POLA" is looked up as "PULA - POLA". The copy is needed because
            // replace() changes the string it is called on.
            const QString publishedName = spelled.value(
                county + u' ' + name, QString(name).replace(u" \u2013 "_s, u" - "_s).toUpper());
            const auto rates = published.constFind(publishedName);
            // Must stop the test on a miss, since the iterator is dereferenced below.
            ASSERT_NE(rates, published.cend()) << publishedName.toStdString();
            EXPECT_FALSE(landed.contains(publishedName)) << "a published row used twice";
            landed.insert(publishedName);
            if (!quoted.contains(cell.left(3))) {
                // The 21 characters from index 4 are both rates, the surtax and the decision, as
                // in "2000;3000;0000;000/00". Cells outside the quoted set take their rates from
                // the publication and have zero surtax and decision.
                EXPECT_EQ(cell.mid(4, 21), *rates + u";0000;000/00"_s);
            }
        }
    }
    // 556 different names reached out of 556 published means that no published row is left without
    // a cell.
    EXPECT_EQ(landed.size(), 556);

    const auto rijeka = findMunicipality(cells, u"373"_s);
    ASSERT_TRUE(rijeka.has_value());
    EXPECT_EQ(rijeka->lowerRateText, u"20,00"_s);
    EXPECT_EQ(rijeka->higherRateText, u"25,00"_s);
    // A quoted cell stands although the publication gives other rates.
    EXPECT_EQ(cells.get(11, 3).toString(), u"016;2140;3210;0700;146/23;BELIŠĆE"_s);
}

// What is still placeholder data says so in the data file, and nothing else does; the fill
// dialog learns which municipalities those are.
TEST(Placeholders, only_the_dubrovnik_branch_and_iso_names_are_unconfirmed)
{
    EXPECT_TRUE(unconfirmedCells(u"MunicipalityList"_s).isEmpty());
    EXPECT_TRUE(unconfirmedMunicipalityCodes().isEmpty());
    // The real municipality list has no marks left, so a small list made here shows that the
    // lookup still finds them: two marked cells in different rows are returned, and the unmarked
    // 024 between them is not.
    const CodeListCatalogue marked =
        parseCodeLists(u"list M first=1 width=3 form=semicolon name=27 matrix=2\n"
                       "row\n\"018;2000;3000;0000;000/00;Berek\"\tunconfirmed\n"
                       "\"024;1800;2500;0000;075/25;BJELOVAR\"\nrow\n"
                       "\"133;2000;3000;0000;000/00;Zagreb\"\tunconfirmed\n"_s);
    ASSERT_TRUE(marked.problems.isEmpty()) << marked.problems.join(u'\n').toStdString();
    EXPECT_EQ(unconfirmedMunicipalityCodes(marked.lists.front()),
              (QSet<QString>{u"018"_s, u"133"_s}));

    EXPECT_EQ(unconfirmedCells(u"TaxBranchOfficeList"_s), QStringList{u"3,1: 3318;Dubrovnik"_s});

    const QStringList countries = unconfirmedCells(u"WorldCountryList"_s);
    // 14 of the 245 countries are confirmed, which leaves 231 marked. Confirming another one
    // changes this number.
    EXPECT_EQ(countries.size(), 245 - 14);
    // Each text must follow the "row,column: text" form exactly, because a misspelled one would be
    // absent from the result too. The check for Germany below shows that the form itself matches.
    for (const char16_t *quoted : {u"1,1: AD - Andora", u"52,1: CW - Curaçao",
                                   u"76,1: GB - "
                                   u"Ujedinjena Kraljevina",
                                   u"245,1: QV - Zemlje i teritoriji "
                                   u"koji nisu navedeni u okviru trgovine unutar EU"})
        EXPECT_FALSE(countries.contains(QString::fromUtf16(quoted)));
    EXPECT_TRUE(countries.contains(u"56,1: DE - Njemačka"_s));

    for (const char16_t *confirmed :
         {u"ActivityCodeList", u"CountyList", u"TaxRegionalOfficeList", u"JoppdField72List"})
        EXPECT_TRUE(unconfirmedCells(QString::fromUtf16(confirmed)).isEmpty());
}

TEST(Municipalities, look_up_by_code_gives_rates_in_percent_and_the_decision_note)
{
    const CodeListArray cells = sy_array::MunicipalityList();
    const struct
    {
        // Rates are stored in hundredths of a percent: "0344" reads as 3.44 and "2140" as 21.40.
        // The number keeps its two decimals when printed, the display text uses a decimal comma,
        // and the note puts "NN " before the decision.
        const char16_t *code, *name, *lower, *higher, *surtax, *lowerText, *note;
    } cases[] = {
        {u"555", u"Majur", u"20.00", u"30.00", u"3.44", u"20,00", u"NN 000/00"},
        {u"133", u"Zagreb", u"23.00", u"33.00", u"18.00", u"23,00", u"NN 028/25"},
        {u"016", u"BELIŠĆE", u"21.40", u"32.10", u"7.00", u"21,40", u"NN 146/23"},
        {u"540", u"Žumberak", u"20.00", u"30.00", u"3.00", u"20,00", u"NN 151/23"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.code).toStdString());
        const auto found = findMunicipality(cells, QString::fromUtf16(c.code));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->code, QString::fromUtf16(c.code));
        EXPECT_EQ(found->name, QString::fromUtf16(c.name));
        EXPECT_EQ(found->lowerRate.toString(), QString::fromUtf16(c.lower));
        EXPECT_EQ(found->higherRate.toString(), QString::fromUtf16(c.higher));
        EXPECT_EQ(found->surtaxRate.toString(), QString::fromUtf16(c.surtax));
        EXPECT_EQ(found->lowerRateText, QString::fromUtf16(c.lowerText));
        EXPECT_EQ(found->note, QString::fromUtf16(c.note));
    }
    // The loop above has already asserted that this code is found, so the result can be used
    // without another check.
    const auto majur = findMunicipality(cells, u"555"_s);
    EXPECT_EQ(majur->surtaxRateText, u"3,44"_s);
    // The lookup needs the whole code: "55" is only the beginning of 555 and "5555" runs past it.
    // The two three-digit codes belong to no municipality.
    for (const QString &missing : {u""_s, u"55"_s, u"5555"_s, u"981"_s, u"999"_s})
        EXPECT_FALSE(findMunicipality(cells, missing).has_value()) << missing.toStdString();
}

TEST(TaxOffices, branch_rows_belong_to_their_regional_office_with_unique_codes)
{
    const CodeListArray offices = sy_array::TaxRegionalOfficeList();
    const CodeListArray branches = sy_array::TaxBranchOfficeList();
    ASSERT_EQ(offices.upperBound(1), 20);
    ASSERT_EQ(branches.upperBound(1), 20);
    ASSERT_EQ(branches.upperBound(2), 25);
    EXPECT_EQ(offices.text(10), u"Požega"_s);
    EXPECT_EQ(offices.text(15), u"Šibenik"_s);
    EXPECT_EQ(filledCells(branches, 10), (QStringList{u"3364;Pakrac"_s, u"3379;Požega"_s}));
    EXPECT_EQ(filledCells(branches, 20).size(), 21);
    EXPECT_EQ(filledCells(branches, 20).at(19), u"3428;Zagreb-Za velike poreznike"_s);
    // Not in code order within a row.
    EXPECT_EQ(branches.get(4, 3).toString(), u"3384;Korenica"_s);
    EXPECT_EQ(branches.get(4, 4).toString(), u"3361;Otočac"_s);
    EXPECT_EQ(branches.get(9, 7).toString(), u"3306;Umag"_s);

    // Row 0 asks for the filled cells of all rows at once.
    const QStringList all = filledCells(branches, 0);
    EXPECT_EQ(all.size(), 121);
    QSet<QString> codes;
    for (const QString &cell : all) {
        EXPECT_EQ(cell.at(4), u';') << cell.toStdString();
        // Collects the four-digit codes. A repeated code would leave the set smaller than the 121
        // cells.
        codes.insert(cell.left(4));
    }
    EXPECT_EQ(codes.size(), 121);
    // This is the cell marked unconfirmed in the data; the mark is kept apart from the text, so
    // the name is cut as for other cells.
    EXPECT_EQ(cutRow(branches.get(3, 1).toString(), branches.shape()).name, u"Dubrovnik"_s);
}

TEST(EuPrefixes, the_list_and_the_membership_test_share_the_27_prefixes)
{
    const CodeListArray list = sy_array::EuCountryCodeList();
    ASSERT_EQ(list.lowerBound(1), 1);
    ASSERT_EQ(list.upperBound(1), 27);
    EXPECT_EQ(list.text(1), u"AT"_s);
    EXPECT_EQ(list.text(12), u"GB"_s);
    EXPECT_EQ(list.text(13), u"EL"_s);
    EXPECT_EQ(list.text(27), u"SK"_s);
    // Digits are appended because the membership test takes a whole tax number and looks at how it
    // begins.
    for (int row = 1; row <= 27; ++row)
        EXPECT_TRUE(common::sy_util::IsEuCountry(list.text(row) + u"123"_s)) << row;

    // The prefix has to be complete and in capitals, though nothing needs to follow it: "AT"
    // passes, while "at1" and the single letter "E" don't. Greece counts under EL and not under
    // GR.
    const std::pair<const char16_t *, bool> texts[] = {
        {u"EL123456789", true}, {u"GB123", true}, {u"GR123", false},
        {u"HR123", false},      {u"E", false},    {u" E", false},
        {u"", false},           {u"AT", true},    {u"at1", false},
    };
    for (const auto &[text, eu] : texts)
        EXPECT_EQ(common::sy_util::IsEuCountry(QString::fromUtf16(text)), eu)
            << QString::fromUtf16(text).toStdString();
}

TEST(WorldCountries, hold_245_rows_in_their_order_with_the_statistical_codes_last)
{
    const CodeListArray list = sy_array::WorldCountryList();
    ASSERT_EQ(list.lowerBound(1), 1);
    ASSERT_EQ(list.upperBound(1), 245);
    const std::pair<int, const char16_t *> rows[] = {
        {1, u"AD - Andora"},
        {52, u"CW - Curaçao"},
        {76, u"GB - Ujedinjena Kraljevina"},
        {94, u"HR - Hrvatska"},
        {187, u"SH - Sveta Helena, Ascension i Tristan da Cunha"},
        {232, u"XC - Ceuta"},
        {235, u"XS - Srbija"},
        {241, u"XI - Ujedinjena Kraljevina (Sjeverna Irska)"},
        {242, u"XU - Ujedinjena Kraljevina (bez Sjeverne Irske)"},
        {243, u"QP - Pučina"},
        {244, u"QR - Zalihe i opskrba u okviru trgovine unutar EU"},
        {245, u"QV - Zemlje i teritoriji koji nisu navedeni u okviru trgovine unutar EU"},
    };
    for (const auto &[row, text] : rows)
        EXPECT_EQ(list.text(row), QString::fromUtf16(text)) << row;
    // Rows 1 to 240 rise by code; every row is code, " - " and a name.
    for (int row = 1; row <= 245; ++row) {
        // Two code characters and the three of " - " put the name at index 5, so a length above 5
        // means that it isn't empty.
        EXPECT_EQ(list.text(row).mid(2, 3), u" - "_s) << row;
        EXPECT_GT(list.text(row).size(), 5) << row;
        // The order check ends at 240, because the last five rows are out of code order: QP, QR
        // and QV come after XI and XU. Their sequence is pinned separately below.
        if (row > 1 && row <= 240) {
            EXPECT_LT(list.text(row - 1).left(2), list.text(row).left(2)) << row;
        }
    }
    QStringList last;
    for (int row = 241; row <= 245; ++row)
        last << list.text(row).left(2);
    EXPECT_EQ(last, (QStringList{u"XI"_s, u"XU"_s, u"QP"_s, u"QR"_s, u"QV"_s}));
}

} // namespace
