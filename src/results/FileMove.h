#pragma once
// Moves that never replace what is already at the target.
#include <string>

struct stat;

namespace kvl {

// Renames from to to, refusing (EEXIST) when to exists. 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to);

// Copies the open regular file in (st: its facts) to a new hidden temporary
// file in folder (prefix + random letters), with its permissions and times,
// flushed to disk. 0 with temp set; otherwise an errno value and nothing
// left behind. in stays open.
int CopyToTemporary(int in, const struct stat& st, const std::string& folder, const char* prefix, std::string& temp);

// As RenameNoReplace, but across volumes a regular file is copied (contents,
// mode, times), flushed to disk and only then removed at its old place; a
// copy that fails is taken away again. 0 or an errno value.
int MoveFileNoReplace(const std::string& from, const std::string& to);

} // namespace kvl
