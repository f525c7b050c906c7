/*
 * Keeps each criteria page's options consistent. Choosing a mode relabels the criteria box and
 * sets the options that depend on it, and the zero-size filter chooses a mode in turn. Reset runs
 * the same choosers before restoring the other defaults.
 */
#include "scan/ScanCriteria.h"

#include "core/SessionState.h"

namespace kvl {

namespace {

const char* CaptionOf(ScanMode m)
{
    switch (m) {
    case ScanMode::SameName: return "Scan Criteria For Duplicates With The Same Name";
    case ScanMode::SameByte: return "Scan Criteria For Duplicates By Byte-By-Byte Comparison";
    case ScanMode::SongTitle: return "Scan Criteria For Duplicates With The Song Title";
    case ScanMode::SimilarName:
    case ScanMode::SimilarPicture: return "Scan Criteria For Duplicates By Similarity";
    }
    return "";
}

} // namespace

void CriteriaPage::ChooseMode(ScanMode m)
{
    mode = m;
    criteriaCaption = CaptionOf(m);
    if (scanObject == soMusic) {
        // Song title mode picks "Specific music" and greys out "All music". Any other mode picks
        // "All music" again.
        bool title = m == ScanMode::SongTitle;
        ChooseSpecificTypes(title);
        allTypesEnabled = !title;
        sameArtistVisible = title;
    } else if (scanObject == soPicture) {
        // Similar-picture mode ticks and enables "Similarity %" and picks specific pictures. Other
        // modes untick and disable it.
        bool similar = m == ScanMode::SimilarPicture;
        pictureSimilarity = similar;
        pictureSimilarityEnabled = similar;
        ChooseSpecificTypes(similar);
        allTypesEnabled = !similar;
    }
    // Name similarity: enabled unless same name, ticked exactly in similar-name
    // mode, and the extension box follows it.
    nameSimilarityEnabled = m != ScanMode::SameName;
    // This overrides any tick the user put on the box before the mode changed.
    nameSimilarity = m == ScanMode::SimilarName;
    sameExtension = nameSimilarity;
}

void CriteriaPage::ChooseBasicFilter(BasicFilter f)
{
    basicFilter = f;
    addCustomTypeVisible = f == BasicFilter::CustomTypes;
    // Skipping zero-size files is turned off, as it would exclude the very files this filter
    // picks, and the mode switches to byte comparison.
    if (f == BasicFilter::ZeroSize) {
        skipZeroSize = false;
        ChooseMode(ScanMode::SameByte);
    }
}

void CriteriaPage::ChooseSpecificTypes(bool specific)
{
    specificTypes = specific;
    typeBoxesEnabled = specific;
}

// In similar-name mode the box cannot be unticked; in other modes it follows the click.
void CriteriaPage::ClickNameSimilarity(bool ticked) { nameSimilarity = mode == ScanMode::SimilarName ? true : ticked; }

void CriteriaPage::Reset()
{
    ChooseMode(ScanMode::SameName);
    if (scanObject == soBasic)
        ChooseBasicFilter(BasicFilter::AllFiles);
    else
        ChooseSpecificTypes(false);
    // ChooseMode leaves this untouched on the Basic page, so it is set here for every page.
    allTypesEnabled = true;
    sameDate = sameSize = nameSimilarity = sameArtist = false;
    nameSimilarityPercent = 100;
    minSize = false;
    minSizeKB = 10;
    pictureSimilarity = false;
    pictureSimilarityPercent = 90;
}

int16_t CriteriaPage::ScanCaseOfMode() const
{
    switch (mode) {
    case ScanMode::SameName: return 1;
    case ScanMode::SameByte: return 2;
    case ScanMode::SongTitle: return 3;
    case ScanMode::SimilarName:
    case ScanMode::SimilarPicture: return 4;
    }
    return 0;
}

bool CriteriaPage::AnyTypeBoxTicked() const
{
    // Only the page's own boxes count. The music page checks the first five, so a tick left in the
    // sixth does not satisfy it.
    size_t n = scanObject == soMusic ? size_t(kMusicTypes) : size_t(kPictureTypes);
    for (size_t i = 0; i < n; ++i)
        if (typeBoxes[i])
            return true;
    return false;
}

CriteriaPage& ScanCriteria::PageOf(int32_t scanObject)
{
    return scanObject == soMusic ? music : scanObject == soPicture ? photo : basic;
}

const CriteriaPage& ScanCriteria::PageOf(int32_t scanObject) const
{
    return const_cast<ScanCriteria*>(this)->PageOf(scanObject);
}

void ScanCriteria::Reset()
{
    basic.Reset();
    music.Reset();
    photo.Reset();
}

} // namespace kvl
