#pragma once
// The rows the synchronisation view shows over the comparison tree: one
// record per shown item under the "KVL" top row, built with a filter, and the
// synchronisation walk over them. Toolkit-free: the window's Qt model reads
// these rows, and kelvane-scan prints and synchronises the same ones.
#include "tools/sync/FileCompare.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

enum ViewFilter { vfAll, vfDifferences, vfToRight, vfToLeft };

struct TVSTNode {
    std::string RelFolder;
    std::string Name;
    DateTime RightDate = 0;
    int64_t RightSize = 0;
    uint32_t RightAttr = 0;
    int32_t State = stNone;
    DateTime LeftDate = 0;
    int64_t LeftSize = 0;
    uint32_t LeftAttr = 0;
    int32_t IsDir = 0;
    int32_t ToRight = 0;
    int32_t ToLeft = 0;
    TFileTree* Node = nullptr;
    TVSTNode* Parent = nullptr;
    std::vector<std::unique_ptr<TVSTNode>> Children;
    // Why the copy failed, for the failed rows.
    std::string Reason;

    bool Top = false; // the "KVL" row
    int Position = 0; // among its parent's rows

    bool IsTop() const { return Top; }
    int Index() const { return Position; }
};

// The "KVL" top row: it stands for both folders and is never copied.
extern const char* const kTopRowName;
std::unique_ptr<TVSTNode> MakeTopRow();

// Adds rows for the children of node under parent that the filter admits,
// with the size totals of folder rows.
void BuildView(TVSTNode& parent, const TFileTree& node, ViewFilter filter);
// Prepares the comparison tree and builds the view anew: an invisible root
// whose one row is the "KVL" top row with the admitted rows below it.
std::unique_ptr<TVSTNode> RebuildView(TFileTree& result, ViewFilter filter);
// Rows at and below row.
int64_t CountRows(const TVSTNode& row);

// Icons of the synchronisation image list.
enum SyncIcon : int {
    siNone = -1,
    siSame = 1,
    siToLeft = 2,
    siToRight = 3,
    siFolder = 4,
    siFolderItem = 5,
    siFileItem = 6,
    siFailed = 12
};
int ItemIcon(const TVSTNode& row);
int DirectIcon(const TVSTNode& row);
// "L Date"/"R Date" and "L Size"/"R Szie" cells: empty for 0.
std::string DateCell(DateTime date);
std::string SizeCell(int64_t size);
// A state in a word, for kelvane-scan.
const char* StateWord(int32_t state);

struct SyncCounts {
    int64_t copied = 0;
    int64_t failed = 0;
};
struct SyncHooks {
    std::function<void()> step;                // one step of progress (and a pump)
    std::function<void()> eachBlock;           // between blocks of one large file
    std::function<void(const TVSTNode&)> done; // a row was synchronised (repaint)
};
// Copies every row below parent in its own state's direction.
void SyncRows(const TFileCompare& comparison, TVSTNode& parent, const SyncHooks& hooks, SyncCounts& counts);

// The relative path of a row ("a/b/name").
std::string RowPath(const TVSTNode& row);
// The two files the File Compare window starts with: a side's file only when
// the row has one there (else empty).
void RowFiles(const TVSTNode& row, const std::string& leftFolder, const std::string& rightFolder, std::string& left,
              std::string& right);

} // namespace kvl
