/*
 * Tests IniFile and IniDocument: lookups of sections and keys without regard to case, with
 * defaults for anything unreadable; writes that keep comments, order and CRLF line ends; saves
 * that leave no temporary file and survive being killed; and value escaping that reads back
 * exactly. IniFile works on a path on disk, while IniDocument parses and produces text held in
 * memory.
 */
#include "platform/IniFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

TEST(IniFile, PrivateProfileReadSemantics)
{
    test::TempDir dir;
    std::string path =
        dir.Write("s.ini", "; comment\r\n[Settings]\r\nAuto Log = 2 \r\nName=\"  quoted  \"\r\nHex=$1F\r\n"
                           "Bad=12abc\r\nNeg=-5\r\nHuge=99999999999\r\nEmpty=\r\n\r\n[File Type]\r\nWord File=*.doc\r\n"
                           "PDF File=*.pdf\nUnix Line=*.txt\n[ÄÖ]\nÜber=1\n");
    IniFile ini(path);
    const struct {
        const char* section;
        const char* key;
        int expected;
    } ints[] = {
        {"settings", "AUTO LOG", 2}, {"Settings", "Hex", 31},    {"Settings", "Bad", 7},
        {"Settings", "Neg", -5},     {"Settings", "Huge", 7},    {"Settings", "Empty", 7},
        {"Settings", "Missing", 7},  {"Nowhere", "Auto Log", 7}, {"äö", "über", 1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, 7), c.expected) << c.section << "/" << c.key;
    // Surrounding quotes are removed but the spaces inside them stay; an empty value reads as ""
    // and not as the default.
    EXPECT_EQ(ini.ReadString("Settings", "Name", "x"), "  quoted  ");
    EXPECT_EQ(ini.ReadString("Settings", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadString("Settings", "Missing", "x"), "x");
    // Keys come back in file order, and lines ending in a bare \n are read as well as CRLF ones.
    EXPECT_EQ(ini.ReadSection("file type"), (std::vector<std::string>{"Word File", "PDF File", "Unix Line"}));
    EXPECT_TRUE(ini.SectionExists("FILE TYPE"));
    EXPECT_FALSE(IniFile(dir.Path() + "missing.ini").SectionExists("Settings"));
    EXPECT_EQ(IniFile(dir.Path() + "missing.ini").ReadInteger("Settings", "Auto Log", 1), 1);
}

TEST(IniFile, WritesKeepOrderAndReplaceKeysWithoutRegardToCase)
{
    test::TempDir dir;
    std::string path = dir.Write("s.ini", "; keep me\r\n[Settings]\r\nAuto Log=1\r\n\r\n[File Type]\r\nA=*.a\r\n");
    IniFile ini(path);
    // Replacing a key keeps the file's own spelling "Auto Log". A new key goes after the section's
    // last key and before its blank line, a new section goes at the end, and a line break in a
    // value is written as a space.
    ASSERT_TRUE(ini.WriteInteger("SETTINGS", "auto log", 0));
    ASSERT_TRUE(ini.WriteString("Settings", "Remove folder", "/home/u/Removed/"));
    ASSERT_TRUE(ini.WriteString("New", "Key", "line1\nline2"));
    EXPECT_EQ(test::ReadFile(path),
              "; keep me\r\n[Settings]\r\nAuto Log=0\r\nRemove folder=/home/u/Removed/\r\n\r\n[File Type]\r\nA=*.a\r\n"
              "[New]\r\nKey=line1 line2\r\n");
    // Erasing [File Type] removes its header and its key but leaves the blank line that stood
    // before it.
    ASSERT_TRUE(ini.EraseSection("file type"));
    ASSERT_TRUE(ini.DeleteKey("settings", "AUTO LOG"));
    EXPECT_EQ(test::ReadFile(path),
              "; keep me\r\n[Settings]\r\nRemove folder=/home/u/Removed/\r\n\r\n[New]\r\nKey=line1 line2\r\n");
}

TEST(IniFile, WriteCreatesFileAndLeavesNoTemporaries)
{
    test::TempDir dir;
    IniFile ini(dir.Path() + "new.ini");
    EXPECT_FALSE(ini.Exists());
    ASSERT_TRUE(ini.WriteString("Settings", "Auto Log", "1"));
    EXPECT_EQ(test::ReadFile(ini.Path()), "[Settings]\r\nAuto Log=1\r\n");
    // Only one regular file may remain after the write, so any temporary used while saving has
    // been renamed or removed.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    // A folder that cannot be written: the write fails and says so.
    IniFile nowhere(dir.Path() + "no/such/folder/x.ini");
    // The missing parent folders are not created, so the write reports failure.
    EXPECT_FALSE(nowhere.WriteString("S", "K", "V"));
}

// Keys are found through the section's index: the first of equal keys
// counts, and deletes and inserts before trailing blank lines keep it right.
TEST(IniFile, KeyIndexFollowsDeletesInsertsAndEqualKeys)
{
    // Trace: "A" changes the first A to one; b deletes B, which shifts the later lines up; D is
    // inserted after C, before the two blank lines; c finds C and makes it four; E is inserted, D
    // is removed, and e then finds E and makes it six.
    IniDocument doc = IniDocument::Parse("[S]\r\nA=1\r\nB=2\r\na=3\r\n; note\r\nC=4\r\n\r\n\r\n[T]\r\nA=t\r\n");
    EXPECT_EQ(doc.ReadString("s", "A", ""), "1");
    doc.WriteString("S", "A", "one"); // the first "A" changes, the later "a" stays
    doc.DeleteKey("S", "b");
    doc.WriteString("S", "D", "5");
    doc.WriteString("S", "c", "four");
    doc.WriteString("S", "E", "6");
    doc.DeleteKey("S", "D");
    doc.WriteString("S", "e", "six");
    EXPECT_EQ(doc.Text(), "[S]\r\nA=one\r\na=3\r\n; note\r\nC=four\r\nE=six\r\n\r\n\r\n[T]\r\nA=t\r\n");
    EXPECT_EQ(doc.ReadString("S", "c", ""), "four");
    EXPECT_FALSE(doc.ValueExists("S", "D"));
    EXPECT_EQ(doc.ReadString("T", "a", ""), "t");
}

TEST(IniFile, EscapedValuesReadBackExactlyAndOrdinaryOnesStayAsTheyAre)
{
    // None of these values needs escaping: an equals sign, a semicolon, quotes that do not wrap
    // the whole value, and bytes that are not valid UTF-8 all stay as they are.
    const std::vector<std::string> ordinary = {
        "", "/home/u/a b/report (1).txt", "ünïcödé €", "a=b;c", "\"half", "'", "x\"", "a'b'", "\xff\xfe"};
    for (const std::string& v : ordinary)
        EXPECT_EQ(EscapeIniValue(v), v) << v;
    // Each of these values has to change under escaping and must come back exactly: line breaks,
    // tabs, leading or trailing spaces, wrapping quotes, backslashes, control bytes, an embedded
    // NUL, and text that already looks like an escape.
    const std::vector<std::string> special = {"line\nbreak",
                                              "cr\rlf\r\n",
                                              "tab\there",
                                              " lead",
                                              "trail ",
                                              " ",
                                              "  ",
                                              "\"quoted\"",
                                              "'q'",
                                              "back\\slash",
                                              "\\x41 is not A",
                                              "\\",
                                              "\x01\x1f\x7f",
                                              std::string("nul\0byte", 8),
                                              "\\r\\n literally"};
    IniDocument doc;
    for (size_t i = 0; i < special.size(); ++i) {
        const std::string escaped = EscapeIniValue(special[i]);
        EXPECT_NE(escaped, special[i]) << i;
        EXPECT_EQ(UnescapeIniValue(escaped), special[i]) << i;
        doc.WriteString("Values", "V" + std::to_string(i), escaped);
    }
    // Through the file's text and the reader, which trims and unquotes.
    IniDocument back = IniDocument::Parse(doc.Text());
    for (size_t i = 0; i < special.size(); ++i)
        EXPECT_EQ(UnescapeIniValue(back.ReadString("Values", "V" + std::to_string(i), "?")), special[i]) << i;
    // A backslash that starts none of the forms is the value's own.
    for (const char* v : {"C:\\dir\\file", "end\\", "\\x4", "\\xZZ", "\\t"})
        EXPECT_EQ(UnescapeIniValue(v), v) << v;
}

// A writer killed at any moment leaves either the old or the new file.
TEST(IniFile, KilledWriterLeavesOldOrNewFile)
{
    test::TempDir dir;
    std::string path = dir.Path() + "s.ini";
    // Values of 200000 bytes make each save last long enough to be killed partway through.
    std::string big(200000, 'v');
    IniDocument oldDoc, newDoc;
    oldDoc.WriteString("Settings", "Value", "old" + big);
    newDoc.WriteString("Settings", "Value", "new" + big);
    ASSERT_TRUE(oldDoc.Save(path));
    const std::string oldText = oldDoc.Text(), newText = newDoc.Text();
    // Each round waits 700 microseconds longer before the kill, from 1.0 ms in round 0 to 14.3 ms
    // in round 19, so the kills land at different points in the save.
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        // The child alternates between the two documents and never leaves the loop on its own;
        // only SIGKILL ends it.
        if (child == 0) {
            for (;;) {
                newDoc.Save(path);
                oldDoc.Save(path);
            }
        }
        usleep(1000 + round * 700);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string now = test::ReadFile(path);
        // The file must always match one complete text, never a mix of the two or a cut-off copy.
        ASSERT_TRUE(now == oldText || now == newText) << "round " << round << " size " << now.size();
    }
}

} // namespace
} // namespace kvl
