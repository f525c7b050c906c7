#include "results/RemovalFolder.h"

#include "results/DeletedBookmarkRecord.h"

#include "TestSupport.h"
#include "results/EnvironmentScopes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kvl;
using namespace kvl::test;

namespace {

bool IsDir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TEST(RemovalFolder, SecondRemovalOfTheDayGetsFolderTwoAndBothAreIndexed)
{
    TempDir dir;
    PathsScope paths(dir.Path() + "bin/", dir.Path());
    std::string chosen = dir.Mkdir("bin");
    const DateTime today = DateTimeNow();
    const std::string day = FormatDateTime("yyyymmdd", today);

    std::string first = MakeRemovalFolder(chosen, 3, today);
    std::string second = MakeRemovalFolder(chosen.substr(0, chosen.size() - 1), 1, today);   // without the slash too
    EXPECT_EQ(first, chosen + day + "_1/");
    EXPECT_EQ(second, chosen + day + "_2/");
    EXPECT_TRUE(IsDir(first));
    EXPECT_TRUE(IsDir(second));

    IniFile index(dir.Path() + "logs/FileRemoveLogs.ini");
    EXPECT_EQ(index.ReadInteger("BASIC", "Path Count", 0), 2);
    std::string path1 = index.ReadString("Path Information", "Path1", "");
    std::string path2 = index.ReadString("Path Information", "Path2", "");
    ASSERT_EQ(path1.size(), 14 + 3 + first.size());
    EXPECT_EQ(path1.substr(0, 8), day);
    EXPECT_EQ(path1.substr(14), ",3," + first);
    EXPECT_EQ(path2.substr(14), ",1," + second);

    // A folder that cannot be made leaves the chosen one and records nothing.
    std::string missing = dir.Path() + "no/such/";
    EXPECT_EQ(MakeRemovalFolder(missing, 1, today), missing);
    EXPECT_EQ(index.ReadInteger("BASIC", "Path Count", 0), 2);
}

TEST(RemovalFolder, FreeTargetNamesNumberBeforeTheExtension)
{
    struct Case {
        std::string name, taken, expected;
    };
    for (const Case& c : std::vector<Case> {
             {"a.txt", "", "a.txt"},
             {"a.txt", "a.txt", "a_1.txt"},
             {"a.txt", "a.txt a_1.txt", "a_2.txt"},
             {"archive.tar.gz", "archive.tar.gz", "archive.tar_1.gz"},
             {"README", "README", "README_1"},
         }) {
        TempDir d;
        std::string f = d.Mkdir("r");
        std::string taken = c.taken;
        for (size_t start = 0; start < taken.size();) {
            size_t end = taken.find(' ', start);
            if (end == std::string::npos)
                end = taken.size();
            d.Write("r/" + taken.substr(start, end - start), "x");
            start = end + 1;
        }
        EXPECT_EQ(FreeTargetName(f, c.name), f + c.expected) << c.name << " with " << c.taken;
    }
}

TEST(RemovalFolder, RecordHoldsExactKeysAndContinuesItsNumbering)
{
    TempDir dir;
    std::string folder = dir.Mkdir("r");
    const DateTime start = DateTimeNow();
    {
        RemovalRecord record;
        ASSERT_TRUE(record.Open(folder, start));
        record.Add("/home/u/a/a.txt", folder + "a.txt");
        record.Add("/home/u/b/a.txt", folder + "a_1.txt");
        ASSERT_TRUE(record.Close());
    }
    const std::string text = ReadFile(folder + "FileRemove.ini");
    EXPECT_EQ(text, "[BASIC]\r\nLast Time=" + FormatDateTime("yyyy-mm-dd hh:nn:ss", start) +
                        "\r\nFile Count=2\r\n[File Information]\r\nFrom_1=/home/u/a/a.txt\r\nTo_1=" + folder +
                        "a.txt\r\nFrom_2=/home/u/b/a.txt\r\nTo_2=" + folder + "a_1.txt\r\n");

    // A later removal into the same folder goes on from the stored count.
    RemovalRecord again;
    ASSERT_TRUE(again.Open(folder, start));
    EXPECT_EQ(again.Count(), 2);
    again.Add("/x/c.txt", folder + "c.txt");
    ASSERT_TRUE(again.Close());
    IniFile ini(folder + "FileRemove.ini");
    EXPECT_EQ(ini.ReadInteger("BASIC", "File Count", 0), 3);
    EXPECT_EQ(ini.ReadString("File Information", "From_3", ""), "/x/c.txt");
    EXPECT_EQ(ini.ReadString("File Information", "To_3", ""), folder + "c.txt");
}

TEST(RemovalFolder, DeletedBookmarksAreAppendedWithTheirKeys)
{
    TempDir dir;
    ASSERT_TRUE(RecordDeletedBookmark(5, "News", "http://a.example/", dir.Path() + "logs"));
    ASSERT_TRUE(RecordDeletedBookmark(6, "Mail, old", "http://b.example/?q=1&r=2", dir.Path() + "logs"));
    IniFile ini(dir.Path() + "logs/DelBookmark.ini");
    EXPECT_EQ(ini.ReadInteger("BASIC", "Bookmark Count", 0), 2);
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_Type1", ""), "5");
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_Name2", ""), "Mail, old");
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_URL2", ""), "http://b.example/?q=1&r=2");
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_Time2", "").size(), 14u);
    EXPECT_EQ(ini.ReadSection("Bookmark Information"),
              (std::vector<std::string> {"Bookmark_Time1", "Bookmark_Type1", "Bookmark_Name1", "Bookmark_URL1",
                                         "Bookmark_Time2", "Bookmark_Type2", "Bookmark_Name2", "Bookmark_URL2"}));
}
