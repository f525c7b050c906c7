/*
 * Exercises PictureSimilarity on files made by ImageMagick, by QImage and by hand. Copies and
 * lossless conversions must score 100, negatives near 0, and a half-size copy must still match.
 * Pictures that do not load, kinds that are not loaded and pictures of a different shape score 0.
 * ComparePixels is tested on QImages directly for its per-channel rule, for sampling large
 * pictures along a cross and for stopping early under a threshold. PictureComparer must give
 * PictureSimilarity's results at each bound tried, and must see a file changed or removed after it
 * was decoded.
 */
#include "scan/PictureSimilarity.h"

#include "TestSupport.h"
#include "scan/ToolFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <sys/stat.h>

namespace kvl {
namespace {

using test::kBlocks;
using test::Magick;
using test::ShellQuote;
using test::TempDir;

// Copies byte for byte and returns the new path, so a call can stand where the second file name
// goes.
std::string CopyOf(const std::string& path, const std::string& newPath)
{
    std::filesystem::copy_file(path, newPath, std::filesystem::copy_options::overwrite_existing);
    return newPath;
}

QImage Filled(int w, int h, QRgb colour)
{
    // RGB888 has no alpha channel, so every pixel is exactly the colour given.
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

std::string Saved(const TempDir& dir, const QImage& image, const std::string& name)
{
    const std::string path = dir.Path() + name;
    // A failed save is reported, but the path is still returned and the test goes on with it.
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

class PictureFiles : public ::testing::Test {
protected:
    // These tests need the convert tool to build their files and are skipped without it.
    void SetUp() override
    {
        if (!test::HaveTool("convert"))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    TempDir dir;
};

TEST_F(PictureFiles, CopiesCompareAt100AndLosslessKindsAgree)
{
    const std::string png = Magick(dir, kBlocks, "base.png");
    for (const char* name : {"base.bmp", "base.gif", "base.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = Magick(dir, ShellQuote(png), name);
        EXPECT_EQ(PictureSimilarity(path, CopyOf(path, path + ".copy")), 100.0);
        // JPEG is lossy, so only the BMP and GIF conversions must match the PNG exactly; the JPEG
        // is checked only against its own copy.
        if (std::string(name) != "base.jpg") {
            EXPECT_EQ(PictureSimilarity(png, path), 100.0);
        }
    }
    // A picture's kind comes from its first bytes, not its name.
    EXPECT_EQ(PictureSimilarity(png, CopyOf(png, dir.Path() + "really-png.ico")), 100.0);

    // The icon is made from a 64x32 sample of the PNG, and that sample and the icon must still
    // score 100.
    const std::string smallPng = Magick(dir, ShellQuote(png) + " -sample 64x32", "small.png");
    const std::string ico = Magick(dir, ShellQuote(smallPng), "small.ico");
    EXPECT_EQ(PictureSimilarity(ico, CopyOf(ico, dir.Path() + "copy.ico")), 100.0);
    EXPECT_EQ(PictureSimilarity(smallPng, ico), 100.0);
    // Icons are told by 00 00 and the extension together.
    EXPECT_EQ(PictureSimilarity(smallPng, CopyOf(ico, dir.Path() + "icon.bin")), 0.0);
}

TEST_F(PictureFiles, AnimatedGifIsComparedByItsFirstFrame)
{
    const std::string first = Magick(dir, kBlocks, "first.png");
    const std::string second = Magick(dir, ShellQuote(first) + " -negate", "second.png");
    // The frames are the picture and then its negative, so only the first frame matches the PNG
    // and the second is its exact opposite.
    const std::string gif = Magick(dir, "-delay 10 " + ShellQuote(first) + " " + ShellQuote(second), "anim.gif");
    EXPECT_EQ(PictureSimilarity(first, gif), 100.0);
    EXPECT_EQ(PictureSimilarity(second, gif), 0.0);
}

TEST_F(PictureFiles, NegativeComparesAt0)
{
    const std::string png = Magick(dir, kBlocks, "base.png");
    // Negation maps a channel v to 255 - v, which always moves it to the other side of 128, so a
    // lossless negative scores exactly 0. The JPEG case allows under 5 because re-encoding can
    // leave some pixels on their old side.
    EXPECT_EQ(PictureSimilarity(png, Magick(dir, ShellQuote(png) + " -negate", "negative.png")), 0.0);
    const std::string photo = Magick(dir, "-seed 7 -size 240x180 plasma:", "photo.jpg");
    EXPECT_LT(PictureSimilarity(photo, Magick(dir, ShellQuote(photo) + " -negate", "negative.jpg")), 5.0);
}

TEST_F(PictureFiles, HalfSizeThumbnailIsComparedAfterScalingTheLargerOne)
{
    const std::string png = Magick(dir, kBlocks, "base.png");
    // With a box filter at 50% each new pixel is the mean of a 2x2 square, and the blocks picture
    // must then give exactly 100 in either order. The default filter only has to exceed 90.
    const std::string boxHalf = Magick(dir, ShellQuote(png) + " -filter box -resize 50%", "box-half.png");
    EXPECT_EQ(PictureSimilarity(png, boxHalf), 100.0);
    EXPECT_EQ(PictureSimilarity(boxHalf, png), 100.0);
    const std::string half = Magick(dir, ShellQuote(png) + " -resize 50%", "half.png");
    EXPECT_GT(PictureSimilarity(png, half), 90.0);

    const std::string photo = Magick(dir, "-seed 3 -size 400x300 plasma: -blur 0x4", "photo.jpg");
    const std::string thumb = Magick(dir, ShellQuote(photo) + " -resize 50%", "thumb.jpg");
    EXPECT_GT(PictureSimilarity(thumb, photo), 90.0);
    // The order of the pair must not change the score.
    EXPECT_EQ(PictureSimilarity(thumb, photo), PictureSimilarity(photo, thumb));
}

TEST_F(PictureFiles, KindsThatAreNotLoadedGive0)
{
    const std::string png = Magick(dir, kBlocks, "base.png");
    // convert writes these kinds, but they are not loaded for comparison, so even an exact copy
    // gives 0.
    for (const char* name : {"p.tif", "p.pcx", "p.psd", "p.sgi"}) {
        SCOPED_TRACE(name);
        const std::string path = Magick(dir, ShellQuote(png), name);
        EXPECT_EQ(PictureSimilarity(path, CopyOf(path, path + ".copy")), 0.0);
        EXPECT_EQ(PictureSimilarity(png, path), 0.0);
    }
}

TEST(PictureSimilarity, PicturesThatDoNotLoadGive0)
{
    TempDir dir;
    const std::string good = Saved(dir, Filled(20, 20, qRgb(10, 200, 30)), "good.png");
    const std::string tiny = Saved(dir, Filled(1, 1, qRgb(10, 200, 30)), "tiny.bmp");
    const std::string pngBytes = test::ReadFile(good);

    // A BMP header declaring 60000 x 60000 pixels and holding none.
    std::string huge(54, '\0');
    huge[0] = 'B';
    huge[1] = 'M';
    // put32 writes v little-endian at byte offset at. The fields set are the pixel-data offset 54,
    // the 40-byte info header size, width and height 60000, one plane and 24 bits per pixel.
    const auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            huge[size_t(at + i)] = char(v >> (8 * i));
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    huge[26] = 1;
    huge[28] = 24;

    // Each path must give 0 against itself and against a good picture in both orders, including
    // the 1x1 picture and a path that does not exist.
    const std::string cases[] = {
        tiny,
        dir.Write("damaged.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, '\x5A')),
        dir.Write("truncated.png", pngBytes.substr(0, pngBytes.size() / 2)),
        dir.Write("huge.bmp", huge),
        dir.Write("empty.png", ""),
        dir.Write("text.jpg", "not a picture at all"),
        dir.Path() + "missing.png",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PictureSimilarity(path, path), 0.0);
        EXPECT_EQ(PictureSimilarity(good, path), 0.0);
        EXPECT_EQ(PictureSimilarity(path, good), 0.0);
    }
    // The smallest picture that loads.
    const std::string two = Saved(dir, Filled(2, 2, qRgb(10, 200, 30)), "two.bmp");
    // Where 1x1 gave 0 above, one pixel more each way must load and match its copy.
    EXPECT_EQ(PictureSimilarity(two, CopyOf(two, dir.Path() + "two-copy.bmp")), 100.0);

    // Neither a folder nor a FIFO is read as a picture (nor hangs the scan).
    dir.Mkdir("folder.png");
    EXPECT_EQ(PictureSimilarity(good, dir.Path() + "folder.png"), 0.0);
    const std::string fifo = dir.Path() + "pipe.png";
    // Opening a FIFO for reading waits for a writer that never comes, so the comparison must
    // return 0 instead of blocking.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(PictureSimilarity(good, fifo), 0.0);
}

// A standard (not placeable) Windows metafile: a rectangle filled with the
// given colour (0x00BBGGRR) in an 80 x 60 window.
std::string Metafile(uint32_t colour, const std::string& key = std::string("\x01\x00", 2))
{
    std::string records;
    // A record's size counts 16-bit words. The 4 bytes of size and 2 of function make 3 words,
    // plus one per parameter, so the rectangle with 4 parameters is 7 words.
    const auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) {
        const uint32_t words = 3 + uint32_t(params.size());
        records += std::string{char(words), char(words >> 8), char(words >> 16), char(words >> 24)};
        records += std::string{char(function), char(function >> 8)};
        for (uint16_t p : params)
            records += std::string{char(p), char(p >> 8)};
    };
    record(0x020B, {0, 0});                                                    // window origin
    record(0x020C, {60, 80});                                                  // window extent
    record(0x02FC, {0, uint16_t(colour & 0xFFFF), uint16_t(colour >> 16), 0}); // solid brush
    record(0x012D, {0});                                                       // select it
    record(0x041B, {60, 80, 0, 0});                                            // rectangle
    record(0x0000, {});                                                        // end
    // The 18 header bytes (2 of key, 4, 4 of size and 8) plus the records, halved, give the
    // metafile's length in 16-bit words.
    const uint32_t words = uint32_t(18 + records.size()) / 2;
    std::string header = key + std::string("\x09\x00\x00\x03", 4);
    header += std::string{char(words), char(words >> 8), char(words >> 16), char(words >> 24)};
    header += std::string("\x01\x00\x07\x00\x00\x00\x00\x00", 8);
    return header + records;
}

TEST(PictureSimilarity, MetafilesByTheirFirstBytesAndExtension)
{
    TempDir dir;
    const std::string red = dir.Write("red.wmf", Metafile(0x0000FF));
    EXPECT_EQ(PictureSimilarity(red, dir.Write("red-copy.wmf", Metafile(0x0000FF))), 100.0);
    EXPECT_EQ(PictureSimilarity(red, dir.Write("red.EMF", Metafile(0x0000FF))), 100.0);
    // As 0x00BBGGRR, 0x0000FF is red 255 and 0x00C800 is green 200. Both the red and green
    // channels cross 128 between the two, so their pixels are not alike.
    EXPECT_LT(PictureSimilarity(red, dir.Write("green.wmf", Metafile(0x00C800))), 50.0);
    // Starting 01 00 only counts with a metafile extension.
    EXPECT_EQ(PictureSimilarity(red, dir.Write("red.dat", Metafile(0x0000FF))), 0.0);
    // A placeable metafile (D7 CD) is not recognised.
    const std::string placeable = Metafile(0x0000FF, std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, '\0'));
    EXPECT_EQ(PictureSimilarity(red, dir.Write("placeable.wmf", placeable)), 0.0);
    // E7 CD is taken for a metafile, but these bytes are none.
    EXPECT_EQ(PictureSimilarity(red, dir.Write("e7cd.wmf", std::string("\xE7\xCD", 2) + std::string(200, '\x01'))),
              0.0);
    // An enhanced metafile has no decoder here: not loaded.
    std::string emf(88, '\0');
    emf[0] = 1;
    emf[8] = 88;
    emf.replace(40, 4, " EMF");
    EXPECT_EQ(PictureSimilarity(red, dir.Write("drawing.emf", emf)), 0.0);
}

TEST(PictureSimilarity, RatioTestRoundsToMultiplesOf100TiesToEven)
{
    TempDir dir;
    const QRgb white = qRgb(255, 255, 255);
    const std::string a2x2 = Saved(dir, Filled(2, 2, white), "a2x2.png");
    struct Case {
        int w, h;
        double expected;
    };
    // Ratios are each size of b over a2x2's. For 100x2, the width gives 50, which rounds to 0 as a
    // tie to even, and the height gives 1, which rounds to 0. The expected scores fit the rule
    // that both rounded ratios must be equal.
    const Case cases[] = {
        {8, 8, 100},     // ratios 4 and 4 both round to 0
        {100, 2, 100},   // 50 rounds to 0 (tie to even), the height ratio 1 to 0
        {102, 2, 0},     // 51 rounds to 100, the height ratio to 0
        {300, 300, 100}, // 150 and 150 both round to 200
        {300, 2, 0},     // 150 rounds to 200, 1 to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string b = Saved(dir, Filled(c.w, c.h, white), "b.png");
        EXPECT_EQ(PictureSimilarity(a2x2, b), c.expected);
    }
}

TEST(ComparePixels, AlikeWhenEveryChannelIsOnTheSameSideOf128)
{
    struct Case {
        QRgb a, b;
        bool alike;
    };
    const Case cases[] = {
        {qRgb(0, 0, 0), qRgb(127, 127, 127), true}, {qRgb(128, 128, 128), qRgb(255, 255, 255), true},
        {qRgb(127, 0, 0), qRgb(128, 0, 0), false},  {qRgb(0, 127, 0), qRgb(0, 128, 0), false},
        {qRgb(0, 0, 127), qRgb(0, 0, 128), false},  {qRgb(200, 10, 130), qRgb(129, 120, 250), true},
    };
    for (const Case& c : cases) {
        // The two 4x4 pictures differ in at most one of 16 pixels, so a pair that is not alike
        // scores 15/16 of 100.
        QImage a = Filled(4, 4, qRgb(50, 50, 50)), b = a;
        a.setPixel(1, 2, c.a);
        b.setPixel(1, 2, c.b);
        EXPECT_EQ(ComparePixels(a, b), c.alike ? 100.0 : 15.0 / 16.0 * 100) << std::hex << c.a << " " << c.b;
    }
}

TEST(ComparePixels, LargePicturesAreSampledAlongACross)
{
    struct Case {
        int w, h;
        QPoint changed;
        double expected;
    };
    const double p = 100;
    // The sample counts fit a cross of middle columns and rows. For 150x150, 50 columns and 50
    // rows of 150 pixels, less the 2500 they share, make 12500. For 100x2, 34 columns of 2 plus
    // one row of 100, less 34, make 134.
    const Case cases[] = {
        {99, 99, {0, 0}, 9800.0 / 9801.0 * p},      // small: every pixel counts
        {150, 150, {0, 0}, 100},                    // corner: outside the cross
        {150, 150, {50, 0}, 12499.0 / 12500.0 * p}, // top of the middle columns
        {150, 150, {0, 99}, 12499.0 / 12500.0 * p}, // end of the middle rows
        {150, 150, {0, 100}, 100},                  // just below the middle rows
        {100, 2, {0, 0}, 100},                      // c = 34, d = 1: row 0 only in columns 34-67
        {100, 2, {34, 0}, 133.0 / 134.0 * p},
        {100, 2, {0, 1}, 133.0 / 134.0 * p},
        {2, 101, {0, 0}, 100}, // c = 1, d = 34
        {2, 101, {1, 0}, 134.0 / 135.0 * p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const QImage a = Filled(c.w, c.h, qRgb(0, 0, 0));
        QImage b = a;
        b.setPixel(c.changed, qRgb(255, 255, 255));
        EXPECT_EQ(ComparePixels(a, b), c.expected);
    }
}

TEST(ComparePixels, ThresholdStopsOnlyWhenTheResultCannotReachIt)
{
    // The lower half differs: 50 exactly.
    const QImage a = Filled(40, 40, qRgb(0, 0, 0));
    QImage b = a;
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            b.setPixel(x, y, qRgb(200, 200, 200));
    EXPECT_EQ(ComparePixels(a, b), 50.0);
    // At or under 50 the threshold can still be reached, so the full 50 must come back. Just above
    // it the comparison may stop early and only has to return something below the threshold.
    EXPECT_EQ(ComparePixels(a, b, 50), 50.0);
    EXPECT_EQ(ComparePixels(a, b, 49.5), 50.0);
    EXPECT_LT(ComparePixels(a, b, 50.01), 50.01);
    EXPECT_EQ(ComparePixels(a, a, 100), 100.0);
}

TEST(PictureComparer, GivesExactlyTheResultsOfPictureSimilarity)
{
    if (!test::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const std::string png = Magick(dir, kBlocks, "base.png");
    const std::string photo = Magick(dir, "-seed 5 -size 200x100 plasma: -blur 0x3", "photo.jpg");
    std::vector<std::string> files = {
        png,
        Magick(dir, ShellQuote(png) + " -negate", "negative.png"),
        Magick(dir, ShellQuote(png) + " -resize 50%", "half.gif"),
        Magick(dir, ShellQuote(png) + " -resize 130x70!", "stretched.bmp"),
        Magick(dir, ShellQuote(png) + " -quality 30", "lossy.jpg"),
        photo,
        Magick(dir, ShellQuote(photo) + " -resize 50%", "photo-half.jpg"),
        Magick(dir, ShellQuote(photo) + " -modulate 110", "photo-light.jpg"),
        Magick(dir, ShellQuote(png), "base.tif"),
        Saved(dir, Filled(1, 1, qRgb(0, 0, 0)), "tiny.bmp"),
        dir.Write("damaged.jpg", std::string("\xFF\xD8", 2) + std::string(500, '\x33')),
        dir.Path() + "missing.png",
    };

    // Bounds from very large down to 1 are tried with thresholds 0, 60 and 90 over every ordered
    // pair, unloadable files included. Results must not depend on the bound.
    for (size_t bound : {size_t(512) << 20, size_t(100000), size_t(1)}) {
        PictureComparer comparer(bound);
        for (double threshold : {0.0, 60.0, 90.0}) {
            for (const std::string& a : files) {
                for (const std::string& b : files) {
                    SCOPED_TRACE(a + " / " + b + " bound " + std::to_string(bound) + " threshold " +
                                 std::to_string(threshold));
                    const double exact = PictureSimilarity(a, b);
                    const double cached = comparer.Similarity(a, b, threshold);
                    // Below the threshold the comparer may stop early, so it only has to stay
                    // below. At or above the threshold it must equal PictureSimilarity exactly.
                    if (exact >= threshold)
                        EXPECT_EQ(cached, exact);
                    else
                        EXPECT_LT(cached, threshold);
                }
            }
        }
    }
}

TEST(PictureComparer, NoticesAFileChangedSinceItWasDecoded)
{
    TempDir dir;
    const std::string a = Saved(dir, Filled(30, 30, qRgb(0, 0, 0)), "a.png");
    const std::string b = Saved(dir, Filled(30, 30, qRgb(0, 0, 0)), "b.png");
    PictureComparer comparer;
    EXPECT_EQ(comparer.Similarity(a, b), 100.0);
    // b.png is rewritten white and given a fixed modification time, so the change shows even if
    // both saves fall within the clock's resolution.
    Saved(dir, Filled(30, 30, qRgb(255, 255, 255)), "b.png");
    test::SetModified(b, 1000000000);
    EXPECT_EQ(comparer.Similarity(a, b), 0.0);
    std::filesystem::remove(b);
    // Once b is removed it no longer loads, and the pair gives 0.
    EXPECT_EQ(comparer.Similarity(a, b), 0.0);
    comparer.Clear();
    // After Clear the comparer still works, and a against itself gives 100.
    EXPECT_EQ(comparer.Similarity(a, a), 100.0);
}

} // namespace
} // namespace kvl
