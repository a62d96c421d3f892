#pragma once

#include <core/engine/result.h>

#include <QString>

class QWidget;

namespace zorvu::ledger {

// "Izvoz(xls)" of a list print: the save dialog "Pohrani listu kao" in the program folder,
// proposing `proposedName` (*.xlsx), then the list-print work file copied to the confirmed name.
// A cancelled dialog copies nothing and succeeds; a failed copy carries a log detail only.
core::Status copyListWorkFile(QWidget *parent, const QString &proposedName);

} // namespace zorvu::ledger
