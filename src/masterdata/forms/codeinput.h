#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class WorkForm;
}

namespace zorvu::masterdata {

// Gives a code input its drop-down button (at its right end); a click runs `open`, after
// putting the focus on the input unless `focusFirst` is false.
void addDropDownButton(QLineEdit *input, std::function<void()> open, bool focusFirst = true);

// A code input of `form`: its drop-down button and the kit's drop-down keys
// (common::dropDownKeys: F4, Alt+Down, and Enter while `enterOpens` holds) run `open`.
void attachCodeInput(common::WorkForm &form, QLineEdit *input, std::function<void()> open,
                     std::function<bool()> enterOpens = {}, bool focusFirst = true);

// Lets `input` take no more than the widest key of a code list: the characters of a text key,
// the digits of a number key, as the key field `keyField` is defined. So a code input no
// field is bound to is still as wide as the codes it takes (the kit widens an input to its
// longest text).
void holdKeysOf(QLineEdit *input, const QString &keyField);

// What the user is told when a picker's list cannot be read.
extern const QString PickListUnreadable;

// Opens the code-list picker for `input` over a recordset of `statement` on the company
// database, placed just below the input; a pick writes `keyField` into the input. The picker
// offers its add and edit commands unless `addEdit` is false. A list that cannot be read
// opens no picker: the failure is logged and PickListUnreadable shown.
void pickCode(QLineEdit *input, const QString &listCode, const QString &statement,
              const QString &keyField, bool addEdit = true);
// The same over a list the caller opened and keeps (the picker only borrows it).
void pickFrom(QLineEdit *input, const QString &listCode, core::Recordset &list,
              const QString &keyField, bool addEdit = true);

} // namespace zorvu::masterdata
