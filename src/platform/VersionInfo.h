#pragma once
#include <string>

namespace kvl {

// The "FileVersion" a program of ours carries in its ".kvl_version" ELF
// section; empty when the file is missing or carries none.
std::string FileVersionText(const std::string& path);

} // namespace kvl
