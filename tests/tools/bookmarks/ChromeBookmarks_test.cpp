// Chrome's Bookmarks file in the layout Chromium writes: read as JSON, and
// a deletion that takes exactly one node.
#include "tools/bookmarks/ChromeBookmarks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kvl {
namespace {

// There are three roots. The bar holds URL 5 and folder 6, which holds URLs 7 and 8; other is
// empty; synced holds URL 9 with only id, name, type and url. Nodes 5 and 8 share name and URL, so
// deleting one by id must leave the other.
const char* const kChrome = R"({
   "checksum": "0123456789abcdef0123456789abcdef",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13312345678901234",
            "guid": "00000000-0000-4000-a000-000000000001",
            "id": "5",
            "name": "Shop, \"best\" deals",
            "type": "url",
            "url": "https://shop.example/a,b?q=\"x\""
         }, {
            "children": [ {
               "date_added": "13312345678901235",
               "guid": "00000000-0000-4000-a000-000000000002",
               "id": "7",
               "meta_info": { "last_visited": "1" },
               "name": "Caf\u00e9 \ud83d\ude00",
               "type": "url",
               "url": "https://cafe.example/"
            }, {
               "date_added": "13312345678901236",
               "guid": "00000000-0000-4000-a000-000000000003",
               "id": "8",
               "name": "Shop, \"best\" deals",
               "type": "url",
               "url": "https://shop.example/a,b?q=\"x\""
            } ],
            "date_added": "13312345678901230",
            "date_modified": "0",
            "guid": "00000000-0000-4000-a000-000000000004",
            "id": "6",
            "name": "Folder",
            "type": "folder"
         } ],
         "date_added": "13312345678901200",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [  ],
         "date_added": "13312345678901200",
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [ {
            "id": "9", "name": "Only", "type": "url", "url": "https://only.example/"
         } ],
         "id": "3",
         "name": "Mobile bookmarks",
         "type": "folder"
      }
   },
   "version": 1
}
)";

// Invalid JSON or a non-object top level gives an empty object here, so a mangled result compares
// unequal.
QJsonObject Parse(const std::string& bytes)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
}

TEST(BookmarkChrome, ReadsEveryUrlNodeWithItsText)
{
    BookmarkList list;
    std::string error;
    ASSERT_TRUE(ParseChromeBookmarks(kChrome, list, error)) << error;
    // Four URL nodes come in document order, 5, 7, 8, 9; the folders 1, 2, 3 and 6 give no
    // bookmark.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].BookmarkId, "5");
    EXPECT_EQ(list[0].Name, "Shop, \"best\" deals"); // commas and quotes stay
    EXPECT_EQ(list[0].Url, "https://shop.example/a,b?q=\"x\"");
    EXPECT_EQ(list[1].Name, "Caf\xC3\xA9 \xF0\x9F\x98\x80"); // escapes, a surrogate pair included
    EXPECT_EQ(list[2].BookmarkId, "8");
    EXPECT_EQ(list[3].BookmarkId, "9");
    EXPECT_EQ(list[3].Browser, bkChrome);

    // Empty text, an unfinished object, an array, a roots value that is no object and a bare
    // string each make the parse fail.
    for (const char* broken : {"", "{", "[]", "{\"roots\": 1}", "\"text\""})
        EXPECT_FALSE(ParseChromeBookmarks(broken, list, error)) << broken;
}

TEST(BookmarkChrome, DeletionRemovesExactlyThatNode)
{
    // Each URL node is removed in turn, each time from a fresh copy of kChrome.
    for (const char* id : {"5", "7", "8", "9"}) {
        std::string bytes = kChrome, error;
        ASSERT_EQ(RemoveChromeBookmark(bytes, id, error), StoreOutcome::Done) << id << error;
        // What should be left: the original tree without that node and without the checksum.
        QJsonObject expected = Parse(kChrome);
        expected.remove("checksum");
        // The id is taken out of each root's children and one level below them, which is as deep
        // as kChrome nests.
        QJsonObject roots = expected.value("roots").toObject();
        for (const QString& key : roots.keys()) {
            QJsonObject root = roots.value(key).toObject();
            QJsonArray children = root.value("children").toArray();
            for (qsizetype i = 0; i < children.size(); ++i) {
                QJsonObject child = children[i].toObject();
                if (child.value("id").toString() == id) {
                    // The index steps back after removeAt so that the element moved into place is
                    // not skipped.
                    children.removeAt(i--);
                    continue;
                }
                QJsonArray inner = child.value("children").toArray();
                for (qsizetype j = 0; j < inner.size(); ++j)
                    if (inner[j].toObject().value("id").toString() == id)
                        inner.removeAt(j--);
                // Only folders get their children back, so a URL node does not gain an empty
                // children key.
                if (child.contains("children"))
                    child.insert("children", inner);
                children.replace(i, child);
            }
            root.insert("children", children);
            roots.insert(key, root);
        }
        expected.insert("roots", roots);
        // Parsed objects are compared, so spacing and key order in the written bytes do not count.
        EXPECT_EQ(Parse(bytes), expected) << id;
        BookmarkList list;
        ASSERT_TRUE(ParseChromeBookmarks(bytes, list, error));
        EXPECT_EQ(list.size(), 3u);
    }
    std::string bytes = kChrome, error;
    EXPECT_EQ(RemoveChromeBookmark(bytes, "6", error), StoreOutcome::NotFound); // a folder is no bookmark
    EXPECT_EQ(RemoveChromeBookmark(bytes, "42", error), StoreOutcome::NotFound);
    // Neither miss changes the bytes.
    EXPECT_EQ(bytes, kChrome);
}

TEST(BookmarkChrome, KeepsLineEndsAndByteOrderMark)
{
    // The text opens with a UTF-8 byte order mark and ends every line with \r\n.
    std::string crlf = "\xEF\xBB\xBF{\r\n \"roots\": {\r\n  \"other\": {\"children\": [\r\n"
                       "   {\"id\": \"4\", \"name\": \"a\", \"type\": \"url\", \"url\": \"http://a/\"},\r\n"
                       "   {\"id\": \"5\", \"name\": \"b\", \"type\": \"url\", \"url\": \"http://b/\"}\r\n"
                       "  ], \"id\": \"2\", \"type\": \"folder\"}\r\n }\r\n}\r\n";
    std::string error;
    ASSERT_EQ(RemoveChromeBookmark(crlf, "4", error), StoreOutcome::Done);
    EXPECT_EQ(crlf.compare(0, 3, "\xEF\xBB\xBF"), 0);
    // The first line feed must still follow a carriage return after the file is rewritten.
    EXPECT_EQ(crlf.find('\n'), crlf.find("\r\n") + 1);
    BookmarkList list;
    ASSERT_TRUE(ParseChromeBookmarks(crlf, list, error));
    ASSERT_EQ(list.size(), 1u);
    // Only b is left after removing 4.
    EXPECT_EQ(list[0].Name, "b");
}

} // namespace
} // namespace kvl
