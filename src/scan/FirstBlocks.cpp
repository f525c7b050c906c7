/*
 * Holds up to kMaxFiles open regular files and reads the first 4096 bytes of each through a
 * per-thread io_uring ring. Add opens and checks each file. Read gives each file its own slot in
 * the scratch buffer, submits all the reads together, drains the completions and closes every
 * descriptor, which leaves the object empty for reuse.
 */
#include "scan/FirstBlocks.h"

#include "scan/ChecksumCache.h"

#include <cerrno>
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace kvl {

namespace {

constexpr unsigned kBlockBytes = 4096;

// One ring per thread, made at first use; null where io_uring cannot be had.
struct Ring {
    io_uring ring{};
    bool ok = false;
    // Slot i of kBlockBytes belongs to the i-th file added.
    std::unique_ptr<char[]> scratch{new char[kBlockBytes * FirstBlocks::kMaxFiles]};
    // With kMaxFiles queue entries, one Read always fits; if init fails, Read only closes the
    // files.
    Ring() { ok = ::io_uring_queue_init(unsigned(FirstBlocks::kMaxFiles), &ring, 0) == 0; }
    ~Ring()
    {
        if (ok)
            ::io_uring_queue_exit(&ring);
    }
};

Ring& ThreadRing()
{
    static thread_local Ring ring;
    return ring;
}

} // namespace

FirstBlocks::~FirstBlocks()
{
    for (size_t i = 0; i < count_; ++i)
        ::close(fds_[i]);
}

void FirstBlocks::Add(int folderFd, const char* name)
{
    // A full set, a bad folder descriptor or a null name is silently ignored.
    if (count_ == kMaxFiles || folderFd < 0 || !name)
        return;
    const int fd = ContentReader::OpenFile(folderFd, name, std::string());
    if (fd < 0)
        return;
    struct statx sx { };
    // The empty path makes statx check the opened object itself rather than looking the name up
    // again.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &sx) != 0 || !S_ISREG(sx.stx_mode)) {
        ::close(fd);
        return;
    }
    fds_[count_++] = fd;
}

void FirstBlocks::Read()
{
    Ring& r = ThreadRing();
    if (r.ok && count_ > 0) {
        unsigned queued = 0;
        for (size_t i = 0; i < count_; ++i) {
            io_uring_sqe* sqe = ::io_uring_get_sqe(&r.ring);
            if (!sqe)
                break;
            ::io_uring_prep_read(sqe, fds_[i], r.scratch.get() + i * kBlockBytes, kBlockBytes, 0);
            ++queued;
        }
        int submitted = ::io_uring_submit_and_wait(&r.ring, queued);
        // Every completion is taken before the files close and the ring is used again.
        for (unsigned done = 0; submitted > 0 && done < unsigned(submitted);) {
            io_uring_cqe* cqe = nullptr;
            int rc;
            // Interrupted waits are retried; any other error stops the draining.
            while ((rc = ::io_uring_wait_cqe(&r.ring, &cqe)) == -EINTR) { }
            if (rc != 0)
                break;
            ::io_uring_cqe_seen(&r.ring, cqe);
            ++done;
        }
    }
    // Resetting count_ keeps the destructor from closing these descriptors a second time.
    for (size_t i = 0; i < count_; ++i)
        ::close(fds_[i]);
    count_ = 0;
}

} // namespace kvl
