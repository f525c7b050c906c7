#pragma once
// The operating system's own folders, kept out of scans ("Protect system
// folders") and never erased. The system drive's root is "/".
#include <string>
#include <vector>

namespace kvl {

const std::vector<std::string>& SystemFolders(); // each ends with "/"
// True when folder (ending with "/" or not) is one of SystemFolders.
bool IsSystemFolder(const std::string& folder);
// True when path is a system folder or lies inside one.
bool IsInsideSystemFolder(const std::string& path);

} // namespace kvl
