#pragma once
// Putting files that a removal moved into a removal folder back where they
// were. The moved copy is copied, never moved, to a temporary file beside
// the former path and renamed into place only when whole, so a failed or
// cut-short copy never leaves part of a file there and an existing file is
// replaced only by a complete copy. The restored file keeps the moved
// copy's permissions and times. The record and the copy stay as they are.
#include "history/HistoryLists.h"

#include <string>

namespace kvl {

// "Lost": the moved copy is gone (or is no regular file); "Ignore":
// noReplace and something is at the former path; "Succeeded"; "Failed"
// (reason says why: for example the former folder no longer exists, which
// is not created).
std::string RestoreMovedFile(const RemovedFile& file, bool noReplace, std::string* reason = nullptr);

} // namespace kvl
