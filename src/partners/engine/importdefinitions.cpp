/*
 * Works on the DXLS rows that assign workbook columns to the fields of a target table. The
 * statement and its bound value select them in ordinal order; the other functions offer columns,
 * propose and check a new row, or change the open recordset in place. Moving and renumbering shift
 * the recordset's current row and store through update() row by row.
 */
#include "importdefinitions.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// moveImportDefinition reads and writes by index in this list, so a field added here is swapped as
// well.
const QStringList AssignmentFields = {u"DXLS_FIELDNAME"_s, u"DXLS_FIELDTYPE"_s,
                                      u"DXLS_FIELDSIZE"_s};

core::Failure definitionWriteFailure(const core::Recordset &list)
{
    return core::Failure{u"Podatak se ne može spremiti."_s, list.lastError().description};
}

} // namespace

QString importDefinitionsStatement()
{
    return u"SELECT * FROM DXLS WHERE DXLS_TABLENAME = ? ORDER BY DXLS_TABLENAME,DXLS_XLSCOLUMN"_s;
}

QVariantList importDefinitionsValues(const QString &table)
{
    return {core::boundKey(table, 20)};
}

// An empty name, a missing table and unreadable columns give the same empty list.
QList<ImportColumnChoice> importColumnChoices(core::SyLibClsDataBase &db, const QString &table)
{
    QList<ImportColumnChoice> choices;
    core::TableStruct columns;
    if (table.isEmpty() || !db.DatabaseTable_Exist(table) ||
        !db.DatabaseTable_Columns(table, &columns))
        return choices;
    for (const core::TableFieldDef &column : columns)
        choices.append({column.name, column.type, column.size});
    return choices;
}

int proposedImportColumn(const core::Recordset &list)
{
    const int field = list.fieldIndex(u"DXLS_XLSCOLUMN"_s);
    if (list.viewRowCount() <= 0 || field < 0)
        return 0;
    // valueAt counts rows from 0. A last ordinal of 4 proposes 5, 99 proposes 100, and 100 gives
    // 101, which falls back to 0.
    const int next = int(list.valueAt(list.viewRowCount() - 1, field).toDouble()) + 1;
    return next > MaxImportColumn ? 0 : next;
}

core::Validation validateImportDefinition(int column, const QString &fieldName)
{
    if (column < 0)
        return core::FieldProblem{u"cbox_dxls_xlscolumn"_s, QString()};
    if (fieldName.isEmpty())
        return core::FieldProblem{u"cbox_dxls_fieldname"_s, QString()};
    return std::nullopt;
}

core::Result<DefinitionMove> moveImportDefinition(core::Recordset &list, bool up)
{
    const int rows = list.viewRowCount();
    if (rows < 2)
        return DefinitionMove::TooFew;
    const int here = list.absolutePosition();
    // Positions count from 1: on row 3 of 3, up gives 2 and down gives 4, which is past the edge.
    const int there = up ? here - 1 : here + 1;
    if (here < 1 || there < 1 || there > rows)
        return DefinitionMove::AtEdge;
    QVariantList mine;
    for (const QString &field : AssignmentFields)
        mine << list.value(field);
    if (!list.setAbsolutePosition(there))
        return definitionWriteFailure(list);
    // Both assignments must be in memory before the first write, since that write replaces this
    // row's values.
    QVariantList theirs;
    for (const QString &field : AssignmentFields)
        theirs << list.value(field);
    for (qsizetype i = 0; i < AssignmentFields.size(); ++i)
        if (!list.setValue(AssignmentFields.at(i), mine.at(i)))
            return definitionWriteFailure(list);
    if (!list.update())
        return definitionWriteFailure(list);
    if (!list.setAbsolutePosition(here))
        return definitionWriteFailure(list);
    for (qsizetype i = 0; i < AssignmentFields.size(); ++i)
        if (!list.setValue(AssignmentFields.at(i), theirs.at(i)))
            return definitionWriteFailure(list);
    if (!list.update())
        return definitionWriteFailure(list);
    if (!list.setAbsolutePosition(there))
        return definitionWriteFailure(list);
    return DefinitionMove::Moved;
}

// Row positions start at 1 and ordinals at 0, hence row - 1. The first failing row ends the run.
core::Status renumberImportDefinitions(core::Recordset &list)
{
    const int rows = list.viewRowCount();
    for (int row = 1; row <= rows; ++row) {
        if (!list.setAbsolutePosition(row) || !list.setValue(u"DXLS_XLSCOLUMN"_s, row - 1) ||
            !list.update())
            return definitionWriteFailure(list);
    }
    return {};
}

} // namespace zorvu::partners
