#pragma once

#include <core/engine/result.h>

#include <QString>

namespace zorvu::common {

// Writes the failure's technical detail to the error log (with `procedure` and `module`) and
// shows its Croatian text through the message service with its style.
void reportFailure(const core::Failure &failure, const QString &procedure, const QString &module);

// Reports a failed status; true when it succeeded.
bool reportIfFailed(const core::Status &status, const QString &procedure, const QString &module);

} // namespace zorvu::common
