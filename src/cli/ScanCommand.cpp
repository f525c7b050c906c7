// The file scan of kelvane-scan: it sets the criteria page's options as the
// window would, adds each folder as a ticked node without children, runs
// the same walk and prints the result rows.
#include "cli/CliRemoval.h"
#include "cli/Commands.h"
#include "cli/HeadlessRunControl.h"
#include "cli/ResultWriter.h"
#include "cli/ScanOptions.h"
#include "core/RunControl.h"
#include "core/SessionState.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "platform/ProcessLimits.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "scan/DriveTree.h"
#include "scan/ScanInputCheck.h"
#include "scan/Traversal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kvl::cli {

namespace {

std::string Count(int64_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string PlaceText(const UnreadPlaces::Place& place)
{
    return place.path + ": " + std::generic_category().message(place.error);
}

// The window passes over what it cannot read; a script is told.
void ReportUnread(const UnreadPlaces& unread)
{
    for (const UnreadPlaces::Place& start : unread.startFolders)
        std::fprintf(stderr, "kelvane-scan: cannot read folder %s\n", PlaceText(start).c_str());
    if (unread.folders == 0 && unread.files == 0)
        return;
    std::string what = unread.folders > 0 ? Count(unread.folders, "folder") : std::string();
    if (unread.files > 0)
        what += (what.empty() ? "" : " and ") + Count(unread.files, "file");
    std::fprintf(stderr, "kelvane-scan: could not read %s; the scan passed over:\n", what.c_str());
    for (const UnreadPlaces::Place& place : unread.first)
        std::fprintf(stderr, "kelvane-scan:   %s\n", PlaceText(place).c_str());
    if (const int64_t more = unread.folders + unread.files - int64_t(unread.first.size()); more > 0)
        std::fprintf(stderr, "kelvane-scan:   and %lld more\n", static_cast<long long>(more));
}

} // namespace

int RunFileScan(int argc, char** argv)
{
    ScanOptions options;
    std::string error;
    if (!ParseScanOptions(argc, argv, options, error))
        return FailCommandLine(error + " (see --help)");
    if (options.help) {
        std::fputs(kUsage, stdout);
        PrintCommandList(stdout);
        return 0;
    }
    SetPaths(ResolveAppPaths());

    SessionState state;
    for (const std::string& folder : options.keepIn)
        state.Kept.Add(folder);
    ScanCriteria criteria;
    state.ScanObject = ApplyScanOptions(options, criteria, error);
    if (!state.ScanObject)
        return FailCommandLine(error + " (see --help)");
    const CriteriaPage& page = criteria.PageOf(state.ScanObject);

    // The checks of Scan Now, in its order.
    if (options.folders.empty())
        return FailCommandLine(Lines(kNoFolderTickedText));
    for (const std::string& folder : options.folders) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(folder, ec);
        // ec: it may not even be looked at (its parent is not searchable);
        // the walk says why.
        if (!IsFolderOrLinkToOne(folder) && !ec)
            return FailCommandLine((exists ? "not a folder: " : "no such folder: ") + folder);
    }
    std::string inputError = FileScanInputError(state.ScanObject, page, state.FilterList, SettingsFile());
    if (!inputError.empty())
        return FailCommandLine(Lines(inputError));

    // Absolute paths, so removal records and logs name the files wherever
    // they are read later.
    DriveTree tree;
    for (const std::string& folder : options.folders) {
        std::error_code ec;
        std::string absolute = std::filesystem::absolute(folder, ec).string();
        tree.AddFolderNode(ec ? folder : absolute);
    }

    ProgramInfo().ChecksumCache = !options.noCache;
    RaiseOpenFileLimit();
    CatchInterrupt();
    state.ScanCase = page.ScanCaseOfMode();
    state.RunState = rsRunning;
    state.ScanStartTime = DateTimeNow();
    state.Results.reset();
    state.ResultRows.clear();
    HeadlessRunControl run(state);
    const UnreadPlaces unread = ScanSelectedFolders(state, criteria, tree, run);
    if (state.RunState == rsRunning)
        state.RunState = rsFinished;
    run.EndProgress();
    ReportUnread(unread);

    ResultSummary summary = BuildResultRows(state, options.log);
    if (!options.remove.empty() && state.RunState == rsFinished && !state.ResultRows.empty() &&
        state.ScanCase != 2) // 2: same content
        std::fprintf(stderr,
                     "kelvane-scan: warning: --mode %s does not compare contents; the files removed may "
                     "differ from the ones kept\n",
                     options.mode.c_str());
    int status = WriteRunOutput(state, options, summary, g_interrupted, stdout);
    if (status == 0 && !unread.startFolders.empty())
        status = 1;
    if (g_interrupted)
        status = 130; // as a shell reports a run that Ctrl-C ended
    WaitForScanLogs();
    // Ends without freeing the groups one by one (a million records take a
    // noticeable share of a same-name scan); the system takes the memory back.
    std::_Exit(std::fflush(stdout) == 0 ? status : 1);
}

} // namespace kvl::cli
