#include "tools/junk/JunkTrash.h"

#include "platform/Volumes.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

bool OwnRealFolder(std::string path, uint32_t uid)
{
    // Without the "/" at the end, so that a link is looked at, not followed.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
}

// Removes everything inside the open folder fd (taken over) that the user
// owns, staying on device; depth bounds how far a trashed tree goes down.
// counts, when given, gets the user's entries removed and left. True when
// the folder is empty afterwards.
bool EmptyOpenFolder(int fd, dev_t device, uint32_t uid, int depth, TrashEmptied* counts = nullptr)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int folder = ::dirfd(dir);
    bool all = true;
    for (const std::string& name : names) {
        struct stat st { };
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != uid) {
            all = false; // gone meanwhile, or not ours: left alone and not told of
            continue;
        }
        bool removed = false;
        if (!S_ISDIR(st.st_mode)) {
            removed = ::unlinkat(folder, name.c_str(), 0) == 0;
        } else if (st.st_dev == device && depth > 0) {
            const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            removed = child >= 0 && EmptyOpenFolder(child, device, uid, depth - 1) &&
                      ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
        }
        all = all && removed;
        if (counts)
            ++(removed ? counts->removed : counts->failed);
    }
    ::closedir(dir);
    return all;
}

} // namespace

std::vector<std::string> UserTrashFolders(const JunkEnvironment& env)
{
    std::vector<std::string> trashes;
    auto add = [&](const std::string& path) {
        if (!OwnRealFolder(path, env.uid))
            return;
        for (const std::string& known : trashes)
            if (known == path)
                return;
        trashes.push_back(path);
    };
    add(env.dataHome + "Trash/");
    const std::string uid = std::to_string(env.uid);
    for (const Volume& volume : ListVolumes(env.mountsFile)) {
        add(volume.mountPath + ".Trash-" + uid + "/");
        // The shared .Trash is the administrator's (sticky, not a link); only our folder in it is ours.
        struct stat st { };
        const std::string shared = volume.mountPath + ".Trash";
        if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
            add(shared + "/" + uid + "/");
    }
    return trashes;
}

TrashEmptied EmptyUserTrashes(const JunkEnvironment& env)
{
    TrashEmptied result;
    for (const std::string& trash : UserTrashFolders(env)) {
        for (const char* part : {"files", "info"}) {
            const int fd = ::open((trash + part).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st { };
            if (::fstat(fd, &st) != 0 || st.st_uid != env.uid) {
                ::close(fd);
                continue;
            }
            EmptyOpenFolder(fd, st.st_dev, env.uid, 256, &result);
        }
    }
    return result;
}

} // namespace kvl
