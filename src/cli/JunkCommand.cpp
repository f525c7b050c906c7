// kelvane-scan junk: ticks the categories and folders the window's Junk
// Cleaner page and drive tree would have ticked, runs the same junk scan and
// prints the "Junk Files" list, or removes every listed file as the window's
// Delete does (the trash emptied first when category 3 is asked for).
#include "cli/JunkCommand.h"
#include "cli/CliRemoval.h"
#include "cli/Commands.h"
#include "cli/HeadlessRunControl.h"
#include "core/RunControl.h"
#include "core/TextHelpers.h"
#include "platform/AppPaths.h"
#include "platform/TextCase.h"
#include "results/ResultList.h"
#include "scan/DriveTree.h"
#include "tools/junk/JunkScan.h"
#include "tools/junk/JunkTypes.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kvl::cli {

const char* const kJunkUsage = R"(Usage: kelvane-scan junk [options] [FOLDER...]

Lists junk files as Kelvane's Junk Cleaner does: every file in the places of
the categories asked for, and the files below each FOLDER whose names match
a junk file type. Links are never followed, special files never listed, and
no other volume is entered.

Categories (none unless asked for):
  --category LIST         comma-separated numbers: 1 temporary internet files,
                          2 recent documents, 3 the trash (emptied by
                          --remove; lists nothing), 4 the temporary folder
                          ($TMPDIR or /tmp; your own files only), 5 browser
                          history, 6 browser caches
Junk file types (for the FOLDERs):
  --types LIST            comma-separated masks, e.g. "*.tmp,*.bak"
  --default-types         the 45 built-in types
                          (default: the "Junk File Type" section of custom.ini,
                          else the built-in types)
Output:
  --format FORMAT         text (default) or json: {"scanObject", "scanCase",
                          "files": [{"path", "size", "modified", "created"}],
                          "count", "totalSize"}
  --export FILE           also writes the list as the Export button does
  --remove HOW            removes every listed file (trash, delete,
                          folder:DIR or erase) and prints the Finish page; the
                          files of a running browser are left ("Failed")
)";

namespace {

// "a, b,,c" as a, b, c.
std::vector<std::string> CommaList(const std::string& text)
{
    // Pieces are trimmed and empty ones are dropped, so "--category ," asks for no category at
    // all.
    std::vector<std::string> pieces, items;
    SplitText(text, ',', pieces);
    for (const std::string& piece : pieces)
        if (std::string item = TrimText(piece); !item.empty())
            items.push_back(std::move(item));
    return items;
}

} // namespace

bool ParseJunkOptions(int argc, char** argv, JunkOptions& o, std::string& error)
{
    // Indexed by category number 1 to 6; index 0 is never set.
    std::vector<bool> asked(7, false);
    CommandWords words(argc, argv);
    CommandWords::Word word;
    while (words.Next(word)) {
        const std::string& arg = word.arg;
        // Arguments that CommandWords marks as folders are taken without any option parsing.
        if (word.folder) {
            o.folders.push_back(arg);
            continue;
        }
        // The shared output options are tried first; their values are read through TakeValue,
        // which sets error when the value is missing.
        const int output = ParseOutputOption(
            arg, [&](std::string& out) { return words.TakeValue(word, error) && (out = word.value, true); }, o, error);
        if (output < 0)
            return false;
        if (output > 0)
            continue;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--default-types") {
            o.defaultTypes = true;
        } else if (arg == "--types") {
            if (!words.TakeValue(word, error))
                return false;
            o.types = CommaList(word.value);
        } else if (arg == "--category") {
            if (!words.TakeValue(word, error))
                return false;
            for (const std::string& item : CommaList(word.value)) {
                // Only a single digit from 1 to 6 is accepted, so "7", "12" and "01" are rejected.
                // Repeats are allowed.
                if (item.size() != 1 || item[0] < '1' || item[0] > '6') {
                    error = "--category takes numbers from 1 to 6, not \"" + item + "\"";
                    return false;
                }
                asked[size_t(item[0] - '0')] = true;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // The page's order, whatever the order asked in.
    o.categories.clear();
    // Sorted and without repeats, so "--category 6,1,6" gives 1, 6.
    for (int c = 1; c <= 6; ++c)
        if (asked[size_t(c)])
            o.categories.push_back(c);
    // types holds a value whenever --types was given, even when its list is empty.
    if (o.types && o.defaultTypes) {
        error = "--types and --default-types exclude each other";
        return false;
    }
    // Fdupes output lists groups, so a junk list only takes text or json.
    if (o.format == "fdupes") {
        error = "junk lists take --format text or json";
        return false;
    }
    return CheckOutputOptions(o, error);
}

int RunJunkScan(int argc, char** argv)
{
    JunkOptions options;
    std::string error;
    if (!ParseJunkOptions(argc, argv, options, error))
        return FailCommandLine(error + " (see --help)");
    if (options.help) {
        std::fputs(kJunkUsage, stdout);
        return 0;
    }
    // Types alone give nothing to look in without a FOLDER.
    if (options.categories.empty() && options.folders.empty())
        return FailCommandLine("nothing to look in: give --category or a FOLDER (see --help)");
    SetPaths(ResolveAppPaths());

    SessionState state;
    state.ScanObject = soJunk;
    state.ScanCase = 10;
    DriveTree tree;
    for (const std::string& folder : options.folders) {
        std::error_code ec;
        // A missing path and a path that is not a folder give different messages; both end with
        // status 2.
        if (!IsFolderOrLinkToOne(folder))
            return FailCommandLine((std::filesystem::exists(folder, ec) ? "not a folder: " : "no such folder: ") +
                                   folder);
        // The folder is made absolute and normalized; if that fails, the text as given is used.
        const std::string absolute = std::filesystem::absolute(folder, ec).lexically_normal().string();
        tree.AddFolderNode(ec ? folder : absolute);
    }
    // Order of choice: --types, then --default-types, then the types loaded from the settings
    // file.
    if (options.types) {
        state.FilterList = *options.types;
    } else {
        for (const JunkType& type : options.defaultTypes ? DefaultJunkTypes() : LoadJunkTypes(SettingsFile()))
            state.FilterList.push_back(type.mask);
    }

    // Ctrl-C is armed just before the scan, so it can stop the scan and also the removal that
    // follows.
    CatchInterrupt();
    state.RunState = rsRunning;
    state.ScanStartTime = DateTimeNow();
    HeadlessRunControl run(state);
    ScanJunk(state, run, options.categories, JunkEnvironment::FromProcess(), tree);
    // A stopped scan keeps its stop state instead of being marked finished, and WriteRunOutput
    // then removes nothing.
    if (state.RunState == rsRunning)
        state.RunState = rsFinished;

    const ResultSummary summary = BuildResultRows(state, false);
    // The text format passes nullptr, which leaves the list to the writer that WriteRunOutput
    // picks itself.
    std::unique_ptr<ResultWriter> writer = options.format == "json" ? MakeJunkJsonWriter() : nullptr;
    int status = WriteRunOutput(state, options, summary, g_interrupted, stdout, writer.get());
    // An interrupted run reports status 130 whatever WriteRunOutput returned.
    if (g_interrupted)
        status = 130;
    // A failed flush of the output turns any status into 1.
    return std::fflush(stdout) == 0 ? status : 1;
}

} // namespace kvl::cli
