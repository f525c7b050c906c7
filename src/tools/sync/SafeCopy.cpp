/*
 * Opens folders below a root and copies one file into place. OpenFolderInside walks relFolder one
 * component at a time from an fd, refusing links, "." and "..", and can make missing folders.
 * CopyFileReplacing checks the types of source and destination, streams the bytes through
 * CopyBytes into a uniquely named temporary file in the destination folder, and checks the byte
 * count against the source size. It then copies the mode and times and renames the temporary over
 * the destination only when all of that succeeded; any failure unlinks the temporary.
 */
#include "tools/sync/SafeCopy.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {

namespace {

// Blocks for reading and writing; the kernel's own copy takes far larger
// steps, since each of its calls has a set-up cost of its own: as large as
// the file when nobody waits, else small enough to pump between them.
constexpr size_t kBlock = 2 * 1024 * 1024;
// With eachBlock set, each kernel copy call is capped at this size, so the callback runs between
// steps.
constexpr size_t kKernelStepPumped = 64 * 1024 * 1024;
constexpr size_t kKernelStep = size_t(1) << 30;

std::string Why(int error) { return std::strerror(error); }

// A short name of our own beside the destination, unlikely to meet a user's.
std::string TemporaryName()
{
    // The process id plus a counter keeps temporaries apart. The counter is atomic, so concurrent
    // calls get distinct numbers. O_EXCL at the open still refuses any clash.
    static std::atomic<unsigned> counter{0};
    return ".kvl-sync-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// Loops because write may take fewer bytes than asked. An interrupted call is retried. A write of
// zero bytes counts as a failure instead of looping forever.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= size_t(put);
    }
    return true;
}

// Copies from in to out until the end; the number of bytes written, or -1.
int64_t CopyBytes(int in, int out, const std::function<void()>& eachBlock)
{
    int64_t total = 0;
    bool kernelCopy = true;
    const size_t step = eachBlock ? kKernelStepPumped : kKernelStep;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, step, 0);
            // The switch to read and write happens only when the very first call fails with an
            // error saying this pair cannot be copied in the kernel, such as files on different
            // file systems. After any bytes have moved, every error except EINTR is a failure.
            if (n < 0 && total == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                return total;
            total += n;
        } else {
            // The 2 MiB buffer is allocated only once the copy has fallen back to read and write.
            if (buffer.empty())
                buffer.resize(kBlock);
            ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                return total;
            if (!WriteAll(out, buffer.data(), size_t(got)))
                return -1;
            total += got;
        }
        // eachBlock runs after every kernel step or buffer block that moved bytes.
        if (eachBlock)
            eachBlock();
    }
}

} // namespace

// Example: root "/data" and relFolder "a/b/" open /data, then a, then b, closing each parent once
// the child is open. Empty components from doubled or trailing slashes are skipped. The caller
// owns the returned fd.
int OpenFolderInside(const std::string& root, const std::string& relFolder, bool create, std::string& reason)
{
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = Why(errno);
        return -1;
    }
    size_t start = 0;
    while (start < relFolder.size()) {
        size_t end = relFolder.find('/', start);
        if (end == std::string::npos)
            end = relFolder.size();
        const std::string name = relFolder.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        // ".." could climb out of root, so it and "." refuse the whole path.
        if (name == "." || name == "..") {
            ::close(fd);
            reason = "not a folder inside";
            return -1;
        }
        int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // A missing folder is made with mode 0777, reduced by the umask. EEXIST from a creator
            // that got there first still goes on to the open.
            if (::mkdirat(fd, name.c_str(), 0777) == 0 || errno == EEXIST)
                next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        // errno is saved before close can overwrite it.
        const int error = errno;
        ::close(fd);
        if (next < 0) {
            // ELOOP here comes from O_NOFOLLOW and means the component is a symbolic link.
            reason = error == ELOOP ? "a link stands in the way" : Why(error);
            return -1;
        }
        fd = next;
    }
    return fd;
}

bool CopyFileReplacing(int fromDir, const std::string& fromName, int toDir, const std::string& toName,
                       const std::function<void()>& eachBlock, std::string& reason)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO put in the file's place. The fstat below
    // refuses anything that is not a regular file, and blocking mode is restored before the copy.
    int in = ::openat(fromDir, fromName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        reason = Why(errno);
        return false;
    }
    OpenFolder inGuard(in); // closes the file too
    struct stat st { };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat old { };
    // A missing destination is accepted. An existing folder, link or special file is refused, so
    // the rename never replaces one.
    if (::fstatat(toDir, toName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(old.st_mode)) {
        reason = "the destination is not a regular file";
        return false;
    }

    const std::string temp = TemporaryName();
    // The temporary starts at mode 0600 until the copy is complete; O_EXCL fails rather than reuse
    // an existing name.
    int out = ::openat(toDir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        reason = Why(errno);
        return false;
    }
    bool ok = false;
    const int64_t written = CopyBytes(in, out, eachBlock);
    if (written < 0) {
        reason = Why(errno);
    } else if (written != int64_t(st.st_size)) {
        reason = "the file changed while it was copied";
    } else {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        // Access and modification times come from the source, so the next comparison sees equal
        // dates on both sides.
        ok = ::fchmod(out, st.st_mode & 0777) == 0 && ::futimens(out, times) == 0;
        if (!ok)
            reason = Why(errno);
    }
    // close can report a delayed write error, so its result also decides success.
    if (::close(out) != 0 && ok) {
        ok = false;
        reason = Why(errno);
    }
    // renameat replaces toName in one step, so the destination is either the old file or the
    // complete new one.
    if (ok && ::renameat(toDir, temp.c_str(), toDir, toName.c_str()) != 0) {
        ok = false;
        reason = Why(errno);
    }
    if (!ok)
        ::unlinkat(toDir, temp.c_str(), 0);
    return ok;
}

} // namespace kvl
