// The bookmark groups behind the result list: rows, the texts of each line
// (made when drawn), the sort, the scan log's keys and the removal.
#include "tools/bookmarks/BookmarkResults.h"

#include "core/ScanCodes.h"
#include "core/SessionState.h"
#include "core/TextHelpers.h"
#include "platform/TextCase.h"
#include "tools/bookmarks/BookmarkRemoval.h"

#include <algorithm>
#include <memory>

namespace kvl {
namespace {

// Short aliases keep the column table readable.
constexpr ColumnAlign L = ColumnAlign::Left;
constexpr ColumnAlign C = ColumnAlign::Center;

// A stable sort keeps equal keys in matching order. Descending swaps the operands rather than
// reversing, so ties stay in that order too.
template <class Items, class KeyOf>
void StableSortBy(Items& items, bool descending, KeyOf keyOf)
{
    if (descending)
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return keyOf(b) < keyOf(a); });
    else
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return keyOf(a) < keyOf(b); });
}

} // namespace

ColumnSpecs BookmarkResultColumns()
{
    // The last two columns have width 0: hidden carriers of the row flag ("0" header, "1" member
    // in Cells) and the bookmark ID.
    return {{"Bookmark Name/URL", L, 310},
            {"Browser", C, 60},
            {"Similarity", C, 55},
            {"Description", L, 165},
            {"Group", C, 43},
            {"ResultFlag", C, 0},
            {"ID", C, 0}};
}

void BookmarkResults::Clear() { matcher_.Clear(); }

void BookmarkResults::Sort(int key, bool descending)
{
    BookmarkGroups& groups = matcher_.SortableGroups();
    const bool byName = ScanCase() != 13;
    switch (key) {
    case 0:
        // Only the groups move; each group's members keep their order.
        StableSortBy(groups, descending, [&](const TSearchBookmark& g) { return TrimText(byName ? g.Name : g.Url); });
        return;
    case 1:
        // Members are reordered inside each group and the groups stay put, so the head with
        // Similarity 100 may no longer come first.
        for (TSearchBookmark& g : groups)
            StableSortBy(g.Items, descending, [](const TBookmarkInfo& m) { return uint16_t(m.Browser); });
        return;
    case 2:
        for (TSearchBookmark& g : groups)
            StableSortBy(g.Items, descending, [](const TBookmarkInfo& m) { return m.Similarity; });
        return;
    default: return;
    }
}

ResultCounts BookmarkResults::FillRows(ResultRowList& rows) const
{
    ResultCounts counts;
    rows.clear();
    const BookmarkGroups& groups = Groups();
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const TSearchBookmark& g = groups[gi];
        // Single bookmarks get no rows. For groups of 1, 3 and 2 items, ids 1 and 2 are given,
        // there are 7 rows (header, 3 members, header, 2 members) and members totals 5.
        if (g.Items.size() < 2)
            continue;
        const int32_t id = int32_t(++counts.groups);
        rows.push_back({uint32_t(gi), 0, id, false, rkHeader});
        for (size_t mi = 0; mi < g.Items.size(); ++mi)
            rows.push_back({uint32_t(gi), uint32_t(mi), id, false, rkMember});
        counts.members += int64_t(g.Items.size());
    }
    return counts;
}

ResultCounts BookmarkResults::RunningCounts() const
{
    // Taken from the matcher's counters, so they are valid during the scan; the third count is
    // always 0.
    return {matcher_.DuplicateGroups(), matcher_.BookmarksInGroups(), 0};
}

ColumnSpecs BookmarkResults::Columns() const { return BookmarkResultColumns(); }

// The bookmark list shares FileSortKey in the session state.
uint8_t& BookmarkResults::SortKey(SessionState& state) const { return state.FileSortKey; }

TSearchBookmarkResult BookmarkResults::Record(const ResultRow& row) const
{
    TSearchBookmarkResult r;
    r.Ticked = row.Ticked;
    r.RowKind = row.RowKind;
    r.GroupId = row.GroupId;
    const BookmarkGroups& groups = Groups();
    // A row pointing past the groups keeps only the row's own values.
    if (row.Group >= groups.size())
        return r;
    const TSearchBookmark& g = groups[row.Group];
    r.Count = g.Count;
    if (row.RowKind == rkHeader) {
        r.KeyText = ScanCase() == 13 ? g.Url : g.Name;
        return r;
    }
    if (row.Member >= g.Items.size())
        return r;
    const TBookmarkInfo& m = g.Items[row.Member];
    r.Browser = m.Browser;
    r.Similarity = m.Similarity;
    r.BookmarkId = m.BookmarkId;
    r.Name = m.Name;
    r.Url = m.Url;
    r.Folder = m.Folder;
    return r;
}

std::vector<std::string> BookmarkResults::Cells(const ResultRow& row) const
{
    const BookmarkGroups& groups = Groups();
    if (row.Group >= groups.size() || (row.RowKind == rkMember && row.Member >= groups[row.Group].Items.size()))
        return {};
    const TSearchBookmarkResult r = Record(row);
    const std::string groupId = std::to_string(r.GroupId);
    if (row.RowKind == rkHeader)
        return {r.KeyText, FormatText("%d ", r.Count) + " items", "", "", groupId, "0", ""};
    const bool byName = ScanCase() != 13;
    return {byName ? r.Name : r.Url,
            BrowserLabel(r.Browser),
            FormatText("%.2f", r.Similarity) + "%",
            byName ? r.Url : r.Name,
            groupId,
            "1",
            r.BookmarkId};
}

std::string BookmarkResults::SummaryText(const ResultCounts& counts) const
{
    return ResultSummaryText(soBookmark, ScanCase(), counts);
}

ExportValues BookmarkResults::Export(DateTime today) const
{
    ExportValues values = ExportValuesOf(soBookmark, ScanCase(), today);
    // A caption is a name or an address, never a local file to link to.
    values.captionLinks = false;
    return values;
}

int BookmarkResults::LogObjectCode() const { return ScanLogObjectCode(soBookmark, ScanCase()); }

int BookmarkResults::LogCaseCode() const { return ScanLogCaseCode(ScanCase()); }

LogDetailsWriter BookmarkResults::LogDetails(const ResultRowList& rows) const
{
    // Copied now: the keys are written later, on the log's thread.
    auto records = std::make_shared<std::vector<TSearchBookmarkResult>>();
    records->reserve(rows.size());
    // Each row's values are copied into the shared vector so the writer no longer needs the
    // groups.
    for (const ResultRow& row : rows)
        records->push_back(Record(row));
    return [records](ILogKeys& out) {
        // g starts at -1 so the first header writes Group0; j numbers members within a group and
        // restarts at each header.
        long long g = -1, j = 0;
        for (const TSearchBookmarkResult& r : *records) {
            if (r.RowKind == rkHeader) {
                const std::string group = "Group" + std::to_string(++g);
                j = 0;
                out.Put(group + "Name", r.KeyText);
                out.Put(group + "Num", int64_t(r.Count));
                out.Put(group + "GroupID", int64_t(r.GroupId));
                continue;
            }
            // Members before any header have no group to file under and are skipped.
            if (g < 0)
                continue;
            // The second member of the first group writes keys such as "Group0_Bookmark1_Name".
            const std::string item = "Group" + std::to_string(g) + "_Bookmark" + std::to_string(j++);
            out.Put(item + "_Browser", int64_t(r.Browser));
            // %.15g keeps up to 15 significant digits, so 100 is written as "100" and 87.5 as
            // "87.5".
            out.Put(item + "_Similarity", FormatText("%.15g", r.Similarity));
            out.Put(item + "_Id", r.BookmarkId);
            out.Put(item + "_Name", r.Name);
            out.Put(item + "_Url", r.Url);
            out.Put(item + "_Path", r.Folder);
        }
    };
}

std::unique_ptr<IRowRemover> BookmarkResults::MakeRowRemover(SessionState& state)
{
    // The backup question is asked once, when the remover is made. With no query set, the answer
    // is true.
    return std::make_unique<BookmarkRowRemover>(state, *this, BackupWanted());
}

const BookmarkResults* BookmarkResultsOf(const SessionState& state)
{
    // dynamic_cast yields nullptr when Results holds another tool's source or nothing.
    return dynamic_cast<const BookmarkResults*>(state.Results.get());
}

} // namespace kvl
