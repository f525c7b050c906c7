// places.sqlite: the Bookmarks Menu's bookmarks are read, and a deletion
// keeps every other bookmark pointing at its place.
#include "tools/bookmarks/PlacesBookmarks.h"

#include "BookmarkFixture.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::Column;
using test::Sql;

// A current schema in brief (no moz_favicons, foreign_count kept by Firefox's temporary triggers).
const char* const kCurrent =
    "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
    " foreign_count INTEGER DEFAULT 0 NOT NULL);"
    "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,"
    " position INTEGER, title LONGVARCHAR);"
    "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, place_id INTEGER, visit_date INTEGER);"
    "CREATE TABLE moz_inputhistory (place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER,"
    " PRIMARY KEY (place_id, input));"
    "CREATE TABLE moz_annos (id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, content LONGVARCHAR);"
    "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, ''), (2, 2, NULL, 1, 0, 'menu'), (3, 2, NULL, 1, 1, "
    "'toolbar');"
    "INSERT INTO moz_places VALUES (10, 'http://dup.example/', 'Dup', 2), (11, 'https://solo.example/', 'Solo', 2),"
    " (12, 'ftp://files.example/', 'Ftp', 1), (13, 'http://alone.example/', 'Alone', 1);"
    "INSERT INTO moz_bookmarks VALUES (20, 1, 10, 2, 0, 'Dup'), (21, 1, 10, 2, 1, 'Dup'), (22, 1, 11, 2, 2, 'Solo'),"
    " (23, 1, 12, 2, 3, 'Ftp'), (24, 1, 11, 3, 0, 'In the toolbar'), (25, 1, 13, 2, 4, 'Alone'),"
    " (26, 1, 13, 2, 5, NULL);"
    "UPDATE moz_places SET foreign_count = 2 WHERE id = 13;"
    "INSERT INTO moz_historyvisits VALUES (1, 10, 1), (2, 13, 1), (3, 13, 2);"
    "INSERT INTO moz_inputhistory VALUES (13, 'al', 1);"
    "INSERT INTO moz_annos VALUES (1, 13, 'x'), (2, 10, 'y');";

// Each test gets a fresh temporary directory. db is declared after dir, so dir already exists when
// the path is built from it. Q runs a query on that file and returns Column's result, which the
// expectations read as one string per row of the selected column.
struct PlacesTest : ::testing::Test {
    test::TempDir dir;
    std::string db = dir.Path() + "places.sqlite";
    std::vector<std::string> Q(const std::string& sql) { return Column(db, sql); }
};

// Among the menu's children (parent 2), 23 has an ftp URL and 26 has a NULL title, and 24 sits
// under the toolbar (parent 3). So only 20, 21, 22 and 25 are expected, and both bookmarks of the
// shared place 10 are listed.
TEST_F(PlacesTest, ReadsTheMenusWebBookmarks)
{
    ASSERT_TRUE(Sql(db, kCurrent));
    BookmarkList list;
    std::string error;
    ASSERT_TRUE(ReadPlacesBookmarks(db, list, error)) << error;
    std::vector<std::string> ids;
    // Joining id, name and URL into one string lets a single comparison check all three fields and
    // the order of the entries.
    for (const TBookmarkInfo& b : list)
        ids.push_back(b.BookmarkId + " " + b.Name + " " + b.Url);
    EXPECT_EQ(ids, (std::vector<std::string>{"20 Dup http://dup.example/", "21 Dup http://dup.example/",
                                             "22 Solo https://solo.example/", "25 Alone http://alone.example/"}));
}

// Bookmarks 20 and 21 share place 10, whose foreign_count is 2. Deleting 21 must leave the place,
// its visit and the link from 20 in place, with the count lowered to 1.
TEST_F(PlacesTest, ASharedPlaceStaysForTheKeptBookmark)
{
    ASSERT_TRUE(Sql(db, kCurrent));
    std::string error;
    ASSERT_EQ(DeletePlacesBookmark(db, "21", error), StoreOutcome::Done) << error;
    EXPECT_EQ(Q("SELECT url FROM moz_places p JOIN moz_bookmarks b ON b.fk = p.id WHERE b.id = 20"),
              std::vector<std::string>{"http://dup.example/"});
    EXPECT_EQ(Q("SELECT foreign_count FROM moz_places WHERE id = 10"), std::vector<std::string>{"1"});
    EXPECT_EQ(Q("SELECT count(*) FROM moz_historyvisits WHERE place_id = 10"), std::vector<std::string>{"1"});
    // The menu's positions close up behind it.
    EXPECT_EQ(Q("SELECT position FROM moz_bookmarks WHERE parent = 2 ORDER BY position"),
              (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // A bookmark whose fk names a missing moz_places row would be a dangling link, and none may
    // remain.
    EXPECT_EQ(Q("SELECT count(*) FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk"
                " WHERE b.fk IS NOT NULL AND p.id IS NULL"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Q("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // Deleting the same id again finds nothing, so one bookmark is never reported as deleted
    // twice.
    EXPECT_EQ(DeletePlacesBookmark(db, "21", error), StoreOutcome::NotFound);
}

// After 26 is removed by a plain DELETE, 25 is the only bookmark of place 13. The fixture's
// foreign_count for 13 still reads 2, because this schema has no trigger to lower it.
TEST_F(PlacesTest, ALastBookmarkTakesItsPlaceAndHistory)
{
    ASSERT_TRUE(Sql(db, kCurrent + std::string("DELETE FROM moz_bookmarks WHERE id = 26;")));
    std::string error;
    ASSERT_EQ(DeletePlacesBookmark(db, "25", error), StoreOutcome::Done) << error;
    EXPECT_TRUE(Q("SELECT id FROM moz_places WHERE id = 13").empty());
    // History visits, typed input and annotations all key on place_id, so none of them may outlive
    // the removed place.
    for (const char* table : {"moz_historyvisits", "moz_inputhistory", "moz_annos"})
        EXPECT_EQ(Q(std::string("SELECT count(*) FROM ") + table + " WHERE place_id = 13"),
                  std::vector<std::string>{"0"})
            << table;
    // moz_annos held two rows, and the one for place 10 must survive.
    EXPECT_EQ(Q("SELECT count(*) FROM moz_annos"), std::vector<std::string>{"1"});
    // The fixture's ten bookmark rows, less 26 and 25, leave eight.
    EXPECT_EQ(Q("SELECT count(*) FROM moz_bookmarks"), std::vector<std::string>{"8"});
}

// In this older layout a place points at its icon through favicon_id, and item annotations key on
// the bookmark id. Deleting 20 drops place 10, icon 5 and annotation 1, while 21's place 11, icon
// 6 and annotation stay.
TEST_F(PlacesTest, AnOldSchemaLosesTheIconAndItemAnnotationsToo)
{
    ASSERT_TRUE(Sql(db, "CREATE TABLE moz_favicons (id INTEGER PRIMARY KEY, url LONGVARCHAR);"
                        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, favicon_id INTEGER);"
                        "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,"
                        " position INTEGER, title LONGVARCHAR);"
                        "CREATE TABLE moz_items_annos (id INTEGER PRIMARY KEY, item_id INTEGER);"
                        "INSERT INTO moz_favicons VALUES (5, 'http://a/favicon.ico'), (6, 'http://b/favicon.ico');"
                        "INSERT INTO moz_places VALUES (10, 'http://a/', 5), (11, 'http://b/', 6);"
                        "INSERT INTO moz_bookmarks VALUES (20, 1, 10, 2, 0, 'A'), (21, 1, 11, 2, 1, 'B');"
                        "INSERT INTO moz_items_annos VALUES (1, 20), (2, 21);"));
    std::string error;
    ASSERT_EQ(DeletePlacesBookmark(db, "20", error), StoreOutcome::Done) << error;
    EXPECT_EQ(Q("SELECT id FROM moz_favicons"), std::vector<std::string>{"6"});
    EXPECT_EQ(Q("SELECT item_id FROM moz_items_annos"), std::vector<std::string>{"21"});
    EXPECT_EQ(Q("SELECT id FROM moz_places"), std::vector<std::string>{"11"});
}

// A second connection in exclusive locking mode, inside an open exclusive transaction, holds the
// file so that neither the deletion nor the read can get at it.
TEST_F(PlacesTest, ALockedDatabaseIsLeftAlone)
{
    ASSERT_TRUE(Sql(db, kCurrent));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::string error;
    EXPECT_EQ(DeletePlacesBookmark(db, "21", error), StoreOutcome::Failed);
    // The error text reported is kBookmarkReadErrorText.
    EXPECT_EQ(error, kBookmarkReadErrorText);
    BookmarkList list;
    EXPECT_FALSE(ReadPlacesBookmarks(db, list, error));
    // The lock is released before counting so that Q can read the file. Ten rows shows the failed
    // deletion changed nothing.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(Q("SELECT count(*) FROM moz_bookmarks"), std::vector<std::string>{"10"});
}

// A database with no moz_bookmarks table reads as an empty list and deletes as NotFound, not as
// failures. Only a file that is no database at all gives false and Failed.
TEST_F(PlacesTest, OtherDatabasesGiveNothing)
{
    std::string error;
    BookmarkList list;
    ASSERT_TRUE(Sql(db, "CREATE TABLE moz_places (id INTEGER PRIMARY KEY);"));
    EXPECT_TRUE(ReadPlacesBookmarks(db, list, error));
    EXPECT_TRUE(list.empty());
    // The ids tried next include an empty one, one with text after a number, one with no digits,
    // and a twenty-digit one larger than the largest 64-bit signed integer, 9223372036854775807.
    EXPECT_EQ(DeletePlacesBookmark(db, "1", error), StoreOutcome::NotFound);
    // Ids that are no row id find nothing (and never reach a statement as text).
    for (const char* id : {"", "1 OR 1=1", "20; DROP TABLE moz_places", "-", "99999999999999999999"})
        EXPECT_EQ(DeletePlacesBookmark(db, id, error), StoreOutcome::NotFound) << id;
    const std::string notDb = dir.Write("not.sqlite", "this is not a database at all, not even close.......");
    EXPECT_FALSE(ReadPlacesBookmarks(notDb, list, error));
    EXPECT_EQ(DeletePlacesBookmark(notDb, "1", error), StoreOutcome::Failed);
}

} // namespace
} // namespace kvl
