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

TEST(ScanProgress, RemainingFollowsThePaceOfTheLastSeconds)
{
    RemainingEstimate e;
    e.Start();
    EXPECT_FALSE(e.Sample(0, 1000, 0).has_value()); // the gauge has not moved
    EXPECT_FALSE(e.Sample(100, 1000, 10).has_value());
    EXPECT_FALSE(e.Sample(900, 1000, 20).has_value()); // too early to tell a pace
    // 10 positions a second: 980 left is 98 s.
    EXPECT_EQ(e.Sample(1100, 1000, 20).value_or(""), "00:01:38");
    // Shown at most twice a second.
    EXPECT_FALSE(e.Sample(1200, 1000, 21).has_value());
    // The scan slows to one position a second; after ten seconds only that pace counts.
    int64_t position = 20;
    std::optional<std::string> shown;
    for (int64_t at = 2000; at <= 15000; at += 1000)
        if (auto text = e.Sample(at, 1000, ++position))
            shown = text;
    EXPECT_EQ(shown.value_or(""), "00:16:06"); // 966 left at 1 a second
    // A gauge standing still keeps the text; so does a pause, which forgets the pace.
    EXPECT_FALSE(e.Sample(30000, 1000, position).has_value());
    e.Pause();
    EXPECT_FALSE(e.Sample(60000, 1000, position + 1).has_value());
    EXPECT_EQ(e.Sample(62000, 1000, position + 5).value_or(""), "00:08:01"); // 4 in 2 s: 961 left
    // Past its maximum nothing is left.
    EXPECT_EQ(e.Sample(63000, 1000, 1001).value_or(""), "00:00:00");
}
