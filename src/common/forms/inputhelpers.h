#pragma once

#include <QString>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QWidget;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common::sy_util {

// True when no work form is open: besides the main window, every loaded form (a window of
// its own or a form inside the main window's area) carries the tag "SYS".
bool AreOnlySystemFormsOpen();

// Lets the combo box's drop-down list reach down to 5 pixels above the form's bottom
// (StretchComboList), or as high as the form's inner height less 5 (StretchComboListFull).
void StretchComboList(QWidget *form, QComboBox *combo);
void StretchComboListFull(QWidget *form, QComboBox *combo);
// Opens (show non-zero) or closes the combo box's drop-down list.
void ShowComboDropDown(QComboBox *combo, std::int16_t show);
bool IsShiftKeyDown();

// Shared by every input that completes what the user types: -1 skips the next completion,
// 0 lets it run.
std::int16_t AutoCompleteSuppressed();
void SetAutoCompleteSuppressed(std::int16_t value);

// Completes the input's text from the first row of `statement` (one "?" for the typed text's
// LIKE pattern, see AutoCompleteStatement) and selects the completed tail. Runs on the given
// database, the company database when null. Nothing happens while suppressed, for empty
// text, or when nothing is found.
void AutoCompleteText(QLineEdit *input, const QString &statement, const QString &field,
                      core::SyLibClsDataBase *db = nullptr);
// The key reaction before the key reaches the input (Windows key codes: 8 Backspace,
// 46 Delete, 9 Tab, 13 Enter, 32 Space).
void AutoCompleteTextKey(int keyCode, QLineEdit *input);
void AutoCompleteCombo(QComboBox *combo, const QString &statement, const QString &field,
                       core::SyLibClsDataBase *db = nullptr);
void AutoCompleteComboKey(int keyCode, QComboBox *combo);

// Wires the pair to an input: the key reaction sees every key first, and the completion runs
// when the user changes the text (a value the program puts in is never completed).
void EnableAutoComplete(QLineEdit *input, const QString &statement, const QString &field,
                        core::SyLibClsDataBase *db = nullptr);
void EnableAutoComplete(QComboBox *combo, const QString &statement, const QString &field,
                        core::SyLibClsDataBase *db = nullptr);

} // namespace zorvu::common::sy_util
