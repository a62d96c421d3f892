#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorvu::common::sy_util {

// A new GUID as 32 upper-case hexadecimal digits without braces or dashes; empty on failure.
QString CreateGuid();

// Limits of a download. Plain http is taken only from a literal loopback address and only
// when the caller allows it (local test servers); everything else must be https with the
// certificate checked.
struct DownloadOptions
{
    qint64 maxBytes = 64 * 1024 * 1024;
    int timeoutSeconds = 120;
    int connectTimeoutSeconds = 15;
    bool allowLoopbackHttp = false;
};

// Downloads a URL into a file: written to a temporary name and renamed only when the whole
// answer arrived, so a failure leaves the old file (or none) and never a partial one.
// Refuses other schemes, answers above the size limit and HTTP errors. Failures are shown
// through the message service and logged; true on success. Blocks until the transfer ends.
bool DownloadUrlToFile(const QString &url, const QString &path,
                       const DownloadOptions &options = DownloadOptions());

// Downloads a URL into memory with the same limits. Only an answer with HTTP status 200 is
// taken; a refused address, an unreachable server, another status or a too large answer is a
// failure whose user text names the reason (nothing is shown here).
core::Result<QByteArray> FetchUrl(const QString &url,
                                  const DownloadOptions &options = DownloadOptions());

// True when the address has an "@", a "." from the second character after it on, no ".."
// there, and does not end with ".".
bool IsValidEmail(const QString &address);

// The VAT-number prefixes of the other EU member states, in their fixed order (Greece as EL,
// GB kept, the home country's HR not among them). The built-in EU country code list is made
// from this one list.
const QStringList &EuVatPrefixes();

// True when the first two characters (trimmed) are an EU member's VAT-number prefix.
bool IsEuCountry(const QString &text);

} // namespace zorvu::common::sy_util
