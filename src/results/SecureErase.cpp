#include "results/SecureErase.h"

#include "core/Dialogs.h"
#include "core/TextHelpers.h"
#include "platform/AppPaths.h"
#include "platform/SystemFolders.h"
#include "platform/TextCase.h"
#include "results/FileMove.h"
#include "results/PathText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

std::mt19937& Generator()
{
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

const uint8_t* PatternBlock(int pass)
{
    static const std::array<uint8_t, kEraseBlockSize> zeros = [] {
        std::array<uint8_t, kEraseBlockSize> b{};
        b.fill(0x00);
        return b;
    }();
    static const std::array<uint8_t, kEraseBlockSize> ones = [] {
        std::array<uint8_t, kEraseBlockSize> b{};
        b.fill(0xFF);
        return b;
    }();
    return pass == 0 ? zeros.data() : ones.data();
}

int DrawOffset(int previous)
{
    std::uniform_int_distribution<int> pick(0, kEraseMaxOffset);
    int r;
    do
        r = pick(Generator());
    while (r == previous);
    return r;
}

bool WriteAt(int fd, const uint8_t* bytes, size_t length, int64_t offset)
{
    while (length > 0) {
        ssize_t n = ::pwrite(fd, bytes, length, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= size_t(n);
        offset += n;
    }
    return true;
}

bool LessIgnoreCase(const std::string& a, const std::string& b) { return LowerText(a) < LowerText(b); }

// Whether we may remove the entry for file from the open folder dirfd: the
// folder writable and searchable by us (the system's own check, so access
// lists and read-only volumes count), and in a sticky folder the folder or
// the file ours.
bool MayRemove(int dirfd, const struct stat& file)
{
    struct stat folder { };
    if (::fstat(dirfd, &folder) != 0 || ::faccessat(dirfd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const uid_t me = ::geteuid();
    if ((folder.st_mode & S_ISVTX) && me != 0 && folder.st_uid != me && file.st_uid != me) {
        errno = EPERM;
        return false;
    }
    return true;
}

// Opens a regular file of the open folder dirfd for overwriting, never
// through a final link and never blocking on a special file; makes a
// read-only file writable first. Refuses, before anything is changed, a file
// with other hard links (EMLINK: their data is the same data) and one that
// could not be removed afterwards. -1 with errno set on refusal.
int OpenForErase(int dirfd, const char* name)
{
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    struct stat st { };
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    if (st.st_nlink > 1) {
        errno = EMLINK;
        return -1;
    }
    if (!MayRemove(dirfd, st))
        return -1;
    int fd = ::openat(dirfd, name, flags);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        if (::fchmodat(dirfd, name, (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0)
            fd = ::openat(dirfd, name, flags);
    }
    if (fd < 0)
        return -1;
    // What was opened is what was checked, and has gained no link meanwhile.
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino || opened.st_nlink > 1) {
        ::close(fd);
        errno = opened.st_nlink > 1 ? EMLINK : EINVAL;
        return -1;
    }
    return fd;
}

// The allocated parts of an open file below size, as [begin, end) pairs, so
// the holes of a sparse file are never filled. Where the file system cannot
// tell, the whole file.
std::vector<std::pair<int64_t, int64_t>> DataExtents(int fd, int64_t size)
{
    std::vector<std::pair<int64_t, int64_t>> extents;
    for (int64_t at = 0; at < size;) {
        off_t data = ::lseek(fd, off_t(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // only a hole is left
        if (data < 0)
            return {{0, size}};
        if (data >= size)
            break;
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole <= data || hole > size)
            hole = off_t(size);
        extents.emplace_back(data, hole);
        at = hole;
    }
    return extents;
}

struct Entry {
    std::string name;
    bool folder = false; // a real folder on the walk's own volume
    bool otherVolume = false;
};

// The entries of an open folder, sorted without regard to case.
std::vector<Entry> ReadEntries(int dirfd, dev_t device)
{
    std::vector<Entry> entries;
    int copy = ::dup(dirfd);
    if (copy < 0)
        return entries;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return entries;
    }
    ::rewinddir(dir);
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st { };
        if (::fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry entry{name, S_ISDIR(st.st_mode), S_ISDIR(st.st_mode) && st.st_dev != device};
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return LessIgnoreCase(a.name, b.name); });
    return entries;
}

int OpenFolderAt(int dirfd, const char* name)
{
    return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens the chosen folder itself (not through a link); -1 when it is none.
int OpenChosenFolder(const std::string& folder, dev_t& device)
{
    int fd = OpenFolderAt(AT_FDCWD, WithoutSlash(folder).c_str());
    struct stat st { };
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    device = st.st_dev;
    return fd;
}

void ListAt(int dirfd, dev_t device, const std::string& prefix, std::vector<std::string>* files,
            std::vector<std::string>* folders, bool recursive)
{
    for (const Entry& entry : ReadEntries(dirfd, device)) {
        std::string path = prefix + entry.name;
        if (!entry.folder) {
            if (files)
                files->push_back(path);
            continue;
        }
        if (folders)
            folders->push_back(path);
        if (!recursive || entry.otherVolume)
            continue;
        int sub = OpenFolderAt(dirfd, entry.name.c_str());
        if (sub >= 0) {
            ListAt(sub, device, path + "/", files, folders, recursive);
            ::close(sub);
        }
    }
}

bool EraseAt(int dirfd, dev_t device, bool recursive, const uint8_t* block, int passes, const EraseHooks& hooks)
{
    for (const Entry& entry : ReadEntries(dirfd, device)) {
        if (entry.folder) {
            if (!recursive || entry.otherVolume)
                continue;
            int sub = OpenFolderAt(dirfd, entry.name.c_str());
            if (sub < 0)
                return false;
            bool done = EraseAt(sub, device, recursive, block, passes, hooks);
            ::close(sub);
            if (!done)
                return false;
            continue;
        }
        struct stat st { };
        if (::fstatat(dirfd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue; // links and special files are deleted, never written to
        int fd = OpenForErase(dirfd, entry.name.c_str());
        if (fd < 0)
            return false;
        bool done = EraseStream(fd, block, passes, hooks);
        ::close(fd);
        if (!done)
            return false;
    }
    return true;
}

void DeleteAt(int dirfd, dev_t device, bool recursive, const EraseHooks& hooks)
{
    std::vector<Entry> entries = ReadEntries(dirfd, device);
    for (const Entry& entry : entries) {
        if (entry.folder)
            continue;
        ::unlinkat(dirfd, entry.name.c_str(), 0);
        if (hooks.paint)
            hooks.paint();
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->folder)
            continue;
        if (recursive && !it->otherVolume) {
            int sub = OpenFolderAt(dirfd, it->name.c_str());
            if (sub >= 0) {
                DeleteAt(sub, device, recursive, hooks);
                ::close(sub);
            }
        }
        ::unlinkat(dirfd, it->name.c_str(), AT_REMOVEDIR);
    }
}

std::string NormalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

bool SameFile(const struct stat& a, const std::string& other)
{
    struct stat b { };
    return !other.empty() && ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> ProtectedFiles()
{
    const AppPaths& paths = Paths();
    std::vector<std::string> files = {paths.ProgramPath, paths.SettingsFile};
    if (!paths.ExeFolder.empty())
        for (const char* name : {"Kelvane", "kvlUpdate", "kelvane-scan", "custom.ini"})
            files.push_back(paths.ExeFolder + name);
    // What the system needs to start and to swap.
    for (const char* name : {"/vmlinuz", "/vmlinuz.old", "/initrd.img", "/initrd.img.old", "/swapfile", "/swap.img"})
        files.push_back(name);
    return files;
}

bool ProtectedFolderText(const std::string& lowerFolder)
{
    const std::string exeFolder = LowerText(Paths().ExeFolder);
    return lowerFolder == "/" || IsInsideSystemFolder(lowerFolder) ||
           (!exeFolder.empty() && lowerFolder.compare(0, exeFolder.size(), exeFolder) == 0);
}

} // namespace

void FillRandomBlock(uint8_t* block)
{
    std::uniform_int_distribution<int> pick(0, 1023);
    for (size_t i = 0; i < kEraseBlockSize; ++i)
        block[i] = uint8_t(pick(Generator()) & 0xFF);
}

bool EraseStream(int fd, const uint8_t* randomBlock, int passes, const EraseHooks& hooks)
{
    passes = std::clamp(passes, 1, 10);
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int64_t size = st.st_size;
    const std::vector<std::pair<int64_t, int64_t>> extents = DataExtents(fd, size);
    int previous = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const uint8_t* block = pass < 2 ? PatternBlock(pass) : randomBlock;
        int r = hooks.drawOffset ? hooks.drawOffset(previous) : DrawOffset(previous);
        previous = r;
        // Byte x of the file gets byte (r + x) mod the block size of the
        // pattern, as if the whole length were written from offset r.
        for (const auto& [begin, end] : extents) {
            for (int64_t at = begin; at < end;) {
                const size_t start = size_t((r + at) % int64_t(kEraseBlockSize));
                const size_t length = size_t(std::min<int64_t>(int64_t(kEraseBlockSize - start), end - at));
                auto began = std::chrono::steady_clock::now();
                if (!WriteAt(fd, block + start, length, at))
                    return false;
                at += int64_t(length);
                if (hooks.afterWrite)
                    hooks.afterWrite(pass, length);
                if (hooks.paint && std::chrono::steady_clock::now() - began >= std::chrono::seconds(3))
                    hooks.paint();
            }
        }
        // The next pass must reach the medium, not just the cache.
        if (::fdatasync(fd) != 0)
            return false;
        if (hooks.afterPass)
            hooks.afterPass(pass, r);
        if (hooks.paint)
            hooks.paint();
    }
    return true;
}

bool EraseFile(const std::string& path, int passes, const EraseHooks& hooks, int* error)
{
    const std::string folder = FolderOf(path);
    int dirfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = dirfd < 0 ? -1 : OpenForErase(dirfd, FileNameOf(path).c_str());
    const int openError = errno;
    if (dirfd >= 0)
        ::close(dirfd);
    if (fd < 0) {
        if (error)
            *error = openError;
        return false;
    }
    std::vector<uint8_t> block(kEraseBlockSize);
    FillRandomBlock(block.data());
    bool done = EraseStream(fd, block.data(), passes, hooks);
    if (!done && error)
        *error = errno;
    if (::close(fd) != 0 && done) {
        done = false;
        if (error)
            *error = errno;
    }
    return done;
}

bool RemoveErasedFile(const std::string& path)
{
    const std::string folder = FolderOf(path);
    for (int number = 0; number < 1000000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "$%06d.tmp", number);
        int error = RenameNoReplace(path, folder + name);
        if (error == 0)
            return ::unlink((folder + name).c_str()) == 0;
        if (error != EEXIST)
            break;
    }
    // The name could not be hidden; the contents are gone already.
    return ::unlink(path.c_str()) == 0;
}

void ListFolderFiles(const std::string& folder, std::vector<std::string>* files, std::vector<std::string>* folders,
                     bool recursive)
{
    dev_t device = 0;
    int fd = OpenChosenFolder(folder, device);
    if (fd < 0)
        return;
    ListAt(fd, device, WithSlash(WithoutSlash(folder)), files, folders, recursive);
    ::close(fd);
}

bool EraseFolderFiles(const std::string& folder, bool recursive, int passes, const EraseHooks& hooks)
{
    dev_t device = 0;
    int fd = OpenChosenFolder(folder, device);
    if (fd < 0)
        return false;
    std::vector<uint8_t> block(kEraseBlockSize);
    FillRandomBlock(block.data());
    bool done = EraseAt(fd, device, recursive, block.data(), passes, hooks);
    ::close(fd);
    return done;
}

bool DeleteFolderTree(const std::string& folder, bool recursive, const EraseHooks& hooks)
{
    dev_t device = 0;
    int fd = OpenChosenFolder(folder, device);
    if (fd < 0)
        return false;
    DeleteAt(fd, device, recursive, hooks);
    ::close(fd);
    ::rmdir(WithoutSlash(folder).c_str());
    return true;
}

bool IsProtectedFile(const std::string& path)
{
    const std::string lower = LowerText(NormalPath(path));
    struct stat st { };
    const bool exists = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    for (const std::string& file : ProtectedFiles()) {
        if (!file.empty() && lower == LowerText(NormalPath(file)))
            return true;
        if (exists && SameFile(st, file))
            return true;
    }
    if (IsInsideSystemFolder(lower))
        return true;
    // The same file reached through a linked folder.
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) && IsInsideSystemFolder(LowerText(real));
}

bool IsProtectedFolder(const std::string& path)
{
    if (ProtectedFolderText(LowerText(WithSlash(NormalPath(path)))))
        return true;
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) && ProtectedFolderText(LowerText(WithSlash(real)));
}

std::string EraseTickedFile(const std::string& path, const EraseHooks& hooks, int* error)
{
    if (IsProtectedFile(path))
        return "Protected";
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0)
        return "Failed";
    if (S_ISLNK(st.st_mode))
        return ::unlink(path.c_str()) == 0 ? "Succeeded" : "Failed";
    if (!EraseFile(path, 3, hooks, error))
        return "Failed";
    if (RemoveErasedFile(path))
        return "Succeeded";
    if (error)
        *error = errno;
    return "Failed";
}

void AddEraseFiles(EraseList& list, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        bool listed = std::any_of(list.begin(), list.end(), [&](const EraseItem& item) {
            return !item.folder && SameTextIgnoreCase(item.path, path);
        });
        if (!listed)
            list.push_back({path, false, true});
    }
}

bool AddEraseFolder(EraseList& list, const std::string& path)
{
    if (path.empty())
        return false;
    for (const EraseItem& item : list)
        if (item.folder && item.path == path)
            return false;
    list.push_back({path, true, true});
    return true;
}

void RemoveEraseItems(EraseList& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const EraseItem& item) { return item.ticked; }), list.end());
}

void SortEraseList(EraseList& list, int column)
{
    std::stable_sort(list.begin(), list.end(), [column](const EraseItem& a, const EraseItem& b) {
        return column == 1 ? LessIgnoreCase(EraseTypeText(a), EraseTypeText(b)) : LessIgnoreCase(a.path, b.path);
    });
}

bool ConfirmErase(const EraseList& list)
{
    long count = long(std::count_if(list.begin(), list.end(), [](const EraseItem& item) { return item.ticked; }));
    if (count == 0) {
        Dialogs().MessageBox("You haven't selected the file to be erased.", "Kelvane - Error", MsgKind::Warning);
        return false;
    }
    std::string text =
        count == 1
            ? "1 file will be erased. Once the file have been erased,it cannot be recovered.\rAre you sure to erase it?"
            : std::to_string(count) + " files will be erased. Once the files have been erased,they cannot be "
                                      "recovered.\rAre you sure to erase them?";
    return Dialogs().MessageBox(text, "Kelvane", MsgKind::Information, MsgButtons::YesNo) == MsgResult::Yes;
}

void EraseSelected(const EraseList& list, RunControl& control, FinishReport& report, const EraseHooks& hooks)
{
    report = FinishReport{};
    report.found = int64_t(list.size());
    for (const EraseItem& item : list) {
        if (control.State().RunState == rsStopRequested)
            break;
        control.ProcessPendingMessages();
        // Stop pressed just now: no further item is started.
        if (control.State().RunState == rsStopRequested)
            break;
        if (!item.ticked)
            continue;
        ++report.selected;
        control.SetScanMessage(item.path);
        std::string status;
        struct stat st { };
        const bool exists = ::lstat(item.path.c_str(), &st) == 0;
        if (!item.folder) {
            status = exists ? EraseTickedFile(item.path, hooks) : "Not exist";
        } else if (IsProtectedFolder(item.path)) {
            status = "Protected";
        } else if (exists && S_ISLNK(st.st_mode)) {
            status = ::unlink(WithoutSlash(item.path).c_str()) == 0 ? "Succeeded" : "Failed";
        } else if (!EraseFolderFiles(item.path, true, 3, hooks)) {
            status = "Failed";
        } else {
            // Leave the folder before removing it.
            char cwd[PATH_MAX];
            std::string folder = LowerText(WithoutSlash(item.path));
            if (::getcwd(cwd, sizeof cwd) && LowerText(cwd).find(folder) != std::string::npos)
                if (::chdir(ExeFolder().c_str()) != 0)
                    (void)::chdir("/");
            DeleteFolderTree(item.path, true, hooks);
            status = ::lstat(WithoutSlash(item.path).c_str(), &st) == 0 ? "Failed" : "Succeeded";
        }
        if (status == "Succeeded")
            ++report.successes;
        else
            ++report.failures;
        report.rows.push_back({item.path, status, {}});
    }
    report.foundLine = FormatText("%lld items have been found. %lld items were selected for erasion.",
                                  (long long)report.found, (long long)report.selected);
    report.successLine = FormatText("%lld items have been erased successfully.", (long long)report.successes);
    report.failureLine = FormatText("Fail to erase %lld items.", (long long)report.failures);
    control.ShowPauseButton(false);
}

} // namespace kvl
