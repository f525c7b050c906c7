#pragma once
// Comparing version texts ("2.1.0.10") the way Update.xml's offers are judged.
#include <string>

namespace kvl {

// A, B, C, D zero-padded to 2, 3, 3 and 4 digits and joined; a missing or
// non-numeric part counts as 0.
std::string VersionDigits(const std::string& version);
// True when offered's number is greater than installed's.
bool IsNewerVersion(const std::string& installed, const std::string& offered);

} // namespace kvl
