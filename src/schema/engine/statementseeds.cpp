/*
 * Fills the annual-statement template tables from tab-separated resource files. The three seeds
 * differ only in table and amount fields and share seedTemplate, which takes its rows from a cache
 * read once. The list at the end ties each seed's name to its function.
 */
#include "statementseeds.h"

#include <QHash>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

// In the data files a cell written "\N" is no cell at all (the row leaves it null).
const QString kNoCell = u"\\N"_s;

QList<StatementTemplateRow> readTemplate(const QString &table)
{
    QList<StatementTemplateRow> rows;
    // The 5 matches the five values read by position below. Text that is no number turns into 0
    // through toInt.
    for (const QStringList &values : seedResourceRows(u":/statements/"_s + table + u".tsv"_s, 5)) {
        StatementTemplateRow row{values.at(0).toInt(), values.at(1), values.at(2).toInt(),
                                 values.at(3), values.at(4)};
        if (row.cell == kNoCell)
            row.cell = QString();
        rows.append(std::move(row));
    }
    return rows;
}

// Writes the template's rows, each in one call with all its values and no empty-value start:
// the fields a row does not give stay null.
bool seedTemplate(SyLibClsDataBase &db, const QString &table,
                  std::initializer_list<const char *> amounts)
{
    SeedTable rs(db, table);
    for (const auto &row : statementTemplateRows(table)) {
        SeedValues values{{table + u"_SIF"_s, row.number},
                          {table + u"_AOP"_s, row.aop},
                          {table + u"_TIP"_s, row.type},
                          {table + u"_NAZ"_s, row.title}};
        // The test is for null, not empty: an empty cell is still written, together with its zero
        // amounts.
        if (!row.cell.isNull()) {
            values.append({table + u"_KON"_s, row.cell});
            for (const char *amount : amounts)
                values.append({table + QString::fromLatin1(amount), 0});
        }
        rs.addRow(values, false);
    }
    return true;
}

} // namespace

QList<StatementTemplateRow> statementTemplateRows(const QString &table)
{
    // Filled on the first call, for all three templates at once; later calls read no file.
    static const QHash<QString, QList<StatementTemplateRow>> templates = [] {
        QHash<QString, QList<StatementTemplateRow>> all;
        for (const auto &name : {u"TBMP"_s, u"TRDG"_s, u"TGFI"_s})
            all.insert(name, readTemplate(name));
        return all;
    }();
    // An unknown name yields an empty list, and seeding from it would write no rows.
    return templates.value(table);
}

bool SeedBalanceSheetTemplate(SyLibClsDataBase &db)
{
    return seedTemplate(db, u"TBMP"_s, {"_IPG", "_ITG"});
}

bool SeedProfitAndLossTemplate(SyLibClsDataBase &db)
{
    return seedTemplate(db, u"TRDG"_s, {"_IPG", "_ITG"});
}

bool SeedGfiPodTemplate(SyLibClsDataBase &db)
{
    return seedTemplate(db, u"TGFI"_s, {"_BSPG", "_NSPG", "_BSTG", "_NSTG"});
}

SeedList statementTemplateSeeds()
{
    return {
        {u"SeedBalanceSheetTemplate"_s, fixedTableSeed(SeedBalanceSheetTemplate)},
        {u"SeedProfitAndLossTemplate"_s, fixedTableSeed(SeedProfitAndLossTemplate)},
        {u"SeedGfiPodTemplate"_s, fixedTableSeed(SeedGfiPodTemplate)},
    };
}

} // namespace zorvu::schema
