// The texts and values of one line of the result list, made on demand from
// the row and the candidate group it points at.
#include "results/ResultList.h"

#include "app/TextHelpers.h"
#include "results/ResultGroups.h"

#include <type_traits>

namespace kvl {
namespace {

// Returns the group a row points at, or nullptr when its group index is past the end or, for a
// member row, its member index is; every caller then leaves its output empty or at defaults.
template <class Group>
const Group* GroupOf(const std::vector<Group>& groups, const ResultRow& row)
{
    if (row.Group >= groups.size())
        return nullptr;
    const Group& g = groups[row.Group];
    if (row.RowKind == rkMember && row.Member >= g.members.size())
        return nullptr;
    return &g;
}

// Two decimals and a percent sign: 87.5 becomes "87.50%".
std::string SimilarityText(double similarity) { return FormatText("%.2f", similarity) + "%"; }

// Caption and cells of a file line (ScanCases 1 to 4).
template <class Group>
std::vector<std::string> FileCells(const FolderTable& folders, const Group& g, const ResultRow& row)
{
    // The fifth cell carries the group id and the sixth the line kind, "0" for a header and "1"
    // for a member; IsHeaderLine reads that sixth cell.
    const std::string groupId = std::to_string(row.GroupId);
    // A header's caption is the group title and its first cell the member count; the date cells
    // stay empty.
    if (row.RowKind == rkHeader)
        return {GroupTitle(folders, g), FormatText("%d ", g.Count()) + " files", "", "", groupId, "0"};
    const auto& m = g.members[row.Member];
    std::string third;
    // Similar-file groups show each member's similarity in the third cell, and every other kind
    // shows its creation time; the branch is settled at compile time per group type.
    if constexpr (std::is_same_v<Group, TSearchSimilar>)
        third = SimilarityText(m.similarity);
    else
        third = DateTimeText(m.created);
    return {MemberPath(folders, g, m), SizeText(m.size), DateTimeText(m.modified), third, groupId, "1"};
}

} // namespace

std::vector<std::string> ResultRowCells(const SessionState& state, size_t index)
{
    std::vector<std::string> cells;
    if (index >= state.ResultRows.size())
        return cells;
    const ResultRow& row = state.ResultRows[index];
    // The lambda is called with the group vector VisitFileGroups picks for the scan case; cells
    // stays empty unless GroupOf finds the row's group.
    VisitFileGroups(state.Candidates, state.ScanCase, [&](const auto& groups) {
        if (const auto* g = GroupOf(groups, row))
            cells = FileCells(state.Candidates.folders, *g, row);
    });
    return cells;
}

// A line counts as a header unless it has a sixth cell other than "0", so an empty or short cell
// list is also drawn as a header.
bool IsHeaderLine(const std::vector<std::string>& cells)
{
    return !(cells.size() >= 6 && cells[5] != "0");
}

std::string ResultRowPath(const SessionState& state, size_t index)
{
    std::string path;
    if (index >= state.ResultRows.size())
        return path;
    const ResultRow& row = state.ResultRows[index];
    // Headers name no file, so only member rows get a path.
    if (row.RowKind != rkMember)
        return path;
    VisitFileGroups(state.Candidates, state.ScanCase, [&](const auto& groups) {
        if (const auto* g = GroupOf(groups, row))
            path = MemberPath(state.Candidates.folders, *g, g->members[row.Member]);
    });
    return path;
}

namespace {

// Fills the fields every record shares; nullptr when the row or its group is missing.
template <class Record, class Group>
const Group* RecordHead(const SessionState& state, size_t index, const std::vector<Group>& groups, Record& r)
{
    // An index past the end leaves r at its defaults.
    if (index >= state.ResultRows.size())
        return nullptr;
    const ResultRow& row = state.ResultRows[index];
    r.Ticked = row.Ticked;
    r.RowKind = row.RowKind;
    r.GroupId = row.GroupId;
    // Ticked, kind and id are copied even when the group is missing; Count, and a header's Name,
    // only when it is found.
    const Group* g = GroupOf(groups, row);
    if (g) {
        r.Count = g->Count();
        if (row.RowKind == rkHeader)
            r.Name = GroupTitle(state.Candidates.folders, *g);
    }
    return g;
}

} // namespace

TSearchResult FileResultRecord(const SessionState& state, size_t index)
{
    TSearchResult r;
    const FolderTable& folders = state.Candidates.folders;
    // One generic body serves the three group vectors; a scan case other than 1 to 3 never calls
    // it, so r comes back with only its defaults.
    auto fill = [&](const auto& groups) {
        const auto* g = RecordHead(state, index, groups, r);
        if (!g || r.RowKind == rkHeader)
            return;
        const auto& m = g->members[state.ResultRows[index].Member];
        r.Name = g->name;
        r.Size = m.size;
        r.Modified = m.modified;
        r.Created = m.created;
        // Same name: Path is the folder, so Path + Name is the file; otherwise the full path.
        r.Path = state.ScanCase == 1 ? folders.Path(m.folder) : MemberPath(folders, *g, m);
    };
    if (state.ScanCase == 1)
        fill(state.Candidates.sameName);
    else if (state.ScanCase == 2)
        fill(state.Candidates.sameContent);
    else if (state.ScanCase == 3)
        fill(state.Candidates.sameTitle);
    return r;
}

TSearchSimilarResult SimilarResultRecord(const SessionState& state, size_t index)
{
    TSearchSimilarResult r;
    // Only scan case 4 has similarity groups, so any other case returns a default record.
    if (state.ScanCase != 4)
        return r;
    const TSearchSimilar* g = RecordHead(state, index, state.Candidates.similar, r);
    if (!g)
        return r;
    // A header stands for the whole group and reports a similarity of 100.
    if (r.RowKind == rkHeader) {
        r.Similarity = 100.0;
        return r;
    }
    const TScanResultSimilar& m = g->members[state.ResultRows[index].Member];
    r.Name = g->name;
    r.Similarity = m.similarity;
    r.Size = m.size;
    r.Modified = m.modified;
    r.Created = m.created;
    r.FullPath = MemberPath(state.Candidates.folders, *g, m);
    return r;
}

} // namespace kvl
