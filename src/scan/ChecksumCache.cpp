#include "scan/ChecksumCache.h"

#include "platform/FileFacts.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <memory>

namespace kvl {

namespace {

constexpr size_t kBlockBytes = size_t(256) << 10;

// The entry of a path as the walk would describe it (for the path helpers).
bool EntryOf(const std::string& path, ScanEntry& entry)
{
    struct statx sx { };
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_SIZE, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return false;
    entry.size = int64_t(sx.stx_size);
    entry.device = DeviceOf(sx);
    entry.inode = sx.stx_ino;
    return true;
}

// Stop test of a read on the calling thread: pumps the run's messages.
auto PumpStop(RunControl* run)
{
    return [run] {
        if (!run)
            return false;
        run->ProcessPendingMessages();
        return run->StopRequested();
    };
}

} // namespace

std::atomic<uint64_t> ContentReader::diskWaits_{0};

ContentReader::~ContentReader() { Close(); }

void ContentReader::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int ContentReader::OpenFile(int folderFd, const char* name, const std::string& path)
{
    // O_NONBLOCK: should a FIFO have taken the file's place, opening it
    // must not wait for a writer (the caller's type check then refuses it).
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    return folderFd >= 0 && name ? ::openat(folderFd, name, flags) : ::open(path.c_str(), flags);
}

ReadOutcome ContentReader::Open(int folderFd, const char* name, const std::string& path, int64_t size, uint64_t device,
                                uint64_t inode)
{
    Close();
    error_ = 0;
    fd_ = OpenFile(folderFd, name, path);
    if (fd_ < 0) {
        error_ = UnreadError(errno);
        return ReadOutcome::Unreadable;
    }
    struct statx sx { };
    if (::statx(fd_, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_SIZE, &sx) != 0 || !S_ISREG(sx.stx_mode) ||
        DeviceOf(sx) != device || sx.stx_ino != inode || int64_t(sx.stx_size) != size) {
        Close();
        return ReadOutcome::Unreadable;
    }
    Adopt(fd_, size);
    return ReadOutcome::Done;
}

void ContentReader::Adopt(int fd, int64_t size)
{
    if (fd != fd_)
        Close();
    fd_ = fd;
    error_ = 0;
    if (size > int64_t(kBlockBytes))
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL); // worth a call only past one block
    size_ = size;
    done_ = 0;
    if (!hasher_)
        hasher_ = std::make_unique<ContentHasher>();
    else
        hasher_->Reset();
}

bool ContentReader::Step(int64_t limit, ContentKey& key, ReadOutcome& outcome)
{
    static thread_local std::unique_ptr<char[]> buffer(new char[kBlockBytes]);
    outcome = ReadOutcome::Unreadable;
    if (fd_ < 0)
        return false;
    const bool whole = limit < 0 || limit >= size_;
    const int64_t wanted = whole ? size_ : limit;
    size_t ask = kBlockBytes;
    if (!whole && wanted - done_ < int64_t(ask))
        ask = size_t(wanted - done_);
    ssize_t got = 0;
    if (ask > 0 && done_ == 0) {
        // The first block is asked for without waiting, to learn whether the
        // file is cached; when not, the read has started its disk read
        // already and the plain read below waits for it.
        iovec block{buffer.get(), ask};
        got = ::preadv2(fd_, &block, 1, -1, RWF_NOWAIT);
        if (got < 0 && errno == EAGAIN)
            diskWaits_.fetch_add(1, std::memory_order_relaxed);
        // Not to be asked so (an older system, a file system without it): a plain read.
        if (got < 0 && (errno == EAGAIN || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS))
            got = ::read(fd_, buffer.get(), ask);
    } else if (ask > 0) {
        got = ::read(fd_, buffer.get(), ask);
    }
    if (got < 0) {
        error_ = UnreadError(errno);
        Close();
        return false;
    }
    if (got > 0) {
        hasher_->Update(buffer.get(), size_t(got));
        done_ += got;
        if (whole && done_ > size_) {
            Close(); // grew while we read: not the file we listed
            return false;
        }
        // A whole read asks for more than is left, so a short read that
        // ends at the listed size has met the end of the file (one that grew
        // would have given more): no need to read again for the end.
        if (!(whole && size_t(got) < ask && done_ == size_))
            return true;
    }
    // At the end of the file (a whole read goes on to the end, so a file
    // that grew shows) or of the part asked for.
    if (done_ != wanted) {
        Close(); // shrank while we read
        return false;
    }
    key.crc = hasher_->Crc32();
    key.digest = hasher_->Digest();
    outcome = ReadOutcome::Done;
    return false;
}

ReadOutcome ReadContentKey(const std::string& path, const ScanEntry& entry, int64_t limit, RunControl* run,
                           ContentKey& key)
{
    ContentReader reader;
    if (reader.Open(path, entry) != ReadOutcome::Done)
        return ReadOutcome::Unreadable;
    return reader.ReadTo(limit, PumpStop(run), key);
}

ChecksumCache::ChecksumCache() = default;
ChecksumCache::~ChecksumCache() = default;

void ChecksumCache::Store(const FileId& id, bool full, int64_t size, ReadOutcome outcome, const ContentKey& key,
                          int error)
{
    if (outcome == ReadOutcome::Stopped)
        return;
    Record& r = RecordOf(id);
    const State state = outcome == ReadOutcome::Done ? Known : Failed;
    bool kept = false;
    if (!full) {
        if (r.prefixState != Unknown)
            return;
        r.prefixState = state;
        r.prefix = key;
        kept = true;
    }
    if ((full || size <= kPrefixBytes) && r.fullState == Unknown) {
        ++fullReads_;
        r.fullState = state;
        r.full = key;
        kept = true;
    }
    if (kept && state == Failed)
        r.error = int16_t(error);
}

void ChecksumCache::Clear()
{
    for (auto& shard : records_)
        shard.clear();
    open_.reset();
    unread_ = UnreadPlaces();
}

ReadOutcome ChecksumCache::Told(Record& r, State state, const std::string& folder, std::string_view name)
{
    if (state == Known)
        return ReadOutcome::Done;
    if (r.error != 0) {
        unread_.AddFile(std::string(folder).append(name), r.error);
        r.error = 0;
    }
    return ReadOutcome::Unreadable;
}

ReadOutcome ChecksumCache::Prefix(const std::string& folder, std::string_view name, const ScanEntry& entry,
                                  RunControl* run, ContentKey& key)
{
    const FileId id{entry.device, entry.inode};
    Record& r = RecordOf(id);
    if (r.prefixState == Unknown) {
        const bool whole = entry.size <= kPrefixBytes;
        // The file at hand stays open for its whole-content key; others
        // (the first files of groups) are read on their own.
        auto reader = std::make_unique<ContentReader>();
        ReadOutcome outcome = reader->Open(std::string(folder).append(name), entry);
        if (outcome == ReadOutcome::Done)
            outcome = reader->ReadTo(kPrefixBytes, PumpStop(run), r.prefix);
        if (outcome == ReadOutcome::Unreadable)
            r.error = int16_t(reader->Error());
        if (outcome == ReadOutcome::Done && !whole && entry.folderFd >= 0) {
            openId_ = id;
            open_ = std::move(reader);
        }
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
    return Told(r, r.prefixState, folder, name);
}

ReadOutcome ChecksumCache::Full(const std::string& folder, std::string_view name, const ScanEntry& entry,
                                RunControl* run, ContentKey& key)
{
    const FileId id{entry.device, entry.inode};
    Record& r = RecordOf(id);
    if (r.fullState == Unknown) {
        ++fullReads_;
        ReadOutcome outcome;
        int error = 0;
        if (open_ && openId_ == id) {
            outcome = open_->ReadTo(-1, PumpStop(run), r.full);
            error = open_->Error();
        } else {
            ContentReader reader;
            outcome = reader.Open(std::string(folder).append(name), entry);
            if (outcome == ReadOutcome::Done)
                outcome = reader.ReadTo(-1, PumpStop(run), r.full);
            error = reader.Error();
        }
        if (outcome == ReadOutcome::Unreadable)
            r.error = int16_t(error);
        if (open_ && openId_ == id)
            open_.reset();
        if (outcome == ReadOutcome::Stopped)
            return outcome;
        r.fullState = outcome == ReadOutcome::Done ? Known : Failed;
    }
    key = r.full;
    return Told(r, r.fullState, folder, name);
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
