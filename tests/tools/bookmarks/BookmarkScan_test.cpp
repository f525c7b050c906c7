// The bookmark scan over the stores of a test home: matching, the rows the
// result list shows, the scan log's keys and the removal with its backup.
#include "tools/bookmarks/BookmarkResults.h"

#include "core/SessionState.h"
#include "platform/IniFile.h"
#include "results/EnvironmentScopes.h"
#include "results/Removal.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"

#include "BookmarkFixture.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::BookmarkHome;

// Sets only browser, id, name and URL; every other field keeps its default.
TBookmarkInfo B(int16_t browser, const std::string& id, const std::string& name, const std::string& url)
{
    TBookmarkInfo b;
    b.Browser = browser;
    b.BookmarkId = id;
    b.Name = name;
    b.Url = url;
    return b;
}

// Each group's member ids, in order.
std::vector<std::vector<std::string>> Ids(const BookmarkMatcher& matcher)
{
    // Keeps the matcher's group order and member order, so a comparison checks both the grouping
    // and the order in which bookmarks joined.
    std::vector<std::vector<std::string>> groups;
    for (const TSearchBookmark& g : matcher.Groups()) {
        groups.emplace_back();
        for (const TBookmarkInfo& m : g.Items)
            groups.back().push_back(m.BookmarkId);
    }
    return groups;
}

using Groups = std::vector<std::vector<std::string>>;

TEST(BookmarkMatch, GroupsByKeyAndOtherAttribute)
{
    // a and b differ only in the letter case of the host, and c differs only in its https prefix.
    const std::vector<TBookmarkInfo> byUrl = {B(bkChrome, "a", "A", "http://Shop.example/"),
                                              B(bkOpera9, "b", "B", "http://shop.example/"),
                                              B(bkFirefox3, "c", "C", "https://shop.example/")};
    struct Case {
        int16_t scanCase;
        bool other;
        int threshold;
        std::vector<TBookmarkInfo> input;
        Groups expected;
    };
    const std::vector<TBookmarkInfo> byName = {
        B(bkChrome, "1", "News", "http://a/"), B(bkChrome, "2", "news", "http://b/"),
        B(bkOpera10, "3", "NEWS", "http://b/"), B(bkIE, "4", "News", "http://a/")};
    // Going by the expected groups, scan case 12 groups byName by its names and 13 groups byUrl by
    // its URLs. With other set, a second attribute must match too, so byUrl's three different
    // names split it into three groups of one.
    const Case cases[] = {
        {13, false, 100, byUrl, {{"a", "b"}, {"c"}}}, // letter case does not count, the prefix does
        {13, false, 99, byUrl, {{"a", "b", "c"}}},    // below 100 the prefixes go first
        {12, false, 100, byName, {{"1", "2", "3", "4"}}},
        {12, true, 100, byName, {{"1", "4"}, {"2", "3"}}}, // "Same URL": a miss moves on to the next group
        {13, true, 100, byUrl, {{"a"}, {"b"}, {"c"}}},     // "Same name"
    };
    for (const Case& c : cases) {
        BookmarkMatcher matcher(c.scanCase, c.other, c.threshold);
        for (const TBookmarkInfo& b : c.input)
            matcher.MatchBookmark(b);
        EXPECT_EQ(Ids(matcher), c.expected) << c.scanCase << " " << c.other << " " << c.threshold;
    }
    // The first member is compared with itself, hence 100. The second must come out at exactly
    // 67.0, since EXPECT_EQ compares the doubles exactly.
    BookmarkMatcher similar(13, false, 60);
    similar.MatchBookmark(B(bkChrome, "x", "X", "http://host/x/y"));
    similar.MatchBookmark(B(bkChrome, "y", "Y", "http://host/x/z"));
    ASSERT_EQ(Ids(similar), (Groups{{"x", "y"}}));
    EXPECT_EQ(similar.Groups()[0].Items[0].Similarity, 100.0);
    EXPECT_EQ(similar.Groups()[0].Items[1].Similarity, 67.0);
    EXPECT_EQ(similar.DuplicateGroups(), 1);
    EXPECT_EQ(similar.BookmarksInGroups(), 2);
}

// Members are built in declaration order: home sets HOME before paths reads home.Home(), and run
// needs state, so this order must stay.
struct BookmarkScanTest : ::testing::Test {
    BookmarkHome home;
    test::PathsScope paths{home.Home(), home.Home() + "kelvane/"};
    SessionState state;
    test::ScriptedRunControl run{state};
    std::vector<int> unreadable;

    void SetUp() override
    {
        // IDs 1 and 3 share a name apart from letter case, and ID 2 matches nothing. ID 7 in the
        // Opera 10 store repeats ID 1, and the Chromium store is not valid JSON.
        home.Write(".opera/opera6.adr", "#URL\n\tID=1\n\tNAME=News\n\tURL=http://news.example/\n\n"
                                        "#URL\n\tID=2\n\tNAME=Alone\n\tURL=http://alone.example/\n\n"
                                        "#URL\n\tID=3\n\tNAME=news\n\tURL=http://other.example/\n");
        home.Write(".opera/bookmarks.adr", "#URL\n\tID=7\n\tNAME=News\n\tURL=http://news.example/\n");
        home.Write(".config/chromium/Default/Bookmarks", "{ not json");
    }
    BookmarkResults& Scan(BookmarkScanSettings settings)
    {
        auto results =
            std::make_unique<BookmarkResults>(settings.scanCase, settings.otherRequired, settings.Threshold());
        // Moving the unique_ptr leaves the object where it is, so r stays valid while
        // state.Results owns it.
        BookmarkResults& r = *results;
        state.ScanObject = soBookmark;
        state.ScanCase = settings.scanCase;
        state.Results = std::move(results);
        state.RunState = rsRunning;
        ScanBookmarks(settings, run, r.Matcher(), [&](int kind, const std::string&) { unreadable.push_back(kind); });
        BuildResultRows(state, false);
        return r;
    }
    std::vector<std::vector<std::string>> Lines()
    {
        std::vector<std::vector<std::string>> lines;
        for (size_t i = 0; i < state.ResultRows.size(); ++i)
            lines.push_back(ResultRowCells(state, i));
        return lines;
    }
};

TEST_F(BookmarkScanTest, RowsOfEveryTickedBrowser)
{
    BookmarkScanSettings settings;
    settings.browsers = {false, true, true, false, false, true};
    Scan(settings);
    EXPECT_EQ(unreadable, std::vector<int>{bkChrome}); // told, and the others still read
    using Line = std::vector<std::string>;
    // One header row comes first, then the three members. Alone forms no row, and News and news
    // share one group across both Opera stores.
    EXPECT_EQ(Lines(), (std::vector<Line>{
                           {"News", "3  items", "", "", "1", "0", ""},
                           {"News", "Opera9", "100.00%", "http://news.example/", "1", "1", "1"},
                           {"news", "Opera9", "100.00%", "http://other.example/", "1", "1", "3"},
                           {"News", "Opera10", "100.00%", "http://news.example/", "1", "1", "7"},
                       }));
    EXPECT_EQ(ResultSummaryText(state, FillResultRows(state)), "1 duplicate groups found where 3 Bookmarks.");

    // Each key is searched for with \r\n after it, so it must be a whole log line; Bookmark2 is
    // the group's third member, ID 7.
    const std::string log = ScanLogText(state, 3, 1);
    for (const char* line :
         {"Scan Object=9", "Scan Case=1", "Group0Name=News", "Group0Num=3", "Group0GroupID=1",
          "Group0_Bookmark2_Browser=3", "Group0_Bookmark2_Similarity=100", "Group0_Bookmark2_Id=7",
          "Group0_Bookmark2_Name=News", "Group0_Bookmark2_Url=http://news.example/", "Group0_Bookmark2_Path="})
        EXPECT_NE(log.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

TEST_F(BookmarkScanTest, UrlModeShowsTheAddressFirst)
{
    BookmarkScanSettings settings;
    settings.browsers = {false, true, true, false, false, false};
    settings.scanCase = 13;
    Scan(settings);
    ASSERT_EQ(state.ResultRows.size(), 3u);
    EXPECT_EQ(ResultRowCells(state, 0)[0], "http://news.example/");
    EXPECT_EQ(ResultRowCells(state, 2),
              (std::vector<std::string>{"http://news.example/", "Opera10", "100.00%", "News", "1", "1", "7"}));
}

TEST_F(BookmarkScanTest, StopDuringTheFirstBrowserReadsButSkipsTheNext)
{
    BookmarkScanSettings settings;
    settings.browsers = {false, true, true, false, false, false};
    // A stop asked for on the second pump leaves the gauge at 1 of 4 (the three Opera 9 entries
    // plus the one Opera 10 entry) and builds no rows.
    run.onPump = [&](long n) {
        if (n == 2)
            state.RunState = rsStopRequested;
    };
    Scan(settings);
    EXPECT_EQ(run.GaugeMaximum(), 4); // the second file was read
    EXPECT_EQ(run.GaugePosition(), 1);
    EXPECT_TRUE(state.ResultRows.empty());
}

TEST_F(BookmarkScanTest, RemovalRecordsEachBookmarkFirst)
{
    test::DialogsScope dialogs;
    BookmarkScanSettings settings;
    settings.browsers = {false, true, true, false, false, false};
    BookmarkResults& results = Scan(settings);
    bool backup = true;
    // The answer comes from backup, so the second removal below can turn the backup off.
    results.SetBackupQuery([&] { return backup; });
    SelectAllRows(state, true);
    // Two of the three members get selected, so the group keeps one bookmark; the file check below
    // shows the kept one is ID 1.
    ASSERT_EQ(state.SelectedCount, 2);
    // The Opera 10 file is gone before the removal: that deletion fails, but is recorded all the same.
    std::remove((home.Home() + ".opera/bookmarks.adr").c_str());
    FinishReport report;
    ASSERT_TRUE(RemoveSelected(state, run, DeletionOption::RecycleBin, report));
    // The one confirmation warns of permanent deletion even though the option is the recycle bin.
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text,
              "The bookmarks will be permanently deleted and can not recovered!\r\rAre you sure to proceed?");
    ASSERT_EQ(report.rows.size(), 2u);
    // ID 3 comes out of its Opera 9 file, while ID 7 fails because its file was removed above.
    EXPECT_EQ(report.rows[0].caption, "news (http://other.example/)");
    EXPECT_EQ(report.rows[0].status, "Succeeded");
    EXPECT_EQ(report.rows[1].caption, "News (http://news.example/)");
    EXPECT_EQ(report.rows[1].status, "Failed");
    EXPECT_EQ(report.foundLine, "3 bookmarks have been found. 2 bookmarks were selected for deletion.");
    // The ID 3 entry is cut out, while the blank line after ID 2 stays.
    EXPECT_EQ(test::ReadFile(home.Home() + ".opera/opera6.adr"),
              "#URL\n\tID=1\n\tNAME=News\n\tURL=http://news.example/\n\n"
              "#URL\n\tID=2\n\tNAME=Alone\n\tURL=http://alone.example/\n\n");

    const IniDocument record = IniDocument::Load(home.Home() + "kelvane/logs/DelBookmark.ini");
    // The failed deletion is counted too, so the count is 2.
    EXPECT_EQ(record.ReadInteger("BASIC", "Bookmark Count", 0), 2);
    EXPECT_EQ(record.ReadString("Bookmark Information", "Bookmark_Type1", ""), "2");
    EXPECT_EQ(record.ReadString("Bookmark Information", "Bookmark_Name1", ""), "news");
    EXPECT_EQ(record.ReadString("Bookmark Information", "Bookmark_URL2", ""), "http://news.example/");

    // Without the backup nothing more is recorded.
    backup = false;
    // Rows are rebuilt, then row 2 is ticked and SelectedCount is set by hand rather than through
    // SelectAllRows.
    BuildResultRows(state, false);
    state.ResultRows[2].Ticked = true;
    state.SelectedCount = 1;
    ASSERT_TRUE(RemoveSelected(state, run, DeletionOption::RecycleBin, report));
    // The count is still 2: with the backup declined, nothing is added to the record.
    EXPECT_EQ(IniDocument::Load(home.Home() + "kelvane/logs/DelBookmark.ini").ReadInteger("BASIC", "Bookmark Count", 0),
              2);
}

} // namespace
} // namespace kvl
