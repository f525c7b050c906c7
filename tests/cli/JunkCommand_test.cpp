// kelvane-scan junk, run as a script runs it, over a fixture home: HOME,
// TMPDIR and the XDG folders all point into the fixture.
#include "cli/ScannerCommand.h"
#include "tools/junk/JunkFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// gtest builds a fresh fixture for every test, so files removed by one test are back for the next.
class JunkCommandTest : public ::testing::Test {
protected:
    test::Output Run(const std::string& options, bool keepErrors = false)
    {
        // Prefixing env and the fixture's assignments makes the scanner resolve its home and its
        // temp and XDG folders inside the fixture; keepErrors is passed to RunCommand as it is.
        return test::RunCommand("env " + fx.EnvAssignments() + " " + test::Scanner() + " junk " + options, keepErrors);
    }
    test::JunkFixture fx;
};

TEST_F(JunkCommandTest, ListsCategoriesInPageOrderAndTypesBelowFolders)
{
    test::Output o = Run("--category 4,2 --format json");
    ASSERT_EQ(o.status, 0) << o.out;
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(o.out)).object();
    EXPECT_EQ(doc["scanObject"].toInt(), 8);
    EXPECT_EQ(doc["scanCase"].toInt(), 10);
    std::vector<std::string> paths;
    for (const QJsonValue& file : doc["files"].toArray())
        paths.push_back(file.toObject()["path"].toString().toStdString());
    // The page's order: category 2 before 4 (inside a folder, the listing's order).
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], fx.env.dataHome + "recently-used.xbel");
    // Only the entries after the first are sorted: the test relies on order between categories,
    // and the two temp files come in listing order, which is not fixed.
    std::sort(paths.begin() + 1, paths.end());
    EXPECT_EQ(paths[1], fx.tmp + "mine.tmp");
    EXPECT_EQ(paths[2], fx.tmp + "sub/deep.txt");
    EXPECT_EQ(doc["count"].toInt(), 3);
    // The total is the sum of the three listed files' sizes, 7 + 4 + 4 = 15 bytes.
    EXPECT_EQ(doc["totalSize"].toInt(), 7 + 4 + 4);

    // Without --format the text form is printed; the four names expected below show that matching
    // ignores case and reaches into subfolders and hidden folders.
    o = Run("--types '*.tmp, thumbs.db' " + test::ShellQuote(fx.types));
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("[0] Junk Files\t4  files\n"), std::string::npos) << o.out;
    for (const char* name : {"thumbs.db\t", "THUMBS.DB\t", "sub/Thumbs.Db\t", ".hidden/x.tmp\t"})
        EXPECT_NE(o.out.find(fx.types + name), std::string::npos) << name;
    EXPECT_NE(o.out.find("4 junk files have been found, "), std::string::npos);
}

TEST_F(JunkCommandTest, RemoveDeletesTheListedFilesOnlyAndKeepsARunningBrowsers)
{
    test::Output o = Run("--category 4 --remove delete");
    EXPECT_EQ(o.status, 0) << o.out;
    for (const std::string& line : {fx.tmp + "mine.tmp\tSucceeded\n", fx.tmp + "sub/deep.txt\tSucceeded\n"})
        EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("2 files have been found. 2 files were selected for deletion.\n"
                         "2 files have been deleted successfully.\nFail to delete 0 files.\n"),
              std::string::npos);
    // symlink_status checks each link itself, not its target, so a kept link counts even if its
    // target is gone; the fifo, socket, links and folder must all outlive the category's removal.
    for (const char* kept : {"fifo", "sock", "linked-folder", "linked-file.tmp", "sub"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(fx.tmp + kept))) << kept;
    EXPECT_TRUE(fs::exists(fx.outside + "keep.txt"));

    // Chrome's lock names this test's process, which runs: its file stays.
    o = Run("--category 5 --remove delete");
    // Status 3 is what this run gives when one listed removal fails while the others succeed.
    EXPECT_EQ(o.status, 3);
    EXPECT_NE(o.out.find(fx.env.configHome + "google-chrome/Default/History\tFailed\tthe browser is running"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find(fx.env.configHome + "chromium/Default/History\tSucceeded"), std::string::npos);
    EXPECT_TRUE(fs::exists(fx.env.configHome + "google-chrome/Default/History"));
    EXPECT_FALSE(fs::exists(fx.env.configHome + "chromium/Default/History"));
}

TEST_F(JunkCommandTest, WrongCommandLinesAreRefused)
{
    // Refused with status 2: no options, an unknown category, a category that is not a number, a
    // format junk does not take, --types together with --default-types, a missing value, an
    // unknown option and a stray path.
    for (const char* options : {"", "--category 7", "--category 1,x", "--format fdupes --category 1",
                                "--types '*.tmp' --default-types /", "--category", "--bogus", "/no/such/folder"})
        EXPECT_EQ(Run(options).status, 2) << options;
    EXPECT_EQ(Run("--help").status, 0);
}

} // namespace
} // namespace kvl
