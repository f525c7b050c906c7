#pragma once
// Mounted volumes, as the drive tree offers them.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

enum class VolumeKind { Fixed, Removable, Remote, RamDisk };

struct Volume {
    std::string mountPath;     // ends with "/"
    std::string displayName;   // label, or the mount path's last part, or "/"
    std::string fsType;
    VolumeKind kind = VolumeKind::Fixed;
    int64_t freeBytes = 0;
};

// Usable volumes in mount-path order; optical and pseudo file systems are
// left out. Reads /proc/self/mounts (mountsFile for tests).
std::vector<Volume> ListVolumes(const std::string& mountsFile = "/proc/self/mounts");

// Mount paths of every mounted file system (pseudo ones included), so a walk
// can stay on its own volume.
std::vector<std::string> AllMountPaths(const std::string& mountsFile = "/proc/self/mounts");

} // namespace kvl
