#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace zorvu::masterdata {

// Gives a code input its drop-down button (at its right end); a click runs `open`.
void addDropDownButton(QLineEdit *input, std::function<void()> open);

// Opens the code-list picker for `input` over a recordset of `statement` on the company
// database, placed just below the input; a pick writes `keyField` into the input. The picker
// offers its add and edit commands unless `addEdit` is false.
void pickCode(QLineEdit *input, const QString &listCode, const QString &statement,
              const QString &keyField, bool addEdit = true);

} // namespace zorvu::masterdata
