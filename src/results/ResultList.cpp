// Building the result rows from the candidate groups, the summary line and
// the column click.
#include "results/ResultList.h"

#include "app/TextHelpers.h"
#include "results/ResultGroups.h"
#include "results/ScanLog.h"

namespace kvl {
namespace {

bool IsFileCase(int scanCase) { return scanCase >= 1 && scanCase <= 4; }

} // namespace

ResultSummary FillResultRows(SessionState& state)
{
    ResultSummary counts;
    ResultRowList& rows = state.ResultRows;
    rows.clear();
    VisitFileGroups(state.Candidates, state.ScanCase, [&](const auto& groups) {
        size_t total = 0;
        for (const auto& g : groups)
            if (g.members.size() >= 2)
                total += 1 + g.members.size();
        rows.reserve(total);
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            const auto& g = groups[gi];
            if (g.members.size() < 2)
                continue;
            const int32_t id = int32_t(++counts.groups);
            rows.push_back({uint32_t(gi), 0, id, false, rkHeader});
            for (size_t mi = 0; mi < g.members.size(); ++mi) {
                rows.push_back({uint32_t(gi), uint32_t(mi), id, false, rkMember});
                counts.totalSize += g.members[mi].size;
            }
            counts.members += int64_t(g.members.size());
        }
    });
    return counts;
}

std::string ResultSummaryText(const SessionState& state, const ResultSummary& counts)
{
    const auto groups = static_cast<long long>(counts.groups);
    const auto members = static_cast<long long>(counts.members);
    const std::string size = SizeText(counts.totalSize);
    if (state.ScanObject == soJunk)
        return FormatText("%lld junk files have been found, ", members) + size + " are contained within.";
    if (state.ScanObject == soBookmark)
        return FormatText("%lld duplicate groups found where %lld Bookmarks.", groups, members);
    const char* kind = "Files";
    if (state.ScanCase == 5 || state.ScanCase == 6)
        kind = "Emails";
    else if (state.ScanCase >= 7 && state.ScanCase <= 9)
        kind = "Contacts";
    return FormatText("%lld duplicate groups found where %lld %s, ", groups, members, kind) + size +
           " are contained within.";
}

ResultSummary BuildResultRows(SessionState& state, bool autoLog)
{
    state.SelectedCount = 0;
    if (state.Candidates.Empty())
        return {};
    if (IsFileCase(state.ScanCase))
        SortResultGroups(state.Candidates, state.ScanCase, state.FileSortKey, state.SortDescending);
    ResultSummary summary = FillResultRows(state);
    summary.built = true;
    if (summary.groups > 0 && autoLog && state.ScanObject != soJunk)
        QueueScanLog(state, summary.members, summary.groups);
    summary.text = ResultSummaryText(state, summary);
    return summary;
}

ResultSummary SetSortColumn(SessionState& state, int column, bool autoLog)
{
    state.SortDescending = !state.SortDescending;
    auto choose = [&](uint8_t& sortKey, int key) {
        if (sortKey != key) {
            sortKey = uint8_t(key);
            state.SortDescending = false; // a new column starts ascending
        }
    };
    const int sc = state.ScanCase;
    if (IsFileCase(sc)) {
        if (column >= 0 && column <= 3)
            choose(state.FileSortKey, column + 1);
    } else if (sc == 5 || sc == 6) {
        if (column >= 0 && column <= 3)
            choose(state.MailSortKey, column);
    } else if (sc >= 7 && sc <= 9) {
        if (column >= 0 && column <= 3)
            choose(state.ContactSortKey, column);
    } else if (sc == 12 || sc == 13) {
        if (column >= 0 && column <= 2)
            choose(state.FileSortKey, column);
    }
    return BuildResultRows(state, autoLog);
}

} // namespace kvl
