#pragma once

#include <common/engine/gridfilter.h>

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::pickers {

// The column-layout editor's work set: an in-memory set of the layout fields SFRM_POZ,
// SFRM_CAP, SFRM_FLD, SFRM_WIDTH, SFRM_ALIGN, SFRM_NFORMAT, SFRM_FCOLOR and SFRM_BCOLOR, each
// allowed to be empty, opened in `set`. A failure names the field that could not be made.
core::Status TmpRs991(core::Recordset &set);

// Fills the work set with a grid's columns in column order, SFRM_POZ numbered from 1,
// caption and field cut to 125 characters (a hidden column comes with width 0).
core::Status fillWorkSet(core::Recordset &set, const std::vector<common::GridLayoutRow> &columns);

// The work set's rows in row order as layout rows (an empty value gives empty text or 0).
// The current row stays.
std::vector<common::GridLayoutRow> workSetRows(const core::Recordset &set);

// Moves the current row's column one place up (step -1) or down (+1): its values change
// places with the neighbour's, SFRM_POZ stays with its place, and the neighbour becomes the
// current row. False, nothing changed, on the first row up or the last row down.
bool moveWorkSetRow(core::Recordset &set, int step);

// Columns a user right withholds from the editor, each with its place among all columns.
using WithheldRows = std::vector<std::pair<std::size_t, common::GridLayoutRow>>;

// Takes the rows on `fields` out of `rows` and gives them with the places they had.
WithheldRows takeWithheldRows(std::vector<common::GridLayoutRow> &rows, const QStringList &fields);

// Puts withheld rows back among the rows the editor saves, each at the place it had (at the
// end when fewer rows are left): the layout is the whole company's, so a save by a user who
// may not see a column keeps it for everyone else.
void putBackWithheldRows(std::vector<common::GridLayoutRow> &rows, const WithheldRows &withheld);

// The field names of `table` in field order, offered for the user's reference: only for a
// table of the company database (a list code that is no table gives none).
QStringList offeredFields(core::SyLibClsDataBase &db, const QString &table);

} // namespace zorvu::pickers
