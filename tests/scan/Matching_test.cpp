/*
 * Tests of one scan rule at a time: same name, same content, a folder given twice, and similar
 * names. Most tests use the ScanRun fixture: write files, tick folders with Node, set the criteria
 * page, run Scan, and compare the paths Found reports. Other tests drive CandidateMatcher,
 * ChecksumCache, ReadContentKey and the CRC helpers directly, on entries taken from real files.
 */
#include "ScanFixture.h"
#include "common/Digest.h"
#include "scan/ChecksumCache.h"
#include "scan/FileResults.h"
#include "scan/Matcher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::Groups;
using test::ScanRun;

// The x.txt pair groups even though the sizes differ, because sameSize is off.
TEST(SameNameScan, NamesCompareCaseSensitively)
{
    ScanRun s;
    s.Write("a/Photo.jpg", "1");
    s.Write("b/photo.jpg", "2");
    s.Write("a/x.txt", "1");
    s.Write("b/x.txt", "22");
    s.Node("a");
    s.Node("b");
    s.Scan();
    EXPECT_EQ(s.Found(), (Groups{{"a/x.txt", "b/x.txt"}}));
    EXPECT_EQ(FileCandidates(s.state).duplicateGroups, 1);
    EXPECT_EQ(FileCandidates(s.state).filesInDuplicateGroups, 2);
}

// 2/a.txt is claimed by the head 1/a.txt, fails the size, and is dropped. It is absent even from
// Found(true), which in other tests also lists one-file groups. 3/a.txt joins the head although
// its bytes differ.
TEST(SameNameScan, FileFailingSameSizeIsDroppedNotGrouped)
{
    ScanRun s;
    s.Write("1/a.txt", std::string(100, 'x'));
    s.Write("2/a.txt", std::string(200, 'x'));
    s.Write("3/a.txt", std::string(100, 'y'));
    s.Node("1");
    s.Node("2");
    s.Node("3");
    s.Page().sameSize = true;
    s.Scan();
    EXPECT_EQ(s.Found(true), (Groups{{"1/a.txt", "3/a.txt"}}));
}

TEST(SameNameScan, SizesAreSixtyFourBit)
{
    // 5 GiB and 1 GiB share their low 32 bits; sparse files cost no space.
    ScanRun s;
    for (auto [path, size] : {std::pair{"1/big.bin", 5LL << 30}, std::pair{"2/big.bin", 1LL << 30}}) {
        std::string p = s.Write(path, "");
        ASSERT_EQ(::truncate(p.c_str(), size), 0);
    }
    s.Node("1");
    s.Node("2");
    s.Page().sameSize = true;
    s.Scan();
    EXPECT_TRUE(s.Found().empty());
    ASSERT_EQ(FileCandidates(s.state).sameName.size(), 1u);
    // The second file fails the size check, so only the head's group remains, and the head keeps
    // all 64 bits of its size.
    EXPECT_EQ(FileCandidates(s.state).sameName[0].members[0].size, 5LL << 30);
}

TEST(SameContentScan, EmptyFilesGroupUnderZeroSizeFilter)
{
    ScanRun s;
    s.Write("a/one.dat", "");
    s.Write("b/two.log", "");
    s.Write("b/three.txt", "x");
    s.Node("a");
    s.Node("b");
    // Choosing the zero-size filter switches the mode to SameByte, which the next line checks. The
    // one-byte file has no partner.
    s.Page().ChooseBasicFilter(BasicFilter::ZeroSize);
    ASSERT_EQ(s.Page().mode, ScanMode::SameByte);
    s.Scan();
    EXPECT_EQ(s.Found(), (Groups{{"a/one.dat", "b/two.log"}}));
}

TEST(SameContentScan, SameDateDropsTheFileWithoutStartingAGroup)
{
    ScanRun s;
    // 2/b.txt matches the bytes but not the date, so it is dropped. 3/c.txt then joins head
    // 1/a.txt.
    test::SetModified(s.Write("1/a.txt", "same bytes"), 1000000000);
    test::SetModified(s.Write("2/b.txt", "same bytes"), 1000000500);
    test::SetModified(s.Write("3/c.txt", "same bytes"), 1000000000);
    s.Node("1");
    s.Node("2");
    s.Node("3");
    s.Page().ChooseMode(ScanMode::SameByte);
    s.Page().sameDate = true;
    s.Scan();
    EXPECT_EQ(s.Found(true), (Groups{{"1/a.txt", "3/c.txt"}}));
}

// Four bytes that, appended to data, give the CRC-32 target.
std::string ForgeCrcTail(const std::string& data, uint32_t target)
{
    // table is the reflected CRC-32 table. byTop maps each entry's top byte back to its index,
    // which works only because those top bytes are all distinct.
    uint32_t table[256];
    uint8_t byTop[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
        byTop[c >> 24] = uint8_t(i);
    }
    // After four bytes the register is T[i3] ^ T[i2]>>8 ^ T[i1]>>16 ^ T[i0]>>24.
    uint32_t want = ~target, rest = want;
    uint8_t idx[4];
    idx[3] = byTop[rest >> 24];
    rest ^= table[idx[3]];
    idx[2] = byTop[(rest >> 16) & 0xFF];
    rest ^= table[idx[2]] >> 8;
    idx[1] = byTop[(rest >> 8) & 0xFF];
    rest ^= table[idx[1]] >> 16;
    idx[0] = byTop[rest & 0xFF];
    // reg is the register after data. Each tail byte is chosen so that, xored with the register's
    // low byte, it selects the solved index.
    uint32_t reg = ~Crc32Of(data);
    std::string tail;
    for (int i = 0; i < 4; ++i) {
        tail += char(idx[i] ^ (reg & 0xFF));
        reg = (reg >> 8) ^ table[idx[i]];
    }
    return tail;
}

TEST(SameContentScan, EqualCrcWithOtherBytesIsNoDuplicate)
{
    const std::string a = "the first file, sixteen+ bytes of text";
    std::string b = std::string(a.size() - 4, 'Z');
    b += ForgeCrcTail(b, Crc32Of(a));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(Crc32Of(a), Crc32Of(b));
    ASSERT_NE(a, b);

    ScanRun s;
    s.Write("1/a.txt", a);
    s.Write("2/b.txt", b);
    s.Write("3/c.txt", a);
    s.Node("1");
    s.Node("2");
    s.Node("3");
    s.Page().ChooseMode(ScanMode::SameByte);
    s.Scan();
    // b has a's size and CRC but not its bytes. Only the two true copies group, so an equal CRC
    // alone never decides a match.
    EXPECT_EQ(s.Found(), (Groups{{"1/a.txt", "3/c.txt"}}));
}

TEST(SameContentScan, EachFileIsReadOnceAndOnlyWhenItsSizeRecurs)
{
    ScanRun s;
    const std::string big(300000, 'q');
    for (int i = 0; i < 5; ++i)
        s.Write("d" + std::to_string(i) + "/copy.bin", big);
    // unique.bin has a size no other file shares. late.bin has the copies' size but differs in its
    // last byte, so it is only told apart by its final bytes.
    s.Write("other/unique.bin", std::string(12345, 'u'));
    std::string differsLate = big;
    differsLate.back() = 'r';
    s.Write("other/late.bin", differsLate);
    for (int i = 0; i < 5; ++i)
        s.Node("d" + std::to_string(i));
    s.Node("other");
    s.Page().ChooseMode(ScanMode::SameByte);
    s.Scan();
    EXPECT_EQ(s.Found(), (Groups{{"d0/copy.bin", "d1/copy.bin", "d2/copy.bin", "d3/copy.bin", "d4/copy.bin"}}));

    // The cache on its own: a second look-up reads nothing.
    ChecksumCache cache;
    std::string path = s.dir.Path() + "d0/copy.bin";
    ScanEntry e = test::EntryFor(path);
    ContentKey k1, k2;
    // A null run control is passed. The second look-up of the same path and entry returns an equal
    // key, and FullReads stays at 1.
    ASSERT_EQ(cache.Full(path, e, nullptr, k1), ReadOutcome::Done);
    ASSERT_EQ(cache.Full(path, e, nullptr, k2), ReadOutcome::Done);
    EXPECT_EQ(cache.FullReads(), 1);
    EXPECT_EQ(k1, k2);
}

TEST(SameContentScan, UnreadableFilesNeverGroup)
{
    // Files that vanish between listing and reading cannot be read (the
    // fault it mends: both would read as checksum 0 and look equal).
    test::TempDir dir;
    std::string a = dir.Write("a.bin", "0123456789"), b = dir.Write("b.bin", "abcdefghij");
    ScanEntry ea = test::EntryFor(a), eb = test::EntryFor(b);
    ::unlink(a.c_str());
    ::unlink(b.c_str());
    SessionState state;
    state.ScanCase = 2;
    CriteriaPage page(soBasic);
    test::ScriptedRunControl run(state);
    CandidateMatcher m(state, page, run);
    // The entries were taken before the files were deleted. Each file ends up in its own
    // sameContent group with no duplicate group, checked without Drain. FileCrc32 gives both
    // missing files 0, yet SameFileContent still says they differ.
    m.Offer(dir.Path(), ea);
    m.Offer(dir.Path(), eb);
    EXPECT_EQ(FileCandidates(state).sameContent.size(), 2u);
    EXPECT_EQ(FileCandidates(state).duplicateGroups, 0);
    EXPECT_EQ(FileCrc32(a), 0u);
    EXPECT_FALSE(SameFileContent(a, b));
}

TEST(SameContentScan, FileReplacedAfterListingIsNotTrusted)
{
    test::TempDir dir;
    std::string a = dir.Write("a.bin", "0123456789"), b = dir.Write("b.bin", "0123456789");
    ScanEntry eb = test::EntryFor(b);
    // The entry records 10 bytes, but the file now holds 21. ReadContentKey, given the stale
    // entry, reports Unreadable.
    dir.Write("b.bin", "0123456789-longer now");
    ContentKey key;
    EXPECT_EQ(ReadContentKey(b, eb, -1, nullptr, key), ReadOutcome::Unreadable);
    (void)a;
}

TEST(SameContentScan, ChecksumCutShortByStopIsDiscarded)
{
    test::TempDir dir;
    std::string path = dir.Write("big.bin", std::string(1 << 20, 'k'));
    ScanEntry e = test::EntryFor(path);
    SessionState state;
    test::ScriptedRunControl run(state);
    // The stop is requested at the second pump, so the first read of the megabyte returns Stopped.
    // The read after resuming returns Done with the CRC and digest of the whole file, which shows
    // that no partial key was kept.
    run.onPump = [&](long n) {
        if (n == 2)
            state.RunState = rsStopRequested;
    };
    ChecksumCache cache;
    ContentKey key;
    EXPECT_EQ(cache.Full(path, e, &run, key), ReadOutcome::Stopped);
    state.RunState = rsRunning;
    run.onPump = nullptr;
    ContentKey again, direct;
    ASSERT_EQ(cache.Full(path, e, &run, again), ReadOutcome::Done);
    ContentHasher h;
    std::string bytes(1 << 20, 'k');
    h.Update(bytes.data(), bytes.size());
    EXPECT_EQ(again.crc, h.Crc32());
    EXPECT_EQ(again.digest, h.Digest());
}

TEST(SameContentScan, TheSameFileByTwoPathsIsNoCopyOfItself)
{
    ScanRun s;
    std::string a = s.Write("1/a.txt", "linked bytes");
    s.dir.Mkdir("2");
    // Two names of one file make no group. After a real copy is added, the next Scan groups the
    // copy with 1/a.txt only; the link's name does not join.
    ASSERT_EQ(::link(a.c_str(), (s.dir.Path() + "2/a-link.txt").c_str()), 0);
    s.Node("1");
    s.Node("2");
    s.Page().ChooseMode(ScanMode::SameByte);
    s.Scan();
    EXPECT_TRUE(s.Found().empty());

    s.Write("3/copy.txt", "linked bytes");
    s.Node("3");
    s.Scan();
    EXPECT_EQ(s.Found(), (Groups{{"1/a.txt", "3/copy.txt"}}));
}

TEST(ScanTwice, AFolderGivenTwiceGivesItsFilesOnce)
{
    ScanRun s;
    s.Write("d/a.txt", "x");
    s.Write("d/sub/b.txt", "y");
    // d is given twice, and d/sub lies inside it as well. If any file were listed twice, it would
    // pair with itself by name.
    s.Node("d");
    s.Node("d");
    s.Node("d/sub");
    s.Scan();
    EXPECT_TRUE(s.Found().empty());
}

TEST(SimilarNameScan, ThresholdsAndTheFirstGroupWins)
{
    ScanRun s;
    s.Write("1/photo1.jpg", "a");
    s.Write("2/photo2.jpg", "b");
    s.Write("3/PHOTO1.png", "c");
    s.Write("4/.hidden", "d");
    s.Write("5/.other", "e");
    for (const char* n : {"1", "2", "3", "4", "5"})
        s.Node(n);
    // At 80 % with extensions ignored, photo2.jpg and PHOTO1.png both join photo1.jpg. At 100 %,
    // photo2.jpg falls out, while the two names that are only an extension form a group.
    s.Page().ChooseMode(ScanMode::SimilarName);
    ASSERT_TRUE(s.Page().nameSimilarity);
    s.Page().sameExtension = false;
    s.Page().SetNameSimilarityPercent(80);
    s.Scan();
    // Names only an extension long compare as empty: 0, kept apart.
    EXPECT_EQ(s.Found(), (Groups{{"1/photo1.jpg", "2/photo2.jpg", "3/PHOTO1.png"}}));
    EXPECT_EQ(FileCandidates(s.state).similar[0].members[1].similarity, 83.0);
    EXPECT_EQ(FileCandidates(s.state).similar[0].members[2].similarity, 100.0);

    s.Page().SetNameSimilarityPercent(100);
    s.Scan();
    EXPECT_EQ(s.Found(), (Groups{{"1/photo1.jpg", "3/PHOTO1.png"}, {"4/.hidden", "5/.other"}}));
}

} // namespace
} // namespace kvl
