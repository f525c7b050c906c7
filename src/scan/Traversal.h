#pragma once
// The folder walk of a duplicate file, music or picture scan: counts the
// folders under the ticked nodes for the gauge, walks each ticked node and
// hands every file that passes the page's filter to the matching.
#include "core/RunControl.h"
#include "core/SessionState.h"
#include "scan/DriveTree.h"
#include "scan/ScanCriteria.h"
#include "scan/UnreadPlaces.h"

namespace kvl {

// The whole traversal of one run (ScanObject soBasic, soMusic or soPicture).
// state.ScanCase, state.FilterList and the page's options must be set.
// Returns what it passed over unread (folders, and files whose content a
// same-content scan needed), for whoever tells of it; the window does not.
UnreadPlaces ScanSelectedFolders(SessionState& state, const ScanCriteria& criteria, DriveTree& tree, RunControl& run);

// The counting pass for the gauge: adds to state.FolderCount the folders up
// to two levels below each ticked node (the junk scan counts the same way).
void CountFolders(SessionState& state, DriveTree& tree, RunControl& run);
// The folders up to `levels` below one folder (0 when it cannot be listed).
int32_t CountFoldersBelow(const std::string& folder, int levels);

} // namespace kvl
