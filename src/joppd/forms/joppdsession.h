#pragma once

#include <QString>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
struct RowSnapshot;
} // namespace zorvu::core

namespace zorvu::common {
class WorkForm;
}

namespace zorvu::joppd {

// The open company's working year as a number (0 without a company).
int companyYear();
// The open company's database, or null.
core::SyLibClsDataBase *companyDatabase();
// A notice or question through the message service under the program's title.
int say(const QString &text, int style);
// The current form's identifier as stored (empty without a current row).
QString currentIdent(const core::Recordset &forms);

// True when the list has a current row for an editor to open on.
bool hasCurrentRow(const core::Recordset &forms);

// Writes the form's bound inputs (and `user` into JOPPDZOBR_USR, when given) into the list's
// current row, only when the stored row still holds `asRead` (what the form loaded): another
// workstation's change in between is refused as a conflict. A failure is reported under the
// form's name and "Pohrani" and leaves the row as it was; false then.
bool storeFormRow(common::WorkForm &form, core::Recordset &forms, const core::RowSnapshot &asRead,
                  const QString &user = QString());

inline constexpr int StyleWarning = 48;
inline constexpr int StyleInfo = 64;
inline constexpr int StyleQuestionInfo = 68;

} // namespace zorvu::joppd
