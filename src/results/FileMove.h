#pragma once
// Moves that never replace what is already at the target.
#include <string>

namespace kvl {

// Renames from to to, refusing (EEXIST) when to exists. 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to);

// As RenameNoReplace, but across volumes a regular file is copied (contents,
// mode, times), flushed to disk and only then removed at its old place; a
// copy that fails is taken away again. 0 or an errno value.
int MoveFileNoReplace(const std::string& from, const std::string& to);

} // namespace kvl
