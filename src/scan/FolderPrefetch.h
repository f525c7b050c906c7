#pragma once
// Lists folders ahead of a walk on a few threads of its own, so that the
// walk, which lists one folder after another, finds their entries and the
// descriptions it asks for in the system's caches. With cold caches the walk
// would wait for one disk read at a time, while a disk answers many at once
// far sooner. Nothing is handed on and no file is opened: what the walk
// meets is decided by the walk alone.
//
// It enters folders as the walk does (a real folder on the same volume, not
// a mount point, never through a link, protected system folders left out
// when asked), goes depth first so that it stays where the walk goes next,
// keeps within a few thousand folders of the walk, and ends on its own once
// a long run of folders was found cached (a warm tree gains nothing).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvl {

class FolderPrefetch {
public:
    // describeFiles: the walk also describes the regular files whose name
    // holds a "." (its filter needs their facts), so they are described here
    // first.
    FolderPrefetch(unsigned threads, bool skipSystemFolders, bool describeFiles);
    // Stops and waits for the threads.
    ~FolderPrefetch();
    FolderPrefetch(const FolderPrefetch&) = delete;
    FolderPrefetch& operator=(const FolderPrefetch&) = delete;

    // Threads to list with; KELVANE_WALK_THREADS=N sets the count, 0 none.
    static unsigned DefaultThreads();

    // Lists the folders below `folder` (a path ending in "/" on `device`,
    // already opened by the walk).
    void AddRoot(const std::string& folder, uint64_t device);
    // The walk entered one more folder.
    void Entered() { entered_.fetch_add(1, std::memory_order_relaxed); }
    // Holds the threads still (while the scan is paused), or lets them go on.
    void SetPaused(bool paused)
    {
        if (paused_.load(std::memory_order_relaxed) != paused)
            paused_ = paused;
    }
    void Stop();

private:
    struct Folder {
        std::string path;
        uint64_t device = 0;
    };
    void Work();
    bool Waiting(); // holds still while paused or too far ahead; true once stopping
    void List(const Folder& folder, std::vector<Folder>& subfolders);

    const bool skipSystemFolders_;
    const bool describeFiles_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Folder> stack_; // the next folder to list at the back
    bool stop_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> paused_{false};
    std::atomic<uint64_t> entered_{0};
    std::atomic<uint64_t> listed_{0};
    std::atomic<uint32_t> cachedRun_{0}; // folders in a row found cached
    std::vector<std::thread> threads_;
};

} // namespace kvl
