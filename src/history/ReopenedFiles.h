#pragma once
// The groups of a reopened file log as the file scan's own result source,
// so the list, its sorting, the export and the removal treat them as after
// a scan. The log keeps no device or inode: a removal acts on a file only
// while its size and last write time (to the second) are those logged.
#include "core/ResultSource.h"
#include "history/ScanLogReader.h"

#include <memory>
#include <vector>

namespace kvl {

// tool: soBasic, soMusic or soPicture; scanCase 1 to 4. Group i and member
// k of groups become group i and member k of the source.
std::unique_ptr<IResultSource> MakeReopenedFiles(int tool, int scanCase, std::vector<LoggedGroup<LoggedFile>>&& groups);

} // namespace kvl
