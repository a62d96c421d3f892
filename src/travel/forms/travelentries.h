#pragma once

namespace zorvu::travel {

// Registers the travel-order editor's entries ("pn_e_pn1.Isprava_Add", "pn_e_pn1.Isprava_Edit",
// "pn_e_pn1.Isprava_ShiftEdit"); each takes the register's recordset as its one argument.
// Also the travel-order print's "pn_i_pn_obr1.Form_Init" and "pn_i_pn_obr2.Form_Init", the
// register's "pn_e_pn0.Form_Init" and the data check's "pn_u_chk.Form_Init".
// Called once at start-up.
void installTravelEntries();

} // namespace zorvu::travel
