/*
 * Installs a program file by rewriting it atomically, and decides whether this copy may replace
 * its own programs.
 */
#include "update/ProgramInstall.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

bool InstallProgramFile(const std::string& source, const std::string& target)
{
    std::string bytes;
    if (!ReadWholeFile(source, bytes))
        return false;
    struct stat old { };
    // Only an existing regular file counts: its mode is kept, while a new target, or one that was
    // not a regular file, gets 0755 after the write.
    bool existed = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // AtomicWriteFile keeps an existing file's mode bits.
    if (!AtomicWriteFile(target, bytes))
        return false;
    return existed || ::chmod(target.c_str(), 0755) == 0;
}

bool CanReplacePrograms(const std::string& exeFolder)
{
    return !IsInstalledCopy(exeFolder) && ::access(exeFolder.c_str(), W_OK) == 0;
}

} // namespace kvl
