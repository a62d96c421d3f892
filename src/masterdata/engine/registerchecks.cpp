/*
 * Checks the values of register records field by field and stops at the first one that fails. A
 * validator returns nothing when it accepts the record, or a problem built by fieldWarning that
 * carries the database column to focus and the message to show. The validators take no database
 * handle; the country lookup does, and no validator here calls it, so a caller that needs it runs
 * it separately.
 */
#include "registerchecks.h"

#include <codelists/engine/codechecks.h>

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqlstatement.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

core::FieldProblem fieldWarning(const char16_t *field, const QString &message)
{
    return core::FieldProblem{QString::fromUtf16(field), message, 48};
}

core::Validation validateRoute(const RouteRecord &route)
{
    // A code of blanks counts as empty, since the trimmed text is tested; the record itself keeps
    // its blanks.
    if (route.code.trimmed().isEmpty())
        return fieldWarning(u"DREL_SIF", u"Šifra relacije mora biti popunjena!"_s);
    if (!codelists::sy_util::CheckCountryCode(route.country))
        return fieldWarning(u"DREL_ZEM", QString());
    if (route.distance.isNegative())
        return fieldWarning(u"DREL_UDA", u"Udaljenost mora biti veća od nule!"_s);
    return std::nullopt;
}

bool countryExists(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    q.prepare(u"SELECT DZEM_OZN FROM DZEM WHERE DZEM_OZN = ?"_s);
    q.addBindValue(core::boundKey(code, 3));
    // The row is fetched only after the statement ran, so a failed read and a missing row both
    // give false.
    return q.exec() && q.next();
}

core::Validation validateCountry(const CountryRecord &country)
{
    if (country.letterCode.trimmed().isEmpty())
        return fieldWarning(u"DZEM_OZN", u"Oznaka zemlje mora biti popunjena!"_s);
    if (country.numericCode.trimmed().isEmpty())
        return fieldWarning(u"DZEM_SIF", u"Šifra zemlje mora biti popunjena!"_s);
    if (country.name.trimmed().isEmpty())
        return fieldWarning(u"DZEM_NAZ", u"Naziv zemlje mora biti popunjen!"_s);
    if (!codelists::sy_util::CheckCurrencyCode(country.currency))
        return fieldWarning(u"DZEM_VAL", QString());
    return std::nullopt;
}

core::Validation validatePostalPlace(const PostalPlaceRecord &place)
{
    // The order decides what the user sees: with both number and office blank, only DPTT_BROJ is
    // reported, and DPTT_NAZIV comes up on the next attempt.
    if (place.number.trimmed().isEmpty())
        return fieldWarning(u"DPTT_BROJ", u"Šifra poštanskog ureda mora biti popunjena!"_s);
    if (place.office.trimmed().isEmpty())
        return fieldWarning(u"DPTT_NAZIV", u"Naziv poštanskog ureda mora biti popunjen!"_s);
    if (place.settlement.trimmed().isEmpty())
        return fieldWarning(u"DPTT_NASELJE", u"Naziv naselja mora biti popunjen!"_s);
    return std::nullopt;
}

core::Validation validateText(const QString &code)
{
    if (code.trimmed().isEmpty())
        return fieldWarning(u"DTXT_SIF", u"Šifra teksta mora biti popunjena!"_s);
    return std::nullopt;
}

core::Validation validateVehicle(const QString &code)
{
    if (code.trimmed().isEmpty())
        return fieldWarning(u"DVPS_SIF", u"Šifra mora biti popunjena!"_s);
    return std::nullopt;
}

} // namespace zorvu::masterdata
