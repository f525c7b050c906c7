#pragma once
// The walk of a scan on a thread of its own: it lists the folders below the
// ticked nodes (depth first, entries in listing order, as a recursive walk
// meets them), describes what the scan needs and hands the scanning thread
// batches of events: a folder entered, a subfolder about to be entered (for
// the scanning message), a file that passes the page's filter. The scanning
// thread keeps the matching, the progress and the window; the system's
// listing costs move to another processor.
//
// The walker touches nothing but the file system and its queue: no window,
// no session state, no run control. It never follows a symbolic link, never
// enters another volume, a mount point, a pseudo file system or a folder
// it is already inside, and lists the files of a folder reached twice once.
#include "scan/ChecksumCache.h"
#include "scan/DirectoryWalk.h"
#include "scan/FolderPrefetch.h"
#include "scan/ScanCriteria.h"
#include "scan/UnreadPlaces.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

namespace kvl {

// A folder of the walk: its path (ending in "/") and an open copy of its
// descriptor for opening or describing its files without a path walk, held
// while any batch refers to it.
struct WalkFolder {
    std::string path;
    int fd = -1;
    WalkFolder(std::string p, int f) : path(std::move(p)), fd(f) { }
    ~WalkFolder();
    WalkFolder(const WalkFolder&) = delete;
    WalkFolder& operator=(const WalkFolder&) = delete;
};

struct WalkEvent {
    enum Kind : uint8_t {
        Entered,  // the folder's walk begins; advancesGauge tells the gauge
        Entering, // a subfolder named `name` of the folder is next (message)
        File,     // a file that passed the filter
    };
    Kind kind = File;
    bool advancesGauge = false;
    bool factsKnown = false; // File: the facts below are all there
    uint32_t folder = 0;     // in the batch's folders
    uint32_t nameOffset = 0; // in the batch's names
    uint32_t nameLength = 0;
    // File: what the listing told (all of it once described).
    void KeepFacts(const ScanEntry& e)
    {
        factsKnown = e.factsKnown;
        attributes = e.attributes;
        size = e.size;
        modified = e.modified;
        created = e.created;
        device = e.device;
        inode = e.inode;
        links = e.links;
    }
    // The entry as listed: these facts, the name and the folder's descriptor.
    void FillEntry(std::string_view name, int folderFd, ScanEntry& e) const
    {
        e.name.assign(name);
        e.factsKnown = factsKnown;
        e.attributes = attributes;
        e.size = size;
        e.modified = modified;
        e.created = created;
        e.device = device;
        e.inode = inode;
        e.links = links;
        e.folderFd = folderFd;
    }
    uint32_t attributes = 0;
    uint32_t links = 0;
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};
static_assert(sizeof(WalkEvent) <= 64, "a walk event stays one cache line");

struct WalkBatch {
    std::vector<std::shared_ptr<const WalkFolder>> folders;
    std::vector<WalkEvent> events;
    std::string names;
};

struct WalkStart {
    std::string path;
    bool descend = true;
};

class FolderWalker {
public:
    // Starts walking the nodes in order (held still from the start when
    // paused). The filter test and the entries' description follow page and
    // filterList, which must stay unchanged.
    FolderWalker(std::vector<WalkStart> nodes, const CriteriaPage& page, const std::vector<std::string>& filterList,
                 DirectoryListing::Describe describe, bool paused = false);
    // Stops and waits for the walk.
    ~FolderWalker();
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    // The next batch in walk order: true with it, false at the end of the
    // walk; waits at most `waitMs` for one, giving false with timedOut set.
    bool Next(WalkBatch& batch, int waitMs, bool& timedOut);
    // Holds the walk still (while the scan is paused), or lets it go on.
    void SetPaused(bool paused)
    {
        if (paused_.load(std::memory_order_relaxed) != paused) // no store (and no cache traffic) per event
            paused_ = paused;
        if (prefetch_)
            prefetch_->SetPaused(paused);
    }
    // Ends the walk early (Stop).
    void Cancel();
    // The folders and entries the walk could not open, list or describe so far.
    UnreadPlaces Unread();

private:
    void Run();
    void WalkNode(const WalkStart& node);
    void WalkFolderAt(DirectoryListing& listing, const std::string& folder, const std::string& root, bool descend);
    uint32_t FolderIndex(const std::shared_ptr<const WalkFolder>& folder);
    void Emit(WalkEvent::Kind kind, uint32_t folder, const std::string& name, const ScanEntry* facts,
              bool advancesGauge = false);
    void Flush();
    bool Stopping();
    void NoteUnread(bool folder, std::string path, int error);

    const std::vector<WalkStart> nodes_;
    const CriteriaPage& page_;
    const std::vector<std::string>& filterList_;
    const DirectoryListing::Describe describe_;

    // Walker side.
    WalkBatch building_;
    std::vector<FileId> ancestors_;
    std::unordered_set<FileId, FileIdHash> scannedFolders_;

    // Shared.
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<WalkBatch> queue_;
    UnreadPlaces unread_;
    bool done_ = false;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> paused_{false};
    // Lists folders ahead of the walk (none when KELVANE_WALK_THREADS=0).
    std::unique_ptr<FolderPrefetch> prefetch_;
    std::thread thread_;
};

} // namespace kvl
