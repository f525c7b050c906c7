/*
 * Collects fact requests into batches of up to kBatch jobs. Each batch owns its own copies of the
 * folder descriptors, and its jobs refer to them by index. Send gives a batch to the job thread,
 * whose Fetch describes each file and closes the copies. held_ counts copies in batches not yet
 * fetched, and Finish reads the results from sent_.
 */
#include "scan/LateFacts.h"

#include "scan/DirectoryWalk.h"

#include <fcntl.h>
#include <unistd.h>

namespace kvl {

LateFacts::~LateFacts() { thread_.Wait(); }

// Closes the copies of a batch that was never fetched; Fetch sets each closed copy to -1, so none
// is closed twice.
LateFacts::Batch::~Batch()
{
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

void LateFacts::Batch::Fetch()
{
    std::string path;
    for (Job& job : jobs) {
        if (job.fd == kFetched)
            continue;
        path.assign(names, job.nameOffset, job.nameLength);
        job.found = FetchFileFacts(job.fd >= 0 ? fds[size_t(job.fd)] : AT_FDCWD, path.c_str(), job.facts);
    }
    for (int& fd : fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void LateFacts::Ask(uint64_t tag, uint32_t folder, int folderFd, std::string_view name)
{
    if (!building_) {
        building_ = std::make_shared<Batch>();
        building_->jobs.reserve(kBatch);
        // Descriptor indexes belong to one batch, so the previous batch's copy is never reused.
        lastFd_ = -1;
    }
    Batch& b = *building_;
    int32_t fd = -1;
    if (folderFd >= 0) {
        if (lastFd_ < 0 || folder != lastFolder_) {
            // A batch holds at most kBatch copies (< kMaxHeld); once the
            // batches sent are fetched, theirs are closed.
            if (held_->load(std::memory_order_relaxed) + int(b.fds.size()) >= kMaxHeld)
                thread_.Wait();
            const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
            lastFolder_ = folder;
            lastFd_ = copy < 0 ? -1 : int(b.fds.size());
            if (copy >= 0)
                b.fds.push_back(copy);
        }
        fd = lastFd_;
    }
    Job& job = b.jobs.emplace_back();
    job.tag = tag;
    job.fd = fd;
    job.nameOffset = uint32_t(b.names.size());
    job.nameLength = uint32_t(name.size());
    job.found = false;
    b.names.append(name);
    // If duplicating fails, the caller's descriptor is used at once while it is still open, and
    // Fetch skips this job.
    if (fd < 0 && folderFd >= 0) { // the folder could not be kept open: at once
        job.found = FetchFileFacts(folderFd, std::string(name).c_str(), job.facts);
        job.fd = kFetched;
    }
    if (b.jobs.size() >= kBatch)
        Send();
}

void LateFacts::Send()
{
    if (!building_)
        return;
    std::shared_ptr<Batch> batch = std::move(building_);
    building_.reset();
    sent_.push_back(batch);
    const int copies = int(batch->fds.size());
    held_->fetch_add(copies);
    // held_ drops only after Fetch has closed this batch's copies.
    thread_.Queue([batch, held = held_, copies] {
        batch->Fetch();
        held->fetch_sub(copies);
    });
}

} // namespace kvl
