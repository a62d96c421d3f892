#pragma once

namespace zorvu::core {
class EntryRegistry;
}

namespace zorvu::masterdata {

struct ListMember;

// The currency and municipality lists as member rows ("VALUTE", "Općine").
ListMember currencyMember();
ListMember municipalityMember();

// The entries other forms call by name: the rate-list download "mp_e_val91.Form_Init"
// (caller code, the caller's currency list) and "mp_e_val1.Stavka_BrSif_Add",
// "mp_e_topc1.Stavka_BrSif_Add" (a list of their own).
void registerTaxRegisterEntries(core::EntryRegistry &entries);

} // namespace zorvu::masterdata
