#pragma once

#include <core/engine/result.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zorvu::core {
class Recordset;
class SqlDialect;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::partners {

enum class PartnerActivity { All, Active, Inactive };

// The partner list's filters and order, as its window holds them.
struct PartnerListQuery
{
    QString name{};          // found anywhere in the name or the description, case-blind
    int kindEntry = 0;       // the kind filter's entry: 0 every partner, 1 and 2 as listed
    bool wasteKinds = false; // TRGOTPAD 1: the entries are the waste register's person kinds
    PartnerActivity activity = PartnerActivity::All;
    bool numericCodes = false; // DCFG_TRG_TIPSIFPAR 2: codes ordered by their number
    bool descending = false;
};

// A statement with its values, bound in order.
struct BoundStatement
{
    QString sql;
    QVariantList values;
};

// The list statement over PART for the filters; every typed text is a bound value.
BoundStatement PartnerListStatement(const core::SqlDialect &dialect, const PartnerListQuery &query);
// The statement of the list before its first query: no partner.
QString PartnerEmptyListStatement();
// The kind filter's entries, "<Svi>" first.
QStringList PartnerKindFilterItems(bool wasteKinds);

// The colour number (blue × 65536 + green × 256 + red) of every partner group (DSIF kind
// "PART_GRU") by its code.
core::Result<QHash<QString, qint64>> PartnerGroupColours(core::SyLibClsDataBase &db);

// Whether the working year's stock documents (ZDOK<year>) name the partner.
core::Result<bool> PartnerHasStockDocuments(core::SyLibClsDataBase &db, int year,
                                            const QString &partner);

// Deletes the list's current partner with its bank accounts (DZRN) and delivery addresses
// (DAOT) in one transaction; its vehicles and notes stay. On a failure nothing is deleted.
core::Status DeletePartner(core::Recordset &list);

} // namespace zorvu::partners
