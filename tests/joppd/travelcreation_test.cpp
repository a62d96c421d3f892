/*
 * Checks how travel orders stored in PNAL become a JOPPD form: which cost lines count, how they
 * are summed into rows, what the header holds, and when a run is refused or undone. The database
 * cases insert orders, employees and older forms first, then build criteria for February 2024, run
 * the creation and read JOPPDZOBR (header) and JOPPDPOBR (rows) back as text with the fields
 * joined by '|'. The form's ident ties the two tables together, so a case that makes two forms
 * gives them different idents. The cost line, submitter and criteria rules are also called
 * directly, with values in place of stored data.
 */
#include "travelfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/travelcreation.h>

#include <support/paramname.h>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;

namespace {

// A line counts when its amount is not zero and its receipt code is neither empty nor all zeros.
// The -5 case pins "not zero" as opposed to "positive": a correction with a negative amount must
// still reach the form. A null amount is treated like zero.
TEST(JoppdCostLines, only_coded_nonzero_lines_are_reported)
{
    struct Case
    {
        QVariant amount;
        QString receipt;
        bool reported;
    };
    const QVariant hundred = QVariant::fromValue(core::Money::fromUnits(100));
    const Case cases[] = {
        {hundred, u"17"_s, true},
        {hundred, u"01"_s, true},
        {hundred, u"1"_s, true}, // "1" sorts after "01"
        {hundred, QString(), false},
        {hundred, u"0"_s, false},
        {hundred, u"00"_s, false},
        {QVariant::fromValue(core::Money()), u"17"_s, false},
        {QVariant(), u"17"_s, false},
        {QVariant::fromValue(core::Money::fromUnits(-5)), u"17"_s, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(costLineReported({c.amount, c.receipt, u"1"_s}), c.reported)
            << c.receipt.toStdString() << " " << c.amount.toString().toStdString();
    // The size is asserted first because front(), at(7) and back() below would be invalid on a
    // shorter list. The spot checks then pin the order of the columns at the start, in the middle
    // and at the end.
    ASSERT_EQ(costLineColumns().size(), 20u);
    EXPECT_EQ(costLineColumns().front().receipt, u"PNAL_DNJOPPD_OZNNPR"_s);
    EXPECT_EQ(costLineColumns().at(7).amount, u"PNAL_PT1IZ"_s);
    EXPECT_EQ(costLineColumns().back().payment, u"PNAL_OT6JOPPD_OZNNIO"_s);
    EXPECT_EQ(travelOrderRange(1, 999999), u"PNL/1-999999"_s);
}

class JoppdTravelCreationTest : public test::TravelOrdersTest
{
protected:
    // Criteria that cover the whole of February 2024, a leap year, so the last day is the 29th.
    // The order range keeps its defaults, which show up in the header as 1-999999. The label is
    // the two-digit year and the day of the year: 28 February is day 31 + 28 = 59, giving "24059",
    // and kind "1" makes the ident "240591". Kind "3" gives a supplement.
    CreationCriteria february(const QString &kind = u"1"_s)
    {
        CreationCriteria c;
        c.from = QDate(2024, 2, 1);
        c.to = QDate(2024, 2, 29);
        c.reportDate = QDate(2024, 2, 28);
        c.label = reportLabel(c.reportDate);
        c.kind = kind;
        c.ident = c.label + kind;
        c.note = u"PUTNI TROŠKOVI"_s;
        return c;
    }

    // Runs the creation with the fixture's year and the user "ana", whom the header test expects
    // to find in JOPPDZOBR_USR.
    core::Result<CreationOutcome> create(const CreationCriteria &c, const QString &orac = u"1"_s)
    {
        return createFromTravelOrders(db(), Year, c, u"ana"_s, orac);
    }

    // Returns the rows of one form, one string per row, in position order. Callers pick fields by
    // index, so the order of the columns here is part of the contract: 0 position, 1 employee, 4
    // municipality, 6 receipt code, 7 payment code, 8 amount. A new column belongs at the end, and
    // even then the mid(10) comparison below has to follow.
    QStringList pageB(const QString &ident)
    {
        return rows(u"SELECT JOPPDPOBR_POZ, JOPPDPOBR_SIFDJE, JOPPDPOBR_OIBDJE, "
                    "JOPPDPOBR_NAZDJE, JOPPDPOBR_OPCPRE, JOPPDPOBR_OPCRAD, JOPPDPOBR_OZNNPR, "
                    "JOPPDPOBR_OZNNIO, JOPPDPOBR_IZNNPR, JOPPDPOBR_IZNISP, JOPPDPOBR_OZNSPO, "
                    "JOPPDPOBR_OZNPOD, JOPPDPOBR_OZNP8 FROM JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT "
                    "= '"_s +
                    ident + u"' ORDER BY JOPPDPOBR_POZ"_s);
    }
};

// Amounts come back as the engine stores them; compare them as numbers.
QString amount(const QString &text)
{
    // Two fixed decimals make "160" and "160.0000" compare equal. Text that is not a number
    // converts to 0 and so also reads "0.00".
    return QString::number(text.toDouble(), 'f', 2);
}

// Rows are grouped by person and codes, not by order: code 17 gets 100 + 60 = 160 from two orders,
// code 18 gets 50. The header then counts 1 person and 2 rows and totals 210.
TEST_P(JoppdTravelCreationTest, sums_february_per_diems_and_transport_per_person_and_code)
{
    addOrder(1, 7, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 100, u"17"_s, u"1"_s}});
    // Paid on the last day of the period, which shows that the end date is included.
    addOrder(2, 7, QDate(2024, 2, 29),
             {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 60, u"17"_s, u"1"_s},
              {u"PNAL_PT1IZ"_s, u"PNAL_PT1"_s, 50, u"18"_s, u"1"_s},
              // Not reported: no code, a zero code and a zero amount.
              {u"PNAL_PT2IZ"_s, u"PNAL_PT2"_s, 30, u""_s, u"1"_s},
              {u"PNAL_OT1IZ"_s, u"PNAL_OT1"_s, 40, u"00"_s, u"1"_s},
              {u"PNAL_OT2IZ"_s, u"PNAL_OT2"_s, 0, u"19"_s, u"1"_s}});
    // Paid out in March: outside the period.
    addOrder(3, 7, QDate(2024, 3, 1), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 999, u"17"_s, u"1"_s}});

    const CreationCriteria c = february();
    EXPECT_EQ(c.ident, u"240591"_s);
    ASSERT_TRUE(travelOrdersSelected(db(), Year, c).value());
    const auto outcome = create(c);
    ASSERT_TRUE(outcome) << outcome.failure().detail.toStdString();
    EXPECT_TRUE(outcome.value().created);
    EXPECT_TRUE(outcome.value().submitterProblems.isEmpty());
    EXPECT_TRUE(outcome.value().skippedPersons.isEmpty());

    const QStringList b = pageB(u"240591"_s);
    ASSERT_EQ(b.size(), 2);
    const QStringList first = b.at(0).split(u'|');
    const QStringList second = b.at(1).split(u'|');
    // The municipality is "01333", not the "133" stored with the employee, because it is
    // translated through ODTOPC. Both municipality fields match since the fixture stores one value
    // for living and working.
    EXPECT_EQ(first.mid(0, 8), (QStringList{u"1"_s, u"7"_s, u"12345678903"_s, u"Ivo Horvat"_s,
                                            u"01333"_s, u"01333"_s, u"17"_s, u"1"_s}));
    EXPECT_EQ(amount(first.at(8)), u"160.00"_s);
    EXPECT_EQ(amount(first.at(9)), u"160.00"_s);
    EXPECT_EQ(first.mid(10), (QStringList{u"0000"_s, u"0000"_s, u"0"_s}));
    EXPECT_EQ(second.at(6), u"18"_s);
    EXPECT_EQ(amount(second.at(8)), u"50.00"_s);

    const QStringList header =
        rows(u"SELECT JOPPDZOBR_RBOBR, JOPPDZOBR_BROSOBA, JOPPDZOBR_BRREDAKA, JOPPDZOBR_NP_P1, "
             "JOPPDZOBR_PORPRI_P1, JOPPDZOBR_OZNIZV, JOPPDZOBR_VRSIZV, JOPPDZOBR_NAP, "
             "JOPPDZOBR_PODIZV_OIB, JOPPDZOBR_PODIZV_OZNPOD, JOPPDZOBR_USR, JOPPDZOBR_OBVPLA "
             "FROM JOPPDZOBR2024 WHERE JOPPDZOBR_IDENT = '240591'"_s)
            .value(0)
            .split(u'|');
    // If no form was written, value(0) is an empty string and its split has a single element, so
    // this stops the test before the indexed reads.
    ASSERT_EQ(header.size(), 12);
    EXPECT_EQ(header.at(0), u"PNL/1-999999"_s);
    EXPECT_EQ(header.at(1), u"1"_s);
    EXPECT_EQ(header.at(2), u"2"_s);
    EXPECT_EQ(amount(header.at(3)), u"210.00"_s);
    EXPECT_EQ(amount(header.at(4)), u"0.00"_s);
    // In order: the label, the kind and the note from the criteria, the firm's OIB from DCFG, the
    // submitter kind and the user.
    EXPECT_EQ(header.mid(5, 6), (QStringList{u"24059"_s, u"1"_s, u"PUTNI TROŠKOVI"_s,
                                             u"69435151530"_s, u"1"_s, u"ana"_s}));
    const QStringList period =
        rows(u"SELECT JOPPDPOBR_RAZRADOD, JOPPDPOBR_RAZRADDO FROM JOPPDPOBR2024"_s)
            .value(0)
            .split(u'|');
    ASSERT_EQ(period.size(), 2);
    // The period is that of the criteria, not of the payouts: the orders were paid on the 10th and
    // the 29th, yet the row starts on the 1st. Cutting to 10 characters drops a time part, if
    // there is one.
    EXPECT_EQ(period.at(0).left(10), u"2024-02-01"_s);
    EXPECT_EQ(period.at(1).left(10), u"2024-02-29"_s);
}

TEST_P(JoppdTravelCreationTest, nothing_in_range_selects_nothing_and_writes_nothing)
{
    addOrder(5, 7, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 100, u"17"_s, u"1"_s}});
    CreationCriteria c = february();
    // The only order is number 5, so a range from 6 misses it although its date fits.
    c.firstOrder = 6;
    EXPECT_FALSE(travelOrdersSelected(db(), Year, c).value());
    // A reversed range, 5 to 4, is no error for the selection; it simply matches nothing.
    c.firstOrder = 5;
    c.lastOrder = 4;
    EXPECT_FALSE(travelOrdersSelected(db(), Year, c).value());
    EXPECT_TRUE(rows(u"SELECT * FROM JOPPDZOBR2024"_s).isEmpty());
}

// A person who cannot be reported is left out and named while the others still get their rows, so
// the run succeeds with a form. Each person is named once with the first reason found: employee 8
// lacks both OIB and municipality but only the OIB is mentioned, and employee 9 has two reportable
// codes but one entry.
TEST_P(JoppdTravelCreationTest, persons_without_a_valid_oib_get_no_row_and_are_named)
{
    addEmployee(40000, u"Ana"_s, u"Kovač"_s, u"98765432106"_s, u"999"_s);
    addEmployee(8, u"Marko"_s, u"Babić"_s, QString(), QString());
    addEmployee(9, u"Petar"_s, u"Perić"_s, u"12345678901"_s, u"133"_s); // wrong control digit
    addEmployee(10, u"Iva"_s, u"Ivić"_s, u"69435151530"_s, QString());  // no work municipality
    addOrder(1, 40000, QDate(2024, 2, 5), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 10, u"17"_s, u"1"_s}});
    addOrder(2, 8, QDate(2024, 2, 6), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 20, u"17"_s, u"1"_s}});
    // The 5 joins the 10 of order 1 as they share receipt 17 and payment 1, giving 15. The 7 has
    // the same receipt but payment 2, so it becomes a row of its own.
    addOrder(3, 40000, QDate(2024, 2, 7),
             {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 5, u"17"_s, u"1"_s},
              {u"PNAL_DN2IZD"_s, u"PNAL_DN2"_s, 7, u"17"_s, u"2"_s}});
    // Not in DZAP: no OIB, no name.
    addOrder(4, 555, QDate(2024, 2, 8), {{u"PNAL_OT6IZ"_s, u"PNAL_OT6"_s, 3, u"17"_s, u"1"_s}});
    addOrder(5, 9, QDate(2024, 2, 9),
             {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 40, u"17"_s, u"1"_s},
              {u"PNAL_PT1IZ"_s, u"PNAL_PT1"_s, 50, u"18"_s, u"1"_s}});
    addOrder(6, 10, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 30, u"17"_s, u"1"_s}});
    const auto outcome = create(february());
    ASSERT_TRUE(outcome) << outcome.failure().detail.toStdString();
    ASSERT_TRUE(outcome.value().created);
    // The names come in the order of the travel orders 2, 4, 5 and 6, not sorted by employee code.
    // An employee missing from DZAP can be named by code alone.
    EXPECT_EQ(outcome.value().skippedPersons,
              (QStringList{u"Marko Babić (šifra 8): OIB nije upisan"_s,
                           u"Djelatnik šifre 555: OIB nije upisan"_s,
                           u"Petar Perić (šifra 9): OIB 12345678901 nije ispravan"_s,
                           u"Iva Ivić (šifra 10): općina rada nije upisana. Unosi se u: Matični "
                           "podaci → Zaposlenici → Općina rada."_s}));
    EXPECT_EQ(outcome.value().persons, 1);
    QStringList got;
    for (const QString &row : pageB(u"240591"_s)) {
        const QStringList f = row.split(u'|');
        got << f.at(0) + u' ' + f.at(1) + u' ' + f.at(4) + u' ' + f.at(7) + u' ' + amount(f.at(8));
    }
    // Only the person with a valid OIB, numbered from 1; an employee code above 16 bits and a
    // municipality the table lacks are kept as they are.
    EXPECT_EQ(got, (QStringList{u"1 40000 999 1 15.00"_s, u"2 40000 999 2 7.00"_s}));
    // Skipped persons are not counted in the header either: one person, two rows. section() drops
    // the amount, whose text form is not compared here.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_BROSOBA, JOPPDZOBR_BRREDAKA, JOPPDZOBR_NP_P1 FROM "
                   "JOPPDZOBR2024"_s)
                  .value(0)
                  .section(u'|', 0, 1),
              u"1|2"_s);
}

// Row positions run on across the forms of one report date. The original has positions 1 to 4, so
// the supplement's single row gets 5 and the next supplement's gets 6.
TEST_P(JoppdTravelCreationTest, a_supplement_continues_after_the_original_of_its_date)
{
    addForm(u"240591"_s, QDate(2024, 2, 28), u"1"_s);
    for (int position = 1; position <= 4; ++position)
        addRow(u"240591"_s, position, u"69435151530"_s);
    addOrder(1, 7, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 100, u"17"_s, u"1"_s}});
    const auto supplement = create(february(u"3"_s));
    ASSERT_TRUE(supplement) << supplement.failure().detail.toStdString();
    EXPECT_EQ(pageB(u"240593"_s).value(0).section(u'|', 0, 0), u"5"_s);
    // A second supplement follows the first one's last position, not the original's.
    CreationCriteria second = february(u"3"_s);
    // Label and kind alone would give "240593" again, the ident of the first supplement, and a run
    // replaces the form that already has its ident. The changed ident keeps both.
    second.ident = u"240593a"_s;
    ASSERT_TRUE(create(second));
    EXPECT_EQ(pageB(u"240593a"_s).value(0).section(u'|', 0, 0), u"6"_s);
    // The original keeps its rows; only the new forms were written.
    EXPECT_EQ(pageB(u"240591"_s).size(), 4);
}

// The check takes plain values, so no database is needed. The name is satisfied either by the
// firm's name or by first and last name together. The gaps come back in the order of the
// arguments, each with the menu path where the value is entered.
TEST(JoppdSubmitterGaps, each_gap_the_schema_refuses_is_named_with_where_it_is_entered)
{
    const QString firm = u"Matični podaci → Podaci o firmi → "_s;
    // A complete firm, and a sole trader named by person.
    EXPECT_EQ(submitterGaps(u"69435151530"_s, u"Firma d.o.o."_s, {}, {}, u"Ilica"_s, u"Zagreb"_s,
                            u"ured@firma.hr"_s, u"1"_s),
              QStringList());
    EXPECT_EQ(submitterGaps(u"69435151530"_s, {}, u"Ivan"_s, u"Obrtnik"_s, u"Ilica"_s, u"Zagreb"_s,
                            u"i.o@obrt.com.hr"_s, u"13"_s),
              QStringList());
    // Five of the values fail: the OIB has a wrong control digit, "F" is too short while the last
    // name is missing, a street of one blank counts as not entered, the address has no dot after
    // the @, and 14 is not an accepted kind although 13 is. Zagreb passes and adds no entry.
    const QStringList gaps = submitterGaps(u"12345678901"_s, u"F"_s, u"Ivan"_s, {}, u" "_s,
                                           u"Zagreb"_s, u"ured@firma"_s, u"14"_s);
    EXPECT_EQ(
        gaps,
        (QStringList{
            u"GREŠKA - Podnositelj izvješća - OIB: »12345678901« nije ispravan. Unosi se u: "_s +
                firm + u"Općenito → OIB."_s,
            u"GREŠKA - Podnositelj izvješća - naziv ili ime i prezime: »F« nije ispravan. "
            "Unosi se u: "_s +
                firm +
                u"Općenito → Naziv firme (ili Elek.obrazac(1) → Ime obveznika i Prezime "
                "obveznika)."_s,
            u"GREŠKA - Podnositelj izvješća - ulica: podatak nije upisan. Unosi se u: "_s + firm +
                u"Elek.obrazac(1) → Ulica."_s,
            u"GREŠKA - Podnositelj izvješća - elektronička adresa: »ured@firma« nije "
            "ispravan. Unosi se u: "_s +
                firm + u"Općenito → E-mail."_s,
            u"GREŠKA - Podnositelj izvješća - oznaka: »14« nije ispravan. Unosi se u: Obrazac "
            "JOPPD → Evidencija obrazaca → zadnji obrazac godine → Oznaka podnositelja."_s}));
}

// A refusal for missing company data is a successful result with created == false and a list of
// problems, not a failure. Callers must therefore look at created as well as at the result itself.
TEST_P(JoppdTravelCreationTest, no_form_is_made_while_the_submitter_lacks_street_and_email)
{
    // Both e-mail columns are cleared, one to an empty string and one to NULL, because either can
    // supply the address. They still make one gap, not two.
    run(u"UPDATE DCFG SET DCFG_FIRMA_MAIL = '', DCFG_OOSOBA_EMAIL = NULL, DCFG_FIRMA_ULC = ''"_s);
    addForm(u"240011"_s, QDate(2024, 1, 1), u"1"_s); // the year's last form names kind "4"
    addOrder(1, 7, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 100, u"17"_s, u"1"_s}});
    const auto refused = create(february(), u"2"_s);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused.value().created);
    const QStringList gaps = refused.value().submitterProblems;
    ASSERT_EQ(gaps.size(), 2) << gaps.join(u'\n').toStdString();
    EXPECT_TRUE(
        gaps.at(0).startsWith(u"GREŠKA - Podnositelj izvješća - ulica: podatak nije upisan."_s));
    EXPECT_TRUE(gaps.at(1).startsWith(
        u"GREŠKA - Podnositelj izvješća - elektronička adresa: podatak nije upisan."_s));
    // The refusal comes before anything is written: only the earlier form is there and the new
    // ident has no rows.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s), QStringList{u"240011"_s});
    EXPECT_EQ(pageB(u"240591"_s), QStringList());

    // Entered in the company data: the form is made, its submitter kind that of the last form.
    run(u"UPDATE DCFG SET DCFG_FIRMA_ULC = 'Ilica', DCFG_OOSOBA_EMAIL = 'ana@firma.hr'"_s);
    const auto made = create(february(), u"2"_s);
    ASSERT_TRUE(made && made.value().created);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_PODIZV_OZNPOD, JOPPDZOBR_PODIZV_ULC, JOPPDZOBR_PODIZV_MAIL "
                   "FROM JOPPDZOBR2024 WHERE JOPPDZOBR_IDENT = '240591'"_s),
              QStringList{u"4|Ilica|ana@firma.hr"_s});
}

// Deleting the old form and writing the new one must succeed or be undone together; otherwise a
// failed rerun would lose a form that had been complete.
TEST_P(JoppdTravelCreationTest, a_failing_run_leaves_the_old_form_as_it_was)
{
    addForm(u"240591"_s, QDate(2024, 2, 28), u"1"_s);
    addRow(u"240591"_s, 1, u"69435151530"_s);
    addOrder(1, 7, QDate(2024, 2, 10), {{u"PNAL_DNIZD"_s, u"PNAL_DN"_s, 100, u"17"_s, u"1"_s}});
    // The municipality look-up fails after the old form was already deleted.
    QSqlQuery drop(db().Connection());
    // Dropped before the run and outside it, so undoing the run does not bring the table back and
    // the look-up is sure to fail.
    ASSERT_TRUE(drop.exec(u"DROP TABLE ODTOPC"_s)) << drop.lastError().text().toStdString();
    const auto outcome = create(february());
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.failure().userText, CreationFailed);
    // The form and its row are both back, so the deletion was undone in both tables.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s), QStringList{u"240591"_s});
    EXPECT_EQ(pageB(u"240591"_s).size(), 1);
}

TEST_P(JoppdTravelCreationTest, criteria_need_both_dates_in_order_and_a_report_date)
{
    CreationCriteria c = february();
    EXPECT_EQ(validateCreationCriteria(c), std::nullopt);
    // The end now lies one day before the start of 1 February, and the problem is reported on the
    // end date field.
    c.to = QDate(2024, 1, 31);
    EXPECT_EQ(validateCreationCriteria(c)->field, u"tdbd_krit_raz_do"_s);
    c.from = QDate();
    EXPECT_EQ(validateCreationCriteria(c)->message, u"Datum mora biti popunjen!"_s);
    c = february();
    c.reportDate = QDate();
    EXPECT_EQ(validateCreationCriteria(c)->message, DateRequired);
    // The range is kept as the form's 20-character order number.
    c = february();
    // "PNL/" takes 4 characters, the numbers 7 and 8 and the dash 1, which is exactly 20. One more
    // digit in the last number makes 21 and is refused, with the problem placed on the first
    // number's field.
    c.firstOrder = 1234567;
    c.lastOrder = 12345678;
    EXPECT_EQ(travelOrderRange(c.firstOrder, c.lastOrder).size(), 20);
    EXPECT_EQ(validateCreationCriteria(c), std::nullopt);
    c.lastOrder = 123456789;
    EXPECT_EQ(validateCreationCriteria(c)->field, u"tdbn_krit_rbr_od"_s);
    EXPECT_EQ(validateCreationCriteria(c)->message, OrderRangeTooLong);
}

ZORVU_ENGINE_TESTS(JoppdTravelCreationTest);

} // namespace
