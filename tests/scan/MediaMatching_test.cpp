// Song-title and similar-picture scans over real tagged songs and real
// pictures made by ffmpeg and ImageMagick.
#include "ScanFixture.h"
#include "core/TextHelpers.h"
#include "results/ResultList.h"
#include "scan/FileResults.h"
#include "scan/PictureSimilarity.h"
#include "scan/ToolFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace kvl {
namespace {

using test::Groups;
using test::Magick;
using test::MakeSong;
using test::ScanRun;
using test::ShellQuote;

// ffmpeg options that tag a song with a title and an artist; RealMedia
// keeps the artist as its author.
std::string Tagged(const std::string& title, const std::string& artist, const std::string& codec)
{
    const bool realMedia = codec.find("-f rm") != std::string::npos;
    return "-metadata title=" + ShellQuote(title) + " -metadata " + (realMedia ? "author=" : "artist=") +
           ShellQuote(artist) + " " + codec;
}

const char* const kMp3Both = "-c:a libmp3lame -id3v2_version 3 -write_id3v1 1";
const char* const kMp3Untagged = "-map_metadata -1 -c:a libmp3lame -id3v2_version 0 -write_id3v1 0";
const char* const kFlac = "-c:a flac";
const char* const kOgg = "-c:a libvorbis";
const char* const kWma = "-c:a wmav2";
const char* const kRealMedia = "-c:a ac3 -f rm";

class SongTitleScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::HaveTool("ffmpeg"))
            GTEST_SKIP() << "ffmpeg is not installed";
        // One file per ticked folder, so the walk meets them in this order.
        struct Song {
            const char* path;
            std::string options;
        };
        const Song songs[] = {
            {"01/yesterday.mp3", Tagged("Yesterday", "Beatles", kMp3Both)},
            {"02/untagged.mp3", kMp3Untagged},
            {"03/yesterday.flac", Tagged("Yesterday", "Beatles", kFlac)},
            {"04/hey jude.wma", Tagged("Hey Jude", "Beatles", kWma)},
            {"05/yesterday blanks.ogg", Tagged("  Yesterday ", "Beatles", kOgg)},
            {"06/cover.ogg", Tagged("Yesterday", "Someone Else", kOgg)},
            {"07/hey jude.rm", Tagged("Hey Jude", "Beatles", kRealMedia)},
            {"08/untagged too.mp3", kMp3Untagged},
            {"09/cover again.mp3", Tagged("Yesterday", "Someone Else", kMp3Both)},
            {"10/let it be.flac", Tagged("Let It Be", "Beatles", kFlac)},
        };
        for (const Song& song : songs) {
            const std::string path = song.path;
            s.Node(path.substr(0, path.find('/')));
            ASSERT_FALSE(MakeSong(s.dir, path, song.options).empty()) << path;
        }
        s.Page().ChooseMode(ScanMode::SongTitle);
    }
    ScanRun s{soMusic};
};

TEST_F(SongTitleScan, SameTitlesGroupAcrossKindsInTheOrderFound)
{
    // The mode picks "Specific music" with every kind ticked, so FLAC and
    // RealMedia files take part.
    EXPECT_TRUE(s.Page().specificTypes);
    s.Scan();
    EXPECT_EQ(s.Found(true), (Groups{
                                 {"01/yesterday.mp3", "03/yesterday.flac", "05/yesterday blanks.ogg", "06/cover.ogg",
                                  "09/cover again.mp3"},
                                 {"04/hey jude.wma", "07/hey jude.rm"},
                                 {"10/let it be.flac"},
                             }));
    EXPECT_EQ(FileCandidates(s.state).sameTitle[0].title, "Yesterday");
    EXPECT_EQ(FileCandidates(s.state).sameTitle[1].artist, "Beatles");
    EXPECT_EQ(FileCandidates(s.state).duplicateGroups, 2);
    EXPECT_EQ(FileCandidates(s.state).filesInDuplicateGroups, 7);
}

TEST_F(SongTitleScan, SameArtistDropsOtherArtistsWithoutStartingAGroup)
{
    s.Page().sameArtist = true;
    s.Scan();
    // The covers match the "Yesterday" group by title, fail the artist and
    // are lost to the scan: the second cover finds no group of its own.
    EXPECT_EQ(s.Found(true), (Groups{
                                 {"01/yesterday.mp3", "03/yesterday.flac", "05/yesterday blanks.ogg"},
                                 {"04/hey jude.wma", "07/hey jude.rm"},
                                 {"10/let it be.flac"},
                             }));
}

TEST_F(SongTitleScan, TypeChoicesDecideWhichKindsAreRead)
{
    struct Case {
        const char* name;
        bool specific;
        std::vector<int> ticked;
        Groups found;
    };
    const Case cases[] = {
        // "All music" is the general music list, which has neither .flac nor .rm.
        {"all music",
         false,
         {},
         {{"01/yesterday.mp3", "05/yesterday blanks.ogg", "06/cover.ogg", "09/cover again.mp3"}, {"04/hey jude.wma"}}},
        {"flac and rm only", true, {mtFlac, mtRm}, {{"03/yesterday.flac"}, {"07/hey jude.rm"}, {"10/let it be.flac"}}},
        {"mp3 only", true, {mtMp3}, {{"01/yesterday.mp3", "09/cover again.mp3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Page().ChooseSpecificTypes(c.specific);
        for (int i = 0; i < kMusicTypes; ++i)
            s.Page().SetTypeBox(i, !c.specific);
        for (int i : c.ticked)
            s.Page().SetTypeBox(i, true);
        s.Scan();
        EXPECT_EQ(s.Found(true), c.found);
    }
}

// ---- similar pictures ----

// A JPEG cut after this many bytes ends inside its header.
constexpr size_t kDamagedBytes = 120;

class SimilarPictureScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::HaveTool("convert"))
            GTEST_SKIP() << "ImageMagick is not installed";
        base = Picture("01/base.png", test::kBlocks);
        std::filesystem::copy_file(base, Folder("02") + "copy.png");
        Picture("03/box thumb.png", Q(base) + " -filter box -resize 50%");
        Picture("04/negative.png", Q(base) + " -negate");
        // Told by their first bytes, whatever the name: neither kind loads.
        Picture("05/tiff.tif", Q(base));
        Renamed("05/tiff.tif", "05/tiff.png");
        Picture("06/pcx.pcx", Q(base));
        Renamed("06/pcx.pcx", "06/pcx.bmp");
        std::filesystem::copy_file(Folder("05") + "tiff.png", Folder("07") + "tiff copy.png");
        // A JPEG cut off inside its header, twice.
        const std::string whole = test::ReadFile(Picture("08/whole.jpg", Q(base) + " -quality 90"));
        std::filesystem::remove(Folder("08") + "whole.jpg");
        s.Write("08/damaged.jpg", whole.substr(0, kDamagedBytes));
        s.Write("09/damaged copy.jpg", whole.substr(0, kDamagedBytes));
        // A dark square in the middle: a few percent of the sampled pixels change.
        Picture("10/marked.png", Q(base) + " -fill black -draw 'rectangle 90,40 109,59'");
        Picture("11/smooth thumb.png", Q(base) + " -resize 50%");
        // One ticked folder each, so the walk meets the pictures in this order.
        for (int i = 1; i <= 11; ++i)
            s.Node(FormatText("%02d", i));
        s.Page().ChooseMode(ScanMode::SimilarPicture);
    }
    std::string Folder(const std::string& name) { return s.dir.Mkdir(name); }
    std::string Picture(const std::string& relative, const std::string& args)
    {
        Folder(relative.substr(0, relative.find('/')));
        return Magick(s.dir, args, relative);
    }
    // A picture written in the kind its extension names, then renamed.
    void Renamed(const std::string& written, const std::string& relative)
    {
        std::filesystem::rename(s.dir.Path() + written, Folder(relative.substr(0, relative.find('/'))) +
                                                            relative.substr(relative.find('/') + 1));
    }
    static std::string Q(const std::string& path) { return ShellQuote(path); }
    // The similarity column of each member row, by caption relative to the folder.
    std::map<std::string, std::string> SimilarityColumn()
    {
        BuildResultRows(s.state, false);
        std::map<std::string, std::string> column;
        for (size_t i = 0; i < s.state.ResultRows.size(); ++i) {
            const auto cells = ResultRowCells(s.state, i);
            if (!IsHeaderLine(cells))
                column[s.Relative(cells[0])] = cells[3];
        }
        return column;
    }

    ScanRun s{soPicture};
    std::string base;
};

TEST_F(SimilarPictureScan, AlikePicturesGroupWithTheirSimilarity)
{
    ASSERT_TRUE(s.Page().pictureSimilarity);
    ASSERT_EQ(s.Page().pictureSimilarityPercent, 90);
    s.Scan();
    EXPECT_EQ(s.Found(),
              (Groups{{"01/base.png", "02/copy.png", "03/box thumb.png", "10/marked.png", "11/smooth thumb.png"}}));
    const double marked = PictureSimilarity(base, s.dir.Path() + "10/marked.png");
    EXPECT_GT(marked, 90.0);
    EXPECT_LT(marked, 100.0);
    EXPECT_EQ(SimilarityColumn(), (std::map<std::string, std::string>{
                                      {"01/base.png", "100.00%"},
                                      {"02/copy.png", "100.00%"},
                                      {"03/box thumb.png", "100.00%"},
                                      {"10/marked.png", FormatText("%.2f%%", marked)},
                                      {"11/smooth thumb.png", "100.00%"},
                                  }));
    // Pictures that do not load compare at 0 with every head, so each
    // stays alone, as does the negative.
    for (const char* alone : {"04/negative.png", "05/tiff.png", "06/pcx.bmp", "07/tiff copy.png", "08/damaged.jpg",
                              "09/damaged copy.jpg"}) {
        bool found = false;
        for (const auto& g : s.Found(true))
            found = found || (g == std::vector<std::string>{alone});
        EXPECT_TRUE(found) << alone;
    }
}

TEST_F(SimilarPictureScan, AHundredPercentAsksForPicturesThatCompareAtAHundred)
{
    s.Page().SetPictureSimilarityPercent(100);
    s.Scan();
    // The thumbnails' edges fall on even pixels, so both halvings compare at
    // 100; the marked picture does not.
    EXPECT_EQ(s.Found(), (Groups{{"01/base.png", "02/copy.png", "03/box thumb.png", "11/smooth thumb.png"}}));
    // Every other picture starts a group of its own; none joins the first by default.
    EXPECT_EQ(s.Found(true).size(), 8u);
}

TEST_F(SimilarPictureScan, TheLowestThresholdStillKeepsNegativesApart)
{
    s.Page().SetPictureSimilarityPercent(1);
    s.Scan();
    const Groups found = s.Found();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].front(), "01/base.png");
    for (const char* apart : {"04/negative.png", "05/tiff.png", "08/damaged.jpg"})
        EXPECT_EQ(std::count(found[0].begin(), found[0].end(), apart), 0) << apart;
}

// Two different photos, each cut off inside its pixel data, decode as mostly
// grey and would be reported as alike. Disabled until the picture loader
// counts such a file as damaged: the JPEG decoder only warns about it.
TEST(SimilarPictureScanDamaged, JpegsCutOffInTheirPixelDataStayApart)
{
    if (!test::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScanRun s{soPicture};
    for (const char* name : {"1", "2"}) {
        const std::string seed = name;
        const std::string whole =
            test::ReadFile(Magick(s.dir, "-seed " + seed + " -size 400x300 plasma: -quality 90", "whole.jpg"));
        s.Node(name);
        s.Write(seed + "/cut.jpg", whole.substr(0, 2000));
    }
    std::filesystem::remove(s.dir.Path() + "whole.jpg");
    s.Page().ChooseMode(ScanMode::SimilarPicture);
    s.Scan();
    EXPECT_EQ(s.Found(), Groups{});
}

} // namespace
} // namespace kvl
