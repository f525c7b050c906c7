#include "scan/NameSimilarity.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(CharSimilarity, ExamplesOfTheMeasure)
{
    struct Case { const char* x; const char* y; int expected; };
    const Case cases[] = {
        {"abc", "abc", 100},       {"abc", "abd", 66},          {"report", "reports", 85},
        {"photo1", "photo2", 83},  {"img_0001", "img_0002", 87}, {"abcd", "bcda", 75},
        {"teh", "the", 100},       {"song", "gnos", 25},        {"abcdef", "fedcba", 16},
        {"reports", "report", 85}, {"", "", 0},                 {"abc", "", 0},
        {"Abc", "abc", 66},        // bytes compare exactly: case matters here
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharSimilarity(c.x, c.y), c.expected) << c.x << " / " << c.y;
}

TEST(CharSimilarity, LongAndUnlikeTextsStayInRange)
{
    std::string a(5000, 'a'), b;
    for (int i = 0; i < 3000; ++i)
        b += char('a' + i % 26);
    int s = CharSimilarity(a, b);
    EXPECT_GE(s, 0);
    EXPECT_LE(s, CharSimilarityBound(a.size(), b.size()));
}

TEST(NameSimilarity, ThresholdExtensionAndBlanks)
{
    struct Case { const char* first; const char* next; bool keepExtension; int threshold; int expected; };
    const Case cases[] = {
        {"Report.doc", "report.txt", false, 100, 100},
        {"Report.doc", "report.DOC", true, 100, 100},
        {"report.doc", "report.docx", true, 100, -1},
        {"photo1.jpg", "photo2.jpg", false, 80, 83},
        {"photo1.jpg", "photo2.jpg", false, 90, -1},
        {"  photo1.jpg ", "photo2.jpg", false, 80, 83},
        {"photo1.jpg", "photo2.png", true, 80, 80},
        // Names that are only an extension are empty once it is removed:
        // they compare as 0, not as equal, and nothing divides by zero.
        {".bashrc", ".profile", false, 50, -1},
        {".bashrc", ".profile", false, 100, 100},
        {"README", "readme", false, 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameSimilarity(c.first, c.next, c.keepExtension, c.threshold), c.expected)
            << c.first << " / " << c.next << " keep=" << c.keepExtension << " t=" << c.threshold;
}

} // namespace
} // namespace kvl
