#pragma once
// Removal of the ticked rows of the result list: files go to the trash, are
// deleted, are moved into a dated removal folder or are erased; every
// processed row becomes a Finish row with its status, and the Finish page
// gets its three lines. Rows that are not files (mails, contacts,
// bookmarks) are removed by the IRowRemover their result source makes.
#include "core/ResultSource.h"
#include "core/RunControl.h"
#include "results/FinishReport.h"
#include "results/RemovalFolder.h"
#include "results/VerifiedFile.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace kvl {

// HardLink and Reflink replace each copy by a link to the file kept of its
// group instead of removing it (same-content results only).
enum class DeletionOption {
    RecycleBin = 0,
    DeleteDirectly = 1,
    RemoveToFolder = 2,
    Pulverizer = 3,
    HardLink = 4,
    Reflink = 5
};
inline bool IsLinkOption(DeletionOption option)
{
    return option == DeletionOption::HardLink || option == DeletionOption::Reflink;
}

// Rows whose item is a file (ResultRowPath), by the deletion option: the
// Basic, Music, Photo and Junk tools.
// For RemoveToFolder, record is the open FileRemove.ini of removalFolder.
class FileRowRemover : public IRowRemover {
public:
    FileRowRemover(const SessionState& state, DeletionOption option, std::string removalFolder, RemovalRecord* record)
        : state_(state), option_(option), folder_(std::move(removalFolder)), record_(record)
    {
    }
    std::string KindWord() const override { return "files"; }
    std::string DisplayText(size_t index) const override;
    // Acts only on the file the scan saw, reached without following a link,
    // and only while the group's kept file (an unticked one) is still as the
    // scan saw it (and, where the group shares its content, still equal).
    // A file in a kept folder is never acted on.
    std::string Remove(size_t index) override;
    std::string Reason() const override { return reason_; }
    // The result source's own step before the rows (IResultSource::BeforeFileRemoval).
    void Prepare() override;

private:
    // Opens into kept the first unticked file of the copy's group that is as
    // the scan saw it (and equal to the copy where the group shares content).
    bool KeptFileStands(size_t index, const VerifiedFile& copy, VerifiedFile& kept);

    const SessionState& state_;
    DeletionOption option_;
    std::string folder_;
    RemovalRecord* record_;
    // Per file name, the next "_N" worth trying in the removal folder.
    std::unordered_map<std::string, long> nextNumber_;
    std::string reason_;
    FolderCache folders_;
};

// Removes one checked file through its open folder: "Succeeded",
// "succeeded" (moved), "Failed" (with the reason) or "Protected". nextNumber,
// when given, keeps the numbering of equal names across one removal.
std::string RemoveVerifiedFile(VerifiedFile& file, DeletionOption option, const std::string& removalFolder,
                               RemovalRecord* record, std::unordered_map<std::string, long>* nextNumber,
                               std::string& reason);

// The removal loop over state.ResultRows; returns the rows processed
// (successes plus failures). Stops before the next row when RunState is 5.
int64_t RemoveTickedRows(SessionState& state, RunControl& control, IRowRemover& remover, bool moving,
                         FinishReport& report);
// The file form; for RemoveToFolder it keeps FileRemove.ini in removalFolder.
int64_t RemoveTickedRows(SessionState& state, RunControl& control, DeletionOption option,
                         const std::string& removalFolder, FinishReport& report);

// Groups whose every member row is ticked (removing them leaves no file of
// the group), and the question that says so.
int64_t GroupsLeftEmpty(const ResultRowList& rows);
std::string EmptiedGroupsQuestion(int64_t groups);

// The confirmation question of a tool and option.
std::string DeleteQuestion(int scanObject, DeletionOption option);

// The Delete button's work: checks that something is ticked, asks, picks and
// makes the removal folder, then runs the removal. showRunPage(3) is called
// before the loop, then 4 (something processed) or 2 (nothing). remover
// replaces the file removal (by default, the one the result source makes
// for rows that are not files). True when at least one item was processed.
bool RemoveSelected(SessionState& state, RunControl& control, DeletionOption option, FinishReport& report,
                    IRowRemover* remover = nullptr, const std::function<void(int page)>& showRunPage = {});

} // namespace kvl
