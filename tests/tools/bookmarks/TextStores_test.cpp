// Opera's .adr files, Firefox 2's bookmarks.html and the .url favourites:
// what is listed, and that a deletion takes exactly one entry.
#include "tools/bookmarks/HtmlBookmarks.h"
#include "tools/bookmarks/OperaBookmarks.h"
#include "tools/bookmarks/UrlFavorites.h"

#include "BookmarkFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::BookmarkHome;

// Four entries: a folder (10), a named URL (11) with an extra UNIQUEID field, a URL with no NAME
// (12), and a named URL (13) with a SHORT NAME. Entry 13 comes last and has no blank line after
// it.
const char* const kOpera = "Opera Hotlist version 2.0\n"
                           "Options: encoding = utf8, version=3\n"
                           "\n"
                           "#FOLDER\n"
                           "\tID=10\n"
                           "\tNAME=Trash\n"
                           "\n"
                           "#URL\n"
                           "\tID=11\n"
                           "\tNAME=News, daily\n"
                           "\tURL=http://news.example/\n"
                           "\tUNIQUEID=ABC\n"
                           "\n"
                           "#URL\n"
                           "\tID=12\n"
                           "\tURL=http://nameless.example/\n"
                           "\n"
                           "#URL\n"
                           "\tID=13\n"
                           "\tNAME=Caf\xC3\xA9\n"
                           "\tSHORT NAME=c\n"
                           "\tURL=http://cafe.example/\n";

// The folder and the nameless URL 12 are left out, so only 11 and 13 are listed.
TEST(BookmarkOpera, ListsNamedUrlEntriesOnly)
{
    // The browser tag passed in ends up in each entry's Browser, as checked below.
    const BookmarkList list = ParseOperaBookmarks(kOpera, bkOpera10);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].BookmarkId, "11");
    EXPECT_EQ(list[0].Name, "News, daily");
    EXPECT_EQ(list[0].Url, "http://news.example/");
    EXPECT_EQ(list[0].Browser, bkOpera10);
    EXPECT_EQ(list[1].Name, "Caf\xC3\xA9"); // not SHORT NAME, and the last entry needs no blank line
}

// Each case removes one id from the same text and compares the whole file afterwards, so any line
// taken from a neighbouring entry would show up.
TEST(BookmarkOpera, DeletionTakesOneEntryAndKeepsTheRest)
{
    struct Case {
        const char* id;
        const char* expected; // the file afterwards; nullptr: not found, unchanged
    };
    const std::string head = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n"
                             "#FOLDER\n\tID=10\n\tNAME=Trash\n\n";
    const std::string nameless = "#URL\n\tID=12\n\tURL=http://nameless.example/\n\n";
    const std::string cafe = "#URL\n\tID=13\n\tNAME=Caf\xC3\xA9\n\tSHORT NAME=c\n\tURL=http://cafe.example/\n";
    const std::string news = "#URL\n\tID=11\n\tNAME=News, daily\n\tURL=http://news.example/\n\tUNIQUEID=ABC\n\n";
    const std::string withCafe = head + news + nameless + cafe;
    // Removing 11 takes its block together with the blank line that ends it.
    const std::string afterNews = head + nameless + cafe;
    // The last entry has no blank line after it: its lines go to the end.
    const std::string afterCafe = head + news + "#URL\n\tID=12\n\tURL=http://nameless.example/\n\n";
    // 10 is a folder, so it counts as not found, just as the absent 99 does.
    const Case cases[] = {{"11", afterNews.c_str()}, {"13", afterCafe.c_str()}, {"10", nullptr}, {"99", nullptr}};
    for (const Case& c : cases) {
        // The text is split anew for each case, so no case sees an earlier case's deletion.
        StoreLines store = StoreLines::Split(withCafe);
        const StoreOutcome outcome = RemoveOperaBookmark(store, c.id);
        EXPECT_EQ(outcome, c.expected ? StoreOutcome::Done : StoreOutcome::NotFound) << c.id;
        EXPECT_EQ(store.Join(), c.expected ? c.expected : withCafe) << c.id;
    }
}

// Entry 1 goes together with the blank "\r\n" line after it, and entry 2 keeps every "\r\n" as it
// was.
TEST(BookmarkOpera, KeepsWindowsLineEnds)
{
    StoreLines store = StoreLines::Split("#URL\r\n\tID=1\r\n\tNAME=a\r\n\tURL=http://a/\r\n\r\n#URL\r\n\tID=2\r\n"
                                         "\tNAME=b\r\n\tURL=http://b/\r\n");
    ASSERT_EQ(RemoveOperaBookmark(store, "1"), StoreOutcome::Done);
    EXPECT_EQ(store.Join(), "#URL\r\n\tID=2\r\n\tNAME=b\r\n\tURL=http://b/\r\n");
}

// Entry a1 has a DD description line and escaped ampersands, and b2 is plain. The third link has
// no ID attribute, and the H3 line is a folder that does carry an ID.
const char* const kHtml =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<DL><p>\n"
    "    <DT><A HREF=\"http://a.example/?x=1&amp;y=2\" ADD_DATE=\"1\" LAST_CHARSET=\"UTF-8\" ID=\"rdf:#$a1\">A &amp; "
    "B</A>\n"
    "    <DD>About A\n"
    "    <DT><A HREF=\"http://b.example/\" ADD_DATE=\"2\" ID=\"rdf:#$b2\">B</A>\n"
    "    <DT><A HREF=\"http://noid.example/\" ADD_DATE=\"3\">No id</A>\n"
    "    <DT><H3 ADD_DATE=\"4\" ID=\"rdf:#$f\">Folder</H3>\n"
    "</DL><p>\n";

// The link without an ID and the folder are skipped. "&amp;" is turned back into "&" in both the
// name and the URL.
TEST(BookmarkFirefox2, ListsEntriesWithTheirIds)
{
    const BookmarkList list = ParseHtmlBookmarks(kHtml);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].BookmarkId, "rdf:#$a1");
    EXPECT_EQ(list[0].Name, "A & B");
    EXPECT_EQ(list[0].Url, "http://a.example/?x=1&y=2");
    EXPECT_EQ(list[1].Name, "B");
}

// The expected text is kHtml with everything from a1's DT line up to b2's DT line cut out, which
// is the link line and its DD line.
TEST(BookmarkFirefox2, DeletionTakesTheLineAndItsDescription)
{
    StoreLines store = StoreLines::Split(kHtml);
    ASSERT_EQ(RemoveHtmlBookmark(store, "rdf:#$a1"), StoreOutcome::Done);
    std::string expected = kHtml;
    const size_t from = expected.find("    <DT><A HREF=\"http://a.example");
    expected.erase(from, expected.find("    <DT><A HREF=\"http://b.example") - from);
    EXPECT_EQ(store.Join(), expected);
    ASSERT_EQ(RemoveHtmlBookmark(store, "rdf:#$b2"), StoreOutcome::Done);
    // A second removal of b2 finds nothing, so each entry goes exactly once.
    EXPECT_EQ(RemoveHtmlBookmark(store, "rdf:#$b2"), StoreOutcome::NotFound);
    EXPECT_EQ(RemoveHtmlBookmark(store, "rdf:#$f"), StoreOutcome::NotFound); // a folder is no bookmark
}

// Of the files written, only News.url and Work/Mail.URL (an upper-case extension) are expected.
// Empty.url has an empty URL, notes.txt is not a .url file, and Secret.url lies outside, reachable
// only through the two symlinks.
TEST(BookmarkFavorites, WalksFoldersButNoLinks)
{
    BookmarkHome home;
    const std::string fav = home.Favorites();
    // The shortcut is written with CRLF line ends here and with LF in the files below, and both
    // forms are read.
    home.Write(".wine/drive_c/users/tester/Favorites/News.url", "[InternetShortcut]\r\nURL=http://news.example/\r\n");
    home.Write(".wine/drive_c/users/tester/Favorites/Work/Mail.URL", "[InternetShortcut]\nURL=http://mail.example/\n");
    home.Write(".wine/drive_c/users/tester/Favorites/Empty.url", "[InternetShortcut]\nURL=\n");
    home.Write(".wine/drive_c/users/tester/Favorites/notes.txt", "[InternetShortcut]\nURL=http://x/\n");
    const std::string outside = home.Write("outside/Secret.url", "[InternetShortcut]\nURL=http://secret/\n");
    // Linked points at a directory outside Favorites and Link.url at a single file there, and
    // neither may show up in the list.
    ASSERT_EQ(::symlink((home.Home() + "outside").c_str(), (fav + "Linked").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (fav + "Link.url").c_str()), 0);

    const BookmarkList list = ReadFavorites(fav);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "News");
    // BookmarkId holds the file name with its extension, Name drops the extension, and Folder
    // holds the containing directory with a trailing slash.
    EXPECT_EQ(list[0].BookmarkId, "News.url");
    EXPECT_EQ(list[0].Folder, fav);
    EXPECT_EQ(list[1].Name, "Mail");
    EXPECT_EQ(list[1].Folder, fav + "Work/");

    std::string error;
    // A deletion is named by the root, the entry's folder and its file name. The second call finds
    // the file already gone.
    EXPECT_EQ(DeleteFavorite(fav, fav + "Work/", "Mail.URL", error), StoreOutcome::Done);
    EXPECT_EQ(DeleteFavorite(fav, fav + "Work/", "Mail.URL", error), StoreOutcome::NotFound);
    // Nothing outside the Favorites folder, nor through a link, is ever removed.
    EXPECT_EQ(DeleteFavorite(fav, fav + "Linked/", "Secret.url", error), StoreOutcome::Failed);
    EXPECT_EQ(DeleteFavorite(fav, home.Home() + "outside/", "Secret.url", error), StoreOutcome::Failed);
    // fav + "../../" climbs two levels above the root.
    EXPECT_EQ(DeleteFavorite(fav, fav + "../../", "x.url", error), StoreOutcome::Failed);
    EXPECT_EQ(DeleteFavorite(fav, fav, "Link.url", error), StoreOutcome::Failed);
    // The outside file must still hold its original text after all the refused deletions.
    EXPECT_EQ(test::ReadFile(outside), "[InternetShortcut]\nURL=http://secret/\n");
}

} // namespace
} // namespace kvl
