#pragma once

namespace zorvu::admin {

// Registers the entries of this folder's forms: the user register and the user editor's
// call-back for the code-list picker.
void installAdminEntries();

} // namespace zorvu::admin
