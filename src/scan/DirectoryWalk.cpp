/*
 * Lists folders for the scan and describes their entries with statx, turning mode, ownership,
 * times and identity into ScanEntry facts. DirectoryListing owns one open DIR stream, reached
 * through Open or OpenChild and then Adopt or Keep, which check that it is a searchable folder
 * and, for a root opened by path, not on a kernel pseudo file system. Next and NextKindOnly step
 * through the entries via NextRaw, which skips "." and "..". Next either fills facts from one
 * statx or trusts the listed kind and leaves a regular file's factsKnown false, for FetchFileFacts
 * or FetchOpenFileFacts to fill later.
 */
#include "scan/DirectoryWalk.h"

#include "platform/FileFacts.h"
#include "scan/UnreadPlaces.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvl {

namespace {

// The effective user and every group it belongs to, read once so that AttributesOf can tell which
// write bit applies to the caller.
struct Identity {
    uid_t uid = ::geteuid();
    std::vector<gid_t> groups;
    Identity()
    {
        groups.push_back(::getegid());
        // The first call only asks for the count; the second may return fewer, so only the first n
        // are kept, and a failing second call (-1) adds nothing.
        int n = ::getgroups(0, nullptr);
        if (n > 0) {
            std::vector<gid_t> more(static_cast<size_t>(n));
            n = ::getgroups(n, more.data());
            if (n > 0)
                groups.insert(groups.end(), more.begin(), more.begin() + n);
        }
    }
    bool InGroup(gid_t g) const { return std::find(groups.begin(), groups.end(), g) != groups.end(); }
};

// Built on first use; a function-local static is initialised once even when threads race to it.
const Identity& Me()
{
    static const Identity me;
    return me;
}

// Kernel file systems that hold no user files; walking them could read
// endless or blocking files.
bool IsPseudoType(const std::string& type)
{
    // Compared against the type field of /proc/self/mounts; consulted only for folders whose magic
    // number is tmpfs or ramfs.
    static const char* const kTypes[] = {"proc",       "sysfs",       "devtmpfs",   "devpts",    "cgroup",  "cgroup2",
                                         "debugfs",    "tracefs",     "securityfs", "pstore",    "bpf",     "configfs",
                                         "efivarfs",   "binfmt_misc", "mqueue",     "hugetlbfs", "fusectl", "autofs",
                                         "rpc_pipefs", "nsfs",        "selinuxfs"};
    for (const char* t : kTypes)
        if (type == t)
            return true;
    return false;
}

// /proc/self/mounts writes blanks and the like as octal escapes.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits, e.g. "\040" becomes a blank; the bound
        // check makes sure all three digits exist.
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            out += char(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The type of the file system holding fd, by the longest mount path that
// holds the folder's real path.
std::string MountTypeOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink writes no terminating zero, so the returned length n builds the string.
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return {};
    std::string path(target, size_t(n));
    // Both the folder path and each mount path end in '/', so a mount at "/mnt/a" is never taken
    // to hold "/mnt/ab/": prefixes match whole components only.
    if (path.back() != '/')
        path += '/';
    std::ifstream mounts("/proc/self/mounts");
    std::string line, best, bestType;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPath, type;
        if (!(fields >> device >> mountPath >> type))
            continue;
        mountPath = Unescape(mountPath);
        if (mountPath.back() != '/')
            mountPath += '/';
        // With >= a later line of equal length wins, so of mounts stacked on one path the last
        // listed gives the type.
        if (path.compare(0, mountPath.size(), mountPath) == 0 && mountPath.size() >= best.size()) {
            best = mountPath;
            bestType = type;
        }
    }
    return bestType;
}

bool IsPseudoFileSystem(int fd)
{
    struct statfs sf { };
    // A folder whose file system cannot be queried is treated as pseudo and not walked.
    if (::fstatfs(fd, &sf) != 0)
        return true;
    switch (static_cast<unsigned long>(sf.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case HUGETLBFS_MAGIC:
    case NSFS_MAGIC: return true;
    case TMPFS_MAGIC:
    // A plain tmpfs mount reports "tmpfs", which is not in the list, so it is walked.
    case RAMFS_MAGIC: return IsPseudoType(MountTypeOf(fd)); // devtmpfs looks like tmpfs
    default: return false;
    }
}

bool StatAt(int dirfd, const char* name, int flags, struct statx& sx)
{
    // Links are never followed and automount points are not triggered; the mask asks for every
    // field FillFacts reads.
    return ::statx(dirfd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                   STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID | STATX_INO | STATX_SIZE |
                       STATX_MTIME | STATX_CTIME | STATX_BTIME,
                   &sx) == 0;
}

void FillFacts(const struct statx& sx, ScanEntry& entry)
{
    entry.attributes = AttributesOf(sx.stx_mode, sx.stx_uid, sx.stx_gid, entry.name);
    entry.size = int64_t(sx.stx_size);
    entry.modified = FileTimeToLocalDateTime(sx.stx_mtime);
    entry.created = CreatedTimeOf(sx);
    // The change time is 0 when the file system did not return it in stx_mask.
    entry.changed = (sx.stx_mask & STATX_CTIME) ? DateTimeFromParts(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec) : 0;
    entry.device = DeviceOf(sx);
    entry.inode = sx.stx_ino;
    entry.links = sx.stx_nlink;
    entry.factsKnown = true;
}

bool FactsAt(int dirfd, const char* name, int flags, ScanEntry& entry)
{
    struct statx sx { };
    // Anything but a regular file, including a symlink since StatAt does not follow it, gives
    // false and leaves entry untouched.
    if (!StatAt(dirfd, name, flags, sx) || !S_ISREG(sx.stx_mode))
        return false;
    FillFacts(sx, entry);
    return true;
}

} // namespace

bool FetchFileFacts(int dirfd, const char* name, ScanEntry& entry) { return FactsAt(dirfd, name, 0, entry); }

// The empty name with AT_EMPTY_PATH makes statx describe fd itself, so an open file costs no
// second path look-up.
bool FetchOpenFileFacts(int fd, ScanEntry& entry) { return FactsAt(fd, "", AT_EMPTY_PATH, entry); }

// Collapses runs of '/' and ends with exactly one: "a//b" gives "a/b/", "" gives "/".
std::string NormalFolderPath(const std::string& folder)
{
    std::string out;
    out.reserve(folder.size() + 1);
    for (char c : folder)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out += c;
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

uint32_t AttributesOf(uint32_t mode, uint32_t uid, uint32_t gid, const std::string& name)
{
    uint32_t attributes = 0;
    if (S_ISDIR(mode))
        attributes |= faDirectory;
    else if (S_ISREG(mode))
        attributes |= faArchive;
    else if (S_ISLNK(mode))
        attributes |= faReparsePoint;
    else
        attributes |= faSystem;
    if (!name.empty() && name[0] == '.')
        attributes |= faHidden;
    const Identity& me = Me();
    // Root is never marked read-only. Only one class bit counts: the owner's when the caller owns
    // the file, else the group's when it is a member, else the others'; e.g. mode 0644 owned by
    // another user of a shared group has S_IWGRP clear, so read-only.
    if (me.uid != 0) {
        mode_t bit = uid == me.uid ? S_IWUSR : me.InGroup(gid) ? S_IWGRP : S_IWOTH;
        if (!(mode & bit))
            attributes |= faReadOnly;
    }
    return attributes;
}

DirectoryListing::~DirectoryListing() { Close(); }

DirectoryListing::DirectoryListing(DirectoryListing&& other) noexcept { *this = std::move(other); }

// Close releases any stream this already held; other is left with dir_ null so its destructor
// closes nothing.
DirectoryListing& DirectoryListing::operator=(DirectoryListing&& other) noexcept
{
    if (this != &other) {
        Close();
        dir_ = other.dir_;
        device_ = other.device_;
        inode_ = other.inode_;
        error_ = other.error_;
        entryError_ = other.entryError_;
        other.dir_ = nullptr;
    }
    return *this;
}

void DirectoryListing::Close()
{
    if (dir_)
        ::closedir(static_cast<DIR*>(dir_));
    dir_ = nullptr;
}

// Owns fd from here on: every failure closes it, and on success the DIR stream holds it. A
// non-folder or pseudo file system fails without touching error_.
bool DirectoryListing::Adopt(int fd, bool checkFileSystem)
{
    struct statx sx { };
    if (fd < 0) {
        error_ = UnreadError(errno);
        return false;
    }
    if (!StatAt(fd, "", AT_EMPTY_PATH, sx)) {
        error_ = UnreadError(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISDIR(sx.stx_mode) || (checkFileSystem && IsPseudoFileSystem(fd))) {
        ::close(fd);
        return false;
    }
    return Keep(fd, DeviceOf(sx), sx.stx_ino);
}

bool DirectoryListing::Keep(int fd, uint64_t device, uint64_t inode)
{
    // A folder that may be listed but not searched gives names and nothing
    // more: none of its entries could be described or opened. Looking up
    // "." in it needs that search right, as the kernel judges it.
    struct statx sx { };
    if (!StatAt(fd, ".", 0, sx)) {
        error_ = UnreadError(errno);
        ::close(fd);
        return false;
    }
    // On success fdopendir takes over fd, so closedir in Close closes it; it is closed here only
    // when fdopendir fails.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        error_ = UnreadError(errno);
        ::close(fd);
        return false;
    }
    dir_ = dir;
    device_ = device;
    inode_ = inode;
    return true;
}

DirectoryListing DirectoryListing::Open(const std::string& path)
{
    DirectoryListing listing;
    // Only a root opened by path gets the pseudo file system check; children are held to the
    // parent's device by OpenChild instead.
    listing.Adopt(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), true);
    return listing;
}

DirectoryListing DirectoryListing::OpenChild(const ScanEntry& entry) const
{
    DirectoryListing child;
    // A listing that failed, a non-folder or a folder on another device gives an empty listing
    // with error_ left 0.
    if (!dir_ || !entry.IsFolder() || entry.device != device_)
        return child;
    int parent = ::dirfd(static_cast<DIR*>(dir_));
    int fd = ::openat(parent, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        child.error_ = UnreadError(errno);
        return child;
    }
    // The folder must still be the one listed, on this volume and not the
    // root of a mount (bind mounts share the device number).
    struct statx sx { };
    // The inode must still be the one listed, so a name replaced between listing and opening is
    // not entered.
    if (!StatAt(fd, "", AT_EMPTY_PATH, sx) || DeviceOf(sx) != device_ || sx.stx_ino != entry.inode || IsMountRoot(sx)) {
        ::close(fd);
        return child;
    }
    // A folder (opened with O_DIRECTORY) on the parent's volume, so on the same file system.
    child.Keep(fd, device_, sx.stx_ino);
    return child;
}

const void* DirectoryListing::NextRaw()
{
    if (!dir_)
        return nullptr;
    for (;;) {
        errno = 0; // readdir tells the end from an error only this way
        const dirent* d = ::readdir(static_cast<DIR*>(dir_));
        if (!d) {
            error_ = UnreadError(errno);
            return nullptr;
        }
        const char* name = d->d_name;
        // Skips exactly "." and ".."; names that merely begin with dots are returned.
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
            return d;
    }
}

int DirectoryListing::Fd() const { return dir_ ? ::dirfd(static_cast<DIR*>(dir_)) : -1; }

bool DirectoryListing::Next(ScanEntry& entry, Describe describe)
{
    const int fd = dir_ ? ::dirfd(static_cast<DIR*>(dir_)) : -1;
    entryError_ = 0;
    while (const auto* d = static_cast<const dirent*>(NextRaw())) {
        entry.folderFd = fd;
        // The listed kind is trusted only when it is neither folder nor unknown; folders and
        // unknown kinds always get a statx.
        const bool listedKind = d->d_type != DT_DIR && d->d_type != DT_UNKNOWN;
        // Example: with DottedFiles a regular file "notes" or any symlink skips the statx, while
        // "notes.txt" gets one.
        if (listedKind &&
            (describe == Describe::FoldersOnly ||
             (describe == Describe::DottedFiles && (d->d_type != DT_REG || !std::strchr(d->d_name, '.'))))) {
            // The kind from the listing is enough to rule out links and
            // special files, and to defer a regular file's statx.
            entry.name.assign(d->d_name);
            const uint32_t hidden = d->d_name[0] == '.' ? uint32_t(faHidden) : 0u;
            const uint32_t kind = d->d_type == DT_REG   ? uint32_t(faArchive)
                                  : d->d_type == DT_LNK ? uint32_t(faReparsePoint)
                                                        : uint32_t(faSystem);
            entry.attributes = hidden | kind;
            entry.size = 0;
            entry.modified = entry.created = entry.changed = 0;
            entry.device = device_;
            entry.inode = d->d_ino;
            // A regular file listed this way keeps size and times 0 until it is described later;
            // other kinds need nothing more.
            entry.factsKnown = d->d_type != DT_REG;
            return true;
        }
        struct statx sx { };
        // Names resolve inside the listing's own descriptor, so no path is walked per entry.
        if (!StatAt(fd, d->d_name, 0, sx)) {
            entryError_ = UnreadError(errno);
            if (entryError_ == 0)
                continue; // gone since readdir
            entry.name.assign(d->d_name);
            // An entry that cannot be described is still returned by name, with the folder flag
            // when listed as a folder and entryError_ telling why.
            entry.attributes = d->d_type == DT_DIR ? uint32_t(faDirectory) : 0u;
            entry.factsKnown = false;
            return true;
        }
        entry.name.assign(d->d_name);
        FillFacts(sx, entry);
        return true;
    }
    return false;
}

bool DirectoryListing::NextKindOnly(ScanEntry& entry)
{
    while (const auto* d = static_cast<const dirent*>(NextRaw())) {
        entry.name.assign(d->d_name);
        entry.attributes = 0;
        // Only folders and unknown kinds are statted, to tell folders from the rest; one whose
        // statx fails is skipped.
        if (d->d_type == DT_DIR || d->d_type == DT_UNKNOWN) {
            struct statx sx { };
            if (!StatAt(::dirfd(static_cast<DIR*>(dir_)), d->d_name, 0, sx))
                continue;
            if (S_ISDIR(sx.stx_mode))
                entry.attributes = faDirectory;
            entry.device = DeviceOf(sx);
            entry.inode = sx.stx_ino;
        }
        return true;
    }
    return false;
}

} // namespace kvl
