#pragma once

#include "optionpages.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {
class DocumentKindRow;
}

namespace zorvu::admin {

// The 46 document kinds the settings editor knows, in the order of its tabs. A kind code is
// compared exactly, letter case included.
const QStringList &documentKindCodes();
// The editor's tab pages (object name "tab_<kind>", caption "&<kind>", "SROK" without an
// accelerator, key the kind code) and every input of every tab, read from
// `data/documentkinds.tsv`: a DOBR column (or a company setting) each, its picker and its place
// in the Enter walk.
const std::vector<OptionPage> &documentKindPages();
const std::vector<OptionControl> &documentKindControls();
// The inputs of one kind's tab; none for a code that is not one of the 46.
std::vector<OptionControl> documentKindControlsOf(const QString &kindCode);

// The code list behind a code input: the list's statement, the column a pick copies into the
// input, and whether the picker offers adding and editing.
struct DocumentKindPicker
{
    QString listCode; // "PJED", "RISP", "DTXT", "FISP"
    QString statement;
    QString keyField;
    bool addEdit = true;
};
// The picker of a list code; null for any other text.
const DocumentKindPicker *documentKindPicker(const QString &listCode);

// The entries of the scale and business-unit lists. A scale entry holds its unit's code in
// characters 1 to 4 and its own code in characters 6 to 8 ("0001/V1 - Vaga 1"), a unit entry
// its code in characters 1 to 4 ("01   - Središnjica").
QString scaleEntry(const QString &unit, const QString &scale, const QString &name);
QString unitEntry(const QString &unit, const QString &name);
QString entryUnit(const QString &entry);  // characters 1 to 4, trimmed
QString entryScale(const QString &entry); // characters 6 to 8, trimmed
// The scales of VAGADVAG and the units of PJED as their lists show them, in code order. Fails
// when the table cannot be read.
core::Result<QStringList> scaleEntries(core::SyLibClsDataBase &db);
core::Result<QStringList> unitEntries(core::SyLibClsDataBase &db);

// What an input shows of a stored column: the planner's row height (SROK, DOBR_CHKZT) shows
// 580 when it holds no value of at least 1; any other value as stored.
QVariant shownDocumentKindValue(const QString &kindCode, const QString &column,
                                const QVariant &stored);

// The names of the four additional dependent costs of costings (DCFG_TRG_NDZT_1 to _4).
using CostNames = std::array<QString, 4>;
// The names as DCFG holds them (a null column as ""); nothing when DCFG has no row. Fails when
// DCFG cannot be read.
core::Result<std::optional<CostNames>> storedCostNames(core::SyLibClsDataBase &db);

// One input's value as the editor takes it: the column, the value (a text, 0 or 1, a list
// position, a number's text, or null for an empty number), and the input's name and label.
struct DocumentKindValue
{
    QString column;
    QVariant value;
    QString control;
    QString label;
};

// A kind's settings as the editor's inputs give them. The cost names only for KAL: as typed,
// and as the editor showed them (nothing when DCFG had no row then).
struct DocumentKindSettings
{
    QString kindCode;
    std::vector<DocumentKindValue> values;
    std::optional<CostNames> costNames;
    std::optional<CostNames> costNamesShown;
};

// The first value its column cannot hold (a number that is none or too large, a text too
// long), with the input's name as the field and the message to show; nothing when all fit.
core::Validation validateDocumentKindSettings(const schema::DocumentKindRow &row,
                                              const DocumentKindSettings &settings);

// Saves a kind's settings in one transaction: the kind's DOBR row (`row`, as the editor read
// it) with the values given, added with the new-row defaults when it was missing, written only
// while it still holds what was read; then, when cost names are given and one differs from
// what the editor showed, all four into DCFG, while DCFG still holds the names shown. Nothing
// is written when any step fails (core::RowChangedText for another workstation's change,
// "Postavke nisu spremljene." otherwise), and `row` is as it was; on success `row` holds the
// values written.
core::Status saveDocumentKindSettings(core::SyLibClsDataBase &db, schema::DocumentKindRow &row,
                                      const DocumentKindSettings &settings);

} // namespace zorvu::admin
