// kelvane-scan bookmarks: the Bookmark page's options on the command line,
// the same scan over the browsers' stores found from HOME and the XDG
// folders, and the shared output (--format, --export, --log, --remove).
#include "cli/CliRemoval.h"
#include "cli/Commands.h"
#include "cli/ResultWriter.h"
#include "cli/ScanOptions.h"
#include "core/RunControl.h"
#include "core/SessionState.h"
#include "platform/AppPaths.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "tools/bookmarks/BookmarkOp.h"
#include "tools/bookmarks/BookmarkResults.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <sstream>

namespace kvl::cli {

namespace {

// The usage text printed by --help. The exit statuses it lists match the returns of
// RunBookmarkScan and WriteRunOutput.
const char* const kBookmarkUsage = R"(Usage: kelvane-scan bookmarks --browser LIST [options]

Finds duplicate bookmarks in the browsers' own stores, as Kelvane's Bookmark
Cleaner does, and prints the groups in the result list's order. Please close
the browsers first: a store a running browser holds cannot be read.

  --browser LIST      the stores to read, comma-separated: ie (the Favorites
                      of the Wine prefix $WINEPREFIX, default ~/.wine), opera9
                      (~/.opera/opera6.adr), opera10 (~/.opera/bookmarks.adr),
                      firefox2 (bookmarks.html of the default Firefox profile),
                      firefox3 (its places.sqlite), chrome (Chrome's, else
                      Chromium's Bookmarks file)
  --mode MODE         name (default) or url: what makes two bookmarks alike
  --similarity N      keys alike by N percent or more (1-100; default 100,
                      equal but for letter case)
  --same-url          name mode: the addresses must be equal as well
  --same-name         url mode: the names must be equal as well
  --format FORMAT     text (default) or json: {"scanObject", "scanCase",
                      "groups": [{"group", "key", "members": [{"browser",
                      "kind", "id", "name", "url", "folder", "similarity"}]}],
                      "summary"}
  --export FILE       also writes the list as the Export button does
  --log               also writes the scan log, as with "Auto Log" on
  --remove            deletes every bookmark but the first of each group from
                      its store, recording each in DelBookmark.ini first, and
                      prints the Finish page instead of the list
  --no-backup         --remove without the DelBookmark.ini records
  --help              this text

A store that cannot be read is said on standard error and the scan goes on.
Exit status: 0 the scan ran; 1 the output or the export could not be
written; 2 a wrong command line; 3 --remove could not delete a bookmark;
130 Ctrl-C ended the run.
)";

// Set only by the SIGINT handler. It is read by SignalRunControl during the scan, by
// WriteRunOutput during a removal, and for the 130 exit status.
volatile std::sig_atomic_t g_stop = 0;

void OnInterrupt(int) { g_stop = 1; }

// Ctrl-C acts as the Stop button.
class SignalRunControl : public RunControl {
public:
    using RunControl::RunControl;
    // Called during the scan; a Ctrl-C seen here sets the same stop request as the Stop button.
    void ProcessPendingMessages() override
    {
        if (g_stop)
            State().RunState = rsStopRequested;
    }
};

// Every command-line error ends with exit status 2.
int Wrong(const std::string& message)
{
    std::fprintf(stderr, "kelvane-scan: %s (see bookmarks --help)\n", message.c_str());
    return 2;
}

// kNames is in the order of settings.browsers, so "ie,chrome" ticks entries 0 and 5. Empty items
// from ",," or a trailing comma are skipped. Ticks add up over repeated --browser options. A list
// with no name at all, such as ",", fails the AnyBrowser check.
bool ParseBrowsers(const std::string& text, BookmarkScanSettings& settings, std::string& error)
{
    static const char* const kNames[] = {"ie", "opera9", "opera10", "firefox2", "firefox3", "chrome"};
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        bool known = false;
        for (size_t k = 0; k < std::size(kNames); ++k)
            if (item == kNames[k])
                known = settings.browsers[k] = true;
        if (!known && !item.empty()) {
            error = "--browser: unknown browser " + item + " (ie, opera9, opera10, firefox2, firefox3, chrome)";
            return false;
        }
    }
    if (!settings.AnyBrowser()) {
        error = "You haven't checked the browser.";
        return false;
    }
    return true;
}

} // namespace

// The command line is parsed fully before anything runs. Then the bookmark stores are scanned, the
// rows are built, and the list or the removal is written.
int RunBookmarkScan(int argc, char** argv)
{
    OutputOptions output;
    BookmarkScanSettings settings;
    std::string mode = "name", error;
    bool sameUrl = false, sameName = false, backup = true, browsersGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        // Only arguments starting with "--" are split at '=', so "--mode=url" gives the option
        // "--mode" and the value "url".
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            hasValue = true;
        }
        // Uses the inline value if there is one, otherwise takes the next argument; returns false
        // when none is left.
        auto take = [&](std::string& out) {
            if (!hasValue && i + 1 >= argc)
                return false;
            out = hasValue ? value : argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kBookmarkUsage, stdout);
            return 0;
        }
        if (arg == "--remove") { // a switch here: bookmarks are always deleted for good
            output.remove = "delete";
            continue;
        }
        // A negative result is an error in a shared output option, a positive one means that
        // option was handled, and 0 leaves the argument to the checks below.
        const int taken = ParseOutputOption(arg, take, output, error);
        if (taken < 0)
            return Wrong(error);
        if (taken > 0)
            continue;
        if (arg == "--browser") {
            std::string list;
            if (!take(list))
                return Wrong("option --browser needs a value");
            if (!ParseBrowsers(list, settings, error))
                return Wrong(error);
            browsersGiven = true;
        } else if (arg == "--mode") {
            if (!take(mode) || (mode != "name" && mode != "url"))
                return Wrong("--mode takes name or url");
        } else if (arg == "--similarity") {
            std::string number;
            int n = 0;
            const bool read = take(number);
            // An empty or missing value makes from_chars fail. The end check rejects trailing
            // text, so "50%" is refused.
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
            if (!read || ec != std::errc() || end != number.data() + number.size() || n < 1 || n > 100)
                return Wrong("option --similarity takes a whole number from 1 to 100");
            settings.similarityTicked = true;
            settings.similarity = n;
        } else if (arg == "--same-url") {
            sameUrl = true;
        } else if (arg == "--same-name") {
            sameName = true;
        } else if (arg == "--no-backup") {
            backup = false;
        } else {
            return Wrong("unknown option " + arg);
        }
    }
    if (!browsersGiven)
        return Wrong("You haven't checked the browser.");
    // Case 12 is name mode and case 13 is url mode; the checks below depend on this choice.
    settings.scanCase = mode == "url" ? 13 : 12;
    if ((sameUrl && settings.scanCase != 12) || (sameName && settings.scanCase != 13))
        return Wrong("--same-url belongs to name mode, --same-name to url mode");
    // When either flag is set, the other field must match as well.
    settings.otherRequired = sameUrl || sameName;
    // The fdupes format is rejected for bookmarks; text and json remain.
    if (output.format == "fdupes")
        return Wrong("--format takes text or json");
    if (!CheckOutputOptions(output, error))
        return Wrong(error);
    SetPaths(ResolveAppPaths());

    SessionState state;
    state.ScanObject = soBookmark;
    state.ScanCase = settings.scanCase;
    // The matcher reference is taken before the move. It stays valid because state.Results owns
    // the same object afterwards.
    auto results = std::make_unique<BookmarkResults>(settings.scanCase, settings.otherRequired, settings.Threshold());
    // The removal asks this query whether to record each bookmark in DelBookmark.ini first;
    // --no-backup makes it answer false.
    results->SetBackupQuery([backup] { return backup; });
    BookmarkMatcher& matcher = results->Matcher();
    state.Results = std::move(results);
    // The handler is installed just before the scan, so a Ctrl-C during argument parsing still
    // ends the process the default way.
    std::signal(SIGINT, OnInterrupt);
    state.RunState = rsRunning;
    state.ScanStartTime = DateTimeNow();
    SignalRunControl run(state);
    // An unreadable store is reported on standard error with its browser and reason, and the scan
    // goes on.
    ScanBookmarks(settings, run, matcher, [](int kind, const std::string& reason) {
        std::fprintf(stderr, "kelvane-scan: %s: %s (%s)\n", BrowserLabel(kind), kBookmarkReadErrorText, reason.c_str());
    });
    // A stop request is left in place so that WriteRunOutput sees the scan was stopped and removes
    // nothing.
    if (state.RunState == rsRunning)
        state.RunState = rsFinished;
    const ResultSummary summary = BuildResultRows(state, output.log);
    int status = WriteRunOutput(state, output, summary, g_stop, stdout);
    // Ctrl-C overrides any other status with 130.
    if (g_stop)
        status = 130;
    WaitForScanLogs();
    // A failed flush of standard output turns any status into 1.
    return std::fflush(stdout) == 0 ? status : 1;
}

} // namespace kvl::cli
