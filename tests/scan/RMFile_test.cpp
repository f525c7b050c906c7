/*
 * Builds RealMedia files chunk by chunk with big-endian helpers and checks how TRMFile walks them.
 * A well-formed file must be read with all its fields. Damaged sizes and truncations must end the
 * walk without failing Open, and an unknown chunk must stop it with a warning while keeping what
 * came before. ReadSongTags is checked on the same files for its trimmed title and its UTF-8 or
 * Latin-1 decoding, and a last test reads a file written by ffmpeg when that tool is present.
 */
#include "scan/RMFile.h"

#include "TestSupport.h"
#include "scan/SongTags.h"
#include "scan/ToolFixtures.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::TempDir;

std::string Be16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
std::string Counted16(const std::string& s) { return Be16(uint32_t(s.size())) + s; }

// A chunk with its generic header; size is the whole chunk's unless given.
std::string Chunk(const std::string& id, const std::string& body, int64_t size = -1)
{
    // The generic header is 4 bytes of id, 4 of size and 2 of version, so the natural size is 10
    // plus the body. A given size, even 0 or 0xFFFFFFFF, is written as is.
    const uint32_t whole = size < 0 ? uint32_t(10 + body.size()) : uint32_t(size);
    return id + Be32(whole) + Be16(0) + body;
}

std::string FileHeader() { return Chunk(".RMF", Be32(0) + Be32(5)); }
std::string Properties(int64_t size = -1)
{
    std::string body;
    // Nine 32-bit fields hold 1 to 9, followed by a 16-bit stream count of 1; the first test reads
    // the first field as maxBitRate and the ninth as dataOffset.
    for (int i = 1; i <= 9; ++i)
        body += Be32(uint32_t(i));
    return Chunk("PROP", body + Be16(1) + Be16(0), size);
}
std::string Content(const std::string& title, int64_t size = -1)
{
    return Chunk("CONT", Counted16(title) + Counted16("Author") + Counted16("Rights") + Counted16("Comment"), size);
}
std::string MediaProperties()
{
    // A 16-bit 0 and seven 32-bit 100s come first, then a name and a MIME type each with a
    // one-byte length, then 3 bytes of type-specific data after a 32-bit length.
    std::string body = Be16(0);
    for (int i = 0; i < 7; ++i)
        body += Be32(100);
    body += std::string(1, char(6)) + "Stream" + std::string(1, char(10)) + "audio/test" + Be32(3) + "xyz";
    return Chunk("MDPR", body);
}
std::string Data() { return Chunk("DATA", Be32(2) + Be32(0) + std::string(40, '\x11')); }
std::string Index(uint32_t declared, int records)
{
    // The declared record count may exceed the records actually held. Each record is 14 bytes, and
    // its third field, i * 50, is read back as offset.
    std::string body = Be32(declared) + Be16(0) + Be32(0);
    for (int i = 0; i < records; ++i)
        body += Be16(0) + Be32(uint32_t(i * 1000)) + Be32(uint32_t(i * 50)) + Be32(uint32_t(i));
    return Chunk("INDX", body);
}

TEST(RMFile, WalksEveryChunkOfAWellFormedFile)
{
    TempDir dir;
    const std::string head = FileHeader() + Properties() + Content("  Title  ") + MediaProperties();
    const std::string path = dir.Write("a.rm", head + Data() + Index(2, 2));
    TRMFile rm;
    ASSERT_TRUE(rm.Open(path));
    ASSERT_TRUE(rm.FileHeader() && rm.Properties() && rm.ContentDescription() && rm.DataHeader());
    EXPECT_EQ(rm.FileHeader()->numHeaders, 5u);
    EXPECT_EQ(rm.Properties()->maxBitRate, 1u);
    EXPECT_EQ(rm.Properties()->dataOffset, 9u);
    EXPECT_EQ(rm.Properties()->numStreams, 1u);
    EXPECT_EQ(rm.ContentDescription()->title, "  Title  ");
    EXPECT_EQ(rm.ContentDescription()->comment, "Comment");
    ASSERT_EQ(rm.MediaProperties().size(), 1u);
    EXPECT_EQ(rm.MediaProperties()[0].mimeType, "audio/test");
    EXPECT_EQ(rm.MediaProperties()[0].typeSpecificData, "xyz");
    EXPECT_EQ(rm.DataHeader()->numPackets, 2u);
    // Packets begin after the 10-byte chunk header and the two 32-bit fields of the DATA body.
    EXPECT_EQ(rm.DataHeader()->packetsBegin, head.size() + 18);
    EXPECT_EQ(rm.DataHeader()->packetsEnd, head.size() + Data().size());
    ASSERT_EQ(rm.Indexes().size(), 1u);
    ASSERT_EQ(rm.Indexes()[0].records.size(), 2u);
    EXPECT_EQ(rm.Indexes()[0].records[1].offset, 50u);
    EXPECT_TRUE(rm.WarningText().empty());
}

TEST(RMFile, DamagedFilesEndTheWalkWithoutHangingOrReadingPastTheEnd)
{
    const std::string cont = Content("Title");
    const std::string early = FileHeader() + Properties() + cont + MediaProperties();
    struct Case {
        const char* name;
        std::string bytes;
        bool hasContent;
    };
    // A size of 0 on PROP stops the walk right there, so the CONT after it is never read.
    // truncated-in-title keeps 14 bytes of CONT: the header, the title length and two title bytes.
    // The description therefore exists, but its title reads empty.
    const Case cases[] = {
        {"no-cont", FileHeader() + Properties() + Data(), false},
        {"size-0-ends-after-the-chunk", FileHeader() + Properties(0) + cont, false},
        {"size-0-last-chunk-still-read", FileHeader() + Properties() + Content("Title", 0) + Data(), true},
        {"size-past-the-end", FileHeader() + Properties(0xFFFFFFFF) + cont, false},
        {"size-smaller-than-header", FileHeader() + Properties(4) + cont, false},
        {"size-of-header-only", FileHeader() + Chunk("PROP", "", 10) + cont, true},
        {"truncated-header", FileHeader() + Properties().substr(0, 7), false},
        {"truncated-in-title", FileHeader() + Properties() + cont.substr(0, 14), true},
        {"index-declares-more-records-than-it-holds", early + Data() + Index(0xFFFFFFFF, 3), true},
        {"empty", "", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string(c.name) + ".rm", c.bytes);
        TRMFile rm;
        // Open succeeds even on damaged or empty files; damage only shortens what is found.
        EXPECT_TRUE(rm.Open(path));
        EXPECT_EQ(bool(rm.ContentDescription()), c.hasContent);
        std::vector<std::string> lines;
        // For each of these files ReadSongTags gives 4 lines, with an empty title when none was
        // read.
        EXPECT_EQ(ReadSongTags(path, lines), 4);
        EXPECT_EQ(lines[0], c.hasContent && std::string(c.name) != "truncated-in-title" ? "Title" : "");
    }
}

TEST(RMFile, UnknownChunkEndsTheWalkKeepingWhatWasRead)
{
    TempDir dir;
    const std::string before = FileHeader() + Properties() + Content(" Title ") + MediaProperties();
    // The unknown id follows the media properties, so the warning's offset is before's length and
    // the DATA chunk after it is never reached.
    const std::string path = dir.Write("fifth.rm", before + Chunk("XYZW", "") + Data());
    TRMFile rm;
    ASSERT_TRUE(rm.Open(path));
    EXPECT_EQ(rm.WarningText(), "在文件" + std::to_string(before.size()) + "位置，找到未知的标记头标识：XYZW");
    EXPECT_EQ(rm.WarningCaption(), "未知的文件格式");
    EXPECT_EQ(rm.MediaProperties().size(), 1u);
    EXPECT_FALSE(rm.DataHeader());
    std::vector<std::string> lines;
    ReadSongTags(path, lines);
    // The chunk keeps the title's blanks, while ReadSongTags returns it trimmed.
    EXPECT_EQ(lines[0], "Title");

    // Texts that are not UTF-8 are taken as Latin-1.
    const std::string latin = dir.Write("latin.rm", FileHeader() + Content("Caf\xE9 \xC9t\xE9"));
    // A lone \xE9 is not valid UTF-8, so these bytes are read as Latin-1 and come back as UTF-8
    // text.
    ReadSongTags(latin, lines);
    EXPECT_EQ(lines[0], "Café Été");
    const std::string utf8 = dir.Write("utf8.rm", FileHeader() + Content("歌曲 Été"));
    ReadSongTags(utf8, lines);
    EXPECT_EQ(lines[0], "歌曲 Été");

    TRMFile missing;
    // A missing file makes Open fail and sets its own warning text and caption.
    EXPECT_FALSE(missing.Open(dir.Path() + "nothing.rm"));
    EXPECT_EQ(missing.WarningText(), "找不到指定文件");
    EXPECT_EQ(missing.WarningCaption(), "文件没找到");
}

TEST(RMFile, ReadsTheContentDescriptionFfmpegWrites)
{
    if (!test::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    const std::string path = dir.Path() + "song.rm";
    // ffmpeg writes 0.3 seconds of silent mono AC-3 audio into an rm file with a blank-padded
    // title and an author.
    ASSERT_TRUE(test::RunTool("ffmpeg -nostdin -y -loglevel error -f lavfi -i anullsrc=r=44100:cl=mono -t 0.3"
                              " -metadata title='  Blank Title  ' -metadata author=Someone -c:a ac3 -f rm " +
                              test::ShellQuote(path)));
    TRMFile rm;
    ASSERT_TRUE(rm.Open(path));
    ASSERT_TRUE(rm.ContentDescription());
    EXPECT_EQ(rm.ContentDescription()->title, "  Blank Title  ");
    EXPECT_EQ(rm.ContentDescription()->author, "Someone");
    ASSERT_TRUE(rm.Properties());
    EXPECT_EQ(rm.Properties()->numStreams, 1u);
    EXPECT_EQ(rm.MediaProperties().size(), 1u);
    EXPECT_TRUE(rm.DataHeader());
    EXPECT_TRUE(rm.WarningText().empty());

    // The same title without blanks reads the same, so the two would group.
    const std::string plain = dir.Path() + "plain.rm";
    ASSERT_TRUE(test::RunTool("ffmpeg -nostdin -y -loglevel error -f lavfi -i anullsrc=r=44100:cl=mono -t 0.3"
                              " -metadata title='Blank Title' -c:a ac3 -f rm " +
                              test::ShellQuote(plain)));
    std::vector<std::string> a, b;
    ReadSongTags(path, a);
    ReadSongTags(plain, b);
    EXPECT_EQ(a[0], "Blank Title");
    EXPECT_EQ(a[0], b[0]);
}

} // namespace
} // namespace kvl
