#pragma once

namespace zorvu::admin {

// Registers the entries of this folder's forms: the user register and the user editor's
// call-back for the code-list picker, and the two options editors ("sy_optsys.Form_Init",
// "sy_opt").
void installAdminEntries();

} // namespace zorvu::admin
