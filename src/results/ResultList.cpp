// Building the result rows from the run's result source, the summary line,
// the column click and the texts of a line.
#include "results/ResultList.h"

#include "results/ScanLog.h"

#include <algorithm>

namespace kvl {

namespace {

// In each group the files in kept folders come first (in their order), so
// the first member, the one every tick rule keeps, is one of them.
void PutKeptFilesFirst(SessionState& state)
{
    ResultRowList& rows = state.ResultRows;
    const IResultSource& source = *state.Results;
    for (size_t i = 0; i < rows.size();) {
        size_t first = rows[i].RowKind == rkHeader ? i + 1 : i;
        size_t end = first;
        while (end < rows.size() && rows[end].RowKind == rkMember)
            ++end;
        std::stable_partition(rows.begin() + long(first), rows.begin() + long(end),
                              [&](const ResultRow& row) { return state.Kept.Holds(source.ItemPath(row)); });
        i = end;
    }
}

} // namespace

ResultSummary FillResultRows(SessionState& state)
{
    ResultSummary summary;
    state.ResultRows.clear();
    if (!state.Results)
        return summary;
    static_cast<ResultCounts&>(summary) = state.Results->FillRows(state.ResultRows);
    if (!state.Kept.Empty() && state.Results->KeepsFirstMember())
        PutKeptFilesFirst(state);
    return summary;
}

std::string ResultSummaryText(const SessionState& state, const ResultSummary& summary)
{
    if (!state.Results)
        return {};
    return state.Results->SummaryText(summary);
}

ResultSummary BuildResultRows(SessionState& state, bool autoLog)
{
    state.SelectedCount = 0;
    if (!state.Results || state.Results->Empty())
        return {};
    IResultSource& source = *state.Results;
    source.Sort(source.SortKey(state), state.SortDescending);
    ResultSummary summary = FillResultRows(state);
    summary.built = true;
    // A list that keeps no first copy (junk) comes back all ticked.
    if (!source.KeepsFirstMember())
        SelectAllRows(state, true);
    if (summary.groups > 0 && autoLog && source.Logged())
        QueueScanLog(state, summary.members, summary.groups);
    summary.text = ResultSummaryText(state, summary);
    return summary;
}

ResultSummary SetSortColumn(SessionState& state, int column)
{
    state.SortDescending = !state.SortDescending;
    if (state.Results) {
        const int key = state.Results->SortKeyOfColumn(column);
        uint8_t& sortKey = state.Results->SortKey(state);
        if (key >= 0 && sortKey != key) {
            sortKey = uint8_t(key);
            state.SortDescending = false; // a new column starts ascending
        }
    }
    return BuildResultRows(state, false);
}

std::vector<std::string> ResultRowCells(const SessionState& state, size_t index)
{
    if (index >= state.ResultRows.size() || !state.Results)
        return {};
    return state.Results->Cells(state.ResultRows[index]);
}

bool IsHeaderLine(const std::vector<std::string>& cells) { return !(cells.size() >= 6 && cells[5] != "0"); }

std::string ResultRowPath(const SessionState& state, size_t index)
{
    if (index >= state.ResultRows.size() || !state.Results)
        return {};
    return state.Results->ItemPath(state.ResultRows[index]);
}

} // namespace kvl
