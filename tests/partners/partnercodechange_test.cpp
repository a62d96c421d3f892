/*
 * Checks a partner code change against a database: references move from the old code to the new
 * one, and the partner row is renamed, or left alone when the new code already exists. The fixture
 * plants one partner's code in eight columns and reads them back as a list, so a test compares
 * that list before and after a change. Further tests read code pairs from a text file, first as a
 * listing with error messages, then as pairs run one after another. Tables must be made before
 * partners and rows go in, and each test makes its own.
 */
#include "partnersfixture.h"

#include <partners/engine/partnercodechange.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/textfiles.h>

#include <QFile>
#include <QStringConverter>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each helper works on the database behind db(), so the order of calls within a test matters: make
// tables, add partners, then change codes and query.
class PartnerCodeChangeTest : public test::PartnersTest
{
protected:
    // Creates the table defined by code under the given name, which lets one definition serve
    // several years. It returns void because the ASSERT macros can't be used in a function that
    // returns a value.
    void makeYear(const char *code, const QString &name)
    {
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), name, settings)) << code;
    }

    // P1 held in the partner's own tables, this year's and 2022's ledger, the VAT book and
    // a compensation; P2 beside it in the ledger, untouched by every change.
    void holdP1()
    {
        make({"TABLE103", "TABLE118", "TABLE131", "TABLE167", "TABLE138", "TABLE202", "TABLE210",
              "TABLE215"});
        // TABLE202 is used again under a second name, so 2022 has a ledger while 2023 has none.
        // That gap is what the test with 2 earlier years relies on.
        makeYear("TABLE202", u"FPGP2022"_s);
        partner(u"P1"_s, u"Prvi"_s);
        partner(u"P2"_s, u"Drugi"_s);
        run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_PAR) VALUES ('V1', 'P1')"_s);
        run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('P1', '001')"_s);
        run(u"INSERT INTO DZRN (DZRN_PAR) VALUES ('P1')"_s);
        run(u"INSERT INTO DBIL (DBIL_SIF, DBIL_PAR) VALUES ('N1', 'P1')"_s);
        // Four ledger rows: P1 and P2 in both years. After P1 becomes P9 in one year, that year
        // reads "P2,P9" and P2 shows that other partners' rows stay put.
        for (const int year : {Year, 2022})
            for (const char *code : {"P1", "P2"})
                line(year, QString::fromLatin1(code), u"1200"_s, 1, 0);
        // P1 stands in PDVK_805ANS while PDVK_PAR holds P2, so this row tests the second partner
        // column of the VAT book by itself.
        run(u"INSERT INTO PDVK2024 (PDVK_X, PDVK_TISP, PDVK_TRBR, PDVK_TPOZ, PDVK_Y, PDVK_DAT, "
            "PDVK_PAR, PDVK_NPAR, PDVK_BPAR, PDVK_ORAC, PDVK_RAC, PDVK_DRAC, PDVK_VRAC, "
            "PDVK_2PDVOBR, PDVK_805ANS) VALUES (1, 'URA', 1, 1, 1, '2024-01-02', 'P2', 'Drugi', "
            "'1', 1, '1', '2024-01-02', '2024-01-02', 0, 'P1')"_s);
        run(u"INSERT INTO FZKM2024 (FZKM_ISP, FZKM_RBR, FZKM_DAT, FZKM_K_PAR) "
            "VALUES ('KOM', 1, '2024-01-02', 'P1')"_s);
    }

    // Where the partner's code stands: each holding column's codes in order.
    QStringList held()
    {
        QStringList codes;
        // Tests index into this order: 0 is DVPS_PAR, 4 the 2024 ledger and 5 the 2022 ledger, so
        // a query added in the middle shifts them. Several rows become one comma-joined string,
        // and ORDER BY keeps it stable.
        for (const QString &sql :
             {u"SELECT DVPS_PAR FROM DVPS"_s, u"SELECT DAOT_PAR FROM DAOT"_s,
              u"SELECT DZRN_PAR FROM DZRN"_s, u"SELECT DBIL_PAR FROM DBIL"_s,
              u"SELECT FPGP_ANS FROM FPGP2024 ORDER BY FPGP_ANS"_s,
              u"SELECT FPGP_ANS FROM FPGP2022 ORDER BY FPGP_ANS"_s,
              u"SELECT PDVK_805ANS FROM PDVK2024"_s, u"SELECT FZKM_K_PAR FROM FZKM2024"_s})
            codes << rows(sql).join(u',');
        return codes;
    }

    // years counts back from Year: 0 leaves the 2022 ledger alone, 2 reaches it.
    core::Result<PartnerCodeOutcome> change(const QString &from, const QString &to, int years)
    {
        return changePartnerCode(db(), {from, to, Year, years});
    }

    // Every call overwrites the same path, so a test must read one file before writing the next.
    // The QFile destructor closes the file on return, which puts the bytes on disk before the path
    // is used.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = services().programFolder() + u"/sifre.txt"_s;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST(PartnerCodeColumns, bank_accounts_follow_the_delivery_addresses_and_no_pair_repeats)
{
    // The size is asserted first because the next two lines index up to 2, and going past the end
    // would be undefined.
    const auto columns = partnerCodeColumns();
    ASSERT_GE(columns.size(), 3u);
    EXPECT_EQ(QStringView(columns[1].column), u"DAOT_PAR");
    EXPECT_EQ(QStringView(columns[2].column), u"DZRN_PAR");
    QStringList seen;
    for (const PartnerCodeColumn &c : columns) {
        // Table and column are joined with a dot so that the same column name in two tables counts
        // as two pairs.
        const QString pair = QString::fromUtf16(c.table) + u'.' + QString::fromUtf16(c.column);
        EXPECT_FALSE(seen.contains(pair)) << pair.toStdString();
        seen << pair;
    }
    EXPECT_EQ(seen.size(), 69) << "the 68 pairs and the bank accounts";
}

TEST_P(PartnerCodeChangeTest, a_change_renames_the_working_year_and_records_both_codes)
{
    holdP1();
    const auto changed = change(u"P1"_s, u"P9"_s, 0);
    ASSERT_TRUE(changed) << changed.failure().detail.toStdString();
    EXPECT_EQ(changed.value(), PartnerCodeOutcome::Renamed);
    // Entry 5, the 2022 ledger, still reads "P1,P2" because 0 earlier years were asked for; the
    // other seven entries now hold P9.
    EXPECT_EQ(held(), (QStringList{u"P9"_s, u"P9"_s, u"P9"_s, u"P9"_s, u"P2,P9"_s, u"P1,P2"_s,
                                   u"P9"_s, u"P9"_s}));
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_CHID_OLDSIF, PART_CHID_NEWSIF FROM PART "
                   "ORDER BY PART_SIF"_s),
              (QStringList{u"P2||"_s, u"P9|P1|P9"_s}));
    // The message drops trailing blanks from both codes, though the change itself compares codes
    // with their blanks.
    EXPECT_EQ(partnerCodeChangedText(u"P1  "_s, u"P9 "_s), u"Šifra partnera P1 promjenjena u P9"_s);
}

TEST_P(PartnerCodeChangeTest, earlier_years_change_where_their_tables_are)
{
    holdP1();
    QStringList labels;
    // The callback receives a step that may not pass 100 and the table's name. FPGP2023 is
    // reported even though it doesn't exist, so a label is no proof that rows were changed.
    const auto changed =
        changePartnerCode(db(), {u"P1"_s, u"P9"_s, Year, 2}, [&](int step, const QString &table) {
            EXPECT_LE(step, 100);
            if (table.startsWith(u"FPGP"_s))
                labels << table;
        });
    ASSERT_TRUE(changed) << changed.failure().detail.toStdString();
    EXPECT_EQ(held().at(5), u"P2,P9"_s) << "FPGP2022 changes with 2 years";
    EXPECT_EQ(labels, (QStringList{u"FPGP2024"_s, u"FPGP2023"_s, u"FPGP2022"_s}))
        << "the missing FPGP2023 is only passed over";
}

TEST_P(PartnerCodeChangeTest, a_new_code_that_exists_merges_and_leaves_both_partner_rows)
{
    holdP1();
    partner(u"P9"_s, u"Deveti"_s);
    const auto merged = change(u"P1"_s, u"P9"_s, 0);
    ASSERT_TRUE(merged) << merged.failure().detail.toStdString();
    // On a merge the references move to P9, but P1 keeps its own row and no row gets old or new
    // codes recorded, unlike a rename.
    EXPECT_EQ(merged.value(), PartnerCodeOutcome::Merged);
    EXPECT_EQ(held().at(0), u"P9"_s);
    EXPECT_EQ(held().at(4), u"P2,P9"_s);
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_CHID_OLDSIF, PART_CHID_NEWSIF FROM PART "
                   "ORDER BY PART_SIF"_s),
              (QStringList{u"P1||"_s, u"P2||"_s, u"P9||"_s}));
}

TEST_P(PartnerCodeChangeTest, a_failing_rename_leaves_every_row_as_it_was)
{
    holdP1();
    const QStringList before = held();
    // The rename writes PART_CHID_NEWSIF; without the column its statement fails last.
    const auto ddl = [this](const QString &sql) {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };
    ddl(u"ALTER TABLE PART DROP COLUMN PART_CHID_NEWSIF"_s);
    // Two earlier years are included so that the 2022 ledger must also come back unchanged when
    // the last statement fails.
    const auto changed = change(u"P1"_s, u"P9"_s, 2);
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.failure().userText, u"Promjena šifre partnera nije uspjela!"_s);
    EXPECT_EQ(held(), before);
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P1"_s, u"P2"_s}));
    // The connection is usable afterwards: the next change runs.
    ddl(u"ALTER TABLE PART ADD COLUMN PART_CHID_NEWSIF VARCHAR(10)"_s);
    EXPECT_TRUE(change(u"P2"_s, u"P3"_s, 0));
}

TEST_P(PartnerCodeChangeTest, codes_compare_as_typed_and_empty_codes_change_nothing)
{
    holdP1();
    const QStringList before = held();
    EXPECT_FALSE(change(QString(), u"P9"_s, 0));
    // A new code of one blank is refused just like an empty one.
    EXPECT_FALSE(change(u"P1"_s, u" "_s, 0));
    EXPECT_EQ(held(), before);
    // A trailing blank the stored codes do not have matches no reference.
    ASSERT_TRUE(change(u"P1 "_s, u"P8"_s, 0));
    EXPECT_EQ(held().at(0), u"P1"_s);
}

TEST_P(PartnerCodeChangeTest, the_file_lists_its_pairs_and_a_run_takes_them_in_order)
{
    make({"TABLE103", "TABLE131"});
    partner(u"A"_s);
    partner(u"X"_s);
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('A', '001')"_s);
    // Five lines: a heading, A to B, B to C, a line with three fields, and K to L for a partner
    // that doesn't exist.
    const QString path = writeFile("POLJE1\tPOLJE2\r\nA\tB\r\nB\tC\r\nX\tY\tZ\r\nK\tL\r\n");
    const auto listed = readPartnerCodeFile(db(), path, u"\t"_s);
    ASSERT_TRUE(listed) << listed.failure().detail.toStdString();
    QStringList shown;
    for (const PartnerCodeLine &line : listed.value())
        shown << line.shown + u'|' + line.newCode + u'|' + line.control;
    const QString missing = u"GREŠKA - stara šifra partnera nije pronađen u datoteci partnera"_s;
    // The listing checks old codes against the partners as they are now, so B is reported missing
    // although the run will create it. The heading carries no message, and the three-field line is
    // left out.
    EXPECT_EQ(shown, (QStringList{u"POLJE1|POLJE2|"_s, u"A|B|"_s, u"B|C|"_s + missing,
                                  u"K|L|"_s + missing}));

    const auto pairs = partnerCodeFilePairs(path, u"\t"_s);
    ASSERT_TRUE(pairs);
    for (const PartnerCodeLine &pair : pairs.value()) {
        // Existence is asked just before each change, since earlier pairs alter the answer: A
        // becomes B, then B is found and becomes C. K is skipped. X ends as Y, so the pairs do
        // include the three-field line that the listing leaves out.
        const auto exists = partnerCodeExists(db(), pair.oldCode);
        ASSERT_TRUE(exists);
        if (exists.value()) {
            ASSERT_TRUE(change(pair.oldCode, pair.newCode, 0));
        }
    }
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"C"_s, u"Y"_s}));
    EXPECT_EQ(rows(u"SELECT DAOT_PAR FROM DAOT"_s), QStringList{u"C"_s});
}

TEST_P(PartnerCodeChangeTest, the_file_is_read_in_the_windows_code_page_and_checks_its_first_line)
{
    make({"TABLE103"});
    partner(u"čš"_s);
    // Bytes E8 and 9A are č and š in Windows-1250. The quotes keep the separator inside the second
    // field, giving N;1 as one code.
    const auto listed = readPartnerCodeFile(db(), writeFile("\xe8\x9a;\"N;1\"\r\n"), u";"_s);
    ASSERT_TRUE(listed) << listed.failure().detail.toStdString();
    ASSERT_EQ(listed.value().size(), 1);
    EXPECT_EQ(listed.value().at(0).shown, u"čš"_s);
    EXPECT_EQ(listed.value().at(0).newCode, u"N;1"_s);
    EXPECT_TRUE(listed.value().at(0).control.isEmpty());

    // The first line must have exactly two fields: three or one fail the whole read, even when a
    // later line is well formed. After the first line, a three-field line causes no failure.
    const struct
    {
        QByteArray bytes;
        QString failure;
    } cases[] = {
        {"A\tB\tC\r\nA\tB\r\n", u"Prva linija datoteke mora sadržavati nazive polja tabele!"_s},
        {"A\r\n", u"Prva linija datoteke mora sadržavati nazive polja tabele!"_s},
    };
    for (const auto &c : cases) {
        const auto read = readPartnerCodeFile(db(), writeFile(c.bytes), u"\t"_s);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().userText, c.failure);
    }
    const auto missing = readPartnerCodeFile(db(), u"/nema/datoteke.txt"_s, u"\t"_s);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().userText, u"Tekst datoteka ne postoji!"_s);
    // The quoted empty field still counts as a second field, so the first-line check passes. No
    // partner A exists here and the new code is empty, so both messages appear, joined with
    // nothing between them.
    const auto empty = readPartnerCodeFile(db(), writeFile("A;\"\"\r\n"), u";"_s);
    ASSERT_TRUE(empty) << empty.failure().userText.toStdString();
    ASSERT_EQ(empty.value().size(), 1);
    EXPECT_EQ(empty.value().at(0).control,
              u"GREŠKA - stara šifra partnera nije pronađen u datoteci partnera"
              "GREŠKA - nova šifra partnera nepoznata"_s);
}

ZORVU_ENGINE_TESTS(PartnerCodeChangeTest);

} // namespace
