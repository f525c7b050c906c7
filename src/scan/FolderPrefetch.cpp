#include "scan/FolderPrefetch.h"

#include "platform/FileFacts.h"
#include "platform/SystemFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kvl {

namespace {

// How far the listing may run ahead of the walk, in folders: far enough to
// keep the disk busy, near enough that what it brought in is still cached.
constexpr uint64_t kAhead = 4096;
// Folders in a row found cached after which the tree is taken as warm.
constexpr uint32_t kWarmRun = 1024;

// Whether a subfolder named in an open folder is known to the system
// already (its description cached): Cached, Cold, Refused (not a real
// folder on the same mount: a link, a mount point), or Unknown where the
// system cannot tell.
enum class Probe { Cached, Cold, Refused, Unknown };
Probe ProbeSubfolder(int dirfd, const char* name)
{
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
    const int fd = int(::syscall(SYS_openat2, dirfd, name, &how, sizeof how));
    if (fd >= 0) {
        ::close(fd);
        return Probe::Cached;
    }
    switch (errno) {
    case EAGAIN: return Probe::Cold;
    case EXDEV:
    case ELOOP:
    case ENOTDIR:
    case ENOENT: return Probe::Refused;
    default: return Probe::Unknown;
    }
}

} // namespace

unsigned FolderPrefetch::DefaultThreads()
{
    if (const char* env = std::getenv("KELVANE_WALK_THREADS"); env && *env)
        return unsigned(std::clamp(std::atoi(env), 0, 64));
    return 8;
}

FolderPrefetch::FolderPrefetch(unsigned threads, bool skipSystemFolders, bool describeFiles)
    : skipSystemFolders_(skipSystemFolders), describeFiles_(describeFiles)
{
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

FolderPrefetch::~FolderPrefetch()
{
    Stop();
    for (std::thread& t : threads_)
        t.join();
}

void FolderPrefetch::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    stopping_ = true;
    ready_.notify_all();
}

void FolderPrefetch::AddRoot(const std::string& folder, uint64_t device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || threads_.empty())
        return;
    stack_.push_back({folder, device});
    ready_.notify_one();
}

bool FolderPrefetch::Waiting()
{
    while (!stopping_.load(std::memory_order_relaxed) &&
           (paused_.load(std::memory_order_relaxed) ||
            listed_.load(std::memory_order_relaxed) > entered_.load(std::memory_order_relaxed) + kAhead))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return stopping_.load(std::memory_order_relaxed);
}

void FolderPrefetch::Work()
{
    std::vector<Folder> subfolders;
    for (;;) {
        Folder folder;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return stop_ || !stack_.empty(); });
            if (stop_)
                return;
            folder = std::move(stack_.back());
            stack_.pop_back();
        }
        if (Waiting())
            return;
        subfolders.clear();
        List(folder, subfolders);
        if (cachedRun_.load(std::memory_order_relaxed) >= kWarmRun) {
            Stop(); // warm: the walk finds everything cached without help
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The first subfolder listed is the walk's next: on top.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            stack_.push_back(std::move(*it));
        if (!subfolders.empty())
            ready_.notify_all();
    }
}

void FolderPrefetch::List(const Folder& folder, std::vector<Folder>& subfolders)
{
    const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    listed_.fetch_add(1, std::memory_order_relaxed);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // The walk describes every subfolder (and, when asked, every dotted
    // regular file) as it lists: the same statx here brings their inodes in.
    while (const dirent* d = ::readdir(dir)) {
        if (stopping_.load(std::memory_order_relaxed))
            break;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const bool maybeFolder = d->d_type == DT_DIR || d->d_type == DT_UNKNOWN;
        const bool describedFile = describeFiles_ && d->d_type == DT_REG && std::strchr(name, '.');
        if (!maybeFolder && !describedFile)
            continue;
        if (d->d_type == DT_DIR) {
            const Probe probe = ProbeSubfolder(::dirfd(dir), name);
            if (probe == Probe::Refused)
                continue;
            if (probe == Probe::Cached) {
                // Nothing to bring in; it is still listed ahead, for its entries.
                cachedRun_.fetch_add(1, std::memory_order_relaxed);
                std::string path = folder.path + name + "/";
                if (!(skipSystemFolders_ && IsSystemFolder(path)))
                    subfolders.push_back({std::move(path), folder.device});
                continue;
            }
            if (probe == Probe::Cold)
                cachedRun_.store(0, std::memory_order_relaxed);
        }
        struct statx sx { };
        if (::statx(::dirfd(dir), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO, &sx) != 0 ||
            !S_ISDIR(sx.stx_mode) || DeviceOf(sx) != folder.device || IsMountRoot(sx))
            continue;
        std::string path = folder.path + name + "/";
        if (skipSystemFolders_ && IsSystemFolder(path))
            continue;
        subfolders.push_back({std::move(path), folder.device});
    }
    ::closedir(dir);
}

} // namespace kvl
