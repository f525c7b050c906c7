// kelvane-scan in song-title and similar-picture mode over songs and
// pictures made by ffmpeg and ImageMagick.
#include "TestSupport.h"
#include "cli/ScannerCommand.h"
#include "core/TextHelpers.h"
#include "scan/PictureSimilarity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace kvl {
namespace {

using test::Output;
using test::OutputGroups;
using test::RunCommand;
using test::Scanner;
using test::ShellQuote;
using GroupSet = std::set<std::set<std::string>>;

// The folders dir/1 ... dir/n, quoted, in this order on the command line.
std::string Folders(const test::TempDir& dir, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += " " + ShellQuote(dir.Path() + std::to_string(i));
    return out;
}

// One scan to run: the extra options and the groups its fdupes output must give.
struct Case {
    const char* options;
    GroupSet groups;
};

// Each case's groups, from the fdupes output of a scan in mode over folders.
void ExpectGroups(const std::string& mode, const std::string& folders, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the case's options, since all cases share one loop.
        SCOPED_TRACE(c.options);
        // The options come before the folders; an empty case leaves just the folders, which begin
        // with a space.
        Output o = RunCommand(Scanner() + " --mode " + mode + " --format fdupes " + c.options + folders);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(OutputGroups(o.out), c.groups) << o.out;
    }
}

TEST(KelvaneScanMedia, TitleModeGroupsSongsByTitleAndArtist)
{
    if (!test::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    const std::string& d = dir.Path();
    struct Song {
        const char* name;
        const char* tags;
        const char* codec;
    };
    // The title is padded with spaces in the flac song, the .rm song carries its artist under
    // author, and the two untagged songs have no title at all.
    const Song songs[] = {
        {"1/yesterday.mp3", "-metadata title=Yesterday -metadata artist=Beatles",
         "-c:a libmp3lame -id3v2_version 3 -write_id3v1 1"},
        {"2/yesterday.flac", "-metadata title=' Yesterday ' -metadata artist=Beatles", "-c:a flac"},
        {"3/cover.ogg", "-metadata title=Yesterday -metadata artist=Other", "-c:a libvorbis"},
        {"4/cover.wma", "-metadata title=Yesterday -metadata artist=Other", "-c:a wmav2"},
        {"4/hey jude.rm", "-metadata title='Hey Jude' -metadata author=Beatles", "-c:a ac3 -f rm"},
        {"5/hey jude.mp3", "-metadata title='Hey Jude' -metadata artist=Beatles", "-c:a libmp3lame"},
        {"5/untagged.mp3", "-map_metadata -1", "-c:a libmp3lame -id3v2_version 0 -write_id3v1 0"},
        {"3/untagged.mp3", "-map_metadata -1", "-c:a libmp3lame -id3v2_version 0 -write_id3v1 0"},
    };
    for (const Song& s : songs) {
        // Each song's folder is the first character of its name, one of 1 to 5.
        dir.Mkdir(std::string(s.name).substr(0, 1));
        // An empty path from MakeSong means ffmpeg could not make the song.
        ASSERT_FALSE(test::MakeSong(dir, s.name, std::string(s.tags) + " " + s.codec).empty()) << s.name;
    }
    ExpectGroups("title", Folders(dir, 5),
                 {
                     {"",
                      {{d + "1/yesterday.mp3", d + "2/yesterday.flac", d + "3/cover.ogg", d + "4/cover.wma"},
                       {d + "4/hey jude.rm", d + "5/hey jude.mp3"}}},
                     // The covers are dropped: the second does not join the first.
                     {"--same-artist",
                      {{d + "1/yesterday.mp3", d + "2/yesterday.flac"}, {d + "4/hey jude.rm", d + "5/hey jude.mp3"}}},
                     {"--types mp3,ogg", {{d + "1/yesterday.mp3", d + "3/cover.ogg"}}},
                     {"--types flac,rm", {}},
                 });
    Output text = RunCommand(Scanner() + " --mode title" + Folders(dir, 5));
    EXPECT_EQ(text.status, 0);
    // Without --same-artist the groups hold 4 + 2 = 6 files.
    EXPECT_NE(text.out.find("2 duplicate groups found where 6 Files, "), std::string::npos) << text.out;
}

TEST(KelvaneScanMedia, SimilarPictureModeGroupsByTheGivenPercentage)
{
    if (!test::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    test::TempDir dir;
    const std::string& d = dir.Path();
    for (const char* folder : {"1", "2", "3"})
        dir.Mkdir(folder);
    const std::string base = test::Magick(dir, test::kBlocks, "1/base.png");
    std::filesystem::copy_file(base, d + "2/copy.png");
    // A half-size thumbnail made with a box filter is expected to count as 100% alike.
    test::Magick(dir, ShellQuote(base) + " -filter box -resize 50%", "2/box thumb.png");
    const std::string marked =
        test::Magick(dir, ShellQuote(base) + " -fill black -draw 'rectangle 90,40 109,59'", "3/marked.png");
    test::Magick(dir, ShellQuote(base) + " -negate", "3/negative.png");
    // The TIFF output is renamed to .png and copied to folder 2; neither copy is expected in any
    // group.
    test::Magick(dir, ShellQuote(base), "3/tiff.tif");
    std::filesystem::rename(d + "3/tiff.tif", d + "3/tiff.png");
    std::filesystem::copy_file(d + "3/tiff.png", d + "2/tiff.png");
    // Only the bytes of a JPEG are kept; the whole file is removed so that just the two copies cut
    // off after 120 bytes remain.
    const std::string jpeg = test::ReadFile(test::Magick(dir, ShellQuote(base), "1/whole.jpg"));
    std::filesystem::remove(d + "1/whole.jpg");
    // Cut off inside the header.
    dir.Write("3/damaged.jpg", jpeg.substr(0, 120));
    dir.Write("2/damaged.jpg", jpeg.substr(0, 120));

    ExpectGroups(
        "similar-picture", Folders(dir, 3),
        {
            {"", {{d + "1/base.png", d + "2/copy.png", d + "2/box thumb.png", marked}}},
            {"--picture-similarity 100", {{d + "1/base.png", d + "2/copy.png", d + "2/box thumb.png"}}},
            {"--picture-similarity 100 --types png", {{d + "1/base.png", d + "2/copy.png", d + "2/box thumb.png"}}},
            {"--picture-similarity 100 --types jpeg", {}},
        });

    // The text lists each member with its likeness to the group's first picture.
    Output text = RunCommand(Scanner() + " --mode similar-picture" + Folders(dir, 3));
    EXPECT_EQ(text.status, 0);
    std::map<std::string, std::string> shown;
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);) {
        // Member lines start with four spaces; the path runs up to the first tab and the likeness
        // follows the last one.
        if (line.rfind("    ", 0) == 0)
            shown[line.substr(4, line.find('\t') - 4)] = line.substr(line.rfind('\t') + 1);
    }
    const std::map<std::string, std::string> expected{{base, "100.00%"},
                                                      {d + "2/copy.png", "100.00%"},
                                                      {d + "2/box thumb.png", "100.00%"},
                                                      {marked, FormatText("%.2f%%", PictureSimilarity(base, marked))}};
    EXPECT_EQ(shown, expected) << text.out;
    // The one group holds the four pictures expected in the default case.
    EXPECT_NE(text.out.find("1 duplicate groups found where 4 Files, "), std::string::npos) << text.out;
}

} // namespace
} // namespace kvl
