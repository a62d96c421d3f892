#pragma once

#include <QString>

namespace zorvu::masterdata {

struct ListMember;

// The list member of a register by its form's name ("mp_e_drz0"), as it opens now (the route
// columns follow the company's route layout); null for a name that is none.
const ListMember *listMember(const QString &form);

// Registers the lists' entries ("mp_e_zap0.Form_Init", ...) and the code-list picker's
// call-backs into this folder's editors. Called once at start-up.
void installMasterDataEntries();

} // namespace zorvu::masterdata
