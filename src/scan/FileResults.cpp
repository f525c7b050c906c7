// The file scan's groups behind the result list: rows, the texts and values
// of each line (made on demand from the row and the group it points at),
// columns and the words of the summary and the export.
#include "scan/FileResults.h"

#include "core/ScanCodes.h"
#include "core/SessionState.h"
#include "core/TextHelpers.h"
#include "scan/FileGroups.h"

#include <type_traits>

namespace kvl {
namespace {

// A member row fits only if both its group and member index are in range; a header needs only the
// group. nullptr for a row that does not fit the current groups.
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

// Two decimals and a percent sign: 87.456 gives "87.46%".
std::string SimilarityText(double similarity) { return FormatText("%.2f", similarity) + "%"; }

// Caption and cells of a file line (ScanCases 1 to 4).
template <class Group>
std::vector<std::string> FileCells(const FolderTable& folders, const Group& g, const ResultRow& row)
{
    const std::string groupId = std::to_string(row.GroupId);
    // The last cell fills the ResultFlag column: "0" for a header, "1" for a member.
    if (row.RowKind == rkHeader)
        return {GroupTitle(folders, g), FormatText("%d ", g.Count()) + " files", "", "", groupId, "0"};
    const auto& m = g.members[row.Member];
    std::string third;
    // The fourth cell is the similarity for ScanCase 4 and the creation time otherwise, matching
    // the column AdjustFileColumns renames.
    if constexpr (std::is_same_v<Group, TSearchSimilar>)
        third = SimilarityText(m.similarity);
    else
        third = DateTimeText(m.created);
    return {MemberPath(folders, g, m), SizeText(m.size), DateTimeText(m.modified), third, groupId, "1"};
}

// Fills the fields every record shares; nullptr when the row or its group is missing.
template <class Record, class Group>
const Group* RecordHead(const FolderTable& folders, const ResultRow& row, const std::vector<Group>& groups, Record& r)
{
    // Tick, kind and group id are copied even when the group is missing, so the record still
    // describes the row.
    r.Ticked = row.Ticked;
    r.RowKind = row.RowKind;
    r.GroupId = row.GroupId;
    const Group* g = GroupOf(groups, row);
    if (g) {
        r.Count = g->Count();
        if (row.RowKind == rkHeader)
            r.Name = GroupTitle(folders, *g);
    }
    return g;
}

constexpr ColumnAlign L = ColumnAlign::Left;
constexpr ColumnAlign C = ColumnAlign::Center;

} // namespace

// Groups of fewer than two members get no rows, and ids count only the shown groups, from 1.
// Groups of sizes 1, 3 and 2 give header id 1 for group 1 with its 3 members, then header id 2 for
// group 2 with its 2: 7 rows, 2 groups, 5 members.
ResultCounts FileResults::FillRows(ResultRowList& rows) const
{
    ResultCounts counts;
    rows.clear();
    VisitFileGroups(candidates_, scanCase_, [&](const auto& groups) {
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

// Reorders the groups or their members in place; rows hold indices, so rows built earlier then
// point at whatever now sits at those indices.
void FileResults::Sort(int key, bool descending) { SortResultGroups(candidates_, scanCase_, key, descending); }

ColumnSpecs FileResults::Columns() const
{
    // Widths depend on the tool; then the case sets the name width and the fourth column.
    ColumnSpecs columns = FileResultColumns(scanObject_);
    AdjustFileColumns(columns, scanCase_);
    return columns;
}

// Returned by reference so the caller can read and change the stored key.
uint8_t& FileResults::SortKey(SessionState& state) const { return state.FileSortKey; }

std::vector<std::string> FileResults::Cells(const ResultRow& row) const
{
    std::vector<std::string> cells;
    // Cells stay empty for a case outside 1 to 4 or for a row that does not fit.
    VisitFileGroups(candidates_, scanCase_, [&](const auto& groups) {
        if (const auto* g = GroupOf(groups, row))
            cells = FileCells(candidates_.folders, *g, row);
    });
    return cells;
}

std::string FileResults::ItemPath(const ResultRow& row) const
{
    std::string path;
    if (row.RowKind != rkMember)
        return path;
    VisitFileGroups(candidates_, scanCase_, [&](const auto& groups) {
        if (const auto* g = GroupOf(groups, row))
            path = MemberPath(candidates_.folders, *g, g->members[row.Member]);
    });
    return path;
}

bool FileResults::ItemIdentity(const ResultRow& row, FileIdentity& identity) const
{
    bool found = false;
    if (row.RowKind != rkMember)
        return false;
    VisitFileGroups(candidates_, scanCase_, [&](const auto& groups) {
        const auto* g = GroupOf(groups, row);
        if (!g)
            return;
        const auto& m = g->members[row.Member];
        // A device and inode both 0 count as never fetched, and no identity is given.
        if (m.inode == 0 && m.device == 0)
            return; // its facts were never fetched
        // The member's device value is looked up in the candidates' device table.
        identity.device = candidates_.devices.Device(m.device);
        identity.inode = m.inode;
        identity.size = m.size;
        identity.modified = m.modified;
        // The deepest scanned folder that holds the file.
        const std::string& folder = candidates_.folders.Path(m.folder);
        identity.root.clear();
        // With roots "/a/" and "/a/b/", a file in "/a/b/c/" gets "/a/b/"; when no root matches, it
        // stays empty.
        for (const std::string& root : candidates_.roots)
            if (folder.compare(0, root.size(), root) == 0 && root.size() > identity.root.size())
                identity.root = root;
        found = true;
    });
    return found;
}

// KeepsFirstMember and Logged are false only for junk scans.
bool FileResults::KeepsFirstMember() const { return scanObject_ != soJunk; }

bool FileResults::Logged() const { return scanObject_ != soJunk; }

std::string FileResults::SummaryText(const ResultCounts& counts) const
{
    return ResultSummaryText(scanObject_, scanCase_, counts);
}

ExportValues FileResults::Export(DateTime today) const { return ExportValuesOf(scanObject_, scanCase_, today); }

int FileResults::LogObjectCode() const { return ScanLogObjectCode(scanObject_, scanCase_); }

int FileResults::LogCaseCode() const { return ScanLogCaseCode(scanCase_); }

// Only cases 1 to 3 are filled; any other case returns a default record, ScanCase 4 being read
// through SimilarRecord.
TSearchResult FileResults::Record(const ResultRow& row) const
{
    TSearchResult r;
    const FolderTable& folders = candidates_.folders;
    auto fill = [&](const auto& groups) {
        const auto* g = RecordHead(folders, row, groups, r);
        if (!g || r.RowKind == rkHeader)
            return;
        const auto& m = g->members[row.Member];
        r.Name = g->name;
        r.Size = m.size;
        r.Modified = m.modified;
        r.Created = m.created;
        // Same name: Path is the folder, so Path + Name is the file; otherwise the full path.
        r.Path = scanCase_ == 1 ? folders.Path(m.folder) : MemberPath(folders, *g, m);
    };
    if (scanCase_ == 1)
        fill(candidates_.sameName);
    else if (scanCase_ == 2)
        fill(candidates_.sameContent);
    else if (scanCase_ == 3)
        fill(candidates_.sameTitle);
    return r;
}

TSearchSimilarResult FileResults::SimilarRecord(const ResultRow& row) const
{
    TSearchSimilarResult r;
    if (scanCase_ != 4)
        return r;
    const TSearchSimilar* g = RecordHead(candidates_.folders, row, candidates_.similar, r);
    if (!g)
        return r;
    // A header's similarity is 100.
    if (r.RowKind == rkHeader) {
        r.Similarity = 100.0;
        return r;
    }
    const TScanResultSimilar& m = g->members[row.Member];
    r.Name = g->name;
    r.Similarity = m.similarity;
    r.Size = m.size;
    r.Modified = m.modified;
    r.Created = m.created;
    r.FullPath = MemberPath(candidates_.folders, *g, m);
    return r;
}

FileResults& UseFileResults(SessionState& state)
{
    // When the session's results are already file results, that object is reused and given the
    // session's current object and case; otherwise whatever results it held are replaced by new
    // file results.
    auto* files = dynamic_cast<FileResults*>(state.Results.get());
    if (!files) {
        state.Results = std::make_unique<FileResults>(state.ScanObject, state.ScanCase);
        return static_cast<FileResults&>(*state.Results);
    }
    files->SetCodes(state.ScanObject, state.ScanCase);
    return *files;
}

CandidateList& FileCandidates(SessionState& state) { return UseFileResults(state).Candidates(); }

const CandidateList& FileCandidates(const SessionState& state)
{
    // A static empty list lets a reference be returned when the session holds no file results; it
    // lives until the program ends.
    static const CandidateList none;
    const FileResults* files = FileResultsOf(state);
    return files ? files->Candidates() : none;
}

const FileResults* FileResultsOf(const SessionState& state)
{
    return dynamic_cast<const FileResults*>(state.Results.get());
}

TSearchResult FileResultRecord(const SessionState& state, size_t index)
{
    const FileResults* files = FileResultsOf(state);
    // Missing file results or an index past the rows give a default record.
    if (!files || index >= state.ResultRows.size())
        return {};
    return files->Record(state.ResultRows[index]);
}

TSearchSimilarResult SimilarResultRecord(const SessionState& state, size_t index)
{
    const FileResults* files = FileResultsOf(state);
    if (!files || index >= state.ResultRows.size())
        return {};
    return files->SimilarRecord(state.ResultRows[index]);
}

ColumnSpecs FileResultColumns(int32_t tool)
{
    // Music and picture tools get wider Modified, Created and Group columns: 115 and 45 instead of
    // 105 and 43.
    const bool media = tool == soMusic || tool == soPicture;
    const int dateWidth = media ? 115 : 105, groupWidth = media ? 45 : 43;
    return {{"Name and Path", L, 310}, {"File Size", C, 55},     {"Modified", C, dateWidth},
            {"Created", C, dateWidth}, {"Group", C, groupWidth}, {"ResultFlag", C, 0}};
}

void AdjustFileColumns(ColumnSpecs& columns, int scanCase)
{
    // Fewer than four columns are left as they are.
    if (columns.size() < 4)
        return;
    // ScanCase 4 widens the name to 345 and turns the fourth column into Similarity, 80 wide;
    // other cases set the name at 310 and Created at 115, whatever width FileResultColumns gave.
    if (scanCase == 4) {
        columns[0].width = 345;
        columns[3] = {"Similarity", columns[3].align, 80};
    } else {
        columns[0].width = 310;
        columns[3] = {"Created", columns[3].align, 115};
    }
}

} // namespace kvl
