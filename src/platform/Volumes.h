#pragma once
// Mounted volumes, as the drive tree offers them.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

enum class VolumeKind { Fixed, Removable, Remote, RamDisk };

struct Volume {
    std::string mountPath;   // ends with "/"
    std::string displayName; // label, or the mount path's last part, or "/"
    std::string fsType;
    VolumeKind kind = VolumeKind::Fixed;
    int64_t freeBytes = 0;
};

// Usable volumes in mount-path order; optical and pseudo file systems are
// left out. Reads /proc/self/mounts (mountsFile for tests).
std::vector<Volume> ListVolumes(const std::string& mountsFile = "/proc/self/mounts");
// The same with another sysfs root (tests give a folder of their own).
std::vector<Volume> ListVolumes(const std::string& mountsFile, const std::string& sysRoot);

// One line of a mounts table, its octal escapes ("\040" for a blank) decoded.
struct MountEntry {
    std::string device;
    std::string mountPath; // as written, without a trailing "/"
    std::string fsType;
    std::string options;
};
std::vector<MountEntry> ParseMounts(const std::string& text);

// True when the block device (or the disk a partition belongs to) says it
// is removable in sysfs.
bool IsRemovableBlockDevice(const std::string& device, const std::string& sysRoot = "/sys");

// Mount paths of every mounted file system (pseudo ones included), so a walk
// can stay on its own volume.
std::vector<std::string> AllMountPaths(const std::string& mountsFile = "/proc/self/mounts");

} // namespace kvl
