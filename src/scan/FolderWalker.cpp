#include "scan/FolderWalker.h"

#include "platform/SystemFolders.h"
#include "scan/FileTypes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kvl {

namespace {

constexpr size_t kBatchEvents = 2048;
constexpr size_t kBatchFolders = 32; // descriptors a batch holds at most
constexpr size_t kQueuedBatches = 4;

// Attribute values with which an entry is looked at as a possible folder:
// a folder alone or with the read-only, hidden and archive bits. Folders
// that are also something else (links, devices) are not entered.
bool InDescendSet(uint32_t attributes)
{
    switch (attributes) {
    case 16:
    case 17:
    case 18:
    case 19:
    case 32:
    case 48:
    case 50:
    case 51:
    case 128:
    case 256: return true;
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

bool HasDot(const std::string& name) { return name.find('.') != std::string::npos; }

} // namespace

WalkFolder::~WalkFolder()
{
    if (fd >= 0)
        ::close(fd);
}

FolderWalker::FolderWalker(std::vector<WalkStart> nodes, const CriteriaPage& page,
                           const std::vector<std::string>& filterList, DirectoryListing::Describe describe, bool paused)
    : nodes_(std::move(nodes)), page_(page), filterList_(filterList), describe_(describe), paused_(paused)
{
    if (const unsigned threads = FolderPrefetch::DefaultThreads(); threads > 0) {
        prefetch_ = std::make_unique<FolderPrefetch>(threads, page_.protectSystemFolders,
                                                     describe_ != DirectoryListing::Describe::FoldersOnly);
        prefetch_->SetPaused(paused);
    }
    thread_ = std::thread([this] { Run(); });
}

FolderWalker::~FolderWalker()
{
    Cancel();
    thread_.join();
}

void FolderWalker::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    cancel_ = true;
    room_.notify_all();
    if (prefetch_)
        prefetch_->Stop();
}

bool FolderWalker::Stopping()
{
    while (paused_.load(std::memory_order_relaxed) && !cancel_.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cancel_.load(std::memory_order_relaxed);
}

bool FolderWalker::Next(WalkBatch& batch, int waitMs, bool& timedOut)
{
    std::unique_lock<std::mutex> lock(mutex_);
    timedOut = !ready_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return done_ || !queue_.empty(); });
    if (timedOut || queue_.empty())
        return false;
    batch = std::move(queue_.front());
    queue_.pop_front();
    room_.notify_one();
    return true;
}

UnreadPlaces FolderWalker::Unread()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return unread_;
}

void FolderWalker::NoteUnread(bool folder, std::string path, int error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (folder)
        unread_.AddFolder(std::move(path), error);
    else
        unread_.AddFile(std::move(path), error);
}

void FolderWalker::Run()
{
    for (const WalkStart& node : nodes_) {
        if (Stopping())
            break;
        WalkNode(node);
    }
    if (prefetch_)
        prefetch_->Stop();
    Flush();
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    ready_.notify_all();
}

void FolderWalker::WalkNode(const WalkStart& node)
{
    const std::string folder = NormalFolderPath(node.path);
    DirectoryListing listing = DirectoryListing::Open(folder);
    if (listing.IsOpen()) {
        if (prefetch_ && node.descend)
            prefetch_->AddRoot(folder, listing.Device());
        WalkFolderAt(listing, folder, folder, node.descend);
    } else if (listing.Error() != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        unread_.startFolders.push_back({folder, listing.Error()});
    }
}

void FolderWalker::Flush()
{
    if (building_.events.empty())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return cancel_ || queue_.size() < kQueuedBatches; });
    if (!cancel_) {
        queue_.push_back(std::move(building_));
        ready_.notify_one();
    }
    building_ = WalkBatch();
}

uint32_t FolderWalker::FolderIndex(const std::shared_ptr<const WalkFolder>& folder)
{
    if (building_.folders.empty() || building_.folders.back() != folder)
        building_.folders.push_back(folder);
    return uint32_t(building_.folders.size() - 1);
}

void FolderWalker::Emit(WalkEvent::Kind kind, uint32_t folder, const std::string& name, const ScanEntry* facts,
                        bool advancesGauge)
{
    if (building_.events.empty()) {
        building_.events.reserve(kBatchEvents);
        building_.names.reserve(kBatchEvents * 24);
    }
    WalkEvent& e = building_.events.emplace_back();
    e.kind = kind;
    e.advancesGauge = advancesGauge;
    e.folder = folder;
    e.nameOffset = uint32_t(building_.names.size());
    e.nameLength = uint32_t(name.size());
    building_.names.append(name);
    if (facts)
        e.KeepFacts(*facts);
    if (building_.events.size() >= kBatchEvents || building_.folders.size() >= kBatchFolders)
        Flush();
}

void FolderWalker::WalkFolderAt(DirectoryListing& listing, const std::string& folder, const std::string& root,
                                bool descend)
{
    if (Stopping())
        return;
    if (prefetch_)
        prefetch_->Entered();
    // A folder reached twice in one run (overlapping nodes) gives its files
    // once: the same file twice would look like its own copy.
    const FileId id{listing.Device(), listing.Inode()};
    const bool filesDone = !scannedFolders_.insert(id).second;
    ancestors_.push_back(id);
    // Each event names its folder's record, which every batch holding an
    // event of the folder shares.
    const auto self =
        std::make_shared<const WalkFolder>(folder, listing.Fd() >= 0 ? ::fcntl(listing.Fd(), F_DUPFD_CLOEXEC, 0) : -1);
    auto here = [&] { return FolderIndex(self); };
    Emit(WalkEvent::Entered, here(), std::string(), nullptr, AdvancesGauge(folder, root));

    ScanEntry entry;
    while (!Stopping()) {
        if (!listing.Next(entry, describe_))
            break;
        if (listing.EntryError() != 0) {
            NoteUnread(entry.IsFolder(), folder + entry.name + (entry.IsFolder() ? "/" : ""), listing.EntryError());
            continue;
        }
        if (descend && InDescendSet(entry.attributes)) {
            Emit(WalkEvent::Entering, here(), entry.name, nullptr);
            const FileId child{entry.device, entry.inode};
            if (entry.IsFolder() && !(page_.protectSystemFolders && IsSystemFolder(folder + entry.name + "/")) &&
                std::find(ancestors_.begin(), ancestors_.end(), child) == ancestors_.end()) {
                DirectoryListing sub = listing.OpenChild(entry);
                if (sub.IsOpen())
                    WalkFolderAt(sub, folder + entry.name + "/", root, true);
                else if (sub.Error() != 0) // else: another volume, a mount point, or gone
                    NoteUnread(true, folder + entry.name + "/", sub.Error());
            }
        }
        // Only regular files are candidates: links, devices, FIFOs and
        // sockets are never opened.
        if (!filesDone && entry.IsRegularFile() && HasDot(entry.name) && PassesFilter(entry, page_, filterList_))
            Emit(WalkEvent::File, here(), entry.name, &entry);
    }
    if (listing.Error() != 0) // listed in part
        NoteUnread(true, folder, listing.Error());
    ancestors_.pop_back();
}

} // namespace kvl
