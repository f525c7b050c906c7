/*
 * Carries out the command line's part of a run after the scan: writing the export, and either
 * printing the result list or removing the duplicates and printing the Finish report.
 * WriteRunOutput is the entry point. It exports first, then either hands the rows to a
 * ResultWriter or ticks every row and removes them with the same calls as the Delete Process page.
 * A process-wide removal lock lets only one removal run at a time. The caller's interrupt flag
 * becomes a stop during removal through RemovalRunControl.
 */
#include "cli/CliRemoval.h"

#include "cli/ResultWriter.h"
#include "platform/FileFacts.h"
#include "platform/RemovalLock.h"
#include "results/Export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <filesystem>

namespace kvl::cli {

namespace {

// No window to pump; Ctrl-C acts as Stop on the Delete Process page.
class RemovalRunControl : public RunControl {
public:
    // Keeps a reference to the caller's flag, so that flag must outlive this object.
    RemovalRunControl(SessionState& state, const volatile std::sig_atomic_t& interrupted)
        : RunControl(state), interrupted_(interrupted)
    {
    }
    void ProcessPendingMessages() override
    {
        if (interrupted_)
            State().RunState = rsStopDuringRemoval;
    }

private:
    // Read on every ProcessPendingMessages call; it is set from outside by a signal handler, which
    // is why it is volatile.
    const volatile std::sig_atomic_t& interrupted_;
};

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// folder is cleared first, so every option but folder: leaves it empty. "folder:" with nothing
// after it is rejected. A relative folder is made absolute from the working directory and
// normalised, and a slash is added: "folder:out" in /home/u gives "/home/u/out/".
bool ParseRemoveOption(const std::string& text, DeletionOption& option, std::string& folder, std::string& error)
{
    folder.clear();
    if (text == "trash")
        option = DeletionOption::RecycleBin;
    else if (text == "delete")
        option = DeletionOption::DeleteDirectly;
    else if (text == "erase")
        option = DeletionOption::Pulverizer;
    else if (text.rfind("folder:", 0) == 0 && text.size() > 7) {
        option = DeletionOption::RemoveToFolder;
        std::error_code ec;
        folder = std::filesystem::absolute(text.substr(7), ec).lexically_normal().string();
        if (ec || !IsFolderOrLinkToOne(folder)) {
            error = "--remove folder:DIR needs an existing folder: " + text.substr(7);
            return false;
        }
        if (folder.back() != '/')
            folder += '/';
    } else {
        error = "--remove takes trash, delete, folder:DIR or erase";
        return false;
    }
    return true;
}

// Returns the written file's path, or an empty string with error set when writing failed.
std::string ExportRows(const SessionState& state, const std::string& name, std::string& error)
{
    // The columns the window's list has for this run.
    const ColumnSpecs specs = state.Results ? state.Results->Columns() : ColumnSpecs{};
    std::vector<ExportColumn> columns;
    for (const ColumnSpec& c : specs)
        columns.push_back({c.caption, c.width});
    const ExportKind kind = ExportKindOfName(name);
    const std::string path = ExportFileName(name, kind);
    if (!WriteExport(ExportTableFromRows(state, columns), kind, path)) {
        error = "Failed to export data to " + path;
        return {};
    }
    return path;
}

FinishReport RemoveDuplicates(SessionState& state, DeletionOption option, const std::string& folder,
                              const volatile std::sig_atomic_t& interrupted)
{
    FinishReport report;
    // One removal at a time: a second run waits for the first (its Ctrl-C still stops it).
    RemovalLock lock;
    // TryLock is attempted first; after that the lock is retried every 200 ms. A Ctrl-C while
    // waiting returns an empty report with nothing removed.
    if (!lock.TryLock()) {
        std::fprintf(stderr, "kelvane-scan: another removal is running; waiting for it to finish\n");
        while (!lock.Lock(std::chrono::milliseconds(200)))
            if (interrupted)
                return report;
    }
    // Every row is ticked first, as the Select All box does.
    SelectAllRows(state, true);
    std::string removalFolder;
    // The removal folder is made only when there are rows to move.
    if (option == DeletionOption::RemoveToFolder && !state.ResultRows.empty())
        removalFolder = MakeRemovalFolder(folder, state.ScanObject, DateTimeNow());
    state.RunState = rsFinished;
    // A Ctrl-C from here on sets rsStopDuringRemoval instead of a scan stop.
    RemovalRunControl run(state, interrupted);
    // Rows that are no files (mails, contacts) go through their own store's removal.
    if (std::unique_ptr<IRowRemover> own = state.Results ? state.Results->MakeRowRemover(state) : nullptr)
        RemoveTickedRows(state, run, *own, false, report);
    else
        RemoveTickedRows(state, run, option, removalFolder, report);
    return report;
}

// JSON gives the counts and the three finish lines in one object. Text gives one tab-separated
// line per row, with the reason column only when there is a reason, then the finish lines that are
// not empty.
void WriteFinishReport(const FinishReport& report, const std::string& format, std::FILE* out)
{
    if (format == "json") {
        QJsonArray rows;
        for (const FinishRow& row : report.rows) {
            QJsonObject item{{"status", Q(row.status)}};
            PutPath(item, "file", row.caption);
            if (!row.reason.empty())
                item.insert("reason", Q(row.reason));
            rows.append(item);
        }
        QJsonObject doc{{"finish", rows},
                        {"found", qint64(report.found)},
                        {"selected", qint64(report.selected)},
                        {"succeeded", qint64(report.successes)},
                        {"failed", qint64(report.failures)},
                        {"lines", QJsonArray{Q(report.foundLine), Q(report.successLine), Q(report.failureLine)}}};
        std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Compact).constData(), out);
        std::fputc('\n', out);
        return;
    }
    for (const FinishRow& row : report.rows)
        std::fprintf(out, "%s\t%s%s%s\n", row.caption.c_str(), row.status.c_str(), row.reason.empty() ? "" : "\t",
                     row.reason.c_str());
    for (const std::string* line : {&report.foundLine, &report.successLine, &report.failureLine})
        if (!line->empty())
            std::fprintf(out, "%s\n", line->c_str());
}

// Returns 1 when the export failed, otherwise 0. After a removal, 3 replaces that when any removal
// failed.
int WriteRunOutput(SessionState& state, const OutputOptions& options, const ResultSummary& summary,
                   const volatile std::sig_atomic_t& interrupted, std::FILE* out, ResultWriter* writer)
{
    int status = 0;
    if (options.exportFile && !state.ResultRows.empty()) {
        std::string error;
        if (ExportRows(state, *options.exportFile, error).empty()) {
            std::fprintf(stderr, "kelvane-scan: %s\n", error.c_str());
            status = 1;
        }
    }
    // A stopped scan found too little to remove by; a Ctrl-C after it stops the removal instead.
    const bool acting = !options.remove.empty() || !options.link.empty();
    // When a removal was asked for but the scan was stopped, the list is printed instead. A writer
    // passed by the caller takes the place of the one for the chosen format.
    if (!acting || state.RunState == rsStopRequested) {
        if (acting)
            std::fputs("kelvane-scan: the scan was stopped; nothing was removed\n", stderr);
        if (writer)
            writer->Write(state, summary, out);
        else
            MakeResultWriter(options.format, options.null)->Write(state, summary, out);
        return status;
    }
    // options.link chooses HardLink for "hard" and Reflink for anything else; otherwise the
    // --remove text is parsed again.
    DeletionOption option = DeletionOption::RecycleBin;
    std::string folder, error;
    if (!options.link.empty())
        option = options.link == "hard" ? DeletionOption::HardLink : DeletionOption::Reflink;
    else
        ParseRemoveOption(options.remove, option, folder, error); // checked with the command line
    FinishReport report = RemoveDuplicates(state, option, folder, interrupted);
    WriteFinishReport(report, options.format, out);
    // Any failed removal gives exit status 3.
    return report.failures > 0 ? 3 : status;
}

} // namespace kvl::cli
