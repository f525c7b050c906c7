#pragma once
// The records of the folder comparison: the facts of one directory entry and
// one node of a side tree or of the comparison tree. Nodes are moved from the
// side trees into the comparison tree, never copied.
#include "common/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

// Comparison states of a node.
enum SyncState : int32_t {
    stNone = -1,
    stFailed = 3,      // a copy failed
    stLeftOnly = 16,   // copy left to right
    stRightOnly = 17,  // copy right to left
    stSame = 18,       // same date: nothing to do
    stRightNewer = 19, // copy right to left
    stLeftNewer = 20,  // copy left to right
};

struct TFileAttri {
    int32_t IsDir = 0;
    std::string Name;
    int64_t Size = 0;
    DateTime Date = 0;     // last write time, full precision
    uint32_t Attr = 0;     // attribute values (faDirectory, faHidden, ...)
    std::string RelFolder; // folder relative to the side's root: "" or "a/b/"
};

struct TFileTree {
    int32_t State = stNone;
    DateTime RightDate = 0, LeftDate = 0;
    uint32_t RightAttr = 0, LeftAttr = 0;
    int64_t RightSize = 0, LeftSize = 0;
    int32_t ToRight = 0, ToLeft = 0;
    TFileTree* Parent = nullptr;
    std::vector<std::unique_ptr<TFileTree>> Children;
    std::string Name;
    bool HasAttri = false; // false for a root
    TFileAttri Attri;
    // Name lower-cased once, for the case-blind order.
    std::string SortKey;

    bool IsFolder() const { return HasAttri && Attri.IsDir == 1; }
    TFileTree* AddChild(const TFileAttri& attri);
    // Stores the state; a node without children also gets its counts.
    void SetState(int32_t state);
    // SetState on this node and every node below it.
    void SetStateDeep(int32_t state);
};

enum class CopyWay { None, ToRight, ToLeft };
CopyWay CopyDirection(int32_t state);

} // namespace kvl
