/*
 * Runs the Delete button's work over the ticked rows of the result list. RemoveSelected asks for
 * confirmation, takes the per-user removal lock, picks the removal folder if one is needed, then
 * hands over to RemoveTickedRows. RemoveTickedRows walks every row, calls IRowRemover::Remove on
 * each ticked member row and fills a FinishReport with one row per attempt plus its three summary
 * lines. For files, FileRowRemover::Remove checks the row against what the scan recorded, checks
 * that the group's kept file still stands, and then links over the copy or removes it by the
 * deletion option. MoveToFolder numbers equal names across one run through the remover's
 * nextNumber_ map.
 */
#include "results/Removal.h"

#include "core/Dialogs.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/RemovalLock.h"
#include "platform/TextCase.h"
#include "results/FileLink.h"
#include "results/FileMove.h"
#include "results/PathText.h"
#include "results/ResultList.h"
#include "results/SecureErase.h"
#include "results/Trash.h"
#include "results/VerifiedFile.h"

#include <cstring>

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kvl {

namespace {

// The status for every failure. RemoveTickedRows counts any status other than "Succeeded" or
// "succeeded" as a failure, so "Protected" is counted as one as well.
const char* const kFailed = "Failed";

// Moves path (the name reached through the open folder) into folder under the file name of
// recordedAs, the path the user knows and the one written to the record. It returns the lower-case
// "succeeded" that marks a move.
std::string MoveToFolder(const std::string& path, const std::string& recordedAs, const std::string& folder,
                         RemovalRecord* record, std::unordered_map<std::string, long>* nextNumber, std::string& reason)
{
    const std::string name = FileNameOf(recordedAs);
    long first = 1;
    // The search starts where the last successful move of the same name left off, so a run that
    // moves many files with the same name does not probe the low numbers again each time.
    if (nextNumber) {
        auto known = nextNumber->find(name);
        first = known == nextNumber->end() ? 1 : known->second;
    }
    // A name taken between the check and the move is simply skipped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        long used = 0;
        std::string target = FreeTargetName(folder, name, first, &used);
        // Whatever number FreeTargetName reports as used, the next attempt starts one above it.
        // For example, used = 3 makes the retry start at 4.
        first = used + 1;
        // The record names the move before it happens, so a run cut short still lists it.
        if (record && !record->BeginMove(recordedAs, target)) {
            reason = "the removal record could not be written";
            return kFailed;
        }
        int error = MoveFileNoReplace(path, target);
        if (record)
            record->EndMove(error == 0);
        // MoveFileNoReplace refuses to overwrite, so EEXIST means the name was taken after
        // FreeTargetName chose it. The loop then tries the next number, up to 100 times.
        if (error == EEXIST)
            continue;
        if (error != 0) {
            reason = std::strerror(error);
            return kFailed;
        }
        // Stores used + 1, so the next file with this name in the same run starts above the number
        // just taken.
        if (nextNumber)
            (*nextNumber)[name] = first;
        return "succeeded";
    }
    reason = "no free name in the removal folder";
    return kFailed;
}

// The rows of the group that row index belongs to: [first member, end).
std::pair<size_t, size_t> GroupRows(const ResultRowList& rows, size_t index)
{
    // Member rows follow their group's header row, so the walk in both directions stops at a
    // header or at the list's ends. Example: rows [header, m, m, m, header, m] with index 2 give
    // {1, 4}.
    size_t begin = index, end = index + 1;
    while (begin > 0 && rows[begin - 1].RowKind == rkMember)
        --begin;
    while (end < rows.size() && rows[end].RowKind == rkMember)
        ++end;
    return {begin, end};
}

// Whether two verified files hold the same bytes now.
bool SameContent(const VerifiedFile& a, const VerifiedFile& b)
{
    const int fa = a.OpenForReading(), fb = b.OpenForReading();
    // If either file fails to open, the two count as different. Each descriptor that did open is
    // closed below.
    const bool same = fa >= 0 && fb >= 0 && SameBytes(fa, fb);
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}

} // namespace

std::string RemoveVerifiedFile(VerifiedFile& file, DeletionOption option, const std::string& removalFolder,
                               RemovalRecord* record, std::unordered_map<std::string, long>* nextNumber,
                               std::string& reason)
{
    // Every case works through the folder that VerifiedFile holds open, by its descriptor or its
    // ThroughFolder path, so the file that was checked is the file acted on.
    switch (option) {
    case DeletionOption::RecycleBin:
        if (MoveToTrash(file.ThroughFolder()))
            return "Succeeded";
        reason = "it could not be moved to the trash of its volume";
        return kFailed;
    case DeletionOption::DeleteDirectly:
        if (::unlinkat(file.FolderFd(), file.Name().c_str(), 0) == 0)
            return "Succeeded";
        reason = std::strerror(errno);
        return kFailed;
    case DeletionOption::RemoveToFolder:
        return MoveToFolder(file.ThroughFolder(), file.Path(), removalFolder, record, nextNumber, reason);
    case DeletionOption::Pulverizer: {
        if (IsProtectedFile(file.Path()))
            return "Protected";
        // Through the open folder: the file checked is the file overwritten.
        const std::string through = file.ThroughFolder();
        int error = 0;
        // EMLINK gets its own message: the data is shared with other names, so overwriting would
        // reach them too.
        if (!EraseFile(through, 3, {}, &error)) {
            reason = error == EMLINK ? std::string("it has other hard links, which share its data")
                                     : "it could not be overwritten: " + std::string(std::strerror(error));
            return kFailed;
        }
        // The file is removed only after it was overwritten; if the removal fails, the row still
        // fails, with the content already gone.
        if (!RemoveErasedFile(through)) {
            reason = "it was overwritten but could not be removed";
            return kFailed;
        }
        return "Succeeded";
    }
    // The link options are handled in FileRowRemover::Remove before this is reached. Here no kept
    // file is known, so they fail.
    case DeletionOption::HardLink:
    case DeletionOption::Reflink: reason = "a link needs the file kept of its group"; return kFailed;
    }
    // Reached only by a value outside the enum's named options.
    return kFailed;
}

std::string FileRowRemover::DisplayText(size_t index) const { return ResultRowPath(state_, index); }

void FileRowRemover::Prepare()
{
    if (state_.Results)
        state_.Results->BeforeFileRemoval();
}

std::string FileRowRemover::Remove(size_t index)
{
    // Cleared for each row, because RemoveTickedRows copies Reason() into every Finish row and a
    // reason from the previous row must not carry over.
    reason_.clear();
    const IResultSource* source = state_.Results.get();
    if (!source || index >= state_.ResultRows.size()) {
        reason_ = "no such row";
        return kFailed;
    }
    const ResultRow& row = state_.ResultRows[index];
    const std::string path = source->ItemPath(row);
    FileIdentity identity;
    // Without a path and the scan's identity, VerifiedFile::Open has nothing to compare the file
    // on disk with, so the row fails.
    if (path.empty() || !source->ItemIdentity(row, identity)) {
        reason_ = "nothing is known of this file from the scan";
        return kFailed;
    }
    // A non-empty hold from the result source is itself the reason the row is refused.
    if (std::string hold = source->RemovalHold(row); !hold.empty()) {
        reason_ = std::move(hold);
        return kFailed;
    }
    if (state_.Kept.Holds(path)) {
        reason_ = "it lies in a kept folder";
        return kFailed;
    }
    const bool linking = IsLinkOption(option_);
    // A link gives the copy the kept file's bytes: only where the group shares its content.
    if (linking && !source->GroupsShareContent()) {
        reason_ = "only copies of the same content can be replaced by links";
        return kFailed;
    }
    VerifiedFile file, kept;
    if (!file.Open(path, identity, reason_, &folders_))
        return kFailed;
    // The kept file is checked whenever the source keeps a first member, and always for links,
    // which need a target. On success, kept is either open or closed with no unticked row.
    if ((source->KeepsFirstMember() || linking) && !KeptFileStands(index, file, kept))
        return kFailed;
    // The copy is checked again after the kept-file check, so it is confirmed once more just
    // before anything acts on it.
    if (!file.StillSame(reason_))
        return kFailed;
    if (linking) {
        // KeptFileStands returns true with kept closed when every row of the group is ticked,
        // which leaves no file to link to.
        if (kept.FolderFd() < 0) {
            reason_ = "no file of its group is left unticked to link to";
            return kFailed;
        }
        return LinkOverCopy(file, kept, option_ == DeletionOption::HardLink ? LinkKind::Hard : LinkKind::Reflink,
                            reason_);
    }
    return RemoveVerifiedFile(file, option_, folder_, record_, &nextNumber_, reason_);
}

bool FileRowRemover::KeptFileStands(size_t index, const VerifiedFile& copy, VerifiedFile& kept)
{
    // Takes the first unticked row that opens as the scan saw it and, where content is shared,
    // still equals the copy; a row failing either check is skipped. Unticked rows that all fail
    // give false, with the last why in the reason.
    const IResultSource& source = *state_.Results;
    const auto [begin, end] = GroupRows(state_.ResultRows, index);
    bool anyKept = false;
    std::string why;
    for (size_t i = begin; i < end; ++i) {
        const ResultRow& other = state_.ResultRows[i];
        if (other.Ticked)
            continue;
        anyKept = true;
        FileIdentity identity;
        // On a failed Open, why holds Open's explanation and the loop moves on to the next
        // unticked row.
        if (!source.ItemIdentity(other, identity) || !kept.Open(source.ItemPath(other), identity, why, &folders_))
            continue;
        if (source.GroupsShareContent() && !SameContent(copy, kept)) {
            why = "differs now";
            continue;
        }
        return true;
    }
    kept.Close();
    // Every file of the group was ticked, and the user agreed to remove them all.
    if (!anyKept)
        return true;
    reason_ = "the file kept of its group is not as the scan saw it (" + why + ")";
    return false;
}

int64_t RemoveTickedRows(SessionState& state, RunControl& control, IRowRemover& remover, bool moving,
                         FinishReport& report)
{
    // The report is reset first, so an earlier run's rows and counts never mix into this one.
    report = FinishReport{};
    if (state.ResultRows.empty())
        return 0;
    // The gauge maximum counts header rows too, but StepGauge runs only for ticked member rows, so
    // the gauge need not reach its end.
    control.SetGaugeMaximum(int64_t(state.ResultRows.size()));
    control.SetGaugePosition(0);
    remover.Prepare();
    const std::string kind = remover.KindWord();
    for (size_t index = 0; index < state.ResultRows.size(); ++index) {
        // A Stop is seen only between rows: the row already in progress always completes.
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
        // Both spellings count as success: lower-case "succeeded" comes from a move into the
        // removal folder.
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
        report.foundLine =
            FormatText("%lld %s have been found. %lld %s were selected for removion.", found, k, selected, k);
        report.successLine = FormatText("%lld %s have been removed successfully.", successes, k);
        report.failureLine = FormatText("Fail to remove %lld %s.", failures, k);
    } else {
        report.foundLine =
            FormatText("%lld %s have been found. %lld %s were selected for deletion.", found, k, selected, k);
        report.successLine = FormatText("%lld %s have been deleted successfully.", successes, k);
        report.failureLine = FormatText("Fail to delete %lld %s.", failures, k);
    }
    // The rows processed: every ticked member row reached before a Stop, whatever its outcome.
    return report.successes + report.failures;
}

int64_t RemoveTickedRows(SessionState& state, RunControl& control, DeletionOption option,
                         const std::string& removalFolder, FinishReport& report)
{
    const bool moving = option == DeletionOption::RemoveToFolder;
    RemovalRecord record;
    // The record is opened and closed under the same condition, so an empty list creates no record
    // in the removal folder.
    if (moving && !state.ResultRows.empty())
        record.Open(removalFolder, DateTimeNow());
    FileRowRemover remover(state, option, removalFolder, moving ? &record : nullptr);
    int64_t processed = RemoveTickedRows(state, control, remover, moving, report);
    if (moving && !state.ResultRows.empty())
        record.Close();
    // For links, these lines replace the removal wording the loop wrote, while the counts are
    // kept.
    if (IsLinkOption(option)) {
        const long long found = report.found, selected = report.selected;
        report.foundLine =
            FormatText("%lld files have been found. %lld files were selected for linking.", found, selected);
        report.successLine =
            FormatText("%lld files have been replaced by links successfully.", (long long)report.successes);
        report.failureLine = FormatText("Fail to link %lld files.", (long long)report.failures);
    }
    return processed;
}

int64_t GroupsLeftEmpty(const ResultRowList& rows)
{
    int64_t emptied = 0;
    // i always stands on a group's header row; the inner loop counts that group's members and
    // ticks. A header with no members is never counted as emptied.
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1, members = 0, ticked = 0;
        for (; end < rows.size() && rows[end].RowKind == rkMember; ++end) {
            ++members;
            ticked += rows[end].Ticked ? 1 : 0;
        }
        if (members > 0 && ticked == members)
            ++emptied;
        i = end;
    }
    return emptied;
}

std::string EmptiedGroupsQuestion(int64_t groups)
{
    // For groups = 1 this reads "Every file of 1 group is selected: no copy of its files would be
    // left."
    return FormatText("Every file of %lld group%s is selected: no copy of %s would be left.",
                      static_cast<long long>(groups), groups == 1 ? "" : "s",
                      groups == 1 ? "its files" : "their files");
}

std::string DeleteQuestion(int scanObject, DeletionOption option)
{
    // Mails and bookmarks get their own wording whatever the option, because they are always
    // deleted for good.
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
    case DeletionOption::HardLink:
    case DeletionOption::Reflink:
        return "Each selected file will be replaced by a link to the file kept of its group.\r\rAre you sure to "
               "proceed?";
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
    // When the result source makes its own remover, the option is forced to DeleteDirectly. The
    // question then speaks of permanent deletion, and no folder is asked for because remover is no
    // longer null.
    if (ownRemover) {
        remover = ownRemover.get();
        option = DeletionOption::DeleteDirectly;
    }
    // Ticks that leave a group with no file at all are said in the question, with No first.
    std::string question = DeleteQuestion(state.ScanObject, option);
    MsgButtons buttons = MsgButtons::YesNo;
    // Emptied groups are counted only for file results whose source keeps a first member; the
    // No-first buttons make the safe answer the default.
    if (!ownRemover && state.Results && state.Results->KeepsFirstMember())
        if (const int64_t emptied = GroupsLeftEmpty(state.ResultRows); emptied > 0) {
            question = EmptiedGroupsQuestion(emptied) + "\r\r" + question;
            buttons = MsgButtons::YesNoNoFirst;
        }
    if (Dialogs().MessageBox(question, caption, MsgKind::Warning, buttons) != MsgResult::Yes)
        return false;

    // One removal at a time per user (another window, or kelvane-scan).
    RemovalLock lock;
    // The lock object stays in scope for the whole run below, including the folder choice.
    if (!lock.TryLock()) {
        Dialogs().MessageBox(RemovalLock::BusyText(), caption, MsgKind::Warning);
        return false;
    }

    std::string removalFolder;
    if (option == DeletionOption::RemoveToFolder && !remover) {
        std::string chosen =
            Dialogs().BrowseForFolder(ProgramInfo().RemoveFolder, "Please select the folder to remove...");
        if (chosen.empty())
            return false;
        IniFile settings(SettingsFile());
        // The chosen folder becomes the saved default only when no default was set yet.
        if (TrimText(settings.ReadString("Settings", "Remove folder", "")).empty())
            settings.WriteString("Settings", "Remove folder", chosen);
        removalFolder = MakeRemovalFolder(chosen, state.ScanObject, DateTimeNow());
    }

    // A Stop left over from an earlier removal must not end this one at once.
    if (state.RunState == rsStopDuringRemoval)
        state.RunState = rsFinished;
    // Busy covers the run pages: page 3 is shown before the loop, then page 4 when anything was
    // processed, or page 2 when nothing was.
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
