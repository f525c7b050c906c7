// A mail or contact run from store to result list: rows and cells, sorting,
// the scan log's keys, opening a row and removing ticked rows through the
// store.
#include "TestSupport.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"
#include "results/Removal.h"
#include "results/ResultList.h"
#include "results/ResultRowOpen.h"
#include "results/ScanLog.h"
#include "tools/mail/LocalMailStore.h"
#include "tools/mail/MailFixtures.h"
#include "tools/mail/OutlookResults.h"
#include "tools/mail/OutlookScan.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvl {
namespace {

using test::TempDir;

std::string Maildir(const TempDir& dir) { return test::MakeMaildir(dir.Path() + "Maildir"); }

// Runs one scan to the end on the given session: marks it as a running scan of soOutlook, then
// passes the scan case, the extra match flags and the store locations to RunOutlookScan through a
// scripted run control. The results stay in s for the row, log and removal calls that follow.
OutlookScanOutcome Scan(SessionState& s, const MailLocations& where, int16_t scanCase, MailAlsoHave also = {})
{
    s.ScanObject = soOutlook;
    s.RunState = rsRunning;
    test::ScriptedRunControl run(s);
    OutlookScanOptions options;
    options.scanCase = scanCase;
    options.also = also;
    options.locations = where;
    return RunOutlookScan(s, run, options);
}

TEST(MailOutlookResults, MailRowsCellsAndTheScanLog)
{
    TempDir dir;
    test::PathsScope paths(dir.Path(), dir.Path());
    // The maildir comes first and a path that does not exist second, so only mails are found; the
    // last two locations are left empty.
    MailLocations where{Maildir(dir), dir.Path() + "none", {}, {}};
    SessionState s;
    // Scan case 5 over the fixture maildir; four items end up listed.
    const OutlookScanOutcome outcome = Scan(s, where, 5);
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.listed, 4);
    // Received text, newest first: the default sort (key 2, descending).
    const ResultSummary summary = BuildResultRows(s, false);
    EXPECT_EQ(summary.groups, 1);
    EXPECT_EQ(summary.members, 3);
    // Four rows in all: the group header at index 0 and its three mails at indexes 1 to 3.
    ASSERT_EQ(s.ResultRows.size(), 4u);
    const std::vector<std::string> head = ResultRowCells(s, 0);
    // The header row carries the group name, a count text with two spaces, the group id "1" in
    // column 4 and "0" in column 5, and leaves the entry column empty.
    EXPECT_EQ(head, (std::vector<std::string>{"Hello", "3  mails", "", "", "1", "0", ""}));
    const std::vector<std::string> first = ResultRowCells(s, 1);
    EXPECT_EQ(first[0], "HELLO");
    // Column 6 is the mail's file name in the maildir. Newest first puts 1004 at row 1 and 1001
    // last, at row 3.
    EXPECT_EQ(first[6], "1004.D.host");
    EXPECT_EQ(ResultRowCells(s, 3)[6], "1001.A.host:2,S");
    // rfind with position 0 matches only at the start, so this checks that the summary begins with
    // the count sentence.
    EXPECT_EQ(summary.text.rfind("1 duplicate groups found where 3 Emails, ", 0), 0u) << summary.text;

    // The log is CRLF-separated key=value lines. It writes Scan Object=2 and Scan Case=1 for a run
    // started with case 5, then one Group<n>_Email<m>_ block per member in row order.
    const std::string log = ScanLogText(s, summary.members, summary.groups);
    EXPECT_NE(log.find("Scan Object=2\r\nScan Case=1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Group0Name=Hello\r\nGroup0Num=3\r\nGroup0EntryID=\r\nGroup0GroupID=1\r\n"
                       "Group0_Email0_Subject=HELLO\r\nGroup0_Email0_MailSize="),
              std::string::npos)
        << log;
    // Email2 is the third member, the same 1001 file that row 3 shows.
    EXPECT_NE(log.find("Group0_Email2_SenderName=Ann Example\r\nGroup0_Email2_EntryID=1001.A.host:2,S\r\n"),
              std::string::npos)
        << log;

    // Content mode with "Same sender": the two equal texts have other senders.
    SessionState content;
    // Case 6 compares contents, and the third flag of MailAlsoHave adds the same-sender condition.
    // The two equal texts come from different senders, so no group forms.
    Scan(content, where, 6, {false, false, true});
    EXPECT_FALSE(BuildResultRows(content, false).groups > 0);
    // The same session is scanned again without the flag, and the equal texts now form one group.
    Scan(content, where, 6);
    EXPECT_EQ(BuildResultRows(content, false).groups, 1);
}

TEST(MailOutlookResults, RemovalMovesTickedMailsAndOpenShowsThem)
{
    TempDir dir;
    test::PathsScope paths(dir.Path(), dir.Path());
    const std::string maildir = Maildir(dir);
    SessionState s;
    // Mails only: the contacts location does not exist.
    ASSERT_TRUE(Scan(s, {maildir, dir.Path() + "none", {}, {}}, 5).started);
    BuildResultRows(s, false);
    test::OpenedShell shell;
    // OpenResultRow hands row 1's mail file to the shell, which records the path. Its bytes must
    // equal the maildir's new/1004.D.host.
    EXPECT_EQ(OpenResultRow(s, 0, shell).kind, ShellOutcome::NotAsked); // a header opens nothing
    EXPECT_EQ(OpenResultRow(s, 1, shell).kind, ShellOutcome::Done);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(test::ReadFile(shell.opened[0]), test::ReadFile(maildir + "/new/1004.D.host"));

    // One of the copies goes before the removal: its row fails, the rest move.
    ASSERT_EQ(std::remove((maildir + "/cur/1002.B.host:2,S").c_str()), 0);
    // Every row is ticked, the group header included.
    SelectAllRows(s, true);
    // The remover comes from the session's results object and names its items "mails" in its
    // texts.
    std::unique_ptr<IRowRemover> remover = s.Results->MakeRowRemover(s);
    ASSERT_TRUE(remover);
    EXPECT_EQ(remover->KindWord(), "mails");
    test::ScriptedRunControl run(s);
    s.RunState = rsFinished;
    FinishReport report;
    // Two removals are tried, one for each ticked mail other than the group's first. The 1002 copy
    // is already gone and fails, while 1001 moves.
    EXPECT_EQ(RemoveTickedRows(s, run, *remover, false, report), 2);
    EXPECT_EQ(report.successes, 1);
    EXPECT_EQ(report.failures, 1);
    EXPECT_TRUE(IsRegularFile(maildir + "/new/1004.D.host")); // the first of the group stays
    // A removed mail keeps its file name and moves to the maildir's .Trash/cur folder.
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1001.A.host:2,S"));
}

TEST(MailOutlookResults, ContactRowsSortAndLogKeys)
{
    TempDir dir;
    const std::string folder = dir.Mkdir("contacts");
    // Writes one vCard 3.0 whose N, EMAIL and file name vary. Every card shares the nickname
    // "nick" and the work phone "12".
    auto card = [&](const std::string& name, const std::string& n, const std::string& email) {
        dir.Write("contacts/" + name, "BEGIN:VCARD\nVERSION:3.0\nN:" + n +
                                          "\nNICKNAME:nick\nTEL;TYPE=WORK:12\nEMAIL:" + email + "\nEND:VCARD\n");
    };
    // Cards 1 and 3 differ only in the letter case of the name. Cards 2 and 4 differ only in the
    // letter case of the email.
    card("1.vcf", "Doe;Jane;;;", "j@x");
    card("2.vcf", "Roe;Rick;;;", "r@x");
    card("3.vcf", "DOE;jane;;;", "other@x");
    card("4.vcf", "Moe;Al;;;", "R@X");
    MailLocations where{dir.Path() + "none", folder, {}, {}};
    SessionState s;
    // Case 9 yields a single group, and its header's first cell "Rick Roe " ends in a space. The
    // member row for 4.vcf shows name, nickname, phone, email, the group id, "1" and the file
    // name.
    ASSERT_TRUE(Scan(s, where, 9).started);
    s.ContactSortKey = 0;
    s.SortDescending = false;
    ResultSummary summary = BuildResultRows(s, false);
    EXPECT_EQ(summary.groups, 1);
    EXPECT_EQ(ResultRowCells(s, 0)[0], "Rick Roe ");
    EXPECT_EQ(ResultRowCells(s, 2), (std::vector<std::string>{"Al Moe", "nick", "12", "R@X", "1", "1", "4.vcf"}));
    // Contacts report a size of 0 B in the summary.
    EXPECT_NE(summary.text.find("2 Contacts, 0 B"), std::string::npos);

    SessionState byName;
    // Case 7 groups Jane Doe with DOE jane. The log names contacts as Scan Object=201 and puts the
    // whole name in GroupNFirstName, leaving GroupNLastName empty.
    ASSERT_TRUE(Scan(byName, where, 7).started);
    summary = BuildResultRows(byName, false);
    const std::string log = ScanLogText(byName, summary.members, summary.groups);
    EXPECT_NE(log.find("Scan Object=201\r\nScan Case=1\r\n"), std::string::npos);
    EXPECT_NE(log.find("Group0FirstName=Jane Doe\r\nGroup0LastName=\r\nGroup0Num=2\r\nGroup0EntryID=\r\n"
                       "Group0GroupID=1\r\nGroup0_Contact0_FirstName=Jane\r\nGroup0_Contact0_LastName=Doe\r\n"
                       "Group0_Contact0_Nickname=nick\r\nGroup0_Contact0_Phone=12\r\n"
                       "Group0_Contact0_Email1Address=j@x\r\nGroup0_Contact0_EntryID=1.vcf\r\n"),
              std::string::npos)
        << log;
}

TEST(MailOutlookResults, MissingStoreStopsTheRunWithItsMessage)
{
    TempDir dir;
    SessionState s;
    // Neither location exists, so the scan does not start, the failure text is returned and no
    // results object is made.
    const OutlookScanOutcome outcome = Scan(s, {dir.Path() + "nothing", dir.Path() + "nothing", {}, {}}, 5);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.failure, "You do not have Outlook software.");
    EXPECT_FALSE(s.Results);
}

} // namespace
} // namespace kvl
