/*
 * Tests the rules behind the partner editor without opening a window. The plain tests call pure
 * functions that pack contract numbers, map stored values to combo positions and back, and judge
 * accounts, IBANs and addresses. The fixture tests need tables: validatePartner and
 * GetNextPartnerCode are called through two short helpers with chosen rules, and the last case
 * follows the work sets from loading to writing. A validation counts as false when nothing is
 * wrong; otherwise it carries the field and the message.
 */
#include "partnersfixture.h"

#include <partners/engine/partnereditor.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsmsg.h>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both parts share one field. The number is padded to 20 characters, so UG-1 gets 16 blanks, and
// the further numbers follow after a bar. Since the split goes by that place, a bar inside the
// further numbers, as in A|B, does no harm. With 300 further digits, 234 fit behind the first 21
// characters to make 255.
TEST(PartnerContractNumbers, further_numbers_stand_after_the_padded_number_and_split_again)
{
    const QString packed = packContractNumbers({u"UG-1"_s, u"A|B"_s});
    EXPECT_EQ(packed, u"UG-1"_s + QString(16, u' ') + u"|A|B"_s);
    EXPECT_EQ(unpackContractNumbers(packed).number, u"UG-1"_s);
    EXPECT_EQ(unpackContractNumbers(packed).further, u"A|B"_s);
    // Without further numbers there is neither padding nor a bar, so a plain number is stored as
    // typed.
    EXPECT_EQ(packContractNumbers({u"UG-1"_s, QString()}), u"UG-1"_s);
    EXPECT_TRUE(unpackContractNumbers(u"UG-1"_s).further.isEmpty());
    // Further numbers too long for the field are cut, never the field refused.
    EXPECT_EQ(packContractNumbers({u"UG-1"_s, QString(300, u'9')}).size(), 255);
}

// Checks each mapping in both directions, above all for values outside the list: some fall back to
// the first item, while an unknown web type chooses none.
TEST(PartnerCombos, stored_values_choose_their_items_and_come_back)
{
    EXPECT_EQ(rebateSystemPosition(0), 0);
    EXPECT_EQ(rebateSystemPosition(QVariant()), 0);
    // The trip is not symmetric: a stored 0, like a null, shows the first item, and the first item
    // is written as 1. Saving such a partner therefore changes 0 to 1.
    EXPECT_EQ(rebateSystemValue(rebateSystemPosition(0)), 1);
    EXPECT_EQ(rebateSystemPosition(3), 2);
    EXPECT_EQ(discountGroupValue(-1), 0);
    // Groups count from 1 and positions from 0, so group 20 of 20 is the last position, 19.
    EXPECT_EQ(discountGroupPosition(20, 20), 19);
    const QStringList status{QString(), u"P - Predopomena"_s, u"O - Opomena"_s};
    EXPECT_EQ(statusPosition(status, u"O"_s), 2);
    // An unknown status shows the blank first item, and the next line shows that a save then
    // stores an empty status.
    EXPECT_EQ(statusPosition(status, u"Q"_s), 0);
    EXPECT_EQ(statusValue(status.at(statusPosition(status, u"Q"_s))), QString());
    EXPECT_EQ(webTypePosition(u"X"_s), -1);
    EXPECT_EQ(webTypePosition(u"V"_s), 1);
    EXPECT_EQ(webTypeValue(QString()), QString());
    EXPECT_EQ(debtKindPosition(debtKindValue(1)), 1);
    EXPECT_EQ(debtAccountPosition({u"<Svi>"_s, u"1200"_s}, u"1200"_s), 1);
    // Account 1201 is not offered, so the choice falls back to the first entry, which stands for
    // no single account.
    EXPECT_EQ(debtAccountPosition({u"<Svi>"_s, u"1200"_s}, u"1201"_s), 0);
    // A stored 0 and a null differ: 0 is read as the kind written as 1, a null as None, which is
    // written as 2.
    EXPECT_EQ(personKindValue(personKindOf(0)), 1);
    EXPECT_EQ(personKindOf(QVariant()), PersonKind::None);
    EXPECT_EQ(personKindValue(PersonKind::None), 2);
    EXPECT_EQ(craftValue(craftPosition(2)), 2);
}

// The valid samples are each changed in one respect, so a failure points to the rule that broke.
TEST(PartnerIdentifiers, accounts_and_ibans_by_their_places_and_web_addresses_by_scheme)
{
    EXPECT_TRUE(domesticAccountValid(u"1001005-1863000160"_s));
    EXPECT_TRUE(domesticAccountValid(u"1001005/1863000160"_s));
    // The digits are the same as above; it is the missing separator after the first seven that
    // makes the account invalid.
    EXPECT_FALSE(domesticAccountValid(u"10010051863000160"_s));
    // Blanks between the groups do not count. The next line has 13 in place of 12 as check digits
    // and must fail.
    EXPECT_TRUE(domesticIbanValid(u"HR12 1001 0051 8630 0016 0"_s));
    EXPECT_FALSE(domesticIbanValid(u"HR1310010051863000160"_s));
    // The right remainder with a character too many or too few is no Croatian IBAN.
    EXPECT_FALSE(domesticIbanValid(u"HR56100100518630001601"_s));
    // One digit short: 20 characters where the accepted sample has 21 without its blanks.
    EXPECT_FALSE(domesticIbanValid(u"HR121001005186300016"_s));
    // A valid German IBAN is not a Croatian one.
    EXPECT_FALSE(domesticIbanValid(u"DE89 3704 0044 0532 0130 00"_s));
    EXPECT_EQ(webAddressUrl(u"www.a.hr"_s), u"http://www.a.hr"_s);
    EXPECT_EQ(webAddressUrl(u"https://a.hr"_s), u"https://a.hr"_s);
    EXPECT_EQ(mailUrl(u"a@b.hr"_s), u"mailto:a@b.hr"_s);
    EXPECT_EQ(normalizedCountry(u"HRV"_s), u"HR"_s);
    EXPECT_EQ(normalizedCountry(QString()), u"HR"_s);
}

// Keeps two countries in the list, so a partner can be domestic (HR), foreign (DE) or of an
// unknown country (XX).
class PartnerEditorEngineTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE103", "TABLE107", "TABLE131", "TABLE167", "TABLE137", "TABLE126"});
        run(u"DELETE FROM DZEM"_s);
        run(u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ) VALUES ('HR', 'Hrvatska'), ('DE', 'Njemačka')"_s);
    }

    // Runs the validation with canned answers. Each question gets the same answer, true to go on,
    // and is noted when the caller passes a list. The business year is filled in when left out
    // because the rules depend on it, as the 2009 case shows.
    core::Validation check(PartnerSaveInput input, PartnerCheckRules rules = {},
                           QStringList *asked = nullptr, bool answer = true)
    {
        if (rules.businessYear.isEmpty())
            rules.businessYear = u"2024"_s;
        return validatePartner(db(), input, rules, [&](const QString &question) {
            if (asked)
                *asked << question;
            return answer;
        });
    }

    // Only supplies the connection, so that a case names just the rules it is about.
    QString next(PartnerCodeRules rules) { return GetNextPartnerCode(db(), rules); }
};

// One row of the table below. A null message means the partner passes, which is not the same as an
// empty message.
struct OibCase
{
    const char16_t *name;
    const char16_t *country;
    const char16_t *oib;
    const char16_t *vat;
    int installation;
    const char16_t *year;
    const char16_t *message; // nullptr: passes
};

TEST_P(PartnerEditorEngineTest, identifiers_are_checked_for_domestic_partners_only)
{
    // Length is judged before the check digit: ten digits give the length message, while
    // 12345678901 has the right length but the wrong last digit. Installations 1 and 6 check a
    // domestic partner, 2 and 5 let the same country pass. In 2009 even a foreign partner needs a
    // number. The VAT number is HR and the 11 digits, so 13 characters.
    const OibCase cases[] = {
        {u"placeholder", u"HR", u"00000000001", u"", 1, u"2024", nullptr},
        {u"valid", u"", u"12345678903", u"HR12345678903", 1, u"2024", nullptr},
        {u"zeros", u"HR", u"00000000000", u"", 1, u"2024", u"OIB partnera nije točno upisan!"},
        {u"digit", u"HR", u"12345678901", u"", 1, u"2024", u"OIB partnera nije točno upisan!"},
        {u"short", u"HR", u"1234567890", u"", 1, u"2024",
         u"OIB partnera mora biti duljine 11 znakova!"},
        {u"foreign", u"DE", u"1", u"X", 1, u"2024", nullptr},
        {u"bosnia", u"HR", u"1", u"X", 2, u"2024", nullptr},
        {u"sweden", u"HR", u"", u"", 5, u"2024", nullptr},
        {u"germany", u"HR", u"1", u"", 6, u"2024", u"OIB partnera mora biti duljine 11 znakova!"},
        {u"before 2010", u"DE", u"", u"", 1, u"2009", u"Matični broj partnera mora biti popunjen!"},
        {u"vat", u"HR", u"12345678903", u"HR12345678901", 1, u"2024",
         u"PDV broj partnera nije točno upisan!"},
        {u"vat length", u"HR", u"12345678903", u"HR1234", 1, u"2024",
         u"PDV broj partnera mora biti duljine 13 znakova!"},
    };
    for (const OibCase &c : cases) {
        // Names the case in each failure message, since the loop gives them all the same place in
        // the source.
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        const core::Validation problem = check(
            {.code = u"P1"_s,
             .country = QString::fromUtf16(c.country),
             .oib = QString::fromUtf16(c.oib),
             .vatNumber = QString::fromUtf16(c.vat)},
            {.installationCountry = c.installation, .businessYear = QString::fromUtf16(c.year)});
        // The text after << is only evaluated when the expectation fails, so the message is not
        // read from a result that has none.
        if (!c.message)
            EXPECT_FALSE(problem) << problem->message.toStdString();
        else
            EXPECT_EQ(problem ? problem->message : QString(), QString::fromUtf16(c.message));
    }
    // The placeholder OIB and the empty country, which counts as HR, pass their own checks, so
    // only the account or the IBAN can cause a message.
    const auto accountProblem = [&](const QString &account, const QString &iban) {
        const core::Validation p =
            check({.code = u"P1"_s, .oib = u"00000000001"_s, .account = account, .iban = iban});
        return p ? p->message : QString();
    };
    EXPECT_EQ(accountProblem(u"1001005-1863000160"_s, u"HR12 1001 0051 8630 0016 0"_s), QString());
    EXPECT_EQ(accountProblem(u"10010051863000160"_s, QString()),
              u"Broj žiro-računa nije dobro upisan."_s);
    EXPECT_EQ(accountProblem(QString(), u"HR1310010051863000160"_s), u"IBAN nije dobro upisan."_s);
    // An unknown country is refused by its own check, which speaks for itself.
    const core::Validation country = check({.code = u"P1"_s, .country = u"XX"_s});
    ASSERT_TRUE(country);
    EXPECT_EQ(country->field, u"PART_DRZ"_s);
    // The whole list of prompts is compared, which also proves that the cases above returned their
    // messages without showing them.
    EXPECT_EQ(prompts(), QStringList{u"Oznaka zemlje ne postoji u matičnim podacima!"_s});
}

TEST_P(PartnerEditorEngineTest, a_shared_oib_asks_once_and_a_partners_own_is_passed_over)
{
    partner(u"P1"_s);
    partner(u"P2"_s);
    // There is no condition, so P1 and P2 get the same OIB. Two matches must still lead to one
    // question.
    run(u"UPDATE PART SET PART_OIB = '12345678903'"_s);
    QStringList asked;
    EXPECT_FALSE(check({.code = u"P9"_s, .oib = u"12345678903"_s}, {}, &asked));
    EXPECT_EQ(asked,
              QStringList{u"Partner s istim OIB brojem postoji u evidenciji!\r\nNastavak?"_s});
    asked.clear();
    const core::Validation no =
        check({.code = u"P9"_s, .oib = u"12345678903"_s}, {}, &asked, false);
    ASSERT_TRUE(no);
    EXPECT_EQ(no->field, u"PART_OIB"_s);
    // The user has said no, so there is nothing left to tell: the result stops the save and names
    // the field, but its message is empty.
    EXPECT_TRUE(no->message.isEmpty());
    // Now only P1 holds the OIB. When P1 itself is edited, its own row must not count as a match,
    // so no question follows.
    run(u"UPDATE PART SET PART_OIB = '00000000001' WHERE PART_SIF = 'P2'"_s);
    asked.clear();
    EXPECT_FALSE(check({.adding = false, .code = u"P1"_s, .oib = u"12345678903"_s}, {}, &asked));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(PartnerEditorEngineTest, a_new_code_keeps_its_length_and_bounds)
{
    const auto codeProblem = [&](const QString &code, PartnerCodeRules rules) {
        const core::Validation p = check({.code = code, .oib = u"00000000001"_s}, {.code = rules});
        return p ? p->message : QString();
    };
    // The noun follows the number in Croatian, hence znaka for 4 and znakova for 5 in the next
    // check.
    EXPECT_EQ(codeProblem(u"123"_s, {.length = 4}), u"Šifra partnera mora biti duljine 4 znaka"_s);
    EXPECT_EQ(codeProblem(u"123"_s, {.length = 5}),
              u"Šifra partnera mora biti duljine 5 znakova"_s);
    // A code of blanks counts as empty.
    EXPECT_EQ(codeProblem(u" "_s, {}), u"Šifra partnera mora biti popunjena!"_s);
    // Bounds compare as text: 99 sorts after 100.
    EXPECT_EQ(codeProblem(u"99"_s, {.lower = u"100"_s}), QString());
    // With equal lengths the text order agrees with the numbers, so 0099 is below 0100 and
    // refused.
    EXPECT_EQ(codeProblem(u"0099"_s, {.lower = u"0100"_s}),
              u"Šifra partnera mora biti veća od definirane najmanje šifre partnera: 0100"_s);
    EXPECT_EQ(codeProblem(u"B"_s, {.upper = u"A"_s}),
              u"Šifra partnera mora biti manja od definirane najveće šifre partnera: A"_s);
}

// The numeric rule takes the highest number, the text rule the highest text, so the same rows can
// give different next codes.
TEST_P(PartnerEditorEngineTest, the_next_code_counts_up_the_highest_in_range)
{
    EXPECT_EQ(next({.numeric = true}), u"1"_s);
    EXPECT_EQ(next({}), u"0001"_s);
    for (const char *code : {"9", "57", "0009", "ABC"})
        partner(QString::fromLatin1(code));
    // ABC is passed over, and 57 is the highest of 9, 57 and 0009, so 58 follows.
    EXPECT_EQ(next({.numeric = true}), u"58"_s);
    EXPECT_EQ(next({}), u"0001"_s) << "a text maximum without digits cannot be counted up";
    run(u"DELETE FROM PART WHERE PART_SIF IN ('ABC', '9', '57')"_s);
    // 0009 is the only code left. The text rule keeps its width and gives 0010.
    EXPECT_EQ(next({}), u"0010"_s);
    // The highest code lies below the lower bound, so the bound itself is the next code, not one
    // more than it.
    EXPECT_EQ(next({.lower = u"500"_s}), u"500"_s);
    EXPECT_EQ(next({.numeric = true, .lower = u"500"_s}), u"500"_s);
    // The customer profile that numbers customers and suppliers apart.
    partner(u"0100"_s, QString(), 2);
    // The new 0100 is of kind 2 and must not move the numbering of kind 1, which still goes on
    // from 0009.
    EXPECT_EQ(next({.customerProfile = 65, .kindFilter = 1}), u"0010"_s);
    EXPECT_EQ(next({.customerProfile = 65, .kindFilter = 2}), u"0101"_s);
}

// Follows one partner's rows from the table into the work sets and back, and checks that existing
// rows are reused.
TEST_P(PartnerEditorEngineTest, stored_rows_take_the_work_rows_by_position_and_surplus_goes)
{
    partner(u"P1"_s);
    for (const char *bank : {"A", "B", "C"})
        run(u"INSERT INTO DZRN (DZRN_PAR, DZRN_BAN, DZRN_ZRN) VALUES ('P1', ?, 'x')"_s,
            {QString::fromLatin1(bank)});
    // Remembered so that the end can show which stored row was kept.
    const QString firstId = rows(u"SELECT AUTOID FROM DZRN WHERE DZRN_BAN = 'A'"_s).value(0);
    core::Recordset accounts;
    core::Recordset addresses;
    ASSERT_TRUE(makeAccountWorkSet(accounts));
    ASSERT_TRUE(makeAddressWorkSet(addresses));
    ASSERT_TRUE(loadPartnerWorkSets(db(), u"P1"_s, accounts, addresses));
    ASSERT_EQ(accounts.recordCount(), 3);
    accounts.moveFirst();
    // The two deletes take A and B out of the work set, leaving C as its first row.
    ASSERT_TRUE(accounts.deleteRecord());
    ASSERT_TRUE(accounts.deleteRecord());
    const core::Status written =
        writePartnerWorkSets(db().Connection(), u"P1"_s, u"ana"_s, accounts, addresses,
                             {.name = u"Naziv"_s, .street = u"Ulica 1"_s, .country = u"HR"_s});
    // The one work row goes into the first stored row: the AUTOID is still that of A, but the bank
    // is now C. The two stored rows without a partner in the work set are gone.
    ASSERT_TRUE(written) << written.failure().detail.toStdString();
    EXPECT_EQ(rows(u"SELECT AUTOID, DZRN_BAN, DZRN_USR FROM DZRN"_s),
              QStringList{firstId + u"|C|ana"_s});
    // No address of its own: the partner's address becomes "001".
    EXPECT_EQ(rows(u"SELECT DAOT_PAR, DAOT_SIF, DAOT_NAZ, DAOT_ULI, DAOT_DRZ FROM DAOT"_s),
              QStringList{u"P1|001|Naziv|Ulica 1|HR"_s});
}

// Covers the cases of the fixture only; the plain TEST cases above run without it.
ZORVU_ENGINE_TESTS(PartnerEditorEngineTest);

} // namespace
