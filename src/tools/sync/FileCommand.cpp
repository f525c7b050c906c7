/*
 * Supports the sync tool's file commands. It gathers the file paths of selected tree rows for one
 * side and supplies the dialog labels and confirmation question for copy, move or delete. It then
 * runs the command on each listed path, writing status and reason into each line. Each file is
 * reached through a descriptor of its folder below the source root and must be a regular file,
 * with no symlink followed. The operation then works through descriptors, except for moving to the
 * trash, which takes the full path.
 */
#include "tools/sync/FileCommand.h"

#include "results/Trash.h"
#include "tools/sync/SafeCopy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

const char* const kFileCommandQuestionCaption = "Kelvane ";
const char* const kFolderMissingText = "Make sure that the folder exist.";

// Null rows, folders and top rows are skipped. For the left side a file is listed when ToRight is
// positive or its state is stSame, and ToLeft mirrors this for the right. Paths join that side's
// folder with RowPath.
std::vector<std::string> SideActionFiles(const std::vector<const TVSTNode*>& selected, SyncSide side,
                                         const std::string& leftFolder, const std::string& rightFolder)
{
    std::vector<std::string> files;
    for (const TVSTNode* row : selected) {
        if (!row || row->IsDir || row->IsTop())
            continue;
        const bool there = side == SyncSide::Left ? (row->ToRight > 0 || row->State == stSame)
                                                  : (row->ToLeft > 0 || row->State == stSame);
        if (there)
            files.push_back(JoinPath(side == SyncSide::Left ? leftFolder : rightFolder, RowPath(*row)));
    }
    return files;
}

FileCommandTexts FileCommandTextsOf(FileOperation op, SyncSide side)
{
    FileCommandTexts t;
    // The label is computed first because each case below replaces every field and passes the
    // label back in as the last one. For any other op value, t keeps only the label.
    t.listLabel = side == SyncSide::Left ? "Left File List" : "Right File List";
    const std::string other = side == SyncSide::Left ? "Right Folder" : "Left Folder";
    switch (op) {
    case FileOperation::Copy: t = {"Copy", "Copy To", other, "Specify Folder", t.listLabel}; break;
    case FileOperation::Move: t = {"Move", "Move To", other, "Specify Folder", t.listLabel}; break;
    case FileOperation::Delete: t = {"Delete", "Delete To", "Recycle Bin", "Delete Permanently", t.listLabel}; break;
    }
    return t;
}

std::string FileCommandQuestion(FileOperation op, bool secondChoice, const std::string& destination)
{
    // secondChoice matters only for Delete: false moves the files to the recycle bin, true deletes
    // them permanently. "\r" breaks the message into lines.
    switch (op) {
    case FileOperation::Copy:
        return "These files will be copyed to the appointed folder: " + destination + ".\rAre you sure to proceed?";
    case FileOperation::Move:
        return "These files will be moved to  the  appointed folder: " + destination +
               ".\rwhere you can recover the files if needed. \r\rAre you sure to proceed?";
    case FileOperation::Delete:
        if (!secondChoice)
            return "These files will be moved to the recycle bin \rwhere you can recover the files if needed. "
                   "\r\rAre you sure to proceed?";
        return "These files will be permanently deleted and can not recovered!\r\rAre you sure to proceed?";
    }
    return {};
}

namespace {

// path split into its folder below root ("a/b/") and its name; false when
// path is not below root.
bool SplitBelow(const std::string& root, const std::string& path, std::string& relFolder, std::string& name)
{
    // The slash added to root keeps "/ab/x" from counting as below "/a". For root "/a" and path
    // "/a/b/c.txt", relFolder is "b/" and name is "c.txt". A path equal to the root, or one ending
    // in "/", returns false.
    std::string base = root;
    if (base.empty() || base.back() != '/')
        base += '/';
    if (path.compare(0, base.size(), base) != 0 || path.size() <= base.size())
        return false;
    const std::string relative = path.substr(base.size());
    const size_t slash = relative.rfind('/');
    relFolder = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    return !name.empty();
}

bool IsRegularAt(int dir, const std::string& name, bool& exists)
{
    struct stat st { };
    // Because of AT_SYMLINK_NOFOLLOW, a symlink exists but is not regular. exists lets the caller
    // tell a missing file from another kind of entry.
    exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return exists && S_ISREG(st.st_mode);
}

bool RunOne(FileOperation op, bool secondChoice, const std::string& sourceRoot, const std::string& destination,
            const std::string& path, std::string& reason)
{
    std::string relFolder, name;
    if (!SplitBelow(sourceRoot, path, relFolder, name)) {
        reason = "not inside the folder";
        return false;
    }
    // A negative descriptor means OpenFolderInside failed and has already set reason.
    OpenFolder from(OpenFolderInside(sourceRoot, relFolder, false, reason));
    if (from.fd < 0)
        return false;
    bool exists = false;
    if (!IsRegularAt(from.fd, name, exists)) {
        reason = exists ? "not a regular file" : std::strerror(ENOENT);
        return false;
    }
    if (op == FileOperation::Delete) {
        if (!secondChoice) {
            // The trash is given the full path, not the opened folder.
            if (MoveToTrash(path))
                return true;
            reason = "could not move it to the trash";
            return false;
        }
        if (::unlinkat(from.fd, name.c_str(), 0) == 0)
            return true;
        reason = std::strerror(errno);
        return false;
    }
    OpenFolder to(OpenFolderInside(destination, relFolder, true, reason));
    if (to.fd < 0)
        return false;
    struct stat a {
    }, b{};
    // Comparing the two folders is enough, because the file keeps its name at the destination.
    if (::fstat(from.fd, &a) == 0 && ::fstat(to.fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        // Onto itself: a move would copy the file over itself and then delete it.
        reason = "the destination is the file itself";
        return false;
    }
    if (op == FileOperation::Copy)
        return CopyFileReplacing(from.fd, name, to.fd, name, {}, reason);
    // Move: a plain rename where nothing is in the way; otherwise copy over
    // the target and delete the source only once the copy is whole.
    if (::renameat2(from.fd, name.c_str(), to.fd, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EEXIST && errno != EXDEV && errno != EINVAL) {
        reason = std::strerror(errno);
        return false;
    }
    if (!CopyFileReplacing(from.fd, name, to.fd, name, {}, reason))
        return false;
    // If this unlink fails, both files remain and the line is reported as failed.
    if (::unlinkat(from.fd, name.c_str(), 0) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

void RunFileCommand(FileOperation op, bool secondChoice, const std::string& sourceRoot, const std::string& destination,
                    std::vector<FileCommandLine>& lines, const std::function<void(size_t)>& after)
{
    // Lines run in order, and one failure does not stop the rest. The reason is cleared first, so
    // a line that succeeds shows an empty reason. after receives the index of each finished line,
    // whatever its result.
    for (size_t i = 0; i < lines.size(); ++i) {
        FileCommandLine& line = lines[i];
        line.reason.clear();
        const bool ok = RunOne(op, secondChoice, sourceRoot, destination, line.path, line.reason);
        line.status = ok ? "Succeeded" : "Failed";
        if (after)
            after(i);
    }
}

} // namespace kvl
