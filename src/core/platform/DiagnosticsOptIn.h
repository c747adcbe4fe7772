#pragma once

#include <QCoroTask>

namespace zel {

// The diagnostics opt-in to use given the stored one. No platform rule narrows it on
// the desktop, so it is the stored value.
inline QCoro::Task<bool> resolveDiagnosticsOptIn(bool stored) { co_return stored; }

}
