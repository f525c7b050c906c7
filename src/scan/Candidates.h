#pragma once
// Candidate groups of a file scan, in the order each group's first file was
// found. A run has one ScanCase, so only one of the group vectors is in use.
// Folders are stored once in a FolderTable and referred to by number, which
// keeps a member record small (a million files fit in little memory).
#include "common/DateTime.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvl {

using FolderId = uint32_t;

// Interned folder paths (each ends with "/"). Adding is O(1) on average.
class FolderTable {
public:
    FolderId Intern(std::string_view folder);
    const std::string& Path(FolderId id) const { return paths_[id]; }
    size_t Size() const { return paths_.size(); }
    void Clear();

private:
    std::deque<std::string> paths_; // a deque never moves its strings, so views stay valid
    std::unordered_map<std::string_view, FolderId> index_;
};

// A member's device is a number into CandidateList::devices (0: not known),
// which keeps the member small; its inode is the file system's.

// Member of a same-name group (the name is the group's).
struct TScanResult {
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    FolderId folder = 0;
    uint32_t device = 0;
    uint64_t inode = 0;
};

// Member of a same-content or same-title group.
struct TScanResultBye {
    std::string name;
    FolderId folder = 0;
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    uint32_t device = 0;
    uint64_t inode = 0;
};

// Member of a similar-name or similar-picture group.
struct TScanResultSimilar {
    std::string name;
    FolderId folder = 0;
    double similarity = 100.0;
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    uint32_t device = 0;
    uint64_t inode = 0;
};

struct TSearchStat { // ScanCase 1
    std::string name;
    std::vector<TScanResult> members;
    int32_t Count() const { return int32_t(members.size()); }
};

struct TSearchStatBye { // ScanCase 2
    std::string name;
    FolderId folder = 0;
    int64_t size = 0;
    DateTime modified = 0;
    int64_t totalSize = 0;
    std::vector<TScanResultBye> members;
    int32_t Count() const { return int32_t(members.size()); }
};

struct TSearchStatID3 { // ScanCase 3
    std::string title;
    std::string artist;
    std::string name;
    FolderId folder = 0;
    int64_t size = 0;
    DateTime modified = 0;
    int64_t totalSize = 0;
    std::vector<TScanResultBye> members;
    int32_t Count() const { return int32_t(members.size()); }
};

struct TSearchSimilar { // ScanCase 4
    std::string name;
    FolderId folder = 0;
    double size = 0;
    DateTime modified = 0;
    int64_t firstSize = 0;
    std::vector<TScanResultSimilar> members;
    int32_t Count() const { return int32_t(members.size()); }
};

// The devices members live on, numbered from 1 (few: a lookup is a short scan).
class DeviceTable {
public:
    uint32_t Number(uint64_t device);
    uint64_t Device(uint32_t number) const { return number < devices_.size() ? devices_[number] : 0; }
    void Clear()
    {
        devices_.assign(1, 0);
        last_ = 0;
    }

private:
    std::vector<uint64_t> devices_{0};
    uint32_t last_ = 0;
};

// The main window's CandidateList. Clearing frees every group.
struct CandidateList {
    FolderTable folders;
    DeviceTable devices;
    // The scanned folders (ending with "/"), where a removal starts its walk.
    std::vector<std::string> roots;
    std::vector<TSearchStat> sameName;
    std::vector<TSearchStatBye> sameContent;
    std::vector<TSearchStatID3> sameTitle;
    std::vector<TSearchSimilar> similar;

    void Clear();
    bool Empty() const;
    // Groups of two or more files and the files in them (kept up to date by
    // the matching, so the progress timer reads them in O(1)).
    int64_t duplicateGroups = 0;
    int64_t filesInDuplicateGroups = 0;
};

} // namespace kvl
