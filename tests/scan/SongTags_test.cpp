#include "scan/SongTags.h"

#include "TestSupport.h"
#include "scan/ToolFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace kvl {
namespace {

using test::MakeSong;
using test::RunTool;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

// Calls ReadSongTags and returns its lines, also checking that the returned count equals the
// number of lines it left.
Lines Read(const std::string& path)
{
    // The stale seed line would still be in the result if ReadSongTags appended to the vector
    // instead of replacing its contents.
    Lines lines{"left over"};
    const int count = ReadSongTags(path, lines);
    EXPECT_EQ(count, int(lines.size()));
    return lines;
}

TEST(SongTags, EachKindGivesTitleArtistAndTwoFieldsTrimmed)
{
    if (!test::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    // The spaces inside the quoted values test trimming. The quotes reach the shell intact because
    // MakeSong pastes options into the command line unquoted.
    const std::string tags = "-metadata title='  Song Title  ' -metadata date=2004 -metadata comment=' note '";
    struct Case {
        const char* name;
        std::string options;
        Lines expected;
    };
    const Case cases[] = {
        {"a.mp3",
         tags + " -metadata artist='The Artist ' -c:a libmp3lame -id3v2_version 3 -write_id3v1 1",
         {"Song Title", "The Artist", "2004", "note"}},
        {"b.MP3",
         tags + " -metadata artist='The Artist' -c:a libmp3lame -write_id3v1 1",
         {"Song Title", "The Artist", "2004", "note"}},
        {"c.flac", tags + " -metadata artist=' The Artist' -c:a flac", {"Song Title", "The Artist", "2004", "note"}},
        {"d.ogg", tags + " -metadata artist='The Artist' -c:a libvorbis", {"Song Title", "The Artist", "2004", "note"}},
        // ffmpeg writes the year of a WMA file only under its attribute name,
        // and its comment where TagLib does not look.
        {"e.wma",
         tags + " -metadata artist='The Artist' -metadata WM/Year=2004 -c:a wmav2",
         {"Song Title", "The Artist", "2004", ""}},
        {"f.rm",
         "-metadata title='  Song Title  ' -metadata author='The Artist' -metadata copyright='(c) 2004'"
         " -metadata comment=' note ' -c:a ac3 -f rm",
         {"Song Title", "The Artist", "(c) 2004", "note"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MakeSong returns an empty path when ffmpeg fails, for example when an encoder is not
        // built in.
        const std::string path = MakeSong(dir, c.name, c.options);
        ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;
        EXPECT_EQ(Read(path), c.expected);
    }
}

// Writes an MP3 without tags, then the given ID3v1 and ID3v2 fields.
std::string MakeMp3WithTags(const TempDir& dir, const std::string& name, const Lines& v1, const Lines& v2)
{
    // ffmpeg is told not to write an ID3v1 tag, so every tag the test reads is one set below.
    const std::string path = MakeSong(dir, name, "-c:a libmp3lame -write_id3v1 0 -write_xing 0");
    if (path.empty())
        return path;
    // The false argument skips reading audio properties; only the tags are changed.
    TagLib::MPEG::File file(path.c_str(), false);
    auto fill = [](TagLib::Tag* tag, const Lines& l) {
        tag->setTitle(TagLib::String(l[0], TagLib::String::UTF8));
        tag->setArtist(TagLib::String(l[1], TagLib::String::UTF8));
        // An empty year line stores 0, which TagLib keeps as no year, so it reads back as an empty
        // line.
        tag->setYear(l[2].empty() ? 0 : unsigned(std::stoi(l[2])));
        tag->setComment(TagLib::String(l[3], TagLib::String::UTF8));
    };
    // Starts with no tags and adds a tag bit for each non-empty field list. An empty list leaves
    // that tag out of the file entirely.
    int which = TagLib::MPEG::File::NoTags;
    if (!v1.empty()) {
        fill(file.ID3v1Tag(true), v1);
        which |= TagLib::MPEG::File::ID3v1;
    }
    if (!v2.empty()) {
        fill(file.ID3v2Tag(true), v2);
        which |= TagLib::MPEG::File::ID3v2;
    }
    // StripOthers removes every tag not named in the bitmask, so "untagged.mp3" really has none.
    // DoNotDuplicate keeps TagLib from copying fields from one tag into the other.
    file.save(which, TagLib::File::StripOthers, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
    return path;
}

TEST(SongTags, Mp3TakesVersion2FieldsOnlyWhenTitleOrArtistIsMissing)
{
    if (!test::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        const char* name;
        Lines v1, v2, expected;
    };
    // When ID3v1 lacks a title or an artist, each empty field takes the ID3v2 value and each
    // filled ID3v1 field stays. In the second case, the ID3v1 year 2001 wins over 1999, while the
    // empty comment comes from version 2.
    const Case cases[] = {
        // The artist (and the empty year and comment) come from version 2;
        // the version 1 title stays.
        {"v1-title-only.mp3",
         {"One Title", "", "", ""},
         {"Two Title", "Two Artist", "1999", "two note"},
         {"One Title", "Two Artist", "1999", "two note"}},
        {"v1-artist-only.mp3",
         {"", "One Artist", "2001", ""},
         {"Two Title", "Two Artist", "1999", "two note"},
         {"Two Title", "One Artist", "2001", "two note"}},
        // Title and artist present: version 2 is not read, not even for the year.
        {"v1-complete.mp3",
         {"One Title", "One Artist", "", ""},
         {"Two Title", "Two Artist", "1999", "two note"},
         {"One Title", "One Artist", "", ""}},
        {"v2-only.mp3", {}, {"  Two Title ", "Two Artist", "1999", ""}, {"Two Title", "Two Artist", "1999", ""}},
        {"untagged.mp3", {}, {}, {"", "", "", ""}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeMp3WithTags(dir, c.name, c.v1, c.v2);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(Read(path), c.expected);
    }
}

TEST(SongTags, UnreadableFilesNeverFail)
{
    TempDir dir;
    // The four empty lines expected from MP3 and RealMedia inputs that hold no readable tags.
    const Lines empty4{"", "", "", ""};
    // MP3 and RealMedia always give four lines; the other readers give none
    // when the file is not valid; other extensions give none at all.
    EXPECT_EQ(Read(dir.Path() + "missing.mp3"), empty4);
    EXPECT_EQ(Read(dir.Path() + "missing.rm"), empty4);
    EXPECT_EQ(Read(dir.Path() + "missing.ogg"), Lines{});
    // Five thousand bytes without any tag header still give four empty lines, because of the MP3
    // extension.
    EXPECT_EQ(Read(dir.Write("junk.mp3", std::string(5000, '\x55'))), empty4);
    EXPECT_EQ(Read(dir.Write("junk.flac", "fLaC but nothing after")), Lines{});
    EXPECT_EQ(Read(dir.Write("junk.wma", std::string(100, '\0'))), Lines{});
    EXPECT_EQ(Read(dir.Write("junk.ogg", "OggS")), Lines{});
    EXPECT_EQ(Read(dir.Write("song.wav", "RIFF")), Lines{});
    EXPECT_EQ(Read(dir.Write("noext", "ID3")), Lines{});
    // A folder with an MP3 extension is treated like any unreadable MP3 and gives four empty
    // lines.
    dir.Mkdir("folder.mp3");
    EXPECT_EQ(Read(dir.Path() + "folder.mp3"), empty4);

    // A FIFO must not block the scan.
    for (const char* name : {"pipe.mp3", "pipe.rm", "pipe.flac"}) {
        const std::string fifo = dir.Path() + name;
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The check accepts either four lines or none. What it really asserts is that Read returns
        // at all, since a blocking open would hang the test.
        EXPECT_LE(Read(fifo).size(), 4u) << name;
    }
}

} // namespace
} // namespace kvl
