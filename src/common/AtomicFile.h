#pragma once
// Whole-file writes that never leave half a file behind: the bytes go to a
// temporary file in the same folder, are flushed to disk, and then replace
// the target in one rename. A crash leaves the old file or the new one.
#include <string>
#include <string_view>

namespace kvl {

// Returns false (and leaves the target untouched) when any step fails.
bool AtomicWriteFile(const std::string& path, std::string_view bytes);

// Reads a whole regular file; false when it is missing, special or unreadable.
bool ReadWholeFile(const std::string& path, std::string& bytes);

} // namespace kvl
