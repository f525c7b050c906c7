// The seven rows of the two-file compare.
#include "TestSupport.h"
#include "tools/sync/TwoFileCompare.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::SetModified;
using test::TempDir;

// Compares with default options and fails the test if an error text is set.
std::vector<FileCompareRow> Compared(const std::string& l, const std::string& r)
{
    std::string error;
    std::vector<FileCompareRow> rows = CompareTwoFiles(l, r, {}, error);
    EXPECT_EQ(error, "");
    return rows;
}

TEST(TwoFileCompare, CopiesWithDifferentAttributesDifferOnlyThere)
{
    TempDir d;
    // Same bytes and the same time. Only the dot in the second name differs, so only the
    // attributes may differ.
    const std::string a = d.Write("a.bin", "same bytes"), b = d.Write(".hidden.bin", "same bytes");
    SetModified(a, 1'700'000'000);
    SetModified(b, 1'700'000'000);
    std::vector<FileCompareRow> rows = Compared(a, b);
    ASSERT_EQ(rows.size(), 7u);
    // Seven rows in this fixed order. The verdicts are matched exactly, their doubled spaces
    // included.
    const char* methods[] = {"Size", "Date/Time", "Attributes", "Version", "Binary Contents", "MD5", "SHA1"};
    const char* verdicts[] = {"The  files are the same sizes.",        "The  files are the same date/time.",
                              "The  files have different attributes.", "The files version are the same.",
                              "The file contents are the same.",       "The MD5 values are the same.",
                              "The SHA1 values are the same."};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(rows[i].method, methods[i]);
        EXPECT_EQ(rows[i].result, verdicts[i]) << methods[i];
    }
    // The dot-named file shows H in addition to A.
    EXPECT_EQ(rows[2].left, "A");
    EXPECT_EQ(rows[2].right, "HA");
    EXPECT_EQ(rows[3].left, "No Version stamp");
}

TEST(TwoFileCompare, EmptyAndThirtyTwoByteFiles)
{
    TempDir d;
    // A full file of 32 'A' bytes against an empty one, 100 seconds older.
    const std::string empty = d.Write("empty", ""), full = d.Write("full", std::string(32, 'A'));
    SetModified(empty, 1'700'000'000);
    SetModified(full, 1'700'000'100);
    std::vector<FileCompareRow> rows = Compared(full, empty);
    EXPECT_EQ(rows[0].left, "32");
    EXPECT_EQ(rows[0].right, "0");
    // Some verdicts end in a space and others do not, and the test matches each exactly.
    EXPECT_EQ(rows[0].result, "The left file is larger than the right file. ");
    EXPECT_EQ(rows[1].result, "The left file is newer than the right. ");
    std::string hex;
    for (int i = 0; i < 32; ++i)
        hex += "41";
    // The preview is the hex of the file's first bytes ('A' is 41), followed by "..." even when
    // the file holds exactly 32 bytes. An empty file shows nothing.
    EXPECT_EQ(rows[4].left, hex + "...");
    EXPECT_EQ(rows[4].right, "");
    EXPECT_EQ(rows[4].result, "The file contents are different.");
    // The MD5 text is in lower case and the SHA1 text in upper case.
    EXPECT_EQ(rows[5].right, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(rows[6].right, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    // A short file shows its bytes as upper-case hex with no separator and no "...".
    EXPECT_EQ(ContentPreview(d.Write("short", "\x01\xff")), "01FF");

    rows = Compared(empty, full);
    EXPECT_EQ(rows[0].result, "The left file is smaller than the right file.");
    EXPECT_EQ(rows[1].result, "The left file is older than the right.");
}

TEST(TwoFileCompare, RefusesMissingFilesAndFolders)
{
    TempDir d;
    const std::string a = d.Write("a", "a");
    // A missing left file is refused, and so is a folder given as the right file. The same file on
    // both sides is accepted.
    EXPECT_EQ(FileCompareInputError(d.Path() + "nope", a), "Make sure that the left file exist.");
    EXPECT_EQ(FileCompareInputError(a, d.Path()), "Make sure that the right file exist.");
    EXPECT_EQ(FileCompareInputError(a, a), "");
}

TEST(TwoFileCompare, VersionOfOurOwnProgram)
{
    // The program's path is built from KVL_BINARY_DIR, and its version text must match
    // KELVANE_VERSION_TEXT.
    const std::string program = std::string(KVL_BINARY_DIR) + "/src/kelvane-scan";
    EXPECT_EQ(FileVersionString(program), KELVANE_VERSION_TEXT);
}

} // namespace
} // namespace kvl
