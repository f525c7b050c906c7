#pragma once
// The seam through which the side tools take their rows back from a scan
// log. A maker gets the log's groups of its kind and returns the tool's
// own result source over them, so that the list, the export and the
// removal work as after the tool's run. Contract: group i of groups is
// group i of the source and member k its member k (the reopened rows point
// at them so), and FillRows numbers the groups in that order.
//
// Until a tool registers its maker (the program does it at start-up, where
// every tool is known), its rows come back in a plain source that shows
// them and removes nothing.
#include "core/ResultSource.h"
#include "history/ScanLogReader.h"

#include <functional>
#include <memory>
#include <vector>

namespace kvl {

// tool: the ScanObject (soOutlook, soBookmark); scanCase: the session's
// (5 mails, 7 contacts, 12 or 13 bookmarks).
template <class Member>
using ReopenedSourceMaker =
    std::function<std::unique_ptr<IResultSource>(std::vector<LoggedGroup<Member>>&& groups, int tool, int scanCase)>;

void SetReopenedSourceMaker(ReopenedSourceMaker<LoggedMail> maker);
void SetReopenedSourceMaker(ReopenedSourceMaker<LoggedContact> maker);
void SetReopenedSourceMaker(ReopenedSourceMaker<LoggedBookmark> maker);

// The registered maker's source, or the plain one.
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedMail>>&& groups, int tool,
                                                  int scanCase);
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedContact>>&& groups, int tool,
                                                  int scanCase);
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedBookmark>>&& groups, int tool,
                                                  int scanCase);

} // namespace kvl
