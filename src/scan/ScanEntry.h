#pragma once
// One directory entry as the walk reports it. The kind of entry is carried
// as attribute values, so that the attribute sets of the walk's rules read as
// they always have: directory 16, read-only 1 (not writable for us), hidden 2
// (name starts with "."), system 4 (device, FIFO or socket), archive 32
// (regular file), reparse point 1024 (symbolic link).
#include "common/DateTime.h"

#include <cstdint>
#include <string>

namespace kvl {

enum FileAttribute : uint32_t {
    faReadOnly = 1,
    faHidden = 2,
    faSystem = 4,
    faDirectory = 16,
    faArchive = 32,
    faReparsePoint = 1024,
};

struct ScanEntry {
    std::string name; // bytes as the file system gives them
    uint32_t attributes = 0;
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    // The status change time (ctime), fetched with the facts of a file the
    // read workers describe; 0 when not fetched.
    DateTime changed = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t links = 0; // names the file has (hard links); 0 when not known
    // False for a regular file listed by its folder's type field alone: size,
    // times, device and inode are not fetched yet (FetchFileFacts does it).
    bool factsKnown = true;
    // The open folder the entry was listed in, while the walk is in it; -1
    // otherwise. Lets the entry be opened or described without a path walk.
    int folderFd = -1;

    bool IsFolder() const { return attributes & faDirectory; }
    bool IsRegularFile() const { return attributes & faArchive; }
};

} // namespace kvl
