#pragma once
// Secure erase: files are overwritten in place, pass after pass (zeros, then
// ones, then a random pattern), flushed to disk after each pass, and then
// deleted. Only regular files are ever opened or overwritten: a symbolic
// link is removed as a link, and a folder walk never follows one out of the
// chosen folder nor crosses into another mounted volume.
#include "core/RunControl.h"
#include "results/FinishReport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvl {

constexpr size_t kEraseBlockSize = 65536;
constexpr int kEraseMaxOffset = 65435;

// Optional observers; empty members do nothing.
struct EraseHooks {
    // Lets pending paint messages through (after a pass, after a slow write).
    std::function<void()> paint;
    // Draws the pass's start offset into the pattern, 0 … kEraseMaxOffset,
    // different from previous (the generator's draw when empty).
    std::function<int(int previous)> drawOffset;
    std::function<void(int pass, size_t bytes)> afterWrite;
    std::function<void(int pass, int offset)> afterPass;
};

// Fills a random block (kEraseBlockSize bytes) from the process's generator.
void FillRandomBlock(uint8_t* block);

// The passes (clamped to 1 … 10) over an open regular file; its length stays.
// Only the file's allocated parts are written: the holes of a sparse file
// stay holes. False when a write or the flush to disk fails.
bool EraseStream(int fd, const uint8_t* randomBlock, int passes, const EraseHooks& hooks = {});

// Overwrites the regular file at path; false when it is missing, not a
// regular file, cannot be opened for writing, or a pass fails. Before a
// byte is written it refuses a file with other hard links (their names
// share its data; error EMLINK) and one it could not remove afterwards (its
// folder not writable by us, or a sticky folder where neither the folder
// nor the file is ours; EACCES, EPERM or EROFS). error, when given, gets
// the errno value of a failure.
bool EraseFile(const std::string& path, int passes, const EraseHooks& hooks = {}, int* error = nullptr);

// Renames an erased file to a free "$NNNNNN.tmp" in its folder (never over
// an existing entry) and deletes it; true when it is gone.
bool RemoveErasedFile(const std::string& path);

// Full paths of the entries under folder: files (everything that is not a
// real folder, links included) and, when folders is given, sub-folders.
void ListFolderFiles(const std::string& folder, std::vector<std::string>* files, std::vector<std::string>* folders,
                     bool recursive);
// Overwrites every regular file under folder; false when the folder is
// missing or a file cannot be overwritten.
bool EraseFolderFiles(const std::string& folder, bool recursive, int passes, const EraseHooks& hooks = {});
// Deletes everything under folder (links as links), then the folder itself;
// false only when the folder did not exist.
bool DeleteFolderTree(const std::string& folder, bool recursive, const EraseHooks& hooks = {});

// The program's own files, the system's boot and swap files and anything in
// the operating system's folders; compared without regard to case, and by
// identity so that another path to the same file is caught too.
bool IsProtectedFile(const std::string& path);
// "/", the operating system's folders and the program's folder, with what
// lies inside them.
bool IsProtectedFolder(const std::string& path);

// Erases a file the user ticked, after the caller has seen that it exists:
// "Protected", "Succeeded" or "Failed" (error, when given, says why, as in
// EraseFile). A link is removed as the link.
std::string EraseTickedFile(const std::string& path, const EraseHooks& hooks = {}, int* error = nullptr);

// The erase list of the Pulverizer page.
struct EraseItem {
    std::string path;
    bool folder = false;
    bool ticked = true;
};
using EraseList = std::vector<EraseItem>;

// Adds ticked "File" rows, dropping paths already listed (without regard to case).
void AddEraseFiles(EraseList& list, const std::vector<std::string>& paths);
// Adds a ticked "Folder" row unless the same path is listed; false when not added.
bool AddEraseFolder(EraseList& list, const std::string& path);
// "Remove Item": drops every ticked row.
void RemoveEraseItems(EraseList& list);
// Column click: by path (0) or type (1), ascending, without regard to case.
void SortEraseList(EraseList& list, int column);
inline const char* EraseTypeText(const EraseItem& item) { return item.folder ? "Folder" : "File"; }

// The question before a run; false when nothing is ticked (after telling the
// user) or the answer is not Yes. Through Dialogs().
bool ConfirmErase(const EraseList& list);

// The run: every ticked row in order until Stop (RunState 2), each with a
// Finish row and its status, and the three summary lines.
void EraseSelected(const EraseList& list, RunControl& control, FinishReport& report, const EraseHooks& hooks = {});

} // namespace kvl
