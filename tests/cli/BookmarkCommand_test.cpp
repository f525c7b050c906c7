// kelvane-scan bookmarks, run as a user runs it, on the stores of a test home.
#include "ScannerCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kvl::test {
namespace {

// Fixture that gives each test a fresh home with an Opera address book and a Chrome Bookmarks
// file. They share a single URL, mail.example; news and other each appear in only one of the two
// stores.
struct BookmarkCommandTest : ::testing::Test {
    TempDir home;
    void SetUp() override
    {
        // Records are separated by a blank line. Mail has ID 2, which the JSON test expects as the
        // Opera member's id.
        home.Write(".opera/opera6.adr", "#URL\n\tID=1\n\tNAME=News\n\tURL=http://news.example/\n\n"
                                        "#URL\n\tID=2\n\tNAME=Mail\n\tURL=http://mail.example/\n");
        // Chrome's Mail entry (id 5) sits under bookmark_bar beside Other, so a removal can be
        // checked to take Mail and leave Other in this file.
        home.Write(".config/google-chrome/Default/Bookmarks",
                   R"({"roots": {"bookmark_bar": {"children": [
                       {"id": "5", "name": "Mail", "type": "url", "url": "http://mail.example/"},
                       {"id": "6", "name": "Other", "type": "url", "url": "http://other.example/"}],
                      "id": "1", "name": "Bookmarks bar", "type": "folder"}}, "version": 1})");
    }
    Output Run(const std::string& options)
    {
        // XDG_CONFIG_HOME and WINEPREFIX are unset so browser stores are looked for only under the
        // test HOME. KELVANE_HOME is a "k" folder under that home, where the program's DelBookmark
        // log is later read. The error test reads o.err, so standard error is captured.
        return RunCommand("env -u XDG_CONFIG_HOME -u WINEPREFIX HOME=" + ShellQuote(home.Path()) + " KELVANE_HOME=" +
                              ShellQuote(home.Path() + "k") + " " + Scanner() + " bookmarks " + options,
                          true);
    }
};

TEST_F(BookmarkCommandTest, PrintsGroupsAcrossBrowsers)
{
    // Mail is the only URL present in both stores, so exactly one group with two members is
    // expected.
    const Output o = Run("--browser opera9,chrome --format json");
    ASSERT_EQ(o.status, 0) << o.err;
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(o.out)).object();
    EXPECT_EQ(doc.value("scanCase").toInt(), 12);
    const QJsonArray groups = doc.value("groups").toArray();
    ASSERT_EQ(groups.size(), 1);
    const QJsonArray members = groups[0].toObject().value("members").toArray();
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].toObject().value("browser").toString(), "Opera9");
    EXPECT_EQ(members[0].toObject().value("id").toString(), "2");
    EXPECT_EQ(members[1].toObject().value("browser").toString(), "Chrome");
    EXPECT_EQ(members[1].toObject().value("url").toString(), "http://mail.example/");
    // Identical URLs must score exactly 100, so an exact floating-point compare is used.
    EXPECT_EQ(members[1].toObject().value("similarity").toDouble(), 100.0);

    // Chrome is named first here, yet Opera9's row still comes first, so member order does not
    // follow the --browser list.
    const Output text = Run("--browser chrome,opera9 --mode url");
    // Compared byte for byte, including the two spaces before "items" and the fixed two-decimal
    // percentages.
    EXPECT_EQ(text.out, "[1] http://mail.example/\t2  items\n"
                        "    http://mail.example/\tOpera9\t100.00%\tMail\n"
                        "    http://mail.example/\tChrome\t100.00%\tMail\n"
                        "1 duplicate groups found where 2 Bookmarks.\n");
}

TEST_F(BookmarkCommandTest, RemovesAllButTheFirstWithBackup)
{
    // --remove keeps the first member of each group and deletes the rest. With one group of two,
    // that is one deletion.
    const Output o = Run("--browser opera9,chrome --remove");
    ASSERT_EQ(o.status, 0) << o.err;
    // "2 bookmarks have been found" counts group members, not every bookmark in the stores, so
    // News and Other are not included.
    EXPECT_EQ(o.out, "Mail (http://mail.example/)\tSucceeded\n"
                     "2 bookmarks have been found. 1 bookmarks were selected for deletion.\n"
                     "1 bookmarks have been deleted successfully.\n"
                     "Fail to delete 0 bookmarks.\n");
    // Opera's Mail came first and stays; Chrome's goes, with nothing else.
    EXPECT_NE(ReadFile(home.Path() + ".opera/opera6.adr").find("http://mail.example/"), std::string::npos);
    const std::string chrome = ReadFile(home.Path() + ".config/google-chrome/Default/Bookmarks");
    EXPECT_EQ(chrome.find("http://mail.example/"), std::string::npos);
    EXPECT_NE(chrome.find("http://other.example/"), std::string::npos);
    // The deleted bookmark is recorded under KELVANE_HOME's logs folder, with keys numbered from
    // 1.
    EXPECT_NE(ReadFile(home.Path() + "k/logs/DelBookmark.ini").find("Bookmark_URL1=http://mail.example/"),
              std::string::npos);
}

TEST_F(BookmarkCommandTest, TellsOfUnreadableStoresAndWrongLines)
{
    // An unparsable Chrome store is reported on standard error, named by browser, and the run
    // still exits with status 0.
    home.Write(".config/google-chrome/Default/Bookmarks", "{ broken");
    const Output o = Run("--browser opera9,chrome");
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("kelvane-scan: Chrome: Scanning errors, please make sure the appropriate browser has been "
                         "closed!"),
              std::string::npos)
        << o.err;
    // Each of these lines must be refused with status 2: no arguments, --browser without a value,
    // an unknown browser, and ie combined with each of the listed options.
    for (const char* wrong :
         {"", "--browser", "--browser netscape", "--browser ie --mode title", "--browser ie --same-name",
          "--browser ie --similarity 0", "--browser ie --format fdupes"})
        EXPECT_EQ(Run(wrong).status, 2) << wrong;
}

} // namespace
} // namespace kvl::test
