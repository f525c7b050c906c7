// The drive and folder tree's model: volumes under the root, subfolders
// read one level at a time when a node is clicked.
#include "scan/DriveTree.h"

#include "core/Settings.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {
namespace {

// The node sits one level below parent and points back at it; the caller must still push it into
// parent.children.
std::unique_ptr<DriveNode> MakeNode(DriveNode& parent, int tickState, int picture, TDirectoryInfo info)
{
    auto node = std::make_unique<DriveNode>();
    node->level = parent.level + 1;
    node->tickState = tickState;
    node->picture = picture;
    node->info = std::move(info);
    node->parent = &parent;
    return node;
}

// Pre-order: each node comes before its children, so the root is first.
void CollectInOrder(DriveNode& node, std::vector<DriveNode*>& out)
{
    out.push_back(&node);
    for (auto& child : node.children)
        CollectInOrder(*child, out);
}

// Stops at the first ticked node found, this node included.
bool AnyTickedBelow(const DriveNode& node)
{
    if (node.tickState == tsTicked)
        return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [](const auto& child) { return AnyTickedBelow(*child); });
}

} // namespace

DriveTree::DriveTree() : root_(std::make_unique<DriveNode>())
{
    // The default source calls ListVolumes afresh on each fill.
    volumes_ = [] { return ListVolumes(); };
}

void DriveTree::SetVolumeSource(std::function<std::vector<Volume>()> source) { volumes_ = std::move(source); }

void DriveTree::FillDriveTree(bool scanNetworkDrive)
{
    // Frees every drive and folder node below, those from AddFolderNode and their ticks included;
    // pointers into the old tree dangle.
    root_->children.clear();
    for (Volume& v : volumes_()) {
        if (v.kind == VolumeKind::Remote && !scanNetworkDrive)
            continue;
        // Removable, network and RAM volumes with no medium, no access or no room are not offered.
        if (v.kind != VolumeKind::Fixed && v.freeBytes <= 0)
            continue;
        // Drives start unticked and unlisted, so their subfolders are read on first use.
        root_->children.push_back(MakeNode(*root_, tsUnticked, 1, {v.displayName, v.mountPath}));
    }
    root_->expanded = true;
    if (onChanged)
        onChanged();
}

void DriveTree::LoadSubfolders(DriveNode& node)
{
    // Level 0 is the root: reloading it refills the drives under the current network setting.
    if (node.level == 0) {
        FillDriveTree(ProgramInfo().ScanNetworkDrive);
        return;
    }
    std::vector<TDirectoryInfo> folders;
    // A folder that cannot be opened yields no children but is still marked listed.
    ListSubfolders(node.info.path, folders);
    SetSubfolders(node, std::move(folders));
}

void DriveTree::SetSubfolders(DriveNode& node, std::vector<TDirectoryInfo> folders)
{
    node.children.clear();
    node.listed = true;
    // A node with no subfolders stays closed.
    node.expanded = !folders.empty();
    for (TDirectoryInfo& f : folders)
        node.children.push_back(MakeNode(node, node.tickState, 2, std::move(f)));
    if (onChanged)
        onChanged();
}

DriveNode* DriveTree::OpenAt(const std::string& folder)
{
    std::string target = folder;
    // A final "/" makes the prefix test match whole names: drive "/mnt/d/" does not hold
    // "/mnt/data/".
    if (target.empty() || target[0] != '/')
        return nullptr;
    if (target.back() != '/')
        target += '/';
    // The drive with the longest path that holds the folder.
    DriveNode* node = nullptr;
    // With drives "/" and "/home/", the folder "/home/a/" goes to "/home/".
    for (auto& drive : root_->children) {
        const std::string& p = drive->info.path;
        if (target.compare(0, p.size(), p) == 0 && (!node || p.size() > node->info.path.size()))
            node = drive.get();
    }
    if (!node)
        return nullptr;
    root_->expanded = true;
    size_t at = node->info.path.size();
    // Target ends with "/", so find always succeeds here. For drive "/home/" and "/home/a//b/":
    // first "a", then an empty name (skipped), then "b".
    while (at < target.size()) {
        const size_t slash = target.find('/', at);
        const std::string name = target.substr(at, slash - at);
        at = slash + 1;
        if (name.empty())
            continue;
        // Only unread nodes are listed, so existing children and ticks stay.
        if (!node->listed)
            LoadSubfolders(*node);
        DriveNode* next = nullptr;
        for (auto& child : node->children)
            if (child->info.path == node->info.path + name + "/")
                next = child.get();
        if (!next)
            return nullptr;
        // Each node passed on the way is opened; the returned one keeps its own state.
        node->expanded = true;
        node = next;
    }
    if (onChanged)
        onChanged();
    return node;
}

bool DriveTree::ListSubfolders(const std::string& path, std::vector<TDirectoryInfo>& list)
{
    list.clear();
    const std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
    // Once fdopendir succeeds the DIR owns fd and closedir closes it; if it fails, fd is closed
    // here.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // Only real folders: a symbolic link (a reparse point) is never listed,
        // even when it points at a folder.
        bool folder = e->d_type == DT_DIR;
        // When d_type is unknown, fstatat on the open folder, not following a link, decides.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st { };
            folder = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder)
            names.push_back(name);
    }
    ::closedir(dir);
    // The directory's own order means nothing here; offer the folders by name.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        list.push_back({name, folder + name + "/"});
    // False both when the folder cannot be opened and when it has no subfolders.
    return !list.empty();
}

void DriveTree::ToggleTick(DriveNode& node)
{
    node.tickState = node.tickState == tsTicked ? tsUnticked : tsTicked;
    // Deeper nodes keep their state.
    for (auto& child : node.children) {
        child->tickState = node.tickState;
        for (auto& grandchild : child->children)
            grandchild->tickState = node.tickState;
    }
    if (onChanged)
        onChanged();
}

DriveNode& DriveTree::AddFolderNode(const std::string& path)
{
    std::string folder = path;
    // The path also serves as the display name and ends with "/" like a drive path.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    root_->children.push_back(MakeNode(*root_, tsTicked, 1, {folder, folder}));
    DriveNode& node = *root_->children.back();
    if (onChanged)
        onChanged();
    return node;
}

std::vector<DriveNode*> DriveTree::NodesInTreeOrder()
{
    std::vector<DriveNode*> nodes;
    CollectInOrder(*root_, nodes);
    return nodes;
}

bool DriveTree::AnyTicked() const { return AnyTickedBelow(*root_); }

} // namespace kvl
