// Mails, contacts and bookmarks reopened from the log of a real run come
// back in their tool's own rows: the same lines, and ticked rows are
// removed through the tool's store as after the run.
#include "TestSupport.h"
#include "history/ScanReopen.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "platform/IniFile.h"
#include "results/EnvironmentScopes.h"
#include "results/Removal.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "tools/bookmarks/BookmarkFixture.h"
#include "tools/bookmarks/BookmarkResults.h"
#include "tools/mail/MailFixtures.h"
#include "tools/mail/OutlookScan.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::TempDir;
using Lines = std::vector<std::vector<std::string>>;

// Collects every result row's cells in order, so two sessions compare as the window would show
// them.
Lines LinesOf(const SessionState& state)
{
    Lines lines;
    for (size_t i = 0; i < state.ResultRows.size(); ++i)
        lines.push_back(ResultRowCells(state, i));
    return lines;
}

// The run's rows as shown, its log written and reopened into back.
void Reopen(SessionState& run, SessionState& back)
{
    // Builds the shown rows from the run's results; the summary's member and group counts go to
    // the log writer, and at least one group must have been found for the reopen to mean anything.
    const ResultSummary summary = BuildResultRows(run, false);
    ASSERT_GT(summary.groups, 0);
    // The log text goes straight from the writer to the reader with no file in between, so only
    // the two of them are tested against each other.
    ReopenedScan scan = ReopenScanLogText(ScanLogText(run, summary.members, summary.groups));
    ASSERT_TRUE(scan.loaded);
    ApplyReopenedScan(back, scan);
    back.RunState = rsFinished;
    EXPECT_EQ(LinesOf(back), LinesOf(run));
    // Written again, the log says what the first one said.
    EXPECT_EQ(ScanLogText(back, summary.members, summary.groups), ScanLogText(run, summary.members, summary.groups));
}

// Ticks every row and removes them through the remover the reopened results hand out, so removal
// goes through the tool's own store; without a remover the test fails and the report stays empty.
FinishReport RemoveAllDuplicates(SessionState& state)
{
    SelectAllRows(state, true);
    std::unique_ptr<IRowRemover> remover = state.Results->MakeRowRemover(state);
    EXPECT_TRUE(remover);
    test::ScriptedRunControl run(state);
    FinishReport report;
    if (remover)
        RemoveTickedRows(state, run, *remover, false, report);
    return report;
}

// Points the program's paths and the trash at one temporary folder for the test's life; members
// are built in declaration order, so the folder exists before both scopes take its path, and the
// scopes end before it goes.
struct MailHome {
    TempDir dir;
    test::PathsScope paths{dir.Path(), dir.Path()};
    test::TrashHomeScope trash{dir.Path()};
};

// Sets the session up as a running Outlook scan of the given case and scans the mail locations
// read from the settings file, which each test writes first.
OutlookScanOutcome ScanStore(SessionState& s, int16_t scanCase)
{
    s.ScanObject = soOutlook;
    s.ScanCase = scanCase;
    s.RunState = rsRunning;
    test::ScriptedRunControl run(s);
    OutlookScanOptions options;
    options.scanCase = scanCase;
    options.locations = MailLocationsFromSettings(SettingsFile());
    return RunOutlookScan(s, run, options);
}

TEST(HistoryReopenTools, MailsComeBackAndAreRemovedThroughTheMaildir)
{
    MailHome home;
    const std::string maildir = test::MakeMaildir(home.dir.Path() + "Maildir");
    IniFile(SettingsFile()).WriteString("Settings", "Mail Folder", maildir);
    // Both cases reopen onto case 5, as the check below shows.
    for (const int16_t scanCase : {int16_t(5), int16_t(6)}) {
        SessionState run, back;
        ASSERT_TRUE(ScanStore(run, scanCase).started);
        Reopen(run, back);
        EXPECT_EQ(back.ScanCase, 5); // the page's mail mode; the rows keep the logged one
    }
    // A fresh case 5 run for the removal, since the loop's sessions are gone.
    SessionState run, back;
    ScanStore(run, 5);
    Reopen(run, back);
    const FinishReport report = RemoveAllDuplicates(back);
    // Two removed: the group's first stays in new/, and the other two are moved into the maildir's
    // .Trash/cur with the seen flag.
    EXPECT_EQ(report.successes, 2);
    EXPECT_EQ(report.failures, 0);
    EXPECT_TRUE(IsRegularFile(maildir + "/new/1004.D.host")); // the first of the group stays
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1001.A.host:2,S"));
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1002.B.host:2,S"));
}

TEST(HistoryReopenTools, ContactsComeBackAndGoToTheTrash)
{
    MailHome home;
    const std::string folder = home.dir.Mkdir("cards");
    IniFile(SettingsFile()).WriteString("Settings", "Contacts Folder", folder);
    auto card = [&](const std::string& name, const std::string& n, const std::string& nick) {
        home.dir.Write("cards/" + name, "BEGIN:VCARD\nVERSION:3.0\nN:" + n + "\nNICKNAME:" + nick + "\nEMAIL:" + name +
                                            "@x\nEND:VCARD\n");
    };
    // Cards 1 and 3 share a name up to letter case, and cards 2 and 3 share a nickname, so each
    // contact mode has something to group.
    card("1.vcf", "Doe;Jane;;;", "jd");
    card("2.vcf", "Roe;Rick;;;", "rr");
    card("3.vcf", "DOE;jane;;;", "rr");
    for (const int16_t scanCase : {int16_t(7), int16_t(8)}) {
        SessionState run, back;
        ASSERT_TRUE(ScanStore(run, scanCase).started);
        Reopen(run, back);
    }
    SessionState run, back;
    ScanStore(run, 7);
    Reopen(run, back);
    const FinishReport report = RemoveAllDuplicates(back);
    // Under case 7 one contact goes: 1.vcf stays, and 3.vcf leaves the folder and lands in the
    // trash's files folder.
    EXPECT_EQ(report.successes, 1);
    EXPECT_TRUE(IsRegularFile(folder + "1.vcf"));
    EXPECT_FALSE(PathExists(folder + "3.vcf"));
    EXPECT_TRUE(IsRegularFile(test::TrashHomeScope::TrashOf(home.dir.Path()) + "files/3.vcf"));
}

TEST(HistoryReopenTools, BookmarksComeBackWithTheirSimilarityAndAreRemovedWithARecord)
{
    test::BookmarkHome home;
    test::PathsScope paths{home.Home(), home.Home() + "kelvane/"};
    // Entries 1 and 2 are what must survive; entry 3, whose name and address are a letter off
    // entry 1's, is the near match.
    const std::string kept = "#URL\n\tID=1\n\tNAME=News\n\tURL=http://a.example/weather/news\n\n"
                             "#URL\n\tID=2\n\tNAME=Alone\n\tURL=http://alone.example/\n\n";
    home.Write(".opera/opera6.adr", kept + "#URL\n\tID=3\n\tNAME=Newz\n\tURL=http://a.example/weather/newz\n");
    SessionState run, back;
    BookmarkScanSettings settings;
    settings.browsers = {false, true, false, false, false, false};
    settings.scanCase = 13;
    settings.similarity = 80;
    // The matcher reference is taken before the results move into the session; moving the
    // unique_ptr leaves the owned object where it is, so the reference stays valid.
    auto results = std::make_unique<BookmarkResults>(settings.scanCase, false, settings.Threshold());
    BookmarkMatcher& matcher = results->Matcher();
    run.ScanObject = soBookmark;
    run.ScanCase = settings.scanCase;
    run.Results = std::move(results);
    run.RunState = rsRunning;
    test::ScriptedRunControl control(run);
    ScanBookmarks(settings, control, matcher, [](int, const std::string&) {});
    Reopen(run, back);
    ASSERT_EQ(back.ResultRows.size(), 3u);
    // The near match's similarity cell must not read a full match, so the logged similarity
    // survives reopening.
    EXPECT_NE(ResultRowCells(back, 2)[2], "100.00%");

    test::DialogsScope dialogs;
    const FinishReport report = RemoveAllDuplicates(back);
    EXPECT_EQ(report.successes, 1);
    // The hotlist keeps exactly the two kept entries, and the removed bookmark's name is recorded
    // under the program's logs folder.
    EXPECT_EQ(test::ReadFile(home.Home() + ".opera/opera6.adr"), kept);
    const IniDocument record = IniDocument::Load(home.Home() + "kelvane/logs/DelBookmark.ini");
    EXPECT_EQ(record.ReadString("Bookmark Information", "Bookmark_Name1", ""), "Newz");
}

} // namespace
} // namespace kvl
