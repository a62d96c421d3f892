#pragma once

// The settings catalogue as declarations: shared by the settings object and the settings
// load, not part of the public interface.

#include "companysettings.h"
#include "sylibclscompany.h"

#include <variant>
#include <vector>

namespace zorvu::core::detail {

using SettingMember = std::variant<std::int16_t CompanySettings::*, std::int32_t CompanySettings::*,
                                   QString CompanySettings::*, Money CompanySettings::*>;

// Rules beyond the plain conversion.
enum SettingFlag : unsigned {
    NoFlag = 0,
    NotWritten = 1,          // a new DCFG row keeps the column's empty value
    OneWhenZero = 2,         // a column holding 0 gives 1
    HomeCurrency = 4,        // trailing blanks removed; an empty text gives the empty value
    DefaultWhenEmpty = 8,    // an empty text gives the empty value as a null column does
    ResetFromOption = 16,    // reset value: the workstation option Table_Exist
    ResetFromVatMethod = 32, // reset value: 1 when the company's VAT method is "2", else 0
    OneUnlessOneOrTwo = 64   // a key value other than 1 or 2 gives 1 as soon as it is read
};

struct SettingDecl
{
    SettingStore store;
    const char16_t *source;
    const char16_t *name;
    SettingType type;
    const char16_t *reset;
    const char16_t *empty; // DCFG only
    SettingMember member;
    unsigned flags;
};

// How a header column is read into the open company.
enum class HeaderRule {
    KeepWhenEmpty, // the value when not empty, else the property stays
    Always,        // the value (empty text for a null column)
    OneWhenEmpty,  // the value when not empty, else "1"
    DateWhenSet,   // when not empty the value as "dd.mm.yyyy", else the property stays
};

struct HeaderDecl
{
    const char16_t *column;
    const char16_t *property;
    QString SyLibClsCompany::*member;
    int width;
    HeaderRule rule;
};

const std::vector<SettingDecl> &settingDecls();
const std::vector<HeaderDecl> &headerDecls();

} // namespace zorvu::core::detail
