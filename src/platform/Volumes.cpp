// Mounted volumes from the kernel's mounts table, sorted into the drive
// kinds the tree offers: local disks (fixed), removable media, network file
// systems and RAM disks. Optical media and the kernel's pseudo file systems
// are not places to look for duplicates and are left out.
#include "platform/Volumes.h"

#include "platform/SystemFolders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kvl {
namespace {

const std::set<std::string> kRemoteTypes = {
    "nfs",        "nfs4",        "cifs",      "smb3",         "smbfs",          "ncpfs",       "afs",
    "9p",         "ceph",        "glusterfs", "davfs",        "coda",           "lustre",      "orangefs",
    "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gcsfuse", "fuse.glusterfs", "fuse.davfs2", "fuse.curlftpfs",
};
const std::set<std::string> kRamTypes = {"tmpfs", "ramfs"};
// Local disk file systems; other types count only when they sit on a block device.
const std::set<std::string> kDiskTypes = {
    "ext2", "ext3", "ext4",     "xfs", "btrfs", "vfat",    "msdos",  "exfat",    "ntfs", "ntfs3", "fuseblk",
    "f2fs", "jfs",  "reiserfs", "zfs", "hfs",   "hfsplus", "nilfs2", "bcachefs", "ufs",  "minix", "fuse.ntfs-3g",
};
// Optical media, read-only images and the kernel's own file systems.
const std::set<std::string> kLeftOut = {
    "iso9660",    "udf",       "squashfs", "proc",     "sysfs",      "devtmpfs",  "devpts",  "cgroup",      "cgroup2",
    "securityfs", "debugfs",   "tracefs",  "mqueue",   "pstore",     "bpf",       "autofs",  "binfmt_misc", "configfs",
    "fusectl",    "hugetlbfs", "nsfs",     "efivarfs", "rpc_pipefs", "selinuxfs", "overlay", "aufs",
};

std::string DecodeOctalEscapes(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += char((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string RealPathOr(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool UnderFolder(const std::string& path, const std::string& folder)
{
    return WithSlash(path).compare(0, folder.size(), folder) == 0;
}

// The kind of a mount, or nothing when the tree does not offer it.
std::optional<VolumeKind> KindOf(const MountEntry& m, const std::string& sysRoot)
{
    const std::string& type = m.fsType;
    if (kRemoteTypes.count(type))
        return VolumeKind::Remote;
    if (kRamTypes.count(type)) {
        // RAM file systems the system keeps for itself (/run, /dev/shm, ...) are not user storage.
        if (IsInsideSystemFolder(m.mountPath))
            return std::nullopt;
        return VolumeKind::RamDisk;
    }
    // An overlay at the root is the system's own disk (containers, live systems).
    if (type == "overlay" && m.mountPath == "/")
        return VolumeKind::Fixed;
    if (kLeftOut.count(type))
        return std::nullopt;
    const bool onBlockDevice = m.device.rfind("/dev/", 0) == 0;
    if (!kDiskTypes.count(type) && !onBlockDevice)
        return std::nullopt; // other FUSE and pseudo file systems
    if (UnderFolder(m.mountPath, "/media/") || UnderFolder(m.mountPath, "/run/media/"))
        return VolumeKind::Removable;
    if (onBlockDevice && IsRemovableBlockDevice(m.device, sysRoot))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

// Labels from /dev/disk/by-label, by the device they point at.
std::map<std::string, std::string> DiskLabels()
{
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label/";
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            // udev writes unsafe characters as \xHH.
            std::string label;
            for (size_t i = 0; i < name.size(); ++i) {
                if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
                    label += char(std::strtol(name.substr(i + 2, 2).c_str(), nullptr, 16));
                    i += 3;
                } else
                    label += name[i];
            }
            labels[RealPathOr(folder + name)] = label;
        }
        ::closedir(dir);
    }
    return labels;
}

std::string LastPart(const std::string& mountPath)
{
    if (mountPath == "/")
        return "/";
    std::string p = mountPath;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p.substr(p.rfind('/') + 1);
}

int64_t FreeBytes(const std::string& mountPath)
{
    struct statvfs st { };
    if (::statvfs(mountPath.c_str(), &st) != 0)
        return 0;
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

} // namespace

std::vector<MountEntry> ParseMounts(const std::string& text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        MountEntry m;
        if (!(fields >> m.device >> m.mountPath >> m.fsType))
            continue;
        fields >> m.options;
        m.device = DecodeOctalEscapes(m.device);
        m.mountPath = DecodeOctalEscapes(m.mountPath);
        m.fsType = DecodeOctalEscapes(m.fsType);
        if (m.mountPath.empty() || m.mountPath[0] != '/')
            continue;
        mounts.push_back(std::move(m));
    }
    return mounts;
}

bool IsRemovableBlockDevice(const std::string& device, const std::string& sysRoot)
{
    const std::string real = RealPathOr(device);
    const std::string name = real.substr(real.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    std::string node = RealPathOr(sysRoot + "/class/block/" + name);
    if (::access((node + "/partition").c_str(), F_OK) == 0)
        node = node.substr(0, node.rfind('/')); // a partition: ask its disk
    const std::string flag = ReadWholeFile(node + "/removable");
    return !flag.empty() && flag[0] == '1';
}

std::vector<Volume> ListVolumes(const std::string& mountsFile) { return ListVolumes(mountsFile, "/sys"); }

std::vector<Volume> ListVolumes(const std::string& mountsFile, const std::string& sysRoot)
{
    // A later mount on the same path hides the earlier one.
    std::map<std::string, MountEntry> byPath;
    for (MountEntry& m : ParseMounts(ReadWholeFile(mountsFile)))
        byPath[WithSlash(m.mountPath)] = std::move(m);

    std::map<std::string, std::string> labels;
    bool labelsRead = false;
    std::vector<Volume> volumes;
    for (const auto& [path, m] : byPath) { // std::map: mount-path order
        const std::optional<VolumeKind> kind = KindOf(m, sysRoot);
        if (!kind)
            continue;
        Volume v;
        v.mountPath = path;
        v.fsType = m.fsType;
        v.kind = *kind;
        v.freeBytes = FreeBytes(m.mountPath);
        if (!labelsRead) {
            labels = DiskLabels();
            labelsRead = true;
        }
        auto label = labels.find(RealPathOr(m.device));
        v.displayName = label != labels.end() && m.device.rfind("/dev/", 0) == 0 ? label->second : LastPart(path);
        volumes.push_back(std::move(v));
    }
    return volumes;
}

std::vector<std::string> AllMountPaths(const std::string& mountsFile)
{
    std::set<std::string> paths;
    for (const MountEntry& m : ParseMounts(ReadWholeFile(mountsFile)))
        paths.insert(WithSlash(m.mountPath));
    return {paths.begin(), paths.end()};
}

} // namespace kvl
