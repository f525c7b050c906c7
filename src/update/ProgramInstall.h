#pragma once
// Putting a verified program file in place of an installed one.
#include <string>

namespace kvl {

// Writes source's bytes beside target, flushes them, gives them target's
// mode bits (0755 for a new program) and renames them over target. On any
// failure target is left whole and false is returned.
bool InstallProgramFile(const std::string& source, const std::string& target);

// False for programs this copy may not replace: a copy installed under a
// prefix (the package manager owns it and updates it) or a folder this user
// cannot write.
bool CanReplacePrograms(const std::string& exeFolder);

} // namespace kvl
