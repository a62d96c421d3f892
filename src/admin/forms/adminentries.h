#pragma once

namespace zorvu::admin {

// Registers the entries of this folder's forms: the user register and the user editor's
// call-back for the code-list picker, the two options editors ("sy_optsys.Form_Init",
// "sy_opt") and the document-kind settings ("rk_e_set.Form_Init", given the kind code).
void installAdminEntries();

} // namespace zorvu::admin
