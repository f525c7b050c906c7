#include "scan/Traversal.h"

#include "scan/DirectoryWalk.h"
#include "scan/FileResults.h"
#include "scan/FileTypes.h"
#include "scan/FolderWalker.h"
#include "scan/Matcher.h"

#include <string_view>
#include <vector>

namespace kvl {

namespace {

// One run's walk: the walker lists the folders below each ticked node on its
// own thread; here each file that passes the page's filter is offered to
// the matching, in the walk's order, while the window is pumped, the gauge
// and message kept and Pause and Stop obeyed. Cost per entry: one readdir
// (on the walker) and the matching's cost per file; one statx per folder and
// per candidate file, except that a same-name or same-content scan whose
// filter needs no size lists files without their statx: the same-name
// matching fetches the facts of a file only once its name meets a second
// file, the same-content reading describes files on its worker threads, and
// links, special files and names without a "." are never described at all.
class FolderWalk {
public:
    FolderWalk(SessionState& state, const CriteriaPage& page, RunControl& run)
        : state_(state),
          page_(page),
          run_(run),
          matcher_(state, page, run),
          describe_((state.ScanCase == 1 || state.ScanCase == 2) && !FilterNeedsSize(page)
                        ? DirectoryListing::Describe::FoldersOnly
                        : DirectoryListing::Describe::DottedFiles)
    {
    }

    // Walks the nodes; what it could not look into.
    UnreadPlaces Walk(std::vector<WalkStart> nodes)
    {
        FolderWalker walker(std::move(nodes), page_, state_.FilterList, describe_);
        WalkBatch batch;
        ScanEntry entry;
        while (!run_.StopRequested()) {
            bool timedOut = false;
            if (!walker.Next(batch, 10, timedOut)) {
                if (!timedOut)
                    break; // the end of the walk
                Pump(walker);
                continue;
            }
            const std::vector<WalkEvent>& events = batch.events;
            auto nameOf = [&](const WalkEvent& ev) {
                return std::string_view(batch.names.data() + ev.nameOffset, ev.nameLength);
            };
            for (size_t i = 0; i < events.size(); ++i) {
                const WalkEvent& ev = events[i];
                Pump(walker);
                if (run_.StopRequested())
                    break;
                if (i + kLookAhead < events.size() && events[i + kLookAhead].kind == WalkEvent::File)
                    matcher_.Prefetch(nameOf(events[i + kLookAhead]));
                const WalkFolder& folder = *batch.folders[ev.folder];
                const std::string_view name = nameOf(ev);
                switch (ev.kind) {
                case WalkEvent::Entered:
                    if (state_.PauseState == psPaused)
                        matcher_.WaitWhilePaused();
                    if (ev.advancesGauge)
                        run_.StepGauge();
                    break;
                case WalkEvent::Entering:
                    message_.assign(folder.path).append(name); // reused: no allocation per folder
                    run_.SetScanMessage(message_);
                    break;
                case WalkEvent::File:
                    ev.FillEntry(name, folder.fd, entry);
                    matcher_.Queue(folder.path, entry);
                    break;
                }
            }
        }
        walker.Cancel();
        matcher_.Drain();
        UnreadPlaces unread = walker.Unread();
        unread.Merge(matcher_.Checksums().Unread());
        return unread;
    }

private:
    static constexpr size_t kLookAhead = 8; // files between a prefetch and its look-up

    // The window's messages; the walker holds still while the run is paused.
    void Pump(FolderWalker& walker)
    {
        run_.ProcessPendingMessages();
        walker.SetPaused(state_.PauseState == psPaused);
    }

    SessionState& state_;
    const CriteriaPage& page_;
    RunControl& run_;
    CandidateMatcher matcher_;
    const DirectoryListing::Describe describe_;
    std::string message_;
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
    ForEachTickedNode(tree, run, [&](DriveNode& node) { state.FolderCount += CountFoldersBelow(node.info.path, 2); });
}

int32_t CountFoldersBelow(const std::string& folder, int levels)
{
    DirectoryListing listing = DirectoryListing::Open(folder);
    return listing.IsOpen() ? CountBelow(listing, levels) : 0;
}

UnreadPlaces ScanSelectedFolders(SessionState& state, const ScanCriteria& criteria, DriveTree& tree, RunControl& run)
{
    state.FolderCount = 0;
    CountFolders(state, tree, run);
    run.ShowPauseButton(true);
    run.SetGaugeMaximum(state.FolderCount);
    state.PauseState = psRunning;

    // A node whose subfolders are loaded is walked flat; its ticked
    // children are nodes of their own, so nothing is walked twice.
    std::vector<WalkStart> nodes;
    std::vector<std::string>& roots = FileCandidates(state).roots;
    for (DriveNode* node : tree.NodesInTreeOrder())
        if (node->level > 0 && node->tickState == tsTicked) {
            nodes.push_back({node->info.path, node->children.empty()});
            roots.push_back(node->info.path);
            if (roots.back().empty() || roots.back().back() != '/')
                roots.back() += '/';
        }
    FolderWalk walk(state, criteria.PageOf(state.ScanObject), run);
    return walk.Walk(std::move(nodes));
}

} // namespace kvl
