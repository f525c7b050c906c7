#include "results/Removal.h"

#include "core/Dialogs.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"
#include "results/FileMove.h"
#include "results/PathText.h"
#include "results/ResultList.h"
#include "results/SecureErase.h"
#include "results/Trash.h"

#include <cerrno>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

std::string FailedFor(int error, std::string* reason)
{
    if (reason)
        *reason = std::generic_category().message(error);
    return "Failed";
}

std::string MoveToFolder(const std::string& path, const std::string& folder, RemovalRecord* record,
                         std::unordered_map<std::string, long>* nextNumber, std::string* reason)
{
    const std::string name = FileNameOf(path);
    long first = 1;
    if (nextNumber) {
        auto known = nextNumber->find(name);
        first = known == nextNumber->end() ? 1 : known->second;
    }
    // A name taken between the check and the move is simply skipped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        long used = 0;
        std::string target = FreeTargetName(folder, name, first, &used);
        first = used + 1;
        int error = MoveFileNoReplace(path, target);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return FailedFor(error, reason);
        if (nextNumber)
            (*nextNumber)[name] = first;
        if (record)
            record->Add(path, target);
        return "succeeded";
    }
    return FailedFor(EEXIST, reason);
}

} // namespace

std::string RemoveTickedFile(const std::string& path, DeletionOption option, const std::string& removalFolder,
                             RemovalRecord* record, std::unordered_map<std::string, long>* nextNumber,
                             std::string* reason)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return "Succeeded";
    switch (option) {
    case DeletionOption::RecycleBin:
        return MoveToTrash(path) ? "Succeeded" : "Failed";
    case DeletionOption::DeleteDirectly:
        return ::unlink(path.c_str()) == 0 ? "Succeeded" : FailedFor(errno, reason);
    case DeletionOption::RemoveToFolder:
        return MoveToFolder(path, removalFolder, record, nextNumber, reason);
    case DeletionOption::Pulverizer:
        return EraseTickedFile(path);
    }
    return "Failed";
}

std::string FileRowRemover::DisplayText(size_t index) const { return ResultRowPath(state_, index); }

std::string FileRowRemover::Remove(size_t index)
{
    reason_.clear();
    return RemoveTickedFile(ResultRowPath(state_, index), option_, folder_, record_, &nextNumber_, &reason_);
}

int64_t RemoveTickedRows(SessionState& state, RunControl& control, IRowRemover& remover, bool moving,
                         FinishReport& report)
{
    report = FinishReport {};
    if (state.ResultRows.empty())
        return 0;
    control.SetGaugeMaximum(int64_t(state.ResultRows.size()));
    control.SetGaugePosition(0);
    remover.Prepare();
    const std::string kind = remover.KindWord();
    for (size_t index = 0; index < state.ResultRows.size(); ++index) {
        if (state.RunState == rsStopDuringRemoval)
            break;
        control.ProcessPendingMessages();
        const ResultRow& row = state.ResultRows[index];
        if (row.RowKind != rkMember)
            continue;
        ++report.found;
        if (!row.Ticked)
            continue;
        ++report.selected;
        std::string text = remover.DisplayText(index);
        control.SetScanMessage(text);
        control.StepGauge();
        std::string status = remover.Remove(index);
        if (status == "Succeeded" || status == "succeeded")
            ++report.successes;
        else
            ++report.failures;
        report.rows.push_back({std::move(text), std::move(status), remover.Reason()});
    }
    const long long found = report.found, selected = report.selected;
    const long long successes = report.successes, failures = report.failures;
    const char* k = kind.c_str();
    if (moving) {
        report.foundLine = FormatText("%lld %s have been found. %lld %s were selected for removion.", found, k, selected, k);
        report.successLine = FormatText("%lld %s have been removed successfully.", successes, k);
        report.failureLine = FormatText("Fail to remove %lld %s.", failures, k);
    } else {
        report.foundLine = FormatText("%lld %s have been found. %lld %s were selected for deletion.", found, k, selected, k);
        report.successLine = FormatText("%lld %s have been deleted successfully.", successes, k);
        report.failureLine = FormatText("Fail to delete %lld %s.", failures, k);
    }
    return report.successes + report.failures;
}

int64_t RemoveTickedRows(SessionState& state, RunControl& control, DeletionOption option,
                         const std::string& removalFolder, FinishReport& report)
{
    const bool moving = option == DeletionOption::RemoveToFolder;
    RemovalRecord record;
    if (moving && !state.ResultRows.empty())
        record.Open(removalFolder, DateTimeNow());
    FileRowRemover remover(state, option, removalFolder, moving ? &record : nullptr);
    int64_t processed = RemoveTickedRows(state, control, remover, moving, report);
    if (moving && !state.ResultRows.empty())
        record.Close();
    return processed;
}

std::string DeleteQuestion(int scanObject, DeletionOption option)
{
    if (scanObject == soOutlook)
        return "The mails will be permanently deleted and can not recovered!\r\rAre you sure to proceed?";
    if (scanObject == soBookmark)
        return "The bookmarks will be permanently deleted and can not recovered!\r\rAre you sure to proceed?";
    switch (option) {
    case DeletionOption::RecycleBin:
        return "The selected files will be moved to the recycle bin \rwhere you can recover the files if needed. "
               "\r\rAre you sure to proceed?";
    case DeletionOption::DeleteDirectly:
        return "The files will be permanently deleted and can not recovered!\r\rAre you sure to proceed?";
    case DeletionOption::RemoveToFolder:
        return "The files will will be removed to the appointed folder.\r\rAre you sure to proceed?";
    case DeletionOption::Pulverizer:
        return "The file or files will be permanently deleted and can not be recovered!\r\rAre you sure to continue?";
    }
    return {};
}

bool RemoveSelected(SessionState& state, RunControl& control, DeletionOption option, FinishReport& report,
                    IRowRemover* remover, const std::function<void(int page)>& showRunPage)
{
    const char* caption = "Kelvane - Delete Confirmation";
    if (state.SelectedCount == 0) {
        Dialogs().MessageBox("Please select the items you want to remove first!", caption, MsgKind::Warning);
        return false;
    }
    // Items that are not files (mails, contacts, bookmarks) are always deleted for good.
    std::unique_ptr<IRowRemover> ownRemover;
    if (!remover && state.Results)
        ownRemover = state.Results->MakeRowRemover(state);
    if (ownRemover) {
        remover = ownRemover.get();
        option = DeletionOption::DeleteDirectly;
    }
    if (Dialogs().MessageBox(DeleteQuestion(state.ScanObject, option), caption, MsgKind::Warning, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return false;

    std::string removalFolder;
    if (option == DeletionOption::RemoveToFolder && !remover) {
        std::string chosen = Dialogs().BrowseForFolder(ProgramInfo().RemoveFolder, "Please select the folder to remove...");
        if (chosen.empty())
            return false;
        IniFile settings(SettingsFile());
        if (TrimText(settings.ReadString("Settings", "Remove folder", "")).empty())
            settings.WriteString("Settings", "Remove folder", chosen);
        removalFolder = MakeRemovalFolder(chosen, state.ScanObject, DateTimeNow());
    }

    // A Stop left over from an earlier removal must not end this one at once.
    if (state.RunState == rsStopDuringRemoval)
        state.RunState = rsFinished;
    state.Busy = true;
    if (showRunPage)
        showRunPage(3);
    int64_t processed = remover ? RemoveTickedRows(state, control, *remover, false, report)
                                : RemoveTickedRows(state, control, option, removalFolder, report);
    if (showRunPage)
        showRunPage(processed == 0 ? 2 : 4);
    state.Busy = false;
    return processed > 0;
}

} // namespace kvl
