#pragma once

#include <core/engine/money.h>
#include <core/engine/fieldproblem.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

// The editors' checks of the routes, countries, postal places and texts, each in the order
// the editor runs them: the first failing field with its message. A code check of another
// register shows its own message; the problem then names only the field to focus.
namespace zorvu::masterdata {

// A problem shown with the exclamation icon on the field it names.
core::FieldProblem fieldWarning(const char16_t *field, const QString &message);

struct RouteRecord
{
    QString code{};
    QString country{};
    core::Decimal distance{};
};
core::Validation validateRoute(const RouteRecord &route);

// Whether the country register has the letter code (looked up padded to 3); a failed read
// counts as not found.
bool countryExists(core::SyLibClsDataBase &db, const QString &code);

struct CountryRecord
{
    QString letterCode{};
    QString numericCode{};
    QString name{};
    QString currency{};
};
core::Validation validateCountry(const CountryRecord &country);

struct PostalPlaceRecord
{
    QString number{};
    QString office{};
    QString settlement{};
};
core::Validation validatePostalPlace(const PostalPlaceRecord &place);

core::Validation validateText(const QString &code);

core::Validation validateVehicle(const QString &code);

} // namespace zorvu::masterdata
