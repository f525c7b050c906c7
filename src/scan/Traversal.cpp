#include "scan/Traversal.h"

#include "platform/SystemFolders.h"
#include "scan/DirectoryWalk.h"
#include "scan/FileTypes.h"
#include "scan/Matcher.h"

#include <sched.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace kvl {

namespace {

// Attribute values with which an entry is looked at as a possible folder:
// a folder alone or with the read-only, hidden and archive bits. Folders
// that are also something else (links, devices) are not entered.
bool InDescendSet(uint32_t attributes)
{
    switch (attributes) {
    case 16: case 17: case 18: case 19: case 32: case 48: case 50: case 51: case 128: case 256: return true;
    default: return false;
    }
}

// The gauge moves for the node's folder and the two levels below it, the
// levels the counting pass counted: what is left of folder once every
// occurrence of root is taken out holds fewer than three "/".
bool AdvancesGauge(const std::string& folder, const std::string& root)
{
    if (root.empty())
        return false;
    size_t slashes = 0;
    for (size_t i = 0; i < folder.size();) {
        if (folder.compare(i, root.size(), root) == 0) {
            i += root.size();
            continue;
        }
        if (folder[i] == '/')
            ++slashes;
        ++i;
    }
    return slashes < 3;
}

std::string NormalFolder(std::string folder)
{
    std::string out;
    out.reserve(folder.size() + 1);
    for (char c : folder)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out += c;
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

bool HasDot(const std::string& name) { return name.find('.') != std::string::npos; }

// One run's walk: the folders below each ticked node, every file that passes
// the page's filter offered to the matching. Cost: one readdir per entry and
// one statx per folder and per candidate file, plus what the matching costs
// per file. A same-name or same-content scan whose filter needs no size
// lists files without their statx: the same-name matching fetches the facts
// of a file only once its name meets a second file, the same-content reading
// describes files on its worker threads, and links, special files and names
// without a "." are never described at all.
class FolderWalk {
public:
    FolderWalk(SessionState& state, const CriteriaPage& page, RunControl& run)
        : state_(state), page_(page), run_(run), matcher_(state, page, run),
          describe_((state.ScanCase == 1 || state.ScanCase == 2) && !FilterNeedsSize(page)
                        ? DirectoryListing::Describe::FoldersOnly
                        : DirectoryListing::Describe::DottedFiles)
    {
    }

    // Offers the files still held back for reading ahead.
    void Finish() { matcher_.Drain(); }

    void ScanNode(const std::string& path, bool descend)
    {
        const std::string folder = NormalFolder(path);
        DirectoryListing listing = DirectoryListing::Open(folder);
        if (listing.IsOpen())
            ScanFolder(listing, folder, folder, descend);
    }

private:
    void ScanFolder(DirectoryListing& listing, const std::string& folder, const std::string& root, bool descend)
    {
        matcher_.WaitWhilePaused();
        if (AdvancesGauge(folder, root))
            run_.StepGauge();
        // A folder reached twice in one run (overlapping nodes) gives its
        // files once: the same file twice would look like its own copy.
        const bool filesDone = !scannedFolders_.insert(FileId{listing.Device(), listing.Inode()}).second;
        ancestors_.push_back(FileId{listing.Device(), listing.Inode()});

        ScanEntry entry;
        while (!run_.StopRequested()) {
            run_.ProcessPendingMessages();
            if (!listing.Next(entry, describe_))
                break;
            if (descend && InDescendSet(entry.attributes)) {
                message_.assign(folder).append(entry.name); // reused: no allocation per file
                run_.SetScanMessage(message_);
                if (entry.IsFolder() && !(page_.protectSystemFolders && IsSystemFolder(folder + entry.name + "/")))
                    Descend(listing, entry, folder, root);
            }
            // Only regular files are candidates: links, devices, FIFOs and
            // sockets are never opened.
            if (!filesDone && entry.IsRegularFile() && HasDot(entry.name) &&
                PassesFilter(entry, page_, state_.FilterList))
                matcher_.Queue(folder, entry);
        }
        ancestors_.pop_back();
    }

    void Descend(DirectoryListing& listing, const ScanEntry& entry, const std::string& folder, const std::string& root)
    {
        const FileId id{entry.device, entry.inode};
        if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end())
            return;
        DirectoryListing child = listing.OpenChild(entry);
        if (child.IsOpen()) // else: another volume, a mount point, gone, or no access
            ScanFolder(child, folder + entry.name + "/", root, true);
    }

    SessionState& state_;
    const CriteriaPage& page_;
    RunControl& run_;
    CandidateMatcher matcher_;
    const DirectoryListing::Describe describe_;
    std::string message_;
    std::unordered_set<FileId, FileIdHash> scannedFolders_;
    std::vector<FileId> ancestors_;
};

// Folders up to `levels` below an open folder.
int32_t CountBelow(DirectoryListing& listing, int levels)
{
    int32_t count = 0;
    ScanEntry entry;
    while (listing.NextKindOnly(entry)) {
        if (!entry.IsFolder())
            continue;
        ++count;
        if (levels > 1) {
            DirectoryListing child = listing.OpenChild(entry);
            if (child.IsOpen())
                count += CountBelow(child, levels - 1);
        }
    }
    return count;
}

// The ticked nodes below the root in tree order, messages pumped before
// each node, until Stop.
template <class Visit>
void ForEachTickedNode(DriveTree& tree, RunControl& run, Visit visit)
{
    for (DriveNode* node : tree.NodesInTreeOrder()) {
        if (run.StopRequested())
            break;
        run.ProcessPendingMessages();
        if (node->level > 0 && node->tickState == tsTicked)
            visit(*node);
    }
}

} // namespace

void CountFolders(SessionState& state, DriveTree& tree, RunControl& run)
{
    ForEachTickedNode(tree, run, [&](DriveNode& node) {
        DirectoryListing listing = DirectoryListing::Open(node.info.path);
        if (listing.IsOpen())
            state.FolderCount += CountBelow(listing, 2);
    });
}

void ScanSelectedFolders(SessionState& state, const ScanCriteria& criteria, DriveTree& tree, RunControl& run)
{
    state.FolderCount = 0;
    CountFolders(state, tree, run);
    run.ShowPauseButton(true);
    run.SetGaugeMaximum(state.FolderCount);
    state.PauseState = psRunning;

    FolderWalk walk(state, criteria.PageOf(state.ScanObject), run);
    ForEachTickedNode(tree, run, [&](DriveNode& node) {
        // A node whose subfolders are loaded is walked flat; its ticked
        // children are nodes of their own, so nothing is walked twice.
        walk.ScanNode(node.info.path, node.children.empty());
        ::sched_yield();
    });
    walk.Finish();
}

} // namespace kvl
