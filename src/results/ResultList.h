#pragma once
// The result list's engine: building rows from the candidate groups, sorting,
// ticking, and the texts of each line. The window's view and the enlarged
// window show these rows; kelvane-scan prints them.
#include "app/SessionState.h"

#include <string>
#include <vector>

namespace kvl {

struct ResultSummary {
    int64_t groups = 0;
    int64_t members = 0;
    int64_t totalSize = 0;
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

// Column click: new sort key or reversed direction, then a rebuild.
ResultSummary SetSortColumn(SessionState& state, int column, bool autoLog);
// "Select All Duplicates": every copy but the first of each group.
void SelectAllRows(SessionState& state, bool ticked);
// A left click on a line's tick picture.
void ToggleRowAt(SessionState& state, size_t index);
// The full path behind a file line (empty for headers).
std::string ResultRowPath(const SessionState& state, size_t index);

// Orders the groups (key 0) or the members within each group (keys 1 to 4)
// of the ScanCase in use. Stable: equal keys keep their order. O(n log n).
void SortResultGroups(CandidateList& candidates, int scanCase, int key, bool descending);

// Numbers the groups of two or more members in their current order and
// fills state.ResultRows, unticked, without sorting; returns the counts and
// the 64-bit size total (text left empty). BuildResultRows uses it after
// sorting; a reloaded scan can use it to keep its stored order.
ResultSummary FillResultRows(SessionState& state);
// "%d duplicate groups found where %d Files, ... are contained within." and
// the other tools' forms.
std::string ResultSummaryText(const SessionState& state, const ResultSummary& counts);

// The values of a line, for readers of single fields (removal, log, export,
// kelvane-scan): ScanCases 1 to 3, and ScanCase 4.
TSearchResult FileResultRecord(const SessionState& state, size_t index);
TSearchSimilarResult SimilarResultRecord(const SessionState& state, size_t index);

} // namespace kvl
