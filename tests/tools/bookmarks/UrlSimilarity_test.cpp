#include "tools/bookmarks/UrlSimilarity.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(BookmarkUrlSimilarity, ScoresPieceByPiece)
{
    struct Case {
        const char* x;
        const char* y;
        int expected;
    };
    const Case cases[] = {
        {"host/x/y", "host/x/z", 67},               // two equal pieces of three, last pair 0
        {"a.com/x", "b.com/x", 0},                  // a different first piece ends it
        {"http://A.com/p", "https://a.com/p", 100}, // prefixes and case do not count
        {"  a.com/p  ", "a.com/p", 100},            // nor blanks around
        {"a.com/abc", "a.com/abc/def", 67},         // unequal counts: a unit of 100/3
        {"a.com/p?abc", "a.com/p?abd", 92},         // half a unit for "p", half of 66% of one for the query
        {"a.com/p?abc", "a.com/q?abc", 50},         // the text before "?" differs
        {"a.com/p?x", "a.com/px", 50},              // only one has a query
        {"Abc", "abc", 100},                        // a name without "/" is one piece
        {"abc", "abd", 0},
        {"a.com//", "a.com//", 50}, // empty last pieces add nothing
        {"", "", 0},                // nothing to compare
        {"http://", "https://", 0},
        {"a.com", "", 0},
        {"hthttp://tp://a", "http://a", 0}, // a removal never makes a new prefix
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlSimilarity(c.x, c.y), c.expected) << c.x << " / " << c.y;
}

} // namespace
} // namespace kvl
