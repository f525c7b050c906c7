#include "scan/ScanProgress.h"

#include <gtest/gtest.h>

using namespace kvl;

namespace {
constexpr DateTime kSecond = 1'000'000'000;
}

TEST(ScanProgress, ClockTextOfSpans)
{
    const struct {
        DateTime span;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {9 * kSecond + kSecond / 2, "00:00:09"},
        {(3600 + 2 * 60 + 10) * kSecond, "01:02:10"},
        {(23 * 3600 + 59 * 60 + 59) * kSecond, "23:59:59"},
        {(25 * 3600 + 5) * kSecond, "01:00:05"}, // a day and more wraps around
        {-5 * kSecond, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClockText(c.span), c.text) << c.span;
    EXPECT_EQ(ElapsedText(100 * kSecond, 161 * kSecond), "00:01:01");
}

TEST(ScanProgress, RemainingTimeEstimate)
{
    // Nothing to show before the gauge has moved.
    EXPECT_FALSE(RemainingText(100, 0, 60 * kSecond).has_value());
    // A quarter done after 10 minutes: 30 minutes left, rounded to 0.0208 day = 29:57.
    EXPECT_EQ(RemainingText(100, 25, 600 * kSecond).value(), "00:29:57");
    // Estimates below half a ten-thousandth of a day round to zero: keep the text.
    EXPECT_FALSE(RemainingText(100, 99, 60 * kSecond).has_value());
    EXPECT_FALSE(RemainingText(100, 100, 60 * kSecond).has_value());
    // Past its maximum the gauge estimates nothing negative.
    EXPECT_EQ(RemainingText(100, 130, 600 * kSecond).value(), "00:00:00");
    // Steps of 8.64 s: 1 left of 2 after 10 s rounds 10 s to 8.64 s.
    EXPECT_EQ(RemainingText(2, 1, 10 * kSecond).value(), "00:00:08");
}
