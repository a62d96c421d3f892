#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QList>
#include <QString>
#include <QVariantList>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::partners {

// The highest workbook column ordinal the editor offers.
inline constexpr int MaxImportColumn = 100;

// A column of the target table as the editor offers it: the type code and defined size the
// data layer reads back for it.
struct ImportColumnChoice
{
    QString name{};
    int type = 0;
    int size = 0;
};

// The definitions of one target table, in their ordinal order; its one bound value.
QString importDefinitionsStatement();
QVariantList importDefinitionsValues(const QString &table);

// The target table's columns in the table's order; none for a table that does not exist.
QList<ImportColumnChoice> importColumnChoices(core::SyLibClsDataBase &db, const QString &table);

// The ordinal a new definition proposes: the list's last row's ordinal plus 1 (in the list's
// current order), 0 for an empty list or past MaxImportColumn.
int proposedImportColumn(const core::Recordset &list);

// A definition needs an ordinal of 0 or more and a field name; the editor only takes the user
// to the input at fault.
core::Validation validateImportDefinition(int column, const QString &fieldName);

enum class DefinitionMove {
    Moved,
    AtEdge, // the first row up, the last row down: nothing changes
    TooFew, // fewer than two rows
};

// Swaps the field assignment (name, type, size) of the current row with the row above
// (`up`) or below; the ordinals and the extra texts stay. Each row is stored at once; the
// list then stands on the row the assignment moved to.
core::Result<DefinitionMove> moveImportDefinition(core::Recordset &list, bool up);

// Gives the rows, in the list's current order, the ordinals 0, 1, 2 and so on, each row
// stored at once.
core::Status renumberImportDefinitions(core::Recordset &list);

} // namespace zorvu::partners
