/*
 * Tests filling placeholders in document texts with a unit's address or signatory and a user's
 * name or signature. The values come through lookup functions passed in, so most tests use small
 * fakes that record which codes were asked for. A lookup can fail, find nothing or find a value,
 * and each outcome gives a different text. The last test runs the signature lookup against a real
 * table.
 */
#include <common/engine/documenttext.h>

#include <support/testsupport.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

// Filled by position: code, name, street, house number, its addition, postcode, town, signatory.
// The expected address texts below are built from these values.
const BusinessUnit Unit0001{u"0001"_s, u"Poslovnica 1"_s, u"Ilica"_s,  u"5"_s,
                            u"a"_s,    u"10000"_s,        u"Zagreb"_s, u"Ana Anić"_s};

// Records the codes asked for; knows only unit 0001.
struct UnitTable
{
    QStringList asked;
    bool fails = false;
    BusinessUnitLookup lookup()
    {
        // Captures this, so the table must outlive the function it hands out.
        return [this](const QString &code) -> LookupResult<BusinessUnit> {
            asked << code;
            if (fails)
                return {false, std::nullopt};
            if (code == u"0001"_s)
                return {true, Unit0001};
            return {true, std::nullopt};
        };
    }
};

// An unknown unit puts its code in the text, but a failed lookup leaves the place empty.
// Placeholders match case-sensitively, and a text without one must not cause a lookup at all.
TEST(DocumentPlaceholders, unit_address_replaces_every_exact_occurrence)
{
    const struct
    {
        QString text;
        QString code;
        bool fails;
        QString expected;
        bool looksUp;
    } cases[] = {
        {u"Izdao: &PJED_NAZ&"_s, u"0001"_s, false, u"Izdao: Poslovnica 1,Ilica 5a,10000 Zagreb"_s,
         true},
        {u"&PJED_NAZ& / &PJED_NAZ&"_s, u"0001"_s, false,
         u"Poslovnica 1,Ilica 5a,10000 Zagreb / Poslovnica 1,Ilica 5a,10000 Zagreb"_s, true},
        {u"bez oznake"_s, u"0001"_s, false, u"bez oznake"_s, false},
        {u"&pjed_naz&"_s, u"0001"_s, false, u"&pjed_naz&"_s, false},
        {u"[&PJED_NAZ&]"_s, u"0099"_s, false, u"[0099]"_s, true},
        {u"[&PJED_NAZ&]"_s, u"0001"_s, true, u"[]"_s, true},
    };
    for (const auto &c : cases) {
        UnitTable table;
        table.fails = c.fails;
        EXPECT_EQ(ReplaceUnitAddressPlaceholder(c.text, c.code, table.lookup()), c.expected);
        EXPECT_EQ(!table.asked.isEmpty(), c.looksUp) << c.text.toStdString();
    }
}

TEST(DocumentPlaceholders, short_codes_are_padded_and_blank_house_numbers_leave_no_gap)
{
    UnitTable table;
    EXPECT_EQ(
        ReplaceUnitSignatoryPlaceholder(u"Potpis: &PJED_POTPISNIK&"_s, u"1"_s, table.lookup()),
        u"Potpis: 1"_s);
    // The code is filled up to four characters with blanks, not zeros, so "1" does not find unit
    // 0001. The text then shows the code as given, without the padding.
    EXPECT_EQ(table.asked, QStringList{u"1   "_s});
    EXPECT_EQ(ReplaceUnitSignatoryPlaceholder(u"&PJED_POTPISNIK&"_s, u"0001"_s, table.lookup()),
              u"Ana Anić"_s);

    BusinessUnit bare = Unit0001;
    // Parts holding only blanks count as empty, and the space before the house number goes with
    // them: "Ilica,", not "Ilica ,".
    bare.PJED_KBR = u"  "_s;
    bare.PJED_KBRADD = u" "_s;
    EXPECT_EQ(BusinessUnitAddressText(bare), u"Poslovnica 1,Ilica,10000 Zagreb"_s);
}

TEST(DocumentPlaceholders, user_placeholders_use_name_and_signature)
{
    auto displayName = [](const QString &login) {
        return login == u"ana"_s ? u"Ana Anić"_s : u"Korisnik"_s;
    };
    EXPECT_EQ(ReplaceUserNamePlaceholder(u"&SUSR_NAZ&"_s, u"ana"_s, displayName), u"Ana Anić"_s);
    EXPECT_EQ(ReplaceUserNamePlaceholder(u"&SUSR_NAZ&"_s, u"x"_s, displayName), u"Korisnik"_s);

    QStringList asked;
    TextLookup signatures = [&](const QString &login) -> LookupResult<QString> {
        asked << login;
        // The login arrives padded to 20 characters, so the fake has to trim it before comparing.
        if (login.trimmed() == u"ana"_s)
            return {true, u"A. Anić"_s};
        return {true, std::nullopt};
    };
    EXPECT_EQ(ReplaceUserSignaturePlaceholder(u"&SUSR_POTPIS&"_s, u"ana"_s, signatures),
              u"A. Anić"_s);
    EXPECT_EQ(asked.constFirst().size(), 20);
    // Without a signature the login itself is used, unpadded, and the text around the placeholder
    // stays.
    EXPECT_EQ(ReplaceUserSignaturePlaceholder(u"&SUSR_POTPIS&!"_s, u"ivo"_s, signatures),
              u"ivo!"_s);
}

TEST(DocumentPlaceholders, signature_is_read_from_the_users_table_by_the_padded_login)
{
    zorvu::test::TempHome home;
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"signatures"_s);
    db.setDatabaseName(u":memory:"_s);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"CREATE TABLE SUSR (SUSR_LOG VARCHAR(20), SUSR_POTPIS VARCHAR(100))"_s));
    // Stored without padding, while the lookup is called with the padded login; the match has to
    // hold despite the trailing blanks.
    ASSERT_TRUE(q.exec(u"INSERT INTO SUSR VALUES ('ana', 'A. Anić')"_s));
    const TextLookup lookup = [&db](const QString &login) {
        return UserSignatureFromDatabase(db, login);
    };
    EXPECT_EQ(ReplaceUserSignaturePlaceholder(u"&SUSR_POTPIS&"_s, u"ana"_s, lookup), u"A. Anić"_s);
    EXPECT_EQ(ReplaceUserSignaturePlaceholder(u"&SUSR_POTPIS&"_s, u"ivo"_s, lookup), u"ivo"_s);
    q.finish();
    db.close();
    // Qt expects no QSqlDatabase handle to hold the connection when it is removed, so this one is
    // emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"signatures"_s);
}

} // namespace
