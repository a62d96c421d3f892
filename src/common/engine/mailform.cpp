/*
 * Serves an e-mail form: checks the parties, joins the body and looks up standard texts. The first
 * two work on their arguments alone; only standardText reads the database.
 */
#include "mailform.h"

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqlstatement.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

core::Validation checkMailParties(const QString &senderName, const QString &senderEmail,
                                  const QString &recipientName, const QString &recipientEmail)
{
    // Puts the common heading line before each reason. The sender's problems pass an empty field,
    // so they name no control.
    const auto refuse = [](const QString &field, const QString &reason) {
        return core::FieldProblem{field, u"SLANJE E-MAIL PORUKE NIJE DOZVOLJENO!\r\n"_s + reason,
                                  48};
    };
    if (senderName.isEmpty())
        return refuse({}, u"Naziv pošiljatelja mora biti definiran!"_s);
    if (senderEmail.isEmpty())
        return refuse({}, u"E-mail adresa pošiljatelja mora biti definirana!"_s);
    if (recipientName.isEmpty())
        return refuse(u"tdbt_recipient_name"_s, u"Naziv primatelja mora biti definiran!"_s);
    if (recipientEmail.isEmpty())
        return refuse(u"tdbt_recipient_email"_s,
                      u"E-mail adresa primatelja mora biti definirana!"_s);
    // No value means that all four texts are filled in.
    return std::nullopt;
}

QString mailBody(const QString &leadText, const QString &textPart)
{
    return leadText.isEmpty() ? textPart : leadText + u"\r\n"_s + textPart;
}

std::optional<QString> standardText(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT DTXT_MTXT FROM DTXT WHERE DTXT_SIF = ?"_s))
        return std::nullopt;
    q.addBindValue(core::boundKey(code, 10));
    if (!q.exec() || !q.next())
        return std::nullopt;
    // The cut counts UTF-16 units. A NULL content becomes an empty string here, which the caller
    // can tell from the nullopt of a missing row.
    return q.value(0).toString().left(800);
}

} // namespace zorvu::common
