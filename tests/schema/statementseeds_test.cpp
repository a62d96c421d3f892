/*
 * Checks the rows that the annual-statement seeds write into TBMP, TRDG and TGFI, against fixed
 * expectations and against the formulas spelled in the row titles. A template is made through
 * run(), read back in row order by templateRows(), and handed to expectShape(), which goes through
 * numbers, types, cells and amounts; expectTitles() compares the two larger ones with the built-in
 * rows. formulaOfNote() derives a cell from its title, so the two cannot drift apart unnoticed,
 * and a test of its own pins that converter. The last test damages seeded tables and seeds them
 * again.
 */
#include <schema/engine/statementseeds.h>
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/sylibclsdatabase.h>

#include "tablefixture.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// A formula row's cell as its title's note "(AOP …)" spells it: "do" joins a range, "+" adds
// the next item, "-" subtracts it, blanks carry no meaning. Empty when there is no note.
QString formulaOfNote(const QString &title)
{
    // Anchored to the end of the title, so a bracket earlier in the text is not taken for the
    // note; trailing blanks are allowed.
    static const QRegularExpression note(u"\\(AOP ([^)]*)\\)\\s*$"_s);
    const auto match = note.match(title);
    if (!match.hasMatch())
        return {};
    QString text = match.captured(1);
    // Blanks go first, so that "004 do 009" becomes "004do009", which the term pattern takes as
    // one range. "175 + 176" likewise becomes two plain terms.
    text.remove(u' ');
    QStringList items;
    static const QRegularExpression term(u"([+-]?)([0-9]+)(?:do([0-9]+))?"_s);
    auto it = term.globalMatch(text);
    // globalMatch() skips over text it cannot match, so each term must start where the last one
    // ended. For "1x2" the first term ends at 1 and the next starts at 2, which gives the marker
    // instead of a formula with a hole in it.
    qsizetype consumed = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() != consumed)
            return u"<unreadable note>"_s;
        consumed = m.capturedEnd();
        // A minus is carried into the result; a plus and a missing sign both leave the item bare,
        // since the comma already joins.
        const QString sign = m.captured(1) == u"-"_s ? u"-"_s : QString();
        const int first = m.captured(2).toInt();
        // A single number is a range of one. A range written backwards, say 009do004, adds no
        // items.
        const int last = m.captured(3).isEmpty() ? first : m.captured(3).toInt();
        // The sign goes on each number of the range, and numbers are padded to three digits, so 4
        // becomes AOP004.
        for (int n = first; n <= last; ++n)
            items << sign + u"AOP"_s + QString::number(n).rightJustified(3, u'0');
    }
    // Catches unreadable text after the last term, which the loop does not see. An empty note
    // passes as 0 equals 0 and yields an empty string, the same as no note.
    return consumed == text.size() ? items.join(u',') : u"<unreadable note>"_s;
}

TEST(StatementFormulaNotes, the_converter_reads_ranges_signs_and_blanks)
{
    const std::pair<QString, QString> cases[] = {
        {u"X (AOP 003+010+020+031+036)"_s, u"AOP003,AOP010,AOP020,AOP031,AOP036"_s},
        {u"X (AOP 004 do 009)"_s, u"AOP004,AOP005,AOP006,AOP007,AOP008,AOP009"_s},
        {u"X (AOP 068 do 070+076+077+083+086+089)"_s,
         u"AOP068,AOP069,AOP070,AOP076,AOP077,AOP083,AOP086,AOP089"_s},
        {u"X (AOP 071+072-073+074+075)"_s, u"AOP071,AOP072,-AOP073,AOP074,AOP075"_s},
        {u"X (AOP 084-085)"_s, u"AOP084,-AOP085"_s},
        {u"X (AOP 127+156+175 + 176)"_s, u"AOP127,AOP156,AOP175,AOP176"_s},
        {u"X (AOP 194)"_s, u"AOP194"_s},
        {u"no note"_s, QString()},
        {u"X (AOP 1x2)"_s, u"<unreadable note>"_s},
    };
    for (const auto &[title, formula] : cases) {
        EXPECT_EQ(formulaOfNote(title), formula) << title.toStdString();
    }
}

class StatementSeeds : public zorvu::test::SchemaTableTest
{
protected:
    // One template row as read back. The cell and the amounts are variants so that a null stays
    // apart from an empty text or a zero. The defaults, number 0 and type -1, match no expected
    // row.
    struct Row
    {
        int number = 0;
        QString aop;
        int type = -1;
        QString title;
        QVariant cell;
        QVariantList amounts;
    };

    // The template as written, in row order.
    std::vector<Row> templateRows(const QString &table, const QStringList &amounts)
    {
        std::vector<Row> result;
        QSqlQuery q(db().Connection());
        // The five fixed columns take places 0 to 4 and the amounts follow from 5 on, which the
        // loop below relies on. The sort is what lets callers treat rows[i] as row i + 1.
        const QString sql = u"SELECT %1_SIF, %1_AOP, %1_TIP, %1_NAZ, %1_KON, "_s.arg(table) +
                            amounts.join(u", "_s) + u" FROM "_s + table + u" ORDER BY "_s + table +
                            u"_SIF"_s;
        // A fatal assertion cannot be used in a function that returns a value. After a failed
        // query next() gives false, so the caller gets an empty list and stops at its own size
        // check.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            Row row{q.value(0).toInt(),
                    q.value(1).toString(),
                    q.value(2).toInt(),
                    q.value(3).toString(),
                    q.isNull(4) ? QVariant() : q.value(4),
                    {}};
            // Amounts are brought to int whatever number type the driver reports, because
            // expectShape() compares them with QVariant(0).
            for (int i = 0; i < amounts.size(); ++i)
                row.amounts << (q.isNull(5 + i) ? QVariant() : QVariant(q.value(5 + i).toInt()));
            result.push_back(row);
        }
        return result;
    }

    static const Row *byAop(const std::vector<Row> &rows, const QString &aop)
    {
        // Gives the first match, or null when there is none. The pointer leads into `rows` and is
        // good only while that vector lives unchanged.
        for (const auto &row : rows)
            if (row.aop == aop)
                return &row;
        return nullptr;
    }

    // Rows, AOP numbers and heading places, the type of every row with a note, and the cells
    // every formula row derives from its title; amounts 0 except where `noAmounts` says.
    void expectShape(const std::vector<Row> &rows, int firstAop, int lastAop,
                     const QList<int> &headings, int noAmounts = 0)
    {
        // Moves on at rows that are no heading, so it lags behind the row number by the headings
        // passed. In the balance sheet row 37 is AOP 036, and after the heading in row 68, row 69
        // is AOP 067.
        int aop = firstAop;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            SCOPED_TRACE(row.title.toStdString());
            EXPECT_EQ(row.number, int(i) + 1);
            if (headings.contains(row.number)) {
                EXPECT_EQ(row.type, 0);
                EXPECT_EQ(row.aop, u""_s);
                EXPECT_EQ(row.cell, QVariant(u""_s));
            } else {
                EXPECT_EQ(row.aop, QString::number(aop++).rightJustified(3, u'0'));
                EXPECT_TRUE(row.type == 1 || row.type == 2);
            }
            // A row whose title carries a note is a formula row, AOP 224 and 225 excepted.
            const QString formula = formulaOfNote(row.title);
            if (!formula.isEmpty() && row.aop != u"224"_s && row.aop != u"225"_s) {
                EXPECT_EQ(row.type, 1);
            }
            // Completes the check above: a formula row whose title has no note must have an empty
            // cell. toString() makes null and empty text equal here.
            if (row.type == 1) {
                EXPECT_EQ(row.cell.toString(), formula);
            }
            // Row numbers start at 1, so the default 0 for `noAmounts` exempts no row.
            const QVariant zero = row.number == noAmounts ? QVariant() : QVariant(0);
            for (const auto &amount : row.amounts)
                EXPECT_EQ(amount, zero);
        }
        // After the last row the counter stands one past the last number, so a missing or extra
        // position at the end shows up here.
        EXPECT_EQ(aop, lastAop + 1);
    }

    // Titles read back exactly as the built-in rows hold them.
    void expectTitles(const std::vector<Row> &rows, const QString &table)
    {
        const auto builtIn = statementTemplateRows(table);
        // Stops before the loop could index past the shorter list. The fatal failure leaves this
        // helper only, and the calling test goes on.
        ASSERT_EQ(qsizetype(rows.size()), builtIn.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].title.toUtf8(), builtIn[qsizetype(i)].title.toUtf8());
    }
};

TEST_P(StatementSeeds, the_balance_sheet_template_holds_every_position)
{
    ASSERT_TRUE(run(u"TABLE143"_s));
    const auto rows = templateRows(u"TBMP"_s, {u"TBMP_IPG"_s, u"TBMP_ITG"_s});
    ASSERT_EQ(rows.size(), 128u);
    // 128 rows less the headings in 1 and 68 leave the positions 1 to 126. Row 37 is the one whose
    // amounts are null.
    expectShape(rows, 1, 126, {1, 68}, 37);
    expectTitles(rows, u"TBMP"_s);
    EXPECT_EQ(rows[0].title, u"AKTIVA"_s);
    EXPECT_EQ(rows[67].title, u"PASIVA"_s);

    // Kept as variants so that the null cell of 036 is told apart from the empty texts of 081 and
    // 082.
    const std::pair<const char *, QVariant> cells[] = {
        {"001", u"00"_s},
        {"002", u"AOP003,AOP010,AOP020,AOP031,AOP036"_s},
        {"004", u"010"_s},
        {"019", u"05"_s},
        {"021", u"0600"_s},
        {"036", QVariant()},
        {"042", u"66,68"_s},
        {"043", u"37,67,687"_s},
        {"070", u"AOP071,AOP072,-AOP073,AOP074,AOP075"_s},
        {"081", u""_s},
        {"082", u""_s},
        {"083", u"AOP084,-AOP085"_s},
        {"086", u"AOP087,-AOP088"_s},
        {"125", u"AOP067,AOP090,AOP097,AOP109,AOP124"_s},
    };
    for (const auto &[aop, cell] : cells) {
        const Row *row = byAop(rows, QString::fromLatin1(aop));
        ASSERT_NE(row, nullptr) << aop;
        EXPECT_EQ(row->cell, cell) << aop;
    }
    // The loop above has asserted that 036 exists, so the pointer is followed without a test.
    const Row *deferredTax = byAop(rows, u"036"_s);
    EXPECT_EQ(deferredTax->number, 37);
    EXPECT_EQ(deferredTax->type, 2);
    EXPECT_EQ(deferredTax->title, u"V. ODGOĐENA POREZNA IMOVINA"_s);
    EXPECT_EQ(byAop(rows, u"125"_s)->title, u"F) UKUPNO – PASIVA (AOP 067+090+097+109+124)"_s);
    EXPECT_EQ(byAop(rows, u"030"_s)->title, u"    10.Ostala dugotrajna financijska imovina"_s);
}

TEST_P(StatementSeeds, the_profit_and_loss_and_gfi_pod_templates_hold_their_positions)
{
    ASSERT_TRUE(run(u"TABLE146"_s));
    const auto rows = templateRows(u"TRDG"_s, {u"TRDG_IPG"_s, u"TRDG_ITG"_s});
    ASSERT_EQ(rows.size(), 106u);
    // 106 rows less five headings are 101 positions, which is 127 to 227.
    expectShape(rows, 127, 227, {62, 69, 77, 81, 103});
    expectTitles(rows, u"TRDG"_s);

    // Compared as exact text: the repeated 402 of 136 and the closing comma of 154 belong to the
    // expected cell. These are strings, so a null cell and an empty one count as equal.
    const std::pair<const char *, QString> cells[] = {
        {"136", u"400,401,402,402,403,404,405,406,407,408"_s},
        {"154", u"455,456,457,"_s},
        {"182", u"AOP179,-AOP180"_s},
        {"183", u"AOP180,-AOP179"_s},
        {"195", u"AOP194"_s},
        {"196", u"AOP194"_s},
        {"205", u"AOP207,AOP208,AOP209,AOP210,AOP211,AOP214,AOP215,AOP216,AOP217,AOP218,"
                "AOP219,AOP220,AOP221"_s},
        {"224", u"AOP204,AOP223"_s},
        {"225", u"AOP226,AOP227"_s},
        {"204", u""_s},
    };
    for (const auto &[aop, cell] : cells) {
        const Row *row = byAop(rows, QString::fromLatin1(aop));
        ASSERT_NE(row, nullptr) << aop;
        EXPECT_EQ(row->cell.toString(), cell) << aop;
    }
    // Two rows with a note hold their formula as an account row.
    for (const char *aop : {"224", "225"}) {
        const Row *row = byAop(rows, QString::fromLatin1(aop));
        EXPECT_EQ(row->type, 2) << aop;
        EXPECT_EQ(row->cell.toString(), formulaOfNote(row->title)) << aop;
    }
    EXPECT_EQ(byAop(rows, u"175"_s)->title,
              u"V.    UDIO U DOBITI OD DRUŠTAVA POVEZANIH SUDJELUJUĆIM interesom"_s);

    ASSERT_TRUE(run(u"TABLE113"_s));
    const auto gfi =
        templateRows(u"TGFI"_s, {u"TGFI_BSPG"_s, u"TGFI_NSPG"_s, u"TGFI_BSTG"_s, u"TGFI_NSTG"_s});
    ASSERT_EQ(gfi.size(), 1u);
    // A template of one row: first and last number are the same, and no row is a heading.
    expectShape(gfi, 127, 127, {});
    EXPECT_EQ(gfi[0].title, u"I. POSLOVNI PRIHODI (AOP 128 do 132)"_s);
    EXPECT_EQ(gfi[0].cell, QVariant(u"AOP128,AOP129,AOP130,AOP131,AOP132"_s));
    EXPECT_EQ(gfi[0].amounts.size(), 4);
}

TEST_P(StatementSeeds, a_seed_run_again_leaves_exactly_its_own_rows)
{
    ASSERT_TRUE(run(u"TABLE143"_s));
    ASSERT_TRUE(run(u"TABLE113"_s));
    // The tables are damaged in different ways: TBMP loses 28 rows and the other 100 get a wrong
    // title and amount, while TGFI gains a row its seed does not write.
    ASSERT_TRUE(tryExec(u"DELETE FROM TBMP WHERE TBMP_SIF > 100"_s));
    ASSERT_TRUE(tryExec(u"UPDATE TBMP SET TBMP_NAZ = 'x', TBMP_IPG = 5"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO TGFI (TGFI_SIF, TGFI_AOP) VALUES (9, '999')"_s));

    // The seeds are called directly on tables that already hold rows, so they have to replace what
    // is there and not just add to it.
    EXPECT_TRUE(SeedBalanceSheetTemplate(db()));
    EXPECT_TRUE(SeedGfiPodTemplate(db()));
    const auto rows = templateRows(u"TBMP"_s, {u"TBMP_IPG"_s, u"TBMP_ITG"_s});
    ASSERT_EQ(rows.size(), 128u);
    expectShape(rows, 1, 126, {1, 68}, 37);
    expectTitles(rows, u"TBMP"_s);
    // Row 999 must be gone, not merely joined by 127.
    EXPECT_EQ(column(u"SELECT TGFI_AOP FROM TGFI"_s), QStringList{u"127"_s});
}

ZORVU_ENGINE_TESTS(StatementSeeds);

} // namespace
