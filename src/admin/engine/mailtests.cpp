/*
 * Builds and sends the test messages of the mail options, over SMTP or through the web service,
 * and starts the authorisation helper. Both senders take their message from testMailMessage, hand
 * it to common::SendMail and pick the text to show out of the status rows passed to their
 * callback. The certificate file, web settings and token store come from one process-wide
 * MailTestTransport, so other values have to be set before the send that should use them.
 */
#include "mailtests.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int kTestTimeoutSeconds = 60;

MailTestTransport &transport()
{
    // Built on first use and shared by the setter, the getter and both senders.
    static MailTestTransport current;
    return current;
}

// The rows a sending reports before its road says anything.
bool isStartRow(const QString &text)
{
    return text == u"Početak."_s || text == u"Slanje e-mail poruke u toku..."_s ||
           text == u"Kraj."_s;
}

} // namespace

void setMailTestTransport(const MailTestTransport &value)
{
    // Replaces the whole value: a field left empty in the argument also clears the one set before.
    transport() = value;
}

const MailTestTransport &mailTestTransport()
{
    return transport();
}

common::MailMessage testMailMessage(const MailTestInput &input)
{
    common::MailMessage message;
    message.senderAddress = input.address;
    message.recipientAddress = input.address;
    message.subject = u"Test e-mail"_s;
    message.body = u"Test e-mail.\r\n"_s;
    if (!input.signature.isEmpty())
        message.body += u"\r\n\r\n"_s + input.signature;
    return message;
}

common::MailSettings smtpTestSettings(const MailTestInput &input)
{
    common::MailSettings settings;
    settings.webRoad = false;
    common::SmtpSettings &smtp = settings.smtp;
    smtp.server = input.server;
    smtp.port = input.port;
    // The port decides before the SSL box: 465 gives Implicit even with the box checked, port 25
    // gives StartTlsRequired with the box and None without it.
    if (input.port == 465)
        smtp.tls = common::MailTls::Implicit;
    else if (input.port == 587 || input.ssl)
        smtp.tls = common::MailTls::StartTlsRequired;
    else
        smtp.tls = common::MailTls::None;
    smtp.authenticate = input.authenticate;
    smtp.user = input.user;
    smtp.password = input.password;
    smtp.caFile = transport().caFile;
    smtp.connectTimeoutSeconds = kTestTimeoutSeconds;
    smtp.timeoutSeconds = kTestTimeoutSeconds;
    return settings;
}

QString sendSmtpTestMail(const MailTestInput &input)
{
    QString failure;
    const bool sent = common::SendMail(testMailMessage(input), smtpTestSettings(input),
                                       [&failure](const common::MailStatusRow &row) {
                                           // Picture 2 marks the row whose text is returned on
                                           // failure; if several come, the last one wins. With no
                                           // such row the returned text is empty.
                                           if (row.picture == 2)
                                               failure = row.text;
                                       });
    if (sent)
        return u"OK - Slanje tesnog e-maila uspješno završeno"_s;
    return failure;
}

QString sendWebTestMail(const MailTestInput &input)
{
    common::MailSettings settings;
    settings.webRoad = true;
    settings.web = transport().web;
    settings.tokenStorePath = transport().tokenStorePath;
    common::MailMessage message = testMailMessage(input);
    // Replaces the body made by testMailMessage, so the web test goes out without the signature.
    message.body = u"Testna poruka...\r\n"_s;
    // The service's answer is the first row after the start; when the request could not be
    // made at all, that first row is the failure itself.
    QString answer;
    common::SendMail(message, settings, [&answer](const common::MailStatusRow &row) {
        // Keeps the first row that is neither a start row nor the fixed success text; later rows
        // find the answer filled and are passed over. The result of SendMail isn't needed, as a
        // failure reaches the user as a row too.
        if (answer.isEmpty() && !isStartRow(row.text) &&
            row.text != u"Slanje e-mail poruke uspješno završeno."_s)
            answer = row.text;
    });
    return answer;
}

QString authorisationHelperPath(const QString &command)
{
    if (command.trimmed().isEmpty())
        return QDir(core::resourcesFolder()).filePath(u"SYSTEM/PELVANOR/PELVANOR"_s);
    const QString named = command.trimmed();
    // A bare name is looked up on PATH; a path is taken as it stands.
    if (!named.contains(u'/') && !named.contains(u'\\')) {
        const QString found = QStandardPaths::findExecutable(named);
        if (!found.isEmpty())
            return found;
    }
    // A bare name not found on PATH comes back as typed, so that startAuthorisationHelper can name
    // it in its message.
    return named;
}

namespace {

// The reason shown when the helper does not start (Qt's own text goes to the error log).
QString processFailureReason(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return u"Program se ne može pokrenuti."_s;
    case QProcess::Crashed:
        return u"Program je neočekivano prekinut."_s;
    case QProcess::Timedout:
        return u"Program se nije odazvao na vrijeme."_s;
    case QProcess::ReadError:
    case QProcess::WriteError:
        return u"Greška u komunikaciji s programom."_s;
    case QProcess::UnknownError:
        break;
    }
    return u"Nepoznata greška pri pokretanju programa."_s;
}

} // namespace

QString startAuthorisationHelper(const QString &command)
{
    const QString path = authorisationHelperPath(command);
    if (!QFileInfo(path).isFile())
        return u"Nije pronađena datoteka "_s + path;
    QProcess process;
    process.setProgram(path);
    // Detached, the helper lives on after this local QProcess is destroyed.
    if (!process.startDetached()) {
        // The log is written only where the application services and their ErrorLog exist; the
        // returned text doesn't depend on them.
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(0, path + u": "_s + process.errorString(),
                                      core::programTitle(), u"sy_opt"_s,
                                      u"cmdb_googlegmailapi_oauth_Click"_s, u"sy_opt"_s, false);
        return u"Greška kod otvaranja '"_s + path + u"'.\r\n\r\n["_s +
               processFailureReason(process.error()) + u"]"_s;
    }
    return QString();
}

} // namespace zorvu::admin
