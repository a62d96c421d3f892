#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::common {

// Writes the failure's technical detail to the error log (with `procedure` and `module`) and
// shows its Croatian text through the message service with its style.
void reportFailure(const core::Failure &failure, const QString &procedure, const QString &module);

// Reports a failed status; true when it succeeded.
bool reportIfFailed(const core::Status &status, const QString &procedure, const QString &module);

// Reports a recordset's refused write. A row another user changed meanwhile is only shown,
// with its own message: nothing failed, and the error log is for faults. Any other failure is
// logged and shown as `userText`, a lost server connection with the provider's words added.
void reportRecordsetFailure(const core::RecordsetError &error, const QString &userText,
                            const QString &procedure, const QString &module);

} // namespace zorvu::common
