// The local mail store on a Maildir written by Python's email package and a
// folder of vCards: listing, decoding, deleting into .Trash, and what it
// refuses to touch.
#include "TestSupport.h"
#include "common/DateTime.h"
#include "common/Digest.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"
#include "tools/mail/LocalMailStore.h"
#include "tools/mail/MailFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace kvl {
namespace {

using test::TempDir;

// The shared script writes the fixture under the temp folder. The returned path has no trailing
// slash, so callers append "/cur/…".
std::string MakeMaildir(const TempDir& dir) { return test::MakeMaildir(dir.Path() + "Maildir"); }

// Groups are keyed by the entry id of their first item, so assertions do not depend on list order;
// at() throws for a group without items.
std::map<std::string, TSearchStatMail> ById(const MailList& mails)
{
    std::map<std::string, TSearchStatMail> out;
    for (const TSearchStatMail& m : mails)
        out[m.Items.at(0).EntryId] = m;
    return out;
}

// Seconds since 1970 of a UTC time, shown as the store shows it (local time).
std::string Local(long long seconds) { return DateTimeText(DateTimeFromParts(seconds, 0)); }

// Only the four regular message files are listed. The link to a real message, the subfolder and
// the dot file are each passed over without being counted as skipped.
TEST(MailLocalStore, ListsDecodedMessagesOfCurAndNew)
{
    TempDir dir;
    const std::string maildir = MakeMaildir(dir);
    // Not messages of the Inbox: a link, a folder, a hidden file.
    ASSERT_EQ(::symlink((maildir + "/cur/1001.A.host:2,S").c_str(), (maildir + "/cur/1005.link").c_str()), 0);
    dir.Mkdir("Maildir/cur/1006.folder");
    dir.Write("Maildir/cur/.hidden", "Subject: hidden\n\nx\n");

    LocalMailStore store(maildir, dir.Path() + "contacts");
    // Contacts are unreachable here because the contacts folder was never created.
    ASSERT_TRUE(store.Reachable(ikMail));
    EXPECT_FALSE(store.Reachable(ikContact));
    MailList mails;
    ListNote note;
    ASSERT_EQ(store.ListMails(mails, nullptr, note), 4);
    EXPECT_EQ(note.skipped, 0);
    // Name order: arrival order.
    EXPECT_EQ(mails[0].Items[0].EntryId, "1001.A.host:2,S");
    EXPECT_EQ(mails[3].Items[0].EntryId, "1004.D.host");

    auto byId = ById(mails);
    // The digest is taken over the decoded text, so the quoted-printable message and the base64
    // plain part of the alternative message hash the same.
    const std::string sameText = Md5Hex("Caf\xC3\xA9 body, the same text\n");
    const TSearchStatMail& qp = byId["1001.A.host:2,S"];
    EXPECT_EQ(qp.Subject, "Hello");
    EXPECT_EQ(qp.ContentDigest, sameText);
    EXPECT_EQ(qp.Items[0].Sender, "Ann Example");
    EXPECT_EQ(qp.Items[0].Received, Local(1672824600)); // the newer Received header
    // Size is the message file's byte size on disk, not the size of the decoded text.
    EXPECT_EQ(qp.Items[0].Size, int32_t(FileSizeOf(maildir + "/cur/1001.A.host:2,S")));

    const TSearchStatMail& alt = byId["1002.B.host:2,S"];
    EXPECT_EQ(alt.Subject, "hello");
    EXPECT_EQ(alt.ContentDigest, sameText); // the plain part, base64 decoded
    EXPECT_EQ(alt.Items[0].Sender, "Bj\xC3\xB6rn");
    EXPECT_EQ(alt.Items[0].Received, Local(1672920000)); // Date, having no Received

    const TSearchStatMail& html = byId["1003.C.host:2,S"];
    EXPECT_EQ(html.Subject, "\xC3\x9C"
                            "ber alles");
    // A message with only an HTML part hashes the HTML source, tags included.
    EXPECT_EQ(html.ContentDigest, Md5Hex("<html><body>Only <b>HTML</b></body></html>"));
    EXPECT_EQ(html.Items[0].Sender, "carl@example.org"); // no name: the address

    EXPECT_EQ(byId["1004.D.host"].Subject, "HELLO");
}

TEST(MailLocalStore, DeleteMovesIntoTrashAndFindsOnlyPlainNames)
{
    TempDir dir;
    const std::string maildir = MakeMaildir(dir);
    dir.Write("secret", "Subject: not in the Maildir\n\nx\n");
    LocalMailStore store(maildir, dir.Path() + "contacts");
    std::string reason;
    ASSERT_TRUE(store.DeleteItem(ikMail, "1001.A.host:2,S", reason)) << reason;
    // The message keeps its name in .Trash/cur, and the trash gets all three of cur, new and tmp.
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1001.A.host:2,S"));
    EXPECT_FALSE(PathExists(maildir + "/cur/1001.A.host:2,S"));
    EXPECT_TRUE(IsFolder(maildir + "/.Trash/new") && IsFolder(maildir + "/.Trash/tmp"));
    // From new/ it gets the info part a message in cur/ carries.
    ASSERT_TRUE(store.DeleteItem(ikMail, "1004.D.host", reason)) << reason;
    // A message taken from new/ gains ":2," on its way into .Trash/cur.
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1004.D.host:2,"));

    // A repeated delete, ids leading out of the Maildir, "..", an empty id and a subfolder name
    // each fail and fill in a reason; the file outside the Maildir stays.
    for (const std::string id : {"1001.A.host:2,S", "../../secret", "..", "", "cur"}) {
        EXPECT_FALSE(store.DeleteItem(ikMail, id, reason)) << id;
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_TRUE(IsRegularFile(dir.Path() + "secret"));
    MailList mails;
    ListNote note;
    // Of the four messages, two were moved, and messages in .Trash are not listed.
    EXPECT_EQ(store.ListMails(mails, nullptr, note), 2); // the trash is not the Inbox
}

TEST(MailLocalStore, OpenShowsACopyNamedEml)
{
    TempDir dir;
    const std::string maildir = MakeMaildir(dir);
    LocalMailStore store(maildir, dir.Path());
    test::OpenedShell shell;
    // OpenItem writes a byte-for-byte copy ending in ".eml" and passes that path to the shell, not
    // the store file itself.
    ASSERT_TRUE(store.OpenItem(ikMail, "1003.C.host:2,S", shell));
    ASSERT_EQ(shell.opened.size(), 1u);
    const std::string copy = shell.opened[0];
    EXPECT_EQ(copy.substr(copy.size() - 4), ".eml");
    EXPECT_EQ(test::ReadFile(copy), test::ReadFile(maildir + "/cur/1003.C.host:2,S"));
    EXPECT_FALSE(store.OpenItem(ikMail, "missing", shell));
    // The test removes the copy and then its folder; rmdir succeeds only if that folder is then
    // empty.
    std::remove(copy.c_str());
    ::rmdir(copy.substr(0, copy.rfind('/')).c_str());
}

TEST(MailLocalStore, ContactsFromVcardFilesAndTheirRemovalToTrash)
{
    TempDir dir;
    // The scope puts the desktop trash under the temp folder, so the contact removal below lands
    // there.
    test::TrashHomeScope home(dir.Path());
    const std::string folder = dir.Mkdir("contacts");
    dir.Write("contacts/a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nEMAIL:jane@x.org\r\nEND:VCARD\r\n");
    dir.Write("contacts/b.VCF", "BEGIN:VCARD\nVERSION:4.0\nFN:John Roe\nEND:VCARD\n");
    dir.Write("contacts/broken.vcf", "BEGIN:VCARD\nN:Cut;Off\n");
    dir.Write("contacts/notes.txt", "BEGIN:VCARD\nN:Not;Read\nEND:VCARD\n");
    LocalMailStore store(dir.Path() + "Maildir", folder);
    ASSERT_TRUE(store.Reachable(ikContact));
    EXPECT_FALSE(store.Reachable(ikMail));
    ContactList contacts;
    ListNote note;
    // The extension test ignores case, so b.VCF is read. notes.txt is ignored without being
    // counted, and broken.vcf, which lacks END:VCARD, is the one skipped.
    ASSERT_EQ(store.ListContacts(contacts, nullptr, note), 2);
    EXPECT_EQ(note.skipped, 1);
    // "N:Doe;Jane" gives LastName Doe and FirstName Jane. For the card with only FN, the whole
    // name "John Roe" goes into FirstName.
    EXPECT_EQ(contacts[0].FirstName, "Jane");
    EXPECT_EQ(contacts[0].LastName, "Doe");
    EXPECT_EQ(contacts[0].Email1, "jane@x.org");
    EXPECT_EQ(contacts[0].Items[0].EntryId, "a.vcf");
    EXPECT_EQ(contacts[1].FirstName, "John Roe");

    std::string reason;
    // A removed contact ends up in the trash's files/ folder. An id with a path part is refused
    // even when it points back inside the contacts folder.
    ASSERT_TRUE(store.DeleteItem(ikContact, "a.vcf", reason)) << reason;
    EXPECT_FALSE(PathExists(folder + "a.vcf"));
    EXPECT_TRUE(IsRegularFile(test::TrashHomeScope::TrashOf(dir.Path()) + "files/a.vcf"));
    EXPECT_FALSE(store.DeleteItem(ikContact, "../contacts/b.VCF", reason));
    EXPECT_TRUE(IsRegularFile(folder + "b.VCF"));
}

} // namespace
} // namespace kvl
