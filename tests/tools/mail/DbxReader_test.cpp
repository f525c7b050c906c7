// The Outlook Express store reader on files built from the store's layout,
// and on damaged copies of them.
#include "TestSupport.h"
#include "common/DateTime.h"
#include "common/Digest.h"
#include "platform/FileFacts.h"
#include "platform/RegistryStore.h"
#include "tools/mail/DbxBuilder.h"
#include "tools/mail/DbxReader.h"
#include "tools/mail/OutlookOp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kvl {
namespace {

using B = test::DbxBuilder;

// folders.dbx: the Inbox (id 4) twice, the later one wins; a folder with
// property 6 only; a record that is no folder. The tree: root -> (link 12)
// a node, then the root's own entries, one with a child.
std::string FoldersFile()
{
    B b;
    const uint32_t oldInbox = b.AddRecord({B::Direct(128, 4), B::Text(2, "Old"), B::Text(3, "Old.dbx")});
    const uint32_t outbox = b.AddRecord({B::Direct(128, 5), B::Direct(129, 1), B::Text(3, "Outbox.dbx")});
    const uint32_t six = b.AddRecord({B::Direct(128, 9), B::Bytes(6, "x")});
    const uint32_t other = b.AddRecord({B::Direct(128, 7), B::Text(2, "no file")});
    const uint32_t inbox = b.AddRecord({B::Direct(128, 4), B::Text(2, "Inbox"), B::Text(3, "Inbox.dbx")});
    const uint32_t first = b.AddNode({{oldInbox, 0}});
    const uint32_t child = b.AddNode({{inbox, 0}});
    const uint32_t root = b.AddNode({{outbox, 0}, {0, child}, {six, 0}, {other, 0}}, 0, first);
    b.SetRoot(root);
    return b.Bytes();
}

// Inbox.dbx: two messages sharing one text, one without a body, and a
// record whose size does not hold its index words.
std::string InboxFile(uint64_t received)
{
    B b;
    const uint32_t body = b.AddBody({std::string("Hello ") + '\0' + "hidden", "world"}, 200);
    const uint32_t sameBody = b.AddBody({"Hello ", "world"});
    auto message = [&](const std::string& id, const std::string& subject, uint32_t bodyAt) {
        return b.AddRecord({B::Direct(128, 1), B::Text(7, id), B::Text(8, subject), B::Text(13, " Ann "),
                            B::Bytes(18, B::U64(received)), B::Direct(145, 1234), B::Bytes(4, B::U32(bodyAt)),
                            B::Text(9, "kept")});
    };
    const uint32_t m1 = message("<1@x>", " Hi ", body);
    const uint32_t m2 = message("<2@x>", "hi", sameBody);
    // Body offset given directly, then indirectly: the later one holds.
    const uint32_t m3 = b.AddRecord({B::Text(7, "<3@x>"), B::Direct(132, body), B::Bytes(4, B::U32(0))});
    const uint32_t bad = b.AddRecord({B::Text(7, "<bad@x>")});
    b.Patch(bad + 4, 0); // size 0 below its one index word
    b.SetRoot(b.AddNode({{m1, 0}, {m2, 0}, {m3, 0}, {bad, 0}}));
    return b.Bytes();
}

constexpr uint64_t kJan2023 = 133170048000000000ULL; // 2023-01-01 00:00:00 UTC as a file time

TEST(MailDbxReader, FoldersFollowTheTreeOrderAndKeepOnlyFolderRecords)
{
    const std::string bytes = FoldersFile();
    std::vector<Toe5_FolderInfo> folders;
    ASSERT_TRUE(ReadDbxFolders(DbxMemory(bytes), folders));
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0].FileName, "Old.dbx"); // the link at 12 is walked first
    EXPECT_EQ(folders[1].FileName, "Outbox.dbx");
    EXPECT_EQ(folders[1].ParentId, 1);
    EXPECT_EQ(folders[2].Name, "Inbox"); // the child, before the entries after it
    EXPECT_EQ(folders[3].FolderId, 9);
    EXPECT_EQ(folders[3].FileName, "");
}

TEST(MailDbxReader, MessagesAndTheirText)
{
    const std::string bytes = InboxFile(kJan2023);
    const DbxMemory data(bytes);
    std::vector<Toe5_MessageInfo> messages;
    ASSERT_TRUE(ReadDbxMessages(data, messages));
    ASSERT_EQ(messages.size(), 3u); // the record with the short size is skipped
    EXPECT_EQ(messages[0].MessageId, "<1@x>");
    EXPECT_EQ(messages[0].Subject, " Hi ");
    EXPECT_EQ(messages[0].SenderName, " Ann ");
    EXPECT_EQ(messages[0].Size, 1234);
    EXPECT_EQ(messages[0].Received, kJan2023);
    ASSERT_EQ(messages[0].OtherTexts.size(), 1u);
    // A zero byte ends a block's text; reading goes on with the next block.
    EXPECT_EQ(ReadDbxBody(data, messages[0].BodyOffset), "Hello world");
    EXPECT_EQ(ReadDbxBody(data, messages[1].BodyOffset), "Hello world");
    EXPECT_EQ(messages[2].BodyOffset, 0);
    EXPECT_EQ(ReadDbxBody(data, messages[2].BodyOffset), "");
    int64_t ns = 0;
    ASSERT_TRUE(FileTimeToUnixNanoseconds(kJan2023, ns));
    EXPECT_EQ(ns, 1672531200LL * 1000000000LL);
    EXPECT_FALSE(FileTimeToUnixNanoseconds(0, ns));
}

TEST(MailDbxReader, DamagedFilesEndTheReadWithoutHangingOrOverreading)
{
    // Loops: the root's links and a child lead back to the root; a block chain to itself.
    B loop;
    const uint32_t rec = loop.AddRecord({B::Text(7, "<l@x>"), B::Direct(132, 0)});
    const uint32_t node = loop.AddNode({{rec, 0}});
    loop.Patch(node + 8, node);
    loop.Patch(node + 12, node);
    loop.Patch(node + 28, node); // the entry's child
    loop.SetRoot(node);
    const uint32_t block = loop.AddBody({"again "});
    loop.Patch(block + 12, block);
    std::vector<Toe5_MessageInfo> messages;
    ASSERT_TRUE(ReadDbxMessages(DbxMemory(loop.Bytes()), messages));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadDbxBody(DbxMemory(loop.Bytes()), block), "again ");

    // An item count of 0: empty; a body past the end: empty.
    B empty;
    empty.SetCount(0);
    EXPECT_FALSE(ReadDbxMessages(DbxMemory(empty.Bytes()), messages));
    EXPECT_EQ(ReadDbxBody(DbxMemory(InboxFile(0)), 1 << 30), "");

    // Every cut of a sound file, and every byte of its tree spoiled in turn:
    // never more than the sound file's records, never a crash (ASan checks).
    const std::string sound = InboxFile(kJan2023);
    for (size_t cut = 0; cut < sound.size(); cut += 7) {
        std::vector<Toe5_MessageInfo> some;
        ReadDbxMessages(DbxMemory(std::string_view(sound).substr(0, cut)), some);
        EXPECT_LE(some.size(), 3u);
    }
    for (size_t at = 0; at < sound.size(); at += 3) {
        std::string spoiled = sound;
        spoiled[at] = char(spoiled[at] ^ 0xA5);
        std::vector<Toe5_MessageInfo> some;
        ReadDbxMessages(DbxMemory(spoiled), some);
        for (const Toe5_MessageInfo& m : some)
            ReadDbxBody(DbxMemory(spoiled), m.BodyOffset);
    }
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(MailDbxReader, ExpressModeListsTheInboxFromTheRegistryStoreRoot)
{
    test::TempDir dir;
    const std::string store = dir.Mkdir("store");
    WriteFile(store + "folders.dbx", FoldersFile());
    WriteFile(store + "Inbox.dbx", InboxFile(kJan2023));
    const std::string registry = dir.Path() + "registry.ini";
    MailLocations where;
    where.registryFile = registry;
    // No store root yet: the Outlook Express failure.
    EXPECT_EQ(ToutlookOp(omOutlookExpress, where, ikMail).Status(), -1);

    // The default identity's key, with the store root through an environment variable.
    RegistryStore reg(registry);
    ::setenv("KVL_TEST_STORE", store.c_str(), 1);
    reg.WriteString("HKEY_CURRENT_USER", "Identities", "Default User ID", "{ID}");
    reg.WriteString("HKEY_CURRENT_USER", "Identities\\{ID}\\Software\\Microsoft\\Outlook Express\\5.0", "Store Root",
                    "%KVL_TEST_STORE%");
    EXPECT_EQ(FindStoreRoot(registry), store);
    ToutlookOp op(omOutlookExpress, where, ikMail);
    ASSERT_EQ(op.Status(), 1);
    MailList mails;
    ContactList contacts;
    ListNote note;
    ASSERT_EQ(op.ListItems(ikMail, mails, contacts, nullptr, note), 3);
    EXPECT_EQ(mails[0].Subject, "Hi");
    EXPECT_EQ(mails[0].Items[0].Sender, "Ann");
    EXPECT_EQ(mails[0].Items[0].EntryId, "<1@x>");
    EXPECT_EQ(mails[0].Items[0].Received, DateTimeText(DateTimeFromParts(1672531200, 0)));
    EXPECT_EQ(mails[0].ContentDigest, Md5Hex("Hello world"));
    EXPECT_EQ(mails[1].ContentDigest, mails[0].ContentDigest);
    EXPECT_EQ(op.ListItems(ikContact, mails, contacts, nullptr, note), 0);
    std::string reason;
    EXPECT_FALSE(op.DeleteItem(ikMail, "<1@x>", reason));
    EXPECT_TRUE(PathExists(store + "Inbox.dbx"));

    // The direct key goes first; a folder list that names a file outside the store is not followed.
    reg.WriteString("HKEY_CURRENT_USER", "Software\\Microsoft\\Outlook Express", "Store Root", dir.Path());
    WriteFile(dir.Path() + "folders.dbx", [] {
        B b;
        b.SetRoot(b.AddNode({{b.AddRecord({B::Direct(128, 4), B::Text(3, "../store/Inbox.dbx")}), 0}}));
        return b.Bytes();
    }());
    ToutlookOp outside(omOutlookExpress, where, ikMail);
    ASSERT_EQ(outside.Status(), 1);
    EXPECT_EQ(outside.ListItems(ikMail, mails, contacts, nullptr, note), 0);
    ::unsetenv("KVL_TEST_STORE");

    // A damaged folder list: the failure, not a crash.
    std::string broken = FoldersFile();
    broken.resize(100);
    WriteFile(dir.Path() + "folders.dbx", broken);
    EXPECT_EQ(ToutlookOp(omOutlookExpress, where, ikMail).Status(), -1);
}

// KVL_WRITE_DBX_SEEDS=DIR writes the fuzz target's seeds.
TEST(MailDbxReader, SeedFiles)
{
    const char* dir = std::getenv("KVL_WRITE_DBX_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KVL_WRITE_DBX_SEEDS not set";
    WriteFile(std::string(dir) + "/folders.dbx", FoldersFile());
    WriteFile(std::string(dir) + "/inbox.dbx", InboxFile(kJan2023));
}

} // namespace
} // namespace kvl
