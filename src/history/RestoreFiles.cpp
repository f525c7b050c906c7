/*
 * Puts one moved file back in place. It checks the moved copy with lstat and again with fstat on
 * an opened descriptor, copies it through CopyToTemporary into a temporary file in the former
 * folder, and renames that file into place, with or without replacement. It returns a status word
 * and, for failures only, a reason.
 */
#include "history/RestoreFiles.h"

#include "results/FileMove.h"
#include "results/PathText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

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
    // lstat, so a symbolic link where the copy should be counts as "Lost".
    if (::lstat(file.to.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode))
        return "Lost";
    struct stat there { };
    // Any entry at the former path, even a dangling link, counts as present.
    if (noReplace && ::lstat(file.from.c_str(), &there) == 0)
        return "Ignore";
    if (file.from.empty() || file.from.back() == '/')
        return failed("no file name to restore to");

    // O_NOFOLLOW refuses a link put there after the lstat, and O_NONBLOCK keeps open from waiting
    // on a FIFO; fstat then checks the opened file itself.
    const int in = ::open(file.to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT ? "Lost" : failed(Said(errno));
    struct stat st { };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return "Lost";
    }
    std::string temp;
    int error = CopyToTemporary(in, st, FolderOf(file.from), ".kvl-restore-", temp);
    ::close(in);
    if (error)
        return failed(Said(error));
    // The old file goes only now, for a whole copy; with noReplace a file
    // that appeared meanwhile stays.
    if (noReplace)
        error = RenameNoReplace(temp, file.from);
    else if (::rename(temp.c_str(), file.from.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temp.c_str());
        // If a file appears after the check, the no-replace rename fails with EEXIST and this
        // becomes "Ignore". On any rename failure the temporary file is deleted.
        return noReplace && error == EEXIST ? std::string("Ignore") : failed(Said(error));
    }
    return "Succeeded";
}

} // namespace kvl
