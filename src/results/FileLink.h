#pragma once
// Replacing a copy by a link to the file kept of its group, so its path
// stays and its space is given back: a hard link (same volume only) or a
// reflink clone (FICLONE, where the file system shares extents). The new
// name is made beside the copy under a temporary name and renamed over the
// copy in one step, so the copy's path always names either the old copy or
// the whole new file; on any failure the temporary is removed and the copy
// is left as it was.
#include "results/VerifiedFile.h"

#include <string>

namespace kvl {

enum class LinkKind { Hard, Reflink };

// Links copy's name to kept's file. Both were verified as the scan saw them
// (and, by the caller, as holding the same bytes). Returns "Succeeded" or
// "Failed" with reason set; reason also says when nothing had to change
// (the copy was already a name of the kept file).
std::string LinkOverCopy(const VerifiedFile& copy, const VerifiedFile& kept, LinkKind kind, std::string& reason);

} // namespace kvl
