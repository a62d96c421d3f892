#pragma once

namespace zorvu::joppd {

// Registers the JOPPD windows the main menu calls by name: "joppd_e_obr0.Form_Init", the five
// code lists' "joppd_e_joppdt...0.Form_Init" and "joppd_u_updatesif.Form_Init".
void installJoppdEntries();

} // namespace zorvu::joppd
