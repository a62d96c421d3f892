/*
 * Tests the rules and the database work behind page B without windows. The first tests pass plain
 * values to the functions that sum page A, count persons and rows, check an entry and choose a
 * clone's year. The others run on the fixture's database, where a test adds forms and rows, fills
 * a working list, calls the engine and reads the tables back with SQL. A save needs the register
 * standing on the form it is for, so openHeader() comes before savePageB(). Two tests make the
 * database refuse one row midway, to show that a failed operation leaves the tables unchanged.
 */
#include "joppdfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pageb.h>

#include <core/engine/recordset.h>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;
using core::Money;

namespace {

// Builds a row from short field names and whole currency units. Amounts that are not named are
// absent from the map, not zero, so the sums have to cope with missing fields. The OIB stays empty
// because the sums do not depend on it.
PageBRow row(const QString &recipient, std::initializer_list<std::pair<const char *, int>> amounts,
             const QString &receipt = u"0001"_s)
{
    PageBRow r{recipient, receipt, QString(), {}};
    for (const auto &[field, units] : amounts)
        r.amounts.insert(u"JOPPDPOBR_"_s + QString::fromLatin1(field), Money::fromUnits(units));
    return r;
}

// The non-zero sums, "FIELD=units".
QStringList nonZero(const std::vector<PageBRow> &rows, int year)
{
    // The result is either the sums or an error. After an error the function returns an empty
    // list, as there is no value to read.
    const auto sums = computePageA(rows, year);
    EXPECT_TRUE(sums.ok());
    QStringList result;
    if (!sums.ok())
        return result;
    // Each calculation returns all 38 boxes, also those that come to zero. This is what lets a
    // save overwrite old values with zero.
    EXPECT_EQ(sums.value().size(), 38u);
    for (const PageASum &s : sums.value())
        if (s.value != Money())
            result << s.field.mid(10) + u'=' + s.value.toPlain(0);
    return result;
}

// Recipient code, receipt code and year decide which box an amount goes to. Tax 100 and surtax 10
// of recipient 0001 give 110 in PORPRI_P1 and again in PORPRI_P11. For 0020 the amounts 12.1 to
// 12.4 reach no box, while 12.5, 12.6 and 12.8 do. With receipt 5721 the amounts 40 and 3 make 43
// in NKMIO2_P1 for recipient 0001, but just 3 for 1001.
TEST(JoppdPageB, page_a_sums_follow_the_recipient_and_receipt_codes)
{
    const struct
    {
        const char *what;
        std::vector<PageBRow> rows;
        // Matters for DOPP129: in 2023 the amounts 12 and 1 of two recipients add up to 13 in
        // DZ_P2, in 2024 they go to no box.
        int year;
        // The complete list of boxes that are not zero. An amount that lands in an unexpected box
        // fails the case as well.
        QStringList expected;
    } cases[] = {
        {"an employee",
         {row(u"0001"_s, {{"POREZ", 100},
                          {"PRIREZ", 10},
                          {"DOPP121", 200},
                          {"DOPP122", 50},
                          {"DOPP123", 165},
                          {"IZNNPR", 30}})},
         2024,
         {u"PORPRI_P1=110"_s, u"PORPRI_P11=110"_s, u"MIO1_P1=200"_s, u"MIO2_P1=50"_s,
          u"ZO_P1=165"_s, u"NP_P1=30"_s}},
        {"0020 is outside set A",
         {row(u"0020"_s, {{"POREZ", 1},
                          {"DOPP121", 2},
                          {"DOPP122", 3},
                          {"DOPP123", 4},
                          {"DOPP124", 5},
                          {"DOPP125", 6},
                          {"DOPP126", 7},
                          {"DOPP128", 8},
                          {"IZNNPR", 9}})},
         2024,
         {u"PORPRI_P1=1"_s, u"PORPRI_P11=1"_s, u"MIO1_P6=7"_s, u"ZO_P6=8"_s, u"DZ_P1=6"_s,
          u"NP_P1=9"_s}},
        {"0030 likewise",
         {row(u"0030"_s, {{"PRIREZ", 1}, {"DOPP128", 8}, {"DOPP125", 6}, {"DOPP121", 2}})},
         2024,
         {u"PORPRI_P1=1"_s, u"PORPRI_P11=1"_s, u"ZO_P6=8"_s, u"DZ_P1=6"_s}},
        {"receipt 5721 goes to the non-refundable II pillar",
         {row(u"0001"_s, {{"DOPP122", 40}, {"DOPP127", 3}}, u"5721"_s)},
         2024,
         {u"NKMIO2_P1=43"_s}},
        {"5721 of a recipient outside the II pillar codes keeps only 12.7",
         {row(u"1001"_s, {{"DOPP122", 40}, {"DOPP127", 3}}, u"5721"_s)},
         2024,
         {u"NKMIO2_P1=3"_s}},
        {"12.7 of other receipts",
         {row(u"0001"_s, {{"DOPP127", 3}}, u"0002"_s)},
         2024,
         {u"MIO2_P5=3"_s}},
        {"VI.4.2 from 2024 on", {row(u"0001"_s, {{"DOPP129", 12}})}, 2024, {}},
        {"VI.4.2 before 2024",
         {row(u"0001"_s, {{"DOPP129", 12}}), row(u"4001"_s, {{"DOPP129", 1}})},
         2023,
         {u"DZ_P2=13"_s}},
        {"an empty recipient code",
         {row(QString(),
              {{"POREZ", 1}, {"DOPP121", 2}, {"DOPP125", 6}, {"DOPP126", 7}, {"IZNNPR", 9}})},
         2024,
         {u"MIO1_P6=7"_s, u"DZ_P1=6"_s, u"NP_P1=9"_s}},
        {"0031-0039 and 0041-0049 have their own boxes",
         {row(u"0035"_s,
              {{"DOPP121", 1}, {"DOPP122", 2}, {"DOPP123", 3}, {"DOPP124", 4}, {"DOPP125", 5}}),
          row(u"0041"_s, {{"DOPP121", 10},
                          {"DOPP122", 20},
                          {"DOPP123", 30},
                          {"DOPP124", 40},
                          {"DOPP125", 50}})},
         2024,
         {u"MIO1_P3=1"_s, u"MIO1_P7=10"_s, u"MIO2_P3=2"_s, u"MIO2_P6=20"_s, u"ZO_P3=3"_s,
          u"ZO_P4=4"_s, u"ZO_P11=30"_s, u"ZO_P12=40"_s, u"DZ_P3=5"_s, u"DZ_P4=50"_s}},
        {"tax of several kinds, negative amounts with their sign",
         {row(u"0101"_s, {{"POREZ", 5}}), row(u"2005"_s, {{"POREZ", 7}}),
          row(u"5501"_s, {{"PRIREZ", -2}, {"DOPP121", 4}, {"DOPP124", 1}})},
         2024,
         {u"PORPRI_P1=5"_s, u"PORPRI_P12=5"_s, u"PORPRI_P3=7"_s, u"PORPRI_P5=-2"_s, u"MIO1_P5=4"_s,
          u"ZO_P10=1"_s, u"DZ_P1=0"_s}},
    };
    for (const auto &c : cases) {
        QStringList expected = c.expected;
        // nonZero() leaves zero sums out, so a box expected to be zero is taken out of the list
        // too. It is still checked: any other value would appear as an extra entry.
        expected.removeAll(u"DZ_P1=0"_s);
        QStringList actual = nonZero(c.rows, c.year);
        // Both lists are sorted because the order of the boxes is not what the cases are about.
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected) << c.what;
    }
    // These boxes are filled in by hand. If they were among the computed fields, a save would
    // overwrite them.
    EXPECT_FALSE(computedPageAFields().contains(u"JOPPDZOBR_PORPRI_P6"_s));
    EXPECT_FALSE(computedPageAFields().contains(u"JOPPDZOBR_IX_P1"_s));
    EXPECT_FALSE(computedPageAFields().contains(u"JOPPDZOBR_X_P2"_s));
}

TEST(JoppdPageB, a_sum_beyond_the_currency_range_fails)
{
    PageBRow big{u"0001"_s, u"0001"_s, QString(), {}};
    // One such row still fits, but two add up to 2 × MaxRaw − 2, which is over the limit. The
    // calculation has to report an error and not return a wrapped sum.
    big.amounts.insert(u"JOPPDPOBR_POREZ"_s, Money::fromRaw(Money::MaxRaw - 1));
    EXPECT_FALSE(computePageA({big, big}, 2024).ok());
}

TEST(JoppdPageB, persons_are_distinct_oibs_with_the_empty_ones_as_one)
{
    const auto with = [](const QString &oib) { return PageBRow{u"0001"_s, u"0001"_s, oib, {}}; };
    const PageBCounts counts =
        countPageB({with(u"A"_s), with(u"A"_s), with(u"B"_s), with(QString()), with(QString())});
    // A, B and the empty OIB make three persons. The two rows without an OIB count as one person
    // but as two rows.
    EXPECT_EQ(counts.persons, 3);
    EXPECT_EQ(counts.rows, 5);
    EXPECT_EQ(countPageB({}).persons, 0);
}

TEST(JoppdPageB, editor_checks_in_their_order)
{
    // An entry that passes all three checks. Each case below changes one thing in a copy of it, so
    // the message can come just from that change.
    PageBEntry good;
    good.oib = u"69435151530"_s;
    good.name = u"Ana Anić"_s;
    good.municipality = u"01333"_s;
    good.box71 = good.box72 = u"0"_s;
    good.receiptCode = u"0001"_s;
    // The upper limit itself, the hours of a month with 31 days: 31 × 24 = 744. The cases try 745
    // and −1.
    good.hours = 744;
    // Both dates are equal, which is still allowed. The cases go one day below.
    good.from = good.to = QDate(2024, 3, 1);
    good.receipt = Money::fromUnits(1000);
    good.pension = Money::fromUnits(200);
    // 1000 − 200, the rule of 13.3.
    good.income = Money::fromUnits(800);
    good.tax = Money::fromUnits(50);
    good.surtax = Money::fromUnits(5);
    good.nonTaxable = Money::fromUnits(20);
    // 1000 − 200 − 50 − 5 + 20, the rule of 16.2.
    good.payout = Money::fromUnits(765);
    EXPECT_EQ(validateRecipient(good), std::nullopt);
    EXPECT_EQ(validateHoursAndAmounts(good, 2024), std::nullopt);
    EXPECT_EQ(validatePayout(good), std::nullopt);

    // Joins the field and the text, so that a case also checks which input the message belongs to.
    // A check that passes gives an empty string.
    const auto message = [](const core::Validation &v) {
        return v ? v->field + u' ' + v->message : QString();
    };
    const struct
    {
        std::function<void(PageBEntry &)> change;
        int year;
        // Empty when the changed entry has to pass.
        QString expected;
    } cases[] = {
        {[](PageBEntry &e) { e.oib = u"1234567890"_s; }, 2024,
         u"JOPPDPOBR_OIBDJE OIB djelatnika mora biti duljine 11 znakova!"_s},
        {[](PageBEntry &e) { e.oib = u"12345678901"_s; }, 2024,
         u"JOPPDPOBR_OIBDJE OIB djelatnika nije točno upisan!"_s},
        // Eleven characters whose last is the control digit of the others, but not digits.
        {[](PageBEntry &e) { e.oib = u"1234567890A"_s; }, 2024,
         u"JOPPDPOBR_OIBDJE OIB djelatnika nije točno upisan!"_s},
        {[](PageBEntry &e) { e.name.clear(); }, 2024,
         u"JOPPDPOBR_NAZDJE Ime i prezime djelatnika nije upisano!"_s},
        {[](PageBEntry &e) { e.municipality = u"00000"_s; }, 2024,
         u"JOPPDPOBR_OPCPRE Opčina prebivališta mora biti unešana (000001 - 99999)!"_s},
        {[](PageBEntry &e) { e.hours = 745; }, 2024,
         u"JOPPDPOBR_SATIRADA Sati rada mogu biti u rasponu od 0-744!"_s},
        {[](PageBEntry &e) { e.hours = -1; }, 2024,
         u"JOPPDPOBR_SATIRADA Sati rada mogu biti u rasponu od 0-744!"_s},
        {[](PageBEntry &e) { e.from = QDate(); }, 2024,
         u"JOPPDPOBR_RAZRADOD Obvezan je ispravan unos razdoblja obračuna od."_s},
        {[](PageBEntry &e) { e.to = QDate(); }, 2024,
         u"JOPPDPOBR_RAZRADDO Obvezan je ispravan unos razdoblja obračuna do."_s},
        {[](PageBEntry &e) { e.to = e.from.addDays(-1); }, 2024,
         u"JOPPDPOBR_RAZRADDO Datum obračuna do mora biti veći ili jednak datumu obračuna od."_s},
        {[](PageBEntry &e) { e.dopp126 = Money::fromUnits(5); }, 2024,
         u"JOPPDPOBR_DOPP126 Podatak se upisuje samo ako je upisana oznaka 1,2,3 ili 4 pod 7.1."_s},
        {[](PageBEntry &e) {
             // Code 4 in box 7.1 allows an amount in 12.7. The case before has code 0 there and is
             // refused for 12.6.
             e.dopp127 = Money::fromUnits(5);
             e.box71 = u"4"_s;
         },
         2024, QString()},
        {[](PageBEntry &e) { e.dopp129 = Money::fromUnits(5); }, 2024,
         u"JOPPDPOBR_DOPP129 Podatak se upisuje samo ako je upisana oznaka 1, 2, ili 3 pod 7.2."_s},
        {[](PageBEntry &e) { e.dopp129 = Money::fromUnits(5); }, 2023,
         u"JOPPDPOBR_DOPP129 Podatak se upisuje samo ako je upisana oznaka 1 ili 2 pod 7.2."_s},
        {[](PageBEntry &e) {
             // Code 3 allows 12.9 with the rules of 2024. The messages of the two cases before
             // show that for 2023 just 1 and 2 count.
             e.dopp129 = Money::fromUnits(5);
             e.box72 = u"3"_s;
         },
         2024, QString()},
        {[](PageBEntry &e) { e.income = Money::fromUnits(801); }, 2024,
         u"JOPPDPOBR_DOHODAK 13.3. = 11 - 13.1. - 13.2."_s},
        // Half a cent rounds to even on both sides.
        {[](PageBEntry &e) { e.income = Money::fromRaw(8000050); }, 2024, QString()},
        {[](PageBEntry &e) {
             // The same 801 that is refused with receipt code 0001. With 4002 the formula does not
             // apply.
             e.income = Money::fromUnits(801);
             e.receiptCode = u"4002"_s;
         },
         2024, QString()},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case, so that no change is carried over to the next one.
        PageBEntry e = good;
        c.change(e);
        // The second check runs just when the first has found nothing, so an entry gives one
        // message, the first in order.
        core::Validation v = validateRecipient(e);
        if (!v)
            v = validateHoursAndAmounts(e, c.year);
        EXPECT_EQ(message(v), c.expected) << c.expected.toStdString();
    }
    PageBEntry payout = good;
    // One unit below the 765 of the formula. The payout has a check of its own, outside the loop
    // above.
    payout.payout = Money::fromUnits(764);
    EXPECT_EQ(message(validatePayout(payout)),
              u"JOPPDPOBR_IZNISP 16.2. = 11 - 13.1. - 13.2. - 14.1. - 14.2. + 15.2."_s);
    payout.receiptCode = u"4002"_s;
    EXPECT_EQ(validatePayout(payout), std::nullopt);
}

TEST(JoppdPageB, a_clone_goes_to_the_year_its_identifier_begins_with)
{
    // The first two digits are the year: 24 gives 2024, 25 gives 2025. Identifiers of five and of
    // six characters are read alike, and the year passed in does not win over them.
    EXPECT_EQ(cloneTargetYear(u"24075"_s, 2024), 2024);
    EXPECT_EQ(cloneTargetYear(u"250101"_s, 2024), 2025);
    EXPECT_EQ(cloneTargetYear(u"230101"_s, 2024), 2023);
}

// Fixture for the tests with a database. SetUp makes the tables and an empty working list; forms,
// rows and the register are up to each test, since they differ in the kind of form and in what is
// stored.
class JoppdPageBTest : public test::JoppdTest
{
protected:
    void SetUp() override
    {
        test::JoppdTest::SetUp();
        // Without this the code below would go on after the base class had skipped the test or
        // failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE110", "TABLE301"});
        m_work = makeWorkList();
        ASSERT_NE(m_work, nullptr);
    }

    // Puts the register's list on the form.
    void openHeader(const QString &ident)
    {
        ASSERT_TRUE(m_forms.open(db(), formsStatement(Year), {}, core::LockType::Optimistic));
        m_forms.moveFirst();
        // The end is asked for first, because past the last record there is no field to read.
        while (!m_forms.isEOF() && m_forms.text(u"JOPPDZOBR_IDENT"_s) != ident)
            m_forms.moveNext();
        // Ends this helper but not the test that called it, as ASSERT returns from the function it
        // stands in.
        ASSERT_FALSE(m_forms.isEOF());
    }

    // Adds a row to the working list, not to the table. The tax is given in whole units and is
    // what the page A sums are checked with; the hours serve to make a single row fail.
    void addWork(double position, const QString &oib, const QString &recipient = u"0001"_s,
                 int tax = 0, int hours = 8)
    {
        ASSERT_TRUE(m_work->addNew());
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_POZ"_s, float(position)));
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_OIBDJE"_s, oib));
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_OZNSPO"_s, recipient));
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_OZNPOD"_s, u"0001"_s));
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_SATIRADA"_s, float(hours)));
        // Money is a class of its own, so it has to be wrapped in a variant explicitly.
        ASSERT_TRUE(
            m_work->setValue(u"JOPPDPOBR_POREZ"_s, QVariant::fromValue(Money::fromUnits(tax))));
        ASSERT_TRUE(m_work->update());
    }

    // Reads the rows of all forms, so that a change to a form that was not meant shows as well.
    // Rows with equal positions are ordered by AUTOID, which keeps the result the same from run to
    // run.
    QStringList stored(const QString &table = u"JOPPDPOBR2024"_s)
    {
        return rows(
            u"SELECT JOPPDPOBR_IDENT, JOPPDPOBR_POZ, JOPPDPOBR_OIBDJE, JOPPDPOBR_USR FROM "_s +
            table + u" ORDER BY JOPPDPOBR_IDENT, JOPPDPOBR_POZ, AUTOID"_s);
    }

    QString header(const QString &ident)
    {
        // Persons, rows, two tax sums and one pension sum, joined with a bar in this order. The
        // tests take them apart by index.
        const QStringList r =
            rows(u"SELECT JOPPDZOBR_BROSOBA, JOPPDZOBR_BRREDAKA, "
                 "JOPPDZOBR_PORPRI_P11, JOPPDZOBR_PORPRI_P1, "
                 "JOPPDZOBR_MIO1_P6 FROM JOPPDZOBR2024 WHERE JOPPDZOBR_IDENT = '"_s +
                 ident + u"'"_s);
        // Gives an empty string when there is no such form.
        return r.value(0);
    }

    void TearDown() override
    {
        // The recordsets are released before the base class takes down the database they work
        // with.
        m_work.reset();
        m_forms.close();
        test::JoppdTest::TearDown();
    }

    // Replaced by a new list where a test saves more than once.
    std::unique_ptr<core::Recordset> m_work;
    core::Recordset m_forms;
};

QString number(const QString &stored)
{
    // Positions are floating point, and their text may come with or without decimals. Going
    // through a number makes 5 and 5.0 the same.
    return QString::number(stored.toDouble());
}

TEST_P(JoppdPageBTest, a_save_overwrites_appends_and_deletes_rows_and_writes_page_a)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addForm(u"240331"_s, QDate(2024, 2, 1), u"1"_s);
    addRow(u"240321"_s, 1, u"old"_s);
    addRow(u"240321"_s, 2, u"old"_s);
    addRow(u"240331"_s, 1, u"other"_s);
    openHeader(u"240321"_s);
    // Loads two of the three stored rows: the row of 240331 belongs to another form.
    ASSERT_TRUE(loadWorkList(db(), Year, u"240321"_s, *m_work));
    EXPECT_EQ(m_work->recordCount(), 2);
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_OZNNPR"_s), u"17"_s);
    m_work->close();
    m_work = makeWorkList();
    // The list is out of order and has 7 twice. Sorted it is 5, 7, 7, 12, and the save numbers it
    // on from the lowest position: 5, 6, 7, 8. Of the two rows at 7 the one added first stays in
    // front, so A gets 6 and the row without an OIB gets 7.
    addWork(12, u"A"_s, u"0001"_s, 10);
    addWork(7, u"A"_s, u"0001"_s, 20);
    addWork(5, u"B"_s, u"0101"_s, 30);
    addWork(7, QString(), u"0001"_s, 40);
    ASSERT_TRUE(savePageB(db(), Year, m_forms, *m_work, u"ana"_s));
    QStringList positions;
    for (const QString &r : stored()) {
        const QStringList f = r.split(u'|');
        positions << f.at(0) + u':' + number(f.at(1)) + u':' + f.at(2) + u':' + f.at(3);
    }
    // Four rows over two stored ones: two are overwritten and two appended, all with the saving
    // user's name. The row of the other form keeps its empty user.
    EXPECT_EQ(positions, (QStringList{u"240321:5:B:ana"_s, u"240321:6:A:ana"_s, u"240321:7::ana"_s,
                                      u"240321:8:A:ana"_s, u"240331:1:other:"_s}));
    const QStringList h = header(u"240321"_s).split(u'|');
    ASSERT_EQ(h.size(), 5);
    // A, B and the empty OIB: three persons in four rows.
    EXPECT_EQ(h.at(0), u"3"_s);
    EXPECT_EQ(h.at(1), u"4"_s);
    // 10 + 20 + 40 from the rows of recipient 0001. The next sum also takes the 30 of recipient
    // 0101 and comes to 100.
    EXPECT_EQ(h.at(2).toDouble(), 70.0);
    EXPECT_EQ(h.at(3).toDouble(), 100.0);
    // The open register shows the new count too, without being opened again.
    EXPECT_EQ(m_forms.text(u"JOPPDZOBR_BROSOBA"_s), u"3"_s);
    // Saving a shorter list deletes the rest; an empty one every row, with zero sums.
    m_work = makeWorkList();
    ASSERT_TRUE(savePageB(db(), Year, m_forms, *m_work, u"ana"_s));
    const QStringList left = stored();
    ASSERT_EQ(left.size(), 1);
    // The row that is left belongs to the other form: a save deletes within its own form.
    EXPECT_TRUE(left.at(0).startsWith(u"240331|"_s));
    const QStringList empty = header(u"240321"_s).split(u'|');
    EXPECT_EQ(empty.at(0), u"0"_s);
    EXPECT_EQ(empty.at(1), u"0"_s);
    EXPECT_EQ(empty.at(2).toDouble(), 0.0);
    EXPECT_EQ(empty.at(3).toDouble(), 0.0);
}

TEST_P(JoppdPageBTest, a_save_overwrites_every_sum_and_deletes_the_rows_the_list_lost)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    for (int p = 1; p <= 3; ++p)
        addRow(u"240321"_s, p, u"old"_s + QString::number(p));
    const QStringList &sums = computedPageAFields();
    ASSERT_EQ(sums.size(), 38);
    // The box kept by hand is read as the 39th value, behind the 38 sums.
    const QString fields = sums.join(u", "_s) + u", JOPPDZOBR_PORPRI_P6"_s;
    // A list of one row that sums to nothing, then an empty list: each time every sum is
    // rewritten over values typed by hand, and only the hand-kept box stays.
    for (const int listRows : {1, 0}) {
        QStringList typed;
        for (const QString &field : sums)
            typed << field + u" = 9"_s;
        // The sums get 9, a value the save has to replace, and the hand-kept box gets 7, which has
        // to survive.
        run(u"UPDATE JOPPDZOBR2024 SET "_s + typed.join(u", "_s) + u", JOPPDZOBR_PORPRI_P6 = 7"_s);
        // The UPDATE went past the register's recordset, so it is opened again to hold the values
        // just written.
        m_forms.close();
        openHeader(u"240321"_s);
        m_work = makeWorkList();
        if (listRows == 1)
            addWork(4, u"N"_s);
        ASSERT_TRUE(savePageB(db(), Year, m_forms, *m_work, u"ana"_s)) << listRows;
        QStringList kept;
        for (const QString &r : stored()) {
            const QStringList f = r.split(u'|');
            kept << number(f.at(1)) + u':' + f.at(2) + u':' + f.at(3);
        }
        // The first round brings three stored rows down to one, the second brings that one down to
        // none.
        EXPECT_EQ(kept, listRows == 1 ? QStringList{u"4:N:ana"_s} : QStringList()) << listRows;
        const QStringList values =
            rows(u"SELECT "_s + fields + u" FROM JOPPDZOBR2024"_s).value(0).split(u'|');
        ASSERT_EQ(values.size(), 39);
        for (qsizetype i = 0; i < 38; ++i)
            EXPECT_EQ(values.at(i).toDouble(), 0.0) << sums.at(i).toStdString() << listRows;
        EXPECT_EQ(values.at(38).toDouble(), 7.0) << listRows;
    }
}

TEST_P(JoppdPageBTest, a_correction_keeps_its_positions)
{
    // The last argument makes this form a correction, while the other tests save forms of kind 1.
    addForm(u"240322"_s, QDate(2024, 2, 1), u"2"_s);
    openHeader(u"240322"_s);
    for (const double p : {5, 7, 7, 12})
        addWork(p, u"A"_s);
    ASSERT_TRUE(savePageB(db(), Year, m_forms, *m_work, u"ana"_s));
    QStringList positions;
    for (const QString &r : stored())
        positions << number(r.split(u'|').at(1));
    // Gaps and equal positions stay as they are. The same positions in a form of kind 1 become 5,
    // 6, 7 and 8.
    EXPECT_EQ(positions, (QStringList{u"5"_s, u"7"_s, u"7"_s, u"12"_s}));
}

TEST_P(JoppdPageBTest, a_failure_at_the_third_row_leaves_both_tables_as_they_were)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addRow(u"240321"_s, 1, u"old1"_s);
    addRow(u"240321"_s, 2, u"old2"_s);
    openHeader(u"240321"_s);
    const QStringList before = stored();
    const QString headerBefore = header(u"240321"_s);
    // Both ways refuse a row with 999 hours. The trigger watches insertions, and that fits: the
    // list has three rows and the table two, so the third is an insertion. RAISE(ABORT) undoes one
    // statement but leaves the transaction open, so the earlier rows return just when the save
    // rolls back.
    if (server())
        exec(db(), u"ALTER TABLE JOPPDPOBR2024 ADD CONSTRAINT NO_999 CHECK "
                   "(JOPPDPOBR_SATIRADA <> 999)"_s);
    else
        exec(db(), u"CREATE TRIGGER NO_999 BEFORE INSERT ON JOPPDPOBR2024 WHEN "
                   "NEW.JOPPDPOBR_SATIRADA = 999 BEGIN SELECT RAISE(ABORT, 'x'); END"_s);
    addWork(1, u"A"_s, u"0001"_s, 10);
    addWork(2, u"B"_s, u"0001"_s, 10);
    addWork(3, u"C"_s, u"0001"_s, 10, 999);
    EXPECT_FALSE(savePageB(db(), Year, m_forms, *m_work, u"ana"_s));
    // By the time of the failure the first two rows were already written over old1 and old2, so
    // equal contents show the rollback.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(header(u"240321"_s), headerBefore);
}

TEST_P(JoppdPageBTest, clones_go_to_the_end_of_the_same_list_or_another_form)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addForm(u"240331"_s, QDate(2024, 2, 1), u"1"_s);
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240321"_s, 4, u"12345678903"_s);
    ASSERT_TRUE(loadWorkList(db(), Year, u"240321"_s, *m_work));
    ASSERT_TRUE(m_work->moveFirst());

    // With true the clone keeps the person, the recipient code and the period, while the hours,
    // the amounts and codes such as OZNNPR are reset.
    ASSERT_TRUE(cloneRowInWorkList(*m_work, true));
    EXPECT_EQ(m_work->recordCount(), 3);
    // Behind the highest position, 4 + 1, and not in the gap after 1. The clone has become the
    // current row.
    EXPECT_EQ(m_work->value(u"JOPPDPOBR_POZ"_s).toDouble(), 5.0);
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_OIBDJE"_s), u"69435151530"_s);
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_OZNSPO"_s), u"0001"_s);
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_OZNNPR"_s), u"0"_s);
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_OZNNIO"_s), u"0"_s);
    EXPECT_EQ(m_work->value(u"JOPPDPOBR_SATIRADA"_s).toDouble(), 0.0);
    EXPECT_EQ(m_work->money(u"JOPPDPOBR_PRIMITAK"_s), Money());
    EXPECT_EQ(m_work->value(u"JOPPDPOBR_RAZRADOD"_s).toDate(), QDate(2024, 3, 1));

    // The clone is current now, so the list is moved back to the stored row that is to be copied
    // next.
    ASSERT_TRUE(m_work->moveFirst());
    // Writes straight into the table of the other form. Done twice, it takes positions 1 and 2, so
    // the next free one is 3.
    ASSERT_TRUE(cloneRowIntoForm(db(), Year, u"240331"_s, *m_work, false));
    ASSERT_TRUE(cloneRowIntoForm(db(), Year, u"240331"_s, *m_work, false));
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_POZ, JOPPDPOBR_PRIMITAK, JOPPDPOBR_OZNNPR, JOPPDPOBR_STA "
                   "FROM JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT = '240331' ORDER BY JOPPDPOBR_POZ"_s)
                  .size(),
              2);
    EXPECT_EQ(nextStoredPosition(db(), Year, u"240331"_s).value(), 3);

    // Makes sure that the table of the next year does not exist yet: the clone has to create it
    // and starts there at position 1.
    ASSERT_FALSE(db().DatabaseTable_Exist(u"JOPPDPOBR2025"_s));
    ASSERT_TRUE(
        cloneRowIntoForm(db(), cloneTargetYear(u"250101"_s, Year), u"250101"_s, *m_work, false));
    const QStringList next = stored(u"JOPPDPOBR2025"_s);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(number(next.at(0).split(u'|').at(1)), u"1"_s);
}

TEST_P(JoppdPageBTest, renumbering_keeps_the_order_from_the_start_number)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    // Two rows share position 8. They have to stay in the order in which they were added, b before
    // c.
    for (const auto &[p, oib] : {std::pair{3, "a"}, {8, "b"}, {8, "c"}, {20, "d"}})
        addRow(u"240321"_s, p, QString::fromLatin1(oib));
    const auto order = [this] {
        QStringList r;
        for (const QString &line : stored()) {
            const QStringList f = line.split(u'|');
            r << number(f.at(1)) + f.at(2);
        }
        return r;
    };
    ASSERT_TRUE(renumberStoredRows(db(), Year, u"240321"_s, 1).value());
    EXPECT_EQ(order(), (QStringList{u"1a"_s, u"2b"_s, u"3c"_s, u"4d"_s}));
    // Runs over the result of the first renumbering, so 1 to 4 become 101 to 104.
    ASSERT_TRUE(renumberStoredRows(db(), Year, u"240321"_s, 101).value());
    EXPECT_EQ(order(), (QStringList{u"101a"_s, u"102b"_s, u"103c"_s, u"104d"_s}));
    // A form without rows is not an error: the call succeeds and returns false.
    EXPECT_FALSE(renumberStoredRows(db(), Year, u"249999"_s, 1).value());
}

TEST_P(JoppdPageBTest, a_renumbering_that_fails_midway_leaves_every_position)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    for (const int p : {3, 8, 8, 20})
        addRow(u"240321"_s, p, u"x"_s);
    const QStringList before = stored();
    // The third row's detour position (start 1, four rows) is refused.
    if (server())
        exec(db(), u"ALTER TABLE JOPPDPOBR2024 ADD CONSTRAINT NO_900002 CHECK "
                   "(JOPPDPOBR_POZ <> 900002)"_s);
    else
        exec(db(), u"CREATE TRIGGER NO_900002 BEFORE UPDATE ON JOPPDPOBR2024 WHEN "
                   "NEW.JOPPDPOBR_POZ = 900002 BEGIN SELECT RAISE(ABORT, 'x'); END"_s);
    // A refused update is an error, so there is no value, unlike the false for a form without
    // rows.
    EXPECT_FALSE(renumberStoredRows(db(), Year, u"240321"_s, 1).ok());
    // Two rows had been moved before the third was refused, so unchanged positions show that their
    // moves were undone.
    EXPECT_EQ(stored(), before);
}

TEST_P(JoppdPageBTest, a_clone_target_without_its_rows_table_starts_at_one_and_gets_the_table)
{
    addForm(u"240331"_s, QDate(2024, 2, 1), u"1"_s);
    exec(db(), u"DROP TABLE JOPPDPOBR2024"_s);
    // The look-up has three outcomes: an error, success without a form, and success with the form.
    // Here the form exists and just the table of its rows is gone, which must not count as an
    // error.
    const auto target = lookUpCloneTarget(db(), Year, u"240331"_s);
    ASSERT_TRUE(target.ok());
    ASSERT_TRUE(target.value().has_value());
    EXPECT_EQ(target.value()->nextPosition, 1);
    addWork(3, u"A"_s);
    // Creates the table again. The row comes from position 3 of the working list but is stored at
    // 1, the next position of the target.
    ASSERT_TRUE(cloneRowIntoForm(db(), Year, u"240331"_s, *m_work, false));
    const QStringList made = stored();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(number(made.at(0).split(u'|').at(1)), u"1"_s);
}

TEST_P(JoppdPageBTest, a_person_brings_oib_name_and_mapped_municipalities)
{
    // The first name ends with a space, which has to be trimmed before the names are joined, or
    // two spaces would stand between them.
    run(u"INSERT INTO DZAP (DZAP_MB, DZAP_IME, DZAP_PRE, DZAP_OIB, DZAP_OPCPRE, DZAP_OPCRAD) "
        "VALUES (7, 'Ana ', 'Anić', '69435151530', '133', '999')"_s);
    run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_JOPPDSIF) VALUES ('133', '01333')"_s);
    const auto found = lookUpPerson(db(), 7);
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->oib, u"69435151530"_s);
    EXPECT_EQ(found.value()->name, u"Ana Anić"_s);
    EXPECT_EQ(found.value()->residence, u"01333"_s);
    // There is no mapping for 999, so the code is returned as it is stored.
    EXPECT_EQ(found.value()->work, u"999"_s);
    const auto missing = lookUpPerson(db(), 8);
    // An unknown person is a successful look-up without a value. This lets a caller tell it from a
    // query that failed.
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value().has_value());
}

ZORVU_ENGINE_TESTS(JoppdPageBTest);

} // namespace
