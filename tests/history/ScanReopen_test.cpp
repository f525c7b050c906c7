// Reopening scan logs: logs the scan log writer writes after real scans come
// back as the same lines; handmade logs of the other row kinds give their
// fields; malformed logs list what they can.
#include "history/LogTime.h"
#include "history/ScanReopen.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "scan/FileResults.h"
#include "scan/ScanFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kvl {
namespace {

using test::ScanRun;

// Every line of the list as the window shows it.
std::vector<std::vector<std::string>> Lines(const SessionState& state)
{
    std::vector<std::vector<std::string>> lines;
    for (size_t i = 0; i < state.ResultRows.size(); ++i)
        lines.push_back(ResultRowCells(state, i));
    return lines;
}

// A real scan, its log as the writer writes it, and that log reopened.
struct Reopened {
    ScanRun run;
    SessionState back;
    ReopenedScan scan;
    explicit Reopened(int32_t tool = soBasic) : run(tool) { }
    void Go()
    {
        run.Scan();
        BuildResultRows(run.state, false);
        const ResultSummary counts = FillResultRows(run.state);
        scan = ReopenScanLogText(ScanLogText(run.state, counts.members, counts.groups));
        ApplyReopenedScan(back, scan);
    }
};

TEST(HistoryReopen, FileLogsComeBackAsTheScansLines)
{
    struct Case {
        const char* name;
        ScanMode mode;
        int16_t scanCase;
    } cases[] = {{"same name", ScanMode::SameName, 1}, {"same byte", ScanMode::SameByte, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopened r;
        r.run.Page().ChooseMode(c.mode);
        r.run.Node();
        r.run.Write("a/x.txt", "same bytes");
        r.run.Write("b/x.txt", "same bytes");
        r.run.Write("c/x.txt", "same bytes");
        r.run.Write("a/y.dat", "other");
        r.run.Write("b/y.dat", "other");
        test::SetModified(r.run.dir.Path() + "a/x.txt", 1741064767); // to the second
        r.Go();
        ASSERT_TRUE(r.scan.loaded);
        EXPECT_EQ(r.back.ScanObject, soBasic);
        EXPECT_EQ(r.back.ScanCase, c.scanCase);
        EXPECT_EQ(Lines(r.back), Lines(r.run.state));
        EXPECT_EQ(r.scan.statusText, "2 duplicate groups found where 5 Files are contained within.");
        EXPECT_EQ(r.scan.target.radios, std::vector<std::string>{c.scanCase == 1 ? "rbScanFileName" : "rbScanFileBye"});
    }
}

TEST(HistoryReopen, SimilarLogsKeepPathsAndSimilarityButNoCreationTime)
{
    Reopened r;
    r.run.Page().ChooseMode(ScanMode::SimilarName);
    r.run.Page().sameExtension = false;
    r.run.Page().SetNameSimilarityPercent(80);
    r.run.Node();
    r.run.Write("1/photo1.jpg", "a");
    r.run.Write("2/photo2.jpg", "bb");
    const DateTime before = DateTimeNow();
    r.Go();
    ASSERT_EQ(r.back.ResultRows.size(), 3u);
    const auto scanned = Lines(r.run.state), reopened = Lines(r.back);
    for (size_t i = 0; i < scanned.size(); ++i)
        EXPECT_EQ(reopened[i], scanned[i]) << i; // path, size, modified, similarity
    const TSearchSimilarResult m = SimilarResultRecord(r.back, 1);
    EXPECT_GE(m.Created, before - 1000000000); // the log keeps none: the time of reopening
    EXPECT_EQ(r.back.ScanCase, 4);
}

TEST(HistoryReopen, StoredTimesReadBackToTheSecond)
{
    const DateTime t = ParseLogTime("2025-03-04 05:06:07");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", t), "2025-03-04 05:06:07");
    EXPECT_EQ(t % 1000000000, 0);
    const DateTime now = DateTimeNow();
    for (const char* bad : {"", "2025-03-04", "2025-13-04 05:06:07", "2025-03-04 05:06:0x", "0012-03-04 05:06:07"})
        EXPECT_LE(std::llabs(ParseLogTime(bad) - now), 5'000'000'000LL) << bad;
}

const char* const kMailLog = "[BASIC]\r\nScan Object=2\r\nScan Case=3\r\nGroup Count=1\r\nUnit Count=2\r\n"
                             "[DETAILS]\r\nGroup0Name=Hello\r\nGroup0Num=2\r\nGroup0EntryID=\r\nGroup0GroupID=1\r\n"
                             "Group0_Email0_Subject=Hello\r\nGroup0_Email0_MailSize=1200\r\n"
                             "Group0_Email0_ReceivedTime=2025-01-02 03:04:05\r\nGroup0_Email0_SenderName=Ann\r\n"
                             "Group0_Email0_EntryID=cur/1.eml\r\nGroup0_Email1_Subject=Hello\r\n"
                             "Group0_Email1_EntryID=cur/2.eml\r\n";

TEST(HistoryReopen, MailsContactsAndBookmarksGiveTheirFields)
{
    ReopenedScan mails = ReopenScanLogText(kMailLog);
    EXPECT_EQ(mails.tool, soOutlook);
    EXPECT_EQ(mails.target.radios, (std::vector<std::string>{"rbEmail", "rbScanContent"}));
    EXPECT_EQ(mails.target.scanCase, 5);
    EXPECT_EQ(mails.statusText, "1 duplicate groups found where 2 Emails are contained within.");
    ASSERT_EQ(mails.rows.size(), 3u);
    SessionState state;
    ApplyReopenedScan(state, mails);
    EXPECT_EQ(ResultRowCells(state, 1)[0], "Hello");
    EXPECT_EQ(ResultRowCells(state, 1)[3], "Ann");
    EXPECT_EQ(ResultRowCells(state, 2)[1], "0 B"); // no size logged
    // An identifier that is no plain file name in the Maildir is never followed.
    EXPECT_EQ(state.Results->MakeRowRemover(state)->Remove(1), "Failed");

    const ScanLogContent contacts =
        ReadScanLog("[BASIC]\nScan Object=201\nScan Case=2\nGroup Count=1\nUnit Count=1\n[DETAILS]\n"
                    "Group0FirstName=Ann Lee\nGroup0LastName=\nGroup0Num=1\nGroup0GroupID=4\n"
                    "Group0_Contact0_FirstName=Ann\nGroup0_Contact0_LastName=Lee\nGroup0_Contact0_Nickname=al\n"
                    "Group0_Contact0_Phone=12\nGroup0_Contact0_Email1Address=a@x\nGroup0_Contact0_EntryID=a.vcf\n");
    ASSERT_EQ(contacts.contacts.size(), 1u);
    EXPECT_EQ(contacts.contacts[0].name, "Ann Lee "); // first and last name fields joined by a blank
    EXPECT_EQ(contacts.contacts[0].groupId, 4);
    const LoggedContact& c = contacts.contacts[0].members[0];
    EXPECT_EQ(c.firstName + c.lastName + c.nickname + c.phone + c.email + c.entryId, "AnnLeeal12a@xa.vcf");
    EXPECT_EQ(ReopenTargetOf(201, 2).radios, (std::vector<std::string>{"rbLinkman", "rbScanNick"}));

    const ScanLogContent bookmarks =
        ReadScanLog("[BASIC]\nScan Object=9\nScan Case=3\nGroup Count=1\nUnit Count=2\n[DETAILS]\n"
                    "Group0Name=http://a/\nGroup0Num=2\nGroup0_Bookmark0_Browser=5\nGroup0_Bookmark0_Id=17\n"
                    "Group0_Bookmark0_Name=A\nGroup0_Bookmark0_Url=http://a/\nGroup0_Bookmark0_Path=Menu\n"
                    "Group0_Bookmark1_Name=B\n");
    ASSERT_EQ(bookmarks.bookmarks.size(), 1u);
    const auto& b = bookmarks.bookmarks[0].members;
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].browser, 5);
    EXPECT_EQ(b[0].similarity, 100);
    EXPECT_EQ(b[0].id + b[0].name + b[0].url + b[0].folder, "17Ahttp://a/Menu");
    EXPECT_EQ(b[1].browser, 1);
    EXPECT_EQ(ReopenTargetOf(9, 3).scanCase, 13);
}

TEST(HistoryReopen, EmptyOrUnknownLogsLoadNothing)
{
    ReopenedScan none = ReopenScanLogText("[BASIC]\nScan Object=4\nScan Case=3\nGroup Count=0\nUnit Count=5\n");
    EXPECT_FALSE(none.loaded);
    SessionState state;
    state.ScanCase = 9;
    ApplyReopenedScan(state, none);
    EXPECT_EQ(state.ScanCase, 9);
    // A case no row type is read for switches the tool and loads no rows.
    ReopenedScan odd = ReopenScanLogText("[BASIC]\nScan Object=1\nScan Case=0\n");
    EXPECT_TRUE(odd.loaded);
    EXPECT_TRUE(odd.rows.empty());
    EXPECT_EQ(odd.target.tool, soBasic);
    EXPECT_EQ(ReopenTargetOf(1, 2).scanCase, -1); // the Basic page has no title mode
    EXPECT_EQ(ReopenTargetOf(7, 1).tool, 0);
}

TEST(HistoryReopen, MalformedLogsListWhatTheyCanWithoutHanging)
{
    // Wrong and huge counts, keys in another case, repeated keys (the first
    // counts), a second [DETAILS] (not read), quotes and blanks, members out
    // of order and junk lines.
    const std::string text = "junk before\n[basic]\nscan object = 1\nSCAN CASE=3\nGroup Count=2147483647\n"
                             "Unit Count=99999999999999\n[Details]\n\x01\x02garbage\n"
                             "group0name=/d/a.txt\nGroup0Num=2147483647\nGroup0GroupID=7\n"
                             "Group0_File1_FilePath=\" /d/b.txt \"\nGroup0_File0_FilePath=/d/a.txt\n"
                             "Group0_File0_FilePath=/d/ignored.txt\nGroup0_File0_FileSize=99999999999\n"
                             "Group0_File2147483646_FileSize=1\nGroup00Num=5\nGroup4294967296Num=3\n"
                             "Group2_File0_FilePath=/d/c.txt\nGroup2Num=1\n"
                             "[DETAILS]\nGroup1Num=3\nGroup1_File0_FilePath=/d/never.txt\n";
    const auto started = std::chrono::steady_clock::now();
    ReopenedScan scan = ReopenScanLogText(text);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    SessionState state;
    ApplyReopenedScan(state, scan);
    // Group 0: members 0, 1 and 2147483646 (the one with a size only); group 2
    // with its one member; nothing of the second [DETAILS].
    ASSERT_EQ(state.ResultRows.size(), 6u);
    EXPECT_EQ(state.ResultRows[0].GroupId, 7);
    EXPECT_EQ(ResultRowPath(state, 1), "/d/a.txt");
    EXPECT_EQ(FileResultRecord(state, 1).Size, 99999999999);
    EXPECT_EQ(ResultRowPath(state, 2), " /d/b.txt "); // one pair of quotes goes, what they held stays
    EXPECT_EQ(ResultRowPath(state, 3), "None");
    EXPECT_EQ(ResultRowPath(state, 5), "/d/c.txt");
    EXPECT_EQ(scan.unitCount, 1); // a number out of range reads as the default

    for (const char* junk : {"", "[BASIC", "\xEF\xBB\xBF[BASIC]\nGroup Count=-1", "=\n=\n[]\n[DETAILS]\nGroup=1"})
        EXPECT_NO_THROW(ReopenScanLogText(junk)) << junk;
}

} // namespace
} // namespace kvl
