#include "history/RestoreFiles.h"

#include "results/FileMove.h"
#include "results/PathText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {

namespace {

// Copies the open file in to out; 0 or an errno value.
int CopyBytes(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : EIO;
            done += w;
        }
    }
}

std::string Said(int error) { return std::strerror(error); }

} // namespace

std::string RestoreMovedFile(const RemovedFile& file, bool noReplace, std::string* reason)
{
    auto failed = [&](const std::string& text) {
        if (reason)
            *reason = text;
        return std::string("Failed");
    };
    if (reason)
        reason->clear();
    struct stat copy { };
    if (::lstat(file.to.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode))
        return "Lost";
    struct stat there { };
    if (noReplace && ::lstat(file.from.c_str(), &there) == 0)
        return "Ignore";
    if (file.from.empty() || file.from.back() == '/')
        return failed("no file name to restore to");

    const int in = ::open(file.to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT ? "Lost" : failed(Said(errno));
    struct stat st { };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return "Lost";
    }
    const std::string folder = FolderOf(file.from);
    std::string temp = (folder.empty() ? std::string("./") : folder) + ".kvl-restore-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return failed(Said(error));
    }
    int error = CopyBytes(in, out);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (!error && ::fchmod(out, st.st_mode & 07777) != 0)
        error = errno;
    if (!error && ::futimens(out, times) != 0)
        error = errno;
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    ::close(in);
    if (!error) {
        // The old file goes only now, for a whole copy; with noReplace a file
        // that appeared meanwhile stays.
        if (noReplace)
            error = RenameNoReplace(temp, file.from);
        else if (::rename(temp.c_str(), file.from.c_str()) != 0)
            error = errno;
    }
    if (error) {
        ::unlink(temp.c_str());
        return noReplace && error == EEXIST ? std::string("Ignore") : failed(Said(error));
    }
    return "Succeeded";
}

} // namespace kvl
