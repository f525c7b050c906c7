// kelvane-scan's mail and contacts commands: the Outlook page's choices as
// options, the same run as the window's, and the shared output.
#include "cli/CliRemoval.h"
#include "cli/Commands.h"
#include "cli/HeadlessRunControl.h"
#include "cli/ResultWriter.h"
#include "cli/ScanOptions.h"
#include "core/RunControl.h"
#include "platform/AppPaths.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "tools/mail/OutlookScan.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kvl::cli {

namespace {

// Printed for --help, followed by kOutputUsage, which the mail and contacts commands share.
const char* const kMailUsage = R"(Usage: kelvane-scan mail [--maildir DIR | --dbx STOREDIR] --mode subject|content
                         [--same-date] [--same-size] [--same-sender] [output options]

Finds mails stored more than once in the Inbox of a Maildir (cur/ and new/;
default: "Mail Folder" of custom.ini, else ~/Maildir) or, with --dbx, in an
Outlook Express store folder (search only).

  --mode subject|content  the same subject (any letter case) or the same text
  --same-date, --same-size, --same-sender
                          duplicates also have the same received time, size
                          or sender
)";

const char* const kContactsUsage =
    R"(Usage: kelvane-scan contacts [--vcards DIR] --mode name|nickname|email [output options]

Finds contacts stored more than once in a folder of vCard files (one .vcf a
contact; default: "Contacts Folder" of custom.ini, else
$XDG_DATA_HOME/contacts).

  --mode name|nickname|email
                          the same first and last name, the same nickname, or
                          any e-mail address in common (any letter case)
)";

const char* const kOutputUsage = R"(Output:
  --format text|json      text (default): the lines of the result list; json:
                          {"scanObject","scanCase","groups":[{"group",
                          "members":[...]}]}, each member with its fields
  --export FILE           also writes the list as the Export button does
                          (HTML, XML, CSV or text by FILE's extension)
  --log                   also writes the scan log into the logs folder
  --remove                removes every member but the first of each group
                          through the store (mails to the Maildir's .Trash,
                          contacts to the desktop's trash) and prints the
                          Finish page instead of the list
Exit status: 0 done; 1 the output or export could not be written; 2 a wrong
command line or a store that cannot be read; 3 an item could not be removed;
130 Ctrl-C.
)";

// Filled only by Parse. also is set only for mails, because the --same-* flags are rejected in
// contacts mode.
struct OutlookCommandLine : OutputOptions {
    std::string mode;
    std::string folder; // --maildir, --vcards or --dbx
    bool dbx = false;
    bool help = false;
    MailAlsoHave also;
};

// Reads argv for mails (contacts false) or contacts; false with a message.
bool Parse(int argc, char** argv, bool contacts, OutlookCommandLine& o, std::string& error)
{
    // A word that starts with "--" and holds '=' is split at its first '='. Any other option takes
    // its value from the next argv word.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            hasValue = true;
        }
        // Uses the inline value if there is one; otherwise it consumes the next word and advances
        // i, so that word is not read again as an option. It gives false when argv has run out.
        auto take = [&](std::string& out) {
            if (!hasValue) {
                if (i + 1 >= argc)
                    return false;
                value = argv[++i];
            }
            out = value;
            return true;
        };
        // Handled before ParseOutputOption, which would take the next word as a removal kind. Here
        // --remove is a bare flag, and "store" marks the store's own removal.
        if (arg == "--remove") { // the store's own removal: no kind to choose
            if (hasValue) {
                error = "--remove takes no value here";
                return false;
            }
            o.remove = "store";
            continue;
        }
        // ParseOutputOption gives -1 with the message already set, 1 when it consumed an output
        // option, and 0 when the word is none of them.
        const int output = ParseOutputOption(arg, take, o, error);
        if (output < 0)
            return false;
        if (output > 0)
            continue;
        bool ok = true;
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--mode")
            ok = take(o.mode);
        else if (!contacts && (arg == "--maildir" || arg == "--dbx")) {
            // A folder already set means --maildir or --dbx came earlier, so a second one of
            // either is refused.
            if (!o.folder.empty()) {
                error = "give one of --maildir and --dbx";
                return false;
            }
            o.dbx = arg == "--dbx";
            ok = take(o.folder);
        } else if (contacts && arg == "--vcards")
            ok = take(o.folder);
        else if (!contacts && arg == "--same-date")
            o.also.sameDate = true;
        else if (!contacts && arg == "--same-size")
            o.also.sameSize = true;
        else if (!contacts && arg == "--same-sender")
            o.also.sameSender = true;
        else {
            error = "unknown option " + arg;
            return false;
        }
        if (!ok) {
            error = "option " + arg + " needs a value";
            return false;
        }
    }
    // Returns before the format and removal checks, so --help works even beside options that would
    // fail them.
    if (o.help)
        return true;
    // The shared check accepts fdupes, so it is refused here first; mail and contact groups have
    // no paths to list.
    if (o.format == "fdupes") {
        error = "--format takes text or json";
        return false;
    }
    // The checks run on a copy with remove cleared, so the file scan's removal kinds are never
    // applied to "store". The copy still gets every other output check.
    OutputOptions shared = o;
    shared.remove.clear();
    if (!CheckOutputOptions(shared, error))
        return false;
    // With --dbx the store is only searched, so removal is refused whatever the other options are.
    if (o.dbx && !o.remove.empty()) {
        error = "--remove: the Outlook Express store is only searched";
        return false;
    }
    return true;
}

int Run(int argc, char** argv, bool contacts)
{
    OutlookCommandLine o;
    std::string error;
    if (!Parse(argc, argv, contacts, o, error))
        return FailCommandLine(error + " (see --help)");
    if (o.help) {
        std::fputs(contacts ? kContactsUsage : kMailUsage, stdout);
        std::fputs(kOutputUsage, stdout);
        return 0;
    }
    OutlookScanOptions options;
    // Example: contacts with --mode email gives scanCase 9 and mail with --mode content gives 6. A
    // missing or unknown mode gives 0, which is refused below.
    if (contacts)
        options.scanCase = o.mode == "name" ? 7 : o.mode == "nickname" ? 8 : o.mode == "email" ? 9 : 0;
    else
        options.scanCase = o.mode == "subject" ? 5 : o.mode == "content" ? 6 : 0;
    if (options.scanCase == 0)
        return FailCommandLine(contacts ? "--mode takes name, nickname or email (see --help)"
                                        : "--mode takes subject or content (see --help)");
    options.also = o.also;
    // The application paths are set before SettingsFile is read, so the default locations come
    // from that settings file.
    SetPaths(ResolveAppPaths());
    options.locations = MailLocationsFromSettings(SettingsFile());
    // A folder given on the command line replaces the default for the one location in use: the
    // store root for --dbx, else the contacts or mail folder. It is made absolute when possible
    // and kept as given if that fails.
    if (!o.folder.empty()) {
        std::error_code ec;
        const std::string folder = std::filesystem::absolute(o.folder, ec).string();
        (o.dbx      ? options.locations.storeRoot
         : contacts ? options.locations.contactsFolder
                    : options.locations.mailFolder) = ec ? o.folder : folder;
    }
    options.mode = o.dbx ? omOutlookExpress : omOutlook;

    // Set up before the scan starts, so Ctrl-C during the run sets g_interrupted rather than
    // ending the process at once.
    CatchInterrupt();
    SessionState state;
    state.ScanObject = soOutlook;
    state.RunState = rsRunning;
    state.ScanStartTime = DateTimeNow();
    HeadlessRunControl run(state);
    const OutlookScanOutcome outcome = RunOutlookScan(state, run, options);
    // When no scan started, the failure lines are printed as a command-line failure, with the
    // location tried appended when one is known.
    if (!outcome.started) {
        const std::string where = o.dbx      ? options.locations.storeRoot
                                  : contacts ? options.locations.contactsFolder
                                             : options.locations.mailFolder;
        return FailCommandLine(Lines(outcome.failure) + (where.empty() ? "" : "\n(no store at " + where + ")"));
    }
    // Only a run still marked running becomes finished; a state the run control changed stays as
    // it is.
    if (state.RunState == rsRunning)
        state.RunState = rsFinished;
    if (!outcome.listError.empty())
        std::fprintf(stderr, "kelvane-scan: %s\n", outcome.listError.c_str());
    // Unreadable items do not change the exit status. They are only counted on standard error.
    if (outcome.skipped > 0)
        std::fprintf(stderr, "kelvane-scan: %lld %s could not be read and were passed over\n",
                     static_cast<long long>(outcome.skipped), contacts ? "contact files" : "message files");

    // Builds the rows that every writer reads; o.log is passed along with them.
    ResultSummary summary = BuildResultRows(state, o.log);
    // Only json gets the Outlook writer; for text, WriteRunOutput is given a null writer.
    std::unique_ptr<ResultWriter> writer = o.format == "json" ? MakeOutlookJsonWriter() : nullptr;
    int status = WriteRunOutput(state, o, summary, g_interrupted, stdout, writer.get());
    // A list error turns an otherwise clean status into 1. A nonzero status from the output is
    // kept as it is.
    if (status == 0 && !outcome.listError.empty())
        status = 1;
    // Ctrl-C overrides every other status, as a shell reports a run it ended.
    if (g_interrupted)
        status = 130;
    // The scan logs are waited for before returning, and a failed final flush of stdout turns the
    // status into 1.
    WaitForScanLogs();
    return std::fflush(stdout) == 0 ? status : 1;
}

} // namespace

// Entry point for "kelvane-scan mail"; the shared Run reads its options as mail options.
int RunMailScan(int argc, char** argv) { return Run(argc, argv, false); }

// Entry point for "kelvane-scan contacts".
int RunContactScan(int argc, char** argv) { return Run(argc, argv, true); }

} // namespace kvl::cli
