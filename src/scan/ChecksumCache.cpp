#include "scan/ChecksumCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace kvl {

namespace {

constexpr size_t kBlockBytes = size_t(256) << 10;

uint64_t DeviceOf(const struct statx& sx) { return (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor; }

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The entry of a path as the walk would describe it (for the path helpers).
bool EntryOf(const std::string& path, ScanEntry& entry)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_SIZE, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return false;
    entry.size = int64_t(sx.stx_size);
    entry.device = DeviceOf(sx);
    entry.inode = sx.stx_ino;
    return true;
}

} // namespace

ReadOutcome ReadContentKey(const std::string& path, const ScanEntry& entry, int64_t limit, RunControl* run,
                           ContentKey& key)
{
    // O_NONBLOCK: should a FIFO have taken the file's place, opening it
    // must not wait for a writer (the type check below then refuses it).
    Fd file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return ReadOutcome::Unreadable;
    struct statx sx {};
    if (::statx(file.fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_SIZE, &sx) != 0 || !S_ISREG(sx.stx_mode) ||
        DeviceOf(sx) != entry.device || sx.stx_ino != entry.inode || int64_t(sx.stx_size) != entry.size)
        return ReadOutcome::Unreadable;
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    const bool whole = limit < 0 || limit >= entry.size;
    const int64_t wanted = whole ? entry.size : limit;
    static thread_local std::unique_ptr<char[]> buffer(new char[kBlockBytes]);
    ContentHasher hasher;
    int64_t done = 0;
    for (;;) {
        if (run) {
            run->ProcessPendingMessages();
            if (run->StopRequested())
                return ReadOutcome::Stopped;
        }
        size_t ask = kBlockBytes;
        if (!whole && wanted - done < int64_t(ask))
            ask = size_t(wanted - done);
        if (ask == 0)
            break;
        ssize_t got = ::read(file.fd, buffer.get(), ask);
        if (got < 0)
            return ReadOutcome::Unreadable;
        if (got == 0)
            break;
        hasher.Update(buffer.get(), size_t(got));
        done += got;
        if (whole && done > entry.size)
            return ReadOutcome::Unreadable; // grew while we read: not the file we listed
    }
    if (done != wanted)
        return ReadOutcome::Unreadable; // shrank while we read
    key.crc = hasher.Crc32();
    key.digest = hasher.Digest();
    return ReadOutcome::Done;
}

ReadOutcome ChecksumCache::Prefix(const std::string& path, const ScanEntry& entry, RunControl* run, ContentKey& key)
{
    Record& r = records_[FileId{entry.device, entry.inode}];
    if (r.prefixState == Unknown) {
        const bool whole = entry.size <= kPrefixBytes;
        ReadOutcome outcome = ReadContentKey(path, entry, kPrefixBytes, run, r.prefix);
        if (outcome == ReadOutcome::Stopped)
            return outcome;
        r.prefixState = outcome == ReadOutcome::Done ? Known : Failed;
        if (whole) {
            ++fullReads_;
            r.fullState = r.prefixState;
            r.full = r.prefix;
        }
    }
    key = r.prefix;
    return r.prefixState == Known ? ReadOutcome::Done : ReadOutcome::Unreadable;
}

ReadOutcome ChecksumCache::Full(const std::string& path, const ScanEntry& entry, RunControl* run, ContentKey& key)
{
    Record& r = records_[FileId{entry.device, entry.inode}];
    if (r.fullState == Unknown) {
        ++fullReads_;
        ReadOutcome outcome = ReadContentKey(path, entry, -1, run, r.full);
        if (outcome == ReadOutcome::Stopped)
            return outcome;
        r.fullState = outcome == ReadOutcome::Done ? Known : Failed;
    }
    key = r.full;
    return r.fullState == Known ? ReadOutcome::Done : ReadOutcome::Unreadable;
}

uint32_t FileCrc32(const std::string& path, RunControl* run)
{
    ScanEntry entry;
    ContentKey key;
    if (!EntryOf(path, entry) || ReadContentKey(path, entry, -1, run, key) != ReadOutcome::Done)
        return 0;
    return key.crc;
}

bool SameFileContent(const std::string& pathA, const std::string& pathB, RunControl* run)
{
    ScanEntry a, b;
    if (!EntryOf(pathA, a) || !EntryOf(pathB, b) || a.size != b.size || (a.device == b.device && a.inode == b.inode))
        return false;
    ContentKey ka, kb;
    return ReadContentKey(pathA, a, -1, run, ka) == ReadOutcome::Done &&
           ReadContentKey(pathB, b, -1, run, kb) == ReadOutcome::Done && ka == kb;
}

} // namespace kvl
