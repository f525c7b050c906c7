// The history from a script: the scan logs, removals and deleted bookmarks
// as the History window lists them, a scan log reopened into the result
// list (printed in the scan's own formats), and a removal put back.
#include "cli/HistoryCommands.h"
#include "cli/HeadlessRunControl.h"

#include "cli/CliRemoval.h"
#include "cli/ScanOptions.h"
#include "core/TextHelpers.h"
#include "history/HistoryLists.h"
#include "history/RestoreFiles.h"
#include "history/ScanReopen.h"
#include "platform/AppPaths.h"

#include <QDate>
#include <QDateTime>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace kvl::cli {

namespace {

// Same output and status 2 as FailCommandLine.
int Usage(const char* text)
{
    std::fprintf(stderr, "kelvane-scan: %s\n", text);
    return 2;
}

const char* const kReopenUsage = R"(Usage: kelvane-scan reopen LOG [--format text|fdupes|json] [--export FILE]
                            [--remove HOW] [--log]

Reopens a scan log as the History window's Read does and prints the result
list it gives, in the formats of a scan (--export, --remove and --log act as
after a scan; --remove acts only on files whose size and last write time are
still those logged).
)";

const char* const kHistoryUsage = R"(Usage: kelvane-scan history scans|removals|bookmarks [options]

Prints a list of the History window, one tab-separated row per line after a
line of column captions:
  scans       the scan logs  (--from, --to: the dates, default the last ten
              days; --object all|basic|email|contacts|music|picture|bookmark)
  removals    the removal folders that still exist (--record FILE: the files
              of one FileRemove.ini instead, with their moved copies' sizes)
  bookmarks   the deleted bookmarks (--from, --to)
)";

const char* const kRestoreUsage = R"(Usage: kelvane-scan restore RECORD [--no-replace] [--only PATH]... [PATH...]

Puts the files a removal moved (the pairs of its FileRemove.ini) back where
they were, all of them or those whose former path is named, and prints each
one's former path and status: Succeeded, Failed (with the reason), Lost (the
moved copy is gone) or Ignore (--no-replace and a file is there). Exit status
3 when a file failed or was lost.
)";

// --help or -h is found anywhere on the line and wins over every other argument.
bool Help(int argc, char** argv, const char* usage)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    return false;
}

// A "yyyy-mm-dd" date at the given time of day.
bool DateAt(const std::string& text, int hour, int minute, int second, DateTime& out)
{
    const QDate date = QDate::fromString(QString::fromStdString(text), "yyyy-MM-dd");
    if (!date.isValid())
        return false;
    // The date combined with the time of day in local time, turned into seconds since the epoch.
    out = DateTimeFromParts(QDateTime(date, QTime(hour, minute, second)).toSecsSinceEpoch(), 0);
    return true;
}

// Cells are joined with tabs exactly as given; a cell holding a tab or line break is not altered.
void Row(const std::vector<std::string>& cells)
{
    for (size_t i = 0; i < cells.size(); ++i)
        std::fprintf(stdout, "%s%s", i ? "\t" : "", cells[i].c_str());
    std::fputc('\n', stdout);
}

} // namespace

int RunReopen(int argc, char** argv)
{
    if (Help(argc, argv, kReopenUsage))
        return 0;
    OutputOptions options;
    std::string log, error;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the following argument as the option's value by advancing i. It returns false
        // when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        // A negative result is a bad output option and a positive one means the option (and any
        // value) was consumed; zero leaves the argument to the checks below.
        const int taken = ParseOutputOption(arg, value, options, error);
        if (taken < 0)
            return Usage((error + " (see --help)").c_str());
        if (taken > 0)
            continue;
        // A lone "-" is accepted as the LOG name.
        if (!arg.empty() && arg[0] == '-' && arg != "-")
            return Usage(("unknown option " + arg + " (see --help)").c_str());
        if (!log.empty())
            return Usage("reopen takes one LOG (see --help)");
        log = arg;
    }
    if (log.empty())
        return Usage("reopen needs a LOG (see --help)");
    if (!CheckOutputOptions(options, error))
        return Usage((error + " (see --help)").c_str());
    // Done only after the command line has passed its checks, so a wrong command line fails
    // without it.
    SetPaths(ResolveAppPaths());

    ReopenedScan scan;
    if (!ReopenScanLog(log, scan, error)) {
        std::fprintf(stderr, "kelvane-scan: cannot read %s: %s\n", log.c_str(), error.c_str());
        return 1;
    }
    SessionState state;
    ApplyReopenedScan(state, scan);
    // Marked finished so that WriteRunOutput does not treat the reopened list as a stopped scan,
    // which would remove nothing.
    state.RunState = rsFinished;
    ResultSummary summary;
    summary.built = scan.loaded;
    summary.text = scan.statusText;
    // The rows are rebuilt only when --log was asked for and the reopened results report being
    // logged.
    if (options.log && state.Results && state.Results->Logged())
        BuildResultRows(state, true);
    // Ctrl-C is watched from here on, so it can only interrupt the removal, not the reading of the
    // log.
    CatchInterrupt();
    return WriteRunOutput(state, options, summary, g_interrupted, stdout);
}

int RunHistory(int argc, char** argv)
{
    if (Help(argc, argv, kHistoryUsage))
        return 0;
    std::string list, from, to, object = "all", record;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each of these options takes the next argument. Given twice, the last one wins.
        std::string* target = arg == "--from"     ? &from
                              : arg == "--to"     ? &to
                              : arg == "--object" ? &object
                              : arg == "--record" ? &record
                                                  : nullptr;
        if (target) {
            if (i + 1 >= argc)
                return Usage(("option " + arg + " needs a value").c_str());
            *target = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage(("unknown option " + arg + " (see --help)").c_str());
        } else if (list.empty()) {
            list = arg;
        } else {
            return Usage("history takes one list: scans, removals or bookmarks");
        }
    }
    // Also rejects a call that names no list at all.
    if (list != "scans" && list != "removals" && list != "bookmarks")
        return Usage("history takes one list: scans, removals or bookmarks (see --help)");
    // By default --from is ten days before today and --to is today. Both are only used by the
    // scans and bookmarks lists.
    const QDate today = QDate::currentDate();
    if (from.empty())
        from = today.addDays(-10).toString("yyyy-MM-dd").toStdString();
    if (to.empty())
        to = today.toString("yyyy-MM-dd").toStdString();
    SetPaths(ResolveAppPaths());
    const std::string logs = LogsFolder();

    if (list == "removals") {
        // With --record, only that one file's pairs are listed and the dates are ignored.
        if (!record.empty()) {
            Row({"No", "Source file name", "Destination file name", "Size"});
            int n = 0;
            for (const RemovedFile& f : ListRemoveRecord(record))
                Row({std::to_string(++n), f.from, f.to, SizeText(MovedCopySize(f.to))});
            return 0;
        }
        Row({"No", "Operating Time", "Scan object", "Remove Folder"});
        int n = 0;
        for (const RemoveIndexEntry& e : ListRemoveIndex(logs))
            Row({std::to_string(++n), e.time, e.objectText, e.folder});
        return 0;
    }
    if (list == "scans") {
        static const char* const items[] = {"all", "basic", "email", "contacts", "music", "picture", "bookmark"};
        int item = -1;
        // The index in items is the item number passed to ScanObjectFilterOfItem, so "all" is 0
        // and "bookmark" is 6.
        for (int k = 0; k < 7; ++k)
            if (object == items[k])
                item = k;
        if (item < 0)
            return Usage("--object takes all, basic, email, contacts, music, picture or bookmark");
        DateTime begin = 0, end = 0;
        // Scan logs start at 00:00:01 of --from, while deleted bookmarks below start at 00:00:00;
        // both end at 23:59:59 of --to.
        if (!DateAt(from, 0, 0, 1, begin) || !DateAt(to, 23, 59, 59, end))
            return Usage("--from and --to take a date as yyyy-mm-dd");
        std::string first, last;
        // Turns the two times into the first and last bounds that ListScanLogs takes.
        ScanLogRange(begin, end, first, last);
        Row({"No", "Date", "Scan Object", "Scan Mode", "Group", "Count", "Size"});
        for (const ScanLogEntry& e : ListScanLogs(logs, first, last, ScanObjectFilterOfItem(item)))
            Row({std::to_string(e.number), e.date, e.objectText, e.modeText, std::to_string(e.groupCount),
                 std::to_string(e.unitCount), e.sizeText});
        return 0;
    }
    // Only the bookmarks list is left by this point.
    DateTime begin = 0, end = 0;
    if (!DateAt(from, 0, 0, 0, begin) || !DateAt(to, 23, 59, 59, end))
        return Usage("--from and --to take a date as yyyy-mm-dd");
    Row({"No", "Delete time", "Browser", "Bookmark name", "Bookmark URL"});
    for (const DeletedBookmarkEntry& e : ListBookmarkHistory(logs, begin, end))
        Row({std::to_string(e.number), e.time, e.browserText, e.name, e.url});
    return 0;
}

int RunRestore(int argc, char** argv)
{
    if (Help(argc, argv, kRestoreUsage))
        return 0;
    std::string record;
    bool noReplace = false;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-replace") {
            noReplace = true;
        } else if (arg == "--only") {
            if (i + 1 >= argc)
                return Usage("option --only needs a value");
            only.insert(argv[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage(("unknown option " + arg + " (see --help)").c_str());
        } else if (record.empty()) {
            record = arg;
        } else {
            // Paths after RECORD act the same as --only.
            only.insert(arg);
        }
    }
    if (record.empty())
        return Usage("restore needs a RECORD (see --help)");
    // Opening the record first turns an unreadable record into status 1 with the system's reason.
    std::FILE* probe = std::fopen(record.c_str(), "rb");
    if (!probe) {
        std::fprintf(stderr, "kelvane-scan: cannot read %s: %s\n", record.c_str(), std::strerror(errno));
        return 1;
    }
    std::fclose(probe);
    const std::vector<RemovedFile> files = ListRemoveRecord(record);
    // Every requested path must be a former path in the record, otherwise status 2 is returned
    // before anything is restored.
    for (const std::string& path : only) {
        bool listed = false;
        for (const RemovedFile& f : files)
            listed = listed || f.from == path;
        if (!listed)
            return Usage(("not in the record: " + path).c_str());
    }
    CatchInterrupt();
    int status = 0;
    for (const RemovedFile& f : files) {
        // With no paths named, every pair in the record is restored.
        if (!only.empty() && !only.count(f.from))
            continue;
        // Checked before each file, so Ctrl-C ends the run with status 130 after the current file,
        // and later files stay where they were moved.
        if (g_interrupted)
            return 130;
        std::string reason;
        const std::string outcome = RestoreMovedFile(f, noReplace, &reason);
        // Succeeded and Ignore leave the status at 0.
        if (outcome == "Failed" || outcome == "Lost")
            status = 3;
        std::fprintf(stdout, "%s\t%s%s%s\n", f.from.c_str(), outcome.c_str(), reason.empty() ? "" : "\t",
                     reason.c_str());
        // Flushed after each file, so a reader on a pipe sees each result as soon as it is done.
        std::fflush(stdout);
    }
    return status;
}

} // namespace kvl::cli
