#pragma once
// The side tools' rows taken back from a scan log: each kind comes back in
// its tool's own result source, so that the list, the sort, the export, the
// opening of a row and the removal work as after the tool's run. Group i of
// groups is group i of the source and member k its member k (the reopened
// rows point at them so).
#include "core/ResultSource.h"
#include "history/ScanLogReader.h"

#include <memory>
#include <vector>

namespace kvl {

// scanCase: the session's (5 or 6 mails, 7 to 9 contacts, 12 or 13
// bookmarks). Mails and contacts are reached through the local store the
// settings name; bookmarks through the browsers' stores found as a scan finds them.
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedMail>>&& groups, int scanCase);
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedContact>>&& groups, int scanCase);
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedBookmark>>&& groups, int scanCase);

} // namespace kvl
