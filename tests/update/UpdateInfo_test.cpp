/*
 * Checks that ParseUpdateInfo reads elements by name in any order, trims them, keeps the first of
 * a name and refuses malformed text, and which package file names IsSafePackageName accepts.
 */
#include "update/UpdateInfo.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(UpdateInfo, ReadsTheElementsByNameInAnyOrder)
{
    UpdateInfo info;
    // The softver inside other comes after the real one, and the first one found counts, trimmed.
    ASSERT_TRUE(ParseUpdateInfo("<?xml version=\"1.0\"?><updateinformation><upfile>kvlUpdate.pkg</upfile>"
                                "<softver> 2.1.0.10 </softver><other><softver>9</softver></other>"
                                "<softfile>Kelvane.pkg</softfile><softfile>second.pkg</softfile>"
                                "<softmd5>0123</softmd5></updateinformation>",
                                info));
    EXPECT_EQ(info.softver, "2.1.0.10");
    EXPECT_EQ(info.softfile, "Kelvane.pkg"); // the first of a name counts
    EXPECT_EQ(info.upfile, "kvlUpdate.pkg");
    EXPECT_EQ(info.softmd5, "0123");
    EXPECT_EQ(info.upver, ""); // missing reads as empty
    EXPECT_EQ(info.softsig, "");
}

TEST(UpdateInfo, RefusesWhatIsNotAnUpdateDescription)
{
    UpdateInfo info;
    // Empty text, an unclosed root, a different root, mismatched tags, two roots and plain text.
    for (const char* text : {"", "<updateinformation><softver>1</softver>", "<other><softver>1</softver></other>",
                             "<updateinformation><softver>1</softfile></updateinformation>",
                             "<updateinformation/><updateinformation/>", "not xml at all"}) {
        EXPECT_FALSE(ParseUpdateInfo(text, info)) << text;
        // info is reused across cases, and a refused parse leaves softver empty.
        EXPECT_EQ(info.softver, "") << text;
    }
    // Entities are not a way to make a small file large.
    std::string bomb = "<!DOCTYPE u [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><updateinformation><softver>&e;&e;&e;"
                       "</softver></updateinformation>";
    // Only the size of softver is checked, not the result.
    ParseUpdateInfo(bomb, info);
    EXPECT_LT(info.softver.size(), 1000000u);
}

TEST(UpdateInfo, PackageNamesStayInTheUpdateFolder)
{
    // Plain names with dots and dashes pass.
    for (const char* good : {"Kelvane.pkg", "kvlUpdate-2.1.zlib", "a"})
        EXPECT_TRUE(IsSafePackageName(good)) << good;
    // Refused: empty, parent references, a leading dot, either slash, a double dot inside and a
    // line break.
    for (const char* bad :
         {"", "../Kelvane", "..", ".hidden", "sub/Kelvane.pkg", "/etc/passwd", "a..b", "a\\b", "line\nbreak"})
        EXPECT_FALSE(IsSafePackageName(bad)) << bad;
}

} // namespace
} // namespace kvl
