/*
 * Checks how scan candidate groups become the result list and how that list behaves afterwards.
 * Helpers put same-content, same-name or similar groups into FileCandidates(s), interning each
 * folder path into its shared folder table. BuildResultRows then turns each group of two or more
 * files into a header row followed by member rows, numbering the kept groups from 1.
 * ResultRowCells, SetSortColumn, SelectAllRows, ToggleRowAt, TickInFolder, KeepOneOfEachGroup and
 * LinesMatching all work on those built rows, so each test adds its groups and builds before it
 * inspects anything. SelectedCount is checked against a recount of ticked member rows, not
 * headers.
 */
#include "results/ResultList.h"
#include "scan/FileResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kvl;

namespace {

// Lets tests give times as small whole-second counts, so expected orders and cell texts can be
// worked out by hand.
DateTime At(int64_t seconds) { return DateTimeFromParts(seconds, 0); }

// A same-content group: name (first file's), then members as (folder, name, size, modified, created).
struct M {
    // For same-name groups name is left empty, because AddNameGroup takes the name from the group
    // instead.
    std::string folder, name;
    int64_t size;
    // Plain seconds, turned into DateTime through At when the member is added.
    int64_t modified, created;
};

// The group's name and folder come from the first member, so members must not be empty and the
// first entry decides the header caption. Each folder path is interned, so equal paths share one
// id across groups.
void AddContentGroup(SessionState& s, const std::vector<M>& members)
{
    TSearchStatBye g;
    g.name = members.front().name;
    g.folder = FileCandidates(s).folders.Intern(members.front().folder);
    for (const M& m : members)
        g.members.push_back(
            {m.name, FileCandidates(s).folders.Intern(m.folder), m.size, At(m.modified), At(m.created)});
    FileCandidates(s).sameContent.push_back(std::move(g));
}

// Members get no name of their own: every member shows the group name, and M::name is ignored
// here.
void AddNameGroup(SessionState& s, const std::string& name, const std::vector<M>& members)
{
    TSearchStat g;
    g.name = name;
    for (const M& m : members)
        g.members.push_back({m.size, At(m.modified), At(m.created), FileCandidates(s).folders.Intern(m.folder)});
    FileCandidates(s).sameName.push_back(std::move(g));
}

// Case 2 is the case whose build reads the sameContent groups that AddContentGroup fills.
SessionState ContentState()
{
    SessionState s;
    s.ScanObject = soBasic;
    s.ScanCase = 2;
    return s;
}

// Takes cell 0 of every row, headers included, so index 0 is the first header's caption.
std::vector<std::string> Captions(const SessionState& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.ResultRows.size(); ++i)
        out.push_back(ResultRowCells(s, i).at(0));
    return out;
}

std::vector<bool> Ticks(const SessionState& s)
{
    std::vector<bool> out;
    for (const ResultRow& r : s.ResultRows)
        out.push_back(r.Ticked);
    return out;
}

// Counts only member rows, matching what SelectedCount tracks; a ticked header adds nothing.
int64_t CountTicked(const SessionState& s)
{
    return std::count_if(s.ResultRows.begin(), s.ResultRows.end(),
                         [](const ResultRow& r) { return r.RowKind == rkMember && r.Ticked; });
}

} // namespace

TEST(ResultListBuild, NumbersGroupsWithoutGapsDropsSingleFilesAndTotalsIn64Bits)
{
    SessionState s = ContentState();
    // 5 << 30 is 5,368,709,120 bytes, above the 4,294,967,296 that 32 bits can hold, so a narrower
    // total would wrap.
    const int64_t big = 5LL << 30; // 5 GiB: beyond 32 bits
    AddContentGroup(s, {{"/a/", "x.bin", big, 1, 1}, {"/b/", "x2.bin", big, 2, 2}});
    // A group with one file is not a duplicate; this one and lone2.txt must vanish without leaving
    // a gap in the numbering.
    AddContentGroup(s, {{"/a/", "lone.txt", 7, 1, 1}});
    AddContentGroup(s, {{"/c/", "y.txt", 100, 1, 1}, {"/d/", "y.txt", 100, 3, 3}, {"/e/", "z.txt", 100, 2, 2}});
    AddContentGroup(s, {{"/a/", "lone2.txt", 7, 1, 1}});
    AddContentGroup(s, {{"/f/", "w.txt", 1, 1, 1}, {"/g/", "w.txt", 1, 1, 1}});

    ResultSummary sum = BuildResultRows(s, false);
    EXPECT_TRUE(sum.built);
    // Five groups go in and three come out: the two single-file groups are dropped, and the 2 + 3
    // + 2 members remain.
    EXPECT_EQ(sum.groups, 3);
    EXPECT_EQ(sum.members, 7);
    // 2 × 5 GiB from the first group, 3 × 100 bytes from the second and 2 × 1 byte from the third;
    // 10,737,418,542 bytes prints as 10.0 GB.
    EXPECT_EQ(sum.totalSize, 2 * big + 300 + 2);
    EXPECT_EQ(sum.text, "3 duplicate groups found where 7 Files, 10.0 GB are contained within.");

    std::vector<int32_t> ids, kinds;
    for (const ResultRow& r : s.ResultRows) {
        ids.push_back(r.GroupId);
        kinds.push_back(r.RowKind);
    }
    // Group ids follow the kept groups 1, 2, 3, not the positions 0, 2 and 4 they had among the
    // candidates.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 2, 3, 3, 3}));
    // Kind 0 is the header that opens each group, and kind 1 is each member under it.
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 1, 0, 1, 1, 1, 0, 1, 1}));
    // Big sizes keep their value in the line's size cell.
    EXPECT_EQ(ResultRowCells(s, 1).at(1), "5.0 GB");
}

TEST(ResultListBuild, OnlySingleFilesGiveAnEmptyListAndNoCandidatesChangeNothing)
{
    SessionState s = ContentState();
    AddContentGroup(s, {{"/a/", "one.txt", 5, 1, 1}});
    AddContentGroup(s, {{"/a/", "two.txt", 6, 1, 1}});
    // Both groups hold one file, so the build keeps no rows and the summary reports zeros.
    ResultSummary sum = BuildResultRows(s, false);
    EXPECT_TRUE(s.ResultRows.empty());
    EXPECT_EQ(sum.text, "0 duplicate groups found where 0 Files, 0 B are contained within.");

    // Without any candidate group the rows already there stay as they are.
    SessionState t = ContentState();
    t.ResultRows.push_back({0, 0, 1, true, rkHeader});
    t.SelectedCount = 4;
    // With no candidate group at all, built is false and the old row survives, yet SelectedCount
    // is still reset to 0.
    ResultSummary none = BuildResultRows(t, false);
    EXPECT_FALSE(none.built);
    EXPECT_EQ(t.ResultRows.size(), 1u);
    EXPECT_EQ(t.SelectedCount, 0);
}

TEST(ResultListCells, HeaderAndMemberLinesOfEachFileCase)
{
    SessionState s;
    s.ScanCase = 1;
    // The first member has 2048 + 103 = 2151 bytes, which shows as 2.1 KB after dividing by 1024.
    AddNameGroup(s, "a.txt", {{"/one/", "", 2048 + 103, 1000, 500}, {"/two/", "", 10, 2000, 600}});
    s.FileSortKey = 1; // by folder, ascending: /one/ first
    s.SortDescending = false;
    BuildResultRows(s, false);
    // A header shows the title and the member count (two spaces before files) and leaves the time
    // cells empty. Its last two cells here are group id 1 and kind 0, while a member ends with 1
    // and 1.
    EXPECT_EQ(ResultRowCells(s, 0), (std::vector<std::string>{"a.txt", "2  files", "", "", "1", "0"}));
    EXPECT_EQ(ResultRowCells(s, 1), (std::vector<std::string>{"/one/a.txt", "2.1 KB", DateTimeText(At(1000)),
                                                              DateTimeText(At(500)), "1", "1"}));
    // Row 3 lies past the two-member group, so no cells come back.
    EXPECT_TRUE(ResultRowCells(s, 3).empty());
    EXPECT_TRUE(IsHeaderLine(ResultRowCells(s, 0)));
    EXPECT_FALSE(IsHeaderLine(ResultRowCells(s, 1)));
    // A short cell list of three entries also counts as a header line.
    EXPECT_TRUE(IsHeaderLine({"only", "a", "few"}));
    EXPECT_EQ(ResultRowPath(s, 2), "/two/a.txt");
    // A header row has no file of its own, so its path is empty.
    EXPECT_EQ(ResultRowPath(s, 0), "");
    TSearchResult rec = FileResultRecord(s, 2);
    EXPECT_EQ(rec.Name, "a.txt");
    EXPECT_EQ(rec.Path, "/two/"); // the folder: Path + Name is the file
    EXPECT_EQ(rec.Count, 2);

    SessionState c = ContentState();
    AddContentGroup(c, {{"/p/", "first.bin", 3, 1, 1}, {"/q/", "other.bin", 3, 2, 2}});
    c.FileSortKey = 1;
    c.SortDescending = false;
    BuildResultRows(c, false);
    // For same content the header caption is the first file's full path, and each member caption
    // is that member's own full path.
    EXPECT_EQ(Captions(c), (std::vector<std::string>{"/p/first.bin", "/p/first.bin", "/q/other.bin"}));
    TSearchResult m = FileResultRecord(c, 2);
    EXPECT_EQ(m.Name, "first.bin"); // the group's first name
    // Here Path is the full path, unlike the same-name record above, where it holds only the
    // folder.
    EXPECT_EQ(m.Path, "/q/other.bin");

    SessionState p;
    p.ScanCase = 4;
    TSearchSimilar g;
    g.name = "cat.jpg";
    g.folder = FileCandidates(p).folders.Intern("/pics/");
    // Member fields in order: name, folder, similarity percent, size, modified time and created
    // time.
    g.members.push_back({"cat.jpg", g.folder, 100.0, 2'000'000, At(10), At(5)});
    g.members.push_back({"cat1.jpg", FileCandidates(p).folders.Intern("/old/"), 87.5, 500, At(20), At(1)});
    FileCandidates(p).similar.push_back(g);
    p.FileSortKey = 4;
    p.SortDescending = false; // by creation time, even though the column shows similarity
    BuildResultRows(p, false);
    EXPECT_EQ(ResultRowCells(p, 0), (std::vector<std::string>{"/pics/cat.jpg", "2  files", "", "", "1", "0"}));
    // Column 3 shows the similarity with two decimals instead of the created time, and 500 bytes
    // stays in B. cat1 comes first because its created time of 1 is below 5.
    EXPECT_EQ(ResultRowCells(p, 1),
              (std::vector<std::string>{"/old/cat1.jpg", "500 B", DateTimeText(At(20)), "87.50%", "1", "1"}));
    EXPECT_EQ(ResultRowCells(p, 2).at(3), "100.00%");
    TSearchSimilarResult h = SimilarResultRecord(p, 0), r = SimilarResultRecord(p, 1);
    // The header row's record holds 100.0, even though cat1, the first member in the list, is at
    // 87.5.
    EXPECT_EQ(h.Similarity, 100.0);
    EXPECT_EQ(r.Name, "cat.jpg");
    EXPECT_EQ(r.FullPath, "/old/cat1.jpg");
}

TEST(ResultListSort, ColumnClicksChooseKeyAndDirection)
{
    SessionState s = ContentState();
    // folder, size, modified, created all in different orders
    AddContentGroup(s, {{"/b/", "f", 30, 200, 3000}, {"/c/", "f", 10, 300, 1000}, {"/a/", "f", 20, 100, 2000}});
    // Key 3 descending orders by modified time 300, 200, 100, which gives /c/, /b/, /a/. The
    // header still shows /b/, the group's first file.
    BuildResultRows(s, false); // the start-page sort: newest first
    EXPECT_EQ(Captions(s), (std::vector<std::string>{"/b/f", "/c/f", "/b/f", "/a/f"}));

    struct Click {
        int column;
        int key;
        bool descending;
        std::vector<std::string> order; // member captions
    };
    // Each click acts on the state the click before it left behind, so the expected directions
    // depend on this order.
    const std::vector<Click> clicks = {
        {2, 3, false, {"/a/f", "/b/f", "/c/f"}}, // "Modified": same key, now ascending
        {2, 3, true, {"/c/f", "/b/f", "/a/f"}},  // again: descending
        {1, 2, false, {"/c/f", "/a/f", "/b/f"}}, // "File Size": new key, ascending
        {4, 2, true, {"/b/f", "/a/f", "/c/f"}},  // "Group": keeps the key, reverses
        {4, 2, false, {"/c/f", "/a/f", "/b/f"}}, {0, 1, false, {"/a/f", "/b/f", "/c/f"}}, // the path column: by folder
        {3, 4, false, {"/c/f", "/a/f", "/b/f"}},                                          // "Created"
        {3, 4, true, {"/b/f", "/a/f", "/c/f"}},  {5, 4, false, {"/c/f", "/a/f", "/b/f"}}, // a hidden column: no new key
    };
    for (const Click& c : clicks) {
        // Columns 0 to 3 choose keys 1 to 4. A click on the current key's column flips the
        // direction, and a new key starts ascending. Columns 4 and 5 keep the key and only flip
        // the direction, as the last click shows when key 4 goes from descending to ascending.
        SetSortColumn(s, c.column);
        EXPECT_EQ(s.FileSortKey, c.key) << "column " << c.column;
        EXPECT_EQ(s.SortDescending, c.descending) << "column " << c.column;
        std::vector<std::string> captions = Captions(s);
        // The header is skipped; only the member order changes with the key.
        EXPECT_EQ(std::vector<std::string>(captions.begin() + 1, captions.end()), c.order) << "column " << c.column;
    }
}

TEST(ResultListSort, ColumnClickClearsTicks)
{
    SessionState s = ContentState();
    AddContentGroup(s, {{"/a/", "f", 1, 1, 1}, {"/b/", "f", 1, 2, 2}, {"/c/", "f", 1, 3, 3}});
    BuildResultRows(s, false);
    // Select-all leaves each group's first member unticked, so 2 of the 3 members are ticked.
    SelectAllRows(s, true);
    ASSERT_EQ(s.SelectedCount, 2);
    // A sort click drops every tick, the header's included, together with the count.
    SetSortColumn(s, 1);
    EXPECT_EQ(s.SelectedCount, 0);
    EXPECT_EQ(CountTicked(s), 0);
    EXPECT_FALSE(s.ResultRows[0].Ticked);
}

TEST(ResultListSort, EqualKeysKeepTheirOrderInBothDirections)
{
    SessionState s = ContentState();
    AddContentGroup(s, {{"/1/", "f", 5, 0, 0},
                        {"/2/", "f", 9, 0, 0},
                        {"/3/", "f", 5, 0, 0},
                        {"/4/", "f", 9, 0, 0},
                        {"/5/", "f", 5, 0, 0}});
    // Key 2 is size: the 5s keep their found order 1, 3, 5 ahead of the 9s at 2 and 4.
    SortResultGroups(FileCandidates(s), 2, 2, false);
    auto folders = [&] {
        std::string out;
        for (const auto& m : FileCandidates(s).sameContent[0].members)
            out += FileCandidates(s).folders.Path(m.folder).substr(1, 1);
        return out;
    };
    EXPECT_EQ(folders(), "13524");
    // Descending puts the 9s first, still as 2 then 4, followed by the 5s as 1, 3, 5, so equal
    // keys are never reversed.
    SortResultGroups(FileCandidates(s), 2, 2, true);
    EXPECT_EQ(folders(), "24135");
    // Equal times (key 3) leave the order alone entirely.
    SortResultGroups(FileCandidates(s), 2, 3, true);
    EXPECT_EQ(folders(), "24135");

    // Many equal keys (small inputs would not show an unstable sort).
    SessionState big = ContentState();
    std::vector<M> members;
    // Sizes cycle through 0, 1 and 2 while modified equals the position, so a stable size sort
    // must leave modified rising within each size.
    for (int i = 0; i < 300; ++i)
        members.push_back({"/d/", "f", (i * 7) % 3, i, 0});
    AddContentGroup(big, members);
    for (bool descending : {false, true}) {
        // All modified times differ and equal the found position, so sorting ascending by key 3
        // restores the found order before each size sort.
        SortResultGroups(FileCandidates(big), 2, 3, false); // back to found order
        SortResultGroups(FileCandidates(big), 2, 2, descending);
        const auto& sorted = FileCandidates(big).sameContent[0].members;
        for (size_t i = 1; i < sorted.size(); ++i) {
            const auto &a = sorted[i - 1], &b = sorted[i];
            if (a.size == b.size)
                EXPECT_LT(a.modified, b.modified) << "position " << i;
            else
                EXPECT_EQ(a.size > b.size, descending) << "position " << i;
        }
    }
}

TEST(ResultListSort, GroupsByTrimmedNameInByteOrder)
{
    SessionState s;
    s.ScanCase = 1;
    // Two names differ only by a space at one end, one starts with an upper-case letter and one
    // starts with a non-ASCII byte.
    for (const char* name : {" b.txt", "a.txt ", "\xc3\xa9.txt", "B.txt", "a.txt"})
        AddNameGroup(s, name, {{"/x/", "", 1, 1, 1}, {"/y/", "", 1, 1, 1}});
    // Key 0 sorts by trimmed name in byte order, so B (0x42) comes before a (0x61), and the
    // non-ASCII first byte comes after every ASCII letter.
    s.FileSortKey = 0;
    s.SortDescending = false;
    BuildResultRows(s, false);
    std::vector<std::string> titles;
    // Each group is a header plus two members, so headers sit at every third row.
    for (size_t i = 0; i < s.ResultRows.size(); i += 3)
        titles.push_back(ResultRowCells(s, i)[0]);
    // "a.txt " and "a.txt" are equal once trimmed and keep their found order.
    EXPECT_EQ(titles, (std::vector<std::string>{"B.txt", "a.txt ", "a.txt", " b.txt", "\xc3\xa9.txt"}));
    std::vector<int32_t> ids;
    for (const ResultRow& r : s.ResultRows)
        if (r.RowKind == rkHeader)
            ids.push_back(r.GroupId);
    // Ids are handed out after sorting, so they run 1 to 5 in list order rather than in found
    // order.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// With distinct keys the merge sort must give exactly what the exchange sort gives.
TEST(ResultListSort, AgreesWithTheExchangeSortOnDistinctKeys)
{
    // A fixed seed, so the shuffle and any failure repeat on every run.
    std::mt19937 random(7);
    for (bool descending : {false, true}) {
        SessionState s = ContentState();
        std::vector<int64_t> sizes(200);
        // The values 1, 4, 7 and so on are all distinct, so only one sorted order exists and the
        // two sorts must agree exactly.
        for (size_t i = 0; i < sizes.size(); ++i)
            sizes[i] = int64_t(i) * 3 + 1;
        std::shuffle(sizes.begin(), sizes.end(), random);
        std::vector<M> members;
        for (int64_t v : sizes)
            members.push_back({"/d/", "f", v, 0, 0});
        AddContentGroup(s, members);

        std::vector<int64_t> exchange = sizes;
        // For each position i, every later value that is smaller (or larger when descending) is
        // swapped in, which leaves the extreme of the remaining values at i.
        for (size_t i = 0; i < exchange.size(); ++i)
            for (size_t j = i; j < exchange.size(); ++j)
                if (descending ? exchange[j] > exchange[i] : exchange[j] < exchange[i])
                    std::swap(exchange[i], exchange[j]);

        SortResultGroups(FileCandidates(s), 2, 2, descending);
        std::vector<int64_t> got;
        for (const auto& m : FileCandidates(s).sameContent[0].members)
            got.push_back(m.size);
        EXPECT_EQ(got, exchange);
    }
}

TEST(ResultListTicks, SelectAllLeavesTheFirstOfEachGroupEvenWithEqualTitles)
{
    SessionState s;
    s.ScanCase = 1;
    // Two adjacent groups with the same title.
    AddNameGroup(s, "same.txt", {{"/a/", "", 1, 3, 0}, {"/b/", "", 1, 2, 0}, {"/c/", "", 1, 1, 0}});
    AddNameGroup(s, "same.txt", {{"/d/", "", 2, 3, 0}, {"/e/", "", 2, 2, 0}});
    // The build sorts members newest first, so a and d, each modified at time 3, are the first
    // members of their groups.
    BuildResultRows(s, false);
    SelectAllRows(s, true);
    // Each header is ticked and each group's first member is left unticked. The second group's d
    // stays unticked too, so the groups are told apart by more than their equal titles.
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, false, true, true, true, false, true}));
    // The count is b, c and e, three members; the ticked headers are not counted.
    EXPECT_EQ(s.SelectedCount, 3);
    SelectAllRows(s, false);
    EXPECT_EQ(Ticks(s), std::vector<bool>(7, false));
    EXPECT_EQ(s.SelectedCount, 0);
}

TEST(ResultListTicks, HeaderAndMemberClicksKeepSelectedCount)
{
    SessionState s = ContentState();
    AddContentGroup(s, {{"/a/", "f", 1, 3, 0}, {"/b/", "f", 1, 2, 0}, {"/c/", "f", 1, 1, 0}});
    AddContentGroup(s, {{"/d/", "g", 1, 3, 0}, {"/e/", "g", 1, 2, 0}});
    BuildResultRows(s, false);
    // rows: 0 H, 1..3 members, 4 H, 5..6 members
    ToggleRowAt(s, 1); // tick the first member by hand
    EXPECT_EQ(s.SelectedCount, 1);
    ToggleRowAt(s, 0); // header: the header and all but the first member
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, false, true, true, false, false, false}));
    // Row 1, ticked by hand, is unticked as the group's first member, and rows 2 and 3 are added:
    // 1 − 1 + 2 = 2.
    EXPECT_EQ(s.SelectedCount, 2);
    ToggleRowAt(s, 6);
    EXPECT_EQ(s.SelectedCount, 3);
    ToggleRowAt(s, 0); // ticked header: untick the whole group
    // Only the header's own group is cleared. Row 6 stays ticked, and ticking it did not tick
    // header 4.
    EXPECT_EQ(Ticks(s), (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(s.SelectedCount, 1);
    ToggleRowAt(s, 6);
    ToggleRowAt(s, 99); // past the end: nothing
    EXPECT_EQ(s.SelectedCount, 0);
    // After all the clicks, the counter still equals a recount of the ticked members.
    EXPECT_EQ(CountTicked(s), s.SelectedCount);
}

TEST(ResultListTicks, JunkTicksEveryRow)
{
    SessionState s;
    s.ScanObject = soJunk;
    UseFileResults(s); // junk rows are file records
    s.ResultRows = {{0, 0, 0, true, rkHeader}, {0, 0, 0, false, rkMember}, {0, 1, 0, false, rkMember}};
    // Junk ticks every row, each group's first member included, yet only the two member rows are
    // counted.
    SelectAllRows(s, true);
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(s.SelectedCount, 2);
    // Clicking the ticked header unticks its whole group.
    ToggleRowAt(s, 0);
    EXPECT_EQ(s.SelectedCount, 0);
    ToggleRowAt(s, 0); // junk keeps no first copy
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(s.SelectedCount, 2);
}

namespace {

// Two content groups across /keep/ and /copies/ (with a subfolder), each
// member with its facts so the times are known; members in list order.
SessionState PlacedGroups()
{
    SessionState s = ContentState();
    AddContentGroup(
        s, {{"/keep/", "a.txt", 10, 300, 1}, {"/copies/", "a.txt", 10, 100, 1}, {"/copies/sub/", "a.txt", 10, 200, 1}});
    AddContentGroup(s, {{"/copies/", "b.txt", 20, 50, 1}, {"/copies/sub/", "b.txt", 20, 60, 1}});
    // Each member gets device 1 and a distinct inode counting up from 1. The unknown state in the
    // keep test is built without these, and KeepOneOfEachGroup ticks nothing there.
    uint64_t inode = 1;
    for (auto& g : FileCandidates(s).sameContent)
        for (auto& m : g.members)
            m.device = 1, m.inode = inode++;
    s.SortDescending = false;
    // Ascending folder text puts /copies/ before /copies/sub/ before /keep/. Group a's members
    // therefore list as copies, sub, keep, while its header still shows /keep/a.txt.
    s.FileSortKey = 1; // by folder: the order above is kept within each group
    BuildResultRows(s, false);
    return s;
}

} // namespace

TEST(ResultTicksByPlace, FolderTicksKeepACopyAndFollowTheListRules)
{
    // Rows: 0 is header a, 1 to 3 are its members, 4 is header b, and 5 and 6 are its members.
    SessionState s = PlacedGroups();
    ASSERT_EQ(Captions(s), (std::vector<std::string>{"/keep/a.txt", "/copies/a.txt", "/copies/sub/a.txt", "/keep/a.txt",
                                                     "/copies/b.txt", "/copies/b.txt", "/copies/sub/b.txt"}));
    // Group a keeps /keep/a.txt; every copy of b lies in /copies/, so its first stays.
    EXPECT_EQ(TickInFolder(s, "/copies", true), 3);
    // Rows 1, 2 and 6 are ticked. Row 3 in /keep/ and row 5, b's first member, stay unticked, and
    // each header that has a ticked member is ticked.
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, true, true, false, true, false, true}));
    EXPECT_EQ(s.SelectedCount, CountTicked(s));
    EXPECT_EQ(s.SelectedCount, 3);

    // Unticking a subfolder unticks below it only; a header shows whether any member is ticked.
    TickInFolder(s, "/copies/sub/", false);
    // Rows 2 and 6 lie under /copies/sub/. That leaves group b with no ticked member, so its
    // header clears as well.
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, true, false, false, false, false, false}));
    EXPECT_EQ(s.SelectedCount, 1);
    // A folder whose name merely begins the same is another folder.
    EXPECT_EQ(TickInFolder(s, "/cop", true), 0);
}

TEST(ResultTicksByPlace, KeepNewestOrOldestTicksTheOthers)
{
    SessionState s = PlacedGroups();
    KeepOneOfEachGroup(s, true); // a: /keep/ (300); b: /copies/sub/ (60)
    // Keeping the newest leaves row 3 (time 300) and row 6 (time 60) unticked and ticks the rest
    // of each group.
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, true, true, false, true, true, false}));
    EXPECT_EQ(s.SelectedCount, 3);
    KeepOneOfEachGroup(s, false); // a: /copies/ (100); b: /copies/ (50)
    // Keeping the oldest leaves row 1 (time 100) and row 5 (time 50) unticked, and ticks rows 2, 3
    // and 6.
    EXPECT_EQ(Ticks(s), (std::vector<bool>{true, false, true, true, true, false, true}));
    EXPECT_EQ(s.SelectedCount, CountTicked(s));

    // Files whose facts the scan never read keep their ticks as they were.
    SessionState unknown = ContentState();
    AddContentGroup(unknown, {{"/a/", "x", 1, 1, 1}, {"/b/", "x", 1, 2, 2}});
    BuildResultRows(unknown, false);
    KeepOneOfEachGroup(unknown, true);
    EXPECT_EQ(CountTicked(unknown), 0);
}

TEST(ResultTicksByPlace, FilterShowsMatchingPathsAndTheirHeaders)
{
    SessionState s = PlacedGroups();
    // Matching ignores case: SUB/B finds /copies/sub/b.txt at row 6, and its header at row 4 is
    // shown with it, although row 5 does not match.
    EXPECT_EQ(LinesMatching(s, "SUB/B"), (std::vector<bool>{false, false, false, false, true, false, true}));
    EXPECT_EQ(LinesMatching(s, "keep"), (std::vector<bool>{true, false, false, true, false, false, false}));
    // An empty filter shows every row, and a text that no path holds hides every row.
    EXPECT_EQ(LinesMatching(s, ""), std::vector<bool>(7, true));
    EXPECT_EQ(LinesMatching(s, "nowhere"), std::vector<bool>(7, false));
}
