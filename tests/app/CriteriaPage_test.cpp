// The criteria pages show their model's rules: a click on a mode or filter
// ticks, locks, enables and relabels the other options.
#include "app/BasicCriteriaPage.h"
#include "app/MusicCriteriaPage.h"
#include "app/PhotoCriteriaPage.h"
#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace kvl {
namespace {

// Looks a child up by type and object name. When none exists, it records a non-fatal failure
// naming the widget and still returns the null result.
template <class T>
T* Find(QWidget* page, const char* name)
{
    T* w = page->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs the same similarity checks on the basic, music and photo pages, whose widgets share base
// names plus a per-page suffix.
TEST(CriteriaPage, SimilarNameTicksAndLocksNameSimilarity)
{
    struct Case {
        const char* similar;
        const char* sameName;
        const char* suffix;
    };
    ScanCriteria criteria;
    TBasicCriteriaPage basic(criteria.basic, nullptr);
    TMusicCriteriaPage music(criteria.music, nullptr);
    TPhotoCriteriaPage photo(criteria.photo, nullptr);
    const std::pair<QWidget*, Case> cases[] = {
        {&basic, {"rbScanSimilar", "rbScanFileName", ""}},
        {&music, {"rbScanSimilar_Music", "rbScanFileName_Music", "_Music"}},
        {&photo, {"rbScanSimilar_Photo", "rbScanFileName_Photo", "_Photo"}},
    };
    for (const auto& [page, c] : cases) {
        SCOPED_TRACE(c.suffix);
        // Builds a widget name from its base and the page suffix; for example, chkNameSimilarity
        // on the music page becomes chkNameSimilarity_Music.
        auto name = [&](const char* base) { return (std::string(base) + c.suffix); };
        auto* similarity = Find<QCheckBox>(page, name("chkNameSimilarity").c_str());
        auto* percent = Find<QSpinBox>(page, name("sedSimilarName").c_str());
        auto* extension = Find<QCheckBox>(page, name("cbExtension").c_str());
        auto* box = Find<QGroupBox>(page, name("grpCriteria").c_str());
        // Before any mode is chosen, the similarity tick and its percent box start disabled.
        EXPECT_FALSE(similarity->isEnabled());
        EXPECT_FALSE(percent->isEnabled());

        // Choosing the similar-name mode ticks and enables the similarity option, ticks the
        // extension option and retitles the criteria group box.
        Find<QRadioButton>(page, c.similar)->click();
        EXPECT_TRUE(similarity->isChecked());
        EXPECT_TRUE(similarity->isEnabled());
        EXPECT_TRUE(percent->isEnabled());
        EXPECT_TRUE(extension->isChecked());
        EXPECT_EQ(box->title(), "Scan Criteria For Duplicates By Similarity");
        similarity->click(); // cannot be cleared in this mode
        EXPECT_TRUE(similarity->isChecked());
        extension->click(); // this one can
        EXPECT_FALSE(extension->isChecked());

        // Switching to the same-name mode clears and disables the similarity tick again.
        Find<QRadioButton>(page, c.sameName)->click();
        EXPECT_FALSE(similarity->isChecked());
        EXPECT_FALSE(similarity->isEnabled());
        EXPECT_EQ(box->title(), "Scan Criteria For Duplicates With The Same Name");
    }
}

// Checks two rules: the zero-size filter overrides skip-zero and forces byte-by-byte mode, and the
// add-type button shows only for custom file types.
TEST(CriteriaPage, BasicFilterChoices)
{
    ScanCriteria criteria;
    TBasicCriteriaPage page(criteria.basic, nullptr);
    auto* skipZero = Find<QCheckBox>(&page, "cbSkipZero");
    skipZero->click();
    ASSERT_TRUE(skipZero->isChecked());

    // Choosing zero-size files clears the skip-zero tick and selects byte-by-byte mode, for which
    // the model reports scan case 2.
    Find<QRadioButton>(&page, "rbZeroSize")->click();
    EXPECT_FALSE(skipZero->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&page, "rbScanFileBye")->isChecked());
    EXPECT_EQ(Find<QGroupBox>(&page, "grpCriteria")->title(),
              "Scan Criteria For Duplicates By Byte-By-Byte Comparison");
    EXPECT_EQ(criteria.basic.ScanCaseOfMode(), 2);

    auto* addType = Find<TPictureButton>(&page, "imgAddFileType");
    EXPECT_TRUE(addType->isHidden());
    // The add-type button is visible only while custom file types are chosen; picking a preset
    // such as video hides it again.
    Find<QRadioButton>(&page, "rbCustomFileTypes")->click();
    EXPECT_FALSE(addType->isHidden());
    Find<QRadioButton>(&page, "rbVideo")->click();
    EXPECT_TRUE(addType->isHidden());
}

// Title and picture modes restrict the pages to specific types and disable the all-types choice.
// Byte-by-byte on the music page selects and re-enables all music types and hides the artist tick.
TEST(CriteriaPage, MusicAndPhotoModesChooseSpecificTypes)
{
    ScanCriteria criteria;
    TMusicCriteriaPage music(criteria.music, nullptr);
    Find<QRadioButton>(&music, "rbScanTitle_Music")->click();
    EXPECT_TRUE(Find<QRadioButton>(&music, "rbSpecificMusic")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&music, "rbAllMusic")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>(&music, "grpMusicTypes")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(&music, "cbArtist_Music")->isHidden());
    // Clicking a type box writes straight through to the criteria model the page was built on.
    Find<QCheckBox>(&music, "cbFLAC")->click();
    EXPECT_FALSE(criteria.music.typeBoxes[mtFlac]);
    Find<QRadioButton>(&music, "rbScanFileBye_Music")->click();
    EXPECT_TRUE(Find<QRadioButton>(&music, "rbAllMusic")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&music, "rbAllMusic")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>(&music, "grpMusicTypes")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(&music, "cbArtist_Music")->isHidden());

    TPhotoCriteriaPage photo(criteria.photo, nullptr);
    auto* similarity = Find<QCheckBox>(&photo, "chkSimilarity_Photo");
    EXPECT_FALSE(similarity->isEnabled());
    // Picture mode ticks and enables the similarity option and selects specific pictures, for
    // which the model reports scan case 4.
    Find<QRadioButton>(&photo, "rbScanPicture_Photo")->click();
    EXPECT_TRUE(similarity->isChecked());
    EXPECT_TRUE(similarity->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(&photo, "rbSpecificPictures")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&photo, "rbAllPictures")->isEnabled());
    EXPECT_EQ(criteria.photo.ScanCaseOfMode(), 4);
    // Leaving picture mode for similar-name mode clears the picture similarity tick and returns to
    // all pictures.
    Find<QRadioButton>(&photo, "rbScanSimilar_Photo")->click();
    EXPECT_FALSE(similarity->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&photo, "rbAllPictures")->isChecked());
}

} // namespace
} // namespace kvl
