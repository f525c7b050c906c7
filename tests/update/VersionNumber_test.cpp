/*
 * Checks VersionDigits, which pads the four parts to widths 2, 3, 3 and 4 and writes missing or
 * non-numeric parts as zeros, and IsNewerVersion.
 */
#include "update/VersionNumber.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(VersionNumber, DigitsAndOrder)
{
    // 02, 001, 000 and 0005 joined.
    EXPECT_EQ(VersionDigits("2.1.0.5"), "020010000005");
    EXPECT_EQ(VersionDigits("2.10.0.0"), "020100000000");
    EXPECT_EQ(VersionDigits("3.1"), "030010000000");
    EXPECT_EQ(VersionDigits("x.1.y"), "000010000000");
    EXPECT_EQ(VersionDigits(""), "000000000000");
    // 123456 keeps all six digits, giving 14 characters.
    EXPECT_EQ(VersionDigits("1.2.3.123456"), "01002003123456");

    struct Case {
        const char* installed;
        const char* offered;
        bool newer;
    };
    for (const Case& c :
         {Case{"2.1.0.5", "2.1.0.10", true}, Case{"2.10.0.0", "3.1.0.0", true}, Case{"1.0.0.0", "1.0.0.0", false},
          Case{"1.0.0.1", "1.0.0.0", false}, Case{"1.0.0.0", "", false}, Case{"9.9.9.9", "10.0.0.0", true},
          // A part longer than its width keeps all its digits.
          Case{"1.0.0.9999", "1.0.0.10000", true}, Case{"1.-1.0.0", "1.0.0.0", false}})
        EXPECT_EQ(IsNewerVersion(c.installed, c.offered), c.newer) << c.installed << " -> " << c.offered;
}

} // namespace
} // namespace kvl
