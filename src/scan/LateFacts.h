#pragma once
// The facts of files listed without them, fetched on a thread of their own
// in batches while the caller goes on (the walk and the matching keep their
// processors). A batch keeps its own copies of the folders' descriptors, so
// a file is described relative to the folder it was listed in, whatever the
// walk has closed since.
#include "common/JobThread.h"
#include "scan/ScanEntry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

class LateFacts {
public:
    LateFacts() = default;
    ~LateFacts(); // waits for the batches asked for
    LateFacts(const LateFacts&) = delete;
    LateFacts& operator=(const LateFacts&) = delete;

    // Asks for the facts of the file `name` in the open folder folderFd;
    // folder tells folders apart (descriptor numbers are reused). With
    // folderFd < 0, name is the file's full path. tag comes back with them.
    void Ask(uint64_t tag, uint32_t folder, int folderFd, std::string_view name);

    // Waits for every fetch asked for, then calls done(tag, entry) for each
    // in the order asked, with nullptr for a file that is gone or no longer
    // a regular file. Afterwards nothing is asked for.
    template <class Done>
    void Finish(Done done);

private:
    struct Job {
        uint64_t tag;
        int32_t fd; // index in the batch's descriptors; -1: name is a path; kFetched
        uint32_t nameOffset, nameLength;
        bool found;
        ScanEntry facts;
    };
    struct Batch {
        std::vector<Job> jobs;
        std::vector<int> fds;
        std::string names;
        void Fetch(); // on the thread; closes the descriptors
        ~Batch();
    };
    static constexpr size_t kBatch = 512;
    static constexpr int32_t kFetched = -2;
    // Descriptor copies held by batches not fetched yet, at most: when the
    // thread falls behind, the caller waits rather than take descriptors
    // the walk needs for its folders.
    static constexpr int kMaxHeld = 1024;
    static_assert(kBatch < size_t(kMaxHeld));
    void Send();

    std::shared_ptr<Batch> building_;
    uint32_t lastFolder_ = 0;
    int lastFd_ = -1; // building_'s copy of lastFolder_'s descriptor, or -1
    std::vector<std::shared_ptr<Batch>> sent_;
    std::shared_ptr<std::atomic<int>> held_ = std::make_shared<std::atomic<int>>(0);
    JobThread thread_;
};

template <class Done>
void LateFacts::Finish(Done done)
{
    Send();
    thread_.Wait();
    for (const std::shared_ptr<Batch>& batch : sent_)
        for (const Job& job : batch->jobs)
            done(job.tag, job.found ? &job.facts : nullptr);
    sent_.clear();
}

} // namespace kvl
