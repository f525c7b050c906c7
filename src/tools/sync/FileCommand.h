#pragma once
// The Copy, Move and Delete links of the synchronisation page: which files
// they act on, the question asked first, and the operation itself, file by
// file with a status each ("Succeeded" or "Failed").
#include "tools/sync/SyncView.h"

#include <functional>
#include <string>
#include <vector>

namespace kvl {

enum class FileOperation { Copy = 0, Move = 1, Delete = 2 };
enum class SyncSide { Left = 0, Right = 1 };

// The selected rows that are files on the chosen side, as full paths.
std::vector<std::string> SideActionFiles(const std::vector<const TVSTNode*>& selected, SyncSide side,
                                         const std::string& leftFolder, const std::string& rightFolder);

// Captions of TFFileCMD for an operation and side.
struct FileCommandTexts {
    std::string caption, group, first, second, listLabel;
};
FileCommandTexts FileCommandTextsOf(FileOperation op, SyncSide side);

// The question before the operation (secondChoice: "Specify Folder" or
// "Delete Permanently").
std::string FileCommandQuestion(FileOperation op, bool secondChoice, const std::string& destination);
extern const char* const kFileCommandQuestionCaption; // "Kelvane " (with the blank)
extern const char* const kFolderMissingText;          // "Make sure that the folder exist."

struct FileCommandLine {
    std::string path;
    std::string status; // "Succeeded", "Failed" or empty before its turn
    std::string reason;
};

// Runs the operation on every line in order. Copy and move put each file at
// destination + (its path less sourceRoot), making folders as needed; delete
// moves it to the trash (first choice) or deletes it. after runs after each
// file (the window pumps and repaints there).
void RunFileCommand(FileOperation op, bool secondChoice, const std::string& sourceRoot, const std::string& destination,
                    std::vector<FileCommandLine>& lines, const std::function<void(size_t)>& after = {});

} // namespace kvl
