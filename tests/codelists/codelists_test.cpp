/*
 * These tests check the built-in code lists from the data file up to the arrays that the program
 * uses. They cover the parser with its year variants and problem messages, the catalogue with the
 * bounds and row form of each list, the builders that take the working year and the currency label
 * from the services, and the cutting of a row into code, name and flag. The expected values stand
 * in tables written by hand, so a change of the data file has to be repeated here. Tests that need
 * a company or settings create TestServices for their own duration, and one test relies on none
 * being alive.
 */
#include <codelists/engine/codelistarray.h>
#include <codelists/engine/codelistdata.h>
#include <codelists/engine/sy_array.h>

#include <support/testsupport.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::codelists;
using namespace Qt::Literals::StringLiterals;

namespace {

// Bounds and row form of every built-in list, written out independently of the data file.
// `lastLater` is the last row for working years after the list's year rule (the same row for
// lists without one).
struct ExpectedList
{
    // Must match the name in the data file, as the lists are found by it.
    const char16_t *name;
    // The lower bound of the rows, which is not the first code: PersonKindList starts at row 0
    // with code 1, and VatStatusList at row 1 with code 0.
    int first;
    int last;
    // May be smaller or larger than last: OutputVatKindList goes from 3 rows to 2,
    // JoppdField72List from 3 to 4.
    int lastLater;
    // Upper bound of the second dimension. It is 1 for a list that holds only its text, and 2
    // where a colour stands beside it.
    int columns;
    // Number of characters before the separator, with shorter codes padded to it: PayLineKindList
    // has width 2 and writes code 1 as "1 ". Plain lists have no separator and a width of 0.
    int width;
    RowForm form;
    // Allows the first row to be empty. Any other empty row is a failure, also in a list with this
    // mark.
    bool blankFirstRow;
};

constexpr auto D = RowForm::Dash;
// clang-format off
const ExpectedList kLists[] = {
    {u"UserTypeList", 0, 4, 4, 1, 1, D, false},
    {u"LedgerDocumentKindList", 0, 1, 1, 1, 1, D, false},
    {u"AccountKindList", 0, 1, 1, 1, 1, D, false},
    {u"PostingSideList", 0, 2, 2, 1, 1, D, false},
    {u"AccountAnalyticsList", 0, 1, 1, 1, 1, D, false},
    {u"TurnoverKindList", 0, 4, 4, 1, 1, D, false},
    {u"PersonKindList", 0, 1, 1, 1, 1, D, false},
    {u"PartnerKindList", 0, 2, 2, 1, 1, D, false},
    {u"VatStatusList", 1, 3, 3, 1, 1, D, false},
    {u"VatStatusList2", 1, 3, 3, 1, 1, D, false},
    {u"OpzDisplayModeList", 1, 3, 3, 1, 1, D, false},
    {u"DiscountGroupList", 1, 20, 20, 1, 2, D, false},
    {u"PartnerStatusList", 1, 8, 8, 2, 1, D, true},
    {u"PaperFormatList", 1, 2, 2, 1, 1, D, false},
    {u"PaymentDirectionList", 1, 3, 3, 1, 1, D, false},
    {u"PaymentMethodList", 1, 5, 5, 1, 0, RowForm::Plain, false},
    {u"InputVatKindList", 1, 4, 4, 1, 1, D, false},
    {u"OutputVatKindList", 1, 3, 2, 1, 1, D, false},
    {u"VatDeductibilityList", 1, 3, 3, 1, 1, D, false},
    {u"VatDeductibilityList2", 1, 3, 3, 1, 1, D, false},
    {u"VatDeductibilityList3", 1, 3, 3, 1, 1, D, false},
    {u"OwnershipFormList", 1, 4, 4, 1, 1, RowForm::Semicolon, false},
    {u"PaperSizeList", 1, 42, 42, 1, 3, RowForm::Semicolon, false},
    {u"StockDocumentKindList", 1, 31, 31, 1, 3, D, false},
    {u"StockMovementDirectionList", 1, 4, 4, 1, 1, D, false},
    {u"WarehouseKindList", 1, 7, 7, 1, 1, D, false},
    {u"StockValuationMethodList", 1, 3, 3, 1, 1, D, false},
    {u"PriceCalculationModeList", 1, 2, 2, 1, 1, D, false},
    {u"PriceBasisList", 1, 3, 3, 1, 1, D, false},
    {u"ArticleKindList", 0, 12, 12, 1, 1, D, false},
    {u"FixedAssetMovementKindList", 1, 8, 8, 1, 3, D, false},
    {u"IntrastatFlowList", 1, 2, 2, 1, 1, D, false},
    {u"IntrastatFormKindList", 1, 4, 4, 1, 1, D, false},
    {u"IntrastatTransactionNatureList", 1, 21, 18, 1, 2, D, false},
    {u"DeliveryTermsList", 1, 16, 16, 1, 3, D, false},
    {u"IntrastatTerritoryList", 1, 3, 3, 1, 1, D, false},
    {u"TransportModeList", 1, 8, 8, 1, 1, D, false},
    {u"IntrastatCountryList", 1, 31, 31, 1, 2, D, false},
    {u"PayrollPaymentGroupList", 1, 9, 9, 1, 3, D, true},
    {u"ContributionKindList", 1, 9, 9, 1, 1, D, false},
    {u"DeductionBasisList", 1, 3, 3, 1, 1, D, false},
    {u"AmountKindList", 1, 3, 3, 1, 1, D, false},
    {u"PayLineKindList", 1, 48, 48, 1, 2, D, false},
    {u"WorkHourKindList", 1, 38, 38, 1, 2, D, false},
    {u"ReceiptKindList", 1, 55, 55, 1, 3, RowForm::Flag, false},
    {u"PaymentTransactionKindList", 1, 37, 37, 1, 2, D, false},
    {u"PaymentPurposeCodeList", 1, 125, 125, 1, 4, D, false},
    {u"ActivityCodeList", 1, 615, 615, 1, 4, RowForm::Semicolon, false},
    {u"CountyList", 1, 21, 21, 1, 2, RowForm::Semicolon, false},
    {u"MunicipalityList", 1, 21, 21, 55, 3, RowForm::Semicolon, false},
    {u"TaxRegionalOfficeList", 1, 20, 20, 1, 0, RowForm::Plain, false},
    {u"TaxBranchOfficeList", 1, 20, 20, 25, 4, RowForm::Semicolon, false},
    {u"WorldCountryList", 1, 245, 245, 1, 2, D, false},
    {u"JoppdField71List", 1, 5, 5, 1, 1, D, false},
    {u"JoppdField72List", 1, 3, 4, 1, 1, D, false},
    {u"JoppdField8List", 1, 6, 6, 1, 1, D, false},
    {u"JoppdField9List", 1, 4, 4, 1, 1, D, false},
};
// clang-format on

CodeListContext inYear(const QString &year)
{
    // The currency is fixed, so the lists built here do not depend on any settings.
    return {year, u"EUR"_s};
}

// The row-form rules every row of a list keeps: the separator where the code width puts it,
// a code without blanks inside, one flag at the end, the blank row only first.
void expectRowForm(const CodeListArray &list, const ExpectedList &e)
{
    // Holds the codes seen so far in this one list; the same code in two different lists is no
    // fault.
    QSet<QString> codes;
    // Walks the real bounds of the array, because lists start at 0 or at 1.
    for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row) {
        const QString text = list.text(row);
        SCOPED_TRACE(text.toStdString());
        if (text.isEmpty()) {
            EXPECT_TRUE(e.blankFirstRow && row == e.first);
            // A blank row has neither code nor separator, so the checks below do not apply to it.
            continue;
        }
        // The code comes back without its padding: "1  - Redovan rad" with width 2 gives "1". The
        // test for blanks below therefore only finds blanks inside a code.
        const QString code = cutRow(text, list.shape()).code;
        EXPECT_FALSE(code.isEmpty());
        // A plain row is its own code: a town's name may hold a blank.
        if (e.form != RowForm::Plain) {
            EXPECT_FALSE(code.contains(u' '));
        }
        EXPECT_FALSE(codes.contains(code)) << "code used twice";
        codes.insert(code);
        switch (e.form) {
        case RowForm::Dash:
        case RowForm::Flag: {
            // In "133 - Kalo,Rastep,Lom" with width 3 these are the characters 3 to 5, " - ". A
            // code written too short or too long shifts them and fails.
            const QString separator = text.mid(e.width, 3);
            // Some rows have an en dash in place of the hyphen. Both separators are three
            // characters long, so the cut positions stay the same.
            EXPECT_TRUE(separator == u" - " || separator == u" – ");
            if (e.form == RowForm::Flag) {
                // The one semicolon is the one before the flag. A name in such a list may not
                // contain another.
                EXPECT_EQ(text.count(u';'), 1);
                EXPECT_TRUE(text.endsWith(u";DA") || text.endsWith(u";NE"));
            }
            break;
        }
        case RowForm::Semicolon:
            // Only the position behind the code is checked, so the name may hold further
            // semicolons. QString::at needs a row longer than the code width.
            EXPECT_EQ(text.at(e.width), u';');
            break;
        case RowForm::Plain:
            break;
        }
    }
}

TEST(CodeListData, the_data_file_reads_whole_and_holds_exactly_the_expected_lists)
{
    const CodeListCatalogue &catalogue = builtInCodeLists();
    // The parser collects the lines it cannot take and reads on, so a damaged data file shows up
    // here and not as a crash. The message lists all of them.
    EXPECT_TRUE(catalogue.problems.isEmpty()) << catalogue.problems.join(u'\n').toStdString();
    QSet<QString> inFile;
    for (const CodeListDefinition &def : catalogue.lists) {
        // Checked separately, because the set comparison at the end would hide a list that is
        // defined twice.
        EXPECT_FALSE(inFile.contains(def.name)) << def.name.toStdString();
        inFile.insert(def.name);
    }
    QSet<QString> expected;
    for (const ExpectedList &e : kLists)
        expected.insert(QString::fromUtf16(e.name));
    // Equality works both ways: a list missing from the file fails, and so does a new list that
    // has no line in kLists.
    EXPECT_EQ(inFile, expected);
}

TEST(CodeListData, every_list_has_its_bounds_code_width_and_unique_codes_in_each_year_variant)
{
    for (const ExpectedList &e : kLists) {
        const QString name = QString::fromUtf16(e.name);
        SCOPED_TRACE(name.toStdString());
        const CodeListDefinition *def = codeListDefinition(name);
        // The definition is read again behind the loop, so a missing list has to stop the test
        // here.
        ASSERT_NE(def, nullptr);
        // An early and a late year stand for the first and the last variant of a list. For a list
        // without a year rule, last and lastLater are equal and both builds must agree. A list
        // with a third variant in between would need a year of its own here.
        for (const auto &[year, last] :
             {std::pair{u"1990"_s, e.last}, std::pair{u"2099"_s, e.lastLater}}) {
            SCOPED_TRACE(year.toStdString());
            const CodeListArray list = buildCodeList(name, inYear(year));
            EXPECT_EQ(list.lowerBound(1), e.first);
            EXPECT_EQ(list.upperBound(1), last);
            // Columns count from 1 in each list, whether its rows start at 0 or at 1.
            EXPECT_EQ(list.lowerBound(2), 1);
            EXPECT_EQ(list.upperBound(2), e.columns);
            EXPECT_EQ(list.shape().codeWidth, e.width);
            EXPECT_EQ(list.shape().form, e.form);
            expectRowForm(list, e);
        }
        // Stands outside the year loop because the mark belongs to the list as a whole and not to
        // one of its variants.
        EXPECT_EQ(def->blankFirstRow, e.blankFirstRow);
    }
}

// One row of one list, quoted in full as it must come out of the array for the given year.
struct QuotedRow
{
    const char16_t *list;
    // Empty where the year does not matter. An empty year counts as 0 and so gives the first
    // variant.
    const char16_t *year;
    // The row index of the array and not the position in the list: the first row of UserTypeList
    // is 0, that of VatStatusList is 1.
    int row;
    // Blanks at the end and double blanks belong to the expected text. An editor that trims or
    // joins them breaks the comparison.
    const char16_t *text;
};

// clang-format off
const QuotedRow kQuotedRows[] = {
    {u"UserTypeList", u"", 0, u"0 - Administrator"},
    {u"UserTypeList", u"", 4, u"4 - Vagar"},
    {u"PostingSideList", u"", 2, u"2 - Dozvoljena su samo POTRAŽNA knjiženja"},
    {u"TurnoverKindList", u"", 3, u"3 - Plaćanje ul. računa"},
    {u"PersonKindList", u"", 0, u"1 - Pravna osoba"},
    {u"VatStatusList", u"", 1, u"0 - Nije u sustavu PDV-a"},
    {u"VatStatusList2", u"", 3, u"2 - R2"},
    {u"DiscountGroupList", u"", 1, u"01 - Grupa 1"},
    {u"DiscountGroupList", u"", 20, u"20 - Grupa 20"},
    {u"PartnerStatusList", u"", 1, u""},
    {u"PartnerStatusList", u"", 8, u"S - Predstečaj/Stečaj"},
    {u"PaymentMethodList", u"", 4, u"CEK"},
    {u"VatDeductibilityList3", u"", 2, u"2 - Može se odbiti po plaćanju"},
    {u"OwnershipFormList", u"", 1, u"1;Državno"},
    {u"PaperSizeList", u"", 1, u"001;Letter, 8 1/2 x 11 in"},
    {u"PaperSizeList", u"", 6, u"006;Statement, 5 1/2 x 8 1/2 in"},
    {u"PaperSizeList", u"", 21, u"021;Envelope #11, 4 1/2 x 10 3/8 in"},
    {u"PaperSizeList", u"", 22, u"022;Envelope #12, 4 3/4 x 11 in"},
    {u"PaperSizeList", u"", 37, u"037;Envelope Monarch, 3 7/8 x 7 1/2 in"},
    {u"PaperSizeList", u"", 42, u"256;Custom-size"},
    {u"StockDocumentKindList", u"", 19, u"133 - Kalo,Rastep,Lom"},
    {u"ArticleKindList", u"", 0, u"R - Roba"},
    {u"ArticleKindList", u"", 12, u"E - Trošak pakiranja"},
    {u"FixedAssetMovementKindList", u"", 8, u"192 - Revalorizacija"},
    {u"InputVatKindList", u"2009", 2, u"2 - Za uvezena dobra i usluge"},
    {u"InputVatKindList", u"2009", 4, u"4 - Za vl.potrošnju i izuzimanje"},
    {u"InputVatKindList", u"2010", 2, u"2 - Za uvezena dobra"},
    {u"InputVatKindList", u"2010", 4, u"4 - Za uvezene usluge"},
    {u"OutputVatKindList", u"2009", 3, u"3 - Za vl.potrošnju i izuzimanje"},
    {u"IntrastatFormKindList", u"", 4, u"0 - Prazan obrazac"},
    {u"IntrastatTransactionNatureList", u"2021", 1, u"11 - Izravna kupnja/prodaja"},
    {u"IntrastatTransactionNatureList", u"2021", 4, u"14 - Financijski leasing (unajmljivanje na otplatu) "},
    {u"IntrastatTransactionNatureList", u"2021", 17, u"67 – otprema u drugu zemlju članicu prethodno uvezene robe iz treće zemlje"},
    {u"IntrastatTransactionNatureList", u"2022", 1, u"11 - Izravna prodaja/kupnja osim izravne trgovine s privatnim potrošačima"},
    {u"IntrastatTransactionNatureList", u"2022", 18, u"99 - Drugo"},
    {u"DeliveryTermsList", u"", 16, u"XXX - Uvjeti isporuke drugačiji od gore navedenog"},
    {u"TransportModeList", u"", 6, u"7 - Fiksne prometne instalacije"},
    {u"IntrastatCountryList", u"", 13, u"HR - Hrvatska"},
    {u"IntrastatCountryList", u"", 28, u"XI - Ujedinjena Kraljevina (Sjeverna Irska)"},
    {u"PayrollPaymentGroupList", u"", 1, u""},
    {u"PayrollPaymentGroupList", u"", 9, u"OST - Ostalo"},
    {u"ContributionKindList", u"", 8, u"8 - "},
    {u"PayLineKindList", u"", 1, u"1  - Redovan rad"},
    {u"PayLineKindList", u"", 48, u"65 - Neiskorišteni godišnji odmor"},
    {u"WorkHourKindList", u"", 22, u"37 - Vojna vježbar"},
    {u"WorkHourKindList", u"", 38, u"57 - Regres"},
    {u"ReceiptKindList", u"", 13, u"210 - Terenski dodatak, dnevnice za službena putovanja u tuzemstvu i inozemstvu – zaštićeni dio;DA"},
    {u"ReceiptKindList", u"", 55, u"699 - Ostala osobna primanja koja nisu izuzeta od ovrhe;NE"},
    {u"PaymentTransactionKindList", u"", 1, u"01 - plaćanje"},
    {u"PaymentTransactionKindList", u"", 29, u"73 - Interni nalog FINE"},
    {u"PaymentTransactionKindList", u"", 30, u"74 - Interni nalog FINE"},
    {u"PaymentPurposeCodeList", u"", 1, u"CDCD - Gotovinska isplata"},
    {u"PaymentPurposeCodeList", u"", 8, u"CSDB - Gotovinska isplata"},
    {u"PaymentPurposeCodeList", u"", 23, u"POPE - Knjiženje  prodajnog mjesta "},
    {u"PaymentPurposeCodeList", u"", 59, u"OFEE - Početna naknada (Opening Fee"},
    {u"PaymentPurposeCodeList", u"", 125, u"WTER - Račun za vodu"},
    {u"IntrastatTransactionNatureList", u"2021", 12, u"42 - Postupci s ciljem oplemenjivanja (prerade) pod ugovorom (bez prijenosa vlasništva procesoru), gdje se ne očekuje da će se roba vratiti početnoj zemlji članici "},
    {u"ReceiptKindList", u"", 20, u"280 - Dječji dar – zaštićeni dio;DA"},
    {u"ReceiptKindList", u"", 23, u"310 - Pomoć u slučaju rođenja djeteta – zaštićeni dio;DA"},
    {u"ReceiptKindList", u"", 26, u"340 - Naknada za bolovanje – zaštićeni dio;DA"},
    {u"ReceiptKindList", u"", 47, u"610 - Mirovina – nezaštićeni dio;NE"},
    {u"ReceiptKindList", u"", 48, u"620 - Mirovina – zaštićeni dio;DA"},
    {u"ReceiptKindList", u"", 51, u"640 - Potpore zbog invalidnosti – zaštićeni dio;DA"},
    {u"PaymentPurposeCodeList", u"", 38, u"LBRI - Osiguranje od ozljede na radu "},
    {u"PaymentPurposeCodeList", u"", 48, u"CDBL - Plaćanje troškova  učinjenih kreditnom karticom"},
    {u"PaymentPurposeCodeList", u"", 52, u"GOVT - Plaćanje državi/države "},
    {u"PaymentPurposeCodeList", u"", 53, u"ICCP - Neopozivo plaćanje  kreditnom karticom"},
    {u"PaymentPurposeCodeList", u"", 54, u"IDCP - Neopozivo plaćanje  debitnom karticom "},
    {u"PaymentPurposeCodeList", u"", 57, u"MSVC - Višenamjenske  usluge"},
    {u"PaymentPurposeCodeList", u"", 96, u"CSLP - Isplata socijalnih zajmova društava  banci"},
};
// clang-format on

TEST(CodeListData, rows_read_back_character_for_character)
{
    // The list is built anew for each quoted row, so the quotes may stand in any order and name
    // different years.
    for (const QuotedRow &q : kQuotedRows) {
        const QString expected = QString::fromUtf16(q.text);
        SCOPED_TRACE(QString::fromUtf16(q.list).toStdString() + " row " + std::to_string(q.row));
        const CodeListArray list = buildCodeList(q.list, inYear(QString::fromUtf16(q.year)));
        // Byte for byte: double blanks, trailing blanks and the en dash included.
        EXPECT_EQ(list.text(q.row).toUtf8(), expected.toUtf8());
    }
}

TEST(CodeListData, receipt_kinds_carry_their_flags_and_the_longest_row_whole)
{
    const CodeListArray list = buildCodeList(u"ReceiptKindList", {});
    // The loop below counts on the rows 1 to 55, so another number of rows ends the test here.
    ASSERT_EQ(list.rowCount(), 55);
    int yes = 0;
    QString row432;
    for (int row = 1; row <= 55; ++row) {
        yes += list.text(row).endsWith(u";DA") ? 1 : 0;
        // The row is found by its code and its separator, so it may move within the list. If it is
        // missing, row432 stays empty and the length below fails with 0.
        if (list.text(row).startsWith(u"432 - "))
            row432 = list.text(row);
    }
    // 41 rows end in DA, which leaves 14 of the 55 for NE, as the row-form check accepts no other
    // ending.
    EXPECT_EQ(yes, 41);
    // The length counts UTF-16 units and includes code, separator and flag. A row that is cut off
    // or broken in the data file gives a smaller number.
    EXPECT_EQ(row432.size(), 259);
}

TEST(CodeListData, partner_status_colours_stand_in_column_two)
{
    const CodeListArray list = sy_array::PartnerStatusList();
    const std::pair<QChar, int> colours[] = {{u'P', 16777215}, {u'O', 8454143},  {u'T', 255},
                                             {u'I', 16777215}, {u'Z', 16711680}, {u'K', 4227327},
                                             {u'S', 8421504}};
    for (const auto &[code, colour] : colours) {
        int found = 0;
        // Row 1 is the blank entry and has no letter, so the search starts at row 2.
        for (int row = 2; row <= 8; ++row)
            if (list.text(row).startsWith(code)) {
                // The type is checked besides the value, since a QVariant holding the text "255"
                // would also give 255 from toInt().
                EXPECT_EQ(list.get(row, 2).metaType().id(), QMetaType::Int) << code.toLatin1();
                EXPECT_EQ(list.get(row, 2).toInt(), colour) << code.toLatin1();
                ++found;
            }
        // Each letter must stand in exactly one row. Without the count a missing letter would
        // pass, because then no expectation above is reached.
        EXPECT_EQ(found, 1) << code.toLatin1();
    }
    // The blank row holds an empty string in the colour column and not a number, so a reader of
    // that column has to expect both types.
    EXPECT_EQ(list.get(1, 2).metaType().id(), QMetaType::QString);
    EXPECT_EQ(list.get(1, 2).toString(), u""_s);
    EXPECT_EQ(list.get(1, 1).toString(), u""_s);
}

// The lists marked by year read the open company's working year when they are built.
TEST(CodeListBuilders, year_rules_follow_the_working_year_as_a_number)
{
    test::TestServices services;
    // The next line dereferences the company, so the test stops here if the services have none.
    ASSERT_TRUE(services.services().CurrentCompany);
    // A reference and not a copy: each assignment below changes the company that the builders
    // read.
    QString &year = services.services().CurrentCompany->CompanyGod;
    // Copies the texts out of the array so that two builds can be compared as a whole.
    auto texts = [](const CodeListArray &list) {
        QStringList out;
        for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row)
            out.append(list.text(row));
        return out;
    };

    year = u"2009"_s;
    const QStringList input2009 = texts(sy_array::InputVatKindList());
    // Read while the year is still 2009; the number is compared after the year has moved on.
    const int output2009 = sy_array::OutputVatKindList().rowCount();
    year = u"2010"_s;
    const QStringList input2010 = texts(sy_array::InputVatKindList());
    // The loop below indexes both lists up to 3, so their sizes are settled first.
    ASSERT_EQ(input2009.size(), 4);
    ASSERT_EQ(input2010.size(), 4);
    // Only the rows 2 and 4 may differ between the two years. The condition is true for i = 1 and
    // i = 3, so a change in row 1 or 3 fails just as a missing change in row 2 or 4 does.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(input2009.at(i) != input2010.at(i), i == 1 || i == 3) << "row " << i + 1;
    EXPECT_EQ(output2009, 3);
    // The year is 2010 at this point, and the third row of the list has gone.
    EXPECT_EQ(sy_array::OutputVatKindList().rowCount(), 2);

    // An empty or non-numeric year counts as 0, before every year rule.
    for (const QString &before : {u""_s, u"godina"_s}) {
        year = before;
        // The comparison with the texts of 2009 shows that not only the number of rows but the
        // rows themselves are those before the rule.
        EXPECT_EQ(texts(sy_array::InputVatKindList()), input2009);
        EXPECT_EQ(sy_array::OutputVatKindList().rowCount(), 3);
        EXPECT_EQ(sy_array::IntrastatTransactionNatureList().rowCount(), 21);
    }

    // 2021 is the last year with the 21 old rows and 2022 the first with the 18 new ones, so the
    // two years enclose the limit of the rule.
    year = u"2021"_s;
    const CodeListArray nature2021 = sy_array::IntrastatTransactionNatureList();
    EXPECT_EQ(nature2021.rowCount(), 21);
    EXPECT_EQ(nature2021.text(1), u"11 - Izravna kupnja/prodaja"_s);
    year = u"2022"_s;
    const CodeListArray nature2022 = sy_array::IntrastatTransactionNatureList();
    EXPECT_EQ(nature2022.rowCount(), 18);
    EXPECT_EQ(nature2022.text(18), u"99 - Drugo"_s);
    // The array built in 2021 keeps its rows.
    EXPECT_EQ(nature2021.rowCount(), 21);
}

TEST(CodeListBuilders, amount_kinds_take_the_currency_label_of_the_moment_they_are_built)
{
    test::TestServices services;
    // The label goes into the row text when the array is built, so its value at the time of the
    // call decides.
    services.services().settings.DcfgVal = u"KN"_s;
    const CodeListArray before = sy_array::AmountKindList();
    services.services().settings.DcfgVal = u"EUR"_s;
    const CodeListArray after = sy_array::AmountKindList();
    // Read after the label has changed to EUR, and still KN: the array holds finished text and
    // does not look at the settings again.
    EXPECT_EQ(before.text(1), u"I - Iznos u KN"_s);
    EXPECT_EQ(after.text(1), u"I - Iznos u EUR"_s);
    EXPECT_EQ(before.text(1), u"I - Iznos u KN"_s);
    // This row names no currency and must come out untouched by the label.
    EXPECT_EQ(after.text(2), u"B - Iznos u bodovima"_s);
}

TEST(CodeListBuilders, every_call_returns_an_array_of_its_own)
{
    CodeListArray first = sy_array::DiscountGroupList();
    const CodeListArray second = sy_array::DiscountGroupList();
    // Changes row 5 of the first array only. If both arrays shared their cells, the second would
    // read "changed" below.
    ASSERT_TRUE(first.set(5, 1, u"changed"_s));
    // Changing the shape must not reach the second array either, which keeps its 20 rows.
    first.redim(0, 0, 1, 1);
    EXPECT_EQ(second.rowCount(), 20);
    EXPECT_EQ(second.text(5), u"05 - Grupa 5"_s);
    // A third build shows that the definition behind the arrays was not changed along with the
    // first one.
    EXPECT_EQ(sy_array::DiscountGroupList().text(5), u"05 - Grupa 5"_s);
}

TEST(CodeListBuilders, builders_work_without_services_and_an_unknown_list_gives_no_rows)
{
    // Makes sure that no services are left from another test; with a company or settings at hand,
    // the rows below could be different ones.
    ASSERT_FALSE(core::AppServices::exists());
    // Without services there is no working year, which counts as 0 and gives the three rows before
    // the rule.
    EXPECT_EQ(sy_array::OutputVatKindList().rowCount(), 3);
    // The currency label is empty, but the blank in front of it stays in the text.
    EXPECT_EQ(sy_array::AmountKindList().text(1), u"I - Iznos u "_s);
    const CodeListArray none = buildCodeList(u"NoSuchList");
    EXPECT_EQ(none.rowCount(), 0);
    // Row 0 lies outside the empty bounds, so asking for it gives an empty text and no failure.
    EXPECT_EQ(none.text(0), QString());
    // With the upper bound below the lower one, a loop from lower to upper does not run at all, so
    // callers need no special case for an unknown list.
    EXPECT_LT(none.upperBound(1), none.lowerBound(1));
}

TEST(CodeListArray, cells_live_only_within_the_bounds)
{
    CodeListArray array;
    EXPECT_EQ(array.lowerBound(1), 0);
    // A new array has the bounds 0 and -1, which means no rows.
    EXPECT_EQ(array.upperBound(1), -1);
    // The arguments are first and last row, then first and last column, all inclusive: rows 1 to 3
    // and columns 1 to 2.
    array.redim(1, 3, 1, 2);
    EXPECT_EQ(array.lowerBound(1), 1);
    EXPECT_EQ(array.upperBound(1), 3);
    EXPECT_EQ(array.lowerBound(2), 1);
    EXPECT_EQ(array.upperBound(2), 2);
    EXPECT_TRUE(array.set(3, 2, 255));
    EXPECT_TRUE(array.set(1, 1, u"P - Predopomena"_s));
    // One step outside on each tested side: row 0 below, row 4 above, and column 3 behind the
    // last. The refusal is told by the result alone, so a caller that ignores it loses the value
    // silently.
    EXPECT_FALSE(array.set(0, 1, u"x"_s));
    EXPECT_FALSE(array.set(4, 1, u"x"_s));
    EXPECT_FALSE(array.set(1, 3, u"x"_s));
    EXPECT_EQ(array.get(3, 2).toInt(), 255);
    EXPECT_EQ(array.get(1, 1).toString(), u"P - Predopomena"_s);
    // A cell that was never set and, in the next line, a cell outside the bounds both give null,
    // so a reader cannot tell the two apart.
    EXPECT_TRUE(array.get(2, 1).isNull());
    EXPECT_TRUE(array.get(4, 1).isNull());
    // A new shape empties every cell.
    array.redim(0, 1, 1, 1);
    // Row 1, column 1 lies within both shapes and held a text before, so null here proves that the
    // old content is gone.
    EXPECT_TRUE(array.get(1, 1).isNull());
    // Both bounds count: rows 0 to 1 are two rows.
    EXPECT_EQ(array.rowCount(), 2);
}

// One row and the three parts into which it must be cut.
struct CutCase
{
    const char16_t *list;
    const char16_t *year;
    int row;
    // Expected without the padding that fills a short code up to the width of the list.
    const char16_t *code;
    // Blanks at the end belong to the name and are not trimmed, unlike those of the code. For a
    // plain row, name and code are the same text.
    const char16_t *name;
    // DA or NE for lists of the flag form, and empty for the other rows here.
    const char16_t *flag;
};

// clang-format off
const CutCase kCuts[] = {
    {u"IntrastatTransactionNatureList", u"2021", 16, u"66", u"primitak robe iz druge zemlje članice radi daljnjeg izvoza u treće zemlje", u""},
    {u"IntrastatTransactionNatureList", u"2021", 4, u"14", u"Financijski leasing (unajmljivanje na otplatu) ", u""},
    {u"StockDocumentKindList", u"", 19, u"133", u"Kalo,Rastep,Lom", u""},
    {u"ContributionKindList", u"", 8, u"8", u"", u""},
    {u"ContributionKindList", u"", 1, u"1", u"Doprinos za MIO - I. stup", u""},
    {u"PayLineKindList", u"", 1, u"1", u"Redovan rad", u""},
    {u"ReceiptKindList", u"", 2, u"110", u"Isplata dijela osobnog primanja - zaštićeni dio", u"NE"},
    {u"ReceiptKindList", u"", 4, u"130", u"Ugovor o djelu - zaštićeni dio", u"DA"},
    {u"OwnershipFormList", u"", 4, u"4", u"Mješovito", u""},
    {u"PaperSizeList", u"", 42, u"256", u"Custom-size", u""},
    {u"PaymentMethodList", u"", 1, u"VIRMAN", u"VIRMAN", u""},
    {u"PartnerStatusList", u"", 1, u"", u"", u""},
    {u"PaymentPurposeCodeList", u"", 23, u"POPE", u"Knjiženje  prodajnog mjesta ", u""},
};
// clang-format on

TEST(CodeListCut, codes_and_names_come_from_the_fixed_positions)
{
    for (const CutCase &c : kCuts) {
        SCOPED_TRACE(QString::fromUtf16(c.list).toStdString() + " row " + std::to_string(c.row));
        const CodeListArray list = buildCodeList(c.list, inYear(QString::fromUtf16(c.year)));
        // The cut goes by width and not by searching for the separator. "110 - Isplata dijela
        // osobnog primanja - zaštićeni dio;NE" has width 3: the code is 110, the separator takes
        // the next three characters, and the second " - " stays in the name. The flag behind the
        // semicolon is taken off the end. "8 - " leaves an empty name.
        const CutRow cut = cutRow(list.text(c.row), list.shape());
        EXPECT_EQ(cut.code, QString::fromUtf16(c.code));
        EXPECT_EQ(cut.name, QString::fromUtf16(c.name));
        EXPECT_EQ(cut.flag, QString::fromUtf16(c.flag));
    }
}

TEST(CodeListLookUp, the_row_numbered_by_the_stored_code_empty_counting_as_zero)
{
    // The rows of this list start at 0 and so agree with its codes. The lookup takes the stored
    // value as a row number and does not search for the code in the texts.
    const CodeListArray users = sy_array::UserTypeList();
    EXPECT_EQ(lookUpText(users, 3), u"3 - Serviser"_s);
    EXPECT_EQ(lookUpText(users, u"3"_s), u"3 - Serviser"_s);
    EXPECT_EQ(lookUpText(users, u""_s), u"0 - Administrator"_s);
    // A null value counts as 0 just like an empty text, so a record without a stored value shows
    // the first row.
    EXPECT_EQ(lookUpText(users, QVariant()), u"0 - Administrator"_s);
    // The rows end at 4, so a stored 7 gives an empty text and not the nearest row.
    EXPECT_EQ(lookUpText(users, 7), QString());
}

TEST(CodeListParser, variants_replace_the_rows_from_their_year_on)
{
    // One list with three variants: the rows before any year, those from 2010 and those from 2020.
    // The last line ends in a carriage return and a line feed, and the return must not end up in
    // the text or cause a problem.
    const CodeListCatalogue read = parseCodeLists(u"list L first=1 width=1 form=dash\n"
                                                  "\"1 - old\"\n"
                                                  "from 2010\n"
                                                  "\"1 - new\"\n"
                                                  "\"2 - added\"\n"
                                                  "from 2020\n"
                                                  "\"1 - newest\"\r\n"_s);
    ASSERT_TRUE(read.problems.isEmpty()) << read.problems.join(u'\n').toStdString();
    ASSERT_EQ(read.lists.size(), 1);
    const CodeListDefinition &def = read.lists.front();
    // Year 0 stands for an unknown year and gets the rows above the first year line.
    EXPECT_EQ(def.variantFor(0).rows.front().text, u"1 - old"_s);
    // The last year before the limit; 2010 itself, in the next line, already has the new rows.
    EXPECT_EQ(def.variantFor(2009).rows.front().text, u"1 - old"_s);
    // A variant holds its complete set of rows. The one from 2010 has exactly its own two, with
    // none of the earlier rows added.
    EXPECT_EQ(def.variantFor(2010).rows.size(), 2);
    // A variant stays valid until the next one begins, so 2019 still reads the rows from 2010.
    EXPECT_EQ(def.variantFor(2019).rows.back().text, u"2 - added"_s);
    EXPECT_EQ(def.variantFor(2024).rows.front().text, u"1 - newest"_s);
}

// Each case has one fault: a row before any header, a header without a form, a first row that is
// no number, an unknown form, a missing closing quote, a colour in a list not marked for colours,
// a colour part of 300, an unknown word behind the row, years that go backwards, and a row without
// quotes.
TEST(CodeListParser, names_each_line_it_cannot_take)
{
    const struct
    {
        const char16_t *text;
        int line;
    } cases[] = {
        {u"\"row before any list\"", 1},
        {u"list L first=1 width=1", 1},
        {u"list L first=x width=1 form=dash", 1},
        {u"list L first=1 width=1 form=wavy", 1},
        {u"list L first=1 width=1 form=dash\n\"1 - a", 2},
        {u"list L first=1 width=1 form=dash\n\"1 - a\"\tcolour=1,2,3", 2},
        {u"list L first=1 width=1 form=dash colours\n\"1 - a\"\tcolour=1,2,300", 2},
        {u"list L first=1 width=1 form=dash\n\"1 - a\"\tcurrencies", 2},
        {u"list L first=1 width=1 form=dash\nfrom 2010\nfrom 2005", 3},
        {u"list L first=1 width=1 form=dash\n1 - a", 2},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const CodeListCatalogue read = parseCodeLists(text);
        // Exactly one problem: a fault must not draw further messages after it. The size is
        // settled first because front() needs an element.
        ASSERT_EQ(read.problems.size(), 1);
        EXPECT_TRUE(read.problems.front().startsWith(u"line %1:"_s.arg(c.line)))
            << read.problems.front().toStdString();
    }

    // The rows under a refused header go to no list, the one before it included.
    const CodeListCatalogue read = parseCodeLists(
        u"list L first=1 width=1 form=dash\n\"1 - a\"\nlist M first=x width=1 form=dash\n"
        "\"2 - b\"\nfrom 2010"_s);
    ASSERT_EQ(read.problems.size(), 3);
    EXPECT_TRUE(read.problems.at(1).startsWith(u"line 4:"_s));
    EXPECT_TRUE(read.problems.at(2).startsWith(u"line 5:"_s));
    ASSERT_EQ(read.lists.size(), 1);
    // One variant and, in the next line, one row: had the lines under the refused header gone to
    // L, it would have a second variant from 2010 or the row "2 - b".
    EXPECT_EQ(read.lists.front().variants.size(), 1);
    EXPECT_EQ(read.lists.front().variants.front().rows.size(), 1);
}

} // namespace
