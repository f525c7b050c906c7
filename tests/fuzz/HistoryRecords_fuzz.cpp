// Reads any bytes as the history reads its files: as a scan log reopened
// into a session (every row must point at an item its source can show), as
// the removal index, a removal record and the deleted bookmarks, and as a
// stored time.
#include "history/HistoryLists.h"
#include "history/LogTime.h"
#include "history/ScanReopen.h"
#include "results/ResultList.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ReopenedScan scan = ReopenScanLogText(text);
    if (!scan.loaded && !scan.rows.empty())
        std::abort();
    SessionState state;
    ApplyReopenedScan(state, scan);
    if (!state.ResultRows.empty() && !state.Results)
        std::abort();
    for (size_t i = 0; i < state.ResultRows.size(); ++i)
        if (ResultRowCells(state, i).empty())
            std::abort();
    if (state.Results && !state.ResultRows.empty()) {
        // A column click re-sorts and rebuilds from the same groups.
        SetSortColumn(state, 0);
        for (size_t i = 0; i < state.ResultRows.size(); ++i)
            if (ResultRowCells(state, i).empty())
                std::abort();
    }

    const IniDocument doc = IniDocument::Parse(std::string(text));
    for (const RemoveIndexEntry& e : RemoveIndexEntries(doc))
        if (e.folder.empty())
            std::abort();
    for (const RemovedFile& f : RemoveRecordPairs(doc))
        if (f.from.empty() || f.to.empty())
            std::abort();
    for (const DeletedBookmarkEntry& b : BookmarkHistoryEntries(doc, LLONG_MIN, LLONG_MAX))
        if (b.number < 1 || b.time.size() != 19)
            std::abort();

    (void)ParseLogTime(text.substr(0, 19));
    (void)PunctuateStamp(text.substr(0, 14));
    return 0;
}
