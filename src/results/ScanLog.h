#pragma once
// The scan log written after each build of the result list when automatic
// logging is on: "yyyymmddhhnnss.log" in the logs folder, an INI file that
// the history reads back. [BASIC] holds the object and case codes and the
// counts; [DETAILS] one block of keys per group and per member, in the
// order of the result rows.
#include "core/SessionState.h"

#include <cstdint>
#include <string>

namespace kvl {

// The whole text of a log of state.ResultRows (CR LF line ends). O(rows).
std::string ScanLogText(const SessionState& state, int64_t memberCount, int64_t groupCount);

// Writes one log into LogsFolder() (created when missing), named by the
// local time of writing; a log of the same second is replaced. The file is
// replaced whole, never left half written. Returns its path, or empty text
// when it could not be written (nothing is shown to the user).
std::string WriteScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount);

// The same log written on a thread of its own, after the ones queued
// before it, so that the window goes on at once: what it shows of the rows
// is copied now (O(rows)), its text made there. Returns the path it will
// have.
std::string QueueScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount);
// Until every queued log is written (before the program ends).
void WaitForScanLogs();

} // namespace kvl
