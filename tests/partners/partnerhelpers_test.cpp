/*
 * Checks the partner helpers that work without a form: IBAN proposals, address codes and contract
 * numbers, take-over from a register, input validation, and the waste register refresh. The first
 * tests call plain functions, while those on PartnerHelpersTest create the tables they need and
 * compare return values with the rows left in the database. The waste tests feed
 * refreshPartnerWasteRegister from a fake client whose subject, locations and failures are set
 * beforehand. They then check both the reported outcome and what was written, because a failed
 * refresh must leave the stored rows as they were.
 */
#include "fakeeontoclient.h"
#include "partnersfixture.h"

#include <partners/engine/partnerfields.h>
#include <partners/engine/partnersubrows.h>
#include <partners/engine/wasteregister.h>

#include <support/paramname.h>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the IBAN table. An empty expected value means that no IBAN is proposed; name becomes
// part of the test's name.
struct IbanCase
{
    const char16_t *name;
    const char16_t *account;
    const char16_t *iban;
    int country;
    const char16_t *expected;
};

class ProposedIban : public testing::TestWithParam<IbanCase>
{
};

// A proposal needs country 1, an empty IBAN and an account with a right check digit. For
// 1001005-1863000160 the hyphen is dropped and HR12 put in front, giving HR1210010051863000160.
// Ending the account in 1 instead of 0 breaks its check digit, so nothing is proposed. An IBAN
// already there, even the incomplete HR00, is not replaced.
TEST_P(ProposedIban, fills_only_an_empty_iban_from_a_right_account_in_croatia)
{
    const IbanCase &c = GetParam();
    EXPECT_EQ(proposedIban(QString::fromUtf16(c.account), QString::fromUtf16(c.iban), c.country),
              QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedIban,
    testing::Values(IbanCase{u"zaba", u"1001005-1863000160", u"", 1, u"HR1210010051863000160"},
                    IbanCase{u"pbz", u"2360000-1101234565", u"", 1, u"HR1723600001101234565"},
                    IbanCase{u"other_country", u"1001005-1863000160", u"", 6, u""},
                    IbanCase{u"filled_iban", u"1001005-1863000160", u"HR00", 1, u""},
                    IbanCase{u"wrong_check_digit", u"1001005-1863000161", u"", 1, u""},
                    IbanCase{u"empty_account", u"", u"", 1, u""}),
    [](const testing::TestParamInfo<IbanCase> &info) {
        return test::caseName(info, info.param.name);
    });

// Codes keep three digits with leading zeros, so 009 is followed by 010, and an empty last code
// starts at 001. A note key joins the partner code to the date as year, month and day plus four
// zeros. Splitting text into lines keeps a blank line as an empty entry, whereas splitting an
// empty stored value gives no entries at all.
TEST(PartnerSubRows, address_codes_count_up_from_the_last_row)
{
    EXPECT_EQ(nextAddressCode(QString()), u"001"_s);
    EXPECT_EQ(nextAddressCode(u"007"_s), u"008"_s);
    EXPECT_EQ(nextAddressCode(u"009"_s), u"010"_s);
    EXPECT_EQ(noteKey(u"P1"_s, QDate(2024, 3, 5)), u"P1_202403050000"_s);
    EXPECT_EQ(contractNumberLines(u"A1\r\n\r\nB2"_s), (QStringList{u"A1"_s, QString(), u"B2"_s}));
    EXPECT_EQ(splitContractNumbers(QString()), QStringList());
    EXPECT_EQ(joinContractNumbers(splitContractNumbers(u"A1|B2"_s)), u"A1|B2"_s);
    // A quoted number keeps its "|"; a final "|" gives no empty number.
    EXPECT_EQ(splitContractNumbers(u" \"U-1|2024\"|B2| "_s), (QStringList{u"U-1|2024"_s, u"B2"_s}));
}

class PartnerHelpersTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE005", "TABLE103", "TABLE115", "TABLE131", "TABLE189", "TABLE743"});
    }

    // Gives both waste fields of the first partner as one text, such as 1|1. The query has no
    // WHERE, so it is meant for tests that store a single partner; with no partner it gives an
    // empty text.
    QString wasteState()
    {
        return rows(u"SELECT PART_OTPAD_POOBRT, PART_OTPAD_EONTO_AKTIVAN FROM PART"_s).value(0);
    }
};

TEST_P(PartnerHelpersTest, register_take_over_fills_the_inputs_and_finds_the_postcode_by_settlement)
{
    // The settlement is stored in capitals while the register entry says Zagreb, so the lookup has
    // to match regardless of case.
    run(u"INSERT INTO DPTT (DPTT_BROJ, DPTT_NAZIV, DPTT_NASELJE, DPTT_DATUM) "
        "VALUES ('10000', 'Zagreb', 'ZAGREB', ?)"_s,
        {QDate(2024, 1, 1)});
    // Only the positions set here carry data; the other fields stay empty. The order of the
    // expected pairs matters, as lists are compared element by element. The country HR and the
    // postcode 10000 are not in the entry: the first is supplied by the function, the second found
    // through DPTT. The space after Ilica belongs to the expected value.
    QStringList entity(14);
    entity[0] = u"12345678903"_s;
    entity[3] = u"N d.o.o."_s;
    entity[4] = u"Ilica"_s;
    entity[12] = u"Zagreb"_s;
    entity[13] = u"a@b.hr"_s;
    using Pair = std::pair<QString, QString>;
    EXPECT_EQ(registerTakeOver(db(), entity), (QList<Pair>{{u"tdbt_part_oib"_s, u"12345678903"_s},
                                                           {u"tdbt_part_naz"_s, u"N d.o.o."_s},
                                                           {u"tdbt_part_uli"_s, u"Ilica "_s},
                                                           {u"tdbt_part_drz"_s, u"HR"_s},
                                                           {u"tdbt_part_ptt"_s, u"10000"_s},
                                                           {u"tdbt_part_mje"_s, u"Zagreb"_s},
                                                           {u"tdbt_part_ema"_s, u"a@b.hr"_s}}));
    entity[0].clear();
    EXPECT_TRUE(registerTakeOver(db(), entity).isEmpty()) << "no OIB takes nothing over";
    EXPECT_EQ(placeOfPostcode(db(), u"10000"_s), u"Zagreb"_s);
}

TEST_P(PartnerHelpersTest, bank_account_checks_follow_the_bank_list_and_the_partners_country)
{
    // Emptying the table first makes ZABA the one known bank, whatever rows the table was created
    // with.
    run(u"DELETE FROM DBAN"_s);
    run(u"INSERT INTO DBAN (DBAN_SIF, DBAN_NAZ) VALUES ('ZABA', 'Zagrebačka banka')"_s);
    // Turns a validation result into field and message, or an empty text when the input is
    // accepted, so a comparison also covers which field is blamed.
    const auto problem = [&](const QString &bank, const QString &account, const QString &iban,
                             const QString &country) {
        const core::Validation v = validateBankAccount(db(), {bank, account, iban, country, 1});
        return v ? v->field + u": "_s + v->message : QString();
    };
    EXPECT_EQ(problem(u"XYZ"_s, QString(), QString(), u"HR"_s),
              u"DZRN_BAN: Šifra banke ne postoji u matičnim podacima!"_s);
    // An empty bank code passes the bank check, so the wrong last digit of the account is what
    // gets reported. An empty country counts as domestic.
    EXPECT_EQ(problem(QString(), u"1001005-1863000161"_s, QString(), QString()),
              u"DZRN_ZRN: Broj žiro-računa nije dobro upisan."_s);
    EXPECT_EQ(problem(u"ZABA"_s, u"1001005-1863000160"_s, u"DE89370400440532013000"_s, QString()),
              u"IBAN nije dobro upisan."_s.prepend(u"DZRN_IBAN: "_s))
        << "a foreign IBAN of a domestic partner";
    // For a partner in DE neither the account nor the IBAN format is checked, so even these values
    // are accepted. The bank code must still exist, and ZABA does.
    EXPECT_EQ(problem(u"ZABA"_s, u"x"_s, u"DE00 anything"_s, u"DE"_s), QString());
    EXPECT_EQ(problem(QString(), u"1001005-1863000160"_s, u"HR1210010051863000160"_s, u"HR"_s),
              QString());
}

TEST_P(PartnerHelpersTest, a_new_address_code_may_be_neither_stored_nor_in_the_work_set)
{
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF, DAOT_NAZ) VALUES ('P1', '001', 'Skladište')"_s);
    const auto problem = [&](const DeliveryAddressInput &input) {
        const core::Validation v = validateDeliveryAddress(db(), input);
        return v ? v->field + u": "_s + v->message : QString();
    };
    // The code 001 is already stored for P1, so a new address can't take it. In the next case 002
    // is not stored but stands in the list of codes from the work set, which blocks it just the
    // same.
    EXPECT_EQ(problem({true, u"P1"_s, u"001"_s, u"Novo"_s, {}}),
              u"DAOT_SIF: Šifra postoji u evidenciji!"_s);
    EXPECT_EQ(problem({true, u"P1"_s, u"002"_s, u"Novo"_s, {u"002"_s}}),
              u"DAOT_SIF: Šifra postoji u evidenciji!"_s);
    // Codes are unique per partner, so P2 may use 001. An existing address, marked by false, may
    // keep its own code although it is both stored and in the work set.
    EXPECT_EQ(problem({true, u"P2"_s, u"001"_s, u"Novo"_s, {}}), QString());
    EXPECT_EQ(problem({false, u"P1"_s, u"001"_s, u"Staro"_s, {u"001"_s}}), QString());
    EXPECT_EQ(problem({true, u"P1"_s, QString(), u"Novo"_s, {}}),
              u"DAOT_SIF: Šifra mora biti popunjena!"_s);
    EXPECT_EQ(problem({true, u"P1"_s, u"003"_s, QString(), {}}),
              u"DAOT_NAZ: Naziv mora biti popunjen!"_s);
}

TEST_P(PartnerHelpersTest, the_waste_refresh_records_an_active_subject_once_and_its_locations)
{
    run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB, PART_MBR, PART_OTPAD_POOBRT, "
        "PART_OTPAD_EONTO_AKTIVAN) VALUES ('P1', 'Prvi', '12345678903', 'MB7', 0, 0)"_s);
    test::FakeEontoClient client;
    // The answer holds the kind of subject, the OIB and the MB number. The kind 1 ends up in
    // PART_OTPAD_POOBRT, which starts at 0.
    client.subject = QStringList{u"1"_s, u"12345678903"_s, QString()};
    // The id 0 has no location behind it and must be passed over; just 17 and 18 are expected in
    // the table.
    client.locationIds = {u"0"_s, u"17"_s, u"18"_s};
    client.locations[u"17"_s] = {u"17"_s,    u"Dvorište"_s, u"5"_s,    u"6"_s, u"7"_s,
                                 u"Ilica"_s, u"1"_s,        u"opis"_s, u"1"_s, u"1"_s};
    // This location has an id and a name but none of the later fields. It follows a complete one
    // on purpose, so values carried over from 17 would show up in its row.
    client.locations[u"18"_s] = {u"18"_s, u"Hala"_s};

    WasteRefreshOutcome outcome = refreshPartnerWasteRegister(db(), u"P1"_s, &client);
    EXPECT_EQ(outcome.result, WasteRefreshOutcome::Result::Active);
    EXPECT_TRUE(outcome.partnerWritten);
    EXPECT_EQ(outcome.message,
              u"eOnto\r\nAktivan: Da\r\nOIB/MB: 12345678903\r\nPravnaOsobaObrt: 1\r\n"_s);
    EXPECT_EQ(outcome.style, 64);
    EXPECT_EQ(wasteState(), u"1|1"_s);
    const QString locations =
        u"SELECT OTPADTLOK_ONTO_LOKACIJAID, OTPADTLOK_ONTO_NAZIVLOKACIJE, "
        "OTPADTLOK_ONTO_PARTNERID, OTPADTLOK_ONTO_PARTNEROIB, OTPADTLOK_ONTO_ZUPANIJAID, "
        "OTPADTLOK_ONTO_LOKACIJAIZSUMPA, OTPADTLOK_ONTO_AKTIVAN FROM OTPADTLOK "
        "ORDER BY OTPADTLOK_ONTO_LOKACIJAID"_s;
    EXPECT_EQ(rows(locations), (QStringList{u"17|Dvorište|P1|12345678903|7|1|1"_s,
                                            u"18|Hala|P1|12345678903|0|0|0"_s}))
        << "unreadable flags are 0, not the previous location's";

    // The subject's answer stays the same while a location's name changes. The partner is then not
    // written again, yet the location row is updated in place, and the count stays at 2.
    client.locations[u"18"_s][1] = u"Nova hala"_s;
    outcome = refreshPartnerWasteRegister(db(), u"P1"_s, &client);
    EXPECT_FALSE(outcome.partnerWritten) << "the same answer changes nothing on the partner";
    EXPECT_EQ(rows(locations).value(1), u"18|Nova hala|P1|12345678903|0|0|0"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM OTPADTLOK"_s), QStringList{u"2"_s});
}

TEST_P(PartnerHelpersTest,
       the_waste_refresh_asks_a_craft_by_its_number_and_keeps_the_row_when_it_fails)
{
    // The stored kind 2 decides the key: the client is asked once, with the number MB7 and not
    // with the OIB.
    run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB, PART_MBR, PART_OTPAD_POOBRT, "
        "PART_OTPAD_EONTO_AKTIVAN) VALUES ('P1', 'Obrt', '12345678903', 'MB7', 2, 1)"_s);
    test::FakeEontoClient client;
    client.subject = QStringList{u"2"_s, QString(), u"MB7"_s};
    EXPECT_EQ(refreshPartnerWasteRegister(db(), u"P1"_s, &client).result,
              WasteRefreshOutcome::Result::Active);
    EXPECT_EQ(client.keys, QStringList{u"MB7"_s});

    // Kind 1 switches the question to the OIB, and the active mark is still 1. The state is
    // therefore 1|1, which both failures below must leave alone.
    run(u"UPDATE PART SET PART_OTPAD_POOBRT = 1"_s);
    client.fails = true;
    const QString failed = u"eOnto\r\nDogodila se greška kod spajanja na eOnto servis!\r\n"_s;
    WasteRefreshOutcome outcome = refreshPartnerWasteRegister(db(), u"P1"_s, &client);
    EXPECT_EQ(outcome.result, WasteRefreshOutcome::Result::Failed);
    EXPECT_EQ(outcome.message, failed);
    EXPECT_EQ(outcome.style, 48);
    outcome = refreshPartnerWasteRegister(db(), u"P1"_s, nullptr);
    EXPECT_EQ(outcome.message, failed) << "a client that cannot be made";
    EXPECT_EQ(wasteState(), u"1|1"_s);

    client.fails = false;
    // An empty subject without a failure means the service answered and knows no such subject.
    // This case comes last because it resets the partner to 0|0, which would hide whether the
    // failures had kept the row.
    client.subject.reset();
    outcome = refreshPartnerWasteRegister(db(), u"P1"_s, &client);
    EXPECT_EQ(outcome.result, WasteRefreshOutcome::Result::NotFound);
    EXPECT_EQ(outcome.message, u"eOnto\r\nPravna osoba/obrt nije pronađena! 12345678903\r\n"_s);
    EXPECT_EQ(wasteState(), u"0|0"_s) << "only a real no-such-subject answer resets the partner";
}

TEST_P(PartnerHelpersTest, a_waste_refresh_that_fails_half_way_writes_nothing)
{
    run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB, PART_OTPAD_POOBRT, "
        "PART_OTPAD_EONTO_AKTIVAN) VALUES ('P1', 'Prvi', '12345678903', 0, 0)"_s);
    test::FakeEontoClient client;
    client.subject = QStringList{u"1"_s, u"12345678903"_s, QString()};
    // The order matters: 17 is read successfully before 18 fails, so the refresh already holds a
    // subject and one location when it breaks off. Neither may reach the database, and the outcome
    // must report the partner as not written.
    client.locationIds = {u"17"_s, u"18"_s};
    client.locations[u"17"_s] = {u"17"_s, u"Dvorište"_s};
    client.failingLocation = u"18"_s;

    const WasteRefreshOutcome outcome = refreshPartnerWasteRegister(db(), u"P1"_s, &client);
    EXPECT_EQ(outcome.result, WasteRefreshOutcome::Result::Failed);
    EXPECT_FALSE(outcome.partnerWritten);
    EXPECT_EQ(outcome.message, u"eOnto\r\nDogodila se greška kod spajanja na eOnto servis!\r\n"_s);
    EXPECT_EQ(wasteState(), u"0|0"_s) << "the subject's answer is not kept";
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM OTPADTLOK"_s), QStringList{u"0"_s})
        << "nor the location read before the failure";
}

// Tests written with TEST_P run only once their fixture is instantiated with parameters, so the
// fixture is named here.
ZORVU_ENGINE_TESTS(PartnerHelpersTest);

} // namespace
