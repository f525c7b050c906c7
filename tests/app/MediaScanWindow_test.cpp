// Song-title and similar-picture scans run from the Music and Photo pages
// of the main window over songs and pictures made by ffmpeg and ImageMagick.
#include "app/ScanWindowFixture.h"
#include "core/TextHelpers.h"
#include "results/ui/ResultListItemModel.h"
#include "scan/FileResults.h"
#include "scan/PictureSimilarity.h"
#include "scan/ToolFixtures.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

using test::GroupSet;
using test::ScanRunTest;
using test::ShellQuote;

// Adds up the on-disk sizes of the paths; std::filesystem::file_size throws for a missing path, so
// every grouped file must still exist when the summary is built.
int64_t TotalSize(const std::set<std::string>& paths)
{
    int64_t total = 0;
    for (const auto& p : paths)
        total += int64_t(std::filesystem::file_size(p));
    return total;
}

// Builds the summary line the result page is expected to show. Files are pooled in a set, so a
// path in two groups is counted once; two groups of three and two songs give "2 duplicate groups
// found where 5 Files, " followed by SizeText of their combined size.
std::string SummaryOf(const GroupSet& groups)
{
    std::set<std::string> all;
    for (const auto& g : groups)
        all.insert(g.begin(), g.end());
    return FormatText("%zu duplicate groups found where %zu Files, ", groups.size(), all.size()) +
           SizeText(TotalSize(all)) + " are contained within.";
}

using MediaScanWindowTest = ScanRunTest;

TEST_F(MediaScanWindowTest, MusicPageGroupsSongsByTheTitleInTheirTags)
{
    if (!test::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string& d = dir.Path();
    struct Song {
        const char* name;
        const char* title;
        const char* codec;
    };
    // Each entry gives the path, the title tag (nullptr for none) and the ffmpeg options. The FLAC
    // title has extra spaces but is expected in the "Yesterday" group, so titles are compared
    // trimmed; the two untagged songs and the lone "Let It Be" are expected in no group.
    const Song songs[] = {
        {"a/yesterday.mp3", "Yesterday", "-c:a libmp3lame -id3v2_version 3 -write_id3v1 1"},
        {"b/yesterday.flac", " Yesterday  ", "-c:a flac"},
        {"c/yesterday.ogg", "Yesterday", "-c:a libvorbis"},
        {"a/hey jude.wma", "Hey Jude", "-c:a wmav2"},
        {"b/hey jude.rm", "Hey Jude", "-c:a ac3 -f rm"},
        {"c/let it be.mp3", "Let It Be", "-c:a libmp3lame"},
        {"c/untagged.mp3", nullptr, "-map_metadata -1 -c:a libmp3lame -id3v2_version 0 -write_id3v1 0"},
        {"a/untagged.mp3", nullptr, "-map_metadata -1 -c:a libmp3lame -id3v2_version 0 -write_id3v1 0"},
    };
    for (const Song& s : songs) {
        // The folder is the path's first letter, "a", "b" or "c", so the same folder is asked for
        // more than once.
        dir.Mkdir(std::string(s.name).substr(0, 1));
        // Untagged songs get no -metadata option, and their codec options also drop any metadata
        // ffmpeg would carry over.
        const std::string tags = s.title ? "-metadata title=" + ShellQuote(s.title) + " " : std::string();
        ASSERT_FALSE(test::MakeSong(dir, s.name, tags + s.codec).empty()) << s.name;
    }

    form->SelectTool(soMusic);
    Tick(d);
    Find<QRadioButton>("rbScanTitle_Music")->click();
    // Picking the title scan is expected to force the specific-types choice, grey out "all music"
    // and leave FLAC ticked by default.
    EXPECT_TRUE(Find<QRadioButton>("rbSpecificMusic")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("rbAllMusic")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("cbFLAC")->isChecked());
    ScanNow();
    // No message box may have been raised by the scan.
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(form->pages->currentIndex(), piResult);
    const GroupSet expected{{d + "a/yesterday.mp3", d + "b/yesterday.flac", d + "c/yesterday.ogg"},
                            {d + "a/hey jude.wma", d + "b/hey jude.rm"}};
    EXPECT_EQ(Groups(), expected);
    EXPECT_EQ(Summary(), SummaryOf(expected));

    // Without FLAC and Rm ticked those files are not read at all.
    form->BackButton->click();
    ASSERT_EQ(form->pages->currentIndex(), piMusic);
    Tick(d);
    Find<QRadioButton>("rbScanTitle_Music")->click();
    // The clicks flip FLAC and Rm from their ticked defaults, so the .flac and .rm songs are not
    // read: "Hey Jude" is left with one file and is no longer a group, and "Yesterday" keeps only
    // its mp3 and ogg files.
    Find<QCheckBox>("cbFLAC")->click();
    Find<QCheckBox>("cbRm")->click();
    ScanNow();
    ASSERT_EQ(form->pages->currentIndex(), piResult);
    const GroupSet fewer{{d + "a/yesterday.mp3", d + "c/yesterday.ogg"}};
    EXPECT_EQ(Groups(), fewer);
    EXPECT_EQ(Summary(), SummaryOf(fewer));
}

TEST_F(MediaScanWindowTest, PhotoPageGroupsPicturesThatLookAlike)
{
    if (!test::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::string& d = dir.Path();
    dir.Mkdir("a");
    dir.Mkdir("b");
    // Every other picture is derived from this base built from the kBlocks pattern.
    const std::string base = test::Magick(dir, test::kBlocks, "a/base.png");
    // A byte-identical copy, expected to match at 100%.
    std::filesystem::copy_file(base, d + "b/copy.png");
    // A half-size copy made with a box filter, still expected to match even at the 100% threshold.
    test::Magick(dir, ShellQuote(base) + " -filter box -resize 50%", "b/box thumb.png");
    // A dark square in the middle changes a few percent of the sampled pixels.
    test::Magick(dir, ShellQuote(base) + " -fill black -draw 'rectangle 90,40 109,59'", "a/marked.png");
    // The negative is expected in no group at either threshold.
    test::Magick(dir, ShellQuote(base) + " -negate", "b/negative.png");
    // A whole JPEG is made only to supply bytes; it is removed so that just the two truncated
    // copies stay in the scan.
    const std::string jpeg = test::ReadFile(test::Magick(dir, ShellQuote(base), "a/whole.jpg"));
    std::filesystem::remove(d + "a/whole.jpg");
    // Cut off inside the header.
    dir.Write("a/damaged.jpg", jpeg.substr(0, 120));
    // Both damaged files hold the same 120 bytes, yet neither case expects them in a group, so
    // pictures that cannot be read are left out.
    dir.Write("b/damaged.jpg", jpeg.substr(0, 120));

    struct Case {
        int percent;
        GroupSet groups;
    };
    // At 90% the marked picture joins the group; at 100% only the copy and the thumbnail stay with
    // the base.
    const Case cases[] = {
        {90, {{d + "a/base.png", d + "b/copy.png", d + "b/box thumb.png", d + "a/marked.png"}}},
        {100, {{d + "a/base.png", d + "b/copy.png", d + "b/box thumb.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Each pass starts again from tool selection, because the previous pass ended by going
        // back from the result page.
        form->SelectTool(soPicture);
        Tick(d);
        Find<QRadioButton>("rbScanPicture_Photo")->click();
        EXPECT_TRUE(Find<QCheckBox>("chkSimilarity_Photo")->isChecked());
        Find<QSpinBox>("sedSimilarity_Photo")->setValue(c.percent);
        ScanNow();
        EXPECT_TRUE(Boxes().empty());
        ASSERT_EQ(form->pages->currentIndex(), piResult);
        EXPECT_EQ(Groups(), c.groups);
        EXPECT_EQ(Summary(), SummaryOf(c.groups));
        // Every member line shows its likeness to the group's first picture.
        const QAbstractItemModel* model = form->resultPage->model;
        const SessionState& state = form->State();
        // Only member rows are checked; other row kinds carry no likeness value.
        for (size_t i = 0; i < state.ResultRows.size(); ++i) {
            if (state.ResultRows[i].RowKind != rkMember)
                continue;
            // The row's group index picks the group's first picture, whose path is its folder's
            // path joined with its name.
            const TSearchSimilar& g = FileCandidates(state).similar.at(state.ResultRows[i].Group);
            const std::string head = FileCandidates(state).folders.Path(g.folder) + g.name;
            // Column 0 holds the member's path and column 3 the shown likeness, which must equal
            // PictureSimilarity printed with two decimals and a percent sign.
            const std::string path = model->index(int(i), 0).data().toString().toStdString();
            const std::string shown = model->index(int(i), 3).data().toString().toStdString();
            EXPECT_EQ(shown, FormatText("%.2f%%", PictureSimilarity(head, path))) << path;
            if (c.percent == 100) {
                EXPECT_EQ(shown, "100.00%") << path;
            }
        }
        // Returns to the criteria page so the next case can set its own threshold.
        form->BackButton->click();
    }
}

} // namespace
} // namespace kvl
