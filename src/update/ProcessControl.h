#pragma once
// Finding and stopping the running main program: only the current user's
// processes whose executable is exactly the given file (read from /proc).
#include <string>
#include <sys/types.h>
#include <vector>

namespace kvl {

// This process itself is never listed.
std::vector<pid_t> ProcessesRunning(const std::string& executable);
bool IsProcessRunning(const std::string& executable);
// SIGTERM to each, then SIGKILL to those still running after waitMs.
void StopProcesses(const std::string& executable, int waitMs = 1000);

} // namespace kvl
