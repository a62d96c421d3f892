/*
 * Checks that grid layouts are saved, read and reset per key in the SFRM table. The tests write
 * through saveGridLayout and look at the stored rows with saved(), which bypasses readGridLayout
 * so that a fault in writing cannot be hidden by reading. TABLE004 has to be run first, since it
 * makes the table the layouts live in. A save replaces all rows of its key in one step: either the
 * new layout is there completely or the old one stays.
 */
#include <schema/engine/tableregistry.h>

#include <common/engine/gridfilter.h>

#include "tablefixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

class GridLayoutSave : public zorvu::test::SchemaTableTest
{
protected:
    // Position, caption, width and alignment of each saved column of `key`, in order.
    QStringList saved(const QString &key)
    {
        // Each row becomes one text of position, caption, field, width, alignment and colour. The
        // chained arg calls fill the lowest free markers, so they must stay in column order.
        QStringList rows;
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT SFRM_POZ, SFRM_CAP, SFRM_FLD, SFRM_WIDTH, SFRM_ALIGN, SFRM_FCOLOR "
                  "FROM SFRM WHERE SFRM_SIF = ? ORDER BY SFRM_SIF, SFRM_POZ"_s);
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(0).toDouble())
                        .arg(q.value(1).toString(), q.value(2).toString())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toInt())
                        .arg(q.value(5).toDouble());
        return rows;
    }
};

TEST_P(GridLayoutSave, saving_replaces_the_layout_of_its_key)
{
    ASSERT_TRUE(run(u"TABLE004"_s));
    ASSERT_TRUE(saveGridLayout(db(), u"DVAL"_s, {{u"Oznaka"_s, u"DVAL_OZN"_s, 800, 0, {}}}).ok());

    // The rows cover the edge cases: a width of 0, which must survive as 0, an empty caption, and
    // a field name of 200 characters, which is stored cut to 125.
    std::vector<GridLayoutRow> three = {
        {u"Šifra"_s, u"PART_SIF"_s, 1200, 0, {}, 255, 16777215},
        {u"Opis"_s, u"PART_OPI"_s, 0, 0, {}},
        {QString(), QString(200, u'F'), 1500, 1, u"###,###,##0.00"_s},
    };
    ASSERT_TRUE(saveGridLayout(db(), u"PART"_s, three).ok());
    EXPECT_EQ(saved(u"PART"_s),
              (QStringList{u"0 Šifra PART_SIF 1200 0 255"_s, u"1 Opis PART_OPI 0 0 0"_s,
                           u"2  "_s + QString(125, u'F') + u" 1500 1 0"_s}));
    std::vector<GridLayoutRow> read;
    ASSERT_TRUE(readGridLayout(db(), u"PART"_s, &read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].width, 0);
    EXPECT_EQ(read[2].numberFormat, u"###,###,##0.00"_s);
    EXPECT_EQ(read[0].backColor, 16777215.0);
    EXPECT_TRUE(read[2].caption.isEmpty());

    // Fewer columns leave no row of the old layout behind; other keys stay.
    ASSERT_TRUE(saveGridLayout(db(), u"PART"_s, {three[1], three[0]}).ok());
    EXPECT_EQ(saved(u"PART"_s),
              (QStringList{u"0 Opis PART_OPI 0 0 0"_s, u"1 Šifra PART_SIF 1200 0 255"_s}));
    ASSERT_TRUE(resetGridLayout(db(), u"PART"_s).ok());
    EXPECT_TRUE(saved(u"PART"_s).isEmpty());
    EXPECT_EQ(saved(u"DVAL"_s).size(), 1);
}

TEST_P(GridLayoutSave, a_failed_save_keeps_the_old_layout)
{
    // Without the table both fail, with their own text.
    const auto missing = saveGridLayout(db(), u"PART"_s, {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().userText, u"Spremanje izgleda tablice nije uspjelo!"_s);
    EXPECT_FALSE(resetGridLayout(db(), u"PART"_s).ok());

    ASSERT_TRUE(run(u"TABLE004"_s));
    ASSERT_TRUE(saveGridLayout(db(), u"PART"_s, {{u"Naziv"_s, u"PART_NAZ"_s, 2400, 0, {}}}).ok());
    // A column the table refuses: the delete before it is undone as well.
    ASSERT_TRUE(tryExec(server() ? u"ALTER TABLE SFRM ADD CONSTRAINT SFRM_MALO CHECK "
                                   "(SFRM_WIDTH < 5000)"_s
                                 : u"CREATE TRIGGER SFRM_MALO BEFORE INSERT ON SFRM WHEN "
                                   "NEW.SFRM_WIDTH >= 5000 BEGIN SELECT RAISE(ABORT, 'x'); END"_s));
    // Width 100 is accepted before 9000 is refused, so the first new column has to disappear too.
    EXPECT_FALSE(
        saveGridLayout(db(), u"PART"_s,
                       {{u"A"_s, u"PART_SIF"_s, 100, 0, {}}, {u"B"_s, u"PART_NAZ"_s, 9000, 0, {}}})
            .ok());
    EXPECT_EQ(saved(u"PART"_s), QStringList{u"0 Naziv PART_NAZ 2400 0 0"_s});
}

ZORVU_ENGINE_TESTS(GridLayoutSave);

} // namespace
