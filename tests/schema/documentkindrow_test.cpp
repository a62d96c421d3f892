// The document-kind row: found by its code as the database compares it, added with the new-row
// defaults, and written only over what it was read as.

#include "tablefixture.h"

#include <schema/engine/documentkindrow.h>

#include <core/engine/recordset.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::schema {
namespace {

// Fixture for the tests of DOBR. SetUp runs the table's definition, read gives a row object for a
// code, and rowsOf looks at the table through plain SQL, so what write stored is checked without
// the class under test.
class DocumentKindRowTest : public test::SchemaTableTest
{
protected:
    void SetUp() override
    {
        SchemaTableTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so both
        // states are checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests work on DOBR straight after this; a fatal failure here keeps the test body
        // from running.
        ASSERT_TRUE(run(u"TABLE127"_s));
    }

    // A failed read is reported as a non-fatal failure and gives a default row, because ASSERT
    // cannot be used in a function that returns a value. A code without a row is no failure: it
    // gives a row with isStored() false.
    DocumentKindRow read(const QString &code)
    {
        core::Result<DocumentKindRow> row = DocumentKindRow::read(db(), code);
        EXPECT_TRUE(row) << (row ? std::string() : row.failure().detail.toStdString());
        return row ? row.value() : DocumentKindRow();
    }

    // Each row comes back as one string with its values joined by "|", ordered by code so that the
    // expected lists are stable.
    QStringList rowsOf(const QString &columns)
    {
        return statementRows(db(), u"SELECT "_s + columns + u" FROM DOBR ORDER BY DOBR_SIF"_s);
    }
};

TEST_P(DocumentKindRowTest, is_found_by_its_code_padded_and_in_any_case_and_keeps_its_own)
{
    // DOBR_CHPZU is left out, so it is stored as null: value() must show the null while number()
    // turns it into 0.
    ASSERT_TRUE(tryExec(u"INSERT INTO DOBR (DOBR_SIF, DOBR_CHKZT) VALUES ('SROK', 400)"_s));
    for (const QString &code : {u"SROK"_s, u"SROK      "_s, u"srok"_s}) {
        const DocumentKindRow row = read(code);
        EXPECT_TRUE(row.isStored()) << code.toStdString();
        // kindCode() keeps the spelling that was asked for, such as "srok", whatever the database
        // holds.
        EXPECT_EQ(row.kindCode(), code);
        EXPECT_EQ(row.storedCode(), u"SROK"_s); // the program compares this one exactly
        EXPECT_EQ(row.number(u"DOBR_CHKZT"_s), 400);
        EXPECT_TRUE(row.value(u"DOBR_CHPZU"_s).isNull());
        EXPECT_EQ(row.number(u"DOBR_CHPZU"_s), 0);
    }
}

TEST_P(DocumentKindRowTest, a_missing_row_is_added_with_the_template_sizes_and_the_values_set)
{
    DocumentKindRow row = read(u"SROK"_s);
    ASSERT_FALSE(row.isStored());
    EXPECT_EQ(row.storedCode(), QString());
    // The template size is there before any write, so a caller can use a missing row like a stored
    // one.
    EXPECT_EQ(row.real(u"DOBR_HRTFW"_s), 12240);
    ASSERT_TRUE(row.setValue(u"DOBR_CHPZU"_s, 1));
    // An explicit null is a valid value; the COALESCE below shows it as -1, apart from an empty
    // text or 0.
    ASSERT_TRUE(row.setValue(u"DOBR_CHKZT"_s, QVariant()));
    ASSERT_TRUE(row.write(db()));
    EXPECT_TRUE(row.isStored());
    EXPECT_EQ(rowsOf(u"DOBR_SIF, DOBR_NAZ, DOBR_TIP, DOBR_HRTFW, DOBR_BRTFW, DOBR_FRTFW, "
                     u"DOBR_HRTFH, DOBR_BRTFH, DOBR_FRTFH, DOBR_HRTF, DOBR_CHPZU, "
                     u"COALESCE(DOBR_CHKZT, -1), DOBR_DEFJED"_s),
              QStringList{u"SROK||0|12240|12240|12240|2160|1440|1440||1|-1|"_s});

    // Written again from what it holds now: only the set column changes.
    ASSERT_TRUE(row.setValue(u"DOBR_DEFJED"_s, u"01"_s));
    // The first write left the object stored and up to date, so this one needs no new read and
    // must not see its own insert as a foreign change.
    ASSERT_TRUE(row.write(db()));
    EXPECT_EQ(rowsOf(u"DOBR_CHPZU, DOBR_DEFJED, DOBR_HRTFH"_s), QStringList{u"1|01|2160"_s});
}

TEST_P(DocumentKindRowTest, columns_never_set_keep_what_another_writer_stored)
{
    ASSERT_TRUE(tryExec(u"INSERT INTO DOBR (DOBR_SIF, DOBR_HRTF, DOBR_USR, DOBR_CHKIR) "
                        u"VALUES ('IOS', '{\\rtf1 x}', 'ana', 1)"_s));
    DocumentKindRow row = read(u"IOS"_s);
    // Only this column is set; the other three must come through the write unchanged.
    ASSERT_TRUE(row.setValue(u"DOBR_CHKZT"_s, 3));
    ASSERT_TRUE(row.write(db()));
    EXPECT_EQ(rowsOf(u"DOBR_HRTF, DOBR_USR, DOBR_CHKIR, DOBR_CHKZT"_s),
              QStringList{u"{\\rtf1 x}|ana|1|3"_s});
}

TEST_P(DocumentKindRowTest, a_change_by_another_workstation_refuses_the_write_and_keeps_the_row)
{
    ASSERT_TRUE(tryExec(u"INSERT INTO DOBR (DOBR_SIF, DOBR_CHPZU) VALUES ('SROK', 0)"_s));
    DocumentKindRow row = read(u"SROK"_s);
    // The other workstation changes a column this row never sets, so the refusal shows that the
    // check covers more than the columns being written.
    ASSERT_TRUE(tryExec(u"UPDATE DOBR SET DOBR_CHKZT = 700 WHERE DOBR_SIF = 'SROK'"_s));
    ASSERT_TRUE(row.setValue(u"DOBR_CHPZU"_s, 1));
    const core::Status status = row.write(db());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.failure().userText, core::RowChangedText);
    EXPECT_EQ(rowsOf(u"DOBR_CHPZU, DOBR_CHKZT"_s), QStringList{u"0|700"_s});
    // The refused value stays pending in the object and is not taken as saved.
    EXPECT_TRUE(row.hasChanges());

    // A row another workstation added after this one found none is not overwritten either,
    // and one it deleted is not made again.
    DocumentKindRow missing = read(u"KAL"_s);
    ASSERT_TRUE(tryExec(u"INSERT INTO DOBR (DOBR_SIF, DOBR_DEFJED) VALUES ('KAL', '02')"_s));
    ASSERT_FALSE(missing.isStored());
    // Nothing was set on this row, yet write still tries to add it and meets the foreign one.
    EXPECT_EQ(missing.write(db()).failure().userText, core::RowChangedText);
    // KAL exists by now, so this row is read as stored; the delete then gives the text for a
    // deleted row, not for a changed one.
    DocumentKindRow gone = read(u"KAL"_s);
    ASSERT_TRUE(tryExec(u"DELETE FROM DOBR WHERE DOBR_SIF = 'KAL'"_s));
    ASSERT_TRUE(gone.setValue(u"DOBR_DEFJED"_s, u"03"_s));
    EXPECT_EQ(gone.write(db()).failure().userText, core::RowDeletedText);
    EXPECT_EQ(rowsOf(u"DOBR_SIF"_s), QStringList{u"SROK"_s});
}

TEST_P(DocumentKindRowTest, values_a_column_cannot_hold_are_refused_before_anything_is_written)
{
    DocumentKindRow row = read(u"RACKOM"_s);
    // The cases run in order on one row, so a later accepted value replaces an earlier one:
    // DOBR_CHKZT takes 32767 and then null. A refused one leaves the earlier value, so DOBR_DEFJED
    // stays "0001" after "00001", five characters for a width of 4.
    const struct
    {
        const char16_t *column;
        QVariant value;
        bool taken;
    } cases[] = {
        {u"DOBR_DEFJED", u"0001"_s, true}, {u"DOBR_DEFJED", u"00001"_s, false},
        {u"DOBR_CHKZT", u"32767"_s, true}, {u"DOBR_CHKZT", u"40000"_s, false},
        {u"DOBR_CHKZT", u"x"_s, false},    {u"DOBR_HRTFW", u"1.25"_s, true},
        {u"DOBR_HRTFW", u"1e60"_s, false}, {u"DOBR_CHKZT", QVariant(), true},
        {u"DOBR_NOSUCH", u"1"_s, false},   {u"AUTOID", 7, false},
    };
    for (const auto &c : cases) {
        const QString column = QString::fromUtf16(c.column);
        EXPECT_EQ(row.accepts(column, c.value), c.taken)
            << column.toStdString() << ' ' << c.value.toString().toStdString();
        // setValue must give the same answer as accepts, so a caller can ask first and rely on it.
        EXPECT_EQ(row.setValue(column, c.value), c.taken);
    }
    EXPECT_EQ(row.columnWidth(u"DOBR_DEFJED"_s), 4);
    // A number column has no text width and reports 0.
    EXPECT_EQ(row.columnWidth(u"DOBR_CHKZT"_s), 0);
    ASSERT_TRUE(row.write(db()));
    EXPECT_EQ(rowsOf(u"DOBR_DEFJED, DOBR_HRTFW"_s), QStringList{u"0001|1.25"_s});
}

ZORVU_ENGINE_TESTS(DocumentKindRowTest);

} // namespace
} // namespace zorvu::schema
