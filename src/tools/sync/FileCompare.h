#pragma once
// The comparison of two folder trees: both sides read into memory, each level
// ordered, then merged into one comparison tree in a single pass per level.
// Reading never enters or lists a symbolic link and skips special files;
// copying goes through SafeCopy, so a destination is replaced only whole.
#include "tools/sync/FileTree.h"

#include <functional>
#include <memory>
#include <string>

namespace kvl {

// base and relative joined by exactly one sep; the other separator in either
// text becomes sep.
std::string JoinPath(std::string base, std::string relative, char sep = '/');

class TFileCompare {
public:
    std::unique_ptr<TFileTree> LeftRoot, RightRoot;
    std::unique_ptr<TFileTree> Result;   // the comparison tree of the last Compare
    std::string LeftFolder, RightFolder; // as typed, trimmed
    // Names equal but for letter case are one item only when both folders
    // sit on file systems that ignore case (set by Compare).
    bool CaseBlind = false;

    // Reads both folders and returns the root of the comparison tree.
    TFileTree* Compare();
    // Reads folder recursively into node; its entries carry their folder
    // relative to it as RelFolder ("" at the top).
    static void ReadFolder(TFileTree& node, const std::string& folder);
    // Orders every level: folders first, then files, each by name.
    void SortTree(TFileTree& node) const;
    // Merges the sorted children of left and right into out.
    void CompareTrees(TFileTree& left, TFileTree& right, TFileTree& out) const;
    // Fills the side facts of every node and sums the counts upwards.
    static void PrepareTree(TFileTree& node);

    // Copies the item (relFolder + name) in its state's direction. 0 on
    // success, -1 on failure (reason set); eachBlock runs between blocks.
    int CopyItemFile(const std::string& relFolder, const std::string& name, int32_t state,
                     const std::function<void()>& eachBlock = {}, std::string* reason = nullptr) const;
    // Makes the item's folder on the destination side (with missing parents).
    // 0 on success, -1 when it could not be made.
    int CreateItemFolder(const std::string& relFolder, const std::string& name, int32_t state,
                         std::string* reason = nullptr) const;

    // Name order of two nodes: case-blind first, exact text as tie-break
    // unless CaseBlind; <0, 0 or >0.
    int NameOrder(const TFileTree& a, const TFileTree& b) const;
    // Whether two dates count as the same (2-second resolution).
    static int DateOrder(DateTime left, DateTime right);
};

// Whether the folder sits on a file system that ignores letter case (vfat,
// exfat, ntfs).
bool FolderIgnoresCase(const std::string& folder);

} // namespace kvl

namespace kvl {

// The check before comparing (trimmed folders): the message that refuses
// them, or empty text.
std::string SyncFolderInputError(const std::string& leftFolder, const std::string& rightFolder);
extern const char* const kSyncCaption; // "KVL"

} // namespace kvl
