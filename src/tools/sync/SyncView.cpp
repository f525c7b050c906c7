/*
 * Turns the comparison tree into view rows and carries out the synchronisation on them.
 * RebuildView sums the tree with PrepareTree, puts a top row under a hidden root and fills it
 * through BuildView. BuildView copies each admitted node's facts into a row that keeps a pointer
 * back to that node. SyncRows walks the rows depth-first, copying files and making empty folders
 * through TFileCompare, and writes each outcome to both the row and its node. The remaining
 * functions give icons, cell texts and paths for a row.
 */
#include "tools/sync/SyncView.h"

namespace kvl {

const char* const kTopRowName = "KVL";

std::unique_ptr<TVSTNode> MakeTopRow()
{
    auto top = std::make_unique<TVSTNode>();
    top->Name = kTopRowName;
    top->IsDir = 1;
    top->Top = true;
    return top;
}

namespace {

bool Admits(const TFileTree& node, ViewFilter filter)
{
    switch (filter) {
    // Nodes are judged by their summed counts, so a folder passes whenever anything below it needs
    // work in the chosen direction. Any other filter admits every node.
    case vfDifferences: return node.ToRight + node.ToLeft >= 1;
    case vfToRight: return node.ToRight >= 1;
    case vfToLeft: return node.ToLeft >= 1;
    default: return true;
    }
}

} // namespace

void BuildView(TVSTNode& parent, const TFileTree& node, ViewFilter filter)
{
    for (const auto& child : node.Children) {
        const TFileTree& c = *child;
        if (!Admits(c, filter))
            continue;
        auto row = std::make_unique<TVSTNode>();
        row->RelFolder = c.Attri.RelFolder;
        row->Name = c.Name;
        row->RightDate = c.RightDate;
        row->RightSize = c.RightSize;
        row->RightAttr = c.RightAttr;
        row->State = c.State;
        row->LeftDate = c.LeftDate;
        row->LeftSize = c.LeftSize;
        row->LeftAttr = c.LeftAttr;
        row->IsDir = c.Attri.IsDir;
        row->ToRight = c.ToRight;
        row->ToLeft = c.ToLeft;
        // Through this pointer SyncRows writes states back into the comparison tree.
        row->Node = const_cast<TFileTree*>(&c);
        row->Parent = &parent;
        // Position is the row's index among its parent's rows.
        row->Position = int(parent.Children.size());
        TVSTNode& r = *row;
        parent.Children.push_back(std::move(row));
        if (!c.Children.empty()) {
            BuildView(r, c, filter);
        }
        // Summed after the recursion, so a folder row's sizes are the totals of its admitted
        // children; filtered-out files do not count.
        parent.LeftSize += r.LeftSize;
        parent.RightSize += r.RightSize;
    }
}

std::unique_ptr<TVSTNode> RebuildView(TFileTree& result, ViewFilter filter)
{
    auto root = std::make_unique<TVSTNode>();
    root->Children.push_back(MakeTopRow());
    TVSTNode& top = *root->Children.front();
    top.Parent = root.get();
    // PrepareTree must run before the rows copy the side facts and counts that it fills.
    TFileCompare::PrepareTree(result);
    top.Node = &result;
    top.ToRight = result.ToRight;
    top.ToLeft = result.ToLeft;
    BuildView(top, result, filter);
    return root;
}

int64_t CountRows(const TVSTNode& row)
{
    // Counts the row itself plus every row below it; called on the hidden root, the total includes
    // that root.
    int64_t n = 1;
    for (const auto& child : row.Children)
        n += CountRows(*child);
    return n;
}

int ItemIcon(const TVSTNode& row) { return row.IsDir || row.IsTop() ? siFolderItem : siFileItem; }

int DirectIcon(const TVSTNode& row)
{
    int icon = siNone;
    // A folder row starts with the folder icon when its node has children or it has no state. Any
    // state in the switch below then overrides that icon.
    if (row.IsDir && ((row.Node && !row.Node->Children.empty()) || row.State == stNone))
        icon = siFolder;
    switch (row.State) {
    case stSame: icon = siSame; break;
    case stRightOnly:
    case stRightNewer: icon = siToLeft; break;
    case stLeftOnly:
    case stLeftNewer: icon = siToRight; break;
    case stFailed: icon = siFailed; break;
    default: break;
    }
    return icon;
}

std::string DateCell(DateTime date) { return date == 0 ? std::string() : DateTimeText(date); }

std::string SizeCell(int64_t size)
{
    if (size == 0)
        return {};
    // "#,###": thousands separated by commas.
    std::string digits = std::to_string(size < 0 ? -size : size);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return size < 0 ? "-" + out : out;
}

const char* StateWord(int32_t state)
{
    switch (state) {
    case stLeftOnly: return "left-only";
    case stRightOnly: return "right-only";
    case stSame: return "same";
    case stRightNewer: return "right-newer";
    case stLeftNewer: return "left-newer";
    case stFailed: return "failed";
    default: return "folder";
    }
}

namespace {

// Whether a row below row failed.
bool AnyFailedBelow(const TVSTNode& row)
{
    for (const auto& child : row.Children)
        if (child->State == stFailed || AnyFailedBelow(*child))
            return true;
    return false;
}

void SetRowState(TVSTNode& row, int32_t state)
{
    row.State = state;
    // Keeps the row and its comparison node in step, so a rebuilt view shows the outcome.
    if (row.Node)
        row.Node->State = state;
}

} // namespace

void SyncRows(const TFileCompare& comparison, TVSTNode& parent, const SyncHooks& hooks, SyncCounts& counts)
{
    // Children are handled before their own row, so a folder's final state can be judged from
    // them. The top row only recurses and takes no action.
    for (auto& child : parent.Children) {
        TVSTNode& row = *child;
        if (!row.Children.empty()) {
            if (hooks.step)
                hooks.step();
            SyncRows(comparison, row, hooks, counts);
        }
        if (row.IsTop())
            continue;
        // stSame rows need nothing. A folder that has children acts only through them: result
        // stays 0 and acted stays false, so it is not counted here.
        if (row.State != stSame) {
            int result = 0;
            bool acted = false;
            if (!row.IsDir) {
                result = comparison.CopyItemFile(row.RelFolder, row.Name, row.State, hooks.eachBlock, &row.Reason);
                acted = true;
                if (hooks.step)
                    hooks.step();
            } else if (row.Children.empty()) {
                result = comparison.CreateItemFolder(row.RelFolder, row.Name, row.State, &row.Reason);
                acted = true;
                if (hooks.step)
                    hooks.step();
            }
            if (result != 0) {
                SetRowState(row, stFailed);
                ++counts.failed;
            } else {
                if (acted)
                    ++counts.copied;
                // The direction is read from the counts before the state changes. On success the
                // destination side now matches the source, so its date and size are copied across.
                const bool toRight = row.ToRight > 0;
                SetRowState(row, stSame);
                if (toRight) {
                    row.RightDate = row.LeftDate;
                    row.RightSize = row.LeftSize;
                } else {
                    row.LeftDate = row.RightDate;
                    row.LeftSize = row.RightSize;
                }
                row.Reason.clear();
            }
        }
        // A folder is done when everything below it is.
        if (row.IsDir && !row.Children.empty())
            SetRowState(row, AnyFailedBelow(row) ? stFailed : stSame);
        // done sees each row once its state is final.
        if (hooks.done)
            hooks.done(row);
    }
}

std::string RowPath(const TVSTNode& row) { return row.RelFolder + row.Name; }

void RowFiles(const TVSTNode& row, const std::string& leftFolder, const std::string& rightFolder, std::string& left,
              std::string& right)
{
    // A side's path is filled only when the item exists there, meaning it is the source of a
    // pending copy or the row is same; otherwise the path is empty.
    left = (row.ToRight > 0 || row.State == stSame) ? JoinPath(leftFolder, RowPath(row)) : std::string();
    right = (row.ToLeft > 0 || row.State == stSame) ? JoinPath(rightFolder, RowPath(row)) : std::string();
}

} // namespace kvl
