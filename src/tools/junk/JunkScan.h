#pragma once
// The junk scan: the ticked fixed categories first (every file in their
// folders, their single files), then a search of the ticked folder tree nodes
// for the ticked junk types (state.FilterList), kept out of the categories'
// folders, the operating system's folders, the program's own folders and
// version-control metadata. The walk is the scan's (scan/DirectoryWalk.h): no
// link is followed, special files are never taken, no other volume or mount
// point is entered. Runs on the calling thread, pumping the run control
// between entries; Pause and Stop act as in the file scan.
#include "core/RunControl.h"
#include "core/SessionState.h"
#include "scan/DirectoryWalk.h"
#include "scan/DriveTree.h"
#include "tools/junk/JunkPlaces.h"
#include "tools/junk/JunkResults.h"
#include "tools/junk/JunkTypes.h"

#include <string>
#include <vector>

namespace kvl {

// True for the files the junk search never lists (the platform's own
// bookkeeping files kept in history and cache folders).
bool IsProtectedJunkFile(const std::string& folder, const std::string& name);

class TjunkScan {
public:
    // categories: the ticked ones (1 to 6) in list order. The masks to look
    // for are state.FilterList.
    TjunkScan(SessionState& state, RunControl& run, std::vector<int> categories, JunkEnvironment env);

    // The whole run: the counting pass, ScanFixedJunk, then each ticked node
    // of the tree below its root, in tree order, until Stop.
    void Run(DriveTree& tree);

    // Lists the ticked categories' places, counts their folders and takes
    // every file in them; then adds the folders no type search enters.
    void ScanFixedJunk();
    // The search of one folder: with useTypes the files whose names match a
    // mask; otherwise every file (a category's folder).
    void ScanJunkFolder(const std::string& folder, const std::string& root, bool useTypes, bool recurse,
                        const TJunkPathInfo* place = nullptr);

    const std::vector<std::string>& JunkExcludedFolders() const { return excluded_; }

private:
    void Walk(DirectoryListing& listing, const std::string& folder, const std::string& root, bool useTypes,
              bool recurse, const TJunkPathInfo* place);
    bool Excluded(const std::string& folder) const;
    void AddJunkCandidate(const std::string& folder, ScanEntry& entry, int folderFd, const std::string& root,
                          const TJunkPathInfo* place);

    SessionState& state_;
    RunControl& run_;
    std::vector<int> categories_;
    JunkEnvironment env_;
    JunkResults& results_;
    std::vector<TJunkPathInfo> places_;
    std::vector<std::string> excluded_;
    JunkMasks masks_;
};

// The junk run of Scan Now (ScanCase 10), as the window and kelvane-scan start it.
void ScanJunk(SessionState& state, RunControl& run, const std::vector<int>& categories, const JunkEnvironment& env,
              DriveTree& tree);

} // namespace kvl
