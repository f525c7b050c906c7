#pragma once
// A plain result source over logged mails, contacts or bookmarks: shows
// them as logged, in log order, and removes nothing (a tool's own source
// replaces it through ReopenSources.h).
#include "core/ResultSource.h"
#include "history/ScanLogReader.h"

#include <memory>
#include <vector>

namespace kvl {

template <class Member>
std::unique_ptr<IResultSource> MakeLoggedRowsSource(std::vector<LoggedGroup<Member>>&& groups, int tool, int scanCase);

} // namespace kvl
