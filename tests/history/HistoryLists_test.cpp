// The history lists over files the existing writers wrote: scan logs by date
// and object, the removal index and records, deleted bookmarks, and pruning.
#include "TestSupport.h"
#include "history/HistoryLists.h"
#include "history/LogTime.h"
#include "results/DeletedBookmarkRecord.h"
#include "results/RemovalFolder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kvl {
namespace {

using test::TempDir;

std::string Log(int object, int scanCase, int groups = 2, int units = 5)
{
    return "[BASIC]\r\nScan Object=" + std::to_string(object) + "\r\nScan Case=" + std::to_string(scanCase) +
           "\r\nGroup Count=" + std::to_string(groups) + "\r\nUnit Count=" + std::to_string(units) +
           "\r\n[DETAILS]\r\n";
}

DateTime Day(int year, int month, int day)
{
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return DateTimeFromParts(mktime(&t), 0);
}

std::vector<ScanLogEntry> List(const TempDir& logs, int item, DateTime from, DateTime to)
{
    std::string begin, end;
    ScanLogRange(from, to, begin, end);
    return ListScanLogs(logs.Path(), begin, end, ScanObjectFilterOfItem(item));
}

TEST(HistoryLists, ScanLogsByDateObjectAndMode)
{
    TempDir logs;
    logs.Write("20250310000000.log", Log(1, 1));   // 00:00:00 on the first day: outside
    logs.Write("20250310120000.log", Log(4, 3));   // Picture, same byte
    logs.Write("20250311080000.log", Log(201, 2)); // contacts
    logs.Write("20250311090000.log", Log(1, 4));   // Basic has no similar mode text
    logs.Write("20250312235958.log", Log(201, 1)); // end day, 23:59:58
    logs.Write("20250313000001.log", Log(1, 1));   // the day after
    logs.Write("notes.log", Log(1, 1));
    logs.Write("00000000000000.log", Log(1, 1));
    logs.Mkdir("20250311100000.log");

    const auto all = List(logs, 0, Day(2025, 3, 12), Day(2025, 3, 10)); // exchanged
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].date, "2025-03-10 12:00:00");
    EXPECT_EQ(all[0].objectText, "Picture");
    EXPECT_EQ(all[0].modeText, "Scan for same byte");
    EXPECT_EQ(all[1].modeText, "Scan for same nickname");
    EXPECT_EQ(all[2].objectText, "Basic");
    EXPECT_EQ(all[2].modeText, "");
    EXPECT_EQ(all[3].date, "2025-03-12 23:59:58");
    EXPECT_EQ(all[3].groupCount, 2);
    EXPECT_EQ(all[3].unitCount, 5);

    // "Outlook - Contacts": numbered among every log of the range, so with gaps.
    const auto contacts = List(logs, 3, Day(2025, 3, 10), Day(2025, 3, 12));
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].number, 2);
    EXPECT_EQ(contacts[1].number, 4);

    EXPECT_EQ(ScanLogPathOfDate(logs.Path(), all[3].date), logs.Path() + "20250312235958.log");
    EXPECT_EQ(DeleteScanLogs({all[3].path, logs.Path() + "missing.log"}), 1);
    EXPECT_EQ(List(logs, 0, Day(2025, 3, 10), Day(2025, 3, 12)).size(), 3u);
}

TEST(HistoryLists, RemovalIndexAndRecordsAsTheRemovalWritesThem)
{
    TempDir logs, target;
    const std::string f1 = target.Mkdir("20250310_1"), f2 = target.Mkdir("20250310_2"), f3 = target.Mkdir("20250310_3");
    for (auto [object, folder] : {std::pair{1, f1}, {3, f2}, {4, f3}})
        ASSERT_TRUE(RecordRemovalFolder(object, folder, logs.Path()));
    ASSERT_TRUE(RecordRemovalFolder(7, target.Path() + "gone/", logs.Path()));

    auto index = ListRemoveIndex(logs.Path());
    ASSERT_EQ(index.size(), 3u); // the folder that is gone is not listed
    EXPECT_EQ(index[0].folder, f1);
    EXPECT_EQ(index[0].objectText, "Basic");
    EXPECT_EQ(index[1].objectText, "Music");
    EXPECT_EQ(index[2].objectText, "Picture");
    EXPECT_EQ(index[0].time.size(), 19u);

    // Deleting the second of the entries keeps the others in order, renumbered.
    ASSERT_TRUE(DeleteRemoveEntries(logs.Path(), {f2}));
    const IniDocument doc = IniDocument::Load(logs.Path() + "FileRemoveLogs.ini");
    EXPECT_EQ(doc.ReadInteger("BASIC", "Path Count", 0), 3);
    EXPECT_NE(doc.ReadString("Path Information", "Path1", "").find(f1), std::string::npos);
    EXPECT_NE(doc.ReadString("Path Information", "Path2", "").find(f3), std::string::npos);
    EXPECT_NE(doc.ReadString("Path Information", "Path3", "").find("gone/"), std::string::npos);
    EXPECT_EQ(ListRemoveIndex(logs.Path()).size(), 2u);

    // A record whose removal was cut short: the journal is folded in first.
    target.Write("20250310_1/a.txt", "a");
    target.Write("20250310_1/b.txt", "b");
    {
        RemovalRecord record;
        ASSERT_TRUE(record.Open(f1, DateTimeNow()));
        ASSERT_TRUE(record.Add("/home/u/a.txt", f1 + "a.txt"));
        ASSERT_TRUE(record.Add("/home/u/line\nbreak.txt", f1 + "b.txt"));
        // never closed: the journal stays
    }
    const auto files = ListRemoveRecord(f1 + "FileRemove.ini");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].from, "/home/u/line\nbreak.txt");
    EXPECT_EQ(files[1].to, f1 + "b.txt");
}

TEST(HistoryLists, RecordPairsWithAnEmptySideAreLeftOut)
{
    const IniDocument doc = IniDocument::Parse("[BASIC]\nFile Count=3\n[File Information]\n"
                                               "From_1=/a\nTo_1=/r/a\nFrom_2=/b\nTo_2=\nFrom_3=/c\nTo_3=/r/c\n"
                                               "From_4=/d\nTo_4=/r/d\n");
    const auto rows = RemoveRecordPairs(doc);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].from, "/c");
    // A count of two billion costs nothing.
    EXPECT_EQ(RemoveRecordPairs(IniDocument::Parse("[BASIC]\nFile Count=2147483647\n")).size(), 0u);
}

TEST(HistoryLists, DeletedBookmarksByDayAndTheirPruning)
{
    TempDir logs;
    for (auto [browser, name] : {std::pair{5, "one"}, {6, "two"}, {9, "three"}})
        ASSERT_TRUE(RecordDeletedBookmark(browser, name, std::string("http://") + name + "/", logs.Path()));
    // One record of another day, and one whose time is no stamp.
    IniFile record(logs.Path() + "DelBookmark.ini");
    record.WriteString("Bookmark Information", "Bookmark_Time2", "20200101120000");
    const DateTime today = TodayMidnight();
    const DateTime endOfToday = today + (24 * 3600 - 1) * 1000000000LL;

    auto rows = ListBookmarkHistory(logs.Path(), endOfToday, today); // exchanged
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[0].browserText, "Firefox 3.x");
    EXPECT_EQ(rows[1].number, 3);
    EXPECT_EQ(rows[1].browserText, ""); // an unknown browser
    EXPECT_EQ(ListBookmarkHistory(logs.Path(), Day(2020, 1, 1), Day(2020, 1, 1) + 1).size(), 1u);

    // Deleting record 2 of 3 leaves 1 and 3 as 1 and 2.
    ASSERT_TRUE(DeleteBookmarkEntries(logs.Path(), {2}));
    const IniDocument doc = IniDocument::Load(logs.Path() + "DelBookmark.ini");
    EXPECT_EQ(doc.ReadInteger("BASIC", "Bookmark Count", 0), 2);
    EXPECT_EQ(doc.ReadString("Bookmark Information", "Bookmark_Name1", ""), "one");
    EXPECT_EQ(doc.ReadString("Bookmark Information", "Bookmark_Name2", ""), "three");
    EXPECT_EQ(doc.ReadString("Bookmark Information", "Bookmark_Type2", ""), "9");
    EXPECT_FALSE(doc.ValueExists("Bookmark Information", "Bookmark_Name3"));

    // A missing record lists nothing; deleting creates it with a count of 0.
    TempDir empty;
    EXPECT_TRUE(ListBookmarkHistory(empty.Path(), 0, endOfToday).empty());
    ASSERT_TRUE(DeleteBookmarkEntries(empty.Path(), {1}));
    EXPECT_EQ(IniFile(empty.Path() + "DelBookmark.ini").ReadInteger("BASIC", "Bookmark Count", -1), 0);
}

} // namespace
} // namespace kvl
