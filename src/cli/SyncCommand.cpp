// kelvane-scan sync and compare: the folder comparison with its
// synchronisation, and the two-file compare, as the "Synchronize files" page
// and the File Compare window run them.
#include "cli/Commands.h"
#include "cli/ResultWriter.h"
#include "platform/TextCase.h"
#include "tools/sync/SyncView.h"
#include "tools/sync/TwoFileCompare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kvl::cli {

namespace {

// Runs the sync and compare subcommands, each with its own argument loop in which "--" ends the
// options and any other word starting with "-" is refused. RunSync builds a TFileCompare over the
// two trimmed folders, turns its tree into view rows with RebuildView and a filter chosen from
// --apply and --direction, and may synchronise those rows with SyncRows. It then walks the rows
// once to print them. RunCompare checks two paths and prints the rows CompareTwoFiles returns.
// Both write tab-separated text lines or a single compact JSON document.
const char* const kSyncUsage = R"(usage: kelvane-scan sync LEFT RIGHT [options]

Compares two folder trees item by item and prints one line per item: its
state (left-only, right-only, same, left-newer, right-newer; "folder" for a
folder on both sides), its path below the folders ("/" ends a folder), then
the left date and size and the right date and size ("-" where absent).
Symbolic links and special files are no items: never entered nor copied.

  --direction WAY   both (default), to-right or to-left: with --apply, which
                    items are synchronised (each in its own direction)
  --apply           synchronise as Sync Now does and print each item's
                    outcome (Succeeded or Failed with the reason)
  --format FORMAT   text (default) or json
  --help            this text

Exit status: 0 done, 2 a wrong command line or a missing folder, 3 a copy failed.
)";

const char* const kCompareUsage = R"(usage: kelvane-scan compare FILE1 FILE2 [--format text|json]

Prints the seven rows of the File Compare window, one per line:
method, left value, right value and verdict, separated by tabs.
Exit status: 0 done, 1 a file could not be read, 2 a wrong command line or a missing file.
)";

// Exits with 2, the status both usage texts give for a wrong command line or a missing folder or
// file; refusals from the input checks also come through here.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "kelvane-scan: %s\n", message.c_str());
    return 2;
}

// An empty cell prints as "-", which the usage text names for an absent side.
std::string Dash(const std::string& text) { return text.empty() ? "-" : text; }

// Folder rows get a trailing "/" after their path below the compared folders.
std::string ShownPath(const TVSTNode& row) { return RowPath(row) + (row.IsDir ? "/" : ""); }

// Every row below parent, in view order.
void Walk(const TVSTNode& parent, const std::function<void(const TVSTNode&)>& visit)
{
    // The parent itself is not visited, only everything below it, depth first. The two walks in
    // RunSync share indices through before, so they must see the same rows in the same order.
    for (const auto& child : parent.Children) {
        visit(*child);
        Walk(*child, visit);
    }
}

const char* WayWord(const TVSTNode& row, int32_t stateBefore)
{
    // Callers pass the state from before synchronising, because afterwards the row's State may
    // read stFailed instead of the state that chose the direction. Without a direction, a folder
    // reads "folder" and a file "none".
    switch (CopyDirection(stateBefore)) {
    case CopyWay::ToRight: return "to-right";
    case CopyWay::ToLeft: return "to-left";
    default: return row.IsDir ? "folder" : "none";
    }
}

} // namespace

int RunSync(int argc, char** argv)
{
    std::vector<std::string> folders;
    std::string direction = "both", format = "text";
    bool apply = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next word by advancing i; at the end of argv it returns false, and the
        // caller reports that with the same message as an invalid value.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kSyncUsage, stdout);
            return 0;
        } else if (arg == "--apply") {
            apply = true;
        } else if (arg == "--direction") {
            // --direction is accepted without --apply, but it only changes the filter when --apply
            // is set.
            if (!value(direction) || (direction != "both" && direction != "to-right" && direction != "to-left"))
                return Fail("--direction takes both, to-right or to-left (see --help)");
        } else if (arg == "--format") {
            if (!value(format) || (format != "text" && format != "json"))
                return Fail("--format takes text or json (see --help)");
        } else if (arg == "--") {
            // After "--", every remaining word is a folder, even one that starts with "-".
            for (++i; i < argc; ++i)
                folders.push_back(argv[i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return Fail("unknown option " + arg + " (see --help)");
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 2)
        return Fail("sync takes two folders, LEFT and RIGHT (see --help)");

    TFileCompare comparison;
    comparison.LeftFolder = TrimText(folders[0]);
    comparison.RightFolder = TrimText(folders[1]);
    // A non-empty text from SyncFolderInputError refuses the pair before any comparison runs.
    std::string refusal = SyncFolderInputError(comparison.LeftFolder, comparison.RightFolder);
    if (!refusal.empty())
        return Fail(refusal);
    TFileTree* result = comparison.Compare();

    // Without --apply every row is shown; with it, the filter keeps only the rows that would be
    // synchronised. For example, "--apply --direction to-left" gives vfToLeft, and "both" gives
    // vfDifferences.
    const ViewFilter filter = !apply                    ? vfAll
                              : direction == "to-right" ? vfToRight
                              : direction == "to-left"  ? vfToLeft
                                                        : vfDifferences;
    std::unique_ptr<TVSTNode> root = RebuildView(*result, filter);
    // The first child of the view's root is taken as the top node, and Walk starts below it, so
    // that node itself is never printed.
    const TVSTNode& top = *root->Children.front();
    // The state each row had before it was synchronised, by row.
    std::vector<std::pair<const TVSTNode*, int32_t>> before;
    SyncCounts counts;
    if (apply) {
        // The states are recorded in walk order before SyncRows changes them, and the printing
        // walk reads them back by index k in the same order.
        Walk(top, [&](const TVSTNode& row) { before.emplace_back(&row, row.State); });
        SyncRows(comparison, *root, {}, counts);
    }

    QJsonArray items;
    size_t k = 0;
    Walk(top, [&](const TVSTNode& row) {
        // With --apply, a folder that still has children is not acted on itself and is not
        // printed, although its children are; files and empty folders are printed. k is advanced
        // before this return, so the indices into before stay aligned with the walk.
        const bool acted = apply && !(row.IsDir && !row.Children.empty());
        const int32_t was = apply ? before[k++].second : row.State;
        if (apply && !acted)
            return;
        if (format == "json") {
            QJsonObject item;
            PutPath(item, "path", RowPath(row));
            item["folder"] = bool(row.IsDir);
            item["state"] = StateWord(was);
            item["leftDate"] = QString::fromStdString(DateCell(row.LeftDate));
            item["leftSize"] = qint64(row.LeftSize);
            item["rightDate"] = QString::fromStdString(DateCell(row.RightDate));
            item["rightSize"] = qint64(row.RightSize);
            if (apply) {
                item["direction"] = WayWord(row, was);
                // Only stFailed reads as Failed; every other state after synchronising reads as
                // Succeeded.
                item["outcome"] = row.State == stFailed ? "Failed" : "Succeeded";
                if (!row.Reason.empty())
                    item["reason"] = QString::fromStdString(row.Reason);
            }
            items.append(item);
        } else if (apply) {
            std::printf("%s\t%s\t%s%s%s\n", row.State == stFailed ? "Failed" : "Succeeded", WayWord(row, was),
                        ShownPath(row).c_str(), row.Reason.empty() ? "" : "\t", row.Reason.c_str());
        } else {
            // A side's size is printed only when its date is non-zero, so for a left-only file the
            // right side shows "-" for both date and size. Without --apply, row.State is still the
            // state that was compared.
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", StateWord(row.State), ShownPath(row).c_str(),
                        Dash(DateCell(row.LeftDate)).c_str(),
                        Dash(row.LeftDate ? std::to_string(row.LeftSize) : "").c_str(),
                        Dash(DateCell(row.RightDate)).c_str(),
                        Dash(row.RightDate ? std::to_string(row.RightSize) : "").c_str());
        }
    });
    if (format == "json") {
        QJsonObject doc;
        doc["left"] = QString::fromStdString(comparison.LeftFolder);
        doc["right"] = QString::fromStdString(comparison.RightFolder);
        doc["items"] = items;
        if (apply) {
            doc["copied"] = qint64(counts.copied);
            doc["failed"] = qint64(counts.failed);
        }
        std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
    } else if (apply) {
        // Text output without --apply has no summary line.
        std::printf("%lld copied, %lld failed\n", static_cast<long long>(counts.copied),
                    static_cast<long long>(counts.failed));
    }
    // counts stay zero without --apply, so only a failed copy during SyncRows gives 3.
    return counts.failed > 0 ? 3 : 0;
}

int RunCompare(int argc, char** argv)
{
    std::vector<std::string> files;
    std::string format = "text";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kCompareUsage, stdout);
            return 0;
        } else if (arg == "--format") {
            // The value is checked before it is consumed, and i advances only when the value is
            // valid.
            if (i + 1 >= argc || (std::strcmp(argv[i + 1], "text") != 0 && std::strcmp(argv[i + 1], "json") != 0))
                return Fail("--format takes text or json (see --help)");
            format = argv[++i];
        } else if (arg == "--") {
            for (++i; i < argc; ++i)
                files.push_back(argv[i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return Fail("unknown option " + arg + " (see --help)");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2)
        return Fail("compare takes two files, FILE1 and FILE2 (see --help)");
    // Both paths are trimmed before FileCompareInputError checks them, and the trimmed forms are
    // the ones compared and printed.
    const std::string left = TrimText(files[0]), right = TrimText(files[1]);
    std::string refusal = FileCompareInputError(left, right);
    if (!refusal.empty())
        return Fail(refusal);
    std::string error;
    std::vector<FileCompareRow> rows = CompareTwoFiles(left, right, {}, error);
    // A non-empty error ends with status 1, and no rows are printed even if some were returned.
    if (!error.empty()) {
        std::fprintf(stderr, "kelvane-scan: %s\n", error.c_str());
        return 1;
    }
    if (format == "json") {
        QJsonArray list;
        for (const FileCompareRow& row : rows)
            list.append(QJsonObject{{"method", QString::fromStdString(row.method)},
                                    {"left", QString::fromStdString(row.left)},
                                    {"right", QString::fromStdString(row.right)},
                                    {"result", QString::fromStdString(row.result)}});
        QJsonObject doc;
        PutPath(doc, "left", left);
        PutPath(doc, "right", right);
        doc["rows"] = list;
        std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
    } else {
        for (const FileCompareRow& row : rows)
            std::printf("%s\t%s\t%s\t%s\n", row.method.c_str(), row.left.c_str(), row.right.c_str(),
                        row.result.c_str());
    }
    return 0;
}

} // namespace kvl::cli
