#pragma once

#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

namespace zorvu::common {

// The PJED values a document text needs of a business unit.
struct BusinessUnit
{
    QString PJED_SIF;
    QString PJED_NAZ;
    QString PJED_ULI;
    QString PJED_KBR;
    QString PJED_KBRADD;
    QString PJED_PTT;
    QString PJED_MJE;
    QString PJED_POTPISNIK;
};

// The outcome of a row look-up: `ran` false when the statement could not be run; `row`
// empty when it ran and found nothing.
template <class T> struct LookupResult
{
    bool ran = true;
    std::optional<T> row;
};

// Look-ups by key (the code padded to 4, the login padded to 20).
using BusinessUnitLookup = std::function<LookupResult<BusinessUnit>(const QString &code)>;
using TextLookup = std::function<LookupResult<QString>(const QString &key)>;

namespace sy_util {

// "Poslovnica 1,Ilica 5a,10000 Zagreb": name, street with house number and its addition,
// postal code and place.
QString BusinessUnitAddressText(const BusinessUnit &unit);

// Each replaces every exact (case-sensitive) occurrence of its placeholder. A text without
// the placeholder comes back unchanged and the look-up is not called. A key with no row
// gives the key itself; a look-up that could not run gives an empty text. Without a look-up
// the business unit is read from PJED of the open company's database.
QString ReplaceUnitAddressPlaceholder(const QString &text, const QString &code,
                                      const BusinessUnitLookup &lookup = {}); // &PJED_NAZ&
QString ReplaceUnitSignatoryPlaceholder(const QString &text, const QString &code,
                                        const BusinessUnitLookup &lookup = {}); // &PJED_POTPISNIK&
// The display name comes from `displayName` (which answers "Korisnik" for an unknown login).
QString ReplaceUserNamePlaceholder(const QString &text, const QString &login,
                                   const std::function<QString(const QString &)> &displayName);
QString ReplaceUserSignaturePlaceholder(const QString &text, const QString &login,
                                        const TextLookup &lookup); // &SUSR_POTPIS&

// SUSR_POTPIS of a login (padded to 20) on `db`, bound; a null value is an empty text.
LookupResult<QString> UserSignatureFromDatabase(QSqlDatabase &db, const QString &paddedLogin);
// The PJED row of a business-unit code (padded to 4) on `db`, bound; null values are empty
// texts. Not run (`ran` false) when `db` is not open or PJED cannot be read.
LookupResult<BusinessUnit> BusinessUnitFromDatabase(QSqlDatabase &db, const QString &paddedCode);

} // namespace sy_util

} // namespace zorvu::common
