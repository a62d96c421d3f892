#pragma once

#include "sy_table_init.h"

#include <QList>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// One row of an annual-statement template: its place, AOP number (empty in a heading row),
// type (0 heading, 1 formula, 2 accounts), title and cell. A cell that is null, not empty,
// marks the one row that sets neither its cell nor its amounts.
struct StatementTemplateRow
{
    int number = 0;
    QString aop;
    int type = 0;
    QString title;
    QString cell;
};

// The built-in rows of "TBMP", "TRDG" or "TGFI" in template order; empty for another name.
QList<StatementTemplateRow> statementTemplateRows(const QString &table);

// The template seeds: each empties its table and writes its rows with every amount 0.
// Always true.
bool SeedBalanceSheetTemplate(core::SyLibClsDataBase &db);
bool SeedProfitAndLossTemplate(core::SyLibClsDataBase &db);
bool SeedGfiPodTemplate(core::SyLibClsDataBase &db);

SeedList statementTemplateSeeds();

} // namespace zorvu::schema
