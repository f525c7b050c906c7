/*
 * Checks CharSimilarity on fixed pairs. It then checks, by random trial, that the sorted-bytes
 * bound never falls below the measure, never exceeds the size-only bound, and is never above the
 * byte-bin bound. The last test runs NameSimilarity on whole file names against a threshold, where
 * an expected -1 marks a pair below it.
 */
#include "scan/NameSimilarity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kvl {
namespace {

TEST(CharSimilarity, ExamplesOfTheMeasure)
{
    struct Case {
        const char* x;
        const char* y;
        int expected;
    };
    // The expected 66 for abc/abd and 85 for report/reports sit just below 200/3 and 600/7, so
    // results are cut to whole numbers rather than rounded. Two empty inputs expect 0, not 100.
    const Case cases[] = {
        {"abc", "abc", 100},
        {"abc", "abd", 66},
        {"report", "reports", 85},
        {"photo1", "photo2", 83},
        {"img_0001", "img_0002", 87},
        {"abcd", "bcda", 75},
        {"teh", "the", 100},
        {"song", "gnos", 25},
        {"abcdef", "fedcba", 16},
        {"reports", "report", 85},
        {"", "", 0},
        {"abc", "", 0},
        {"Abc", "abc", 66}, // bytes compare exactly: case matters here
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharSimilarity(c.x, c.y), c.expected) << c.x << " / " << c.y;
}

TEST(CharSimilarity, LongAndUnlikeTextsStayInRange)
{
    // A 5000-byte run of one letter against 3000 bytes cycling the alphabet must stay between 0
    // and the size-only bound.
    std::string a(5000, 'a'), b;
    for (int i = 0; i < 3000; ++i)
        b += char('a' + i % 26);
    int s = CharSimilarity(a, b);
    EXPECT_GE(s, 0);
    EXPECT_LE(s, CharSimilarityBound(a.size(), b.size()));
}

TEST(CharSimilarity, SharedBytesBoundTheMeasure)
{
    // The matching skips groups by this bound, so it must never be below
    // the measure (a skipped group could otherwise have taken the file).
    std::mt19937 rng(5);
    // A small alphabet with repeated bytes makes shared bytes common, and lengths 0 to 13 include
    // empty texts.
    const std::string alphabet = "aab_c 01.xyz";
    auto text = [&] {
        std::string t(rng() % 14, ' ');
        for (char& c : t)
            c = alphabet[rng() % alphabet.size()];
        return t;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string a = text(), b = text();
        // The sorted-bytes bound takes both texts with their bytes sorted, while the measure still
        // gets the originals.
        std::string sa = a, sb = b;
        std::sort(sa.begin(), sa.end());
        std::sort(sb.begin(), sb.end());
        const int bound = CharSimilarityBoundSorted(sa, sb);
        ASSERT_GE(bound, CharSimilarity(a, b)) << '"' << a << "\" \"" << b << '"';
        ASSERT_LE(bound, CharSimilarityBound(a.size(), b.size()));
        ASSERT_GE(CharSimilarityBoundBins(ByteBinsOf(a), a.size(), ByteBinsOf(b), b.size()), bound);
    }
    EXPECT_EQ(CharSimilarityBoundSorted("", ""), 0);
    EXPECT_EQ(CharSimilarityBoundSorted("abc", "abd"), 66);
    EXPECT_EQ(CharSimilarityBoundBins(ByteBinsOf("1234"), 4, ByteBinsOf("1289"), 4), 50);
    const std::string longText(300, 'a');
    EXPECT_EQ(CharSimilarityBoundBins(ByteBinsOf(longText), 300, ByteBinsOf(longText), 300), 100);
}

TEST(NameSimilarity, ThresholdExtensionAndBlanks)
{
    struct Case {
        const char* first;
        const char* next;
        bool keepExtension;
        int threshold;
        int expected;
    };
    // Report.doc against report.txt scores 100 once extensions are dropped and case is ignored.
    // Keeping the extension turns photo1.jpg/photo2.png from 83 into 80.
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
