/*
 * Fills the placeholders of a document text with business-unit and user data. Each replacement
 * function first tests for its placeholder and returns early without it, so the data source is
 * asked only when its answer is needed. The two unit placeholders share one path: pad the code,
 * look the unit up, then pick one text from the row. A look-up distinguishes a statement that
 * failed from one that found no row, and the replacements depend on that difference.
 */
#include "documenttext.h"

#include "textconversion.h"

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqlstatement.h>

#include <QSqlDatabase>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common::sy_util {

namespace {

// Lets a part be joined with a leading blank that vanishes when the part is empty: " " becomes "",
// while " 5" stays " 5".
QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The business units of the open company, for callers that bring no look-up of their own.
LookupResult<BusinessUnit> companyBusinessUnit(const QString &paddedCode)
{
    // The test for existing services must come first, since the database pointer is read through
    // them. Without either, the look-up counts as not run, so the placeholder becomes empty.
    if (!core::AppServices::exists() || !core::app().CompanyDatabase)
        return {false, std::nullopt};
    return BusinessUnitFromDatabase(core::app().CompanyDatabase->Connection(), paddedCode);
}

QString unitReplacement(const QString &code, const BusinessUnitLookup &lookup,
                        const std::function<QString(const BusinessUnit &)> &pick)
{
    const QString paddedCode = PadRight(code, 4);
    const LookupResult<BusinessUnit> found =
        lookup ? lookup(paddedCode) : companyBusinessUnit(paddedCode);
    // A failed look-up and a missing row both leave `row` empty, so `ran` has to be tested first;
    // otherwise a database error would print the code.
    if (!found.ran)
        return QString();
    // The fallback is the code as the caller gave it, not the padded key.
    return found.row ? pick(*found.row) : code;
}

} // namespace

QString BusinessUnitAddressText(const BusinessUnit &unit)
{
    // The commas are unconditional, so a unit with all values empty gives ",,". With number "5"
    // and addition " a " the street part ends in " 5a"; with both empty it ends at the street
    // name.
    return unit.PJED_NAZ + u',' + unit.PJED_ULI + trimRight(u' ' + unit.PJED_KBR) +
           unit.PJED_KBRADD.trimmed() + u',' + unit.PJED_PTT + trimRight(u' ' + unit.PJED_MJE);
}

QString ReplaceUnitAddressPlaceholder(const QString &text, const QString &code,
                                      const BusinessUnitLookup &lookup)
{
    static const QString placeholder = u"&PJED_NAZ&"_s;
    if (!text.contains(placeholder))
        return text;
    // QString::replace changes the string in place, so the constant argument is copied first.
    QString out = text;
    return out.replace(placeholder, unitReplacement(code, lookup, &BusinessUnitAddressText));
}

QString ReplaceUnitSignatoryPlaceholder(const QString &text, const QString &code,
                                        const BusinessUnitLookup &lookup)
{
    static const QString placeholder = u"&PJED_POTPISNIK&"_s;
    if (!text.contains(placeholder))
        return text;
    QString out = text;
    return out.replace(placeholder, unitReplacement(code, lookup, [](const BusinessUnit &u) {
                           return u.PJED_POTPISNIK;
                       }));
}

QString ReplaceUserNamePlaceholder(const QString &text, const QString &login,
                                   const std::function<QString(const QString &)> &displayName)
{
    static const QString placeholder = u"&SUSR_NAZ&"_s;
    if (!text.contains(placeholder))
        return text;
    QString out = text;
    return out.replace(placeholder, displayName ? displayName(login) : u"Korisnik"_s);
}

QString ReplaceUserSignaturePlaceholder(const QString &text, const QString &login,
                                        const TextLookup &lookup)
{
    static const QString placeholder = u"&SUSR_POTPIS&"_s;
    if (!text.contains(placeholder))
        return text;
    QString replacement;
    if (lookup) {
        // Only the key is padded; a login without a row is printed as it was passed.
        const LookupResult<QString> found = lookup(PadRight(login, 20));
        if (found.ran)
            replacement = found.row ? *found.row : login;
    }
    QString out = text;
    return out.replace(placeholder, replacement);
}

LookupResult<QString> UserSignatureFromDatabase(QSqlDatabase &db, const QString &paddedLogin)
{
    core::SqlStatement q(db);
    if (!q.prepare(u"SELECT SUSR_LOG,SUSR_POTPIS FROM SUSR WHERE SUSR_LOG = ?"_s))
        return {false, std::nullopt};
    // Stored logins carry no trailing blanks: the padded key is bound as they are stored.
    q.addBindValue(core::boundKey(paddedLogin, 20));
    if (!q.exec())
        return {false, std::nullopt};
    if (!q.next())
        return {true, std::nullopt};
    // A null signature still counts as a found row, so the placeholder becomes empty instead of
    // falling back to the login.
    return {true, q.value(1).isNull() ? QString() : q.value(1).toString()};
}

LookupResult<BusinessUnit> BusinessUnitFromDatabase(QSqlDatabase &db, const QString &paddedCode)
{
    core::SqlStatement q(db);
    if (!q.prepare(u"SELECT PJED_SIF,PJED_NAZ,PJED_ULI,PJED_KBR,PJED_KBRADD,PJED_PTT,PJED_MJE,"
                   "PJED_POTPISNIK FROM PJED WHERE PJED_SIF = ?"_s))
        return {false, std::nullopt};
    q.addBindValue(core::boundKey(paddedCode, 4));
    if (!q.exec())
        return {false, std::nullopt};
    if (!q.next())
        return {true, std::nullopt};
    // A null value reads as the empty text.
    const auto text = [&q](int i) { return q.value(i).toString(); };
    // The indexes follow the SELECT list, which is in the order of the struct's fields; a change
    // to one must be made in the other.
    return {true,
            BusinessUnit{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)}};
}

} // namespace zorvu::common::sy_util
