/*
 * Checks the answer of IsUnitOpenAt for a unit, a day and a time of day against the hours stored
 * in the unit's PJED row. SetUp leaves one unit with hours and one without; the tests ask through
 * open() and change single columns by UPDATE between two questions. The hours must therefore be
 * read from the table at each call, or the later expectations would still see the old ones.
 */
#include "tradefixture.h"

#include <trade/engine/openinghours.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class OpeningHours : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // The base SetUp can skip the test, but that does not end this override, so the flag is
        // checked before the database is used.
        if (IsSkipped())
            return;
        make({"TABLE104"});
        exec(db(), u"DELETE FROM PJED"_s);
        insert(u"PJED"_s, {{u"PJED_SIF"_s, u"0001"_s},
                           {u"PJED_FISRVRDEF"_s, 1},
                           {u"PJED_FISRVRTIP"_s, 0},
                           {u"PJED_FISRVRPONOD"_s, u"08:00"_s},
                           {u"PJED_FISRVRPONDO"_s, u"16:00"_s},
                           {u"PJED_FISRVRPONOD2"_s, u"17:00"_s},
                           {u"PJED_FISRVRPONDO2"_s, u"20:00"_s},
                           {u"PJED_FISRVRUTOOD"_s, u"08:00"_s},
                           {u"PJED_FISRVRUTODO"_s, u"16:00"_s},
                           {u"PJED_FISRVRSUBOD"_s, u"08:00"_s},
                           {u"PJED_FISRVRSUBDO"_s, u"12:00"_s},
                           {u"PJED_FISRVRBLAOD"_s, u"09:00"_s},
                           {u"PJED_FISRVRBLADO"_s, u"18:00"_s}});
        insert(u"PJED"_s, {{u"PJED_SIF"_s, u"0002"_s}, {u"PJED_FISRVRDEF"_s, 0}});
    }

    bool open(const QDate &day, const char *time, const QString &unit = u"0001"_s)
    {
        return IsUnitOpenAt(db(), unit, day, QString::fromLatin1(time));
    }
};

TEST_P(OpeningHours, weekday_intervals_include_both_ends)
{
    const QDate monday(2024, 3, 4);
    EXPECT_TRUE(open(monday, "08:00"));
    EXPECT_TRUE(open(monday, "16:00"));
    EXPECT_FALSE(open(monday, "16:01"));
    EXPECT_FALSE(open(monday, "07:59"));
    EXPECT_FALSE(open(monday, "18:00"));
    // Type 0 ignores the second interval, so 18:00 was closed above. With type 1 the hours 17:00
    // to 20:00 count too, and 16:30 lies in the gap between both.
    exec(db(), u"UPDATE PJED SET PJED_FISRVRTIP = 1 WHERE PJED_SIF = '0001'"_s);
    EXPECT_TRUE(open(monday, "18:00"));
    EXPECT_FALSE(open(monday, "16:30"));

    // Sunday has no hours; Saturday, not a holiday, only its own.
    EXPECT_FALSE(open(QDate(2024, 3, 10), "10:00"));
    EXPECT_TRUE(open(QDate(2024, 3, 9), "10:00"));
    EXPECT_FALSE(open(QDate(2024, 3, 9), "14:00"));
}

TEST_P(OpeningHours, holiday_hours_add_to_the_weekday)
{
    // With holiday hours of 09:00 to 12:00, only the weekday hours of 08:00 to 16:00 can explain
    // that 14:00 is open.
    exec(db(), u"UPDATE PJED SET PJED_FISRVRBLADO = '12:00' WHERE PJED_SIF = '0001'"_s);
    const QDate assumption(2023, 8, 15); // a Tuesday
    EXPECT_TRUE(open(assumption, "14:00"));
    EXPECT_TRUE(open(assumption, "09:30"));
    EXPECT_FALSE(open(assumption, "07:00"));
    exec(db(), u"UPDATE PJED SET PJED_FISRVRBLADO = '18:00' WHERE PJED_SIF = '0001'"_s);
    EXPECT_TRUE(open(assumption, "17:00"));
    // The 22nd is a Tuesday as well, so 17:00 was open a week earlier by the holiday hours alone.
    EXPECT_FALSE(open(QDate(2023, 8, 22), "17:00"));
    // Christmas 2022 fell on a Sunday: open only by the holiday hours.
    EXPECT_TRUE(open(QDate(2022, 12, 25), "10:00"));
}

TEST_P(OpeningHours, unit_without_hours_or_row_is_always_open)
{
    EXPECT_TRUE(open(QDate(2024, 3, 10), "03:00", u"0002"_s));
    EXPECT_TRUE(open(QDate(2024, 3, 10), "03:00", u"9999"_s));
    // No day to take the hours of: nothing can be read, so the unit counts as open.
    EXPECT_TRUE(open(QDate(), "23:00"));
}

ZORVU_ENGINE_TESTS(OpeningHours);

} // namespace
