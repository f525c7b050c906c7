// The file scan of kelvane-scan: it sets the criteria page's options as the
// window would, adds each folder as a ticked node without children, runs
// the same walk and prints the result rows.
#include "cli/CliRemoval.h"
#include "cli/Commands.h"
#include "cli/ResultWriter.h"
#include "cli/ScanOptions.h"
#include "core/RunControl.h"
#include "core/SessionState.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "platform/ProcessLimits.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "scan/DriveTree.h"
#include "scan/ScanInputCheck.h"
#include "scan/Traversal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kvl::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// No window to pump; Ctrl-C acts as the Stop button.
class HeadlessRunControl : public RunControl {
public:
    using RunControl::RunControl;
    void ProcessPendingMessages() override
    {
        if (g_interrupted)
            State().RunState = rsStopRequested;
    }
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "kelvane-scan: %s\n", message.c_str());
    return 2;
}

// The program's message texts break lines with "\r".
std::string Lines(std::string text)
{
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

} // namespace

int RunFileScan(int argc, char** argv)
{
    ScanOptions options;
    std::string error;
    if (!ParseScanOptions(argc, argv, options, error))
        return Fail(error + " (see --help)");
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    SetPaths(ResolveAppPaths());

    SessionState state;
    ScanCriteria criteria;
    state.ScanObject = ApplyScanOptions(options, criteria, error);
    if (!state.ScanObject)
        return Fail(error + " (see --help)");
    const CriteriaPage& page = criteria.PageOf(state.ScanObject);

    // The checks of Scan Now, in its order.
    if (options.folders.empty())
        return Fail(Lines(kNoFolderTickedText));
    for (const std::string& folder : options.folders)
        if (!IsFolder(folder) && !(PathExists(folder) && IsFolder(folder + "/")))
            return Fail("no such folder: " + folder);
    std::string inputError = FileScanInputError(state.ScanObject, page, state.FilterList, SettingsFile());
    if (!inputError.empty())
        return Fail(Lines(inputError));

    // Absolute paths, so removal records and logs name the files wherever
    // they are read later.
    DriveTree tree;
    for (const std::string& folder : options.folders) {
        std::error_code ec;
        std::string absolute = std::filesystem::absolute(folder, ec).string();
        tree.AddFolderNode(ec ? folder : absolute);
    }

    RaiseOpenFileLimit();
    std::signal(SIGINT, OnInterrupt);
    state.ScanCase = page.ScanCaseOfMode();
    state.RunState = rsRunning;
    state.ScanStartTime = DateTimeNow();
    state.Results.reset();
    state.ResultRows.clear();
    HeadlessRunControl run(state);
    ScanSelectedFolders(state, criteria, tree, run);
    if (state.RunState == rsRunning)
        state.RunState = rsFinished;

    ResultSummary summary = BuildResultRows(state, options.log);
    const int status = WriteRunOutput(state, options, summary, g_interrupted, stdout);
    WaitForScanLogs();
    // Ends without freeing the groups one by one (a million records take a
    // noticeable share of a same-name scan); the system takes the memory back.
    std::_Exit(std::fflush(stdout) == 0 ? status : 1);
}

} // namespace kvl::cli
