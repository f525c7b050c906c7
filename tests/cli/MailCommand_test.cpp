// kelvane-scan mail and contacts: JSON fields, the removal through the
// store, the search-only Outlook Express store, and the command line's errors.
#include "TestSupport.h"
#include "cli/ScannerCommand.h"
#include "platform/FileFacts.h"
#include "tools/mail/DbxBuilder.h"
#include "tools/mail/MailFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <fstream>

namespace kvl {
namespace {

using test::RunCommand;
using test::Scanner;
using test::ShellQuote;

// The environment of a run: its own home, settings and logs.
std::string Env(const test::TempDir& dir)
{
    // Every variable points into the temp folder, so no run reads or writes the caller's home; the
    // trailing space lets the scanner's path follow directly.
    return "HOME=" + ShellQuote(dir.Path()) + " XDG_DATA_HOME=" + ShellQuote(dir.Path() + "data") +
           " XDG_CONFIG_HOME=" + ShellQuote(dir.Path() + "config") + " KELVANE_HOME=" + ShellQuote(dir.Path() + "k") +
           " ";
}

std::string MakeMaildir(const test::TempDir& dir) { return test::MakeMaildir(dir.Path() + "Maildir"); }

QJsonObject Json(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(); }

TEST(MailCommand, MailsAsJsonAndTheirRemovalIntoTrash)
{
    test::TempDir dir;
    dir.Mkdir("k");
    const std::string maildir = MakeMaildir(dir); // also the default folder (~/Maildir)
    test::Output o = RunCommand(Env(dir) + Scanner() + " mail --mode subject --format json");
    ASSERT_EQ(o.status, 0) << o.out;
    const QJsonArray groups = Json(o.out)["groups"].toArray();
    ASSERT_EQ(groups.size(), 1);
    const QJsonArray members = groups[0].toObject()["members"].toArray();
    ASSERT_EQ(members.size(), 3);
    const QJsonObject last = members[2].toObject();
    EXPECT_EQ(last["subject"].toString(), "Hello");
    EXPECT_EQ(last["sender"].toString(), "Ann Example");
    // The id is the message's file name within the maildir, including its ":2,S" suffix.
    EXPECT_EQ(last["id"].toString(), "1001.A.host:2,S");
    EXPECT_GT(last["size"].toInt(), 0);
    EXPECT_EQ(last["received"].toString().size(), 19);

    o = RunCommand(Env(dir) + Scanner() + " mail --maildir " + ShellQuote(maildir) +
                   " --mode content --same-size --log");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, ""); // the two equal texts differ in size
    // Of the three subject matches, 1004.D.host stays in new and the other two move into the
    // maildir's .Trash/cur under the same names.
    o = RunCommand(Env(dir) + Scanner() + " mail --maildir " + ShellQuote(maildir) + " --mode subject --remove --log");
    ASSERT_EQ(o.status, 0) << o.out;
    EXPECT_NE(o.out.find("\tSucceeded"), std::string::npos) << o.out;
    EXPECT_TRUE(IsRegularFile(maildir + "/new/1004.D.host"));
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1001.A.host:2,S"));
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1002.B.host:2,S"));
}

TEST(MailCommand, ContactsAndTheCommandLinesErrors)
{
    test::TempDir dir;
    dir.Mkdir("k");
    const std::string cards = dir.Mkdir("data/contacts");
    // The two cards share a nickname in different case and an email in different case, but their
    // given names differ.
    dir.Write("data/contacts/a.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jane\nNICKNAME:JD\nEMAIL:j@x\nEND:VCARD\n");
    dir.Write("data/contacts/b.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Doe;J.\nNICKNAME:jd\nEMAIL:J@X\nEND:VCARD\n");
    test::Output o = RunCommand(Env(dir) + Scanner() + " contacts --mode nickname --format json");
    ASSERT_EQ(o.status, 0);
    const QJsonArray members = Json(o.out)["groups"].toArray()[0].toObject()["members"].toArray();
    ASSERT_EQ(members.size(), 2);
    // N is split as family;given, so first_name is the part after the semicolon, "J.".
    EXPECT_EQ(members[1].toObject()["first_name"].toString(), "J.");
    EXPECT_EQ(members[1].toObject()["email"].toString(), "J@X");
    // A card's id is its file name within the vcards folder.
    EXPECT_EQ(members[1].toObject()["id"].toString(), "b.vcf");
    o = RunCommand(Env(dir) + Scanner() + " contacts --vcards " + ShellQuote(cards) + " --mode name");
    EXPECT_EQ(o.status, 0);
    // In name mode the cards stay apart because their given names, "Jane" and "J.", differ.
    EXPECT_EQ(o.out, "");

    // Refused with status 2 and a message on standard error: a mode that contacts do not have, a
    // mode that mail does not have, an unknown option, the fdupes format, --same-date with
    // contacts, --remove on the search-only Outlook Express store and a maildir that does not
    // exist.
    for (const std::string& bad :
         std::vector<std::string>{" contacts --mode subject", " mail --mode name", " mail --mode subject --bogus",
                                  " mail --mode subject --format fdupes", " contacts --mode email --same-date",
                                  " mail --dbx " + ShellQuote(dir.Path()) + " --mode subject --remove",
                                  " mail --maildir " + ShellQuote(dir.Path() + "none") + " --mode subject"}) {
        o = RunCommand(Env(dir) + Scanner() + bad, true);
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_FALSE(o.err.empty()) << bad;
    }
}

TEST(MailCommand, SearchesAnOutlookExpressStore)
{
    using B = test::DbxBuilder;
    test::TempDir dir;
    dir.Mkdir("k");
    const std::string store = dir.Mkdir("store");
    B folders;
    // The folder index's root node holds one record naming Inbox.dbx, so the scan reaches that
    // store through it.
    folders.SetRoot(folders.AddNode({{folders.AddRecord({B::Direct(128, 4), B::Text(3, "Inbox.dbx")}), 0}}));
    std::ofstream(store + "folders.dbx", std::ios::binary) << folders.Bytes();
    B inbox;
    // Both messages point at the same body, so content mode puts them in one group.
    const uint32_t body = inbox.AddBody({"same"});
    const uint32_t a = inbox.AddRecord({B::Text(7, "<a@x>"), B::Text(8, "One"), B::Direct(132, body)});
    const uint32_t b = inbox.AddRecord({B::Text(7, "<b@x>"), B::Text(8, "Two"), B::Direct(132, body)});
    inbox.SetRoot(inbox.AddNode({{a, 0}, {b, 0}}));
    std::ofstream(store + "Inbox.dbx", std::ios::binary) << inbox.Bytes();
    test::Output o =
        RunCommand(Env(dir) + Scanner() + " mail --dbx " + ShellQuote(store) + " --mode content --format json");
    ASSERT_EQ(o.status, 0);
    const QJsonArray members = Json(o.out)["groups"].toArray()[0].toObject()["members"].toArray();
    ASSERT_EQ(members.size(), 2) << o.out;
    // Members keep the order of the records in the root node: a first, then b.
    EXPECT_EQ(members[0].toObject()["id"].toString(), "<a@x>");
    EXPECT_EQ(members[1].toObject()["subject"].toString(), "Two");
}

} // namespace
} // namespace kvl
