/*
 * Checks how a tool and a scan case map to log codes, and the summary lines shown for Outlook,
 * bookmark and junk results. Outlook cases 7 and 9 share one object code.
 */
#include "core/ScanCodes.h"

#include "core/SessionState.h"

#include <gtest/gtest.h>

using namespace kvl;

TEST(ScanCodes, LogCodesByToolAndCase)
{
    EXPECT_EQ(ScanLogObjectCode(soOutlook, 5), 2);
    EXPECT_EQ(ScanLogObjectCode(soOutlook, 7), 201);
    EXPECT_EQ(ScanLogObjectCode(soOutlook, 9), 201);
    EXPECT_EQ(ScanLogObjectCode(soBookmark, 12), 9);
    // expected[n] is the case code for scanCase n, covering every case from 0 through 14.
    const int expected[] = {0, 1, 3, 2, 4, 1, 3, 1, 2, 3, 0, 0, 1, 3, 0};
    for (int scanCase = 0; scanCase <= 14; ++scanCase)
        EXPECT_EQ(ScanLogCaseCode(scanCase), expected[scanCase]) << scanCase;
}

TEST(ScanCodes, SummaryFormsOfTheOtherTools)
{
    // A local struct holds just the tool and case that ResultSummaryText takes.
    struct {
        int32_t ScanObject = soBasic;
        int16_t ScanCase = 0;
    } s;
    ResultCounts c;
    c.groups = 2;
    c.members = 5;
    // 2560 bytes prints as 2.5 KB.
    c.totalSize = 2048 + 512;
    s.ScanObject = soOutlook;
    s.ScanCase = 6;
    EXPECT_EQ(ResultSummaryText(s.ScanObject, s.ScanCase, c),
              "2 duplicate groups found where 5 Emails, 2.5 KB are contained within.");
    s.ScanCase = 8;
    c.totalSize = 0;
    EXPECT_EQ(ResultSummaryText(s.ScanObject, s.ScanCase, c),
              "2 duplicate groups found where 5 Contacts, 0 B are contained within.");
    s.ScanObject = soBookmark;
    s.ScanCase = 12;
    // The bookmark form has no size part.
    EXPECT_EQ(ResultSummaryText(s.ScanObject, s.ScanCase, c), "2 duplicate groups found where 5 Bookmarks.");
    s.ScanObject = soJunk;
    s.ScanCase = 10;
    c.totalSize = 3 * 1048576;
    EXPECT_EQ(ResultSummaryText(s.ScanObject, s.ScanCase, c),
              "5 junk files have been found, 3.0 MB are contained within.");
}
