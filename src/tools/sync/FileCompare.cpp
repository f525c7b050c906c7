/*
 * Compares two folders and copies items between them. Compare reads each side into its own tree,
 * with the left side read on a second thread, and SortTree orders every level. CompareTrees then
 * merges the two ordered child lists level by level, moving each node into the Result tree with a
 * state. PrepareTree, run later, copies each node's own facts to the side it exists on and sums
 * the to-right and to-left counts up to the root. CopyItemFile and CreateItemFolder act on one
 * item in the direction its state gives, reaching folders through OpenFolderInside and copying
 * through CopyFileReplacing.
 */
#include "tools/sync/FileCompare.h"

#include "platform/TextCase.h"
#include "scan/DirectoryWalk.h"
#include "tools/sync/SafeCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace kvl {

namespace {

// DateOrder treats dates as equal until their difference reaches this value; a difference exactly
// equal to it already counts as newer.
constexpr DateTime kTwoSeconds = 2'000'000'000;

DateTime TimeOf(const struct timespec& ts) { return DateTimeFromParts(ts.tv_sec, ts.tv_nsec); }

// Lists the open folder fd (taken over) into node; subfolders are opened
// through it without following links.
void ReadOpenFolder(int fd, TFileTree& node, const std::string& relFolder)
{
    // On success the DIR owns fd, and closedir below closes it; on failure fd is still ours, so it
    // is closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (struct dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st { };
        // Stat is taken relative to the listing fd without following links, so a link is judged as
        // a link and dropped below. An entry that vanished or cannot be stat'ed is skipped.
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Links and special files are no items: never entered, read or copied.
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
            continue;
        TFileAttri attri;
        attri.Name = name;
        attri.IsDir = S_ISDIR(st.st_mode) ? 1 : 0;
        // A folder's own size is recorded as 0; only files carry a size.
        attri.Size = attri.IsDir ? 0 : int64_t(st.st_size);
        attri.Date = TimeOf(st.st_mtim);
        attri.Attr = AttributesOf(st.st_mode, st.st_uid, st.st_gid, attri.Name);
        attri.RelFolder = relFolder;
        TFileTree* child = node.AddChild(attri);
        if (attri.IsDir) {
            // The subfolder is opened through the listing fd with O_NOFOLLOW, so a link swapped in
            // after the fstatat is refused instead of entered. A subfolder that cannot be opened
            // stays as an empty child. RelFolder grows by name plus '/': "" at the top, then "a/",
            // then "a/b/".
            int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                ReadOpenFolder(sub, *child, relFolder + attri.Name + "/");
        }
    }
    ::closedir(dir);
}

// Moves every child of from into out.
void MoveChildren(TFileTree& from, TFileTree& out)
{
    for (auto& child : from.Children) {
        child->Parent = &out;
        out.Children.push_back(std::move(child));
    }
    // Each slot of from is now an empty pointer, so the vector is cleared rather than left holding
    // nulls.
    from.Children.clear();
}

// One side's facts of a node taken from an entry's.
void SetSide(DateTime& date, uint32_t& attr, int64_t& size, const TFileAttri& from)
{
    date = from.Date;
    attr = from.Attr;
    size = from.Size;
}

// Moves one child; its slot in the source vector is left null until the caller clears the whole
// vector.
void MoveOne(std::unique_ptr<TFileTree>& child, TFileTree& out)
{
    child->Parent = &out;
    out.Children.push_back(std::move(child));
}

} // namespace

// Example: base "C:\x\", relative "a/b", sep '/': base becomes "C:/x/" and relative "/a/b"; the
// trailing '/' is dropped, giving "C:/x/a/b". An empty relative yields base plus one sep. Only one
// trailing separator is removed from base.
std::string JoinPath(std::string base, std::string relative, char sep)
{
    const char other = sep == '\\' ? '/' : '\\';
    std::replace(base.begin(), base.end(), other, sep);
    std::replace(relative.begin(), relative.end(), other, sep);
    if (relative.empty() || relative.front() != sep)
        relative.insert(relative.begin(), sep);
    if (!base.empty() && base.back() == sep)
        base.pop_back();
    return base + relative;
}

bool FolderIgnoresCase(const std::string& folder)
{
    struct statfs fs { };
    // A folder whose file system cannot be queried is treated as case-sensitive.
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44UL:     // vfat, msdos
    case 0x2011BAB0UL: // exfat
    case 0x5346544eUL: // ntfs
    case 0x7366746eUL: // ntfs3
        return true;
    default: return false;
    }
}

TFileTree* TFileCompare::Compare()
{
    // Every call replaces all three trees, so pointers into the Result of an earlier call stop
    // being valid.
    LeftRoot = std::make_unique<TFileTree>();
    RightRoot = std::make_unique<TFileTree>();
    Result = std::make_unique<TFileTree>();
    // CaseBlind must be set before either side sorts, because SortTree reads it through NameOrder.
    CaseBlind = FolderIgnoresCase(LeftFolder) && FolderIgnoresCase(RightFolder);
    // The two sides share nothing until the merge: read them side by side,
    // so that the waits on one disk overlap the other's.
    std::thread left([this] {
        ReadFolder(*LeftRoot, LeftFolder);
        SortTree(*LeftRoot);
    });
    ReadFolder(*RightRoot, RightFolder);
    SortTree(*RightRoot);
    // The join must come before the merge, because CompareTrees needs the left tree fully read and
    // sorted.
    left.join();
    CompareTrees(*LeftRoot, *RightRoot, *Result);
    return Result.get();
}

void TFileCompare::ReadFolder(TFileTree& node, const std::string& folder)
{
    // The folder itself may be a link the user chose; nothing below it is followed.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        ReadOpenFolder(fd, node, {});
}

int TFileCompare::NameOrder(const TFileTree& a, const TFileTree& b) const
{
    // SortKey is the lower-cased name, so "README" and "Readme" tie here. Unless CaseBlind, the
    // exact text breaks the tie: 'E' sorts before 'e', so "README" comes first and the result is
    // -1. The result is clamped to -1, 0 or 1.
    int c = a.SortKey.compare(b.SortKey);
    if (c == 0 && !CaseBlind)
        c = a.Name.compare(b.Name);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int TFileCompare::DateOrder(DateTime left, DateTime right)
{
    // Example: a difference of half of kTwoSeconds gives 0, meaning the same date. A difference
    // equal to kTwoSeconds gives 1 when left is later and -1 when right is later.
    if (left - right >= kTwoSeconds)
        return 1;
    if (right - left >= kTwoSeconds)
        return -1;
    return 0;
}

void TFileCompare::SortTree(TFileTree& node) const
{
    // Folders first, then files; each by name.
    std::sort(node.Children.begin(), node.Children.end(), [this](const auto& a, const auto& b) {
        // A folder sorts before any file, whatever the names.
        if (a->IsFolder() != b->IsFolder())
            return a->IsFolder();
        return NameOrder(*a, *b) < 0;
    });
    // Childless nodes have nothing to order, so the recursion skips them.
    for (auto& child : node.Children)
        if (!child->Children.empty())
            SortTree(*child);
}

void TFileCompare::CompareTrees(TFileTree& left, TFileTree& right, TFileTree& out) const
{
    // When one side has no children, every child of the other side is one-sided: the whole subtree
    // is marked and moved over at once.
    if (left.Children.empty()) {
        right.SetStateDeep(stRightOnly);
        MoveChildren(right, out);
        return;
    }
    if (right.Children.empty()) {
        left.SetStateDeep(stLeftOnly);
        MoveChildren(left, out);
        return;
    }
    auto& ls = left.Children;
    auto& rs = right.Children;
    size_t i = 0, j = 0;
    // i and j walk the two sorted lists. Whichever side's current entry sorts first is moved to
    // out alone with a one-sided state, and only that index advances. This relies on both lists
    // being ordered folders first, then by NameOrder.
    while (i < ls.size()) {
        if (j >= rs.size()) {
            for (; i < ls.size(); ++i) {
                ls[i]->SetStateDeep(stLeftOnly);
                MoveOne(ls[i], out);
            }
            break;
        }
        TFileTree& l = *ls[i];
        TFileTree& r = *rs[j];
        const int order = NameOrder(l, r);
        // Left is a file. Files sort after folders, so a right folder, or a right file that sorts
        // earlier, must be emitted first. A file and a folder with the same name never pair; each
        // ends up one-sided.
        if (!l.IsFolder()) {
            if (r.IsFolder() || order > 0) {
                r.SetStateDeep(stRightOnly);
                MoveOne(rs[j++], out);
            } else if (order == 0) {
                // For a matched file pair, the left node is kept and carries the right's date,
                // attributes and size; the right node is dropped by the clear below.
                const int dates = DateOrder(l.Attri.Date, r.Attri.Date);
                l.SetState(dates > 0 ? stLeftNewer : dates < 0 ? stRightNewer : stSame);
                l.RightDate = r.Attri.Date;
                l.RightAttr = r.Attri.Attr;
                l.RightSize = r.Attri.Size;
                MoveOne(ls[i++], out);
                ++j;
            } else {
                l.SetStateDeep(stLeftOnly);
                MoveOne(ls[i++], out);
            }
        } else if (r.IsFolder()) {
            if (order > 0) {
                r.SetStateDeep(stRightOnly);
                MoveOne(rs[j++], out);
            } else if (order == 0) {
                TFileTree* both = out.AddChild(l.Attri);
                both->Name = l.Name;
                if (!l.Children.empty() || !r.Children.empty())
                    CompareTrees(l, r, *both);
                ++i;
                ++j;
            } else {
                l.SetStateDeep(stLeftOnly);
                MoveOne(ls[i++], out);
            }
        } else {
            l.SetStateDeep(stLeftOnly);
            MoveOne(ls[i++], out);
        }
    }
    // Right entries still waiting after the left list ends are right-only.
    for (; j < rs.size(); ++j) {
        rs[j]->SetStateDeep(stRightOnly);
        MoveOne(rs[j], out);
    }
    // What was moved left empty places behind.
    ls.clear();
    // Only null slots and the unpaired matched originals remain in both vectors.
    rs.clear();
}

// Runs bottom-up: children are prepared first and their counts are then added. A folder's ToRight
// is therefore the total of the counts set by SetState on the childless nodes below it. Folders
// and the root start from zero on each call, so the function can run again on every rebuild.
// Childless nodes are never passed in, so their own counts stay.
void TFileCompare::PrepareTree(TFileTree& node)
{
    if (node.IsFolder()) {
        node.ToRight = node.ToLeft = 0;
        node.LeftSize = node.RightSize = 0;
    } else if (!node.HasAttri) {
        node.ToRight = node.ToLeft = 0;
    }
    for (auto& child : node.Children) {
        TFileTree& c = *child;
        if (!c.Children.empty())
            PrepareTree(c);
        // A one-sided node's entry goes to the side it exists on, and the other side's facts are
        // zeroed from an empty TFileAttri.
        if (c.State == stRightOnly) {
            SetSide(c.RightDate, c.RightAttr, c.RightSize, c.Attri);
            SetSide(c.LeftDate, c.LeftAttr, c.LeftSize, {});
        } else if (c.State == stLeftOnly) {
            SetSide(c.LeftDate, c.LeftAttr, c.LeftSize, c.Attri);
            SetSide(c.RightDate, c.RightAttr, c.RightSize, {});
        } else if (c.State >= stSame && c.State <= stLeftNewer) {
            SetSide(c.LeftDate, c.LeftAttr, c.LeftSize, c.Attri);
        }
        node.ToRight += c.ToRight;
        node.ToLeft += c.ToLeft;
    }
}

namespace {

// These point into the TFileCompare's folder strings and are valid only while it lives.
struct Sides {
    const std::string* from = nullptr;
    const std::string* to = nullptr;
};

bool SidesOf(const TFileCompare& c, int32_t state, Sides& sides)
{
    // States with no direction (stSame, stNone, stFailed) return false, and the callers report
    // that as a failure.
    switch (CopyDirection(state)) {
    case CopyWay::ToRight: sides = {&c.LeftFolder, &c.RightFolder}; return true;
    case CopyWay::ToLeft: sides = {&c.RightFolder, &c.LeftFolder}; return true;
    default: return false;
    }
}

} // namespace

int TFileCompare::CopyItemFile(const std::string& relFolder, const std::string& name, int32_t state,
                               const std::function<void()>& eachBlock, std::string* reason) const
{
    std::string why;
    Sides sides;
    bool ok = false;
    if (!SidesOf(*this, state, sides)) {
        why = "nothing to copy";
    } else {
        // The source folder is opened without creating anything; the destination is opened with
        // create, so missing folders there are made. The file keeps the same name on both sides.
        OpenFolder from(OpenFolderInside(*sides.from, relFolder, false, why));
        if (from.fd >= 0) {
            OpenFolder to(OpenFolderInside(*sides.to, relFolder, true, why));
            if (to.fd >= 0)
                ok = CopyFileReplacing(from.fd, name, to.fd, name, eachBlock, why);
        }
    }
    // why is set only on a failure, so on success reason is cleared.
    if (reason)
        *reason = why;
    return ok ? 0 : -1;
}

int TFileCompare::CreateItemFolder(const std::string& relFolder, const std::string& name, int32_t state,
                                   std::string* reason) const
{
    std::string why;
    Sides sides;
    if (!SidesOf(*this, state, sides)) {
        if (reason)
            *reason = "nothing to create";
        return -1;
    }
    // Example: relFolder "a/" and name "b" open "a/b/" below the destination root, making each
    // missing level. A folder that already exists simply opens and counts as success.
    OpenFolder made(OpenFolderInside(*sides.to, relFolder + name + "/", true, why));
    if (reason)
        *reason = why;
    return made.fd >= 0 ? 0 : -1;
}

} // namespace kvl

namespace kvl {

const char* const kSyncCaption = "KVL";

namespace {

// A folder, or a link to one (the user may name either).
bool FolderAt(const std::string& path)
{
    struct stat st { };
    // stat follows links, so a link to a folder passes. Empty text fails before any call.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string SyncFolderInputError(const std::string& leftFolder, const std::string& rightFolder)
{
    // Left is checked first, so when both folders are missing only the left message is returned.
    if (!FolderAt(leftFolder))
        return "Make sure that the left folder exist.";
    if (!FolderAt(rightFolder))
        return "Make sure that the right folder exist.";
    return {};
}

} // namespace kvl
