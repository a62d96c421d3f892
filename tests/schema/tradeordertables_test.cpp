/*
 * Checks the tables of orders, books, labels and single days by making them in a real database and
 * reading back columns, indexes and stored rows. Most go through the dispatcher by code, but the
 * day table and the two label tables also have functions called directly, with a date or a flag.
 * What gets made depends on the existence switch, that flag and the name passed, so the tests
 * compare the full list of tables after such calls. Two tests need no database: the naming of day
 * tables and the marking of a secret field.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/tradeordertables.h>

#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <support/goldencolumns.h>
#include <support/testsupport.h>
#include "tablefixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// Day tables are asked for with a date and time; the defaults give midnight, and one test passes a
// time of day to show that it has no effect on the name.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The codes reached through the dispatcher by name, with the tables they make in working
// year 2024, gated by the existence switch.
const std::pair<QString, QString> kGatedTables[] = {
    {u"TABLE251"_s, u"KPRI2024"_s},    {u"TABLE252"_s, u"KPRK2024"_s},
    {u"TABLE248"_s, u"ZRNL2024"_s},    {u"TABLE249"_s, u"PRNL2024"_s},
    {u"TABLE259"_s, u"PSAS2024"_s},    {u"TABLE275"_s, u"UITDIS2024"_s},
    {u"TABLE282"_s, u"ZAKPZAK2024"_s}, {u"TABLE295"_s, u"WEBZNAR"_s},
    {u"TABLE296"_s, u"WEBPNAR"_s},     {u"TABLE294"_s, u"DOBPNAR"_s},
};

// Extends the shared fixture with a check for tables that have exactly one index, and with access
// to the error log.
class TradeOrderTables : public zorvu::test::SchemaTableTest
{
protected:
    // Leaves the existence check on and varies the structure compare alone.
    static TableRunSettings withStructure(int structure)
    {
        TableRunSettings s = settings(1);
        s.OptTableStructure = structure;
        return s;
    }

    // Reads the whole log at each call, so a count taken from it covers everything logged in the
    // file so far.
    QString errorLog()
    {
        return QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    }

    // Checks a made table against its golden file and its one index.
    void expectTable(const QString &table, const QString &golden, std::size_t columns,
                     const QString &index, const QString &indexColumns, bool key)
    {
        SCOPED_TRACE(table.toStdString());
        const TableStruct read = columnsOf(table);
        EXPECT_EQ(read.size(), columns);
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(golden, read));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(table, &indexes));
        // Fatal, because the checks below read the first index directly.
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0].name, index);
        // Engines may hand column names back in another case, so they are raised to match the
        // expected text.
        EXPECT_EQ(indexes[0].columns.toUpper(), indexColumns);
        // `key` stands for two properties: a key must be unique on both engines, and is marked
        // primary on the server alone.
        EXPECT_EQ(indexes[0].unique, key);
        // The file engine keeps a primary key as a unique index of its name.
        EXPECT_EQ(indexes[0].primary, key && server());
    }
};

// Thirteen tables are made by their codes and the day table by its date, all in one database, so
// the pinned columns can be read from them afterwards.
TEST_P(TradeOrderTables, every_table_reads_back_as_its_golden_file_with_its_index)
{
    struct Case
    {
        QString code;
        QString table;
        std::size_t columns;
        QString indexColumns;
        bool key;
    };
    // Includes PUGO, ECIJ and EDEK, which are missing from the gated list above because they
    // follow other rules when the switch is off. PUGO's columns begin with PPOS, as those of the
    // day table do, so its index does not carry the table's name.
    const Case cases[] = {
        {u"TABLE251"_s, u"KPRI2024"_s, 31, u"KPRI_JED+KPRI_ISP+KPRI_RBR"_s, false},
        {u"TABLE252"_s, u"KPRK2024"_s, 86, u"KPRK_JED+KPRK_ISP+KPRK_RBR"_s, false},
        {u"TABLE248"_s, u"ZRNL2024"_s, 31, u"ZRNL_JED+ZRNL_ISP+ZRNL_RBR"_s, true},
        {u"TABLE249"_s, u"PRNL2024"_s, 77, u"PRNL_JED+PRNL_ISP+PRNL_RBR"_s, false},
        {u"TABLE259"_s, u"PSAS2024"_s, 35, u"PSAS_JED+PSAS_ISP+PSAS_RBR"_s, false},
        {u"TABLE275"_s, u"UITDIS2024"_s, 52, u"UITDIS_X+UITDIS_RBR"_s, true},
        {u"TABLE282"_s, u"ZAKPZAK2024"_s, 61, u"ZAKPZAK_JED+ZAKPZAK_ISP+ZAKPZAK_RBR"_s, false},
        {u"TABLE258"_s, u"PUGO"_s, 72, u"PPOS_PRI"_s, false},
        {u"TABLE134"_s, u"ECIJ"_s, 54, u"ECIJ_SART"_s, false},
        {u"TABLE135"_s, u"EDEK"_s, 54, u"EDEK_NART"_s, false},
        {u"TABLE295"_s, u"WEBZNAR"_s, 75, u"WEBZNAR_RBR"_s, true},
        {u"TABLE296"_s, u"WEBPNAR"_s, 44, u"WEBPNAR_RBR"_s, false},
        {u"TABLE294"_s, u"DOBPNAR"_s, 34, u"DOBPNAR_RBR+DOBPNAR_POZ"_s, false},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(run(c.code)) << c.code.toStdString();
        // Takes the year off for the golden file: UITDIS2024 is checked against UITDIS, while
        // WEBZNAR stays whole.
        const QString golden = c.table.endsWith(u"2024"_s) ? c.table.chopped(4) : c.table;
        expectTable(c.table, golden, c.columns, c.table + u'1', c.indexColumns, c.key);
        EXPECT_EQ(TableRegistry::instance().byCode(c.code)->procedure,
                  u"Table"_s + c.code.right(3));
    }
    // The day table is made from a date, so all days share one golden file. The index name adds 1
    // to the table name: T240131 gives T2401311.
    ASSERT_TRUE(Table245(db(), at(2024, 1, 31), settings(1)));
    expectTable(u"T240131"_s, u"TYYMMDD"_s, 80, u"T2401311"_s,
                u"PPOS_JED+PPOS_ISP+PPOS_RBR+PPOS_BLR"_s, false);
    EXPECT_TRUE(services().messages().shown.empty());
    EXPECT_TRUE(TableRegistry::instance().duplicateCodes().isEmpty());

    // Columns reached by their place: the card record keeps each field's own width, the
    // order records their own column order, the labels a currency and a sizeless single.
    const std::vector<PinnedColumn> pinned = {
        {u"KPRK2024"_s, 14, {u"KPRK_TRANSAKCIJA_F1"_s, TypeCode::Text, 3, FieldAttr::Nullable}},
        {u"KPRK2024"_s, 35, {u"KPRK_TRANSAKCIJA_F22"_s, TypeCode::Text, 108, FieldAttr::Nullable}},
        {u"KPRK2024"_s, 86, {u"KPRK_TRANSAKCIJA_F73"_s, TypeCode::Text, 20, FieldAttr::Nullable}},
        {u"PUGO"_s, 48, {u"PPOS_TIME"_s, TypeCode::Text, 8, FieldAttr::Nullable}},
        {u"ECIJ"_s, 48, {u"ECIJ_PDOK_20250502_MPC"_s, TypeCode::Currency, 0, FieldAttr::Nullable}},
        {u"ECIJ"_s, 15, {u"ECIJ_DART_BCX"_s, TypeCode::Binary, 0, FieldAttr::Nullable}},
        {u"EDEK"_s, 49, {u"EDEK_DART_TEZINA"_s, TypeCode::Single, 0, FieldAttr::Nullable}},
    };
    // The card fields show how places and names keep step: field n stands at place n + 13, so F1
    // is at 14, F22 at 35 and F73 at 86, the last column. A field added or dropped in between
    // breaks this.
    expectPinnedColumns(pinned);
}

// The name has room for two digits of the year and none for the time, so different moments can
// lead to the same table. The rows stored first serve to show whether it was made anew.
TEST_P(TradeOrderTables, a_day_table_is_named_by_its_date_alone)
{
    ASSERT_TRUE(Table245(db(), at(2024, 1, 31), settings(1)));
    EXPECT_TRUE(indexNamed(u"T240131"_s, u"T2401311"_s));
    // Three lines of one receipt: the index does not refuse them.
    const QString line = u"INSERT INTO T240131 (PPOS_JED, PPOS_ISP, PPOS_RBR, PPOS_BLR, PPOS_DAT, "
                         "PPOS_XX, PPOS_POZ, PPOS_VP, PPOS_ART) VALUES ('0001', 'MPR', 1, 7, "_s +
                         db().dialect().dateLiteral(QDate(2024, 1, 31)) + u", 1, %1, 'R', 'A1')"_s;
    // The receipt number stays the same and only the position changes, so a unique index would
    // refuse the second line.
    for (int position = 1; position <= 3; ++position)
        EXPECT_TRUE(tryExec(line.arg(position))) << position;
    EXPECT_EQ(count(db(), u"T240131"_s), 3);

    // A hundred years earlier and a time of day name the same table; nothing new is made.
    EXPECT_TRUE(Table245(db(), at(1924, 1, 31), settings(1)));
    // Both calls arrive at T240131, find it there and answer true.
    EXPECT_TRUE(Table245(db(), at(2024, 1, 31, 13, 45), settings(1)));
    EXPECT_EQ(tableNames(), QStringList{u"T240131"_s});
    // The three rows are still there, so the table was kept and not dropped and made again.
    EXPECT_EQ(count(db(), u"T240131"_s), 3);

    ASSERT_TRUE(Table245(db(), at(2024, 3, 5), settings(1)));
    EXPECT_TRUE(indexNamed(u"T240305"_s, u"T2403051"_s));

    // No table code reaches the day table: the dispatcher runs nothing.
    EXPECT_TRUE(run(u"TABLE245"_s, u"T240601"_s));
    // An unknown code answers true, so the proof that it ran nothing is the list of tables, where
    // T240601 is absent.
    EXPECT_EQ(tableNames(), (QStringList{u"T240131"_s, u"T240305"_s}));
    EXPECT_TRUE(services().messages().shown.empty());

    // A name that holds no date gives an invalid day: logged once, nothing made.
    const QDate invalid = dayTableDate(u"T24ABCD"_s);
    // Makes sure the failure that follows comes from the date and not from a name that happened to
    // be readable.
    EXPECT_FALSE(invalid.isValid());
    EXPECT_FALSE(Table245(db(), QDateTime(invalid, QTime()), settings(1)));
    // The failed call answers false, writes one log entry under its own procedure name and shows
    // one message.
    EXPECT_EQ(errorLog().count(u"The executing procedure was Table245 in sy_table."_s), 1)
        << errorLog().toStdString();
    EXPECT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(tableNames(), (QStringList{u"T240131"_s, u"T240305"_s}));
}

// Checks both directions without a database. They are not a full round trip: 1924 and 2024 share a
// name, and reading it back gives 2024.
TEST(DayTableNames, name_and_date_follow_each_other)
{
    struct Case
    {
        QDate day;
        QString name;
    };
    // Year, month and day take two digits each with leading zeros, so 1 December 2009 becomes
    // T091201. An invalid day gives an empty name.
    const Case cases[] = {
        {QDate(2024, 1, 31), u"T240131"_s},
        {QDate(1924, 1, 31), u"T240131"_s},
        {QDate(2024, 3, 5), u"T240305"_s},
        {QDate(2009, 12, 1), u"T091201"_s},
        {QDate(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dayTableName(c.day), c.name) << c.day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(dayTableDate(u"T240131"_s), QDate(2024, 1, 31));
    EXPECT_EQ(dayTableDate(u"T240305"_s), QDate(2024, 3, 5));
    // The names fail for different reasons: letters for digits, 31 February, month 13, another
    // first letter, one character too many, one too few, and nothing at all. A date must exist in
    // the calendar, not merely have the right length.
    for (const auto &bad : {u"T24ABCD"_s, u"T240231"_s, u"T241301"_s, u"X240131"_s, u"T2401311"_s,
                            u"T24013"_s, QString()})
        EXPECT_FALSE(dayTableDate(bad).isValid()) << bad.toStdString();
}

// Works through the ways past the switch. PUGO and the day table ignore it, the gated codes obey
// it, and the labels are made when either the switch or their flag is on.
TEST_P(TradeOrderTables, existence_switch_off_leaves_only_the_ungated_and_forced_tables)
{
    EXPECT_TRUE(run(u"TABLE258"_s, QString(), 0));
    EXPECT_TRUE(Table245(db(), at(2024, 1, 31), settings(0)));
    // Flag and switch are both zero, the one combination here that leaves the labels unmade; the
    // list of tables below confirms it.
    EXPECT_TRUE(Table134(db(), 0, settings(0)));
    EXPECT_TRUE(Table135(db(), 0, settings(0)));
    for (const auto &[code, table] : kGatedTables)
        EXPECT_TRUE(run(code, QString(), 0)) << code.toStdString();
    EXPECT_EQ(tableNames(), (QStringList{u"PUGO"_s, u"T240131"_s}));

    // Any non-zero flag makes sure of the labels; the dispatcher forces them.
    EXPECT_TRUE(Table134(db(), 7, settings(0)));
    EXPECT_TRUE(exists(u"ECIJ"_s));
    // The switch is off and no flag is passed, yet the table appears, because the dispatcher
    // supplies the flag itself.
    EXPECT_TRUE(run(u"TABLE135"_s, QString(), 0));
    EXPECT_TRUE(exists(u"EDEK"_s));
    // Removed so that the next call has something to make; a negative flag must count as set, just
    // as 7 does.
    ASSERT_TRUE(tryExec(u"DROP TABLE EDEK"_s));
    EXPECT_TRUE(Table135(db(), -1, settings(0)));
    EXPECT_TRUE(indexNamed(u"EDEK"_s, u"EDEK1"_s));
    EXPECT_EQ(tableNames(), (QStringList{u"ECIJ"_s, u"EDEK"_s, u"PUGO"_s, u"T240131"_s}));

    // With the switch on, a zero flag makes sure of them too.
    ASSERT_TRUE(tryExec(u"DROP TABLE ECIJ"_s));
    // The reverse of the earlier case: flag zero but switch on, and the table is made again.
    EXPECT_TRUE(Table134(db(), 0, settings(1)));
    EXPECT_TRUE(exists(u"ECIJ"_s));
}

TEST_P(TradeOrderTables, names_passed_and_names_ignored)
{
    ASSERT_TRUE(run(u"TABLE295"_s));
    EXPECT_TRUE(indexNamed(u"WEBZNAR"_s, u"WEBZNAR1"_s));
    // A passed name ending in a digit still gets the index number added, so WEBZNAR2 has WEBZNAR21
    // beside the WEBZNAR1 of the first table.
    ASSERT_TRUE(run(u"TABLE295"_s, u"WEBZNAR2"_s));
    EXPECT_TRUE(indexNamed(u"WEBZNAR2"_s, u"WEBZNAR21"_s));
    // PUGO is a fixed name, so X is dropped without an error and must not turn up in the list at
    // the end.
    ASSERT_TRUE(run(u"TABLE258"_s, u"X"_s));
    EXPECT_TRUE(indexNamed(u"PUGO"_s, u"PUGO1"_s));
    ASSERT_TRUE(run(u"TABLE248"_s, u"ZRNL2023"_s));
    EXPECT_TRUE(indexNamed(u"ZRNL2023"_s, u"ZRNL20231"_s));
    ASSERT_TRUE(run(u"TABLE294"_s, u"DOBPNAR9"_s));
    EXPECT_TRUE(indexNamed(u"DOBPNAR9"_s, u"DOBPNAR91"_s));
    EXPECT_EQ(tableNames(),
              (QStringList{u"DOBPNAR9"_s, u"PUGO"_s, u"WEBZNAR"_s, u"WEBZNAR2"_s, u"ZRNL2023"_s}));
}

// Runs rows against the gated tables to show which indexes refuse a repeat and which columns
// insist on a value.
TEST_P(TradeOrderTables, keys_accept_and_refuse_rows)
{
    for (const auto &[code, table] : kGatedTables)
        ASSERT_TRUE(run(code)) << code.toStdString();
    const QString date = db().dialect().dateLiteral(QDate(2024, 3, 5));
    // %1 adds a column name, %2 is the number and %3 the value for that column, so a case can
    // leave the closing date out in both places at once.
    const QString disposition = u"INSERT INTO UITDIS2024 (UITDIS_X, UITDIS_RBR, UITDIS_DAT%1) "
                                "VALUES (1, %2, "_s +
                                date + u"%3)"_s;
    const QString workOrder =
        u"INSERT INTO ZRNL2024 (ZRNL_JED, ZRNL_ISP, ZRNL_RBR) VALUES ('0001', 'RN', 1)"_s;
    const QString workLine =
        u"INSERT INTO PRNL2024 (PRNL_JED, PRNL_ISP, PRNL_RBR) VALUES ('0001', 'RN', 1)"_s;
    const QString assembly = u"INSERT INTO PSAS2024 (PSAS_JED, PSAS_ISP, PSAS_RBR, PSAS_DAT, "
                             "PSAS_POZ, PSAS_VP, PSAS_ART) VALUES ('0001', 'SAS', 1, "_s +
                             date + u", 1, 'R', 'A1')"_s;
    const QString closing =
        u"INSERT INTO ZAKPZAK2024 (ZAKPZAK_JED, ZAKPZAK_ISP, ZAKPZAK_RBR, ZAKPZAK_DAT, "
        "ZAKPZAK_XX, ZAKPZAK_POZ, ZAKPZAK_VP, ZAKPZAK_ART, ZAKPZAK_KART) VALUES ('0001', 'ZAK', "
        "1, "_s +
        date + u", 1, 1, 'R', 'A1', 'K1')"_s;
    // %1 and %2 add the text column and its value together, or leave both out.
    const QString book = u"INSERT INTO KPRI2024 (KPRI_JED, KPRI_ISP, KPRI_RBR, KPRI_DAT%1) VALUES "
                         "('0001', 'KP', 1, "_s +
                         date + u"%2)"_s;
    const QString webOrder =
        u"INSERT INTO WEBZNAR (WEBZNAR_RBR, WEBZNAR_DAT) VALUES (5, "_s + date + u')';
    const QString webLine =
        u"INSERT INTO WEBPNAR (WEBPNAR_RBR, WEBPNAR_DAT) VALUES (5, "_s + date + u')';
    struct Case
    {
        QString sql;
        bool stored;
    };
    // Repeats follow directly on the row they repeat. Disposition 1 is refused the second time by
    // its key; disposition 2 has a free number, so its refusal comes from the closing date left
    // out. The book row fails in the same way without its text. The DOBPNAR rows give no value for
    // the indexed columns and are both stored.
    const Case cases[] = {
        {u"INSERT INTO KPRK2024 (KPRK_JED) VALUES (NULL)"_s, true},
        {book.arg(u", KPRI_TXT"_s, u", 'Zaključak'"_s), true},
        {book.arg(QString(), QString()), false},
        {disposition.arg(u", UITDIS_DATZAK"_s, u"1"_s, u", "_s + date), true},
        {disposition.arg(u", UITDIS_DATZAK"_s, u"1"_s, u", "_s + date), false},
        {disposition.arg(QString(), u"2"_s, QString()), false},
        {workOrder, true},
        {workOrder, false},
        {workLine, true},
        {workLine, true},
        {assembly, true},
        {assembly, true},
        {closing, true},
        {closing, true},
        {webOrder, true},
        {webOrder, false},
        {webLine, true},
        {webLine, true},
        {u"INSERT INTO DOBPNAR (DOBPNAR_NAP) VALUES ('a')"_s, true},
        {u"INSERT INTO DOBPNAR (DOBPNAR_NAP) VALUES ('b')"_s, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // Counting confirms that refused statements left nothing behind: two work orders sent give one
    // row, two work lines give two.
    const std::pair<QString, int> counts[] = {
        {u"KPRK2024"_s, 1}, {u"KPRI2024"_s, 1}, {u"UITDIS2024"_s, 1},  {u"ZRNL2024"_s, 1},
        {u"PRNL2024"_s, 2}, {u"PSAS2024"_s, 2}, {u"ZAKPZAK2024"_s, 2}, {u"WEBZNAR"_s, 1},
        {u"WEBPNAR"_s, 2},  {u"DOBPNAR"_s, 2},
    };
    for (const auto &[table, rows] : counts)
        EXPECT_EQ(count(db(), table), rows) << table.toStdString();
}

// The label tables hold a binary column and a single without a size. The first part stores and
// reads an image; the second checks that such columns do not look like a change of structure.
TEST_P(TradeOrderTables, label_images_and_structure_compare)
{
    ASSERT_TRUE(Table134(db(), 1, settings(1)));
    // 100 * 1024 is 102400 bytes, enough to reveal a column that cuts long values short.
    QByteArray image(100 * 1024, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xFF);
    QSqlQuery insert(db().Connection());
    // The image is bound as a value, which keeps its zero bytes and needs no engine's own way of
    // writing binary literals.
    ASSERT_TRUE(insert.prepare(u"INSERT INTO ECIJ (ECIJ_SART, ECIJ_DART_BCX) VALUES (?, ?)"_s));
    insert.addBindValue(u"A1"_s);
    insert.addBindValue(image);
    ASSERT_TRUE(insert.exec());
    QSqlQuery read(db().Connection());
    ASSERT_TRUE(read.exec(u"SELECT ECIJ_DART_BCX FROM ECIJ WHERE ECIJ_SART = 'A1'"_s));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toByteArray(), image);
    // Closes the open result. SQLite refuses to drop a table while a statement is still reading
    // from it, and ECIJ is dropped below.
    read.finish();

    // The labels made by their definitions compare unchanged, the sizeless single too.
    ASSERT_TRUE(Table135(db(), 1, settings(1)));
    // EDEK exists by now, so this call compares it with its definition instead of making it.
    EXPECT_TRUE(Table135(db(), 1, withStructure(1)));
    EXPECT_TRUE(Table134(db(), 1, withStructure(1)));
    EXPECT_TRUE(services().messages().shown.empty());

    // A label table without its last column is a changed structure.
    ASSERT_TRUE(tryExec(u"DROP TABLE ECIJ"_s));
    TableStruct fields =
        definitionFields(*TableRegistry::instance().byCode(u"TABLE134"_s), db().DatabaseProvider);
    // Guards the next step: if the definition's last column changes, the test stops here instead
    // of dropping a different one.
    ASSERT_EQ(fields.back().name, u"ECIJ_AKT"_s);
    fields.pop_back();
    ASSERT_TRUE(db().DatabaseTable_Create(u"ECIJ"_s, fields, {}));
    // The table is present but one column short, so the answer is false even though the flag asks
    // for the table.
    EXPECT_FALSE(Table134(db(), 1, withStructure(1)));
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Došlo je do promjene strukture tabele u bazi podataka!\r\n"
                          "Naziv tabele: ECIJ"_s});
    // The same short table passes once the compare is off: existence alone is then enough.
    EXPECT_TRUE(Table134(db(), 1, withStructure(0)));
}

TEST(TradeOrderDefinitions, the_web_order_key_is_a_marked_secret)
{
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE295"_s);
    ASSERT_TRUE(def);
    // The whole list is compared, so marking a further field as secret, or taking the mark off
    // this one, fails here.
    EXPECT_EQ(def->secretFields, QStringList{u"WEBZNAR_WEB_ORDER_KEY"_s});
}

ZORVU_ENGINE_TESTS(TradeOrderTables);

} // namespace
