#pragma once

#include <common/engine/mailsender.h>

#include <QString>

#include <functional>

namespace zorvu::admin {

// The mail values of the user options as they stand in the form, saved or not.
struct MailTestInput
{
    QString address;
    QString signature;
    QString server;
    int port = 25;
    QString user;
    QString password;
    bool authenticate = false;
    bool ssl = false;
};

// What the tests take from outside the form: the certificate authorities to trust, the web
// service's addresses and the token store. Defaults: the system's and the provider's.
struct MailTestTransport
{
    QString caFile;
    common::WebMailSettings web;
    QString tokenStorePath;
};
void setMailTestTransport(const MailTestTransport &transport);
const MailTestTransport &mailTestTransport();

// The test message: from and to the address, "Test e-mail", the body "Test e-mail." and a
// line break, then two line breaks and the signature when there is one.
common::MailMessage testMailMessage(const MailTestInput &input);
// The SMTP road of the form's values: TLS from the start on port 465, STARTTLS required on
// 587 or with the SSL box, a login only with the authentication box (and only over TLS), a
// time-out of 60 seconds.
common::MailSettings smtpTestSettings(const MailTestInput &input);

// Sends the SMTP test; the text to show: "OK - Slanje tesnog e-maila uspješno završeno" or
// "Error <n> sending mail." with the cause on the next line.
QString sendSmtpTestMail(const MailTestInput &input);

// Renews the access token and sends the test message through the web service; the answer
// to show: the service's own answer, or the failure row when no answer came.
QString sendWebTestMail(const MailTestInput &input);

// The authorisation helper: `command` (the workstation option Email_Auth_Helper of
// Options.dat; a bare name is looked up on PATH), or `SYSTEM/PELVANOR/PELVANOR` of the
// resources folder when it is empty.
QString authorisationHelperPath(const QString &command);
// Starts it detached, without arguments; the text to show, or empty when it started.
QString startAuthorisationHelper(const QString &command);

} // namespace zorvu::admin
