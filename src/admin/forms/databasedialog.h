#pragma once

#include <common/forms/workform.h>

namespace zorvu::admin {

// What the backup and restore dialogs share: a dialog of fixed size `spec` names, its controls
// from `layout`, "&Zatvori" (`cmdb_zatvori`) as its default button and its Cancel, and the
// program's picture on the strip `picture_strip` at its left.
common::WorkFormSpec databaseDialogSpec(const QString &name, const QString &caption);
void setUpDatabaseDialog(common::WorkForm &form, const common::FormLayout &layout);

} // namespace zorvu::admin
