#pragma once
// Starting with the desktop session: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/Kelvane.desktop.
#include <string>

namespace kvl {

std::string AutostartEntryPath();
// The entry's text; empty when the path cannot be written into one (a
// control character in it).
std::string AutostartEntryText(const std::string& programPath);
// Writes (atomically) or removes the entry; false when that failed.
bool SetRunAtStartup(bool on, const std::string& programPath);

} // namespace kvl
