#pragma once
// The drive and folder selection tree: root "My Computer", one node per
// usable volume, subfolders loaded on demand; each node carries a tick state.
// The window's tree view shows this model; the traversal walks its ticked
// nodes; kelvane-scan adds its folders as ticked nodes without children.
#include "platform/Volumes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

struct TDirectoryInfo {
    std::string displayName;
    std::string path; // ends with "/"
};

enum TickState : int { tsUnticked = 1, tsTicked = 2 };

struct DriveNode {
    int level = 0; // 0 root, 1 drive, 2+ folder
    int tickState = tsUnticked;
    int picture = 0; // 1 drive, 2 folder
    bool expanded = false;
    bool listed = false; // its subfolders were read (none may have been found)
    TDirectoryInfo info; // empty for the root
    DriveNode* parent = nullptr;
    std::vector<std::unique_ptr<DriveNode>> children;
};

class DriveTree {
public:
    DriveTree();
    DriveNode& Root() { return *root_; }
    const DriveNode& Root() const { return *root_; }

    // Where the volumes come from (ListVolumes by default; tests give their own).
    void SetVolumeSource(std::function<std::vector<Volume>()> source);

    void FillDriveTree(bool scanNetworkDrive);
    void LoadSubfolders(DriveNode& node);
    // LoadSubfolders with the folders already listed.
    void SetSubfolders(DriveNode& node, std::vector<TDirectoryInfo> folders);
    // Opens the tree down to folder (absolute, without symbolic links),
    // reading only the nodes not read yet, so ticks already set stay. The
    // node of folder, or nullptr when no drive holds it or a step is not
    // a folder the tree lists.
    DriveNode* OpenAt(const std::string& folder);
    static bool ListSubfolders(const std::string& path, std::vector<TDirectoryInfo>& list);
    // A click on the tick picture: flips the node and gives the new state to
    // its children and grandchildren.
    void ToggleTick(DriveNode& node);
    // A ticked level-1 node for a folder, with no children (kelvane-scan).
    DriveNode& AddFolderNode(const std::string& path);

    // Every node in tree order (the root first), as the traversal visits them.
    std::vector<DriveNode*> NodesInTreeOrder();
    bool AnyTicked() const; // any node, the root included

    // Called after any change of nodes or ticks, so a view can refresh.
    std::function<void()> onChanged;

private:
    std::unique_ptr<DriveNode> root_;
    std::function<std::vector<Volume>()> volumes_;
};

} // namespace kvl
