#pragma once

#include "tabledefinition.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

namespace zorvu::schema {

// The point-of-sale books (turnover book and its card payments, one of each per business
// year), work orders, assembly records, dispositions and closing notes (per business year),
// the order records, price and declaration labels, web-shop orders and supplier-order lines.
std::vector<TableDefinition> tradeOrderTableDefinitions();

// The receipt lines of one day, one table per day ("T" and the date as yyMMdd). No table
// code reaches it, so it stands outside the registry; its callers rebuild the day from a
// table's name.
const TableDefinition &dayTableDefinition();

// Makes sure of the day table of `day` (its time of day ignored), on every call whatever the
// existence switch says. An invalid date names no table: logged under "Table245", false.
bool Table245(core::SyLibClsDataBase &db, const QDateTime &day,
              const TableRunSettings &settings = TableRunSettings::current());

// The price and declaration labels take a flag in place of a name: any non-zero flag, like
// the existence switch, makes sure of the table.
bool Table134(core::SyLibClsDataBase &db, std::int16_t flag,
              const TableRunSettings &settings = TableRunSettings::current());
bool Table135(core::SyLibClsDataBase &db, std::int16_t flag,
              const TableRunSettings &settings = TableRunSettings::current());

} // namespace zorvu::schema
