/*
 * Runs the master data checks of the codelists engine and compares both what they answer and which
 * prompts they show. Most tests make tables through one connection, fill them, and let the checks
 * read them back through the company connection, which reaches the same database. runCases drives
 * the lists of cases: it makes one call, compares the answer, then drains the recorded prompts
 * before the next call. Company year, user login and open connections are process-wide state that
 * tests change midway, so the order of steps and of cases matters. A derived fixture repeats the
 * letter folding test in a catalog of its own, and a last fixture needs no database because its
 * check searches a recordset held in memory.
 */
#include <codelists/engine/codecheck.h>
#include <codelists/engine/codechecks.h>

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>

#include <support/enginefixture.h>
#include <support/paramname.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace zorvu;
using namespace zorvu::codelists::sy_util;
using namespace Qt::Literals::StringLiterals;
using core::app;

namespace {

using Row = std::vector<std::pair<QString, QVariant>>;

// A company database on either engine that the process's company connection points at, with
// master tables made by their registered definitions and filled by the test.
class CodeChecks : public test::EngineTest
{
protected:
    // The tables are made through db() and the checks read through CompanyDatabase, so both
    // connections have to reach the same database. The year and login set here are the starting
    // state of each test.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base fixture only returns from its own SetUp. Without
        // this test the lines below would go on using services that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
        // The text year has to agree with the number 2024 in runSettings: tables of the year are
        // made from that number, while the checks follow the company's year. With both at 2024 the
        // waste register is OTPADONTO2024 on either side.
        app().CurrentCompany->CompanyGod = u"2024"_s;
        app().user.SessionUserLogin = u"ana"_s;
    }

    // GoogleTest calls TearDown even when SetUp skipped or failed, hence the two guards. The
    // company connection is closed before the base fixture takes down its own part.
    void TearDown() override
    {
        if (core::AppServices::exists() && app().CompanyDatabase)
            app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    // The loop has to bind by reference, since the address of a copied element would dangle after
    // the return. A null result means that the name is not registered: makeTable fails on it and
    // makeTableOrStandIn switches to its own columns.
    static const schema::TableDefinition *definitionOf(const QString &base)
    {
        for (const auto &def : schema::TableRegistry::instance().definitions())
            if (def.baseName == base)
                return &def;
        return nullptr;
    }

    // The settings are read afresh at each call, so a test that changes ScfgFinfkon16 must do so
    // before it makes its tables. The year stays 2024 even after a test moves the company to
    // another year.
    static schema::TableRunSettings runSettings()
    {
        schema::TableRunSettings settings;
        settings.CompanyGod = 2024;
        settings.ScfgFinfkon16 = app().settings.ScfgFinfkon16;
        return settings;
    }

    // Makes the table of a registered definition, empty (seeds removed); `name` as the
    // definition takes it (a per-year table of another year).
    void makeTable(const QString &base, const QString &name = QString())
    {
        const schema::TableDefinition *def = definitionOf(base);
        ASSERT_TRUE(def) << "no registered definition of " << base.toStdString();
        // The name is resolved from the same definition, name and settings that the run below
        // gets, because the DELETE needs the final table name. An empty name for OTPADONTO gives
        // OTPADONTO2024.
        const QString table = schema::definitionTableName(*def, name, runSettings());
        ASSERT_TRUE(schema::runTableDefinition(*def, db(), name, true, runSettings()))
            << table.toStdString();
        // With the seeds gone, a code exists only if the test inserted it, so the "missing" cases
        // do not depend on what a definition seeds.
        exec(db(), u"DELETE FROM "_s + table);
    }

    // An ASSERT inside makeTable leaves only makeTable. The wrapper here stops the loop at the
    // first table that could not be made, and MAKE_TABLES passes the stop on to the test body.
    void makeTables(const QStringList &bases)
    {
        for (const QString &base : bases)
            ASSERT_NO_FATAL_FAILURE(makeTable(base));
    }

    // A table whose definition is not registered: made with the columns the check reads,
    // through the engine's own column types. Once the definition is registered it is used.
    void makeTableOrStandIn(const QString &base, const core::TableStruct &standIn)
    {
        // Either way the caller gets an empty table of the same name and fills it with the same
        // insert, so the test body needs no branch of its own.
        if (definitionOf(base))
            makeTable(base);
        else
            ASSERT_TRUE(db().DatabaseTable_Create(base, standIn, {})) << base.toStdString();
    }

    // Builds a parameterised INSERT from the row: FANS_ANA and FANS_SIF give "(FANS_ANA,FANS_SIF)
    // VALUES (?,?)". Values are bound, so O'N needs no escaping, while table and column names go
    // into the text as they are. Columns left out of the row stay at the table's default or NULL,
    // which some tests rely on.
    void insert(const QString &table, const Row &row)
    {
        QStringList columns, marks;
        for (const auto &[column, value] : row) {
            columns << column;
            marks << u"?"_s;
        }
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(u"INSERT INTO "_s + table + u" ("_s + columns.join(u',') +
                              u") VALUES ("_s + marks.join(u',') + u')'))
            << q.lastError().text().toStdString();
        // Positional marks are filled in the order of binding, so this loop has to walk the row in
        // the same order as the one that collected the columns.
        for (const auto &[column, value] : row)
            q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << table.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Dropping a table is how the tests turn a later look-up into a failed read, which many checks
    // answer differently from a look-up that finds no row.
    void drop(const QString &table) { exec(db(), u"DROP TABLE "_s + table); }

    // The prompts shown since the last call, each checked for the style every check uses.
    QStringList shown()
    {
        // This has to be a reference: clear() below must empty the list that the message service
        // fills, not a copy. EXPECT is used in the loop because ASSERT cannot be used in a
        // function that returns a value.
        auto &script = services().messages();
        for (const auto &message : script.shown) {
            EXPECT_EQ(message.buttons, 48);
            EXPECT_EQ(message.title, core::programTitle());
        }
        // The texts are taken out before the list is cleared. Because every call empties the list,
        // two calls in a row return the prompts once and then nothing.
        const QStringList prompts = script.prompts();
        script.shown.clear();
        return prompts;
    }

    QString firstText(const QString &sql)
    {
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : u"<none>"_s;
    }
};

// Makes master tables from their registered definitions; a missing one fails the test.
#define MAKE_TABLES(...) ASSERT_NO_FATAL_FAILURE(makeTables({__VA_ARGS__}))

// One call of a check and what it must answer and show.
struct Case
{
    // Goes into the failure trace, so a failed comparison names the case although all cases share
    // the same two EXPECT lines.
    const char *label;
    // The check is wrapped rather than called while the list is built, so it runs only when its
    // turn comes and sees the state left by the cases before it.
    std::function<bool()> call;
    bool accepted;
    // The exact texts in the order shown; an empty list demands that the call shows nothing.
    QStringList messages;
};

// Cases run in list order and share tables and process state, so an earlier case may set up a
// later one. Prompts still waiting when the run starts would be counted against the first case, so
// callers drain them beforehand.
void runCases(const std::vector<Case> &cases, const std::function<QStringList()> &shown)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The call has to come before shown(), which collects and clears what this call raised.
        // EXPECT lets the remaining cases run after a mismatch.
        EXPECT_EQ(c.call(), c.accepted);
        EXPECT_EQ(shown(), c.messages);
    }
}

const QString kNoCountry = u"Oznaka zemlje ne postoji u matičnim podacima!"_s;

// The code is fitted to three characters before the look-up: "HRVX" becomes "HRV" and is found,
// and "HR " equals "HR". Leading blanks are kept, so " HR" is not found. A code of blanks is not
// treated as empty; it goes to the look-up and gets the "does not exist" prompt.
TEST_P(CodeChecks, country_codes_are_padded_cut_and_case_blind)
{
    // Without a table the empty code is still refused as empty: no statement runs for it.
    EXPECT_FALSE(CheckCountryCode(QString()));
    EXPECT_EQ(shown(), QStringList{u"Obvezan je ispravan unos oznake zemlje."_s});

    MAKE_TABLES(u"DZEM"_s);
    // HRV is there for the cut of "HRVX", and ČŠĐ for letters outside ASCII, which a plain ASCII
    // fold would leave unequal to "čšđ".
    for (const QString &code : {u"HR"_s, u"HRV"_s, u"ČŠĐ"_s})
        insert(u"DZEM"_s, {{u"DZEM_OZN"_s, code}});
    runCases(
        {
            {"empty",
             [] { return CheckCountryCode(u""_s); },
             false,
             {u"Obvezan je ispravan unos oznake zemlje."_s}},
            {"missing", [] { return CheckCountryCode(u"XX"_s); }, false, {kNoCountry}},
            {"lower case", [] { return CheckCountryCode(u"hr"_s); }, true, {}},
            {"trailing blanks", [] { return CheckCountryCode(u"HR "_s); }, true, {}},
            {"cut to three", [] { return CheckCountryCode(u"HRVX"_s); }, true, {}},
            {"blanks are no code", [] { return CheckCountryCode(u"   "_s); }, false, {kNoCountry}},
            {"leading blank", [] { return CheckCountryCode(u" HR"_s); }, false, {kNoCountry}},
            {"Croatian letters fold", [] { return CheckCountryCode(u"čšđ"_s); }, true, {}},
            {"mixed Croatian case", [] { return CheckCountryCode(u"Čšđ"_s); }, true, {}},
            {"quote stays a literal",
             [] { return CheckCountryCode(u"H'R"_s); },
             false,
             {kNoCountry}},
        },
        [this] { return shown(); });
}

// A failed read has no common answer. The country and currency checks refuse as if the code did
// not exist, the text check accepts, and the account check accepts unless it is asked about
// activity.
TEST_P(CodeChecks, a_failed_read_answers_as_the_check_says)
{
    // The log is read before and after, and the bytes must be equal: a failed read inside a check
    // must not add a line to it.
    const QString errorLog = services().programFolder() + u"/ERRORLOG.TXT"_s;
    const QByteArray logBefore = test::readFileBytes(errorLog);
    // No master tables at all.
    EXPECT_FALSE(CheckCountryCode(u"HR"_s));
    EXPECT_EQ(shown(), QStringList{kNoCountry});
    EXPECT_TRUE(CheckTextCode(u"T1"_s));
    EXPECT_TRUE(CheckAccountNumber(u"1000"_s, false));
    EXPECT_EQ(shown(), QStringList());
    // Asked for an active account, the check refuses a failed read with the "inactive" prompt, not
    // the "does not exist" one, although no chart was read.
    EXPECT_FALSE(CheckAccountNumber(u"1000"_s, true));
    EXPECT_EQ(shown(), QStringList{u"Broj konta je NEAKTIVAN!"_s});

    // A closed company connection is a failed read too.
    app().CompanyDatabase->Connection_Close();
    // Here the statement cannot run because the connection itself is closed. The answer has the
    // same form as for the country code without its table.
    EXPECT_FALSE(CheckCurrencyCode(u"EUR"_s));
    EXPECT_EQ(shown(), QStringList{u"Oznaka valute ne postoji u matičnim podacima!"_s});
    // Refusals are told by the messages alone.
    EXPECT_EQ(test::readFileBytes(errorLog), logBefore);
}

// 40000 lies above 32767, the largest signed 16-bit number, and would wrap to -25536 if it were
// narrowed. Only 0 counts as empty; -5 is a key like any other and is found.
TEST_P(CodeChecks, employee_numbers_compare_as_32_bit_numbers)
{
    MAKE_TABLES(u"DZAP"_s);
    insert(u"DZAP"_s, {{u"DZAP_MB"_s, 40000}});
    insert(u"DZAP"_s, {{u"DZAP_MB"_s, -5}});
    const QString missing = u"Šifra zaposlenika ne postoji u matičnim podacima!"_s;
    runCases(
        {
            {"above 16 bits", [] { return CheckEmployeeNumber(40000); }, true, {}},
            {"missing", [] { return CheckEmployeeNumber(70000); }, false, {missing}},
            {"zero is empty",
             [] { return CheckEmployeeNumber(0); },
             false,
             {u"Obvezan je ispravan unos šifre zaposlenika."_s}},
            {"negative is looked up", [] { return CheckEmployeeNumber(-5); }, true, {}},
        },
        [this] { return shown(); });
}

// Some checks are stricter than the case-blind comparison of the country code. Articles must match
// exactly, letter case and trailing blanks included, while the trade document kind ignores
// trailing blanks.
TEST_P(CodeChecks, exact_and_trimmed_keys_narrow_the_case_blind_look_up)
{
    MAKE_TABLES(u"DART"_s, u"FISP"_s, u"RISP"_s, u"PART"_s);
    // DART_AKT = 1 marks the article as inactive, not active. The same row is accepted when
    // activity is not asked for and refused when it is.
    insert(u"DART"_s, {{u"DART_SIF"_s, u"ABC"_s}, {u"DART_AKT"_s, 1}});
    insert(u"FISP"_s, {{u"FISP_SIF"_s, u"TEM"_s}});
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"RN"_s}});
    // The stored code has ten characters. The eleven of "P123456789X" are not cut down to it,
    // unlike the country code, so the longer entry must not find this partner.
    insert(u"PART"_s, {{u"PART_SIF"_s, u"P123456789"_s}});
    const QString noArticle = u"Šifra artikla ne postoji u matičnim podacima!"_s;
    // The ledger kind check shows this "entry is required" prompt for a kind that is not in the
    // table too, so "tem" and "XYZ" get the same text as an empty entry would suggest.
    const QString kindEmpty = u"Obvezan je ispravan unos šifre isprave (temeljnice)."_s;
    runCases(
        {
            {"article in another case",
             [] { return CheckArticleCode(u"abc"_s, false); },
             false,
             {noArticle}},
            {"article with a trailing blank",
             [] { return CheckArticleCode(u"ABC "_s, false); },
             false,
             {noArticle}},
            {"article exact", [] { return CheckArticleCode(u"ABC"_s, false); }, true, {}},
            {"inactive article when asked",
             [] { return CheckArticleCode(u"ABC"_s, true); },
             false,
             {u"Šifra artikla je NEAKTIVNA!"_s}},
            {"ledger kind in another case",
             [] { return CheckLedgerDocumentKindCode(u"tem"_s); },
             false,
             {kindEmpty}},
            {"ledger kind missing",
             [] { return CheckLedgerDocumentKindCode(u"XYZ"_s); },
             false,
             {kindEmpty}},
            {"ledger kind exact", [] { return CheckLedgerDocumentKindCode(u"TEM"_s); }, true, {}},
            {"trade kind with blanks",
             [] { return CheckTradeDocumentKindCode(u"RN "_s, true); },
             true,
             {}},
            {"partner longer than its width",
             [] { return CheckPartnerCode(u"P123456789X"_s, false); },
             false,
             {u"Šifra partnera ne postoji u matičnim podacima!"_s}},
        },
        [this] { return shown(); });
}

// Partner codes ignore trailing blanks but keep leading blanks and letter case. The submitter key
// is a number entered as text: " 1" and "1.0" both mean 1, while "1.5" is not whole and is
// answered as not found.
TEST_P(CodeChecks, partner_codes)
{
    MAKE_TABLES(u"PART"_s, u"JOPPDTPIZ"_s);
    insert(u"PART"_s, {{u"PART_SIF"_s, u"P1"_s}, {u"PART_AKT"_s, 1}});
    // This row gives no PART_AKT, and the "quote" case asks for an active partner, so an activity
    // mark that was not set has to count as active.
    insert(u"PART"_s, {{u"PART_SIF"_s, u"O'N"_s}});
    // The one submitter has the key 1. The entry "1 OR 1=1" must be refused as no number; placed
    // in a statement as text, its condition would hold for this row.
    insert(u"JOPPDTPIZ"_s, {{u"JOPPDTPIZ_SIF"_s, 1}});
    const QString noPartner = u"Šifra partnera ne postoji u matičnim podacima!"_s;
    const QString noSubmitter = u"Oznaka podnositelja ne postoji u matičnim podacima!"_s;
    runCases(
        {
            {"trailing blanks", [] { return CheckPartnerCode(u"P1   "_s, false); }, true, {}},
            {"leading blanks",
             [] { return CheckPartnerCode(u"  P1"_s, false); },
             false,
             {noPartner}},
            {"inactive, not asked", [] { return CheckPartnerCode(u"P1"_s, false); }, true, {}},
            {"another letter case",
             [] { return CheckPartnerCode(u"p1"_s, false); },
             false,
             {noPartner}},
            {"inactive, asked",
             [] { return CheckPartnerCode(u"P1"_s, true); },
             false,
             {u"Šifra partnera je NEAKTIVNA!"_s}},
            {"missing, asked", [] { return CheckPartnerCode(u"P2"_s, true); }, false, {noPartner}},
            {"quote", [] { return CheckPartnerCode(u"O'N"_s, true); }, true, {}},
            {"empty",
             [] { return CheckPartnerCode(u""_s, true); },
             false,
             {u"Obvezan je ispravan unos šifre partnera."_s}},
            {"submitter", [] { return CheckJoppdSubmitterCode(u" 1"_s); }, true, {}},
            {"submitter injection",
             [] { return CheckJoppdSubmitterCode(u"1 OR 1=1"_s); },
             false,
             {noSubmitter}},
            {"submitter with a decimal point",
             [] { return CheckJoppdSubmitterCode(u"1.0"_s); },
             true,
             {}},
            {"submitter not whole",
             [] { return CheckJoppdSubmitterCode(u"1.5"_s); },
             false,
             {noSubmitter}},
        },
        [this] { return shown(); });
}

// A login with rows in SUSRJED is limited to those units, and a login without rows may use any
// existing unit. Here ana has only 0001, while ivo has none and so passes with 0002 but not with
// 0003, which does not exist.
TEST_P(CodeChecks, business_units_of_the_user)
{
    MAKE_TABLES(u"PJED"_s, u"SUSRJED"_s);
    for (const QString &unit : {u"0001"_s, u"0002"_s})
        insert(u"PJED"_s, {{u"PJED_SIF"_s, unit}});
    insert(u"SUSRJED"_s, {{u"SUSRJED_USR"_s, u"ana"_s}, {u"SUSRJED_JED"_s, u"0001"_s}});
    const QString refused =
        u"Šifra poslovne jedinice ne postoji u matičnim podacima ili korisniku nije dodjeljana!"_s;
    // Sets the login when the case runs. Set while the list is being built, the last login would
    // apply to all the cases. Login and check are captured by value because the returned callable
    // outlives this call.
    auto asUser = [](const QString &login, auto check) {
        return [login, check] {
            app().user.SessionUserLogin = login;
            return check();
        };
    };
    // Turns a code and its flag into a call without arguments, so that asUser can wrap it in the
    // same way as it wraps UserHasNoBusinessUnits.
    auto unit = [](const QString &code, bool userUnitsOnly) {
        return [code, userUnitsOnly] { return CheckBusinessUnitCode(code, userUnitsOnly); };
    };
    runCases(
        {
            {"another unit", asUser(u"ana"_s, unit(u"0002"_s, true)), false, {refused}},
            {"own unit", asUser(u"ana"_s, unit(u"0001"_s, true)), true, {}},
            {"login in another case", asUser(u"ANA"_s, unit(u"0002"_s, true)), false, {refused}},
            {"any unit when not limited", asUser(u"ana"_s, unit(u"0002"_s, false)), true, {}},
            {"user without units", asUser(u"ivo"_s, unit(u"0002"_s, true)), true, {}},
            {"missing unit", asUser(u"ivo"_s, unit(u"0003"_s, true)), false, {refused}},
            {"has units", asUser(u"ana"_s, UserHasNoBusinessUnits), false, {}},
            {"has none", asUser(u"ivo"_s, UserHasNoBusinessUnits), true, {}},
        },
        [this] { return shown(); });

    // A limited user is never let through by a failed read; an unlimited one is.
    drop(u"PJED"_s);
    // ivo has no units of his own and was accepted for 0002 above, so the refusal that follows
    // comes from the dropped table and not from his rights.
    app().user.SessionUserLogin = u"ivo"_s;
    EXPECT_FALSE(CheckBusinessUnitCode(u"0002"_s, true));
    EXPECT_EQ(shown(), QStringList{refused});
    EXPECT_TRUE(CheckBusinessUnitCode(u"0002"_s, false));
    drop(u"SUSRJED"_s);
    EXPECT_FALSE(CheckBusinessUnitCode(u"0002"_s, true));
    EXPECT_EQ(shown(), QStringList{refused});
    // With SUSRJED gone, the question "has no units" is answered false. The user then counts as
    // limited, which is the stricter answer, and no prompt is shown.
    EXPECT_FALSE(UserHasNoBusinessUnits());
    EXPECT_EQ(shown(), QStringList());
}

// Both parts of a key have to match the same row: A1 exists for kind 2 but not for kind 3, and D1
// for partner P1 but not for P2. An empty partner is refused with the prompt for the recipient
// code.
TEST_P(CodeChecks, two_part_keys_and_analytics_kinds)
{
    // The kind is tested before the code and before any table is read.
    EXPECT_FALSE(CheckAnalyticsCode(1, u"A1"_s));
    EXPECT_EQ(shown(), QStringList{u"Obvezan je ispravan unos šifre analitike."_s});
    EXPECT_FALSE(CheckAnalyticsCode(2, u""_s));
    EXPECT_EQ(shown(), QStringList{u"Obvezan je ispravan unos analitičke šifre."_s});

    MAKE_TABLES(u"FANS"_s, u"DAOT"_s);
    insert(u"FANS"_s, {{u"FANS_ANA"_s, 2}, {u"FANS_SIF"_s, u"A1"_s}});
    insert(u"DAOT"_s, {{u"DAOT_PAR"_s, u"P1"_s}, {u"DAOT_SIF"_s, u"D1"_s}});
    const QString noAddress = u"Šifra primatelja ne postoji u matičnim podacima!"_s;
    runCases(
        {
            {"analytics", [] { return CheckAnalyticsCode(2, u"a1"_s); }, true, {}},
            {"analytics of another kind",
             [] { return CheckAnalyticsCode(3, u"A1"_s); },
             false,
             {u"Analitička šifra ne postoji u matičnim podacima!"_s}},
            {"address", [] { return CheckDeliveryAddressCode(u"P1"_s, u"D1"_s); }, true, {}},
            {"address of another partner",
             [] { return CheckDeliveryAddressCode(u"P2"_s, u"D1"_s); },
             false,
             {noAddress}},
            {"address without partner",
             [] { return CheckDeliveryAddressCode(u""_s, u"D1"_s); },
             false,
             {u"Obvezan je ispravan unos šifre primatelja."_s}},
        },
        [this] { return shown(); });
}

// The setting holds the first year from which the chart of accounts carries a year in its table
// name. With 2020 set, the company year 2024 reads FKON2020, not a table of 2024.
TEST_P(CodeChecks, chart_of_accounts_of_the_year)
{
    // Must come before MAKE_TABLES, because runSettings copies the setting when the table name is
    // worked out.
    app().settings.ScfgFinfkon16 = 2020;
    MAKE_TABLES(u"FKON"_s);
    insert(u"FKON2020"_s, {{u"FKON_SIF"_s, u"1000"_s}, {u"FKON_KPI"_s, 1}, {u"FKON_AKT"_s, 1}});
    insert(u"FKON2020"_s, {{u"FKON_SIF"_s, u"1001"_s}, {u"FKON_KPI"_s, 0}});
    EXPECT_TRUE(CheckAccountNumber(u"1000"_s, false));
    EXPECT_FALSE(CheckAccountNumber(u"1000"_s, true));
    EXPECT_FALSE(CheckAccountNumber(u"2000"_s, false));
    // Three calls are drained at once: the first is accepted and adds nothing, the other two leave
    // their prompts in call order.
    EXPECT_EQ(shown(), (QStringList{u"Broj konta je NEAKTIVAN!"_s,
                                    u"Broj konta ne postoji u matičnim podacima!"_s}));
    // Only FKON_KPI decides here. Account 1000 is inactive and still answers true, and neither a 0
    // nor an account without a row raises a prompt.
    EXPECT_TRUE(IsReceiptsExpenditureBookAccount(u"1000"_s));
    EXPECT_FALSE(IsReceiptsExpenditureBookAccount(u"1001"_s));
    EXPECT_FALSE(IsReceiptsExpenditureBookAccount(u"2000"_s));
    // Before the chart carried the year, the same accounts live in FKON.
    app().CurrentCompany->CompanyGod = u"2019"_s;
    // Account 1001 answered false from FKON2020, so true can only mean that 2019 made the check
    // turn to FKON. This question answers yes when its read fails.
    EXPECT_TRUE(IsReceiptsExpenditureBookAccount(u"1001"_s)); // no FKON: a failed read
    EXPECT_EQ(shown(), QStringList());
}

// The two checks treat an entry that is too long differently. The fifteen characters of the text
// code are not cut to the stored ten and find nothing, while recipient "00019" is cut to "0001"
// and is found.
TEST_P(CodeChecks, widths_of_the_checks_differ_from_their_columns)
{
    MAKE_TABLES(u"DTXT"_s, u"JOPPDTSPO"_s);
    insert(u"DTXT"_s, {{u"DTXT_SIF"_s, u"ABCDEFGHIJ"_s}});
    insert(u"JOPPDTSPO"_s, {{u"JOPPDTSPO_SIF"_s, u"0001"_s}});
    runCases(
        {
            {"text of its column width", [] { return CheckTextCode(u"abcdefghij"_s); }, true, {}},
            {"longer text than its column",
             [] { return CheckTextCode(u"ABCDEFGHIJKLMNO"_s); },
             false,
             {u"Šifra teksta ne postoji u matičnim podacima!"_s}},
            {"recipient cut to four", [] { return CheckJoppdRecipientCode(u"00019"_s); }, true, {}},
        },
        [this] { return shown(); });
}

// An unknown kind and a failed read give opposite answers. Without a row the kind passes as active
// and is no opening balance; without the table it is refused as inactive and counts as an opening
// balance.
TEST_P(CodeChecks, ledger_document_kind_questions)
{
    MAKE_TABLES(u"FISP"_s);
    // FISP_TIP 0 is what makes a kind an opening balance. Row NN leaves the column unset, and the
    // "kind not set" case keeps such a value from being read as 0.
    insert(u"FISP"_s, {{u"FISP_SIF"_s, u"PS"_s}, {u"FISP_TIP"_s, 0}});
    insert(u"FISP"_s, {{u"FISP_SIF"_s, u"BL"_s}, {u"FISP_TIP"_s, 1}, {u"FISP_AKT"_s, 1}});
    insert(u"FISP"_s, {{u"FISP_SIF"_s, u"NN"_s}});
    const QString inactive = u"Šifra isprave (temeljnica) nije aktivna!"_s;
    runCases(
        {
            {"active", [] { return CheckLedgerDocumentKindActive(u"PS"_s); }, true, {}},
            {"inactive", [] { return CheckLedgerDocumentKindActive(u"BL"_s); }, false, {inactive}},
            {"no row passes", [] { return CheckLedgerDocumentKindActive(u"XX"_s); }, true, {}},
            {"opening balance", [] { return IsOpeningBalanceDocumentKind(u"PS"_s); }, true, {}},
            {"another kind", [] { return IsOpeningBalanceDocumentKind(u"BL"_s); }, false, {}},
            {"kind not set", [] { return IsOpeningBalanceDocumentKind(u"NN"_s); }, false, {}},
            {"no such kind", [] { return IsOpeningBalanceDocumentKind(u"XX"_s); }, false, {}},
        },
        [this] { return shown(); });
    // The same kind PS was active before the drop, so the refusal below comes from the failed read
    // alone.
    drop(u"FISP"_s);
    EXPECT_FALSE(CheckLedgerDocumentKindActive(u"PS"_s));
    EXPECT_EQ(shown(), QStringList{inactive});
    EXPECT_TRUE(IsOpeningBalanceDocumentKind(u"PS"_s));
}

// A single-precision employee number, a payment method typed with its Croatian letters while
// the list holds it without them, and two-part keys whose first part is blank or zero.
TEST_P(CodeChecks, other_lists_by_number_stripped_name_and_blank_or_zero_first_key)
{
    using namespace core;
    const TableFieldDef autoId{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required};
    MAKE_TABLES(u"DVPL"_s);
    // The columns here are only those the test fills and the check compares. Should a definition
    // be registered, it replaces them, and the inserts below then have to satisfy its rules.
    ASSERT_NO_FATAL_FAILURE(makeTableOrStandIn(
        u"ODTDJE"_s, {autoId, {u"ODTDJE_SIF"_s, TypeCode::Integer, 0, FieldAttr::Required}}));
    ASSERT_NO_FATAL_FAILURE(
        makeTableOrStandIn(u"DWAP"_s, {autoId,
                                       {u"DWAP_ATR"_s, TypeCode::Text, 20, FieldAttr::Nullable},
                                       {u"DWAP_TERM"_s, TypeCode::Text, 20, FieldAttr::Nullable}}));
    ASSERT_NO_FATAL_FAILURE(makeTableOrStandIn(
        u"COMMZUG"_s, {autoId,
                       {u"COMMZUG_X"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable},
                       {u"COMMZUG_SIF"_s, TypeCode::Text, 20, FieldAttr::Nullable}}));
    // A float holds whole numbers up to 16777216 exactly, so 40000 and 40001 stay distinct and the
    // second is truly not found. 1.5 must not be rounded to a neighbouring number.
    insert(u"ODTDJE"_s, {{u"ODTDJE_SIF"_s, 40000}});
    // The stored name has a plain C. "Čekovi" matches once its accent is dropped, and "ČEKOVI"
    // needs the case fold as well.
    insert(u"DVPL"_s, {{u"DVPL_SIF"_s, u"CEK"_s}, {u"DVPL_NAZ"_s, u"Cekovi"_s}});
    // An attribute of blanks is stored as the empty text.
    insert(u"DWAP"_s, {{u"DWAP_ATR"_s, u""_s}, {u"DWAP_TERM"_s, u"XL"_s}});
    // Register 0 is a real first key here and not an empty one, so the check has to look it up
    // instead of refusing it. The blank attribute above is treated alike.
    insert(u"COMMZUG"_s, {{u"COMMZUG_X"_s, 0}, {u"COMMZUG_SIF"_s, u"U-1"_s}});
    const QString noEmployee = u"Šifra djelatnika ne postoji u matičnim podacima!"_s;
    const QString noTerm = u"Vrijednost atributa artikala ne postoji u matičnim podacima!"_s;
    const QString noContract = u"Broj ugovora ne postoji u matičnim podacima!"_s;
    runCases(
        {
            {"employee", [] { return CheckPayrollEmployeeCode(40000.0f); }, true, {}},
            {"employee not whole",
             [] { return CheckPayrollEmployeeCode(1.5f); },
             false,
             {noEmployee}},
            {"employee missing",
             [] { return CheckPayrollEmployeeCode(40001.0f); },
             false,
             {noEmployee}},
            {"payment method with its Croatian letters",
             [] { return CheckPaymentMethodName(u"Čekovi"_s); },
             true,
             {}},
            {"payment method in capitals",
             [] { return CheckPaymentMethodName(u"ČEKOVI"_s); },
             true,
             {}},
            {"payment method missing",
             [] { return CheckPaymentMethodName(u"Gotovina"_s); },
             false,
             {u"Vrsta plaćanja ne postoji u matičnim podacima!"_s}},
            {"term of a blank attribute",
             [] { return CheckArticleAttributeTerm(u""_s, u"XL"_s); },
             true,
             {}},
            {"term of another attribute",
             [] { return CheckArticleAttributeTerm(u"BOJA"_s, u"XL"_s); },
             false,
             {noTerm}},
            {"contract of register 0", [] { return CheckContractNumber(0, u"U-1"_s); }, true, {}},
            {"contract of another register",
             [] { return CheckContractNumber(1, u"U-1"_s); },
             false,
             {noContract}},
        },
        [this] { return shown(); });
}

TEST_P(CodeChecks, tax_group_validity_and_rate)
{
    MAKE_TABLES(u"DPOR"_s);
    insert(u"DPOR"_s, {{u"DPOR_SIF"_s, u"13"_s},
                       {u"DPOR_SP1"_s, 13.0f},
                       {u"DPOR_SP2"_s, 0.0f},
                       {u"DPOR_DVP"_s, QDate(2024, 12, 31)}});
    // An inactive group with neither rates nor a date. Its case expects just the prompt about
    // activity, so that test has to end the check before the others add prompts.
    insert(u"DPOR"_s, {{u"DPOR_SIF"_s, u"NE"_s}, {u"DPOR_AKT"_s, 1}});
    // No DPOR_DVP is given, and such a group has no end: it is still accepted for 1 January 2099.
    insert(u"DPOR"_s, {{u"DPOR_SIF"_s, u"5"_s}, {u"DPOR_SP1"_s, 2.5f}, {u"DPOR_SP2"_s, 2.5f}});
    // The same day as DPOR_DVP of group 13. The last day still counts as valid, and the day after
    // it, 1 January 2025, is refused.
    const QDate lastDay(2024, 12, 31);
    runCases(
        {
            {"valid to the day",
             [=] { return CheckTaxGroupValidity(u"13"_s, 13, lastDay); },
             true,
             {}},
            {"wrong rate",
             [=] { return CheckTaxGroupValidity(u"13"_s, 25, lastDay); },
             false,
             {u"Cijena/Stopa poreza!!!"_s}},
            {"expired",
             [] { return CheckTaxGroupValidity(u"13"_s, 13, QDate(2025, 1, 1)); },
             false,
             {u"Šifra grupe poreza više ne vrijedi!!!\r\nVrijedi do: 31.12.2024"_s}},
            {"inactive first",
             [=] { return CheckTaxGroupValidity(u"NE"_s, 0, lastDay); },
             false,
             {u"Šifra grupe poreza nije aktivna!!!\r\nAktivnost: NE"_s}},
            {"no valid-until date",
             [] {
                 return CheckTaxGroupValidity(u"5"_s, 5, {2099, 1, 1});
             },
             true,
             {}},
            {"missing",
             [=] { return CheckTaxGroupValidity(u"99"_s, 13, lastDay); },
             false,
             {u"Šifra grupe poreza ne postoji u matičnim podacima!"_s}},
            {"empty",
             [=] { return CheckTaxGroupValidity(u""_s, 13, lastDay); },
             false,
             {u"Obvezan je ispravan unos šifre grupe poreza."_s}},
        },
        [this] { return shown(); });
}

// This check also writes: once the code is found, it stores it in the given article if that has no
// classification yet. The entry must have exactly eight characters, dots included, so "6210111"
// with seven and "62.10.111" with nine are refused with the prompt for an empty code.
TEST_P(CodeChecks, classification_code_fills_an_empty_article_classification)
{
    MAKE_TABLES(u"DZSKPD"_s, u"DART"_s);
    insert(u"DZSKPD"_s, {{u"DZSKPD_SIF"_s, u"62.10.11"_s}, {u"DZSKPD_R6"_s, u"621011"_s}});
    // A1 starts with an empty classification and A2 with one of its own, the two states between
    // which the check has to choose.
    insert(u"DART"_s, {{u"DART_SIF"_s, u"A1"_s}, {u"DART_DZSKPDID"_s, u""_s}});
    insert(u"DART"_s, {{u"DART_SIF"_s, u"A2"_s}, {u"DART_DZSKPDID"_s, u"01.11.11"_s}});
    const QString empty = u"Obvezan je ispravan unos klasifikacijske šifre po djelatnostima."_s;
    runCases(
        {
            {"fills A1",
             [] { return CheckProductClassificationCode(u"62.10.11"_s, 1, u"a1"_s); },
             true,
             {}},
            {"keeps A2",
             [] { return CheckProductClassificationCode(u"62.10.11"_s, 1, u"A2"_s); },
             true,
             {}},
            {"no article",
             [] { return CheckProductClassificationCode(u"62.10.11"_s, 1, u"X"_s); },
             true,
             {}},
            {"seven",
             [] { return CheckProductClassificationCode(u"6210111"_s, 1, u"A1"_s); },
             false,
             {empty}},
            {"nine",
             [] { return CheckProductClassificationCode(u"62.10.111"_s, 1, u"A1"_s); },
             false,
             {empty}},
            {"missing",
             [] { return CheckProductClassificationCode(u"62.10.12"_s, 1, u"A1"_s); },
             false,
             {u"Klasifikacijska šifra po djelatnostima ne postoji u matičnim podacima!"_s}},
        },
        [this] { return shown(); });
    // The answers were true for both articles, so only the stored values show the difference: A1
    // took the dotted code and A2 kept its own. The refused calls for A1 that came later left it
    // unchanged.
    EXPECT_EQ(firstText(u"SELECT DART_DZSKPDID FROM DART WHERE DART_SIF = 'A1'"_s), u"62.10.11"_s);
    EXPECT_EQ(firstText(u"SELECT DART_DZSKPDID FROM DART WHERE DART_SIF = 'A2'"_s), u"01.11.11"_s);
}

// Blanks around the code are dropped before it is measured: " 1234567 " has nine characters but
// counts as seven and is refused. Longer entries are cut, so "1234567890" is looked up as
// "12345678".
TEST_P(CodeChecks, intrastat_codes_need_eight_characters)
{
    MAKE_TABLES(u"ISNOME"_s);
    insert(u"ISNOME"_s, {{u"ISNOME_SIF"_s, u"12345678"_s}});
    const QString eight = u"Obvezan je ispravan unos intrastat šifre - 8 znakova."_s;
    runCases(
        {
            {"seven", [] { return CheckIntrastatCode(u"1234567"_s); }, false, {eight}},
            {"seven with blanks",
             [] { return CheckIntrastatCode(u" 1234567 "_s); },
             false,
             {eight}},
            {"eight", [] { return CheckIntrastatCode(u"12345678"_s); }, true, {}},
            {"ten by its first eight",
             [] { return CheckIntrastatCode(u"1234567890"_s); },
             true,
             {}},
            {"missing",
             [] { return CheckIntrastatCode(u"87654321"_s); },
             false,
             {u"Šifra robe ne postoji u matičnim podacima!"_s}},
        },
        [this] { return shown(); });
}

// Type, physical property and packaging are numeric keys entered as text, so " 7.0" finds 7, while
// "sedam" and "7.5" are answered as not found.
TEST_P(CodeChecks, waste_codes_compare_against_the_register_keys)
{
    MAKE_TABLES(u"OTPADTTOT"_s, u"OTPADTHOO"_s, u"OTPADTFSO"_s, u"OTPADTNPO"_s);
    insert(u"OTPADTTOT"_s, {{u"OTPADTTOT_ONTO_TIPOTPADAID"_s, 7}});
    // This row has both a numeric identifier and a text code, and only the text is compared: "HP4"
    // is found and "4" is not.
    insert(u"OTPADTHOO"_s,
           {{u"OTPADTHOO_ONTO_OZNAKAHID"_s, 4}, {u"OTPADTHOO_ONTO_SIFRA"_s, u"HP4"_s}});
    // The keys 2 here and 3 in the packaging table are crossed in the cases: each check must
    // refuse the number that exists only in the other table.
    insert(u"OTPADTFSO"_s, {{u"OTPADTFSO_ONTO_FIZIKALNOSVOJSTVOOTPADAID"_s, 2}});
    insert(u"OTPADTNPO"_s, {{u"OTPADTNPO_ONTO_NACINPAKIRANJAOTPADAID"_s, 3}});
    const QString noType = u"Tip otpada ne postoji u matičnim podacima!"_s;
    runCases(
        {
            {"type", [] { return CheckWasteTypeCode(u"7"_s); }, true, {}},
            {"type with a decimal point", [] { return CheckWasteTypeCode(u" 7.0"_s); }, true, {}},
            {"missing type", [] { return CheckWasteTypeCode(u"8"_s); }, false, {noType}},
            {"type that is no number",
             [] { return CheckWasteTypeCode(u"sedam"_s); },
             false,
             {noType}},
            {"type that is not whole",
             [] { return CheckWasteTypeCode(u"7.5"_s); },
             false,
             {noType}},
            {"hazard mark", [] { return CheckWasteHazardMarkCode(u"HP4"_s); }, true, {}},
            {"hazard mark by its identifier",
             [] { return CheckWasteHazardMarkCode(u"4"_s); },
             false,
             {u"H oznaka otpada ne postoji u matičnim podacima!"_s}},
            {"physical property", [] { return CheckWastePhysicalPropertyCode(u"2"_s); }, true, {}},
            {"missing physical property",
             [] { return CheckWastePhysicalPropertyCode(u"3"_s); },
             false,
             {u"Fizikalno svojstvo otpada ne postoji u matičnim podacima!"_s}},
            {"packaging", [] { return CheckWastePackagingCode(u"3"_s); }, true, {}},
            {"missing packaging",
             [] { return CheckWastePackagingCode(u"2"_s); },
             false,
             {u"Način pakiranja otpada ne postoji u matičnim podacima!"_s}},
        },
        [this] { return shown(); });
}

// The table read depends on the company's year at the moment of the call. Unit and waste number
// form one key, and each has its own prompt when it is empty.
TEST_P(CodeChecks, waste_register_of_the_working_year)
{
    MAKE_TABLES(u"OTPADONTO"_s);
    // The explicit name makes a second register for 2023 beside the one for 2024 made above. It
    // stays empty until after the cases.
    ASSERT_NO_FATAL_FAILURE(makeTable(u"OTPADONTO"_s, u"OTPADONTO2023"_s));
    const Row register2024 = {{u"OTPADONTO_JED"_s, u"0001"_s}, {u"OTPADONTO_KBO"_s, u"15 01 01"_s}};
    insert(u"OTPADONTO2024"_s, register2024);
    const QString missing = u"Unešeni očevidnik ne postoji!"_s;
    // Changes the company year when the case runs and does not put it back. The cases between the
    // first and "another year" therefore still work in 2024, so their place in the list matters.
    auto inYear = [](const QString &year) {
        return [year] {
            app().CurrentCompany->CompanyGod = year;
            return CheckWasteRegister(u"0001"_s, u"15 01 01"_s);
        };
    };
    runCases(
        {
            {"found", inYear(u"2024"_s), true, {}},
            {"other unit",
             [] { return CheckWasteRegister(u"0002"_s, u"15 01 01"_s); },
             false,
             {missing}},
            {"empty unit",
             [] { return CheckWasteRegister(u""_s, u"15 01 01"_s); },
             false,
             {u"Obvezan je ispravan unos šifre poslovne jedinice."_s}},
            {"empty number",
             [] { return CheckWasteRegister(u"0001"_s, u""_s); },
             false,
             {u"Obvezan je ispravan unos ključnog broja otpada."_s}},
            // OTPADONTO2023 exists without the register: a look-up that finds nothing.
            {"another year", inYear(u"2023"_s), false, {missing}},
            // A year without its table is a failed read, which refuses as well.
            {"a year without its table", inYear(u"2022"_s), false, {missing}},
        },
        [this] { return shown(); });
    // The same row now goes into the 2023 register and the same call succeeds, so the earlier
    // refusal came from the empty table of that year and not from the year itself.
    insert(u"OTPADONTO2023"_s, register2024);
    EXPECT_TRUE(inYear(u"2023"_s)());
    EXPECT_EQ(shown(), QStringList());
}

ZORVU_ENGINE_TESTS(CodeChecks);

// A company catalog on a server whose character type is C: there the server's case-blind text
// type folds ASCII only.
class CodeChecksInCCatalog : public CodeChecks
{
protected:
    // The catalog is dropped through the admin connection, since PostgreSQL does not drop the
    // database a session is connected to. The company connection is closed first, and FORCE ends
    // other sessions that are still open there. When no catalog was named, for example after a
    // skip, the whole step is left out.
    void TearDown() override
    {
        if (!m_catalog.isEmpty()) {
            app().CompanyDatabase->Connection_Close();
            QSqlQuery q(admin().Connection());
            q.exec(u"DROP DATABASE IF EXISTS "_s + m_catalog + u" WITH (FORCE)"_s);
        }
        CodeChecks::TearDown();
    }

    // Points the company connection at a new catalog of the C character type.
    void openCCatalog()
    {
        // The name is stored before the catalog is made, so TearDown also cleans up after a
        // failure halfway. Sixteen hexadecimal digits of a new UUID keep runs on one server apart,
        // and lower case letters and digits need no quoting in SQL.
        m_catalog = u"zt_c_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16);
        // PostgreSQL accepts a locale or encoding that differs from the template's only when
        // template0 is copied.
        exec(admin(), u"CREATE DATABASE "_s + m_catalog +
                          u" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"_s);
        // A reference, because the checks read through this very object. It is closed, given the
        // new catalog and opened again, so from here on it no longer reaches the database behind
        // db().
        core::SyLibClsDataBase &company = *app().CompanyDatabase;
        company.Connection_Close();
        company.DatabaseInitCatalog = m_catalog;
        ASSERT_TRUE(company.Connection_Open());
    }

    // Empty until openCCatalog names a catalog, which is how TearDown knows whether there is one
    // to drop.
    QString m_catalog;
};

// The table is made and filled through the company connection here. The fixture's makeTable and
// insert work on db(), which is still in the other database.
TEST_P(CodeChecksInCCatalog, croatian_letters_still_fold)
{
    ASSERT_NO_FATAL_FAILURE(openCCatalog());
    core::SyLibClsDataBase &company = *app().CompanyDatabase;
    const schema::TableDefinition *def = definitionOf(u"DZEM"_s);
    ASSERT_TRUE(def);
    ASSERT_TRUE(schema::runTableDefinition(*def, company, QString(), true, runSettings()));
    exec(company, u"DELETE FROM DZEM"_s);
    QSqlQuery q(company.Connection());
    ASSERT_TRUE(q.prepare(u"INSERT INTO DZEM (DZEM_OZN) VALUES (?)"_s));
    q.addBindValue(u"ČŠĐ"_s);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // The catalog's own comparison does not fold them.
    ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM DZEM WHERE DZEM_OZN = 'čšđ'"_s) && q.next());
    // Confirms the premise of the test: the server itself finds no match, so a check that accepts
    // "čšđ" has to get the fold from somewhere other than this plain comparison.
    EXPECT_EQ(q.value(0).toInt(), 0);
    runCases(
        {
            {"lower case", [] { return CheckCountryCode(u"čšđ"_s); }, true, {}},
            {"mixed case", [] { return CheckCountryCode(u"Čšđ"_s); }, true, {}},
            {"another letter", [] { return CheckCountryCode(u"čšd"_s); }, false, {kNoCountry}},
        },
        [this] { return shown(); });
}

// Runs on the server engine alone, because the catalog is made with the server's own CREATE
// DATABASE options. The derived fixture needs its own instantiation; that of CodeChecks does not
// cover it.
INSTANTIATE_TEST_SUITE_P(Engines, CodeChecksInCCatalog, ::testing::Values(test::Engine::Server),
                         test::engineName);

// R8: the caller's list of codes 0 to 4, as the JOPPD page-B editor builds it.
class ListChecks : public ::testing::Test
{
protected:
    // Lays down the two fields and opens the list without rows. Tests that need codes call fill(),
    // and the one about an empty list leaves it as it is.
    void SetUp() override
    {
        ASSERT_TRUE(m_list.appendField(u"JOPPDT71_SIF"_s, core::FieldType::Text, 1));
        ASSERT_TRUE(m_list.appendField(u"JOPPDT71_NAZ"_s, core::FieldType::Text, 250));
        ASSERT_TRUE(m_list.openInMemory());
    }

    // Adds the codes as one-character texts, "0" to "4", each with a name. The tests do not move
    // the list back afterwards, so the check has to find "1" from wherever the last row left it.
    void fill()
    {
        for (int code = 0; code <= 4; ++code) {
            ASSERT_TRUE(m_list.addNew());
            ASSERT_TRUE(m_list.setValue(u"JOPPDT71_SIF"_s, QString::number(code)));
            ASSERT_TRUE(m_list.setValue(u"JOPPDT71_NAZ"_s, u"Oznaka "_s + QString::number(code)));
            ASSERT_TRUE(m_list.update());
        }
    }

    // Drains the prompts like its namesake in CodeChecks, but compares only the texts and not the
    // buttons or title.
    QStringList shown()
    {
        const QStringList prompts = m_services.messages().prompts();
        m_services.messages().shown.clear();
        return prompts;
    }

    // Declared before the list, so the services exist when the list is made and are destroyed
    // after it.
    test::TestServices m_services;
    core::Recordset m_list;
};

const QString kNotInList = u"Šifra ne postoji u matičnim podacima!"_s;

// The check moves the caller's own list. After a hit it stands on the matching row, from which the
// caller can read the name; after a miss it stands at the end, where no row is current.
TEST_F(ListChecks, the_list_stays_on_the_code_found_or_at_its_end)
{
    fill();
    EXPECT_TRUE(CheckJoppdField71Code(u"1"_s, &m_list));
    EXPECT_EQ(m_list.text(u"JOPPDT71_SIF"_s), u"1"_s);
    EXPECT_EQ(shown(), QStringList());

    EXPECT_FALSE(CheckJoppdField71Code(u"5"_s, &m_list));
    EXPECT_TRUE(m_list.isEOF());
    EXPECT_EQ(shown(), QStringList{kNotInList});

    EXPECT_FALSE(CheckJoppdField71Code(u""_s, &m_list));
    EXPECT_EQ(shown(), QStringList{u"Obvezan je ispravan unos oznake."_s});
}

// Blanks are part of the code here, on both sides, whereas several table checks ignore trailing
// ones.
TEST_F(ListChecks, case_and_blanks_count_and_the_filter_stays)
{
    fill();
    for (const QString &code : {u" 1"_s, u"1 "_s}) {
        EXPECT_FALSE(CheckJoppdField71Code(code, &m_list)) << code.toStdString();
        EXPECT_EQ(shown(), QStringList{kNotInList});
    }
    // The search sees only the rows the filter lets through: "2" is in the list but hidden, so it
    // is refused, and "3" is found. Afterwards the filter text is unchanged and four of the five
    // rows remain visible.
    ASSERT_TRUE(m_list.setFilter(u"JOPPDT71_SIF <> '2'"_s));
    EXPECT_FALSE(CheckJoppdField71Code(u"2"_s, &m_list));
    EXPECT_TRUE(CheckJoppdField71Code(u"3"_s, &m_list));
    EXPECT_EQ(m_list.filter(), u"JOPPDT71_SIF <> '2'"_s);
    EXPECT_EQ(m_list.recordCount(), 4);
}

// An open list without rows is a real answer and refuses the code. A null pointer or a recordset
// that was never opened gives nothing to check against, so the code is accepted without a prompt.
TEST_F(ListChecks, an_empty_list_refuses_and_a_missing_one_accepts)
{
    EXPECT_FALSE(CheckJoppdField71Code(u"0"_s, &m_list));
    EXPECT_EQ(shown(), QStringList{kNotInList});
    EXPECT_TRUE(CheckJoppdField71Code(u"0"_s, nullptr));
    core::Recordset closed;
    EXPECT_TRUE(CheckJoppdField71Code(u"0"_s, &closed));
    EXPECT_EQ(shown(), QStringList());
}

} // namespace
