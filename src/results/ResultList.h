#pragma once
// The result list's engine: building rows from the run's result source,
// sorting, ticking, and the texts of each line. The window's view and the
// enlarged window show these rows; kelvane-scan prints them. It knows no
// tool: everything particular comes through SessionState::Results.
#include "core/SessionState.h"

#include <string>
#include <vector>

namespace kvl {

// The counts of the build (groups, members, 64-bit size total) and what the window shows of them.
struct ResultSummary : ResultCounts {
    std::string text;   // the bold summary line under the list
    bool built = false; // false when there were no candidate groups (nothing changed)
};

// Sorts the groups, rebuilds state.ResultRows (ticks reset), writes the scan
// log when due (autoLog) and returns the summary. Leaves everything as it
// was when there are no candidate groups.
ResultSummary BuildResultRows(SessionState& state, bool autoLog);

// The caption and five cells of a line ("" for an index past the end); a
// sixth cell for kinds with a hidden identifier.
std::vector<std::string> ResultRowCells(const SessionState& state, size_t index);
// Group headers (and lines without a fifth cell) are drawn bold and blue on grey.
bool IsHeaderLine(const std::vector<std::string>& cells);

// Column click: new sort key or reversed direction, then a rebuild. Writes
// no scan log: a re-sorted list is the same scan, logged once when it ended.
ResultSummary SetSortColumn(SessionState& state, int column);
// "Select All Duplicates": every copy but the first of each group.
void SelectAllRows(SessionState& state, bool ticked);
// A left click on a line's tick picture.
void ToggleRowAt(SessionState& state, size_t index);
// Ticking by place. Each keeps the list's rules: a header's picture shows
// whether any of its members is ticked, SelectedCount stays the number of
// ticked members, and a group never has all its copies ticked by these
// (the removal still checks the file kept).
// Ticks (tick) or unticks every member whose file lies in folder or below.
// Ticking leaves the first member in the folder unticked when no other
// member of its group would stay. Returns the members changed.
int64_t TickInFolder(SessionState& state, const std::string& folder, bool tick);
// Keeps the newest (or the oldest) file of each group by its modification
// time and ticks every other member. Groups whose files' times are not
// known are left as they were.
void KeepOneOfEachGroup(SessionState& state, bool newest);
// Which lines a filter shows: members whose path holds text (case-
// insensitive), and the header of every group with such a member. Empty
// text shows every line.
std::vector<bool> LinesMatching(const SessionState& state, const std::string& text);

// The full path behind a file line (empty for headers).
std::string ResultRowPath(const SessionState& state, size_t index);

// Numbers the groups of two or more members in their current order and
// fills state.ResultRows, unticked, without sorting; returns the counts and
// the 64-bit size total (text left empty). BuildResultRows uses it after
// sorting; a reloaded scan can use it to keep its stored order.
ResultSummary FillResultRows(SessionState& state);
// The summary line of the run's source.
std::string ResultSummaryText(const SessionState& state, const ResultSummary& counts);

} // namespace kvl
