#pragma once
// The one interface through which a tool hands its groups to the result
// list, the removal, the scan log and the export. Those know no tool: they
// ask the run's source for the lines' cells, the sort, the tick rule, the
// log keys and the export values, and for a remover of rows that are not
// plain files. A tool implements it over its own group records and puts
// one into SessionState::Results when its run starts.
#include "common/DateTime.h"
#include "core/ResultColumns.h"
#include "core/ResultRows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

struct SessionState;
class IShell;

// What a scan saw of a file, so that a removal acts on that file alone.
struct FileIdentity {
    std::string root; // the scanned folder it was found below; empty when not known
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    DateTime modified = 0;
};

// Groups and members that a build of the rows numbered, and the size total.
struct ResultCounts {
    int64_t groups = 0;
    int64_t members = 0;
    int64_t totalSize = 0;
};

// Where a tool writes the keys of its rows in a scan log's [DETAILS].
class ILogKeys {
public:
    virtual ~ILogKeys() = default;
    virtual void Put(const std::string& key, const std::string& value) = 0;
    void Put(const std::string& key, int64_t value) { Put(key, std::to_string(value)); }
};
// Made on the caller's thread from what the rows show at that moment; run
// later on the log thread, so it must not touch the groups again.
using LogDetailsWriter = std::function<void(ILogKeys&)>;

// Removes the items of one kind of result row (mails, contacts, bookmarks:
// whatever is not a plain file).
class IRowRemover {
public:
    virtual ~IRowRemover() = default;
    // "files", "mails", "contacts", "bookmarks".
    virtual std::string KindWord() const = 0;
    // The Finish row's caption of a member row.
    virtual std::string DisplayText(size_t index) const = 0;
    // Removes the row's item; its status.
    virtual std::string Remove(size_t index) = 0;
    // Why the last Remove failed (empty when it did not or nobody knows).
    virtual std::string Reason() const { return {}; }
    // Runs once before the rows (the junk cleaner's fixed categories).
    virtual void Prepare() { }
};

// What an export file shows of the run besides its lines.
struct ExportValues {
    std::string title;       // "List of Duplicate Files"
    std::string kindWord;    // "files"
    std::string modeText;    // "Scan for same name"
    std::string defaultName; // the file name offered, without extension
    // The list holds originals and their duplicates (junk lists hold only
    // junk: no such line, no group column, one count).
    bool listsOriginals = true;
    bool thumbnails = false;            // the HTML report shows each picture beside its caption
    bool captionLinks = true;           // the HTML report links each caption to its file
    int widths[5] = {50, 8, 16, 16, 6}; // percent of the HTML table per column
};

class IResultSource {
public:
    virtual ~IResultSource() = default;

    // --- The groups. Cost: Empty O(1); Sort O(n log n); FillRows O(rows).
    virtual bool Empty() const = 0;
    virtual void Clear() = 0;
    // Orders the groups (or the members inside each group) by one of the
    // tool's sort keys. Stable: equal keys keep their order.
    virtual void Sort(int key, bool descending) = 0;
    // Numbers the groups of two or more members in their current order and
    // fills rows with a header and the members of each, unticked.
    virtual ResultCounts FillRows(ResultRowList& rows) const = 0;
    // Groups of two or more and the items in them so far, for the progress
    // shown while the run goes on (O(1)).
    virtual ResultCounts RunningCounts() const { return {}; }

    // --- Columns and sorting.
    // The list's columns for this run.
    virtual ColumnSpecs Columns() const = 0;
    // The sort key a click on column chooses; -1 when it only turns the order.
    virtual int SortKeyOfColumn(int column) const = 0;
    // Where the session keeps the tool's sort key.
    virtual uint8_t& SortKey(SessionState& state) const = 0;

    // --- Lines, made when drawn or written.
    // The caption and the cells of a line; a last hidden cell "0" marks a
    // header, "1" a member. Empty for a row that points nowhere.
    virtual std::vector<std::string> Cells(const ResultRow& row) const = 0;
    // The file behind a member line; empty for headers and rows that are no file.
    virtual std::string ItemPath(const ResultRow& row) const = 0;
    // Whether a line's caption names a file the desktop can open.
    virtual bool CaptionsArePaths() const { return true; }
    // Shows the item of a member line that is no file (a mail, a contact)
    // with the desktop's program for it; false when nothing was shown.
    virtual bool OpenItem(const ResultRow& row, IShell& shell) const
    {
        (void)row;
        (void)shell;
        return false;
    }
    // What the scan saw of a member line's file; false when the row is no
    // file or nothing is known of it.
    virtual bool ItemIdentity(const ResultRow& row, FileIdentity& identity) const
    {
        (void)row;
        (void)identity;
        return false;
    }
    // Whether the files of a group hold the same bytes, so that a copy is
    // removed only while its kept file still does.
    virtual bool GroupsShareContent() const { return false; }

    // --- Ticks: "Select All Duplicates" and a header's click leave each
    // group's first member unticked (junk rows tick everything).
    virtual bool KeepsFirstMember() const { return true; }

    // --- Texts.
    virtual std::string SummaryText(const ResultCounts& counts) const = 0;
    // The export of a run made on today.
    virtual ExportValues Export(DateTime today) const = 0;

    // --- Scan log: whether one is written, its codes and its keys.
    virtual bool Logged() const { return true; }
    virtual int LogObjectCode() const = 0;
    virtual int LogCaseCode() const = 0;
    virtual LogDetailsWriter LogDetails(const ResultRowList& rows) const = 0;

    // Why a member line's file must stay for now (empty: it may go); the
    // file removal asks right before it acts (a running browser's files).
    virtual std::string RemovalHold(const ResultRow& row) const
    {
        (void)row;
        return {};
    }
    // Runs once before a removal of file rows (the junk cleaner empties the
    // trash there when asked to).
    virtual void BeforeFileRemoval() { }

    // --- Removal: nullptr when the rows are files, removed by ItemPath with
    // the deletion option; else the tool's own remover.
    virtual std::unique_ptr<IRowRemover> MakeRowRemover(SessionState&) { return nullptr; }
};

} // namespace kvl
