#pragma once

#include <core/engine/fieldproblem.h>

#include <QString>

#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {

// The send button's checks of the e-mail form, in order: sender name, sender address,
// recipient name, recipient address. Only the empty text fails (a blank passes); the field of
// a recipient's problem names its control, which takes the focus.
core::Validation checkMailParties(const QString &senderName, const QString &senderEmail,
                                  const QString &recipientName, const QString &recipientEmail);

// The message body: the lead text and CR LF when there is a lead text, then the text part.
QString mailBody(const QString &leadText, const QString &textPart);

// The content of the standard text `code` (DTXT), cut to its first 800 characters (empty for
// a row without content); nothing when no row has the code or the look-up fails. The code is
// bound, cut to the column's width.
std::optional<QString> standardText(core::SyLibClsDataBase &db, const QString &code);

} // namespace zorvu::common
