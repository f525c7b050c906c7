#pragma once
// The scan log written after each build of the result list when automatic
// logging is on.
#include "app/SessionState.h"

#include <cstdint>

namespace kvl {

// Writes one log of state.ResultRows. Not written yet: does nothing.
void WriteScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount);

} // namespace kvl
