#include "results/Trash.h"

#include "platform/AppPaths.h"
#include "results/FileMove.h"
#include "results/PathText.h"

#include <QByteArray>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace kvl {

namespace {

// Per trash folder and name, the next number worth trying, so trashing many
// files of one name costs one try each rather than one per file before it.
// Only names met taken are kept. The exclusive create of the info file still
// decides, so a number taken meanwhile by someone else is simply passed.
class NextNumbers {
public:
    int Get(const std::string& key)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto found = next_.find(key);
        return found == next_.end() ? 1 : found->second;
    }
    void Set(const std::string& key, int number)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        next_[key] = number;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, int> next_;
};

NextNumbers& TrashNumbers()
{
    static NextNumbers numbers;
    return numbers;
}

std::string ParentOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The absolute path of an entry, its folder resolved but the entry itself
// left as it is (a link stays the link).
bool AbsoluteEntryPath(std::string path, std::string& absolute, std::string& folder, std::string& name)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    auto slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    char buffer[PATH_MAX];
    if (!::realpath(parent.c_str(), buffer))
        return false;
    folder = WithSlash(buffer);
    absolute = folder + name;
    return true;
}

// A folder owned by us, not a link, created with mode 0700 when missing.
bool OwnFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool PrepareTrash(const std::string& trash)
{
    return OwnFolder(trash) && OwnFolder(trash + "files") && OwnFolder(trash + "info");
}

// The highest folder above path that is still on device.
std::string MountTop(const std::string& folder, dev_t device)
{
    std::string current = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    while (current != "/") {
        std::string parent = ParentOf(current);
        struct stat st { };
        if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        current = parent;
    }
    return WithSlash(current);
}

bool OnDevice(const std::string& path, dev_t device)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == device;
}

std::string TrashForDevice(const std::string& folder, dev_t device)
{
    std::string dataHome = DataHome();
    MakeFolders(dataHome);
    if (OnDevice(dataHome, device)) {
        std::string home = dataHome + "Trash/";
        return PrepareTrash(home) ? home : std::string();
    }
    std::string top = MountTop(folder, device);
    std::string uid = std::to_string(::getuid());
    struct stat st { };
    std::string shared = top + ".Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        std::string mine = shared + "/" + uid + "/";
        if (PrepareTrash(mine) && OnDevice(mine, device))
            return mine;
    }
    std::string own = top + ".Trash-" + uid + "/";
    if (PrepareTrash(own) && OnDevice(own, device))
        return own;
    return {};
}

// Cuts name so that "NAME.N.trashinfo" stays within the file system's limit,
// never inside a UTF-8 sequence.
std::string FitName(const std::string& name, size_t room)
{
    if (name.size() <= room)
        return name;
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// "photo.jpg", then "photo.2.jpg", "photo.3.jpg", ...
std::string CandidateName(const std::string& name, int number)
{
    if (number == 1)
        return name;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name + "." + std::to_string(number);
    return name.substr(0, dot) + "." + std::to_string(number) + name.substr(dot);
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string TrashInfoText(const std::string& absolutePath, DateTime when)
{
    QByteArray encoded = QByteArray(absolutePath.data(), qsizetype(absolutePath.size())).toPercentEncoding("/");
    return "[Trash Info]\nPath=" + encoded.toStdString() +
           "\nDeletionDate=" + FormatDateTime("yyyy-mm-ddThh:nn:ss", when) + "\n";
}

std::string TrashFolderFor(const std::string& path)
{
    std::string absolute, folder, name;
    if (!AbsoluteEntryPath(path, absolute, folder, name))
        return {};
    struct stat st { };
    if (::lstat(absolute.c_str(), &st) != 0)
        return {};
    return TrashForDevice(folder, st.st_dev);
}

bool MoveToTrash(const std::string& path, std::string* trashedAs)
{
    std::string absolute, folder, name;
    if (!AbsoluteEntryPath(path, absolute, folder, name))
        return false;
    struct stat st { };
    if (::lstat(absolute.c_str(), &st) != 0)
        return false;
    std::string trash = TrashForDevice(folder, st.st_dev);
    if (trash.empty())
        return false;
    // The trash lies on the file's own volume, so the move below is a rename.
    if (!OnDevice(trash + "files", st.st_dev))
        return false;

    const std::string info = TrashInfoText(absolute, DateTimeNow());
    const std::string base = FitName(name, NAME_MAX - 24);
    const std::string key = trash + base;
    const int first = TrashNumbers().Get(key);
    for (int number = first; number < first + 100000; ++number) {
        std::string candidate = CandidateName(base, number);
        std::string infoPath = trash + "info/" + candidate + ".trashinfo";
        std::string target = trash + "files/" + candidate;
        // The info file claims the name; whoever creates it first owns it.
        int fd = ::open(infoPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool written = WriteAll(fd, info) && ::fsync(fd) == 0;
        written = ::close(fd) == 0 && written;
        if (!written) {
            ::unlink(infoPath.c_str());
            return false;
        }
        int error = RenameNoReplace(absolute, target);
        if (error == 0) {
            if (number > 1)
                TrashNumbers().Set(key, number + 1);
            if (trashedAs)
                *trashedAs = target;
            return true;
        }
        ::unlink(infoPath.c_str());
        if (error != EEXIST)
            return false;
    }
    return false;
}

} // namespace kvl
