/*
 * Runs the junk scan on the calling thread. Run counts the tree's folders, scans the fixed
 * categories, then walks each ticked tree node for file names that match the junk masks.
 * ScanFixedJunk fills excluded_ with the category folders, then the system and logs folders, so
 * that Excluded keeps the type search out of all of them. places_ holds each category's place
 * info, which the walk passes down so every found file carries its browser profile and own-files
 * rule. AddJunkCandidate filters protected files, the settings file and other users' files before
 * handing each file to JunkResults.
 */
#include "tools/junk/JunkScan.h"

#include "platform/AppPaths.h"
#include "platform/SystemFolders.h"
#include "platform/TextCase.h"
#include "scan/Traversal.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kvl {

namespace {

// More than two levels below root: the counting pass did not count it.
bool BelowCountedLevels(const std::string& folder, const std::string& root)
{
    // A folder outside root counts as counted, so the gauge steps for it.
    if (folder.compare(0, root.size(), root) != 0)
        return false;
    size_t slashes = 0;
    for (size_t i = root.size(); i < folder.size(); ++i)
        slashes += folder[i] == '/';
    // With root "/a/", folder "/a/b/c/" has two slashes after root and is counted, while
    // "/a/b/c/d/" has three and is not; this matches CountFoldersBelow(path, 2).
    return slashes >= 3;
}

bool IsVersionControlFolder(const std::string& name) { return name == ".git" || name == ".hg" || name == ".svn"; }

// Keeps the trailing "/": "/tmp/x" gives "/tmp/"; a path without "/" gives an empty string.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

} // namespace

bool IsProtectedJunkFile(const std::string& folder, const std::string& name)
{
    // Trimmed and lower-cased, so the match ignores case and surrounding blanks.
    const std::string f = LowerText(TrimText(folder)), n = LowerText(TrimText(name));
    auto has = [&](const char* part) { return f.find(part) != std::string::npos; };
    // The first two names are protected only inside their folders, the last two anywhere.
    return (n == "desktop.ini" && has("/history")) ||
           (n == "index.dat" && (has("temporary internet files/content.ie5") || has("/cookie"))) ||
           n == "windowsupdate.log" || n == "ntuser.dat.log";
}

TjunkScan::TjunkScan(SessionState& state, RunControl& run, std::vector<int> categories, JunkEnvironment env)
    : state_(state),
      run_(run),
      categories_(std::move(categories)),
      env_(std::move(env)),
      results_(UseJunkResults(state)),
      masks_(state.FilterList)
{
    // Clears the previous run's files before the categories are set, since results_ is the
    // session's shared object.
    results_.Clear();
    results_.SetCategories(categories_, env_);
}

void TjunkScan::Run(DriveTree& tree)
{
    // The order matters: CountFolders and ScanFixedJunk both add to FolderCount before
    // ScanFixedJunk sets the gauge maximum from it.
    state_.FolderCount = 0;
    CountFolders(state_, tree, run_);
    run_.ShowPauseButton(true);
    state_.PauseState = psRunning;
    ScanFixedJunk();
    for (DriveNode* node : tree.NodesInTreeOrder()) {
        if (run_.StopRequested())
            break;
        run_.ProcessPendingMessages();
        // Level 0 is skipped. A node with children is searched at its own level only, without
        // recursion; its child nodes are visited on their own turn in the loop.
        if (node->level > 0 && node->tickState == tsTicked)
            ScanJunkFolder(node->info.path, NormalFolderPath(node->info.path), true, node->children.empty());
    }
}

void TjunkScan::ScanFixedJunk()
{
    // Reset so that a second call does not pile up old places and exclusions.
    excluded_.clear();
    places_.clear();
    std::vector<TJunkPathInfo> list;
    for (int category : categories_) {
        // ListCategoryPaths clears list first, so each category's places replace the last.
        ListCategoryPaths(list, category, env_);
        for (TJunkPathInfo& place : list) {
            if (place.Kind == 0) {
                // Excluded before the type search runs, so a file in a category folder is not
                // listed twice.
                excluded_.push_back(place.Path);
                // Two levels, matching what BelowCountedLevels lets the walk step.
                state_.FolderCount += CountFoldersBelow(place.Path, 2);
                // Moved into places_ because the walk keeps a pointer to it; places_ is not grown
                // while those walks run.
                places_.push_back(std::move(place));
                continue;
            }
            // A single file: described without following a link.
            ScanEntry entry;
            entry.name = place.Path.substr(place.Path.rfind('/') + 1);
            // A single file that is missing is skipped here.
            if (FetchFileFacts(AT_FDCWD, place.Path.c_str(), entry))
                AddJunkCandidate(FolderOf(place.Path), entry, -1, FolderOf(place.Path), &place);
        }
    }
    run_.SetGaugeMaximum(state_.FolderCount);
    for (const TJunkPathInfo& place : places_) {
        if (run_.StopRequested())
            break;
        // A category folder is walked in full (every file, with recursion) with the folder itself
        // as root.
        ScanJunkFolder(place.Path, place.Path, false, true, &place);
    }
    // Folders the type search never enters besides the categories' own.
    for (const std::string& system : SystemFolders())
        excluded_.push_back(system);
    // Added after the category walks, so it only affects the type search.
    if (!LogsFolder().empty())
        excluded_.push_back(NormalFolderPath(LogsFolder()));
}

bool TjunkScan::Excluded(const std::string& folder) const
{
    // A prefix test: with "/tmp/" listed, "/tmp/a/" is excluded but "/tmpx/" is not.
    for (const std::string& excluded : excluded_)
        if (folder.compare(0, excluded.size(), excluded) == 0)
            return true;
    return false;
}

void TjunkScan::ScanJunkFolder(const std::string& folder, const std::string& root, bool useTypes, bool recurse,
                               const TJunkPathInfo* place)
{
    const std::string path = NormalFolderPath(folder);
    // Only the type search is checked, since the categories' own folders are in the list.
    if (useTypes && Excluded(path))
        return;
    DirectoryListing listing = DirectoryListing::Open(path);
    if (listing.IsOpen())
        Walk(listing, path, NormalFolderPath(root), useTypes, recurse, place);
}

void TjunkScan::Walk(DirectoryListing& listing, const std::string& folder, const std::string& root, bool useTypes,
                     bool recurse, const TJunkPathInfo* place)
{
    // Pause takes effect once per folder, before its entries are read.
    run_.WaitWhilePaused();
    if (!BelowCountedLevels(folder, root))
        run_.StepGauge();
    // Names alone for a type search (a statx only for a file that matches);
    // a category's folder takes every file, so each is described.
    const auto describe = useTypes ? DirectoryListing::Describe::FoldersOnly : DirectoryListing::Describe::Everything;
    ScanEntry entry;
    while (!run_.StopRequested() && listing.Next(entry, describe)) {
        run_.ProcessPendingMessages();
        if (run_.StopRequested())
            break;
        // An entry that could not be read is skipped.
        if (listing.EntryError() != 0)
            continue;
        // A real folder (not a link, device or anything else) may be entered.
        if (entry.IsFolder()) {
            // Without recursion only the folder's own files are taken.
            if (!recurse || (entry.attributes & (faReparsePoint | faSystem)))
                continue;
            const std::string child = folder + entry.name + "/";
            // The message is shown even for a folder that is then skipped.
            run_.SetScanMessage(child);
            if (useTypes && (IsVersionControlFolder(entry.name) || Excluded(child)))
                continue;
            DirectoryListing sub = listing.OpenChild(entry);
            if (sub.IsOpen()) {
                Walk(sub, child, root, useTypes, recurse, place);
                // Waits again after returning, so a pause pressed deep in the tree is honored
                // before the parent continues.
                run_.WaitWhilePaused();
            }
            continue;
        }
        if (!entry.IsRegularFile() || (entry.attributes & (faReparsePoint | faSystem)))
            continue;
        // A negative index means no mask matched.
        if (useTypes && masks_.FirstMatch(entry.name) < 0)
            continue;
        // The listing's descriptor lets facts be fetched relative to the open folder.
        AddJunkCandidate(folder, entry, listing.Fd(), root, place);
    }
}

void TjunkScan::AddJunkCandidate(const std::string& folder, ScanEntry& entry, int folderFd, const std::string& root,
                                 const TJunkPathInfo* place)
{
    if (IsProtectedJunkFile(folder, entry.name))
        return;
    // The program's own settings file is never junk, whatever its name.
    if (folder + entry.name == SettingsFile())
        return;
    // In a type search the names come without facts, so facts are fetched here, only for matching
    // files; if that fails, the file is dropped.
    if (!entry.factsKnown && !FetchFileFacts(folderFd, entry.name.c_str(), entry))
        return;
    if (place && place->ownFilesOnly) {
        // The shared temporary folder: only the user's own regular files.
        struct stat st { };
        // With no folder descriptor the full path is looked up from the working directory.
        const int at = folderFd >= 0 ? folderFd : AT_FDCWD;
        const std::string name = folderFd >= 0 ? entry.name : folder + entry.name;
        // Not following links, a link or another user's file in the shared folder is skipped even
        // when its name qualifies.
        if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != env_.uid)
            return;
    }
    // The place's browser lets RemovalHold check that browser's lock per row.
    results_.Add(folder, entry, root, place ? place->browser : BrowserProfile{});
}

void ScanJunk(SessionState& state, RunControl& run, const std::vector<int>& categories, const JunkEnvironment& env,
              DriveTree& tree)
{
    TjunkScan scan(state, run, categories, env);
    scan.Run(tree);
}

} // namespace kvl
