#include "scan/ContentPrefetch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace kvl {

ContentPrefetch::ContentPrefetch(unsigned workers)
{
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
}

ContentPrefetch::~ContentPrefetch()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
    }
    workReady_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

unsigned ContentPrefetch::DefaultWorkers()
{
    // Off unless KELVANE_READ_THREADS asks for workers: on a loaded two-core
    // machine the hand-over per file cost more than the reading it moved.
    if (const char* env = std::getenv("KELVANE_READ_THREADS"); env && *env)
        return unsigned(std::clamp(std::atoi(env), 0, 16));
    return 0;
}

void ContentPrefetch::Schedule(const FileId& id, bool full)
{
    File& file = files_[id];
    Part& part = full ? file.full : file.prefix;
    if (part.stage != Stage::Idle)
        return;
    part.stage = Stage::Queued;
    queue_.push_back({id, full});
    workReady_.notify_one();
}

void ContentPrefetch::Announce(const std::string& path, const ScanEntry& entry)
{
    if (entry.size == 0)
        return; // nothing to read
    const FileId id{entry.device, entry.inode};
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = files_.try_emplace(id);
    if (!added)
        return; // the same file by another path
    it->second.path = path;
    it->second.entry.size = entry.size;
    it->second.entry.device = entry.device;
    it->second.entry.inode = entry.inode;
    // A size met once needs no reading; the second file of a size brings
    // the first one's read along.
    auto [first, isFirst] = firstOfSize_.try_emplace(entry.size, id);
    if (isFirst)
        return;
    Schedule(first->second, false);
    Schedule(id, false);
}

void ContentPrefetch::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [this] { return cancel_ || !queue_.empty(); });
        if (cancel_)
            return;
        const Job job = queue_.front();
        queue_.pop_front();
        Read(lock, job);
    }
}

void ContentPrefetch::Read(std::unique_lock<std::mutex>& lock, const Job& job)
{
    File& file = files_[job.id]; // elements of an unordered_map stay put
    Part* part = job.full ? &file.full : &file.prefix;
    if (part->stage != Stage::Queued)
        return; // taken by the matching meanwhile
    part->stage = Stage::Reading;
    const std::string path = file.path;
    const ScanEntry entry = file.entry;
    auto stop = [this] { return cancel_.load(std::memory_order_relaxed); };

    ContentReader reader;
    ContentKey key;
    lock.unlock();
    ReadOutcome outcome = reader.Open(path, entry);
    if (outcome == ReadOutcome::Done)
        outcome = reader.ReadTo(job.full ? -1 : ChecksumCache::kPrefixBytes, stop, key);
    ++readsDone_;
    lock.lock();
    for (;;) {
        if (outcome == ReadOutcome::Stopped) {
            part->stage = Stage::Taken; // cut short: a waiting taker reads it itself
            partDone_.notify_all();
            return;
        }
        part->outcome = outcome;
        part->key = key;
        part->stage = Stage::Done;
        partDone_.notify_all();
        if (part == &file.full || outcome != ReadOutcome::Done || entry.size <= ChecksumCache::kPrefixBytes)
            return;
        // First bytes shared with an earlier file of the size: both will be
        // compared whole. This one goes on from where it is.
        auto [other, isFirst] = firstOfPrefix_.try_emplace(SizedKey{entry.size, key}, job.id);
        if (isFirst)
            return;
        Schedule(other->second, true);
        part = &file.full;
        if (part->stage != Stage::Idle && part->stage != Stage::Queued)
            return;
        part->stage = Stage::Reading; // a queued job for it finds it taken
        lock.unlock();
        outcome = reader.ReadTo(-1, stop, key);
        lock.lock();
    }
}

bool ContentPrefetch::Take(const FileId& id, bool full, RunControl* run, ReadOutcome& outcome, ContentKey& key)
{
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = files_.find(id);
    if (it == files_.end())
        return false;
    Part& part = full ? it->second.full : it->second.prefix;
    for (;;) {
        switch (part.stage) {
        case Stage::Done:
            outcome = part.outcome;
            key = part.key;
            return true;
        case Stage::Idle:
        case Stage::Queued:
            part.stage = Stage::Taken;
            return false;
        case Stage::Taken:
            return false;
        case Stage::Reading:
            break;
        }
        partDone_.wait_for(lock, std::chrono::milliseconds(20));
        if (run && part.stage == Stage::Reading) {
            // Stop and the window's messages go on while a worker reads.
            lock.unlock();
            run->ProcessPendingMessages();
            const bool stop = run->StopRequested();
            lock.lock();
            if (stop) {
                outcome = ReadOutcome::Stopped;
                return true;
            }
        }
    }
}

} // namespace kvl
