/*
 * Pins down which names and years may become part of an SQL statement or a database name. Years
 * are checked first, then the tables named after them, since a name is built from a valid base
 * plus a working year and comes back empty if either is bad. The validators for tables, columns,
 * indexes and catalogs are compared side by side because their rules differ in letter case, first
 * character and length. The last tests cover catalogs made for a single run and the choice of a
 * chart suffix.
 */
#include <core/engine/identifiers.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Identifiers, per_year_names_come_only_from_working_years)
{
    EXPECT_EQ(perYearTableName(u"PNAL"_s, 2024), u"PNAL2024"_s);
    EXPECT_EQ(perYearTableName(u"PNAL"_s, 1901), u"PNAL1901"_s);
    EXPECT_EQ(perYearTableName(u"PNAL"_s, 2998), u"PNAL2998"_s);
    // 1900 and 2999 lie just outside the working years 1901 to 2998. Callers get an empty name
    // rather than an error, so they must check for it.
    for (const int year : {0, 1900, 2999, -2024})
        EXPECT_EQ(perYearTableName(u"PNAL"_s, year), QString()) << year;
    // A base that would make no valid name gives none, whatever the year.
    EXPECT_EQ(perYearTableName(u"pnal"_s, 2024), QString());
    EXPECT_EQ(perYearTableName(u"PN AL"_s, 2024), QString());
}

TEST(Identifiers, a_span_of_years_runs_back_from_the_working_year_within_its_bounds)
{
    EXPECT_EQ(perYearTableNames(u"FPGP"_s, 2024, 0), QStringList{u"FPGP2024"_s});
    EXPECT_EQ(perYearTableNames(u"FPGP"_s, 2024, 2),
              (QStringList{u"FPGP2024"_s, u"FPGP2023"_s, u"FPGP2022"_s}));
    // A negative span counts as zero: the working year itself is still returned.
    EXPECT_EQ(perYearTableNames(u"FPGP"_s, 2024, -3), QStringList{u"FPGP2024"_s});
    // No year before the first working year, and never more than 100 back.
    EXPECT_EQ(perYearTableNames(u"FPGP"_s, 1902, 5), (QStringList{u"FPGP1902"_s, u"FPGP1901"_s}));
    // The working year plus the 100 before it makes 101 names, 2500 down to 2401 and 2400.
    EXPECT_EQ(perYearTableNames(u"FPGP"_s, 2500, 1000).size(), 101);
    EXPECT_TRUE(perYearTableNames(u"fpgp"_s, 2024, 2).isEmpty());
}

TEST(Identifiers, a_typed_year_is_four_digits_of_a_working_year)
{
    EXPECT_EQ(parseWorkingYear(u"2024"_s), 2024);
    // The whole text must match: a leading space, a fifth digit and full-width Unicode digits are
    // refused, although the last are digits to Unicode too.
    for (const QString &text : {u"20"_s, u"2 OR"_s, u"1900"_s, u"2999"_s, u" 2024"_s, u"２０２４"_s,
                                u"20245"_s, QString()})
        EXPECT_EQ(parseWorkingYear(text), std::nullopt) << text.toStdString();
}

TEST(Identifiers, names_that_may_go_into_a_statement)
{
    // Tables need capitals, while columns and catalogs take either case; a leading underscore
    // passes for catalogs alone. The 64 and 63 letter rows mark the catalog limit: 63 fits, 64
    // does not, yet both are valid columns.
    const struct
    {
        QString name;
        bool table;
        bool column;
        bool catalog;
    } cases[] = {
        {u"PNAL2024"_s, true, true, true},
        {u"pnal2024_1"_s, false, true, true},
        {u"AUTOID"_s, true, true, true},
        {u"_X"_s, false, false, true},
        {u"1ABC"_s, false, false, false},
        {u"A-B"_s, false, false, false},
        {u"X; DROP TABLE Y"_s, false, false, false},
        {QString(), false, false, false},
        {u"Š"_s, false, false, false},
        {QString(64, u'a'), false, true, false},
        {QString(63, u'a'), false, true, true},
        // The server's own catalogs, in any case, are no target for a company.
        {u"template0"_s, false, true, false},
        {u"TEMPLATE1"_s, true, true, false},
        {u"Postgres"_s, false, true, false},
        {u"postgres1"_s, false, true, true},
        // A name read back with a line feed after it names another object.
        {u"SUSR1\n"_s, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isValidTableName(c.name), c.table) << c.name.toStdString();
        EXPECT_EQ(isValidColumnName(c.name), c.column) << c.name.toStdString();
        // Index names follow the column rule, so the table has no separate field for them.
        EXPECT_EQ(isValidIndexName(c.name), c.column) << c.name.toStdString();
        EXPECT_EQ(isValidCatalogName(c.name), c.catalog) << c.name.toStdString();
    }
}

TEST(Identifiers, the_form_of_the_programs_passing_catalogs_is_exact)
{
    // The form is any stem, even an empty one, then "_zorvu_" and exactly 16 hexadecimal digits,
    // in either case.
    for (const QString &name : {u"firma_zorvu_0123456789abcdef"_s, u"F_ZORVU_0123456789ABCDEF"_s,
                                u"_zorvu_ffffffffffffffff"_s})
        EXPECT_TRUE(isRunCatalogName(name)) << name.toStdString();
    // These miss by one detail each, such as 15 or 17 digits, a "g" among them, or no underscore
    // before "zorvu".
    for (const QString &name :
         {u"firma_zorvu_0123456789abcde"_s, u"firma_zorvu_0123456789abcdef0"_s,
          u"firma_zorvu_kopija"_s, u"firma_zorvu_0123456789abcdeg"_s, u"firma_new_20240101000000"_s,
          u"firmazorvu_0123456789abcdef"_s})
        EXPECT_FALSE(isRunCatalogName(name)) << name.toStdString();
    // A run's own catalog has that form and stays within the server's length, whatever the name.
    for (const QString &catalog : {u"firma"_s, QString(63, u'a')}) {
        // The tag is generated, so the result is checked by form, not by value. With a 63-letter
        // name the stem must be cut: 40 letters, 7 for "_zorvu_" and 16 digits make exactly 63.
        const QString made = runCatalogStem(catalog) + newRunTag();
        EXPECT_TRUE(isRunCatalogName(made) && isValidCatalogName(made)) << made.toStdString();
        EXPECT_FALSE(isCompanyCatalogName(made)) << made.toStdString();
        EXPECT_TRUE(made.startsWith(catalog.left(40))) << made.toStdString();
    }
}

TEST(GetFkonSuffix, names_the_chart_from_the_settings_year_on)
{
    struct Case
    {
        QString year;
        QString workingYear;
        int setting;
        QString suffix;
    };
    // The suffix is the setting, not the year asked for: 2024 with setting 2020 gives "2020". A
    // given year wins over the working year, which counts when the year is empty. A year before
    // the setting gives no suffix, and neither does a setting of 0 or 2016.
    const Case cases[] = {
        {u"2019"_s, u"2026"_s, 2020, QString()}, {u"2020"_s, u"2026"_s, 2020, u"2020"_s},
        {u"2024"_s, u"2019"_s, 2020, u"2020"_s}, {QString(), u"2024"_s, 2020, u"2020"_s},
        {QString(), u"2019"_s, 2020, QString()}, {u"2024"_s, u"2024"_s, 0, QString()},
        {u"2024"_s, u"2024"_s, 2016, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetFkonSuffix(c.year, FkonSettings{c.workingYear, c.setting}), c.suffix)
            << c.year.toStdString() << '/' << c.workingYear.toStdString() << '/' << c.setting;
}

} // namespace
